/*
 * Runs the ink coverage dialog: two file panels under a tab control, a results list, a unit popup
 * and a Calculate button. OnInitDialog builds the tabs, creates and places the panels, fills the
 * unit popup and wires the popup and the button to OnUnitsChanged and OnCalculateClicked.
 * Calculate pairs the panels' separations, counts each, refills the results and warns once about
 * files it could not read; a unit change only reformats the rows. The panels are not in the resize
 * map, so OnWindowPosChanging widens them by hand.
 */
#include "WKRX/WKRX_InkCoverageDialog.h"

#include "CKRX/CKRX_InkCoverage.h"
#include "GLIB/GLIB_String.h"
#include "GLIB/GLIB_StringUtils.h"
#include "IMPN/IMPN_Preferences.h"
#include "USTR/USTR_LocalizedString.h"
#include "WKRX/WKRX_MessageDialog.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace {
// Localized string ids: the tab titles, the five length units, and the warning's title and text.
constexpr UINT kTextReference = 10076;
constexpr UINT kTextCandidate = 10063;
constexpr UINT kUnitTexts[] = {10110, 10112, 10114, 10116, 10118};
constexpr UINT kTextInkCoverage = 10250;
constexpr UINT kTextUnreadable = 10251;
// The panels stand this far below the tabs.
constexpr int kPanelGap = 10;
// A change of size alone: only then do the panels follow the dialog's width.
constexpr UINT kSizeOnlyFlags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;

// The separation's inked pixels; none, and its name noted, when it cannot be read.
WKRX_CoverageCount Count(IMPN_Separation& separation, std::vector<GLIB_WString>& unreadable) {
  WKRX_CoverageCount count;
  // The squared resolution goes with the count, for turning its pixels into an area.
  const float resolution = separation.GetResolution();
  count.resolutionSquared = resolution * resolution;
  std::uint64_t pixels = 0;
  // On failure pixels stays unset and the file's name is kept for the single warning.
  if (separation.CountInkedPixels(pixels))
    count.pixels = pixels;
  else
    unreadable.push_back(separation.GetFileSpec().Name());
  return count;
}

// Turns a control back on when it goes, whichever way the count ends.
class EnableOnExit {
public:
  // Disables the control for this object's life; the destructor enables it again even when the
  // count throws. Copying is deleted so it is enabled only once.
  explicit EnableOnExit(UCTL_Control& control) : m_Control(control) {
    m_Control.SetControlEnabled(false);
  }
  ~EnableOnExit() { m_Control.SetControlEnabled(true); }
  EnableOnExit(const EnableOnExit&) = delete;
  EnableOnExit& operator=(const EnableOnExit&) = delete;

private:
  UCTL_Control& m_Control;
};
}  // namespace

// Delegates to the CKRX comparator, so the dialog and the pairing share one order.
bool WKRX_CoverageOrder(const IMPN_Separation* a, const IMPN_Separation* b) {
  return CKRX_SeparationComparator()(a, b);
}

std::vector<WKRX_CoveragePair> WKRX_PairSeparations(std::vector<IMPN_Separation*> references,
                                                    std::vector<IMPN_Separation*> candidates) {
  std::vector<WKRX_CoveragePair> pairs;
  // Converts each CKRX pair to the dialog's own pair type, keeping their order.
  for (const CKRX_InkPair& pair :
       CKRX_PairSeparations(std::move(references), std::move(candidates)))
    pairs.push_back({pair.m_Reference, pair.m_Candidate});
  return pairs;
}

LRESULT WKRX_InkCoverageDialog::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
  // Sets up resizing with a size grip and the dialog's initial size as its minimum, forcing
  // WS_CLIPCHILDREN.
  DlgResize_Init(true, true, WS_CLIPCHILDREN);
  m_FilesHeading.SubclassWindow(GetDlgItem(kFilesHeading));
  HWND tabs = GetDlgItem(kTabs);
  const UINT tabTexts[] = {kTextReference, kTextCandidate};
  for (int i = 0; i < 2; ++i) {
    // The text lives until TabCtrl_InsertItem has copied it.
    GLIB_WString text = USTR_UStringToWString(iUSTR_GetLocalizedString(tabTexts[i]));
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    TabCtrl_InsertItem(tabs, i, &item);
  }

  // The tab control's rectangle in dialog client coordinates: MapWindowPoints turns its two
  // corners from screen to dialog.
  RECT tabRect = {};
  ::GetWindowRect(tabs, &tabRect);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&tabRect), 2);
  for (WKRX_PreviewFilePanel* panel : {&m_Reference, &m_Candidate}) {
    // Each panel becomes a child of the dialog, moved to the tabs' left edge just under them; its
    // size stays as created.
    panel->Create(m_hWnd);
    panel->SetWindowPos(nullptr, tabRect.left, tabRect.bottom + kPanelGap, 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Starts on the reference tab, with the candidate panel hidden.
  ShowTab(0);

  m_CoverageHeading.SubclassWindow(GetDlgItem(kCoverageHeading));
  m_Results.SubclassWindow(GetDlgItem(WKRX_InkCoverageBrowser::kControlId));
  m_Results.Init();
  m_UnitsLabel.SubclassWindow(GetDlgItem(kUnitsLabel));
  m_Units.SubclassWindow(GetDlgItem(kUnits));

  USTR_StringVector units;
  for (UINT id : kUnitTexts) {
    USTR_String text = iUSTR_GetLocalizedString(id);
    text.push_back(0x00B2);  // superscript two
    units.push_back(text);
  }
  // The sixth entry, percent of sheet, has no superscript; the six entries follow the order of the
  // unit enum.
  units.push_back(USTR_String(L"%"));
  m_Units.SetMenuItems(units);
  // The preferred linear unit is read as an index into this list.
  m_Units.SetControlValue(static_cast<long>(IMPN_Preferences::sm_PreferredLinearUnits));

  m_Calculate.SubclassWindow(GetDlgItem(kCalculate));
  m_Units.Register(new GLIB_Callback<WKRX_InkCoverageDialog, UCTL_ControlValueChangedMessage>(
      this, &WKRX_InkCoverageDialog::OnUnitsChanged));
  m_Calculate.Register(new GLIB_Callback<WKRX_InkCoverageDialog, UCTL_ControlClickedMessage>(
      this, &WKRX_InkCoverageDialog::OnCalculateClicked));
  return TRUE;
}

LRESULT WKRX_InkCoverageDialog::OnClose(UINT, WPARAM, LPARAM, BOOL&) {
  EndDialog(1);
  return 0;
}

LRESULT WKRX_InkCoverageDialog::OnWindowPosChanging(UINT, WPARAM, LPARAM lParam, BOOL& bHandled) {
  // Left unhandled so the message still reaches CDialogResize and the default procedure.
  bHandled = FALSE;
  const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
  // Only a plain resize of the dialog itself goes on; flag 0x0800 is left out of the comparison,
  // and moves, z-order or activation changes pass untouched.
  if (position->hwnd != m_hWnd || (position->flags & ~0x0800u) != kSizeOnlyFlags)
    return 0;
  RECT window = {};
  GetWindowRect(&window);
  // The coming change of width: from 600 to 650 pixels gives 50, and each panel's client width
  // grows by 50 while its height is kept.
  const int change = position->cx - (window.right - window.left);
  for (WKRX_PreviewFilePanel* panel : {&m_Reference, &m_Candidate}) {
    // Panels not yet created are skipped.
    if (!panel->IsWindow())
      continue;
    RECT client = {};
    panel->GetClientRect(&client);
    panel->SetWindowPos(nullptr, 0, 0, client.right + change, client.bottom,
                        SWP_NOMOVE | SWP_NOZORDER);
  }
  return 0;
}

LRESULT WKRX_InkCoverageDialog::OnTabChanged(int, LPNMHDR, BOOL&) {
  ShowTab(TabCtrl_GetCurSel(GetDlgItem(kTabs)));
  return 0;
}

void WKRX_InkCoverageDialog::ShowTab(int tab) {
  // Also selects the tab, so a call from code keeps the tab control and the panel shown in step.
  TabCtrl_SetCurSel(GetDlgItem(kTabs), tab);
  m_Reference.ShowWindow(tab == 0 ? SW_SHOW : SW_HIDE);
  m_Candidate.ShowWindow(tab == 1 ? SW_SHOW : SW_HIDE);
}

void WKRX_InkCoverageDialog::OnUnitsChanged(const UCTL_ControlValueChangedMessage& message) {
  // The popup's value is the unit's index, passed on to every row.
  SetUnits(static_cast<int>(message.Value()));
}

void WKRX_InkCoverageDialog::SetUnits(int unit) {
  m_Results.SetUnits(unit);
}

void WKRX_InkCoverageDialog::OnCalculateClicked(const UCTL_ControlClickedMessage&) {
  Calculate();
}

void WKRX_InkCoverageDialog::Calculate() {
  // The button stays disabled until Calculate returns, however it leaves.
  EnableOnExit button(m_Calculate);
  const std::vector<WKRX_CoveragePair> pairs =
      WKRX_PairSeparations(m_Reference.Separations(), m_Candidate.Separations());
  // Earlier results go before the new ones are counted.
  m_Results.DeleteAllItems();
  // Read from the popup so the new rows show the unit now chosen.
  const int unit = static_cast<int>(m_Units.ControlValue());
  std::vector<GLIB_WString> unreadable;
  for (const WKRX_CoveragePair& pair : pairs) {
    const WKRX_CoverageCount reference = Count(*pair.reference, unreadable);
    WKRX_CoverageCount candidate;
    // A reference without a candidate keeps an empty count, shown as "-".
    if (pair.candidate)
      candidate = Count(*pair.candidate, unreadable);
    auto item = std::make_unique<WKRX_InkCoverageItem>(
        pair.reference->GetInk(), reference, candidate, pair.reference->GetPressSheetArea());
    item->SetUnit(unit);
    m_Results.InsertRow(std::move(item));
  }
  // No warning when every file was read.
  if (unreadable.empty())
    return;
  GLIB_WString names;
  // Joins the names with commas, as in "a.prv, b.prv".
  for (const GLIB_WString& name : unreadable) {
    if (!names.empty())
      names += L", ";
    names += name;
  }
  WKRX_MessageDialog::ShowWarning(USTR_UStringToWString(iUSTR_GetLocalizedString(kTextInkCoverage)),
                                  USTR_UStringToWString(iUSTR_GetLocalizedString(kTextUnreadable)),
                                  names, m_hWnd);
}

INT_PTR WKRX_RunInkCoverage(HWND frame) {
  WKRX_InkCoverageDialog dialog;
  // Returns DoModal's result, which OnClose sets to 1.
  return dialog.DoModal(frame);
}
