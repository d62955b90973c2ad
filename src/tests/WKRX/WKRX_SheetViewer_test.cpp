#include "support/WKRX_ViewFixture.h"

#include "WKRX/WKRX_RulerView.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class WKRXSheetViewer : public WKRX_ViewTest {
protected:
  RECT ViewRect() {
    RECT rect;
    GetWindowRect(View(), &rect);
    MapWindowPoints(nullptr, *m_Viewer, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  }
  LRESULT ToViewer(UINT message, WPARAM wParam, int x, int y) {
    return SendMessageW(*m_Viewer, message, wParam, MAKELPARAM(x, y));
  }
  // A mouse message delivered as the system does: to the window that holds the capture, else to
  // the window under the point (given in the viewer's client coordinates).
  void Mouse(UINT message, WPARAM wParam, int x, int y) {
    POINT point = {x, y};
    HWND target = GetCapture();
    if (target == nullptr)
      target = ChildWindowFromPointEx(*m_Viewer, point, CWP_ALL);
    MapWindowPoints(*m_Viewer, target, &point, 1);
    SendMessageW(target, message, wParam, MAKELPARAM(point.x, point.y));
  }
  bool IsInk(int x, int y) { return m_Canvas->Pixel(x, y) == RGB(0x11, 0x11, 0x11); }
  // The pointer's line, far from the ticks looked at.
  void PointerAway() {
    m_Viewer->TopRuler().SetCursorPosition(IMPN_PointT<double>(1e6, 1e6));
    m_Viewer->LeftRuler().SetCursorPosition(IMPN_PointT<double>(1e6, 1e6));
  }
};

TEST_F(WKRXSheetViewer, TheViewLiesBesideTheRulersOrFillsTheViewerWithoutThem) {
  RECT rect = ViewRect();
  EXPECT_EQ(rect.left, 20);
  EXPECT_EQ(rect.top, 20);
  EXPECT_EQ(rect.right, 440 - 3);
  EXPECT_EQ(rect.bottom, 340 - 4);
  m_Viewer->HideRulers();
  rect = ViewRect();
  EXPECT_FALSE(m_Viewer->RulersShown());
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right, 440 - 3);
  m_Viewer->ShowRulers();
  EXPECT_EQ(ViewRect().left, 20);
}

TEST_F(WKRXSheetViewer, ARulerStartsAGuideOnlyWhileGuidesShowAndOnlyWhenTheMouseMoves) {
  Show();
  View().m_ShowGuideLines = false;
  ToViewer(WM_LBUTTONDOWN, MK_LBUTTON, 100, 10);
  EXPECT_FALSE(m_Viewer->DragPending());
  ToViewer(WM_MOUSEMOVE, MK_LBUTTON, 100, 30);
  EXPECT_FALSE(View().Tracking());

  View().m_ShowGuideLines = true;
  ToViewer(WM_LBUTTONDOWN, MK_LBUTTON, 100, 10);
  EXPECT_TRUE(m_Viewer->DragPending());
  EXPECT_EQ(m_Viewer->PendingToolMode(), kWKRX_ToolPlaceHorizontalGuide);
  ToViewer(WM_LBUTTONUP, 0, 100, 10);
  ToViewer(WM_MOUSEMOVE, 0, 100, 30);
  EXPECT_FALSE(View().Tracking());

  ToViewer(WM_LBUTTONDOWN, MK_LBUTTON, 10, 100);
  EXPECT_EQ(m_Viewer->PendingToolMode(), kWKRX_ToolPlaceVerticalGuide);
  ToViewer(WM_MOUSEMOVE, MK_LBUTTON, 30, 100);
  EXPECT_TRUE(View().Tracking());
  EXPECT_EQ(View().ToolMode(), kWKRX_ToolPlaceVerticalGuide);
  ReleaseCapture();
}

// A quick drag: the first move the system reports already lies over the view, and the button
// goes up there. The guide stands where the button went up.
TEST_F(WKRXSheetViewer, AQuickDragOutOfARulerPlacesTheGuide) {
  Show();
  View().m_ShowGuideLines = true;
  for (const bool horizontal : {true, false}) {
    SCOPED_TRACE(horizontal);
    const POINT press = horizontal ? POINT{100, 10} : POINT{10, 100};
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, press.x, press.y);
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, 150, 120);
    Mouse(WM_LBUTTONUP, 0, 150, 120);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(View().Tracking());
    long position = -1;
    const POINT scroll = View().ScrollPosition();
    const IMPN_PointT<long> at(150 - 20 + scroll.x, 120 - 20 + scroll.y);
    EXPECT_TRUE(horizontal ? View().NearHorizontalGuideLine(at, position)
                           : View().NearVerticalGuideLine(at, position));
  }
  EXPECT_EQ(View().m_FrontGuideLines.horizontal.size(), 1u);
  EXPECT_EQ(View().m_FrontGuideLines.vertical.size(), 1u);
}

// A press in a ruler that ends without a move leaves the mouse free.
TEST_F(WKRXSheetViewer, APressInARulerWithoutAMoveKeepsNoCapture) {
  Show();
  View().m_ShowGuideLines = true;
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, 100, 10);
  Mouse(WM_LBUTTONUP, 0, 100, 10);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(View().Tracking());
  EXPECT_TRUE(View().m_FrontGuideLines.horizontal.empty());
}

TEST_F(WKRXSheetViewer, TheCornerBoxStartsAnOriginDragAndADoubleClickResetsTheOrigin) {
  Show();
  View().m_ShowGuideLines = false;
  ToViewer(WM_LBUTTONDOWN, MK_LBUTTON, 5, 5);
  ToViewer(WM_MOUSEMOVE, MK_LBUTTON, 30, 30);
  EXPECT_EQ(View().ToolMode(), kWKRX_ToolMoveOrigin);
  ReleaseCapture();
  View().m_UnitOriginX = 10;
  View().m_UnitOriginY = 20;
  ToViewer(WM_LBUTTONDBLCLK, MK_LBUTTON, 5, 5);
  EXPECT_EQ(View().m_UnitOriginX, 0);
  EXPECT_EQ(View().m_UnitOriginY, 0);
}

TEST_F(WKRXSheetViewer, ThePointerPositionGoesToBothRulers) {
  Show();
  IMPN_PointT<double> position(1.5, -2.25);
  SendMessageW(*m_Viewer, WKRX_WM_CURSORPOSITION, reinterpret_cast<WPARAM>(&position), 0);
  EXPECT_EQ(m_Viewer->TopRuler().CursorPosition(), position);
  EXPECT_EQ(m_Viewer->LeftRuler().CursorPosition(), position);
  // A move over the view sends it too.
  SendMessageW(View(), WM_MOUSEMOVE, 0, MAKELPARAM(40, 40));
  EXPECT_NE(m_Viewer->TopRuler().CursorPosition(), position);
}

// The view reports its frame on every paint: a ruler is repainted when what it shows changed,
// and only then.
TEST_F(WKRXSheetViewer, AReportedFrameRepaintsOnlyTheRulersWhosePictureChanged) {
  Show();
  ShowWindow(*m_Frame, SW_SHOWNA);
  View().SetZoomLevel(kIMPN_ZoomLevel1to1, false);
  const auto scrollBy = [this](long dx, long dy) {
    const POINT at = View().ScrollPosition();
    View().ScrollViewTo(at.x + dx, at.y + dy, false);
  };
  const auto pointerBy = [this](double dx, double dy) {
    const IMPN_PointT<double> at = m_Viewer->TopRuler().CursorPosition();
    m_Viewer->TopRuler().SetCursorPosition(IMPN_PointT<double>(at.x + dx, at.y + dy));
    m_Viewer->LeftRuler().SetCursorPosition(IMPN_PointT<double>(at.x + dx, at.y + dy));
  };
  struct Case {
    const char* change;
    std::function<void()> apply;
    bool top;
    bool left;
  } const cases[] = {
      {"nothing", [] {}, false, false},
      {"scrolled right", [&] { scrollBy(30, 0); }, true, false},
      {"scrolled down", [&] { scrollBy(0, 30); }, false, true},
      {"pointer within its pixel", [&] { pointerBy(0.001, 0.001); }, false, false},
      {"pointer across", [&] { pointerBy(10.0, 0.0); }, true, false},
      {"unit origin moved down", [this] { View().m_UnitOriginY += 50; }, false, true},
      {"turned about the frame's centre", [this] { View().Rotate(90); }, true, true},
      {"zoomed out", [this] { View().SetZoomLevel(kIMPN_ZoomLevel1to2, false); }, true, true},
      {"units", [] { IMPN_Preferences::sm_PreferredLinearUnits = kIMPN_Millimeters; }, true, true},
  };
  const RECT top = m_Viewer->TopRulerBand();
  const RECT left = m_Viewer->LeftRulerBand();
  for (const Case& c : cases) {
    m_Viewer->PaintRulers(m_Canvas->DC());
    ValidateRect(*m_Viewer, nullptr);
    c.apply();
    m_Viewer->FollowView();
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(*m_Viewer, update, FALSE);
    EXPECT_EQ(c.top, RectInRegion(update, &top) != FALSE) << c.change;
    EXPECT_EQ(c.left, RectInRegion(update, &left) != FALSE) << c.change;
    DeleteObject(update);
  }
}

TEST_F(WKRXSheetViewer, TheCornerBoxIsRaisedWithDottedThirds) {
  Show();
  m_Viewer->PaintRulers(m_Canvas->DC());
  EXPECT_EQ(m_Canvas->Pixel(14, 14), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(m_Canvas->Pixel(10, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(m_Canvas->Pixel(0, 10), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(m_Canvas->Pixel(10, 19), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(m_Canvas->Pixel(19, 10), GetSysColor(COLOR_BTNSHADOW));
  int black = 0;
  for (int i = 1; i < 19; ++i)
    black += (m_Canvas->Pixel(6, i) == RGB(0, 0, 0)) + (m_Canvas->Pixel(i, 6) == RGB(0, 0, 0));
  EXPECT_GT(black, 6);
  EXPECT_LT(black, 36);  // dotted, not solid
}

TEST_F(WKRXSheetViewer, WithoutASheetTheRulerAreasShowTheWorkspace) {
  SendMessageW(*m_Viewer, WM_ERASEBKGND, reinterpret_cast<WPARAM>(m_Canvas->DC()), 0);
  EXPECT_EQ(m_Canvas->Pixel(5, 5), GetSysColor(COLOR_APPWORKSPACE));
  EXPECT_EQ(m_Canvas->Pixel(200, 5), GetSysColor(COLOR_APPWORKSPACE));
  EXPECT_EQ(m_Canvas->Pixel(5, 200), GetSysColor(COLOR_APPWORKSPACE));
}

TEST(WKRXRulerLabels, StartAtOrBeforeTheFirstVisibleValue) {
  EXPECT_FLOAT_EQ(WKRX_FirstRulerLabel(-3.2f, 1.0f), -4.0f);
  EXPECT_FLOAT_EQ(WKRX_FirstRulerLabel(0.37f, 0.25f), 0.0f);
  EXPECT_FLOAT_EQ(WKRX_FirstRulerLabel(7.0f, 2.0f), 6.0f);
}

TEST_F(WKRXSheetViewer, TheLeftRulersTicksStandAtTheirValues) {
  Show();  // 2400 pixels per inch
  IMPN_Preferences::sm_PreferredLinearUnits = kIMPN_Inches;
  View().SetZoomLevel(kIMPN_ZoomLevel1to32, true);  // 75 pixels per inch
  PointerAway();
  m_Viewer->PaintRulers(m_Canvas->DC());
  // Inch 1 lies 75 pixels below the band's top at 20; the inch tick spans the band.
  EXPECT_TRUE(IsInk(15, 95) || IsInk(15, 94));
  EXPECT_TRUE(IsInk(15, 20));
  EXPECT_FALSE(IsInk(15, 60));
}

class WKRXSheetViewerTurns : public WKRXSheetViewer, public testing::WithParamInterface<long> {};

// The rulers count the sheet as it shows: the unit origin is a point of the turned image, and
// each ruler runs along its own screen axis from it, however the sheet is turned.
TEST_P(WKRXSheetViewerTurns, TheZeroTicksMeetTheOrigin) {
  Show();
  IMPN_Preferences::sm_PreferredLinearUnits = kIMPN_Inches;
  View().SetZoomLevel(kIMPN_ZoomLevel1to8, false);
  for (long r = 0; r < GetParam(); r += 90)
    View().RotateRight();
  View().m_UnitOriginX = 400;
  View().m_UnitOriginY = 240;
  const POINT scroll = View().ScrollPosition();
  PointerAway();
  m_Viewer->PaintRulers(m_Canvas->DC());
  const long x = 20 + 400 / 8 - scroll.x;
  const long y = 20 + 240 / 8 - scroll.y;
  EXPECT_TRUE(IsInk(x, 15) || IsInk(x - 1, 15) || IsInk(x + 1, 15)) << x;
  EXPECT_TRUE(IsInk(15, y) || IsInk(15, y - 1) || IsInk(15, y + 1)) << y;
}

// With the origin where it starts, the top left corner of the sheet as it shows reads zero on
// both rulers and the bottom right corner reads the turned sheet's width and height.
TEST_P(WKRXSheetViewerTurns, TheRulersReadTheTurnedSheetFromItsTopLeftCorner) {
  WKRX_ViewSheets::Layout layout;
  layout.width = 4800;   // 2 inches
  layout.length = 2400;  // 1 inch
  Show(layout);
  IMPN_Preferences::sm_PreferredLinearUnits = kIMPN_Inches;
  View().SetZoomLevel(kIMPN_ZoomLevel1to32, false);  // 75 pixels per inch
  for (long r = 0; r < GetParam(); r += 90)
    View().RotateRight();
  const bool sideways = GetParam() == 90 || GetParam() == 270;
  const double wide = sideways ? 1.0 : 2.0;
  const double tall = sideways ? 2.0 : 1.0;
  const POINT scroll = View().ScrollPosition();
  PointerAway();
  m_Canvas->Fill(RGB(255, 255, 255));
  m_Viewer->PaintRulers(m_Canvas->DC());
  // The inch ticks span the band: 0 at the sheet's left and top edges, the last at the others.
  for (double inch = 0; inch <= wide; ++inch) {
    const long x = 20 + static_cast<long>(inch * 75) - scroll.x;
    EXPECT_TRUE(IsInk(x, 15) || IsInk(x - 1, 15) || IsInk(x + 1, 15)) << inch;
  }
  for (double inch = 0; inch <= tall; ++inch) {
    const long y = 20 + static_cast<long>(inch * 75) - scroll.y;
    EXPECT_TRUE(IsInk(15, y) || IsInk(15, y - 1) || IsInk(15, y + 1)) << inch;
  }
  // The pointer's reading, which the status bar shows, counts the same way.
  const RECT view = ViewRect();
  const long right = static_cast<long>(wide * 75) - scroll.x;
  const long bottom = static_cast<long>(tall * 75) - scroll.y;
  ASSERT_LT(right, view.right - view.left);
  ASSERT_LT(bottom, view.bottom - view.top);
  SendMessageW(View(), WM_MOUSEMOVE, 0, MAKELPARAM(right, bottom));
  EXPECT_NEAR(m_Viewer->TopRuler().CursorPosition().x, wide, 1e-6);
  EXPECT_NEAR(m_Viewer->TopRuler().CursorPosition().y, tall, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Turns, WKRXSheetViewerTurns, testing::Values(0L, 90L, 180L, 270L));

TEST_F(WKRXSheetViewer, ASheetIsFittedToTheWindowWhenThePreferenceAsks) {
  IMPN_Preferences::sm_ZoomToFitWindowOnOpen = true;
  WKRX_ViewSheets::Layout layout;
  layout.width = 4000;
  layout.length = 3000;
  Show(layout);
  const SIZE client = ViewClient();
  const IMPN_ZoomLevel level = View().ZoomLevel();
  EXPECT_LT(View().Sheet()->GetImageWidth(level), client.cx);
  EXPECT_LT(View().Sheet()->GetImageLength(level), client.cy);
  const IMPN_ZoomLevel closer = static_cast<IMPN_ZoomLevel>(level - 1);
  EXPECT_TRUE(View().Sheet()->GetImageWidth(closer) >= client.cx ||
              View().Sheet()->GetImageLength(closer) >= client.cy);
}

}  // namespace

namespace {

TEST_F(WKRXSheetViewer, ThePointersLineCrossesBothRulers) {
  Show();
  IMPN_Preferences::sm_PreferredLinearUnits = kIMPN_Inches;
  View().SetZoomLevel(kIMPN_ZoomLevel1to32, true);  // 75 pixels per inch
  const IMPN_PointT<double> at(1.5, 2.0);
  SendMessageW(*m_Viewer, WKRX_WM_CURSORPOSITION, reinterpret_cast<WPARAM>(&at), 0);
  m_Viewer->PaintRulers(m_Canvas->DC());
  const COLORREF cursor = RGB(0x00, 0x4C, 0xFF);
  EXPECT_TRUE(m_Canvas->Pixel(20 + 112, 10) == cursor || m_Canvas->Pixel(20 + 113, 10) == cursor);
  EXPECT_TRUE(m_Canvas->Pixel(10, 20 + 150) == cursor || m_Canvas->Pixel(10, 20 + 149) == cursor);
}

}  // namespace
