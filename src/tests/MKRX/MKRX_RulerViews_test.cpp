// The rulers, their corner and the status bar of a sheet window.
#include "support/MKRX_SheetWindowFixture.h"

#include "IMPN/IMPN_Preferences.h"
#include "MKRX/MKRX_OriginView.h"
#include "MKRX/MKRX_RulerView.h"
#include "MKRX/MKRX_SheetView.h"
#include "MKRX/MKRX_SheetWindow.h"
#include "MKRX/MKRX_StatusView.h"
#include "PPXA/PPXA_ViewUtils.h"

#include <Carbon/Carbon.h>
#include <StandInTest/Calls.h>
#include <StandInTest/Script.h>

#include <cmath>
#include <functional>
#include <StandInTest/Events.h>
#include <StandInTest/Views.h>
#include <StandInTest/Drag.h>

namespace {

constexpr UInt32 kRulerTopID = 0x48526C72;   // 'HRlr'
constexpr UInt32 kRulerLeftID = 0x56526C72;  // 'VRlr'
constexpr UInt32 kCornerID = 0x43526C72;     // 'CRlr'
constexpr UInt32 kStatusID = 0x53747356;     // 'StsV'

class MKRX_RulerViewsTest : public MKRX_SheetWindowFixture {
protected:
  void SetUp() override {
    MKRX_SheetWindowFixture::SetUp();
    m_Units = IMPN_Preferences::sm_PreferredLinearUnits;
    m_Window = OpenWindow();
    m_View = m_Window->GetSheetView();
    m_View->SetZoomLevel(kIMPN_ZoomLevel1to1, false);
    m_View->ScrollViewTo(0, 0, false);
    m_Top = MKRX_RulerView::FromView(Find(kRulerTopID));
    m_Left = MKRX_RulerView::FromView(Find(kRulerLeftID));
  }
  void TearDown() override {
    StandIn_RecordCalls(false);
    StandIn_ReleaseTickCount();
    IMPN_Preferences::sm_PreferredLinearUnits = m_Units;
    MKRX_SheetWindowFixture::TearDown();
  }
  HIViewRef Find(UInt32 id) const { return m_Window->FindViewByID({id, 0}); }
  // A pixel of the window at a point of one of its views.
  UInt32 Pixel(HIViewRef view, CGPoint p) const {
    HIPoint q = p;
    HIViewConvertPoint(&q, view, nullptr);
    return StandIn_WindowPixel(m_Window->GetSysWindow(), static_cast<int>(q.x),
                               static_cast<int>(q.y));
  }

  std::int32_t m_Units = 0;
  MKRX_SheetWindow* m_Window = nullptr;
  MKRX_SheetView* m_View = nullptr;
  MKRX_RulerView* m_Top = nullptr;
  MKRX_RulerView* m_Left = nullptr;
};

TEST(MKRX_RulerViewLabels, TheFirstLabelIsAWholeStepAtOrBelowTheStart) {
  struct Case {
    float start, step, first;
  } const cases[] = {{0, 10, 0},      {25, 10, 20},       {-25, 10, -30}, {-0.5f, 1, -1},
                     {2.7f, 0.5f, 2}, {-2.7f, 0.25f, -3}, {100, 50, 100}, {-100, 50, -150}};
  for (Case const& c : cases)
    EXPECT_EQ(c.first, MKRX_RulerView::FirstLabelValue(c.start, c.step))
        << c.start << " " << c.step;
}

TEST_F(MKRX_RulerViewsTest, TheRulersSpanWhatTheyRunBesideFromTheOriginAlongTheScreensAxes) {
  IMPN_Preferences::sm_PreferredLinearUnits = kIMPN_Inches;
  EXPECT_TRUE(m_Top->IsHorizontal());
  EXPECT_FALSE(m_Left->IsHorizontal());
  MKRX_RulerView::Span top{}, left{};
  ASSERT_TRUE(m_Top->VisibleSpan(top));
  ASSERT_TRUE(m_Left->VisibleSpan(left));
  double const ppi = m_View->GetSheet()->GetXResolution();
  EXPECT_FLOAT_EQ(ppi, top.scale);
  EXPECT_FLOAT_EQ(-m_View->GetSheet()->GetYResolution(), left.scale);  // values grow downwards
  EXPECT_FLOAT_EQ(0, top.start);
  EXPECT_FLOAT_EQ(0, left.start);
  // Scrolled, the rulers start further on; the left ruler's values still grow downwards.
  m_View->ScrollViewTo(0, 96, false);
  ASSERT_TRUE(m_Left->VisibleSpan(left));
  EXPECT_FLOAT_EQ(96 / m_View->GetSheet()->GetYResolution(), left.start);
  EXPECT_LT(left.start, left.end);
  // A ruler whose frame is square is a vertical one.
  HIRect frame;
  HIViewGetFrame(Find(kRulerTopID), &frame);
  HIRect const square = CGRectMake(frame.origin.x, frame.origin.y, 20, 20);
  HIViewSetFrame(Find(kRulerTopID), &square);
  m_Top->SetView(m_View);
  EXPECT_FALSE(m_Top->IsHorizontal());
}

// Turned, the rulers count along the image the view shows, from the unit origin as the portable
// view maps it: zero where ImageToUnitPoint gives zero, growing rightwards and downwards.
TEST_F(MKRX_RulerViewsTest, AtEachTurnTheRulersCountFromTheOriginOfTheShownImage) {
  IMPN_Preferences::sm_PreferredLinearUnits = kIMPN_Inches;
  IMPN_Sheet const& sheet = *m_View->GetSheet();
  HIRect top{}, left{};
  HIViewGetBounds(Find(kRulerTopID), &top);
  HIViewGetBounds(Find(kRulerLeftID), &left);
  for (long rotation : {0L, 90L, 180L, 270L}) {
    SCOPED_TRACE(rotation);
    m_View->ScrollViewTo(48, 96, false);
    CGPoint const scroll = m_View->ImageOrigin();
    ASSERT_GT(scroll.x, 0);
    ASSERT_GT(scroll.y, 0);
    MKRX_RulerView::Span across{}, down{};
    ASSERT_TRUE(m_Top->VisibleSpan(across));
    ASSERT_TRUE(m_Left->VisibleSpan(down));
    EXPECT_FLOAT_EQ(static_cast<float>(scroll.x / sheet.GetXResolution()), across.start);
    EXPECT_FLOAT_EQ(
        static_cast<float>((scroll.x + std::trunc(top.size.width)) / sheet.GetXResolution()),
        across.end);
    EXPECT_FLOAT_EQ(static_cast<float>(scroll.y / sheet.GetYResolution()), down.start);
    EXPECT_FLOAT_EQ(
        static_cast<float>((scroll.y + std::trunc(left.size.height)) / sheet.GetYResolution()),
        down.end);
    // The zero tick stands where the origin shows: scrolled back to it, at the rulers' start.
    m_View->ScrollViewTo(0, 0, false);
    ASSERT_TRUE(m_Top->VisibleSpan(across));
    ASSERT_TRUE(m_Left->VisibleSpan(down));
    EXPECT_EQ(0.0f, across.start);
    EXPECT_EQ(0.0f, down.start);
    EXPECT_GT(across.scale, 0);
    EXPECT_LT(down.scale, 0);
    m_View->RotateRight();
  }
}

TEST_F(MKRX_RulerViewsTest, AGuideIsDraggedOutOfARulerOnlyWhenTheMouseMovesAndGuidesShow) {
  StandIn_RecordCalls(true);
  struct Case {
    UInt32 ruler;
    bool guides;
    bool moved;
    long drags;
    UInt8 payload;
  } const cases[] = {{kRulerTopID, true, true, 1, 1},
                     {kRulerLeftID, true, true, 1, 0},
                     {kRulerTopID, true, false, 0, 0},
                     {kRulerLeftID, false, true, 0, 0}};
  for (Case const& c : cases) {
    m_View->ShowGuideLines() = c.guides;
    long const before = StandIn_LastTrackedDrag().count;
    if (c.moved)
      MKRX_ScriptMouse(StandIn_InputKind::MouseMoved, Find(c.ruler), CGPointMake(20, 14));
    StandIn_ClickView(Find(c.ruler), CGPointMake(10, 10), 0);
    StandIn_TrackedDrag const drag = StandIn_LastTrackedDrag();
    ASSERT_EQ(before + c.drags, drag.count) << c.ruler << c.guides << c.moved;
    if (c.drags == 1) {
      ASSERT_EQ(1u, drag.flavors.size());
      EXPECT_EQ(MKRX_SheetView::kGuideFlavor, drag.flavors[0].type);
      EXPECT_EQ(std::vector<UInt8>{c.payload}, drag.flavors[0].data);
    }
    StandIn_ScriptInputClear();
  }
}

TEST_F(MKRX_RulerViewsTest, TheCursorTickFollowsTheMouseAndSitsOnTheOriginAfterAReset) {
  IMPN_Preferences::sm_PreferredLinearUnits = kIMPN_Points;
  // The mouse over a point of the sheet: the ticks mark it on both rulers.
  m_View->UpdateCursorInfo(CGPointMake(101, 57));
  IMPN_PointT<double> const cursor = m_Top->GetCursorPosition();
  EXPECT_DOUBLE_EQ(cursor.x, m_Left->GetCursorPosition().x);
  EXPECT_GT(cursor.x, 0);
  StandIn_WindowRender(m_Window->GetSysWindow());
  auto blue = [](UInt32 pixel) { return (pixel & 0xFF) > 0x80 && ((pixel >> 16) & 0xFF) < 0x80; };
  // A one-pixel line on a whole coordinate fills the pixel on one side of it, as the sheet
  // view's own lines do.
  auto tickAt = [&](HIViewRef ruler, bool across, int place) {
    auto at = [&](int p) { return Pixel(ruler, across ? CGPointMake(p, 2) : CGPointMake(2, p)); };
    return blue(at(place - 1)) || blue(at(place));
  };
  EXPECT_TRUE(tickAt(Find(kRulerTopID), true, 101));
  EXPECT_FALSE(tickAt(Find(kRulerTopID), true, 105));
  EXPECT_TRUE(tickAt(Find(kRulerLeftID), false, 58));  // one below, as the left ruler draws
  // A reset puts the tick on the origin.
  m_View->ResetUnitOrigin();
  EXPECT_EQ(0.0, m_Top->GetCursorPosition().x);
  EXPECT_EQ(0.0, m_Left->GetCursorPosition().y);
}

// The view reports its frame on every change of what it shows: a ruler is redrawn when what it
// shows changed, and only then.
TEST_F(MKRX_RulerViewsTest, AReportedFrameRedrawsOnlyTheRulersWhosePictureChanged) {
  IMPN_Preferences::sm_PreferredLinearUnits = kIMPN_Points;
  struct Case {
    char const* change;
    std::function<void()> apply;
    bool top;
    bool left;
  } const cases[] = {
      {"nothing", [] {}, false, false},
      {"scrolled right", [this] { m_View->ScrollViewTo(30, 0, false); }, true, false},
      {"scrolled down", [this] { m_View->ScrollViewTo(30, 30, false); }, false, true},
      {"pointer across", [this] { m_View->UpdateCursorInfo(CGPointMake(101, 57)); }, true, true},
      {"pointer down", [this] { m_View->UpdateCursorInfo(CGPointMake(101, 70)); }, false, true},
      {"turned about the frame's centre", [this] { m_View->RotateRight(); }, true, true},
      {"zoomed out", [this] { m_View->SetZoomLevel(kIMPN_ZoomLevel1to2, false); }, true, true},
      {"units", [] { IMPN_Preferences::sm_PreferredLinearUnits = kIMPN_Inches; }, true, true},
  };
  HIViewRef top = Find(kRulerTopID);
  HIViewRef left = Find(kRulerLeftID);
  for (Case const& c : cases) {
    StandIn_WindowRender(m_Window->GetSysWindow());
    ASSERT_FALSE(HIViewGetNeedsDisplay(top));
    c.apply();
    m_View->BroadcastSheetViewFrameChangedMessage();
    EXPECT_EQ(c.top, HIViewGetNeedsDisplay(top)) << c.change;
    EXPECT_EQ(c.left, HIViewGetNeedsDisplay(left)) << c.change;
  }
}

TEST_F(MKRX_RulerViewsTest, TheCornerResetsTheOriginAtADoubleClickOnly) {
  MKRX_OriginView* corner = MKRX_OriginView::FromView(Find(kCornerID));
  ASSERT_NE(nullptr, corner);
  EXPECT_EQ(m_View, corner->GetView());
  long resets = 0;
  struct Counter : GLIB_MessageTarget {
    long* count;
    void Hear(MKRX_UpdateCursorTickMessage const&) { ++*count; }
  } counter;
  counter.count = &resets;
  m_View->Dispatcher().Register(
      new GLIB_Callback<Counter, MKRX_UpdateCursorTickMessage>(&counter, &Counter::Hear));
  auto click = [&](HIViewRef view, UInt32 tick) {
    StandIn_SetTickCount(tick);
    StandIn_ClickView(view, CGPointMake(5, 5), 0);  // released in place
  };
  click(Find(kCornerID), 1000);
  EXPECT_EQ(0, resets);
  click(Find(kCornerID), 1010);  // a double click
  EXPECT_EQ(1, resets);
  click(Find(kCornerID), 1020);  // a third click in time: no reset
  EXPECT_EQ(1, resets);
  click(Find(kCornerID), 2000);  // too late: a new first click
  EXPECT_EQ(1, resets);

  // A click in another window's corner counts with this one's.
  MKRX_SheetWindow* other = OpenWindow({"Other", 2});
  click(Find(kCornerID), 3000);
  click(other->FindViewByID({kCornerID, 0}), 3005);
  EXPECT_EQ(1, resets);  // the reset went to the other window's view

  // A drag of the origin is no click: the click after it starts a new sequence.
  StandIn_SetTickCount(4000);
  MKRX_ScriptMouse(StandIn_InputKind::MouseMoved, Find(kCornerID), CGPointMake(12, 12));
  StandIn_ClickView(Find(kCornerID), CGPointMake(5, 5), 0);
  click(Find(kCornerID), 4005);
  EXPECT_EQ(1, resets);
  m_View->Dispatcher().Unregister(&counter);
}

TEST_F(MKRX_RulerViewsTest, TheCornerDrawsItsDottedCrossAtAThird) {
  HIViewRef corner = Find(kCornerID);
  HIRect bounds;
  HIViewGetBounds(corner, &bounds);
  StandIn_WindowRender(m_Window->GetSysWindow());
  CGFloat const third = std::floor(bounds.size.width / 3);
  auto dark = [](UInt32 pixel) { return ((pixel >> 8) & 0xFF) < 0x40; };
  int darkOnThird = 0;
  int darkOnMiddle = 0;
  for (int y = 0; y < static_cast<int>(bounds.size.height) - 1; ++y) {
    darkOnThird += dark(Pixel(corner, CGPointMake(third, y))) ? 1 : 0;
    darkOnMiddle += dark(Pixel(corner, CGPointMake(std::floor(bounds.size.width / 2), y))) ? 1 : 0;
  }
  // Dotted: about every other pixel, none in the middle but where the cross's other arm runs.
  EXPECT_GE(darkOnThird, static_cast<int>(bounds.size.height) / 3);
  EXPECT_LE(darkOnMiddle, 2);
}

TEST(MKRX_StatusViewIcons, WorkStyleAndOrientationIcons) {
  EXPECT_EQ(0x536E676Cu, MKRX_StatusView::WorkStyleIcon(0));
  EXPECT_EQ(0x53687457u, MKRX_StatusView::WorkStyleIcon(1));
  EXPECT_EQ(0x50657266u, MKRX_StatusView::WorkStyleIcon(2));
  EXPECT_EQ(0x5754726Eu, MKRX_StatusView::WorkStyleIcon(3));
  EXPECT_EQ(0x57546D62u, MKRX_StatusView::WorkStyleIcon(4));
  EXPECT_EQ(0u, MKRX_StatusView::WorkStyleIcon(5));
  struct Case {
    long rotation, orientation;
    OSType icon;
  } const cases[] = {{90, 2, 0x50675570},  {0, 1, 0x5067446E},   {0, 0, 0x50675570},
                     {90, 0, 0x50675274},  {270, 0, 0x50674C66}, {0, 3, 0x50675274},
                     {180, 7, 0x5067446E}, {0, 2, 0x50674C66}};
  for (Case const& c : cases)
    EXPECT_EQ(c.icon, MKRX_StatusView::OrientationIcon(c.rotation, c.orientation))
        << c.rotation << " " << c.orientation;
  EXPECT_EQ(nullptr, MKRX_StatusView::UnitNameKey(5));
  EXPECT_EQ(MKRX_Text(CFSTR("CKRX_mm")),
            MKRX_Text(MKRX_StatusView::UnitNameKey(kIMPN_Millimeters)));
}

TEST_F(MKRX_RulerViewsTest, TheStatusBarShowsTheOrientationIconAndItsTexts) {
  MKRX_StatusView* status = MKRX_StatusView::FromView(Find(kStatusID));
  ASSERT_NE(nullptr, status);
  IMPN_Preferences::sm_PreferredLinearUnits = kIMPN_Millimeters;
  status->Refresh();
  StandIn_WindowRender(m_Window->GetSysWindow());
  HIRect bounds;
  HIViewGetBounds(Find(kStatusID), &bounds);
  // Some text is drawn from 56 points in.
  bool inked = false;
  for (int x = 56; x < 80 && !inked; ++x)
    for (int y = 0; y < static_cast<int>(bounds.size.height) && !inked; ++y)
      inked = ((Pixel(Find(kStatusID), CGPointMake(x, y)) >> 8) & 0xFF) < 0x60;
  EXPECT_TRUE(inked);
}

// A zoom by the zoom tool reaches the status bar as a command's does; a scroll leaves it be.
TEST_F(MKRX_RulerViewsTest, TheStatusBarRedrawsOnAZoomOrATurnAndNotOnAScroll) {
  HIViewRef status = Find(kStatusID);
  StandIn_WindowRender(m_Window->GetSysWindow());
  ASSERT_FALSE(HIViewGetNeedsDisplay(status));
  m_View->ScrollViewTo(40, 40, false);
  EXPECT_FALSE(HIViewGetNeedsDisplay(status));
  m_View->ZoomOut(IMPN_PointT<long>(50, 50), false);  // as the zoom tool does
  EXPECT_TRUE(HIViewGetNeedsDisplay(status));
  StandIn_WindowRender(m_Window->GetSysWindow());
  m_View->RotateRight();
  EXPECT_TRUE(HIViewGetNeedsDisplay(status));
}

}  // namespace
