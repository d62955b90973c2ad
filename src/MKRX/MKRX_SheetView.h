// The Mac face of the portable sheet view: the scrolling view of one sheet in its window. It
// draws the composited tiles and the overlays with CoreGraphics, loads reduced levels a few tiles
// at a time on a main-loop timer, and is the dispatcher through which the navigation palette,
// the rulers and the surface panels hear what it shows. Main thread only.
// The tools (pan, zoom, measure, densitometer, guides) follow the mouse and keys, drawing their
// feedback on an overlay window, and guides, the unit origin and preview files drop on it.
#pragma once

#include "CKRX/CKRX_SheetView.h"
#include "GLIB/GLIB_Message.h"
#include "MKRX/MKRX_SeparationMessages.h"
#include "MKRX/MKRX_SheetViewMessages.h"
#include "MKRX/MKRX_VersionMessages.h"
#include "PPXA/PPXA_ScrollableView.h"

#include "GFIL/GFIL_FileSpec.h"

#include <HIToolbox/Events.h>
#include <PPx/PPxInputDoers.h>
#include <PPx/PPxTimer.h>
#include <PPx/PPxToolbarDoers.h>
#include <PPx/PPxViewDoers.h>
#include <PPx/PPxWindowDoers.h>

#include <memory>
#include <vector>

class MKRX_DrawContext;
class iMKRX_OverlayWindow;

class MKRX_SheetView : public CKRX_SheetView,
                       public GLIB_MessageDispatcher,
                       public GLIB_MessageTarget,
                       public PPXA::ScrollableView,
                       public PPx::Timer,
                       public PPx::MouseMovedDoer,
                       public PPx::MouseEnteredDoer,
                       public PPx::MouseExitedDoer,
                       public PPx::MouseWheelMovedDoer,
                       public PPx::RawKeyDownDoer,
                       public PPx::RawKeyUpDoer,
                       public PPx::RawKeyModifiersChangedDoer,
                       public PPx::WindowBoundsChangedDoer,
                       public PPx::ControlDragEnterDoer,
                       public PPx::ControlDragWithinDoer,
                       public PPx::ControlDragLeaveDoer,
                       public PPx::ControlDragReceiveDoer {
public:
  // The drag flavours the view takes: a guide line (one byte: 1 horizontal on screen), the unit
  // origin, and files.
  static constexpr FlavorType kGuideFlavor = 0x47644C6E;   // 'GdLn'
  static constexpr FlavorType kOriginFlavor = 0x534F7267;  // 'SOrg'
  static constexpr FlavorType kFileFlavor = 0x6675726C;    // 'furl'
  // The cursor position while nothing is dragged over the view.
  static constexpr long kNoPosition = -32768;

  // The loader fires as often as the event loop lets it and builds ten tiles a firing, each
  // firing repainting where they show; a paint pauses after no tile.
  static constexpr CKRX_TilePassTiming kTilePass = {0.0001, 10, CKRX_TilePassTiming::kNoTimeLimit,
                                                    0, CKRX_TilePassTiming::kBuildsForRepaint};

  MKRX_SheetView();
  ~MKRX_SheetView() override;

  // Once the view is in its window: mouse, key and drag handlers and the mouse-tracking region.
  void InitEventHandlers();

  // The tool at a view point with the modifiers (Carbon bits) and key held.
  IMPN_ToolMode DetermineActiveTool(CGPoint viewPoint, UInt32 modifiers, char key,
                                    long& guidePosition);
  // True only while the space bar is the one key down.
  static bool IsSpaceBarDown();
  void SetCursor(IMPN_ToolMode mode, UInt32 modifiers);
  // The sheet pixels a point reading at the view point covers: the screen block of one sheet
  // pixel closer than 1:1, else the sheet pixels under the screen pixel.
  IMPN_RectT<long> PixelDensityRect(CGPoint viewPoint);
  // The position read-out and the rulers' cursor tick for a view point.
  void UpdateCursorInfo(CGPoint viewPoint);
  // Adds the valid preview files among the specs to the viewed surface and rebuilds the sheet.
  void AddFilesFromDrag(GFIL_FileSpecVector& specs);
  // Where a guide or the origin is dragged over the view (view image pixels), kNoPosition else.
  IMPN_PointT<long> GetCursorPosition() const { return m_CursorPosition; }
  IMPN_PointT<long> GetUnitOrigin() const {
    return IMPN_PointT<long>(m_UnitOriginX, m_UnitOriginY);
  }
  IMPN_GuideLines const& GetViewedGuideLines() { return ViewedGuideLines(); }

  GLIB_MessageDispatcher const& Dispatcher() const { return *this; }

  // A new sheet: the loader's requests point into the old one's tiled images.
  void SetSheet(IMPN_Sheet* sheet);

  // The state the sheet window's commands read and set.
  IMPN_Sheet* GetSheet() const { return m_Sheet.Get(); }
  IMPN_ZoomLevel GetZoomLevel() const { return m_ZoomLevel; }
  IMPN_ToolMode GetToolMode() const { return m_ActiveTool; }
  void SetToolMode(IMPN_ToolMode mode) { m_ActiveTool = mode; }
  IMPN_BackupAlignment GetBackupAlignment() const { return m_BackupAlignment; }
  void SetBackupAlignment(IMPN_BackupAlignment alignment);
  bool IsPageFlipped() const { return m_PageFlipped; }
  long GetRotation() const { return m_Rotation; }
  long GetMirroring() const { return m_BackupMode; }
  bool& ShowPressSheetEdge() { return m_ShowPressSheetEdge; }
  bool& ShowBleedEdges() { return m_ShowBleed; }
  bool& ShowTypeSafetyEdges() { return m_ShowTypeSafety; }
  bool& ShowSourceClipPaths() { return m_ShowSourceClipPaths; }
  bool& ShowGuideLines() { return m_ShowGuideLines; }
  bool ShowPageEdges() const { return m_ShowPageEdges; }
  bool ShowPageNumbers() const { return m_ShowPageNumbers; }
  bool HasClipPaths() const { return m_ClipPathsAvailable; }
  bool HasTypeSafetyEdges() const { return m_TypeSafetyAvailable; }
  IMPN_RectT<long> GetDensitometerFrame() const { return m_DensitometerFrame; }
  void SetDensitometerFrame(IMPN_RectT<long> const& frame) { m_DensitometerFrame = frame; }
  // Guide lines as the view's guide tool leaves them (one horizontal guide at the position).
  void AddHorizontalGuideLine(long position);

  // What the loader holds: requests still to build, and tiles built and not yet shown whole.
  std::size_t QueuedBackTiles() const { return m_BackTileRequests.size(); }
  std::size_t QueuedFrontTiles() const { return m_FrontTileRequests.size(); }
  std::size_t LoadedBackTiles() const { return m_BackTilesBuilt.size(); }
  std::size_t LoadedFrontTiles() const { return m_FrontTilesBuilt.size(); }
  bool IsLoading() const { return IsTimerInstalled(); }

  // Portable operations completed by the view.
  void TogglePageFlipped() override;
  void RotateLeft() override;
  void RotateRight() override;
  void SetSheetOpacity(int opacity) override;
  void ToggleShowPageEdges() override;
  void ToggleShowPageNumbers() override;
  void ShowEdgeInfo() override;
  void HideEdgeInfo() override;
  void ResetUnitOrigin() override;
  void RefreshView() override;
  void EraseAndRefreshView() override;
  IMPN_RectT<long> GetViewFrame() override;
  void ResizeView(long width, long height, bool refresh) override;
  void ScrollViewTo(long x, long y, bool refresh) override;
  void EraseTile(CKRX_Context& context, IMPN_RectT<long> rect, IMPN_RGBColor8 colour) override;
  void BeginBackMode(CKRX_Context& context, int opacity) override;
  void EndBackMode(CKRX_Context& context) override;
  void BeginFrontMode(CKRX_Context& context, int opacity) override;
  void EndFrontMode(CKRX_Context& context) override;
  void DrawBitMapToContext(IMPN_BitMap const* tile, CKRX_Context& context,
                           IMPN_RectT<long> const& rect) override;
  void DrawPlateEdge(CKRX_Context& context, IMPN_RectT<long> const& rect, bool dashed) override;
  void DrawPressSheetEdge(CKRX_Context& context, IMPN_RectT<long> const& rect,
                          bool dashed) override;
  void DrawBleedEdges(CKRX_Context& context, std::vector<IMPN_RectT<long>> const& rects,
                      bool dashed) override;
  void DrawPageEdges(CKRX_Context& context, std::vector<IMPN_PageEdge> const& pages, bool dashed,
                     bool showEdges, bool showNumbers) override;
  void DrawSourceClipPaths(CKRX_Context& context, CKRX_ClipPathList const& paths,
                           bool dashed) override;
  void DrawTypeSafetyEdges(CKRX_Context& context, std::vector<IMPN_RectT<long>> const& rects,
                           bool dashed) override;
  void DrawGuideLines(CKRX_Context& context, IMPN_GuideLines const& guides, bool dashed) override;
  void DrawDensitometerFrame(CKRX_Context& context, IMPN_RectT<long> const& frame) override;
  void StartDrawCachedImageTimer() override;
  void StopDrawCachedImageTimer() override;
  void ReportUnreadablePlates(std::vector<IMPN_Separation const*> const& plates) override;
  void RefreshTiles(IMPN_RectT<long> const& back, IMPN_RectT<long> const& front) override;
  bool TileAreaShown(CKRX_Context& context, IMPN_RectT<long> const& rect) override;

  // The visible frame, normalised, to the navigation view and the rulers.
  void BroadcastSheetViewFrameChangedMessage();
  // From the navigation palette.
  void DoNavigationViewFrameMoved(MKRX_NavigationViewFrameMovedMessage const& message);
  void DoNavigationViewFrameResized(MKRX_NavigationViewFrameResizedMessage const& message);
  // From a surface panel.
  void DoSurfaceOpacityChanged(MKRX_SurfaceOpacityChangedMessage const& message);
  // From the separations palette's panels.
  void DoSeparationStateChanged(MKRX_SeparationStateChangedMessage const& message);
  void DoSeparationInkChanged(MKRX_SeparationInkChangedMessage const& message);
  void DoSeparationActualInkChanged(MKRX_SeparationActualInkChangedMessage const& message);
  void DoSeparationLayDownOrderChanged(MKRX_SeparationLayDownOrderChangedMessage const& message);
  void DoDisplayVersionChanged(MKRX_DisplayVersionChangedMessage const& message);
  void DoShowVersionInfo(MKRX_ShowVersionInfoMessage const& message);

  // One paint into the context, y down from the image origin as the scroll view leaves it.
  OSStatus Draw(CGContextRef context);

  const char* ClassName() const override { return "MKRX_SheetView"; }

  // The densitometer frame's dash phase for its next draw.
  static float DensitometerDashPhase() { return sm_DensitometerDashPhase; }

protected:
  // The tools: each runs its own tracking loop until the mouse goes up.
  OSStatus DoControlClick(PPx::SysCarbonEvent& event, CGPoint const& viewPoint,
                          UInt32 modifiers) override;
  void HandleMouseEvent(CGPoint globalPoint, CGPoint windowPoint, UInt32 modifiers);
  void DoPixelDensity(CGPoint globalPoint);
  void DoPan(CGPoint viewPoint);
  void DoZoomIn(CGPoint viewPoint);
  void DoZoomOut(CGPoint viewPoint);
  void DoMeasure(CGPoint viewPoint);
  void DoAreaDensity(CGPoint viewPoint, IMPN_ToolMode mode);
  void DoShiftGuide(PPx::SysCarbonEvent& event, CGPoint viewPoint, long guidePosition,
                    bool horizontal);

  OSStatus DoMouseMoved(PPx::SysCarbonEvent& event, CGPoint const& where) override;
  OSStatus DoMouseEntered(PPx::SysCarbonEvent& event, CGPoint const& where) override;
  OSStatus DoMouseExited(PPx::SysCarbonEvent& event, CGPoint const& where) override;
  OSStatus DoMouseWheelMoved(PPx::SysCarbonEvent& event, CGPoint const& where,
                             EventMouseWheelAxis axis, SInt32 delta, UInt32 modifiers) override;
  OSStatus DoRawKeyDown(PPx::SysCarbonEvent& event, char key, UInt32 keyCode, UInt32 modifiers,
                        UInt32 keyboardType) override;
  OSStatus DoRawKeyUp(PPx::SysCarbonEvent& event, char key, UInt32 keyCode, UInt32 modifiers,
                      UInt32 keyboardType) override;
  OSStatus DoRawKeyModifiersChanged(PPx::SysCarbonEvent& event, UInt32 modifiers) override;
  OSStatus DoWindowBoundsChanged(PPx::SysCarbonEvent& event, WindowRef window, UInt32 attributes,
                                 Rect const& originalBounds, Rect const& previousBounds,
                                 Rect const& currentBounds) override;
  OSStatus DoControlDragEnter(PPx::SysCarbonEvent& event, ControlRef control,
                              DragRef drag) override;
  OSStatus DoControlDragWithin(PPx::SysCarbonEvent& event, ControlRef control,
                               DragRef drag) override;
  OSStatus DoControlDragLeave(PPx::SysCarbonEvent& event, ControlRef control,
                              DragRef drag) override;
  OSStatus DoControlDragReceive(PPx::SysCarbonEvent& event, ControlRef control,
                                DragRef drag) override;

  OSStatus DoControlDraw(RgnHandle region, CGContextRef context) override;
  OSStatus DoScrollableScrollTo(PPx::SysCarbonEvent& event, CGPoint const& origin) override;
  void DoTimer() override;

private:
  // Names the plates that could not be read in one warning, from the event loop: an alert
  // inside a drawing or loading pass would run passes of its own under it.
  class UnreadablePlatesWarning : public PPx::Timer {
  public:
    void Add(std::vector<IMPN_Separation const*> const& plates);

  protected:
    void DoTimer() override;

  private:
    std::vector<GLIB_WString> m_Names;
  };

  // Both surfaces' requests and loaded tiles go, so the next paint starts over from what is
  // drawn now.
  void CancelLoading();
  // Where the tiles of the rectangle (level image space) show in the view (view coordinates).
  CGRect ShownArea(IMPN_RectT<long> const& tiles, bool back) const;
  bool StartsLoading();
  void FillBackground(MKRX_DrawContext& context, long width, long length);
  // From level image space (y negated, as the tiles are drawn) to the image as the view shows
  // it, turned, and for the surface behind mirrored as the back-up mode lays it.
  CGAffineTransform Turn(long width, long length) const;
  CGAffineTransform BackMirror() const;
  CGAffineTransform PictureTransform(bool back) const;
  void StrokeEdges(CKRX_Context& context, std::vector<IMPN_RectT<long>> const& rects,
                   IMPN_RGBColor8 const& colour, bool dashed);
  void DrawPageEdge(MKRX_DrawContext& context, IMPN_PageEdge const& page, bool dashed,
                    bool showEdges, bool showNumbers);
  float ZoomFactor() const;
  // The surface with separations at this opacity, 0 without separations.
  static int OpacityOf(IMPN_Surface const& surface);

  // The tools' helpers.
  // The view point at the mouse, from the event's window point.
  CGPoint WindowToViewPoint(CGPoint windowPoint) const;
  bool InsideView(CGPoint viewPoint) const;
  // The lengths in units from the unit origin to a view point, along the axes of the turned image
  // the view shows (the rulers count the same way).
  IMPN_PointT<double> UnitLengthsAt(CGPoint viewPoint);
  // A view point as pixels of the turned image at the current level, and back.
  IMPN_PointT<long> ImagePixelAt(CGPoint viewPoint) const;
  CGPoint ViewPointOf(IMPN_PointT<long> imagePixel) const;
  IMPN_PointT<long> DisplayedExtent() const;
  // The view's frame in its window's port coordinates, as the mouse-tracking region wants it.
  Rect FrameInPort() const;
  void SendCommand(UInt32 command);

  bool m_EraseAll = false;
  UnreadablePlatesWarning m_UnreadablePlatesWarning;

  // The drag over the view: what it carries, and the tracking lines it shows.
  bool m_FileDrag = false;
  bool m_GuideDrag = false;
  bool m_OriginDrag = false;
  UInt8 m_GuideByte = 0;
  bool m_ShowHorizontalLine = false;
  bool m_ShowVerticalLine = false;
  IMPN_PointT<long> m_CursorPosition{kNoPosition, kNoPosition};
  // The last position within the view, which a drop lands on (kept past the drag's leaving).
  IMPN_PointT<long> m_DropPosition{kNoPosition, kNoPosition};
  std::unique_ptr<iMKRX_OverlayWindow> m_DragOverlay;
  MouseTrackingRef m_TrackingRegion = nullptr;

  static float sm_DensitometerDashPhase;
  static float sm_TrackingFrameDashPhase;
};
