/*
 * Fills a check-box tree from one folder's preview files and keeps the check boxes in step with
 * the job nodes. Rescan clears the rows and the registry, lists the folder, feeds each file to
 * AddFile, and counts and records rejections. Only after that does it build one imposition row per
 * job, and each such row adds its own children. The parent window hears of the start, of each
 * accepted file and of the end through synchronous SendMessageW calls. SetupColumns must run
 * before any row is inserted, since InsertRow builds rows and cells from the factories it
 * registers.
 */
#include "WKRX/WKRX_RegistryBrowser.h"

#include "GFIL/GFIL_Utils.h"
#include "GLIB/GLIB_Exception.h"
#include "GLIB/GLIB_LogMessage.h"
#include "GLIB/GLIB_String.h"
#include "IMPN/IMPN_Imposition.h"
#include "TIFX/TIFX_Exception.h"
#include "TIFX/TIFX_KRXFile.h"
#include "WKRX/WKRX_RegistryCells.h"
#include "WKRX/WKRX_RegistryRows.h"
#include "WKRX/WKRX_RegistryText.h"
#include "WKRX/WKRX_Utils.h"

#include <memory>

namespace {

constexpr UINT kTextDetails = 10065;
constexpr UINT kTextItem = 10072;
constexpr UINT kTextResolution = 10078;
constexpr UINT kTextPrintTime = 10102;

struct Column {
  UINT title;
  int id;
  int width;
  int minimumWidth;
};

// Array order is header position and the ids are separate, so the Resolution column sits at
// position 3 with id 4.
constexpr Column kColumns[] = {
    {kTextItem, kWKRX_ItemColumn, 220, 50},
    {kTextDetails, kWKRX_DetailsColumn, 120, 40},
    {kTextPrintTime, kWKRX_PrintTimeColumn, 180, 50},
    {kTextResolution, kWKRX_ResolutionColumn, 180, 50},
};

struct FindCloser {
  void operator()(HANDLE find) const { ::FindClose(find); }
};
using OwnedFind = std::unique_ptr<std::remove_pointer_t<HANDLE>, FindCloser>;

// The search pattern of a folder; a long path takes the prefix that lifts MAX_PATH.
std::wstring SearchPattern(const GLIB_WString& folder) {
  std::wstring pattern = folder;
  // Example: "C:\jobs" becomes "C:\jobs\*.*". A folder already ending in a slash gets no second
  // one, and an empty folder gives "*.*".
  if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/')
    pattern += L'\\';
  pattern += L"*.*";
  const bool drivePath = pattern.size() > 2 && pattern[1] == L':' && pattern[2] == L'\\';
  if (pattern.size() >= MAX_PATH && drivePath)
    pattern = L"\\\\?\\" + pattern;
  return pattern;
}

}  // namespace

void WKRX_RescanData::Reject(const GFIL_FileSpec& file, std::string reason) {
  ++m_Rejected;
  m_RejectedFiles.push_back(file);
  m_Reasons.push_back(std::move(reason));
}

WKRX_RegistryBrowser::WKRX_RegistryBrowser()
    : WMCT_MultiColumnTreeCtrl(false, true, false, false, false) {}

WKRX_RegistryBrowser::~WKRX_RegistryBrowser() = default;

void WKRX_RegistryBrowser::SetupColumns() {
  int position = 0;
  for (const Column& column : kColumns) {
    AddColumn(WMCT_HeaderItem::Create(
        WKRX_RegistryText::Localized(column.title), WMCT_HeaderItem::kLeft, column.id, column.width,
        500, column.minimumWidth, false, false, position++, true, 6, 2, 0, 1));
  }
  // Column ids pick the cell type of each column and row kinds pick the row type; this is how
  // InsertRow can build rows.
  SetCellFactories({{kWKRX_ItemColumn, &WKRX_ItemCell::Create},
                    {kWKRX_DetailsColumn, &WKRX_InfoCell::Create},
                    {kWKRX_PrintTimeColumn, &WKRX_PrintTimeCell::Create},
                    {kWKRX_ResolutionColumn, &WKRX_ResolutionCell::Create}});
  SetRowFactories({{kWKRX_ImpositionRow, &WKRX_ImpositionItem::Create},
                   {kWKRX_SignatureRow, &WKRX_SignatureItem::Create},
                   {kWKRX_SheetRow, &WKRX_SheetItem::Create},
                   {kWKRX_SurfaceRow, &WKRX_SurfaceItem::Create},
                   {kWKRX_SeparationRow, &WKRX_SeparationItem::Create}});
  ::SendMessageW(GetTreeCtrl(), TVM_SETITEMHEIGHT, kRowHeight, 0);
  Register(new GLIB_Callback<WKRX_RegistryBrowser, WMCT_CheckboxClickMessage>(
      this, &WKRX_RegistryBrowser::OnCheckboxClick));
  EnableCheckboxes(1);
}

void WKRX_RegistryBrowser::ListFolderFiles(const GLIB_WString& folder, GFIL_FileSpecVector& files) {
  WIN32_FIND_DATAW entry;
  OwnedFind find(::FindFirstFileW(SearchPattern(folder).c_str(), &entry));
  // INVALID_HANDLE_VALUE is not null, so the deleter would pass it to FindClose; release drops it
  // first. A missing or unreadable folder leaves files as it was.
  if (find.get() == INVALID_HANDLE_VALUE) {
    find.release();
    return;
  }
  std::wstring prefix = folder;
  if (!prefix.empty() && prefix.back() != L'\\' && prefix.back() != L'/')
    prefix += L'\\';
  do {
    // Skips every directory, "." and ".." included, as well as hidden files.
    if (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN))
      continue;
    // A name the file layer cannot take is passed over; the others are listed.
    try {
      const GFIL_FileSpec file = GFIL_SpecFromPlatformPath(prefix + entry.cFileName);
      if (WKRX_Utils::IsPreviewFileName(file))
        files.push_back(file);
    } catch (const GLIB_Exception& error) {
      GLIB_LogMessage::Log(GLIB_SEVERITY_WARNING, error.message(), __FILE__, __LINE__);
    }
  } while (::FindNextFileW(find.get(), &entry));
}

bool WKRX_RegistryBrowser::AddFile(const GFIL_FileSpec& spec) {
  TIFX_KRXFile file(spec);
  file.Open();
  if (!file.IsValid())
    return false;
  m_Registry.Add(file);
  return true;
}

void WKRX_RegistryBrowser::Rescan(WKRX_RescanData& scan) {
  // The rows point into the registry: they go first.
  DeleteAllItems();
  m_Registry.Clear();
  Notify(WKRX_WM_SCANSTARTED);

  GFIL_FileSpecVector files;
  ListFolderFiles(scan.m_Folder, files);
  // Only the counts are set here; the rejected lists grow on whatever the caller left in them, and
  // Reset empties them. Example: 5 files listed, 3 valid, 1 invalid and 1 throwing give found 5,
  // accepted 3, rejected 2.
  scan.m_Accepted = 0;
  scan.m_Rejected = 0;
  scan.m_Found = static_cast<std::int32_t>(files.size());
  for (const GFIL_FileSpec& file : files) {
    // Whatever one file throws turns only that file away.
    try {
      if (AddFile(file)) {
        ++scan.m_Accepted;
        // Progress goes out only for accepted files, after the count is raised, so a parent
        // reading m_Accepted on each message sees the new value.
        Notify(WKRX_WM_SCANPROGRESS);
      } else {
        scan.Reject(file, kMissingTagsReason);
      }
    } catch (const TIFX_Exception& error) {
      scan.Reject(file, error.what());
    } catch (const GLIB_Exception& error) {
      scan.Reject(file, GLIB_WToNString(error.message()));
    } catch (const std::exception& error) {
      scan.Reject(file, error.what());
    }
  }
  // Selection is settled before the rows exist, since InsertImposition reads each job's selected
  // state for its check box.
  m_Registry.SelectRecent();
  // The parent hears of the end while the tree is still empty; the rows are added after it
  // returns.
  Notify(WKRX_WM_SCANFINISHED);

  for (IMPN_Imposition* imposition : m_Registry.GetImpositions())
    InsertImposition(imposition);
  SortByColumn(0, 1, true);
}

void WKRX_RegistryBrowser::InsertImposition(IMPN_Imposition* imposition) {
  const WMCT_TreeItem item = InsertRow(GLIB_WString(), kWKRX_ImpositionRow, TVI_LAST);
  auto* row = dynamic_cast<WKRX_RegistryItem*>(GetRow(item.GetItem()));
  if (row == nullptr)
    return;
  row->SetImposition(imposition);
  item.SetStateImage(WKRX_Utils::CheckStateToStateImage(imposition->GetSelectedState()));
  row->InsertChildren(*this, item);
}

void WKRX_RegistryBrowser::OnCheckboxClick(const WMCT_CheckboxClickMessage& message) {
  const HTREEITEM clicked = message.GetItem().GetItem();
  auto* row = dynamic_cast<WKRX_RegistryItem*>(GetRow(clicked));
  if (row == nullptr)
    return;
  IMPN_Node* node = row->GetNode();
  // Only an On node turns Off; any other state turns On.
  const IMPN_ButtonState state =
      node->GetSelectedState() == kIMPN_ButtonOn ? kIMPN_ButtonOff : kIMPN_ButtonOn;
  // The model is changed first: the node, then its subtree, then its ancestors. The picture loop
  // below reads the ancestors' recomputed states.
  node->SetSelectedState(state);
  node->SelectChildren(state);
  node->UpdateParentSelections();

  const UINT picture = WKRX_Utils::CheckStateToStateImage(state);
  const HWND tree = GetTreeCtrl();
  MakeItem(clicked).SetStateImage(picture);
  // Each ancestor shows its own state, which UpdateParentSelections has just set and which need
  // not match the clicked one.
  for (HTREEITEM up = TreeView_GetParent(tree, clicked); up != nullptr;
       up = TreeView_GetParent(tree, up)) {
    if (auto* ancestor = dynamic_cast<WKRX_RegistryItem*>(GetRow(up)))
      MakeItem(up).SetStateImage(
          WKRX_Utils::CheckStateToStateImage(ancestor->GetNode()->GetSelectedState()));
  }
  WMCT_TreeItemVector below;
  // Items gathered from the first child take the clicked item's picture, matching the state
  // SelectChildren gave the subtree.
  CollectItems(TreeView_GetChild(tree, clicked), below);
  for (const WMCT_TreeItem& item : below)
    item.SetStateImage(picture);
  ::InvalidateRect(tree, nullptr, TRUE);
}

void WKRX_RegistryBrowser::Notify(UINT message) {
  ::SendMessageW(GetParent(), message, 0, 0);
}
