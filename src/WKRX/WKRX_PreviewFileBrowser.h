// A sortable list of separations read from preview files: the ink's name and the file's name,
// with the ink's colour painted over the row icon. The add-files pages and the ink coverage's
// panels list their files in it. The parent reflects notifications.
#pragma once

#include "IMPN/IMPN_Separation.h"
#include "WTLU/WTLU_SortableListView.h"

#include <vector>

// Colour code order: process colours by code, then the inks without one by name.
int WKRX_CompareColorCodes(const IMPN_Separation& a, const IMPN_Separation& b);

class WKRX_PreviewFileItem : public WTLU_SortableListViewItem {
public:
  WKRX_PreviewFileItem(IMPN_Separation* separation, bool owned)
      : m_Separation(separation),
        m_Owned(owned) {}
  ~WKRX_PreviewFileItem() override;
  WKRX_PreviewFileItem(const WKRX_PreviewFileItem&) = delete;
  WKRX_PreviewFileItem& operator=(const WKRX_PreviewFileItem&) = delete;

  int Compare(const WTLU_SortableListViewItem& other, LPARAM sortParameter) const override;

  IMPN_Separation* Separation() const { return m_Separation; }
  bool IsOwned() const { return m_Owned; }

private:
  IMPN_Separation* m_Separation;
  bool m_Owned;
};

// A row not yet in a list: an owned separation goes with it.
struct WKRX_PendingRow {
  IMPN_Separation* separation;
  bool owned;
};

class WKRX_PreviewFileBrowser : public WTLU_SortableListView {
public:
  static constexpr int kControlId = 6001;

  // Image list, columns, the rows given (taken over), then sorted by file name.
  void Init(std::vector<WKRX_PendingRow>& pending);
  // A new row, kept in the list's present order.
  void InsertSeparation(IMPN_Separation* separation, bool owned);
  // The separations in row order.
  std::vector<IMPN_Separation*> Separations() const;
  int SelectedCount() const { return GetSelectedCount(); }
  // The separation of the one selected row; null unless exactly one is selected.
  IMPN_Separation* SingleSelection() const;

protected:
  DWORD OnPrePaint(int idCtrl, LPNMCUSTOMDRAW customDraw) override;
  DWORD OnItemPrePaint(int idCtrl, LPNMCUSTOMDRAW customDraw) override;
  DWORD OnItemPostPaint(int idCtrl, LPNMCUSTOMDRAW customDraw) override;

private:
  void InsertRow(IMPN_Separation* separation, bool owned);
};

// Deletes the separations of owned pending rows and empties the list.
void WKRX_DropPendingRows(std::vector<WKRX_PendingRow>& pending);
