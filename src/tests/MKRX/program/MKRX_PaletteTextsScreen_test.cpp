// The Mac program on an X display of its own (run under tools/screen-run) on the sample job: the
// texts of the palettes show on the display as the program set them at run time. The separations
// palette names each plate as its file does and its surface; with the densitometer chosen by its
// key (Ctrl+Alt+D) and the mouse over inked parts of the sheet, each plate's row reads its density
// there. With
// the measure tool chosen by its key (Ctrl+Alt+M), a drag across the sheet at 1:1 shows its
// distance and angle in the measurement palette. The screenshots go to the build's screenshots
// folder.
#include "CKRX/CKRX_FormatNumber.h"
#include "IMPN/IMPN_Preferences.h"
#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_Sheet.h"
#include "MKRX/MKRX_MeasurementWindow.h"
#include "MKRX/MKRX_PaletteManager.h"
#include "MKRX/MKRX_SeparationPanel.h"
#include "MKRX/MKRX_SeparationPanelView.h"
#include "MKRX/MKRX_SeparationWindow.h"
#include "MKRX/MKRX_SheetPanel.h"
#include "MKRX/MKRX_SheetView.h"
#include "MKRX/MKRX_SurfacePanel.h"
#include "USTR/USTR_String.h"

#include "MKRX_ScreenTest.h"

#include <StandInTest/Drawing.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#define Cursor XCursor
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef Cursor

namespace {

enum class Stage {
  kOpening,
  kToolChosen,
  kRead,
  kDone
};

// One text of a palette as the program set it, as the stand-in drew it and as the display showed
// its box.
struct ShownText {
  std::string name;  // what the test expects, for the messages
  std::string expected;
  std::string set;         // the control's text
  std::string drawn;       // its last drawing's
  bool uncovered = false;  // the display shows the text's box (no window over its middle)
  int darkest = 255;       // the darkest channel in its box on the display
};

std::string Utf8(CFStringRef text) {
  if (text == nullptr)
    return std::string();
  std::vector<char> buffer(static_cast<std::size_t>(4 * CFStringGetLength(text) + 1));
  CFStringGetCString(text, buffer.data(), static_cast<CFIndex>(buffer.size()),
                     kCFStringEncodingUTF8);
  return buffer.data();
}

std::string Utf8(const USTR_String& text) {
  CFStringRef held = USTR_UStringToCFString(text);
  const std::string utf8 = Utf8(held);
  if (held)
    CFRelease(held);
  return utf8;
}

// The darkest channel of the display in the view's box, and whether the view's window is the one
// the middle of the box shows.
void LookAtText(HIViewRef view, const MKRX_Screenshot& shot, ShownText& text) {
  text.drawn = StandIn_ViewShownText(view);
  HIRect bounds = CGRectMake(0, 0, 0, 0);
  HIViewGetBounds(view, &bounds);
  const HIPoint topLeft = MKRX_ScreenPointOfView(view, CGPointMake(0, 0));
  const HIPoint middle =
      MKRX_ScreenPointOfView(view, CGPointMake(CGRectGetMidX(bounds), CGRectGetMidY(bounds)));
  const Point global = {static_cast<short>(middle.y), static_cast<short>(middle.x)};
  WindowRef hit = nullptr;
  text.uncovered = FindWindow(global, &hit) == inContent && hit == HIViewGetWindow(view);
  for (int y = 0; y < static_cast<int>(bounds.size.height); ++y)
    for (int x = 0; x < static_cast<int>(bounds.size.width); ++x) {
      const int sx = static_cast<int>(topLeft.x) + x, sy = static_cast<int>(topLeft.y) + y;
      if (sx < 0 || sy < 0 || sx >= shot.Width() || sy >= shot.Height())
        continue;
      const UInt32 pixel = shot.Pixel(sx, sy);
      for (int shift : {0, 8, 16})
        text.darkest = std::min(text.darkest, static_cast<int>((pixel >> shift) & 0xFF));
    }
}

void ExpectShown(const ShownText& text) {
  SCOPED_TRACE(text.name);
  EXPECT_EQ(text.expected, text.set);
  EXPECT_EQ(text.expected, text.drawn);
  EXPECT_TRUE(text.uncovered);
  EXPECT_LT(text.darkest, 0x50) << "no ink where the text stands";
}

void PressWithCommandOption(Display* driver, KeySym key) {
  MKRX_PressKey(driver, XK_Control_L, true);
  MKRX_PressKey(driver, XK_Alt_L, true);
  MKRX_PressKey(driver, key, true);
  MKRX_PressKey(driver, key, false);
  MKRX_PressKey(driver, XK_Alt_L, false);
  MKRX_PressKey(driver, XK_Control_L, false);
  XFlush(driver);
}

MKRX_SheetPanel* ShownSheetPanel() {
  MKRX_SeparationWindow* palette = MKRX_PaletteManager::GetSeparationWindow();
  return palette ? palette->GetPanel() : nullptr;
}

// A point of the sheet view that its window shows uncovered, on the screen; false when none of a
// few tried is.
bool UncoveredViewPoint(WindowRef window, MKRX_SheetView& view, HIPoint wanted, HIPoint* screen) {
  for (CGFloat shift : {0.0, 40.0, 80.0, 120.0}) {
    const HIPoint at =
        MKRX_ScreenPointOfView(view.GetSysView(), CGPointMake(wanted.x + shift, wanted.y + shift));
    const Point global = {static_cast<short>(at.y), static_cast<short>(at.x)};
    WindowRef hit = nullptr;
    if (FindWindow(global, &hit) == inContent && hit == window) {
      *screen = at;
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// The separations palette's names and densities.

struct SeparationsProbe : MKRX_StagedProbe<Stage, MKRX_SheetViewProbe> {
  std::vector<ShownText> names;      // each plate of the viewed surface, and the surface
  std::vector<ShownText> densities;  // each plate's reading under the mouse
  std::vector<ShownText> surfaces;   // each surface's short name and reading meanwhile
  HIPoint mouse = CGPointMake(0, 0);
};

// The front surface's rows, top first.
std::vector<MKRX_SeparationPanel*> FrontRows() {
  MKRX_SheetPanel* panel = ShownSheetPanel();
  MKRX_SeparationPanelView* column = panel ? panel->GetSeparationPanelView(true) : nullptr;
  return column ? column->GetPanels() : std::vector<MKRX_SeparationPanel*>();
}

void ReadNames(SeparationsProbe& probe, const MKRX_Screenshot& shot) {
  for (MKRX_SeparationPanel* row : FrontRows()) {
    ShownText text;
    text.name = "the row of " + row->GetSeparation()->GetInkName();
    text.expected = row->GetSeparation()->GetInkName();
    text.set = Utf8(row->SeparationText().ControlText());
    LookAtText(row->SeparationText().GetView(), shot, text);
    probe.names.push_back(text);
  }
  MKRX_SheetPanel* panel = ShownSheetPanel();
  if (MKRX_SurfacePanel* surface = panel ? panel->GetSurfacePanel(true) : nullptr) {
    ShownText text;
    text.name = "the front surface";
    text.expected = "Front Surface";
    text.set = Utf8(surface->SurfaceText().ControlText());
    LookAtText(surface->SurfaceText().GetView(), shot, text);
    probe.names.push_back(text);
  }
}

// The density each row must read where the mouse is: the share of the plate's inked pixels under
// the densitometer there, as a percentage with one decimal in six places, or "-" for a hidden one.
std::string ExpectedDensity(MKRX_SheetView& view, IMPN_Separation& plate, HIPoint viewPoint) {
  if (!plate.IsVisible())
    return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%6.1f %%",
                100.0 * plate.CalculateInkDensity(view.PixelDensityRect(viewPoint)));
  return text;
}

// A point of the sheet view on the screen, shown uncovered by its window, where the most plates
// of the front have ink under the densitometer: a reading of ink, not of the bare sheet.
bool InkedViewPoint(WindowRef window, MKRX_SheetView& view, HIPoint* screen) {
  int most = 0;
  MKRX_ForEachViewProbePoint(
      window, view, [&](long x, long y, int screenX, int screenY, std::uint32_t) {
        const IMPN_RectT<long> under =
            view.PixelDensityRect(CGPointMake(static_cast<CGFloat>(x), static_cast<CGFloat>(y)));
        int inked = 0;
        for (MKRX_SeparationPanel* row : FrontRows())
          if (row->GetSeparation()->IsVisible() &&
              row->GetSeparation()->CalculateInkDensity(under) > 0)
            ++inked;
        if (inked > most) {
          most = inked;
          *screen = CGPointMake(static_cast<CGFloat>(screenX), static_cast<CGFloat>(screenY));
        }
      });
  return most > 0;
}

bool DensitiesShown() {
  const std::vector<MKRX_SeparationPanel*> rows = FrontRows();
  return !rows.empty() && std::all_of(rows.begin(), rows.end(), [](MKRX_SeparationPanel* row) {
    return HIViewIsVisible(row->InfoText().GetView()) && Utf8(row->InfoText().ControlText()) != "-";
  });
}

void ReadDensities(SeparationsProbe& probe, const MKRX_Screenshot& shot) {
  HIPoint viewPoint = probe.mouse;
  const HIPoint corner = MKRX_ScreenPointOfView(probe.view->GetSysView(), CGPointMake(0, 0));
  viewPoint.x -= corner.x;
  viewPoint.y -= corner.y;
  for (MKRX_SeparationPanel* row : FrontRows()) {
    ShownText text;
    text.name = "the density of " + row->GetSeparation()->GetInkName();
    text.expected = ExpectedDensity(*probe.view, *row->GetSeparation(), viewPoint);
    text.set = Utf8(row->InfoText().ControlText());
    LookAtText(row->InfoText().GetView(), shot, text);
    probe.densities.push_back(text);
  }
  // Each surface's row: its short name and its reading (the front's sum, the back's "-").
  MKRX_SheetPanel* panel = ShownSheetPanel();
  for (bool front : {true, false}) {
    MKRX_SurfacePanel* surface = panel ? panel->GetSurfacePanel(front) : nullptr;
    if (surface == nullptr)
      continue;
    ShownText name;
    name.name = front ? "the front surface's name" : "the back surface's name";
    name.expected = front ? "Front" : "Back";
    name.set = Utf8(surface->SurfaceText().ControlText());
    LookAtText(surface->SurfaceText().GetView(), shot, name);
    probe.surfaces.push_back(name);
    ShownText reading;
    reading.name = front ? "the front surface's reading" : "the back surface's reading";
    reading.set = Utf8(surface->InfoText().ControlText());
    reading.expected = front ? reading.set : "-";
    LookAtText(surface->InfoText().GetView(), shot, reading);
    probe.surfaces.push_back(reading);
  }
}

// Fires in the program's own loop: once the sheet shows, the palette's names are read and the
// densitometer chosen; once the mouse over the sheet gave every row a reading, those are read.
void SeparationsStep(SeparationsProbe& probe, EventLoopTimerRef timer) {
  const bool settled = probe.FrontViewDrawn();
  switch (probe.stage) {
    case Stage::kOpening: {
      if (!settled || FrontRows().empty())
        return;
      MKRX_ScreenMatch look =
          MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-palette-names");
      if (!look.shot)
        break;
      ReadNames(probe, *look.shot);
      PressWithCommandOption(probe.driver, XK_d);
      probe.Enter(Stage::kToolChosen);
      return;
    }
    case Stage::kToolChosen:
      if (!settled || !InkedViewPoint(probe.window, *probe.view, &probe.mouse))
        return;
      XTestFakeMotionEvent(probe.driver, -1, static_cast<int>(probe.mouse.x),
                           static_cast<int>(probe.mouse.y), CurrentTime);
      XFlush(probe.driver);
      probe.Enter(Stage::kRead);
      return;
    case Stage::kRead: {
      if (!settled || !DensitiesShown())
        return;
      MKRX_ScreenMatch look =
          MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-palette-densities");
      if (look.shot)
        ReadDensities(probe, *look.shot);
      break;
    }
    case Stage::kDone:
      return;
  }
  probe.Finish(timer);
}

TEST_F(MKRX_ProgramScreenTest, TheSeparationsPaletteNamesEachPlateAndReadsItsDensity) {
  SeparationsProbe probe;
  ASSERT_TRUE(RunStages<&SeparationsStep>(probe));
  ASSERT_NE(nullptr, probe.view) << "no sheet window opened";
  // The sample job's front: Cyan, Magenta, Yellow, Black, Spot Orange, and the surface's name.
  ASSERT_EQ(6u, probe.names.size());
  for (const ShownText& text : probe.names)
    ExpectShown(text);
  ASSERT_EQ(5u, probe.densities.size());
  for (const ShownText& text : probe.densities)
    ExpectShown(text);
  EXPECT_TRUE(std::any_of(probe.densities.begin(), probe.densities.end(),
                          [](const ShownText& text) { return text.expected != "   0.0 %"; }))
      << "the densitometer stood on ink";
  // The sample job's sheet has both surfaces; their rows show their names and readings whole.
  ASSERT_EQ(4u, probe.surfaces.size());
  for (const ShownText& text : probe.surfaces)
    ExpectShown(text);
  EXPECT_NE(std::string::npos, probe.surfaces[1].set.find('%'));
}

// ---------------------------------------------------------------------------------------------
// The measurement palette's distance.

struct MeasureProbe : MKRX_StagedProbe<Stage, MKRX_SheetViewProbe> {
  HIPoint from = CGPointMake(0, 0);
  HIPoint to = CGPointMake(0, 0);
  double dpi = 0;
  ShownText distance;
};

constexpr int kDragAcross = 120;  // pixels of the screen
constexpr int kDragDown = 90;

HIViewRef DistanceText() {
  MKRX_MeasurementWindow* palette = MKRX_PaletteManager::GetMeasurementWindow();
  return palette ? palette->FindViewByID({0x44416E67, 0}) : nullptr;  // 'DAng'
}

std::string SetText(HIViewRef view) {
  CFStringRef text = nullptr;
  if (GetControlData(view, 0, kControlStaticTextCFStringTag, sizeof text, &text, nullptr) !=
          noErr ||
      text == nullptr)
    return std::string();
  const std::string utf8 = Utf8(text);
  CFRelease(text);
  return utf8;
}

// What the palette must show for the drag at 1:1, in the preferred unit: the pixels of the drag
// in inches at the plates' resolution, in the unit; the angle from the positive x direction,
// positive downwards as the rulers count.
std::string ExpectedDistance(const MeasureProbe& probe) {
  // Points, picas, inches, millimetres and centimetres to the inch.
  const double kPerInch[] = {72, 6, 1, 25.4, 2.54};
  const IMPN_Units units = static_cast<IMPN_Units>(IMPN_Preferences::sm_PreferredLinearUnits);
  const std::size_t unit = static_cast<std::size_t>(units);
  if (unit >= std::size(kPerInch))
    return "an unknown unit";
  const double dx = kDragAcross / probe.dpi, dy = kDragDown / probe.dpi;
  const double angle = std::atan2(dy, dx) * 180 / std::acos(-1.0);
  return Utf8(CKRX_FormatNumber().FormatDistanceAngleVector(
      std::hypot(dx, dy) * kPerInch[unit], angle, units,
      static_cast<unsigned long>(IMPN_Preferences::sm_LinearUnitPrecision),
      static_cast<unsigned long>(IMPN_Preferences::sm_AngularUnitPrecision)));
}

// Fires in the program's own loop: once the sheet shows at 1:1, the measure tool is chosen by its
// key and the mouse dragged across the sheet; once the palette shows a distance, it is read.
void MeasureStep(MeasureProbe& probe, EventLoopTimerRef timer) {
  const bool settled = probe.FrontViewDrawn();
  switch (probe.stage) {
    case Stage::kOpening:
      if (!settled)
        return;
      probe.dpi = probe.view->GetSheet()->GetXResolution();
      PressWithCommandOption(probe.driver, XK_m);
      probe.Enter(Stage::kToolChosen);
      return;
    case Stage::kToolChosen:
      if (!settled ||
          !UncoveredViewPoint(probe.window, *probe.view, CGPointMake(60, 60), &probe.from))
        return;
      probe.to = CGPointMake(probe.from.x + kDragAcross, probe.from.y + kDragDown);
      MKRX_Drag(probe.driver, static_cast<int>(probe.from.x), static_cast<int>(probe.from.y),
                static_cast<int>(probe.to.x), static_cast<int>(probe.to.y));
      probe.Enter(Stage::kRead);
      return;
    case Stage::kRead: {
      HIViewRef text = DistanceText();
      if (!settled || text == nullptr || SetText(text).empty() ||
          !MKRX_PaletteManager::MeasurementPaletteVisible())
        return;
      MKRX_ScreenMatch look =
          MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-measured-distance");
      probe.distance.name = "the measured distance";
      probe.distance.expected = ExpectedDistance(probe);
      probe.distance.set = SetText(text);
      if (look.shot)
        LookAtText(text, *look.shot, probe.distance);
      break;
    }
    case Stage::kDone:
      return;
  }
  probe.Finish(timer);
}

TEST_F(MKRX_ProgramScreenTest, AMeasureDragShowsItsDistanceInTheMeasurementPalette) {
  MeasureProbe probe;
  ASSERT_TRUE(RunStages<&MeasureStep>(probe));
  ASSERT_NE(nullptr, probe.view) << "no sheet window opened";
  EXPECT_EQ(kIMPN_ZoomLevel1to1, probe.view->GetZoomLevel());
  EXPECT_GT(probe.dpi, 0);
  ExpectShown(probe.distance);
}

}  // namespace
