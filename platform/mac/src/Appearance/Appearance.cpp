// Appearance Manager of the Mac stand-in (see HIToolbox/Appearance.h).
#include <HIToolbox/Appearance.h>

#include "iStandInAppearance.h"
#include "iStandInTheme.h"

#include "../CoreFoundation/iStandInCFText.h"
#include "../CoreGraphics/iStandInCG.h"
#include "../Files/iStandInFiles.h"
#include "../Fonts/iStandInFonts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using standin_cf::UnitsOf;

// The last text, bevel button, focus ring and placard drawn. Each drawing call below replaces its
// record only after the drawing succeeded, and carries over count + 1 from the record it replaces,
// so tests can read both how often each kind was drawn and with what.
standin_appearance::TextDrawn standin_appearance::g_lastText;
standin_appearance::ButtonDrawn standin_appearance::g_lastButton;
standin_appearance::RingDrawn standin_appearance::g_lastRing;
standin_appearance::PlacardDrawn standin_appearance::g_lastPlacard;

namespace {

using standin_files::EnterCall;

// The size of a theme font; 0 for an unknown id.
SInt16 SizeOf(ThemeFontID font) {
  // A 0 from here is also the check for an unknown font: each caller answers paramErr for it
  // before writing any output. The plain and emphasized system fonts share size 13.
  switch (font) {
    case kThemeSystemFont:
    case kThemeEmphasizedSystemFont:
      return 13;
    case kThemeSmallSystemFont:
      return 11;
    case kThemeViewsFont:
      return 12;
    default:
      return 0;
  }
}

std::string Utf8(const std::u16string& units) {
  return standin_files::Utf16ToUtf8(units);
}

RGBColor Colour(UInt32 rgb) {
  // Widens an 8-bit channel to 16 bits by repeating the byte. For example, 0xFF * 0x101 = 0xFFFF
  // and 0x7F * 0x101 = 0x7F7F, so 0 and full stay 0 and full.
  auto wide = [](UInt32 byte) { return static_cast<UInt16>(byte * 0x101); };
  // rgb is packed as 0xRRGGBB. For example, 0x7F7F7F gives 0x7F7F in each of red, green and blue.
  return RGBColor{wide(rgb >> 16 & 0xFF), wide(rgb >> 8 & 0xFF), wide(rgb & 0xFF)};
}

// Runs a drawing in the current port with a context whose y runs down from the port's top left;
// paramErr without a port.
template <class Draw>
OSStatus InCurrentPort(Draw draw) {
  CGrafPtr port = nullptr;
  GetPort(&port);
  CGContextRef context = nullptr;
  // Without a current port or a context, the draw never runs. Each caller then leaves its record
  // unchanged.
  if (port == nullptr || QDBeginCGContext(port, &context) != noErr)
    return paramErr;
  Rect bounds;
  GetPortBounds(port, &bounds);
  // The context from QDBeginCGContext has y up from the port's bottom left. Shifting by the height
  // and then flipping makes y run down from the top. The last shift maps the port's local
  // coordinates, which start at the origin SetOrigin gave, onto that. For example, with bounds top
  // 10, left 5, bottom 110, the local point (5, 10) lands at (0, 100) in the y-up space, the top
  // left.
  CGContextTranslateCTM(context, 0, bounds.bottom - bounds.top);
  CGContextScaleCTM(context, 1, -1);
  CGContextTranslateCTM(context, -bounds.left, -bounds.top);  // local coordinates
  draw(context);
  // This also clears context. Once a context was had, the answer is noErr whatever the drawing
  // did.
  QDEndCGContext(port, &context);
  return noErr;
}

CGRect AsCG(const Rect& r) {
  // In the flipped context from InCurrentPort, this CGRect covers the same pixels the QuickDraw
  // Rect names: origin at left and top, width right - left, height bottom - top.
  return CGRectMake(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void FocusRing(CGContextRef context, const Rect& r) {
  standin_theme::FocusRing(context, AsCG(r));
}

}  // namespace

void standin_appearance::DrawSmallBevel(CGContextRef context, const CGRect& bounds,
                                        ThemeDrawState state) {
  using standin_theme::Look;
  // Pressed wins over active, so a state with both bits draws pressed, and a state with neither
  // draws disabled.
  standin_theme::Bevel(context, bounds,
                       (state & kThemeStatePressed)  ? Look::kPressed
                       : (state & kThemeStateActive) ? Look::kNormal
                                                     : Look::kDisabled);
}

void standin_appearance::DrawPlacard(CGContextRef context, const CGRect& bounds, bool active) {
  using namespace standin_theme;
  // The placard has only two looks: active and not.
  Fill(context, bounds, active ? kPlacard : kPlacardInactive);
  Frame(context, bounds, active ? kPlacardEdge : kPlacardEdgeInactive);
}

OSStatus DrawThemeButton(const Rect* inBounds, ThemeButtonKind inKind,
                         const ThemeButtonDrawInfo* inNewInfo, const ThemeButtonDrawInfo*,
                         ThemeEraseUPP, ThemeButtonDrawUPP, URefCon) {
  // A nonzero answer from EnterCall for this call's name is returned before any argument is
  // checked and before anything is drawn. The same pattern opens every Appearance call here.
  if (OSStatus err = EnterCall("DrawThemeButton"))
    return err;
  // Only the small bevel kind is drawn. The previous info, the erase and draw procs and the refcon
  // are not used.
  if (inBounds == nullptr || inNewInfo == nullptr || inKind != kThemeSmallBevelButton)
    return paramErr;
  const ThemeButtonDrawInfo info = *inNewInfo;
  const OSStatus status = InCurrentPort([&](CGContextRef context) {
    standin_appearance::DrawSmallBevel(context, AsCG(*inBounds), info.state);
    // The focus adornment adds a ring over the bevel in the same context.
    if (info.adornment & kThemeAdornmentFocus)
      FocusRing(context, *inBounds);
  });
  if (status == noErr)
    standin_appearance::g_lastButton = {*inBounds, inKind, info,
                                        standin_appearance::g_lastButton.count + 1};
  return status;
}

OSStatus DrawThemeFocusRect(const Rect* inRect, Boolean inHasFocus) {
  if (OSStatus err = EnterCall("DrawThemeFocusRect"))
    return err;
  if (inRect == nullptr)
    return paramErr;
  const OSStatus status = InCurrentPort([&](CGContextRef context) {
    // An unfocused call draws nothing, yet it still succeeds and is recorded with hasFocus false.
    if (inHasFocus)
      FocusRing(context, *inRect);
  });
  if (status == noErr)
    standin_appearance::g_lastRing = {*inRect, inHasFocus != 0,
                                      standin_appearance::g_lastRing.count + 1};
  return status;
}

OSStatus DrawThemePlacard(const Rect* inRect, ThemeDrawState inState) {
  if (OSStatus err = EnterCall("DrawThemePlacard"))
    return err;
  if (inRect == nullptr)
    return paramErr;
  const OSStatus status = InCurrentPort([&](CGContextRef context) {
    // Only a state exactly equal to kThemeStateActive draws the active look. Any other value,
    // including active with other bits set, draws inactive.
    standin_appearance::DrawPlacard(context, AsCG(*inRect), inState == kThemeStateActive);
  });
  if (status == noErr)
    standin_appearance::g_lastPlacard = {*inRect, inState,
                                         standin_appearance::g_lastPlacard.count + 1};
  return status;
}

OSStatus GetThemeFont(ThemeFontID inFontID, ScriptCode, unsigned char* outFontName,
                      SInt16* outFontSize, Style* outStyle) {
  if (OSStatus err = EnterCall("GetThemeFont"))
    return err;
  if (SizeOf(inFontID) == 0)
    return paramErr;
  if (outFontName) {
    // The name is written as a Pascal string: a length byte, then the family's bytes with no
    // terminator. The caller's buffer must hold length + 1 bytes.
    const std::size_t length = std::strlen(standin_fonts::kSystemFamily);
    outFontName[0] = static_cast<unsigned char>(length);
    std::memcpy(outFontName + 1, standin_fonts::kSystemFamily, length);
  }
  if (outFontSize)
    *outFontSize = SizeOf(inFontID);
  // The style is always plain.
  if (outStyle)
    *outStyle = 0;
  return noErr;
}

OSStatus TruncateThemeText(CFMutableStringRef inString, ThemeFontID inFontID, ThemeDrawState,
                           SInt16 inPixelWidthLimit, TruncCode inTruncWhere,
                           Boolean* outTruncated) {
  if (OSStatus err = EnterCall("TruncateThemeText"))
    return err;
  if (inString == nullptr || SizeOf(inFontID) == 0)
    return paramErr;
  const std::u16string& whole = inString->Units();
  // truncMiddle cuts in the middle. Every other TruncCode cuts at the end.
  const std::u16string units = standin_fonts::Truncate(
      standin_fonts::SystemFace(), SizeOf(inFontID), whole, inPixelWidthLimit,
      inTruncWhere == truncMiddle ? standin_fonts::Cut::kMiddle : standin_fonts::Cut::kEnd);
  // This is decided before ReplaceUnits, since whole is bound to the string's own units and may
  // change with them.
  const bool truncated = units != whole;
  inString->ReplaceUnits(units);
  if (outTruncated)
    *outTruncated = truncated;
  return noErr;
}

OSStatus GetThemeTextDimensions(CFStringRef inString, ThemeFontID inFontID, ThemeDrawState,
                                Boolean inWrapToWidth, Point* ioBounds, SInt16* outBaseline) {
  if (OSStatus err = EnterCall("GetThemeTextDimensions"))
    return err;
  if (inString == nullptr || ioBounds == nullptr || SizeOf(inFontID) == 0)
    return paramErr;
  // These single-line metrics of the whole string give the unwrapped size. They also give the
  // baseline in both branches.
  const standin_fonts::TextMetrics m = standin_fonts::Measure(
      standin_fonts::SystemFace(), SizeOf(inFontID), Utf8(inString->Units()));
  // Wrapping needs both the flag and a positive width in ioBounds->h. Otherwise the incoming
  // bounds are ignored and overwritten with the one-line size.
  if (inWrapToWidth && ioBounds->h > 0) {
    const std::vector<std::u16string> lines =
        standin_theme::WrapLines(inString->Units(), SizeOf(inFontID), ioBounds->h);
    double widest = 0;
    for (const std::u16string& line : lines)
      widest = std::max(widest, standin_theme::TextWidth(line, SizeOf(inFontID)));
    // The width is the widest wrapped line, rounded up. The height is lines × line height, cut to
    // a short. For example, 3 lines at line height 16 give v = 48.
    ioBounds->h = static_cast<short>(std::ceil(widest));
    ioBounds->v = static_cast<short>(static_cast<double>(lines.size()) *
                                     standin_theme::LineHeight(SizeOf(inFontID)));
    if (outBaseline)
      *outBaseline = static_cast<SInt16>(-std::ceil(m.descent));
    return noErr;
  }
  ioBounds->h = static_cast<short>(std::ceil(m.advance));
  // Ascent and descent are rounded up separately before adding. For example, 10.2 and 2.1 give 11
  // + 3 = 14.
  ioBounds->v = static_cast<short>(std::ceil(m.ascent) + std::ceil(m.descent));
  if (outBaseline)
    *outBaseline = static_cast<SInt16>(-std::ceil(m.descent));
  return noErr;
}

OSStatus DrawThemeTextBox(CFStringRef inString, ThemeFontID inFontID, ThemeDrawState, Boolean,
                          const Rect* inBoundingBox, SInt16 inJust, CGContextRef inContext) {
  if (OSStatus err = EnterCall("DrawThemeTextBox"))
    return err;
  if (inString == nullptr || inBoundingBox == nullptr || SizeOf(inFontID) == 0)
    return paramErr;
  const std::string text = Utf8(UnitsOf(inString));
  const standin_fonts::TextMetrics m =
      standin_fonts::Measure(standin_fonts::SystemFace(), SizeOf(inFontID), text);
  const Rect& box = *inBoundingBox;
  double x = box.left;
  // inJust 1 centres, -1 right-aligns, and any other value left-aligns. For example, a box from 0
  // to 100 with advance 40 gives x = 30 centred or 60 right-aligned. Text wider than the box
  // starts left of it.
  if (inJust == 1)
    x = box.left + (box.right - box.left - m.advance) / 2;
  else if (inJust == -1)
    x = box.right - m.advance;
  // The baseline sits the rounded-up ascent below the box top, matching the height
  // GetThemeTextDimensions gives.
  const double baseline = box.top + std::ceil(m.ascent);
  RGBColor colour{0, 0, 0};
  // With the caller's context, no fill colour is set here and the record keeps black. Without one,
  // the current port's fore colour is used.
  if (inContext) {
    standin_cg::ShowTextIn(inContext, x, baseline, text, standin_fonts::SystemFace(),
                           SizeOf(inFontID), true);
  } else {
    GetForeColor(&colour);
    const OSStatus status = InCurrentPort([&](CGContextRef context) {
      // QuickDraw channels run 0 to 65535, and CG components run 0 to 1.
      CGContextSetRGBFillColor(context, colour.red / 65535.0f, colour.green / 65535.0f,
                               colour.blue / 65535.0f, 1);
      standin_cg::ShowTextIn(context, x, baseline, text, standin_fonts::SystemFace(),
                             SizeOf(inFontID), true);
    });
    if (status != noErr)
      return status;
  }
  // Both paths reach this record only after drawing, since the port path returns its failure
  // first. The text is kept as UTF-8.
  standin_appearance::g_lastText = {text, box, colour, standin_appearance::g_lastText.count + 1};
  return noErr;
}

OSStatus GetThemeBrushAsColor(ThemeBrush inBrush, SInt16, Boolean, RGBColor* outColor) {
  if (OSStatus err = EnterCall("GetThemeBrushAsColor"))
    return err;
  if (outColor == nullptr)
    return paramErr;
  // Only these three brushes are known. Any other answers appearanceBadBrushIndexErr and leaves
  // outColor untouched.
  switch (inBrush) {
    case kThemeBrushPrimaryHighlightColor:
      *outColor = Colour(standin_theme::kHighlight);
      return noErr;
    case kThemeBrushSecondaryHighlightColor:
      *outColor = Colour(standin_theme::kHighlightInactive);
      return noErr;
    case kThemeBrushFocusHighlight:
      *outColor = Colour(standin_theme::kFocus);
      return noErr;
    default:
      return appearanceBadBrushIndexErr;
  }
}

OSStatus GetThemeTextColor(ThemeTextColor inColor, SInt16, Boolean, RGBColor* outColor) {
  if (OSStatus err = EnterCall("GetThemeTextColor"))
    return err;
  if (outColor == nullptr)
    return paramErr;
  // Black and active dialog text are black. Inactive dialog and bevel-button text are mid grey.
  // White is white. Any other value answers themeBadTextColorErr with outColor untouched.
  switch (inColor) {
    case kThemeTextColorBlack:
    case kThemeTextColorDialogActive:
      *outColor = Colour(0x000000);
      return noErr;
    case kThemeTextColorDialogInactive:
    case kThemeTextColorBevelButtonInactive:
      *outColor = Colour(0x7F7F7F);
      return noErr;
    case kThemeTextColorWhite:
      *outColor = Colour(0xFFFFFF);
      return noErr;
    default:
      return themeBadTextColorErr;
  }
}

OSStatus GetTheme(Collection ioCollection) {
  if (OSStatus err = EnterCall("GetTheme"))
    return err;
  if (ioCollection == nullptr)
    return paramErr;
  // One item is added: the highlight colour as an RGBColor under kThemeHighlightColorTag, id 1.
  // The answer is AddCollectionItem's status.
  const RGBColor highlight = Colour(0xB5D5FF);
  return AddCollectionItem(ioCollection, kThemeHighlightColorTag, 1, sizeof highlight, &highlight);
}
