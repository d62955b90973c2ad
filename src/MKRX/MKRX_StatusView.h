// The sheet window's status bar: icons for the sheet's work style and for the way its pages
// stand on screen, the zoom ratio and the name of the preferred unit. Main thread only.
#pragma once

#include "GLIB/GLIB_Message.h"
#include "MKRX/iMKRX_SheetAccessoryView.h"

#include <MacTypes.h>

class MKRX_SheetViewFrameChangedMessage;

class MKRX_StatusView : public GLIB_MessageTarget,
                        public iMKRX_SheetAccessoryView<MKRX_StatusView> {
public:
  static constexpr const char* kClassID = "com.nolt.MKRX.StatusView";
  static constexpr const char* kRegisterFailed =
      "HIObjectRegisterSubclass( MKRX_StatusView ) - failed";
  // Left edge to the first icon, and from one icon's left to the next's (and to the text).
  static constexpr float kMargin = 8;
  static constexpr float kIconStep = 24;
  static constexpr float kIconSize = 16;
  // Between the zoom ratio and the unit name.
  static constexpr float kTextGap = 8;

  void InstallEventHandlers();
  void SetView(MKRX_SheetView* view);

  // The icon type of a work style; 0 for none.
  static OSType WorkStyleIcon(long workStyle);
  // The icon type of how the pages stand: the view's turn less the pages' own.
  static OSType OrientationIcon(long rotation, long pageOrientation);
  // The localisation key of a unit's name; null for none.
  static CFStringRef UnitNameKey(long units);

protected:
  OSStatus DoControlDraw(PPx::SysCarbonEvent& event, ControlRef control, ControlPartCode part,
                         RgnHandle region, CGContextRef context) override;

private:
  // A zoom or a turn, by the zoom tool or a command, shows at once.
  void DoSheetViewFrameChanged(MKRX_SheetViewFrameChangedMessage const& message);
  void PlotIcon(CGContextRef context, OSType type, CGRect const& rect) const;

  // What the last drawing showed.
  long m_DrawnZoomLevel = -1;
  long m_DrawnRotation = -1;
};
