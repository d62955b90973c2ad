// Custom view events of the Mac stand-in: part regions, optimal bounds, size constraints,
// keyboard focus and control drag events (see HIToolbox/Controls.h).
#include "iStandInRedraw.h"
#include "iStandInToolbox.h"

#include <algorithm>
#include <set>
#include <string>

// Carries keyboard focus and part queries between the toolbox calls and the views' handlers. Each
// focus change, part-region, optimal-bounds, size-constraint and drag query is built as a control
// event and sent to the view's target, and the answer is read back from the event's own
// parameters. The focused view and its part live on the window's root view, in m_Focus and
// m_FocusPart. SetFocus is where they change, and it marks the old and new views dirty so the
// focus ring redraws. StandardFocusPart and StandardPartRegion compute default answers from the
// view's kind and frame. g_fullKeyboardAccess starts false and travels in every focus request as
// the focus-everything flag.
bool standin_tb::g_fullKeyboardAccess = false;

namespace {

// The view's own coordinates: its frame's size placed at the origin, whatever the frame's position
// in the superview.
HIRect BoundsOf(const StandIn_ViewImpl* view) {
  return CGRectMake(0, 0, view->m_Frame.size.width, view->m_Frame.size.height);
}

// Offers the view a focus part; answers the part it took (0 for none).
ControlPartCode AskFocus(StandIn_ViewImpl* view, ControlPartCode part) {
  standin_tb::EventHolder event(kEventClassControl, kEventControlSetFocusPart);
  ControlRef control = view;
  // Passed so the view's handler can tell whether plain controls, such as buttons and check boxes,
  // should take the focus too.
  const Boolean everything = standin_tb::g_fullKeyboardAccess;
  event.Set(kEventParamDirectObject, typeControlRef, control);
  event.Set(kEventParamControlPart, typeControlPartCode, part);
  event.Set(kEventParamControlFocusEverything, typeBoolean, everything);
  // Keeps the view alive while its handlers run, even if one of them releases it.
  CFRetain(view);
  const OSStatus status = event.SendTo(&view->StandInCore().target);
  CFRelease(view);
  // Any error from the send leaves the answer at no part, so the view counts as refusing the
  // focus.
  ControlPartCode taken = kControlFocusNoPart;
  if (status == noErr)
    standin_tb::Get(event.Get(), kEventParamControlPart, typeControlPartCode, &taken);
  return taken;
}

StandIn_ViewImpl* RootOfWindow(WindowRef window) {
  // A null window gives null, which each caller reports as errInvalidWindowRef.
  return window ? standin_tb::View(HIViewGetRoot(window)) : nullptr;
}

void SetFocus(StandIn_ViewImpl* root, StandIn_ViewImpl* view, ControlPartCode part) {
  // A null view or a no-part answer clears both fields together, so m_Focus and m_FocusPart are
  // never half set. This only records the focus; telling a view it gained or lost a part is the
  // caller's job, through AskFocus.
  const bool focused = part != kControlFocusNoPart && view != nullptr;
  StandIn_ViewImpl* old = root->m_Focus;
  root->m_Focus = focused ? view : nullptr;
  root->m_FocusPart = focused ? part : ControlPartCode(kControlFocusNoPart);
  // The focus ring moves from the one to the other.
  if (old != root->m_Focus) {
    standin_tb::MarkDirty(old);
    standin_tb::MarkDirty(root->m_Focus);
  }
}

// The window's views below the root, depth first.
void CollectViews(StandIn_ViewImpl* view, std::vector<StandIn_ViewImpl*>* views) {
  // Each child comes before its own subviews: a root holding A (with A1 inside) and then B gives
  // A, A1, B.
  for (StandIn_ViewImpl* child : view->m_Subviews) {
    views->push_back(child);
    CollectViews(child, views);
  }
}

// Moves the focus to the next (-1) or previous (-2) part of the window.
OSStatus MoveFocus(const char* call, WindowRef window, ControlFocusPart direction) {
  // EnterCall may refuse the call; its error goes straight back.
  if (OSStatus err = standin_tb::EnterCall(call))
    return err;
  StandIn_ViewImpl* root = RootOfWindow(window);
  if (root == nullptr)
    return errInvalidWindowRef;
  StandIn_ViewImpl* focus = root->m_Focus;
  // The focused view first gets to move among its own parts. It keeps the focus only if it answers
  // a part; otherwise SetFocus clears the focus and the search moves on to other views.
  if (focus) {
    const ControlPartCode part = AskFocus(focus, direction);
    SetFocus(root, focus, part);
    if (part != kControlFocusNoPart)
      return noErr;
  }
  std::vector<StandIn_ViewImpl*> views;
  CollectViews(root, &views);
  // Reversing the list lets the same forward walk below step backwards for the previous part.
  if (direction == kControlFocusPrevPart)
    std::reverse(views.begin(), views.end());
  // Start after the old focus and come round to it last.
  auto start = std::find(views.begin(), views.end(), focus);
  // With no old focus the walk starts at the first view. Otherwise rotate puts the old focus last:
  // for A, B, C with B focused, the order becomes C, A, B, so B is asked again only after every
  // other view.
  if (start != views.end())
    std::rotate(views.begin(), start + 1, views.end());
  for (StandIn_ViewImpl* view : views) {
    // Hidden or disabled views are skipped without being asked.
    if (!HIViewIsVisible(view) || !IsControlEnabled(view))
      continue;
    const ControlPartCode part = AskFocus(view, direction);
    if (part != kControlFocusNoPart) {
      SetFocus(root, view, part);
      return noErr;
    }
  }
  // When no view takes the focus, it stays cleared and the call still succeeds.
  return noErr;
}

}  // namespace

namespace standin_tb {

// Seeds the event with the current bounds and a zero baseline, so a handler that sets only one of
// them leaves the other at its seed. Returns false when the send fails, leaving *bounds and
// *baseline as they were; HIViewGetOptimalBounds then falls back on GetBestControlRect.
bool AskOptimalBounds(StandIn_ViewImpl* view, HIRect* bounds, float* baseline) {
  EventHolder event(kEventClassControl, kEventControlGetOptimalBounds);
  ControlRef control = view;
  const HIRect start = BoundsOf(view);
  const SInt16 noBaseline = 0;
  event.Set(kEventParamDirectObject, typeControlRef, control);
  event.Set(kEventParamControlOptimalBounds, typeHIRect, start);
  event.Set(kEventParamControlOptimalBaselineOffset, typeSInt16, noBaseline);
  if (event.SendTo(&view->StandInCore().target) != noErr)
    return false;
  SInt16 offset = 0;
  Get(event.Get(), kEventParamControlOptimalBounds, typeHIRect, bounds);
  Get(event.Get(), kEventParamControlOptimalBaselineOffset, typeSInt16, &offset);
  *baseline = offset;
  return true;
}

OSStatus StandardPartRegion(StandIn_ViewImpl* view, EventRef event) {
  ControlPartCode part = kControlNoPart;
  RgnHandle region = nullptr;
  Get(event, kEventParamControlPart, typeControlPartCode, &part);
  Get(event, kEventParamControlRegion, typeQDRgnHandle, &region);
  // Without a region handle there is nothing to fill.
  if (region == nullptr)
    return paramErr;
  // The structure and content meta parts, and the part ClickPart gives for the view, cover the
  // whole bounds. kControlNoPart is left out even when ClickPart answers it, so no part never
  // claims the whole view.
  const bool whole = part == kControlStructureMetaPart || part == kControlContentMetaPart ||
                     (part != kControlNoPart && part == ClickPart(*view));
  // Any other part gets an empty region as well as the error, so the caller's region is never left
  // stale.
  if (!whole) {
    SetEmptyRgn(region);
    return errInvalidPartCode;
  }
  SetRectRgn(region, 0, 0, static_cast<short>(view->m_Frame.size.width),
             static_cast<short>(view->m_Frame.size.height));
  return noErr;
}

// Writes the chosen part back into the event and always returns noErr, so a refusal shows in the
// part, not in the status.
OSStatus StandardFocusPart(StandIn_ViewImpl* view, EventRef event) {
  ControlPartCode part = kControlFocusNoPart;
  Get(event, kEventParamControlPart, typeControlPartCode, &part);
  // A text view or a browser has one part: moving on from it leaves it. With full keyboard access
  // the other controls a user can work from the keyboard take the focus the same way.
  const StandIn_ViewImpl* root = RootOf(view);
  // Whether the view holds the focus now decides which way a next or previous request goes.
  const bool focused = root && root->m_Focus == view;
  Boolean everything = false;
  Get(event, kEventParamControlFocusEverything, typeBoolean, &everything);
  // Kinds that take the focus only under full keyboard access.
  static const std::set<std::string> kKeyboardControls{"push", "check", "popup", "slider", "tab"};
  // Other kinds always refuse. For accepted kinds, a next or previous request toggles: a focused
  // view gives the focus up (0) and an unfocused one takes part 1. Any other requested part is
  // answered as asked.
  if (view->m_Kind != "textview" && view->m_Kind != "browser" &&
      !(everything && kKeyboardControls.count(view->m_Kind)))
    part = kControlFocusNoPart;
  else if (part == kControlFocusNextPart || part == kControlFocusPrevPart)
    part = focused ? 0 : 1;
  // AskFocus reads the answer back from this parameter.
  SetEventParameter(event, kEventParamControlPart, typeControlPartCode, sizeof part, &part);
  return noErr;
}

// Clears the window's focus when it lies on the view or anywhere below it, found by walking up the
// superview chain from the focused view. The focused view is not sent a no-part request; only the
// record on the root is cleared.
void ForgetFocusWithin(StandIn_ViewImpl* view) {
  StandIn_ViewImpl* root = RootOf(view);
  if (root == nullptr || root->m_Focus == nullptr)
    return;
  for (StandIn_ViewImpl* up = root->m_Focus; up; up = up->m_Superview) {
    if (up == view) {
      SetFocus(root, nullptr, kControlFocusNoPart);
      return;
    }
  }
}

}  // namespace standin_tb

OSStatus GetControlRegion(ControlRef inControl, ControlPartCode inPart, RgnHandle outRegion) {
  if (OSStatus err = standin_tb::EnterCall("GetControlRegion"))
    return err;
  if (inControl == nullptr || outRegion == nullptr)
    return paramErr;
  // The caller's region handle travels in the event, and the handler fills it in place; the send's
  // status is the result.
  standin_tb::EventHolder event(kEventClassControl, kEventControlGetPartRegion);
  event.Set(kEventParamDirectObject, typeControlRef, inControl);
  event.Set(kEventParamControlPart, typeControlPartCode, inPart);
  event.Set(kEventParamControlRegion, typeQDRgnHandle, outRegion);
  return event.SendTo(GetControlEventTarget(inControl));
}

// Either output pointer may be null.
OSStatus HIViewGetOptimalBounds(HIViewRef inView, HIRect* outBounds, float* outBaseLineOffset) {
  if (OSStatus err = standin_tb::EnterCall("HIViewGetOptimalBounds"))
    return err;
  if (inView == nullptr)
    return paramErr;
  StandIn_ViewImpl* view = standin_tb::View(inView);
  HIRect bounds = BoundsOf(view);
  float baseline = 0;
  // With no handler answer, GetBestControlRect's Rect becomes a size at the origin: top 2, left 3,
  // bottom 22, right 83 gives bounds 80 wide and 20 high.
  if (!standin_tb::AskOptimalBounds(view, &bounds, &baseline)) {
    Rect best{0, 0, 0, 0};
    SInt16 offset = 0;
    GetBestControlRect(inView, &best, &offset);
    bounds = CGRectMake(0, 0, best.right - best.left, best.bottom - best.top);
    baseline = offset;
  }
  if (outBounds)
    *outBounds = bounds;
  if (outBaseLineOffset)
    *outBaseLineOffset = baseline;
  return noErr;
}

OSStatus HIViewGetSizeConstraints(HIViewRef inView, HISize* outMinSize, HISize* outMaxSize) {
  if (OSStatus err = standin_tb::EnterCall("HIViewGetSizeConstraints"))
    return err;
  if (inView == nullptr)
    return paramErr;
  standin_tb::EventHolder event(kEventClassControl, kEventControlGetSizeConstraints);
  HISize minimum{0, 0};
  // These defaults are what an unhandled query answers.
  HISize maximum{32767, 32767};
  event.Set(kEventParamDirectObject, typeControlRef, inView);
  event.Set(kEventParamMinimumSize, typeHISize, minimum);
  event.Set(kEventParamMaximumSize, typeHISize, maximum);
  const OSStatus status = event.SendTo(GetControlEventTarget(inView));
  // An unhandled event (eventNotHandledErr) still succeeds with the defaults; any other error is
  // returned with the outputs left alone.
  if (status != noErr && status != eventNotHandledErr)
    return status;
  standin_tb::Get(event.Get(), kEventParamMinimumSize, typeHISize, &minimum);
  standin_tb::Get(event.Get(), kEventParamMaximumSize, typeHISize, &maximum);
  if (outMinSize)
    *outMinSize = minimum;
  if (outMaxSize)
    *outMaxSize = maximum;
  return noErr;
}

OSStatus SetKeyboardFocus(WindowRef inWindow, ControlRef inControl, ControlFocusPart inPart) {
  if (OSStatus err = standin_tb::EnterCall("SetKeyboardFocus"))
    return err;
  StandIn_ViewImpl* root = RootOfWindow(inWindow);
  if (root == nullptr)
    return errInvalidWindowRef;
  // The control must belong to the given window.
  if (inControl == nullptr || HIViewGetWindow(inControl) != inWindow)
    return paramErr;
  StandIn_ViewImpl* view = standin_tb::View(inControl);
  StandIn_ViewImpl* old = root->m_Focus;
  // The old focus loses it when another control is asked for or when the focus is being cleared.
  // Refocusing the same control skips this and only asks it for the new part. The root forgets the
  // old focus before the view hears no part.
  if (old && (old != view || inPart == kControlFocusNoPart)) {
    SetFocus(root, nullptr, kControlFocusNoPart);
    AskFocus(old, kControlFocusNoPart);
  }
  if (inPart == kControlFocusNoPart)
    return noErr;
  // A control that refuses leaves the window with no focus, and the call reports
  // errCouldntSetFocus.
  const ControlPartCode part = AskFocus(view, inPart);
  SetFocus(root, view, part);
  return part == kControlFocusNoPart ? errCouldntSetFocus : OSStatus(noErr);
}

OSStatus GetKeyboardFocus(WindowRef inWindow, ControlRef* outControl) {
  if (OSStatus err = standin_tb::EnterCall("GetKeyboardFocus"))
    return err;
  StandIn_ViewImpl* root = RootOfWindow(inWindow);
  if (root == nullptr)
    return errInvalidWindowRef;
  if (outControl == nullptr)
    return paramErr;
  *outControl = root->m_Focus;
  return noErr;
}

OSStatus ClearKeyboardFocus(WindowRef inWindow) {
  if (OSStatus err = standin_tb::EnterCall("ClearKeyboardFocus"))
    return err;
  StandIn_ViewImpl* root = RootOfWindow(inWindow);
  if (root == nullptr)
    return errInvalidWindowRef;
  // Same order as in SetKeyboardFocus: the root forgets the focus, then the old view is asked for
  // no part. A window with no focus is not an error.
  if (StandIn_ViewImpl* old = root->m_Focus) {
    SetFocus(root, nullptr, kControlFocusNoPart);
    AskFocus(old, kControlFocusNoPart);
  }
  return noErr;
}

OSStatus AdvanceKeyboardFocus(WindowRef inWindow) {
  return MoveFocus("AdvanceKeyboardFocus", inWindow, kControlFocusNextPart);
}

OSStatus ReverseKeyboardFocus(WindowRef inWindow) {
  return MoveFocus("ReverseKeyboardFocus", inWindow, kControlFocusPrevPart);
}

OSStatus SetControlDragTrackingEnabled(ControlRef inControl, Boolean inTracks) {
  if (OSStatus err = standin_tb::EnterCall("SetControlDragTrackingEnabled"))
    return err;
  if (inControl == nullptr)
    return paramErr;
  // Only records the flag; StandIn_SendControlDragEvent checks it before sending any drag event.
  standin_tb::View(inControl)->m_TracksDrags = inTracks;
  return noErr;
}

OSStatus IsControlDragTrackingEnabled(ControlRef inControl, Boolean* outTracks) {
  if (OSStatus err = standin_tb::EnterCall("IsControlDragTrackingEnabled"))
    return err;
  if (inControl == nullptr || outTracks == nullptr)
    return paramErr;
  *outTracks = standin_tb::View(inControl)->m_TracksDrags;
  return noErr;
}

OSStatus StandIn_SendControlDragEvent(ControlRef inControl, UInt32 inKind, DragRef inDrag,
                                      Boolean* outWouldAccept) {
  // Cleared before any check, so it reads false on every early return.
  if (outWouldAccept)
    *outWouldAccept = false;
  if (inControl == nullptr)
    return paramErr;
  StandIn_ViewImpl* view = standin_tb::View(inControl);
  // A control that does not track drags gets no event at all.
  if (!view->m_TracksDrags)
    return eventNotHandledErr;
  standin_tb::EventHolder event(kEventClassControl, inKind);
  // The would-accept seed is false, so a handler that never sets it refuses the drop.
  const Boolean refused = false;
  event.Set(kEventParamDirectObject, typeControlRef, inControl);
  event.Set(kEventParamDragRef, typeDragRef, inDrag);
  event.Set(kEventParamControlWouldAcceptDrop, typeBoolean, refused);
  // Keeps the view alive while its handlers run.
  CFRetain(view);
  const OSStatus status = event.SendTo(&view->StandInCore().target);
  CFRelease(view);
  if (outWouldAccept)
    standin_tb::Get(event.Get(), kEventParamControlWouldAcceptDrop, typeBoolean, outWouldAccept);
  return status;
}
