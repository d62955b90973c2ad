// The presenter of the Mac stand-in on an X display (see HIToolbox/StandInPresenter.h).
#include <HIToolbox/StandInPresenter.h>

#include "iStandInRunningCopy.h"
#include "iStandInX11Connection.h"
#include "iStandInX11Keys.h"
#include "iStandInX11Text.h"

#include <AE/AppleEvents.h>
#include <HIServices/Processes.h>

#include <CoreFoundation/CFBundle.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>
#include <HIToolbox/Appearance.h>
#include <HIToolbox/Drag.h>
#include <HIToolbox/Events.h>
#include <HIToolbox/StandInScreen.h>
#include <CoreGraphics/CGDirectDisplay.h>

#include <cairo.h>

// X names its cursor type as QuickDraw names its own.
#define Cursor XCursor
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#undef Cursor

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <cstdint>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace {

// Owning wrappers for cairo objects.
struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
struct CairoDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using CairoPtr = std::unique_ptr<cairo_t, CairoDeleter>;

// A window that holds a reference while the presenter shows it, so that its address names it
// for as long as it is in the presenter's books.
class HeldWindow {
public:
  explicit HeldWindow(WindowRef window) : m_Window(window) { CFRetain(window); }
  ~HeldWindow() {
    if (m_Window)
      CFRelease(m_Window);
  }
  HeldWindow(HeldWindow&& other) noexcept : m_Window(other.m_Window) { other.m_Window = nullptr; }
  HeldWindow(const HeldWindow&) = delete;
  HeldWindow& operator=(const HeldWindow&) = delete;
  HeldWindow& operator=(HeldWindow&&) = delete;

private:
  WindowRef m_Window;
};

// X errors are answers to requests the presenter makes on a best-effort basis (focus on a window
// a window manager has not mapped yet, restacking windows it reparented): none ends the program.
int IgnoreXError(Display*, XErrorEvent*) {
  return 0;
}

// A connection that breaks is the presenter's to end (its exit handler): Xlib is not to end the
// program before the program saves what it keeps.
int IgnoreIOError(Display*) {
  return 0;
}

// Asks the program to quit as the Mac asks it when the user's session ends: by the quit Apple
// event, whose handler saves what a quit keeps.
void SendQuitToSelf() {
  const ProcessSerialNumber self = {0, kCurrentProcess};
  AEDesc target = {typeNull, nullptr};
  AppleEvent quit = {typeNull, nullptr};
  if (AECreateDesc(typeProcessSerialNumber, &self, sizeof self, &target) == noErr &&
      AECreateAppleEvent(kCoreEventClass, kAEQuitApplication, &target, kAutoGenerateReturnID,
                         kAnyTransactionID, &quit) == noErr)
    AESend(&quit, nullptr, kAENoReply, kAENormalPriority, kAEDefaultTimeout, nullptr, nullptr);
  AEDisposeDesc(&quit);
  AEDisposeDesc(&target);
}

Rect StructureOf(WindowRef window) {
  Rect structure{0, 0, 0, 0};
  GetWindowBounds(window, kWindowStructureRgn, &structure);
  return structure;
}

bool SameRect(const Rect& a, const Rect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

int WidthOf(const Rect& r) {
  return std::max(1, r.right - r.left);
}
int HeightOf(const Rect& r) {
  return std::max(1, r.bottom - r.top);
}

// The visible windows, front to back.
std::vector<WindowRef> VisibleFrontToBack() {
  std::vector<WindowRef> shown;
  shown.reserve(16);  // the loop turns at every timer's firing: one allocation a call
  for (WindowRef window = GetFrontWindowOfClass(kAllWindowClasses, false); window;
       window = GetNextWindow(window))
    if (IsWindowVisible(window))
      shown.push_back(window);
  return shown;
}

bool IsOverlay(WindowRef window) {
  WindowClass windowClass = 0;
  return GetWindowClass(window, &windowClass) == noErr && windowClass == kOverlayWindowClass;
}

// What a window is to a window manager.
enum class Role {
  kNormal,   // documents and dialogs that stand among them
  kPalette,  // floating above the documents, without a taskbar entry
  kDialog,   // alerts, modal dialogs and sheets, in front of their owner
  kOverlay,  // over its document, unmanaged
};

Role RoleOf(WindowRef window) {
  WindowClass windowClass = 0;
  GetWindowClass(window, &windowClass);
  switch (windowClass) {
    case kFloatingWindowClass:
    case kUtilityWindowClass:
    case kToolbarWindowClass:
    case kHelpWindowClass:
      return Role::kPalette;
    case kAlertWindowClass:
    case kMovableAlertWindowClass:
    case kModalWindowClass:
    case kMovableModalWindowClass:
    case kSheetWindowClass:
    case kSheetAlertWindowClass:
      return Role::kDialog;
    case kOverlayWindowClass:
      return Role::kOverlay;
    default:
      return Role::kNormal;
  }
}

short ClampToShort(long value) {
  return static_cast<short>(std::max(-32768L, std::min(32767L, value)));
}

// The sizes of a window's structure a window manager may give it: what its grow box allows, with
// its frame around it, and never less or more than it has now (the program's own sizes stand).
struct SizeRange {
  int minWidth = 1;
  int minHeight = 1;
  int maxWidth = 32767;
  int maxHeight = 32767;
  bool operator==(const SizeRange& other) const {
    return minWidth == other.minWidth && minHeight == other.minHeight &&
           maxWidth == other.maxWidth && maxHeight == other.maxHeight;
  }
};

SizeRange SizeRangeOf(WindowRef window, const Rect& structure) {
  const int width = WidthOf(structure);
  const int height = HeightOf(structure);
  SizeRange range{width, height, width, height};
  WindowAttributes attributes = 0;
  GetWindowAttributes(window, &attributes);
  if (!(attributes & kWindowResizableAttribute))
    return range;
  Rect content{0, 0, 0, 0};
  GetWindowBounds(window, kWindowContentRgn, &content);
  const double frameWidth = width - (content.right - content.left);
  const double frameHeight = height - (content.bottom - content.top);
  HISize minimum{0, 0};
  HISize maximum{0, 0};
  StandIn_WindowSizeLimits(window, &minimum, &maximum);
  auto bounded = [](double value) {
    return static_cast<int>(std::max(1.0, std::min(32767.0, value)));
  };
  range.minWidth = std::min(width, bounded(minimum.width + frameWidth));
  range.minHeight = std::min(height, bounded(minimum.height + frameHeight));
  range.maxWidth = std::max(width, bounded(maximum.width + frameWidth));
  range.maxHeight = std::max(height, bounded(maximum.height + frameHeight));
  return range;
}

// The window's title whole, in UTF-8.
std::string TitleOf(WindowRef window) {
  CFStringRef title = nullptr;
  if (CopyWindowTitleAsCFString(window, &title) != noErr || title == nullptr)
    return std::string();
  const CFIndex length = CFStringGetLength(title);
  CFIndex bytes = 0;
  CFStringGetBytes(title, CFRangeMake(0, length), kCFStringEncodingUTF8, 0, false, nullptr, 0,
                   &bytes);
  std::string text(static_cast<std::size_t>(bytes), '\0');
  CFStringGetBytes(title, CFRangeMake(0, length), kCFStringEncodingUTF8, 0, false,
                   reinterpret_cast<UInt8*>(text.data()), bytes, &bytes);
  text.resize(static_cast<std::size_t>(bytes));
  CFRelease(title);
  return text;
}

// Paints a part of an image onto an X window's surface, replacing what was there. The images are
// ARGB32: cairo's upload of RGB24 images to a window loses a small record.
void CopyPixels(cairo_surface_t* target, cairo_surface_t* image, double x, double y, double width,
                double height) {
  CairoPtr cr(cairo_create(target));
  cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
  cairo_rectangle(cr.get(), x, y, width, height);
  cairo_clip(cr.get());
  cairo_set_source_surface(cr.get(), image, 0, 0);
  cairo_paint(cr.get());
}

bool SamePixels(cairo_surface_t* a, cairo_surface_t* b) {
  if (a == nullptr || b == nullptr)
    return false;
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  const int height = cairo_image_surface_get_height(a);
  const int stride = cairo_image_surface_get_stride(a);
  return cairo_image_surface_get_width(a) == cairo_image_surface_get_width(b) &&
         height == cairo_image_surface_get_height(b) &&
         stride == cairo_image_surface_get_stride(b) &&
         std::memcmp(cairo_image_surface_get_data(a), cairo_image_surface_get_data(b),
                     std::size_t(stride) * std::size_t(height)) == 0;
}

}  // namespace

class StandIn_X11Presenter::Impl {
public:
  Impl(Display* display, int wakeRead, int wakeWrite);
  ~Impl();

  bool NextInput(EventTime deadline, StandIn_Input& input);
  void Wake();
  void Present();
  Window XWindowOf(WindowRef window) const;
  Window MenuBar() const { return m_MenuBar; }
  bool Lost() const { return m_Lost; }
  bool ClaimedDisplay() const { return m_ClaimedDisplay; }

private:
  // An X window that shows a stand-in window.
  struct Shown {
    HeldWindow hold;
    Window xid = 0;
    SurfacePtr surface;
    Rect structure{0, 0, 0, 0};
    long copiedCount = -1;  // the change count its pixels show
    bool overlay = false;
    Role role = Role::kNormal;
    std::string title{};  // as the window manager was last told it
    // What a window manager was told and did: the owner it stands in front of, the sizes it may
    // give, the window it put this one in (the root: none), and whether it iconified the window
    // when the stand-in collapsed it.
    Window owner = 0;
    SizeRange sizes{};
    Window parent = 0;
    // The root's child that holds it (0 until looked up).
    Window frame = 0;
    bool iconified = false;
    bool collapsedIconified = false;  // the stand-in collapsed it since
  };
  // What a render pass is about to change in a window.
  struct Pending {
    WindowRef window;
    long countBefore;
    HIRect dirty;
  };

  Window NewWindow(const Rect& place, bool overrideRedirect, const std::string& title);
  // Tells a window manager the title an X window shows.
  void SetTitle(Window xid, const std::string& title);
  // Copies a part of an image (ARGB32) onto an X window's surface.
  void Copy(cairo_surface_t* target, cairo_surface_t* image, double x, double y, double width,
            double height);
  bool DisplayTakesCairoPixels() const;
  void SyncWindows(const std::vector<Pending>& redrawn, const std::vector<WindowRef>& order);
  void CopyChanged(WindowRef window, Shown& shown, const Pending* rendered);
  void ComposeOverlay(WindowRef overlay, Shown& shown);
  // Paints the desktop and the windows up to and including `last` (all: null) within the place.
  void ComposeBeneath(cairo_t* cr, const Rect& place, WindowRef last);
  void SyncDragImage();
  void SyncStacking(const std::vector<WindowRef>& order);
  void RestackManaged(const std::vector<Window>& stacking);
  void PlaceOverlays(const std::vector<Window>& stacking);
  bool StackedAsAsked(const std::vector<Window>& stacking);
  // The root's children by their place, bottom (0) to top; empty when the display cannot tell.
  std::map<Window, unsigned int> RootPlaces() const;
  // Tells a window manager what a window is, once before it maps, and whom it belongs to and the
  // sizes it may take as these change.
  void Describe(WindowRef window, Shown& shown);
  void SyncHints(const std::vector<WindowRef>& order);
  void SyncIconified(const std::vector<WindowRef>& order);
  void SetSizeHints(Window xid, const Rect& place, const SizeRange& sizes);
  // A window manager puts the windows it manages in frames of its own.
  bool Managed() const;
  Window TopLevelOf(Window xid) const;
  void SyncFocus();
  void SyncMenuBar();
  void SyncMenus();
  void SyncCursor();
  void CopyExposed(const XExposeEvent& event);

  // Input.
  void Handle(XEvent& event);
  // What a window manager did to a window: moved or sized it, focused it, iconified it or asked
  // to close it.
  void TakeConfigure(const XConfigureEvent& event);
  void TakeFocus(const XFocusChangeEvent& event);
  void TakeWindowState(Window xid);
  void PushWindowRequest(StandIn_InputKind kind, WindowRef window);
  WindowRef WindowOfX(Window xid) const;
  void Push(const StandIn_Input& input);
  void HandleKey(XKeyEvent& event);
  UInt32 CountClick(const XButtonEvent& event);
  bool TakeWake();
  // The display went away: the program is asked once to quit, and has no more input.
  bool EndAfterLoss();
  static void TakeLoss(Display*, void* self);
  // Waits for X events or a wake until the deadline; false when the deadline passed.
  bool WaitUntil(EventTime deadline);
  // Whether events wait: those Xlib holds, and those on the connection when the last wait found
  // something to read there (a turn that a timer woke reads nothing).
  bool EventsWaiting();

  Display* m_Display;
  int m_Screen;
  int m_WakeRead;
  int m_WakeWrite;
  Atom m_MotifHints;
  Atom m_DeleteWindow;
  Atom m_WindowType;
  Atom m_TypeDock;
  Atom m_TypeNormal;
  Atom m_TypeUtility;
  Atom m_TypeDialog;
  Atom m_State;
  Atom m_SkipTaskbar;
  Atom m_SkipPager;
  Atom m_UserTime;
  Atom m_Protocols;
  Atom m_WmState;
  standin_x11::RunningCopy m_RunningCopy;
  standin_x11::ModifierMasks m_Masks;
  bool m_DirectPixels = false;
  bool m_Lost = false;
  bool m_QuitAsked = false;
  bool m_ConnectionReadable = true;
  // Whether the wake pipe may hold a byte: it is read only then, not at every turn of the loop.
  // A wake written after a wait shows in the next wait, which it ends at once.
  bool m_WakeReadable = true;
  // The number of the first request not yet sent to the display for certain.
  unsigned long m_Unsent = 0;

  std::map<WindowRef, Shown> m_Shown;
  std::vector<Window> m_Stacking;
  // A window manager stacked windows its own way meanwhile: the stand-in's order is asked again.
  bool m_RestackWanted = false;
  // Times in a row the order was asked for and not found on the display: a manager that keeps
  // its own order (a transient over its owner) is not asked for ever. The user's clicks and a
  // manager's focus start the count again.
  int m_RestackTries = 0;
  std::map<Window, bool> m_Viewable;
  Window m_Focused = 0;
  // The request that last set the focus: focus changes from before it are the presenter's own.
  unsigned long m_FocusSerial = 0;

  Window m_MenuBar = 0;
  SurfacePtr m_MenuBarSurface;
  SurfacePtr m_MenuBarImage;
  StandIn_MenuBarLook m_MenuBarLook;

  // The image of a drag that follows the mouse, over what lies beneath it.
  Window m_DragWindow = 0;
  SurfacePtr m_DragSurface;
  Rect m_DragPlace{0, 0, 0, 0};

  // The open menus while the stand-in tracks menus, outermost first; the pointer belongs to the
  // menus meanwhile.
  struct ShownMenu {
    Window xid = 0;
    SurfacePtr surface;
    SurfacePtr image;
    Rect place{0, 0, 0, 0};
  };
  std::vector<ShownMenu> m_Menus;
  bool m_PointerGrabbed = false;

  StandIn_CursorRecord m_Cursor;
  bool m_CursorSet = false;
  XCursor m_XCursor = 0;

  std::deque<StandIn_Input> m_Inputs;
  bool m_ClaimedDisplay = false;
  Time m_LastPress = 0;
  int m_LastPressX = -100;
  int m_LastPressY = -100;
  UInt32 m_Clicks = 0;
};

StandIn_X11Presenter::Impl::Impl(Display* display, int wakeRead, int wakeWrite)
    : m_Display(display),
      m_Screen(DefaultScreen(display)),
      m_WakeRead(wakeRead),
      m_WakeWrite(wakeWrite),
      m_MotifHints(XInternAtom(display, "_MOTIF_WM_HINTS", False)),
      m_DeleteWindow(XInternAtom(display, "WM_DELETE_WINDOW", False)),
      m_WindowType(XInternAtom(display, "_NET_WM_WINDOW_TYPE", False)),
      m_TypeDock(XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False)),
      m_TypeNormal(XInternAtom(display, "_NET_WM_WINDOW_TYPE_NORMAL", False)),
      m_TypeUtility(XInternAtom(display, "_NET_WM_WINDOW_TYPE_UTILITY", False)),
      m_TypeDialog(XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False)),
      m_State(XInternAtom(display, "_NET_WM_STATE", False)),
      m_SkipTaskbar(XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False)),
      m_SkipPager(XInternAtom(display, "_NET_WM_STATE_SKIP_PAGER", False)),
      m_UserTime(XInternAtom(display, "_NET_WM_USER_TIME", False)),
      m_Protocols(XInternAtom(display, "WM_PROTOCOLS", False)),
      m_WmState(XInternAtom(display, "WM_STATE", False)),
      m_RunningCopy(display, DefaultScreen(display), getuid()) {
  XSetErrorHandler(&IgnoreXError);
  XSetIOErrorHandler(&IgnoreIOError);
  XSetIOErrorExitHandler(display, &TakeLoss, this);
  // Held keys repeat as presses alone, without a release before each.
  XkbSetDetectableAutoRepeat(display, True, nullptr);
  // Which of Mod1 to Mod5 hold Alt and Super on this keyboard.
  if (XModifierKeymap* map = XGetModifierMapping(display)) {
    for (int mod = Mod1MapIndex; mod <= Mod5MapIndex; ++mod)
      for (int k = 0; k < map->max_keypermod; ++k) {
        const KeyCode code = map->modifiermap[mod * map->max_keypermod + k];
        if (code == 0)
          continue;
        const KeySym sym = XkbKeycodeToKeysym(display, code, 0, 0);
        if (sym == XK_Alt_L || sym == XK_Alt_R)
          m_Masks.alt = 1u << mod;
        if (sym == XK_Super_L || sym == XK_Super_R)
          m_Masks.super = 1u << mod;
      }
    XFreeModifiermap(map);
  }
  m_DirectPixels = DisplayTakesCairoPixels();
  // How a window manager stacks the root's windows, ours in its frames among them.
  XSelectInput(display, RootWindow(display, m_Screen), SubstructureNotifyMask);
  // The stand-in's screen is the X screen; its menu bar is the strip along the top.
  StandIn_Screen screen = StandIn_MainScreen();
  screen.width = static_cast<SInt16>(std::min(DisplayWidth(display, m_Screen), 32767));
  screen.height = static_cast<SInt16>(std::min(DisplayHeight(display, m_Screen), 32767));
  StandIn_SetMainScreen(screen);
  m_MenuBar = NewWindow(Rect{0, 0, screen.menuBarHeight, screen.width}, false, "Menu bar");
  XChangeProperty(display, m_MenuBar, m_WindowType, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&m_TypeDock), 1);
  // The menu bar leads the program's windows, which a window manager then knows as one group.
  if (XWMHints* hints = XAllocWMHints()) {
    hints->flags = InputHint | WindowGroupHint;
    hints->input = True;
    hints->window_group = m_MenuBar;
    XSetWMHints(display, m_MenuBar, hints);
    XFree(hints);
  }
  m_MenuBarSurface.reset(cairo_xlib_surface_create(
      display, m_MenuBar, DefaultVisual(display, m_Screen), screen.width, screen.menuBarHeight));
  // This is the program's copy on the display, unless another start claimed it first: a later
  // start hands its documents to it.
  m_ClaimedDisplay = m_RunningCopy.Claim(m_MenuBar);
  if (m_ClaimedDisplay)
    XMapWindow(display, m_MenuBar);
}

StandIn_X11Presenter::Impl::~Impl() {
  // cairo's state for the display goes with it: finished here, so that uploads still under way
  // are waited for and their records freed before the connection closes.
  cairo_device_t* device = cairo_device_reference(cairo_surface_get_device(m_MenuBarSurface.get()));
  for (ShownMenu& menu : m_Menus) {
    menu.surface.reset();
    XDestroyWindow(m_Display, menu.xid);
  }
  m_Menus.clear();
  m_MenuBarSurface.reset();
  for (auto& [window, shown] : m_Shown) {
    shown.surface.reset();
    XDestroyWindow(m_Display, shown.xid);
  }
  m_Shown.clear();
  m_DragSurface.reset();
  if (m_DragWindow)
    XDestroyWindow(m_Display, m_DragWindow);
  XDestroyWindow(m_Display, m_MenuBar);
  if (m_XCursor)
    XFreeCursor(m_Display, m_XCursor);
  XSync(m_Display, False);
  cairo_device_finish(device);
  cairo_device_destroy(device);
  XCloseDisplay(m_Display);
  close(m_WakeRead);
  close(m_WakeWrite);
}

Window StandIn_X11Presenter::Impl::NewWindow(const Rect& place, bool overrideRedirect,
                                             const std::string& title) {
  XSetWindowAttributes attributes{};
  attributes.background_pixmap = None;  // what the window shows is always copied in
  attributes.override_redirect = overrideRedirect ? True : False;
  attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                          KeyPressMask | KeyReleaseMask | StructureNotifyMask | FocusChangeMask |
                          PropertyChangeMask;
  const Window xid =
      XCreateWindow(m_Display, RootWindow(m_Display, m_Screen), place.left, place.top,
                    WidthOf(place), HeightOf(place), 0, CopyFromParent, InputOutput, CopyFromParent,
                    CWBackPixmap | CWOverrideRedirect | CWEventMask, &attributes);
  // No decorations: the stand-in draws each window's frame.
  struct {
    unsigned long flags, functions, decorations;
    long inputMode;
    unsigned long status;
  } hints = {2, 0, 0, 0, 0};
  XChangeProperty(m_Display, xid, m_MotifHints, m_MotifHints, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&hints), 5);
  SetSizeHints(xid, place,
               SizeRange{WidthOf(place), HeightOf(place), WidthOf(place), HeightOf(place)});
  SetTitle(xid, title);
  XClassHint classHint{const_cast<char*>("HalvorenKRXMac"), const_cast<char*>("HalvorenKRXMac")};
  XSetClassHint(m_Display, xid, &classHint);
  // A window manager's close request is a click on the close box.
  XSetWMProtocols(m_Display, xid, &m_DeleteWindow, 1);
  if (m_XCursor)
    XDefineCursor(m_Display, xid, m_XCursor);
  return xid;
}

void StandIn_X11Presenter::Impl::SetTitle(Window xid, const std::string& title) {
  // For a manager that reads only WM_NAME, in an encoding it decodes.
  const standin_x11::TitleProperty name = standin_x11::TitlePropertyOf(title);
  XChangeProperty(m_Display, xid, XA_WM_NAME,
                  name.compound ? XInternAtom(m_Display, "COMPOUND_TEXT", False) : XA_STRING, 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(name.bytes.data()),
                  static_cast<int>(name.bytes.size()));
  // The title as it is, in UTF-8, for a manager's lists.
  XChangeProperty(m_Display, xid, XInternAtom(m_Display, "_NET_WM_NAME", False),
                  XInternAtom(m_Display, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()),
                  static_cast<int>(title.size()));
}

bool StandIn_X11Presenter::Impl::DisplayTakesCairoPixels() const {
  // 24-bit true colour in 32-bit pixels laid out as 0xRRGGBB in the host's byte order: what
  // cairo's ARGB32 images hold, so that their rows go to the server as they are.
  const Visual* visual = DefaultVisual(m_Display, m_Screen);
  if (DefaultDepth(m_Display, m_Screen) != 24 || visual->red_mask != 0xFF0000 ||
      visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF)
    return false;
  const std::uint32_t probe = 1;
  const bool hostLsbFirst = *reinterpret_cast<const unsigned char*>(&probe) == 1;
  if (ImageByteOrder(m_Display) != (hostLsbFirst ? LSBFirst : MSBFirst))
    return false;
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(m_Display, &count);
  bool thirtyTwo = false;
  for (int i = 0; i < count; ++i)
    if (formats[i].depth == 24)
      thirtyTwo = formats[i].bits_per_pixel == 32;
  if (formats)
    XFree(formats);
  return thirtyTwo;
}

void StandIn_X11Presenter::Impl::Copy(cairo_surface_t* target, cairo_surface_t* image, double x,
                                      double y, double width, double height) {
  if (!m_DirectPixels || cairo_image_surface_get_format(image) != CAIRO_FORMAT_ARGB32) {
    CopyPixels(target, image, x, y, width, height);
    return;
  }
  // The image's own rows as an X image, put straight into the window: besides being the quick
  // road, it keeps cairo's upload records (which a closed window would strand) out of the way.
  cairo_surface_flush(image);
  const int imageWidth = cairo_image_surface_get_width(image);
  const int imageHeight = cairo_image_surface_get_height(image);
  const int left = std::max(0, static_cast<int>(x));
  const int top = std::max(0, static_cast<int>(y));
  const int right = std::min(imageWidth, static_cast<int>(x + width));
  const int bottom = std::min(imageHeight, static_cast<int>(y + height));
  if (right <= left || bottom <= top)
    return;
  XImage* rows =
      XCreateImage(m_Display, DefaultVisual(m_Display, m_Screen), 24, ZPixmap, 0,
                   reinterpret_cast<char*>(cairo_image_surface_get_data(image)),
                   static_cast<unsigned int>(imageWidth), static_cast<unsigned int>(imageHeight),
                   32, cairo_image_surface_get_stride(image));
  if (rows == nullptr) {
    CopyPixels(target, image, x, y, width, height);
    return;
  }
  XPutImage(m_Display, cairo_xlib_surface_get_drawable(target), DefaultGC(m_Display, m_Screen),
            rows, left, top, left, top, static_cast<unsigned int>(right - left),
            static_cast<unsigned int>(bottom - top));
  rows->data = nullptr;  // the image's, not the X image's
  XDestroyImage(rows);
}

Window StandIn_X11Presenter::Impl::XWindowOf(WindowRef window) const {
  auto found = m_Shown.find(window);
  return found == m_Shown.end() ? 0 : found->second.xid;
}

void StandIn_X11Presenter::Impl::Present() {
  if (m_Lost)
    return;
  const unsigned long firstRequest = NextRequest(m_Display);
  // Rendering runs draw handlers, which may show, hide or dispose of windows: the windows are
  // rendered first and shown as they stand afterwards.
  // Only windows with a part to redraw are noted: most turns of the loop redraw nothing.
  std::vector<Pending> redrawn;
  for (WindowRef window : VisibleFrontToBack()) {
    CFRetain(window);
    Pending pending{window, StandIn_WindowChangeCount(window), StandIn_WindowDirtyBounds(window)};
    StandIn_WindowRender(window);
    // Of the part redrawn, only what the pass changed needs to go to the display.
    if (!CGRectIsEmpty(pending.dirty)) {
      pending.dirty = StandIn_WindowRenderedChange(window);
      redrawn.push_back(pending);
    }
    CFRelease(window);
  }
  // What follows talks to the display only: the windows' order stays as the rendering left it.
  const std::vector<WindowRef> order = VisibleFrontToBack();
  SyncMenus();
  SyncWindows(redrawn, order);
  SyncDragImage();
  SyncMenuBar();
  SyncCursor();
  SyncFocus();
  // Last: a window manager may raise a window it focuses.
  SyncStacking(order);
  // The display has done all of it when the caller goes on (a test reads the screen then); a turn
  // that asked nothing of it costs it nothing.
  if (NextRequest(m_Display) != firstRequest) {
    XSync(m_Display, False);
    m_Unsent = NextRequest(m_Display);
  }
}

void StandIn_X11Presenter::Impl::SyncWindows(const std::vector<Pending>& redrawn,
                                             const std::vector<WindowRef>& order) {
  // Windows no longer shown go first.
  for (auto it = m_Shown.begin(); it != m_Shown.end();) {
    if (std::find(order.begin(), order.end(), it->first) != order.end()) {
      ++it;
      continue;
    }
    it->second.surface.reset();
    // A window going with the focus leaves it with the menu bar until the window that takes it
    // shows: a window manager left to find a window for it would hand it on itself, to a window
    // the program had already left, after the program's own choice.
    if (m_Focused == it->second.xid && m_Viewable[m_MenuBar]) {
      m_FocusSerial = NextRequest(m_Display);
      XSetInputFocus(m_Display, m_MenuBar, RevertToParent, CurrentTime);
      m_Focused = m_MenuBar;
    }
    XDestroyWindow(m_Display, it->second.xid);
    m_Viewable.erase(it->second.xid);
    if (m_Focused == it->second.xid)
      m_Focused = 0;
    it = m_Shown.erase(it);
  }
  bool moved = false;
  for (WindowRef window : order) {
    const Rect structure = StructureOf(window);
    auto found = m_Shown.find(window);
    if (found == m_Shown.end()) {
      Shown shown{HeldWindow(window), 0, nullptr, structure, -1, IsOverlay(window)};
      shown.role = RoleOf(window);
      shown.title = TitleOf(window);
      // An overlay stays where its document is: no window manager places or frames it.
      shown.xid = NewWindow(structure, shown.overlay, shown.title);
      shown.parent = RootWindow(m_Display, m_Screen);
      shown.surface.reset(cairo_xlib_surface_create(m_Display, shown.xid,
                                                    DefaultVisual(m_Display, m_Screen),
                                                    WidthOf(structure), HeightOf(structure)));
      Describe(window, shown);
      XMapWindow(m_Display, shown.xid);
      found = m_Shown.emplace(window, std::move(shown)).first;
      moved = true;
    } else if (!SameRect(found->second.structure, structure)) {
      Shown& shown = found->second;
      // The sizes a window manager allows take the new size in before it is asked for.
      const SizeRange sizes = SizeRangeOf(window, structure);
      if (!(sizes == shown.sizes)) {
        SetSizeHints(shown.xid, structure, sizes);
        shown.sizes = sizes;
      }
      XMoveResizeWindow(m_Display, shown.xid, structure.left, structure.top, WidthOf(structure),
                        HeightOf(structure));
      cairo_xlib_surface_set_size(shown.surface.get(), WidthOf(structure), HeightOf(structure));
      if (WidthOf(structure) != WidthOf(shown.structure) ||
          HeightOf(structure) != HeightOf(shown.structure))
        shown.copiedCount = -1;  // a new size: all of it is new
      shown.structure = structure;
      moved = true;
    }
  }
  // A title that changed goes to the window manager again.
  for (WindowRef window : order) {
    Shown& shown = m_Shown.find(window)->second;
    std::string title = TitleOf(window);
    if (title != shown.title) {
      SetTitle(shown.xid, title);
      shown.title = std::move(title);
    }
  }
  SyncHints(order);
  SyncIconified(order);
  bool changed = moved;
  for (WindowRef window : order) {
    Shown& shown = m_Shown.find(window)->second;
    if (shown.overlay)
      continue;
    const long before = shown.copiedCount;
    auto pending = std::find_if(redrawn.begin(), redrawn.end(),
                                [window](const Pending& p) { return p.window == window; });
    CopyChanged(window, shown, pending == redrawn.end() ? nullptr : &*pending);
    changed = changed || before != shown.copiedCount;
  }
  // Overlays show what lies beneath them, which may have changed under them.
  for (WindowRef window : order) {
    Shown& shown = m_Shown.find(window)->second;
    if (shown.overlay && (changed || shown.copiedCount != StandIn_WindowChangeCount(window)))
      ComposeOverlay(window, shown);
  }
}

void StandIn_X11Presenter::Impl::CopyChanged(WindowRef window, Shown& shown,
                                             const Pending* rendered) {
  const long count = StandIn_WindowChangeCount(window);
  if (count == shown.copiedCount)
    return;
  SurfacePtr store(StandIn_CopyWindowBackingStore(window));
  if (!store)
    return;
  const int width = cairo_image_surface_get_width(store.get());
  const int height = cairo_image_surface_get_height(store.get());
  // Only the render pass changed the pixels since the last copy: its dirty part is all that moved.
  const bool onlyDirty = rendered && shown.copiedCount >= 0 &&
                         rendered->countBefore == shown.copiedCount &&
                         !CGRectIsEmpty(rendered->dirty);
  if (onlyDirty) {
    const HIRect dirty = rendered->dirty;
    Copy(shown.surface.get(), store.get(), std::floor(dirty.origin.x), std::floor(dirty.origin.y),
         std::ceil(dirty.size.width) + 1, std::ceil(dirty.size.height) + 1);
  } else {
    Copy(shown.surface.get(), store.get(), 0, 0, width, height);
  }
  cairo_surface_flush(shown.surface.get());
  shown.copiedCount = count;
}

void StandIn_X11Presenter::Impl::ComposeBeneath(cairo_t* cr, const Rect& place, WindowRef last) {
  // The screen model's way: the desktop, then the windows back to front.
  const UInt32 desktop = kStandInDesktopColour;
  cairo_set_source_rgb(cr, (desktop >> 16 & 0xFF) / 255.0, (desktop >> 8 & 0xFF) / 255.0,
                       (desktop & 0xFF) / 255.0);
  cairo_paint(cr);
  std::vector<WindowRef> order = VisibleFrontToBack();
  std::reverse(order.begin(), order.end());
  for (WindowRef window : order) {
    const Rect structure = StructureOf(window);
    SurfacePtr store(StandIn_CopyWindowBackingStore(window));
    if (store) {
      cairo_set_source_surface(cr, store.get(), structure.left - place.left,
                               structure.top - place.top);
      cairo_paint(cr);
    }
    if (window == last)
      break;
  }
}

void StandIn_X11Presenter::Impl::ComposeOverlay(WindowRef overlay, Shown& shown) {
  // What lies beneath shows through the overlay's transparent pixels.
  const Rect place = shown.structure;
  SurfacePtr scratch(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, WidthOf(place), HeightOf(place)));
  {
    CairoPtr cr(cairo_create(scratch.get()));
    ComposeBeneath(cr.get(), place, overlay);
  }
  Copy(shown.surface.get(), scratch.get(), 0, 0, WidthOf(place), HeightOf(place));
  cairo_surface_flush(shown.surface.get());
  shown.copiedCount = StandIn_WindowChangeCount(overlay);
}

void StandIn_X11Presenter::Impl::SyncDragImage() {
  HIPoint topLeft{0, 0};
  CGImageRef image = StandIn_CopyFollowedDragImage(&topLeft);
  if (image == nullptr) {
    if (m_DragWindow) {
      m_DragSurface.reset();
      XDestroyWindow(m_Display, m_DragWindow);
      m_DragWindow = 0;
    }
    return;
  }
  const int width = static_cast<int>(std::min<std::size_t>(CGImageGetWidth(image), 1024));
  const int height = static_cast<int>(std::min<std::size_t>(CGImageGetHeight(image), 1024));
  const Rect place{static_cast<short>(topLeft.y), static_cast<short>(topLeft.x),
                   static_cast<short>(topLeft.y + std::max(1, height)),
                   static_cast<short>(topLeft.x + std::max(1, width))};
  SurfacePtr picture(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, WidthOf(place), HeightOf(place)));
  cairo_surface_flush(picture.get());
  unsigned char* data = cairo_image_surface_get_data(picture.get());
  const int stride = cairo_image_surface_get_stride(picture.get());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      reinterpret_cast<UInt32*>(data + std::size_t(stride) * std::size_t(y))[x] =
          StandIn_CGImagePixel(image, std::size_t(x), std::size_t(y));
  cairo_surface_mark_dirty(picture.get());
  CGImageRelease(image);
  SurfacePtr scratch(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, WidthOf(place), HeightOf(place)));
  {
    CairoPtr cr(cairo_create(scratch.get()));
    ComposeBeneath(cr.get(), place, nullptr);
    cairo_set_source_surface(cr.get(), picture.get(), 0, 0);
    cairo_paint(cr.get());
  }
  if (m_DragWindow == 0) {
    m_DragWindow = NewWindow(place, true, "Drag");
    m_DragSurface.reset(cairo_xlib_surface_create(m_Display, m_DragWindow,
                                                  DefaultVisual(m_Display, m_Screen),
                                                  WidthOf(place), HeightOf(place)));
    XMapRaised(m_Display, m_DragWindow);
  } else if (!SameRect(place, m_DragPlace)) {
    XMoveResizeWindow(m_Display, m_DragWindow, place.left, place.top, WidthOf(place),
                      HeightOf(place));
    if (WidthOf(place) != WidthOf(m_DragPlace) || HeightOf(place) != HeightOf(m_DragPlace))
      cairo_xlib_surface_set_size(m_DragSurface.get(), WidthOf(place), HeightOf(place));
    XRaiseWindow(m_Display, m_DragWindow);
  }
  m_DragPlace = place;
  Copy(m_DragSurface.get(), scratch.get(), 0, 0, WidthOf(place), HeightOf(place));
  cairo_surface_flush(m_DragSurface.get());
}

void StandIn_X11Presenter::Impl::SyncStacking(const std::vector<WindowRef>& order) {
  // The menu bar over everything, then the windows front to back.
  std::vector<Window> stacking;
  stacking.reserve(order.size() + m_Menus.size() + 2);
  stacking.push_back(m_MenuBar);
  for (const ShownMenu& menu : m_Menus)
    stacking.insert(stacking.begin(), menu.xid);
  if (m_DragWindow)
    stacking.insert(stacking.begin(), m_DragWindow);
  for (WindowRef window : order) {
    auto found = m_Shown.find(window);
    if (found != m_Shown.end())
      stacking.push_back(found->second.xid);
  }
  if (stacking == m_Stacking && !m_RestackWanted)
    return;
  if (stacking != m_Stacking)
    m_RestackTries = 0;
  m_Stacking = stacking;
  m_RestackWanted = false;
  if (Managed()) {
    constexpr int kRestackTries = 3;
    if (StackedAsAsked(stacking)) {
      m_RestackTries = 0;
    } else if (m_RestackTries < kRestackTries) {
      ++m_RestackTries;
      RestackManaged(stacking);
    }
    PlaceOverlays(stacking);
    return;
  }
  XRaiseWindow(m_Display, stacking.front());
  XRestackWindows(m_Display, stacking.data(), static_cast<int>(stacking.size()));
}

bool StandIn_X11Presenter::Impl::Managed() const {
  const Window root = RootWindow(m_Display, m_Screen);
  return std::any_of(m_Shown.begin(), m_Shown.end(),
                     [&](const auto& entry) { return entry.second.parent != root; });
}

Window StandIn_X11Presenter::Impl::TopLevelOf(Window xid) const {
  const Window root = RootWindow(m_Display, m_Screen);
  for (Window at = xid; at != 0;) {
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(m_Display, at, &rootReturn, &parent, &children, &count))
      return xid;
    if (children)
      XFree(children);
    if (parent == root || parent == 0)
      return at;
    at = parent;
  }
  return xid;
}

void StandIn_X11Presenter::Impl::RestackManaged(const std::vector<Window>& stacking) {
  // A window manager stacks the frames it put the windows in, and restacks them as it is asked:
  // each window asks to go on top, from the back one up.
  for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
    WindowRef window = WindowOfX(*it);
    if (window == nullptr || !m_Shown.find(window)->second.overlay)
      XRaiseWindow(m_Display, *it);
  }
}

void StandIn_X11Presenter::Impl::PlaceOverlays(const std::vector<Window>& stacking) {
  // An overlay goes right above the frame of the window behind it, so that other programs'
  // windows over that one stay over it too. A manager restacks its frames as it likes (a click
  // raises one, the restacking above raises them all), each time over the overlay, which it does
  // not manage: where it stands is looked at anew, and it is moved only when out of place, so
  // that its own move does not call for another.
  std::map<Window, unsigned int> places;
  for (auto it = stacking.begin(); it != stacking.end(); ++it) {
    WindowRef window = WindowOfX(*it);
    if (window == nullptr || !m_Shown.find(window)->second.overlay)
      continue;
    for (auto behind = it + 1; behind != stacking.end(); ++behind) {
      WindowRef under = WindowOfX(*behind);
      if (under == nullptr || m_Shown.find(under)->second.overlay)
        continue;
      const Window frame = TopLevelOf(*behind);
      if (places.empty())
        places = RootPlaces();
      const auto overlayPlace = places.find(*it);
      const auto framePlace = places.find(frame);
      if (overlayPlace == places.end() || framePlace == places.end() ||
          overlayPlace->second != framePlace->second + 1) {
        XWindowChanges changes{};
        changes.sibling = frame;
        changes.stack_mode = Above;
        XConfigureWindow(m_Display, *it, CWSibling | CWStackMode, &changes);
        places.clear();  // the order changed
      }
      break;
    }
  }
}

std::map<Window, unsigned int> StandIn_X11Presenter::Impl::RootPlaces() const {
  std::map<Window, unsigned int> place;
  Window rootReturn = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(m_Display, RootWindow(m_Display, m_Screen), &rootReturn, &parent, &children,
                  &count))
    return place;
  for (unsigned int i = 0; i < count; ++i)
    place[children[i]] = i;
  if (children)
    XFree(children);
  return place;
}

bool StandIn_X11Presenter::Impl::StackedAsAsked(const std::vector<Window>& stacking) {
  // The root's children bottom to top; the shown windows' frames, front to back, must come in
  // falling places.
  const std::map<Window, unsigned int> place = RootPlaces();
  if (place.empty())
    return false;
  long above = -1;
  for (Window xid : stacking) {
    WindowRef window = WindowOfX(xid);
    if (window == nullptr)
      continue;
    Shown& shown = m_Shown.find(window)->second;
    if (shown.overlay)
      continue;
    if (shown.frame == 0)
      shown.frame = TopLevelOf(xid);
    auto found = place.find(shown.frame);
    if (found == place.end())
      continue;
    if (above >= 0 && long(found->second) > above)
      return false;
    above = found->second;
  }
  return true;
}

WindowRef StandIn_X11Presenter::Impl::WindowOfX(Window xid) const {
  for (const auto& [window, shown] : m_Shown)
    if (shown.xid == xid)
      return window;
  return nullptr;
}

void StandIn_X11Presenter::Impl::SetSizeHints(Window xid, const Rect& place,
                                              const SizeRange& sizes) {
  // Where the stand-in put it, not where a window manager would; a frame goes around it, leaving
  // it where it is (static gravity).
  XSizeHints size{};
  size.flags = USPosition | USSize | PPosition | PSize | PMinSize | PMaxSize | PWinGravity;
  size.x = place.left;
  size.y = place.top;
  size.width = WidthOf(place);
  size.height = HeightOf(place);
  size.min_width = sizes.minWidth;
  size.min_height = sizes.minHeight;
  size.max_width = sizes.maxWidth;
  size.max_height = sizes.maxHeight;
  size.win_gravity = StaticGravity;
  XSetWMNormalHints(m_Display, xid, &size);
}

void StandIn_X11Presenter::Impl::Describe(WindowRef window, Shown& shown) {
  Atom type = m_TypeNormal;
  if (shown.role == Role::kPalette)
    type = m_TypeUtility;
  else if (shown.role == Role::kDialog)
    type = m_TypeDialog;
  XChangeProperty(m_Display, shown.xid, m_WindowType, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&type), 1);
  if (shown.role == Role::kPalette || shown.role == Role::kOverlay) {
    Atom states[] = {m_SkipTaskbar, m_SkipPager};
    XChangeProperty(m_Display, shown.xid, m_State, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(states), 2);
  }
  // The program focuses its windows itself: a manager does not focus one as it maps it.
  long never = 0;
  XChangeProperty(m_Display, shown.xid, m_UserTime, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&never), 1);
  if (XWMHints* hints = XAllocWMHints()) {
    hints->flags = InputHint | WindowGroupHint | StateHint;
    hints->input = True;
    hints->initial_state = NormalState;
    hints->window_group = m_MenuBar;
    XSetWMHints(m_Display, shown.xid, hints);
    XFree(hints);
  }
  shown.sizes = SizeRangeOf(window, shown.structure);
  SetSizeHints(shown.xid, shown.structure, shown.sizes);
}

void StandIn_X11Presenter::Impl::SyncIconified(const std::vector<WindowRef>& order) {
  // A window a window manager iconified while the stand-in collapsed it comes back when the
  // program expands it; one that went with its owner, when its owner is no longer iconified.
  for (WindowRef window : order) {
    Shown& shown = m_Shown.find(window)->second;
    if (!shown.iconified)
      continue;
    WindowAttributes attributes = 0;
    GetWindowAttributes(window, &attributes);
    bool back = false;
    if (attributes & kWindowCollapseBoxAttribute) {
      if (IsWindowCollapsed(window))
        shown.collapsedIconified = true;
      else
        back = shown.collapsedIconified;
    } else {
      WindowRef owner = WindowOfX(shown.owner);
      back = owner == nullptr || !m_Shown.find(owner)->second.iconified;
    }
    if (back) {
      shown.iconified = false;
      shown.collapsedIconified = false;
      XMapWindow(m_Display, shown.xid);
    }
  }
}

void StandIn_X11Presenter::Impl::SyncHints(const std::vector<WindowRef>& order) {
  // Palettes and the alerts and dialogs that hold the program up stand in front of the active
  // document, sheets in front of their own window.
  WindowRef front = nullptr;
  for (WindowRef window : order)
    if (m_Shown.find(window)->second.role == Role::kNormal) {
      front = window;
      break;
    }
  for (WindowRef window : order) {
    Shown& shown = m_Shown.find(window)->second;
    if (shown.role != Role::kPalette && shown.role != Role::kDialog)
      continue;
    WindowRef owner = front;
    WindowRef parent = nullptr;
    if (GetSheetWindowParent(window, &parent) == noErr && parent)
      owner = parent;
    auto ownerShown = owner ? m_Shown.find(owner) : m_Shown.end();
    const Window ownerX = ownerShown == m_Shown.end() ? 0 : ownerShown->second.xid;
    if (ownerX == shown.owner)
      continue;
    shown.owner = ownerX;
    if (ownerX)
      XSetTransientForHint(m_Display, shown.xid, ownerX);
    else
      XDeleteProperty(m_Display, shown.xid, XA_WM_TRANSIENT_FOR);
  }
}

void StandIn_X11Presenter::Impl::SyncFocus() {
  // The keyboard goes to the window that takes it in the stand-in, else to the menu bar; keys
  // are routed by the stand-in whichever X window receives them.
  WindowRef focus = GetUserFocusWindow();
  Window target = m_MenuBar;
  if (focus) {
    auto found = m_Shown.find(focus);
    if (found != m_Shown.end())
      target = found->second.xid;
  }
  if (target == m_Focused || !m_Viewable[target])
    return;
  m_FocusSerial = NextRequest(m_Display);
  XSetInputFocus(m_Display, target, RevertToParent, CurrentTime);
  m_Focused = target;
}

void StandIn_X11Presenter::Impl::SyncMenuBar() {
  // Drawn only when what it shows changed: the loop turns at every firing of a program's timers.
  const MenuItemIndex highlighted = StandIn_MenuBarHighlight();
  if (m_MenuBarImage && StandIn_MenuBarShowsLook(m_MenuBarLook, highlighted))
    return;
  StandIn_MenuBarLook look = StandIn_CurrentMenuBarLook(highlighted);
  SurfacePtr image(StandIn_CopyMenuBarImageOf(look));
  if (!image)
    return;
  m_MenuBarLook = std::move(look);
  m_MenuBarImage = std::move(image);
  Copy(m_MenuBarSurface.get(), m_MenuBarImage.get(), 0, 0,
       cairo_image_surface_get_width(m_MenuBarImage.get()),
       cairo_image_surface_get_height(m_MenuBarImage.get()));
  cairo_surface_flush(m_MenuBarSurface.get());
}

void StandIn_X11Presenter::Impl::SyncMenus() {
  const std::vector<StandIn_ShownMenu> shown = StandIn_ShownMenus();
  while (m_Menus.size() > shown.size()) {
    m_Menus.back().surface.reset();
    XDestroyWindow(m_Display, m_Menus.back().xid);
    m_Viewable.erase(m_Menus.back().xid);
    m_Menus.pop_back();
  }
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const HIRect& at = shown[i].place;
    const Rect place{static_cast<short>(at.origin.y), static_cast<short>(at.origin.x),
                     static_cast<short>(at.origin.y + std::max<CGFloat>(1, at.size.height)),
                     static_cast<short>(at.origin.x + std::max<CGFloat>(1, at.size.width))};
    SurfacePtr image(StandIn_CopyMenuImage(shown[i].menu, shown[i].highlighted, shown[i].checked,
                                           at.size.width));
    if (!image)
      continue;
    if (i == m_Menus.size()) {
      ShownMenu menu;
      menu.xid = NewWindow(place, true, "Menu");
      menu.surface.reset(cairo_xlib_surface_create(m_Display, menu.xid,
                                                   DefaultVisual(m_Display, m_Screen),
                                                   WidthOf(place), HeightOf(place)));
      menu.place = place;
      XMapRaised(m_Display, menu.xid);
      m_Menus.push_back(std::move(menu));
    } else if (!SameRect(m_Menus[i].place, place)) {
      ShownMenu& menu = m_Menus[i];
      XMoveResizeWindow(m_Display, menu.xid, place.left, place.top, WidthOf(place),
                        HeightOf(place));
      cairo_xlib_surface_set_size(menu.surface.get(), WidthOf(place), HeightOf(place));
      menu.place = place;
      menu.image.reset();
    }
    ShownMenu& menu = m_Menus[i];
    if (SamePixels(image.get(), menu.image.get()))
      continue;
    menu.image = std::move(image);
    Copy(menu.surface.get(), menu.image.get(), 0, 0, WidthOf(place), HeightOf(place));
    cairo_surface_flush(menu.surface.get());
  }
  // While menus show, the mouse is theirs wherever it goes, over the desktop too; the stand-in
  // reads where it is from the root coordinates.
  const bool tracking = !shown.empty() || StandIn_MenuBarHighlight() != 0;
  if (tracking && !m_PointerGrabbed) {
    m_PointerGrabbed =
        XGrabPointer(m_Display, m_MenuBar, False,
                     ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                     GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
  } else if (!tracking && m_PointerGrabbed) {
    XUngrabPointer(m_Display, CurrentTime);
    m_PointerGrabbed = false;
  }
}

namespace {

unsigned int FontCursorOf(ThemeCursor cursor) {
  switch (cursor) {
    case kThemeIBeamCursor:
      return XC_xterm;
    case kThemeCrossCursor:
      return XC_crosshair;
    case kThemePlusCursor:
      return XC_plus;
    case kThemeWatchCursor:
      return XC_watch;
    case kThemeClosedHandCursor:
      return XC_fleur;
    case kThemeOpenHandCursor:
      return XC_hand1;
    case kThemePointingHandCursor:
      return XC_hand2;
    default:
      return XC_left_ptr;
  }
}

bool SameCursor(const StandIn_CursorRecord& a, const StandIn_CursorRecord& b) {
  return a.theme == b.theme && a.themeCursor == b.themeCursor && a.resourceType == b.resourceType &&
         a.resourceID == b.resourceID;
}

// A resource cursor's image from the main bundle ("crsr_2001.png"), as an ARGB cursor whose hot
// spot is its centre; 0 when the bundle lacks it.
XCursor ResourceCursor(Display* display, const StandIn_CursorRecord& record) {
  CFBundleRef bundle = CFBundleGetMainBundle();
  if (bundle == nullptr)
    return 0;
  const std::string name = std::string(record.resourceType == 0x63727372 ? "crsr_" : "CURS_") +
                           std::to_string(record.resourceID);
  CFStringRef resource = CFStringCreateWithCString(nullptr, name.c_str(), kCFStringEncodingUTF8);
  CFURLRef url =
      resource ? CFBundleCopyResourceURL(bundle, resource, CFSTR("png"), nullptr) : nullptr;
  if (resource)
    CFRelease(resource);
  if (url == nullptr)
    return 0;
  char path[4096] = {};
  const bool found =
      CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(path), sizeof path);
  CFRelease(url);
  if (!found)
    return 0;
  SurfacePtr png(cairo_image_surface_create_from_png(path));
  if (cairo_surface_status(png.get()) != CAIRO_STATUS_SUCCESS)
    return 0;
  const int width = cairo_image_surface_get_width(png.get());
  const int height = cairo_image_surface_get_height(png.get());
  if (width <= 0 || height <= 0 || width > 256 || height > 256)
    return 0;
  SurfacePtr argb(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  {
    CairoPtr cr(cairo_create(argb.get()));
    cairo_set_source_surface(cr.get(), png.get(), 0, 0);
    cairo_paint(cr.get());
  }
  cairo_surface_flush(argb.get());
  XcursorImage* image = XcursorImageCreate(width, height);
  if (image == nullptr)
    return 0;
  image->xhot = static_cast<XcursorDim>(width / 2);
  image->yhot = static_cast<XcursorDim>(height / 2);
  const int stride = cairo_image_surface_get_stride(argb.get());
  for (int y = 0; y < height; ++y)
    std::memcpy(image->pixels + std::size_t(y) * std::size_t(width),
                cairo_image_surface_get_data(argb.get()) + std::size_t(y) * std::size_t(stride),
                std::size_t(width) * 4);  // both premultiplied ARGB
  const XCursor cursor = XcursorImageLoadCursor(display, image);
  XcursorImageDestroy(image);
  return cursor;
}

}  // namespace

void StandIn_X11Presenter::Impl::SyncCursor() {
  const StandIn_CursorRecord wanted = StandIn_CurrentCursor();
  if (m_CursorSet && SameCursor(wanted, m_Cursor))
    return;
  XCursor cursor = wanted.theme ? 0 : ResourceCursor(m_Display, wanted);
  if (cursor == 0)
    cursor = XCreateFontCursor(m_Display,
                               FontCursorOf(wanted.theme ? wanted.themeCursor : kThemeArrowCursor));
  for (auto& [window, shown] : m_Shown)
    XDefineCursor(m_Display, shown.xid, cursor);
  XDefineCursor(m_Display, m_MenuBar, cursor);
  if (m_XCursor)
    XFreeCursor(m_Display, m_XCursor);
  m_XCursor = cursor;
  m_Cursor = wanted;
  m_CursorSet = true;
}

void StandIn_X11Presenter::Impl::CopyExposed(const XExposeEvent& event) {
  cairo_surface_t* target = nullptr;
  cairo_surface_t* image = nullptr;
  SurfacePtr store;
  if (event.window == m_MenuBar) {
    target = m_MenuBarSurface.get();
    image = m_MenuBarImage.get();
  } else if (event.window == m_DragWindow) {
    return;  // drawn anew at every turn of the drag
  } else if (auto menu =
                 std::find_if(m_Menus.begin(), m_Menus.end(),
                              [&](const ShownMenu& shown) { return shown.xid == event.window; });
             menu != m_Menus.end()) {
    target = menu->surface.get();
    image = menu->image.get();
  } else {
    for (auto& [window, shown] : m_Shown)
      if (shown.xid == event.window) {
        if (shown.overlay) {
          ComposeOverlay(window, shown);
          return;
        }
        target = shown.surface.get();
        // The pixels the window showed when last copied: a window rendered since is copied anew
        // at the next turn.
        store.reset(StandIn_CopyWindowBackingStore(window));
        image = store.get();
      }
  }
  if (target == nullptr || image == nullptr)
    return;
  Copy(target, image, event.x, event.y, event.width, event.height);
  cairo_surface_flush(target);
}

// ---- input --------------------------------------------------------------------------------

bool StandIn_X11Presenter::Impl::NextInput(EventTime deadline, StandIn_Input& input) {
  for (;;) {
    Present();
    while (!m_Lost && m_Inputs.empty() && EventsWaiting()) {
      XEvent event;
      XNextEvent(m_Display, &event);
      Handle(event);
    }
    while (!m_Inputs.empty()) {
      input = m_Inputs.front();
      m_Inputs.pop_front();
      // A window a request names is the presenter's to hold while it is shown; one that went
      // meanwhile takes no request.
      if (input.window && m_Shown.find(input.window) == m_Shown.end())
        continue;
      return true;
    }
    if (m_Lost)
      return EndAfterLoss();
    if (TakeWake())
      return false;
    // Present() ran draw handlers after the caller chose the deadline.
    if (!WaitUntil(StandIn_NextLoopWake(deadline)))
      return false;
  }
}

bool StandIn_X11Presenter::Impl::EndAfterLoss() {
  if (!m_QuitAsked) {
    m_QuitAsked = true;
    SendQuitToSelf();
  }
  return false;
}

void StandIn_X11Presenter::Impl::TakeLoss(Display*, void* self) {
  // Xlib's requests fail from now on instead of ending the program.
  static_cast<Impl*>(self)->m_Lost = true;
}

void StandIn_X11Presenter::Impl::Wake() {
  const char byte = 1;
  // A full pipe already holds a wake.
  [[maybe_unused]] const ssize_t written = write(m_WakeWrite, &byte, 1);
}

bool StandIn_X11Presenter::Impl::TakeWake() {
  if (!m_WakeReadable)
    return false;
  m_WakeReadable = false;
  bool woken = false;
  char bytes[64];
  while (read(m_WakeRead, bytes, sizeof bytes) > 0)
    woken = true;
  return woken;
}

bool StandIn_X11Presenter::Impl::WaitUntil(EventTime deadline) {
  // A flush reads the connection too: only requests made since the last one need it.
  if (NextRequest(m_Display) != m_Unsent) {
    XFlush(m_Display);
    m_Unsent = NextRequest(m_Display);
  }
  // What the flush read waits in Xlib's queue, off the connection where poll looks: a click or a
  // window manager's exposure that came meanwhile would wait for the display's next event, or for
  // ever on an idle program (a palette left unpainted, a click without effect).
  if (XEventsQueued(m_Display, QueuedAlready) > 0)
    return true;
  int timeout = -1;
  if (deadline != kEventDurationForever) {
    const double left = deadline - GetCurrentEventTime();
    if (left <= 0)
      return false;
    timeout = static_cast<int>(std::min(std::ceil(left * 1000.0), 3600000.0));
  }
  pollfd fds[2] = {{ConnectionNumber(m_Display), POLLIN, 0}, {m_WakeRead, POLLIN, 0}};
  poll(fds, 2, timeout);  // an interruption only means another turn
  m_ConnectionReadable = fds[0].revents != 0;
  m_WakeReadable = fds[1].revents != 0;
  // Past the deadline the caller's timers are due: another turn would present for nothing first.
  return deadline == kEventDurationForever || GetCurrentEventTime() < deadline;
}

bool StandIn_X11Presenter::Impl::EventsWaiting() {
  if (m_ConnectionReadable && XPending(m_Display) > 0)
    return true;
  m_ConnectionReadable = false;  // read out: the next wait tells when more comes
  return XEventsQueued(m_Display, QueuedAlready) > 0;
}

void StandIn_X11Presenter::Impl::Push(const StandIn_Input& input) {
  // Moves in a row only matter where they end.
  if (input.kind == StandIn_InputKind::MouseMoved && !m_Inputs.empty() &&
      m_Inputs.back().kind == StandIn_InputKind::MouseMoved) {
    m_Inputs.back() = input;
    return;
  }
  m_Inputs.push_back(input);
}

UInt32 StandIn_X11Presenter::Impl::CountClick(const XButtonEvent& event) {
  // The display's own times, so that a slow turn does not part a double click.
  const Time limit = static_cast<Time>(GetDblTime()) * 1000 / 60;
  const bool again = m_Clicks > 0 && event.time - m_LastPress <= limit &&
                     std::abs(event.x_root - m_LastPressX) <= 4 &&
                     std::abs(event.y_root - m_LastPressY) <= 4;
  m_Clicks = again ? m_Clicks + 1 : 1;
  m_LastPress = event.time;
  m_LastPressX = event.x_root;
  m_LastPressY = event.y_root;
  return m_Clicks;
}

void StandIn_X11Presenter::Impl::Handle(XEvent& event) {
  switch (event.type) {
    case Expose:
      CopyExposed(event.xexpose);
      return;
    case MapNotify:
      m_Viewable[event.xmap.window] = true;
      // A window manager puts a window it maps on top of the others.
      m_RestackWanted = m_RestackWanted || Managed();
      // The window that takes the keyboard may only now be viewable: without this a manager
      // keeps the focus on itself, and the user's first keys are lost, until the next drawing.
      SyncFocus();
      return;
    case UnmapNotify:
      m_Viewable[event.xunmap.window] = false;
      if (m_Focused == event.xunmap.window)
        m_Focused = 0;
      return;
    case DestroyNotify:
      // A window's last event: its entry goes, or every window the display ever had stays.
      m_Viewable.erase(event.xdestroywindow.window);
      return;
    case ReparentNotify:
      for (auto& [window, shown] : m_Shown)
        if (shown.xid == event.xreparent.window) {
          shown.parent = event.xreparent.parent;
          shown.frame = 0;
        }
      // A window manager came or went: the order is asked for anew.
      m_RestackWanted = true;
      return;
    case ConfigureNotify:
      // Another window restacked or moved on the root (a manager's frame among them).
      if (event.xconfigure.event == RootWindow(m_Display, m_Screen))
        m_RestackWanted = m_RestackWanted || Managed();
      TakeConfigure(event.xconfigure);
      return;
    case FocusIn:
      TakeFocus(event.xfocus);
      return;
    case PropertyNotify:
      if (event.xproperty.atom == m_WmState)
        TakeWindowState(event.xproperty.window);
      return;
    case ClientMessage: {
      if (event.xclient.message_type == m_Protocols && event.xclient.format == 32 &&
          static_cast<Atom>(event.xclient.data.l[0]) == m_DeleteWindow)
        PushWindowRequest(StandIn_InputKind::WindowClose, WindowOfX(event.xclient.window));
      StandIn_Input handed;
      if (m_RunningCopy.TakeHandedDocuments(event.xclient, &handed.documents)) {
        handed.kind = StandIn_InputKind::OpenDocuments;
        Push(handed);
        // Queued, to be delivered whatever loop runs: the later start may end.
        m_RunningCopy.Confirm(event.xclient);
        // The program comes forward with its windows and takes the keyboard, as on the Mac.
        m_RestackWanted = true;
        m_RestackTries = 0;
        m_Focused = 0;
      }
      return;
    }
    case MotionNotify: {
      // Only the latest position of a run of moves, and only of moves in a row: a move queued
      // after a press or release belongs after it, or a drag's moves land before its press.
      while (XPending(m_Display) > 0) {
        XEvent next;
        XPeekEvent(m_Display, &next);
        if (next.type != MotionNotify)
          break;
        XNextEvent(m_Display, &event);
      }
      StandIn_Input input;
      input.kind = StandIn_InputKind::MouseMoved;
      input.global = CGPointMake(event.xmotion.x_root, event.xmotion.y_root);
      input.modifiers = standin_x11::MacModifiers(event.xmotion.state, m_Masks);
      Push(input);
      return;
    }
    case ButtonPress:
    case ButtonRelease: {
      const XButtonEvent& button = event.xbutton;
      // A window manager may raise the window clicked.
      if (event.type == ButtonPress && Managed()) {
        m_RestackWanted = true;
        m_RestackTries = 0;
      }
      StandIn_Input input;
      input.global = CGPointMake(button.x_root, button.y_root);
      input.modifiers = standin_x11::MacModifiers(button.state, m_Masks);
      if (button.button == Button1) {
        input.kind =
            event.type == ButtonPress ? StandIn_InputKind::MouseDown : StandIn_InputKind::MouseUp;
        input.clickCount = event.type == ButtonPress ? CountClick(button) : m_Clicks;
        Push(input);
        return;
      }
      // Buttons 4 to 7 are the wheel's steps: up, down, left, right.
      if (event.type != ButtonPress || button.button < 4 || button.button > 7)
        return;
      input.kind = StandIn_InputKind::Wheel;
      input.wheelVertical = button.button <= 5;
      input.wheelDelta = (button.button == 4 || button.button == 6) ? 1 : -1;
      Push(input);
      return;
    }
    case KeyPress:
    case KeyRelease:
      HandleKey(event.xkey);
      return;
    default:
      return;
  }
}

void StandIn_X11Presenter::Impl::TakeConfigure(const XConfigureEvent& event) {
  WindowRef window = WindowOfX(event.window);
  if (window == nullptr)
    return;
  Shown& shown = m_Shown.find(window)->second;
  // A window manager's own report gives the place on the screen; the server's gives it in the
  // parent, which is a manager's frame once one took the window in.
  int x = event.x;
  int y = event.y;
  const Window root = RootWindow(m_Display, m_Screen);
  if (!event.send_event && shown.parent != root) {
    Window child = 0;
    if (!XTranslateCoordinates(m_Display, event.window, root, 0, 0, &x, &y, &child))
      return;
  }
  const Rect reported{ClampToShort(y), ClampToShort(x), ClampToShort(long(y) + event.height),
                      ClampToShort(long(x) + event.width)};
  if (SameRect(reported, shown.structure))
    return;
  // The window is where X has it: the stand-in's window follows, and with it its bounds-changed
  // handlers and where clicks land.
  if (WidthOf(reported) != WidthOf(shown.structure) ||
      HeightOf(reported) != HeightOf(shown.structure)) {
    cairo_xlib_surface_set_size(shown.surface.get(), WidthOf(reported), HeightOf(reported));
    shown.copiedCount = -1;
  }
  shown.structure = reported;
  if (!SameRect(StructureOf(window), reported))
    SetWindowBounds(window, kWindowStructureRgn, &reported);
}

void StandIn_X11Presenter::Impl::TakeFocus(const XFocusChangeEvent& event) {
  if (event.mode != NotifyNormal && event.mode != NotifyWhileGrabbed)
    return;
  if (event.detail == NotifyInferior || event.detail == NotifyPointer)
    return;
  // The focus the presenter set itself, or set before it last did.
  if (event.serial <= m_FocusSerial && m_FocusSerial != 0)
    return;
  WindowRef window = WindowOfX(event.window);
  if (window == nullptr)
    return;
  m_RestackWanted = true;
  m_RestackTries = 0;
  const Role role = m_Shown.find(window)->second.role;
  if ((role == Role::kNormal || role == Role::kDialog) && !IsWindowActive(window))
    PushWindowRequest(StandIn_InputKind::WindowActivate, window);
}

void StandIn_X11Presenter::Impl::TakeWindowState(Window xid) {
  WindowRef window = WindowOfX(xid);
  if (window == nullptr)
    return;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(m_Display, xid, m_WmState, 0, 2, False, m_WmState, &type, &format, &count,
                         &after, &data) != Success)
    return;
  long state = WithdrawnState;
  if (data && format == 32 && count >= 1)
    state = reinterpret_cast<long*>(data)[0];
  if (data)
    XFree(data);
  Shown& shown = m_Shown.find(window)->second;
  // Iconified by the manager: collapsed, and expanded when it shows the window again. A window
  // without a collapse box is shown again at once.
  WindowAttributes attributes = 0;
  GetWindowAttributes(window, &attributes);
  const bool collapsible = attributes & kWindowCollapseBoxAttribute;
  if (state == IconicState && !shown.iconified) {
    // A window without a collapse box (a palette) went with its owner, and comes back when its
    // owner is another or shows again.
    shown.iconified = true;
    shown.collapsedIconified = false;
    if (collapsible && !IsWindowCollapsed(window))
      PushWindowRequest(StandIn_InputKind::WindowCollapse, window);
  } else if (state == NormalState && shown.iconified) {
    shown.iconified = false;
    shown.collapsedIconified = false;
    if (collapsible)
      PushWindowRequest(StandIn_InputKind::WindowExpand, window);
  }
}

void StandIn_X11Presenter::Impl::PushWindowRequest(StandIn_InputKind kind, WindowRef window) {
  if (window == nullptr)
    return;
  StandIn_Input input;
  input.kind = kind;
  input.window = window;
  Push(input);
}

void StandIn_X11Presenter::Impl::HandleKey(XKeyEvent& event) {
  // A key of another keyboard than the last makes the X library ask the server for the new
  // keyboard's map as it looks the key up, and the library does not survive that request failing
  // on a display that went away. A round trip of the presenter's own finds such a loss first, and
  // it ends the input as any other does.
  XSync(m_Display, False);
  if (m_Lost)
    return;
  const bool down = event.type == KeyPress;
  const KeySym unshifted = XkbKeycodeToKeysym(m_Display, static_cast<KeyCode>(event.keycode), 0, 0);
  StandIn_Input input;
  if (standin_x11::IsModifierSymbol(unshifted)) {
    // The state of an X key event is the one before it; the Mac's is the one after.
    const unsigned int mask = standin_x11::ModifierMaskOf(unshifted, m_Masks);
    unsigned int state = event.state;
    if (mask != LockMask)
      state = down ? (state | mask) : (state & ~mask);
    else if (down)
      state ^= LockMask;
    input.kind = StandIn_InputKind::ModifiersChanged;
    input.modifiers = standin_x11::MacModifiers(state, m_Masks);
    Push(input);
    return;
  }
  input.modifiers = standin_x11::MacModifiers(event.state, m_Masks);
  // The character as typed without Ctrl, which is the Command key here: Ctrl+Q is Command-Q.
  XKeyEvent plain = event;
  plain.state &= ~static_cast<unsigned int>(ControlMask);
  char text[32] = {};
  KeySym typed = NoSymbol;
  XLookupString(&plain, text, sizeof text - 1, &typed, nullptr);
  if (typed == NoSymbol)
    typed = unshifted;
  UInt16 keyCode = 0;
  if (standin_x11::MacKeyCode(unshifted, &keyCode)) {
    input.kind = down ? StandIn_InputKind::KeyDown : StandIn_InputKind::KeyUp;
    input.keyCode = keyCode;
    input.character = standin_x11::MacCharacter(typed);
    Push(input);
    return;
  }
  // A key the Mac keyboard lacks still types its character.
  const UniChar character = standin_x11::MacCharacter(typed);
  if (!down || character < 0x20)
    return;
  input.kind = StandIn_InputKind::Text;
  input.text = std::u16string(1, static_cast<char16_t>(character));
  Push(input);
}

// ---- the source ---------------------------------------------------------------------------

namespace {

// The display's connection, or null with *failure saying which display and what the connection
// met.
Display* ConnectTo(const char* displayName, std::string* failure) {
  std::string reason;
  if (Display* display = standin_x11::OpenDisplay(displayName, &reason))
    return display;
  if (failure) {
    const char* const shownName = displayName ? displayName : std::getenv("DISPLAY");
    *failure = std::string("cannot connect to the X display \"") + (shownName ? shownName : "") +
               "\": " + reason;
  }
  return nullptr;
}

}  // namespace

StandIn_X11Presenter::HandOver StandIn_X11Presenter::HandToRunningCopy(int argc,
                                                                       const char* const argv[],
                                                                       const char* displayName,
                                                                       std::string* failure) {
  Display* display = ConnectTo(displayName, failure);
  if (display == nullptr)
    return HandOver::kNoDisplay;
  // The documents as the launch takes them, named from this start's folder.
  std::vector<std::string> documents;
  for (int i = 1; i < argc; ++i)
    if (argv[i] && argv[i][0] != '\0' && argv[i][0] != '-') {
      std::error_code error;
      const std::filesystem::path path = std::filesystem::absolute(argv[i], error);
      documents.push_back(error ? std::string(argv[i]) : path.string());
    }
  const HandOver handed = standin_x11::RunningCopy(display, DefaultScreen(display), getuid())
                              .Hand(documents, kHandOverPatienceSeconds * 1000);
  XCloseDisplay(display);
  return handed;
}

bool StandIn_X11Presenter::RunningCopyHoldsTheDisplay(const char* displayName,
                                                      std::string* failure) {
  Display* display = ConnectTo(displayName, failure);
  if (display == nullptr)
    return false;
  const bool runs = standin_x11::RunningCopy(display, DefaultScreen(display), getuid()).Runs();
  XCloseDisplay(display);
  return runs;
}

std::unique_ptr<StandIn_X11Presenter> StandIn_X11Presenter::Open(const char* displayName,
                                                                 std::string* failure) {
  const char* const shownName = displayName ? displayName : std::getenv("DISPLAY");
  const std::string onDisplay =
      std::string("the X display \"") + (shownName ? shownName : "") + "\"";
  Display* display = ConnectTo(displayName, failure);
  if (display == nullptr)
    return nullptr;
  int wake[2] = {-1, -1};
  if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) {
    if (failure)
      *failure = "cannot set up on " + onDisplay + ": no pipe to wake the presenter (" +
                 std::strerror(errno) + ")";
    XCloseDisplay(display);
    return nullptr;
  }
  return std::unique_ptr<StandIn_X11Presenter>(
      new StandIn_X11Presenter(std::make_unique<Impl>(display, wake[0], wake[1])));
}

StandIn_X11Presenter::StandIn_X11Presenter(std::unique_ptr<Impl> impl) : m_Impl(std::move(impl)) {}

StandIn_X11Presenter::~StandIn_X11Presenter() = default;

bool StandIn_X11Presenter::NextInput(EventTime deadline, StandIn_Input& input) {
  return m_Impl->NextInput(deadline, input);
}

bool StandIn_X11Presenter::Exhausted() const {
  return m_Impl->Lost();
}

bool StandIn_X11Presenter::IsRunningCopy() const {
  return m_Impl->ClaimedDisplay();
}

void StandIn_X11Presenter::Wake() {
  m_Impl->Wake();
}

void StandIn_X11Presenter::Present() {
  m_Impl->Present();
}

unsigned long StandIn_X11Presenter::XWindowOf(WindowRef window) const {
  return m_Impl->XWindowOf(window);
}

unsigned long StandIn_X11Presenter::MenuBarXWindow() const {
  return m_Impl->MenuBar();
}
