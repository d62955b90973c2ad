// Toolbars and toolbar items of the Mac stand-in (see HIToolbox/HIToolbar.h).
#include <HIToolbox/HIToolbar.h>

#include "iStandInRedraw.h"
#include "iStandInToolbar.h"
#include "iStandInToolbox.h"

#include "../Appearance/iStandInTheme.h"

#include <algorithm>
#include <cmath>

namespace {

using standin_tb::ItemOf;
using standin_tb::kDragTrackingTag;
using standin_tb::kStandInCreator;
using standin_tb::ToolbarItem;

const char kItemClassID[] = "com.apple.hitoolbaritem";
const char kToolbarClassID[] = "com.apple.hitoolbar";
class ToolbarView;

// A toolbar: the items its delegate makes, its display settings and, while set on a window and
// shown, the ToolbarView that draws them. Its delegate's handlers sit on its own event target.
class Toolbar final : public StandIn_HIObject {
public:
  Toolbar() : StandIn_HIObject(standin_tb::HIObjectTypeID()) {
    // Counted as a toolbar instance here, so the base destructor counts it down.
    StandInCore().classID = kToolbarClassID;
    standin_tb::CountInstance(kToolbarClassID, +1);
  }

  // Asks the delegate for the default items once.
  void MakeItems();
  // The window the toolbar is set on (null: none); the items' views are in it, so their events
  // (a button's command) go on to the window.
  void Bind(WindowRef window);
  // Shows the toolbar in a band of its window below the title band, its custom views in the
  // window's view tree; hides it again (windowGoing: the window is closing and hears nothing).
  void Show();
  void Hide(bool windowGoing);

  CFHeld<CFStringRef> m_Identifier;
  // Stored at creation and only read back.
  OptionBits m_Attributes = 0;
  HIToolbarDisplayMode m_Mode = kHIToolbarDisplayModeDefault;
  HIToolbarDisplaySize m_Size = kHIToolbarDisplaySizeDefault;
  // Holds the items MakeItems made; the array's callbacks retain each one.
  CFHeld<CFMutableArrayRef> m_Items;
  // Set on the first MakeItems even when the delegate answers nothing, so the delegate is asked
  // once per toolbar.
  bool m_ItemsMade = false;
  WindowRef m_Window = nullptr;
  ToolbarView* m_Shown = nullptr;  // its view while it shows in its window (held by the root)
};

Toolbar* ToolbarOf(HIToolbarRef toolbar) {
  // Null for a null ref or any object that is not a toolbar.
  return dynamic_cast<Toolbar*>(toolbar);
}

// Where a shown toolbar puts its items: cells side by side from the left, each as wide as its
// content (the custom view, or the icon) or its label, whichever is wider, with padding; the
// content at the top of the band, the label under it.
constexpr CGFloat kBandMargin = 4;
// Added on both sides of each cell's content, and also before the first cell.
constexpr CGFloat kItemPadding = 8;
constexpr CGFloat kLabelHeight = 15;
constexpr CGFloat kLabelGap = 2;

// One item's place in the band, recomputed by each LayOutCells call.
struct ItemCell {
  ToolbarItem* item;
  CGRect cell;     // in the band
  CGRect content;  // the icon's or the custom view's place
  CGRect label;
};

// Only label-only mode hides icons; the default shows them.
bool ShowsIcons(const Toolbar& toolbar) {
  return toolbar.m_Mode != kHIToolbarDisplayModeLabelOnly;
}
// Only icon-only mode hides labels; the default shows them.
bool ShowsLabels(const Toolbar& toolbar) {
  return toolbar.m_Mode != kHIToolbarDisplayModeIconOnly;
}
CGFloat IconSide(const Toolbar& toolbar) {
  // Only the small size gives 24; the default and any other size give 32.
  return toolbar.m_Size == kHIToolbarDisplaySizeSmall ? 24 : 32;
}

std::u16string LabelOf(const ToolbarItem& item) {
  return standin_tb::Units(item.m_Label.Get());
}

CGSize ContentSize(const Toolbar& toolbar, const ToolbarItem& item) {
  // A custom view's frame size counts even in label-only mode; other items get an icon square or
  // nothing.
  if (item.m_View.Get())
    return standin_tb::View(item.m_View.Get())->m_Frame.size;
  return ShowsIcons(toolbar) ? CGSizeMake(IconSide(toolbar), IconSide(toolbar)) : CGSizeMake(0, 0);
}

std::vector<ToolbarItem*> ItemsOf(const Toolbar& toolbar) {
  std::vector<ToolbarItem*> items;
  for (CFIndex i = 0; i < CFArrayGetCount(toolbar.m_Items.Get()); ++i) {
    auto ref = static_cast<HIToolbarItemRef>(
        const_cast<void*>(CFArrayGetValueAtIndex(toolbar.m_Items.Get(), i)));
    // Array entries that are not toolbar items are left out of layout and drawing.
    if (ToolbarItem* item = dynamic_cast<ToolbarItem*>(ref))
      items.push_back(item);
  }
  return items;
}

CGFloat BandHeight(const Toolbar& toolbar) {
  // Example: default mode and size with no custom views gives ceil(8 + 32 + 2 + 15) = 57; small
  // icons give 49, label-only gives 25, and a custom view 40 tall makes it 65.
  CGFloat content = ShowsIcons(toolbar) ? IconSide(toolbar) : 0;
  for (ToolbarItem* item : ItemsOf(toolbar))
    content = std::max(content, ContentSize(toolbar, *item).height);
  return std::ceil(2 * kBandMargin + content +
                   (ShowsLabels(toolbar) ? kLabelGap + kLabelHeight : 0));
}

std::vector<ItemCell> LayOutCells(const Toolbar& toolbar) {
  std::vector<ItemCell> cells;
  // The height of the content row, which is the tallest content; 32 in the default band of 57.
  CGFloat content =
      BandHeight(toolbar) - 2 * kBandMargin - (ShowsLabels(toolbar) ? kLabelGap + kLabelHeight : 0);
  CGFloat x = kItemPadding;
  for (ToolbarItem* item : ItemsOf(toolbar)) {
    const CGSize size = ContentSize(toolbar, *item);
    const CGFloat label =
        ShowsLabels(toolbar)
            ? std::ceil(standin_theme::TextWidth(LabelOf(*item), standin_theme::kSmallSize))
            : 0;
    // Example: a 32-wide icon under a 50-wide label gives a 66-wide cell; the icon sits at x + 17
    // and the label spans the whole cell.
    const CGFloat width = std::max(size.width, label) + 2 * kItemPadding;
    ItemCell cell{item, CGRectMake(x, 0, width, BandHeight(toolbar)), CGRectMake(0, 0, 0, 0),
                  CGRectMake(0, 0, 0, 0)};
    cell.content =
        CGRectMake(std::round(x + (width - size.width) / 2),
                   std::round(kBandMargin + (content - size.height) / 2), size.width, size.height);
    if (ShowsLabels(toolbar))
      cell.label = CGRectMake(x, kBandMargin + content + kLabelGap, width, kLabelHeight);
    cells.push_back(cell);
    x += width;
  }
  return cells;
}

// The view a shown toolbar draws in: the band's face, each item's icon and label; the custom
// items' views are its subviews.
class ToolbarView final : public StandIn_ViewImpl {
public:
  explicit ToolbarView(Toolbar* toolbar)
      : StandIn_ViewImpl(standin_tb::kToolbarViewKind),
        m_Toolbar(toolbar) {}

  // Handles only control events aimed at this very view while it still has a toolbar; everything
  // else goes to the base view.
  OSStatus StandardHandler(EventRef event) override {
    ControlRef control = nullptr;
    if (GetEventClass(event) != kEventClassControl || m_Toolbar == nullptr ||
        !standin_tb::Get(event, kEventParamDirectObject, typeControlRef, &control) ||
        control != this)
      return StandIn_ViewImpl::StandardHandler(event);
    CGContextRef context = nullptr;
    switch (GetEventKind(event)) {
      case kEventControlDraw:
        // Without a context the draw falls through to the base handler.
        if (!standin_tb::Get(event, kEventParamCGContextRef, typeCGContextRef, &context))
          break;
        Draw(context);
        return noErr;
      case kEventControlHitTest: {
        HIPoint where{0, 0};
        standin_tb::Get(event, kEventParamMouseLocation, typeHIPoint, &where);
        // Answers part 0, no part, outside every clickable cell.
        const ControlPartCode part = ItemPartAt(where);
        SetEventParameter(event, kEventParamControlPart, typeControlPartCode, sizeof part, &part);
        return noErr;
      }
      case kEventControlHit: {
        ControlPartCode part = kControlNoPart;
        standin_tb::Get(event, kEventParamControlPart, typeControlPartCode, &part);
        // The item's command goes to the window as a control's does, and on to the application.
        ToolbarItem* item = ItemOfPart(part);
        // Disabled items and items with no command send nothing but still count as handled.
        if (item && item->m_Enabled && item->m_Command != 0)
          standin_tb::SendControlCommand(this, item->m_Command);
        return noErr;
      }
      default:
        break;
    }
    return StandIn_ViewImpl::StandardHandler(event);
  }

  // Public so that Hide can null it, after which the view no longer draws or handles hits.
  Toolbar* m_Toolbar;

private:
  // A click presses the enabled item whose cell holds the point, numbered from 1 in the order
  // of the cells; items with a view of their own take their clicks in that view.
  ControlPartCode ItemPartAt(HIPoint where) const {
    const std::vector<ItemCell> cells = LayOutCells(*m_Toolbar);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const ToolbarItem& item = *cells[i].item;
      if (CGRectContainsPoint(cells[i].cell, where) && item.m_Enabled && !item.m_View.Get())
        return static_cast<ControlPartCode>(i + 1);
    }
    return kControlNoPart;
  }

  ToolbarItem* ItemOfPart(ControlPartCode part) const {
    const std::vector<ItemCell> cells = LayOutCells(*m_Toolbar);
    // Part 0 and parts past the cell count map to no item.
    if (part < 1 || static_cast<std::size_t>(part) > cells.size())
      return nullptr;
    return cells[static_cast<std::size_t>(part) - 1].item;
  }

  void Draw(CGContextRef context) {
    using namespace standin_theme;
    const CGRect band = CGRectMake(0, 0, m_Frame.size.width, m_Frame.size.height);
    // The band's colour follows whether its window is active.
    const bool active = IsWindowActive(HIViewGetWindow(this));
    Fill(context, band, active ? kTitleBand : kTitleBandInactive);
    // A one-point line in the frame colour along the band's bottom edge.
    Fill(context, CGRectMake(0, band.size.height - 1, band.size.width, 1), kFrame);
    const std::vector<ItemCell> cells = LayOutCells(*m_Toolbar);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const ItemCell& cell = cells[i];
      const bool enabled = cell.item->m_Enabled;
      // Pressed, the item's icon (its label when it shows none) sits on a darker patch.
      if (static_cast<std::size_t>(m_Hilite) == i + 1)
        Bevel(context, cell.content.size.width > 0 ? CGRectInset(cell.content, -3, -3) : cell.label,
              Look::kPressed);
      // Custom items draw themselves as subviews; icons are drawn only for the rest and dimmed
      // when disabled.
      if (!cell.item->m_View.Get() && ShowsIcons(*m_Toolbar))
        Picture(context, cell.item->m_Image.Get(), cell.content, !enabled);
      // The label is drawn in every mode; in icon-only mode its rect is zero.
      Text(context, LabelOf(*cell.item), cell.label, kSmallSize, enabled ? kText : kTextDisabled,
           Align::kCentre);
    }
  }
};

// Adds one reference and hands back the same ref; null passes through. Used for out values the
// caller must release and for references CFHeld takes over.
template <class Ref>
Ref Retained(Ref ref) {
  if (ref)
    CFRetain(ref);
  return ref;
}

// Runs a change on an item; paramErr for an object that is no toolbar item.
template <class Change>
OSStatus ChangeItem(const char* call, HIToolbarItemRef item, Change change) {
  // Getters go through it too; the entry check comes first, then the item check.
  if (OSStatus err = standin_tb::EnterCall(call))
    return err;
  ToolbarItem* impl = ItemOf(item);
  if (impl == nullptr)
    return paramErr;
  change(*impl);
  return noErr;
}

// The toolbar counterpart of ChangeItem, with paramErr for an object that is not a toolbar.
template <class Change>
OSStatus ChangeToolbar(const char* call, HIToolbarRef toolbar, Change change) {
  if (OSStatus err = standin_tb::EnterCall(call))
    return err;
  Toolbar* impl = ToolbarOf(toolbar);
  if (impl == nullptr)
    return paramErr;
  change(*impl);
  return noErr;
}

// Puts a view that is the root of its own tree into the window (or out of it, for null).
void PutInWindow(HIViewRef view, WindowRef window) {
  StandIn_ViewImpl* impl = standin_tb::View(view);
  // Views inside another view's tree are left alone; only a root view is given the window.
  if (impl && impl->m_Superview == nullptr)
    impl->m_Window = window;
}

// Asks a custom item for its view and sizes the view by its constraints; x is where the view goes
// and moves past it.
void MakeCustomView(ToolbarItem* item, WindowRef window, CGFloat* x) {
  // Only items made through HIObjectCreate with a registered subclass are asked for a view; other
  // items keep none.
  if (item->StandInCore().subclass == nullptr)
    return;
  standin_tb::EventHolder create(kEventClassToolbarItem, kEventToolbarItemCreateCustomView);
  HIToolbarItemRef ref = item;
  create.Set(kEventParamDirectObject, typeHIToolbarItemRef, ref);
  ControlRef view = nullptr;
  if (create.SendTo(HIObjectGetEventTarget(item)) != noErr ||
      !standin_tb::Get(create.Get(), kEventParamControlRef, typeControlRef, &view) ||
      view == nullptr)
    return;
  item->m_View.Reset(view);  // the item takes the answered reference over
  PutInWindow(view, window);
  standin_tb::EventHolder constraints(kEventClassControl, kEventControlGetSizeConstraints);
  constraints.Set(kEventParamDirectObject, typeControlRef, view);
  // Both sizes start at zero and only the minimum is read back, so a view that does not answer the
  // constraints gets a 0 by 0 frame.
  HISize minimum{0, 0};
  HISize maximum{0, 0};
  constraints.Set(kEventParamMinimumSize, typeHISize, minimum);
  constraints.Set(kEventParamMaximumSize, typeHISize, maximum);
  if (constraints.SendTo(GetControlEventTarget(view)) == noErr)
    standin_tb::Get(constraints.Get(), kEventParamMinimumSize, typeHISize, &minimum);
  // The minimum size becomes the frame size, which then sets the item's cell size; Show later
  // moves the view into its cell.
  const HIRect frame = CGRectMake(*x, 0, minimum.width, minimum.height);
  HIViewSetFrame(view, &frame);
  *x += minimum.width;
}

void Toolbar::MakeItems() {
  if (m_ItemsMade)
    return;
  // Set before asking, so a failed or reentrant ask does not ask again.
  m_ItemsMade = true;
  CFHeld<CFMutableArrayRef> identifiers(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
  HIToolbarRef self = this;
  {
    standin_tb::EventHolder ask(kEventClassToolbar, kEventToolbarGetDefaultIdentifiers);
    ask.Set(kEventParamToolbar, typeHIToolbarRef, self);
    ask.Set(kEventParamMutableArray, typeCFMutableArrayRef, identifiers.Get());
    // The delegate's handlers on this toolbar's target fill the array; an unhandled ask leaves the
    // toolbar with no items.
    if (ask.SendTo(&StandInCore().target) != noErr)
      return;
  }
  CGFloat x = 0;
  for (CFIndex i = 0; i < CFArrayGetCount(identifiers.Get()); ++i) {
    auto identifier = static_cast<CFStringRef>(CFArrayGetValueAtIndex(identifiers.Get(), i));
    standin_tb::EventHolder create(kEventClassToolbar, kEventToolbarCreateItemWithIdentifier);
    create.Set(kEventParamToolbar, typeHIToolbarRef, self);
    create.Set(kEventParamToolbarItemIdentifier, typeCFStringRef, identifier);
    HIToolbarItemRef item = nullptr;
    // Identifiers for which the delegate makes no item are skipped.
    if (create.SendTo(&StandInCore().target) != noErr ||
        !standin_tb::Get(create.Get(), kEventParamToolbarItem, typeHIToolbarItemRef, &item) ||
        item == nullptr)
      continue;
    // The answered reference is released at the end of the step while the array keeps its own, so
    // an object that is not a toolbar item is not kept.
    CFHeld<HIToolbarItemRef> adopted(item);
    if (ToolbarItem* impl = ItemOf(item)) {
      CFArrayAppendValue(m_Items.Get(), item);
      MakeCustomView(impl, m_Window, &x);
    }
  }
}

void Toolbar::Show() {
  // Nothing happens while already shown or without a window.
  if (m_Shown || m_Window == nullptr)
    return;
  MakeItems();
  auto* view = new ToolbarView(this);
  HIViewAddSubview(HIViewGetRoot(m_Window), view);
  // The root's reference is the only one kept; m_Shown does not own the view.
  CFRelease(view);  // the root holds it
  m_Shown = view;
  for (const ItemCell& cell : LayOutCells(*this)) {
    // Each item learns the view that shows it, so label, image and enabled changes mark that view
    // for redraw.
    cell.item->m_ShownIn = view;
    if (HIViewRef itemView = cell.item->m_View.Get()) {
      // The custom view was a root in the window through PutInWindow; it stops being one before it
      // becomes a subview.
      standin_tb::View(itemView)->m_Window = nullptr;  // no longer a root of its own
      HIViewAddSubview(view, itemView);
      HIViewSetFrame(itemView, &cell.content);
    }
  }
  // The window's band height is set to make room for the toolbar.
  standin_tb::SetToolbarBand(m_Window, static_cast<short>(BandHeight(*this)));
}

void Toolbar::Hide(bool windowGoing) {
  ToolbarView* view = m_Shown;
  if (view == nullptr)
    return;
  // Both links are cut before removal, so the view handles no toolbar events while it goes.
  m_Shown = nullptr;
  view->m_Toolbar = nullptr;
  for (ToolbarItem* item : ItemsOf(*this)) {
    item->m_ShownIn = nullptr;
    if (HIViewRef itemView = item->m_View.Get()) {
      HIViewRemoveFromSuperview(itemView);  // the item keeps its own reference
      // Each custom view goes back to being a root in the window, kept alive by its item.
      PutInWindow(itemView, m_Window);
    }
  }
  HIViewRemoveFromSuperview(view);  // frees it
  if (!windowGoing)
    standin_tb::SetToolbarBand(m_Window, 0);
}

void Toolbar::Bind(WindowRef window) {
  if (window != m_Window)
    Hide(window == nullptr);
  m_Window = window;
  for (CFIndex i = 0; i < CFArrayGetCount(m_Items.Get()); ++i) {
    auto item =
        static_cast<HIToolbarItemRef>(const_cast<void*>(CFArrayGetValueAtIndex(m_Items.Get(), i)));
    if (ToolbarItem* impl = ItemOf(item))
      PutInWindow(impl->m_View.Get(), window);
  }
}

// The window's toolbar, released when the window closes.
OSStatus ReleaseToolbarOnClose(EventHandlerCallRef, EventRef event, void*) {
  WindowRef window = nullptr;
  standin_tb::Get(event, kEventParamDirectObject, typeWindowRef, &window);
  HIToolbarRef toolbar = nullptr;
  if (window && GetWindowProperty(window, kStandInCreator, kEventClassToolbar, sizeof toolbar,
                                  nullptr, &toolbar) == noErr) {
    // The property is removed before the release, so the window no longer names the toolbar.
    RemoveWindowProperty(window, kStandInCreator, kEventClassToolbar);
    if (toolbar) {
      ToolbarOf(toolbar)->Bind(nullptr);
      CFRelease(toolbar);
    }
  }
  // Reported as not handled, so other handlers for the close still run.
  return eventNotHandledErr;
}

}  // namespace

namespace standin_tb {

StandIn_HIObject* NewToolbarItemObject() {
  // Made with no class id; HIObjectCreate sets and counts the subclass's id.
  return new ToolbarItem;
}

}  // namespace standin_tb

OSStatus HIToolbarCreate(CFStringRef inIdentifier, OptionBits inAttributes,
                         HIToolbarRef* outToolbar) {
  if (outToolbar == nullptr)
    return paramErr;
  *outToolbar = nullptr;
  if (OSStatus err = standin_tb::EnterCall("HIToolbarCreate"))
    return err;
  auto* toolbar = new Toolbar;
  // The identifier is retained; null is accepted.
  toolbar->m_Identifier.Reset(Retained(inIdentifier));
  toolbar->m_Attributes = inAttributes;
  // Empty until MakeItems fills it.
  toolbar->m_Items.Reset(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
  *outToolbar = toolbar;
  return noErr;
}

OSStatus HIToolbarSetDisplayMode(HIToolbarRef inToolbar, HIToolbarDisplayMode inDisplayMode) {
  return ChangeToolbar("HIToolbarSetDisplayMode", inToolbar,
                       [&](Toolbar& t) { t.m_Mode = inDisplayMode; });
}

OSStatus HIToolbarGetDisplayMode(HIToolbarRef inToolbar, HIToolbarDisplayMode* outDisplayMode) {
  // The output is checked before the entry check; a null ref or an object that is not a toolbar
  // gives paramErr.
  if (outDisplayMode == nullptr)
    return paramErr;
  return ChangeToolbar("HIToolbarGetDisplayMode", inToolbar,
                       [&](Toolbar& t) { *outDisplayMode = t.m_Mode; });
}

OSStatus HIToolbarSetDisplaySize(HIToolbarRef inToolbar, HIToolbarDisplaySize inSize) {
  return ChangeToolbar("HIToolbarSetDisplaySize", inToolbar,
                       [&](Toolbar& t) { t.m_Size = inSize; });
}

OSStatus HIToolbarGetDisplaySize(HIToolbarRef inToolbar, HIToolbarDisplaySize* outSize) {
  if (outSize == nullptr)
    return paramErr;
  return ChangeToolbar("HIToolbarGetDisplaySize", inToolbar,
                       [&](Toolbar& t) { *outSize = t.m_Size; });
}

OSStatus HIToolbarGetAttributes(HIToolbarRef inToolbar, OptionBits* outAttributes) {
  if (outAttributes == nullptr)
    return paramErr;
  return ChangeToolbar("HIToolbarGetAttributes", inToolbar,
                       [&](Toolbar& t) { *outAttributes = t.m_Attributes; });
}

OSStatus HIToolbarCopyIdentifier(HIToolbarRef inToolbar, CFStringRef* outIdentifier) {
  if (outIdentifier == nullptr)
    return paramErr;
  return ChangeToolbar("HIToolbarCopyIdentifier", inToolbar,
                       [&](Toolbar& t) { *outIdentifier = Retained(t.m_Identifier.Get()); });
}

OSStatus HIToolbarCopyItems(HIToolbarRef inToolbar, CFArrayRef* outItems) {
  if (outItems == nullptr)
    return paramErr;
  *outItems = nullptr;
  return ChangeToolbar("HIToolbarCopyItems", inToolbar, [&](Toolbar& t) {
    // Copying makes the default items first if they were not made yet; the copy retains every item
    // and the caller releases it.
    t.MakeItems();
    *outItems = CFArrayCreateCopy(nullptr, t.m_Items.Get());
  });
}

OSStatus HIToolbarItemCreate(CFStringRef inIdentifier, OptionBits inOptions,
                             HIToolbarItemRef* outItem) {
  if (outItem == nullptr)
    return paramErr;
  *outItem = nullptr;
  if (OSStatus err = standin_tb::EnterCall("HIToolbarItemCreate"))
    return err;
  auto* item = new ToolbarItem;
  // Counted under the item class id, so the base destructor counts it down.
  item->StandInCore().classID = kItemClassID;
  standin_tb::CountInstance(kItemClassID, +1);
  item->m_Identifier.Reset(Retained(inIdentifier));
  item->m_Attributes = inOptions;
  *outItem = item;
  return noErr;
}

OSStatus HIToolbarItemCopyIdentifier(HIToolbarItemRef inItem, CFStringRef* outIdentifier) {
  if (outIdentifier == nullptr)
    return paramErr;
  return ChangeItem("HIToolbarItemCopyIdentifier", inItem,
                    [&](ToolbarItem& i) { *outIdentifier = Retained(i.m_Identifier.Get()); });
}

OSStatus HIToolbarItemGetAttributes(HIToolbarItemRef inItem, OptionBits* outAttributes) {
  if (outAttributes == nullptr)
    return paramErr;
  return ChangeItem("HIToolbarItemGetAttributes", inItem,
                    [&](ToolbarItem& i) { *outAttributes = i.m_Attributes; });
}

OSStatus HIToolbarItemSetLabel(HIToolbarItemRef inItem, CFStringRef inLabel) {
  return ChangeItem("HIToolbarItemSetLabel", inItem, [&](ToolbarItem& i) {
    i.m_Label.Reset(Retained(inLabel));
    // Marks the showing view for redraw; m_ShownIn is null while the toolbar is hidden.
    standin_tb::MarkDirty(i.m_ShownIn);
  });
}

OSStatus HIToolbarItemCopyLabel(HIToolbarItemRef inItem, CFStringRef* outLabel) {
  if (outLabel == nullptr)
    return paramErr;
  return ChangeItem("HIToolbarItemCopyLabel", inItem,
                    [&](ToolbarItem& i) { *outLabel = Retained(i.m_Label.Get()); });
}

OSStatus HIToolbarItemSetHelpText(HIToolbarItemRef inItem, CFStringRef inShortText,
                                  CFStringRef inLongText) {
  return ChangeItem("HIToolbarItemSetHelpText", inItem, [&](ToolbarItem& i) {
    i.m_ShortHelp.Reset(Retained(inShortText));
    i.m_LongHelp.Reset(Retained(inLongText));
  });
}

OSStatus HIToolbarItemCopyHelpText(HIToolbarItemRef inItem, CFStringRef* outShortText,
                                   CFStringRef* outLongText) {
  // Either output may be null; each one filled gets a new reference.
  return ChangeItem("HIToolbarItemCopyHelpText", inItem, [&](ToolbarItem& i) {
    if (outShortText)
      *outShortText = Retained(i.m_ShortHelp.Get());
    if (outLongText)
      *outLongText = Retained(i.m_LongHelp.Get());
  });
}

OSStatus HIToolbarItemSetImage(HIToolbarItemRef inItem, CGImageRef inImage) {
  return ChangeItem("HIToolbarItemSetImage", inItem, [&](ToolbarItem& i) {
    i.m_Image.Reset(Retained(inImage));
    standin_tb::MarkDirty(i.m_ShownIn);
  });
}

OSStatus HIToolbarItemCopyImage(HIToolbarItemRef inItem, CGImageRef* outImage) {
  if (outImage == nullptr)
    return paramErr;
  return ChangeItem("HIToolbarItemCopyImage", inItem,
                    [&](ToolbarItem& i) { *outImage = Retained(i.m_Image.Get()); });
}

OSStatus HIToolbarItemSetCommandID(HIToolbarItemRef inItem, MenuCommand inCommandID) {
  return ChangeItem("HIToolbarItemSetCommandID", inItem,
                    [&](ToolbarItem& i) { i.m_Command = inCommandID; });
}

OSStatus HIToolbarItemGetCommandID(HIToolbarItemRef inItem, MenuCommand* outCommandID) {
  if (outCommandID == nullptr)
    return paramErr;
  return ChangeItem("HIToolbarItemGetCommandID", inItem,
                    [&](ToolbarItem& i) { *outCommandID = i.m_Command; });
}

OSStatus HIToolbarItemSetEnabled(HIToolbarItemRef inItem, Boolean inEnabled) {
  return ChangeItem("HIToolbarItemSetEnabled", inItem, [&](ToolbarItem& i) {
    i.m_Enabled = inEnabled;
    // Redraws the showing view, as a label change does.
    standin_tb::MarkDirty(i.m_ShownIn);
  });
}

Boolean HIToolbarItemIsEnabled(HIToolbarItemRef inItem) {
  ToolbarItem* item = ItemOf(inItem);
  // False for a null ref or an object that is not an item, as well as for a disabled item.
  return item && item->m_Enabled;
}

OSStatus HIToolbarItemSetMenu(HIToolbarItemRef inItem, MenuRef inMenu) {
  return ChangeItem("HIToolbarItemSetMenu", inItem, [&](ToolbarItem& i) {
    i.m_Menu.Reset(Retained(inMenu));
    // A new menu starts closed.
    i.m_MenuOpened = false;
  });
}

MenuRef HIToolbarItemCopyMenu(HIToolbarItemRef inItem) {
  ToolbarItem* item = ItemOf(inItem);
  // A new reference for the caller, or null for no menu or an object that is not an item.
  return item ? Retained(item->m_Menu.Get()) : nullptr;
}

OSStatus SetWindowToolbar(WindowRef inWindow, HIToolbarRef inToolbar) {
  if (OSStatus err = standin_tb::EnterCall("SetWindowToolbar"))
    return err;
  if (inWindow == nullptr)
    return errInvalidWindowRef;
  // Null removes the window's toolbar; any other object that is not a toolbar is refused.
  if (inToolbar != nullptr && ToolbarOf(inToolbar) == nullptr)
    return paramErr;
  HIToolbarRef old = nullptr;
  const bool had = GetWindowProperty(inWindow, kStandInCreator, kEventClassToolbar, sizeof old,
                                     nullptr, &old) == noErr;
  // The close handler is installed only when the window has no toolbar property yet; the property
  // stays, holding null, after a toolbar is removed, so the handler is installed once per window.
  if (!had) {
    const EventTypeSpec closed = {kEventClassWindow, kEventWindowClosed};
    if (OSStatus err = InstallEventHandler(GetWindowEventTarget(inWindow), ReleaseToolbarOnClose, 1,
                                           &closed, nullptr, nullptr))
      return err;
  }
  // The new toolbar is retained and stored before the old one is released, so setting the toolbar
  // already set keeps it alive through that release.
  HIToolbarRef toolbar = Retained(inToolbar);
  SetWindowProperty(inWindow, kStandInCreator, kEventClassToolbar, sizeof toolbar, &toolbar);
  if (old) {
    ToolbarOf(old)->Hide(false);  // the window stays: its band goes
    ToolbarOf(old)->Bind(nullptr);
    CFRelease(old);
  }
  if (toolbar)
    ToolbarOf(toolbar)->Bind(inWindow);
  return noErr;
}

// The third argument is ignored; the toolbar shows or hides at once.
OSStatus ShowHideWindowToolbar(WindowRef inWindow, Boolean inShow, Boolean) {
  if (OSStatus err = standin_tb::EnterCall("ShowHideWindowToolbar"))
    return err;
  if (inWindow == nullptr)
    return errInvalidWindowRef;
  HIToolbarRef toolbar = nullptr;
  GetWindowProperty(inWindow, kStandInCreator, kEventClassToolbar, sizeof toolbar, nullptr,
                    &toolbar);
  if (toolbar == nullptr)
    return noErr;  // nothing to show
  if (inShow)
    ToolbarOf(toolbar)->Show();
  else
    ToolbarOf(toolbar)->Hide(false);
  return noErr;
}

Boolean IsWindowToolbarVisible(WindowRef inWindow) {
  HIToolbarRef toolbar = nullptr;
  // No entry check here; false for a null window, no toolbar, or a toolbar that is not shown.
  return inWindow &&
         GetWindowProperty(inWindow, kStandInCreator, kEventClassToolbar, sizeof toolbar, nullptr,
                           &toolbar) == noErr &&
         toolbar && ToolbarOf(toolbar)->m_Shown != nullptr;
}

OSStatus GetWindowToolbar(WindowRef inWindow, HIToolbarRef* outToolbar) {
  if (OSStatus err = standin_tb::EnterCall("GetWindowToolbar"))
    return err;
  if (inWindow == nullptr || outToolbar == nullptr)
    return paramErr;
  *outToolbar = nullptr;
  // The stored reference comes back without a retain, or null when the window has none.
  GetWindowProperty(inWindow, kStandInCreator, kEventClassToolbar, sizeof *outToolbar, nullptr,
                    outToolbar);
  return noErr;
}

OSStatus SetAutomaticControlDragTrackingEnabledForWindow(WindowRef inWindow, Boolean inTracks) {
  if (OSStatus err = standin_tb::EnterCall("SetAutomaticControlDragTrackingEnabledForWindow"))
    return err;
  if (inWindow == nullptr)
    return errInvalidWindowRef;
  // Stored as a window property under kDragTrackingTag; the property call's result is returned.
  return SetWindowProperty(inWindow, kStandInCreator, kDragTrackingTag, sizeof inTracks, &inTracks);
}
