// The colour types use names that windows.h makes macros of: the fixture reads them first.
#include "support/WKRX_PaletteTest.h"

#include "support/WKRX_FailingCreation.h"

#include "WKRX/WKRX_SeparationPanel.h"
#include "WKRX/WKRX_SurfacePanel.h"
#include "WKRX/WKRX_VersionPanel.h"

#include <gtest/gtest.h>

namespace {

// Reads only the window's own WS_VISIBLE bit, so it tells whether the control was shown, whatever
// the state of its parents.
bool Shows(HWND window) {
  return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

// Reads at most 127 characters plus the terminator.
std::wstring TextOf(HWND window) {
  wchar_t text[128] = {};
  GetWindowTextW(window, text, 128);
  return text;
}

// Each test starts with the four-plate sheet. Panels are made as children of m_Frame, which
// records what they send.
class WKRXSeparationPanel : public WKRX_PaletteTest {
protected:
  void SetUp() override {
    WKRX_PaletteTest::SetUp();
    m_Frame.ShowWindow(SW_SHOWNA);
    m_Sheet = FourPlates();
    ASSERT_TRUE(m_Sheet);
    ASSERT_EQ(Separations().size(), 4u);
  }
  void TearDown() override {
    // Destroying the frame first takes its child panels with it before the sheet reference is
    // released.
    m_Frame.DestroyWindow();
    m_Sheet.Reset();
    WKRX_PaletteTest::TearDown();
  }

  const std::vector<IMPN_Separation*>& Separations() const {
    return m_Sheet->GetFrontSurface().GetSeparations();
  }
  // Returns the first separation whose ink name matches, or nullptr when none does.
  IMPN_Separation* ByInk(const std::string& ink) const {
    for (IMPN_Separation* separation : Separations())
      if (separation->GetInkName() == ink)
        return separation;
    return nullptr;
  }
  // A panel of the separation, a child of the recorder, which is its frame too.
  WKRX_SeparationPanel* MakePanel(IMPN_Separation* separation, long y = 0,
                                  IMPN_SheetReference sheet = IMPN_SheetReference()) {
    // The tests never delete the panel: a created panel deletes itself when its window goes, and
    // destroying the frame in TearDown brings that about. An empty sheet argument falls back to
    // the fixture's sheet.
    auto* panel = new WKRX_SeparationPanel;
    panel->SetSeparation(separation, sheet ? std::move(sheet) : m_Sheet);
    panel->SetFrame(m_Frame);
    // Panels are 270 wide and 24 tall, so a y of 30 keeps a second panel clear of one at 0.
    const RECT rect{0, y, 270, y + 24};
    EXPECT_NE(panel->Create(m_Frame, rect), nullptr);
    // Drops the messages sent during creation, so tests compare only what their own action sends.
    m_Frame.m_Received.clear();
    return panel;
  }
  // A click; what it posts (the colour dialog) runs once it has returned.
  static void Click(HWND button) {
    SendMessageW(button, BM_CLICK, 0, 0);
    WKRX_PumpMessages();
  }
  static void Scroll(WKRX_SeparationPanel& panel, int code, int position = 0) {
    // lParam names the track bar, so the panel can tell which control scrolled.
    panel.SendMessage(WM_HSCROLL, MAKEWPARAM(code, position),
                      reinterpret_cast<LPARAM>(panel.Opacity().m_hWnd));
  }

  IMPN_SheetReference m_Sheet;
};

TEST_F(WKRXSeparationPanel, TheTextBoxOffersTheInkTheFileAndTheCMYKEquivalent) {
  WKRX_TestPlate yellow = WKRX_Plate("Proof Yellow", 3);
  IMPN_SheetReference sheet = MakeSheet({yellow});
  // This panel edits a separation of its own sheet and is destroyed explicitly at the end.
  WKRX_SeparationPanel* named = MakePanel(sheet->GetFrontSurface().GetSeparations()[0], 0, sheet);
  // Colour code 3 is "Yellow" whatever the file calls the ink.
  EXPECT_EQ(named->TextBox().Texts(), (std::vector<GLIB_WString>{L"Yellow", L"sheet2_plate1.krx"}));

  WKRX_SeparationPanel* cmyk = MakePanel(ByInk("Proof Blue"), 30);
  // A known ink gets three texts, with the CMYK equivalent third; the index starts at 0, the ink's
  // name.
  ASSERT_EQ(cmyk->TextBox().Texts().size(), 3u);
  EXPECT_EQ(cmyk->TextBox().Texts()[0], L"Proof Blue");
  // 32768 is 50 %; 655 is just below one percent and truncates to 0.
  EXPECT_EQ(cmyk->TextBox().Texts()[2], L"CMYK[ 50, 0, 0, 0 ]");
  EXPECT_EQ(cmyk->TextBox().TextIndex(), 0u);
  ::DestroyWindow(named->m_hWnd);
}

TEST_F(WKRXSeparationPanel, NarrowPanelsGiveUpTheTextBoxThenTheTrackBar) {
  WKRX_SeparationPanel* panel = MakePanel(ByInk("Cyan"));
  struct Case {
    long width;
    bool trackBar;
    bool textBox;
  };
  // The track bar needs a width of 118 and the text box 153.
  for (const Case& c : {Case{117, false, false}, Case{118, true, false}, Case{152, true, false},
                        Case{153, true, true}, Case{270, true, true}}) {
    panel->SetPanelWidth(c.width);
    RECT client;
    panel->GetClientRect(&client);
    EXPECT_EQ(client.right, c.width);
    EXPECT_EQ(Shows(panel->Opacity()), c.trackBar) << c.width;
    EXPECT_EQ(Shows(panel->TextBox()), c.textBox) << c.width;
    if (c.textBox) {
      RECT box;
      panel->TextBox().GetWindowRect(&box);
      MapWindowPoints(nullptr, *panel, reinterpret_cast<POINT*>(&box), 2);
      // The box spans from 119 to five pixels short of the right edge, so at width 153 it is 148 -
      // 119 = 29 pixels wide.
      EXPECT_EQ(box.left, 119);
      EXPECT_EQ(box.right, c.width - 5);
    }
  }
  // Information mode keeps the track bar hidden at any width; the read-out shows instead.
  panel->SetInfoModeEnabled(true);
  EXPECT_FALSE(Shows(panel->Opacity()));
  EXPECT_TRUE(Shows(panel->DensityReadOut()));
  // With no density computed yet, the read-out shows a dash.
  EXPECT_EQ(TextOf(panel->DensityReadOut()), L"-");
  panel->SetInfoModeEnabled(false);
  EXPECT_TRUE(Shows(panel->Opacity()));
  EXPECT_FALSE(Shows(panel->DensityReadOut()));
}

TEST_F(WKRXSeparationPanel, OnlyReleasedThumbsArrowsAndPagesChangeTheOpacity) {
  IMPN_Separation* cyan = ByInk("Cyan");
  WKRX_SeparationPanel* panel = MakePanel(cyan);
  struct Case {
    int code;
    int position;
    long expected;  // -1: ignored
  };
  // Each case starts with the ink's opacity at 90 and the track bar at 70, so the result shows
  // which value was used. Arrows and pages keep the track bar's 70, and a released thumb takes the
  // message's 35. A dragging thumb, top, bottom and end of scroll change nothing and send nothing.
  const Case cases[] = {{SB_LINEUP, 0, 70},   {SB_LINEDOWN, 0, 70},       {SB_PAGEUP, 0, 70},
                        {SB_PAGEDOWN, 0, 70}, {SB_THUMBPOSITION, 35, 35}, {SB_THUMBTRACK, 20, -1},
                        {SB_TOP, 0, -1},      {SB_BOTTOM, 0, -1},         {SB_ENDSCROLL, 0, -1}};
  for (const Case& c : cases) {
    IMPN_Ink reset = cyan->GetInk();
    reset.SetOpacity(90);
    cyan->SetInk(reset);
    panel->Opacity().SetPos(70);
    m_Frame.m_Received.clear();
    Scroll(*panel, c.code, c.position);
    if (c.expected < 0) {
      EXPECT_EQ(cyan->GetInk().GetOpacity(), 90) << c.code;
      EXPECT_TRUE(m_Frame.m_Received.empty()) << c.code;
    } else {
      EXPECT_EQ(cyan->GetInk().GetOpacity(), c.expected) << c.code;
      const auto changed = m_Frame.Of(WKRX_WM_INKCHANGED);
      ASSERT_EQ(changed.size(), 1u) << c.code;
      // The ink change names the separation in lParam.
      EXPECT_EQ(changed[0].m_lParam, reinterpret_cast<LPARAM>(cyan));
    }
  }
}

TEST_F(WKRXSeparationPanel, APickKeepsTheOpacityAndTheControlsFollowTheInk) {
  // A known ink: its CMYK equivalent gives its colour.
  IMPN_Separation* cyan = ByInk("Proof Blue");
  ASSERT_FALSE(cyan->GetFileInk().IsUnknown());
  WKRX_SeparationPanel* panel = MakePanel(cyan);
  // The opacity is set to 40 before the pick, to show that the pick replaces only the colour.
  panel->Opacity().SetPos(40);
  Scroll(*panel, SB_THUMBPOSITION, 40);
  WKRX_FakeColorDialog::Answer() = RGB(10, 200, 30);
  m_Frame.m_Received.clear();
  Click(panel->Swatch());

  ASSERT_EQ(WKRX_FakeColorDialog::Calls().size(), 1u);
  const CHOOSECOLORW& call = WKRX_FakeColorDialog::Calls()[0];
  EXPECT_EQ(call.lStructSize, sizeof(CHOOSECOLORW));
  // The dialog opens seeded with the current colour and fully open, and it shares the panel's
  // static custom-colour array.
  EXPECT_EQ(call.Flags, static_cast<DWORD>(CC_RGBINIT | CC_FULLOPEN));
  EXPECT_EQ(call.lpCustColors, WKRX_SeparationPanel::sm_CustomColors);
  EXPECT_EQ(cyan->GetInk().GetInkColor(), IMPN_RGBColor8(10, 200, 30));
  EXPECT_EQ(cyan->GetInk().GetOpacity(), 40);
  EXPECT_FALSE(cyan->GetInk().IsUnknown());
  EXPECT_EQ(panel->Opacity().GetPos(), 40);
  // The swatch's second colour follows the edited ink. The frame hears the dialog begin, the ink
  // change and the dialog end, in that order.
  EXPECT_EQ(panel->Swatch().SecondColor(), WKRX_DisplayColor(cyan->GetInk()));
  EXPECT_EQ(m_Frame.Messages(), (std::vector<UINT>{WKRX_WM_PALETTEDIALOGBEGIN, WKRX_WM_INKCHANGED,
                                                   WKRX_WM_PALETTEDIALOGEND}));
  // A known ink's colour is the user's alone: the custom colours stay as they were.
  EXPECT_TRUE(IMPN_ColorDatabase::sm_CustomColorMap.empty());
}

TEST_F(WKRXSeparationPanel, ControlClickRestoresTheDefaultInkWithoutADialog) {
  // A known ink: its CMYK equivalent gives its colour.
  IMPN_Separation* cyan = ByInk("Proof Blue");
  ASSERT_FALSE(cyan->GetFileInk().IsUnknown());
  WKRX_SeparationPanel* panel = MakePanel(cyan);
  // The file ink is the default that the control-click must restore.
  const IMPN_Ink defaultInk = cyan->GetFileInk();
  // A new opacity and a picked colour make the ink differ from the default before the
  // control-click.
  Scroll(*panel, SB_THUMBPOSITION, 25);
  WKRX_FakeColorDialog::Answer() = RGB(1, 2, 3);
  Click(panel->Swatch());
  ASSERT_FALSE(WKRX_SameInk(cyan->GetInk(), defaultInk));
  WKRX_FakeColorDialog::Calls().clear();
  m_Frame.m_Received.clear();

  // The fixture reports Control as held for the rest of the test.
  m_ControlDown = true;
  Click(panel->Swatch());
  EXPECT_TRUE(WKRX_FakeColorDialog::Calls().empty());
  EXPECT_TRUE(WKRX_SameInk(cyan->GetInk(), defaultInk));
  // Once restored, both swatch colours agree, and only the ink change is sent, with no dialog
  // begin or end.
  EXPECT_EQ(panel->Swatch().SecondColor(), panel->Swatch().FirstColor());
  // The track bar shows the restored opacity.
  EXPECT_EQ(panel->Opacity().GetPos(), defaultInk.GetOpacity());
  EXPECT_EQ(m_Frame.Messages(), std::vector<UINT>{WKRX_WM_INKCHANGED});
}

TEST_F(WKRXSeparationPanel, ACancelledDialogChangesNothingButStillEnds) {
  IMPN_Separation* cyan = ByInk("Cyan");
  WKRX_SeparationPanel* panel = MakePanel(cyan);
  const IMPN_Ink before = cyan->GetInk();
  // The time stamp shows that nothing was written, not only that the ink compares equal.
  const std::uint32_t stamp = cyan->GetTimeStamp();
  Click(panel->Swatch());
  EXPECT_EQ(WKRX_FakeColorDialog::Calls().size(), 1u);
  EXPECT_TRUE(WKRX_SameInk(cyan->GetInk(), before));
  EXPECT_EQ(cyan->GetTimeStamp(), stamp);
  // Begin and end both reach the frame even though nothing changed, so every begin it sees is
  // matched by an end.
  EXPECT_EQ(m_Frame.Messages(),
            (std::vector<UINT>{WKRX_WM_PALETTEDIALOGBEGIN, WKRX_WM_PALETTEDIALOGEND}));
}

TEST_F(WKRXSeparationPanel, AColourForAnUnknownInkIsSavedBeforeTheInkChanges) {
  IMPN_Separation* spot = ByInk("Unheard Of Spot");
  ASSERT_TRUE(spot->GetFileInk().IsUnknown());
  WKRX_SeparationPanel* panel = MakePanel(spot);
  // The file has no known colour for this ink, and the swatch shows that.
  EXPECT_TRUE(panel->Swatch().IsUnknown());
  const IMPN_Ink before = spot->GetInk();
  bool checked = false;
  // Runs in the frame as each message arrives. At the default-inks message, the custom colour file
  // must already hold the ink's name while the separation still has its old ink, so the save comes
  // before the edit.
  m_Frame.m_OnMessage = [&](const WKRX_RecordedMessage& m) {
    if (m.m_Message != WKRX_WM_DEFAULTINKSCHANGED)
      return;
    checked = true;
    IMPN_ColorMap saved;
    IMPN_ColorDBFile(m_CustomColors).LoadColors(saved);
    EXPECT_EQ(saved.count("Unheard Of Spot"), 1u);
    EXPECT_TRUE(WKRX_SameInk(spot->GetInk(), before));
    EXPECT_EQ(m.m_lParam, reinterpret_cast<LPARAM>(spot));
  };
  WKRX_FakeColorDialog::Answer() = RGB(120, 30, 90);
  Click(panel->Swatch());
  // checked proves the hook ran, so its expectations were not silently skipped.
  EXPECT_TRUE(checked);
  EXPECT_EQ(spot->GetInk().GetInkColor(), IMPN_RGBColor8(120, 30, 90));
  EXPECT_EQ(m_Frame.Messages(),
            (std::vector<UINT>{WKRX_WM_PALETTEDIALOGBEGIN, WKRX_WM_DEFAULTINKSCHANGED,
                               WKRX_WM_INKCHANGED, WKRX_WM_PALETTEDIALOGEND}));
  // A save that succeeds shows no message box.
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(WKRXSeparationPanel, ACustomColourThatCannotBeSavedWarnsOnce) {
  // Points the custom colour file into a folder that does not exist, so every save fails.
  IMPN_ColorDatabase::sm_CustomColorFilePath =
      std::filesystem::path(m_Folder.File(L"missing\\Custom.colordb")).u8string();
  IMPN_Separation* spot = ByInk("Unheard Of Spot");
  WKRX_SeparationPanel* panel = MakePanel(spot);
  WKRX_FakeColorDialog::Answer() = RGB(120, 30, 90);
  Click(panel->Swatch());
  // A second failing pick must not warn again.
  WKRX_FakeColorDialog::Answer() = RGB(20, 30, 90);
  Click(panel->Swatch());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].flags & MB_ICONWARNING, static_cast<UINT>(MB_ICONWARNING));
  // The colour applies all the same.
  EXPECT_EQ(spot->GetInk().GetInkColor(), IMPN_RGBColor8(20, 30, 90));
}

TEST_F(WKRXSeparationPanel, NewDefaultInksReplaceOnlyInksTheUserLeftAlone) {
  IMPN_Separation* spot = ByInk("Unheard Of Spot");
  IMPN_Separation* cyan = ByInk("Proof Blue");
  WKRX_SeparationPanel* spotPanel = MakePanel(spot);
  WKRX_SeparationPanel* cyanPanel = MakePanel(cyan, 30);
  // The user changes the ink's opacity and lays it down opaque.
  Scroll(*cyanPanel, SB_THUMBPOSITION, 30);
  Click(cyanPanel->InkType());
  ASSERT_FALSE(cyan->IsTransparent());
  const IMPN_Ink cyanInk = cyan->GetInk();

  // The custom colours learn the spot ink.
  IMPN_RGBColor8 recipe(200, 100, 0);
  // Adding the spot ink to the custom colours gives it a known default, and both panels then
  // re-read their defaults.
  IMPN_ColorDatabase::InsertCustomColor(recipe, "Unheard Of Spot");
  spotPanel->RefreshDefaultInk();
  cyanPanel->RefreshDefaultInk();

  // The spot ink, left alone by the user, takes the new default, and its swatch shows it in both
  // colours. Cyan keeps the user's ink, opacity 30 and opaque lay-down.
  EXPECT_FALSE(spot->GetFileInk().IsUnknown());
  EXPECT_TRUE(WKRX_SameInk(spot->GetInk(), spot->GetFileInk()));
  EXPECT_FALSE(spotPanel->Swatch().IsUnknown());
  EXPECT_EQ(spotPanel->Swatch().FirstColor(), WKRX_DisplayColor(spot->GetFileInk()));
  EXPECT_EQ(spotPanel->Swatch().SecondColor(), WKRX_DisplayColor(spot->GetFileInk()));
  EXPECT_TRUE(WKRX_SameInk(cyan->GetInk(), cyanInk));
  EXPECT_FALSE(cyan->IsTransparent());
  EXPECT_EQ(cyanPanel->Opacity().GetPos(), 30);
}

TEST_F(WKRXSeparationPanel, CheckBoxClicksSendOneSequencePerModifier) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    bool startsVisible;
    std::vector<UINT> sequence;
  };
  const UINT changed = WKRX_WM_SEPARATIONVISIBILITYCHANGED;
  // Each modifier adds one group message ahead of the two visibility messages, and Control wins
  // over Shift when both are held. A plain click sends only the two visibility messages.
  const std::vector<Case> cases = {
      {"plain", {}, true, {changed, changed}},
      {"ctrl", {VK_CONTROL}, false, {WKRX_WM_SETOTHERSOPPOSITE, changed, changed}},
      {"shift", {VK_SHIFT}, false, {WKRX_WM_SETOTHERSSAME, changed, changed}},
      {"ctrl wins", {VK_CONTROL, VK_SHIFT}, true, {WKRX_WM_SETOTHERSOPPOSITE, changed, changed}},
  };
  IMPN_Separation* black = ByInk("Black");
  WKRX_SeparationPanel* panel = MakePanel(black);
  for (const Case& c : cases) {
    (c.startsVisible ? panel->ShowSeparation() : panel->HideSeparation());
    const std::uint32_t stamp = black->GetTimeStamp();
    m_Frame.m_Received.clear();
    {
      WKRX_KeysDown held(c.keys);
      Click(panel->CheckBox());
    }
    EXPECT_EQ(m_Frame.Messages(), c.sequence) << c.name;
    EXPECT_EQ(black->IsVisible(), !c.startsVisible) << c.name;
    EXPECT_NE(black->GetTimeStamp(), stamp) << c.name;
    // The group message carries the box's new check state in wParam and the panel's window in
    // lParam; the last message names the separation.
    const WPARAM state = c.startsVisible ? BST_UNCHECKED : BST_CHECKED;
    if (c.sequence.size() == 3) {
      EXPECT_EQ(m_Frame.m_Received[0].m_wParam, state) << c.name;
      EXPECT_EQ(m_Frame.m_Received[0].m_lParam, reinterpret_cast<LPARAM>(panel->m_hWnd));
    }
    EXPECT_EQ(m_Frame.m_Received.back().m_lParam, reinterpret_cast<LPARAM>(black)) << c.name;
  }
}

TEST_F(WKRXSeparationPanel, TheInkTypeTogglesTheLayDown) {
  IMPN_Separation* black = ByInk("Black");
  WKRX_SeparationPanel* panel = MakePanel(black);
  ASSERT_TRUE(black->IsTransparent());
  // The ink type state is true while the ink lays down transparently. Each click flips both,
  // stamps the separation and tells the frame.
  EXPECT_TRUE(panel->InkType().State());
  const std::uint32_t stamp = black->GetTimeStamp();
  Click(panel->InkType());
  EXPECT_FALSE(black->IsTransparent());
  EXPECT_FALSE(panel->InkType().State());
  EXPECT_NE(black->GetTimeStamp(), stamp);
  EXPECT_EQ(m_Frame.Messages(), std::vector<UINT>{WKRX_WM_SEPARATIONVISIBILITYCHANGED});
  Click(panel->InkType());
  EXPECT_TRUE(black->IsTransparent());
}

TEST_F(WKRXSeparationPanel, AClickAdvancesTheTextAndShiftTellsTheOthers) {
  WKRX_SeparationPanel* panel = MakePanel(ByInk("Proof Blue"));
  // A plain click moves the text index from 0 to 1 and tells nobody.
  Click(panel->TextBox());
  EXPECT_EQ(panel->TextBox().TextIndex(), 1u);
  EXPECT_TRUE(m_Frame.m_Received.empty());
  {
    WKRX_KeysDown shift({VK_SHIFT});
    Click(panel->TextBox());
  }
  // With shift held, the index goes to 2, and the frame hears the new index and the panel's
  // window. The next click wraps from the third text back to 0.
  EXPECT_EQ(panel->TextBox().TextIndex(), 2u);
  const auto sent = m_Frame.Of(WKRX_WM_SETTEXTINDEX);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].m_wParam, 2u);
  EXPECT_EQ(sent[0].m_lParam, reinterpret_cast<LPARAM>(panel->m_hWnd));
  Click(panel->TextBox());
  EXPECT_EQ(panel->TextBox().TextIndex(), 0u);

  // A press held on the text box starts the panel's drag in its parent.
  m_Frame.m_Received.clear();
  panel->TextBox().SendMessage(WM_MOUSEHOVER, MK_LBUTTON, MAKELPARAM(3, 4));
  const auto drags = m_Frame.Of(WKRX_WM_BEGINPANELDRAG);
  ASSERT_EQ(drags.size(), 1u);
  // The press point 3, 4 is passed on packed in wParam as MAKELONG(3, 4).
  EXPECT_EQ(drags[0].m_wParam, static_cast<WPARAM>(MAKELONG(3, 4)));
  EXPECT_EQ(drags[0].m_lParam, reinterpret_cast<LPARAM>(panel->m_hWnd));
}

TEST_F(WKRXSeparationPanel, TheReadOutShowsTheDensityOfAVisibleSeparation) {
  WKRX_TestPlate half = WKRX_Plate("Black", 4);
  // Over the 512 × 512 rectangle measured below, the columns x < 128 are set: 128 / 512 = 25 %.
  half.m_Bits = [](std::uint32_t x, std::uint32_t) { return x < 128; };
  IMPN_SheetReference sheet = MakeSheet({half});
  IMPN_Separation* separation = sheet->GetFrontSurface().GetSeparations()[0];
  WKRX_SeparationPanel* panel = MakePanel(separation);
  panel->SetInfoModeEnabled(true);
  panel->RefreshInkDensity(IMPN_RectT<long>(0, 0, 512, 512));
  EXPECT_EQ(TextOf(panel->DensityReadOut()), L"  25.0 %");
  EXPECT_FLOAT_EQ(panel->GetInkDensity(), 0.25f);
  // A hidden separation reads as a dash and a density of 0, though its bits are unchanged.
  panel->HideSeparation();
  panel->RefreshInkDensity(IMPN_RectT<long>(0, 0, 512, 512));
  EXPECT_EQ(TextOf(panel->DensityReadOut()), L"-");
  EXPECT_EQ(panel->GetInkDensity(), 0.0f);
  ::DestroyWindow(panel->m_hWnd);
}

// A sheet that tells when it goes.
class WatchedSheet : public IMPN_Sheet {
public:
  WatchedSheet(GFIL_FileSpecVector& front, GFIL_FileSpecVector& back, bool& gone)
      : IMPN_Sheet(front, back),
        m_Gone(gone) {}
  // Sets a flag the test owns; that flag must outlive the sheet.
  ~WatchedSheet() override { m_Gone = true; }

private:
  bool& m_Gone;
};

// A drop or Add Preview Files replaces the sheet while the colour dialog is open: the palette
// destroys the old panels and the frame drops the old sheet. The panel still holds the sheet, so
// nothing it reads or writes has gone; the plate's own ink is left alone, since it is shown no
// more, and an unknown ink's colour is kept under its true name. The pick is offered to the
// frame for the plate of the same file; this frame has none, and the user is told.
TEST_F(WKRXSeparationPanel, AColourChosenForAPlateWhoseSheetWasReplacedMeanwhile) {
  const struct {
    const char* ink;
    bool unknown;
  } cases[] = {{"Proof Blue", false}, {"Unheard Of Spot", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ink);
    // Each case starts with no custom colours, so the unknown case finds exactly one entry.
    IMPN_ColorDatabase::sm_CustomColorMap.clear();
    GFIL_FileSpecVector front;
    GFIL_FileSpecVector back;
    // A sheet of the same files as the fixture's, watched so the test knows when it is destroyed.
    for (IMPN_Separation* separation : Separations())
      front.push_back(separation->GetFileSpec());
    bool gone = false;
    IMPN_SheetReference sheet(new WatchedSheet(front, back, gone));
    // Init runs before the separations are read.
    sheet->Init();
    IMPN_Separation* plate = nullptr;
    for (IMPN_Separation* separation : sheet->GetFrontSurface().GetSeparations())
      if (separation->GetInkName() == c.ink)
        plate = separation;
    ASSERT_NE(plate, nullptr);
    ASSERT_EQ(plate->GetFileInk().IsUnknown(), c.unknown);
    WKRX_SeparationPanel* panel = MakePanel(plate, 0, sheet);
    // Starts true, so it is false only if the hook ran and found the sheet still alive.
    bool goneInside = true;
    // Runs while the dialog is open. It destroys the panel's window and drops the test's
    // reference, then records whether the sheet is already gone.
    WKRX_FakeColorDialog::WhileOpen() = [&] {
      ::DestroyWindow(panel->m_hWnd);
      sheet.Reset();
      goneInside = gone;
    };
    WKRX_FakeColorDialog::Answer() = RGB(120, 30, 90);

    Click(panel->Swatch());

    EXPECT_FALSE(goneInside) << "the panel holds the sheet it edits";
    EXPECT_TRUE(gone) << "and lets it go with itself";
    const std::vector<UINT> expected =
        c.unknown ? std::vector<UINT>{WKRX_WM_PALETTEDIALOGBEGIN, WKRX_WM_DEFAULTINKSCHANGED,
                                      WKRX_WM_COLORPICKEDFORFILE, WKRX_WM_PALETTEDIALOGEND}
                  : std::vector<UINT>{WKRX_WM_PALETTEDIALOGBEGIN, WKRX_WM_COLORPICKEDFORFILE,
                                      WKRX_WM_PALETTEDIALOGEND};
    EXPECT_EQ(m_Frame.Messages(), expected);
    // Exactly one box tells the user that no plate of that file took the pick.
    EXPECT_EQ(Boxes().size(), 1u);
    if (c.unknown) {
      ASSERT_EQ(IMPN_ColorDatabase::sm_CustomColorMap.size(), 1u);
      EXPECT_EQ(IMPN_ColorDatabase::sm_CustomColorMap.begin()->first, "Unheard Of Spot");
      IMPN_ColorMap saved;
      IMPN_ColorDBFile(m_CustomColors).LoadColors(saved);
      EXPECT_EQ(saved.count("Unheard Of Spot"), 1u);
    } else {
      EXPECT_TRUE(IMPN_ColorDatabase::sm_CustomColorMap.empty());
    }
    m_Frame.m_Received.clear();
    AnswerBoxes({});
  }
}

// The colour dialog is owned by the window in front when the swatch was clicked, not by the one
// in front when the dialog opens; when that window has gone meanwhile, by the sheet window.
TEST_F(WKRXSeparationPanel, TheColourDialogIsOwnedByTheWindowInFrontAtTheClick) {
  WKRX_SeparationPanel* panel = MakePanel(ByInk("Cyan"));
  // Runs once with the window that was in front at the click still alive, and once with it
  // destroyed before the dialog opens.
  for (const bool stays : {true, false}) {
    SCOPED_TRACE(stays ? "still there" : "gone");
    WKRX_MessageRecorder atClick;
    WKRX_MessageRecorder later;
    ASSERT_NE(atClick.Make(), nullptr);
    ASSERT_NE(later.Make(), nullptr);
    atClick.ShowWindow(SW_SHOW);
    later.ShowWindow(SW_SHOW);
    ASSERT_TRUE(SetForegroundWindow(atClick));
    ASSERT_EQ(GetForegroundWindow(), atClick.m_hWnd);
    // The swatch's notice alone: a click would activate the panel's own window.
    panel->SendMessage(WM_COMMAND, MAKEWPARAM(WKRX_Ids::kControlInkSwatch, BN_CLICKED),
                       reinterpret_cast<LPARAM>(panel->Swatch().m_hWnd));
    if (!stays)
      atClick.DestroyWindow();
    // The foreground changes before the posted dialog runs, and the pump then runs it.
    ASSERT_TRUE(SetForegroundWindow(later));
    WKRX_FakeColorDialog::Calls().clear();
    WKRX_PumpMessages();

    ASSERT_EQ(WKRX_FakeColorDialog::Calls().size(), 1u);
    EXPECT_EQ(WKRX_FakeColorDialog::Calls()[0].hwndOwner, stays ? atClick.m_hWnd : m_Frame.m_hWnd);
    later.DestroyWindow();
    // Only the first case leaves atClick alive.
    if (atClick.IsWindow())
      atClick.DestroyWindow();
  }
}

// A panel that counts its deletions.
template <class Panel>
class CountedPanel : public Panel {
public:
  explicit CountedPanel(int& deleted) : m_Deleted(deleted) {}
  // Counts each deletion into a counter the caller owns, which must outlive the panel.
  ~CountedPanel() override { ++m_Deleted; }

private:
  int& m_Deleted;
};

// A panel whose making fails (its building runs out of memory) stays with its creator, who
// deletes it once; a panel made deletes itself once its window goes.
template <class Panel, class Setup>
void ExpectDeletedOnceWhateverTheCreation(const wchar_t* className, HWND parent, Setup setup) {
  SCOPED_TRACE(std::string(className, className + wcslen(className)));
  const RECT rect{0, 0, 270, 28};
  int deleted = 0;
  auto* failing = new CountedPanel<Panel>(deleted);
  setup(*failing);
  {
    // Within this scope, creating a window of the named class fails, and exactly one failure is
    // expected.
    const WKRX_FailingCreation failure(className);
    EXPECT_EQ(failing->Create(parent, rect), nullptr);
    EXPECT_EQ(WKRX_FailingCreation::Failed(), 1);
  }
  EXPECT_EQ(deleted, 0) << "a failed creation leaves the panel to its creator";
  // Deletes only when the panel did not delete itself, so a wrong self-deletion shows up as a
  // count rather than a double delete.
  if (deleted == 0)
    delete failing;
  EXPECT_EQ(deleted, 1);

  deleted = 0;
  auto* made = new CountedPanel<Panel>(deleted);
  setup(*made);
  // Creation that succeeds deletes nothing; destroying the window then deletes the panel exactly
  // once.
  ASSERT_NE(made->Create(parent, rect), nullptr);
  EXPECT_EQ(deleted, 0);
  ::DestroyWindow(made->m_hWnd);
  EXPECT_EQ(deleted, 1) << "a panel made goes with its window";
}

TEST_F(WKRXSeparationPanel, APanelDeletesItselfOnlyOnceItsCreationSucceeded) {
  // The same rule is checked for the separation, surface and version panels, each set up as it
  // needs before creation; the version panel needs nothing.
  ExpectDeletedOnceWhateverTheCreation<WKRX_SeparationPanel>(
      L"WKRX_SeparationPanel", m_Frame, [this](WKRX_SeparationPanel& panel) {
        panel.SetSeparation(ByInk("Cyan"), m_Sheet);
        panel.SetFrame(m_Frame);
      });
  ExpectDeletedOnceWhateverTheCreation<WKRX_SurfacePanel>(
      L"WKRX_SurfacePanel", m_Frame, [this](WKRX_SurfacePanel& panel) {
        panel.SetSurface(&m_Sheet->GetFrontSurface(), true, m_Sheet);
        panel.SetFrame(m_Frame);
      });
  ExpectDeletedOnceWhateverTheCreation<WKRX_VersionPanel>(L"WKRX_VersionPanel", m_Frame,
                                                          [](WKRX_VersionPanel&) {});
}

}  // namespace
