// Drawing of the stand-in's standard controls and window frames in the plain theme, each kind in
// each state probed at a few points against the theme's rules (HIToolbox/Controls.h).
#include "StandInToolboxTest.h"

#include "StandInCFText.h"

#include <StandInTest/Drawing.h>

#include <cairo.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>
#include <StandInTest/Views.h>
#include <StandInTest/Icons.h>

namespace {

// Colours are whole 32-bit pixels compared exactly against StandIn_WindowPixel. The top byte is FF
// (opaque), and a red fill reads back as 0xFFFF0000 in the bevel test, so the lower three bytes
// run red, green, blue. Darkest looks only at the lowest byte.
constexpr UInt32 kWhite = 0xFFFFFFFF;
constexpr UInt32 kFrame = 0xFF808080;
constexpr UInt32 kFace = 0xFFE0E0E0;
constexpr UInt32 kPressed = 0xFFA0A0A0;
constexpr UInt32 kDisabledFace = 0xFFF0F0F0;
constexpr UInt32 kSelection = 0xFF3875D7;
constexpr UInt32 kDisabledFill = 0xFFB8B8B8;
constexpr UInt32 kFocus = 0xFF7DA7D9;

// Where a view goes in the window's content, and so in the structure below the title band.
constexpr int kLeft = 10;
// Every pixel read adds kStandInTitleBarHeight to kTop because window pixels are addressed in
// structure coordinates, with the title band on top. For example, view point (3, 3) is read at
// (13, kStandInTitleBarHeight + 13).
constexpr int kTop = 10;

// These are the bands Check accepts for the darkest low byte over a box: kBlack below 0x50, kGrey
// from 0x70 up to but not including 0xA0, and kNone above 0xC0.
enum class Ink {
  kBlack,  // text in black: its darkest pixel is nearly black
  kGrey,   // disabled text: its darkest pixel is about the disabled grey (7F), never black
  kNone    // no text at all: nothing darker than the faces
};

// One probe of a drawn control: a colour at a point, or the ink of the text in a box (view
// coordinates).
struct Probe {
  // Check tells the two kinds of probe apart by inkBox's width alone. A colour probe leaves the
  // box empty, and an ink probe ignores x, y and colour.
  int x, y;
  UInt32 colour;
  CGRect inkBox;
  Ink ink;
};
// The zero-width box makes Check compare the exact pixel at (x, y).
Probe At(int x, int y, UInt32 colour) {
  return Probe{x, y, colour, CGRectMake(0, 0, 0, 0), Ink::kNone};
}
// The box must have a positive width, or Check would treat this as a colour probe at (0, 0)
// expecting colour 0.
Probe TextIn(CGRect box, Ink ink) {
  return Probe{0, 0, 0, box, ink};
}

// Each entry is one control kind in one state. kind is the name handed to StandIn_NewView. set,
// when not empty, runs after the view is in the window and before the render. The probes are in
// view coordinates.
struct Case {
  const char* name;
  const char* kind;
  CGSize size;
  std::function<void(WindowRef, HIViewRef)> set;
  std::vector<Probe> probes;
};

// The window parameter is unused. It is there so Title fits the same signature as the other
// setters and can be wrapped in a lambda.
void Title(WindowRef, HIViewRef view, CFStringRef title) {
  SetControlTitleWithCFString(view, title);
}

// Runs a and then b, so order matters. With(Value(2, 1), With(kTitled, kDisabled)) sets the value,
// then the title, then disables the control. Both functions are copied into the returned lambda.
std::function<void(WindowRef, HIViewRef)> With(std::function<void(WindowRef, HIViewRef)> a,
                                               std::function<void(WindowRef, HIViewRef)> b) {
  return [a, b](WindowRef w, HIViewRef v) {
    a(w, v);
    b(w, v);
  };
}

const auto kTitled = [](WindowRef w, HIViewRef v) { Title(w, v, CFSTR("Open")); };
// Gives the control a hilited part so it draws in its pressed state.
const auto kPressedState = [](WindowRef, HIViewRef v) { HiliteControl(v, 10); };
const auto kDisabled = [](WindowRef, HIViewRef v) { DisableControl(v); };
// Full keyboard access is switched on only around SetKeyboardFocus and switched off again straight
// after. Later cases and tests therefore never inherit it. The text view's focused case sets focus
// without it.
const auto kFocused = [](WindowRef w, HIViewRef v) {
  StandIn_SetFullKeyboardAccess(true);
  EXPECT_EQ(noErr, SetKeyboardFocus(w, v, kControlFocusNextPart));
  StandIn_SetFullKeyboardAccess(false);
};
// The maximum is set before the value because the Control Manager pins a value to the current
// range. With the order reversed, Value(100, 50) on a fresh control could be clipped. Value(2, 1)
// is a checked box and Value(2, 2) a mixed one.
auto Value(SInt32 maximum, SInt32 value) {
  return [maximum, value](WindowRef, HIViewRef v) {
    SetControl32BitMaximum(v, maximum);
    SetControl32BitValue(v, value);
  };
}
// SetControlData receives the address of the CFStringRef and its size (one pointer), not the
// characters themselves.
const auto kStaticText = [](WindowRef, HIViewRef v) {
  CFStringRef text = CFSTR("Hello");
  SetControlData(v, 0, kControlStaticTextCFStringTag, sizeof text, &text);
};
// Sets a Boolean under a four-character tag on part 0. The indeterminate progress case then
// expects stripes alternating at x 3, 12 and 20.
const auto kIndeterminate = [](WindowRef, HIViewRef v) {
  const Boolean on = true;
  SetControlData(v, 0, 0x696e6465, sizeof on, &on);
};
// The size is in bytes: 5 UTF-16 units times 2 gives 10. Start and end offsets of 0 put the text
// at the beginning of the empty view.
const auto kTyped = [](WindowRef, HIViewRef v) {
  const std::u16string text = u"Typed";
  TXNSetData(HITextViewGetTXNObject(v), kTXNUnicodeTextData, text.data(),
             text.size() * sizeof(char16_t), 0, 0);
};
// Appends one item and sets both maximum and value to 1 so that item is chosen. The pop-up then
// shows its title in the box at (8, 4) that the probes read.
const auto kPopupItems = [](WindowRef, HIViewRef v) {
  MenuRef menu = GetControlPopupMenuHandle(v);
  AppendMenuItemTextWithCFString(menu, CFSTR("First"), 0, 0, nullptr);
  SetControl32BitMaximum(v, 1);
  SetControl32BitValue(v, 1);
};

// The darkest of a channel over the box: black text reaches 0, grey text 0x7F, faces stay light.
int Darkest(WindowRef window, CGRect box) {
  // The grey text expected of disabled controls is near 7F7F7F. Only the low (blue) byte is
  // compared, which is enough for neutral greys and black.
  int darkest = 255;
  for (int y = int(box.origin.y); y < int(CGRectGetMaxY(box)); ++y)
    for (int x = int(box.origin.x); x < int(CGRectGetMaxX(box)); ++x)
      darkest = std::min<int>(
          darkest,
          StandIn_WindowPixel(window, kLeft + x, kStandInTitleBarHeight + kTop + y) & 0xFF);
  // For example, a box of 40 by 12 at (20, 4) reads window columns kLeft+20 to kLeft+59 and rows
  // kStandInTitleBarHeight+14 onward.
  return darkest;
}

// Every test gets one fresh window, and each control is added to that window's content view.
// Pixels are then read back through StandIn_WindowPixel.
class ControlDrawingTest : public StandInToolboxTest {
protected:
  void SetUp() override {
    StandInToolboxTest::SetUp();
    // A Rect is top, left, bottom, right, so this window is 400 wide and 300 tall. That is the
    // width the frame test halves to find the title's middle.
    m_Window = NewWindow(Rect{100, 50, 400, 450});
    HIViewFindByID(HIViewGetRoot(m_Window), kHIViewWindowContentID, &m_Content);
  }
  // The window is disposed while the base fixture's setup still holds, then the base is torn down.
  void TearDown() override {
    DisposeWindow(m_Window);
    StandInToolboxTest::TearDown();
  }

  // Builds, renders and probes one Case, then takes the control out and renders again. Each case
  // therefore starts on a blank content view.
  void Check(const Case& c) {
    HIViewRef view = StandIn_NewView(c.kind, CGRectMake(kLeft, kTop, c.size.width, c.size.height));
    HIViewAddSubview(m_Content, view);
    // The content view keeps the subview alive, so view stays usable until
    // HIViewRemoveFromSuperview at the end, its last use.
    CFRelease(view);
    // Cases such as placard and icon have no setter and are drawn in their default state.
    if (c.set)
      c.set(m_Window, view);
    // A failed ASSERT inside this helper returns only from Check. The loop in the test goes on
    // with the next case.
    ASSERT_EQ(noErr, StandIn_WindowRender(m_Window));
    for (const Probe& p : c.probes) {
      // A positive width marks an ink probe.
      if (p.inkBox.size.width > 0) {
        const int darkest = Darkest(m_Window, p.inkBox);
        if (p.ink == Ink::kBlack)
          EXPECT_LT(darkest, 0x50) << c.name;
        else if (p.ink == Ink::kGrey)
          EXPECT_TRUE(darkest >= 0x70 && darkest < 0xA0) << c.name << ": " << darkest;
        else
          EXPECT_GT(darkest, 0xC0) << c.name;
        // Skips the exact-colour comparison, which would otherwise test the unused colour 0 at (0,
        // 0).
        continue;
      }
      // Compares the exact pixel. The message names the case and the view point that differed.
      EXPECT_EQ(p.colour,
                StandIn_WindowPixel(m_Window, kLeft + p.x, kStandInTitleBarHeight + kTop + p.y))
          << c.name << " at " << p.x << "," << p.y;
    }
    // Focus is cleared before removal so no focus is left on a removed view. The final render
    // repaints the content so this control's pixels cannot satisfy the next case's probes.
    ClearKeyboardFocus(m_Window);
    HIViewRemoveFromSuperview(view);
    StandIn_WindowRender(m_Window);
  }

  // Created in SetUp and disposed in TearDown.
  WindowRef m_Window = nullptr;
  // Found by ID, not created, so it is not released.
  HIViewRef m_Content = nullptr;
};

// All cases run through the one Check. A failed probe records the case's name and moves on.
TEST_F(ControlDrawingTest, EachKindInEachStateFollowsTheTheme) {
  // buttonText is the middle 40 by 12 of the 80 by 20 button, where its centred title falls.
  const CGSize button = CGSizeMake(80, 20);
  const CGRect buttonText = CGRectMake(20, 4, 40, 12);
  // The probes at (2, 9) and (4, 5) lie on the box's frame and inside it. The title starts at x
  // 20.
  const CGSize check = CGSizeMake(100, 18);   // the box at 2, 3
  // With Value(100, 50), the thumb sits at 5 + 90 × 50/100 = 50. The fill runs left of it, so x 20
  // is selection-coloured and x 80 is white. A value of 0 leaves x 20 white.
  const CGSize slider = CGSizeMake(100, 20);  // track 5..95 at 8..12, thumb centre 50
  // For Value(100, 25), the fill is about a quarter of 100. x 10 is inside it and x 80 is beyond
  // it.
  const CGSize bar = CGSizeMake(100, 12);
  const Case cases[] = {
      {"push",
       "push",
       button,
       kTitled,
       {At(0, 10, kFrame), At(3, 3, kFace), TextIn(buttonText, Ink::kBlack)}},
      {"push pressed", "push", button, With(kTitled, kPressedState), {At(3, 3, kPressed)}},
      {"push disabled",
       "push",
       button,
       With(kTitled, kDisabled),
       {At(0, 10, kFrame), At(3, 3, kDisabledFace), TextIn(buttonText, Ink::kGrey)}},
      {"push focused",
       "push",
       button,
       With(kTitled, kFocused),
       {At(0, 10, kFocus), At(1, 10, kFocus), At(3, 3, kFace)}},
      {"check off",
       "check",
       check,
       kTitled,
       {At(2, 9, kFrame), At(4, 5, kWhite), At(8, 9, kWhite),
        TextIn(CGRectMake(20, 2, 40, 14), Ink::kBlack)}},
      {"check on", "check", check, Value(2, 1), {At(4, 5, kSelection), At(2, 9, kFrame)}},
      {"check mixed",
       "check",
       check,
       Value(2, 2),
       {At(4, 5, kSelection), At(8, 9, kWhite), At(8, 11, kSelection)}},
      {"check pressed", "check", check, kPressedState, {At(4, 5, kPressed)}},
      {"check on disabled",
       "check",
       check,
       With(Value(2, 1), With(kTitled, kDisabled)),
       {At(4, 5, kDisabledFill), At(2, 9, 0xFFB0B0B0),
        TextIn(CGRectMake(20, 2, 40, 14), Ink::kGrey)}},
      {"check focused", "check", check, kFocused, {At(0, 9, kFocus), At(4, 5, kWhite)}},
      {"pop-up",
       "popup",
       CGSizeMake(120, 20),
       kPopupItems,
       {At(0, 10, kFrame), At(3, 3, kFace), At(110, 9, 0xFF000000),
        TextIn(CGRectMake(8, 4, 30, 12), Ink::kBlack)}},
      {"pop-up pressed", "popup", CGSizeMake(120, 20), kPressedState, {At(3, 3, kPressed)}},
      {"pop-up disabled",
       "popup",
       CGSizeMake(120, 20),
       With(kPopupItems, kDisabled),
       {At(3, 3, kDisabledFace), At(110, 9, 0xFF7F7F7F),
        TextIn(CGRectMake(8, 4, 30, 12), Ink::kGrey)}},
      {"pop-up focused", "popup", CGSizeMake(120, 20), kFocused, {At(1, 10, kFocus)}},
      {"slider",
       "slider",
       slider,
       Value(100, 50),
       {At(20, 10, kSelection), At(80, 10, kWhite), At(80, 8, kFrame), At(50, 5, kFace),
        At(50, 1, kWhite)}},
      {"slider pressed",
       "slider",
       slider,
       With(Value(100, 50), kPressedState),
       {At(50, 5, kPressed)}},
      {"slider disabled",
       "slider",
       slider,
       With(Value(100, 50), kDisabled),
       {At(20, 10, kDisabledFill), At(50, 5, kDisabledFace)}},
      {"slider focused", "slider", slider, With(Value(100, 50), kFocused), {At(50, 1, kFocus)}},
      {"slider at its minimum", "slider", slider, Value(100, 0), {At(20, 10, kWhite)}},
      {"vertical slider",
       "slider",
       CGSizeMake(20, 100),
       Value(100, 25),
       {At(10, 90, kSelection), At(10, 20, kWhite)}},
      {"progress",
       "progress",
       bar,
       Value(100, 25),
       {At(0, 6, kFrame), At(10, 6, kSelection), At(80, 6, kWhite)}},
      {"progress indeterminate",
       "progress",
       bar,
       kIndeterminate,
       {At(3, 6, kSelection), At(12, 6, 0xFF9DBAEB), At(20, 6, kSelection)}},
      {"progress disabled",
       "progress",
       bar,
       With(Value(100, 25), kDisabled),
       {At(10, 6, kDisabledFill)}},
      {"static text",
       "statictext",
       CGSizeMake(100, 34),
       kStaticText,
       {TextIn(CGRectMake(0, 0, 40, 17), Ink::kBlack),
        TextIn(CGRectMake(0, 17, 100, 17), Ink::kNone)}},
      {"static text lower than a line",
       "statictext",
       CGSizeMake(100, 14),
       kStaticText,
       {TextIn(CGRectMake(0, 0, 40, 14), Ink::kBlack)}},
      {"static text disabled",
       "statictext",
       CGSizeMake(100, 17),
       With(kStaticText, kDisabled),
       {TextIn(CGRectMake(0, 0, 40, 17), Ink::kGrey)}},
      {"text view",
       "textview",
       CGSizeMake(100, 40),
       kTyped,
       {At(0, 20, kFrame), At(2, 30, kWhite), TextIn(CGRectMake(4, 3, 40, 17), Ink::kBlack)}},
      {"text view focused",
       "textview",
       CGSizeMake(100, 40),
       [](WindowRef w, HIViewRef v) { SetKeyboardFocus(w, v, kControlFocusNextPart); },
       {At(0, 20, kFocus), At(1, 20, kFocus), At(2, 30, kWhite)}},
      {"text view disabled",
       "textview",
       CGSizeMake(100, 40),
       With(kTyped, kDisabled),
       {At(2, 30, kDisabledFace), TextIn(CGRectMake(4, 3, 40, 17), Ink::kGrey)}},
      {"placard",
       "placard",
       CGSizeMake(60, 20),
       nullptr,
       {At(5, 5, 0xFFEDEDED), At(0, 5, 0xFF8C8C8C)}},
      {"placard disabled",
       "placard",
       CGSizeMake(60, 20),
       kDisabled,
       {At(5, 5, 0xFFF5F5F5), At(0, 5, 0xFFBFBFBF)}},
      {"icon", "icon", CGSizeMake(40, 40), nullptr, {At(20, 20, kFrame), At(1, 20, kWhite)}},
      {"icon pressed", "icon", CGSizeMake(40, 40), kPressedState, {At(20, 20, 0xFF555555)}},
      {"icon disabled", "icon", CGSizeMake(40, 40), kDisabled, {At(20, 20, 0xFFB0B0B0)}},
      {"user pane", "userpane", CGSizeMake(40, 40), nullptr, {At(20, 20, kWhite)}},
      {"bevel", "bevel", CGSizeMake(26, 26), nullptr, {At(0, 10, kFrame), At(3, 3, kFace)}},
      {"bevel disabled", "bevel", CGSizeMake(26, 26), kDisabled, {At(3, 3, kDisabledFace)}},
  };
  // Each case builds and removes its own view, so cases do not depend on one another's order.
  for (const Case& c : cases)
    Check(c);
}

// A static text given its text, its lines and its truncation after it was made shows the text as
// they say: broken into lines, or on one line cut at the end or in the middle.
TEST_F(ControlDrawingTest, AStaticTextShowsTheTextItsProgramSetOnTheLinesItAsked) {
  // Passed as the multiline tag's data, false asks for a single line.
  const Boolean kOneLine = false;
  // A value marking that the truncation tag is not set at all.
  const TruncCode kNoTruncation = -1;
  // U+2026 in UTF-8 takes three bytes. kEllipsis.size() is used to step past it.
  const std::string kEllipsis = "\u2026";
  struct TextCase {
    const char* name;
    CGSize size;
    CFStringRef text;
    // A null pointer leaves the multiline tag unset, so the view keeps its default.
    const Boolean* multiline;  // null: as made
    TruncCode truncation;
    std::string head;  // the shown text is head, then the ellipsis and tail when it is cut
    std::string tail;
    // When cut is false, the shown text must equal head exactly, including leading spaces and line
    // breaks.
    bool cut;
  };
  // The name is long enough that it cannot fit in 106 points on one line, so both cut cases must
  // use the ellipsis.
  const CFStringRef file = CFSTR("Sample_Sheet1_Front_Magenta.krx");
  // The "wrapped" case expects exactly two lines with a newline between them. The third word does
  // not appear in the shown text.
  const TextCase cases[] = {
      {"short, as made", CGSizeMake(100, 14), CFSTR("Cyan"), nullptr, kNoTruncation, "Cyan", "",
       false},
      {"padded, as made", CGSizeMake(60, 14), CFSTR(" 25.0 %"), nullptr, kNoTruncation, " 25.0 %",
       "", false},
      {"wrapped", CGSizeMake(60, 40), CFSTR("Spot Orange Ink"), nullptr, kNoTruncation,
       "Spot\nOrange", "", false},
      {"cut in the middle", CGSizeMake(106, 14), file, nullptr, truncMiddle, "Sample", ".krx",
       true},
      {"cut at the end", CGSizeMake(106, 14), file, nullptr, truncEnd, "Sample", "", true},
      {"one line, clipped", CGSizeMake(60, 40), CFSTR("Spot Orange Ink"), &kOneLine, kNoTruncation,
       "Spot Orange Ink", "", false},
      {"one line, fits", CGSizeMake(106, 14), CFSTR("  25.0 %"), &kOneLine, truncMiddle, "  25.0 %",
       "", false},
  };
  // Each case gets a new view, added and released the same way as in Check.
  for (const TextCase& c : cases) {
    HIViewRef text =
        StandIn_NewView("statictext", CGRectMake(kLeft, kTop, c.size.width, c.size.height));
    HIViewAddSubview(m_Content, text);
    CFRelease(text);
    // The view is drawn once before any data is set. This tests data set after the view was made
    // and has already drawn.
    ASSERT_EQ(noErr, StandIn_WindowRender(m_Window));
    // A local copy, because SetControlData takes the address of the reference.
    CFStringRef string = c.text;
    EXPECT_EQ(noErr,
              SetControlData(text, 0, kControlStaticTextCFStringTag, sizeof string, &string));
    if (c.multiline) {
      EXPECT_EQ(noErr, SetControlData(text, 0, kControlStaticTextIsMultilineTag,
                                      sizeof *c.multiline, c.multiline));
    }
    if (c.truncation != kNoTruncation) {
      // sizeof c.truncation is the size of a TruncCode. The size-mismatch test shows that other
      // sizes are refused.
      EXPECT_EQ(noErr, SetControlData(text, 0, kControlStaticTextTruncTag, sizeof c.truncation,
                                      &c.truncation));
    }
    // The second render must pick up all three settings.
    ASSERT_EQ(noErr, StandIn_WindowRender(m_Window));
    const std::string shown = StandIn_ViewShownText(text);
    if (c.cut) {
      // What stays of the text on either side of the ellipsis is its start and its end.
      const std::string whole = Utf8(c.text);
      // Suppose the shown text were "Sample_Sh…ta.krx". Then before is "Sample_Sh", which starts
      // with head and is a prefix of whole. after is "ta.krx", which ends whole and holds at least
      // the four bytes of ".krx".
      const std::size_t ellipsis = shown.find(kEllipsis);
      ASSERT_NE(std::string::npos, ellipsis) << c.name << ": " << shown;
      const std::string before = shown.substr(0, ellipsis);
      const std::string after = shown.substr(ellipsis + kEllipsis.size());
      EXPECT_EQ(0u, before.find(c.head)) << c.name << ": " << shown;
      EXPECT_EQ(0u, whole.find(before)) << c.name << ": " << shown;
      // An empty after passes here too, since rfind of an empty string returns whole.size().
      EXPECT_EQ(whole.size() - after.size(), whole.rfind(after)) << c.name << ": " << shown;
      if (c.tail.empty()) {
        EXPECT_TRUE(after.empty()) << c.name << ": " << shown;
      } else {
        EXPECT_GE(after.size(), c.tail.size()) << c.name << ": " << shown;
      }
      // Fails if the two sides together keep the whole text, meaning nothing was actually dropped.
      EXPECT_LT(before.size() + after.size(), whole.size()) << c.name;
    } else {
      EXPECT_EQ(c.head, shown) << c.name;
    }
    // Every case, cut or not, must draw some black ink inside its frame.
    EXPECT_LT(Darkest(m_Window, CGRectMake(0, 0, c.size.width, c.size.height)), 0x50) << c.name;
    HIViewRemoveFromSuperview(text);
  }
}

// Characters the system font lacks come from the fallback font, glyph by glyph: each Japanese
// character shows a shape of its own (not the one missing-glyph box for all), and a Latin letter
// before them looks as it does alone.
TEST_F(ControlDrawingTest, CharactersTheSystemFontLacksComeFromTheFallbackFont) {
  // One line's height of 17 at a width of 60, read back as 60 × 17 pixels.
  const CGRect box = CGRectMake(0, 0, 60, 17);
  // Draws one string in a new static text, copies its pixels row by row (index y × 60 + x), and
  // removes the view.
  auto draw = [&](const std::u16string& units) {
    CFStringRef string = CFStringCreateWithCharacters(
        nullptr, reinterpret_cast<const UniChar*>(units.data()), CFIndex(units.size()));
    HIViewRef text =
        StandIn_NewView("statictext", CGRectMake(kLeft, kTop, box.size.width, box.size.height));
    HIViewAddSubview(m_Content, text);
    CFRelease(text);
    SetControlData(text, 0, kControlStaticTextCFStringTag, sizeof string, &string);
    // Released right after SetControlData, so the view must keep its own reference.
    CFRelease(string);
    EXPECT_EQ(noErr, StandIn_WindowRender(m_Window));
    std::vector<UInt32> pixels;
    for (int y = 0; y < int(box.size.height); ++y)
      for (int x = 0; x < int(box.size.width); ++x)
        pixels.push_back(
            StandIn_WindowPixel(m_Window, kLeft + x, kStandInTitleBarHeight + kTop + y));
    HIViewRemoveFromSuperview(text);
    return pixels;
  };
  const std::vector<UInt32> sun = draw(u"\u65E5");   // 日
  const std::vector<UInt32> book = draw(u"\u672C");  // 本
  const std::vector<UInt32> no = draw(u"\u306E");    // の
  // The empty string gives the blank background that a drawn glyph must differ from.
  const std::vector<UInt32> blank = draw(u"");
  EXPECT_NE(blank, sun);
  // Three pairwise differences show three different shapes. One shared missing-glyph box would
  // make at least two equal.
  EXPECT_NE(sun, book);
  EXPECT_NE(sun, no);
  EXPECT_NE(book, no);

  // The letter's columns (its advance is less than 9 points at 13) are the same beside them, but
  // for the rounding of the edges' coverage.
  const std::vector<UInt32> letter = draw(u"A");
  const std::vector<UInt32> mixed = draw(u"A\u65E5");
  // Differs because the second glyph is drawn to the right of the letter.
  EXPECT_NE(letter, mixed);
  for (int y = 0; y < int(box.size.height); ++y)
    for (int x = 0; x < 8; ++x) {
      // For example, x 3 on row 2 is index 2 × 60 + 3 = 123.
      const std::size_t at = std::size_t(y) * std::size_t(box.size.width) + std::size_t(x);
      // Shifts of 0, 8 and 16 compare the blue, green and red bytes separately. Each is allowed to
      // differ by 2 for anti-aliased edges.
      for (int shift : {0, 8, 16})
        EXPECT_NEAR(int(letter[at] >> shift & 0xFF), int(mixed[at] >> shift & 0xFF), 2)
            << x << "," << y;
    }
}

TEST_F(ControlDrawingTest, AStaticTextRefusesLineDataOfAnotherSize) {
  // Never added to a window, so only its data handling is tested.
  HIViewRef text = StandIn_NewView("statictext", CGRectMake(0, 0, 60, 14));
  // A 4-byte UInt32 is wrong for both tags: the multiline tag takes a 1-byte Boolean and the
  // truncation tag a 2-byte TruncCode.
  const UInt32 wide = 0;
  EXPECT_EQ(errDataSizeMismatch,
            SetControlData(text, 0, kControlStaticTextIsMultilineTag, sizeof wide, &wide));
  EXPECT_EQ(errDataSizeMismatch,
            SetControlData(text, 0, kControlStaticTextTruncTag, sizeof wide, &wide));
  // An unknown tag gets errDataNotSupported, not a size error, even with 4 bytes.
  EXPECT_EQ(errDataNotSupported, SetControlData(text, 0, 0x666f6f20, sizeof wide, &wide));
  CFRelease(text);
}

// A nib's bevel button takes an icon as its content and shows it centred inside its edges.
TEST_F(ControlDrawingTest, ABevelButtonShowsItsIconContent) {
  // The process ID keeps the file apart from other test processes running at the same time.
  const std::string path = "/tmp/standin_bevel_" + std::to_string(::getpid()) + ".png";
  // An 8 by 8 image painted pure red, so any of its pixels reads 0xFFFF0000.
  cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo_t* cr = cairo_create(source);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_write_to_png(source, path.c_str());
  cairo_surface_destroy(source);
  FSRef ref;
  FSSpec spec{};
  ASSERT_EQ(noErr, FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr));
  // RegisterIconRefFromIconFile takes an FSSpec, so the FSRef is converted here.
  FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr);
  IconRef icon = nullptr;
  ASSERT_EQ(noErr, RegisterIconRefFromIconFile(0x74657374, 0x62766c20, &spec, &icon));

  HIViewRef bevel = StandIn_NewView("bevel", CGRectMake(kLeft, kTop, 26, 26));
  HIViewAddSubview(m_Content, bevel);
  CFRelease(bevel);
  // Zero-filled, so only the content type and icon reference are set.
  ControlButtonContentInfo content{};
  content.contentType = kControlContentIconRef;
  content.u.iconRef = icon;
  ASSERT_EQ(noErr, SetControlData(bevel, kControlEntireControl, kControlBevelButtonContentTag,
                                  sizeof content, &content));
  // The count is taken before rendering so the check below asks for exactly one more plot.
  const long plots = StandIn_LastIconPlot().count;
  ASSERT_EQ(noErr, StandIn_WindowRender(m_Window));
  const StandIn_IconPlot plot = StandIn_LastIconPlot();
  EXPECT_EQ(plots + 1, plot.count);
  EXPECT_EQ(icon, plot.icon);
  // Centred in 26 points, the 8-point icon covers about 9 to 16, so (13, 13) is red.
  EXPECT_EQ(0xFFFF0000u,
            StandIn_WindowPixel(m_Window, kLeft + 13, kStandInTitleBarHeight + kTop + 13));
  // The left edge still shows the bevel's frame, so the icon stays inside its edges.
  EXPECT_EQ(kFrame, StandIn_WindowPixel(m_Window, kLeft, kStandInTitleBarHeight + kTop + 13));
  ReleaseIconRef(icon);
  // The icon is released before its file is deleted.
  std::remove(path.c_str());
}

TEST_F(ControlDrawingTest, TabsShowTheChosenOneOverAFramedPane) {
  HIViewRef tabs = StandIn_NewView("tab", CGRectMake(kLeft, kTop, 200, 100));
  HIViewAddSubview(m_Content, tabs);
  CFRelease(tabs);
  const CFStringRef titles[] = {CFSTR("One"), CFSTR("Two")};
  // Two items with a maximum of 2 give values 1 and 2, one per tab.
  StandIn_SetViewItems(tabs, 2, titles);
  SetControl32BitMaximum(tabs, 2);
  // The first pixel of each colour along a row through the tabs.
  auto firstOf = [&](UInt32 colour) {
    for (int x = 0; x < 200; ++x)
      if (StandIn_WindowPixel(m_Window, kLeft + x, kStandInTitleBarHeight + kTop + 3) == colour)
        return x;
    return -1;
  };
  SetControl32BitValue(tabs, 1);
  StandIn_WindowRender(m_Window);
  ASSERT_GE(firstOf(kSelection), 0);
  ASSERT_GE(firstOf(kFace), 0);
  // The chosen tab draws in kSelection and the other in kFace. Whichever colour comes first tells
  // which tab is on the left.
  EXPECT_LT(firstOf(kSelection), firstOf(kFace));  // the left one is chosen
  // The pane below the tabs has the frame colour at its left edge.
  EXPECT_EQ(kFrame, StandIn_WindowPixel(m_Window, kLeft, kStandInTitleBarHeight + kTop + 50));
  SetControl32BitValue(tabs, 2);
  StandIn_WindowRender(m_Window);
  // Value 2 moves the selection colour to the right-hand tab.
  EXPECT_GT(firstOf(kSelection), firstOf(kFace));
  DisableControl(tabs);
  StandIn_WindowRender(m_Window);
  // Disabled tabs show no selection colour anywhere along the row, and they use the disabled face.
  EXPECT_EQ(-1, firstOf(kSelection));
  EXPECT_GE(firstOf(kDisabledFace), 0);
}

// The scroll bars lie over the scrollable content, their thumbs where the content's answer puts
// them.
OSStatus AnswerScrollInfo(EventHandlerCallRef, EventRef event, void*) {
  const HISize image{400, 160};
  const HISize view{85, 65};
  const HISize line{1, 1};
  const HIPoint origin{0, 95};  // scrolled to the bottom
  SetEventParameter(event, kEventParamImageSize, typeHISize, sizeof image, &image);
  SetEventParameter(event, kEventParamViewSize, typeHISize, sizeof view, &view);
  SetEventParameter(event, kEventParamLineSize, typeHISize, sizeof line, &line);
  SetEventParameter(event, kEventParamOrigin, typeHIPoint, sizeof origin, &origin);
  return noErr;
}

// Fills far beyond any view's size, so it paints the view's whole area.
OSStatus PaintRed(EventHandlerCallRef, EventRef event, void*) {
  CGContextRef context = nullptr;
  GetEventParameter(event, kEventParamCGContextRef, typeCGContextRef, nullptr, sizeof context,
                    nullptr, &context);
  CGContextSetRGBFillColor(context, 1, 0, 0, 1);
  CGContextFillRect(context, CGRectMake(0, 0, 1000, 1000));
  return noErr;
}

TEST_F(ControlDrawingTest, ScrollBarsDrawOverTheContentWithThumbsWhereItIsScrolled) {
  HIViewRef scroll = StandIn_NewView("scrollview", CGRectMake(kLeft, kTop, 100, 80));
  HIViewAddSubview(m_Content, scroll);
  CFRelease(scroll);
  // The pane fills the scroll view. The bars are drawn over it, not beside it.
  HIViewRef content = StandIn_NewView("userpane", CGRectMake(0, 0, 100, 80));
  HIViewAddSubview(scroll, content);
  CFRelease(content);
  const EventTypeSpec info = {kEventClassScrollable, kEventScrollableGetInfo};
  InstallControlEventHandler(content, AnswerScrollInfo, 1, &info, nullptr, nullptr);
  const EventTypeSpec draw = {kEventClassControl, kEventControlDraw};
  InstallControlEventHandler(content, PaintRed, 1, &draw, nullptr, nullptr);
  EventRef changed = nullptr;
  // The changed event makes the scroll view ask the content once, which StandIn_ScrollViewInfo
  // counts.
  CreateEvent(nullptr, kEventClassScrollable, kEventScrollableInfoChanged, 0, 0, &changed);
  SendEventToEventTarget(changed, GetControlEventTarget(scroll));
  ReleaseEvent(changed);
  ASSERT_EQ(1, StandIn_ScrollViewInfo(scroll).asked);
  StandIn_WindowRender(m_Window);
  // Takes view coordinates, like the probes in Check.
  auto pixel = [&](int x, int y) {
    return StandIn_WindowPixel(m_Window, kLeft + x, kStandInTitleBarHeight + kTop + y);
  };
  // Each bar has its arrows at its ends, 15 long, and its trough between them.
  EXPECT_EQ(0xFFFF0000u, pixel(40, 40));    // the content
  // The vertical bar spans x 85 to 100, so x 92 is its middle. Its arrows take y 0 to 15 and 50 to
  // 65. y 20 is trough, because scrolled to the bottom the thumb is low.
  EXPECT_EQ(kDisabledFace, pixel(92, 20));  // the vertical trough's top: scrolled down
  EXPECT_EQ(kFace, pixel(92, 45));          // its thumb at the bottom
  // The horizontal bar is y 65 to 80 with arrows at x 0 to 15 and 70 to 85. At origin 0, the thumb
  // begins just after the left arrow.
  EXPECT_EQ(kFace, pixel(22, 72));          // the horizontal thumb at the left
  EXPECT_EQ(kDisabledFace, pixel(60, 72));  // and its trough
  // The arrows' marks, dark on the bar's face.
  for (const CGPoint at :
       {CGPointMake(92, 8), CGPointMake(92, 59), CGPointMake(8, 73), CGPointMake(78, 73)}) {
    // Five points up and left of each mark's centre is still the bar's face.
    EXPECT_EQ(kDisabledFace, pixel(static_cast<int>(at.x) - 5, static_cast<int>(at.y) - 5));
    // The low byte of each arrow's centre must be below 0x40, a dark mark.
    EXPECT_GT(0x40u, pixel(static_cast<int>(at.x), static_cast<int>(at.y)) & 0xFF)
        << at.x << ", " << at.y;
  }
}

TEST_F(ControlDrawingTest, TheWindowFrameShowsTheTitleBandBoxesAndTitleByActivity) {
  SetWindowTitleWithCFString(m_Window, CFSTR("Sheet 1"));
  ShowWindow(m_Window);
  StandIn_WindowRender(m_Window);
  // The window is 400 wide, so its title is centred at x 200.
  const int middle = 200;  // the title band is 400 wide
  // The active band's grey at (100, 3), in structure coordinates with no content offset.
  EXPECT_EQ(0xFFD4D4D4u, StandIn_WindowPixel(m_Window, 100, 3));
  EXPECT_EQ(kFrame, StandIn_WindowPixel(m_Window, 100, kStandInTitleBarHeight - 1));
  // The three boxes sit 20 apart at x 14, 34 and 54, each on row 11.
  EXPECT_EQ(0xFFE0443Eu, StandIn_WindowPixel(m_Window, 14, 11));  // close
  EXPECT_EQ(0xFFE5A62Eu, StandIn_WindowPixel(m_Window, 34, 11));  // collapse
  EXPECT_EQ(0xFF3EAF48u, StandIn_WindowPixel(m_Window, 54, 11));  // zoom
  // The darkest low byte over 60 by 14 around the middle must reach near black, from the title's
  // text.
  int darkest = 255;
  for (int x = middle - 30; x < middle + 30; ++x)
    for (int y = 4; y < 18; ++y)
      darkest = std::min<int>(darkest, StandIn_WindowPixel(m_Window, x, y) & 0xFF);
  EXPECT_LT(darkest, 0x30);

  WindowRef front = NewWindow(Rect{300, 300, 400, 400});
  // Showing a second window takes activation away from the fixture's window.
  ShowWindow(front);  // the first goes inactive
  EXPECT_FALSE(IsWindowActive(m_Window));
  StandIn_WindowRender(m_Window);
  // Inactive, the band is lighter and the close box loses its colour.
  EXPECT_EQ(0xFFEEEEEEu, StandIn_WindowPixel(m_Window, 100, 3));
  EXPECT_EQ(0xFFC8C8C8u, StandIn_WindowPixel(m_Window, 14, 11));
  DisposeWindow(front);

  // A window without a close box has none; a plain window has no band.
  ChangeWindowAttributes(m_Window, 0, kWindowCloseBoxAttribute);
  StandIn_WindowRender(m_Window);
  EXPECT_EQ(0xFFD4D4D4u, StandIn_WindowPixel(m_Window, 14, 11));
  WindowRef plain = nullptr;
  const Rect bounds{100, 100, 150, 150};
  // A plain window has no title band, so row 3 is already white content.
  CreateNewWindow(kPlainWindowClass, 0, &bounds, &plain);
  StandIn_WindowRender(plain);
  EXPECT_EQ(kWhite, StandIn_WindowPixel(plain, 14, 3));
  DisposeWindow(plain);
}

// Builds on the fixture whose m_Resources directory and WriteNib the test below uses.
class NibPictureTest : public StandInNibTest {};

TEST_F(NibPictureTest, IconsAndImagesShowThePictureTheirNibNames) {
  {
    // A 64 by 48 picture of green 0.5, which reads back as 0xFF008000.
    cairo_surface_t* png = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 48);
    cairo_t* cr = cairo_create(png);
    cairo_set_source_rgb(cr, 0, 0.5, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(png, (m_Resources / "Badge.png").string().c_str());
    cairo_surface_destroy(png);
  }
  // One icon names the picture without an extension, the image names the file, and the third view
  // names a picture that was never written.
  WriteNib("Pictures", R"(window "Main"
  class document
  bounds 100 100 300 400
  view icon
    frame 10 10 32 32
    content "Badge"
  end
  view image
    frame 100 10 100 100
    content "Badge.png"
  end
  view icon
    frame 10 60 32 32
    content "Missing"
  end
end
)");
  IBNibRef nib = nullptr;
  ASSERT_EQ(noErr, CreateNibReference(CFSTR("Pictures"), &nib));
  WindowRef window = nullptr;
  ASSERT_EQ(noErr, CreateWindowFromNib(nib, CFSTR("Main"), &window));
  // The nib reference is disposed once the window exists. The window is read afterwards.
  DisposeNibReference(nib);
  StandIn_WindowRender(window);
  // Nib frames are content coordinates, so each read adds the title bar's height.
  const int top = kStandInTitleBarHeight;
  // The icon shrinks the 64 x 48 picture to 32 x 24, centred: rows 4 to 28.
  EXPECT_EQ(0xFF008000u, StandIn_WindowPixel(window, 10 + 16, top + 10 + 5));
  EXPECT_EQ(kWhite, StandIn_WindowPixel(window, 10 + 16, top + 10 + 2));
  // The image shows it at its size from its top left.
  EXPECT_EQ(0xFF008000u, StandIn_WindowPixel(window, 100 + 63, top + 10 + 47));
  EXPECT_EQ(kWhite, StandIn_WindowPixel(window, 100 + 64, top + 10 + 20));
  // Without its picture an icon is the grey square.
  EXPECT_EQ(kFrame, StandIn_WindowPixel(window, 10 + 16, top + 60 + 16));
  // The window from the nib is disposed here.
  DisposeWindow(window);
}

}  // namespace
