/*
 * Runs one firing of a tile pass: it takes back-queue tiles first, then runs the back-overlays
 * step once, then takes front-queue tiles, and ends the pass only when both queues are empty. A
 * false return leaves every request not yet taken in its queue for the next firing.
 */
#include "CKRX/CKRX_TilePass.h"

bool CKRX_TilePass::Fire(TileQueue& back, bool& backOverlaysPending, TileQueue& front,
                         Steps& steps) const {
  bool const timed = m_Timing.millisecondsPerFiring != CKRX_TilePassTiming::kNoTimeLimit;
  std::uint32_t const start = timed ? m_Ticks() : 0;
  // Unsigned difference: still right when the counter wraps during the firing.
  auto overTime = [&] {
    return timed && static_cast<std::uint32_t>(m_Ticks() - start) >= m_Timing.millisecondsPerFiring;
  };
  long taken = 0;
  auto doneAfterATile = [&] {
    ++taken;
    bool const counted = m_Timing.tilesPerFiring != CKRX_TilePassTiming::kAnyNumberOfTiles;
    // The count covers both queues within one firing: with tilesPerFiring 3 and no time limit, two
    // back tiles and one front tile end it.
    return (counted && taken >= m_Timing.tilesPerFiring) || overTime();
  };

  while (!back.empty()) {
    IMPN_ImageTile const request = back.front();
    back.pop_front();
    steps.BackTile(request);
    if (doneAfterATile())
      return false;
  }
  if (backOverlaysPending) {
    steps.BackOverlays();
    backOverlaysPending = false;
    if (overTime())
      return false;
  }
  while (!front.empty()) {
    IMPN_ImageTile const request = front.front();
    front.pop_front();
    steps.FrontTile(request);
    if (doneAfterATile())
      return false;
  }
  steps.PassEnded();
  return true;
}
