/*
 * Builds the colour editor from its nib window and wires its controls to the recipe list.
 * Construction runs in a fixed order. The nib loads, then the command handlers and owner tag are
 * installed. InitWindow attaches the controls, fills the list from the custom colour map and
 * registers the callbacks, and finally the palettes are hidden. Every list message (selection, row
 * order, new colour) ends in UpdateButtonStates, which derives the three buttons' states from the
 * selection count and the list's changed flag. OK hands the list's edits to the custom colours,
 * and the window closes only when that save succeeds.
 */
#include "MKRX/MKRX_EditColorDialog.h"

#include "IMPN/IMPN_ColorDatabase.h"
#include "MKRX/MKRX_PaletteManager.h"
#include "MKRX/MKRX_Signatures.h"
#include "MKRX/iMKRX_Alert.h"
#include "MKRX/iMKRX_WindowOwner.h"
#include "UCTL/UCTL_Messages.h"
#include "UMAC/UMAC_PlatformDetector.h"

#include <HIToolbox/HIToolbar.h>
#include <HIToolbox/MacWindows.h>

namespace {

constexpr PropertyTag kEditColorDialogTag = 0x43456444;  // 'CEdD'

}  // namespace

MKRX_EditColorDialog::MKRX_EditColorDialog() {
  // A failed nib load throws before any handler is installed or the window is tagged as this
  // dialog.
  PPx::ThrowIfOSStatus(Initialize(CFSTR("MKRX_Localized"), CFSTR("ColorDB Editor")),
                       "ColorDB Editor");
  InstallHandlersOnWindow();
  InitWindow();
  MKRX_PaletteManager::ConcealPalettes();
}

void MKRX_EditColorDialog::InstallHandlersOnWindow() {
  EventTargetRef const target = SysEventTarget();
  PPx::CommandProcessDoer::Install(target);
  PPx::CommandUpdateStatusDoer::Install(target);
  // Tags the window with this object so that GetObject can map a WindowRef back to the dialog.
  iMKRX_SetWindowOwner(GetSysWindow(), kMKRX_Creator, kEditColorDialogTag, this);
}

void MKRX_EditColorDialog::InitWindow() {
  // Resize limits are set here only when the reported system version is below 0x1040.
  if (UMAC_PlatformDetector::SystemVersion() < 0x1040) {
    HISize const minimum = {412, 210};
    HISize const maximum = {32767, 32767};
    SetWindowResizeLimits(GetSysWindow(), &minimum, &maximum);
  }
  SetAutomaticControlDragTrackingEnabledForWindow(GetSysWindow(), true);
  m_OKButton.Attach(FindViewByID(kOKButtonID));
  // OK starts disabled and is enabled only once the list reports a change; Edit and Delete wait
  // for a selection.
  m_OKButton.SetControlEnabled(false);
  m_CancelButton.Attach(FindViewByID(kCancelButtonID));
  m_EditButton.Attach(FindViewByID(kEditButtonID));
  m_EditButton.SetControlEnabled(false);
  m_DeleteButton.Attach(FindViewByID(kDeleteButtonID));
  m_DeleteButton.SetControlEnabled(false);
  m_ColorDataBrowser.Attach(FindViewByID(kColorDataBrowserID));
  HIViewRef growBox = nullptr;
  // A window without a grow box simply skips the transparency.
  if (HIViewFindByID(HIViewGetRoot(GetSysWindow()), kHIViewWindowGrowBoxID, &growBox) == noErr)
    HIGrowBoxViewSetTransparent(growBox, true);
  // The list is filled before the callbacks are registered, so the rows inserted here send the
  // dialog no message and the buttons keep their initial states.
  m_ColorDataBrowser.Initialize(&IMPN_ColorDatabase::sm_CustomColorMap);
  InstallCallbacks();
}

void MKRX_EditColorDialog::InstallCallbacks() {
  using Clicked = GLIB_Callback<MKRX_EditColorDialog, UCTL_ControlClickedMessage>;
  m_OKButton.Register(new Clicked(this, &MKRX_EditColorDialog::OnOKButtonClicked));
  m_CancelButton.Register(new Clicked(this, &MKRX_EditColorDialog::OnCancelButtonClicked));
  m_EditButton.Register(new Clicked(this, &MKRX_EditColorDialog::OnEditButtonClicked));
  m_DeleteButton.Register(new Clicked(this, &MKRX_EditColorDialog::OnDeleteButtonClicked));
  m_ColorDataBrowser.Register(
      new GLIB_Callback<MKRX_EditColorDialog, UCTL_RowItemSelectionChangedMessage>(
          this, &MKRX_EditColorDialog::OnColorSelectionChanged));
  m_ColorDataBrowser.Register(
      new GLIB_Callback<MKRX_EditColorDialog, UCTL_RowItemOrderChangedMessage>(
          this, &MKRX_EditColorDialog::OnColorOrderChanged));
  // A colour picked on a double-click reaches the dialog only through the list.
  m_ColorDataBrowser.Register(
      new GLIB_Callback<MKRX_EditColorDialog, UCTL_ControlValueChangedMessage>(
          this, &MKRX_EditColorDialog::OnColorChanged));
}

MKRX_EditColorDialog* MKRX_EditColorDialog::GetObject(WindowRef window) {
  return iMKRX_WindowOwner<MKRX_EditColorDialog>(window, kMKRX_Creator, kEditColorDialogTag);
}

void MKRX_EditColorDialog::UpdateButtonStates() {
  // Example: with two rows selected, Edit is disabled (it needs exactly one) and Delete is
  // enabled. OK follows the changed flag, so it stays enabled after a deletion even when nothing
  // is left selected.
  ItemCount const selected =
      m_ColorDataBrowser.GetItemCount(kDataBrowserItemIsSelected, nullptr, false);
  m_EditButton.SetControlEnabled(selected == 1);
  m_DeleteButton.SetControlEnabled(selected > 0);
  m_OKButton.SetControlEnabled(m_ColorDataBrowser.HasListChanged());
}

void MKRX_EditColorDialog::OnOKButtonClicked(UCTL_ControlClickedMessage const&) {
  // Only this dialog's changes go in: recipes it did not touch, and any stored while it was
  // open, stay as they are.
  if (m_ColorDataBrowser.GetEdits().SaveToCustomColors() != kIMPN_ColorFileSaved) {
    // Nothing changed; the dialog stays open, to try again or to cancel.
    iMKRX_ShowWarningByKeys(CFSTR("MKRX_ColorDatabaseNotSavedMsg"),
                            CFSTR("MKRX_ColorDatabaseNotSavedExp"));
    return;
  }
  // Runs only after a successful save, so the palettes resolve their inks against the stored
  // colours before the window closes.
  MKRX_PaletteManager::RefreshDefaultInks();
  Close();
}

void MKRX_EditColorDialog::OnCancelButtonClicked(UCTL_ControlClickedMessage const&) {
  Close();
}

void MKRX_EditColorDialog::OnEditButtonClicked(UCTL_ControlClickedMessage const&) {
  m_ColorDataBrowser.EditSelectedRecipe();
}

void MKRX_EditColorDialog::OnDeleteButtonClicked(UCTL_ControlClickedMessage const&) {
  m_ColorDataBrowser.RemoveSelectedRecipes();
}

void MKRX_EditColorDialog::OnColorSelectionChanged(UCTL_RowItemSelectionChangedMessage const&) {
  UpdateButtonStates();
}

void MKRX_EditColorDialog::OnColorOrderChanged(UCTL_RowItemOrderChangedMessage const&) {
  UpdateButtonStates();
}

void MKRX_EditColorDialog::OnColorChanged(UCTL_ControlValueChangedMessage const&) {
  UpdateButtonStates();
}

OSStatus MKRX_EditColorDialog::DoCommandProcess(PPx::SysCarbonEvent&, HICommand&, UInt32, UInt32) {
  // No command is handled here; every command passes on to the next handler.
  return eventNotHandledErr;
}

OSStatus MKRX_EditColorDialog::DoCommandUpdateStatus(PPx::SysCarbonEvent&, HICommand& command,
                                                     UInt32) {
  // Enables the about command and disables every other command whose status is asked of this
  // window.
  PPx::EventUtils::SetMenuCommandStatus(command, command.commandID == kMKRX_AboutCommand);
  return noErr;
}
