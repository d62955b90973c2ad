// The Mac program's executable: its arguments and the live input drive one run. On a desktop (an
// X display in DISPLAY) the program shows its windows and menu bar there and takes that display's
// mouse and keyboard. Without one it says so and fails, unless asked to run without a display
// (--no-display first): on the stand-in's own input, which has nothing to give, as the tests run
// it.
#include "MKRX/MKRX_Main.h"

#include <HIToolbox/CarbonEvents.h>
#include <HIToolbox/StandInPresenter.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The arguments of a start with the documents that do not exist left out, each said on the error
// output: a start opens or hands over only what is there, and says what it refused.
class StartArguments {
public:
  StartArguments(int argc, char* argv[]) {
    for (int i = 0; i < argc; ++i) {
      const bool document = i > 0 && argv[i][0] != '\0' && argv[i][0] != '-';
      if (document) {
        std::error_code error;
        if (std::filesystem::status(argv[i], error).type() ==
            std::filesystem::file_type::not_found) {
          std::fprintf(stderr, "HalvorenKRXMac: \"%s\" does not exist; it is left out\n", argv[i]);
          ++m_Refused;
          continue;
        }
        ++m_Documents;
      }
      m_Kept.push_back(argv[i]);
    }
    m_Kept.push_back(nullptr);
  }

  int Count() const { return static_cast<int>(m_Kept.size()) - 1; }
  const char* const* Values() const { return m_Kept.data(); }
  // Documents were named and none of them exists.
  bool NoneExists() const { return m_Refused > 0 && m_Documents == 0; }
  bool SomeRefused() const { return m_Refused > 0; }

private:
  std::vector<const char*> m_Kept;
  int m_Documents = 0;
  int m_Refused = 0;
};

}  // namespace

int main(int argc, char* argv[]) {
  StandIn_UseLiveClock(true);
  if (argc > 1 && std::strcmp(argv[1], "--no-display") == 0) {
    std::vector<const char*> arguments(argv, argv + argc);
    arguments.erase(arguments.begin() + 1);
    return MKRX_Main(argc - 1, arguments.data(), StandIn_CurrentInputSource());
  }
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    std::fprintf(stderr,
                 "HalvorenKRXMac: no X display to show the program on (DISPLAY is not set)\n");
    return 1;
  }
  // A display lost while the program writes to it fails that write, as a loss met while reading
  // does, and the program saves what a quit saves; the signal of the broken connection must not
  // end it first. The help viewer, the one program it starts, gets the signal's default back.
  std::signal(SIGPIPE, SIG_IGN);
  const StartArguments start(argc, argv);
  // As on a Mac, a copy already running on the display opens the documents and this start ends.
  // Of two starts at the same moment, the one that did not become the running copy hands its
  // documents to the one that did.
  std::unique_ptr<StandIn_X11Presenter> presenter;
  while (!presenter) {
    std::string failure;
    if (start.NoneExists()) {
      // Nothing to hand over: the running copy is not bothered, and this start failed.
      if (StandIn_X11Presenter::RunningCopyHoldsTheDisplay(nullptr, &failure)) {
        std::fprintf(stderr,
                     "HalvorenKRXMac: none of the files exists; nothing was handed to the copy of "
                     "the program running on the X display \"%s\"\n",
                     display);
        return 1;
      }
      if (!failure.empty()) {
        std::fprintf(stderr, "HalvorenKRXMac: %s\n", failure.c_str());
        return 1;
      }
    } else {
      switch (StandIn_X11Presenter::HandToRunningCopy(start.Count(), start.Values(), nullptr,
                                                      &failure)) {
        case StandIn_X11Presenter::HandOver::kTaken:
          // The status says whether the start handed over everything it was given.
          return start.SomeRefused() ? 1 : 0;
        case StandIn_X11Presenter::HandOver::kNotTaken:
          std::fprintf(stderr,
                       "HalvorenKRXMac: the copy of the program already running on the X display "
                       "\"%s\" did not take the files within %d seconds (it does not answer); "
                       "nothing was opened\n",
                       display, StandIn_X11Presenter::kHandOverPatienceSeconds);
          return 1;
        case StandIn_X11Presenter::HandOver::kCopyEnded:
          std::fprintf(stderr,
                       "HalvorenKRXMac: the copy of the program running on the X display \"%s\" "
                       "ended before it took the files; this start opens them\n",
                       display);
          break;
        case StandIn_X11Presenter::HandOver::kNoDisplay:
          std::fprintf(stderr, "HalvorenKRXMac: %s\n", failure.c_str());
          return 1;
        case StandIn_X11Presenter::HandOver::kNoRunningCopy:
          break;
      }
    }
    presenter = StandIn_X11Presenter::Open(nullptr, &failure);
    if (!presenter) {
      std::fprintf(stderr, "HalvorenKRXMac: %s\n", failure.c_str());
      return 1;
    }
    if (!presenter->IsRunningCopy())
      presenter.reset();
  }
  const int status = MKRX_Main(start.Count(), start.Values(), *presenter);
  if (presenter->Exhausted()) {
    // What a quit saves is saved; the program still did not end as the user asked.
    std::fprintf(stderr, "HalvorenKRXMac: the X display \"%s\" went away\n", display);
    return 1;
  }
  return status;
}
