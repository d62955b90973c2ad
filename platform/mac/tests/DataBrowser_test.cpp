// The Data Browser of the stand-in: columns from the nib, rows and their bounds, sorting,
// notifications, selection by scripted clicks, drags and the callbacks' boundary.
#include "StandInToolboxTest.h"

#include <HIToolbox/StandInInput.h>
#include <StandInTest/Script.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>
#include <StandInTest/DataBrowser.h>
#include <StandInTest/Files.h>
#include <StandInTest/Views.h>

namespace {

// The nib text every test loads: one window holding a browser view 300 wide and 60 high with four
// columns in this order: name (icon and text, 120 wide), chek (check box, 20), draw (custom, 50)
// and when (time, no width given). The bounds checks depend on that order. Name spans x 0 to 120,
// chek 120 to 140, draw 140 to 190, and when starts at 190. With rows 20 high, only three rows fit
// in the 60-high view.
const char kNib[] = R"(window "List"
  class document
  attributes compositing
  bounds 100 50 300 450
  view browser
    id 'brow' 1
    frame 0 0 300 60
    column 'name' "Name" icontext 120
    column 'chek' "On" check 20
    column 'draw' "Custom" custom 50
    column 'when' "Modified" time
  end
end
)";

// The property IDs of the nib's columns. Calls use them to name a column, and ItemData uses them
// to decide which cells it answers.
constexpr DataBrowserPropertyID kName = 0x6e616d65;  // 'name'
constexpr DataBrowserPropertyID kDraw = 0x64726177;  // 'draw'
constexpr DataBrowserPropertyID kWhen = 0x7768656e;  // 'when'
constexpr DataBrowserPropertyID kChek = 0x6368656b;  // 'chek'

// What the callbacks saw; items are small numbers whose sort key is kept here.
struct Recorder {
  // Every item notification in arrival order. TakeNotifications empties it so that each check sees
  // only what followed the last take.
  std::vector<std::pair<DataBrowserItemID, DataBrowserItemNotification>> notifications;
  // The sort key of each item, read by Compare. Looking up an item that is not in the map inserts
  // it with key 0.
  std::map<DataBrowserItemID, int> keys;
  // The items ItemData reports as containers. Tests change this mid-test to make rows openable.
  std::set<DataBrowserItemID> containers;
  std::vector<DataBrowserItemID> drawn;
  // Every item Accept was asked about, including the ones it refused.
  std::vector<DataBrowserItemID> accepted;
  std::vector<DataBrowserItemID> received;
  std::vector<OSStatus> postProcessed;
  // ItemData throws for this item before doing anything else. While it is 0 it matches none of the
  // items these tests add.
  DataBrowserItemID throwFor = 0;
  // The one item Walk removes on its first call. Walk clears it first, so the removal happens
  // once.
  DataBrowserItemID removeDuringWalk = 0;
  // The browser Walk removes from. The walk callback receives no ControlRef, so it is kept here.
  ControlRef browser = nullptr;
  std::vector<DataBrowserItemID> walked;
  std::vector<std::pair<DataBrowserItemID, SInt16>> boxSets;  // set requests of check boxes
};
// The callbacks are plain functions with no user data, so they reach the fixture's recorder
// through this pointer. SetUp sets it before any browser call and TearDown clears it.
Recorder* g_Recorder = nullptr;

// The checks run in a fixed order. The throw test comes first, so a failing item throws even on a
// set request. A set request (only the check box column gets one here) is recorded with the button
// value it carries. A get is answered for the container property, for the check column (on only
// for item 2) and for the name column ("row N"). Every other column reports not supported, which
// the tests then read back as that cell's status.
OSStatus ItemData(ControlRef, DataBrowserItemID item, DataBrowserPropertyID property,
                  DataBrowserItemDataRef data, Boolean setValue) {
  if (item == g_Recorder->throwFor)
    throw std::runtime_error("row failed");
  if (setValue) {
    SInt16 value = 0;
    GetDataBrowserItemDataButtonValue(data, &value);
    g_Recorder->boxSets.emplace_back(item, value);
    return noErr;
  }
  if (property == kDataBrowserItemIsContainerProperty)
    return SetDataBrowserItemDataBooleanValue(data, g_Recorder->containers.count(item) != 0);
  if (property == kChek)
    return SetDataBrowserItemDataButtonValue(data, item == 2 ? kThemeButtonOn : kThemeButtonOff);
  if (property != kName)
    return errDataBrowserPropertyNotSupported;
  const std::string row = "row " + std::to_string(item);
  // The label is built as UTF-8. The reference CFStringCreateWithCString returns is this
  // function's own, so it is released once the text has been set.
  CFStringRef text = CFStringCreateWithCString(nullptr, row.c_str(), kCFStringEncodingUTF8);
  SetDataBrowserItemDataText(data, text);
  CFRelease(text);
  return noErr;
}

// A strict less-than on the recorded keys that ignores which property is sorted. Equal keys
// compare false both ways, which is how the test with equal keys sees add order kept.
Boolean Compare(ControlRef, DataBrowserItemID a, DataBrowserItemID b, DataBrowserPropertyID) {
  return g_Recorder->keys[a] < g_Recorder->keys[b];
}

void Notification(ControlRef, DataBrowserItemID item, DataBrowserItemNotification message,
                  DataBrowserItemDataRef) {
  g_Recorder->notifications.emplace_back(item, message);
}

// Only the item is recorded. The first test expects one call per shown row of the custom column.
void Draw(ControlRef, DataBrowserItemID item, DataBrowserPropertyID, DataBrowserItemState,
          const Rect*, SInt16, Boolean) {
  g_Recorder->drawn.push_back(item);
}

// Records each question and refuses item 3, so the drag test sees both an accepted and a refused
// row.
Boolean Accept(ControlRef, DragRef, DataBrowserItemID item) {
  g_Recorder->accepted.push_back(item);
  return item != 3;
}

Boolean Receive(ControlRef, DragRef, DataBrowserItemID item) {
  g_Recorder->received.push_back(item);
  return true;
}

// Records the status the browser ends each drag with: noErr, not accepted or cancelled.
void PostProcess(ControlRef, DragRef, OSStatus result) {
  g_Recorder->postProcessed.push_back(result);
}

// Records each item visited. On its first call with removeDuringWalk set, it removes that item
// from the top level mid-walk. The walk test expects the removed item to be visited anyway.
void Walk(DataBrowserItemID item, DataBrowserItemState, void*) {
  g_Recorder->walked.push_back(item);
  if (g_Recorder->removeDuringWalk != 0) {
    const DataBrowserItemID going = g_Recorder->removeDuringWalk;
    g_Recorder->removeDuringWalk = 0;
    RemoveDataBrowserItems(g_Recorder->browser, kDataBrowserNoItem, 1, &going, 0);
  }
}

class DataBrowserTest : public StandInNibTest {
protected:
  // The recorder is hooked up before the nib loads so that every callback lands in this test's
  // recorder. Callbacks are initialised before their fields are set. The row height of 20
  // underlies every bounds and pixel number below. The default header height is saved for one test
  // and then zeroed, so rows start at the view's top. Any failed ASSERT here stops the test.
  void SetUp() override {
    StandInNibTest::SetUp();
    g_Recorder = &m_Recorder;
    WriteNib("List", kNib);
    IBNibRef nib = nullptr;
    ASSERT_EQ(noErr, CreateNibReference(CFSTR("List"), &nib));
    ASSERT_EQ(noErr, CreateWindowFromNib(nib, CFSTR("List"), &m_Window));
    DisposeNibReference(nib);
    const ControlID id = {0x62726f77, 1};
    ASSERT_EQ(noErr, GetControlByID(m_Window, &id, &m_Browser));
    m_Recorder.browser = m_Browser;
    DataBrowserCallbacks callbacks{};
    InitDataBrowserCallbacks(&callbacks);
    callbacks.u.v1.itemDataCallback = ItemData;
    callbacks.u.v1.itemCompareCallback = Compare;
    callbacks.u.v1.itemNotificationCallback = Notification;
    callbacks.u.v1.acceptDragCallback = Accept;
    callbacks.u.v1.receiveDragCallback = Receive;
    callbacks.u.v1.postProcessDragCallback = PostProcess;
    ASSERT_EQ(noErr, SetDataBrowserCallbacks(m_Browser, &callbacks));
    DataBrowserCustomCallbacks custom{};
    InitDataBrowserCustomCallbacks(&custom);
    custom.u.v1.drawItemCallback = Draw;
    ASSERT_EQ(noErr, SetDataBrowserCustomCallbacks(m_Browser, &custom));
    SetDataBrowserTableViewRowHeight(m_Browser, 20);
    GetDataBrowserListViewHeaderBtnHeight(m_Browser, &m_DefaultHeader);
    SetDataBrowserListViewHeaderBtnHeight(m_Browser, 0);  // the rows from the view's top
  }
  // The window goes first, while g_Recorder still points at the recorder, and only then is the
  // pointer cleared.
  void TearDown() override {
    DisposeWindow(m_Window);
    g_Recorder = nullptr;
    StandInNibTest::TearDown();
  }

  // Adds the items under the given container (0 is the top level) with no presort property. Any
  // error fails the test at this call.
  void Add(std::vector<DataBrowserItemID> const& items, DataBrowserItemID container = 0) {
    ASSERT_EQ(noErr, AddDataBrowserItems(m_Browser, container, items.size(), items.data(), 0));
  }
  // Asks row indices from 0 upward until the browser answers with an error, so the result lists
  // the shown rows in display order. Children of open containers are included, and children of
  // closed ones are not.
  std::vector<DataBrowserItemID> Rows() const {
    std::vector<DataBrowserItemID> rows;
    DataBrowserItemID item = 0;
    for (UInt32 row = 0; GetDataBrowserTableViewItemID(m_Browser, row, &item) == noErr; ++row)
      rows.push_back(item);
    return rows;
  }
  using Notices = std::vector<std::pair<DataBrowserItemID, DataBrowserItemNotification>>;
  // Swapping leaves the recorder empty. Tests call this to throw away the notices of their setup
  // steps.
  Notices TakeNotifications() {
    Notices taken;
    taken.swap(m_Recorder.notifications);
    return taken;
  }

  // Only items that are shown as rows are checked, so a selected child of a closed container would
  // not be reported.
  std::set<DataBrowserItemID> Selected() const {
    std::set<DataBrowserItemID> selected;
    for (DataBrowserItemID item : Rows())
      if (IsDataBrowserItemSelected(m_Browser, item))
        selected.insert(item);
    return selected;
  }

  // Raw input: the global point of a point in the browser.
  CGPoint Global(HIPoint local) const {
    Rect content{};
    GetWindowBounds(m_Window, kWindowContentRgn, &content);
    return CGPointMake(content.left + local.x, content.top + local.y);
  }
  static StandIn_Input Input(StandIn_InputKind kind, CGPoint global, UInt32 modifiers) {
    StandIn_Input input;
    input.kind = kind;
    input.global = global;
    input.modifiers = modifiers;
    return input;
  }
  // A press at a point of the browser, routed as the Mac does; the mouse then moves through the
  // points and is released at the last (at the press without any), or Escape is pressed there.
  void Press(HIPoint local, UInt32 modifiers = 0, std::vector<HIPoint> path = {},
             bool escape = false) {
    StandIn_AdvanceClock(1);  // a click of its own, not the second of a double-click
    // The moves, any Escape and the release are queued first. Delivering the press then starts the
    // browser's tracking, which consumes that queue. Queued after the press, they would arrive too
    // late.
    for (const HIPoint& point : path)
      StandIn_ScriptInput(Input(StandIn_InputKind::MouseMoved, Global(point), modifiers));
    const CGPoint last = Global(path.empty() ? local : path.back());
    if (escape) {
      StandIn_Input key = Input(StandIn_InputKind::KeyDown, last, modifiers);
      key.keyCode = kVK_Escape;
      key.character = 0x1B;
      StandIn_ScriptInput(key);
    }
    // The release is always queued last, at the final point, even after Escape.
    StandIn_ScriptInput(Input(StandIn_InputKind::MouseUp, last, modifiers));
    StandIn_DeliverInput(Input(StandIn_InputKind::MouseDown, Global(local), modifiers));
    // Clears whatever the tracking did not consume, so a leftover input cannot reach the next
    // press.
    StandIn_ScriptInputClear();
  }
  // The character code is picked from the key code: up gets 0x1E and any other key 0x1F. This
  // helper therefore fits only the up and down arrows.
  void Arrow(UInt32 keyCode, UInt32 modifiers = 0) {
    StandIn_Input key = Input(StandIn_InputKind::KeyDown, CGPointMake(0, 0), modifiers);
    key.keyCode = keyCode;
    key.character = keyCode == kVK_UpArrow ? 0x1E : 0x1F;
    StandIn_DeliverInput(key);
  }

  // Owned by the fixture. g_Recorder points here for the length of each test.
  Recorder m_Recorder;
  WindowRef m_Window = nullptr;
  ControlRef m_Browser = nullptr;
  // The header height the browser had before SetUp set it to 0.
  UInt16 m_DefaultHeader = 0;
};

TEST_F(DataBrowserTest, ColumnsFromTheNibGiveViewLocalPartBoundsOfShownRows) {
  // Four items, but the 60-high view shows only three rows of 20, so item 4 is in the list but off
  // view.
  Add({1, 2, 3, 4});
  UInt32 columns = 0;
  GetDataBrowserTableViewColumnCount(m_Browser, &columns);
  EXPECT_EQ(4u, columns);
  DataBrowserTableViewColumnID property = 0;
  // Column index 2 is the nib's third column, draw. Index 4 is past the last of the four columns.
  EXPECT_EQ(noErr, GetDataBrowserTableViewColumnProperty(m_Browser, 2, &property));
  EXPECT_EQ(kDraw, property);
  EXPECT_EQ(errDataBrowserPropertyNotFound,
            GetDataBrowserTableViewColumnProperty(m_Browser, 4, &property));

  struct Case {
    DataBrowserItemID item;
    DataBrowserPropertyID property;
    DataBrowserPropertyPart part;
    OSStatus status;
    Rect bounds;
  };
  // Bounds are top, left, bottom, right in view coordinates. For example, item 2 is row 1, so it
  // spans 20 to 40, and its draw cell spans x 140 to 190 after name (120) and chek (20). Item 3's
  // when cell ends at 290, a width of 100 the browser chose. Item 4 is below the view, item 9 was
  // never added, the next property has no column, and the disclosure part is refused for the when
  // column.
  const Case cases[] = {
      {1, kName, kDataBrowserPropertyEnclosingPart, noErr, {0, 0, 20, 120}},
      {2, kDraw, kDataBrowserPropertyContentPart, noErr, {20, 140, 40, 190}},
      {3, kWhen, kDataBrowserPropertyEnclosingPart, noErr, {40, 190, 60, 290}},  // default width
      {4, kName, kDataBrowserPropertyEnclosingPart, errDataBrowserItemNotFound, {}},  // below
      {9, kName, kDataBrowserPropertyEnclosingPart, errDataBrowserItemNotFound, {}},
      {1, 0x6e6f6e65, kDataBrowserPropertyEnclosingPart, errDataBrowserPropertyNotFound, {}},
      {1, kWhen, kDataBrowserPropertyDisclosurePart, errDataBrowserInvalidPropertyPart, {}}};
  for (Case const& c : cases) {
    Rect bounds{};
    EXPECT_EQ(c.status,
              GetDataBrowserItemPartBounds(m_Browser, c.item, c.property, c.part, &bounds))
        << c.item;
    // Bounds are compared only when the call is expected to succeed.
    if (c.status == noErr) {
      EXPECT_TRUE(EqualRect(&c.bounds, &bounds)) << c.item;
    }
  }

  // A render asks the data of each shown cell once, and draws the shown custom cells.
  ASSERT_EQ(noErr, StandIn_WindowRender(m_Window));
  // Each shown cell is asked once per render. Item 4 is off view and never asked. The custom
  // column is never asked for data, because it is drawn through Draw.
  EXPECT_EQ(1, StandIn_DataBrowserCellAskCount(m_Browser, 2, kName));
  EXPECT_EQ("row 2", StandIn_DataBrowserCellText(m_Browser, 2, kName));
  // The not-supported result ItemData returns for the when column is kept as that cell's status.
  EXPECT_EQ(errDataBrowserPropertyNotSupported, StandIn_DataBrowserCellStatus(m_Browser, 2, kWhen));
  EXPECT_EQ(0, StandIn_DataBrowserCellAskCount(m_Browser, 2, kDraw));
  EXPECT_EQ(0, StandIn_DataBrowserCellAskCount(m_Browser, 4, kName));
  EXPECT_EQ((std::vector<DataBrowserItemID>{1, 2, 3}), m_Recorder.drawn);
}

// The darkest blue channel in a view-local box of the browser (at the window content's top left).
int Darkest(WindowRef window, int left, int top, int right, int bottom) {
  int darkest = 0xFF;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      darkest =
          std::min<int>(darkest, StandIn_WindowPixel(window, x, kStandInTitleBarHeight + y) & 0xFF);
  return darkest;
}

TEST_F(DataBrowserTest, TextAndCheckBoxCellsDrawInsideTheirCells) {
  Add({1, 2});
  ASSERT_EQ(noErr, StandIn_WindowRender(m_Window));
  // "row 1" and "row 2" stand after the icon's room of the name column, and nowhere else.
  EXPECT_LT(Darkest(m_Window, 22, 0, 120, 20), 0x60);
  EXPECT_LT(Darkest(m_Window, 22, 20, 120, 40), 0x60);
  EXPECT_EQ(0xFF, Darkest(m_Window, 0, 0, 21, 40));     // the icon's room
  EXPECT_EQ(0xFF, Darkest(m_Window, 0, 40, 300, 60));   // no third row
  // The when column, 190 to 290, stays blank because ItemData answers no time.
  EXPECT_EQ(0xFF, Darkest(m_Window, 190, 0, 290, 40));  // a time it was not told
  // The check boxes: the second row's is checked.
  EXPECT_EQ(0xFF808080u, StandIn_WindowPixel(m_Window, 124, kStandInTitleBarHeight + 30));
  EXPECT_EQ(0xFF3875D7u, StandIn_WindowPixel(m_Window, 133, kStandInTitleBarHeight + 33));
  EXPECT_EQ(0xFFFFFFFFu, StandIn_WindowPixel(m_Window, 133, kStandInTitleBarHeight + 13));
}

TEST_F(DataBrowserTest, ASelectedRowsTextStandsOnTheHighlightAsWideAsTheText) {
  Add({1, 2});
  ASSERT_EQ(noErr,
            SetDataBrowserSelectedItems(m_Browser, 1, std::vector<DataBrowserItemID>{1}.data(),
                                        kDataBrowserItemsAssign));
  // Each case sets a highlight style and an active state, then reads the colour behind the start
  // of the selected row's text.
  struct Case {
    DataBrowserTableViewHiliteStyle style;
    bool active;
    UInt32 behindText;  // above "row 1", where its text starts
  };
  // The filled highlight is the program's cells' own to draw.
  const Case cases[] = {{kDataBrowserTableViewMinimalHilite, true, 0xFFB5D5FF},
                        {kDataBrowserTableViewMinimalHilite, false, 0xFFD4D4D4},
                        {kDataBrowserTableViewFillHilite, true, 0xFFFFFFFF}};
  for (const Case& c : cases) {
    SetDataBrowserTableViewHiliteStyle(m_Browser, c.style);
    (c.active ? ActivateControl : DeactivateControl)(m_Browser);
    // Forces a redraw, so each case's render reflects its own style and state rather than the
    // previous case's.
    HIViewSetNeedsDisplay(m_Browser, true);
    ASSERT_EQ(noErr, StandIn_WindowRender(m_Window));
    const auto pixel = [&](int x, int y) {
      return StandIn_WindowPixel(m_Window, x, kStandInTitleBarHeight + y);
    };
    // (27, 1) lies just past the icon's room at the top of row 1, where the highlight behind "row
    // 1" falls.
    EXPECT_EQ(c.behindText, pixel(27, 1)) << c.style << c.active;
    // x 110 is past the end of "row 1" but still inside the name column. White there shows the
    // highlight stops at the text's width.
    EXPECT_EQ(0xFFFFFFFFu, pixel(110, 1)) << "past the text";
    EXPECT_EQ(0xFFFFFFFFu, pixel(27, 21)) << "the row not selected";
    EXPECT_EQ(0xFFFFFFFFu, pixel(10, 1)) << "the icon's room";
  }
}

TEST_F(DataBrowserTest, AHeaderRowShowsTheTitlesAndTheRowsStartBelowIt) {
  Add({1, 2});
  // With a 17-high header the rows shift down by 17: row 1 spans 17 to 37 and row 2 spans 37 to
  // 57.
  ASSERT_EQ(noErr, SetDataBrowserListViewHeaderBtnHeight(m_Browser, 17));
  ASSERT_EQ(noErr, StandIn_WindowRender(m_Window));
  EXPECT_LT(Darkest(m_Window, 4, 0, 116, 17), 0x60);    // "Name"
  EXPECT_LT(Darkest(m_Window, 22, 17, 120, 37), 0x60);  // "row 1"
  // The two rows end at 57, so 57 to 60 stays blank.
  EXPECT_EQ(0xFF, Darkest(m_Window, 0, 57, 300, 60));   // below the two rows
  Rect bounds{};
  ASSERT_EQ(noErr, GetDataBrowserItemPartBounds(m_Browser, 1, kName,
                                                kDataBrowserPropertyEnclosingPart, &bounds));
  const Rect expected{17, 0, 37, 120};
  EXPECT_TRUE(EqualRect(&expected, &bounds));
  // y 5 falls in the header, so the click finds no item. y 20 falls inside row 1 (17 to 37).
  EXPECT_EQ(kDataBrowserNoItem, StandIn_DataBrowserClick(m_Browser, {30, 5}, 0, 1));
  EXPECT_EQ(1u, StandIn_DataBrowserClick(m_Browser, {30, 20}, 0, 1));
}

TEST_F(DataBrowserTest, ChildrenSortStablyAndShowOnlyInOpenContainers) {
  // Items 2 and 4 have key 1, and items 1 and 3 have key 2. Increasing order gives 2, 4, 1, 3,
  // with equal keys kept in add order. Children 11, 10 and 12 get keys 5, 0 and 0.
  m_Recorder.keys = {{1, 2}, {2, 1}, {3, 2}, {4, 1}, {10, 0}, {11, 5}, {12, 0}};
  m_Recorder.containers = {3};
  SetDataBrowserSortProperty(m_Browser, kName);
  Add({1, 2, 3, 4});
  EXPECT_EQ((std::vector<DataBrowserItemID>{2, 4, 1, 3}), Rows());  // equal keys keep their order
  TakeNotifications();
  SetDataBrowserSortOrder(m_Browser, kDataBrowserOrderDecreasing);
  // Decreasing order gives 1, 3, 2, 4. Equal keys keep add order here too, so the result is not
  // simply the reverse of the increasing order.
  EXPECT_EQ((std::vector<DataBrowserItemID>{1, 3, 2, 4}), Rows());
  // Changing the order sorts the top level and sends a single ContainerSorted notice, for item 0.
  EXPECT_EQ((Notices{{0, kDataBrowserContainerSorted}}), TakeNotifications());

  EXPECT_EQ(noErr, OpenDataBrowserContainer(m_Browser, 3));
  Add({11, 10, 12}, 3);
  // The children follow their open container. 11, 10, 12 is both their add order and their
  // decreasing key order, with 10 kept before 12.
  EXPECT_EQ((std::vector<DataBrowserItemID>{1, 3, 11, 10, 12, 2, 4}), Rows());
  TakeNotifications();
  EXPECT_EQ(noErr, SortDataBrowserContainer(m_Browser, 3, false));
  EXPECT_EQ((Notices{{3, kDataBrowserContainerSorted}}), TakeNotifications());
  ItemCount count = 0;
  // The recursive count includes the three children, giving 7. The top-level count is 4.
  GetDataBrowserItemCount(m_Browser, 0, true, kDataBrowserItemAnyState, &count);
  EXPECT_EQ(7u, count);
  GetDataBrowserItemCount(m_Browser, 0, false, kDataBrowserItemAnyState, &count);
  EXPECT_EQ(4u, count);
  // Adding item 1 again (the first of the current rows) is refused as not added. Adding under an
  // unknown container 99 is refused as not found.
  EXPECT_EQ(errDataBrowserItemNotAdded, AddDataBrowserItems(m_Browser, 0, 1, Rows().data(), 0));
  const DataBrowserItemID stray = 77;
  EXPECT_EQ(errDataBrowserItemNotFound, AddDataBrowserItems(m_Browser, 99, 1, &stray, 0));

  // Closing a container tells it first, then removes its children.
  TakeNotifications();
  // Children are removed in row order, 11, 10, 12, after the container's closing notice.
  EXPECT_EQ(noErr, CloseDataBrowserContainer(m_Browser, 3));
  EXPECT_EQ((Notices{{3, kDataBrowserContainerClosing},
                     {11, kDataBrowserItemRemoved},
                     {10, kDataBrowserItemRemoved},
                     {12, kDataBrowserItemRemoved}}),
            TakeNotifications());
  EXPECT_EQ((std::vector<DataBrowserItemID>{1, 3, 2, 4}), Rows());
}

TEST_F(DataBrowserTest, ASortThatWasAskedForTellsTheSortedContainer) {
  m_Recorder.keys = {{1, 2}, {2, 1}, {10, 0}};
  m_Recorder.containers = {1};
  Add({1, 2});
  OpenDataBrowserContainer(m_Browser, 1);
  Add({10}, 1);
  TakeNotifications();  // adding sorts, but tells only of the added items
  SetDataBrowserSortProperty(m_Browser, kName);
  // Setting the sort property sorts and sends a notice only for the top level. Container 1 gets
  // none even though it holds a child.
  EXPECT_EQ((Notices{{0, kDataBrowserContainerSorted}}), TakeNotifications());
  SetDataBrowserSortOrder(m_Browser, kDataBrowserOrderDecreasing);
  EXPECT_EQ((Notices{{0, kDataBrowserContainerSorted}}), TakeNotifications());
  EXPECT_EQ(noErr, SortDataBrowserContainer(m_Browser, 1, false));
  EXPECT_EQ((Notices{{1, kDataBrowserContainerSorted}}), TakeNotifications());
  // An unknown container gives an error and sends no notice.
  EXPECT_EQ(errDataBrowserItemNotFound, SortDataBrowserContainer(m_Browser, 99, false));
  EXPECT_TRUE(TakeNotifications().empty());
}

TEST_F(DataBrowserTest, RemovalTellsSelectedRowsFirstAndTakesChildrenAlong) {
  m_Recorder.containers = {2};
  Add({1, 2, 3});
  // Adding sends one ItemAdded per item, in the order given.
  EXPECT_EQ(
      (Notices{{1, kDataBrowserItemAdded}, {2, kDataBrowserItemAdded}, {3, kDataBrowserItemAdded}}),
      TakeNotifications());
  OpenDataBrowserContainer(m_Browser, 2);
  Add({20}, 2);
  const DataBrowserItemID selection[] = {2, 20};
  // Both container 2 and its child 20 are selected, so the removal below has to deselect both.
  SetDataBrowserSelectedItems(m_Browser, 2, selection, kDataBrowserItemsAssign);
  TakeNotifications();

  const DataBrowserItemID two = 2;
  // The child goes before its container. Each selected item is deselected just before it is
  // removed.
  EXPECT_EQ(noErr, RemoveDataBrowserItems(m_Browser, 0, 1, &two, 0));
  EXPECT_EQ((Notices{{20, kDataBrowserItemDeselected},
                     {20, kDataBrowserItemRemoved},
                     {2, kDataBrowserItemDeselected},
                     {2, kDataBrowserItemRemoved}}),
            TakeNotifications());

  // No container and no list: every row goes.
  EXPECT_EQ(noErr, RemoveDataBrowserItems(m_Browser, 0, 0, nullptr, 0));
  // Items 1 and 3 were never selected, so they are only removed.
  EXPECT_EQ((Notices{{1, kDataBrowserItemRemoved}, {3, kDataBrowserItemRemoved}}),
            TakeNotifications());
  EXPECT_TRUE(Rows().empty());
}

TEST_F(DataBrowserTest, ForEachWalksASnapshotAndItemIdsArePointerSized) {
  // An ID made from an address. On a 64-bit build it needs the full width of DataBrowserItemID.
  const DataBrowserItemID wide = DataBrowserItemID(&m_Recorder);
  Add({1, 2, wide});
  // Walk removes item 2 on its first call, at item 1. Item 2 still shows up in the walk, so the
  // walk runs over the items as they stood when it began.
  m_Recorder.removeDuringWalk = 2;
  EXPECT_EQ(noErr,
            ForEachDataBrowserItem(m_Browser, 0, true, kDataBrowserItemAnyState, Walk, nullptr));
  EXPECT_EQ((std::vector<DataBrowserItemID>{1, 2, wide}), m_Recorder.walked);

  // After the removal, two IDs remain, stored at full width. The wide ID is now second.
  Handle items = NewHandle(0);
  ASSERT_EQ(noErr, GetDataBrowserItems(m_Browser, 0, true, kDataBrowserItemAnyState, items));
  ASSERT_EQ(Size(2 * sizeof(DataBrowserItemID)), GetHandleSize(items));
  EXPECT_EQ(wide, reinterpret_cast<DataBrowserItemID*>(*items)[1]);
  DisposeHandle(items);
}

TEST_F(DataBrowserTest, ScriptedClicksSelectExtendToggleAndDoubleClick) {
  m_Recorder.containers = {4};
  // Rows at 0, 20, 40 and (not shown) 60; the scroll bars take the right and the foot from 45.
  Add({1, 2, 3, 4});
  // The name column becomes the disclosure column, so a click at x 4 lands on a row's disclosure
  // part.
  SetDataBrowserListViewDisclosureColumn(m_Browser, kName, true);
  struct Case {
    HIPoint where;
    UInt32 modifiers;
    std::set<DataBrowserItemID> selected;
  };
  // The state carries over from case to case. A plain click on row 2 (y 25) selects it. Shift on
  // row 3 (y 42) extends to 2 and 3. Shift on row 1 (y 5) extends to 1, 2 and 3. Command on row 2
  // toggles it off. A plain click on row 1 replaces the selection. A click at y 250, under no row,
  // clears it.
  const Case cases[] = {{{50, 25}, 0, {2}},
                        {{50, 42}, shiftKey, {2, 3}},
                        {{50, 5}, shiftKey, {1, 2, 3}},
                        {{50, 25}, cmdKey, {1, 3}},
                        {{50, 5}, 0, {1}},
                        {{50, 250}, 0, {}}};
  for (Case const& c : cases) {
    StandIn_DataBrowserClick(m_Browser, c.where, c.modifiers, 1);
    std::set<DataBrowserItemID> selected;
    // All four items are checked, including item 4, which is not shown.
    for (DataBrowserItemID item : {1, 2, 3, 4})
      if (IsDataBrowserItemSelected(m_Browser, item))
        selected.insert(item);
    EXPECT_EQ(c.selected, selected) << c.where.y << " " << c.modifiers;
  }
  StandIn_DataBrowserClick(m_Browser, {50, 25}, 0, 1);
  TakeNotifications();
  // A click count of 2 returns the item and sends DoubleClicked. The single click before it
  // selects row 2 first.
  EXPECT_EQ(DataBrowserItemID(2), StandIn_DataBrowserClick(m_Browser, {50, 25}, 0, 2));
  EXPECT_EQ((Notices{{2, kDataBrowserItemDoubleClicked}}), TakeNotifications());

  // Containers open from their disclosure part, and from a double-click when the column says so.
  m_Recorder.containers = {1, 2};
  EXPECT_EQ(DataBrowserItemID(1), StandIn_DataBrowserClick(m_Browser, {4, 5}, 0, 1));
  EXPECT_EQ((Notices{{1, kDataBrowserContainerOpened}}), TakeNotifications());
  // Double-clicking container 2 sends DoubleClicked first, then opens it.
  StandIn_DataBrowserClick(m_Browser, {50, 25}, 0, 2);
  EXPECT_EQ((Notices{{2, kDataBrowserItemDoubleClicked}, {2, kDataBrowserContainerOpened}}),
            TakeNotifications());
  // Container 1 is open, so the same disclosure click now closes it.
  StandIn_DataBrowserClick(m_Browser, {4, 5}, 0, 1);
  EXPECT_EQ((Notices{{1, kDataBrowserContainerClosing}}), TakeNotifications());
}

TEST_F(DataBrowserTest, RawInputSelectsTicksOpensSortsAndMovesWithTheArrowKeys) {
  // The nib's columns have titles, so the browser starts with a 17-high header. SetUp zeroed it,
  // and this test puts it back.
  EXPECT_EQ(17, m_DefaultHeader);  // the columns have titles: a header row shows them
  SetDataBrowserListViewHeaderBtnHeight(m_Browser, 17);
  // A 160-high view has room for the header and three rows, and leaves empty space below them for
  // the deselecting click.
  const HIRect frame = CGRectMake(0, 0, 300, 160);
  HIViewSetFrame(m_Browser, &frame);
  ShowWindow(m_Window);
  SelectWindow(m_Window);
  m_Recorder.containers = {3};
  m_Recorder.keys = {{1, 1}, {2, 2}, {3, 3}};
  SetDataBrowserSortProperty(m_Browser, kName);
  SetDataBrowserListViewDisclosureColumn(m_Browser, kName, false);
  Add({1, 2});
  // A sort property is set, so added items take their key order. Item 3, with key 3, lands last
  // even though it was added separately.
  Add({3});  // rows 1, 2 and 3 from 17 down, 20 high
  // The vertical centre of a row by index. For example, row(1) is 17 + 20 + 10 = 47, and row(5) is
  // 127, below the three rows.
  auto row = [](int index) { return CGFloat(17 + 20 * index + 10); };

  // Selection: a click, Command toggles, Shift extends from the anchor; nothing under the mouse
  // deselects.
  struct Case {
    int row;
    UInt32 modifiers;
    std::set<DataBrowserItemID> selected;
  };
  // A plain click on row 2 gives {2}. Command on row 1 adds it. Shift on row 3 extends from the
  // anchor to all three. Command on row 2 removes it. A plain click on row 1 leaves only {1}.
  const Case clicks[] = {
      {1, 0, {2}}, {0, cmdKey, {1, 2}}, {2, shiftKey, {1, 2, 3}}, {1, cmdKey, {1, 3}}, {0, 0, {1}}};
  for (const Case& c : clicks) {
    Press({60, row(c.row)}, c.modifiers);
    EXPECT_EQ(c.selected, Selected()) << c.row << " " << c.modifiers;
  }
  Press({60, row(5)});
  EXPECT_TRUE(Selected().empty());

  // The arrow keys: the click gave the browser the keys.
  Press({60, row(0)});
  HIViewRef focus = nullptr;
  GetKeyboardFocus(m_Window, &focus);
  EXPECT_EQ(m_Browser, focus);
  // Down moves the selection from 1 to 2. Shift-Down extends it to 3. A plain Down at the last row
  // collapses the selection to 3.
  Arrow(kVK_DownArrow);
  EXPECT_EQ((std::set<DataBrowserItemID>{2}), Selected());
  Arrow(kVK_DownArrow, shiftKey);
  EXPECT_EQ((std::set<DataBrowserItemID>{2, 3}), Selected());
  Arrow(kVK_DownArrow);  // at the last row it stays
  EXPECT_EQ((std::set<DataBrowserItemID>{3}), Selected());
  Arrow(kVK_UpArrow);
  EXPECT_EQ((std::set<DataBrowserItemID>{2}), Selected());

  // A check box: released over its cell it asks to turn; moved off, or Escape, it does not.
  const std::set<DataBrowserItemID> before = Selected();
  // Pressed on row 1's box and dragged down to row 3, the press is released off the cell. With
  // Escape, the press is cancelled. Neither asks the box to change.
  Press({130, row(0)}, 0, {{130, row(3)}});
  Press({130, row(0)}, 0, {}, true);
  EXPECT_TRUE(m_Recorder.boxSets.empty());
  // Released on row 1's box, which ItemData reports off, the press asks for it to turn on. On row
  // 2 the path leaves the column (x 150 is past 140) and comes back to 131, so the release inside
  // still counts and asks row 2's box to turn off.
  Press({130, row(0)});
  Press({130, row(1)}, 0, {{150, row(1)}, {131, row(1)}});
  EXPECT_EQ((std::vector<std::pair<DataBrowserItemID, SInt16>>{{1, kThemeButtonOn},
                                                               {2, kThemeButtonOff}}),
            m_Recorder.boxSets);
  EXPECT_EQ(before, Selected());  // a box is no row selection

  // The disclosure triangle opens and closes a container when released over it.
  TakeNotifications();
  // Moving off the triangle before the release sends nothing. A press released on the triangle
  // opens container 3, and the next one closes it.
  Press({4, row(2)}, 0, {{60, row(2)}});
  EXPECT_TRUE(TakeNotifications().empty());
  Press({4, row(2)});
  EXPECT_EQ((Notices{{3, kDataBrowserContainerOpened}}), TakeNotifications());
  Press({4, row(2)});
  EXPECT_EQ((Notices{{3, kDataBrowserContainerClosing}}), TakeNotifications());

  // A header: the sort column's turns the order round, another's sorts by it; released off it,
  // nothing.
  Press({30, 5}, 0, {{30, 40}});
  EXPECT_EQ((std::vector<DataBrowserItemID>{1, 2, 3}), Rows());
  // Clicking the current sort column's header flips the order to decreasing, giving 3, 2, 1.
  Press({30, 5});
  DataBrowserSortOrder order = 0;
  GetDataBrowserSortOrder(m_Browser, &order);
  EXPECT_EQ(kDataBrowserOrderDecreasing, order);
  EXPECT_EQ((std::vector<DataBrowserItemID>{3, 2, 1}), Rows());
  // x 200 falls in the when column's header, which spans from 190, so the sort property becomes
  // kWhen.
  Press({200, 5});
  DataBrowserPropertyID property = 0;
  GetDataBrowserSortProperty(m_Browser, &property);
  EXPECT_EQ(kWhen, property);
  ASSERT_EQ(noErr, StandIn_WindowRender(m_Window));
  EXPECT_LT(Darkest(m_Window, 4, 0, 116, 17), 0x60);  // "Name" on its button
}

// The scroll bars, the wheel and the arrow keys over a browser of 30 rows of 20 under a header of
// 17, 100 high: the vertical bar runs from y 17 to 117 at x 285, its arrows 15 long, its thumb 16
// long in a trough of 70, travelling 54 for the rows' 500.
TEST_F(DataBrowserTest, RowsScrollByTheBarsTheWheelAndTheArrowKeysWithinTheirEnds) {
  // How a case acts once its setup is done: by a wheel step, a press at a point, or a key.
  enum class Do {
    kWheel,
    kPress,
    kKey
  };
  struct Case {
    const char* what;
    int rows;
    UInt16 lastColumnWidth;  // 400: the columns overflow the view
    bool disabled;
    SInt32 wheelBefore;  // wheel steps taken first (negative: down the rows)
    Do act;
    SInt32 wheel;
    UInt32 modifiers;
    HIPoint press;
    std::vector<HIPoint> path;
    UInt32 key;
    DataBrowserItemID selectedBefore;
    HIPoint expected;
    DataBrowserItemID selectedAfter;
  };
  // Worked numbers: one wheel step is 60, three rows. Steps clamp at 0 and 500. A page is 80. The
  // bar's arrows sit at y 17 to 32 and 102 to 117. Dragging the thumb from 40 to 67 travels 27 of
  // its 54, half the rows' 500, giving 250. From 180 (three steps down), a page up gives 100. Keys
  // scroll just enough to bring the new row into view: from 5 to 6 gives 20, and from 10 to 9 at
  // 180 gives 160. Shift turns the wheel sideways only when the columns overflow.
  const std::vector<Case> cases = {
      {"the wheel down three rows a step",
       30,
       80,
       false,
       0,
       Do::kWheel,
       -1,
       0,
       {},
       {},
       0,
       0,
       {0, 60},
       0},
      {"the wheel up at the top stays",
       30,
       80,
       false,
       0,
       Do::kWheel,
       1,
       0,
       {},
       {},
       0,
       0,
       {0, 0},
       0},
      {"the wheel stops at the last row",
       30,
       80,
       false,
       0,
       Do::kWheel,
       -100,
       0,
       {},
       {},
       0,
       0,
       {0, 500},
       0},
      {"Shift with columns that fit: nothing",
       30,
       80,
       false,
       0,
       Do::kWheel,
       -1,
       shiftKey,
       {},
       {},
       0,
       0,
       {0, 0},
       0},
      {"Shift with wide columns: across",
       30,
       400,
       false,
       0,
       Do::kWheel,
       -1,
       shiftKey,
       {},
       {},
       0,
       0,
       {60, 0},
       0},
      {"the down arrow: a row",
       30,
       80,
       false,
       0,
       Do::kPress,
       0,
       0,
       {292, 110},
       {},
       0,
       0,
       {0, 20},
       0},
      {"the up arrow", 30, 80, false, -1, Do::kPress, 0, 0, {292, 24}, {}, 0, 0, {0, 40}, 0},
      {"below the thumb: a page",
       30,
       80,
       false,
       0,
       Do::kPress,
       0,
       0,
       {292, 90},
       {},
       0,
       0,
       {0, 80},
       0},
      {"above the thumb: a page",
       30,
       80,
       false,
       -3,
       Do::kPress,
       0,
       0,
       {292, 34},
       {},
       0,
       0,
       {0, 100},
       0},
      {"the thumb dragged half way",
       30,
       80,
       false,
       0,
       Do::kPress,
       0,
       0,
       {292, 40},
       {{292, 67}},
       0,
       0,
       {0, 250},
       0},
      {"the thumb dragged past the end",
       30,
       80,
       false,
       0,
       Do::kPress,
       0,
       0,
       {292, 40},
       {{292, 400}},
       0,
       0,
       {0, 500},
       0},
      {"the right arrow of wide columns",
       30,
       400,
       false,
       0,
       Do::kPress,
       0,
       0,
       {277, 110},
       {},
       0,
       0,
       {20, 0},
       0},
      {"Down past the last row shown",
       30,
       80,
       false,
       0,
       Do::kKey,
       0,
       0,
       {},
       {},
       kVK_DownArrow,
       5,
       {0, 20},
       6},
      {"Up past the first row shown",
       30,
       80,
       false,
       -3,
       Do::kKey,
       0,
       0,
       {},
       {},
       kVK_UpArrow,
       10,
       {0, 160},
       9},
      {"Down within the rows shown",
       30,
       80,
       false,
       0,
       Do::kKey,
       0,
       0,
       {},
       {},
       kVK_DownArrow,
       2,
       {0, 0},
       3},
      {"a disabled browser keeps its place",
       30,
       80,
       true,
       0,
       Do::kWheel,
       -1,
       0,
       {},
       {},
       0,
       0,
       {0, 0},
       0},
      {"an empty browser: no bar, no scroll",
       0,
       80,
       false,
       0,
       Do::kWheel,
       -1,
       0,
       {},
       {},
       0,
       0,
       {0, 0},
       0},
      {"an empty browser: a click where the bar would be",
       0,
       80,
       false,
       0,
       Do::kPress,
       0,
       0,
       {292, 110},
       {},
       0,
       0,
       {0, 0},
       0},
  };
  // The browser is 117 high with a 17-high header, so the bar spans 17 to 117 as the comment above
  // the test describes.
  SetDataBrowserListViewHeaderBtnHeight(m_Browser, 17);
  const HIRect frame = CGRectMake(0, 0, 300, 117);
  HIViewSetFrame(m_Browser, &frame);
  ShowWindow(m_Window);
  SelectWindow(m_Window);
  // The keyboard focus is given to the browser, so the arrow-key cases reach it.
  SetKeyboardFocus(m_Window, m_Browser, kControlFocusNextPart);
  // Wheel input is delivered at a point inside the rows, so the browser under the mouse receives
  // it.
  auto wheel = [&](SInt32 delta, UInt32 modifiers) {
    StandIn_Input input = Input(StandIn_InputKind::Wheel, Global({100, 60}), modifiers);
    input.wheelDelta = delta;
    StandIn_DeliverInput(input);
  };
  for (const Case& c : cases) {
    // With no container and no list, every item is removed, so each case starts from its own row
    // count.
    RemoveDataBrowserItems(m_Browser, kDataBrowserNoItem, 0, nullptr, 0);
    std::vector<DataBrowserItemID> items;
    for (int i = 1; i <= c.rows; ++i)
      items.push_back(DataBrowserItemID(i));
    Add(items);
    SetDataBrowserTableViewNamedColumnWidth(m_Browser, kWhen, c.lastColumnWidth);
    // A large upward wheel step and a large Shift wheel step clamp at the top and at the left,
    // returning the origin to 0, 0 whatever the case before left.
    wheel(1000, 0);  // from the top left, whatever the case before left
    wheel(1000, shiftKey);
    if (c.wheelBefore != 0)
      wheel(c.wheelBefore, 0);
    if (c.selectedBefore != 0) {
      SetDataBrowserSelectedItems(m_Browser, 1, &c.selectedBefore, kDataBrowserItemsAssign);
    }
    if (c.disabled)
      DisableControl(m_Browser);
    if (c.act == Do::kWheel)
      wheel(c.wheel, c.modifiers);
    else if (c.act == Do::kPress)
      Press(c.press, 0, c.path);
    else
      Arrow(c.key);
    // The browser is re-enabled, so a disabled case does not carry over into the next one.
    EnableControl(m_Browser);
    const StandIn_ScrollInfo info = StandIn_ScrollViewInfo(m_Browser);
    EXPECT_EQ(c.expected.x, info.origin.x) << c.what;
    EXPECT_EQ(c.expected.y, info.origin.y) << c.what;
    // Whatever the act, no part of the browser is left highlighted afterwards.
    EXPECT_EQ(kControlNoPart, GetControlHilite(m_Browser)) << c.what;
    if (c.selectedAfter != 0) {
      EXPECT_EQ((std::set<DataBrowserItemID>{c.selectedAfter}), Selected()) << c.what;
    }
    // Every press in these cases lands on a scroll bar, so rows must stay unselected.
    if (c.act == Do::kPress && c.rows > 0) {
      EXPECT_TRUE(Selected().empty()) << c.what << ": a press on a bar selects no row";
    }
  }
}

// What shows once scrolled: the rows from the origin down, the header over them, the bar's thumb
// where the rows stand; a click on a row then picks the row under it.
TEST_F(DataBrowserTest, ScrolledRowsShowUnderTheHeaderAndAClickPicksTheRowUnderIt) {
  SetDataBrowserListViewHeaderBtnHeight(m_Browser, 17);
  const HIRect frame = CGRectMake(0, 0, 300, 117);
  HIViewSetFrame(m_Browser, &frame);
  SetDataBrowserTableViewNamedColumnWidth(m_Browser, kWhen, 80);
  ShowWindow(m_Window);
  SelectWindow(m_Window);
  std::vector<DataBrowserItemID> items;
  for (DataBrowserItemID i = 1; i <= 30; ++i)
    items.push_back(i);
  Add(items);
  StandIn_Input input = Input(StandIn_InputKind::Wheel, Global({100, 60}), 0);
  input.wheelDelta = -1;  // 60 down: rows 4 to 8 show
  StandIn_DeliverInput(input);
  ASSERT_EQ(noErr, StandIn_WindowRender(m_Window));
  // Only rows 4 to 8 are asked for data, because the render asks shown rows only.
  EXPECT_EQ(0, StandIn_DataBrowserCellAskCount(m_Browser, 3, kName));
  EXPECT_EQ(1, StandIn_DataBrowserCellAskCount(m_Browser, 4, kName));
  EXPECT_EQ(1, StandIn_DataBrowserCellAskCount(m_Browser, 8, kName));
  EXPECT_EQ(0, StandIn_DataBrowserCellAskCount(m_Browser, 9, kName));
  Rect bounds{};
  ASSERT_EQ(noErr, GetDataBrowserItemPartBounds(m_Browser, 4, kName,
                                                kDataBrowserPropertyEnclosingPart, &bounds));
  // Row 4 is the first shown row, right under the 17-high header. Row 3 is scrolled out and
  // reports not found.
  const Rect expected{17, 0, 37, 120};
  EXPECT_TRUE(EqualRect(&expected, &bounds));
  EXPECT_EQ(errDataBrowserItemNotFound,
            GetDataBrowserItemPartBounds(m_Browser, 3, kName, kDataBrowserPropertyEnclosingPart,
                                         &bounds));
  EXPECT_LT(Darkest(m_Window, 4, 0, 116, 17), 0x60);  // "Name" on its button
  // The thumb (60 of 500 along 54: 6 down the trough from y 32) stands out of the bar's trough.
  EXPECT_LT(Darkest(m_Window, 287, 38, 298, 54), Darkest(m_Window, 287, 70, 298, 100));
  // y 47 falls in the second shown row, 37 to 57, which is item 5 at this scroll position.
  Press({60, 17 + 20 + 10});
  EXPECT_EQ((std::set<DataBrowserItemID>{5}), Selected());
}

// Children stand in by a level; Right and Left open and close the chosen container.
TEST_F(DataBrowserTest, ChildRowsIndentAndTheRightAndLeftArrowsOpenAndCloseTheChosenRow) {
  SetDataBrowserListViewDisclosureColumn(m_Browser, kName, false);
  const HIRect frame = CGRectMake(0, 0, 300, 100);
  HIViewSetFrame(m_Browser, &frame);
  ShowWindow(m_Window);
  SelectWindow(m_Window);
  m_Recorder.containers = {1};
  Add({1, 2});
  const DataBrowserItemID one = 1;
  // Item 1, a container, is the selected row that the arrow keys act on.
  SetDataBrowserSelectedItems(m_Browser, 1, &one, kDataBrowserItemsAssign);
  SetKeyboardFocus(m_Window, m_Browser, kControlFocusNextPart);
  auto key = [](UInt32 code) {
    StandIn_Input input;
    input.kind = StandIn_InputKind::KeyDown;
    input.keyCode = code;
    // The character code is picked from the key code: right gets 0x1D and any other key 0x1C.
    input.character = code == kVK_RightArrow ? 0x1D : 0x1C;
    StandIn_DeliverInput(input);
  };
  // Right opens the selected container 1, which has no children yet, and the selection stays on
  // it.
  key(kVK_RightArrow);
  EXPECT_TRUE(IsDataBrowserItemSelected(m_Browser, 1));
  // A child added to the open container shows right under it, ahead of item 2.
  Add({3}, 1);
  EXPECT_EQ((std::vector<DataBrowserItemID>{1, 3, 2}), Rows());
  Rect bounds{};
  ASSERT_EQ(noErr, GetDataBrowserItemPartBounds(m_Browser, 3, kName,
                                                kDataBrowserPropertyDisclosurePart, &bounds));
  EXPECT_EQ(16, bounds.left);  // a level in
  ASSERT_EQ(noErr, StandIn_WindowRender(m_Window));
  // "row 1" from 22 in; "row 3" a level further, nothing of it before.
  EXPECT_LT(Darkest(m_Window, 22, 0, 60, 20), 0x60);
  // Row 3's text is indented by a level: nothing of it appears before x 38, where row 1's text
  // started at 22.
  EXPECT_EQ(0xFF, Darkest(m_Window, 0, 20, 37, 40));
  EXPECT_LT(Darkest(m_Window, 38, 20, 90, 40), 0x60);
  // Left closes container 1, which takes row 3 away. A second Left on the closed container changes
  // nothing.
  key(kVK_LeftArrow);
  EXPECT_EQ((std::vector<DataBrowserItemID>{1, 2}), Rows());
  key(kVK_LeftArrow);  // closed already: nothing
  EXPECT_EQ((std::vector<DataBrowserItemID>{1, 2}), Rows());
}

TEST_F(DataBrowserTest, DropsAskTheRowUnderThePointAndExceptionsStayInside) {
  Add({1, 2, 3});
  DragRef drag = nullptr;
  ASSERT_EQ(noErr, NewDrag(&drag));
  // With drag tracking off, the browser does not take the drag and does not call Accept.
  EXPECT_FALSE(StandIn_DataBrowserDragOver(m_Browser, drag, {10, 25}));  // tracking is off
  SetControlDragTrackingEnabled(m_Browser, true);
  // y 25 is row 2, which Accept allows. The drop is received and post-processed with noErr.
  EXPECT_TRUE(StandIn_DataBrowserDragOver(m_Browser, drag, {10, 25}));
  EXPECT_TRUE(StandIn_DataBrowserEndDrag(m_Browser, drag, {10, 25}, true));
  // y 45 and y 58 both fall in row 3 (40 to 60), which Accept refuses. A drop there ends with not
  // accepted, and a drag ended with false ends with cancelled.
  EXPECT_FALSE(StandIn_DataBrowserDragOver(m_Browser, drag, {10, 45}));
  EXPECT_FALSE(StandIn_DataBrowserEndDrag(m_Browser, drag, {10, 45}, true));
  EXPECT_FALSE(StandIn_DataBrowserDragOver(m_Browser, drag, {10, 58}));  // row 3, refused
  EXPECT_FALSE(StandIn_DataBrowserEndDrag(m_Browser, drag, {10, 58}, false));
  // Accept was called once for each DragOver while tracking was on, and never for a drag's end.
  // Receive was called only for the accepted drop.
  EXPECT_EQ((std::vector<DataBrowserItemID>{2, 3, 3}), m_Recorder.accepted);
  EXPECT_EQ((std::vector<DataBrowserItemID>{2}), m_Recorder.received);
  EXPECT_EQ((std::vector<OSStatus>{noErr, dragNotAcceptedErr, userCanceledErr}),
            m_Recorder.postProcessed);
  DisposeDrag(drag);

  // The running exception count before the throwing callback is installed. The check below
  // compares against it.
  const long exceptions = StandIn_DataBrowserCallbackExceptionCount();
  m_Recorder.throwFor = 2;
  // Every data cell of row 2 (name, check and time; the custom column is never asked) throws. Each
  // throw is caught inside the browser and counted, and the cell reports not supported. Row 3 is
  // still asked normally afterwards.
  EXPECT_EQ(noErr, StandIn_DataBrowserAskShownCells(m_Browser));
  EXPECT_EQ(errDataBrowserPropertyNotSupported, StandIn_DataBrowserCellStatus(m_Browser, 2, kName));
  EXPECT_EQ("row 3", StandIn_DataBrowserCellText(m_Browser, 3, kName));
  EXPECT_EQ(exceptions + 3, StandIn_DataBrowserCallbackExceptionCount());  // its asked cells
}

TEST(DataBrowserSupportTest, HandlesGrowKeepingTheirBytesAndRectanglesIntersect) {
  Handle handle = NewHandle(2);
  (*handle)[0] = 'a';
  (*handle)[1] = 'b';
  // Growing a handle keeps its existing bytes.
  SetHandleSize(handle, 4096);
  EXPECT_EQ(noErr, MemError());
  EXPECT_EQ(4096, GetHandleSize(handle));
  EXPECT_EQ('b', (*handle)[1]);
  // The next allocation fails, so the resize reports memFullErr and leaves the handle at its old
  // size.
  StandIn_MemoryFailNextAllocations(1);
  SetHandleSize(handle, 8192);
  EXPECT_EQ(memFullErr, MemError());
  EXPECT_EQ(4096, GetHandleSize(handle));
  DisposeHandle(handle);

  // Overlapping rectangles intersect in their common part. A disjoint one gives the null
  // rectangle. One that only touches the edge at x 10 gives a rectangle that is at least empty.
  const CGRect a = CGRectMake(0, 0, 10, 10);
  EXPECT_TRUE(
      CGRectEqualToRect(CGRectMake(5, 5, 5, 5), CGRectIntersection(a, CGRectMake(5, 5, 20, 20))));
  EXPECT_TRUE(CGRectIsNull(CGRectIntersection(a, CGRectMake(11, 0, 5, 5))));
  EXPECT_TRUE(CGRectIsEmpty(CGRectIntersection(a, CGRectMake(10, 0, 5, 5))));
}

}  // namespace
