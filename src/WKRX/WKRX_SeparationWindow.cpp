/*
 * Builds and lays out the separations palette for one sheet: a surface panel and a
 * separation-panel view for each surface with separations, plus a version panel when the sheet has
 * versions. SetSheet or OnCreate runs CreatePanels, which makes the parts, measures the fixed
 * heights and row height, splits the first rows between the two views, and then stacks and widens
 * everything. Later resizes go through RelayoutAll, which sets widths, then rows, then positions.
 * The rest relays version, text-index, colour, info-mode and density requests to the views. The
 * panels are destroyed before m_Sheet is replaced, and each member pointer is nulled before its
 * window goes.
 */
#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_Tools.h"

// The panels' headers first: the docking library brings windowsx.h, whose macros would rename
// members of theirs.
#include "WKRX/WKRX_SeparationPanel.h"
#include "WKRX/WKRX_SeparationPanelView.h"
#include "WKRX/WKRX_SeparationRows.h"
#include "WKRX/WKRX_SeparationStates.h"
#include "WKRX/WKRX_SurfacePanel.h"
#include "WKRX/WKRX_VersionPanel.h"

#include "WKRX/WKRX_SeparationWindow.h"

#include <algorithm>
#include <memory>

namespace {

constexpr long kVersionTop = 4;
// The surface pairs start lower when the version panel sits above them at kVersionTop.
constexpr long kPairsTopWithVersions = 36;
constexpr long kPairsTop = 4;

// Uses the system work area; if that query fails, it falls back to the screen rectangle of the
// palette's parent window.
RECT SystemWorkArea(HWND palette) {
  RECT area{};
  if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0))
    return area;
  ::GetWindowRect(::GetParent(palette), &area);
  return area;
}

long HeightOf(HWND window) {
  RECT rect;
  ::GetWindowRect(window, &rect);
  return rect.bottom - rect.top;
}

// A null view counts as zero panels, so a missing surface adds no rows to any split or track size.
long PanelCount(const WKRX_SeparationPanelView* view) {
  return view == nullptr ? 0 : static_cast<long>(view->Panels().size());
}

}  // namespace

// The default hook is the system work area; tests may replace this pointer.
RECT (*WKRX_SeparationWindow::sm_WorkArea)(HWND) = SystemWorkArea;

WKRX_SeparationWindow::WKRX_SeparationWindow() = default;

WKRX_SeparationWindow::~WKRX_SeparationWindow() = default;

// Before the window exists, only the reference is stored, and OnCreate builds the panels later. A
// floating palette is resized to the computed floating size, and the resulting position-change
// messages run RelayoutAll.
void WKRX_SeparationWindow::SetSheet(const IMPN_SheetReference& sheet, bool frontFirst) {
  if (!IsWindow()) {
    m_Sheet = sheet;
    return;
  }
  // The panels point into the old sheet: they go while it is still held.
  DestroyPanels();
  m_Sheet = sheet;
  // A null sheet leaves an empty palette at its current size.
  if (!m_Sheet)
    return;
  CreatePanels(frontFirst);
  if (IsDocking()) {
    RECT client;
    GetClientRect(&client);
    RelayoutAll(client.right);
    return;
  }
  SetWindowPos(nullptr, 0, 0, m_FloatingWidth, m_FloatingHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Leaving handled FALSE lets the docking base class process WM_CREATE as well.
LRESULT WKRX_SeparationWindow::OnCreate(UINT, WPARAM, LPARAM, BOOL& handled) {
  if (m_Sheet)
    CreatePanels(true);
  handled = FALSE;
  return 0;
}

LRESULT WKRX_SeparationWindow::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
  DestroyPanels();
  handled = FALSE;
  return 0;
}

// A surface without separations gets neither part. If the surface panel fails to create, the view
// is skipped too. A view object is owned by the unique_ptr until its window exists; after
// DeleteWithWindow, the window owns it.
void WKRX_SeparationWindow::CreateSurfacePair(IMPN_Surface& surface, bool front) {
  if (!surface.HasSeparations())
    return;
  auto* panel = new WKRX_SurfacePanel;
  panel->SetSurface(&surface, front, m_Sheet);
  panel->SetFrame(m_OwnerFrame);
  const RECT panelRect{0, 0, kContentWidth, WKRX_SurfacePanel::kHeight};
  if (panel->Create(m_hWnd, panelRect) == nullptr) {
    delete panel;
    return;
  }
  (front ? m_FrontSurfacePanel : m_BackSurfacePanel) = panel;

  auto made = std::make_unique<WKRX_SeparationPanelView>();
  const long count = static_cast<long>(surface.GetSeparations().size());
  // This is only a starting height; for example, 5 separations give 24 × 5 = 120. CreatePanels and
  // DistributeRows later set the view's height in whole rows.
  const RECT viewRect{0, 0, kContentWidth, WKRX_SeparationPanelView::kLine * count};
  // A window that went while it was being made leaves the object to this function.
  if (made->Create(m_hWnd, viewRect) == nullptr || !made->IsWindow())
    return;
  WKRX_SeparationPanelView* view = made.release();
  view->DeleteWithWindow();
  (front ? m_FrontView : m_BackView) = view;
  view->ShowWindow(SW_SHOWNA);
  view->AddPanels(surface.GetSeparations(), front, m_OwnerFrame, m_Sheet);
}

// Precondition: m_Sheet is non-null, because it is dereferenced here without a check.
void WKRX_SeparationWindow::CreatePanels(bool frontFirst) {
  IMPN_Sheet& sheet = *m_Sheet;
  CreateSurfacePair(sheet.GetFrontSurface(), true);
  CreateSurfacePair(sheet.GetBackSurface(), false);

  if (!sheet.GetVersionNames().empty()) {
    auto* panel = new WKRX_VersionPanel;
    const RECT rect{0, 0, kContentWidth, WKRX_VersionPanel::kHeight};
    if (panel->Create(m_hWnd, rect) != nullptr) {
      m_VersionPanel = panel;
      panel->SetVersions(sheet.GetVersionNames());
      panel->ShowWindow(SW_SHOWNA);
      panel->SetFrame(m_OwnerFrame);
    } else {
      delete panel;
    }
  }

  ComputeSizes();

  const RECT area = sm_WorkArea(m_hWnd);
  // This is room for the scrolling rows, at 80% of the work area. For example, a 1000-high area
  // with 100 fixed and a 20 caption gives 800 − 100 − 20 − 8 = 672. The natural heights minus this
  // value is the overflow passed to ForOpening.
  const long room =
      (static_cast<long>(area.bottom - area.top) * 8) / 10 - m_FixedHeight - CaptionHeight() - 8;
  const long frontCount = PanelCount(m_FrontView);
  const long backCount = PanelCount(m_BackView);
  const long frontHeight = m_FrontView ? m_FrontView->GetNaturalSize().cy : 0;
  const long backHeight = m_BackView ? m_BackView->GetNaturalSize().cy : 0;
  const WKRX_SeparationRows rows = WKRX_SeparationRows::ForOpening(
      frontCount, backCount, frontHeight + backHeight - room, m_RowHeight);
  // Here the split follows front/back order, because ForOpening received the front count first.
  // DistributeRows uses display order instead.
  if (m_FrontView)
    m_FrontView->SetViewSize(m_FrontView->GetNaturalSize().cx, rows.m_First * m_RowHeight);
  if (m_BackView)
    m_BackView->SetViewSize(m_BackView->GetNaturalSize().cx, rows.m_Second * m_RowHeight);

  // ComputeFloatingSize must come after SetViewSize, because it reads the views' window heights.
  ComputeFloatingSize();
  ArrangePanels(frontFirst);
  Relayout(kContentWidth);

  if (m_VersionPanel != nullptr) {
    for (WKRX_SeparationPanelView* view : {m_FrontView, m_BackView})
      if (view != nullptr)
        view->SetTextIndex(1);
    m_VersionPanel->SelectFirstVersion();
  }
}

namespace {

// A panel or view of the palette goes with its window: the object deletes itself once no message
// of its own is under way (a scroll-bar drag in a view runs a loop inside one, where a drop, Add
// Preview Files or the frame's close may rebuild or destroy the palette). It is forgotten first.
template <class Panel>
void DestroyPanel(Panel*& panel) {
  // The caller's pointer is cleared before DestroyWindow, so any message sent during destruction
  // finds no panel through this member.
  Panel* const going = panel;
  panel = nullptr;
  if (going != nullptr && going->IsWindow())
    going->DestroyWindow();
}

}  // namespace

void WKRX_SeparationWindow::DestroyPanels() {
  DestroyPanel(m_FrontSurfacePanel);
  DestroyPanel(m_FrontView);
  DestroyPanel(m_BackSurfacePanel);
  DestroyPanel(m_BackView);
  DestroyPanel(m_VersionPanel);
}

long WKRX_SeparationWindow::CaptionHeight() const {
  return dockwins::COutlookLikeCaption::Thickness();
}

// This gives one side's border thickness, and callers double it. It returns 0 if GetWindowInfo
// fails.
long WKRX_SeparationWindow::WindowBorders(bool vertical) const {
  WINDOWINFO info{};
  info.cbSize = sizeof(info);
  if (!::GetWindowInfo(m_hWnd, &info))
    return 0;
  return static_cast<long>(vertical ? info.cyWindowBorders : info.cxWindowBorders);
}

// m_FixedHeight covers the parts that never scroll. It is the version panel plus a gap, both
// surface panels, and one gap between the pairs.
void WKRX_SeparationWindow::ComputeSizes() {
  m_MinimumTrackWidth = kMinimumTrackWidth;
  m_MaximumTrackWidth = kMaximumTrackWidth;
  m_FixedHeight = 0;
  if (m_VersionPanel != nullptr)
    m_FixedHeight += HeightOf(*m_VersionPanel) + kGap;
  if (m_FrontSurfacePanel != nullptr)
    m_FixedHeight += HeightOf(*m_FrontSurfacePanel);
  if (m_BackSurfacePanel != nullptr)
    m_FixedHeight += HeightOf(*m_BackSurfacePanel);
  if (m_FrontSurfacePanel != nullptr && m_BackSurfacePanel != nullptr)
    m_FixedHeight += kGap;

  m_RowHeight = 24;
  // The row height comes from the first view that has panels. If neither view has panels, the row
  // height stays at 24.
  for (WKRX_SeparationPanelView* view : {m_FrontView, m_BackView}) {
    if (view != nullptr && !view->Panels().empty()) {
      m_RowHeight = view->PanelHeight();
      break;
    }
  }
  const long frontCount = PanelCount(m_FrontView);
  const long backCount = PanelCount(m_BackView);
  const long fixed = CaptionHeight() + 2 * WindowBorders(true) + m_FixedHeight + kGap;
  // The track height ranges from the fixed parts plus each surface's minimum rows, up to every row
  // shown. For example, with row height 30, 4 front and 3 back panels, the maximum is fixed + 210.
  m_MinimumTrackHeight = fixed + m_RowHeight * WKRX_SeparationRows::Minimum(frontCount) +
                         m_RowHeight * WKRX_SeparationRows::Minimum(backCount);
  m_MaximumTrackHeight = fixed + m_RowHeight * (frontCount + backCount);
}

void WKRX_SeparationWindow::ComputeFloatingSize() {
  m_FloatingWidth = kContentWidth;
  // Floating, the palette wears the system's caption, which need not be as high as the docked
  // caption: the window's own frame counts, so that every row computed fits the client area.
  RECT window;
  RECT client;
  GetWindowRect(&window);
  GetClientRect(&client);
  const long frame = IsDocking() ? CaptionHeight() + 2 * WindowBorders(true)
                                 : (window.bottom - window.top) - client.bottom;
  long height = frame + kGap;
  if (m_VersionPanel != nullptr)
    height += HeightOf(*m_VersionPanel) + kGap;
  // A pair counts only when both its surface panel and its view exist.
  if (m_FrontSurfacePanel != nullptr && m_FrontView)
    height += HeightOf(*m_FrontSurfacePanel) + HeightOf(*m_FrontView);
  if (m_BackSurfacePanel != nullptr && m_BackView)
    height += HeightOf(*m_BackSurfacePanel) + HeightOf(*m_BackView);
  if (m_FrontSurfacePanel != nullptr && m_BackSurfacePanel != nullptr)
    height += kGap;
  m_FloatingHeight = height;
}

WKRX_SeparationPanelView* WKRX_SeparationWindow::FirstView() const {
  return m_FrontFirst ? m_FrontView : m_BackView;
}

WKRX_SeparationPanelView* WKRX_SeparationWindow::SecondView() const {
  return m_FrontFirst ? m_BackView : m_FrontView;
}

// A non-positive row height returns early, which avoids a division by zero.
void WKRX_SeparationWindow::DistributeRows() {
  if (m_RowHeight <= 0)
    return;
  RECT client;
  GetClientRect(&client);
  // Integer division counts whole rows only; for example, (400 − 100) / 30 = 10, and the remaining
  // 0 pixels are dropped. ForRoom then splits these rows in display order.
  const long available = (client.bottom - m_FixedHeight) / m_RowHeight;
  WKRX_SeparationPanelView* first = FirstView();
  WKRX_SeparationPanelView* second = SecondView();
  const WKRX_SeparationRows rows =
      WKRX_SeparationRows::ForRoom(PanelCount(first), PanelCount(second), available);
  for (const auto& [view, count] :
       {std::make_pair(first, rows.m_First), std::make_pair(second, rows.m_Second)}) {
    if (view == nullptr)
      continue;
    RECT rect;
    view->GetWindowRect(&rect);
    // The width is kept, and only the height changes to whole rows.
    view->SetViewSize(rect.right - rect.left, count * m_RowHeight);
  }
}

// This stacks the parts top to bottom and records m_FrontFirst, which FirstView, SecondView and
// the density methods read. Only positions change here, so heights must already be set, as
// RelayoutAll ensures by calling DistributeRows first.
void WKRX_SeparationWindow::ArrangePanels(bool frontFirst) {
  m_FrontFirst = frontFirst;
  const UINT flags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
  long y = kPairsTop;
  if (m_VersionPanel != nullptr) {
    RECT rect;
    m_VersionPanel->GetWindowRect(&rect);
    m_VersionPanel->SetWindowPos(nullptr, 0, kVersionTop, rect.right - rect.left,
                                 WKRX_VersionPanel::kHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    y = kPairsTopWithVersions;
  }
  const struct {
    WKRX_SurfacePanel* panel;
    WKRX_SeparationPanelView* view;
  } pairs[2] = {{m_FrontSurfacePanel, m_FrontView}, {m_BackSurfacePanel, m_BackView}};
  bool placed = false;
  for (int i = 0; i < 2; ++i) {
    // If frontFirst is false, the back pair is visited first.
    const auto& pair = pairs[frontFirst ? i : 1 - i];
    if (pair.panel == nullptr)
      continue;
    // The gap goes only between two placed pairs, never above the first.
    if (placed)
      y += kGap;
    pair.panel->SetWindowPos(nullptr, 0, y, 0, 0, flags);
    y += HeightOf(*pair.panel);
    if (pair.view != nullptr) {
      pair.view->SetWindowPos(nullptr, 0, y, 0, 0, flags);
      y += HeightOf(*pair.view);
    }
    placed = true;
  }
}

// A floating width is the outer width, so both side borders come off; for example, 270 with
// 4-pixel borders gives 262. A docked width is already the client width.
void WKRX_SeparationWindow::Relayout(long width) {
  if (!IsDocking())
    width -= 2 * WindowBorders(false);
  if (m_VersionPanel != nullptr)
    m_VersionPanel->SetPanelWidth(width);
  for (WKRX_SurfacePanel* panel : {m_FrontSurfacePanel, m_BackSurfacePanel})
    if (panel != nullptr)
      panel->SetWidth(width);
  for (WKRX_SeparationPanelView* view : {m_FrontView, m_BackView})
    if (view != nullptr)
      view->SetWidth(width);
}

// The order matters: widths first, then row heights, then positions that depend on those heights.
void WKRX_SeparationWindow::RelayoutAll(long width) {
  Relayout(width);
  DistributeRows();
  ArrangePanels(m_FrontFirst);
}

// With a sheet, ptMaxSize is also capped, so maximizing cannot exceed all rows. Without a sheet,
// the palette is kept at least one caption high and wide.
void WKRX_SeparationWindow::GetMinMaxInfo(MINMAXINFO* info) {
  if (m_Sheet) {
    info->ptMinTrackSize = POINT{m_MinimumTrackWidth, m_MinimumTrackHeight};
    info->ptMaxTrackSize = POINT{m_MaximumTrackWidth, m_MaximumTrackHeight};
    info->ptMaxSize = POINT{m_MaximumTrackWidth, m_MaximumTrackHeight};
    return;
  }
  const long caption = CaptionHeight();
  info->ptMinTrackSize.x = std::max(info->ptMinTrackSize.x, caption);
  info->ptMinTrackSize.y = std::max(info->ptMinTrackSize.y, caption);
}

// wParam carries the palette's command id, so the frame can tell which palette sent the message.
// Nothing is sent without an owner frame.
void WKRX_SeparationWindow::Notify(UINT message, LPARAM lParam) const {
  if (m_OwnerFrame != nullptr)
    ::SendMessageW(m_OwnerFrame, message, WKRX_Ids::kCommandSeparationsPalette, lParam);
}

LRESULT WKRX_SeparationWindow::OnActivate(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled) {
  Notify(LOWORD(wParam) == WA_INACTIVE ? WKRX_WM_PALETTEDEACTIVATED : WKRX_WM_PALETTEACTIVATED,
         lParam);
  handled = FALSE;
  return 0;
}

LRESULT WKRX_SeparationWindow::OnClose(UINT, WPARAM, LPARAM, BOOL& handled) {
  Notify(WKRX_WM_PALETTEHIDDEN, reinterpret_cast<LPARAM>(m_hWnd));
  handled = FALSE;
  return 0;
}

// When docked, the panel widths follow the client width at each erase. Returning 1 tells the
// system the background is erased.
LRESULT WKRX_SeparationWindow::OnEraseBackground(UINT, WPARAM wParam, LPARAM, BOOL&) {
  RECT client;
  GetClientRect(&client);
  if (IsDocking())
    Relayout(client.right);
  FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
  return 1;
}

// When floating, handled stays TRUE, so the docking base never sees this message.
LRESULT WKRX_SeparationWindow::OnWindowPosChanging(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
  if (IsDocking()) {
    handled = FALSE;
    return 0;
  }
  auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
  if ((pos->flags & SWP_NOSIZE) == 0) {
    // Narrower than the smallest useful palette: it keeps the last width instead.
    if (pos->cx <= kMinimumTrackWidth - 1)
      pos->cx = m_FloatingWidth;
    else
      m_FloatingWidth = pos->cx;
  }
  return 0;
}

// Every position change, docked or floating, lays out for m_FloatingWidth. When docked,
// OnEraseBackground then re-widens the panels to the client width.
LRESULT WKRX_SeparationWindow::OnWindowPosChanged(UINT, WPARAM, LPARAM, BOOL& handled) {
  RelayoutAll(m_FloatingWidth);
  handled = FALSE;
  return 0;
}

LRESULT WKRX_SeparationWindow::OnMouseWheel(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled) {
  // The wheel point is in screen coordinates, as the views' window rectangles are. The first view
  // containing the point scrolls, and otherwise the message passes on.
  const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  for (WKRX_SeparationPanelView* view : {m_FrontView, m_BackView}) {
    if (view == nullptr)
      continue;
    RECT rect;
    view->GetWindowRect(&rect);
    if (PtInRect(&rect, at)) {
      view->ScrollByWheel(GET_WHEEL_DELTA_WPARAM(wParam));
      return 0;
    }
  }
  handled = FALSE;
  return 0;
}

LRESULT WKRX_SeparationWindow::OnDockStateChanged(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
  // A nonzero wParam passes to the docking base class unchanged.
  if (wParam != 0) {
    handled = FALSE;
    return 0;
  }
  // Floated: the panels take the floating rectangle's width.
  RelayoutAll(m_rcUndock.right - m_rcUndock.left);
  m_hBar = nullptr;
  return 0;
}

LRESULT WKRX_SeparationWindow::OnSideChanged(UINT, WPARAM wParam, LPARAM, BOOL&) {
  // A nonzero wParam lists the front first. Only positions change; the row split is kept.
  ArrangePanels(wParam != 0);
  return 0;
}

LRESULT WKRX_SeparationWindow::OnUpdateVersionChoice(UINT, WPARAM, LPARAM, BOOL&) {
  UpdateVersionChoice();
  return 0;
}

LRESULT WKRX_SeparationWindow::OnSetTextIndex(UINT, WPARAM wParam, LPARAM, BOOL&) {
  for (WKRX_SeparationPanelView* view : {m_FrontView, m_BackView})
    if (view != nullptr)
      view->SetTextIndex(static_cast<size_t>(wParam));
  return 0;
}

LRESULT WKRX_SeparationWindow::OnVersionSelected(UINT, WPARAM, LPARAM lParam, BOOL&) {
  const auto* versions = reinterpret_cast<const WKRX_VersionSet*>(lParam);
  // A null set is ignored.
  if (versions != nullptr)
    ApplyVersionSet(*versions);
  return 0;
}

void WKRX_SeparationWindow::ApplyVersionSet(const WKRX_VersionSet& versions) {
  for (WKRX_SeparationPanelView* view : {m_FrontView, m_BackView})
    if (view != nullptr)
      view->ApplyVersionSet(versions);
}

// This starts from every version of the sheet and lets each view drop the versions its panels'
// visibility disagrees with. The version panel then selects what remains.
void WKRX_SeparationWindow::UpdateVersionChoice() {
  if (m_VersionPanel == nullptr || !m_Sheet)
    return;
  WKRX_VersionSet versions;
  IMPN_Tools::SetProfileRange(versions, 0,
                              static_cast<unsigned long>(m_Sheet->GetVersionNames().size()));
  for (WKRX_SeparationPanelView* view : {m_FrontView, m_BackView})
    if (view != nullptr)
      view->IntersectVersionSets(versions);
  m_VersionPanel->SelectVersionSet(versions);
}

void WKRX_SeparationWindow::RefreshDefaultInks() {
  for (WKRX_SeparationPanelView* view : {m_FrontView, m_BackView})
    if (view != nullptr)
      view->RefreshDefaultInks();
}

// Only the first panel whose file key matches is coloured.
bool WKRX_SeparationWindow::ApplyColorToFile(const GFIL_FileSpec& file, bool front,
                                             COLORREF color) {
  // A file that prints both sides has a plate on each, with inks of their own.
  WKRX_SeparationPanelView* const view = front ? m_FrontView : m_BackView;
  if (view == nullptr)
    return false;
  const GLIB_WString key = WKRX_FileKey(file);
  for (WKRX_SeparationPanel* panel : view->Panels()) {
    if (WKRX_FileKey(panel->Separation()->GetFileSpec()) == key) {
      panel->ApplyChosenColor(color);
      return true;
    }
  }
  return false;
}

// Without a sheet, there are no panels to update.
void WKRX_SeparationWindow::SetInfoModeEnabled(bool enabled) {
  if (!m_Sheet)
    return;
  for (WKRX_SurfacePanel* panel : {m_FrontSurfacePanel, m_BackSurfacePanel})
    if (panel != nullptr)
      panel->SetInfoModeEnabled(enabled);
  for (WKRX_SeparationPanelView* view : {m_FrontView, m_BackView})
    if (view != nullptr)
      view->SetInfoModeEnabled(enabled);
}

// Only the view listed first is refreshed, and then its surface panel's density total is updated.
void WKRX_SeparationWindow::RefreshInkDensities(const IMPN_RectT<long>& rect) {
  WKRX_SeparationPanelView* shown = m_FrontFirst ? m_FrontView : m_BackView;
  if (shown == nullptr)
    return;
  shown->RefreshInkDensities(rect);
  UpdateSurfaceDensity();
}

// The first-listed surface panel shows the sum of its own view's densities; nothing happens if
// either part is missing.
void WKRX_SeparationWindow::UpdateSurfaceDensity() {
  WKRX_SeparationPanelView* shown = m_FrontFirst ? m_FrontView : m_BackView;
  WKRX_SurfacePanel* panel = m_FrontFirst ? m_FrontSurfacePanel : m_BackSurfacePanel;
  if (shown != nullptr && panel != nullptr)
    panel->SetDensity(shown->GetDensitySum());
}
