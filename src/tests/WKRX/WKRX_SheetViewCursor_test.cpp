/*
 * Checks which tool the sheet view picks, and which cursor it sets, when the pointer rests at a
 * given spot. The cases combine tool-bar tool, held keys, zoom level and rotation. Each case lays
 * out a 300 by 200 sheet, sets zoom and rotation, and adds only the guide or densitometer frame
 * its spot needs. Hover then moves the real pointer there and sends WM_SETCURSOR and WM_MOUSEMOVE
 * as the system would. ClientPoint turns image positions into client points through the view's own
 * mapping and scroll position. A separate test covers a zoom click whose release goes elsewhere.
 */
#include "support/WKRX_ViewFixture.h"

#include "WKRX/WKRX_CommandIds.h"
#include "WKRX/WKRX_CursorManager.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>

namespace {

// Where the pointer rests: somewhere plain, on one of the two guides, or on or beside the
// densitometer frame.
enum class Spot {
  kPlain,
  kHorizontalGuide,
  kVerticalGuide,
  // The frame spots must stay after the two guides, because the test installs the frame for any
  // spot at or past kFrameTop.
  kFrameTop,
  kFrameBottom,
  kFrameLeft,
  kFrameRight,
  kFrameInside,
  // Twenty pixels right of the frame, off its outline, where the plain densitometer applies.
  kBesideFrame
};

struct CursorCase {
  // Also names the generated test, so each name must be unique and usable as a test name.
  const char* name;
  IMPN_ToolMode tool;  // the tool chosen in the tool bar
  // Virtual-key codes held while the pointer rests, copied into the fixture's m_Keys.
  std::set<int> keys;
  IMPN_ZoomLevel level;
  // In degrees, applied as one RotateRight per 90.
  long rotation;
  Spot spot;
  long mode;      // the tool the view picks there
  UINT resource;  // the program's cursor expected, or 0 for the system's
  // A system cursor id such as IDC_SIZENS, used only when resource is 0.
  LPCWSTR system;
};

// Lets gtest print a failing case by its name rather than its bytes.
std::ostream& operator<<(std::ostream& out, const CursorCase& c) {
  return out << c.name;
}

constexpr IMPN_ZoomLevel k1to1 = kIMPN_ZoomLevel1to1;
constexpr long kHorizontalGuideAt = 40;  // 1:1 image rows and columns
constexpr long kVerticalGuideAt = 60;
// The densitometer frame in image coordinates, well inside the 300 by 200 sheet.
const IMPN_RectT<long> kFrame(50, 60, 100, 80);

class WKRXSheetViewCursor : public WKRX_ViewTest, public testing::WithParamInterface<CursorCase> {
protected:
  void SetUp() override {
    WKRX_ViewTest::SetUp();
    // Called at both ends, so each test starts and ends with nothing held over from another.
    WKRX_CursorManager::ForgetLoadedCursors();
  }
  void TearDown() override {
    WKRX_CursorManager::ForgetLoadedCursors();
    // Leaves no program cursor set for the next test.
    SetCursor(nullptr);
    WKRX_ViewTest::TearDown();
  }

  // The client point of a spot; the sheet is small enough to be seen whole at 1:1 at any turn.
  POINT ClientPoint(Spot spot) {
    // Rectangles from ImageRectToViewFrameRect are in view-frame coordinates. Subtracting this
    // scroll position at the end turns them into client coordinates.
    const POINT scroll = View().ScrollPosition();
    const IMPN_RectT<long> h =
        View().ImageRectToViewFrameRect(IMPN_RectT<long>(kHorizontalGuideAt, 0, 0, 0));
    const IMPN_RectT<long> v =
        View().ImageRectToViewFrameRect(IMPN_RectT<long>(0, kVerticalGuideAt, 0, 0));
    const IMPN_RectT<long> f = View().ImageRectToViewFrameRect(kFrame);
    // At 90 and 270 the image's rows run down the screen. A horizontal guide then becomes a screen
    // column, and a vertical guide a row.
    const bool sideways = View().Rotation() == 90 || View().Rotation() == 270;
    const long midX = f.left + f.width / 2;
    const long midY = f.top + f.height / 2;
    POINT at = {0, 0};
    switch (spot) {
      case Spot::kPlain:
        // In the window whatever the zoom level scrolled to.
        return POINT{25, 100};
      case Spot::kHorizontalGuide:
        // Upright, the horizontal guide is the screen row at h.top, crossed at x = 170. Sideways,
        // it is the column at h.left, crossed at y = 170.
        at = sideways ? POINT{h.left, 170} : POINT{170, h.top};
        break;
      case Spot::kVerticalGuide:
        at = sideways ? POINT{170, v.top} : POINT{v.left, 170};
        break;
      // The frame's outline lies one pixel outside it.
      case Spot::kFrameTop:
        at = POINT{midX, f.top - 1};
        break;
      case Spot::kFrameBottom:
        at = POINT{midX, f.top + f.height + 1};
        break;
      case Spot::kFrameLeft:
        at = POINT{f.left - 1, midY};
        break;
      case Spot::kFrameRight:
        at = POINT{f.left + f.width + 1, midY};
        break;
      case Spot::kFrameInside:
        at = POINT{midX, midY};
        break;
      case Spot::kBesideFrame:
        // 20 pixels past the right edge, far enough to miss the outline one pixel outside.
        at = POINT{f.left + f.width + 20, midY};
        break;
    }
    return POINT{at.x - scroll.x, at.y - scroll.y};
  }

  // As the system does when the pointer comes to rest over the view.
  void Hover(POINT client) {
    POINT screen = client;
    // SetCursorPos works in screen coordinates, while the messages carry the client point.
    ClientToScreen(View(), &screen);
    // The pointer is shared by every program on the desktop, and tests run side by side: the
    // messages are sent again until the pointer stayed put while the view read it.
    for (int attempt = 0; attempt < 20; ++attempt) {
      // The view reads the pointer position itself, so the real pointer must rest at the spot, not
      // merely appear in the message's lParam.
      ASSERT_TRUE(SetCursorPos(screen.x, screen.y));
      // WM_SETCURSOR comes first, with HTCLIENT and the triggering WM_MOUSEMOVE in lParam, and
      // then the move itself.
      Send(WM_SETCURSOR, reinterpret_cast<WPARAM>(View().m_hWnd),
           MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
      Send(WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
      POINT now = {};
      GetCursorPos(&now);
      // The pointer is read back after both messages. If anything moved it meanwhile, the pair is
      // sent again, up to 20 times.
      if (now.x == screen.x && now.y == screen.y)
        return;
    }
    FAIL() << "the pointer did not stay where it was put";
  }
};

TEST_P(WKRXSheetViewCursor, ThePointerShowsTheToolItWouldUse) {
  const CursorCase& c = GetParam();
  WKRX_ViewSheets::Layout layout;
  layout.width = 300;
  layout.length = 200;
  Show(layout);
  View().SetZoomLevel(c.level, false);
  // A rotation of 270 turns three times; 0 does not turn at all.
  for (long r = 0; r < c.rotation; r += 90)
    View().RotateRight();
  ASSERT_EQ(View().Rotation(), c.rotation);
  // Set directly on the view, as a tool-bar choice would set it.
  View().m_ActiveTool = c.tool;
  // Only the object the spot needs is added, so a plain spot never lands on a guide or the frame
  // by chance.
  if (c.spot == Spot::kHorizontalGuide)
    View().m_FrontGuideLines.horizontal.insert(kHorizontalGuideAt);
  if (c.spot == Spot::kVerticalGuide)
    View().m_FrontGuideLines.vertical.insert(kVerticalGuideAt);
  if (c.spot >= Spot::kFrameTop)
    View().m_DensitometerFrame = kFrame;
  m_Keys = c.keys;
  // Clears the cursor, so one left from an earlier step cannot pass the check.
  SetCursor(nullptr);

  Hover(ClientPoint(c.spot));

  EXPECT_EQ(View().ToolMode(), c.mode);
  // A program cursor comes from this module's resources, and otherwise a system cursor is loaded.
  // LoadCursorW returns the same shared handle each time, so the handles compare directly.
  const HCURSOR expected =
      c.resource != 0 ? LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(c.resource))
                      : LoadCursorW(nullptr, c.system);
  ASSERT_NE(expected, nullptr);
  EXPECT_EQ(GetCursor(), expected);
}

// A zoom press takes no capture, so its release may go to another window: back over the view the
// pointer shows the zoom again, where it stayed unset until the next click.
TEST_F(WKRXSheetViewCursor, AZoomReleasedOutsideTheViewLeavesTheZoomCursorOverIt) {
  WKRX_ViewSheets::Layout layout;
  layout.width = 300;
  layout.length = 200;
  Show(layout);
  View().m_ActiveTool = kIMPN_ToolZoom;
  // A zoom-tool click at 1:1 zooms in one step, to 2:1.
  Press(25, 100);
  ASSERT_EQ(View().ZoomLevel(), kIMPN_ZoomLevel2to1);
  SetCursor(nullptr);

  Hover(POINT{25, 100});

  // The press left the view not tracking, so the hover alone must bring back the zoom-in cursor.
  EXPECT_FALSE(View().Tracking());
  EXPECT_EQ(GetCursor(),
            LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(WKRX_Ids::kCursorZoomIn)));
}

using namespace WKRX_Ids;

// Ctrl is the zoom key, Alt the measure key, the space bar the pan key.
INSTANTIATE_TEST_SUITE_P(
    Tools, WKRXSheetViewCursor,
    testing::Values(
        CursorCase{"Pan",
                   kIMPN_ToolPan,
                   {},
                   k1to1,
                   0,
                   Spot::kPlain,
                   kIMPN_ToolPan,
                   kCursorOpenHand,
                   nullptr},
        CursorCase{"Measure",
                   kIMPN_ToolMeasure,
                   {},
                   k1to1,
                   0,
                   Spot::kPlain,
                   kIMPN_ToolMeasure,
                   kCursorCross,
                   nullptr},
        CursorCase{"MeasureKey",
                   kIMPN_ToolPan,
                   {VK_MENU},
                   k1to1,
                   0,
                   Spot::kPlain,
                   kIMPN_ToolMeasure,
                   kCursorCross,
                   nullptr},
        CursorCase{"ZoomIn",
                   kIMPN_ToolZoom,
                   {},
                   k1to1,
                   0,
                   Spot::kPlain,
                   kIMPN_ToolZoom,
                   kCursorZoomIn,
                   nullptr},
        CursorCase{"ZoomOut",
                   kIMPN_ToolZoom,
                   {VK_SHIFT},
                   k1to1,
                   0,
                   Spot::kPlain,
                   kIMPN_ToolZoom,
                   kCursorZoomOut,
                   nullptr},
        CursorCase{"ZoomKeyInAtTheFarthest",
                   kIMPN_ToolPan,
                   {VK_CONTROL},
                   kIMPN_ZoomLevel1to512,
                   0,
                   Spot::kPlain,
                   kIMPN_ToolZoom,
                   kCursorZoomIn,
                   nullptr},
        CursorCase{"ZoomInAtTheClosest",
                   kIMPN_ToolZoom,
                   {},
                   kIMPN_ZoomLevel8to1,
                   0,
                   Spot::kPlain,
                   kIMPN_ToolZoom,
                   kCursorZoomLimit,
                   nullptr},
        CursorCase{"ZoomOutAtTheClosest",
                   kIMPN_ToolZoom,
                   {VK_SHIFT},
                   kIMPN_ZoomLevel8to1,
                   0,
                   Spot::kPlain,
                   kIMPN_ToolZoom,
                   kCursorZoomOut,
                   nullptr},
        CursorCase{"ZoomKeyOutAtTheFarthest",
                   kIMPN_ToolPan,
                   {VK_CONTROL, VK_SHIFT},
                   kIMPN_ZoomLevel1to512,
                   0,
                   Spot::kPlain,
                   kIMPN_ToolZoom,
                   kCursorZoomLimit,
                   nullptr},
        CursorCase{"DensitometerWithoutFrame",
                   kIMPN_ToolDensitometer,
                   {},
                   k1to1,
                   0,
                   Spot::kPlain,
                   kIMPN_ToolDensitometerNoFrame,
                   kCursorEyedropper,
                   nullptr},
        CursorCase{"DensitometerBesideFrame",
                   kIMPN_ToolDensitometer,
                   {},
                   k1to1,
                   0,
                   Spot::kBesideFrame,
                   kIMPN_ToolDensitometer,
                   kCursorEyedropper,
                   nullptr},
        CursorCase{"FrameTop",
                   kIMPN_ToolDensitometer,
                   {},
                   k1to1,
                   0,
                   Spot::kFrameTop,
                   kIMPN_ToolFrameTop,
                   0,
                   IDC_SIZENS},
        CursorCase{"FrameBottom",
                   kIMPN_ToolDensitometer,
                   {},
                   k1to1,
                   0,
                   Spot::kFrameBottom,
                   kIMPN_ToolFrameBottom,
                   0,
                   IDC_SIZENS},
        CursorCase{"FrameLeft",
                   kIMPN_ToolDensitometer,
                   {},
                   k1to1,
                   0,
                   Spot::kFrameLeft,
                   kIMPN_ToolFrameLeft,
                   0,
                   IDC_SIZEWE},
        CursorCase{"FrameRight",
                   kIMPN_ToolDensitometer,
                   {},
                   k1to1,
                   0,
                   Spot::kFrameRight,
                   kIMPN_ToolFrameRight,
                   0,
                   IDC_SIZEWE},
        CursorCase{"FrameInside",
                   kIMPN_ToolDensitometer,
                   {},
                   k1to1,
                   0,
                   Spot::kFrameInside,
                   kIMPN_ToolFrameInside,
                   0,
                   IDC_SIZEALL},
        CursorCase{"PanKeyOverFrame",
                   kIMPN_ToolDensitometer,
                   {VK_SPACE},
                   k1to1,
                   0,
                   Spot::kFrameInside,
                   kIMPN_ToolPan,
                   kCursorOpenHand,
                   nullptr},
        // A guide turned sideways runs the other way on the screen, and so does its cursor.
        CursorCase{"HorizontalGuideUpright",
                   kIMPN_ToolPan,
                   {},
                   k1to1,
                   0,
                   Spot::kHorizontalGuide,
                   kIMPN_ToolHorizontalGuide,
                   kCursorShiftGuideHorz,
                   nullptr},
        CursorCase{"HorizontalGuideAt90",
                   kIMPN_ToolPan,
                   {},
                   k1to1,
                   90,
                   Spot::kHorizontalGuide,
                   kIMPN_ToolHorizontalGuide,
                   kCursorShiftGuideVert,
                   nullptr},
        CursorCase{"HorizontalGuideAt180",
                   kIMPN_ToolPan,
                   {},
                   k1to1,
                   180,
                   Spot::kHorizontalGuide,
                   kIMPN_ToolHorizontalGuide,
                   kCursorShiftGuideHorz,
                   nullptr},
        CursorCase{"HorizontalGuideAt270",
                   kIMPN_ToolPan,
                   {},
                   k1to1,
                   270,
                   Spot::kHorizontalGuide,
                   kIMPN_ToolHorizontalGuide,
                   kCursorShiftGuideVert,
                   nullptr},
        CursorCase{"VerticalGuideUpright",
                   kIMPN_ToolPan,
                   {},
                   k1to1,
                   0,
                   Spot::kVerticalGuide,
                   kIMPN_ToolVerticalGuide,
                   kCursorShiftGuideVert,
                   nullptr},
        CursorCase{"VerticalGuideAt90",
                   kIMPN_ToolPan,
                   {},
                   k1to1,
                   90,
                   Spot::kVerticalGuide,
                   kIMPN_ToolVerticalGuide,
                   kCursorShiftGuideHorz,
                   nullptr},
        CursorCase{"VerticalGuideAt270",
                   kIMPN_ToolPan,
                   {},
                   k1to1,
                   270,
                   Spot::kVerticalGuide,
                   kIMPN_ToolVerticalGuide,
                   kCursorShiftGuideHorz,
                   nullptr}),
    [](const testing::TestParamInfo<CursorCase>& info) { return std::string(info.param.name); });

}  // namespace
