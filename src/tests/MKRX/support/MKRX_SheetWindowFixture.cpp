/*
 * Starts an application for each sheet-window test, writes one-page preview files and registers
 * each as a sheet, and drives windows with command events built as the menus and toolbar build
 * them. Menu items are read only after their menu is opened, so the update-status round has run
 * first.
 */
#include "support/MKRX_SheetWindowFixture.h"

#include "GFIL/mac/GFIL_FileSpecMacOS.h"
#include "IMPN/IMPN_Registry.h"
#include "MKRX/MKRX_SheetWindow.h"
#include "MKRX/MKRX_SheetWindowManager.h"
#include "PreviewFileWriter.h"

#include <Carbon/Carbon.h>
#include <StandInTest/Toolbox.h>

void MKRX_SheetWindowFixture::SetUp() {
  MKRX_Fixture::SetUp();
  // Made after the base fixture has set up its bundle and home.
  m_Application = std::make_unique<MKRX_Application>();
  m_Application->Initialize();
}

void MKRX_SheetWindowFixture::TearDown() {
  // The base teardown closes the open sheet windows while the application still exists; only then
  // is the application destroyed.
  MKRX_Fixture::TearDown();
  m_Application.reset();
}

IMPN_Sheet* MKRX_SheetWindowFixture::MakeSheet(MKRX_SheetSpec const& spec) {
  PreviewFixture::PreviewFile file = PreviewFixture::PreviewFile::Make(spec.width, spec.length, 8);
  file.job.title = spec.title;
  file.job.surface = spec.surface;
  PreviewFixture::Page page;
  // The page box is the same whatever the sheet's size. Type safety sits 20 pixels inside it, and
  // the clip path is one three-point path along its top and right edges.
  page.position = {100, 100, 899, 899};
  page.bleed = {90, 90, 909, 909};
  page.maxBleed = page.bleed;
  if (spec.typeSafety)
    page.typeSafety = PreviewFixture::Edges{120, 120, 879, 879};
  if (spec.clipPaths)
    page.clipPaths = {{{100, 100}, {899, 100}, {899, 899}}};
  file.job.pages = {page};
  if (spec.versions)
    file.job.versions = std::vector<std::string>{"English"};
  // The counter runs across tests, giving sheet1.krx, sheet2.krx and so on, so no file is
  // overwritten.
  static int written = 0;
  std::string const path =
      (FilesFolder() / ("sheet" + std::to_string(++written) + ".krx")).string();
  PreviewFixture::Write(path, file);
  return MKRX_RegisterOneSheet({MKRX_FileSpecOf(path)});
}

MKRX_SheetWindow* MKRX_SheetWindowFixture::OpenWindow(MKRX_SheetSpec const& spec) {
  return MKRX_SheetWindowManager::CreateSheetWindow(MakeSheet(spec));
}

namespace {

OSStatus SendCommandEvent(WindowRef window, UInt32 command, UInt32 kind) {
  EventRef event = nullptr;
  // If the event cannot be created, its error is returned and nothing is sent.
  if (OSStatus status = CreateEvent(nullptr, kEventClassCommand, kind, 0, 0, &event))
    return status;
  HICommand hiCommand = {};
  hiCommand.commandID = command;
  SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof hiCommand, &hiCommand);
  // A null window sends to the user-focus window; the event is released only after the send
  // returns.
  OSStatus const status =
      SendEventToEventTarget(event, GetWindowEventTarget(window ? window : GetUserFocusWindow()));
  ReleaseEvent(event);
  return status;
}

}  // namespace

OSStatus MKRX_SheetWindowFixture::SendCommand(WindowRef window, UInt32 command) {
  return SendCommandEvent(window, command, kEventCommandProcess);
}

OSStatus MKRX_SheetWindowFixture::SendUpdateStatus(WindowRef window, UInt32 command) {
  return SendCommandEvent(window, command, kEventCommandUpdateStatus);
}

MKRX_MenuItemState MKRX_SheetWindowFixture::MenuItem(UInt32 command) {
  MKRX_MenuItemState state;
  MenuRef menu = nullptr;
  MenuItemIndex item = 0;
  // Index 1 picks the first item with this command in any menu. When there is none, a failure is
  // recorded and the default state is returned.
  if (GetIndMenuItemWithCommandID(nullptr, command, 1, &menu, &item) != noErr) {
    ADD_FAILURE() << "no menu item for " << command;
    return state;
  }
  // Opening the menu runs its update-status round, so enabled state, mark and text are read as the
  // user would see them.
  StandIn_OpenMenu(menu);
  state.enabled = IsMenuItemEnabled(menu, item);
  GetItemMark(menu, item, &state.mark);
  CFStringRef text = nullptr;
  CopyMenuItemTextAsCFString(menu, item, &text);
  state.text = MKRX_Text(text);
  // Only a string that the copy actually produced is released.
  if (text)
    CFRelease(text);
  return state;
}

std::string MKRX_SheetWindowFixture::Title(WindowRef window) {
  CFStringRef title = nullptr;
  CopyWindowTitleAsCFString(window, &title);
  std::string const text = MKRX_Text(title);
  if (title)
    CFRelease(title);
  return text;
}

void MKRX_SheetWindowFixture::Tick(int ticks) {
  for (int i = 0; i < ticks; ++i)
    StandIn_AdvanceClock(0.0051);
}
