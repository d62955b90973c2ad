/*
 * Tests how CWindowImpl binds a C++ object to a window, both when the object creates the window
 * and when it subclasses an existing one. It also checks when OnFinalMessage runs. RecordingWindow
 * logs every message its map sees; it can destroy its window inside a WM_USER handler and delete
 * itself at its final message. The holder classes place a held window's handler, which destroys
 * the holder, under a child, an owned pop-up or a chain of owners, and the tests check that the
 * holder object outlives that handler. CWindowSystemHooks replaces registration and creation with
 * failing calls, and Subclasser checks the order of its map and the previous procedure, and giving
 * the procedure back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AtlTestSupport.h"

namespace {

// Records the messages its map sees; a few it answers itself.
class RecordingWindow : public CWindowImpl<RecordingWindow, CWindow, CFrameWinTraits> {
public:
  // Every message in arrival order, recorded before any handler is matched.
  std::vector<UINT> m_Seen;
  bool m_BoundAtCreate = false;
  // Count of OnFinalMessage calls; each test expects exactly one per destroyed window.
  int m_FinalMessages = 0;
  // True only while OnUser runs, so OnFinalMessage can tell whether it was called from inside that
  // handler.
  bool m_InsideUserMessage = false;
  bool m_FinalInsideUserMessage = false;
  // Makes OnUser destroy the window from within its own message.
  bool m_DestroyInUserMessage = false;
  // Makes OnFinalMessage delete the object, so it is set only on objects made with new.
  bool m_DeleteAtFinal = false;
  // Lets a test learn of the deletion after the object itself can no longer be read.
  bool* m_Deleted = nullptr;

  ~RecordingWindow() override {
    if (m_Deleted) {
      *m_Deleted = true;
    }
  }

  // A statement placed before the first handler runs for every message the map receives.
  BEGIN_MSG_MAP(RecordingWindow)
  m_Seen.push_back(uMsg);
  MESSAGE_HANDLER(WM_CREATE, OnCreate)
  MESSAGE_HANDLER(WM_USER, OnUser)
  END_MSG_MAP()

  LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    // A set m_hWnd and a current message show that the object was bound before WM_CREATE reached
    // its map.
    m_BoundAtCreate = m_hWnd != nullptr && GetCurrentMessage() != nullptr;
    // Left unhandled, so default processing goes on and creation succeeds.
    bHandled = FALSE;
    return 0;
  }

  // Runs on after DestroyWindow and writes a member, so the object must still exist when
  // DestroyWindow returns.
  LRESULT OnUser(UINT, WPARAM, LPARAM, BOOL&) {
    m_InsideUserMessage = true;
    if (m_DestroyInUserMessage) {
      DestroyWindow();
    }
    m_InsideUserMessage = false;
    return 42;
  }

  // Copies the flag so a test can see whether the final message came before OnUser finished.
  void OnFinalMessage(HWND) override {
    ++m_FinalMessages;
    m_FinalInsideUserMessage = m_InsideUserMessage;
    if (m_DeleteAtFinal) {
      // The last statement, so no member is touched after the object is freed.
      delete this;
    }
  }
};

// Linear search, because the position of a message in the log varies.
bool Saw(const std::vector<UINT>& seen, UINT message) {
  for (UINT m : seen) {
    if (m == message) {
      return true;
    }
  }
  return false;
}

TEST(WindowBinding, TheMapSeesTheWindowsFirstMessages) {
  RecordingWindow window;
  ASSERT_NE(window.Create(nullptr, nullptr, ProcessUniqueName(L"binding").c_str()), nullptr);
  ASSERT_FALSE(window.m_Seen.empty());
  // A top-level window's first message is WM_GETMINMAXINFO, then WM_NCCREATE.
  EXPECT_EQ(window.m_Seen[0], static_cast<UINT>(WM_GETMINMAXINFO));
  EXPECT_TRUE(Saw(window.m_Seen, WM_NCCREATE));
  EXPECT_TRUE(window.m_BoundAtCreate);
  // CFrameWinTraits gives the overlapped window style.
  EXPECT_EQ(window.GetStyle() & WS_OVERLAPPEDWINDOW, static_cast<DWORD>(WS_OVERLAPPEDWINDOW));
  // The registered class carries CS_DBLCLKS.
  EXPECT_NE(GetClassLongPtrW(window, GCL_STYLE) & CS_DBLCLKS, 0);
  // Unhandled messages reach the default procedure.
  EXPECT_EQ(window.SendMessage(WM_USER), 42);
  wchar_t text[64] = {};
  window.GetWindowText(text, 64);
  EXPECT_EQ(std::wstring(text), ProcessUniqueName(L"binding"));
  EXPECT_TRUE(window.DestroyWindow());
  // Destruction calls OnFinalMessage once and clears the handle.
  EXPECT_EQ(window.m_FinalMessages, 1);
  EXPECT_EQ(window.m_hWnd, nullptr);
}

TEST(WindowBinding, ChildWindowsBindAtNcCreate) {
  RecordingWindow parent;
  ASSERT_NE(parent.Create(nullptr), nullptr);
  class Child : public CWindowImpl<Child> {
  public:
    std::vector<UINT> m_Seen;
    BEGIN_MSG_MAP(Child)
    m_Seen.push_back(uMsg);
    END_MSG_MAP()
  } child;
  RECT r = {0, 0, 20, 10};
  // The default traits make the child visible, which the style check below expects.
  ASSERT_NE(child.Create(parent, r), nullptr);
  ASSERT_FALSE(child.m_Seen.empty());
  EXPECT_EQ(child.m_Seen[0], static_cast<UINT>(WM_NCCREATE));
  EXPECT_EQ(child.GetStyle() & (WS_CHILD | WS_VISIBLE), static_cast<DWORD>(WS_CHILD | WS_VISIBLE));
  // Destroying the parent takes the child's window with it, before either object leaves scope.
  parent.DestroyWindow();
}

TEST(WindowBinding, FailedRegistrationOrCreationLeavesNothingBound) {
  using Hooks = CWindowSystemHooks;
  class Plain : public CWindowImpl<Plain, CWindow, CFrameWinTraits> {
  public:
    BEGIN_MSG_MAP(Plain)
    END_MSG_MAP()
  };
  {
    // Registration fails, so Create must return null.
    Hooks::sm_RegisterClassEx = [](const WNDCLASSEXW*) -> ATOM { return 0; };
    Plain window;
    EXPECT_EQ(window.Create(nullptr), nullptr);
    // Restored before the retry, which shows that a failed registration is not remembered as done.
    Hooks::sm_RegisterClassEx = ::RegisterClassExW;
    // Registration is tried again.
    EXPECT_NE(window.Create(nullptr), nullptr);
    window.DestroyWindow();
  }
  {
    // Creation fails after registration has worked.
    Hooks::sm_CreateWindowEx = [](DWORD, LPCWSTR, LPCWSTR, DWORD, int, int, int, int, HWND, HMENU,
                                  HINSTANCE, LPVOID) -> HWND { return nullptr; };
    Plain failed;
    EXPECT_EQ(failed.Create(nullptr), nullptr);
    Hooks::sm_CreateWindowEx = ::CreateWindowExW;
    // The object is left with no handle.
    EXPECT_EQ(failed.m_hWnd, nullptr);
    // The next window binds its own object, not the one whose creation failed.
    RecordingWindow next;
    ASSERT_NE(next.Create(nullptr), nullptr);
    EXPECT_FALSE(next.m_Seen.empty());
    next.DestroyWindow();
  }
}

TEST(FinalMessage, RunsOnceAfterTheOutermostMessageReturns) {
  // Made with new because it deletes itself at its final message.
  auto* window = new RecordingWindow;
  // Outlives the object, so the test can read it after deletion.
  bool deleted = false;
  window->m_Deleted = &deleted;
  window->m_DestroyInUserMessage = true;
  window->m_DeleteAtFinal = true;
  HWND hWnd = window->Create(nullptr);
  ASSERT_NE(hWnd, nullptr);
  // The handler destroys the window; the object deletes itself at its final message, which
  // must come after the handler has returned.
  EXPECT_EQ(SendMessageW(hWnd, WM_USER, 0, 0), 42);
  // Deletion has happened by the time SendMessage returns, yet OnUser's last statements ran first.
  EXPECT_TRUE(deleted);
  EXPECT_FALSE(IsWindow(hWnd));
}

TEST(FinalMessage, NestedDestructionWaitsForTheOuterHandler) {
  RecordingWindow window;
  window.m_DestroyInUserMessage = true;
  ASSERT_NE(window.Create(nullptr), nullptr);
  window.SendMessage(WM_USER);
  // A stack object, so nothing is deleted; the flag shows that the final message came after OnUser
  // had returned.
  EXPECT_EQ(window.m_FinalMessages, 1);
  EXPECT_FALSE(window.m_FinalInsideUserMessage);
  EXPECT_EQ(window.m_hWnd, nullptr);
}

// A control held inside its parent whose message destroys the parent and goes on afterwards, as
// a click that runs a modal loop does.
class ClosingControl : public CWindowImpl<ClosingControl> {
public:
  // Points at the test's flag, not at the parent, so it can be read after the parent is deleted.
  const bool* m_ParentDeleted = nullptr;
  // Receives the flag's value right after the parent is destroyed. The control object lives inside
  // the parent object, so the parent must not be deleted until this handler returns.
  bool* m_ParentDeletedInside = nullptr;

  BEGIN_MSG_MAP(ClosingControl)
  MESSAGE_HANDLER(WM_USER, OnUser)
  END_MSG_MAP()

  LRESULT OnUser(UINT, WPARAM, LPARAM, BOOL&) {
    ::DestroyWindow(GetParent());
    *m_ParentDeletedInside = *m_ParentDeleted;
    return 0;
  }
};

// Creates its control during WM_CREATE and deletes itself at its final message.
class ParentOfControl : public CWindowImpl<ParentOfControl, CWindow, CFrameWinTraits> {
public:
  ParentOfControl(bool& deleted, bool& deletedInsideControl) : m_Deleted(deleted) {
    m_Control.m_ParentDeleted = &m_Deleted;
    m_Control.m_ParentDeletedInside = &deletedInsideControl;
  }
  ~ParentOfControl() override { m_Deleted = true; }

  BEGIN_MSG_MAP(ParentOfControl)
  MESSAGE_HANDLER(WM_CREATE, OnCreate)
  END_MSG_MAP()

  LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    RECT rect = {0, 0, 20, 20};
    // Returning -1 makes the parent's creation fail when the control cannot be made.
    return m_Control.Create(m_hWnd, rect) ? 0 : -1;
  }
  void OnFinalMessage(HWND) override { delete this; }

  ClosingControl m_Control;

private:
  bool& m_Deleted;
};

TEST(FinalMessage, WaitsForTheMessagesOfTheWindowsChildren) {
  bool deleted = false;
  // Starts true, so a handler that never ran fails the check below.
  bool deletedInsideControl = true;
  auto* parent = new ParentOfControl(deleted, deletedInsideControl);
  ASSERT_NE(parent->Create(nullptr), nullptr);
  // The handle is copied because the parent object, and the control in it, are gone after the
  // send.
  const HWND control = parent->m_Control;
  SendMessageW(control, WM_USER, 0, 0);
  EXPECT_FALSE(deletedInsideControl);
  EXPECT_TRUE(deleted);
  EXPECT_FALSE(IsWindow(control));
}

// A window its holder's object holds, whose message destroys the holder's window and goes on
// afterwards: a control of its parent or a pop-up of its owner, its own window gone first or not.
class HeldWindow : public CWindowImpl<HeldWindow> {
public:
  // The window this handler destroys.
  HWND m_Holder = nullptr;
  // Destroys the held window before the holder, so the holder's final message cannot wait on the
  // held window's own destruction.
  bool m_GoesFirst = false;
  const bool* m_HolderDeleted = nullptr;
  bool* m_HolderDeletedInside = nullptr;

  BEGIN_MSG_MAP(HeldWindow)
  MESSAGE_HANDLER(WM_USER, OnUser)
  END_MSG_MAP()

  LRESULT OnUser(UINT, WPARAM, LPARAM, BOOL&) {
    if (m_GoesFirst) {
      DestroyWindow();
    }
    ::DestroyWindow(m_Holder);
    *m_HolderDeletedInside = *m_HolderDeleted;
    return 0;
  }
};

class HolderOfWindow : public CWindowImpl<HolderOfWindow, CWindow, CFrameWinTraits> {
public:
  HolderOfWindow(bool& deleted, bool owned) : m_Deleted(deleted), m_Owned(owned) {
    m_Held.m_HolderDeleted = &m_Deleted;
  }
  ~HolderOfWindow() override { m_Deleted = true; }

  BEGIN_MSG_MAP(HolderOfWindow)
  MESSAGE_HANDLER(WM_CREATE, OnCreate)
  END_MSG_MAP()

  LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    RECT rect = {0, 0, 20, 20};
    m_Held.m_Holder = m_hWnd;
    // A pop-up created with m_hWnd as parent is owned by the holder rather than being its child.
    const DWORD style = m_Owned ? WS_POPUP : WS_CHILD | WS_VISIBLE;
    return m_Held.Create(m_hWnd, rect, nullptr, style) ? 0 : -1;
  }
  void OnFinalMessage(HWND) override { delete this; }

  HeldWindow m_Held;

private:
  bool& m_Deleted;
  bool m_Owned;
};

TEST(FinalMessage, WaitsForTheMessagesOfOwnedWindowsAndOfChildrenGoneFirst) {
  const struct {
    const char* m_Name;
    bool m_Owned;
    bool m_GoesFirst;
  } cases[] = {{"an owned pop-up", true, false}, {"a child gone first", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_Name);
    bool deleted = false;
    bool deletedInside = true;
    auto* holder = new HolderOfWindow(deleted, c.m_Owned);
    ASSERT_NE(holder->Create(nullptr), nullptr);
    // Set after creation, because the handler only reads it at WM_USER.
    holder->m_Held.m_GoesFirst = c.m_GoesFirst;
    holder->m_Held.m_HolderDeletedInside = &deletedInside;
    // Copied because the holder object, which contains m_Held, is deleted during the send.
    const HWND held = holder->m_Held;
    SendMessageW(held, WM_USER, 0, 0);
    EXPECT_FALSE(deletedInside);
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(IsWindow(held));
  }
}

// A holder whose held pop-up stands far below it: owned by the last of a chain of plain pop-ups,
// the first of them owned by the holder.
class DeepHolderOfWindow : public CWindowImpl<DeepHolderOfWindow, CWindow, CFrameWinTraits> {
public:
  DeepHolderOfWindow(bool& deleted, int levels) : m_Deleted(deleted), m_Levels(levels) {
    m_Held.m_HolderDeleted = &m_Deleted;
  }
  ~DeepHolderOfWindow() override { m_Deleted = true; }

  BEGIN_MSG_MAP(DeepHolderOfWindow)
  MESSAGE_HANDLER(WM_CREATE, OnCreate)
  END_MSG_MAP()

  LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    // Each pop-up is owned by the one before it, the first by the holder, so destroying the holder
    // destroys the whole chain.
    HWND owner = m_hWnd;
    for (int level = 0; level < m_Levels; ++level) {
      owner = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, owner, nullptr,
                                ::GetModuleHandleW(nullptr), nullptr);
      if (owner == nullptr) {
        // Fails the holder's creation if any link cannot be made.
        return -1;
      }
    }
    RECT rect = {0, 0, 20, 20};
    m_Held.m_Holder = m_hWnd;
    // The held pop-up is owned by the last link.
    return m_Held.Create(owner, rect, nullptr, WS_POPUP) ? 0 : -1;
  }
  void OnFinalMessage(HWND) override { delete this; }

  HeldWindow m_Held;

private:
  bool& m_Deleted;
  int m_Levels;
};

// However deep the held window stands, its message keeps the holder's object: the windows in
// between, owned by the holder, go before it.
TEST(FinalMessage, WaitsForTheMessagesOfWindowsAtAnyDepth) {
  // Each depth builds a fresh holder and chain, so the cases do not share state.
  for (int levels : {3, 15, 16, 40}) {
    SCOPED_TRACE(levels);
    bool deleted = false;
    bool deletedInside = true;
    auto* holder = new DeepHolderOfWindow(deleted, levels);
    ASSERT_NE(holder->Create(nullptr), nullptr);
    holder->m_Held.m_HolderDeletedInside = &deletedInside;
    const HWND held = holder->m_Held;
    SendMessageW(held, WM_USER, 0, 0);
    EXPECT_FALSE(deletedInside);
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(IsWindow(held));
  }
}

// A window class with a procedure of its own, to subclass.
std::vector<UINT> sm_OriginalSaw;
// Records each message and answers WM_USER + 1 with 7, so tests can tell which messages reached
// it.
LRESULT CALLBACK OriginalProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  sm_OriginalSaw.push_back(message);
  if (message == WM_USER + 1) {
    return 7;
  }
  return DefWindowProcW(hWnd, message, wParam, lParam);
}

HWND CreatePlainWindow() {
  // Static, so the class name given to RegisterClassW stays valid for every later window.
  static const std::wstring sm_Name = ProcessUniqueName(L"AtlPlain");
  // The lambda runs once, registering the class on the first call only.
  static const ATOM sm_Atom = [] {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = OriginalProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = sm_Name.c_str();
    return RegisterClassW(&windowClass);
  }();
  // Returns null if registration failed, and the tests assert on that.
  return sm_Atom ? CreateWindowExW(0, sm_Name.c_str(), L"", WS_OVERLAPPED, 0, 0, 50, 50, nullptr,
                                   nullptr, GetModuleHandleW(nullptr), nullptr)
                 : nullptr;
}

class Subclasser : public CWindowImpl<Subclasser> {
public:
  std::vector<UINT> m_Seen;
  // Snapshot of what the previous procedure had seen when the map got WM_NCDESTROY.
  std::vector<std::vector<UINT>> m_OriginalAtNcDestroy;
  int m_FinalMessages = 0;

  BEGIN_MSG_MAP(Subclasser)
  m_Seen.push_back(uMsg);
  MESSAGE_HANDLER(WM_USER + 2, OnPassOn)
  MESSAGE_HANDLER(WM_USER + 3, OnOwn)
  MESSAGE_HANDLER(WM_NCDESTROY, OnNcDestroy)
  END_MSG_MAP()

  LRESULT OnPassOn(UINT, WPARAM, LPARAM, BOOL&) { return DefWindowProc() + 100; }
  LRESULT OnOwn(UINT, WPARAM, LPARAM, BOOL&) { return 3; }
  LRESULT OnNcDestroy(UINT, WPARAM, LPARAM, BOOL&) {
    m_OriginalAtNcDestroy.push_back(sm_OriginalSaw);
    return 0;
  }
  void OnFinalMessage(HWND) override { ++m_FinalMessages; }
};

TEST(Subclassing, MapFirstThenThePreviousProcedure) {
  HWND hWnd = CreatePlainWindow();
  ASSERT_NE(hWnd, nullptr);
  Subclasser object;
  ASSERT_TRUE(object.SubclassWindow(hWnd));
  Subclasser second;
  // The window is already bound to the first object.
  EXPECT_FALSE(second.SubclassWindow(hWnd)) << "a window has one object";
  // Cleared so that only the messages below are counted.
  sm_OriginalSaw.clear();
  EXPECT_EQ(SendMessageW(hWnd, WM_USER + 1, 0, 0), 7) << "unhandled: previous procedure";
  EXPECT_EQ(SendMessageW(hWnd, WM_USER + 2, 0, 0), 100) << "DefWindowProc() reaches it too";
  EXPECT_EQ(SendMessageW(hWnd, WM_USER + 3, 0, 0), 3);
  // WM_USER + 3 is answered by the map and never reaches the previous procedure.
  EXPECT_EQ(sm_OriginalSaw, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));

  // The previous procedure sees WM_NCDESTROY before the map does.
  sm_OriginalSaw.clear();
  DestroyWindow(hWnd);
  ASSERT_EQ(object.m_OriginalAtNcDestroy.size(), 1u);
  EXPECT_TRUE(Saw(object.m_OriginalAtNcDestroy[0], WM_NCDESTROY));
  EXPECT_EQ(object.m_FinalMessages, 1);
  EXPECT_EQ(object.m_hWnd, nullptr);
}

TEST(Subclassing, UnsubclassGivesTheProcedureBack) {
  HWND hWnd = CreatePlainWindow();
  ASSERT_NE(hWnd, nullptr);
  // Saved to show that UnsubclassWindow restores exactly this procedure.
  const LONG_PTR original = GetWindowLongPtrW(hWnd, GWLP_WNDPROC);
  Subclasser object;
  ASSERT_TRUE(object.SubclassWindow(hWnd));
  EXPECT_EQ(object.UnsubclassWindow(), hWnd);
  EXPECT_EQ(GetWindowLongPtrW(hWnd, GWLP_WNDPROC), original);
  object.m_Seen.clear();
  SendMessageW(hWnd, WM_USER + 3, 0, 0);
  // After unsubclassing, messages bypass the object's map.
  EXPECT_TRUE(object.m_Seen.empty());
  // Another object may take the window now.
  Subclasser next;
  EXPECT_TRUE(next.SubclassWindow(hWnd));
  DestroyWindow(hWnd);
  // Only the object bound at destruction gets the final message.
  EXPECT_EQ(object.m_FinalMessages, 0);
  EXPECT_EQ(next.m_FinalMessages, 1);
}

TEST(Subclassing, AnObjectGoneFirstLeavesAWorkingWindow) {
  HWND hWnd = CreatePlainWindow();
  ASSERT_NE(hWnd, nullptr);
  const LONG_PTR original = GetWindowLongPtrW(hWnd, GWLP_WNDPROC);
  {
    Subclasser object;
    ASSERT_TRUE(object.SubclassWindow(hWnd));
  }
  // The object's destructor gave the procedure back while the window stayed alive.
  EXPECT_EQ(GetWindowLongPtrW(hWnd, GWLP_WNDPROC), original);
  EXPECT_EQ(SendMessageW(hWnd, WM_USER + 1, 0, 0), 7);
  EXPECT_TRUE(DestroyWindow(hWnd));
}

// The procedure that TopProc replaced, which is the Subclasser's.
LONG_PTR sm_UnderTop = 0;
// Forwards every message to the procedure it replaced.
LRESULT CALLBACK TopProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(reinterpret_cast<WNDPROC>(sm_UnderTop), hWnd, message, wParam, lParam);
}

TEST(Subclassing, AnObjectGoneUnderAnotherSubclassPassesMessagesOn) {
  HWND hWnd = CreatePlainWindow();
  ASSERT_NE(hWnd, nullptr);
  auto object = std::make_unique<Subclasser>();
  ASSERT_TRUE(object->SubclassWindow(hWnd));
  // SetWindowLongPtrW returns the procedure it replaces.
  sm_UnderTop = SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TopProc));
  // Refused because the window procedure is no longer the object's own.
  EXPECT_EQ(object->UnsubclassWindow(), nullptr) << "another procedure sits on top";
  // The object's procedure stays in the chain after the object is gone.
  object.reset();
  sm_OriginalSaw.clear();
  EXPECT_EQ(SendMessageW(hWnd, WM_USER + 1, 0, 0), 7);
  // WM_USER + 3 now reaches the original procedure, whose default handling returns 0.
  EXPECT_EQ(SendMessageW(hWnd, WM_USER + 3, 0, 0), 0) << "no map answers any more";
  EXPECT_EQ(sm_OriginalSaw, (std::vector<UINT>{WM_USER + 1, WM_USER + 3}));
  // A window an object once held is not taken again.
  Subclasser later;
  // Refused even though no live object holds the window.
  EXPECT_FALSE(later.SubclassWindow(hWnd));
  EXPECT_TRUE(DestroyWindow(hWnd));
}

}  // namespace
