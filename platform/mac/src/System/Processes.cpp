// Process Manager of the Mac stand-in (see HIServices/Processes.h).
#include <HIServices/Processes.h>

#include "../Files/iStandInFiles.h"
#include "../iStandInSeam.h"

#include <cstring>
#include <mutex>
#include <string>

namespace {

constexpr UInt32 kOwnSerialNumber = 0x1234;

struct ProcessState {
  std::mutex mutex;
  OSType signature = 0x4e6c7432;  // 'Nlt2'
  // With the default path "/", the process name comes out empty.
  std::string applicationPath = "/";
};

ProcessState& TheProcessState() {
  static ProcessState* state = new ProcessState;
  return *state;
}

}  // namespace

OSErr GetCurrentProcess(ProcessSerialNumber* PSN) {
  if (OSErr err = standin_files::EnterCall("GetCurrentProcess"))
    return err;
  if (PSN == nullptr)
    return paramErr;
  *PSN = ProcessSerialNumber{0, kOwnSerialNumber};
  return noErr;
}

OSErr GetProcessInformation(const ProcessSerialNumber* PSN, ProcessInfoRec* info) {
  if (OSErr err = standin_files::EnterCall("GetProcessInformation"))
    return err;
  if (PSN == nullptr || info == nullptr || info->processInfoLength != sizeof(ProcessInfoRec))
    return paramErr;
  // Only this process is known, whether named by its own number or by kCurrentProcess, and only
  // with a zero high word.
  if (PSN->highLongOfPSN != 0 ||
      (PSN->lowLongOfPSN != kOwnSerialNumber && PSN->lowLongOfPSN != kCurrentProcess))
    return procNotFound;
  ProcessState& s = TheProcessState();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (info->processAppSpec) {
    if (OSErr err = standin_files::SpecOfPath(s.applicationPath, info->processAppSpec))
      return err;
  }
  if (info->processName) {
    // rfind gives npos when there is no '/', and npos + 1 wraps to 0, so the whole path is kept.
    // "/Apps/Foo.app" gives "Foo.app".
    std::string name = s.applicationPath.substr(s.applicationPath.rfind('/') + 1);
    // A Pascal string: the length byte written below, then at most 31 characters.
    name = name.substr(0, 31);
    info->processName[0] = static_cast<unsigned char>(name.size());
    std::memcpy(info->processName + 1, name.data(), name.size());
  }
  info->processNumber = ProcessSerialNumber{0, kOwnSerialNumber};
  info->processType = 0x4150504c;  // 'APPL'
  info->processSignature = s.signature;
  info->processMode = 0;
  return noErr;
}

void standin_seam::SetCurrentProcess(OSType signature, const char* applicationPath) {
  std::lock_guard<std::mutex> lock(TheProcessState().mutex);
  TheProcessState().signature = signature;
  // A null path leaves the previous application path in place.
  if (applicationPath)
    TheProcessState().applicationPath = applicationPath;
}
