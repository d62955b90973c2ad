// Data Browser of the Mac stand-in (see HIToolbox/DataBrowser.h).
#include <HIToolbox/DataBrowser.h>

#include <HIToolbox/Appearance.h>

#include "../Appearance/iStandInTheme.h"
#include "iStandInControlDrawing.h"
#include "iStandInDataBrowser.h"
#include "iStandInRedraw.h"
#include "iStandInToolbox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>
#include <set>

namespace {

// Side of the check box drawn centred in a check-box cell.
constexpr CGFloat kCellCheckBox = 12;
// Header height used when the program has set none and some column has a title.
constexpr UInt16 kDefaultHeaderHeight = 17;
// Width of a disclosure triangle's slot. It is also the indent for each depth level in the
// disclosure column.
constexpr short kDisclosureWidth = 16;

using standin_db::g_callbackExceptions;
using standin_db::g_liveProcedures;
using standin_db::Guarded;
using standin_db::ModelOf;
using standin_db::Session;
using standin_tb::View;

// Tells the program's item-notification callback, if there is one, about a single item. The call
// runs inside Guarded with 0 as its fallback, and any answer is dropped.
void Notify(ControlRef browser, StandIn_BrowserModel& model, DataBrowserItemID item,
            DataBrowserItemNotification message) {
  auto proc = model.callbacks.u.v1.itemNotificationCallback;
  if (proc == nullptr)
    return;
  Guarded(0, [&] {
    proc(browser, item, message, nullptr);
    return 0;
  });
}

// Asks the item-data callback for one property with the set flag false, so this is a read. The
// property is written into the cell first, so GetDataBrowserItemDataProperty can read it back.
// With no callback the answer is errDataBrowserPropertyNotSupported, the same value Guarded gets
// as its fallback.
OSStatus AskData(ControlRef browser, StandIn_BrowserModel& model, DataBrowserItemID item,
                 DataBrowserPropertyID property, StandIn_DataBrowserCell* cell) {
  auto proc = model.callbacks.u.v1.itemDataCallback;
  if (proc == nullptr)
    return errDataBrowserPropertyNotSupported;
  cell->property = property;
  return Guarded(errDataBrowserPropertyNotSupported,
                 [&] { return proc(browser, item, property, cell, false); });
}

// True only when the callback answers the container property without error and sets a Boolean that
// is true. A callback that sets nothing leaves hasBoolean false, so the item counts as a plain
// item.
bool IsContainer(ControlRef browser, StandIn_BrowserModel& model, DataBrowserItemID item) {
  StandIn_DataBrowserCell cell;
  return AskData(browser, model, item, kDataBrowserItemIsContainerProperty, &cell) == noErr &&
         cell.hasBoolean && cell.boolean;
}

// Sorts a container's children stably by the compare callback: first back into the order they
// were added in, so equal items keep it.
void SortChildren(ControlRef browser, StandIn_BrowserModel& model, DataBrowserItemID container,
                  bool recurse);

// A sort asked for by the program: the children are sorted, and the container is told when a
// sort property orders them.
void SortAndTell(ControlRef browser, StandIn_BrowserModel& model, DataBrowserItemID container,
                 bool recurse) {
  SortChildren(browser, model, container, recurse);
  // The container-sorted notice goes out only when SortChildren really sorted, under the same
  // condition it uses.
  if (model.sortProperty != 0 && model.callbacks.u.v1.itemCompareCallback != nullptr)
    Notify(browser, model, container, kDataBrowserContainerSorted);
}

void SortChildren(ControlRef browser, StandIn_BrowserModel& model, DataBrowserItemID container,
                  bool recurse) {
  // The compare callback is read before the lookup; without a sort property or a callback the
  // children stay as they are.
  auto found = model.nodes.find(container);
  auto compare = model.callbacks.u.v1.itemCompareCallback;
  if (found == model.nodes.end())
    return;
  // Sorted on a copy, so the compare callback never sees the node's own vector change under it.
  std::vector<DataBrowserItemID> children = found->second.children;
  if (model.sortProperty != 0 && compare != nullptr) {
    // First back into insertion order, because order is a running count set by
    // AddDataBrowserItems. The stable sort below then breaks ties by it: items added as 3, 1, 2
    // that compare equal stay 3, 1, 2, whatever earlier sorts did.
    std::sort(children.begin(), children.end(), [&](DataBrowserItemID a, DataBrowserItemID b) {
      return model.nodes[a].order < model.nodes[b].order;
    });
    // Decreasing order swaps the arguments instead of inverting the answer, so equal items still
    // compare false both ways and keep their order.
    const bool decreasing = model.sortOrder == kDataBrowserOrderDecreasing;
    const DataBrowserPropertyID property = model.sortProperty;
    std::stable_sort(children.begin(), children.end(),
                     [&](DataBrowserItemID a, DataBrowserItemID b) {
                       // Guarded's false fallback counts as not less.
                       return Guarded<Boolean>(false, [&] {
                                return decreasing ? compare(browser, b, a, property)
                                                  : compare(browser, a, b, property);
                              }) != 0;
                     });
  }
  found = model.nodes.find(container);  // a callback may have changed the tree
  if (found == model.nodes.end())
    return;
  // The sorted copy replaces the children only when their count still matches.
  if (children.size() == found->second.children.size())
    found->second.children = children;
  // Recursion follows the node's children as they stand after the replacement.
  if (recurse)
    for (DataBrowserItemID child : found->second.children)
      SortChildren(browser, model, child, true);
}

// The shown rows: depth first, the children of open containers after their container.
void CollectRows(const StandIn_BrowserModel& model, DataBrowserItemID container,
                 std::vector<DataBrowserItemID>* rows) {
  // A closed container contributes its own row but none of its children's. If A is open holding A1
  // and B is closed holding B1, the rows are A, A1, B.
  const StandIn_BrowserModel::Node& node = model.nodes.at(container);
  for (DataBrowserItemID child : node.children) {
    rows->push_back(child);
    if (model.nodes.at(child).open)
      CollectRows(model, child, rows);
  }
}

}  // namespace

namespace standin_db {

// An index into this vector is the row number used by CellRect, RowAt, RevealRow and the
// table-view item calls.
std::vector<DataBrowserItemID> Rows(const StandIn_BrowserModel& model) {
  std::vector<DataBrowserItemID> rows;
  CollectRows(model, kDataBrowserNoItem, &rows);
  return rows;
}

}  // namespace standin_db

namespace {

using standin_db::Rows;

// Every item under the container (not itself), parents before their children.
void CollectDescendants(const StandIn_BrowserModel& model, DataBrowserItemID container,
                        std::vector<DataBrowserItemID>* items) {
  // Unlike CollectRows, this goes into closed containers too.
  for (DataBrowserItemID child : model.nodes.at(container).children) {
    items->push_back(child);
    CollectDescendants(model, child, items);
  }
}

// Only the selected and open flags are reported; an item that is neither gives
// kDataBrowserItemNoState.
DataBrowserItemState StateOf(const StandIn_BrowserModel::Node& node) {
  DataBrowserItemState state = kDataBrowserItemNoState;
  if (node.selected)
    state |= kDataBrowserItemIsSelected;
  if (node.open)
    state |= kDataBrowserContainerIsOpen;
  return state;
}

bool Matches(const StandIn_BrowserModel::Node& node, DataBrowserItemState state) {
  // kDataBrowserItemAnyState and kDataBrowserItemNoState both match every item. Any other mask
  // matches an item that shares at least one of its bits, so a selected-or-open mask means either.
  return state == kDataBrowserItemAnyState || state == kDataBrowserItemNoState ||
         (StateOf(node) & state) != 0;
}

// Returns the children only, or every descendant in parent-first order when recurse is set,
// filtered by state. The container itself is never included.
std::vector<DataBrowserItemID> Matching(const StandIn_BrowserModel& model,
                                        DataBrowserItemID container, bool recurse,
                                        DataBrowserItemState state) {
  std::vector<DataBrowserItemID> all;
  if (recurse)
    CollectDescendants(model, container, &all);
  else
    all = model.nodes.at(container).children;
  std::vector<DataBrowserItemID> matching;
  for (DataBrowserItemID item : all)
    if (Matches(model.nodes.at(item), state))
      matching.push_back(item);
  return matching;
}

UInt16 ColumnWidth(const StandIn_BrowserModel& model, const StandIn_BrowserColumn& column) {
  // A width set through SetDataBrowserTableViewNamedColumnWidth overrides the column's own.
  auto found = model.widths.find(column.property);
  return found == model.widths.end() ? column.width : found->second;
}

// The header row's height: as the program set it, else a row of buttons when a column has a title
// to show, else none (the rows start at the view's top).
UInt16 HeaderHeight(const StandIn_ViewImpl& view, const StandIn_BrowserModel& model) {
  // A negative headerHeight counts as unset. Any value the program sets, 0 included, wins over the
  // default.
  if (model.headerHeight >= 0)
    return static_cast<UInt16>(model.headerHeight);
  for (const StandIn_BrowserColumn& column : view.m_Columns)
    if (!column.title.empty())
      return kDefaultHeaderHeight;
  return 0;
}

// The column's index and left edge; false when the browser has no such column.
bool FindColumn(const StandIn_ViewImpl& view, const StandIn_BrowserModel& model,
                DataBrowserPropertyID property, std::size_t* index, long* left) {
  // The left edge is the sum of the widths before the column, in unscrolled coordinates: widths
  // 100, 60 and 80 put the third column's left edge at 160.
  long x = 0;
  for (std::size_t i = 0; i < view.m_Columns.size(); ++i) {
    if (view.m_Columns[i].property == property) {
      *index = i;
      *left = x;
      return true;
    }
    x += ColumnWidth(model, view.m_Columns[i]);
  }
  return false;
}

long ColumnsWidth(const StandIn_ViewImpl& view, const StandIn_BrowserModel& model) {
  long width = 0;
  for (const StandIn_BrowserColumn& column : view.m_Columns)
    width += ColumnWidth(model, column);
  return width;
}

}  // namespace

namespace standin_db {

// The rows' area starts below the header and fills the rest of the view. The image is the columns'
// total width by the row count times the row height.
RowsArea AreaOf(const StandIn_ViewImpl& view, const StandIn_BrowserModel& model, std::size_t rows) {
  RowsArea a{};
  const CGFloat header = HeaderHeight(view, model);
  a.area = CGRectMake(0, header, view.m_Frame.size.width,
                      std::max<CGFloat>(0, view.m_Frame.size.height - header));
  a.image = CGSizeMake(ColumnsWidth(view, model), CGFloat(rows) * model.rowHeight);
  const CGFloat bar = standin_tb::kScrollBarWidth;
  // The vertical bar is tested first, and the horizontal test allows for its width. A horizontal
  // bar can then make the vertical one needed, so the vertical test runs again against the height
  // minus the bar. Example: a 200-high view, no header, 15 rows of 12 (180 high) and columns 400
  // wide needs the horizontal bar, and if the bar is wider than 20, the vertical bar as well.
  bool down = a.image.height > a.area.size.height;
  const bool across = a.image.width > a.area.size.width - (down ? bar : 0);
  down = down || (across && a.image.height > a.area.size.height - bar);
  a.shown = CGSizeMake(std::max<CGFloat>(0, a.area.size.width - (down ? bar : 0)),
                       std::max<CGFloat>(0, a.area.size.height - (across ? bar : 0)));
  // The stored scroll is clamped, so the origin never passes the image's end; it is 0 when the
  // image fits.
  a.origin.x =
      std::clamp<CGFloat>(model.scroll.x, 0, std::max<CGFloat>(0, a.image.width - a.shown.width));
  a.origin.y =
      std::clamp<CGFloat>(model.scroll.y, 0, std::max<CGFloat>(0, a.image.height - a.shown.height));
  // first is the row under the top edge, and end is the row just past the bottom edge, rounded up
  // so a partly shown last row counts. Origin 30, 100 shown and rows of 12 give first 2 and end
  // 11; both are capped at the row count. A zero row height leaves both at 0, so no rows show.
  if (model.rowHeight > 0) {
    a.first = std::min(rows, static_cast<std::size_t>(a.origin.y / model.rowHeight));
    a.end = std::min(
        rows, static_cast<std::size_t>(std::ceil((a.origin.y + a.shown.height) / model.rowHeight)));
  }
  return a;
}

RowsArea AreaOf(const StandIn_ViewImpl& view, const StandIn_BrowserModel& model) {
  return AreaOf(view, model, Rows(model).size());
}

// A cell of a row as it shows, after the scrolling.
Rect CellRect(const StandIn_ViewImpl& view, const StandIn_BrowserModel& model, const RowsArea& a,
              std::size_t row, std::size_t column) {
  // View-local and scrolled: the column's image left minus the horizontal scroll, and the header
  // height plus row times row height minus the vertical scroll.
  long left = -static_cast<long>(a.origin.x);
  for (std::size_t i = 0; i < column; ++i)
    left += ColumnWidth(model, view.m_Columns[i]);
  const long top = HeaderHeight(view, model) + static_cast<long>(row) * model.rowHeight -
                   static_cast<long>(a.origin.y);
  const long right = left + ColumnWidth(model, view.m_Columns[column]);
  // QuickDraw Rect coordinates are shorts, so far-off rows are clamped to the short range.
  auto fit = [](long v) { return static_cast<short>(std::clamp<long>(v, -32768, 32767)); };
  return Rect{fit(top), fit(left), fit(top + model.rowHeight), fit(right)};
}

}  // namespace standin_db

namespace {

using standin_db::AreaOf;
using standin_db::CellRect;
using standin_db::RowsArea;

// How deep the item lies: 0 for a row at the top level.
int DepthOf(const StandIn_BrowserModel& model, DataBrowserItemID item) {
  // Counts parent links up to the top level; an unknown item is depth 0.
  int depth = 0;
  for (auto at = model.nodes.find(item);
       at != model.nodes.end() && at->second.parent != kDataBrowserNoItem;
       at = model.nodes.find(at->second.parent))
    ++depth;
  return depth;
}

// Scrolls so that the row shows whole, as little as it takes.
void RevealRow(StandIn_ViewImpl* view, StandIn_BrowserModel& model, std::size_t row) {
  // A row above the shown part has its top moved to the top edge; one below has its bottom moved
  // to the bottom edge. With rows of 12, 100 shown and origin 0, row 9 (top 108) moves the origin
  // to 20. Only the vertical scroll changes.
  const RowsArea a = AreaOf(*view, model);
  const CGFloat top = CGFloat(row) * model.rowHeight;
  HIPoint origin = a.origin;
  if (top < origin.y)
    origin.y = top;
  else if (top + model.rowHeight > origin.y + a.shown.height)
    origin.y = top + model.rowHeight - a.shown.height;
  if (origin.y != a.origin.y)
    standin_tb::ScrollBrowserTo(view, origin);
}

// Changes the selection to the set, then tells deselected rows (6) and selected ones (5).
void ApplySelection(ControlRef browser, StandIn_BrowserModel& model,
                    const std::set<DataBrowserItemID>& selection) {
  std::vector<DataBrowserItemID> deselected;
  std::vector<DataBrowserItemID> selected;
  std::vector<DataBrowserItemID> all;
  // The whole tree is walked, closed containers included. An id in the set that is not in the tree
  // is ignored.
  CollectDescendants(model, kDataBrowserNoItem, &all);
  for (DataBrowserItemID item : all) {
    StandIn_BrowserModel::Node& node = model.nodes.at(item);
    const bool want = selection.count(item) != 0;
    if (node.selected != want)
      (want ? selected : deselected).push_back(item);
    // Every node's flag is written before any notice, so a callback reading the selection sees all
    // of it already changed.
    node.selected = want;
  }
  for (DataBrowserItemID item : deselected)
    Notify(browser, model, item, kDataBrowserItemDeselected);
  for (DataBrowserItemID item : selected)
    Notify(browser, model, item, kDataBrowserItemSelected);
}

std::set<DataBrowserItemID> CurrentSelection(const StandIn_BrowserModel& model) {
  // Read from the node map, so the set is in item-id order, not row order.
  std::set<DataBrowserItemID> selection;
  for (const auto& entry : model.nodes)
    if (entry.second.selected)
      selection.insert(entry.first);
  return selection;
}

// Takes the items and their descendants out of the model, then tells each (children first): 6 for
// a selected one, then 2.
void RemoveFromModel(ControlRef browser, StandIn_BrowserModel& model,
                     const std::vector<DataBrowserItemID>& items) {
  std::vector<DataBrowserItemID> going;
  std::set<DataBrowserItemID> seen;
  // A post-order walk: each item's children are listed before the item itself. seen skips
  // duplicates, and the guard also skips the root and unknown ids.
  std::function<void(DataBrowserItemID)> collect = [&](DataBrowserItemID item) {
    if (!model.nodes.count(item) || item == kDataBrowserNoItem || seen.count(item))
      return;
    seen.insert(item);
    for (DataBrowserItemID child : model.nodes.at(item).children)
      collect(child);
    going.push_back(item);
  };
  for (DataBrowserItemID item : items)
    collect(item);
  std::vector<bool> wasSelected;
  for (DataBrowserItemID item : going) {
    StandIn_BrowserModel::Node& node = model.nodes.at(item);
    wasSelected.push_back(node.selected);
    auto parent = model.nodes.find(node.parent);
    // An item is unlinked from its parent's children only when the parent stays; the children of a
    // removed parent go with the parent's node.
    if (parent != model.nodes.end() && !seen.count(node.parent)) {
      auto& siblings = parent->second.children;
      siblings.erase(std::remove(siblings.begin(), siblings.end(), item), siblings.end());
    }
  }
  // Nodes are erased, and the anchor and cursor let go of them, before any notice, so callbacks
  // see the model without the items.
  for (DataBrowserItemID item : going) {
    model.nodes.erase(item);
    if (model.anchor == item)
      model.anchor = kDataBrowserNoItem;
    if (model.cursor == item)
      model.cursor = kDataBrowserNoItem;
  }
  // Notices follow the post-order. For a container C with child X, X hears deselected (if it was
  // selected) and removed before C does.
  for (std::size_t i = 0; i < going.size(); ++i) {
    if (wasSelected[i])
      Notify(browser, model, going[i], kDataBrowserItemDeselected);
    Notify(browser, model, going[i], kDataBrowserItemRemoved);
  }
}

OSStatus OpenOrClose(ControlRef browser, DataBrowserItemID container, bool open) {
  StandIn_BrowserModel* model = ModelOf(browser);
  if (model == nullptr)
    return errDataBrowserNotConfigured;
  if (container == kDataBrowserNoItem || !model->nodes.count(container))
    return errDataBrowserItemNotFound;
  Session session(browser);
  // Asking for the state a container already has is noErr with no notice.
  if (model->nodes.at(container).open == open)
    return noErr;
  if (open) {
    // The flag is set before the opened notice, so children the callback adds show at once.
    model->nodes.at(container).open = true;
    Notify(browser, *model, container, kDataBrowserContainerOpened);
  } else {
    Notify(browser, *model, container, kDataBrowserContainerClosing);
    // The closing callback may have removed the container itself.
    if (!model->nodes.count(container))
      return noErr;
    // Closing removes the children from the model entirely, with their removed notices; the flag
    // is cleared only if the container survived the callbacks.
    const std::vector<DataBrowserItemID> children = model->nodes.at(container).children;
    RemoveFromModel(browser, *model, children);
    if (model->nodes.count(container))
      model->nodes.at(container).open = false;
  }
  return noErr;
}

}  // namespace

namespace standin_db {

// The row under a view-local point and the index of the column there; none on the scroll bars.
bool RowAt(const StandIn_ViewImpl& view, const StandIn_BrowserModel& model, HIPoint where,
           std::size_t* row, std::size_t* column, DataBrowserItemID* item) {
  const std::vector<DataBrowserItemID> rows = Rows(model);
  const RowsArea a = AreaOf(view, model, rows.size());
  const CGFloat y = where.y - a.area.origin.y;
  // Points above the rows (on the header), left of the view or beyond the shown part find nothing,
  // which keeps the scroll bars out.
  if (y < 0 || where.x < 0 || y >= a.shown.height || where.x >= a.shown.width ||
      model.rowHeight == 0)
    return false;
  // The row comes from y plus the vertical scroll, divided by the row height.
  const std::size_t index = static_cast<std::size_t>((y + a.origin.y) / model.rowHeight);
  // A point in the empty space below the last row reaches end, which never exceeds the row count,
  // so rows[index] stays in range.
  if (index >= a.end)
    return false;
  // x plus the horizontal scroll is matched against the columns' half-open spans; a point right of
  // the last column finds none.
  const CGFloat x = where.x + a.origin.x;
  long left = 0;
  for (std::size_t i = 0; i < view.m_Columns.size(); ++i) {
    const long right = left + ColumnWidth(model, view.m_Columns[i]);
    if (x >= left && x < right) {
      *row = index;
      *column = i;
      *item = rows[index];
      return true;
    }
    left = right;
  }
  return false;
}

}  // namespace standin_db

namespace {

using standin_db::RowAt;

// How a cell that is not custom shows.
struct CellLook {
  bool pressed = false;  // a check box the mouse holds down
  // True in the browser's disclosure column, which gets the triangle and the wider text indent.
  bool disclosureColumn = false;
  int disclosure = -1;  // in the disclosure column: -1 not a container, 0 closed, 1 open
  CGFloat indent = 0;   // in the disclosure column: how far the row's depth moves it in
  long highlight = -1;  // of a selected row: the highlight's colour behind the text
};

// A cell's content in the theme: a check box for check columns, else its text (after room for
// the icon of an icon-and-text cell), left-aligned and vertically centred; in the disclosure
// column a container's triangle first, pointing right when closed and down when open, both moved
// in by the row's depth. A selected row's text stands on the highlight, as wide as the text, as the
// program's own cells draw it.
void DrawCellContent(CGContextRef context, const StandIn_BrowserColumn& column,
                     const StandIn_DataBrowserCell& answer, CGRect cell, const CellLook& look) {
  using namespace standin_theme;
  // A check-box cell shows only the box, centred and floored to whole points; it draws no text.
  if (column.type == kDataBrowserCheckboxType) {
    const CGRect box = CGRectMake(std::floor(CGRectGetMidX(cell) - kCellCheckBox / 2),
                                  std::floor(CGRectGetMidY(cell) - kCellCheckBox / 2),
                                  kCellCheckBox, kCellCheckBox);
    standin_tb::DrawCheckBoxMark(context, box, answer.buttonValue, true, look.pressed);
    return;
  }
  // The depth indent narrows the cell from the left, but never below zero width.
  cell.origin.x += look.indent;
  cell.size.width = std::max<CGFloat>(0, cell.size.width - look.indent);
  if (look.disclosureColumn && look.disclosure >= 0) {
    // The triangle is 8 by 8, sits 4 points into the indented cell and is centred vertically.
    const CGRect triangle =
        CGRectMake(cell.origin.x + 4, std::floor(CGRectGetMidY(cell) - 4), 8, 8);
    Triangle(context, triangle, look.disclosure ? Direction::kDown : Direction::kRight, kFrame);
  }
  if (!answer.hasText)
    return;
  // Text starts 22 points in for icon-and-text cells and 4 for the others. In the disclosure
  // column it starts at least past the triangle's slot, which is 18.
  CGFloat indent = column.type == kDataBrowserIconAndTextType ? 22 : 4;
  if (look.disclosureColumn)
    indent = std::max<CGFloat>(indent, kDisclosureWidth + 2);
  const CGRect box =
      CGRectMake(cell.origin.x + indent, cell.origin.y,
                 std::max<CGFloat>(0, cell.size.width - indent - 2), cell.size.height);
  // The highlight is as wide as the measured text, capped at the text box's width.
  if (look.highlight >= 0)
    Fill(context,
         CGRectMake(box.origin.x, cell.origin.y,
                    std::min<CGFloat>(box.size.width, TextWidth(answer.units, kSystemSize)),
                    cell.size.height),
         static_cast<UInt32>(look.highlight));
  Text(context, answer.units, box, kSystemSize, kText);
}

// Draws a cell that is not custom, clipped to its rectangle.
void DrawCell(CGContextRef context, const StandIn_BrowserColumn& column,
              const StandIn_DataBrowserCell& answer, const Rect& cell, const CellLook& look) {
  const CGRect rect =
      CGRectMake(cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top);
  // The clip is saved and restored around each cell, so one cell's clip never limits the next.
  CGContextSaveGState(context);
  CGContextClipToRect(context, rect);
  DrawCellContent(context, column, answer, rect, look);
  CGContextRestoreGState(context);
}

void DrawCustomCell(ControlRef browser, StandIn_BrowserModel& model, DataBrowserItemID item,
                    DataBrowserPropertyID property, const Rect& cell) {
  // A custom cell is drawn wholly by the program's draw callback, which gets the item's state;
  // with no callback the cell stays blank.
  auto draw = model.custom.u.v1.drawItemCallback;
  const DataBrowserItemState state = StateOf(model.nodes.at(item));
  if (draw)
    Guarded(0, [&] {
      draw(browser, item, property, state, &cell, 32, true);
      return 0;
    });
}

// The header row: each column's title on a bevel as wide as the column, pressed while the mouse
// holds it down; the sort column's shows the order with a triangle at its right. It scrolls across
// with the rows.
void DrawHeader(const StandIn_ViewImpl& view, const StandIn_BrowserModel& model,
                CGContextRef context, CGFloat originX) {
  using namespace standin_theme;
  // Columns start at minus the horizontal scroll, so the header moves across with the rows.
  CGFloat left = -originX;
  const CGFloat height = HeaderHeight(view, model);
  for (const StandIn_BrowserColumn& column : view.m_Columns) {
    const CGFloat width = ColumnWidth(model, column);
    const CGRect box = CGRectMake(left, 0, width, height);
    CGContextSaveGState(context);
    CGContextClipToRect(context, box);
    // pressedHeader is set by TrackHeaderClick while the mouse holds a header down.
    Bevel(context, box, model.pressedHeader == column.property ? Look::kPressed : Look::kNormal);
    Text(context, column.title, CGRectInset(box, 4, 0), kSmallSize, kText);
    // An untitled column shows no sort triangle, even when it is the sort column.
    if (column.property == model.sortProperty && !column.title.empty())
      Triangle(context, CGRectMake(left + width - 12, std::floor(height / 2 - 3), 7, 6),
               model.sortOrder == kDataBrowserOrderDecreasing ? Direction::kDown : Direction::kUp,
               kText);
    CGContextRestoreGState(context);
    left += width;
  }
}

// How far a row's depth moves its disclosure column's content in: a triangle's width a level.
CGFloat IndentOf(const StandIn_BrowserModel& model, DataBrowserItemID item) {
  // For example, an item two levels down is moved in 32 points.
  return CGFloat(DepthOf(model, item)) * kDisclosureWidth;
}

}  // namespace

namespace standin_db {

// Asks each shown cell's data and draws the cells: the custom ones through the program's
// callback, which draws a selected row's highlight itself, the others into the context when there
// is one, inside the rows' area; then the header over rows scrolled up under it. The program's
// browsers keep the minimal highlight, behind a selected row's text; the filled one, which no
// browser asks for, is the program's cells' own.
void DrawCells(ControlRef browser, StandIn_BrowserModel& model, CGContextRef context) {
  StandIn_ViewImpl* view = View(browser);
  const std::vector<DataBrowserItemID> rows = Rows(model);
  const RowsArea area = AreaOf(*view, model, rows.size());
  // The columns and rows are copies, so callbacks that change the view or the tree do not disturb
  // the loops.
  const std::vector<StandIn_BrowserColumn> columns = view->m_Columns;
  const UInt32 highlight =
      IsControlActive(browser) ? standin_theme::kHighlight : standin_theme::kHighlightInactive;
  // With no context, only the cells' data is asked for and recorded; clipping and drawing are
  // skipped.
  if (context) {
    CGContextSaveGState(context);
    CGContextClipToRect(context, CGRectMake(area.area.origin.x, area.area.origin.y,
                                            area.shown.width, area.shown.height));
  }
  // Only the rows from first to end are visited, so rows out of view are never asked.
  for (std::size_t r = area.first; r < area.end; ++r) {
    for (std::size_t c = 0; c < columns.size(); ++c) {
      if (!model.nodes.count(rows[r]))
        continue;  // gone during an earlier callback
      const Rect cell = CellRect(*view, model, area, r, c);
      if (columns[c].type == kDataBrowserCustomType) {
        DrawCustomCell(browser, model, rows[r], columns[c].property, cell);
        continue;
      }
      StandIn_DataBrowserCell answer;
      const OSStatus status = AskData(browser, model, rows[r], columns[c].property, &answer);
      // Each ask is recorded per item and property, keeping the count of asks, the status and the
      // latest answer, whether or not the cell is drawn.
      StandIn_BrowserModel::CellRecord& record = model.cells[{rows[r], columns[c].property}];
      ++record.asks;
      record.status = status;
      record.answer = answer;
      // A failing ask, or an item that went away during it, draws nothing for that cell.
      if (context == nullptr || status != noErr || !model.nodes.count(rows[r]))
        continue;
      CellLook look;
      look.pressed = model.pressedCell == std::make_pair(rows[r], columns[c].property);
      look.disclosureColumn = columns[c].property == model.disclosureColumn;
      // Only the minimal highlight style paints a highlight here.
      if (model.nodes.at(rows[r]).selected &&
          model.hiliteStyle == kDataBrowserTableViewMinimalHilite)
        look.highlight = static_cast<long>(highlight);
      if (look.disclosureColumn) {
        look.indent = IndentOf(model, rows[r]);
        // The container ask runs another callback, so the node is checked again before its open
        // flag is read.
        if (IsContainer(browser, model, rows[r]) && model.nodes.count(rows[r]))
          look.disclosure = model.nodes.at(rows[r]).open ? 1 : 0;
      }
      DrawCell(context, columns[c], answer, cell, look);
    }
  }
  if (context) {
    // The clip is dropped first, so the header draws in its own band above the rows' area, over
    // any row partly scrolled under it.
    CGContextRestoreGState(context);
    if (HeaderHeight(*view, model) > 0)
      DrawHeader(*view, model, context, area.origin.x);
  }
}

}  // namespace standin_db

namespace {

using standin_db::DrawCells;

// The common opening of the data browser calls. EnterCall's error comes first, then
// errDataBrowserNotConfigured for a control that has no browser model; on success *model is set.
OSStatus Enter(const char* call, ControlRef browser, StandIn_BrowserModel** model) {
  if (OSStatus err = standin_tb::EnterCall(call))
    return err;
  *model = ModelOf(browser);
  return *model ? noErr : errDataBrowserNotConfigured;
}

// Follows the mouse inputs of the current source until the release, telling `follow` at each move
// whether the mouse is inside the view-local rectangle. True when released inside it (or when the
// source has nothing more: released in place); Escape ends it outside.
template <class Follow>
bool ReleasedInside(StandIn_ViewImpl* view, const Rect& box, Follow follow) {
  // Starting inside means a source with no inputs counts as a release in place.
  bool inside = true;
  StandIn_Input input;
  while (standin_tb::NextTrackingInput(input)) {
    if (input.kind == StandIn_InputKind::KeyDown && input.keyCode == kVK_Escape) {
      inside = false;
      break;
    }
    if (input.kind != StandIn_InputKind::MouseMoved && input.kind != StandIn_InputKind::MouseUp)
      continue;
    // The global mouse follows each input, truncated to whole points.
    StandIn_SetMouse(Point{static_cast<short>(input.global.y), static_cast<short>(input.global.x)});
    const HIPoint local = standin_tb::GlobalToView(view, input.global);
    // A half-open test against the view-local box, so an empty box is never inside.
    inside =
        local.x >= box.left && local.x < box.right && local.y >= box.top && local.y < box.bottom;
    if (input.kind == StandIn_InputKind::MouseUp)
      break;
    // follow hears moves only, never the release itself.
    follow(inside);
  }
  return inside;
}

// A click on the header row: the header of a titled column pressed until the release over it
// sorts by that column, the other way round when it already does.
void TrackHeaderClick(ControlRef browser, StandIn_BrowserModel& model, HIPoint where) {
  StandIn_ViewImpl* view = View(browser);
  // Column edges in view coordinates, shifted by the horizontal scroll like the drawn header.
  long left = -static_cast<long>(AreaOf(*view, model).origin.x);
  for (const StandIn_BrowserColumn& column : view->m_Columns) {
    const long right = left + ColumnWidth(model, column);
    if (where.x >= left && where.x < right) {
      if (column.title.empty()) {
        // A click on an untitled column still follows the mouse until the release, then does
        // nothing.
        ReleasedInside(view, Rect{0, 0, 0, 0}, [](bool) {});
        return;
      }
      const Rect box{0, static_cast<short>(left), static_cast<short>(HeaderHeight(*view, model)),
                     static_cast<short>(right)};
      model.pressedHeader = column.property;
      standin_tb::MarkDirty(view);
      // The pressed look follows the mouse in and out, and the view is marked dirty only when it
      // changes. Afterwards it is cleared whatever the outcome.
      const bool inside = ReleasedInside(view, box, [&](bool in) {
        const DataBrowserPropertyID pressed = in ? column.property : 0;
        if (model.pressedHeader != pressed)
          standin_tb::MarkDirty(view);
        model.pressedHeader = pressed;
      });
      model.pressedHeader = 0;
      standin_tb::MarkDirty(view);
      if (!inside)
        return;
      // Clicking the sort column flips the order. Another column becomes the sort property and
      // keeps the current order.
      if (model.sortProperty == column.property)
        model.sortOrder = model.sortOrder == kDataBrowserOrderDecreasing
                              ? kDataBrowserOrderIncreasing
                              : kDataBrowserOrderDecreasing;
      else
        model.sortProperty = column.property;
      // Sorts the whole tree and tells the top level (kDataBrowserNoItem) that it was sorted.
      SortAndTell(browser, model, kDataBrowserNoItem, true);
      return;
    }
    left = right;
  }
}

// A press on a check-box cell: shown pressed while the mouse is over it; released over it, the row
// hears a set request offering off for an on box and on otherwise.
void TrackCheckBox(ControlRef browser, StandIn_BrowserModel& model, DataBrowserItemID item,
                   DataBrowserPropertyID property, const Rect& cell) {
  StandIn_ViewImpl* view = View(browser);
  model.pressedCell = {item, property};
  standin_tb::MarkDirty(view);
  const bool inside = ReleasedInside(view, cell, [&](bool in) {
    model.pressedCell =
        in ? std::make_pair(item, property)
           : std::make_pair(DataBrowserItemID(kDataBrowserNoItem), DataBrowserPropertyID(0));
    standin_tb::MarkDirty(view);
  });
  model.pressedCell = {kDataBrowserNoItem, 0};
  standin_tb::MarkDirty(view);
  // After the release the value is asked again, so the toggle works from what the program holds
  // now. The set callback gets the opposite: on becomes off, and any other value becomes on. The
  // set call's status is not reported.
  auto proc = model.callbacks.u.v1.itemDataCallback;
  StandIn_DataBrowserCell box;
  if (!inside || !model.nodes.count(item) || proc == nullptr ||
      AskData(browser, model, item, property, &box) != noErr)
    return;
  box.buttonValue = box.buttonValue == kThemeButtonOn ? kThemeButtonOff : kThemeButtonOn;
  Guarded<OSStatus>(errDataBrowserPropertyNotSupported,
                    [&] { return proc(browser, item, property, &box, true); });
}

// The selection a click on the row makes: the row alone; with Shift the rows from the anchor's to
// it added; with Command the row toggled.
void SelectByClick(ControlRef browser, StandIn_BrowserModel& model, std::size_t row,
                   DataBrowserItemID item, UInt32 modifiers) {
  std::set<DataBrowserItemID> selection = CurrentSelection(model);
  if (modifiers & shiftKey) {
    const std::vector<DataBrowserItemID> rows = Rows(model);
    // With Shift, the rows from the anchor's row to the clicked one are added to the selection, in
    // either direction; when the anchor is not a shown row, only the clicked row is added. The
    // anchor stays where it was, so repeated shift-clicks pivot on it.
    auto from = std::find(rows.begin(), rows.end(), model.anchor);
    auto to = rows.begin() + static_cast<std::ptrdiff_t>(row);
    if (from == rows.end())
      from = to;
    if (from > to)
      std::swap(from, to);
    // to + 1 because insert takes a half-open range; both end rows are selected.
    selection.insert(from, to + 1);
    model.cursor = item;
  } else if (modifiers & cmdKey) {
    // erase returns 0 when the item was not selected, and then the item is inserted.
    if (!selection.erase(item))
      selection.insert(item);
    model.anchor = item;
  } else {
    selection = {item};
    model.anchor = item;
  }
  // Together with the Shift branch, this leaves the cursor on the clicked item in every case.
  if ((modifiers & shiftKey) == 0)
    model.cursor = item;
  ApplySelection(browser, model, selection);
}

// Right opens the row the arrow keys stand on where it is a closed container of a list with
// disclosure triangles; Left closes it. Other rows let the key go on.
OSStatus OpenOrCloseByKey(StandIn_ViewImpl* view, bool open) {
  Session session(view);
  StandIn_BrowserModel& model = session.Model();
  // No disclosure column means the list has no triangles, so the key is left for others.
  if (model.disclosureColumn == 0)
    return eventNotHandledErr;
  DataBrowserItemID item = model.cursor;
  // The cursor's item is used only while it is selected; otherwise exactly one item must be
  // selected.
  if (item == kDataBrowserNoItem || !model.nodes.count(item) || !model.nodes.at(item).selected) {
    const std::set<DataBrowserItemID> selection = CurrentSelection(model);
    if (selection.size() != 1)
      return eventNotHandledErr;
    item = *selection.begin();
  }
  // Checked again after IsContainer, whose callback may remove the item.
  if (!IsContainer(view, model, item) || !model.nodes.count(item) ||
      model.nodes.at(item).open == open)
    return eventNotHandledErr;
  standin_tb::MarkDirty(view);
  OpenOrClose(view, item, open);
  return noErr;
}

}  // namespace

namespace standin_db {

// A mouse-down on the browser at a view-local point, tracked with the input source until the
// release. Answers the row's item, 0 for none.
DataBrowserItemID TrackClick(ControlRef browser, HIPoint where, UInt32 modifiers,
                             UInt32 clickCount) {
  Session session(browser);
  StandIn_BrowserModel& model = session.Model();
  StandIn_ViewImpl* view = session.Impl();
  standin_tb::MarkDirty(view);  // the selection, a box or a header may change
  // A point in the header band goes to header tracking and never changes the selection.
  if (where.y >= 0 && where.y < HeaderHeight(*view, model)) {
    TrackHeaderClick(browser, model, where);
    return kDataBrowserNoItem;
  }
  std::size_t row = 0;
  std::size_t column = 0;
  DataBrowserItemID item = kDataBrowserNoItem;
  if (!RowAt(*view, model, where, &row, &column, &item)) {
    // A click on empty space clears the selection unless Shift or Command is held; then the mouse
    // is followed to its release.
    if ((modifiers & (shiftKey | cmdKey)) == 0)
      ApplySelection(browser, model, {});
    ReleasedInside(view, Rect{0, 0, 0, 0}, [](bool) {});
    return kDataBrowserNoItem;
  }
  // Copied, since callbacks may change the view's columns.
  const StandIn_BrowserColumn columnDef = view->m_Columns[column];
  const Rect cell = CellRect(*view, model, AreaOf(*view, model), row, column);
  // In a custom cell, the hit-test callback gets a one-point rectangle at the mouse and may refuse
  // the click. The tracking callback must then report a content hit for the click to go on.
  if (columnDef.type == kDataBrowserCustomType) {
    const Rect mouse{static_cast<short>(where.y), static_cast<short>(where.x),
                     static_cast<short>(where.y + 1), static_cast<short>(where.x + 1)};
    auto hitTest = model.custom.u.v1.hitTestCallback;
    auto track = model.custom.u.v1.trackingCallback;
    if (hitTest && !Guarded<Boolean>(false, [&] {
          return hitTest(browser, item, columnDef.property, &cell, &mouse);
        }))
      return kDataBrowserNoItem;
    const Point start{static_cast<short>(where.y), static_cast<short>(where.x)};
    if (track && Guarded<DataBrowserTrackingResult>(kDataBrowserNothingHit, [&] {
                   return track(browser, item, columnDef.property, &cell, start,
                                static_cast<EventModifiers>(modifiers));
                 }) != kDataBrowserContentHit)
      return kDataBrowserNoItem;
    if (!model.nodes.count(item))
      return kDataBrowserNoItem;
  }
  // A single click on a check box toggles it without changing the selection. A double click falls
  // through to the double-click handling.
  if (columnDef.type == kDataBrowserCheckboxType && clickCount < 2) {
    TrackCheckBox(browser, model, item, columnDef.property, cell);
    return item;
  }
  // The triangle's slot starts at the cell's left edge plus the depth indent and is one slot wide.
  const short triangleLeft = static_cast<short>(cell.left + IndentOf(model, item));
  const Rect triangle{cell.top, triangleLeft, cell.bottom,
                      static_cast<short>(triangleLeft + kDisclosureWidth)};
  const bool onDisclosure = columnDef.property == model.disclosureColumn &&
                            where.x >= triangle.left && where.x < triangle.right;
  // Only a container opens or closes from its triangle, and only when released over it. Other
  // items in the disclosure column fall through to selection.
  if (onDisclosure && IsContainer(browser, model, item)) {
    if (ReleasedInside(view, triangle, [](bool) {}) && model.nodes.count(item))
      OpenOrClose(browser, item, !model.nodes.at(item).open);
    return item;
  }
  if (clickCount >= 2) {
    // The first click of the pair chose the selection; the second opens.
    ReleasedInside(view, cell, [](bool) {});
    Notify(browser, model, item, kDataBrowserItemDoubleClicked);
    // expandOnDoubleClick comes from the expandable-rows flag of
    // SetDataBrowserListViewDisclosureColumn.
    if (model.expandOnDoubleClick && model.nodes.count(item) && IsContainer(browser, model, item))
      OpenOrClose(browser, item, !model.nodes.at(item).open);
    return item;
  }
  // The selection changes at the press; the mouse is then followed only to its release.
  SelectByClick(browser, model, row, item, modifiers);
  ReleasedInside(view, cell, [](bool) {});
  return item;
}

}  // namespace standin_db

namespace standin_tb {

std::shared_ptr<StandIn_BrowserModel> NewBrowserModel() {
  return std::make_shared<StandIn_BrowserModel>();
}

void DisposeBrowserItems(StandIn_ViewImpl* view) {
  // The view is going (no reference left to take): its remaining rows hear that they are removed.
  std::shared_ptr<StandIn_BrowserModel> model = view->m_Browser;
  // Removing the top-level items takes every descendant with them, and each hears its notices.
  const std::vector<DataBrowserItemID> top = model->nodes.at(kDataBrowserNoItem).children;
  RemoveFromModel(view, *model, top);
}

OSStatus TrackBrowserClick(StandIn_ViewImpl* view, EventRef event) {
  // Missing parameters leave the origin, no modifiers and a single click.
  HIPoint where{0, 0};
  UInt32 modifiers = 0;
  UInt32 clickCount = 1;
  Get(event, kEventParamMouseLocation, typeHIPoint, &where);
  Get(event, kEventParamKeyModifiers, typeUInt32, &modifiers);
  Get(event, kEventParamClickCount, typeUInt32, &clickCount);
  if (WindowRef window = HIViewGetWindow(view)) {
    HIViewRef focus = nullptr;
    GetKeyboardFocus(window, &focus);
    if (focus != view)  // a click puts the keys in the browser
      SetKeyboardFocus(window, view, kControlFocusNextPart);
  }
  // The clicked item is not passed on; the event counts as handled either way.
  standin_db::TrackClick(view, where, modifiers, clickCount);
  return noErr;
}

OSStatus BrowserKey(StandIn_ViewImpl* view, EventRef event) {
  UInt32 keyCode = 0;
  UInt32 modifiers = 0;
  Get(event, kEventParamKeyCode, typeUInt32, &keyCode);
  Get(event, kEventParamKeyModifiers, typeUInt32, &modifiers);
  if (keyCode == kVK_LeftArrow || keyCode == kVK_RightArrow)
    return OpenOrCloseByKey(view, keyCode == kVK_RightArrow);
  if (keyCode != kVK_UpArrow && keyCode != kVK_DownArrow)
    return eventNotHandledErr;
  Session session(view);
  StandIn_BrowserModel& model = session.Model();
  const std::vector<DataBrowserItemID> rows = Rows(model);
  // An empty list still takes the arrow keys.
  if (rows.empty())
    return noErr;
  // From the row last clicked or moved to, else from the first or last selected row.
  auto at = std::find(rows.begin(), rows.end(), model.cursor);
  // When the cursor is not a shown, selected row, Up starts from the first selected row and Down
  // from the last. The last comes from the reverse iterator's base minus one.
  if (at == rows.end() || !model.nodes.at(model.cursor).selected) {
    at = std::find_if(rows.begin(), rows.end(),
                      [&](DataBrowserItemID item) { return model.nodes.at(item).selected; });
    if (at != rows.end() && keyCode == kVK_DownArrow)
      at = std::find_if(rows.rbegin(), rows.rend(),
                        [&](DataBrowserItemID item) { return model.nodes.at(item).selected; })
               .base() -
           1;
  }
  std::size_t row = 0;
  // With no selected row, Down goes to the first row and Up to the last. Otherwise the move is one
  // row, clamped at either end.
  if (at == rows.end())
    row = keyCode == kVK_DownArrow ? 0 : rows.size() - 1;
  else if (keyCode == kVK_DownArrow)
    row = std::min<std::size_t>(static_cast<std::size_t>(at - rows.begin()) + 1, rows.size() - 1);
  else
    row = static_cast<std::size_t>(std::max<std::ptrdiff_t>(at - rows.begin() - 1, 0));
  MarkDirty(view);
  // Only Shift is passed on, so a plain arrow selects the one row and a Shift arrow extends from
  // the anchor; Command has no effect here.
  SelectByClick(view, model, row, rows[row], modifiers & shiftKey);
  model.cursor = rows[row];
  // Scrolls just enough to show the new row whole.
  RevealRow(view, model, row);
  return noErr;
}

// Describes the browser's rows to the shared scroll-bar code. The line size is one row in each
// direction, and asked is kept from the view's own record.
StandIn_ScrollInfo BrowserScrollInfo(const StandIn_ViewImpl& view) {
  const RowsArea area = AreaOf(view, *view.m_Browser);
  StandIn_ScrollInfo info{};
  info.imageSize = area.image;
  info.viewSize = area.shown;
  info.lineSize = CGSizeMake(view.m_Browser->rowHeight, view.m_Browser->rowHeight);
  info.origin = area.origin;
  info.asked = view.m_ScrollInfo.asked;
  return info;
}

CGRect BrowserScrollArea(const StandIn_ViewImpl& view) {
  return AreaOf(view, *view.m_Browser).area;
}

void ScrollBrowserTo(StandIn_ViewImpl* view, HIPoint origin) {
  StandIn_BrowserModel& model = *view->m_Browser;
  // The requested origin is stored, then the layout runs again and its clamped origin is stored.
  // This way model.scroll never leaves the image, and the view is marked dirty only on a real
  // move.
  const HIPoint before = AreaOf(*view, model).origin;
  model.scroll = origin;
  model.scroll = AreaOf(*view, model).origin;  // kept within the rows
  if (!CGPointEqualToPoint(before, model.scroll))
    MarkDirty(view);
}

OSStatus DrawBrowser(StandIn_ViewImpl* view, EventRef event) {
  Session session(view);
  WindowRef window = HIViewGetWindow(view);
  GrafPtr old = nullptr;
  GetPort(&old);
  // The window's port is current while the cells draw, and the previous port is restored
  // afterwards.
  if (window)
    SetPort(GetWindowPort(window));
  CGContextRef context = nullptr;
  Get(event, kEventParamCGContextRef, typeCGContextRef, &context);
  DrawCells(view, session.Model(), context);
  SetPort(old);
  return noErr;
}

}  // namespace standin_tb

// Defines a New and Dispose pair for each UPP type. A UPP is the plain procedure pointer itself,
// and g_liveProcedures counts the non-null pointers made minus those disposed.
#define STANDIN_DATABROWSER_UPP(Name)                                                              \
  Name##UPP New##Name##UPP(Name##ProcPtr userRoutine) {                                            \
    if (userRoutine)                                                                               \
      ++g_liveProcedures;                                                                          \
    return userRoutine;                                                                            \
  }                                                                                                \
  void Dispose##Name##UPP(Name##UPP userUPP) {                                                     \
    if (userUPP)                                                                                   \
      --g_liveProcedures;                                                                          \
  }
STANDIN_DATABROWSER_UPPS(STANDIN_DATABROWSER_UPP)
#undef STANDIN_DATABROWSER_UPP

OSStatus InitDataBrowserCallbacks(DataBrowserCallbacks* callbacks) {
  // Only version 0 is taken. The record is value-initialized, so every callback pointer in it is
  // null.
  if (callbacks == nullptr || callbacks->version != 0)
    return paramErr;
  *callbacks = DataBrowserCallbacks{};
  return noErr;
}

OSStatus InitDataBrowserCustomCallbacks(DataBrowserCustomCallbacks* callbacks) {
  if (callbacks == nullptr || callbacks->version != 0)
    return paramErr;
  *callbacks = DataBrowserCustomCallbacks{};
  return noErr;
}

OSStatus SetDataBrowserCallbacks(ControlRef browser, const DataBrowserCallbacks* callbacks) {
  StandIn_BrowserModel* model = nullptr;
  if (OSStatus err = Enter("SetDataBrowserCallbacks", browser, &model))
    return err;
  standin_tb::MarkDirty(View(browser));  // what it shows changes
  if (callbacks == nullptr || callbacks->version != 0)
    return paramErr;
  // The whole record is copied; later changes to the caller's record do not reach the browser.
  model->callbacks = *callbacks;
  return noErr;
}

OSStatus SetDataBrowserCustomCallbacks(ControlRef browser,
                                       const DataBrowserCustomCallbacks* callbacks) {
  StandIn_BrowserModel* model = nullptr;
  if (OSStatus err = Enter("SetDataBrowserCustomCallbacks", browser, &model))
    return err;
  standin_tb::MarkDirty(View(browser));  // what it shows changes
  if (callbacks == nullptr || callbacks->version != 0)
    return paramErr;
  model->custom = *callbacks;
  return noErr;
}

OSStatus AddDataBrowserItems(ControlRef browser, DataBrowserItemID container, ItemCount numItems,
                             const DataBrowserItemID* items, DataBrowserPropertyID) {
  StandIn_BrowserModel* model = nullptr;
  if (OSStatus err = Enter("AddDataBrowserItems", browser, &model))
    return err;
  standin_tb::MarkDirty(View(browser));  // what it shows changes
  if (numItems > 0 && items == nullptr)
    return paramErr;
  if (!model->nodes.count(container))
    return errDataBrowserItemNotFound;
  // The whole list is checked before anything is added. A zero id, an id already in the browser or
  // an id repeated in the list fails the call, and no item is added.
  std::set<DataBrowserItemID> fresh;
  for (ItemCount i = 0; i < numItems; ++i)
    if (items[i] == kDataBrowserNoItem || model->nodes.count(items[i]) ||
        !fresh.insert(items[i]).second)
      return errDataBrowserItemNotAdded;
  Session session(browser);
  for (ItemCount i = 0; i < numItems; ++i) {
    // operator[] creates the node; its order is a running count across all adds, which
    // SortChildren restores before sorting.
    StandIn_BrowserModel::Node& node = model->nodes[items[i]];
    node.parent = container;
    node.order = ++model->added;
    model->nodes.at(container).children.push_back(items[i]);
  }
  // Only the container's children are sorted again. The added notices go out afterwards, so their
  // callbacks see the sorted order.
  SortChildren(browser, *model, container, false);
  for (ItemCount i = 0; i < numItems; ++i)
    Notify(browser, *model, items[i], kDataBrowserItemAdded);
  return noErr;
}

OSStatus RemoveDataBrowserItems(ControlRef browser, DataBrowserItemID container, ItemCount numItems,
                                const DataBrowserItemID* items, DataBrowserPropertyID) {
  StandIn_BrowserModel* model = nullptr;
  if (OSStatus err = Enter("RemoveDataBrowserItems", browser, &model))
    return err;
  standin_tb::MarkDirty(View(browser));  // what it shows changes
  if (!model->nodes.count(container))
    return errDataBrowserItemNotFound;
  Session session(browser);
  std::vector<DataBrowserItemID> going;
  // A null list removes all the container's children. Otherwise the listed ids are removed
  // wherever they lie in the tree.
  if (items == nullptr)
    going = model->nodes.at(container).children;
  else
    going.assign(items, items + numItems);
  RemoveFromModel(browser, *model, going);
  return noErr;
}

OSStatus UpdateDataBrowserItems(ControlRef browser, DataBrowserItemID, ItemCount,
                                const DataBrowserItemID*, DataBrowserPropertyID,
                                DataBrowserPropertyID) {
  StandIn_BrowserModel* model = nullptr;
  if (OSStatus err = Enter("UpdateDataBrowserItems", browser, &model))
    return err;
  // Counts the update and asks for a redraw; the next draw asks every shown cell afresh.
  ++model->updates;
  HIViewSetNeedsDisplay(browser, true);
  return noErr;
}

OSStatus SortDataBrowserContainer(ControlRef browser, DataBrowserItemID container,
                                  Boolean sortChildren) {
  StandIn_BrowserModel* model = nullptr;
  if (OSStatus err = Enter("SortDataBrowserContainer", browser, &model))
    return err;
  standin_tb::MarkDirty(View(browser));  // what it shows changes
  if (!model->nodes.count(container))
    return errDataBrowserItemNotFound;
  Session session(browser);
  SortAndTell(browser, *model, container, sortChildren != 0);
  return noErr;
}

OSStatus OpenDataBrowserContainer(ControlRef browser, DataBrowserItemID container) {
  if (OSStatus err = standin_tb::EnterCall("OpenDataBrowserContainer"))
    return err;
  standin_tb::MarkDirty(View(browser));
  // OpenOrClose checks the item and sends the notices.
  return OpenOrClose(browser, container, true);
}

OSStatus CloseDataBrowserContainer(ControlRef browser, DataBrowserItemID container) {
  if (OSStatus err = standin_tb::EnterCall("CloseDataBrowserContainer"))
    return err;
  standin_tb::MarkDirty(View(browser));
  return OpenOrClose(browser, container, false);
}

OSStatus GetDataBrowserItems(ControlRef browser, DataBrowserItemID container, Boolean recurse,
                             DataBrowserItemState state, Handle items) {
  StandIn_BrowserModel* model = nullptr;
  if (OSStatus err = Enter("GetDataBrowserItems", browser, &model))
    return err;
  if (items == nullptr)
    return paramErr;
  if (!model->nodes.count(container))
    return errDataBrowserItemNotFound;
  // The handle is resized to exactly the matching ids and filled in order; no match leaves it
  // empty.
  const std::vector<DataBrowserItemID> found = Matching(*model, container, recurse != 0, state);
  const Size bytes = static_cast<Size>(found.size() * sizeof(DataBrowserItemID));
  SetHandleSize(items, bytes);
  // A failed resize returns the memory error.
  if (OSErr err = MemError())
    return err;
  if (bytes > 0)
    std::memcpy(*items, found.data(), static_cast<std::size_t>(bytes));
  return noErr;
}

OSStatus GetDataBrowserItemCount(ControlRef browser, DataBrowserItemID container, Boolean recurse,
                                 DataBrowserItemState state, ItemCount* numItems) {
  StandIn_BrowserModel* model = nullptr;
  if (OSStatus err = Enter("GetDataBrowserItemCount", browser, &model))
    return err;
  if (numItems == nullptr)
    return paramErr;
  if (!model->nodes.count(container))
    return errDataBrowserItemNotFound;
  *numItems = Matching(*model, container, recurse != 0, state).size();
  return noErr;
}

OSStatus ForEachDataBrowserItem(ControlRef browser, DataBrowserItemID container, Boolean recurse,
                                DataBrowserItemState state, DataBrowserItemUPP callback,
                                void* clientData) {
  StandIn_BrowserModel* model = nullptr;
  if (OSStatus err = Enter("ForEachDataBrowserItem", browser, &model))
    return err;
  if (callback == nullptr)
    return paramErr;
  if (!model->nodes.count(container))
    return errDataBrowserItemNotFound;
  Session session(browser);
  // Items and their states are taken up front, so the callback may change the browser without
  // disturbing the walk. An item it removes is still visited, with its earlier state.
  std::vector<std::pair<DataBrowserItemID, DataBrowserItemState>> snapshot;
  for (DataBrowserItemID item : Matching(*model, container, recurse != 0, state))
    snapshot.emplace_back(item, StateOf(model->nodes.at(item)));
  for (const auto& entry : snapshot)
    Guarded(0, [&] {
      callback(entry.first, entry.second, clientData);
      return 0;
    });
  return noErr;
}

Boolean IsDataBrowserItemSelected(ControlRef browser, DataBrowserItemID item) {
  // No EnterCall here; a control that is not a browser, or an unknown item, answers false.
  StandIn_BrowserModel* model = ModelOf(browser);
  if (model == nullptr)
    return false;
  auto found = model->nodes.find(item);
  return found != model->nodes.end() && found->second.selected;
}

OSStatus GetDataBrowserItemState(ControlRef browser, DataBrowserItemID item,
                                 DataBrowserItemState* state) {
  StandIn_BrowserModel* model = nullptr;
  if (OSStatus err = Enter("GetDataBrowserItemState", browser, &model))
    return err;
  auto found = model->nodes.find(item);
  // The top-level id is not an item.
  if (found == model->nodes.end() || item == kDataBrowserNoItem)
    return errDataBrowserItemNotFound;
  if (state)
    *state = StateOf(found->second);
  return noErr;
}

OSStatus GetDataBrowserSelectionAnchor(ControlRef browser, DataBrowserItemID* first,
                                       DataBrowserItemID* last) {
  StandIn_BrowserModel* model = nullptr;
  if (OSStatus err = Enter("GetDataBrowserSelectionAnchor", browser, &model))
    return err;
  DataBrowserItemID firstSelected = kDataBrowserNoItem;
  DataBrowserItemID lastSelected = kDataBrowserNoItem;
  std::vector<DataBrowserItemID> all;
  // First and last selected item in parent-first order across the whole tree, closed containers
  // included; both are kDataBrowserNoItem when nothing is selected.
  CollectDescendants(*model, kDataBrowserNoItem, &all);
  for (DataBrowserItemID item : all) {
    if (!model->nodes.at(item).selected)
      continue;
    if (firstSelected == kDataBrowserNoItem)
      firstSelected = item;
    lastSelected = item;
  }
  if (first)
    *first = firstSelected;
  if (last)
    *last = lastSelected;
  return noErr;
}

OSStatus SetDataBrowserSelectedItems(ControlRef browser, ItemCount numItems,
                                     const DataBrowserItemID* items,
                                     DataBrowserSetOption operation) {
  StandIn_BrowserModel* model = nullptr;
  if (OSStatus err = Enter("SetDataBrowserSelectedItems", browser, &model))
    return err;
  standin_tb::MarkDirty(View(browser));  // what it shows changes
  if (numItems > 0 && items == nullptr)
    return paramErr;
  Session session(browser);
  std::set<DataBrowserItemID> selection = CurrentSelection(*model);
  // Assign starts from an empty selection; the other operations start from the current one.
  if (operation == kDataBrowserItemsAssign)
    selection.clear();
  for (ItemCount i = 0; i < numItems; ++i) {
    // Unknown ids are skipped, and the anchor ends on the last known id listed.
    if (!model->nodes.count(items[i]) || items[i] == kDataBrowserNoItem)
      continue;
    // Any operation other than remove, or a toggle of a selected item, inserts.
    if (operation == kDataBrowserItemsRemove ||
        (operation == kDataBrowserItemsToggle && selection.count(items[i])))
      selection.erase(items[i]);
    else
      selection.insert(items[i]);
    model->anchor = items[i];
  }
  // Notices go out only for items whose state really changed.
  ApplySelection(browser, *model, selection);
  return noErr;
}

OSStatus GetDataBrowserTableViewItemID(ControlRef browser, UInt32 row, DataBrowserItemID* item) {
  StandIn_BrowserModel* model = nullptr;
  if (OSStatus err = Enter("GetDataBrowserTableViewItemID", browser, &model))
    return err;
  const std::vector<DataBrowserItemID> rows = Rows(*model);
  // The row is an index into the shown rows, so items inside closed containers have none.
  if (row >= rows.size())
    return errDataBrowserItemNotFound;
  if (item)
    *item = rows[row];
  return noErr;
}

OSStatus GetDataBrowserTableViewItemRow(ControlRef browser, DataBrowserItemID item, UInt32* row) {
  StandIn_BrowserModel* model = nullptr;
  if (OSStatus err = Enter("GetDataBrowserTableViewItemRow", browser, &model))
    return err;
  const std::vector<DataBrowserItemID> rows = Rows(*model);
  auto found = std::find(rows.begin(), rows.end(), item);
  if (found == rows.end())
    return errDataBrowserItemNotFound;
  if (row)
    *row = static_cast<UInt32>(found - rows.begin());
  return noErr;
}

OSStatus GetDataBrowserTableViewColumnCount(ControlRef browser, UInt32* numColumns) {
  StandIn_BrowserModel* model = nullptr;
  if (OSStatus err = Enter("GetDataBrowserTableViewColumnCount", browser, &model))
    return err;
  if (numColumns == nullptr)
    return paramErr;
  *numColumns = static_cast<UInt32>(View(browser)->m_Columns.size());
  return noErr;
}

OSStatus GetDataBrowserTableViewColumnProperty(ControlRef browser,
                                               DataBrowserTableViewColumnIndex column,
                                               DataBrowserTableViewColumnID* property) {
  StandIn_BrowserModel* model = nullptr;
  if (OSStatus err = Enter("GetDataBrowserTableViewColumnProperty", browser, &model))
    return err;
  if (property == nullptr)
    return paramErr;
  const auto& columns = View(browser)->m_Columns;
  if (column >= columns.size())
    return errDataBrowserPropertyNotFound;
  *property = columns[column].property;
  return noErr;
}

OSStatus GetDataBrowserItemPartBounds(ControlRef browser, DataBrowserItemID item,
                                      DataBrowserPropertyID property, DataBrowserPropertyPart part,
                                      Rect* bounds) {
  StandIn_BrowserModel* model = nullptr;
  if (OSStatus err = Enter("GetDataBrowserItemPartBounds", browser, &model))
    return err;
  if (bounds == nullptr)
    return paramErr;
  const StandIn_ViewImpl& view = *View(browser);
  std::size_t column = 0;
  long left = 0;
  // The property must name one of the browser's columns.
  if (!FindColumn(view, *model, property, &column, &left))
    return errDataBrowserPropertyNotFound;
  if (part == kDataBrowserPropertyDisclosurePart && property != model->disclosureColumn)
    return errDataBrowserInvalidPropertyPart;
  const std::vector<DataBrowserItemID> rows = Rows(*model);
  const auto found = std::find(rows.begin(), rows.end(), item);
  const std::size_t row = static_cast<std::size_t>(found - rows.begin());
  const RowsArea area = AreaOf(view, *model, rows.size());
  // Only rows at least partly in view have bounds, in view-local, scrolled coordinates.
  if (found == rows.end() || row < area.first || row >= area.end)
    return errDataBrowserItemNotFound;
  *bounds = CellRect(view, *model, area, row, column);
  // The disclosure part is the triangle's slot: the depth indent is added to the left edge, and
  // the width is capped at kDisclosureWidth.
  if (part == kDataBrowserPropertyDisclosurePart) {
    bounds->left = static_cast<short>(bounds->left + IndentOf(*model, item));
    bounds->right =
        static_cast<short>(std::min<long>(bounds->right, bounds->left + kDisclosureWidth));
  }
  return noErr;
}

OSStatus SetDataBrowserTableViewRowHeight(ControlRef browser, UInt16 height) {
  StandIn_BrowserModel* model = nullptr;
  if (OSStatus err = Enter("SetDataBrowserTableViewRowHeight", browser, &model))
    return err;
  standin_tb::MarkDirty(View(browser));  // what it shows changes
  // A zero height is refused after the view is marked dirty.
  if (height == 0)
    return paramErr;
  model->rowHeight = height;
  return noErr;
}

OSStatus GetDataBrowserTableViewRowHeight(ControlRef browser, UInt16* height) {
  StandIn_BrowserModel* model = nullptr;
  if (OSStatus err = Enter("GetDataBrowserTableViewRowHeight", browser, &model))
    return err;
  if (height == nullptr)
    return paramErr;
  *height = model->rowHeight;
  return noErr;
}

OSStatus SetDataBrowserListViewHeaderBtnHeight(ControlRef browser, UInt16 height) {
  StandIn_BrowserModel* model = nullptr;
  if (OSStatus err = Enter("SetDataBrowserListViewHeaderBtnHeight", browser, &model))
    return err;
  standin_tb::MarkDirty(View(browser));  // the rows move
  // Any height, 0 included, replaces the default from then on.
  model->headerHeight = height;
  return noErr;
}

OSStatus GetDataBrowserListViewHeaderBtnHeight(ControlRef browser, UInt16* height) {
  StandIn_BrowserModel* model = nullptr;
  if (OSStatus err = Enter("GetDataBrowserListViewHeaderBtnHeight", browser, &model))
    return err;
  if (height == nullptr)
    return paramErr;
  *height = HeaderHeight(*View(browser), *model);
  return noErr;
}

OSStatus SetDataBrowserTableViewNamedColumnWidth(ControlRef browser,
                                                 DataBrowserTableViewColumnID column,
                                                 UInt16 width) {
  StandIn_BrowserModel* model = nullptr;
  if (OSStatus err = Enter("SetDataBrowserTableViewNamedColumnWidth", browser, &model))
    return err;
  standin_tb::MarkDirty(View(browser));  // what it shows changes
  std::size_t index = 0;
  long left = 0;
  if (!FindColumn(*View(browser), *model, column, &index, &left))
    return errDataBrowserPropertyNotFound;
  // Kept per property in model.widths, where ColumnWidth looks first.
  model->widths[column] = width;
  return noErr;
}

OSStatus GetDataBrowserTableViewNamedColumnWidth(ControlRef browser,
                                                 DataBrowserTableViewColumnID column,
                                                 UInt16* width) {
  StandIn_BrowserModel* model = nullptr;
  if (OSStatus err = Enter("GetDataBrowserTableViewNamedColumnWidth", browser, &model))
    return err;
  std::size_t index = 0;
  long left = 0;
  if (width == nullptr)
    return paramErr;
  if (!FindColumn(*View(browser), *model, column, &index, &left))
    return errDataBrowserPropertyNotFound;
  *width = ColumnWidth(*model, View(browser)->m_Columns[index]);
  return noErr;
}

OSStatus SetDataBrowserScrollBarInset(ControlRef browser, Rect* insetRect) {
  StandIn_BrowserModel* model = nullptr;
  if (OSStatus err = Enter("SetDataBrowserScrollBarInset", browser, &model))
    return err;
  standin_tb::MarkDirty(View(browser));  // what it shows changes
  if (insetRect == nullptr)
    return paramErr;
  // Stored and given back as is.
  model->insets = *insetRect;
  return noErr;
}

OSStatus GetDataBrowserScrollBarInset(ControlRef browser, Rect* insetRect) {
  StandIn_BrowserModel* model = nullptr;
  if (OSStatus err = Enter("GetDataBrowserScrollBarInset", browser, &model))
    return err;
  if (insetRect == nullptr)
    return paramErr;
  *insetRect = model->insets;
  return noErr;
}

OSStatus SetDataBrowserTableViewHiliteStyle(ControlRef browser,
                                            DataBrowserTableViewHiliteStyle hiliteStyle) {
  StandIn_BrowserModel* model = nullptr;
  if (OSStatus err = Enter("SetDataBrowserTableViewHiliteStyle", browser, &model))
    return err;
  standin_tb::MarkDirty(View(browser));  // what it shows changes
  model->hiliteStyle = hiliteStyle;
  return noErr;
}

OSStatus GetDataBrowserTableViewHiliteStyle(ControlRef browser,
                                            DataBrowserTableViewHiliteStyle* hiliteStyle) {
  StandIn_BrowserModel* model = nullptr;
  if (OSStatus err = Enter("GetDataBrowserTableViewHiliteStyle", browser, &model))
    return err;
  if (hiliteStyle == nullptr)
    return paramErr;
  *hiliteStyle = model->hiliteStyle;
  return noErr;
}

OSStatus SetDataBrowserSortProperty(ControlRef browser, DataBrowserPropertyID property) {
  StandIn_BrowserModel* model = nullptr;
  if (OSStatus err = Enter("SetDataBrowserSortProperty", browser, &model))
    return err;
  standin_tb::MarkDirty(View(browser));  // what it shows changes
  Session session(browser);
  model->sortProperty = property;
  // Setting the property sorts the whole tree at once and tells the top level.
  SortAndTell(browser, *model, kDataBrowserNoItem, true);
  return noErr;
}

OSStatus GetDataBrowserSortProperty(ControlRef browser, DataBrowserPropertyID* property) {
  StandIn_BrowserModel* model = nullptr;
  if (OSStatus err = Enter("GetDataBrowserSortProperty", browser, &model))
    return err;
  if (property == nullptr)
    return paramErr;
  *property = model->sortProperty;
  return noErr;
}

OSStatus SetDataBrowserSortOrder(ControlRef browser, DataBrowserSortOrder order) {
  StandIn_BrowserModel* model = nullptr;
  if (OSStatus err = Enter("SetDataBrowserSortOrder", browser, &model))
    return err;
  standin_tb::MarkDirty(View(browser));  // what it shows changes
  Session session(browser);
  model->sortOrder = order;
  // Changing the order sorts the whole tree again, as setting the property does.
  SortAndTell(browser, *model, kDataBrowserNoItem, true);
  return noErr;
}

OSStatus GetDataBrowserSortOrder(ControlRef browser, DataBrowserSortOrder* order) {
  StandIn_BrowserModel* model = nullptr;
  if (OSStatus err = Enter("GetDataBrowserSortOrder", browser, &model))
    return err;
  if (order == nullptr)
    return paramErr;
  *order = model->sortOrder;
  return noErr;
}

OSStatus SetDataBrowserListViewDisclosureColumn(ControlRef browser,
                                                DataBrowserTableViewColumnID column,
                                                Boolean expandableRows) {
  StandIn_BrowserModel* model = nullptr;
  if (OSStatus err = Enter("SetDataBrowserListViewDisclosureColumn", browser, &model))
    return err;
  standin_tb::MarkDirty(View(browser));  // what it shows changes
  std::size_t index = 0;
  long left = 0;
  // The column must exist. expandableRows turns on opening and closing containers by double click.
  if (!FindColumn(*View(browser), *model, column, &index, &left))
    return errDataBrowserPropertyNotFound;
  model->disclosureColumn = column;
  model->expandOnDoubleClick = expandableRows != 0;
  return noErr;
}

OSStatus SetDataBrowserItemDataText(DataBrowserItemDataRef itemData, CFStringRef theData) {
  if (itemData == nullptr)
    return errDataBrowserInvalidPropertyData;
  // The cell counts as having text even for a null string, which gives empty text. Both the UTF-8
  // form and the UTF-16 units are kept, and DrawCellContent draws from the units.
  itemData->hasText = true;
  itemData->text = theData ? standin_tb::Utf8(theData) : std::string();
  itemData->units = theData ? standin_tb::Units(theData) : std::u16string();
  return noErr;
}

OSStatus SetDataBrowserItemDataIcon(DataBrowserItemDataRef itemData, IconRef theData) {
  if (itemData == nullptr)
    return errDataBrowserInvalidPropertyData;
  // Only whether an icon was given is kept.
  itemData->hasIcon = theData != nullptr;
  return noErr;
}

OSStatus SetDataBrowserItemDataButtonValue(DataBrowserItemDataRef itemData, SInt16 theData) {
  if (itemData == nullptr)
    return errDataBrowserInvalidPropertyData;
  itemData->buttonValue = theData;
  return noErr;
}

OSStatus SetDataBrowserItemDataDateTime(DataBrowserItemDataRef itemData, UInt32 theData) {
  if (itemData == nullptr)
    return errDataBrowserInvalidPropertyData;
  itemData->dateTime = theData;
  return noErr;
}

OSStatus SetDataBrowserItemDataBooleanValue(DataBrowserItemDataRef itemData, Boolean theData) {
  if (itemData == nullptr)
    return errDataBrowserInvalidPropertyData;
  // hasBoolean is what IsContainer checks before reading the value.
  itemData->hasBoolean = true;
  itemData->boolean = theData != 0;
  return noErr;
}

OSStatus GetDataBrowserItemDataProperty(DataBrowserItemDataRef itemData,
                                        DataBrowserPropertyID* property) {
  if (itemData == nullptr || property == nullptr)
    return errDataBrowserInvalidPropertyData;
  *property = itemData->property;
  return noErr;
}

OSStatus SetDataBrowserItemDataLongDateTime(DataBrowserItemDataRef itemData,
                                            const LongDateTime* theData) {
  if (itemData == nullptr || theData == nullptr)
    return errDataBrowserInvalidPropertyData;
  itemData->longDateTime = *theData;
  return noErr;
}

OSStatus SetDataBrowserItemDataItemID(DataBrowserItemDataRef itemData, DataBrowserItemID theData) {
  if (itemData == nullptr)
    return errDataBrowserInvalidPropertyData;
  itemData->itemID = theData;
  return noErr;
}

OSStatus GetDataBrowserItemDataButtonValue(DataBrowserItemDataRef itemData, SInt16* theData) {
  if (itemData == nullptr || theData == nullptr)
    return errDataBrowserInvalidPropertyData;
  *theData = itemData->buttonValue;
  return noErr;
}
