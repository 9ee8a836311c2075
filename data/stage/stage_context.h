// What a stage's entries look at: the palette context with the stage's own
// palettes as "the stage palette", and the defaults with which a new stage
// palette entry inherits (the project options' 「ステージ」 situation).
#pragma once

#include <cstdint>

#include "data/palette/palette_context.h"
#include "runtime/base/containers.h"

class cStage;

// The current context of this thread, with the stage's palettes as source kind 2.
sPaletteContext StageContext(const cStage& stage);

// Source kind and flags that a new stage palette entry of one entry type
// (0 block, 1 character, 2 item) gets.
struct sStagePaletteDefault {
  int nKind = 0;
  V<uint8_t> vFlags;
};
using StagePaletteDefaultFn = sStagePaletteDefault (*)(int entryType);

// The program installs the function that reads its project options; without
// one, a new project's defaults hold: kind 0 ("継承しない"), every flag 0.
void SetStagePaletteDefaultProvider(StagePaletteDefaultFn fn);
sStagePaletteDefault StagePaletteDefault(int entryType, int groups);
