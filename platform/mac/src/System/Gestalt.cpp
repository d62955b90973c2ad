// Gestalt of the Mac stand-in (see CoreServices/Gestalt.h).
#include <CoreServices/Gestalt.h>

#include "../Files/iStandInFiles.h"
#include "../iStandInSeam.h"

#include <map>
#include <mutex>

namespace {

// One selector's entry. When error is not noErr, Gestalt returns that error and ignores value.
struct Answer {
  SInt32 value;
  OSErr error;
};

struct GestaltState {
  std::mutex mutex;
  std::map<OSType, Answer> answers;
  // Counts every call per selector, including calls that then fail.
  std::map<OSType, int> calls;

  void SetDefaults() {
    answers.clear();
    answers[gestaltSystemVersion] = Answer{0x1049, noErr};
    answers[gestaltMacOSCompatibilityBoxAttr] = Answer{0, noErr};
    calls.clear();
  }
};

// Made on first use, so that static initialisers of other sources may ask already.
GestaltState& TheGestaltState() {
  // Never deleted, so the state stays usable while other statics are destroyed.
  static GestaltState* state = [] {
    auto* made = new GestaltState;
    made->SetDefaults();
    return made;
  }();
  return *state;
}

}  // namespace

OSErr Gestalt(OSType selector, SInt32* response) {
  GestaltState& s = TheGestaltState();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    // Counted before injection and the null check, and the lock is released before EnterCall runs.
    ++s.calls[selector];
  }
  if (OSErr err = standin_files::EnterCall("Gestalt"))
    return err;
  if (response == nullptr)
    return paramErr;
  std::lock_guard<std::mutex> lock(s.mutex);
  auto found = s.answers.find(selector);
  // A selector that has no answer set.
  if (found == s.answers.end())
    return gestaltUndefSelectorErr;
  if (found->second.error != noErr)
    return found->second.error;
  *response = found->second.value;
  return noErr;
}

void standin_seam::SetGestaltValue(OSType selector, SInt32 value) {
  std::lock_guard<std::mutex> lock(TheGestaltState().mutex);
  // Setting a selector replaces any earlier value or error for it.
  TheGestaltState().answers[selector] = Answer{value, noErr};
}

void standin_seam::SetGestaltError(OSType selector, OSErr err) {
  std::lock_guard<std::mutex> lock(TheGestaltState().mutex);
  TheGestaltState().answers[selector] = Answer{0, err};
}

void standin_seam::ResetGestalt() {
  std::lock_guard<std::mutex> lock(TheGestaltState().mutex);
  TheGestaltState().SetDefaults();
}

int standin_seam::GestaltCallCount(OSType selector) {
  std::lock_guard<std::mutex> lock(TheGestaltState().mutex);
  auto found = TheGestaltState().calls.find(selector);
  return found == TheGestaltState().calls.end() ? 0 : found->second;
}
