// The tests' script of raw input, and clicks and keys sent straight at a view (see
// StandInTest/Script.h).
#include <StandInTest/Script.h>

#include "HIToolbox/iStandInEventClock.h"
#include "HIToolbox/iStandInToolbox.h"

#include <HIToolbox/Events.h>

#include <algorithm>
#include <cctype>
#include <deque>

namespace {

// Raw input and pauses in order. Main thread only, but for Wake.
class ScriptSource : public StandIn_InputSource {
public:
  bool NextInput(EventTime deadline, StandIn_Input& input) override {
    while (!m_Entries.empty()) {
      if (m_Waiter.TakeWake())
        return false;
      Entry& next = m_Entries.front();
      if (!next.pause) {
        input = next.input;
        m_Entries.pop_front();
        return true;
      }
      if (next.end < 0)
        next.end = standin_tb::ClockNow() + next.seconds;
      if (deadline != kEventDurationForever && deadline < next.end) {
        m_Waiter.WaitUntil(deadline);  // at the deadline or woken: the pause goes on later
        return false;
      }
      if (!m_Waiter.WaitUntil(next.end))
        return false;  // woken: the pause goes on from where it stands
      m_Entries.pop_front();
    }
    return false;
  }
  void Wake() override { m_Waiter.Wake(); }
  bool Exhausted() const override { return m_Entries.empty(); }

  void Append(const StandIn_Input& input) { m_Entries.push_back(Entry{false, input, 0, -1}); }
  void AppendPause(EventTimerInterval seconds) {
    m_Entries.push_back(Entry{true, StandIn_Input(), std::max(0.0, seconds), -1});
  }
  void Clear() {
    m_Entries.clear();
    m_Waiter.TakeWake();
  }

private:
  struct Entry {
    bool pause;
    StandIn_Input input;
    EventTimerInterval seconds;
    EventTime end;  // < 0: the pause has not begun
  };
  std::deque<Entry> m_Entries;
  standin_tb::ClockWaiter m_Waiter;
};

ScriptSource& TheScript() {
  static ScriptSource* script = [] {
    auto* made = new ScriptSource;  // never destroyed: tasks may wake it at exit
    standin_tb::SetDefaultInputSource(made);
    return made;
  }();
  return *script;
}

// The script is the loops' source from the start, before a test touches it.
[[maybe_unused]] const bool g_ScriptInPlace = (TheScript(), true);

}  // namespace

StandIn_InputSource& StandIn_InputScript() {
  return TheScript();
}

void StandIn_ScriptInput(const StandIn_Input& input) {
  TheScript().Append(input);
}

void StandIn_ScriptPause(EventTimerInterval seconds) {
  TheScript().AppendPause(seconds);
}

void StandIn_ScriptInputClear() {
  TheScript().Clear();
}

ControlPartCode StandIn_ClickView(HIViewRef view, HIPoint where, UInt32 modifiers) {
  if (view == nullptr)
    return kControlNoPart;
  return standin_tb::RouteClickToView(standin_tb::View(view), where, modifiers, 1);
}

OSStatus StandIn_PressKey(HIViewRef view, UniChar character, UInt32 modifiers) {
  standin_tb::ModifiersDuring held(modifiers);
  StandIn_Input input;
  input.kind = StandIn_InputKind::KeyDown;
  input.character = character;
  input.keyCode = StandIn_KeyCodeOf(character);
  input.modifiers = modifiers;
  if (view == nullptr && (modifiers & cmdKey) && standin_tb::MatchKeyEquivalent(input))
    return noErr;
  WindowRef front = GetUserFocusWindow();
  if (view == nullptr && front != nullptr)
    GetKeyboardFocus(front, &view);
  EventTargetRef target = view    ? GetControlEventTarget(view)
                          : front ? GetWindowEventTarget(front)
                                  : GetApplicationEventTarget();
  return standin_tb::RouteKeyDown(view, target, input);
}

UInt32 StandIn_KeyCodeOf(UniChar character) {
  // The US layout's keys by code: letters, digits and punctuation in code order.
  static const char kKeys[] = "asdfhgzxcv\0bqweryt123465=97-80]ou[ip\rlj'k;\\,/nm.\t `";
  if (character == 0x08 || character == 0x7f)
    return kVK_Delete;
  if (character == 0x1b)
    return kVK_Escape;
  if (character == '+')
    character = '=';
  if (character < 0x80 && character != 0) {
    const char lower = static_cast<char>(std::tolower(character));
    for (UInt32 code = 0; code < sizeof kKeys - 1; ++code)
      if (kKeys[code] == lower)
        return code;
  }
  return 0xFFFF;
}
