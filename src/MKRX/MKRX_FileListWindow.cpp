/*
 * Shows a read-only list of files with a reason beside each name, under a message and the folder
 * of the first file. SetFileDetails fills it in one pass: both texts, one MKRX_FileListItem per
 * file and reason, a sort by name, then FitReasons. FitReasons widens the reason column to its
 * longest text and grows the window as far as the screen's available width allows. The window
 * registers itself under a property tag when it is built, so GetObject can map a WindowRef back to
 * the object.
 */
#include "MKRX/MKRX_FileListWindow.h"

#include "GFIL/mac/GFIL_FileSpecMacOS.h"
#include "MKRX/MKRX_PaletteManager.h"
#include "MKRX/iMKRX_OneLineText.h"
#include "MKRX/iMKRX_WindowOwner.h"
#include "PPXA/iPPXA_CFHolder.h"
#include "UMAC/UMAC_FileUtils.h"
#include "UMAC/UMAC_PlatformDetector.h"
#include "USTR/USTR_LocalizedString.h"

#include <Carbon/TextCommon.h>
#include <HIToolbox/Appearance.h>
#include <HIToolbox/MacWindows.h>
#include <PPx/PPxSignature.h>
#include <QD/QuickDraw.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr PropertyTag kFileListWindowTag = 0x464C7357;         // 'FLsW'
constexpr ControlID kFileListBrowser = {0x46427277, 0};        // 'FBrw'
constexpr ControlID kMessageText = {0x4D657367, 0};            // 'Mesg'
constexpr ControlID kPathText = {0x50617468, 0};               // 'Path'
constexpr DataBrowserPropertyID kFileNameColumn = 0x464E616D;  // 'FNam'
constexpr DataBrowserPropertyID kDetailsColumn = 0x44746C73;   // 'Dtls'
// Beside a cell's text: its indent and margin, and room for the vertical scroll bar.
constexpr long kCellMargins = 12;
constexpr long kScrollBarRoom = 16;

// The holder takes the created string; it holds null when the text cannot be converted in the
// application's text encoding.
PPXA::iPPXA_CFHolder<CFStringRef> CFText(std::string const& text) {
  return PPXA::iPPXA_CFHolder<CFStringRef>(
      CFStringCreateWithCString(nullptr, text.c_str(), GetApplicationTextEncoding()));
}

OSStatus SetText(DataBrowserItemDataRef itemData, std::string const& text) {
  PPXA::iPPXA_CFHolder<CFStringRef> const cf = CFText(text);
  return cf.Get() ? SetDataBrowserItemDataText(itemData, cf.Get()) : noErr;
}

// The width of the widest text, measured in the system font: no smaller than the list's own.
long WidestText(std::vector<std::string> const& texts) {
  long widest = 0;
  for (std::string const& text : texts) {
    PPXA::iPPXA_CFHolder<CFStringRef> const cf = CFText(text);
    Point size = {0, 0};
    SInt16 baseline = 0;
    if (cf.Get() && GetThemeTextDimensions(cf.Get(), kThemeSystemFont, kThemeStateActive, false,
                                           &size, &baseline) == noErr)
      widest = std::max<long>(widest, size.h);
  }
  return widest;
}

// The folder part of a classic path: up to and with its last ':'.
std::string FolderOf(std::string const& path) {
  // For example "Disk:Jobs:a.tif" gives "Disk:Jobs:", and a path with no colon gives an empty
  // string.
  std::size_t const colon = path.rfind(':');
  return colon == std::string::npos ? std::string() : path.substr(0, colon + 1);
}

std::string ClassicPath(GFIL_FileSpec const& file) {
  std::string path;
  UMAC_FSRefToClassicPath(GFIL_FileSpecMacOS(file).AsFSRef(), path);
  return path;
}

}  // namespace

// The name is what follows the last colon: "Disk:Jobs:a.tif" gives "a.tif", and a path with no
// colon is kept whole.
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
    // Every row is active and is neither editable nor a container, so the list stays flat and
    // cannot be edited in place.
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
  // Against a row of any other type, or on any other column, this row never counts as greater.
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
  // A null parent puts the row at the top level; the new row is handed to the browser and no
  // pointer to it is kept here.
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
  // Storing this object under the signature and tag is what lets GetObject find it again from the
  // WindowRef.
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
  // A folder's path is one long word: wrapped, only its first line would show.
  iMKRX_ShowOnOneLineCutInTheMiddle(m_PathText.GetView());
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
  // Only the about command is enabled by this window; any other command is left for later handlers
  // to judge.
  if (command.commandID != 0x61626F75)  // 'abou'
    return eventNotHandledErr;
  PPx::EventUtils::SetMenuCommandStatus(command, true);
  return noErr;
}

void MKRX_FileListWindow::SetFileDetails(GFIL_FileSpecVector const& files,
                                         std::vector<std::string> const& reasons,
                                         CFStringRef message) {
  m_MessageText.SetControlText(USTR_CFStringToUString(message));
  // The path line shows the folder of the first file only; with no files it is cleared.
  m_PathText.SetControlText(
      files.empty() ? USTR_String() : USTR_NStringToUString(FolderOf(ClassicPath(files.front()))));
  // Rows pair files with reasons by index and stop at the shorter list, so surplus files or
  // reasons get no row.
  for (std::size_t i = 0; i < files.size() && i < reasons.size(); ++i)
    m_Browser.InsertFileItem(ClassicPath(files[i]), reasons[i]);
  m_Browser.SetSortProperty(kFileNameColumn);
  m_Browser.SetSortOrder(kDataBrowserOrderDecreasing);
  // The reasons passed on are cut to the same count, so the column is measured only against texts
  // that have rows.
  FitReasons(std::vector<std::string>(reasons.begin(),
                                      reasons.begin() + std::min(files.size(), reasons.size())));
}

void MKRX_FileListWindow::FitReasons(std::vector<std::string> const& reasons) {
  // The reader's messages are long: their column grows to the widest, and the window with it as
  // far as the screen allows; beyond that the rows scroll across.
  ControlRef browser = m_Browser.GetSysView();
  UInt16 nameWidth = 0;
  UInt16 reasonWidth = 0;
  if (GetDataBrowserTableViewNamedColumnWidth(browser, kFileNameColumn, &nameWidth) != noErr ||
      GetDataBrowserTableViewNamedColumnWidth(browser, kDetailsColumn, &reasonWidth) != noErr)
    return;
  // The width is capped at 0x7FFF, the largest signed 16-bit value. For example, a widest reason
  // of 388 plus 12 wants 400, and a column already that wide is left alone.
  long const wanted = std::min<long>(WidestText(reasons) + kCellMargins, 0x7FFF);
  if (wanted <= reasonWidth)
    return;
  SetDataBrowserTableViewNamedColumnWidth(browser, kDetailsColumn, static_cast<UInt16>(wanted));
  HIRect frame = CGRectMake(0, 0, 0, 0);
  HIViewGetFrame(browser, &frame);
  // The browser must hold both columns and the scroll bar. With a name column of 150, a wanted
  // width of 400 and a frame 500 wide, it needs 150 + 400 + 16 - 500 = 66 more.
  long const grow = nameWidth + wanted + kScrollBarRoom - static_cast<long>(CGRectGetWidth(frame));
  Rect bounds = {0, 0, 0, 0};
  Rect screen = {0, 0, 0, 0};
  if (grow <= 0 || GetWindowBounds(GetSysWindow(), kWindowContentRgn, &bounds) != noErr ||
      GetAvailableWindowPositioningBounds(GetMainDevice(), &screen) != noErr)
    return;
  // The window grows by that amount but never beyond the screen's available width: a window 600
  // wide becomes 666.
  long const width = std::min<long>(bounds.right - bounds.left + grow, screen.right - screen.left);
  // The left edge stays unless the right edge would pass the screen. On a 1024-wide screen
  // starting at 0, a 666-wide window at 500 moves to 358, and it never starts left of the screen.
  long const left = std::max<long>(screen.left, std::min<long>(bounds.left, screen.right - width));
  bounds.left = static_cast<short>(left);
  bounds.right = static_cast<short>(left + width);
  SetWindowBounds(GetSysWindow(), kWindowContentRgn, &bounds);
}
