/*
 * The application object runs a fixed start-up sequence, then answers menu commands and the
 * open-documents and quit Apple events. Commands that open windows go through OpenWindowFor inside
 * a catch-all that turns any failure into a warning, and commands it does not know fall back to
 * PPx::CommandConverter. The About window, the About dialog and the job browser are made once and
 * kept in members. The colour editor, ink coverage, add-files and preferences dialogs are
 * allocated on demand and own themselves. Opened documents are registered into sheets, which are
 * then passed to the sheet window manager.
 */
#include "MKRX/MKRX_Application.h"

#include "CKRX/CKRX_FormatNumber.h"
#include "GFIL/GFIL_FileSpec.h"
#include "IMPN/IMPN_ColorDatabase.h"
#include "IMPN/IMPN_Ink.h"
#include "IMPN/IMPN_Preferences.h"
#include "IMPN/IMPN_Registry.h"
#include "MKRX/MKRX_AboutDialog.h"
#include "MKRX/MKRX_AboutWindow.h"
#include "MKRX/MKRX_AddFileDialog.h"
#include "MKRX/MKRX_ColorDatabaseFiles.h"
#include "MKRX/MKRX_ColorProfileCheck.h"
#include "MKRX/MKRX_EditColorDialog.h"
#include "MKRX/MKRX_InkCoverageDialog.h"
#include "MKRX/MKRX_InkSwatchControl.h"
#include "MKRX/MKRX_NavServices.h"
#include "MKRX/MKRX_OriginView.h"
#include "MKRX/MKRX_PaletteManager.h"
#include "MKRX/MKRX_Preferences.h"
#include "MKRX/MKRX_PreferencesDialog.h"
#include "MKRX/MKRX_RegistryWindow.h"
#include "MKRX/MKRX_Signatures.h"
#include "MKRX/MKRX_StoppableTask.h"
#include "MKRX/MKRX_RulerView.h"
#include "MKRX/MKRX_SheetWindowManager.h"
#include "MKRX/MKRX_SplashWindow.h"
#include "MKRX/MKRX_StatusView.h"
#include "MKRX/MKRX_VersionHeaderView.h"
#include "MKRX/MKRX_VersionShoulderView.h"
#include "MKRX/iMKRX_Alert.h"
#include "MKRX/iMKRX_FileReferences.h"
#include "PPXA/PPXA_ColorSwatch.h"
#include "PPXA/PPXA_MessageDialog.h"
#include "PPXA/PPXA_ToggleButton.h"
#include "PPXA/iPPXA_Boundary.h"
#include "PPXA/iPPXA_CFHolder.h"
#include "UMAC/UMAC_AutoAEDescriptor.h"
#include "UMAC/UMAC_CGImage.h"
#include "UMAC/UMAC_PlatformDetector.h"
#include "USTR/USTR_LocalizedString.h"

#include <Help/AppleHelp.h>
#include <HIServices/Icons.h>
#include <HIToolbox/Menus.h>
#include <PPx/SysNib.h>

#include <string>
#include <vector>

namespace {

constexpr UInt32 kOptionKeyModifier = 0x0800;

constexpr MenuCommand kAbout = 0x61626F75;        // 'abou'
constexpr MenuCommand kColorEditor = 0x436C7245;  // 'ClrE'
constexpr MenuCommand kInkCoverage = 0x49537672;  // 'ISvr'
constexpr MenuCommand kRefreshInks = 0x496E6B53;  // 'InkS'
constexpr MenuCommand kJobBrowser = 0x534A4272;   // 'SJBr'
constexpr MenuCommand kOpen = 0x6F70656E;         // 'open'
constexpr MenuCommand kPreferences = 0x70726566;  // 'pref'
constexpr MenuCommand kQuit = 0x71756974;         // 'quit'

// The application's own menu commands: each is enabled whatever window is in front, unless that
// window's own command status answers first.
constexpr MenuCommand kApplicationCommands[] = {kAbout, kColorEditor, kInkCoverage, kJobBrowser,
                                                kOpen,  kPreferences, kQuit};

// Pairs the name of a bundled .icns resource with the icon type it is registered under for
// kMKRX_Creator.
struct IconResource {
  const char* name;
  OSType type;
};

// Before 10.4 the toolbar's grouped buttons draw these registered icons.
constexpr IconResource kOlderSystemIcons[] = {
    {"ShowHideRulers", 0x56526C72},           // 'VRlr'
    {"ShowHideGuides", 0x56476964},           // 'VGid'
    {"ShowHideEdgeInformation", 0x53484564},  // 'SHEd'
    {"PressSheetEdge", 0x53456467},           // 'SEdg'
    {"BleedEdges", 0x42456467},               // 'BEdg'
    {"PageEdges", 0x50456467},                // 'PEdg'
    {"PageNumbers", 0x504E756D},              // 'PNum'
    {"TypeSafetyEdges", 0x54795366},          // 'TySf'
};

// The sheet's icon is drawn from "Surface" and the surface's from "SourceFile".
constexpr IconResource kIcons[] = {
    {"Job", 0x496D706E},                    // 'Impn'
    {"Signature", 0x5369676E},              // 'Sign'
    {"Surface", 0x53686574},                // 'Shet'
    {"SourceFile", 0x53757266},             // 'Surf'
    {"Separation", 0x5365706E},             // 'Sepn'
    {"WSSingleSided", 0x536E676C},          // 'Sngl'
    {"WSSheetWise", 0x53687457},            // 'ShtW'
    {"WSPerfector", 0x50657266},            // 'Perf'
    {"WSWorkNTurn", 0x5754726E},            // 'WTrn'
    {"WSWorkNTumble", 0x57546D62},          // 'WTmb'
    {"PageOrientationUp", 0x50675570},      // 'PgUp'
    {"PageOrientationDown", 0x5067446E},    // 'PgDn'
    {"PageOrientationLeft", 0x50674C66},    // 'PgLf'
    {"PageOrientationRight", 0x50675274},   // 'PgRt'
    {"InkOpaque", 0x496F7071},              // 'Iopq'
    {"InkOpaquePressed", 0x496F7070},       // 'Iopp'
    {"InkTransparent", 0x49747071},         // 'Itpq'
    {"InkTransparentPressed", 0x49747070},  // 'Itpp'
    {"UnknownInk", 0x3F496E6B},             // '?Ink'
    {"Info", 0x496E666F},                   // 'Info'
    {"Swap", 0x53776170},                   // 'Swap'
};

using StringHolder = PPXA::iPPXA_CFHolder<CFStringRef>;
using URLHolder = PPXA::iPPXA_CFHolder<CFURLRef>;

StringHolder NewString(const char* text) {
  // A string that cannot be made from the UTF-8 text leaves the holder null.
  return StringHolder(CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8));
}

bool IsOlderThanTiger() {
  // The reported version is compared as a signed 16-bit value against 0x1040.
  return static_cast<SInt16>(UMAC_PlatformDetector::SystemVersion()) < 0x1040;
}

// One caution alert for an open-documents event whose files were not all taken.
void ReportIgnoredFiles(long ignored) {
  // Zero, or any negative count, shows nothing; exactly one uses the singular keys; more fill the
  // count into the localized format, so 3 gives the plural title with 3 in it.
  if (ignored == 1) {
    iMKRX_ShowWarningByKeys(CFSTR("CKRX_PreviewFileIgnored"), CFSTR("CKRX_PreviewFileIgnoredExp"));
  } else if (ignored > 1) {
    iMKRX_LocalizedText const format(CFSTR("CKRX_PreviewFilesIgnored"));
    StringHolder const title(
        CFStringCreateWithFormat(nullptr, nullptr, format.Get(), static_cast<int>(ignored)));
    iMKRX_LocalizedText const explanation(CFSTR("CKRX_PreviewFilesIgnoredExp"));
    PPXA::MessageDialog::ShowWarning(title.Get(), explanation.Get(), nullptr, nullptr, nullptr);
  }
}

// The user's database could not be read; aside is where it went (empty: it stayed in place).
void ReportUnreadableUserDatabase(std::string const& aside) {
  if (aside.empty()) {
    iMKRX_ShowWarningByKeys(CFSTR("MKRX_UserDatabaseUnreadableMsg"),
                            CFSTR("MKRX_UserDatabaseNotMovedExp"));
    return;
  }
  // rfind returns npos when there is no '/', and npos + 1 wraps to 0, so the whole string is kept;
  // "/a/b/Colors.bak" gives "Colors.bak".
  StringHolder const name(NewString(aside.substr(aside.rfind('/') + 1).c_str()));
  iMKRX_LocalizedText const format(CFSTR("MKRX_UserDatabaseUnreadableExp"));
  StringHolder const explanation(CFStringCreateWithFormat(nullptr, nullptr, format.Get(),
                                                          name.Get() ? name.Get() : CFSTR("")));
  iMKRX_ShowWarning(CFSTR("MKRX_UserDatabaseUnreadableMsg"), explanation.Get());
}

}  // namespace

MKRX_Application::MKRX_Application() = default;

MKRX_Application::~MKRX_Application() = default;

void MKRX_Application::Initialize() {
  // Preferences are loaded first because the splash-screen decision below reads them.
  MKRX_Preferences::LoadPreferences();
  InitMenu();
  RegisterIcons();
  RegisterClasses();
  InstallEventHandlers();
  if (MKRX_Preferences::sm_ShowSplashScreen)
    ShowSplashScreen();
  RegisterHelpBook();
  LoadColorDatabase();
  CheckColorProfiles();
  ApplyDefaultSpotColor();
  SetupLocale();
  MKRX_PaletteManager::CreatePalettes();
}

void MKRX_Application::ApplyDefaultSpotColor() {
  IMPN_RGBColor8 const& spot = IMPN_Preferences::sm_DefaultSpotColor;
  // The preference colour is copied component by component into the default ink colour.
  IMPN_Ink::sm_DefaultColor = IMPN_RGBColor8(spot.red, spot.green, spot.blue);
}

void MKRX_Application::InitMenu() {
  PPx::SysNib nib;
  nib.Initialize(CFSTR("MKRX_Localized"));
  nib.SetMenuBar(CFSTR("MenuBar"));
  // Each call looks up the first menu item carrying the command anywhere in the menu bar.
  SetMenuIcon(0x50616E54, CFSTR("PanTool.png"));         // 'PanT'
  SetMenuIcon(0x4D657354, CFSTR("MeasureTool.png"));     // 'MesT'
  SetMenuIcon(0x5A6F6D54, CFSTR("ZoomTool.png"));        // 'ZomT'
  SetMenuIcon(0x44656E54, CFSTR("EyedropperTool.png"));  // 'DenT'
}

void MKRX_Application::SetMenuIcon(MenuCommand command, CFStringRef imageName) {
  MenuRef menu = nullptr;
  MenuItemIndex item = 0;
  // A command absent from the menu bar is skipped without error, and so is an image that does not
  // load.
  if (GetIndMenuItemWithCommandID(nullptr, command, 1, &menu, &item) != noErr)
    return;
  UMAC_CGImage image;
  image.LoadPNGFromBundle(imageName);
  if (!image.IsNull())
    SetMenuItemIconHandle(menu, item, kMenuCGImageRefType, reinterpret_cast<Handle>(image.Get()));
}

void MKRX_Application::RegisterIcons() {
  // The older-system icons are registered first and only below 0x1040; kIcons are registered on
  // every system.
  if (IsOlderThanTiger())
    for (IconResource const& icon : kOlderSystemIcons)
      RegisterIcon(NewString(icon.name).Get(), icon.type);
  for (IconResource const& icon : kIcons)
    RegisterIcon(NewString(icon.name).Get(), icon.type);
}

OSStatus MKRX_Application::RegisterIcon(CFStringRef resourceName, OSType iconType) {
  URLHolder const url(
      CFBundleCopyResourceURL(CFBundleGetMainBundle(), resourceName, CFSTR("icns"), nullptr));
  FSRef file;
  if (!url.Get() || !CFURLGetFSRef(url.Get(), &file))
    return fnfErr;
  IconRef icon = nullptr;
  OSStatus const status = RegisterIconRefFromFSRef(kMKRX_Creator, iconType, &file, &icon);
  if (status == noErr)
    ReleaseIconRef(icon);  // the registry keeps its own reference
  return status;
}

void MKRX_Application::RegisterClasses() {
  PPXA::ColorSwatch::Register();
  PPXA::ToggleButton::Register();
  MKRX_InkSwatchControl::Register();
  MKRX_OriginView::Register();
  MKRX_RulerView::Register();
  MKRX_StatusView::Register();
  MKRX_VersionHeaderView::Register();
  MKRX_VersionShoulderView::Register();
}

void MKRX_Application::InstallEventHandlers() {
  PPx::CommandConverter::Install(SysEventTarget());
}

void MKRX_Application::ShowSplashScreen() {
  // The splash window runs its own course and deletes itself.
  new MKRX_SplashWindow();
}

OSStatus MKRX_Application::RegisterHelpBook() {
  URLHolder const url(CFBundleCopyBundleURL(CFBundleGetMainBundle()));
  FSRef bundle;
  if (!url.Get() || !CFURLGetFSRef(url.Get(), &bundle))
    return fnfErr;
  // As with the icons, a bundle URL that gives no FSRef returns fnfErr and no help book is
  // registered.
  return AHRegisterHelpBook(&bundle);
}

void MKRX_Application::LoadColorDatabase() {
  std::string const pantone = MKRX_ColorDatabaseFiles::PantonePath();
  // Without the file the built-in process colours are all the Pantone map holds.
  IMPN_ColorDatabase::LoadPantoneColors(pantone);
  if (pantone.empty())
    iMKRX_ShowWarningByKeys(CFSTR("MKRX_PantoneMissingMsg"), CFSTR("MKRX_PantoneMissingExp"));

  std::string const user = MKRX_ColorDatabaseFiles::UserDatabasePath();
  std::string aside;
  // Only a non-empty path is opened, and only the set-aside result is reported, with the location
  // OpenUserDatabase wrote into aside.
  if (!user.empty() && MKRX_ColorDatabaseFiles::OpenUserDatabase(user, &aside) ==
                           MKRX_ColorDatabaseFiles::kUserDatabaseSetAside)
    ReportUnreadableUserDatabase(aside);
}

void MKRX_Application::CheckColorProfiles() {
  std::vector<CFStringRef> const failed = MKRX_ColorProfileCheck::FailedConversions();
  if (failed.empty())
    return;
  USTR_String text = iUSTR_GetLocalizedString(CFSTR("MKRX_InvalidICCProfileExp"));
  for (CFStringRef key : failed)
    text += iUSTR_GetLocalizedString(key);
  text.push_back('.');
  StringHolder const explanation(USTR_UStringToCFString(text));
  iMKRX_ShowWarning(CFSTR("MKRX_InvalidICCProfileMsg"), explanation.Get());
}

void MKRX_Application::SetupLocale() {
  static const char* const kUnitKeys[] = {"CKRX_pt", "CKRX_p", "CKRX_in", "CKRX_mm", "CKRX_cm"};
  CKRX_FormatNumber formatter;
  // Each index from 0 to 4 is cast to IMPN_Units, so kUnitKeys must stay in the order of those
  // values.
  for (int unit = 0; unit < 5; ++unit)
    formatter.SetString(static_cast<IMPN_Units>(unit),
                        iUSTR_GetLocalizedString(NewString(kUnitKeys[unit]).Get()));
}

OSStatus MKRX_Application::DoCommandProcess(PPx::SysCarbonEvent& event, HICommand& command,
                                            UInt32 keyModifiers, UInt32 menuContext) {
  // Refreshing the inks is handled before, and outside, the try below.
  if (command.commandID == kRefreshInks) {
    MKRX_SheetWindowManager::RefreshDefaultInks();
    return noErr;
  }
  // A window that cannot be made (a damaged nib, no memory) costs only itself: the user is
  // told, and the program goes on.
  try {
    // The fallback call is inside the try as well, so an exception from it is also logged and
    // reported; either way the command ends as handled with noErr.
    if (!OpenWindowFor(command.commandID, keyModifiers))
      return PPx::CommandConverter::DoCommandProcess(event, command, keyModifiers, menuContext);
  } catch (...) {
    PPXA::LogCaughtException("a window the application opens");
    iMKRX_ShowWarningByKeys(CFSTR("MKRX_WindowNotOpenedMsg"), CFSTR("MKRX_WindowNotOpenedExp"));
  }
  return noErr;
}

bool MKRX_Application::OpenWindowFor(MenuCommand command, UInt32 keyModifiers) {
  switch (command) {
    case kColorEditor:
      ShowColorEditorDialog();
      return true;
    case kInkCoverage:
      ShowInkCoverageWindow();
      return true;
    case kJobBrowser:
      ShowRegistryWindow();
      return true;
    case kAbout:
      ShowAboutDialog(keyModifiers);
      return true;
    case kOpen:
      ShowAddFilesDialog();
      return true;
    case kPreferences:
      ShowPreferencesDialog();
      return true;
    default:
      return false;
  }
}

OSStatus MKRX_Application::DoCommandUpdateStatus(PPx::SysCarbonEvent& event, HICommand& command,
                                                 UInt32 menuContext) {
  // kRefreshInks is not in the list, so its status comes from CommandConverter.
  for (MenuCommand known : kApplicationCommands)
    if (known == command.commandID) {
      PPx::EventUtils::SetMenuCommandStatus(command, true);
      return noErr;
    }
  return PPx::CommandConverter::DoCommandUpdateStatus(event, command, menuContext);
}

OSStatus MKRX_Application::DoAEOpenDocuments(const AppleEvent& event, AppleEvent&) {
  UMAC_AutoAEDescriptor list;
  OSErr const status = AEGetParamDesc(&event, keyDirectObject, typeAEList, &list.Get());
  // An event without a file list returns that error to its sender and opens nothing.
  if (status != noErr)
    return status;
  long count = 0;
  // If counting fails, count stays 0, so the loop is skipped, nothing is reported and no sheet is
  // added.
  AECountItems(&list.Get(), &count);

  GFIL_FileSpecVector files;
  long notFiles = 0;
  // Apple event list indexes run from 1 to count.
  for (long index = 1; index <= count; ++index) {
    // An item that names no file (not a reference, or one whose file is gone) is ignored like
    // an invalid file, and the others still open.
    FSRef ref;
    if (AEGetNthPtr(&list.Get(), index, typeFSRef, nullptr, nullptr, &ref, sizeof ref, nullptr) !=
            noErr ||
        !iMKRX_AppendFileSpec(ref, files))
      ++notFiles;
  }

  IMPN_Registry registry;
  long const accepted = registry.RegisterFiles(files, false);
  // Four items of which one names no file and two of the three files are accepted give 3 + 1 - 2 =
  // 2 and one plural warning.
  ReportIgnoredFiles(static_cast<long>(files.size()) + notFiles - accepted);

  std::vector<IMPN_Sheet*> sheets;
  // Every sheet the registry holds after the registration is passed on, not only the sheets of
  // newly accepted files.
  registry.GetAllSheets(sheets);
  MKRX_SheetWindowManager::CreateSheetWindows(sheets);
  return noErr;
}

OSStatus MKRX_Application::DoAEQuitApplication(const AppleEvent&, AppleEvent&) {
  MKRX_PaletteManager::SavePaletteStates();
  // Windows that own themselves outlive the loop: their computations end here, not after.
  MKRX_StoppableTask::StopAll();
  return errAEEventNotHandled;  // the standard handling closes the windows and ends the loop
}

void MKRX_Application::ShowColorEditorDialog() {
  auto* dialog = new MKRX_EditColorDialog();  // owns itself; closing it deletes it
  dialog->Show();
  dialog->Select();
}

void MKRX_Application::ShowInkCoverageWindow() {
  // A new, independent dialog each time; it owns itself and closing it deletes it.
  auto* dialog = new MKRX_InkCoverageDialog();
  dialog->Show();
  dialog->Select();
}

void MKRX_Application::ShowRegistryWindow() {
  // The browser is made once; later requests bring the same window forward and do not ask for a
  // folder again.
  if (m_JobBrowser) {
    m_JobBrowser->Show();
    m_JobBrowser->Select();
    return;
  }
  m_JobBrowser = std::make_unique<MKRX_RegistryWindow>();
  m_JobBrowser->Show();
  m_JobBrowser->Select();
  // Only a newly made browser starts a folder chooser, and only after it is shown.
  MKRX_NavServices::ChooseFolder(m_JobBrowser->SysEventTarget(), m_JobBrowser->GetSysWindow());
}

void MKRX_Application::ShowAboutDialog(UInt32 keyModifiers) {
  // With kOptionKeyModifier set the dialog is used, otherwise the picture window; the one not
  // wanted is hidden if it shows, so at most one of them is visible, and both are kept once made.
  if (keyModifiers & kOptionKeyModifier) {
    if (m_AboutWindow && m_AboutWindow->IsVisible())
      m_AboutWindow->Hide();
    if (!m_AboutDialog)
      m_AboutDialog = std::make_unique<MKRX_AboutDialog>();
    m_AboutDialog->Show();
    m_AboutDialog->Select();
  } else {
    if (m_AboutDialog && m_AboutDialog->IsVisible())
      m_AboutDialog->Hide();
    if (!m_AboutWindow)
      m_AboutWindow = std::make_unique<MKRX_AboutWindow>();
    m_AboutWindow->Show();
    m_AboutWindow->Select();
  }
}

void MKRX_Application::ShowAddFilesDialog() {
  auto* dialog = new MKRX_AddFileDialog();  // owns itself; closing it deletes it
  // A new dialog is made on every request and titled before it is shown; its constructor has
  // already hidden the palettes.
  dialog->SetTitle(iMKRX_LocalizedText(CFSTR("CKRX_OpenSeparationFiles")).Get());
  dialog->Show();
  dialog->Select();
}

void MKRX_Application::ShowPreferencesDialog() {
  // One dialog at a time: a second request brings the open one forward.
  MKRX_PreferencesDialog* dialog = MKRX_PreferencesDialog::OpenDialog();
  // OpenDialog gives the dialog already open, or null when there is none.
  if (dialog == nullptr)
    dialog = new MKRX_PreferencesDialog();  // owns itself; closing it deletes it
  dialog->Show();
  dialog->Select();
}
