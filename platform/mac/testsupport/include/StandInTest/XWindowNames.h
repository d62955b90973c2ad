// What a window manager reads as an X window's title, for the tests that watch the presenter from
// a connection of their own.
#pragma once
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

struct StandInTest_XWindowNames {
  std::string wmName;     // WM_NAME, decoded as its encoding says
  std::string netWmName;  // _NET_WM_NAME, UTF-8
};

// Each name is empty where its property is missing.
inline StandInTest_XWindowNames StandInTest_XWindowNamesOf(Display* display, unsigned long window) {
  StandInTest_XWindowNames names;
  XTextProperty name{};
  if (XGetWMName(display, window, &name)) {
    char** list = nullptr;
    int count = 0;
    if (Xutf8TextPropertyToTextList(display, &name, &list, &count) == Success && count == 1)
      names.wmName = list[0];
    if (list)
      XFreeStringList(list);
    XFree(name.value);
  }
  Atom type = 0;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 4096,
                         False, XInternAtom(display, "UTF8_STRING", False), &type, &format, &items,
                         &after, &data) == Success &&
      data != nullptr)
    names.netWmName.assign(reinterpret_cast<char*>(data), items);
  if (data)
    XFree(data);
  return names;
}
