// Drawing of the menu bar and of menus, and their geometry (see HIToolbox/StandInScreen.h).
#include <HIToolbox/StandInScreen.h>

#include "iStandInToolbox.h"

#include "../Appearance/iStandInTheme.h"
#include "../CoreGraphics/iStandInCG.h"

#include <CoreGraphics/CGDirectDisplay.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace standin_theme;

// Layout measures in points, shared by LayOut, DrawMenu and TitleBoxes so that the rows drawn and
// the rows reported by StandIn_MenuItemBounds agree; an ordinary item row is this tall.
constexpr CGFloat kItemHeight = 19;
// A separator row is this tall, and DrawMenu draws its one-point line at the row's middle, rounded
// down.
constexpr CGFloat kSeparatorHeight = 10;
constexpr CGFloat kMargin = 4;  // above the first item and below the last
// The mark glyph is centred in this column at the left of each row, and the item text starts right
// after it.
constexpr CGFloat kMarkColumn = 20;
constexpr CGFloat kKeyGap = 24;  // between an item's text and its key equivalent
// Kept free at the right of each row; the key equivalent is right-aligned against it and the
// submenu triangle ends at it.
constexpr CGFloat kRightMargin = 12;
// No menu is laid out narrower than this, however short its items are.
constexpr CGFloat kMinimumWidth = 100;
constexpr CGFloat kTitleLeft = 10;
// Each menu bar title box is its text width, rounded up, plus this padding, and the next box
// starts where it ends.
constexpr CGFloat kTitlePadding = 20;

// Turns an item's mark into the glyph drawn in the mark column: the named codes map to their
// Unicode glyphs, any other code of 0x20 or above is drawn as that single UTF-16 unit, and lower
// codes draw nothing.
std::u16string MarkText(CharParameter mark) {
  switch (mark) {
    case noMark:
      return u"";
    case checkMark:
      return u"\u2713";
    case 0x13:  // diamond
      return u"\u25C6";
    case 0xA5:  // bullet, as Mac Roman codes it
      return u"\u2022";
    default:
      return mark >= 0x20 ? std::u16string(1, static_cast<char16_t>(mark)) : u"";
  }
}

// The key equivalent as the menu shows it: the modifiers' glyphs, then the character.
std::u16string KeyText(const standin_tb::MenuItemLook& item) {
  // An item without a key equivalent gets empty key text, so it adds no width to the key column in
  // LayOut.
  if (item.key == 0)
    return u"";
  std::u16string text;
  // The modifier glyphs always come in the order Control, Option, Shift, Command, and Command is
  // shown unless the item sets kMenuNoCommandModifier.
  if (item.keyModifiers & kMenuControlModifier)
    text += u"\u2303";
  if (item.keyModifiers & kMenuOptionModifier)
    text += u"\u2325";
  if (item.keyModifiers & kMenuShiftModifier)
    text += u"\u21E7";
  if (!(item.keyModifiers & kMenuNoCommandModifier))
    text += u"\u2318";
  // Only lower-case ASCII letters are raised to upper case, so a key of 'q' with no modifiers
  // shows as the Command glyph followed by Q.
  const char16_t key = item.key >= u'a' && item.key <= u'z'
                           ? static_cast<char16_t>(item.key - u'a' + u'A')
                           : static_cast<char16_t>(item.key);
  return text + key;
}

// The result of LayOut: the menu's whole size, frame and margins included, and one rectangle per
// item in the menu's own coordinates, y down.
struct MenuLayout {
  CGSize size{0, 0};
  std::vector<CGRect> rows;
};

// The menu's rows at its own width, or wider when asked (a pop-up button's menu is as wide as
// the button).
MenuLayout LayOut(const standin_tb::MenuLook& look, CGFloat minimumWidth = 0) {
  MenuLayout layout;
  // In the first pass the widest item text and the widest key column are found over all items; a
  // submenu item reserves 8 points for its triangle instead of its key text.
  CGFloat textWidth = 0;
  CGFloat keyWidth = 0;
  for (const standin_tb::MenuItemLook& item : look.items) {
    textWidth = std::max<CGFloat>(textWidth, std::ceil(TextWidth(item.text, kMenuSize)));
    keyWidth = std::max<CGFloat>(keyWidth,
                                 item.submenu ? 8 : std::ceil(TextWidth(KeyText(item), kMenuSize)));
  }
  // The 1s are the frame lines on each side. For a text width of 50 and a key width of 30 the
  // content needs 1 + 20 + 50 + 24 + 30 + 12 + 1 = 138, which beats 100; a requested minimum of
  // 150.2 rounds up to 151 and wins over both.
  const CGFloat width = std::max<CGFloat>(
      std::max<CGFloat>(kMinimumWidth, std::ceil(minimumWidth)),
      1 + kMarkColumn + textWidth + (keyWidth > 0 ? kKeyGap + keyWidth : 0) + kRightMargin + 1);
  // In the second pass rows stack below the top frame line and margin, each inset one point at
  // both sides so the frame stays visible. An item, a separator and an item get rows at y 5, 24
  // and 34, top ends at 53 and the height is 53 + 4 + 1 = 58.
  CGFloat top = 1 + kMargin;
  for (const standin_tb::MenuItemLook& item : look.items) {
    const CGFloat height = item.separator ? kSeparatorHeight : kItemHeight;
    layout.rows.push_back(CGRectMake(1, top, width - 2, height));
    top += height;
  }
  layout.size = CGSizeMake(width, top + kMargin + 1);
  return layout;
}

// Paints one menu into a context of layout.size; layout must come from LayOut of the same look,
// one row per item. Item indexes are 1-based and 0 means none. With checked 0 each item shows its
// own mark; otherwise only that item shows a check and every other mark is hidden.
void DrawMenu(CGContextRef context, const standin_tb::MenuLook& look, const MenuLayout& layout,
              MenuItemIndex highlighted, MenuItemIndex checked) {
  const CGRect whole = CGRectMake(0, 0, layout.size.width, layout.size.height);
  Fill(context, whole, kMenu);
  Frame(context, whole, kFrameDisabled);
  for (std::size_t i = 0; i < look.items.size(); ++i) {
    const standin_tb::MenuItemLook& item = look.items[i];
    const CGRect row = layout.rows[i];
    if (item.separator) {
      Fill(context, CGRectMake(row.origin.x, std::floor(CGRectGetMidY(row)), row.size.width, 1),
           kFrameDisabled);
      continue;
    }
    UInt32 text = item.enabled ? kText : kTextDisabled;
    // A disabled item or a separator is never drawn highlighted, even when its index is passed.
    if (highlighted == i + 1 && item.enabled) {
      Fill(context, row, kSelection);
      text = kSelectedText;
    }
    Text(context,
         MarkText(checked == 0       ? item.mark
                  : checked == i + 1 ? checkMark
                                     : noMark),
         CGRectMake(row.origin.x, row.origin.y, kMarkColumn, row.size.height), kMenuSize, text,
         Align::kCentre);
    // The key text and the triangle share this area, which stops kRightMargin short of the row's
    // right edge.
    const CGRect right =
        CGRectMake(row.origin.x, row.origin.y, row.size.width - kRightMargin, row.size.height);
    if (item.submenu) {
      Triangle(context, CGRectMake(CGRectGetMaxX(right) - 6, CGRectGetMidY(row) - 4, 6, 8),
               Direction::kRight, text);
    } else {
      Text(context, KeyText(item), right, kMenuSize, text, Align::kRight);
    }
    // The item text is drawn last, from the mark column to the right margin, over the same span as
    // the key text drawn before it.
    Text(context, item.text,
         CGRectMake(row.origin.x + kMarkColumn, row.origin.y,
                    row.size.width - kMarkColumn - kRightMargin, row.size.height),
         kMenuSize, text);
  }
}

// Lays the titles out left to right from kTitleLeft, each box spanning the given height from the
// top.
std::vector<CGRect> TitleBoxes(const std::vector<std::u16string>& titles, CGFloat height) {
  std::vector<CGRect> boxes;
  CGFloat x = kTitleLeft;
  for (const std::u16string& title : titles) {
    const CGFloat width = std::ceil(TextWidth(title, kMenuSize)) + kTitlePadding;
    boxes.push_back(CGRectMake(x, 0, width, height));
    x += width;
  }
  return boxes;
}

// A new surface of the size with a context drawing into it, y down from its top left.
struct Canvas {
  // Owns the cairo image surface until Take hands it over.
  standin_cg::SurfacePtr surface;
  // Stays null when the surface could not be made; callers test it before drawing.
  CGContextRef context = nullptr;

  // Each side is clamped to 1 through 32767 and truncated to int, so an empty layout still gets a
  // 1 by 1 surface.
  explicit Canvas(CGSize size)
      : surface(cairo_image_surface_create(
            CAIRO_FORMAT_ARGB32, static_cast<int>(std::clamp<CGFloat>(size.width, 1, 32767)),
            static_cast<int>(std::clamp<CGFloat>(size.height, 1, 32767)))) {
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
      return;
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    context = standin_cg::NewSurfaceContext(surface.get(), identity,
                                            CGRectMake(0, 0, size.width, size.height));
  }
  ~Canvas() { CGContextRelease(context); }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // The surface, handed over.
  _cairo_surface* Take() {
    // The context is released and set to null before the surface is flushed and handed out, so the
    // destructor releases no context twice; the caller then owns the returned surface.
    CGContextRelease(context);
    context = nullptr;
    cairo_surface_flush(surface.get());
    return surface.release();
  }
};

}  // namespace

// Captures every input of the menu bar picture, so that StandIn_MenuBarShowsLook can later tell
// whether an image drawn from it is still current.
StandIn_MenuBarLook StandIn_CurrentMenuBarLook(MenuItemIndex highlighted) {
  const StandIn_Screen screen = StandIn_MainScreen();
  StandIn_MenuBarLook look;
  look.width = screen.width;
  look.height = screen.menuBarHeight;
  look.titles = standin_tb::MenuBarTitles();
  // While an alert or a modal dialog waits, the menus are out of reach and their titles say so.
  look.reachable = !standin_tb::AppModalWindowShown();
  look.highlighted = highlighted;
  return look;
}

// True only when the screen width, bar height, highlight, reachability and titles all still match
// the look.
bool StandIn_MenuBarShowsLook(const StandIn_MenuBarLook& look, MenuItemIndex highlighted) {
  const StandIn_Screen screen = StandIn_MainScreen();
  return look.width == screen.width && look.height == screen.menuBarHeight &&
         look.highlighted == highlighted && look.reachable == !standin_tb::AppModalWindowShown() &&
         standin_tb::MenuBarTitlesAre(look.titles);
}

// Draws from the captured look alone, not from live state; returns null when the surface fails.
_cairo_surface* StandIn_CopyMenuBarImageOf(const StandIn_MenuBarLook& look) {
  const CGFloat height = look.height;
  Canvas canvas(CGSizeMake(look.width, height));
  if (canvas.context == nullptr)
    return nullptr;
  Fill(canvas.context, CGRectMake(0, 0, look.width, height), kMenu);
  // The bottom line of the bar is a one-point rule, and the title boxes are one point shorter so a
  // highlight never covers it.
  Fill(canvas.context, CGRectMake(0, height - 1, look.width, 1), kFrameDisabled);
  const std::vector<CGRect> boxes = TitleBoxes(look.titles, height - 1);
  for (std::size_t i = 0; i < look.titles.size(); ++i) {
    // While the menus are out of reach every title is drawn disabled, but a highlighted title
    // still gets the selection colours.
    UInt32 text = look.reachable ? kText : kTextDisabled;
    if (look.highlighted == i + 1) {
      Fill(canvas.context, boxes[i], kSelection);
      text = kSelectedText;
    }
    Text(canvas.context, look.titles[i], boxes[i], kMenuSize, text, Align::kCentre);
  }
  return canvas.Take();
}

_cairo_surface* StandIn_CopyMenuBarImage(MenuItemIndex highlighted) {
  return StandIn_CopyMenuBarImageOf(StandIn_CurrentMenuBarLook(highlighted));
}

// Boxes are measured from the live titles at the bar height less one, the same as the image; index
// is 1-based and anything out of range gives an empty rectangle.
HIRect StandIn_MenuBarTitleBounds(MenuItemIndex index) {
  const std::vector<CGRect> boxes =
      TitleBoxes(standin_tb::MenuBarTitles(), StandIn_MainScreen().menuBarHeight - 1);
  return index >= 1 && index <= boxes.size() ? boxes[index - 1] : CGRectMake(0, 0, 0, 0);
}

// Draws the menu at its own layout, widened to minimumWidth when that is larger; returns null for
// a null menu or a failed surface.
_cairo_surface* StandIn_CopyMenuImage(MenuRef menu, MenuItemIndex highlighted,
                                      MenuItemIndex checked, CGFloat minimumWidth) {
  if (menu == nullptr)
    return nullptr;
  const standin_tb::MenuLook look = standin_tb::LookOf(menu);
  const MenuLayout layout = LayOut(look, minimumWidth);
  Canvas canvas(layout.size);
  if (canvas.context == nullptr)
    return nullptr;
  DrawMenu(canvas.context, look, layout, highlighted, checked);
  return canvas.Take();
}

HISize StandIn_MenuSize(MenuRef menu) {
  // Measured without a minimum width, so this is the menu's own size even when it shows wider as a
  // pop-up.
  return menu ? LayOut(standin_tb::LookOf(menu)).size : CGSizeMake(0, 0);
}

HIRect StandIn_MenuItemBounds(MenuRef menu, MenuItemIndex item) {
  if (menu == nullptr)
    return CGRectMake(0, 0, 0, 0);
  // The row is in the menu's own coordinates; callers add the menu's place on the screen to get
  // screen coordinates.
  const MenuLayout layout = LayOut(standin_tb::LookOf(menu));
  return item >= 1 && item <= layout.rows.size() ? layout.rows[item - 1] : CGRectMake(0, 0, 0, 0);
}
