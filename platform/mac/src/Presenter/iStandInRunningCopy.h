// One copy of a program per user and display, as on the Mac: the running copy holds an X selection
// named after the program's bundle and its user, and a later start of the same user hands it its
// documents instead of running beside it; a copy that another user runs on the same display is
// not met. The documents go as a property of a window of the later start, named in a client message
// to the selection's owner; the running copy deletes the property once it has queued them, which
// tells the later start it may end. The later start follows the owner's window meanwhile: a copy
// that ends during the hand-over leaves the display to it.
#pragma once
#include <HIToolbox/StandInPresenter.h>

#define Cursor XCursor
#include <X11/Xlib.h>
#undef Cursor

#include <string>
#include <sys/types.h>
#include <vector>

namespace standin_x11 {

class RunningCopy {
public:
  using HandOver = StandIn_X11Presenter::HandOver;

  // The copies of the program that the user runs on the display's screen.
  RunningCopy(Display* display, int screen, uid_t user);

  // Whether a copy holds the selection.
  bool Runs() const;

  // Makes the window the owner of the program's selection unless another copy holds it already
  // (of two starts at the same moment, one wins); true when the window holds it.
  bool Claim(Window owner) const;
  // True for the message of a later start; its documents then read. The later start waits until
  // Confirm tells it that they are queued.
  bool TakeHandedDocuments(const XClientMessageEvent& message,
                           std::vector<std::string>* documents) const;
  void Confirm(const XClientMessageEvent& message) const;
  // Hands the documents to the running copy, when one holds the selection, and waits until it
  // confirms them, it ends, or the patience runs out.
  HandOver Hand(const std::vector<std::string>& documents, int patienceMilliseconds) const;

private:
  // The selection's owner, followed until the hand-over ends; None when no copy holds it.
  Window FollowedOwner() const;
  // Waits until the owner confirms the documents on the window, ends, or the deadline passes.
  HandOver Outcome(Window window, Window owner, long long deadline) const;

  Display* m_Display;
  int m_Screen;
  Atom m_Selection;
  Atom m_Documents;
  Atom m_Utf8;
};

}  // namespace standin_x11
