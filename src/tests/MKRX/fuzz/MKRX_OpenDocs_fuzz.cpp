// The Mac program's two roads for files handed in from outside, given lists made from the input:
// the open-documents event (a list of file references) and a drop of file URLs on a sheet view.
// An item is a valid preview file (under its own name or a copy under a name of the input's
// bytes), a deleted file, a folder, a FIFO, a text file, a very long or a missing path, reference
// bytes of the input or a descriptor of another type. Every valid file of the event's list must be
// a plate of an open sheet window, and every valid file dropped a plate of the viewed surface;
// nothing may wait (the fuzzer's timeout) or crash.
#include "MKRX_FuzzProgram.h"

#include "MKRX_OpenDocsItems.h"

#include "GFIL/mac/GFIL_FileSpecMacOS.h"
#include "IMPN/IMPN_Registry.h"
#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_Sheet.h"
#include "IMPN/IMPN_Surface.h"
#include "MKRX/MKRX_SheetView.h"
#include "MKRX/MKRX_SheetWindow.h"
#include "MKRX/MKRX_SheetWindowManager.h"
#include "UMAC/UMAC_AutoAEDescriptor.h"

#include <Carbon/Carbon.h>
#include <HIToolbox/Dialogs.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <StandInTest/Events.h>
#include <StandInTest/Dialogs.h>

namespace {

using MKRX_OpenDocsItems::Item;

OSErr OpenDocsFuzzSend(UMAC_AutoAEDescriptor const& list) {
  ProcessSerialNumber const self = {0, kCurrentProcess};
  UMAC_AutoAEDescriptor const target(typeProcessSerialNumber, &self, sizeof self);
  UMAC_AutoAEDescriptor event(kCoreEventClass, kAEOpenDocuments, &target.Get(),
                              kAutoGenerateReturnID, kAnyTransactionID);
  AEPutParamDesc(&event.Get(), keyDirectObject, &list.Get());
  UMAC_AutoAEDescriptor reply;
  return AESend(&event.Get(), &reply.Get(), kAEWaitReply, kAENormalPriority, kAEDefaultTimeout,
                nullptr, nullptr);
}

std::vector<MKRX_SheetWindow*> OpenDocsFuzzSheetWindows() {
  std::vector<MKRX_SheetWindow*> found;
  for (WindowRef window = GetFrontWindowOfClass(kDocumentWindowClass, false); window != nullptr;
       window = GetNextWindow(window))
    if (MKRX_SheetWindow* sheetWindow = MKRX_SheetWindow::GetObject(window))
      found.push_back(sheetWindow);
  return found;
}

void OpenDocsFuzzAddPlates(IMPN_Surface const& surface, GFIL_FileSpecVector& plates) {
  for (IMPN_Separation* separation : surface.GetSeparations())
    plates.push_back(separation->GetFileSpec());
}

bool OpenDocsFuzzHas(GFIL_FileSpecVector const& plates, GFIL_FileSpec const& spec) {
  return std::find_if(plates.begin(), plates.end(), GFIL_HasFileSpecMacOS(spec)) != plates.end();
}

[[noreturn]] void OpenDocsFuzzFail(char const* road, Item const& item) {
  std::fprintf(stderr, "%s: the valid file %s was left out\n", road, item.path.c_str());
  std::abort();
}

void OpenDocsFuzzOpen(std::vector<Item> const& items) {
  UMAC_AutoAEDescriptor list(nullptr, 0, false);
  for (Item const& item : items)
    MKRX_OpenDocsItems::PutInList(item, list);
  if (OpenDocsFuzzSend(list) != noErr) {
    std::fprintf(stderr, "the open-documents event failed\n");
    std::abort();
  }
  GFIL_FileSpecVector plates;
  for (MKRX_SheetWindow* window : OpenDocsFuzzSheetWindows())
    if (IMPN_Sheet* sheet = window->GetSheetView()->GetSheet()) {
      OpenDocsFuzzAddPlates(sheet->GetFrontSurface(), plates);
      OpenDocsFuzzAddPlates(sheet->GetBackSurface(), plates);
    }
  for (Item const& item : items)
    if (item.valid && !OpenDocsFuzzHas(plates, MKRX_OpenDocsItems::SpecOf(item)))
      OpenDocsFuzzFail("open documents", item);
}

// Sends one drag event to the view as the Drag Manager does.
void OpenDocsFuzzDragEvent(HIViewRef view, UInt32 kind, DragRef drag) {
  EventRef event = nullptr;
  CreateEvent(nullptr, kEventClassControl, kind, 0, 0, &event);
  SetEventParameter(event, kEventParamDirectObject, typeControlRef, sizeof view, &view);
  SetEventParameter(event, kEventParamDragRef, typeDragRef, sizeof drag, &drag);
  SendEventToEventTarget(event, HIObjectGetEventTarget(reinterpret_cast<HIObjectRef>(view)));
  ReleaseEvent(event);
}

void OpenDocsFuzzDrop(std::vector<Item> const& items) {
  std::vector<MKRX_SheetWindow*> windows = OpenDocsFuzzSheetWindows();
  if (windows.empty()) {
    IMPN_Registry registry;
    GFIL_FileSpecVector first{MKRX_OpenDocsItems::Valid().front()};
    registry.RegisterFiles(first, false);
    std::vector<IMPN_Sheet*> sheets;
    registry.GetAllSheets(sheets);
    MKRX_SheetWindowManager::CreateSheetWindows(sheets);
    windows = OpenDocsFuzzSheetWindows();
    if (windows.empty()) {
      std::fprintf(stderr, "no sheet window for the drop\n");
      std::abort();
    }
  }
  MKRX_SheetView* const view = windows.front()->GetSheetView();
  DragRef drag = nullptr;
  NewDrag(&drag);
  DragItemRef reference = 0;
  for (Item const& item : items) {
    std::string const bytes = MKRX_OpenDocsItems::UrlBytes(item);
    AddDragItemFlavor(drag, ++reference, MKRX_SheetView::kFileFlavor, bytes.data(),
                      static_cast<Size>(bytes.size()), 0);
  }
  OpenDocsFuzzDragEvent(view->GetSysView(), kEventControlDragEnter, drag);
  OpenDocsFuzzDragEvent(view->GetSysView(), kEventControlDragReceive, drag);
  OpenDocsFuzzDragEvent(view->GetSysView(), kEventControlDragLeave, drag);
  DisposeDrag(drag);

  GFIL_FileSpecVector plates;
  if (IMPN_Sheet* sheet = view->GetSheet())
    OpenDocsFuzzAddPlates(
        view->IsPageFlipped() ? sheet->GetBackSurface() : sheet->GetFrontSurface(), plates);
  for (Item const& item : items)
    if (item.valid && !OpenDocsFuzzHas(plates, MKRX_OpenDocsItems::SpecOf(item)))
      OpenDocsFuzzFail("drop", item);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  MKRX_FuzzProgram::The().Application();
  MKRX_OpenDocsItems::Lists const lists = MKRX_OpenDocsItems::Make(data, size);
  StandIn_AlertsReset();
  OpenDocsFuzzOpen(lists.opened);
  OpenDocsFuzzDrop(lists.dropped);
  MKRX_SheetWindowManager::CloseAll();
  StandIn_RunUntilIdle();
  return 0;
}
