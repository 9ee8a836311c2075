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

uint64_t s_nWholeStageWrites = 0;

// What a save of the open stage writes, its cells included.
std::vector<uint8_t> WholeStageBytes() {
  ++s_nWholeStageWrites;
  return SavedBytes(g_Stage);
}

// The stage's settings and palettes without its cells (no cell is copied).
void MakeFrame(cStage& frame, const cStage& stage) {
  frame.CopySettings(stage, 0);
  frame.m_vBlock.clear();
  frame.m_vChara.clear();
  frame.m_vItem.clear();
  frame.m_vBlockPalette = stage.m_vBlockPalette;
  frame.m_vCharaPalette = stage.m_vCharaPalette;
  frame.m_vItemPalette = stage.m_vItemPalette;
}

// What a save of the stage writes but for its cells: its settings and its palettes, checked
// as a save checks them.
std::vector<uint8_t> FrameBytes(const cStage& stage) {
  cStage frame;
  MakeFrame(frame, stage);
  return SavedBytes(frame);
}

// What a save writes of a stage of one cell with the open stage's settings and palettes,
// the cell put by put(stage).
template <class Put>
std::vector<uint8_t> OneCellBytes(Put put) {
  cStage frame;
  MakeFrame(frame, g_Stage);
  if (!frame.SetSize(1, 1, 0, 0)) return {};
  put(frame);
  return SavedBytes(frame);
}

// Whether an entry that a cell value may take fields from by number differs between the
// two lists (one beyond either list's end counts as changed).
template <class T>
bool EntryChanged(const V<T>& before, const V<T>& now, int number) {
  if (number < 0) return false;
  const auto at = static_cast<size_t>(number);
  if (at >= before.size() || at >= now.size()) return before.size() != now.size();
  return !(before[at] == now[at]);
}

// Whether a value of the layer takes fields from a common palette entry that changed.
template <class T>
bool TakesChangedEntry(const cCellLayer<T>& layer, const V<T>& before, const V<T>& now) {
  bool takes = false;
  layer.ForEachValue([&](const T& value) {
    takes = takes || (value.m_cInheritKind == INHERIT_COMMON && EntryChanged(before, now, value.m_sInheritNum));
  });
  return takes;
}

}  // namespace

uint64_t WholeStageWrites() { return s_nWholeStageWrites; }

std::vector<uint8_t> SavedCellBytes(const cEdBlock& value) {
  return OneCellBytes([&value](cStage& stage) { stage.m_vBlock.Set(0, value); });
}
std::vector<uint8_t> SavedCellBytes(const cEdChara& value) {
  return OneCellBytes([&value](cStage& stage) { stage.SetCharaCell(0, value); });
}
std::vector<uint8_t> SavedCellBytes(const cEdItem& value) {
  return OneCellBytes([&value](cStage& stage) { stage.m_vItem.Set(0, value); });
}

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

cSavedWatch::cSavedWatch() : m_vStage(WholeStageBytes()), m_vCommon(SavedBytes(g_CommonPalette)) {}

void cSavedWatch::Mark() {
  if (!g_StageEditor.m_bStageChanged && WholeStageBytes() != m_vStage) g_StageEditor.m_bStageChanged = 1;
  if (SavedBytes(g_CommonPalette) != m_vCommon) g_StageEditor.m_bCommonChanged = 1;
}

cPaletteWatch::cPaletteWatch()
    : m_vFrame(FrameBytes(g_Stage)),
      m_vCommon(SavedBytes(g_CommonPalette)),
      m_vBlock(g_CommonPalette.m_vBlock),
      m_vChara(g_CommonPalette.m_vChara),
      m_vItem(g_CommonPalette.m_vItem) {}

void cPaletteWatch::Mark() {
  cStageEditor& editor = g_StageEditor;
  const bool common = SavedBytes(g_CommonPalette) != m_vCommon;
  if (common) editor.m_bCommonChanged = 1;
  if (editor.m_bStageChanged) return;
  if (FrameBytes(g_Stage) != m_vFrame) {
    editor.m_bStageChanged = 1;
    return;
  }
  // The cells changed only where they take fields from a common palette entry that did.
  cCommonPalette& now = g_CommonPalette;
  if (!common || !(TakesChangedEntry(g_Stage.m_vBlock, m_vBlock, now.m_vBlock) ||
                   TakesChangedEntry(g_Stage.m_vChara, m_vChara, now.m_vChara) ||
                   TakesChangedEntry(g_Stage.m_vItem, m_vItem, now.m_vItem)))
    return;
  // A save gives each cell its inheritance again: written with the entries as they were,
  // the stage writes what it wrote before the edit.
  const auto swapLists = [&] {
    now.m_vBlock.swap(m_vBlock);
    now.m_vChara.swap(m_vChara);
    now.m_vItem.swap(m_vItem);
  };
  swapLists();
  const std::vector<uint8_t> before = WholeStageBytes();
  swapLists();
  if (WholeStageBytes() != before) editor.m_bStageChanged = 1;
}
