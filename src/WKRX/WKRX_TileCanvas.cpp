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

bool WKRX_TileCanvas::Blend(const IMPN_BitMap& tile, const WKRX_ViewTransform& transform, HDC dc,
                            const BLENDFUNCTION& blend) {
  RECT area;
  if (!WKRX_TilePixels::Place(tile, transform, area))
    return false;
  const long width = area.right - area.left;
  const long height = area.bottom - area.top;
  if (!Reserve(width, height))
    return false;
  // The previous tile's blend must be done with the bits before they change.
  GdiFlush();
  if (!WKRX_TilePixels::Write(tile, transform, m_Bits, m_Width))
    return false;
  // An opaque blend without per-pixel alpha puts the source pixels down unchanged, as a copy
  // does; the copy spares the per-pixel arithmetic, which costs most of a paint at 1:1.
  if (IsOpaque(blend))
    return BitBlt(dc, area.left, area.top, width, height, m_DC, 0, 0, SRCCOPY) != FALSE;
  return AlphaBlend(dc, area.left, area.top, width, height, m_DC, 0, 0, width, height, blend) !=
         FALSE;
}
