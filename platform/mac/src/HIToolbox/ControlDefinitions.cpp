// Bevel buttons, image views and segmented views of the Mac stand-in (see
// HIToolbox/ControlDefinitions.h).
#include <HIToolbox/ControlDefinitions.h>

#include "iStandInRedraw.h"
#include "iStandInToolbox.h"

#include "../Appearance/iStandInAppearance.h"
#include "../Appearance/iStandInTheme.h"

#include <CoreGraphics/CGContext.h>

#include <algorithm>

namespace {

constexpr CGFloat kSegmentPadding = 16;
constexpr CGFloat kSegmentedHeight = 24;
constexpr CGFloat kIconSide = 16;

// Button content that holds its image's reference (icons are borrowed).
class HeldContent {
public:
  HeldContent() {
    // Starts empty, so the first Set finds no image to release.
    m_Info.contentType = kControlNoContent;
    m_Info.u.imageRef = nullptr;
  }
  // Setting null drops the held image reference; only CGImage content was retained, so only that
  // is released.
  ~HeldContent() { Set(nullptr); }
  // Delegates to the default constructor first so that Set sees empty content and releases
  // nothing, then retains the copied image so each holder releases its own reference.
  HeldContent(const HeldContent& other) : HeldContent() { Set(&other.m_Info); }
  HeldContent& operator=(const HeldContent& other) {
    Set(&other.m_Info);
    return *this;
  }

  // Keeps only icon and CGImage content: null info or any other content type becomes
  // kControlNoContent. The new image is retained before the held one is released, so setting the
  // image already held never lets it go first.
  void Set(const ControlButtonContentInfo* info) {
    ControlButtonContentInfo next{};
    next.contentType = kControlNoContent;
    if (info && (info->contentType == kControlContentIconRef ||
                 info->contentType == kControlContentCGImageRef))
      next = *info;
    if (next.contentType == kControlContentCGImageRef)
      CGImageRetain(next.u.imageRef);
    if (m_Info.contentType == kControlContentCGImageRef)
      CGImageRelease(m_Info.u.imageRef);
    m_Info = next;
  }
  const ControlButtonContentInfo& Get() const { return m_Info; }

  // The content's own width and height (an icon 16 x 16).
  CGSize Size() const {
    // A CGImage reports its pixel size, so a 64 x 32 image gives 64 x 32; a null reference or no
    // content gives 0 x 0, which makes DrawCentred draw nothing.
    if (m_Info.contentType == kControlContentCGImageRef && m_Info.u.imageRef)
      return CGSizeMake(CGImageGetWidth(m_Info.u.imageRef), CGImageGetHeight(m_Info.u.imageRef));
    if (m_Info.contentType == kControlContentIconRef && m_Info.u.iconRef)
      return CGSizeMake(kIconSide, kIconSide);
    return CGSizeMake(0, 0);
  }

  // Draws the content centred in the cell of a context whose y runs down.
  void DrawCentred(CGContextRef context, const CGRect& cell, bool enabled) const {
    const CGSize size = Size();
    if (size.width <= 0 || size.height <= 0)
      return;
    // With a 36 x 24 cell at x 20 and a 20 x 16 image, the image lands at x 28, y 4.
    const CGRect place =
        CGRectMake(cell.origin.x + (cell.size.width - size.width) / 2,
                   cell.origin.y + (cell.size.height - size.height) / 2, size.width, size.height);
    // Icons are dimmed through the disabled transform; images go to the theme picture call with
    // the flag inverted to mean disabled.
    if (m_Info.contentType == kControlContentIconRef) {
      PlotIconRefInContext(context, &place, kAlignAbsoluteCenter,
                           enabled ? kTransformNone : kTransformDisabled, nullptr, 0,
                           m_Info.u.iconRef);
      return;
    }
    standin_theme::Picture(context, m_Info.u.imageRef, place, !enabled);
  }

private:
  ControlButtonContentInfo m_Info;
};

// The context of a draw event sent to this very view; null for another view's event passing by.
CGContextRef DrawContextFor(StandIn_ViewImpl* view, EventRef event) {
  ControlRef control = nullptr;
  CGContextRef context = nullptr;
  // Events of any other class or kind reach this handler too and yield no context.
  if (GetEventClass(event) != kEventClassControl || GetEventKind(event) != kEventControlDraw)
    return nullptr;
  standin_tb::Get(event, kEventParamDirectObject, typeControlRef, &control);
  standin_tb::Get(event, kEventParamCGContextRef, typeCGContextRef, &context);
  // A context found on an event aimed at another control is still refused.
  return control == view ? context : nullptr;
}

// True only when class and kind match and the direct object is read and equals this view; the
// short-circuit skips reading it for other events.
bool IsOwnEvent(StandIn_ViewImpl* view, EventRef event, UInt32 kind) {
  ControlRef control = nullptr;
  return GetEventClass(event) == kEventClassControl && GetEventKind(event) == kind &&
         standin_tb::Get(event, kEventParamDirectObject, typeControlRef, &control) &&
         control == view;
}

// The part a tracking event answers: kControlNoPart when the mouse went up off it.
ControlPartCode TrackedPart(EventRef event) {
  // Stays kControlNoPart when the event carries no part parameter.
  ControlPartCode part = kControlNoPart;
  standin_tb::Get(event, kEventParamControlPart, typeControlPartCode, &part);
  return part;
}

// The frame origin is in superview coordinates, but drawing uses the view's own space, so only its
// size is kept.
CGRect LocalBounds(const StandIn_ViewImpl& view) {
  return CGRectMake(0, 0, view.m_Frame.size.width, view.m_Frame.size.height);
}

// A button whose behaviour is fixed at creation; it draws a theme bevel with its content on top,
// changes its value after tracking, and answers requests for its content.
class BevelButton final : public StandIn_ViewImpl {
public:
  explicit BevelButton(ControlBevelButtonBehavior behavior)
      : StandIn_ViewImpl("bevel"),
        m_Behavior(behavior) {
    // Toggle and sticky buttons take the values 0 and 1, so a maximum of 1 lets the value be set
    // to 1; momentary buttons keep the view's default.
    if (behavior == kControlBehaviorToggles || behavior == kControlBehaviorSticky)
      m_Maximum = 1;
  }

  OSStatus StandardHandler(EventRef event) override {
    if (CGContextRef context = DrawContextFor(this, event)) {
      // Disabled wins over pressed; a button shows pressed while on or while a part is highlighted
      // during tracking.
      const ThemeDrawState state = !m_Enabled                                  ? kThemeStateInactive
                                   : m_Value > 0 || m_Hilite != kControlNoPart ? kThemeStatePressed
                                                                               : kThemeStateActive;
      standin_appearance::DrawSmallBevel(context, LocalBounds(*this), state);
      m_Content.DrawCentred(context, LocalBounds(*this), m_Enabled);
      return noErr;
    }
    if (IsOwnEvent(this, event, kEventControlTrack)) {
      // The base handler runs the tracking and stores the part that TrackedPart reads next, so it
      // must come first.
      const OSStatus status = StandIn_ViewImpl::StandardHandler(event);  // answers the part
      // The value changes only when the button is released over it.
      if (TrackedPart(event) != kControlNoPart) {
        // Toggles flip between 0 and 1, sticky buttons stay at 1 after the first release, and
        // momentary buttons keep their value.
        if (m_Behavior == kControlBehaviorToggles)
          SetControl32BitValue(this, m_Value ? 0 : 1);
        else if (m_Behavior == kControlBehaviorSticky)
          SetControl32BitValue(this, 1);
      }
      return status;
    }
    // GetData for any other tag falls through to the base handler.
    if (IsOwnEvent(this, event, kEventControlGetData) && AnswerContent(event))
      return noErr;
    return StandIn_ViewImpl::StandardHandler(event);
  }

  // Public so the creation and content calls below can set and read it.
  HeldContent m_Content;

private:
  // The content for its tag; false for other tags.
  bool AnswerContent(EventRef event) {
    // Copies only into a buffer of exactly the struct's size, but always reports that size, so a
    // caller may ask first with a null buffer to learn it.
    ResType tag = 0;
    Ptr buffer = nullptr;
    Size size = 0;
    standin_tb::Get(event, kEventParamControlDataTag, typeEnumeration, &tag);
    if (tag != kControlBevelButtonContentTag)
      return false;
    standin_tb::Get(event, kEventParamControlDataBuffer, typePtr, &buffer);
    standin_tb::Get(event, kEventParamControlDataBufferSize, typeLongInteger, &size);
    const ControlButtonContentInfo& info = m_Content.Get();
    // A buffer of any other size is left untouched.
    if (buffer != nullptr && size == static_cast<Size>(sizeof info))
      std::memcpy(buffer, &info, sizeof info);
    const Size actual = sizeof info;
    SetEventParameter(event, kEventParamControlDataBufferSize, typeLongInteger, sizeof actual,
                      &actual);
    return true;
  }

  ControlBevelButtonBehavior m_Behavior;
};

// Shows one held image at its natural size; BestSize reports that size.
class ImageView final : public StandIn_ViewImpl {
public:
  ImageView() : StandIn_ViewImpl("image") {}

  OSStatus StandardHandler(EventRef event) override {
    if (CGContextRef context = DrawContextFor(this, event)) {
      // The cell is the image's own size at the origin, so the centring offsets are zero and the
      // image sits in the view's top-left corner whatever the frame size.
      m_Image.DrawCentred(context, CGRectMake(0, 0, m_Image.Size().width, m_Image.Size().height),
                          true);
      return noErr;
    }
    return StandIn_ViewImpl::StandardHandler(event);
  }

  // A null image stores no content, so Size becomes 0 x 0 and drawing stops.
  void SetImage(CGImageRef image) {
    ControlButtonContentInfo info{};
    info.contentType = image ? kControlContentCGImageRef : kControlNoContent;
    info.u.imageRef = image;
    m_Image.Set(&info);
  }
  CGImageRef Image() const { return m_Image.Get().u.imageRef; }
  // Always succeeds; a view with no image reports 0 x 0.
  bool BestSize(CGSize* size) const override {
    *size = m_Image.Size();
    return true;
  }

private:
  HeldContent m_Image;
};

class SegmentedView final : public StandIn_ViewImpl {
public:
  // One segment's settings; value holds 0 or 1 when set through the calls below.
  struct Segment {
    HISegmentBehavior behavior = kHISegmentBehaviorMomentary;
    HeldContent content;
    UInt32 command = 0;
    SInt32 value = 0;
    bool enabled = true;
    bool autoWidth = true;
    // Used only when autoWidth is false.
    float width = 0;

    // With auto width a 16-wide icon gives 16 and no content gives 0.
    float ContentWidth() const { return autoWidth ? float(content.Size().width) : width; }
  };

  SegmentedView() : StandIn_ViewImpl("segmented") {}

  OSStatus StandardHandler(EventRef event) override {
    if (CGContextRef context = DrawContextFor(this, event)) {
      // Cells are laid out afresh on each draw, so cell i always matches m_Segments[i].
      const std::vector<CGRect> cells = Cells();
      for (std::size_t i = 0; i < cells.size(); ++i) {
        const Segment& segment = m_Segments[i];
        const bool enabled = m_Enabled && segment.enabled;
        // m_Hilite holds the one-based part of the tracked segment, so segment i is pressed when
        // it equals i + 1; part 0 matches none.
        const bool pressed = segment.value > 0 || static_cast<std::size_t>(m_Hilite) == i + 1;
        const ThemeDrawState state = !enabled  ? kThemeStateInactive
                                     : pressed ? kThemeStatePressed
                                               : kThemeStateActive;
        standin_appearance::DrawSmallBevel(context, cells[i], state);
        segment.content.DrawCentred(context, cells[i], enabled);
      }
      return noErr;
    }
    // Answers the one-based index of the enabled segment under the mouse as the part, or
    // kControlNoPart.
    if (IsOwnEvent(this, event, kEventControlHitTest)) {
      HIPoint where{0, 0};
      standin_tb::Get(event, kEventParamMouseLocation, typeHIPoint, &where);
      const ControlPartCode part = SegmentAt(where);
      SetEventParameter(event, kEventParamControlPart, typeControlPartCode, sizeof part, &part);
      return noErr;
    }
    if (IsOwnEvent(this, event, kEventControlTrack)) {
      // The base handler tracks first and stores the part; only a release over a segment changes a
      // value through Choose.
      const OSStatus status = StandIn_ViewImpl::StandardHandler(event);
      if (Segment* segment = At(static_cast<UInt32>(TrackedPart(event))))
        Choose(*segment);
      return status;
    }
    if (IsOwnEvent(this, event, kEventControlHit)) {
      // A command is sent only for a segment that has a nonzero one.
      const Segment* segment = At(static_cast<UInt32>(TrackedPart(event)));
      if (segment && segment->command != 0)
        standin_tb::SendControlCommand(this, segment->command);
      return eventNotHandledErr;  // the superviews and the window learn of the hit too
    }
    return StandIn_ViewImpl::StandardHandler(event);
  }

  // Two segments, a 16-wide icon and a fixed width of 40, give (16 + 16) + (40 + 16) = 88 wide and
  // 24 high.
  bool BestSize(CGSize* size) const override {
    CGFloat width = 0;
    for (const Segment& segment : m_Segments)
      width += segment.ContentWidth() + kSegmentPadding;
    *size = CGSizeMake(width, kSegmentedHeight);
    return true;
  }

  // One-based like the part codes; 0 or any index past the count gives null.
  Segment* At(UInt32 index) {
    return index >= 1 && index <= m_Segments.size() ? &m_Segments[index - 1] : nullptr;
  }

  // Resized by HISegmentedViewSetSegmentCount; new segments take the Segment defaults.
  std::vector<Segment> m_Segments;

private:
  // The segments' cells side by side from the left, each as wide as its content and padding.
  std::vector<CGRect> Cells() const {
    // Cells ignore the frame's width, so they can run past the frame or fall short of it.
    std::vector<CGRect> cells;
    CGFloat x = 0;
    for (const Segment& segment : m_Segments) {
      cells.push_back(
          CGRectMake(x, 0, segment.ContentWidth() + kSegmentPadding, m_Frame.size.height));
      x += cells.back().size.width;
    }
    return cells;
  }

  // The enabled segment under the point (1 for the first), else kControlNoPart.
  ControlPartCode SegmentAt(HIPoint where) const {
    // CGRectContainsPoint excludes a rectangle's right edge, so a point on a shared edge belongs
    // to the right-hand segment.
    const std::vector<CGRect> cells = Cells();
    for (std::size_t i = 0; i < cells.size(); ++i)
      if (CGRectContainsPoint(cells[i], where) && m_Segments[i].enabled)
        return static_cast<ControlPartCode>(i + 1);
    return kControlNoPart;
  }

  // The segment released over takes the state its behaviour gives a click.
  void Choose(Segment& chosen) {
    // Radio sets the chosen segment to 1 and every other segment to 0, whatever their own
    // behaviours.
    switch (chosen.behavior) {
      case kHISegmentBehaviorRadio:
        for (Segment& segment : m_Segments)
          segment.value = &segment == &chosen ? 1 : 0;
        break;
      case kHISegmentBehaviorToggles:
        chosen.value = chosen.value ? 0 : 1;
        break;
      case kHISegmentBehaviorSticky:
        chosen.value = 1;
        break;
      default:  // momentary: pressed only while tracked
        return;
    }
    // Reached only when a value changed, since the momentary case returns first.
    standin_tb::MarkDirty(this);
  }
};

// Null when the view is not a segmented view or the index is out of range.
SegmentedView::Segment* SegmentOf(HIViewRef view, UInt32 index) {
  auto* segmented = dynamic_cast<SegmentedView*>(standin_tb::View(view));
  return segmented ? segmented->At(index) : nullptr;
}

// Runs a change on a segment; paramErr for another view or an index out of range.
template <class Change>
OSStatus ChangeSegment(const char* call, HIViewRef view, UInt32 index, Change change) {
  // An error from EnterCall is returned before anything is changed.
  if (OSStatus err = standin_tb::EnterCall(call))
    return err;
  SegmentedView::Segment* segment = SegmentOf(view, index);
  if (segment == nullptr)
    return paramErr;
  change(*segment);
  // The view is redrawn after every change, even when the value stays the same.
  standin_tb::MarkDirty(standin_tb::View(view));
  return noErr;
}

}  // namespace

// Thickness, font, menu behaviour and menu placement are accepted and ignored.
OSStatus CreateBevelButtonControl(WindowRef window, const Rect* boundsRect, CFStringRef title,
                                  ControlBevelThickness, ControlBevelButtonBehavior behavior,
                                  ControlButtonContentInfoPtr info, SInt16,
                                  ControlBevelButtonMenuBehavior, ControlBevelButtonMenuPlacement,
                                  ControlRef* outControl) {
  // Checked before EnterCall so *outControl is cleared for every later failure.
  if (outControl == nullptr)
    return paramErr;
  *outControl = nullptr;
  if (OSStatus err = standin_tb::EnterCall("CreateBevelButtonControl"))
    return err;
  if (boundsRect == nullptr)
    return paramErr;
  auto* button = new BevelButton(behavior);
  // Left 10, top 20, right 110, bottom 44 gives a 100 x 24 frame at (10, 20).
  button->m_Frame =
      CGRectMake(boundsRect->left, boundsRect->top, boundsRect->right - boundsRect->left,
                 boundsRect->bottom - boundsRect->top);
  button->m_Title = standin_tb::Units(title);
  // Null info, or content other than an icon or image, leaves the button empty.
  button->m_Content.Set(info);
  // Without a window the caller receives the reference from new.
  if (window) {
    const OSStatus status = HIViewAddSubview(standin_tb::ContentView(window), button);
    CFRelease(button);  // the window's view holds it
    if (status != noErr)
      return status;
  }
  *outControl = button;
  return noErr;
}

OSStatus GetBevelButtonContentInfo(ControlRef inButton, ControlButtonContentInfoPtr outContent) {
  if (OSStatus err = standin_tb::EnterCall("GetBevelButtonContentInfo"))
    return err;
  // The cast fails for any view that is not a bevel button.
  auto* button = dynamic_cast<BevelButton*>(standin_tb::View(inButton));
  if (button == nullptr || outContent == nullptr)
    return paramErr;
  *outContent = button->m_Content.Get();
  return noErr;
}

OSStatus HIImageViewCreate(CGImageRef inImage, HIViewRef* outControl) {
  if (outControl == nullptr)
    return paramErr;
  *outControl = nullptr;
  if (OSStatus err = standin_tb::EnterCall("HIImageViewCreate"))
    return err;
  auto* view = new ImageView;
  view->SetImage(inImage);
  // The frame takes the image's size; a null image gives 0 x 0.
  view->BestSize(&view->m_Frame.size);
  *outControl = view;
  return noErr;
}

OSStatus HIImageViewSetImage(HIViewRef inView, CGImageRef inImage) {
  if (OSStatus err = standin_tb::EnterCall("HIImageViewSetImage"))
    return err;
  auto* view = dynamic_cast<ImageView*>(standin_tb::View(inView));
  if (view == nullptr)
    return paramErr;
  // The new image is retained before the old one is released.
  view->SetImage(inImage);
  standin_tb::MarkDirty(view);
  return noErr;
}

CGImageRef HIImageViewCopyImage(HIViewRef inView) {
  auto* view = dynamic_cast<ImageView*>(standin_tb::View(inView));
  // The caller receives a retained reference, or null when there is no image or the view is not an
  // image view.
  return view && view->Image() ? CGImageRetain(view->Image()) : nullptr;
}

OSStatus HISegmentedViewCreate(const HIRect* inBounds, HIViewRef* outRef) {
  if (outRef == nullptr)
    return paramErr;
  *outRef = nullptr;
  if (OSStatus err = standin_tb::EnterCall("HISegmentedViewCreate"))
    return err;
  auto* view = new SegmentedView;
  // Without bounds the frame keeps its default.
  if (inBounds)
    view->m_Frame = *inBounds;
  *outRef = view;
  return noErr;
}

OSStatus HISegmentedViewSetSegmentCount(HIViewRef inSegmentedView, UInt32 inSegmentCount) {
  if (OSStatus err = standin_tb::EnterCall("HISegmentedViewSetSegmentCount"))
    return err;
  auto* view = dynamic_cast<SegmentedView*>(standin_tb::View(inSegmentedView));
  if (view == nullptr)
    return paramErr;
  // Growing adds default segments; shrinking drops trailing segments, whose destructors release
  // their images.
  view->m_Segments.resize(inSegmentCount);
  standin_tb::MarkDirty(view);
  return noErr;
}

UInt32 HISegmentedViewGetSegmentCount(HIViewRef inSegmentedView) {
  auto* view = dynamic_cast<SegmentedView*>(standin_tb::View(inSegmentedView));
  // 0 for any view that is not a segmented view.
  return view ? static_cast<UInt32>(view->m_Segments.size()) : 0;
}

OSStatus HISegmentedViewSetSegmentBehavior(HIViewRef inSegmentedView, UInt32 inSegmentIndexOneBased,
                                           HISegmentBehavior inBehavior) {
  return ChangeSegment("HISegmentedViewSetSegmentBehavior", inSegmentedView, inSegmentIndexOneBased,
                       [&](SegmentedView::Segment& s) { s.behavior = inBehavior; });
}

HISegmentBehavior HISegmentedViewGetSegmentBehavior(HIViewRef inSegmentedView,
                                                    UInt32 inSegmentIndexOneBased) {
  const SegmentedView::Segment* s = SegmentOf(inSegmentedView, inSegmentIndexOneBased);
  // 0 when the segment does not exist.
  return s ? s->behavior : 0;
}

OSStatus HISegmentedViewSetSegmentImage(HIViewRef inSegmentedView, UInt32 inSegmentIndexOneBased,
                                        const HIViewImageContentInfo* inImage) {
  // Only icon or CGImage content is kept; other types leave the segment empty.
  return ChangeSegment("HISegmentedViewSetSegmentImage", inSegmentedView, inSegmentIndexOneBased,
                       [&](SegmentedView::Segment& s) { s.content.Set(inImage); });
}

ControlContentType HISegmentedViewGetSegmentImageContentType(HIViewRef inSegmentedView,
                                                             UInt32 inSegmentIndexOneBased) {
  const SegmentedView::Segment* s = SegmentOf(inSegmentedView, inSegmentIndexOneBased);
  // kControlNoContent when the segment does not exist.
  return s ? s->content.Get().contentType : ControlContentType(kControlNoContent);
}

OSStatus HISegmentedViewSetSegmentCommand(HIViewRef inSegmentedView, UInt32 inSegmentIndexOneBased,
                                          UInt32 inCommand) {
  return ChangeSegment("HISegmentedViewSetSegmentCommand", inSegmentedView, inSegmentIndexOneBased,
                       [&](SegmentedView::Segment& s) { s.command = inCommand; });
}

UInt32 HISegmentedViewGetSegmentCommand(HIViewRef inSegmentedView, UInt32 inSegmentIndexOneBased) {
  const SegmentedView::Segment* s = SegmentOf(inSegmentedView, inSegmentIndexOneBased);
  // 0 when the segment does not exist.
  return s ? s->command : 0;
}

OSStatus HISegmentedViewSetSegmentValue(HIViewRef inSegmentedView, UInt32 inSegmentIndexOneBased,
                                        SInt32 inValue) {
  // Any nonzero value is stored as 1.
  return ChangeSegment("HISegmentedViewSetSegmentValue", inSegmentedView, inSegmentIndexOneBased,
                       [&](SegmentedView::Segment& s) { s.value = inValue ? 1 : 0; });
}

SInt32 HISegmentedViewGetSegmentValue(HIViewRef inSegmentedView, UInt32 inSegmentIndexOneBased) {
  const SegmentedView::Segment* s = SegmentOf(inSegmentedView, inSegmentIndexOneBased);
  // 0 when the segment does not exist.
  return s ? s->value : 0;
}

OSStatus HISegmentedViewSetSegmentEnabled(HIViewRef inSegmentedView, UInt32 inSegmentIndexOneBased,
                                          Boolean inEnabled) {
  return ChangeSegment("HISegmentedViewSetSegmentEnabled", inSegmentedView, inSegmentIndexOneBased,
                       [&](SegmentedView::Segment& s) { s.enabled = inEnabled; });
}

Boolean HISegmentedViewIsSegmentEnabled(HIViewRef inSegmentedView, UInt32 inSegmentIndexOneBased) {
  const SegmentedView::Segment* s = SegmentOf(inSegmentedView, inSegmentIndexOneBased);
  // False when the segment does not exist.
  return s && s->enabled;
}

OSStatus HISegmentedViewSetSegmentContentWidth(HIViewRef inSegmentedView,
                                               UInt32 inSegmentIndexOneBased,
                                               Boolean inAutoCalculateWidth, float inWidth) {
  return ChangeSegment("HISegmentedViewSetSegmentContentWidth", inSegmentedView,
                       inSegmentIndexOneBased, [&](SegmentedView::Segment& s) {
                         s.autoWidth = inAutoCalculateWidth;
                         // A negative width is clamped, so -5 becomes 0; auto width zeroes the
                         // stored width so ContentWidth follows the content.
                         s.width = inAutoCalculateWidth ? 0 : std::max(0.0f, inWidth);
                       });
}

float HISegmentedViewGetSegmentContentWidth(HIViewRef inSegmentedView,
                                            UInt32 inSegmentIndexOneBased,
                                            Boolean* outAutoCalculated) {
  const SegmentedView::Segment* s = SegmentOf(inSegmentedView, inSegmentIndexOneBased);
  // Reports false for a missing segment.
  if (outAutoCalculated)
    *outAutoCalculated = s && s->autoWidth;
  // With auto width this is the content's own width, not the stored one.
  return s ? s->ContentWidth() : 0;
}
