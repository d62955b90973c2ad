// The fixture of the Mac program's tests: a main bundle built from the program's own nibs and
// strings (with an empty Pantone database), an empty home whose Preferences folder holds the
// user's files, a supported system, colour profiles that convert, and a clean event queue,
// script and alert record. Open sheet windows are closed at the end.
#pragma once

#include "GFIL/mac/GFIL_FileSpecMacOS.h"
#include "IMPN/IMPN_Sheet.h"
#include "TempFolder.h"
#include "USTR/USTR_String.h"
#include "TestBundle.h"

#include <CoreFoundation/CFString.h>
#include <CoreServices/Files.h>
#include <HIToolbox/StandInInput.h>
#include <HIToolbox/CarbonEvents.h>
#include <HIToolbox/MacWindows.h>
#include <StandInTest/Script.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The Gestalt selector of the system version, which the program checks at start-up.
inline constexpr OSType kMKRX_SystemVersionSelector = 0x73797376;  // 'sysv'

// The contents of one of the program's resource files (path below the resources folder).
std::string MKRX_ReadResource(std::string const& relativePath);

// Writes the sample job (two sheets, front and back, each surface in the four process inks and
// one spot ink) into folder; returns the files sheet by sheet, front before back.
std::vector<std::string> MKRX_WriteSampleJob(std::filesystem::path const& folder);
// A file that is no preview file.
std::string MKRX_WriteTextFile(std::filesystem::path const& path);
// A FIFO no one writes to: opening it for reading and waiting would wait for ever.
std::string MKRX_MakeFifo(std::filesystem::path const& path);

// A key pressed and let go, appended to the script.
void MKRX_ScriptKey(UniChar character, UInt32 modifiers);

// Raw input for the next tracking loop: a mouse input at a point of a view (its window shown).
void MKRX_ScriptMouse(StandIn_InputKind kind, HIViewRef view, CGPoint where);

// The text of a CF string as UTF-8.
std::string MKRX_Text(CFStringRef text);

// The text of a program string as UTF-8.
std::string MKRX_Utf8(USTR_String const& text);

// The ref of an existing file, found by its path.
FSRef MKRX_RefOf(std::filesystem::path const& path);
// The spec of an existing file, found by its path.
GFIL_FileSpecMacOS MKRX_FileSpecOf(std::string const& path);

namespace PPXA {
class DataBrowser;
}
// The columns of the list whose cells in its first row run under its vertical scroll bar (or past
// the list), by index; none when every column shows whole. The list needs a row.
std::vector<UInt32> MKRX_ColumnsUnderTheScrollBar(PPXA::DataBrowser const& list);
// The one sheet the registry makes of the files, each file one of its plates; null for none.
IMPN_Sheet* MKRX_RegisterOneSheet(GFIL_FileSpecVector files);

// What a target made of a menu item of a command when asked, as from the menu, to update it.
struct MKRX_MenuItemStatus {
  OSStatus created = noErr;  // the menu's creation; nothing was sent when it failed
  OSStatus sent = noErr;     // the update event's handling
  bool enabled = false;
};

MKRX_MenuItemStatus MKRX_UpdateMenuItemStatus(EventTargetRef target, UInt32 command);

// The script, with a look at the program each time it asks for input.
class MKRX_WatchedScript : public StandIn_InputSource {
public:
  explicit MKRX_WatchedScript(std::function<void()> watch)
      : m_Script(StandIn_InputScript()),
        m_Watch(std::move(watch)) {}
  bool NextInput(EventTime deadline, StandIn_Input& input) override {
    m_Watch();
    return m_Script.NextInput(deadline, input);
  }
  void Wake() override { m_Script.Wake(); }
  bool Exhausted() const override { return m_Script.Exhausted(); }

private:
  StandIn_InputSource& m_Script;
  std::function<void()> m_Watch;
};

// How a watched script waits for the program to get somewhere: while it has not, the script
// pauses a little and moves over the desk, so the loop runs its timers and hears from its tasks
// meanwhile. It gives up after a minute, and the test's expectations then say what did not
// happen.
class MKRX_Patience {
public:
  // Whether the script goes on: the program is there, or waiting has lasted long enough.
  bool Arrived(bool there);

private:
  std::chrono::steady_clock::time_point m_Since;
  bool m_Waiting = false;
};

class MKRX_Fixture : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // A new main bundle from the program's resources, with or without its Pantone database.
  void MakeBundle(bool withPantone);
  std::filesystem::path PreferencesFolder() const { return std::filesystem::path(m_Home.Path()); }
  std::filesystem::path UserDatabase() const {
    return PreferencesFolder() / "com.nolt.krx.colordb";
  }
  std::filesystem::path FilesFolder() const { return std::filesystem::path(m_Files.Path()); }

  // The open sheet windows' titles.
  static std::vector<std::string> SheetWindowTitles();

  std::unique_ptr<TestBundle> m_Bundle;
  TempFolder m_Home{"home"};
  TempFolder m_Files{"files"};
};
