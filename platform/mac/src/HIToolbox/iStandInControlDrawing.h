// The standard drawing of the stand-in's views, shared by the views' standard handling and the
// render pass (see ControlDrawing.cpp).
#pragma once
#include <CoreGraphics/CGContext.h>
#include <HIToolbox/CarbonEvents.h>
#include <HIToolbox/HIView.h>

class StandIn_ViewImpl;

namespace standin_tb {

// A scroll view's bars are this wide, along its right and bottom edges; each has an arrow at
// either end, a square as long as the bar is wide.
constexpr CGFloat kScrollBarWidth = 15;

// Where a slider's thumb travels, along the longer side of its bounds. Vertical sliders grow
// upwards, as the Mac's do.
struct SliderTrack {
  bool vertical;
  CGFloat start;   // where the thumb's centre stands at the minimum (the maximum when vertical)
  CGFloat travel;  // how far it goes

  // The thumb's centre, along, for a value's place 0 to 1 between minimum and maximum; and back.
  CGFloat CentreAt(CGFloat fraction) const;
  CGFloat FractionAt(CGFloat along) const;
  // The thumb's rectangle for a value's place.
  CGRect Thumb(const CGSize& bounds, CGFloat fraction) const;
};
SliderTrack SliderTrackOf(const CGSize& bounds);
// The value's place between the view's minimum and maximum, 0 to 1.
CGFloat ValueFraction(const StandIn_ViewImpl& view);

// One bar of a scroll view as the view's recorded scroll info shows it, in the view's coordinates.
struct ScrollBarLayout {
  bool vertical;
  CGRect bar;        // the whole bar
  CGRect decrement;  // the up or left arrow
  CGRect increment;  // the down or right arrow
  CGRect trough;     // between the arrows: the page areas and the thumb
  CGRect thumb;      // empty while the whole image shows
  CGFloat image;     // the image's extent along the bar, the extent shown, and the origin
  CGFloat shown;
  CGFloat origin;
  bool autoHide;  // the bar hides while the whole image shows

  bool Shown() const { return !autoHide || !CGRectIsEmpty(thumb); }
  CGFloat Along(const CGPoint& p) const { return vertical ? p.y : p.x; }
  CGFloat Start(const CGRect& r) const { return vertical ? r.origin.y : r.origin.x; }
  CGFloat Length(const CGRect& r) const { return vertical ? r.size.height : r.size.width; }
  // The origin that puts the thumb's leading edge at a point along the trough.
  CGFloat OriginForThumbAt(CGFloat leading) const;
  // The part of the bar under a point (an arrow, a page area, the thumb), else kControlNoPart.
  ControlPartCode PartAt(const CGPoint& p) const;
};
ScrollBarLayout ScrollBarOf(const StandIn_ViewImpl& scrollView, bool vertical);

// The standard answer to a view's own draw event: a window's frame for its root view, the
// system's controls in the plain theme; eventNotHandledErr for kinds that draw nothing.
OSStatus DrawStandardView(StandIn_ViewImpl* view, EventRef event);
// A check box's square and mark for the value (checked, mixed or off), as check boxes and the
// check-box cells of a browser draw it.
void DrawCheckBoxMark(CGContextRef context, const CGRect& box, SInt32 value, bool enabled,
                      bool pressed);
// The tab of a tab view under a point of the view (1 for the first), where it draws it;
// kControlNoPart off the tabs.
ControlPartCode TabAt(const StandIn_ViewImpl& view, HIPoint where);
// The place in a text view's text (0 before its first character) nearest a point of the view,
// where the view draws its characters.
UInt32 TextOffsetAt(const StandIn_ViewImpl& view, HIPoint where);
// Whether the view draws over its subviews once they are drawn (a scroll view's bars), and that
// drawing, in a context flipped to the view.
bool DrawsOverSubviews(const StandIn_ViewImpl& view);
void DrawOverSubviews(StandIn_ViewImpl* view, CGContextRef context);

}  // namespace standin_tb
