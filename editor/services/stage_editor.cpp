#include "editor/services/stage_editor.h"

#include <memory>
#include <vector>

#include "data/global/globals.h"
#include "data/stage/stage.h"
#include "runtime/base/datarecord.h"

namespace {

// What a save of the record writes, taken from a copy (a save checks the record first);
// empty when it cannot be written.
template <class T>
std::vector<uint8_t> SavedBytes(const T& record) {
  T copy(record);
  std::unique_ptr<cDataFile> fp(cDataFile::InMemory());
  if (!fp || !copy.Write(fp.get())) return {};
  return fp->Bytes();
}

}  // namespace

cStageEditor::cStageEditor() { Reset(); }

cStageEditor& StageEditor() {
  static cStageEditor editor;
  return editor;
}

void cStageEditor::Reset() {
  m_bOpen = 0;
  m_bStageChanged = 0;
  m_bCommonChanged = 0;
  m_nEditLayer = LAYER_BLOCK;
  m_nLayerBack = LAYER_BLOCK;
  m_nPenKind = PEN_NORMAL;
  m_nDrawMode = DRAW_NORMAL;
  m_nRightClickMode = 0;
  m_nCurScope = 0;
  m_nCurIndex = 0;
  m_ptSelect = {-1, -1};
  m_ptLine = {};
  m_ptRect = {};
  m_ptStroke = {};
  m_bStroke = 0;
  m_nRectWidth = 1;
  m_nRectHeight = 1;
  m_nPenWidth = 1;
  m_nPenHeight = 1;
  m_bDrag = 0;
  m_nEditTarget = EDIT_CELL;
  m_nEditIndex = 0;
  m_lpEditBlock = nullptr;
  m_lpEditChara = nullptr;
  m_lpEditItem = nullptr;
  m_lpBlockDataSheet = nullptr;
  m_lpCharaDataSheet = nullptr;
  m_lpItemDataSheet = nullptr;
  for (int32_t& v : m_nCondValue) v = 0;
  ClearPaletteClip();
  m_Clip.nIndex = 0;
  m_Clip.nScope = 0;
  m_vPenBlock.Reset(1);
  m_vPenChara.Reset(1);
  m_vPenItem.Reset(1);
  m_strStagePath.Set("");
  m_bTestPlay = 0;
}

void cStageEditor::SetEditLayer(int layer) {
  if (layer < LAYER_BLOCK || layer > LAYER_ITEM) {
    ClearPaletteClip();
    return;
  }
  if (layer != m_nEditLayer) {
    SaveLayerPen(m_nEditLayer);
    LoadLayerPen(layer);
  }
  m_nEditLayer = layer;
  if (m_lpView) m_lpView->OnEditLayerChanged(layer);
  SetPenKind(m_nPenKind);
  if (m_lpView) m_lpView->OnPenToolChanged(layer, m_nPenKind);
  ClearPaletteClip();
}

void cStageEditor::SwitchLayerKeep(int layer) {
  m_nLayerBack = m_nEditLayer;
  SetEditLayer(layer);
}

void cStageEditor::SelectLayer(int layer) {
  m_nLayerBack = layer;
  SetEditLayer(layer);
}

void cStageEditor::NextEditLayer() { SelectLayer((m_nEditLayer + 1) % 3); }

void cStageEditor::SetPenKind(int tool) {
  m_nPenKind = tool;
  static const int kMode[] = {DRAW_NORMAL, DRAW_LINE, DRAW_RECT, DRAW_FILL, DRAW_FILL};
  if (tool >= 0 && tool <= PEN_EDITDATA) m_nDrawMode = kMode[tool];
}

void cStageEditor::SetRightClickMode(int mode) {
  m_nRightClickMode = mode;
  ClearPaletteClip();
}

void cStageEditor::ClearPaletteClip() {
  m_Clip.bValid = 0;
  m_Clip.bCut = 0;
  m_Clip.Block.Clear();
  m_Clip.Chara.Clear();
  m_Clip.Item.Clear();
}

void cStageEditor::SaveLayerPen(int layer) {
  if (layer < LAYER_BLOCK || layer > LAYER_ITEM) return;
  m_LayerRange[layer] = {m_nCurIndex, m_nPenWidth, m_nPenHeight};
}

void cStageEditor::LoadLayerPen(int layer) {
  if (layer < LAYER_BLOCK || layer > LAYER_ITEM) return;
  m_nCurIndex = m_LayerRange[layer].nIndex;
  m_nPenWidth = m_LayerRange[layer].nWidth;
  m_nPenHeight = m_LayerRange[layer].nHeight;
}

cSavedWatch::cSavedWatch() : m_vStage(SavedBytes(g_Stage)), m_vCommon(SavedBytes(g_CommonPalette)) {}

void cSavedWatch::Mark() {
  if (SavedBytes(g_Stage) != m_vStage) g_StageEditor.m_bStageChanged = 1;
  if (SavedBytes(g_CommonPalette) != m_vCommon) g_StageEditor.m_bCommonChanged = 1;
}
