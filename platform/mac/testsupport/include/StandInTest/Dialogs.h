// Test hooks of the stand-in's alerts and colour picker: what the last one was asked, and the
// alerts made and alive.
#pragma once
#include <HIServices/ColorPicker.h>
#include <HIToolbox/Dialogs.h>

#include <string>

// What the last alert made showed (texts in UTF-8; an absent button has an empty
// text), how many were made, and how many are alive.
struct StandIn_AlertRecord {
  AlertType type;
  std::string message;
  std::string explanation;
  std::string buttons[3];  // default, cancel, other
  bool movable;
  bool helpButton;
  UInt16 position;
};
StandIn_AlertRecord StandIn_LastAlert();
long StandIn_AlertCount();
long StandIn_AlertLiveCount();
void StandIn_AlertsReset();

// What the last picker was asked.
struct StandIn_PickerRequest {
  std::string prompt;
  DialogPlacementSpec placeWhere;
  Point dialogOrigin;
  UInt32 flags;
  OSType pickerType;
  CMProfileRef sourceProfile;
  CMProfileRef destinationProfile;
  // The two profiles' colour spaces as the picker was asked (the profiles may be closed since);
  // 0 without a profile.
  OSType sourceSpace;
  OSType destinationSpace;
  bool hadEventProc;
  bool hadColorProc;
  long count;  // pickers run since the process began
};
StandIn_PickerRequest StandIn_LastPicker();
