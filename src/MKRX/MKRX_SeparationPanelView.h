// The scrollable column of one surface's separation panels, top first in the surface's lay-down
// order. It lets the user drag a panel to another place and announces the new order, applies the
// check boxes' pivot rules to its own panels, shows the separations of a plate version, and
// relays its panels' state changes to the sheet panel.
#pragma once

#include "GLIB/GLIB_Message.h"
#include "IMPN/IMPN_Geometry.h"
#include "MKRX/MKRX_SeparationMessages.h"
#include "MKRX/MKRX_VersionMessages.h"
#include "PPXA/PPXA_ScrollableView.h"

#include <HIToolbox/Drag.h>

#include <vector>

class IMPN_Separation;
class MKRX_SeparationPanel;
class MKRX_SheetPanel;
class MKRX_SheetView;

class MKRX_SeparationPanelView : public PPXA::ScrollableView,
                                 public GLIB_MessageTarget,
                                 public GLIB_MessageDispatcher {
public:
  static constexpr long kDefaultPanelHeight = 22;

  MKRX_SeparationPanelView() = default;
  ~MKRX_SeparationPanelView() override;
  const char* ClassName() const override { return "MKRX_SeparationPanelView"; }

  // Once, after the view became a scroll view's content.
  void SetSeparations(std::vector<IMPN_Separation*> const& separations, bool isFront,
                      MKRX_SheetView* view, MKRX_SheetPanel* sheetPanel);
  void RegisterMessageCallbacks(MKRX_SheetPanel* sheetPanel);
  void RegisterMessageCallbacks(MKRX_SheetView* view);

  void SetTextIndex(long index);
  void RefreshDefaultInks();
  void SetInfoModeEnabled(bool enabled);
  void RefreshInkDensities();
  void RefreshInkDensities(IMPN_RectT<long> const& rect);
  // The sum over the visible separations.
  float GetInkDensity() const;
  long GetPanelCount() const { return static_cast<long>(m_Panels.size()); }
  // The first panel's height, 22 without panels.
  long GetPanelHeight() const;
  std::vector<MKRX_SeparationPanel*> const& GetPanels() const { return m_Panels; }
  bool IsFront() const { return m_Front; }
  // The panel of this view whose view is the given one; null for any other view.
  MKRX_SeparationPanel* FindPanel(HIViewRef view) const;

  void ToggleSeparations(MKRX_SeparationPanel const* pivot, bool equal);
  void ShowVersionSeparations(MKRX_VersionSet const& versions);
  // Keeps the versions every visible separation has and no hidden one has.
  void CalcProfileIntersection(MKRX_VersionSet& profile) const;
  void ArrangePanels();
  void ArrangePanelsDuringDrag(MKRX_SeparationPanel* dragged, CGPoint const& point);

  void DoSeparationStateChanged(MKRX_SeparationStateChangedMessage const& message);
  void DoSeparationStateEqualToPivot(MKRX_SeparationStateEqualToPivotMessage const& message);
  void DoSeparationStateOppositeToPivot(MKRX_SeparationStateOppositeToPivotMessage const& message);
  void DoSeparationTextEqualToPivot(MKRX_SeparationTextEqualToPivotMessage const& message);

  OSErr DoDragEnter(DragRef drag);
  OSErr DoDragWithin(DragRef drag);
  OSErr DoDragLeave(DragRef drag);
  OSErr DoDragReceive(DragRef drag);

  HIViewFeatures GetFeatureFlags() const override;

protected:
  OSStatus DoScrollableScrollTo(PPx::SysCarbonEvent& event, CGPoint const& origin) override;
  OSStatus DoControlDraw(RgnHandle region, CGContextRef context) override;

private:
  void BroadcastStateRelay();

  std::vector<MKRX_SeparationPanel*> m_Panels;
  bool m_Front = true;
};
