// The loop: WKRX_winfuzz <winprefs|copydata|hdrop> <seconds> [--seed N] [--iteration K]
// The seed comes from --seed, else from WKRX_FUZZ_SEED, else from the clock (and is printed).
// With --iteration only that iteration runs. A failed check, an exception that escaped, a crash
// or an iteration that hangs ends the run with 1 after printing the seed and the iteration.
#include "fuzz/WKRX_FuzzDriver.h"

#include "GLIB/GLIB_LogMessage.h"
#include "WKRX/WKRX_System.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <thread>

namespace {

constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ull;
// An iteration that runs longer than this is reported as a hang.
constexpr int kHangSeconds = 60;

// Each step (adding the constant, xor with a right shift, multiplying by an odd constant) can be
// undone modulo 2^64, so two different inputs never give the same output.
std::uint64_t SplitMix(std::uint64_t x) {
  x += kGolden;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// What a crash handler or the watchdog prints: set before each iteration.
struct RunState {
  const char* target = "";
  std::uint64_t seed = 0;
  // The iteration fields are atomic because the watchdog thread reads them while the main thread
  // writes them.
  std::atomic<std::uint64_t> iteration{0};
  std::atomic<std::int64_t> iterationStart{0};
  std::atomic<bool> running{false};
};
// This one instance is shared by the main loop, the crash and terminate handlers and the watchdog,
// so any of them can name the seed and iteration.
RunState sm_Run;

std::int64_t NowMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The replay line asks for 0 seconds; with --iteration the loop runs just that iteration whatever
// the time. Output is flushed because ExitProcess may follow at once.
void ReportFinding(const char* what) {
  std::printf("winfuzz %s: FOUND at seed %llu iteration %llu: %s\n", sm_Run.target,
              static_cast<unsigned long long>(sm_Run.seed),
              static_cast<unsigned long long>(sm_Run.iteration.load()), what);
  std::printf("replay: WKRX_winfuzz %s 0 --seed %llu --iteration %llu\n", sm_Run.target,
              static_cast<unsigned long long>(sm_Run.seed),
              static_cast<unsigned long long>(sm_Run.iteration.load()));
  std::fflush(stdout);
}

// Runs for a structured exception nothing else handled; ExitProcess ends the run with 1, so the
// filter never returns.
LONG WINAPI OnCrash(EXCEPTION_POINTERS* pointers) {
  char what[96];
  std::snprintf(what, sizeof(what), "crash, exception 0x%08lX at %p",
                pointers->ExceptionRecord->ExceptionCode,
                pointers->ExceptionRecord->ExceptionAddress);
  ReportFinding(what);
  ExitProcess(1);
}

void OnTerminate() {
  ReportFinding("std::terminate (an exception left a window procedure or a noexcept function)");
  ExitProcess(1);
}

// Assertions and fatal messages of the program are findings; warnings are counted quietly.
std::atomic<std::uint64_t> sm_Warnings{0};
// Messages at or above assert severity are printed and then return; this handler itself does not
// end the run or change its status.
void QuietLog(GLIB_SEVERITY severity, const wchar_t* message, const char* file, int line) {
  if (severity <= GLIB_SEVERITY_ASSERT) {
    std::printf("winfuzz: %s at %s(%d): %s\n", GLIB_SeverityLabel(severity), file, line,
                WKRX_FuzzPrintable(message ? message : L"").c_str());
    std::fflush(stdout);
  } else {
    ++sm_Warnings;
  }
}

// Polls once a second, so a hang is reported between 60 and about 61 seconds after the iteration
// began; between iterations running is false and nothing fires.
void Watchdog() {
  while (true) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    if (sm_Run.running && NowMilliseconds() - sm_Run.iterationStart > kHangSeconds * 1000) {
      ReportFinding("hang: the iteration ran longer than the watchdog allows");
      ExitProcess(1);
    }
  }
}

// An unknown name gives null, which main answers with the usage text.
std::unique_ptr<WKRX_FuzzTarget> MakeTarget(const std::string& name) {
  if (name == "winprefs")
    return WKRX_MakePreferencesFuzz();
  if (name == "copydata")
    return WKRX_MakeCopyDataFuzz();
  if (name == "hdrop")
    return WKRX_MakeDropFuzz();
  return nullptr;
}

int Usage() {
  std::fprintf(stderr, "usage: WKRX_winfuzz winprefs|copydata|hdrop <seconds> [--seed N] "
                       "[--iteration K]\n");
  return 2;
}

}  // namespace

// The state steps by kGolden on each call and the output is the mixed stepped value, so a stream
// depends only on the starting state.
std::uint64_t WKRX_FuzzRandom::Next() {
  m_State += kGolden;
  return SplitMix(m_State);
}

// A bound of 0 returns 0 without calling Next, so no draw is consumed.
std::size_t WKRX_FuzzRandom::Below(std::size_t bound) {
  return bound == 0 ? 0 : static_cast<std::size_t>(Next() % bound);
}

// Biased towards small sizes: 1 in 8 up to largest, 1 in 8 up to 4096, 6 in 8 up to 64; for
// largest 100 the last two both reach at most 100 and 64.
std::size_t WKRX_FuzzRandom::Size(std::size_t largest) {
  switch (Below(8)) {
    case 0:
      return Below(largest + 1);
    case 1:
      return Below(std::min<std::size_t>(largest, 4096) + 1);
    default:
      return Below(std::min<std::size_t>(largest, 64) + 1);
  }
}

std::vector<std::uint8_t> WKRX_FuzzRandom::Bytes(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  for (std::uint8_t& byte : bytes)
    byte = static_cast<std::uint8_t>(Next());
  return bytes;
}

// One to four rounds, each at a position from 0 to size inclusive; the end position works for
// inserting and truncating, while the cases that touch one byte check at < size first.
void WKRX_FuzzRandom::Mutate(std::vector<std::uint8_t>& bytes, std::size_t largest) {
  static const std::uint8_t kEdges[] = {0x00, 0x01, 0x7F, 0x80, 0xFF, 0xD8, 0xDC, '"', '\\', ' '};
  const std::size_t rounds = 1 + Below(4);
  for (std::size_t round = 0; round < rounds; ++round) {
    const std::size_t at = Below(bytes.size() + 1);
    switch (Below(7)) {
      case 0:
        if (at < bytes.size())
          bytes[at] ^= static_cast<std::uint8_t>(1u << Below(8));
        break;
      case 1:
        // Inserts one to four copies of one edge byte; sizeof gives the element count because each
        // element is one byte.
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), 1 + Below(4),
                     kEdges[Below(sizeof(kEdges))]);
        break;
      case 2:
        if (at < bytes.size())
          bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      bytes.begin() +
                          static_cast<std::ptrdiff_t>(std::min(bytes.size(), at + 1 + Below(8))));
        break;
      case 3:
        // Truncates at at; when at equals the size nothing changes.
        bytes.resize(at);
        break;
      case 4: {
        // The slice is clipped to what follows at: size 10, at 7 and a drawn size of 5 give count
        // 3. It is copied out before the insert, whose position is drawn anew.
        const std::size_t count = std::min(Size(bytes.size()), bytes.size() - at);
        std::vector<std::uint8_t> part(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                       bytes.begin() + static_cast<std::ptrdiff_t>(at + count));
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(Below(bytes.size() + 1)),
                     part.begin(), part.end());
        break;
      }
      case 5:
        if (at < bytes.size())
          bytes[at] = kEdges[Below(sizeof(kEdges))];
        break;
      default: {
        // Inserts 0 to 64 random bytes.
        const std::vector<std::uint8_t> noise = Bytes(Size(64));
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), noise.begin(), noise.end());
        break;
      }
    }
  }
  // Whatever the rounds did, the result is capped at largest bytes.
  if (bytes.size() > largest)
    bytes.resize(largest);
}

void WKRX_FuzzFail(const char* file, int line, const std::string& what) {
  // Only the part after the last '/' is kept; a path with only backslashes stays whole. The throw
  // is caught in main's loop.
  const char* name = std::strrchr(file, '/');
  throw WKRX_FuzzFailure(std::string(name ? name + 1 : file) + "(" + std::to_string(line) +
                         "): " + what);
}

std::string WKRX_FuzzPrintable(const std::wstring& text, std::size_t longest) {
  std::string out;
  for (std::size_t i = 0; i < text.size() && i < longest; ++i) {
    const wchar_t c = text[i];
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof(escaped), "\\u%04X", static_cast<unsigned>(c));
      out += escaped;
    }
  }
  if (text.size() > longest)
    out += "...(" + std::to_string(text.size()) + " units)";
  return out;
}

int main(int argc, char** argv) {
  if (argc < 3)
    return Usage();
  const std::string name = argv[1];
  const double seconds = std::atof(argv[2]);
  bool seeded = false;
  std::uint64_t seed = 0;
  bool single = false;
  std::uint64_t only = 0;
  // Options come in pairs; a last option without a value is ignored, an unknown one gives the
  // usage text.
  for (int i = 3; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--seed") == 0) {
      // Base 0 takes decimal, 0x hexadecimal or a leading 0 as octal.
      seed = std::strtoull(argv[i + 1], nullptr, 0);
      seeded = true;
    } else if (std::strcmp(argv[i], "--iteration") == 0) {
      only = std::strtoull(argv[i + 1], nullptr, 0);
      single = true;
    } else {
      return Usage();
    }
  }
  if (!seeded) {
    if (const char* text = std::getenv("WKRX_FUZZ_SEED"); text != nullptr && *text != '\0')
      seed = std::strtoull(text, nullptr, 0);
    else
      seed = SplitMix(static_cast<std::uint64_t>(NowMilliseconds()) ^ GetCurrentProcessId()) >> 1;
  }

  // As the program runs: OLE and GDI+ started, names of this process's own for the
  // single-instance window, the system's answers replaceable, and the log quiet.
  WKRX_InstanceNames::SetSuffix(L".winfuzz." + std::to_wstring(GetCurrentProcessId()));
  // A failed OLE or GDI+ start ends with 3, apart from the usage code 2 and the finding code 1.
  if (FAILED(OleInitialize(nullptr)))
    return 3;
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR gdiplus = 0;
  if (Gdiplus::GdiplusStartup(&gdiplus, &input, nullptr) != Gdiplus::Ok)
    return 3;
  GLIB_LogMessage::SetHandler(QuietLog);

  sm_Run.target = argv[1];
  sm_Run.seed = seed;
  std::unique_ptr<WKRX_FuzzTarget> target = MakeTarget(name);
  if (!target)
    return Usage();
  // Handlers and the watchdog are installed only after the target exists, so a failure while
  // building it is not reported as a finding.
  SetUnhandledExceptionFilter(OnCrash);
  std::set_terminate(OnTerminate);
  std::thread(Watchdog).detach();
  std::printf("winfuzz %s: seed %llu, %g s\n", sm_Run.target, static_cast<unsigned long long>(seed),
              seconds);
  std::fflush(stdout);

  const std::int64_t start = NowMilliseconds();
  const std::int64_t end = start + static_cast<std::int64_t>(seconds * 1000.0);
  std::uint64_t iterations = 0;
  std::int64_t slowest = 0;
  std::uint64_t slowestIteration = 0;
  int status = 0;
  // With --iteration the loop starts at that number and stops after it; otherwise it runs until
  // the time is up, but always at least once, so 0 seconds gives exactly one iteration.
  for (std::uint64_t i = single ? only : 0;; ++i) {
    if (single ? i != only : NowMilliseconds() >= end && iterations > 0)
      break;
    sm_Run.iteration = i;
    sm_Run.iterationStart = NowMilliseconds();
    sm_Run.running = true;
    // The iteration's random stream depends only on the seed and i, not on earlier iterations.
    WKRX_FuzzRandom random(SplitMix(seed ^ SplitMix(i)));
    try {
      target->Iterate(random);
    } catch (const WKRX_FuzzFailure& failure) {
      ReportFinding(failure.what());
      status = 1;
    } catch (const std::exception& error) {
      ReportFinding((std::string("exception escaped: ") + error.what()).c_str());
      status = 1;
    } catch (...) {
      ReportFinding("an exception of unknown type escaped");
      status = 1;
    }
    // Cleared before timing so the watchdog cannot report the gap between iterations.
    sm_Run.running = false;
    const std::int64_t took = NowMilliseconds() - sm_Run.iterationStart;
    if (took > slowest) {
      slowest = took;
      slowestIteration = i;
    }
    ++iterations;
    // The first finding stops the run.
    if (status != 0 || single)
      break;
  }
  const double elapsed = static_cast<double>(NowMilliseconds() - start) / 1000.0;
  const std::string summary = target->Summary();
  std::printf("winfuzz %s: %llu iterations in %.1f s, seed %llu, %s%s%s; slowest iteration %llu "
              "(%lld ms)\n",
              sm_Run.target, static_cast<unsigned long long>(iterations), elapsed,
              static_cast<unsigned long long>(seed), status == 0 ? "nothing found" : "FOUND",
              summary.empty() ? "" : ", ", summary.c_str(),
              static_cast<unsigned long long>(slowestIteration), static_cast<long long>(slowest));
  std::fflush(stdout);
  // The target is destroyed while GDI+ and OLE are still started, and they shut down in the
  // reverse order of their start.
  target.reset();
  Gdiplus::GdiplusShutdown(gdiplus);
  OleUninitialize();
  return status;
}
