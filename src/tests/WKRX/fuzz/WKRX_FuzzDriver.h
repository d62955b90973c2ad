// Seeded random loops over the Windows program's outside inputs, run in-process (libFuzzer does
// not run under wine) and bounded in time. Every iteration draws from a generator of its own,
// seeded from the run's seed and the iteration's number, so a failing iteration replays alone:
// the driver prints both, and the command that replays it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class WKRX_FuzzRandom {
public:
  explicit WKRX_FuzzRandom(std::uint64_t seed) : m_State(seed) {}

  std::uint64_t Next();
  // In [0, bound); 0 when bound is 0.
  std::size_t Below(std::size_t bound);
  bool OneIn(std::size_t n) { return Below(n) == 0; }
  // Small sizes mostly, now and then large ones.
  std::size_t Size(std::size_t largest);
  std::vector<std::uint8_t> Bytes(std::size_t count);
  // Flips, inserts, removes, repeats, cuts and overwrites with edge values, up to largest bytes.
  void Mutate(std::vector<std::uint8_t>& bytes, std::size_t largest);
  template <class T>
  const T& Pick(const std::vector<T>& items) {
    return items[Below(items.size())];
  }

private:
  std::uint64_t m_State;
};

// A check that did not hold: the driver reports it with the seed and the iteration.
class WKRX_FuzzFailure : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void WKRX_FuzzFail(const char* file, int line, const std::string& what);

#define WKRX_FUZZ_CHECK(condition, what)                                                           \
  do {                                                                                             \
    if (!(condition))                                                                              \
      WKRX_FuzzFail(__FILE__, __LINE__, (what));                                                   \
  } while (false)

// A narrow text of a wide one for messages (other characters as \uXXXX).
std::string WKRX_FuzzPrintable(const std::wstring& text, std::size_t longest = 200);

class WKRX_FuzzTarget {
public:
  virtual ~WKRX_FuzzTarget() = default;
  // One input, drawn from random, handed to the program and checked.
  virtual void Iterate(WKRX_FuzzRandom& random) = 0;
  // What the run did beyond its iterations, for the closing line.
  virtual std::string Summary() const { return std::string(); }
};

std::unique_ptr<WKRX_FuzzTarget> WKRX_MakePreferencesFuzz();
std::unique_ptr<WKRX_FuzzTarget> WKRX_MakeCopyDataFuzz();
std::unique_ptr<WKRX_FuzzTarget> WKRX_MakeDropFuzz();
