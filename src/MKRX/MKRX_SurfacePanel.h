// The header row of one surface in the separations palette: the surface's name, its opacity
// slider and, while the densitometer is active, the summed density of its visible separations.
// The slider and the sheet view's own opacity commands keep each other in step.
#pragma once

#include "GLIB/GLIB_Message.h"
#include "MCTL/MCTL_Controls.h"
#include "UCTL/UCTL_Messages.h"
#include "MKRX/MKRX_SheetViewMessages.h"
#include "PPXA/PPXA_NibView.h"

#include <PPx/PPxView.h>
#include <PPx/PPxViewDoers.h>

class IMPN_Surface;
class MKRX_SheetView;

class MKRX_SurfacePanel : public PPXA::NibView<PPx::View, PPx::UserPane>,
                          public PPx::ControlDrawDoer,
                          public GLIB_MessageTarget,
                          public GLIB_MessageDispatcher {
public:
  // Without its nib view the panel has no controls: HasView() is false.
  MKRX_SurfacePanel();
  ~MKRX_SurfacePanel() override;
  const char* ClassName() const override { return "MKRX_SurfacePanel"; }
  bool HasView() const { return GetSysView() != nullptr; }

  void SetSurface(IMPN_Surface* surface, bool isFront);
  void RegisterMessageCallbacks(MKRX_SheetView* view);
  void SetInfoModeEnabled(bool enabled);
  void RefreshInkDensity(float density);

  MCTL_StaticText& SurfaceText() { return m_SurfaceText; }
  MCTL_Slider& OpacitySlider() { return m_OpacitySlider; }
  MCTL_StaticText& InfoText() { return m_InfoText; }
  long GetLongTextWidth() const { return m_LongTextWidth; }

  void DoSliderValueChanged(UCTL_ControlValueChangedMessage const& message);
  void DoSurfaceOpacityChanged(MKRX_SurfaceOpacityChangedMessage const& message);

protected:
  OSStatus DoControlBoundsChanged(PPx::SysCarbonEvent& event, ControlRef control, UInt32 attributes,
                                  const HIRect& previous, const HIRect& current) override;
  OSStatus DoControlDraw(PPx::SysCarbonEvent& event, ControlRef control, ControlPartCode part,
                         RgnHandle region, CGContextRef context) override;

private:
  void InitControls();
  void AdjustControlBoundsAndVisibility(CGFloat width);
  void ShowSurfaceOpacity();

  IMPN_Surface* m_Surface = nullptr;
  bool m_Front = true;
  MCTL_StaticText m_SurfaceText;
  MCTL_Slider m_OpacitySlider;
  MCTL_StaticText m_InfoText;
  long m_LongTextWidth = 75;
  long m_SliderLeftEdge = 95;
  long m_ShortTextWidth = 30;
  long m_ShortSliderLeft = 45;
  long m_InfoTextWidth = 50;
  bool m_InfoMode = false;
  float m_InkDensity = 0;
  bool m_Reflecting = false;
};
