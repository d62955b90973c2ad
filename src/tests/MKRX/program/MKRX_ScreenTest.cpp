// The sample job's writer comes before X's headers, whose macros clash with its names.
#include "GFIL/mac/GFIL_FileSpecMacOS.h"
#include "IMPN/IMPN_Registry.h"
#include "IMPN/IMPN_Separation.h"
#include "MKRX/MKRX_Main.h"
#include "MKRX/MKRX_PaletteManager.h"
#include "MKRX/MKRX_SeparationPanel.h"
#include "MKRX/MKRX_SeparationPanelView.h"
#include "MKRX/MKRX_SeparationWindow.h"
#include "MKRX/MKRX_SheetPanel.h"
#include "MKRX/MKRX_SheetView.h"
#include "MKRX/MKRX_SheetWindow.h"
#include "MKRX/MKRX_SheetWindowManager.h"
#include "MKRX/MKRX_SplashWindow.h"
#include "SampleJob.h"
#include "support/MKRX_ViewPixels.h"

#include "MKRX_ScreenTest.h"

#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFPreferences.h>
#include <CoreServices/Folders.h>
#include <HIToolbox/Events.h>
#include <HIToolbox/StandInScreen.h>
#include <StandInTest/Environment.h>
#include <StandInTest/Navigation.h>

#include <cairo.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

// Xlib declares a type named Cursor, and the toolbox headers included above declare their own
// Cursor; the macro renames the X one to XCursor while these headers are read, and the undef below
// restores the name for the rest of the file.
#define Cursor XCursor
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <StandInTest/Screen.h>
#undef Cursor

// Grabs the whole root window in one XGetImage call and copies it pixel by pixel into a cairo
// RGB24 surface. If the grab fails, no surface is made, and Width and Height then read 0.
MKRX_Screenshot::MKRX_Screenshot(Display* display) {
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, root, &attributes);
  XImage* image =
      XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (image == nullptr)
    return;
  m_Surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image->width, image->height);
  unsigned char* data = cairo_image_surface_get_data(m_Surface);
  const int stride = cairo_image_surface_get_stride(m_Surface);
  // Rows are addressed through cairo's stride, which may be wider than four bytes times the width.
  // The low 24 bits are kept so that pixels compare equal to the model's, which
  // MKRX_CompareScreenWithModel masks the same way.
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x)
      reinterpret_cast<UInt32*>(data + std::size_t(stride) * std::size_t(y))[x] =
          static_cast<UInt32>(XGetPixel(image, x, y)) & 0xFFFFFFu;
  // Cairo must be told after its data was written directly, or it may use what it held before, for
  // instance when the PNG is written.
  cairo_surface_mark_dirty(m_Surface);
  XDestroyImage(image);
}

MKRX_Screenshot::~MKRX_Screenshot() {
  if (m_Surface)
    cairo_surface_destroy(m_Surface);
}

int MKRX_Screenshot::Width() const {
  return m_Surface ? cairo_image_surface_get_width(m_Surface) : 0;
}

int MKRX_Screenshot::Height() const {
  return m_Surface ? cairo_image_surface_get_height(m_Surface) : 0;
}

// No bounds check: callers keep x within 0 to Width()-1 and y within 0 to Height()-1, and call it
// only on a shot that has a surface. The top byte is masked off, as the constructor does.
UInt32 MKRX_Screenshot::Pixel(int x, int y) const {
  const unsigned char* row = cairo_image_surface_get_data(m_Surface) +
                             std::size_t(cairo_image_surface_get_stride(m_Surface)) * y;
  return reinterpret_cast<const UInt32*>(row)[x] & 0xFFFFFFu;
}

void MKRX_Screenshot::WritePng(const std::string& path) const {
  cairo_surface_write_to_png(m_Surface, path.c_str());
}

namespace {

// An empty list counts as drawn. A window counts as drawn once the presenter's record of its dirty
// bounds is an empty rectangle.
bool AllDrawn(const std::vector<WindowRef>& windows) {
  return std::all_of(windows.begin(), windows.end(), [](WindowRef window) {
    return CGRectIsEmpty(StandIn_WindowDirtyBounds(window));
  });
}

// Presents until no window has anything left to draw, so that the model composes only what the
// display shows: drawing one window may mark another that the same pass drew before it (the
// sheet view tells the navigation palette and the rulers what it shows).
void PresentAllDrawn(StandIn_X11Presenter& presenter) {
  // Eight passes at most: a failure is recorded if windows are still dirty, but the comparison
  // goes ahead anyway.
  constexpr int kPasses = 8;
  for (int pass = 0; pass < kPasses; ++pass) {
    presenter.Present();
    if (AllDrawn(MKRX_ShownWindows()))
      return;
  }
  ADD_FAILURE() << "the windows still had something to draw after " << kPasses << " passes";
}

}  // namespace

// Presents until all is drawn, renders the model screen, and XSync waits until the server has
// handled every request sent so far, so the grab sees the last drawing. The grid then samples
// every 7th row from y = 1 and every 13th column from x = 2: on a 1280 by 1024 screen that is 147
// rows times 99 columns, 14553 pixels compared.
MKRX_ScreenMatch MKRX_CompareScreenWithModel(StandIn_X11Presenter& presenter, Display* driver,
                                             const std::string& name) {
  PresentAllDrawn(presenter);
  StandIn_ScreenRender();
  XSync(driver, False);
  MKRX_ScreenMatch match;
  auto taken = std::make_shared<const MKRX_Screenshot>(driver);
  // With no grab, the match returns with no shot and nothing compared, and no PNG is written.
  if (!taken->Valid())
    return match;
  match.shot = taken;
  const MKRX_Screenshot& shot = *taken;
  // A grid whose steps share no factor with the widths of text and controls, so that every
  // stretch of the screen is probed somewhere.
  for (int y = 1; y < shot.Height(); y += 7)
    for (int x = 2; x < shot.Width(); x += 13) {
      const UInt32 model = StandIn_ScreenPixel(x, y) & 0xFFFFFFu;
      ++match.compared;
      // The post-increment is 0 only at the first mismatch, so firstMismatch names the first pixel
      // found, scanning row by row.
      if (model != shot.Pixel(x, y) && match.mismatches++ == 0)
        match.firstMismatch = std::to_string(x) + ", " + std::to_string(y);
    }
  std::filesystem::create_directories(MKRX_SCREENSHOT_DIR);
  shot.WritePng(std::string(MKRX_SCREENSHOT_DIR) + "/" + name + ".png");
  return match;
}

// Window 0 and windows whose attributes cannot be read count as not viewable. IsViewable also
// needs every ancestor to be mapped.
bool MKRX_XWindowViewable(Display* display, unsigned long window) {
  XWindowAttributes attributes{};
  return window != 0 && XGetWindowAttributes(display, window, &attributes) &&
         attributes.map_state == IsViewable;
}

// Walks from the front window backwards, so the front window comes first. Hidden windows are left
// out.
std::vector<WindowRef> MKRX_ShownWindows() {
  std::vector<WindowRef> shown;
  for (WindowRef window = FrontWindow(); window; window = GetNextWindow(window))
    if (IsWindowVisible(window))
      shown.push_back(window);
  return shown;
}

// Only document-class windows are kept, in the same front-to-back order.
std::vector<WindowRef> MKRX_ShownSheetWindows() {
  std::vector<WindowRef> sheets;
  for (WindowRef window : MKRX_ShownWindows()) {
    WindowClass windowClass = 0;
    GetWindowClass(window, &windowClass);
    if (windowClass == kDocumentWindowClass)
      sheets.push_back(window);
  }
  return sheets;
}

// XQueryTree lists the root's children from the bottom of the stack to the top, so a higher index
// means nearer the front. If the query fails, the list is empty.
std::vector<unsigned long> MKRX_XStackingOrder(Display* display) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<unsigned long> order;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    return order;
  order.assign(children, children + count);
  if (children)
    XFree(children);
  return order;
}

// Climbs parents until it finds a window whose parent is the root. Given the root itself, the
// parent is 0, which never equals the root, so the loop ends and 0 is returned; a failed query
// also gives 0.
unsigned long MKRX_XTopLevelOf(Display* display, unsigned long window) {
  for (Window at = window; at != 0;) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, at, &root, &parent, &children, &count))
      return 0;
    if (children)
      XFree(children);
    if (parent == root)
      return at;
    at = parent;
  }
  return 0;
}

// Returns -1 for window 0, for a window with no top-level, or for one whose top-level is not in
// the list. Otherwise it returns the top-level's index in the order from MKRX_XStackingOrder.
long MKRX_XStackingPlace(Display* display, const std::vector<unsigned long>& order,
                         unsigned long window) {
  const unsigned long top = window ? MKRX_XTopLevelOf(display, window) : 0;
  const auto found = std::find(order.begin(), order.end(), top);
  return top == 0 || found == order.end() ? -1 : static_cast<long>(found - order.begin());
}

// True only when the same windows, with the same change counts, were passed on the previous call,
// and every shown window has nothing left to draw. The new list always replaces the old one, so
// any change pushes the result back by at least one call. Note that AllDrawn looks at all shown
// windows, not just those passed.
bool MKRX_SettleWatch::Settled(const std::vector<WindowRef>& windows) {
  std::vector<long> counts;
  for (WindowRef window : windows)
    counts.push_back(StandIn_WindowChangeCount(window));
  const bool same = windows == m_Windows && counts == m_Counts;
  m_Windows = windows;
  m_Counts = counts;
  return same && AllDrawn(MKRX_ShownWindows());
}

// The keysym is mapped through the display's current keyboard map. CurrentTime lets the server
// stamp the event when it takes it.
void MKRX_PressKey(Display* driver, KeySym symbol, bool down) {
  XTestFakeKeyEvent(driver, XKeysymToKeycode(driver, symbol), down ? True : False, CurrentTime);
}

namespace {

// When the probe last pressed Ctrl+Q; 0 while it has not.
EventTime gQuitPressedAt = 0;
// How long the program may take to end once Ctrl+Q was pressed.
constexpr EventTime kQuitLimit = 60;

}  // namespace

// Control goes down first and up last, so the server sees the key pressed while Control is held.
// XFlush sends all four events together.
void MKRX_PressWithCommand(Display* driver, KeySym symbol) {
  MKRX_PressKey(driver, XK_Control_L, true);
  MKRX_PressKey(driver, symbol, true);
  MKRX_PressKey(driver, symbol, false);
  MKRX_PressKey(driver, XK_Control_L, false);
  XFlush(driver);
}

// The time is recorded before the keys are sent so that BeatTimer can measure the quit limit from
// it.
void MKRX_PressQuit(Display* driver) {
  gQuitPressedAt = GetCurrentEventTime();
  MKRX_PressWithCommand(driver, XK_q);
}

// The pointer moves first, then `times` press and release pairs follow. They are queued and
// flushed as one batch, so the display stamps them close together.
void MKRX_PressButton(Display* driver, int x, int y, unsigned int button, int times) {
  XTestFakeMotionEvent(driver, -1, x, y, CurrentTime);
  for (int press = 0; press < times; ++press) {
    XTestFakeButtonEvent(driver, button, True, CurrentTime);
    XTestFakeButtonEvent(driver, button, False, CurrentTime);
  }
  XFlush(driver);
}

void MKRX_Click(Display* driver, int x, int y) {
  MKRX_PressButton(driver, x, y, 1, 1);
}

// The steps use integer division and the last step lands exactly on the target. From (0,0) to
// (100,50), the moves are (20,10), (40,20), (60,30), (80,40) and (100,50).
void MKRX_Drag(Display* driver, int fromX, int fromY, int toX, int toY) {
  XTestFakeMotionEvent(driver, -1, fromX, fromY, CurrentTime);
  XTestFakeButtonEvent(driver, 1, True, CurrentTime);
  // Several moves on the way, as a hand makes them: trackers see the drag, not a jump.
  constexpr int kSteps = 5;
  for (int step = 1; step <= kSteps; ++step)
    XTestFakeMotionEvent(driver, -1, fromX + (toX - fromX) * step / kSteps,
                         fromY + (toY - fromY) * step / kSteps, CurrentTime);
  XTestFakeButtonEvent(driver, 1, False, CurrentTime);
  XFlush(driver);
}

// The folder goes in the parent of HOME. If HOME is unset or empty, or its parent is not a
// directory, the temporary folder is used instead. mkdtemp needs the name to end in six X
// characters, which it replaces. An empty string means the folder could not be made.
std::string MKRX_MakeFolderBesideHome(const std::string& name) {
  std::error_code error;
  const char* const home = std::getenv("HOME");
  // The home is made when missing, as a user's is there: else the dialog would open in the
  // nearest folder that is, and the walk would go through whatever the temporary folder holds,
  // hundreds of rows on a busy machine.
  if (home && *home)
    std::filesystem::create_directories(home, error);
  std::filesystem::path base = home ? std::filesystem::path(home).parent_path() : "";
  if (base.empty() || !std::filesystem::is_directory(base, error))
    base = std::filesystem::temp_directory_path(error);
  const std::string pattern = (base / name).string();
  std::vector<char> folder(pattern.begin(), pattern.end());
  folder.push_back('\0');
  return ::mkdtemp(folder.data()) ? std::string(folder.data()) : std::string();
}

namespace {

// The last move a file dialog walk made, for the report of a stage that waited in vain.
std::string gLastWalkMove;

}  // namespace

// Each call plays at most one move toward m_Folder and returns true only once the front file
// dialog is already there. It returns false while no dialog is open, or for good after a fault.
bool MKRX_FileDialogWalk::Arrived(StandIn_X11Presenter& presenter, Display* driver) {
  if (StandIn_FrontNavWindow().window == nullptr || m_Failed)
    return false;
  const StandIn_NavMove move = StandIn_NavMoveToFolder(m_Folder);
  if (move.kind == StandIn_NavMove::Kind::There)
    return true;
  Play(presenter, driver, move, 0);
  return false;
}

// A row already reached is turned into a click on it. The result is true only when this call sent
// that click, not when it sent a step on the way, such as a scroll.
bool MKRX_FileDialogWalk::ClickedRow(StandIn_X11Presenter& presenter, Display* driver,
                                     const std::string& name, KeySym modifier) {
  if (StandIn_FrontNavWindow().window == nullptr || m_Failed)
    return false;
  StandIn_NavMove move = StandIn_NavMoveToRow(name);
  if (move.kind == StandIn_NavMove::Kind::There)
    move.kind = StandIn_NavMove::Kind::Click;
  return Play(presenter, driver, move, modifier) && move.kind == StandIn_NavMove::Kind::Click;
}

// A fault marks the walk failed, and both callers then stop at once. A move identical to the last
// one sent is held back until the dialog changes. A click within the double-click time of the last
// seen click is also held back: with GetDblTime at 30 ticks of 1/60 s, that is 0.5 plus 0.1 s.
bool MKRX_FileDialogWalk::Play(StandIn_X11Presenter& presenter, Display* driver,
                               const StandIn_NavMove& move, KeySym modifier) {
  if (move.kind == StandIn_NavMove::Kind::Fault) {
    m_Failed = true;
    ADD_FAILURE() << "file dialog: " << move.fault;
    return false;
  }
  const StandIn_NavWindow front = StandIn_FrontNavWindow();
  const bool same = front.folder == m_LastFolder && static_cast<int>(move.kind) == m_LastKind &&
                    move.at.x == m_LastAt.x && move.at.y == m_LastAt.y &&
                    move.wheelDelta == m_LastDelta;
  if (m_Moved && same)
    return false;  // the last move has not shown yet
  // Double-clicks count as clicks here too; only wheel turns are left out of the double-click
  // spacing.
  const bool click = move.kind != StandIn_NavMove::Kind::Wheel;
  const EventTime now = GetCurrentEventTime();
  // The display stamps a click when it takes it, which on a busy machine can be well after it
  // was sent; it has surely taken the last one once its effect shows, so the double-click time
  // counts from here.
  if (m_ClickUnseen) {
    m_LastClick = now;
    m_ClickUnseen = false;
  }
  if (click && m_LastClick >= 0 && now - m_LastClick <= GetDblTime() / 60.0 + 0.1)
    return false;  // it would count with the last click
  m_ClickUnseen = click;
  presenter.Present();
  const int x = static_cast<int>(move.at.x);
  const int y = static_cast<int>(move.at.y);
  switch (move.kind) {
    case StandIn_NavMove::Kind::Click:
      if (modifier)
        MKRX_PressKey(driver, modifier, true);
      MKRX_Click(driver, x, y);
      if (modifier) {
        MKRX_PressKey(driver, modifier, false);
        XFlush(driver);
      }
      break;
    case StandIn_NavMove::Kind::DoubleClick:
      // Both clicks in one request to the display, which stamps them as it takes them: sent
      // apart, a busy display may take them apart by more than the double-click time.
      MKRX_PressButton(driver, x, y, 1, 2);
      break;
    case StandIn_NavMove::Kind::Wheel:
      // Buttons 4 and 5 turn the wheel a step up and down.
      MKRX_PressButton(driver, x, y, move.wheelDelta > 0 ? 4 : 5, std::abs(move.wheelDelta));
      break;
    default:
      break;
  }
  // The names are indexed by the kind's integer value, in the order of StandIn_NavMove::Kind, so
  // the text left for DescribeWhereTheProgramStood names the move.
  static const char* const kKinds[] = {"there", "click", "double click", "wheel", "fault"};
  gLastWalkMove = std::string("the walk's last move: ") + kKinds[static_cast<int>(move.kind)] +
                  " at " + std::to_string(x) + "," + std::to_string(y) + " in " + front.folder +
                  ", " + std::to_string(now) + " s\n";
  // Recorded for the repeat check at the top: the same move in the same folder is not sent twice.
  m_Moved = true;
  m_LastFolder = front.folder;
  m_LastKind = static_cast<int>(move.kind);
  m_LastAt = move.at;
  m_LastDelta = move.wheelDelta;
  return true;
}

// Example: a view point that converts to (3,25) in the structure, with the structure's top-left at
// (100,40) on screen, gives (103,65).
HIPoint MKRX_ScreenPointOfView(HIViewRef view, HIPoint where) {
  // Converted to no view, a point is in its window's structure, whose bounds are global.
  HIViewConvertPoint(&where, view, nullptr);
  Rect structure{};
  GetWindowBounds(HIViewGetWindow(view), kWindowStructureRgn, &structure);
  return CGPointMake(where.x + structure.left, where.y + structure.top);
}

// The middle of the view's bounds, converted to screen coordinates and truncated to whole pixels.
void MKRX_ClickViewMiddle(Display* driver, HIViewRef view) {
  HIRect bounds = CGRectMake(0, 0, 0, 0);
  HIViewGetBounds(view, &bounds);
  const HIPoint at =
      MKRX_ScreenPointOfView(view, CGPointMake(CGRectGetMidX(bounds), CGRectGetMidY(bounds)));
  MKRX_Click(driver, static_cast<int>(at.x), static_cast<int>(at.y));
}

// Window bounds come in global coordinates, so the title bar's middle can be clicked directly.
void MKRX_ClickTitleBar(Display* driver, WindowRef window) {
  Rect title{};
  GetWindowBounds(window, kWindowTitleBarRgn, &title);
  MKRX_Click(driver, (title.left + title.right) / 2, (title.top + title.bottom) / 2);
}

// QuickDraw rectangles run top, left, bottom, right. The back sheet spans x 20 to 760 and y 40 to
// 520; the front one spans x 300 to 1000 and y 200 to 760.
bool MKRX_SetSheetsApart(WindowRef front, WindowRef back) {
  const Rect backPlace{40, 20, 520, 760};
  const Rect frontPlace{200, 300, 760, 1000};
  // Both are set, whatever the first answers.
  const bool backSet = SetWindowBounds(back, kWindowStructureRgn, &backPlace) == noErr;
  const bool frontSet = SetWindowBounds(front, kWindowStructureRgn, &frontPlace) == noErr;
  return backSet && frontSet;
}

// Goes from the separation palette to its panel and then its column. The result is null if any
// link is missing, or if no row's ink name equals ink exactly; otherwise it is the first matching
// row.
MKRX_SeparationPanel* MKRX_FrontSurfaceRowOf(const std::string& ink) {
  MKRX_SeparationWindow* palette = MKRX_PaletteManager::GetSeparationWindow();
  MKRX_SheetPanel* panel = palette ? palette->GetPanel() : nullptr;
  MKRX_SeparationPanelView* column = panel ? panel->GetSeparationPanelView(true) : nullptr;
  if (column == nullptr)
    return nullptr;
  for (MKRX_SeparationPanel* row : column->GetPanels())
    if (row->GetSeparation()->GetInkName() == ink)
      return row;
  return nullptr;
}

// The colour at the tab view's left edge on row 2 is taken as the outside, and the first other
// colour met is taken as the frame line. Runs of at least 4 pixels that are neither of these are
// tab faces. A face from x 105 up to 160 closes at x 161 and gives a centre at x (105+160)/2 =
// 132, and at y 11 below the view's top.
std::vector<HIPoint> MKRX_TabCentres(const MKRX_Screenshot& shot, HIViewRef tabView) {
  // A row just under the tabs' top edge: the window's face beside the tabs, inside them each
  // tab's face between the frame lines at its sides.
  constexpr int kRow = 2;
  constexpr int kMiddle = 11;
  HIRect frame = CGRectMake(0, 0, 0, 0);
  HIViewGetFrame(tabView, &frame);
  const HIPoint origin = MKRX_ScreenPointOfView(tabView, CGPointMake(0, kRow));
  const int y = static_cast<int>(origin.y);
  const int left = static_cast<int>(origin.x);
  const UInt32 outside = shot.Pixel(left, y);
  UInt32 line = outside;
  std::vector<HIPoint> centres;
  int start = -1;
  for (int x = left; x <= left + static_cast<int>(frame.size.width); ++x) {
    // One step past the right edge reads as outside, so a face that reaches the edge still gets
    // closed and counted.
    const UInt32 pixel = x < left + static_cast<int>(frame.size.width) ? shot.Pixel(x, y) : outside;
    if (line == outside && pixel != outside)
      line = pixel;  // the first tab's left edge
    if (pixel == outside || pixel == line) {
      if (start >= 0 && x - start >= 4)
        centres.push_back(CGPointMake((start + x - 1) / 2, y - kRow + kMiddle));
      start = -1;
    } else if (start < 0) {
      start = x;
    }
  }
  return centres;
}

// Probes a grid every 17 rows and every 29 columns, from 4 to 24 short of the view's far edges. A
// point is skipped if the expected colour changes 4 pixels away on either axis, or if a neighbour
// lies across the image's edge. It is also skipped if, on screen, it is not in this window's
// content, for instance when another window covers it.
void MKRX_ForEachViewProbePoint(WindowRef window, MKRX_SheetView& view,
                                const std::function<void(long x, long y, int screenX, int screenY,
                                                         std::uint32_t expected)>& visit) {
  const CGSize frame = view.ViewSize();
  // The expected pixels are placed in the displayed image, which the view shows scrolled.
  const CGPoint origin = view.ImageOrigin();
  const auto expectedAt = [&](long x, long y) {
    return MKRX_ExpectedViewPixel(view, x + static_cast<long>(origin.x),
                                  y + static_cast<long>(origin.y));
  };
  // The view strokes the displayed image's edge, which the expected pixels leave out: a point is
  // probed only where its neighbours lie on the same side of that edge too.
  const auto onImage = [&](long x, long y) { return MKRX_OnViewImage(view, x, y); };
  for (long y = 4; y < static_cast<long>(frame.height) - 24; y += 17)
    for (long x = 4; x < static_cast<long>(frame.width) - 24; x += 29) {
      const std::uint32_t expected = expectedAt(x, y);
      if (expectedAt(x - 4, y) != expected || expectedAt(x + 4, y) != expected ||
          expectedAt(x, y - 4) != expected || expectedAt(x, y + 4) != expected)
        continue;
      const bool inside = onImage(x, y);
      if (onImage(x - 4, y) != inside || onImage(x + 4, y) != inside ||
          onImage(x, y - 4) != inside || onImage(x, y + 4) != inside)
        continue;
      const HIPoint at = MKRX_ScreenPointOfView(view.GetSysView(), CGPointMake(x, y));
      // QuickDraw Points hold the vertical coordinate first.
      const Point global = {static_cast<short>(at.y), static_cast<short>(at.x)};
      WindowRef hit = nullptr;
      if (FindWindow(global, &hit) != inContent || hit != window)
        continue;
      visit(x, y, static_cast<int>(at.x), static_cast<int>(at.y), expected);
    }
}

// Sends the command synchronously to the given target, with its attributes, so it has been handled
// when the call returns.
void MKRX_SendCommand(EventTargetRef target, UInt32 id, UInt32 attributes) {
  EventRef event = nullptr;
  CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, 0, &event);
  HICommandExtended command = {};
  command.attributes = attributes;
  command.commandID = id;
  SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof command, &command);
  SendEventToEventTarget(event, target);
  ReleaseEvent(event);
}

// Queued on the main event queue with no attributes, so it is handled on a later pass of the
// program's loop rather than during the call.
void MKRX_PostCommand(UInt32 id) {
  EventRef event = nullptr;
  CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, 0, &event);
  HICommandExtended command = {};
  command.commandID = id;
  SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof command, &command);
  PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard);
  ReleaseEvent(event);
}

// Written and synchronised before the program runs, so that its windows open fitted.
void MKRX_ZoomToFitOnOpen() {
  CFPreferencesSetAppValue(CFSTR("MKRX_ZoomToFitWindowOnOpen"), kCFBooleanTrue,
                           kCFPreferencesCurrentApplication);
  CFPreferencesAppSynchronize(kCFPreferencesCurrentApplication);
}

// The timer is removed first, so no further firing steps the probe while the program quits.
void MKRX_StopProbing(EventLoopTimerRef timer, Display* driver) {
  RemoveEventLoopTimer(timer);
  MKRX_PressQuit(driver);
}

namespace {

EventLoopTimerRef gBeatTimer = nullptr;
EventLoopTimerRef gQuietProbe = nullptr;

}  // namespace

// Parks the probe timer, and the beat timer if one is running, until MKRX_WakeProbe fires them
// both again. The probe timer is remembered for that.
void MKRX_QuietenTestTimers(EventLoopTimerRef probeTimer) {
  gQuietProbe = probeTimer;
  SetEventLoopTimerNextFireTime(probeTimer, kEventDurationForever);
  if (gBeatTimer)
    SetEventLoopTimerNextFireTime(gBeatTimer, kEventDurationForever);
}

// Does nothing unless a probe was quietened. Setting the next fire time to 0 fires the timers at
// the loop's next pass.
void MKRX_WakeProbe() {
  if (gQuietProbe == nullptr)
    return;
  SetEventLoopTimerNextFireTime(gQuietProbe, 0);
  if (gBeatTimer)
    SetEventLoopTimerNextFireTime(gBeatTimer, 0);
  gQuietProbe = nullptr;
}

// Null for windows that are not sheet windows.
MKRX_SheetView* MKRX_SheetViewOf(WindowRef window) {
  auto* sheetWindow = dynamic_cast<MKRX_SheetWindow*>(PPXA::Window::GetWindowObject(window));
  return sheetWindow ? sheetWindow->GetSheetView() : nullptr;
}

bool MKRX_TilesDrained(MKRX_SheetView& view) {
  return !view.IsLoading() && view.QueuedFrontTiles() == 0 && view.QueuedBackTiles() == 0;
}

// Probe points off the screenshot are skipped. The shot's pixel gets an opaque alpha byte so it
// can be compared with the expected colour, and the first mismatch records both colours' RGB in
// decimal.
MKRX_TileMatch MKRX_CompareViewWithTiles(WindowRef window, MKRX_SheetView& view,
                                         const MKRX_Screenshot& shot) {
  MKRX_TileMatch match;
  MKRX_ForEachViewProbePoint(
      window, view, [&](long x, long y, int sx, int sy, std::uint32_t expected) {
        if (sx < 0 || sy < 0 || sx >= shot.Width() || sy >= shot.Height())
          return;
        ++match.compared;
        const std::uint32_t shown = 0xFF000000u | shot.Pixel(sx, sy);
        if (!MKRX_SameColor(expected, shown) && match.mismatches++ == 0)
          match.firstMismatch = std::to_string(x) + ", " + std::to_string(y) + ": " +
                                std::to_string(expected & 0xFFFFFFu) + " vs " +
                                std::to_string(shown & 0xFFFFFFu);
      });
  return match;
}

// The lower bounds make sure that a comparison which probed next to nothing cannot pass.
void MKRX_ExpectShownAsComposed(const MKRX_ScreenMatch& screen, const MKRX_TileMatch& tiles,
                                const char* when) {
  SCOPED_TRACE(when);
  EXPECT_GT(screen.compared, 10000);
  EXPECT_EQ(0, screen.mismatches) << "first at " << screen.firstMismatch;
  EXPECT_GT(tiles.compared, 100);
  EXPECT_EQ(0, tiles.mismatches) << "first at " << tiles.firstMismatch;
}

// Takes the frontmost sheet as soon as exactly two are shown, and only once; it returns true on
// the call that takes it.
bool MKRX_SheetViewProbe::CatchFrontView(const std::vector<WindowRef>& sheets) {
  if (sheets.size() != 2 || view != nullptr)
    return false;
  window = sheets[0];
  view = MKRX_SheetViewOf(window);
  return true;
}

// SampleJobShown is called before the view check on every firing, so the settle watch keeps a
// baseline even while no view has been taken. The firing that takes the view reports false.
bool MKRX_SheetViewProbe::FrontViewDrawn() {
  const std::vector<WindowRef> sheets = MKRX_ShownSheetWindows();
  const bool shown = MKRX_SampleJobShown(*this);
  if (view == nullptr) {
    // At the firing that takes the view, its state is not yet one that was waited for.
    CatchFrontView(sheets);
    return false;
  }
  return shown && MKRX_TilesDrained(*view);
}

// The preferences folder points at a fresh scratch folder, which also holds the sample job, so the
// test's preference changes stay out of the user's. The driver is a second connection, used to
// send XTest input and to grab the screen.
void MKRX_ProgramScreenTest::SetUp() {
  m_Watchdog = std::make_unique<MKRX_LoopWatchdog>();
  const std::string scratch = std::filesystem::temp_directory_path() / "mkrx_screen_XXXXXX";
  std::vector<char> folder(scratch.begin(), scratch.end());
  folder.push_back('\0');
  ASSERT_NE(nullptr, ::mkdtemp(folder.data()));
  m_Home = folder.data();
  StandIn_SetFolder(kPreferencesFolderType, m_Home.c_str());
  m_Files = SampleJob::WriteAll(m_Home);

  StandIn_UseLiveClock(true);
  m_Presenter = StandIn_X11Presenter::Open();
  ASSERT_TRUE(m_Presenter) << "no X display: run the test under tools/screen-run";
  m_Driver = XOpenDisplay(nullptr);
  ASSERT_NE(nullptr, m_Driver);
  int event = 0, error = 0, major = 0, minor = 0;
  ASSERT_TRUE(XTestQueryExtension(m_Driver, &event, &error, &major, &minor));
  // This display's desktop is painted as the model's.
  XSetWindowBackground(m_Driver, DefaultRootWindow(m_Driver), kStandInDesktopColour & 0xFFFFFFu);
  XClearWindow(m_Driver, DefaultRootWindow(m_Driver));
  XSync(m_Driver, False);
}

// The presenter goes before the driver's display is closed. The watchdog is reset last, so its
// thread is joined after everything else is undone.
void MKRX_ProgramScreenTest::TearDown() {
  m_Presenter.reset();
  if (m_Driver)
    XCloseDisplay(m_Driver);
  StandIn_SetFolder(kPreferencesFolderType, nullptr);
  if (!m_Home.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(m_Home, ignored);
  }
  m_Watchdog.reset();
}

// The stage clock restarts here, so time spent before attaching does not count against the first
// stage.
void MKRX_ProgramScreenTest::AttachProbe(MKRX_Probe& probe) {
  probe.presenter = m_Presenter.get();
  probe.driver = m_Driver;
  probe.RestartStageClock();
}

// Shared between the program's loop and the watchdog thread, and read and written only under the
// mutex.
struct MKRX_LoopWatchdog::State {
  std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false;
  bool watching = false;
  std::chrono::steady_clock::time_point lastBeat = std::chrono::steady_clock::now();
  std::thread thread;
};

namespace {

// Runs gdb on this process to print every thread's stack to stderr, then aborts, so a stuck loop
// ends the test instead of hanging it.
[[noreturn]] void ReportStillLoop() {
  std::fprintf(stderr,
               "the program's loop stood still for %d s; the stacks of its threads follow\n",
               MKRX_LoopWatchdog::kStillSeconds);
  const std::string command = "gdb -p " + std::to_string(::getpid()) +
                              " -batch -nx -ex 'thread apply all bt' 1>&2 2>/dev/null";
  if (std::system(command.c_str()) != 0)
    std::fprintf(stderr, "(gdb could not show them)\n");
  std::fflush(stderr);
  std::abort();
}

}  // namespace

// The thread wakes once a second, or when notified. It aborts only while watching, and only once
// no beat has come for kStillSeconds.
MKRX_LoopWatchdog::MKRX_LoopWatchdog() : m_State(std::make_unique<State>()) {
  State& state = *m_State;
  state.thread = std::thread([&state] {
    std::unique_lock<std::mutex> lock(state.mutex);
    while (!state.stopping) {
      state.wake.wait_for(lock, std::chrono::seconds(1));
      if (!state.stopping && state.watching &&
          std::chrono::steady_clock::now() - state.lastBeat > std::chrono::seconds(kStillSeconds))
        ReportStillLoop();
    }
  });
}

// The stop flag is set under the lock before the notify, so the thread sees it whether it is
// waiting or between checks.
MKRX_LoopWatchdog::~MKRX_LoopWatchdog() {
  {
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->stopping = true;
  }
  m_State->wake.notify_one();
  m_State->thread.join();
}

void MKRX_LoopWatchdog::Beat() {
  std::lock_guard<std::mutex> lock(m_State->mutex);
  m_State->lastBeat = std::chrono::steady_clock::now();
}

// Also restarts the beat clock, so time spent outside the loop does not count as stillness.
void MKRX_LoopWatchdog::Watch(bool running) {
  std::lock_guard<std::mutex> lock(m_State->mutex);
  m_State->watching = running;
  m_State->lastBeat = std::chrono::steady_clock::now();
}

namespace {

// Fires every second in the program's loop: beats for the watchdog, and ends a program that did
// not end on Ctrl+Q, so that the test fails with the reason rather than running on.
void BeatTimer(EventLoopTimerRef, void* data) {
  // Beats on every firing. Example: with Ctrl+Q pressed at 100 s, a firing at 161 s finds 61 s,
  // not under the 60 s limit, so it fails the test and quits the loop. gQuitPressedAt is then
  // cleared so that this is reported only once.
  static_cast<MKRX_LoopWatchdog*>(data)->Beat();
  if (gQuitPressedAt == 0 || GetCurrentEventTime() - gQuitPressedAt < kQuitLimit)
    return;
  ADD_FAILURE() << "the program did not end within " << kQuitLimit << " s of Ctrl+Q";
  gQuitPressedAt = 0;
  QuitApplicationEventLoop();
}

}  // namespace

int MKRX_ProgramScreenTest::RunProgram(EventLoopTimerProcPtr timer, void* data) {
  return RunProgram(timer, data, m_Files);
}

// gQuitPressedAt is cleared so a press from an earlier run does not count. The beat timer fires
// after 1 s and then every second; the probe timer fires after 0.5 s and then every 0.25 s. The
// watchdog watches only while MKRX_Main runs the loop.
int MKRX_ProgramScreenTest::RunProgram(EventLoopTimerProcPtr timer, void* data,
                                       const std::vector<std::string>& files) {
  gQuitPressedAt = 0;
  EventLoopTimerRef beat = nullptr;
  EXPECT_EQ(noErr,
            InstallEventLoopTimer(GetMainEventLoop(), 1, 1, &BeatTimer, m_Watchdog.get(), &beat));
  gBeatTimer = beat;
  gQuietProbe = nullptr;
  EventLoopTimerRef installed = nullptr;
  EXPECT_EQ(noErr, InstallEventLoopTimer(GetMainEventLoop(), 0.5, 0.25, timer, data, &installed));
  // The first argument is the program's name; the files follow as the documents to open.
  std::vector<const char*> argv{"HalvorenKRXMac"};
  for (const std::string& file : files)
    argv.push_back(file.c_str());
  m_Watchdog->Watch(true);
  const int status = MKRX_Main(static_cast<int>(argv.size()), argv.data(), *m_Presenter);
  m_Watchdog->Watch(false);
  RemoveEventLoopTimer(beat);
  gBeatTimer = nullptr;
  return status;
}

namespace {

// What the windows and the file dialog in front stood at, and the walk's last move: the state a
// stage waited on in vain.
std::string DescribeWhereTheProgramStood() {
  // Titles are copied into 256 bytes, so a long title is cut short, and a window whose title
  // cannot be read shows as "".
  std::string text;
  for (WindowRef window : MKRX_ShownWindows()) {
    CFStringRef title = nullptr;
    char name[256] = "";
    if (CopyWindowTitleAsCFString(window, &title) == noErr && title) {
      CFStringGetCString(title, name, sizeof name, kCFStringEncodingUTF8);
      CFRelease(title);
    }
    const HIRect dirty = StandIn_WindowDirtyBounds(window);
    text += std::string("window \"") + name + "\": changed " +
            std::to_string(StandIn_WindowChangeCount(window)) + " times, " +
            (CGRectIsEmpty(dirty) ? std::string("all drawn")
                                  : "to draw " + std::to_string(int(dirty.origin.x)) + "," +
                                        std::to_string(int(dirty.origin.y)) + " " +
                                        std::to_string(int(dirty.size.width)) + "x" +
                                        std::to_string(int(dirty.size.height))) +
            "\n";
  }
  const StandIn_NavWindow dialog = StandIn_FrontNavWindow();
  if (dialog.window) {
    text += "file dialog in " + dialog.folder + ", selected:";
    for (const StandIn_NavRow& row : dialog.rows)
      if (row.selected)
        text += " " + row.name;
    text += "\n";
  }
  return text + gLastWalkMove + "now " + std::to_string(GetCurrentEventTime()) + " s\n";
}

}  // namespace

// Returns false until the current stage is kStageLimit old. It then records a failure with the
// description of where the program stood and starts the quit. A negative stage is reported without
// its number.
bool MKRX_Probe::GaveUp(EventLoopTimerRef timer, int stage) {
  if (StageAge() < kStageLimit)
    return false;
  ADD_FAILURE() << (stage < 0 ? std::string("a stage") : "stage " + std::to_string(stage))
                << " waited " << kStageLimit << " s for a state the program never reached\n"
                << DescribeWhereTheProgramStood();
  MKRX_StopProbing(timer, driver);
  return true;
}

// Writes the first 2 * kInks files of the by-language job into folder and registers those it can
// make references to. It opens a window on the first sheet, or returns null when none registered.
MKRX_SheetWindow* MKRX_OpenVersionedSheet(std::string const& folder) {
  std::vector<SampleJob::SampleFile> const job = SampleJob::Files(SampleJob::Versions::kByLanguage);
  GFIL_FileSpecVector files;
  for (std::size_t i = 0; i < 2 * SampleJob::kInks && i < job.size(); ++i) {
    std::string const path = folder + "/" + job[i].name;
    PreviewFixture::Write(path, job[i].file);
    FSRef ref;
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr) == noErr)
      files.push_back(GFIL_FileSpecMacOS(ref));
  }
  IMPN_Registry registry;
  registry.RegisterFiles(files, false);
  std::vector<IMPN_Sheet*> sheets;
  registry.GetAllSheets(sheets);
  return sheets.empty() ? nullptr : MKRX_SheetWindowManager::CreateSheetWindow(sheets.front());
}

// Finds the first item carrying the command. It returns null when no menu has one; item is then
// not meant to be read.
MenuRef MKRX_MenuOf(UInt32 command, MenuItemIndex* item) {
  MenuRef menu = nullptr;
  if (GetIndMenuItemWithCommandID(nullptr, command, 1, &menu, item) != noErr)
    return nullptr;
  return menu;
}

// If several titles hold the menu, the last wins. If none does, the box stays empty and the point
// is (0,0). AcquireRootMenu returns a retained reference, released here.
CGPoint MKRX_MenuTitlePoint(MenuRef menu) {
  MenuRef root = AcquireRootMenu();
  HIRect box = CGRectMake(0, 0, 0, 0);
  for (MenuItemIndex title = 1; title <= CountMenuItems(root); ++title) {
    MenuRef held = nullptr;
    GetMenuItemHierarchicalMenu(root, title, &held);
    if (held == menu)
      box = StandIn_MenuBarTitleBounds(title);
  }
  CFRelease(root);
  return CGPointMake(CGRectGetMidX(box), CGRectGetMidY(box));
}

// Only when exactly one menu is open and it is this one. Item bounds are relative to the open
// menu, so the menu's place is added.
bool MKRX_OpenMenuItemPoint(MenuRef menu, MenuItemIndex item, CGPoint* point) {
  const std::vector<StandIn_ShownMenu> shown = StandIn_ShownMenus();
  if (shown.size() != 1 || shown[0].menu != menu)
    return false;
  const HIRect row = StandIn_MenuItemBounds(menu, item);
  *point = CGPointMake(shown[0].place.origin.x + CGRectGetMidX(row),
                       shown[0].place.origin.y + CGRectGetMidY(row));
  return true;
}

// Settled comes first in the condition, so it runs on every call and its history stays current,
// even when the sheet count or the splash window fails the test.
bool MKRX_SampleJobShown(MKRX_Probe& probe) {
  const std::vector<WindowRef> sheets = MKRX_ShownSheetWindows();
  return probe.watch.Settled(sheets) && sheets.size() == 2 &&
         MKRX_SplashWindow::Current() == nullptr;
}
