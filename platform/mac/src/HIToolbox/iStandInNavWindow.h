// A Navigation dialog as a window that a user at a display answers (see HIToolbox/Navigation.h).
#pragma once
#include <HIToolbox/Navigation.h>

#include <functional>
#include <string>

namespace standin_tb {

// Shows the dialog's window on the folder at start and takes the input of the current source
// until the user chooses or cancels: the folder's items one a row (folders first, hidden items
// left out; those the filter hides, and files in a folder dialog, greyed and not chosen). A click
// selects a row; where the dialog takes several files (kNavAllowMultipleFiles), Shift-click
// selects the rows from the last clicked one and Command-click (Control on a PC keyboard) adds or
// takes out a row. A double click opens a folder or chooses a file; the "Up" button and
// Command-Up go to the enclosing folder; the action button (Return) opens a folder selected alone
// or chooses the selected files (a folder dialog: the selected folder, else the one shown);
// Escape and "Cancel" cancel. The answer names every item shown as browsed; a source that runs out
// cancels. A window-modal dialog with a parent shows as that window's sheet; meanwhile the input
// for everything else goes where the application's loop would send it.
StandIn_NavAnswer RunNavWindow(const StandIn_NavDialogTexts& texts, const std::string& start,
                               const std::function<bool(const std::string&)>& filterShows);

}  // namespace standin_tb
