// The pictures of a tool bar's disabled buttons: its own pictures, greyed. A tool bar without
// such a list greys a disabled button's whole square when its pictures carry no mask.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <vector>

class WKRX_DisabledToolBarImages {
public:
  WKRX_DisabledToolBarImages() = default;
  ~WKRX_DisabledToolBarImages();
  WKRX_DisabledToolBarImages(const WKRX_DisabledToolBarImages&) = delete;
  WKRX_DisabledToolBarImages& operator=(const WKRX_DisabledToolBarImages&) = delete;

  // Greys the pictures of bitmap bitmapId, of the size the tool bar draws, and gives them to the
  // tool bar as its disabled images. False, and the tool bar unchanged, when the bitmap cannot
  // be read. The list must outlive the tool bar's window.
  bool Attach(HWND toolBar, UINT bitmapId);
  HIMAGELIST List() const { return m_List; }

private:
  HIMAGELIST m_List = nullptr;
};

// The colour key of 24-bit tool bar pictures: pixels of this colour are the background.
inline constexpr COLORREF kWKRX_ToolBarBackground = RGB(192, 192, 192);

// Greys 32-bit pixels (blue, green, red, alpha in each, as DIBs hold them) in place: each one
// becomes a light grey of its brightness, its alpha kept. With a colour key (no alpha), pixels
// of the key stay as they are and no other pixel becomes the key.
void WKRX_GreyPixels(std::vector<std::uint32_t>& pixels, bool colourKey);
