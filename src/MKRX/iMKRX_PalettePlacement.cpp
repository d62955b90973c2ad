/*
 * Decides a palette's content rectangle from a saved one. The saved size is used only if the
 * window's resize limits accept it and some display shows the rectangle; otherwise the least
 * allowed size is used. The saved position is kept, clamped so the whole window fits 16-bit
 * coordinates, and the title bar is then moved onto a screen.
 */
#include "MKRX/iMKRX_PalettePlacement.h"

#include <CoreGraphics/CGDirectDisplay.h>

#include <algorithm>

namespace {

// A content coordinate whose window still fits QuickDraw's 16 bits: before is what the frame
// (the title bar) adds ahead of the content, after the content's extent and the frame behind it.
short FitCoordinate(long value, long before, long after) {
  long const first = -32768 + before;
  // If the window is larger than the range allows, last is raised to first so that clamp's bounds
  // stay ordered.
  long const last = std::max(first, 32767 - after);
  return static_cast<short>(std::clamp(value, first, last));
}

}  // namespace

bool iMKRX_PalettePlacement::IsUsableSize(WindowRef palette, long width, long height) {
  if (width <= 0 || height <= 0)
    return false;
  HISize minimum{0, 0};
  HISize maximum{0, 0};
  // Limits that cannot be read make any size unusable.
  if (GetWindowResizeLimits(palette, &minimum, &maximum) != noErr)
    return false;
  return width >= minimum.width && width <= maximum.width && height >= minimum.height &&
         height <= maximum.height;
}

bool iMKRX_PalettePlacement::IsOnSomeDisplay(IMPN_RectT<long> const& rect) {
  if (rect.width <= 0 || rect.height <= 0)
    return false;
  CGDirectDisplayID display = 0;
  CGDisplayCount count = 0;
  CGRect const bounds =
      CGRectMake(static_cast<CGFloat>(rect.left), static_cast<CGFloat>(rect.top),
                 static_cast<CGFloat>(rect.width), static_cast<CGFloat>(rect.height));
  // Asking for one display is enough, because a count above zero means some display overlaps the
  // rectangle.
  return CGGetDisplaysWithRect(bounds, 1, &display, &count) == kCGErrorSuccess && count > 0;
}

void iMKRX_PalettePlacement::Place(WindowRef palette, IMPN_RectT<long> const& saved) {
  Rect content{0, 0, 0, 0};
  GetWindowBounds(palette, kWindowContentRgn, &content);
  HISize minimum{0, 0};
  GetWindowResizeLimits(palette, &minimum, nullptr);
  // When the limits cannot be read, the minimum stays 0 and the size falls back to 1 by 1.
  long width = std::max(1L, static_cast<long>(minimum.width));
  long height = std::max(1L, static_cast<long>(minimum.height));
  if (IsUsableSize(palette, saved.width, saved.height) && IsOnSomeDisplay(saved)) {
    width = saved.width;
    height = saved.height;
  }
  Rect structure = content;
  GetWindowBounds(palette, kWindowStructureRgn, &structure);
  Rect placed;
  // Example: with a title bar of 22 and content 300 high with no frame below, the top must lie
  // between -32746 and 32467, so a saved top of 100 stays 100.
  placed.top = FitCoordinate(saved.top, content.top - structure.top,
                             height + structure.bottom - content.bottom);
  placed.left = FitCoordinate(saved.left, content.left - structure.left,
                              width + structure.right - content.right);
  placed.bottom = static_cast<short>(placed.top + height);
  placed.right = static_cast<short>(placed.left + width);
  SetWindowBounds(palette, kWindowContentRgn, &placed);
  ConstrainWindowToScreen(palette, kWindowTitleBarRgn, kWindowConstrainMoveRegardlessOfFit, nullptr,
                          nullptr);
}
