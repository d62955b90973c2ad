// The Mac program on an X display of its own (run under tools/screen-run) on the sample job, with
// zoom-to-fit on open in its preferences: a click (XTest) on the Spot Orange plate's swatch in the
// separations palette opens the colour picker. Its red field refuses a third 9 and a minus sign,
// saying what it takes; Command-A (Ctrl+A) selects its text, and the user types a red
// (255, 0, 0) and presses Return. The sheet view then shows the plate in red as its tiles compose
// it, and the user colour database on disk holds the red recipe under the ink's name. Then the
// numbers typed into Cyan's picker and accepted show again when the picker opens once more.
// Apart, a click at the end of the last field of Cyan's picker gives that field the keys: Delete
// empties it from there and 7 goes into it, the first field left as it was.
#include "IMPN/IMPN_ColorDBFile.h"
#include "IMPN/IMPN_ColorDatabase.h"
#include "IMPN/IMPN_Separation.h"
#include "MKRX/MKRX_InkSwatchControl.h"
#include "MKRX/MKRX_PaletteManager.h"
#include "MKRX/MKRX_SeparationPanel.h"
#include "MKRX/MKRX_SeparationPanelView.h"
#include "MKRX/MKRX_SeparationWindow.h"
#include "MKRX/MKRX_SheetPanel.h"
#include "MKRX/MKRX_SheetView.h"

#include "MKRX_ScreenTest.h"

#include <HIToolbox/MacTextEditor.h>
#include <StandInTest/Dialogs.h>
#include <StandInTest/Drawing.h>
#include <StandInTest/Views.h>

#include <X11/keysym.h>

#include <string>
#include <vector>

namespace {

enum class Stage {
  kOpening,
  kPickerShown,
  kRefused,
  kPicking,
  kCyanPicker,
  kCyanAccepted,
  kCyanAgain,
  kCyanClosed,
  kDone
};

struct Look {
  MKRX_ScreenMatch screen;
  MKRX_TileMatch tiles;
};

struct Probe : MKRX_StagedProbe<Stage, MKRX_SheetViewProbe> {
  MKRX_SeparationPanel* spot = nullptr;
  Look before;
  Look after;
  long redder = 0;  // view pixels the display shows redder than before
  IMPN_ColorMap saved;
  bool savedLoaded = false;
  std::string redAfterRefusals;  // the red field once 9, 9, 9 and a minus were typed
  std::string refusal;           // the picker's line meanwhile
  MKRX_ScreenMatch refused;
  std::vector<std::string> accepted;  // the numbers typed into Cyan's picker
  std::vector<std::string> reopened;  // its fields when it opened again
  long pickers = 0;                   // pickers run before Cyan's second
};

constexpr const char* kSpot = "Spot Orange";

Look LookAtView(Probe& probe, const std::string& screenshot) {
  Look look;
  look.screen = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, screenshot);
  if (look.screen.shot)
    look.tiles = MKRX_CompareViewWithTiles(probe.window, *probe.view, *look.screen.shot);
  return look;
}

void Type(Display* driver, KeySym key) {
  MKRX_PressKey(driver, key, true);
  MKRX_PressKey(driver, key, false);
}

void TypeText(Display* driver, const std::string& text) {
  for (char c : text)
    Type(driver, c == '\t' ? XK_Tab : c == '\r' ? XK_Return : static_cast<KeySym>(c));
  XFlush(driver);
}

// The picker's window when it is the front window, and its number fields and static texts.
struct Picker {
  WindowRef window = nullptr;
  std::vector<HIViewRef> fields;
  std::vector<HIViewRef> texts;
};

void CollectViews(HIViewRef view, Picker& picker) {
  for (HIViewRef child = HIViewGetFirstSubview(view); child; child = HIViewGetNextView(child)) {
    const std::string kind = StandIn_HIViewKind(child);
    if (kind == "textview")
      picker.fields.push_back(child);
    else if (kind == "statictext")
      picker.texts.push_back(child);
    CollectViews(child, picker);
  }
}

Picker FrontPicker() {
  Picker picker;
  const std::vector<WindowRef> shown = MKRX_ShownWindows();
  CFStringRef title = nullptr;
  if (shown.empty() || CopyWindowTitleAsCFString(shown.front(), &title) != noErr || !title)
    return picker;
  const bool colours = CFStringCompare(title, CFSTR("Colors"), 0) == kCFCompareEqualTo;
  CFRelease(title);
  if (!colours)
    return picker;
  picker.window = shown.front();
  CollectViews(HIViewGetRoot(picker.window), picker);
  return picker;
}

std::string FieldText(HIViewRef field) {
  CFStringRef text = StandIn_TXNCopyText(HITextViewGetTXNObject(field));
  if (text == nullptr)
    return std::string();
  char buffer[64] = "";
  CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
  CFRelease(text);
  return buffer;
}

// The line the picker shows when it refuses a key; empty while it shows none.
std::string RefusalShown(const Picker& picker) {
  for (HIViewRef text : picker.texts) {
    const std::string shown = StandIn_ViewShownText(text);
    if (shown.find("takes") != std::string::npos)
      return shown;
  }
  return std::string();
}

void ClickSwatch(MKRX_Probe& probe, MKRX_SeparationPanel* row) {
  HIViewRef swatch = row->Swatch()->GetSysView();
  HIRect bounds = CGRectMake(0, 0, 0, 0);
  HIViewGetBounds(swatch, &bounds);
  const HIPoint at =
      MKRX_ScreenPointOfView(swatch, CGPointMake(CGRectGetMidX(bounds), CGRectGetMidY(bounds)));
  MKRX_Click(probe.driver, static_cast<int>(at.x), static_cast<int>(at.y));
}

int Redness(std::uint32_t pixel) {
  return static_cast<int>((pixel >> 16) & 0xFF) - static_cast<int>((pixel >> 8) & 0xFF);
}

// The view's pixels that the sheet window shows uncovered and that turned redder.
long CountRedder(Probe& probe) {
  if (!probe.before.screen.shot || !probe.after.screen.shot)
    return 0;
  const MKRX_Screenshot& before = *probe.before.screen.shot;
  const MKRX_Screenshot& after = *probe.after.screen.shot;
  const CGSize size = probe.view->ViewSize();
  const HIPoint corner = MKRX_ScreenPointOfView(probe.view->GetSysView(), CGPointMake(0, 0));
  long redder = 0;
  for (int y = std::max(0, int(corner.y));
       y < std::min(before.Height(), int(corner.y + size.height)); ++y)
    for (int x = std::max(0, int(corner.x));
         x < std::min(before.Width(), int(corner.x + size.width)); ++x) {
      const Point global = {static_cast<short>(y), static_cast<short>(x)};
      WindowRef hit = nullptr;
      if (FindWindow(global, &hit) != inContent || hit != probe.window)
        continue;
      redder += Redness(after.Pixel(x, y)) > Redness(before.Pixel(x, y)) + 40;
    }
  return redder;
}

void Step(Probe& probe, EventLoopTimerRef timer) {
  const bool settled = probe.FrontViewDrawn();
  switch (probe.stage) {
    case Stage::kOpening:
      if (!settled)
        return;
      probe.spot = MKRX_FrontSurfaceRowOf(kSpot);
      if (probe.spot == nullptr)
        break;
      probe.before = LookAtView(probe, "mac-colour-picker-before");
      ClickSwatch(probe, probe.spot);
      probe.Enter(Stage::kPickerShown);
      return;
    case Stage::kPickerShown: {
      // The red field, its text selected, takes 9 and 9; a third 9 and a minus are refused.
      const Picker picker = FrontPicker();
      if (picker.fields.size() != 3 || !settled)
        return;
      TypeText(probe.driver, "999-");
      probe.Enter(Stage::kRefused);
      return;
    }
    case Stage::kRefused: {
      const Picker picker = FrontPicker();
      if (picker.fields.empty() || RefusalShown(picker).empty() || !settled)
        return;
      probe.redAfterRefusals = FieldText(picker.fields[0]);
      probe.refusal = RefusalShown(picker);
      probe.refused =
          MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-colour-picker-refused");
      // Command-A selects the field's text, which the red replaces.
      MKRX_PressWithCommand(probe.driver, XK_a);
      TypeText(probe.driver, "255\t0\t0\r");
      probe.Enter(Stage::kPicking);
      return;
    }
    case Stage::kPicking: {
      const bool red =
          probe.spot->GetSeparation()->GetInk().GetInkColor() == IMPN_RGBColor8(255, 0, 0);
      if (!(red && settled))
        return;
      probe.after = LookAtView(probe, "mac-colour-picker-red-spot");
      probe.redder = CountRedder(probe);
      probe.savedLoaded =
          IMPN_ColorDBFile(IMPN_ColorDatabase::sm_CustomColorFilePath).LoadColors(probe.saved);
      MKRX_SeparationPanel* cyan = MKRX_FrontSurfaceRowOf("Cyan");
      if (cyan == nullptr)
        break;
      ClickSwatch(probe, cyan);
      probe.Enter(Stage::kCyanPicker);
      return;
    }
    case Stage::kCyanPicker: {
      // Numbers of a colour away from the ink's, typed into each field and accepted.
      const Picker picker = FrontPicker();
      if (picker.fields.empty() || !settled)
        return;
      probe.accepted = picker.fields.size() == 4 ? std::vector<std::string>{"45", "17", "0", "9"}
                                                 : std::vector<std::string>{"45", "174", "239"};
      std::string keys;
      for (const std::string& number : probe.accepted)
        keys += (keys.empty() ? "" : "\t") + number;
      TypeText(probe.driver, keys + "\r");
      probe.pickers = StandIn_LastPicker().count;
      probe.Enter(Stage::kCyanAccepted);
      return;
    }
    case Stage::kCyanAccepted:
      if (FrontPicker().window || !settled)
        return;
      ClickSwatch(probe, MKRX_FrontSurfaceRowOf("Cyan"));
      probe.Enter(Stage::kCyanAgain);
      return;
    case Stage::kCyanAgain: {
      const Picker picker = FrontPicker();
      if (StandIn_LastPicker().count == probe.pickers || picker.fields.empty() || !settled)
        return;
      for (HIViewRef field : picker.fields)
        probe.reopened.push_back(FieldText(field));
      MKRX_CompareScreenWithModel(*probe.presenter, probe.driver, "mac-colour-picker-reopened");
      Type(probe.driver, XK_Escape);
      XFlush(probe.driver);
      probe.Enter(Stage::kCyanClosed);
      return;
    }
    case Stage::kCyanClosed:
      if (FrontPicker().window || !settled)
        return;
      break;
    case Stage::kDone:
      return;
  }
  probe.Finish(timer);
}

TEST_F(MKRX_ProgramScreenTest, APickedRedForAnInkShowsInTheViewAndTheUserColours) {
  MKRX_ZoomToFitOnOpen();
  Probe probe;
  ASSERT_TRUE(RunStages<&Step>(probe));
  ASSERT_NE(nullptr, probe.spot) << "no " << kSpot << " row in the palette";
  MKRX_ExpectShownAsComposed(probe.before.screen, probe.before.tiles, "before the pick");
  MKRX_ExpectShownAsComposed(probe.after.screen, probe.after.tiles, "the spot picked red");
  EXPECT_GT(probe.redder, 200);
  ASSERT_TRUE(probe.savedLoaded);
  ASSERT_EQ(1u, probe.saved.count(kSpot));
  EXPECT_TRUE(probe.saved[kSpot].RGB() == IMPN_RGBColor8(255, 0, 0));
  // The refused keys left 99, and the picker said what the field takes.
  EXPECT_EQ("99", probe.redAfterRefusals);
  EXPECT_EQ("Red takes a whole number from 0 to 255.", probe.refusal);
  EXPECT_EQ(0, probe.refused.mismatches) << probe.refused.firstMismatch;
  // Accepted numbers open again as they were.
  EXPECT_FALSE(probe.accepted.empty());
  EXPECT_EQ(probe.accepted, probe.reopened);
}

// ---- a click in a field ----------------------------------------------------------------------

enum class FieldStage {
  kOpening,
  kPickerShown,
  kClicked,
  kTyped,
  kClosed,
  kDone
};

struct FieldProbe : MKRX_StagedProbe<FieldStage, MKRX_SheetViewProbe> {
  std::vector<std::string> before;  // the fields as the picker opened
  std::vector<std::string> after;   // once the keys went in
  MKRX_ScreenMatch typed;
};

void FieldStep(FieldProbe& probe, EventLoopTimerRef timer) {
  const bool settled = probe.FrontViewDrawn();
  const Picker picker = FrontPicker();
  switch (probe.stage) {
    case FieldStage::kOpening: {
      MKRX_SeparationPanel* cyan = settled ? MKRX_FrontSurfaceRowOf("Cyan") : nullptr;
      if (cyan == nullptr)
        return;
      ClickSwatch(probe, cyan);
      probe.Enter(FieldStage::kPickerShown);
      return;
    }
    case FieldStage::kPickerShown: {
      if (picker.fields.size() < 3 || !settled)
        return;
      for (HIViewRef field : picker.fields)
        probe.before.push_back(FieldText(field));
      // Just inside the right end of the last field, behind its text.
      HIRect bounds = CGRectMake(0, 0, 0, 0);
      HIViewGetBounds(picker.fields.back(), &bounds);
      const HIPoint at = MKRX_ScreenPointOfView(
          picker.fields.back(), CGPointMake(bounds.size.width - 3, CGRectGetMidY(bounds)));
      MKRX_Click(probe.driver, static_cast<int>(at.x), static_cast<int>(at.y));
      probe.Enter(FieldStage::kClicked);
      return;
    }
    case FieldStage::kClicked: {
      HIViewRef focus = nullptr;
      if (picker.window)
        GetKeyboardFocus(picker.window, &focus);
      if (picker.fields.empty() || focus != picker.fields.back())
        return;
      for (std::size_t i = 0; i < probe.before.back().size(); ++i)
        Type(probe.driver, XK_BackSpace);
      TypeText(probe.driver, "7");
      probe.Enter(FieldStage::kTyped);
      return;
    }
    case FieldStage::kTyped:
      if (picker.fields.empty() || FieldText(picker.fields.back()) != "7" || !settled)
        return;
      for (HIViewRef field : picker.fields)
        probe.after.push_back(FieldText(field));
      probe.typed = MKRX_CompareScreenWithModel(*probe.presenter, probe.driver,
                                                "mac-colour-picker-field-clicked");
      Type(probe.driver, XK_Escape);
      XFlush(probe.driver);
      probe.Enter(FieldStage::kClosed);
      return;
    case FieldStage::kClosed:
      if (picker.window || !settled)
        return;
      probe.Finish(timer);
      return;
    case FieldStage::kDone:
      return;
  }
}

TEST_F(MKRX_ProgramScreenTest, AClickInAPickersFieldGivesItTheKeysAtTheClick) {
  MKRX_ZoomToFitOnOpen();
  FieldProbe probe;
  ASSERT_TRUE(RunStages<&FieldStep>(probe));
  ASSERT_EQ(probe.before.size(), probe.after.size());
  std::vector<std::string> expected = probe.before;
  expected.back() = "7";
  EXPECT_EQ(expected, probe.after);
  EXPECT_EQ(0, probe.typed.mismatches) << probe.typed.firstMismatch;
}

}  // namespace
