// The standard drawing of the stand-in's views: window frames and the system's controls, in the
// plain theme (see HIToolbox/Controls.h and Appearance/iStandInTheme.h).
#include "iStandInControlDrawing.h"

#include "iStandInToolbox.h"

#include <CoreFoundation/CFBundle.h>
#include <HIToolbox/Appearance.h>
#include <HIToolbox/ControlDefinitions.h>
#include <HIServices/Icons.h>
#include <CoreGraphics/CGDataProvider.h>
#include <CoreGraphics/CGImage.h>

#include "../Appearance/iStandInAppearance.h"
#include "../Appearance/iStandInTheme.h"
#include "../Files/iStandInFiles.h"
#include "../iStandInSeam.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace standin_theme;

constexpr CGFloat kCheckBox = 12;
constexpr CGFloat kPopupArrowWidth = 20;
constexpr CGFloat kTabHeight = 22;
constexpr CGFloat kTrackThickness = 4;
constexpr CGFloat kThumbLength = 10;
constexpr CGFloat kThumbBreadth = 16;
constexpr CGFloat kLineHeight = 17;

// The state of a control that its look depends on.
struct State {
  bool enabled;
  bool pressed;
  bool focused;

  Look BevelLook() const {
    return !enabled ? Look::kDisabled : pressed ? Look::kPressed : Look::kNormal;
  }
  UInt32 TextColour() const { return enabled ? kText : kTextDisabled; }
};

State StateOf(StandIn_ViewImpl& view) {
  const StandIn_ViewImpl* root = standin_tb::RootOf(&view);
  // A control in an inactive state (its window in the back) looks disabled.
  return State{view.m_Enabled && view.m_Active, view.m_Hilite != kControlNoPart,
               root != nullptr && root->m_Focus == &view};
}

CGRect Bounds(const StandIn_ViewImpl& view) {
  return CGRectMake(0, 0, view.m_Frame.size.width, view.m_Frame.size.height);
}

// The value's place between minimum and maximum, 0 to 1.
CGFloat Fraction(const StandIn_ViewImpl& view) {
  const double range = double(view.m_Maximum) - view.m_Minimum;
  if (range <= 0)
    return 0;
  return static_cast<CGFloat>(
      std::clamp((double(view.m_Value) - view.m_Minimum) / range, 0.0, 1.0));
}

// A ring inside the bounds: focused controls fill their own edge with it.
void InnerFocusRing(CGContextRef context, const CGRect& bounds) {
  FocusRing(context, CGRectInset(bounds, 2, 2));
}

void DrawPushButton(StandIn_ViewImpl& view, CGContextRef context) {
  const State state = StateOf(view);
  const CGRect bounds = Bounds(view);
  Bevel(context, bounds, state.BevelLook());
  Text(context, view.m_Title, CGRectInset(bounds, 6, 0), kSystemSize, state.TextColour(),
       Align::kCentre);
  if (state.focused)
    InnerFocusRing(context, bounds);
}

void DrawCheckBox(StandIn_ViewImpl& view, CGContextRef context) {
  const State state = StateOf(view);
  const CGRect bounds = Bounds(view);
  const CGRect box =
      CGRectMake(2, std::floor((bounds.size.height - kCheckBox) / 2), kCheckBox, kCheckBox);
  standin_tb::DrawCheckBoxMark(context, box, view.m_Value, state.enabled, state.pressed);
  if (state.focused)
    FocusRing(context, box);
  const CGFloat textLeft = CGRectGetMaxX(box) + 6;
  Text(context, view.m_Title,
       CGRectMake(textLeft, 0, std::max<CGFloat>(0, bounds.size.width - textLeft),
                  bounds.size.height),
       kSystemSize, state.TextColour());
}

void DrawPopupButton(StandIn_ViewImpl& view, CGContextRef context) {
  const State state = StateOf(view);
  const CGRect bounds = Bounds(view);
  Bevel(context, bounds, state.BevelLook());
  // The chosen item's text, else the title.
  std::u16string shown = view.m_Title;
  const standin_tb::MenuLook menu = standin_tb::LookOf(view.m_Menu.Get());
  if (view.m_Value >= 1 && static_cast<std::size_t>(view.m_Value) <= menu.items.size())
    shown = menu.items[static_cast<std::size_t>(view.m_Value) - 1].text;
  Text(context, shown,
       CGRectMake(8, 0, std::max<CGFloat>(0, bounds.size.width - 8 - kPopupArrowWidth),
                  bounds.size.height),
       kSystemSize, state.TextColour());
  const CGFloat arrowLeft = bounds.size.width - kPopupArrowWidth;
  Fill(context, CGRectMake(arrowLeft, 3, 1, std::max<CGFloat>(0, bounds.size.height - 6)),
       state.enabled ? kFrame : kFrameDisabled);
  Triangle(context, CGRectMake(arrowLeft + 6, bounds.size.height / 2 - 2, 8, 5), Direction::kDown,
           state.TextColour());
  if (state.focused)
    InnerFocusRing(context, bounds);
}

void DrawSlider(StandIn_ViewImpl& view, CGContextRef context) {
  const State state = StateOf(view);
  const CGRect bounds = Bounds(view);
  const standin_tb::SliderTrack track = standin_tb::SliderTrackOf(bounds.size);
  const bool vertical = track.vertical;
  const CGFloat breadth = vertical ? bounds.size.width : bounds.size.height;
  const CGFloat fraction = standin_tb::ValueFraction(view);
  const CGFloat at = track.CentreAt(fraction);
  auto place = [&](CGFloat along, CGFloat across, CGFloat alongSize, CGFloat acrossSize) {
    return vertical ? CGRectMake(across, along, acrossSize, alongSize)
                    : CGRectMake(along, across, alongSize, acrossSize);
  };
  const CGFloat trackAcross = std::floor((breadth - kTrackThickness) / 2);
  const CGRect groove = place(track.start, trackAcross, track.travel, kTrackThickness);
  Fill(context, groove, kField);
  const CGFloat end = track.start + track.travel;
  const CGRect filled = vertical
                            ? place(at, trackAcross, end - at, kTrackThickness)
                            : place(track.start, trackAcross, at - track.start, kTrackThickness);
  Fill(context, filled, state.enabled ? kSelection : kFillDisabled);
  Frame(context, groove, state.enabled ? kFrame : kFrameDisabled);
  const CGRect thumb = track.Thumb(bounds.size, fraction);
  Bevel(context, thumb, state.BevelLook());
  if (state.focused)
    FocusRing(context, thumb);
}

void DrawProgressBar(StandIn_ViewImpl& view, CGContextRef context) {
  const State state = StateOf(view);
  const CGRect bounds = Bounds(view);
  Fill(context, bounds, kField);
  const CGRect inner = CGRectInset(bounds, 1, 1);
  auto found = view.m_Data.find(0x696e6465);  // 'inde': indeterminate
  const bool indeterminate =
      found != view.m_Data.end() &&
      std::any_of(found->second.begin(), found->second.end(), [](UInt8 b) { return b != 0; });
  if (indeterminate) {
    // Stripes, dark and light, 8 points each.
    for (CGFloat x = 0; x < inner.size.width; x += 16)
      Fill(context,
           CGRectMake(inner.origin.x + x, inner.origin.y,
                      std::min<CGFloat>(8, inner.size.width - x), inner.size.height),
           state.enabled ? kSelection : kFillDisabled);
    for (CGFloat x = 8; x < inner.size.width; x += 16)
      Fill(context,
           CGRectMake(inner.origin.x + x, inner.origin.y,
                      std::min<CGFloat>(8, inner.size.width - x), inner.size.height),
           state.enabled ? kSelectionLight : kFaceDisabled);
  } else {
    Fill(context,
         CGRectMake(inner.origin.x, inner.origin.y, std::round(inner.size.width * Fraction(view)),
                    inner.size.height),
         state.enabled ? kSelection : kFillDisabled);
  }
  Frame(context, bounds, state.enabled ? kFrame : kFrameDisabled);
}

// The static text's data of a tag as its type, or the fallback when the program set none.
template <typename T>
T StaticTextData(const StandIn_ViewImpl& view, ResType tag, T fallback) {
  auto found = view.m_Data.find(tag);
  if (found == view.m_Data.end() || found->second.size() != sizeof(T))
    return fallback;
  T value;
  std::memcpy(&value, found->second.data(), sizeof value);
  return value;
}

// A static text breaks its text into lines unless its program made it single-line or gave it a
// truncation; then one line shows, cut where the truncation says (or clipped without one).
void DrawStaticText(StandIn_ViewImpl& view, CGContextRef context) {
  const State state = StateOf(view);
  const std::u16string text = standin_tb::Units(view.m_Text.Get());
  const CGRect bounds = Bounds(view);
  const bool multiline = StaticTextData<Boolean>(view, kControlStaticTextIsMultilineTag, true) != 0;
  const TruncCode truncation = StaticTextData<TruncCode>(view, kControlStaticTextTruncTag, -1);
  const bool truncated = truncation == truncEnd || truncation == truncMiddle;
  view.m_ShownText.clear();
  if (multiline && !truncated) {
    const std::vector<std::u16string> lines =
        WrappedText(context, text, bounds, kSystemSize, state.TextColour(), kLineHeight);
    for (std::size_t i = 0; i < lines.size(); ++i)
      view.m_ShownText += (i == 0 ? u"" : u"\n") + lines[i];
    return;
  }
  const Cut cut = truncation == truncMiddle ? Cut::kMiddle
                  : truncation == truncEnd  ? Cut::kEnd
                                            : Cut::kNone;
  view.m_ShownText = Text(
      context, text, CGRectMake(0, 0, bounds.size.width, std::min(kLineHeight, bounds.size.height)),
      kSystemSize, state.TextColour(), Align::kLeft, cut);
}

// Tabs side by side, centred over a framed pane that starts half way down them.
// The tabs side by side, centred along the top, each as wide as its title and a margin.
std::vector<CGRect> TabRects(const StandIn_ViewImpl& view) {
  std::vector<CGFloat> widths;
  CGFloat total = 0;
  for (const std::u16string& title : view.m_Items) {
    widths.push_back(std::ceil(TextWidth(title, kSmallSize)) + 24);
    total += widths.back();
  }
  std::vector<CGRect> tabs;
  CGFloat x = std::floor((view.m_Frame.size.width - total) / 2);
  for (CGFloat width : widths) {
    tabs.push_back(CGRectMake(x, 0, width, kTabHeight));
    x += width;
  }
  return tabs;
}

void DrawTabs(StandIn_ViewImpl& view, CGContextRef context) {
  const State state = StateOf(view);
  const CGRect bounds = Bounds(view);
  Frame(context,
        CGRectMake(0, kTabHeight / 2, bounds.size.width,
                   std::max<CGFloat>(0, bounds.size.height - kTabHeight / 2)),
        state.enabled ? kFrame : kFrameDisabled);
  const std::vector<CGRect> tabs = TabRects(view);
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    const CGRect& tab = tabs[i];
    const bool selected = static_cast<std::size_t>(view.m_Value) == i + 1;
    const bool pressed = static_cast<std::size_t>(view.m_Hilite) == i + 1;
    UInt32 text = state.TextColour();
    if (selected && state.enabled) {
      Fill(context, tab, kSelection);
      Frame(context, tab, kFrame);
      text = kSelectedText;
    } else {
      Bevel(context, tab,
            !state.enabled ? Look::kDisabled
            : pressed      ? Look::kPressed
                           : Look::kNormal);
    }
    Text(context, view.m_Items[i], tab, kSmallSize, text, Align::kCentre);
    if (selected && state.focused)
      FocusRing(context, tab);
  }
}

// Where a text view's text lies in it: 4 points in from the sides, 3 from the top, and its
// margins.
CGRect TextBox(const StandIn_ViewImpl& view) {
  const CGRect bounds = Bounds(view);
  const TXNMargins& margins = view.m_TextObject->margins;
  return CGRectMake(4 + margins.leftMargin, 3 + margins.topMargin,
                    bounds.size.width - 8 - margins.leftMargin - margins.rightMargin,
                    bounds.size.height - 6 - margins.topMargin);
}

void DrawTextView(StandIn_ViewImpl& view, CGContextRef context) {
  const State state = StateOf(view);
  const CGRect bounds = Bounds(view);
  Fill(context, bounds, state.enabled ? kField : kFaceDisabled);
  Frame(context, bounds, state.enabled ? kFrame : kFrameDisabled);
  if (view.m_TextObject)
    WrappedText(context, view.m_TextObject->text, TextBox(view), kViewsSize, state.TextColour(),
                kLineHeight);
  if (state.focused)
    InnerFocusRing(context, bounds);
}

void DrawPlacard(StandIn_ViewImpl& view, CGContextRef context) {
  standin_appearance::DrawPlacard(context, Bounds(view), StateOf(view).enabled);
}

// The picture an icon or image view's nib names: a PNG resource of the main bundle ("name.png",
// or "name" with a ".png" looked for), read once.
CGImageRef ContentImage(StandIn_ViewImpl& view) {
  if (view.m_ContentRead)
    return view.m_ContentImage.Get();
  view.m_ContentRead = true;
  CFBundleRef bundle = CFBundleGetMainBundle();
  if (bundle == nullptr || view.m_Content.empty())
    return nullptr;
  std::string name = view.m_Content;
  const std::string suffix = ".png";
  if (name.size() > suffix.size() &&
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
    name.resize(name.size() - suffix.size());
  CFHeld<CFStringRef> resource(standin_tb::NewString(name));
  CFHeld<CFURLRef> url(CFBundleCopyResourceURL(bundle, resource.Get(), CFSTR("png"), nullptr));
  if (url.Get() == nullptr)
    return nullptr;
  CGDataProviderRef provider = CGDataProviderCreateWithURL(url.Get());
  if (provider == nullptr)
    return nullptr;
  view.m_ContentImage.Reset(
      CGImageCreateWithPNGDataProvider(provider, nullptr, false, kCGRenderingIntentDefault));
  CGDataProviderRelease(provider);
  return view.m_ContentImage.Get();
}

// An icon shows its picture shrunk to fit (it never grows), centred, at half alpha while pressed
// or disabled; without one it draws as Icon Services draws an icon without a picture, a mid-grey
// square of up to 32 points.
// The icon the program gave the view as its content ('cont'), plotted in the square; false when
// it has none.
bool PlotIconContent(StandIn_ViewImpl& view, CGContextRef context, const CGRect& square,
                     const State& state) {
  auto content = view.m_Data.find(kControlIconContentTag);
  if (content == view.m_Data.end() || content->second.size() != sizeof(ControlButtonContentInfo))
    return false;
  ControlButtonContentInfo info{};
  std::memcpy(&info, content->second.data(), sizeof info);
  if (info.contentType != kControlContentIconRef || info.u.iconRef == nullptr)
    return false;
  PlotIconRefInContext(context, &square, kAlignNone,
                       state.enabled ? kTransformNone : kTransformDisabled, nullptr, 0,
                       info.u.iconRef);
  return true;
}

void DrawIcon(StandIn_ViewImpl& view, CGContextRef context) {
  const State state = StateOf(view);
  const CGRect bounds = Bounds(view);
  if (CGImageRef image = ContentImage(view)) {
    const CGFloat width = CGImageGetWidth(image), height = CGImageGetHeight(image);
    const CGFloat scale = std::min<CGFloat>({1, bounds.size.width / std::max<CGFloat>(1, width),
                                             bounds.size.height / std::max<CGFloat>(1, height)});
    const CGSize size = CGSizeMake(width * scale, height * scale);
    Picture(context, image,
            CGRectMake(std::floor((bounds.size.width - size.width) / 2),
                       std::floor((bounds.size.height - size.height) / 2), size.width, size.height),
            !state.enabled || state.pressed);
    return;
  }
  const CGFloat side = std::min<CGFloat>({32, bounds.size.width, bounds.size.height});
  const CGRect square = CGRectMake(std::floor((bounds.size.width - side) / 2),
                                   std::floor((bounds.size.height - side) / 2), side, side);
  if (!PlotIconContent(view, context, square, state))
    Fill(context, square, !state.enabled ? kFrameDisabled : state.pressed ? 0x555555 : kFrame);
}

// A nib's bevel button: the bevel with its icon content centred, at most 32 square inside the
// bevel's edges.
void DrawBevelButton(StandIn_ViewImpl& view, CGContextRef context) {
  const State state = StateOf(view);
  const CGRect bounds = Bounds(view);
  Bevel(context, bounds, state.BevelLook());
  const CGFloat side =
      std::max<CGFloat>(0, std::min<CGFloat>({32, bounds.size.width - 4, bounds.size.height - 4}));
  PlotIconContent(view, context,
                  CGRectMake(std::floor((bounds.size.width - side) / 2),
                             std::floor((bounds.size.height - side) / 2), side, side),
                  state);
}

// A nib's image view shows its picture at its top left, at the picture's size.
void DrawImage(StandIn_ViewImpl& view, CGContextRef context) {
  if (CGImageRef image = ContentImage(view))
    Picture(context, image, CGRectMake(0, 0, CGImageGetWidth(image), CGImageGetHeight(image)),
            false);
}

void DrawGrowBox(StandIn_ViewImpl& view, CGContextRef context) {
  const CGRect bounds = Bounds(view);
  // Three short diagonal ridges in the corner.
  CGContextSetRGBStrokeColor(context, 0.5, 0.5, 0.5, 1);
  CGContextSetLineWidth(context, 1);
  CGContextBeginPath(context);
  for (CGFloat d = 4; d <= 12; d += 4) {
    CGContextMoveToPoint(context, bounds.size.width - d, bounds.size.height - 1);
    CGContextAddLineToPoint(context, bounds.size.width - 1, bounds.size.height - d);
  }
  CGContextStrokePath(context);
}

// One scroll bar: arrows at its ends, a trough and, when the image is larger than the view, a
// thumb whose size and place follow the visible part. The part being tracked looks pressed.
void DrawScrollBar(CGContextRef context, const standin_tb::ScrollBarLayout& layout, bool enabled,
                   ControlPartCode pressed) {
  Fill(context, layout.bar, kFaceDisabled);
  Frame(context, layout.bar, kFrameDisabled);
  const bool scrolls = !CGRectIsEmpty(layout.thumb);
  const UInt32 arrowColour = enabled && scrolls ? kText : kTextDisabled;
  const struct {
    CGRect box;
    Direction direction;
    ControlPartCode part;
  } arrows[] = {
      {layout.decrement, layout.vertical ? Direction::kUp : Direction::kLeft, kControlUpButtonPart},
      {layout.increment, layout.vertical ? Direction::kDown : Direction::kRight,
       kControlDownButtonPart},
  };
  for (const auto& arrow : arrows) {
    if (CGRectIsEmpty(arrow.box))
      continue;
    if (pressed == arrow.part)
      Fill(context, CGRectInset(arrow.box, 1, 1), kFacePressed);
    Frame(context, arrow.box, kFrameDisabled);
    Triangle(context, CGRectInset(arrow.box, 4, 4), arrow.direction, arrowColour);
  }
  if (!scrolls)
    return;
  Bevel(context, layout.thumb,
        !enabled                           ? Look::kDisabled
        : pressed == kControlIndicatorPart ? Look::kPressed
                                           : Look::kNormal);
}

// A scroll view's bars, or a browser's over its rows; the corner between them is filled where a
// scroll view keeps it or where both a browser's bars show.
void DrawScrollBars(StandIn_ViewImpl& view, CGContextRef context) {
  const State state = StateOf(view);
  const CGRect bounds = Bounds(view);
  const CGFloat bar = standin_tb::kScrollBarWidth;
  int shownBars = 0;
  for (bool vertical : {true, false}) {
    const standin_tb::ScrollBarLayout layout = standin_tb::ScrollBarOf(view, vertical);
    if (!layout.Shown())
      continue;
    ++shownBars;
    const bool tracked = view.m_Hilite != kControlNoPart && view.m_HiliteVertical == vertical;
    DrawScrollBar(context, layout, state.enabled,
                  tracked ? view.m_Hilite : ControlPartCode(kControlNoPart));
  }
  if (shownBars == 2 || (shownBars == 1 && !view.m_Browser))
    Fill(context,
         CGRectMake(bounds.size.width - bar + 1, bounds.size.height - bar + 1, bar - 1, bar - 1),
         kFaceDisabled);
}

using Drawer = std::function<void(StandIn_ViewImpl&, CGContextRef)>;

const std::map<std::string, Drawer>& Drawers() {
  static const std::map<std::string, Drawer> drawers{
      {"push", DrawPushButton},   {"check", DrawCheckBox},       {"popup", DrawPopupButton},
      {"slider", DrawSlider},     {"progress", DrawProgressBar}, {"statictext", DrawStaticText},
      {"tab", DrawTabs},          {"textview", DrawTextView},    {"placard", DrawPlacard},
      {"icon", DrawIcon},         {"image", DrawImage},          {"growbox", DrawGrowBox},
      {"bevel", DrawBevelButton},
  };
  return drawers;
}

void DrawWindowFrame(StandIn_ViewImpl& root, CGContextRef context) {
  const standin_tb::WindowFrameLook look = standin_tb::FrameLookOf(root.m_Window);
  if (look.titleBar == 0)
    return;
  const CGFloat width = root.m_Frame.size.width;
  const CGFloat band = look.titleBar;
  Fill(context, CGRectMake(0, 0, width, band), look.active ? kTitleBand : kTitleBandInactive);
  Fill(context, CGRectMake(0, band - 1, width, 1), kFrame);
  // The boxes lie where FindWindow looks for them: 12 wide, from 8, 28 and 48 points in.
  // A box pressed (the root's highlight is its part) shows darker.
  const bool zoomPressed = root.m_Hilite == inZoomIn || root.m_Hilite == inZoomOut;
  const struct {
    bool shown;
    CGFloat left;
    UInt32 colour;
    bool pressed;
  } boxes[] = {{look.closeBox, 8, kCloseBox, root.m_Hilite == inGoAway},
               {look.collapseBox, 28, kCollapseBox, root.m_Hilite == inCollapseBox},
               {look.zoomBox, 48, kZoomBox, zoomPressed}};
  // The title stays centred clear of the boxes shown, with as much room on the right as they
  // take on the left: a palette with a close box alone keeps its title whole while narrow.
  CGFloat boxesEnd = 8;
  for (const auto& box : boxes)
    if (box.shown) {
      Disc(context, CGRectMake(box.left, std::floor((band - 12) / 2), 12, 12),
           !look.active  ? kBoxInactive
           : box.pressed ? kBoxPressed
                         : box.colour);
      boxesEnd = box.left + 20;
    }
  Text(context, look.title,
       CGRectMake(boxesEnd, 0, std::max<CGFloat>(0, width - 2 * boxesEnd), band - 1), kSystemSize,
       look.active ? kText : kTextDisabled, Align::kCentre);
}

CGContextRef ContextOf(EventRef event) {
  CGContextRef context = nullptr;
  standin_tb::Get(event, kEventParamCGContextRef, typeCGContextRef, &context);
  return context;
}

}  // namespace

namespace standin_tb {

void DrawCheckBoxMark(CGContextRef context, const CGRect& box, SInt32 value, bool enabled,
                      bool pressed) {
  Fill(context, box, !enabled ? kFaceDisabled : pressed ? kFacePressed : kField);
  Frame(context, box, enabled ? kFrame : kFrameDisabled);
  const CGRect mark = CGRectInset(box, 2, 2);
  const UInt32 markColour = enabled ? kSelection : kFillDisabled;
  if (value == kControlCheckBoxCheckedValue) {
    // A filled mark with a white tick through its middle.
    Fill(context, mark, markColour);
    CGContextSetRGBStrokeColor(context, 1, 1, 1, 1);
    CGContextSetLineWidth(context, 1.5);
    CGContextBeginPath(context);
    CGContextMoveToPoint(context, mark.origin.x + 1.5, mark.origin.y + 4);
    CGContextAddLineToPoint(context, mark.origin.x + 3.5, mark.origin.y + 6.5);
    CGContextAddLineToPoint(context, mark.origin.x + 6.5, mark.origin.y + 1.5);
    CGContextStrokePath(context);
  } else if (value == kControlCheckBoxMixedValue) {
    Fill(context, mark, markColour);
    Fill(context, CGRectMake(mark.origin.x + 1, CGRectGetMidY(mark) - 1, mark.size.width - 2, 2),
         kSelectedText);
  }
}

CGFloat SliderTrack::CentreAt(CGFloat fraction) const {
  return vertical ? start + travel * (1 - fraction) : start + travel * fraction;
}

CGFloat SliderTrack::FractionAt(CGFloat along) const {
  if (travel <= 0)
    return 0;
  const CGFloat f = std::clamp<CGFloat>((along - start) / travel, 0, 1);
  return vertical ? 1 - f : f;
}

CGRect SliderTrack::Thumb(const CGSize& bounds, CGFloat fraction) const {
  const CGFloat breadth = vertical ? bounds.width : bounds.height;
  const CGFloat along = std::round(CentreAt(fraction) - kThumbLength / 2);
  const CGFloat across = std::floor((breadth - kThumbBreadth) / 2);
  return vertical ? CGRectMake(across, along, kThumbBreadth, kThumbLength)
                  : CGRectMake(along, across, kThumbLength, kThumbBreadth);
}

SliderTrack SliderTrackOf(const CGSize& bounds) {
  const bool vertical = bounds.height > bounds.width;
  const CGFloat length = vertical ? bounds.height : bounds.width;
  return SliderTrack{vertical, kThumbLength / 2, std::max<CGFloat>(0, length - kThumbLength)};
}

CGFloat ValueFraction(const StandIn_ViewImpl& view) {
  return Fraction(view);
}

CGFloat ScrollBarLayout::OriginForThumbAt(CGFloat leading) const {
  const CGFloat room = Length(trough) - Length(thumb);
  if (room <= 0 || image <= shown)
    return 0;
  const CGFloat f = std::clamp<CGFloat>((leading - Start(trough)) / room, 0, 1);
  return f * (image - shown);
}

ControlPartCode ScrollBarLayout::PartAt(const CGPoint& p) const {
  if (CGRectContainsPoint(decrement, p))
    return kControlUpButtonPart;
  if (CGRectContainsPoint(increment, p))
    return kControlDownButtonPart;
  if (CGRectIsEmpty(thumb) || !CGRectContainsPoint(trough, p))
    return kControlNoPart;
  if (Along(p) < Start(thumb))
    return kControlPageUpPart;
  if (Along(p) >= Start(thumb) + Length(thumb))
    return kControlPageDownPart;
  return kControlIndicatorPart;
}

ScrollBarLayout ScrollBarOf(const StandIn_ViewImpl& scrollView, bool vertical) {
  // A browser's bars frame its rows under the header and show only while the rows or columns
  // need them, each running on into the corner while the other is hidden; a scroll view's frame
  // all of it and keep the corner.
  const bool browser = scrollView.m_Browser != nullptr;
  const StandIn_ScrollInfo info = browser ? BrowserScrollInfo(scrollView) : scrollView.m_ScrollInfo;
  const CGRect area =
      browser ? BrowserScrollArea(scrollView)
              : CGRectMake(0, 0, scrollView.m_Frame.size.width, scrollView.m_Frame.size.height);
  const bool corner = !browser || (info.imageSize.width > info.viewSize.width &&
                                   info.imageSize.height > info.viewSize.height);
  const CGFloat right = CGRectGetMaxX(area) - kScrollBarWidth;
  const CGFloat bottom = CGRectGetMaxY(area) - kScrollBarWidth;
  const CGFloat down = corner ? bottom + 1 - area.origin.y : area.size.height;
  const CGFloat across = corner ? right + 1 - area.origin.x : area.size.width;
  ScrollBarLayout layout{};
  layout.vertical = vertical;
  layout.bar =
      vertical ? CGRectMake(right, area.origin.y, kScrollBarWidth, std::max<CGFloat>(0, down))
               : CGRectMake(area.origin.x, bottom, std::max<CGFloat>(0, across), kScrollBarWidth);
  layout.image = vertical ? info.imageSize.height : info.imageSize.width;
  layout.shown = vertical ? info.viewSize.height : info.viewSize.width;
  layout.origin = vertical ? info.origin.y : info.origin.x;
  layout.autoHide = scrollView.m_AutoHide || browser;
  const CGFloat length = layout.Length(layout.bar);
  // Too short a bar for two arrows shows none.
  const CGFloat arrow = length >= 2 * kScrollBarWidth ? kScrollBarWidth : 0;
  auto span = [&](CGFloat from, CGFloat size) {
    const CGRect& b = layout.bar;
    return vertical ? CGRectMake(b.origin.x, b.origin.y + from, b.size.width, size)
                    : CGRectMake(b.origin.x + from, b.origin.y, size, b.size.height);
  };
  layout.decrement = arrow > 0 ? span(0, arrow) : CGRectMake(0, 0, 0, 0);
  layout.increment = arrow > 0 ? span(length - arrow, arrow) : CGRectMake(0, 0, 0, 0);
  layout.trough = span(arrow, std::max<CGFloat>(0, length - 2 * arrow));
  layout.thumb = CGRectMake(0, 0, 0, 0);
  if (layout.image <= layout.shown || layout.image <= 0)
    return layout;
  const CGRect inner =
      vertical ? CGRectInset(layout.trough, 2, 0) : CGRectInset(layout.trough, 0, 2);
  const CGFloat room = layout.Length(inner);
  const CGFloat thumb =
      std::min(room, std::max<CGFloat>(16, std::round(room * layout.shown / layout.image)));
  if (thumb <= 0)
    return layout;
  const CGFloat at = std::round(
      (room - thumb) * std::clamp<CGFloat>(layout.origin / (layout.image - layout.shown), 0, 1));
  layout.thumb = vertical
                     ? CGRectMake(inner.origin.x, inner.origin.y + at, inner.size.width, thumb)
                     : CGRectMake(inner.origin.x + at, inner.origin.y, thumb, inner.size.height);
  return layout;
}

UInt32 TextOffsetAt(const StandIn_ViewImpl& view, HIPoint where) {
  if (!view.m_TextObject)
    return 0;
  const std::u16string& text = view.m_TextObject->text;
  const CGRect box = TextBox(view);
  const std::vector<std::u16string> lines = WrapLines(text, kViewsSize, box.size.width);
  const std::size_t row = static_cast<std::size_t>(std::clamp<double>(
      std::floor((where.y - box.origin.y) / kLineHeight), 0, double(lines.size() - 1)));
  // The lines hold the text's characters in order; each break between two lines leaves out the
  // space or line break it broke at, and a line that follows leaves out the spaces before it.
  std::size_t start = 0;
  for (std::size_t i = 0; i < row; ++i) {
    start = std::min(start + lines[i].size() + 1, text.size());
    while (!lines[i + 1].empty() && start < text.size() && text[start] == u' ')
      ++start;
  }
  // The place between two characters nearest the point.
  const std::u16string& line = lines[row];
  const double x = where.x - box.origin.x;
  std::size_t nearest = 0;
  double distance = std::fabs(x);
  for (std::size_t k = 1; k <= line.size(); ++k) {
    const double d = std::fabs(TextWidth(line.substr(0, k), kViewsSize) - x);
    if (d >= distance)
      break;  // the places only move further right
    nearest = k;
    distance = d;
  }
  return static_cast<UInt32>(std::min(start + nearest, text.size()));
}

OSStatus DrawStandardView(StandIn_ViewImpl* view, EventRef event) {
  if (view->m_Browser)
    return DrawBrowser(view, event);
  CGContextRef context = ContextOf(event);
  if (context == nullptr)
    return eventNotHandledErr;
  if (view->m_Kind == "root" && view->m_Window) {
    DrawWindowFrame(*view, context);
    return noErr;
  }
  auto found = Drawers().find(view->m_Kind);
  if (found == Drawers().end())
    return eventNotHandledErr;
  found->second(*view, context);
  return noErr;
}

bool DrawsOverSubviews(const StandIn_ViewImpl& view) {
  return HasScrollBars(view);
}

void DrawOverSubviews(StandIn_ViewImpl* view, CGContextRef context) {
  if (HasScrollBars(*view))
    DrawScrollBars(*view, context);
}

ControlPartCode TabAt(const StandIn_ViewImpl& view, HIPoint where) {
  const std::vector<CGRect> tabs = TabRects(view);
  for (std::size_t i = 0; i < tabs.size(); ++i)
    if (CGRectContainsPoint(tabs[i], where))
      return static_cast<ControlPartCode>(i + 1);
  return kControlNoPart;
}

}  // namespace standin_tb

std::string standin_seam::ViewShownText(StandIn_HIView* view) {
  StandIn_ViewImpl* impl = view ? standin_tb::View(view) : nullptr;
  return impl ? standin_files::Utf16ToUtf8(impl->m_ShownText) : std::string();
}
