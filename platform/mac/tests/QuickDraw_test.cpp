// QuickDraw of the stand-in: rectangles, regions as rectangle lists, window ports and painting.
#include "StandInToolboxTest.h"

#include <vector>
#include <StandInTest/Files.h>
#include <StandInTest/Drawing.h>
#include <StandInTest/Views.h>

namespace {

class QuickDrawTest : public StandInToolboxTest {
protected:
  void SetUp() override {
    StandInToolboxTest::SetUp();
    m_Regions = StandIn_RegionLiveCount();
  }
  void TearDown() override {
    // The current port is cleared first so no window's port stays current into the next test; only
    // then is the live region count compared.
    SetPort(nullptr);
    EXPECT_EQ(m_Regions, StandIn_RegionLiveCount());
    StandInToolboxTest::TearDown();
  }

private:
  // Live region count taken in SetUp; every Region and NewRgn made in a test must be disposed by
  // TearDown for the counts to match.
  long m_Regions = 0;
};

// A region that disposes itself.
class Region {
public:
  // Owns one handle from NewRgn and disposes it in the destructor; copying is deleted so no two
  // Regions dispose the same handle.
  Region() : m_Handle(NewRgn()) {}
  // Delegates to the default constructor so the handle exists before RectRgn sets it to the one
  // rectangle.
  explicit Region(Rect r) : Region() { RectRgn(m_Handle, &r); }
  ~Region() { DisposeRgn(m_Handle); }
  Region(const Region&) = delete;
  Region& operator=(const Region&) = delete;
  RgnHandle Get() const { return m_Handle; }
  // Reads the region back as its rectangles, from index 0 up to StandIn_RegionRectCount.
  std::vector<Rect> Rects() const {
    std::vector<Rect> rects;
    for (long i = 0; i < StandIn_RegionRectCount(m_Handle); ++i)
      rects.push_back(StandIn_RegionRect(m_Handle, i));
    return rects;
  }
  // Sums width times height of each rectangle, widened to long before multiplying. This equals the
  // covered pixel count only if the rectangles do not overlap: the union of two 10x10 squares
  // sharing a 5x5 corner must give 175, not 200.
  long Area() const {
    long area = 0;
    for (const Rect& r : Rects())
      area += long(r.right - r.left) * long(r.bottom - r.top);
    return area;
  }

private:
  RgnHandle m_Handle;
};

// EqualRect compares all four edges. Rect literals in these tests are in {top, left, bottom,
// right} order.
bool Same(const Rect& a, const Rect& b) {
  return EqualRect(&a, &b);
}

TEST_F(QuickDrawTest, RectanglesUniteIntersectAndInset) {
  Rect r;
  // SetRect takes left, top, right, bottom while the literal is top, left, bottom, right, so 10,
  // 20, 30, 40 becomes {20, 10, 40, 30}.
  SetRect(&r, 10, 20, 30, 40);  // left, top, right, bottom
  EXPECT_TRUE(Same(Rect{20, 10, 40, 30}, r));
  const Rect empty{0, 0, 0, 0};
  Rect united;
  UnionRect(&r, &empty, &united);  // an empty operand still counts
  // The empty rectangle pulls the union's top-left to the origin: {min(20, 0), min(10, 0), 40,
  // 30}.
  EXPECT_TRUE(Same(Rect{0, 0, 40, 30}, united));
  Rect apart{50, 50, 60, 60}, section{1, 1, 1, 1};
  // Disjoint rectangles: SectRect returns false and overwrites the section, set to {1, 1, 1, 1}
  // beforehand, with the empty rectangle.
  EXPECT_FALSE(SectRect(&r, &apart, &section));
  EXPECT_TRUE(Same(empty, section));
  Rect overlap{30, 0, 35, 15};
  // {30, 0, 35, 15} meets r {20, 10, 40, 30} in top 30, left 10, bottom 35, right 15.
  EXPECT_TRUE(SectRect(&r, &overlap, &section));
  EXPECT_TRUE(Same(Rect{30, 10, 35, 15}, section));
  // InsetRect moves left and right in by 3 and top and bottom in by 4: {20 + 4, 10 + 3, 40 - 4, 30
  // - 3}.
  InsetRect(&r, 3, 4);
  EXPECT_TRUE(Same(Rect{24, 13, 36, 27}, r));
  InsetRect(&r, 7, 0);  // gone
  // The width 27 - 13 = 14 is used up by 7 from each side, leaving zero width, which EmptyRect
  // reports.
  EXPECT_TRUE(EmptyRect(&r));
  // Points are {v, h}: v 30 and h 10 lie on or inside the top and left edges, which count as
  // inside.
  EXPECT_TRUE(PtInRect(Point{30, 10}, &overlap));
  EXPECT_FALSE(PtInRect(Point{35, 10}, &overlap));  // the bottom edge is outside
}

TEST_F(QuickDrawTest, RegionOperationsGiveDisjointRectangles) {
  Region a(Rect{0, 0, 10, 10}), b(Rect{5, 5, 15, 15}), out;
  UnionRgn(a.Get(), b.Get(), out.Get());
  // Two 10x10 squares overlapping in a 5x5 corner: 100 + 100 - 25 = 175, which holds only if the
  // result's rectangles do not count the overlap twice.
  EXPECT_EQ(175, out.Area());
  EXPECT_EQ(noErr, QDError());
  EXPECT_TRUE(PtInRgn(Point{12, 12}, out.Get()));
  // v 12, h 2 is below a (v 0..10) and left of b (h 5..15), so the union excludes it.
  EXPECT_FALSE(PtInRgn(Point{12, 2}, out.Get()));
  SectRgn(a.Get(), b.Get(), out.Get());
  ASSERT_EQ(1u, out.Rects().size());
  EXPECT_TRUE(Same(Rect{5, 5, 10, 10}, out.Rects()[0]));
  DiffRgn(a.Get(), b.Get(), out.Get());
  // a minus b keeps 100 - 25 = 75 pixels as an L, which is no single rectangle yet still has a's
  // bounds.
  EXPECT_EQ(75, out.Area());
  EXPECT_FALSE(IsRegionRectangular(out.Get()));
  Rect bounds;
  GetRegionBounds(out.Get(), &bounds);
  EXPECT_TRUE(Same(Rect{0, 0, 10, 10}, bounds));
  // A region combined with itself in place.
  UnionRgn(a.Get(), a.Get(), a.Get());
  // Using one handle as both sources and as the destination must not lose the region: the area
  // stays 100.
  EXPECT_EQ(100, a.Area());
  Region copy;
  CopyRgn(out.Get(), copy.Get());
  EXPECT_TRUE(EqualRgn(out.Get(), copy.Get()));
  // a minus itself is empty, written into copy.
  DiffRgn(a.Get(), a.Get(), copy.Get());
  EXPECT_TRUE(EmptyRgn(copy.Get()));
}

TEST_F(QuickDrawTest, InsettingShrinksOrGrowsEachAxisAndOverflowIsReported) {
  Region l;
  {
    // bar is a column 10 wide and 30 tall at h 0..10; foot is a row 30 wide and 10 tall at v
    // 20..30. They share a 10x10 corner, so the L covers 500 pixels. The scope disposes both
    // before the region check.
    Region bar(Rect{0, 0, 30, 10}), foot(Rect{20, 0, 30, 30});
    UnionRgn(bar.Get(), foot.Get(), l.Get());  // an L
  }
  Region shrunk;
  CopyRgn(l.Get(), shrunk.Get());
  InsetRgn(shrunk.Get(), 2, 2);
  // Insetting by 2 on every edge leaves the column at h 2..8, v 2..28 (6 x 26) and the rest of the
  // foot at h 8..28, v 22..28 (20 x 6).
  EXPECT_EQ(6 * 26 + 20 * 6, shrunk.Area());
  EXPECT_TRUE(PtInRgn(Point{2, 2}, shrunk.Get()));
  EXPECT_FALSE(PtInRgn(Point{1, 2}, shrunk.Get()));
  Region grown;
  CopyRgn(l.Get(), grown.Get());
  // A negative inset grows the region by one pixel on every side.
  InsetRgn(grown.Get(), -1, -1);
  EXPECT_TRUE(PtInRgn(Point{-1, -1}, grown.Get()));
  // v 15, h 15 sits in the L's notch; growing by one pixel still leaves it outside.
  EXPECT_FALSE(PtInRgn(Point{15, 15}, grown.Get()));
  InsetRgn(grown.Get(), 20, 0);  // narrower than twice the inset: gone
  // The grown L's rows are 12 and 32 pixels wide, both under 2 x 20.
  EXPECT_TRUE(EmptyRgn(grown.Get()));

  // The region spans h 32000..32700, near the top of the short coordinate range.
  Region edge(Rect{0, 32000, 10, 32700});
  // Moving right by 100 would put the right edge at 32800, past 32767. The offset fails, QDError
  // reports regionTooBigErr and the region is left empty.
  OffsetRgn(edge.Get(), 100, 0);
  EXPECT_EQ(regionTooBigErr, QDError());
  EXPECT_TRUE(EmptyRgn(edge.Get()));
  // QDError reports the last operation, so a success that follows clears the error.
  SetRectRgn(edge.Get(), 0, 0, 5, 5);
  EXPECT_EQ(noErr, QDError());
}

TEST_F(QuickDrawTest, NewRegionJoinsTheFailureInjection) {
  // Injects one failure into the next NewRgn, which must then return nullptr instead of a region.
  StandIn_FilesFailNext("NewRgn", -108);
  EXPECT_EQ(nullptr, NewRgn());
  // NewRgn calls are counted from here: constructing Region a is the one call expected.
  const int before = StandIn_FilesCallCount("NewRgn");
  Region a(Rect{0, 0, 10, 10});
  InsetRgn(a.Get(), 2, 2);  // scratch regions are not counted
  EXPECT_EQ(before + 1, StandIn_FilesCallCount("NewRgn"));
}

TEST_F(QuickDrawTest, PortsDrawIntoTheWindowsBackingStore) {
  // Top 100 and left 50 put the content's global top-left at v 100, h 50.
  WindowRef window = NewWindow(Rect{100, 50, 200, 250});  // 200 x 100 content
  CGrafPtr port = GetWindowPort(window);
  ASSERT_NE(nullptr, port);
  // Each call returns the same port for a window, and the port maps back to that window.
  EXPECT_EQ(port, GetWindowPort(window));
  EXPECT_EQ(window, GetWindowFromPort(port));
  EXPECT_EQ(32, GetPixDepth(port));
  Rect bounds;
  GetPortBounds(port, &bounds);
  // Port bounds are local: {0, 0, 100, 200}, the content's height, then its width.
  EXPECT_TRUE(Same(Rect{0, 0, 100, 200}, bounds));

  CGContextRef context = nullptr;
  ASSERT_EQ(noErr, QDBeginCGContext(port, &context));
  // With the origin synced to the port, CG coordinates start at the port's bottom-left. So y 0 is
  // port row 99, which is read below as window row 22 + 99 because window pixels include the
  // 22-high title band.
  EXPECT_EQ(noErr, SyncCGContextOriginWithPort(context, port));
  CGContextSetRGBFillColor(context, 1, 0, 0, 1);
  CGContextFillRect(context, CGRectMake(0, 0, 1, 1));  // the port's bottom left pixel
  {
    Region clip(Rect{0, 0, 10, 10});  // the port's top left
    // The clip outlives the Region's scope: the blue fill below stays limited to the port's
    // top-left 10x10 after the region is disposed.
    EXPECT_EQ(noErr, ClipCGContextToRegion(context, &bounds, clip.Get()));
  }
  CGContextSetRGBFillColor(context, 0, 0, 1, 1);
  // The whole port is filled blue, but only the clipped corner takes it; the red pixel at the
  // bottom-left stays red.
  CGContextFillRect(context, CGRectMake(0, 0, 200, 100));
  EXPECT_EQ(noErr, QDEndCGContext(port, &context));
  // Ending the context resets the caller's pointer to nullptr.
  EXPECT_EQ(nullptr, context);
  EXPECT_EQ(0xFFFF0000u, StandIn_WindowPixel(window, 0, 22 + 99));
  EXPECT_EQ(0xFF0000FFu, StandIn_WindowPixel(window, 9, 22 + 9));
  // h 10 is just past the clip's right edge, so that pixel keeps its white.
  EXPECT_EQ(0xFFFFFFFFu, StandIn_WindowPixel(window, 10, 22 + 9));

  // QuickDraw calls from here on draw into the current port.
  SetPort(port);
  const RGBColor green{0, 65535, 0};
  RGBForeColor(&green);
  RGBColor fore;
  GetForeColor(&fore);
  EXPECT_EQ(65535, fore.green);
  const Rect clipRect{0, 0, 50, 30};
  // ClipRect {0, 0, 50, 30} is 30 wide and 50 tall, hence an area of 30 * 50.
  ClipRect(&clipRect);
  {
    Region clip;
    GetClip(clip.Get());
    EXPECT_EQ(30 * 50, clip.Area());
  }
  const Rect paint{20, 20, 60, 60};
  // The clip cuts the paint {20, 20, 60, 60} to h 20..30, v 20..50.
  PaintRect(&paint);
  EXPECT_EQ(0xFF00FF00u, StandIn_WindowPixel(window, 25, 22 + 25));
  EXPECT_EQ(0xFFFFFFFFu, StandIn_WindowPixel(window, 35, 22 + 25));  // clipped

  StandIn_SetMouse(Point{110, 60});  // global
  Point mouse;
  // GetMouse is local to the current port: global v 110, h 60 minus the content origin v 100, h 50
  // gives 10, 10.
  GetMouse(&mouse);
  EXPECT_EQ(10, mouse.v);
  EXPECT_EQ(10, mouse.h);
  LocalToGlobal(&mouse);
  EXPECT_EQ(110, mouse.v);

  // Failure injection also reaches QDBeginCGContext, which returns the injected -50.
  StandIn_FilesFailNext("QDBeginCGContext", -50);
  EXPECT_EQ(-50, QDBeginCGContext(port, &context));
  DisposeWindow(window);
}

// Paints the view's local rectangle (-5, -5)-(5, 5) green and reports the port's state.
struct PortDuringDraw {
  // Port bounds, clip area and local mouse position captured by PaintCorner inside the draw
  // handler.
  Rect bounds{0, 0, 0, 0};
  long clipArea = 0;
  Point mouse{0, 0};
};

// Draw handler that reads the current port's state during the render pass, then paints through
// that port.
OSStatus PaintCorner(EventHandlerCallRef, EventRef, void* data) {
  auto* seen = static_cast<PortDuringDraw*>(data);
  CGrafPtr port = nullptr;
  // The render pass makes the window's port current, so the handler needs no SetPort.
  GetPort(&port);
  GetPortBounds(port, &seen->bounds);
  Region clip;
  GetClip(clip.Get());
  seen->clipArea = clip.Area();
  GetMouse(&seen->mouse);
  const RGBColor green{0, 65535, 0};
  RGBForeColor(&green);
  const Rect corner{-5, -5, 5, 5};
  PaintRect(&corner);  // clipped to the view: only its top left quarter shows
  return noErr;
}

TEST_F(QuickDrawTest, DuringTheRenderPassEachViewDrawsInTheWindowsPortInItsOwnCoordinates) {
  WindowRef window = NewWindow(Rect{100, 50, 200, 250});
  HIViewRef content = nullptr;
  HIViewFindByID(HIViewGetRoot(window), kHIViewWindowContentID, &content);
  // Frame at x 30, y 40, 20 wide and 10 tall in content coordinates.
  HIViewRef view = StandIn_NewView("userpane", CGRectMake(30, 40, 20, 10));
  HIViewAddSubview(content, view);
  CFRelease(view);
  PortDuringDraw seen;
  const EventTypeSpec draw = {kEventClassControl, kEventControlDraw};
  EventHandlerRef handler = nullptr;
  InstallControlEventHandler(view, PaintCorner, 1, &draw, &seen, &handler);
  StandIn_SetMouse(Point{100 + 41, 50 + 32});  // global: one pixel into the view either way

  ASSERT_EQ(noErr, StandIn_WindowRender(window));
  // The port's origin moves to the view's top-left, so the bounds become {0 - 40, 0 - 30, 100 -
  // 40, 200 - 30}.
  EXPECT_TRUE(Same(Rect{-40, -30, 60, 170}, seen.bounds));
  // The clip is exactly the view's 20 x 10 frame.
  EXPECT_EQ(20 * 10, seen.clipArea);
  // Point is {v, h}: global v 141, h 82, minus the content origin v 100, h 50 and the view's y 40,
  // x 30, gives v 1, h 2.
  EXPECT_EQ(1, seen.mouse.v);
  EXPECT_EQ(2, seen.mouse.h);
  // The corner {-5, -5, 5, 5} keeps only local 0..5 on each axis, so window x 34, y 66 is painted
  // and x 35 is not.
  EXPECT_EQ(0xFF00FF00u, StandIn_WindowPixel(window, 30 + 4, 22 + 40 + 4));
  EXPECT_EQ(0xFFFFFFFFu, StandIn_WindowPixel(window, 30 + 5, 22 + 40));
  EXPECT_EQ(0xFFFFFFFFu, StandIn_WindowPixel(window, 29, 22 + 39));  // outside the view
  CGrafPtr current = nullptr;
  GetPort(&current);
  EXPECT_EQ(nullptr, current);  // the old port is back
  Rect bounds;
  GetPortBounds(GetWindowPort(window), &bounds);
  // The window port's own bounds are back to {0, 0, 100, 200} after the pass.
  EXPECT_TRUE(Same(Rect{0, 0, 100, 200}, bounds));
  RemoveEventHandler(handler);
  DisposeWindow(window);
}

}  // namespace
