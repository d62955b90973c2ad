/*
 * Orders and pairs reference and candidate separations, and turns inked pixel counts into areas.
 * CKRX_PairSeparations sorts both lists with CKRX_SeparationComparator. Each candidate then goes
 * to the first still unpaired reference whose keys match exactly. The area helpers divide pixels
 * by the squared resolution and choose a factor for each display unit.
 */
#include "CKRX/CKRX_InkCoverage.h"

#include "GLIB/GLIB_StringUtils.h"
#include "IMPN/IMPN_Separation.h"

#include <algorithm>

namespace {

// Separations of no process colour (code 0) follow the seven process colours.
int ColorRank(IMPN_Separation const& s) {
  // 1000 is simply a rank above every process colour code.
  return s.GetColorCode() == 0 ? 1000 : s.GetColorCode();
}

// Square inches to each unit but percent: the squares of 72, 6, 1, 25.4 and 2.54 per inch.
constexpr double kUnitFactors[] = {5184.0, 36.0, 1.0, 645.16, 6.4516};

}  // namespace

bool CKRX_SeparationComparator::operator()(IMPN_Separation const* a,
                                           IMPN_Separation const* b) const {
  // Sorting ignores case but CKRX_SamePairingKeys does not, so "Cyan" and "cyan" sort together yet
  // never pair.
  int const title = GLIB_stricmp(a->GetTitle().c_str(), b->GetTitle().c_str());
  if (title != 0)
    return title < 0;
  if (a->GetSignature() != b->GetSignature())
    return a->GetSignature() < b->GetSignature();
  if (a->GetSheetNumber() != b->GetSheetNumber())
    return a->GetSheetNumber() < b->GetSheetNumber();
  if (a->IsFront() != b->IsFront())
    return a->IsFront();
  if (a->GetPrintOrder() != b->GetPrintOrder())
    return a->GetPrintOrder() < b->GetPrintOrder();
  if (ColorRank(*a) != ColorRank(*b))
    return ColorRank(*a) < ColorRank(*b);
  return GLIB_stricmp(a->GetInk().GetName().c_str(), b->GetInk().GetName().c_str()) < 0;
}

bool CKRX_SamePairingKeys(IMPN_Separation const& a, IMPN_Separation const& b) {
  return a.GetTitle() == b.GetTitle() && a.GetSignature() == b.GetSignature() &&
         a.GetSheetNumber() == b.GetSheetNumber() && a.IsFront() == b.IsFront() &&
         a.GetPrintOrder() == b.GetPrintOrder() && a.GetColorCode() == b.GetColorCode() &&
         a.GetInk().GetName() == b.GetInk().GetName();
}

std::vector<CKRX_InkPair> CKRX_PairSeparations(std::vector<IMPN_Separation*> references,
                                               std::vector<IMPN_Separation*> candidates) {
  std::stable_sort(references.begin(), references.end(), CKRX_SeparationComparator());
  std::stable_sort(candidates.begin(), candidates.end(), CKRX_SeparationComparator());
  std::vector<CKRX_InkPair> pairs;
  // Every reference gets a pair, so references with no matching candidate still appear in the
  // result.
  pairs.reserve(references.size());
  for (IMPN_Separation* reference : references) {
    CKRX_InkPair pair;
    // The shown name comes from the file ink, while matching compares GetInk's name.
    pair.m_InkName = reference->GetFileInk().GetName();
    pair.m_Reference = reference;
    pairs.push_back(pair);
  }
  for (IMPN_Separation* candidate : candidates) {
    for (CKRX_InkPair& pair : pairs) {
      // Each candidate scans the pairs from the start. With references R1 and R2 and candidates
      // C1, C2 and C3 all equal in every key, C1 joins R1, C2 joins R2, and C3 is unused.
      if (!pair.m_Candidate && CKRX_SamePairingKeys(*pair.m_Reference, *candidate)) {
        pair.m_Candidate = candidate;
        break;
      }
    }
  }
  return pairs;
}

std::optional<double> CKRX_CoverageCount::SquareInches() const {
  // Writing !(x > 0) rejects zero, negative and NaN resolutions alike.
  if (!pixels || !(resolutionSquared > 0))
    return std::nullopt;
  return static_cast<double>(*pixels) / static_cast<double>(resolutionSquared);
}

std::uint64_t CKRX_WholeSquareInches(std::uint64_t pixels, float resolutionSquared) {
  if (!(resolutionSquared > 0))
    return 0;
  // The result is truncated: 5,000,000 pixels at 300 ppi squared (90,000) is 55.55, which gives
  // 55.
  return static_cast<std::uint64_t>(static_cast<double>(pixels) /
                                    static_cast<double>(resolutionSquared));
}

std::optional<double> CKRX_CoverageUnitFactor(long unit, std::uint64_t totalSquareInches) {
  if (unit == kCKRX_PercentOfSheet) {
    if (totalSquareInches == 0)
      return std::nullopt;
    // A sheet of 200 whole square inches gives a factor of 0.5, so 10 square inches show as 5
    // percent.
    return 100.0 / static_cast<double>(totalSquareInches);
  }
  if (unit >= 0 && unit < kCKRX_PercentOfSheet)
    return kUnitFactors[unit];
  // Out-of-range units, negative ones included, show plain square inches.
  return 1.0;
}
