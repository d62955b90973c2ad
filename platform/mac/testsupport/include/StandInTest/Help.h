// Test hooks of the stand-in's Apple Help.
#pragma once
#include <Help/AppleHelp.h>

#include <string>
#include <vector>

// The bundles registered (POSIX paths, in order), and forgetting them.
std::vector<std::string> StandIn_RegisteredHelpBooks();
void StandIn_HelpReset();
