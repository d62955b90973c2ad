/*
 * Represents one ink plate of a preview file: a tiled image of one bit per pixel, plus thumbnails,
 * read lazily from the file. The constructor takes the tile grid, sheet position, versions and the
 * file's own ink data. Init then resolves the ink, resets the per-tile states and stamps the
 * separation. Tile reads go through GetTile, or through BeginTile then FinishTile; these record
 * whether a tile is blank, full or mixed, so a uniform tile is later answered with one byte and no
 * read. File-library errors during reads set m_Unreadable instead of being thrown, and that flag
 * stops further reads until CloseFile. Most public methods first wait for the background build.
 */
#include "IMPN/IMPN_Separation.h"

#include "GLIB/GLIB_Exception.h"
#include "GLIB/GLIB_Math.h"
#include "GLIB/GLIB_String.h"
#include "GLIB/GLIB_StringUtils.h"
#include "IMPN/IMPN_BackgroundBuild.h"
#include "IMPN/IMPN_ColorDatabase.h"
#include "IMPN/IMPN_Registry.h"
#include "IMPN/IMPN_Tools.h"
#include "IMPN/iIMPN_Compare.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>
#include <new>

namespace {
// Set bits of every byte value; pixel 0 is the most significant bit.
struct SetBitTable {
  // Counts the bits of each value by shifting it down. The table is built once, at static
  // initialisation.
  SetBitTable() {
    for (int v = 0; v < 256; ++v) {
      int n = 0;
      for (int b = v; b != 0; b >>= 1)
        n += b & 1;
      count[v] = static_cast<std::uint8_t>(n);
    }
  }
  std::uint8_t count[256];
};

SetBitTable const kSetBits;

// Set bits of one tile row from pixel offset over width pixels.
std::uint64_t CountRowBits(std::uint8_t const* row, long offset, long width) {
  long const firstByte = offset / 8;
  long const lastByte = (offset + width - 1) / 8;
  // The masks keep only the pixels in range. For offset 3 and width 10 the run spans bytes 0 and
  // 1: firstMask 0xFF >> 3 = 0x1F keeps pixels 3 to 7, and lastMask 0xFF << (7 - 12 % 8) = 0xF8
  // keeps pixels 8 to 12, ten pixels in all.
  std::uint8_t const firstMask = static_cast<std::uint8_t>(0xFF >> (offset % 8));
  std::uint8_t const lastMask = static_cast<std::uint8_t>(0xFF << (7 - (offset + width - 1) % 8));
  // A run inside one byte takes both masks at once.
  if (firstByte == lastByte)
    return kSetBits.count[row[firstByte] & firstMask & lastMask];
  std::uint64_t count = kSetBits.count[row[firstByte] & firstMask];
  for (long i = firstByte + 1; i < lastByte; ++i)
    count += kSetBits.count[row[i]];
  return count + kSetBits.count[row[lastByte] & lastMask];
}

// a - b of the whole parts, as an int; a file may state any resolution.
int TruncatedDifference(float a, float b) {
  // The whole parts are subtracted in 64 bits and the result is clamped into int: 2540.7 and 300.2
  // give 2240.
  std::int64_t const difference = std::int64_t{MATH_Truncate(a)} - MATH_Truncate(b);
  return static_cast<int>(MATH_Clamp<std::int64_t>(difference, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

std::int64_t TilesToCover(std::int64_t value, std::int64_t divisor) {
  // Ceiling division for positive divisors: 500 pixels in tiles of 128 need (500 + 127) / 128 = 4
  // tiles.
  return (value + divisor - 1) / divisor;
}

// Rounds down to a multiple of step, also for negative values.
long FloorToMultiple(long value, long step) {
  long q = value / step;
  // Division truncates toward zero, so a negative value with a remainder needs one step more. For
  // -5 with step 4, q goes from -1 to -2, giving -8.
  if (value % step != 0 && value < 0)
    --q;
  return q * step;
}

// Runs a read of a separation's file. Reads never throw: a file that fails, or one the file
// system cannot reach any more (deleted since it was listed), gives the fallback.
template <typename Result, typename Read>
Result ReadQuietly(Result fallback, Read read) {
  try {
    return read();
  } catch (TIFX_Exception const&) {
  } catch (GLIB_Exception const&) {
  }
  return fallback;
}
// A separation's ink until InitInk resolves it: unknown, in no colour of the program's
// settings. Separations are built on tasks too, which must not read those settings.
IMPN_Ink UnresolvedInk() {
  IMPN_Ink ink(IMPN_RGBColor8(0, 0, 0), 100);
  ink.SetUnknown(true);
  return ink;
}
}  // namespace

IMPN_Separation::IMPN_Separation(TIFX_KRXFile& file)
    : m_ImageWidth(0),
      m_ImageLength(0),
      m_TileWidth(0),
      m_TileLength(0),
      m_TilesAcross(0),
      m_TilesDown(0),
      m_TileCount(0),
      m_Resolution(0),
      m_YResolution(0),
      m_PrintOrder(0),
      m_ColorCode(0),
      m_ThumbnailDirectory(0),
      m_Signature(0),
      m_SheetNumber(1),
      m_Front(true),
      m_PressSheetArea(0),
      m_HasVersions(false),
      m_CommonToAllVersions(false),
      m_File(file),
      m_DisplayInk(UnresolvedInk()),
      m_FileInk(UnresolvedInk()),
      m_Visible(true),
      m_HasCMYKEquivalent(false),
      m_TimeStamp(0),
      m_ContentTimeStamp(0),
      m_Transparent(true),
      m_Unreadable(false),
      m_UnreadableNoticed(false),
      m_FileHasCMYKEquivalent(false) {
  // The tags below belong to the image directory, so that directory is selected first.
  file.SelectImageDirectory();

  std::uint32_t const tileWidth = file.GetTag<std::uint32_t>(kTIFX_TagTileWidth);
  std::uint32_t const tileLength = file.GetTag<std::uint32_t>(kTIFX_TagTileLength);
  m_Resolution = file.GetTag<float>(kTIFX_TagXResolution);
  m_YResolution = file.GetTag<float>(kTIFX_TagYResolution);
  file.GetTag<std::uint16_t>(kTIFX_TagResolutionUnit);
  m_ImageWidth = file.GetTag<std::uint32_t>(kTIFX_TagImageWidth);
  m_ImageLength = file.GetTag<std::uint32_t>(kTIFX_TagImageLength);
  // A zero tile size would divide by zero in the tile counts below.
  if (tileWidth == 0 || tileLength == 0)
    throw TIFX_Exception(kTIFX_FileIOError, "Tile size is zero", __FILE__, __LINE__);
  // In 64 bits: sizes and counts must fit a long, which has 32 bits on Windows.
  std::uint64_t const across = (std::uint64_t{m_ImageWidth} + tileWidth - 1) / tileWidth;
  // Both counts round up to cover a partial last tile: 1000 pixels in tiles of 256 give 4.
  std::uint64_t const down = (std::uint64_t{m_ImageLength} + tileLength - 1) / tileLength;
  std::uint64_t const longMax = static_cast<std::uint64_t>(std::numeric_limits<long>::max());
  // Each value is checked before the narrowing casts below; bounding the product also bounds
  // across and down.
  if (std::uint64_t{tileWidth} > longMax || std::uint64_t{tileLength} > longMax ||
      across * down > longMax)
    throw TIFX_Exception(kTIFX_FileIOError, "Too many tiles", __FILE__, __LINE__);
  m_TileWidth = static_cast<long>(tileWidth);
  m_TileLength = static_cast<long>(tileLength);
  m_TilesAcross = static_cast<long>(across);
  m_TilesDown = static_cast<long>(down);
  m_TileCount = static_cast<long>(across * down);

  TIFX_NoltDirectory const& directory = file.GetPrivateDirectory();
  m_PrintOrder = directory.PrintOrder;
  m_ColorCode = directory.Color;
  m_InkName = directory.ColorStr;
  m_PrintTime = directory.PrintTime;
  m_Title = directory.Title;
  m_Signature = directory.Signature;
  // Surfaces alternate front and back, counting from 0: surface 3 is the back of sheet 2.
  m_SheetNumber = directory.Surface / 2 + 1;
  m_Front = directory.Surface % 2 == 0;
  // Edges given the wrong way round make no area rather than a huge one.
  std::uint64_t const sheetLength = directory.PressSheetBottom > directory.PressSheetTop
                                        ? directory.PressSheetBottom - directory.PressSheetTop
                                        : 0;
  std::uint64_t const sheetWidth = directory.PressSheetRight > directory.PressSheetLeft
                                       ? directory.PressSheetRight - directory.PressSheetLeft
                                       : 0;
  m_PressSheetArea = sheetLength * sheetWidth;
  ReadVersions(directory);
  ReadFileInkSources(file);
  // Named from the start; the colour follows when the ink is resolved.
  m_FileInk.SetName(m_InkName);
  m_DisplayInk.SetName(m_InkName);
}

// Its surface has waited for any build reading it: only the surface's tiled image reads it.
IMPN_Separation::~IMPN_Separation() = default;

// Checks directories 1 and 2 and takes the first with 8 bits per sample; when neither has that, it
// settles on 1.
std::uint16_t IMPN_Separation::FindThumbnailDirectory(TIFX_KRXFile& file) {
  for (std::uint16_t index = 1; index <= 2; ++index) {
    if (file.SetDirectory(index) && file.GetTag<std::uint16_t>(kTIFX_TagBitsPerSample) == 8)
      return index;
  }
  return 1;
}

std::uint16_t IMPN_Separation::GetThumbnailDirectory() {
  IMPN_BackgroundBuild::WaitForBuild();
  if (m_ThumbnailDirectory == 0) {
    // A failed look-up is tried again next time.
    m_ThumbnailDirectory = ReadQuietly<std::uint16_t>(0, [this] {
      m_File.Open();
      return FindThumbnailDirectory(m_File);
    });
  }
  // A value of 0 marks a look-up still to do; until one succeeds, callers get directory 1.
  return m_ThumbnailDirectory != 0 ? m_ThumbnailDirectory : 1;
}

void IMPN_Separation::ReadVersions(TIFX_NoltDirectory const& directory) {
  m_HasVersions = directory.FieldBitSet(NoltField::Versions);
  // A single empty name marks a plate common to every version. Such a plate keeps no names, so
  // HasVersion matches none.
  m_CommonToAllVersions = directory.Versions.size() == 1 && directory.Versions[0].empty();
  if (!m_HasVersions || m_CommonToAllVersions)
    return;
  for (std::string const& name : directory.Versions)
    m_VersionNames.push_back(USTR_String(GLIB_WStringFromUTF8(name).c_str()));
}

void IMPN_Separation::ReadFileInkSources(TIFX_KRXFile& file) {
  try {
    char const* inkNames = file.GetTag<char const*>(kTIFX_TagInkNames);
    // The file's CMYK equivalent is used only when its ink-names tag equals this separation's ink
    // name exactly.
    if (inkNames && m_InkName == inkNames) {
      std::uint16_t const* cmyk = file.GetCMYKEquivalent();
      m_FileCMYKEquivalent = IMPN_CMYKColor16(cmyk[0], cmyk[1], cmyk[2], cmyk[3]);
      m_FileHasCMYKEquivalent = true;
    }
  } catch (TIFX_TagNotFoundException const&) {
    // No ink names or no CMYK equivalent: the colour comes from the databases.
  }
  // Kept for InitInk, which takes transparency from the first entry.
  m_FileOpacities = file.GetPrivateDirectory().RastColorOpacity;
}

// Resolves the ink, then marks every tile unknown so that each is read again. Both stamps get one
// fresh value, which is returned.
std::uint32_t IMPN_Separation::Init() {
  IMPN_BackgroundBuild::WaitForBuild();
  InitInk();
  m_TileStates.assign(static_cast<std::size_t>(m_TileCount), kTileUnknown);
  m_TimeStamp = IMPN_Registry::GetNewTimeStamp();
  // Only Init moves the content stamp; SetInk, SetVisible and SetTransparent move m_TimeStamp
  // alone.
  m_ContentTimeStamp = m_TimeStamp;
  return m_TimeStamp;
}

void IMPN_Separation::InitInk() {
  IMPN_BackgroundBuild::WaitForBuild();
  IMPN_RGBColor8 colour;
  bool found = false;
  // The colour sources are tried in order: the file's CMYK equivalent, then a Pantone recipe, then
  // a user recipe. The || stops at the first one found.
  m_HasCMYKEquivalent = m_FileHasCMYKEquivalent;
  if (m_HasCMYKEquivalent) {
    m_CMYKEquivalent = m_FileCMYKEquivalent;
    colour = IMPN_ColorDatabase::IMPNCMYKToRGB(m_CMYKEquivalent);
    found = true;
  }
  if (!m_FileOpacities.empty())
    m_Transparent = m_FileOpacities[0] == 0;
  if (!found)
    found = IMPN_ColorDatabase::GetPantoneRecipe(colour, m_InkName) ||
            IMPN_ColorDatabase::GetUserRecipe(colour, m_InkName);
  if (found) {
    m_FileInk.SetColor(m_InkName.c_str(), colour, 100);
  } else {
    // An unresolved ink still gets a colour to draw with, the default, and is flagged unknown.
    m_FileInk.SetColor(m_InkName.c_str(), IMPN_Ink::sm_DefaultColor, 100);
    m_FileInk.SetUnknown(true);
  }
  // The display ink restarts from the file's ink, dropping any ink set through SetInk.
  m_DisplayInk = m_FileInk;
  // Closing also clears the unreadable flags, so the next read tries the file afresh.
  CloseFile();
}

void IMPN_Separation::SetInk(IMPN_Ink const& ink) {
  IMPN_BackgroundBuild::WaitForBuild();
  m_DisplayInk = ink;
  m_TimeStamp = IMPN_Registry::GetNewTimeStamp();
}

void IMPN_Separation::SetVisible(bool visible) {
  IMPN_BackgroundBuild::WaitForBuild();
  m_Visible = visible;
  m_TimeStamp = IMPN_Registry::GetNewTimeStamp();
}

void IMPN_Separation::SetTransparent(bool transparent) {
  IMPN_BackgroundBuild::WaitForBuild();
  m_Transparent = transparent;
  m_TimeStamp = IMPN_Registry::GetNewTimeStamp();
}

void IMPN_Separation::CloseFile() {
  IMPN_BackgroundBuild::WaitForBuild();
  m_File.Close();
  m_Unreadable = false;
  m_UnreadableNoticed = false;
}

bool IMPN_Separation::IsUnreadable() const {
  IMPN_BackgroundBuild::WaitForBuild();
  return m_Unreadable;
}

void IMPN_Separation::SetVersionMask(VersionMask const& mask) {
  IMPN_BackgroundBuild::WaitForBuild();
  m_VersionMask = mask;
}

void IMPN_Separation::SetTimeStamp(std::uint32_t stamp) {
  IMPN_BackgroundBuild::WaitForBuild();
  m_TimeStamp = stamp;
}

// Returns true only on the first call after the separation became unreadable, so each unreadable
// spell is reported once. CloseFile rearms the notice.
bool IMPN_Separation::TakeUnreadableNotice() {
  IMPN_BackgroundBuild::WaitForBuild();
  if (!m_Unreadable || m_UnreadableNoticed)
    return false;
  m_UnreadableNoticed = true;
  return true;
}

void IMPN_Separation::SelectDirectory(std::uint16_t index) {
  // The file is opened before each selection because InitInk and CloseFile close it.
  m_File.Open();
  if (!m_File.SelectDirectoryIfNeeded(index))
    throw TIFX_Exception(kTIFX_FileIOError, "Directory cannot be read", __FILE__, __LINE__);
}

long IMPN_Separation::TileIndex(unsigned long x, unsigned long y) const {
  // With 256-pixel tiles and 3 tiles across, x 600 and y 300 fall in column 2, row 1, giving index
  // 1 * 3 + 2 = 5.
  unsigned long const column = x / static_cast<unsigned long>(m_TileWidth);
  unsigned long const row = y / static_cast<unsigned long>(m_TileLength);
  // Coordinates past the grid give -1, which callers treat as outside.
  if (column >= static_cast<unsigned long>(m_TilesAcross) ||
      row >= static_cast<unsigned long>(m_TilesDown))
    return -1;
  return static_cast<long>(row * static_cast<unsigned long>(m_TilesAcross) + column);
}

long IMPN_Separation::GetTileState(unsigned long x, unsigned long y) const {
  IMPN_BackgroundBuild::WaitForBuild();
  long const index = TileIndex(x, y);
  // Every tile also counts as outside until Init has sized the states.
  if (index < 0 || static_cast<std::size_t>(index) >= m_TileStates.size())
    return kTileOutside;
  return m_TileStates[static_cast<std::size_t>(index)];
}

long IMPN_Separation::ReadTileOrFail(void* buffer, unsigned long x, unsigned long y) {
  std::size_t const size = TileBytes();
  // Once the separation is unreadable, no read is tried until CloseFile clears the flag.
  if (m_Unreadable)
    return -1;
  long const result = ReadQuietly(-1L, [&] {
    SelectDirectory(0);
    return m_File.ReadTile(buffer, size, static_cast<std::uint32_t>(x),
                           static_cast<std::uint32_t>(y));
  });
  // A read of zero bytes counts as a failure too.
  if (result <= 0)
    m_Unreadable = true;
  return result;
}

std::size_t IMPN_Separation::TileBytes() const {
  // One bit per pixel, with each row padded to whole bytes: tiles 100 wide take 13 bytes a row.
  return static_cast<std::size_t>((m_TileWidth + 7) / 8) * static_cast<std::size_t>(m_TileLength);
}

long* IMPN_Separation::TileStateAt(unsigned long x, unsigned long y) {
  long const index = TileIndex(x, y);
  if (index < 0 || static_cast<std::size_t>(index) >= m_TileStates.size())
    return nullptr;
  return &m_TileStates[static_cast<std::size_t>(index)];
}

// Answers a tile from its recorded state. It returns 1 with the uniform byte written to buffer[0],
// 0 when the file must be read, and -1 for any other state.
long IMPN_Separation::KnownTile(long state, void* buffer) {
  std::uint8_t* bytes = static_cast<std::uint8_t*>(buffer);
  switch (state) {
    case kTileBlank:
      bytes[0] = 0x00;
      return 1;
    case kTileFull:
      bytes[0] = 0xFF;
      return 1;
    case kTileMixed:
    case kTileUnknown:
      return 0;
    default:
      return -1;
  }
}

// Classifies a tile just read. All 0x00 becomes blank and all 0xFF becomes full; both are answered
// from then on as one byte (return 1). Anything else is mixed and returns the byte count. A tile
// already known to be mixed skips the scan.
long IMPN_Separation::RecordRead(long& state, void const* buffer, long count) {
  // A failed or empty read gives -1 and leaves the state as it was.
  if (count <= 0)
    return -1;
  if (state == kTileMixed)
    return count;
  std::uint8_t const* bytes = static_cast<std::uint8_t const*>(buffer);
  std::uint8_t const* const end = bytes + count;
  if (std::all_of(bytes, end, [](std::uint8_t b) { return b == 0x00; }))
    state = kTileBlank;
  else if (std::all_of(bytes, end, [](std::uint8_t b) { return b == 0xFF; }))
    state = kTileFull;
  else
    state = kTileMixed;
  return state == kTileMixed ? count : 1;
}

long* IMPN_Separation::TileToRead(void* buffer, unsigned long x, unsigned long y, long& result) {
  long* state = TileStateAt(x, y);
  result = state ? KnownTile(*state, buffer) : -1;
  // Hands back the state only when the file must be read; otherwise result holds the answer.
  return result == 0 ? state : nullptr;
}

long IMPN_Separation::GetTile(void* buffer, unsigned long x, unsigned long y) {
  IMPN_BackgroundBuild::WaitForBuild();
  long result = -1;
  long* state = TileToRead(buffer, x, y, result);
  // Returns 1 when buffer[0] stands for the whole tile, the byte count for a mixed tile, and -1
  // when the tile is outside or unreadable.
  return state ? RecordRead(*state, buffer, ReadTileOrFail(buffer, x, y)) : result;
}

long IMPN_Separation::BeginTile(void* buffer, unsigned long x, unsigned long y,
                                TIFX_StoredTile& stored) {
  IMPN_BackgroundBuild::WaitForBuild();
  long result = -1;
  long* state = TileToRead(buffer, x, y, result);
  if (state == nullptr)
    return result;
  if (m_Unreadable)
    return -1;
  std::size_t const size = TileBytes();
  int const read = ReadQuietly(-1, [&] {
    SelectDirectory(0);
    return m_File.ReadStoredTile(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), size,
                                 stored);
  });
  // A stored tile goes to the caller to decode, and FinishTile then records the decoded result.
  if (read == 1)
    return kTileToDecode;
  // When no stored tile is taken (a result of 0), the ordinary read handles the tile here.
  if (read == 0)
    return RecordRead(*state, buffer, ReadTileOrFail(buffer, x, y));
  // Any other result marks the file unreadable.
  m_Unreadable = true;
  return -1;
}

long IMPN_Separation::FinishTile(void* buffer, unsigned long x, unsigned long y, long decoded) {
  IMPN_BackgroundBuild::WaitForBuild();
  long* state = TileStateAt(x, y);
  if (state == nullptr)
    return -1;
  // A failed decode marks the file unreadable, as a failed read does.
  if (decoded <= 0) {
    m_Unreadable = true;
    return -1;
  }
  return RecordRead(*state, buffer, decoded);
}

void IMPN_Separation::ReadDimensions(std::uint16_t directory, long& width, long& length,
                                     long& tileWidth, long& tileLength) {
  // A failure leaves the outputs not yet reached as they were. The callers here start them at 0
  // and check each one.
  ReadQuietly(false, [&] {
    SelectDirectory(directory);
    width = m_File.GetTag<std::uint32_t>(kTIFX_TagImageWidth);
    length = m_File.GetTag<std::uint32_t>(kTIFX_TagImageLength);
    tileWidth = m_File.GetTag<std::uint32_t>(kTIFX_TagTileWidth);
    tileLength = m_File.GetTag<std::uint32_t>(kTIFX_TagTileLength);
    return true;
  });
}

void IMPN_Separation::GetImageDimensions(long& width, long& length, long& tileWidth,
                                         long& tileLength) {
  IMPN_BackgroundBuild::WaitForBuild();
  ReadDimensions(0, width, length, tileWidth, tileLength);
}

void IMPN_Separation::GetThumbnailDimensions(long& width, long& length, long& tileWidth,
                                             long& tileLength) {
  IMPN_BackgroundBuild::WaitForBuild();
  ReadDimensions(GetThumbnailDirectory(), width, length, tileWidth, tileLength);
}

long IMPN_Separation::GetThumbnailScale() {
  IMPN_BackgroundBuild::WaitForBuild();
  // The scale defaults to 1 when the thumbnail directory cannot be read.
  return ReadQuietly(1L, [this] {
    SelectDirectory(GetThumbnailDirectory());
    return static_cast<long>(m_File.GetPrivateDirectory().Scale);
  });
}

long IMPN_Separation::GetThumbnail(IMPN_BitMap& bitmap, long& width, long& length) {
  IMPN_BackgroundBuild::WaitForBuild();
  long thumbWidth = 0;
  long thumbLength = 0;
  long tileWidth = 0;
  long tileLength = 0;
  GetThumbnailDimensions(thumbWidth, thumbLength, tileWidth, tileLength);
  if (thumbWidth <= 0 || thumbLength <= 0 || tileWidth <= 0 || tileLength <= 0)
    return -1;
  width = thumbWidth;
  length = thumbLength;
  // Tag values fit 32 bits: padded to whole tiles in 64.
  std::int64_t const padded[2] = {TilesToCover(width, tileWidth) * tileWidth,
                                  TilesToCover(length, tileLength) * tileLength};
  // The bitmap's row length is 16 bits wide, so padded widths above 65535 are refused.
  if (padded[0] > std::numeric_limits<std::uint16_t>::max() ||
      padded[1] > std::numeric_limits<long>::max())
    return -1;
  long const paddedWidth = static_cast<long>(padded[0]);
  long const paddedLength = static_cast<long>(padded[1]);

  // The buffer is zero-filled, with one byte per pixel. The bitmap takes ownership only on
  // success; otherwise unique_ptr frees it.
  std::unique_ptr<std::uint8_t[]> pixels(
      new std::uint8_t[static_cast<std::size_t>(paddedWidth) * paddedLength]());
  long const total =
      ReadThumbnailTiles(pixels.get(), paddedWidth, paddedLength, tileWidth, tileLength);
  if (total < 0) {
    // A thumbnail with holes is no thumbnail: the caller gets nothing to draw.
    bitmap = IMPN_BitMap();
    return -1;
  }
  bitmap.pixels = pixels.release();
  bitmap.rowBytes = static_cast<std::uint16_t>(paddedWidth);
  bitmap.timeStamp = IMPN_Registry::GetNewTimeStamp();
  bitmap.rect = IMPN_RectT<long>(0, 0, paddedWidth, paddedLength);
  bitmap.kind = kIMPN_BitMapGray;
  bitmap.palette = nullptr;
  return total;
}

long IMPN_Separation::ReadThumbnailTiles(std::uint8_t* pixels, long paddedWidth, long paddedLength,
                                         long tileWidth, long tileLength) {
  std::size_t const tileBytes = static_cast<std::size_t>(tileWidth) * tileLength;
  std::vector<std::uint8_t> scratch(tileBytes);
  return ReadQuietly(-1L, [&] {
    SelectDirectory(GetThumbnailDirectory());
    long total = 0;
    // Walks the padded area tile by tile, so every read fills a whole tile inside the buffer.
    for (long top = 0; top < paddedLength; top += tileLength) {
      for (long left = 0; left < paddedWidth; left += tileWidth) {
        long const count =
            m_File.ReadTile(scratch.data(), tileBytes, static_cast<std::uint32_t>(left),
                            static_cast<std::uint32_t>(top));
        // One failed tile fails the whole thumbnail.
        if (count < 0)
          return -1L;
        // Each tile row of tileWidth bytes is copied to its row in the padded image.
        for (long row = 0; row < tileLength; ++row)
          std::memcpy(pixels + static_cast<std::size_t>(top + row) * paddedWidth + left,
                      scratch.data() + static_cast<std::size_t>(row) * tileWidth,
                      static_cast<std::size_t>(tileWidth));
        total += count;
      }
    }
    return total;
  });
}

float IMPN_Separation::CalculateInkDensity(IMPN_RectT<long> const& rect) {
  IMPN_BackgroundBuild::WaitForBuild();
  // Empty rectangles and separations without tiles read as no ink, before any division by the
  // area.
  if (rect.width < 1 || rect.height < 1 || m_TileCount <= 0)
    return 0;
  // The densitometer shows what it could read.
  bool unreadable = false;
  std::uint64_t const count = CountSetPixels(rect, unreadable);
  double const area = static_cast<double>(rect.width) * static_cast<double>(rect.height);
  // Returns the fraction of set pixels: 25 set in a 10 by 10 rectangle give 0.25. Unreadable tiles
  // count as unset.
  return static_cast<float>(static_cast<double>(count) / area);
}

bool IMPN_Separation::CountInkedPixels(std::uint64_t& count) {
  IMPN_BackgroundBuild::WaitForBuild();
  long width = 0;
  long length = 0;
  long tileWidth = 0;
  long tileLength = 0;
  GetImageDimensions(width, length, tileWidth, tileLength);
  if (width <= 0 || length <= 0 || tileWidth <= 0 || tileLength <= 0 || m_TileCount <= 0)
    return false;
  bool unreadable = false;
  std::uint64_t const inked = CountSetPixels(IMPN_RectT<long>(0, 0, width, length), unreadable);
  // Unlike the densitometer, this refuses a total with holes in it.
  if (unreadable)
    return false;
  count = inked;
  return true;
}

// Counts the set pixels of rect over the tiles it touches. unreadable is set, and never cleared,
// when any tile cannot be read.
std::uint64_t IMPN_Separation::CountSetPixels(IMPN_RectT<long> const& rect, bool& unreadable) {
  long const right = rect.left + rect.width;
  long const bottom = rect.top + rect.height;
  // The loop starts at the tile holding the rectangle's corner, clamped to the grid at 0.
  long const firstColumn = std::max(0L, FloorToMultiple(rect.left, m_TileWidth));
  // right and bottom are exclusive, so a rectangle ending on a tile edge reaches one tile more;
  // that tile's empty overlap is skipped below.
  long const lastColumn =
      std::min(FloorToMultiple(right, m_TileWidth), (m_TilesAcross - 1) * m_TileWidth);
  long const firstRow = std::max(0L, FloorToMultiple(rect.top, m_TileLength));
  long const lastRow =
      std::min(FloorToMultiple(bottom, m_TileLength), (m_TilesDown - 1) * m_TileLength);
  long const rowBytes = (m_TileWidth + 7) / 8;

  std::vector<std::uint8_t> tile;
  try {
    tile.resize(static_cast<std::size_t>(rowBytes) * m_TileLength);
  } catch (std::bad_alloc const&) {
    // A file may state tiles too large to hold: none of them can be read.
    unreadable = true;
    return 0;
  }
  std::uint64_t count = 0;
  for (long top = firstRow; top <= lastRow; top += m_TileLength) {
    long const y0 = std::max(rect.top, top);
    long const y1 = std::min(bottom, top + m_TileLength);
    for (long left = firstColumn; left <= lastColumn; left += m_TileWidth) {
      long const x0 = std::max(rect.left, left);
      long const x1 = std::min(right, left + m_TileWidth);
      // This also skips tiles that the clamps left outside the rectangle.
      if (x1 <= x0 || y1 <= y0)
        continue;
      long const result =
          GetTile(tile.data(), static_cast<unsigned long>(left), static_cast<unsigned long>(top));
      // An unreadable tile adds nothing, and the count goes on with the remaining tiles.
      if (result == -1) {
        unreadable = true;
        continue;
      }
      std::uint64_t const w = static_cast<std::uint64_t>(x1 - x0);
      std::uint64_t const h = static_cast<std::uint64_t>(y1 - y0);
      // A uniform tile counts its whole overlap when full, and nothing when blank.
      if (result == 1) {
        if (tile[0] != 0)
          count += w * h;
        continue;
      }
      // Mixed tiles are counted bit by bit, each row starting at the overlap's offset within the
      // tile.
      for (long y = y0; y < y1; ++y)
        count += CountRowBits(tile.data() + (y - top) * rowBytes, x0 - left, x1 - x0);
    }
  }
  return count;
}

bool IMPN_Separation::HasVersion(USTR_String const& name) const {
  // Names must match exactly. Common and unversioned plates hold no names, so this returns false
  // for them.
  return std::find(m_VersionNames.begin(), m_VersionNames.end(), name) != m_VersionNames.end();
}

std::uint64_t IMPN_Separation::GetPrintTimeSeconds() const {
  return IMPN_Tools::DateTimeToSeconds(m_PrintTime);
}

void IMPN_Separation::UpdateParentSelections() {
  if (m_Parent)
    m_Parent->UpdateParentSelections();
}

int IMPN_Separation::CompareTo(IMPN_Node const* other, SortKey key) {
  // Anything but a separation compares equal.
  IMPN_Separation const* that = dynamic_cast<IMPN_Separation const*>(other);
  if (!that)
    return 0;
  switch (key) {
    case kCountOrPrintOrder:
      // Print orders are subtracted directly, so the sign of the result gives the order.
      if (m_PrintOrder != that->m_PrintOrder)
        return m_PrintOrder - that->m_PrintOrder;
      // Same print order: the colour order decides.
      [[fallthrough]];
    case kIdentityOrder:
      if (iIMPN_ColorRank(m_ColorCode) != iIMPN_ColorRank(that->m_ColorCode))
        return iIMPN_ColorRank(m_ColorCode) - iIMPN_ColorRank(that->m_ColorCode);
      // Ties in colour rank fall to the ink name, ignoring case.
      return GLIB_stricmp(m_InkName.c_str(), that->m_InkName.c_str());
    case kPrintTime:
      return iIMPN_ComparePrintTimes(GetPrintTimeSeconds(), that->GetPrintTimeSeconds());
    case kResolution:
      // Resolutions compare by whole parts only: 300.2 and 300.9 are equal.
      return TruncatedDifference(m_Resolution, that->m_Resolution);
    default:
      return IMPN_Node::CompareTo(other, key);
  }
}

void IMPN_Separation::Print(long level) {
  for (long i = 0; i < level; ++i)
    std::cout << "  ";
  // Prints the display ink's name, which may differ from the file's ink name after SetInk.
  std::cout << "Separation <" << m_DisplayInk.GetName() << ">\n";
}

std::string IMPN_Separation::ToString() const {
  // Returns the file's ink name, not the display ink's name.
  return m_InkName;
}
