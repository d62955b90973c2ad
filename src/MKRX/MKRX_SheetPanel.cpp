/*
 * Builds and lays out one sheet's content of the separations palette: an optional version panel,
 * then for each surface with separations a header panel, a scroll view and a column of separation
 * panels. CreatePanels throws away the old panels, builds new ones, works out the size limits,
 * fits the scroll views to the screen and stacks everything. Later size changes reach
 * DoControlBoundsChanged, which shares the rows between the surfaces and re-stacks them, guarded
 * by m_BoundsChange against its own re-entry. Drags are tracked through a file-level origin column
 * that is set on the enter-handler message and cleared on the leave-handler message, so DoDrag
 * expects those messages to bracket each drag.
 */
#include "MKRX/MKRX_SheetPanel.h"

#include "IMPN/IMPN_Sheet.h"
#include "IMPN/IMPN_Surface.h"
#include "IMPN/IMPN_Tools.h"
#include "MKRX/MKRX_PaletteManager.h"
#include "MKRX/MKRX_SeparationPanelView.h"
#include "MKRX/MKRX_SheetView.h"
#include "MKRX/MKRX_SheetWindowManager.h"
#include "MKRX/MKRX_SurfacePanel.h"
#include "MKRX/MKRX_VersionPanel.h"
#include "PPXA/PPXA_ScrollableView.h"
#include "PPXA/PPXA_ViewUtils.h"
#include "UMAC/UMAC_PlatformDetector.h"

#include <HIToolbox/Controls.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr HIViewFeatures kEmbedding = 2;
// Kept free at the foot of the screen when CreatePanels fits the scroll views.
constexpr long kScreenMargin = 20;
constexpr long kMostRowsShownAtLeast = 3;
// The panel's content width when neither surface has a header panel.
constexpr long kNoSurfaceWidth = 250;
constexpr SInt32 kTiger = 0x1040;

long Height(PPx::View const* view) {
  // A null view counts as 0 high, so callers can add heights without checking.
  return view ? static_cast<long>(view->GetFrame().size.height) : 0;
}

void SetSize(PPx::View* view, CGFloat width, CGFloat height) {
  if (view == nullptr)
    return;
  HIRect frame = view->GetFrame();
  frame.size = CGSizeMake(width, height);
  view->SetFrame(frame);
}

void RemoveView(PPx::View* view) {
  // This only detaches the view from its superview; the object itself is destroyed by whichever
  // unique_ptr owns it.
  if (view && view->GetSysView())
    HIViewRemoveFromSuperview(view->GetSysView());
}

// The rows a surface of n panels shows at least.
long LeastRows(long n) {
  // For example, 2 panels give 2 rows and 8 panels give 3.
  return std::min(n, kMostRowsShownAtLeast);
}

}  // namespace

MKRX_SheetPanel::Surface::Surface() = default;
MKRX_SheetPanel::Surface::~Surface() = default;

MKRX_SheetPanel::MKRX_SheetPanel() = default;

// The palette lets go of a panel that goes, whichever way its window went.
MKRX_SheetPanel::~MKRX_SheetPanel() {
  MKRX_PaletteManager::RemovePanel(this);
  DeletePanels();
}

void MKRX_SheetPanel::Initialize() {
  // The 100 by 100 frame is only a start; ArrangePanels sets the real size. The bindings tie the
  // top and left to the superview's minimum edges and the bottom and right to its maximum edges.
  BaseView::Initialize(CGRectMake(0, 0, 100, 100), GetFeatureFlags());
  HILayoutInfo layout{};
  layout.version = kHILayoutInfoVersionZero;
  layout.binding.top = HISideBinding{nullptr, kHILayoutBindMin, 0};
  layout.binding.left = HISideBinding{nullptr, kHILayoutBindMin, 0};
  layout.binding.bottom = HISideBinding{nullptr, kHILayoutBindMax, 0};
  layout.binding.right = HISideBinding{nullptr, kHILayoutBindMax, 0};
  HIViewSetLayoutInfo(GetSysView(), &layout);
  PPx::ControlDrawDoer::Install(SysEventTarget());
  // Frame changes from then on arrive in DoControlBoundsChanged.
  InstallBoundsChangedDoer();
}

HIViewFeatures MKRX_SheetPanel::GetFeatureFlags() const {
  return kEmbedding;
}

void MKRX_SheetPanel::SetView(MKRX_SheetView* view) {
  // A null view leaves the current panels. Otherwise the front goes first unless the view's page
  // is flipped.
  if (view)
    CreatePanels(view, !view->IsPageFlipped());
}

MKRX_SurfacePanel* MKRX_SheetPanel::GetSurfacePanel(bool front) const {
  return SurfaceOf(front).panel.get();
}

PPXA::ScrollView* MKRX_SheetPanel::GetScrollView(bool front) const {
  return SurfaceOf(front).scrollView.get();
}

MKRX_SeparationPanelView* MKRX_SheetPanel::GetSeparationPanelView(bool front) const {
  return SurfaceOf(front).view.get();
}

void MKRX_SheetPanel::DeletePanels() {
  // With nothing built, each step does nothing, so CreatePanels can call this unconditionally.
  RemoveView(m_VersionPanel.get());
  m_VersionPanel.reset();
  for (bool front : {true, false}) {
    Surface& surface = SurfaceOf(front);
    // The column first: it is the scroll view's content.
    surface.view.reset();
    RemoveView(surface.scrollView.get());
    surface.scrollView.reset();
    RemoveView(surface.panel.get());
    surface.panel.reset();
  }
}

void MKRX_SheetPanel::CreatePanels(MKRX_SheetView* view, bool frontFirst) {
  // A new sheet keeps nothing of the old one: its panels point into the old separations.
  DeletePanels();
  m_View = view;
  m_Sheet = view ? view->GetSheet() : nullptr;
  if (m_Sheet == nullptr || GetSysView() == nullptr)
    return;
  bool const hasVersions = !m_Sheet->GetVersionNames().empty();
  // The version panel is kept only when it has a system view; otherwise m_VersionPanel stays null
  // and the surfaces stack from the top.
  if (hasVersions) {
    auto panel = std::make_unique<MKRX_VersionPanel>();
    if (panel->HasView()) {
      HIViewAddSubview(GetSysView(), panel->GetSysView());
      panel->SetVersions(m_Sheet->GetVersionNames());
      m_VersionPanel = std::move(panel);
    }
  }
  if (m_Sheet->GetFrontSurface().HasSeparations())
    CreateSurfacePanels(m_Sheet->GetFrontSurface(), true, view);
  if (m_Sheet->GetBackSurface().HasSeparations())
    CreateSurfacePanels(m_Sheet->GetBackSurface(), false, view);
  // The limits come first because the screen fit below needs m_FixedHeight and m_RowHeight.
  CalcMinMaxSizes();

  Rect screen = {0, 0, 0, 0};
  MKRX_SheetWindowManager::GetScreenBoundary(screen);
  long const available =
      static_cast<short>(screen.bottom - screen.top - kScreenMargin - m_FixedHeight);
  CGSize frontSize = m_Front.view ? m_Front.view->ImageSize() : CGSizeMake(0, 0);
  CGSize backSize = m_Back.view ? m_Back.view->ImageSize() : CGSizeMake(0, 0);
  // Example: an 800-high screen and a fixed height of 100 leave 680. Front and back images of 500
  // and 400 give an excess of 220. With 22-point rows that is ceil(110 / 22) = 5 rows, so each
  // surface is cut by 110, down to 390 and 290.
  long const excess = static_cast<long>(frontSize.height + backSize.height) - available;
  if (excess > 0) {
    long const rows = static_cast<long>(
        std::ceil(static_cast<short>(excess) * 0.5 / static_cast<double>(m_RowHeight)));
    CGFloat const cut = static_cast<short>(rows * m_RowHeight);
    // Neither surface goes below the rows it shows at least.
    for (bool front : {true, false}) {
      Surface const& surface = SurfaceOf(front);
      CGSize& size = front ? frontSize : backSize;
      if (!surface.view)
        continue;
      // The minus 1 drops the one-point gap after the last row, since each row height counts one
      // gap.
      CGFloat const least =
          static_cast<CGFloat>(LeastRows(surface.view->GetPanelCount()) * m_RowHeight - 1);
      size.height = std::max(size.height - cut, std::max<CGFloat>(least, 0));
    }
  }
  if (m_Front.scrollView)
    SetSize(m_Front.scrollView.get(), frontSize.width, frontSize.height);
  if (m_Back.scrollView)
    SetSize(m_Back.scrollView.get(), backSize.width, backSize.height);
  // This also gives the panel its own width and the full stacked height.
  ArrangePanels(frontFirst);
  if (m_VersionPanel) {
    // The file name tells the versions' plates apart.
    for (bool front : {true, false})
      if (SurfaceOf(front).view)
        SurfaceOf(front).view->SetTextIndex(1);
    m_VersionPanel->RegisterMessageCallbacks(this);
    m_VersionPanel->RegisterMessageCallbacks(view);
    // Both targets are registered before the first version is selected.
    m_VersionPanel->SelectFirstVersion();
  }
}

void MKRX_SheetPanel::CreateSurfacePanels(IMPN_Surface& surface, bool isFront,
                                          MKRX_SheetView* view) {
  Surface& row = SurfaceOf(isFront);
  // Everything is built in local owners and moved into the row only at the end. If
  // HIScrollViewCreate fails and throws, the row keeps what it had.
  auto panel = std::make_unique<MKRX_SurfacePanel>();
  if (!panel->HasView())
    return;
  HIViewAddSubview(GetSysView(), panel->GetSysView());
  panel->SetSurface(&surface, isFront);
  panel->RegisterMessageCallbacks(view);

  HIViewRef scrollRef = nullptr;
  PPx::ThrowIfOSStatus(
      HIScrollViewCreate(kHIScrollViewOptionsVertScroll | kHIScrollViewOptionsAllowGrow,
                         &scrollRef),
      "HIScrollViewCreate() failed");
  auto scrollView = std::make_unique<PPXA::ScrollView>();
  HIRect frame = panel->GetFrame();
  frame.origin = CGPointMake(0, 0);
  // The scroll view starts at the header's width and three times its height; CreatePanels then
  // sets its real size.
  frame.size.height *= 3;
  HIViewSetFrame(scrollRef, &frame);
  HIViewAddSubview(GetSysView(), scrollRef);
  scrollView->Attach(scrollRef);
  CFRelease(scrollRef);
  HIViewSetVisible(scrollRef, true);
  EnableControl(scrollRef);
  const UInt16 small = kControlSizeSmall;
  SetControlData(scrollRef, kControlEntireControl, kControlSizeTag, sizeof small, &small);
  if (UMAC_PlatformDetector::SystemVersion() >= kTiger)
    HIScrollViewSetScrollBarAutoHide(scrollRef, true);

  auto column = std::make_unique<MKRX_SeparationPanelView>();
  scrollView->SetView(column.get());
  column->SetSeparations(surface.GetSeparations(), isFront, view, this);

  // The old row goes in the same order as in DeletePanels: the column first, then the scroll view,
  // then the header.
  row.view.reset();
  RemoveView(row.scrollView.get());
  RemoveView(row.panel.get());
  row.panel = std::move(panel);
  row.scrollView = std::move(scrollView);
  row.view = std::move(column);
}

void MKRX_SheetPanel::CalcMinMaxSizes() {
  // Example: a 30-high version panel and two 20-high headers give a fixed height of 31 + 21 + 21 =
  // 73.
  m_MinWidth = kMinWidth;
  m_FixedHeight = 0;
  for (PPx::View const* view : {static_cast<PPx::View const*>(m_VersionPanel.get()),
                                static_cast<PPx::View const*>(m_Front.panel.get()),
                                static_cast<PPx::View const*>(m_Back.panel.get())})
    if (view)
      m_FixedHeight += Height(view) + 1;
  // The row height comes from the front column when there is one, otherwise from the back; the +1
  // is the gap between rows.
  m_RowHeight = kDefaultRowHeight;
  if (m_Front.scrollView)
    m_RowHeight = m_Front.view->GetPanelHeight();
  else if (m_Back.scrollView)
    m_RowHeight = m_Back.view->GetPanelHeight();
  m_RowHeight += 1;
  // Example: with fixed 73, 22-point rows and columns of 5 and 2 panels, the minimum is 76 + 5 ×
  // 22 = 186 and the maximum is 76 + 7 × 22 = 230.
  m_MinHeight = m_MaxHeight = m_FixedHeight + 3;
  for (bool front : {true, false}) {
    Surface const& surface = SurfaceOf(front);
    if (!surface.scrollView)
      continue;
    long const n = surface.view->GetPanelCount();
    m_MaxHeight += n * m_RowHeight;
    m_MinHeight += LeastRows(n) * m_RowHeight;
  }
}

void MKRX_SheetPanel::Place(PPx::View* view, long x, long& y) {
  if (view == nullptr)
    return;
  HIViewPlaceInSuperviewAt(view->GetSysView(), static_cast<CGFloat>(x), static_cast<CGFloat>(y));
  // A null view is skipped and leaves y unchanged; otherwise y moves past the view plus a
  // one-point gap.
  y += Height(view) + 1;
}

void MKRX_SheetPanel::ArrangePanels(bool frontFirst) {
  m_FrontFirst = frontFirst;
  long const x = 2;
  long y = 2;
  if (m_VersionPanel)
    Place(m_VersionPanel.get(), x, y);
  // The surface the view shows is stacked first, the other under it.
  for (bool front : {frontFirst, !frontFirst}) {
    Surface& surface = SurfaceOf(front);
    Place(surface.panel.get(), x, y);
    Place(surface.scrollView.get(), x, y);
  }
  // Inside a bounds change the height is only recorded; DoControlBoundsChanged sets the frame
  // itself.
  if (m_BoundsChange) {
    m_ArrangedHeight = y + 2;
    return;
  }
  if (GetSysView() == nullptr)
    return;
  CGFloat width = kNoSurfaceWidth;
  if (m_Front.panel)
    width = m_Front.panel->GetFrame().size.width;
  else if (m_Back.panel)
    width = m_Back.panel->GetFrame().size.width;
  // The width is the header's width plus a 2-point margin on each side, matching x = 2.
  SetSize(this, width + 4, static_cast<CGFloat>(y + 1));
}

void MKRX_SheetPanel::ResizePanels() {
  HIRect const frame = GetFrame();
  // Headers are stretched to the new width less the 2-point margins; their heights stay as they
  // are.
  CGFloat const width = frame.size.width - 4;
  for (PPx::View* view :
       {static_cast<PPx::View*>(m_VersionPanel.get()), static_cast<PPx::View*>(m_Front.panel.get()),
        static_cast<PPx::View*>(m_Back.panel.get())})
    if (view)
      SetSize(view, width, view->GetFrame().size.height);
  // Rows are whole only; the remainder is dropped. Example: 200 high with fixed 73 and 22-point
  // rows gives 5.
  long const rows = (static_cast<long>(frame.size.height) - m_FixedHeight) / m_RowHeight;
  long front = m_Front.view ? m_Front.view->GetPanelCount() : 0;
  long back = m_Back.view ? m_Back.view->GetPanelCount() : 0;
  // Each surface keeps the rows it shows at least, as its minimum height counts them.
  long const frontLeast = LeastRows(front);
  long const backLeast = LeastRows(back);
  long const excess = front + back - rows;
  if (excess > 0) {
    if (front == 0) {
      back = std::max(back - excess, backLeast);
    } else if (back == 0) {
      front = std::max(front - excess, frontLeast);
    } else {
      // Both surfaces give up half of the excess. An odd row is taken from the surface shown
      // second. Example: 6 and 6 panels in 9 rows, front first, end at 5 and 4.
      long const half = excess / 2;
      front -= half;
      back -= half;
      if (excess % 2) {
        if (m_FrontFirst)
          --back;
        else
          --front;
      }
      // A surface pushed below its least is raised to it, and the other gets the remaining rows
      // but never fewer than its own least.
      if (front < frontLeast) {
        front = frontLeast;
        back = std::max(rows - front, backLeast);
      } else if (back < backLeast) {
        back = backLeast;
        front = std::max(rows - back, frontLeast);
      }
    }
  }
  if (m_Front.scrollView)
    SetSize(m_Front.scrollView.get(), width,
            static_cast<CGFloat>(std::max(front * m_RowHeight - 1, 0L)));
  if (m_Back.scrollView)
    SetSize(m_Back.scrollView.get(), width,
            static_cast<CGFloat>(std::max(back * m_RowHeight - 1, 0L)));
}

void MKRX_SheetPanel::RefreshDefaultInks() {
  for (bool front : {true, false})
    if (SurfaceOf(front).view)
      SurfaceOf(front).view->RefreshDefaultInks();
}

void MKRX_SheetPanel::SetInfoModeEnabled(bool enabled) {
  for (bool front : {true, false}) {
    if (SurfaceOf(front).panel)
      SurfaceOf(front).panel->SetInfoModeEnabled(enabled);
    if (SurfaceOf(front).view)
      SurfaceOf(front).view->SetInfoModeEnabled(enabled);
  }
}

void MKRX_SheetPanel::RefreshInkDensities() {
  // Only the shown surface's header gets its column's ink density.
  Surface& viewed = Viewed();
  if (viewed.panel && viewed.view)
    viewed.panel->RefreshInkDensity(viewed.view->GetInkDensity());
}

void MKRX_SheetPanel::RefreshInkDensities(IMPN_RectT<long> const& rect) {
  // The rectangle goes only to the shown surface's column.
  if (Viewed().view)
    Viewed().view->RefreshInkDensities(rect);
  RefreshInkDensities();
}

void MKRX_SheetPanel::ShowVersionSeparations(MKRX_VersionSet const& versions) {
  for (bool front : {true, false})
    if (SurfaceOf(front).view)
      SurfaceOf(front).view->ShowVersionSeparations(versions);
}

void MKRX_SheetPanel::CheckVersionProfile() {
  if (!m_VersionPanel || m_Sheet == nullptr)
    return;
  MKRX_VersionSet profile;
  // The profile covers versions 0 up to count - 1, capped at what the set can hold; with no
  // versions it stays empty.
  std::size_t const count =
      std::min<std::size_t>(m_Sheet->GetVersionNames().size(), profile.size());
  if (count > 0)
    IMPN_Tools::SetProfileRange(profile, 0, static_cast<unsigned long>(count));
  for (bool front : {true, false})
    if (SurfaceOf(front).scrollView)
      SurfaceOf(front).view->CalcProfileIntersection(profile);
  m_VersionPanel->UpdateVersionMenu(profile);
}

MKRX_SeparationPanelView* MKRX_SheetPanel::FindSeparationPanel(Point const& globalPoint) const {
  for (bool front : {true, false}) {
    MKRX_SeparationPanelView* view = SurfaceOf(front).view.get();
    // Columns without a system view, or whose point conversion fails, are skipped.
    if (view == nullptr || view->GetSysView() == nullptr)
      continue;
    CGPoint local = CGPointMake(0, 0);
    if (PPXA::ViewUtils::GlobalToHIViewPoint(view->GetSysView(), globalPoint, &local) != noErr)
      continue;
    HIRect bounds = CGRectMake(0, 0, 0, 0);
    HIViewGetBounds(view->GetSysView(), &bounds);
    if (CGRectContainsPoint(bounds, local))
      return view;
  }
  return nullptr;
}

namespace {
// The column in which the current drag began; null between drags.
MKRX_SeparationPanelView* sOriginPanel = nullptr;
}  // namespace

OSErr MKRX_SheetPanel::DoDrag(short message, DragRef drag) {
  Point mouse = {0, 0};
  Point pinned = {0, 0};
  if (OSErr err = GetDragMouse(drag, &mouse, &pinned))
    return err;
  MKRX_SeparationPanelView* target = FindSeparationPanel(mouse);
  switch (message) {
    case kDragTrackingEnterHandler: {
      Point origin = {0, 0};
      if (OSErr err = GetDragOrigin(drag, &origin))
        return err;
      sOriginPanel = FindSeparationPanel(origin);
      // A drag is taken only when it began over a column.
      return sOriginPanel ? OSErr(noErr) : dragNotAcceptedErr;
    }
    case kDragTrackingEnterWindow:
      if (sOriginPanel && target != sOriginPanel) {
        sOriginPanel->DoDragEnter(drag);
        return dragNotAcceptedErr;
      }
      // Over the column the drag began in, the column tracks it; over no column, the drag is
      // refused.
      return target ? target->DoDragEnter(drag) : dragNotAcceptedErr;
    case kDragTrackingInWindow:
    case kDragTrackingLeaveWindow:
      // Over the other surface the origin's column goes back to its own order.
      if (sOriginPanel && target != sOriginPanel) {
        sOriginPanel->DoDragLeave(drag);
        return dragNotAcceptedErr;
      }
      if (target == nullptr)
        return dragNotAcceptedErr;
      return message == kDragTrackingInWindow ? target->DoDragWithin(drag)
                                              : target->DoDragLeave(drag);
    case kDragTrackingLeaveHandler:
      // Cleared so the next drag finds its own origin.
      sOriginPanel = nullptr;
      return noErr;
    case kDragReceiveMessage:
      // A drop is taken only in the column the drag began in.
      return target && target == sOriginPanel ? target->DoDragReceive(drag) : dragNotAcceptedErr;
    default:
      return dragNotAcceptedErr;
  }
}

void MKRX_SheetPanel::DoCheckForMatchingVersionProfile(
    MKRX_CheckForMatchingVersionProfileMessage const&) {
  CheckVersionProfile();
}

void MKRX_SheetPanel::DoRefreshInkDensityDisplay(MKRX_RefreshInkDensityDisplayMessage const&) {
  RefreshInkDensities();
}

void MKRX_SheetPanel::DoSeparationTextEqualToPivot(
    MKRX_SeparationTextEqualToPivotMessage const& message) {
  for (bool front : {true, false})
    if (SurfaceOf(front).view)
      SurfaceOf(front).view->SetTextIndex(static_cast<long>(message.GetIndex()));
}

void MKRX_SheetPanel::DoDisplayVersionChanged(MKRX_DisplayVersionChangedMessage const& message) {
  ShowVersionSeparations(message.GetVersions());
}

OSStatus MKRX_SheetPanel::DoControlBoundsChanged(PPx::SysCarbonEvent&, ControlRef control, UInt32,
                                                 const HIRect&, const HIRect&) {
  // Subviews' changes come up here too.
  if (control != GetSysView())
    return eventNotHandledErr;
  // Setting its own height below comes back here: the rows are settled already.
  if (m_BoundsChange)
    return noErr;
  // The rows are shared first so that ArrangePanels stacks the new scroll heights.
  ResizePanels();
  m_BoundsChange = true;
  // With the flag set, ArrangePanels only records the stacked height. The flag stays set while
  // SetFrame below re-enters this handler.
  ArrangePanels(m_FrontFirst);
  HIViewSuspendLayout(GetSysView());
  HIRect frame = GetFrame();
  frame.size.height = static_cast<CGFloat>(m_ArrangedHeight);
  SetFrame(frame);
  HIViewResumeLayout(GetSysView());
  m_BoundsChange = false;
  return noErr;
}

OSStatus MKRX_SheetPanel::DoControlDraw(PPx::SysCarbonEvent&, ControlRef, ControlPartCode,
                                        RgnHandle, CGContextRef) {
  // The panel draws nothing itself and reports the draw as handled.
  return noErr;
}
