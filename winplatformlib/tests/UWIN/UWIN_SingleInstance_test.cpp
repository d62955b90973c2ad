/*
 * Tests UWIN_SingleInstance: the named-mutex guard, and ForwardCommandLine, which sends a command
 * line by WM_COPYDATA to a window found by class and title. Receiver windows of one test class
 * append each WM_COPYDATA they get to a list guarded by a mutex, and each test drains that list
 * with TakeReceived. The cases cover a real second process started from this test binary with the
 * helper switch, a process with no running instance, retries when no window matches, a window that
 * appears late, a command line supplied by the caller, and a hung receiver that must not block the
 * sender.
 */
#include "UWIN/UWIN_SingleInstance.h"

#include "support/UWIN_ForwardHelper.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The dwData value the tests send and expect back unchanged; it is only compared.
constexpr ULONG_PTR kCommandLineData = 0xB001;

struct ReceivedCopy {
  WPARAM wParam;
  ULONG_PTR dwData;
  std::vector<unsigned char> bytes;
};

// Shared between threads because ReceiverProc runs on whichever thread owns the window, including
// the threads that ReceiverThread starts.
std::mutex sm_ReceivedLock;
std::vector<ReceivedCopy> sm_Received;

LRESULT CALLBACK ReceiverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    auto const* data = reinterpret_cast<COPYDATASTRUCT const*>(lParam);
    auto const* bytes = static_cast<unsigned char const*>(data->lpData);
    std::lock_guard<std::mutex> lock(sm_ReceivedLock);
    // The bytes are copied because lpData is valid only while WM_COPYDATA is being handled.
    sm_Received.push_back({wParam, data->dwData, {bytes, bytes + data->cbData}});
    // TRUE tells the sender that the data was handled.
    return TRUE;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

std::vector<ReceivedCopy> TakeReceived() {
  std::lock_guard<std::mutex> lock(sm_ReceivedLock);
  // Moving out leaves sm_Received empty, so each call drains what was received since the previous
  // call.
  return std::move(sm_Received);
}

// The text a hand-over must carry: the command line's UTF-16 units and the terminating 0.
std::vector<unsigned char> HandOverBytes(std::wstring const& commandLine) {
  auto const* first = reinterpret_cast<unsigned char const*>(commandLine.c_str());
  // The size includes the terminating 0: L"ab" gives (2 + 1) × 2 = 6 bytes with the 2-byte wchar_t
  // of Windows.
  return {first, first + (commandLine.size() + 1) * sizeof(wchar_t)};
}

// Receiver windows of one class named for this process; the title is the running instance's.
class UWIN_SingleInstanceTest : public testing::Test {
protected:
  void SetUp() override {
    // Drops anything an earlier case left behind.
    TakeReceived();
    // Names are made per process, so concurrent test runs do not find each other's windows or
    // mutexes.
    m_ClassName = UWIN_TestObjectName(L"UWIN_TestReceiver");
    m_Title = UWIN_TestObjectName(L"uwin.test.instance");
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ReceiverProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = m_ClassName.c_str();
    RegisterClassW(&windowClass);  // already registered by an earlier case: fine
  }

  HWND CreateReceiver(wchar_t const* title) const {
    return CreateWindowExW(0, m_ClassName.c_str(), title, WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
  }

  std::wstring m_ClassName;
  std::wstring m_Title;
};

// Runs the test program as a second instance with extra arguments, dispatching this thread's
// messages until it ends. Returns its exit code and its command line.
DWORD RunForwardHelper(std::wstring const& mutexName, std::wstring const& className,
                       std::wstring const& title, std::wstring& commandLine) {
  wchar_t path[MAX_PATH] = {};
  // The second instance is this same test binary, started with the helper switch.
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  // The quoted argument with two spaces and the non-ASCII words check that the hand-over is
  // byte-exact, not re-split or re-encoded.
  commandLine = L"\"" + std::wstring(path) + L"\" " +
                std::wstring(UWIN_kForwardHelperSwitch,
                             UWIN_kForwardHelperSwitch + std::strlen(UWIN_kForwardHelperSwitch)) +
                L" " + mutexName + L" " + className + L" " + title +
                L" \"two  words\" caf\u00e9 \u4e2d";
  // CreateProcessW may write into its command-line argument, so it gets a writable,
  // zero-terminated copy.
  std::vector<wchar_t> writable(commandLine.begin(), commandLine.end());
  writable.push_back(0);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(path, writable.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return 0xFFFFFFFF;
  auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    // Waits while pumping messages: the child's WM_COPYDATA goes to a window on this thread, so
    // without dispatching, the child's send would never return and the child would not end.
    DWORD const wait = MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 100, QS_ALLINPUT);
    if (wait == WAIT_OBJECT_0)
      break;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
      DispatchMessageW(&message);
  }
  // 0xFFFFFFFE marks a child still running after 60 seconds, which is then terminated; 0xFFFFFFFF
  // marks one that could not be started.
  DWORD exitCode = 0xFFFFFFFE;
  if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0)
    GetExitCodeProcess(process.hProcess, &exitCode);
  else
    TerminateProcess(process.hProcess, 0xFFFFFFFE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return exitCode;
}

TEST_F(UWIN_SingleInstanceTest, GuardFindsAnInstanceOnlyWhileOneHoldsTheMutex) {
  std::wstring const name = UWIN_TestObjectName(L"uwin.test.guard");
  {
    UWIN_SingleInstance first(name.c_str());
    // The first guard creates the mutex, so it sees no other instance; the second sees the first.
    EXPECT_FALSE(first.IsAlreadyRunning());
    UWIN_SingleInstance second(name.c_str());
    EXPECT_TRUE(second.IsAlreadyRunning());
    // Close succeeds once and fails when repeated, and IsAlreadyRunning keeps its earlier answer
    // after Close.
    EXPECT_TRUE(second.Close());
    EXPECT_FALSE(second.Close());
    EXPECT_TRUE(second.IsAlreadyRunning());
  }
  // Both guards are gone, and with them the mutex.
  UWIN_SingleInstance again(name.c_str());
  EXPECT_FALSE(again.IsAlreadyRunning());
}

TEST_F(UWIN_SingleInstanceTest, SecondProcessHandsOverItsExactCommandLine) {
  std::wstring const mutexName = UWIN_TestObjectName(L"uwin.test.mutex");
  UWIN_SingleInstance running(mutexName.c_str());
  // This process plays the running instance that the child must find.
  ASSERT_FALSE(running.IsAlreadyRunning());
  HWND const window = CreateReceiver(m_Title.c_str());
  ASSERT_NE(window, nullptr);

  std::wstring commandLine;
  EXPECT_EQ(RunForwardHelper(mutexName, m_ClassName, m_Title, commandLine), 0u);
  // The window is destroyed only after the child has ended, so every send to it has been
  // dispatched.
  DestroyWindow(window);

  std::vector<ReceivedCopy> const received = TakeReceived();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].wParam, 0u);
  EXPECT_EQ(received[0].dwData, kCommandLineData);
  // A whole number of UTF-16 units ending in a 0 unit, equal to the command line the child was
  // started with.
  ASSERT_EQ(received[0].bytes.size() % 2, 0u);
  ASSERT_GE(received[0].bytes.size(), 2u);
  EXPECT_EQ(received[0].bytes[received[0].bytes.size() - 1], 0);
  EXPECT_EQ(received[0].bytes[received[0].bytes.size() - 2], 0);
  EXPECT_EQ(received[0].bytes, HandOverBytes(commandLine));
}

TEST_F(UWIN_SingleInstanceTest, SecondProcessWithoutRunningInstanceSendsNothing) {
  HWND const window = CreateReceiver(m_Title.c_str());
  ASSERT_NE(window, nullptr);
  std::wstring commandLine;
  EXPECT_EQ(
      RunForwardHelper(UWIN_TestObjectName(L"uwin.test.nobody"), m_ClassName, m_Title, commandLine),
      static_cast<DWORD>(UWIN_kForwardHelperNotSecond));
  DestroyWindow(window);
  EXPECT_TRUE(TakeReceived().empty());
}

TEST_F(UWIN_SingleInstanceTest, NoWindowSendsNothingAndFailsWithAnErrorCode) {
  // A window of the class under another title must not be taken for the running instance.
  HWND const other = CreateReceiver(L"some other title");
  ASSERT_NE(other, nullptr);

  struct Case {
    int tries;
    DWORD pause;
    long long minimumMilliseconds;
  };
  // Each case's minimum time is tries × pause: 0 tries take no time despite a 200 ms pause, 1 try
  // takes at least 20 ms, and 4 tries at least 80 ms.
  for (Case const& c : {Case{0, 200, 0}, Case{1, 20, 20}, Case{4, 20, 80}}) {
    SCOPED_TRACE(c.tries);
    SetLastError(0);
    auto const start = std::chrono::steady_clock::now();
    DWORD const result = UWIN_SingleInstance::ForwardCommandLine(
        m_ClassName.c_str(), m_Title.c_str(), kCommandLineData, c.pause, c.tries);
    auto const elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count();
    // A nonzero result reports the failure to find a window.
    EXPECT_NE(result, 0u);
    // Sleep may end a little early on the tick's granularity.
    EXPECT_GE(elapsed + 16 * c.tries, c.minimumMilliseconds);
  }
  DestroyWindow(other);
  EXPECT_TRUE(TakeReceived().empty());
}

// A receiver window on a thread of its own, created after a delay; the thread dispatches its
// messages until told to end, or blocks without dispatching when hung.
class ReceiverThread {
public:
  ReceiverThread(std::wstring className, std::wstring title, DWORD delay, bool hung)
      : m_Release(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    // Captures by copy, including this for m_Release, so the strings outlive the constructor's
    // arguments.
    m_Thread = std::thread([=] {
      Sleep(delay);
      HWND const window =
          CreateWindowExW(0, className.c_str(), title.c_str(), WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                          nullptr, GetModuleHandleW(nullptr), nullptr);
      // When hung, the thread blocks without dispatching, so sends to its window get no answer
      // until release.
      if (hung)
        WaitForSingleObject(m_Release, INFINITE);
      // m_Release is a manual-reset event, so after a hung wait it stays signalled and this loop
      // ends at once.
      while (MsgWaitForMultipleObjects(1, &m_Release, FALSE, INFINITE, QS_ALLINPUT) !=
             WAIT_OBJECT_0) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
          DispatchMessageW(&message);
      }
      DestroyWindow(window);
    });
  }

  ~ReceiverThread() {
    // Signals before join so that both waits in the thread can finish.
    SetEvent(m_Release);
    m_Thread.join();
    CloseHandle(m_Release);
  }

private:
  HANDLE m_Release;
  std::thread m_Thread;
};

TEST_F(UWIN_SingleInstanceTest, WindowAppearingAfterSomeTriesReceivesTheCommandLine) {
  {
    ReceiverThread receiver(m_ClassName, m_Title, 100, false);
    // The window appears after 100 ms; 100 tries 20 ms apart leave ample time. With no command
    // line given, the process's own GetCommandLineW text is sent.
    EXPECT_EQ(UWIN_SingleInstance::ForwardCommandLine(m_ClassName.c_str(), m_Title.c_str(), 0x1234,
                                                      20, 100),
              0u);
  }
  std::vector<ReceivedCopy> const received = TakeReceived();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].dwData, 0x1234u);
  EXPECT_EQ(received[0].bytes, HandOverBytes(GetCommandLineW()));
}

TEST_F(UWIN_SingleInstanceTest, ACommandLineOfTheCallersMakingIsSentInPlaceOfTheProcesss) {
  // A command line made by the caller, sent in place of this process's own.
  wchar_t const made[] = L"\"C:\\prog.exe\" \"C:\\jobs\\a.krx\"";
  {
    ReceiverThread receiver(m_ClassName, m_Title, 0, false);
    EXPECT_EQ(UWIN_SingleInstance::ForwardCommandLine(m_ClassName.c_str(), m_Title.c_str(), 0xB001,
                                                      20, 100, made),
              0u);
  }
  std::vector<ReceivedCopy> const received = TakeReceived();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].dwData, 0xB001u);
  EXPECT_EQ(received[0].bytes, HandOverBytes(made));
}

TEST_F(UWIN_SingleInstanceTest, HungRunningInstanceDoesNotHoldTheSecondForever) {
  ReceiverThread receiver(m_ClassName, m_Title, 0, true);
  // Waits for the window so that the forward reaches the hung window instead of failing for lack
  // of one.
  while (!FindWindowW(m_ClassName.c_str(), m_Title.c_str()))
    Sleep(5);
  auto const start = std::chrono::steady_clock::now();
  DWORD const result = UWIN_SingleInstance::ForwardCommandLine(m_ClassName.c_str(), m_Title.c_str(),
                                                               kCommandLineData, 20, 10, 300);
  auto const elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_NE(result, 0u);
  // The call must return with an error well before 20 seconds, even though the receiver never
  // answers.
  EXPECT_LT(elapsed, std::chrono::seconds(20));
}

}  // namespace
