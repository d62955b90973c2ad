#include "MKRX/iMKRX_PalettePlacement.h"

#include <algorithm>

namespace {

// A content coordinate whose window still fits QuickDraw's 16 bits: before is what the frame
// (the title bar) adds ahead of the content, after the content's extent and the frame behind it.
short FitCoordinate(long value, long before, long after) {
  long const first = -32768 + before;
  long const last = std::max(first, 32767 - after);
  return static_cast<short>(std::clamp(value, first, last));
}

}  // namespace

bool iMKRX_PalettePlacement::IsUsableSize(WindowRef palette, long width, long height) {
  if (width <= 0 || height <= 0)
    return false;
  HISize minimum{0, 0};
  HISize maximum{0, 0};
  if (GetWindowResizeLimits(palette, &minimum, &maximum) != noErr)
    return false;
  return width >= minimum.width && width <= maximum.width && height >= minimum.height &&
         height <= maximum.height;
}

void iMKRX_PalettePlacement::Place(WindowRef palette, IMPN_RectT<long> const& saved) {
  Rect content{0, 0, 0, 0};
  GetWindowBounds(palette, kWindowContentRgn, &content);
  long width = content.right - content.left;
  long height = content.bottom - content.top;
  if (IsUsableSize(palette, saved.width, saved.height)) {
    width = saved.width;
    height = saved.height;
  }
  Rect structure = content;
  GetWindowBounds(palette, kWindowStructureRgn, &structure);
  Rect placed;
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
