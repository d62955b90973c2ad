#include "WKRX/WKRX_TilePixels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

constexpr std::uint32_t kWhite = 0x00FFFFFF;
// A colour table never holds more entries than an 8-bit index reaches.
constexpr long kMaxPaletteEntries = 256;
// Rows of a turned tile written together: their pixels land side by side in the buffer.
constexpr long kTurnedBand = 16;

std::uint32_t Pixel(std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
  return static_cast<std::uint32_t>(blue) | static_cast<std::uint32_t>(green) << 8 |
         static_cast<std::uint32_t>(red) << 16;
}

long PaletteCount(const IMPN_ColorTable* palette) {
  if (palette == nullptr || palette->entries == nullptr)
    return 0;
  return std::clamp(palette->count, 0L, kMaxPaletteEntries);
}

std::uint32_t PaletteEntry(const IMPN_ColorTable& palette, long index) {
  const IMPN_RGBColor8& c = palette.entries[index];
  return Pixel(c.blue, c.green, c.red);
}

// Whether the tile holds what its kind needs to be drawn.
bool IsDrawable(const IMPN_BitMap& tile) {
  if (tile.rect.width <= 0 || tile.rect.height <= 0 || tile.pixels == nullptr)
    return false;
  const std::size_t width = static_cast<std::size_t>(tile.rect.width);
  const std::size_t rowBytes = tile.rowBytes;
  switch (tile.kind) {
    case kIMPN_BitMapIndexed:
      return rowBytes >= width;
    case kIMPN_BitMapUniformIndex:
      return tile.pixels[0] < PaletteCount(tile.palette);
    case kIMPN_BitMapRGB:
      return rowBytes >= width * 3;
    case kIMPN_BitMap32:
      return rowBytes >= width * 4;
    case kIMPN_BitMapUniformRGB:
      return true;
    default:
      return false;
  }
}

// -1, 0 or 1 exactly, or false.
bool UnitStep(double coefficient, int& step) {
  if (coefficient != -1.0 && coefficient != 0.0 && coefficient != 1.0)
    return false;
  step = static_cast<int>(coefficient);
  return true;
}

// How a tile's pixels lie in a buffer of the area it covers: the view pixel of its first pixel,
// and the view steps to the next pixel of a row and to the next row.
struct TileWalk {
  RECT area = {0, 0, 0, 0};
  POINT first = {0, 0};
  POINT pixelStep = {0, 0};
  POINT rowStep = {0, 0};
};

// Quarter turns and mirrors only: they put each tile pixel on one view pixel of the area.
bool WalkOf(const IMPN_BitMap& tile, const WKRX_ViewTransform& transform, TileWalk& walk) {
  int m11 = 0, m12 = 0, m21 = 0, m22 = 0;
  if (!UnitStep(transform.m11, m11) || !UnitStep(transform.m12, m12) ||
      !UnitStep(transform.m21, m21) || !UnitStep(transform.m22, m22))
    return false;
  const bool upright = m11 != 0 && m22 != 0 && m12 == 0 && m21 == 0;
  const bool turned = m11 == 0 && m22 == 0 && m12 != 0 && m21 != 0;
  if (!upright && !turned)
    return false;
  const long width = tile.rect.width;
  const long height = tile.rect.height;
  walk.area = transform.MapRect(tile.rect);
  walk.first = transform.MapPixel(tile.rect.left, tile.rect.top);
  walk.pixelStep = POINT{m11, m12};
  walk.rowStep = POINT{m21, m22};
  // The last pixel, and so every pixel, must land inside the area.
  const POINT last = transform.MapPixel(tile.rect.left + width - 1, tile.rect.top + height - 1);
  const RECT& a = walk.area;
  for (const POINT& p : {walk.first, last})
    if (p.x < a.left || p.y < a.top || p.x >= a.right || p.y >= a.bottom)
      return false;
  return static_cast<long long>(a.right - a.left) * (a.bottom - a.top) ==
         static_cast<long long>(width) * height;
}

// Reads pixel x of a row of the tile's kind as a buffer pixel.
struct IndexedReader {
  const std::uint32_t* colours;
  std::uint32_t operator()(const std::uint8_t* row, long x) const { return colours[row[x]]; }
};

struct RGBReader {
  std::uint32_t operator()(const std::uint8_t* row, long x) const {
    const std::uint8_t* p = row + 3 * x;
    return Pixel(p[0], p[1], p[2]);
  }
};

struct BGR0Reader {
  std::uint32_t operator()(const std::uint8_t* row, long x) const {
    const std::uint8_t* p = row + 4 * x;
    return Pixel(p[0], p[1], p[2]);
  }
};

// Writes the tile row by row. bits points at the pixel where the tile's first pixel goes.
template <class Reader>
void WriteRows(const IMPN_BitMap& tile, std::uint32_t* bits, std::ptrdiff_t pixelStep,
               std::ptrdiff_t rowStep, Reader read) {
  const long width = tile.rect.width;
  const long height = tile.rect.height;
  const std::size_t rowBytes = tile.rowBytes;
  if (pixelStep == 1 || pixelStep == -1) {
    // Upright or mirrored: a row of the tile is a row of the buffer.
    for (long y = 0; y < height; ++y) {
      const std::uint8_t* row = tile.pixels + static_cast<std::size_t>(y) * rowBytes;
      std::uint32_t* out = bits + y * rowStep;
      if (pixelStep == 1) {
        for (long x = 0; x < width; ++x)
          out[x] = read(row, x);
      } else {
        for (long x = 0; x < width; ++x)
          out[-x] = read(row, x);
      }
    }
    return;
  }
  // Turned: a row of the tile is a column of the buffer. A band of rows at a time fills runs of
  // neighbouring pixels rather than one pixel per buffer row.
  const std::uint8_t* rows[kTurnedBand];
  for (long y0 = 0; y0 < height; y0 += kTurnedBand) {
    const long band = std::min(kTurnedBand, height - y0);
    for (long k = 0; k < band; ++k)
      rows[k] = tile.pixels + static_cast<std::size_t>(y0 + k) * rowBytes;
    std::uint32_t* base = bits + y0 * rowStep;
    for (long x = 0; x < width; ++x) {
      std::uint32_t* out = base + x * pixelStep;
      for (long k = 0; k < band; ++k)
        out[k * rowStep] = read(rows[k], x);
    }
  }
}

// A reader whose pixels go through the blend's maps.
template <class Reader>
struct MappedReader {
  Reader read;
  const WKRX_TilePixels::ChannelMaps& maps;
  std::uint32_t operator()(const std::uint8_t* row, long x) const { return maps.Map(read(row, x)); }
};

// Writes the rows through the maps when there are any.
template <class Reader>
void WriteRowsMapped(const IMPN_BitMap& tile, std::uint32_t* bits, std::ptrdiff_t pixelStep,
                     std::ptrdiff_t rowStep, Reader read,
                     const WKRX_TilePixels::ChannelMaps* maps) {
  if (maps != nullptr)
    WriteRows(tile, bits, pixelStep, rowStep, MappedReader<Reader>{read, *maps});
  else
    WriteRows(tile, bits, pixelStep, rowStep, read);
}

std::uint32_t Mapped(std::uint32_t pixel, const WKRX_TilePixels::ChannelMaps* maps) {
  return maps != nullptr ? maps->Map(pixel) : pixel;
}

void Fill(std::uint32_t* bits, long stride, long width, long height, std::uint32_t colour) {
  for (long y = 0; y < height; ++y)
    std::fill_n(bits + static_cast<std::ptrdiff_t>(y) * stride, width, colour);
}

// Owns a memory context and a DIB section selected into it, released in the right order.
class DibSection {
public:
  DibSection(HDC reference, long width, long height) {
    BITMAPINFO info = WKRX_TilePixels::DibInfo(width, height);
    m_DC = CreateCompatibleDC(reference);
    if (m_DC == nullptr)
      return;
    m_Bitmap = CreateDIBSection(m_DC, &info, DIB_RGB_COLORS, &m_Bits, nullptr, 0);
    if (m_Bitmap != nullptr)
      m_Previous = SelectObject(m_DC, m_Bitmap);
  }
  ~DibSection() {
    if (m_Previous != nullptr)
      SelectObject(m_DC, m_Previous);
    if (m_Bitmap != nullptr)
      DeleteObject(m_Bitmap);
    if (m_DC != nullptr)
      DeleteDC(m_DC);
  }
  DibSection(const DibSection&) = delete;
  DibSection& operator=(const DibSection&) = delete;

  bool IsValid() const { return m_Bits != nullptr && m_Previous != nullptr; }
  void* Bits() const { return m_Bits; }
  HDC DC() const { return m_DC; }

private:
  HDC m_DC = nullptr;
  HBITMAP m_Bitmap = nullptr;
  HGDIOBJ m_Previous = nullptr;
  void* m_Bits = nullptr;
};

}  // namespace

bool WKRX_TilePixels::Place(const IMPN_BitMap& tile, const WKRX_ViewTransform& transform,
                            RECT& area) {
  TileWalk walk;
  if (!IsDrawable(tile) || !WalkOf(tile, transform, walk))
    return false;
  area = walk.area;
  return true;
}

bool WKRX_TilePixels::BlendMaps(COLORREF ground, const BLENDFUNCTION& blend, ChannelMaps& maps) {
  constexpr long kValues = 256;
  DibSection ramp(nullptr, kValues, 1);
  DibSection under(nullptr, kValues, 1);
  if (!ramp.IsValid() || !under.IsValid())
    return false;
  auto* rampBits = static_cast<std::uint32_t*>(ramp.Bits());
  auto* underBits = static_cast<std::uint32_t*>(under.Bits());
  const std::uint32_t groundPixel = Pixel(GetBValue(ground), GetGValue(ground), GetRValue(ground));
  for (long v = 0; v < kValues; ++v) {
    const auto value = static_cast<std::uint8_t>(v);
    rampBits[v] = Pixel(value, value, value);
    underBits[v] = groundPixel;
  }
  GdiFlush();
  if (!AlphaBlend(under.DC(), 0, 0, kValues, 1, ramp.DC(), 0, 0, kValues, 1, blend))
    return false;
  GdiFlush();
  for (long v = 0; v < kValues; ++v) {
    const std::uint32_t p = underBits[v];
    maps.blue[v] = static_cast<std::uint8_t>(p & 0xFF);
    maps.green[v] = static_cast<std::uint8_t>((p >> 8) & 0xFF);
    maps.red[v] = static_cast<std::uint8_t>((p >> 16) & 0xFF);
  }
  return true;
}

bool WKRX_TilePixels::Write(const IMPN_BitMap& tile, const WKRX_ViewTransform& transform,
                            std::uint32_t* bits, long stride, const ChannelMaps* maps) {
  TileWalk walk;
  if (bits == nullptr || !IsDrawable(tile) || !WalkOf(tile, transform, walk))
    return false;
  const long areaWidth = walk.area.right - walk.area.left;
  const long areaHeight = walk.area.bottom - walk.area.top;
  if (stride < areaWidth)
    return false;
  const std::ptrdiff_t pixelStep =
      walk.pixelStep.y * static_cast<std::ptrdiff_t>(stride) + walk.pixelStep.x;
  const std::ptrdiff_t rowStep =
      walk.rowStep.y * static_cast<std::ptrdiff_t>(stride) + walk.rowStep.x;
  std::uint32_t* first = bits + static_cast<std::ptrdiff_t>(walk.first.y - walk.area.top) * stride +
                         (walk.first.x - walk.area.left);
  switch (tile.kind) {
    case kIMPN_BitMapIndexed: {
      // The whole colour table once, so that a pixel is one look-up.
      std::uint32_t colours[kMaxPaletteEntries];
      const long entries = PaletteCount(tile.palette);
      // A palette's colours go through the maps once, not every pixel.
      for (long i = 0; i < kMaxPaletteEntries; ++i) {
        colours[i] = i < entries ? PaletteEntry(*tile.palette, i) : kWhite;
        if (maps != nullptr)
          colours[i] = maps->Map(colours[i]);
      }
      WriteRows(tile, first, pixelStep, rowStep, IndexedReader{colours});
      return true;
    }
    case kIMPN_BitMapUniformIndex:
      Fill(bits, stride, areaWidth, areaHeight,
           Mapped(PaletteEntry(*tile.palette, tile.pixels[0]), maps));
      return true;
    case kIMPN_BitMapRGB:
      WriteRowsMapped(tile, first, pixelStep, rowStep, RGBReader(), maps);
      return true;
    case kIMPN_BitMap32:
      WriteRowsMapped(tile, first, pixelStep, rowStep, BGR0Reader(), maps);
      return true;
    case kIMPN_BitMapUniformRGB:
      Fill(bits, stride, areaWidth, areaHeight,
           Mapped(Pixel(tile.pixels[0], tile.pixels[1], tile.pixels[2]), maps));
      return true;
    default:
      return false;
  }
}

WKRX_TilePixels::WKRX_TilePixels(const IMPN_BitMap& tile, const WKRX_ViewTransform& transform) {
  RECT area;
  if (!Place(tile, transform, area))
    return;
  const long width = area.right - area.left;
  m_Pixels.assign(
      static_cast<std::size_t>(width) * static_cast<std::size_t>(area.bottom - area.top), 0);
  if (!Write(tile, transform, m_Pixels.data(), width)) {
    m_Pixels.clear();
    return;
  }
  m_Area = area;
}

bool WKRX_TilePixels::BlendOnto(HDC dc, const BLENDFUNCTION& blend) const {
  if (IsEmpty())
    return false;
  const long width = m_Area.right - m_Area.left;
  const long height = m_Area.bottom - m_Area.top;
  DibSection dib(dc, width, height);
  if (!dib.IsValid())
    return false;
  std::memcpy(dib.Bits(), m_Pixels.data(), m_Pixels.size() * sizeof(std::uint32_t));
  GdiFlush();
  return AlphaBlend(dc, m_Area.left, m_Area.top, width, height, dib.DC(), 0, 0, width, height,
                    blend) != FALSE;
}

BITMAPINFO WKRX_TilePixels::DibInfo(long width, long height) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}
