// The main of a fuzz target built without libFuzzer (under GCC's AddressSanitizer and
// UndefinedBehaviorSanitizer): runs every seed once, then random mutations of the seeds for a
// bounded time. No coverage guides it, so it finds less than libFuzzer in the same time; it is
// for a short run in the sanitizer build that compiled the libraries already.
//
//   <target> [-seconds=N] [-seed=N] [-max_len=N] [-artifact_prefix=P] <folder or file>...
//
// Before each input runs it is kept in memory; a sanitizer's report, a signal or an input that
// runs longer than 25 s writes it to <prefix>crash-<n> (the working folder by default). A file
// named on the command line is run once, to reproduce.
#include <sanitizer/common_interface_defs.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size);

namespace {

constexpr unsigned kInputTimeoutSeconds = 25;

// The input running now, for the handlers that report it; written with write(2) only.
std::vector<std::uint8_t> g_FuzzDriverCurrent;
std::string g_FuzzDriverArtifact = "crash-input";

void FuzzDriverSaveCurrent() {
  int const fd = ::open(g_FuzzDriverArtifact.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0)
    return;
  std::size_t written = 0;
  while (written < g_FuzzDriverCurrent.size()) {
    ssize_t const n =
        ::write(fd, g_FuzzDriverCurrent.data() + written, g_FuzzDriverCurrent.size() - written);
    if (n <= 0)
      break;
    written += static_cast<std::size_t>(n);
  }
  ::close(fd);
  char const note[] = "fuzz driver: the input is kept in the artifact file\n";
  (void)!::write(2, note, sizeof note - 1);
}

void FuzzDriverOnSignal(int signal) {
  if (signal == SIGALRM) {
    char const note[] = "fuzz driver: an input ran too long\n";
    (void)!::write(2, note, sizeof note - 1);
  }
  FuzzDriverSaveCurrent();
  ::_exit(1);
}

std::vector<std::uint8_t> FuzzDriverRead(std::filesystem::path const& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

int FuzzDriverRun(std::vector<std::uint8_t> const& input) {
  g_FuzzDriverCurrent = input;
  ::alarm(kInputTimeoutSeconds);
  // A copy of exactly the input's size, so that a read past its end is seen.
  std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[input.size()]);
  std::copy(input.begin(), input.end(), bytes.get());
  int const result = LLVMFuzzerTestOneInput(bytes.get(), input.size());
  ::alarm(0);
  return result;
}

// One random change of the input: bits, bytes, runs copied, moved or dropped, bytes of another
// seed spliced in, or a number bent to an edge.
class FuzzDriverMutator {
public:
  FuzzDriverMutator(std::uint64_t seed, std::size_t maxLength)
      : m_Random(seed),
        m_MaxLength(maxLength) {}

  void Mutate(std::vector<std::uint8_t>& data, std::vector<std::uint8_t> const& other) {
    switch (Below(8)) {
      case 0:
        if (!data.empty())
          data[Below(data.size())] ^= static_cast<std::uint8_t>(1u << Below(8));
        break;
      case 1:
        if (!data.empty())
          data[Below(data.size())] = static_cast<std::uint8_t>(Below(256));
        break;
      case 2: {  // insert random bytes
        std::size_t const at = Below(data.size() + 1);
        std::size_t const count = 1 + Below(8);
        for (std::size_t i = 0; i < count; ++i)
          data.insert(data.begin() + static_cast<std::ptrdiff_t>(at),
                      static_cast<std::uint8_t>(Below(256)));
        break;
      }
      case 3: {  // drop a run
        if (data.empty())
          break;
        std::size_t const at = Below(data.size());
        std::size_t const count = 1 + Below(std::min<std::size_t>(data.size() - at, 64));
        data.erase(data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + count));
        break;
      }
      case 4: {  // copy a run of the input elsewhere in it
        if (data.empty())
          break;
        std::size_t const from = Below(data.size());
        std::size_t const count = 1 + Below(std::min<std::size_t>(data.size() - from, 128));
        std::vector<std::uint8_t> const run(data.begin() + static_cast<std::ptrdiff_t>(from),
                                            data.begin() +
                                                static_cast<std::ptrdiff_t>(from + count));
        data.insert(data.begin() + static_cast<std::ptrdiff_t>(Below(data.size() + 1)), run.begin(),
                    run.end());
        break;
      }
      case 5: {  // splice a run of another seed in
        if (other.empty())
          break;
        std::size_t const from = Below(other.size());
        std::size_t const count = 1 + Below(std::min<std::size_t>(other.size() - from, 256));
        data.insert(data.begin() + static_cast<std::ptrdiff_t>(Below(data.size() + 1)),
                    other.begin() + static_cast<std::ptrdiff_t>(from),
                    other.begin() + static_cast<std::ptrdiff_t>(from + count));
        break;
      }
      case 6: {  // a byte or digit at an edge
        if (data.empty())
          break;
        static std::uint8_t const edges[] = {0, 1, 0x7F, 0x80, 0xFF, '0', '9', '-', '"', '<', '\n'};
        data[Below(data.size())] = edges[Below(sizeof edges)];
        break;
      }
      default:  // cut short
        if (!data.empty())
          data.resize(Below(data.size()));
        break;
    }
    if (data.size() > m_MaxLength)
      data.resize(m_MaxLength);
  }

  std::size_t Below(std::size_t n) {
    return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(m_Random);
  }

private:
  std::mt19937_64 m_Random;
  std::size_t m_MaxLength;
};

bool FuzzDriverOption(char const* arg, char const* name, std::string& value) {
  std::size_t const length = std::strlen(name);
  if (std::strncmp(arg, name, length) != 0)
    return false;
  value = arg + length;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 5;
  std::uint64_t seed = 1;
  std::size_t maxLength = 64 * 1024;
  std::string prefix;
  std::vector<std::vector<std::uint8_t>> seeds;
  std::vector<std::filesystem::path> reproduce;
  for (int i = 1; i < argc; ++i) {
    std::string value;
    if (FuzzDriverOption(argv[i], "-seconds=", value)) {
      seconds = std::atof(value.c_str());
    } else if (FuzzDriverOption(argv[i], "-seed=", value)) {
      seed = std::strtoull(value.c_str(), nullptr, 10);
    } else if (FuzzDriverOption(argv[i], "-max_len=", value)) {
      maxLength = std::max<std::size_t>(1, std::strtoull(value.c_str(), nullptr, 10));
    } else if (FuzzDriverOption(argv[i], "-artifact_prefix=", value)) {
      prefix = value;
    } else if (std::filesystem::is_directory(argv[i])) {
      std::vector<std::filesystem::path> files;
      for (auto const& entry : std::filesystem::directory_iterator(argv[i]))
        if (entry.is_regular_file())
          files.push_back(entry.path());
      std::sort(files.begin(), files.end());
      for (auto const& file : files)
        seeds.push_back(FuzzDriverRead(file));
    } else if (std::filesystem::is_regular_file(argv[i])) {
      reproduce.emplace_back(argv[i]);
    } else {
      std::fprintf(stderr, "%s: no such input or option: %s\n", argv[0], argv[i]);
      return 2;
    }
  }
  g_FuzzDriverArtifact = prefix + "crash-" + std::to_string(::getpid());
  __sanitizer_set_death_callback(&FuzzDriverSaveCurrent);
  // The sanitizers report faults themselves and then call the death callback; an abort() of a
  // target's own check and the timeout come here.
  std::signal(SIGALRM, &FuzzDriverOnSignal);
  std::signal(SIGABRT, &FuzzDriverOnSignal);

  if (!reproduce.empty()) {
    for (auto const& file : reproduce)
      FuzzDriverRun(FuzzDriverRead(file));
    std::printf("ran %zu inputs\n", reproduce.size());
    return 0;
  }
  if (seeds.empty())
    seeds.emplace_back();
  for (auto const& input : seeds)
    FuzzDriverRun(input);

  FuzzDriverMutator mutator(seed, maxLength);
  auto const end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  std::size_t runs = seeds.size();
  while (std::chrono::steady_clock::now() < end) {
    std::vector<std::uint8_t> input = seeds[mutator.Below(seeds.size())];
    std::size_t const changes = 1 + mutator.Below(4);
    for (std::size_t i = 0; i < changes; ++i)
      mutator.Mutate(input, seeds[mutator.Below(seeds.size())]);
    FuzzDriverRun(input);
    ++runs;
  }
  std::printf("stat::number_of_executed_units: %zu\n", runs);
  return 0;
}
