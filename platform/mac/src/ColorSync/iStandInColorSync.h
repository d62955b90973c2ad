// What the test library (platform/mac/testsupport) reaches of the stand-in's ColorSync: the
// profiles and worlds open, and the colours matched (see StandInTest/ColorSync.h).
#pragma once

namespace standin_colorsync {

int OpenObjects();
int MatchedColors();
void ResetMatchedColors();

}  // namespace standin_colorsync
