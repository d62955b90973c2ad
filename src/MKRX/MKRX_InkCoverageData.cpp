#include "MKRX/MKRX_InkCoverageData.h"

#include "CKRX/CKRX_InkCoverage.h"
#include "IMPN/IMPN_Separation.h"

#include <string>
#include <utility>

namespace {

// The inked pixels of one separation; unreadable, with no count, when its dimensions or any tile
// cannot be read.
MKRX_InkCoverageSide CountSide(IMPN_Separation& separation) {
  MKRX_InkCoverageSide side;
  side.present = true;
  float const resolution = separation.GetResolution();
  side.resolutionSquared = resolution * resolution;
  side.readable = separation.CountInkedPixels(side.pixels);
  return side;
}

}  // namespace

void MKRX_InkCoverageData::Prepare(std::vector<IMPN_Separation*> newReferences,
                                   std::vector<IMPN_Separation*> newCandidates, long newUnits,
                                   USTR_String progressFormat) {
  references = std::move(newReferences);
  candidates = std::move(newCandidates);
  units = newUnits;
  m_ProgressFormat = std::move(progressFormat);
  {
    std::lock_guard<std::mutex> const hold(m_ResultLock);
    m_Results.clear();
  }
  progress.Reset();
}

void MKRX_InkCoverageData::Compute() {
  try {
    CountPairs();
  } catch (...) {
    // Nothing may leave the task; an allocation that failed half way leaves no partial result.
    std::lock_guard<std::mutex> const hold(m_ResultLock);
    m_Results.clear();
  }
  progress.done = true;  // last: the dialog may go at once
}

void MKRX_InkCoverageData::CountPairs() {
  std::vector<CKRX_InkPair> const pairs = CKRX_PairSeparations(references, candidates);
  // Candidates that pair with nothing are in the total but never stepped over.
  long const total = static_cast<long>(references.size() + candidates.size());
  long step = 0;
  for (CKRX_InkPair const& pair : pairs) {
    if (progress.stop)
      break;
    ShowStep(step, total);
    // The row takes its ink whole: a default ink would read the default ink colour, which the
    // main thread sets as the preferences are confirmed.
    MKRX_InkCoverageResult result{pair.m_Reference->GetFileInk(), CountSide(*pair.m_Reference),
                                  MKRX_InkCoverageSide(), pair.m_Reference->GetPressSheetArea()};
    if (pair.m_Candidate) {
      if (progress.stop)
        break;
      ShowStep(step + 1, total);
      step += 2;
      result.candidate = CountSide(*pair.m_Candidate);
    } else {
      step += 1;
    }
    std::lock_guard<std::mutex> const hold(m_ResultLock);
    m_Results.push_back(std::move(result));
  }
  if (progress.stop) {
    // A stopped computation shows nothing rather than a part.
    std::lock_guard<std::mutex> const hold(m_ResultLock);
    m_Results.clear();
  }
}

void MKRX_InkCoverageData::ShowStep(long step, long total) {
  progress.progress = static_cast<std::int32_t>(step * 100 / total);
  USTR_StringVector parameters;
  parameters.push_back(USTR_NStringToUString(std::to_string(step)));
  parameters.push_back(USTR_NStringToUString(std::to_string(total)));
  progress.SetMessage(USTR_InstantiateParameters(m_ProgressFormat, parameters));
}

std::vector<MKRX_InkCoverageResult> MKRX_InkCoverageData::TakeResults() {
  std::vector<MKRX_InkCoverageResult> results;
  std::lock_guard<std::mutex> const hold(m_ResultLock);
  results.swap(m_Results);
  return results;
}
