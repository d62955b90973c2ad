// A tile's bytes as the file stores them, and their decoding. Reading them takes the file's
// handle, which one thread uses at a time; decoding them, the long part of a tile read, takes
// nothing shared, so many threads can decode tiles of one file at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class TIFX_StoredTile {
public:
  // The codings Decode knows (the TIFF Compression tag's values); a tile in another is read
  // through the TIFF library as a whole.
  static bool Decodes(std::uint16_t compression);
  // The most stored bytes a whole tile of decodedSize bytes can take in any of those codings.
  static std::uint64_t MostStoredBytes(std::uint64_t decodedSize);

  TIFX_StoredTile();
  ~TIFX_StoredTile();
  TIFX_StoredTile(TIFX_StoredTile&& other) noexcept;
  TIFX_StoredTile& operator=(TIFX_StoredTile&& other) noexcept;
  TIFX_StoredTile(TIFX_StoredTile const&) = delete;
  TIFX_StoredTile& operator=(TIFX_StoredTile const&) = delete;

  // Room for count stored bytes (at most MostStoredBytes(decodedSize)); the caller fills
  // Bytes(). The room and the decompressor are kept from one tile to the next, and the room
  // stays where it is while the tiles keep their size: the many threads that read tiles at
  // once do not wait on the heap's lock for each.
  void Prepare(std::uint16_t compression, std::size_t count, std::size_t decodedSize);
  std::uint8_t* Bytes() { return m_Bytes.get(); }

  // The tile decoded into buffer: its byte count, or -1 when the stored bytes do not make a
  // whole tile or the buffer is too small for one.
  long Decode(void* buffer, std::size_t bufferSize);

private:
  struct Decompressor;
  std::unique_ptr<Decompressor> m_Decompressor;
  std::unique_ptr<std::uint8_t[]> m_Bytes;
  std::size_t m_Capacity = 0;
  std::size_t m_Count = 0;
  std::size_t m_DecodedSize = 0;
  std::uint16_t m_Compression = 0;
};
