// The text engine of the Mac stand-in (see HIToolbox/MacTextEditor.h).
#include "iStandInControlDrawing.h"
#include "iStandInRedraw.h"
#include "../Appearance/iStandInTheme.h"
#include "iStandInToolbox.h"

#include <ATS/ATSUnicode.h>

#include <algorithm>

// Keeps a text object's UTF-16 text, selection, font-size runs, control settings and margins, and
// draws a CFString text box into a Core Graphics context. Changes to the text, the selection or
// the focus mark the owning view dirty so it redraws. Selection and edit offsets are clamped to
// the text's length before use. ClickIntoText links the view system to the text object: it first
// moves the window's keyboard focus to the text view, then puts a caret at the clicked offset.
// TakesUserEdits reads the I/O privileges value that TXNSetTXNObjectControls stores in the
// controls map.
void TXNFocus(TXNObject iTXNObject, Boolean iBecomingFocused) {
  if (iTXNObject == nullptr)
    return;
  // Only the flag changes; the view is marked dirty so the focus appearance redraws.
  iTXNObject->focused = iBecomingFocused;
  standin_tb::MarkDirty(iTXNObject->view);
}

OSStatus TXNSetSelection(TXNObject iTXNObject, TXNOffset iStartOffset, TXNOffset iEndOffset) {
  if (OSStatus err = standin_tb::EnterCall("TXNSetSelection"))
    return err;
  if (iTXNObject == nullptr)
    return paramErr;
  const TXNOffset length = static_cast<TXNOffset>(iTXNObject->text.size());
  // Start is clamped to the length, and end to at least start. With text of length 5, offsets (2,
  // 10) give (2, 5). Offsets (8, 3) give (5, 5), a caret at the end.
  iTXNObject->selectionStart = std::min(iStartOffset, length);
  iTXNObject->selectionEnd = std::max(iTXNObject->selectionStart, std::min(iEndOffset, length));
  standin_tb::MarkDirty(iTXNObject->view);
  return noErr;
}

void TXNGetSelection(TXNObject iTXNObject, TXNOffset* oStartOffset, TXNOffset* oEndOffset) {
  if (iTXNObject == nullptr)
    return;
  if (oStartOffset)
    *oStartOffset = iTXNObject->selectionStart;
  if (oEndOffset)
    *oEndOffset = iTXNObject->selectionEnd;
}

void TXNShowSelection(TXNObject iTXNObject, Boolean) {
  // The second argument is ignored; this only records that the selection was asked to be shown.
  if (iTXNObject)
    iTXNObject->selectionShown = true;
}

OSStatus TXNSetTypeAttributes(TXNObject iTXNObject, ItemCount iAttrCount,
                              const TXNTypeAttributes* iAttributes, TXNOffset iStartOffset,
                              TXNOffset iEndOffset) {
  if (OSStatus err = standin_tb::EnterCall("TXNSetTypeAttributes"))
    return err;
  if (iTXNObject == nullptr || (iAttrCount > 0 && iAttributes == nullptr))
    return paramErr;
  // Only the QuickDraw font size tag is recorded; other tags are skipped and the call still
  // returns noErr.
  for (ItemCount i = 0; i < iAttrCount; ++i)
    if (iAttributes[i].tag == kTXNQDFontSizeAttribute)
      iTXNObject->sizes.push_back({iStartOffset, iEndOffset, iAttributes[i].data.dataValue});
  return noErr;
}

OSStatus TXNSetTXNObjectControls(TXNObject iTXNObject, Boolean iClearAll, ItemCount iControlCount,
                                 const TXNControlTag* iControlTags,
                                 const TXNControlData* iControlData) {
  if (OSStatus err = standin_tb::EnterCall("TXNSetTXNObjectControls"))
    return err;
  if (iTXNObject == nullptr)
    return paramErr;
  // Clear-all empties the tag map and marks the margins as unset; the stored margins value itself
  // is left in place.
  if (iClearAll) {
    iTXNObject->controls.clear();
    iTXNObject->marginsSet = false;
  }
  // Tags are applied in order, so an error partway through leaves the earlier tags applied.
  for (ItemCount i = 0; i < iControlCount; ++i) {
    switch (iControlTags[i]) {
      case kTXNWordWrapStateTag:
      case kTXNJustificationTag:
      case kTXNIOPrivilegesTag:
        iTXNObject->controls[iControlTags[i]] = iControlData[i].uValue;
        break;
      case kTXNMarginsTag:
        // A null margins pointer fails the whole call with paramErr.
        if (iControlData[i].marginsPtr == nullptr)
          return paramErr;
        iTXNObject->margins = *iControlData[i].marginsPtr;
        iTXNObject->marginsSet = true;
        break;
      default:
        // Any tag other than the four above ends the call with kTXNUnsupportedControlTag.
        return kTXNUnsupportedControlTag;
    }
  }
  return noErr;
}

OSStatus TXNGetTXNObjectControls(TXNObject iTXNObject, ItemCount iControlCount,
                                 const TXNControlTag* iControlTags, TXNControlData* oControlData) {
  if (OSStatus err = standin_tb::EnterCall("TXNGetTXNObjectControls"))
    return err;
  if (iTXNObject == nullptr)
    return paramErr;
  for (ItemCount i = 0; i < iControlCount; ++i) {
    // Margins are copied out whatever marginsSet says. A null output pointer skips that entry.
    if (iControlTags[i] == kTXNMarginsTag) {
      if (oControlData[i].marginsPtr)
        *oControlData[i].marginsPtr = iTXNObject->margins;
      continue;
    }
    auto found = iTXNObject->controls.find(iControlTags[i]);
    if (iControlTags[i] != kTXNWordWrapStateTag && iControlTags[i] != kTXNJustificationTag &&
        iControlTags[i] != kTXNIOPrivilegesTag)
      return kTXNUnsupportedControlTag;
    // A supported tag that was never set reads as 0.
    oControlData[i].uValue = found == iTXNObject->controls.end() ? 0 : found->second;
  }
  return noErr;
}

OSStatus TXNSetData(TXNObject iTXNObject, TXNDataType iDataType, const void* iDataPtr,
                    ByteCount iDataSize, TXNOffset iStartOffset, TXNOffset iEndOffset) {
  if (OSStatus err = standin_tb::EnterCall("TXNSetData"))
    return err;
  // Only Unicode text is accepted. A null pointer is allowed with size 0, which deletes the range.
  if (iTXNObject == nullptr || iDataType != kTXNUnicodeTextData ||
      (iDataPtr == nullptr && iDataSize > 0))
    return paramErr;
  std::u16string& text = iTXNObject->text;
  // Example: on "hello", offsets 1 and 3 with the two units "ab" give "hablo". Offsets past the
  // end clamp to the length, so (9, 2) appends.
  const std::size_t start = std::min<std::size_t>(iStartOffset, text.size());
  const std::size_t end = std::max(start, std::min<std::size_t>(iEndOffset, text.size()));
  auto units = static_cast<const char16_t*>(iDataPtr);
  // The byte count is converted to UTF-16 units, so an odd trailing byte is dropped.
  text.replace(start, end - start, units, iDataSize / sizeof(char16_t));
  standin_tb::MarkDirty(iTXNObject->view);
  return noErr;
}

void standin_tb::ClickIntoText(StandIn_ViewImpl* textView, HIPoint where) {
  WindowRef window = HIViewGetWindow(textView);
  HIViewRef focus = nullptr;
  // With no window, or if the focus cannot be read, the click is ignored.
  if (window == nullptr || GetKeyboardFocus(window, &focus) != noErr)
    return;
  if (focus != textView && SetKeyboardFocus(window, textView, kControlFocusNextPart) != noErr)
    return;  // a handler of the view kept the focus away
  // The point is converted to a text offset, and an empty selection there puts the caret at the
  // click.
  const TXNOffset at = TextOffsetAt(*textView, where);
  TXNSetSelection(textView->m_TextObject.get(), at, at);
}

bool standin_tb::TakesUserEdits(const OpaqueTXNObject& text) {
  auto privileges = text.controls.find(kTXNIOPrivilegesTag);
  // A text object with no privileges entry accepts edits; only an explicit kTXNReadOnly refuses
  // them.
  return privileges == text.controls.end() || privileges->second != kTXNReadOnly;
}

CFStringRef StandIn_TXNCopyText(TXNObject object) {
  // A null object gives null.
  return object ? new StandIn_CFString(object->text) : nullptr;
}

OSStatus TXNDrawCFStringTextBox(CFStringRef iText, Rect* ioBox, OpaqueATSUStyle* iStyle,
                                const TXNTextBoxOptionsData* iOptions) {
  if (OSStatus err = standin_tb::EnterCall("TXNDrawCFStringTextBox"))
    return err;
  // Drawing needs the CG context option bit and a non-null context passed in the options field.
  if (iText == nullptr || ioBox == nullptr || iOptions == nullptr ||
      (iOptions->optionTags & kTXNUseCGContextRefMask) == 0 || iOptions->options == nullptr)
    return paramErr;
  auto context = static_cast<CGContextRef>(iOptions->options);
  // Defaults are 12 points in 16.16 fixed and black, used when there is no style.
  Fixed size = 12 << 16;
  RGBColor colour = {0, 0, 0};
  if (iStyle != nullptr) {
    // Attribute values are read straight over these defaults.
    ATSUGetAttribute(iStyle, kATSUSizeTag, sizeof size, &size, nullptr);
    ATSUGetAttribute(iStyle, kATSUColorTag, sizeof colour, &colour, nullptr);
  }
  // Fixed 16.16 to points: 12 << 16 divided by 65536 is 12.0.
  const double points = size / 65536.0;
  // Keeps the high byte of each 16-bit channel and packs them as 0xRRGGBB. Red 0xFFFF, green
  // 0x8000 and blue 0 give 0xFF8000.
  const UInt32 rgb = static_cast<UInt32>(colour.red >> 8) << 16 |
                     static_cast<UInt32>(colour.green >> 8) << 8 | (colour.blue >> 8);
  const Rect& box = *ioBox;
  CGFloat const width =
      (iOptions->optionTags & kTXNDontWrapTextMask) ? 32767 : box.right - box.left;
  // ioBox is read but never written back.
  const CGRect area = CGRectMake(box.left, box.top, width, box.bottom - box.top);
  standin_theme::WrappedText(context, standin_tb::Units(iText), area, points, rgb,
                             standin_theme::LineHeight(points));
  return noErr;
}
