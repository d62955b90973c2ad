/*
 * Keeps the platform-free state of the sheet view: the bound sheet, the zoom level taken from the
 * zoom factor table, the view's quarter-turn rotation, and which of the two surfaces is shown. It
 * converts between view frame pixels, 1:1 image pixels and unit lengths. The frame comes from
 * GetViewFrame, and every change of zoom or rotation goes through ResizeView and then
 * ScrollViewTo, so the scroll position is computed for the new image size. Apart from
 * PurgeCacheAndCloseFiles, the methods use m_Sheet without checking it, so SetSheet must bind a
 * sheet first. Changes that invalidate pending tiles stop the cached-image timer before touching
 * the queues.
 */
#include "CKRX/CKRX_SheetView.h"

#include "IMPN/IMPN_Preferences.h"
#include "IMPN/IMPN_Surface.h"
#include "IMPN/IMPN_TiledImage.h"
#include "IMPN/IMPN_Tools.h"

#include <algorithm>
#include <cstring>

namespace {

// Limits value to the range 0 to maximum, with 0 winning. For example, 500 with maximum 300 gives
// 300, -20 gives 0, and any value with maximum -50 gives 0, so an image smaller than the frame
// scrolls to its origin.
long ClampedBelow(long value, long maximum) {
  return std::max(std::min(value, maximum), 0L);
}

}  // namespace

// Starts at 1:1 with the pan tool, no rotation and the front surface, showing only the plate edge
// and guide lines.
CKRX_SheetView::CKRX_SheetView(CKRX_TilePassTiming const& tilePass)
    : m_ZoomLevel(kIMPN_ZoomLevel1to1),
      m_BackupAlignment(kIMPN_AlignPressSheets),
      m_BackupMode(0),
      m_ActiveTool(kIMPN_ToolPan),
      m_PageFlipped(false),
      m_Rotation(0),
      m_ShowPlateEdge(true),
      m_ShowPressSheetEdge(false),
      m_ShowBleed(false),
      m_ShowPageEdges(false),
      m_ShowPageNumbers(false),
      m_ShowSourceClipPaths(false),
      m_ShowTypeSafety(false),
      m_ShowGuideLines(true),
      m_ClipPathsAvailable(false),
      m_TypeSafetyAvailable(false),
      m_SavedEdgeInfo{true, true, true, true, true, true},
      m_UnitOriginX(0),
      m_UnitOriginY(0),
      m_BackgroundDrawing(true),
      m_BackOverlaysPending(false),
      m_DensitometerFrame(0, 0, 0, 0),
      m_TilePassTiming(tilePass) {}

CKRX_SheetView::~CKRX_SheetView() {
  // Releases the sheet's caches and files if a sheet is still bound. After an earlier purge this
  // does nothing.
  PurgeCacheAndCloseFiles();
}

// ---------------------------------------------------------------------------------------------
// Binding

void CKRX_SheetView::SetSheet(IMPN_Sheet* sheet) {
  // A null sheet or the sheet already bound changes nothing, not even the queues.
  if (sheet == nullptr || sheet == m_Sheet)
    return;

  // The queues point into the old sheet's tiled images.
  StopDrawCachedImageTimer();
  m_BackTileRequests.clear();
  m_FrontTileRequests.clear();
  // The old sheet's surfaces drop their visible areas before the reference is replaced.
  if (m_Sheet != nullptr) {
    ForgetVisibleArea(m_Sheet->GetFrontSurface());
    ForgetVisibleArea(m_Sheet->GetBackSurface());
  }
  m_Sheet = IMPN_SheetReference(sheet);

  // Both surfaces get the default colour before Init.
  IMPN_RGBColor8 const surfaceColour = IMPN_Preferences::sm_DefaultSurfaceColor;
  m_Sheet->GetFrontSurface().SetColor(surfaceColour);
  m_Sheet->GetBackSurface().SetColor(surfaceColour);
  m_Sheet->Init();

  std::uint32_t const mode = m_Sheet->GetBackupMode();
  // A mode above 2 keeps the mode the view had before.
  if (mode <= 2)
    m_BackupMode = static_cast<long>(mode);
  m_BackupAlignment = kIMPN_AlignPressSheets;

  // A view that was rotated keeps its rotation for the new sheet.
  ResizeView(DisplayedWidth(m_ZoomLevel), DisplayedHeight(m_ZoomLevel), false);

  IMPN_Surface& front = m_Sheet->GetFrontSurface();
  IMPN_Surface& back = m_Sheet->GetBackSurface();
  // The flags follow the front surface if it has separations, otherwise the back. With neither,
  // they keep their values from the previous sheet.
  if (front.HasSeparations()) {
    m_ClipPathsAvailable = front.HasClipPaths();
    m_TypeSafetyAvailable = front.HasTypeSafetyBoxes();
  } else if (back.HasSeparations()) {
    m_ClipPathsAvailable = back.HasClipPaths();
    m_TypeSafetyAvailable = back.HasTypeSafetyBoxes();
  }
  // The view turns to the back only when the back alone has separations. Otherwise the flip state
  // stays as it was.
  if (!front.HasSeparations() && back.HasSeparations())
    m_PageFlipped = true;

  if (IMPN_Preferences::sm_ShowImpositionOnOpen)
    ShowEdgeInfo();
  if (IMPN_Preferences::sm_RotateUprightOnOpen)
    TurnUpright();
}

// Brings the view to the rotation that shows the sheet upright, from whatever rotation it has.
void CKRX_SheetView::TurnUpright() {
  // Depends on the view's current rotation, so it runs after ResizeView has sized the view for
  // that rotation.
  std::uint16_t const orientation = m_Sheet->GetOrientation();
  // An orientation that names no side leaves the view as it is.
  if (orientation > 3)
    return;
  CKRX_QuarterTurn const remaining = CKRX_QuarterTurn::ToShowUpright(orientation) - ViewTurn();
  // Three quarters on are one quarter back.
  if (remaining == -CKRX_QuarterTurn::FromDegrees(90)) {
    Rotate(-90);
    return;
  }
  // One Rotate(90) for each quarter that Quarters reports. Each call rescrolls and refreshes.
  for (long quarter = 0; quarter < remaining.Quarters(); ++quarter)
    Rotate(90);
}

void CKRX_SheetView::PurgeCacheAndCloseFiles() {
  // A call without a bound sheet does nothing, which makes repeated purges and the destructor's
  // call harmless.
  if (m_Sheet == nullptr)
    return;
  m_BackTileRequests.clear();
  m_FrontTileRequests.clear();
  // Visible areas are forgotten on both surfaces. Caches are reset and files closed only on
  // surfaces with separations.
  for (IMPN_Surface* surface : {&m_Sheet->GetFrontSurface(), &m_Sheet->GetBackSurface()}) {
    ForgetVisibleArea(*surface);
    if (!surface->HasSeparations())
      continue;
    if (IMPN_TiledImage* image = surface->GetTiledImage())
      image->ResetCache();
    surface->CloseFiles();
  }
  // After the reset every method except this one and SetSheet needs a new sheet.
  m_Sheet.Reset();
}

// ---------------------------------------------------------------------------------------------
// Sizes and sides

long CKRX_SheetView::LevelWidth(IMPN_ZoomLevel level) const {
  return static_cast<long>(m_Sheet->GetImageWidth(level));
}

long CKRX_SheetView::LevelLength(IMPN_ZoomLevel level) const {
  return static_cast<long>(m_Sheet->GetImageLength(level));
}

long CKRX_SheetView::DisplayedWidth(IMPN_ZoomLevel level) const {
  // The level image's width as the view shows it after its turn. With the view turned on its side,
  // this is the level's length.
  return ViewTurn().TurnedExtent(LevelWidth(level), LevelLength(level)).x;
}

long CKRX_SheetView::DisplayedHeight(IMPN_ZoomLevel level) const {
  return ViewTurn().TurnedExtent(LevelWidth(level), LevelLength(level)).y;
}

IMPN_Surface& CKRX_SheetView::ViewedSurface() {
  // Guide lines follow the same flip, so the viewed surface and the viewed guide lines always
  // belong to the same side.
  return m_PageFlipped ? m_Sheet->GetBackSurface() : m_Sheet->GetFrontSurface();
}

IMPN_Surface& CKRX_SheetView::OtherSurface() {
  return m_PageFlipped ? m_Sheet->GetFrontSurface() : m_Sheet->GetBackSurface();
}

IMPN_GuideLines& CKRX_SheetView::ViewedGuideLines() {
  return m_PageFlipped ? m_BackGuideLines : m_FrontGuideLines;
}

IMPN_GuideLines& CKRX_SheetView::OtherGuideLines() {
  return m_PageFlipped ? m_FrontGuideLines : m_BackGuideLines;
}

// ---------------------------------------------------------------------------------------------
// Zoom

void CKRX_SheetView::SetZoomLevel(IMPN_ZoomLevel level, bool refresh) {
  // The unsigned cast also rejects negative levels. Refresh is deferred so that one refresh
  // follows the whole change.
  if (static_cast<unsigned long>(level) > kIMPN_ZoomLevel1to512)
    return;
  SetZoomFactor(kIMPN_ZoomFactor[level], false);
  if (refresh)
    EraseAndRefreshView();
}

void CKRX_SheetView::SetZoomLevel(IMPN_ZoomLevel level, IMPN_PointT<long> centre, bool refresh) {
  if (static_cast<unsigned long>(level) > kIMPN_ZoomLevel1to512)
    return;
  SetZoomFactor(kIMPN_ZoomFactor[level], centre, false);
  if (refresh)
    EraseAndRefreshView();
}

namespace {

IMPN_ZoomLevel Closer(IMPN_ZoomLevel level) {
  // Lower indices zoom closer. 8to1 is the closest level and 1to512 the farthest, and each end
  // stays where it is.
  return level == kIMPN_ZoomLevel8to1 ? level : static_cast<IMPN_ZoomLevel>(level - 1);
}

IMPN_ZoomLevel Further(IMPN_ZoomLevel level) {
  return level == kIMPN_ZoomLevel1to512 ? level : static_cast<IMPN_ZoomLevel>(level + 1);
}

}  // namespace

void CKRX_SheetView::ZoomIn(bool refresh) {
  SetZoomLevel(Closer(m_ZoomLevel), refresh);
}

void CKRX_SheetView::ZoomIn(IMPN_PointT<long> centre, bool refresh) {
  SetZoomLevel(Closer(m_ZoomLevel), centre, refresh);
}

void CKRX_SheetView::ZoomOut(bool refresh) {
  SetZoomLevel(Further(m_ZoomLevel), refresh);
}

void CKRX_SheetView::ZoomOut(IMPN_PointT<long> centre, bool refresh) {
  SetZoomLevel(Further(m_ZoomLevel), centre, refresh);
}

void CKRX_SheetView::SetZoomFactor(double factor, bool refresh) {
  StopDrawCachedImageTimer();
  IMPN_RectT<long> const frame = GetViewFrame();
  // The frame's middle, in displayed pixels of the current level.
  IMPN_PointT<long> centre(frame.left + frame.width / 2, frame.top + frame.height / 2);
  // An image smaller than the frame zooms about its own middle.
  long const width = DisplayedWidth(m_ZoomLevel);
  long const height = DisplayedHeight(m_ZoomLevel);
  // Otherwise the frame's middle would lie outside a narrower image and zoom about empty space.
  if (width < frame.width)
    centre.x = width / 2;
  if (height < frame.height)
    centre.y = height / 2;
  SetZoomFactor(factor, centre, refresh);
}

void CKRX_SheetView::SetZoomFactor(double factor, IMPN_PointT<long> centre, bool refresh) {
  StopDrawCachedImageTimer();
  double const old = kIMPN_ZoomFactor[m_ZoomLevel];
  // Picks the first level, the one with the largest factor, that does not exceed the request, and
  // snaps factor to it. A factor below every level leaves the level as it is and keeps the factor
  // as given.
  for (int i = 0; i < kIMPN_ZoomLevelCount; ++i) {
    if (kIMPN_ZoomFactor[i] <= factor) {
      m_ZoomLevel = static_cast<IMPN_ZoomLevel>(i);
      factor = kIMPN_ZoomFactor[i];
      break;
    }
  }
  ResizeView(DisplayedWidth(m_ZoomLevel), DisplayedHeight(m_ZoomLevel), false);
  // Moves the centre from old level pixels to new ones. For example, centre (400, 300) going from
  // factor 1 to 2 lands at (800, 600), and subtracting half the frame keeps it in the frame's
  // middle.
  double const ratio = factor / old;
  IMPN_RectT<long> const frame = GetViewFrame();
  ScrollViewTo(static_cast<long>(centre.x * ratio) - frame.width / 2,
               static_cast<long>(centre.y * ratio) - frame.height / 2, false);
  if (refresh)
    EraseAndRefreshView();
}

void CKRX_SheetView::ZoomToFit(bool refresh) {
  IMPN_RectT<long> const frame = GetViewFrame();
  IMPN_Surface& front = m_Sheet->GetFrontSurface();
  IMPN_Surface& back = m_Sheet->GetBackSurface();
  IMPN_RectT<long> fit;
  // The front's press sheet rectangle is used if the front has separations, else the back's.
  // Without separations, or with an empty rectangle, the whole level image is fitted.
  if (front.HasSeparations())
    fit = front.GetPressSheetRect();
  else if (back.HasSeparations())
    fit = back.GetPressSheetRect();
  bool const hasFit = fit.width >= 1 && fit.height >= 1;

  // The fitted rectangle in level image space, and the level's image size.
  auto fitted = [&](IMPN_ZoomLevel level) {
    return hasFit ? IMPN_Tools::ScaleRect(fit, kIMPN_ZoomFactor[level])
                  : IMPN_RectT<long>(0, 0, LevelWidth(level), LevelLength(level));
  };
  IMPN_ZoomLevel level = kIMPN_ZoomLevel1to512;
  // Tries levels from the closest outward and takes the first whose turned extent is strictly
  // smaller than the frame both ways. If none fits, 1to512 is used.
  for (int i = 0; i < kIMPN_ZoomLevel1to512; ++i) {
    IMPN_RectT<long> const r = fitted(static_cast<IMPN_ZoomLevel>(i));
    IMPN_PointT<long> const extent = ViewTurn().TurnedExtent(r.width, r.height);
    if (extent.x < frame.width && extent.y < frame.height) {
      level = static_cast<IMPN_ZoomLevel>(i);
      break;
    }
  }
  // Always refreshed, whatever refresh says, so the resized image is shown before the scroll
  // below.
  SetZoomLevel(level, true);

  // Put the middle of the fitted rectangle in the middle of the frame.
  IMPN_RectT<long> const shown =
      ViewTurn().TurnRect(fitted(level), LevelWidth(level), LevelLength(level));
  ScrollViewTo(shown.left + shown.width / 2 - frame.width / 2,
               shown.top + shown.height / 2 - frame.height / 2, false);
  if (refresh)
    EraseAndRefreshView();
}

void CKRX_SheetView::AdjustFrameToFit(IMPN_RectT<double>& rect) {
  // A rectangle without extent in either direction (a click, not a drag) has no scale to
  // fill the frame with: it would zoom without bound and scroll to no position.
  if (!(rect.width > 0.0) && !(rect.height > 0.0))
    return;
  IMPN_RectT<long> const frame = GetViewFrame();
  // The ratios by which the rectangle would have to grow to fill the frame in each direction.
  double const ax = frame.width / rect.width;
  double const ay = frame.height / rect.height;
  double s = ay;
  // The rectangle grows in its short direction to the frame's aspect, keeping its centre. For
  // example, frame 800×600 and rect 200×100 give ax 4 and ay 6, so the height becomes 600/4 = 150,
  // top moves up 25 and s is 4.
  if (ax > ay) {
    double const newWidth = frame.width / ay;
    rect.left += (newWidth - rect.width) * -0.5;
    rect.width = newWidth;
    s = ay;
  } else if (ay > ax) {
    double const newHeight = frame.height / ax;
    rect.top += (newHeight - rect.height) * -0.5;
    rect.height = newHeight;
    s = frame.height / newHeight;
  }

  // p is the zoom step as a power of two: the smallest one at least s when s is 2 or more, the
  // largest one at most s when s is below 1. With s from 1 up to 2, p stays 1 and the zoom is
  // kept. For example, s 4 gives p 4, s 3 gives 4 and s 0.3 gives 0.25.
  double p = 1.0;
  if (s >= 2.0) {
    while (s > p)
      p *= 2.0;
  } else if (s < 1.0) {
    while (p > s)
      p *= 0.5;
  }
  if (s >= 2.0 || s < 1.0)
    SetZoomFactor(kIMPN_ZoomFactor[m_ZoomLevel] * p, false);

  // Moves the rectangle into the new level's pixels, so the scroll below centres it. In the
  // example it becomes 800×600 and fills the frame.
  rect.top *= p;
  rect.left *= p;
  rect.width *= p;
  rect.height *= p;
  ScrollViewTo(static_cast<long>(rect.left + 0.5 * rect.width) - frame.width / 2,
               static_cast<long>(rect.top + 0.5 * rect.height) - frame.height / 2, false);
}

// ---------------------------------------------------------------------------------------------
// Rotation, flipping, opacity

void CKRX_SheetView::Rotate(long degrees) {
  // Only quarter turns either way. Any other angle is ignored without stopping the timer.
  if (degrees != 90 && degrees != -90)
    return;
  StopDrawCachedImageTimer();
  IMPN_RectT<long> const frame = GetViewFrame();
  long const hw = frame.width / 2;
  long const hh = frame.height / 2;
  long const cx = frame.left + hw;
  long const cy = frame.top + hh;

  // The image as shown turns by the step: its old centre stays in the middle of the frame.
  CKRX_QuarterTurn const step = CKRX_QuarterTurn::FromDegrees(degrees);
  long const shownWidth = DisplayedWidth(m_ZoomLevel);
  long const shownHeight = DisplayedHeight(m_ZoomLevel);
  IMPN_PointT<long> const newExtent = step.TurnedExtent(shownWidth, shownHeight);
  // The frame's middle turned with the image, so the same image point comes back to the middle
  // after the turn.
  IMPN_PointT<long> const centre =
      step.TurnPoint(IMPN_PointT<long>(cx, cy), shownWidth, shownHeight);
  // Clamped so the frame stays inside the turned image, or at its origin when the image is smaller
  // than the frame.
  long const x = ClampedBelow(centre.x - hw, newExtent.x - frame.width);
  long const y = ClampedBelow(centre.y - hh, newExtent.y - frame.height);

  // The rotation is updated before ResizeView, so later DisplayedWidth and DisplayedHeight calls
  // see the new turn.
  m_Rotation = (ViewTurn() + step).Degrees();
  ResizeView(newExtent.x, newExtent.y, false);
  ScrollViewTo(x, y, true);
}

void CKRX_SheetView::RotateLeft() {
  Rotate(-90);
}

void CKRX_SheetView::RotateRight() {
  Rotate(90);
}

void CKRX_SheetView::TogglePageFlipped() {
  // The surfaces, opacity and guide lines used afterwards all follow this flag.
  m_PageFlipped = !m_PageFlipped;
  EraseAndRefreshView();
}

int CKRX_SheetView::GetSheetOpacity() {
  return static_cast<int>(ViewedSurface().GetOpacity());
}

void CKRX_SheetView::SetSheetOpacity(int opacity) {
  // The unsigned cast rejects negatives as well as values above 100. Out-of-range values change
  // nothing, but the view still refreshes.
  if (static_cast<unsigned int>(opacity) <= 100)
    ViewedSurface().SetOpacity(static_cast<std::uint32_t>(opacity));
  RefreshView();
}

void CKRX_SheetView::AdjustSheetOpacity(int delta) {
  // Not clamped: a delta past either end leaves the opacity unchanged, so 95 + 10 is ignored
  // rather than becoming 100.
  SetSheetOpacity(GetSheetOpacity() + delta);
}

void CKRX_SheetView::ResetUnitOrigin() {
  // The origin is kept in 1:1 image pixels and is scaled by the zoom factor when lengths are
  // measured.
  m_UnitOriginX = 0;
  m_UnitOriginY = 0;
}

// ---------------------------------------------------------------------------------------------
// Coordinates

IMPN_RectT<long> CKRX_SheetView::TransformRect(IMPN_RectT<long> const& r, long angle, long width,
                                               long length) {
  // Undoes the quarter turn of angle on a rectangle within an image of width by length.
  return CKRX_QuarterTurn::FromDegrees(angle).UnturnRect(r, width, length);
}

IMPN_RectT<long> CKRX_SheetView::ViewFrameRectToImageRect(IMPN_RectT<long> const& rect) {
  // Scales back to 1:1 first and then undoes the turn with the 1:1 extents.
  // ImageRectToViewFrameRect applies the same steps in reverse order.
  IMPN_RectT<long> const scaled = IMPN_Tools::ScaleRect(rect, 1.0 / kIMPN_ZoomFactor[m_ZoomLevel]);
  return ViewTurn().UnturnRect(scaled, LevelWidth(kIMPN_ZoomLevel1to1),
                               LevelLength(kIMPN_ZoomLevel1to1));
}

IMPN_RectT<long> CKRX_SheetView::ImageRectToViewFrameRect(IMPN_RectT<long> const& rect) {
  IMPN_RectT<long> const turned =
      ViewTurn().TurnRect(rect, LevelWidth(kIMPN_ZoomLevel1to1), LevelLength(kIMPN_ZoomLevel1to1));
  return IMPN_Tools::ScaleRect(turned, kIMPN_ZoomFactor[m_ZoomLevel]);
}

IMPN_RectT<double> CKRX_SheetView::GetNormalizedViewFrame() {
  IMPN_RectT<long> const frame = GetViewFrame();
  double const w = static_cast<double>(DisplayedWidth(m_ZoomLevel));
  double const h = static_cast<double>(DisplayedHeight(m_ZoomLevel));
  // An empty image gives an empty rectangle instead of dividing by zero. Otherwise each field is a
  // fraction of the displayed image size.
  if (w <= 0.0 || h <= 0.0)
    return IMPN_RectT<double>();
  return IMPN_RectT<double>(frame.top / h, frame.left / w, frame.width / w, frame.height / h);
}

IMPN_PointT<double> CKRX_SheetView::ImageToUnitPoint(IMPN_PointT<long> const& p, IMPN_Units units) {
  // Uses the sheet's own resolutions, for points in image orientation.
  return UnitLengthsFromOrigin(p, m_Sheet->GetXResolution(), m_Sheet->GetYResolution(), units);
}

IMPN_PointT<double> CKRX_SheetView::ViewPointToUnitLengths(IMPN_PointT<long> const& viewPoint,
                                                           IMPN_Units units) {
  // For points as the screen shows them, the resolutions are swapped to match the view's turn.
  IMPN_PointT<float> const resolutions = ScreenResolutions();
  return UnitLengthsFromOrigin(viewPoint, resolutions.x, resolutions.y, units);
}

IMPN_PointT<float> CKRX_SheetView::ScreenResolutions() const {
  // On its side the sheet's vertical resolution runs along the screen's x axis.
  float const x = m_Sheet->GetXResolution();
  float const y = m_Sheet->GetYResolution();
  return ViewTurn().TurnedExtent(x, y);
}

IMPN_PointT<double> CKRX_SheetView::UnitLengthsFromOrigin(IMPN_PointT<long> const& p,
                                                          float xResolution, float yResolution,
                                                          IMPN_Units units) const {
  // An unknown unit gives a factor of 0, so both lengths come out 0.
  double const u = (units >= 0 && units < kIMPN_UnitCount) ? kIMPN_UnitConversions[units] : 0.0;
  float const zf = kIMPN_ZoomFactor[m_ZoomLevel];
  float const xScale = zf * xResolution;
  float const yScale = zf * yResolution;
  // A sheet without a resolution has no lengths to give.
  double const x = xScale == 0.0f ? 0.0
                                  : u / static_cast<double>(xScale) *
                                        (p.x - static_cast<double>(zf) * m_UnitOriginX);
  double const y = yScale == 0.0f ? 0.0
                                  : u / static_cast<double>(yScale) *
                                        (p.y - static_cast<double>(zf) * m_UnitOriginY);
  return IMPN_PointT<double>(x, y);
}
