// Internals of the Navigation dialogs (see HIToolbox/Navigation.h): the window the user answers
// (NavigationWindow.cpp), and what the test library reads of the dialogs
// (StandInTest/Navigation.h): the dialogs' records kept by Navigation.cpp and the window in front
// as a user sees it. The dialogs record; nothing they do depends on what a test reads or sets.
#pragma once
#include <HIToolbox/Navigation.h>
#include <HIToolbox/StandInNavRecords.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace standin_tb {

using NavKind = StandIn_NavKind;
using NavDialogTexts = StandIn_NavDialogTexts;

// How the dialog shows an item of a folder: whether its filter shows it, and whether it is a
// package the dialog takes as a file (kNavSupportPackages).
struct NavItemJudgement {
  bool shown = true;
  bool package = false;
};
using NavItemJudge = std::function<NavItemJudgement(const std::string& path)>;

// Shows the dialog's window on the folder at start and takes the input of the current source
// until the user chooses or cancels (an application-modal dialog; a sheet: OpenNavSheet): the
// folder's items one a row (folders first, hidden items left out; those the filter hides, and files
// in a folder dialog, greyed and not chosen). A click selects a row; where the dialog takes several
// files (kNavAllowMultipleFiles), Shift-click selects the rows from the last clicked one and
// Command-click (Control on a PC keyboard) adds or takes out a row. A double click opens a folder
// or chooses a file; the "Up" button and Command-Up go to the enclosing folder; the wheel over the
// list scrolls it; the action button (Return) opens a folder selected alone or chooses the selected
// files (a folder dialog: the selected folder, else the one shown); Escape and "Cancel" cancel.
// Answers the POSIX paths chosen, none when the user cancelled or the source ran out.
std::vector<std::string> RunNavWindow(const NavDialogTexts& texts, const std::string& start,
                                      const NavItemJudge& judge);

// A window-modal dialog shown as its parent's sheet, which takes its input from the application's
// loop like every other window. Answered (chosen, cancelled, or its parent disposed of), it hides
// and calls `answered` once, from inside its own handlers: the owner deletes it later, which
// disposes of its window. Null when its window cannot be made.
class NavSheet {
public:
  virtual ~NavSheet() = default;
  // The POSIX paths chosen; none before the answer or when cancelled.
  virtual std::vector<std::string> Chosen() const = 0;
};
std::unique_ptr<NavSheet> OpenNavSheet(const NavDialogTexts& texts, const std::string& start,
                                       const NavItemJudge& judge, std::function<void()> answered);

// The file dialog window in front, as a user sees it (window null: none shows). Points are global.
struct NavWindowLook {
  WindowRef window = nullptr;
  std::string folder;
  std::vector<StandIn_NavRow> rows;  // in the order shown
  long firstShown = 0;               // the row at the top of the list
  long shownRows = 0;                // the rows the list shows whole
  long rowsPerWheelStep = 0;
  CGPoint firstRowMiddle = {0, 0};  // the middle of the top row of the list
  CGFloat rowHeight = 0;
  CGPoint upButton = {0, 0};  // the middle of "Up"
};
NavWindowLook FrontNavWindowLook();

// The records of Navigation.cpp: the last dialog run, what the filter answered for each item
// offered in it (by path), the exceptions caught at the callbacks' guard, and the dialogs alive.
NavDialogTexts LastNavDialogTexts();
std::map<std::string, bool> NavFilterAnswers();
long NavCallbackExceptionCount();
void NavRecordsReset();
NavDialogRef NewBareNavDialog();
long NavLiveDialogCount();

}  // namespace standin_tb
