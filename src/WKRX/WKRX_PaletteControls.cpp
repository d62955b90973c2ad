/*
 * Implements the palette controls: a process-wide cache of icons and bitmaps, and the drawing of
 * each owner-drawn button from the handles it takes from that cache. The swatch, ink-type and
 * text-box buttons keep their state in members and invalidate themselves on a change only once
 * their window exists, so the setters may run before Create. The text box uses mouse tracking: a
 * press starts hover tracking, and a hover before release or leave sends WKRX_WM_BEGINPANELDRAG to
 * the parent with the point. The track bar sets its range when created and asks for item
 * custom-draw notices.
 */
#include "WKRX/WKRX_PaletteControls.h"

#include "WKRX/WKRX_PaletteMessages.h"

#include <map>
#include <tuple>

namespace {

// Half of each byte; black would stay black, so a pressed black swatch shows white instead.
COLORREF Darkened(COLORREF color) {
  if (color == 0)
    return RGB(255, 255, 255);
  // Each channel is halved: RGB(200, 100, 50) becomes RGB(100, 50, 25).
  return RGB(GetRValue(color) / 2, GetGValue(color) / 2, GetBValue(color) / 2);
}

// Brush and pen share one colour, so the outline matches the fill. Their wrappers destroy them at
// scope end, after the old objects are selected back.
void FillTriangle(HDC dc, const POINT (&corners)[3], COLORREF color) {
  WTL::CBrush brush(CreateSolidBrush(color));
  WTL::CPen pen(CreatePen(PS_SOLID, 1, color));
  const HGDIOBJ oldBrush = SelectObject(dc, static_cast<HBRUSH>(brush));
  const HGDIOBJ oldPen = SelectObject(dc, static_cast<HPEN>(pen));
  Polygon(dc, corners, 3);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
}

}  // namespace

// A null load leaves the holder empty.
WKRX_OwnedIcon WKRX_LoadIcon(UINT id, int size) {
  return WKRX_OwnedIcon(static_cast<HICON>(
      ATL::AtlLoadImage(MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
}

namespace {

// A picture's place: the module it is loaded from (a language library may hold its own), its id
// and the size asked for.
using ImagePlace = std::tuple<HINSTANCE, UINT, int>;

// The module that holds the resource is part of the key, so pictures from different modules are
// cached apart.
ImagePlace PlaceOf(UINT id, LPCWSTR type, int size) {
  return ImagePlace{ATL::AtlFindResourceInstance(MAKEINTRESOURCEW(id), type), id, size};
}

}  // namespace

HICON WKRX_PaletteImages::Icon(UINT id, int size) {
  // Lives for the process. operator[] inserts an empty holder on the first lookup, and a failed
  // load leaves it empty, so the next call tries again.
  static std::map<ImagePlace, WKRX_OwnedIcon> icons;
  const ImagePlace place = PlaceOf(id, RT_GROUP_ICON, size);
  WKRX_OwnedIcon& icon = icons[place];
  if (!icon)
    icon = WKRX_LoadIcon(id, size);
  return icon.get();
}

HBITMAP WKRX_PaletteImages::Bitmap(UINT id) {
  static std::map<ImagePlace, WTL::CBitmap> bitmaps;
  const ImagePlace place = PlaceOf(id, RT_BITMAP, 0);
  WTL::CBitmap& bitmap = bitmaps[place];
  if (bitmap.IsNull())
    bitmap.Attach(ATL::AtlLoadBitmap(MAKEINTRESOURCEW(id)));
  // The map keeps ownership of the handle; callers must not delete it.
  return bitmap;
}

// --- ink swatch

WKRX_InkSwatchControl::WKRX_InkSwatchControl()
    : m_UnknownInk(WKRX_PaletteImages::Bitmap(WKRX_Ids::kBitmapUnknownInk)) {}

void WKRX_InkSwatchControl::SetDefaultColor(COLORREF color) {
  // Skips the repaint only when the colour is unchanged and already known: the first call always
  // clears the unknown picture, even for white.
  if (color == m_First && !m_Unknown)
    return;
  m_Unknown = false;
  m_First = color;
  Repaint();
}

void WKRX_InkSwatchControl::SetCurrentColor(COLORREF color) {
  m_Second = color;
  Repaint();
}

void WKRX_InkSwatchControl::SetFramed(bool framed) {
  if (framed == m_Framed)
    return;
  m_Framed = framed;
  Repaint();
}

// Invalidate(FALSE) does not erase, so the background is not drawn first.
void WKRX_InkSwatchControl::Repaint() {
  if (IsWindow())
    Invalidate(FALSE);
}

void WKRX_InkSwatchControl::DrawItem(LPDRAWITEMSTRUCT item) {
  const HDC dc = item->hDC;
  const int saved = SaveDC(dc);
  const bool disabled = (item->itemState & ODS_DISABLED) != 0;
  // A disabled swatch is never drawn as pressed, so it never darkens.
  const bool pressed = (item->itemState & ODS_SELECTED) != 0 && !disabled;
  const COLORREF frame = disabled ? RGB(0xBB, 0xBB, 0xBB) : RGB(0, 0, 0);
  const COLORREF first = pressed ? Darkened(m_First) : m_First;
  const COLORREF second = pressed ? Darkened(m_Second) : m_Second;

  RECT inner = item->rcItem;
  // Framed draws two 1-pixel rings; unframed leaves the same 2-pixel margin undrawn, so the inner
  // area is the same either way: a 20 × 20 item gives a 16 × 16 inner area.
  if (m_Framed) {
    WTL::CBrush brush(CreateSolidBrush(frame));
    FrameRect(dc, &inner, static_cast<HBRUSH>(brush));
    InflateRect(&inner, -1, -1);
    FrameRect(dc, &inner, static_cast<HBRUSH>(brush));
    InflateRect(&inner, -1, -1);
  } else {
    InflateRect(&inner, -2, -2);
  }

  if (m_Unknown) {
    if (m_UnknownInk != nullptr) {
      const HDC source = CreateCompatibleDC(dc);
      const HGDIOBJ old = SelectObject(source, m_UnknownInk);
      // The picture is copied at 16 × 16 from the inner area's corner, whatever that area's size;
      // a missing bitmap leaves the area undrawn.
      BitBlt(dc, inner.left, inner.top, 16, 16, source, 0, 0, SRCCOPY);
      SelectObject(source, old);
      DeleteDC(source);
    }
  } else if (first == second) {
    WTL::CBrush brush(CreateSolidBrush(first));
    FillRect(dc, &inner, static_cast<HBRUSH>(brush));
  } else {
    // Polygon fills include the right and bottom edges of the outline: the corners are one
    // pixel in so that nothing is drawn outside the inner rectangle.
    const LONG l = inner.left;
    const LONG t = inner.top;
    const LONG r = inner.right - 1;
    const LONG b = inner.bottom - 1;
    // The lower-right triangle is drawn first, then the upper-left over it; both contain the
    // diagonal from (r, t) to (l, b), so the diagonal takes the first colour. An inner area of 2
    // ... 18 gives l = t = 2 and r = b = 17.
    FillTriangle(dc, {{r, b}, {r, t}, {l, b}}, second);
    FillTriangle(dc, {{l, t}, {l, b}, {r, t}}, first);
  }
  RestoreDC(dc, saved);
}

// --- ink type

WKRX_InkTypeControl::WKRX_InkTypeControl()
    : m_OpaqueNormal(WKRX_PaletteImages::Icon(WKRX_Ids::kIconInkOpaque, 16)),
      m_OpaquePressed(WKRX_PaletteImages::Icon(WKRX_Ids::kIconInkOpaquePressed, 16)),
      m_TransparentNormal(WKRX_PaletteImages::Icon(WKRX_Ids::kIconInkTransparent, 16)),
      m_TransparentPressed(WKRX_PaletteImages::Icon(WKRX_Ids::kIconInkTransparentPressed, 16)) {}

void WKRX_InkTypeControl::SetState(bool transparent) {
  // No repaint when the state is unchanged.
  if (transparent == m_State)
    return;
  m_State = transparent;
  if (IsWindow())
    Invalidate(FALSE);
}

void WKRX_InkTypeControl::DrawItem(LPDRAWITEMSTRUCT item) {
  const bool pressed = (item->itemState & ODS_SELECTED) != 0;
  const HICON icon = m_State ? (pressed ? m_TransparentPressed : m_TransparentNormal)
                             : (pressed ? m_OpaquePressed : m_OpaqueNormal);
  if (icon != nullptr)
    DrawIconEx(item->hDC, item->rcItem.left, item->rcItem.top, icon, 16, 16, 0, nullptr, DI_NORMAL);
}

// --- text box

void WKRX_TextBoxButton::SetTextIndex(size_t index) {
  // An index past the end is ignored and the current text stays.
  if (index >= m_Texts.size())
    return;
  m_Index = index;
  if (IsWindow())
    Invalidate(FALSE);
}

void WKRX_TextBoxButton::ShowNextText() {
  if (m_Texts.empty())
    return;
  // Wraps around: with three texts, index 2 goes to 0.
  m_Index = (m_Index + 1) % m_Texts.size();
  if (IsWindow())
    Invalidate(FALSE);
}

void WKRX_TextBoxButton::DrawItem(LPDRAWITEMSTRUCT item) {
  const HDC dc = item->hDC;
  const int saved = SaveDC(dc);
  RECT rect = item->rcItem;
  FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
  // With no texts only the button face is filled.
  if (m_Index < m_Texts.size()) {
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    const HFONT font = GetFont();
    if (font != nullptr)
      SelectObject(dc, font);
    const GLIB_WString& text = m_Texts[m_Index];
    // DT_NOPREFIX shows & as written; DT_WORD_ELLIPSIS shortens a word that does not fit.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect,
              DT_WORD_ELLIPSIS | DT_NOPREFIX);
  }
  RestoreDC(dc, saved);
}

void WKRX_TextBoxButton::CancelTracking() {
  // Cancels hover and leave tracking together; the flag is cleared even when nothing was tracked.
  TRACKMOUSEEVENT cancel{sizeof(cancel), TME_CANCEL | TME_HOVER | TME_LEAVE, m_hWnd, 0};
  TrackMouseEvent(&cancel);
  m_Tracking = false;
}

LRESULT WKRX_TextBoxButton::OnLButtonDown(UINT, WPARAM, LPARAM, BOOL& handled) {
  CancelTracking();
  // Hover fires only when the pointer stays still for kHoverTime after the press; a release or a
  // leave first cancels it. handled is FALSE so the button still handles the press itself.
  TRACKMOUSEEVENT track{sizeof(track), TME_HOVER | TME_LEAVE, m_hWnd, kHoverTime};
  m_Tracking = TrackMouseEvent(&track) != FALSE;
  handled = FALSE;
  return 0;
}

LRESULT WKRX_TextBoxButton::OnLButtonUp(UINT, WPARAM, LPARAM, BOOL& handled) {
  CancelTracking();
  handled = FALSE;
  return 0;
}

LRESULT WKRX_TextBoxButton::OnMouseHover(UINT, WPARAM, LPARAM lParam, BOOL&) {
  CancelTracking();
  // Client coordinates can be negative, so each word is read as a signed short before being packed
  // into wParam.
  const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  ::SendMessageW(GetParent(), WKRX_WM_BEGINPANELDRAG, static_cast<WPARAM>(MAKELONG(at.x, at.y)), 0);
  return 0;
}

LRESULT WKRX_TextBoxButton::OnMouseLeave(UINT, WPARAM, LPARAM, BOOL&) {
  CancelTracking();
  return 0;
}

// --- icon button

WKRX_IconButton::WKRX_IconButton(UINT normalIcon, UINT pressedIcon, int size)
    : m_Normal(WKRX_PaletteImages::Icon(normalIcon, size)),
      m_Pressed(WKRX_PaletteImages::Icon(pressedIcon, size)),
      m_Size(size) {}

void WKRX_IconButton::DrawItem(LPDRAWITEMSTRUCT item) {
  const bool pressed = (item->itemState & ODS_SELECTED) != 0;
  const HICON icon = pressed ? m_Pressed : m_Normal;
  if (icon == nullptr)
    return;
  const RECT& rect = item->rcItem;
  // Centred on the item: a 24-pixel item and a 16-pixel icon give left + 4; an icon larger than
  // the item starts before its edge.
  const int x = rect.left + (rect.right - rect.left - m_Size) / 2;
  const int y = rect.top + (rect.bottom - rect.top - m_Size) / 2;
  DrawIconEx(item->hDC, x, y, icon, m_Size, m_Size, 0, nullptr, DI_NORMAL);
}

// --- track bar

HWND WKRX_TrackBarCtrl::Create(HWND parent, const RECT& rect, UINT id) {
  RECT bounds = rect;
  const HWND created = ATL::CWindowImpl<WKRX_TrackBarCtrl>::Create(
      parent, bounds, nullptr, WS_CHILD | WS_VISIBLE | TBS_BOTH | TBS_NOTICKS, 0, id);
  if (created != nullptr) {
    ::SendMessageW(created, TBM_SETRANGEMIN, FALSE, 0);
    ::SendMessageW(created, TBM_SETRANGEMAX, TRUE, 100);
  }
  return created;
}

LRESULT WKRX_TrackBarCtrl::OnCustomDraw(int, LPNMHDR header, BOOL&) {
  const auto* draw = reinterpret_cast<const NMCUSTOMDRAW*>(header);
  // Asking for item notices at prepaint gets a notice for each part, and each is answered with
  // CDRF_DODEFAULT, so the control draws every part itself.
  return draw->dwDrawStage == CDDS_PREPAINT ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
}
