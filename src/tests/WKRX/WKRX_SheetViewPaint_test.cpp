#include "support/WKRX_ViewFixture.h"

#include "CKRX/CKRX_SheetView.h"
#include "IMPN/IMPN_Surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const COLORREF kUnpainted = RGB(1, 2, 3);

// Four plates inked in bands of their own, so that the tiles hold many ink sets; three tiles
// across and down at 1:1, the last ones narrow.
IMPN_Sheet* MakeBandedSheet() {
  static int sm_Serial = 0;
  static const char* const kInks[] = {"Cyan", "Magenta", "Yellow", "Black"};
  GFIL_FileSpecVector front;
  for (int plate = 0; plate < 4; ++plate) {
    PreviewFixture::PreviewFile file = PreviewFixture::PreviewFile::Make(1300, 1100, 8);
    file.job.inkName = kInks[plate];
    file.job.color = static_cast<std::uint16_t>(1 + plate);
    const std::uint32_t period = 11 + 6 * static_cast<std::uint32_t>(plate);
    file.image.bits = [period, plate](std::uint32_t x, std::uint32_t y) {
      return (x + (plate + 1) * y) % period < period / 2;
    };
    const std::string path = PreviewFixture::TempFilePath(
        "wkrx_paint" + std::to_string(++sm_Serial) + "_" + std::to_string(plate) + ".tif");
    PreviewFixture::Write(path, file);
    front.push_back(PreviewFixture::SpecFromPath(path));
  }
  GFIL_FileSpecVector back;
  return new IMPN_Sheet(front, back);
}

// The colour a tile pixel shows, read here pixel by pixel.
COLORREF TileColour(const IMPN_BitMap& tile, long x, long y) {
  auto entry = [&tile](long index) -> COLORREF {
    if (tile.palette == nullptr || index >= tile.palette->count)
      return RGB(255, 255, 255);
    const IMPN_RGBColor8& c = tile.palette->entries[index];
    return RGB(c.red, c.green, c.blue);
  };
  switch (tile.kind) {
    case kIMPN_BitMapIndexed:
      return entry(tile.pixels[y * tile.rowBytes + x]);
    case kIMPN_BitMapUniformIndex:
      return entry(tile.pixels[0]);
    case kIMPN_BitMapRGB: {
      const std::uint8_t* p = tile.pixels + y * tile.rowBytes + 3 * x;
      return RGB(p[2], p[1], p[0]);
    }
    default:
      return RGB(tile.pixels[2], tile.pixels[1], tile.pixels[0]);
  }
}

// One tile of the front as the client area shows it: where it lies and its pixels' colours.
struct ShownTile {
  RECT client = {0, 0, 0, 0};
  std::vector<COLORREF> colours;  // row by row over client
};

class WKRXSheetViewPaint : public WKRX_ViewTest, public testing::WithParamInterface<long> {
protected:
  void SetUp() override {
    WKRX_ViewTest::SetUp();
    m_System.sleep = [this](DWORD milliseconds) { m_Slept.push_back(milliseconds); };
    m_Scope.reset();
    m_Scope = std::make_unique<WKRX_SystemScope>(m_System);
    m_Canvas = std::make_unique<WKRX_DibCanvas>(900, 800, kUnpainted);
    m_Viewer->SetWindowPos(nullptr, 0, 0, 700, 600, SWP_NOMOVE | SWP_NOZORDER);
    m_Viewer->SetSheet(MakeBandedSheet());
    View().m_ShowPlateEdge = false;
    View().SetZoomLevel(kIMPN_ZoomLevel1to1, false);
    for (long turn = 0; turn < GetParam(); turn += 90)
      View().Rotate(90);
    // At every turn one corner of four tiles lies inside the view, away from its edges.
    View().ScrollViewTo(300, 300, false);
    m_Slept.clear();
  }

  // Every front tile the client area shows, each pixel placed by the portable view's geometry.
  std::vector<ShownTile> ShownTiles() {
    IMPN_Surface& front = View().Sheet()->GetFrontSurface();
    IMPN_TiledImage* image = front.GetTiledImage();
    const IMPN_ZoomLevel level = View().ZoomLevel();
    const long w = View().Sheet()->GetImageWidth(level);
    const long l = View().Sheet()->GetImageLength(level);
    const long rotation = View().Rotation();
    const bool sideways = rotation == 90 || rotation == 270;
    const POINT scroll = View().ScrollPosition();
    const SIZE client = ViewClient();
    auto toClient = [&](const IMPN_RectT<long>& r) {
      const IMPN_RectT<long> v =
          CKRX_SheetView::TransformRect(r, -rotation, sideways ? l : w, sideways ? w : l);
      return RECT{v.left - scroll.x, v.top - scroll.y, v.left + v.width - scroll.x,
                  v.top + v.height - scroll.y};
    };
    std::vector<ShownTile> shown;
    const long tw = image->GetTileWidth(level);
    const long th = image->GetTileLength(level);
    for (long top = 0; top < l; top += th) {
      for (long left = 0; left < w; left += tw) {
        const IMPN_BitMap* tile =
            image->GetTile(top, left, level, static_cast<long>(front.GetTimeStamp()));
        if (tile == nullptr)
          continue;
        ShownTile s;
        s.client = toClient(tile->rect);
        if (s.client.right <= 0 || s.client.bottom <= 0 || s.client.left >= client.cx ||
            s.client.top >= client.cy)
          continue;
        const long cw = s.client.right - s.client.left;
        s.colours.assign(static_cast<std::size_t>(cw * (s.client.bottom - s.client.top)),
                         CLR_INVALID);
        for (long y = 0; y < tile->rect.height; ++y) {
          for (long x = 0; x < tile->rect.width; ++x) {
            const RECT at =
                toClient(IMPN_RectT<long>(tile->rect.top + y, tile->rect.left + x, 1, 1));
            s.colours[(at.top - s.client.top) * cw + (at.left - s.client.left)] =
                TileColour(*tile, x, y);
          }
        }
        shown.push_back(std::move(s));
      }
    }
    return shown;
  }

  // Compares the canvas with the tiles inside clip (client coordinates) and counts the wrong
  // pixels; pixels outside clip must be unpainted.
  long WrongPixels(const std::vector<ShownTile>& tiles, HRGN clip) {
    const SIZE client = ViewClient();
    long wrong = 0;
    std::vector<bool> covered(static_cast<std::size_t>(client.cx * client.cy), false);
    for (const ShownTile& tile : tiles) {
      const long cw = tile.client.right - tile.client.left;
      for (long y = std::max(tile.client.top, 0L); y < std::min(tile.client.bottom, client.cy);
           ++y) {
        for (long x = std::max(tile.client.left, 0L); x < std::min(tile.client.right, client.cx);
             ++x) {
          covered[y * client.cx + x] = true;
          const bool inside = clip == nullptr || PtInRegion(clip, x, y);
          const COLORREF want =
              inside ? tile.colours[(y - tile.client.top) * cw + (x - tile.client.left)]
                     : kUnpainted;
          if (m_Canvas->Pixel(x, y) != want && ++wrong <= 3)
            ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex
                          << m_Canvas->Pixel(x, y) << " not " << want;
        }
      }
    }
    // The tiles cover the whole client area: the image is larger than the view.
    EXPECT_EQ(std::count(covered.begin(), covered.end(), false), 0);
    return wrong;
  }

  static long TilesMeeting(const std::vector<ShownTile>& tiles, HRGN region) {
    return static_cast<long>(
        std::count_if(tiles.begin(), tiles.end(), [region](const ShownTile& t) {
          return RectInRegion(region, &t.client) != FALSE;
        }));
  }

  std::vector<DWORD> m_Slept;
};

TEST_P(WKRXSheetViewPaint, AWholePaintShowsEveryTileWhereTheViewPutsItWithAPauseEach) {
  Paint();
  const std::vector<ShownTile> tiles = ShownTiles();
  EXPECT_EQ(tiles.size(), 4u);
  EXPECT_EQ(WrongPixels(tiles, nullptr), 0);
  EXPECT_EQ(m_Slept, std::vector<DWORD>(tiles.size(), 5));
  // One bitmap for all tiles, and for the next paint too.
  Paint();
  EXPECT_EQ(View().TileCanvas().BitmapsMade(), 1);
}

// A region of two small pieces in opposite corners: its bounding box meets every tile, the region
// only the two tiles under the pieces.
TEST_P(WKRXSheetViewPaint, APartialPaintDrawsOnlyTheTilesThatMeetItsRegion) {
  const SIZE client = ViewClient();
  HRGN region = CreateRectRgn(10, 12, 70, 52);
  HRGN corner = CreateRectRgn(client.cx - 80, client.cy - 60, client.cx - 9, client.cy - 7);
  CombineRgn(region, region, corner, RGN_OR);
  DeleteObject(corner);
  SelectClipRgn(m_Canvas->DC(), region);
  Paint();
  SelectClipRgn(m_Canvas->DC(), nullptr);
  const std::vector<ShownTile> tiles = ShownTiles();
  RECT box;
  GetRgnBox(region, &box);
  HRGN boxRegion = CreateRectRgnIndirect(&box);
  EXPECT_EQ(TilesMeeting(tiles, boxRegion), 4);
  DeleteObject(boxRegion);
  EXPECT_EQ(TilesMeeting(tiles, region), 2);
  EXPECT_EQ(m_Slept, std::vector<DWORD>(2, 5));
  EXPECT_EQ(WrongPixels(tiles, region), 0);
  DeleteObject(region);
}

// The window's own paint: only the invalidated part's tile is drawn.
TEST_P(WKRXSheetViewPaint, WMPaintDrawsOnlyTheTilesOfTheInvalidatedPart) {
  ShowWindow(*m_Frame, SW_SHOWNOACTIVATE);
  View().UpdateWindow();
  m_Slept.clear();
  const RECT part = {20, 20, 60, 50};
  View().InvalidateRect(&part, FALSE);
  View().UpdateWindow();
  HRGN region = CreateRectRgnIndirect(&part);
  EXPECT_EQ(TilesMeeting(ShownTiles(), region), 1);
  EXPECT_EQ(m_Slept, std::vector<DWORD>(1, 5));
  DeleteObject(region);
}

INSTANTIATE_TEST_SUITE_P(Turns, WKRXSheetViewPaint, testing::Values(0L, 90L, 180L, 270L));

}  // namespace
