// The game's loading of a stage file for play: the end-mark check, the read on the
// stage-loading worker while the calling thread keeps serving its messages, the check
// for a player character, the copy of the settings into the play stage, and the cells
// the play stage takes at set-up.
#pragma once

#include <atomic>

#include "data/stage/stage.h"
#include "platform/core/wintypes.h"
#include "runtime/base/cstr.h"
#include "runtime/system/thread.h"

// The loader's state: the path being or last loaded (relative to the current folder
// once loading starts), the latest argument of the last load, and the worker's success.
struct cStageLoadState {
  cStr m_strPath;
  int m_bLatest = 0;
  std::atomic<int> m_bLoaded{0};
};
extern cStageLoadState g_StageLoad;

// False only when a file of version 174 or later does not end with the end mark; that
// is reported and the main window is asked to close. A file that cannot be opened passes
// (the read that follows fails and reports it).
bool CheckStageTrailer(const char* path);
// Index of the first occupied player cell of the chara layer (padding cells included),
// -1 when there is none.
int FindHeroEntry(const cStage& stage);
bool HasHero(const cStage& stage);
void SetCollisionLevel(cStage& stage, int level);

// Loads a stage file into `loaded` on `thread` (with latest: the newest numbered copy
// of the path); with a destination, copies the settings and the path there with its
// cells and stage palettes emptied. `loaded` changes only when the whole file was read and the stage has
// a player character. A WM_QUIT taken from the caller's queue cancels the load and is
// posted again, so the caller's loop still ends.
bool LoadStageWith(cStage& loaded, cThread& thread, const char* path, int latest, cStage* dest);
// The same on the game's loaded stage and its loading thread.
bool LoadStage(const char* path, int latest, cStage* dest);

// The hand-over of a newly loaded stage to the running stage. The loaders give the
// running stage only the settings and leave its cell grids and stage palettes empty; the
// stage set-up then takes the cells and palettes of the stage as loaded here, once per
// load, so the cells a stage is played with survive its restarts. A running stage that
// holds cells keeps them. True when the cells were taken.
bool TakeLoadedCells(cStage& running, const cStage& loaded);
