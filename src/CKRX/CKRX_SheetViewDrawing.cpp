// Tile ranges, tile requests and the order in which the two sides and their overlays are drawn.
#include "CKRX/CKRX_SheetView.h"

#include "IMPN/IMPN_BackgroundBuild.h"
#include "IMPN/IMPN_Surface.h"
#include "IMPN/IMPN_TiledImage.h"

#include <algorithm>
#include <chrono>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

std::uint32_t SystemTicks() {
#ifdef _WIN32
  return static_cast<std::uint32_t>(GetTickCount());
#else
  using namespace std::chrono;
  return static_cast<std::uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
#endif
}

// Shared by every sheet view of the process; while it is null, nobody hears about pictures.
CKRX_PictureListener* g_PictureListener = nullptr;

void TellDrawingBegun() {
  if (g_PictureListener)
    g_PictureListener->DrawingBegun();
}

void TellPictureDrawn() {
  if (g_PictureListener)
    g_PictureListener->PictureDrawn();
}

}  // namespace

// Replaces the listener for all views at once, including views that are already partway through a
// picture.
void CKRX_SheetView::SetPictureListener(CKRX_PictureListener* listener) {
  g_PictureListener = listener;
}

// An empty source is allowed: DrawCachedImage then falls back to SystemTicks for each firing.
void CKRX_SheetView::SetTickSource(TickSource source) {
  m_TickSource = std::move(source);
}

// ---------------------------------------------------------------------------------------------
// Tile ranges

IMPN_RectT<long> CKRX_SheetView::FrameInLevelImage() {
  // The view frame is in view image space, which is turned. Unturning it against the level's
  // upright width and length gives the rectangle that the tiles are laid out in.
  return ViewTurn().UnturnRect(GetViewFrame(), LevelWidth(m_ZoomLevel), LevelLength(m_ZoomLevel));
}

// The range holds tile origins in level pixels, not tile indices. Both corners are snapped down to
// a multiple of the tile size and clamped to the image. If there is no tiled image, or the tile
// size is not positive, the default range comes back and every loop over it is skipped.
IMPN_TileRange CKRX_SheetView::TileRangeOf(IMPN_RectT<long> const& rect, IMPN_Surface& surface) {
  IMPN_TileRange range;
  IMPN_TiledImage* image = surface.GetTiledImage();
  if (image == nullptr)
    return range;
  long const tw = image->GetTileWidth(m_ZoomLevel);
  long const th = image->GetTileLength(m_ZoomLevel);
  if (tw <= 0 || th <= 0)
    return range;
  // The visible area is recorded before the range is worked out, so every range query also tells
  // the tiled image what this view shows.
  image->SetVisibleArea(this, m_ZoomLevel, rect);
  range.firstX = std::max((rect.left / tw) * tw, 0L);
  // Example: tile width 256, rect from 300 to 900, 3 tiles across. firstX = 256 and lastX =
  // min(768, 512) = 512, so the loops visit x = 256 and x = 512.
  range.lastX = std::min((rect.Right() / tw) * tw, (image->GetTilesAcross(m_ZoomLevel) - 1) * tw);
  range.firstY = std::max((rect.top / th) * th, 0L);
  range.lastY = std::min((rect.Bottom() / th) * th, (image->GetTilesDown(m_ZoomLevel) - 1) * th);
  range.xStep = tw;
  range.yStep = th;
  range.valid = true;
  return range;
}

// Called whenever the other side is not shown, so its tiled image stops counting this view as
// showing any of it.
void CKRX_SheetView::ForgetVisibleArea(IMPN_Surface& surface) {
  if (IMPN_TiledImage* image = surface.GetTiledImage())
    image->ForgetVisibleArea(this);
}

IMPN_TileRange CKRX_SheetView::DetermineFrontTileRange(IMPN_Surface& surface) {
  return TileRangeOf(FrameInLevelImage(), surface);
}

// Moves the front frame's level rectangle to where the back surface lies beneath it, shifted by
// the sheet's backup offsets. Example for mode 1: level width 1000, frame left 100, width 200, dx
// 10 gives left = 1000 - 100 - 200 - 10 = 690. Mode 2 mirrors top against the level length in the
// same way. The width and height are kept in every mode.
IMPN_RectT<long> CKRX_SheetView::GetViewFrameMirrored() {
  IMPN_RectT<long> r = FrameInLevelImage();
  long const dx = m_Sheet->GetBackupOffsetX(m_BackupAlignment, m_ZoomLevel);
  long const dy = m_Sheet->GetBackupOffsetY(m_BackupAlignment, m_ZoomLevel);
  long const x0 = r.left;
  long const y0 = r.top;
  switch (m_BackupMode) {
    case 1:
      r.left = LevelWidth(m_ZoomLevel) - x0 - r.width - dx;
      r.top = dy + y0;
      break;
    case 2:
      r.left = dx + x0;
      r.top = LevelLength(m_ZoomLevel) - y0 - r.height - dy;
      break;
    default:
      r.left = 0;
      r.top = 0;
      break;
  }
  return r;
}

IMPN_TileRange CKRX_SheetView::DetermineBackTileRange(IMPN_Surface& surface) {
  // Mode 0 shows no back. The invalid range makes the drawing, queueing and counting of the back
  // all do nothing.
  if (m_BackupMode == 0)
    return IMPN_TileRange();
  return TileRangeOf(GetViewFrameMirrored(), surface);
}

// A tile counts as current when its stamp is at least the surface's stamp; every other tile counts
// as stale. Both counts stay 0 when the range is invalid or there is no tiled image.
void CKRX_SheetView::CountTileStates(IMPN_Surface& surface, IMPN_TileRange const& range,
                                     long& current, long& stale) {
  current = 0;
  stale = 0;
  IMPN_TiledImage* image = surface.GetTiledImage();
  if (!range.valid || image == nullptr)
    return;
  long const stamp = static_cast<long>(surface.GetTimeStamp());
  for (long y = range.firstY; y <= range.lastY; y += range.yStep) {
    for (long x = range.firstX; x <= range.lastX; x += range.xStep) {
      if (image->GetTileTimeStamp(y, x, m_ZoomLevel) >= stamp)
        ++current;
      else
        ++stale;
    }
  }
}

void CKRX_SheetView::DetermineFrontTileRangeState(IMPN_Surface& surface, long& current,
                                                  long& stale) {
  // Going through DetermineFrontTileRange also updates the tiled image's visible area for this
  // view.
  CountTileStates(surface, DetermineFrontTileRange(surface), current, stale);
}

void CKRX_SheetView::DetermineBackTileRangeState(IMPN_Surface& surface, long& current,
                                                 long& stale) {
  CountTileStates(surface, DetermineBackTileRange(surface), current, stale);
}

// ---------------------------------------------------------------------------------------------
// Which side shows

int CKRX_SheetView::ViewedOpacity() {
  // A viewed side with no separations counts as opacity 0. That lets OtherSideShown treat the back
  // as fully showing through it.
  IMPN_Surface& viewed = ViewedSurface();
  return viewed.HasSeparations() ? static_cast<int>(viewed.GetOpacity()) : 0;
}

bool CKRX_SheetView::OtherSideShown() {
  // The back shows only when there is a backup mode, the back has plates, and the viewed side is
  // below full opacity. At 100 the front covers the back entirely, so the back is neither drawn
  // nor queued.
  return m_BackupMode != 0 && OtherSurface().HasSeparations() && ViewedOpacity() <= 99;
}

bool CKRX_SheetView::ViewedTilesErased(int opacity) {
  // At full opacity a tile covers whatever is beneath it anyway, so only translucent tiles with no
  // back under them are erased first.
  return !OtherSideShown() && opacity <= 99;
}

// ---------------------------------------------------------------------------------------------
// Drawing at once

void CKRX_SheetView::DrawImage(CKRX_Context& context) {
  // Without a sheet nothing is drawn and the listener hears nothing.
  if (m_Sheet == nullptr)
    return;
  TellDrawingBegun();
  IMPN_Surface& viewed = ViewedSurface();
  IMPN_Surface& other = OtherSurface();
  // The back is drawn first so that the front's translucent tiles blend over it. When the back is
  // hidden, its visible area is forgotten instead.
  if (OtherSideShown())
    DrawBack(context, other, DetermineBackTileRange(other), OtherGuideLines());
  else
    ForgetVisibleArea(other);
  if (viewed.HasSeparations())
    DrawFront(context, viewed, DetermineFrontTileRange(viewed), ViewedGuideLines());
  TellPictureDrawn();
  PictureCompleted();
  // Comes after the picture is complete, because ReportUnreadablePlates must neither draw nor load
  // tiles.
  NoticeUnreadablePlates();
}

void CKRX_SheetView::DrawBack(CKRX_Context& context, IMPN_Surface& surface, IMPN_TileRange range,
                              IMPN_GuideLines& guides) {
  if (m_BackupMode == 0)
    return;
  int const opacity = static_cast<int>(surface.GetOpacity());
  // The back's tiles and overlays are all drawn inside one back mode at the surface's opacity.
  BeginBackMode(context, opacity);
  IMPN_TiledImage* image = surface.GetTiledImage();
  if (range.valid && image != nullptr) {
    long const stamp = static_cast<long>(surface.GetTimeStamp());
    // A back tile is erased whenever it is translucent: nothing lies under the back.
    for (long y = range.firstY; y <= range.lastY; y += range.yStep)
      for (long x = range.firstX; x <= range.lastX; x += range.xStep)
        DrawBackTile(context, image->GetTile(y, x, m_ZoomLevel, stamp), surface.GetColor(),
                     opacity <= 99);
  }
  DrawOverlays(context, surface, guides, true);
  EndBackMode(context);
}

void CKRX_SheetView::DrawFront(CKRX_Context& context, IMPN_Surface& surface, IMPN_TileRange range,
                               IMPN_GuideLines& guides) {
  int const opacity = static_cast<int>(surface.GetOpacity());
  BeginFrontMode(context, opacity);
  // Decided once for all of this side's tiles. It is false when the back shows through, so the
  // front blends over the back.
  bool const erase = ViewedTilesErased(opacity);
  IMPN_TiledImage* image = surface.GetTiledImage();
  if (range.valid && image != nullptr) {
    long const stamp = static_cast<long>(surface.GetTimeStamp());
    for (long y = range.firstY; y <= range.lastY; y += range.yStep)
      for (long x = range.firstX; x <= range.lastX; x += range.xStep)
        DrawFrontTile(context, image->GetTile(y, x, m_ZoomLevel, stamp), surface.GetColor(), erase);
  }
  DrawOverlays(context, surface, guides, false);
  EndFrontMode(context);
}

void CKRX_SheetView::DrawOverlays(CKRX_Context& context, IMPN_Surface& surface,
                                  IMPN_GuideLines& guides, bool back) {
  // Overlays go in a fixed order over the side's tiles. The plate edge spans the whole level image
  // at the current zoom level.
  if (m_ShowPlateEdge)
    DrawPlateEdge(context,
                  IMPN_RectT<long>(0, 0, LevelWidth(m_ZoomLevel), LevelLength(m_ZoomLevel)), back);
  if (m_ShowPressSheetEdge)
    DrawPressSheetEdge(context, surface.GetPressSheetRect(), back);
  if (m_ShowBleed) {
    // Source clip paths take the place of the bleed rectangles when they are available. Otherwise
    // both the bleed rectangles and the largest bleed rectangles are drawn.
    if (m_ClipPathsAvailable)
      DrawSourceClipPaths(context, surface.GetClipPaths(), back);
    else {
      DrawBleedEdges(context, surface.GetBleedRects(), back);
      DrawBleedEdges(context, surface.GetMaxBleedRects(), back);
    }
  }
  if (m_ShowPageEdges || m_ShowPageNumbers)
    DrawPageEdges(context, surface.GetPageEdges(), back, m_ShowPageEdges, m_ShowPageNumbers);
  if (m_ShowTypeSafety)
    DrawTypeSafetyEdges(context, surface.GetTypeSafetyRects(), back);
  if (m_ShowGuideLines)
    DrawGuideLines(context, guides, back);
  // The frame is drawn only over the front and only for the framed densitometer tool, not the
  // no-frame one.
  if (!back && m_ActiveTool == kIMPN_ToolDensitometer)
    DrawDensitometerFrame(context, m_DensitometerFrame);
}

void CKRX_SheetView::DrawBackTile(CKRX_Context& context, IMPN_BitMap const* tile,
                                  IMPN_RGBColor8 colour, bool erase) {
  DrawTile(context, tile, colour, erase);
}

void CKRX_SheetView::DrawFrontTile(CKRX_Context& context, IMPN_BitMap const* tile,
                                   IMPN_RGBColor8 colour, bool erase) {
  DrawTile(context, tile, colour, erase);
}

void CKRX_SheetView::DrawTile(CKRX_Context& context, IMPN_BitMap const* tile, IMPN_RGBColor8 colour,
                              bool erase) {
  // A tile with no bitmap leaves its area as it was.
  if (tile == nullptr)
    return;
  // Filling with the surface colour first makes a translucent bitmap blend over that colour rather
  // than over the previous picture.
  if (erase)
    EraseTile(context, tile->rect, colour);
  DrawBitMapToContext(tile, context, tile->rect);
}

// ---------------------------------------------------------------------------------------------
// Drawing in the background

void CKRX_SheetView::QueueTiles(IMPN_Surface& surface, IMPN_TileRange const& range,
                                TileQueue& requests) {
  // Queues one request per tile, row by row and left to right, all with the surface's opacity,
  // stamp and colour as they are at queue time. One surface's requests are therefore contiguous,
  // which CollectBatches relies on.
  IMPN_TiledImage* image = surface.GetTiledImage();
  if (!range.valid || image == nullptr)
    return;
  IMPN_ImageTile request;
  request.image = image;
  request.opacity = static_cast<long>(surface.GetOpacity());
  request.timeStamp = static_cast<long>(surface.GetTimeStamp());
  request.colour = surface.GetColor();
  for (long y = range.firstY; y <= range.lastY; y += range.yStep) {
    for (long x = range.firstX; x <= range.lastX; x += range.xStep) {
      request.x = x;
      request.y = y;
      requests.push_back(request);
    }
  }
}

void CKRX_SheetView::QueueVisibleTiles(TileQueue& back, TileQueue& front) {
  // Makes the same choice of sides as DrawImage, so the queues hold exactly the tiles a paint
  // would draw.
  IMPN_Surface& viewed = ViewedSurface();
  IMPN_Surface& other = OtherSurface();
  if (OtherSideShown())
    QueueTiles(other, DetermineBackTileRange(other), back);
  else
    ForgetVisibleArea(other);
  if (viewed.HasSeparations())
    QueueTiles(viewed, DetermineFrontTileRange(viewed), front);
}

void CKRX_SheetView::CacheImage() {
  // Clearing the queues first means a view with no sheet leaves no earlier pass behind.
  m_BackTileRequests.clear();
  m_FrontTileRequests.clear();
  if (m_Sheet == nullptr)
    return;
  TellDrawingBegun();
  QueueVisibleTiles(m_BackTileRequests, m_FrontTileRequests);
  // A new pass owes the back's overlays and starts with no built tiles. The builds start before
  // the timer, so the first firing may find tiles ready.
  m_BackOverlaysPending = true;
  ForgetBuiltTiles();
  StartBuilding(m_BackTileRequests, m_FrontTileRequests);
  StartDrawCachedImageTimer();
}

void CKRX_SheetView::StartBuildingVisibleTiles() {
  // Only applies to background drawing at levels past 1:1. The queues here are local, so the
  // timer's queues are left untouched.
  if (m_Sheet == nullptr || !m_BackgroundDrawing || m_ZoomLevel <= kIMPN_ZoomLevel1to1)
    return;
  TileQueue back;
  TileQueue front;
  QueueVisibleTiles(back, front);
  StartBuilding(back, front);
}

void CKRX_SheetView::NoticeUnreadablePlates() {
  if (m_Sheet == nullptr)
    return;
  // Each plate is taken only once, so a plate already reported is not reported again. When there
  // are no plates the hook is not called.
  std::vector<IMPN_Separation const*> const plates = m_Sheet->TakeUnreadablePlates();
  if (!plates.empty())
    ReportUnreadablePlates(plates);
}

void CKRX_SheetView::ReportUnreadablePlates(std::vector<IMPN_Separation const*> const&) {}

void CKRX_SheetView::PictureCompleted() {}

// Ignores both rectangles and repaints the whole view.
void CKRX_SheetView::RefreshTiles(IMPN_RectT<long> const&, IMPN_RectT<long> const&) {
  RefreshView();
}

// With this default, DrawBuilt draws every built tile on every paint.
bool CKRX_SheetView::TileAreaShown(CKRX_Context&, IMPN_RectT<long> const&) {
  return true;
}

void CKRX_SheetView::ForgetBuiltTiles() {
  m_BackTilesBuilt.clear();
  m_FrontTilesBuilt.clear();
}

// Adds batches to the end of the list without clearing it, so the back and front can share one
// list. Example: 4 back requests for image A at stamp 5 and then 6 front requests for image B at
// stamp 7 give two batches, of 4 and 6 places.
void CKRX_SheetView::CollectBatches(TileQueue const& requests, std::vector<TileBatch>& batches) {
  // One surface queues its tiles together; each run of one image and stamp is one batch.
  for (auto run = requests.begin(); run != requests.end();) {
    // The run's first request stays fixed while find_if searches. The run ends at the first
    // request with a different image or stamp.
    auto const end = std::find_if(run, requests.end(), [&run](IMPN_ImageTile const& request) {
      return request.image != run->image || request.timeStamp != run->timeStamp;
    });
    // Places are stored as y then x, the order in which GetTile and GetTileTimeStamp take them.
    TileBatch batch{run->image, run->timeStamp, {}};
    batch.places.reserve(static_cast<std::size_t>(end - run));
    for (auto request = run; request != end; ++request)
      batch.places.push_back(IMPN_TiledImage::TilePlace{request->y, request->x});
    batches.push_back(std::move(batch));
    run = end;
  }
}

// Only the head of each queue is checked. If the head is ready, the whole queue is taken to have
// been asked for already and is not asked for again.
void CKRX_SheetView::RequestQueuedTiles() {
  // A queue whose next tile is ready was asked for already: a pass then only draws.
  auto const waiting = [this](TileQueue const& requests) {
    if (requests.empty())
      return false;
    IMPN_ImageTile const& next = requests.front();
    return next.image->GetTileTimeStamp(next.y, next.x, m_ZoomLevel) < next.timeStamp;
  };
  std::vector<TileBatch> batches;
  if (waiting(m_BackTileRequests))
    CollectBatches(m_BackTileRequests, batches);
  if (waiting(m_FrontTileRequests))
    CollectBatches(m_FrontTileRequests, batches);
  for (TileBatch const& batch : batches)
    batch.image->RequestTiles(m_ZoomLevel, batch.timeStamp, batch.places);
}

// Returns at once while a build is already running. The timer's RequestQueuedTiles then asks for
// whatever that build did not cover.
void CKRX_SheetView::StartBuilding(TileQueue const& back, TileQueue const& front) {
  // A build under way was started for the window's first tiles: the timer asks for what it
  // left once it has ended, rather than this thread waiting for it here.
  if (IMPN_BackgroundBuild::Instance().IsBusy())
    return;
  std::vector<TileBatch> batches;
  CollectBatches(back, batches);
  CollectBatches(front, batches);
  if (batches.empty())
    return;
  // The images outlive the build: freeing one waits for the build under way.
  IMPN_ZoomLevel const level = m_ZoomLevel;
  IMPN_BackgroundBuild::Instance().Start([batches = std::move(batches), level] {
    for (TileBatch const& batch : batches)
      batch.image->RequestTiles(level, batch.timeStamp, batch.places);
  });
}

// ---------------------------------------------------------------------------------------------
// The tile pass

// Draws each tile through the timer's context, and what lies over each side once its tiles
// are drawn.
class CKRX_SheetView::TileDrawing final : public CKRX_TilePass::Steps {
public:
  // The erase choice is fixed for the whole firing, from the viewed opacity at its start.
  TileDrawing(CKRX_SheetView& view, CKRX_Context& context)
      : m_View(view),
        m_Context(context),
        m_Erase(view.ViewedTilesErased(view.ViewedOpacity())) {}

  void BackTile(IMPN_ImageTile const& request) override {
    // Each tile gets its own mode, at the opacity queued with it. It is erased whenever it is
    // translucent, as in DrawBack.
    m_View.BeginBackMode(m_Context, static_cast<int>(request.opacity));
    m_View.DrawBackTile(m_Context, Tile(request), request.colour, request.opacity < 100);
    m_View.EndBackMode(m_Context);
  }
  void BackOverlays() override {
    // If the back has stopped showing since the pass was queued, its overlays are skipped.
    if (!m_View.OtherSideShown())
      return;
    IMPN_Surface& other = m_View.OtherSurface();
    m_View.BeginBackMode(m_Context, static_cast<int>(other.GetOpacity()));
    m_View.DrawOverlays(m_Context, other, m_View.OtherGuideLines(), true);
    m_View.EndBackMode(m_Context);
  }
  void FrontTile(IMPN_ImageTile const& request) override {
    m_View.BeginFrontMode(m_Context, static_cast<int>(request.opacity));
    m_View.DrawFrontTile(m_Context, Tile(request), request.colour, m_Erase);
    m_View.EndFrontMode(m_Context);
  }
  void PassEnded() override {
    // The front overlays are drawn once, after every tile, so no later tile covers them. The timer
    // then stops and the listener and hook hear that the picture is complete.
    m_View.BeginFrontMode(m_Context, m_View.ViewedOpacity());
    m_View.DrawOverlays(m_Context, m_View.ViewedSurface(), m_View.ViewedGuideLines(), false);
    m_View.EndFrontMode(m_Context);
    m_View.StopDrawCachedImageTimer();
    TellPictureDrawn();
    m_View.PictureCompleted();
  }

private:
  IMPN_BitMap const* Tile(IMPN_ImageTile const& request) const {
    // Uses the view's current zoom level but the stamp queued with the request.
    return request.image->GetTile(request.y, request.x, m_View.m_ZoomLevel, request.timeStamp);
  }

  CKRX_SheetView& m_View;
  CKRX_Context& m_Context;
  bool const m_Erase;
};

// Builds each tile for the repaints, which draw the tiles built so far until the pass's end
// repaints the whole picture with what lies over it.
class CKRX_SheetView::TileBuilding final : public CKRX_TilePass::Steps {
public:
  explicit TileBuilding(CKRX_SheetView& view) : m_View(view) {}

  void BackTile(IMPN_ImageTile const& request) override {
    // Fetching the tile is what builds it.
    Build(request, m_View.m_BackTilesBuilt, m_Back);
  }
  void BackOverlays() override {}
  void FrontTile(IMPN_ImageTile const& request) override {
    Build(request, m_View.m_FrontTilesBuilt, m_Front);
  }
  void PassEnded() override {
    // Forgetting the built tiles makes DrawBuiltTiles return false, so the full repaint this asks
    // for draws the whole picture, overlays included.
    m_View.StopDrawCachedImageTimer();
    m_View.ForgetBuiltTiles();
    m_View.RefreshView();
  }
  // Where this firing's tiles show, unless it built none with an area.
  void RefreshWhatWasBuilt() {
    // Skips the repaint when neither side built a tile with an area.
    if (!IsEmpty(m_Back) || !IsEmpty(m_Front))
      m_View.RefreshTiles(m_Back, m_Front);
  }

private:
  static bool IsEmpty(IMPN_RectT<long> const& r) { return r.width <= 0 || r.height <= 0; }

  void Build(IMPN_ImageTile const& request, TileList& built, IMPN_RectT<long>& area) {
    IMPN_BitMap const* tile =
        request.image->GetTile(request.y, request.x, m_View.m_ZoomLevel, request.timeStamp);
    // The request is recorded even when no bitmap came back; DrawBuilt looks it up again later.
    built.push_back(request);
    if (tile == nullptr || IsEmpty(tile->rect))
      return;
    // The first tile with an area starts the union. Each later one widens it. Example: 0,0,256,256
    // joined with a tile at left 256 and the same size gives right 512 and bottom 256, so width
    // 512 and height 256.
    if (IsEmpty(area)) {
      area = tile->rect;
      return;
    }
    long const left = std::min(area.left, tile->rect.left);
    long const top = std::min(area.top, tile->rect.top);
    long const right = std::max(area.Right(), tile->rect.Right());
    long const bottom = std::max(area.Bottom(), tile->rect.Bottom());
    area = IMPN_RectT<long>(top, left, right - left, bottom - top);
  }

  CKRX_SheetView& m_View;
  IMPN_RectT<long> m_Back{0, 0, 0, 0};
  IMPN_RectT<long> m_Front{0, 0, 0, 0};
};

void CKRX_SheetView::DrawCachedImage(CKRX_Context* context) {
  if (m_Sheet == nullptr) {
    // Without a sheet, the timer is stopped rather than left firing.
    StopDrawCachedImageTimer();
    return;
  }
  bool const draws = m_TilePassTiming.firing == CKRX_TilePassTiming::kDrawsTiles;
  // A firing that draws but has no context returns with the queues unchanged and the timer still
  // running.
  if (draws && context == nullptr)
    return;
  // The tiles are built before the firing's time starts: its time is for drawing.
  RequestQueuedTiles();
  // A tick source set through SetTickSource takes precedence over the system clock.
  TickSource const ticks = m_TickSource ? m_TickSource : TickSource(SystemTicks);
  CKRX_TilePass const pass(m_TilePassTiming, ticks);
  if (draws) {
    TileDrawing drawing(*this, *context);
    pass.Fire(m_BackTileRequests, m_BackOverlaysPending, m_FrontTileRequests, drawing);
  } else {
    TileBuilding building(*this);
    // Only a firing for which Fire returns false repaints the union of the tiles it built.
    if (!pass.Fire(m_BackTileRequests, m_BackOverlaysPending, m_FrontTileRequests, building))
      building.RefreshWhatWasBuilt();
  }
  // Builds in this firing may have found unreadable plates, so they are reported here rather than
  // in drawing.
  NoticeUnreadablePlates();
}

bool CKRX_SheetView::DrawBuiltTiles(CKRX_Context& context) {
  // Returning false lets the paint fall back to DrawImage when no pass is building or nothing has
  // been built yet.
  if (m_Sheet == nullptr || (m_BackTilesBuilt.empty() && m_FrontTilesBuilt.empty()))
    return false;
  // Uses the same side choice and erase rules as DrawImage but draws no overlays; those come when
  // the pass ends.
  if (OtherSideShown()) {
    IMPN_Surface& other = OtherSurface();
    int const opacity = static_cast<int>(other.GetOpacity());
    BeginBackMode(context, opacity);
    DrawBuilt(context, m_BackTilesBuilt, other, opacity <= 99, true);
    EndBackMode(context);
  }
  IMPN_Surface& viewed = ViewedSurface();
  if (viewed.HasSeparations()) {
    BeginFrontMode(context, ViewedOpacity());
    DrawBuilt(context, m_FrontTilesBuilt, viewed, ViewedTilesErased(ViewedOpacity()), false);
    EndFrontMode(context);
  }
  return true;
}

void CKRX_SheetView::DrawBuilt(CKRX_Context& context, TileList const& tiles, IMPN_Surface& surface,
                               bool erase, bool back) {
  // Each tile from the tiled image it was built in, as the surface is now.
  long const stamp = static_cast<long>(surface.GetTimeStamp());
  for (IMPN_ImageTile const& tile : tiles) {
    // The nominal tile place is tested before GetTile, so tiles outside what the paint renews are
    // never looked up.
    IMPN_RectT<long> const place(tile.y, tile.x, tile.image->GetTileWidth(m_ZoomLevel),
                                 tile.image->GetTileLength(m_ZoomLevel));
    if (!TileAreaShown(context, place))
      continue;
    IMPN_BitMap const* bitmap = tile.image->GetTile(tile.y, tile.x, m_ZoomLevel, stamp);
    // The bitmap's own rectangle is tested again before drawing; a tile with no bitmap is skipped.
    if (bitmap == nullptr || !TileAreaShown(context, bitmap->rect))
      continue;
    if (back)
      DrawBackTile(context, bitmap, surface.GetColor(), erase);
    else
      DrawFrontTile(context, bitmap, surface.GetColor(), erase);
  }
}
