#include "MKRX/MKRX_PreviewFileBrowser.h"

#include "IMPN/IMPN_Separation.h"
#include "UCTL/UCTL_Messages.h"

#include <memory>

bool MKRX_PreviewFileBrowser::InsertSeparation(IMPN_Separation* separation, bool owns) {
  // An owned separation is taken over in any case: held until the row holds it, and freed with
  // the row when the list refuses it.
  std::unique_ptr<IMPN_Separation> held(owns ? separation : nullptr);
  auto row = std::make_unique<MKRX_PreviewFileItem>(separation, owns);
  held.release();
  if (InsertItem(row.get(), nullptr) != noErr)
    return false;
  row.release();  // the list's now
  return true;
}

void MKRX_PreviewFileBrowser::ItemNotification(PPXA::DataBrowserItem* item,
                                               DataBrowserItemNotification message,
                                               DataBrowserItemDataRef itemData) {
  // The base binds an added row to the list and deletes a removed one.
  PPXA::DataBrowser::ItemNotification(item, message, itemData);
  switch (message) {
    case kDataBrowserItemAdded:
    case kDataBrowserItemRemoved:
    case kDataBrowserContainerSorted:
      BroadcastMessage(UCTL_RowItemOrderChangedMessage());
      break;
    case kDataBrowserItemSelected:
    case kDataBrowserItemDeselected:
      BroadcastMessage(UCTL_RowItemSelectionChangedMessage(message == kDataBrowserItemSelected));
      break;
    default:
      break;
  }
}
