// Test hooks of the stand-in's alerts and colour picker (see StandInTest/Dialogs.h).
#include <StandInTest/Dialogs.h>

#include "HIToolbox/iStandInDialogs.h"

using standin_tb::TheAlertCounts;

StandIn_AlertRecord StandIn_LastAlert() {
  const standin_tb::AlertContent& last = TheAlertCounts().last;
  // Copies the last alert's content, including exactly its first three button entries.
  return StandIn_AlertRecord{last.type,        last.message,
                             last.explanation, {last.buttons[0], last.buttons[1], last.buttons[2]},
                             last.movable,     last.helpButton,
                             last.position};
}

long StandIn_AlertCount() {
  return TheAlertCounts().made;
}

long StandIn_AlertLiveCount() {
  return TheAlertCounts().live;
}

// Clears the last alert and the made count but leaves the live count alone, so alerts still open
// stay counted.
void StandIn_AlertsReset() {
  TheAlertCounts().last = standin_tb::AlertContent{};
  TheAlertCounts().made = 0;
}

StandIn_PickerRequest StandIn_LastPicker() {
  const standin_tb::PickerAsked& last = standin_tb::g_lastPicker;
  // Copies the last colour-picker request field by field, including whether event and colour
  // procedures were given.
  return StandIn_PickerRequest{
      last.prompt,           last.placeWhere,    last.dialogOrigin,       last.flags,
      last.pickerType,       last.sourceProfile, last.destinationProfile, last.sourceSpace,
      last.destinationSpace, last.hadEventProc,  last.hadColorProc,       last.count};
}
