// The version information dialog over sheets from the preview-file writer: opened by its sheet
// window, its title and counts, the matrix's dots and bars in window pixels, the swap, the label
// views following the matrix's scrolling, their sizes, and how a change of the window's size is
// shared out; and that the dialog keeps its sheet when the sheet window closes first.
#include "support/MKRX_SheetWindowFixture.h"

#include "CKRX/CKRX_VersionLabelView.h"
#include "GFIL/mac/GFIL_FileSpecMacOS.h"
#include "IMPN/IMPN_Registry.h"
#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_SheetReference.h"
#include "MKRX/MKRX_SheetWindow.h"
#include "MKRX/MKRX_SheetWindowManager.h"
#include "MKRX/MKRX_VersionHeaderView.h"
#include "MKRX/MKRX_VersionInfoDialog.h"
#include "MKRX/MKRX_VersionShoulderView.h"
#include "PreviewFileWriter.h"
#include "TestPng.h"
#include "UMAC/UMAC_IconRef.h"
#include "support/MKRX_ViewPixels.h"

#include <ATS/ATSUnicode.h>
#include <Carbon/Carbon.h>
#include <HIToolbox/HIView.h>

#include <fstream>
#include <string>
#include <vector>
#include <StandInTest/Events.h>
#include <StandInTest/Drawing.h>
#include <StandInTest/Views.h>

namespace {

constexpr UInt32 kVersionInfo = 0x53685649;  // 'ShVI'
constexpr UInt32 kSwap = 0x53776170;         // 'Swap'
constexpr UInt32 kOK = 0x6F6B2020;           // 'ok  '
constexpr UInt32 kCloseWindow = 0x436C7357;  // 'ClsW'
constexpr UInt32 kAbout = 0x61626F75;        // 'abou'
constexpr std::uint16_t kPerfector = 2;
constexpr std::uint16_t kWorkAndTurn = 3;
constexpr std::uint32_t kGrey = 0xFFDDDDDD;
// Side of one matrix cell in points. The image is columns × 21 by rows × 21, and each probe
// samples 10 points into a cell, near its middle.
constexpr int kCell = 21;

// One plate of a generated sheet.
struct Plate {
  std::string name;  // the file's name without its ending: the plate's label
  std::string ink;   // a process ink by its built-in recipe
  // False writes the plate on the back surface, surface 1; true writes it on the front, surface 0.
  bool front = true;
  std::vector<std::string> versions;  // {""}: common to all versions
};

// Narrows each element of the string to a char, which is enough for the plain ASCII labels these
// tests compare.
std::string Text(USTR_String const& text) {
  return std::string(text.begin(), text.end());
}

std::vector<std::string> Texts(USTR_StringVector const& labels) {
  std::vector<std::string> texts;
  for (USTR_String const& label : labels)
    texts.push_back(Text(label));
  return texts;
}

HIRect FrameOf(HIViewRef view) {
  // Starts from an empty rect so that a failed HIViewGetFrame yields a zero frame rather than an
  // uninitialised one.
  HIRect frame = CGRectMake(0, 0, 0, 0);
  HIViewGetFrame(view, &frame);
  return frame;
}

// The label views with their largest size within reach of a test.
class ShoulderProbe : public MKRX_VersionShoulderView {
public:
  // Writes the protected widest-label length directly, so GetSizeInfo can be checked for any width
  // without laying out text.
  void SetWidest(long width) { m_MaximumLabelLength = width; }
};
class HeaderProbe : public MKRX_VersionHeaderView {
public:
  void SetWidest(long width) { m_MaximumLabelLength = width; }
};

class MKRX_VersionInfoDialogTest : public MKRX_SheetWindowFixture {
protected:
  // The program's 'Swap' icon, which the test bundle lacks.
  void SetUp() override {
    MKRX_SheetWindowFixture::SetUp();
    std::string const path = (FilesFolder() / "Swap.png").string();
    // A 16 × 16 image of one opaque colour is enough, because the tests only check that the button
    // holds an icon.
    std::ofstream(path, std::ios::binary) << testpng::Solid(16, 16, 0xFF2040A0);
    FSRef ref;
    FSSpec spec{};
    ASSERT_EQ(noErr, FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr));
    // RegisterIconRefFromIconFile takes an FSSpec, so the FSRef made from the path is converted
    // first.
    FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr);
    IconRef icon = nullptr;
    ASSERT_EQ(noErr, RegisterIconRefFromIconFile(0x4E6C7432, kSwap, &spec, &icon));  // 'Nlt2'
    // The icon is held for the whole test. TearDown releases it only after the base fixture has
    // torn down the windows that may still show it.
    m_SwapIcon.Reset(icon);
  }
  void TearDown() override {
    MKRX_SheetWindowFixture::TearDown();
    m_SwapIcon.Reset(nullptr);
  }

  // A sheet of the plates in the work style, shown in a new sheet window.
  MKRX_SheetWindow* OpenPlates(std::vector<Plate> const& plates, std::uint16_t workStyle) {
    GFIL_FileSpecVector files;
    // Counts across the whole run so each call writes into a fresh folder. Same-named plates such
    // as K.KRX from different calls therefore never meet in one folder.
    static int written = 0;
    std::filesystem::path const folder = FilesFolder() / ("sheet" + std::to_string(++written));
    std::filesystem::create_directories(folder);
    for (Plate const& plate : plates) {
      PreviewFixture::PreviewFile file = PreviewFixture::PreviewFile::Make(512, 512, 8);
      file.job.title = "Leaflet";
      file.job.surface = plate.front ? 0 : 1;
      file.job.workStyle = workStyle;
      file.job.inkName = plate.ink;
      // An empty list leaves the writer's default versions in place.
      if (!plate.versions.empty())
        file.job.versions = plate.versions;
      std::string const path = (folder / (plate.name + ".KRX")).string();
      PreviewFixture::Write(path, file);
      files.push_back(MKRX_FileSpecOf(path));
    }
    // All files must register as one sheet. A null sheet yields a null window, which every caller
    // asserts against.
    IMPN_Sheet* const sheet = MKRX_RegisterOneSheet(files);
    return sheet ? MKRX_SheetWindowManager::CreateSheetWindow(sheet) : nullptr;
  }

  // Four plates a side: black common to all versions, the others in some of A, B and C.
  static std::vector<Plate> ThreeVersions() {
    // Front: K in all versions, C in A, M in B, Y in A and C. Back: K in all, C in C, M in A and
    // B, Y in B. The header therefore reads Common, A, B, C.
    return {{"K", "Black", true, {""}},           {"C", "Cyan", true, {"A"}},
            {"M", "Magenta", true, {"B"}},        {"Y", "Yellow", true, {"A", "C"}},
            {"bK", "Black", false, {""}},         {"bC", "Cyan", false, {"C"}},
            {"bM", "Magenta", false, {"A", "B"}}, {"bY", "Yellow", false, {"B"}}};
  }

  // The dialog the sheet window's command opened.
  MKRX_VersionInfoDialog* OpenDialog(MKRX_SheetWindow* window) {
    // Sends the command to the sheet window, then walks windows from the frontmost document
    // window. It returns the first one that FromWindow recognises as a version dialog.
    EXPECT_EQ(noErr, SendCommand(window->GetSysWindow(), kVersionInfo));
    for (WindowRef w = GetFrontWindowOfClass(kDocumentWindowClass, true); w != nullptr;
         w = GetNextWindow(w))
      if (MKRX_VersionInfoDialog* dialog = MKRX_VersionInfoDialog::FromWindow(w))
        return dialog;
    ADD_FAILURE() << "no version dialog";
    return nullptr;
  }

  static std::uint32_t Pixel(MKRX_VersionInfoDialog& dialog, HIViewRef view, CGFloat x, CGFloat y) {
    HIPoint p = CGPointMake(x, y);
    // A null target converts the view-local point to window coordinates. The cast then truncates
    // any fraction before the rendered pixel is read.
    HIViewConvertPoint(&p, view, nullptr);
    return StandIn_WindowPixel(dialog.GetSysWindow(), static_cast<int>(p.x), static_cast<int>(p.y));
  }

  // The ink's colour as a window pixel.
  static std::uint32_t InkPixel(IMPN_Separation const& separation) {
    IMPN_RGBColor8 rgb;
    separation.GetInk().GetColor(rgb);
    // Packs the colour as opaque 0xFFRRGGBB, the same layout as kGrey and as the window pixels it
    // is compared with.
    return 0xFF000000u | (std::uint32_t(rgb.red) << 16) | (std::uint32_t(rgb.green) << 8) |
           rgb.blue;
  }

  // Moves only the right and bottom edges of the content rectangle, so the top-left corner stays
  // put; negative deltas shrink the window.
  static void Resize(WindowRef window, short dw, short dh) {
    Rect bounds;
    GetWindowBounds(window, kWindowContentRgn, &bounds);
    bounds.right = static_cast<short>(bounds.right + dw);
    bounds.bottom = static_cast<short>(bounds.bottom + dh);
    SetWindowBounds(window, kWindowContentRgn, &bounds);
  }

  UMAC_IconRef m_SwapIcon;

  struct Frames {
    HIRect header, shoulder, scroll, swap;
  };
  static Frames FramesOf(MKRX_VersionInfoDialog& dialog) {
    return {FrameOf(dialog.GetHeaderView()->GetSysView()),
            FrameOf(dialog.GetShoulderView()->GetSysView()), FrameOf(dialog.GetScrollView()),
            FrameOf(dialog.GetSwapButton())};
  }
};

TEST_F(MKRX_VersionInfoDialogTest, ASheetWithVersionsOpensTheDialogThatCountsVersionsAndPlates) {
  // A sheet without versions does not offer the command.
  OpenWindow({"Plain", 0});
  EXPECT_FALSE(MenuItem(kVersionInfo).enabled);

  struct Case {
    std::uint16_t workStyle;
    const char* title;
    long rows;
  };
  // The same eight plates give eight rows under perfector but four under work and turn. The matrix
  // has four columns, one more than the three versions the title counts, matching the header's
  // Common column.
  for (Case const& c : {Case{kPerfector, "Leaflet – 3 Versions, 8 Separations", 8},
                        Case{kWorkAndTurn, "Leaflet – 3 Versions, 4 Separations", 4}}) {
    SCOPED_TRACE(c.title);
    MKRX_SheetWindow* window = OpenPlates(ThreeVersions(), c.workStyle);
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(MenuItem(kVersionInfo).enabled);
    MKRX_VersionInfoDialog* dialog = OpenDialog(window);
    ASSERT_NE(nullptr, dialog);
    EXPECT_TRUE(dialog->IsVisible());
    EXPECT_EQ(window->GetSheet(), dialog->GetSheet());
    EXPECT_EQ(c.title, Title(dialog->GetSysWindow()));
    // The Swap button shows the program's 'Swap' icon.
    ControlButtonContentInfo swap{};
    EXPECT_EQ(noErr, GetControlData(dialog->GetSwapButton(), kControlEntireControl,
                                    kControlBevelButtonContentTag, sizeof swap, &swap, nullptr));
    EXPECT_EQ(kControlContentIconRef, swap.contentType);
    EXPECT_NE(nullptr, swap.u.iconRef);
    // Separations down, versions across.
    EXPECT_FALSE(dialog->IsByVersion());
    MKRX_VersionMatrixView& matrix = dialog->GetMatrixView();
    EXPECT_EQ(4, matrix.GetVersionCount());
    EXPECT_EQ(c.rows, matrix.GetSeparationCount());
    EXPECT_EQ(4 * kCell, matrix.ImageSize().width);
    EXPECT_EQ(c.rows * kCell, matrix.ImageSize().height);
    EXPECT_EQ((std::vector<std::string>{"Common", "A", "B", "C"}),
              Texts(dialog->GetHeaderView()->GetLabels()));
    EXPECT_EQ(static_cast<std::size_t>(c.rows), dialog->GetShoulderView()->GetLabels().size());
    // While it is in front only About is offered; OK closes it.
    EXPECT_EQ(noErr, SendUpdateStatus(dialog->GetSysWindow(), kAbout));
    EXPECT_EQ(noErr, SendCommand(dialog->GetSysWindow(), kOK));
    // Closing runs through the event loop, so it is run until idle before the front window is
    // checked.
    StandIn_RunUntilIdle();
    EXPECT_EQ(nullptr, MKRX_VersionInfoDialog::FromWindow(FrontNonFloatingWindow()));
  }
}

TEST_F(MKRX_VersionInfoDialogTest, TheTitleCountsOneVersionInTheSingular) {
  MKRX_SheetWindow* window =
      OpenPlates({{"K", "Black", true, {""}}, {"C", "Cyan", true, {"A"}}}, kPerfector);
  ASSERT_NE(nullptr, window);
  MKRX_VersionInfoDialog* dialog = OpenDialog(window);
  ASSERT_NE(nullptr, dialog);
  // One version is counted without the plural s; two separations keep it.
  EXPECT_EQ("Leaflet – 1 Version, 2 Separations", Title(dialog->GetSysWindow()));
  EXPECT_EQ(noErr, SendCommand(dialog->GetSysWindow(), kOK));
  StandIn_RunUntilIdle();
}

TEST_F(MKRX_VersionInfoDialogTest, DotsAndBarsInTheInksColoursBothWaysRound) {
  MKRX_SheetWindow* window = OpenPlates(ThreeVersions(), kPerfector);
  ASSERT_NE(nullptr, window);
  MKRX_VersionInfoDialog* dialog = OpenDialog(window);
  ASSERT_NE(nullptr, dialog);
  IMPN_Sheet& sheet = *dialog->GetSheet();
  std::vector<IMPN_Separation*> const rows = CKRX_VersionRows(sheet);
  std::vector<USTR_String> const& versions = sheet.GetVersionNames();
  HIViewRef const matrix = dialog->GetMatrixView().GetSysView();

  // The first pass reads the matrix by separation, then sends Swap, so the second pass reads the
  // transposed matrix.
  for (bool const byVersion : {false, true}) {
    SCOPED_TRACE(byVersion ? "by version" : "by separation");
    ASSERT_EQ(noErr, StandIn_WindowRender(dialog->GetSysWindow()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
      IMPN_Separation const& separation = *rows[r];
      std::uint32_t const ink = InkPixel(separation);
      for (std::size_t c = 0; c < versions.size(); ++c) {
        // Across the row along the versions; transposed, down the column.
        CGFloat const along = c * kCell + 10;
        CGFloat const across = r * kCell + 10;
        CGFloat const x = byVersion ? across : along;
        CGFloat const y = byVersion ? along : across;
        // A cell shows the ink when its separation is common to all versions or has that column's
        // version; otherwise it shows grey.
        bool const inked = separation.IsCommonToAllVersions() || separation.HasVersion(versions[c]);
        EXPECT_TRUE(MKRX_SameColor(inked ? ink : kGrey, Pixel(*dialog, matrix, x, y), 4))
            << r << ", " << c << ": " << std::hex << Pixel(*dialog, matrix, x, y);
        // Between two cells a bar goes on; dots stop.
        if (c + 1 < versions.size()) {
          // The gap probe sits half a point before the next cell's edge, or on that edge's row
          // when transposed; for column 0 that is x = 20.5. Only a separation common to all
          // versions draws ink across the gap.
          CGFloat const gapX = byVersion ? across : (c + 1) * kCell - 0.5;
          CGFloat const gapY = byVersion ? (c + 1) * kCell : across;
          EXPECT_EQ(separation.IsCommonToAllVersions(),
                    MKRX_SameColor(ink, Pixel(*dialog, matrix, gapX, gapY), 4))
              << r << ", " << c;
        }
      }
    }
    EXPECT_EQ(noErr, SendCommand(dialog->GetSysWindow(), kSwap));
  }
}

TEST_F(MKRX_VersionInfoDialogTest, SwappingExchangesRowsAndColumnsAndSwappingTwiceReturns) {
  // Long version names, short plate names: the header grows tall, the shoulder stays narrow.
  MKRX_SheetWindow* window = OpenPlates(
      {{"K", "Black", true, {"Export edition for the north", "B"}}, {"C", "Cyan", true, {"B"}}},
      kPerfector);
  ASSERT_NE(nullptr, window);
  MKRX_VersionInfoDialog* dialog = OpenDialog(window);
  ASSERT_NE(nullptr, dialog);
  WindowRef const ref = dialog->GetSysWindow();
  HISize header, minimum, maximum;
  dialog->GetHeaderView()->GetSizeInfo(header, minimum, maximum);
  // The long version name must need more than 10 points beyond the header's current height, or the
  // later comparison would prove little.
  ASSERT_GT(maximum.height, header.height + 10);
  // Grows the window by exactly the header's remaining room, which takes the header to its
  // maximum.
  Resize(ref, 0, static_cast<short>(maximum.height - header.height));
  Frames const tall = FramesOf(*dialog);
  EXPECT_EQ(maximum.height, tall.header.size.height);

  std::vector<std::string> const versionLabels = Texts(dialog->GetHeaderView()->GetLabels());
  std::vector<std::string> const plateLabels = Texts(dialog->GetShoulderView()->GetLabels());
  CGSize const image = dialog->GetMatrixView().ImageSize();
  EXPECT_EQ(noErr, SendCommand(ref, kSwap));
  EXPECT_TRUE(dialog->IsByVersion());
  EXPECT_EQ(versionLabels, Texts(dialog->GetShoulderView()->GetLabels()));
  EXPECT_EQ(plateLabels, Texts(dialog->GetHeaderView()->GetLabels()));
  EXPECT_EQ(image.width, dialog->GetMatrixView().ImageSize().height);
  EXPECT_EQ(image.height, dialog->GetMatrixView().ImageSize().width);
  // The header's short labels need 100 points: the rest goes to shoulder and matrix; nothing
  // grows the shoulder.
  CGFloat const excess = tall.header.size.height - 100;
  Frames const swapped = FramesOf(*dialog);
  EXPECT_EQ(100, swapped.header.size.height);
  EXPECT_EQ(tall.shoulder.origin.y - excess, swapped.shoulder.origin.y);
  EXPECT_EQ(tall.shoulder.size.height + excess, swapped.shoulder.size.height);
  EXPECT_EQ(tall.scroll.size.height + excess, swapped.scroll.size.height);
  EXPECT_EQ(tall.swap.origin.y - excess, swapped.swap.origin.y);
  EXPECT_EQ(tall.shoulder.size.width, swapped.shoulder.size.width);

  EXPECT_EQ(noErr, SendCommand(ref, kSwap));
  EXPECT_FALSE(dialog->IsByVersion());
  EXPECT_EQ(versionLabels, Texts(dialog->GetHeaderView()->GetLabels()));
  EXPECT_EQ(plateLabels, Texts(dialog->GetShoulderView()->GetLabels()));
  EXPECT_EQ(image.width, dialog->GetMatrixView().ImageSize().width);
  EXPECT_EQ(image.height, dialog->GetMatrixView().ImageSize().height);
  // Swapping back does not restore the tall header: it stays at 100 although the version labels
  // could use more.
  EXPECT_EQ(100, FramesOf(*dialog).header.size.height);
}

TEST_F(MKRX_VersionInfoDialogTest, GrowingTallerGrowsTheHeaderFirstThenShoulderAndMatrix) {
  MKRX_SheetWindow* window = OpenPlates(
      {{"K", "Black", true, {"Export edition for the north"}}, {"C", "Cyan", true, {"B"}}},
      kPerfector);
  ASSERT_NE(nullptr, window);
  MKRX_VersionInfoDialog* dialog = OpenDialog(window);
  ASSERT_NE(nullptr, dialog);
  WindowRef const ref = dialog->GetSysWindow();
  HISize header, minimum, maximum;
  dialog->GetHeaderView()->GetSizeInfo(header, minimum, maximum);
  // Height the header can still gain before reaching its maximum.
  long const room = static_cast<long>(maximum.height - header.height);
  ASSERT_GT(room, 10);
  long const labelLength = dialog->GetHeaderView()->GetLabelLength();

  // Within the room: the header alone, and its labels may be longer.
  Frames const before = FramesOf(*dialog);
  // These 10 points fit within the room, so only the header grows and everything below it shifts
  // down by 10.
  Resize(ref, 0, 10);
  Frames after = FramesOf(*dialog);
  EXPECT_EQ(before.header.size.height + 10, after.header.size.height);
  EXPECT_EQ(before.shoulder.size.height, after.shoulder.size.height);
  EXPECT_EQ(before.shoulder.origin.y + 10, after.shoulder.origin.y);
  EXPECT_EQ(before.scroll.origin.y + 10, after.scroll.origin.y);
  EXPECT_EQ(before.swap.origin.y + 10, after.swap.origin.y);
  EXPECT_GT(dialog->GetHeaderView()->GetLabelLength(), labelLength);

  // Beyond it: the header to its maximum, the rest to shoulder and matrix.
  Resize(ref, 0, static_cast<short>(room - 10 + 30));
  after = FramesOf(*dialog);
  EXPECT_EQ(maximum.height, after.header.size.height);
  EXPECT_EQ(before.shoulder.size.height + 30, after.shoulder.size.height);
  EXPECT_EQ(before.scroll.size.height + 30, after.scroll.size.height);
  EXPECT_EQ(before.scroll.origin.y + room, after.scroll.origin.y);

  // At its maximum: shoulder and matrix only.
  Resize(ref, 0, 5);
  Frames const atMaximum = FramesOf(*dialog);
  EXPECT_EQ(maximum.height, atMaximum.header.size.height);
  EXPECT_EQ(after.scroll.size.height + 5, atMaximum.scroll.size.height);

  // Shorter: shoulder and matrix down to their minimum height of 150, then the header.
  long const slack = static_cast<long>(atMaximum.shoulder.size.height - 150);
  Resize(ref, 0, static_cast<short>(-(slack + 20)));
  Frames const shorter = FramesOf(*dialog);
  EXPECT_EQ(150, shorter.shoulder.size.height);
  EXPECT_EQ(atMaximum.header.size.height - 20, shorter.header.size.height);
  EXPECT_EQ(atMaximum.scroll.origin.y - 20, shorter.scroll.origin.y);
}

TEST_F(MKRX_VersionInfoDialogTest, NarrowingNarrowsHeaderAndMatrixToTwoHundredThenTheShoulder) {
  MKRX_SheetWindow* window = OpenPlates(ThreeVersions(), kPerfector);
  ASSERT_NE(nullptr, window);
  MKRX_VersionInfoDialog* dialog = OpenDialog(window);
  ASSERT_NE(nullptr, dialog);
  WindowRef const ref = dialog->GetSysWindow();
  Frames const before = FramesOf(*dialog);
  // Width the header and matrix can give up before the header reaches its 200 minimum.
  long const slack = static_cast<long>(before.header.size.width - 200);
  ASSERT_GT(slack, 20);

  // These 20 points are within the slack, so they come off the header and the scroll view while
  // the shoulder keeps its width.
  Resize(ref, -20, 0);
  Frames after = FramesOf(*dialog);
  EXPECT_EQ(before.header.size.width - 20, after.header.size.width);
  EXPECT_EQ(before.scroll.size.width - 20, after.scroll.size.width);
  EXPECT_EQ(before.shoulder.size.width, after.shoulder.size.width);

  // Narrowing by slack + 15 in all brings the header to 200. The last 15 come off the shoulder,
  // moving the header, scroll view and Swap button 15 to the left.
  Resize(ref, static_cast<short>(-(slack - 20 + 15)), 0);
  after = FramesOf(*dialog);
  EXPECT_EQ(200, after.header.size.width);
  EXPECT_EQ(before.shoulder.size.width - 15, after.shoulder.size.width);
  EXPECT_EQ(before.header.origin.x - 15, after.header.origin.x);
  EXPECT_EQ(before.scroll.origin.x - 15, after.scroll.origin.x);
  EXPECT_EQ(before.swap.origin.x - 15, after.swap.origin.x);
  // The shoulder's label length is its width less the text margin on both sides, and it shrinks
  // with the width.
  EXPECT_EQ(before.shoulder.size.width - 2 * MKRX_VersionShoulderView::kTextMargin - 15,
            dialog->GetShoulderView()->GetLabelLength());

  // Wider again: the shoulder up to its largest (its labels need less than 100), then the rest.
  Resize(ref, 40, 0);
  after = FramesOf(*dialog);
  EXPECT_EQ(100, after.shoulder.size.width);
  EXPECT_EQ(225, after.header.size.width);
}

TEST_F(MKRX_VersionInfoDialogTest, ScrollingTheMatrixScrollsTheLabels) {
  // Twenty versions: wider than the matrix's view; transposed, taller.
  std::vector<std::string> first, second;
  // K carries V1 to V10 and C carries V11 to V20, giving twenty version columns.
  for (int i = 1; i <= 10; ++i) {
    first.push_back("V" + std::to_string(i));
    second.push_back("V" + std::to_string(i + 10));
  }
  MKRX_SheetWindow* window =
      OpenPlates({{"K", "Black", true, first}, {"C", "Cyan", true, second}}, kPerfector);
  ASSERT_NE(nullptr, window);
  MKRX_VersionInfoDialog* dialog = OpenDialog(window);
  ASSERT_NE(nullptr, dialog);
  WindowRef const ref = dialog->GetSysWindow();
  HIViewRef const header = dialog->GetHeaderView()->GetSysView();
  HIRect const frame = FrameOf(header);
  // Renders again, then samples every third row of the header across its full width, skipping the
  // top 10 and bottom 2 points.
  auto headerPixels = [&] {
    EXPECT_EQ(noErr, StandIn_WindowRender(ref));
    std::vector<std::uint32_t> pixels;
    for (int y = 10; y < frame.size.height - 2; y += 3)
      for (int x = 0; x < frame.size.width; ++x)
        pixels.push_back(Pixel(*dialog, header, x, y));
    return pixels;
  };
  std::vector<std::uint32_t> const still = headerPixels();

  // Scrolling the matrix 42 points right, two cells of 21, moves the header's offset with it and
  // leaves the shoulder's at 0.
  EXPECT_EQ(noErr, StandIn_ScrollViewScrollTo(dialog->GetScrollView(), CGPointMake(42, 0)));
  EXPECT_EQ(42, dialog->GetHeaderView()->GetScrollOffset());
  EXPECT_EQ(0, dialog->GetShoulderView()->GetScrollOffset());
  std::vector<std::uint32_t> const scrolled = headerPixels();
  // Two columns to the left: what stood 42 points further right.
  long compared = 0, differ = 0;
  long const width = static_cast<long>(frame.size.width);
  for (std::size_t i = 0; i < still.size(); ++i) {
    long const x = static_cast<long>(i % width);
    // Skips the leftmost 60 points and the right 20 plus 42, so each pixel compared at i + 42
    // stays in the same row and away from both ends.
    if (x < 60 || x + 42 >= width - 20)
      continue;
    ++compared;
    differ += scrolled[i] != still[i + 42];
  }
  EXPECT_GT(compared, 1000);
  EXPECT_EQ(0, differ);
  // The scroll must also have changed the picture, so an unchanged header cannot pass the
  // comparison above by itself.
  EXPECT_NE(still, scrolled);

  // Transposed, the versions run down and the shoulder follows.
  EXPECT_EQ(noErr, SendCommand(ref, kSwap));
  // After the swap the header holds plates and starts unscrolled. A vertical scroll of 63 points,
  // three cells, now moves the shoulder instead.
  EXPECT_EQ(0, dialog->GetHeaderView()->GetScrollOffset());
  EXPECT_EQ(noErr, StandIn_ScrollViewScrollTo(dialog->GetScrollView(), CGPointMake(0, 63)));
  EXPECT_EQ(63, dialog->GetShoulderView()->GetScrollOffset());
}

TEST_F(MKRX_VersionInfoDialogTest, LabelSizesFollowTheWidestLabel) {
  // The shoulder: 100 until the widest label needs more than 76 points beside its margins.
  ShoulderProbe shoulder;
  HeaderProbe header;
  struct Case {
    long widest;
    CGFloat shoulderWidth;
    CGFloat headerHeight;
  };
  // The shoulder's maximum width is 100 up to a widest label of 76, then widest + 24: 77 gives
  // 101, 142 gives 166 and 150 gives 174. The header's maximum height stays 100 through 142 and is
  // 106 at 150. A widest of −1 or 0 gives the same as 76.
  for (Case const& c : {Case{-1, 100, 100}, Case{0, 100, 100}, Case{76, 100, 100},
                        Case{77, 101, 100}, Case{142, 166, 100}, Case{150, 174, 106}}) {
    HISize current, minimum, maximum;
    shoulder.SetWidest(c.widest);
    shoulder.GetSizeInfo(current, minimum, maximum);
    EXPECT_EQ(c.shoulderWidth, maximum.width) << c.widest;
    // The shoulder's height and the header's width are bounded only by 32767, the largest short
    // value.
    EXPECT_EQ(32767, maximum.height);
    EXPECT_EQ(100, minimum.width);
    EXPECT_EQ(150, minimum.height);
    header.SetWidest(c.widest);
    header.GetSizeInfo(current, minimum, maximum);
    EXPECT_EQ(c.headerHeight, maximum.height) << c.widest;
    EXPECT_EQ(32767, maximum.width);
    EXPECT_EQ(200, minimum.width);
    EXPECT_EQ(100, minimum.height);
  }

  // No labels: a sheet without versions (the command is not offered for it, but answered).
  MKRX_SheetWindow* window = OpenWindow({"Plain", 0});
  MKRX_VersionInfoDialog* dialog = OpenDialog(window);
  ASSERT_NE(nullptr, dialog);
  EXPECT_EQ("Plain – 0 Versions, 1 Separation", Title(dialog->GetSysWindow()));
  EXPECT_TRUE(dialog->GetHeaderView()->GetLabels().empty());
  EXPECT_EQ(0, dialog->GetHeaderView()->GetMaximumLabelLength());
  HISize current, minimum, maximum;
  dialog->GetHeaderView()->GetSizeInfo(current, minimum, maximum);
  EXPECT_EQ(100, maximum.height);
  EXPECT_EQ(0, dialog->GetMatrixView().ImageSize().width);
  EXPECT_EQ(noErr, StandIn_WindowRender(dialog->GetSysWindow()));
}

TEST_F(MKRX_VersionInfoDialogTest, ALabelTooLongIsCutInTheMiddleToTheLabelLength) {
  MKRX_SheetWindow* window = OpenPlates(
      {{"AbcdefghijklmnopqrstuvwxyzAbcdefghijklmnopqrstuvwxyZ", "Black", true, {"A"}}}, kPerfector);
  ASSERT_NE(nullptr, window);
  MKRX_VersionInfoDialog* dialog = OpenDialog(window);
  ASSERT_NE(nullptr, dialog);
  MKRX_VersionShoulderView& shoulder = *dialog->GetShoulderView();
  // The label length follows the shoulder's current width of 100 less 24 for margins, not the
  // longer length the label would need.
  EXPECT_EQ(100 - 24, shoulder.GetLabelLength());
  EXPECT_GT(shoulder.GetMaximumLabelLength(), 76);
  // The shoulder draws after the header: its one label is the last text drawn.
  ASSERT_EQ(noErr, StandIn_WindowRender(dialog->GetSysWindow()));
  // The cut keeps the first and last letters with an ellipsis between them, so the drawn text is
  // shorter than the 52-character name.
  std::string const drawn = StandIn_LastATSUDraw().text;
  EXPECT_EQ('A', drawn.front());
  EXPECT_EQ('Z', drawn.back());
  EXPECT_NE(std::string::npos, drawn.find("…"));
  EXPECT_LT(drawn.size(), 52u);
}

TEST_F(MKRX_VersionInfoDialogTest, TheDialogKeepsItsSheetWhenTheSheetWindowClosesFirst) {
  MKRX_SheetWindow* window = OpenPlates(ThreeVersions(), kPerfector);
  ASSERT_NE(nullptr, window);
  IMPN_Sheet* const sheet = window->GetSheet();
  // References held before the dialog opens; opening the dialog must add exactly one.
  int const held = sheet->GetReferenceCount();
  MKRX_VersionInfoDialog* dialog = OpenDialog(window);
  ASSERT_NE(nullptr, dialog);
  EXPECT_EQ(held + 1, sheet->GetReferenceCount());

  // Closing the sheet window releases all of its references, leaving the dialog's as the only one.
  EXPECT_EQ(noErr, SendCommand(window->GetSysWindow(), kCloseWindow));
  StandIn_RunUntilIdle();
  ASSERT_EQ(0, MKRX_SheetWindowManager::GetWindowCountTotal());
  EXPECT_EQ(1, sheet->GetReferenceCount());

  // It still draws the sheet's plates and swaps.
  // The front's cyan belongs to version A, entry 1.
  std::vector<IMPN_Separation*> const rows = CKRX_VersionRows(*sheet);
  CGFloat row = 0;
  // Finds the row of the front's cyan plate among the matrix's rows.
  while (row < rows.size() && rows[static_cast<std::size_t>(row)]->GetInkName() != "Cyan")
    ++row;
  ASSERT_LT(row, rows.size());
  IMPN_Separation const& cyan = *rows[static_cast<std::size_t>(row)];
  ASSERT_EQ(noErr, StandIn_WindowRender(dialog->GetSysWindow()));
  HIViewRef const matrix = dialog->GetMatrixView().GetSysView();
  EXPECT_TRUE(
      MKRX_SameColor(InkPixel(cyan), Pixel(*dialog, matrix, kCell + 10, row * kCell + 10), 4));
  EXPECT_EQ(noErr, SendCommand(dialog->GetSysWindow(), kSwap));
  ASSERT_EQ(noErr, StandIn_WindowRender(dialog->GetSysWindow()));
  EXPECT_TRUE(
      MKRX_SameColor(InkPixel(cyan), Pixel(*dialog, matrix, row * kCell + 9, kCell + 10), 4));

  // Closing the dialog lets the sheet go.
  PPXA::PostWindowClose(dialog->GetSysWindow());
  StandIn_RunUntilIdle();
}

}  // namespace
