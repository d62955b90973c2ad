// Drag Manager of the Mac stand-in: a drag as data, items (by reference number, in the order
// they were first given a flavour) each holding flavours of bytes (in the order they were added)
// and bounds, with an optional image (retained until the drag is disposed of).
//
// TrackDrag follows the mouse inputs of the current input source (HIToolbox/StandInInput.h), the
// same for a user at a display and a test that scripts raw input. The window under the mouse
// whose tracking handlers are installed hears them as the mouse enters it (enter handler, enter
// window), moves in it (in window) and leaves it (leave window, leave handler). The view under
// the mouse that tracks drags (SetControlDragTrackingEnabled in HIToolbox/Controls.h: the view
// itself, else its nearest superview that does) hears kEventControlDragEnter as the mouse enters
// it; when a handler sets 'cldg' (typeBoolean) to true it then hears kEventControlDragWithin at
// each move and kEventControlDragLeave as the mouse leaves it or is released over it. Each event
// carries the view as direct object and the drag ('drag', typeDragRef). The release drops the
// drag: kEventControlDragReceive on a view that accepted, and the receive handlers of the window
// there. TrackDrag answers noErr when a receive answered noErr, else userCanceledErr (released
// where nothing took it, Escape, or the source's input ran out). Before following it records
// what it was given (StandInTest/Drag.h); it never disposes of the region it is given.
#pragma once
#include <HIToolbox/Events.h>
#include <HIToolbox/HIView.h>
#include <MacTypes.h>
#include <QD/QuickDraw.h>

#include <vector>

struct OpaqueDragRef;
typedef OpaqueDragRef* DragRef;
typedef UInt32 DragItemRef;
typedef OSType FlavorType;
typedef UInt32 FlavorFlags;
typedef UInt32 DragImageFlags;

enum : FlavorFlags {
  flavorSenderOnly = 0x00000001,
  flavorNotSaved = 0x00000004
};

enum : DragImageFlags {
  kDragStandardTranslucency = 0,
  kDragDarkTranslucency = 1,
  kDragDarkerTranslucency = 2,
  kDragOpaqueTranslucency = 3
};

constexpr OSErr badDragRefErr = -1850;
constexpr OSErr badDragItemErr = -1851;
constexpr OSErr badDragFlavorErr = -1852;
constexpr OSErr duplicateFlavorErr = -1853;
constexpr OSErr dragNotAcceptedErr = -1857;

// Window handlers: a drop plan's views that lie in a window with a tracking handler take the
// window's road as well. Entering the window, its handlers hear kDragTrackingEnterHandler and
// kDragTrackingEnterWindow, then kDragTrackingInWindow over each view of the plan in that window
// (the mouse at the view's centre); on a drop at the plan's last view, the window's receive
// handlers are called first (noErr from one makes TrackDrag answer noErr); leaving the window
// (for another or at the plan's end) they hear kDragTrackingLeaveWindow and
// kDragTrackingLeaveHandler. Handlers are called in the order installed.
typedef SInt16 DragTrackingMessage;
enum : DragTrackingMessage {
  kDragTrackingEnterHandler = 1,
  kDragTrackingEnterWindow = 2,
  kDragTrackingInWindow = 3,
  kDragTrackingLeaveWindow = 4,
  kDragTrackingLeaveHandler = 5
};
typedef OSErr (*DragTrackingHandlerProcPtr)(DragTrackingMessage message, WindowRef theWindow,
                                            void* handlerRefCon, DragRef theDrag);
typedef OSErr (*DragReceiveHandlerProcPtr)(WindowRef theWindow, void* handlerRefCon,
                                           DragRef theDrag);
typedef DragTrackingHandlerProcPtr DragTrackingHandlerUPP;
typedef DragReceiveHandlerProcPtr DragReceiveHandlerUPP;
inline DragTrackingHandlerUPP NewDragTrackingHandlerUPP(DragTrackingHandlerProcPtr proc) {
  return proc;
}
inline DragReceiveHandlerUPP NewDragReceiveHandlerUPP(DragReceiveHandlerProcPtr proc) {
  return proc;
}
inline void DisposeDragTrackingHandlerUPP(DragTrackingHandlerUPP) {}
inline void DisposeDragReceiveHandlerUPP(DragReceiveHandlerUPP) {}
// A null window would mean every window: not offered (paramErr).
OSErr InstallTrackingHandler(DragTrackingHandlerUPP trackingHandler, WindowRef theWindow,
                             void* handlerRefCon);
OSErr InstallReceiveHandler(DragReceiveHandlerUPP receiveHandler, WindowRef theWindow,
                            void* handlerRefCon);
OSErr RemoveTrackingHandler(DragTrackingHandlerUPP trackingHandler, WindowRef theWindow);
OSErr RemoveReceiveHandler(DragReceiveHandlerUPP receiveHandler, WindowRef theWindow);

OSErr NewDrag(DragRef* theDrag);
OSErr DisposeDrag(DragRef theDrag);
// Adds a flavour to the item (made when new); duplicateFlavorErr when it has that flavour.
OSErr AddDragItemFlavor(DragRef theDrag, DragItemRef theItemRef, FlavorType theType,
                        const void* dataPtr, Size dataSize, FlavorFlags theFlags);
OSErr CountDragItems(DragRef theDrag, UInt16* numItems);
// badDragItemErr for an index outside 1 to the count.
OSErr GetDragItemReferenceNumber(DragRef theDrag, UInt16 index, DragItemRef* theItemRef);
OSErr CountDragItemFlavors(DragRef theDrag, DragItemRef theItemRef, UInt16* numFlavors);
// badDragFlavorErr for an index outside 1 to the count.
OSErr GetFlavorType(DragRef theDrag, DragItemRef theItemRef, UInt16 index, FlavorType* theType);
// badDragItemErr for an unknown item, badDragFlavorErr when the item lacks the flavour.
OSErr GetFlavorDataSize(DragRef theDrag, DragItemRef theItemRef, FlavorType theType,
                        Size* dataSize);
// Copies at most *dataSize bytes from dataOffset; *dataSize receives the bytes copied.
OSErr GetFlavorData(DragRef theDrag, DragItemRef theItemRef, FlavorType theType, void* dataPtr,
                    Size* dataSize, UInt32 dataOffset);
// The item's bounds in global coordinates (all zero until set); badDragItemErr for an unknown
// item.
OSErr SetDragItemBounds(DragRef theDrag, DragItemRef theItemRef, const Rect* itemBounds);
OSErr GetDragItemBounds(DragRef theDrag, DragItemRef theItemRef, Rect* itemBounds);
// The drag's image (retained; null removes it), its offset from the mouse and its flags.
OSStatus SetDragImageWithCGImage(DragRef inDrag, CGImageRef inCGImage,
                                 const HIPoint* inImageOffsetPt, DragImageFlags inImageFlags);
OSErr TrackDrag(DragRef theDrag, const EventRecord* theEvent, RgnHandle theRegion);
// Where the drag began (the event's point given to TrackDrag) and where the mouse is: over each
// view of the drop plan in turn, the centre of that view, in global coordinates.
OSErr GetDragOrigin(DragRef theDrag, Point* globalInitialMouse);
OSErr GetDragMouse(DragRef theDrag, Point* mouse, Point* globalPinnedMouse);
// The flags the flavour was added with.
OSErr GetFlavorFlags(DragRef theDrag, DragItemRef theItemRef, FlavorType theType,
                     FlavorFlags* theFlags);

// Failure injection by the calls' names (see StandInTest/Calls.h).
// What the last TrackDrag was given, which the tests read (StandInTest/Drag.h): recorded only
// while a test records calls, StandIn_RecordCalls (the count always), so that a program's drags
// never copy their image.
struct StandIn_DragFlavorRecord {
  DragItemRef item;
  FlavorType type;
  std::vector<UInt8> data;
  FlavorFlags flags;
};
struct StandIn_TrackedDrag {
  long count;                                     // drags tracked since the process began
  std::vector<StandIn_DragFlavorRecord> flavors;  // items in order, each item's in order
  std::vector<Rect> itemBounds;                   // one per item, in order
  std::vector<Rect> region;                       // the region's rectangles (StandIn_RegionRect)
  EventRecord event;
  bool hasImage;
  std::size_t imageWidth;
  std::size_t imageHeight;
  HIPoint imageOffset;
  DragImageFlags imageFlags;
  std::vector<UInt32> imagePixels;  // premultiplied 0xAARRGGBB, row 0 first
  OSErr result;
  // A pixel of the image (0 outside it).
  UInt32 ImagePixel(std::size_t x, std::size_t y) const {
    return x < imageWidth && y < imageHeight ? imagePixels[y * imageWidth + x] : 0;
  }
};
// The image of the drag that follows the mouse (see TrackDrag), retained for the caller, and where
// its top left is (global: the mouse plus the image's offset); null when no drag follows the mouse
// or it has no image.
CGImageRef StandIn_CopyFollowedDragImage(HIPoint* topLeft);
