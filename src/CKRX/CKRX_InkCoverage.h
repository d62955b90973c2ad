// What both programs' ink coverage shares: the order and pairing of reference and candidate
// separations, and the areas of their inked pixels in the units the results are shown in.
#pragma once

#include "CKRX/CKRX_InkPair.h"

#include <cstdint>
#include <optional>
#include <vector>

// The order the comparison lists its separations in: job title (ignoring case), signature, sheet,
// front before back, print order, colour code (none after the process colours), ink name
// (ignoring case).
struct CKRX_SeparationComparator {
  bool operator()(IMPN_Separation const* a, IMPN_Separation const* b) const;
};

// True when the two separations are the same plate of the same job, sheet and side: every key of
// the order, compared exactly (letter case counts).
bool CKRX_SamePairingKeys(IMPN_Separation const& a, IMPN_Separation const& b);

// One pair per reference, in the order above. Each candidate, in that order, joins the first
// reference equal to it in every key that has none yet; candidates left over are not used. The
// sorts are stable, so equal separations keep the order they were given in.
std::vector<CKRX_InkPair> CKRX_PairSeparations(std::vector<IMPN_Separation*> references,
                                               std::vector<IMPN_Separation*> candidates);

// Units of the results; also the entries of the dialogs' unit lists.
enum CKRX_CoverageUnit : long {
  kCKRX_SquarePoints = 0,
  kCKRX_SquarePicas = 1,
  kCKRX_SquareInches = 2,
  kCKRX_SquareMillimetres = 3,
  kCKRX_SquareCentimetres = 4,
  kCKRX_PercentOfSheet = 5
};

// The inked pixels of one separation and its resolution; no pixels when there is no such
// separation or it could not be read.
struct CKRX_CoverageCount {
  std::optional<std::uint64_t> pixels;
  float resolutionSquared = 1.0f;  // pixels per inch, squared

  // None without pixels or without a resolution.
  std::optional<double> SquareInches() const;
};

// Whole square inches of a press sheet of that many pixels; 0 without a resolution.
std::uint64_t CKRX_WholeSquareInches(std::uint64_t pixels, float resolutionSquared);

// What square inches are multiplied by to show them in unit: the squares of the units per inch,
// or 100 / total for percent of a sheet of total whole square inches (none when it is 0, a sheet
// under one square inch). Unknown units show square inches.
std::optional<double> CKRX_CoverageUnitFactor(long unit, std::uint64_t totalSquareInches);
