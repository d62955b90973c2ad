/*
 * Gives every row of the job tree its data, sorting, notifications and tick behaviour, and each
 * level class builds its own columns and children on top of this. The data browser asks GetSetData
 * for each cell and CompareToItem for sorting. A set request on the check column ticks the node's
 * subtree in the model, then redraws this row, its ancestors and the rows below it.
 */
#include "MKRX/MKRX_RegistryItem.h"

#include "IMPN/IMPN_Node.h"
#include "MKRX/MKRX_RegistryBrowser.h"
#include "MKRX/MKRX_Signatures.h"
#include "MKRX/iMKRX_InkSquare.h"
#include "PPXA/iPPXA_CFHolder.h"

#include <Carbon/TextCommon.h>
#include <CoreServices/Folders.h>

namespace {

// Maps a column to the model's sort key; the item column and any unlisted column fall back to
// identity order.
IMPN_Node::SortKey SortKeyOf(DataBrowserPropertyID property) {
  switch (property) {
    case kMKRX_InfoColumn:
      return IMPN_Node::kCountOrPrintOrder;
    case kMKRX_PrintTimeColumn:
      return IMPN_Node::kPrintTime;
    case kMKRX_CheckColumn:
      return IMPN_Node::kSelectionState;
    case kMKRX_ResolutionColumn:
      return IMPN_Node::kResolution;
    default:
      return IMPN_Node::kIdentityOrder;
  }
}

}  // namespace

// The icon may be null when the lookup fails, and the item column then shows text only.
MKRX_RegistryItem::MKRX_RegistryItem(IMPN_Node* node, OSType iconType)
    : m_Node(node),
      m_Icon(LookUpIcon(iconType)) {}

MKRX_RegistryItem::~MKRX_RegistryItem() = default;

IconRef MKRX_RegistryItem::LookUpIcon(OSType iconType) {
  IconRef icon = nullptr;
  if (GetIconRef(kOnSystemDisk, kMKRX_Creator, iconType, &icon) != noErr)
    return nullptr;
  return icon;
}

CFStringRef MKRX_RegistryItem::NewText(const char* text) {
  // The result may be null, so callers check it before use.
  return CFStringCreateWithCString(nullptr, text, GetApplicationTextEncoding());
}

int MKRX_RegistryItem::GetSelectedState() const {
  return m_Node->GetSelectedState();
}

MKRX_RegistryBrowser* MKRX_RegistryItem::GetRegistryBrowser() const {
  return static_cast<MKRX_RegistryBrowser*>(GetBrowser());
}

OSStatus MKRX_RegistryItem::GetSetData(DataBrowserPropertyID property,
                                       DataBrowserItemDataRef itemData, Boolean setValue) {
  // Only the check column is writable, and a set there toggles the state rather than storing the
  // value it is given.
  if (setValue) {
    if (property != kMKRX_CheckColumn)
      return errDataBrowserPropertyNotSupported;
    Tick();
    return noErr;
  }
  switch (property) {
    case kMKRX_CheckColumn: {
      IMPN_ButtonState const state = m_Node->GetSelectedState();
      // Any state other than on or mixed is shown as off.
      return SetDataBrowserItemDataButtonValue(itemData, state == kIMPN_ButtonOn ? kThemeButtonOn
                                                         : state == kIMPN_ButtonMixed
                                                             ? kThemeButtonMixed
                                                             : kThemeButtonOff);
    }
    case kMKRX_ItemColumn: {
      if (m_Icon.Get())
        SetDataBrowserItemDataIcon(itemData, m_Icon.Get());
      // The holder releases the string when the case ends. A failed conversion leaves the cell
      // without text but still reports success.
      PPXA::iPPXA_CFHolder<CFStringRef> const text(NewText(m_Node->ToString().c_str()));
      return text.Get() ? SetDataBrowserItemDataText(itemData, text.Get()) : noErr;
    }
    case kDataBrowserItemIsActiveProperty:
    case kDataBrowserItemIsSelectableProperty:
    // In this base answer every row is reported as a container.
    case kDataBrowserItemIsContainerProperty:
      return SetDataBrowserItemDataBooleanValue(itemData, true);
    case kDataBrowserItemIsEditableProperty:
      return SetDataBrowserItemDataBooleanValue(itemData, false);
    case kDataBrowserItemParentContainerProperty:
      return SetDataBrowserItemDataItemID(itemData, GetParentID());
    default:
      return errDataBrowserPropertyNotSupported;
  }
}

bool MKRX_RegistryItem::CompareToItem(PPXA::DataBrowserItem const* other,
                                      DataBrowserPropertyID property) const {
  // A row of another class never sorts before this one.
  auto const* that = dynamic_cast<MKRX_RegistryItem const*>(other);
  if (that == nullptr)
    return false;
  return m_Node->CompareTo(that->m_Node, SortKeyOf(property)) < 0;
}

void MKRX_RegistryItem::HandleNotification(DataBrowserItemNotification message,
                                           DataBrowserItemDataRef itemData) {
  switch (message) {
    case kDataBrowserItemDoubleClicked:
      OpenItem();
      break;
    case kDataBrowserContainerOpened:
      // Children are added each time the row is opened, by the level class.
      AddChildrenToBrowser();
      break;
    default:
      PPXA::DataBrowserItem::HandleNotification(message, itemData);
  }
}

void MKRX_RegistryItem::Tick() {
  // On goes to off, while off and mixed both go to on: a partly ticked sheet, for example, becomes
  // fully ticked.
  IMPN_ButtonState const next =
      m_Node->GetSelectedState() == kIMPN_ButtonOn ? kIMPN_ButtonOff : kIMPN_ButtonOn;
  m_Node->SetSelectedState(next);
  // The model is updated down the subtree and up the ancestors before any row is redrawn, so every
  // redraw reads the final states.
  m_Node->SelectChildren(next);
  m_Node->UpdateParentSelections();
  UpdateSelections();
}

void MKRX_RegistryItem::UpdateSelections() {
  NotifyParentOfSelection(this);
  NotifyChildrenOfSelection();
}

void MKRX_RegistryItem::NotifyParentOfSelection(PPXA::DataBrowserItem* row) {
  // The parent id is the parent row's address (no item at the top level).
  while (auto* item = dynamic_cast<MKRX_RegistryItem*>(row)) {
    item->PPXA::DataBrowserItem::UpdateItem(kDataBrowserItemNoProperty);
    row = reinterpret_cast<PPXA::DataBrowserItem*>(item->GetParentID());
  }
}

void MKRX_RegistryItem::NotifyChildrenOfSelection() {
  std::vector<PPXA::DataBrowserItem*> rows;
  // Collects the rows held under this one, then redraws each.
  GetBrowser()->GetItems(&rows, kDataBrowserItemAnyState, this, true);
  for (PPXA::DataBrowserItem* row : rows)
    row->UpdateItem(kDataBrowserItemNoProperty);
}

OSStatus MKRX_RegistryItem::DrawInfoText(DataBrowserItemState itemState, CGRect const& rect,
                                         CGContextRef context, CFStringRef text) const {
  // A null text draws nothing but still reports success.
  if (text)
    DrawHiliteAndText(itemState, rect, context, text, 0);  // the default flush
  return noErr;
}

void MKRX_RegistryItem::PlotIcon(CGContextRef context, IconRef icon, CGFloat x, CGFloat y,
                                 DataBrowserItemState itemState) const {
  // The icon's transform is derived from the row's drawing state.
  iMKRX_PlotIcon(context, icon, x, y, GetIconTransform(itemState));
}
