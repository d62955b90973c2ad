// The tracking of sliders and scroll bars while the mouse is held, from the current input source,
// and the wheel on scroll views (see iStandInToolbox.h).
#include "iStandInControlDrawing.h"
#include "iStandInEventClock.h"
#include "iStandInToolbox.h"

#include <HIToolbox/Events.h>
#include <HIToolbox/StandInInput.h>

#include <algorithm>
#include <cmath>

namespace {

// An arrow or page area acts at the press, again after this delay, then at this interval while
// the mouse stays on it.
constexpr EventTimerInterval kFirstRepeat = 0.4;
constexpr EventTimerInterval kRepeat = 0.05;
// Each step of the wheel scrolls this many lines.
constexpr CGFloat kWheelLines = 3;
// The line of a content that gives none worth the name.
constexpr CGFloat kPlainLine = 10;

bool IsEscape(const StandIn_Input& input) {
  return input.kind == StandIn_InputKind::KeyDown && input.keyCode == kVK_Escape;
}

bool IsMouse(const StandIn_Input& input) {
  return input.kind == StandIn_InputKind::MouseMoved || input.kind == StandIn_InputKind::MouseUp;
}

// Follows a mouse input: the global mouse, and the point in the view's coordinates.
HIPoint FollowMouse(StandIn_ViewImpl* view, const StandIn_Input& input) {
  StandIn_SetMouse(Point{static_cast<short>(std::lround(input.global.y)),
                         static_cast<short>(std::lround(input.global.x))});
  return standin_tb::GlobalToView(view, input.global);
}

// The slider's value at a place 0 to 1 between its minimum and maximum.
SInt32 SliderValueAt(const StandIn_ViewImpl& slider, CGFloat fraction) {
  const double range = double(slider.m_Maximum) - slider.m_Minimum;
  if (range <= 0)
    return slider.m_Minimum;
  return static_cast<SInt32>(std::clamp<double>(slider.m_Minimum + std::round(range * fraction),
                                                slider.m_Minimum, slider.m_Maximum));
}

// Moves the slider to a value; a real change is told to the control's action procedure, as live
// tracking does.
void MoveSlider(StandIn_ViewImpl* slider, SInt32 value) {
  if (value == slider->m_Value)
    return;
  SetControl32BitValue(slider, value);
  if (slider->m_Action)
    slider->m_Action(slider, kControlIndicatorPart);
}

// The line and page of a scroll view's content along one bar.
CGFloat LineOf(const StandIn_ScrollInfo& info, bool vertical) {
  const CGFloat line = vertical ? info.lineSize.height : info.lineSize.width;
  return line > 1 ? line : kPlainLine;
}

CGFloat PageOf(const StandIn_ScrollInfo& info, bool vertical) {
  const CGFloat shown = vertical ? info.viewSize.height : info.viewSize.width;
  const CGFloat line = LineOf(info, vertical);
  return std::max(line, shown - line);
}

void ScrollAlong(StandIn_ViewImpl* scrollView, bool vertical, CGFloat origin) {
  HIPoint target = scrollView->m_ScrollInfo.origin;
  (vertical ? target.y : target.x) = origin;
  standin_tb::ScrollTo(scrollView, target);
}

// The thumb follows the mouse along its bar; Escape takes the content back where it was.
ControlPartCode DragThumb(StandIn_ViewImpl* scrollView, bool vertical, HIPoint where) {
  const standin_tb::ScrollBarLayout start = standin_tb::ScrollBarOf(*scrollView, vertical);
  const HIPoint old = scrollView->m_ScrollInfo.origin;
  const CGFloat grip = start.Along(where) - start.Start(start.thumb);
  StandIn_Input input;
  while (standin_tb::NextTrackingInput(input)) {
    if (IsEscape(input)) {
      standin_tb::ScrollTo(scrollView, old);
      return kControlNoPart;
    }
    if (!IsMouse(input))
      continue;
    const HIPoint mouse = FollowMouse(scrollView, input);
    const standin_tb::ScrollBarLayout now = standin_tb::ScrollBarOf(*scrollView, vertical);
    ScrollAlong(scrollView, vertical, now.OriginForThumbAt(now.Along(mouse) - grip));
    if (input.kind == StandIn_InputKind::MouseUp)
      break;
  }
  return kControlIndicatorPart;
}

// An arrow or page area scrolls at the press and again while held on it, on the event clock. A
// page area stops once the thumb reaches the mouse.
ControlPartCode RepeatWhileHeld(StandIn_ViewImpl* scrollView, bool vertical, ControlPartCode part,
                                HIPoint where) {
  HIPoint mouse = where;
  auto act = [&] {
    const standin_tb::ScrollBarLayout now = standin_tb::ScrollBarOf(*scrollView, vertical);
    if (now.PartAt(mouse) != part)
      return;
    const StandIn_ScrollInfo& info = scrollView->m_ScrollInfo;
    const CGFloat line = LineOf(info, vertical);
    const CGFloat page = PageOf(info, vertical);
    const CGFloat step = part == kControlUpButtonPart     ? -line
                         : part == kControlDownButtonPart ? line
                         : part == kControlPageUpPart     ? -page
                                                          : page;
    ScrollAlong(scrollView, vertical, now.origin + step);
  };
  act();
  EventTime next = standin_tb::ClockNow() + kFirstRepeat;
  bool inside = true;
  StandIn_Input input;
  for (;;) {
    const standin_tb::ModalWait wait = standin_tb::NextTrackingInputBy(next, input);
    if (wait == standin_tb::ModalWait::kEnd)
      break;  // nothing more: released in place
    if (wait == standin_tb::ModalWait::kDeadline) {
      act();
      next = standin_tb::ClockNow() + kRepeat;
      continue;
    }
    if (IsEscape(input))
      return kControlNoPart;
    if (!IsMouse(input))
      continue;
    mouse = FollowMouse(scrollView, input);
    inside = standin_tb::ScrollBarOf(*scrollView, vertical).PartAt(mouse) == part;
    if (input.kind == StandIn_InputKind::MouseUp)
      break;
    HiliteControl(scrollView, inside ? part : ControlPartCode(kControlNoPart));
  }
  return inside ? part : ControlPartCode(kControlNoPart);
}

}  // namespace

namespace standin_tb {

ControlPartCode TrackSlider(StandIn_ViewImpl* slider, HIPoint where) {
  CFRetain(slider);
  const SInt32 old = slider->m_Value;
  const CGSize size = slider->m_Frame.size;
  const SliderTrack track = SliderTrackOf(size);
  const CGFloat fraction = ValueFraction(*slider);
  auto along = [&](HIPoint p) { return track.vertical ? p.y : p.x; };
  // A press on the thumb keeps its hold there; one in the track brings the thumb's centre to it.
  const CGFloat grip = CGRectContainsPoint(track.Thumb(size, fraction), where)
                           ? along(where) - track.CentreAt(fraction)
                           : 0;
  HiliteControl(slider, kControlIndicatorPart);
  MoveSlider(slider, SliderValueAt(*slider, track.FractionAt(along(where) - grip)));
  ControlPartCode part = kControlIndicatorPart;
  StandIn_Input input;
  while (NextTrackingInput(input)) {
    if (IsEscape(input)) {
      MoveSlider(slider, old);
      part = kControlNoPart;
      break;
    }
    if (!IsMouse(input))
      continue;
    const HIPoint mouse = FollowMouse(slider, input);
    MoveSlider(slider, SliderValueAt(*slider, track.FractionAt(along(mouse) - grip)));
    if (input.kind == StandIn_InputKind::MouseUp)
      break;
  }
  HiliteControl(slider, kControlNoPart);
  CFRelease(slider);
  return part;
}

ControlPartCode ScrollBarPartAt(const StandIn_ViewImpl& scrollView, HIPoint where) {
  for (bool vertical : {true, false}) {
    const ScrollBarLayout layout = ScrollBarOf(scrollView, vertical);
    if (layout.Shown() && CGRectContainsPoint(layout.bar, where))
      return layout.PartAt(where);
  }
  return kControlNoPart;
}

bool OnScrollBars(const StandIn_ViewImpl& view, HIPoint where) {
  if (!HasScrollBars(view))
    return false;
  for (bool vertical : {true, false}) {
    const ScrollBarLayout layout = ScrollBarOf(view, vertical);
    if (layout.Shown() && CGRectContainsPoint(layout.bar, where))
      return true;
  }
  return false;
}

ControlPartCode TrackScrollBar(StandIn_ViewImpl* scrollView, HIPoint where) {
  AskScrollInfo(scrollView);  // where the content stands now
  const ScrollBarLayout down = ScrollBarOf(*scrollView, true);
  const bool vertical = down.Shown() && CGRectContainsPoint(down.bar, where);
  const ControlPartCode pressed = ScrollBarOf(*scrollView, vertical).PartAt(where);
  if (pressed == kControlNoPart)
    return kControlNoPart;
  CFRetain(scrollView);
  scrollView->m_HiliteVertical = vertical;
  HiliteControl(scrollView, pressed);
  const ControlPartCode part = pressed == kControlIndicatorPart
                                   ? DragThumb(scrollView, vertical, where)
                                   : RepeatWhileHeld(scrollView, vertical, pressed, where);
  HiliteControl(scrollView, kControlNoPart);
  CFRelease(scrollView);
  return part;
}

OSStatus ScrollByWheel(StandIn_ViewImpl* scrollView, EventRef event) {
  EventMouseWheelAxis axis = kEventMouseWheelAxisY;
  SInt32 delta = 0;
  Get(event, kEventParamMouseWheelAxis, typeMouseWheelAxis, &axis);
  Get(event, kEventParamMouseWheelDelta, typeSInt32, &delta);
  if (!IsControlEnabled(scrollView))
    return eventNotHandledErr;  // a disabled view keeps its place
  AskScrollInfo(scrollView);
  const bool vertical = axis == kEventMouseWheelAxisY;
  const StandIn_ScrollInfo& info = scrollView->m_ScrollInfo;
  const CGFloat image = vertical ? info.imageSize.height : info.imageSize.width;
  const CGFloat shown = vertical ? info.viewSize.height : info.viewSize.width;
  if (delta == 0 || image <= shown)
    return eventNotHandledErr;  // nothing to scroll this way: an outer view may
  // The wheel turned up (or left) brings the top (or left) of the image into view.
  const CGFloat origin = vertical ? info.origin.y : info.origin.x;
  ScrollAlong(scrollView, vertical, origin - delta * kWheelLines * LineOf(info, vertical));
  return noErr;
}

}  // namespace standin_tb
