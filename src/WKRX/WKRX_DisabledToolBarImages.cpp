/*
 * Builds a tool bar's disabled-button pictures. Attach loads the bitmap strip as a DIB section,
 * reads it out as 32-bit top-down pixels, greys them with WKRX_GreyPixels and writes them into a
 * new DIB section. An image list cut to the tool bar's picture size takes that section, and the
 * tool bar gets the list as its disabled images. The object keeps the list and destroys it when it
 * is replaced or on destruction. Bitmaps of 32 bits per pixel keep their alpha; the others rely on
 * the colour key, which greying leaves intact.
 */
#include "WKRX/WKRX_DisabledToolBarImages.h"

#include <atlbase.h>

#include <algorithm>

namespace {

// Owns a bitmap handle for the length of a scope.
class DisabledToolBarBitmap {
public:
  // Takes ownership of bitmap, which may be null; copying is deleted so that each handle is
  // deleted once.
  explicit DisabledToolBarBitmap(HBITMAP bitmap) : m_Bitmap(bitmap) {}
  ~DisabledToolBarBitmap() {
    if (m_Bitmap != nullptr)
      ::DeleteObject(m_Bitmap);
  }
  DisabledToolBarBitmap(const DisabledToolBarBitmap&) = delete;
  DisabledToolBarBitmap& operator=(const DisabledToolBarBitmap&) = delete;
  HBITMAP Get() const { return m_Bitmap; }

private:
  HBITMAP m_Bitmap;
};

}  // namespace

void WKRX_GreyPixels(std::vector<std::uint32_t>& pixels, bool colourKey) {
  // The key packed as the pixels hold it, with red in bits 16 to 23.
  const std::uint32_t key = (static_cast<std::uint32_t>(GetRValue(kWKRX_ToolBarBackground)) << 16) |
                            (static_cast<std::uint32_t>(GetGValue(kWKRX_ToolBarBackground)) << 8) |
                            GetBValue(kWKRX_ToolBarBackground);
  for (std::uint32_t& pixel : pixels) {
    if (colourKey && (pixel & 0xFFFFFFu) == key)
      continue;
    const std::uint32_t blue = pixel & 0xFFu;
    const std::uint32_t green = (pixel >> 8) & 0xFFu;
    const std::uint32_t red = (pixel >> 16) & 0xFFu;
    // The weights 77, 150 and 29 add up to 256, so brightness stays in 0..255; pure red gives
    // 19635 >> 8 = 76, then grey 128 + 38 = 166.
    const std::uint32_t brightness = (red * 77u + green * 150u + blue * 29u) >> 8;
    // Between mid and light grey, so that the picture reads as faded on the button face.
    std::uint32_t grey = 128u + brightness / 2u;
    // Grey has equal channels, so only brightness 128 or 129 (grey 192) could match the key;
    // moving it to 191 keeps the pixel from being masked away with the background.
    if (colourKey && grey == GetRValue(kWKRX_ToolBarBackground))
      --grey;
    pixel = (pixel & 0xFF000000u) | (grey << 16) | (grey << 8) | grey;
  }
}

WKRX_DisabledToolBarImages::~WKRX_DisabledToolBarImages() {
  if (m_List != nullptr)
    ImageList_Destroy(m_List);
}

bool WKRX_DisabledToolBarImages::Attach(HWND toolBar, UINT bitmapId) {
  if (toolBar == nullptr)
    return false;
  // The pictures are drawn at the size of the tool bar's own list.
  int width = 16;
  int height = 16;
  const auto pictures =
      reinterpret_cast<HIMAGELIST>(::SendMessageW(toolBar, TB_GETIMAGELIST, 0, 0));
  if (pictures != nullptr)
    ImageList_GetIconSize(pictures, &width, &height);
  if (width <= 0 || height <= 0)
    return false;

  const DisabledToolBarBitmap loaded(static_cast<HBITMAP>(
      ATL::AtlLoadImage(MAKEINTRESOURCEW(bitmapId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  DIBSECTION section = {};
  if (loaded.Get() == nullptr ||
      ::GetObjectW(loaded.Get(), sizeof(section), &section) != sizeof(section))
    return false;
  const long bitmapWidth = section.dsBm.bmWidth;
  const long bitmapHeight = section.dsBm.bmHeight;
  // The strip must hold at least one picture; sides above 0x4000 are refused, which bounds the
  // pixel buffer.
  if (bitmapWidth < width || bitmapHeight < height || bitmapWidth > 0x4000 || bitmapHeight > 0x4000)
    return false;
  const bool alpha = section.dsBm.bmBitsPixel == 32;

  // The pixels as 32-bit top-down rows.
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = bitmapWidth;
  // A negative height asks GetDIBits for top-down rows in the layout WKRX_GreyPixels expects.
  info.bmiHeader.biHeight = -bitmapHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(bitmapWidth) *
                                    static_cast<std::size_t>(bitmapHeight));
  const HDC screen = ::GetDC(nullptr);
  const int rows = ::GetDIBits(screen, loaded.Get(), 0, static_cast<UINT>(bitmapHeight),
                               pixels.data(), &info, DIB_RGB_COLORS);
  if (rows != bitmapHeight) {
    ::ReleaseDC(nullptr, screen);
    return false;
  }
  WKRX_GreyPixels(pixels, !alpha);
  void* bits = nullptr;
  const DisabledToolBarBitmap greyed(
      ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  ::ReleaseDC(nullptr, screen);
  if (greyed.Get() == nullptr || bits == nullptr)
    return false;
  std::copy(pixels.begin(), pixels.end(), static_cast<std::uint32_t*>(bits));
  ::GdiFlush();

  // Only the list's initial size: a 160-pixel-wide strip of 16-pixel pictures gives 10.
  const int count = static_cast<int>(bitmapWidth / width);
  const HIMAGELIST list =
      ImageList_Create(width, height, alpha ? ILC_COLOR32 : (ILC_COLOR24 | ILC_MASK), count, 0);
  if (list == nullptr)
    return false;
  const int added = alpha ? ImageList_Add(list, greyed.Get(), nullptr)
                          : ImageList_AddMasked(list, greyed.Get(), kWKRX_ToolBarBackground);
  if (added < 0) {
    ImageList_Destroy(list);
    return false;
  }
  ::SendMessageW(toolBar, TB_SETDISABLEDIMAGELIST, 0, reinterpret_cast<LPARAM>(list));
  // The tool bar holds the new list before the old one is destroyed, so it never draws from a
  // destroyed list.
  if (m_List != nullptr)
    ImageList_Destroy(m_List);
  m_List = list;
  ::InvalidateRect(toolBar, nullptr, TRUE);
  return true;
}
