/*
 * Builds the About dialog from a nib window, fills its controls from the main bundle's info
 * dictionary and localized strings, and answers its close and command events. The constructor
 * loads the window, InitWindow looks up the controls and sets their content, and then the handlers
 * are installed and the object's address is stored on the window. The close box and the
 * close-window command both hide the window, and the status handler enables a fixed list of
 * commands and disables every other. The icon reference taken in InitWindow is released by the
 * destructor.
 */
#include "MKRX/MKRX_AboutDialog.h"

#include "MKRX/MKRX_AboutView.h"
#include "MKRX/MKRX_Signatures.h"
#include "MKRX/iMKRX_Alert.h"
#include "UMAC/UMAC_BundleUtils.h"
#include "USTR/USTR_String.h"

#include <CoreFoundation/CFBundle.h>
#include <HIToolbox/ControlDefinitions.h>
#include <HIToolbox/MacTextEditor.h>

namespace {

constexpr PropertyTag kAboutDialogTag = 0x41627444;  // 'AbtD'

constexpr ControlID kIconID = {0x49636F6E, 0};       // 'Icon'
constexpr ControlID kNameID = {0x4E616D65, 0};       // 'Name'
constexpr ControlID kVersionID = {0x56657273, 0};    // 'Vers'
constexpr ControlID kCopyrightID = {0x28432920, 0};  // '(C) '
constexpr ControlID kLegalID = {0x4C65676C, 0};      // 'Legl'

constexpr UInt32 kCloseWindowCommand = 0x436C7357;  // 'ClsW'
constexpr UInt32 kAllowedCommands[] = {0x636C6F73,  // 'clos'
                                       kCloseWindowCommand,
                                       0x6D696E69,   // 'mini'
                                       0x71756974,   // 'quit'
                                       0x61626F75};  // 'abou'

constexpr SInt16 kLegalMargin = 10;
constexpr long kLegalFontSize = 10 << 16;  // 16.16 fixed

// A missing key or a value that is not a string (a number, say) gives an empty string instead of a
// wrong cast.
USTR_String BundleText(CFStringRef key) {
  CFTypeRef const value = CFBundleGetValueForInfoDictionaryKey(CFBundleGetMainBundle(), key);
  if (value == nullptr || CFGetTypeID(value) != CFStringGetTypeID())
    return USTR_String();
  return USTR_CFStringToUString(static_cast<CFStringRef>(value));
}

}  // namespace

MKRX_AboutDialog::MKRX_AboutDialog() {
  // A failed load shows in the controls' look-up, which throws.
  Initialize(CFSTR("MKRX_Resources"), CFSTR("About Dialog"));
  // InitWindow looks its controls up in the loaded window, so it has to come after Initialize.
  InitWindow();
  InstallHandlersOnWindow();
}

MKRX_AboutDialog::~MKRX_AboutDialog() {
  // The icon is released only here, so the icon control's reference stays good for the dialog's
  // whole life.
  if (m_Icon)
    ReleaseIconRef(m_Icon);
}

void MKRX_AboutDialog::InitWindow() {
  SetTitle(iMKRX_LocalizedText(CFSTR("CKRX_AboutNoltKRX")).Get());
  HIViewRef const icon = FindViewByID(kIconID);
  m_Name.Attach(FindViewByID(kNameID));
  m_Version.Attach(FindViewByID(kVersionID));
  m_Copyright.Attach(FindViewByID(kCopyrightID));
  m_LegalText.Attach(FindViewByID(kLegalID));

  // The icon control gets the IconRef through its content info, and m_Icon keeps it for the
  // destructor.
  m_Icon = UMAC_GetBundleIcon(CFBundleGetMainBundle());
  ControlButtonContentInfo content{};
  content.contentType = kControlContentIconRef;
  content.u.iconRef = m_Icon;
  SetControlData(icon, 0, kControlIconContentTag, sizeof content, &content);
  m_Name.SetControlText(BundleText(CFSTR("CFBundleExecutable")));
  m_Version.SetControlText(BundleText(CFSTR("CFBundleShortVersionString")));
  m_Copyright.SetControlText(
      USTR_CFStringToUString(iMKRX_LocalizedText(CFSTR("CKRX_Copyright")).Get()));
  // CopyCreditsText hands back a string the caller owns, so it is released once the text view has
  // been given it.
  CFStringRef const legal = MKRX_AboutView::CopyCreditsText();
  m_LegalText.SetText(legal);
  CFRelease(legal);
  FormatLegalText();
}

void MKRX_AboutDialog::FormatLegalText() {
  TXNMargins margins = {kLegalMargin, kLegalMargin, kLegalMargin, kLegalMargin};
  m_LegalText.SetMargins(&margins);
  m_LegalText.SetSelection(kTXNStartOffset, kTXNEndOffset);
  // The whole text has to be selected for the size to apply; 10 << 16 = 655360 is 10 points.
  m_LegalText.SetFontSize(kLegalFontSize, kTXNStartOffset, kTXNEndOffset);
  m_LegalText.SetWordWrapState(kTXNAutoWrap);
  m_LegalText.SetJustification(kTXNCenter);
  m_LegalText.SetPrivileges(kTXNReadOnly);
  // The selection is collapsed to the start and hidden, so the read-only view shows no highlight.
  m_LegalText.SetSelection(kTXNStartOffset, kTXNStartOffset);
  m_LegalText.ShowSelection(false);
  m_LegalText.Focus(true);
}

void MKRX_AboutDialog::InstallHandlersOnWindow() {
  EventTargetRef const target = SysEventTarget();
  PPx::CommandProcessDoer::Install(target);
  PPx::CommandUpdateStatusDoer::Install(target);
  // The property holds the object's address, not a copy, which lets the object be found from the
  // WindowRef; it is good only while the object lives.
  MKRX_AboutDialog* self = this;
  SetWindowProperty(GetSysWindow(), kMKRX_Creator, kAboutDialogTag, sizeof self, &self);
}

OSStatus MKRX_AboutDialog::DoWindowClose(PPx::SysCarbonEvent&, WindowRef) {
  Hide();
  return noErr;
}

OSStatus MKRX_AboutDialog::DoCommandProcess(PPx::SysCarbonEvent&, HICommand& command, UInt32,
                                            UInt32) {
  // Every other command gets eventNotHandledErr, so it goes on to the next handler.
  if (command.commandID != kCloseWindowCommand)
    return eventNotHandledErr;
  Hide();
  return noErr;
}

OSStatus MKRX_AboutDialog::DoCommandUpdateStatus(PPx::SysCarbonEvent&, HICommand& command, UInt32) {
  bool enabled = false;
  // Enabled when the ID matches any of the five listed commands; an unlisted command is reported
  // disabled, not left alone.
  for (UInt32 allowed : kAllowedCommands)
    enabled = enabled || command.commandID == allowed;
  PPx::EventUtils::SetMenuCommandStatus(command, enabled);
  return noErr;
}
