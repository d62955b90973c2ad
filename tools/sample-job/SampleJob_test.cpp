// The sample job must be what the programs accept: every file a valid preview file, sorted into
// one job of two sheets whose surfaces each hold the five inks; with versions, each sheet lists
// the plates' version names after the one common to all.
#include "SampleJob.h"

#include "GFIL/GFIL_Utils.h"
#include "IMPN/IMPN_Registry.h"
#include "IMPN/IMPN_Separation.h"
#include "IMPN/IMPN_Sheet.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> InkNames(IMPN_Surface const& surface) {
  std::vector<std::string> inks;
  for (IMPN_Separation const* s : surface.GetSeparations())
    inks.push_back(s->GetInkName());
  return inks;
}

// The sheet's version names after the first, the one common to all.
std::vector<USTR_String> NamedVersions(IMPN_Sheet const& sheet) {
  std::vector<USTR_String> names = sheet.GetVersionNames();
  if (!names.empty())
    names.erase(names.begin());
  return names;
}

class SampleJobTest : public testing::TestWithParam<SampleJob::Versions> {};

INSTANTIATE_TEST_SUITE_P(WithAndWithoutVersions, SampleJobTest,
                         testing::Values(SampleJob::Versions::kNone,
                                         SampleJob::Versions::kByLanguage));

TEST_P(SampleJobTest, TheReaderSortsEveryFileIntoTwoSheets) {
  TempFolder folder("sample-job");
  std::vector<std::string> const paths = SampleJob::WriteAll(folder.Path(), GetParam());
  ASSERT_EQ(paths.size(), std::size_t(SampleJob::kSheets * 2 * SampleJob::kInks));

  GFIL_FileSpecVector specs;
  for (std::string const& path : paths)
    specs.push_back(GFIL_SpecFromUTF8Path(path));
  IMPN_Registry registry;
  EXPECT_EQ(registry.RegisterFiles(specs, false), int(paths.size()));
  EXPECT_EQ(registry.GetRejectedFileCount(), 0);

  std::vector<IMPN_Sheet*> sheets;
  registry.GetAllSheets(sheets);
  std::vector<std::unique_ptr<IMPN_Sheet>> owned(sheets.begin(), sheets.end());
  ASSERT_EQ(sheets.size(), std::size_t(SampleJob::kSheets));
  std::vector<std::string> const inks = {"Cyan", "Magenta", "Yellow", "Black", "Spot Orange"};
  for (IMPN_Sheet* sheet : sheets) {
    EXPECT_EQ(InkNames(sheet->GetFrontSurface()), inks);
    EXPECT_EQ(InkNames(sheet->GetBackSurface()), inks);
    sheet->Init();  // gathers the versions, as a sheet window does on opening
    std::vector<USTR_String> versions;
    if (GetParam() == SampleJob::Versions::kByLanguage)
      versions = {USTR_String(L"English"), USTR_String(L"German"), USTR_String(L"French")};
    EXPECT_EQ(NamedVersions(*sheet), versions);
  }
}

}  // namespace
