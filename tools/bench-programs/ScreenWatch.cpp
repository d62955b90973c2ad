// Watches the X screen for the timing script, so that a step is timed until the screen shows its
// picture rather than until the program says it drew it. Every few milliseconds it takes the
// screen's pixels and writes a line when they changed:
//   SECONDS HASH WINDOWS  the screen as taken at that time (wall-clock seconds since 1970, the
//                   clock of the programs' reports) differs from the one taken before; HASH names
//                   it, WINDOWS lists the ids of the windows whose visible part changed, came or
//                   went (the script names them when asked where time went)
//   . SECONDS       nothing changed up to the take that began then (at least every 50 ms)
// The screen is every shown top-level window's visible part, place and pixels, bottom to top,
// each window taken on its own: a capture of the root leaves some of wine's windows (its
// palettes) black, and the desktop behind the windows is one colour that only a window's place
// changes. A window's visible part is what the windows stacked above it leave of it: a window
// under another (a splash under the window that followed it) changes nothing a user sees, however
// it changes or goes. Without a window manager, as the script runs, the top-level windows are the
// programs' own. Ends when its output is closed.
//
//   bench_screen_watch [--interval-ms 5]
#include "WallSeconds.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

bool g_XFailed = false;

int NoteError(Display*, XErrorEvent*) {
  // A window that went away (a menu closing) between listing and taking it: take the screen again.
  g_XFailed = true;
  return 0;
}

// Four lanes mixed apart, so that a 12 MB screen hashes in about a millisecond.
class Hash {
public:
  void Add(void const* data, std::size_t size) {
    unsigned char const* bytes = static_cast<unsigned char const*>(data);
    std::size_t i = 0;
    for (; i + 32 <= size; i += 32) {
      std::uint64_t words[4];
      std::memcpy(words, bytes + i, 32);
      for (int lane = 0; lane < 4; ++lane)
        m_Lanes[lane] = Mix(m_Lanes[lane], words[lane]);
    }
    for (; i < size; ++i)
      m_Lanes[0] = Mix(m_Lanes[0], bytes[i]);
  }
  void Add(std::int64_t value) { m_Lanes[0] = Mix(m_Lanes[0], static_cast<std::uint64_t>(value)); }
  std::uint64_t Value() const {
    std::uint64_t value = 0;
    for (std::uint64_t const lane : m_Lanes)
      value = Mix(value, lane);
    return value;
  }

private:
  static std::uint64_t Mix(std::uint64_t value, std::uint64_t word) {
    value = (value ^ word) * 0x100000001b3ULL;
    return value ^ (value >> 29);
  }

  std::uint64_t m_Lanes[4] = {0xcbf29ce484222325ULL, 0x84222325cbf29ce4ULL, 0x9e3779b97f4a7c15ULL,
                              0x7f4a7c159e3779b9ULL};
};

// A rectangle of the screen or of an image, right and bottom exclusive.
struct Box {
  int left;
  int top;
  int right;
  int bottom;
  bool Empty() const { return right <= left || bottom <= top; }
};

// What is left of the boxes where the cover lies over them, as boxes that do not overlap.
std::vector<Box> Uncovered(std::vector<Box> const& boxes, Box const& cover) {
  std::vector<Box> left;
  for (Box const& box : boxes) {
    Box const over = {std::max(box.left, cover.left), std::max(box.top, cover.top),
                      std::min(box.right, cover.right), std::min(box.bottom, cover.bottom)};
    if (over.Empty()) {
      left.push_back(box);
      continue;
    }
    // The bands above and below the cover, then the parts beside it.
    for (Box const part : {Box{box.left, box.top, box.right, over.top},
                           Box{box.left, over.bottom, box.right, box.bottom},
                           Box{box.left, over.top, over.left, over.bottom},
                           Box{over.right, over.top, box.right, over.bottom}})
      if (!part.Empty())
        left.push_back(part);
  }
  return left;
}

// The pixels of a part of an image, row by row.
void AddPixels(Hash& hash, XImage const* image, Box const& part) {
  std::size_t const bits = static_cast<std::size_t>(image->bits_per_pixel);
  std::size_t const first = static_cast<std::size_t>(part.left) * bits / 8;
  std::size_t const end = (static_cast<std::size_t>(part.right) * bits + 7) / 8;
  for (int y = part.top; y < part.bottom; ++y)
    hash.Add(image->data + static_cast<std::size_t>(y) * image->bytes_per_line + first,
             end - first);
}

// The windows' pixels through one shared-memory segment the size of the screen, made once; a
// window's part on the screen always fits in it.
class ScreenTaker {
public:
  explicit ScreenTaker(Display* display) : m_Display(display) {
    int const screen = DefaultScreen(display);
    m_Root = RootWindow(display, screen);
    m_Width = DisplayWidth(display, screen);
    m_Height = DisplayHeight(display, screen);
    if (!XShmQueryExtension(display))
      return;
    // Four bytes a pixel, the most any window's depth takes.
    m_Segment.shmid =
        shmget(IPC_PRIVATE, static_cast<std::size_t>(m_Width) * m_Height * 4, IPC_CREAT | 0600);
    if (m_Segment.shmid < 0)
      return;
    m_Segment.shmaddr = static_cast<char*>(shmat(m_Segment.shmid, nullptr, 0));
    m_Segment.readOnly = False;
    m_Shared = m_Segment.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(display, &m_Segment);
    XSync(display, False);
    // Gone once both sides detached.
    shmctl(m_Segment.shmid, IPC_RMID, nullptr);
    m_Shared = m_Shared && !g_XFailed;
  }
  ~ScreenTaker() {
    if (m_Shared)
      XShmDetach(m_Display, &m_Segment);
    if (m_Segment.shmaddr != nullptr && m_Segment.shmaddr != reinterpret_cast<char*>(-1))
      shmdt(m_Segment.shmaddr);
  }
  ScreenTaker(ScreenTaker const&) = delete;
  ScreenTaker& operator=(ScreenTaker const&) = delete;

  // Each window with a visible part and the hash of that part's place and pixels, bottom first.
  using Windows = std::vector<std::pair<Window, std::uint64_t>>;

  // False when a window went away meanwhile.
  bool Take(Windows& windows) {
    windows.clear();
    std::vector<Shown> shown;
    if (!ListShown(shown))
      return false;
    // Top first, each window's inside clipped by the windows above it, borders included.
    std::vector<Box> covers;
    for (auto above = shown.rbegin(); above != shown.rend(); ++above) {
      Box const inside = Inside(above->attributes);
      std::vector<Box> visible = {{std::max(0, inside.left), std::max(0, inside.top),
                                   std::min(m_Width, inside.right),
                                   std::min(m_Height, inside.bottom)}};
      for (Box const& cover : covers)
        visible = Uncovered(visible, cover);
      above->visible = std::move(visible);
      covers.push_back(Outside(above->attributes));
    }
    for (Shown const& window : shown)
      if (!window.visible.empty() && !TakeWindow(window, windows))
        return false;
    return !g_XFailed;
  }

private:
  struct Shown {
    Window window;
    XWindowAttributes attributes;
    std::vector<Box> visible;  // on the screen
  };

  // The shown top-level windows, bottom first, as the server stacks them.
  bool ListShown(std::vector<Shown>& shown) {
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(m_Display, m_Root, &rootReturn, &parent, &children, &count))
      return false;
    bool listed = true;
    for (unsigned i = 0; i < count && listed; ++i) {
      Shown window = {children[i], {}, {}};
      listed = XGetWindowAttributes(m_Display, window.window, &window.attributes) && !g_XFailed;
      if (listed && window.attributes.map_state == IsViewable &&
          window.attributes.c_class != InputOnly)
        shown.push_back(std::move(window));
    }
    if (children != nullptr)
      XFree(children);
    return listed;
  }

  // X places a window by its outer corner, the border's: its inside begins a border further in.
  static Box Inside(XWindowAttributes const& a) {
    int const left = a.x + a.border_width;
    int const top = a.y + a.border_width;
    return {left, top, left + a.width, top + a.height};
  }

  // What the window covers of the windows under it: its inside and its border around it.
  static Box Outside(XWindowAttributes const& a) {
    int const border = a.border_width;
    return {a.x, a.y, a.x + a.width + 2 * border, a.y + a.height + 2 * border};
  }

  // Takes the pixels of the window's visible part: only those, as a window's pixels under
  // another or past the screen's edge are undefined.
  bool TakeWindow(Shown const& shown, Windows& windows) {
    Hash hash;
    XWindowAttributes const& attributes = shown.attributes;
    // The window's own coordinates count from its inside corner.
    Box const inside = Inside(attributes);
    // The bounds of the visible part, in the window's own coordinates.
    Box bounds = {m_Width, m_Height, 0, 0};
    for (Box const& part : shown.visible) {
      bounds = {std::min(bounds.left, part.left - inside.left),
                std::min(bounds.top, part.top - inside.top),
                std::max(bounds.right, part.right - inside.left),
                std::max(bounds.bottom, part.bottom - inside.top)};
      hash.Add(part.left);
      hash.Add(part.top);
      hash.Add(part.right);
      hash.Add(part.bottom);
    }
    int const left = bounds.left;
    int const top = bounds.top;
    unsigned const width = static_cast<unsigned>(bounds.right - bounds.left);
    unsigned const height = static_cast<unsigned>(bounds.bottom - bounds.top);
    // Each part as a box of the image taken of the bounds.
    auto const addParts = [&](XImage const* image) {
      for (Box const& part : shown.visible)
        AddPixels(hash, image,
                  {part.left - inside.left - left, part.top - inside.top - top,
                   part.right - inside.left - left, part.bottom - inside.top - top});
    };
    Window const window = shown.window;
    if (m_Shared) {
      XImage* const image =
          XShmCreateImage(m_Display, attributes.visual, static_cast<unsigned>(attributes.depth),
                          ZPixmap, m_Segment.shmaddr, &m_Segment, width, height);
      if (image == nullptr)
        return false;
      bool const got = XShmGetImage(m_Display, window, image, left, top, AllPlanes) && !g_XFailed;
      if (got) {
        addParts(image);
        windows.emplace_back(window, hash.Value());
      }
      image->data = nullptr;  // the segment's, not the image's
      XDestroyImage(image);
      return got;
    }
    XImage* const image =
        XGetImage(m_Display, window, left, top, width, height, AllPlanes, ZPixmap);
    if (image == nullptr)
      return false;
    addParts(image);
    XDestroyImage(image);
    windows.emplace_back(window, hash.Value());
    return true;
  }

  Display* m_Display;
  Window m_Root = 0;
  int m_Width = 0;
  int m_Height = 0;
  XShmSegmentInfo m_Segment = {};
  bool m_Shared = false;
};

}  // namespace

int main(int argc, char** argv) {
  int intervalMs = 5;
  if (argc == 3 && std::strcmp(argv[1], "--interval-ms") == 0) {
    char* end = nullptr;
    long const value = std::strtol(argv[2], &end, 10);
    if (end == argv[2] || *end != '\0' || value < 1 || value > 1000) {
      std::fprintf(stderr, "bench_screen_watch: the interval is 1 to 1000 ms\n");
      return 2;
    }
    intervalMs = static_cast<int>(value);
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: bench_screen_watch [--interval-ms 5]\n");
    return 2;
  }
  Display* const display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "bench_screen_watch: no X display\n");
    return 1;
  }
  XSetErrorHandler(NoteError);
  {
    ScreenTaker screen(display);
    ScreenTaker::Windows before;
    ScreenTaker::Windows windows;
    bool first = true;
    double lastWritten = 0;
    auto next = std::chrono::steady_clock::now();
    for (;;) {
      double const begun = WallSeconds();
      g_XFailed = false;
      if (screen.Take(windows)) {
        int written = 0;
        if (first || windows != before) {
          Hash hash;
          for (auto const& [window, pixels] : windows) {
            hash.Add(static_cast<std::int64_t>(window));
            hash.Add(static_cast<std::int64_t>(pixels));
          }
          written =
              std::printf("%.6f %016llx ", begun, static_cast<unsigned long long>(hash.Value()));
          char const* separator = "";
          auto const listed = [&](ScreenTaker::Windows const& list, auto const& entry) {
            return std::find(list.begin(), list.end(), entry) != list.end();
          };
          for (auto const& entry : windows)
            if (!listed(before, entry)) {
              std::printf("%s0x%lx", separator, static_cast<unsigned long>(entry.first));
              separator = ",";
            }
          for (auto const& entry : before)
            if (std::none_of(windows.begin(), windows.end(),
                             [&](auto const& now) { return now.first == entry.first; })) {
              std::printf("%s0x%lx", separator, static_cast<unsigned long>(entry.first));
              separator = ",";
            }
          std::printf("%s\n", *separator ? "" : "-");
          first = false;
          before = windows;
          lastWritten = begun;
        } else if (begun - lastWritten >= 0.05) {
          written = std::printf(". %.6f\n", begun);
          lastWritten = begun;
        }
        if (written < 0 || std::fflush(stdout) != 0)
          break;  // the script closed its end
      }
      next += std::chrono::milliseconds(intervalMs);
      auto const now = std::chrono::steady_clock::now();
      if (next < now)
        next = now;  // a slow take (a loaded machine) is not made up for by a burst
      else
        std::this_thread::sleep_until(next);
    }
  }
  XCloseDisplay(display);
  return 0;
}
