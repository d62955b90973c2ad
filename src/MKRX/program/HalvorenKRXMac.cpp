// The Mac program's executable: its arguments and the live input drive one run. On a desktop (an
// X display in DISPLAY) the program shows its windows and menu bar there and takes that display's
// mouse and keyboard. Without one it says so and fails, unless asked to run without a display
// (--no-display first): on the stand-in's own input, which has nothing to give, as the tests run
// it.
#include "MKRX/MKRX_Main.h"

#include <HIToolbox/CarbonEvents.h>
#include <HIToolbox/StandInPresenter.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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
  // As on a Mac, a copy already running on the display opens the documents and this start ends.
  // Of two starts at the same moment, the one that did not become the running copy hands its
  // documents to the one that did.
  std::unique_ptr<StandIn_X11Presenter> presenter;
  while (!presenter) {
    switch (StandIn_X11Presenter::HandToRunningCopy(argc, argv)) {
      case StandIn_X11Presenter::HandOver::kTaken:
        return 0;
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
      case StandIn_X11Presenter::HandOver::kNoRunningCopy:
        break;
    }
    std::string failure;
    presenter = StandIn_X11Presenter::Open(nullptr, &failure);
    if (!presenter) {
      std::fprintf(stderr, "HalvorenKRXMac: %s\n", failure.c_str());
      return 1;
    }
    if (!presenter->IsRunningCopy())
      presenter.reset();
  }
  const int status = MKRX_Main(argc, argv, *presenter);
  if (presenter->Exhausted()) {
    // What a quit saves is saved; the program still did not end as the user asked.
    std::fprintf(stderr, "HalvorenKRXMac: the X display \"%s\" went away\n", display);
    return 1;
  }
  return status;
}
