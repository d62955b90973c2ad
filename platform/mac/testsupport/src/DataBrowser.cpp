// Test hooks of the stand-in's Data Browser (see StandInTest/DataBrowser.h).
#include <StandInTest/DataBrowser.h>

#include "HIToolbox/iStandInDataBrowser.h"

using namespace standin_db;
using standin_tb::View;

namespace {

// Looks up the record stored under the pair (item, property) in the browser's model. It yields
// null both when the browser has no model and when that pair has no record, so callers cannot tell
// these two cases apart.
const StandIn_BrowserModel::CellRecord* FindCell(ControlRef browser, DataBrowserItemID item,
                                                 DataBrowserPropertyID property) {
  StandIn_BrowserModel* model = ModelOf(browser);
  if (model == nullptr)
    return nullptr;
  auto found = model->cells.find({item, property});
  return found == model->cells.end() ? nullptr : &found->second;
}

}  // namespace

long StandIn_DataBrowserUPPLiveCount() {
  return g_liveProcedures;
}

long StandIn_DataBrowserCallbackExceptionCount() {
  return g_callbackExceptions;
}

// A browser with no model reports 0 updates rather than an error.
long StandIn_DataBrowserUpdateCount(ControlRef browser) {
  StandIn_BrowserModel* model = ModelOf(browser);
  return model ? model->updates : 0;
}

// Asks the shown cells for their data by drawing them inside a Session, with no drawing target. A
// browser without a model gets errDataBrowserNotConfigured and nothing is drawn.
OSStatus StandIn_DataBrowserAskShownCells(ControlRef browser) {
  if (ModelOf(browser) == nullptr)
    return errDataBrowserNotConfigured;
  Session session(browser);
  DrawCells(browser, session.Model(), nullptr);
  return noErr;
}

// This and the three hooks below fall back to a neutral value for an unknown cell: 0, an empty
// string, 0 or noErr. An unrecorded cell therefore looks the same as one that answered with that
// value.
long StandIn_DataBrowserCellAskCount(ControlRef browser, DataBrowserItemID item,
                                     DataBrowserPropertyID property) {
  auto cell = FindCell(browser, item, property);
  return cell ? cell->asks : 0;
}

std::string StandIn_DataBrowserCellText(ControlRef browser, DataBrowserItemID item,
                                        DataBrowserPropertyID property) {
  auto cell = FindCell(browser, item, property);
  return cell ? cell->answer.text : std::string();
}

SInt16 StandIn_DataBrowserCellButtonValue(ControlRef browser, DataBrowserItemID item,
                                          DataBrowserPropertyID property) {
  auto cell = FindCell(browser, item, property);
  return cell ? cell->answer.buttonValue : 0;
}

OSStatus StandIn_DataBrowserCellStatus(ControlRef browser, DataBrowserItemID item,
                                       DataBrowserPropertyID property) {
  auto cell = FindCell(browser, item, property);
  return cell ? cell->status : noErr;
}

DataBrowserItemID StandIn_DataBrowserClick(ControlRef browser, HIPoint where, UInt32 modifiers,
                                           UInt32 clickCount) {
  // Without a model the click is not tracked, and no item is reported.
  if (ModelOf(browser) == nullptr)
    return kDataBrowserNoItem;
  return TrackClick(browser, where, modifiers, clickCount);
}

// Walks the rows in their listed order and offers each selected one to the add-drag-item callback,
// counting the offers it accepts. For selected rows inside the shown area, it also collects the
// custom-type cells' drag regions into dragRgn. It returns the number of accepted items.
long StandIn_DataBrowserStartDrag(ControlRef browser, DragRef drag, RgnHandle dragRgn) {
  StandIn_BrowserModel* model = ModelOf(browser);
  if (model == nullptr)
    return 0;
  Session session(browser);
  // Emptied first, so dragRgn ends up holding only the union of the cell regions added below.
  if (dragRgn)
    SetEmptyRgn(dragRgn);
  const StandIn_ViewImpl& view = *session.Impl();
  const std::vector<DataBrowserItemID> rows = Rows(*model);
  const RowsArea area = AreaOf(view, *model, rows.size());
  long accepted = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // The count check comes before at(), so rows with no node are skipped instead of making at()
    // throw.
    if (!model->nodes.count(rows[r]) || !model->nodes.at(rows[r]).selected)
      continue;
    auto add = model->callbacks.u.v1.addDragItemCallback;
    // The reference is the row index plus one, so the first row (r = 0) is offered as 1 and the
    // third (r = 2) as 3.
    DragItemRef reference = static_cast<DragItemRef>(r + 1);
    if (add && Guarded<Boolean>(false, [&] { return add(browser, drag, rows[r], &reference); }))
      ++accepted;
    auto region = model->custom.u.v1.dragRegionCallback;
    // Region collection needs a callback, a region to fill and a row inside the shown span
    // [area.first, area.end).
    if (region == nullptr || dragRgn == nullptr || r < area.first || r >= area.end)
      continue;
    for (std::size_t c = 0; c < view.m_Columns.size(); ++c) {
      if (view.m_Columns[c].type != kDataBrowserCustomType)
        continue;
      const Rect cell = CellRect(view, *model, area, r, c);
      RgnHandle part = NewRgn();
      // If no region can be made, that cell is left out and the rest go on.
      if (part == nullptr)
        continue;
      Guarded(0, [&] {
        region(browser, rows[r], view.m_Columns[c].property, &cell, part);
        return 0;
      });
      // The cell's region is merged in, and then the temporary region is disposed of.
      UnionRgn(dragRgn, part, dragRgn);
      DisposeRgn(part);
    }
  }
  return accepted;
}

Boolean StandIn_DataBrowserDragOver(ControlRef browser, DragRef drag, HIPoint where) {
  StandIn_BrowserModel* model = ModelOf(browser);
  // Gives false without asking the callback when there is no model or the view does not track
  // drags.
  if (model == nullptr || !View(browser)->m_TracksDrags)
    return false;
  Session session(browser);
  HIPoint inWindow = where;
  WindowRef window = HIViewGetWindow(browser);
  Rect structure{0, 0, 0, 0};
  // Turns the browser-relative point into window coordinates, then offsets it by the structure's
  // top-left corner to get the mouse position. For example, (x 20, y 10) in a window whose
  // structure starts at left 100, top 50 sets the mouse to v 60, h 120.
  if (window && HIViewConvertPoint(&inWindow, browser, nullptr) == noErr &&
      GetWindowBounds(window, kWindowStructureRgn, &structure) == noErr)
    StandIn_SetMouse(Point{static_cast<short>(structure.top + inWindow.y),
                           static_cast<short>(structure.left + inWindow.x)});
  std::size_t row = 0;
  std::size_t column = 0;
  DataBrowserItemID item = kDataBrowserNoItem;
  RowAt(*session.Impl(), *model, where, &row, &column, &item);
  auto accept = model->callbacks.u.v1.acceptDragCallback;
  // The answer is kept for StandIn_DataBrowserEndDrag. With no accept callback, the drag counts as
  // refused.
  model->lastDragAccepted =
      accept && Guarded<Boolean>(false, [&] { return accept(browser, drag, item); });
  return model->lastDragAccepted;
}

Boolean StandIn_DataBrowserEndDrag(ControlRef browser, DragRef drag, HIPoint where, Boolean drop) {
  StandIn_BrowserModel* model = ModelOf(browser);
  if (model == nullptr || !View(browser)->m_TracksDrags)
    return false;
  Session session(browser);
  Boolean received = false;
  // The receive callback runs only for a drop that the last drag-over accepted.
  if (drop && model->lastDragAccepted) {
    std::size_t row = 0;
    std::size_t column = 0;
    DataBrowserItemID item = kDataBrowserNoItem;
    RowAt(*session.Impl(), *model, where, &row, &column, &item);
    auto receive = model->callbacks.u.v1.receiveDragCallback;
    received = receive && Guarded<Boolean>(false, [&] { return receive(browser, drag, item); });
  }
  // Cleared on every end, so the next drag starts as not accepted.
  model->lastDragAccepted = false;
  // The post-process callback is told userCanceledErr when there was no drop, noErr when the drop
  // was received, and dragNotAcceptedErr otherwise.
  const OSStatus result = !drop      ? OSStatus(userCanceledErr)
                          : received ? OSStatus(noErr)
                                     : dragNotAcceptedErr;
  if (auto post = model->callbacks.u.v1.postProcessDragCallback)
    Guarded(0, [&] {
      post(browser, drag, result);
      return 0;
    });
  return received;
}

Boolean StandIn_DataBrowserEditCell(ControlRef browser, DataBrowserItemID item,
                                    DataBrowserPropertyID property, CFStringRef text) {
  StandIn_BrowserModel* model = ModelOf(browser);
  Rect cell{0, 0, 0, 0};
  // Refuses when there is no model, no edit-text callback, or no content bounds for the cell. The
  // bounds found here are the rectangle handed to the callback.
  if (model == nullptr || model->custom.u.v1.editTextCallback == nullptr ||
      GetDataBrowserItemPartBounds(browser, item, property, kDataBrowserPropertyContentPart,
                                   &cell) != noErr)
    return false;
  Session session(browser);
  auto edit = model->custom.u.v1.editTextCallback;
  Boolean shrink = false;
  // The shrink flag starts false, and whatever the callback writes to it is dropped.
  return Guarded<Boolean>(false,
                          [&] { return edit(browser, item, property, text, &cell, &shrink); });
}
