// The undo history of a stage's three placement layers: steps that each hold a copy of
// the layers, masks that say which of a step's layers are valid, and the copies between
// a stage's layers and a step's.
#pragma once

#include <cstdint>
#include <vector>

#include "data/palette/edblock.h"
#include "data/palette/edchara.h"
#include "data/palette/editem.h"
#include "data/stage/cell_layer.h"

class cStage;

// The layers a step holds: 1 blocks, 2 charas, 4 items.
enum : int { UNDO_MASK_BLOCK = 1, UNDO_MASK_CHARA = 2, UNDO_MASK_ITEM = 4, UNDO_MASK_ALL = 7 };
// The mask of one edit layer (0 blocks, 1 charas, 2 items); 0 for any other value.
int UndoMaskOfLayer(int layer);

// One step: a copy of each layer, row pitch x height cells each.
struct sUndoStep {
  cCellLayer<cEdBlock> vBlock;
  cCellLayer<cEdChara> vChara;
  cCellLayer<cEdItem> vItem;
};

// One side of the history (undo or redo): its steps, newest first, and their masks;
// nCount of them are valid.
struct sUndoSide {
  std::vector<sUndoStep> vStep;
  std::vector<int> vMask;
  int nCount = 0;
};

// The three layers of a stage or of a step, and the part of the grid that holds cells.
struct sLayerSet {
  cCellLayer<cEdBlock>* lpBlock;
  cCellLayer<cEdChara>* lpChara;
  cCellLayer<cEdItem>* lpItem;
};
sLayerSet LayersOf(cStage& stage);
sLayerSet LayersOf(sUndoStep& step);

// Copies the cells of the stage's width x height from src to dst (the row pitch's columns
// beyond the width are not visited): an occupied source cell is copied in full, an empty
// one only empties the destination cell. The layer of each mask bit is copied.
void RestoreLayers(const sLayerSet& dst, const sLayerSet& src, int mask, const cStage& shape);
// Every occupied cell of the masked layers of the stage takes its inheritance again from
// the palettes as they are now.
void ReapplyInheritance(cStage& stage, int mask);

// Makes the next allocation points of the history fail (a step being sized or a cell
// copied into a step): after `skip` that succeed, `failures` throw std::bad_alloc. Tests
// only; (0, 0) ends it.
void FailUndoAllocationsForTest(int skip, int failures);
