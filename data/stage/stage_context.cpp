/*
 * Lets a stage's entries see that stage's own palettes, by laying them over the thread's current
 * context, and holds one process-wide hook for new entries' defaults.
 */
#include "data/stage/stage_context.h"

#include <atomic>

#include "data/stage/stage.h"

namespace {
std::atomic<StagePaletteDefaultFn> g_fnStagePaletteDefault{nullptr};
}  // namespace

sPaletteContext StageContext(const cStage& stage) {
  // The context holds pointers, not copies, so the stage must outlive it.
  sPaletteContext ctx = CurrentPaletteContext();
  ctx.pStageBlock = &stage.m_vBlockPalette;
  ctx.pStageChara = &stage.m_vCharaPalette;
  ctx.pStageItem = &stage.m_vItemPalette;
  return ctx;
}

void SetStagePaletteDefaultProvider(StagePaletteDefaultFn fn) { g_fnStagePaletteDefault.store(fn); }

// An installed provider ignores groups; only the fallback sizes its flags by it.
sStagePaletteDefault StagePaletteDefault(int entryType, int groups) {
  if (StagePaletteDefaultFn fn = g_fnStagePaletteDefault.load()) return fn(entryType);
  sStagePaletteDefault d;
  d.vFlags.assign(static_cast<size_t>(groups), 0);
  return d;
}
