// The undo history of a stage's three placement layers: steps that each hold a snapshot
// of the layers, and masks that say which of a step's layers are valid.
//
// A snapshot holds a layer as runs of consecutive cells (the layer's write-note runs),
// each run as its occupied cells behind a shared pointer. Snapshots taken one after
// another share every run that was not written in between, so a step costs what the
// edit before it changed, even on a 512 x 512 stage, and an undo writes back only the
// runs in which the stage differs from the step.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "data/palette/edblock.h"
#include "data/palette/edchara.h"
#include "data/palette/editem.h"

// The layers a step holds: 1 blocks, 2 charas, 4 items.
enum : int { UNDO_MASK_BLOCK = 1, UNDO_MASK_CHARA = 2, UNDO_MASK_ITEM = 4, UNDO_MASK_ALL = 7 };
// The mask of one edit layer (0 blocks, 1 charas, 2 items); 0 for any other value.
int UndoMaskOfLayer(int layer);

// The occupied cells of one run of a layer: each with its place in the run. A run
// without an occupied cell is held as a null pointer.
template <class T>
struct sCellRun {
  std::vector<std::pair<uint32_t, T>> vCell;
};
template <class T>
struct sLayerSnapshot {
  std::vector<std::shared_ptr<const sCellRun<T>>> vRun;
};

// One step: a snapshot of each layer (of the stage's width x height cells).
struct sUndoStep {
  sLayerSnapshot<cEdBlock> Block;
  sLayerSnapshot<cEdChara> Chara;
  sLayerSnapshot<cEdItem> Item;
};

// One side of the history (undo or redo): its steps, newest first, and their masks;
// nCount of them are valid.
struct sUndoSide {
  std::vector<sUndoStep> vStep;
  std::vector<int> vMask;
  int nCount = 0;
};

// The stage's layers as the history last saw them, and the write-note tokens that tell
// whether the notes since then are its own.
struct sUndoPresent {
  sUndoStep Snapshot;
  uint64_t nToken[3] = {0, 0, 0};
};

// Makes the next allocation points of the history fail (a step being sized or a step
// being recorded): after `skip` that succeed, `failures` throw std::bad_alloc. Tests
// only; (0, 0) ends it.
void FailUndoAllocationsForTest(int skip, int failures);
