// What every test of the shell runs in, as the program does: OLE and GDI+ started, and names of
// this process's own for the single-instance mutex and the application window, so that tests
// running side by side in one wine session never meet. They never meet on the screen either: the
// process works on a desktop of its own, whose foreground window, z-order, pointer and key state
// no other suite's windows touch.
#include "WKRX/WKRX_System.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <string>

namespace {

class ShellEnvironment : public testing::Environment {
public:
  void SetUp() override {
    // Before the first window of the thread (OLE makes one): a thread with windows keeps its
    // desktop.
    const std::wstring desktop = L"WKRX_tests." + std::to_wstring(GetCurrentProcessId());
    m_Desktop = CreateDesktopW(desktop.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    ASSERT_NE(m_Desktop, nullptr);
    ASSERT_TRUE(SetThreadDesktop(m_Desktop));
    WKRX_InstanceNames::SetSuffix(L"." + std::to_wstring(GetCurrentProcessId()));
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    Gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&m_Token, &input, nullptr), Gdiplus::Ok);
  }
  void TearDown() override {
    Gdiplus::GdiplusShutdown(m_Token);
    OleUninitialize();
  }

private:
  HDESK m_Desktop = nullptr;
  ULONG_PTR m_Token = 0;
};

const testing::Environment* const sm_Environment =
    testing::AddGlobalTestEnvironment(new ShellEnvironment);

}  // namespace
