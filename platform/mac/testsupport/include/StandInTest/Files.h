// Test hooks of the stand-in's File Manager and Memory Manager: failure injection and call counts
// by the calls' names (the one scheme of StandInTest/Calls.h), file access records, test volumes
// and the catalog's switches, the memory's limits.
#pragma once
#include <CoreServices/Files.h>
#include <CoreServices/MacMemory.h>
#include <StandInTest/Calls.h>

// The next call of the named File Manager function (for example "FSOpenFork") returns err
// without doing anything; several injections for one name are used in order.
void StandIn_FilesFailNext(const char* function, OSErr err);
// Forgets every pending injection, resets the call counters and starts recording; unmounts the test
// volumes and turns the last-batch switch below off.
void StandIn_FilesReset();
// How often the named File Manager function was called since the last reset.
int StandIn_FilesCallCount(const char* function);
// How often the file at a POSIX path had a fork opened, and how many fork reads it served,
// since the last reset.
void StandIn_FilesForkUse(const char* path, int* opens, int* reads);
// Number of forks open at the moment.
int StandIn_FilesOpenForkCount();
// Number of iterators open at the moment (FSOpenIterator not yet matched by FSCloseIterator).
int StandIn_FilesOpenIteratorCount();
// Mounts a folder as a volume of that name for HFS paths: CFURLCopyFileSystemPath with the HFS
// style gives "Work:a:b" for <folder>/a/b, and CFURLCreateWithFileSystemPath takes it back. Other
// File Manager calls still see the folder where it is.
void StandIn_FilesMountTestVolume(const char* name, const char* folder);
// When on, FSGetCatalogInfoBulk hands over the last partial batch of a folder with
// errFSNoMoreItems (as the Mac may) instead of noErr followed by an empty batch.
void StandIn_FilesLastBatchSaysNoMoreItems(bool on);
// When on, an iterator reads the folder as it is at each FSGetCatalogInfoBulk and goes on from
// its index there, so that deleting items already handed over shifts later items under it.
void StandIn_FilesLiveIterators(bool on);

// Test hooks: the next count allocations (NewPtr, NewHandle, HandToHand, ...) fail; the number
// of pointer blocks and handles alive.
void StandIn_MemoryFailNextAllocations(int count);
long StandIn_MemoryLiveBlockCount(void);
// What FreeMem and MaxBlock report; an allocation above maxBlock fails. Negative values restore
// the default (plenty, no limit).
void StandIn_MemorySetFree(long freeMemory, long maxBlock);

// The volumes' parameters (StandIn_VolumeParams in CoreServices/Files.h); false when no volume has
// that number.
bool StandIn_FilesSetVolumeParams(FSVolumeRefNum volume, const StandIn_VolumeParams& params);
// The desktop database of a volume: whether PBDTOpenInform is offered (else paramErr and
// PBDTGetPath serves), whether it reports a new database, and its application entries (the
// last added answers index 0).
void StandIn_FilesSetDesktopDatabase(FSVolumeRefNum volume, bool openInform, bool isNew);
void StandIn_FilesAddDesktopApplication(FSVolumeRefNum volume, OSType creator, SInt32 parID,
                                        const char* name);
// Makes a later modification date of the item at a POSIX path (a second later each call).
void StandIn_FilesTouch(const char* path);
// Seconds of the virtual clock (see HIToolbox/CarbonEvents.h) each PBGetCatInfoSync takes;
// 0 (the default) leaves the clock alone.
void StandIn_FilesSetCatalogCallStep(double seconds);
