// Drag Manager of the Mac stand-in (see HIToolbox/Drag.h).
#include <HIToolbox/Drag.h>

#include "iStandInDrag.h"
#include "iStandInToolbox.h"

#include "../Files/iStandInFiles.h"
#include "../System/iStandInCalls.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <vector>

// A drag's contents: its items in the order their first flavour was added, each with its flavours
// in the order added, plus the image and the points that TrackDrag and FollowMouse keep up to
// date. It is reached only through the drags set, under the drag state's mutex.
struct OpaqueDragRef {
  struct Flavor {
    FlavorType type;
    // The flavour's data, copied when the flavour is added; empty for a zero size.
    std::vector<UInt8> bytes;
    FlavorFlags flags;
  };
  struct Item {
    DragItemRef reference;
    std::vector<Flavor> flavors;
    // Starts empty; only SetDragItemBounds changes it.
    Rect bounds{0, 0, 0, 0};

    // Linear search by type; AddDragItemFlavor refuses a second flavour of one type on one item,
    // so at most one matches.
    Flavor* Find(FlavorType type) {
      auto found = std::find_if(flavors.begin(), flavors.end(),
                                [&](const Flavor& flavor) { return flavor.type == type; });
      return found == flavors.end() ? nullptr : &*found;
    }
  };
  std::vector<Item> items;
  CGImageRef image = nullptr;  // one reference
  Point origin{0, 0};          // where the drag began, global
  Point mouse{0, 0};           // where the mouse is while it is tracked, global
  // Added to the tracked mouse to place the image's top left in StandIn_CopyFollowedDragImage.
  HIPoint imageOffset{0, 0};
  DragImageFlags imageFlags = 0;

  OpaqueDragRef() = default;
  // Copying is deleted because the destructor releases image, and two copies would release one
  // reference twice.
  OpaqueDragRef(const OpaqueDragRef&) = delete;
  OpaqueDragRef& operator=(const OpaqueDragRef&) = delete;
  ~OpaqueDragRef() { CGImageRelease(image); }

  // The pointer aims into items and stays valid only until the next item is appended.
  Item* Find(DragItemRef reference) {
    auto found = std::find_if(items.begin(), items.end(),
                              [&](const Item& item) { return item.reference == reference; });
    return found == items.end() ? nullptr : &*found;
  }
};

namespace standin_tb {

DragState& TheDragState() {
  static DragState* state = new DragState;  // never destroyed: drags may go in static destructors
  return *state;
}

}  // namespace standin_tb

namespace {

using standin_files::EnterCall;
using standin_tb::TheDragState;

using Lock = std::lock_guard<std::mutex>;

// A drag is valid only while NewDrag's pointer is in the set, so a disposed or unknown pointer is
// refused before it is dereferenced. Every caller holds the mutex.
bool Known(DragRef drag) {
  return TheDragState().drags.count(drag) != 0;
}

// Finds the item or says why not.
OSErr FindItem(DragRef drag, DragItemRef itemRef, OpaqueDragRef::Item** item) {
  if (!Known(drag))
    return badDragRefErr;
  *item = drag->Find(itemRef);
  return *item ? OSErr(noErr) : badDragItemErr;
}

// Finds the flavour's bytes or says why not.
OSErr FindFlavor(DragRef drag, DragItemRef itemRef, FlavorType type,
                 const std::vector<UInt8>** bytes) {
  OpaqueDragRef::Item* item = nullptr;
  // Item errors pass through unchanged, so a missing item reports badDragItemErr, not
  // badDragFlavorErr.
  if (OSErr err = FindItem(drag, itemRef, &item))
    return err;
  OpaqueDragRef::Flavor* flavor = item->Find(type);
  if (flavor == nullptr)
    return badDragFlavorErr;
  *bytes = &flavor->bytes;
  return noErr;
}

// The course every call on one item or flavour takes: the entry checks, the arguments refused
// when not valid, then use under the lock on what was found.
template <class Use>
OSErr WithItem(const char* call, bool argumentsValid, DragRef drag, DragItemRef itemRef, Use use) {
  // The entry check runs before the arguments are looked at, so a refused entry wins over
  // paramErr.
  if (OSErr err = EnterCall(call))
    return err;
  if (!argumentsValid)
    return paramErr;
  // The lock stays held while use runs, so use must not call anything that takes this mutex again;
  // std::mutex is not recursive.
  Lock lock(TheDragState().mutex);
  OpaqueDragRef::Item* item = nullptr;
  if (OSErr err = FindItem(drag, itemRef, &item))
    return err;
  return use(*item);
}

// The same course as WithItem, one step further down to the flavour's bytes; a missing flavour
// gives badDragFlavorErr before use runs.
template <class Use>
OSErr WithFlavor(const char* call, bool argumentsValid, DragRef drag, DragItemRef itemRef,
                 FlavorType type, Use use) {
  if (OSErr err = EnterCall(call))
    return err;
  if (!argumentsValid)
    return paramErr;
  Lock lock(TheDragState().mutex);
  const std::vector<UInt8>* bytes = nullptr;
  if (OSErr err = FindFlavor(drag, itemRef, type, &bytes))
    return err;
  return use(*bytes);
}

// What TrackDrag was given, for tests to read.
StandIn_TrackedDrag RecordOf(DragRef drag, const EventRecord* event, RgnHandle region) {
  // Value-initialised, so count and result start at zero and event stays zeroed when TrackDrag
  // gets no event; TrackDrag writes the running count back afterwards.
  StandIn_TrackedDrag record{};
  // The flavours of all items go into one flat list tagged with their item's reference, while
  // itemBounds gets one entry per item, in item order.
  for (const OpaqueDragRef::Item& item : drag->items) {
    for (const OpaqueDragRef::Flavor& flavor : item.flavors)
      record.flavors.push_back(
          StandIn_DragFlavorRecord{item.reference, flavor.type, flavor.bytes, flavor.flags});
    record.itemBounds.push_back(item.bounds);
  }
  for (long i = 0; i < StandIn_RegionRectCount(region); ++i)
    record.region.push_back(StandIn_RegionRect(region, i));
  if (event)
    record.event = *event;
  record.hasImage = drag->image != nullptr;
  if (drag->image) {
    record.imageWidth = CGImageGetWidth(drag->image);
    record.imageHeight = CGImageGetHeight(drag->image);
    // Pixels go row by row from the top, imageWidth per row, so pixel (x, y) lands at index y *
    // imageWidth + x.
    for (std::size_t y = 0; y < record.imageHeight; ++y)
      for (std::size_t x = 0; x < record.imageWidth; ++x)
        record.imagePixels.push_back(StandIn_CGImagePixel(drag->image, x, y));
  }
  record.imageOffset = drag->imageOffset;
  record.imageFlags = drag->imageFlags;
  return record;
}

// The view that tracks drags for a point over this view: itself or its nearest superview that
// tracks them; null for none.
HIViewRef TrackingViewFor(HIViewRef view) {
  // Walks from the view up through its superviews and stops at the first whose drag tracking is
  // on; a null view gives null at once.
  for (; view; view = HIViewGetSuperview(view)) {
    Boolean tracks = false;
    // tracks starts false, so a view for which the query fails counts as not tracking.
    IsControlDragTrackingEnabled(view, &tracks);
    if (tracks)
      return view;
  }
  return nullptr;
}

// Handlers per window in install order; each pair is the handler and the refCon it is called with.
struct WindowHandlers {
  std::vector<std::pair<DragTrackingHandlerUPP, void*>> tracking;
  std::vector<std::pair<DragReceiveHandlerUPP, void*>> receive;
};

std::map<WindowRef, WindowHandlers>& Handlers() {
  // Allocated once and never freed, so it outlives static destructors.
  static auto* handlers = new std::map<WindowRef, WindowHandlers>;
  return *handlers;
}

// A copy: handlers may install or remove handlers.
WindowHandlers HandlersOf(WindowRef window) {
  auto found = Handlers().find(window);
  // An unknown window gets an empty set; no entry is added to the map.
  return found == Handlers().end() ? WindowHandlers() : found->second;
}

void Tell(WindowRef window, DragTrackingMessage message, DragRef drag) {
  // Handler results are ignored: every tracking handler hears every message.
  for (const auto& handler : HandlersOf(window).tracking)
    handler.first(message, window, handler.second, drag);
}

// Any receive handler's noErr accepts the drop.
bool Receive(WindowRef window, DragRef drag) {
  bool accepted = false;
  for (const auto& handler : HandlersOf(window).receive)
    accepted = handler.first(window, handler.second, drag) == noErr || accepted;
  return accepted;
}

// The window under a global point whose tracking handlers take part in drags, or null.
WindowRef HandledWindowAt(CGPoint global) {
  WindowRef window = nullptr;
  // QuickDraw's Point holds the vertical coordinate first, so y goes before x; both are truncated
  // to short.
  const Point where{static_cast<short>(global.y), static_cast<short>(global.x)};
  // The desktop, a window blocked by a modal window and, below, a window with no tracking handlers
  // all count as no window.
  if (FindWindow(where, &window) == inDesk || window == nullptr ||
      standin_tb::WindowBlockedByModal(window))
    return nullptr;
  return HandlersOf(window).tracking.empty() ? nullptr : window;
}

// The window whose drag handlers hear the drag while the mouse is over it: told as the mouse
// enters it, moves in it and leaves it.
class HandledWindow {
public:
  explicit HandledWindow(DragRef drag) : m_Drag(drag) {}
  // After MoveTo(nullptr) this sends nothing; otherwise the window still under the drag hears it
  // leave.
  ~HandledWindow() { MoveTo(nullptr); }
  HandledWindow(const HandledWindow&) = delete;
  HandledWindow& operator=(const HandledWindow&) = delete;

  // Leaving sends leave-window before leave-handler and entering sends enter-handler before
  // enter-window, so the pairs nest; then each call made while over a window, the entering one
  // included, ends with an in-window message.
  void MoveTo(WindowRef window) {
    if (window != m_Window) {
      if (m_Window) {
        Tell(m_Window, kDragTrackingLeaveWindow, m_Drag);
        Tell(m_Window, kDragTrackingLeaveHandler, m_Drag);
      }
      m_Window = window;
      if (m_Window) {
        Tell(m_Window, kDragTrackingEnterHandler, m_Drag);
        Tell(m_Window, kDragTrackingEnterWindow, m_Drag);
      }
    }
    if (m_Window)
      Tell(m_Window, kDragTrackingInWindow, m_Drag);
  }
  // The drop: any receive handler's noErr accepts it.
  bool Drop() { return m_Window && Receive(m_Window, m_Drag); }

private:
  DragRef m_Drag;
  WindowRef m_Window = nullptr;
};

// One drag among the windows and views that track drags, as the mouse inputs of the current
// source move it: the window under the mouse hears its tracking handlers' messages; the view
// under it that tracks drags hears kEventControlDragEnter as the mouse enters it, and while it
// accepts, kEventControlDragWithin at each move (the entering one too) and kEventControlDragLeave
// when the mouse leaves it or is released over it. A release drops the drag: on a view that
// accepted it (kEventControlDragReceive) and on the window's receive handlers. Escape, or the end
// of the source's input, cancels.
OSErr FollowMouse(DragRef drag) {
  {
    // Set under the lock, so StandIn_CopyFollowedDragImage sees this drag for the whole tracking
    // loop.
    Lock lock(TheDragState().mutex);
    TheDragState().followed = drag;
  }
  // Stays userCanceledErr unless a view's or a window's receive accepts; Escape and the end of
  // input leave it as is.
  OSErr result = userCanceledErr;
  HandledWindow window(drag);
  HIViewRef over = nullptr;  // retained
  // Whether over answered kEventControlDragEnter with true; only then does it hear within, leave
  // and receive.
  bool accepted = false;
  // Sends leave only to a view that accepted, then drops the reference and resets both, so calling
  // it with over already null does nothing.
  auto leave = [&]() {
    if (over && accepted)
      StandIn_SendControlDragEvent(over, kEventControlDragLeave, drag, nullptr);
    if (over)
      CFRelease(over);
    over = nullptr;
    accepted = false;
  };
  StandIn_Input input;
  // Each input is one step; the loop ends when NextTrackingInput returns false, on Escape, or
  // after the first release.
  while (standin_tb::NextTrackingInput(input)) {
    if (input.kind == StandIn_InputKind::KeyDown && input.keyCode == kVK_Escape)
      break;
    // Other keys, clicks and any other input kinds move nothing and are skipped.
    if (input.kind != StandIn_InputKind::MouseMoved && input.kind != StandIn_InputKind::MouseUp)
      continue;
    const Point mouse{static_cast<short>(input.global.y), static_cast<short>(input.global.x)};
    {
      // The lock covers only the write and is released before any handler runs, since handlers may
      // call GetDragMouse and others that take this mutex.
      Lock lock(TheDragState().mutex);
      drag->mouse = mouse;
    }
    StandIn_SetMouse(mouse);
    // The window is updated before the view, so tracking handlers hear each move first.
    window.MoveTo(HandledWindowAt(input.global));
    HIViewRef now = TrackingViewFor(standin_tb::ViewUnderPoint(input.global));
    // When the tracking view changes, the old one hears leave before the new one hears enter;
    // moves within one view send no second enter.
    if (now != over) {
      leave();
      if (now) {
        over = now;
        CFRetain(over);
        Boolean accept = false;
        // The view answers through accept; a view that leaves it false hears nothing more until
        // the mouse enters it again.
        StandIn_SendControlDragEvent(over, kEventControlDragEnter, drag, &accept);
        accepted = accept;
      }
    }
    // Within at every place the mouse takes in the view, the one where it entered included: a
    // release that comes with the first move over the view drops where it was released.
    if (over && accepted)
      StandIn_SendControlDragEvent(over, kEventControlDragWithin, drag, nullptr);
    if (input.kind == StandIn_InputKind::MouseUp) {
      // The target is retained before leave releases over, so it outlives the leave message; the
      // view hears leave first, then receive.
      HIViewRef target = accepted ? over : nullptr;
      if (target)
        CFRetain(target);
      leave();
      // Both the view and the window's receive handlers get the drop; either one accepting makes
      // the result noErr.
      if (target &&
          StandIn_SendControlDragEvent(target, kEventControlDragReceive, drag, nullptr) == noErr)
        result = noErr;
      if (target)
        CFRelease(target);
      if (window.Drop())
        result = noErr;
      break;
    }
  }
  // Covers the Escape and end-of-input exits, where over may still be held; after a release it
  // does nothing.
  leave();
  // Sends the window's leave messages here, leaving the destructor nothing to send.
  window.MoveTo(nullptr);
  // Cleared under the lock after every handler has run, so the image copy call sees null once
  // TrackDrag returns.
  Lock lock(TheDragState().mutex);
  TheDragState().followed = nullptr;
  return result;
}

}  // namespace

// Hands out a new reference to the tracked drag's image for the caller to release, or null when no
// drag is tracked or it has no image. Example: mouse at h 100, v 50 with offset (-10, -5) puts
// topLeft at (90, 45).
CGImageRef StandIn_CopyFollowedDragImage(HIPoint* topLeft) {
  Lock lock(TheDragState().mutex);
  DragRef drag = TheDragState().followed;
  if (drag == nullptr || drag->image == nullptr)
    return nullptr;
  if (topLeft)
    *topLeft = HIPoint{drag->mouse.h + drag->imageOffset.x, drag->mouse.v + drag->imageOffset.y};
  CGImageRetain(drag->image);
  return drag->image;
}

// The drag is put in the set so that every other call can check it with Known; *theDrag is
// untouched on failure.
OSErr NewDrag(DragRef* theDrag) {
  if (OSErr err = EnterCall("NewDrag"))
    return err;
  if (theDrag == nullptr)
    return paramErr;
  Lock lock(TheDragState().mutex);
  *theDrag = new OpaqueDragRef;
  TheDragState().drags.insert(*theDrag);
  return noErr;
}

OSErr DisposeDrag(DragRef theDrag) {
  if (OSErr err = EnterCall("DisposeDrag"))
    return err;
  Lock lock(TheDragState().mutex);
  // erase gives 0 for an unknown or already disposed drag, which is refused before delete, so
  // nothing is freed twice.
  if (TheDragState().drags.erase(theDrag) == 0)
    return badDragRefErr;
  delete theDrag;
  return noErr;
}

// Adds theType to the item, creating the item on its first flavour; a type the item already has
// gives duplicateFlavorErr and keeps the first data.
OSErr AddDragItemFlavor(DragRef theDrag, DragItemRef theItemRef, FlavorType theType,
                        const void* dataPtr, Size dataSize, FlavorFlags theFlags) {
  if (OSErr err = EnterCall("AddDragItemFlavor"))
    return err;
  // A zero size may come with a null pointer; a positive size needs data.
  if (dataSize < 0 || (dataSize > 0 && dataPtr == nullptr))
    return paramErr;
  Lock lock(TheDragState().mutex);
  if (!Known(theDrag))
    return badDragRefErr;
  OpaqueDragRef::Item* item = theDrag->Find(theItemRef);
  if (item == nullptr) {
    // New items go at the end, so item order follows the first flavour added for each reference.
    theDrag->items.push_back(OpaqueDragRef::Item{theItemRef, {}});
    item = &theDrag->items.back();
  }
  if (item->Find(theType))
    return duplicateFlavorErr;
  const auto* begin = static_cast<const UInt8*>(dataPtr);
  item->flavors.push_back(OpaqueDragRef::Flavor{
      theType, dataSize > 0 ? std::vector<UInt8>(begin, begin + dataSize) : std::vector<UInt8>(),
      theFlags});
  return noErr;
}

OSErr CountDragItems(DragRef theDrag, UInt16* numItems) {
  if (OSErr err = EnterCall("CountDragItems"))
    return err;
  Lock lock(TheDragState().mutex);
  if (!Known(theDrag))
    return badDragRefErr;
  if (numItems == nullptr)
    return paramErr;
  *numItems = static_cast<UInt16>(theDrag->items.size());
  return noErr;
}

OSErr GetDragItemReferenceNumber(DragRef theDrag, UInt16 index, DragItemRef* theItemRef) {
  if (OSErr err = EnterCall("GetDragItemReferenceNumber"))
    return err;
  Lock lock(TheDragState().mutex);
  if (!Known(theDrag))
    return badDragRefErr;
  if (theItemRef == nullptr)
    return paramErr;
  // Indexes are 1-based: 1 is the first item; 0 or past the count gives badDragItemErr.
  if (index < 1 || index > theDrag->items.size())
    return badDragItemErr;
  *theItemRef = theDrag->items[index - 1u].reference;
  return noErr;
}

OSErr CountDragItemFlavors(DragRef theDrag, DragItemRef theItemRef, UInt16* numFlavors) {
  return WithItem("CountDragItemFlavors", numFlavors != nullptr, theDrag, theItemRef,
                  [&](OpaqueDragRef::Item& item) {
                    *numFlavors = static_cast<UInt16>(item.flavors.size());
                    return OSErr(noErr);
                  });
}

OSErr GetFlavorType(DragRef theDrag, DragItemRef theItemRef, UInt16 index, FlavorType* theType) {
  return WithItem("GetFlavorType", theType != nullptr, theDrag, theItemRef,
                  [&](OpaqueDragRef::Item& item) {
                    // Flavour indexes are 1-based too; out of range gives badDragFlavorErr, not
                    // paramErr.
                    if (index < 1 || index > item.flavors.size())
                      return OSErr(badDragFlavorErr);
                    *theType = item.flavors[index - 1u].type;
                    return OSErr(noErr);
                  });
}

OSErr GetFlavorDataSize(DragRef theDrag, DragItemRef theItemRef, FlavorType theType,
                        Size* dataSize) {
  return WithFlavor("GetFlavorDataSize", dataSize != nullptr, theDrag, theItemRef, theType,
                    [&](const std::vector<UInt8>& bytes) {
                      *dataSize = static_cast<Size>(bytes.size());
                      return OSErr(noErr);
                    });
}

OSErr GetFlavorData(DragRef theDrag, DragItemRef theItemRef, FlavorType theType, void* dataPtr,
                    Size* dataSize, UInt32 dataOffset) {
  // *dataSize is both the room in dataPtr and, on return, the bytes copied; zero room may come
  // with a null buffer.
  const bool valid =
      dataSize != nullptr && *dataSize >= 0 && (*dataSize == 0 || dataPtr != nullptr);
  return WithFlavor(
      "GetFlavorData", valid, theDrag, theItemRef, theType, [&](const std::vector<UInt8>& bytes) {
        // Example: with 10 bytes, dataOffset 4 and *dataSize 100, offset is 4, count 6 and
        // *dataSize becomes 6; dataOffset 20 clamps offset to 10 and copies nothing, still noErr.
        std::size_t offset = std::min<std::size_t>(dataOffset, bytes.size());
        std::size_t count = std::min(bytes.size() - offset, static_cast<std::size_t>(*dataSize));
        if (count > 0)
          std::memcpy(dataPtr, bytes.data() + offset, count);
        *dataSize = static_cast<Size>(count);
        return OSErr(noErr);
      });
}

OSErr SetDragItemBounds(DragRef theDrag, DragItemRef theItemRef, const Rect* itemBounds) {
  return WithItem("SetDragItemBounds", itemBounds != nullptr, theDrag, theItemRef,
                  [&](OpaqueDragRef::Item& item) {
                    item.bounds = *itemBounds;
                    return OSErr(noErr);
                  });
}

OSErr GetDragItemBounds(DragRef theDrag, DragItemRef theItemRef, Rect* itemBounds) {
  return WithItem("GetDragItemBounds", itemBounds != nullptr, theDrag, theItemRef,
                  [&](OpaqueDragRef::Item& item) {
                    *itemBounds = item.bounds;
                    return OSErr(noErr);
                  });
}

OSStatus SetDragImageWithCGImage(DragRef inDrag, CGImageRef inCGImage,
                                 const HIPoint* inImageOffsetPt, DragImageFlags inImageFlags) {
  if (OSErr err = EnterCall("SetDragImageWithCGImage"))
    return err;
  // A null image is allowed and clears the image, but the offset is required.
  if (inImageOffsetPt == nullptr)
    return paramErr;
  Lock lock(TheDragState().mutex);
  if (!Known(inDrag))
    return badDragRefErr;
  // The new image is retained before the old one is released, so passing the image already set
  // keeps it alive.
  if (inCGImage)
    CGImageRetain(inCGImage);
  CGImageRelease(inDrag->image);
  inDrag->image = inCGImage;
  inDrag->imageOffset = *inImageOffsetPt;
  inDrag->imageFlags = inImageFlags;
  return noErr;
}

OSErr TrackDrag(DragRef theDrag, const EventRecord* theEvent, RgnHandle theRegion) {
  if (OSErr err = EnterCall("TrackDrag"))
    return err;
  {
    Lock lock(TheDragState().mutex);
    if (!Known(theDrag))
      return badDragRefErr;
    // RecordOf builds a fresh record whose count is zero, so the running count is saved first and
    // written back one higher; the record itself is replaced only while call counting is on.
    const long count = TheDragState().last.count;
    if (standin_calls::Counting())
      TheDragState().last = RecordOf(theDrag, theEvent, theRegion);
    // With no event, both points start at (0, 0).
    theDrag->origin = theDrag->mouse = theEvent ? theEvent->where : Point{0, 0};
    TheDragState().last.count = count + 1;
  }
  // Without the lock: handlers read the drag.
  const OSErr result = FollowMouse(theDrag);
  // The last TrackDrag's result is written under the lock after tracking has ended.
  Lock lock(TheDragState().mutex);
  TheDragState().last.result = result;
  return result;
}

OSErr GetDragOrigin(DragRef theDrag, Point* globalInitialMouse) {
  if (OSErr err = EnterCall("GetDragOrigin"))
    return err;
  Lock lock(TheDragState().mutex);
  if (!Known(theDrag))
    return badDragRefErr;
  // A null output is accepted and skipped.
  if (globalInitialMouse)
    *globalInitialMouse = theDrag->origin;
  return noErr;
}

OSErr GetDragMouse(DragRef theDrag, Point* mouse, Point* globalPinnedMouse) {
  if (OSErr err = EnterCall("GetDragMouse"))
    return err;
  Lock lock(TheDragState().mutex);
  if (!Known(theDrag))
    return badDragRefErr;
  // Both outputs get the same tracked point; no pinning is applied.
  if (mouse)
    *mouse = theDrag->mouse;
  if (globalPinnedMouse)
    *globalPinnedMouse = theDrag->mouse;
  return noErr;
}

// Searches directly rather than through WithFlavor; a null theFlags still reports whether the
// flavour exists.
OSErr GetFlavorFlags(DragRef theDrag, DragItemRef theItemRef, FlavorType theType,
                     FlavorFlags* theFlags) {
  if (OSErr err = EnterCall("GetFlavorFlags"))
    return err;
  Lock lock(TheDragState().mutex);
  if (!Known(theDrag))
    return badDragRefErr;
  // Only the first item with a matching reference is searched, since the loop returns on it either
  // way.
  for (const OpaqueDragRef::Item& item : theDrag->items) {
    if (item.reference != theItemRef)
      continue;
    for (const OpaqueDragRef::Flavor& flavor : item.flavors) {
      if (flavor.type == theType) {
        if (theFlags)
          *theFlags = flavor.flags;
        return noErr;
      }
    }
    return badDragFlavorErr;
  }
  return badDragItemErr;
}

OSErr InstallTrackingHandler(DragTrackingHandlerUPP trackingHandler, WindowRef theWindow,
                             void* handlerRefCon) {
  if (OSErr err = EnterCall("InstallTrackingHandler"))
    return err;
  if (trackingHandler == nullptr || theWindow == nullptr)
    return paramErr;
  // operator[] creates the window's entry on its first install; one handler may be installed more
  // than once and is then called once per install.
  Handlers()[theWindow].tracking.emplace_back(trackingHandler, handlerRefCon);
  return noErr;
}

OSErr InstallReceiveHandler(DragReceiveHandlerUPP receiveHandler, WindowRef theWindow,
                            void* handlerRefCon) {
  if (OSErr err = EnterCall("InstallReceiveHandler"))
    return err;
  if (receiveHandler == nullptr || theWindow == nullptr)
    return paramErr;
  Handlers()[theWindow].receive.emplace_back(receiveHandler, handlerRefCon);
  return noErr;
}

namespace {

// Removes only the first entry with this handler, whatever its refCon; paramErr when none matches.
template <class List, class Handler>
OSErr RemoveHandler(List& list, Handler handler) {
  auto found = std::find_if(list.begin(), list.end(),
                            [&](const auto& entry) { return entry.first == handler; });
  if (found == list.end())
    return paramErr;
  list.erase(found);
  return noErr;
}

// Drops a window's entry once both its lists are empty, so the map keeps no windows without
// handlers.
void ForgetEmpty(WindowRef window) {
  auto found = Handlers().find(window);
  if (found != Handlers().end() && found->second.tracking.empty() && found->second.receive.empty())
    Handlers().erase(found);
}

}  // namespace

OSErr RemoveTrackingHandler(DragTrackingHandlerUPP trackingHandler, WindowRef theWindow) {
  // operator[] adds an entry for a window that has none, so ForgetEmpty must follow to remove it
  // again.
  const OSErr err = RemoveHandler(Handlers()[theWindow].tracking, trackingHandler);
  ForgetEmpty(theWindow);
  return err;
}

OSErr RemoveReceiveHandler(DragReceiveHandlerUPP receiveHandler, WindowRef theWindow) {
  const OSErr err = RemoveHandler(Handlers()[theWindow].receive, receiveHandler);
  ForgetEmpty(theWindow);
  return err;
}
