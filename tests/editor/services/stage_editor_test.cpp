#include "editor/services/stage_editor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "data/global/globals.h"
#include "data/stage/stage.h"
#include "platform/core/sysinfo.h"
#include "runtime/base/log.h"
#include "support/temp_folder.h"

namespace {

// A stage of the given size with the undo depth, the free memory faked to `free` bytes,
// and the report written into a temporary folder.
class StageEditorTest : public testing::Test {
 protected:
  TempFolder folder;
  cStage stage;
  cStageEditor editor;

  void SetUp() override {
    GlobalData();  // the program's palette context
    OpenReportFile("Report_Editor.txt");
    SetFree(ULONGLONG{1} << 40);
    stage.SetDefault();
  }
  void TearDown() override {
    SetAvailablePhysicalMemoryForTest(nullptr);
    FailUndoAllocationsForTest(0, 0);
    ResetLogsForTest();
  }
  void SetFree(ULONGLONG bytes) {
    free_ = bytes;
    SetAvailablePhysicalMemoryForTest(&free_);
  }
  void Size(int w, int h, int depth) {
    stage.SetSize(w, h, 0, 0);
    stage.m_nUndoDepth = depth;
    editor.SetHistoryDepth(stage);
  }
  // The graphic numbers of the first cells of row 0 of a layer.
  template <class T>
  static std::vector<int> Row(const cCellLayer<T>& layer, int n) {
    std::vector<int> v;
    for (int x = 0; x < n; ++x) v.push_back(layer[static_cast<size_t>(x)].m_sGraphic);
    return v;
  }
  void PaintBlock(int x, int graphic) {
    editor.PushUndoForLayer(stage, LAYER_BLOCK);
    stage.m_vBlock[static_cast<size_t>(x)].m_sGraphic = static_cast<int16_t>(graphic);
  }
  static std::string Report() {
    std::ifstream in("Report_Editor.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  ULONGLONG free_ = 0;
};

TEST_F(StageEditorTest, DepthIsBoundedByFreeMemoryIn64Bits) {
  EXPECT_EQ(8805120u, cStageEditor::SnapshotSize(128, 30));
  EXPECT_EQ(8805120u, cStageEditor::SnapshotSize(100, 30));  // taken to the power of two
  EXPECT_EQ(601096192u, cStageEditor::SnapshotSize(512, 512));
  struct Case {
    int w, h, depth;
    ULONGLONG free;
    int expected;
  };
  const Case cases[] = {
      {100, 30, 10, 100000000, 5},   // (F - S) / 2S
      {100, 30, 10, 184907520, 10},  // S + 2 S D exactly
      {100, 30, 10, 184907519, 9},
      {100, 30, 3, 8805119, 0},  // less than one snapshot
      {100, 30, 0, 100000000, 0},
      // 9 S is 5.4 GB: in 32 bits the sum wraps to 1.1 GB and 3 GB seemed enough for 4.
      {512, 512, 4, ULONGLONG{3} << 30, 2},
      {512, 512, 4, ULONGLONG{6} << 30, 4},  // a figure above 4 GB is kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " depth " << c.depth << " free " << c.free);
    SetFree(c.free);
    Size(c.w, c.h, c.depth);
    EXPECT_EQ(c.expected, stage.m_nUndoDepth);
    EXPECT_EQ(static_cast<size_t>(c.expected), editor.m_Undo.vStep.size());
    EXPECT_EQ(static_cast<size_t>(c.expected), editor.m_Redo.vStep.size());
    const bool forced = c.expected != c.depth;
    const std::string line = "元に戻せる回数を " + std::to_string(c.expected) + "回 に強制変更！\r\n";
    EXPECT_EQ(forced, Report().find(line) != std::string::npos);
    OpenReportFile("Report_Editor.txt");
  }
}

TEST_F(StageEditorTest, AFailedAllocationLowersTheDepth) {
  // Sizing: the fourth step (redo side of the second pair) cannot be had.
  FailUndoAllocationsForTest(3, 1);
  Size(20, 15, 3);
  EXPECT_EQ(1, stage.m_nUndoDepth);
  EXPECT_EQ(1u, editor.m_Undo.vStep.size());
  EXPECT_EQ(1u, editor.m_Redo.vStep.size());
  EXPECT_NE(std::string::npos, Report().find("元に戻せる回数を 1回 に強制変更！"));

  // Recording: the first copy fails; one place less, and the step is recorded after all.
  Size(20, 15, 3);
  PaintBlock(0, 1);
  PaintBlock(1, 2);
  FailUndoAllocationsForTest(0, 1);
  PaintBlock(2, 3);
  EXPECT_EQ(2, stage.m_nUndoDepth);
  EXPECT_EQ(2, editor.m_Undo.nCount);
  EXPECT_TRUE(editor.Undo(stage));
  EXPECT_EQ((std::vector<int>{1, 2, 0}), Row(stage.m_vBlock, 3));
  EXPECT_TRUE(editor.Undo(stage));
  EXPECT_EQ((std::vector<int>{1, 0, 0}), Row(stage.m_vBlock, 3));
  EXPECT_FALSE(editor.Undo(stage));  // the oldest step went with the lowered depth
}

TEST_F(StageEditorTest, UndoRedoAndTheRedoRule) {
  Size(20, 15, 3);
  PaintBlock(0, 1);
  editor.PushUndoForLayer(stage, LAYER_CHARA);
  stage.m_vChara[0].m_sGraphic = 7;
  // Two undos restore the stage as before both edits, two redos bring both back.
  EXPECT_TRUE(editor.Undo(stage));
  EXPECT_EQ(0, stage.m_vChara[0].m_sGraphic);
  EXPECT_EQ(1, stage.m_vBlock[0].m_sGraphic);
  EXPECT_TRUE(editor.Undo(stage));
  EXPECT_EQ(0, stage.m_vBlock[0].m_sGraphic);
  EXPECT_FALSE(editor.Undo(stage));
  EXPECT_TRUE(editor.Redo(stage));
  EXPECT_TRUE(editor.Redo(stage));
  EXPECT_EQ(1, stage.m_vBlock[0].m_sGraphic);
  EXPECT_EQ(7, stage.m_vChara[0].m_sGraphic);
  EXPECT_FALSE(editor.Redo(stage));
  // A new edit after one undo empties the redo side.
  EXPECT_TRUE(editor.Undo(stage));
  PaintBlock(1, 4);
  EXPECT_EQ(0, editor.m_Redo.nCount);
  EXPECT_FALSE(editor.Redo(stage));

  // Depth 3: after four edits only the last three can be undone.
  Size(20, 15, 3);
  for (int x = 0; x < 4; ++x) PaintBlock(x, 10 + x);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(editor.Undo(stage));
  EXPECT_FALSE(editor.Undo(stage));
  EXPECT_EQ((std::vector<int>{10, 4, 0, 0}), Row(stage.m_vBlock, 4));

  // While a test play runs nothing is recorded, and what was recorded still undoes.
  Size(20, 15, 3);
  PaintBlock(0, 5);
  editor.m_bTestPlay = 1;
  PaintBlock(1, 6);
  EXPECT_EQ(1, editor.m_Undo.nCount);
  EXPECT_TRUE(editor.Undo(stage));
  EXPECT_EQ((std::vector<int>{10, 4}), Row(stage.m_vBlock, 2));
}

// An edit that changed nothing in its step's layers gives the step back: the history is
// as before it, the oldest step it took the place of in a full history too, and the redo
// side; an edit that changed anything in them keeps its step.
TEST_F(StageEditorTest, AStepOfAnEditThatChangedNothingIsGivenBack) {
  Size(20, 15, 2);
  // An edit as the canvas makes it: the step, the cells written, the check.
  const auto edit = [&](int mask, int layer, int x, int graphic) {
    editor.PushUndo(stage, mask);
    const auto i = static_cast<size_t>(x);
    if (layer == LAYER_BLOCK) {
      cEdBlock block(std::as_const(stage.m_vBlock)[i]);
      block.m_sGraphic = static_cast<int16_t>(graphic);
      stage.m_vBlock.Set(i, block);
    } else {
      cEdChara chara(std::as_const(stage.m_vChara)[i]);
      chara.m_sGraphic = static_cast<int16_t>(graphic);
      stage.m_vChara.Set(i, chara);
    }
    return editor.GiveBackUnchangedStep(stage);
  };
  EXPECT_FALSE(edit(UNDO_MASK_BLOCK, LAYER_BLOCK, 0, 1));
  EXPECT_FALSE(edit(UNDO_MASK_BLOCK, LAYER_BLOCK, 1, 2));  // the history is full
  EXPECT_TRUE(edit(UNDO_MASK_BLOCK, LAYER_BLOCK, 1, 2));   // the cell holds it already
  EXPECT_TRUE(edit(UNDO_MASK_ALL, LAYER_BLOCK, 0, 1));
  EXPECT_TRUE(edit(UNDO_MASK_CHARA, LAYER_BLOCK, 2, 0));  // nothing in the step's layer
  EXPECT_EQ(editor.m_Undo.nCount, 2);
  EXPECT_FALSE(editor.GiveBackUnchangedStep(stage));  // nothing was pushed since
  EXPECT_TRUE(editor.Undo(stage));
  EXPECT_EQ((std::vector<int>{1, 0}), Row(stage.m_vBlock, 2));
  EXPECT_FALSE(editor.GiveBackUnchangedStep(stage));  // the history changed since the push
  // Nothing changed again: the redo side stays.
  EXPECT_TRUE(edit(UNDO_MASK_BLOCK, LAYER_BLOCK, 0, 1));
  EXPECT_EQ(editor.m_Redo.nCount, 1);
  EXPECT_TRUE(editor.Undo(stage));
  EXPECT_EQ((std::vector<int>{0, 0}), Row(stage.m_vBlock, 2));
  EXPECT_FALSE(editor.Undo(stage));
  EXPECT_TRUE(editor.Redo(stage));
  EXPECT_TRUE(editor.Redo(stage));
  EXPECT_EQ((std::vector<int>{1, 2}), Row(stage.m_vBlock, 2));
  // A step of all layers that changed one of them stays, and undoes it.
  EXPECT_FALSE(edit(UNDO_MASK_ALL, LAYER_CHARA, 3, 6));
  EXPECT_TRUE(editor.Undo(stage));
  EXPECT_EQ(0, std::as_const(stage.m_vChara)[3].m_sGraphic);
}

TEST_F(StageEditorTest, MasksSayWhichLayersAStepRestores) {
  Size(20, 15, 2);
  editor.PushUndo(stage, UNDO_MASK_ALL);
  stage.m_vBlock[3].m_sGraphic = 1;
  stage.m_vChara[3].m_sGraphic = 2;
  stage.m_vItem[3].m_sGraphic = 3;
  editor.PushUndo(stage, UNDO_MASK_ITEM);
  stage.m_vBlock[4].m_sGraphic = 1;  // outside the step's mask: stays through its undo
  stage.m_vItem[4].m_sGraphic = 3;
  EXPECT_TRUE(editor.Undo(stage));
  EXPECT_EQ(1, stage.m_vBlock[4].m_sGraphic);
  EXPECT_EQ(0, stage.m_vItem[4].m_sGraphic);
  EXPECT_EQ(3, stage.m_vItem[3].m_sGraphic);
  EXPECT_TRUE(editor.Undo(stage));  // mask 7: all three layers at once
  EXPECT_EQ(0, stage.m_vBlock[3].m_sGraphic);
  EXPECT_EQ(0, stage.m_vChara[3].m_sGraphic);
  EXPECT_EQ(0, stage.m_vItem[3].m_sGraphic);
  EXPECT_EQ(0, stage.m_vBlock[4].m_sGraphic);
  // The redo of the mask-7 step brings the three layers back, the item step only items.
  EXPECT_TRUE(editor.Redo(stage));
  EXPECT_EQ(2, stage.m_vChara[3].m_sGraphic);
  EXPECT_EQ(UNDO_MASK_ALL, editor.m_Undo.vMask[0]);
}

TEST_F(StageEditorTest, RestoredCellsTakeThePalettesAsTheyAreNow) {
  Size(20, 15, 2);
  stage.m_vBlockPalette.Reset(2);
  cEdBlock& source = stage.m_vBlockPalette[1];
  source.m_sGraphic = 4;
  source.m_strName.Set("old");
  cEdBlock placed = source;
  placed.m_cInheritKind = INHERIT_STAGE;
  placed.m_sInheritNum = 1;
  placed.m_bbInherit[0] = 1;  // the name
  stage.m_vBlock[0] = placed;
  PaintBlock(1, 9);  // a neighbouring cell
  source.m_strName.Set("new");
  EXPECT_TRUE(editor.Undo(stage));
  EXPECT_STREQ("new", stage.m_vBlock[0].m_strName.GetStr());
  EXPECT_EQ(0, stage.m_vBlock[1].m_sGraphic);
}

// The graphic numbers of every cell of the stage's three layers.
std::vector<int> Cells(const cStage& stage) {
  std::vector<int> v;
  for (int y = 0; y < stage.m_nHeight; ++y) {
    for (int x = 0; x < stage.m_nWidth; ++x) {
      const auto i = static_cast<size_t>(stage.CellIndex(x, y));
      v.push_back(stage.m_vBlock[i].m_sGraphic);
      v.push_back(stage.m_vChara[i].m_sGraphic);
      v.push_back(stage.m_vItem[i].m_sGraphic);
    }
  }
  return v;
}

// Steps share what did not change: random edits of random masks, each recorded, are
// undone and redone one by one and compared with the stage as it was, on grids whose
// runs of 64 cells fill a row (40 wide, pitch 64) or span two rows with cells beyond the
// width (20 wide, pitch 32); a second history on the same stage takes the write notes
// away in between.
TEST_F(StageEditorTest, StepsShareWhatDidNotChange) {
  for (int width : {40, 20}) {
    SCOPED_TRACE(width);
    stage.SetDefault();
    Size(width, 15, 9);
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
      seed = seed * 214013u + 2531011u;
      return (seed >> 16) % n;
    };
    std::vector<std::vector<int>> states{Cells(stage)};
    for (int edit = 0; edit < 9; ++edit) {
      const int mask = 1 + static_cast<int>(next(7));
      editor.PushUndo(stage, mask);
      for (int k = 0; k < 1 + static_cast<int>(next(5)); ++k) {
        const auto i = static_cast<size_t>(stage.CellIndex(static_cast<int>(next(width)), static_cast<int>(next(15))));
        const auto g = static_cast<int16_t>(next(3));  // 0 empties the cell
        if (mask & 1) stage.m_vBlock[i].m_sGraphic = g;
        if (mask & 2) stage.m_vChara[i].m_sGraphic = g;
        if (mask & 4) stage.m_vItem[i].m_sGraphic = g;
      }
      if (edit == 4) {
        cStageEditor other;
        other.SetHistoryDepth(stage);  // clears the notes of these edits: this history must look again
      }
      states.push_back(Cells(stage));
    }
    for (int k = 9; k > 0; --k) {
      ASSERT_TRUE(editor.Undo(stage));
      EXPECT_EQ(states[static_cast<size_t>(k - 1)], Cells(stage)) << "undo to " << k - 1;
    }
    for (int k = 1; k <= 9; ++k) {
      ASSERT_TRUE(editor.Redo(stage));
      EXPECT_EQ(states[static_cast<size_t>(k)], Cells(stage)) << "redo to " << k;
    }
  }

  // A one-cell edit of a 512 x 512 stage: the new step shares every run but the cell's.
  Size(512, 512, 2);
  editor.PushUndo(stage, UNDO_MASK_ALL);
  stage.m_vBlock[static_cast<size_t>(stage.CellIndex(300, 200))].m_sGraphic = 1;
  editor.PushUndo(stage, UNDO_MASK_ALL);
  const auto& newer = editor.m_Undo.vStep[0].Block.vRun;
  const auto& older = editor.m_Undo.vStep[1].Block.vRun;
  ASSERT_EQ(4096u, newer.size());
  size_t differ = 0;
  for (size_t r = 0; r < newer.size(); ++r) differ += newer[r] != older[r];
  EXPECT_EQ(1u, differ);
  EXPECT_EQ(editor.m_Undo.vStep[0].Chara.vRun, editor.m_Undo.vStep[1].Chara.vRun);
}

// Records what the state tells the stage window.
class RecordingView : public iStageEditorView {
 public:
  std::vector<std::string> calls;
  void OnEditLayerChanged(int layer) override { calls.push_back("layer " + std::to_string(layer)); }
  void OnPenToolChanged(int layer, int tool) override {
    calls.push_back("pen " + std::to_string(layer) + " " + std::to_string(tool));
  }
  void OnUndoChanged() override { calls.push_back("undo"); }
};

TEST_F(StageEditorTest, LayersKeepTheirPenAndToolsSetTheDrawingMode) {
  RecordingView view;
  editor.SetView(&view);
  // A 3 x 2 pen from a selection on the block layer comes back after the chara layer.
  editor.m_nCurIndex = -1;
  editor.m_nPenWidth = 3;
  editor.m_nPenHeight = 2;
  editor.SetEditLayer(LAYER_CHARA);
  EXPECT_EQ(0, editor.m_nCurIndex);
  EXPECT_EQ(1, editor.m_nPenWidth);
  editor.m_nCurIndex = 5;
  editor.SetEditLayer(LAYER_BLOCK);
  EXPECT_EQ(-1, editor.m_nCurIndex);
  EXPECT_EQ(3, editor.m_nPenWidth);
  EXPECT_EQ(2, editor.m_nPenHeight);
  EXPECT_EQ((std::vector<std::string>{"layer 1", "pen 1 0", "layer 0", "pen 0 0"}), view.calls);

  // Layer switches: the remembered layer, and the round of NextEditLayer.
  editor.SwitchLayerKeep(LAYER_ITEM);
  EXPECT_EQ(LAYER_BLOCK, editor.m_nLayerBack);
  editor.NextEditLayer();
  EXPECT_EQ(LAYER_BLOCK, editor.m_nEditLayer);
  EXPECT_EQ(LAYER_BLOCK, editor.m_nLayerBack);
  editor.m_Clip.bValid = 1;
  editor.SetEditLayer(7);  // no layer: only the clipboard is emptied
  EXPECT_EQ(LAYER_BLOCK, editor.m_nEditLayer);
  EXPECT_EQ(0, editor.m_Clip.bValid);

  const int modes[] = {DRAW_NORMAL, DRAW_LINE, DRAW_RECT, DRAW_FILL, DRAW_FILL};
  for (int tool = 0; tool < 5; ++tool) {
    editor.m_nDrawMode = DRAW_SELECT;
    editor.SetPenKind(tool);
    EXPECT_EQ(modes[tool], editor.m_nDrawMode) << tool;
  }
  editor.SetPenKind(9);  // another value leaves the mode
  EXPECT_EQ(DRAW_FILL, editor.m_nDrawMode);

  view.calls.clear();
  editor.ClearUndo();
  EXPECT_EQ((std::vector<std::string>{"undo"}), view.calls);
  editor.SetView(nullptr);
}

TEST(StageEditorViews, TheDataWindowsNamesAreItsFields) {
  cEdChara chara;
  lpEditChara = &chara;
  nEditTarget = EDIT_STAGE_PALETTE;
  bStageChanged = 1;
  EXPECT_EQ(&chara, g_StageEditor.m_lpEditChara);
  EXPECT_EQ(EDIT_STAGE_PALETTE, g_StageEditor.m_nEditTarget);
  EXPECT_EQ(1, g_StageEditor.m_bStageChanged);
  g_StageEditor.Reset();
  EXPECT_EQ(nullptr, lpEditChara);
  EXPECT_EQ(0, bStageChanged);
  EXPECT_EQ(1u, g_StageEditor.m_vPenBlock.size());
  EXPECT_EQ(-1, g_StageEditor.m_ptSelect.x);
}

}  // namespace
