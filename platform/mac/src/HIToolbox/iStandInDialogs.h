// What the stand-in's alerts and colour picker keep of what they were asked: the test library
// reads it.
#pragma once
#include <HIServices/ColorPicker.h>
#include <HIToolbox/Dialogs.h>

#include <string>

namespace standin_tb {

// An alert's texts in UTF-8 (an absent button's is empty) and its options.
struct AlertContent {
  AlertType type = 0;
  std::string message;
  std::string explanation;
  std::string buttons[3];  // default, cancel, other
  bool movable = false;
  bool helpButton = false;
  UInt16 position = 0;
};

struct AlertCounts {
  AlertContent last;  // the last alert made
  long made = 0;      // since the test library last reset it
  long live = 0;
};
AlertCounts& TheAlertCounts();

// What the last picker was asked, and how many ran since the process began.
struct PickerAsked {
  std::string prompt;
  DialogPlacementSpec placeWhere = 0;
  Point dialogOrigin{0, 0};
  UInt32 flags = 0;
  OSType pickerType = 0;
  CMProfileRef sourceProfile = nullptr;
  CMProfileRef destinationProfile = nullptr;
  OSType sourceSpace = 0;  // as the picker was asked (the profiles may be closed since)
  OSType destinationSpace = 0;
  bool hadEventProc = false;
  bool hadColorProc = false;
  long count = 0;
};
extern PickerAsked g_lastPicker;

}  // namespace standin_tb
