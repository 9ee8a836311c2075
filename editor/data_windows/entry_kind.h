// What differs between the three kinds of palette entries (blocks, characters, items), for
// every window that handles entries of any kind (the palette windows and the data windows'
// pages): the kind's palettes, its cells, its default entry, the editing state's pointer
// to the entry under edit, its pen and clipboard, its chip drawer and its sheet's
// remembered page.
#pragma once

#include "data/global/globals.h"
#include "data/palette/edblock.h"
#include "data/palette/edchara.h"
#include "data/palette/editem.h"
#include "editor/services/chips.h"
#include "editor/services/editconfig.h"
#include "editor/services/stage_editor.h"

template <class T>
struct sEntryKind;

template <>
struct sEntryKind<cEdBlock> {
  static constexpr int kLayer = LAYER_BLOCK;
  static V<cEdBlock>& Common() { return g_CommonPalette.m_vBlock; }
  static V<cEdBlock>& Stage() { return g_Stage.m_vBlockPalette; }
  static cCellLayer<cEdBlock>& Cells() { return g_Stage.m_vBlock; }
  static const cEdBlock& Default() { return g_PrjOption.m_DefBlock; }
  static cEdBlock*& Edited() { return lpEditBlock; }
  // The entry becomes the one under edit, its working copy taken.
  static void Edit(cStageEditor& e, cEdBlock& entry) {
    e.m_WorkBlock = entry;
    e.m_lpEditBlock = &entry;
  }
  static V<cEdBlock>& Pen(cStageEditor& e) { return e.m_vPenBlock; }
  static cEntryClip<cEdBlock>& Clip(cStageEditor& e) { return e.m_Clip.Block; }
  static void RefreshStage() { g_Stage.UpdateBlockInheritStage(); }
  static void RefreshCommon() { g_Stage.UpdateBlockInheritCommon(); }
  static void Draw(cBitmapDC& dc, int x, int y, const cEdBlock& entry) { DrawBlockChip(dc, x, y, entry, 0); }
  static int32_t& SheetPage() { return EditConfig.m_nBlockSheetPage; }
};

template <>
struct sEntryKind<cEdChara> {
  static constexpr int kLayer = LAYER_CHARA;
  static V<cEdChara>& Common() { return g_CommonPalette.m_vChara; }
  static V<cEdChara>& Stage() { return g_Stage.m_vCharaPalette; }
  static cCellLayer<cEdChara>& Cells() { return g_Stage.m_vChara; }
  static const cEdChara& Default() { return g_PrjOption.m_DefChara; }
  static cEdChara*& Edited() { return lpEditChara; }
  static void Edit(cStageEditor& e, cEdChara& entry) {
    e.m_WorkChara = entry;
    e.m_lpEditChara = &entry;
  }
  static V<cEdChara>& Pen(cStageEditor& e) { return e.m_vPenChara; }
  static cEntryClip<cEdChara>& Clip(cStageEditor& e) { return e.m_Clip.Chara; }
  static void RefreshStage() { g_Stage.UpdateCharaInheritStage(); }
  static void RefreshCommon() { g_Stage.UpdateCharaInheritCommon(); }
  static void Draw(cBitmapDC& dc, int x, int y, const cEdChara& entry) { DrawCharaChip(dc, x, y, entry, 0); }
  static int32_t& SheetPage() { return EditConfig.m_nCharaSheetPage; }
};

template <>
struct sEntryKind<cEdItem> {
  static constexpr int kLayer = LAYER_ITEM;
  static V<cEdItem>& Common() { return g_CommonPalette.m_vItem; }
  static V<cEdItem>& Stage() { return g_Stage.m_vItemPalette; }
  static cCellLayer<cEdItem>& Cells() { return g_Stage.m_vItem; }
  static const cEdItem& Default() { return g_PrjOption.m_DefItem; }
  static cEdItem*& Edited() { return lpEditItem; }
  static void Edit(cStageEditor& e, cEdItem& entry) {
    e.m_WorkItem = entry;
    e.m_lpEditItem = &entry;
  }
  static V<cEdItem>& Pen(cStageEditor& e) { return e.m_vPenItem; }
  static cEntryClip<cEdItem>& Clip(cStageEditor& e) { return e.m_Clip.Item; }
  static void RefreshStage() { g_Stage.UpdateItemInheritStage(); }
  static void RefreshCommon() { g_Stage.UpdateItemInheritCommon(); }
  static void Draw(cBitmapDC& dc, int x, int y, const cEdItem& entry) { DrawItemChip(dc, x, y, entry, 0); }
  static int32_t& SheetPage() { return EditConfig.m_nItemSheetPage; }
};
