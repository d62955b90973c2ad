// The colour types use names that windows.h makes macros of: the fixture reads them first.
#include "support/WKRX_PaletteTest.h"

#include "WKRX/WKRX_PaletteControls.h"
#include "WKRX/WKRX_PaletteMessages.h"
#include "win/DibCanvas.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(200, 40, 20);
constexpr COLORREF kBlue = RGB(10, 60, 220);

// Builds the owner-draw notice a parent would pass for a full repaint, so a test can call DrawItem
// directly on any DC. Only type, window, DC, rectangle, state and action are set, and every other
// field stays zero.
DRAWITEMSTRUCT DrawItemOf(HWND control, HDC dc, RECT rect, UINT state) {
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_BUTTON;
  item.hwndItem = control;
  item.hDC = dc;
  item.rcItem = rect;
  item.itemState = state;
  item.itemAction = ODA_DRAWENTIRE;
  return item;
}

// The icon as the system draws it at (x, y), for comparison.
std::vector<DWORD> IconPicture(UINT id, int size, int width, int height, int x, int y) {
  // The icon is drawn onto a white canvas the same size as the control's canvas, so a snapshot
  // comparison covers the margin around the icon as well.
  DibCanvas canvas(width, height, kWhite);
  WKRX_OwnedIcon icon = WKRX_LoadIcon(id, size);
  // ASSERT cannot be used in a function that returns a value, so a failed load is only reported
  // here, and the caller's comparison then decides the test.
  EXPECT_TRUE(icon) << id;
  DrawIconEx(canvas.dc(), x, y, icon.get(), size, size, 0, nullptr, DI_NORMAL);
  return canvas.snapshot();
}

// Each test gets a fresh swatch created as a child of the base fixture's frame window, so colours
// and flags set in one test never carry into the next.
class WKRXPaletteControls : public WKRX_PaletteTest {
protected:
  void SetUp() override {
    WKRX_PaletteTest::SetUp();
    // The window's 18 x 18 size matches the rectangle DrawSwatch passes, and the ASSERT stops the
    // test before any drawing if creation fails.
    ASSERT_NE(m_Swatch.Create(m_Frame, RECT{2, 2, 20, 20}, 4101), nullptr);
  }
  // The swatch drawn 18 x 18 with state, on white.
  void DrawSwatch(DibCanvas& canvas, UINT state) {
    // The item rectangle covers the whole 18 x 18 canvas, so canvas coordinates and control
    // coordinates are the same in every swatch check.
    DRAWITEMSTRUCT item = DrawItemOf(m_Swatch, canvas.dc(), RECT{0, 0, 18, 18}, state);
    m_Swatch.DrawItem(&item);
  }

  WKRX_InkSwatchControl m_Swatch;
};

// The checked points fit a split along x + y = 17. (3, 13) sums to 16 and shows the default
// colour, and (14, 4) sums to 18 and shows the current one. Pixels on the line itself are checked
// only in the solid case of the next test.
TEST_F(WKRXPaletteControls, ASwatchOfTwoColoursSplitsAlongTheRisingDiagonal) {
  m_Swatch.SetDefaultColor(kRed);
  m_Swatch.SetCurrentColor(kBlue);
  DibCanvas canvas(18, 18, kWhite);
  DrawSwatch(canvas, 0);
  EXPECT_EQ(canvas.at(3, 3), kRed);     // upper left: the default ink
  EXPECT_EQ(canvas.at(14, 14), kBlue);  // lower right: the chosen ink
  EXPECT_EQ(canvas.at(3, 13), kRed);    // near the bottom-left corner, above the diagonal
  EXPECT_EQ(canvas.at(14, 4), kBlue);   // near the top-right corner, below it
  EXPECT_EQ(canvas.at(1, 1), kWhite);   // the 2-px margin stays untouched without a frame
  EXPECT_EQ(canvas.at(16, 16), kWhite);
}

TEST_F(WKRXPaletteControls, SwatchColoursFollowThePressAndTheEnabledState) {
  struct Case {
    const char* name;
    COLORREF first;
    COLORREF second;
    UINT state;
    COLORREF shownFirst;
    COLORREF shownSecond;
  };
  // Worked numbers for the pressed case: 200/2 = 100, 100/2 = 50 and 51/2 = 25, since integer
  // halving drops the remainder. The blue (10, 60, 220) becomes (5, 30, 110). Pressed black is the
  // exception and shows white.
  const Case cases[] = {
      {"equal colours are one solid square", kRed, kRed, 0, kRed, kRed},
      {"pressed halves each byte", RGB(200, 100, 51), kBlue, ODS_SELECTED, RGB(100, 50, 25),
       RGB(5, 30, 110)},
      {"pressed black shows white", RGB(0, 0, 0), RGB(0, 0, 0), ODS_SELECTED, kWhite, kWhite},
      {"pressed while disabled is not darkened", kRed, kBlue, ODS_SELECTED | ODS_DISABLED, kRed,
       kBlue},
  };
  for (const Case& c : cases) {
    m_Swatch.SetDefaultColor(c.first);
    m_Swatch.SetCurrentColor(c.second);
    // The odd background matches none of the expected colours, so a pixel the swatch leaves
    // unpainted cannot pass as any of them.
    DibCanvas canvas(18, 18, RGB(1, 2, 3));
    DrawSwatch(canvas, c.state);
    EXPECT_EQ(canvas.at(3, 3), c.shownFirst) << c.name;
    EXPECT_EQ(canvas.at(14, 14), c.shownSecond) << c.name;
    if (c.first == c.second) {
      // Solid: the whole inner square, diagonal included.
      for (int i = 2; i < 16; ++i)
        EXPECT_EQ(canvas.at(i, 17 - i), c.shownFirst) << c.name << " at " << i;
    }
  }
}

// Columns 0 and 1 take the frame colour, and the inner colour starts at column 2. The far corner
// (17, 17) proves the frame also covers the bottom-right edge.
TEST_F(WKRXPaletteControls, AFramedSwatchDrawsTwoFramesBlackOrGreyWhenDisabled) {
  m_Swatch.SetDefaultColor(kRed);
  m_Swatch.SetCurrentColor(kRed);
  m_Swatch.SetFramed(true);
  for (const auto& [state, frame] :
       {std::pair<UINT, COLORREF>{0, RGB(0, 0, 0)},
        std::pair<UINT, COLORREF>{ODS_DISABLED, RGB(0xBB, 0xBB, 0xBB)}}) {
    DibCanvas canvas(18, 18, kWhite);
    DrawSwatch(canvas, state);
    EXPECT_EQ(canvas.at(0, 5), frame);
    EXPECT_EQ(canvas.at(1, 5), frame);
    EXPECT_EQ(canvas.at(2, 5), kRed);
    EXPECT_EQ(canvas.at(17, 17), frame);
  }
}

// A newly created swatch reports an unknown ink before any colour is set, and it draws the
// resource picture instead of colour halves.
TEST_F(WKRXPaletteControls, AnUnknownInkShowsTheUnknownInkPictureUntilADefaultColourArrives) {
  EXPECT_TRUE(m_Swatch.IsUnknown());
  DibCanvas canvas(18, 18, kWhite);
  DrawSwatch(canvas, 0);
  // The picture as the resource holds it, at the inner rectangle's corner.
  DibCanvas expected(18, 18, kWhite);
  // The expected image is built with plain GDI: the resource bitmap is selected into a memory DC
  // and copied 16 x 16 to (2, 2), leaving the 2-pixel white margin.
  WTL::CBitmap bitmap(ATL::AtlLoadBitmap(MAKEINTRESOURCEW(WKRX_Ids::kBitmapUnknownInk)));
  ASSERT_FALSE(bitmap.IsNull());
  const HDC source = CreateCompatibleDC(expected.dc());
  const HGDIOBJ old = SelectObject(source, static_cast<HBITMAP>(bitmap));
  BitBlt(expected.dc(), 2, 2, 16, 16, source, 0, 0, SRCCOPY);
  // The old object is selected back before DeleteDC, so the bitmap is no longer held by the DC
  // when CBitmap releases it.
  SelectObject(source, old);
  DeleteDC(source);
  EXPECT_EQ(canvas.snapshot(), expected.snapshot());

  // White is a colour like any other: a default of white still ends the picture.
  m_Swatch.SetDefaultColor(kWhite);
  EXPECT_FALSE(m_Swatch.IsUnknown());
  m_Swatch.SetCurrentColor(kWhite);
  // The odd background shows that the white at the inner corners (2, 2) and (15, 15) was painted
  // by the swatch and is not left-over canvas.
  DibCanvas solid(18, 18, RGB(1, 2, 3));
  DrawSwatch(solid, 0);
  EXPECT_EQ(solid.at(2, 2), kWhite);
  EXPECT_EQ(solid.at(15, 15), kWhite);
}

// The transparent flag and the pressed state together pick one of four icons. Each case draws into
// a 16 x 16 rectangle at (2, 2) on a 20 x 20 canvas, and the result is compared with the system's
// own drawing of the expected icon at that spot.
TEST_F(WKRXPaletteControls, TheInkTypeShowsOneOfFourIcons) {
  WKRX_InkTypeControl control;
  ASSERT_NE(control.Create(m_Frame, RECT{45, 3, 61, 19}, 4103), nullptr);
  struct Case {
    bool transparent;
    UINT state;
    UINT icon;
  };
  const Case cases[] = {{false, 0, WKRX_Ids::kIconInkOpaque},
                        {false, ODS_SELECTED, WKRX_Ids::kIconInkOpaquePressed},
                        {true, 0, WKRX_Ids::kIconInkTransparent},
                        {true, ODS_SELECTED, WKRX_Ids::kIconInkTransparentPressed}};
  for (const Case& c : cases) {
    control.SetState(c.transparent);
    EXPECT_EQ(control.State(), c.transparent);
    DibCanvas canvas(20, 20, kWhite);
    DRAWITEMSTRUCT item = DrawItemOf(control, canvas.dc(), RECT{2, 2, 18, 18}, c.state);
    control.DrawItem(&item);
    EXPECT_EQ(canvas.snapshot(), IconPicture(c.icon, 16, 20, 20, 2, 2)) << c.icon;
  }
  // The four pictures differ, so the comparison above tells them apart.
  EXPECT_NE(IconPicture(WKRX_Ids::kIconInkOpaque, 16, 20, 20, 2, 2),
            IconPicture(WKRX_Ids::kIconInkTransparent, 16, 20, 20, 2, 2));
  EXPECT_NE(IconPicture(WKRX_Ids::kIconInkOpaque, 16, 20, 20, 2, 2),
            IconPicture(WKRX_Ids::kIconInkOpaquePressed, 16, 20, 20, 2, 2));
}

// Every panel of every palette draws the same few pictures: one copy of each, per size.
TEST_F(WKRXPaletteControls, EachPictureIsLoadedOnceForAllControls) {
  // The image cache is keyed by resource id and size together. A repeated request returns the same
  // handle, while another size or another id gives a different one.
  const HICON opaque = WKRX_PaletteImages::Icon(WKRX_Ids::kIconInkOpaque, 16);
  ASSERT_NE(opaque, nullptr);
  EXPECT_EQ(WKRX_PaletteImages::Icon(WKRX_Ids::kIconInkOpaque, 16), opaque);
  EXPECT_NE(WKRX_PaletteImages::Icon(WKRX_Ids::kIconInkOpaque, 32), opaque);
  EXPECT_NE(WKRX_PaletteImages::Icon(WKRX_Ids::kIconInkTransparent, 16), opaque);
  // Bitmaps are requested by id alone, so there is one shared handle per bitmap resource.
  const HBITMAP unknown = WKRX_PaletteImages::Bitmap(WKRX_Ids::kBitmapUnknownInk);
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(WKRX_PaletteImages::Bitmap(WKRX_Ids::kBitmapUnknownInk), unknown);
}

TEST_F(WKRXPaletteControls, TheIconButtonCentresItsIcon) {
  // The same icon id is passed for both pictures, so the state given to DrawItem cannot change
  // what is drawn.
  WKRX_IconButton button(WKRX_Ids::kIconVersionInfo, WKRX_Ids::kIconVersionInfo, 16);
  ASSERT_NE(button.Create(m_Frame, RECT{250, 4, 271, 25}, 4303), nullptr);
  DibCanvas canvas(21, 21, kWhite);
  DRAWITEMSTRUCT item = DrawItemOf(button, canvas.dc(), RECT{0, 0, 21, 21}, 0);
  button.DrawItem(&item);
  // (21 - 16) / 2 = 2, in whole pixels.
  EXPECT_EQ(canvas.snapshot(), IconPicture(WKRX_Ids::kIconVersionInfo, 16, 21, 21, 2, 2));
}

TEST_F(WKRXPaletteControls, TheTextBoxCyclesItsTextsAndIgnoresAnIndexEqualToTheCount) {
  WKRX_TextBoxButton box;
  // Asking for the next text with an empty list leaves the index at 0 instead of failing.
  box.ShowNextText();  // no texts: nothing to show
  EXPECT_EQ(box.TextIndex(), 0u);
  box.AddText(L"Cyan");
  box.AddText(L"plate1.krx");
  box.AddText(L"CMYK");
  box.SetTextIndex(2);
  EXPECT_EQ(box.TextIndex(), 2u);
  // With three texts, valid indexes are 0 to 2, so 3 is dropped and the index stays 2. The next
  // call then wraps from the last text back to 0.
  box.SetTextIndex(3);
  EXPECT_EQ(box.TextIndex(), 2u);
  box.ShowNextText();
  EXPECT_EQ(box.TextIndex(), 0u);
  box.ShowNextText();
  EXPECT_EQ(box.TextIndex(), 1u);
}

TEST_F(WKRXPaletteControls, APressHeldStillAsksTheParentForAPanelDragAndTheLeaveCancels) {
  WKRX_TextBoxButton box;
  ASSERT_NE(box.Create(m_Frame, RECT{119, 3, 265, 19}, 4105), nullptr);
  // The press starts tracking, and a hover arriving while tracking asks the parent for a drag. It
  // posts the hover point packed as (12, 6) into wParam and passes 0 as lParam, returns 0 and ends
  // tracking.
  box.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 5));
  EXPECT_TRUE(box.IsTracking());
  EXPECT_EQ(box.SendMessage(WM_MOUSEHOVER, MK_LBUTTON, MAKELPARAM(12, 6)), 0);
  EXPECT_FALSE(box.IsTracking());
  const auto drags = m_Frame.Of(WKRX_WM_BEGINPANELDRAG);
  ASSERT_EQ(drags.size(), 1u);
  EXPECT_EQ(drags[0].m_wParam, static_cast<WPARAM>(MAKELONG(12, 6)));
  EXPECT_EQ(drags[0].m_lParam, 0);
  box.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(12, 6));

  // A press released at once is a plain click: no drag.
  m_Frame.m_Received.clear();
  box.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 5));
  // The leave ends tracking before any hover arrives, so the release that follows is a plain
  // click.
  box.SendMessage(WM_MOUSELEAVE);
  EXPECT_FALSE(box.IsTracking());
  box.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 5));
  EXPECT_TRUE(m_Frame.Of(WKRX_WM_BEGINPANELDRAG).empty());
  // Releases the mouse capture in case the press captured it, so later tests on this thread start
  // without it.
  ReleaseCapture();
}

TEST_F(WKRXPaletteControls, TheTrackBarAsksForItemNoticesAndDrawsNothingItself) {
  WKRX_TrackBarCtrl bar;
  ASSERT_NE(bar.Create(m_Frame, RECT{66, 2, 116, 20}, 4104), nullptr);
  // The track bar is created with a 0 to 100 range and with the TBS_BOTH and TBS_NOTICKS style
  // bits.
  EXPECT_EQ(bar.SendMessage(TBM_GETRANGEMAX), 100);
  EXPECT_EQ(bar.SendMessage(TBM_GETRANGEMIN), 0);
  EXPECT_EQ(bar.GetStyle() & (TBS_BOTH | TBS_NOTICKS), static_cast<DWORD>(TBS_BOTH | TBS_NOTICKS));
  NMCUSTOMDRAW draw{};
  // The notice is sent as OCM_NOTIFY, the reflected form of the message, so it is handled by the
  // control's own code rather than by a parent.
  draw.hdr = NMHDR{bar.m_hWnd, 4104, static_cast<UINT>(NM_CUSTOMDRAW)};
  draw.dwDrawStage = CDDS_PREPAINT;
  // At prepaint the bar asks for a notice per item, and at each item it returns CDRF_DODEFAULT, so
  // the common control paints every part itself.
  EXPECT_EQ(bar.SendMessage(ATL::OCM_NOTIFY, 4104, reinterpret_cast<LPARAM>(&draw)),
            CDRF_NOTIFYITEMDRAW);
  draw.dwDrawStage = CDDS_ITEMPREPAINT;
  EXPECT_EQ(bar.SendMessage(ATL::OCM_NOTIFY, 4104, reinterpret_cast<LPARAM>(&draw)),
            CDRF_DODEFAULT);
}

}  // namespace
