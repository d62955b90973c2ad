// copydata: what a second start hands to the running program by WM_COPYDATA, delivered through
// the application window's own message handler. Well-formed hand-overs are built as a second
// start builds them (WKRX_AbsoluteCommandLine of a command line) from valid files and paths of
// every bad sort; the valid files must open, each bad path must be counted as invalid. Raw
// hand-overs are such texts mutated (sizes cut or odd, no terminator, zeros inside, broken UTF-16,
// other identifiers): the program must take or refuse them as its byte count says, and survive.
#include "fuzz/WKRX_FuzzShell.h"

#include "WKRX/WKRX_Application.h"
#include "WKRX/WKRX_SheetWindow.h"
#include "WKRX/WKRX_System.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace {

constexpr ULONG_PTR kCommandLineId = 0xB001;
constexpr std::size_t kLongestCommandLine = 32768;  // units, with the zero

bool IsFullPathText(const std::wstring& path) {
  if (path.size() >= 2 && (path[0] == L'\\' || path[0] == L'/') &&
      (path[1] == L'\\' || path[1] == L'/'))
    return true;
  return path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
}

// What a hand-over must carry for an argument: full paths as they are, others against the
// current folder.
std::wstring ExpectedAbsolute(const std::wstring& argument) {
  if (argument.empty() || IsFullPathText(argument))
    return argument;
  std::vector<wchar_t> buffer(kLongestCommandLine * 2);
  const DWORD length =
      GetFullPathNameW(argument.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
  if (length == 0 || length >= buffer.size())
    return argument;
  return std::wstring(buffer.data(), length);
}

// One argument as the shell's rules read it back: quoted when it must be (or when asked), its
// backslashes doubled before a quote.
std::wstring Quote(const std::wstring& argument, bool always) {
  if (!always && !argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
    return argument;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

class CopyDataFuzz : public WKRX_FuzzTarget {
public:
  CopyDataFuzz() {
    WKRX_TestFolder& folder = m_Shell.Folder();
    const wchar_t* names[] = {L"good0.krx", L"good1.tif", L"good2.PRV", L"good 3.krx"};
    for (int i = 0; i < 4; ++i)
      m_Valid.push_back(folder.WritePreview(names[i], "Good" + std::to_string(i)));
    m_Valid.push_back(m_Shell.Long().Take(folder.WritePreview(L"deep.krx", "Deep")));
    folder.Write(L"junk.krx", "II*\0 not a preview file");
    folder.Write(L"letter.doc", "Dear reader");
    CreateDirectoryW(folder.File(L"folder.krx").c_str(), nullptr);
  }

  void Iterate(WKRX_FuzzRandom& random) override {
    m_Shell.ResetBoxes();
    m_App = std::make_unique<WKRX_Application>(0);
    WKRX_FUZZ_CHECK(m_App->IsWindow(), "no application window");
    if (random.OneIn(4))
      RawHandOvers(random);
    else
      WellFormedHandOvers(random);
    WKRX_PumpMessages();
    m_App.reset();
    WKRX_PumpMessages();
  }

  std::string Summary() const override {
    return std::to_string(m_HandOvers) + " hand-overs, " + std::to_string(m_Opened) +
           " valid files opened, " + std::to_string(m_Invalid) + " bad paths counted invalid, " +
           std::to_string(m_Refused) + " refused";
  }

private:
  LRESULT Send(ULONG_PTR id, const void* data, std::size_t bytes) {
    COPYDATASTRUCT copy = {};
    copy.dwData = id;
    copy.cbData = static_cast<DWORD>(bytes);
    copy.lpData = const_cast<void*>(data);
    ++m_HandOvers;
    return SendMessageW(*m_App, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy));
  }

  // Whatever waits in a batch opens.
  void EndBatch() {
    m_Shell.m_Tick += 10000000;
    SendMessageW(*m_App, WM_TIMER, WKRX_Application::kBatchTimer, 0);
    WKRX_FUZZ_CHECK(!m_App->IsBatchActive(), "a batch is still waiting after a long pause");
  }

  std::size_t SheetsShown() const {
    std::size_t shown = 0;
    for (WKRX_SheetWindow* window : m_App->SheetWindows())
      shown += window->Sheet() != nullptr ? 1 : 0;
    return shown;
  }

  WKRX_FuzzPath DrawPath(WKRX_FuzzRandom& random, std::set<int>& used) {
    if (random.OneIn(3)) {
      const int file = static_cast<int>(random.Below(m_Valid.size()));
      if (used.insert(file).second)
        return WKRX_DrawValidPath(random, m_Valid[static_cast<std::size_t>(file)], file, true);
    }
    return WKRX_DrawInvalidPath(random, m_Shell.Folder().Path());
  }

  // The command line of a later start; arguments checked to split back as drawn.
  std::wstring CommandLine(WKRX_FuzzRandom& random, const std::vector<std::wstring>& arguments) {
    std::wstring line = random.Pick(std::vector<std::wstring>{
        L"HalvorenKRX.exe", L"\"C:\\Program Files\\Nolt\\HalvorenKRX.exe\"", L"prog", L"\"\""});
    const bool always = random.OneIn(2);
    for (const std::wstring& argument : arguments)
      line += std::wstring(1 + random.Below(2), L' ') + Quote(argument, always);
    if (random.OneIn(4))
      line += L" ";
    const std::vector<GLIB_WString> split = WKRX_SplitCommandLine(line);
    WKRX_FUZZ_CHECK(split.size() == arguments.size() + 1 &&
                        std::equal(arguments.begin(), arguments.end(), split.begin() + 1),
                    "the drawn command line does not split into its arguments: " +
                        WKRX_FuzzPrintable(line));
    return line;
  }

  // As a second start hands its command line over: every argument made absolute, in order.
  std::wstring HandOverText(const std::wstring& line) {
    const std::wstring text = WKRX_AbsoluteCommandLine(line);
    const std::vector<GLIB_WString> before = WKRX_SplitCommandLine(line);
    const std::vector<GLIB_WString> after = WKRX_SplitCommandLine(text);
    WKRX_FUZZ_CHECK(after.size() == before.size(),
                    "the absolute command line has another number of arguments: " +
                        WKRX_FuzzPrintable(text));
    for (std::size_t i = 1; i < before.size(); ++i)
      WKRX_FUZZ_CHECK(after[i] == ExpectedAbsolute(before[i]),
                      "argument " + std::to_string(i) + " was handed over as " +
                          WKRX_FuzzPrintable(after[i]) + " for " + WKRX_FuzzPrintable(before[i]));
    return text;
  }

  void WellFormedHandOvers(WKRX_FuzzRandom& random) {
    std::set<int> used;
    m_Handed.clear();
    std::size_t invalid = 0;
    bool uncertain = false;
    const std::size_t handOvers = 1 + random.Below(3);
    for (std::size_t h = 0; h < handOvers; ++h) {
      std::vector<std::wstring> arguments;
      std::vector<WKRX_FuzzPath> paths;
      const std::size_t count = random.OneIn(6) ? 0 : random.OneIn(2) ? 1 : random.Below(7);
      for (std::size_t i = 0; i < count; ++i) {
        paths.push_back(DrawPath(random, used));
        arguments.push_back(paths.back().path);
      }
      const std::wstring text = HandOverText(CommandLine(random, arguments));
      const bool fits = text.size() + 1 <= kLongestCommandLine;
      const LRESULT taken = Send(kCommandLineId, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
      WKRX_FUZZ_CHECK(taken == (fits ? 1 : 0),
                      "a well-formed hand-over was answered " + std::to_string(taken));
      if (!fits) {
        ++m_Refused;
        for (const WKRX_FuzzPath& path : paths)
          if (path.file >= 0)
            used.erase(path.file);
        continue;
      }
      for (const WKRX_FuzzPath& path : paths) {
        m_Handed += " \"" + WKRX_FuzzPrintable(path.path, 80) + "\"";
        invalid += path.kind == WKRX_FuzzPath::Kind::Invalid ? 1 : 0;
        uncertain = uncertain || path.kind == WKRX_FuzzPath::Kind::Either;
      }
    }
    EndBatch();
    const std::size_t shown = SheetsShown();
    const std::size_t reported = m_Shell.ReportedInvalid();
    if (uncertain) {
      WKRX_FUZZ_CHECK(reported >= invalid, "bad paths went uncounted");
    } else {
      WKRX_FUZZ_CHECK(shown == used.size(),
                      std::to_string(used.size()) + " valid files handed over, " +
                          std::to_string(shown) + " sheets shown:" + m_Handed);
      WKRX_FUZZ_CHECK(reported == invalid, std::to_string(invalid) + " bad paths handed over, " +
                                               std::to_string(reported) + " reported:" + m_Handed);
    }
    m_Opened += shown;
    m_Invalid += reported;
  }

  void RawHandOvers(WKRX_FuzzRandom& random) {
    std::set<int> used;
    std::vector<std::wstring> arguments;
    for (std::size_t i = random.Below(5); i > 0; --i)
      arguments.push_back(DrawPath(random, used).path);
    const std::wstring text = HandOverText(CommandLine(random, arguments));
    std::vector<std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.c_str()),
                                    reinterpret_cast<const std::uint8_t*>(text.c_str()) +
                                        (text.size() + 1) * sizeof(wchar_t));
    random.Mutate(bytes, kLongestCommandLine * 2 + 64);
    // The count may say less than the buffer holds, never more: the system copies that many.
    std::size_t count = bytes.size();
    if (random.OneIn(3))
      count = random.Below(bytes.size() + 1);
    ULONG_PTR id = kCommandLineId;
    if (random.OneIn(16))
      id = random.OneIn(2) ? random.Next() : kCommandLineId + 1;
    const bool noData = random.OneIn(32);
    if (bytes.empty())
      bytes.push_back(0);  // a pointer to something even for an empty count

    // The model of the handler: the counted units up to the first zero, if any remain.
    const std::size_t units = count / sizeof(wchar_t);
    std::wstring counted(units, L'\0');
    if (units > 0)
      std::memcpy(&counted[0], bytes.data(), units * sizeof(wchar_t));
    counted.resize(std::min(counted.find(L'\0'), units));
    const bool takes = id == kCommandLineId && !noData && units > 0 &&
                       units <= kLongestCommandLine && !counted.empty();
    const LRESULT taken = Send(id, noData ? nullptr : bytes.data(), count);
    WKRX_FUZZ_CHECK(taken == (takes ? 1 : 0), "a raw hand-over of " + std::to_string(count) +
                                                  " bytes was answered " + std::to_string(taken));
    m_Refused += takes ? 0 : 1;
    EndBatch();
    m_Opened += SheetsShown();
    m_Invalid += m_Shell.ReportedInvalid();
  }

  WKRX_FuzzShell m_Shell;
  std::vector<std::wstring> m_Valid;
  std::unique_ptr<WKRX_Application> m_App;
  std::uint64_t m_HandOvers = 0;
  std::uint64_t m_Opened = 0;
  std::uint64_t m_Invalid = 0;
  std::uint64_t m_Refused = 0;
  // The paths of the iteration's hand-overs, for a failure's message.
  std::string m_Handed;
};

}  // namespace

std::unique_ptr<WKRX_FuzzTarget> WKRX_MakeCopyDataFuzz() {
  return std::make_unique<CopyDataFuzz>();
}
