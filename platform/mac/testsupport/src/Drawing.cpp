// Test hooks of the stand-in (see StandInTest/Drawing.h).
#include <StandInTest/Drawing.h>

#include "iStandInSeam.h"

long StandIn_RegionLiveCount() {
  return standin_seam::RegionLiveCount();
}

long StandIn_CGContextLiveCount() {
  return standin_seam::CGContextLiveCount();
}

long StandIn_CGContextUnbalancedRestores(CGContextRef c) {
  return standin_seam::CGContextUnbalancedRestores(c);
}

long StandIn_ATSLiveIteratorCount() {
  return standin_seam::ATSLiveIteratorCount();
}

long StandIn_ATSUStyleLiveCount() {
  return standin_seam::ATSUStyleLiveCount();
}

long StandIn_ATSULayoutLiveCount() {
  return standin_seam::ATSULayoutLiveCount();
}

bool StandIn_AddFontFamily(const char* familyName, const char* fontFilePath) {
  return standin_seam::AddFontFamily(familyName, fontFilePath);
}

void StandIn_ResetFontFamilies() {
  standin_seam::ResetFontFamilies();
}

TextEncoding StandIn_SetApplicationTextEncoding(TextEncoding encoding) {
  return standin_seam::SetApplicationTextEncoding(encoding);
}
