/*
 * Shows the sheet panel of the current sheet in a palette window, one panel at a time.
 * SwitchToPanel detaches the old panel, embeds the new one under the root control and sizes the
 * window to the panel plus a two-point border. FitOnScreen then shrinks and moves the window onto
 * the screen. The size limits and the snap after a resize come from the panel's minimum, maximum
 * and frame, and drags over the window go to the panel's DoDrag. Without a panel the size handlers
 * decline the event and drags are refused; closing only hides the window.
 */
#include "MKRX/MKRX_SeparationWindow.h"

#include "MKRX/MKRX_SheetPanel.h"
#include "MKRX/MKRX_SheetWindowManager.h"
#include "UMAC/UMAC_PlatformDetector.h"
#include "USTR/USTR_LocalizedString.h"

#include <HIToolbox/Controls.h>
#include <HIToolbox/MacWindows.h>

#include <algorithm>

namespace {

constexpr ControlID kUserPaneID = {0x55737250, 0};  // 'UsrP'
constexpr SInt32 kLastBeforeTiger = 0x103F;
constexpr short kNoLimit = 32767;

}  // namespace

MKRX_SeparationWindow::MKRX_SeparationWindow() {
  // A failed load shows in the user pane's look-up, which throws.
  Initialize(CFSTR("MKRX_Resources"), CFSTR("Separation Palette"));
  // Title and user pane come after loading, the handlers last; the destructor removes the two drag
  // handlers installed here.
  InitWindow();
  InstallHandlersOnWindow();
}

MKRX_SeparationWindow::~MKRX_SeparationWindow() {
  RemovePanel(m_Panel);
  RemoveTrackingHandler(DragTrackingHandler, GetSysWindow());
  RemoveReceiveHandler(DragReceiveHandler, GetSysWindow());
}

void MKRX_SeparationWindow::InitWindow() {
  if (CFStringRef text = iUSTR_GetLocalizedCFString(CFSTR("CKRX_Separations"))) {
    SetTitle(text);
    CFRelease(text);
  }
  m_UserPane.Attach(FindViewByID(kUserPaneID));
  HIViewRef growBox = nullptr;
  if (HIViewFindByID(HIViewGetRoot(GetSysWindow()), kHIViewWindowGrowBoxID, &growBox) == noErr)
    HIGrowBoxViewSetTransparent(growBox, true);
}

void MKRX_SeparationWindow::InstallHandlersOnWindow() {
  EventTargetRef target = GetWindowEventTarget(GetSysWindow());
  PPx::WindowGetMinimumSizeDoer::Install(target);
  PPx::WindowGetMaximumSizeDoer::Install(target);
  PPx::WindowResizeCompletedDoer::Install(target);
  // this is the refCon the static drag handlers cast back to the window.
  InstallTrackingHandler(DragTrackingHandler, GetSysWindow(), this);
  InstallReceiveHandler(DragReceiveHandler, GetSysWindow(), this);
}

OSStatus MKRX_SeparationWindow::DoWindowClose(PPx::SysCarbonEvent&, WindowRef) {
  Hide();
  return noErr;
}

void MKRX_SeparationWindow::SwitchToPanel(MKRX_SheetPanel* panel) {
  // Null, the current panel or one without a view leaves the window unchanged.
  if (panel == nullptr || panel == m_Panel || panel->GetSysView() == nullptr)
    return;
  RemovePanel(m_Panel);
  m_Panel = panel;
  ControlRef root = nullptr;
  OSStatus err = GetRootControl(GetSysWindow(), &root);
  // A window without a root control gets one; if that fails the old panel is already gone and the
  // window stays empty.
  if (err == errNoRootControl)
    err = CreateRootControl(GetSysWindow(), &root);
  if (err != noErr || root == nullptr) {
    m_Panel = nullptr;
    return;
  }
  HIViewRef view = panel->GetSysView();
  HIViewAddSubview(root, view);
  if (UMAC_PlatformDetector::SystemVersion() <= kLastBeforeTiger) {
    // The layout runs once on a change of size.
    HIRect frame = panel->GetFrame();
    frame.size.width += 1;
    panel->SetFrame(frame);
    frame.size.width -= 1;
    panel->SetFrame(frame);
  }
  panel->SetVisible(true);
  HIRect const frame = panel->GetFrame();
  // The window takes the panel's size plus 2 with the panel's layout suspended, so the resize does
  // not run it; the sizes are truncated to short.
  HIViewSuspendLayout(view);
  SizeWindow(GetSysWindow(), static_cast<short>(frame.size.width + 2),
             static_cast<short>(frame.size.height + 2), true);
  HIViewResumeLayout(view);
  FitOnScreen();
}

void MKRX_SeparationWindow::FitOnScreen() {
  // The panel grows with its plates up to the foot of the screen; below it the palette ends, and
  // the panel shares the rows it keeps between its surfaces, whose lists scroll.
  Rect screen = {0, 0, 0, 0};
  MKRX_SheetWindowManager::GetScreenBoundary(screen);
  FitAbove(screen.bottom);
  // What no shrinking brings onto the screen is moved there.
  ConstrainWindowToScreen(GetSysWindow(), kWindowStructureRgn, kWindowConstrainMoveRegardlessOfFit,
                          &screen, nullptr);
}

long MKRX_SeparationWindow::ShrinkableHeight() const {
  Rect content = {0, 0, 0, 0};
  GetWindowBounds(GetSysWindow(), kWindowContentRgn, &content);
  // Content height above the panel's minimum plus border, never below 0; 0 without a panel.
  return m_Panel ? std::max(0L, content.bottom - content.top - (m_Panel->GetMinHeight() + 2)) : 0;
}

void MKRX_SeparationWindow::FitAbove(long foot) {
  Rect structure = {0, 0, 0, 0};
  Rect content = {0, 0, 0, 0};
  GetWindowBounds(GetSysWindow(), kWindowStructureRgn, &structure);
  GetWindowBounds(GetSysWindow(), kWindowContentRgn, &content);
  // A structure bottom of 900 over a foot of 800 overflows by 100, so a 600-point content shrinks
  // to 500, or to the panel's minimum plus 2 if that is larger.
  long const overflow = static_cast<long>(structure.bottom) - foot;
  if (overflow <= 0 || m_Panel == nullptr)
    return;
  long const least = m_Panel->GetMinHeight() + 2;
  long const height = std::max(least, content.bottom - content.top - overflow);
  content.bottom = static_cast<short>(content.top + height);
  SetWindowBounds(GetSysWindow(), kWindowContentRgn, &content);
}

void MKRX_SeparationWindow::RemovePanel(MKRX_SheetPanel* panel) {
  // Only the current panel is detached; any other panel is left where it is.
  if (panel == nullptr || panel != m_Panel)
    return;
  m_Panel = nullptr;
  if (HIViewRef view = panel->GetSysView()) {
    HIViewSetVisible(view, false);
    // The panel's object keeps a reference of its own.
    HIViewRemoveFromSuperview(view);
  }
}

void MKRX_SeparationWindow::ArrangePanels(bool frontFirst) {
  if (m_Panel)
    m_Panel->ArrangePanels(frontFirst);
}

void MKRX_SeparationWindow::RefreshDefaultInks() {
  if (m_Panel)
    m_Panel->RefreshDefaultInks();
}

void MKRX_SeparationWindow::SetInfoModeEnabled(bool enabled) {
  if (m_Panel)
    m_Panel->SetInfoModeEnabled(enabled);
}

void MKRX_SeparationWindow::RefreshInkDensities(IMPN_RectT<long> const& rect) {
  if (m_Panel)
    m_Panel->RefreshInkDensities(rect);
}

OSStatus MKRX_SeparationWindow::DoWindowGetMinimumSize(PPx::SysCarbonEvent&, WindowRef,
                                                       Point& minimumSize) {
  if (m_Panel == nullptr)
    return eventNotHandledErr;
  // The two points match the border SwitchToPanel adds around the panel.
  minimumSize.h = static_cast<short>(m_Panel->GetMinWidth() + 2);
  minimumSize.v = static_cast<short>(m_Panel->GetMinHeight() + 2);
  return noErr;
}

OSStatus MKRX_SeparationWindow::DoWindowGetMaximumSize(PPx::SysCarbonEvent&, WindowRef,
                                                       Point& maximumSize) {
  if (m_Panel == nullptr)
    return eventNotHandledErr;
  // Width is not limited; height stops at the panel's maximum plus the border.
  maximumSize.h = kNoLimit;
  maximumSize.v = static_cast<short>(m_Panel->GetMaxHeight() + 2);
  return noErr;
}

OSStatus MKRX_SeparationWindow::DoWindowResizeCompleted(PPx::SysCarbonEvent&, WindowRef window) {
  if (m_Panel == nullptr)
    return eventNotHandledErr;
  // Snap to the whole rows the panel settled on during the resize.
  Rect structure = {0, 0, 0, 0};
  Rect titleBar = {0, 0, 0, 0};
  GetWindowBounds(window, kWindowStructureRgn, &structure);
  GetWindowBounds(window, kWindowTitleBarRgn, &titleBar);
  HIRect const frame = m_Panel->GetFrame();
  // A title bar of 22 and a panel frame of 200 by 400 give a structure 200 wide and 422 tall from
  // its top-left corner, reached with a sliding transition.
  structure.bottom = static_cast<short>(structure.top + (titleBar.bottom - titleBar.top) +
                                        static_cast<long>(frame.size.height));
  structure.right = static_cast<short>(structure.left + static_cast<long>(frame.size.width));
  TransitionWindow(window, kWindowSlideTransitionEffect, kWindowResizeTransitionAction, &structure);
  return noErr;
}

OSErr MKRX_SeparationWindow::DragTrackingHandler(DragTrackingMessage message, WindowRef,
                                                 void* refCon, DragRef drag) {
  // Any exception is turned into a refused drag so none leaves the toolbox callback.
  try {
    auto* self = static_cast<MKRX_SeparationWindow*>(refCon);
    return self && self->m_Panel ? self->m_Panel->DoDrag(message, drag) : dragNotAcceptedErr;
  } catch (...) {
    return dragNotAcceptedErr;
  }
}

OSErr MKRX_SeparationWindow::DragReceiveHandler(WindowRef, void* refCon, DragRef drag) {
  try {
    auto* self = static_cast<MKRX_SeparationWindow*>(refCon);
    // Receipt goes through the same DoDrag as tracking, with the panel's receive message.
    return self && self->m_Panel ? self->m_Panel->DoDrag(MKRX_SheetPanel::kDragReceiveMessage, drag)
                                 : dragNotAcceptedErr;
  } catch (...) {
    return dragNotAcceptedErr;
  }
}
