// The preferences dialog: the edge, guide and spot colours, the navigation palette's frame and
// screen with their opacities and a live sample, the open-time options, the length unit and the
// precisions with a sample measurement, on three panes under a tab control. OK writes every
// value through the preference store; Cancel and closing keep them. The dialog owns itself and is
// destroyed when its window closes. Main thread only.
#pragma once

#include "GLIB/GLIB_Message.h"
#include "IMPN/IMPN_Color.h"
#include "MCTL/MCTL_Controls.h"
#include "MKRX/MKRX_NavigationPreviewImageView.h"
#include "PPXA/PPXA_NibView.h"
#include "PPXA/PPXA_Window.h"

#include <PPx/PPxCommandDoers.h>

namespace PPXA {
class ColorSwatch;
}
class UCTL_ControlValueChangedMessage;

class MKRX_PreferencesDialog : public PPXA::Window,
                               public PPx::CommandProcessDoer,
                               public PPx::CommandUpdateStatusDoer,
                               public GLIB_MessageTarget {
public:
  // Loads the window and fills it from the live preferences; hides the palettes. The caller shows
  // and selects it. Throws PPx::OSError when the nib lacks one of its controls.
  MKRX_PreferencesDialog();
  ~MKRX_PreferencesDialog() override;

  // The dialog whose window is open, or null (there is at most one: 'pref' brings it forward).
  static MKRX_PreferencesDialog* OpenDialog() { return sm_Open; }

  const char* ClassName() const override { return "MKRX_PreferencesDialog"; }

protected:
  OSStatus DoCommandProcess(PPx::SysCarbonEvent& event, HICommand& command, UInt32 keyModifiers,
                            UInt32 menuContext) override;
  OSStatus DoCommandUpdateStatus(PPx::SysCarbonEvent& event, HICommand& command,
                                 UInt32 menuContext) override;

private:
  void InstallHandlersOnWindow();
  void InitWindow();
  void SetupSheetViewPanel();
  void SetupNavigationPanel();
  void SetupMeasurementPanel();
  void LoadPreferences();
  void SavePreferences();
  void InstallCallbacks();
  void AdjustPanels();
  void UpdateSampleNavigationView();
  void UpdateSampleMeasurementText();
  void OnNavigationColorChanged(UCTL_ControlValueChangedMessage const& message);
  void OnUnitsChanged(UCTL_ControlValueChangedMessage const& message);
  void OnPrecisionChanged(UCTL_ControlValueChangedMessage const& message);

  PPXA::ColorSwatch* FindSwatch(ControlID const& id) const;
  IMPN_RGBAColor8 NavigationColor(PPXA::ColorSwatch const* swatch,
                                  MCTL_Slider const& opacity) const;

  static MKRX_PreferencesDialog* sm_Open;

  PPXA::NibView<PPx::View, PPx::TabView> m_TabControl;
  PPXA::ColorSwatch* m_PressSheetEdgeSwatch = nullptr;
  PPXA::ColorSwatch* m_BleedEdgeSwatch = nullptr;
  PPXA::ColorSwatch* m_PageEdgeSwatch = nullptr;
  PPXA::ColorSwatch* m_TypeSafetyEdgeSwatch = nullptr;
  MCTL_CheckBox m_ShowImpositionCheckBox;
  PPXA::ColorSwatch* m_DefaultSpotSwatch = nullptr;
  PPXA::ColorSwatch* m_GuideLineSwatch = nullptr;
  PPXA::ColorSwatch* m_NavigationFrameSwatch = nullptr;
  MCTL_Slider m_FrameOpacitySlider;
  PPXA::ColorSwatch* m_NavigationScreenSwatch = nullptr;
  MCTL_Slider m_ScreenOpacitySlider;
  MKRX_NavigationPreviewImageView m_NavigationSample;
  MCTL_CheckBox m_ZoomToFitCheckBox;
  MCTL_CheckBox m_RotateUprightCheckBox;
  MCTL_PopupButton m_UnitsPopup;
  MCTL_Slider m_LinearPrecisionSlider;
  MCTL_Slider m_AngularPrecisionSlider;
  MCTL_StaticText m_SampleMeasurementText;
};
