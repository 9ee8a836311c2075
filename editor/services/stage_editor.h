// The stage editing state: everything about the editing of the open stage that outlives a
// window (the stage path and its flags, the edit layer, the pen tool and the pen, the
// palette clipboard, the subject of an open data window, the anchors of the canvas tools)
// and the undo history of the stage's three placement layers.
//
// There is one, StageEditor(); the names the data windows use for their share of it
// (bStageChanged, nEditTarget, lpEditChara, ...) are views of its fields.
#pragma once

#include <cstdint>
#include <vector>

#include "data/palette/edblock.h"
#include "data/palette/edchara.h"
#include "data/palette/editem.h"
#include "data/palette/inherit.h"
#include "editor/services/undo_history.h"
#include "runtime/base/containers.h"
#include "runtime/base/cstr.h"

class cStage;
class cBlockDataSheet;
class cCharaDataSheet;
class cItemDataSheet;

// Pen tools of the palette windows' tool bar.
enum ePenTool : int { PEN_NORMAL = 0, PEN_LINE = 1, PEN_RECT = 2, PEN_FILL = 3, PEN_EDITDATA = 4 };
// Drawing modes of the canvas: the pen tool's, or a right-button selection.
enum eDrawMode : int { DRAW_NORMAL = 0, DRAW_LINE = 1, DRAW_RECT = 2, DRAW_FILL = 3, DRAW_SELECT = 5 };
// Edit layers, and the palette kinds of the same numbers.
enum eEditLayer : int { LAYER_BLOCK = 0, LAYER_CHARA = 1, LAYER_ITEM = 2 };
// Subjects of an open data window.
enum eEditTarget : int { EDIT_CELL = 0, EDIT_STAGE_PALETTE = 1, EDIT_COMMON_PALETTE = 2, EDIT_PRJ_OPTION = 3 };

// The pen remembered per edit layer: the entry it was loaded from and its size.
struct LAYERRANGE {
  int32_t nIndex = 0;
  int32_t nWidth = 1;
  int32_t nHeight = 1;
};

struct sCellPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// What the stage editing window shows of the state. The program installs its shell as the
// view, which hands each call to the stage editing window of the moment.
class iStageEditorView {
 public:
  virtual ~iStageEditorView() = default;
  // The edit layer changed: the layer menu and buttons, and the palette windows of it.
  virtual void OnEditLayerChanged(int layer) = 0;
  // The pen tool buttons of the layer's two palette windows show the tool.
  virtual void OnPenToolChanged(int layer, int tool) = 0;
  // The undo and redo counts changed: tool bar buttons and menu.
  virtual void OnUndoChanged() = 0;
};

class cStageEditor {
 public:
  cStageEditor();
  cStageEditor(const cStageEditor&) = delete;
  cStageEditor& operator=(const cStageEditor&) = delete;

  // Back to the start values; the history stays.
  void Reset();

  void SetEditLayer(int layer);
  // Switches layers remembering the current one (to return to after a data window).
  void SwitchLayerKeep(int layer);
  // Switches layers for good.
  void SelectLayer(int layer);
  // The next layer: blocks, charas, items, blocks.
  void NextEditLayer();
  // The pen tool; the drawing mode follows it (which ends a selection).
  void SetPenKind(int tool);
  void SetRightClickMode(int mode);
  void ClearPaletteClip();
  void SaveLayerPen(int layer);
  void LoadLayerPen(int layer);

  // --- Undo history ---
  // Bytes one step is reckoned at: 459 + 1381 + 453 per cell of the pitch x height grid,
  // the pitch taken to the next power of two; 64 bits, so a 512 x 512 stage fits.
  static uint64_t SnapshotSize(int64_t pitch, int64_t height);
  // Empties the history and sizes both sides for the stage's undo depth, lowering that
  // depth (the stage keeps it) when the free memory cannot hold it or when the steps
  // cannot be allocated; a lowered depth is written to the report.
  void SetHistoryDepth(cStage& stage);
  // Stores the masked layers of the stage as the newest step of the side. Nothing while
  // a test play runs, without depth, or while the side is not sized for the depth; true
  // when the step was stored. Where given, `replaced` takes what the step's place held
  // before (the oldest step, or an unused one) with its mask.
  bool PushStep(int mask, sUndoSide& side, cStage& stage, sUndoStep* replaced = nullptr, int* replacedMask = nullptr);
  // One step back or forward on the stage's layers; false when there was none.
  bool Undo(cStage& stage);
  bool Redo(cStage& stage);
  void ClearHistory();

  // What the stage editing window calls: a step of the masked layers (the redo side is
  // emptied); a step of one edit layer; emptying the history. Each tells the view.
  void PushUndo(cStage& stage, int mask);
  void PushUndoForLayer(cStage& stage, int layer);
  void ClearUndo();
  // What an edit calls once it is done: the step PushUndo took for it is given back when
  // the edit changed nothing in the step's layers, so that Ctrl+Z never undoes nothing
  // (and, one step deep, never loses the step before): the history is as it was before
  // the push, the redo side too, and the view is told. True when it was given back.
  // Nothing when the history changed otherwise since that push.
  bool GiveBackUnchangedStep(cStage& stage);

  void SetView(iStageEditorView* view) { m_lpView = view; }
  iStageEditorView* View() const { return m_lpView; }

  // --- Fields ---
  // The open stage file, relative to the project folder (one outside it by its full
  // path); empty when none.
  cStr m_strStagePath;
  int32_t m_bOpen;            // a stage is open
  int32_t m_bStageChanged;    // the stage (and its palette) differs from its file
  int32_t m_bCommonChanged;   // the common palette differs from its file
  int32_t m_nEditLayer;       // eEditLayer
  int32_t m_nLayerBack;       // the layer to return to after a data window switched layers
  int32_t m_nPenKind;         // ePenTool
  int32_t m_nDrawMode;        // eDrawMode
  int32_t m_nRightClickMode;  // 0 a right click opens the data window, 1 the popup menu

  // The pen: per kind pen width x pen height entries, row by row.
  V<cEdBlock> m_vPenBlock;
  V<cEdChara> m_vPenChara;
  V<cEdItem> m_vPenItem;
  int32_t m_nPenWidth;
  int32_t m_nPenHeight;
  int32_t m_nCurScope;  // palette scope the pen was loaded from: 0 common, 1 stage
  int32_t m_nCurIndex;  // its entry; -1 when the pen was taken from the stage

  // The subject of an open data window.
  int32_t m_nEditTarget;  // eEditTarget
  int32_t m_nEditIndex;   // palette index of the edited entry (targets 1 and 2)
  cEdBlock* m_lpEditBlock;
  cEdChara* m_lpEditChara;
  cEdItem* m_lpEditItem;
  cEdBlock m_WorkBlock;  // the working copies the data windows edit
  cEdChara m_WorkChara;
  cEdItem m_WorkItem;
  cBlockDataSheet* m_lpBlockDataSheet;
  cCharaDataSheet* m_lpCharaDataSheet;
  cItemDataSheet* m_lpItemDataSheet;
  int32_t m_nCondValue[3];  // values the condition editors keep between openings

  // The palette windows' clipboard.
  struct sPaletteClip {
    int32_t bValid = 0;
    int32_t nIndex = 0;  // source entry
    int32_t nScope = 0;  // source scope
    int32_t bCut = 0;
    cEntryClip<cEdBlock> Block;
    cEntryClip<cEdChara> Chara;
    cEntryClip<cEdItem> Item;
  } m_Clip;

  // The canvas tools.
  sCellPoint m_ptSelect;  // where the right button went down
  int32_t m_bDrag;        // a line, rectangle or selection drag runs
  sCellPoint m_ptLine;    // where the line drag began
  sCellPoint m_ptRect;    // where the rectangle drag began
  sCellPoint m_ptStroke;  // where the normal pen's stroke stamped last
  int32_t m_bStroke;      // a normal pen's stroke runs: the next stamp joins m_ptStroke
  int32_t m_nRectWidth;
  int32_t m_nRectHeight;

  LAYERRANGE m_LayerRange[3];

  // While a test play runs no step is recorded.
  int32_t m_bTestPlay;

  sUndoSide m_Undo;
  sUndoSide m_Redo;

 private:
  // Moves one step from one side to the other on the stage's layers.
  bool StepOver(sUndoSide& from, sUndoSide& to, cStage& stage);
  // Brings the snapshot of the present up to the stage's masked layers.
  void SyncPresent(cStage& stage, int mask);
  // The depth that the allocated steps allow after a failed allocation: both sides are
  // cut to it and the stage's depth lowered.
  void LowerDepth(cStage& stage, int depth);
  void NotifyUndo();

  iStageEditorView* m_lpView = nullptr;
  sUndoPresent m_Present;
  // The last PushUndo, until the history changes otherwise: what its step replaced, the
  // depth it rotated, and both sides' counts before it.
  struct sTaken {
    bool bValid = false;
    sUndoStep Replaced;
    int nReplacedMask = 0;
    int nDepth = 0;
    int nUndoCount = 0;
    int nRedoCount = 0;
  } m_Taken;
};

// The editor's one stage editing state, built on first use.
cStageEditor& StageEditor();

// What a save of the stage and of the common palette would write, taken when it is
// made, before an edit that may change them: the stage and the common palette through
// each other (a stage palette entry or a cell takes fields from the common palette's
// entries by number), or through a document they refer to (the database, the project
// options). Mark sets the changed flag of each that now writes something else, and
// clears none: the flags follow what a save writes. It writes the whole stage twice: for
// an edit of a document the stage refers to; an edit of the palettes takes a
// cPaletteWatch.
class cSavedWatch {
 public:
  cSavedWatch();
  cSavedWatch(const cSavedWatch&) = delete;
  cSavedWatch& operator=(const cSavedWatch&) = delete;
  void Mark();

 private:
  std::vector<uint8_t> m_vStage;
  std::vector<uint8_t> m_vCommon;
};

// The same flags for an edit of the palettes that writes no cell itself (a cell may take
// new fields from the entries it inherits from): it costs what the palettes cost, not what
// the stage's cells do. The stage writes something else when its settings and palettes
// do, or when a cell takes fields from a common palette entry that changed; only then,
// and only for the cells' part, is the whole stage written, with the common palette as
// it was and as it is.
class cPaletteWatch {
 public:
  cPaletteWatch();
  cPaletteWatch(const cPaletteWatch&) = delete;
  cPaletteWatch& operator=(const cPaletteWatch&) = delete;
  void Mark();

 private:
  std::vector<uint8_t> m_vFrame;  // the stage without its cells
  std::vector<uint8_t> m_vCommon;
  V<cEdBlock> m_vBlock;  // the common palette's entries
  V<cEdChara> m_vChara;
  V<cEdItem> m_vItem;
};

// How many times a watch wrote the whole stage so far (its cells included).
uint64_t WholeStageWrites();

// What a save of the stage writes for a cell of the value, taken alone on a stage of one
// cell with the open stage's settings and palettes: two values that a save writes alike
// give the same bytes. For the edit of one placed cell.
std::vector<uint8_t> SavedCellBytes(const cEdBlock& value);
std::vector<uint8_t> SavedCellBytes(const cEdChara& value);
std::vector<uint8_t> SavedCellBytes(const cEdItem& value);
#define g_StageEditor (StageEditor())

// The names the data windows use for their share of the state.
#define bStageChanged (StageEditor().m_bStageChanged)
#define bCommonChanged (StageEditor().m_bCommonChanged)
#define nEditTarget (StageEditor().m_nEditTarget)
#define nEditIndex (StageEditor().m_nEditIndex)
#define lpEditBlock (StageEditor().m_lpEditBlock)
#define lpEditChara (StageEditor().m_lpEditChara)
#define lpEditItem (StageEditor().m_lpEditItem)
#define lpBlockDataSheet (StageEditor().m_lpBlockDataSheet)
#define lpCharaDataSheet (StageEditor().m_lpCharaDataSheet)
#define lpItemDataSheet (StageEditor().m_lpItemDataSheet)
