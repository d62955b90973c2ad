/*
 * Lists separations from preview files in a sortable list view and paints each row's ink colour
 * over its icon. Each row's lParam is a WKRX_PreviewFileItem, which deletes its separation when it
 * owns it. Init takes a batch of pending rows and InsertSeparation adds one later, both through
 * InsertRow. Rows sort by colour code or by file name, and custom draw asks for each row's
 * post-paint so the swatch goes on after the default drawing.
 */
#include "WKRX/WKRX_PreviewFileBrowser.h"

#include "GLIB/GLIB_String.h"
#include "GLIB/GLIB_StringUtils.h"
#include "WKRX/WKRX_ListBrowsers.h"
#include "WKRX/WKRX_Utils.h"

#include <cstring>

namespace {
constexpr UINT kTextColor = 10064;
constexpr UINT kTextFilename = 10069;

int CompareNames(const std::string& a, const std::string& b) {
  return GLIB_stricmp(a.c_str(), b.c_str());
}
}  // namespace

int WKRX_CompareColorCodes(const IMPN_Separation& a, const IMPN_Separation& b) {
  const int codeA = a.GetColorCode();
  const int codeB = b.GetColorCode();
  // A coded separation sorts before any uncoded one, and two coded ones sort by the difference of
  // their codes: codes 1 and 3 give -2, and code 2 against 0 gives -1.
  if (codeA != 0)
    return codeB != 0 ? codeA - codeB : -1;
  if (codeB != 0)
    return 1;
  // Two separations without a code go by ink name, ignoring case.
  return CompareNames(a.GetInk().GetName(), b.GetInk().GetName());
}

WKRX_PreviewFileItem::~WKRX_PreviewFileItem() {
  if (m_Owned)
    delete m_Separation;
}

int WKRX_PreviewFileItem::Compare(const WTLU_SortableListViewItem& other,
                                  LPARAM sortParameter) const {
  const auto& that = static_cast<const WKRX_PreviewFileItem&>(other);
  // Column 0 is the ink column, sorted by colour code, and column 1 is the file name, ignoring
  // case. Any other column leaves rows equal.
  switch (WTLU_SortableListView::SortColumnOf(sortParameter)) {
    case 0:
      return WKRX_CompareColorCodes(*m_Separation, *that.m_Separation);
    case 1:
      return GLIB_stricmp(m_Separation->GetFileSpec().Name(),
                          that.m_Separation->GetFileSpec().Name());
    default:
      return 0;
  }
}

void WKRX_DropPendingRows(std::vector<WKRX_PendingRow>& pending) {
  for (const WKRX_PendingRow& row : pending)
    if (row.owned)
      delete row.separation;
  pending.clear();
}

void WKRX_PreviewFileBrowser::Init(std::vector<WKRX_PendingRow>& pending) {
  WKRX_InitListBrowser(m_hWnd, {{kTextColor, 130, LVCFMT_LEFT}, {kTextFilename, 180, LVCFMT_LEFT}});
  std::vector<WKRX_PendingRow> rows;
  // Swapping empties the caller's vector at once, so the caller no longer holds the rows.
  rows.swap(pending);
  for (const WKRX_PendingRow& row : rows)
    InsertRow(row.separation, row.owned);
  // Column 1 is the file name.
  SortByColumn(1, 1);
}

void WKRX_PreviewFileBrowser::InsertSeparation(IMPN_Separation* separation, bool owned) {
  InsertRow(separation, owned);
  // The list is sorted again by the column and direction in force, so the new row takes its place
  // in that order.
  SortByColumn(GetSortColumn(), GetSortDirection());
}

void WKRX_PreviewFileBrowser::InsertRow(IMPN_Separation* separation, bool owned) {
  // The item takes an owned separation over at once, so that it goes whatever fails.
  auto item = std::make_unique<WKRX_PreviewFileItem>(separation, owned);
  LVITEMW entry = {};
  // No LVIF_TEXT is set, because the texts are added after insertion. iImage stays 0, the row icon
  // that the swatch is painted over.
  entry.mask = LVIF_IMAGE | LVIF_PARAM;
  entry.lParam = reinterpret_cast<LPARAM>(item.get());
  const int index = static_cast<int>(
      ::SendMessageW(m_hWnd, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&entry)));
  // On a failed insert the unique_ptr deletes the item, and with it an owned separation.
  if (index < 0)
    return;
  // From here the row's lParam is the item's only pointer.
  item.release();
  GLIB_WString ink = GLIB_NToWString(separation->GetInk().GetName().c_str());
  GLIB_WString file = separation->GetFileSpec().Name();
  SetItemText(index, 0, ink.c_str());
  SetItemText(index, 1, file.c_str());
}

std::vector<IMPN_Separation*> WKRX_PreviewFileBrowser::Separations() const {
  std::vector<IMPN_Separation*> separations;
  const int count = GetItemCount();
  for (int row = 0; row < count; ++row)
    if (const auto* item = static_cast<const WKRX_PreviewFileItem*>(GetItemObject(row)))
      separations.push_back(item->Separation());
  return separations;
}

IMPN_Separation* WKRX_PreviewFileBrowser::SingleSelection() const {
  if (GetSelectedCount() != 1)
    return nullptr;
  const int row = GetNextItem(-1, LVNI_SELECTED);
  const auto* item = static_cast<const WKRX_PreviewFileItem*>(GetItemObject(row));
  return item ? item->Separation() : nullptr;
}

DWORD WKRX_PreviewFileBrowser::OnPrePaint(int idCtrl, LPNMCUSTOMDRAW customDraw) {
  if (idCtrl != kControlId)
    return WTLU_SortableListView::OnPrePaint(idCtrl, customDraw);
  // Other control ids go to the base; for this list, per-item notices are asked for.
  return CDRF_NOTIFYITEMDRAW;
}

DWORD WKRX_PreviewFileBrowser::OnItemPrePaint(int idCtrl, LPNMCUSTOMDRAW customDraw) {
  if (idCtrl != kControlId)
    return WTLU_SortableListView::OnItemPrePaint(idCtrl, customDraw);
  // Asks for a post-paint notice for each row, so the swatch is painted over the default drawing.
  return CDRF_NOTIFYPOSTPAINT;
}

DWORD WKRX_PreviewFileBrowser::OnItemPostPaint(int idCtrl, LPNMCUSTOMDRAW customDraw) {
  if (idCtrl != kControlId)
    return WTLU_SortableListView::OnItemPostPaint(idCtrl, customDraw);
  const int row = static_cast<int>(customDraw->dwItemSpec);
  const auto* item = static_cast<const WKRX_PreviewFileItem*>(GetItemObject(row));
  // An ink no database knew keeps the row icon rather than a swatch of the default colour.
  if (!item || item->Separation()->GetInk().IsUnknown())
    return 0;
  IMPN_RGBColor8 color;
  item->Separation()->GetInk().GetColor(color);
  WKRX_PaintRowSwatch(m_hWnd, customDraw->hdc, row, WKRX_Utils::RGB8ToColorRef(color));
  // CDRF_SKIPDEFAULT is returned after the swatch, while 0 above (CDRF_DODEFAULT) leaves the row
  // as drawn.
  return CDRF_SKIPDEFAULT;
}
