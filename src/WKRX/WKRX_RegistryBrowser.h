// The job browser's tree: the valid preview files of one folder as rows of jobs, signatures,
// sheets ("Webs"), surfaces and separations in four columns, with check boxes kept in step with
// the job nodes' selection. It owns the job tree of the last scan and tells its parent window how
// the scan goes by sent messages. UI thread only.
#pragma once

#include "GFIL/GFIL_FileSpec.h"
#include "GLIB/GLIB_Message.h"
#include "IMPN/IMPN_Registry.h"
#include "WMCT/WMCT_MultiColumnTreeCtrl.h"

#include <cstdint>
#include <string>
#include <vector>

// Sent to the parent during a scan, wParam and lParam 0.
enum : UINT {
  WKRX_WM_SCANSTARTED = WM_APP + 53,
  WKRX_WM_SCANPROGRESS = WM_APP + 54,
  WKRX_WM_SCANFINISHED = WM_APP + 55
};

// One scan: the folder, the files turned away with a reason each, and the counts (-1 until a
// scan has counted).
struct WKRX_RescanData {
  GLIB_WString m_Folder;
  GFIL_FileSpecVector m_RejectedFiles;
  std::vector<std::string> m_Reasons;  // one per rejected file, in the same order
  std::int32_t m_Accepted = -1;
  std::int32_t m_Rejected = -1;
  std::int32_t m_Found = -1;

  void Reset() { *this = WKRX_RescanData(); }
  void Reject(const GFIL_FileSpec& file, std::string reason);
};

class WKRX_RegistryBrowser : public WMCT_MultiColumnTreeCtrl, public GLIB_MessageTarget {
public:
  // Height of every row, in pixels.
  static constexpr int kRowHeight = 18;
  static constexpr const char* kMissingTagsReason =
      "Required TIFF tag is either missing or invalid";

  WKRX_RegistryBrowser();
  ~WKRX_RegistryBrowser() override;

  // Once, after the control is attached to its dialog item: columns, factories, row height,
  // check boxes.
  void SetupColumns();

  // Replaces the tree by the valid preview files of scan's folder, filling scan's counts and
  // rejected files. A file that fails in any way is rejected with its reason; the scan goes on.
  void Rescan(WKRX_RescanData& scan);

  // The preview files of folder (not of its subfolders), hidden files left out, in the order
  // the file system gives them. The current directory is left alone.
  static void ListFolderFiles(const GLIB_WString& folder, GFIL_FileSpecVector& files);

  void OnCheckboxClick(const WMCT_CheckboxClickMessage& message);

  IMPN_Registry& GetRegistry() { return m_Registry; }

protected:
  // Opens and checks one file and adds it to the registry when it is valid; false for an
  // invalid one. Throws what reading the file throws.
  virtual bool AddFile(const GFIL_FileSpec& file);

private:
  void Notify(UINT message);
  void InsertImposition(IMPN_Imposition* imposition);

  IMPN_Registry m_Registry;
};
