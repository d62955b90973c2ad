// The window, scrolling, painting, the tile timer, the private messages and dropped files.
#include "WKRX/WKRX_SheetView.h"

#include "CKRX/CKRX_Context.h"
#include "CKRX/CKRX_DropMerge.h"
#include "IMPN/IMPN_Preferences.h"
#include "GFIL/GFIL_Utils.h"
#include "GLIB/GLIB_Exception.h"
#include "GLIB/GLIB_LogMessage.h"
#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_Surface.h"
#include "WKRX/WKRX_Application.h"
#include "WKRX/WKRX_System.h"
#include "WTLU/WTLU_DropTarget.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

long NextInstanceNumber() {
  static long sm_Count = 0;
  return ++sm_Count;
}

COLORREF ColourRef(const IMPN_RGBColor8& colour) {
  return RGB(colour.red, colour.green, colour.blue);
}

void FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
  if (rect.right <= rect.left || rect.bottom <= rect.top)
    return;
  const COLORREF previous = SetBkColor(dc, colour);
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
  SetBkColor(dc, previous);
}

}  // namespace

WKRX_SheetView::WKRX_SheetView()
    : CKRX_SheetView(kTilePass),
      m_InstanceNumber(NextInstanceNumber()) {
  SetScrollExtendedStyle(WTL::SCRL_SCROLLCHILDREN | WTL::SCRL_ERASEBACKGROUND);
  SetScrollLine(1, 1);
  SetTickSource([] { return static_cast<std::uint32_t>(WKRX_System::Current().tickCount()); });
}

WKRX_SheetView::~WKRX_SheetView() {
  m_DropTarget.reset();
}

WKRX_DropTarget* WKRX_SheetView::DropTarget() const {
  return m_DropTarget ? static_cast<WKRX_DropTarget*>(m_DropTarget->Target()) : nullptr;
}

void WKRX_SheetView::BindSheet(IMPN_Sheet* sheet) {
  // Dropped and added files both come as a new sheet in place of the shown one.
  if (m_Sheet != nullptr && sheet != nullptr && m_Sheet != sheet)
    m_CarriedStates.Capture(*m_Sheet);
  SetSheet(sheet);
  if (sheet != nullptr && m_Sheet == sheet && !m_CarriedStates.IsEmpty())
    m_CarriedStates.ApplyTo(*sheet);
  m_CarriedStates.Clear();
  EraseAndRefreshView();
}

// ---------------------------------------------------------------------------------------------
// Sizes and positions

double WKRX_SheetView::ZoomFactor() const {
  return kIMPN_ZoomFactor[m_ZoomLevel];
}

long WKRX_SheetView::LevelWidth() const {
  return m_Sheet != nullptr ? m_Sheet->GetImageWidth(m_ZoomLevel) : 0;
}

long WKRX_SheetView::LevelLength() const {
  return m_Sheet != nullptr ? m_Sheet->GetImageLength(m_ZoomLevel) : 0;
}

SIZE WKRX_SheetView::ClientSize() const {
  RECT client = {0, 0, 0, 0};
  if (m_hWnd != nullptr)
    ::GetClientRect(m_hWnd, &client);
  return SIZE{client.right, client.bottom};
}

IMPN_PointT<long> WKRX_SheetView::ClientToView(POINT client) const {
  return IMPN_PointT<long>(client.x + m_ptOffset.x, client.y + m_ptOffset.y);
}

bool WKRX_SheetView::HasResolution() const {
  return m_Sheet != nullptr && m_Sheet->GetXResolution() > 0.0f && m_Sheet->GetYResolution() > 0.0f;
}

IMPN_PointT<double> WKRX_SheetView::UnitLengths(IMPN_PointT<long> viewPoint) {
  return ViewPointToUnitLengths(viewPoint,
                                static_cast<IMPN_Units>(IMPN_Preferences::sm_PreferredLinearUnits));
}

IMPN_RectT<long> WKRX_SheetView::GetViewFrame() {
  const SIZE client = ClientSize();
  return IMPN_RectT<long>(m_ptOffset.y, m_ptOffset.x, client.cx, client.cy);
}

IMPN_RectT<double> WKRX_SheetView::GetNormalizedViewFrame() {
  const double w = static_cast<double>(LevelWidth());
  const double l = static_cast<double>(LevelLength());
  if (w <= 0.0 || l <= 0.0)
    return IMPN_RectT<double>();
  const IMPN_RectT<long> frame = GetViewFrame();
  return IMPN_RectT<double>(frame.top / l, frame.left / w, frame.width / w, frame.height / l);
}

void WKRX_SheetView::RefreshView() {
  if (m_hWnd != nullptr)
    InvalidateRect(nullptr, TRUE);
}

void WKRX_SheetView::EraseAndRefreshView() {
  m_EraseDocumentOnce = true;
  RefreshView();
}

void WKRX_SheetView::ResizeView(long width, long height, bool redraw) {
  SetScrollSize(static_cast<int>(width), static_cast<int>(height), redraw ? TRUE : FALSE);
  SetScrollLine(1, 1);
  UpdatePageSize();
}

void WKRX_SheetView::UpdatePageSize() {
  const SIZE client = ClientSize();
  SetScrollPage(client.cx, client.cy);
}

void WKRX_SheetView::ScrollViewTo(long x, long y, bool) {
  // The position and the bars: the caller repaints what it changed.
  SetScrollOffsetOnly(static_cast<int>(x), static_cast<int>(y));
}

void WKRX_SheetView::ScrollContents(int dx, int dy) {
  if (m_hWnd == nullptr)
    return;
  HRGN uncovered = CreateRectRgn(0, 0, 0, 0);
  ::ScrollWindowEx(m_hWnd, dx, dy, nullptr, nullptr, uncovered, nullptr, m_uScrollFlags);
  // Below 1:1 the timer fills the tiles in later; meanwhile the old picture must not show.
  if (uncovered != nullptr && m_ZoomLevel > kIMPN_ZoomLevel1to1) {
    RECT box;
    if (GetRgnBox(uncovered, &box) != NULLREGION) {
      HDC dc = WKRX_System::Current().windowDC(m_hWnd);
      if (dc != nullptr) {
        FillRgn(dc, uncovered, GetSysColorBrush(COLOR_WINDOW));
        WKRX_System::Current().releaseWindowDC(m_hWnd, dc);
      }
    }
  }
  if (uncovered != nullptr)
    DeleteObject(uncovered);
}

LRESULT WKRX_SheetView::OnMouseWheel(UINT, WPARAM wParam, LPARAM, BOOL&) {
  ScrollByWheel(GET_WHEEL_DELTA_WPARAM(wParam), (GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT) != 0);
  return 0;
}

void WKRX_SheetView::ScrollByWheel(int delta, bool sideways) {
  if (m_hWnd == nullptr || m_Sheet == nullptr || delta == 0)
    return;
  // Fine wheels send parts of a notch: they add up to whole pixels. A turn the other way, or on
  // the other axis, starts afresh.
  const long long scaled = static_cast<long long>(delta) * 64;
  if (sideways != m_WheelRestSideways || (m_WheelRest < 0) != (scaled < 0))
    m_WheelRest = 0;
  m_WheelRestSideways = sideways;
  m_WheelRest += scaled;
  const long long pixels = m_WheelRest / WHEEL_DELTA;
  m_WheelRest -= pixels * WHEEL_DELTA;
  if (pixels == 0)
    return;
  // A turn away from the user scrolls up, or left.
  const auto moved = [pixels](int position) {
    return static_cast<int>(std::clamp<long long>(position - pixels, 0, INT_MAX));
  };
  const POINT before = m_ptOffset;
  if (sideways)
    SetScrollOffset(moved(m_ptOffset.x), m_ptOffset.y, TRUE);
  else
    SetScrollOffset(m_ptOffset.x, moved(m_ptOffset.y), TRUE);
  // The rulers and the navigation palette follow at once, not at the next paint.
  if (m_ptOffset.x != before.x || m_ptOffset.y != before.y)
    SendFrameChanged();
}

void WKRX_SheetView::SetLayDownOrder(bool front, std::vector<IMPN_Separation*>& order) {
  if (m_Sheet == nullptr)
    return;
  (front ? m_Sheet->GetFrontSurface() : m_Sheet->GetBackSurface()).ResetLayDownOrder(order);
  RefreshView();
}

// ---------------------------------------------------------------------------------------------
// Window

LRESULT WKRX_SheetView::OnCreate(UINT, WPARAM, LPARAM, BOOL& handled) {
  handled = FALSE;
  auto target = std::make_unique<WKRX_DropTarget>(m_hWnd, m_Frame);
  target->AddSupportedFormat(WKRX_DropTarget::FileListFormat());
  WKRX_DropTarget* raw = target.get();
  auto registration = std::make_unique<WTLU_DropTargetRegistration>(m_hWnd, std::move(target));
  if (!registration->IsRegistered())
    return 0;
  const GLIB_MessageDispatcher& dispatcher = raw->Dispatcher();
  dispatcher.Register(
      new GLIB_Callback<WKRX_SheetView, WKRX_DragEnterMessage>(this, &WKRX_SheetView::OnDragEnter));
  dispatcher.Register(
      new GLIB_Callback<WKRX_SheetView, WKRX_DragOverMessage>(this, &WKRX_SheetView::OnDragOver));
  dispatcher.Register(
      new GLIB_Callback<WKRX_SheetView, WKRX_DragLeaveMessage>(this, &WKRX_SheetView::OnDragLeave));
  dispatcher.Register(new GLIB_Callback<WKRX_SheetView, WKRX_DragDroppedMessage>(
      this, &WKRX_SheetView::OnDragDropped));
  m_DropTarget = std::move(registration);
  return 0;
}

LRESULT WKRX_SheetView::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
  handled = FALSE;
  StopDrawCachedImageTimer();
  m_DropTarget.reset();
  return 0;
}

LRESULT WKRX_SheetView::OnEraseBackground(UINT, WPARAM wParam, LPARAM, BOOL&) {
  const HDC dc = reinterpret_cast<HDC>(wParam);
  const SIZE client = ClientSize();
  const long docRight = m_sizeAll.cx - m_ptOffset.x;
  const long docBottom = m_sizeAll.cy - m_ptOffset.y;
  if (m_EraseDocumentOnce) {
    m_EraseDocumentOnce = false;
    if (m_Sheet != nullptr) {
      IMPN_Surface& shown = ViewedSurface();
      FillSolid(dc, RECT{-m_ptOffset.x, -m_ptOffset.y, docRight, docBottom},
                ColourRef(shown.GetColor()));
    }
  }
  const HBRUSH window = GetSysColorBrush(COLOR_WINDOW);
  if (docRight < client.cx) {
    const RECT right = {std::max(docRight, 0L), 0, client.cx, client.cy};
    FillRect(dc, &right, window);
  }
  if (docBottom < client.cy) {
    const RECT below = {0, std::max(docBottom, 0L), std::min<long>(docRight, client.cx), client.cy};
    FillRect(dc, &below, window);
  }
  return 1;
}

void WKRX_SheetView::SendFrameChanged() {
  if (LevelWidth() <= 0 || LevelLength() <= 0)
    return;
  IMPN_RectT<double> frame = GetNormalizedViewFrame();
  ::SendMessageW(m_Frame, WKRX_WM_VIEWFRAMECHANGED, 0, reinterpret_cast<LPARAM>(&frame));
}

void WKRX_SheetView::DoPaint(WTL::CDCHandle dc) {
  if (m_Sheet == nullptr) {
    const int saved = SaveDC(dc);
    const SIZE client = ClientSize();
    const RECT area = {m_ptOffset.x, m_ptOffset.y, m_ptOffset.x + client.cx,
                       m_ptOffset.y + client.cy};
    FillRect(dc, &area, GetSysColorBrush(COLOR_APPWORKSPACE));
    RestoreDC(dc, saved);
    return;
  }
  SendFrameChanged();
  // Feedback drawn with XOR would be drawn over; it goes and comes back around the drawing.
  const bool feedback = m_FeedbackShown;
  if (feedback)
    HideFeedback();
  CKRX_Context context(dc);
  if (m_BackgroundDrawing && m_ZoomLevel > kIMPN_ZoomLevel1to1) {
    CacheImage();
    m_TilesQueuedByPaint = true;
  } else {
    DrawImage(context);
  }
  if (feedback)
    ShowFeedback(m_Feedback);
}

LRESULT WKRX_SheetView::OnPaint(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) {
  m_TilesQueuedByPaint = false;
  WTL::CScrollImpl<WKRX_SheetView>::OnPaint(message, wParam, lParam, handled);
  // A picture that waited a whole tick after every zoom or scroll would come that much later; the
  // timer's ticks go on with what this pass leaves. Drawn once the paint's context is closed: the
  // pass draws the whole view, not only the part the paint was clipped to.
  if (m_TilesQueuedByPaint) {
    m_TilesQueuedByPaint = false;
    // What waits for the picture runs on this thread while the workers build its tiles.
    m_PictureUnderWay = true;
    RunWhatAwaitedThePicture();
    RunTimerPass();
  }
  RunWhatAwaitedThePicture();
  return 0;
}

void WKRX_SheetView::WhenPictureUnderWay(std::function<void()> then) {
  m_PictureUnderWay = false;
  m_WhenPictureUnderWay = std::move(then);
}

void WKRX_SheetView::RunWhatAwaitedThePicture() {
  if (!m_PictureUnderWay)
    return;
  m_PictureUnderWay = false;
  if (!m_WhenPictureUnderWay)
    return;
  const std::function<void()> then = std::move(m_WhenPictureUnderWay);
  m_WhenPictureUnderWay = nullptr;
  then();
}

// ---------------------------------------------------------------------------------------------
// The tile timer

void WKRX_SheetView::StartDrawCachedImageTimer() {
  if (m_hWnd != nullptr)
    ::SetTimer(m_hWnd, static_cast<UINT_PTR>(m_InstanceNumber),
               static_cast<UINT>(std::lround(kTilePass.intervalSeconds * 1000)), nullptr);
}

void WKRX_SheetView::StopDrawCachedImageTimer() {
  if (m_hWnd != nullptr)
    ::KillTimer(m_hWnd, static_cast<UINT_PTR>(m_InstanceNumber));
}

LRESULT WKRX_SheetView::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
  if (wParam != static_cast<WPARAM>(m_InstanceNumber)) {
    handled = FALSE;
    return 0;
  }
  RunTimerPass();
  RunWhatAwaitedThePicture();
  return 0;
}

void WKRX_SheetView::RunTimerPass() {
  const WKRX_System& system = WKRX_System::Current();
  const HDC dc = system.windowDC(m_hWnd);
  if (dc == nullptr)
    return;
  // Tiles drawn over XOR feedback would invert when the feedback is taken off.
  const bool feedback = m_FeedbackShown;
  if (feedback)
    DrawFeedback(dc);
  POINT previous = {0, 0};
  SetViewportOrgEx(dc, -m_ptOffset.x, -m_ptOffset.y, &previous);
  CKRX_Context context(dc);
  DrawCachedImage(&context);
  SetViewportOrgEx(dc, previous.x, previous.y, nullptr);
  if (feedback)
    DrawFeedback(dc);
  system.releaseWindowDC(m_hWnd, dc);
}

// ---------------------------------------------------------------------------------------------
// Plates that could not be read

void WKRX_SheetView::ReportUnreadablePlates(const std::vector<IMPN_Separation const*>& plates) {
  std::vector<GLIB_WString> names;
  for (const IMPN_Separation* plate : plates)
    names.push_back(plate->GetFileSpec().Name());
  // The application window owns the sheet windows.
  const HWND frame = m_hWnd != nullptr ? GetTopLevelParent() : nullptr;
  WKRX_Application::NameUnreadablePlates(frame != nullptr ? ::GetWindow(frame, GW_OWNER) : nullptr,
                                         names);
}

// ---------------------------------------------------------------------------------------------
// Messages from the palettes

LRESULT WKRX_SheetView::OnScrollViewTo(UINT, WPARAM, LPARAM lParam, BOOL&) {
  const double* fractions = reinterpret_cast<const double*>(lParam);
  if (fractions == nullptr || m_Sheet == nullptr)
    return 0;
  ScrollViewTo(static_cast<long>(fractions[1] * LevelWidth()),
               static_cast<long>(fractions[0] * LevelLength()), false);
  EraseAndRefreshView();
  return 0;
}

LRESULT WKRX_SheetView::OnZoomViewToRect(UINT, WPARAM, LPARAM lParam, BOOL&) {
  const IMPN_RectT<double>* normalised = reinterpret_cast<const IMPN_RectT<double>*>(lParam);
  if (normalised == nullptr || m_Sheet == nullptr)
    return 0;
  const double w = static_cast<double>(LevelWidth());
  const double l = static_cast<double>(LevelLength());
  IMPN_RectT<double> rect(normalised->top * l, normalised->left * w, normalised->width * w,
                          normalised->height * l);
  AdjustFrameToFit(rect);
  EraseAndRefreshView();
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Dropped files

void WKRX_SheetView::FilesDropped(const std::vector<GLIB_WString>& paths) {
  GFIL_FileSpecVector dropped;
  for (const GLIB_WString& path : paths) {
    // A path that names no possible file is left out like any other invalid file.
    try {
      dropped.push_back(GFIL_SpecFromPlatformPath(path));
    } catch (const GLIB_Exception& error) {
      GLIB_LogMessage::Log(GLIB_SEVERITY_WARNING, error.message(), __FILE__, __LINE__);
    }
  }
  // Without a sheet (an empty frame) the dropped files alone make the new one. A file anywhere
  // in the sheet is not added again.
  IMPN_SheetReference sheet =
      CKRX_SheetFromDrop(m_Sheet.Get(), m_PageFlipped, dropped, CKRX_DropDuplicates::kWholeSheet,
                         [](const GFIL_FileSpec& a, const GFIL_FileSpec& b) {
                           return WKRX_FileKey(a) == WKRX_FileKey(b);
                         });
  if (!sheet)
    return;
  // The frame takes its own reference while the message is sent; a sheet nobody takes goes.
  ::SendMessageW(m_Frame, WKRX_WM_FILESDROPPED, 0, reinterpret_cast<LPARAM>(sheet.Get()));
  RefreshView();
}
