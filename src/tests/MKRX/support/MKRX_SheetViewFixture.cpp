/*
 * Writes sheets for the sheet-view tests as preview files whose tiles and thumbnails carry the
 * spec's marks, registers them, and keeps a reference to each so it outlives the views made on it.
 * Views are probe views in no window. MKRX_Canvas paints a view into a bitmap context over its own
 * pixel buffer, so a test can compare canvas pixels with what MKRX_ExpectedViewPixel works out
 * from the same view. TearDown drops views before sheets, and both before the base fixture's own
 * teardown.
 */
#include "support/MKRX_SheetViewFixture.h"
#include "support/MKRX_ViewPixels.h"

#include "GFIL/mac/GFIL_FileSpecMacOS.h"
#include "IMPN/IMPN_Preferences.h"
#include "IMPN/IMPN_Registry.h"
#include "IMPN/IMPN_Surface.h"
#include "IMPN/IMPN_TiledImage.h"
#include "PreviewFileWriter.h"

#include <Carbon/Carbon.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// True when (x, y) lies in any mark, with right and bottom ends excluded; an empty list inks
// nothing.
bool Inked(std::vector<MKRX_Mark> const& marks, std::uint32_t x, std::uint32_t y) {
  for (MKRX_Mark const& m : marks)
    if (x >= m.left && x < m.right && y >= m.top && y < m.bottom)
      return true;
  return false;
}

// Sets the bits of the marks in the tile whose top-left pixel is (left, top), mark by mark,
// where asking pixel by pixel for the larger sheets took seconds.
void FillMarks(std::vector<MKRX_Mark> const& marks, MKRX_TestSheetSpec const& spec,
               std::uint32_t left, std::uint32_t top, std::uint8_t* tile, std::uint32_t rowBytes) {
  // Edge tiles are clipped to the sheet: on a sheet 1500 wide with 512-pixel tiles, the tile at
  // left 1024 ends at 1500, not 1536.
  std::uint32_t const right = std::min(spec.width, left + spec.tileSize);
  std::uint32_t const bottom = std::min(spec.length, top + spec.tileSize);
  for (MKRX_Mark const& m : marks) {
    // Each mark is cut to the rows and columns this tile covers; a mark that misses the tile gives
    // an empty range and sets nothing.
    for (std::uint32_t y = std::max(m.top, top); y < std::min(m.bottom, bottom); ++y) {
      std::uint8_t* const row = tile + std::size_t(y - top) * rowBytes;
      // One bit per pixel, most significant bit first, so tile column 10 sets 0x20 in byte 1. Bits
      // are only ORed in, so overlapping marks do no harm.
      for (std::uint32_t x = std::max(m.left, left); x < std::min(m.right, right); ++x)
        row[(x - left) / 8] |= std::uint8_t(0x80u >> ((x - left) % 8));
    }
  }
}

std::string WriteSide(std::filesystem::path const& folder, MKRX_TestSheetSpec const& spec,
                      bool front) {
  // Front and back differ only in surface number, ink name and colour value; everything else comes
  // from the spec.
  PreviewFixture::PreviewFile file = PreviewFixture::PreviewFile::Make(spec.width, spec.length, 8);
  file.image.tileWidth = spec.tileSize;
  file.image.tileLength = spec.tileSize;
  file.image.compression = PreviewFixture::Compression::Deflate;
  file.job.surface = front ? 0 : 1;
  file.job.workStyle = 1;
  file.job.orientation = spec.orientation;
  file.job.inkName = front ? "Black" : "Cyan";
  file.job.color = front ? 4 : 1;
  PreviewFixture::Page page;
  page.number = 0;
  page.orientation = spec.pageOrientation;
  // The page lies 100 pixels inside the sheet's edges and its bleed 90, with the length bounding
  // the third value and the width the fourth; the default 1536 by 1024 sheet gives {100, 100, 923,
  // 1435}.
  page.position = {100, 100, spec.length - 101, spec.width - 101};
  page.bleed = {90, 90, spec.length - 91, spec.width - 91};
  page.maxBleed = page.bleed;
  file.job.pages = {page};
  std::vector<MKRX_Mark> const marks = front ? spec.frontMarks : spec.backMarks;
  // The marks and the spec are captured by value, so the tile and thumbnail callbacks stay usable
  // after this function returns.
  file.image.tiles = [marks, spec](std::uint32_t left, std::uint32_t top, std::uint8_t* tile,
                                   std::uint32_t rowBytes) {
    FillMarks(marks, spec, left, top, tile, rowBytes);
  };
  // The thumbnail shows the same marks, one pixel for eight.
  file.thumbnail.grey = [marks](std::uint32_t x, std::uint32_t y) {
    // Each thumbnail pixel samples the centre of its 8 by 8 block: thumbnail (12, 8) looks at
    // (100, 68), inside the front's top bar, and comes out 255.
    return Inked(marks, x * 8 + 4, y * 8 + 4) ? std::uint8_t(255) : std::uint8_t(0);
  };
  // One counter serves every side written in the process, so names never repeat: the first
  // two-sided sheet gives view1f.krx and view2b.krx.
  static int written = 0;
  std::string const path =
      (folder / ("view" + std::to_string(++written) + (front ? "f" : "b") + ".krx")).string();
  PreviewFixture::Write(path, file);
  return path;
}

}  // namespace

MKRX_Canvas::MKRX_Canvas(long width, long height)
    : m_Width(width),
      m_Height(height),
      m_Pixels(static_cast<std::size_t>(width * height)) {
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  // Four bytes per pixel with alpha first in 32-bit little-endian order, so on a little-endian
  // host each element of m_Pixels reads as premultiplied 0xAARRGGBB; the context draws straight
  // into that buffer.
  m_Context = CGBitmapContextCreate(m_Pixels.data(), static_cast<std::size_t>(width),
                                    static_cast<std::size_t>(height), 8,
                                    static_cast<std::size_t>(width) * 4, space,
                                    kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little);
  CGColorSpaceRelease(space);
}

MKRX_Canvas::~MKRX_Canvas() {
  CGContextRelease(m_Context);
}

void MKRX_Canvas::Fill(std::uint32_t pixel) {
  CGContextSaveGState(m_Context);
  // Only red, green and blue are taken from the pixel, and the fill is always opaque; the saved
  // state keeps this fill colour out of later drawing.
  CGContextSetRGBFillColor(m_Context, MKRX_PixelChannel(pixel, 16) / 255.0f,
                           MKRX_PixelChannel(pixel, 8) / 255.0f,
                           MKRX_PixelChannel(pixel, 0) / 255.0f, 1);
  CGContextFillRect(m_Context, CGRectMake(0, 0, m_Width, m_Height));
  CGContextRestoreGState(m_Context);
}

void MKRX_Canvas::Paint(MKRX_SheetView& view) {
  CGContextSaveGState(m_Context);
  // A CG bitmap context puts y = 0 on its bottom row; the flip makes y run down from the top, as
  // Pixel indexes rows, and the shift by the image origin then puts image point (origin.x,
  // origin.y) at canvas (0, 0).
  CGContextTranslateCTM(m_Context, 0, static_cast<CGFloat>(m_Height));
  CGContextScaleCTM(m_Context, 1, -1);
  CGPoint const origin = view.ImageOrigin();
  CGContextTranslateCTM(m_Context, -origin.x, -origin.y);
  view.Draw(m_Context);
  CGContextRestoreGState(m_Context);
}

void MKRX_SheetViewFixture::SetUp() {
  MKRX_Fixture::SetUp();
  // Each test starts from default preferences, whatever earlier tests changed.
  IMPN_Preferences::SetToDefaultValues();
}

void MKRX_SheetViewFixture::TearDown() {
  // Views go first, while the fixture's references still hold their sheets.
  m_Views.clear();
  m_Sheets.clear();
  MKRX_Fixture::TearDown();
}

IMPN_Sheet* MKRX_SheetViewFixture::MakeSheet(MKRX_TestSheetSpec const& spec) {
  std::vector<std::string> paths{WriteSide(FilesFolder(), spec, true)};
  if (spec.back)
    paths.push_back(WriteSide(FilesFolder(), spec, false));
  GFIL_FileSpecVector files;
  for (std::string const& path : paths)
    files.push_back(MKRX_FileSpecOf(path));
  IMPN_Sheet* const sheet = MKRX_RegisterOneSheet(files);
  // A null from the registry is passed on, and nothing is kept.
  if (sheet == nullptr)
    return nullptr;
  m_Sheets.emplace_back(sheet);
  return sheet;
}

IMPN_Sheet* MKRX_SheetViewFixture::MakeSheetWithoutSize() {
  std::string const path = (FilesFolder() / "gone.krx").string();
  // The ref can only be made while the file exists, so the file is written, referenced and then
  // removed before the sheet is built from the ref directly rather than through the registry.
  PreviewFixture::Write(path, PreviewFixture::PreviewFile::Make(512, 512));
  FSRef ref;
  EXPECT_EQ(noErr, FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr));
  GFIL_FileSpecVector front{GFIL_FileSpecMacOS(ref)};
  GFIL_FileSpecVector back;
  std::filesystem::remove(path);
  IMPN_Sheet* sheet = new IMPN_Sheet(front, back);
  m_Sheets.emplace_back(sheet);
  return sheet;
}

MKRX_ProbeView& MKRX_SheetViewFixture::MakeView(IMPN_Sheet* sheet, long width, long height) {
  // The fixture owns every view; since the vector holds pointers, the returned reference stays
  // valid as more views are added, until TearDown.
  m_Views.push_back(std::make_unique<MKRX_ProbeView>());
  MKRX_ProbeView& view = *m_Views.back();
  view.Initialize(CGRectMake(0, 0, static_cast<CGFloat>(width), static_cast<CGFloat>(height)));
  // With a null sheet the view shows none.
  if (sheet)
    view.SetSheet(sheet);
  return view;
}

long MKRX_SheetViewFixture::TileColor(IMPN_Surface& surface, IMPN_ZoomLevel level, long x, long y) {
  return MKRX_TileColor(surface, level, x, y);
}

std::uint32_t MKRX_SheetViewFixture::Expected(MKRX_SheetView& view, long x, long y) {
  return MKRX_ExpectedViewPixel(view, x, y);
}
