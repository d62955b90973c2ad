/*
 * Runs the custom colour editor. The browser list is filled from the custom colour map. Edit and
 * DeleteSelected change rows and record each change in m_Edits under the database name, and OK
 * saves those edits before closing. m_Changed tracks whether there is anything to save and gates
 * the OK button; RefreshButtons enables the Edit and Delete buttons from the selection.
 */
#include "WKRX/WKRX_EditColorDialog.h"

#include "IMPN/IMPN_ColorDatabase.h"
#include "USTR/USTR_LocalizedString.h"
#include "WKRX/WKRX_MessageDialog.h"
#include "WKRX/WKRX_SeparationPanel.h"
#include "WTLU/WTLU_ColorButton.h"

#include <commdlg.h>

#include <set>
#include <string>

namespace {
constexpr UINT kTextCustomColors = 10230;
constexpr UINT kTextNotSaved = 10252;
constexpr UINT kTextNotSavedDetail = 10253;
}  // namespace

LRESULT WKRX_EditColorDialog::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
  // Subclassing routes the control's messages, and the notifications this dialog reflects, to the
  // browser.
  m_List.SubclassWindow(GetDlgItem(WKRX_ColorDBBrowser::kControlId));
  m_List.Init(IMPN_ColorDatabase::sm_CustomColorMap);
  m_Changed = false;
  RefreshButtons();
  return TRUE;
}

LRESULT WKRX_EditColorDialog::OnSetCursor(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  RefreshButtons();
  // WM_SETCURSOR arrives as the pointer moves over the dialog, which keeps the buttons in step
  // with the selection; FALSE lets the default handling still set the cursor.
  bHandled = FALSE;
  return 0;
}

void WKRX_EditColorDialog::RefreshButtons() {
  const int selected = static_cast<int>(m_List.GetSelectedCount());
  ::EnableWindow(GetDlgItem(kEditButton), selected == 1);
  ::EnableWindow(GetDlgItem(kDeleteButton), selected > 0);
  ::EnableWindow(GetDlgItem(IDOK), m_Changed);
  ::EnableWindow(GetDlgItem(IDCANCEL), TRUE);
}

LRESULT WKRX_EditColorDialog::OnEdit(WORD, WORD, HWND, BOOL&) {
  Edit();
  return 0;
}

void WKRX_EditColorDialog::Edit() {
  const int row = m_List.GetNextItem(-1, LVNI_SELECTED);
  ColorDBItem* item = row >= 0 ? m_List.Row(row) : nullptr;
  if (!item)
    return;
  CHOOSECOLORW choose{};
  choose.lStructSize = sizeof(choose);
  choose.hwndOwner = ::GetForegroundWindow();
  choose.rgbResult = item->Color();
  // The same custom colours as the separations palette's colour choice.
  choose.lpCustColors = WKRX_SeparationPanel::sm_CustomColors;
  // CC_RGBINIT starts the chooser on the row's colour; a missing hook or a cancelled choice leaves
  // both the row and the edits unchanged.
  choose.Flags = CC_RGBINIT | CC_FULLOPEN;
  const auto chooseColor = CColorButton::SystemHooks().m_ChooseColor;
  if (chooseColor == nullptr || !chooseColor(&choose))
    return;
  m_List.SetColor(row, choose.rgbResult);
  // The change is recorded under the name the database keeps.
  m_Edits.Recolor(item->Name(),
                  IMPN_RGBColor8(GetRValue(choose.rgbResult), GetGValue(choose.rgbResult),
                                 GetBValue(choose.rgbResult)));
  m_Changed = true;
  RefreshButtons();
}

LRESULT WKRX_EditColorDialog::OnDelete(WORD, WORD, HWND, BOOL&) {
  DeleteSelected();
  return 0;
}

void WKRX_EditColorDialog::DeleteSelected() {
  // The names are collected before the rows go, and the set drops repeats.
  std::set<std::string, LessThanString> names;
  for (int row = m_List.GetNextItem(-1, LVNI_SELECTED); row != -1;
       row = m_List.GetNextItem(row, LVNI_SELECTED))
    if (const ColorDBItem* item = m_List.Row(row))
      names.insert(item->Name());
  // When nothing is deleted, nothing is recorded and m_Changed is left as it was.
  if (m_List.DeleteSelectedItems() == 0)
    return;
  // The list shows RGB recipes only.
  for (const std::string& name : names)
    m_Edits.Delete(name, kIMPN_RecipeRGB);
  m_Changed = true;
  RefreshButtons();
}

bool WKRX_EditColorDialog::Save() {
  // Only what this dialog changed: recipes it does not show, or that were stored meanwhile,
  // stay.
  if (m_Edits.SaveToCustomColors() == kIMPN_ColorFileSaved)
    return true;
  WKRX_MessageDialog::ShowWarningById(kTextCustomColors, kTextNotSaved, kTextNotSavedDetail,
                                      m_hWnd);
  return false;
}

LRESULT WKRX_EditColorDialog::OnOk(WORD, WORD, HWND, BOOL&) {
  // A failed save keeps the dialog open with the edits, to try again or cancel.
  if (m_Changed && !Save())
    return 0;
  End(IDOK);
  return 0;
}

LRESULT WKRX_EditColorDialog::OnCancel(WORD, WORD, HWND, BOOL&) {
  End(IDCANCEL);
  return 0;
}

void WKRX_EditColorDialog::End(int result) {
  // Shown modally, the dialog ends with result; otherwise its window is destroyed.
  if (m_Modal)
    EndDialog(result);
  else
    DestroyWindow();
}

INT_PTR WKRX_EditCustomColors(HWND frame) {
  WKRX_EditColorDialog dialog;
  return dialog.DoModal(frame);
}
