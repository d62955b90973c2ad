// Test hooks of the stand-in's File Manager and Memory Manager (see StandInTest/Files.h).
#include <StandInTest/Files.h>

#include "Files/iStandInFiles.h"
#include "System/iStandInCalls.h"

// File failures go through the shared per-function failure table.
void StandIn_FilesFailNext(const char* function, OSErr err) {
  StandIn_FailNext(function, err);
}

// Holds the files lock across both resets, so no file call runs between the call counts being
// reset and the test state being reset.
void StandIn_FilesReset() {
  auto lock = standin_files::LockFiles();
  StandIn_CallsReset();
  standin_files::ResetTestState();
}

int StandIn_FilesCallCount(const char* function) {
  return StandIn_CallCount(function);
}

// Both counts come back through the out pointers filled by the files layer.
void StandIn_FilesForkUse(const char* path, int* opens, int* reads) {
  standin_files::ForkUse(path, opens, reads);
}

int StandIn_FilesOpenForkCount() {
  return standin_files::OpenForkCount();
}

int StandIn_FilesOpenIteratorCount() {
  return standin_files::OpenIteratorCount();
}

void StandIn_FilesMountTestVolume(const char* name, const char* folder) {
  standin_files::MountTestVolume(name, folder);
}

void StandIn_FilesLiveIterators(bool on) {
  standin_files::SetLiveIterators(on);
}

void StandIn_FilesLastBatchSaysNoMoreItems(bool on) {
  standin_files::SetLastBatchSaysNoMoreItems(on);
}

// Arms failures for memory allocations through the same failure table as file calls.
void StandIn_MemoryFailNextAllocations(int count) {
  StandIn_SetFailures(standin_calls::kMemoryAllocations, -1, count);
}

long StandIn_MemoryLiveBlockCount(void) {
  return standin_files::LiveMemoryBlockCount();
}

void StandIn_MemorySetFree(long freeMemory, long maxBlock) {
  standin_files::SetFreeMemory(freeMemory, maxBlock);
}

// Returns the files layer's answer on whether the volume's parameters were set.
bool StandIn_FilesSetVolumeParams(FSVolumeRefNum volume, const StandIn_VolumeParams& params) {
  return standin_files::SetVolumeParams(volume, params);
}

void StandIn_FilesSetDesktopDatabase(FSVolumeRefNum volume, bool openInform, bool isNew) {
  standin_files::SetDesktopDatabase(volume, openInform, isNew);
}

void StandIn_FilesAddDesktopApplication(FSVolumeRefNum volume, OSType creator, SInt32 parID,
                                        const char* name) {
  standin_files::AddDesktopApplication(volume, creator, parID, name);
}

void StandIn_FilesTouch(const char* path) {
  standin_files::Touch(path);
}

void StandIn_FilesSetCatalogCallStep(double seconds) {
  standin_files::SetCatalogCallStep(seconds);
}
