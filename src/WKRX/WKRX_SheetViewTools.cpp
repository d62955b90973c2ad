// The mouse tools of the sheet view: cursors, pan, measure, zoom, densitometer, guides and the
// unit origin, with their XOR feedback.
#include "WKRX/WKRX_SheetView.h"

#include "CKRX/CKRX_DropPlacement.h"
#include "IMPN/IMPN_Preferences.h"
#include "WKRX/WKRX_CursorManager.h"
#include "WKRX/WKRX_System.h"

#include <utility>
#include <vector>

namespace {

// The point densitometer's block snaps to the grid line at or below the pointer.
constexpr CKRX_BlockRounding kPointBlockRounding = CKRX_BlockRounding::kRoundDown;
// A press beside the image measures nothing; the distances run to the line's end on the image.
constexpr CKRX_MeasureRules kMeasureRules = {CKRX_MeasureRules::Press::kInsideImageOnly,
                                             CKRX_MeasureRules::DistanceTo::kClampedPoint};
// A band without area makes no frame; one moved back where it was stays.
constexpr CKRX_BandClick kBandClick = CKRX_BandClick::kNoArea;

// Tests only the high bit of the reported key state, so only a key that is held now counts.
bool KeyDown(int key) {
  return (WKRX_System::Current().asyncKeyState(key) & 0x8000) != 0;
}

// Goes through short so that coordinates left of or above the window, which arrive while the
// capture is held, come out negative instead of as large positive values.
POINT PointOf(LPARAM lParam) {
  return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Feedback

void WKRX_SheetView::DrawFeedback(HDC dc) const {
  // The XOR pen means that drawing the same lines twice restores the pixels, which is how
  // HideFeedback erases them. SaveDC and RestoreDC put the caller's drawing mode and pen back.
  const int saved = SaveDC(dc);
  SetROP2(dc, R2_XORPEN);
  SelectObject(dc, GetStockObject(DC_PEN));
  SetDCPenColor(dc, RGB(255, 255, 255));
  for (const Polyline& line : m_Feedback) {
    if (line.empty())
      continue;
    MoveToEx(dc, line[0].x, line[0].y, nullptr);
    for (std::size_t i = 1; i < line.size(); ++i)
      LineTo(dc, line[i].x, line[i].y);
  }
  RestoreDC(dc, saved);
}

// Erases by drawing the current m_Feedback a second time, so m_Feedback must not change while it
// is shown. The flag is cleared even when no DC could be had.
void WKRX_SheetView::HideFeedback() {
  if (!m_FeedbackShown)
    return;
  const WKRX_System& system = WKRX_System::Current();
  if (HDC dc = system.windowDC(m_hWnd)) {
    DrawFeedback(dc);
    system.releaseWindowDC(m_hWnd, dc);
  }
  m_FeedbackShown = false;
}

// Hides first, so the old lines are erased with the list they were drawn with before the new list
// replaces them. An empty list leaves nothing shown and the flag false.
void WKRX_SheetView::ShowFeedback(std::vector<Polyline> lines) {
  HideFeedback();
  m_Feedback = std::move(lines);
  if (m_Feedback.empty())
    return;
  const WKRX_System& system = WKRX_System::Current();
  if (HDC dc = system.windowDC(m_hWnd)) {
    DrawFeedback(dc);
    system.releaseWindowDC(m_hWnd, dc);
  }
  m_FeedbackShown = true;
}

// Gives one full-width line for a horizontal marker, one full-height line for a vertical one, or
// both for a cross. The result is empty until the drag has placed a marker.
std::vector<WKRX_SheetView::Polyline> WKRX_SheetView::MarkerLines() const {
  std::vector<Polyline> lines;
  if (!m_MarkerDrag.Placed())
    return lines;
  const SIZE client = ClientSize();
  const POINT at = ToClient(m_MarkerDrag.Marker());
  if (m_MarkerDrag.DrawsHorizontal())
    lines.push_back({POINT{0, at.y}, POINT{client.cx, at.y}});
  if (m_MarkerDrag.DrawsVertical())
    lines.push_back({POINT{at.x, 0}, POINT{at.x, client.cy}});
  return lines;
}

// Subtracts the scroll offset. For example, with an offset of (100, 40), the view point (130, 50)
// lands at client (30, 10).
POINT WKRX_SheetView::ToClient(IMPN_PointT<long> viewPoint) const {
  return POINT{viewPoint.x - m_ptOffset.x, viewPoint.y - m_ptOffset.y};
}

IMPN_PointT<long> WKRX_SheetView::DisplayedExtent() const {
  return IMPN_PointT<long>(DisplayedWidth(m_ZoomLevel), DisplayedHeight(m_ZoomLevel));
}

// ---------------------------------------------------------------------------------------------
// Cursor and tool

long WKRX_SheetView::ChooseTool(POINT client) {
  // The guide found under the pointer is not used here; only the tool matters for the cursor.
  long guide = 0;
  return DetermineActiveTool(ClientToView(client), KeyDown(VK_CONTROL), KeyDown(VK_MENU),
                             KeyDown(VK_SPACE), guide);
}

void WKRX_SheetView::SetToolCursor(long tool) {
  ShowToolCursor<WKRX_CursorManager>(tool, KeyDown(VK_SHIFT));
}

LRESULT WKRX_SheetView::OnSetCursor(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
  // Outside the client area, or with no sheet, the message goes to default processing.
  if (m_Sheet == nullptr || LOWORD(lParam) != HTCLIENT) {
    handled = FALSE;
    return 0;
  }
  // During a drag the drag's own cursor stays, and the message is claimed.
  if (m_Tracking)
    return TRUE;
  POINT client;
  ::GetCursorPos(&client);
  ::ScreenToClient(m_hWnd, &client);
  m_ToolMode = ChooseTool(client);
  SetToolCursor(m_ToolMode);
  // These modes, like any beyond kIMPN_ToolFrameInside, get their cursor set but leave the message
  // unhandled, so default processing still runs.
  if (m_ToolMode > kIMPN_ToolFrameInside || m_ToolMode == kWKRX_ToolPlaceHorizontalGuide ||
      m_ToolMode == kWKRX_ToolPlaceVerticalGuide || m_ToolMode == kWKRX_ToolMoveOrigin) {
    handled = FALSE;
    return 0;
  }
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Press

LRESULT WKRX_SheetView::OnButtonDown(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
  if (m_Sheet == nullptr) {
    handled = FALSE;
    return 0;
  }
  const POINT client = PointOf(lParam);
  // Receives the guide under the pointer, which a guide tool then erases and moves.
  long guide = -1;
  m_ToolMode = DetermineActiveTool(ClientToView(client), KeyDown(VK_CONTROL), KeyDown(VK_MENU),
                                   KeyDown(VK_SPACE), guide);
  // Set before the switch, so every tool starts out tracking. The zoom case clears it again.
  m_Tracking = true;
  m_LastPoint = client;
  switch (m_ToolMode) {
    case kIMPN_ToolPan:
      WKRX_CursorManager::SetClosedHandCursor();
      SetCapture();
      break;
    case kIMPN_ToolMeasure:
      SetCapture();
      // The press point, the displayed size and kMeasureRules decide whether the drag measures
      // anything at all.
      m_Measure.emplace(ClientToView(client), DisplayedExtent(), kMeasureRules);
      ::SendMessageW(m_Frame, WKRX_WM_SHOWPALETTE, kWKRX_MeasurementPaletteCommand, 0);
      break;
    case kIMPN_ToolZoom: {
      // Zoom out needs Shift and zoom in needs no Shift. Each direction is tried only while
      // m_ZoomLevel is on the allowed side of its limit level.
      const long old = m_ZoomLevel;
      const IMPN_PointT<long> at = ClientToView(client);
      if (KeyDown(VK_SHIFT)) {
        if (m_ZoomLevel <= kIMPN_ZoomLevel1to256)
          ZoomOut(at, false);
      } else if (m_ZoomLevel >= kIMPN_ZoomLevel4to1) {
        ZoomIn(at, false);
      }
      // An unchanged level means the limit was reached, and the cursor shows that.
      if (old == m_ZoomLevel)
        WKRX_CursorManager::SetZoomLimitCursor();
      // The frame is passed by address to a local. This holds only because SendMessageW returns
      // after the frame window has handled it.
      IMPN_RectT<double> frame = GetNormalizedViewFrame();
      ::SendMessageW(m_Frame, WKRX_WM_ZOOMLEVELCHANGED,
                     static_cast<WPARAM>(old | static_cast<long>(m_ZoomLevel) << 16),
                     reinterpret_cast<LPARAM>(&frame));
      // The packed WPARAM keeps the old level in the low 16 bits and the new one above it. For
      // example, old 3 and new 4 give 0x00040003.
      EraseAndRefreshView();
      // The zoom takes no capture, so its release may go to another window: it tracks nothing.
      m_Tracking = false;
      break;
    }
    case kIMPN_ToolDensitometerNoFrame:
    case kIMPN_ToolDensitometer:
      // The densitometer tools clear the old frame and then start a new band like the frame-edge
      // tools do.
      ResetDensitometerFrame();
      RefreshView();
      [[fallthrough]];
    case kIMPN_ToolFrameTop:
    case kIMPN_ToolFrameBottom:
    case kIMPN_ToolFrameLeft:
    case kIMPN_ToolFrameRight:
    case kIMPN_ToolFrameInside:
      // The band starts from the current frame mapped into the view, so edge and inside tools
      // adjust the existing frame.
      m_Band.emplace(static_cast<IMPN_ToolMode>(m_ToolMode), ClientToView(client),
                     ImageRectToViewFrameRect(m_DensitometerFrame), DisplayedExtent(), kBandClick);
      SetCapture();
      break;
    case kIMPN_ToolHorizontalGuide:
    case kIMPN_ToolVerticalGuide: {
      const bool horizontal = m_ToolMode == kIMPN_ToolHorizontalGuide;
      IMPN_GuideLines& guides = ViewedGuideLines();
      // Takes the guide out of its set while it is dragged. m_MovingGuide records whether one was
      // actually removed, so a lost capture can put it back.
      m_MovingGuide = (horizontal ? guides.horizontal : guides.vertical).erase(guide) > 0;
      m_MovedGuideInHorizontalSet = horizontal;
      m_MovedGuide = guide;
      const SIZE size = ClientSize();
      // A horizontal guide runs across the screen unless the view is turned sideways, in which
      // case it runs down the screen.
      const bool acrossScreen = horizontal != ViewTurn().IsSideways();
      // Repaints a 5-pixel strip around the press to wipe the removed guide. For example, a press
      // at y = 100 repaints rows 98 to 102.
      const RECT band = acrossScreen ? RECT{0, client.y - 2, size.cx, client.y + 3}
                                     : RECT{client.x - 2, 0, client.x + 3, size.cy};
      InvalidateRect(&band, TRUE);
      m_MarkerDrag = CKRX_MarkerDrag(acrossScreen ? CKRX_MarkerDrag::Kind::kHorizontalLine
                                                  : CKRX_MarkerDrag::Kind::kVerticalLine);
      SetToolCursor(m_ToolMode);
      SetCapture();
      break;
    }
    default:
      break;
  }
  return 0;
}

LRESULT WKRX_SheetView::OnBeginGuideDrag(UINT, WPARAM wParam, LPARAM, BOOL&) {
  // A non-zero wParam means a horizontal guide, and the viewer sends 1 for it. Unlike moving an
  // existing guide, the line's direction here follows wParam and not the view's turn.
  m_ToolMode = wParam != 0 ? kWKRX_ToolPlaceHorizontalGuide : kWKRX_ToolPlaceVerticalGuide;
  if (wParam != 0)
    WKRX_CursorManager::SetPlaceGuideHorzCursor();
  else
    WKRX_CursorManager::SetPlaceGuideVertCursor();
  m_Tracking = true;
  m_MarkerDrag = CKRX_MarkerDrag(wParam != 0 ? CKRX_MarkerDrag::Kind::kHorizontalLine
                                             : CKRX_MarkerDrag::Kind::kVerticalLine);
  SetCapture();
  return 0;
}

LRESULT WKRX_SheetView::OnBeginOriginDrag(UINT, WPARAM, LPARAM, BOOL&) {
  m_ToolMode = kWKRX_ToolMoveOrigin;
  WKRX_CursorManager::SetSetOriginCursor();
  m_Tracking = true;
  m_MarkerDrag = CKRX_MarkerDrag(CKRX_MarkerDrag::Kind::kCross);
  SetCapture();
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Move

LRESULT WKRX_SheetView::OnMouseMove(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled) {
  if (m_Sheet == nullptr) {
    handled = FALSE;
    return 0;
  }
  const POINT client = PointOf(lParam);
  const IMPN_PointT<long> at = ClientToView(client);
  // The pointer in units is sent to the parent on every move, whatever the tool, so the rulers can
  // follow it.
  IMPN_PointT<double> units = UnitLengths(at);
  ::SendMessageW(GetParent(), WKRX_WM_CURSORPOSITION, reinterpret_cast<WPARAM>(&units), 0);
  const bool buttonDown = (wParam & MK_LBUTTON) != 0;
  const bool shift = (wParam & MK_SHIFT) != 0;
  bool measured = false;
  // With no button held, the point densitometer reads the block under the pointer as the pointer
  // moves.
  if (m_ToolMode == kIMPN_ToolDensitometerNoFrame && !buttonDown) {
    SendDensitometer(PointBlock(at));
  } else if (buttonDown && m_Tracking) {
    switch (m_ToolMode) {
      case kIMPN_ToolPan:
        // Scrolls against the pointer's motion, so the image follows the hand. For example, moving
        // 10 pixels right lowers the offset by 10.
        SetScrollOffset(m_ptOffset.x - (client.x - m_LastPoint.x),
                        m_ptOffset.y - (client.y - m_LastPoint.y), TRUE);
        // Deltas are taken from the previous move, not from the press.
        m_LastPoint = client;
        break;
      case kIMPN_ToolMeasure:
        MeasureTo(client, shift);
        measured = true;
        break;
      case kWKRX_ToolPlaceHorizontalGuide:
      case kWKRX_ToolPlaceVerticalGuide:
      case kIMPN_ToolHorizontalGuide:
      case kIMPN_ToolVerticalGuide:
      case kWKRX_ToolMoveOrigin:
        MoveMarker(client);
        break;
      case kIMPN_ToolDensitometerNoFrame:
      case kIMPN_ToolDensitometer:
      case kIMPN_ToolFrameTop:
      case kIMPN_ToolFrameBottom:
      case kIMPN_ToolFrameLeft:
      case kIMPN_ToolFrameRight:
      case kIMPN_ToolFrameInside:
        TrackDensitometer(client, shift);
        break;
      default:
        break;
    }
  }
  // A measuring move has already sent its own reading with distances, and this generic one would
  // overwrite it.
  if (!measured)
    ::SendMessageW(m_Frame, WKRX_WM_MEASUREMENTCHANGED, reinterpret_cast<WPARAM>(&units), 0);
  return 0;
}

// The 1:1 pixels under one screen pixel, or under a group of them when zoomed in.
IMPN_RectT<long> WKRX_SheetView::PointBlock(IMPN_PointT<long> at) {
  // Rounds down, so the block is the one at or before the pointer on the zoomed grid.
  return ViewFrameRectToImageRect(CKRX_PointBlock(at, m_ZoomLevel, kPointBlockRounding));
}

void WKRX_SheetView::MoveMarker(POINT client) {
  // Redraws only when the marker's move reports a change, which avoids XOR flicker.
  if (m_MarkerDrag.MoveTo(ClientToView(client)))
    ShowFeedback(MarkerLines());
}

void WKRX_SheetView::MeasureTo(POINT client, bool shift) {
  IMPN_PointT<double> pointer = UnitLengths(ClientToView(client));
  // Without a measurement under way, the step keeps its default values.
  CKRX_MeasureTracking::Step step;
  if (m_Measure) {
    m_Measure->SetAxisLock(shift);
    step = m_Measure->MoveTo(ClientToView(client));
  }
  // A press beside the image, or a sheet without a resolution, measures nothing.
  if (!step.measures || !HasResolution()) {
    ::SendMessageW(m_Frame, WKRX_WM_MEASUREMENTCHANGED, reinterpret_cast<WPARAM>(&pointer), 0);
    return;
  }
  const POINT p = ToClient(m_Measure->Press());
  const POINT end = ToClient(step.lineEnd);
  // Draws an 11-pixel cross at the press. LineTo leaves out its end pixel, so the -5/+6 bounds
  // span five pixels on each side.
  std::vector<Polyline> lines = {{POINT{p.x - 5, p.y}, POINT{p.x + 6, p.y}},
                                 {POINT{p.x, p.y - 5}, POINT{p.x, p.y + 6}}};
  // The line from the press is added only once the end has moved off the press point.
  if (end.x != p.x || end.y != p.y)
    lines.push_back({p, end});
  ShowFeedback(std::move(lines));

  IMPN_PointT<double> at = UnitLengths(step.measuredTo);
  const IMPN_PointT<double> from = UnitLengths(m_Measure->Press());
  // The distances are signed and measured in units from the press. They go with the measured point
  // as the LPARAM.
  double distances[2] = {at.x - from.x, at.y - from.y};
  ::SendMessageW(m_Frame, WKRX_WM_MEASUREMENTCHANGED, reinterpret_cast<WPARAM>(&at),
                 reinterpret_cast<LPARAM>(distances));
}

void WKRX_SheetView::TrackDensitometer(POINT client, bool shift) {
  if (!m_Band)
    return;
  const IMPN_RectT<long> view = m_Band->MoveTo(ClientToView(client), shift);
  const POINT topLeft = ToClient(IMPN_PointT<long>(view.left, view.top));
  const POINT bottomRight = ToClient(IMPN_PointT<long>(view.Right(), view.Bottom()));
  // Five points close the rectangle: down the left side, across the bottom, up the right side,
  // then back to the start.
  ShowFeedback({{topLeft, POINT{topLeft.x, bottomRight.y}, bottomRight,
                 POINT{bottomRight.x, topLeft.y}, topLeft}});
}

// ---------------------------------------------------------------------------------------------
// Release

LRESULT WKRX_SheetView::OnButtonUp(UINT, WPARAM, LPARAM lParam, BOOL&) {
  if (!m_Tracking)
    return 0;
  // Cleared before the capture is released, so OnCaptureChanged ignores this release.
  m_Tracking = false;
  m_MovingGuide = false;
  const POINT client = PointOf(lParam);
  const SIZE size = ClientSize();
  // A release outside the client area drops the guide or origin. A guide moved there stays erased,
  // which deletes it.
  const bool inside = client.x >= 0 && client.y >= 0 && client.x < size.cx && client.y < size.cy;
  HideFeedback();
  // Cleared after hiding, so a later HideFeedback has nothing stale to XOR.
  m_Feedback.clear();
  switch (m_ToolMode) {
    case kIMPN_ToolPan:
      WKRX_CursorManager::SetOpenHandCursor();
      ReleaseCapture();
      m_LastPoint = POINT{0, 0};
      // Reports the final scroll position once, at the end of the pan.
      SendFrameChanged();
      break;
    case kIMPN_ToolMeasure:
      ReleaseCapture();
      m_Measure.reset();
      break;
    case kWKRX_ToolPlaceHorizontalGuide:
    case kWKRX_ToolPlaceVerticalGuide:
    case kIMPN_ToolHorizontalGuide:
    case kIMPN_ToolVerticalGuide:
      ReleaseCapture();
      if (inside && m_MarkerDrag.Placed()) {
        InsertGuide();
        RefreshView();
      }
      // Resetting the drag leaves no marker placed for MarkerLines to draw.
      m_MarkerDrag = CKRX_MarkerDrag();
      break;
    case kWKRX_ToolMoveOrigin:
      ReleaseCapture();
      if (inside && m_MarkerDrag.Placed()) {
        PlaceOrigin();
        RefreshView();
      }
      m_MarkerDrag = CKRX_MarkerDrag();
      break;
    case kIMPN_ToolDensitometerNoFrame:
    case kIMPN_ToolDensitometer:
    case kIMPN_ToolFrameTop:
    case kIMPN_ToolFrameBottom:
    case kIMPN_ToolFrameLeft:
    case kIMPN_ToolFrameRight:
    case kIMPN_ToolFrameInside: {
      const IMPN_RectT<long> made =
          m_Band ? m_Band->Release(ClientToView(client)) : IMPN_RectT<long>();
      // The band's view rectangle is turned into 1:1 image pixels.
      m_DensitometerFrame = ViewFrameRectToImageRect(made);
      // For example, a click with no motion gives a frame of zero width, so the point branch is
      // taken.
      if (m_DensitometerFrame.width > 0 && m_DensitometerFrame.height > 0) {
        SendDensitometer(m_DensitometerFrame);
      } else {
        // A click, or a drag without area, makes no frame: the readings are those of the point.
        m_DensitometerFrame = IMPN_RectT<long>(0, 0, 0, 0);
        SendDensitometer(PointBlock(ClientToView(client)));
      }
      ReleaseCapture();
      m_Band.reset();
      // Repaints so the new frame, or the removal of the old one, shows in the view.
      RefreshView();
      break;
    }
    default:
      ReleaseCapture();
      break;
  }
  return 0;
}

// lParam names the window gaining the capture. When that is this window, no drag has been lost.
LRESULT WKRX_SheetView::OnCaptureChanged(UINT, WPARAM, LPARAM lParam, BOOL&) {
  // A release ends tracking before it lets the capture go; only a capture taken away gets here
  // with tracking on.
  if (!m_Tracking || reinterpret_cast<HWND>(lParam) == m_hWnd)
    return 0;
  m_Tracking = false;
  HideFeedback();
  m_Feedback.clear();
  switch (m_ToolMode) {
    case kIMPN_ToolPan:
      m_LastPoint = POINT{0, 0};
      SendFrameChanged();
      break;
    case kIMPN_ToolHorizontalGuide:
    case kIMPN_ToolVerticalGuide:
      if (m_MovingGuide) {
        IMPN_GuideLines& guides = ViewedGuideLines();
        (m_MovedGuideInHorizontalSet ? guides.horizontal : guides.vertical).insert(m_MovedGuide);
        RefreshView();
      }
      break;
    case kIMPN_ToolDensitometerNoFrame:
    case kIMPN_ToolDensitometer:
    case kIMPN_ToolFrameTop:
    case kIMPN_ToolFrameBottom:
    case kIMPN_ToolFrameLeft:
    case kIMPN_ToolFrameRight:
    case kIMPN_ToolFrameInside:
      RefreshView();
      break;
    default:
      break;
  }
  // Every drag's state is dropped, whichever tool was in use.
  m_MovingGuide = false;
  m_Measure.reset();
  m_Band.reset();
  m_MarkerDrag = CKRX_MarkerDrag();
  // The cursor of the tool under the pointer again, not the drag's.
  POINT pointer;
  // Only when the pointer is over this window does it pick the cursor again.
  if (::GetCursorPos(&pointer) && ::WindowFromPoint(pointer) == m_hWnd) {
    ::ScreenToClient(m_hWnd, &pointer);
    m_ToolMode = ChooseTool(pointer);
    SetToolCursor(m_ToolMode);
  }
  return 0;
}

void WKRX_SheetView::InsertGuide() {
  // The 1:1 image size and the view's turn map the marker to a position in the image. The returned
  // flag, not the drawn direction, picks which set gets the guide.
  const CKRX_PlacedGuide guide =
      CKRX_GuideAt(m_MarkerDrag.DrawsHorizontal(), m_MarkerDrag.Marker(), ZoomFactor(), ViewTurn(),
                   static_cast<double>(m_Sheet->GetImageWidth(kIMPN_ZoomLevel1to1)),
                   static_cast<double>(m_Sheet->GetImageLength(kIMPN_ZoomLevel1to1)));
  IMPN_GuideLines& guides = ViewedGuideLines();
  (guide.horizontal ? guides.horizontal : guides.vertical).insert(guide.position);
}

void WKRX_SheetView::PlaceOrigin() {
  // A point of the turned image the view shows, where the rulers and read-outs count from.
  const IMPN_PointT<long> origin = CKRX_UnitOriginAt(m_MarkerDrag.Marker(), ZoomFactor());
  // Later unit readings, such as UnitLengths, use this origin.
  m_UnitOriginX = origin.x;
  m_UnitOriginY = origin.y;
}

void WKRX_SheetView::SendDensitometer(const IMPN_RectT<long>& rect) {
  // The receiver gets a pointer to this local copy, which is valid only until the synchronous
  // SendMessageW returns.
  IMPN_RectT<long> copy = rect;
  ::SendMessageW(m_Frame, WKRX_WM_DENSITOMETERMOVED, 0, reinterpret_cast<LPARAM>(&copy));
}
