// The data browser and its rows: life of the rows, queries, drags and the drop indicator, custom
// drawing and the selection highlight.
#include "PPXA/PPXA_DataBrowser.h"
#include "PPXA/PPXA_Window.h"

#include "support/PPXA_Fixture.h"

#include "GLIB/GLIB_LogMessage.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>
#include <StandInTest/Appearance.h>
#include <StandInTest/CoreServices.h>
#include <StandInTest/DataBrowser.h>
#include <StandInTest/Events.h>
#include <StandInTest/Files.h>
#include <StandInTest/Views.h>

namespace {

// Tests PPXA::DataBrowser by attaching a TestBrowser to the browser view of a nib window, with
// 20-pixel rows and no header so that row n spans y = 20(n-1) to 20n. Row items write their
// notifications and custom-draw calls into one shared Log, and flags on that Log steer their
// answers: which drag item to refuse, what the CoreGraphics draw returns, whether to paint the
// highlight or text, and whether the callbacks throw. Each test drives clicks, drags, renders or
// failures injected with StandIn_FilesFailNext. It then checks the Log, the order in which rows
// were deleted and the colours of window pixels.
constexpr DataBrowserPropertyID kName = 0x6e616d65;  // 'name'
constexpr DataBrowserPropertyID kDraw = 0x64726177;  // 'draw'
constexpr FlavorType kFlavor = 0x74657374;           // 'test'
constexpr UInt32 kWhite = 0xFFFFFFFF;
constexpr UInt32 kFocusBlue = 0xFF7DA7D9;    // brush -5
constexpr UInt32 kPrimaryBlue = 0xFFB5D5FF;  // brush -3

// The browser 260 wide, rows 20 high: the name column 0-100, the custom column 100-250.
std::string BrowserNib() {
  // Two windows. "List" composites and holds browser 1 with a 100-wide text column and a 150-wide
  // custom column. "Plain" has no compositing attribute and holds browser 2 with no columns, which
  // the Refresh test uses for its non-compositing path.
  return "window \"List\"\n  class document\n  attributes compositing\n  bounds 100 50 300 400\n"
         "  view browser\n    id 'brow' 1\n    frame 0 0 260 100\n"
         "    column 'name' \"Name\" text 100\n    column 'draw' \"Drawn\" custom 150\n  end\n"
         "end\n"
         "window \"Plain\"\n  class document\n  bounds 100 50 300 400\n"
         "  view browser\n    id 'brow' 2\n    frame 0 0 260 100\n  end\nend\n";
}

// What the rows lived through, in order: "<key> <event>".
struct Log {
  // Each entry is "<key> <event>": a notification number from HandleNotification, or "qd" or "cg"
  // from the two custom-draw overloads.
  std::vector<std::string> events;
  // Filled by Row's destructor in the order rows die, so a test can check that each row is deleted
  // exactly once and in the expected order.
  std::vector<int> deleted;
  DragItemRef refuse = 0;                  // the drag item rows refuse
  OSStatus cgAnswer = eventNotHandledErr;  // what the CoreGraphics custom draw answers
  bool hilite = false;                     // custom draw paints the highlight
  bool text = false;                       // custom draw paints the highlight and its text
  // When set, every Row callback that calls Throw raises std::runtime_error("row failed") before
  // it answers anything.
  bool throws = false;
  // The drag items passed to ItemIsAcceptable, in order, which shows where the browser stopped
  // asking.
  std::vector<DragItemRef> asked;

  // Counts exact matches only, so Count("3 7") counts notification 7 for row 3 and nothing else.
  long Count(std::string const& event) const {
    return std::count(events.begin(), events.end(), event);
  }
};

// A browser item whose key sets both its sort order and its "row <key>" text, and which reports
// every callback into the shared Log.
class Row : public PPXA::DataBrowserItem {
public:
  // The Log is held by reference, so it must outlive the row. The fixture declares m_Log before
  // the browser, so it is destroyed after it.
  Row(Log& log, int key, bool container = false) : m_Log(log), m_Key(key), m_Container(container) {}
  ~Row() override { m_Log.deleted.push_back(m_Key); }

  // Throw runs first, so a throwing row answers no property at all. Apart from the container flag,
  // only kName is answered, with "row <key>"; every other property is not supported.
  OSStatus GetSetData(DataBrowserPropertyID property, DataBrowserItemDataRef data,
                      Boolean) override {
    Throw();
    if (property == kDataBrowserItemIsContainerProperty)
      return SetDataBrowserItemDataBooleanValue(data, m_Container);
    if (property != kName)
      return errDataBrowserPropertyNotSupported;
    const std::string text = "row " + std::to_string(m_Key);
    CFStringRef string = CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8);
    SetDataBrowserItemDataText(data, string);
    CFRelease(string);
    return noErr;
  }
  // Ignores the property and orders by key alone. The cast assumes that every item in the browser
  // is a Row.
  bool CompareToItem(DataBrowserItem const* other, DataBrowserPropertyID) const override {
    return m_Key < static_cast<Row const*>(other)->m_Key;
  }
  // Records first and then forwards to the base class, so the base handling (such as setting the
  // row's browser on add) still runs.
  void HandleNotification(DataBrowserItemNotification message,
                          DataBrowserItemDataRef data) override {
    Record(std::to_string(message));
    DataBrowserItem::HandleNotification(message, data);
  }
  // Records every item it is asked about, and accepts each one except the item in Log::refuse.
  bool ItemIsAcceptable(DragRef, DragItemRef itemRef) override {
    m_Log.asked.push_back(itemRef);
    return itemRef != m_Log.refuse;
  }
  bool ReceiveDragItem(DragRef, DragItemRef) override { return true; }
  void CustomDrawItem(DataBrowserPropertyID, DataBrowserItemState, Rect const* rect, SInt16 depth,
                      Boolean colorDevice) override {
    Record("qd");
    if (m_Log.hilite)
      DrawHilite(rect, depth, colorDevice);
  }
  // Records "cg" before Throw, so a throwing row still logs that the draw was attempted. Its
  // answer is Log::cgAnswer; eventNotHandledErr makes the browser fall back to the QuickDraw
  // overload, as the drawing test shows.
  OSStatus CustomDrawItem(DataBrowserPropertyID, DataBrowserItemState state, CGRect const& rect,
                          CGContextRef context) override {
    Record("cg");
    Throw();
    if (m_Log.hilite && m_Log.cgAnswer == noErr)
      DrawHilite(rect, context);
    if (m_Log.text)
      DrawHiliteAndText(state, rect, context, CFSTR("row text"), 0);
    return m_Log.cgAnswer;
  }
  // This and the following overrides only throw when asked to, so the tests can check that the
  // browser stops each exception at its boundary.
  bool CustomEditItem(DataBrowserPropertyID, CFStringRef, Rect*, Boolean*) override {
    Throw();
    return true;
  }
  bool CustomHitTest(DataBrowserPropertyID, Rect const*, Rect const*) override {
    Throw();
    return true;
  }
  DataBrowserTrackingResult CustomTrack(DataBrowserPropertyID, Rect const*, Point,
                                        EventModifiers) override {
    Throw();
    return kDataBrowserNothingHit;
  }
  void CustomDragRgn(DataBrowserPropertyID, Rect const*, RgnHandle) override { Throw(); }
  // Changes the sort key without telling the browser; the order changes only after UpdateItem.
  void SetKey(int key) { m_Key = key; }

private:
  void Record(std::string const& event) {
    m_Log.events.push_back(std::to_string(m_Key) + " " + event);
  }
  void Throw() const {
    if (m_Log.throws)
      throw std::runtime_error("row failed");
  }

  Log& m_Log;
  int m_Key;
  bool m_Container;
};

// Exposes the protected GetSetItemData so that a test can call it with no item.
class TestBrowser : public PPXA::DataBrowser {
public:
  using PPXA::DataBrowser::GetSetItemData;
};

class PPXA_DataBrowserTest : public PPXA_FixtureTest {
protected:
  // The nib must be registered before the window loads it. The row height and the zero header
  // height are set after Attach, which gives the 20-pixel row geometry that every pixel test
  // relies on.
  void SetUp() override {
    PPXA_FixtureTest::SetUp();
    m_Bundle->AddResource("Browser.nib", BrowserNib());
    m_Window = std::make_unique<PPXA::Window>();
    ASSERT_EQ(noErr, m_Window->Initialize(CFSTR("Browser"), CFSTR("List")));
    // Finds the nib's browser with id 1 in the "List" window.
    m_Control = m_Window->FindViewByID(ControlID{0x62726f77, 1});
    m_Browser = std::make_unique<TestBrowser>();
    m_Browser->Attach(m_Control);
    SetDataBrowserTableViewRowHeight(m_Control, 20);
    SetDataBrowserListViewHeaderBtnHeight(m_Control, 0);  // the rows from the view's top
  }
  void TearDown() override {
    // The browser goes before the window, so it is destroyed while its control still exists.
    m_Browser.reset();
    m_Window.reset();
    PPXA_FixtureTest::TearDown();
  }

  // Rows 1..count under the root, in order.
  std::vector<Row*> InsertRows(int count) {
    // The browser owns each row once it is inserted; the returned pointers stay valid only until
    // that row is removed.
    std::vector<Row*> rows;
    for (int key = 1; key <= count; ++key) {
      rows.push_back(new Row(m_Log, key));
      EXPECT_EQ(noErr, m_Browser->InsertItem(rows.back(), nullptr));
    }
    return rows;
  }
  // The window pixel at a point of the browser's own coordinates.
  UInt32 Pixel(CGFloat x, CGFloat y) const {
    HIPoint point = CGPointMake(x, y);
    // A null destination view converts into window coordinates, and the int casts truncate
    // fractions before the pixel lookup.
    HIViewConvertPoint(&point, m_Control, nullptr);
    return StandIn_WindowPixel(m_Window->GetSysWindow(), int(point.x), int(point.y));
  }
  // Items are numbered 1..items and each carries a one-byte flavour. The caller must dispose of
  // the drag.
  DragRef NewDragOf(int items) const {
    DragRef drag = nullptr;
    NewDrag(&drag);
    for (int i = 1; i <= items; ++i)
      AddDragItemFlavor(drag, DragItemRef(i), kFlavor, "x", 1, 0);
    return drag;
  }

  Log m_Log;
  std::unique_ptr<PPXA::Window> m_Window;
  ControlRef m_Control = nullptr;
  std::unique_ptr<TestBrowser> m_Browser;
};

// --- browser life

TEST_F(PPXA_DataBrowserTest, EveryRemovalDeletesEachRowOnceAndNothingReachesItAfterwards) {
  std::vector<Row*> rows = InsertRows(6);
  EXPECT_EQ(1, m_Log.Count("1 1"));  // added, with its browser set
  EXPECT_EQ(m_Browser.get(), rows[0]->GetBrowser());

  // Single removal, then batch removal under the root: each deletes its rows at once, in order.
  EXPECT_EQ(noErr, m_Browser->RemoveItem(rows[0]));
  EXPECT_EQ(noErr, m_Browser->RemoveItems(nullptr, {rows[1], rows[2]}, 0));
  EXPECT_EQ((std::vector<int>{1, 2, 3}), m_Log.deleted);
  // Whatever is left (rows 4 to 6) is deleted by RemoveAllRows, leaving the browser empty.
  m_Browser->RemoveAllRows();
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6}), m_Log.deleted);
  EXPECT_EQ(0u, m_Browser->GetItemCount(kDataBrowserItemAnyState, nullptr, true));

  // Rows left when the browser goes are deleted by it, once.
  InsertRows(2);
  // The second batch reuses keys 1 and 2, which is why they appear again at the end of the deleted
  // list.
  m_Browser.reset();
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6, 1, 2}), m_Log.deleted);

  // Afterwards the control's callbacks reach no row: data requests and its own tear-down.
  Row stray(m_Log, 9);
  const DataBrowserItemID id = stray.GetID();
  ASSERT_EQ(noErr, AddDataBrowserItems(m_Control, 0, 1, &id, 0));
  StandIn_DataBrowserAskShownCells(m_Control);
  EXPECT_EQ(errDataBrowserPropertyNotSupported,
            StandIn_DataBrowserCellStatus(m_Control, id, kName));
  // Destroying the window also destroys the control, whose teardown must not reach the stray row
  // either.
  m_Window.reset();
  for (std::string const& event : m_Log.events)
    EXPECT_NE('9', event[0]) << event;
}

TEST_F(PPXA_DataBrowserTest, ADoubleClickReachesEverySelectedRow) {
  // Click row 1 at y 5, then command-click rows 3 and 4 (y 45 and 65). Row 1 stays the anchor that
  // GetCurrentSelection reports.
  std::vector<Row*> rows = InsertRows(4);
  StandIn_DataBrowserClick(m_Control, {10, 5}, 0, 1);
  StandIn_DataBrowserClick(m_Control, {10, 45}, cmdKey, 1);
  StandIn_DataBrowserClick(m_Control, {10, 65}, cmdKey, 1);
  EXPECT_EQ(rows[0], m_Browser->GetCurrentSelection());
  // Double-clicking row 3 sends notification 7 to rows 1, 3 and 4, which are selected, and not to
  // row 2, which is not.
  StandIn_DataBrowserClick(m_Control, {10, 45}, 0, 2);
  EXPECT_EQ(1, m_Log.Count("1 7"));
  EXPECT_EQ(0, m_Log.Count("2 7"));
  EXPECT_EQ(1, m_Log.Count("3 7"));
  EXPECT_EQ(1, m_Log.Count("4 7"));
}

TEST_F(PPXA_DataBrowserTest, TheLastBrowserDisposesTheProceduresAndTheNextMakesThemAgain) {
  // The browser procedures number 15; "outside" is whatever else is live, so each check counts
  // only the browsers' procedures.
  const long outside = StandIn_DataBrowserUPPLiveCount() - 15;
  EXPECT_EQ(1, PPXA::DataBrowser::GetInstanceCount());
  {
    // A second browser shares the procedures: it adds none and, when it goes out of scope,
    // disposes of none.
    PPXA::DataBrowser second;
    EXPECT_EQ(outside + 15, StandIn_DataBrowserUPPLiveCount());
  }
  EXPECT_EQ(outside + 15, StandIn_DataBrowserUPPLiveCount());
  // Destroying the last browser disposes of all 15, and the instance count drops to zero.
  m_Browser.reset();
  EXPECT_EQ(outside, StandIn_DataBrowserUPPLiveCount());
  EXPECT_EQ(0, PPXA::DataBrowser::GetInstanceCount());
  m_Browser = std::make_unique<TestBrowser>();
  m_Browser->Attach(m_Control);
  EXPECT_EQ(outside + 15, StandIn_DataBrowserUPPLiveCount());
  InsertRows(1);
  // The remade procedures must work: the row's text reaches the control's cell.
  StandIn_DataBrowserAskShownCells(m_Control);
  EXPECT_EQ("row 1",
            StandIn_DataBrowserCellText(m_Control, m_Browser->FindItemForRow(1)->GetID(), kName));
}

// --- queries and drags

TEST_F(PPXA_DataBrowserTest, QueriesAnswerRowsCountsAndTheirErrors) {
  std::vector<Row*> rows = InsertRows(3);
  // Folder key 0 is a container. It is opened before rows 7 and 8 go under it, so the tree has 4
  // root items and 6 in all.
  auto* folder = new Row(m_Log, 0, true);
  m_Browser->InsertItem(folder, nullptr);
  OpenDataBrowserContainer(m_Control, folder->GetID());
  m_Browser->InsertItems({new Row(m_Log, 7), new Row(m_Log, 8)}, folder);

  // The live block count taken here is compared after the error paths, to show that they allocate
  // nothing they keep.
  const long blocks = StandIn_MemoryLiveBlockCount();
  EXPECT_EQ(errDataBrowserInvalidPropertyData,
            m_Browser->GetItems(nullptr, kDataBrowserItemAnyState, nullptr, true));
  // Starts with one element so the test can show that GetItems appends: 1 + 2 children = 3.
  std::vector<PPXA::DataBrowserItem*> found{nullptr};
  EXPECT_EQ(noErr, m_Browser->GetItems(&found, kDataBrowserItemAnyState, folder, false));
  EXPECT_EQ(3u, found.size());  // appended
  StandIn_FilesFailNext("GetDataBrowserItems", errDataBrowserNotConfigured);
  EXPECT_EQ(errDataBrowserNotConfigured,
            m_Browser->GetItems(&found, kDataBrowserItemAnyState, nullptr, true));
  EXPECT_EQ(blocks, StandIn_MemoryLiveBlockCount());

  EXPECT_EQ(6u, m_Browser->GetItemCount(kDataBrowserItemAnyState, nullptr, true));
  EXPECT_EQ(4u, m_Browser->GetItemCount(kDataBrowserItemAnyState, nullptr, false));
  EXPECT_EQ(rows[0], m_Browser->FindItemForRow(1));
  // Row numbers start at 1. Six rows are shown, so row 7 is past the end and gives null.
  EXPECT_EQ(nullptr, m_Browser->FindItemForRow(0));
  EXPECT_EQ(nullptr, m_Browser->FindItemForRow(7));
  EXPECT_EQ(2u, m_Browser->GetColumnCount());
  m_Browser->SelectItem(rows[1]);
  EXPECT_EQ(rows[1], m_Browser->GetCurrentSelection());
  // A failed anchor query throws PPx::OSError instead of returning no selection.
  StandIn_FilesFailNext("GetDataBrowserSelectionAnchor", paramErr);
  EXPECT_THROW(m_Browser->GetCurrentSelection(), PPx::OSError);

  // A row's own bounds: hidden rows are not visible, other errors throw.
  Rect bounds;
  bool visible = true;
  // Row 3 (rows[2]) starts at 20 * 2 = 40.
  rows[2]->GetItemPartBounds(kName, kDataBrowserPropertyEnclosingPart, &bounds, &visible);
  EXPECT_TRUE(visible);
  EXPECT_EQ(40, bounds.top);
  CloseDataBrowserContainer(m_Control, folder->GetID());
  auto* hidden = new Row(m_Log, 5);
  m_Browser->InsertItem(hidden, nullptr);
  // Sorted by key, the order is 0, 1, 2, 3, 5. At 40 pixels a row, key 5 starts at 160, below the
  // 100-high view.
  m_Browser->SetSortProperty(kName);  // the hidden row sorts last, below the view
  SetDataBrowserTableViewRowHeight(m_Control, 40);
  hidden->GetItemPartBounds(kName, kDataBrowserPropertyEnclosingPart, &bounds, &visible);
  EXPECT_FALSE(visible);
  // An unknown property with part 0 is an error other than hidden, so it throws.
  EXPECT_THROW(hidden->GetItemPartBounds(0x6e6f6e65, 0, &bounds, &visible), PPx::OSError);
}

TEST_F(PPXA_DataBrowserTest, UpdatingARowResortsItsSiblings) {
  std::vector<Row*> rows = InsertRows(3);
  m_Browser->SetSortProperty(kName);
  // Decreasing order puts key 3 first.
  m_Browser->SetSortOrder(kDataBrowserOrderDecreasing);
  EXPECT_EQ(rows[2], m_Browser->FindItemForRow(1));
  const long updates = StandIn_DataBrowserUpdateCount(m_Control);
  rows[0]->SetKey(10);
  EXPECT_EQ(rows[2], m_Browser->FindItemForRow(1));  // not yet told
  // UpdateItem resorts, so key 10 moves to the top, and it costs exactly one control update.
  rows[0]->UpdateItem(kName);
  EXPECT_EQ(rows[0], m_Browser->FindItemForRow(1));
  EXPECT_EQ(updates + 1, StandIn_DataBrowserUpdateCount(m_Control));
  // A failed resort throws out of UpdateItem.
  StandIn_FilesFailNext("SortDataBrowserContainer", paramErr);
  EXPECT_THROW(rows[0]->UpdateItem(kName), PPx::OSError);
}

TEST_F(PPXA_DataBrowserTest, OnlyAnAcceptedDragHasADropTargetAndItsIndicator) {
  std::vector<Row*> rows = InsertRows(4);
  // The second of three drag items is refused: asking stops there, no target, no line.
  m_Log.refuse = 2;
  DragRef drag = NewDragOf(3);
  // Y 30 is inside row 2, but item 2 is refused. Asking stops at the first refusal, so item 3 is
  // never asked.
  EXPECT_FALSE(StandIn_DataBrowserDragOver(m_Control, drag, {50, 30}));
  EXPECT_EQ((std::vector<DragItemRef>{1, 2}), m_Log.asked);
  EXPECT_EQ(nullptr, m_Browser->GetDropTarget());
  StandIn_WindowRender(m_Window->GetSysWindow());
  EXPECT_EQ(kWhite, Pixel(150, 20));
  // The empty area is refused by the base browser.
  m_Log.refuse = 0;
  // Four rows end at y 80, so y 90 falls in the empty area below them.
  EXPECT_FALSE(StandIn_DataBrowserDragOver(m_Control, drag, {50, 90}));
  EXPECT_EQ(nullptr, m_Browser->GetDropTarget());

  struct Case {
    CGFloat y;
    bool above;
    CGFloat line;
  };
  // Row 2 spans 20 to 40: its middle (30) counts as the upper half.
  const Case cases[] = {{30, true, 20}, {35, false, 41}, {20, true, 20}};
  for (Case const& c : cases) {
    EXPECT_TRUE(StandIn_DataBrowserDragOver(m_Control, drag, {50, c.y}));
    EXPECT_EQ(rows[1], m_Browser->GetDropTarget());
    StandIn_WindowRender(m_Window->GetSysWindow());
    EXPECT_EQ(c.above, m_Browser->IsDropAbove()) << c.y;
    EXPECT_EQ(kFocusBlue, Pixel(150, c.line)) << c.y;
    // The opposite edge stays white, so exactly one line is drawn.
    EXPECT_EQ(kWhite, Pixel(150, c.above ? 41 : 20)) << c.y;
    EXPECT_EQ(kWhite, Pixel(150, 0)) << c.y;  // measured from the row, not the view's origin
  }

  // The target row removed mid-drag: no target left.
  m_Browser->RemoveItem(rows[1]);
  EXPECT_EQ(nullptr, m_Browser->GetDropTarget());
  StandIn_WindowRender(m_Window->GetSysWindow());
  // A drag refused after an accepted one clears the target.
  EXPECT_TRUE(StandIn_DataBrowserDragOver(m_Control, drag, {50, 30}));
  m_Log.refuse = 1;
  EXPECT_FALSE(StandIn_DataBrowserDragOver(m_Control, drag, {50, 30}));
  EXPECT_EQ(nullptr, m_Browser->GetDropTarget());
  // Post-processing clears the target and redraws.
  m_Log.refuse = 0;
  EXPECT_TRUE(StandIn_DataBrowserDragOver(m_Control, drag, {50, 30}));
  const long updates = StandIn_DataBrowserUpdateCount(m_Control);
  // Ending the drag clears the target and asks the control to update, which erases the line.
  EXPECT_TRUE(StandIn_DataBrowserEndDrag(m_Control, drag, {50, 30}, true));
  EXPECT_EQ(nullptr, m_Browser->GetDropTarget());
  EXPECT_LT(updates, StandIn_DataBrowserUpdateCount(m_Control));
  DisposeDrag(drag);
}

TEST_F(PPXA_DataBrowserTest, RefreshRedrawsTheViewOrAsksTheWindowToDrawItsContent) {
  // Turns on event recording so that the test can count draw-content events; it is turned off at
  // the end.
  StandIn_EventLogRecord(true);
  // Compositing: the view is marked and its rows updated, when it has any.
  const long requests = StandIn_HIViewDisplayRequests(m_Control);
  const long updates = StandIn_DataBrowserUpdateCount(m_Control);
  // With no rows, the view is only marked for display; updates start only once a row exists.
  m_Browser->Refresh();
  EXPECT_EQ(requests + 1, StandIn_HIViewDisplayRequests(m_Control));
  EXPECT_EQ(updates, StandIn_DataBrowserUpdateCount(m_Control));
  InsertRows(1);
  m_Browser->Refresh();
  EXPECT_EQ(updates + 1, StandIn_DataBrowserUpdateCount(m_Control));
  EXPECT_EQ(0, StandIn_EventLogCountOf(kEventClassWindow, kEventWindowDrawContent));

  // Not compositing: a draw-content event is posted to the window.
  PPXA::Window plain;
  ASSERT_EQ(noErr, plain.Initialize(CFSTR("Browser"), CFSTR("Plain")));
  PPXA::DataBrowser browser;
  browser.Attach(plain.FindViewByID(ControlID{0x62726f77, 2}));
  const long queued = StandIn_QueuedEventCount();
  browser.Refresh();
  EXPECT_EQ(queued + 1, StandIn_QueuedEventCount());
  EXPECT_EQ(1, StandIn_EventLogCountOf(kEventClassWindow, kEventWindowDrawContent));
  // Drains the posted event while the local window and browser still exist.
  StandIn_RunUntilIdle();
  StandIn_EventLogRecord(false);
}

TEST_F(PPXA_DataBrowserTest, ItemBoundsStartFromTheFirstColumnAndKeepInsideTheContent) {
  std::vector<Row*> rows = InsertRows(3);
  Rect bounds;
  m_Browser->GetItemBounds(rows[2], &bounds);
  // Row 3 spans y 40 to 60, and x from the first column (0) to the end of the last (100 + 150 =
  // 250).
  const Rect expected{40, 0, 60, 250};
  EXPECT_TRUE(EqualRect(&expected, &bounds));
  Rect insets{0, 5, 0, 15};
  SetDataBrowserScrollBarInset(m_Control, &insets);
  m_Browser->GetItemBounds(rows[2], &bounds);
  // The left inset moves the left edge to 5. The right edge, 250, is clipped to 242.
  const Rect clipped{40, 5, 60, 242};  // 260 - 15 - 3
  EXPECT_TRUE(EqualRect(&clipped, &bounds));
}

// --- drawing

TEST_F(PPXA_DataBrowserTest, CustomCellsDrawOnceAndThrowingRowsGiveNeutralAnswers) {
  InsertRows(1);
  m_Log.cgAnswer = noErr;
  StandIn_WindowRender(m_Window->GetSysWindow());
  // "1 1" is the add notification. A noErr CoreGraphics answer means no QuickDraw fallback.
  EXPECT_EQ((std::vector<std::string>{"1 1", "1 cg"}), m_Log.events);
  m_Log.cgAnswer = eventNotHandledErr;
  m_Log.events.clear();
  // The CoreGraphics draw now declines, so each row is drawn twice: "cg", then "qd".
  HIViewSetNeedsDisplay(m_Control, true);  // the rows draw otherwise now
  StandIn_WindowRender(m_Window->GetSysWindow());
  EXPECT_EQ((std::vector<std::string>{"1 cg", "1 qd"}), m_Log.events);
  m_Log.events.clear();
  StandIn_DataBrowserAskShownCells(m_Control);  // outside a draw: QuickDraw only
  EXPECT_EQ((std::vector<std::string>{"1 qd"}), m_Log.events);

  // A row that throws: no drawing, no edit, no hit, the click goes to the content, and each
  // exception stopped at the browser's boundary is logged.
  static std::vector<std::wstring> logged;
  logged.clear();
  GLIB_LogHandlerPtr const previous = GLIB_LogMessage::SetHandler(
      +[](GLIB_SEVERITY, const wchar_t* message, const char*, int) { logged.push_back(message); });
  m_Log.throws = true;
  m_Log.events.clear();
  const long exceptions = StandIn_DataBrowserCallbackExceptionCount();
  HIViewSetNeedsDisplay(m_Control, true);
  StandIn_WindowRender(m_Window->GetSysWindow());
  // Only the attempt recorded before Throw appears: a throwing CoreGraphics draw gets no QuickDraw
  // fallback.
  EXPECT_EQ((std::vector<std::string>{"1 cg"}), m_Log.events);
  EXPECT_FALSE(StandIn_DataBrowserEditCell(m_Control, m_Browser->FindItemForRow(1)->GetID(), kDraw,
                                           CFSTR("new")));
  // The throwing hit test lets the click at x 150 in the custom column go to the content, so no
  // item is hit.
  EXPECT_EQ(kDataBrowserNoItem, StandIn_DataBrowserClick(m_Control, {150, 5}, 0, 1));
  RgnHandle region = NewRgn();
  m_Browser->SelectItem(m_Browser->FindItemForRow(1));
  // A throwing drag-region callback leaves the region empty.
  StandIn_DataBrowserStartDrag(m_Control, nullptr, region);
  EXPECT_TRUE(EmptyRgn(region));
  DisposeRgn(region);
  EXPECT_EQ(errDataBrowserPropertyNotSupported,
            StandIn_DataBrowserCellStatus(m_Control, m_Browser->FindItemForRow(1)->GetID(), kName));
  EXPECT_EQ(exceptions, StandIn_DataBrowserCallbackExceptionCount());  // none left the browser
  // The previous handler is restored before the assertions, so a failed assertion cannot leave
  // this one installed.
  GLIB_LogMessage::SetHandler(previous);
  ASSERT_FALSE(logged.empty());
  for (const std::wstring& line : logged)
    EXPECT_NE(std::wstring::npos, line.find(L"row failed"))
        << std::string(line.begin(), line.end());

  // No row to answer for: the browser says the property is not supported.
  EXPECT_EQ(errDataBrowserPropertyNotSupported,
            m_Browser->GetSetItemData(nullptr, kName, nullptr, false));
}

TEST_F(PPXA_DataBrowserTest, TheHighlightFillsTheCellOrTheWidenedRowInsideTheContent) {
  InsertRows(1);
  m_Browser->SelectItem(m_Browser->FindItemForRow(1));
  m_Log.hilite = true;
  m_Log.cgAnswer = noErr;
  struct Case {
    DataBrowserTableViewHiliteStyle style;
    CGFloat firstIn, firstOut, lastIn, lastOut;
    UInt32 colour;
  };
  // The custom cell spans 100 to 250 of a 260-wide view; fill style: 88 to 262, clipped at 257.
  const Case cases[] = {{kDataBrowserTableViewMinimalHilite, 100, 99, 249, 250, kPrimaryBlue},
                        {kDataBrowserTableViewFillHilite, 88, 87, 256, 257, kFocusBlue}};
  for (Case const& c : cases) {
    SetDataBrowserTableViewHiliteStyle(m_Control, c.style);
    StandIn_WindowRender(m_Window->GetSysWindow());
    EXPECT_EQ(c.colour, Pixel(c.firstIn, 10)) << c.style;
    EXPECT_EQ(kWhite, Pixel(c.firstOut, 10)) << c.style;
    EXPECT_EQ(c.colour, Pixel(c.lastIn, 10)) << c.style;
    EXPECT_EQ(kWhite, Pixel(c.lastOut, 10)) << c.style;
  }

  // QuickDraw paints the same into the window's port.
  m_Log.cgAnswer = eventNotHandledErr;
  HIViewSetNeedsDisplay(m_Control, true);
  StandIn_WindowRender(m_Window->GetSysWindow());
  EXPECT_EQ(kFocusBlue, Pixel(88, 10));
  EXPECT_EQ(kWhite, Pixel(87, 10));
  EXPECT_EQ(kFocusBlue, Pixel(256, 10));
  EXPECT_EQ(kWhite, Pixel(257, 10));
}

TEST_F(PPXA_DataBrowserTest, TextOfASelectedRowHasAHighlightAsWideAsTheText) {
  InsertRows(1);
  m_Log.text = true;
  m_Log.cgAnswer = noErr;
  Point size{0, 0};
  SInt16 baseline = 0;
  // The measured text width is where the highlight must end. It has to exceed 10 so that the pixel
  // checks fall clearly inside the cell.
  GetThemeTextDimensions(CFSTR("row text"), kThemeViewsFont, kThemeStateActive, false, &size,
                         &baseline);
  ASSERT_GT(size.h, 10);
  for (bool selected : {false, true}) {
    if (selected)
      m_Browser->SelectItem(m_Browser->FindItemForRow(1));
    StandIn_WindowRender(m_Window->GetSysWindow());
    EXPECT_EQ("row text", StandIn_LastThemeText().text);
    const Rect box{2, 100, 22, 250};  // the cell moved 2 down
    const Rect drawn = StandIn_LastThemeText().box;
    EXPECT_TRUE(EqualRect(&box, &drawn));
    // The highlight covers x 100 to 100 + width only when the row is selected; the pixel just past
    // it stays white.
    EXPECT_EQ(selected ? kPrimaryBlue : kWhite, Pixel(100, 1));
    EXPECT_EQ(selected ? kPrimaryBlue : kWhite, Pixel(100 + size.h, 1));
    EXPECT_EQ(kWhite, Pixel(101 + size.h, 1));
  }
}

TEST_F(PPXA_DataBrowserTest, BrushesTextColoursAndIconTransformsFollowStateStyleAndSystem) {
  std::vector<Row*> rows = InsertRows(1);
  Row const& row = *rows[0];
  struct Case {
    bool active;
    bool enabled;
    DataBrowserTableViewHiliteStyle style;
    ThemeBrush brush;
    ThemeTextColor selectedText;
    ThemeTextColor otherText;
    UInt32 selectedIcon;
    UInt32 otherIcon;
  };
  // Each case is active, enabled, hilite style, then the expected brush, the selected and
  // unselected text colours, and the selected and unselected icon transforms.
  const Case cases[] = {{true, true, 0, -3, 22, 22, 0x4000, 0},
                        {true, true, 1, -5, -2, 22, 0x4000, 0},
                        {false, true, 1, -4, 22, 22, 0x4001, 1},
                        {true, false, 1, -5, -2, 2, 0x4000, 0},
                        {false, false, 0, -4, 2, 2, 0x4001, 1}};
  // The Gestalt selector counted here may be asked at most once across all five cases.
  const int sysvAsked = StandIn_GestaltCallCount(0x73797376);
  for (Case const& c : cases) {
    (c.active ? ActivateControl : DeactivateControl)(m_Control);
    (c.enabled ? EnableControl : DisableControl)(m_Control);
    SetDataBrowserTableViewHiliteStyle(m_Control, c.style);
    EXPECT_EQ(c.brush, row.GetHiliteBrush());
    EXPECT_EQ(c.selectedText, row.GetTextColor(kDataBrowserItemIsSelected));
    EXPECT_EQ(c.otherText, row.GetTextColor(kDataBrowserItemNoState));
    EXPECT_EQ(c.selectedIcon, row.GetIconTransform(kDataBrowserItemIsSelected));
    EXPECT_EQ(c.otherIcon, row.GetIconTransform(kDataBrowserItemNoState));
  }
  EXPECT_LE(StandIn_GestaltCallCount(0x73797376), sysvAsked + 1);  // read once per process

  // A hilite style that cannot be read is none.
  StandIn_FilesFailNext("GetDataBrowserTableViewHiliteStyle", paramErr);
  EXPECT_EQ(0u, m_Browser->GetHiliteStyle());
  EXPECT_EQ(32, row.GetGDDepth());
}

}  // namespace
