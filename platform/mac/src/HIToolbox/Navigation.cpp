// Navigation Services of the Mac stand-in (see HIToolbox/Navigation.h).
#include <HIToolbox/Navigation.h>

#include <HIToolbox/CarbonEvents.h>

#include "iStandInNavWindow.h"

#include "../CoreFoundation/iStandInCFText.h"
#include "../Files/iStandInFiles.h"

#include <CoreFoundation/CFBundle.h>
#include <CoreFoundation/CFURL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

struct __NavDialog {
  standin_tb::NavDialogTexts texts;
  NavEventUPP events = nullptr;
  NavObjectFilterUPP filter = nullptr;
  void* clientData = nullptr;
  bool ran = false;
  NavUserAction action = kNavUserActionNone;
  std::vector<FSRef> chosen;
  std::optional<FSRef> location;
  // A sheet shown and not yet answered: the parent it holds and the handler of its answer.
  std::unique_ptr<standin_tb::NavSheet> sheet;
  WindowRef heldParent = nullptr;
  EventHandlerRef answerHandler = nullptr;
  UInt32 answerSerial = 0;
};

namespace {

using standin_tb::NavKind;

// The private event that brings a sheet's answer to its dialog through the main queue; 'nser'
// names the sheet, so that an answer left over from a disposed dialog reaches nothing.
constexpr UInt32 kEventClassStandInNav = 0x534e6176;  // 'SNav'
constexpr UInt32 kEventStandInNavSheetAnswered = 1;
constexpr EventParamName kParamSerial = 0x6e736572;  // 'nser'

UInt32 g_lastSheetSerial = 0;

std::atomic<long> g_liveDialogs{0};
std::atomic<long> g_callbackExceptions{0};

// What the dialogs leave behind for the test library: the last one run and its filter's answers.
struct NavRecords {
  std::mutex mutex;
  std::map<std::string, bool> filterAnswers;
  standin_tb::NavDialogTexts lastTexts;
};

NavRecords& Records() {
  static auto* records = new NavRecords;
  return *records;
}

// Runs a client callback; an exception stops here (the Mac would crash), is logged and counted.
template <class Call>
bool Guarded(const char* which, Call call) {
  try {
    call();
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Navigation Services stand-in: the %s callback threw: %s\n", which,
                 e.what());
  } catch (...) {
    std::fprintf(stderr, "Navigation Services stand-in: the %s callback threw\n", which);
  }
  ++g_callbackExceptions;
  return false;
}

std::string PathOf(const FSRef& ref) {
  std::string path;
  return standin_files::PathOfRef(&ref, &path) == noErr ? path : std::string();
}

// A bundle folder's package type and creator; zeros for a plain folder.
void PackageInfoOf(const FSRef& ref, OSType* type, OSType* creator) {
  constexpr OSType kUnknown = 0x3F3F3F3F;  // '????'
  *type = *creator = 0;
  CFURLRef const url = CFURLCreateFromFSRef(kCFAllocatorDefault, &ref);
  if (url == nullptr)
    return;
  if (CFBundleRef const bundle = CFBundleCreate(kCFAllocatorDefault, url)) {
    CFBundleGetPackageInfo(bundle, type, creator);
    CFRelease(bundle);
  }
  CFRelease(url);
  if (*type == kUnknown)
    *type = 0;
  if (*creator == kUnknown)
    *creator = 0;
}

NavFileOrFolderInfo InfoOf(const FSRef& ref) {
  NavFileOrFolderInfo info{};
  FSCatalogInfo catalog{};
  FSGetCatalogInfo(&ref, kFSCatInfoNodeFlags | kFSCatInfoFinderInfo, &catalog, nullptr, nullptr,
                   nullptr);
  info.isFolder = (catalog.nodeFlags & kFSNodeIsDirectoryMask) != 0;
  info.visible = true;
  if (info.isFolder) {
    std::memcpy(&info.fileAndFolder.folderInfo.finderDInfo, catalog.finderInfo, 16);
    PackageInfoOf(ref, &info.fileAndFolder.folderInfo.folderType,
                  &info.fileAndFolder.folderInfo.folderCreator);
  } else {
    std::memcpy(&info.fileAndFolder.fileInfo.finderInfo, catalog.finderInfo, 16);
  }
  return info;
}

// How the dialog shows an item it browses: the filter is asked (no filter: every item shows;
// a filter that throws shows it), and a folder with a package type is a file where the dialog
// takes packages.
standin_tb::NavItemJudgement Judge(NavDialogRef dialog, const std::string& path) {
  standin_tb::NavItemJudgement judged;
  FSRef ref;
  if (standin_files::MakeRefFromPath(path, &ref) != noErr) {
    judged.shown = false;
    return judged;
  }
  NavFileOrFolderInfo info = InfoOf(ref);
  judged.package = info.isFolder && info.fileAndFolder.folderInfo.folderType != 0 &&
                   (dialog->texts.flags & kNavSupportPackages) != 0;
  if (dialog->filter != nullptr) {
    AEDesc item;
    AECreateDesc(typeFSRef, &ref, sizeof ref, &item);
    Guarded("filter", [&] {
      judged.shown =
          dialog->filter(&item, &info, dialog->clientData, kNavFilteringBrowserList) != 0;
    });
    AEDisposeDesc(&item);
  }
  std::lock_guard<std::mutex> lock(Records().mutex);
  Records().filterAnswers[path] = judged.shown;
  return judged;
}

void SendEvent(NavDialogRef dialog, NavEventCallbackMessage message) {
  if (dialog->events == nullptr)
    return;
  NavCBRec record{};
  record.context = dialog;
  record.window = dialog->texts.parentWindow;
  record.userAction = dialog->action;
  NavEventUPP const events = dialog->events;
  void* const clientData = dialog->clientData;
  Guarded("event", [&] { events(message, &record, clientData); });
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string StartFolder(NavDialogRef dialog) {
  const char* home = std::getenv("HOME");
  return !dialog->texts.location.empty() ? dialog->texts.location
         : home && *home                 ? std::string(home)
                                         : std::string("/");
}

// The callback hears the user's action and the end. The dialog may be gone afterwards.
void Answer(NavDialogRef dialog, const std::vector<std::string>& chosen) {
  dialog->chosen.clear();
  for (const std::string& path : chosen) {
    FSRef ref;
    if (standin_files::MakeRefFromPath(path, &ref) == noErr)  // else gone since it was listed
      dialog->chosen.push_back(ref);
  }
  dialog->action = dialog->chosen.empty()                        ? kNavUserActionCancel
                   : dialog->texts.kind == NavKind::ChooseFolder ? kNavUserActionChoose
                                                                 : kNavUserActionOpen;
  SendEvent(dialog, kNavCBUserAction);
  SendEvent(dialog, kNavCBTerminate);
}

// Closes a sheet's window, takes its handler out and lets its parent go; the answer, if any.
std::vector<std::string> CloseSheet(NavDialogRef dialog) {
  std::vector<std::string> chosen;
  if (dialog->sheet) {
    chosen = dialog->sheet->Chosen();
    dialog->sheet.reset();
  }
  if (dialog->answerHandler != nullptr) {
    RemoveEventHandler(dialog->answerHandler);
    dialog->answerHandler = nullptr;
  }
  if (WindowRef parent = std::exchange(dialog->heldParent, nullptr))
    ReleaseWindow(parent);
  return chosen;
}

OSStatus SheetAnswered(EventHandlerCallRef, EventRef event, void* userData) {
  auto* const dialog = static_cast<NavDialogRef>(userData);
  UInt32 serial = 0;
  if (GetEventParameter(event, kParamSerial, typeUInt32, nullptr, sizeof serial, nullptr,
                        &serial) != noErr ||
      serial != dialog->answerSerial)
    return eventNotHandledErr;
  // The parent stays held until the client has heard the end.
  WindowRef const parent = std::exchange(dialog->heldParent, nullptr);
  const std::vector<std::string> chosen = CloseSheet(dialog);
  Answer(dialog, chosen);
  if (parent != nullptr)
    ReleaseWindow(parent);
  return noErr;
}

void PostSheetAnswer(UInt32 serial) {
  EventRef event = nullptr;
  if (CreateEvent(nullptr, kEventClassStandInNav, kEventStandInNavSheetAnswered,
                  GetCurrentEventTime(), kEventAttributeNone, &event) != noErr)
    return;
  if (SetEventParameter(event, kParamSerial, typeUInt32, sizeof serial, &serial) == noErr)
    PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard);
  ReleaseEvent(event);
}

// The sheet shows on its parent and NavDialogRun returns: its answer comes back through the
// main queue, so that no loop of its own runs under the program's handlers.
OSStatus OpenSheet(NavDialogRef dialog) {
  static const EventTypeSpec kAnswered = {kEventClassStandInNav, kEventStandInNavSheetAnswered};
  dialog->answerSerial = ++g_lastSheetSerial;
  if (OSStatus err = InstallEventHandler(GetApplicationEventTarget(), SheetAnswered, 1, &kAnswered,
                                         dialog, &dialog->answerHandler))
    return err;
  RetainWindow(dialog->texts.parentWindow);
  dialog->heldParent = dialog->texts.parentWindow;
  const UInt32 serial = dialog->answerSerial;
  dialog->sheet = standin_tb::OpenNavSheet(
      dialog->texts, StartFolder(dialog),
      [dialog](const std::string& path) { return Judge(dialog, path); },
      [serial] { PostSheetAnswer(serial); });
  if (!dialog->sheet) {
    CloseSheet(dialog);
    return memFullErr;
  }
  return noErr;
}

OSStatus CreateDialog(const char* function, NavKind kind, const NavDialogCreationOptions* inOptions,
                      NavEventUPP inEventProc, NavObjectFilterUPP inFilterProc, void* inClientData,
                      NavDialogRef* outDialog) {
  if (outDialog)
    *outDialog = nullptr;
  if (OSErr err = standin_files::EnterCall(function))
    return err;
  if (outDialog == nullptr)
    return paramErr;
  auto dialog = std::make_unique<__NavDialog>();
  dialog->texts.kind = kind;
  if (inOptions) {
    dialog->texts.flags = inOptions->optionFlags;
    dialog->texts.clientName = standin_cf::Utf8Of(inOptions->clientName);
    dialog->texts.windowTitle = standin_cf::Utf8Of(inOptions->windowTitle);
    dialog->texts.message = standin_cf::Utf8Of(inOptions->message);
    dialog->texts.actionButtonLabel = standin_cf::Utf8Of(inOptions->actionButtonLabel);
    dialog->texts.modality = inOptions->modality;
    if (inOptions->modality == kWindowModalityWindowModal) {
      if (inOptions->parentWindow == nullptr)
        return paramErr;
      dialog->texts.parentWindow = inOptions->parentWindow;
    }
  }
  dialog->events = inEventProc;
  dialog->filter = inFilterProc;
  dialog->clientData = inClientData;
  ++g_liveDialogs;
  *outDialog = dialog.release();
  return noErr;
}

}  // namespace

OSStatus NavGetDefaultDialogCreationOptions(NavDialogCreationOptions* outOptions) {
  if (OSErr err = standin_files::EnterCall("NavGetDefaultDialogCreationOptions"))
    return err;
  if (outOptions == nullptr)
    return paramErr;
  std::memset(outOptions, 0, sizeof *outOptions);
  outOptions->optionFlags = kNavDontAutoTranslate | 0x0004;
  outOptions->location = Point{-1, -1};
  outOptions->modality = kWindowModalityAppModal;
  return noErr;
}

OSStatus NavCreateChooseFileDialog(const NavDialogCreationOptions* inOptions, NavTypeListHandle,
                                   NavEventUPP inEventProc, NavPreviewUPP,
                                   NavObjectFilterUPP inFilterProc, void* inClientData,
                                   NavDialogRef* outDialog) {
  return CreateDialog("NavCreateChooseFileDialog", NavKind::ChooseFile, inOptions, inEventProc,
                      inFilterProc, inClientData, outDialog);
}

OSStatus NavCreateGetFileDialog(const NavDialogCreationOptions* inOptions, NavTypeListHandle,
                                NavEventUPP inEventProc, NavPreviewUPP,
                                NavObjectFilterUPP inFilterProc, void* inClientData,
                                NavDialogRef* outDialog) {
  return CreateDialog("NavCreateGetFileDialog", NavKind::GetFile, inOptions, inEventProc,
                      inFilterProc, inClientData, outDialog);
}

OSStatus NavCreateChooseFolderDialog(const NavDialogCreationOptions* inOptions,
                                     NavEventUPP inEventProc, NavObjectFilterUPP inFilterProc,
                                     void* inClientData, NavDialogRef* outDialog) {
  return CreateDialog("NavCreateChooseFolderDialog", NavKind::ChooseFolder, inOptions, inEventProc,
                      inFilterProc, inClientData, outDialog);
}

OSStatus NavDialogRun(NavDialogRef inDialog) {
  if (OSErr err = standin_files::EnterCall("NavDialogRun"))
    return err;
  if (inDialog == nullptr || inDialog->ran)
    return paramErr;
  inDialog->ran = true;
  {
    std::lock_guard<std::mutex> lock(Records().mutex);
    Records().lastTexts = inDialog->texts;
    Records().filterAnswers.clear();
  }
  SendEvent(inDialog, kNavCBStart);
  if (inDialog->texts.modality == kWindowModalityWindowModal)
    return OpenSheet(inDialog);
  Answer(inDialog, standin_tb::RunNavWindow(
                       inDialog->texts, StartFolder(inDialog),
                       [inDialog](const std::string& path) { return Judge(inDialog, path); }));
  return noErr;
}

NavUserAction NavDialogGetUserAction(NavDialogRef inDialog) {
  return inDialog ? inDialog->action : kNavUserActionNone;
}

OSStatus NavDialogGetReply(NavDialogRef inDialog, NavReplyRecord* outReply) {
  if (OSErr err = standin_files::EnterCall("NavDialogGetReply"))
    return err;
  if (inDialog == nullptr || outReply == nullptr)
    return paramErr;
  if (inDialog->chosen.empty())
    return userCanceledErr;
  std::memset(outReply, 0, sizeof *outReply);
  if (OSErr err = AECreateList(nullptr, 0, false, &outReply->selection))
    return err;
  for (const FSRef& ref : inDialog->chosen) {
    if (OSErr err = AEPutPtr(&outReply->selection, 0, typeFSRef, &ref, sizeof ref)) {
      AEDisposeDesc(&outReply->selection);
      return err;
    }
  }
  outReply->validRecord = true;
  return noErr;
}

WindowRef NavDialogGetWindow(NavDialogRef inDialog) {
  return inDialog ? inDialog->texts.parentWindow : nullptr;
}

OSStatus NavCustomControl(NavDialogRef inDialog, NavCustomControlMessage inSelector,
                          void* ioParms) {
  if (OSErr err = standin_files::EnterCall("NavCustomControl"))
    return err;
  if (inDialog == nullptr || ioParms == nullptr)
    return paramErr;
  auto* desc = static_cast<AEDesc*>(ioParms);
  if (inSelector == kNavCtlGetLocation) {
    if (!inDialog->location)
      return paramErr;
    return AECreateDesc(typeFSRef, &*inDialog->location, sizeof(FSRef), desc);
  }
  if (inSelector != kNavCtlSetLocation)
    return paramErr;
  // The descriptor's FSRef, read through a one-item list (which coerces as AEGetNthPtr does).
  AEDescList list;
  FSRef folder;
  OSErr err = AECreateList(nullptr, 0, false, &list);
  if (err == noErr)
    err = AEPutDesc(&list, 0, desc);
  if (err == noErr)
    err = AEGetNthPtr(&list, 1, typeFSRef, nullptr, nullptr, &folder, sizeof folder, nullptr);
  AEDisposeDesc(&list);
  if (err != noErr)
    return err;
  const std::string path = PathOf(folder);
  if (path.empty() || !IsFolder(path))
    return fnfErr;
  inDialog->location = folder;
  inDialog->texts.location = path;
  std::lock_guard<std::mutex> lock(Records().mutex);
  Records().lastTexts.location = path;
  return noErr;
}

void NavDialogDispose(NavDialogRef inDialog) {
  standin_files::EnterCall("NavDialogDispose");
  if (inDialog) {
    CloseSheet(inDialog);
    delete inDialog;
    --g_liveDialogs;
  }
}

OSStatus NavDisposeReply(NavReplyRecord* inReply) {
  if (OSErr err = standin_files::EnterCall("NavDisposeReply"))
    return err;
  if (inReply == nullptr)
    return paramErr;
  AEDisposeDesc(&inReply->selection);
  if (inReply->saveFileName)
    CFRelease(inReply->saveFileName);
  std::memset(inReply, 0, sizeof *inReply);
  return noErr;
}

standin_tb::NavDialogTexts standin_tb::LastNavDialogTexts() {
  std::lock_guard<std::mutex> lock(Records().mutex);
  return Records().lastTexts;
}

std::map<std::string, bool> standin_tb::NavFilterAnswers() {
  std::lock_guard<std::mutex> lock(Records().mutex);
  return Records().filterAnswers;
}

long standin_tb::NavCallbackExceptionCount() {
  return g_callbackExceptions.load();
}

void standin_tb::NavRecordsReset() {
  std::lock_guard<std::mutex> lock(Records().mutex);
  Records().filterAnswers.clear();
  Records().lastTexts = NavDialogTexts();
  g_callbackExceptions = 0;
}

NavDialogRef standin_tb::NewBareNavDialog() {
  ++g_liveDialogs;
  return new __NavDialog;
}

long standin_tb::NavLiveDialogCount() {
  return g_liveDialogs.load();
}
