// One running copy of a program per display (see iStandInRunningCopy.h).
#include "iStandInRunningCopy.h"

#include <CoreFoundation/CFBundle.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <time.h>

namespace {

// The bundle's identifier, else the executable's name: what makes two starts the same program.
std::string ProgramName() {
  if (CFStringRef id = CFBundleGetIdentifier(CFBundleGetMainBundle())) {
    char buffer[256] = {};
    if (CFStringGetCString(id, buffer, sizeof buffer, kCFStringEncodingUTF8))
      return buffer;
  }
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/exe", error).filename().string();
}

long long NowMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// X errors are expected while a hand-over follows another client's window, which may go at any
// moment: they are answers, not faults.
int IgnoreError(Display*, XErrorEvent*) {
  return 0;
}

class IgnoredErrors {
public:
  IgnoredErrors() : m_Before(XSetErrorHandler(&IgnoreError)) {}
  ~IgnoredErrors() { XSetErrorHandler(m_Before); }
  IgnoredErrors(const IgnoredErrors&) = delete;
  IgnoredErrors& operator=(const IgnoredErrors&) = delete;

private:
  XErrorHandler m_Before;
};

}  // namespace

namespace standin_x11 {

RunningCopy::RunningCopy(Display* display, int screen, uid_t user)
    : m_Display(display),
      m_Screen(screen),
      m_Selection(XInternAtom(display,
                              ("_STANDIN_RUNNING_" + ProgramName() + "_U" + std::to_string(user) +
                               "_S" + std::to_string(screen))
                                  .c_str(),
                              False)),
      m_Documents(XInternAtom(display, "_STANDIN_OPEN_DOCUMENTS", False)),
      m_Utf8(XInternAtom(display, "UTF8_STRING", False)) {}

bool RunningCopy::Claim(Window owner) const {
  // The look and the claim in one step: no other start claims between them.
  XGrabServer(m_Display);
  if (XGetSelectionOwner(m_Display, m_Selection) == None)
    XSetSelectionOwner(m_Display, m_Selection, owner, CurrentTime);
  XUngrabServer(m_Display);
  return XGetSelectionOwner(m_Display, m_Selection) == owner;
}

bool RunningCopy::Runs() const {
  return XGetSelectionOwner(m_Display, m_Selection) != None;
}

bool RunningCopy::TakeHandedDocuments(const XClientMessageEvent& message,
                                      std::vector<std::string>* documents) const {
  if (message.message_type != m_Documents || message.format != 32)
    return false;
  documents->clear();
  const Window from = static_cast<Window>(message.data.l[0]);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // Left in place until the documents are queued (Confirm).
  if (XGetWindowProperty(m_Display, from, m_Documents, 0, LONG_MAX / 4, False, m_Utf8, &type,
                         &format, &count, &after, &data) != Success)
    return true;
  if (type == m_Utf8 && format == 8 && data != nullptr) {
    const char* text = reinterpret_cast<const char*>(data);
    for (unsigned long at = 0; at < count;) {
      const std::size_t length = strnlen(text + at, count - at);
      if (length > 0)
        documents->emplace_back(text + at, length);
      at += length + 1;
    }
  }
  if (data)
    XFree(data);
  return true;
}

void RunningCopy::Confirm(const XClientMessageEvent& message) const {
  // The property gone tells the later start it may end.
  XDeleteProperty(m_Display, static_cast<Window>(message.data.l[0]), m_Documents);
  XFlush(m_Display);
}

Window RunningCopy::FollowedOwner() const {
  for (;;) {
    const Window owner = XGetSelectionOwner(m_Display, m_Selection);
    if (owner == None)
      return None;
    // Its window going is the copy ending: told by its destruction from now on.
    XSelectInput(m_Display, owner, StructureNotifyMask);
    // Gone before that: the selection went with it (to none, or to a later copy).
    if (XGetSelectionOwner(m_Display, m_Selection) == owner)
      return owner;
  }
}

RunningCopy::HandOver RunningCopy::Hand(const std::vector<std::string>& documents,
                                        int patienceMilliseconds) const {
  const IgnoredErrors ignored;
  const Window owner = FollowedOwner();
  if (owner == None)
    return HandOver::kNoRunningCopy;
  // The paths one after another, each ended by a zero byte.
  std::string list;
  for (const std::string& document : documents) {
    list += document;
    list += '\0';
  }
  if (list.size() > static_cast<std::size_t>(INT_MAX))
    return HandOver::kNotTaken;
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  const Window window = XCreateWindow(m_Display, RootWindow(m_Display, m_Screen), -1, -1, 1, 1, 0,
                                      0, InputOnly, CopyFromParent, CWEventMask, &attributes);
  XChangeProperty(m_Display, window, m_Documents, m_Utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(list.data()),
                  static_cast<int>(list.size()));
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = owner;
  message.xclient.message_type = m_Documents;
  message.xclient.format = 32;
  message.xclient.data.l[0] = static_cast<long>(window);
  XSendEvent(m_Display, owner, False, NoEventMask, &message);
  XFlush(m_Display);
  const HandOver outcome =
      Outcome(window, owner, NowMilliseconds() + std::max(0, patienceMilliseconds));
  XDestroyWindow(m_Display, window);
  XSync(m_Display, False);
  return outcome;
}

RunningCopy::HandOver RunningCopy::Outcome(Window window, Window owner, long long deadline) const {
  for (;;) {
    while (XPending(m_Display) > 0) {
      XEvent event;
      XNextEvent(m_Display, &event);
      if (event.type == PropertyNotify && event.xproperty.window == window &&
          event.xproperty.atom == m_Documents && event.xproperty.state == PropertyDelete)
        return HandOver::kTaken;
      if (event.type == DestroyNotify && event.xdestroywindow.window == owner)
        return HandOver::kCopyEnded;
    }
    const long long left = deadline - NowMilliseconds();
    if (left <= 0)
      return HandOver::kNotTaken;
    pollfd connection{ConnectionNumber(m_Display), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
  }
}

}  // namespace standin_x11
