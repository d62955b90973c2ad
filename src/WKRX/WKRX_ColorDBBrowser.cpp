/*
 * Lists the RGB entries of a colour map by name, sorted without regard to case, with a colour
 * swatch painted on each row. Each row's lParam holds its ColorDBItem, which carries the name and
 * the colour that Compare and the painting read. For this control's id, custom draw asks for item
 * notifications, then for post-paint, and paints the swatch there. Other ids go to the base list
 * view.
 */
#include "WKRX/WKRX_ColorDBBrowser.h"

#include "GLIB/GLIB_String.h"
#include "GLIB/GLIB_StringUtils.h"
#include "WKRX/WKRX_ListBrowsers.h"

namespace {
constexpr UINT kTextColor = 10064;
}  // namespace

int ColorDBItem::Compare(const WTLU_SortableListViewItem& other, LPARAM sortParameter) const {
  // Only column 0 sorts. Any other column compares equal and leaves the order unchanged.
  if (WTLU_SortableListView::SortColumnOf(sortParameter) != 0)
    return 0;
  const auto& that = static_cast<const ColorDBItem&>(other);
  return GLIB_stricmp(GLIB_NToWString(m_Name.c_str()), GLIB_NToWString(that.m_Name.c_str()));
}

void WKRX_ColorDBBrowser::Init(const IMPN_ColorMap& map) {
  WKRX_InitListBrowser(m_hWnd, {{kTextColor, 290, LVCFMT_LEFT}});
  for (const auto& entry : map) {
    if (entry.second.kind != kIMPN_RecipeRGB)
      continue;
    // Parenthesised: windows.h makes RGB a macro.
    const IMPN_RGBColor8 rgb = (entry.second.RGB)();
    auto item = std::make_unique<ColorDBItem>(entry.first, RGB(rgb.red, rgb.green, rgb.blue));
    GLIB_WString name = GLIB_NToWString(entry.first.c_str());
    LVITEMW row = {};
    row.mask = LVIF_IMAGE | LVIF_PARAM | LVIF_TEXT;
    row.lParam = reinterpret_cast<LPARAM>(item.get());
    row.pszText = name.data();
    // The item is released only when insertion succeeds. On failure the unique_ptr deletes it.
    if (::SendMessageW(m_hWnd, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row)) >= 0)
      item.release();
  }
  SortByColumn(0, 1);
}

void WKRX_ColorDBBrowser::SetColor(int row, COLORREF color) {
  // A row outside the list is ignored.
  if (row < 0 || row >= GetItemCount())
    return;
  if (ColorDBItem* item = Row(row)) {
    item->SetColor(color);
    Invalidate();
  }
}

DWORD WKRX_ColorDBBrowser::OnPrePaint(int idCtrl, LPNMCUSTOMDRAW customDraw) {
  if (idCtrl != kControlId)
    return WTLU_SortableListView::OnPrePaint(idCtrl, customDraw);
  return CDRF_NOTIFYITEMDRAW;
}

DWORD WKRX_ColorDBBrowser::OnItemPrePaint(int idCtrl, LPNMCUSTOMDRAW customDraw) {
  if (idCtrl != kControlId)
    return WTLU_SortableListView::OnItemPrePaint(idCtrl, customDraw);
  return CDRF_NOTIFYPOSTPAINT;
}

DWORD WKRX_ColorDBBrowser::OnItemPostPaint(int idCtrl, LPNMCUSTOMDRAW customDraw) {
  if (idCtrl != kControlId)
    return WTLU_SortableListView::OnItemPostPaint(idCtrl, customDraw);
  const int row = static_cast<int>(customDraw->dwItemSpec);
  if (const ColorDBItem* item = Row(row))
    WKRX_PaintRowSwatch(m_hWnd, customDraw->hdc, row, item->Color());
  // CDRF_SKIPDEFAULT is returned once the swatch is painted.
  return CDRF_SKIPDEFAULT;
}
