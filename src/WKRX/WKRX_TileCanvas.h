// The sheet view's one bitmap that each tile is written into, turned as the view shows it, before
// it is blended onto the view. It is kept from tile to tile and from paint to paint, and made
// anew only when a tile needs more room than it has.
#pragma once

#include "IMPN/IMPN_BitMap.h"
#include "WKRX/WKRX_TilePixels.h"
#include "WKRX/WKRX_ViewTransform.h"

#include <windows.h>

#include <cstdint>

class WKRX_TileCanvas {
public:
  WKRX_TileCanvas() = default;
  ~WKRX_TileCanvas();
  WKRX_TileCanvas(const WKRX_TileCanvas&) = delete;
  WKRX_TileCanvas& operator=(const WKRX_TileCanvas&) = delete;

  // Blends the tile onto dc where the transform puts it, with the blend's constant alpha; false
  // when the tile draws nothing or GDI refuses.
  bool Blend(const IMPN_BitMap& tile, const WKRX_ViewTransform& transform, HDC dc,
             const BLENDFUNCTION& blend);
  // The same where the tile's area on dc is known to be all ground: the blended pixels are
  // worked out here and copied, with the pixels the blend would give.
  bool BlendOverGround(const IMPN_BitMap& tile, const WKRX_ViewTransform& transform, HDC dc,
                       const BLENDFUNCTION& blend, COLORREF ground);

  // The bitmap's size (nothing before the first tile), and how many bitmaps were made so far.
  SIZE Size() const { return SIZE{m_Width, m_Height}; }
  int BitmapsMade() const { return m_BitmapsMade; }

private:
  // A bitmap of at least width x height.
  bool Reserve(long width, long height);
  // Writes the tile (through maps, if any) into the bitmap; area is where it goes on the view.
  bool Prepare(const IMPN_BitMap& tile, const WKRX_ViewTransform& transform,
               const WKRX_TilePixels::ChannelMaps* maps, RECT& area);
  // Writes the tile (through maps, if any) and copies it onto dc.
  bool Copy(const IMPN_BitMap& tile, const WKRX_ViewTransform& transform, HDC dc,
            const WKRX_TilePixels::ChannelMaps* maps);
  // The maps of the blend over ground, kept while both stay the same.
  const WKRX_TilePixels::ChannelMaps* MapsFor(const BLENDFUNCTION& blend, COLORREF ground);
  void Release();

  HDC m_DC = nullptr;
  HBITMAP m_Bitmap = nullptr;
  HGDIOBJ m_Previous = nullptr;
  std::uint32_t* m_Bits = nullptr;
  long m_Width = 0;
  long m_Height = 0;
  int m_BitmapsMade = 0;
  WKRX_TilePixels::ChannelMaps m_Maps = {};
  bool m_MapsValid = false;
  BLENDFUNCTION m_MapsBlend = {};
  COLORREF m_MapsGround = 0;
};
