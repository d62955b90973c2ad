// What a sheet view must show, worked out from the portable view's transforms and the surfaces'
// tiled images rather than from its own drawing; shared by the view's tests and the screen tests.
#pragma once

#include "CKRX/CKRX_QuarterTurn.h"
#include "IMPN/IMPN_Geometry.h"
#include "IMPN/IMPN_ZoomLevel.h"
#include "MKRX/MKRX_SheetView.h"

#include <cstdint>
#include <functional>
#include <iosfwd>

class IMPN_Surface;

// One 8-bit channel of a 32-bit pixel, the one that starts at the bit shift.
long MKRX_PixelChannel(std::uint32_t pixel, int shift);
// The colour of one pixel of a surface's tiles at a level (RGB, 0xRRGGBB); -1 outside.
long MKRX_TileColor(IMPN_Surface& surface, IMPN_ZoomLevel level, long x, long y);
// What the view must show at the view point, as opaque 0xAARRGGBB: the viewed surface over the
// surface behind as the portable transforms place them, or white beyond the displayed image.
std::uint32_t MKRX_ExpectedViewPixel(MKRX_SheetView& view, long x, long y);
// Whether the view point lies on the displayed image, whose edge the view strokes.
bool MKRX_OnViewImage(MKRX_SheetView& view, long x, long y);
// Each channel within the tolerance.
bool MKRX_SameColor(std::uint32_t a, std::uint32_t b, int tolerance = 3);

// Where a page shows its head in a picture: the side of the page along which its number bar runs
// (0 top, 1 right, 2 bottom, 3 left) and the corner with the fold (0 top left, 1 top right,
// 2 bottom right, 3 bottom left); -1 where no one side or corner shows it.
struct MKRX_PageHead {
  int side = -1;
  int fold = -1;
  bool operator==(MKRX_PageHead const& other) const {
    return side == other.side && fold == other.fold;
  }
};
std::ostream& operator<<(std::ostream& out, MKRX_PageHead const& head);

// The head of a page of the orientation (0 head up, 1 down, 2 left, 3 right) as a view turned so
// shows it.
MKRX_PageHead MKRX_TurnedPageHead(int orientation, CKRX_QuarterTurn turn);

// Reads the head of the page that covers `page` (picture pixels, y down) in a picture whose
// pixels (0x..RRGGBB) `pixel` gives, the page edges drawn in pure blue: the bar is looked for
// halfway into it from each side, the fold's inner edge across each end of the head.
MKRX_PageHead MKRX_FindPageHead(std::function<std::uint32_t(long x, long y)> const& pixel,
                                IMPN_RectT<double> const& page);
