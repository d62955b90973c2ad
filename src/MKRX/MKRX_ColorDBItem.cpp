/*
 * Supplies one colour-editor row's data and drawing to the data browser. GetSetData returns the
 * name column as text, and CustomDrawItem paints the swatch column in m_Color. CompareToItem
 * orders rows by name under either column. SetColor stores a new colour and asks the list to
 * redraw only the swatch column, which reads m_Color when it draws.
 */
#include "MKRX/MKRX_ColorDBItem.h"

#include "PPXA/iPPXA_CFHolder.h"

#include <Carbon/TextCommon.h>
#include <HIToolbox/Controls.h>

#include <cstring>

namespace {
constexpr short kSwatchSize = 14;
}  // namespace

MKRX_ColorDBItem::MKRX_ColorDBItem(std::string const& name, RGBColor const& colour,
                                   std::uint32_t recipeKind)
    : m_Name(name),
      m_Color(colour),
      m_RecipeKind(recipeKind) {}

void MKRX_ColorDBItem::SetColor(RGBColor const& colour) {
  m_Color = colour;
  // A row not yet in a list has nothing to redraw.
  if (GetBrowser() != nullptr)
    UpdateItem(kMKRX_ColorSwatchColumn);
}

OSStatus MKRX_ColorDBItem::GetSetData(DataBrowserPropertyID property,
                                      DataBrowserItemDataRef itemData, Boolean setValue) {
  // Rows are never edited in place: every set request is refused.
  if (setValue)
    return errDataBrowserPropertyNotSupported;
  switch (property) {
    case kMKRX_ColorNameColumn: {
      PPXA::iPPXA_CFHolder<CFStringRef> const text(
          CFStringCreateWithCString(nullptr, m_Name.c_str(), GetApplicationTextEncoding()));
      // A name that cannot be converted in the application's text encoding leaves the cell empty
      // but still reports success.
      return text.Get() ? SetDataBrowserItemDataText(itemData, text.Get()) : noErr;
    }
    case kDataBrowserItemIsActiveProperty:
      // A row shows as active only while it belongs to a list whose view is active.
      return SetDataBrowserItemDataBooleanValue(
          itemData, GetBrowser() != nullptr && IsControlActive(GetBrowser()->GetSysView()));
    case kDataBrowserItemIsContainerProperty:
      return SetDataBrowserItemDataBooleanValue(itemData, false);
    default:
      return noErr;
  }
}

bool MKRX_ColorDBItem::CompareToItem(PPXA::DataBrowserItem const* other,
                                     DataBrowserPropertyID property) const {
  auto const* that = dynamic_cast<MKRX_ColorDBItem const*>(other);
  // A row of another class, or a sort by any other column, compares as false.
  if (that == nullptr || (property != kMKRX_ColorNameColumn && property != kMKRX_ColorSwatchColumn))
    return false;
  return std::strcmp(m_Name.c_str(), that->m_Name.c_str()) > 0;
}

Rect MKRX_ColorDBItem::SwatchRect(Rect const& cell) {
  // Example: a cell from top 10 to bottom 30 has middle 20, so the swatch spans 13 to 27
  // vertically.
  short const middle = static_cast<short>((cell.top + cell.bottom) / 2);
  Rect swatch;
  swatch.left = cell.left;
  swatch.right = static_cast<short>(cell.left + kSwatchSize);
  swatch.top = static_cast<short>(middle - kSwatchSize / 2);
  swatch.bottom = static_cast<short>(middle + kSwatchSize / 2);
  return swatch;
}

void MKRX_ColorDBItem::CustomDrawItem(DataBrowserPropertyID property,
                                      DataBrowserItemState itemState, Rect const* rect,
                                      SInt16 gdDepth, Boolean colorDevice) {
  if (property != kMKRX_ColorSwatchColumn || rect == nullptr)
    return;
  // The highlight goes down first so that the swatch paints over it.
  if (itemState & kDataBrowserItemIsSelected)
    DrawHilite(rect, gdDepth, colorDevice);
  Rect const swatch = SwatchRect(*rect);
  // The port's foreground colour is saved and restored around the paint, so later drawing keeps
  // its own colour.
  RGBColor previous;
  GetForeColor(&previous);
  RGBForeColor(&m_Color);
  PaintRect(&swatch);
  RGBForeColor(&previous);
}
