// Failure injection and call counts of the stand-in (see StandInTest/Calls.h).
#include <StandInTest/Calls.h>

#include "System/iStandInCalls.h"

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace {

class CallRecords final : public standin_calls::Records {
public:
  OSStatus Enter(const char* function) override;
  bool Counting() const override { return counting.load(std::memory_order_relaxed); }

  std::mutex mutex;
  // Read without the lock on every call: nothing pending and nothing counted means nothing to do.
  std::atomic<long> pendingFailures{0};
  std::atomic<bool> counting{false};
  // std::less<> lets find look up a string_view without building a std::string.
  std::map<std::string, std::deque<OSStatus>, std::less<>> failures;
  std::map<std::string, int, std::less<>> counts;
};

// Installed into the stand-in the first time a test reaches for it.
CallRecords& Records() {
  // The lambda runs only once, during static initialization, so Install is called a single time
  // even when several threads arrive first together.
  static CallRecords* records = [] {
    auto* made = new CallRecords;  // never destroyed: calls may come from static exits
    standin_calls::Install(made);
    return made;
  }();
  return *records;
}

// Sums the queued statuses over all names; callers hold the mutex and store the result in
// pendingFailures.
long Pending(const CallRecords& records) {
  long pending = 0;
  for (const auto& entry : records.failures)
    pending += static_cast<long>(entry.second.size());
  return pending;
}

// When not counting and nothing is pending, returns noErr without locking. Otherwise it counts the
// call and pops the front of that name's queue. Example: StandIn_FailNext("X", -43, 2), then three
// calls of X answer -43, -43, noErr.
OSStatus CallRecords::Enter(const char* function) {
  const bool counting = Counting();
  if (!counting && pendingFailures.load(std::memory_order_acquire) == 0)
    return noErr;
  std::lock_guard<std::mutex> lock(mutex);
  const std::string_view name(function);
  if (counting) {
    auto counted = counts.find(name);
    // The first counted call of a name creates its entry at 0, which the next line raises to 1.
    if (counted == counts.end())
      counted = counts.emplace(std::string(name), 0).first;
    ++counted->second;
  }
  auto found = failures.find(name);
  if (found == failures.end() || found->second.empty())
    return noErr;
  const OSStatus status = found->second.front();
  found->second.pop_front();
  // Keeps the lock-free total in step with the queues, so the fast path opens again once every
  // injection is used.
  pendingFailures.fetch_sub(1, std::memory_order_release);
  return status;
}

}  // namespace

// Appends times copies after any statuses already queued for that name; times of 0 or less adds
// none, and operator[] makes an empty queue for a new name.
void StandIn_FailNext(const char* function, OSStatus status, int times) {
  CallRecords& records = Records();
  std::lock_guard<std::mutex> lock(records.mutex);
  std::deque<OSStatus>& queue = records.failures[function];
  for (int i = 0; i < times; ++i)
    queue.push_back(status);
  records.pendingFailures.store(Pending(records), std::memory_order_release);
}

// Replaces the name's queue instead of appending: times 3 leaves exactly three statuses, 0 or a
// negative count empties it.
void StandIn_SetFailures(const char* function, OSStatus status, int times) {
  CallRecords& records = Records();
  std::lock_guard<std::mutex> lock(records.mutex);
  std::deque<OSStatus>& queue = records.failures[function];
  queue.assign(static_cast<std::size_t>(times > 0 ? times : 0), status);
  records.pendingFailures.store(Pending(records), std::memory_order_release);
}

void StandIn_RecordCalls(bool on) {
  Records().counting.store(on);
}

bool StandIn_RecordingCalls() {
  return Records().Counting();
}

int StandIn_CallCount(const char* function) {
  CallRecords& records = Records();
  std::lock_guard<std::mutex> lock(records.mutex);
  auto found = records.counts.find(std::string_view(function));
  return found == records.counts.end() ? 0 : found->second;
}

// Empties both maps and turns counting on, so every count starts again from 0 with recording
// active.
void StandIn_CallsReset() {
  CallRecords& records = Records();
  std::lock_guard<std::mutex> lock(records.mutex);
  records.failures.clear();
  records.counts.clear();
  records.pendingFailures.store(0);
  records.counting.store(true);
}
