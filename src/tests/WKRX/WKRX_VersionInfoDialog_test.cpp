// The version information dialog over sheets written for it: its title, the matrix's dots and
// bars in DIB pixels, the swap, the label views following the matrix's scrolling, and how a
// change of size is shared out.
#include "support/WKRX_DialogTest.h"

#include "IMPN/IMPN_Sheet.h"
#include "WKRX/WKRX_ListBrowsers.h"
#include "WKRX/WKRX_Startup.h"
#include "WKRX/WKRX_Utils.h"
#include "WKRX/WKRX_VersionInfoDialog.h"
#include "win/DibCanvas.h"
#include "win/ResourceLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class WKRXVersionInfo : public WKRX_DialogTest {
protected:
  void TearDown() override {
    if (m_Dialog.IsWindow())
      m_Dialog.DestroyWindow();
    m_Sheet.Reset();
    WKRX_DialogTest::TearDown();
  }
  // Black common to all versions, Cyan of "A", Magenta of "B", Yellow of both.
  IMPN_SheetReference Versioned() {
    WKRX_TestPlate black = WKRX_Plate("Black", 4);
    black.m_Versions = std::vector<std::string>{""};
    WKRX_TestPlate cyan = WKRX_Plate("Cyan", 1);
    cyan.m_Versions = std::vector<std::string>{"A"};
    WKRX_TestPlate magenta = WKRX_Plate("Magenta", 2);
    magenta.m_Versions = std::vector<std::string>{"B"};
    WKRX_TestPlate yellow = WKRX_Plate("Yellow", 3);
    yellow.m_Versions = std::vector<std::string>{"A", "B"};
    return MakeSheet({black, cyan, magenta, yellow});
  }
  void Open(IMPN_SheetReference sheet) {
    m_Sheet = sheet;
    ASSERT_TRUE(m_Sheet);
    m_Dialog.SetSheet(m_Sheet.Get());
    ASSERT_NE(m_Dialog.Create(m_Frame), nullptr);
  }
  std::wstring Title() {
    wchar_t text[256] = {};
    m_Dialog.GetWindowText(text, 256);
    return text;
  }
  RECT Place(HWND window) {
    RECT rect = {};
    ::GetWindowRect(window, &rect);
    ::MapWindowPoints(nullptr, m_Dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  }
  int RowOf(const std::string& ink) {
    const std::vector<IMPN_Separation*> rows = CKRX_VersionRows(*m_Sheet);
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i]->GetInkName() == ink)
        return static_cast<int>(i);
    return -1;
  }
  COLORREF InkColor(const std::string& ink) {
    IMPN_RGBColor8 rgb;
    CKRX_VersionRows(*m_Sheet)[static_cast<std::size_t>(RowOf(ink))]->GetInk().GetColor(rgb);
    return WKRX_Utils::RGB8ToColorRef(rgb);
  }

  IMPN_SheetReference m_Sheet;
  WKRX_VersionInfoDialog m_Dialog;
};

}  // namespace

TEST_F(WKRXVersionInfo, TitleCountsVersionsAndRows) {
  Open(Versioned());
  EXPECT_EQ(Title(), L"Palette: 2 Versions; 4 Separations");
  EXPECT_EQ(m_Dialog.Matrix().Columns(), 3);
  EXPECT_EQ(m_Dialog.Matrix().Rows(), 4);
  EXPECT_EQ(m_Dialog.Header().Labels().size(), 3u);
  EXPECT_EQ(m_Dialog.Shoulder().Labels().size(), 4u);
}

// Work and turn: each plate prints both sides; only the front's separations are rows.
TEST_F(WKRXVersionInfo, WorkAndTurnCountsOnlyTheFront) {
  GFIL_FileSpecVector files;
  int n = 0;
  for (std::uint16_t surface : {0, 0}) {
    PreviewFixture::PreviewFile file = PreviewFixture::PreviewFile::Make(512, 512, 8);
    file.job.title = "Turn";
    file.job.workStyle = 3;
    file.job.surface = surface;
    file.job.inkName = n % 2 ? "Cyan" : "Black";
    file.job.color = n % 2 ? 1 : 4;
    file.job.printOrder = static_cast<std::uint16_t>(++n);
    file.job.versions = std::vector<std::string>{"A"};
    const std::wstring path = m_Folder.File(L"turn" + std::to_wstring(n) + L".krx");
    PreviewFixture::Write(std::filesystem::path(path).u8string(), file);
    files.push_back(GFIL_SpecFromPlatformPath(path));
  }
  IMPN_Registry registry;
  registry.RegisterFiles(files, false);
  std::vector<IMPN_Sheet*> sheets;
  registry.GetAllSheets(sheets);
  ASSERT_EQ(sheets.size(), 1u);
  IMPN_SheetReference sheet(sheets[0]);
  sheet->Init();
  ASSERT_EQ(sheet->GetBackSurface().GetSeparations().size(), 2u);
  Open(sheet);
  EXPECT_EQ(Title(), L"Turn: 1 Versions; 2 Separations");
  EXPECT_EQ(m_Dialog.Matrix().Rows(), 2);
}

TEST_F(WKRXVersionInfo, DotsAndBarsInTheInksColours) {
  Open(Versioned());
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  for (bool transposed : {false, true}) {
    SCOPED_TRACE(transposed);
    DibCanvas canvas(200, 200, RGB(1, 2, 3));
    m_Dialog.Matrix().DoPaint(WTL::CDCHandle(canvas.dc()));
    // (version column, separation row) to pixel.
    auto at = [&](int column, int row) {
      const int along = column * 20 + 9;
      const int across = row * 20 + 9;
      return transposed ? canvas.at(across, along) : canvas.at(along, across);
    };
    const int black = RowOf("Black");
    const int magenta = RowOf("Magenta");
    const int yellow = RowOf("Yellow");
    for (int column = 0; column < 3; ++column)
      EXPECT_EQ(at(column, black), InkColor("Black")) << column;
    EXPECT_EQ(at(0, magenta), face);
    EXPECT_EQ(at(1, magenta), face);
    EXPECT_EQ(at(2, magenta), InkColor("Magenta"));
    EXPECT_EQ(at(1, yellow), InkColor("Yellow"));
    EXPECT_EQ(at(2, yellow), InkColor("Yellow"));
    // The cell's white edge.
    EXPECT_EQ(canvas.at(19, transposed ? 5 + 20 * magenta : 5 + 20 * magenta), RGB(255, 255, 255));
    m_Dialog.Swap();
  }
}

// The slanted labels are whole: each one's text begins with ink, at the foot of its box, where its
// first letter stands ("Common", not "ommon").
TEST_F(WKRXVersionInfo, TheSlantedLabelsBeginWithTheirFirstLetter) {
  Open(Versioned());
  WKRX_VersionHeaderView& header = m_Dialog.Header();
  ASSERT_EQ(header.Labels().size(), 3u);
  RECT client = {};
  header.GetClientRect(&client);
  DibCanvas canvas(client.right, client.bottom, RGB(1, 2, 3));
  header.Draw(canvas.dc(), client);
  // A device pixel back in a label's own slanted system: x along the label, y across it.
  const double root2 = std::sqrt(2.0);
  std::vector<int> ink(header.Labels().size(), 0);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const int faceSum = GetRValue(face) + GetGValue(face) + GetBValue(face);
  for (int y = 0; y < client.bottom; ++y) {
    for (int x = 0; x < client.right; ++x) {
      // Text, smoothed or not, is well darker than the face.
      const COLORREF c = canvas.at(x, y);
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) + 3 * 64 > faceSum)
        continue;
      for (std::size_t label = 0; label < ink.size(); ++label) {
        const double across = x + 0.5 - 20.0 * static_cast<double>(label);
        const double up = client.bottom - (y + 0.5);
        const double along = (across + up) / root2;
        const double side = (across - up) / root2;
        // The text starts 14 pixels along its box, which is 14 pixels deep; its edges are
        // left out.
        if (along >= 14 && along < 20 && side >= 2 && side < 12)
          ++ink[label];
      }
    }
  }
  for (std::size_t label = 0; label < ink.size(); ++label)
    EXPECT_GT(ink[label], 3) << label << " " << ink[label];
}

TEST_F(WKRXVersionInfo, SwappingTwiceRestoresTheLayout) {
  Open(Versioned());
  const RECT matrix = Place(m_Dialog.Matrix());
  m_Dialog.Swap();
  EXPECT_TRUE(m_Dialog.IsTransposed());
  EXPECT_EQ(m_Dialog.Shoulder().Labels().size(), 3u);
  EXPECT_EQ(m_Dialog.Header().Labels().size(), 4u);
  // Labels taller or wider than they want give the room to the matrix.
  RECT header = Place(m_Dialog.Header());
  EXPECT_EQ(header.bottom - header.top, m_Dialog.Header().PreferredSize().cy);
  const RECT grown = Place(m_Dialog.Matrix());
  EXPECT_GE(grown.bottom - grown.top, matrix.bottom - matrix.top);
  EXPECT_EQ(grown.top, header.bottom - 1);  // the matrix stands one pixel up and left
  m_Dialog.Swap();
  EXPECT_FALSE(m_Dialog.IsTransposed());
  EXPECT_EQ(m_Dialog.Shoulder().Labels().size(), 4u);
  const RECT places[] = {Place(m_Dialog.Header()), Place(m_Dialog.Shoulder()),
                         Place(m_Dialog.Matrix())};
  m_Dialog.Swap();
  m_Dialog.Swap();
  const RECT again[] = {Place(m_Dialog.Header()), Place(m_Dialog.Shoulder()),
                        Place(m_Dialog.Matrix())};
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(::EqualRect(&places[i], &again[i])) << i;
}

TEST_F(WKRXVersionInfo, ScrollingMovesBothLabelViews) {
  Open(Versioned());
  // A matrix smaller than its cells can scroll.
  m_Dialog.Matrix().SetWindowPos(nullptr, 0, 0, 30, 30, SWP_NOMOVE | SWP_NOZORDER);
  m_Dialog.Matrix().SetScrollOffset(20, 40);
  EXPECT_EQ(m_Dialog.Header().Offset().x, 20);
  EXPECT_EQ(m_Dialog.Shoulder().Offset().y, 40);
  m_Dialog.Matrix().SendMessageW(WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(m_Dialog.Shoulder().Offset().y, 0);
  EXPECT_EQ(m_Dialog.Header().Offset().x, 20);
}

TEST_F(WKRXVersionInfo, ASizeChangeGoesToTheMatrixPastTheLabelsPreferredSizes) {
  Open(Versioned());
  const RECT header = Place(m_Dialog.Header());
  const RECT shoulder = Place(m_Dialog.Shoulder());
  const RECT matrix = Place(m_Dialog.Matrix());
  RECT window = {};
  m_Dialog.GetWindowRect(&window);
  // Taller and wider: the labels are already as large as they want to be.
  m_Dialog.SetWindowPos(nullptr, 0, 0, window.right - window.left + 40,
                        window.bottom - window.top + 50, SWP_NOMOVE | SWP_NOZORDER);
  RECT r = Place(m_Dialog.Header());
  EXPECT_EQ(r.bottom - r.top, header.bottom - header.top);
  EXPECT_EQ(r.right - r.left, header.right - header.left + 40);
  r = Place(m_Dialog.Shoulder());
  EXPECT_EQ(r.bottom - r.top, shoulder.bottom - shoulder.top + 50);
  EXPECT_EQ(r.right - r.left, shoulder.right - shoulder.left);
  r = Place(m_Dialog.Matrix());
  EXPECT_EQ(r.right - r.left, matrix.right - matrix.left + 40);
  EXPECT_EQ(r.bottom - r.top, matrix.bottom - matrix.top + 50);
  // Shorter: the shoulder and the matrix shrink first.
  m_Dialog.SetWindowPos(nullptr, 0, 0, window.right - window.left + 40,
                        window.bottom - window.top + 20, SWP_NOMOVE | SWP_NOZORDER);
  r = Place(m_Dialog.Shoulder());
  EXPECT_EQ(r.bottom - r.top, shoulder.bottom - shoulder.top + 20);
  r = Place(m_Dialog.Header());
  EXPECT_EQ(r.bottom - r.top, header.bottom - header.top);
}

// A translation is no printf format: a percent sign in it stays as written, and only its "%i"
// fields take the numbers. The test language has "100 % d..." in both texts.
TEST_F(WKRXVersionInfo, TranslatedTextsTakeOnlyTheirNumbers) {
  const HMODULE library = LoadResourceLibraryBesideTests(L"WKRX_TestLanguage.dll");
  ASSERT_NE(library, nullptr);
  WKRX_Startup::Module().SetResourceInstance(library);
  Open(Versioned());
  WKRX_WarnRejectedFiles(m_Frame, 2);
  WKRX_Startup::Module().SetResourceInstance(nullptr);
  FreeLibrary(library);

  EXPECT_EQ(Title(), L"Palette: 2 Fassungen; 4 Auszüge (100 % deckend)");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text.rfind(L"2 Dateien (100 % der Prüfung) wurden nicht hinzugefügt.", 0),
            0u);
}

// Every Versioning Info dialog loads the swap button's picture; it goes with the dialog.
TEST_F(WKRXVersionInfo, TheSwapPictureGoesWithTheDialog) {
  Open(Versioned());
  const auto icon = reinterpret_cast<HICON>(SendMessageW(
      m_Dialog.GetDlgItem(WKRX_VersionInfoDialog::kSwapButton), BM_GETIMAGE, IMAGE_ICON, 0));
  ASSERT_NE(icon, nullptr);
  ICONINFO info = {};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);

  m_Dialog.DestroyWindow();

  info = {};
  EXPECT_FALSE(GetIconInfo(icon, &info)) << "the icon was destroyed with the dialog";
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
}
