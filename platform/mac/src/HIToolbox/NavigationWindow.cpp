// A Navigation dialog as the window the user answers (see iStandInNavWindow.h).
#include "iStandInNavWindow.h"

#include "iStandInControlDrawing.h"
#include "iStandInToolbox.h"

#include <CoreGraphics/CGContext.h>
#include <HIToolbox/Appearance.h>
#include <HIToolbox/Controls.h>
#include <HIToolbox/Events.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>
#include <vector>

namespace {

constexpr UInt32 kUpCommand = 0x75702020;  // 'up  '
constexpr CGFloat kWidth = 480;
constexpr CGFloat kHeight = 340;
constexpr CGFloat kMargin = 16;
constexpr CGFloat kRowHeight = 18;
constexpr CGFloat kButtonWidth = 90;
constexpr CGFloat kButtonHeight = 20;
const CGRect kListFrame = CGRectMake(kMargin, 44, kWidth - 2 * kMargin, 236);

const long kRowsPerWheelStep = 3;

struct Entry {
  std::string name;
  std::string path;
  bool folder;  // a folder the dialog opens (a package taken as a file is not)
  bool shown;   // by the filter
  bool choosable;
};

class NavWindow final : public standin_tb::NavSheet {
public:
  NavWindow(const standin_tb::NavDialogTexts& texts, const standin_tb::NavItemJudge& judge,
            std::function<void()> answered = nullptr)
      : m_Texts(texts),
        m_Judge(judge),
        m_Answered(std::move(answered)) {}
  ~NavWindow() override { Close(); }

  std::vector<std::string> Run(const std::string& start);
  bool Open(const std::string& start);
  std::vector<std::string> Chosen() const override { return m_Chosen; }
  WindowRef Window() const { return m_Window; }
  standin_tb::NavWindowLook Look() const;

private:
  static OSStatus OnWindowEvent(EventHandlerCallRef, EventRef event, void* data);
  static OSStatus OnDraw(EventHandlerCallRef, EventRef event, void* data);
  static OSStatus OnScrollable(EventHandlerCallRef, EventRef event, void* data);
  OSStatus Scrollable(EventRef event);
  // The list's rows moved or changed: its scroll view asks where they stand again.
  void TellScrollView() const;
  void Reveal(long row);
  OSStatus WindowEvent(EventRef event);
  static OSStatus OnParentClosed(EventHandlerCallRef, EventRef, void* data);
  void Close();
  void Draw(CGContextRef context) const;

  void Show(const std::string& folder);
  void ShowParent();
  void Act();
  void Choose(const std::vector<std::string>& paths);
  void SelectRow(long row, UInt32 modifiers);
  bool Several() const {
    return m_Texts.kind != standin_tb::NavKind::ChooseFolder &&
           (m_Texts.flags & kNavAllowMultipleFiles) != 0;
  }
  void Cancel();
  void Finish();
  void Redraw() const {
    HIViewSetNeedsDisplay(m_List, true);
    TellScrollView();
  }
  bool FolderDialog() const { return m_Texts.kind == standin_tb::NavKind::ChooseFolder; }
  long ShownRows() const;

  const standin_tb::NavDialogTexts m_Texts;
  const standin_tb::NavItemJudge m_Judge;
  const std::function<void()> m_Answered;  // a sheet's: told once, when it is answered
  WindowRef m_Window = nullptr;
  EventHandlerRef m_Handlers[3] = {};
  EventHandlerRef m_ParentClosed = nullptr;
  HIViewRef m_Scroll = nullptr;  // the list's, with its bar at the right
  HIViewRef m_List = nullptr;
  HIViewRef m_Path = nullptr;
  HIViewRef m_Up = nullptr;
  std::string m_Folder;
  std::vector<Entry> m_Entries;
  std::set<long> m_Selected;
  long m_Anchor = -1;  // where a Shift-click's range starts
  long m_First = 0;    // the first row shown
  bool m_Done = false;
  // Window-modal on a parent: shown as its sheet, blocking that window alone.
  bool m_Sheet = false;
  std::vector<std::string> m_Chosen;
};

// The dialogs' windows that show, the front one last.
std::vector<const NavWindow*>& ShownNavWindows() {
  static auto* shown = new std::vector<const NavWindow*>;
  return *shown;
}

HIViewRef AddView(WindowRef window, const char* kind, CGRect frame, const std::string& title,
                  UInt32 command) {
  HIViewRef content = nullptr;
  HIViewFindByID(HIViewGetRoot(window), kHIViewWindowContentID, &content);
  HIViewRef view = StandIn_NewView(kind, frame);
  if (view == nullptr)
    return nullptr;
  if (!title.empty()) {
    CFHeld<CFStringRef> text(
        CFStringCreateWithCString(nullptr, title.c_str(), kCFStringEncodingUTF8));
    SetControlTitleWithCFString(view, text.Get());
  }
  if (command)
    SetControlCommandID(view, command);
  HIViewAddSubview(content, view);
  CFRelease(view);  // the content view holds it
  return view;
}

void SetStaticText(HIViewRef view, const std::string& text) {
  CFHeld<CFStringRef> string(
      CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8));
  CFStringRef value = string.Get();
  SetControlData(view, 0, kControlStaticTextCFStringTag, sizeof value, &value);
}

void NavWindow::Show(const std::string& folder) {
  std::vector<Entry> entries;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.')
      continue;
    std::error_code ignored;
    const std::string path = it->path().string();
    const standin_tb::NavItemJudgement judged = m_Judge(path);
    const bool isFolder = it->is_directory(ignored) && !judged.package;
    const bool choosable = judged.shown && (FolderDialog() ? isFolder : !isFolder);
    entries.push_back(Entry{name, path, isFolder, judged.shown, choosable});
  }
  if (error && !m_Folder.empty())
    return;  // an unreadable folder: stay where the user was
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.folder != b.folder ? a.folder : a.name < b.name;
  });
  m_Folder = folder;
  m_Entries = std::move(entries);
  m_Selected.clear();
  m_Anchor = -1;
  m_First = 0;
  SetStaticText(m_Path, m_Folder);
  Redraw();
}

void NavWindow::ShowParent() {
  const std::filesystem::path parent = std::filesystem::path(m_Folder).parent_path();
  if (!parent.empty() && parent.string() != m_Folder)
    Show(parent.string());
}

void NavWindow::Choose(const std::vector<std::string>& paths) {
  if (m_Done)
    return;
  m_Chosen = paths;
  Finish();
}

void NavWindow::Cancel() {
  if (m_Done)
    return;
  m_Chosen.clear();
  Finish();
}

// Answered, the dialog's window hides at once; a sheet tells its owner, which closes it later,
// outside the sheet's own handlers.
void NavWindow::Finish() {
  m_Done = true;
  if (m_Window == nullptr)
    return;
  if (m_Sheet)
    HideSheetWindow(m_Window);
  else
    HideWindow(m_Window);
  if (m_Answered)
    m_Answered();
}

// A sheet whose parent goes (closed from the menu bar meanwhile) is answered as cancelled. The
// parent's disposal removes this handler with the others.
OSStatus NavWindow::OnParentClosed(EventHandlerCallRef, EventRef, void* data) {
  auto* const window = static_cast<NavWindow*>(data);
  window->m_ParentClosed = nullptr;
  window->Cancel();
  return eventNotHandledErr;
}

long NavWindow::ShownRows() const {
  HIRect bounds{};
  HIViewGetBounds(m_List, &bounds);
  return long(bounds.size.height / kRowHeight);
}

// A click on a row: alone it selects the row; with Shift, where several items may be chosen, the
// rows from the last clicked one to it; with Command (Control on a PC keyboard), it adds the row
// to the selection or takes it out.
void NavWindow::SelectRow(long row, UInt32 modifiers) {
  if (Several() && (modifiers & shiftKey) && m_Anchor >= 0) {
    m_Selected.clear();
    for (long r = std::min(m_Anchor, row); r <= std::max(m_Anchor, row); ++r)
      m_Selected.insert(r);
  } else if (Several() && (modifiers & (cmdKey | controlKey))) {
    if (!m_Selected.erase(row))
      m_Selected.insert(row);
    m_Anchor = row;
  } else {
    m_Selected = {row};
    m_Anchor = row;
  }
  Redraw();
}

// The action button: a folder dialog chooses the selected folder, else the one shown; a file
// dialog goes into a folder selected alone, else chooses the selected files it may choose.
void NavWindow::Act() {
  if (FolderDialog()) {
    const long row = m_Selected.empty() ? -1 : *m_Selected.begin();
    const bool folder = row >= 0 && m_Entries[row].choosable;
    Choose({folder ? m_Entries[row].path : m_Folder});
    return;
  }
  if (m_Selected.size() == 1 && m_Entries[*m_Selected.begin()].folder) {
    Show(m_Entries[*m_Selected.begin()].path);
    return;
  }
  std::vector<std::string> chosen;
  for (long row : m_Selected) {
    if (!m_Entries[row].folder && m_Entries[row].choosable)
      chosen.push_back(m_Entries[row].path);
  }
  if (!chosen.empty())
    Choose(chosen);
}

OSStatus NavWindow::OnWindowEvent(EventHandlerCallRef, EventRef event, void* data) {
  return static_cast<NavWindow*>(data)->WindowEvent(event);
}

OSStatus NavWindow::WindowEvent(EventRef event) {
  switch (GetEventClass(event)) {
    case kEventClassCommand: {
      HICommand command{};
      GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command,
                        nullptr, &command);
      if (command.commandID == kHICommandOK)
        Act();
      else if (command.commandID == kHICommandCancel)
        Cancel();
      else if (command.commandID == kUpCommand)
        ShowParent();
      else
        return eventNotHandledErr;
      return noErr;
    }
    case kEventClassKeyboard: {
      UInt32 code = 0;
      GetEventParameter(event, kEventParamKeyCode, typeUInt32, nullptr, sizeof code, nullptr,
                        &code);
      UInt32 modifiers = 0;
      GetEventParameter(event, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof modifiers,
                        nullptr, &modifiers);
      if (code == 36 || code == 76) {
        Act();
      } else if (code == kVK_Escape) {
        Cancel();
      } else if (code == 126 && (modifiers & cmdKey)) {  // Command-Up: the enclosing folder
        ShowParent();
      } else if ((code == 125 || code == 126) && !m_Entries.empty()) {  // down, up
        const long from = m_Anchor < 0 ? (code == 125 ? -1 : long(m_Entries.size())) : m_Anchor;
        const long row =
            std::clamp<long>(from + (code == 125 ? 1 : -1), 0, long(m_Entries.size()) - 1);
        SelectRow(row, modifiers & shiftKey);
        Reveal(row);
      } else {
        return eventNotHandledErr;  // Command-period, say, presses Cancel
      }
      return noErr;
    }
    default:
      break;
  }
  // The mouse: presses on the list; elsewhere the buttons and the list's scroll bar take them.
  HIPoint where{0, 0};
  GetEventParameter(event, kEventParamWindowMouseLocation, typeHIPoint, nullptr, sizeof where,
                    nullptr, &where);
  HIPoint inList = where;
  HIViewConvertPoint(&inList, nullptr, m_List);
  HIRect bounds{};
  HIViewGetBounds(m_List, &bounds);
  if (!CGRectContainsPoint(bounds, inList))
    return eventNotHandledErr;
  const long row = m_First + long(inList.y / kRowHeight);
  if (row >= long(m_Entries.size()))
    return noErr;
  UInt32 clicks = 1;
  GetEventParameter(event, kEventParamClickCount, typeUInt32, nullptr, sizeof clicks, nullptr,
                    &clicks);
  UInt32 modifiers = 0;
  GetEventParameter(event, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof modifiers, nullptr,
                    &modifiers);
  if (clicks < 2) {
    SelectRow(row, modifiers);
    return noErr;
  }
  // A double click opens a folder (in a folder dialog too: the action button chooses one) or
  // chooses a file.
  const Entry& entry = m_Entries[row];
  if (entry.folder)
    Show(entry.path);
  else if (entry.choosable)
    Choose({entry.path});
  return noErr;
}

OSStatus NavWindow::OnDraw(EventHandlerCallRef, EventRef event, void* data) {
  CGContextRef context = nullptr;
  GetEventParameter(event, kEventParamCGContextRef, typeCGContextRef, nullptr, sizeof context,
                    nullptr, &context);
  if (context)
    static_cast<NavWindow*>(data)->Draw(context);
  return noErr;
}

OSStatus NavWindow::OnScrollable(EventHandlerCallRef, EventRef event, void* data) {
  return static_cast<NavWindow*>(data)->Scrollable(event);
}

// The list as its scroll view's content: rows of kRowHeight, scrolled a whole row at a time.
OSStatus NavWindow::Scrollable(EventRef event) {
  HIRect bounds{};
  HIViewGetBounds(m_List, &bounds);
  if (GetEventKind(event) == kEventScrollableScrollTo) {
    HIPoint origin{0, 0};
    GetEventParameter(event, kEventParamOrigin, typeHIPoint, nullptr, sizeof origin, nullptr,
                      &origin);
    m_First = std::lround(origin.y / kRowHeight);
    HIViewSetNeedsDisplay(m_List, true);
    return noErr;
  }
  // The image ends a whole row below the last one, so that the last row shows entire at the end.
  const long rows = long(bounds.size.height / kRowHeight);
  const long hidden = std::max(0L, long(m_Entries.size()) - rows);
  const HISize image{bounds.size.width, CGFloat(hidden) * kRowHeight + bounds.size.height};
  const HISize line{kRowHeight, kRowHeight};
  const HIPoint origin{0, CGFloat(m_First) * kRowHeight};
  SetEventParameter(event, kEventParamImageSize, typeHISize, sizeof image, &image);
  SetEventParameter(event, kEventParamViewSize, typeHISize, sizeof bounds.size, &bounds.size);
  SetEventParameter(event, kEventParamLineSize, typeHISize, sizeof line, &line);
  SetEventParameter(event, kEventParamOrigin, typeHIPoint, sizeof origin, &origin);
  return noErr;
}

void NavWindow::TellScrollView() const {
  EventRef changed = nullptr;
  if (CreateEvent(nullptr, kEventClassScrollable, kEventScrollableInfoChanged, 0, 0, &changed) !=
      noErr)
    return;
  SendEventToEventTarget(changed, GetControlEventTarget(m_Scroll));
  ReleaseEvent(changed);
}

// Scrolls the fewest rows that show the row whole.
void NavWindow::Reveal(long row) {
  HIRect bounds{};
  HIViewGetBounds(m_List, &bounds);
  const long rows = std::max(1L, long(bounds.size.height / kRowHeight));
  const long first = std::clamp(m_First, row - rows + 1, row);
  if (first == m_First)
    return;
  m_First = first;
  Redraw();
}

void NavWindow::Draw(CGContextRef context) const {
  HIRect bounds{};
  HIViewGetBounds(m_List, &bounds);
  CGContextSetRGBFillColor(context, 1, 1, 1, 1);
  CGContextFillRect(context, bounds);
  for (long row = m_First; row < long(m_Entries.size()); ++row) {
    const CGFloat top = (row - m_First) * kRowHeight;
    if (top >= bounds.size.height)
      break;
    const Entry& entry = m_Entries[row];
    const bool selected = m_Selected.count(row) != 0;
    if (selected) {
      CGContextSetRGBFillColor(context, 0.22, 0.46, 0.84, 1);
      CGContextFillRect(context, CGRectMake(0, top, bounds.size.width, kRowHeight));
    }
    const std::string label = entry.folder ? entry.name + "/" : entry.name;
    CFHeld<CFStringRef> text(
        CFStringCreateWithCString(nullptr, label.c_str(), kCFStringEncodingUTF8));
    const Rect box{static_cast<short>(top + 1), 6, static_cast<short>(top + kRowHeight),
                   static_cast<short>(bounds.size.width - 6)};
    // The text takes the context's fill colour: white on the selection, grey when not chosen.
    const bool enabled = entry.choosable || entry.folder;
    const CGFloat ink = selected ? 1 : enabled ? 0 : 0.55;
    CGContextSetRGBFillColor(context, ink, ink, ink, 1);
    DrawThemeTextBox(text.Get(), kThemeSystemFont,
                     enabled ? kThemeStateActive : kThemeStateInactive, false, &box, 0, context);
  }
  CGContextSetRGBStrokeColor(context, 0.55, 0.55, 0.55, 1);
  CGContextStrokeRect(context, CGRectInset(bounds, 0.5, 0.5));
}

bool NavWindow::Open(const std::string& start) {
  Rect place{0, 0, static_cast<short>(kHeight), static_cast<short>(kWidth)};
  m_Sheet = m_Texts.modality == kWindowModalityWindowModal && m_Texts.parentWindow != nullptr;
  if (CreateNewWindow(m_Sheet ? kSheetWindowClass : kMovableModalWindowClass,
                      kWindowStandardHandlerAttribute, &place, &m_Window) != noErr) {
    m_Window = nullptr;
    return false;
  }
  const std::string title = !m_Texts.windowTitle.empty() ? m_Texts.windowTitle
                            : FolderDialog()             ? "Choose a Folder"
                                                         : "Open";
  CFHeld<CFStringRef> windowTitle(
      CFStringCreateWithCString(nullptr, title.c_str(), kCFStringEncodingUTF8));
  SetWindowTitleWithCFString(m_Window, windowTitle.Get());
  m_Path = AddView(m_Window, "statictext",
                   CGRectMake(kMargin + 60, 14, kWidth - 2 * kMargin - 60, 20), "", 0);
  m_Up = AddView(m_Window, "push", CGRectMake(kMargin, 12, 50, kButtonHeight), "Up", kUpCommand);
  m_Scroll = AddView(m_Window, "scrollview", kListFrame, "", 0);
  HIScrollViewSetScrollBarAutoHide(m_Scroll, true);
  m_List = StandIn_NewView("userpane",
                           CGRectMake(0, 0, kListFrame.size.width - standin_tb::kScrollBarWidth + 1,
                                      kListFrame.size.height));
  HIViewAddSubview(m_Scroll, m_List);
  CFRelease(m_List);  // the scroll view holds it
  const CGFloat buttonTop = kHeight - kMargin - kButtonHeight;
  const std::string action = !m_Texts.actionButtonLabel.empty() ? m_Texts.actionButtonLabel
                             : FolderDialog()                   ? "Choose"
                                                                : "Open";
  AddView(m_Window, "push",
          CGRectMake(kWidth - kMargin - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight),
          action, kHICommandOK);
  AddView(
      m_Window, "push",
      CGRectMake(kWidth - kMargin - 2 * kButtonWidth - 12, buttonTop, kButtonWidth, kButtonHeight),
      "Cancel", kHICommandCancel);
  const EventTypeSpec windowTypes[] = {{kEventClassCommand, kEventCommandProcess},
                                       {kEventClassKeyboard, kEventRawKeyDown},
                                       {kEventClassMouse, kEventMouseDown}};
  InstallEventHandler(GetWindowEventTarget(m_Window), &NavWindow::OnWindowEvent, 3, windowTypes,
                      this, &m_Handlers[0]);
  const EventTypeSpec drawType{kEventClassControl, kEventControlDraw};
  InstallEventHandler(GetControlEventTarget(m_List), &NavWindow::OnDraw, 1, &drawType, this,
                      &m_Handlers[1]);
  const EventTypeSpec scrollTypes[] = {{kEventClassScrollable, kEventScrollableGetInfo},
                                       {kEventClassScrollable, kEventScrollableScrollTo}};
  InstallEventHandler(GetControlEventTarget(m_List), &NavWindow::OnScrollable, 2, scrollTypes, this,
                      &m_Handlers[2]);
  // A start folder that is gone (a home never made, a folder removed since) opens the nearest
  // enclosing folder that is there, so that Up always leads somewhere.
  std::filesystem::path first(start);
  std::error_code missing;
  while (!std::filesystem::is_directory(first, missing) && first.has_parent_path() &&
         first.parent_path() != first)
    first = first.parent_path();
  Show(first.string());
  if (!m_Sheet || ShowSheetWindow(m_Window, m_Texts.parentWindow) != noErr) {
    m_Sheet = false;
    RepositionWindow(m_Window, nullptr, kWindowAlertPositionOnMainScreen);
    ShowWindow(m_Window);
  }
  if (m_Sheet) {
    const EventTypeSpec closed{kEventClassWindow, kEventWindowClosed};
    InstallEventHandler(GetWindowEventTarget(m_Texts.parentWindow), &NavWindow::OnParentClosed, 1,
                        &closed, this, &m_ParentClosed);
  }
  ShownNavWindows().push_back(this);
  return true;
}

// An application-modal dialog takes the input until it is answered; a sheet leaves the other
// windows and the menu bar to the user and takes its own input through the application's loop.
std::vector<std::string> NavWindow::Run(const std::string& start) {
  if (!Open(start))
    return {};
  StandIn_Input input;
  while (!m_Done && standin_tb::NextModalInput(input))
    StandIn_DeliverInput(input);
  Cancel();
  Close();
  return m_Chosen;
}

void NavWindow::Close() {
  if (m_Window == nullptr)
    return;
  auto& shown = ShownNavWindows();
  shown.erase(std::remove(shown.begin(), shown.end(), this), shown.end());
  if (m_ParentClosed != nullptr)
    RemoveEventHandler(m_ParentClosed);
  for (EventHandlerRef& handler : m_Handlers) {
    RemoveEventHandler(handler);
    handler = nullptr;
  }
  DisposeWindow(m_Window);
  m_Window = nullptr;
}

CGPoint GlobalPoint(HIViewRef view, HIPoint where) {
  HIViewConvertPoint(&where, view, nullptr);
  Rect structure{};
  GetWindowBounds(HIViewGetWindow(view), kWindowStructureRgn, &structure);
  return CGPointMake(where.x + structure.left, where.y + structure.top);
}

standin_tb::NavWindowLook NavWindow::Look() const {
  standin_tb::NavWindowLook look;
  look.window = m_Window;
  look.folder = m_Folder;
  for (std::size_t row = 0; row < m_Entries.size(); ++row) {
    const Entry& entry = m_Entries[row];
    look.rows.push_back(StandIn_NavRow{entry.name, entry.folder, entry.shown, entry.choosable,
                                       m_Selected.count(long(row)) != 0});
  }
  look.firstShown = m_First;
  look.shownRows = ShownRows();
  look.rowsPerWheelStep = kRowsPerWheelStep;
  look.firstRowMiddle = GlobalPoint(m_List, CGPointMake(kListFrame.size.width / 2, kRowHeight / 2));
  look.rowHeight = kRowHeight;
  HIRect up{};
  HIViewGetBounds(m_Up, &up);
  look.upButton = GlobalPoint(m_Up, CGPointMake(CGRectGetMidX(up), CGRectGetMidY(up)));
  return look;
}

}  // namespace

std::vector<std::string> standin_tb::RunNavWindow(const NavDialogTexts& texts,
                                                  const std::string& start,
                                                  const NavItemJudge& judge) {
  NavWindow window(texts, judge);
  return window.Run(start);
}

std::unique_ptr<standin_tb::NavSheet> standin_tb::OpenNavSheet(const NavDialogTexts& texts,
                                                               const std::string& start,
                                                               const NavItemJudge& judge,
                                                               std::function<void()> answered) {
  auto sheet = std::make_unique<NavWindow>(texts, judge, std::move(answered));
  if (!sheet->Open(start))
    return nullptr;
  return sheet;
}

// With several sheets up, the one in front is the shown one that comes first in the z-order; an
// answered one hides at once, before its dialog hears the answer.
standin_tb::NavWindowLook standin_tb::FrontNavWindowLook() {
  for (WindowRef window = FrontWindow(); window != nullptr; window = GetNextWindow(window))
    for (const NavWindow* dialog : ShownNavWindows())
      if (dialog->Window() == window && IsWindowVisible(window))
        return dialog->Look();
  return NavWindowLook();
}
