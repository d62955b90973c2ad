// Test hooks of the stand-in's Data Browser: its procedures and callbacks counted, the cells the
// item-data callback answered, and clicks, drags and edits played on a browser as the toolbox
// plays them.
#pragma once
#include <HIToolbox/DataBrowser.h>

#include <string>

// Procedures made and not yet disposed (all kinds together).
long StandIn_DataBrowserUPPLiveCount();
long StandIn_DataBrowserCallbackExceptionCount();
// How often UpdateDataBrowserItems was called on the browser.
long StandIn_DataBrowserUpdateCount(ControlRef browser);
// Asks the item-data callback for each shown cell and draws the custom cells, as the view's draw
// does, without a window (no port, no context).
OSStatus StandIn_DataBrowserAskShownCells(ControlRef browser);
// How often the item-data callback was asked for the cell; its last answer as text (UTF-8, empty
// for none), button value, date and whether an icon was given; the callback's last status.
long StandIn_DataBrowserCellAskCount(ControlRef browser, DataBrowserItemID item,
                                     DataBrowserPropertyID property);
std::string StandIn_DataBrowserCellText(ControlRef browser, DataBrowserItemID item,
                                        DataBrowserPropertyID property);
SInt16 StandIn_DataBrowserCellButtonValue(ControlRef browser, DataBrowserItemID item,
                                          DataBrowserPropertyID property);
OSStatus StandIn_DataBrowserCellStatus(ControlRef browser, DataBrowserItemID item,
                                       DataBrowserPropertyID property);
// A click at a view-local point, tracked from the input source until the release (none: released
// in place; Escape: released outside). On a titled header it sorts by that column when released
// over it (the other way round when it already sorts by it). On a custom cell the hit-test
// callback (mouse rectangle 1 x 1) and then the tracking callback decide whether it reaches the
// row (kDataBrowserContentHit). On a check-box cell, shown pressed while the mouse is over it, a
// release over it sends its row a set request for that cell, offering off for an on box and on
// otherwise (the selection stays). On a container's disclosure part a release over it toggles the
// container. Otherwise the click selects the row alone, with shiftKey extends the selection from
// the anchor's row to it, with cmdKey toggles it; on no row a plain click deselects all. The
// second click of a double-click (clickCount 2) leaves the selection as the first made it, sends
// 7 for the row and opens or closes a container when the disclosure column expands on
// double-clicks. Answers the row's item, 0 for none.
DataBrowserItemID StandIn_DataBrowserClick(ControlRef browser, HIPoint where, UInt32 modifiers,
                                           UInt32 clickCount);
// A drag out of the browser: the add-drag-item callback for each selected row in row order, and
// the drag-region callback for each of its custom cells into dragRgn (made empty first; may be
// null). Answers how many rows the callback accepted.
long StandIn_DataBrowserStartDrag(ControlRef browser, DragRef drag, RgnHandle dragRgn);
// A drag over the browser at a view-local point: puts the mouse there (global) and asks the
// accept-drag callback with the row under it (0 over the empty area). Nothing when drag tracking
// is off (false).
Boolean StandIn_DataBrowserDragOver(ControlRef browser, DragRef drag, HIPoint where);
// Ends the drag: with drop, when the last DragOver was accepted, the receive-drag callback for the
// row under the point; then the post-process callback with noErr for a received drop,
// dragNotAcceptedErr otherwise (userCanceledErr without drop). Answers the receive callback's.
Boolean StandIn_DataBrowserEndDrag(ControlRef browser, DragRef drag, HIPoint where, Boolean drop);
// The custom edit callback for the cell with the text; answers its result.
Boolean StandIn_DataBrowserEditCell(ControlRef browser, DataBrowserItemID item,
                                    DataBrowserPropertyID property, CFStringRef text);
