#include "TIFX/TIFX_StoredTile.h"

#include <libdeflate.h>
#include <tiffio.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace {

// PackBits as the TIFF library reads it: a run longer than the room left is cut to fit, and
// bytes that end in the middle of a run leave the tile short, which fails it.
std::size_t const kShortRun = 16;

bool UnpackBits(std::uint8_t const* in, std::size_t count, std::uint8_t* out, std::size_t size) {
  std::size_t left = size;
  while (count > 0 && left > 0) {
    int n = static_cast<std::int8_t>(*in++);
    --count;
    if (n < 0) {
      if (n == -128)
        continue;
      std::size_t repeat = static_cast<std::size_t>(1 - n);
      if (count == 0)
        break;
      if (repeat > left)
        repeat = left;
      // Halftones are mostly short runs and literals: a fixed-size fill or copy where the room
      // allows is one move, where a call sized to each run is many.
      if (repeat <= kShortRun && left >= kShortRun)
        std::memset(out, *in, kShortRun);
      else
        std::memset(out, *in, repeat);
      ++in;
      --count;
      out += repeat;
      left -= repeat;
    } else {
      std::size_t literal = static_cast<std::size_t>(n) + 1;
      if (literal > left)
        literal = left;
      if (count < literal)
        break;
      if (literal <= kShortRun && left >= kShortRun && count >= kShortRun)
        std::memcpy(out, in, kShortRun);
      else
        std::memcpy(out, in, literal);
      in += literal;
      count -= literal;
      out += literal;
      left -= literal;
    }
  }
  return left == 0;
}

}  // namespace

// A zlib stream that fills the whole tile. One that goes on past the tile (some writers give
// the last tile of an image all its rows) is cut there, as the TIFF library reads it; the
// decompressor leaves the output unfinished when it runs out of room, so such a stream is
// decoded into room enough for all of it first.
struct TIFX_StoredTile::Decompressor {
  Decompressor() : state(libdeflate_alloc_decompressor()) {}
  ~Decompressor() {
    if (state)
      libdeflate_free_decompressor(state);
  }
  Decompressor(Decompressor const&) = delete;
  Decompressor& operator=(Decompressor const&) = delete;

  bool Inflate(std::uint8_t const* in, std::size_t count, std::uint8_t* out, std::size_t size) {
    if (!state)
      return false;
    libdeflate_result result = libdeflate_zlib_decompress(state, in, count, out, size, nullptr);
    // Room for a few tiles' worth; a stream that holds more than that is not one tile's.
    for (std::size_t room = 2 * size; result == LIBDEFLATE_INSUFFICIENT_SPACE && room <= 16 * size;
         room *= 2) {
      std::vector<std::uint8_t> whole(room);
      std::size_t produced = 0;
      result = libdeflate_zlib_decompress(state, in, count, whole.data(), room, &produced);
      if (result == LIBDEFLATE_SUCCESS)
        std::memcpy(out, whole.data(), size);
    }
    return result == LIBDEFLATE_SUCCESS;
  }

  libdeflate_decompressor* state;
};

TIFX_StoredTile::TIFX_StoredTile() = default;
TIFX_StoredTile::~TIFX_StoredTile() = default;
TIFX_StoredTile::TIFX_StoredTile(TIFX_StoredTile&& other) noexcept = default;
TIFX_StoredTile& TIFX_StoredTile::operator=(TIFX_StoredTile&& other) noexcept = default;

bool TIFX_StoredTile::Decodes(std::uint16_t compression) {
  return compression == COMPRESSION_NONE || compression == COMPRESSION_PACKBITS ||
         compression == COMPRESSION_ADOBE_DEFLATE || compression == COMPRESSION_DEFLATE;
}

std::uint64_t TIFX_StoredTile::MostStoredBytes(std::uint64_t decodedSize) {
  // PackBits adds a byte per 128 at worst, deflate's stored blocks 5 bytes per 65535, and a
  // writer may leave some slack after the data.
  return decodedSize + decodedSize / 64 + 4096;
}

void TIFX_StoredTile::Prepare(std::uint16_t compression, std::size_t count,
                              std::size_t decodedSize) {
  // Left uninitialised: the read fills them.
  std::size_t const room = static_cast<std::size_t>(MostStoredBytes(decodedSize));
  if (room > m_Capacity || count > m_Capacity) {
    m_Bytes.reset(new std::uint8_t[std::max(room, count)]);
    m_Capacity = std::max(room, count);
  }
  m_Count = count;
  m_DecodedSize = decodedSize;
  m_Compression = compression;
}

long TIFX_StoredTile::Decode(void* buffer, std::size_t bufferSize) {
  if (m_DecodedSize == 0 || m_DecodedSize > bufferSize ||
      m_DecodedSize > static_cast<std::size_t>(LONG_MAX))
    return -1;
  std::uint8_t* out = static_cast<std::uint8_t*>(buffer);
  bool whole = false;
  switch (m_Compression) {
    case COMPRESSION_NONE:
      whole = m_Count >= m_DecodedSize;
      if (whole)
        std::memcpy(out, m_Bytes.get(), m_DecodedSize);
      break;
    case COMPRESSION_PACKBITS:
      whole = UnpackBits(m_Bytes.get(), m_Count, out, m_DecodedSize);
      break;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
      if (!m_Decompressor)
        m_Decompressor.reset(new Decompressor);
      whole = m_Decompressor->Inflate(m_Bytes.get(), m_Count, out, m_DecodedSize);
      break;
    default:
      break;
  }
  return whole ? static_cast<long>(m_DecodedSize) : -1;
}
