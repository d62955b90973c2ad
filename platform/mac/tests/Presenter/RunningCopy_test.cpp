// One running copy of a program per display (run under tools/screen-run): of two starts claiming
// the display at once only one holds it, and a later start's hand-over ends as the running copy
// answers it: taken once the copy confirms, failed when the copy ends first or never answers.
// Before Xlib, whose macros (None, Bool) would rename gtest's own names.
#include <gtest/gtest.h>

#include "iStandInRunningCopy.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using standin_x11::RunningCopy;
using HandOver = RunningCopy::HandOver;

// A client of the display with a window of its own.
class Client {
public:
  Client() : m_Display(XOpenDisplay(nullptr)) {
    if (m_Display)
      m_Window =
          XCreateSimpleWindow(m_Display, DefaultRootWindow(m_Display), 0, 0, 10, 10, 0, 0, 0);
  }
  ~Client() { Close(); }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  Display* Connection() const { return m_Display; }
  Window Own() const { return m_Window; }
  RunningCopy Copy(uid_t user = getuid()) const {
    return RunningCopy(m_Display, DefaultScreen(m_Display), user);
  }
  // As a program that is killed: the server destroys what it had.
  void Close() {
    if (m_Display)
      XCloseDisplay(m_Display);
    m_Display = nullptr;
  }

private:
  Display* m_Display;
  Window m_Window = 0;
};

// The hand-over message a running copy's client receives, within a generous limit.
bool ReceiveHandOver(Client& copy, XClientMessageEvent* message) {
  for (int waited = 0; waited < 60000;) {
    while (XPending(copy.Connection()) > 0) {
      XEvent event;
      XNextEvent(copy.Connection(), &event);
      if (event.type == ClientMessage) {
        *message = event.xclient;
        return true;
      }
    }
    pollfd connection{ConnectionNumber(copy.Connection()), POLLIN, 0};
    poll(&connection, 1, 100);
    waited += 100;
  }
  return false;
}

// A later start in a process of its own hands the documents over; its answer is its exit status.
pid_t StartLater(const std::vector<std::string>& documents, int patienceMilliseconds) {
  const pid_t child = fork();
  if (child != 0)
    return child;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr)
    _exit(100);
  const HandOver outcome =
      RunningCopy(display, DefaultScreen(display), getuid()).Hand(documents, patienceMilliseconds);
  XCloseDisplay(display);
  _exit(static_cast<int>(outcome));
}

int OutcomeOf(pid_t later) {
  int status = 0;
  if (waitpid(later, &status, 0) != later || !WIFEXITED(status))
    return -1;
  return WEXITSTATUS(status);
}

TEST(RunningCopyTest, OfTwoStartsClaimingTheDisplayOnlyTheFirstHoldsItUntilItsWindowGoes) {
  Client first;
  Client second;
  ASSERT_NE(nullptr, first.Connection());
  ASSERT_NE(nullptr, second.Connection());
  EXPECT_TRUE(first.Copy().Claim(first.Own()));
  EXPECT_FALSE(second.Copy().Claim(second.Own()));
  EXPECT_TRUE(first.Copy().Claim(first.Own()));  // still its own
  first.Close();
  EXPECT_TRUE(second.Copy().Claim(second.Own()));
}

TEST(RunningCopyTest, AHandOverEndsAsTheRunningCopyAnswersIt) {
  const std::vector<std::string> documents{"/plates/Sheet1_Front_Cyan.krx",
                                           "/plates/Sheet1_Front_Black.krx"};
  struct Case {
    const char* copy;
    // What the running copy does once the documents came; false: it never looks.
    std::function<void(Client&, const XClientMessageEvent&)> answer;
    HandOver outcome;
  };
  const Case cases[] = {
      {"confirms them once queued",
       [](Client& copy, const XClientMessageEvent& message) { copy.Copy().Confirm(message); },
       HandOver::kTaken},
      {"ends before it confirms them",
       [](Client& copy, const XClientMessageEvent&) {
         XDestroyWindow(copy.Connection(), copy.Own());
         XFlush(copy.Connection());
       },
       HandOver::kCopyEnded},
      {"is killed before it confirms them",
       [](Client& copy, const XClientMessageEvent&) { copy.Close(); }, HandOver::kCopyEnded},
      {"hangs", nullptr, HandOver::kNotTaken},
  };
  for (const Case& c : cases) {
    Client copy;
    ASSERT_NE(nullptr, copy.Connection()) << c.copy;
    ASSERT_TRUE(copy.Copy().Claim(copy.Own())) << c.copy;
    XSync(copy.Connection(), False);
    // A hung copy fails the hand-over at the patience's end; the others answer well before it.
    const pid_t later = StartLater(documents, c.answer ? 60000 : 500);
    ASSERT_GT(later, 0) << c.copy;
    if (c.answer) {
      XClientMessageEvent message{};
      ASSERT_TRUE(ReceiveHandOver(copy, &message)) << c.copy;
      std::vector<std::string> handed;
      EXPECT_TRUE(copy.Copy().TakeHandedDocuments(message, &handed)) << c.copy;
      EXPECT_EQ(documents, handed) << c.copy;
      c.answer(copy, message);
    }
    EXPECT_EQ(static_cast<int>(c.outcome), OutcomeOf(later)) << c.copy;
  }
}

// Users who share a display each run their own copy: a start meets only its own user's.
TEST(RunningCopyTest, ACopyOfAnotherUserOnTheDisplayIsNotMet) {
  Client other;
  Client own;
  ASSERT_NE(nullptr, other.Connection());
  ASSERT_NE(nullptr, own.Connection());
  const uid_t otherUser = getuid() + 1;
  ASSERT_TRUE(other.Copy(otherUser).Claim(other.Own()));
  XSync(other.Connection(), False);
  EXPECT_FALSE(own.Copy().Runs());
  const pid_t later = StartLater({"/plates/Sheet1_Front_Cyan.krx"}, 60000);
  ASSERT_GT(later, 0);
  EXPECT_EQ(static_cast<int>(HandOver::kNoRunningCopy), OutcomeOf(later));
  // This user's copy claims the display beside the other's, and is met.
  EXPECT_TRUE(own.Copy().Claim(own.Own()));
  EXPECT_TRUE(own.Copy().Runs());
  EXPECT_TRUE(other.Copy(otherUser).Runs());
}

TEST(RunningCopyTest, WithoutARunningCopyTheHandOverSaysSoAtOnce) {
  const pid_t later = StartLater({"/plates/Sheet1_Front_Cyan.krx"}, 60000);
  ASSERT_GT(later, 0);
  EXPECT_EQ(static_cast<int>(HandOver::kNoRunningCopy), OutcomeOf(later));
}

}  // namespace
