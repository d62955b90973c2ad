// A sheet window's content of the separations palette: an optional version panel, then for each
// surface with separations a surface panel and a scroll view of its separation panels, the
// surface the sheet view shows first. It works out the palette's size limits, shares the height
// between the surfaces in whole rows, routes drags inside the palette to the surface they began
// in, and relays the panels' messages.
#pragma once

#include "GLIB/GLIB_Message.h"
#include "IMPN/IMPN_Geometry.h"
#include "MKRX/MKRX_SeparationMessages.h"
#include "MKRX/MKRX_VersionMessages.h"

#include <HIToolbox/Drag.h>
#include <PPx/PPxView.h>
#include <PPx/PPxViewDoers.h>

#include <memory>

class IMPN_Sheet;
class IMPN_Surface;
class MKRX_SeparationPanelView;
class MKRX_SheetView;
class MKRX_SurfacePanel;
class MKRX_VersionPanel;
namespace PPXA {
class ScrollView;
}

class MKRX_SheetPanel : public PPx::BaseView,
                        public PPx::ControlDrawDoer,
                        public GLIB_MessageTarget {
public:
  static constexpr long kMinWidth = 47;
  static constexpr long kDefaultRowHeight = 22;
  // A drop passed on by the palette's receive handler.
  static constexpr short kDragReceiveMessage = 100;

  MKRX_SheetPanel();
  ~MKRX_SheetPanel() override;
  const char* ClassName() const override { return "MKRX_SheetPanel"; }

  // Once, before the first SetView.
  void Initialize();
  // Builds the panels for the view's sheet (again, for a new sheet).
  void SetView(MKRX_SheetView* view);
  void CreatePanels(MKRX_SheetView* view, bool frontFirst);
  void CalcMinMaxSizes();
  void ArrangePanels(bool frontFirst);
  // Shares the height between the surfaces after the palette's size changed.
  void ResizePanels();

  long GetMinWidth() const { return m_MinWidth; }
  long GetMinHeight() const { return m_MinHeight; }
  long GetMaxHeight() const { return m_MaxHeight; }
  long GetFixedHeight() const { return m_FixedHeight; }
  long GetRowHeight() const { return m_RowHeight; }
  bool IsFrontFirst() const { return m_FrontFirst; }
  MKRX_SheetView* GetView() const { return m_View; }
  MKRX_VersionPanel* GetVersionPanel() const { return m_VersionPanel.get(); }
  MKRX_SurfacePanel* GetSurfacePanel(bool front) const;
  PPXA::ScrollView* GetScrollView(bool front) const;
  MKRX_SeparationPanelView* GetSeparationPanelView(bool front) const;

  void RefreshDefaultInks();
  void SetInfoModeEnabled(bool enabled);
  void RefreshInkDensities();
  void RefreshInkDensities(IMPN_RectT<long> const& rect);
  void ShowVersionSeparations(MKRX_VersionSet const& versions);
  void CheckVersionProfile();
  // The separation panel view under a global point: the front's first, then the back's.
  MKRX_SeparationPanelView* FindSeparationPanel(Point const& globalPoint) const;
  OSErr DoDrag(short message, DragRef drag);

  void DoCheckForMatchingVersionProfile(MKRX_CheckForMatchingVersionProfileMessage const& message);
  void DoRefreshInkDensityDisplay(MKRX_RefreshInkDensityDisplayMessage const& message);
  void DoSeparationTextEqualToPivot(MKRX_SeparationTextEqualToPivotMessage const& message);
  void DoDisplayVersionChanged(MKRX_DisplayVersionChangedMessage const& message);

  HIViewFeatures GetFeatureFlags() const;

protected:
  OSStatus DoControlBoundsChanged(PPx::SysCarbonEvent& event, ControlRef control, UInt32 attributes,
                                  const HIRect& previous, const HIRect& current) override;
  OSStatus DoControlDraw(PPx::SysCarbonEvent& event, ControlRef control, ControlPartCode part,
                         RgnHandle region, CGContextRef context) override;

private:
  // One surface's row of objects: header, scroll view and its column of panels.
  struct Surface {
    Surface();
    ~Surface();
    Surface(Surface const&) = delete;
    Surface& operator=(Surface const&) = delete;
    std::unique_ptr<MKRX_SurfacePanel> panel;
    std::unique_ptr<PPXA::ScrollView> scrollView;
    std::unique_ptr<MKRX_SeparationPanelView> view;
  };

  void CreateSurfacePanels(IMPN_Surface& surface, bool isFront, MKRX_SheetView* view);
  // Every sub-panel goes, its view out of this one.
  void DeletePanels();
  Surface& SurfaceOf(bool front) { return front ? m_Front : m_Back; }
  Surface const& SurfaceOf(bool front) const { return front ? m_Front : m_Back; }
  // The surface the sheet view shows.
  Surface& Viewed() { return SurfaceOf(m_FrontFirst); }
  void Place(PPx::View* view, long x, long& y);
  MKRX_SeparationPanelView* ViewUnderMouse(DragRef drag, OSErr& err) const;

  std::unique_ptr<MKRX_VersionPanel> m_VersionPanel;
  Surface m_Front;
  Surface m_Back;
  IMPN_Sheet* m_Sheet = nullptr;
  MKRX_SheetView* m_View = nullptr;
  bool m_FrontFirst = true;
  bool m_BoundsChange = false;
  long m_ArrangedHeight = 0;
  long m_MinWidth = kMinWidth;
  long m_MinHeight = 0;
  long m_MaxHeight = 0;
  long m_FixedHeight = 0;
  long m_RowHeight = kDefaultRowHeight;
};
