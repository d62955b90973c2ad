// The four-character codes the Mac program's files share.
#pragma once

#include <HIToolbox/CarbonEvents.h>
#include <MacTypes.h>

// The program's creator: the signature of its controls, windows' properties and icons.
constexpr OSType kMKRX_Creator = 0x4E6C7432;  // 'Nlt2'
// About, the one menu command that the modal dialogs leave enabled.
constexpr MenuCommand kMKRX_AboutCommand = 0x61626F75;  // 'abou'
