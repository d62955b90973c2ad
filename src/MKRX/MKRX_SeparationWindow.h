// The separations palette: one floating window for the whole program that shows the sheet panel
// of the sheet window activated last, takes its size limits from that panel and routes drags
// inside it to the panel. Made once by the palette manager; closing it only hides it. Main thread
// only.
#pragma once

#include "IMPN/IMPN_Geometry.h"
#include "PPXA/PPXA_NibView.h"
#include "PPXA/PPXA_Window.h"

#include <HIToolbox/Drag.h>
#include <PPx/PPxWindowDoers.h>

class MKRX_SheetPanel;

class MKRX_SeparationWindow : public PPXA::Window,
                              public PPx::WindowGetMinimumSizeDoer,
                              public PPx::WindowGetMaximumSizeDoer,
                              public PPx::WindowResizeCompletedDoer {
public:
  MKRX_SeparationWindow();
  ~MKRX_SeparationWindow() override;
  const char* ClassName() const override { return "MKRX_SeparationWindow"; }

  void SwitchToPanel(MKRX_SheetPanel* panel);
  // Forgets the panel only when it is the one shown.
  void RemovePanel(MKRX_SheetPanel* panel);
  MKRX_SheetPanel* GetPanel() const { return m_Panel; }
  void ArrangePanels(bool frontFirst);
  void RefreshDefaultInks();
  void SetInfoModeEnabled(bool enabled);
  void RefreshInkDensities(IMPN_RectT<long> const& rect);
  // Ends the palette above foot (a global coordinate on the main screen), shorter when it must
  // be, down to its least height.
  void FitAbove(long foot);
  // How much shorter FitAbove may make the palette: down to its panel's least height.
  long ShrinkableHeight() const;

  static OSErr DragTrackingHandler(DragTrackingMessage message, WindowRef window, void* refCon,
                                   DragRef drag);
  static OSErr DragReceiveHandler(WindowRef window, void* refCon, DragRef drag);

protected:
  OSStatus DoWindowClose(PPx::SysCarbonEvent& event, WindowRef window) override;
  OSStatus DoWindowGetMinimumSize(PPx::SysCarbonEvent& event, WindowRef window,
                                  Point& minimumSize) override;
  OSStatus DoWindowGetMaximumSize(PPx::SysCarbonEvent& event, WindowRef window,
                                  Point& maximumSize) override;
  OSStatus DoWindowResizeCompleted(PPx::SysCarbonEvent& event, WindowRef window) override;

private:
  void InitWindow();
  // Keeps the palette above the foot of the screen, shorter when it must be.
  void FitOnScreen();
  void InstallHandlersOnWindow();

  PPXA::NibView<PPx::View, PPx::UserPane> m_UserPane;
  MKRX_SheetPanel* m_Panel = nullptr;
};
