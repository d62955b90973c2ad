// The job browser's list: the job tree of the scanned folder, job rows at the top level and
// deeper rows made as the user opens them. It owns the registry its rows show. The folder scan
// that builds a registry runs on a task of its own and touches only the scan record; the list
// takes the result on the main thread (TakeRegistry), where the inks get their colours from the
// colour databases and the default ink colour, which only the main thread touches.
#pragma once

#include "PPXA/PPXA_DataBrowser.h"

#include "GFIL/GFIL_FileSpec.h"

#include <CoreServices/Files.h>

#include <atomic>
#include <memory>

class IMPN_Registry;
struct MKRX_RescanData;

class MKRX_RegistryBrowser : public PPXA::DataBrowser {
public:
  MKRX_RegistryBrowser();
  ~MKRX_RegistryBrowser() override;

  const char* ClassName() const override { return "MKRX_RegistryBrowser"; }

  IMPN_Registry& GetRegistry() { return *m_Registry; }

  // Main thread: removes every row, then empties the registry the rows showed.
  void ClearRows();
  // Main thread: takes the scan's registry and shows its jobs; the first row is selected.
  void TakeRegistry(std::unique_ptr<IMPN_Registry> registry);

  // The scan task's work: lists the folder, checks every candidate into the record's registry
  // and lists, and stores the finished state last. Nothing leaves it.
  static void Rescan(MKRX_RescanData* data);
  static void BuildRegistry(MKRX_RescanData* data);
  // The folder's own preview-file candidates in the file system's order; the status of listing
  // (noErr also when it simply ran out of items). The stop flag is checked before each item, so
  // that a large or slow folder does not hold up a window that goes: a stop answers
  // userCanceledErr. On an error or a stop the list is empty.
  static OSStatus CompileFileList(FSRef const& folder, GFIL_FileSpecVector& files,
                                  std::atomic<bool> const& stop);

private:
  static void ResolveInks(IMPN_Registry const& registry);

  std::unique_ptr<IMPN_Registry> m_Registry;
};
