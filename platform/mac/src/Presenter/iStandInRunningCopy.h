// One copy of a program per display, as on the Mac: the running copy holds an X selection named
// after the program's bundle, and a later start hands it its documents instead of running beside
// it. The documents go as a property of a window of the later start, named in a client message to
// the selection's owner; the running copy deletes the property as it takes them, which tells the
// later start it may end.
#pragma once
#define Cursor XCursor
#include <X11/Xlib.h>
#undef Cursor

#include <string>
#include <vector>

namespace standin_x11 {

class RunningCopy {
public:
  RunningCopy(Display* display, int screen);

  // Makes the window the owner of the program's selection: later starts hand it their documents.
  void Claim(Window owner) const;
  // True for the message of a later start; its documents then read (the later start told).
  bool TakeHandedDocuments(const XClientMessageEvent& message,
                           std::vector<std::string>* documents) const;
  // Hands the documents to the running copy, when one holds the selection, and waits until it
  // took them (a few seconds at most); false when none runs or it did not take them in time.
  bool HandOver(const std::vector<std::string>& documents) const;

private:
  Display* m_Display;
  int m_Screen;
  Atom m_Selection;
  Atom m_Documents;
  Atom m_Utf8;
};

}  // namespace standin_x11
