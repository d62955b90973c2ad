// What the job browser's folder scan and the main thread share. The state word orders the
// hand-over: the main thread fills the record and stores state 1 (release) before the task
// starts; the task fills the registry and the two lists and stores state 3 (release) as its last
// touch; the timer reads them only after acquiring state 3. The counters are read at any time for
// the progress text; the stop flag ends a scan early when the window goes.
#pragma once

#include "GFIL/GFIL_FileSpec.h"

#include <CoreServices/Files.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IMPN_Registry;

struct MKRX_RescanData {
  enum State : std::int32_t {
    kIdle = 0,
    kStarting = 1,  // collecting the file list
    kChecking = 2,  // opening and checking the files
    kFinished = 3   // waiting for the timer
  };

  MKRX_RescanData();
  ~MKRX_RescanData();
  MKRX_RescanData(MKRX_RescanData const&) = delete;
  MKRX_RescanData& operator=(MKRX_RescanData const&) = delete;

  // Idle, no registry, empty lists, counters 0; the folder stays.
  void Reset();

  std::atomic<std::int32_t> state{kIdle};
  std::atomic<bool> stop{false};
  FSRef folder{};
  std::unique_ptr<IMPN_Registry> registry;  // the task's job tree
  GFIL_FileSpecVector invalidFiles;
  std::vector<std::string> reasons;  // one per invalid file
  OSStatus listStatus = noErr;       // of listing the folder
  std::atomic<std::int32_t> valid{0};
  std::atomic<std::int32_t> invalid{0};
  std::atomic<std::int32_t> total{0};
};
