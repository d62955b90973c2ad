// The user's RGB colour recipes as a sortable list: the recipe's name with its colour over the
// row icon. The custom colour editor shows them. The parent reflects notifications.
#pragma once

#include "IMPN/IMPN_ColorRecipe.h"
#include "WTLU/WTLU_SortableListView.h"

#include <string>

class ColorDBItem : public WTLU_SortableListViewItem {
public:
  ColorDBItem(const std::string& name, COLORREF color) : m_Name(name), m_Color(color) {}

  int Compare(const WTLU_SortableListViewItem& other, LPARAM sortParameter) const override;

  // The name as the colour database keeps it.
  const std::string& Name() const { return m_Name; }
  COLORREF Color() const { return m_Color; }
  void SetColor(COLORREF color) { m_Color = color; }

private:
  std::string m_Name;
  COLORREF m_Color;
};

class WKRX_ColorDBBrowser : public WTLU_SortableListView {
public:
  static constexpr int kControlId = 7001;

  // Image list, the one column, full-row selection, a row per RGB recipe of map (the others
  // are not shown), sorted by name.
  void Init(const IMPN_ColorMap& map);
  // Stores color in the row's item and repaints; nothing for an index that is no row.
  void SetColor(int row, COLORREF color);
  ColorDBItem* Row(int index) const { return static_cast<ColorDBItem*>(GetItemObject(index)); }

protected:
  DWORD OnPrePaint(int idCtrl, LPNMCUSTOMDRAW customDraw) override;
  DWORD OnItemPrePaint(int idCtrl, LPNMCUSTOMDRAW customDraw) override;
  DWORD OnItemPostPaint(int idCtrl, LPNMCUSTOMDRAW customDraw) override;
};
