// What the ink coverage dialog, its computation task and its progress sheet share.
//
// The main thread fills the separations, units and progress format and resets the progress
// before the task starts; the task then reads them only. The task hands each finished row's
// values over under a lock and stores the progress record's done flag as its very last touch of
// the record; the sheet's timer sees the flag and the dialog takes the rows on the main thread.
// The stop flag (main thread) ends the task before its next pair or candidate.
#pragma once

#include "MKRX/MKRX_InkCoverageItem.h"
#include "MKRX/MKRX_ProgressWindowData.h"
#include "USTR/USTR_String.h"

#include <mutex>
#include <vector>

class IMPN_Separation;
class MKRX_ProgressWindow;

class MKRX_InkCoverageData {
public:
  MKRX_InkCoverageData() = default;
  MKRX_InkCoverageData(MKRX_InkCoverageData const&) = delete;
  MKRX_InkCoverageData& operator=(MKRX_InkCoverageData const&) = delete;

  // Main thread, while no task runs: the next computation's input, no rows, fresh progress.
  void Prepare(std::vector<IMPN_Separation*> references, std::vector<IMPN_Separation*> candidates,
               long units, USTR_String progressFormat);

  // The task's work: pairs the separations, counts each pair's inked pixels and hands the rows
  // over; a stop discards what was counted. Ends by marking the progress done; throws nothing.
  void Compute();

  // Main thread, once the progress is done: the rows in pair order (none when stopped).
  std::vector<MKRX_InkCoverageResult> TakeResults();

  std::vector<IMPN_Separation*> references;  // not owned: the lists' rows own them
  std::vector<IMPN_Separation*> candidates;
  long units = kCKRX_SquareInches;
  MKRX_ProgressWindow* progressWindow = nullptr;  // this run's sheet, while it is up
  MKRX_ProgressWindowData progress;

private:
  void CountPairs();
  void ShowStep(long step, long total);

  USTR_String m_ProgressFormat;  // "{0}" the step, "{1}" the total
  std::mutex m_ResultLock;
  std::vector<MKRX_InkCoverageResult> m_Results;
};
