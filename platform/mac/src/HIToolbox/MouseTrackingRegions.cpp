// Mouse-tracking regions (see HIToolbox/MacWindows.h): entered and exited as the mouse moves.
#include <HIToolbox/MacWindows.h>

#include "iStandInLiveCounts.h"
#include "iStandInToolbox.h"

#include <algorithm>
#include <cmath>
#include <vector>

// One record per created region. Its address is the MouseTrackingRef given to callers, and it
// stays listed in TrackingRegions until it is released or its window's regions are released.
struct StandIn_MouseTrackingRegion {
  WindowRef window;
  // An owned copy, clipped when created or changed, tested against points local to the window's
  // content rectangle. Delete disposes it.
  RgnHandle region;
  MouseTrackingRegionID id;
  EventTargetRef target;
  // Whether the mouse was last found inside. It starts false, so a region already under the mouse
  // gets an entered event on the next FollowMouseTracking call.
  bool inside;
};

std::vector<MouseTrackingRef>& standin_tb::TrackingRegions() {
  // Allocated once and never freed, so the list stays usable during static destruction.
  static auto* regions = new std::vector<MouseTrackingRef>;
  return *regions;
}

namespace {

// A ref counts only while it is still in the list, so a released or unknown pointer makes the
// public calls return paramErr.
bool Known(MouseTrackingRef ref) {
  std::vector<MouseTrackingRef> const& regions = standin_tb::TrackingRegions();
  return ref != nullptr && std::find(regions.begin(), regions.end(), ref) != regions.end();
}

void Notify(MouseTrackingRef ref, UInt32 kind, CGPoint global, UInt32 modifiers) {
  Rect structure{0, 0, 0, 0};
  GetWindowBounds(ref->window, kWindowStructureRgn, &structure);
  standin_tb::EventHolder event(kEventClassMouse, kind);
  event.Set(kEventParamMouseTrackingRef, typeMouseTrackingRef, ref);
  event.Set(kEventParamMouseLocation, typeHIPoint, global);
  event.Set(kEventParamWindowRef, typeWindowRef, ref->window);
  // Measured from the structure origin. For example, global (300, 200) with structure left 100 and
  // top 50 gives (200, 150).
  event.Set(kEventParamWindowMouseLocation, typeHIPoint,
            CGPointMake(global.x - structure.left, global.y - structure.top));
  event.Set(kEventParamKeyModifiers, typeUInt32, modifiers);
  event.SendTo(ref->target);
}

void Delete(MouseTrackingRef ref) {
  DisposeRgn(ref->region);
  delete ref;
}

}  // namespace

OSStatus CreateMouseTrackingRegion(WindowRef inWindow, RgnHandle inRegion, RgnHandle inClip,
                                   MouseTrackingOptions, MouseTrackingRegionID inID, void*,
                                   EventTargetRef inTargetToNotify,
                                   MouseTrackingRef* outTrackingRef) {
  if (inWindow == nullptr || inRegion == nullptr || outTrackingRef == nullptr)
    return paramErr;
  RgnHandle copy = NewRgn();
  if (copy == nullptr)
    return memFullErr;
  // The caller keeps inRegion and inClip; only the copy is stored.
  CopyRgn(inRegion, copy);
  if (inClip)
    SectRgn(copy, inClip, copy);
  // With no target given, the window's own event target hears the notifications.
  auto* ref = new StandIn_MouseTrackingRegion{
      inWindow, copy, inID, inTargetToNotify ? inTargetToNotify : GetWindowEventTarget(inWindow),
      false};
  standin_tb::TrackingRegions().push_back(ref);
  *outTrackingRef = ref;
  return noErr;
}

OSStatus ChangeMouseTrackingRegion(MouseTrackingRef inTrackingRef, RgnHandle inRegion,
                                   RgnHandle inClip) {
  if (!Known(inTrackingRef) || inRegion == nullptr)
    return paramErr;
  // The region is overwritten in place, so the ref stays valid. The inside flag is kept until the
  // next mouse update.
  CopyRgn(inRegion, inTrackingRef->region);
  if (inClip)
    SectRgn(inTrackingRef->region, inClip, inTrackingRef->region);
  return noErr;
}

OSStatus ReleaseMouseTrackingRegion(MouseTrackingRef inTrackingRef) {
  if (!Known(inTrackingRef))
    return paramErr;
  std::vector<MouseTrackingRef>& regions = standin_tb::TrackingRegions();
  regions.erase(std::find(regions.begin(), regions.end(), inTrackingRef));
  // It leaves the list before being deleted, so Known rejects this pointer afterwards.
  Delete(inTrackingRef);
  return noErr;
}

OSStatus GetMouseTrackingRegionID(MouseTrackingRef inTrackingRef, MouseTrackingRegionID* outID) {
  if (!Known(inTrackingRef) || outID == nullptr)
    return paramErr;
  *outID = inTrackingRef->id;
  return noErr;
}

void standin_tb::FollowMouseTracking(CGPoint global, UInt32 modifiers) {
  // Point is vertical first, and each coordinate is rounded to nearest. For example, x 10.5 and y
  // 20.4 give h 11 and v 20.
  Point const where{static_cast<short>(std::lround(global.y)),
                    static_cast<short>(std::lround(global.x))};
  WindowRef under = nullptr;
  WindowPartCode const part = FindWindow(where, &under);
  // A handler may release regions: work on a copy and skip the ones that went.
  std::vector<MouseTrackingRef> const regions = standin_tb::TrackingRegions();
  for (MouseTrackingRef ref : regions) {
    if (!Known(ref))
      continue;
    bool inside = false;
    // Only the content part of the region's own window counts, so a window lying on top hides the
    // regions beneath it.
    if (part == inContent && under == ref->window) {
      Rect content{0, 0, 0, 0};
      GetWindowBounds(ref->window, kWindowContentRgn, &content);
      // For example, where (v 120, h 80) with content top 100 and left 50 gives local (20, 30).
      Point const local{static_cast<short>(where.v - content.top),
                        static_cast<short>(where.h - content.left)};
      inside = PtInRgn(local, ref->region);
    }
    // Only changes are reported; staying inside or staying outside sends nothing.
    if (inside == ref->inside)
      continue;
    // The flag is set before Notify, so a handler that calls back in sees the new state.
    ref->inside = inside;
    Notify(ref, inside ? kEventMouseEntered : kEventMouseExited, global, modifiers);
  }
}

void standin_tb::ReleaseMouseTrackingIn(WindowRef window) {
  std::vector<MouseTrackingRef>& regions = standin_tb::TrackingRegions();
  for (auto it = regions.begin(); it != regions.end();) {
    if ((*it)->window == window) {
      Delete(*it);
      // erase returns the next element, so no region is skipped.
      it = regions.erase(it);
    } else {
      ++it;
    }
  }
}
