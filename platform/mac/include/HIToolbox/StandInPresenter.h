// The presenter of the Mac stand-in: shows its windows and its menu bar on an X display and feeds
// the display's mouse and keyboard to the stand-in's input entries, so that a program over the
// stand-in runs on a Linux desktop.
//
// It is an input source (HIToolbox/StandInInput.h): the application loop and every modal loop
// take their input from it, and each time one asks, it first brings the display in line with the
// stand-in (Present). It reads only backing stores and the menu drawing (HIToolbox/StandInScreen.h)
// and hands over only raw input; hit testing, tracking, routing and menu commands stay the
// stand-in's.
//
// - Windows: one X window per visible stand-in window, over its structure, without decorations
//   (the stand-in draws the frame and moves and closes windows itself), stacked and focused in the
//   stand-in's order. An overlay window (kOverlayWindowClass) shows the windows beneath it through
//   its transparent pixels, as the screen model composes it.
// - A window manager, when one runs, is told what each window is (a normal window; a utility
//   window without a taskbar entry for a palette; a dialog for an alert, a modal dialog or a sheet,
//   these and the palettes transient for their owner or the front document window), the sizes
//   it may give it (from its resize limits) and to leave it where the stand-in put it. The
//   stand-in's order is asked of the manager, which stacks its frames; an overlay is left
//   unmanaged and stands right above the window beneath it. What the manager does, the stand-in
//   follows: a window it moves or sizes moves and sizes with its bounds-changed events; focus it
//   gives a document or a dialog activates that window (as a click would), an iconified window
//   collapses and expands again when shown, and its close request is the close box (raw input
//   of the window kinds, HIToolbox/StandInInput.h).
// - The menu bar: one strip along the top of the screen, the program's own, and the menus the
//   stand-in opens while it tracks them (a press in the menu bar, a pop-up button), each an X
//   window of its own over everything (HIToolbox/StandInScreen.h); while they show, the pointer
//   is grabbed, so that moves and clicks anywhere on the screen reach the tracking.
// - Input: button 1 (with its click count from the display's times), buttons 4 to 7 as the wheel,
//   motion, and keys as Mac key codes with their character; a key without a Mac key code that
//   types a character arrives as text. Modifiers: Ctrl is the Command key, Alt the Option key,
//   Super the Control key, Shift and Caps Lock themselves.
// - Drags: the drag image shows under the mouse.
// - Cursors: theme cursors from the X cursor font, resource cursors from the bundle's PNG images.
// - Waiting: on the X connection and on Wake (posts from other threads) until the deadline, a time
//   on the event clock, which is meant to be live (StandIn_UseLiveClock). A turn that changed
//   nothing on the display asks nothing of it.
// - Titles: in _NET_WM_NAME as UTF-8, and in WM_NAME as Latin-1 text or compound text.
// - A display that goes away ends the program's input: it is sent the quit Apple event, as a Mac
//   program is when the user's session ends, and the loops that wait for input end (Exhausted).
//
// The stand-in's main screen becomes the X screen's size; its menu bar keeps its height.
#pragma once
#include <HIToolbox/MacWindows.h>
#include <HIToolbox/StandInInput.h>

#include <memory>
#include <string>

class StandIn_X11Presenter : public StandIn_InputSource {
public:
  // Connects to the display (null: the one DISPLAY names) and sets up there; null when it cannot,
  // *failure then saying which step failed, and for the connection what it met. The presenter
  // claims the display for this program (IsRunningCopy).
  static std::unique_ptr<StandIn_X11Presenter> Open(const char* displayName = nullptr,
                                                    std::string* failure = nullptr);

  // How a start's documents went to a copy of the program already running on the display.
  enum class HandOver {
    kNoRunningCopy,  // none runs: this start is to run as the program
    kTaken,          // the running copy queued them, opens them and comes forward
    kCopyEnded,      // the running copy ended before it took them: none runs now
    kNotTaken,       // the running copy did not take them in time: it does not answer
    kNoDisplay,      // the start reached no display: *failure says why, as Open says it
  };
  // How long a start waits for the running copy to take its documents.
  static constexpr int kHandOverPatienceSeconds = 10;
  // As a Mac hands a program's documents to its running copy: when a copy of this program (by
  // its bundle's identifier) that the same user runs is already on the display, it is handed the
  // documents among the arguments (as the launch takes them, made absolute) and queues them; it
  // opens them even while its user holds a menu open or drags, once that ends. The start follows
  // the running copy meanwhile: one that ends first leaves the display to the start.
  static HandOver HandToRunningCopy(int argc, const char* const argv[],
                                    const char* displayName = nullptr,
                                    std::string* failure = nullptr);
  // Whether such a copy runs on the display, without handing it anything; false too when the
  // display cannot be reached, *failure then saying why.
  static bool RunningCopyHoldsTheDisplay(const char* displayName = nullptr,
                                         std::string* failure = nullptr);
  ~StandIn_X11Presenter() override;
  StandIn_X11Presenter(const StandIn_X11Presenter&) = delete;
  StandIn_X11Presenter& operator=(const StandIn_X11Presenter&) = delete;

  bool NextInput(EventTime deadline, StandIn_Input& input) override;
  void Wake() override;
  // Once the display went away (its server ended, the connection broke): the program was sent
  // the quit Apple event, as when a Mac user's session ends, and gets no more input.
  bool Exhausted() const override;
  // Whether this presenter holds the display for the program: false when another start, at the
  // same moment, claimed it first; that one then takes this start's documents.
  bool IsRunningCopy() const;

  // Renders what is dirty, copies the pixels that changed, and shows, moves, stacks, focuses and
  // hides the X windows as the stand-in's windows stand; then waits until the display did it.
  void Present();
  // The X window that shows a stand-in window (0 when none does), and the menu bar's.
  unsigned long XWindowOf(WindowRef window) const;
  unsigned long MenuBarXWindow() const;

private:
  class Impl;
  explicit StandIn_X11Presenter(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m_Impl;
};
