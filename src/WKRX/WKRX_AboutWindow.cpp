/*
 * Shows the About picture as a borderless popup and scrolls the notices upward through a box on a
 * timer. The constructor loads the picture and creates the window. WM_CREATE loads the strings and
 * starts the timer. The first paint lays out the title, version and box, bakes the picture and
 * those two texts into a background bitmap, and wraps the notices into lines once. Each tick
 * advances the scroll offset and invalidates only the rows a line touches; DrawNotices rebuilds
 * those rows off screen from the background and copies them out. A key, a click or losing the
 * activation hides the window and posts its close.
 */
#include "WKRX/WKRX_AboutWindow.h"

#include "USTR/USTR_LocalizedString.h"
#include "WKRX/WKRX_Utils.h"

#include <algorithm>

namespace {

constexpr UINT kAboutImage = 211;
constexpr UINT kTextTitle = 10002;
constexpr UINT kTextVersion = 10005;
// Legal, patent, TIFF library, colour standards (two), trademark and other trademarks.
constexpr UINT kNotices[] = {10004, 10007, 10009, 10010, 10012, 10011, 10014};
// The box's size in pixels; the notices wrap to its width.
constexpr float kNoticesWidth = 390.0f;
constexpr float kNoticesHeight = 130.0f;
// Opaque 0xFF1D21AD: red 0x1D, green 0x21, blue 0xAD.
constexpr Gdiplus::ARGB kTextColour = 0xFF1D21AD;

// A memory device context drawing into a bitmap, given back and deleted when done.
class MemoryDC {
public:
  // The bitmap is selected only when both the DC and the bitmap exist; IsReady is false otherwise,
  // or if the selection fails.
  MemoryDC(HDC reference, HBITMAP bitmap)
      : m_DC(CreateCompatibleDC(reference)),
        m_Old(m_DC != nullptr && bitmap != nullptr ? SelectObject(m_DC, bitmap) : nullptr) {}
  // The old object goes back into the DC before the DC is deleted, so the bitmap is free to be
  // deleted by its owner.
  ~MemoryDC() {
    if (m_Old != nullptr)
      SelectObject(m_DC, m_Old);
    if (m_DC != nullptr)
      DeleteDC(m_DC);
  }
  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;

  bool IsReady() const { return m_Old != nullptr; }
  operator HDC() const { return m_DC; }

private:
  HDC m_DC;
  HGDIOBJ m_Old;
};

HFONT ArialFont(HDC dc, int points, LONG weight) {
  LOGFONTW face = {};
  // A negative height asks for the character height, converted from points at the DC's vertical
  // resolution: 10 points at 96 dpi is MulDiv(10, 96, 72) = 13, so -13.
  face.lfHeight = -MulDiv(points, GetDeviceCaps(dc, LOGPIXELSY), 72);
  face.lfWeight = weight;
  lstrcpynW(face.lfFaceName, L"Arial", LF_FACESIZE);
  return CreateFontIndirectW(&face);
}

// The rectangle narrowed to what text takes in it.
Gdiplus::RectF Measured(Gdiplus::Graphics& graphics, const GLIB_WString& text,
                        const Gdiplus::Font& font, const Gdiplus::RectF& layout) {
  Gdiplus::RectF bounds;
  // On failure the whole layout rectangle is kept; otherwise the origin stays and the measured
  // width and height replace the layout's.
  if (graphics.MeasureString(text.c_str(), static_cast<INT>(text.size()), &font, layout, &bounds) !=
      Gdiplus::Ok)
    return layout;
  return Gdiplus::RectF(layout.X, layout.Y, bounds.Width, bounds.Height);
}

}  // namespace

WKRX_AboutWindow::WKRX_AboutWindow() {
  // Counted before any early return, so every object, with or without a window, is matched by the
  // destructor's decrement.
  ++sm_Live;
  if (!WKRX_Utils::LoadPngResource(m_Image, kAboutImage))
    return;
  const LONG width = static_cast<LONG>(m_Image.GetWidth());
  const LONG height = static_cast<LONG>(m_Image.GetHeight());
  // The window is two pixels larger than the picture each way: a 400 by 300 picture gives a 402 by
  // 302 window.
  RECT rect = {-1, -1, width + 1, height + 1};
  if (Create(nullptr, rect, L"com.nolt.WKRX.AboutWindow", WS_POPUP | WS_VISIBLE,
             WS_EX_TOOLWINDOW) == nullptr)
    return;
  // UpdateWindow sends WM_PAINT at once if the update region is not empty, so the first layout and
  // paint happen before the constructor returns.
  UpdateWindow();
  // Only now may the window's end take the object: a window that failed to be made, or went
  // while it was, leaves it to the caller (HasWindow false).
  if (IsWindow())
    DeleteWithWindow();
}

// The text starts with a blank line pair and each notice is followed by one: notices A and B give
// "\r\n\r\nA\r\n\r\nB\r\n\r\n".
GLIB_WString WKRX_AboutWindow::NoticesText() {
  GLIB_WString text = L"\r\n\r\n";
  for (const UINT id : kNotices)
    text += iUSTR_GetLocalizedWString(id) + L"\r\n\r\n";
  return text;
}

// WM_CREATE arrives inside Create, so the strings and the timer exist before the constructor's
// UpdateWindow paints.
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
  Paint(dc, paint.rcPaint);
  ::EndPaint(m_hWnd, &paint);
  return 0;
}

void WKRX_AboutWindow::Paint(HDC dc, const RECT& area) {
  // Layout waits for the first paint because it needs a DC to measure text and make bitmaps.
  if (!m_LaidOut)
    LayOut(dc);
  const RECT picture = {0, 0, static_cast<LONG>(m_Image.GetWidth()),
                        static_cast<LONG>(m_Image.GetHeight())};
  RECT shown = {};
  if (IntersectRect(&shown, &area, &picture)) {
    // When the background could not be made, the picture's part of the area is left unpainted.
    const MemoryDC background(dc, m_Background.get());
    if (background.IsReady())
      BitBlt(dc, shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top,
             background, shown.left, shown.top, SRCCOPY);
  }
  RECT box = {};
  if (IntersectRect(&box, &area, &m_NoticesBox))
    DrawNotices(dc, box);
}

void WKRX_AboutWindow::LayOut(HDC dc) {
  // Set first so layout runs once, even when the background bitmap fails below.
  m_LaidOut = true;
  // The title font is needed only for this layout; the text font is kept for the notices.
  const FontHandle titleFont(ArialFont(dc, 10, FW_BOLD));
  m_TextFont.reset(ArialFont(dc, 8, FW_NORMAL));
  const Gdiplus::Font title(dc, titleFont.get());
  const Gdiplus::Font text(dc, m_TextFont.get());
  {
    Gdiplus::Graphics graphics(dc);
    // For example, a title measured 150 by 16 at 80,80 puts the version at y 100; a version 14
    // high puts the box at y 122, so its bottom is 252.
    m_TitleRect = Measured(graphics, m_Title, title, Gdiplus::RectF(80.0f, 80.0f, 200.0f, 20.0f));
    m_VersionRect = Measured(graphics, m_Version, text,
                             Gdiplus::RectF(m_TitleRect.X, m_TitleRect.GetBottom() + 4.0f,
                                            m_TitleRect.Width, m_TitleRect.Height));
  }
  m_NoticesRect = Gdiplus::RectF(m_VersionRect.X, m_VersionRect.GetBottom() + 8.0f, kNoticesWidth,
                                 kNoticesHeight);
  // The box in whole pixels, used to clip paints and to invalidate rows.
  m_NoticesBox = {static_cast<LONG>(m_NoticesRect.X), static_cast<LONG>(m_NoticesRect.Y),
                  static_cast<LONG>(m_NoticesRect.GetRight()),
                  static_cast<LONG>(m_NoticesRect.GetBottom())};
  LayOutNotices(dc);

  const INT width = static_cast<INT>(m_Image.GetWidth());
  const INT height = static_cast<INT>(m_Image.GetHeight());
  // If this bitmap cannot be selected it is dropped, so Paint copies no picture and DrawNotices
  // returns early.
  m_Background.reset(CreateCompatibleBitmap(dc, width, height));
  const MemoryDC background(dc, m_Background.get());
  if (!background.IsReady()) {
    m_Background.reset();
    return;
  }
  // The title and version go into the background once, so ticks never redraw them.
  Gdiplus::Graphics graphics(background);
  graphics.DrawImage(m_Image.GetBitmap(), 0, 0, width, height);
  const Gdiplus::SolidBrush brush{Gdiplus::Color(kTextColour)};
  graphics.DrawString(m_Title.c_str(), static_cast<INT>(m_Title.size()), &title, m_TitleRect,
                      nullptr, &brush);
  graphics.DrawString(m_Version.c_str(), static_cast<INT>(m_Version.size()), &text, m_VersionRect,
                      nullptr, &brush);
}

void WKRX_AboutWindow::LayOutNotices(HDC dc) {
  // The tests check that this runs once per window.
  ++m_NoticesLayouts;
  const HGDIOBJ old = SelectObject(dc, m_TextFont.get());
  // One pass: the text rises from the box's bottom until its end has left the top.
  RECT wrapped = {0, 0, static_cast<LONG>(kNoticesWidth), 0};
  DrawTextW(dc, m_Notices.c_str(), static_cast<int>(m_Notices.size()), &wrapped,
            DT_CALCRECT | DT_WORDBREAK);
  // The period is the text's height plus the box's height: at offset 0 the text's top sits at the
  // box's bottom, and at the period its end has passed the top. Text 600 high in a 130-high box
  // gives 730.
  m_ScrollPeriod = static_cast<int>(wrapped.bottom - wrapped.top) +
                   static_cast<int>(m_NoticesBox.bottom - m_NoticesBox.top);
  // A line break ends the wrapping of what is before it, so each typed line wraps on its own
  // and a tick draws only the lines that show in the box.
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc, &metrics);
  m_NoticesLines.clear();
  int top = 0;
  // find gives npos with no more breaks and min clamps it to the end; start then jumps past the
  // two-character break, and past the end after the last line.
  for (size_t start = 0; start < m_Notices.size();) {
    const size_t end = std::min(m_Notices.find(L"\r\n", start), m_Notices.size());
    RECT line = {0, 0, static_cast<LONG>(kNoticesWidth), 0};
    if (end > start)
      DrawTextW(dc, m_Notices.c_str() + start, static_cast<int>(end - start), &line,
                DT_CALCRECT | DT_WORDBREAK);
    else
      line.bottom = metrics.tmHeight;
    const int bottom = top + static_cast<int>(line.bottom - line.top);
    if (end > start)
      m_NoticesLines.push_back({start, end - start, top, bottom});
    top = bottom;
    start = end + 2;
  }
  SelectObject(dc, old);
}

void WKRX_AboutWindow::DrawNotices(HDC dc, const RECT& area) {
  const int width = static_cast<int>(m_NoticesBox.right - m_NoticesBox.left);
  const int height = static_cast<int>(m_NoticesBox.bottom - m_NoticesBox.top);
  // Drawn off screen and copied at once, over the picture the box shows.
  if (!m_Band)
    m_Band.reset(CreateCompatibleBitmap(dc, width, height));
  const MemoryDC box(dc, m_Band.get());
  const MemoryDC background(dc, m_Background.get());
  if (!box.IsReady() || !background.IsReady())
    return;
  // The rows to redraw, in the box's units.
  const int first = static_cast<int>(area.top - m_NoticesBox.top);
  const int last = static_cast<int>(area.bottom - m_NoticesBox.top);
  // The picture under those rows replaces the previous tick's text in the band before the lines
  // are drawn.
  BitBlt(box, 0, first, width, last - first, background, m_NoticesBox.left, area.top, SRCCOPY);
  const HGDIOBJ oldFont = SelectObject(box, m_TextFont.get());
  SetBkMode(box, TRANSPARENT);
  SetTextColor(box, RGB(0x1D, 0x21, 0xAD));
  // At offset 0 the text begins just below the box.
  const int textTop = height - m_ScrollOffset;
  for (const NoticesLine& line : m_NoticesLines) {
    const int top = textTop + line.top;
    // Lines are stored top to bottom, so the first line below the area ends the loop; lines wholly
    // above it are skipped.
    if (top >= last)
      break;
    if (textTop + line.bottom <= first)
      continue;
    // Each line is drawn at the width it was measured at, so it wraps into the rows it was
    // measured to take.
    RECT rect = {0, top, width, textTop + m_ScrollPeriod};
    DrawTextW(box, m_Notices.c_str() + line.start, static_cast<int>(line.length), &rect,
              DT_WORDBREAK | DT_NOCLIP);
  }
  SelectObject(box, oldFont);
  // Only the redrawn rows go to the screen, at the area's own rows.
  BitBlt(dc, m_NoticesBox.left, area.top, width, last - first, box, 0, first, SRCCOPY);
}

LRESULT WKRX_AboutWindow::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
  // Other timers are left to default handling.
  if (wParam != kScrollTimer) {
    handled = FALSE;
    return 0;
  }
  const int before = m_ScrollOffset;
  // The offset runs from 0 to period minus 1; a period of 0 is treated as 1, so the division never
  // fails.
  m_ScrollOffset = (m_ScrollOffset + 1) % (m_ScrollPeriod > 0 ? m_ScrollPeriod : 1);
  // On a wrap the text jumps back below the box, so the whole box is repainted.
  if (m_ScrollOffset < before) {
    InvalidateRect(&m_NoticesBox, FALSE);
    return 0;
  }
  // Only the rows a line of text left or reached change; blank lines and gaps stay as they are.
  for (const NoticesLine& line : m_NoticesLines) {
    // From the line's new top to its old bottom: going from offset 10 to 11 with the box's bottom
    // at 252, a line from 0 to 14 gives rows 241 to 256, clipped to 241 to 252 below.
    RECT rows = {m_NoticesBox.left, m_NoticesBox.bottom - m_ScrollOffset + line.top,
                 m_NoticesBox.right, m_NoticesBox.bottom - before + line.bottom};
    // Lines wholly outside the box give an empty intersection and invalidate nothing.
    if (IntersectRect(&rows, &rows, &m_NoticesBox))
      InvalidateRect(&rows, FALSE);
  }
  return 0;
}

LRESULT WKRX_AboutWindow::OnDismiss(UINT, WPARAM, LPARAM, BOOL&) {
  Dismiss();
  return 0;
}

LRESULT WKRX_AboutWindow::OnActivate(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled) {
  // lParam is the window being activated; losing the activation to another window dismisses, and
  // handled stays FALSE so default activation processing still runs.
  if (LOWORD(wParam) == WA_INACTIVE && reinterpret_cast<HWND>(lParam) != m_hWnd)
    Dismiss();
  handled = FALSE;
  return 0;
}

void WKRX_AboutWindow::Dismiss() {
  // Hiding the window can deactivate it and call back into Dismiss; the flag makes every call
  // after the first do nothing.
  if (m_Dismissed)
    return;
  m_Dismissed = true;
  KillTimer(kScrollTimer);
  ShowWindow(SW_HIDE);
  // Posted, so the window ends after the current message has returned, not inside it.
  PostMessageW(WM_CLOSE);
}
