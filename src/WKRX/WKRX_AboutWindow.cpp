#include "WKRX/WKRX_AboutWindow.h"

#include "USTR/USTR_LocalizedString.h"
#include "WKRX/WKRX_Utils.h"

#include <memory>

namespace {

constexpr UINT kAboutImage = 211;
constexpr UINT kTextTitle = 10002;
constexpr UINT kTextVersion = 10005;
// Legal, patent, TIFF library, colour standards (two), trademark and other trademarks.
constexpr UINT kNotices[] = {10004, 10007, 10009, 10010, 10012, 10011, 10014};
constexpr float kNoticesWidth = 390.0f;
constexpr float kNoticesHeight = 130.0f;
// Opaque 0xFF1D21AD: red 0x1D, green 0x21, blue 0xAD.
constexpr Gdiplus::ARGB kTextColour = 0xFF1D21AD;

// Owns a GDI font and deletes it.
struct FontDeleter {
  void operator()(HFONT font) const {
    if (font != nullptr)
      DeleteObject(font);
  }
};
using FontHandle = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

FontHandle ArialFont(HDC dc, int points, LONG weight) {
  LOGFONTW face = {};
  face.lfHeight = -MulDiv(points, GetDeviceCaps(dc, LOGPIXELSY), 72);
  face.lfWeight = weight;
  lstrcpynW(face.lfFaceName, L"Arial", LF_FACESIZE);
  return FontHandle(CreateFontIndirectW(&face));
}

// The rectangle narrowed to what text takes in it.
Gdiplus::RectF Measured(Gdiplus::Graphics& graphics, const GLIB_WString& text,
                        const Gdiplus::Font& font, const Gdiplus::RectF& layout) {
  Gdiplus::RectF bounds;
  if (graphics.MeasureString(text.c_str(), static_cast<INT>(text.size()), &font, layout, &bounds) !=
      Gdiplus::Ok)
    return layout;
  return Gdiplus::RectF(layout.X, layout.Y, bounds.Width, bounds.Height);
}

}  // namespace

WKRX_AboutWindow::WKRX_AboutWindow() {
  ++sm_Live;
  if (!WKRX_Utils::LoadPngResource(m_Image, kAboutImage))
    return;
  const LONG width = static_cast<LONG>(m_Image.GetWidth());
  const LONG height = static_cast<LONG>(m_Image.GetHeight());
  RECT rect = {-1, -1, width + 1, height + 1};
  if (Create(nullptr, rect, L"com.nolt.WKRX.AboutWindow", WS_POPUP | WS_VISIBLE,
             WS_EX_TOOLWINDOW) == nullptr)
    return;
  UpdateWindow();
  // Only now may the window's end take the object: a window that failed to be made, or went
  // while it was, leaves it to the caller (HasWindow false).
  m_DeletesItself = IsWindow() != FALSE;
}

GLIB_WString WKRX_AboutWindow::NoticesText() {
  GLIB_WString text = L"\r\n\r\n";
  for (const UINT id : kNotices)
    text += iUSTR_GetLocalizedWString(id) + L"\r\n\r\n";
  return text;
}

void WKRX_AboutWindow::OnFinalMessage(HWND) {
  if (m_DeletesItself)
    delete this;
}

LRESULT WKRX_AboutWindow::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
  WKRX_Utils::PlaceLikeSplash(m_hWnd);
  m_Title = iUSTR_GetLocalizedWString(kTextTitle);
  m_Version = iUSTR_GetLocalizedWString(kTextVersion);
  m_Notices = NoticesText();
  SetTimer(kScrollTimer, kScrollMilliseconds);
  return 0;
}

LRESULT WKRX_AboutWindow::OnPaint(UINT, WPARAM, LPARAM, BOOL&) {
  PAINTSTRUCT paint;
  const HDC dc = ::BeginPaint(m_hWnd, &paint);
  Paint(dc);
  ::EndPaint(m_hWnd, &paint);
  return 0;
}

void WKRX_AboutWindow::Paint(HDC dc) {
  Gdiplus::Graphics graphics(dc);
  graphics.DrawImage(m_Image.GetBitmap(), 0, 0, static_cast<INT>(m_Image.GetWidth()),
                     static_cast<INT>(m_Image.GetHeight()));
  const FontHandle titleFont = ArialFont(dc, 10, FW_BOLD);
  const FontHandle textFont = ArialFont(dc, 8, FW_NORMAL);
  const Gdiplus::Font title(dc, titleFont.get());
  const Gdiplus::Font text(dc, textFont.get());
  const Gdiplus::SolidBrush brush{Gdiplus::Color(kTextColour)};
  if (!m_LaidOut) {
    m_TitleRect = Measured(graphics, m_Title, title, Gdiplus::RectF(80.0f, 80.0f, 200.0f, 20.0f));
    m_VersionRect = Measured(graphics, m_Version, text,
                             Gdiplus::RectF(m_TitleRect.X, m_TitleRect.GetBottom() + 4.0f,
                                            m_TitleRect.Width, m_TitleRect.Height));
    m_NoticesRect = Gdiplus::RectF(m_VersionRect.X, m_VersionRect.GetBottom() + 8.0f, kNoticesWidth,
                                   kNoticesHeight);
    m_NoticesBox = {static_cast<LONG>(m_NoticesRect.X), static_cast<LONG>(m_NoticesRect.Y),
                    static_cast<LONG>(m_NoticesRect.GetRight()),
                    static_cast<LONG>(m_NoticesRect.GetBottom())};
    // One pass: the text rises from the box's bottom until its end has left the top.
    RECT wrapped = {0, 0, static_cast<LONG>(kNoticesWidth), 0};
    const HGDIOBJ old = SelectObject(dc, textFont.get());
    DrawTextW(dc, m_Notices.c_str(), static_cast<int>(m_Notices.size()), &wrapped,
              DT_CALCRECT | DT_WORDBREAK);
    SelectObject(dc, old);
    m_ScrollPeriod = static_cast<int>(wrapped.bottom - wrapped.top) +
                     static_cast<int>(m_NoticesBox.bottom - m_NoticesBox.top);
    m_LaidOut = true;
  }
  graphics.DrawString(m_Title.c_str(), static_cast<INT>(m_Title.size()), &title, m_TitleRect,
                      nullptr, &brush);
  graphics.DrawString(m_Version.c_str(), static_cast<INT>(m_Version.size()), &text, m_VersionRect,
                      nullptr, &brush);
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, m_NoticesBox.left, m_NoticesBox.top, m_NoticesBox.right,
                    m_NoticesBox.bottom);
  SelectObject(dc, textFont.get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0x1D, 0x21, 0xAD));
  RECT lines = {m_NoticesBox.left, m_NoticesBox.bottom - m_ScrollOffset, m_NoticesBox.right,
                m_NoticesBox.bottom - m_ScrollOffset + m_ScrollPeriod};
  DrawTextW(dc, m_Notices.c_str(), static_cast<int>(m_Notices.size()), &lines, DT_WORDBREAK);
  RestoreDC(dc, saved);
}

LRESULT WKRX_AboutWindow::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
  if (wParam != kScrollTimer) {
    handled = FALSE;
    return 0;
  }
  m_ScrollOffset = (m_ScrollOffset + 1) % (m_ScrollPeriod > 0 ? m_ScrollPeriod : 1);
  InvalidateRect(&m_NoticesBox, TRUE);
  return 0;
}

LRESULT WKRX_AboutWindow::OnDismiss(UINT, WPARAM, LPARAM, BOOL&) {
  Dismiss();
  return 0;
}

LRESULT WKRX_AboutWindow::OnActivate(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled) {
  if (LOWORD(wParam) == WA_INACTIVE && reinterpret_cast<HWND>(lParam) != m_hWnd)
    Dismiss();
  handled = FALSE;
  return 0;
}

void WKRX_AboutWindow::Dismiss() {
  if (m_Dismissed)
    return;
  m_Dismissed = true;
  KillTimer(kScrollTimer);
  ShowWindow(SW_HIDE);
  PostMessageW(WM_CLOSE);
}
