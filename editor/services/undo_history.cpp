#include "editor/services/undo_history.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <utility>

#include "data/stage/stage.h"
#include "data/stage/stage_context.h"
#include "editor/services/edmisc.h"
#include "editor/services/stage_editor.h"
#include "runtime/base/helpers.h"
#include "runtime/base/log.h"

namespace {

// Bytes a step is reckoned at per cell of each layer.
constexpr uint64_t kBlockCellBytes = 459;
constexpr uint64_t kCharaCellBytes = 1137 + 244;
constexpr uint64_t kItemCellBytes = 453;

constexpr char kDepthForced[] = "元に戻せる回数を %d回 に強制変更！";

int g_nAllocSkip = 0;
int g_nAllocFailures = 0;

// An allocation point of the history: throws where a test asked for a failure.
void CheckAllocation() {
  if (g_nAllocFailures <= 0) return;
  if (g_nAllocSkip > 0) {
    --g_nAllocSkip;
    return;
  }
  --g_nAllocFailures;
  throw std::bad_alloc();
}

using cBlockLayer = cCellLayer<cEdBlock>;
constexpr size_t kRunShift = cBlockLayer::RUN_SHIFT;
constexpr size_t kRunCells = cBlockLayer::RUN_CELLS;

// Whether element i of the layers lies on the stage (not in the row pitch's columns
// beyond the width).
bool OnStage(size_t i, const cStage& shape) {
  if (shape.m_nPitch <= 0) return false;
  const auto x = static_cast<int64_t>(i & static_cast<size_t>(shape.m_nPitch - 1));
  const auto y = static_cast<int64_t>(i >> shape.m_nPitchShift);
  return x < shape.m_nWidth && y < shape.m_nHeight;
}

template <class T>
using cRunPtr = std::shared_ptr<const sCellRun<T>>;

// The occupied cells of run r of a layer; null when it has none. The run held before is
// kept where the cells hold the same values.
template <class T>
cRunPtr<T> TakeRun(const cCellLayer<T>& layer, size_t r, const cStage& shape, const cRunPtr<T>& before) {
  const size_t first = r << kRunShift, end = std::min(first + kRunCells, layer.size());
  sCellRun<T> run;
  for (size_t i = first; i < end; ++i) {
    if (!OnStage(i, shape) || layer[i].IsEmpty()) continue;
    run.nOccupied |= uint64_t{1} << (i - first);
    run.vCell.push_back(layer.Share(i));
  }
  if (!run.nOccupied) return nullptr;
  if (before && before->nOccupied == run.nOccupied && before->vCell == run.vCell) return before;
  return std::make_shared<const sCellRun<T>>(std::move(run));
}

template <class T>
void SizeSnapshot(sLayerSnapshot<T>& snap, size_t runs) {
  snap.vRun.Reset(runs);
}

// Brings a snapshot of the present up to the layer: only the runs written since its
// last look are taken again, unless the notes are not its own (then every run is). A
// group whose runs all stay is kept as it was, so the steps share it.
template <class T>
void SyncLayer(cCellLayer<T>& layer, sLayerSnapshot<T>& snap, uint64_t& token, const cStage& shape) {
  const size_t runs = layer.RunCount();
  cRunList<T>& list = snap.vRun;
  const bool all = layer.NoteToken() == 0 || layer.NoteToken() != token || list.size() != runs;
  if (list.size() != runs) list.Reset(runs);
  token = 0;  // should a run fail to be taken, the next look takes them all again
  for (size_t g = 0; g < list.GroupCount(); ++g) {
    const size_t r0 = g * UNDO_GROUP_RUNS, r1 = std::min(r0 + UNDO_GROUP_RUNS, runs);
    bool written = all;
    for (size_t r = r0; r < r1 && !written; ++r) written = layer.RunWritten(r);
    if (!written) continue;
    auto group = std::make_shared<sRunGroup<T>>();
    bool any = false, same = true;
    for (size_t r = r0; r < r1; ++r) {
      const cRunPtr<T>& before = list[r];
      cRunPtr<T>& now = group->vRun[r - r0];
      now = all || layer.RunWritten(r) ? TakeRun(layer, r, shape, before) : before;
      any = any || now;
      same = same && now == before;
    }
    if (!same) list.SetGroup(g, any ? typename cRunList<T>::cGroup(std::move(group)) : nullptr);
  }
  token = layer.ClearWritten();
}

// Writes a run of a snapshot back: its occupied cells take their values again, and the
// other cells of the run on the stage are emptied (only their graphic number; an empty
// cell stays). emptied keeps the emptied form of the last value emptied, since runs of
// cells hold one value.
template <class T>
void WriteRun(cCellLayer<T>& layer, size_t r, const sCellRun<T>* run, const cStage& shape,
              std::pair<typename cCellLayer<T>::cShared, typename cCellLayer<T>::cShared>& emptied) {
  const cCellLayer<T>& read = layer;  // reading through a const layer makes no objects
  const size_t first = r << kRunShift, end = std::min(first + kRunCells, layer.size());
  size_t k = 0;
  for (size_t i = first; i < end; ++i) {
    if (!OnStage(i, shape)) continue;
    const uint64_t bit = uint64_t{1} << (i - first);
    if (run && (run->nOccupied & bit)) {
      layer.Put(i, run->vCell[k++]);
    } else if (!read[i].IsEmpty()) {
      typename cCellLayer<T>::cShared now = layer.Share(i);
      if (!(emptied.first == now)) {
        T value(*now);
        value.m_sGraphic = 0;
        layer.Set(i, value);
        emptied = {now, layer.Share(i)};
      } else {
        layer.Put(i, emptied.second);
      }
    }
  }
}

// Restores a layer from a step's snapshot: the runs where the step and the present
// differ are written back; then the restored cells that inherit take the palettes' present
// values. (The cells not restored are as the palette edits left them: every palette edit
// refreshes the placed cells that inherit from it.)
template <class T>
void RestoreLayer(cCellLayer<T>& layer, sLayerSnapshot<T>& present, uint64_t& token, const sLayerSnapshot<T>& step,
                  const cStage& shape, const sPaletteContext& ctx) {
  const cRunList<T>& from = step.vRun;
  cRunList<T>& now = present.vRun;
  if (from.size() != now.size()) return;  // a step of another grid
  std::vector<size_t> restored;
  std::pair<typename cCellLayer<T>::cShared, typename cCellLayer<T>::cShared> emptied;
  for (size_t g = 0; g < from.GroupCount(); ++g) {
    if (from.Group(g) == now.Group(g)) continue;
    const size_t r0 = g * UNDO_GROUP_RUNS, r1 = std::min(r0 + UNDO_GROUP_RUNS, from.size());
    for (size_t r = r0; r < r1; ++r) {
      if (from[r] == now[r]) continue;
      WriteRun(layer, r, from[r].get(), shape, emptied);
      restored.push_back(r);
    }
    now.SetGroup(g, from.Group(g));
  }
  token = layer.ClearWritten();  // the layer now equals the present snapshot
  // The inheritance, once per value restored.
  std::vector<std::pair<typename cCellLayer<T>::cShared, typename cCellLayer<T>::cShared>> inherited;
  for (size_t r : restored) {
    const sCellRun<T>* run = now[r].get();
    if (!run) continue;
    size_t k = 0;
    for (size_t bit = 0; bit < kRunCells; ++bit) {
      if (!(run->nOccupied & (uint64_t{1} << bit))) continue;
      const typename cCellLayer<T>::cShared& cell = run->vCell[k++];
      if (cell->m_cInheritKind == 0 || cell->m_sInheritNum == 0) continue;
      const size_t i = (r << kRunShift) + bit;
      auto done = std::find_if(inherited.begin(), inherited.end(), [&](const auto& p) { return p.first == cell; });
      if (done == inherited.end()) {
        T value(*cell);
        value.ApplyInherit(ctx);
        layer.Set(i, value);
        inherited.emplace_back(cell, layer.Share(i));
      } else {
        layer.Put(i, done->second);
      }
    }
  }
}

// Rotates the first n steps and masks of a side by one: step n - 1 becomes step 0
// (forward) or step 0 becomes step n - 1 (back).
void RotateSide(sUndoSide& side, int n, bool forward) {
  if (n <= 1) return;
  auto steps = side.vStep.begin();
  auto masks = side.vMask.begin();
  if (forward) {
    std::rotate(steps, steps + n - 1, steps + n);
    std::rotate(masks, masks + n - 1, masks + n);
  } else {
    std::rotate(steps, steps + 1, steps + n);
    std::rotate(masks, masks + 1, masks + n);
  }
}

void TrimSide(sUndoSide& side, int depth) {
  if (side.vStep.size() > static_cast<size_t>(depth)) {
    side.vStep.resize(static_cast<size_t>(depth));
    side.vMask.resize(static_cast<size_t>(depth));
  }
  side.nCount = std::min(side.nCount, depth);
}

}  // namespace

int UndoMaskOfLayer(int layer) {
  switch (layer) {
    case 0:
      return UNDO_MASK_BLOCK;
    case 1:
      return UNDO_MASK_CHARA;
    case 2:
      return UNDO_MASK_ITEM;
    default:
      return 0;
  }
}

void FailUndoAllocationsForTest(int skip, int failures) {
  g_nAllocSkip = skip;
  g_nAllocFailures = failures;
}

uint64_t cStageEditor::SnapshotSize(int64_t pitch, int64_t height) {
  if (pitch <= 0 || height <= 0) return 0;
  uint64_t p = 1;
  while (p < static_cast<uint64_t>(pitch)) p <<= 1;
  const uint64_t perCell = kBlockCellBytes + kCharaCellBytes + kItemCellBytes;
  const auto h = static_cast<uint64_t>(height);
  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  if (p > kMax / h || p * h > kMax / perCell) return kMax;  // only for absurd grids
  return p * h * perCell;
}

void cStageEditor::SetHistoryDepth(cStage& stage) {
  ClearHistory();
  int depth = stage.m_nUndoDepth;
  if (depth <= 0) return;
  // The depth needs one snapshot beside two per step (undo and redo), in 64 bits.
  const uint64_t snapshot = SnapshotSize(stage.m_nPitch, stage.m_nHeight);
  const uint64_t free = GetFreePhysMemory();
  const uint64_t factor = 1 + 2 * static_cast<uint64_t>(depth);
  const bool fits =
      snapshot == 0 || (snapshot <= std::numeric_limits<uint64_t>::max() / factor && free >= snapshot * factor);
  if (!fits) {
    const uint64_t lowered = free >= snapshot ? (free - snapshot) / (2 * snapshot) : 0;
    LowerDepth(stage, static_cast<int>(std::min<uint64_t>(lowered, static_cast<uint64_t>(depth))));
    depth = stage.m_nUndoDepth;
    if (depth <= 0) return;
  }
  const size_t cells =
      static_cast<size_t>(std::max(stage.m_nPitch, 0)) * static_cast<size_t>(std::max(stage.m_nHeight, 0));
  const size_t runs = (cells + kRunCells - 1) >> kRunShift;
  try {
    m_Undo.vStep.reserve(static_cast<size_t>(depth));
    m_Redo.vStep.reserve(static_cast<size_t>(depth));
    m_Undo.vMask.reserve(static_cast<size_t>(depth));
    m_Redo.vMask.reserve(static_cast<size_t>(depth));
    for (int k = 0; k < depth; ++k) {
      for (sUndoSide* side : {&m_Undo, &m_Redo}) {
        CheckAllocation();
        sUndoStep step;
        SizeSnapshot(step.Block, runs);
        SizeSnapshot(step.Chara, runs);
        SizeSnapshot(step.Item, runs);
        side->vMask.push_back(0);
        side->vStep.push_back(std::move(step));
      }
    }
  } catch (const std::bad_alloc&) {
    // The memory figure promised more than could be had: keep the steps both sides got.
    LowerDepth(stage, static_cast<int>(std::min(m_Undo.vStep.size(), m_Redo.vStep.size())));
  }
  // The present is taken now, so that recording a step copies only what an edit changed.
  // Should it fail, the first step takes it (and a failure there lowers the depth).
  try {
    SyncPresent(stage, UNDO_MASK_ALL);
  } catch (const std::bad_alloc&) {
  }
}

void cStageEditor::SyncPresent(cStage& stage, int mask) {
  sUndoStep& snap = m_Present.Snapshot;
  if (mask & UNDO_MASK_BLOCK) SyncLayer(stage.m_vBlock, snap.Block, m_Present.nToken[0], stage);
  if (mask & UNDO_MASK_CHARA) SyncLayer(stage.m_vChara, snap.Chara, m_Present.nToken[1], stage);
  if (mask & UNDO_MASK_ITEM) SyncLayer(stage.m_vItem, snap.Item, m_Present.nToken[2], stage);
}

void cStageEditor::LowerDepth(cStage& stage, int depth) {
  m_Taken = sTaken();
  TrimSide(m_Undo, depth);
  TrimSide(m_Redo, depth);
  stage.m_nUndoDepth = depth;
  // The developer's box stays as it was (silent while that log is off); the report keeps
  // the change, so a person can learn why the stage's undo count changed.
  WriteReport(kDepthForced, depth);
  ECErrorBoxf(kDepthForced, depth);
}

bool cStageEditor::PushStep(int mask, sUndoSide& side, cStage& stage, sUndoStep* replaced, int* replacedMask) {
  for (;;) {
    const int depth = stage.m_nUndoDepth;
    if (depth <= 0 || m_bTestPlay || side.vStep.size() < static_cast<size_t>(depth)) return false;
    // The oldest step (or an unused one) becomes the newest: the steps move without a copy.
    RotateSide(side, depth, true);
    try {
      CheckAllocation();
      SyncPresent(stage, mask);
      sUndoStep& step = side.vStep[0];
      // What the place held, kept where asked (its layers share their runs: no cell is copied).
      if (replaced) *replaced = step;
      if (replacedMask) *replacedMask = side.vMask[0];
      side.vMask[0] = mask;
      const sUndoStep& present = m_Present.Snapshot;
      if (mask & UNDO_MASK_BLOCK) step.Block = present.Block;
      if (mask & UNDO_MASK_CHARA) step.Chara = present.Chara;
      if (mask & UNDO_MASK_ITEM) step.Item = present.Item;
      if (side.nCount < depth) ++side.nCount;
      return true;
    } catch (const std::bad_alloc&) {
      // The step could not be written: it is dropped (with the oldest step it replaced),
      // the depth is lowered by one to free its place on both sides, and it is tried again.
      side.vMask[0] = 0;
      RotateSide(side, depth, false);
      if (side.nCount == depth) --side.nCount;
      LowerDepth(stage, depth - 1);
    }
  }
}

bool cStageEditor::StepOver(sUndoSide& from, sUndoSide& to, cStage& stage) {
  m_Taken = sTaken();
  if (stage.m_nUndoDepth <= 0 || from.nCount <= 0) return false;
  const int mask = from.vMask[0];
  PushStep(mask, to, stage);
  if (from.nCount <= 0) return false;  // a failed allocation took the depth away
  SyncPresent(stage, mask);            // nothing to take when the push just did
  const sPaletteContext ctx = StageContext(stage);
  const sUndoStep& step = from.vStep[0];
  sUndoStep& present = m_Present.Snapshot;
  uint64_t* token = m_Present.nToken;
  if (mask & UNDO_MASK_BLOCK) RestoreLayer(stage.m_vBlock, present.Block, token[0], step.Block, stage, ctx);
  if (mask & UNDO_MASK_CHARA) RestoreLayer(stage.m_vChara, present.Chara, token[1], step.Chara, stage, ctx);
  if (mask & UNDO_MASK_ITEM) RestoreLayer(stage.m_vItem, present.Item, token[2], step.Item, stage, ctx);
  RotateSide(from, from.nCount, false);
  --from.nCount;
  return true;
}

bool cStageEditor::Undo(cStage& stage) { return StepOver(m_Undo, m_Redo, stage); }
bool cStageEditor::Redo(cStage& stage) { return StepOver(m_Redo, m_Undo, stage); }

void cStageEditor::ClearHistory() {
  m_Undo = sUndoSide();
  m_Redo = sUndoSide();
  m_Present = sUndoPresent();
  m_Taken = sTaken();
}

void cStageEditor::PushUndo(cStage& stage, int mask) {
  sTaken taken;
  taken.nDepth = stage.m_nUndoDepth;
  taken.nUndoCount = m_Undo.nCount;
  taken.nRedoCount = m_Redo.nCount;
  m_Taken = sTaken();
  taken.bValid = PushStep(mask, m_Undo, stage, &taken.Replaced, &taken.nReplacedMask);
  if (taken.bValid && stage.m_nUndoDepth == taken.nDepth) m_Taken = std::move(taken);
  m_Redo.nCount = 0;
  NotifyUndo();
}

bool cStageEditor::GiveBackUnchangedStep(cStage& stage) {
  sTaken taken = std::exchange(m_Taken, sTaken());
  if (!taken.bValid || stage.m_nUndoDepth != taken.nDepth || m_Undo.nCount <= 0) return false;
  const int mask = m_Undo.vMask[0];
  try {
    SyncPresent(stage, mask);
  } catch (const std::bad_alloc&) {
    return false;  // the step stays: it may undo something
  }
  const sUndoStep& step = m_Undo.vStep[0];
  const sUndoStep& present = m_Present.Snapshot;
  const bool same = (!(mask & UNDO_MASK_BLOCK) || step.Block.vRun == present.Block.vRun) &&
                    (!(mask & UNDO_MASK_CHARA) || step.Chara.vRun == present.Chara.vRun) &&
                    (!(mask & UNDO_MASK_ITEM) || step.Item.vRun == present.Item.vRun);
  if (!same) return false;
  m_Undo.vStep[0] = std::move(taken.Replaced);
  m_Undo.vMask[0] = taken.nReplacedMask;
  RotateSide(m_Undo, taken.nDepth, false);
  m_Undo.nCount = taken.nUndoCount;
  m_Redo.nCount = taken.nRedoCount;
  NotifyUndo();
  return true;
}

void cStageEditor::PushUndoForLayer(cStage& stage, int layer) { PushUndo(stage, UndoMaskOfLayer(layer)); }

void cStageEditor::ClearUndo() {
  ClearHistory();
  NotifyUndo();
}

void cStageEditor::NotifyUndo() {
  if (m_lpView) m_lpView->OnUndoChanged();
}
