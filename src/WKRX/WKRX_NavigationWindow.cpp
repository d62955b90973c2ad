/*
 * Draws the navigation palette: a thumbnail of the sheet's shown side, turned like the sheet view
 * and centred in the client area. A veil colour lies over the thumbnail, and a frame marks the
 * part the view shows. Mouse clicks and drags on it become scroll and zoom requests to the dock
 * host. SetView reads the sheet, its side and overlays, and sizes the thumbnail within the core's
 * bound. The frame's messages then update the view frame (held in turned thumbnail pixels), the
 * side, the rotation and the overlays. DrawPicture records each Picture it draws, so
 * RepaintWhenChanged can skip invalidations that would change nothing.
 */
#include "WKRX/WKRX_NavigationWindow.h"

#include "CKRX/CKRX_QuarterTurn.h"
#include "IMPN/IMPN_Preferences.h"
#include "IMPN/IMPN_Sheet.h"
#include "IMPN/IMPN_Surface.h"
#include "IMPN/IMPN_ThumbnailImage.h"
#include "WKRX/WKRX_CursorManager.h"
#include "WKRX/WKRX_PageEdges.h"
#include "WKRX/WKRX_SheetView.h"
#include "WKRX/WKRX_TilePixels.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>

namespace {

// The palette is never larger than the core makes a thumbnail: a picture the core could not
// shrink, or a size read from a file, is shown scaled into this many pixels on its longer side.
constexpr long kLargestThumbnailSide = IMPN_ThumbnailImage::kMaxSide;

// The thumbnail's width and length within the bound, its proportions kept; (0, 0) without size.
SIZE BoundedExtent(std::uint32_t width, std::uint32_t length) {
  // A zero in either dimension means the thumbnail has no size.
  if (width == 0 || length == 0)
    return SIZE{0, 0};
  const std::uint32_t longer = std::max(width, length);
  // Already within the bound, so the size is kept as it is.
  if (longer <= static_cast<std::uint32_t>(kLargestThumbnailSide))
    return SIZE{static_cast<long>(width), static_cast<long>(length)};
  // Scales so the longer side equals the bound, with each side rounded and at least 1. With a
  // bound of 200, 1000×400 gives a factor of 0.2 and a result of 200×80.
  const double factor = static_cast<double>(kLargestThumbnailSide) / longer;
  return SIZE{std::max(1L, std::lround(width * factor)),
              std::max(1L, std::lround(length * factor))};
}

COLORREF ColourRef(const IMPN_RGBAColor8& colour) {
  return RGB(colour.red, colour.green, colour.blue);
}

// ExtTextOutW with ETO_OPAQUE and no text fills the rectangle in the background colour, and the
// previous colour is then restored. An empty rectangle draws nothing.
void FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
  if (rect.right <= rect.left || rect.bottom <= rect.top)
    return;
  const COLORREF previous = SetBkColor(dc, colour);
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
  SetBkColor(dc, previous);
}

// Blends the turned thumbnail onto dc, only inside clip.
void BlendInside(HDC dc, const WKRX_TilePixels& pixels, const RECT& clip, BYTE alpha) {
  if (pixels.IsEmpty() || clip.right <= clip.left || clip.bottom <= clip.top)
    return;
  // The DC is saved and restored so the narrowed clip does not affect later drawing.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
  // Only a constant alpha is set; there is no per-pixel alpha flag.
  const BLENDFUNCTION blend = {AC_SRC_OVER, 0, alpha, 0};
  pixels.BlendOnto(dc, blend);
  RestoreDC(dc, saved);
}

// An empty overlap collapses to zero width or height instead of going negative. For example,
// {0,0,10,10} and {20,0,30,10} give {20,0,20,10}.
RECT Intersection(const RECT& a, const RECT& b) {
  RECT r = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
  if (r.right < r.left)
    r.right = r.left;
  if (r.bottom < r.top)
    r.bottom = r.top;
  return r;
}

POINT PointOf(LPARAM lParam) {
  return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Arithmetic

namespace WKRX_Navigation {

SIZE TurnedExtent(long width, long length, long rotation) {
  const IMPN_PointT<long> turned =
      CKRX_QuarterTurn::FromDegrees(rotation).TurnedExtent(width, length);
  return SIZE{turned.x, turned.y};
}

RECT UprightFrame(const RECT& f, long w, long l, long rotation) {
  // The rectangle constructor takes top, left, width and height in that order, as its other uses
  // in this file show.
  const IMPN_RectT<long> upright = CKRX_QuarterTurn::FromDegrees(rotation).UnturnRect(
      IMPN_RectT<long>(f.top, f.left, f.right - f.left, f.bottom - f.top), w, l);
  return RECT{upright.left, upright.top, upright.Right(), upright.Bottom()};
}

WKRX_ViewTransform ThumbnailTransform(long width, long length, long rotation, POINT offset) {
  // The sheet view's turn, about the thumbnail instead of the level image.
  WKRX_ViewTransform t =
      WKRX_ViewTransform::Turned(CKRX_QuarterTurn::FromDegrees(rotation),
                                 static_cast<double>(width), static_cast<double>(length));
  // The offset then moves the turned picture to its centred place in the client area.
  t.dx += offset.x;
  t.dy += offset.y;
  return t;
}

POINT CentringOffset(SIZE client, SIZE turned) {
  // For example, a 300×250 client and a 200×100 picture give (50, 75). A client smaller than the
  // picture gives a negative offset.
  return POINT{(client.cx - turned.cx) / 2, (client.cy - turned.cy) / 2};
}

namespace {
// One axis of MoveInside.
void MoveAxis(LONG& low, LONG& high, long d, long extent) {
  // A frame larger than the extent on this axis is not moved. Otherwise it moves by d and is
  // clamped to the range 0 to extent − size. For example, low 10, high 60, d −30 and extent 100
  // give 0 and 50.
  const long size = high - low;
  if (size > extent)
    return;
  const long moved = std::clamp<long>(low + d, 0, extent - size);
  low = moved;
  high = moved + size;
}
}  // namespace

RECT MoveInside(const RECT& frame, long dx, long dy, SIZE extent) {
  RECT r = frame;
  MoveAxis(r.left, r.right, dx, extent.cx);
  MoveAxis(r.top, r.bottom, dy, extent.cy);
  return r;
}

// Left and width are fractions of the width, while top and height are fractions of the length.
// They become pixels by truncation toward zero.
RECT FrameFromFractions(const IMPN_RectT<double>& f, long width, long length) {
  const double w = static_cast<double>(width);
  const double l = static_cast<double>(length);
  // Fractions beyond any sensible range (or NaN) leave nothing to show.
  const auto trunc = [](double v) {
    // Clamping to ±1e9 before the cast keeps the conversion to long within range.
    return std::isfinite(v) ? static_cast<long>(std::clamp(v, -1e9, 1e9)) : 0L;
  };
  return RECT{trunc(w * f.left), trunc(l * f.top), trunc(w * (f.left + f.width)),
              trunc(l * (f.top + f.height))};
}

BYTE VeilAlpha(int percent) {
  // The percent is clamped to 0 to 100 and mapped inversely to 255 to 0. For example, 40 gives 60
  // × 255 / 100 = 153.
  return static_cast<BYTE>((100 - std::clamp(percent, 0, 100)) * 255 / 100);
}

bool Picture::operator==(const Picture& o) const {
  // Compares every field that affects the drawing, with rectangles compared through EqualRect.
  return sheet == o.sheet && frontStamp == o.frontStamp && backStamp == o.backStamp &&
         client.cx == o.client.cx && client.cy == o.client.cy && extent.cx == o.extent.cx &&
         extent.cy == o.extent.cy && EqualRect(&frame, &o.frame) && rotation == o.rotation &&
         frontShown == o.frontShown && sideEmpty == o.sideEmpty && pageEdges == o.pageEdges &&
         pageNumbers == o.pageNumbers && screen == o.screen && frameColour == o.frameColour &&
         pageEdgeColour == o.pageEdgeColour;
}

}  // namespace WKRX_Navigation

// ---------------------------------------------------------------------------------------------
// State

void WKRX_NavigationWindow::SetView(WKRX_SheetView& view) {
  m_Sheet = IMPN_SheetReference(view.Sheet());
  m_FrontShown = !view.BackSideShown();
  m_Rotation = view.Rotation();
  m_ShowPageEdges = view.PageEdgesShown();
  m_ShowPageNumbers = view.PageNumbersShown();
  // Everything derived from the previous sheet is reset first: the reduction, the size, the sample
  // cache and the frame.
  m_Reduction = 1.0;
  m_Width = m_Length = 0;
  m_Sampled.clear();
  m_SampledFrom = nullptr;
  if (m_Sheet != nullptr) {
    const std::uint32_t width = m_Sheet->GetThumbnailWidth();
    const SIZE extent = BoundedExtent(width, m_Sheet->GetThumbnailLength());
    m_Width = extent.cx;
    m_Length = extent.cy;
    // Image pixels per palette pixel: the file's reduction, and the bound's on top of it.
    m_Reduction = static_cast<double>(m_Sheet->GetScale());
    if (m_Width > 0 && static_cast<std::uint32_t>(m_Width) != width)
      m_Reduction *= static_cast<double>(width) / static_cast<double>(m_Width);
  }
  m_ViewFrame = RECT{0, 0, 0, 0};
  // SideChanged runs before Repaint so that the paint sees the new sheet's empty-side state.
  SideChanged();
  Repaint();
}

void WKRX_NavigationWindow::SideChanged() {
  if (m_Sheet == nullptr) {
    m_SideEmpty = false;
    return;
  }
  const IMPN_Surface& side = m_FrontShown ? m_Sheet->GetFrontSurface() : m_Sheet->GetBackSurface();
  // A side without separations counts as empty, and DrawPicture then shows the other side
  // mirrored.
  m_SideEmpty = !side.HasSeparations();
}

SIZE WKRX_NavigationWindow::Turned() const {
  return WKRX_Navigation::TurnedExtent(m_Width, m_Length, m_Rotation);
}

SIZE WKRX_NavigationWindow::PreferredSize() const {
  const long caption = dockwins::COutlookLikeCaption::Thickness();
  // When docked, the size is a square of the longer side so any turn fits. When floating, it is
  // the turned picture plus the frame borders and the caption.
  if (IsDocking()) {
    const long side = std::max(m_Width, m_Length);
    return SIZE{side, side + caption};
  }
  const SIZE turned = Turned();
  return SIZE{turned.cx + 2 * GetSystemMetrics(SM_CXFRAME),
              turned.cy + GetSystemMetrics(SM_CYFRAME) + caption};
}

void WKRX_NavigationWindow::GetMinMaxInfo(MINMAXINFO* info) {
  // With a sheet, the palette cannot shrink below its preferred size. Without one, it only keeps
  // room for the caption.
  if (m_Sheet != nullptr) {
    const SIZE preferred = PreferredSize();
    info->ptMinTrackSize = POINT{preferred.cx, preferred.cy};
    return;
  }
  const long caption = dockwins::COutlookLikeCaption::Thickness();
  info->ptMinTrackSize.x = std::max<long>(info->ptMinTrackSize.x, caption);
  info->ptMinTrackSize.y = std::max<long>(info->ptMinTrackSize.y, caption);
}

void WKRX_NavigationWindow::Repaint() {
  if (m_hWnd != nullptr)
    Invalidate(FALSE);
}

void WKRX_NavigationWindow::RepaintWhenChanged() {
  if (m_hWnd == nullptr)
    return;
  RECT client;
  GetClientRect(&client);
  // Invalidates only when a Picture built now differs from the last one drawn, so a repeated
  // identical frame costs no paint.
  if (m_Drawn.Differs(CurrentPicture(client)))
    Invalidate(FALSE);
}

WKRX_Navigation::Picture WKRX_NavigationWindow::CurrentPicture(const RECT& client) const {
  WKRX_Navigation::Picture picture;
  picture.sheet = m_Sheet.Get();
  if (m_Sheet != nullptr) {
    // The surface stamps are part of the picture, so a change on either side forces a repaint.
    picture.frontStamp = m_Sheet->GetFrontSurface().GetTimeStamp();
    picture.backStamp = m_Sheet->GetBackSurface().GetTimeStamp();
  }
  picture.client = SIZE{client.right - client.left, client.bottom - client.top};
  picture.extent = SIZE{m_Width, m_Length};
  picture.frame = m_ViewFrame;
  picture.rotation = m_Rotation;
  picture.frontShown = m_FrontShown;
  picture.sideEmpty = m_SideEmpty;
  picture.pageEdges = m_ShowPageEdges;
  picture.pageNumbers = m_ShowPageNumbers;
  picture.screen = IMPN_Preferences::sm_NavigationScreen;
  picture.frameColour = IMPN_Preferences::sm_NavigationFrame;
  picture.pageEdgeColour = IMPN_Preferences::sm_PageEdgeColor;
  return picture;
}

// ---------------------------------------------------------------------------------------------
// Messages from the frame

LRESULT WKRX_NavigationWindow::OnViewFrameChanged(UINT, WPARAM, LPARAM lParam, BOOL&) {
  // lParam points to the fractions, which are read during the send. A null pointer is ignored.
  const auto* fractions = reinterpret_cast<const IMPN_RectT<double>*>(lParam);
  if (fractions == nullptr)
    return 0;
  m_ViewFrame = WKRX_Navigation::FrameFromFractions(*fractions, m_Width, m_Length);
  RepaintWhenChanged();
  return 0;
}

LRESULT WKRX_NavigationWindow::OnSideShown(UINT, WPARAM wParam, LPARAM, BOOL&) {
  if (m_Sheet == nullptr)
    return 0;
  // A nonzero wParam means the front side is shown.
  m_FrontShown = wParam != 0;
  SideChanged();
  Repaint();
  return 0;
}

LRESULT WKRX_NavigationWindow::OnOverlaySwitch(UINT message, WPARAM, LPARAM, BOOL&) {
  switch (message) {
    case WKRX_WM_PAGEEDGESSHOWN:
    case WKRX_WM_PAGEEDGESHIDDEN:
      // Both page-edge messages set the edge flag. Any other message routed here switches page
      // numbers, which are on only for WKRX_WM_PAGENUMBERSSHOWN.
      m_ShowPageEdges = message == WKRX_WM_PAGEEDGESSHOWN;
      break;
    default:
      m_ShowPageNumbers = message == WKRX_WM_PAGENUMBERSSHOWN;
      break;
  }
  Repaint();
  return 0;
}

LRESULT WKRX_NavigationWindow::OnSheetContentChanged(UINT, WPARAM, LPARAM, BOOL&) {
  Repaint();
  return 0;
}

LRESULT WKRX_NavigationWindow::OnRotationChanged(UINT, WPARAM wParam, LPARAM, BOOL&) {
  // The rotation comes from wParam. A floating palette is resized to the new turned size, while a
  // docked one keeps its size.
  m_Rotation = static_cast<long>(wParam);
  if (m_hWnd != nullptr && !IsDocking()) {
    const SIZE preferred = PreferredSize();
    SetWindowPos(nullptr, 0, 0, preferred.cx, preferred.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  Repaint();
  return 0;
}

LRESULT WKRX_NavigationWindow::OnActivate(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled) {
  const UINT message =
      LOWORD(wParam) == WA_INACTIVE ? WKRX_WM_PALETTEDEACTIVATED : WKRX_WM_PALETTEACTIVATED;
  ::SendMessageW(m_hDockHost, message, kWKRX_NavigationPaletteCommand, lParam);
  handled = FALSE;
  return 0;
}

LRESULT WKRX_NavigationWindow::OnClose(UINT, WPARAM, LPARAM, BOOL& handled) {
  ::SendMessageW(m_hDockHost, WKRX_WM_PALETTEHIDDEN, kWKRX_NavigationPaletteCommand,
                 reinterpret_cast<LPARAM>(m_hWnd));
  // The docking base hides the palette.
  handled = FALSE;
  return 0;
}

LRESULT WKRX_NavigationWindow::OnSetCursor(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
  // Outside the client area, or without a sheet, the default cursor handling applies.
  if (LOWORD(lParam) != HTCLIENT || m_Sheet == nullptr) {
    handled = FALSE;
    return 0;
  }
  POINT pointer;
  GetCursorPos(&pointer);
  ScreenToClient(&pointer);
  const POINT p = ToThumbnail(pointer);
  // Uses the same mapping as the mouse handlers: an open hand over the frame and a cross
  // elsewhere.
  if (PtInRect(&m_ViewFrame, p))
    WKRX_CursorManager::SetOpenHandCursor();
  else
    WKRX_CursorManager::SetCrossCursor();
  // Returning TRUE keeps the default handling from replacing this cursor.
  return TRUE;
}

LRESULT WKRX_NavigationWindow::OnSize(UINT, WPARAM, LPARAM, BOOL& handled) {
  // The picture is centred: all of it moves when the size changes.
  Repaint();
  handled = FALSE;
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Mouse

POINT WKRX_NavigationWindow::ToThumbnail(POINT client) const {
  // Before the window exists, the client counts as empty.
  RECT rect = {0, 0, 0, 0};
  if (m_hWnd != nullptr)
    GetClientRect(&rect);
  // The client rectangle starts at 0, so its right and bottom edges are its size.
  const POINT offset = WKRX_Navigation::CentringOffset(SIZE{rect.right, rect.bottom}, Turned());
  return POINT{client.x - offset.x, client.y - offset.y};
}

bool WKRX_NavigationWindow::InsideThumbnail(POINT p) const {
  const SIZE turned = Turned();
  return p.x >= 0 && p.y >= 0 && p.x < turned.cx && p.y < turned.cy;
}

LRESULT WKRX_NavigationWindow::OnButtonDown(UINT, WPARAM, LPARAM lParam, BOOL&) {
  // Capture is taken on every press, so the button-up arrives here even if the pointer leaves the
  // window.
  SetCapture();
  // The press point chooses the mode. Outside the picture nothing happens, inside the frame the
  // frame is dragged, and elsewhere a click is pending.
  m_Press = m_Last = ToThumbnail(PointOf(lParam));
  if (m_Sheet == nullptr || !InsideThumbnail(m_Press)) {
    m_MouseMode = kMouseNone;
  } else if (PtInRect(&m_ViewFrame, m_Press)) {
    WKRX_CursorManager::SetClosedHandCursor();
    m_MouseMode = kMouseMovingFrame;
  } else {
    m_MouseMode = kMousePressed;
  }
  return 0;
}

LRESULT WKRX_NavigationWindow::OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL&) {
  if (m_MouseMode == kMouseNone)
    return 0;
  const POINT p = ToThumbnail(PointOf(lParam));
  if (m_MouseMode == kMousePressed) {
    // Up to 3 pixels before and 2 pixels after the press on each axis still counts as a click.
    // Beyond that, the gesture becomes a band for the rest of the drag.
    const bool close =
        p.x >= m_Press.x - 3 && p.x < m_Press.x + 3 && p.y >= m_Press.y - 3 && p.y < m_Press.y + 3;
    if (!close)
      m_MouseMode = kMouseBand;
  }
  if (m_MouseMode == kMouseMovingFrame) {
    // The frame moves by the step since the last point and stays inside the turned picture.
    m_ViewFrame =
        WKRX_Navigation::MoveInside(m_ViewFrame, p.x - m_Last.x, p.y - m_Last.y, Turned());
    m_Last = p;
  } else if (m_MouseMode == kMouseBand && p.x != m_Press.x && p.y != m_Press.y) {
    m_ViewFrame = RECT{std::min(p.x, m_Press.x), std::min(p.y, m_Press.y), std::max(p.x, m_Press.x),
                       std::max(p.y, m_Press.y)};
  }
  Repaint();
  return 0;
}

LRESULT WKRX_NavigationWindow::OnButtonUp(UINT, WPARAM, LPARAM lParam, BOOL&) {
  // Capture is released only if this window still holds it.
  if (GetCapture() == m_hWnd)
    ReleaseCapture();
  const POINT p = ToThumbnail(PointOf(lParam));
  switch (m_MouseMode) {
    case kMousePressed:
      // A click centres the frame on the click point within the picture, then scrolls. For
      // example, a frame from 20 to 60 clicked at 100 moves to 80–120.
      if (InsideThumbnail(p)) {
        const long cx = (m_ViewFrame.left + m_ViewFrame.right) / 2;
        const long cy = (m_ViewFrame.top + m_ViewFrame.bottom) / 2;
        m_ViewFrame = WKRX_Navigation::MoveInside(m_ViewFrame, p.x - cx, p.y - cy, Turned());
        Repaint();
        ScrollViewToFrame();
      }
      break;
    case kMouseMovingFrame:
      WKRX_CursorManager::SetOpenHandCursor();
      ScrollViewToFrame();
      break;
    case kMouseBand:
      ZoomViewToFrame();
      break;
    default:
      break;
  }
  // Reset so the next press starts fresh.
  m_Press = POINT{-1, -1};
  m_MouseMode = kMouseNone;
  return 0;
}

void WKRX_NavigationWindow::ScrollViewToFrame() {
  // A thumbnail without size has no fractions to give.
  if (!HasExtent())
    return;
  // The frame's top and left as fractions, top first. The array is valid only during the
  // SendMessageW call.
  double fractions[2] = {static_cast<double>(m_ViewFrame.top) / m_Length,
                         static_cast<double>(m_ViewFrame.left) / m_Width};
  ::SendMessageW(m_hDockHost, WKRX_WM_SCROLLVIEWTO, 0, reinterpret_cast<LPARAM>(fractions));
}

void WKRX_NavigationWindow::ZoomViewToFrame() {
  if (!HasExtent())
    return;
  const double w = static_cast<double>(m_Width);
  const double l = static_cast<double>(m_Length);
  // Fractions in top, left, width, height order, as the constructor takes them.
  IMPN_RectT<double> fractions(m_ViewFrame.top / l, m_ViewFrame.left / w,
                               (m_ViewFrame.right - m_ViewFrame.left) / w,
                               (m_ViewFrame.bottom - m_ViewFrame.top) / l);
  ::SendMessageW(m_hDockHost, WKRX_WM_ZOOMVIEWTORECT, 0, reinterpret_cast<LPARAM>(&fractions));
}

// ---------------------------------------------------------------------------------------------
// Painting

LRESULT WKRX_NavigationWindow::OnPaint(UINT message, WPARAM wParam, LPARAM, BOOL&) {
  RECT client;
  GetClientRect(&client);
  // WM_PRINTCLIENT draws straight into the given DC. WM_PAINT draws into a memory buffer that is
  // copied out when it leaves the inner block, before EndPaint.
  if (message == WM_PRINTCLIENT) {
    DrawPicture(reinterpret_cast<HDC>(wParam), client);
    return 0;
  }
  PAINTSTRUCT paint;
  const HDC dc = ::BeginPaint(m_hWnd, &paint);
  if (dc != nullptr) {
    {
      WTL::CMemoryDC buffer(dc, client);
      DrawPicture(buffer, client);
    }
    ::EndPaint(m_hWnd, &paint);
  }
  return 0;
}

IMPN_ThumbnailImage* WKRX_NavigationWindow::ShownThumbnail() {
  if (m_Sheet == nullptr)
    return nullptr;
  // For an empty shown side, the other side's thumbnail is used.
  const bool front = m_SideEmpty ? !m_FrontShown : m_FrontShown;
  IMPN_Surface& surface = front ? m_Sheet->GetFrontSurface() : m_Sheet->GetBackSurface();
  IMPN_ThumbnailImage* thumbnail = surface.GetThumbnailImage();
  // The thumbnail is made again when its bitmap stamp is older than the surface's stamp.
  if (thumbnail != nullptr &&
      static_cast<std::uint32_t>(thumbnail->GetBitMap().timeStamp) < surface.GetTimeStamp())
    thumbnail->GenerateThumbnailImage(true);
  return thumbnail;
}

const IMPN_BitMap& WKRX_NavigationWindow::PictureAtExtent(const IMPN_BitMap& thumbnail) {
  const long width = thumbnail.rect.width;
  const long length = thumbnail.rect.height;
  // The bitmap is returned unchanged when it already has the palette's size, or when it cannot be
  // sampled: not 32-bit, without pixels or size, or with rows shorter than four bytes per pixel.
  if ((width == m_Width && length == m_Length) || thumbnail.kind != kIMPN_BitMap32 ||
      thumbnail.pixels == nullptr || width <= 0 || length <= 0 || m_Width <= 0 || m_Length <= 0 ||
      thumbnail.rowBytes < static_cast<std::size_t>(width) * 4)
    return thumbnail;
  // The same pixel buffer and stamp reuse the earlier samples.
  if (m_SampledFrom == thumbnail.pixels && m_SampledStamp == thumbnail.timeStamp &&
      !m_Sampled.empty())
    return m_SampledMap;
  // Nearest samples: enough for a picture that only shows where the view stands.
  const std::size_t rowBytes = static_cast<std::size_t>(m_Width) * 4;
  m_Sampled.assign(rowBytes * static_cast<std::size_t>(m_Length), 0);
  for (long y = 0; y < m_Length; ++y) {
    // The nearest source row, computed with a 64-bit product. For example, 800 source rows and 200
    // palette rows give row y × 4.
    const long from = static_cast<long>(static_cast<std::int64_t>(y) * length / m_Length);
    const std::uint8_t* source =
        thumbnail.pixels + static_cast<std::size_t>(from) * thumbnail.rowBytes;
    std::uint8_t* target = m_Sampled.data() + static_cast<std::size_t>(y) * rowBytes;
    for (long x = 0; x < m_Width; ++x) {
      const long column = static_cast<long>(static_cast<std::int64_t>(x) * width / m_Width);
      std::copy_n(source + static_cast<std::size_t>(column) * 4, 4,
                  target + static_cast<std::size_t>(x) * 4);
    }
  }
  m_SampledMap = thumbnail;
  // The returned map points into m_Sampled, so it stays valid only until the next resampling or
  // SetView.
  m_SampledMap.pixels = m_Sampled.data();
  m_SampledMap.rowBytes = static_cast<std::uint16_t>(rowBytes);
  m_SampledMap.rect = IMPN_RectT<long>(0, 0, m_Width, m_Length);
  m_SampledFrom = thumbnail.pixels;
  m_SampledStamp = thumbnail.timeStamp;
  return m_SampledMap;
}

void WKRX_NavigationWindow::DrawPicture(HDC dc, const RECT& client) {
  // The workspace colour fills the client area, including the space around the centred picture.
  FillRect(dc, &client, GetSysColorBrush(COLOR_APPWORKSPACE));
  IMPN_ThumbnailImage* thumbnail = ShownThumbnail();
  // After the thumbnail is made again: its surface's stamp is then the one drawn.
  m_Drawn.Drew(CurrentPicture(client));
  // The Picture is recorded even without a sheet or size, so that state also counts as drawn.
  if (m_Sheet == nullptr || !HasExtent())
    return;
  const POINT offset = WKRX_Navigation::CentringOffset(
      SIZE{client.right - client.left, client.bottom - client.top}, Turned());
  const WKRX_ViewTransform place =
      WKRX_Navigation::ThumbnailTransform(m_Width, m_Length, m_Rotation, offset);
  // An empty side shows the other side's picture as seen through the sheet: mirrored.
  const WKRX_ViewTransform picture =
      m_SideEmpty ? WKRX_ViewTransform::Combine(
                        WKRX_ViewTransform{-1, 0, 0, 1, static_cast<double>(m_Width), 0}, place)
                  : place;
  const IMPN_RectT<long> upright(0, 0, m_Width, m_Length);
  // The whole thumbnail's place on screen.
  const RECT area = place.MapRect(upright);
  // Starts from an empty bitmap, so without a thumbnail BlendInside draws nothing and only the
  // veil colour shows.
  WKRX_TilePixels pixels(IMPN_BitMap(), picture);
  if (thumbnail != nullptr)
    pixels = WKRX_TilePixels(PictureAtExtent(thumbnail->GetBitMap()), picture);

  // The veil over the whole thumbnail.
  const IMPN_RGBAColor8& screen = IMPN_Preferences::sm_NavigationScreen;
  // The veil colour is filled in first, and the picture is then blended over it at the veil's
  // alpha.
  FillSolid(dc, area, ColourRef(screen));
  BlendInside(dc, pixels, area, WKRX_Navigation::VeilAlpha(screen.alpha));

  // The frame's veil, then the window inside its one-pixel border.
  const RECT frame = WKRX_Navigation::UprightFrame(m_ViewFrame, m_Width, m_Length, m_Rotation);
  // The frame is clipped to the picture. A frame lying wholly outside it draws nothing.
  const RECT clipped = Intersection(frame, RECT{0, 0, m_Width, m_Length});
  if (clipped.right > clipped.left && clipped.bottom > clipped.top) {
    const RECT onScreen = place.MapRect(IMPN_RectT<long>(
        clipped.top, clipped.left, clipped.right - clipped.left, clipped.bottom - clipped.top));
    const IMPN_RGBAColor8& border = IMPN_Preferences::sm_NavigationFrame;
    FillSolid(dc, onScreen, ColourRef(border));
    // The frame area is blended like the veil, and then the inside of its one-pixel border shows
    // the picture fully opaque.
    BlendInside(dc, pixels, onScreen, WKRX_Navigation::VeilAlpha(border.alpha));
    const RECT inner = {onScreen.left + 1, onScreen.top + 1, onScreen.right - 1,
                        onScreen.bottom - 1};
    BlendInside(dc, pixels, inner, 255);
  }
  // An empty side shows the other side's picture, so no page edges or numbers are drawn over it.
  if (!m_SideEmpty)
    DrawPages(dc, place);
}

void WKRX_NavigationWindow::DrawPages(HDC dc, const WKRX_ViewTransform& place) {
  if (!m_ShowPageEdges && !m_ShowPageNumbers)
    return;
  // Without a reduction the pages have no size on the thumbnail.
  if (!(m_Reduction > 0.0))
    return;
  const IMPN_Surface& side = m_FrontShown ? m_Sheet->GetFrontSurface() : m_Sheet->GetBackSurface();
  // The scale 1 / m_Reduction maps image pixels to palette pixels. For example, a reduction of 16
  // gives 1/16.
  WKRX_DrawPageEdges(dc, side.GetPageEdges(), place, 1.0 / m_Reduction,
                     RGB(IMPN_Preferences::sm_PageEdgeColor.red,
                         IMPN_Preferences::sm_PageEdgeColor.green,
                         IMPN_Preferences::sm_PageEdgeColor.blue),
                     false, m_ShowPageEdges, m_ShowPageNumbers);
}
