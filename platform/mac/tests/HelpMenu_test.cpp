// The Help menu a registered help book gives the menu bar, and its item, which opens the book's
// front page in the desktop's viewer.
#include "StandInRoutingTest.h"

#include <StandInTest/Help.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pthread.h>
#include <signal.h>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A bundle with a help book of two pages, and a viewer on the PATH that notes what it is asked to
// open (the desktop's xdg-open stands behind it).
class HelpMenuTest : public StandInRoutingTest {
protected:
  void SetUp() override {
    std::string folder = (fs::temp_directory_path() / "helpmenu_XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(folder.data()));
    m_Root = folder;
    m_Bundle = m_Root / "Viewer.app";
    const fs::path book = m_Bundle / "Contents" / "Resources" / "en.lproj" / "ViewerHelp";
    fs::create_directories(book);
    std::ofstream(m_Bundle / "Contents" / "Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>CFBundleName</key><string>Viewer</string>"
           "<key>CFBundleHelpBookFolder</key><string>ViewerHelp</string>"
           "</dict></plist>\n";
    std::ofstream(book / "aa-shortcuts.html") << "<html><body>Keys</body></html>\n";
    std::ofstream(book / "front.html")
        << "<html><head><meta name=\"AppleTitle\" content=\"Viewer Help\"></head></html>\n";
    fs::create_directories(m_Root / "bin");
    m_Asked = m_Root / "asked";
    m_Signals = m_Root / "signals";
    // It notes the signals it was started with (ignored and held back) before what it opens.
    std::ofstream(m_Root / "bin" / "xdg-open")
        << "#!/bin/sh\ngrep -E '^Sig(Ign|Blk):' /proc/$$/status > " << m_Signals.string()
        << "\nprintf '%s' \"$1\" > " << m_Asked.string() << ".part && mv " << m_Asked.string()
        << ".part " << m_Asked.string() << "\n";
    fs::permissions(m_Root / "bin" / "xdg-open", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    m_Path = path ? path : "";
    ::setenv("PATH", ((m_Root / "bin").string() + ":" + m_Path).c_str(), 1);
    StandIn_HelpReset();
    StandInRoutingTest::SetUp();
  }
  void TearDown() override {
    SetRootMenu(nullptr);
    for (MenuRef menu : m_Menus)
      DisposeMenu(menu);
    StandIn_HelpReset();
    StandInRoutingTest::TearDown();
    ::setenv("PATH", m_Path.c_str(), 1);
    fs::remove_all(m_Root);
  }

  OSStatus Register() {
    FSRef bundle;
    EXPECT_EQ(noErr,
              FSPathMakeRef(reinterpret_cast<const UInt8*>(m_Bundle.c_str()), &bundle, nullptr));
    return AHRegisterHelpBook(&bundle);
  }
  // A menu bar of one menu, "File".
  MenuRef MenuBar() {
    MenuRef bar = nullptr, file = nullptr;
    CreateNewMenu(0, 0, &bar);
    CreateNewMenu(1, 0, &file);
    SetMenuTitleWithCFString(file, CFSTR("File"));
    MenuItemIndex item = 0;
    AppendMenuItemTextWithCFString(bar, CFSTR("File"), 0, 0, &item);
    SetMenuItemHierarchicalMenu(bar, item, file);
    m_Menus.push_back(file);
    m_Menus.push_back(bar);
    return bar;
  }
  // The titles of the menu bar's menus, and the Help menu's items with their keys.
  static std::vector<std::string> Shown(MenuRef bar) {
    std::vector<std::string> shown;
    for (MenuItemIndex i = 1; i <= CountMenuItems(bar); ++i) {
      MenuRef menu = nullptr;
      GetMenuItemHierarchicalMenu(bar, i, &menu);
      shown.push_back(Text(bar, i));
      if (shown.back() != "Help")
        continue;
      for (MenuItemIndex j = 1; j <= CountMenuItems(menu); ++j) {
        CharParameter key = 0;
        GetItemCmd(menu, j, &key);
        shown.push_back(Text(menu, j) + " Command-" + static_cast<char>(key));
      }
    }
    return shown;
  }
  static std::string Text(MenuRef menu, MenuItemIndex item) {
    CFStringRef text = nullptr;
    CopyMenuItemTextAsCFString(menu, item, &text);
    char buffer[64] = {};
    CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
    CFRelease(text);
    return buffer;
  }
  // What the viewer was asked to open, once it has been started; empty if it never was.
  std::string AskedToOpen() {
    for (int i = 0; i < 500 && !fs::exists(m_Asked); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(m_Asked);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  fs::path m_Root, m_Bundle, m_Asked, m_Signals;
  std::string m_Path;
  std::vector<MenuRef> m_Menus;
};

TEST_F(HelpMenuTest, ABookGivesTheMenuBarOneHelpMenuWhicheverComesFirst) {
  MenuRef bar = MenuBar();
  ASSERT_EQ(noErr, SetRootMenu(bar));
  EXPECT_EQ((std::vector<std::string>{"File"}), Shown(bar));  // no book, no Help menu
  ASSERT_EQ(noErr, Register());
  ASSERT_EQ(noErr, Register());
  const std::vector<std::string> withHelp{"File", "Help", "Viewer Help Command-?"};
  EXPECT_EQ(withHelp, Shown(bar));
  // A menu bar set after the book was registered gets it too; setting it again adds no other.
  MenuRef second = MenuBar();
  ASSERT_EQ(noErr, SetRootMenu(second));
  ASSERT_EQ(noErr, SetRootMenu(second));
  EXPECT_EQ(withHelp, Shown(second));
}

TEST_F(HelpMenuTest, CommandQuestionMarkOpensTheBooksFrontPageInTheDesktopsViewer) {
  ASSERT_EQ(noErr, Register());
  ASSERT_EQ(noErr, SetRootMenu(MenuBar()));
  // Command-Shift-/ types Command-?: the shift is the sign's, not a modifier of the item.
  StandIn_DeliverInput(Key(StandIn_InputKind::KeyDown, '?', cmdKey | shiftKey));
  const fs::path front =
      m_Bundle / "Contents" / "Resources" / "en.lproj" / "ViewerHelp" / "front.html";
  EXPECT_EQ(front.string(), AskedToOpen());
}

// Whether the viewer was started with the signal ignored or held back, from the lines of its
// status it noted: each gives a set of signals in hexadecimal.
bool ViewerHadItIgnoredOrHeldBack(const fs::path& noted, int signal) {
  std::ifstream in(noted);
  int lines = 0;
  for (std::string line; std::getline(in, line); ++lines) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos ||
        (std::stoull(line.substr(tab + 1), nullptr, 16) >> (signal - 1) & 1) != 0)
      return true;
  }
  return lines != 2;
}

// The program ignores a broken pipe, as a display lost while it writes is a loss it handles, and
// may hold it back on its thread; the viewer it starts has neither, as when started from the
// desktop.
TEST_F(HelpMenuTest, TheViewerStartsWithTheBrokenPipeSignalAsTheDesktopGivesIt) {
  ASSERT_EQ(noErr, Register());
  ASSERT_EQ(noErr, SetRootMenu(MenuBar()));
  struct sigaction ignore {};
  struct sigaction before {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(0, sigaction(SIGPIPE, &ignore, &before));
  sigset_t brokenPipe;
  sigset_t mask;
  sigemptyset(&brokenPipe);
  sigaddset(&brokenPipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &brokenPipe, &mask);
  StandIn_DeliverInput(Key(StandIn_InputKind::KeyDown, '?', cmdKey | shiftKey));
  const std::string asked = AskedToOpen();
  pthread_sigmask(SIG_SETMASK, &mask, nullptr);
  sigaction(SIGPIPE, &before, nullptr);
  ASSERT_FALSE(asked.empty());
  EXPECT_FALSE(ViewerHadItIgnoredOrHeldBack(m_Signals, SIGPIPE))
      << std::ifstream(m_Signals).rdbuf();
}

// A dialog's handler that disables every command of the menus while the dialog is in front.
OSStatus DisableEveryCommand(EventHandlerCallRef, EventRef event, void*) {
  HICommandExtended command{};
  GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr,
                    &command);
  if (command.attributes & kHICommandFromMenu)
    DisableMenuItem(command.source.menu.menuRef, command.source.menu.menuItemIndex);
  return noErr;
}

// The item a dialog in front disabled comes back with a window in front that leaves its status
// unanswered, or with no window, and Command-? opens the book again.
TEST_F(HelpMenuTest, TheItemADialogDisabledComesBackWhenNoHandlerAnswersIt) {
  ASSERT_EQ(noErr, Register());
  ASSERT_EQ(noErr, SetRootMenu(MenuBar()));
  MenuRef help = nullptr;
  MenuItemIndex item = 0;
  ASSERT_EQ(noErr, GetIndMenuItemWithCommandID(nullptr, 0x61686C70, 1, &help, &item));
  WindowRef document = Make(kDocumentWindowClass, Rect{100, 100, 300, 400});
  WindowRef dialog = Make(kDocumentWindowClass, Rect{150, 150, 250, 350});
  const EventTypeSpec status{kEventClassCommand, kEventCommandUpdateStatus};
  ASSERT_EQ(noErr, InstallEventHandler(GetWindowEventTarget(dialog), &DisableEveryCommand, 1,
                                       &status, nullptr, nullptr));
  const struct {
    const char* front;
    WindowRef window;  // null: every window hidden
    bool enabled;
  } cases[] = {{"the dialog", dialog, false},
               {"the document", document, true},
               {"the dialog again", dialog, false},
               {"no window", nullptr, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.front);
    if (c.window) {
      SelectWindow(c.window);
    } else {
      HideWindow(dialog);
      HideWindow(document);
    }
    fs::remove(m_Asked);
    StandIn_DeliverInput(Key(StandIn_InputKind::KeyDown, '?', cmdKey | shiftKey));
    EXPECT_EQ(c.enabled, bool(IsMenuItemEnabled(help, item)));
    if (c.enabled) {
      EXPECT_FALSE(AskedToOpen().empty());
    }
  }
}

TEST_F(HelpMenuTest, WithoutAViewerTheItemFailsAndThePageIsNotOpened) {
  ASSERT_EQ(noErr, Register());
  ASSERT_EQ(noErr, SetRootMenu(MenuBar()));
  ::setenv("PATH", (m_Root / "nothing-here").c_str(), 1);
  MenuRef help = nullptr;
  MenuItemIndex item = 0;
  ASSERT_EQ(noErr, GetIndMenuItemWithCommandID(nullptr, 0x61686C70, 1, &help, &item));
  HICommandExtended command{};
  command.attributes = kHICommandFromMenu;
  command.commandID = 0x61686C70;  // 'ahlp'
  EventRef event = nullptr;
  CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, 0, &event);
  SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof command, &command);
  EXPECT_NE(noErr, SendEventToEventTarget(event, GetApplicationEventTarget()));
  ReleaseEvent(event);
  EXPECT_FALSE(fs::exists(m_Asked));
}

}  // namespace
