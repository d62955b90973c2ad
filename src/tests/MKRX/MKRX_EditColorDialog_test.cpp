// The colour editor over the test's own user colour database: what it lists and draws, how its
// buttons follow the selection and the changes, what OK applies and writes, and what Cancel and a
// file that cannot be written leave.
#include "support/MKRX_Fixture.h"

#include "MacModalInput.h"

#include "IMPN/IMPN_ColorDBFile.h"
#include "IMPN/IMPN_ColorDatabase.h"
#include "MKRX/MKRX_ColorDBItem.h"
#include "MKRX/MKRX_EditColorDialog.h"
#include "MKRX/MKRX_Utils.h"

#include <CoreServices/Files.h>
#include <CoreServices/Gestalt.h>
#include <HIServices/ColorPicker.h>
#include <HIToolbox/Dialogs.h>
#include <StandInTest/Script.h>
#include <StandInTest/Files.h>
#include <StandInTest/CoreServices.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>
#include <StandInTest/Events.h>
#include <StandInTest/Views.h>
#include <StandInTest/Dialogs.h>
#include <StandInTest/DataBrowser.h>

namespace {

// The creator under which the dialog stores a pointer to itself as a window property. The first
// test reads it back.
constexpr OSType kCreator = 0x4E6C7432;  // 'Nlt2'

// Parses the file afresh, apart from the in-memory sm_CustomColorMap, so tests can tell what
// reached disk from what only changed in memory.
IMPN_ColorMap ReadDatabase(std::filesystem::path const& path) {
  IMPN_ColorMap map;
  IMPN_ColorDBFile(path.string()).LoadColors(map);
  return map;
}

// The whole file as raw bytes, used to compare a file before and after and to check its size.
std::string Bytes(std::filesystem::path const& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Converts 8-bit channels into the RGBColor form that rows report, using the program's own
// RGB8ToRGBColor.
RGBColor Wide(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return MKRX_Utils::RGB8ToRGBColor(IMPN_RGBColor8(red, green, blue));
}

// Compares the three channels only.
bool Same(RGBColor const& a, RGBColor const& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// The user's next answer in the colour picker: the colour typed in. After a click on a button,
// which tracks the press, the release over the button comes first.
std::unique_ptr<MacModalInput> g_User;
// Replaces any earlier script. g_User is global so the input outlives this call until the modal
// picker consumes it. Dividing by 257 turns a widened channel back into 0..255, for example 0x3333
// / 257 = 51, and the picker is given that as decimal text.
void ScriptPick(RGBColor const& colour, HIViewRef clicked = nullptr) {
  g_User.reset();
  g_User = std::make_unique<MacModalInput>();
  // A button tracks the press until its release, so that release must be queued ahead of the
  // colour, or the picker would receive it.
  if (clicked)
    g_User->ReleaseOver(clicked);
  g_User->PickRgb(std::to_string(colour.red / 257), std::to_string(colour.green / 257),
                  std::to_string(colour.blue / 257));
}

class MKRX_EditColorDialogTest : public MKRX_Fixture {
protected:
  // Points the database at the fixture's own file, so every load and save in these tests touches
  // only UserDatabase().
  void SetUp() override {
    MKRX_Fixture::SetUp();
    IMPN_ColorDatabase::sm_CustomColorFilePath = UserDatabase().string();
  }
  // Closes every editor still open and runs the loop so the closes complete. It then drops unused
  // scripted input and clears the path before the fixture tears down.
  void TearDown() override {
    for (WindowRef window : EditorWindows())
      MKRX_EditColorDialog::GetObject(window)->Close();
    StandIn_RunUntilIdle();
    g_User.reset();
    IMPN_ColorDatabase::sm_CustomColorFilePath.clear();
    MKRX_Fixture::TearDown();
  }

  // Three RGB recipes and a CMYK one, stored in the user's database.
  void StoreSampleRecipes() {
    // Mixed case in the names lets the tests check both the map's case-blind order and the byte
    // order used for sorting.
    IMPN_RGBColor8 red(200, 0, 0);
    IMPN_RGBColor8 green(0, 200, 0);
    IMPN_RGBColor8 blue(0, 0, 200);
    IMPN_ColorDatabase::InsertCustomColor(red, "Rouge");
    IMPN_ColorDatabase::InsertCustomColor(green, "apple");
    IMPN_ColorDatabase::InsertCustomColor(blue, "Berry");
    // The CMYK recipe goes straight into the map, and the save below writes all four recipes, so
    // memory and file start out the same.
    IMPN_ColorDatabase::sm_CustomColorMap["Mint CMYK"] =
        ColorRecipe::FromCMYK(impn_CMYKColor8{50, 0, 30, 0});
    ASSERT_EQ(kIMPN_ColorFileSaved, IMPN_ColorDatabase::SaveCustomColors());
  }

  // Allocated with new and never deleted here. Each dialog ends through its own Cancel, OK, Close
  // or TearDown.
  MKRX_EditColorDialog* Open() {
    auto* dialog = new MKRX_EditColorDialog();
    dialog->Show();
    dialog->Select();
    return dialog;
  }

  // Walks the document windows from the front and keeps those that have an editor attached.
  static std::vector<WindowRef> EditorWindows() {
    std::vector<WindowRef> windows;
    for (WindowRef window = GetFrontWindowOfClass(kDocumentWindowClass, false); window != nullptr;
         window = GetNextWindow(window))
      if (MKRX_EditColorDialog::GetObject(window) != nullptr)
        windows.push_back(window);
    return windows;
  }

  static HIViewRef View(MKRX_EditColorDialog* dialog, ControlID const& id) {
    return dialog->FindViewByID(id);
  }
  static bool Enabled(MKRX_EditColorDialog* dialog, ControlID const& id) {
    return IsControlEnabled(View(dialog, id)) != 0;
  }
  // OK, Edit, Delete: whether each is enabled (Cancel always is).
  static std::vector<bool> Buttons(MKRX_EditColorDialog* dialog) {
    EXPECT_TRUE(Enabled(dialog, MKRX_EditColorDialog::kCancelButtonID));
    return {Enabled(dialog, MKRX_EditColorDialog::kOKButtonID),
            Enabled(dialog, MKRX_EditColorDialog::kEditButtonID),
            Enabled(dialog, MKRX_EditColorDialog::kDeleteButtonID)};
  }
  // Clicks a button of the dialog and lets a close arrive.
  static void Click(MKRX_EditColorDialog* dialog, ControlID const& id) {
    // (5, 5) lies inside the button, so the click hits it.
    StandIn_ClickView(View(dialog, id), CGPointMake(5, 5), 0);
    StandIn_RunUntilIdle();
  }

  static MKRX_ColorDBItem* Row(MKRX_EditColorDialog* dialog, UInt32 row) {
    // Rows count from 1. The cast relies on every item in this list being an MKRX_ColorDBItem.
    return static_cast<MKRX_ColorDBItem*>(dialog->GetBrowser().FindItemForRow(row));
  }
  static std::vector<std::string> Names(MKRX_EditColorDialog* dialog) {
    std::vector<std::string> names;
    UInt32 const count =
        dialog->GetBrowser().GetItemCount(kDataBrowserItemAnyState, nullptr, false);
    // Collects names in displayed order, rows 1 to count.
    for (UInt32 row = 1; row <= count; ++row)
      names.push_back(Row(dialog, row)->GetName());
    return names;
  }
  // Selects the rows (counted from 1) alone.
  static void Select(MKRX_EditColorDialog* dialog, std::vector<UInt32> const& rows) {
    std::vector<DataBrowserItemID> ids;
    for (UInt32 row : rows)
      ids.push_back(Row(dialog, row)->GetID());
    // kDataBrowserItemsAssign replaces the current selection rather than adding to it.
    SetDataBrowserSelectedItems(dialog->GetBrowser().GetSysView(), ids.size(), ids.data(),
                                kDataBrowserItemsAssign);
  }
  static HIPoint RowPoint(MKRX_EditColorDialog* dialog, UInt32 row) {
    Rect bounds;
    dialog->GetBrowser().GetItemBounds(Row(dialog, row), &bounds);
    // A point 80 units right of the row's left edge, at its vertical middle, in the list's
    // coordinates.
    return CGPointMake(bounds.left + 80, (bounds.top + bounds.bottom) / 2);
  }
  static void DoubleClick(MKRX_EditColorDialog* dialog, UInt32 row) {
    HIPoint const where = RowPoint(dialog, row);
    ControlRef const list = dialog->GetBrowser().GetSysView();
    // Click counts 1 and then 2 at the same point make up the double click.
    StandIn_DataBrowserClick(list, where, 0, 1);
    StandIn_DataBrowserClick(list, where, 0, 2);
  }
  // A double click on the row whose picker is answered with the colour: both clicks are released
  // on the row before the picker takes its input.
  static void DoubleClickPicking(MKRX_EditColorDialog* dialog, UInt32 row, RGBColor const& colour) {
    // The scripted releases are in global coordinates. Each of the two clicks tracks until
    // release, so both releases are queued before the colour.
    CGPoint const global =
        MacModalInput::GlobalPoint(dialog->GetBrowser().GetSysView(), RowPoint(dialog, row));
    g_User.reset();
    g_User = std::make_unique<MacModalInput>();
    g_User->ReleaseAt(global).ReleaseAt(global);
    g_User->PickRgb(std::to_string(colour.red / 257), std::to_string(colour.green / 257),
                    std::to_string(colour.blue / 257));
    DoubleClick(dialog, row);
  }
};

TEST_F(MKRX_EditColorDialogTest, ListsEveryUserRecipeInItsColourWithOnlyCancelEnabled) {
  StoreSampleRecipes();
  MKRX_EditColorDialog* dialog = Open();
  MKRX_EditColorDialog* stored = nullptr;
  // The dialog keeps a pointer to itself on its window under kCreator. Reading it back must yield
  // the same object.
  EXPECT_EQ(noErr, GetWindowProperty(dialog->GetSysWindow(), kCreator, 0x43456444, sizeof stored,
                                     nullptr, &stored));  // 'CEdD'
  EXPECT_EQ(dialog, stored);

  // The map's order, names without regard to case; a CMYK recipe in its screen colour.
  EXPECT_EQ((std::vector<std::string>{"apple", "Berry", "Mint CMYK", "Rouge"}), Names(dialog));
  EXPECT_TRUE(Same(Wide(0, 200, 0), Row(dialog, 1)->GetColor()));
  impn_CMYKColor8 mint{50, 0, 30, 0};
  // The CMYK row shows its screen colour from IMPNCMYKToRGB, yet still reports a CMYK kind.
  EXPECT_TRUE(Same(MKRX_Utils::RGB8ToRGBColor(IMPN_ColorDatabase::IMPNCMYKToRGB(mint)),
                   Row(dialog, 3)->GetColor()));
  EXPECT_EQ(kIMPN_RecipeCMYK, Row(dialog, 3)->GetRecipeKind());
  // With nothing selected and nothing changed, only Cancel is enabled.
  EXPECT_EQ((std::vector<bool>{false, false, false}), Buttons(dialog));

  // The columns, and the name cell's text.
  PPXA::DataBrowser& list = dialog->GetBrowser();
  // Exactly two columns, the swatch first and the name second.
  ASSERT_EQ(2u, list.GetColumnCount());
  std::vector<DataBrowserTableViewColumnID> columns(2);
  for (UInt32 i = 0; i < 2; ++i)
    EXPECT_EQ(noErr, list.GetTableViewColumnProperty(i, &columns[i]));
  EXPECT_EQ(
      (std::vector<DataBrowserTableViewColumnID>{kMKRX_ColorSwatchColumn, kMKRX_ColorNameColumn}),
      columns);
  // The list must fetch its shown cells before their text can be read.
  ASSERT_EQ(noErr, StandIn_DataBrowserAskShownCells(list.GetSysView()));
  EXPECT_EQ("Berry", StandIn_DataBrowserCellText(list.GetSysView(), Row(dialog, 2)->GetID(),
                                                 kMKRX_ColorNameColumn));
}

TEST_F(MKRX_EditColorDialogTest, AnEmptyDatabaseShowsAnEmptyListWithOnlyCancelEnabled) {
  StandIn_SetGestaltValue(0x73797376, 0x1039);  // 'sysv': before 10.4 the dialog sets its limits
  MKRX_EditColorDialog* dialog = Open();
  HISize minimum = {0, 0};
  HISize maximum = {0, 0};
  ASSERT_EQ(noErr, GetWindowResizeLimits(dialog->GetSysWindow(), &minimum, &maximum));
  // A minimum of 412 x 210; only the maximum width is checked.
  EXPECT_EQ(412, minimum.width);
  EXPECT_EQ(210, minimum.height);
  EXPECT_EQ(32767, maximum.width);
  HIViewRef growBox = nullptr;
  ASSERT_EQ(noErr, HIViewFindByID(HIViewGetRoot(dialog->GetSysWindow()), kHIViewWindowGrowBoxID,
                                  &growBox));
  EXPECT_TRUE(HIGrowBoxViewIsTransparent(growBox));
  EXPECT_TRUE(Names(dialog).empty());
  EXPECT_EQ((std::vector<bool>{false, false, false}), Buttons(dialog));
  // Edit and Delete do nothing without a selection.
  dialog->GetBrowser().EditSelectedRecipe();
  dialog->GetBrowser().RemoveSelectedRecipes();
  EXPECT_FALSE(dialog->GetBrowser().HasListChanged());
  Click(dialog, MKRX_EditColorDialog::kCancelButtonID);
  // Cancel closes the only editor.
  EXPECT_TRUE(EditorWindows().empty());
}

TEST_F(MKRX_EditColorDialogTest, EditNeedsOneSelectedRowAndDeleteRemovesEverySelectedOne) {
  StoreSampleRecipes();
  MKRX_EditColorDialog* dialog = Open();
  Select(dialog, {2});
  // One row selected enables Edit and Delete. OK stays off because nothing has changed yet.
  EXPECT_EQ((std::vector<bool>{false, true, true}), Buttons(dialog));
  Select(dialog, {1, 4});
  // With two rows selected, Edit turns off while Delete stays on.
  EXPECT_EQ((std::vector<bool>{false, false, true}), Buttons(dialog));
  // Edit with two rows selected runs no picker.
  long const pickers = StandIn_LastPicker().count;
  dialog->GetBrowser().EditSelectedRecipe();
  EXPECT_EQ(pickers, StandIn_LastPicker().count);

  Click(dialog, MKRX_EditColorDialog::kDeleteButtonID);
  // Rows 1 and 4 were apple and Rouge. Deleting them is a change, so OK turns on, and with no
  // selection left, Edit and Delete turn off.
  EXPECT_EQ((std::vector<std::string>{"Berry", "Mint CMYK"}), Names(dialog));
  EXPECT_EQ((std::vector<bool>{true, false, false}), Buttons(dialog));
  // Nothing reaches the database before OK.
  EXPECT_EQ(4u, IMPN_ColorDatabase::sm_CustomColorMap.size());
  EXPECT_EQ(4u, ReadDatabase(UserDatabase()).size());
}

TEST_F(MKRX_EditColorDialogTest, ADoubleClickPicksAColourAndOnlyANewOneCounts) {
  StoreSampleRecipes();
  MKRX_EditColorDialog* dialog = Open();
  // The same colour confirmed, then a cancelled picker: nothing changes.
  DoubleClickPicking(dialog, 2, Wide(0, 0, 200));
  StandIn_PickerRequest const request = StandIn_LastPicker();
  // The picker is run with an empty prompt and its origin at (0, 0).
  EXPECT_EQ("", request.prompt);
  EXPECT_EQ(0, request.dialogOrigin.h);
  EXPECT_EQ(0, request.dialogOrigin.v);
  EXPECT_FALSE(dialog->GetBrowser().HasListChanged());
  g_User.reset();
  // With g_User cleared there is no input. The count rising by one shows the picker still ran.
  DoubleClick(dialog, 2);  // no input: the picker is cancelled
  EXPECT_EQ(request.count + 1, StandIn_LastPicker().count);
  EXPECT_TRUE(Same(Wide(0, 0, 200), Row(dialog, 2)->GetColor()));
  // The double clicks left row 2 selected, so Edit and Delete are on, and OK is off because
  // nothing changed.
  EXPECT_EQ((std::vector<bool>{false, true, true}), Buttons(dialog));

  // A new colour is kept in the row, which redraws, and OK is offered.
  long const updates = StandIn_DataBrowserUpdateCount(dialog->GetBrowser().GetSysView());
  DoubleClickPicking(dialog, 2, RGBColor{0x1111, 0x2222, 0x3333});  // 0x11, 0x22, 0x33 widened
  EXPECT_TRUE(Same(RGBColor{0x1111, 0x2222, 0x3333}, Row(dialog, 2)->GetColor()));
  // The update count rising shows the list was asked to redraw the row.
  EXPECT_LT(updates, StandIn_DataBrowserUpdateCount(dialog->GetBrowser().GetSysView()));
  EXPECT_EQ((std::vector<bool>{true, true, true}), Buttons(dialog));

  // The Edit button runs the picker on the selected row too.
  Select(dialog, {4});
  // The release over Edit comes first, because the button tracks the click before the picker
  // opens.
  ScriptPick(Wide(1, 2, 3), View(dialog, MKRX_EditColorDialog::kEditButtonID));
  Click(dialog, MKRX_EditColorDialog::kEditButtonID);
  EXPECT_TRUE(Same(Wide(1, 2, 3), Row(dialog, 4)->GetColor()));
}

TEST_F(MKRX_EditColorDialogTest, OKAppliesOnlyItsOwnChangesAndKeepsOtherRecipes) {
  StoreSampleRecipes();
  MKRX_EditColorDialog* dialog = Open();
  // Berry is edited to (10, 20, 30), then apple, which is row 1, is deleted.
  Select(dialog, {2});
  ScriptPick(Wide(10, 20, 30), View(dialog, MKRX_EditColorDialog::kEditButtonID));
  Click(dialog, MKRX_EditColorDialog::kEditButtonID);
  Select(dialog, {1});
  Click(dialog, MKRX_EditColorDialog::kDeleteButtonID);
  // While the dialog is open, a palette stores a recipe, and a second editor deletes one.
  IMPN_RGBColor8 gold(220, 180, 0);
  // Gold is added to the map behind the first dialog's back.
  IMPN_ColorDatabase::InsertCustomColor(gold, "Gold");
  MKRX_EditColorDialog* second = Open();
  // The second editor lists apple, Berry, Gold, Mint CMYK and Rouge, so row 5 is Rouge. Its OK
  // saves that deletion.
  Select(second, {5});
  EXPECT_EQ("Rouge", Row(second, 5)->GetName());
  Click(second, MKRX_EditColorDialog::kDeleteButtonID);
  Click(second, MKRX_EditColorDialog::kOKButtonID);
  // Only the first editor remains open.
  ASSERT_EQ(1u, EditorWindows().size());

  // The first OK applies just its own edit and deletion to the current database. Gold and the
  // removal of Rouge survive, leaving Berry, Gold and Mint CMYK.
  Click(dialog, MKRX_EditColorDialog::kOKButtonID);
  EXPECT_TRUE(EditorWindows().empty());
  EXPECT_EQ(0, StandIn_AlertCount());
  for (IMPN_ColorMap const& map :
       {IMPN_ColorDatabase::sm_CustomColorMap, ReadDatabase(UserDatabase())}) {
    EXPECT_EQ(3u, map.size());
    EXPECT_EQ(0u, map.count("apple"));
    EXPECT_EQ(0u, map.count("Rouge"));
    ASSERT_EQ(1u, map.count("Berry"));
    EXPECT_EQ(kIMPN_RecipeRGB, map.at("Berry").kind);
    EXPECT_EQ(IMPN_RGBColor8(10, 20, 30), map.at("Berry").RGB());
    ASSERT_EQ(1u, map.count("Gold"));
    EXPECT_EQ(IMPN_RGBColor8(220, 180, 0), map.at("Gold").RGB());
    // The CMYK recipe stays as it was entered.
    ASSERT_EQ(1u, map.count("Mint CMYK"));
    EXPECT_EQ(kIMPN_RecipeCMYK, map.at("Mint CMYK").kind);
    // The CMYK recipe is kept as CMYK, with yellow still 30, rather than rewritten from its screen
    // colour.
    EXPECT_EQ(30, map.at("Mint CMYK").CMYK().yellow);
  }
}

TEST_F(MKRX_EditColorDialogTest, DeletingEveryRowAndOKLeaveAnEmptyDatabaseOnDisk) {
  StoreSampleRecipes();
  MKRX_EditColorDialog* dialog = Open();
  Select(dialog, {1, 2, 3, 4});
  Click(dialog, MKRX_EditColorDialog::kDeleteButtonID);
  EXPECT_TRUE(Names(dialog).empty());
  Click(dialog, MKRX_EditColorDialog::kOKButtonID);
  EXPECT_TRUE(EditorWindows().empty());
  EXPECT_TRUE(IMPN_ColorDatabase::sm_CustomColorMap.empty());
  // The file is rewritten rather than removed, and holds no records.
  EXPECT_EQ(12u, Bytes(UserDatabase()).size());  // the header alone
  EXPECT_TRUE(ReadDatabase(UserDatabase()).empty());
}

TEST_F(MKRX_EditColorDialogTest, ARowTheListFailsToRemoveStaysInTheDatabase) {
  StoreSampleRecipes();
  MKRX_EditColorDialog* dialog = Open();
  Select(dialog, {1, 2});
  // One failure is injected into the list's removal of the selected apple and Berry. The list
  // keeps apple and loses Berry.
  StandIn_FilesFailNext("RemoveDataBrowserItems", -108);
  Click(dialog, MKRX_EditColorDialog::kDeleteButtonID);
  EXPECT_EQ((std::vector<std::string>{"apple", "Mint CMYK", "Rouge"}), Names(dialog));
  // OK writes what the list shows, so apple stays in the file and Berry does not.
  Click(dialog, MKRX_EditColorDialog::kOKButtonID);
  IMPN_ColorMap const stored = ReadDatabase(UserDatabase());
  EXPECT_EQ(3u, stored.size());
  EXPECT_EQ(1u, stored.count("apple"));
  EXPECT_EQ(0u, stored.count("Berry"));
}

TEST_F(MKRX_EditColorDialogTest, CancelAndTheCloseBoxLeaveTheRecipesAndTheirFile) {
  StoreSampleRecipes();
  std::string const before = Bytes(UserDatabase());
  // Both ways of closing without OK are checked with the same edits.
  for (bool closeBox : {false, true}) {
    MKRX_EditColorDialog* dialog = Open();
    Select(dialog, {1});
    // Edits apple to (1, 1, 1), then deletes row 3, which is Mint CMYK.
    ScriptPick(Wide(1, 1, 1), View(dialog, MKRX_EditColorDialog::kEditButtonID));
    Click(dialog, MKRX_EditColorDialog::kEditButtonID);
    Select(dialog, {3});
    Click(dialog, MKRX_EditColorDialog::kDeleteButtonID);
    if (closeBox) {
      dialog->Close();
      StandIn_RunUntilIdle();
    } else {
      Click(dialog, MKRX_EditColorDialog::kCancelButtonID);
    }
    EXPECT_TRUE(EditorWindows().empty()) << closeBox;
    EXPECT_EQ(4u, IMPN_ColorDatabase::sm_CustomColorMap.size()) << closeBox;
    EXPECT_EQ(IMPN_RGBColor8(0, 200, 0), IMPN_ColorDatabase::sm_CustomColorMap.at("apple").RGB());
    // The file's bytes are unchanged, not just its parsed content.
    EXPECT_EQ(before, Bytes(UserDatabase())) << closeBox;
  }
}

TEST_F(MKRX_EditColorDialogTest, AFileThatCannotBeWrittenIsReportedAndTheDialogStaysOpen) {
  StoreSampleRecipes();
  // The folder "gone" is not created by the test, so saving there fails.
  IMPN_ColorDatabase::sm_CustomColorFilePath = (PreferencesFolder() / "gone" / "db").string();
  MKRX_EditColorDialog* dialog = Open();
  Select(dialog, {1});
  // Deletes apple. Row 1 then becomes Berry, which is edited to (9, 9, 9).
  Click(dialog, MKRX_EditColorDialog::kDeleteButtonID);
  Select(dialog, {1});
  ScriptPick(Wide(9, 9, 9), View(dialog, MKRX_EditColorDialog::kEditButtonID));
  Click(dialog, MKRX_EditColorDialog::kEditButtonID);
  Click(dialog, MKRX_EditColorDialog::kOKButtonID);

  // The failed save raises exactly one caution alert with this message.
  ASSERT_EQ(1, StandIn_AlertCount());
  EXPECT_EQ(kAlertCautionAlert, StandIn_LastAlert().type);
  EXPECT_EQ("Your colour database could not be saved.", StandIn_LastAlert().message);
  // The dialog is still there with its changes, and the recipes are as they were.
  ASSERT_EQ(1u, EditorWindows().size());
  // The list keeps its edits and OK stays enabled. The map still has four recipes with Berry's old
  // colour, so a failed save changes nothing in memory.
  EXPECT_EQ((std::vector<std::string>{"Berry", "Mint CMYK", "Rouge"}), Names(dialog));
  EXPECT_EQ((std::vector<bool>{true, true, true}), Buttons(dialog));
  EXPECT_EQ(4u, IMPN_ColorDatabase::sm_CustomColorMap.size());
  EXPECT_EQ(IMPN_RGBColor8(0, 0, 200), IMPN_ColorDatabase::sm_CustomColorMap.at("Berry").RGB());

  // Once the file can be written, OK again saves the same changes.
  IMPN_ColorDatabase::sm_CustomColorFilePath = UserDatabase().string();
  // With the path restored, the same pending changes are saved and the dialog closes.
  Click(dialog, MKRX_EditColorDialog::kOKButtonID);
  EXPECT_TRUE(EditorWindows().empty());
  IMPN_ColorMap const stored = ReadDatabase(UserDatabase());
  EXPECT_EQ(3u, stored.size());
  EXPECT_EQ(0u, stored.count("apple"));
  EXPECT_EQ(IMPN_RGBColor8(9, 9, 9), stored.at("Berry").RGB());
}

TEST_F(MKRX_EditColorDialogTest, TheSwatchIsASquareInTheRowsColourBesideTheHighlight) {
  StoreSampleRecipes();
  MKRX_EditColorDialog* dialog = Open();
  Select(dialog, {4});
  // Renders the window so its pixels can be read.
  ASSERT_EQ(noErr, StandIn_WindowRender(dialog->GetSysWindow()));
  ControlRef const list = dialog->GetBrowser().GetSysView();
  // Takes a point dx right of the cell's left edge and dy from its vertical middle, then converts
  // it from list to window coordinates.
  auto pixel = [&](Rect const& cell, int dx, int dy) {
    HIPoint p = CGPointMake(cell.left + dx, (cell.top + cell.bottom) / 2 + dy);
    HIViewConvertPoint(&p, list, nullptr);
    return StandIn_WindowPixel(dialog->GetSysWindow(), static_cast<int>(p.x),
                               static_cast<int>(p.y));
  };
  Rect plain;
  Rect selected;
  ASSERT_EQ(noErr, dialog->GetBrowser().GetItemPartBounds(Row(dialog, 1), kMKRX_ColorSwatchColumn,
                                                          kDataBrowserPropertyContentPart, &plain));
  ASSERT_EQ(noErr,
            dialog->GetBrowser().GetItemPartBounds(Row(dialog, 4), kMKRX_ColorSwatchColumn,
                                                   kDataBrowserPropertyContentPart, &selected));
  // Inside the square: the recipe's colour; the corners of the 14 x 14 square are its own.
  EXPECT_EQ(0xFF00C800u, pixel(plain, 7, 0));
  // (0, -7) and (13, 6) are the square's opposite corners: 14 wide from left to left + 13, and 14
  // tall from the middle - 7 to the middle + 6.
  EXPECT_EQ(0xFF00C800u, pixel(plain, 0, -7));
  EXPECT_EQ(0xFF00C800u, pixel(plain, 13, 6));
  EXPECT_EQ(0xFFC80000u, pixel(selected, 7, 0));
  // Beside it: nothing on a plain row, the highlight on the selected one.
  EXPECT_EQ(0xFFFFFFFFu, pixel(plain, 14, 0));
  EXPECT_EQ(0xFFFFFFFFu, pixel(plain, 7, 7));
  // Beside the swatch on the selected row there is neither white nor the swatch colour, only the
  // highlight.
  EXPECT_NE(0xFFFFFFFFu, pixel(selected, 20, 0));
  EXPECT_NE(0xFFC80000u, pixel(selected, 20, 0));

  // The Rect fields are top 10, left 30, bottom 27, right 90. The middle is (10 + 27) / 2 = 18, so
  // the square spans 11 to 25 vertically and 30 to 44 horizontally.
  Rect const square = MKRX_ColorDBItem::SwatchRect(Rect{10, 30, 27, 90});
  EXPECT_EQ(30, square.left);
  EXPECT_EQ(44, square.right);
  EXPECT_EQ(11, square.top);
  EXPECT_EQ(25, square.bottom);
}

TEST_F(MKRX_EditColorDialogTest, NamesSortByTheirBytesAndOnlyTheAboutCommandIsOffered) {
  // 'CNam' and 'CSwt' compare names byte by byte, the greater first.
  MKRX_ColorDBItem const a("apple", Wide(0, 0, 0));
  MKRX_ColorDBItem const b("Berry", Wide(0, 0, 0));
  // True when this item's name is greater byte by byte: 'a' (0x61) is greater than 'B' (0x42).
  EXPECT_TRUE(a.CompareToItem(&b, kMKRX_ColorNameColumn));  // 'a' > 'B'
  // The swatch column compares by name too, so Berry is not greater than apple there either.
  EXPECT_FALSE(b.CompareToItem(&a, kMKRX_ColorSwatchColumn));
  // Any other column compares as false.
  EXPECT_FALSE(a.CompareToItem(&b, 0x4F746872));  // another column

  StoreSampleRecipes();
  MKRX_EditColorDialog* dialog = Open();
  // Sorting by name puts the greater bytes first: 'a' > 'R' > 'M' > 'B'.
  dialog->GetBrowser().SetSortProperty(kMKRX_ColorNameColumn);
  EXPECT_EQ((std::vector<std::string>{"apple", "Rouge", "Mint CMYK", "Berry"}), Names(dialog));

  struct Case {
    UInt32 command;
    bool enabled;
  } const cases[] = {{0x61626F75, true},    // 'abou'
                     {0x70726566, false},   // 'pref'
                     {0x436C7245, false},   // 'ClrE'
                     {0x71756974, false}};  // 'quit'
  // Each command is asked through the dialog window's event target. Only the 'abou' command may
  // come back enabled.
  for (Case const& c : cases) {
    MKRX_MenuItemStatus const status =
        MKRX_UpdateMenuItemStatus(GetWindowEventTarget(dialog->GetSysWindow()), c.command);
    ASSERT_EQ(noErr, status.created);
    EXPECT_EQ(noErr, status.sent);
    EXPECT_EQ(c.enabled, status.enabled) << c.command;
  }
}

}  // namespace
