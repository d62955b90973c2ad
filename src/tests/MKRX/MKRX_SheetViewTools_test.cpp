// The sheet view's tools, drops and overlay in a sheet window, driven by scripted input as a user
// drives them.
#include "support/MKRX_SheetViewFixture.h"
#include "support/MKRX_SheetWindowFixture.h"

#include "GFIL/mac/GFIL_FileSpecMacOS.h"
#include "IMPN/IMPN_Preferences.h"
#include "IMPN/IMPN_Registry.h"
#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_Surface.h"
#include "MKRX/MKRX_CursorManager.h"
#include "MKRX/MKRX_MeasurementWindow.h"
#include "MKRX/MKRX_NavigationWindow.h"
#include "MKRX/MKRX_OriginView.h"
#include "MKRX/MKRX_PaletteManager.h"
#include "MKRX/MKRX_RulerView.h"
#include "MKRX/MKRX_SeparationWindow.h"
#include "MKRX/MKRX_SheetView.h"
#include "MKRX/MKRX_SheetWindow.h"
#include "MKRX/MKRX_SheetWindowManager.h"
#include "MKRX/iMKRX_OverlayWindow.h"
#include "PPXA/PPXA_ViewUtils.h"
#include "PreviewFileWriter.h"

#include <Carbon/Carbon.h>
#include <StandInTest/Calls.h>
#include <HIToolbox/StandInScreen.h>
#include <StandInTest/Script.h>

#include <cmath>
#include <filesystem>
#include <StandInTest/Events.h>
#include <StandInTest/Screen.h>
#include <StandInTest/Drag.h>

namespace {

constexpr UInt32 kRulerTopID = 0x48526C72;   // 'HRlr'
constexpr UInt32 kRulerLeftID = 0x56526C72;  // 'VRlr'
constexpr UInt32 kCornerID = 0x43526C72;     // 'CRlr'

// Marks that tell the sheet's corners apart: a bar along the top and a square low right.
bool Inked(std::uint32_t x, std::uint32_t y) {
  return (y >= 64 && y < 128 && x >= 96 && x < 640) ||
         (x >= 1100 && x < 1300 && y >= 700 && y < 900);
}

class MKRX_SheetViewToolsTest : public MKRX_SheetWindowFixture {
protected:
  void SetUp() override {
    MKRX_SheetWindowFixture::SetUp();
    m_Units = IMPN_Preferences::sm_PreferredLinearUnits;
    IMPN_Preferences::sm_PreferredLinearUnits = kIMPN_Inches;
  }
  void TearDown() override {
    StandIn_RecordCalls(false);
    IMPN_Preferences::sm_PreferredLinearUnits = m_Units;
    MKRX_SheetWindowFixture::TearDown();
  }

  // A 1536 x 1024 sheet, twice as fine across as down, in a window of its own.
  std::string WriteFile(std::uint16_t surface, std::string const& name) {
    PreviewFixture::PreviewFile file = PreviewFixture::PreviewFile::Make(1536, 1024, 8);
    file.image.xResolution = 2400;
    file.image.yResolution = 1200;
    file.job.title = "Tools";
    file.job.surface = surface;
    file.job.workStyle = 1;
    file.image.bits = Inked;
    std::string const path = (FilesFolder() / name).string();
    PreviewFixture::Write(path, file);
    return path;
  }
  static GFIL_FileSpec SpecOf(std::string const& path) {
    FSRef ref;
    EXPECT_EQ(noErr, FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr));
    return GFIL_FileSpecMacOS(ref);
  }
  void Open() {
    GFIL_FileSpecVector files{SpecOf(WriteFile(0, "front.krx"))};
    IMPN_Registry registry;
    ASSERT_EQ(1, registry.RegisterFiles(files, false));
    std::vector<IMPN_Sheet*> sheets;
    registry.GetAllSheets(sheets);
    ASSERT_EQ(1u, sheets.size());
    m_Window = MKRX_SheetWindowManager::CreateSheetWindow(sheets.front());
    m_View = m_Window->GetSheetView();
    m_View->SetZoomLevel(kIMPN_ZoomLevel1to1, false);
    m_View->ScrollViewTo(0, 0, false);
  }
  void Rotate(long degrees) {
    for (long turned = 0; turned < degrees; turned += 90)
      m_View->RotateRight();
  }
  HIViewRef Find(UInt32 id) const { return m_Window->FindViewByID({id, 0}); }
  HIViewRef ViewRef() const { return m_View->GetSysView(); }
  CGPoint Global(HIViewRef view, CGPoint p) const {
    CGPoint global = p;
    PPXA::ViewUtils::HIViewToGlobalPoint(view, p, &global);
    return global;
  }
  // Raw input at a point of the sheet view.
  void Input(StandIn_InputKind kind, CGPoint viewPoint, UInt32 modifiers = 0,
             HIViewRef view = nullptr) {
    StandIn_Input input;
    input.kind = kind;
    input.global = Global(view ? view : ViewRef(), viewPoint);
    input.modifiers = modifiers;
    StandIn_ScriptInput(input);
  }
  void Modifiers(UInt32 modifiers) {
    StandIn_Input input;
    input.kind = StandIn_InputKind::ModifiersChanged;
    input.modifiers = modifiers;
    StandIn_ScriptInput(input);
  }
  void Key(StandIn_InputKind kind, UniChar character, UInt32 modifiers = 0) {
    StandIn_Input input;
    input.kind = kind;
    input.character = character;
    input.keyCode = StandIn_KeyCodeOf(character);
    input.modifiers = modifiers;
    StandIn_ScriptInput(input);
  }
  // A press at the first point, moves through the others and the release at the last.
  void Drag(std::vector<CGPoint> const& points, UInt32 modifiers = 0) {
    for (std::size_t i = 1; i < points.size(); ++i)
      Input(StandIn_InputKind::MouseMoved, points[i], modifiers);
    Input(StandIn_InputKind::MouseUp, points.back(), modifiers);
    StandIn_ClickView(ViewRef(), points.front(), modifiers);
  }
  void RunScript() {
    StandIn_Input input;
    while (StandIn_CurrentInputSource().NextInput(kEventDurationNoWait, input))
      StandIn_DeliverInput(input);
  }
  // The view image point of a view point.
  IMPN_PointT<long> ImagePoint(CGPoint viewPoint) const {
    CGPoint const p = m_View->ViewToImagePoint(viewPoint);
    return IMPN_PointT<long>(static_cast<long>(p.x), static_cast<long>(p.y));
  }
  IMPN_PointT<double> Lengths(CGPoint viewPoint) {
    return m_View->ViewPointToUnitLengths(ImagePoint(viewPoint), kIMPN_Inches);
  }
  // The delta text the palette would show for these lengths.
  static USTR_String DeltaTextFor(double x, double y) {
    MKRX_PaletteManager::SetDeltaText(x, y, kIMPN_Inches);
    return MKRX_PaletteManager::GetMeasurementWindow()->DeltaText();
  }
  // Where a base-space guide shows in the view: its row or its column (view coordinates).
  long ScreenPlace(long position, bool horizontal) {
    IMPN_RectT<long> const base =
        horizontal ? IMPN_RectT<long>(position, 0, 0, 0) : IMPN_RectT<long>(0, position, 0, 0);
    IMPN_RectT<long> const r = m_View->ImageRectToViewFrameRect(base);
    CGPoint const origin = m_View->ImageOrigin();
    bool const acrossScreen = horizontal != (m_View->GetRotation() % 180 != 0);
    return acrossScreen ? r.top - static_cast<long>(origin.y)
                        : r.left - static_cast<long>(origin.x);
  }

  std::int32_t m_Units = 0;
  MKRX_SheetWindow* m_Window = nullptr;
  MKRX_SheetView* m_View = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Choosing the tool and its cursor

TEST_F(MKRX_SheetViewToolsTest, CommandWithOptionZoomsAndASpaceWithAnotherKeyIsNoSpace) {
  Open();
  m_View->SetToolMode(kIMPN_ToolMeasure);
  long guide = 0;
  CGPoint const p = CGPointMake(300, 300);
  EXPECT_EQ(kIMPN_ToolZoom, m_View->DetermineActiveTool(p, cmdKey | optionKey, 0, guide));
  EXPECT_EQ(kIMPN_ToolMeasure, m_View->DetermineActiveTool(p, optionKey, 0, guide));
  EXPECT_EQ(kIMPN_ToolPan, m_View->DetermineActiveTool(p, 0, ' ', guide));

  StandIn_RoutingReset();  // no key is down from before
  Key(StandIn_InputKind::KeyDown, ' ');
  RunScript();
  EXPECT_TRUE(MKRX_SheetView::IsSpaceBarDown());
  Key(StandIn_InputKind::KeyDown, 'a');
  RunScript();
  EXPECT_FALSE(MKRX_SheetView::IsSpaceBarDown());
  Key(StandIn_InputKind::KeyUp, 'a');
  Key(StandIn_InputKind::KeyUp, ' ');
  RunScript();
  EXPECT_FALSE(MKRX_SheetView::IsSpaceBarDown());
}

StandIn_CursorRecord CursorOf(void (*set)()) {
  set();
  return StandIn_CurrentCursor();
}

bool SameCursor(StandIn_CursorRecord const& a, StandIn_CursorRecord const& b) {
  return a.theme == b.theme && a.themeCursor == b.themeCursor && a.resourceType == b.resourceType &&
         a.resourceID == b.resourceID;
}

TEST_F(MKRX_SheetViewToolsTest, ZoomStopsAtItsLimitsWithTheLimitCursor) {
  Open();
  m_View->SetToolMode(kIMPN_ToolZoom);
  StandIn_CursorRecord const limit = CursorOf(&MKRX_CursorManager::SetZoomLimitCursor);
  StandIn_CursorRecord const in = CursorOf(&MKRX_CursorManager::SetZoomInCursor);
  StandIn_CursorRecord const out = CursorOf(&MKRX_CursorManager::SetZoomOutCursor);
  struct Case {
    IMPN_ZoomLevel level;
    UInt32 modifiers;
    StandIn_CursorRecord cursor;
    bool atLimit;
  } const cases[] = {{kIMPN_ZoomLevel8to1, 0, limit, true},
                     {kIMPN_ZoomLevel8to1, shiftKey, out, false},
                     {kIMPN_ZoomLevel1to512, shiftKey, limit, true},
                     {kIMPN_ZoomLevel1to512, 0, in, false}};
  for (Case const& c : cases) {
    m_View->SetZoomLevel(c.level, false);
    m_View->SetCursor(kIMPN_ToolZoom, c.modifiers);
    EXPECT_TRUE(SameCursor(c.cursor, StandIn_CurrentCursor())) << c.level << " " << c.modifiers;
    bool const atLimit = c.atLimit;
    StandIn_ClickView(ViewRef(), CGPointMake(100, 100), c.modifiers);
    if (atLimit)
      EXPECT_EQ(c.level, m_View->GetZoomLevel());
    else
      EXPECT_NE(c.level, m_View->GetZoomLevel());
  }
}

TEST_F(MKRX_SheetViewToolsTest, CommandEqualsReleasedZoomsIn) {
  Open();
  m_View->SetZoomLevel(kIMPN_ZoomLevel1to4, false);
  Key(StandIn_InputKind::KeyUp, '=', cmdKey);
  RunScript();
  EXPECT_EQ(kIMPN_ZoomLevel1to2, m_View->GetZoomLevel());
}

// ---------------------------------------------------------------------------------------------
// Pan and measure

TEST_F(MKRX_SheetViewToolsTest, PanScrollsByTheMouseAndBroadcastsEachStep) {
  Open();
  m_View->ScrollViewTo(200, 200, false);
  MKRX_Heard<MKRX_SheetViewFrameChangedMessage> heard(m_View->Dispatcher());
  Drag({CGPointMake(100, 100), CGPointMake(140, 116), CGPointMake(164, 132)});
  EXPECT_EQ(200 - 64, m_View->ImageOrigin().x);
  EXPECT_EQ(200 - 32, m_View->ImageOrigin().y);
  EXPECT_EQ(3u, heard.messages.size());  // two moves and the release
}

TEST_F(MKRX_SheetViewToolsTest, AMeasurementGivesTheFullDistanceAlongTheViewsAxes) {
  Open();
  m_View->SetToolMode(kIMPN_ToolMeasure);
  for (long rotation : {0L, 90L}) {
    Rotate(rotation);
    m_View->SetZoomLevel(kIMPN_ZoomLevel1to4, false);
    // Dragged far beyond the displayed image: the line stops there, the distance does not.
    CGPoint const start = CGPointMake(10, 10);
    CGPoint const end = CGPointMake(700, 30);
    Drag({start, end});
    IMPN_PointT<double> const a = Lengths(start);
    IMPN_PointT<double> const b = Lengths(end);
    USTR_String const shown = MKRX_PaletteManager::GetMeasurementWindow()->DeltaText();
    EXPECT_EQ(DeltaTextFor(b.x - a.x, b.y - a.y), shown) << rotation;
    // Across the view at the resolution that runs across the screen: on its side, the sheet's
    // vertical one.
    double const across = rotation == 0 ? 2400 : 1200;
    EXPECT_NEAR(690 / (0.25 * across), b.x - a.x, 1e-9) << rotation;
  }
}

// Turned or not, the rulers, the pointer's position and a measurement read the sheet as it
// shows: zero at its top left corner, its shown width and height at the bottom right one.
TEST_F(MKRX_SheetViewToolsTest, TheShownSheetsCornersReadItsShownWidthAndHeightAtEachTurn) {
  Open();
  m_View->SetToolMode(kIMPN_ToolMeasure);
  MKRX_RulerView* top = MKRX_RulerView::FromView(Find(kRulerTopID));
  MKRX_RulerView* left = MKRX_RulerView::FromView(Find(kRulerLeftID));
  ASSERT_NE(nullptr, top);
  ASSERT_NE(nullptr, left);
  MKRX_PaletteManager::ShowMeasurementPalette();
  for (long rotation : {0L, 90L, 180L, 270L}) {
    SCOPED_TRACE(rotation);
    m_View->SetZoomLevel(kIMPN_ZoomLevel1to4, false);
    m_View->ScrollViewTo(0, 0, false);
    bool const sideways = rotation % 180 != 0;
    // 1536 pixels at 2400 per inch across the sheet, 1024 at 1200 down it; a quarter shows.
    double const wide = sideways ? 1024.0 / 1200 : 1536.0 / 2400;
    double const tall = sideways ? 1536.0 / 2400 : 1024.0 / 1200;
    CGPoint const scroll = m_View->ImageOrigin();
    CGPoint const topLeft = CGPointMake(-scroll.x, -scroll.y);
    CGPoint const bottomRight =
        CGPointMake(topLeft.x + (sideways ? 256 : 384), topLeft.y + (sideways ? 384 : 256));
    // The rulers' graduations at the corners.
    MKRX_RulerView::Span across{}, down{};
    ASSERT_TRUE(top->VisibleSpan(across));
    ASSERT_TRUE(left->VisibleSpan(down));
    auto acrossAt = [&](CGFloat x) { return across.start + x / across.scale; };
    auto downAt = [&](CGFloat y) { return down.start - y / down.scale; };
    EXPECT_NEAR(0, acrossAt(topLeft.x), 1e-5);
    EXPECT_NEAR(0, downAt(topLeft.y), 1e-5);
    EXPECT_NEAR(wide, acrossAt(bottomRight.x), 1e-5);
    EXPECT_NEAR(tall, downAt(bottomRight.y), 1e-5);
    // The pointer at the bottom right corner: the rulers' ticks and the palette's position.
    m_View->UpdateCursorInfo(bottomRight);
    EXPECT_NEAR(wide, top->GetCursorPosition().x, 1e-9);
    EXPECT_NEAR(tall, left->GetCursorPosition().y, 1e-9);
    USTR_String const position = MKRX_PaletteManager::GetMeasurementWindow()->PositionText();
    MKRX_PaletteManager::SetPositionText(wide, tall, kIMPN_Inches);
    EXPECT_EQ(MKRX_PaletteManager::GetMeasurementWindow()->PositionText(), position);
    // A measurement from corner to corner.
    Drag({topLeft, bottomRight});
    EXPECT_EQ(DeltaTextFor(wide, tall), MKRX_PaletteManager::GetMeasurementWindow()->DeltaText());
    m_View->RotateRight();
  }
}

TEST_F(MKRX_SheetViewToolsTest, ShiftLocksTheDominantAxisAndChoosesAgainWhenPressedAgain) {
  Open();
  m_View->SetToolMode(kIMPN_ToolMeasure);
  CGPoint const s = CGPointMake(100, 100);
  // Locked horizontally while dx dominates; the later vertical move keeps the lock.
  Modifiers(shiftKey);
  Drag({s, CGPointMake(140, 110), CGPointMake(140, 180)}, shiftKey);
  EXPECT_EQ(DeltaTextFor(Lengths(CGPointMake(140, 100)).x - Lengths(s).x, 0),
            MKRX_PaletteManager::GetMeasurementWindow()->DeltaText());
  // Released and pressed again, the axis is chosen afresh: now vertical.
  Input(StandIn_InputKind::MouseMoved, CGPointMake(140, 110));
  Modifiers(shiftKey);
  Input(StandIn_InputKind::MouseMoved, CGPointMake(140, 110), shiftKey);
  Modifiers(0);
  Modifiers(shiftKey);
  Input(StandIn_InputKind::MouseMoved, CGPointMake(150, 180), shiftKey);
  Input(StandIn_InputKind::MouseUp, CGPointMake(150, 180), shiftKey);
  StandIn_ClickView(ViewRef(), s, 0);
  EXPECT_EQ(DeltaTextFor(0, Lengths(CGPointMake(100, 180)).y - Lengths(s).y),
            MKRX_PaletteManager::GetMeasurementWindow()->DeltaText());
}

TEST_F(MKRX_SheetViewToolsTest, ASheetWithoutAResolutionMeasuresNothing) {
  // Its file went before it was read: no size, no resolution.
  std::string const path = WriteFile(0, "gone.krx");
  GFIL_FileSpecVector front{SpecOf(path)};
  GFIL_FileSpecVector back;
  std::filesystem::remove(path);
  m_Window = MKRX_SheetWindowManager::CreateSheetWindow(new IMPN_Sheet(front, back));
  m_View = m_Window->GetSheetView();
  ASSERT_EQ(0, m_View->GetSheet()->GetXResolution());
  m_View->SetToolMode(kIMPN_ToolMeasure);
  USTR_String const before = DeltaTextFor(1, 2);
  Drag({CGPointMake(10, 10), CGPointMake(60, 40)});
  EXPECT_EQ(before, MKRX_PaletteManager::GetMeasurementWindow()->DeltaText());
}

// ---------------------------------------------------------------------------------------------
// Densitometer

TEST_F(MKRX_SheetViewToolsTest, TheDensitometerFrameIsDrawnMovedSquaredAndClearedByAClick) {
  Open();
  m_View->SetToolMode(kIMPN_ToolDensitometer);
  // A new frame from the press to the release.
  Drag({CGPointMake(20, 30), CGPointMake(80, 50)});
  EXPECT_EQ(IMPN_RectT<long>(30, 20, 60, 20), m_View->GetDensitometerFrame());
  // Moved from inside.
  Drag({CGPointMake(50, 40), CGPointMake(60, 45)});
  EXPECT_EQ(IMPN_RectT<long>(35, 30, 60, 20), m_View->GetDensitometerFrame());
  // The top edge dragged below the bottom stops at a height of 2.
  Drag({CGPointMake(50, 34), CGPointMake(50, 90)});
  EXPECT_EQ(IMPN_RectT<long>(53, 30, 60, 2), m_View->GetDensitometerFrame());
  // A click outside without moving leaves no frame.
  Drag({CGPointMake(300, 300), CGPointMake(300, 300)});
  EXPECT_EQ(0, m_View->GetDensitometerFrame().width);
  EXPECT_EQ(0, m_View->GetDensitometerFrame().height);
  // With Shift the larger side is cut to the smaller.
  Modifiers(shiftKey);
  Drag({CGPointMake(100, 100), CGPointMake(140, 120)}, shiftKey);
  EXPECT_EQ(IMPN_RectT<long>(100, 100, 20, 20), m_View->GetDensitometerFrame());
}

// A band without height is no frame (it was kept, never drawn, and took the tools as a frame);
// on a scrolled view the band stops at the image's edge, where it stopped at the view's width
// beyond it.
TEST_F(MKRX_SheetViewToolsTest, ADensitometerBandWithoutAreaIsNoFrameAndAnyBandStaysOnTheImage) {
  Open();
  m_View->SetToolMode(kIMPN_ToolDensitometer);
  Drag({CGPointMake(200, 30), CGPointMake(260, 30)});
  EXPECT_EQ(IMPN_RectT<long>(0, 0, 0, 0), m_View->GetDensitometerFrame());
  m_View->ScrollViewTo(200, 0, false);
  ASSERT_EQ(200, m_View->ImageOrigin().x);
  Drag({CGPointMake(1200, 30), CGPointMake(1500, 50)});
  EXPECT_EQ(IMPN_RectT<long>(30, 1400, 1536 - 1400, 20), m_View->GetDensitometerFrame());
}

TEST_F(MKRX_SheetViewToolsTest, APointReadingCoversOneSheetPixelOrTheSheetPixelsOfOneScreenPixel) {
  Open();
  m_View->SetZoomLevel(kIMPN_ZoomLevel8to1, false);
  m_View->ScrollViewTo(800, 800, false);
  // Any screen pixel of an 8 x 8 block reads the same one sheet pixel.
  IMPN_RectT<long> const block = m_View->PixelDensityRect(CGPointMake(16, 16));
  EXPECT_EQ(1, block.width);
  EXPECT_EQ(1, block.height);
  EXPECT_EQ(block, m_View->PixelDensityRect(CGPointMake(23, 23)));
  EXPECT_NE(block, m_View->PixelDensityRect(CGPointMake(24, 16)));
  m_View->SetZoomLevel(kIMPN_ZoomLevel1to4, false);
  m_View->ScrollViewTo(0, 0, false);
  EXPECT_EQ(IMPN_RectT<long>(40, 20, 4, 4), m_View->PixelDensityRect(CGPointMake(5, 10)));
}

// ---------------------------------------------------------------------------------------------
// Guides

TEST_F(MKRX_SheetViewToolsTest, AMovedGuideTellsItsDirectionOnScreenAtEachTurn) {
  Open();
  StandIn_RecordCalls(true);
  m_View->SetZoomLevel(kIMPN_ZoomLevel1to2, false);
  for (long rotation : {0L, 90L, 180L, 270L}) {
    SCOPED_TRACE(rotation);
    m_View->AddHorizontalGuideLine(300);
    Rotate(rotation == 0 ? 0 : 90);
    long const place = ScreenPlace(300, true);
    CGPoint const on = rotation % 180 == 0 ? CGPointMake(200, place) : CGPointMake(place, 200);
    Input(StandIn_InputKind::MouseMoved, CGPointMake(on.x + 10, on.y + 10));
    long const before = StandIn_LastTrackedDrag().count;
    StandIn_ClickView(ViewRef(), on, 0);
    StandIn_TrackedDrag const drag = StandIn_LastTrackedDrag();
    ASSERT_EQ(before + 1, drag.count);
    ASSERT_EQ(1u, drag.flavors.size());
    EXPECT_EQ(MKRX_SheetView::kGuideFlavor, drag.flavors[0].type);
    EXPECT_EQ(std::vector<UInt8>{rotation % 180 == 0 ? UInt8(1) : UInt8(0)}, drag.flavors[0].data);
    // Dropped nowhere: gone.
    EXPECT_TRUE(m_View->GetViewedGuideLines().horizontal.empty());
  }
}

// ---------------------------------------------------------------------------------------------
// Drops

class MKRX_SheetViewDropTest : public MKRX_SheetViewToolsTest {
protected:
  // A drag from a point of one view to a point of the sheet view.
  void DragOut(HIViewRef from, CGPoint start, std::vector<CGPoint> const& overSheet) {
    Input(StandIn_InputKind::MouseMoved, CGPointMake(start.x + 5, start.y + 5), 0, from);
    for (CGPoint const& p : overSheet)
      Input(StandIn_InputKind::MouseMoved, p);
    Input(StandIn_InputKind::MouseUp, overSheet.back());
    StandIn_ClickView(from, start, 0);
  }
  // The new guide of a set that held none.
  static long OnlyGuide(std::set<long> const& guides) {
    EXPECT_EQ(1u, guides.size());
    return guides.empty() ? -1 : *guides.begin();
  }
};

TEST_F(MKRX_SheetViewDropTest, AGuideFromARulerLandsWhereItWasDroppedAtEachTurn) {
  Open();
  m_View->SetZoomLevel(kIMPN_ZoomLevel1to2, false);
  CGPoint const drop = CGPointMake(211, 157);
  for (long rotation : {0L, 90L, 180L, 270L}) {
    for (UInt32 ruler : {kRulerTopID, kRulerLeftID}) {
      SCOPED_TRACE(testing::Message() << rotation << " " << ruler);
      m_View->ClearGuideLines();
      bool const acrossScreen = ruler == kRulerTopID;
      DragOut(Find(ruler), CGPointMake(5, 5), {CGPointMake(100, 100), drop});
      // Across the screen the guide is horizontal upright and vertical on its side.
      bool const horizontal = acrossScreen != (rotation % 180 != 0);
      IMPN_GuideLines const& guides = m_View->GetViewedGuideLines();
      long const position = OnlyGuide(horizontal ? guides.horizontal : guides.vertical);
      EXPECT_EQ(acrossScreen ? drop.y : drop.x, ScreenPlace(position, horizontal));
      EXPECT_EQ(MKRX_SheetView::kNoPosition, m_View->GetCursorPosition().x);
    }
    Rotate(90);
  }
}

TEST_F(MKRX_SheetViewDropTest, AGuideDraggedOutAndBackAtTheSamePlaceStays) {
  Open();
  m_View->AddHorizontalGuideLine(240);
  CGPoint const on = CGPointMake(300, ScreenPlace(240, true));
  Input(StandIn_InputKind::MouseMoved, CGPointMake(300, on.y + 10));
  Input(StandIn_InputKind::MouseMoved, CGPointMake(5, 5), 0, Find(kRulerTopID));
  Input(StandIn_InputKind::MouseMoved, on);
  Input(StandIn_InputKind::MouseUp, on);
  StandIn_ClickView(ViewRef(), on, 0);
  EXPECT_EQ(std::set<long>{240}, m_View->GetViewedGuideLines().horizontal);
}

TEST_F(MKRX_SheetViewDropTest, TheOriginDropBecomesTheZeroOfTheLengthsAtEachTurn) {
  Open();
  m_View->SetZoomLevel(kIMPN_ZoomLevel1to2, false);
  CGPoint const drop = CGPointMake(101, 51);
  DragOut(Find(kCornerID), CGPointMake(5, 5), {drop});
  EXPECT_EQ(IMPN_PointT<long>(202, 102), m_View->GetUnitOrigin());
  Rotate(90);
  m_View->SetZoomLevel(kIMPN_ZoomLevel1to2, false);
  m_View->ScrollViewTo(0, 0, false);
  DragOut(Find(kCornerID), CGPointMake(5, 5), {drop});
  IMPN_PointT<double> const zero = Lengths(drop);
  EXPECT_EQ(0.0, zero.x);
  EXPECT_EQ(0.0, zero.y);
  // Turned on, the origin keeps its place in the image the view shows.
  Rotate(90);
  EXPECT_EQ(IMPN_PointT<long>(202, 102), m_View->GetUnitOrigin());
  IMPN_PointT<double> const still =
      m_View->ImageToUnitPoint(IMPN_PointT<long>(101, 51), kIMPN_Inches);
  EXPECT_EQ(0.0, still.x);
  EXPECT_EQ(0.0, still.y);
}

// Sends a drag event to the view, as the Drag Manager does; answers whether the view accepts.
bool SendDragEvent(HIViewRef view, UInt32 kind, DragRef drag) {
  EventRef event = nullptr;
  CreateEvent(nullptr, kEventClassControl, kind, 0, 0, &event);
  SetEventParameter(event, kEventParamDirectObject, typeControlRef, sizeof view, &view);
  SetEventParameter(event, kEventParamDragRef, typeDragRef, sizeof drag, &drag);
  SendEventToEventTarget(event, HIObjectGetEventTarget(reinterpret_cast<HIObjectRef>(view)));
  Boolean accepts = false;
  GetEventParameter(event, kEventParamControlWouldAcceptDrop, typeBoolean, nullptr, sizeof accepts,
                    nullptr, &accepts);
  ReleaseEvent(event);
  return accepts;
}

TEST_F(MKRX_SheetViewDropTest, ADropWithoutAPositionOrAKnownFlavourChangesNothing) {
  Open();
  DragRef drag = nullptr;
  ASSERT_EQ(noErr, NewDrag(&drag));
  UInt8 const byte = 1;
  AddDragItemFlavor(drag, 1, MKRX_SheetView::kGuideFlavor, &byte, 1, 0);
  EXPECT_TRUE(SendDragEvent(ViewRef(), kEventControlDragEnter, drag));
  SendDragEvent(ViewRef(), kEventControlDragReceive, drag);
  SendDragEvent(ViewRef(), kEventControlDragLeave, drag);
  EXPECT_TRUE(m_View->GetViewedGuideLines().horizontal.empty());
  // A second item that carries nothing the view knows refuses the whole drag.
  AddDragItemFlavor(drag, 2, 0x54455854, "x", 1, 0);  // 'TEXT'
  EXPECT_FALSE(SendDragEvent(ViewRef(), kEventControlDragEnter, drag));
  DisposeDrag(drag);
}

TEST_F(MKRX_SheetViewDropTest, DroppedFilesJoinTheViewedSurfaceOnce) {
  Open();
  IMPN_Sheet* const first = m_View->GetSheet();
  GFIL_FileSpec const shown = first->GetFrontSurface().GetSeparations().front()->GetFileSpec();
  // Only files that are no preview files: nothing happens.
  GFIL_FileSpecVector invalid{SpecOf(MKRX_WriteTextFile(FilesFolder() / "notes.krx"))};
  m_View->AddFilesFromDrag(invalid);
  EXPECT_EQ(first, m_View->GetSheet());
  // The file already shown: the sheet is built again, from the same files.
  GFIL_FileSpecVector same{shown};
  m_View->AddFilesFromDrag(same);
  EXPECT_NE(first, m_View->GetSheet());
  EXPECT_EQ(1u, m_View->GetSheet()->GetFrontSurface().GetSeparations().size());
  // While the back is viewed, a new file joins the back.
  m_View->TogglePageFlipped();
  GFIL_FileSpecVector added{SpecOf(WriteFile(1, "back.krx")), invalid.front()};
  m_View->AddFilesFromDrag(added);
  EXPECT_EQ(1u, m_View->GetSheet()->GetFrontSurface().GetSeparations().size());
  EXPECT_EQ(1u, m_View->GetSheet()->GetBackSurface().GetSeparations().size());
  // The window took the new sheet for its palettes too.
  EXPECT_EQ(m_View, MKRX_PaletteManager::GetNavigationWindow()->GetView());
}

// A dropped file joins the sheet beside items that cannot be opened: a deleted file, bytes that
// are no URL, a folder and a FIFO (which is not waited on).
TEST_F(MKRX_SheetViewDropTest, ADroppedFileJoinsBesideItemsThatCannotBeOpened) {
  Open();
  std::filesystem::path const folder = FilesFolder() / "dropped";
  std::filesystem::create_directory(folder);
  std::string const gone = MKRX_WriteTextFile(folder / "gone.krx");
  std::filesystem::remove(gone);
  std::string const items[] = {"file://" + gone, "not a url", "file://" + folder.string(),
                               "file://" + MKRX_MakeFifo(folder / "pipe.krx"),
                               "file://" + WriteFile(1, "dropped-back.krx")};
  DragRef drag = nullptr;
  ASSERT_EQ(noErr, NewDrag(&drag));
  DragItemRef item = 0;
  for (std::string const& bytes : items)
    AddDragItemFlavor(drag, ++item, MKRX_SheetView::kFileFlavor, bytes.data(),
                      static_cast<Size>(bytes.size()), 0);
  m_View->TogglePageFlipped();
  EXPECT_TRUE(SendDragEvent(ViewRef(), kEventControlDragEnter, drag));
  SendDragEvent(ViewRef(), kEventControlDragReceive, drag);
  SendDragEvent(ViewRef(), kEventControlDragLeave, drag);
  DisposeDrag(drag);
  EXPECT_EQ(1u, m_View->GetSheet()->GetFrontSurface().GetSeparations().size());
  EXPECT_EQ(1u, m_View->GetSheet()->GetBackSurface().GetSeparations().size());
}

// ---------------------------------------------------------------------------------------------
// Overlay

TEST_F(MKRX_SheetViewToolsTest, OverlayFeedbackStaysOffEveryVisiblePaletteAndOnlyThose) {
  Open();
  WindowRef navigation = MKRX_PaletteManager::GetNavigationWindow()->GetSysWindow();
  WindowRef separations = MKRX_PaletteManager::GetSeparationWindow()->GetSysWindow();
  WindowRef measurement = MKRX_PaletteManager::GetMeasurementWindow()->GetSysWindow();
  // Over the view: navigation and separations overlap; the measurement palette overlaps the
  // navigation palette but is hidden.
  CGPoint const corner = Global(ViewRef(), CGPointMake(0, 0));
  // The palettes live for the process: they go back where they were afterwards.
  struct Saved {
    WindowRef window;
    Rect bounds;
    bool visible;
  } saved[3];
  int n = 0;
  for (WindowRef window : {navigation, separations, measurement}) {
    saved[n] = {window, {}, IsWindowVisible(window) != 0};
    GetWindowBounds(window, kWindowStructureRgn, &saved[n].bounds);
    ++n;
  }
  auto place = [&](WindowRef window, short left, short top) {
    Rect bounds = {static_cast<short>(corner.y + top), static_cast<short>(corner.x + left),
                   static_cast<short>(corner.y + top + 100),
                   static_cast<short>(corner.x + left + 100)};
    SetWindowBounds(window, kWindowStructureRgn, &bounds);
  };
  MKRX_PaletteManager::ShowNavigationPalette();
  MKRX_PaletteManager::ShowSeparationPalette();
  place(navigation, 100, 100);
  place(separations, 150, 150);
  place(measurement, 50, 50);
  HideWindow(measurement);
  ASSERT_FALSE(MKRX_PaletteManager::MeasurementPaletteVisible());

  StandIn_ScreenRender();
  auto screen = [&](int x, int y) {
    return StandIn_ScreenPixel(static_cast<int>(corner.x) + x, static_cast<int>(corner.y) + y);
  };
  struct Probe {
    int x, y;
  } const probes[] = {{120, 120}, {170, 170}, {220, 220}, {70, 70}, {120, 60}, {400, 400}};
  std::vector<UInt32> before;
  for (Probe const& p : probes)
    before.push_back(screen(p.x, p.y));
  {
    iMKRX_OverlayWindow overlay(m_Window->GetSysWindow(), ViewRef());
    StandIn_ScreenRender();  // the event loop shows the new window before the tool draws
    CGContextSetRGBFillColor(overlay.GetCGContext(), 1, 0, 0, 1);
    CGContextFillRect(overlay.GetCGContext(), CGRectMake(0, 0, 2000, 2000));
    CGContextFlush(overlay.GetCGContext());
    StandIn_ScreenRender();
    // Under the navigation palette, the overlap of both, the separations palette: untouched.
    for (int i : {0, 1, 2})
      EXPECT_EQ(before[i], screen(probes[i].x, probes[i].y)) << i;
    // Where only the hidden palette was, and beside the palettes: the feedback.
    for (int i : {3, 4, 5})
      EXPECT_EQ(0xFFFF0000u, screen(probes[i].x, probes[i].y)) << i;
  }
  StandIn_ScreenRender();
  EXPECT_EQ(before[5], screen(probes[5].x, probes[5].y));
  for (Saved const& s : saved) {
    SetWindowBounds(s.window, kWindowStructureRgn, &s.bounds);
    if (!s.visible)
      HideWindow(s.window);
  }
}

}  // namespace
