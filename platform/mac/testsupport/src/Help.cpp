// Test hooks of the stand-in (see StandInTest/Help.h).
#include <StandInTest/Help.h>

#include "iStandInSeam.h"

std::vector<std::string> StandIn_RegisteredHelpBooks() {
  return standin_seam::RegisteredHelpBooks();
}

void StandIn_HelpReset() {
  standin_seam::HelpReset();
}
