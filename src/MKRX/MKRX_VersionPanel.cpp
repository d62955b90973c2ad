/*
 * Builds the version panel from its nib, with a version popup and an info button. Choosing a popup
 * item broadcasts a display-version message with that item's bit set, and clicking the info button
 * broadcasts a show-info message. RegisterMessageCallbacks wires these messages to the sheet panel
 * and the sheet view. UpdateVersionMenu reflects a version set back into the popup through
 * SetControlValueSilently. The popup's title is dropped whenever the panel is narrower than
 * kTitleRoom.
 */
#include "MKRX/MKRX_VersionPanel.h"

#include "GLIB/GLIB_LogMessage.h"
#include "MKRX/MKRX_SheetPanel.h"
#include "MKRX/MKRX_SheetView.h"
#include "MKRX/MKRX_Signatures.h"
#include "PPXA/PPXA_ViewFromNib.h"
#include "USTR/USTR_LocalizedString.h"

#include <HIServices/Icons.h>
#include <HIToolbox/ControlDefinitions.h>

namespace {

constexpr ControlID kVersionPanelID = {0x56657250, 0};  // 'VerP'
constexpr ControlID kVersionPopupID = {0x56507562, 0};  // 'VPub'
constexpr ControlID kInfoButtonID = {0x566E666F, 0};    // 'Vnfo'
constexpr OSType kInfoIcon = 0x496E666F;                // 'Info'
constexpr CGFloat kTitleRoom = 113;

}  // namespace

MKRX_VersionPanel::MKRX_VersionPanel() {
  ControlRef view = nullptr;
  // If the nib view is missing, the panel logs the problem and returns unattached, with no
  // controls and no handlers.
  if (PPXA::CreateViewFromNib(CFSTR("MKRX_Resources"), CFSTR("Version Panel"), kVersionPanelID,
                              &view) != noErr ||
      view == nullptr) {
    GLIB_LogMessage::Log(GLIB_SEVERITY_ERROR, "The version panel's nib view is missing", __FILE__,
                         __LINE__);
    return;
  }
  Attach(view);
  CFRelease(view);
  InitControls();
  PPx::ControlDrawDoer::Install(SysEventTarget());
  InstallBoundsChangedDoer();
}

MKRX_VersionPanel::~MKRX_VersionPanel() {
  // The listeners keep the dispatcher otherwise.
  GLIB_MessageDispatcher::UnregisterAll();
}

void MKRX_VersionPanel::InitControls() {
  HIViewRef root = GetSysView();
  HIViewRef popup = nullptr;
  // A missing popup leaves m_VersionPopup unattached; SelectFirstVersion checks for this case.
  if (HIViewFindByID(root, kVersionPopupID, &popup) == noErr && popup)
    m_VersionPopup.Attach(popup);
  HIViewRef info = nullptr;
  if (HIViewFindByID(root, kInfoButtonID, &info) == noErr && info) {
    m_InfoButton.Attach(info);
    IconRef icon = nullptr;
    if (GetIconRef(kOnSystemDisk, kMKRX_Creator, kInfoIcon, &icon) == noErr && icon) {
      ControlButtonContentInfo content{};
      content.contentType = kControlContentIconRef;
      content.u.iconRef = icon;
      // The button borrows the icon: the panel keeps it.
      m_InfoIcon.Reset(icon);
      SetControlData(info, kControlEntireControl, kControlIconContentTag, sizeof content, &content);
    }
  }
  // The title and callbacks are set whether or not the popup and button were found.
  m_VersionPopup.SetControlTitle(iUSTR_GetLocalizedString(CFSTR("CKRX_Version")));
  m_VersionPopup.Register(new GLIB_Callback<MKRX_VersionPanel, UCTL_ControlValueChangedMessage>(
      this, &MKRX_VersionPanel::DoVersionPopupValueChanged));
  m_InfoButton.Register(new GLIB_Callback<MKRX_VersionPanel, UCTL_ControlClickedMessage>(
      this, &MKRX_VersionPanel::DoVersionInfoButtonClicked));
}

void MKRX_VersionPanel::SetVersions(std::vector<USTR_String> const& names) {
  USTR_StringVector items;
  // At most kMaxEntries names are listed, the same limit DoVersionPopupValueChanged enforces.
  for (std::size_t i = 0; i < names.size() && i < kMaxEntries; ++i)
    items.push_back(names[i]);
  m_VersionPopup.SetMenuItems(items);
}

void MKRX_VersionPanel::SelectFirstVersion() {
  // Nothing happens without a popup, when the first item is already selected, or when the menu is
  // empty.
  if (m_VersionPopup.GetView() == nullptr || m_VersionPopup.ControlValue() == 1 ||
      m_VersionPopup.MenuItems().empty())
    return;
  m_VersionPopup.SetControlValue(1);
}

void MKRX_VersionPanel::UpdateVersionMenu(MKRX_VersionSet const& versions) {
  long selection = -1;
  // The lowest set bit becomes the selection; an empty set gives −1.
  for (std::size_t bit = 0; bit < versions.size(); ++bit)
    if (versions.test(bit)) {
      selection = static_cast<long>(bit);
      break;
    }
  m_VersionPopup.SetControlValueSilently(selection);
}

void MKRX_VersionPanel::RegisterMessageCallbacks(MKRX_SheetPanel* sheetPanel) {
  Register(new GLIB_Callback<MKRX_SheetPanel, MKRX_DisplayVersionChangedMessage>(
      sheetPanel, &MKRX_SheetPanel::DoDisplayVersionChanged));
}

void MKRX_VersionPanel::RegisterMessageCallbacks(MKRX_SheetView* view) {
  Register(new GLIB_Callback<MKRX_SheetView, MKRX_DisplayVersionChangedMessage>(
      view, &MKRX_SheetView::DoDisplayVersionChanged));
  Register(new GLIB_Callback<MKRX_SheetView, MKRX_ShowVersionInfoMessage>(
      view, &MKRX_SheetView::DoShowVersionInfo));
}

void MKRX_VersionPanel::DoVersionPopupValueChanged(UCTL_ControlValueChangedMessage const&) {
  long const value = m_VersionPopup.ControlValue();
  // Values outside 0 to kMaxEntries − 1 broadcast nothing. For example, a value of 2 sends a set
  // with only bit 2.
  if (value < 0 || value >= static_cast<long>(kMaxEntries))
    return;
  MKRX_VersionSet versions;
  versions.set(static_cast<std::size_t>(value));
  BroadcastMessage(MKRX_DisplayVersionChangedMessage(versions));
}

void MKRX_VersionPanel::DoVersionInfoButtonClicked(UCTL_ControlClickedMessage const&) {
  BroadcastMessage(MKRX_ShowVersionInfoMessage());
}

OSStatus MKRX_VersionPanel::DoControlBoundsChanged(PPx::SysCarbonEvent&, ControlRef control,
                                                   UInt32 attributes, const HIRect&,
                                                   const HIRect& current) {
  // Subviews' changes come up here too.
  if (control != GetSysView())
    return eventNotHandledErr;
  // Only size changes retitle the popup: a panel 100 wide shows no title, while one 113 wide or
  // more shows the localized word.
  if (attributes & kControlBoundsChangeSizeChanged)
    m_VersionPopup.SetControlTitle(current.size.width >= kTitleRoom
                                       ? iUSTR_GetLocalizedString(CFSTR("CKRX_Version"))
                                       : USTR_String());
  return noErr;
}

OSStatus MKRX_VersionPanel::DoControlDraw(PPx::SysCarbonEvent&, ControlRef, ControlPartCode,
                                          RgnHandle, CGContextRef) {
  // Draws nothing and reports the event as handled.
  return noErr;
}
