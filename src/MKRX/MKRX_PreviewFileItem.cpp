/*
 * Supplies the cell contents, sort order and ink-swatch drawing for one row of a preview file
 * list. All of these are read from the row's separation and from the file path captured once at
 * construction. GetSetData turns separation fields into cell text, CompareToItem orders two rows
 * column by column with strict greater-than tests, and CustomDrawItem paints only the swatch
 * column. A row deletes its separation only when it was built as its owner.
 */
#include "GFIL/mac/GFIL_FileSpecMacOS.h"
#include "IMPN/IMPN_Separation.h"
#include "MKRX/MKRX_PreviewFileBrowser.h"
#include "MKRX/iMKRX_InkSquare.h"
#include "PPXA/iPPXA_CFHolder.h"
#include "UMAC/UMAC_FileUtils.h"
#include "USTR/USTR_LocalizedString.h"
#include "USTR/USTR_String.h"

#include <Carbon/TextCommon.h>

#include <cstring>
#include <string>

namespace {

using StringHolder = PPXA::iPPXA_CFHolder<CFStringRef>;

// A cell's text; a text that cannot be converted leaves the cell empty.
OSStatus SetText(DataBrowserItemDataRef itemData, CFStringRef text) {
  return text ? SetDataBrowserItemDataText(itemData, text) : noErr;
}

OSStatus SetText(DataBrowserItemDataRef itemData, std::string const& text) {
  // Converts using the application text encoding and stops at the first NUL. Bytes that are
  // invalid in that encoding yield null, which leaves the cell empty.
  StringHolder const cf(
      CFStringCreateWithCString(nullptr, text.c_str(), GetApplicationTextEncoding()));
  return SetText(itemData, cf.Get());
}

OSStatus SetNumber(DataBrowserItemDataRef itemData, long number) {
  return SetText(itemData, std::to_string(number));
}

std::string NameOf(std::string const& classicPath) {
  // For example, "Disk:Jobs:Cyan.prv" gives "Cyan.prv". A path with no colon is returned whole,
  // and a trailing colon gives an empty name.
  std::size_t const colon = classicPath.rfind(':');
  return colon == std::string::npos ? classicPath : classicPath.substr(colon + 1);
}

bool Greater(std::string const& a, std::string const& b) {
  // Compares bytes, so case matters: "alpha" is greater than "Zeta" because 'a' (97) follows 'Z'
  // (90).
  return std::strcmp(a.c_str(), b.c_str()) > 0;
}

}  // namespace

MKRX_PreviewFileItem::MKRX_PreviewFileItem(IMPN_Separation* separation, bool owns)
    : m_Separation(separation),
      m_OwnsSeparation(owns) {
  // The path is computed once here and never refreshed, so separation must be non-null.
  UMAC_FSRefToClassicPath(GFIL_FileSpecMacOS(separation->GetFileSpec()).AsFSRef(), m_ClassicPath);
  iMKRX_UnknownInkIcon();  // looked up by the first row
}

MKRX_PreviewFileItem::~MKRX_PreviewFileItem() {
  if (m_OwnsSeparation)
    delete m_Separation;
}

GFIL_FileSpec MKRX_PreviewFileItem::GetFileSpec() const {
  return m_Separation->GetFileSpec();
}

OSStatus MKRX_PreviewFileItem::GetSetData(DataBrowserPropertyID property,
                                          DataBrowserItemDataRef itemData, Boolean setValue) {
  if (setValue)
    return errDataBrowserPropertyNotSupported;
  IMPN_Separation const& separation = *m_Separation;
  switch (property) {
    case kMKRX_FileNameColumn:
      return SetText(itemData, NameOf(m_ClassicPath));
    case kMKRX_InkSwatchColumn:
      return noErr;  // drawn by the row
    case kMKRX_InkNameColumn:
      return SetText(itemData, separation.GetFileInk().GetName());
    case kMKRX_JobTitleColumn:
      return SetText(itemData, separation.GetTitle());
    case kMKRX_SignatureColumn:
      return SetNumber(itemData, separation.GetSignature());
    case kMKRX_SheetColumn:
      return SetNumber(itemData, separation.GetSheetNumber());
    case kMKRX_PrintOrderColumn:
      // A print order of 0 shows as "-" instead of a number.
      return separation.GetPrintOrder() == 0 ? SetText(itemData, std::string("-"))
                                             : SetNumber(itemData, separation.GetPrintOrder());
    case kMKRX_FileResolutionColumn: {
      USTR_StringVector parameters;
      parameters.push_back(
          USTR_NStringToUString(std::to_string(static_cast<int>(separation.GetResolution()))));
      // The number is inserted into a localized template, so the unit's wording and position come
      // from the strings file.
      USTR_String const text = USTR_InstantiateParameters(
          iUSTR_GetLocalizedString(CFSTR("CKRX_ResolutionDPI")), parameters);
      StringHolder const cf(USTR_UStringToCFString(text));
      return SetText(itemData, cf.Get());
    }
    case kDataBrowserItemIsActiveProperty:
      // A row that is not yet bound to a browser reports itself inactive.
      return SetDataBrowserItemDataBooleanValue(itemData, GetBrowser() && GetBrowser()->IsActive());
    case kDataBrowserItemIsContainerProperty:
      return SetDataBrowserItemDataBooleanValue(itemData, false);
    default:
      return errDataBrowserPropertyNotSupported;
  }
}

bool MKRX_PreviewFileItem::InkIsGreater(MKRX_PreviewFileItem const& other) const {
  std::uint16_t const code = m_Separation->GetColorCode();
  std::uint16_t const otherCode = other.m_Separation->GetColorCode();
  // Coded inks compare by code: 5 against 3 is greater, while 3 against a code of 0 is not.
  if (code != 0)
    return otherCode != 0 && code > otherCode;
  // An ink with code 0 is greater than any coded ink, and two such inks are compared by name.
  if (otherCode != 0)
    return true;
  return Greater(m_Separation->GetFileInk().GetName(), other.m_Separation->GetFileInk().GetName());
}

bool MKRX_PreviewFileItem::CompareToItem(PPXA::DataBrowserItem const* other,
                                         DataBrowserPropertyID property) const {
  auto const* that = dynamic_cast<MKRX_PreviewFileItem const*>(other);
  // A row of another class is never greater, so mixed rows keep whatever order the list gives
  // them.
  if (that == nullptr)
    return false;
  IMPN_Separation const& a = *m_Separation;
  IMPN_Separation const& b = *that->m_Separation;
  // Numbers are compared, never subtracted: a difference can overflow.
  switch (property) {
    case kMKRX_FileNameColumn:
      // Compares the whole path, not the name shown, so "A:Z.prv" sorts below "B:A.prv".
      return Greater(m_ClassicPath, that->m_ClassicPath);
    case kMKRX_InkSwatchColumn:
    case kMKRX_InkNameColumn:
      return InkIsGreater(*that);
    case kMKRX_JobTitleColumn:
      return Greater(a.GetTitle(), b.GetTitle());
    case kMKRX_SignatureColumn:
      return a.GetSignature() > b.GetSignature();
    case kMKRX_SheetColumn:
      return a.GetSheetNumber() > b.GetSheetNumber();
    case kMKRX_PrintOrderColumn:
      return a.GetPrintOrder() > b.GetPrintOrder();
    case kMKRX_FileResolutionColumn:
      // Both values are cast to long before comparing, so resolutions that differ only in their
      // fraction compare as equal.
      return static_cast<long>(a.GetResolution()) > static_cast<long>(b.GetResolution());
    default:
      return false;
  }
}

OSStatus MKRX_PreviewFileItem::CustomDrawItem(DataBrowserPropertyID property,
                                              DataBrowserItemState itemState, CGRect const& rect,
                                              CGContextRef context) {
  if (property != kMKRX_InkSwatchColumn)
    return eventNotHandledErr;
  if (itemState & kDataBrowserItemIsSelected)
    DrawHilite(rect, context);
  iMKRX_DrawInkSquareInCell(context, m_Separation->GetFileInk(), rect, GetIconTransform(itemState));
  return noErr;
}
