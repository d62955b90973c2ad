// A platform sheet view for the tests: every hook records its call with its arguments in plain
// text, and the view frame is either a scripted rectangle or a scroll window that clamps its
// position to the scrollable extent as a real one does.
#pragma once

#include "CKRX/CKRX_SheetView.h"
#include "IMPN/IMPN_Separation.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

// Each hook overridden here only appends a line of text to calls and draws nothing, so tests
// assert on the logged text and its order.
class FakeSheetView : public CKRX_SheetView {
public:
  // Fields the tests set up and inspect directly, as the platform views do.
  using CKRX_SheetView::m_ActiveTool;
  using CKRX_SheetView::m_BackgroundDrawing;
  using CKRX_SheetView::m_BackGuideLines;
  using CKRX_SheetView::m_BackOverlaysPending;
  using CKRX_SheetView::m_BackTileRequests;
  using CKRX_SheetView::m_BackTilesBuilt;
  using CKRX_SheetView::m_BackupAlignment;
  using CKRX_SheetView::m_BackupMode;
  using CKRX_SheetView::m_ClipPathsAvailable;
  using CKRX_SheetView::m_DensitometerFrame;
  using CKRX_SheetView::m_FrontGuideLines;
  using CKRX_SheetView::m_FrontTileRequests;
  using CKRX_SheetView::m_FrontTilesBuilt;
  using CKRX_SheetView::m_PageFlipped;
  using CKRX_SheetView::m_Rotation;
  using CKRX_SheetView::m_SavedEdgeInfo;
  using CKRX_SheetView::m_Sheet;
  using CKRX_SheetView::m_ShowBleed;
  using CKRX_SheetView::m_ShowGuideLines;
  using CKRX_SheetView::m_ShowPageEdges;
  using CKRX_SheetView::m_ShowPageNumbers;
  using CKRX_SheetView::m_ShowPlateEdge;
  using CKRX_SheetView::m_ShowPressSheetEdge;
  using CKRX_SheetView::m_ShowSourceClipPaths;
  using CKRX_SheetView::m_ShowTypeSafety;
  using CKRX_SheetView::m_TypeSafetyAvailable;
  using CKRX_SheetView::m_UnitOriginX;
  using CKRX_SheetView::m_UnitOriginY;
  using CKRX_SheetView::m_ZoomLevel;

  // The two programs' tile passes, with the values their sheet views pass: the Windows view's
  // timer draws, the Mac view's builds ten tiles a firing for its repaints.
  static constexpr CKRX_TilePassTiming kDrawingPass = {
      0.025, CKRX_TilePassTiming::kAnyNumberOfTiles, 2, 5, CKRX_TilePassTiming::kDrawsTiles};
  static constexpr CKRX_TilePassTiming kBuildingPass = {
      0.0001, 10, CKRX_TilePassTiming::kNoTimeLimit, 0, CKRX_TilePassTiming::kBuildsForRepaint};

  // Without an argument the view runs the Windows drawing pass; tests of the Mac behaviour pass
  // kBuildingPass.
  explicit FakeSheetView(CKRX_TilePassTiming const& tilePass = kDrawingPass)
      : CKRX_SheetView(tilePass) {}
  ~FakeSheetView() override = default;

  // Scripted frame: GetViewFrame returns this rectangle unchanged.
  void ScriptFrame(IMPN_RectT<long> const& frame) {
    // Leaving scroll-window mode also makes Clamp do nothing, so ScrollViewTo then only records
    // the position.
    scrollWindow = false;
    m_Frame = frame;
  }
  // Scroll window: a client area of this size over the extent set by ResizeView.
  void EmulateScrollWindow(long clientWidth, long clientHeight) {
    scrollWindow = true;
    m_ClientWidth = clientWidth;
    m_ClientHeight = clientHeight;
    // The position starts at the origin each time, so earlier scrolls do not carry over into the
    // new window.
    m_X = 0;
    m_Y = 0;
  }
  long ExtentWidth() const { return m_ExtentWidth; }
  long ExtentHeight() const { return m_ExtentHeight; }

  void RefreshView() override { Log("RefreshView"); }
  void EraseAndRefreshView() override { Log("EraseAndRefreshView"); }
  IMPN_RectT<long> GetViewFrame() override {
    if (!scrollWindow)
      return m_Frame;
    // The rectangle is top, left, width, height, so the vertical position comes first.
    return IMPN_RectT<long>(m_Y, m_X, m_ClientWidth, m_ClientHeight);
  }
  void ResizeView(long width, long height, bool refresh) override {
    Log("ResizeView " + std::to_string(width) + "x" + std::to_string(height) + Flag(refresh));
    m_ExtentWidth = width;
    m_ExtentHeight = height;
    // Shrinking the extent can pull the position back: with a 200-wide client over a 500-wide
    // extent at x 300, resizing to 400 leaves x at 200.
    Clamp();
  }
  void ScrollViewTo(long x, long y, bool refresh) override {
    // The log shows the position as asked for; the stored one after Clamp can differ, and tests
    // read that back through GetViewFrame.
    Log("ScrollViewTo " + std::to_string(x) + "," + std::to_string(y) + Flag(refresh));
    m_X = x;
    m_Y = y;
    Clamp();
  }
  void EraseTile(CKRX_Context&, IMPN_RectT<long> rect, IMPN_RGBColor8 colour) override {
    Log("EraseTile " + Rect(rect) + " " + Colour(colour));
  }
  void BeginBackMode(CKRX_Context&, int opacity) override {
    Log("BeginBackMode " + std::to_string(opacity));
  }
  void EndBackMode(CKRX_Context&) override { Log("EndBackMode"); }
  void BeginFrontMode(CKRX_Context&, int opacity) override {
    Log("BeginFrontMode " + std::to_string(opacity));
  }
  void EndFrontMode(CKRX_Context&) override { Log("EndFrontMode"); }
  void DrawBitMapToContext(IMPN_BitMap const* tile, CKRX_Context&,
                           IMPN_RectT<long> const& rect) override {
    // Logs the tile's own rectangle, kind and time stamp besides the target, so a test can tell
    // which cached tile was drawn where. tile must point to a bitmap, since its fields are read
    // for the log.
    Log("DrawBitMap " + Rect(rect) + " tile " + Rect(tile->rect) + " kind " +
        std::to_string(tile->kind) + " stamp " + std::to_string(tile->timeStamp));
  }
  void DrawPlateEdge(CKRX_Context&, IMPN_RectT<long> const& rect, bool back) override {
    Log("DrawPlateEdge " + Rect(rect) + Back(back));
  }
  void DrawPressSheetEdge(CKRX_Context&, IMPN_RectT<long> const& rect, bool back) override {
    Log("DrawPressSheetEdge " + Rect(rect) + Back(back));
  }
  void DrawBleedEdges(CKRX_Context&, std::vector<IMPN_RectT<long>> const& rects,
                      bool back) override {
    Log("DrawBleedEdges " + Rects(rects) + Back(back));
  }
  void DrawPageEdges(CKRX_Context&, std::vector<IMPN_PageEdge> const& pages, bool back, bool edges,
                     bool numbers) override {
    // Only each page's rectangle goes into the log; the page edges' other fields are not recorded.
    std::vector<IMPN_RectT<long>> rects;
    for (IMPN_PageEdge const& page : pages)
      rects.push_back(page.rect);
    Log("DrawPageEdges " + Rects(rects) + Back(back) + " edges " + Flag01(edges) + " numbers " +
        Flag01(numbers));
  }
  void DrawSourceClipPaths(CKRX_Context&, CKRX_ClipPathList const& paths, bool back) override {
    Log("DrawSourceClipPaths " + std::to_string(paths.size()) + Back(back));
  }
  void DrawTypeSafetyEdges(CKRX_Context&, std::vector<IMPN_RectT<long>> const& rects,
                           bool back) override {
    Log("DrawTypeSafetyEdges " + Rects(rects) + Back(back));
  }
  void DrawGuideLines(CKRX_Context&, IMPN_GuideLines const& guides, bool back) override {
    std::ostringstream text;
    // Positions are listed in the order the guides hold them, horizontal ones first.
    text << "DrawGuideLines h{";
    for (long p : guides.horizontal)
      text << " " << p;
    text << " } v{";
    for (long p : guides.vertical)
      text << " " << p;
    text << " }" << Back(back);
    Log(text.str());
  }
  void DrawDensitometerFrame(CKRX_Context&, IMPN_RectT<long> const& frame) override {
    Log("DrawDensitometerFrame " + Rect(frame));
  }
  void StartDrawCachedImageTimer() override { Log("StartTimer"); }
  void StopDrawCachedImageTimer() override { Log("StopTimer"); }
  void RefreshTiles(IMPN_RectT<long> const& back, IMPN_RectT<long> const& front) override {
    Log("RefreshTiles " + Rect(back) + " " + Rect(front));
  }
  void ReportUnreadablePlates(std::vector<IMPN_Separation const*> const& plates) override {
    std::string text = "ReportUnreadablePlates";
    // Each plate is named by its ink name, so every plate pointer passed must point to a
    // separation.
    for (IMPN_Separation const* plate : plates)
      text += " " + plate->GetInkName();
    Log(text);
  }

  // Calls of one kind (by the first word), in order.
  std::vector<std::string> CallsOf(std::string const& name) const {
    std::vector<std::string> found;
    // Matches a call whose text is exactly name or starts with name and a space, so asking for
    // DrawBitMap does not also catch a longer word that begins with it.
    for (std::string const& call : calls)
      if (call.compare(0, name.size() + 1, name + " ") == 0 || call == name)
        found.push_back(call);
    return found;
  }
  std::size_t Count(std::string const& name) const { return CallsOf(name).size(); }

  static std::string Rect(IMPN_RectT<long> const& r) {
    // Fields appear in top, left, width, height order, for example {0,512,512,512}.
    return "{" + std::to_string(r.top) + "," + std::to_string(r.left) + "," +
           std::to_string(r.width) + "," + std::to_string(r.height) + "}";
  }

  // Every logged call in order; it is public, so tests can inspect or clear it directly.
  std::vector<std::string> calls;
  bool scrollWindow = false;

private:
  void Log(std::string const& call) { calls.push_back(call); }
  void Clamp() {
    if (!scrollWindow)
      return;
    // Each coordinate is bounded to 0 through extent minus client size. When the client is larger
    // than the extent that bound is negative, and the position stays 0. Example: extent 500,
    // client 200, x 450 becomes 300.
    m_X = std::max(0L, std::min(m_X, m_ExtentWidth - m_ClientWidth));
    m_Y = std::max(0L, std::min(m_Y, m_ExtentHeight - m_ClientHeight));
  }
  // The refresh word is added only when set, so a call without refresh logs as the bare size or
  // position.
  static std::string Flag(bool refresh) { return refresh ? " refresh" : ""; }
  static std::string Flag01(bool value) { return value ? "1" : "0"; }
  // Every drawing call states its side, front or back, so tests need not infer it from the order
  // of calls.
  static std::string Back(bool back) { return back ? " back" : " front"; }
  static std::string Colour(IMPN_RGBColor8 const& c) {
    return "rgb(" + std::to_string(c.red) + "," + std::to_string(c.green) + "," +
           std::to_string(c.blue) + ")";
  }
  static std::string Rects(std::vector<IMPN_RectT<long>> const& rects) {
    std::string text = "[";
    for (IMPN_RectT<long> const& r : rects)
      text += Rect(r);
    return text + "]";
  }

  // Used only while scrollWindow is false.
  IMPN_RectT<long> m_Frame;
  long m_ClientWidth = 0;
  long m_ClientHeight = 0;
  long m_ExtentWidth = 0;
  long m_ExtentHeight = 0;
  long m_X = 0;
  long m_Y = 0;
};
