/*
 * Converts between the model's 8-bit colours and geometry and their QuickDraw and CoreGraphics
 * forms, and reads the system font's PostScript name and horizontal metrics into static members on
 * first request. Colour components are scaled by 257 each way, geometry flips y, and port
 * coordinates are clamped to 16 bits. The font lookup falls back to a fixed family name whenever
 * the theme's name or the font's PostScript name cannot be read.
 */
#include "MKRX/MKRX_Utils.h"

#include "UMAC/UMAC_TextUtils.h"

#include <Carbon/TextCommon.h>
#include <CoreFoundation/CFString.h>
#include <HIToolbox/Appearance.h>

#include <algorithm>
#include <array>
#include <cmath>

bool MKRX_Utils::sm_ThemeFontInfoInited = false;
std::string MKRX_Utils::sm_ThemeFontName;
ATSFontMetrics MKRX_Utils::sm_ThemeFontMetrics = {};

namespace {

constexpr unsigned kComponentScale = 257;  // 0xFF * 257 = 0xFFFF
constexpr std::uint8_t kOpaque = 100;      // alpha is a percentage

// The widening is exact for every 8-bit value; for example, 0x80 becomes 0x8080.
std::uint16_t Widened(std::uint8_t component) {
  return static_cast<std::uint16_t>(component * kComponentScale);
}

// The division rounds down, so 0x80FF becomes 0x80, and only 0xFFFF reaches 0xFF.
std::uint8_t Narrowed(std::uint16_t component) {
  return static_cast<std::uint8_t>(component / kComponentScale);
}

// A new string of a Mac Roman text; null when it cannot be made.
CFStringRef NewMacRomanString(std::string const& text) {
  return CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(text.data()),
                                 static_cast<CFIndex>(text.size()), kCFStringEncodingMacRoman,
                                 false);
}

// The text in Mac Roman, at most 255 bytes; empty when it cannot be converted.
std::string MacRomanText(CFStringRef text) {
  // The zero-filled buffer holds 255 bytes plus the terminator. A longer or unconvertible text
  // fails the call and gives an empty string.
  std::array<char, 256> buffer = {};
  if (!CFStringGetCString(text, buffer.data(), static_cast<CFIndex>(buffer.size()),
                          kCFStringEncodingMacRoman))
    return std::string();
  return std::string(buffer.data());
}

}  // namespace

CGPoint MKRX_Utils::IMPNToCGPoint(IMPN_PointT<long> const& point) {
  return CGPointMake(static_cast<float>(point.x), -static_cast<float>(point.y));
}

CGRect MKRX_Utils::IMPNToCGRect(IMPN_RectT<long> const& rect) {
  // Example: left 10, top 20, 30 wide and 40 high becomes origin (10, -60), size 30 by 40.
  return CGRectMake(static_cast<float>(rect.left), -static_cast<float>(rect.top + rect.height),
                    static_cast<float>(rect.width), static_cast<float>(rect.height));
}

namespace {

short PortCoordinate(double value) {
  // A NaN would pass through std::clamp unchanged, so it is mapped to 0 first; infinities clamp to
  // the ends of the range.
  if (std::isnan(value))
    return 0;
  // Example: 40000.7 becomes 32767, and -12.9 truncates toward zero to -12.
  return static_cast<short>(std::clamp(value, -32768.0, 32767.0));
}

}  // namespace

Rect MKRX_Utils::PortRect(double top, double left, double bottom, double right) {
  // Rect's fields are top, left, bottom, right, the same order as the parameters.
  return Rect{PortCoordinate(top), PortCoordinate(left), PortCoordinate(bottom),
              PortCoordinate(right)};
}

CGPoint MKRX_Utils::ScaleCGPoint(CGPoint const& point, float factor) {
  return CGPointMake(point.x * factor, point.y * factor);
}

CGRect MKRX_Utils::ScaleCGRect(CGRect const& rect, float factor) {
  return CGRectMake(rect.origin.x * factor, rect.origin.y * factor, rect.size.width * factor,
                    rect.size.height * factor);
}

RGBColor MKRX_Utils::RGB8ToRGBColor(IMPN_RGBColor8 const& color) {
  return RGBColor{Widened(color.red), Widened(color.green), Widened(color.blue)};
}

RGBColor MKRX_Utils::RGBA8ToRGBColor(IMPN_RGBAColor8 const& color) {
  // The alpha component is not carried over, because RGBColor has none.
  return RGBColor{Widened(color.red), Widened(color.green), Widened(color.blue)};
}

IMPN_RGBColor8 MKRX_Utils::RGBToRGB8Color(RGBColor const& color) {
  return IMPN_RGBColor8(Narrowed(color.red), Narrowed(color.green), Narrowed(color.blue));
}

IMPN_RGBAColor8 MKRX_Utils::RGBToRGBA8Color(RGBColor const& color) {
  return IMPN_RGBAColor8(Narrowed(color.red), Narrowed(color.green), Narrowed(color.blue), kOpaque);
}

PickerMenuItemInfo MKRX_Utils::ColorPickerEditMenu() {
  PickerMenuItemInfo menu{};
  menu.editMenuID = 130;
  menu.undoItem = 1;
  menu.cutItem = 3;
  menu.copyItem = 4;
  menu.pasteItem = 5;
  menu.clearItem = 6;
  return menu;
}

bool MKRX_Utils::GetColorDepth(CGrafPtr port, short& depth) {
  // A null port and a non-positive depth both give depth 1 and false, so depth is set on every
  // path.
  const short portDepth = port != nullptr ? GetPixDepth(port) : 0;
  if (portDepth <= 0) {
    depth = 1;
    return false;
  }
  depth = portDepth;
  return true;
}

std::string const& MKRX_Utils::GetThemeFontPostScriptName() {
  InitThemeFontInfo();
  return sm_ThemeFontName;
}

ATSFontMetrics const& MKRX_Utils::GetThemeFontMetrics() {
  InitThemeFontInfo();
  return sm_ThemeFontMetrics;
}

void MKRX_Utils::InitThemeFontInfo() {
  // The flag is set before the lookup, so a lookup that finds no font is not retried, and the
  // fallback name and zeroed metrics stay.
  if (sm_ThemeFontInfoInited)
    return;
  sm_ThemeFontInfoInited = true;

  // The theme's name is a Mac Roman family name; under another text encoding it may not be one,
  // and the system font's family is the safe choice.
  std::string name = "Lucida Grande";
  if (GetApplicationTextEncoding() == kTextEncodingMacRoman) {
    Str255 themeName = {0};
    SInt16 size = 0;
    Style style = 0;
    // On success, the Pascal string's length byte tells how many bytes after it are copied into
    // the name.
    if (GetThemeFont(kThemeSystemFont, smSystemScript, themeName, &size, &style) == noErr)
      name.assign(reinterpret_cast<const char*>(themeName + 1), themeName[0]);
  }

  // The family name is made a CoreFoundation string for the font search, and that string is
  // released whether or not a font is found.
  CFStringRef family = NewMacRomanString(name);
  const ATSFontRef font = family != nullptr ? UMAC_FindFontFromName(family) : 0;
  if (family != nullptr)
    CFRelease(family);
  if (font != 0) {
    CFStringRef postScriptName = nullptr;
    if (ATSFontGetPostScriptName(font, kATSOptionFlagsDefault, &postScriptName) == noErr &&
        postScriptName != nullptr) {
      const std::string converted = MacRomanText(postScriptName);
      // An empty conversion, from a name that is not Mac Roman or is over 255 bytes, keeps the
      // family name instead.
      if (!converted.empty())
        name = converted;
      CFRelease(postScriptName);
    }
    // The metrics are read only when a font was found; otherwise they stay zeroed.
    ATSFontGetHorizontalMetrics(font, kATSOptionFlagsDefault, &sm_ThemeFontMetrics);
  }
  // Capped at 255 bytes, whichever name was kept.
  sm_ThemeFontName = name.substr(0, 255);
}
