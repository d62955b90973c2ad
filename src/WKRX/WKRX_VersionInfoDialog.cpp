/*
 * Draws and lays out the versioning dialog: a scrolling matrix of separations against versions,
 * slanted column labels above it and row labels to its left, 20 pixels per cell. Each scroll
 * offset the matrix takes is sent synchronously to both label views, which copy it and repaint
 * shifted by it. Swapping flips the matrix's axes and the label lists together. Resizing splits
 * each change of width or height between a label view and the matrix, using their minimum and
 * preferred sizes.
 */
#include "WKRX/WKRX_VersionInfoDialog.h"

#include "GLIB/GLIB_String.h"
#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_Sheet.h"
#include "USTR/USTR_LocalizedString.h"
#include "WKRX/WKRX_RegistryText.h"
#include "WKRX/WKRX_Utils.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace {
constexpr UINT kTextVersionsTitle = 10108;
constexpr UINT kSwapIcon = 352;
constexpr int kCell = WKRX_VersionLabelWindow::kCell;
constexpr double kSlant = 3.14159265358979323846 / 4;  // 45 degrees

// GDI maps x' = x*eM11 + y*eM21 + eDx and y' = x*eM12 + y*eM22 + eDy.
XFORM Transform(float m11, float m12, float m21, float m22, float dx, float dy) {
  XFORM form;
  form.eM11 = m11;
  form.eM12 = m12;
  form.eM21 = m21;
  form.eM22 = m22;
  form.eDx = dx;
  form.eDy = dy;
  return form;
}

// A cell of the matrix: the face colour with white lines along its bottom and right edges.
void DrawCell(HDC dc) {
  // FillRect leaves out the right and bottom edges, so the face is 19 pixels square and the white
  // lines take the 20th row and column.
  RECT cell = {0, 0, kCell - 1, kCell - 1};
  ::FillRect(dc, &cell, ::GetSysColorBrush(COLOR_BTNFACE));
  // LineTo stops short of its end point, hence the -1, so the right line reaches row 0.
  HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(WHITE_PEN));
  ::MoveToEx(dc, 0, kCell - 1, nullptr);
  ::LineTo(dc, kCell - 1, kCell - 1);
  ::LineTo(dc, kCell - 1, -1);
  ::SelectObject(dc, old);
}

RECT ChildRect(HWND parent, HWND child) {
  RECT rect = {};
  ::GetWindowRect(child, &rect);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// Changes position by dx, dy and size by dw, dh, relative to the child's current rectangle in
// parent coordinates.
void MoveBy(HWND parent, HWND child, int dx, int dy, int dw, int dh) {
  const RECT r = ChildRect(parent, child);
  ::SetWindowPos(child, nullptr, r.left + dx, r.top + dy, r.right - r.left + dw,
                 r.bottom - r.top + dh, SWP_NOZORDER | SWP_NOACTIVATE);
}

SIZE SizeOf(HWND window) {
  RECT rect = {};
  ::GetWindowRect(window, &rect);
  return {rect.right - rect.left, rect.bottom - rect.top};
}
}  // namespace

WKRX_VersionLabelWindow::WKRX_VersionLabelWindow() {
  // The screen DC only supplies the DPI; m_Font starts null, so nothing is deleted.
  HDC screen = ::GetDC(nullptr);
  WKRX_Utils::CreatePointFont(screen, m_Font, 8);
  ::ReleaseDC(nullptr, screen);
}

WKRX_VersionLabelWindow::~WKRX_VersionLabelWindow() {
  if (m_Font)
    ::DeleteObject(m_Font);
}

void WKRX_VersionLabelWindow::RefreshView() {
  if (IsWindow())
    Invalidate();
}

void WKRX_VersionLabelWindow::UpdateMaximumLabelLength() {
  // Measured with the labels' own font, so the width matches what Draw lays out; no labels give 0.
  HDC dc = ::GetDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, m_Font);
  long longest = 0;
  for (const USTR_String& label : m_Labels) {
    const GLIB_WString text = USTR_UStringToWString(label);
    SIZE size = {};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    longest = std::max(longest, static_cast<long>(size.cx));
  }
  ::SelectObject(dc, old);
  ::ReleaseDC(nullptr, dc);
  m_MaximumLabelLength = longest;
}

LRESULT WKRX_VersionLabelWindow::OnMatrixScrolled(UINT, WPARAM, LPARAM lParam, BOOL&) {
  if (const auto* offset = reinterpret_cast<const POINT*>(lParam)) {
    // lParam points at the sender's local offset, which lives only during SendMessage, so it is
    // copied; a null lParam is ignored.
    m_Offset = *offset;
    Invalidate();
  }
  return 0;
}

LRESULT WKRX_VersionLabelWindow::OnPaint(UINT, WPARAM, LPARAM, BOOL&) {
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  RECT client = {};
  GetClientRect(&client);
  // Background erasing is skipped, so Draw has to fill the whole client area, as both views do.
  Draw(dc, client);
  ::EndPaint(m_hWnd, &paint);
  return 0;
}

void WKRX_VersionLabelWindow::DrawLabel(HDC dc, const RECT& box, const USTR_String& label,
                                        int textShift) const {
  // A raised edge: highlight on the left and top, shadow on the right and bottom.
  HPEN light = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
  HPEN dark = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
  HGDIOBJ old = ::SelectObject(dc, light);
  ::MoveToEx(dc, box.left, box.bottom - 1, nullptr);
  ::LineTo(dc, box.left, box.top);
  ::LineTo(dc, box.right - 1, box.top);
  ::SelectObject(dc, dark);
  ::LineTo(dc, box.right - 1, box.bottom - 1);
  ::LineTo(dc, box.left, box.bottom - 1);
  ::SelectObject(dc, old);
  ::DeleteObject(light);
  ::DeleteObject(dark);
  RECT text = box;
  text.left += textShift;
  GLIB_WString wide = USTR_UStringToWString(label);
  // No clipping to the box: under a slanted transform the clip is the box's upright bounds in
  // device space, which cut off the start of the text. The ellipsis still keeps it in its box.
  ::DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &text,
              DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
}

SIZE WKRX_VersionHeaderView::PreferredSize() const {
  // The slanted label's vertical reach is the label length times sin 45 plus the cell width times
  // cos 45. A longest label of 100 gives 70.7 + 14.1, so 84; the height never goes below 45.
  const double height =
      std::sin(kSlant) * std::max(0L, m_MaximumLabelLength) + std::cos(kSlant) * kCell;
  return {32767, std::max(45, static_cast<int>(height))};
}

void WKRX_VersionHeaderView::Draw(HDC dc, const RECT& client) {
  // RestoreDC puts back the font, colours, graphics mode and transform changed below; GM_ADVANCED
  // is what lets SetWorldTransform apply.
  const int saved = ::SaveDC(dc);
  ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
  ::SelectObject(dc, m_Font);
  ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
  ::SetBkMode(dc, TRANSPARENT);
  ::SetGraphicsMode(dc, GM_ADVANCED);
  const float sine = static_cast<float>(std::sin(kSlant));
  // The box is client.right / sin 45 long, so its slant spans the client width: a width of 200
  // gives 282.
  const float cosine = static_cast<float>(std::cos(kSlant));
  // Each label stands over its 20-pixel column, rotated about the bottom-left corner.
  const RECT box = {0, 0, static_cast<LONG>(client.right / sine), static_cast<LONG>(kCell * sine)};
  const int shift = static_cast<int>(cosine * kCell);
  // Labels follow the matrix's horizontal offset one cell apart: with offset.x 40 the first starts
  // at -40 and the third at 0.
  float dx = static_cast<float>(-m_Offset.x);
  for (const USTR_String& label : m_Labels) {
    const XFORM form =
        Transform(cosine, -sine, sine, cosine, dx, static_cast<float>(client.bottom));
    ::SetWorldTransform(dc, &form);
    DrawLabel(dc, box, label, shift);
    dx += kCell;
  }
  ::RestoreDC(dc, saved);
}

SIZE WKRX_VersionShoulderView::PreferredSize() const {
  // The longest label plus 12, at least 45: a longest label of 80 asks for 92.
  return {std::max(45L, m_MaximumLabelLength + 12), 32767};
}

void WKRX_VersionShoulderView::Draw(HDC dc, const RECT& client) {
  const int saved = ::SaveDC(dc);
  ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
  ::SelectObject(dc, m_Font);
  ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
  ::SetBkMode(dc, TRANSPARENT);
  int top = -m_Offset.y;
  for (const USTR_String& label : m_Labels) {
    const RECT box = {0, top, client.right, top + kCell};
    DrawLabel(dc, box, label, 0);
    top += kCell;
  }
  ::RestoreDC(dc, saved);
}

void WKRX_VersionMatrixView::SetSheet(IMPN_Sheet* sheet, bool transposed, HWND header,
                                      HWND shoulder) {
  m_Sheet = sheet;
  m_Header = header;
  m_Shoulder = shoulder;
  // Without a sheet both counts are 0 and the matrix paints only its background.
  m_Columns = sheet ? static_cast<int>(sheet->GetVersionNames().size()) : 0;
  m_Rows = sheet ? static_cast<int>(CKRX_VersionRows(*sheet).size()) : 0;
  SetTransposed(transposed);
}

void WKRX_VersionMatrixView::SetTransposed(bool transposed) {
  m_Transposed = transposed;
  // Untransposed, versions run across and rows run down: 3 versions and 5 rows give a 60-by-100
  // area, or 100 by 60 transposed; each side is at least 1.
  const int across = (transposed ? m_Rows : m_Columns) * kCell;
  const int down = (transposed ? m_Columns : m_Rows) * kCell;
  SetScrollLine(kCell, kCell);
  SetScrollSize(std::max(across, 1), std::max(down, 1));
  NotifyLabels();
  Invalidate();
}

void WKRX_VersionMatrixView::SetScrollOffset(int x, int y, BOOL bRedraw) {
  // The base class moves first, so the labels are sent the new offset.
  WTLU_ScrollView::SetScrollOffset(x, y, bRedraw);
  NotifyLabels();
}

int WKRX_VersionMatrixView::SetScrollInfo(int bar, LPSCROLLINFO info, BOOL bRedraw) {
  const int result = WTLU_ScrollView::SetScrollInfo(bar, info, bRedraw);
  NotifyLabels();
  return result;
}

void WKRX_VersionMatrixView::NotifyLabels() {
  POINT offset = {0, 0};
  GetScrollOffset(offset);
  // SendMessageW returns only after the label has handled the message, so the local offset
  // outlives its use; null handles are skipped.
  for (HWND label : {m_Header, m_Shoulder})
    if (label)
      ::SendMessageW(label, WKRX_WM_MATRIXSCROLLED, 0, reinterpret_cast<LPARAM>(&offset));
}

void WKRX_VersionMatrixView::DoPaint(WTL::CDCHandle dc) {
  POINT offset = {0, 0};
  GetScrollOffset(offset);
  RECT client = {};
  GetClientRect(&client);
  ::OffsetRect(&client, offset.x, offset.y);
  ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
  // The background is filled before this check, so a view without a sheet still shows its face
  // colour.
  if (!m_Sheet)
    return;
  const int saved = ::SaveDC(dc);
  ::SetGraphicsMode(dc, GM_ADVANCED);
  const std::vector<USTR_String>& versions = m_Sheet->GetVersionNames();
  const RECT marker = {6, 6, 13, 13};
  int row = 0;
  for (IMPN_Separation* separation : CKRX_VersionRows(*m_Sheet)) {
    IMPN_RGBColor8 rgb;
    separation->GetInk().GetColor(rgb);
    const COLORREF color = WKRX_Utils::RGB8ToColorRef(rgb);
    // One pen and one brush per row in its separation's ink colour, deleted after the row.
    HPEN pen = ::CreatePen(PS_SOLID, 1, color);
    HBRUSH brush = ::CreateSolidBrush(color);
    const float along = static_cast<float>(row * kCell);
    const XFORM base =
        m_Transposed ? Transform(0, 1, 1, 0, along, 0) : Transform(1, 0, 0, 1, 0, along);
    for (std::size_t column = 0; column < versions.size(); ++column) {
      XFORM cell = base;
      // One column further along the version axis.
      if (m_Transposed)
        cell.eDy += static_cast<float>(column * kCell);
      else
        cell.eDx += static_cast<float>(column * kCell);
      ::SetWorldTransform(dc, &cell);
      DrawCell(dc);
      // Only separations not common to all get per-version dots; the common ones get the bar
      // below.
      if (!separation->IsCommonToAllVersions() && separation->HasVersion(versions[column])) {
        HGDIOBJ oldPen = ::SelectObject(dc, pen);
        HGDIOBJ oldBrush = ::SelectObject(dc, brush);
        ::Ellipse(dc, marker.left, marker.top, marker.right, marker.bottom);
        ::SelectObject(dc, oldPen);
        ::SelectObject(dc, oldBrush);
      }
    }
    // One bar per common separation, from 6 to versions*20 - 6 under the row's base transform:
    // three versions give 6 to 54, and the bar runs down when transposed.
    if (separation->IsCommonToAllVersions() && !versions.empty()) {
      ::SetWorldTransform(dc, &base);
      HGDIOBJ oldPen = ::SelectObject(dc, pen);
      HGDIOBJ oldBrush = ::SelectObject(dc, brush);
      const int corner = marker.bottom - marker.top;
      ::RoundRect(dc, marker.left, marker.top, static_cast<int>(versions.size()) * kCell - 6,
                  marker.bottom, corner, corner);
      ::SelectObject(dc, oldPen);
      ::SelectObject(dc, oldBrush);
    }
    ::DeleteObject(pen);
    ::DeleteObject(brush);
    ++row;
  }
  ::RestoreDC(dc, saved);
}

LRESULT WKRX_VersionInfoDialog::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
  CenterWindow(GetParent());
  IMPN_Sheet* sheet = m_Sheet.Get();
  // One fewer than the version names, never below 0: 4 names and 6 rows fill the "%i" fields with
  // 3 and 6.
  const int versions =
      sheet ? std::max(0, static_cast<int>(sheet->GetVersionNames().size()) - 1) : 0;
  const int rows = sheet ? static_cast<int>(CKRX_VersionRows(*sheet).size()) : 0;
  // A translated text is no printf format: only its "%i" fields take the counts.
  const GLIB_WString counts = WKRX_RegistryText::FillNumbers(
      USTR_UStringToWString(iUSTR_GetLocalizedString(kTextVersionsTitle)), {versions, rows});
  const GLIB_WString title =
      (sheet ? GLIB_NToWString(sheet->GetTitle().c_str()) : GLIB_WString()) + counts;
  SetWindowText(title.c_str());

  m_SwapButton = GetDlgItem(kSwapButton);
  // An icon from an earlier initialisation is destroyed before the handle is replaced.
  if (m_SwapIcon != nullptr)
    ::DestroyIcon(m_SwapIcon);
  m_SwapIcon = static_cast<HICON>(::LoadImageW(ATL::_AtlBaseModule.GetResourceInstance(),
                                               MAKEINTRESOURCEW(kSwapIcon), IMAGE_ICON, 16, 16, 0));
  m_SwapButton.SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(m_SwapIcon));

  m_Shoulder.SubclassWindow(GetDlgItem(kShoulderPlace));
  // The two views get opposite flags, so one lists versions and the other separations, as Swap
  // keeps them.
  m_Shoulder.SetSheet(sheet, m_Transposed);
  m_Header.SubclassWindow(GetDlgItem(kHeaderPlace));
  m_Header.SetSheet(sheet, !m_Transposed);

  // The matrix takes the placeholder's rectangle, shifted up and left by 1, and the placeholder is
  // destroyed.
  HWND place = GetDlgItem(kMatrixPlace);
  RECT rect = ChildRect(m_hWnd, place);
  ::OffsetRect(&rect, -1, -1);
  ::DestroyWindow(place);
  m_Matrix.Create(m_hWnd, rect, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                  WS_EX_CLIENTEDGE, kMatrixId);
  // The label views must be subclassed first, because SetSheet already sends them the starting
  // offset.
  m_Matrix.SetSheet(sheet, m_Transposed, m_Header.m_hWnd, m_Shoulder.m_hWnd);
  DlgResize_Init(true, true, WS_CLIPCHILDREN);
  // The size the first WM_WINDOWPOSCHANGED measures its change against.
  GetWindowRect(&m_Before);
  return TRUE;
}

LRESULT WKRX_VersionInfoDialog::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
  // The button does not own its picture.
  if (m_SwapButton.IsWindow())
    m_SwapButton.SendMessage(BM_SETIMAGE, IMAGE_ICON, 0);
  if (m_SwapIcon != nullptr)
    ::DestroyIcon(m_SwapIcon);
  m_SwapIcon = nullptr;
  // FALSE lets WM_DESTROY go on to the resize chain.
  handled = FALSE;
  return 0;
}

LRESULT WKRX_VersionInfoDialog::OnClose(UINT, WPARAM, LPARAM, BOOL&) {
  End(1);
  return 0;
}

LRESULT WKRX_VersionInfoDialog::OnOk(WORD, WORD, HWND, BOOL&) {
  End(1);
  return 0;
}

void WKRX_VersionInfoDialog::End(int result) {
  if (m_Modal)
    EndDialog(result);
  else
    DestroyWindow();
}

LRESULT WKRX_VersionInfoDialog::OnSwap(WORD, WORD, HWND, BOOL&) {
  Swap();
  return 0;
}

void WKRX_VersionInfoDialog::Swap() {
  m_Transposed = !m_Transposed;
  m_Matrix.SetTransposed(m_Transposed);
  if (m_Transposed) {
    m_Shoulder.ListByVersion();
    m_Header.ListBySeparation();
  } else {
    m_Shoulder.ListBySeparation();
    m_Header.ListByVersion();
  }
  // Labels now shorter give their room back to the matrix.
  const SIZE header = SizeOf(m_Header);
  const SIZE shoulder = SizeOf(m_Shoulder);
  // Clamped to 0 or below, so labels only give room back: a header 120 high that needs 85 shrinks
  // by 35, and the shoulder and matrix move up and grow by 35.
  const int headerHeight = std::min(0, static_cast<int>(m_Header.PreferredSize().cy - header.cy));
  const int shoulderWidth =
      std::min(0, static_cast<int>(m_Shoulder.PreferredSize().cx - shoulder.cx));
  MoveViews(headerHeight, -shoulderWidth, -headerHeight, shoulderWidth);
  Invalidate();
}

void WKRX_VersionInfoDialog::MoveViews(int headerHeight, int headerWidth, int shoulderHeight,
                                       int shoulderWidth) {
  // The header moves with the shoulder's width change, the shoulder with the header's height
  // change, and the matrix and swap button with both; the matrix is also resized by the header's
  // width change and the shoulder's height change.
  MoveBy(m_hWnd, m_Header, shoulderWidth, 0, headerWidth, headerHeight);
  MoveBy(m_hWnd, m_Shoulder, 0, headerHeight, shoulderWidth, shoulderHeight);
  MoveBy(m_hWnd, m_Matrix, shoulderWidth, headerHeight, headerWidth, shoulderHeight);
  MoveBy(m_hWnd, m_SwapButton, shoulderWidth, headerHeight, 0, 0);
}

LRESULT WKRX_VersionInfoDialog::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL& bHandled) {
  bHandled = FALSE;
  if (!m_Header.IsWindow())
    return 0;
  // The labels keep at least their minimum sizes.
  auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
  RECT window = {};
  GetWindowRect(&window);
  const SIZE header = SizeOf(m_Header);
  const SIZE shoulder = SizeOf(m_Shoulder);
  // The minimum width is the current width less the header's room above its minimum: a 600-wide
  // dialog with a 400-wide header stops at 350.
  const int width = window.right - window.left - (header.cx - m_Header.MinimumSize().cx);
  const int height = window.bottom - window.top - (shoulder.cy - m_Shoulder.MinimumSize().cy);
  info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, width);
  info->ptMinTrackSize.y = std::max<LONG>(info->ptMinTrackSize.y, height);
  // Handled here, so the resize chain does not replace these minimums.
  bHandled = TRUE;
  return 0;
}

LRESULT WKRX_VersionInfoDialog::OnWindowPosChanging(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  GetWindowRect(&m_Before);
  bHandled = FALSE;
  return 0;
}

LRESULT WKRX_VersionInfoDialog::OnWindowPosChanged(UINT, WPARAM, LPARAM lParam, BOOL& bHandled) {
  bHandled = FALSE;
  const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
  if (position->hwnd != m_hWnd || !m_Header.IsWindow() || (position->flags & SWP_NOSIZE))
    return 0;
  const int dx = position->cx - (m_Before.right - m_Before.left);
  const int dy = position->cy - (m_Before.bottom - m_Before.top);
  const SIZE header = SizeOf(m_Header);
  const SIZE shoulder = SizeOf(m_Shoulder);
  int headerHeight = 0;
  int lowerHeight = 0;
  // Growth goes to the header up to its preferred height and the rest below it; shrinking takes
  // from the shoulder down to its minimum and the rest from the header. Shrinking by 50 with the
  // shoulder 30 above its minimum gives -30 and -20.
  if (dy > 0) {
    headerHeight =
        std::min(dy, std::max(0, static_cast<int>(m_Header.PreferredSize().cy - header.cy)));
    lowerHeight = dy - headerHeight;
  } else if (dy < 0) {
    lowerHeight =
        std::max(dy, -std::max(0, static_cast<int>(shoulder.cy - m_Shoulder.MinimumSize().cy)));
    headerHeight = dy - lowerHeight;
  }
  int shoulderWidth = 0;
  int rightWidth = 0;
  // Width splits the same way: growth widens the shoulder up to its preferred width, and shrinking
  // narrows the header to its minimum first.
  if (dx > 0) {
    shoulderWidth =
        std::min(dx, std::max(0, static_cast<int>(m_Shoulder.PreferredSize().cx - shoulder.cx)));
    rightWidth = dx - shoulderWidth;
  } else if (dx < 0) {
    rightWidth =
        std::max(dx, -std::max(0, static_cast<int>(header.cx - m_Header.MinimumSize().cx)));
    shoulderWidth = dx - rightWidth;
  }
  MoveViews(headerHeight, rightWidth, lowerHeight, shoulderWidth);
  // Only m_Before's width and height are read, for the next change.
  m_Before = {position->x, position->y, position->x + position->cx, position->y + position->cy};
  return 0;
}

INT_PTR WKRX_ShowVersionInfo(HWND frame, IMPN_Sheet* sheet) {
  WKRX_VersionInfoDialog dialog;
  dialog.SetSheet(sheet);
  return dialog.DoModal(frame);
}
