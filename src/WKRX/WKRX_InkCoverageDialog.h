// Compares the inked area of two sets of preview files, reference and candidate: each reference
// separation is paired with the candidate of the same job, sheet, side and ink, both are counted
// and the areas listed in a unit the user picks. Modal; the count runs on the UI thread.
#pragma once

#include "GLIB/GLIB_Message.h"
#include "UCTL/UCTL_Messages.h"
#include "WCTL/WCTL_PopupButton.h"
#include "WCTL/WCTL_PushButton.h"
#include "WCTL/WCTL_StaticText.h"
#include "WKRX/WKRX_InkCoverageBrowser.h"
#include "WKRX/WKRX_PreviewFilePanel.h"
#include "WTLU/WTLU_StaticTextAndDivider.h"

#include <windows.h>

#include <atlbase.h>
#include <atlframe_dlgresize.h>
#include <atlwin.h>

#include <string>
#include <vector>

// The order the comparison lists its separations in: job (ignoring case), signature, sheet,
// front before back, print order, colour code (none after all others), ink name.
bool WKRX_CoverageOrder(const IMPN_Separation* a, const IMPN_Separation* b);

// One reference separation and the candidate that matches it exactly, if any.
struct WKRX_CoveragePair {
  IMPN_Separation* reference;
  IMPN_Separation* candidate;
};

// Sorts both lists (stably) and gives each candidate to the first free reference that matches
// it in every key; candidates left over are not listed.
std::vector<WKRX_CoveragePair> WKRX_PairSeparations(std::vector<IMPN_Separation*> references,
                                                    std::vector<IMPN_Separation*> candidates);

class WKRX_InkCoverageDialog : public ATL::CDialogImpl<WKRX_InkCoverageDialog>,
                               public WTL::CDialogResize<WKRX_InkCoverageDialog>,
                               public GLIB_MessageTarget {
public:
  enum {
    IDD = 10000
  };
  static constexpr int kFilesHeading = 10001;
  static constexpr int kTabs = 10002;
  static constexpr int kCoverageHeading = 10003;
  static constexpr int kUnitsLabel = 10005;
  static constexpr int kUnits = 10006;
  static constexpr int kCalculate = 10007;

  BEGIN_MSG_MAP(WKRX_InkCoverageDialog)
  MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
  MESSAGE_HANDLER(WM_CLOSE, OnClose)
  MESSAGE_HANDLER(WM_WINDOWPOSCHANGING, OnWindowPosChanging)
  NOTIFY_HANDLER(kTabs, TCN_SELCHANGE, OnTabChanged)
  CHAIN_MSG_MAP(WTL::CDialogResize<WKRX_InkCoverageDialog>)
  REFLECT_NOTIFICATIONS()
  END_MSG_MAP()

  BEGIN_DLGRESIZE_MAP(WKRX_InkCoverageDialog)
  DLGRESIZE_CONTROL(WKRX_InkCoverageBrowser::kControlId, WTL::DLSZ_SIZE_X | WTL::DLSZ_SIZE_Y)
  DLGRESIZE_CONTROL(kUnitsLabel, WTL::DLSZ_MOVE_Y)
  DLGRESIZE_CONTROL(kUnits, WTL::DLSZ_MOVE_Y)
  DLGRESIZE_CONTROL(kCalculate, WTL::DLSZ_MOVE_X | WTL::DLSZ_MOVE_Y)
  END_DLGRESIZE_MAP()

  WKRX_InkCoverageDialog() = default;
  WKRX_InkCoverageDialog(const WKRX_InkCoverageDialog&) = delete;
  WKRX_InkCoverageDialog& operator=(const WKRX_InkCoverageDialog&) = delete;

  // Counts and lists every pairing anew. A separation that cannot be read shows "-" and is named
  // in one warning.
  void Calculate();
  void SetUnits(int unit);
  void ShowTab(int tab);

  WKRX_PreviewFilePanel& ReferencePanel() { return m_Reference; }
  WKRX_PreviewFilePanel& CandidatePanel() { return m_Candidate; }
  WKRX_InkCoverageBrowser& Results() { return m_Results; }

private:
  LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnWindowPosChanging(UINT, WPARAM, LPARAM lParam, BOOL& bHandled);
  LRESULT OnTabChanged(int, LPNMHDR, BOOL&);
  void OnUnitsChanged(const UCTL_ControlValueChangedMessage& message);
  void OnCalculateClicked(const UCTL_ControlClickedMessage& message);

  WTLU_StaticTextAndDivider m_FilesHeading{true};
  WKRX_PreviewFilePanel m_Reference;
  WKRX_PreviewFilePanel m_Candidate;
  WTLU_StaticTextAndDivider m_CoverageHeading{true};
  WKRX_InkCoverageBrowser m_Results;
  WCTL_StaticText m_UnitsLabel;
  WCTL_PopupButton m_Units;
  WCTL_PushButton m_Calculate;
};

// Runs the dialog over the frame; it ends with 1.
INT_PTR WKRX_RunInkCoverage(HWND frame);
