// The place where the test library's failure injection and call records plug in (see
// iStandInCalls.h).
#include "iStandInCalls.h"

#include <atomic>

namespace {

std::atomic<standin_calls::Records*> installed{nullptr};

}  // namespace

namespace standin_calls {

void Install(Records* records) {
  installed.store(records, std::memory_order_release);
}

OSStatus Enter(const char* function) {
  Records* records = installed.load(std::memory_order_acquire);
  return records == nullptr ? noErr : records->Enter(function);
}

bool Counting() {
  Records* records = installed.load(std::memory_order_acquire);
  return records != nullptr && records->Counting();
}

}  // namespace standin_calls
