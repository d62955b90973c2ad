#include "MKRX/MKRX_PreviewFileBrowser.h"

#include "IMPN/IMPN_Separation.h"
#include "UCTL/UCTL_Messages.h"

#include <memory>

void MKRX_PreviewFileBrowser::InsertSeparation(IMPN_Separation* separation, bool owns) {
  // The row holds an owned separation at once, so that a refused insertion frees it.
  auto row = std::make_unique<MKRX_PreviewFileItem>(separation, owns);
  if (InsertItem(row.get(), nullptr) == noErr)
    row.release();  // the list's now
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
