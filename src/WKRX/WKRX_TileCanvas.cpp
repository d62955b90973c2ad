#include "WKRX/WKRX_TileCanvas.h"

#include "WKRX/WKRX_TilePixels.h"

#include <algorithm>

namespace {

// Whether the blend leaves nothing of what lies below: a constant alpha of 255 and no alpha in
// the source's pixels.
bool IsOpaque(const BLENDFUNCTION& blend) {
  return blend.BlendOp == AC_SRC_OVER && blend.SourceConstantAlpha == 255 &&
         (blend.AlphaFormat & AC_SRC_ALPHA) == 0;
}

}  // namespace

WKRX_TileCanvas::~WKRX_TileCanvas() {
  Release();
}

void WKRX_TileCanvas::Release() {
  if (m_Previous != nullptr)
    SelectObject(m_DC, m_Previous);
  if (m_Bitmap != nullptr)
    DeleteObject(m_Bitmap);
  if (m_DC != nullptr)
    DeleteDC(m_DC);
  m_DC = nullptr;
  m_Bitmap = nullptr;
  m_Previous = nullptr;
  m_Bits = nullptr;
  m_Width = 0;
  m_Height = 0;
}

bool WKRX_TileCanvas::Reserve(long width, long height) {
  if (m_Bits != nullptr && width <= m_Width && height <= m_Height)
    return true;
  // Never smaller than before: edge tiles and turned tiles take turns.
  const long newWidth = std::max(width, m_Width);
  const long newHeight = std::max(height, m_Height);
  Release();
  BITMAPINFO info = WKRX_TilePixels::DibInfo(newWidth, newHeight);
  // Compatible with the screen, not with one paint's context: the bitmap outlives it.
  m_DC = CreateCompatibleDC(nullptr);
  if (m_DC == nullptr)
    return false;
  void* bits = nullptr;
  m_Bitmap = CreateDIBSection(m_DC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (m_Bitmap == nullptr || bits == nullptr) {
    Release();
    return false;
  }
  m_Previous = SelectObject(m_DC, m_Bitmap);
  if (m_Previous == nullptr) {
    Release();
    return false;
  }
  m_Bits = static_cast<std::uint32_t*>(bits);
  m_Width = newWidth;
  m_Height = newHeight;
  ++m_BitmapsMade;
  return true;
}

bool WKRX_TileCanvas::Prepare(const IMPN_BitMap& tile, const WKRX_ViewTransform& transform,
                              const WKRX_TilePixels::ChannelMaps* maps, RECT& area) {
  if (!WKRX_TilePixels::Place(tile, transform, area))
    return false;
  if (!Reserve(area.right - area.left, area.bottom - area.top))
    return false;
  // The previous tile's copy or blend must be done with the bits before they change.
  GdiFlush();
  return WKRX_TilePixels::Write(tile, transform, m_Bits, m_Width, maps);
}

bool WKRX_TileCanvas::Copy(const IMPN_BitMap& tile, const WKRX_ViewTransform& transform, HDC dc,
                           const WKRX_TilePixels::ChannelMaps* maps) {
  RECT area;
  if (!Prepare(tile, transform, maps, area))
    return false;
  return BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, m_DC, 0, 0,
                SRCCOPY) != FALSE;
}

const WKRX_TilePixels::ChannelMaps* WKRX_TileCanvas::MapsFor(const BLENDFUNCTION& blend,
                                                             COLORREF ground) {
  const bool same = m_MapsValid && m_MapsGround == ground && m_MapsBlend.BlendOp == blend.BlendOp &&
                    m_MapsBlend.SourceConstantAlpha == blend.SourceConstantAlpha &&
                    m_MapsBlend.AlphaFormat == blend.AlphaFormat;
  if (!same) {
    m_MapsValid = WKRX_TilePixels::BlendMaps(ground, blend, m_Maps);
    m_MapsBlend = blend;
    m_MapsGround = ground;
  }
  return m_MapsValid ? &m_Maps : nullptr;
}

bool WKRX_TileCanvas::Blend(const IMPN_BitMap& tile, const WKRX_ViewTransform& transform, HDC dc,
                            const BLENDFUNCTION& blend) {
  // An opaque blend without per-pixel alpha puts the source pixels down unchanged, as a copy
  // does; the copy spares the per-pixel arithmetic, which costs most of a paint at 1:1.
  if (IsOpaque(blend))
    return Copy(tile, transform, dc, nullptr);
  RECT area;
  if (!Prepare(tile, transform, nullptr, area))
    return false;
  const long width = area.right - area.left;
  const long height = area.bottom - area.top;
  return AlphaBlend(dc, area.left, area.top, width, height, m_DC, 0, 0, width, height, blend) !=
         FALSE;
}

bool WKRX_TileCanvas::BlendOverGround(const IMPN_BitMap& tile, const WKRX_ViewTransform& transform,
                                      HDC dc, const BLENDFUNCTION& blend, COLORREF ground) {
  if (IsOpaque(blend))
    return Copy(tile, transform, dc, nullptr);
  // Per-pixel alpha makes each pixel's blend its own: only a constant one is a map of values.
  if ((blend.AlphaFormat & AC_SRC_ALPHA) != 0)
    return Blend(tile, transform, dc, blend);
  const WKRX_TilePixels::ChannelMaps* maps = MapsFor(blend, ground);
  if (maps == nullptr)
    return Blend(tile, transform, dc, blend);
  return Copy(tile, transform, dc, maps);
}
