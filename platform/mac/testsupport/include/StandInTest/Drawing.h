// Test hooks of the stand-in's drawing: regions, contexts, font iterators, ATSUI styles and
// layouts alive (leak checks), what ATSUI drew last, and the font families and text encoding a
// test sets.
#pragma once
#include <ATS/ATSFont.h>
#include <ATS/ATSUnicode.h>
#include <Carbon/TextCommon.h>
#include <CoreGraphics/CGContext.h>
#include <HIToolbox/CarbonEvents.h>
#include <QD/QuickDraw.h>

#include <string>

// Regions alive.
long StandIn_RegionLiveCount();
// Contexts alive (a leak check), and how many unbalanced restores a context ignored
// (null: all contexts since the process began).
long StandIn_CGContextLiveCount();
long StandIn_CGContextUnbalancedRestores(CGContextRef c);
// Font family iterators alive (a leak check).
long StandIn_ATSLiveIteratorCount();
// ATSUI styles and layouts alive.
long StandIn_ATSUStyleLiveCount();
long StandIn_ATSULayoutLiveCount();
// What the last ATSUDrawText drew (UTF-8, after truncation) and where (points).
struct StandIn_ATSUDrawRecord {
  std::string text;
  CGPoint where;
  long count;  // layouts drawn since the process began
};
StandIn_ATSUDrawRecord StandIn_LastATSUDraw();
// Sets the application text encoding and returns the previous one.
TextEncoding StandIn_SetApplicationTextEncoding(TextEncoding encoding);
// The text a static text showed at its last drawing, as UTF-8: its lines (joined by line feeds)
// as cut to fit; empty before it drew or when the view is not a static text.
std::string StandIn_ViewShownText(HIViewRef view);

// Font families: the stand-in starts with the bundled DejaVu Sans under "Lucida Grande" (the
// system font's family) and "DejaVu Sans". Characters a family's font lacks come from the
// fallback font (WenQuanYi Micro Hei), which no family names.

// Adds (or replaces) a family; false when the file cannot be read as a font.
bool StandIn_AddFontFamily(const char* familyName, const char* fontFilePath);
// Back to the two starting families.
void StandIn_ResetFontFamilies();
