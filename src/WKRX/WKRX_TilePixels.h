// One display tile as the view blends it: its pixels read from whatever layout the tile has,
// turned and mirrored as the view shows them, as 32-bit pixels (blue, green, red and a zero
// byte) in a top-down buffer.
#pragma once

#include "IMPN/IMPN_BitMap.h"
#include "WKRX/WKRX_ViewTransform.h"

#include <windows.h>

#include <cstdint>
#include <vector>

class WKRX_TilePixels {
public:
  // What a blend makes of each value of a channel over one colour: a tile blended over a plain
  // ground is its pixels passed through these, the same pixels as a blend of them onto it.
  struct ChannelMaps {
    std::uint8_t blue[256];
    std::uint8_t green[256];
    std::uint8_t red[256];

    std::uint32_t Map(std::uint32_t pixel) const {
      return static_cast<std::uint32_t>(blue[pixel & 0xFF]) |
             static_cast<std::uint32_t>(green[(pixel >> 8) & 0xFF]) << 8 |
             static_cast<std::uint32_t>(red[(pixel >> 16) & 0xFF]) << 16;
    }
  };

  // The maps of the blend over ground, worked out by the blend itself on a ramp of every value,
  // so that they round as it does; false when GDI refuses.
  static bool BlendMaps(COLORREF ground, const BLENDFUNCTION& blend, ChannelMaps& maps);

  // The view pixels the tile covers under the transform; false, and nothing to draw, for a tile
  // that draws nothing (an unknown kind, missing pixels, rows shorter than the width, a single
  // index that the palette does not hold) or a transform other than quarter turns and mirrors.
  static bool Place(const IMPN_BitMap& tile, const WKRX_ViewTransform& transform, RECT& area);

  // Writes the tile's pixels where the transform puts them into bits, whose (0, 0) is the top
  // left of the area Place gives and whose rows are stride pixels apart; false when Place is.
  // Indices of an indexed tile beyond its palette are white. With maps, every pixel is written
  // through them.
  static bool Write(const IMPN_BitMap& tile, const WKRX_ViewTransform& transform,
                    std::uint32_t* bits, long stride, const ChannelMaps* maps = nullptr);

  // The tile's pixels put where the transform takes them; Area() is where they go.
  WKRX_TilePixels(const IMPN_BitMap& tile, const WKRX_ViewTransform& transform);

  bool IsEmpty() const { return m_Pixels.empty(); }
  const RECT& Area() const { return m_Area; }
  const std::vector<std::uint32_t>& Pixels() const { return m_Pixels; }

  // Blends the pixels onto dc at Area() with the constant alpha; false when GDI refuses.
  bool BlendOnto(HDC dc, const BLENDFUNCTION& blend) const;

  // The header of a top-down 32-bit DIB section of the size, the layout these pixels have.
  static BITMAPINFO DibInfo(long width, long height);

private:
  RECT m_Area = {0, 0, 0, 0};
  std::vector<std::uint32_t> m_Pixels;
};
