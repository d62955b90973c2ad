// Raw input for a Mac test that answers a modal window the code under test opens (an alert, the
// colour picker, a file dialog). Each step is played when the input source is next asked for
// input, so a click aims at a control of the window that is in front at that moment, the way a
// user looks before clicking. Once its steps are played, input comes from the source that was
// current before (the script, usually empty: the end of input).
#pragma once

#include <CoreFoundation/CFString.h>
#include <HIToolbox/Controls.h>
#include <HIToolbox/Dialogs.h>
#include <HIToolbox/Events.h>
#include <HIToolbox/HIView.h>
#include <HIToolbox/MacWindows.h>
#include <HIToolbox/StandInInput.h>
#include <HIToolbox/StandInScript.h>

#include <deque>
#include <functional>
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
    m_Steps.push_back(std::move(step));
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
  // A click (a double click for two) at a global point found when the step is played.
  MacModalInput& Click(std::function<CGPoint()> where, UInt32 modifiers = 0, UInt32 clicks = 1) {
    return Then([=] { return ClickAt(where(), modifiers, clicks); });
  }

  bool NextInput(EventTime deadline, StandIn_Input& input) override {
    while (m_Pending.empty() && !m_Steps.empty()) {
      const Step step = std::move(m_Steps.front());
      m_Steps.pop_front();
      for (const StandIn_Input& played : step())
        m_Pending.push_back(played);
    }
    if (m_Pending.empty())
      return m_Before.NextInput(deadline, input);
    input = m_Pending.front();
    m_Pending.pop_front();
    return true;
  }
  void Wake() override { m_Before.Wake(); }
  bool Exhausted() const override {
    return m_Steps.empty() && m_Pending.empty() && m_Before.Exhausted();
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

  StandIn_InputSource& m_Before;
  std::deque<Step> m_Steps;
  std::deque<StandIn_Input> m_Pending;
};
