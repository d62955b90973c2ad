/*
 * Builds the preferences dialog from its nib, binds each control to a member, copies the live
 * IMPN_Preferences values into the controls, and copies them back only on OK. The constructor runs
 * a fixed chain: load the nib, install handlers, look up each pane's controls, load the stored
 * values, then register the value-change callbacks. Swatch changes arrive as commands, and slider
 * or popup changes arrive as callback messages. Both only redraw the two samples, so nothing
 * reaches the store before OK. sm_Open points at the built dialog until its destructor runs.
 */
#include "MKRX/MKRX_PreferencesDialog.h"

#include "CKRX/CKRX_FormatNumber.h"
#include "IMPN/IMPN_Preferences.h"
#include "MKRX/MKRX_Application.h"
#include "MKRX/MKRX_PaletteManager.h"
#include "MKRX/MKRX_Preferences.h"
#include "MKRX/MKRX_SheetWindowManager.h"
#include "MKRX/MKRX_Signatures.h"
#include "MKRX/iMKRX_TabPanes.h"
#include "MKRX/iMKRX_WindowOwner.h"
#include "PPXA/PPXA_ColorSwatch.h"
#include "PPXA/iPPXA_CFHolder.h"
#include "UCTL/UCTL_Messages.h"
#include "USTR/USTR_LocalizedString.h"

#include <HIToolbox/HIToolbar.h>

namespace {

// This key, together with kMKRX_Creator, is the key under which this dialog is stored on its
// window.
constexpr PropertyTag kPreferencesDialogTag = 0x50726644;  // 'PrfD'

// Command IDs sent by the nib's controls and by the window. DoCommandProcess switches on them, and
// DoCommandUpdateStatus enables only the two close ones.
constexpr UInt32 kTabCommand = 0x54616256;           // 'TabV'
constexpr UInt32 kFrameSwatchCommand = 0x46725377;   // 'FrSw'
constexpr UInt32 kScreenSwatchCommand = 0x46675377;  // 'FgSw'
constexpr UInt32 kOKCommand = 0x6F6B2020;            // 'ok  '
constexpr UInt32 kCancelCommand = 0x6E6F7421;        // 'not!'
constexpr UInt32 kCloseCommand = 0x636C6F73;         // 'clos'
constexpr UInt32 kCloseWindowCommand = 0x436C7357;   // 'ClsW'

// The nib's view IDs, each looked up once by the Setup methods or InitWindow. A view that cannot
// be found throws during construction.
constexpr ControlID kTabID = {0x54616256, 0};               // 'TabV'
constexpr ControlID kPressSheetEdgeID = {0x50535377, 0};    // 'PSSw'
constexpr ControlID kBleedEdgeID = {0x42455377, 0};         // 'BESw'
constexpr ControlID kPageEdgeID = {0x50455377, 0};          // 'PESw'
constexpr ControlID kTypeSafetyEdgeID = {0x54535377, 0};    // 'TSSw'
constexpr ControlID kShowImpositionID = {0x53687743, 0};    // 'ShwC'
constexpr ControlID kDefaultSpotID = {0x55495377, 0};       // 'UISw'
constexpr ControlID kGuideLineID = {0x47645377, 0};         // 'GdSw'
constexpr ControlID kFrameSwatchID = {0x46725377, 0};       // 'FrSw'
constexpr ControlID kFrameOpacityID = {0x46724F70, 0};      // 'FrOp'
constexpr ControlID kScreenSwatchID = {0x46675377, 0};      // 'FgSw'
constexpr ControlID kScreenOpacityID = {0x46674F70, 0};     // 'FgOp'
constexpr ControlID kNavigationSampleID = {0x50727677, 0};  // 'Prvw'
constexpr ControlID kZoomToFitID = {0x5A546F46, 0};         // 'ZToF'
constexpr ControlID kRotateUprightID = {0x52745570, 0};     // 'RtUp'
constexpr ControlID kUnitsID = {0x4C6E7255, 0};             // 'LnrU'
constexpr ControlID kLinearPrecisionID = {0x4C6E7250, 0};   // 'LnrP'
constexpr ControlID kAngularPrecisionID = {0x416E6750, 0};  // 'AngP'
constexpr ControlID kSampleTextID = {0x536D7054, 0};        // 'SmpT'

// The opacity sliders get these ranges before their values are set. Both ranges fit in a byte, so
// the std::uint8_t cast in NavigationColor keeps the value intact.
constexpr long kFrameOpacityMinimum = 25;
constexpr long kFrameOpacityMaximum = 100;
constexpr long kScreenOpacityMinimum = 0;
constexpr long kScreenOpacityMaximum = 75;

// Fixed samples with many digits, so that any change of unit or precision shows in the sample
// text.
constexpr double kSampleDistance = 1234.56789878;
constexpr double kSampleAngle = 123.45678987;

// Swatches hold 16 bits a component: the byte goes into both halves.
RGBColor SwatchColor(IMPN_RGBColor8 const& colour) {
  // Worked example: 255 becomes 65535, and 128 becomes 32896 (0x8080).
  return RGBColor{static_cast<unsigned short>(colour.red * 257),
                  static_cast<unsigned short>(colour.green * 257),
                  static_cast<unsigned short>(colour.blue * 257)};
}

// The alpha is dropped here, because the navigation opacities are loaded into the sliders instead.
RGBColor SwatchColor(IMPN_RGBAColor8 const& colour) {
  return SwatchColor(IMPN_RGBColor8(colour.red, colour.green, colour.blue));
}

// This is the inverse of SwatchColor: 32896 / 257 gives back 128. A 16-bit value between two
// multiples of 257 is truncated, so 1000 gives 3.
IMPN_RGBColor8 Color8(PPXA::ColorSwatch const* swatch) {
  RGBColor const colour = swatch->GetSwatchColor();
  return IMPN_RGBColor8(static_cast<std::uint8_t>(colour.red / 257),
                        static_cast<std::uint8_t>(colour.green / 257),
                        static_cast<std::uint8_t>(colour.blue / 257));
}

// "Mixed" does not count as on.
bool IsOn(MCTL_CheckBox const& box) {
  return box.ControlValue() == kUCTL_ButtonOn;
}

UCTL_ButtonValue ButtonValue(bool on) {
  return on ? kUCTL_ButtonOn : kUCTL_ButtonOff;
}

}  // namespace

// Set by the constructor as its last step, so a construction that throws part-way never leaves it
// pointing at an unfinished dialog.
MKRX_PreferencesDialog* MKRX_PreferencesDialog::sm_Open = nullptr;

MKRX_PreferencesDialog::MKRX_PreferencesDialog() {
  // A failed load shows in the controls' look-up, which throws.
  Initialize(CFSTR("MKRX_Localized"), CFSTR("Preferences Dialog"));
  InstallHandlersOnWindow();
  InitWindow();
  MKRX_PaletteManager::ConcealPalettes();
  sm_Open = this;
}

MKRX_PreferencesDialog::~MKRX_PreferencesDialog() {
  // Cleared only when it still names this dialog, so deleting any other instance leaves the
  // registered one in place.
  if (sm_Open == this)
    sm_Open = nullptr;
}

void MKRX_PreferencesDialog::InstallHandlersOnWindow() {
  EventTargetRef const target = SysEventTarget();
  // These two installs let DoCommandProcess and DoCommandUpdateStatus receive the command events
  // sent to the window.
  PPx::CommandProcessDoer::Install(target);
  PPx::CommandUpdateStatusDoer::Install(target);
  // Stores this under kMKRX_Creator and kPreferencesDialogTag on the window, so code that holds
  // only the WindowRef can reach the dialog.
  iMKRX_SetWindowOwner(GetSysWindow(), kMKRX_Creator, kPreferencesDialogTag, this);
}

void MKRX_PreferencesDialog::InitWindow() {
  // Colours can be dropped on the swatches.
  SetAutomaticControlDragTrackingEnabledForWindow(GetSysWindow(), true);
  // The panes are numbered 1 to 3, and the dialog always opens on pane 1.
  m_TabControl.Attach(FindViewByID(kTabID));
  m_TabControl.SetMinValue(1);
  m_TabControl.SetMaxValue(3);
  m_TabControl.SetValue(1);
  // Shows pane 1 and hides the others before the pane controls are looked up.
  AdjustPanels();
  SetupSheetViewPanel();
  SetupNavigationPanel();
  SetupMeasurementPanel();
  // Must follow the Setup calls, because it dereferences every swatch pointer they set.
  LoadPreferences();
  // Callbacks are registered only after the controls hold their loaded values.
  InstallCallbacks();
}

PPXA::ColorSwatch* MKRX_PreferencesDialog::FindSwatch(ControlID const& id) const {
  HIViewRef const view = FindViewByID(id);
  PPXA::iPPXA_CFHolder<CFStringRef> const classID(
      CFStringCreateWithCString(nullptr, PPXA::kColorSwatchViewClassID, kCFStringEncodingUTF8));
  auto* swatch = static_cast<PPXA::ColorSwatch*>(
      HIObjectDynamicCast(reinterpret_cast<HIObjectRef>(view), classID.Get()));
  // Throws instead of returning null, so every swatch member is non-null once InitWindow
  // completes.
  if (swatch == nullptr)
    throw PPx::OSError(errUnknownControl, "The view is no colour swatch");
  return swatch;
}

void MKRX_PreferencesDialog::SetupSheetViewPanel() {
  m_PressSheetEdgeSwatch = FindSwatch(kPressSheetEdgeID);
  m_BleedEdgeSwatch = FindSwatch(kBleedEdgeID);
  m_PageEdgeSwatch = FindSwatch(kPageEdgeID);
  m_TypeSafetyEdgeSwatch = FindSwatch(kTypeSafetyEdgeID);
  m_ShowImpositionCheckBox.Attach(FindViewByID(kShowImpositionID));
  m_DefaultSpotSwatch = FindSwatch(kDefaultSpotID);
  m_GuideLineSwatch = FindSwatch(kGuideLineID);
}

void MKRX_PreferencesDialog::SetupNavigationPanel() {
  m_NavigationFrameSwatch = FindSwatch(kFrameSwatchID);
  m_FrameOpacitySlider.Attach(FindViewByID(kFrameOpacityID));
  m_NavigationScreenSwatch = FindSwatch(kScreenSwatchID);
  m_ScreenOpacitySlider.Attach(FindViewByID(kScreenOpacityID));
  m_NavigationSample.Attach(FindViewByID(kNavigationSampleID));
  m_ZoomToFitCheckBox.Attach(FindViewByID(kZoomToFitID));
  m_RotateUprightCheckBox.Attach(FindViewByID(kRotateUprightID));
}

void MKRX_PreferencesDialog::SetupMeasurementPanel() {
  m_UnitsPopup.Attach(FindViewByID(kUnitsID));
  m_LinearPrecisionSlider.Attach(FindViewByID(kLinearPrecisionID));
  m_AngularPrecisionSlider.Attach(FindViewByID(kAngularPrecisionID));
  m_SampleMeasurementText.Attach(FindViewByID(kSampleTextID));
}

void MKRX_PreferencesDialog::LoadPreferences() {
  m_PressSheetEdgeSwatch->SetSwatchColor(SwatchColor(IMPN_Preferences::sm_PressSheetEdgeColor));
  m_BleedEdgeSwatch->SetSwatchColor(SwatchColor(IMPN_Preferences::sm_BleedEdgeColor));
  m_PageEdgeSwatch->SetSwatchColor(SwatchColor(IMPN_Preferences::sm_PageEdgeColor));
  m_TypeSafetyEdgeSwatch->SetSwatchColor(SwatchColor(IMPN_Preferences::sm_TypeSafetyEdgeColor));
  m_ShowImpositionCheckBox.SetControlValue(ButtonValue(IMPN_Preferences::sm_ShowImpositionOnOpen));
  m_DefaultSpotSwatch->SetSwatchColor(SwatchColor(IMPN_Preferences::sm_DefaultSpotColor));
  m_GuideLineSwatch->SetSwatchColor(SwatchColor(IMPN_Preferences::sm_GuideLineColor));

  m_NavigationFrameSwatch->SetSwatchColor(SwatchColor(IMPN_Preferences::sm_NavigationFrame));
  // The range is set before the value because a Carbon control pins its value to its current
  // range; in the other order, a stored alpha could be clipped to whatever range the nib gave.
  m_FrameOpacitySlider.SetControlRange(kFrameOpacityMinimum, kFrameOpacityMaximum);
  m_FrameOpacitySlider.SetControlValue(IMPN_Preferences::sm_NavigationFrame.alpha);
  m_NavigationScreenSwatch->SetSwatchColor(SwatchColor(IMPN_Preferences::sm_NavigationScreen));
  m_ScreenOpacitySlider.SetControlRange(kScreenOpacityMinimum, kScreenOpacityMaximum);
  m_ScreenOpacitySlider.SetControlValue(IMPN_Preferences::sm_NavigationScreen.alpha);
  // Draws the sample once from the frame and screen values just loaded.
  UpdateSampleNavigationView();

  m_ZoomToFitCheckBox.SetControlValue(ButtonValue(IMPN_Preferences::sm_ZoomToFitWindowOnOpen));
  m_RotateUprightCheckBox.SetControlValue(ButtonValue(IMPN_Preferences::sm_RotateUprightOnOpen));

  // The popup's 1-based value is cast straight to IMPN_Units, so the order of these keys must
  // follow the numbering of IMPN_Units.
  static CFStringRef const kUnitKeys[] = {CFSTR("CKRX_Points"), CFSTR("CKRX_Picas"),
                                          CFSTR("CKRX_Inches"), CFSTR("CKRX_Millimetres"),
                                          CFSTR("CKRX_Centimetres")};
  USTR_StringVector units;
  for (CFStringRef key : kUnitKeys)
    units.push_back(iUSTR_GetLocalizedString(key));
  // The items go in before the value, so the stored value selects an item that already exists.
  m_UnitsPopup.SetMenuItems(units);
  m_UnitsPopup.SetControlValue(IMPN_Preferences::sm_PreferredLinearUnits);
  m_LinearPrecisionSlider.SetControlValue(IMPN_Preferences::sm_LinearUnitPrecision);
  m_AngularPrecisionSlider.SetControlValue(IMPN_Preferences::sm_AngularUnitPrecision);
  UpdateSampleMeasurementText();
}

IMPN_RGBAColor8 MKRX_PreferencesDialog::NavigationColor(PPXA::ColorSwatch const* swatch,
                                                        MCTL_Slider const& opacity) const {
  // The slider value becomes the alpha unchanged: 60 on the frame slider gives alpha 60.
  IMPN_RGBColor8 const colour = Color8(swatch);
  return IMPN_RGBAColor8(colour.red, colour.green, colour.blue,
                         static_cast<std::uint8_t>(opacity.ControlValue()));
}

void MKRX_PreferencesDialog::SavePreferences() {
  // Only the OK command reaches this method, so Cancel and closing leave the live values as they
  // were. Everything is written into the statics before MKRX_Preferences::SavePreferences runs.
  IMPN_Preferences::sm_PressSheetEdgeColor = Color8(m_PressSheetEdgeSwatch);
  IMPN_Preferences::sm_BleedEdgeColor = Color8(m_BleedEdgeSwatch);
  IMPN_Preferences::sm_PageEdgeColor = Color8(m_PageEdgeSwatch);
  IMPN_Preferences::sm_TypeSafetyEdgeColor = Color8(m_TypeSafetyEdgeSwatch);
  IMPN_Preferences::sm_ShowImpositionOnOpen = IsOn(m_ShowImpositionCheckBox);
  IMPN_Preferences::sm_DefaultSpotColor = Color8(m_DefaultSpotSwatch);
  IMPN_Preferences::sm_GuideLineColor = Color8(m_GuideLineSwatch);
  IMPN_Preferences::sm_NavigationFrame =
      NavigationColor(m_NavigationFrameSwatch, m_FrameOpacitySlider);
  IMPN_Preferences::sm_NavigationScreen =
      NavigationColor(m_NavigationScreenSwatch, m_ScreenOpacitySlider);
  IMPN_Preferences::sm_ZoomToFitWindowOnOpen = IsOn(m_ZoomToFitCheckBox);
  IMPN_Preferences::sm_RotateUprightOnOpen = IsOn(m_RotateUprightCheckBox);
  // The popup value is stored as is; it is the same number that UpdateSampleMeasurementText casts
  // to IMPN_Units.
  IMPN_Preferences::sm_PreferredLinearUnits =
      static_cast<std::int32_t>(m_UnitsPopup.ControlValue());
  IMPN_Preferences::sm_LinearUnitPrecision =
      static_cast<std::int32_t>(m_LinearPrecisionSlider.ControlValue());
  IMPN_Preferences::sm_AngularUnitPrecision =
      static_cast<std::int32_t>(m_AngularPrecisionSlider.ControlValue());
  MKRX_Preferences::SavePreferences();
}

void MKRX_PreferencesDialog::InstallCallbacks() {
  using Callback = GLIB_Callback<MKRX_PreferencesDialog, UCTL_ControlValueChangedMessage>;
  // Both opacity sliders share one handler, which rebuilds both colours of the sample.
  m_FrameOpacitySlider.Register(
      new Callback(this, &MKRX_PreferencesDialog::OnNavigationColorChanged));
  m_ScreenOpacitySlider.Register(
      new Callback(this, &MKRX_PreferencesDialog::OnNavigationColorChanged));
  // A change of unit or of either precision only redraws the sample text.
  m_UnitsPopup.Register(new Callback(this, &MKRX_PreferencesDialog::OnUnitsChanged));
  m_LinearPrecisionSlider.Register(new Callback(this, &MKRX_PreferencesDialog::OnPrecisionChanged));
  m_AngularPrecisionSlider.Register(
      new Callback(this, &MKRX_PreferencesDialog::OnPrecisionChanged));
}

void MKRX_PreferencesDialog::AdjustPanels() {
  // Shows the pane that matches the tab control's current value and hides the others.
  iMKRX_ShowCurrentTabPane(m_TabControl);
}

void MKRX_PreferencesDialog::UpdateSampleNavigationView() {
  // Called while the swatches are first filled, before the sample is bound.
  if (m_NavigationSample.GetSysView() == nullptr)
    return;
  m_NavigationSample.SetFrameColor(NavigationColor(m_NavigationFrameSwatch, m_FrameOpacitySlider),
                                   false);
  m_NavigationSample.SetScreenColor(
      NavigationColor(m_NavigationScreenSwatch, m_ScreenOpacitySlider), false);
  // Both colours are set first, and then a single refresh redraws the sample.
  m_NavigationSample.Refresh();
}

void MKRX_PreferencesDialog::UpdateSampleMeasurementText() {
  // Reads the popup and sliders rather than the stored preferences, so the sample previews choices
  // that are not yet saved.
  CKRX_FormatNumber format;
  m_SampleMeasurementText.SetControlText(format.FormatDistanceAngleVector(
      kSampleDistance, kSampleAngle, static_cast<IMPN_Units>(m_UnitsPopup.ControlValue()),
      static_cast<unsigned long>(m_LinearPrecisionSlider.ControlValue()),
      static_cast<unsigned long>(m_AngularPrecisionSlider.ControlValue())));
  // Hidden and shown again, so that the new text is drawn.
  m_SampleMeasurementText.SetControlVisible(false);
  m_SampleMeasurementText.SetControlVisible(true);
}

void MKRX_PreferencesDialog::OnNavigationColorChanged(UCTL_ControlValueChangedMessage const&) {
  UpdateSampleNavigationView();
}

void MKRX_PreferencesDialog::OnUnitsChanged(UCTL_ControlValueChangedMessage const&) {
  UpdateSampleMeasurementText();
}

void MKRX_PreferencesDialog::OnPrecisionChanged(UCTL_ControlValueChangedMessage const&) {
  UpdateSampleMeasurementText();
}

OSStatus MKRX_PreferencesDialog::DoCommandProcess(PPx::SysCarbonEvent&, HICommand& command, UInt32,
                                                  UInt32) {
  switch (command.commandID) {
    case kTabCommand:
      // Only a change made in the tab control itself switches panes. The same command from any
      // other source is swallowed with noErr.
      if (command.attributes == kHICommandFromControl)
        AdjustPanels();
      return noErr;
    // A swatch reports its change as a command rather than a callback, so its sample redraw
    // happens here.
    case kFrameSwatchCommand:
    case kScreenSwatchCommand:
      UpdateSampleNavigationView();
      return noErr;
    case kOKCommand:
      // Saving comes first because the two refreshes below act on the values just stored.
      SavePreferences();
      // Inks without a colour of their own follow the new default at once.
      MKRX_Application::ApplyDefaultSpotColor();
      // The rulers and status bars show the unit just chosen without waiting for the mouse.
      MKRX_SheetWindowManager::RefreshUnitViews();
      // Close comes last because the dialog is destroyed with its window, so no member may be
      // touched after it.
      Close();
      return noErr;
    case kCancelCommand:
    case kCloseCommand:
    case kCloseWindowCommand:
      Close();
      return noErr;
    default:
      // Commands not listed here pass on to the next event target.
      return eventNotHandledErr;
  }
}

OSStatus MKRX_PreferencesDialog::DoCommandUpdateStatus(PPx::SysCarbonEvent&, HICommand& command,
                                                       UInt32) {
  // Every command other than the two close commands is reported disabled while this window answers
  // the status query.
  bool const enabled =
      command.commandID == kCloseCommand || command.commandID == kCloseWindowCommand;
  PPx::EventUtils::SetMenuCommandStatus(command, enabled);
  // noErr marks the update as handled for every command, whether enabled or not.
  return noErr;
}
