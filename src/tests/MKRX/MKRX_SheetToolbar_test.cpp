// The sheet toolbar: its items and their commands, the identifiers it leaves to the system, and
// its buttons following the window's view and the update-status round.
#include "support/MKRX_SheetWindowFixture.h"

#include "MKRX/MKRX_SheetToolbar.h"
#include "MKRX/MKRX_SheetView.h"
#include "MKRX/MKRX_SheetWindow.h"

#include <Carbon/Carbon.h>
#include <CoreServices/Gestalt.h>
#include <StandInTest/CoreServices.h>

#include <map>
#include <StandInTest/Toolbox.h>

namespace {

// Used twice: as the command the ZoomIn item must carry, and as the menu item chosen in the zoom
// test to run the View menu's round.
constexpr UInt32 kZoomIn = 0x5A496E5F;      // 'ZIn_'
constexpr UInt32 kZoomOut = 0x5A4F7574;     // 'ZOut'
// The command the sixth and last imposition bevel button must carry; only sheets opened with edges
// enable that button.
constexpr UInt32 kTypeSafety = 0x54795366;  // 'TySf'
// Items strips this many characters from each identifier, so "com.nolt.krx.SheetToolbar.ZoomIn"
// becomes the key "ZoomIn"; the delegate-list checks prepend it to get full identifiers back.
const std::string kPrefix = "com.nolt.krx.SheetToolbar.";

using MKRX_SheetToolbarTest = MKRX_SheetWindowFixture;

// Converts each string in the array to std::string, in array order; the array stays owned by the
// caller, who releases it afterwards.
std::vector<std::string> Texts(CFArrayRef array) {
  std::vector<std::string> texts;
  for (CFIndex i = 0; i < CFArrayGetCount(array); ++i)
    texts.push_back(MKRX_Text(static_cast<CFStringRef>(CFArrayGetValueAtIndex(array, i))));
  return texts;
}

// The toolbar's items by identifier.
std::map<std::string, HIToolbarItemRef> Items(MKRX_SheetToolbar& toolbar,
                                              std::vector<std::string>* order = nullptr) {
  // Starts null so that, if the copy fails, the loop and the release are skipped and an empty map
  // comes back alongside the failed expectation.
  CFArrayRef items = nullptr;
  EXPECT_EQ(noErr, HIToolbarCopyItems(toolbar.GetSysHIToolbar().GetHIToolbarRef(), &items));
  std::map<std::string, HIToolbarItemRef> byIdentifier;
  for (CFIndex i = 0; items && i < CFArrayGetCount(items); ++i) {
    auto item = static_cast<HIToolbarItemRef>(const_cast<void*>(CFArrayGetValueAtIndex(items, i)));
    CFStringRef identifier = nullptr;
    HIToolbarItemCopyIdentifier(item, &identifier);
    // Drops the prefix's length without checking that the identifier really begins with it.
    std::string const name = MKRX_Text(identifier).substr(kPrefix.size());
    if (identifier)
      CFRelease(identifier);
    // A repeated name would overwrite the earlier map entry, while order would still list both.
    byIdentifier[name] = item;  // the toolbar keeps it
    if (order)
      order->push_back(name);
  }
  if (items)
    CFRelease(items);
  return byIdentifier;
}

// The toolbar's answer to one of its delegate events.
OSStatus AskToolbar(MKRX_SheetToolbar& toolbar, UInt32 kind, CFMutableArrayRef array,
                    CFStringRef identifier, HIToolbarItemRef* made) {
  // Builds a toolbar-class event of the given kind, adds only the parameters that are non-null,
  // and sends it to the toolbar's own target so its delegate handlers answer as the system would
  // ask them.
  HIToolbarRef ref = toolbar.GetSysHIToolbar().GetHIToolbarRef();
  EventRef event = nullptr;
  // The kind is passed through unchecked, which lets the first test send the raw kinds 1 and 2.
  CreateEvent(nullptr, kEventClassToolbar, kind, 0, 0, &event);
  SetEventParameter(event, kEventParamToolbar, typeHIToolbarRef, sizeof ref, &ref);
  if (array)
    SetEventParameter(event, kEventParamMutableArray, typeCFMutableArrayRef, sizeof array, &array);
  if (identifier)
    SetEventParameter(event, kEventParamToolbarItemIdentifier, typeCFStringRef, sizeof identifier,
                      &identifier);
  // The send status tells the caller whether a handler took the event (noErr) or declined it.
  OSStatus const status = SendEventToEventTarget(event, HIObjectGetEventTarget(ref));
  // The read's status is ignored, so when no handler stored an item, made keeps the caller's
  // nullptr; the unknown-identifier test relies on that.
  if (made)
    GetEventParameter(event, kEventParamToolbarItem, typeHIToolbarItemRef, nullptr, sizeof *made,
                      nullptr, made);
  // The event is released only after the item has been read out of it; the caller releases the
  // item itself.
  ReleaseEvent(event);
  return status;
}

// Checks the toolbar's identifier and display settings, its item order, the delegate's default and
// allowed lists, then the commands, labels and states of single and grouped items.
TEST_F(MKRX_SheetToolbarTest, TheToolbarOffersItsItemsInOrderWithTheirCommands) {
  MKRX_SheetToolbar& toolbar = *OpenWindow()->GetToolbar();
  HIToolbarRef ref = toolbar.GetSysHIToolbar().GetHIToolbarRef();
  CFStringRef identifier = nullptr;
  HIToolbarCopyIdentifier(ref, &identifier);
  EXPECT_EQ("com.nolt.krx.SheetToolbar", MKRX_Text(identifier));
  CFRelease(identifier);
  HIToolbarDisplayMode mode = 0;
  HIToolbarDisplaySize size = 0;
  HIToolbarGetDisplayMode(ref, &mode);
  HIToolbarGetDisplaySize(ref, &size);
  EXPECT_EQ(kHIToolbarDisplayModeIconAndLabel, mode);
  EXPECT_EQ(kHIToolbarDisplaySizeSmall, size);

  // The separators are the system's own items.
  std::vector<std::string> order;
  // order comes from the toolbar's actual items, so the expected eleven names hold no separators.
  std::map<std::string, HIToolbarItemRef> const items = Items(toolbar, &order);
  EXPECT_EQ((std::vector<std::string>{"JobBrowser", "OpenFiles", "AddFiles", "FitToWindow",
                                      "ZoomOut", "ZoomIn", "RotateLeft", "RotateRight",
                                      "ImpositionTabs", "MeasurementTabs", "ToolTabs"}),
            order);
  std::string const separator = "com.apple.hitoolbox.toolbar.separator";
  // The default list must hold 17 entries, six more than the eleven items, with a separator
  // second; the allowed list holds 12 and starts with a separator.
  for (UInt32 kind : {1u, 2u}) {  // default, allowed
    CFMutableArrayRef array = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    EXPECT_EQ(noErr, AskToolbar(toolbar, kind, array, nullptr, nullptr));
    std::vector<std::string> const names = Texts(array);
    CFRelease(array);
    if (kind == 1) {
      // ASSERT stops the test before names[16] is read if the count differs.
      ASSERT_EQ(17u, names.size());
      EXPECT_EQ(kPrefix + "JobBrowser", names[0]);
      EXPECT_EQ(separator, names[1]);
      EXPECT_EQ(kPrefix + "ToolTabs", names[16]);
    } else {
      ASSERT_EQ(12u, names.size());
      EXPECT_EQ(separator, names[0]);
      EXPECT_EQ(kPrefix + "JobBrowser", names[1]);
    }
  }

  struct IconItem {
    const char* name;
    UInt32 command;
    const char* label;
  };
  // Four of the eleven items are checked for command, label and the cannot-be-removed bit.
  const IconItem icons[] = {{"JobBrowser", 0x534A4272, "Job Browser"},
                            {"FitToWindow", 0x5A466974, "Zoom to Fit"},
                            {"ZoomIn", kZoomIn, "Zoom In"},
                            {"RotateRight", 0x526F7452, "Rotate Right"}};
  for (IconItem const& icon : icons) {
    HIToolbarItemRef item = items.at(icon.name);
    MenuCommand command = 0;
    HIToolbarItemGetCommandID(item, &command);
    EXPECT_EQ(icon.command, command) << icon.name;
    CFStringRef label = nullptr;
    HIToolbarItemCopyLabel(item, &label);
    EXPECT_EQ(icon.label, MKRX_Text(label)) << icon.name;
    CFRelease(label);
    OptionBits attributes = 0;
    HIToolbarItemGetAttributes(item, &attributes);
    // Masking lets the item carry other attribute bits without failing the check.
    EXPECT_EQ(kHIToolbarItemCantBeRemoved, attributes & kHIToolbarItemCantBeRemoved);
  }

  // The grouped items' buttons and segments carry the menus' commands.
  const UInt32 imposition[] = {0x53484564, 0x53456467, 0x42456467,
                               0x50456467, 0x504E756D, kTypeSafety};
  // Bevel buttons are numbered from 1, so button i is matched against imposition[i - 1]; asking
  // for button 7 must give null.
  for (UInt32 i = 1; i <= 6; ++i) {
    UInt32 command = 0;
    GetControlCommandID(toolbar.GetImpositionItem()->GetBevelButtonView(i), &command);
    EXPECT_EQ(imposition[i - 1], command) << i;
  }
  EXPECT_EQ(nullptr, toolbar.GetImpositionItem()->GetBevelButtonView(7));
  HIViewRef tools = toolbar.GetToolsItem()->GetSegmentedView();
  ASSERT_EQ(4u, HISegmentedViewGetSegmentCount(tools));
  const UInt32 toolCommands[] = {0x50616E54, 0x4D657354, 0x5A6F6D54, 0x44656E54};
  for (UInt32 i = 1; i <= 4; ++i) {
    EXPECT_EQ(toolCommands[i - 1], HISegmentedViewGetSegmentCommand(tools, i));
    // Every tool segment must report behavior 2.
    EXPECT_EQ(2u, HISegmentedViewGetSegmentBehavior(tools, i));
  }
  for (const char* name : {"JobBrowser", "OpenFiles", "AddFiles", "RotateLeft"})
    EXPECT_TRUE(HIToolbarItemIsEnabled(items.at(name))) << name;
  // The rulers and guides start shown.
  EXPECT_EQ(1, GetControl32BitValue(toolbar.GetMeasurementItem()->GetBevelButtonView(1)));
  EXPECT_EQ(1, GetControl32BitValue(toolbar.GetMeasurementItem()->GetBevelButtonView(2)));
}

// Unknown names, the wrong-case "zoomin", the separator and an empty string must all return -9874
// and make no item; only the exact "ZoomIn" identifier builds one.
TEST_F(MKRX_SheetToolbarTest, AnIdentifierItDoesNotKnowIsLeftToTheSystem) {
  MKRX_SheetToolbar& toolbar = *OpenWindow()->GetToolbar();
  for (CFStringRef identifier :
       {CFSTR("com.nolt.krx.SheetToolbar.Nothing"), CFSTR("com.nolt.krx.SheetToolbar.zoomin"),
        CFSTR("com.apple.hitoolbox.toolbar.separator"), CFSTR("")}) {
    HIToolbarItemRef made = nullptr;
    EXPECT_EQ(-9874, AskToolbar(toolbar, kEventToolbarCreateItemWithIdentifier, nullptr, identifier,
                                &made))
        << MKRX_Text(identifier);
    EXPECT_EQ(nullptr, made);
  }
  HIToolbarItemRef made = nullptr;
  EXPECT_EQ(noErr, AskToolbar(toolbar, kEventToolbarCreateItemWithIdentifier, nullptr,
                              CFSTR("com.nolt.krx.SheetToolbar.ZoomIn"), &made));
  ASSERT_NE(nullptr, made);
  // The test releases the item because it was made on request and never added to the toolbar.
  CFRelease(made);
}

// Setting 8to1 must disable ZoomIn, setting 1to512 must disable ZoomOut, and setting 1to1 leaves
// both enabled; FitToWindow stays enabled in all three cases.
TEST_F(MKRX_SheetToolbarTest, TheZoomItemsFollowTheUpdateStatusRoundToTheLimits) {
  MKRX_SheetWindow* window = OpenWindow();
  std::map<std::string, HIToolbarItemRef> const items = Items(*window->GetToolbar());
  struct Case {
    IMPN_ZoomLevel level;
    bool in;
    bool out;
  };
  for (Case const& c :
       {Case{kIMPN_ZoomLevel8to1, false, true}, Case{kIMPN_ZoomLevel1to512, true, false},
        Case{kIMPN_ZoomLevel1to1, true, true}}) {
    // The items are read only after the menu round below, so these results come from that round
    // rather than from SetZoomLevel alone.
    window->GetSheetView()->SetZoomLevel(c.level, false);
    MenuItem(kZoomIn);  // the View menu's round
    EXPECT_EQ(c.in, HIToolbarItemIsEnabled(items.at("ZoomIn")) != 0) << c.level;
    EXPECT_EQ(c.out, HIToolbarItemIsEnabled(items.at("ZoomOut")) != 0) << c.level;
    EXPECT_TRUE(HIToolbarItemIsEnabled(items.at("FitToWindow")));
  }
}

// Choosing the densitometer command from the menu must leave segment 4 as the only one with value
// 1.
TEST_F(MKRX_SheetToolbarTest, ChoosingTheDensitometerFromTheMenuSelectsTheFourthSegment) {
  MKRX_SheetWindow* window = OpenWindow();
  MenuRef menu = nullptr;
  MenuItemIndex item = 0;
  ASSERT_EQ(noErr, GetIndMenuItemWithCommandID(nullptr, 0x44656E54, 1, &menu, &item));  // 'DenT'
  EXPECT_EQ(noErr, StandIn_ChooseMenuItem(menu, item));
  HIViewRef tools = window->GetToolbar()->GetToolsItem()->GetSegmentedView();
  for (UInt32 i = 1; i <= 4; ++i)
    EXPECT_EQ(i == 4 ? 1 : 0, HISegmentedViewGetSegmentValue(tools, i)) << i;
  // Modes without a segment change nothing.
  window->GetToolbar()->SetToolModeItem(kIMPN_ToolHorizontalGuide);
  // A horizontal-guide tool mode has no segment, so segment 4 keeps its value.
  EXPECT_EQ(1, HISegmentedViewGetSegmentValue(tools, 4));
}

// The third field of the open options sets whether the sheet has edges; button 6 must follow it,
// while button 2 stays enabled either way.
TEST_F(MKRX_SheetToolbarTest, TheTypeSafetyButtonIsEnabledOnlyForSheetsWithTheEdges) {
  for (bool edges : {false, true}) {
    MKRX_SheetWindow* window = OpenWindow({"Job", 0, edges});
    HIViewRef button = window->GetToolbar()->GetImpositionItem()->GetBevelButtonView(6);
    EXPECT_EQ(edges, IsControlEnabled(button) != 0);
    EXPECT_TRUE(IsControlEnabled(window->GetToolbar()->GetImpositionItem()->GetBevelButtonView(2)));
  }
  // Commands without a button are ignored.
  MKRX_SheetWindow* window = OpenWindow();
  // Neither command belongs to a bevel button, so after both calls the measurement item's second
  // button must still read 1.
  window->GetToolbar()->SetImpositionItem(0x53436C50, 1, false);  // 'SClP'
  window->GetToolbar()->SetViewItem(0x43476964, 0);               // 'CGid'
  EXPECT_EQ(
      1, GetControl32BitValue(window->GetToolbar()->GetMeasurementItem()->GetBevelButtonView(2)));
}

// Registers an icns resource per bevel-button name and sets an older system value before a new
// application is initialized, then expects icon-ref content on the bevel buttons, image content on
// the segments and the tools group's help texts.
TEST_F(MKRX_SheetToolbarTest, OlderSystemsShowTheRegisteredIconsAndTheGroupsHelp) {
  for (const char* name :
       {"ShowHideRulers", "ShowHideGuides", "ShowHideEdgeInformation", "PressSheetEdge",
        "BleedEdges", "PageEdges", "PageNumbers", "TypeSafetyEdges"})
    m_Bundle->AddResource(std::string(name) + ".icns", "icns");
  StandIn_SetGestaltValue(0x73797376, 0x1039);  // 'sysv'
  MKRX_Application older;
  // The version and resources are set before Initialize, and the window is opened only after it.
  older.Initialize();
  MKRX_SheetWindow* window = OpenWindow();
  MKRX_SheetToolbar& toolbar = *window->GetToolbar();
  for (auto* item : {toolbar.GetImpositionItem(), toolbar.GetMeasurementItem()}) {
    ControlButtonContentInfo content{};
    GetBevelButtonContentInfo(item->GetBevelButtonView(1), &content);
    EXPECT_EQ(kControlContentIconRef, content.contentType);
  }
  EXPECT_EQ(kControlContentCGImageRef, HISegmentedViewGetSegmentImageContentType(
                                           toolbar.GetToolsItem()->GetSegmentedView(), 1));
  std::map<std::string, HIToolbarItemRef> const items = Items(toolbar);
  CFStringRef help = nullptr;
  CFStringRef extended = nullptr;
  // Both the short and the extended help come from the ToolTabs item and are released once
  // compared.
  HIToolbarItemCopyHelpText(items.at("ToolTabs"), &help, &extended);
  EXPECT_EQ("Tool", MKRX_Text(help));
  EXPECT_EQ("Chooses the pan, measure, zoom or densitometer tool.", MKRX_Text(extended));
  CFRelease(help);
  CFRelease(extended);
}

}  // namespace
