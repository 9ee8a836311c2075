#include "editor/services/undo_history.h"

#include <algorithm>
#include <limits>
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

template <class T>
void CopyCells(cCellLayer<T>& dst, const cCellLayer<T>& src, const cStage& shape) {
  const size_t dstSize = dst.size(), srcSize = src.size();
  const cCellLayer<T>& dstRead = dst;  // reading through a const layer makes no objects
  for (int32_t y = 0; y < shape.m_nHeight; ++y) {
    for (int32_t x = 0; x < shape.m_nWidth; ++x) {
      const auto i = static_cast<size_t>(shape.CellIndex(x, y));
      if (i >= dstSize || i >= srcSize) continue;
      const T& s = src[i];
      if (!s.IsEmpty()) {
        dst[i] = s;
      } else if (!dstRead[i].IsEmpty()) {
        dst[i].m_sGraphic = 0;
      }
    }
  }
}

template <class T>
void ReapplyCells(cCellLayer<T>& cells, const sPaletteContext& ctx) {
  cells.ForEachStored([&ctx](T& e) {
    if (!e.IsEmpty()) e.ApplyInherit(ctx);
  });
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

sLayerSet LayersOf(cStage& stage) { return {&stage.m_vBlock, &stage.m_vChara, &stage.m_vItem}; }
sLayerSet LayersOf(sUndoStep& step) { return {&step.vBlock, &step.vChara, &step.vItem}; }

void RestoreLayers(const sLayerSet& dst, const sLayerSet& src, int mask, const cStage& shape) {
  if (mask & UNDO_MASK_BLOCK) CopyCells(*dst.lpBlock, *src.lpBlock, shape);
  if (mask & UNDO_MASK_CHARA) CopyCells(*dst.lpChara, *src.lpChara, shape);
  if (mask & UNDO_MASK_ITEM) CopyCells(*dst.lpItem, *src.lpItem, shape);
}

void ReapplyInheritance(cStage& stage, int mask) {
  const sPaletteContext ctx = StageContext(stage);
  if (mask & UNDO_MASK_BLOCK) ReapplyCells(stage.m_vBlock, ctx);
  if (mask & UNDO_MASK_CHARA) ReapplyCells(stage.m_vChara, ctx);
  if (mask & UNDO_MASK_ITEM) ReapplyCells(stage.m_vItem, ctx);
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
  const auto cells = static_cast<size_t>(stage.m_nPitch) * static_cast<size_t>(std::max(stage.m_nHeight, 0));
  try {
    m_Undo.vStep.reserve(static_cast<size_t>(depth));
    m_Redo.vStep.reserve(static_cast<size_t>(depth));
    m_Undo.vMask.reserve(static_cast<size_t>(depth));
    m_Redo.vMask.reserve(static_cast<size_t>(depth));
    for (int k = 0; k < depth; ++k) {
      for (sUndoSide* side : {&m_Undo, &m_Redo}) {
        CheckAllocation();
        sUndoStep step{cCellLayer<cEdBlock>(cells), cCellLayer<cEdChara>(cells), cCellLayer<cEdItem>(cells)};
        side->vMask.push_back(0);
        side->vStep.push_back(std::move(step));
      }
    }
  } catch (const std::bad_alloc&) {
    // The memory figure promised more than could be had: keep the steps both sides got.
    LowerDepth(stage, static_cast<int>(std::min(m_Undo.vStep.size(), m_Redo.vStep.size())));
  }
}

void cStageEditor::LowerDepth(cStage& stage, int depth) {
  TrimSide(m_Undo, depth);
  TrimSide(m_Redo, depth);
  stage.m_nUndoDepth = depth;
  // The developer's box stays as it was (silent while that log is off); the report keeps
  // the change, so a person can learn why the stage's undo count changed.
  WriteReport(kDepthForced, depth);
  ECErrorBoxf(kDepthForced, depth);
}

void cStageEditor::PushStep(int mask, sUndoSide& side, cStage& stage) {
  for (;;) {
    const int depth = stage.m_nUndoDepth;
    if (depth <= 0 || m_bTestPlay || side.vStep.size() < static_cast<size_t>(depth)) return;
    // The oldest step (or an unused one) becomes the newest: the steps move without a copy.
    RotateSide(side, depth, true);
    try {
      CheckAllocation();
      side.vMask[0] = mask;
      sUndoStep& step = side.vStep[0];
      RestoreLayers(LayersOf(step), LayersOf(stage), mask, stage);
      if (side.nCount < depth) ++side.nCount;
      return;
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
  if (stage.m_nUndoDepth <= 0 || from.nCount <= 0) return false;
  const int mask = from.vMask[0];
  PushStep(mask, to, stage);
  if (from.nCount <= 0) return false;  // a failed allocation took the depth away
  RestoreLayers(LayersOf(stage), LayersOf(from.vStep[0]), mask, stage);
  ReapplyInheritance(stage, mask);
  RotateSide(from, from.nCount, false);
  --from.nCount;
  return true;
}

bool cStageEditor::Undo(cStage& stage) { return StepOver(m_Undo, m_Redo, stage); }
bool cStageEditor::Redo(cStage& stage) { return StepOver(m_Redo, m_Undo, stage); }

void cStageEditor::ClearHistory() {
  m_Undo = sUndoSide();
  m_Redo = sUndoSide();
}

void cStageEditor::PushUndo(cStage& stage, int mask) {
  PushStep(mask, m_Undo, stage);
  m_Redo.nCount = 0;
  NotifyUndo();
}

void cStageEditor::PushUndoForLayer(cStage& stage, int layer) { PushUndo(stage, UndoMaskOfLayer(layer)); }

void cStageEditor::ClearUndo() {
  ClearHistory();
  NotifyUndo();
}

void cStageEditor::NotifyUndo() {
  if (m_lpView) m_lpView->OnUndoChanged();
}
