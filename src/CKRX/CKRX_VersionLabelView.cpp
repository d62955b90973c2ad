/*
 * Builds the labels of a sheet's version matrix. CKRX_VersionRows collects the front separations
 * and, unless the work style reuses the front's plates, the back ones. The label view lists either
 * those files' names with their preview ending removed or the sheet's version names. It then has
 * the platform half measure the labels and refresh.
 */
#include "CKRX/CKRX_VersionLabelView.h"

#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_Sheet.h"

namespace {

// The back carries the same plates as the front.
constexpr std::uint16_t kWorkAndTurn = 3;
constexpr std::uint16_t kWorkAndTumble = 4;

bool EndsWith(USTR_String const& text, char const* suffix) {
  USTR_String const tail = USTR_NStringToUString(std::string(suffix));
  // The comparison is exact and case-sensitive, so "plate.tif" keeps its ending.
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::vector<IMPN_Separation*> CKRX_VersionRows(IMPN_Sheet const& sheet) {
  std::vector<IMPN_Separation*> rows = sheet.GetFrontSurface().GetSeparations();
  std::uint16_t const workStyle = sheet.GetWorkStyle();
  if (workStyle != kWorkAndTurn && workStyle != kWorkAndTumble)
    for (IMPN_Separation* separation : sheet.GetBackSurface().GetSeparations())
      rows.push_back(separation);
  return rows;
}

USTR_String CKRX_VersionLabelView::LabelOfFileName(USTR_String const& name) {
  for (char const* suffix : {".KRX", ".PRV", ".TIF"})
    if (EndsWith(name, suffix))
      return name.substr(0, name.size() - 4);
  return name;
}

void CKRX_VersionLabelView::SetSheet(IMPN_Sheet* sheet, bool byVersion) {
  m_Sheet = sheet;
  if (byVersion)
    ListByVersion();
  else
    ListBySeparation();
}

void CKRX_VersionLabelView::ListBySeparation() {
  m_Labels.clear();
  // With no sheet the labels stay empty, and neither UpdateMaximumLabelLength nor RefreshView is
  // called.
  if (m_Sheet == nullptr)
    return;
  for (IMPN_Separation const* separation : CKRX_VersionRows(*m_Sheet))
    m_Labels.push_back(LabelOfFileName(USTR_WStringToUString(separation->GetFileSpec().Name())));
  UpdateMaximumLabelLength();
  RefreshView();
}

void CKRX_VersionLabelView::ListByVersion() {
  m_Labels.clear();
  if (m_Sheet == nullptr)
    return;
  for (USTR_String const& name : m_Sheet->GetVersionNames())
    m_Labels.push_back(name);
  UpdateMaximumLabelLength();
  RefreshView();
}
