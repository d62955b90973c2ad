#include "MKRX/MKRX_FileListWindow.h"

#include "GFIL/mac/GFIL_FileSpecMacOS.h"
#include "MKRX/MKRX_PaletteManager.h"
#include "MKRX/iMKRX_WindowOwner.h"
#include "PPXA/iPPXA_CFHolder.h"
#include "UMAC/UMAC_FileUtils.h"
#include "UMAC/UMAC_PlatformDetector.h"
#include "USTR/USTR_LocalizedString.h"

#include <Carbon/TextCommon.h>
#include <HIToolbox/MacWindows.h>
#include <PPx/PPxSignature.h>

#include <cstring>

namespace {

constexpr PropertyTag kFileListWindowTag = 0x464C7357;         // 'FLsW'
constexpr ControlID kFileListBrowser = {0x46427277, 0};        // 'FBrw'
constexpr ControlID kMessageText = {0x4D657367, 0};            // 'Mesg'
constexpr ControlID kPathText = {0x50617468, 0};               // 'Path'
constexpr DataBrowserPropertyID kFileNameColumn = 0x464E616D;  // 'FNam'
constexpr DataBrowserPropertyID kDetailsColumn = 0x44746C73;   // 'Dtls'

OSStatus SetText(DataBrowserItemDataRef itemData, std::string const& text) {
  PPXA::iPPXA_CFHolder<CFStringRef> const cf(
      CFStringCreateWithCString(nullptr, text.c_str(), GetApplicationTextEncoding()));
  return cf.Get() ? SetDataBrowserItemDataText(itemData, cf.Get()) : noErr;
}

// The folder part of a classic path: up to and with its last ':'.
std::string FolderOf(std::string const& path) {
  std::size_t const colon = path.rfind(':');
  return colon == std::string::npos ? std::string() : path.substr(0, colon + 1);
}

std::string ClassicPath(GFIL_FileSpec const& file) {
  std::string path;
  UMAC_FSRefToClassicPath(GFIL_FileSpecMacOS(file).AsFSRef(), path);
  return path;
}

}  // namespace

MKRX_FileListItem::MKRX_FileListItem(std::string const& path, std::string const& details)
    : m_FileName(path.rfind(':') == std::string::npos ? path : path.substr(path.rfind(':') + 1)),
      m_Details(details) {}

OSStatus MKRX_FileListItem::GetSetData(DataBrowserPropertyID property,
                                       DataBrowserItemDataRef itemData, Boolean setValue) {
  if (setValue)
    return errDataBrowserPropertyNotSupported;
  switch (property) {
    case kFileNameColumn:
      return SetText(itemData, m_FileName);
    case kDetailsColumn:
      return SetText(itemData, m_Details);
    case kDataBrowserItemIsActiveProperty:
      return SetDataBrowserItemDataBooleanValue(itemData, true);
    case kDataBrowserItemIsEditableProperty:
    case kDataBrowserItemIsContainerProperty:
      return SetDataBrowserItemDataBooleanValue(itemData, false);
    default:
      return errDataBrowserPropertyNotSupported;
  }
}

bool MKRX_FileListItem::CompareToItem(PPXA::DataBrowserItem const* other,
                                      DataBrowserPropertyID property) const {
  auto const* that = dynamic_cast<MKRX_FileListItem const*>(other);
  if (that == nullptr)
    return false;
  if (property == kFileNameColumn)
    return std::strcmp(m_FileName.c_str(), that->m_FileName.c_str()) > 0;
  if (property == kDetailsColumn)
    return std::strcmp(m_Details.c_str(), that->m_Details.c_str()) > 0;
  return false;
}

void MKRX_FileListBrowser::InsertFileItem(std::string const& path, std::string const& details) {
  InsertItem(new MKRX_FileListItem(path, details), nullptr);
}

MKRX_FileListWindow::MKRX_FileListWindow() {
  PPx::ThrowIfOSStatus(Initialize(CFSTR("MKRX_Localized"), CFSTR("Invalid File List Window")),
                       "Invalid File List Window");
  InstallHandlersOnWindow();
  InitWindow();
  MKRX_PaletteManager::ConcealPalettes();
}

void MKRX_FileListWindow::InstallHandlersOnWindow() {
  EventTargetRef target = SysEventTarget();
  PPx::CommandProcessDoer::Install(target);
  PPx::CommandUpdateStatusDoer::Install(target);
  iMKRX_SetWindowOwner(GetSysWindow(), PPx::Signature::Get(), kFileListWindowTag, this);
}

void MKRX_FileListWindow::InitWindow() {
  if (UMAC_PlatformDetector::SystemVersion() < 0x1040) {
    HISize const minimum = {526, 250};
    HISize const maximum = {32767, 32767};
    SetWindowResizeLimits(GetSysWindow(), &minimum, &maximum);
  }
  m_Browser.Attach(FindViewByID(kFileListBrowser));
  m_MessageText.Attach(FindViewByID(kMessageText));
  m_PathText.Attach(FindViewByID(kPathText));
  PPXA::iPPXA_CFHolder<CFStringRef> const title(
      iUSTR_GetLocalizedCFString(CFSTR("CKRX_InvalidFiles")));
  SetTitle(title.Get());
}

MKRX_FileListWindow* MKRX_FileListWindow::GetObject(WindowRef window) {
  return iMKRX_WindowOwner<MKRX_FileListWindow>(window, PPx::Signature::Get(), kFileListWindowTag);
}

OSStatus MKRX_FileListWindow::DoCommandProcess(PPx::SysCarbonEvent&, HICommand&, UInt32, UInt32) {
  return eventNotHandledErr;
}

OSStatus MKRX_FileListWindow::DoCommandUpdateStatus(PPx::SysCarbonEvent&, HICommand& command,
                                                    UInt32) {
  if (command.commandID != 0x61626F75)  // 'abou'
    return eventNotHandledErr;
  PPx::EventUtils::SetMenuCommandStatus(command, true);
  return noErr;
}

void MKRX_FileListWindow::SetFileDetails(GFIL_FileSpecVector const& files,
                                         std::vector<std::string> const& reasons,
                                         CFStringRef message) {
  m_MessageText.SetControlText(USTR_CFStringToUString(message));
  m_PathText.SetControlText(
      files.empty() ? USTR_String() : USTR_NStringToUString(FolderOf(ClassicPath(files.front()))));
  for (std::size_t i = 0; i < files.size() && i < reasons.size(); ++i)
    m_Browser.InsertFileItem(ClassicPath(files[i]), reasons[i]);
  m_Browser.SetSortProperty(kFileNameColumn);
  m_Browser.SetSortOrder(kDataBrowserOrderDecreasing);
}
