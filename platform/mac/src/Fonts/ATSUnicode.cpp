// ATSUI of the Mac stand-in (see ATS/ATSUnicode.h).
#include <ATS/ATSUnicode.h>

#include "../CoreGraphics/iStandInCG.h"
#include "../Files/iStandInFiles.h"
#include "iStandInFonts.h"
#include "../iStandInSeam.h"

#include <QD/QuickDraw.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

// Attributes are stored as raw byte copies keyed by tag, each with the size the caller gave.
// Setting a tag again replaces its bytes.
struct OpaqueATSUStyle {
  std::map<ATSUAttributeTag, std::vector<UInt8>> attributes;
};

// A layout keeps the caller's text pointer and style pointer, not copies of them, so both must
// outlive every ATSUDrawText on the layout. Only one style run is held.
struct OpaqueATSUTextLayout {
  const UniChar* text = nullptr;
  UniCharArrayOffset offset = 0;
  UniCharCount length = 0;
  ATSUStyle style = nullptr;  // the one run's
  CGContextRef context = nullptr;
  // widthSet records that a line width was given at all, because lineWidth alone cannot tell an
  // unset width from a width of 0.
  bool widthSet = false;
  Fixed lineWidth = 0;
  ATSULineTruncation truncation = kATSUTruncateNone;
};

standin_fonts::ATSUDraw standin_fonts::g_lastATSUDraw;

namespace {

using standin_files::EnterCall;

long g_LiveStyles = 0;
long g_LiveLayouts = 0;

// Reads an attribute only when its stored size equals sizeof(T). A missing tag or a different size
// leaves *value untouched and returns false, so the caller's default stays.
template <class T>
bool Read(ATSUStyle style, ATSUAttributeTag tag, T* value) {
  auto found = style->attributes.find(tag);
  if (found == style->attributes.end() || found->second.size() != sizeof(T))
    return false;
  std::memcpy(value, found->second.data(), sizeof(T));
  return true;
}

// Runs through the tag, size and value arrays; false when one is missing.
template <class Each>
bool ForEach(ItemCount count, const ATSUAttributeTag tags[], const ByteCount sizes[],
             const ATSUAttributeValuePtr values[], Each each) {
  // A count of zero accepts null arrays. A null value pointer ends the walk with false, but the
  // items before it have already been applied.
  if (count > 0 && (tags == nullptr || sizes == nullptr || values == nullptr))
    return false;
  for (ItemCount i = 0; i < count; ++i) {
    if (values[i] == nullptr)
      return false;
    each(tags[i], sizes[i], values[i]);
  }
  return true;
}

}  // namespace

OSStatus ATSUCreateStyle(ATSUStyle* oStyle) {
  if (OSStatus err = EnterCall("ATSUCreateStyle"))
    return err;
  if (oStyle == nullptr)
    return paramErr;
  *oStyle = new OpaqueATSUStyle;
  ++g_LiveStyles;
  return noErr;
}

OSStatus ATSUDisposeStyle(ATSUStyle iStyle) {
  if (OSStatus err = EnterCall("ATSUDisposeStyle"))
    return err;
  if (iStyle == nullptr)
    return kATSUInvalidStyleErr;
  delete iStyle;
  --g_LiveStyles;
  return noErr;
}

OSStatus ATSUSetAttributes(ATSUStyle iStyle, ItemCount iAttributeCount,
                           const ATSUAttributeTag iTag[], const ByteCount iValueSize[],
                           const ATSUAttributeValuePtr iValue[]) {
  if (OSStatus err = EnterCall("ATSUSetAttributes"))
    return err;
  if (iStyle == nullptr)
    return kATSUInvalidStyleErr;
  const bool whole = ForEach(iAttributeCount, iTag, iValueSize, iValue,
                             [&](ATSUAttributeTag tag, ByteCount size, const void* value) {
                               // The value's bytes are copied, so the caller may reuse its buffer
                               // after the call.
                               const auto* bytes = static_cast<const UInt8*>(value);
                               iStyle->attributes[tag].assign(bytes, bytes + size);
                             });
  return whole ? OSStatus(noErr) : OSStatus(paramErr);
}

OSStatus ATSUGetAttribute(ATSUStyle iStyle, ATSUAttributeTag iTag, ByteCount iExpectedValueSize,
                          ATSUAttributeValuePtr oValue, ByteCount* oActualValueSize) {
  if (OSStatus err = EnterCall("ATSUGetAttribute"))
    return err;
  if (iStyle == nullptr)
    return kATSUInvalidStyleErr;
  auto found = iStyle->attributes.find(iTag);
  if (found == iStyle->attributes.end())
    return kATSUNotSetErr;
  // Copies at most iExpectedValueSize bytes, so a smaller buffer gets only the leading bytes.
  // oActualValueSize gets the stored size; for example, a 4-byte Fixed asked for with 8 copies 4
  // and reports 4.
  if (oValue)
    std::memcpy(oValue, found->second.data(),
                std::min<ByteCount>(iExpectedValueSize, found->second.size()));
  if (oActualValueSize)
    *oActualValueSize = found->second.size();
  return noErr;
}

OSStatus ATSUCreateTextLayoutWithTextPtr(const UniChar* iText, UniCharArrayOffset iTextOffset,
                                         UniCharCount iTextLength, UniCharCount iTextTotalLength,
                                         ItemCount iNumberOfRuns, const UniCharCount iRunLengths[],
                                         ATSUStyle iStyles[], ATSUTextLayout* oTextLayout) {
  if (OSStatus err = EnterCall("ATSUCreateTextLayoutWithTextPtr"))
    return err;
  // The offset and length must fit the total; for example, offset 2 with length 5 needs a total of
  // at least 7. Exactly one run is accepted, and its length is not compared with the text length.
  if (oTextLayout == nullptr || iText == nullptr || iTextOffset + iTextLength > iTextTotalLength ||
      iNumberOfRuns != 1 || iRunLengths == nullptr || iStyles == nullptr || iStyles[0] == nullptr)
    return paramErr;
  auto* layout = new OpaqueATSUTextLayout;
  layout->text = iText;
  layout->offset = iTextOffset;
  layout->length = iTextLength;
  layout->style = iStyles[0];
  *oTextLayout = layout;
  ++g_LiveLayouts;
  return noErr;
}

OSStatus ATSUDisposeTextLayout(ATSUTextLayout iTextLayout) {
  if (OSStatus err = EnterCall("ATSUDisposeTextLayout"))
    return err;
  if (iTextLayout == nullptr)
    return kATSUInvalidTextLayoutErr;
  delete iTextLayout;
  --g_LiveLayouts;
  return noErr;
}

OSStatus ATSUSetLayoutControls(ATSUTextLayout iTextLayout, ItemCount iAttributeCount,
                               const ATSUAttributeTag iTag[], const ByteCount iValueSize[],
                               const ATSUAttributeValuePtr iValue[]) {
  if (OSStatus err = EnterCall("ATSUSetLayoutControls"))
    return err;
  if (iTextLayout == nullptr)
    return kATSUInvalidTextLayoutErr;
  const bool whole = ForEach(iAttributeCount, iTag, iValueSize, iValue,
                             [&](ATSUAttributeTag tag, ByteCount size, const void* value) {
                               // Only the CG context tag is kept. Other tags, and a context of the
                               // wrong size, are skipped, yet the call still succeeds.
                               if (tag == kATSUCGContextTag && size == sizeof(CGContextRef))
                                 std::memcpy(&iTextLayout->context, value, sizeof(CGContextRef));
                             });
  return whole ? OSStatus(noErr) : OSStatus(paramErr);
}

OSStatus ATSUSetLineControls(ATSUTextLayout iTextLayout, UniCharArrayOffset,
                             ItemCount iAttributeCount, const ATSUAttributeTag iTag[],
                             const ByteCount iValueSize[], const ATSUAttributeValuePtr iValue[]) {
  if (OSStatus err = EnterCall("ATSUSetLineControls"))
    return err;
  if (iTextLayout == nullptr)
    return kATSUInvalidTextLayoutErr;
  const bool whole =
      ForEach(iAttributeCount, iTag, iValueSize, iValue,
              [&](ATSUAttributeTag tag, ByteCount size, const void* value) {
                // Line width and truncation are kept for the layout as a whole, because the line
                // offset argument is ignored.
                if (tag == kATSULineWidthTag && size == sizeof(Fixed)) {
                  std::memcpy(&iTextLayout->lineWidth, value, sizeof(Fixed));
                  iTextLayout->widthSet = true;
                } else if (tag == kATSULineTruncationTag && size == sizeof(ATSULineTruncation)) {
                  std::memcpy(&iTextLayout->truncation, value, sizeof(ATSULineTruncation));
                }
              });
  return whole ? OSStatus(noErr) : OSStatus(paramErr);
}

OSStatus ATSUDrawText(ATSUTextLayout iTextLayout, UniCharArrayOffset iLineOffset,
                      UniCharCount iLineLength, ATSUTextMeasurement iLocationX,
                      ATSUTextMeasurement iLocationY) {
  if (OSStatus err = EnterCall("ATSUDrawText"))
    return err;
  if (iTextLayout == nullptr)
    return kATSUInvalidTextLayoutErr;
  const OpaqueATSUTextLayout& layout = *iTextLayout;
  // kATSUFromTextBeginning and kATSUToTextEnd select the layout's own offset and length. An
  // explicit offset is an index from the start of the text buffer, just as the layout's offset is.
  const UniCharArrayOffset start =
      iLineOffset == kATSUFromTextBeginning ? layout.offset : iLineOffset;
  const UniCharCount length = iLineLength == kATSUToTextEnd ? layout.length : iLineLength;
  std::u16string units(reinterpret_cast<const char16_t*>(layout.text) + start, length);
  ATSUFontID font = 0;
  // Defaults: font 0, which falls back to the system family below; 12 points as Fixed 16.16 (12 <<
  // 16 = 786432); and black.
  Fixed size = 12 << 16;
  RGBColor colour{0, 0, 0};
  Read(layout.style, kATSUFontTag, &font);
  Read(layout.style, kATSUSizeTag, &size);
  Read(layout.style, kATSUColorTag, &colour);
  std::vector<std::string> names = standin_fonts::FamilyNames();
  // ATSUFontID shares the 1-based numbering of the family table. An ID outside 1 to the table size
  // draws in the system family.
  cairo_font_face_t* face = standin_fonts::FaceOf(
      font >= 1 && font <= names.size() ? names[font - 1] : standin_fonts::kSystemFamily);
  const double points = size / 65536.0;
  // Truncation runs only when a width was set and the mode is end or middle. The width is Fixed,
  // so 100.5 points arrives as 6586368 and divides back to 100.5.
  if (layout.widthSet &&
      (layout.truncation == kATSUTruncateEnd || layout.truncation == kATSUTruncateMiddle))
    units = standin_fonts::Truncate(face, points, units, layout.lineWidth / 65536.0,
                                    layout.truncation == kATSUTruncateMiddle
                                        ? standin_fonts::Cut::kMiddle
                                        : standin_fonts::Cut::kEnd);
  const std::string text = standin_files::Utf16ToUtf8(units);
  const double x = iLocationX / 65536.0, y = iLocationY / 65536.0;
  // Without a CG context nothing is drawn, but the draw record below is still updated, so tests
  // see what would have been drawn.
  if (CGContextRef c = layout.context) {
    CGContextSaveGState(c);
    // RGBColor channels run from 0 to 65535 and are scaled to the range 0 to 1. Alpha is always 1.
    CGContextSetRGBFillColor(c, colour.red / 65535.0f, colour.green / 65535.0f,
                             colour.blue / 65535.0f, 1);
    standin_cg::ShowTextIn(c, x, y, text, face, points, false);
    CGContextRestoreGState(c);
    const double advance = standin_fonts::Measure(face, points, text).advance;
    // The text position is set after the state is restored, so it survives the restore. It moves
    // to the end of the drawn text; for example, x 10 plus an advance of 42.5 leaves it at 52.5.
    CGContextSetTextPosition(c, CGFloat(x + advance), CGFloat(y));
  }
  standin_fonts::ATSUDraw& last = standin_fonts::g_lastATSUDraw;
  // count carries over from the previous record and grows by one for each draw that gets this far,
  // with or without a context.
  last = standin_fonts::ATSUDraw{text, x, y, last.count + 1};
  return noErr;
}

OSStatus FMGetFontFromATSFontRef(ATSFontRef iFont, FMFont* oFont) {
  if (OSStatus err = EnterCall("FMGetFontFromATSFontRef"))
    return err;
  // Validity is checked through FMGetATSFontRefFromFont, which gives 0 for an unknown font. The
  // FMFont returned is the same number as the ATS reference.
  if (oFont == nullptr || FMGetATSFontRefFromFont(iFont) == 0)
    return kFMInvalidFontFamilyErr;
  *oFont = iFont;
  return noErr;
}

// Styles created but not yet disposed. ATSUCreateStyle adds one and ATSUDisposeStyle removes one.
long standin_seam::ATSUStyleLiveCount() {
  return g_LiveStyles;
}

// Layouts created but not yet disposed, counted the same way by ATSUCreateTextLayoutWithTextPtr
// and ATSUDisposeTextLayout.
long standin_seam::ATSULayoutLiveCount() {
  return g_LiveLayouts;
}
