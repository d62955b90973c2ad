/*
 * Sets up and resets the scan record the job browser shares with its task; construction runs the
 * same reset.
 */
#include "MKRX/MKRX_RescanData.h"

#include "IMPN/IMPN_Registry.h"

MKRX_RescanData::MKRX_RescanData() {
  Reset();
}

MKRX_RescanData::~MKRX_RescanData() = default;

void MKRX_RescanData::Reset() {
  state.store(kIdle, std::memory_order_release);
  stop = false;
  registry.reset();
  invalidFiles.clear();
  reasons.clear();
  listStatus = noErr;
  valid = 0;
  invalid = 0;
  total = 0;
}
