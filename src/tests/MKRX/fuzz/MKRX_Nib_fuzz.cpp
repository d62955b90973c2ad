// One of the program's nib files made of any bytes (the first byte picks which one): the stand-in
// reads it, every window it names is made and disposed of, its menu bar is set, and the program's
// nib checker looks for the views the code finds by id. A bad nib gives a status or a list of
// problems, never a crash, and no nib reference is left alive.
#include "MKRX_FuzzProgram.h"

#include "PPXA/PPXA_NibChecker.h"

#include <CoreFoundation/CFArray.h>
#include <HIToolbox/IBCarbonRuntime.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <StandInTest/Toolbox.h>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  MKRX_FuzzProgram::Surroundings& surroundings = MKRX_FuzzProgram::The();
  surroundings.Application();  // registers the classes the nibs' views name
  if (size == 0)
    return 0;
  bool const localized = (data[0] & 1) != 0;
  char const* const name = localized ? "MKRX_Localized" : "MKRX_Resources";
  surroundings.Bundle().AddResource(std::string(name) + ".nib",
                                    std::string(reinterpret_cast<char const*>(data) + 1, size - 1));

  CFStringRef const nibName = CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8);
  IBNibRef nib = nullptr;
  if (CreateNibReference(nibName, &nib) == noErr) {
    CFArrayRef const windows = StandIn_CopyNibWindowNames(nib);
    for (CFIndex i = 0; i < CFArrayGetCount(windows); ++i) {
      WindowRef window = nullptr;
      auto const windowName = static_cast<CFStringRef>(CFArrayGetValueAtIndex(windows, i));
      if (CreateWindowFromNib(nib, windowName, &window) == noErr)
        DisposeWindow(window);
    }
    CFRelease(windows);
    SetMenuBarFromNib(nib, CFSTR("MenuBar"));
    DisposeNibReference(nib);
    // The checker reads the nib again for every row; a nib that does not read gives each row
    // the same status, so only one that reads is checked.
    PPXA::CheckNibViews(PPXA::ProgramNibTable());
  }
  CFRelease(nibName);

  if (StandIn_NibLiveCount() != 0) {
    std::fprintf(stderr, "%ld nib references left alive\n", StandIn_NibLiveCount());
    std::abort();
  }
  return 0;
}
