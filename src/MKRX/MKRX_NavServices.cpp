/*
 * Runs the Navigation Services dialogs for preview files or a folder, and turns the user's choice
 * into a command event for the caller's target. RunDialog builds the options and a heap Recipient
 * that rides along as the dialog's client data. From there, EventHandler restores the last
 * location at start, hands user actions to DeliverChoice and frees the dialog and Recipient at
 * termination. The callback UPPs are made on first use and kept in statics, as is the folder last
 * chosen or last opened from, which the next dialog starts in.
 */
#include "MKRX/MKRX_NavServices.h"

#include "GFIL/GFIL_FileSpec.h"
#include "GFIL/mac/GFIL_FileSpecMacOS.h"
#include "UMAC/UMAC_AutoNavReplyRecord.h"
#include "UMAC/UMAC_CFType.h"
#include "UMAC/UMAC_FileUtils.h"
#include "USTR/USTR_LocalizedString.h"

#include <PPx/SysCarbonEvent.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <memory>
#include <string>
#include <vector>

// Each UPP is made once, on first use, and is then reused by every dialog; none is disposed.
NavEventUPP MKRX_NavServices::sm_EventHandler = nullptr;
bool MKRX_NavServices::sm_EventHandlerCreated = false;
NavObjectFilterUPP MKRX_NavServices::sm_FileFilter = nullptr;
bool MKRX_NavServices::sm_FileFilterCreated = false;
// Holds a folder only once sm_PreviousLocationValid is set; before the first choice, dialogs open
// where the system puts them.
FSRef MKRX_NavServices::sm_PreviousLocation = {};
bool MKRX_NavServices::sm_PreviousLocationValid = false;

namespace {

constexpr OSType kPreviewFileType = 0x54494646;  // 'TIFF'
constexpr OSType kProgramCreator = 0x4e6c7432;   // 'Nlt2'

// A localised text the holder releases.
class LocalizedText {
public:
  // kUMAC_CFOwned hands the returned string to m_Text, which releases it when the holder goes.
  explicit LocalizedText(const char* key)
      : m_Text(iUSTR_GetLocalizedCFString(CFSTR(key)), kUMAC_CFOwned) {}
  CFStringRef Get() const { return static_cast<CFStringRef>(m_Text.Get()); }

private:
  UMAC_CFType m_Text;
};

// What one kind of dialog says.
struct DialogTexts {
  const char* title;
  const char* message;
  const char* actionButton;  // null: the system's
};

// False when the ending is longer than the text; otherwise the last ending.size() characters are
// compared: "a.krx" against ".krx" starts at index 1.
bool EndsWith(std::string const& text, std::string const& ending) {
  return text.size() >= ending.size() &&
         text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

std::string Lowered(std::string text) {
  // Each char goes through unsigned char, so bytes above 127 never reach tolower as negative
  // values.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool HasPreviewExtension(FSRef const& ref) {
  // The extension is compared without a dot and lowered first, so "Plan.TIF" matches "tif".
  const std::string extension = Lowered(UMAC_GetFileExtension(ref));
  return extension == "krx" || extension == "prv" || extension == "tif";
}

bool HasPreviewName(FSSpec const& spec) {
  // FSSpec names are Pascal strings: the first byte is the length, the characters follow.
  const std::string name(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]);
  for (const char* ending : {".KRX", ".krx", ".PRV", ".prv", ".TIF", ".tif"})
    if (EndsWith(name, ending))
      return true;
  return false;
}

// Reads a descriptor's data as a record of exactly its size.
template <class Record>
bool ReadDescriptor(AEDesc const& item, Record& record) {
  // The size is checked first, so a descriptor of another size reads as false and no data is
  // copied.
  return AEGetDescDataSize(&item) == static_cast<Size>(sizeof record) &&
         AEGetDescData(&item, &record, sizeof record) == noErr;
}

// Where a dialog's choice goes: the target, and the sheet's parent window, held until the dialog
// ends so that a target of that window stays valid when the window closes meanwhile (its handlers
// go with it, and the choice then reaches nobody and is dropped).
struct Recipient {
  // The parent window is retained here and released in the destructor; the Recipient lives until
  // kNavCBTerminate deletes it, or until RunDialog deletes it when the dialog fails to start.
  Recipient(EventTargetRef target, WindowRef window) : target(target), window(window) {
    if (window != nullptr)
      RetainWindow(window);
  }
  ~Recipient() {
    if (window != nullptr)
      ReleaseWindow(window);
  }
  Recipient(Recipient const&) = delete;
  Recipient& operator=(Recipient const&) = delete;

  EventTargetRef const target;
  WindowRef const window;
};

// Sends the command with the data in 'usrd'; noErr when a receiver handled it.
template <class Data>
OSStatus SendCommand(EventTargetRef target, UInt32 command, Data const& data) {
  PPx::SysCarbonEvent event;
  event.MakeEvent(kEventClassCommand, kEventCommandProcess);
  HICommand hiCommand = {};
  hiCommand.commandID = command;
  event.SetParameter(kEventParamDirectObject, typeHICommand, hiCommand);
  event.SetParameter(kEventParamUserData, typeVoidPtr, data);
  // The status of the send is what DeliverChoice uses to decide who owns a file list.
  return event.Send(target);
}

OSStatus RunDialog(bool files, EventTargetRef target, WindowRef window, NavEventUPP events,
                   NavObjectFilterUPP filter) {
  NavDialogCreationOptions options;
  // A failure here returns before anything has been allocated.
  if (OSStatus status = NavGetDefaultDialogCreationOptions(&options))
    return status;
  const DialogTexts texts =
      files ? DialogTexts{"CKRX_AddPreviewFiles", "CKRX_ChooseFilesMessage", "CKRX_Add"}
            : DialogTexts{"CKRX_ChooseFolderTitle", "CKRX_ChooseFolderMessage", nullptr};
  const LocalizedText clientName("CKRX_ClientName");
  const LocalizedText title(texts.title);
  const LocalizedText message(texts.message);
  const std::unique_ptr<LocalizedText> actionButton(
      texts.actionButton ? new LocalizedText(texts.actionButton) : nullptr);
  options.clientName = clientName.Get();
  options.windowTitle = title.Get();
  options.message = message.Get();
  // The folder dialog has no label of its own, so its action button keeps the system's text.
  options.actionButtonLabel = actionButton ? actionButton->Get() : nullptr;
  if (files)
    options.optionFlags |= kNavAllowMultipleFiles;
  // With a window the dialog is a sheet on it; without one it is application-modal.
  if (window != nullptr) {
    options.modality = kWindowModalityWindowModal;
    options.parentWindow = window;
  } else {
    options.modality = kWindowModalityAppModal;
    options.parentWindow = nullptr;
  }

  // The recipient goes with the dialog, at its end.
  auto recipient = std::make_unique<Recipient>(target, window);
  NavDialogRef dialog = nullptr;
  const OSStatus created =
      files ? NavCreateGetFileDialog(&options, nullptr, events, nullptr, filter, recipient.get(),
                                     &dialog)
            : NavCreateChooseFolderDialog(&options, events, nullptr, recipient.get(), &dialog);
  // The recipient is still in the unique_ptr here, so returning deletes it and releases the
  // window.
  if (created != noErr)
    return created;
  // Once running, the dialog disposes of itself and its recipient when it ends (an
  // application-modal one already has); one that did not start is still ours.
  Recipient* const held = recipient.release();
  const OSStatus status = NavDialogRun(dialog);
  if (status != noErr) {
    NavDialogDispose(dialog);
    delete held;
  }
  return status;
}

}  // namespace

// Made on first use; every dialog then shares this one handler.
NavEventUPP MKRX_NavServices::EventHandlerUPP() {
  if (!sm_EventHandlerCreated) {
    sm_EventHandler = NewNavEventUPP(EventHandler);
    sm_EventHandlerCreated = true;
  }
  return sm_EventHandler;
}

NavObjectFilterUPP MKRX_NavServices::FileFilterUPP() {
  if (!sm_FileFilterCreated) {
    sm_FileFilter = NewNavObjectFilterUPP(PreviewFileFilter);
    sm_FileFilterCreated = true;
  }
  return sm_FileFilter;
}

OSStatus MKRX_NavServices::ChooseFiles(EventTargetRef target, WindowRef window) {
  return RunDialog(true, target, window, EventHandlerUPP(), FileFilterUPP());
}

OSStatus MKRX_NavServices::ChooseFolder(EventTargetRef target, WindowRef window) {
  // The folder dialog gets no filter, so every item is shown in it.
  return RunDialog(false, target, window, EventHandlerUPP(), nullptr);
}

void MKRX_NavServices::EventHandler(NavEventCallbackMessage selector, NavCBRecPtr parameters,
                                    NavCallBackUserData clientData) {
  // Without the callback record there is no dialog to act on.
  if (parameters == nullptr)
    return;
  NavDialogRef const dialog = parameters->context;
  // Nothing may unwind into Navigation Services; a choice that cannot be delivered is dropped.
  try {
    switch (selector) {
      case kNavCBStart:
        if (sm_PreviousLocationValid) {
          // The stored FSRef is wrapped in a descriptor for the set-location call, and that
          // descriptor is disposed right after; a failed wrap leaves the dialog at its default
          // folder.
          AEDesc location = {typeNull, nullptr};
          if (AECreateDesc(typeFSRef, &sm_PreviousLocation, sizeof sm_PreviousLocation,
                           &location) == noErr) {
            NavCustomControl(dialog, kNavCtlSetLocation, &location);
            AEDisposeDesc(&location);
          }
        }
        break;
      case kNavCBUserAction:
        // Every user action reaches DeliverChoice, which ignores all but open and choose, so a
        // cancel sends nothing.
        DeliverChoice(dialog, parameters->userAction, static_cast<Recipient*>(clientData)->target);
        break;
      case kNavCBTerminate:
        // Termination frees both the dialog and the recipient given to it, which releases the
        // retained parent window.
        NavDialogDispose(dialog);
        delete static_cast<Recipient*>(clientData);
        break;
      default:
        break;
    }
  } catch (...) {
  }
}

void MKRX_NavServices::DeliverChoice(NavDialogRef dialog, NavUserAction action,
                                     EventTargetRef target) {
  // Only open and choose carry a choice.
  if (action != kNavUserActionOpen && action != kNavUserActionChoose)
    return;
  UMAC_AutoNavReplyRecord reply;
  NavReplyRecord filled;
  if (NavDialogGetReply(dialog, &filled) != noErr)
    return;
  // Once adopted, the reply is disposed by the holder on every return below; a reply that failed
  // to arrive is never adopted.
  reply.Adopt(filled);
  if (!reply.Get().validRecord)
    return;
  const std::vector<FSRef> items = UMAC_FilesFromNavReply(reply.Get());
  if (items.empty())
    return;

  // Only the first chosen folder is sent, and it becomes the next start location itself.
  if (action == kNavUserActionChoose) {
    RememberLocation(items.front());
    SendCommand(target, kFolderChosenCommand, items.front());
    return;
  }
  auto files = std::make_unique<GFIL_FileSpecVector>();
  files->reserve(items.size());
  for (FSRef const& item : items)
    files->push_back(GFIL_FileSpecMacOS(item));
  FSRef folder;
  // The last argument receives the parent folder of the first file; if the lookup fails, the
  // previous location stays.
  if (FSGetCatalogInfo(&items.front(), kFSCatInfoNone, nullptr, nullptr, nullptr, &folder) == noErr)
    RememberLocation(folder);
  // A receiver that handled the command owns the list; unhandled, it is still ours.
  GFIL_FileSpecVector* const list = files.get();
  if (SendCommand(target, kFilesChosenCommand, list) == noErr)
    files.release();
}

void MKRX_NavServices::RememberLocation(FSRef const& folder) {
  sm_PreviousLocation = folder;
  sm_PreviousLocationValid = true;
}

Boolean MKRX_NavServices::PreviewFileFilter(AEDesc* item, void* info, NavCallBackUserData,
                                            NavFilterModes filterMode) {
  // Outside the browser list every item is shown.
  if (filterMode != kNavFilteringBrowserList)
    return true;
  const auto* about = static_cast<const NavFileOrFolderInfo*>(info);
  if (about != nullptr) {
    // The checks run from cheapest to dearest: folders, then Finder type and creator, then the
    // name of the file.
    if (about->isFolder)
      return true;
    FInfo const& finder = about->fileAndFolder.fileInfo.finderInfo;
    if (finder.fdType == kPreviewFileType && finder.fdCreator == kProgramCreator)
      return true;
  }
  // An item that matched nothing above and has no descriptor is hidden.
  if (item == nullptr)
    return false;
  try {
    switch (item->descriptorType) {
      case typeFSRef: {
        FSRef ref;
        return ReadDescriptor(*item, ref) && HasPreviewExtension(ref);
      }
      case typeFSS: {
        FSSpec spec;
        return ReadDescriptor(*item, spec) && HasPreviewName(spec);
      }
      default:
        return true;
    }
  } catch (...) {
    // A failure while reading or matching the name hides the item.
    return false;
  }
}
