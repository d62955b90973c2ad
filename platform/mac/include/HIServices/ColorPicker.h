// The colour picker of the Mac stand-in: NPickColor and GetColor show a modal picker window, a
// grid of colours, the red, green and blue fields (0 to 255; a larger number counts as 255), the
// original and the new colour side by side, OK (Return) and Cancel (Escape, Command-period). It
// takes the input of the current source (HIToolbox/StandInInput.h) until OK or Cancel; input that
// runs out cancels. Both record what they were asked; NPickColor joins the per-call failure
// injection by name.
#pragma once
#include <ColorSync/ColorSync.h>
#include <QD/QuickDraw.h>

#include <string>

typedef SInt16 DialogPlacementSpec;
enum : DialogPlacementSpec {
  kAtSpecifiedOrigin = 0,
  kDeferToWindowOrigin = 1,
  kCenterOnMainScreen = 2
};
enum : UInt32 {
  kColorPickerDialogIsMoveable = 1,
  kColorPickerDialogIsModal = 2,
  kColorPickerCanModifyPalette = 4,
  kColorPickerCanAnimatePalette = 8,
  kColorPickerAppIsColorSyncAware = 16,
  kColorPickerInSystemDialog = 32,
  kColorPickerInApplDialog = 64,
  kColorPickerInPickerDialog = 128,
  kColorPickerDetachedFromChoices = 256,
  kColorPickerCallColorProcLive = 512
};

struct NPMColor {
  CMProfileRef profile;
  CMColor color;
};
struct PickerMenuItemInfo {
  SInt16 editMenuID;
  SInt16 undoItem;
  SInt16 cutItem;
  SInt16 copyItem;
  SInt16 pasteItem;
  SInt16 clearItem;
  Str255 undoString;
};
struct EventRecord;
typedef Boolean (*UserEventUPP)(EventRecord* event);
typedef void (*NColorChangedUPP)(SInt32 userData, NPMColor* newColor);
struct NColorPickerInfo {
  NPMColor theColor;
  CMProfileRef dstProfile;
  UInt32 flags;
  DialogPlacementSpec placeWhere;
  Point dialogOrigin;
  OSType pickerType;
  UserEventUPP eventProc;
  NColorChangedUPP colorProc;
  URefCon colorProcData;
  Str255 prompt;
  PickerMenuItemInfo mInfo;
  Boolean newColorChosen;
  UInt8 reserved;
};

// Runs the picker on theColor.color, in the space of theColor.profile (RGB without one); OK puts
// the new colour into theColor.color in the space of dstProfile (RGB without one) with
// newColorChosen true; a cancel leaves the colour and sets it false. Either answers noErr; a
// colour that cannot be converted answers ColorSync's error.
OSStatus NPickColor(NColorPickerInfo* theColorInfo);
// Runs the picker on inColor (white without one) at where (centred for (0, 0) or less): true with
// the chosen colour, false (outColor untouched) on a cancel.
Boolean GetColor(Point where, ConstStr255Param prompt, const RGBColor* inColor, RGBColor* outColor);
