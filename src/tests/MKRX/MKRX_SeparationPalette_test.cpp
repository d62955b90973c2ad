// The separations palette: its rows, their columns, the surface and version headers, the sheet
// panel that stacks them and the palette window, each against sheets from the preview-file
// writer, with what they tell the sheet view.
#include "support/MKRX_SheetViewFixture.h"

#include "GFIL/mac/GFIL_FileSpecMacOS.h"
#include "IMPN/IMPN_ColorDatabase.h"
#include "IMPN/IMPN_Registry.h"
#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_Surface.h"
#include "MKRX/MKRX_InkSwatchControl.h"
#include "MKRX/MKRX_SeparationPanel.h"
#include "MKRX/MKRX_SeparationPanelView.h"
#include "MKRX/MKRX_SeparationWindow.h"
#include "MKRX/MKRX_SheetPanel.h"
#include "MKRX/MKRX_SurfacePanel.h"
#include "MKRX/MKRX_VersionPanel.h"
#include "PPXA/PPXA_ScrollableView.h"
#include "PPXA/PPXA_ToggleButton.h"
#include "MacModalInput.h"
#include "PreviewFileWriter.h"
#include "USTR/USTR_String.h"

#include <StandInTest/Calls.h>
#include <HIServices/ColorPicker.h>
#include <HIToolbox/Drag.h>
#include <HIToolbox/HIView.h>
#include <StandInTest/Script.h>
#include <Carbon/Carbon.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <StandInTest/Views.h>
#include <StandInTest/Dialogs.h>

namespace {

// One plate of a generated sheet, inked over the columns [left, right).
struct PalettePlate {
  // Both ends default to 0, so a plate built with only a name and a code has an empty column range
  // and inks no pixel. For example, PalettePlate("Black", 4, true, 0, 128) inks 128 of the 512
  // columns, which is the 25 % the density test expects.
  PalettePlate(std::string name, std::uint16_t colour, bool isFront = true, std::uint32_t from = 0,
               std::uint32_t to = 0)
      : ink(std::move(name)),
        code(colour),
        front(isFront),
        left(from),
        right(to) {}
  // Returns the plate itself, so a recipe can be chained onto a temporary inside a braced list of
  // plates. MakePlates writes the recipe into the job and, only when one is present, also names
  // the image's ink after the plate.
  PalettePlate& Cmyk(std::array<std::uint16_t, 4> recipe) {
    cmyk = recipe;
    return *this;
  }
  // Also chains. An empty list is never written to the job, so a plate without versions leaves the
  // job's version field as PreviewFile::Make set it.
  PalettePlate& Versions(std::vector<std::string> names) {
    versions = std::move(names);
    return *this;
  }
  std::string ink;
  std::uint16_t code;
  bool front;
  std::uint32_t left;
  std::uint32_t right;
  // When unset, the job has no CMYK recipe and the row offers two texts instead of three. The four
  // values are 16-bit fractions of full ink: {32768, 0, 65535, 6553} reads as "C 50 M 0 Y 100 K
  // 9". Since 6553 / 65535 is just under 10 %, the shown value is cut down, not rounded.
  std::optional<std::array<std::uint16_t, 4>> cmyk;
  std::vector<std::string> versions;
};

// The text of plain ASCII units.
std::string Text(USTR_String const& text) {
  // Copies one code unit into each char, so comparisons against string literals only hold for the
  // ASCII texts these tests use.
  return std::string(text.begin(), text.end());
}

// Records each Message that the dispatcher it is registered with delivers: the message's AsString
// text, prefixed by m_Who, is appended to a shared log. When several Counts share one log, the log
// holds the order of delivery across message types, which is what the pivot and ink tests compare.
template <class Message>
class Count : public GLIB_MessageTarget {
public:
  Count(GLIB_MessageDispatcher const& dispatcher, std::vector<std::string>& log,
        std::string const& who)
      : m_Log(log),
        m_Who(who) {
    // Registration happens in the constructor, so a Count only hears messages sent after it was
    // built. The tests create their Counts just before the click under test.
    dispatcher.Register(new GLIB_Callback<Count, Message>(this, &Count::Hear));
  }
  void Hear(Message const& message) {
    GLIB_String const name = message.AsString();
    // Every message adds exactly one entry, so the log's size is the number of deliveries. The
    // surface-opacity test relies on this count.
    m_Log.push_back(m_Who + std::string(name.c_str()));
  }

private:
  // Held by reference: the vector must outlive this object. In every test the log is a local
  // declared before the Counts that write to it.
  std::vector<std::string>& m_Log;
  std::string m_Who;
};

// Adds the palette pieces on top of the sheet-view fixture. It can write plate files and register
// them as a sheet, build sheet panels that it keeps alive for the test, and find plates and rows
// by ink name.
class MKRX_SeparationPaletteTest : public MKRX_SheetViewFixture {
protected:
  // The user's answer in the colour picker that a click on the swatch opens: the release over
  // the swatch, then red, green and blue typed in.
  void ScriptPick(HIViewRef swatch, const char* red, const char* green, const char* blue) {
    // Resetting first destroys the earlier scripted answer before the new one is built. Plain
    // assignment from make_unique would only destroy it after the new object exists.
    m_User.reset();
    m_User = std::make_unique<MacModalInput>();
    m_User->ReleaseOver(swatch).PickRgb(red, green, blue);
  }
  // Kept as a member so the scripted answer stays alive until the click that opens the picker
  // consumes it. TearDown releases it before the fixture below is torn down.
  std::unique_ptr<MacModalInput> m_User;

  void SetUp() override {
    MKRX_SheetViewFixture::SetUp();
    // The custom swatch and toggle-button classes must be registered before any panel is built,
    // since every row's swatch and check box are made from them.
    MKRX_InkSwatchControl::Register();
    PPXA::ToggleButton::Register();
    // Points the colour database's user file at the fixture's own path. Saved picks then land in
    // the test folder, and tests can check whether that file exists.
    IMPN_ColorDatabase::sm_CustomColorFilePath = UserDatabase().string();
  }
  void TearDown() override {
    m_User.reset();
    // Panels are released before the base fixture tears down, because each one was given a view
    // that the base fixture owns through SetView. The custom path is cleared so that no later test
    // writes to this file.
    m_Panels.clear();
    IMPN_ColorDatabase::sm_CustomColorFilePath.clear();
    MKRX_SheetViewFixture::TearDown();
  }

  // A 512 x 512 sheet of the plates, each on its own file.
  IMPN_Sheet* MakePlates(std::vector<PalettePlate> const& plates) {
    GFIL_FileSpecVector files;
    // A static counter, so file names stay unique across every call in the run. For example, a
    // test that makes two sheets writes plate1 and plate2 for the first and plate3 for the second,
    // and cannot overwrite the first sheet's files.
    static int written = 0;
    for (PalettePlate const& plate : plates) {
      PreviewFixture::PreviewFile file = PreviewFixture::PreviewFile::Make(512, 512, 8);
      // Surface 0 is the front and 1 the back, matching the isFront flag.
      file.job.surface = plate.front ? 0 : 1;
      file.job.inkName = plate.ink;
      file.job.color = plate.code;
      file.job.cmyk = plate.cmyk;
      if (plate.cmyk)
        file.image.inkNames = plate.ink;  // the recipe is the named ink's
      if (!plate.versions.empty())
        file.job.versions = plate.versions;
      std::uint32_t const left = plate.left, right = plate.right;
      // A pixel is inked where left <= x < right, on every row alike. The bounds are captured by
      // value, so the function keeps no reference to the loop's plate.
      file.image.bits = [left, right](std::uint32_t x, std::uint32_t) {
        return x >= left && x < right;
      };
      // The thumbnail is all zeros; only the full image's bits carry the plate's coverage.
      file.thumbnail.grey = [](std::uint32_t, std::uint32_t) { return std::uint8_t(0); };
      std::string const path =
          (FilesFolder() / ("plate" + std::to_string(++written) + ".krx")).string();
      PreviewFixture::Write(path, file);
      files.push_back(MKRX_FileSpecOf(path));
    }
    // All files of one call become one sheet. The fixture's m_Sheets keeps it, so the returned
    // pointer stays usable for the rest of the test.
    IMPN_Sheet* const sheet = MKRX_RegisterOneSheet(files);
    m_Sheets.emplace_back(sheet);
    return sheet;
  }

  // A sheet panel in a palette window, built for the view's sheet.
  MKRX_SheetPanel& MakePanel(MKRX_SheetView& view) {
    // Each panel is held through a unique_ptr, so the returned reference stays valid while later
    // calls grow the vector. Initialize must run before SetView, which builds the headers and
    // columns for the view's sheet.
    m_Panels.push_back(std::make_unique<MKRX_SheetPanel>());
    MKRX_SheetPanel& panel = *m_Panels.back();
    panel.Initialize();
    panel.SetView(&view);
    return panel;
  }

  // Searches the front surface before the back and returns the first separation with this ink
  // name, or nullptr if none has it.
  static IMPN_Separation* Find(IMPN_Sheet* sheet, std::string const& ink) {
    for (IMPN_Surface* surface : {&sheet->GetFrontSurface(), &sheet->GetBackSurface()})
      for (IMPN_Separation* separation : surface->GetSeparations())
        if (separation->GetInkName() == ink)
          return separation;
    return nullptr;
  }
  static MKRX_SeparationPanel* Row(MKRX_SheetPanel& panel, std::string const& ink) {
    // A panel has no back column when the sheet has no back plates, so a null column view is
    // skipped rather than dereferenced.
    for (bool front : {true, false})
      if (MKRX_SeparationPanelView* view = panel.GetSeparationPanelView(front))
        for (MKRX_SeparationPanel* row : view->GetPanels())
          if (row->GetSeparation()->GetInkName() == ink)
            return row;
    return nullptr;
  }

  std::vector<std::unique_ptr<MKRX_SheetPanel>> m_Panels;
};

// A window's answer to a size-limit event; (-1, -1) when unanswered.
Point AskSize(WindowRef window, UInt32 kind) {
  // Sends the size event straight to the window's target with the dimensions preset to (-1, -1).
  EventRef event = nullptr;
  CreateEvent(nullptr, kEventClassWindow, kind, 0, 0, &event);
  SetEventParameter(event, kEventParamDirectObject, typeWindowRef, sizeof window, &window);
  Point size = {-1, -1};
  SetEventParameter(event, kEventParamDimensions, typeQDPoint, sizeof size, &size);
  // The answer is read back only when a handler returns noErr. On any other status the result is
  // reset to (-1, -1), so a handler that wrote a size and then failed still reads as unanswered.
  if (SendEventToEventTarget(event, GetWindowEventTarget(window)) == noErr)
    GetEventParameter(event, kEventParamDimensions, typeQDPoint, nullptr, sizeof size, nullptr,
                      &size);
  else
    size = Point{-1, -1};
  ReleaseEvent(event);
  return size;
}

// Lists ink names in the column's current row order. The drag tests compare these lists before and
// after a drop.
std::vector<std::string> Names(MKRX_SeparationPanelView const& view) {
  std::vector<std::string> names;
  for (MKRX_SeparationPanel const* panel : view.GetPanels())
    names.push_back(panel->GetSeparation()->GetInkName());
  return names;
}

TEST_F(MKRX_SeparationPaletteTest, RowsOfferTheirTextsAndCycleThroughThem) {
  // A plate without a recipe gets two texts and one with a recipe gets three, the third being the
  // recipe as percentages. Plain clicks step Orange's index 0→1→2 and then wrap to 0. The
  // Shift-click then sets index 1 on Cyan and Orange together. The final SetTextIndex(2) is past
  // Cyan's two texts (0 and 1), so Cyan stays at 1.
  IMPN_Sheet* sheet = MakePlates(
      {PalettePlate("Cyan", 1), PalettePlate("Orange", 0).Cmyk({32768, 0, 65535, 6553})});
  MKRX_ProbeView& view = MakeView(sheet, 300, 200);
  MKRX_SheetPanel& panel = MakePanel(view);
  MKRX_SeparationPanel* cyan = Row(panel, "Cyan");
  MKRX_SeparationPanel* orange = Row(panel, "Orange");
  ASSERT_TRUE(cyan && orange);
  ASSERT_EQ(2u, cyan->GetTexts().size());
  EXPECT_EQ("Cyan", Text(cyan->GetTexts()[0]));
  ASSERT_EQ(3u, orange->GetTexts().size());
  EXPECT_EQ("Orange", Text(orange->GetTexts()[0]));
  EXPECT_EQ("C 50 M 0 Y 100 K 9", Text(orange->GetTexts()[2]));
  EXPECT_EQ(Text(orange->GetTexts()[0]), Text(orange->SeparationText().ControlText()));
  // Clicks cycle 0, 1, 2, 0; a Shift-click sets the index on every row of both surfaces.
  for (unsigned long expected : {1ul, 2ul, 0ul}) {
    StandIn_ClickView(orange->SeparationText().GetView(), CGPointMake(2, 2), 0);
    EXPECT_EQ(expected, orange->GetTextIndex());
  }
  StandIn_ClickView(cyan->SeparationText().GetView(), CGPointMake(2, 2), shiftKey);
  EXPECT_EQ(1ul, cyan->GetTextIndex());
  EXPECT_EQ(1ul, orange->GetTextIndex());
  // An index beyond the texts is ignored.
  cyan->SetTextIndex(2);
  EXPECT_EQ(1ul, cyan->GetTextIndex());
}

TEST_F(MKRX_SeparationPaletteTest, DensitiesReadAsPercentagesAndADashWhenHidden) {
  // Black inks columns 0 to 127 of 512, so 128 / 512 = 25 %. The surface header shows the same
  // value because Black is the front's only plate.
  IMPN_Sheet* sheet = MakePlates({PalettePlate("Black", 4, true, 0, 128)});
  MKRX_ProbeView& view = MakeView(sheet, 300, 200);
  MKRX_SheetPanel& panel = MakePanel(view);
  MKRX_SeparationPanel* black = Row(panel, "Black");
  ASSERT_TRUE(black);
  // Info mode swaps what a row shows: the density text appears in place of the opacity slider, and
  // turning it off swaps them back.
  panel.SetInfoModeEnabled(true);
  EXPECT_TRUE(black->InfoText().IsControlVisible());
  EXPECT_FALSE(black->OpacitySlider().IsControlVisible());
  // Before any density has been measured, the text is the dash.
  EXPECT_EQ("-", Text(black->InfoText().ControlText()));
  panel.RefreshInkDensities(IMPN_RectT<long>(0, 0, 512, 512));
  EXPECT_EQ("  25.0 %", Text(black->InfoText().ControlText()));
  EXPECT_EQ("  25.0 %", Text(panel.GetSurfacePanel(true)->InfoText().ControlText()));
  // Once the plate is hidden, its density reads as 0 and its text as the dash again, even after a
  // refresh.
  black->HideSeparation();
  black->RefreshInkDensity();
  EXPECT_EQ("-", Text(black->InfoText().ControlText()));
  EXPECT_EQ(0.0f, black->GetInkDensity());
  panel.SetInfoModeEnabled(false);
  EXPECT_FALSE(black->InfoText().IsControlVisible());
  EXPECT_TRUE(black->OpacitySlider().IsControlVisible());
}

TEST_F(MKRX_SeparationPaletteTest, AVisibilityClickSendsItsMessagesAndAppliesThePivot) {
  struct Case {
    UInt32 modifiers;
    std::vector<std::string> panel;  // what the clicked row says
    bool othersVisible;              // after turning Black off
  };
  // Black is the clicked row, on the front with Cyan. A plain click sends only the change. Shift
  // makes the other front rows equal to Black's new state, which is hidden, so Cyan goes too.
  // Option, with or without Shift, makes them the opposite, which is visible. Cyan already was
  // visible, so it stays visible and its stamp is unchanged.
  const Case cases[] = {
      {0, {"MKRX_SeparationStateChangedMessage"}, true},
      {shiftKey,
       {"MKRX_SeparationStateEqualToPivotMessage", "MKRX_SeparationStateChangedMessage"},
       false},
      {optionKey,
       {"MKRX_SeparationStateOppositeToPivotMessage", "MKRX_SeparationStateChangedMessage"},
       true},
      {optionKey | shiftKey,
       {"MKRX_SeparationStateOppositeToPivotMessage", "MKRX_SeparationStateChangedMessage"},
       true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.modifiers);
    // Each case gets a fresh sheet and panel, so one case's hidden plates cannot carry over into
    // the next.
    IMPN_Sheet* sheet = MakePlates(
        {PalettePlate("Cyan", 1), PalettePlate("Black", 4), PalettePlate("Yellow", 3, false)});
    MKRX_ProbeView& view = MakeView(sheet, 300, 200);
    MKRX_SheetPanel& panel = MakePanel(view);
    MKRX_SeparationPanel* black = Row(panel, "Black");
    std::vector<std::string> log;
    std::vector<std::string> relay;
    // The three row messages share one log, so EXPECT_EQ below checks their order as well as which
    // ones were sent.
    Count<MKRX_SeparationStateOppositeToPivotMessage> a(*black, log, "");
    Count<MKRX_SeparationStateEqualToPivotMessage> b(*black, log, "");
    Count<MKRX_SeparationStateChangedMessage> d(*black, log, "");
    MKRX_SeparationPanelView& column = *panel.GetSeparationPanelView(true);
    // The column's relayed messages go to a separate log. The column sends one check-version and
    // refresh-density pair for each message the row sends, so a two-message click yields two
    // pairs.
    Count<MKRX_CheckForMatchingVersionProfileMessage> e(column, relay, "");
    Count<MKRX_RefreshInkDensityDisplayMessage> f(column, relay, "");
    // The stamp is read before the click. It stays equal only when Cyan's visibility did not
    // actually change.
    std::uint32_t const stamp = Find(sheet, "Cyan")->GetTimeStamp();
    StandIn_ClickView(black->CheckBox().GetView(), CGPointMake(2, 2), c.modifiers);
    EXPECT_EQ(c.panel, log);
    std::vector<std::string> pair = {"MKRX_CheckForMatchingVersionProfileMessage",
                                     "MKRX_RefreshInkDensityDisplayMessage"};
    std::vector<std::string> expected = pair;
    if (c.panel.size() == 2)
      expected.insert(expected.end(), pair.begin(), pair.end());
    EXPECT_EQ(expected, relay);
    EXPECT_FALSE(Find(sheet, "Black")->IsVisible());
    EXPECT_EQ(c.othersVisible, Find(sheet, "Cyan")->IsVisible());
    EXPECT_EQ(c.othersVisible ? 1 : 0, Row(panel, "Cyan")->GetCheckBoxValue());
    // Only a real change stamps; the other surface is left alone.
    EXPECT_EQ(c.othersVisible, stamp == Find(sheet, "Cyan")->GetTimeStamp());
    // Yellow is on the back surface, so no pivot reaches it.
    EXPECT_TRUE(Find(sheet, "Yellow")->IsVisible());
  }
}

TEST_F(MKRX_SeparationPaletteTest, APickedColourForAnUnknownInkGoesToTheUserDatabase) {
  IMPN_Sheet* sheet =
      MakePlates({PalettePlate("Cyan", 1).Cmyk({65535, 0, 0, 0}), PalettePlate("Mystery Spot", 0)});
  MKRX_ProbeView& view = MakeView(sheet, 300, 200);
  MKRX_SheetPanel& panel = MakePanel(view);
  MKRX_SeparationPanel* spot = Row(panel, "Mystery Spot");
  ASSERT_TRUE(spot && spot->Swatch());
  // "Mystery Spot" has code 0 and no recipe, so its swatch reports an unknown ink and no CMYK
  // recipe.
  EXPECT_TRUE(spot->Swatch()->IsInkUnknown());
  EXPECT_FALSE(spot->Swatch()->HasCMYKRecipe());
  // The user's opacity first.
  spot->OpacitySlider().SetControlValue(40);
  EXPECT_EQ(40, Find(sheet, "Mystery Spot")->GetInk().GetOpacity());
  std::vector<std::string> log;
  Count<MKRX_SeparationActualInkChangedMessage> actual(*spot, log, "");
  Count<MKRX_SeparationInkChangedMessage> ink(*spot, log, "");
  // Option-click without an original colour does nothing.
  StandIn_ClickView(spot->Swatch()->GetSysView(), CGPointMake(8, 8), optionKey);
  EXPECT_TRUE(log.empty());
  // The user database file does not exist yet; only a saved pick should create it.
  EXPECT_FALSE(std::filesystem::exists(UserDatabase()));
  // The answer is scripted before the click, because the click opens the picker and only returns
  // once the scripted input has been played into it.
  ScriptPick(spot->Swatch()->GetSysView(), "255", "128", "0");
  StandIn_ClickView(spot->Swatch()->GetSysView(), CGPointMake(8, 8), 0);
  // Without a recipe the picker runs in RGB, and answers in RGB.
  EXPECT_EQ(cmRGBData, StandIn_LastPicker().sourceSpace);
  EXPECT_EQ(cmRGBData, StandIn_LastPicker().destinationSpace);
  // An unknown ink's pick sends both messages, actual ink first. The known ink below sends only
  // the second one.
  EXPECT_EQ((std::vector<std::string>{"MKRX_SeparationActualInkChangedMessage",
                                      "MKRX_SeparationInkChangedMessage"}),
            log);
  IMPN_Ink const& shown = Find(sheet, "Mystery Spot")->GetInk();
  EXPECT_EQ(255, shown.GetInkColor().red);
  EXPECT_EQ(128, shown.GetInkColor().green);
  EXPECT_EQ(0, shown.GetInkColor().blue);
  EXPECT_EQ(40, shown.GetOpacity());
  EXPECT_EQ(40, spot->OpacitySlider().ControlValue());
  EXPECT_TRUE(std::filesystem::exists(UserDatabase()));
  IMPN_RGBColor8 stored;
  EXPECT_TRUE(IMPN_ColorDatabase::GetUserRecipe(stored, "Mystery Spot"));
  // A known ink only changes its own display colour.
  std::filesystem::remove(UserDatabase());
  MKRX_SeparationPanel* cyan = Row(panel, "Cyan");
  ASSERT_TRUE(cyan->Swatch()->HasCMYKRecipe());
  log.clear();
  Count<MKRX_SeparationActualInkChangedMessage> cyanActual(*cyan, log, "");
  Count<MKRX_SeparationInkChangedMessage> cyanInk(*cyan, log, "");
  // The user picks a magenta in CMYK; the recipe comes back as typed.
  m_User.reset();
  m_User = std::make_unique<MacModalInput>();
  // 65535 is full ink, so "100" typed for magenta returns as 65535, and "0" for cyan returns as 0.
  m_User->ReleaseOver(cyan->Swatch()->GetSysView()).PickCmyk("0", "100", "0", "0");
  StandIn_ClickView(cyan->Swatch()->GetSysView(), CGPointMake(8, 8), 0);
  EXPECT_EQ(cmCMYKData, StandIn_LastPicker().sourceSpace);
  EXPECT_EQ(cmCMYKData, StandIn_LastPicker().destinationSpace);
  EXPECT_EQ((std::vector<std::string>{"MKRX_SeparationInkChangedMessage"}), log);
  EXPECT_EQ(65535, cyan->Swatch()->GetCMYKRecipe().magenta);
  EXPECT_EQ(0, cyan->Swatch()->GetCMYKRecipe().cyan);
  EXPECT_FALSE(std::filesystem::exists(UserDatabase()));
  // Option-click returns to the original colour.
  StandIn_ClickView(cyan->Swatch()->GetSysView(), CGPointMake(8, 8), optionKey);
  // Option-click puts back the colour the file gave the ink.
  EXPECT_TRUE(Find(sheet, "Cyan")->GetInk().GetInkColor() ==
              Find(sheet, "Cyan")->GetFileInk().GetInkColor());
}

TEST_F(MKRX_SeparationPaletteTest, RefreshingDefaultInksKeepsTheUsersChoices) {
  IMPN_Sheet* sheet =
      MakePlates({PalettePlate("Cyan", 1).Cmyk({65535, 0, 0, 0}), PalettePlate("Mystery Spot", 0)});
  MKRX_ProbeView& view = MakeView(sheet, 300, 200);
  MKRX_SheetPanel& panel = MakePanel(view);
  MKRX_SeparationPanel* cyan = Row(panel, "Cyan");
  MKRX_SeparationPanel* spot = Row(panel, "Mystery Spot");
  // The user's opacity is set first. It must survive the refresh below, which replaces the inks'
  // default colours.
  cyan->OpacitySlider().SetControlValue(60);
  // The unknown ink gets a recipe from elsewhere (another window, the editor).
  IMPN_RGBColor8 green(0, 200, 0);
  // Inserts a recipe into the in-memory map under the ink's name. The refresh then finds it and
  // uses green 200 in place of the unknown-ink colour.
  IMPN_ColorDatabase::InsertCustomColor(green, "Mystery Spot");
  panel.RefreshDefaultInks();
  EXPECT_EQ(60, Find(sheet, "Cyan")->GetInk().GetOpacity());
  EXPECT_FALSE(spot->Swatch()->IsInkUnknown());
  EXPECT_EQ(200, Find(sheet, "Mystery Spot")->GetInk().GetInkColor().green);
  // The recipe deleted again: the ink is unknown once more and shows so.
  IMPN_ColorDatabase::sm_CustomColorMap.clear();
  panel.RefreshDefaultInks();
  EXPECT_TRUE(spot->Swatch()->IsInkUnknown());
}

TEST_F(MKRX_SeparationPaletteTest, TheSwatchAnswersItsKindAndTheSizeOfIt) {
  IMPN_Sheet* sheet = MakePlates({PalettePlate("Cyan", 1)});
  MKRX_ProbeView& view = MakeView(sheet, 300, 200);
  MKRX_SheetPanel& panel = MakePanel(view);
  HIViewRef swatch = Row(panel, "Cyan")->Swatch()->GetSysView();
  struct Case {
    Size bufferSize;
    bool buffer;
    OSStatus status;
  };
  // Every answer reports the kind's 8 bytes; a size query (no buffer) is no mismatch.
  const Case cases[] = {{8, true, noErr}, {4, true, errDataSizeMismatch}, {0, false, noErr}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.bufferSize);
    ControlKind kind{};
    // Starts at -1 so the check proves the control wrote the size in every case, including the
    // failing one.
    Size actual = -1;
    EXPECT_EQ(c.status, GetControlData(swatch, 0, kControlKindTag, c.bufferSize,
                                       c.buffer ? &kind : nullptr, &actual));
    EXPECT_EQ(8, actual);
    if (c.status == noErr && c.buffer) {
      EXPECT_EQ(MKRX_InkSwatchControl::kCommand, kind.signature);  // 'InkS'
      EXPECT_EQ(MKRX_InkSwatchControl::kCommand, kind.kind);
    }
  }
  Size size = -1;
  EXPECT_EQ(noErr, GetControlDataSize(swatch, 0, kControlKindTag, &size));
  EXPECT_EQ(8, size);
  ControlKind kind{};
  // Only the kind tag is answered; any other tag gets errDataNotSupported.
  EXPECT_EQ(errDataNotSupported,
            GetControlData(swatch, 0, 0x6F746872 /* 'othr' */, sizeof kind, &kind, nullptr));
}

TEST_F(MKRX_SeparationPaletteTest, UserColoursThatCannotBeSavedAreReportedOnce) {
  IMPN_Sheet* sheet = MakePlates({PalettePlate("Mystery Spot", 0), PalettePlate("Other Spot", 0)});
  MKRX_ProbeView& view = MakeView(sheet, 300, 200);
  MKRX_SheetPanel& panel = MakePanel(view);
  // A folder that is not there: every save fails.
  IMPN_ColorDatabase::sm_CustomColorFilePath = (FilesFolder() / "gone" / "user.colordb").string();
  // Counts alerts from here on: two failed saves must add exactly one alert.
  long const alerts = StandIn_AlertCount();
  for (const char* ink : {"Mystery Spot", "Other Spot"}) {
    SCOPED_TRACE(ink);
    ScriptPick(Row(panel, ink)->Swatch()->GetSysView(), "0", "255", "0");
    StandIn_ClickView(Row(panel, ink)->Swatch()->GetSysView(), CGPointMake(8, 8), 0);
    // The colour shows all the same, and stays for the run.
    EXPECT_EQ(255, Find(sheet, ink)->GetInk().GetInkColor().green);
    IMPN_RGBColor8 kept;
    // The pick stays in the in-memory user recipes even though the file could not be written.
    EXPECT_TRUE(IMPN_ColorDatabase::GetUserRecipe(kept, ink));
  }
  EXPECT_EQ(alerts + 1, StandIn_AlertCount());
  EXPECT_EQ("Your colour could not be saved.", StandIn_LastAlert().message);
  // The failed save must not create the missing folder as a side effect.
  EXPECT_FALSE(std::filesystem::exists(FilesFolder() / "gone"));
}

TEST_F(MKRX_SeparationPaletteTest, ARowWithoutItsNibViewIsLeftOut) {
  IMPN_Sheet* sheet = MakePlates({PalettePlate("Cyan", 1), PalettePlate("Black", 4)});
  MKRX_ProbeView& view = MakeView(sheet, 300, 200);
  // Built without an injected failure, as the control case: the -108 below is what makes the next
  // row lack its view.
  MKRX_SeparationPanel lone;  // no failure: a whole row
  EXPECT_TRUE(lone.HasView());
  StandIn_FailNext("CreateWindowFromNib", -108);
  MKRX_SeparationPanel broken;
  // Every call below is made on a row without a view, and it must return without touching the
  // missing controls. Swatch() then answers nullptr.
  EXPECT_FALSE(broken.HasView());
  broken.SetSeparation(Find(sheet, "Cyan"));
  broken.ShowSeparation();
  broken.RefreshDefaultInk();
  broken.SetInfoModeEnabled(true);
  EXPECT_EQ(nullptr, broken.Swatch());
  // The column skips a row that could not be made.
  m_Panels.push_back(std::make_unique<MKRX_SheetPanel>());
  m_Panels.back()->Initialize();
  StandIn_FailNext("CreateWindowFromNib", -108);
  m_Panels.back()->SetView(&view);
  // The first nib made is the surface header's: the front has none then.
  EXPECT_EQ(nullptr, m_Panels.back()->GetSurfacePanel(true));
}

TEST_F(MKRX_SeparationPaletteTest, SurfaceHeadersLayOutForTheirWidth) {
  IMPN_Sheet* sheet = MakePlates({PalettePlate("Cyan", 1), PalettePlate("Black", 4, false)});
  MKRX_ProbeView& view = MakeView(sheet, 300, 200);
  MKRX_SheetPanel& panel = MakePanel(view);
  MKRX_SurfacePanel& front = *panel.GetSurfacePanel(true);
  MKRX_SurfacePanel& back = *panel.GetSurfacePanel(false);
  // Only the width changes. The header lays out its title, slider and info text from the new
  // frame.
  auto resize = [&](CGFloat width) {
    HIRect frame = front.GetFrame();
    frame.size.width = width;
    front.SetFrame(frame);
  };
  auto slider = [&] {
    HIRect frame = CGRectMake(0, 0, 0, 0);
    HIViewGetFrame(front.OpacitySlider().GetView(), &frame);
    return frame;
  };
  // At 120 points, the short title shows and the slider starts at x 45 with width 69, ending at
  // 114.
  resize(120);
  EXPECT_EQ("Front", Text(front.SurfaceText().ControlText()));
  EXPECT_TRUE(front.OpacitySlider().IsControlVisible());
  EXPECT_EQ(45, slider().origin.x);
  EXPECT_EQ(69, slider().size.width);
  // At 112 points there is no room left for the slider, so it is hidden.
  resize(112);
  EXPECT_FALSE(front.OpacitySlider().IsControlVisible());
  // At 200 points, the long title replaces the short one.
  resize(200);
  EXPECT_EQ("Front Surface", Text(front.SurfaceText().ControlText()));
  front.SetInfoModeEnabled(true);
  // In info mode the info text takes room of its own, so the slider needs 138 points: it is hidden
  // at 137 and shown at 138, starting 4 points after the info text's right edge.
  resize(137);
  EXPECT_FALSE(front.OpacitySlider().IsControlVisible());
  EXPECT_TRUE(front.InfoText().IsControlVisible());
  resize(138);
  EXPECT_TRUE(front.OpacitySlider().IsControlVisible());
  HIRect info = CGRectMake(0, 0, 0, 0);
  HIViewGetFrame(front.InfoText().GetView(), &info);
  EXPECT_EQ(info.origin.x + info.size.width + 4, slider().origin.x);
  // The view's own opacity moves both sliders; a slider moves the surface.
  view.SetSheetOpacity(45);
  EXPECT_EQ(45, front.OpacitySlider().ControlValue());
  EXPECT_EQ(static_cast<long>(sheet->GetBackSurface().GetOpacity()),
            back.OpacitySlider().ControlValue());
  std::vector<std::string> log;
  Count<MKRX_SurfaceOpacityChangedMessage> heard(back, log, "");
  // Moving the back slider writes 30 into the back surface and sends exactly one surface-opacity
  // message.
  back.OpacitySlider().SetControlValue(30);
  EXPECT_EQ(30u, sheet->GetBackSurface().GetOpacity());
  EXPECT_EQ(1u, log.size());
}

TEST_F(MKRX_SeparationPaletteTest, TheVersionPopUpFollowsThePlatesAndTellsTheView) {
  // Black is only in A, Black B only in B, and Cyan in both. Entry 0 of the pop-up is the common
  // plates, so A is entry 1 and B is entry 2.
  IMPN_Sheet* sheet = MakePlates({PalettePlate("Black", 4).Versions({"A"}),
                                  PalettePlate("Black B", 4).Versions({"B"}),
                                  PalettePlate("Cyan", 1).Versions({"A", "B"})});
  MKRX_ProbeView& view = MakeView(sheet, 300, 200);
  std::vector<std::string> log;
  // This Count is registered on the view before the panel exists, so it also hears the version the
  // panel applies while it is built.
  Count<MKRX_DisplayVersionChangedMessage> changed(view, log, "");
  MKRX_SheetPanel& panel = MakePanel(view);
  MKRX_VersionPanel* versions = panel.GetVersionPanel();
  ASSERT_TRUE(versions);
  // Version 1 (A) is applied once: B's plate goes, the others stay.
  EXPECT_EQ(1, versions->VersionPopup().ControlValue());
  EXPECT_TRUE(Find(sheet, "Black")->IsVisible());
  EXPECT_FALSE(Find(sheet, "Black B")->IsVisible());
  EXPECT_TRUE(Find(sheet, "Cyan")->IsVisible());
  // Rows show the file names.
  EXPECT_EQ(1ul, Row(panel, "Cyan")->GetTextIndex());
  // Showing B's plate too: no version has exactly these, the pop-up shows none, and says nothing.
  log.clear();
  // Showing Black B as well makes the visible set {Black, Black B, Cyan}. That matches neither A's
  // {Black, Cyan} nor B's {Black B, Cyan}, so the pop-up goes to -1 and stays silent.
  StandIn_ClickView(Row(panel, "Black B")->CheckBox().GetView(), CGPointMake(2, 2), 0);
  EXPECT_EQ(-1, versions->VersionPopup().ControlValue());
  EXPECT_TRUE(log.empty());
  // Entry 0, the common plates, sends bit 0 alone.
  MKRX_Heard<MKRX_DisplayVersionChangedMessage> sent(*versions);
  versions->VersionPopup().SetControlValue(0);
  ASSERT_EQ(1u, sent.messages.size());
  EXPECT_TRUE(sent.messages[0].GetVersions().test(0));
  EXPECT_EQ(1u, sent.messages[0].GetVersions().count());
  // The title needs 113 points.
  HIRect frame = versions->GetFrame();
  frame.size.width = 112;
  versions->SetFrame(frame);
  EXPECT_EQ("", Text(versions->VersionPopup().ControlTitle()));
  frame.size.width = 113;
  versions->SetFrame(frame);
  EXPECT_EQ("Version", Text(versions->VersionPopup().ControlTitle()));
}

TEST_F(MKRX_SeparationPaletteTest, VersionsBeyondTheSetsThousandAndTwentyFourEntriesAreLeftOut) {
  // Entry 0 is the common plates: 1100 versions make 1101 entries.
  std::vector<std::string> names;
  // V0 to V1099, which together with entry 0 make 1101 entries, more than the pop-up's
  // kMaxEntries.
  for (int i = 0; i < 1100; ++i)
    names.push_back("V" + std::to_string(i));
  IMPN_Sheet* sheet = MakePlates(
      {PalettePlate("Black", 4).Versions(names), PalettePlate("Cyan", 1).Versions({"V0"})});
  MKRX_ProbeView& view = MakeView(sheet, 300, 200);
  ASSERT_EQ(1101u, sheet->GetVersionNames().size());
  MKRX_SheetPanel& panel = MakePanel(view);
  MKRX_VersionPanel* versions = panel.GetVersionPanel();
  ASSERT_TRUE(versions);
  EXPECT_EQ(MKRX_VersionPanel::kMaxEntries, versions->VersionPopup().MenuItems().size());
  // The last entry offered is the set's last bit: only Black's plate is in it.
  MKRX_Heard<MKRX_DisplayVersionChangedMessage> sent(*versions);
  // Entry 1023 is V1022. Black is in it and Cyan is not, so Cyan is hidden.
  versions->VersionPopup().SetControlValue(1023);
  ASSERT_EQ(1u, sent.messages.size());
  EXPECT_TRUE(sent.messages[0].GetVersions().test(1023));
  EXPECT_EQ(1u, sent.messages[0].GetVersions().count());
  EXPECT_TRUE(Find(sheet, "Black")->IsVisible());
  EXPECT_FALSE(Find(sheet, "Cyan")->IsVisible());
  // A value past the set (a pop-up filled elsewhere) sends nothing.
  versions->VersionPopup().SetMenuItems(USTR_StringVector(1100, USTR_String(L"V")));
  versions->VersionPopup().SetControlValue(1050);
  // Value 1050 has no bit in the set, so no message is sent and the count stays at 1.
  EXPECT_EQ(1u, sent.messages.size());
  // The profile of the visible plates: the first entry Black has and Cyan has not.
  panel.CheckVersionProfile();
  EXPECT_EQ(2, versions->VersionPopup().ControlValue());
}

TEST_F(MKRX_SeparationPaletteTest, ADropAnnouncesTheColumnsNewOrderOnce) {
  IMPN_Sheet* sheet = MakePlates({PalettePlate("Cyan", 1), PalettePlate("Magenta", 2),
                                  PalettePlate("Yellow", 3), PalettePlate("Black", 4)});
  MKRX_ProbeView& view = MakeView(sheet, 300, 200);
  MKRX_SheetPanel& panel = MakePanel(view);
  MKRX_SeparationPanelView& column = *panel.GetSeparationPanelView(true);
  std::vector<std::string> const start = Names(column);
  // Rows are laid out one panel height plus 1 point apart, so row * k is the top of row k.
  long const row = column.GetPanelHeight() + 1;
  struct Case {
    std::size_t dragged;
    CGFloat y;
    std::vector<std::size_t> order;  // of start
  };
  // With four rows: a drop at y -5 lies above row 0, so the dragged row 2 goes first. A drop at 4
  // rows plus 5 lies below the last row, so row 0 goes last. A drop at row + 2 lands back in row
  // 1's own slot, so the order is unchanged, yet one message is still sent.
  const Case cases[] = {
      {2, -5, {2, 0, 1, 3}},                                 // above the first
      {0, static_cast<CGFloat>(row * 4 + 5), {1, 2, 3, 0}},  // below the last
      {1, static_cast<CGFloat>(row + 2), {0, 1, 2, 3}},      // where it was
  };
  for (Case const& c : cases) {
    // Back to the start order.
    panel.SetView(&view);
    MKRX_SeparationPanelView& fresh = *panel.GetSeparationPanelView(true);
    MKRX_Heard<MKRX_SeparationLayDownOrderChangedMessage> heard(fresh);
    std::vector<std::string> const before = Names(fresh);
    // The drag position alone decides the new order. The drop then commits it with a null drag.
    fresh.ArrangePanelsDuringDrag(fresh.GetPanels()[c.dragged], CGPointMake(5, c.y));
    EXPECT_EQ(noErr, fresh.DoDragReceive(nullptr));
    ASSERT_EQ(1u, heard.messages.size());
    std::vector<std::string> expected;
    for (std::size_t i : c.order)
      expected.push_back(before[i]);
    EXPECT_EQ(expected, Names(fresh));
    std::vector<std::string> sent;
    // The message carries the same order as the column, and the front surface's plate list is
    // rearranged to match.
    for (IMPN_Separation* s : heard.messages[0].GetOrder().separations)
      sent.push_back(s->GetInkName());
    EXPECT_EQ(expected, sent);
    // The view took the order.
    std::vector<std::string> surface;
    for (IMPN_Separation* s : sheet->GetFrontSurface().GetSeparations())
      surface.push_back(s->GetInkName());
    EXPECT_EQ(expected, surface);
  }
  (void)start;
}

TEST_F(MKRX_SeparationPaletteTest, AForeignPayloadMovesNothing) {
  IMPN_Sheet* sheet = MakePlates({PalettePlate("Cyan", 1), PalettePlate("Black", 4)});
  MKRX_ProbeView& view = MakeView(sheet, 300, 200);
  MKRX_SheetPanel& panel = MakePanel(view);
  MKRX_SeparationPanelView& column = *panel.GetSeparationPanelView(true);
  std::vector<CGFloat> before;
  for (MKRX_SeparationPanel* p : column.GetPanels())
    before.push_back(p->GetFrame().origin.y);
  HIViewRef foreign = StandIn_NewView("push", CGRectMake(0, 0, 10, 10));
  // The payload has the right flavour but holds a view that is no row of the column: once as a
  // full pointer, once cut to 4 bytes. Enter and within still answer noErr, but no row may move.
  for (Size size : {static_cast<Size>(sizeof foreign), static_cast<Size>(4)}) {
    DragRef drag = nullptr;
    ASSERT_EQ(noErr, NewDrag(&drag));
    ASSERT_EQ(noErr,
              AddDragItemFlavor(drag, 1, MKRX_SeparationPanel::kDragFlavor, &foreign, size, 0));
    EXPECT_EQ(noErr, column.DoDragEnter(drag));
    EXPECT_EQ(noErr, column.DoDragWithin(drag));
    DisposeDrag(drag);
  }
  // The foreign view is released only after both drags are disposed.
  CFRelease(foreign);
  for (std::size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(before[i], column.GetPanels()[i]->GetFrame().origin.y);
  // A drag with another flavour is refused.
  DragRef other = nullptr;
  ASSERT_EQ(noErr, NewDrag(&other));
  ASSERT_EQ(noErr, AddDragItemFlavor(other, 1, 0x54455854, "x", 1, 0));
  EXPECT_EQ(dragNotAcceptedErr, column.DoDragEnter(other));
  DisposeDrag(other);
}

TEST_F(MKRX_SeparationPaletteTest, TheSheetPanelSharesItsHeightInWholeRows) {
  struct Case {
    long front, back, rows;
    bool frontFirst;
    long frontRows, backRows;
  };
  // Front-first with 5 and 5 plates and room for 7 rows gives 4 to the front and 3 to the back;
  // back-first swaps them. A surface never gets more rows than it has plates, so with 2 front
  // plates and 10 back ones the back takes the other 3. With room for 10 rows and only 4 plates,
  // each surface shows its 2.
  const Case cases[] = {
      {5, 5, 7, true, 4, 3},   {5, 5, 7, false, 3, 4}, {2, 10, 5, true, 2, 3},
      {10, 2, 5, false, 3, 2}, {6, 0, 4, true, 4, 0},  {2, 2, 10, true, 2, 2},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(std::to_string(c.front) + "/" + std::to_string(c.back));
    std::vector<PalettePlate> plates;
    for (long i = 0; i < c.front; ++i)
      plates.push_back(PalettePlate("F" + std::to_string(i), 0, true));
    for (long i = 0; i < c.back; ++i)
      plates.push_back(PalettePlate("B" + std::to_string(i), 0, false));
    IMPN_Sheet* sheet = MakePlates(plates);
    MKRX_ProbeView& view = MakeView(sheet, 300, 200);
    MKRX_SheetPanel& panel = MakePanel(view);
    panel.ArrangePanels(c.frontFirst);
    long const row = panel.GetRowHeight();
    // Rows are 22 points high. The minimum asks for up to 3 rows per surface, the maximum for all
    // of them, each plus fixed and 3.
    EXPECT_EQ(22, row);
    long const fixed = panel.GetFixedHeight();
    EXPECT_EQ(fixed + 3 + (std::min(c.front, 3L) + std::min(c.back, 3L)) * row,
              panel.GetMinHeight());
    EXPECT_EQ(fixed + 3 + (c.front + c.back) * row, panel.GetMaxHeight());
    HIRect frame = panel.GetFrame();
    // The height is set to whole rows above the fixed part, so the rows split without remainder.
    frame.size.height = static_cast<CGFloat>(fixed + c.rows * row);
    panel.SetFrame(frame);
    for (bool front : {true, false}) {
      long const rows = front ? c.frontRows : c.backRows;
      PPXA::ScrollView* scroll = panel.GetScrollView(front);
      if (rows == 0) {
        EXPECT_EQ(nullptr, scroll);
        continue;
      }
      ASSERT_TRUE(scroll);
      // A scroll view is one point shorter than its rows: 4 rows of 22 make 87.
      EXPECT_EQ(rows * row - 1, static_cast<long>(scroll->GetFrame().size.height)) << front;
      // The column fills it, so that a click reaches every row shown.
      EXPECT_EQ(scroll->GetFrame().size.height,
                panel.GetSeparationPanelView(front)->GetFrame().size.height)
          << front;
    }
  }
}

TEST_F(MKRX_SeparationPaletteTest, RebuildingForAnotherSheetKeepsNothingOfTheOld) {
  // The first sheet has versions and a back plate, so its panel builds every part. The second has
  // only a front plate and no versions.
  IMPN_Sheet* first = MakePlates(
      {PalettePlate("Black", 4).Versions({"A"}), PalettePlate("Cyan", 1, false).Versions({"B"})});
  IMPN_Sheet* second = MakePlates({PalettePlate("Magenta", 2)});
  MKRX_ProbeView& view = MakeView(first, 300, 200);
  MKRX_SheetPanel& panel = MakePanel(view);
  ASSERT_TRUE(panel.GetVersionPanel());
  ASSERT_TRUE(panel.GetSurfacePanel(false));
  long const subviews = StandIn_HIViewSubviewCount(panel.GetSysView());
  // After the switch, only the front header and the front scroll view remain.
  EXPECT_EQ(5, subviews);  // version, two headers, two scroll views
  view.SetSheet(second);
  panel.SetView(&view);
  EXPECT_EQ(nullptr, panel.GetVersionPanel());
  EXPECT_EQ(nullptr, panel.GetSurfacePanel(false));
  EXPECT_EQ(nullptr, panel.GetSeparationPanelView(false));
  EXPECT_EQ(2, StandIn_HIViewSubviewCount(panel.GetSysView()));
  EXPECT_EQ(std::vector<std::string>{"Magenta"}, Names(*panel.GetSeparationPanelView(true)));
  // A sheet without separations leaves the panel 254 wide.
  MKRX_SheetPanel empty;
  empty.Initialize();
  empty.ArrangePanels(true);
  EXPECT_EQ(254, empty.GetFrame().size.width);
}

class MKRX_SeparationWindowTest : public MKRX_SeparationPaletteTest {
protected:
  // The palette window is made and shown for each test. TearDown destroys it before the base
  // clears m_Panels, because the window may still point at one of those panels.
  void SetUp() override {
    MKRX_SeparationPaletteTest::SetUp();
    m_Window = std::make_unique<MKRX_SeparationWindow>();
    m_Window->Show();
  }
  void TearDown() override {
    m_Window.reset();
    MKRX_SeparationPaletteTest::TearDown();
  }
  std::unique_ptr<MKRX_SeparationWindow> m_Window;
};

TEST_F(MKRX_SeparationWindowTest, ThePaletteShowsOnePanelAndTakesItsLimits) {
  IMPN_Sheet* sheet = MakePlates(
      {PalettePlate("Cyan", 1), PalettePlate("Black", 4), PalettePlate("Yellow", 3, false)});
  MKRX_ProbeView& view = MakeView(sheet, 300, 200);
  MKRX_SheetPanel& panel = MakePanel(view);
  MKRX_SheetPanel& other = MakePanel(view);
  WindowRef window = m_Window->GetSysWindow();
  // Switching sizes the window's content to the panel plus 2 points in each direction.
  m_Window->SwitchToPanel(&panel);
  EXPECT_EQ(&panel, m_Window->GetPanel());
  Rect content = {0, 0, 0, 0};
  GetWindowBounds(window, kWindowContentRgn, &content);
  EXPECT_EQ(panel.GetFrame().size.width + 2, content.right - content.left);
  EXPECT_EQ(panel.GetFrame().size.height + 2, content.bottom - content.top);
  // The same panel again changes nothing; removing another one neither.
  m_Window->SwitchToPanel(&panel);
  m_Window->RemovePanel(&other);
  EXPECT_EQ(&panel, m_Window->GetPanel());
  HIViewRef root = nullptr;
  ASSERT_EQ(noErr, GetRootControl(window, &root));
  EXPECT_EQ(root, HIViewGetSuperview(panel.GetSysView()));
  // The limits: the panel's, plus the frame.
  EXPECT_EQ(panel.GetMinHeight() + 2, AskSize(window, kEventWindowGetMinimumSize).v);
  EXPECT_EQ(panel.GetMinWidth() + 2, AskSize(window, kEventWindowGetMinimumSize).h);
  EXPECT_EQ(panel.GetMaxHeight() + 2, AskSize(window, kEventWindowGetMaximumSize).v);
  EXPECT_EQ(32767, AskSize(window, kEventWindowGetMaximumSize).h);
  // Another panel takes its place.
  m_Window->SwitchToPanel(&other);
  // The previous panel's view is taken out of the window when another panel replaces it.
  EXPECT_EQ(nullptr, HIViewGetSuperview(panel.GetSysView()));
  m_Window->RemovePanel(&other);
  EXPECT_EQ(nullptr, m_Window->GetPanel());
  // Without a panel the system's limits hold.
  Point none = {-1, -1};
  // With no panel, the window leaves the minimum-size event unanswered, so AskSize returns its -1
  // preset.
  EXPECT_EQ(none.v, AskSize(window, kEventWindowGetMinimumSize).v);
  // Without a root control one is made.
  StandIn_FailNext("GetRootControl", errNoRootControl);
  m_Window->SwitchToPanel(&panel);
  EXPECT_EQ(&panel, m_Window->GetPanel());
}

// The palette grows with its plates: every row shows, the last one included, as long as the
// screen has room; beyond it the palette ends above the screen's foot and its list scrolls to
// the last row.
TEST_F(MKRX_SeparationWindowTest, ThePaletteGrowsWithItsPlatesUpToTheScreen) {
  WindowRef window = m_Window->GetSysWindow();
  Rect screen = {0, 0, 0, 0};
  GetAvailableWindowPositioningBounds(GetMainDevice(), &screen);
  // 1, 4 and 9 plates fit on the screen. 40 do not, and the palette must then stop at the screen's
  // foot.
  for (long plates : {1L, 4L, 9L, 40L}) {
    SCOPED_TRACE(plates);
    std::vector<PalettePlate> list;
    for (long i = 0; i < plates; ++i)
      list.push_back(PalettePlate("Ink " + std::to_string(i), 0));
    MKRX_ProbeView& view = MakeView(MakePlates(list), 300, 200);
    MKRX_SheetPanel& panel = MakePanel(view);
    // Rect fields are top, left, bottom, right. The palette starts low on the screen, so growing
    // it must also keep it within the screen's bounds.
    Rect const placed = {60, 600, 160, 840};  // where a user left it
    SetWindowBounds(window, kWindowContentRgn, &placed);
    m_Window->SwitchToPanel(&panel);
    Rect content = {0, 0, 0, 0};
    Rect structure = {0, 0, 0, 0};
    GetWindowBounds(window, kWindowContentRgn, &content);
    GetWindowBounds(window, kWindowStructureRgn, &structure);
    EXPECT_LE(structure.bottom, screen.bottom);
    EXPECT_GE(structure.top, screen.top);
    long const row = panel.GetRowHeight();
    long const fixed = panel.GetFixedHeight();
    PPXA::ScrollView* scroll = panel.GetScrollView(true);
    MKRX_SeparationPanelView* column = panel.GetSeparationPanelView(true);
    ASSERT_TRUE(scroll && column);
    ASSERT_EQ(static_cast<std::size_t>(plates), column->GetPanels().size());
    // The scroll view is one point shorter than its rows, so adding 1 gives whole rows: 4 plates
    // show 88 points, which is 4 × 22.
    long const shown = static_cast<long>(scroll->GetFrame().size.height) + 1;
    EXPECT_EQ(0, shown % row) << "whole rows";
    if (plates < 10) {
      // Every row: the palette is as tall as its panel, which stacks them all.
      EXPECT_EQ(panel.GetFrame().size.height + 2, content.bottom - content.top);
      EXPECT_GE(panel.GetFrame().size.height, fixed + plates * row);
      EXPECT_EQ(plates * row, shown);
    } else {
      EXPECT_LT(shown, plates * row);
      // When not every row fits, at least 3 rows still show, matching the panel's minimum.
      EXPECT_GE(shown, 3 * row);
    }
    // The panel fits the palette, and the list's extent reaches its last row.
    EXPECT_LE(CGRectGetMaxY(panel.GetFrame()), content.bottom - content.top);
    EXPECT_LE(CGRectGetMaxY(scroll->GetFrame()), CGRectGetMaxY(panel.GetFrame()));
    // Scrolling to an out-of-range y reaches the end. After the layout, the last row's bottom lies
    // within one point of the visible height, so it is neither cut off nor followed by empty
    // space.
    column->ScrollTo(0, 1e6f, false);
    column->ArrangePanels();
    HIRect const last = column->GetPanels().back()->GetFrame();
    EXPECT_GE(last.origin.y, 0);
    EXPECT_LE(CGRectGetMaxY(last), scroll->GetFrame().size.height);
    EXPECT_GE(CGRectGetMaxY(last), scroll->GetFrame().size.height - 1);
    m_Window->RemovePanel(&panel);
  }
}

TEST_F(MKRX_SeparationWindowTest, DragsReorderOnlyWithinTheSurfaceTheyBeganIn) {
  IMPN_Sheet* sheet = MakePlates({PalettePlate("Cyan", 1), PalettePlate("Magenta", 2),
                                  PalettePlate("Black", 4), PalettePlate("Yellow", 3, false)});
  MKRX_ProbeView& view = MakeView(sheet, 300, 200);
  MKRX_SheetPanel& panel = MakePanel(view);
  m_Window->SwitchToPanel(&panel);
  StandIn_WindowRender(m_Window->GetSysWindow());
  MKRX_SeparationPanelView& column = *panel.GetSeparationPanelView(true);
  std::vector<std::string> const start = Names(column);
  MKRX_SeparationPanel* first = column.GetPanels()[0];
  MKRX_SeparationPanel* last = column.GetPanels()[2];
  MKRX_Heard<MKRX_SeparationLayDownOrderChangedMessage> heard(column);
  // A press on a row, a move off it, and the release over a point of another view.
  auto dragTo = [&](MKRX_SeparationPanel* row, HIViewRef over) {
    // The moves and release are queued before the click. They play while the press on the row is
    // being tracked, and moving 6 points off the press point turns the press into a drag.
    MKRX_ScriptMouse(StandIn_InputKind::MouseMoved, row->GetSysView(), CGPointMake(60, 16));
    MKRX_ScriptMouse(StandIn_InputKind::MouseMoved, over, CGPointMake(60, 10));
    MKRX_ScriptMouse(StandIn_InputKind::MouseUp, over, CGPointMake(60, 10));
    StandIn_ClickView(row->GetSysView(), CGPointMake(60, 10), 0);
  };
  // Over the other surface: refused, and the column back in its order.
  dragTo(first, panel.GetSeparationPanelView(false)->GetPanels()[0]->GetSysView());
  EXPECT_TRUE(heard.messages.empty());
  EXPECT_EQ(start, Names(column));
  EXPECT_TRUE(first->IsVisible());
  // Onto the last row of its own column: the first goes there.
  dragTo(first, last->GetSysView());
  ASSERT_EQ(1u, heard.messages.size());
  EXPECT_EQ(start[0], Names(column)[2]);
  EXPECT_TRUE(first->IsVisible());
  // A drag from outside the palette is refused at once.
  std::vector<std::string> const now = Names(column);
  HIViewRef payload = last->GetSysView();
  DragRef drag = nullptr;
  ASSERT_EQ(noErr, NewDrag(&drag));
  // The drag carries a real row's view in the right flavour. It still fails, because the event at
  // (5, 5) places its start outside the palette.
  AddDragItemFlavor(drag, 1, MKRX_SeparationPanel::kDragFlavor, &payload, sizeof payload, 0);
  EventRecord outside{};
  outside.where = Point{5, 5};
  MKRX_ScriptMouse(StandIn_InputKind::MouseMoved, first->GetSysView(), CGPointMake(60, 10));
  MKRX_ScriptMouse(StandIn_InputKind::MouseUp, first->GetSysView(), CGPointMake(60, 10));
  EXPECT_NE(noErr, TrackDrag(drag, &outside, nullptr));
  DisposeDrag(drag);
  EXPECT_EQ(now, Names(column));
  // The count is still 1 from the drop before; the refused drag added nothing.
  EXPECT_EQ(1u, heard.messages.size());
}

TEST_F(MKRX_SeparationWindowTest, ARowIsShownAgainWhenItsDragCannotStart) {
  IMPN_Sheet* sheet = MakePlates({PalettePlate("Cyan", 1), PalettePlate("Black", 4)});
  MKRX_ProbeView& view = MakeView(sheet, 300, 200);
  MKRX_SheetPanel& panel = MakePanel(view);
  m_Window->SwitchToPanel(&panel);
  MKRX_SeparationPanelView& column = *panel.GetSeparationPanelView(true);
  std::vector<std::string> const start = Names(column);
  MKRX_SeparationPanel* first = column.GetPanels()[0];
  MKRX_Heard<MKRX_SeparationLayDownOrderChangedMessage> heard(column);
  StandIn_CallsReset();
  MKRX_ScriptMouse(StandIn_InputKind::MouseMoved, first->GetSysView(), CGPointMake(60, 16));
  // The drag cannot be created, so NewDrag is called exactly once and TrackDrag never. The row
  // that was pressed must be visible again, with no order message and no change of order.
  StandIn_FailNext("NewDrag", memFullErr);
  StandIn_ClickView(first->GetSysView(), CGPointMake(60, 10), 0);
  EXPECT_EQ(1, StandIn_CallCount("NewDrag"));
  EXPECT_EQ(0, StandIn_CallCount("TrackDrag"));
  EXPECT_TRUE(first->IsVisible());
  EXPECT_TRUE(heard.messages.empty());
  EXPECT_EQ(start, Names(column));
}

}  // namespace
