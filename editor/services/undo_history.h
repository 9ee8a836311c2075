// The undo history of a stage's three placement layers: steps that each hold a snapshot
// of the layers, and masks that say which of a step's layers are valid.
//
// A snapshot holds a layer as runs of consecutive cells (the layer's write-note runs),
// each run as its occupied cells' values, which are the very objects the layer's cells
// hold (cCellLayer::cShared): a snapshot copies no cell. Runs are grouped, and snapshots
// taken one after another share every group and run that was not written in between, so
// a step costs what the edit before it changed (a few kilobytes for a one-cell edit of a
// 512 x 512 stage), and an undo writes back only the runs in which the stage differs from
// the step.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "data/palette/edblock.h"
#include "data/palette/edchara.h"
#include "data/palette/editem.h"
#include "data/stage/cell_layer.h"

// The layers a step holds: 1 blocks, 2 charas, 4 items.
enum : int { UNDO_MASK_BLOCK = 1, UNDO_MASK_CHARA = 2, UNDO_MASK_ITEM = 4, UNDO_MASK_ALL = 7 };
// The mask of one edit layer (0 blocks, 1 charas, 2 items); 0 for any other value.
int UndoMaskOfLayer(int layer);

// The occupied cells of one run of a layer: bit k of nOccupied tells whether cell k of the
// run is occupied, and vCell holds their values in order. A run without an occupied cell
// is held as a null pointer.
template <class T>
struct sCellRun {
  uint64_t nOccupied = 0;
  std::vector<typename cCellLayer<T>::cShared> vCell;
};
// Runs in groups of this many.
constexpr size_t UNDO_GROUP_RUNS = 64;
template <class T>
struct sRunGroup {
  std::shared_ptr<const sCellRun<T>> vRun[UNDO_GROUP_RUNS];
};
// The runs of a layer, read as one list; held as groups of runs, so that two lists that
// differ in a few runs share the other groups.
template <class T>
class cRunList {
 public:
  using cRun = std::shared_ptr<const sCellRun<T>>;
  using cGroup = std::shared_ptr<const sRunGroup<T>>;
  size_t size() const { return m_nRuns; }
  const cRun& operator[](size_t r) const {
    static const cRun kNone;
    const cGroup& group = m_vGroup[r / UNDO_GROUP_RUNS];
    return group ? group->vRun[r % UNDO_GROUP_RUNS] : kNone;
  }
  bool operator==(const cRunList& other) const {
    if (m_nRuns != other.m_nRuns) return false;
    for (size_t g = 0; g < m_vGroup.size(); ++g) {
      if (m_vGroup[g] == other.m_vGroup[g]) continue;
      const size_t r0 = g * UNDO_GROUP_RUNS, r1 = std::min(r0 + UNDO_GROUP_RUNS, m_nRuns);
      for (size_t r = r0; r < r1; ++r) {
        if ((*this)[r] != other[r]) return false;
      }
    }
    return true;
  }
  // runs empty runs.
  void Reset(size_t runs) {
    m_nRuns = runs;
    m_vGroup.assign((runs + UNDO_GROUP_RUNS - 1) / UNDO_GROUP_RUNS, nullptr);
  }
  size_t GroupCount() const { return m_vGroup.size(); }
  const cGroup& Group(size_t g) const { return m_vGroup[g]; }
  void SetGroup(size_t g, cGroup group) { m_vGroup[g] = std::move(group); }

 private:
  size_t m_nRuns = 0;
  std::vector<cGroup> m_vGroup;  // null: a group of empty runs
};
template <class T>
struct sLayerSnapshot {
  cRunList<T> vRun;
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
