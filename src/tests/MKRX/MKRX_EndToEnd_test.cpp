/*
 * Runs the whole program on a written sample job and checks what it showed and what it left
 * behind. The sheet files are passed as arguments to MKRX_Main, along with a script whose only
 * keystroke is Command-Q. The script's callback records the menu bar titles, the sheet window
 * titles and the alert count the first time it runs, and the checks read that record once
 * MKRX_Main has returned. Afterwards the test looks for the saved navigation window bounds and
 * confirms that a quit request, not an empty script, ended the event loop.
 */
#include "support/MKRX_Fixture.h"

#include "SampleJob.h"

#include "MKRX/MKRX_Main.h"
#include "MKRX/MKRX_SheetWindowManager.h"

#include <CoreFoundation/CFPreferences.h>
#include <HIToolbox/Dialogs.h>
#include <HIToolbox/Events.h>
#include <HIToolbox/Menus.h>
#include <HIToolbox/StandInInput.h>
#include <StandInTest/Script.h>
#include <StandInTest/Environment.h>
#include <StandInTest/Events.h>
#include <StandInTest/Dialogs.h>

namespace {

// The titles of the menu bar's menus.
std::vector<std::string> MenuBarTitles() {
  std::vector<std::string> titles;
  // AcquireRootMenu hands back a reference the caller must release, hence the CFRelease after the
  // loop; a null root gives an empty list.
  MenuRef const root = AcquireRootMenu();
  if (root == nullptr)
    return titles;
  // Menu item indices start at 1, so the loop runs up to and including the count.
  for (MenuItemIndex item = 1; item <= CountMenuItems(root); ++item) {
    CFStringRef text = nullptr;
    CopyMenuItemTextAsCFString(root, item, &text);
    titles.push_back(MKRX_Text(text));
    // The text stays null if the copy gives nothing, so it is released only when set.
    if (text)
      CFRelease(text);
  }
  CFRelease(root);
  return titles;
}

using MKRX_EndToEndTest = MKRX_Fixture;

TEST_F(MKRX_EndToEndTest, TheProgramOpensTheSheetsOfItsArgumentsAndQuitsOnCommandQ) {
  std::vector<std::string> const files = MKRX_WriteSampleJob(FilesFolder());
  // The pointers stay valid through MKRX_Main because files is const and outlives the call.
  std::vector<const char*> argv = {"HalvorenKRXMac"};
  for (std::string const& file : files)
    argv.push_back(file.c_str());

  std::vector<std::string> menus;
  std::vector<std::string> windows;
  // -1 means nothing has been recorded yet. Once the callback stores the real count, later runs
  // return at once, so the record shows the program as it was when the script first ran.
  long alerts = -1;
  MKRX_WatchedScript script([&] {
    if (alerts >= 0)
      return;
    menus = MenuBarTitles();
    windows = SheetWindowTitles();
    alerts = StandIn_AlertCount();
  });
  MKRX_ScriptKey('q', cmdKey);

  EXPECT_EQ(0, MKRX_Main(static_cast<int>(argv.size()), argv.data(), script));

  // The program's own menus, then the Help menu its registered help book gives it.
  EXPECT_EQ((std::vector<std::string>{"HalvorenKRX", "File", "View", "Tools", "Colour", "Window",
                                      "Help"}),
            menus);
  std::string const job = SampleJob::kTitle;
  EXPECT_EQ((std::vector<std::string>{
                job + " \xE2\x80\xA2 Signature 1 \xE2\x80\xA2 Sheet 2 \xE2\x80\xA2 Front",
                job + " \xE2\x80\xA2 Signature 1 \xE2\x80\xA2 Sheet 1 \xE2\x80\xA2 Front"}),
            windows);
  EXPECT_EQ(0, alerts);
  // The quit kept the palettes' places with the preferences.
  StandIn_CFPreferencesForget();
  CFPropertyListRef const saved = CFPreferencesCopyAppValue(CFSTR("MKRX_NavigationWindowBounds"),
                                                            kCFPreferencesCurrentApplication);
  EXPECT_NE(nullptr, saved);
  if (saved)
    CFRelease(saved);
  EXPECT_TRUE(StandIn_QuitRequested());
  EXPECT_FALSE(StandIn_EventLoopRanDry());  // Command-Q ended it, not the end of the script
}

}  // namespace
