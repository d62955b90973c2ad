// The corner between the rulers: shows a mark for the unit origin, puts the origin back on the
// sheet's corner at a double click, and drags a new origin onto the sheet view. Main thread only.
#pragma once

#include "MKRX/iMKRX_SheetAccessoryView.h"

class MKRX_OriginView : public iMKRX_SheetAccessoryView<MKRX_OriginView>,
                        public PPx::ControlHitDoer,
                        public PPx::ControlTrackDoer {
public:
  static constexpr const char* kClassID = "com.nolt.MKRX.OriginView";
  static constexpr const char* kRegisterFailed =
      "HIObjectRegisterSubclass( MKRX_OriginView ) - failed";

  void InstallEventHandlers();
  void SetView(MKRX_SheetView* view);

protected:
  OSStatus DoControlDraw(PPx::SysCarbonEvent& event, ControlRef control, ControlPartCode part,
                         RgnHandle region, CGContextRef context) override;
  // A press that moves drags the origin out ('SOrg', no data); one that does not is a click.
  OSStatus DoControlTrack(PPx::SysCarbonEvent& event, ControlRef control, CGPoint const& where,
                          UInt32 modifiers, ControlActionUPP action,
                          ControlPartCode& part) override;
  // The second click in the double-click time resets the origin. The count is shared by the
  // corners of all windows.
  OSStatus DoControlHit(PPx::SysCarbonEvent& event, ControlRef control, ControlPartCode part,
                        UInt32 modifiers) override;
};
