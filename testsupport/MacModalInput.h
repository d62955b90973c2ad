// Raw input for a Mac test that answers a modal window the code under test opens (an alert, the
// colour picker, a file dialog). Each step is played when the input source is next asked for
// input, so a click aims at a control of the window that is in front at that moment, the way a
// user looks before clicking; a repeated step is played again once its input is taken, until it
// gives none. Once its steps are played, input comes from the source that was current before (the
// script, usually empty: the end of input). A step that cannot be played as asked (no file dialog
// shows, no row of that name) fails the test.
#pragma once

#include <CoreFoundation/CFString.h>
#include <HIToolbox/Controls.h>
#include <HIToolbox/Dialogs.h>
#include <HIToolbox/Events.h>
#include <HIToolbox/HIView.h>
#include <HIToolbox/MacWindows.h>
#include <HIToolbox/StandInInput.h>
#include <StandInTest/Navigation.h>
#include <StandInTest/Script.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <StandInTest/Dialogs.h>

class MacModalInput : public StandIn_InputSource {
public:
  using Step = std::function<std::vector<StandIn_Input>()>;

  MacModalInput() : m_Before(StandIn_CurrentInputSource()) { StandIn_SetInputSource(this); }
  ~MacModalInput() override { StandIn_SetInputSource(&m_Before); }
  MacModalInput(const MacModalInput&) = delete;
  MacModalInput& operator=(const MacModalInput&) = delete;

  MacModalInput& Then(Step step) {
    m_Steps.push_back(Entry{std::move(step), false, 0});
    return *this;
  }
  MacModalInput& Repeat(Step step) {
    m_Steps.push_back(Entry{std::move(step), true, 0});
    return *this;
  }
  // A key pressed and released.
  MacModalInput& Key(UInt32 keyCode, UniChar character = 0, UInt32 modifiers = 0) {
    return Then([=] { return KeyStroke(keyCode, character, modifiers); });
  }
  MacModalInput& Return() { return Key(36, 13); }
  MacModalInput& Escape() { return Key(kVK_Escape, 27); }
  // Text typed into the keyboard focus, key by key.
  MacModalInput& Type(const std::string& text) {
    return Then([text] {
      std::vector<StandIn_Input> inputs;
      for (char c : text) {
        for (const StandIn_Input& input : KeyStroke(StandIn_KeyCodeOf(UniChar(c)), UniChar(c), 0))
          inputs.push_back(input);
      }
      return inputs;
    });
  }
  // A click on the control of the front window with that title (nothing when there is none).
  MacModalInput& ClickButton(const std::string& title, UInt32 modifiers = 0) {
    return Then([=] {
      HIViewRef button = FindTitled(FrontWindow(), title);
      return button ? ClickAt(CentreOf(button), modifiers, 1) : std::vector<StandIn_Input>();
    });
  }
  // A click on a button of the alert in front: 1 its default, 2 its cancel, 3 its other button.
  MacModalInput& ClickAlertButton(int item) {
    return Then([=] {
      HIViewRef button = FindTitled(FrontWindow(), StandIn_LastAlert().buttons[item - 1]);
      return button ? ClickAt(CentreOf(button), 0, 1) : std::vector<StandIn_Input>();
    });
  }
  // The release of a press that a control is tracking, over the view.
  MacModalInput& ReleaseOver(HIViewRef view) {
    return Then([view] {
      StandIn_Input up;
      up.kind = StandIn_InputKind::MouseUp;
      up.global = CentreOf(view);
      return std::vector<StandIn_Input>{up};
    });
  }
  // The release of a press that a control is tracking, at a global point.
  MacModalInput& ReleaseAt(CGPoint global) {
    return Then([global] {
      StandIn_Input up;
      up.kind = StandIn_InputKind::MouseUp;
      up.global = global;
      return std::vector<StandIn_Input>{up};
    });
  }
  // The colour picker's answer: red, green and blue (0 to 255) typed into its fields, then OK.
  MacModalInput& PickRgb(const std::string& red, const std::string& green,
                         const std::string& blue) {
    return Type(red).Key(48, '\t').Type(green).Key(48, '\t').Type(blue).Return();
  }
  // The answer of the picker of a CMYK colour: cyan, magenta, yellow and black in percent, then OK.
  MacModalInput& PickCmyk(const std::string& cyan, const std::string& magenta,
                          const std::string& yellow, const std::string& black) {
    return Type(cyan)
        .Key(48, '\t')
        .Type(magenta)
        .Key(48, '\t')
        .Type(yellow)
        .Key(48, '\t')
        .Type(black)
        .Return();
  }
  // A click (a double click for two) at a global point found when the step is played.
  MacModalInput& Click(std::function<CGPoint()> where, UInt32 modifiers = 0, UInt32 clicks = 1) {
    return Then([=] { return ClickAt(where(), modifiers, clicks); });
  }

  // The user doing nothing for a while (a pause of the script, HIToolbox/StandInInput.h): the
  // event clock moves on, timers fire, and the next click is one of its own.
  MacModalInput& Pause(EventTimerInterval seconds) {
    return Then([this, seconds] {
      PauseNow(seconds);
      return std::vector<StandIn_Input>();
    });
  }
  // The user waiting for the program to show something: each time the loop wakes (a timer due,
  // an event posted) the condition is asked again, and the next step plays once it holds. The
  // event clock moves on from one wake to the next; a wait with nothing left to wake it fails.
  MacModalInput& WaitUntil(std::function<bool()> holds) {
    return Then([this, holds] {
      m_Until = holds;
      return std::vector<StandIn_Input>();
    });
  }
  // The file dialog in front (StandInTest/Navigation.h), each move found when it is played: goes
  // to the folder as a user does, by Up towards the top and a double click on each folder on the
  // way down, with the wheel over the list first where a row is out of sight. Each click comes a
  // while after the last, so that it does not count as a double click with it.
  MacModalInput& GoToFolder(const std::string& folder) {
    return Repeat([this, folder] { return NavMoveInputs(StandIn_NavMoveToFolder(folder)); });
  }
  // A click (a double click for two) on the row of that name in the folder the file dialog in
  // front shows, scrolled into sight by the wheel first.
  MacModalInput& ClickRow(const std::string& name, UInt32 modifiers = 0, UInt32 clicks = 1) {
    auto clicked = std::make_shared<bool>(false);
    return Repeat([this, clicked, name, modifiers, clicks] {
      if (*clicked)
        return std::vector<StandIn_Input>();
      const StandIn_NavMove move = StandIn_NavMoveToRow(name);
      if (move.kind != StandIn_NavMove::Kind::There)
        return NavMoveInputs(move);
      *clicked = true;
      PauseNow(ClickApart());
      return ClickAt(move.at, modifiers, clicks);
    });
  }
  // Chooses items of a folder in the file dialog in front: goes there, clicks the first row,
  // Command-clicks the others and presses Return. With no names, a folder dialog chooses the
  // folder itself.
  MacModalInput& ChooseInFolder(const std::string& folder,
                                const std::vector<std::string>& names = {}) {
    GoToFolder(folder);
    for (std::size_t i = 0; i < names.size(); ++i)
      ClickRow(names[i], i == 0 ? 0u : UInt32(cmdKey));
    return Return();
  }
  // The same for one item given by its path.
  MacModalInput& ChooseItem(const std::string& path) {
    const std::string::size_type slash = path.find_last_of('/');
    return ChooseInFolder(slash == 0 ? "/" : path.substr(0, slash), {path.substr(slash + 1)});
  }
  // Only looks: the file dialog in front as it shows then (no window when none shows).
  MacModalInput& LookAtFileDialog(StandIn_NavWindow* seen) {
    return Then([seen] {
      *seen = StandIn_FrontNavWindow();
      return std::vector<StandIn_Input>();
    });
  }
  // The raw input of a move in a file dialog, a click a while after the last: none once there.
  std::vector<StandIn_Input> NavMoveInputs(const StandIn_NavMove& move) {
    switch (move.kind) {
      case StandIn_NavMove::Kind::There:
        return {};
      case StandIn_NavMove::Kind::Click:
        PauseNow(ClickApart());
        return ClickAt(move.at, 0, 1);
      case StandIn_NavMove::Kind::DoubleClick:
        PauseNow(ClickApart());
        return ClickAt(move.at, 0, 2);
      case StandIn_NavMove::Kind::Wheel: {
        StandIn_Input wheel;
        wheel.kind = StandIn_InputKind::Wheel;
        wheel.global = move.at;
        wheel.wheelDelta = move.wheelDelta;
        return {wheel};
      }
      case StandIn_NavMove::Kind::Fault:
        break;
    }
    ADD_FAILURE() << "file dialog: " << move.fault;
    return {};
  }

  bool NextInput(EventTime deadline, StandIn_Input& input) override {
    for (;;) {
      if (m_Pausing) {
        // The pause is the script's: it ends when the script has played it.
        if (m_Before.NextInput(deadline, input))
          return true;
        if (!m_Before.Exhausted())
          return false;  // the deadline came first, or a wake
        m_Pausing = false;
      }
      if (m_Until) {
        if (!m_Until())
          return WaitForWake(deadline, input);
        m_Until = nullptr;
      }
      if (!m_Pending.empty()) {
        input = m_Pending.front();
        m_Pending.pop_front();
        return true;
      }
      if (m_Steps.empty())
        return m_Before.NextInput(deadline, input);
      Entry entry = std::move(m_Steps.front());
      m_Steps.pop_front();
      const std::vector<StandIn_Input> played = entry.step();
      for (const StandIn_Input& one : played)
        m_Pending.push_back(one);
      if (entry.repeats && !played.empty()) {
        // Played again once its input is taken; one that never gets there fails.
        if (++entry.plays < kMostPlays)
          m_Steps.push_front(std::move(entry));
        else
          ADD_FAILURE() << "a repeated step played " << kMostPlays << " times without end";
      }
    }
  }
  void Wake() override { m_Before.Wake(); }
  bool Exhausted() const override {
    return !m_Pausing && !m_Until && m_Steps.empty() && m_Pending.empty() && m_Before.Exhausted();
  }

  static std::vector<StandIn_Input> KeyStroke(UInt32 keyCode, UniChar character, UInt32 modifiers) {
    StandIn_Input down;
    down.kind = StandIn_InputKind::KeyDown;
    down.keyCode = keyCode;
    down.character = character;
    down.modifiers = modifiers;
    StandIn_Input up = down;
    up.kind = StandIn_InputKind::KeyUp;
    return {down, up};
  }
  static std::vector<StandIn_Input> ClickAt(CGPoint global, UInt32 modifiers, UInt32 clicks) {
    std::vector<StandIn_Input> inputs;
    for (UInt32 count = 1; count <= clicks; ++count) {
      StandIn_Input down;
      down.kind = StandIn_InputKind::MouseDown;
      down.global = global;
      down.modifiers = modifiers;
      down.clickCount = count;
      StandIn_Input up = down;
      up.kind = StandIn_InputKind::MouseUp;
      inputs.push_back(down);
      inputs.push_back(up);
    }
    return inputs;
  }
  // A point of a view (in its own coordinates) on the screen.
  static CGPoint GlobalPoint(HIViewRef view, HIPoint where) {
    HIViewConvertPoint(&where, view, nullptr);
    Rect structure{};
    GetWindowBounds(HIViewGetWindow(view), kWindowStructureRgn, &structure);
    return CGPointMake(where.x + structure.left, where.y + structure.top);
  }
  static CGPoint CentreOf(HIViewRef view) {
    HIRect bounds{};
    HIViewGetBounds(view, &bounds);
    return GlobalPoint(view, CGPointMake(CGRectGetMidX(bounds), CGRectGetMidY(bounds)));
  }
  // The first view in the window (depth first) whose title is that text.
  static HIViewRef FindTitled(WindowRef window, const std::string& title) {
    return window ? FindTitledUnder(HIViewGetRoot(window), title) : nullptr;
  }
  // The views of a kind in the window, in the order of the view tree.
  static std::vector<HIViewRef> FindKind(WindowRef window,
                                         const std::function<bool(HIViewRef)>& is) {
    std::vector<HIViewRef> found;
    if (window)
      Collect(HIViewGetRoot(window), is, found);
    return found;
  }

private:
  static constexpr int kMostPlays = 1000;

  // Longer than a double click takes.
  static EventTimerInterval ClickApart() { return GetDblTime() / 60.0 + 0.1; }
  void PauseNow(EventTimerInterval seconds) {
    StandIn_ScriptPause(seconds);
    m_Pausing = true;
  }
  // Until the loop's next wake, as a pause of the script: the script stops at the deadline, so
  // the little it runs past is left for the next wait.
  bool WaitForWake(EventTime deadline, StandIn_Input& input) {
    if (deadline == kEventDurationForever) {
      ADD_FAILURE() << "waited for a condition with nothing left to wake the loop";
      m_Until = nullptr;
      return false;
    }
    // A wake for something already due that the loop then leaves undone never moves the clock.
    m_StuckWakes = deadline <= GetCurrentEventTime() ? m_StuckWakes + 1 : 0;
    if (m_StuckWakes >= kMostPlays) {
      ADD_FAILURE() << "waited for a condition while the loop did not fire what was due";
      m_Until = nullptr;
      m_StuckWakes = 0;
      return false;
    }
    if (m_Before.Exhausted())
      StandIn_ScriptPause(std::max(0.0, deadline - GetCurrentEventTime()) + 0.001);
    return m_Before.NextInput(deadline, input);
  }
  static std::string TitleOf(HIViewRef view) {
    CFStringRef title = nullptr;
    if (CopyControlTitleAsCFString(view, &title) != noErr || title == nullptr)
      return std::string();
    char text[256] = {};
    CFStringGetCString(title, text, sizeof text, kCFStringEncodingUTF8);
    CFRelease(title);
    return text;
  }
  static HIViewRef FindTitledUnder(HIViewRef view, const std::string& title) {
    if (HIViewIsVisible(view) && TitleOf(view) == title)
      return view;
    for (HIViewRef child = HIViewGetFirstSubview(view); child; child = HIViewGetNextView(child)) {
      if (HIViewRef found = FindTitledUnder(child, title))
        return found;
    }
    return nullptr;
  }
  static void Collect(HIViewRef view, const std::function<bool(HIViewRef)>& is,
                      std::vector<HIViewRef>& found) {
    if (is(view))
      found.push_back(view);
    for (HIViewRef child = HIViewGetFirstSubview(view); child; child = HIViewGetNextView(child))
      Collect(child, is, found);
  }

  struct Entry {
    Step step;
    bool repeats;
    int plays;
  };

  StandIn_InputSource& m_Before;
  std::deque<Entry> m_Steps;
  std::deque<StandIn_Input> m_Pending;
  bool m_Pausing = false;
  std::function<bool()> m_Until;
  int m_StuckWakes = 0;
};
