// The tile timer's pass over the tiles a reduced level queued: how each program times it, and
// the walk of one firing over the two queues, which both programs' sheet views share.
#pragma once

#include "CKRX/CKRX_SheetViewTypes.h"
#include "IMPN/IMPN_ZoomLevel.h"

#include <cstdint>
#include <deque>
#include <functional>

// How a program's tile timer works through the queued tiles, and how its paints pace the tiles
// they draw at once.
struct CKRX_TilePassTiming {
  // What a firing does with the tiles it takes.
  enum Firing {
    // Draws them through the timer's drawing context; the pass's end draws what lies over them.
    kDrawsTiles,
    // Builds them and asks for a repaint where they show: the repaints draw the tiles built so
    // far, without what lies over them, until the pass's end repaints the whole picture.
    kBuildsForRepaint
  };
  static constexpr long kAnyNumberOfTiles = 0;
  static constexpr std::uint32_t kNoTimeLimit = 0;

  // Seconds to the first firing and from one firing to the next.
  double intervalSeconds;
  // The most tiles one firing takes, or kAnyNumberOfTiles.
  long tilesPerFiring;
  // A firing gives the thread back once this many milliseconds have passed since it began,
  // after at least one tile; or kNoTimeLimit.
  std::uint32_t millisecondsPerFiring;
  // The pause after each tile a paint draws at 1:1 and closer, in milliseconds.
  std::uint32_t pauseAfterCloseTile;
  Firing firing;

  // The pause after a tile drawn at the level: none below 1:1, where the timer draws.
  std::uint32_t PauseAfterTile(IMPN_ZoomLevel level) const {
    return level <= kIMPN_ZoomLevel1to1 ? pauseAfterCloseTile : 0;
  }
};

// One firing's walk over the queues: the surface behind first, then what lies over it, then
// the viewed surface, then the end of the pass. What each step does is the sheet view's; the
// walk decides how many steps a firing takes.
class CKRX_TilePass {
public:
  using TileQueue = std::deque<IMPN_ImageTile>;
  // Milliseconds of a free-running counter that may wrap.
  using TickSource = std::function<std::uint32_t()>;

  class Steps {
  public:
    virtual void BackTile(IMPN_ImageTile const& request) = 0;
    // Once, when the surface behind has no tile left queued.
    virtual void BackOverlays() = 0;
    virtual void FrontTile(IMPN_ImageTile const& request) = 0;
    // Both queues used up.
    virtual void PassEnded() = 0;

  protected:
    ~Steps() = default;
  };

  CKRX_TilePass(CKRX_TilePassTiming const& timing, TickSource const& ticks)
      : m_Timing(timing),
        m_Ticks(ticks) {}

  // One firing; true when it ended the pass. Each request leaves its queue as its step begins;
  // back overlays pending is cleared after their step.
  bool Fire(TileQueue& back, bool& backOverlaysPending, TileQueue& front, Steps& steps) const;

private:
  CKRX_TilePassTiming const& m_Timing;
  TickSource const& m_Ticks;
};
