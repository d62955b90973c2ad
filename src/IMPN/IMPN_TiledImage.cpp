/*
 * Builds and caches display tiles of an image made of 1-bit separations, one pyramid of tiles per
 * zoom level, and keeps their memory within a shared tile budget. GetTile and RequestTiles enter
 * through CurrentTile. It finds the slot (a dense vector per level from 1:1 on, a sparse map for
 * magnified levels), touches it in the budget and rebuilds it when its stamp is older than the
 * caller's. Indexed tiles (a byte of inked-plate bits per pixel, looked up in the colour table)
 * serve 1:1 and magnified levels when there are few separations; other levels get RGB tiles,
 * composited from separation bits down to 1:8 and averaged from four finer tiles below that. Stale
 * tiles of a reduced level are gathered with the whole stale pyramid under them, and workers build
 * them level by level, finest first. A tile stamp of 0 marks a tile left incomplete, which the
 * next request builds again.
 */
#include "IMPN/IMPN_TiledImage.h"

#include "GLIB/GLIB_Math.h"
#include "IMPN/IMPN_BackgroundBuild.h"
#include "IMPN/IMPN_Ink.h"
#include "IMPN/IMPN_Registry.h"
#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_Workers.h"

#include <algorithm>
#include <optional>
#include <cstddef>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>

// For each byte value, eight pixel values, 255 where the bit is set and 0 where it is clear, most
// significant bit first, giving 1:1 coverage.
std::uint8_t IMPN_TiledImage::sm_Factor1Table[256][8];
// Indexed [upper or lower row][byte][pair]: one row's share of the coverage of a 2x2 block; upper
// plus lower of the same pair is the block's value, 0, 127 or 255.
std::uint8_t IMPN_TiledImage::sm_Factor2Table[2][256][4];
// Indexed [row of four][byte][nibble]: one row's share of a 4x4 block's coverage; the four rows
// summed give 0 to 255.
std::uint8_t IMPN_TiledImage::sm_Factor4Table[4][256][2];
// Set bits of each 16-bit value; the 1:8 tail loop indexes it with single bytes only.
std::uint8_t IMPN_TiledImage::sm_BitCounts[65536];

namespace {
// The only separation tile size the compositing paths are laid out for.
long const kSupportedTileSize = 512;
// Fill for the parts of a tile that lie past the image's edge.
IMPN_RGBColor8 const kWhite(255, 255, 255);

// For byte v: eight pixel bytes, 1 where the bit is set (pixel 0 = most significant bit), as
// one word so that a separation's bit can be shifted into eight pixels at once.
std::uint64_t s_SpreadBits[256];

// Rounds up, and gives 0 for a non-positive divisor: CeilDiv(1000, 512) is 2, and an unsupported
// image with tile size 0 gets 0 tiles.
long CeilDiv(long a, long b) {
  return b > 0 ? (a + b - 1) / b : 0;
}

// Reads eight bytes without any alignment requirement; results are written back with memcpy too,
// so byte lanes keep their order whatever the byte order.
std::uint64_t Load64(std::uint8_t const* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Masks the low nibble of each byte.
std::uint64_t const kLowNibbles = 0x0F0F0F0F0F0F0F0FULL;
// One in each byte: multiplying a small value by it copies that value into every byte lane.
std::uint64_t const kByteLowBits = 0x0101010101010101ULL;

// Set bits of each nibble of the word, per nibble (0 to 4).
std::uint64_t NibbleBitCounts(std::uint64_t v) {
  // The first step leaves per bit pair a count of 0 to 2, the second sums pairs into nibbles:
  // nibble 0xF gives pairs 2 and 2, then 4.
  v = v - ((v >> 1) & 0x5555555555555555ULL);
  return (v & 0x3333333333333333ULL) + ((v >> 2) & 0x3333333333333333ULL);
}

// Per byte the sum of its two nibbles.
std::uint64_t NibblesToBytes(std::uint64_t v) {
  // Byte 0x34 becomes 3 + 4 = 7; a byte's sum is at most 8, so no lane carries.
  return (v & kLowNibbles) + ((v >> 4) & kLowNibbles);
}

// Set bits per byte column over eight rows (0 to 64 each). Nibble counts of up to three rows
// still fit a nibble, which saves folding every row into bytes.
std::uint64_t BlockBitCounts(std::uint8_t const* row, long bytesPerRow) {
  // Needs eight rows of at least eight bytes from row. Three rows add at most 12 per nibble, which
  // still fits; each fold gives at most 24 per byte, and the total at most 64.
  auto at = [row, bytesPerRow](int r) { return NibbleBitCounts(Load64(row + r * bytesPerRow)); };
  return NibblesToBytes(at(0) + at(1) + at(2)) + NibblesToBytes(at(3) + at(4) + at(5)) +
         NibblesToBytes(at(6) + at(7));
}

// Per byte n of 0 to 64 set bits, the coverage (n * 255) >> 6, which is 0 for 0 and
// 4 (n - 1) + 3 otherwise.
std::uint64_t CoverageOfCounts(std::uint64_t counts) {
  // Adding 0x7F sets bit 7 of a lane exactly when its count is at least 1, and 64 + 127 = 191
  // never carries into the next lane. Then counts minus inked is at most 63, so the shift by 2
  // stays inside the lane and leaves the two low bits free for the 3. Example: n = 64 gives 63 * 4
  // + 3 = 255, and (64 * 255) >> 6 is also 255; n = 2 gives 7, as 510 >> 6 does.
  std::uint64_t const inked = ((counts + 0x7F * kByteLowBits) >> 7) & kByteLowBits;
  return ((counts - inked) << 2) | (inked * 3);
}

// Writes three bytes per pixel, the layout of the RGB tile buffers.
void StoreColor(std::uint8_t* p, IMPN_RGBColor8 const& c) {
  std::memcpy(p, &c, 3);
}

IMPN_RGBColor8 LoadColor(std::uint8_t const* p) {
  IMPN_RGBColor8 c;
  std::memcpy(&c, p, 3);
  return c;
}

// A count of 0 writes nothing, which the edge fills rely on for rows that lie wholly inside or
// wholly outside the image.
void FillColor(std::uint8_t* p, long count, IMPN_RGBColor8 const& c) {
  for (long i = 0; i < count; ++i, p += 3)
    StoreColor(p, c);
}

// Averages two neighbouring pixels of two rows per channel.
void AverageBlock(std::uint8_t const* upper, std::uint8_t const* lower, std::uint8_t* out) {
  for (int ch = 0; ch < 3; ++ch)
    out[ch] = static_cast<std::uint8_t>(
        (unsigned(upper[ch]) + upper[ch + 3] + lower[ch] + lower[ch + 3]) >> 2);
}

// Set bits of the low four bits of v, 0 to 4.
int NibbleBits(int v) {
  return (v & 1) + ((v >> 1) & 1) + ((v >> 2) & 1) + ((v >> 3) & 1);
}

// Only called for magnified levels, where each step towards 1:1 halves the divisor.
long ZoomDivisor(IMPN_ZoomLevel level) {
  return 1L << (kIMPN_ZoomLevel1to1 - level);  // 8, 4, 2 for levels 0, 1, 2
}
}  // namespace

void IMPN_TiledImage::InitTables() {
  // Several tiled images may be made on different threads; the tables are filled once.
  static std::once_flag filled;
  // call_once also makes the filled tables visible to every thread that returns from it.
  std::call_once(filled, FillTables);
}

// Fills every per-byte table, and the spread words, in one pass over the 256 byte values, then the
// 16-bit bit counts.
void IMPN_TiledImage::FillTables() {
  // Rows by pair parity, columns by bits set in the pair. A fully set even pair gives 127 + 128
  // and an odd one 128 + 127, so a full 2x2 block is 255 and a half-set one 127.
  static std::uint8_t const kPairUpper[2][3] = {{0, 63, 127}, {0, 64, 128}};
  static std::uint8_t const kPairLower[2][3] = {{0, 64, 128}, {0, 63, 127}};
  // Per row of a four-row group, the value of n set bits of a nibble; the uneven entries make
  // a fully inked block sum to 255.
  static std::uint8_t const kNibble[4][5] = {
      {0, 16, 32, 47, 64}, {0, 16, 32, 48, 63}, {0, 15, 32, 48, 64}, {0, 16, 31, 48, 64}};
  for (int v = 0; v < 256; ++v) {
    std::uint8_t spread[8];
    for (int k = 0; k < 8; ++k) {
      // k = 0 takes bit 7, the leftmost pixel of the byte.
      bool const set = (v >> (7 - k)) & 1;
      sm_Factor1Table[v][k] = set ? 255 : 0;
      spread[k] = set ? 1 : 0;
    }
    // Byte k of the array is byte k of the word in memory, so a later memcpy of the word puts
    // pixel k at out[k].
    std::memcpy(&s_SpreadBits[v], spread, sizeof spread);
    for (int k = 0; k < 4; ++k) {
      // Pair k is bits 7 - 2k and 6 - 2k, so pair 0 holds the two leftmost pixels.
      int const n = ((v >> (7 - 2 * k)) & 1) + ((v >> (6 - 2 * k)) & 1);
      sm_Factor2Table[0][v][k] = kPairUpper[k & 1][n];
      sm_Factor2Table[1][v][k] = kPairLower[k & 1][n];
    }
    for (int r = 0; r < 4; ++r) {
      // The high nibble holds the left four pixels and gives output 0; the low nibble gives output
      // 1.
      int const high = NibbleBits(v >> 4);
      int const low = NibbleBits(v & 0x0F);
      sm_Factor4Table[r][v][0] = kNibble[r][high];
      sm_Factor4Table[r][v][1] = kNibble[r][low];
    }
  }
  for (long v = 0; v < 65536; ++v) {
    int n = 0;
    // Each pass clears the lowest set bit, so the loop runs once per set bit: 0b1010 takes two
    // passes.
    for (long w = v; w; w &= w - 1)
      ++n;
    sm_BitCounts[v] = static_cast<std::uint8_t>(n);
  }
}

// Turns 1bpp rows into 8bpp coverage, 0 to 255 per output pixel: each bit at 1:1, each 2x2, 4x4 or
// 8x8 block at the reduced levels. Output is written contiguously, (bytesPerRow * 8 / k) bytes per
// output row, so coverage must hold that many times rows / k. Rows that do not fill a last block
// are ignored; any other level writes nothing.
void IMPN_TiledImage::Generate8bppFrom1bpp(std::uint8_t const* bits, long bytesPerRow, long rows,
                                           std::uint8_t* coverage, IMPN_ZoomLevel level) {
  switch (level) {
    case kIMPN_ZoomLevel1to1:
      for (long y = 0; y < rows; ++y)
        for (long j = 0; j < bytesPerRow; ++j, coverage += 8)
          std::memcpy(coverage, sm_Factor1Table[bits[y * bytesPerRow + j]], 8);
      break;
    case kIMPN_ZoomLevel1to2:
      // A last odd row has no partner and is skipped.
      for (long y = 0; y + 1 < rows; y += 2) {
        std::uint8_t const* upper = bits + y * bytesPerRow;
        std::uint8_t const* lower = upper + bytesPerRow;
        // Each input byte holds four pixel pairs and gives four outputs, upper row share plus
        // lower row share.
        for (long j = 0; j < bytesPerRow; ++j, coverage += 4)
          for (int k = 0; k < 4; ++k)
            coverage[k] = static_cast<std::uint8_t>(sm_Factor2Table[0][upper[j]][k] +
                                                    sm_Factor2Table[1][lower[j]][k]);
      }
      break;
    case kIMPN_ZoomLevel1to4:
      // Each byte gives two outputs, one per nibble, each the sum of four row entries.
      for (long y = 0; y + 3 < rows; y += 4) {
        std::uint8_t const* row = bits + y * bytesPerRow;
        for (long j = 0; j < bytesPerRow; ++j, coverage += 2)
          for (int k = 0; k < 2; ++k) {
            unsigned sum = 0;
            for (int r = 0; r < 4; ++r)
              sum += sm_Factor4Table[r][row[r * bytesPerRow + j]][k];
            coverage[k] = static_cast<std::uint8_t>(sum);
          }
      }
      break;
    case kIMPN_ZoomLevel1to8:
      // Eight rows of one byte column give one output, the share of the 64 bits that are set.
      for (long y = 0; y + 7 < rows; y += 8) {
        std::uint8_t const* row = bits + y * bytesPerRow;
        long j = 0;
        // Eight byte columns at a time: per-byte bit counts of eight rows fit a byte each.
        for (; j + 8 <= bytesPerRow; j += 8, coverage += 8) {
          std::uint64_t const values = CoverageOfCounts(BlockBitCounts(row + j, bytesPerRow));
          std::memcpy(coverage, &values, 8);
        }
        // Columns left over when bytesPerRow is not a multiple of eight, with the same formula as
        // CoverageOfCounts, through the byte table.
        for (; j < bytesPerRow; ++j, ++coverage) {
          unsigned n = 0;
          for (int r = 0; r < 8; ++r)
            n += sm_BitCounts[row[r * bytesPerRow + j]];
          *coverage = static_cast<std::uint8_t>((n * 255) >> 6);
        }
      }
      break;
    // Magnified levels and those coarser than 1:8 have no coverage of their own.
    default:
      break;
  }
}

// Fills the shared tables, builds the colour table, then computes the level geometry. Only after
// that are the dense tile vectors sized, one slot per tile of each level from 1:1 on. An
// unsupported image gets zero tiles at every level, so those vectors stay empty. m_Scratch starts
// with one entry, the one the single-tile paths use.
IMPN_TiledImage::IMPN_TiledImage(std::vector<IMPN_Separation*>& separations,
                                 IMPN_RGBColor8& surfaceColour)
    : m_Separations(separations),
      m_SurfaceColor(surfaceColour),
      m_ImageWidth(0),
      m_ImageLength(0),
      m_TileWidth(0),
      m_TileLength(0),
      m_TilesAcross(0),
      m_TilesDown(0),
      m_ColorTableRecord(),
      m_ColorTable(),
      m_EntryCount(0),
      m_ColorTableTimeStamp(0),
      m_Supported(false),
      m_Budget(IMPN_TileBudget::Instance()),
      m_BuildDepth(0),
      m_Scratch(1),
      m_WorkerCount(IMPN_Workers::CoreCount()),
      m_ReadLockCount(0) {
  InitTables();
  GenerateColorTable();
  ComputeLevelGeometry();
  for (int level = kIMPN_ZoomLevel1to1; level < kIMPN_ZoomLevelCount; ++level)
    m_DenseTiles[level - kIMPN_ZoomLevel1to1].resize(
        static_cast<size_t>(std::int64_t(m_Levels[level].tilesAcross) * m_Levels[level].tilesDown));
}

// Waits for the background build first, as every entry point here that reads or frees slots does.
// ResetCache then refunds kept coverage and pixels to the budget before the containers are
// cleared.
IMPN_TiledImage::~IMPN_TiledImage() {
  IMPN_BackgroundBuild::WaitForBuild();
  ResetCache();
  for (auto& map : m_SparseTiles)
    map.clear();
  for (auto& tiles : m_DenseTiles)
    tiles.clear();
}

// Takes the image and tile sizes from the first separation. The image counts as supported only
// when it is non-empty and every separation uses 512-pixel square tiles. Each level then gets its
// scaled size, a tile size clamped to 64..512, its tile counts, and how many separation tiles one
// display tile spans per side.
void IMPN_TiledImage::ComputeLevelGeometry() {
  // What the separations read when they were made: no file is opened for it.
  if (!m_Separations.empty()) {
    IMPN_Separation const& first = *m_Separations.front();
    m_ImageWidth = static_cast<long>(first.GetImageWidth());
    m_ImageLength = static_cast<long>(first.GetImageLength());
    m_TileWidth = first.GetTileWidth();
    m_TileLength = first.GetTileLength();
  }
  m_Supported = m_TileWidth == kSupportedTileSize && m_TileLength == kSupportedTileSize &&
                m_ImageWidth > 0 && m_ImageLength > 0;
  for (IMPN_Separation const* separation : m_Separations)
    m_Supported = m_Supported && separation->GetTileWidth() == kSupportedTileSize &&
                  separation->GetTileLength() == kSupportedTileSize;
  // With the image size at 0, CeilDiv gives 0 tiles at every level, so TileIndex rejects every
  // position.
  if (!m_Supported)
    m_ImageWidth = m_ImageLength = 0;
  m_TilesAcross = CeilDiv(m_ImageWidth, m_TileWidth);
  m_TilesDown = CeilDiv(m_ImageLength, m_TileLength);

  long multiplier = 1;
  for (int level = 0; level < kIMPN_ZoomLevelCount; ++level) {
    double const f = kIMPN_ZoomFactor[level];
    LevelGeometry& g = m_Levels[level];
    g.scaledWidth = MATH_Round(double(m_ImageWidth) * f);
    g.scaledLength = MATH_Round(double(m_ImageLength) * f);
    long const scaledTileWidth = MATH_Round(double(m_TileWidth) * f);
    long const scaledTileLength = MATH_Round(double(m_TileLength) * f);
    // Clamping keeps display tiles between 64 and 512 pixels: at a factor of 2, 1024 becomes 512;
    // at 1/16, 32 becomes 64.
    g.tileWidth = std::min(std::max(scaledTileWidth, 64L), 512L);
    g.tileLength = std::min(std::max(scaledTileLength, 64L), 512L);
    g.tilesAcross = CeilDiv(g.scaledWidth, g.tileWidth);
    g.tilesDown = CeilDiv(g.scaledLength, g.tileLength);
    // Levels are visited in order, so the multiplier only grows. If a level's scaled tile is 32,
    // clamped to 64, its multiplier doubles, and one 64-pixel tile covers two separation tiles per
    // side.
    if (scaledTileLength < 64)
      multiplier *= 2;
    g.separationTilesPerTile = multiplier;
  }
}

// Indexed tiles hold per pixel one bit per separation, so they are used only at 1:1 and the
// magnified levels, and only while the separations fit the index.
bool IMPN_TiledImage::IsIndexedLevel(IMPN_ZoomLevel level) const {
  return level <= kIMPN_ZoomLevel1to1 && m_Separations.size() <= kMaxIndexedSeparations;
}

// Floors the position to a tile row and column at that level and flattens them. Example: 512-pixel
// tiles, top 1030 and left 600 give row 2, column 1, index 2 * tilesAcross + 1. It is false for a
// bad level, a negative or out-of-range position, or geometry with no tiles.
bool IMPN_TiledImage::TileIndex(long top, long left, IMPN_ZoomLevel level, long& index) const {
  if (int(level) < 0 || int(level) >= int(kIMPN_ZoomLevelCount) || top < 0 || left < 0)
    return false;
  LevelGeometry const& g = m_Levels[level];
  if (g.tileLength <= 0 || g.tileWidth <= 0)
    return false;
  long const row = top / g.tileLength;
  long const column = left / g.tileWidth;
  // A column past the last would otherwise name a tile of the next row.
  if (row >= g.tilesDown || column >= g.tilesAcross)
    return false;
  // Computed in 64 bits so that a product beyond a 32-bit long is rejected rather than wrapped.
  std::int64_t const flat = std::int64_t(row) * g.tilesAcross + column;
  if (flat > std::numeric_limits<long>::max())
    return false;
  index = static_cast<long>(flat);
  return true;
}

// Levels from 1:1 on index their dense vector directly, so the index must come from TileIndex for
// that level. Magnified levels use a map, whose entries are made only when create is set;
// otherwise an absent tile gives null.
IMPN_TiledImage::Slot* IMPN_TiledImage::TileAt(long index, IMPN_ZoomLevel level, bool create) {
  if (level >= kIMPN_ZoomLevel1to1)
    return &m_DenseTiles[level - kIMPN_ZoomLevel1to1][static_cast<size_t>(index)];
  auto& map = m_SparseTiles[level];
  auto found = map.find(index);
  if (found != map.end())
    return &found->second;
  return create ? &map[index] : nullptr;
}

// Reverses the flattening: with 3 tiles across, index 7 is row 2, column 1. The size is always the
// level's full tile size, even for tiles that cross the image's edge.
IMPN_RectT<long> IMPN_TiledImage::TileRect(long index, IMPN_ZoomLevel level) const {
  LevelGeometry const& g = m_Levels[level];
  return IMPN_RectT<long>(index / g.tilesAcross * g.tileLength, index % g.tilesAcross * g.tileWidth,
                          g.tileWidth, g.tileLength);
}

// Sets the rect only on a slot with no pixels, so a built tile keeps its rect; FreePixels clears
// it, and it is set again here.
IMPN_TiledImage::Slot* IMPN_TiledImage::SlotFor(long top, long left, IMPN_ZoomLevel level) {
  long index = 0;
  if (!TileIndex(top, left, level, index))
    return nullptr;
  Slot* slot = TileAt(index, level, true);
  if (!slot->bitMap.pixels)
    slot->bitMap.rect = TileRect(index, level);
  return slot;
}

// A tile stamped before the caller's stamp was built from inputs that have changed since.
bool IMPN_TiledImage::IsStaleRGB(IMPN_BitMap const& tile, long stamp) {
  // A tile left incomplete (stamp 0) is built again.
  return !tile.pixels || tile.timeStamp == 0 || tile.timeStamp < stamp;
}

// The outermost call (depth 0) lets the budget make room before anything holds a tile pointer.
// BuildDepth counts nested entries for the call's duration, and a view's own request runs at depth
// 1.
IMPN_BitMap* IMPN_TiledImage::GetTile(long top, long left, IMPN_ZoomLevel level, long stamp) {
  IMPN_BackgroundBuild::WaitForBuild();
  // Nothing below holds a tile pointer yet, nor do the workers run.
  if (m_BuildDepth == 0)
    m_Budget.MakeRoom();
  BuildDepth depth(m_BuildDepth);
  Slot* slot = CurrentTile(top, left, level, stamp);
  return slot ? &slot->bitMap : nullptr;
}

// Finds or makes the slot, touches it in the budget, then brings the tile up to date, so a tile
// that was just built counts as recently used. Magnified, 1:1 and base levels build one tile on
// this thread; 1:16 and coarser gather and build a batch.
IMPN_TiledImage::Slot* IMPN_TiledImage::CurrentTile(long top, long left, IMPN_ZoomLevel level,
                                                    long stamp) {
  Slot* slot = SlotFor(top, left, level);
  if (!slot)
    return nullptr;
  long index = 0;
  TileIndex(top, left, level, index);
  m_Budget.Touch(slot->place, *this, level, index);
  IMPN_BitMap& tile = slot->bitMap;
  // Indexed pixels do not depend on the inks, only the colour table does, so a tile that is
  // present and complete is kept and only the table is made again for a newer stamp.
  if (IsIndexedLevel(level)) {
    // A tile left incomplete (stamp 0) is built again.
    if (!tile.pixels || tile.timeStamp == 0)
      GenerateIndexedTile(*slot, level, stamp);
    if (stamp > m_ColorTableTimeStamp)
      GenerateColorTable();
    return slot;
  }
  if (!IsStaleRGB(tile, stamp))
    return slot;
  // Levels finer than 1:16 are built straight from separations or from the 1:1 tile, without
  // composing.
  if (level < kIMPN_ZoomLevel1to16) {
    GenerateRGBTile(*slot, level, stamp);
    return slot;
  }
  // The whole pyramid below, at once.
  StaleTiles stale;
  stale.atLevel[level].push_back(slot);
  CollectStaleTiles(tile, level, stamp, stale);
  // Asked for by a view: the view's next tiles come along, so that the workers are kept busy
  // by one batch rather than waiting for each other at every tile.
  if (m_BuildDepth == 1 && !stale.atLevel[kIMPN_ZoomLevel1to8].empty())
    CollectStaleTilesAhead(index, level, stamp, stale);
  BuildTogether(stale, stamp);
  return slot;
}

// Keeps one area per view, replacing the level and area of a view already listed.
void IMPN_TiledImage::SetVisibleArea(void const* view, IMPN_ZoomLevel level,
                                     IMPN_RectT<long> const& area) {
  std::lock_guard<GLIB_SlimMutex> lock(m_VisibleAreasLock);
  for (VisibleArea& visible : m_VisibleAreas)
    if (visible.view == view) {
      visible.level = level;
      visible.area = area;
      return;
    }
  m_VisibleAreas.push_back(VisibleArea{view, level, area});
}

// Removes every entry of the view; an unknown view changes nothing.
void IMPN_TiledImage::ForgetVisibleArea(void const* view) {
  std::lock_guard<GLIB_SlimMutex> lock(m_VisibleAreasLock);
  m_VisibleAreas.erase(std::remove_if(m_VisibleAreas.begin(), m_VisibleAreas.end(),
                                      [view](VisibleArea const& v) { return v.view == view; }),
                       m_VisibleAreas.end());
}

// True when some view's area, mapped into the tile's level, overlaps the tile. A positive shift
// scales up to a finer level; a negative one scales down, flooring the start and rounding the end
// up. Example: a 1:16 view with left 100 and width 10 covers 200 to 220 at 1:8. A magnified view
// one step from 1:1, with left 1001 and width 10, covers 500 to 506.
bool IMPN_TiledImage::IsTileNeeded(int level, long index) const {
  IMPN_RectT<long> const tile = TileRect(index, IMPN_ZoomLevel(level));
  std::lock_guard<GLIB_SlimMutex> lock(m_VisibleAreasLock);
  for (VisibleArea const& visible : m_VisibleAreas) {
    // The area in the tile's level: the level itself, the 1:1 tiles that magnified tiles
    // are made of, or the finer levels a reduced tile is averaged from down to 1:8.
    int shift = 0;
    if (level == visible.level)
      shift = 0;
    else if (visible.level < kIMPN_ZoomLevel1to1 && level == kIMPN_ZoomLevel1to1)
      shift = visible.level - kIMPN_ZoomLevel1to1;
    else if (visible.level > kIMPN_ZoomLevel1to8 && level >= kIMPN_ZoomLevel1to8 &&
             level < visible.level)
      shift = visible.level - level;
    else
      continue;
    auto scale = [shift](std::int64_t v, bool end) -> std::int64_t {
      if (shift >= 0)
        return v << shift;
      std::int64_t const k = std::int64_t(1) << -shift;
      return end ? (v + k - 1) / k : v / k;
    };
    IMPN_RectT<long> const& a = visible.area;
    if (scale(a.left, false) < std::int64_t(tile.left) + tile.width &&
        std::int64_t(tile.left) < scale(std::int64_t(a.left) + a.width, true) &&
        scale(a.top, false) < std::int64_t(tile.top) + tile.height &&
        std::int64_t(tile.top) < scale(std::int64_t(a.top) + a.height, true))
      return true;
  }
  return false;
}

// Frees the tile's pixels at the budget's request; a sparse slot is also erased from its map,
// while a dense slot stays for the next build.
void IMPN_TiledImage::DropTile(int level, long index) {
  IMPN_ZoomLevel const z = IMPN_ZoomLevel(level);
  Slot* slot = TileAt(index, z, false);
  if (!slot)
    return;
  // The budget has taken it out of its order already.
  slot->place = m_Budget.Unplaced();
  FreePixels(*slot);
  if (level < kIMPN_ZoomLevel1to1)
    m_SparseTiles[level].erase(index);
}

// Frees only the slot's kept plate coverage at the budget's request; its pixels stay.
void IMPN_TiledImage::DropKept(int level, long index) {
  Slot* slot = TileAt(index, IMPN_ZoomLevel(level), false);
  if (!slot)
    return;
  // The budget has taken it out of its order already.
  slot->keptPlace = m_Budget.Unplaced();
  FreeKept(*slot);
}

unsigned IMPN_TiledImage::WorkersNow() const {
  // A build off the user-interface thread leaves that thread a core, to show the window with.
  if (IMPN_BackgroundBuild::IsBuildThread() && m_WorkerCount > 2)
    return m_WorkerCount - 1;
  return m_WorkerCount;
}

// Waits so that no running build sees the count change. A count of 0 becomes 1.
void IMPN_TiledImage::SetWorkerCount(unsigned count) {
  IMPN_BackgroundBuild::WaitForBuild();
  m_WorkerCount = std::max(1u, count);
}

// A per-separation lock that knows its holder. If this thread already holds it, the guard neither
// owns nor reports busy, and the caller must not read the file. kDontWait reports busy instead of
// blocking. An owning guard records this thread as holder.
IMPN_TiledImage::ReadGuard::ReadGuard(ReadLock& lock, Waiting waiting)
    : m_Lock(lock),
      m_Owns(false),
      m_Busy(false) {
  // Only this thread ever stores its own id, so the comparison cannot be fooled by another.
  if (lock.holder.load() == std::this_thread::get_id())
    return;
  if (waiting == kWait)
    lock.mutex.lock();
  else if (!lock.mutex.try_lock()) {
    m_Busy = true;
    return;
  }
  lock.holder.store(std::this_thread::get_id());
  m_Owns = true;
}

IMPN_TiledImage::ReadGuard::~ReadGuard() {
  if (!m_Owns)
    return;
  // The holder is cleared before the unlock, so the next thread to lock finds no stale id when it
  // stores its own.
  m_Lock.holder.store(std::thread::id());
  m_Lock.mutex.unlock();
}

// The read locks are made anew only when the separation count changes, one per separation. Scratch
// only grows, so each worker index used in Run has its own entry.
void IMPN_TiledImage::PrepareWorkers(std::size_t workers) {
  if (m_ReadLockCount != m_Separations.size()) {
    m_ReadLocks.reset(new ReadLock[m_Separations.size()]);
    m_ReadLockCount = m_Separations.size();
  }
  if (m_Scratch.size() < workers)
    m_Scratch.resize(workers);
}

// Walks the stale tiles under this one, down to 1:8. ForEachQuadrant yields the finer level's
// tiles under this one with their positions. Each list gets parents before children, and
// BuildTogether later builds the lists finest level first.
void IMPN_TiledImage::CollectStaleTiles(IMPN_BitMap const& tile, IMPN_ZoomLevel level, long stamp,
                                        StaleTiles& stale) {
  // The same descent as the build's own: a finer tile that is up to date ends it.
  IMPN_ZoomLevel const finer = static_cast<IMPN_ZoomLevel>(level - 1);
  ForEachQuadrant(tile, finer, [&](int, int, long top, long left) {
    Slot* source = SlotFor(top, left, finer);
    if (!source || !IsStaleRGB(source->bitMap, stamp))
      return;
    // Placed in the budget's order here, on the calling thread, so that a build the workers
    // leave unfinished cannot hide tiles from it.
    long index = 0;
    TileIndex(top, left, finer, index);
    m_Budget.Touch(source->place, *this, finer, index);
    stale.atLevel[finer].push_back(source);
    if (finer > kIMPN_ZoomLevel1to8)
      CollectStaleTiles(source->bitMap, finer, stamp, stale);
  });
}

// Adds the stale tiles that follow the requested one, row by row inside the first visible area at
// this level that contains it. It stops when the 1:8 list reaches workers times
// kBaseTilesPerWorker, or the area ends. Areas are copied under the lock, so the walk runs without
// holding it.
void IMPN_TiledImage::CollectStaleTilesAhead(long index, IMPN_ZoomLevel level, long stamp,
                                             StaleTiles& stale) {
  std::size_t const enough = std::size_t(m_WorkerCount) * kBaseTilesPerWorker;
  std::vector<Slot*> const& base = stale.atLevel[kIMPN_ZoomLevel1to8];
  LevelGeometry const& g = m_Levels[level];
  long const row = index / g.tilesAcross;
  long const column = index % g.tilesAcross;
  std::vector<VisibleArea> areas;
  {
    std::lock_guard<GLIB_SlimMutex> lock(m_VisibleAreasLock);
    areas = m_VisibleAreas;
  }
  for (VisibleArea const& visible : areas) {
    IMPN_RectT<long> const& a = visible.area;
    if (visible.level != level || a.width <= 0 || a.height <= 0)
      continue;
    long const firstRow = std::max(0L, a.top / g.tileLength);
    // Bottom() - 1 and Right() - 1 are the last pixels inside the area, and the range is clamped
    // to the level's tile grid.
    long const lastRow = std::min(g.tilesDown - 1, (a.Bottom() - 1) / g.tileLength);
    long const firstColumn = std::max(0L, a.left / g.tileWidth);
    long const lastColumn = std::min(g.tilesAcross - 1, (a.Right() - 1) / g.tileWidth);
    if (row < firstRow || row > lastRow || column < firstColumn || column > lastColumn)
      continue;
    // Row by row from the tile asked for, as the views ask.
    for (long r = row, c = column + 1; r <= lastRow && base.size() < enough; ++c) {
      if (c > lastColumn) {
        ++r;
        c = firstColumn - 1;
        continue;
      }
      long next = 0;
      Slot* slot = SlotFor(r * g.tileLength, c * g.tileWidth, level);
      if (!slot || !IsStaleRGB(slot->bitMap, stamp) ||
          !TileIndex(r * g.tileLength, c * g.tileWidth, level, next))
        continue;
      m_Budget.Touch(slot->place, *this, level, next);
      stale.atLevel[level].push_back(slot);
      CollectStaleTiles(slot->bitMap, level, stamp, stale);
    }
    return;
  }
}

// Builds a batch of tiles ahead of need for RGB levels from 1:1 on; indexed and magnified levels
// are left alone. Positions outside the grid, and tiles already up to date, are skipped. At 1:16
// and coarser, each tile brings its stale finer tiles with it.
void IMPN_TiledImage::RequestTiles(IMPN_ZoomLevel level, long stamp,
                                   std::vector<TilePlace> const& places) {
  IMPN_BackgroundBuild::WaitForBuild();
  if (IsIndexedLevel(level) || level < kIMPN_ZoomLevel1to1)
    return;
  if (m_BuildDepth == 0)
    m_Budget.MakeRoom();
  BuildDepth depth(m_BuildDepth);
  StaleTiles stale;
  std::vector<Slot*>& asked = stale.atLevel[level];
  for (TilePlace const& place : places) {
    long index = 0;
    if (!TileIndex(place.top, place.left, level, index))
      continue;
    Slot* slot = SlotFor(place.top, place.left, level);
    // A place asked for twice is built once: two workers must not build the same tile.
    if (!slot || !IsStaleRGB(slot->bitMap, stamp) ||
        std::find(asked.begin(), asked.end(), slot) != asked.end())
      continue;
    m_Budget.Touch(slot->place, *this, level, index);
    asked.push_back(slot);
    if (level >= kIMPN_ZoomLevel1to16)
      CollectStaleTiles(slot->bitMap, level, stamp, stale);
  }
  BuildTogether(stale, stamp);
}

// Base levels 1:1 to 1:8 first, from separations, then each reduced level from finest to coarsest,
// so every composed tile finds its finer tiles built.
void IMPN_TiledImage::BuildTogether(StaleTiles const& stale, long stamp) {
  for (int level = kIMPN_ZoomLevel1to1; level <= kIMPN_ZoomLevel1to8; ++level)
    BuildBaseTilesTogether(stale.atLevel[level], IMPN_ZoomLevel(level));
  for (int level = kIMPN_ZoomLevel1to16; level < kIMPN_ZoomLevelCount; ++level)
    ComposeTilesTogether(stale.atLevel[level], IMPN_ZoomLevel(level), stamp);
}

// Inks are refreshed and stamps set to 0 on this thread before the workers start, so a tile a
// worker does not finish stays marked incomplete. item % n makes neighbouring items begin reading
// at different separations, so workers start on different files. New stamps are given on this
// thread after Run returns.
void IMPN_TiledImage::BuildBaseTilesTogether(std::vector<Slot*> const& tiles,
                                             IMPN_ZoomLevel level) {
  if (tiles.empty())
    return;
  RefreshInkRamps();
  for (Slot* slot : tiles) {
    slot->bitMap.timeStamp = 0;
    slot->bitMap.palette = nullptr;
  }
  // Never more workers than tiles: a batch of two tiles uses two workers.
  unsigned const workers = static_cast<unsigned>(std::min<std::size_t>(WorkersNow(), tiles.size()));
  PrepareWorkers(workers);
  std::size_t const n = std::max<std::size_t>(1, m_Separations.size());
  // One byte per tile, not vector<bool>: workers write neighbouring entries at once.
  std::vector<std::uint8_t> complete(tiles.size(), 0);
  // A failure leaves every tile at stamp 0, built again at the next request.
  IMPN_Workers::Run(tiles.size(), workers,
                    [this, &tiles, &complete, n, level](std::size_t item, unsigned worker) {
                      complete[item] = BuildRGBFromSeparationTile(*tiles[item], level,
                                                                  m_Scratch[worker], item % n);
                    });
  for (std::size_t i = 0; i < tiles.size(); ++i)
    if (complete[i])
      tiles[i]->bitMap.timeStamp = IMPN_Registry::GetNewTimeStamp();
}

// Gathers the four finer tiles of each tile first, on this thread, as CurrentTile may build them
// and touches the budget. The workers then only average what was gathered.
void IMPN_TiledImage::ComposeTilesTogether(std::vector<Slot*> const& tiles, IMPN_ZoomLevel level,
                                           long stamp) {
  if (tiles.empty())
    return;
  // On this thread, as it may build what is still stale and touches the budget's order.
  std::vector<Quadrants> sources;
  sources.reserve(tiles.size());
  for (Slot* slot : tiles) {
    slot->bitMap.timeStamp = 0;
    slot->bitMap.palette = nullptr;
    sources.push_back(GatherQuadrants(slot->bitMap, level, stamp));
  }
  unsigned const workers = static_cast<unsigned>(std::min<std::size_t>(WorkersNow(), tiles.size()));
  std::vector<std::uint8_t> complete(tiles.size(), 0);
  // A failure leaves every tile at stamp 0, built again at the next request.
  IMPN_Workers::Run(tiles.size(), workers,
                    [this, &tiles, &sources, &complete, level](std::size_t item, unsigned) {
                      complete[item] = ComposeFromQuadrants(*tiles[item], level, sources[item]);
                    });
  for (std::size_t i = 0; i < tiles.size(); ++i)
    if (complete[i])
      tiles[i]->bitMap.timeStamp = IMPN_Registry::GetNewTimeStamp();
}

// For an indexed level, 0 for a tile that is present but incomplete, otherwise the colour table's
// stamp, even for an absent tile. For an RGB level, the tile's own stamp, or 0 when it is absent
// or outside the grid.
long IMPN_TiledImage::GetTileTimeStamp(long top, long left, IMPN_ZoomLevel level) {
  IMPN_BackgroundBuild::WaitForBuild();
  long index = 0;
  if (!TileIndex(top, left, level, index))
    return 0;
  Slot const* slot = TileAt(index, level, false);
  IMPN_BitMap const* tile = slot ? &slot->bitMap : nullptr;
  if (IsIndexedLevel(level))
    return tile && tile->pixels && tile->timeStamp == 0 ? 0 : m_ColorTableTimeStamp;
  return tile ? tile->timeStamp : 0;
}

// Only dense slots are walked for kept coverage: KeepsCoverage covers 1:2 to 1:8 only, and those
// levels are never sparse.
void IMPN_TiledImage::ResetCache() {
  IMPN_BackgroundBuild::WaitForBuild();
  for (auto& tiles : m_DenseTiles)
    for (auto& slot : tiles)
      FreeKept(slot);
  ResetTiles();
}

// Frees every tile's pixels but keeps slots and kept coverage, then lets the pixel buffers release
// their spares.
void IMPN_TiledImage::ResetTiles() {
  IMPN_BackgroundBuild::WaitForBuild();
  for (auto& map : m_SparseTiles)
    for (auto& entry : map)
      FreePixels(entry.second);
  for (auto& tiles : m_DenseTiles)
    for (auto& slot : tiles)
      FreePixels(slot);
  IMPN_PixelBuffer::ReleaseSpares();
}

// Refunds each plate's coverage bytes and takes the slot out of the budget's kept order.
void IMPN_TiledImage::FreeKept(Slot& slot) {
  m_Budget.Remove(slot.keptPlace);
  for (PlateCoverage const& coverage : slot.kept)
    m_Budget.Refund(coverage.pixels.Size());
  slot.kept.clear();
}

// The reduced base levels 1:2 to 1:8 keep each plate's coverage in the slot, so a rebuild reuses
// it while that separation's content stamp is unchanged.
bool IMPN_TiledImage::KeepsCoverage(IMPN_ZoomLevel level) {
  return level > kIMPN_ZoomLevel1to1 && level <= kIMPN_ZoomLevel1to8;
}

// Matches both the separation and its current content stamp, so coverage made from older content
// is not found.
IMPN_TiledImage::PlateCoverage const*
IMPN_TiledImage::FindKeptCoverage(std::vector<PlateCoverage> const& kept,
                                  IMPN_Separation const& separation) {
  for (PlateCoverage const& coverage : kept)
    if (coverage.separation == &separation &&
        coverage.contentStamp == separation.GetContentTimeStamp())
      return &coverage;
  return nullptr;
}

// Drops coverage whose separation is no longer listed or whose content changed, and refunds its
// bytes. A slot left with none leaves the kept order.
void IMPN_TiledImage::ForgetStaleCoverage(Slot& slot) {
  auto current = [this](PlateCoverage const& coverage) {
    for (IMPN_Separation const* separation : m_Separations)
      if (separation == coverage.separation)
        return coverage.contentStamp == separation->GetContentTimeStamp();
    return false;
  };
  for (auto it = slot.kept.begin(); it != slot.kept.end();)
    if (current(*it))
      ++it;
    else {
      m_Budget.Refund(it->pixels.Size());
      it = slot.kept.erase(it);
    }
  if (slot.kept.empty())
    m_Budget.Remove(slot.keptPlace);
}

// Makes 8bpp coverage for each plate that was read as bits and has none yet. At keeping levels, a
// new buffer is stored in the slot and charged to the budget, hidden plates included. Elsewhere
// only visible plates get it, in the worker's own reusable buffer. Output is 512 / k pixels
// square, which is the tile size at 1:1 to 1:8.
void IMPN_TiledImage::MakeCoverage(Slot& slot, IMPN_ZoomLevel level, Scratch& scratch) {
  bool const keeps = KeepsCoverage(level);
  std::size_t const area =
      std::size_t(slot.bitMap.rect.width) * std::size_t(slot.bitMap.rect.height);
  std::size_t const n = m_Separations.size();
  if (scratch.coverageBuffers.size() < n)
    scratch.coverageBuffers.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    SeparationTile& st = scratch.separationTiles[i];
    // Full, blank, failed and skipped plates need no coverage, and plates whose kept coverage was
    // found already point at it.
    if (st.content != SeparationTile::kBits || st.coverage)
      continue;
    IMPN_Separation const& separation = *m_Separations[i];
    if (keeps) {
      // Hidden plates too: shown later, they need no reading then either.
      IMPN_PixelBuffer pixels(area);
      Generate8bppFrom1bpp(st.bits, m_TileWidth / 8, m_TileLength, pixels.Get(), level);
      slot.kept.push_back(
          PlateCoverage{&separation, separation.GetContentTimeStamp(), std::move(pixels)});
      m_Budget.Charge(area);
      // A moved buffer keeps its bytes where they are, whatever the vector does later.
      st.coverage = slot.kept.back().pixels.Get();
    } else if (separation.IsVisible()) {
      IMPN_PixelBuffer& coverage = scratch.coverageBuffers[i];
      if (coverage.Size() < area)
        coverage = IMPN_PixelBuffer(area);
      Generate8bppFrom1bpp(st.bits, m_TileWidth / 8, m_TileLength, coverage.Get(), level);
      st.coverage = coverage.Get();
    }
  }
  long index = 0;
  if (!slot.kept.empty() && TileIndex(slot.bitMap.rect.top, slot.bitMap.rect.left, level, index))
    m_Budget.Touch(slot.keptPlace, *this, level, index, IMPN_TileBudget::kKept);
}

// Takes the slot out of the budget's order, refunds its bytes and resets both the buffer and the
// bitmap, rect included, to empty.
void IMPN_TiledImage::FreePixels(Slot& slot) {
  m_Budget.Remove(slot.place);
  m_Budget.Refund(slot.buffer.Size());
  slot.buffer = IMPN_PixelBuffer();
  slot.bitMap = IMPN_BitMap();
}

// Sizes the pixel buffer for the kind: a 512 x 512 RGB tile takes 786432 bytes, a uniform RGB tile
// 3 and a uniform index 1. A buffer of the right size is reused as it is, and the caller
// overwrites its bytes. Otherwise the new one is charged and the old one, left in pixels by the
// swap, refunded. An unknown kind asks for 0 bytes.
void IMPN_TiledImage::SetPixels(Slot& slot, long kind, std::uint16_t rowBytes) {
  IMPN_BitMap& tile = slot.bitMap;
  std::size_t const area = std::size_t(tile.rect.width) * std::size_t(tile.rect.height);
  std::size_t bytes = 0;
  switch (kind) {
    case kIMPN_BitMapIndexed:
      bytes = area;
      break;
    case kIMPN_BitMapUniformIndex:
      bytes = 1;
      break;
    case kIMPN_BitMapRGB:
      bytes = area * 3;
      break;
    case kIMPN_BitMapUniformRGB:
      bytes = 3;
      break;
    default:
      break;
  }
  if (!slot.buffer.Get() || slot.buffer.Size() != bytes) {
    IMPN_PixelBuffer pixels(bytes);
    slot.buffer.Swap(pixels);
    m_Budget.Charge(bytes);
    m_Budget.Refund(pixels.Size());
    tile.pixels = slot.buffer.Get();
  }
  tile.kind = kind;
  tile.rowBytes = rowBytes;
}

// Turns a tile's position at a level into the position of the separation tile it comes from.
// Magnified, with k = 2: left 1536 becomes 512 * (1536 / 1024) = 512. For a 128-wide base tile the
// ratio is 4, so left 256 becomes 1024. Coarser levels also multiply by the separation tiles per
// display tile, giving the first of them.
void IMPN_TiledImage::MapTileCoordinate(long& top, long& left, IMPN_ZoomLevel level) const {
  LevelGeometry const& g = m_Levels[level];
  if (level < kIMPN_ZoomLevel1to1) {
    long const k = ZoomDivisor(level);
    left = m_TileWidth * (left / (m_TileWidth * k));
    top = m_TileLength * (top / (m_TileLength * k));
  } else if (level <= kIMPN_ZoomLevel1to8) {
    long const ratio = m_TileWidth / g.tileWidth;
    left *= ratio;
    top *= ratio;
  } else {
    long const ratio = g.separationTilesPerTile * m_TileWidth / g.tileWidth;
    left *= ratio;
    top *= ratio;
  }
}

void IMPN_TiledImage::GenerateColorTable() {
  long const n = static_cast<long>(m_Separations.size());
  // One entry for each set of separations, bit i standing for separation i; from
  // kMaxIndexedSeparations separations on, the table has its fixed size.
  m_EntryCount = n >= long(kMaxIndexedSeparations) ? long(kColorTableSize) : 1L << n;
  m_ColorTable[0] = m_SurfaceColor;
  // Each set is the set without its top separation with that one laid over it, which is the
  // bottom-first order of laying the set's inks down.
  int top = 0;
  for (long set = 1; set < m_EntryCount; ++set) {
    // top is the highest bit of set; it moves up when set reaches the next power of two. Example:
    // set 5 (0b101) has top 2, so it is entry 1 with separation 2 blended over it.
    if (set == (2L << top))
      ++top;
    IMPN_RGBColor8 colour = m_ColorTable[set & ~(1L << top)];
    IMPN_Separation const* separation = m_Separations[static_cast<size_t>(top)];
    // A hidden separation leaves the colour as it was, so its sets show the same as the sets
    // without it.
    if (separation->IsVisible()) {
      if (separation->IsTransparent())
        IMPN_Ink::Blend(separation->GetInk(), colour, colour);
      else
        IMPN_Ink::OpaqueAlphaBlend(separation->GetInk(), colour, colour);
    }
    m_ColorTable[set] = colour;
  }
  m_ColorTableRecord.entries = m_ColorTable;
  m_ColorTableRecord.count = m_EntryCount;
  // A new stamp lets GetTileTimeStamp report the change for every indexed tile, whose pixels stay
  // as they are.
  m_ColorTableTimeStamp = IMPN_Registry::GetNewTimeStamp();
}

// Prepares a separation's ramp only when the separation at that position, or its stamp, changed
// since the last time. The starting stamps of -1 make the first call prepare each one.
void IMPN_TiledImage::RefreshInkRamps() {
  size_t const n = m_Separations.size();
  m_InkRamps.resize(n);
  m_InkRampSeparations.resize(n, nullptr);
  m_InkRampStamps.resize(n, -1);
  for (size_t i = 0; i < n; ++i) {
    IMPN_Separation const* separation = m_Separations[i];
    long const stamp = static_cast<long>(separation->GetTimeStamp());
    if (m_InkRampSeparations[i] == separation && m_InkRampStamps[i] == stamp)
      continue;
    m_InkRamps[i].Prepare(separation->GetInk(), separation->IsTransparent());
    m_InkRampSeparations[i] = separation;
    m_InkRampStamps[i] = stamp;
  }
}

// Fills scratch.separationTiles with each separation's content at a separation tile: blank (as
// initialised), full, bits, skipped, failed, or kept coverage. allUniform stays true only when
// every plate turned out blank or full. incomplete is set when a plate was left out because this
// thread is already reading its file. Reads start at firstRead and wrap round.
void IMPN_TiledImage::ReadSeparationTiles(Scratch& scratch, long top, long left, bool skipHidden,
                                          std::size_t firstRead,
                                          std::vector<PlateCoverage> const* kept, bool& allUniform,
                                          bool& incomplete) {
  size_t const n = m_Separations.size();
  size_t const bytes = static_cast<size_t>(m_TileWidth / 8) * static_cast<size_t>(m_TileLength);
  if (scratch.bitBuffers.size() < n)
    scratch.bitBuffers.resize(n);
  scratch.separationTiles.assign(n, SeparationTile());
  if (scratch.storedTiles.size() < n)
    scratch.storedTiles.resize(n);
  allUniform = true;
  incomplete = false;
  // What each separation still needs under its file's lock: its read begun, or the tile it
  // decoded meanwhile recorded. Local: a build entered again from a read fills the scratch.
  struct Pending {
    std::size_t separation;
    bool decoded;  // only to record
    long state;
    long decodedBytes;
  };
  std::vector<Pending> pending;
  pending.reserve(n);
  for (size_t k = 0; k < n; ++k) {
    size_t const i = (firstRead + k) % n;
    SeparationTile& st = scratch.separationTiles[i];
    st = SeparationTile();
    // Its coverage is kept only where it was mixed, which it stays until initialised again.
    if (PlateCoverage const* coverage =
            kept ? FindKeptCoverage(*kept, *m_Separations[i]) : nullptr) {
      st.content = SeparationTile::kBits;
      st.coverage = coverage->pixels.Get();
      allUniform = false;
    } else
      pending.push_back(Pending{i, false, IMPN_Separation::kTileUnknown, 0});
  }
  while (!pending.empty()) {
    // A file that no other worker holds goes first: a worker waits for a file only when every
    // one it still needs is busy, where waiting for each in turn made the workers queue behind
    // each other.
    std::optional<ReadGuard> guard;
    std::size_t next = 0;
    for (; next < pending.size(); ++next) {
      guard.emplace(m_ReadLocks[pending[next].separation], ReadGuard::kDontWait);
      if (!guard->Busy())
        break;
      guard.reset();
    }
    // Every needed file is busy, so this worker blocks on the first one still pending.
    if (!guard) {
      next = 0;
      guard.emplace(m_ReadLocks[pending[next].separation]);
    }
    Pending const job = pending[next];
    pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(next));
    size_t const i = job.separation;
    SeparationTile& st = scratch.separationTiles[i];
    IMPN_Separation* separation = m_Separations[i];
    IMPN_PixelBuffer& buffer = scratch.bitBuffers[i];
    long state = job.state;
    long result = -1;
    // A tile decoded earlier only has to be recorded, which needs the file's lock.
    if (job.decoded) {
      if (guard->Owns())
        result = separation->FinishTile(buffer.Get(), static_cast<unsigned long>(left),
                                        static_cast<unsigned long>(top), job.decodedBytes);
    } else {
      if (!guard->Owns()) {
        // This thread is reading the separation already, further up: it must not wait for
        // itself. The tile goes without it for now and is built again at the next request.
        st.content = SeparationTile::kFailed;
        allUniform = false;
        incomplete = true;
        continue;
      }
      // Blank and full tiles need no read; their state alone decides the content.
      state = separation->GetTileState(static_cast<unsigned long>(left),
                                       static_cast<unsigned long>(top));
      if (state == IMPN_Separation::kTileBlank)
        continue;
      if (state == IMPN_Separation::kTileFull) {
        st.content = SeparationTile::kFull;
        continue;
      }
      if (state != IMPN_Separation::kTileMixed && state != IMPN_Separation::kTileUnknown) {
        // A separation smaller than the first has no tile here, and never will.
        st.content = SeparationTile::kFailed;
        allUniform = false;
        continue;
      }
      // Hidden plates are left out only when skipHidden is set, which the RGB path sets. Indexed
      // tiles read every plate, since the colour table takes care of visibility.
      if (state == IMPN_Separation::kTileMixed && skipHidden && !separation->IsVisible()) {
        st.content = SeparationTile::kSkipped;
        allUniform = false;
        continue;
      }
      // The buffer grows to 512 / 8 * 512 = 32768 bytes and is reused by later reads.
      if (buffer.Size() < bytes)
        buffer = IMPN_PixelBuffer(bytes);
      result = separation->BeginTile(buffer.Get(), static_cast<unsigned long>(left),
                                     static_cast<unsigned long>(top), scratch.storedTiles[i]);
      // The lock is released as soon as the read has begun, both for a tile to decode and for one
      // already complete.
      guard.reset();
      if (result == IMPN_Separation::kTileToDecode) {
        // Decoded without the file's lock, so that the other workers read the same file
        // meanwhile, and recorded once the lock is free.
        long const decoded = scratch.storedTiles[i].Decode(buffer.Get(), bytes);
        pending.push_back(Pending{i, true, state, decoded});
        continue;
      }
    }
    // A build entered again from the read above (a message loop run from there) fills the
    // same scratch: what it left in this separation's entry goes.
    st = SeparationTile();
    if (result == -1) {
      // The plate is left out of the tile, which is whole without it: the separation reads
      // its file no more until it is closed, so building the tile again would give the same.
      st.content = SeparationTile::kFailed;
      allUniform = false;
    } else if (result == 1 && state == IMPN_Separation::kTileUnknown)
      st.content = buffer.Get()[0] == 0xFF ? SeparationTile::kFull : SeparationTile::kBlank;
    else {
      st.content = SeparationTile::kBits;
      st.bits = buffer.Get();
      allUniform = false;
    }
  }
}

// The stamp stays 0 while building, and the palette points at the shared colour table record. 1:1
// tiles come from the separations, and magnified ones from the 1:1 tile.
void IMPN_TiledImage::GenerateIndexedTile(Slot& slot, IMPN_ZoomLevel level, long stamp) {
  IMPN_BitMap& tile = slot.bitMap;
  tile.timeStamp = 0;
  tile.palette = &m_ColorTableRecord;
  bool const complete = level == kIMPN_ZoomLevel1to1
                            ? GenerateIDXFromSingleTile(slot)
                            : GenerateIDXFromPartialTile(slot, level, stamp);
  if (complete)
    tile.timeStamp = IMPN_Registry::GetNewTimeStamp();
}

// Reads every plate at the tile's separation position, using the first scratch on this thread. An
// all-uniform tile becomes one index, the set of full plates. Otherwise each group of eight pixels
// is built as one 64-bit word. Plates that failed or were skipped add no bits.
bool IMPN_TiledImage::GenerateIDXFromSingleTile(Slot& slot) {
  IMPN_BitMap& tile = slot.bitMap;
  long top = tile.rect.top;
  long left = tile.rect.left;
  MapTileCoordinate(top, left, kIMPN_ZoomLevel1to1);
  bool allUniform = true;
  bool incomplete = false;
  PrepareWorkers(1);
  Scratch& scratch = m_Scratch.front();
  ReadSeparationTiles(scratch, top, left, false, 0, nullptr, allUniform, incomplete);

  std::uint8_t fullSet = 0;
  std::vector<std::pair<std::uint8_t const*, int>> mixed;
  for (size_t i = 0; i < scratch.separationTiles.size(); ++i) {
    SeparationTile const& st = scratch.separationTiles[i];
    if (st.content == SeparationTile::kFull)
      fullSet = static_cast<std::uint8_t>(fullSet | (1u << i));
    else if (st.content == SeparationTile::kBits)
      mixed.emplace_back(st.bits, static_cast<int>(i));
  }
  if (allUniform) {
    SetPixels(slot, kIMPN_BitMapUniformIndex, 1);
    tile.pixels[0] = fullSet;
  } else {
    long const width = tile.rect.width;
    long const length = tile.rect.height;
    long const bytesPerRow = m_TileWidth / 8;
    SetPixels(slot, kIMPN_BitMapIndexed, static_cast<std::uint16_t>(width));
    // 0xFF spreads to a 1 in each byte, so multiplying by fullSet puts the full set in all eight
    // pixels.
    std::uint64_t const base = s_SpreadBits[0xFF] * fullSet;
    for (long y = 0; y < length; ++y) {
      std::uint8_t* out = tile.pixels + std::ptrdiff_t(y) * width;
      std::ptrdiff_t const rowOffset = std::ptrdiff_t(y) * bytesPerRow;
      for (long j = 0; j < bytesPerRow; ++j, out += 8) {
        std::uint64_t pixels = base;
        for (auto const& m : mixed)
          pixels |= s_SpreadBits[m.first[rowOffset + j]] << m.second;
        std::memcpy(out, &pixels, 8);
      }
    }
  }
  return !incomplete;
}

bool IMPN_TiledImage::GenerateIDXFromPartialTile(Slot& slot, IMPN_ZoomLevel level, long stamp) {
  // Index 0 is the empty set, the surface colour, used when no 1:1 tile exists.
  std::uint8_t const noInk = 0;
  return MagnifyOneToOneTile(slot, level, stamp, kIMPN_BitMapIndexed, kIMPN_BitMapUniformIndex, 1,
                             &noInk);
}

// Fetches the 1:1 tile under this one through CurrentTile, building it if it is stale. A uniform
// source, or none at all, gives a uniform tile. Otherwise each source pixel is copied k times
// along the row and the row k times down. The result counts as complete only when the source
// exists and is complete.
bool IMPN_TiledImage::MagnifyOneToOneTile(Slot& slot, IMPN_ZoomLevel level, long stamp, long kind,
                                          long uniformKind, long bytesPerPixel,
                                          std::uint8_t const* withoutSource) {
  IMPN_BitMap& tile = slot.bitMap;
  long top = tile.rect.top;
  long left = tile.rect.left;
  MapTileCoordinate(top, left, level);
  Slot const* sourceSlot = CurrentTile(top, left, kIMPN_ZoomLevel1to1, stamp);
  IMPN_BitMap const* source = sourceSlot ? &sourceSlot->bitMap : nullptr;
  size_t const pixelBytes = static_cast<size_t>(bytesPerPixel);
  if (!source || source->kind == uniformKind) {
    SetPixels(slot, uniformKind, static_cast<std::uint16_t>(bytesPerPixel));
    std::memcpy(tile.pixels, source ? source->pixels : withoutSource, pixelBytes);
  } else {
    long const k = ZoomDivisor(level);
    long const width = tile.rect.width;
    std::ptrdiff_t const rowBytes = std::ptrdiff_t(width) * bytesPerPixel;
    // The tile's offset inside its 1:1 source: with k = 2 and top 1536, (1536 / 2) % 512 = 256,
    // the second half of the source's rows.
    long const sourceRow = (tile.rect.top / k) % m_TileLength;
    long const sourceColumn = (tile.rect.left / k) % m_TileWidth;
    SetPixels(slot, kind, static_cast<std::uint16_t>(rowBytes));
    for (long sy = 0; sy < tile.rect.height / k; ++sy) {
      std::uint8_t const* in = source->pixels + std::ptrdiff_t(sourceRow + sy) * source->rowBytes +
                               std::ptrdiff_t(sourceColumn) * bytesPerPixel;
      std::uint8_t* out = tile.pixels + std::ptrdiff_t(sy) * k * rowBytes;
      // Each source pixel k times along the row, then the row k times.
      for (long sx = 0; sx < width / k; ++sx, in += bytesPerPixel)
        for (long r = 0; r < k; ++r, out += bytesPerPixel)
          std::memcpy(out, in, pixelBytes);
      out = tile.pixels + std::ptrdiff_t(sy) * k * rowBytes;
      for (long r = 1; r < k; ++r)
        std::memcpy(out + r * rowBytes, out, static_cast<size_t>(rowBytes));
    }
  }
  return source && source->timeStamp != 0;
}

// Builds one tile on the calling thread: magnified levels from the 1:1 tile, base levels from the
// separations using the first scratch.
void IMPN_TiledImage::GenerateRGBTile(Slot& slot, IMPN_ZoomLevel level, long stamp) {
  IMPN_BitMap& tile = slot.bitMap;
  tile.timeStamp = 0;
  tile.palette = nullptr;
  bool complete = false;
  if (level < kIMPN_ZoomLevel1to1)
    complete = GenerateRGBFromPartialTile(slot, level, stamp);
  else {
    RefreshInkRamps();
    PrepareWorkers(1);
    complete = BuildRGBFromSeparationTile(slot, level, m_Scratch.front(), 0);
  }
  if (complete)
    tile.timeStamp = IMPN_Registry::GetNewTimeStamp();
}

bool IMPN_TiledImage::BuildRGBFromSeparationTile(Slot& slot, IMPN_ZoomLevel level, Scratch& scratch,
                                                 std::size_t firstRead) {
  // The states are forgotten when the separations are initialised again while the tiled image
  // is kept; a refresh from them would lose the full inks, so such a tile is read again.
  if (slot.bitMap.kind == kIMPN_BitMapUniformRGB && TileStatesKnown(slot.bitMap, level)) {
    RefreshRGBUniformTile(slot.bitMap, level);
    return true;
  }
  return GenerateRGBFromSingleTile(slot, level, scratch, firstRead);
}

// False as soon as any separation's state at the tile's separation position is unknown.
bool IMPN_TiledImage::TileStatesKnown(IMPN_BitMap const& tile, IMPN_ZoomLevel level) const {
  long top = tile.rect.top;
  long left = tile.rect.left;
  MapTileCoordinate(top, left, level);
  for (IMPN_Separation const* separation : m_Separations)
    if (separation->GetTileState(static_cast<unsigned long>(left),
                                 static_cast<unsigned long>(top)) == IMPN_Separation::kTileUnknown)
      return false;
  return true;
}

// The surface colour with each visible full plate's ramp applied at 255, first separation at the
// bottom. Blank and mixed plates add nothing here.
IMPN_RGBColor8 IMPN_TiledImage::UniformColor(long top, long left) const {
  IMPN_RGBColor8 colour = m_SurfaceColor;
  for (size_t i = 0; i < m_Separations.size(); ++i) {
    IMPN_Separation const* separation = m_Separations[i];
    if (separation->IsVisible() &&
        separation->GetTileState(static_cast<unsigned long>(left),
                                 static_cast<unsigned long>(top)) == IMPN_Separation::kTileFull)
      m_InkRamps[i].Apply(255, colour);
  }
  return colour;
}

// Recolours a uniform tile from the tile states alone, with no separation read.
void IMPN_TiledImage::RefreshRGBUniformTile(IMPN_BitMap& tile, IMPN_ZoomLevel level) {
  long top = tile.rect.top;
  long left = tile.rect.left;
  MapTileCoordinate(top, left, level);
  StoreColor(tile.pixels, UniformColor(top, left));
}

// True when the tile crosses the right or bottom edge of the image at that level.
bool IMPN_TiledImage::ExtendsBeyondImage(IMPN_BitMap const& tile, IMPN_ZoomLevel level) const {
  LevelGeometry const& g = m_Levels[level];
  return tile.rect.left + tile.rect.width > g.scaledWidth ||
         tile.rect.top + tile.rect.height > g.scaledLength;
}

// The part of the tile that lies inside the image. With a scaled width of 1000, a tile at left 512
// and width 512 has 488 pixels inside; a tile wholly outside has 0.
void IMPN_TiledImage::ImagePart(IMPN_BitMap const& tile, IMPN_ZoomLevel level, long& width,
                                long& length) const {
  LevelGeometry const& g = m_Levels[level];
  width = std::max(0L, std::min(tile.rect.width, g.scaledWidth - tile.rect.left));
  length = std::max(0L, std::min(tile.rect.height, g.scaledLength - tile.rect.top));
}

// Reads the plates, with hidden ones skipped and kept coverage reused. The tile is then composited
// row by row from the visible layers, first separation at the bottom.
bool IMPN_TiledImage::GenerateRGBFromSingleTile(Slot& slot, IMPN_ZoomLevel level, Scratch& scratch,
                                                std::size_t firstRead) {
  IMPN_BitMap& tile = slot.bitMap;
  long top = tile.rect.top;
  long left = tile.rect.left;
  MapTileCoordinate(top, left, level);
  bool allUniform = true;
  bool incomplete = false;
  bool const keeps = KeepsCoverage(level);
  if (keeps)
    ForgetStaleCoverage(slot);
  ReadSeparationTiles(scratch, top, left, true, firstRead, keeps ? &slot.kept : nullptr, allUniform,
                      incomplete);

  // A uniform tile that crosses the image's edge still needs white past the edge, so it takes the
  // full path, with only full layers.
  if (allUniform && !ExtendsBeyondImage(tile, level)) {
    SetPixels(slot, kIMPN_BitMapUniformRGB, 3);
    StoreColor(tile.pixels, UniformColor(top, left));
    return true;
  }

  long const width = tile.rect.width;
  long const length = tile.rect.height;
  size_t const n = m_Separations.size();
  // Must come before the layers are listed, which take each plate's coverage pointer.
  MakeCoverage(slot, level, scratch);
  // Bottom first.
  std::vector<Layer>& layers = scratch.layers;
  layers.clear();
  for (size_t i = 0; i < n; ++i) {
    SeparationTile const& st = scratch.separationTiles[i];
    // Hidden plates add no layer, even where their coverage was kept.
    if (!m_Separations[i]->IsVisible())
      continue;
    if (st.content == SeparationTile::kFull)
      layers.push_back({&m_InkRamps[i], nullptr});
    else if (st.content == SeparationTile::kBits)
      layers.push_back({&m_InkRamps[i], st.coverage});
  }

  SetPixels(slot, kIMPN_BitMapRGB, static_cast<std::uint16_t>(width * 3));
  long imageWidth = 0;
  long imageLength = 0;
  ImagePart(tile, level, imageWidth, imageLength);
  // Full layers at the bottom make one colour of the ground, and the lowest layer with
  // coverage over that ground one colour per coverage value: a look-up replaces the fill
  // and that layer's pass.
  IMPN_RGBColor8 ground = m_SurfaceColor;
  size_t lowest = 0;
  // lowest stops at the first layer with coverage; every full layer below it is folded into the
  // ground.
  for (; lowest < layers.size() && !layers[lowest].coverage; ++lowest)
    layers[lowest].ramp->Apply(255, ground);
  bool const looksUp = lowest < layers.size();
  IMPN_RGBColor8 overGround[256];
  // Example: two full plates and then one with coverage give a ground with both full inks, and
  // overGround[c] is that ground with the third ramp applied at c.
  if (looksUp)
    for (int c = 0; c < 256; ++c) {
      overGround[c] = ground;
      layers[lowest].ramp->Apply(static_cast<std::uint8_t>(c), overGround[c]);
    }
  // Row by row, each row its ground first and then every further layer over the whole row
  // while it is in the cache.
  for (long y = 0; y < length; ++y) {
    std::uint8_t* out = tile.pixels + std::ptrdiff_t(y) * width * 3;
    // Rows below the image have nothing inside and are filled wholly with white.
    long const inside = y < imageLength ? imageWidth : 0;
    if (looksUp) {
      std::uint8_t const* coverage = layers[lowest].coverage + std::ptrdiff_t(y) * width;
      for (long x = 0; x < inside; ++x)
        StoreColor(out + x * 3, overGround[coverage[x]]);
    } else
      FillColor(out, inside, ground);
    // Full layers above the lowest coverage layer pass no coverage, and every layer is applied
    // over the row's inside part only.
    for (size_t i = looksUp ? lowest + 1 : lowest; i < layers.size(); ++i)
      layers[i].ramp->ApplyToRow(layers[i].coverage ? layers[i].coverage + std::ptrdiff_t(y) * width
                                                    : nullptr,
                                 out, inside);
    FillColor(out + std::ptrdiff_t(inside) * 3, width - inside, kWhite);
  }
  return !incomplete;
}

// Fetches the four finer tiles under this one on the calling thread, building any that are stale.
// A tile missing or without pixels leaves its quadrant null.
IMPN_TiledImage::Quadrants IMPN_TiledImage::GatherQuadrants(IMPN_BitMap const& tile,
                                                            IMPN_ZoomLevel level, long stamp) {
  IMPN_ZoomLevel const finer = static_cast<IMPN_ZoomLevel>(level - 1);
  Quadrants gathered;
  ForEachQuadrant(tile, finer, [&](int qy, int qx, long top, long left) {
    Slot const* source = CurrentTile(top, left, finer, stamp);
    if (source && source->bitMap.pixels)
      gathered.tiles[qy][qx] = &source->bitMap;
  });
  return gathered;
}

// Four uniform quadrants give a uniform tile, their per-channel sum divided by 4 and rounded down.
// Otherwise each output pixel averages a 2x2 block of its quadrant's source. A missing quadrant
// fills with the surface colour, and a uniform one with its colour. The tile counts as incomplete
// when any quadrant it used is.
bool IMPN_TiledImage::ComposeFromQuadrants(Slot& slot, IMPN_ZoomLevel level,
                                           Quadrants const& gathered) {
  IMPN_BitMap& tile = slot.bitMap;
  auto const& quadrants = gathered.tiles;
  int fetched = 0;
  int uniform = 0;
  bool incomplete = false;
  for (auto const& row : quadrants)
    for (IMPN_BitMap const* source : row) {
      if (!source)
        continue;
      ++fetched;
      if (source->kind == kIMPN_BitMapUniformRGB)
        ++uniform;
      if (source->timeStamp == 0)
        incomplete = true;
    }

  if (fetched == 4 && uniform == 4) {
    unsigned sums[3] = {0, 0, 0};
    for (auto const& row : quadrants)
      for (IMPN_BitMap const* q : row)
        for (int ch = 0; ch < 3; ++ch)
          sums[ch] += q->pixels[ch];
    SetPixels(slot, kIMPN_BitMapUniformRGB, 3);
    for (int ch = 0; ch < 3; ++ch)
      tile.pixels[ch] = static_cast<std::uint8_t>(sums[ch] / 4);
  } else {
    long const width = tile.rect.width;
    long const length = tile.rect.height;
    long const halfWidth = width / 2;
    long const halfLength = length / 2;
    SetPixels(slot, kIMPN_BitMapRGB, static_cast<std::uint16_t>(width * 3));
    long imageWidth = 0;
    long imageLength = 0;
    ImagePart(tile, level, imageWidth, imageLength);
    for (long y = 0; y < length; ++y) {
      std::uint8_t* out = tile.pixels + std::ptrdiff_t(y) * width * 3;
      long const inside = y < imageLength ? imageWidth : 0;
      // The source row pair for output row y: with a 64-tall tile, y = 40 lies in quadrant row 1
      // and reads source rows 16 and 17.
      long const sourceRow = (y % halfLength) * 2;
      for (long x = 0; x < inside;) {
        IMPN_BitMap const* source = quadrants[y / halfLength][x / halfWidth];
        // Each step runs to the end of the current quadrant's half or to the image's edge,
        // whichever comes first, so a row is done quadrant by quadrant.
        long const end = std::min(inside, (x / halfWidth + 1) * halfWidth);
        if (!source)
          FillColor(out, end - x, m_SurfaceColor);
        else if (source->kind == kIMPN_BitMapUniformRGB)
          FillColor(out, end - x, LoadColor(source->pixels));
        else {
          // Two source columns per output pixel: output column x % halfWidth starts at source
          // column 2 * (x % halfWidth).
          std::uint8_t const* upper = source->pixels +
                                      std::ptrdiff_t(sourceRow) * source->rowBytes +
                                      std::ptrdiff_t(x % halfWidth) * 2 * 3;
          std::uint8_t const* lower = upper + source->rowBytes;
          for (long i = x; i < end; ++i, upper += 6, lower += 6)
            AverageBlock(upper, lower, out + (i - x) * 3);
        }
        out += std::ptrdiff_t(end - x) * 3;
        x = end;
      }
      FillColor(out, width - inside, kWhite);
    }
  }
  return !incomplete;
}

// The surface colour stands in as the uniform pixel when no 1:1 tile exists.
bool IMPN_TiledImage::GenerateRGBFromPartialTile(Slot& slot, IMPN_ZoomLevel level, long stamp) {
  std::uint8_t surface[3];
  StoreColor(surface, m_SurfaceColor);
  return MagnifyOneToOneTile(slot, level, stamp, kIMPN_BitMapRGB, kIMPN_BitMapUniformRGB, 3,
                             surface);
}
