/*
 * Works out what a sheet view must show at a view pixel without using the view's drawing. It reads
 * colours straight from a surface's tiled image, maps view points to level image points through
 * the view's own transforms, and mixes the viewed surface over the mirrored surface behind by
 * their opacities. It also compares packed pixels channel by channel, and finds where a page's
 * head and fold lie, either from an orientation and a turn or from painted pixels.
 */
#include "support/MKRX_ViewPixels.h"

#include "IMPN/IMPN_Sheet.h"
#include "IMPN/IMPN_Surface.h"
#include "IMPN/IMPN_TiledImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>

// Shift 16 gives red, 8 green, 0 blue and 24 alpha: for 0xFF336699, shift 8 gives 0x66.
long MKRX_PixelChannel(std::uint32_t pixel, int shift) {
  return static_cast<long>((pixel >> shift) & 0xFF);
}

namespace {

std::uint32_t Opaque(long rgb) {
  // Sets full alpha; rgb must fit in 24 bits, as Mix and MKRX_TileColor return it.
  return 0xFF000000u | static_cast<std::uint32_t>(rgb);
}

// alpha of the colour over (1 - alpha) of the one beneath.
long Mix(long colour, long beneath, double alpha) {
  long mixed = 0;
  // Blue, green and red are mixed in turn, each rounded: alpha 0.5 of 0x000000 over 0xFFFFFF gives
  // 127.5 per channel, which rounds to 0x808080.
  for (int shift = 0; shift <= 16; shift += 8) {
    double const f = static_cast<double>((colour >> shift) & 0xFF);
    double const b = static_cast<double>((beneath >> shift) & 0xFF);
    mixed |= std::lround(alpha * f + (1 - alpha) * b) << shift;
  }
  return mixed;
}

}  // namespace

bool MKRX_SameColor(std::uint32_t a, std::uint32_t b, int tolerance) {
  // Alpha is compared too, so a translucent pixel does not match its opaque colour.
  for (int shift = 0; shift <= 24; shift += 8)
    if (std::labs(MKRX_PixelChannel(a, shift) - MKRX_PixelChannel(b, shift)) > tolerance)
      return false;
  return true;
}

long MKRX_TileColor(IMPN_Surface& surface, IMPN_ZoomLevel level, long x, long y) {
  IMPN_TiledImage* image = surface.GetTiledImage();
  // The answer is -1 for no image, a point outside the level's scaled image, no tile, no pixels or
  // an unknown tile kind.
  if (image == nullptr || x < 0 || y < 0 || x >= image->GetScaledWidth(level) ||
      y >= image->GetScaledLength(level))
    return -1;
  long const tw = image->GetTileWidth(level);
  long const th = image->GetTileLength(level);
  // The point is snapped down to its tile's top-left corner, passed top first: with 512-pixel
  // tiles, (700, 300) asks for the tile at top 0, left 512. The surface's time stamp goes with the
  // request.
  IMPN_BitMap const* tile = image->GetTile((y / th) * th, (x / tw) * tw, level,
                                           static_cast<long>(surface.GetTimeStamp()));
  if (tile == nullptr || tile->pixels == nullptr)
    return -1;
  // Offsets are measured from the rect the tile reports.
  long const dx = x - tile->rect.left;
  long const dy = y - tile->rect.top;
  auto rgb = [](std::uint8_t const* p) { return (long(p[0]) << 16) | (long(p[1]) << 8) | p[2]; };
  auto entry = [&](std::uint8_t index) {
    IMPN_RGBColor8 const& c = tile->palette->entries[index];
    return (long(c.red) << 16) | (long(c.green) << 8) | c.blue;
  };
  switch (tile->kind) {
    // Indexed tiles hold one palette index per byte and RGB tiles three bytes per pixel; uniform
    // tiles hold one value for the whole tile, read from their first bytes.
    case kIMPN_BitMapIndexed:
      return entry(tile->pixels[dy * tile->rowBytes + dx]);
    case kIMPN_BitMapUniformIndex:
      return entry(tile->pixels[0]);
    case kIMPN_BitMapRGB:
      return rgb(tile->pixels + dy * tile->rowBytes + dx * 3);
    case kIMPN_BitMapUniformRGB:
      return rgb(tile->pixels);
    default:
      return -1;
  }
}

namespace {

// A view point in the unturned image of the view's level.
IMPN_PointT<long> LevelPoint(MKRX_SheetView& view, long x, long y) {
  // The view point becomes a one-pixel rect, top first, mapped to the unscaled image, then scaled
  // by the level's zoom factor and floored: a base point at 201 with a factor of 0.5 lands on 100.
  IMPN_RectT<long> const base = view.ViewFrameRectToImageRect(IMPN_RectT<long>(y, x, 1, 1));
  float const zoom = kIMPN_ZoomFactor[view.GetZoomLevel()];
  return IMPN_PointT<long>(static_cast<long>(std::floor(base.left * zoom)),
                           static_cast<long>(std::floor(base.top * zoom)));
}

}  // namespace

bool MKRX_OnViewImage(MKRX_SheetView& view, long x, long y) {
  IMPN_Sheet* sheet = view.GetSheet();
  IMPN_ZoomLevel const level = view.GetZoomLevel();
  IMPN_PointT<long> const at = LevelPoint(view, x, y);
  // Checked against the sheet's image size at the view's level, the same space LevelPoint returns.
  return at.x >= 0 && at.y >= 0 && at.x < sheet->GetImageWidth(level) &&
         at.y < sheet->GetImageLength(level);
}

std::uint32_t MKRX_ExpectedViewPixel(MKRX_SheetView& view, long x, long y) {
  IMPN_Sheet* sheet = view.GetSheet();
  IMPN_ZoomLevel const level = view.GetZoomLevel();
  long const width = sheet->GetImageWidth(level);
  long const length = sheet->GetImageLength(level);
  // Outside the image there is no front; the surface behind, moved to register, may reach there.
  IMPN_PointT<long> const at = LevelPoint(view, x, y);
  long const lx = at.x;
  long const ly = at.y;

  bool const flipped = view.IsPageFlipped();
  // A flipped page shows the back, with the front behind it.
  IMPN_Surface& viewed = flipped ? sheet->GetBackSurface() : sheet->GetFrontSurface();
  IMPN_Surface& other = flipped ? sheet->GetFrontSurface() : sheet->GetBackSurface();
  long const front = MKRX_TileColor(viewed, level, lx, ly);
  double const alpha = viewed.GetOpacity() / 100.0;
  // Unless the back is shown, the viewed surface lies over its own colour.
  long behind = (long(viewed.GetColor().red) << 16) | (long(viewed.GetColor().green) << 8) |
                viewed.GetColor().blue;
  // The back shows through only when mirroring is on, the other surface has separations and the
  // viewed surface is below full opacity.
  bool const backShown =
      view.GetMirroring() != 0 && other.HasSeparations() && viewed.GetOpacity() <= 99;
  if (backShown) {
    long const ox = sheet->GetBackupOffsetX(view.GetBackupAlignment(), level);
    long const oy = sheet->GetBackupOffsetY(view.GetBackupAlignment(), level);
    // Mirroring 1 reverses x and shifts y by the offset; any other nonzero value reverses y and
    // shifts x. With width 1536, offset 0 and lx 100, bx is 1435.
    long const bx = view.GetMirroring() == 1 ? width - ox - 1 - lx : lx + ox;
    long const by = view.GetMirroring() == 1 ? ly + oy : length - oy - 1 - ly;
    long const back = MKRX_TileColor(other, level, bx, by);
    // A translucent back tile lies over its surface's colour.
    double const a = other.GetOpacity() / 100.0;
    IMPN_RGBColor8 const& paper = other.GetColor();
    long const under = (long(paper.red) << 16) | (long(paper.green) << 8) | paper.blue;
    // Where the back has no pixel, white lies behind.
    behind = back < 0 ? 0xFFFFFF : Mix(back, under, a);
  }
  // Outside the viewed image nothing is mixed: the result is what lies behind when the back is
  // shown, otherwise white.
  if (front < 0)
    return Opaque(backShown ? behind : 0xFFFFFF);
  return Opaque(Mix(front, behind, alpha));
}

std::ostream& operator<<(std::ostream& out, MKRX_PageHead const& head) {
  static char const* const kSides[] = {"top", "right", "bottom", "left"};
  static char const* const kCorners[] = {"top left", "top right", "bottom right", "bottom left"};
  // Side and fold each index four names, and a negative index prints as nowhere.
  return out << "head " << (head.side < 0 ? "nowhere" : kSides[head.side]) << ", fold "
             << (head.fold < 0 ? "nowhere" : kCorners[head.fold]);
}

MKRX_PageHead MKRX_TurnedPageHead(int orientation, CKRX_QuarterTurn turn) {
  // Upright: the head of orientation 0 at the top, 1 at the bottom, 2 at the left, 3 at the
  // right, the fold always at the head's clockwise end.
  static int const kSide[] = {0, 2, 3, 1};
  // Orientations outside 0 to 3 give the default head.
  if (orientation < 0 || orientation > 3)
    return MKRX_PageHead();
  // Each quarter of the turn moves the head one side clockwise: orientation 2 (side 3, left)
  // turned once lands on the top, with its fold at corner 1, top right.
  int const side = static_cast<int>((kSide[orientation] + turn.Quarters()) % 4);
  return MKRX_PageHead{side, (side + 1) % 4};
}

MKRX_PageHead MKRX_FindPageHead(std::function<std::uint32_t(long x, long y)> const& pixel,
                                IMPN_RectT<double> const& page) {
  double const smaller = std::min(page.width, page.height);
  // For an 800 by 600 page, the bar depth is 24 and the fold depth 96.
  double const bar = 0.04 * smaller;
  double const fold = 0.16 * smaller;
  // A pixel counts as inked when its blue exceeds both its red and its green by more than 60.
  auto inked = [&pixel](double x, double y) {
    std::uint32_t const p = pixel(std::lround(x), std::lround(y));
    return MKRX_PixelChannel(p, 0) - std::max(MKRX_PixelChannel(p, 16), MKRX_PixelChannel(p, 8)) >
           60;
  };
  // Each side from its corner in clockwise order, with the way into the page.
  struct Side {
    double x, y, alongX, alongY, inX, inY, length;
  };
  // Side i starts at corner i of the corner names, so a side's near end is its own corner and its
  // far end is the next one.
  Side const sides[] = {
      {page.left, page.top, 1, 0, 0, 1, page.width},
      {page.Right(), page.top, 0, 1, -1, 0, page.height},
      {page.Right(), page.Bottom(), -1, 0, 0, -1, page.width},
      {page.left, page.Bottom(), 0, -1, 1, 0, page.height},
  };
  auto at = [&inked](Side const& s, double along, double in) {
    return inked(s.x + along * s.alongX + in * s.inX, s.y + along * s.alongY + in * s.inY);
  };
  MKRX_PageHead head;
  bool unclear = false;
  for (int i = 0; i < 4; ++i) {
    Side const& s = sides[i];
    long shown = 0;
    long looked = 0;
    // Samples the middle 40% of each side, one pixel apart, at twice the bar depth in from the
    // edge.
    for (double along = 0.3 * s.length; along <= 0.7 * s.length; along += 1, ++looked)
      shown += at(s, along, 2 * bar) ? 1 : 0;
    // More than 80% inked marks a bar, and a second bar makes the result unclear; anything between
    // 20% and 80% is unclear too. With 100 samples, 85 is a bar, 50 is unclear and 10 is bare.
    if (shown * 5 > looked * 4) {
      unclear = unclear || head.side >= 0;
      head.side = i;
    } else if (shown * 5 > looked) {
      unclear = true;  // neither a bar nor bare
    }
  }
  // A page that is unclear or has no bar gets the default head.
  if (unclear || head.side < 0)
    return MKRX_PageHead();
  Side const& s = sides[head.side];
  auto foldAt = [&](bool farEnd) {
    // Looks at five depths around the fold depth, from 30% to 70% of that depth along the head
    // side, counted from the side's start or back from its far end.
    for (double in = fold - 2; in <= fold + 2; in += 1)
      for (double along = 0.3 * fold; along <= 0.7 * fold; along += 1)
        if (at(s, farEnd ? s.length - along : along, in))
          return true;
    return false;
  };
  bool const nearFold = foldAt(false);
  bool const farFold = foldAt(true);
  // A fold seen at exactly one end names its corner: the next corner for the far end, the side's
  // own corner for the near end. When it is seen at both ends or neither, the fold keeps its
  // default.
  if (nearFold != farFold)
    head.fold = farFold ? (head.side + 1) % 4 : head.side;
  return head;
}
