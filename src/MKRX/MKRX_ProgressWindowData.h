// What a background task and its progress sheet share: the task writes the progress, the
// message and, last of all, the done flag; the sheet's Stop button writes the stop flag. Each
// scalar is atomic and the message is handed over whole under a lock, so either thread may touch
// the record at any time. The owner keeps it alive longer than the sheet and the task.
#pragma once

#include "USTR/USTR_String.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class MKRX_ProgressWindowData {
public:
  static constexpr std::int32_t kNoProgress = -1;  // the bar shows indeterminate progress

  MKRX_ProgressWindowData() = default;
  MKRX_ProgressWindowData(MKRX_ProgressWindowData const&) = delete;
  MKRX_ProgressWindowData& operator=(MKRX_ProgressWindowData const&) = delete;

  // Before each run, while no task uses the record.
  void Reset();

  void SetMessage(USTR_String message);
  USTR_String Message() const;

  std::atomic<bool> stop{false};
  std::atomic<std::int32_t> progress{kNoProgress};
  // Stored by the task after its last write; the sheet's timer then calls the owner's completion.
  std::atomic<bool> done{false};

private:
  mutable std::mutex m_MessageLock;
  USTR_String m_Message;
};
