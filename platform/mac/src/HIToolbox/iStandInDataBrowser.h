// The Data Browser's items and what the test library reaches of it: the model of a browser's
// rows and cells, the callbacks run guarded, the rows' geometry, the cells asked and drawn, and a
// click tracked from the input source. The toolbox runs on the main thread: nothing here is
// locked.
#pragma once
#include <HIToolbox/DataBrowser.h>

#include "iStandInToolbox.h"

#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct StandIn_DataBrowserCell {
  bool hasText = false;
  std::string text;
  std::u16string units;  // the text as drawn
  SInt16 buttonValue = 0;
  UInt32 dateTime = 0;
  LongDateTime longDateTime = 0;
  DataBrowserItemID itemID = 0;
  bool hasIcon = false;
  bool hasBoolean = false;
  bool boolean = false;
  DataBrowserPropertyID property = 0;
};

struct StandIn_BrowserModel {
  struct Node {
    DataBrowserItemID parent = kDataBrowserNoItem;
    std::vector<DataBrowserItemID> children;  // in sort order
    long order = 0;                           // when it was added
    bool open = false;
    bool selected = false;
  };
  struct CellRecord {
    long asks = 0;
    OSStatus status = noErr;
    StandIn_DataBrowserCell answer;
  };

  StandIn_BrowserModel() { nodes[kDataBrowserNoItem].open = true; }

  DataBrowserCallbacks callbacks{};
  DataBrowserCustomCallbacks custom{};
  bool lastDragAccepted = false;
  std::map<DataBrowserItemID, Node> nodes;  // the root (0) included
  long added = 0;
  DataBrowserItemID anchor = kDataBrowserNoItem;
  DataBrowserItemID cursor = kDataBrowserNoItem;  // the row the last click or arrow key chose
  UInt16 rowHeight = 18;
  int headerHeight = -1;  // as set; -1: a header row when a column has a title, else none
  Rect insets{0, 0, 0, 0};
  DataBrowserTableViewHiliteStyle hiliteStyle = kDataBrowserTableViewMinimalHilite;
  DataBrowserPropertyID sortProperty = 0;
  DataBrowserSortOrder sortOrder = kDataBrowserOrderIncreasing;
  DataBrowserTableViewColumnID disclosureColumn = 0;
  bool expandOnDoubleClick = false;
  std::map<DataBrowserPropertyID, UInt16> widths;  // set after the nib
  std::map<std::pair<DataBrowserItemID, DataBrowserPropertyID>, CellRecord> cells;
  long updates = 0;
  // What the mouse holds down while a click is tracked, drawn pressed.
  std::pair<DataBrowserItemID, DataBrowserPropertyID> pressedCell{kDataBrowserNoItem, 0};
  DataBrowserPropertyID pressedHeader = 0;
  HIPoint scroll{0, 0};  // the rows' origin under the view, as scrolled
};

namespace standin_db {

// Procedures made and not yet disposed (all kinds together), and exceptions that left callbacks.
inline long g_liveProcedures = 0;
inline long g_callbackExceptions = 0;

inline StandIn_BrowserModel* ModelOf(ControlRef browser) {
  return browser ? standin_tb::View(browser)->m_Browser.get() : nullptr;
}

// Runs a callback at the C boundary: an exception that leaves it is reported and counted, and the
// neutral answer given.
template <class R, class Call>
R Guarded(R neutral, Call call) {
  try {
    return call();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Data Browser stand-in: exception left a callback: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "Data Browser stand-in: exception left a callback\n");
  }
  ++g_callbackExceptions;
  return neutral;
}

// Keeps the view and its model alive while callbacks run (one may release the view).
class Session {
public:
  explicit Session(ControlRef browser)
      : m_View(standin_tb::View(browser)),
        m_Model(m_View->m_Browser) {
    CFRetain(m_View);
  }
  ~Session() { CFRelease(m_View); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  StandIn_BrowserModel& Model() const { return *m_Model; }
  ControlRef Control() const { return m_View; }
  StandIn_ViewImpl* Impl() const { return m_View; }

private:
  StandIn_ViewImpl* m_View;
  std::shared_ptr<StandIn_BrowserModel> m_Model;
};

// Where the rows show: the part of the view under the header, of which the scroll bars take the
// right and bottom edges when the rows or the columns need them; what that shows of all the rows
// and columns, and the scroll origin kept within them.
struct RowsArea {
  CGRect area;   // under the header, the bars included
  CGSize shown;  // the rows and columns shown: the area less the bars
  CGSize image;  // all the shown rows, all the columns
  HIPoint origin;
  std::size_t first = 0;  // the rows lying (at least in part) in the area: first to end
  std::size_t end = 0;
};

// The rows shown, containers' open children after them, in order.
std::vector<DataBrowserItemID> Rows(const StandIn_BrowserModel& model);
// The area for that many rows, or for the rows shown.
RowsArea AreaOf(const StandIn_ViewImpl& view, const StandIn_BrowserModel& model, std::size_t rows);
RowsArea AreaOf(const StandIn_ViewImpl& view, const StandIn_BrowserModel& model);
// A cell of a row as it shows, after the scrolling.
Rect CellRect(const StandIn_ViewImpl& view, const StandIn_BrowserModel& model, const RowsArea& a,
              std::size_t row, std::size_t column);
// The row under a view-local point and the index of the column there; none on the scroll bars.
bool RowAt(const StandIn_ViewImpl& view, const StandIn_BrowserModel& model, HIPoint where,
           std::size_t* row, std::size_t* column, DataBrowserItemID* item);
// Asks each shown cell's data and draws the cells (into the context when there is one).
void DrawCells(ControlRef browser, StandIn_BrowserModel& model, CGContextRef context);
// A mouse-down on the browser at a view-local point, tracked with the input source until the
// release. Answers the row's item, 0 for none.
DataBrowserItemID TrackClick(ControlRef browser, HIPoint where, UInt32 modifiers,
                             UInt32 clickCount);

}  // namespace standin_db
