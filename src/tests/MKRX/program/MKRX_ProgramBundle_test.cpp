// This program lies in a bundle laid out as the Mac program's own (its nibs, strings, art and
// empty Pantone database) and looks at it through its main bundle, as the program does.
#include "IMPN/IMPN_ColorDatabase.h"
#include "MKRX/MKRX_Application.h"
#include "MKRX/MKRX_ColorProfileCheck.h"
#include "PPXA/PPXA_NibChecker.h"

#include <Carbon/Carbon.h>
#include <HIToolbox/Dialogs.h>
#include <HIToolbox/Menus.h>
#include <StandInTest/Environment.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <StandInTest/Dialogs.h>

namespace {

CMError AllConversionsSucceed(CMColor&, OSType, OSType) {
  return 0;
}

// A new user's home, empty: the first start makes the user's colour database in its Preferences
// folder.
class MKRX_ProgramBundleTest : public ::testing::Test {
protected:
  void SetUp() override {
    char folder[] = "/tmp/programhome_XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(folder));
    m_Home = folder;
    const char* home = std::getenv("HOME");
    m_HadHome = home != nullptr;
    m_OldHome = home ? home : "";
    ::setenv("HOME", m_Home.c_str(), 1);
    MKRX_ColorProfileCheck::SetMatchFunction(&AllConversionsSucceed);
    StandIn_AlertsReset();
  }
  void TearDown() override {
    MKRX_ColorProfileCheck::SetMatchFunction(nullptr);
    if (m_HadHome)
      ::setenv("HOME", m_OldHome.c_str(), 1);
    else
      ::unsetenv("HOME");
    std::error_code ignored;
    std::filesystem::remove_all(m_Home, ignored);
  }

  std::string m_Home;
  std::string m_OldHome;
  bool m_HadHome = false;
};

TEST_F(MKRX_ProgramBundleTest, TheProgramStartsFromItsBundleWithEverythingItNeeds) {
  MKRX_Application application;
  application.Initialize();

  // No alert: the Pantone database was found, the user's database made.
  EXPECT_EQ(0, StandIn_AlertCount()) << StandIn_LastAlert().message;
  std::string const& pantone = IMPN_ColorDatabase::sm_PantoneColorFilePath;
  EXPECT_NE(std::string::npos, pantone.find("ProgramProbe.app/Contents/Resources/")) << pantone;
  EXPECT_TRUE(std::filesystem::exists(m_Home + "/Library/Preferences/com.nolt.krx.colordb"));

  // The nibs hold every view the code looks for, once the classes are registered.
  EXPECT_EQ(std::vector<std::string>(), PPXA::CheckNibViews(PPXA::ProgramNibTable()));

  // The menu bar with its tool icons, and the registered icon families of the art.
  MenuRef menu = nullptr;
  MenuItemIndex item = 0;
  ASSERT_EQ(noErr, GetIndMenuItemWithCommandID(nullptr, 0x50616E54, 1, &menu, &item));  // 'PanT'
  UInt8 type = kMenuNoIcon;
  Handle icon = nullptr;
  GetMenuItemIconHandle(menu, item, &type, &icon);
  EXPECT_EQ(kMenuCGImageRefType, type);
  for (OSType family : {0x496D706E, 0x53776170, 0x3F496E6B}) {  // 'Impn' 'Swap' '?Ink'
    IconRef registered = nullptr;
    EXPECT_EQ(noErr, GetIconRef(kOnSystemDisk, 0x4E6C7432, family, &registered)) << family;
    if (registered)
      ReleaseIconRef(registered);
  }
}

// The program's resizable dialogs lay themselves out when their size changes: grown by the grow
// box, their lists grow with them and the buttons along their foot keep their corners.
TEST_F(MKRX_ProgramBundleTest, ResizableDialogsLayTheirViewsOutAtTheirNewSize) {
  enum Follows {
    kGrows,            // both sizes grow by as much as the window's
    kGrowsWider,       // only its width grows
    kKeepsBottomRight  // moves with the bottom right corner, its size kept
  };
  struct Case {
    const char* window;
    ControlID id;
    Follows follows;
  };
  const Case cases[] = {
      {"Ink Coverage Dialog", {0x43766742, 0}, kGrows},             // 'CvgB'
      {"Ink Coverage Dialog", {0x46427277, 1}, kGrowsWider},        // 'FBrw', in the tab
      {"Ink Coverage Dialog", {0x43616C63, 0}, kKeepsBottomRight},  // 'Calc'
      {"Add Files Dialog", {0x46427277, 1}, kGrows},                // 'FBrw'
      {"Add Files Dialog", {0x6F6B2020, 0}, kKeepsBottomRight},     // 'ok  '
      {"Add Files Dialog", {0x52656D76, 1}, kKeepsBottomRight},     // 'Remv'
      {"Job Browser Window", {0x52656742, 0}, kGrows},              // 'RegB'
      {"Job Browser Window", {0x4F496D70, 0}, kKeepsBottomRight},   // 'OImp'
      {"Invalid File List Window", {0x46427277, 0}, kGrows},        // 'FBrw'
      {"ColorDB Editor", {0x43427277, 0}, kGrows},                  // 'CBrw'
      {"ColorDB Editor", {0x6F6B2020, 0}, kKeepsBottomRight},       // 'ok  '
  };
  constexpr short kWider = 120;
  constexpr short kTaller = 90;
  IBNibRef nib = nullptr;
  ASSERT_EQ(noErr, CreateNibReference(CFSTR("MKRX_Localized"), &nib));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    CFStringRef name = CFStringCreateWithCString(nullptr, c.window, kCFStringEncodingUTF8);
    WindowRef window = nullptr;
    ASSERT_EQ(noErr, CreateWindowFromNib(nib, name, &window));
    CFRelease(name);
    HIViewRef view = nullptr;
    ASSERT_EQ(noErr, HIViewFindByID(HIViewGetRoot(window), c.id, &view)) << c.id.signature;
    // The view's frame in the window's content, before and after.
    auto placed = [&]() {
      HIRect frame = CGRectMake(0, 0, 0, 0);
      HIViewGetFrame(view, &frame);
      HIPoint origin = {0, 0};
      HIViewConvertPoint(&origin, view, nullptr);
      return CGRectMake(origin.x, origin.y, frame.size.width, frame.size.height);
    };
    const HIRect before = placed();
    Rect content{0, 0, 0, 0};
    GetWindowBounds(window, kWindowContentRgn, &content);
    SizeWindow(window, static_cast<short>(content.right - content.left + kWider),
               static_cast<short>(content.bottom - content.top + kTaller), true);
    const HIRect after = placed();
    const bool moves = c.follows == kKeepsBottomRight;
    const bool grows = c.follows != kKeepsBottomRight;
    EXPECT_EQ(before.origin.x + (moves ? kWider : 0), after.origin.x) << c.id.signature;
    EXPECT_EQ(before.origin.y + (moves ? kTaller : 0), after.origin.y) << c.id.signature;
    EXPECT_EQ(before.size.width + (grows ? kWider : 0), after.size.width) << c.id.signature;
    EXPECT_EQ(before.size.height + (c.follows == kGrows ? kTaller : 0), after.size.height)
        << c.id.signature;
    DisposeWindow(window);
  }
  DisposeNibReference(nib);
}

// The help book holds the program's help pages: its front page under the book's title, each page
// the front page links to, and the shortcuts page of this program's own menu bar.
TEST(MKRX_ProgramHelpBook, HoldsTheHelpPagesAndTheMenuBarsShortcuts) {
  namespace fs = std::filesystem;
  const fs::path book = fs::read_symlink("/proc/self/exe").parent_path().parent_path() /
                        "Resources" / "en.lproj" / "HalvorenKRXHelp";
  auto read = [](const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string front = read(book / "index.html");
  EXPECT_NE(std::string::npos,
            front.find("<meta name=\"AppleTitle\" content=\"HalvorenKRX Help\">"));
  // Every page the front page links to is in the book (links to places and other sites apart).
  int links = 0;
  const std::string opening = "href=\"";
  for (size_t at = front.find(opening); at != std::string::npos; at = front.find(opening, at)) {
    at += opening.size();
    const std::string target = front.substr(at, front.find('"', at) - at);
    if (target.find_first_of("#:") != std::string::npos)
      continue;
    ++links;
    EXPECT_TRUE(fs::is_regular_file(book / target)) << target;
  }
  EXPECT_GE(links, 7);
  EXPECT_NE(std::string::npos, read(book / "shortcuts.html").find("<kbd>Command+Q</kbd>"));
}

}  // namespace
