// Test hooks of the stand-in's Navigation Services: what the last dialog was made with and what
// its filter answered, the exceptions the callbacks threw, the dialogs alive, and the file dialog
// window in front as a user sees it, with the move a user makes next in it to reach a folder or a
// row (which tests play as raw input, see MacModalInput.h, or as X input on a display).
#pragma once
#include <CoreGraphics/CGGeometry.h>
#include <HIToolbox/Navigation.h>
#include <HIToolbox/StandInNavRecords.h>

#include <map>
#include <string>
#include <vector>

// What the last dialog run was made with and where it opened.
StandIn_NavDialogTexts StandIn_NavLastDialogTexts();
// What the filter answered for each item the last dialog showed, by POSIX path.
std::map<std::string, bool> StandIn_NavFilterAnswers();
// Exceptions caught at the callbacks' guard since the last reset.
long StandIn_NavCallbackExceptionCount();
// Forgets the last dialog's record and the exception count.
void StandIn_NavReset();
// A new dialog, and the dialogs alive (a leak check).
NavDialogRef StandIn_NavNewDialog();
long StandIn_NavLiveDialogCount();

// The file dialog window in front (window null: none shows): the folder it shows and its rows.
struct StandIn_NavWindow {
  WindowRef window = nullptr;
  std::string folder;
  std::vector<StandIn_NavRow> rows;  // in the order shown
};
StandIn_NavWindow StandIn_FrontNavWindow();

// The move a user makes next in the front file dialog: there already (for a row: at its middle
// on the screen), a click or a double click at a screen point, the wheel over the list at a point
// (delta as StandIn_Input's: positive scrolls towards the top), or a fault of the test (no file
// dialog shows, no such row).
struct StandIn_NavMove {
  enum class Kind {
    There,
    Click,
    DoubleClick,
    Wheel,
    Fault
  };
  Kind kind = Kind::Fault;
  CGPoint at = {0, 0};
  SInt32 wheelDelta = 0;
  std::string fault;
};
// Towards a folder: Up while the folder shown is not on the way, else a double click on the next
// folder down, the wheel first when its row is out of sight.
StandIn_NavMove StandIn_NavMoveToFolder(const std::string& folder);
// Towards the row of that name in the folder shown: the wheel while it is out of sight.
StandIn_NavMove StandIn_NavMoveToRow(const std::string& name);
