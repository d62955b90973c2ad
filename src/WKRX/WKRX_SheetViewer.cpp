/*
 * Hosts a sheet view as a child window, laid out below and to the right of a top ruler, a left
 * ruler and a corner box, and keeps the rulers painted and in step with it. A press on a ruler or
 * the corner only records a pending mode and takes the capture. The first move with the button
 * held sends the view a begin-drag message, so the view takes over the capture, and that move is
 * forwarded to the view in its own coordinates. The view reports each pointer position back
 * through WKRX_WM_CURSORPOSITION, and the rulers follow it. A zoom-to-fit asked for on open waits
 * until the view has a non-empty frame.
 */
#include "WKRX/WKRX_SheetViewer.h"

#include "IMPN/IMPN_Preferences.h"
#include "WKRX/WKRX_CursorManager.h"

#include <atlgdi.h>

#include <utility>

namespace {

bool Contains(const RECT& rect, POINT point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
         point.y < rect.bottom;
}

POINT PointOf(LPARAM lParam) {
  return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

}  // namespace

WKRX_SheetViewer::WKRX_SheetViewer(std::unique_ptr<WKRX_SheetView> view)
    : m_View(std::move(view)) {}

WKRX_SheetViewer::~WKRX_SheetViewer() {
  // Destroys the child window while the view object still exists; the unique_ptr frees the object
  // afterwards.
  if (m_View->m_hWnd != nullptr && ::IsWindow(m_View->m_hWnd))
    m_View->DestroyWindow();
}

// Starts after the corner box. Before the window exists, the band comes out empty at the ruler's
// height.
RECT WKRX_SheetViewer::TopRulerBand() const {
  RECT client = {0, 0, 0, 0};
  if (m_hWnd != nullptr)
    ::GetClientRect(m_hWnd, &client);
  return RECT{kRulerThickness, 0, client.right, kRulerThickness};
}

RECT WKRX_SheetViewer::LeftRulerBand() const {
  RECT client = {0, 0, 0, 0};
  if (m_hWnd != nullptr)
    ::GetClientRect(m_hWnd, &client);
  return RECT{0, kRulerThickness, kRulerThickness, client.bottom};
}

void WKRX_SheetViewer::SetSheet(IMPN_Sheet* sheet) {
  m_View->BindSheet(sheet);
  // A fit is wanted only when the preference is set and a sheet actually got bound.
  m_FitPending = IMPN_Preferences::sm_ZoomToFitWindowOnOpen && m_View->Sheet() != nullptr;
  FitWhenSized();
  InvalidateRulers();
}

void WKRX_SheetViewer::FitWhenSized() {
  // Fits once, at the first call that finds a non-empty frame. SetSheet and Layout both call this,
  // so a sheet opened before the window has its size is fitted later.
  if (!m_FitPending || m_View->m_hWnd == nullptr)
    return;
  const IMPN_RectT<long> frame = m_View->GetViewFrame();
  if (frame.width <= 0 || frame.height <= 0)
    return;
  m_FitPending = false;
  m_View->ZoomToFit(true);
}

void WKRX_SheetViewer::Layout(long width, long height) {
  if (m_View->m_hWnd == nullptr)
    return;
  // With rulers of thickness t, a 500-wide window gives a view 497 − t wide placed at x = t. With
  // rulers hidden the view starts at 0.
  const long d = m_RulersShown ? kRulerThickness : 0;
  m_View->SetWindowPos(nullptr, d, d, std::max(width - d - 3, 0L), std::max(height - d - 4, 0L),
                       SWP_NOZORDER | SWP_NOACTIVATE);
  // The page size is updated after the move, so scrolling uses the new size.
  m_View->UpdatePageSize();
  FitWhenSized();
}

void WKRX_SheetViewer::LayoutToWindow() {
  if (m_hWnd == nullptr)
    return;
  RECT window;
  GetWindowRect(&window);
  // Uses the outer window size, the same measure as WM_WINDOWPOSCHANGED's cx and cy.
  Layout(window.right - window.left, window.bottom - window.top);
}

void WKRX_SheetViewer::ShowRulers() {
  if (m_RulersShown)
    return;
  m_RulersShown = true;
  LayoutToWindow();
  Invalidate();
}

void WKRX_SheetViewer::HideRulers() {
  if (!m_RulersShown)
    return;
  m_RulersShown = false;
  LayoutToWindow();
  Invalidate();
}

void WKRX_SheetViewer::InvalidateRulers() {
  if (m_hWnd == nullptr)
    return;
  const RECT top = TopRulerBand();
  const RECT left = LeftRulerBand();
  InvalidateRect(&top, FALSE);
  InvalidateRect(&left, FALSE);
}

void WKRX_SheetViewer::FollowView() {
  if (m_hWnd == nullptr || !m_RulersShown)
    return;
  const RECT top = TopRulerBand();
  // Each ruler decides whether its band must repaint, for example after the view has scrolled or
  // the pointer has moved.
  if (m_TopRuler.NeedsRepaint(top))
    InvalidateRect(&top, FALSE);
  const RECT left = LeftRulerBand();
  if (m_LeftRuler.NeedsRepaint(left))
    InvalidateRect(&left, FALSE);
}

LRESULT WKRX_SheetViewer::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
  RECT client;
  GetClientRect(&client);
  RECT area = {kRulerThickness, kRulerThickness, client.right, client.bottom};
  m_View->Create(m_hWnd, area, nullptr, 0x56000000, WS_EX_WINDOWEDGE);
  m_TopRuler.SetView(m_View.get());
  m_LeftRuler.SetView(m_View.get());
  m_CornerView = m_View.get();
  LayoutToWindow();
  return 0;
}

LRESULT WKRX_SheetViewer::OnWindowPosChanged(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
  // Default processing still runs, so the window keeps its usual size and move notifications.
  handled = FALSE;
  const WINDOWPOS* position = reinterpret_cast<const WINDOWPOS*>(lParam);
  // Lays out only when the size changed, not on a move alone.
  if (position != nullptr && (position->flags & SWP_NOSIZE) == 0)
    Layout(position->cx, position->cy);
  return 0;
}

LRESULT WKRX_SheetViewer::OnEraseBackground(UINT, WPARAM wParam, LPARAM, BOOL&) {
  // Returns 1 to claim the erase in all cases. Only with no sheet are the ruler areas filled with
  // the workspace colour.
  if (m_View->Sheet() == nullptr && m_RulersShown) {
    const HDC dc = reinterpret_cast<HDC>(wParam);
    const HBRUSH workspace = GetSysColorBrush(COLOR_APPWORKSPACE);
    const RECT corner = CornerBox();
    const RECT top = TopRulerBand();
    const RECT left = LeftRulerBand();
    FillRect(dc, &corner, workspace);
    FillRect(dc, &top, workspace);
    FillRect(dc, &left, workspace);
  }
  return 1;
}

LRESULT WKRX_SheetViewer::OnPaint(UINT message, WPARAM wParam, LPARAM, BOOL& handled) {
  // With no sheet or no rulers, default painting takes over.
  if (m_View->Sheet() == nullptr || !m_RulersShown) {
    handled = FALSE;
    return 0;
  }
  // WM_PRINTCLIENT supplies its DC in wParam and must not begin a paint.
  if (message == WM_PRINTCLIENT) {
    PaintRulers(reinterpret_cast<HDC>(wParam));
    return 0;
  }
  WTL::CPaintDC dc(m_hWnd);
  PaintRulers(dc);
  return 0;
}

void WKRX_SheetViewer::PaintRulers(HDC dc) {
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  const RECT corner = CornerBox();
  {
    // The scope makes the memory DC copy the corner onto dc before the rulers are drawn.
    WTL::CMemoryDC buffer(dc, corner);
    PaintCorner(buffer, corner);
  }
  const RECT top = TopRulerBand();
  // A window narrower than the ruler gives an empty band, which is skipped.
  if (top.right > top.left) {
    WTL::CMemoryDC buffer(dc, top);
    m_TopRuler.Draw(buffer, top);
  }
  const RECT left = LeftRulerBand();
  if (left.bottom > left.top) {
    WTL::CMemoryDC buffer(dc, left);
    m_LeftRuler.Draw(buffer, left);
  }
}

void WKRX_SheetViewer::PaintCorner(HDC dc, const RECT& rect) {
  WKRX_FillRulerBox(dc, rect);
  LOGBRUSH black = {BS_SOLID, RGB(0, 0, 0), 0};
  HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_DOT, 1, &black, 0, nullptr);
  const int saved = SaveDC(dc);
  if (pen != nullptr)
    SelectObject(dc, pen);
  const long width = rect.right - rect.left;
  const long height = rect.bottom - rect.top;
  // Dotted lines at one third of the width and one third of the height.
  MoveToEx(dc, rect.left + width / 3, rect.top, nullptr);
  LineTo(dc, rect.left + width / 3, rect.bottom);
  MoveToEx(dc, rect.left, rect.top + height / 3, nullptr);
  LineTo(dc, rect.right, rect.top + height / 3);
  // Restoring the DC deselects the pen, so it can then be deleted.
  RestoreDC(dc, saved);
  if (pen != nullptr)
    DeleteObject(pen);
}

LRESULT WKRX_SheetViewer::OnButtonDown(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled) {
  // A press outside the rulers, or in a ruler while guides are hidden, starts nothing, whatever
  // an earlier press chose.
  m_DragPending = false;
  m_PendingMode = kWKRX_ToolNone;
  if ((wParam & MK_LBUTTON) == 0) {
    handled = FALSE;
    return 0;
  }
  const POINT point = PointOf(lParam);
  // The corner is tested first and works even while guides are hidden.
  if (Contains(CornerBox(), point)) {
    WKRX_CursorManager::SetSetOriginCursor();
    m_PendingMode = kWKRX_ToolMoveOrigin;
  } else if (Contains(TopRulerBand(), point) && m_View->GuidesShown()) {
    WKRX_CursorManager::SetPlaceGuideHorzCursor();
    m_PendingMode = kWKRX_ToolPlaceHorizontalGuide;
  } else if (Contains(LeftRulerBand(), point) && m_View->GuidesShown()) {
    WKRX_CursorManager::SetPlaceGuideVertCursor();
    m_PendingMode = kWKRX_ToolPlaceVerticalGuide;
  }
  // Only a press that chose a mode waits for a drag.
  m_DragPending = m_PendingMode != kWKRX_ToolNone;
  // A quick drag's first move may already lie over the view: it must come here all the same.
  if (m_DragPending)
    SetCapture();
  return 0;
}

LRESULT WKRX_SheetViewer::OnMouseMove(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled) {
  // Only the first move with the button held after a ruler press gets past this check.
  if ((wParam & MK_LBUTTON) == 0 || !m_DragPending) {
    handled = FALSE;
    return 0;
  }
  m_DragPending = false;
  switch (m_PendingMode) {
    case kWKRX_ToolPlaceHorizontalGuide:
      // The 1 marks a horizontal guide for the view's OnBeginGuideDrag.
      m_View->SendMessageW(WKRX_WM_BEGINHORZGUIDEDRAG, 1, 0);
      break;
    case kWKRX_ToolPlaceVerticalGuide:
      m_View->SendMessageW(WKRX_WM_BEGINVERTGUIDEDRAG, 0, 0);
      break;
    case kWKRX_ToolMoveOrigin:
      m_View->SendMessageW(WKRX_WM_BEGINORIGINDRAG, 0, 0);
      break;
    default:
      break;
  }
  // The view took the capture; the move that started the drag places its line.
  if (::GetCapture() == m_hWnd)
    ReleaseCapture();
  POINT point = PointOf(lParam);
  ::MapWindowPoints(m_hWnd, m_View->m_hWnd, &point, 1);
  m_View->SendMessageW(WM_MOUSEMOVE, wParam, MAKELPARAM(point.x, point.y));
  return 0;
}

LRESULT WKRX_SheetViewer::OnButtonUp(UINT, WPARAM, LPARAM, BOOL&) {
  // A press released without a move starts nothing.
  m_DragPending = false;
  if (::GetCapture() == m_hWnd)
    ReleaseCapture();
  WKRX_CursorManager::SetArrowCursor();
  return 0;
}

LRESULT WKRX_SheetViewer::OnDoubleClick(UINT, WPARAM wParam, LPARAM lParam, BOOL&) {
  if ((wParam & MK_LBUTTON) != 0 && Contains(CornerBox(), PointOf(lParam)) &&
      m_CornerView != nullptr) {
    // A double-click on the corner puts the unit origin back, and the rulers, which count from it,
    // are repainted.
    m_CornerView->ResetUnitOrigin();
    InvalidateRulers();
  }
  return 0;
}

LRESULT WKRX_SheetViewer::OnCursorPosition(UINT, WPARAM wParam, LPARAM, BOOL&) {
  const IMPN_PointT<double>* position = reinterpret_cast<const IMPN_PointT<double>*>(wParam);
  if (position == nullptr)
    return 0;
  // The position is in units, as sent by the view's mouse move.
  m_TopRuler.SetCursorPosition(*position);
  m_LeftRuler.SetCursorPosition(*position);
  FollowView();
  return 0;
}
