// Standard alerts of the Mac stand-in: CreateStandardAlert records what the alert shows;
// RunStandardAlert shows it and disposes of it. A button text of (CFStringRef)kAlertDefaultOKText
// (-1) and its siblings asks for the standard text ("OK", "Cancel", "Don't Save"); a null text
// leaves the button out (the default button is then "OK"). CreateStandardAlert joins the failure
// injection (StandIn_FilesFailNext).
//
// The alert shows as a movable alert window in front of every other: its message, its explanation
// and its buttons (the default at the right, cancel left of it, the other at the left). It takes
// the input of the current source (HIToolbox/StandInInput.h) until a button is clicked, Return
// chooses the default button, or Escape or Command-period the cancel button. A source that runs
// out first leaves it answered with the cancel button (the default button when it has none).
//
// In any window, a cancel key (Escape, Command-period) that no handler takes presses the window's
// Cancel button: the visible, enabled control whose command is kHICommandCancel sends it.
#pragma once
#include <HIToolbox/CarbonEvents.h>

#include <CoreFoundation/CFString.h>

#include <string>

struct OpaqueDialogRef;
typedef OpaqueDialogRef* DialogRef;
typedef SInt16 AlertType;
typedef SInt16 DialogItemIndex;
// The stand-in runs no filter: only null is passed.
typedef void* ModalFilterUPP;

enum : AlertType {
  kAlertStopAlert = 0,
  kAlertNoteAlert = 1,
  kAlertCautionAlert = 2,
  kAlertPlainAlert = 3
};
enum : DialogItemIndex {
  kAlertStdAlertOKButton = 1,
  kAlertStdAlertCancelButton = 2,
  kAlertStdAlertOtherButton = 3,
  kAlertStdAlertHelpButton = 4
};
enum : long {
  kAlertDefaultOKText = -1,
  kAlertDefaultCancelText = -1,
  kAlertDefaultOtherText = -1
};
enum : UInt32 {
  kStdCFStringAlertVersionOne = 1
};
enum : UInt16 {
  kWindowAlertPositionParentWindowScreen = 0x700A
};

struct AlertStdCFStringAlertParamRec {
  UInt32 version;
  Boolean movable;
  Boolean helpButton;
  CFStringRef defaultText;
  CFStringRef cancelText;
  CFStringRef otherText;
  SInt16 defaultButton;
  SInt16 cancelButton;
  UInt16 position;
  OptionBits flags;
};

OSStatus GetStandardAlertDefaultParams(AlertStdCFStringAlertParamRec* param, UInt32 version);
OSStatus CreateStandardAlert(AlertType alertType, CFStringRef error, CFStringRef explanation,
                             const AlertStdCFStringAlertParamRec* param, DialogRef* outAlert);
OSStatus RunStandardAlert(DialogRef inAlert, ModalFilterUPP filterProc,
                          DialogItemIndex* outItemHit);
void DisposeDialog(DialogRef theDialog);
