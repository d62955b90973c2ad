// Test hooks of the stand-in (see StandInTest/Drawing.h).
#include <StandInTest/Drawing.h>

#include "Fonts/iStandInFonts.h"
#include "iStandInSeam.h"

// This hook and those below pass straight through to the seam's function of the same name; only
// StandIn_LastATSUDraw reads a record directly.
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

StandIn_ATSUDrawRecord StandIn_LastATSUDraw() {
  const standin_fonts::ATSUDraw& last = standin_fonts::g_lastATSUDraw;
  // The last ATSUI draw's coordinates are widened to CGFloat and packed as a CGPoint beside its
  // text and count.
  return StandIn_ATSUDrawRecord{last.text, CGPoint{CGFloat(last.x), CGFloat(last.y)}, last.count};
}

// Reports the seam's success flag as it stands.
bool StandIn_AddFontFamily(const char* familyName, const char* fontFilePath) {
  return standin_seam::AddFontFamily(familyName, fontFilePath);
}

void StandIn_ResetFontFamilies() {
  standin_seam::ResetFontFamilies();
}

TextEncoding StandIn_SetApplicationTextEncoding(TextEncoding encoding) {
  return standin_seam::SetApplicationTextEncoding(encoding);
}

std::string StandIn_ViewShownText(HIViewRef view) {
  return standin_seam::ViewShownText(view);
}
