// A transparent window laid exactly over a view, on which the sheet view's tools and drags draw
// their rubber-band feedback without repainting the view. Drawing coordinates are the view's own
// (origin at its top left, y down); the feedback is clipped away wherever a visible palette
// covers the view. It lives for one tracking loop or one drag. Main thread only.
#pragma once

#include "UMAC/UMAC_QDContext.h"

#include <HIToolbox/HIView.h>
#include <HIToolbox/MacWindows.h>

#include <memory>
#include <vector>

class iMKRX_OverlayWindow {
public:
  // Builds and shows the overlay over the view of the window; throws PPx::OSError when the
  // window cannot be made.
  iMKRX_OverlayWindow(WindowRef sheetWindow, HIViewRef view);
  ~iMKRX_OverlayWindow();
  iMKRX_OverlayWindow(iMKRX_OverlayWindow const&) = delete;
  iMKRX_OverlayWindow& operator=(iMKRX_OverlayWindow const&) = delete;

  // Clears the whole overlay to transparency.
  void Erase();
  CGContextRef GetCGContext() const { return m_Context ? m_Context->Get() : nullptr; }
  WindowRef GetWindow() const { return m_Window; }
  CGrafPtr GetPort() const;

  // The rectangles (global) the feedback keeps off: each visible palette's bounds. Counted with
  // the frame under the even-odd rule, every point under one or more of them falls outside the
  // clip; a hidden palette adds nothing, not even its overlaps.
  static std::vector<Rect> VisiblePaletteBounds();

private:
  // Adds one global rectangle's outline to the clipping path.
  void AddClippingRect(Rect const& r);
  void ClipOffPalettes();

  WindowRef m_Window = nullptr;
  CGRect m_Frame;  // the view's frame, global
  std::unique_ptr<UMAC_QDContext> m_Context;
};
