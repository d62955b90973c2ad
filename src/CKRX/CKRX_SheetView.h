#pragma once
#include "CKRX/CKRX_QuarterTurn.h"
#include "CKRX/CKRX_SheetViewTypes.h"
#include "CKRX/CKRX_TilePass.h"
#include "CKRX/CKRX_Units.h"
#include "IMPN/IMPN_BitMap.h"
#include "IMPN/IMPN_Color.h"
#include "IMPN/IMPN_Geometry.h"
#include "IMPN/IMPN_Sheet.h"
#include "IMPN/IMPN_SheetReference.h"
#include "IMPN/IMPN_SurfaceRecords.h"
#include "IMPN/IMPN_TiledImage.h"
#include "IMPN/IMPN_ZoomLevel.h"
#include "USTR/USTR_String.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <vector>

class CKRX_Context;
class IMPN_Separation;
class IMPN_Surface;

// Hears when a sheet view starts on its picture and when it has drawn all of it: a paint that
// drew every tile, or the tile timer's last pass. The programs set none; their timed builds set
// one to learn when the picture a user waits for is complete. Called on the user-interface
// thread.
class CKRX_PictureListener {
public:
  virtual void DrawingBegun() = 0;
  virtual void PictureDrawn() = 0;

protected:
  ~CKRX_PictureListener() = default;
};

// The platform-free half of the window that shows one press sheet: viewing state, the geometry
// between view, level and base image space, tile requests, drawing order, tools and guides.
// Everything that touches a window or a drawing surface goes through the pure hooks.
//
// View image space: zoomed and rotated, what the scrollable view shows. Level image space:
// zoomed, unrotated (tiles). Base image space: 1:1, unrotated (guides, densitometer frame, unit
// origin), so they survive zooming and rotating.
class CKRX_SheetView {
public:
  using TickSource = CKRX_TilePass::TickSource;

  // The program's tile timer and paints work as the timing says.
  explicit CKRX_SheetView(CKRX_TilePassTiming const& tilePass);
  virtual ~CKRX_SheetView();

  virtual void ZoomToFit(bool refresh);
  virtual void SetZoomLevel(IMPN_ZoomLevel level, bool refresh);
  virtual void SetZoomLevel(IMPN_ZoomLevel level, IMPN_PointT<long> centre, bool refresh);
  virtual void TogglePageFlipped();
  virtual void RotateLeft();
  virtual void RotateRight();
  virtual void SetSheetOpacity(int opacity);
  virtual void ToggleShowPageEdges();
  virtual void ToggleShowPageNumbers();
  virtual void ShowEdgeInfo();
  virtual void HideEdgeInfo();
  virtual void ResetUnitOrigin();
  virtual void RefreshView() = 0;
  virtual void EraseAndRefreshView() = 0;
  virtual IMPN_RectT<long> GetViewFrame() = 0;
  virtual void SetZoomFactor(double factor, bool refresh);
  virtual void SetZoomFactor(double factor, IMPN_PointT<long> centre, bool refresh);
  virtual void Rotate(long degrees);
  virtual IMPN_TileRange DetermineBackTileRange(IMPN_Surface& surface);
  virtual void DrawBackTile(CKRX_Context& context, IMPN_BitMap const* tile, IMPN_RGBColor8 colour,
                            bool erase);
  virtual void DrawFrontTile(CKRX_Context& context, IMPN_BitMap const* tile, IMPN_RGBColor8 colour,
                             bool erase);
  virtual void ResizeView(long width, long height, bool refresh) = 0;
  virtual void ScrollViewTo(long x, long y, bool refresh) = 0;
  virtual void EraseTile(CKRX_Context& context, IMPN_RectT<long> rect, IMPN_RGBColor8 colour) = 0;
  virtual void BeginBackMode(CKRX_Context& context, int opacity) = 0;
  virtual void EndBackMode(CKRX_Context& context) = 0;
  virtual void BeginFrontMode(CKRX_Context& context, int opacity) = 0;
  virtual void EndFrontMode(CKRX_Context& context) = 0;
  virtual void DrawBitMapToContext(IMPN_BitMap const* tile, CKRX_Context& context,
                                   IMPN_RectT<long> const& rect) = 0;
  virtual void DrawPlateEdge(CKRX_Context& context, IMPN_RectT<long> const& rect, bool back) = 0;
  virtual void DrawPressSheetEdge(CKRX_Context& context, IMPN_RectT<long> const& rect,
                                  bool back) = 0;
  virtual void DrawBleedEdges(CKRX_Context& context, std::vector<IMPN_RectT<long>> const& rects,
                              bool back) = 0;
  virtual void DrawPageEdges(CKRX_Context& context, std::vector<IMPN_PageEdge> const& pages,
                             bool back, bool edges, bool numbers) = 0;
  virtual void DrawSourceClipPaths(CKRX_Context& context, CKRX_ClipPathList const& paths,
                                   bool back) = 0;
  virtual void DrawTypeSafetyEdges(CKRX_Context& context,
                                   std::vector<IMPN_RectT<long>> const& rects, bool back) = 0;
  virtual void DrawGuideLines(CKRX_Context& context, IMPN_GuideLines const& guides, bool back) = 0;
  virtual void DrawDensitometerFrame(CKRX_Context& context, IMPN_RectT<long> const& frame) = 0;
  virtual void StartDrawCachedImageTimer() = 0;
  virtual void StopDrawCachedImageTimer() = 0;
  // Tells the user which plates could not be read: their tiles show without them. Comes
  // straight after drawing or loading tiles, so it must do neither; nothing by default.
  virtual void ReportUnreadablePlates(std::vector<IMPN_Separation const*> const& plates);
  // The whole picture is on the screen. Comes in the middle of drawing, so it must not draw;
  // nothing by default.
  virtual void PictureCompleted();
  // A firing that builds its tiles asks for a repaint where they show: the tiles of the surface
  // behind and of the viewed one that it built, each covering them all, level image space, and
  // empty when it built none. The whole view by default.
  virtual void RefreshTiles(IMPN_RectT<long> const& back, IMPN_RectT<long> const& front);
  // Whether a tile's rectangle (level image space, in its side's mode) meets what the paint
  // renews; the tiles built for a repaint are not even looked up elsewhere. True by default.
  virtual bool TileAreaShown(CKRX_Context& context, IMPN_RectT<long> const& rect);
  // Every sheet view of the process tells this listener (none: nullptr) about its pictures.
  static void SetPictureListener(CKRX_PictureListener* listener);

  // Binding and zoom.
  void SetSheet(IMPN_Sheet* sheet);
  void ZoomIn(bool refresh);
  void ZoomIn(IMPN_PointT<long> centre, bool refresh);
  void ZoomOut(bool refresh);
  void ZoomOut(IMPN_PointT<long> centre, bool refresh);
  void AdjustFrameToFit(IMPN_RectT<double>& rect);

  int GetSheetOpacity();
  void AdjustSheetOpacity(int delta);

  // Coordinates.
  IMPN_PointT<double> ImageToUnitPoint(IMPN_PointT<long> const& point, IMPN_Units units);
  // The lengths in units from the unit origin to a view point, along the screen's axes. The
  // view point and the origin are points of the turned image the view shows, so at every
  // rotation the rulers, read-outs and distances (the difference of two such points) count the
  // sheet as the user sees it: x grows rightwards and y downwards from where the origin shows.
  IMPN_PointT<double> ViewPointToUnitLengths(IMPN_PointT<long> const& viewPoint, IMPN_Units units);
  // The sheet's resolutions along the screen's x and y axes, as the view turns it.
  IMPN_PointT<float> ScreenResolutions() const;
  IMPN_RectT<long> ViewFrameRectToImageRect(IMPN_RectT<long> const& rect);
  IMPN_RectT<long> ImageRectToViewFrameRect(IMPN_RectT<long> const& rect);
  // The rectangle of the upright width x length image that a turn by the angle shows as rect.
  static IMPN_RectT<long> TransformRect(IMPN_RectT<long> const& rect, long angle, long width,
                                        long length);
  // The quarter turn the view shows the sheet at.
  CKRX_QuarterTurn ViewTurn() const { return CKRX_QuarterTurn::FromDegrees(m_Rotation); }
  IMPN_RectT<double> GetNormalizedViewFrame();
  IMPN_RectT<long> GetViewFrameMirrored();

  void PurgeCacheAndCloseFiles();

  // Tiles and drawing.
  IMPN_TileRange DetermineFrontTileRange(IMPN_Surface& surface);
  void DetermineFrontTileRangeState(IMPN_Surface& surface, long& current, long& stale);
  void DetermineBackTileRangeState(IMPN_Surface& surface, long& current, long& stale);
  void CacheImage();
  // At a reduced level drawn in the background, starts building the tiles the view shows now,
  // off the user-interface thread, before its window first paints: a new window's tiles build
  // while the window system shows it. Queues nothing and begins no picture.
  void StartBuildingVisibleTiles();
  void DrawImage(CKRX_Context& context);
  void DrawFront(CKRX_Context& context, IMPN_Surface& surface, IMPN_TileRange range,
                 IMPN_GuideLines& guides);
  void DrawBack(CKRX_Context& context, IMPN_Surface& surface, IMPN_TileRange range,
                IMPN_GuideLines& guides);
  // One firing of the tile timer over the queued requests, as the program's timing says: a
  // firing that draws needs the timer's drawing context (none: nothing is drawn); one that
  // builds needs none.
  void DrawCachedImage(CKRX_Context* context);
  // While a pass that builds is under way, a paint draws the tiles built so far, each side in
  // its mode, without what lies over them; false when there are none, and the paint draws as
  // it would without a pass.
  bool DrawBuiltTiles(CKRX_Context& context);
  void SetTickSource(TickSource source);
  // Hands the plates of the sheet whose files could not be read since the last call to
  // ReportUnreadablePlates, each once. Drawing calls it; a view that loads tiles otherwise
  // calls it after loading.
  void NoticeUnreadablePlates();

  // Tools, guides and overlays.
  IMPN_ToolMode DetermineActiveTool(IMPN_PointT<long> const& point, bool zoomKey, bool measureKey,
                                    bool panKey, long& guidePosition);
  bool NearHorizontalGuideLine(IMPN_PointT<long> const& point, long& position);
  bool NearVerticalGuideLine(IMPN_PointT<long> const& point, long& position);
  bool AnyGuideLinesPresent() const;
  void ClearGuideLines();
  bool AnyEdgeInfoVisible() const;
  void ResetDensitometerFrame();
  USTR_String GetWindowTitle();

protected:
  enum {
    kEdgeInfoCount = 6
  };

  IMPN_SheetReference m_Sheet;
  IMPN_ZoomLevel m_ZoomLevel;
  IMPN_BackupAlignment m_BackupAlignment;
  long m_BackupMode;
  IMPN_ToolMode m_ActiveTool;
  bool m_PageFlipped;
  long m_Rotation;
  bool m_ShowPlateEdge;
  bool m_ShowPressSheetEdge;
  bool m_ShowBleed;
  bool m_ShowPageEdges;
  bool m_ShowPageNumbers;
  bool m_ShowSourceClipPaths;
  bool m_ShowTypeSafety;
  bool m_ShowGuideLines;
  bool m_ClipPathsAvailable;
  bool m_TypeSafetyAvailable;
  bool m_SavedEdgeInfo[kEdgeInfoCount];
  long m_UnitOriginX;
  long m_UnitOriginY;
  IMPN_GuideLines m_FrontGuideLines;
  IMPN_GuideLines m_BackGuideLines;
  // Drawn from the front: a pass takes tiles in the order they were queued.
  using TileQueue = CKRX_TilePass::TileQueue;
  TileQueue m_BackTileRequests;
  TileQueue m_FrontTileRequests;
  bool m_BackgroundDrawing;
  bool m_BackOverlaysPending;
  IMPN_RectT<long> m_DensitometerFrame;
  CKRX_TilePassTiming const m_TilePassTiming;
  // What the firings that build have built since the pass began, for the repaints to draw until
  // the pass ends.
  using TileList = std::vector<IMPN_ImageTile>;
  TileList m_BackTilesBuilt;
  TileList m_FrontTilesBuilt;

  IMPN_Surface& ViewedSurface();
  IMPN_Surface& OtherSurface();
  IMPN_GuideLines& ViewedGuideLines();
  IMPN_GuideLines& OtherGuideLines();
  // Image size at a level as displayed: width and length exchanged at 90 and 270 degrees.
  long DisplayedWidth(IMPN_ZoomLevel level) const;
  long DisplayedHeight(IMPN_ZoomLevel level) const;
  // Sets a tool's cursor through the platform's cursor manager (its static Set...Cursor calls).
  // Zooming shows the limit at the last level in its direction; guide cursors turn with the view.
  template <class CursorManager>
  void ShowToolCursor(long tool, bool zoomingOut) const;
  // What a tile timer does before it spends its time: when the next queued tile of a queue is
  // not ready, asks the tiled images for all that queue's tiles at once, so that they are built
  // together on the workers and the timer itself only draws.
  void RequestQueuedTiles();
  // The built tiles go: the pass has stopped, and the next paint draws the picture anew.
  void ForgetBuiltTiles();

private:
  // The lengths in units from the unit origin to a point, at the given resolutions along x and y.
  IMPN_PointT<double> UnitLengthsFromOrigin(IMPN_PointT<long> const& p, float xResolution,
                                            float yResolution, IMPN_Units units) const;
  // What a firing of the tile pass does with each tile, as the program's timing says.
  class TileDrawing;
  class TileBuilding;
  // One image's queued tiles of one stamp: what one request of the tiled image builds together.
  struct TileBatch {
    IMPN_TiledImage* image;
    long timeStamp;
    std::vector<IMPN_TiledImage::TilePlace> places;
  };
  // The batches of a queue, in its order; the tiled images pass over the tiles already current.
  void CollectBatches(TileQueue const& requests, std::vector<TileBatch>& batches);
  // The tiles the view shows now, of the surface behind and of the viewed one, as CacheImage
  // queues them.
  void QueueVisibleTiles(TileQueue& back, TileQueue& front);
  // Starts the builds of these tiles off the user-interface thread, so that they go on while
  // the view's window is shown; the timer then draws what they made.
  void StartBuilding(TileQueue const& back, TileQueue const& front);
  CKRX_SheetView(CKRX_SheetView const&) = delete;
  CKRX_SheetView& operator=(CKRX_SheetView const&) = delete;

  bool* EdgeInfoSwitch(int index);
  void TurnUpright();
  bool IsSideways() const { return ViewTurn().IsSideways(); }
  long LevelWidth(IMPN_ZoomLevel level) const;
  long LevelLength(IMPN_ZoomLevel level) const;
  // The unrotated level rectangle that the frame shows.
  IMPN_RectT<long> FrameInLevelImage();
  // The tiles of the rectangle, which the surface's tiled image is told this view shows.
  IMPN_TileRange TileRangeOf(IMPN_RectT<long> const& rect, IMPN_Surface& surface);
  // The tiled image may drop the tiles this view showed of the surface.
  void ForgetVisibleArea(IMPN_Surface& surface);
  void CountTileStates(IMPN_Surface& surface, IMPN_TileRange const& range, long& current,
                       long& stale);
  int ViewedOpacity();
  // Whether the other surface shows through the viewed one at all.
  bool OtherSideShown();
  // Whether the viewed side's tiles, at the opacity, are drawn over their area filled with the
  // surface colour: where nothing lies beneath, a translucent tile must not blend over the
  // previous picture.
  bool ViewedTilesErased(int opacity);
  void DrawBuilt(CKRX_Context& context, TileList const& tiles, IMPN_Surface& surface, bool erase,
                 bool back);
  void QueueTiles(IMPN_Surface& surface, IMPN_TileRange const& range, TileQueue& requests);
  // The body of DrawBackTile and DrawFrontTile: the sides differ only in the mode around them.
  void DrawTile(CKRX_Context& context, IMPN_BitMap const* tile, IMPN_RGBColor8 colour, bool erase);
  void DrawOverlays(CKRX_Context& context, IMPN_Surface& surface, IMPN_GuideLines& guides,
                    bool back);
  bool NearGuideLine(IMPN_PointT<long> const& point, std::set<long> const& positions,
                     bool horizontal, long& position);

  TickSource m_TickSource;
};

template <class CursorManager>
void CKRX_SheetView::ShowToolCursor(long tool, bool zoomingOut) const {
  const bool sideways = IsSideways();
  switch (tool) {
    case kIMPN_ToolPan:
      CursorManager::SetOpenHandCursor();
      break;
    case kIMPN_ToolMeasure:
      CursorManager::SetCrossCursor();
      break;
    case kIMPN_ToolZoom:
      if (zoomingOut ? m_ZoomLevel == kIMPN_ZoomLevel1to512 : m_ZoomLevel == kIMPN_ZoomLevel8to1)
        CursorManager::SetZoomLimitCursor();
      else if (zoomingOut)
        CursorManager::SetZoomOutCursor();
      else
        CursorManager::SetZoomInCursor();
      break;
    case kIMPN_ToolDensitometerNoFrame:
    case kIMPN_ToolDensitometer:
      CursorManager::SetEyedropperCursor();
      break;
    case kIMPN_ToolHorizontalGuide:
    case kIMPN_ToolVerticalGuide:
      if ((tool == kIMPN_ToolHorizontalGuide) != sideways)
        CursorManager::SetShiftGuideHorzCursor();
      else
        CursorManager::SetShiftGuideVertCursor();
      break;
    case kIMPN_ToolFrameTop:
    case kIMPN_ToolFrameBottom:
      CursorManager::SetResizeUpDownCursor();
      break;
    case kIMPN_ToolFrameLeft:
    case kIMPN_ToolFrameRight:
      CursorManager::SetResizeLeftRightCursor();
      break;
    case kIMPN_ToolFrameInside:
      CursorManager::SetMoveCursor();
      break;
    default:
      break;
  }
}
