/*
 * Hosts one surface's separation panels in a vertically scrolling child window. AddPanels creates
 * a self-deleting panel for each separation, stacked one row apart. LayoutPanels places the rows
 * by m_Position, while SetViewSize and ScrollTo keep that position between 0 and the content
 * height less the page. Messages from the panels are applied here across every row or passed on to
 * the parent and the frame. A drag captures the mouse, marks the gap between two rows, and on
 * release reorders m_Panels and sends the new order to the frame. OnDestroy only destroys the
 * panels' windows, and each panel then deletes itself.
 */
#include "IMPN/IMPN_Separation.h"

#include "WKRX/WKRX_SeparationPanelView.h"

#include "WKRX/WKRX_SeparationPanel.h"

#include <algorithm>

HWND WKRX_SeparationPanelView::Create(HWND parent, const RECT& rect) {
  RECT bounds = rect;
  // Created hidden and with no scroll bar; SetViewSize adds the bar when the content needs one.
  return ATL::CWindowImpl<WKRX_SeparationPanelView>::Create(
      parent, bounds, nullptr, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_NOPARENTNOTIFY);
}

// A panel whose window fails is deleted and takes no row, because y does not advance. When no
// panel is made, the scroll state stays untouched.
void WKRX_SeparationPanelView::AddPanels(const std::vector<IMPN_Separation*>& separations,
                                         bool front, HWND frame, const IMPN_SheetReference& sheet) {
  m_Front = front;
  m_Frame = frame;
  long y = 0;
  for (IMPN_Separation* separation : separations) {
    auto* panel = new WKRX_SeparationPanel;
    panel->SetSeparation(separation, sheet);
    panel->SetFrame(frame);
    const RECT rect{0, y, kPanelWidth, y + kLine};
    if (panel->Create(m_hWnd, rect) == nullptr) {
      delete panel;
      continue;
    }
    m_Panels.push_back(panel);
    y += kLine;
  }
  if (m_Panels.empty())
    return;
  // The content height uses the first window's real height; for example, 5 rows of 24 pixels give
  // 120. The page stays one row until SetViewSize gives the real height.
  m_ContentHeight = PanelHeight() * static_cast<long>(m_Panels.size());
  m_Position = 0;
  m_Line = kLine;
  m_Page = kLine;
  LayoutPanels();
}

long WKRX_SeparationPanelView::PanelHeight() const {
  if (m_Panels.empty())
    return kLine;
  RECT rect;
  m_Panels.front()->GetWindowRect(&rect);
  return rect.bottom - rect.top;
}

// Example: content 120 and page 50 give 70.
long WKRX_SeparationPanelView::MaxPosition() const {
  // A page taller than the content leaves nothing to scroll.
  return std::max(m_ContentHeight - m_Page, 0L);
}

void WKRX_SeparationPanelView::SetViewSize(long width, long height) {
  SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_Page = height;
  // The new page can lower the maximum; for example, at position 70 a page grown to 100 leaves a
  // maximum of 20. When the content fits, the maximum is 0, so the position returns to the top.
  m_Position = std::min(m_Position, MaxPosition());
  if (height < m_ContentHeight) {
    ::ShowScrollBar(m_hWnd, SB_VERT, TRUE);
    SCROLLINFO info{sizeof(info),
                    SIF_RANGE | SIF_PAGE | SIF_POS,
                    0,
                    static_cast<int>(m_ContentHeight),
                    static_cast<UINT>(height),
                    static_cast<int>(m_Position),
                    0};
    ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
  } else {
    ::ShowScrollBar(m_hWnd, SB_VERT, FALSE);
  }
  LayoutPanels();
}

SIZE WKRX_SeparationPanelView::GetNaturalSize() const {
  RECT client;
  GetClientRect(&client);
  // The current client width, but the full content height, not the visible one.
  return SIZE{client.right, m_ContentHeight};
}

void WKRX_SeparationPanelView::SetWidth(long width) {
  RECT window;
  GetWindowRect(&window);
  SetWindowPos(nullptr, 0, 0, width, window.bottom - window.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const bool scrollBar = (GetStyle() & WS_VSCROLL) != 0;
  // Panels lose the scroll bar's width while it shows. Each panel's OnSize then hides the controls
  // that no longer fit.
  const long panelWidth = width - (scrollBar ? GetSystemMetrics(SM_CXVSCROLL) : 0);
  for (WKRX_SeparationPanel* panel : m_Panels)
    panel->SetPanelWidth(panelWidth);
}

void WKRX_SeparationPanelView::LayoutPanels() {
  long i = 0;
  for (WKRX_SeparationPanel* panel : m_Panels) {
    RECT rect;
    panel->GetWindowRect(&rect);
    // Row i sits at kLine × i − m_Position. Example: at position 48 with 24-pixel rows, row 0 sits
    // at −48 and row 2 at 0. Each panel keeps its width, and its height becomes kLine.
    panel->SetWindowPos(nullptr, 0, kLine * i - m_Position, rect.right - rect.left, kLine,
                        SWP_NOZORDER | SWP_NOACTIVATE);
    ++i;
  }
  InvalidateRect(nullptr, TRUE);
}

void WKRX_SeparationPanelView::ScrollTo(long position) {
  position = std::max(0L, std::min(position, MaxPosition()));
  if (position == m_Position)
    return;
  const long old = m_Position;
  m_Position = position;
  ::ScrollWindowEx(m_hWnd, 0, old - position, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE);
  UpdateWindow();
  SCROLLINFO info{sizeof(info), SIF_POS, 0, 0, 0, static_cast<int>(position), 0};
  ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
}

LRESULT WKRX_SeparationPanelView::OnVScroll(UINT, WPARAM wParam, LPARAM, BOOL&) {
  long position = m_Position;
  const long thumb = static_cast<long>(HIWORD(wParam));
  switch (LOWORD(wParam)) {
    case SB_LINEUP:
      position -= m_Line;
      break;
    case SB_LINEDOWN:
      position += m_Line;
      break;
    case SB_PAGEUP:
      position -= m_Page;
      break;
    case SB_PAGEDOWN:
      position += m_Page;
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      // Whole rows only, to the nearer row.
      position = m_Line * (thumb / m_Line) + (thumb % m_Line > m_Line / 2 ? m_Line : 0);
      break;
    default:
      // Other codes leave the position as it is, and ScrollTo then returns early.
      break;
  }
  ScrollTo(position);
  return 0;
}

void WKRX_SeparationPanelView::ScrollByWheel(int delta) {
  // A positive delta scrolls toward the top. Example: 240 moves 2 rows; a delta under 120
  // truncates to 0 and does nothing.
  ScrollTo(m_Position - (delta / WHEEL_DELTA) * m_Line);
}

LRESULT WKRX_SeparationPanelView::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
  // The panels delete themselves with their windows.
  std::vector<WKRX_SeparationPanel*> panels;
  // Swapping first empties the list, so any message a dying panel sends finds no panel in PanelOf
  // or in the loops. handled = FALSE lets default processing go on.
  panels.swap(m_Panels);
  m_Dragged = m_Upper = m_Lower = nullptr;
  m_Dragging = false;
  for (WKRX_SeparationPanel* panel : panels)
    panel->DestroyWindow();
  handled = FALSE;
  return 0;
}

WKRX_SeparationPanel* WKRX_SeparationPanelView::PanelOf(HWND window) const {
  for (WKRX_SeparationPanel* panel : m_Panels)
    if (panel->m_hWnd == window)
      return panel;
  return nullptr;
}

void WKRX_SeparationPanelView::UpdateVersionChoice() {
  ::SendMessageW(GetParent(), WKRX_WM_UPDATEVERSIONCHOICE, 0, 0);
}

LRESULT WKRX_SeparationPanelView::OnVisibilityChanged(UINT, WPARAM, LPARAM, BOOL&) {
  // Any change of a row's visibility asks the parent to update its version choice.
  UpdateVersionChoice();
  return 0;
}

LRESULT WKRX_SeparationPanelView::OnSetOthers(UINT message, WPARAM wParam, LPARAM lParam, BOOL&) {
  const bool senderOn = wParam == BST_CHECKED;
  // wParam holds the sender's new check state and lParam the sender's window. Example:
  // SETOTHERSOPPOSITE from a checked row hides every other row. The sender is skipped because it
  // has already set itself.
  const bool show = message == WKRX_WM_SETOTHERSSAME ? senderOn : !senderOn;
  for (WKRX_SeparationPanel* panel : m_Panels) {
    if (panel->m_hWnd == reinterpret_cast<HWND>(lParam))
      continue;
    if (show)
      panel->ShowSeparation();
    else
      panel->HideSeparation();
  }
  UpdateVersionChoice();
  return 0;
}

LRESULT WKRX_SeparationPanelView::OnSetTextIndex(UINT message, WPARAM wParam, LPARAM lParam,
                                                 BOOL&) {
  // Passed to the parent unchanged, together with its result.
  return ::SendMessageW(GetParent(), message, wParam, lParam);
}

void WKRX_SeparationPanelView::SetTextIndex(size_t index) {
  for (WKRX_SeparationPanel* panel : m_Panels)
    panel->SetTextIndex(index);
}

void WKRX_SeparationPanelView::SetInfoModeEnabled(bool enabled) {
  for (WKRX_SeparationPanel* panel : m_Panels)
    panel->SetInfoModeEnabled(enabled);
}

void WKRX_SeparationPanelView::RefreshDefaultInks() {
  for (WKRX_SeparationPanel* panel : m_Panels)
    panel->RefreshDefaultInk();
}

void WKRX_SeparationPanelView::RefreshInkDensities(const IMPN_RectT<long>& rect) {
  for (WKRX_SeparationPanel* panel : m_Panels)
    panel->RefreshInkDensity(rect);
}

float WKRX_SeparationPanelView::GetDensitySum() const {
  float sum = 0;
  // Only visible rows add to the sum, and the total can exceed 1.
  for (const WKRX_SeparationPanel* panel : m_Panels)
    sum += panel->GetInkDensity();
  return sum;
}

void WKRX_SeparationPanelView::ApplyVersionSet(const WKRX_VersionSet& versions) {
  for (WKRX_SeparationPanel* panel : m_Panels) {
    // A row shows when its version mask shares any version with the set.
    if ((versions & panel->Separation()->GetVersionMask()).any())
      panel->ShowSeparation();
    else
      panel->HideSeparation();
  }
}

void WKRX_SeparationPanelView::IntersectVersionSets(WKRX_VersionSet& versions) const {
  for (const WKRX_SeparationPanel* panel : m_Panels) {
    const IMPN_Separation& separation = *panel->Separation();
    // Narrows the set to the versions that agree with what is shown. Example: {1,2,3}, a visible
    // row with mask {1,2} and a hidden row with mask {2} leave {1}.
    if (separation.IsVisible())
      versions &= separation.GetVersionMask();
    else
      versions &= ~separation.GetVersionMask();
  }
}

// --- dragging a panel to a new place

LRESULT WKRX_SeparationPanelView::OnBeginPanelDrag(UINT, WPARAM, LPARAM lParam, BOOL&) {
  // A window that is not one of these rows starts no drag.
  m_Dragged = PanelOf(reinterpret_cast<HWND>(lParam));
  if (m_Dragged == nullptr)
    return 0;
  m_Dragging = true;
  m_Upper = m_Lower = nullptr;
  // The capture sends every move and the release here, even when the pointer is outside the view.
  SetCapture();
  return 0;
}

void WKRX_SeparationPanelView::DrawMark(bool on) {
  // At either end of the list one side is null, so only half of the mark is drawn.
  if (m_Upper != nullptr)
    m_Upper->DrawBottomMark(on);
  if (m_Lower != nullptr)
    m_Lower->DrawTopMark(on);
}

LRESULT WKRX_SeparationPanelView::OnMouseMove(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled) {
  if (!m_Dragging) {
    handled = FALSE;
    return 0;
  }
  // Moves without the left button keep the drag going but change nothing.
  if ((wParam & MK_LBUTTON) == 0)
    return 0;
  DrawMark(false);
  m_Upper = m_Lower = nullptr;
  // Signed, so that under capture a point above the view gives a negative y.
  const long y = static_cast<short>(HIWORD(lParam));
  for (size_t i = 0; i < m_Panels.size(); ++i) {
    RECT rect;
    m_Panels[i]->GetWindowRect(&rect);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    const long half = (rect.bottom - rect.top) / 2;
    // The lower half of row i marks the gap below it, and the upper half marks the gap above it.
    // Example: for a row at 24 to 48, y = 40 marks the gap after the row and y = 30 the gap before
    // it. A point outside every row leaves no mark.
    if (y >= rect.bottom - half && y < rect.bottom) {
      m_Upper = m_Panels[i];
      m_Lower = i + 1 < m_Panels.size() ? m_Panels[i + 1] : nullptr;
      break;
    }
    if (y >= rect.top && y < rect.top + half) {
      m_Lower = m_Panels[i];
      m_Upper = i > 0 ? m_Panels[i - 1] : nullptr;
      break;
    }
  }
  DrawMark(true);
  return 0;
}

void WKRX_SeparationPanelView::EndDrag() {
  m_Dragging = false;
  DrawMark(false);
}

LRESULT WKRX_SeparationPanelView::OnCaptureChanged(UINT, WPARAM, LPARAM, BOOL&) {
  // Capture taken away (another window, a dialog): the drag ends where it is, with no reorder.
  if (m_Dragging) {
    EndDrag();
    m_Dragged = m_Upper = m_Lower = nullptr;
  }
  return 0;
}

LRESULT WKRX_SeparationPanelView::OnLButtonUp(UINT, WPARAM, LPARAM, BOOL& handled) {
  if (!m_Dragging) {
    handled = FALSE;
    return 0;
  }
  WKRX_SeparationPanel* const dragged = m_Dragged;
  WKRX_SeparationPanel* const upper = m_Upper;
  WKRX_SeparationPanel* const lower = m_Lower;
  // Ending the drag first, so that the capture's end finds nothing left to cancel.
  EndDrag();
  m_Dragged = m_Upper = m_Lower = nullptr;
  ReleaseCapture();
  const bool marked = upper != nullptr || lower != nullptr;
  if (!marked || dragged == nullptr || dragged == upper || dragged == lower)
    return 0;
  // Example with 4 rows: dragging row 0 to the gap before row 3 gives from 0 and to 3, which
  // becomes 2 after the removal, so the row lands just above the old row 3. Dragging row 3 before
  // row 1 gives from 3 and to 1, with no decrement.
  const auto from = std::find(m_Panels.begin(), m_Panels.end(), dragged) - m_Panels.begin();
  auto to = lower != nullptr ? std::find(m_Panels.begin(), m_Panels.end(), lower) - m_Panels.begin()
                             : static_cast<std::ptrdiff_t>(m_Panels.size());
  if (from < to)
    --to;
  if (to == from)
    return 0;
  m_Panels.erase(m_Panels.begin() + from);
  m_Panels.insert(m_Panels.begin() + to, dragged);
  LayoutPanels();
  // The order is sent with SendMessageW, so it lives on the stack for the whole call; m_Front
  // tells the frame which surface the order is for.
  WKRX_ReorderedSeparations order{m_Front, {}};
  for (WKRX_SeparationPanel* panel : m_Panels)
    order.m_Order.push_back(panel->Separation());
  if (m_Frame != nullptr)
    ::SendMessageW(m_Frame, WKRX_WM_SEPARATIONSREORDERED, 0, reinterpret_cast<LPARAM>(&order));
  return 0;
}
