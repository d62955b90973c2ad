// The swatch of a separation's ink in the separations palette: a small bevel button whose well is
// split diagonally, the ink's original colour above left and the colour shown below right, or the
// unknown-ink icon for an ink without a known colour. A click opens the colour picker (in CMYK
// for an ink with a recipe), Option-click returns to the original colour; every change sends the
// command 'InkS' to the swatch, from where it travels up to its separation panel.
#pragma once

#include "PPXA/PPXA_ControlDataDoers.h"
#include "PPXA/iPPXA_OnePartView.h"
#include "UMAC/UMAC_IconRef.h"

#include <ColorSync/ColorSync.h>
#include <PPx/PPxView.h>
#include <PPx/PPxViewDoers.h>

#include <memory>

class MKRX_InkSwatchControl : public PPXA::iPPXA_OnePartView,
                              public PPx::ControlDrawDoer,
                              public PPx::ControlHitTestDoer,
                              public PPx::ControlHitDoer,
                              public PPx::ControlTrackDoer,
                              public PPx::ControlGetPartRegionDoer,
                              public PPx::ControlGetOptimalBoundsDoer,
                              public PPx::ControlGetSizeConstraintsDoer,
                              public PPXA::ControlGetDataDoer,
                              public PPXA::ControlSetDataDoer {
public:
  static constexpr const char* kClassID = "com.nolt.MKRX.InkSwatchControl";
  static constexpr const char* kRegisterFailed =
      "HIObjectRegisterSubclass( MKRX_InkSwatchControl ) failed";
  static constexpr const char* kGetInstanceFailed = "GetEventParameter() - failed";
  static constexpr OSType kCommand = 0x496E6B53;  // 'InkS'
  static constexpr ControlPartCode kWellPart = 26;

  // Once per process, before a nib holding a swatch is loaded; throws PPx::OSError.
  static void Register();
  static bool IsRegistered() { return sm_ClassRef != nullptr; }
  // The object of a swatch view; null for null and for other views.
  static MKRX_InkSwatchControl* FromView(HIViewRef view);
  static std::unique_ptr<MKRX_InkSwatchControl> MakeInstance();
  MKRX_InkSwatchControl();
  void InitializeHIObject();
  const char* ClassName() const override { return kClassID; }

  // Each redraws and sends 'InkS'; the original colour also makes the ink known.
  virtual void SetSwatchColor(RGBColor const& colour);
  virtual void SetOriginalColor(RGBColor const& colour);
  // No redraw, no command.
  virtual void SetCMYKRecipe(CMCMYKColor const& recipe);
  virtual void SetInkUnknown(unsigned char unknown);

  void GetSwatchColor(RGBColor& colour) const { colour = m_SwatchColor; }
  RGBColor const& GetOriginalColor() const { return m_OriginalColor; }
  bool IsInkUnknown() const { return m_InkUnknown; }
  bool HasCMYKRecipe() const { return m_HasCMYKRecipe; }
  CMCMYKColor const& GetCMYKRecipe() const { return m_CMYKRecipe; }
  // Parts 10 and the meta parts: the bounds; the well: inset by 3; else empty.
  HIRect GetControlPartBounds(ControlPartCode part) const;

protected:
  OSStatus DoControlDraw(PPx::SysCarbonEvent& event, ControlRef control, ControlPartCode part,
                         RgnHandle region, CGContextRef context) override;
  OSStatus DoControlHitTest(PPx::SysCarbonEvent& event, ControlRef control, HIPoint where,
                            ControlPartCode& part) override;
  OSStatus DoControlHit(PPx::SysCarbonEvent& event, ControlRef control, ControlPartCode part,
                        UInt32 modifiers) override;
  OSStatus DoControlTrack(PPx::SysCarbonEvent& event, ControlRef control, const CGPoint& where,
                          UInt32 modifiers, ControlActionUPP action,
                          ControlPartCode& part) override;
  OSStatus DoControlGetPartRegion(PPx::SysCarbonEvent& event, ControlRef control,
                                  ControlPartCode part, RgnHandle region) override;
  OSStatus DoControlGetOptimalBounds(PPx::SysCarbonEvent& event, ControlRef control, HIRect& bounds,
                                     SInt16& baseline) override;
  OSStatus DoControlGetSizeConstraints(PPx::SysCarbonEvent& event, ControlRef control,
                                       HISize& minimum, HISize& maximum) override;
  OSStatus DoControlGetData(PPx::SysCarbonEvent& event, ControlRef control, ControlPartCode part,
                            ResType tag, Ptr buffer, Size& size) override;
  OSStatus DoControlSetData(PPx::SysCarbonEvent& event, ControlRef control, ControlPartCode part,
                            ResType tag, Ptr buffer, Size size) override;

private:
  static OSStatus HIObjectEventHandler(EventHandlerCallRef call, EventRef event, void* userData);
  void SendColorChangedCommandEvent();
  void PickColor();

  RGBColor m_OriginalColor = {0xFFFF, 0xFFFF, 0xFFFF};
  RGBColor m_SwatchColor = {0xFFFF, 0xFFFF, 0xFFFF};
  CMCMYKColor m_CMYKRecipe = {0, 0, 0, 0};
  bool m_InkUnknown = true;
  bool m_HasCMYKRecipe = false;

  static inline HIObjectClassRef sm_ClassRef = nullptr;
  static UMAC_IconRef sm_UnknownInkIcon;
};
