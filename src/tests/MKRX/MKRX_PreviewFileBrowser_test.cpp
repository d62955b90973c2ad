// The list of separations on a probe window of its own: its cells, its sort tests, its drawn
// swatch and the messages it sends its owner.
#include "support/MKRX_Fixture.h"

#include "PreviewFileWriter.h"

#include "CKRX/CKRX_ReadSeparation.h"
#include "GFIL/mac/GFIL_FileSpecMacOS.h"
#include "IMPN/IMPN_Separation.h"
#include "MKRX/MKRX_PreviewFileBrowser.h"
#include "PPXA/PPXA_Window.h"
#include "UCTL/UCTL_Messages.h"

#include <CoreGraphics/CGBitmapContext.h>
#include <CoreServices/Files.h>
#include <StandInTest/DataBrowser.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A window that holds one list with every column.
constexpr const char* kProbeNib = R"(
window "Browser Probe"
  class document
  attributes compositing standardhandler
  bounds 0 0 300 700
  view browser
    id 'FBrw' 1
    frame 0 0 700 300
    column 'FNam' "Name" text 120
    column 'CSwt' "" custom 24
    column 'CNam' "Ink" text 100
    column 'Titl' "Job" text 100
    column 'Sgtr' "Signature" text 60
    column 'Web#' "Sheet" text 60
    column 'Ordr' "Order" text 60
    column 'Rsln' "Resolution" text 80
  end
end
)";

// Settings for one separation file, filled by position in the tests' brace initialisers in the
// order title, signature, surface, ink, color, printOrder, resolution, cmyk. So {"A", 1, 2} means
// surface 2, and every later field keeps its default. Read copies each field into the written
// file. color is the ink's code, and the sort cases treat a color of 0 as an ink without a code
// ("code against none").
struct Plate {
  std::string title = "Job";
  std::uint16_t signature = 1;
  std::uint16_t surface = 0;
  std::string ink = "Black";
  std::uint16_t color = 4;
  std::uint16_t printOrder = 0;  // none
  float resolution = 150;
  bool cmyk = false;  // a CMYK equivalent gives the ink its colour
};

// Builds the probe window from the nib that the fixture's SetUp registers as BrowserProbe.nib, so
// it can only be constructed after that registration. Initialize's status goes to
// PPx::ThrowIfOSStatus, and the browser member is then attached to the nib's list view.
class ProbeWindow : public PPXA::Window {
public:
  ProbeWindow() {
    PPx::ThrowIfOSStatus(Initialize(CFSTR("BrowserProbe"), CFSTR("Browser Probe")), "probe");
    // The view ID is the nib's "id 'FBrw' 1": the signature and the number 1.
    m_Browser.Attach(FindViewByID({0x46427277, 1}));  // 'FBrw'
  }
  MKRX_PreviewFileBrowser& Browser() { return m_Browser; }

private:
  MKRX_PreviewFileBrowser m_Browser;
};

// What the list told its owner, in order: 'o' for an order change, '+' and '-' for a selection.
class Recorder : public GLIB_MessageTarget {
public:
  // Registers one callback per message kind on the browser. Each callback object holds this
  // recorder's address, so the recorder must outlive every message the browser sends it.
  explicit Recorder(MKRX_PreviewFileBrowser& browser) {
    browser.Register(
        new GLIB_Callback<Recorder, UCTL_RowItemOrderChangedMessage>(this, &Recorder::OnOrder));
    browser.Register(new GLIB_Callback<Recorder, UCTL_RowItemSelectionChangedMessage>(
        this, &Recorder::OnSelection));
  }
  // Returns everything heard since the last call and leaves the record empty, so each check sees
  // only the messages of the steps just before it.
  std::string Take() { return std::exchange(m_Heard, std::string()); }

private:
  void OnOrder(UCTL_RowItemOrderChangedMessage const&) { m_Heard += 'o'; }
  // One message kind reports both directions: '+' when its row became selected, '-' when the row
  // lost the selection.
  void OnSelection(UCTL_RowItemSelectionChangedMessage const& message) {
    m_Heard += message.Selected() ? '+' : '-';
  }
  std::string m_Heard;
};

class MKRX_PreviewFileBrowserTest : public MKRX_Fixture {
protected:
  // The nib resource must be added before the window is built, because the window's constructor
  // loads it.
  void SetUp() override {
    MKRX_Fixture::SetUp();
    m_Bundle->AddResource("BrowserProbe.nib", kProbeNib);
    m_Window = std::make_unique<ProbeWindow>();
  }
  // The window, and with it the list and its rows, is destroyed before the base fixture tears
  // down.
  void TearDown() override {
    m_Window.reset();
    MKRX_Fixture::TearDown();
  }

  // A separation read from a new file at the path (below the files folder).
  std::unique_ptr<IMPN_Separation> Read(Plate const& plate, std::string const& name = "") {
    // Each call writes a fresh file. With no name it is p1.krx, p2.krx and so on from m_Written; a
    // name may hold a folder, as "a/plate.krx", whose parent folders are created first. Failures
    // are reported with EXPECT rather than ASSERT, so the helper still returns, then possibly with
    // a null separation.
    PreviewFixture::PreviewFile file = PreviewFixture::PreviewFile::Make(512, 512, 8);
    file.job.title = plate.title;
    file.job.signature = plate.signature;
    file.job.surface = plate.surface;
    file.job.inkName = plate.ink;
    file.job.color = plate.color;
    // Print order 0 leaves the file without one, which the list shows as "-".
    if (plate.printOrder != 0)
      file.job.printOrder = plate.printOrder;
    file.image.xResolution = plate.resolution;
    file.image.yResolution = plate.resolution;
    // The ink name goes into both the job record and the image's ink names.
    file.image.inkNames = plate.ink;
    // Only plates marked cmyk carry a CMYK equivalent; the swatch test relies on it to make
    // Black's file ink known.
    if (plate.cmyk)
      file.job.cmyk = std::array<std::uint16_t, 4>{0, 0, 0, 65535};
    fs::path const path =
        FilesFolder() / (name.empty() ? "p" + std::to_string(++m_Written) + ".krx" : name);
    fs::create_directories(path.parent_path());
    PreviewFixture::Write(path.string(), file);
    FSRef ref{};
    EXPECT_EQ(noErr, FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr));
    std::unique_ptr<IMPN_Separation> separation =
        CKRX_ReadSeparation(GFIL_FileSpecMacOS(ref), false);
    EXPECT_NE(nullptr, separation) << path;
    return separation;
  }
  // A new owned row of the plate, in the list.
  MKRX_PreviewFileItem* Insert(Plate const& plate, std::string const& name = "") {
    // The row takes ownership of the released separation (second argument true). The new row is
    // taken to be the last item GetItems returns.
    Browser().InsertSeparation(Read(plate, name).release(), true);
    std::vector<PPXA::DataBrowserItem*> rows;
    Browser().GetItems(&rows, kDataBrowserItemAnyState, nullptr, false);
    return dynamic_cast<MKRX_PreviewFileItem*>(rows.back());
  }
  std::string Text(MKRX_PreviewFileItem* row, DataBrowserPropertyID property) {
    // StandIn_DataBrowserAskShownCells makes the view ask for its shown cells first, so the row's
    // cell text is filled in before it is read.
    StandIn_DataBrowserAskShownCells(Browser().GetSysView());
    return StandIn_DataBrowserCellText(Browser().GetSysView(), row->GetID(), property);
  }
  // The rows' file names from the top.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    // Rows are numbered from 1, and FindItemForRow returns null after the last one, which ends the
    // loop. The names therefore follow the list's current sort.
    for (UInt32 row = 1; auto* item = Browser().FindItemForRow(row); ++row)
      names.push_back(Text(dynamic_cast<MKRX_PreviewFileItem*>(item), kMKRX_FileNameColumn));
    return names;
  }
  MKRX_PreviewFileBrowser& Browser() { return m_Window->Browser(); }

  std::unique_ptr<ProbeWindow> m_Window;
  int m_Written = 0;
};

TEST_F(MKRX_PreviewFileBrowserTest, CellsShowTheFileItsInkAndItsJob) {
  MKRX_PreviewFileItem* plain = Insert({"Brochure", 3, 2, "Black", 4, 0, 150}, "plain.krx");
  MKRX_PreviewFileItem* ordered = Insert({"Brochure", 1, 0, "Cyan", 1, 7, 2400}, "ordered.krx");
  EXPECT_EQ("plain.krx", Text(plain, kMKRX_FileNameColumn));
  EXPECT_EQ("Black", Text(plain, kMKRX_InkNameColumn));
  EXPECT_EQ("Brochure", Text(plain, kMKRX_JobTitleColumn));
  EXPECT_EQ("3", Text(plain, kMKRX_SignatureColumn));
  EXPECT_EQ("2", Text(plain, kMKRX_SheetColumn));  // surface 2: the front of sheet 2
  EXPECT_EQ("-", Text(plain, kMKRX_PrintOrderColumn));
  EXPECT_EQ("7", Text(ordered, kMKRX_PrintOrderColumn));
  EXPECT_EQ("150 dpi", Text(plain, kMKRX_FileResolutionColumn));
  EXPECT_EQ("2400 dpi", Text(ordered, kMKRX_FileResolutionColumn));
  // A classic path separates folders with ':', so the character just before the file name must be
  // one.
  EXPECT_EQ(':', plain->GetClassicPath()[plain->GetClassicPath().rfind("plain.krx") - 1]);
  // Read only.
  StandIn_DataBrowserCell* const noCell = nullptr;
  // Both a set of a known column and a get of an unknown property end with
  // errDataBrowserPropertyNotSupported.
  EXPECT_EQ(errDataBrowserPropertyNotSupported,
            plain->GetSetData(kMKRX_JobTitleColumn, noCell, true));
  EXPECT_EQ(errDataBrowserPropertyNotSupported, plain->GetSetData(0x58585858, noCell, false));
}

TEST_F(MKRX_PreviewFileBrowserTest, EachColumnSortsByItsKeyGreaterFirst) {
  // Black has code 4 and Cyan code 1; Zeta and Alpha have code 0, which the cases treat as no
  // code.
  Plate const black{"A", 1, 0, "Black", 4, 0, 150};
  Plate const cyan{"A", 1, 0, "Cyan", 1, 0, 150};
  Plate const zeta{"A", 1, 0, "Zeta", 0, 0, 150};
  Plate const alpha{"A", 1, 0, "Alpha", 0, 0, 150};
  struct Case {
    const char* what;
    DataBrowserPropertyID column;
    Plate a;
    Plate b;
    // Holds the value a.CompareToItem(&b, column) is expected to return, true meaning a is the
    // greater.
    bool greater;  // a > b
  } const cases[] = {
      {"larger code", kMKRX_InkNameColumn, black, cyan, true},
      {"smaller code", kMKRX_InkNameColumn, cyan, black, false},
      {"code against none", kMKRX_InkNameColumn, black, zeta, false},
      {"none against code", kMKRX_InkNameColumn, zeta, black, true},
      {"names without codes", kMKRX_InkNameColumn, zeta, alpha, true},
      {"names without codes", kMKRX_InkNameColumn, alpha, zeta, false},
      {"swatch as ink", kMKRX_InkSwatchColumn, zeta, black, true},
      {"same ink", kMKRX_InkNameColumn, cyan, cyan, false},
      {"title", kMKRX_JobTitleColumn, {"B"}, {"A"}, true},
      {"title", kMKRX_JobTitleColumn, {"A"}, {"B"}, false},
      {"signature", kMKRX_SignatureColumn, {"A", 2}, {"A", 1}, true},
      {"signature", kMKRX_SignatureColumn, {"A", 1}, {"A", 1}, false},
      {"sheet", kMKRX_SheetColumn, {"A", 1, 2}, {"A", 1, 1}, true},  // sheet 2 against 1
      {"print order", kMKRX_PrintOrderColumn, {"A", 1, 0, "K", 4, 3}, {"A", 1, 0, "K", 4, 0}, true},
      {"print order",
       kMKRX_PrintOrderColumn,
       {"A", 1, 0, "K", 4, 0},
       {"A", 1, 0, "K", 4, 3},
       false},
      {"resolution",
       kMKRX_FileResolutionColumn,
       {"A", 1, 0, "K", 4, 0, 2400.9f},
       {"A", 1, 0, "K", 4, 0, 2400},
       false},  // truncated: equal
      // Far apart: a difference of the two would not fit in 32 bits.
      {"resolution",
       kMKRX_FileResolutionColumn,
       {"A", 1, 0, "K", 4, 0, 3.0e9f},
       {"A", 1, 0, "K", 4, 0, 150},
       true},
      {"resolution",
       kMKRX_FileResolutionColumn,
       {"A", 1, 0, "K", 4, 0, 150},
       {"A", 1, 0, "K", 4, 0, 3.0e9f},
       false},
      {"no such column", 0x58585858, {"B"}, {"A"}, false},
  };
  // Each case writes two new files and builds both items outside the list, so only CompareToItem's
  // own result is checked. Each item takes ownership of its separation.
  for (Case const& c : cases) {
    MKRX_PreviewFileItem const a(Read(c.a).release(), true);
    MKRX_PreviewFileItem const b(Read(c.b).release(), true);
    EXPECT_EQ(c.greater, a.CompareToItem(&b, c.column)) << c.what;
  }
  MKRX_PreviewFileItem const row(Read(black).release(), true);
  // Against a plain list item that is not a preview-file row, the comparison is false.
  PPXA::DataBrowserItem const other;
  EXPECT_FALSE(row.CompareToItem(&other, kMKRX_InkNameColumn));

  // In the list an increasing sort puts the greatest first: the inks without a code by name, then
  // the process inks from the largest code.
  Insert(cyan, "cyan.krx");
  Insert(alpha, "alpha.krx");
  Insert(black, "black.krx");
  Insert(zeta, "zeta.krx");
  // Traced: Zeta and Alpha have no code and rank above the coded inks, with Zeta above Alpha by
  // name. Black (4) ranks above Cyan (1). Greatest first gives zeta, alpha, black, cyan, whatever
  // the insertion order.
  Browser().SetSortProperty(kMKRX_InkNameColumn);
  EXPECT_EQ((std::vector<std::string>{"zeta.krx", "alpha.krx", "black.krx", "cyan.krx"}), Names());
}

TEST_F(MKRX_PreviewFileBrowserTest, FilesOfOneNameInTwoFoldersSortByTheirWholePaths) {
  MKRX_PreviewFileItem* first = Insert({}, "a/plate.krx");
  MKRX_PreviewFileItem* second = Insert({}, "b/plate.krx");
  EXPECT_EQ("plate.krx", Text(first, kMKRX_FileNameColumn));
  EXPECT_EQ("plate.krx", Text(second, kMKRX_FileNameColumn));
  // The shown names tie, so the whole paths decide: the file under b/ compares greater.
  EXPECT_TRUE(second->CompareToItem(first, kMKRX_FileNameColumn));
  EXPECT_FALSE(first->CompareToItem(second, kMKRX_FileNameColumn));
  Browser().SetSortProperty(kMKRX_FileNameColumn);
  // An increasing sort puts the greater item first, so the b/ file is row 1; the decreasing order
  // below reverses that.
  EXPECT_EQ(second, Browser().FindItemForRow(1));
  Browser().SetSortOrder(kDataBrowserOrderDecreasing);
  EXPECT_EQ(first, Browser().FindItemForRow(1));
}

TEST_F(MKRX_PreviewFileBrowserTest, TheOwnerHearsOfEveryRowChangeAndSelection) {
  Recorder recorder(Browser());
  // Each insertion sends one order message, hence the two 'o's.
  MKRX_PreviewFileItem* first = Insert({});
  MKRX_PreviewFileItem* second = Insert({});
  EXPECT_EQ("oo", recorder.Take());
  Browser().SelectItem(first);
  EXPECT_EQ("+", recorder.Take());
  Browser().SelectItem(second);  // the first is deselected
  EXPECT_EQ("-+", recorder.Take());
  Browser().SetSortProperty(kMKRX_JobTitleColumn);
  EXPECT_EQ("o", recorder.Take());
  Browser().RemoveItem(second);  // selected: deselected, then removed
  EXPECT_EQ("-o", recorder.Take());

  // A row that does not own its separation leaves it alive.
  std::unique_ptr<IMPN_Separation> kept = Read({"Kept"});
  // The row is told it does not own the separation, so removing the row leaves kept to its
  // unique_ptr.
  Browser().InsertSeparation(kept.get(), false);
  Browser().RemoveAllRows();
  // The unowned insertion and the clearing of the list together add three order messages.
  EXPECT_EQ("ooo", recorder.Take());
  EXPECT_EQ("Kept", kept->GetTitle());
  EXPECT_EQ(0u, Browser().GetItemCount(kDataBrowserItemAnyState, nullptr, false));
}

TEST_F(MKRX_PreviewFileBrowserTest, TheSwatchIsTheFileInksColourOrTheUnknownInksIcon) {
  // Draws one cell into a white 24 by 18 RGBA bitmap. The translate and flip make y run downward
  // as in the list, so pixel rows count from the top. Returns CustomDrawItem's status.
  auto draw = [](MKRX_PreviewFileItem& row, DataBrowserPropertyID column,
                 std::vector<std::uint8_t>& bytes) {
    bytes.assign(24 * 18 * 4, 0xFF);
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    CGContextRef context = CGBitmapContextCreate(bytes.data(), 24, 18, 8, 24 * 4, space,
                                                 kCGImageAlphaPremultipliedLast);
    CGColorSpaceRelease(space);
    CGContextTranslateCTM(context, 0, 18);
    CGContextScaleCTM(context, 1, -1);
    OSStatus const status = row.CustomDrawItem(column, 0, CGRectMake(0, 0, 24, 18), context);
    CGContextRelease(context);
    return status;
  };
  auto pixel = [](std::vector<std::uint8_t> const& bytes, int x, int y) {
    // Bytes are row-major, 24 pixels of 4 bytes per row; the result packs red, green and blue as
    // 0xRRGGBB and drops alpha. Example: pixel (8, 9) starts at byte (9 * 24 + 8) * 4 = 896.
    std::size_t const i = static_cast<std::size_t>((y * 24 + x) * 4);
    return static_cast<std::uint32_t>(bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2]);
  };
  std::vector<std::uint8_t> bytes;
  MKRX_PreviewFileItem known(Read({"A", 1, 0, "Black", 4, 0, 150, true}).release(), true);
  ASSERT_FALSE(known.GetSeparation()->GetFileInk().IsUnknown());
  IMPN_RGBColor8 colour;
  known.GetSeparation()->GetFileInk().GetColor(colour);
  EXPECT_EQ(noErr, draw(known, kMKRX_InkSwatchColumn, bytes));
  std::uint32_t const expected =
      static_cast<std::uint32_t>(colour.red << 16 | colour.green << 8 | colour.blue);
  // Together these checks place a 16-pixel square at x 0 to 15 and y 1 to 16, with x 16 and y 0
  // left white.
  EXPECT_EQ(expected, pixel(bytes, 8, 9));    // inside the square, centred in the cell
  EXPECT_EQ(expected, pixel(bytes, 0, 1));    // its top row: (18 - 16) / 2 down
  EXPECT_EQ(0xFFFFFFu, pixel(bytes, 0, 0));   // above it
  EXPECT_EQ(0xFFFFFFu, pixel(bytes, 16, 9));  // right of it
  // The row draws only the swatch column; any other column returns eventNotHandledErr.
  EXPECT_EQ(eventNotHandledErr, draw(known, kMKRX_InkNameColumn, bytes));

  // No colour for the ink: no square of the default colour (the icon, when one is registered).
  MKRX_PreviewFileItem unknown(Read({"A", 1, 0, "Zeta", 0}).release(), true);
  ASSERT_TRUE(unknown.GetSeparation()->GetFileInk().IsUnknown());
  // The unknown ink still draws with noErr, yet its centre pixel differs from the colour the ink
  // reports, so no square of that colour is filled.
  EXPECT_EQ(noErr, draw(unknown, kMKRX_InkSwatchColumn, bytes));
  IMPN_RGBColor8 fallback;
  unknown.GetSeparation()->GetFileInk().GetColor(fallback);
  EXPECT_NE(static_cast<std::uint32_t>(fallback.red << 16 | fallback.green << 8 | fallback.blue),
            pixel(bytes, 8, 9));
}

}  // namespace
