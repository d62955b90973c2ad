/*
 * Exercises a separation read from a tiled preview TIFF, which the PreviewFixture helpers write to
 * a temporary file and open through TIFX_KRXFile. The separation takes its job fields, versions
 * and ink from the file. On first read it classifies each tile as blank, full or mixed and keeps
 * that state, so later reads, density sums and inked-pixel counts can use it without the file. The
 * tests cover whole and stepped tile reads, failures from a deleted or spoiled file, counts past
 * 2^32, thumbnails and the time stamps that change with visibility and ink.
 */
#include "IMPN/IMPN_Separation.h"

#include "JobTreeFiles.h"
#include "SpecFromPath.h"
#include "TIFX/TIFX_StoredTile.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace PreviewFixture;

namespace {
// A grey ramp that wraps every 256 steps, so each thumbnail pixel can be checked against its
// coordinates.
std::uint8_t Grey(std::uint32_t x, std::uint32_t y) {
  return static_cast<std::uint8_t>((x * 3 + y) & 0xFF);
}

// 3 x 2 tiles: blank, full, every odd pixel; left half inked, blank, blank.
PreviewFile TiledFile() {
  // 1536 x 1024 is three tiles across and two down at the 512-pixel tile size the tests read with.
  PreviewFile file = PreviewFile::Make(1536, 1024, 8);
  file.image.bits = [](std::uint32_t x, std::uint32_t y) {
    // Top row: x below 512 is blank, up to 1024 fully inked, and beyond that only odd columns are
    // inked. Bottom row: only the first 256 columns are inked, so its first tile is mixed and the
    // others are blank.
    if (y < 512)
      return x < 512 ? false : x < 1024 ? true : (x % 2) == 1;
    return x < 256;
  };
  file.thumbnail.grey = Grey;
  return file;
}

class SeparationTiles : public ::testing::Test {
protected:
  void SetUp() override {
    path = TempFilePath("tiles.tif");
    Write(path, TiledFile());
    TIFX_KRXFile file(PreviewFixture::SpecFromPath(path));
    file.Open();
    separation = std::make_unique<IMPN_Separation>(file);
    separation->Init();
  }

  std::string path;
  std::unique_ptr<IMPN_Separation> separation;
  // One 1-bit tile is 512 rows of 64 bytes. The fill 0xAA differs from 0x00, 0xFF and 0x55, so
  // every byte a read writes shows.
  std::vector<std::uint8_t> tile = std::vector<std::uint8_t>(64 * 512, 0xAA);
};
}  // namespace

TEST(Separation, TakesTheJobFieldsOfTheFile) {
  PreviewFile file = JobTreeFiles::SmallFile("Folder", 3, "PANTONE 123 C", 0);
  file.job.signature = 7;
  file.job.printOrder = 5;
  file.job.printTime = "2006:01:02 03:04:05";
  // A real plate: its area does not fit 32 bits.
  file.job.pressSheet = Edges{0, 0, 70000, 100000};
  file.image.xResolution = 1270.5f;
  auto krx = JobTreeFiles::WriteAndOpen("fields.tif", file);
  IMPN_Separation s(*krx);

  EXPECT_EQ(s.GetTitle(), "Folder");
  EXPECT_EQ(s.GetSignature(), 7);
  EXPECT_EQ(s.GetSheetNumber(), 2);
  EXPECT_FALSE(s.IsFront());
  EXPECT_EQ(s.GetPrintOrder(), 5);
  EXPECT_EQ(s.GetColorCode(), 0);
  EXPECT_EQ(s.GetInkName(), "PANTONE 123 C");
  EXPECT_EQ(s.ToString(), "PANTONE 123 C");
  EXPECT_EQ(s.GetPrintTime(), "2006:01:02 03:04:05");
  EXPECT_FLOAT_EQ(s.GetResolution(), 1270.5f);
  // 70000 x 100000 is 7 x 10^9, above 2^32 at about 4.29 x 10^9, so the expected area only fits a
  // 64-bit value.
  EXPECT_EQ(s.GetPressSheetArea(), 7000000000ULL);
  EXPECT_EQ(s.GetTileWidth(), 512);
  EXPECT_EQ(s.GetTilesAcross(), 1);
  EXPECT_EQ(s.GetTileCount(), 1);
  EXPECT_EQ(s.GetThumbnailDirectory(), 1);
  EXPECT_TRUE(s.IsVisible());
  EXPECT_TRUE(s.IsTransparent());
  EXPECT_EQ(s.GetTimeStamp(), 0u);
  EXPECT_EQ(krx->CurrentDirectory(), 0);
}

TEST(Separation, FindsTheThumbnailInTheThirdDirectory) {
  PreviewFile file = PreviewFile::Make(1024, 512, 4);
  file.thumbnailAt = ThumbnailAt::Ifd2;
  file.thumbnail.grey = Grey;
  auto krx = JobTreeFiles::WriteAndOpen("ifd2.tif", file);
  IMPN_Separation s(*krx);
  s.Init();
  EXPECT_EQ(s.GetThumbnailDirectory(), 2);
  // The 1024 x 512 image at scale 4 gives the 256 x 128 thumbnail. The return value 512 * 512 is
  // the size of the one whole tile handed back, and its pixels are addressed with a row stride of
  // 512.
  EXPECT_EQ(s.GetThumbnailScale(), 4);
  IMPN_BitMap bitmap;
  long width = 0, length = 0;
  EXPECT_EQ(s.GetThumbnail(bitmap, width, length), 512 * 512);
  EXPECT_EQ(width, 256);
  EXPECT_EQ(length, 128);
  ASSERT_NE(bitmap.pixels, nullptr);
  EXPECT_EQ(bitmap.pixels[5 * 512 + 7], Grey(7, 5));
  // The caller owns the thumbnail pixels and frees them with delete[].
  delete[] bitmap.pixels;
}

TEST(Separation, VersionsAndCommonPlates) {
  PreviewFile common = JobTreeFiles::SmallFile();
  // A version list holding one empty name marks the plate as common to all versions, with no names
  // of its own.
  common.job.versions = std::vector<std::string>{""};
  auto krx = JobTreeFiles::WriteAndOpen("common.tif", common);
  IMPN_Separation c(*krx);
  EXPECT_TRUE(c.HasVersions());
  EXPECT_TRUE(c.IsCommonToAllVersions());
  EXPECT_TRUE(c.GetVersionNames().empty());
  EXPECT_FALSE(c.HasVersion(USTR_String(L"EN")));

  PreviewFile two = JobTreeFiles::SmallFile();
  two.job.versions = std::vector<std::string>{"EN", "D\xC3\xA4"};
  krx = JobTreeFiles::WriteAndOpen("versions.tif", two);
  IMPN_Separation v(*krx);
  EXPECT_FALSE(v.IsCommonToAllVersions());
  ASSERT_EQ(v.GetVersionNames().size(), 2u);
  EXPECT_TRUE(v.HasVersion(USTR_String(L"EN")));
  // The UTF-8 bytes written to the file come back as the wide string.
  EXPECT_EQ(v.GetVersionNames()[1], USTR_String(L"D\u00e4"));

  krx = JobTreeFiles::WriteAndOpen("noversions.tif", JobTreeFiles::SmallFile());
  IMPN_Separation none(*krx);
  EXPECT_FALSE(none.HasVersions());
}

TEST(Separation, ResolvesItsInk) {
  struct Case {
    char const* ink;
    char const* inkNames;
    bool cmyk;
    bool hasEquivalent;
    bool unknown;
  } const cases[] = {
      {"Black", "Black", true, true, false},
      {"Spot A", "Spot B", true, false, true},   // ink names differ: no equivalent
      {"Spot A", "Spot A", false, false, true},  // no equivalent: falls back to recipes
      {"Mystery", nullptr, false, false, true},
  };
  for (Case const& c : cases) {
    PreviewFile file = JobTreeFiles::SmallFile("Job", 0, c.ink, 0);
    if (c.inkNames)
      file.image.inkNames = std::string(c.inkNames);
    if (c.cmyk)
      file.job.cmyk = std::array<std::uint16_t, 4>{0, 0, 0, 65535};
    file.job.opacity = std::vector<std::uint16_t>{1};
    auto krx = JobTreeFiles::WriteAndOpen("ink.tif", file);
    IMPN_Separation s(*krx);
    // Init runs after the test has dropped its own handle on the file.
    krx.reset();
    s.Init();
    SCOPED_TRACE(c.ink);
    EXPECT_EQ(s.HasCMYKEquivalent(), c.hasEquivalent);
    EXPECT_EQ(s.GetInk().IsUnknown(), c.unknown);
    EXPECT_EQ(s.GetInk().GetName(), c.ink);
    // In every case the ink ends with opacity 100 and the plate is not transparent; an unknown ink
    // also takes the default colour.
    EXPECT_EQ(s.GetInk().GetOpacity(), 100);
    EXPECT_FALSE(s.IsTransparent());
    if (c.unknown) {
      EXPECT_EQ(s.GetInk().GetInkColor(), IMPN_Ink::sm_DefaultColor);
    }
    EXPECT_EQ(s.GetFileInk().GetName(), c.ink);
  }
}

TEST_F(SeparationTiles, ClassifiesTilesOnFirstRead) {
  EXPECT_EQ(separation->GetTileState(0, 0), IMPN_Separation::kTileUnknown);
  // A uniform tile returns 1 and writes 0x00 at the start for blank. The state then covers the
  // whole tile, so (511, 511) reports blank too.
  EXPECT_EQ(separation->GetTile(tile.data(), 0, 0), 1);
  EXPECT_EQ(tile[0], 0x00);
  EXPECT_EQ(separation->GetTileState(511, 511), IMPN_Separation::kTileBlank);
  EXPECT_EQ(separation->GetTile(tile.data(), 512, 0), 1);
  EXPECT_EQ(tile[0], 0xFF);
  EXPECT_EQ(separation->GetTileState(600, 0), IMPN_Separation::kTileFull);
  // One repeated byte other than 0x00 and 0xFF is mixed.
  EXPECT_EQ(separation->GetTile(tile.data(), 1024, 0), 64 * 512);
  // Inking only odd columns gives 0x55 in every byte, and a mixed tile returns its full 64 * 512
  // bytes.
  EXPECT_EQ(tile[100], 0x55);
  EXPECT_EQ(separation->GetTileState(1024, 0), IMPN_Separation::kTileMixed);
  EXPECT_EQ(separation->GetTileState(1536, 0), IMPN_Separation::kTileOutside);
  EXPECT_EQ(separation->GetTileState(0, 1024), IMPN_Separation::kTileOutside);
  // Positions from 1536 across or 1024 down are outside the image, and a read there fails with -1.
  EXPECT_EQ(separation->GetTile(tile.data(), 0, 1024), -1);
}

// The read in three steps gives what GetTile gives, and records the tiles' states the same way;
// bytes that do not decode fail the tile and stop the file's reading, as a failed read does.
TEST_F(SeparationTiles, ATileReadInStepsIsTheTileGetTileReads) {
  auto stepped = [this](IMPN_Separation& s, unsigned long x, unsigned long y) {
    TIFX_StoredTile stored;
    // BeginTile either finishes the read itself, returning what GetTile would, or returns
    // kTileToDecode. In that case the stored bytes are left for the caller to decode, and the
    // result is passed to FinishTile.
    long const begun = s.BeginTile(tile.data(), x, y, stored);
    if (begun != IMPN_Separation::kTileToDecode)
      return begun;
    return s.FinishTile(tile.data(), x, y, stored.Decode(tile.data(), tile.size()));
  };
  TIFX_KRXFile file(PreviewFixture::SpecFromPath(path));
  file.Open();
  IMPN_Separation other(file);
  other.Init();
  std::vector<std::uint8_t> expected(tile.size());
  // The grid includes the row at 1024 and the column at 1536, outside the image, so outside
  // results are compared too.
  for (unsigned long y : {0ul, 512ul, 1024ul})
    for (unsigned long x : {0ul, 512ul, 1024ul, 1536ul}) {
      std::fill(tile.begin(), tile.end(), 0xAA);
      long const result = other.GetTile(expected.data(), x, y);
      EXPECT_EQ(stepped(*separation, x, y), result) << x << "," << y;
      EXPECT_EQ(separation->GetTileState(x, y), other.GetTileState(x, y)) << x << "," << y;
      // Only mixed tiles, which return more than 1, fill the whole buffer worth comparing.
      if (result > 1) {
        EXPECT_EQ(tile, expected) << x << "," << y;
      }
    }
  // Known now: no file needed.
  EXPECT_EQ(stepped(*separation, 512, 0), 1);
  EXPECT_EQ(tile[0], 0xFF);

  TIFX_StoredTile stored;
  ASSERT_EQ(other.BeginTile(tile.data(), 1024, 0, stored), IMPN_Separation::kTileToDecode);
  // Passing -1 as the decode result marks the file unreadable. The next BeginTile of the mixed
  // tile then fails at once, while the full tile at (512, 0), whose state is known, still reads as
  // 1.
  EXPECT_EQ(other.FinishTile(tile.data(), 1024, 0, -1), -1);
  EXPECT_TRUE(other.IsUnreadable());
  EXPECT_EQ(other.BeginTile(tile.data(), 1024, 0, stored), -1);
  EXPECT_EQ(other.GetTile(tile.data(), 512, 0), 1);
}

TEST_F(SeparationTiles, KnownTilesNeedNoFileAndAVanishedFileFailsQuietly) {
  separation->GetTile(tile.data(), 0, 0);
  separation->GetTile(tile.data(), 512, 0);
  // The top row's blank, full and mixed states are now known. Only the blank and full tiles can be
  // answered without the file; the mixed tile reads -1 afterwards.
  separation->GetTile(tile.data(), 1024, 0);
  separation->CloseFile();
  ASSERT_EQ(std::remove(path.c_str()), 0);

  tile[0] = 0x77;
  EXPECT_EQ(separation->GetTile(tile.data(), 0, 0), 1);
  EXPECT_EQ(tile[0], 0x00);
  EXPECT_EQ(separation->GetTile(tile.data(), 512, 0), 1);
  EXPECT_EQ(tile[0], 0xFF);
  EXPECT_EQ(separation->GetTile(tile.data(), 1024, 0), -1);
  EXPECT_EQ(separation->GetTile(tile.data(), 0, 512), -1);
  EXPECT_EQ(separation->GetTileState(0, 512), IMPN_Separation::kTileUnknown);

  // Reads of the vanished file count nothing and leave the outputs alone.
  EXPECT_FLOAT_EQ(separation->CalculateInkDensity(IMPN_RectT<long>(512, 0, 100, 10)), 0.0f);
  // The full tile at left 512 still gives density 1 from its known state; the rectangle at top 512
  // lies in a tile never read and gives 0.
  EXPECT_FLOAT_EQ(separation->CalculateInkDensity(IMPN_RectT<long>(0, 512, 2, 2)), 1.0f);
  IMPN_BitMap bitmap;
  long width = 7, length = 7;
  EXPECT_EQ(separation->GetThumbnail(bitmap, width, length), -1);
  EXPECT_EQ(bitmap.pixels, nullptr);
  EXPECT_EQ(width, 7);
  EXPECT_EQ(separation->GetThumbnailScale(), 1);
  long w = 1, l = 2, tw = 3, tl = 4;
  separation->GetImageDimensions(w, l, tw, tl);
  // Outputs passed in as 1, 2, 3 and 4 are left untouched.
  EXPECT_EQ(w + l + tw + tl, 10);
}

// Worked numbers: columns 1025 to 1027 hold two odd ones per row, 4 of 6 pixels. The 24 x 24
// square at (500, 500) takes 12 x 12 = 144 of its 576 pixels from the full tile, 0.25. The image
// holds 262144 + 131072 + 131072 = 524288 inked pixels, which the plate-sized rectangle divides by
// its 7 x 10^9 area, so pixels outside the image count as blank.
TEST_F(SeparationTiles, InkDensity) {
  struct Case {
    IMPN_RectT<long> rect;  // top, left, width, height
    float density;
  } const cases[] = {
      {{10, 10, 2, 2}, 0.0f},        // blank tile
      {{10, 600, 2, 2}, 1.0f},       // full tile
      {{0, 0, 1024, 512}, 0.5f},     // right edge on a tile boundary: no pixel of the next
      {{0, 1024, 8, 1}, 0.5f},       // odd pixels
      {{3, 1025, 3, 2}, 4.0f / 6},   // starts inside a byte, ends inside it
      {{512, 200, 100, 10}, 0.56f},  // 56 of 100 pixels per row left of 256
      {{500, 500, 24, 24}, 0.25f},   // four tiles: 12 x 12 of the full one
      {{-10, -10, 20, 20}, 0.0f},
      {{0, 0, 0, 5}, 0.0f},
      // A plate-sized rectangle: its area does not fit 32 bits.
      {{0, 0, 100000, 70000}, static_cast<float>(524288.0 / 7e9)},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.rect.left);
    EXPECT_FLOAT_EQ(separation->CalculateInkDensity(c.rect), c.density);
  }
}

// Whole-plate counts against a pixel-by-pixel count of the same source; the edge tiles are
// inked beyond the image, where only padding lies.
TEST(SeparationInkedPixels, CountsOnlyInsideTheImage) {
  struct Case {
    char const* name;
    std::function<bool(std::uint32_t, std::uint32_t)> inked;
  } const cases[] = {
      {"empty", [](std::uint32_t, std::uint32_t) { return false; }},
      {"full", [](std::uint32_t, std::uint32_t) { return true; }},
      {"mixed", [](std::uint32_t x, std::uint32_t y) { return (x * 7 + y * 3) % 5 < 2; }},
      // Uniform tiles over the image's edges, mixed ones inside.
      {"edges",
       [](std::uint32_t x, std::uint32_t y) { return x >= 512 || y >= 512 || x % 3 == 0; }},
  };
  // 1000 x 700 leaves the right and bottom tiles partly beyond the image, so the count must stop
  // at column 1000 and row 700 even where the written tile is uniformly inked.
  std::uint32_t const width = 1000;
  std::uint32_t const length = 700;
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    PreviewFile file = PreviewFile::Make(width, length, 8);
    file.image.tiles = [&c](std::uint32_t left, std::uint32_t top, std::uint8_t* tile,
                            std::uint32_t rowBytes) {
      // Bits are set most significant first, so pixel x of a row lands in byte x / 8 under the
      // mask 0x80 >> (x % 8).
      for (std::uint32_t y = 0; y < 512; ++y)
        for (std::uint32_t x = 0; x < 512; ++x)
          if (c.inked(left + x, top + y))
            tile[y * rowBytes + x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
    };
    std::string const path = TempFilePath(std::string("count-") + c.name + ".tif");
    Write(path, file);
    std::uint64_t expected = 0;
    for (std::uint32_t y = 0; y < length; ++y)
      for (std::uint32_t x = 0; x < width; ++x)
        expected += c.inked(x, y) ? 1 : 0;

    TIFX_KRXFile krx(PreviewFixture::SpecFromPath(path));
    krx.Open();
    IMPN_Separation separation(krx);
    separation.Init();
    // Starting from 99 shows that the count is written, not added to.
    std::uint64_t count = 99;
    ASSERT_TRUE(separation.CountInkedPixels(count));
    EXPECT_EQ(count, expected);
    // Again, from the tiles' cached states.
    count = 99;
    ASSERT_TRUE(separation.CountInkedPixels(count));
    EXPECT_EQ(count, expected);
  }
}

TEST_F(SeparationTiles, AnUnreadableTileOrImageCountsNothing) {
  separation->GetTile(tile.data(), 0, 0);
  separation->CloseFile();
  ASSERT_EQ(std::remove(path.c_str()), 0);
  std::uint64_t count = 42;
  // A failed count leaves the output at its previous value, 42.
  EXPECT_FALSE(separation->CountInkedPixels(count));
  EXPECT_EQ(count, 42u);

  // Without its tile slots no tile can be read either.
  Write(path, TiledFile());
  TIFX_KRXFile file(PreviewFixture::SpecFromPath(path));
  file.Open();
  IMPN_Separation fresh(file);
  // Without Init the count fails, even though the file exists again.
  EXPECT_FALSE(fresh.CountInkedPixels(count));
  EXPECT_EQ(count, 42u);
}

// 70 000 x 62 000 inked pixels: 4.34 x 10^9, just past 2^32 (a 32-bit count would end at 45
// million), with part tiles along both far edges. Deflate keeps the file small.
TEST(SeparationInkedPixels, APlateCountsPast32Bits) {
  PreviewFile file = PreviewFile::Make(70000, 62000, 100);
  file.image.tileWidth = 4096;
  file.image.tileLength = 4096;
  file.image.compression = Compression::Deflate;
  // rowBytes times 4096 rows fills the whole tile, padding included; the count must still stop at
  // the image edge.
  file.image.tiles = [](std::uint32_t, std::uint32_t, std::uint8_t* tile, std::uint32_t rowBytes) {
    std::memset(tile, 0xFF, static_cast<std::size_t>(rowBytes) * 4096);
  };
  std::string const path = TempFilePath("plate.tif");
  Write(path, file);
  TIFX_KRXFile krx(PreviewFixture::SpecFromPath(path));
  krx.Open();
  IMPN_Separation separation(krx);
  separation.Init();
  std::uint64_t count = 0;
  ASSERT_TRUE(separation.CountInkedPixels(count));
  // With 4096-pixel tiles, 70000 across needs 18 tiles and 62000 down needs 16, the last of each
  // only partly inside the image.
  EXPECT_EQ(count, 4340000000u);
  std::remove(path.c_str());
}

TEST_F(SeparationTiles, ReadsTheWholeThumbnail) {
  IMPN_BitMap bitmap;
  long width = 0, length = 0;
  EXPECT_EQ(separation->GetThumbnail(bitmap, width, length), 512 * 512);
  // 192 x 128 is the 1536 x 1024 image divided by 8. The buffer is still a whole 512 x 512 tile,
  // so only the thumbnail's own area is compared.
  EXPECT_EQ(width, 192);
  EXPECT_EQ(length, 128);
  ASSERT_NE(bitmap.pixels, nullptr);
  EXPECT_EQ(bitmap.kind, kIMPN_BitMapGray);
  EXPECT_EQ(bitmap.rowBytes, 512);
  EXPECT_EQ(bitmap.rect, IMPN_RectT<long>(0, 0, 512, 512));
  EXPECT_GT(bitmap.timeStamp, 0);
  bool same = true;
  for (std::uint32_t y = 0; y < 128; ++y)
    for (std::uint32_t x = 0; x < 192; ++x)
      same = same && bitmap.pixels[y * 512 + x] == Grey(x, y);
  EXPECT_TRUE(same);
  delete[] bitmap.pixels;
}

TEST(Separation, ThumbnailWithOneUnreadableTileIsAFailure) {
  PreviewFile file = PreviewFile::Make(8192, 512, 8);  // thumbnail of 2 tiles
  file.thumbnail.compression = Compression::Deflate;
  file.thumbnail.grey = Grey;
  std::string const path = TempFilePath("brokenthumb.tif");
  Write(path, file);
  // Spoil the compressed data of the second thumbnail tile.
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  ASSERT_NE(tif, nullptr);
  ASSERT_TRUE(TIFFSetDirectory(tif, 1));
  std::uint64_t* offsets = nullptr;
  ASSERT_TRUE(TIFFGetField(tif, TIFFTAG_TILEOFFSETS, &offsets));
  std::uint64_t const second = offsets[1];
  TIFFClose(tif);
  // 16 bytes of 0xFF are written over the start of the second thumbnail tile's compressed data, so
  // that tile cannot be read.
  Patch(path, second, std::vector<std::uint8_t>(16, 0xFF));

  TIFX_KRXFile krx(PreviewFixture::SpecFromPath(path));
  krx.Open();
  IMPN_Separation s(krx);
  s.Init();
  IMPN_BitMap bitmap;
  bitmap.kind = kIMPN_BitMapRGB;
  long width = 0, length = 0;
  EXPECT_EQ(s.GetThumbnail(bitmap, width, length), -1);
  EXPECT_EQ(bitmap.pixels, nullptr);
  // The failed read leaves no pixels and resets the kind from RGB to empty.
  EXPECT_EQ(bitmap.kind, kIMPN_BitMapEmpty);
}

TEST(Separation, StampsEveryChangeThatAltersTheDrawing) {
  auto krx = JobTreeFiles::WriteAndOpen("stamps.tif", JobTreeFiles::SmallFile());
  IMPN_Separation s(*krx);
  // Init returns the first stamp, and each visibility or ink change below must raise it.
  std::uint32_t const initial = s.Init();
  EXPECT_EQ(s.GetTimeStamp(), initial);
  s.SetVisible(false);
  EXPECT_FALSE(s.IsVisible());
  std::uint32_t const hidden = s.GetTimeStamp();
  EXPECT_GT(hidden, initial);
  IMPN_Ink ink(IMPN_RGBColor8(1, 2, 3), 40);
  s.SetInk(ink);
  EXPECT_GT(s.GetTimeStamp(), hidden);
  EXPECT_EQ(s.GetInk().GetOpacity(), 40);
  // SetInk changes only the ink in use; the ink read from the file keeps opacity 100.
  EXPECT_EQ(s.GetFileInk().GetOpacity(), 100);
}

TEST(Separation, SortOrders) {
  auto make = [](char const* name, char const* ink, std::uint16_t color, std::uint16_t order) {
    PreviewFile file = JobTreeFiles::SmallFile("Job", 0, ink, color);
    file.job.printOrder = order;
    auto krx = JobTreeFiles::WriteAndOpen(name, file);
    return std::make_unique<IMPN_Separation>(*krx);
  };
  auto cyan = make("c.tif", "Cyan", 1, 2);
  auto spot = make("s.tif", "spot", 0, 1);
  auto spot2 = make("s2.tif", "Spot", 0, 1);
  EXPECT_LT(cyan->CompareTo(spot.get(), IMPN_Node::kIdentityOrder), 0);
  // Identity order puts cyan first, but by print order cyan's 2 comes after the spot's 1. The two
  // spot plates differ only in letter case and compare equal in that order.
  EXPECT_GT(cyan->CompareTo(spot.get(), IMPN_Node::kCountOrPrintOrder), 0);
  EXPECT_EQ(spot->CompareTo(spot2.get(), IMPN_Node::kCountOrPrintOrder), 0);
  EXPECT_EQ(cyan->CompareTo(nullptr, IMPN_Node::kIdentityOrder), 0);
  cyan->SetSelectedState(kIMPN_ButtonOn);
  EXPECT_EQ(cyan->CompareTo(spot.get(), IMPN_Node::kSelectionState), 1 - 3);
}
