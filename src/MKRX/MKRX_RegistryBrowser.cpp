/*
 * Scans one folder for preview files on a background task and hands the result to the job list on
 * the main thread. CompileFileList gathers candidates by name ending or by type and creator.
 * BuildRegistry checks each candidate into the scan record's registry or its invalid lists, and
 * the record's counts and state let the window follow along. TakeRegistry swaps that registry in
 * and makes the job rows; because the rows point into the registry, they are removed before it is
 * cleared or replaced.
 */
#include "MKRX/MKRX_RegistryBrowser.h"

#include "GFIL/mac/GFIL_FileSpecMacOS.h"
#include "GLIB/GLIB_Exception.h"
#include "IMPN/IMPN_Imposition.h"
#include "IMPN/IMPN_Registry.h"
#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_Sheet.h"
#include "IMPN/IMPN_Signature.h"
#include "IMPN/IMPN_Surface.h"
#include "MKRX/MKRX_RegistryItem.h"
#include "MKRX/MKRX_RescanData.h"
#include "MKRX/MKRX_Signatures.h"
#include "TIFX/TIFX_Exception.h"
#include "TIFX/TIFX_KRXFile.h"

#include <cstring>
#include <exception>
#include <string>

namespace {

constexpr UInt16 kFolderNodeFlag = 0x10;
constexpr UInt16 kSkippedFinderFlags = 0xC800;   // alias, invisible, stationery
constexpr OSType kPreviewFileType = 0x54494646;  // 'TIFF'
const char* const kNotValidReason = "Required TIFF tag is either missing or invalid";

// Each ending is matched case by case, so only all-upper or all-lower forms count: "a.KRX" and
// "a.krx" match but "a.Krx" does not. An ending longer than the name is skipped.
bool HasPreviewFileName(HFSUniStr255 const& name) {
  static const char* const kEndings[] = {".KRX", ".krx", ".PRV", ".prv", ".TIF", ".tif"};
  for (const char* ending : kEndings) {
    std::size_t const length = std::strlen(ending);
    if (name.length < length)
      continue;
    bool same = true;
    for (std::size_t i = 0; i < length && same; ++i)
      same = name.unicode[name.length - length + i] == static_cast<UniChar>(ending[i]);
    if (same)
      return true;
  }
  return false;
}

// Checks one file into the record; every failure becomes that file's reason.
void CheckFile(GFIL_FileSpec const& spec, MKRX_RescanData& data) {
  std::string reason;
  try {
    TIFX_KRXFile file(spec);
    file.Open();
    if (file.IsValid()) {
      // If Add throws, the handlers below catch it, so the file is counted invalid rather than
      // valid.
      data.registry->Add(file);
      ++data.valid;
      return;
    }
    reason = kNotValidReason;
  } catch (TIFX_Exception const& e) {
    reason = e.what();
  } catch (GLIB_Exception const& e) {
    reason = e.NMessage();
  } catch (std::exception const& e) {
    reason = e.what();
  } catch (...) {
    reason = "Unknown error";
  }
  // invalidFiles and reasons grow together, so entry i of one belongs to entry i of the other.
  ++data.invalid;
  data.invalidFiles.push_back(spec);
  data.reasons.push_back(reason);
}

}  // namespace

MKRX_RegistryBrowser::MKRX_RegistryBrowser() : m_Registry(new IMPN_Registry) {}

MKRX_RegistryBrowser::~MKRX_RegistryBrowser() {
  // The rows point into the registry: they go first. A browser never attached has none.
  if (IsAlive())
    RemoveAllRowsQuietly();
}

void MKRX_RegistryBrowser::ClearRows() {
  RemoveAllRows();
  Refresh();
  m_Registry->Clear();
}

void MKRX_RegistryBrowser::TakeRegistry(std::unique_ptr<IMPN_Registry> registry) {
  RemoveAllRows();
  // A null registry becomes an empty one, so GetRegistry never dereferences null.
  m_Registry = registry ? std::move(registry) : std::make_unique<IMPN_Registry>();
  // Inks are resolved here on the main thread, before any row can draw them.
  ResolveInks(*m_Registry);
  for (IMPN_Imposition* job : m_Registry->GetImpositions())
    InsertItem(new MKRX_ImpositionItem(job), nullptr);
  if (GetItemCount(kDataBrowserItemAnyState, nullptr, true) > 0)
    SelectItem(FindItemForRow(1));
  Refresh();
}

void MKRX_RegistryBrowser::ResolveInks(IMPN_Registry const& registry) {
  for (IMPN_Imposition* job : registry.GetImpositions())
    for (IMPN_Signature* signature : job->GetSignatures())
      for (IMPN_Sheet* sheet : signature->GetSheets())
        for (IMPN_Surface* surface : {&sheet->GetFrontSurface(), &sheet->GetBackSurface()})
          for (IMPN_Separation* separation : surface->GetSeparations())
            separation->InitInk();
}

void MKRX_RegistryBrowser::Rescan(MKRX_RescanData* data) {
  try {
    BuildRegistry(data);
  } catch (...) {
    // What was checked so far is reported; the record only has to reach its end.
  }
  // This release store comes after every other write to the record and pairs with the timer's
  // acquire load, so kFinished means the counts, lists and registry are complete.
  data->state.store(MKRX_RescanData::kFinished, std::memory_order_release);
}

void MKRX_RegistryBrowser::BuildRegistry(MKRX_RescanData* data) {
  GFIL_FileSpecVector files;
  data->listStatus = CompileFileList(data->folder, files, data->stop);
  data->valid = 0;
  data->invalid = 0;
  data->total = static_cast<std::int32_t>(files.size());
  // total is written before kChecking is published, so the timer reads the final total once it
  // sees kChecking.
  data->state.store(MKRX_RescanData::kChecking, std::memory_order_release);
  for (GFIL_FileSpec const& spec : files) {
    // A stop between files leaves the rest unchecked and skips SelectRecent.
    if (data->stop)
      return;
    CheckFile(spec, *data);
  }
  data->registry->SelectRecent();
}

OSStatus MKRX_RegistryBrowser::CompileFileList(FSRef const& folder, GFIL_FileSpecVector& files,
                                               std::atomic<bool> const& stop) {
  files.clear();
  FSIterator iterator = nullptr;
  // Flat iteration lists only the folder's own entries, not those of its subfolders.
  OSStatus status = FSOpenIterator(&folder, kFSIterateFlat, &iterator);
  if (status != noErr)
    return status;
  for (;;) {
    if (stop) {
      status = userCanceledErr;
      break;
    }
    ItemCount count = 0;
    FSCatalogInfo info;
    FSRef ref;
    HFSUniStr255 name;
    // Fetching one item per call lets the stop check run between items.
    status = FSGetCatalogInfoBulk(iterator, 1, &count, nullptr,
                                  kFSCatInfoNodeFlags | kFSCatInfoFinderInfo, &info, &ref, nullptr,
                                  &name);
    if (count == 0 || status != noErr)
      break;
    if (info.nodeFlags & kFolderNodeFlag)
      continue;
    FileInfo finder;
    std::memcpy(&finder, info.finderInfo, sizeof finder);
    if (finder.finderFlags & kSkippedFinderFlags)
      continue;
    // Either a matching name or the preview type together with this creator qualifies, so a file
    // with neither of the name endings can still be picked up.
    if (HasPreviewFileName(name) ||
        (finder.fileType == kPreviewFileType && finder.fileCreator == kMKRX_Creator))
      files.push_back(GFIL_FileSpecMacOS(ref));
  }
  FSCloseIterator(iterator);
  // Running out of items counts as success; any other status, a stop included, empties the list.
  if (status == noErr || status == errFSNoMoreItems)
    return noErr;
  files.clear();
  return status;
}
