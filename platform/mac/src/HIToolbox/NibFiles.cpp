// Nib files of the Mac stand-in (see HIToolbox/IBCarbonRuntime.h).
#include <HIToolbox/IBCarbonRuntime.h>

#include "iStandInLiveCounts.h"
#include "iStandInToolbox.h"
#include "../Files/iStandInFiles.h"

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFURL.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <type_traits>

namespace {

// The definition of one view as read from a nib, kept until CreateWindowFromNib builds it;
// StartView sets exactly one of kind and classID, and the other stays empty.
struct NibView {
  std::string kind;     // nib kind, or empty for a class
  std::string classID;  // a registered subclass
  // From an "id" line: the code's four characters as signature and a number that must fit SInt32.
  ControlID id{0, 0};
  UInt32 command = 0;
  CGRect frame{{0, 0}, {0, 0}};
  // Set only by a "value" line, whose value, minimum and maximum then override the range BuildView
  // gives a popup, tab or segmented view from its items.
  bool hasValue = false;
  SInt32 value = 0;
  SInt32 minimum = 0;
  SInt32 maximum = 0;
  std::string title;
  // One per "item" line, in order; BuildView also appends each to the view's menu when the view
  // has one.
  std::vector<std::string> items;
  // Becomes the string of a static text view and the text of a view that has a text object.
  std::string content;
  // One "column" line: a property code, a title, a kind from ParseColumn's table and a width of 1
  // to 32767.
  struct Column {
    UInt32 property;
    std::string title;
    OSType type;
    UInt16 width;
  };
  std::vector<Column> columns;
  // Sides bound to the same side of the superview (HIViewSetLayoutInfo), each keeping the
  // distance the frame gives it there: the order is top, left, bottom, right.
  bool bound[4] = {false, false, false, false};
  // Filled by BindSides at the enclosing end line, indexed like bound; unbound sides stay 0.
  CGFloat boundOffset[4] = {0, 0, 0, 0};
  // Nested "view" blocks, built as subviews after their parent's own settings and before the
  // parent joins its own superview.
  std::vector<NibView> children;
};

// A window as read from a "window" block; CreateWindowFromNib builds a fresh window from it on
// each call.
struct NibWindow {
  std::string name;
  WindowClass windowClass = kDocumentWindowClass;
  WindowAttributes attributes = 0;
  // A Rect in top, left, bottom, right order; BindSides takes the content size from it, so the
  // default gives 100 by 100.
  Rect bounds{0, 0, 100, 100};
  std::string title;
  // Set by a "limits" line, whose four numbers are the minimum width and height, then the maximum
  // width and height.
  bool hasLimits = false;
  HISize minimum{0, 0};
  HISize maximum{0, 0};
  std::vector<NibView> views;
};

// A menu or menu bar as read from a nib; items keep their file order, and a nested "menu" block
// becomes an item carrying its submenu.
struct NibMenu {
  struct Item {
    std::string text;
    MenuCommand command = 0;
    bool checked = false;
    bool disabled = false;
    bool separator = false;
    std::string key;  // the key equivalent's character, empty for none
    // Modifier words ORed together by AddKeyModifier; SetMenuItemModifiers is called with it on
    // every item, so an item without such words gets kMenuNoModifiers.
    UInt8 keyModifiers = kMenuNoModifiers;
    // Shared, so copying the item when it is pushed into items keeps the one parsed submenu.
    std::shared_ptr<NibMenu> submenu;
  };
  std::string name;
  std::vector<Item> items;
  bool windowList = false;  // the Window menu, which lists the windows
};

// One line's tokens.
struct Token {
  // Tokenize sets the kind; number means something only for kNumber and code only for kCode, while
  // text holds the word, the quoted text with its escapes resolved, or the code's four characters.
  enum Kind {
    kWord,
    kText,
    kCode,
    kNumber
  } kind;
  std::string text;
  double number = 0;
  UInt32 code = 0;
};

// Splits one line at spaces, tabs and carriage returns into words, numbers, quoted texts and
// four-character codes; on a malformed text or code it writes why and returns false, leaving the
// tokens pushed so far.
bool Tokenize(const std::string& line, std::vector<Token>* tokens, std::string* why) {
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '"') {
      std::string text;
      for (++i; i < line.size() && line[i] != '"'; ++i) {
        // A backslash takes the next character as it is, except that n becomes a newline, so \"
        // puts a quote into the text; a backslash that ends the line stays, and the text is then
        // unterminated.
        if (line[i] == '\\' && i + 1 < line.size()) {
          ++i;
          text += line[i] == 'n' ? '\n' : line[i];
        } else {
          text += line[i];
        }
      }
      if (i >= line.size()) {
        *why = "unterminated text";
        return false;
      }
      ++i;
      tokens->push_back({Token::kText, text});
    } else if (c == '\'') {
      // Needs the opening quote, exactly four characters and a closing quote, six characters from
      // i; the four may be any bytes, quotes included.
      if (i + 5 >= line.size() + 0 || line[i + 5] != '\'') {
        *why = "a code is four characters between single quotes";
        return false;
      }
      UInt32 code = 0;
      // Packs the four bytes with the first one highest, so a made-up 'ABCD' gives 0x41424344.
      for (std::size_t k = 1; k <= 4; ++k)
        code = (code << 8) | static_cast<unsigned char>(line[i + k]);
      tokens->push_back({Token::kCode, line.substr(i + 1, 4), 0, code});
      i += 6;
    } else {
      std::size_t end = line.find_first_of(" \t\r", i);
      if (end == std::string::npos)
        end = line.size();
      std::string word = line.substr(i, end - i);
      i = end;
      char* rest = nullptr;
      // A word is a number only if strtod takes all of it and it starts with a digit or a minus
      // sign: "12", "-3.5" and "0x10" are numbers, "+1" and ".5" stay words, and "-inf" is a
      // number that FitNumber later refuses.
      const double number = std::strtod(word.c_str(), &rest);
      if (rest && *rest == '\0' && !word.empty() &&
          (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-'))
        tokens->push_back({Token::kNumber, word, number});
      else
        tokens->push_back({Token::kWord, word});
    }
  }
  return true;
}

// A nib number as T: finite and within T's range (an integer type takes it truncated); false
// for anything else, which is never cast.
template <class T>
bool FitNumber(double number, T* out) {
  // Infinity and NaN fail before any cast.
  if (!std::isfinite(number))
    return false;
  // Truncation toward zero comes before the range check, so for short 32767.9 fits as 32767 while
  // 32768 fails, and -3.7 becomes -3.
  const double value = std::is_integral<T>::value ? std::trunc(number) : number;
  if (value < static_cast<double>(std::numeric_limits<T>::lowest()) ||
      value > static_cast<double>(std::numeric_limits<T>::max()))
    return false;
  *out = static_cast<T>(value);
  return true;
}

// Reads a nib's text line by line, recursing through window, view and menu blocks each closed by
// an "end" line; the first failure's reason is kept in m_Why, and Next then reads nothing more.
class Parser {
public:
  explicit Parser(std::istream& in) : m_In(in) {}

  // Each top-level line must open a window, menubar or menu block with a quoted name; windows are
  // appended in file order, so a repeated window name keeps both, while a repeated menu or menubar
  // name replaces the earlier one in its map.
  bool Parse(std::vector<NibWindow>* windows,
             std::map<std::string, std::shared_ptr<NibMenu>>* menus,
             std::map<std::string, std::shared_ptr<NibMenu>>* menubars) {
    std::vector<Token> line;
    while (Next(&line)) {
      if (IsWord(line, 0, "window") && Is(line, 1, Token::kText) && line.size() == 2) {
        NibWindow window;
        window.name = line[1].text;
        if (!ParseWindow(&window))
          return false;
        windows->push_back(window);
      } else if ((IsWord(line, 0, "menubar") || IsWord(line, 0, "menu")) &&
                 Is(line, 1, Token::kText) && line.size() == 2) {
        auto menu = std::make_shared<NibMenu>();
        menu->name = line[1].text;
        if (!ParseMenu(menu.get()))
          return false;
        (line[0].text == "menubar" ? *menubars : *menus)[menu->name] = menu;
      } else {
        return Fail("expected window, menubar or menu");
      }
    }
    // Reached at the end of the stream or after Next stopped on a tokenizing failure, which only
    // m_Why tells apart.
    return m_Why.empty();
  }

  // m_Line counts every line read, blank and comment lines too, so it names the line where reading
  // stopped.
  std::string Why() const { return "line " + std::to_string(m_Line) + ": " + m_Why; }

private:
  static bool Is(const std::vector<Token>& line, std::size_t i, Token::Kind kind) {
    return i < line.size() && line[i].kind == kind;
  }
  static bool IsWord(const std::vector<Token>& line, std::size_t i, const char* word) {
    return Is(line, i, Token::kWord) && line[i].text == word;
  }
  // True when the line has exactly count tokens after its first word and all are numbers;
  // FitNumbers relies on this having been checked.
  static bool Numbers(const std::vector<Token>& line, std::size_t count) {
    if (line.size() != count + 1)
      return false;
    for (std::size_t i = 1; i <= count; ++i)
      if (!Is(line, i, Token::kNumber))
        return false;
    return true;
  }

  // The count numbers after the line's first word, each fitted into T.
  template <class T>
  bool FitNumbers(const std::vector<Token>& line, std::size_t count, T* out) {
    for (std::size_t i = 0; i < count; ++i)
      if (!FitNumber(line[i + 1].number, &out[i]))
        return Fail("a number out of range: " + line[i + 1].text);
    return true;
  }

  // Keeps only the first reason, so a caller's broader message such as "malformed view" does not
  // hide the specific one found below it.
  bool Fail(const std::string& why) {
    if (m_Why.empty())
      m_Why = why;
    return false;
  }

  // Skips empty lines and lines whose first non-blank character is '#'; returns false at the end
  // of input, once a reason is set, or when Tokenize fails, which then has set m_Why itself.
  bool Next(std::vector<Token>* tokens) {
    std::string text;
    while (m_Why.empty() && std::getline(m_In, text)) {
      ++m_Line;
      std::size_t first = text.find_first_not_of(" \t\r");
      if (first == std::string::npos || text[first] == '#')
        continue;
      tokens->clear();
      if (!Tokenize(text, tokens, &m_Why))
        return false;
      return true;
    }
    return false;
  }

  // Reads window lines until "end"; repeated bounds, title or limits lines keep the last, and an
  // unknown class name falls through to the unknown-line failure.
  bool ParseWindow(NibWindow* window) {
    static const std::map<std::string, WindowClass> classes{
        {"document", kDocumentWindowClass}, {"floating", kFloatingWindowClass},
        {"sheet", kSheetWindowClass},       {"plain", kPlainWindowClass},
        {"modal", kModalWindowClass},       {"movablemodal", kMovableModalWindowClass},
        {"alert", kAlertWindowClass},       {"movablealert", kMovableAlertWindowClass},
        {"utility", kUtilityWindowClass},   {"toolbar", kToolbarWindowClass}};
    static const std::map<std::string, WindowAttributes> attributes{
        {"close", kWindowCloseBoxAttribute},
        {"collapse", kWindowCollapseBoxAttribute},
        {"resizable", kWindowResizableAttribute},
        {"fullzoom", kWindowFullZoomAttribute},
        {"compositing", kWindowCompositingAttribute},
        {"standardhandler", kWindowStandardHandlerAttribute},
        {"liveresize", kWindowLiveResizeAttribute},
        {"noactivates", kWindowNoActivatesAttribute},
        {"inwindowmenu", kWindowInWindowMenuAttribute}};
    std::vector<Token> line;
    while (Next(&line)) {
      // The window's top-level views are bound against the bounds' size: bounds 0 0 200 300 give a
      // 300 wide, 200 high superview.
      if (IsWord(line, 0, "end") && line.size() == 1)
        return BindSides(window->views, CGSizeMake(window->bounds.right - window->bounds.left,
                                                   window->bounds.bottom - window->bounds.top));
      if (IsWord(line, 0, "class") && Is(line, 1, Token::kWord) && classes.count(line[1].text)) {
        window->windowClass = classes.at(line[1].text);
      } else if (IsWord(line, 0, "attributes")) {
        // A bare attributes line adds nothing; each further word must be a known name and is ORed
        // into the attributes.
        for (std::size_t i = 1; i < line.size(); ++i) {
          if (!Is(line, i, Token::kWord) || !attributes.count(line[i].text))
            return Fail("unknown window attribute");
          window->attributes |= attributes.at(line[i].text);
        }
      } else if (IsWord(line, 0, "bounds") && Numbers(line, 4)) {
        short bounds[4];
        if (!FitNumbers(line, 4, bounds))
          return false;
        window->bounds = Rect{bounds[0], bounds[1], bounds[2], bounds[3]};
      } else if (IsWord(line, 0, "title") && Is(line, 1, Token::kText) && line.size() == 2) {
        window->title = line[1].text;
      } else if (IsWord(line, 0, "limits") && Numbers(line, 4)) {
        CGFloat limits[4];
        if (!FitNumbers(line, 4, limits))
          return false;
        window->hasLimits = true;
        window->minimum = CGSizeMake(limits[0], limits[1]);
        window->maximum = CGSizeMake(limits[2], limits[3]);
      } else if (IsWord(line, 0, "view")) {
        NibView view;
        if (!StartView(line, &view) || !ParseView(&view))
          return Fail("malformed view");
        window->views.push_back(view);
      } else {
        return Fail("unknown window line");
      }
    }
    return Fail("window without end");
  }

  // A "view kind" line is checked by creating and releasing a view of that kind, so an unknown
  // kind fails while reading; a "view class" name is checked only when BuildView creates it.
  bool StartView(const std::vector<Token>& line, NibView* view) {
    if (line.size() == 2 && Is(line, 1, Token::kWord)) {
      view->kind = line[1].text;
      HIViewRef probe = StandIn_NewView(view->kind.c_str(), CGRect{});
      if (probe == nullptr)
        return Fail("unknown view kind " + view->kind);
      CFRelease(probe);
      return true;
    }
    if (line.size() == 3 && IsWord(line, 1, "class") && Is(line, 2, Token::kText)) {
      view->classID = line[2].text;
      return true;
    }
    return Fail("a view names a kind or a class");
  }

  // A view's lines up to its end, within the nesting the reader takes.
  bool ParseView(NibView* view) {
    // m_Depth counts views and menus together, so the one limit holds across both recursions.
    if (m_Depth >= kMostNesting)
      return Fail("views or menus nested more than 100 deep");
    ++m_Depth;
    const bool parsed = ParseViewLines(view);
    --m_Depth;
    return parsed;
  }

  bool ParseViewLines(NibView* view) {
    std::vector<Token> line;
    while (Next(&line)) {
      // Binding waits for end because the frame line may come after the children or the bind line.
      if (IsWord(line, 0, "end") && line.size() == 1)
        return BindSides(view->children, view->frame.size);
      if (IsWord(line, 0, "id") && line.size() == 3 && Is(line, 1, Token::kCode) &&
          Is(line, 2, Token::kNumber)) {
        SInt32 id = 0;
        if (!FitNumber(line[2].number, &id))
          return Fail("a number out of range: " + line[2].text);
        view->id = ControlID{line[1].code, id};
      } else if (IsWord(line, 0, "command") && line.size() == 2 && Is(line, 1, Token::kCode)) {
        view->command = line[1].code;
      } else if (IsWord(line, 0, "frame") && Numbers(line, 4)) {
        CGFloat frame[4];
        if (!FitNumbers(line, 4, frame))
          return false;
        view->frame = CGRectMake(frame[0], frame[1], frame[2], frame[3]);
      } else if (IsWord(line, 0, "value") && Numbers(line, 3)) {
        SInt32 values[3];
        if (!FitNumbers(line, 3, values))
          return false;
        view->hasValue = true;
        view->value = values[0];
        view->minimum = values[1];
        view->maximum = values[2];
      } else if (IsWord(line, 0, "title") && line.size() == 2 && Is(line, 1, Token::kText)) {
        view->title = line[1].text;
      } else if (IsWord(line, 0, "item") && line.size() == 2 && Is(line, 1, Token::kText)) {
        view->items.push_back(line[1].text);
      } else if (IsWord(line, 0, "content") && line.size() == 2 && Is(line, 1, Token::kText)) {
        view->content = line[1].text;
      } else if (IsWord(line, 0, "column") && line.size() >= 3 && Is(line, 1, Token::kCode) &&
                 Is(line, 2, Token::kText)) {
        if (!ParseColumn(line, view))
          return false;
      } else if (IsWord(line, 0, "bind")) {
        if (!ParseBind(line, view))
          return false;
      } else if (IsWord(line, 0, "view")) {
        NibView child;
        if (!StartView(line, &child) || !ParseView(&child))
          return false;
        view->children.push_back(child);
      } else {
        return Fail("unknown view line");
      }
    }
    return Fail("view without end");
  }

  // bind top|left|bottom|right...: each side named once, at least one.
  bool ParseBind(const std::vector<Token>& line, NibView* view) {
    static const char* const kSides[4] = {"top", "left", "bottom", "right"};
    if (line.size() < 2)
      return Fail("bind names the sides it binds");
    // Each word must be one of the four sides; bound persists across bind lines, so a side named
    // on two lines also fails.
    for (std::size_t i = 1; i < line.size(); ++i) {
      std::size_t side = 0;
      while (side < 4 && !IsWord(line, i, kSides[side]))
        ++side;
      if (side == 4)
        return Fail("bind takes top, left, bottom and right");
      if (view->bound[side])
        return Fail("bind names the " + std::string(kSides[side]) + " side twice");
      view->bound[side] = true;
    }
    return true;
  }

  // Once the superview's size is known, each bound side keeps the distance the frame gives it to
  // the superview's same side; a distance that does not fit a float fails the nib.
  bool BindSides(std::vector<NibView>& views, const CGSize& superview) {
    for (NibView& view : views) {
      const double low[2] = {view.frame.origin.y, view.frame.origin.x};
      const double size[2] = {view.frame.size.height, view.frame.size.width};
      const double extent[2] = {superview.height, superview.width};
      for (std::size_t side = 0; side < 4; ++side) {
        if (!view.bound[side])
          continue;
        // Sides alternate vertical and horizontal, so side % 2 picks y and height for top and
        // bottom, x and width for left and right.
        const std::size_t axis = side % 2;
        // Top and left keep their origin; bottom and right keep their far edge minus the
        // superview's extent, usually negative: a view at x 20, 100 wide, in a 300-wide superview
        // binds its right side at 20 + 100 - 300 = -180.
        const double distance = side < 2 ? low[axis] : low[axis] + size[axis] - extent[axis];
        if (!FitNumber(distance, &view.boundOffset[side]))
          return Fail("a bound side lies out of range of its superview");
      }
    }
    return true;
  }

  // column 'prop' "Title" [text|icontext|check|time|custom] [width]: text and 100 by default.
  bool ParseColumn(const std::vector<Token>& line, NibView* view) {
    static const std::map<std::string, OSType> kinds{{"text", 0x74657874},
                                                     {"icontext", 0x7469636e},
                                                     {"check", 0x63686278},
                                                     {"time", 0x64617465},
                                                     {"custom", 0x3f3f3f3f}};
    // Relies on ParseViewLines having checked that line[1] is a code and line[2] a text.
    NibView::Column column{line[1].code, line[2].text, kinds.at("text"), 100};
    std::size_t next = 3;
    // The kind word, if any, must come before the width, so a width followed by a kind leaves a
    // token over and fails as malformed.
    if (Is(line, next, Token::kWord)) {
      if (!kinds.count(line[next].text))
        return Fail("unknown column kind " + line[next].text);
      column.type = kinds.at(line[next++].text);
    }
    if (Is(line, next, Token::kNumber)) {
      UInt16 width = 0;
      // FitNumber truncates first, so 120.9 gives 120, while 0 or 40000 fail.
      if (!FitNumber(line[next].number, &width) || width < 1 || width > 32767)
        return Fail("a column is 1 to 32767 wide");
      column.width = width;
      ++next;
    }
    if (next != line.size())
      return Fail("malformed column");
    view->columns.push_back(column);
    return true;
  }

  // The modifiers a key equivalent takes besides the Command key.
  static bool AddKeyModifier(const std::vector<Token>& line, std::size_t i, UInt8* modifiers) {
    // Each word adds its bit, so repeating a modifier changes nothing; any other word returns
    // false, which ParseMenuLines reports.
    static const std::pair<const char*, UInt8> kModifiers[] = {
        {"shift", kMenuShiftModifier},
        {"option", kMenuOptionModifier},
        {"control", kMenuControlModifier},
        {"nocommand", kMenuNoCommandModifier}};
    for (const auto& modifier : kModifiers)
      if (IsWord(line, i, modifier.first)) {
        *modifiers = static_cast<UInt8>(*modifiers | modifier.second);
        return true;
      }
    return false;
  }

  // Unlike a window, a top-level menu counts one level of depth itself.
  bool ParseMenu(NibMenu* menu) {
    if (m_Depth >= kMostNesting)
      return Fail("views or menus nested more than 100 deep");
    ++m_Depth;
    const bool parsed = ParseMenuLines(menu);
    --m_Depth;
    return parsed;
  }

  bool ParseMenuLines(NibMenu* menu) {
    std::vector<Token> line;
    while (Next(&line)) {
      if (IsWord(line, 0, "end") && line.size() == 1)
        return true;
      // The words after an item's text may come in any order, and a later code replaces an earlier
      // command.
      if (IsWord(line, 0, "item") && Is(line, 1, Token::kText)) {
        NibMenu::Item item;
        item.text = line[1].text;
        // "key" consumes the following token only when it is a non-empty text; a bare "key" is
        // then tried as a modifier and fails.
        for (std::size_t i = 2; i < line.size(); ++i) {
          if (Is(line, i, Token::kCode))
            item.command = line[i].code;
          else if (IsWord(line, i, "checked"))
            item.checked = true;
          else if (IsWord(line, i, "disabled"))
            item.disabled = true;
          else if (IsWord(line, i, "key") && Is(line, i + 1, Token::kText) &&
                   !line[i + 1].text.empty())
            item.key = line[++i].text;
          else if (!AddKeyModifier(line, i, &item.keyModifiers))
            return Fail("unknown menu item word");
        }
        menu->items.push_back(item);
      } else if (IsWord(line, 0, "separator") && line.size() == 1) {
        NibMenu::Item item;
        item.separator = true;
        menu->items.push_back(item);
      } else if (IsWord(line, 0, "menu") && Is(line, 1, Token::kText) &&
                 (line.size() == 2 || (line.size() == 3 && IsWord(line, 2, "windowlist")))) {
        // A nested menu becomes an item of the same text with a fresh submenu, named after it and
        // marked a window list when the line ends in windowlist.
        NibMenu::Item item;
        item.text = line[1].text;
        item.submenu = std::make_shared<NibMenu>();
        item.submenu->name = item.text;
        item.submenu->windowList = line.size() == 3;
        if (!ParseMenu(item.submenu.get()))
          return false;
        menu->items.push_back(item);
      } else {
        return Fail("unknown menu line");
      }
    }
    return Fail("menu without end");
  }

  // Views and menus nest this deep at most: the reading, and the building of the views after it,
  // go one call deeper for each level, and a nib of any bytes must not run them out of stack.
  static constexpr long kMostNesting = 100;

  // The Parser holds only a reference, so the stream must outlive it.
  std::istream& m_In;
  long m_Depth = 0;
  long m_Line = 0;
  std::string m_Why;
};

// Every nib string reaches the views and menus through this; each caller keeps the result in a
// CFHeld.
CFStringRef NewUnits(const std::string& utf8) {
  return standin_tb::NewString(utf8);
}

// Builds def's view and, depth first, all its children, then adds it to parent; returns the first
// failing status, and then this view is not added.
OSStatus BuildView(const NibView& def, HIViewRef parent) {
  HIViewRef view = nullptr;
  if (!def.classID.empty()) {
    CFHeld<CFStringRef> classID(NewUnits(def.classID));
    HIObjectRef object = nullptr;
    if (OSStatus err = HIObjectCreate(classID.Get(), nullptr, &object))
      return err;
    // HIObjectCreate may make any registered class; only a StandIn_HIView is a view, otherwise the
    // object is released and the type error returned.
    view = dynamic_cast<StandIn_HIView*>(object);
    if (view == nullptr) {
      CFRelease(object);
      return kIBCarbonRuntimeObjectNotOfRequestedType;
    }
    // A class-made view gets its frame here, since HIObjectCreate took none.
    HIViewSetFrame(view, &def.frame);
  } else {
    view = StandIn_NewView(def.kind.c_str(), def.frame);
  }
  // held owns the creating reference and gives it up when BuildView returns, whether or not the
  // view was added.
  CFHeld<HIViewRef> held(view);
  StandIn_ViewImpl* impl = standin_tb::View(view);
  impl->m_Id = def.id;
  impl->m_Command = def.command;
  CFHeld<CFStringRef> title(NewUnits(def.title));
  impl->m_Title = standin_tb::Units(title.Get());
  for (const std::string& item : def.items) {
    CFHeld<CFStringRef> text(NewUnits(item));
    impl->m_Items.push_back(standin_tb::Units(text.Get()));
    if (MenuRef menu = impl->m_Menu.Get())
      AppendMenuItemTextWithCFString(menu, text.Get(), 0, 0, nullptr);
  }
  // With items, a popup runs 0 to the count and a tab or segmented view 1 to the count, starting
  // at 1: three items in a popup give minimum 0, maximum 3, value 1.
  if (!def.items.empty() &&
      (impl->m_Kind == "popup" || impl->m_Kind == "tab" || impl->m_Kind == "segmented")) {
    impl->m_Minimum = impl->m_Kind == "popup" ? 0 : 1;
    impl->m_Maximum = static_cast<SInt32>(def.items.size());
    impl->m_Value = 1;
  }
  // Applied after the items' range, so an explicit value line wins.
  if (def.hasValue) {
    impl->m_Minimum = def.minimum;
    impl->m_Maximum = def.maximum;
    impl->m_Value = def.value;
  }
  impl->m_Content = def.content;
  if (impl->m_Kind == "statictext")
    impl->m_Text.Reset(NewUnits(def.content));
  if (TXNObject text = impl->m_TextObject.get()) {
    CFHeld<CFStringRef> content(NewUnits(def.content));
    text->text = standin_tb::Units(content.Get());
  }
  for (const auto& column : def.columns) {
    CFHeld<CFStringRef> text(NewUnits(column.title));
    impl->m_Columns.push_back(
        {column.property, standin_tb::Units(text.Get()), column.type, column.width});
  }
  // Each bound side binds to the superview (a null toView) at its BindSides offset: top and left
  // to its minimum, bottom and right to its maximum.
  if (def.bound[0] || def.bound[1] || def.bound[2] || def.bound[3]) {
    HILayoutInfo layout{};
    HISideBinding* sides[4] = {&layout.binding.top, &layout.binding.left, &layout.binding.bottom,
                               &layout.binding.right};
    for (std::size_t side = 0; side < 4; ++side)
      if (def.bound[side])
        *sides[side] = HISideBinding{nullptr, side < 2 ? kHILayoutBindMin : kHILayoutBindMax,
                                     def.boundOffset[side]};
    HIViewSetLayoutInfo(view, &layout);
  }
  // Children are added while the view is not yet in the parent, so on success the whole subtree
  // joins at once.
  for (const NibView& child : def.children)
    if (OSStatus err = BuildView(child, view))
      return err;
  return HIViewAddSubview(parent, view);
}

// Builds def as a new menu and stores one reference for the caller in outMenu, who must release
// it; on failure outMenu is left as it was.
OSStatus BuildMenu(const NibMenu& def, MenuRef* outMenu) {
  MenuRef menu = nullptr;
  if (OSStatus err = CreateNewMenu(0, 0, &menu))
    return err;
  CFHeld<MenuRef> held(menu);
  CFHeld<CFStringRef> title(NewUnits(def.name));
  SetMenuTitleWithCFString(menu, title.Get());
  if (def.windowList)
    standin_tb::MakeWindowListMenu(menu);
  for (const NibMenu::Item& item : def.items) {
    CFHeld<CFStringRef> text(NewUnits(item.text));
    MenuItemIndex index = 0;
    // A separator is still appended with its text, which the parser leaves empty, and gets the
    // separator attribute.
    const MenuItemAttributes attributes = item.separator ? kMenuItemAttrSeparator : 0u;
    AppendMenuItemTextWithCFString(menu, text.Get(), attributes, item.command, &index);
    CheckMenuItem(menu, index, item.checked);
    if (!item.key.empty()) {
      CFHeld<CFStringRef> key(NewUnits(item.key));
      // The parser makes the key text non-empty; only its first unit becomes the key equivalent.
      SetItemCmd(menu, index, standin_tb::Units(key.Get()).front());
    }
    SetMenuItemModifiers(menu, index, item.keyModifiers);
    if (item.disabled)
      DisableMenuItem(menu, index);
    if (item.submenu) {
      MenuRef submenu = nullptr;
      if (OSStatus err = BuildMenu(*item.submenu, &submenu))
        return err;
      // The parent item now has the submenu, so the reference BuildMenu handed back is released
      // right after.
      SetMenuItemHierarchicalMenu(menu, index, submenu);
      CFRelease(submenu);
    }
  }
  // held drops its reference on return, so this retain leaves exactly the one the caller gets.
  CFRetain(menu);
  *outMenu = menu;
  return noErr;
}

}  // namespace

// The parsed definitions behind an IBNibRef; windows and menus are built from them afresh on each
// request, and the live count tracks how many nibs exist.
class StandIn_Nib : public StandIn_CFObject {
public:
  StandIn_Nib() : StandIn_CFObject(standin_tb::HIObjectTypeID()) {
    ++standin_tb::TheLiveCounts().nibs;
  }
  ~StandIn_Nib() override { --standin_tb::TheLiveCounts().nibs; }

  std::vector<NibWindow> m_Windows;
  std::map<std::string, std::shared_ptr<NibMenu>> m_Menus;
  std::map<std::string, std::shared_ptr<NibMenu>> m_Menubars;
};

// Looks up inNibName with the nib extension among the bundle's resources, reads it as text and
// parses it; every lookup, read or parse failure returns kIBCarbonRuntimeCantFindNibFile and
// leaves *outNibRef null.
OSStatus CreateNibReferenceWithCFBundle(CFBundleRef inBundle, CFStringRef inNibName,
                                        IBNibRef* outNibRef) {
  if (outNibRef == nullptr || inNibName == nullptr)
    return paramErr;
  *outNibRef = nullptr;
  // A failing EnterCall returns its status with *outNibRef already null.
  if (OSStatus err = standin_tb::EnterCall("CreateNibReference"))
    return err;
  CFHeld<CFStringRef> type(NewUnits("nib"));
  CFHeld<CFURLRef> url(CFBundleCopyResourceURL(inBundle, inNibName, type.Get(), nullptr));
  if (url.Get() == nullptr)
    return kIBCarbonRuntimeCantFindNibFile;
  // A path longer than this buffer fails the conversion and is reported as not found.
  char path[2048];
  if (!CFURLGetFileSystemRepresentation(url.Get(), true, reinterpret_cast<UInt8*>(path),
                                        sizeof path))
    return kIBCarbonRuntimeCantFindNibFile;
  // A nib is a small regular file; anything else (a FIFO put in its place) is not waited on.
  constexpr std::size_t kMaxNibSize = 16 * 1024 * 1024;
  std::string text;
  // Anything but a regular file, or one over kMaxNibSize (16 MiB), is refused as not found.
  if (!standin_files::ReadRegularFile(path, kMaxNibSize, &text))
    return kIBCarbonRuntimeCantFindNibFile;
  std::istringstream in(text);
  auto nib = new StandIn_Nib;
  Parser parser(in);
  if (!parser.Parse(&nib->m_Windows, &nib->m_Menus, &nib->m_Menubars)) {
    // The parse failure's line and reason go to stderr, since the returned status only says not
    // found.
    std::fprintf(stderr, "nib stand-in: %s: %s\n", path, parser.Why().c_str());
    CFRelease(nib);
    return kIBCarbonRuntimeCantFindNibFile;
  }
  *outNibRef = nib;
  return noErr;
}

OSStatus CreateNibReference(CFStringRef inNibName, IBNibRef* outNibRef) {
  return CreateNibReferenceWithCFBundle(CFBundleGetMainBundle(), inNibName, outNibRef);
}

void DisposeNibReference(IBNibRef inNibRef) {
  if (inNibRef)
    CFRelease(inNibRef);
}

// Builds the first window of that name in the nib; if a view fails, the window is disposed and
// *outWindow stays null.
OSStatus CreateWindowFromNib(IBNibRef inNibRef, CFStringRef inName, WindowRef* outWindow) {
  if (outWindow == nullptr || inNibRef == nullptr || inName == nullptr)
    return paramErr;
  *outWindow = nullptr;
  if (OSStatus err = standin_tb::EnterCall("CreateWindowFromNib"))
    return err;
  const std::string name = standin_tb::Utf8(inName);
  for (const NibWindow& def : inNibRef->m_Windows) {
    if (def.name != name)
      continue;
    WindowRef window = nullptr;
    if (OSStatus err = CreateNewWindow(def.windowClass, def.attributes, &def.bounds, &window))
      return err;
    // The title is set even when the nib gave none, to an empty string.
    CFHeld<CFStringRef> title(NewUnits(def.title));
    SetWindowTitleWithCFString(window, title.Get());
    if (def.hasLimits)
      SetWindowResizeLimits(window, &def.minimum, &def.maximum);
    // Top-level views go into the content view, and their bindings were computed against the
    // window's bounds size.
    HIViewRef content = standin_tb::ContentView(window);
    for (const NibView& view : def.views) {
      if (OSStatus err = BuildView(view, content)) {
        DisposeWindow(window);
        return err;
      }
    }
    *outWindow = window;
    return noErr;
  }
  return kIBCarbonRuntimeCantFindObject;
}

// Looks only among the nib's top-level menus, not its menu bars; the caller owns the returned
// menu.
OSStatus CreateMenuFromNib(IBNibRef inNibRef, CFStringRef inName, MenuRef* outMenuRef) {
  if (OSStatus err = standin_tb::EnterCall("CreateMenuFromNib"))
    return err;
  if (outMenuRef == nullptr || inNibRef == nullptr || inName == nullptr)
    return paramErr;
  *outMenuRef = nullptr;
  auto found = inNibRef->m_Menus.find(standin_tb::Utf8(inName));
  if (found == inNibRef->m_Menus.end())
    return kIBCarbonRuntimeCantFindObject;
  return BuildMenu(*found->second, outMenuRef);
}

// Builds the named menu bar as a root menu whose submenu items are the bar's menus and installs
// it; after SetRootMenu the build's own reference is released.
OSStatus SetMenuBarFromNib(IBNibRef inNibRef, CFStringRef inName) {
  if (OSStatus err = standin_tb::EnterCall("SetMenuBarFromNib"))
    return err;
  if (inNibRef == nullptr || inName == nullptr)
    return paramErr;
  auto found = inNibRef->m_Menubars.find(standin_tb::Utf8(inName));
  if (found == inNibRef->m_Menubars.end())
    return kIBCarbonRuntimeCantFindObject;
  MenuRef root = nullptr;
  if (OSStatus err = BuildMenu(*found->second, &root))
    return err;
  SetRootMenu(root);
  CFRelease(root);
  return noErr;
}

// The nib's window names in file order, repeats included.
std::vector<std::string> standin_tb::NibWindowNames(IBNibRef nib) {
  std::vector<std::string> names;
  for (const NibWindow& window : nib->m_Windows)
    names.push_back(window.name);
  return names;
}
