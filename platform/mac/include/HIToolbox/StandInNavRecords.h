// What the stand-in's Navigation dialogs (HIToolbox/Navigation.h) keep of themselves: what a
// dialog was made with and where it opens, and the rows its window shows. The dialogs keep them
// for their own use; the test library hands them on as they are.
#pragma once
#include <HIToolbox/MacWindows.h>
#include <HIToolbox/Navigation.h>

#include <string>

enum class StandIn_NavKind {
  ChooseFile,
  GetFile,
  ChooseFolder
};

// What a dialog was made with and where it opens (location: the POSIX path kNavCtlSetLocation
// set, "" when none; texts "" when none).
struct StandIn_NavDialogTexts {
  NavDialogOptionFlags flags = 0;
  std::string clientName, windowTitle, message, actionButtonLabel;
  StandIn_NavKind kind = StandIn_NavKind::ChooseFile;
  WindowModality modality = kWindowModalityAppModal;
  WindowRef parentWindow = nullptr;
  std::string location;
};

// A row of the dialog's window as a user sees it.
struct StandIn_NavRow {
  std::string name;
  bool folder = false;  // opened by a double click (a package taken as a file is not)
  bool shown = true;    // the filter shows it
  bool choosable = false;
  bool selected = false;
};
