// Views, controls, menus, windows, text views, alerts and scripted input of the stand-in.
#include "StandInToolboxTest.h"

#include "MacModalInput.h"

#include <StandInTest/Calls.h>
#include <StandInTest/CoreFoundation.h>
#include <StandInTest/Files.h>

#include <ColorSync/ColorSync.h>
#include <HIServices/ColorPicker.h>

#include <functional>
#include <string>
#include <vector>
#include <StandInTest/Events.h>
#include <StandInTest/Toolbox.h>
#include <StandInTest/Views.h>
#include <StandInTest/Dialogs.h>
#include <StandInTest/Script.h>

namespace {

// Adds nothing to the shared fixture; it only names this suite.
class HIToolboxTest : public StandInToolboxTest {};

constexpr OSType kSig = 0x74657374;  // 'test'

// Looks up the window's content view under its root by the standard content ID; stays null when
// the search fails.
HIViewRef ContentOf(WindowRef window) {
  HIViewRef content = nullptr;
  HIViewFindByID(HIViewGetRoot(window), kHIViewWindowContentID, &content);
  return content;
}

// Takes ownership of text: it is converted to a UTF-8 string and released, so callers pass a
// string they own, such as a copy; anything past 255 bytes does not fit the buffer.
std::string Text(CFStringRef text) {
  char buffer[256] = {};
  CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
  CFRelease(text);
  return buffer;
}

// Checks that removing a subview drops its superview's reference, freeing a view held only there,
// and that a later search fails and clears its output.
TEST_F(HIToolboxTest, RemovingAViewDropsTheSuperviewsReference) {
  HIViewRef pane = StandIn_NewView("userpane", CGRectMake(0, 0, 100, 100));
  HIViewRef button = StandIn_NewView("push", CGRectMake(0, 0, 10, 10));
  const ControlID id = {kSig, 3};
  SetControlID(button, &id);
  HIViewAddSubview(pane, button);
  CFRelease(button);  // the pane's reference is the only one now
  HIViewRef found = nullptr;
  ASSERT_EQ(noErr, HIViewFindByID(pane, id, &found));
  EXPECT_EQ(button, found);
  // The pane's reference is the only one.
  EXPECT_EQ(1, CFGetRetainCount(found));
  // Live CF objects counted first, so exactly one freed object can be seen.
  const long live = StandIn_CFLiveObjectCount();
  HIViewRemoveFromSuperview(found);  // frees it, as on the Mac
  EXPECT_EQ(live - 1, StandIn_CFLiveObjectCount());
  EXPECT_EQ(errUnknownControl, HIViewFindByID(pane, id, &found));
  // A failed search writes null rather than leaving the old value.
  EXPECT_EQ(nullptr, found);
  CFRelease(pane);
}

// Checks that points convert through nested views into window coordinates and back, that a view in
// no window cannot be a destination, and that a hidden ancestor hides a view while its own flag
// stays set.
TEST_F(HIToolboxTest, ConvertingPointsGoesThroughTheRootRelativeToTheStructure) {
  WindowRef window = NewWindow();
  HIViewRef content = nullptr;
  HIViewFindByID(HIViewGetRoot(window), kHIViewWindowContentID, &content);
  HIRect frame;
  HIViewGetFrame(content, &frame);
  // The content view starts 22 points down, below the title bar.
  EXPECT_EQ(22.0f, frame.origin.y);
  HIViewRef box = StandIn_NewView("userpane", CGRectMake(10, 20, 100, 100));
  HIViewRef inner = StandIn_NewView("push", CGRectMake(5, 6, 50, 20));
  HIViewAddSubview(content, box);
  HIViewAddSubview(box, inner);
  HIPoint point = {1, 2};
  // Across 1 + 5 + 10 = 16 and down 2 + 6 + 20 + 22 = 50, through inner, box and content.
  EXPECT_EQ(noErr, HIViewConvertPoint(&point, inner, nullptr));
  EXPECT_EQ(16.0f, point.x);
  EXPECT_EQ(50.0f, point.y);  // 2 + 6 + 20 + 22
  // Back from the window into box: 16 - 10 = 6 and 50 - 22 - 20 = 8.
  EXPECT_EQ(noErr, HIViewConvertPoint(&point, nullptr, box));
  EXPECT_EQ(6.0f, point.x);
  EXPECT_EQ(8.0f, point.y);
  HIViewRef loose = StandIn_NewView("push", CGRectMake(0, 0, 1, 1));
  // A view in no window shares no coordinate space with inner.
  EXPECT_EQ(errInvalidWindowRef, HIViewConvertPoint(&point, inner, loose));
  EXPECT_EQ(window, HIViewGetWindow(inner));
  EXPECT_EQ(nullptr, HIViewGetWindow(loose));

  HIViewSetNeedsDisplay(inner, true);
  HIViewSetNeedsDisplay(inner, true);
  // Each request is counted; two requests are not merged into one.
  EXPECT_EQ(2, StandIn_HIViewDisplayRequests(inner));
  HIViewSetVisible(box, false);
  // Hidden through box, while inner's own visibility, reported as latent, is still on.
  EXPECT_FALSE(HIViewIsVisible(inner));
  EXPECT_TRUE(HIViewIsLatentlyVisible(inner));
  // These drop the test's references; the window's content view still holds box and inner until
  // the window is disposed.
  CFRelease(loose);
  CFRelease(inner);
  CFRelease(box);
  DisposeWindow(window);
}

// Values reported by LogValue, one per value-changed event.
struct ValueLog {
  std::vector<SInt32> values;
};

// Reads the control from the event and logs its current value; returns unhandled so other handlers
// still see the event.
OSStatus LogValue(EventHandlerCallRef, EventRef event, void* data) {
  ControlRef control = nullptr;
  GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof control,
                    nullptr, &control);
  static_cast<ValueLog*>(data)->values.push_back(GetControl32BitValue(control));
  return eventNotHandledErr;
}

const EventTypeSpec kValueChanged = {kEventClassControl, kEventControlValueFieldChanged};

TEST_F(HIToolboxTest, ValuesAreClampedAndReportOnlyRealChanges) {
  HIViewRef slider = StandIn_NewView("slider", CGRectMake(0, 0, 100, 20));
  ValueLog log;
  InstallControlEventHandler(slider, LogValue, 1, &kValueChanged, &log, nullptr);
  SetControl32BitValue(slider, 40);
  // Setting the same value again sends no event.
  SetControl32BitValue(slider, 40);
  SetControl32BitValue(slider, 500);   // clamped to 100
  // A maximum below the value pulls the value down to 50, which is logged.
  SetControl32BitMaximum(slider, 50);  // pulls the value in
  SetControl32BitMinimum(slider, 60);  // raises the maximum too
  // The repeated 40 left no entry; the minimum of 60 raised the value with the maximum.
  EXPECT_EQ((std::vector<SInt32>{40, 100, 50, 60}), log.values);
  EXPECT_EQ(60, GetControl32BitMaximum(slider));
  CFRelease(slider);
}

// Does nothing; only its address is compared.
void ActionProc(ControlRef, ControlPartCode) {}

// Checks that reference, action proc, features, enabled, active and highlight states are kept as
// set, that a disabled control is not tracked, and the best size of a titled bevel.
TEST_F(HIToolboxTest, ControlsKeepTheirIdentityAndState) {
  StandIn_EventLogRecord(true);
  HIViewRef view = StandIn_NewView("bevel", CGRectMake(0, 0, 10, 10));
  int object = 0;
  SetControlReference(view, reinterpret_cast<SRefCon>(&object));
  EXPECT_EQ(&object, reinterpret_cast<int*>(GetControlReference(view)));
  SetControlAction(view, ActionProc);
  EXPECT_EQ(ActionProc, GetControlAction(view));
  // Set 0x5, then set 0x2 and clear 0x1: 0x5 | 0x2 = 0x7, less 0x1 gives 0x6.
  HIViewChangeFeatures(view, 0x5, 0);
  HIViewChangeFeatures(view, 0x2, 0x1);
  HIViewFeatures features = 0;
  HIViewGetFeatures(view, &features);
  EXPECT_EQ(0x6u, features);
  DisableControl(view);
  DeactivateControl(view);
  HiliteControl(view, kControlButtonPart);
  EXPECT_FALSE(IsControlEnabled(view));
  EXPECT_FALSE(IsControlActive(view));
  EXPECT_EQ(kControlButtonPart, GetControlHilite(view));
  // A disabled control is hit-tested but not tracked.
  EXPECT_EQ(kControlButtonPart, StandIn_ClickView(view, CGPointMake(1, 1), 0));
  // Logging was turned on at the start, so track events can be counted here.
  EXPECT_EQ(0, StandIn_EventLogCountOf(kEventClassControl, kEventControlTrack));
  SetControlTitleWithCFString(view, CFSTR("Go"));
  Rect best;
  GetBestControlRect(view, &best, nullptr);
  // Best width 42 for the title "Go", best height 20.
  EXPECT_EQ(28 + 14, best.right - best.left);
  EXPECT_EQ(20, best.bottom - best.top);
  CFRelease(view);
}

// Checks that control data stored under a tag is read back with its size through the get-data
// event, that a wrong buffer size or an unset tag fails, and the static text string tag with its
// best width.
TEST_F(HIToolboxTest, ControlDataGoesThroughTheDataEventsAndIsKeptByTag) {
  StandIn_EventLogRecord(true);
  HIViewRef pane = StandIn_NewView("userpane", CGRectMake(0, 0, 10, 10));
  const SInt32 stored = 77;
  // Stored as a four-byte value under a tag chosen by the test.
  EXPECT_EQ(noErr, SetControlData(pane, 0, 0x64617461, sizeof stored, &stored));
  Size size = 0;
  EXPECT_EQ(noErr, GetControlDataSize(pane, 0, 0x64617461, &size));
  EXPECT_EQ(static_cast<Size>(sizeof stored), size);
  SInt32 read = 0;
  EXPECT_EQ(noErr, GetControlData(pane, 0, 0x64617461, sizeof read, &read, &size));
  EXPECT_EQ(77, read);
  SInt16 small = 0;
  // The buffer must be exactly the stored size; two bytes for a four-byte value fails.
  EXPECT_EQ(errDataSizeMismatch, GetControlData(pane, 0, 0x64617461, sizeof small, &small, &size));
  // A tag never set is not supported.
  EXPECT_EQ(errDataNotSupported, GetControlData(pane, 0, 0x6e6f6e65, sizeof read, &read, &size));
  // The size query and the three reads each went through the get-data event.
  EXPECT_EQ(4, StandIn_EventLogCountOf(kEventClassControl, kEventControlGetData));

  HIViewRef label = StandIn_NewView("statictext", CGRectMake(0, 0, 10, 10));
  CFStringRef text = CFSTR("Label");
  SetControlData(label, 0, kControlStaticTextCFStringTag, sizeof text, &text);
  CFStringRef copy = nullptr;
  // The read gives a copy, which Text releases.
  GetControlData(label, 0, kControlStaticTextCFStringTag, sizeof copy, &copy, nullptr);
  EXPECT_EQ("Label", Text(copy));
  Rect best;
  GetBestControlRect(label, &best, nullptr);
  // Best width 35 for the text "Label".
  EXPECT_EQ(35, best.right - best.left);
  CFRelease(label);
  CFRelease(pane);
}

// Event names in the order heard, and the modifiers of the last control hit.
struct ClickLog {
  std::vector<std::string> events;
  UInt32 modifiers = 0;
};

// Logs a name for each event it hears, checking the class first so a command is never named by its
// kind; returns unhandled so the click and command go on to the next target.
OSStatus LogClick(EventHandlerCallRef, EventRef event, void* data) {
  auto log = static_cast<ClickLog*>(data);
  const UInt32 kind = GetEventKind(event);
  log->events.push_back(GetEventClass(event) == kEventClassCommand ? "command"
                        : kind == kEventControlHitTest             ? "hittest"
                        : kind == kEventControlTrack               ? "track"
                                                                   : "hit");
  // Only a control hit is asked for the click's modifiers.
  if (kind == kEventControlHit && GetEventClass(event) == kEventClassControl)
    GetEventParameter(event, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof(UInt32), nullptr,
                      &log->modifiers);
  return eventNotHandledErr;
}

// Checks that a scripted click runs hit test, track and hit, sends the command to the control and
// then the window, passes the modifiers and toggles the check box, and that a click outside its
// part only hit-tests.
TEST_F(HIToolboxTest, AScriptedClickRunsHitTestTrackHitAndTheCommand) {
  WindowRef window = NewWindow();
  HIViewRef check = StandIn_NewView("check", CGRectMake(10, 10, 80, 20));
  HIViewAddSubview(ContentOf(window), check);
  SetControlCommandID(check, 0x63686b20);
  ClickLog log;
  const EventTypeSpec events[] = {{kEventClassControl, kEventControlHitTest},
                                  {kEventClassControl, kEventControlTrack},
                                  {kEventClassControl, kEventControlHit},
                                  {kEventClassCommand, kEventCommandProcess}};
  EventHandlerRef handler = nullptr;
  InstallControlEventHandler(check, LogClick, 4, events, &log, &handler);
  EventHandlerRef windowHandler = nullptr;
  // Only the command-process entry is installed on the window, so the command is logged a second
  // time when it reaches the window.
  InstallWindowEventHandler(window, LogClick, 1, &events[3], &log, &windowHandler);
  EXPECT_EQ(kControlCheckBoxPart, StandIn_ClickView(check, CGPointMake(5, 5), cmdKey));
  // The control's handler leaves the command unhandled, so the window hears it too: two entries.
  EXPECT_EQ((std::vector<std::string>{"hittest", "track", "hit", "command", "command"}),
            log.events);
  EXPECT_EQ(cmdKey, log.modifiers);
  EXPECT_EQ(1, GetControl32BitValue(check));
  log.events.clear();
  // x 85 is outside the 80-wide box: no part, so neither tracking nor a hit follows.
  EXPECT_EQ(kControlNoPart, StandIn_ClickView(check, CGPointMake(85, 5), 0));
  EXPECT_EQ(std::vector<std::string>{"hittest"}, log.events);
  RemoveEventHandler(handler);
  RemoveEventHandler(windowHandler);
  // The content view still holds check; the window's disposal frees it.
  CFRelease(check);
  DisposeWindow(window);
}

// Checks command lookup through the root menu's hierarchy, disabling by command, marks, that
// choosing an item sends its command to the application, and deleting items.
TEST_F(HIToolboxTest, MenusKeepCommandsMarksAndEnablingAndSendCommands) {
  MenuRef bar = nullptr;
  MenuRef file = nullptr;
  CreateNewMenu(0, 0, &bar);
  CreateNewMenu(1, 0, &file);
  MenuItemIndex index = 0;
  AppendMenuItemTextWithCFString(bar, CFSTR("File"), 0, 0, &index);
  // Makes file a submenu of bar, so lookups that start at the root reach it.
  SetMenuItemHierarchicalMenu(bar, index, file);
  AppendMenuItemTextWithCFString(file, CFSTR("Open"), 0, 0x6f70656e, nullptr);
  AppendMenuItemTextWithCFString(file, CFSTR("Close"), 0, 0x636c6f73, nullptr);
  SetRootMenu(bar);
  MenuRef found = nullptr;
  // A null menu searches from the root menu: the first item with this command is Close, item 2 of
  // file.
  ASSERT_EQ(noErr, GetIndMenuItemWithCommandID(nullptr, 0x636c6f73, 1, &found, &index));
  EXPECT_EQ(file, found);
  EXPECT_EQ(2, index);
  // A null menu disables the command wherever it is found from the root.
  DisableMenuCommand(nullptr, 0x636c6f73);
  EXPECT_FALSE(IsMenuItemEnabled(file, 2));
  CheckMenuItem(file, 1, true);
  CharParameter mark = 0;
  GetItemMark(file, 1, &mark);
  EXPECT_EQ(checkMark, mark);
  ClickLog log;
  const EventTypeSpec process = {kEventClassCommand, kEventCommandProcess};
  EventHandlerRef handler = nullptr;
  InstallApplicationEventHandler(LogClick, 1, &process, &log, &handler);
  // Choosing Open sends a command-process event to the application target.
  StandIn_ChooseMenuItem(file, 1);
  EXPECT_EQ(std::vector<std::string>{"command"}, log.events);
  RemoveEventHandler(handler);
  // Two items from item 1: the whole menu.
  DeleteMenuItems(file, 1, 2);
  EXPECT_EQ(0, CountMenuItems(file));
  // The root is cleared before the menus it refers to are disposed.
  SetRootMenu(nullptr);
  DisposeMenu(file);
  DisposeMenu(bar);
}

// Checks the front window among visible and hidden windows, structure and title bar bounds,
// collapsing, resize limits, window properties and centring on the main screen.
TEST_F(HIToolboxTest, WindowsKeepZOrderBoundsLimitsAndProperties) {
  WindowRef back = NewWindow(Rect{100, 100, 300, 400});
  WindowRef front = NewWindow(Rect{50, 50, 150, 150});
  EXPECT_EQ(nullptr, FrontWindow());  // only visible windows count
  ShowWindow(back);
  EXPECT_EQ(back, FrontWindow());
  // With visibility not required, hidden windows count, and front, made last, is first.
  EXPECT_EQ(front, GetFrontWindowOfClass(kDocumentWindowClass, false));
  ShowWindow(front);
  EXPECT_EQ(front, FrontWindow());
  // Puts front behind back.
  SendBehind(front, back);
  EXPECT_EQ(back, FrontWindow());
  EXPECT_EQ(back, GetFrontWindowOfClass(kDocumentWindowClass, true));

  Rect r;
  GetWindowBounds(back, kWindowStructureRgn, &r);
  // The 22-point title bar sits above the content top of 100: structure top 78.
  EXPECT_EQ((std::vector<short>{78, 100, 300, 400}),
            (std::vector<short>{r.top, r.left, r.bottom, r.right}));
  GetWindowBounds(back, kWindowTitleBarRgn, &r);
  EXPECT_EQ(22, r.bottom - r.top);
  CollapseWindow(back, true);
  GetWindowBounds(back, kWindowStructureRgn, &r);
  // Collapsed, only the title bar is left.
  EXPECT_EQ(22, r.bottom - r.top);
  CollapseWindow(back, false);

  const HISize minimum = {100, 80};
  // A null maximum leaves the default, read back as 32000.
  SetWindowResizeLimits(back, &minimum, nullptr);
  HISize readMin;
  HISize readMax;
  GetWindowResizeLimits(back, &readMin, &readMax);
  EXPECT_EQ(100.0f, readMin.width);
  EXPECT_EQ(32000.0f, readMax.width);

  void* object = &r;
  // Stores the pointer's value under the creator and tag, and reads the same bytes back.
  SetWindowProperty(back, kSig, 0x53797357, sizeof object, &object);
  void* read = nullptr;
  ByteCount size = 0;
  EXPECT_EQ(noErr, GetWindowProperty(back, kSig, 0x53797357, sizeof read, &size, &read));
  EXPECT_EQ(object, read);
  // Properties belong to one window.
  EXPECT_EQ(errWindowPropertyNotFound,
            GetWindowProperty(front, kSig, 0x53797357, sizeof read, &size, &read));
  EXPECT_EQ(noErr, RemoveWindowProperty(back, kSig, 0x53797357));

  StandIn_SetMainScreen(StandIn_Screen{1600, 1000, 22});
  RepositionWindow(back, nullptr, kWindowCenterOnMainScreen);
  GetWindowBounds(back, kWindowStructureRgn, &r);
  // Down, the 222-tall structure is centred in the 978 left under the 22-point menu bar.
  EXPECT_EQ(650, r.left);  // (1600 - 300) / 2
  EXPECT_EQ(22 + (978 - 222) / 2, r.top);
  // Sets the main screen to 1024 x 768 again, so later tests start from that screen.
  StandIn_SetMainScreen(StandIn_Screen{1024, 768, 22});
  DisposeWindow(front);
  DisposeWindow(back);
}

TEST_F(HIToolboxTest, RepositioningPlacesOnTheScreenOrTheParent) {
  StandIn_SetMainScreen(StandIn_Screen{1000, 622, 22});    // 600 free below the menu bar
  WindowRef parent = NewWindow(Rect{122, 100, 422, 500});  // structure 100..422, 100..500
  WindowRef window = NewWindow(Rect{0, 0, 178, 200});      // structure 200 x 200
  struct Case {
    WindowPositionMethod method;
    short left;
    short top;
  };
  // Centring splits the spare room in half and alert position puts a third above. On the screen,
  // 400 spare each way: 400 / 2 = 200 and 400 / 3 = 133 under the menu bar. On the parent,
  // structure 400 x 322 at (100, 100): across (400 - 200) / 2 = 100, down 122 / 2 = 61 and 122 / 3
  // = 40. Cascading goes 20 right and down from the parent.
  const Case cases[] = {{kWindowCenterOnMainScreen, 400, 22 + 200},
                        {kWindowAlertPositionOnMainScreen, 400, 22 + 133},
                        {kWindowCenterOnParentWindow, 200, 100 + 61},
                        {kWindowAlertPositionOnParentWindow, 200, 100 + 40},
                        {kWindowCascadeOnParentWindow, 120, 120}};
  for (Case const& c : cases) {
    EXPECT_EQ(noErr, RepositionWindow(window, parent, c.method));
    Rect r;
    GetWindowBounds(window, kWindowStructureRgn, &r);
    EXPECT_EQ(c.left, r.left) << c.method;
    EXPECT_EQ(c.top, r.top) << c.method;
    EXPECT_EQ(200, r.right - r.left);
  }
  // Parent-relative placement needs a parent.
  EXPECT_EQ(paramErr, RepositionWindow(window, nullptr, kWindowCenterOnParentWindow));
  StandIn_SetMainScreen(StandIn_Screen{1024, 768, 22});
  DisposeWindow(window);
  DisposeWindow(parent);
}

// Checks that a sheet is shown only with its arguments in order, knows its parent, sends one
// hidden event when hidden, and that a close event's default handling disposes the parent.
TEST_F(HIToolboxTest, HidingASheetSendsTheHiddenEventAndCloseDisposes) {
  StandIn_EventLogRecord(true);
  // Dispose counts start from zero, so the two disposals below are the whole count.
  StandIn_WindowsResetCounts();
  WindowRef parent = NewWindow();
  Rect bounds = {0, 0, 100, 200};
  WindowRef sheet = nullptr;
  CreateNewWindow(kSheetWindowClass, 0, &bounds, &sheet);
  // Arguments swapped: the sheet must come first.
  EXPECT_EQ(paramErr, ShowSheetWindow(parent, sheet));
  EXPECT_EQ(noErr, ShowSheetWindow(sheet, parent));
  WindowRef sheetParent = nullptr;
  GetSheetWindowParent(sheet, &sheetParent);
  EXPECT_EQ(parent, sheetParent);
  EXPECT_EQ(noErr, HideSheetWindow(sheet));
  EXPECT_EQ(1, StandIn_EventLogCountOf(kEventClassWindow, kEventWindowHidden));
  EXPECT_FALSE(IsWindowVisible(sheet));
  // The first disposal counted.
  DisposeWindow(sheet);

  EventRef close = nullptr;
  CreateEvent(nullptr, kEventClassWindow, kEventWindowClose, 0, 0, &close);
  // Handling of the close event disposes the parent, the second disposal.
  SendEventToEventTarget(close, GetWindowEventTarget(parent));
  ReleaseEvent(close);
  EXPECT_EQ(2, StandIn_WindowDisposeCount());
}

// Checks focus, typing, selection clamping, a font size on a range, and that setting one control
// keeps the values set earlier.
TEST_F(HIToolboxTest, TextViewsKeepFocusSelectionSizesAndControls) {
  HIViewRef view = StandIn_NewView("textview", CGRectMake(0, 0, 200, 100));
  TXNObject text = HITextViewGetTXNObject(view);
  ASSERT_NE(nullptr, text);
  TXNFocus(text, true);
  EXPECT_TRUE(StandIn_TXNIsFocused(text));
  EXPECT_EQ(noErr, StandIn_PressKey(view, 'a', 0));
  EXPECT_EQ(noErr, StandIn_PressKey(view, 'b', 0));
  EXPECT_EQ("ab", Text(StandIn_TXNCopyText(text)));
  // An end beyond the text is clamped to its length, 2.
  TXNSetSelection(text, 0, 10);
  // Both start at 9, so reading 0 and 2 shows they were written.
  TXNOffset start = 9;
  TXNOffset end = 9;
  TXNGetSelection(text, &start, &end);
  EXPECT_EQ(0u, start);
  EXPECT_EQ(2u, end);
  TXNTypeAttributes size = {kTXNQDFontSizeAttribute, 4, {nullptr}};
  // Sizes are 16.16 fixed point: 12 points is 12 << 16.
  size.data.dataValue = 12 << 16;
  // Applied to offsets 0 to 1 only, so the second character reads no size, 0.
  TXNSetTypeAttributes(text, 1, &size, 0, 1);
  EXPECT_EQ(12u << 16, StandIn_TXNFontSizeAt(text, 0));
  EXPECT_EQ(0u, StandIn_TXNFontSizeAt(text, 1));
  TXNMargins margins = {1, 2, 3, 4};
  const TXNControlTag tags[] = {kTXNWordWrapStateTag, kTXNMarginsTag};
  TXNControlData data[2];
  data[0].uValue = kTXNNoAutoWrap;
  data[1].marginsPtr = &margins;
  // Sets word wrap and margins in one call.
  EXPECT_EQ(noErr, TXNSetTXNObjectControls(text, false, 2, tags, data));
  const TXNControlTag justification = kTXNJustificationTag;
  TXNControlData one;
  one.uValue = 2;
  TXNSetTXNObjectControls(text, false, 1, &justification, &one);  // keeps the others
  TXNMargins readMargins = {};
  TXNControlData read[2];
  read[1].marginsPtr = &readMargins;
  EXPECT_EQ(noErr, TXNGetTXNObjectControls(text, 2, tags, read));
  // Both values set earlier survived the later single-tag call.
  EXPECT_EQ(kTXNNoAutoWrap, read[0].uValue);
  // The right margin is the last of the four, 4.
  EXPECT_EQ(4, readMargins.rightMargin);
  CFRelease(view);
}

// Checks that a call made to fail returns the given status, clears its output, is still counted,
// and changes nothing.
TEST_F(HIToolboxTest, CallsThatAnswerAStatusJoinTheFailureInjection) {
  const int before = StandIn_FilesCallCount("CreateNewWindow");
  StandIn_FilesFailNext("CreateNewWindow", memFullErr);
  Rect bounds = {0, 0, 10, 10};
  // Starts non-null so the failure can be seen clearing it.
  WindowRef window = reinterpret_cast<WindowRef>(&bounds);
  EXPECT_EQ(memFullErr, CreateNewWindow(kDocumentWindowClass, 0, &bounds, &window));
  EXPECT_EQ(nullptr, window);
  // The failed call still counts as a call.
  EXPECT_EQ(before + 1, StandIn_FilesCallCount("CreateNewWindow"));
  HIViewRef view = StandIn_NewView("push", CGRectMake(0, 0, 1, 1));
  // The same injection reaches a control call.
  StandIn_FilesFailNext("SetControlCommandID", paramErr);
  EXPECT_EQ(paramErr, SetControlCommandID(view, 0x61626364));
  UInt32 command = 1;
  GetControlCommandID(view, &command);
  EXPECT_EQ(0u, command);  // nothing was done
  CFRelease(view);
}

// Checks that an alert records its type, texts and button titles, that scripted input picks a
// button, that input running out cancels, and that a failed creation clears its output and is not
// counted.
TEST_F(HIToolboxTest, AlertsRecordTheirTextsAndAnswerTheButtonClicked) {
  StandIn_AlertsReset();
  AlertStdCFStringAlertParamRec param;
  GetStandardAlertDefaultParams(&param, kStdCFStringAlertVersionOne);
  // The default-text constant in a string slot asks for the standard title, recorded as "Cancel".
  param.cancelText = reinterpret_cast<CFStringRef>(kAlertDefaultCancelText);
  param.otherText = CFSTR("Later");
  DialogRef alert = nullptr;
  ASSERT_EQ(noErr, CreateStandardAlert(kAlertCautionAlert, CFSTR("Message"), CFSTR("Why"), &param,
                                       &alert));
  StandIn_AlertRecord record = StandIn_LastAlert();
  EXPECT_EQ(kAlertCautionAlert, record.type);
  EXPECT_EQ("Message", record.message);
  EXPECT_EQ("Why", record.explanation);
  EXPECT_EQ("OK", record.buttons[0]);
  EXPECT_EQ("Cancel", record.buttons[1]);
  EXPECT_EQ("Later", record.buttons[2]);
  DialogItemIndex hit = 0;
  {
    // The scripted click applies only within this block.
    MacModalInput user;
    // Button 3 is the other button, "Later".
    user.ClickAlertButton(3);
    RunStandardAlert(alert, nullptr, &hit);
  }
  EXPECT_EQ(3, hit);
  CreateStandardAlert(kAlertStopAlert, CFSTR("M"), nullptr, &param, &alert);
  RunStandardAlert(alert, nullptr, &hit);
  EXPECT_EQ(kAlertStdAlertCancelButton, hit);  // input that runs out cancels
  // The third creation is made to fail.
  StandIn_FilesFailNext("CreateStandardAlert", memFullErr);
  EXPECT_EQ(memFullErr, CreateStandardAlert(kAlertStopAlert, CFSTR("M"), nullptr, &param, &alert));
  EXPECT_EQ(nullptr, alert);
  // Two alerts made; the failed one is not counted.
  EXPECT_EQ(2, StandIn_AlertCount());
}

}  // namespace

// A cell of the picker's grid (twelve columns, eight rows of 16-point cells) in the window in
// front.
CGPoint GridCell(int column, int row) {
  // The grid is the only view in front measuring 192 x 128; the point given is the middle of the
  // cell, 8 into it, or (-1, -1) when no such view is found.
  const std::vector<HIViewRef> panes = MacModalInput::FindKind(FrontWindow(), [](HIViewRef view) {
    HIRect frame{};
    HIViewGetFrame(view, &frame);
    return frame.size.width == 12 * 16 && frame.size.height == 8 * 16;
  });
  return panes.empty()
             ? CGPointMake(-1, -1)
             : MacModalInput::GlobalPoint(panes[0], CGPointMake(column * 16 + 8, row * 16 + 8));
}

// A point inside a number field of the picker in front (0 the first), at its left or right end.
CGPoint FieldEnd(std::size_t field, bool right) {
  // The number fields are the front window's text views, in the order FindKind returns them.
  const std::vector<HIViewRef> fields = MacModalInput::FindKind(FrontWindow(), [](HIViewRef view) {
    return std::string(StandIn_HIViewKind(view)) == "textview";
  });
  if (field >= fields.size())
    return CGPointMake(-1, -1);
  HIRect frame{};
  HIViewGetFrame(fields[field], &frame);
  // 3 points in from the chosen end and 10 down.
  return MacModalInput::GlobalPoint(fields[field],
                                    CGPointMake(right ? frame.size.width - 3 : 3, 10));
}

// Plays scripted keys and clicks into the colour picker and checks whether a colour was chosen,
// the colour returned, and that the picker's window is gone afterwards.
TEST_F(HIToolboxTest, ThePickerAnswersWhatTheUserTypesOrClicksAndCancelsOnEscape) {
  struct Case {
    const char* what;
    std::function<void(MacModalInput&)> play;
    bool chosen;
    RGBColor expected;
  };
  const RGBColor start{0x1000, 0x2000, 0x3000};
  // Fields take 0 to 255 and scale by 257, so 255 becomes 65535. From "300" the final 0 is
  // refused, giving 30. The start colour shows as 0x1000 / 257 = 15, 0x2000 / 257 = 31 and 0x3000
  // / 257 = 47, truncated, which is why the edited cases return 31 and 47. Only untouched OK gives
  // back start exactly.
  const Case cases[] = {
      {"typed; a digit past 255 is refused, as is a minus sign",
       [](MacModalInput& user) { user.PickRgb("300", "-12", "0"); }, true,
       RGBColor{30 * 257, 12 * 257, 0}},
      {"Command-A selects a field's text, which the next digits replace",
       [](MacModalInput& user) { user.Type("25").Key(0, 'a', cmdKey).Type("7").Return(); }, true,
       RGBColor{7 * 257, 31 * 257, 47 * 257}},
      {"a click in a field gives it the keys, the insertion point where it fell",
       [](MacModalInput& user) {
         // Field 1 from its left end gets a 1 before 31, making 131; field 2 from its right end
         // loses its 7, leaving 4.
         user.Click([] { return FieldEnd(1, false); })
             .Type("1")
             .Click([] { return FieldEnd(2, true); })
             .Key(kVK_Delete, 8)
             .Return();
       },
       true, RGBColor{15 * 257, 131 * 257, 4 * 257}},
      {"a grid cell, then OK",
       [](MacModalInput& user) { user.Click([] { return GridCell(0, 4); }).ClickButton("OK"); },
       true, RGBColor{65535, 0, 0}},
      {"the original colour kept on OK", [](MacModalInput& user) { user.Return(); }, true, start},
      {"Escape", [](MacModalInput& user) { user.Type("9").Escape(); }, false, start},
      {"Command-period", [](MacModalInput& user) { user.Key(47, '.', cmdKey); }, false, start},
      {"Cancel", [](MacModalInput& user) { user.ClickButton("Cancel"); }, false, start},
      {"input that runs out", [](MacModalInput&) {}, false, start},
  };
  for (const Case& c : cases) {
    // Live windows counted first, to check the picker's window is disposed.
    const long windows = StandIn_WindowLiveCount();
    RGBColor out = start;
    Boolean chosen = false;
    {
      // The scripted input is used by the GetColor call inside this block.
      MacModalInput user;
      c.play(user);
      // No prompt; the result says whether a colour was chosen.
      chosen = GetColor(Point{0, 0}, nullptr, &start, &out);
    }
    EXPECT_EQ(c.chosen, bool(chosen)) << c.what;
    EXPECT_EQ(c.expected.red, out.red) << c.what;
    EXPECT_EQ(c.expected.green, out.green) << c.what;
    EXPECT_EQ(c.expected.blue, out.blue) << c.what;
    EXPECT_EQ(windows, StandIn_WindowLiveCount()) << c.what;
  }
}

// Checks that a CMYK colour is shown and returned in percent, opens again with the same numbers,
// and that paper white kept on OK comes back close to white in RGB.
TEST_F(HIToolboxTest, ThePickerTakesAndGivesTheSpacesItIsAskedFor) {
  CMProfileRef rgb = nullptr;
  CMProfileRef cmyk = nullptr;
  ASSERT_EQ(noErr, CMGetDefaultProfileBySpace(cmRGBData, &rgb));
  ASSERT_EQ(noErr, CMGetDefaultProfileBySpace(cmCMYKData, &cmyk));
  NColorPickerInfo info{};
  info.theColor.profile = cmyk;
  info.theColor.color.cmyk = CMCMYKColor{0, 0, 0, 0};  // paper white
  info.dstProfile = cmyk;
  // A CMYK colour shows in percent and comes back as typed, and opens again as typed.
  MacModalInput user;
  // Percent fields: 95 % of 65535 is 62258.25, returned as 62258.
  user.PickCmyk("0", "100", "95", "0");
  ASSERT_EQ(noErr, NPickColor(&info));
  EXPECT_TRUE(info.newColorChosen);
  EXPECT_EQ(0, info.theColor.color.cmyk.cyan);
  EXPECT_EQ(65535, info.theColor.color.cmyk.magenta);
  EXPECT_EQ(62258, info.theColor.color.cmyk.yellow);
  EXPECT_EQ(0, info.theColor.color.cmyk.black);
  const CMCMYKColor typed = info.theColor.color.cmyk;
  // Opened again it shows the same numbers: magenta's field takes 100 and refuses a fourth digit.
  user.Key(48, '\t').Type("1000").Return();
  // This run plays the Tab (key code 48), the typing and the Return queued just above.
  ASSERT_EQ(noErr, NPickColor(&info));
  EXPECT_EQ(typed.cyan, info.theColor.color.cmyk.cyan);
  EXPECT_EQ(typed.magenta, info.theColor.color.cmyk.magenta);
  EXPECT_EQ(typed.yellow, info.theColor.color.cmyk.yellow);

  // White paper kept on OK comes back as 255s into RGB.
  info.theColor.color.cmyk = CMCMYKColor{0, 0, 0, 0};
  // The result is asked for in RGB this time.
  info.dstProfile = rgb;
  user.Return();
  ASSERT_EQ(noErr, NPickColor(&info));
  // Above 0xF000 rather than exactly 65535, since the colour goes from one profile to the other.
  EXPECT_GT(info.theColor.color.rgb.red, 0xF000);
  EXPECT_GT(info.theColor.color.rgb.green, 0xF000);
  EXPECT_GT(info.theColor.color.rgb.blue, 0xF000);
  CMCloseProfile(rgb);
  CMCloseProfile(cmyk);
}

// Checks that a scroll view resizes its content to its own size less the room the content left at
// first, never below zero, while any other view leaves its subviews' size alone.
TEST_F(StandInToolboxTest, AScrollViewsContentFollowsItsSizeKeepingTheScrollBarsRoom) {
  auto frameOf = [](HIViewRef view) {
    HIRect frame = CGRectMake(0, 0, 0, 0);
    HIViewGetFrame(view, &frame);
    return frame;
  };
  // Content over the whole scroll view, and content that leaves the bars 15 points.
  for (CGFloat room : {0.0, 15.0}) {
    // Each failure names the room of its pass.
    SCOPED_TRACE(room);
    HIViewRef scroll = nullptr;
    ASSERT_EQ(noErr, HIScrollViewCreate(kHIScrollViewOptionsVertScroll, &scroll));
    HIRect frame = CGRectMake(2, 23, 100, 60);
    HIViewSetFrame(scroll, &frame);
    // The content is made smaller than the scroll view by room, which the later sizes keep.
    HIViewRef content = StandIn_NewView("userpane", CGRectMake(0, 0, 100 - room, 60 - room));
    HIViewAddSubview(scroll, content);
    CFRelease(content);
    frame.size = CGSizeMake(236, 109);
    HIViewSetFrame(scroll, &frame);
    // 236 - room by 109 - room.
    EXPECT_TRUE(CGRectEqualToRect(CGRectMake(0, 0, 236 - room, 109 - room), frameOf(content)));
    // Smaller than the room: nothing left, never less.
    frame.size = CGSizeMake(10, 10);
    HIViewSetFrame(scroll, &frame);
    // With room 15, 10 - 15 would be -5, so the width stops at 0.
    EXPECT_EQ(room > 0 ? 0 : 10, frameOf(content).size.width);
    CFRelease(scroll);
  }
  // Any other view's subviews keep their size.
  HIViewRef pane = StandIn_NewView("userpane", CGRectMake(0, 0, 100, 60));
  // Same size as the pane, so a resize that followed the pane would show.
  HIViewRef inside = StandIn_NewView("userpane", CGRectMake(0, 0, 100, 60));
  HIViewAddSubview(pane, inside);
  CFRelease(inside);
  HIRect grown = CGRectMake(0, 0, 200, 120);
  HIViewSetFrame(pane, &grown);
  // Unchanged after the pane doubles.
  EXPECT_TRUE(CGRectEqualToRect(CGRectMake(0, 0, 100, 60), frameOf(inside)));
  CFRelease(pane);
}

// Checks that bound sides follow the superview on resize, unbound views stay put, and suspended
// layout leaves the child alone.
TEST_F(StandInToolboxTest, BoundSidesFollowTheSuperviewUnlessSuspended) {
  HIViewRef parent = StandIn_NewView("userpane", CGRectMake(0, 0, 200, 100));
  HIViewRef child = StandIn_NewView("userpane", CGRectMake(10, 10, 50, 20));
  HIViewRef fixed = StandIn_NewView("userpane", CGRectMake(5, 5, 30, 30));
  HIViewAddSubview(parent, child);
  HIViewAddSubview(parent, fixed);
  CFRelease(child);
  CFRelease(fixed);
  HILayoutInfo layout{};
  // Top and left 10 in from the superview's low sides, right 10 in from its high side; the bottom
  // is unbound.
  layout.binding.top = HISideBinding{nullptr, kHILayoutBindMin, 10};
  layout.binding.left = HISideBinding{nullptr, kHILayoutBindMin, 10};
  layout.binding.right = HISideBinding{nullptr, kHILayoutBindMax, -10};
  ASSERT_EQ(noErr, HIViewSetLayoutInfo(child, &layout));
  auto frameOf = [](HIViewRef view) {
    HIRect frame = CGRectMake(0, 0, 0, 0);
    HIViewGetFrame(view, &frame);
    return frame;
  };
  HIRect grown = CGRectMake(0, 0, 300, 150);
  HIViewSetFrame(parent, &grown);
  // Left and right bound, the bottom free: the height stays.
  EXPECT_TRUE(CGRectEqualToRect(CGRectMake(10, 10, 280, 20), frameOf(child)));
  EXPECT_TRUE(CGRectEqualToRect(CGRectMake(5, 5, 30, 30), frameOf(fixed)));
  HIViewSuspendLayout(parent);
  EXPECT_FALSE(HIViewIsLayoutActive(child));
  HIRect small = CGRectMake(0, 0, 100, 100);
  HIViewSetFrame(parent, &small);
  // Suspended, the shrink to 100 wide leaves the child at 280.
  EXPECT_TRUE(CGRectEqualToRect(CGRectMake(10, 10, 280, 20), frameOf(child)));
  HIViewResumeLayout(parent);
  EXPECT_TRUE(CGRectEqualToRect(CGRectMake(10, 10, 280, 20), frameOf(child)));  // until a change
  // Back at 300 wide the binding gives 280 again.
  HIViewSetFrame(parent, &grown);
  EXPECT_TRUE(CGRectEqualToRect(CGRectMake(10, 10, 280, 20), frameOf(child)));
  CFRelease(parent);
}

// Checks SizeWindow on the content, that TransitionWindow is counted and ends at its target
// structure, that the root control is the content view, and that a failed root lookup can be
// followed by making one.
TEST_F(StandInToolboxTest, SizeWindowAndTransitionWindowEndAtTheirBounds) {
  const Rect bounds = {100, 100, 300, 400};
  WindowRef window = nullptr;
  ASSERT_EQ(noErr,
            CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &bounds, &window));
  // 120 x 80 content kept at its top-left, 100, 100.
  SizeWindow(window, 120, 80, true);
  Rect content = {0, 0, 0, 0};
  GetWindowBounds(window, kWindowContentRgn, &content);
  EXPECT_EQ((std::vector<short>{100, 100, 180, 220}),
            (std::vector<short>{content.top, content.left, content.bottom, content.right}));
  const Rect target = {50, 60, 250, 360};
  const long before = StandIn_WindowTransitionCount(window);
  EXPECT_EQ(noErr, TransitionWindow(window, kWindowSlideTransitionEffect,
                                    kWindowResizeTransitionAction, &target));
  EXPECT_EQ(before + 1, StandIn_WindowTransitionCount(window));
  Rect structure = {0, 0, 0, 0};
  GetWindowBounds(window, kWindowStructureRgn, &structure);
  // The structure, not the content, ends at the target.
  EXPECT_EQ((std::vector<short>{50, 60, 250, 360}),
            (std::vector<short>{structure.top, structure.left, structure.bottom, structure.right}));
  // The root control is the content view; failed, it is made.
  HIViewRef root = nullptr;
  EXPECT_EQ(noErr, GetRootControl(window, &root));
  ControlID id{0, 0};
  GetControlID(root, &id);
  EXPECT_EQ(kHIViewWindowContentID.signature, id.signature);
  // Only the next root lookup fails.
  StandIn_FailNext("GetRootControl", errNoRootControl);
  EXPECT_EQ(errNoRootControl, GetRootControl(window, &root));
  EXPECT_EQ(noErr, CreateRootControl(window, &root));
  HIViewRef scroll = nullptr;
  ASSERT_EQ(noErr, HIScrollViewCreate(kHIScrollViewOptionsVertScroll, &scroll));
  EXPECT_STREQ("scrollview", StandIn_HIViewKind(scroll));
  CFRelease(scroll);
  DisposeWindow(window);
}
