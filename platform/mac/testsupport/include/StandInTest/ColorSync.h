// Test hooks of the stand-in's ColorSync: a call made to fail, what is open, the colours matched.
#pragma once
#include <ColorSync/ColorSync.h>

enum StandIn_ColorSyncCall {
  StandIn_CMGetDefaultProfileBySpace,
  StandIn_NCWNewColorWorld,
  StandIn_CWMatchColors
};
// The next call of that function returns status (non-zero) and does nothing else.
void StandIn_ColorSyncFailNext(StandIn_ColorSyncCall call, CMError status);
// Profiles and colour worlds not yet closed or disposed.
int StandIn_ColorSyncOpenObjects();
// Colours converted by CWMatchColors since the last reset.
int StandIn_ColorSyncMatchedColors();
// Clears pending failures and the match counter.
void StandIn_ColorSyncReset();
