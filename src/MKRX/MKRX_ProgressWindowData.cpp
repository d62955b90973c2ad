/*
 * Resets the shared progress record and exchanges its message, which is copied in and out only
 * under the message lock.
 */
#include "MKRX/MKRX_ProgressWindowData.h"

#include <utility>

void MKRX_ProgressWindowData::Reset() {
  stop = false;
  progress = kNoProgress;
  SetMessage(USTR_String());
  done = false;
}

void MKRX_ProgressWindowData::SetMessage(USTR_String message) {
  std::lock_guard<std::mutex> const hold(m_MessageLock);
  // The swap gives the old text to the parameter, which is destroyed only after the lock is
  // released.
  m_Message.swap(message);
}

USTR_String MKRX_ProgressWindowData::Message() const {
  std::lock_guard<std::mutex> const hold(m_MessageLock);
  return m_Message;
}
