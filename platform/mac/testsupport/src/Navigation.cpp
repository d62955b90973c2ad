// Test hooks of the stand-in's Navigation Services (see StandInTest/Navigation.h).
#include <StandInTest/Navigation.h>

#include "HIToolbox/iStandInNavWindow.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// weakly_canonical resolves the part of the path that exists; on error it gives an empty path, and
// lexical normalisation is used instead. A trailing separator is then cut, so "/a/b/" compares
// equal to "/a/b", while a bare root is kept.
std::filesystem::path Normal(const std::string& path) {
  std::error_code ignored;
  std::filesystem::path normal = std::filesystem::weakly_canonical(path, ignored);
  if (normal.empty())
    normal = std::filesystem::path(path).lexically_normal();
  if (normal.has_relative_path() && normal.filename().empty())
    normal = normal.parent_path();  // no trailing separator
  return normal;
}

StandIn_NavMove Fault(const std::string& why) {
  StandIn_NavMove move;
  move.fault = why;
  return move;
}

// Finds the named row and chooses a move. If the row is shown, the move points at it; otherwise it
// is a wheel scroll toward it, with the step count rounded up.
StandIn_NavMove MoveToRow(const standin_tb::NavWindowLook& look, const std::string& name) {
  if (look.window == nullptr)
    return Fault("no file dialog shows");
  const auto found = std::find_if(look.rows.begin(), look.rows.end(),
                                  [&](const StandIn_NavRow& row) { return row.name == name; });
  if (found == look.rows.end())
    return Fault("the file dialog shows no row named " + name + " in " + look.folder);
  const long row = long(found - look.rows.begin());
  // At least one row per step, which keeps the divisions below from dividing by zero.
  const long step = std::max(1L, look.rowsPerWheelStep);
  StandIn_NavMove move;
  move.at = look.firstRowMiddle;
  const long last = look.firstShown + look.shownRows - 1;
  if (row < look.firstShown) {
    move.kind = StandIn_NavMove::Kind::Wheel;
    // Scrolling up: with firstShown 10, row 3 and a step of 3, the delta is (7 + 2) / 3 = +3.
    move.wheelDelta = SInt32((look.firstShown - row + step - 1) / step);
  } else if (row > last) {
    move.kind = StandIn_NavMove::Kind::Wheel;
    // Scrolling down: with firstShown 0 and 8 rows shown, last is 7, so row 12 with a step of 3
    // gives -(5 + 2) / 3 = -2.
    move.wheelDelta = -SInt32((row - last + step - 1) / step);
  } else {
    move.kind = StandIn_NavMove::Kind::There;
    // A shown row is reached by stepping down from the first row's middle by whole row heights.
    move.at.y += (row - look.firstShown) * look.rowHeight;
  }
  return move;
}

}  // namespace

StandIn_NavDialogTexts StandIn_NavLastDialogTexts() {
  return standin_tb::LastNavDialogTexts();
}

std::map<std::string, bool> StandIn_NavFilterAnswers() {
  return standin_tb::NavFilterAnswers();
}

long StandIn_NavCallbackExceptionCount() {
  return standin_tb::NavCallbackExceptionCount();
}

void StandIn_NavReset() {
  standin_tb::NavRecordsReset();
}

NavDialogRef StandIn_NavNewDialog() {
  return standin_tb::NewBareNavDialog();
}

long StandIn_NavLiveDialogCount() {
  return standin_tb::NavLiveDialogCount();
}

StandIn_NavWindow StandIn_FrontNavWindow() {
  const standin_tb::NavWindowLook look = standin_tb::FrontNavWindowLook();
  StandIn_NavWindow window;
  window.window = look.window;
  window.folder = look.folder;
  window.rows = look.rows;
  return window;
}

StandIn_NavMove StandIn_NavMoveToRow(const std::string& name) {
  return MoveToRow(standin_tb::FrontNavWindowLook(), name);
}

// Moves one step toward the wanted folder each call: it is There when already shown, a click on
// the up button when the target is not below the shown folder, or a scroll to, or a double-click
// on, the first folder on the way down.
StandIn_NavMove StandIn_NavMoveToFolder(const std::string& folder) {
  const standin_tb::NavWindowLook look = standin_tb::FrontNavWindowLook();
  if (look.window == nullptr)
    return Fault("no file dialog shows");
  const std::filesystem::path shown = Normal(look.folder);
  const std::filesystem::path wanted = Normal(folder);
  StandIn_NavMove move;
  if (shown == wanted) {
    move.kind = StandIn_NavMove::Kind::There;
    return move;
  }
  const std::filesystem::path below = wanted.lexically_relative(shown);
  // An empty relative path (no common base) or one starting with ".." means the target is not
  // below, so the dialog must go up.
  if (below.empty() || *below.begin() == "..") {
    if (shown == shown.root_path())
      return Fault("the file dialog cannot go up from " + look.folder);
    move.kind = StandIn_NavMove::Kind::Click;
    move.at = look.upButton;
    return move;
  }
  // For shown /Users/a and wanted /Users/a/Docs/x, the relative path is Docs/x and the next row is
  // Docs.
  const std::string next = below.begin()->string();
  move = MoveToRow(look, next);
  if (move.kind != StandIn_NavMove::Kind::There)
    return move;
  const auto row = std::find_if(look.rows.begin(), look.rows.end(),
                                [&](const StandIn_NavRow& r) { return r.name == next; });
  // The row exists here because MoveToRow gives There only after finding it.
  if (!row->folder)
    return Fault("the file dialog does not open " + next + " in " + look.folder);
  move.kind = StandIn_NavMove::Kind::DoubleClick;
  return move;
}
