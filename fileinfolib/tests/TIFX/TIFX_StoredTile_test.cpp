#include "TIFX/TIFX_StoredTile.h"

#include <libdeflate.h>
#include <tiffio.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<std::uint8_t> Zlib(std::vector<std::uint8_t> const& bytes) {
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(6);
  std::vector<std::uint8_t> out(libdeflate_zlib_compress_bound(compressor, bytes.size()));
  out.resize(
      libdeflate_zlib_compress(compressor, bytes.data(), bytes.size(), out.data(), out.size()));
  libdeflate_free_compressor(compressor);
  return out;
}

std::vector<std::uint8_t> Pattern(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<std::uint8_t>(i * 37 % 11);
  return bytes;
}

// The decoded bytes, or nothing when Decode fails.
std::vector<std::uint8_t> Decoded(std::uint16_t compression, std::vector<std::uint8_t> const& in,
                                  std::size_t size) {
  TIFX_StoredTile tile;
  tile.Prepare(compression, in.size(), size);
  if (!in.empty())
    std::memcpy(tile.Bytes(), in.data(), in.size());
  std::vector<std::uint8_t> out(size, 0x5A);
  return tile.Decode(out.data(), out.size()) == static_cast<long>(size)
             ? out
             : std::vector<std::uint8_t>();
}

}  // namespace

// Damaged or short stored bytes fail the tile instead of leaving part of it as it was; the
// forms the TIFF library accepts (a PackBits run cut to the room left, a deflate stream that
// goes on past the tile) give the same bytes as the library's reading.
TEST(TIFX_StoredTile, DecodesWholeTilesAndFailsDamagedOnes) {
  std::vector<std::uint8_t> const sixteen = Pattern(16);
  std::vector<std::uint8_t> const zlib = Zlib(sixteen);
  // The same pattern on: its first 16 bytes are the tile.
  std::vector<std::uint8_t> const longer = Zlib(Pattern(64));
  std::vector<std::uint8_t> garbage = zlib;
  garbage[zlib.size() / 2] ^= 0xFF;
  garbage[zlib.size() / 2 + 1] ^= 0x5A;
  std::vector<std::uint8_t> const cut(zlib.begin(), zlib.end() - 6);
  std::vector<std::uint8_t> literalSixteen = {15};
  literalSixteen.insert(literalSixteen.end(), sixteen.begin(), sixteen.end());
  std::vector<std::uint8_t> const ok = sixteen;
  std::vector<std::uint8_t> const failed;

  struct Case {
    char const* name;
    std::uint16_t compression;
    std::vector<std::uint8_t> in;
    std::vector<std::uint8_t> expected;
  } const cases[] = {
      {"raw", COMPRESSION_NONE, sixteen, ok},
      {"raw, short", COMPRESSION_NONE,
       std::vector<std::uint8_t>(sixteen.begin(), sixteen.end() - 1), failed},
      {"packbits literal", COMPRESSION_PACKBITS, literalSixteen, ok},
      {"packbits run cut to the room left",
       COMPRESSION_PACKBITS,
       {0x80, 0xEC, 0xAA},
       std::vector<std::uint8_t>(16, 0xAA)},
      {"packbits literal without its bytes", COMPRESSION_PACKBITS, {15, 1, 2, 3}, failed},
      {"packbits run without its byte", COMPRESSION_PACKBITS, {0xF1}, failed},
      {"packbits too few", COMPRESSION_PACKBITS, {0xFE, 0x11}, failed},
      {"deflate", COMPRESSION_ADOBE_DEFLATE, zlib, ok},
      {"old deflate", COMPRESSION_DEFLATE, zlib, ok},
      {"deflate past the tile", COMPRESSION_ADOBE_DEFLATE, longer, ok},
      {"deflate damaged", COMPRESSION_ADOBE_DEFLATE, garbage, failed},
      {"deflate cut short", COMPRESSION_ADOBE_DEFLATE, cut, failed},
      {"deflate of nothing", COMPRESSION_ADOBE_DEFLATE, {}, failed},
      {"not decoded here", COMPRESSION_LZW, sixteen, failed},
  };
  for (Case const& c : cases)
    EXPECT_EQ(Decoded(c.compression, c.in, 16), c.expected) << c.name;

  // A buffer too small for the tile gets nothing written.
  TIFX_StoredTile tile;
  tile.Prepare(COMPRESSION_NONE, 16, 16);
  std::memcpy(tile.Bytes(), sixteen.data(), 16);
  std::vector<std::uint8_t> small(15, 0x5A);
  EXPECT_EQ(tile.Decode(small.data(), small.size()), -1);
  EXPECT_EQ(small, std::vector<std::uint8_t>(15, 0x5A));
}
