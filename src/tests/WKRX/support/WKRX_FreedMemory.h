// A check for writes into freed memory, for the tests' own program only: its operator new and
// delete are replaced (win/WKRX_FreedMemory.cpp). While a watch lives, every block the program
// deletes is kept back from the heap, filled with a pattern; when the watch is read, each kept
// block is checked for bytes changed since it was deleted, then given back. A window object that
// is written into after its deletion shows as a changed byte of its block.
#pragma once

#include <cstddef>
#include <vector>

class WKRX_FreedMemoryWatch {
public:
  // A block written into after its deletion: its size and the first and last bytes changed.
  struct Write {
    std::size_t m_BlockSize;
    std::size_t m_First;
    std::size_t m_Last;
  };

  WKRX_FreedMemoryWatch();
  ~WKRX_FreedMemoryWatch();
  WKRX_FreedMemoryWatch(const WKRX_FreedMemoryWatch&) = delete;
  WKRX_FreedMemoryWatch& operator=(const WKRX_FreedMemoryWatch&) = delete;

  // Checks the blocks kept so far and gives them back; the watch goes on.
  std::vector<Write> Writes();
  // How many blocks were deleted under the watch so far.
  static std::size_t Kept();
};
