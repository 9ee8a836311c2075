#include "editor/world_map/world_map_editor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/temp_folder.h"

namespace {

// A map of the default 20 x 15 whose cell (x, y) holds chip type (x + y) % 10.
std::unique_ptr<cWorldMap> NumberedMap() {
  auto map = std::make_unique<cWorldMap>();
  map->SetDefault();
  for (int y = 0; y < map->m_nHeight; ++y)
    for (int x = 0; x < map->m_nWidth; ++x)
      map->m_vCell[(static_cast<size_t>(y) << map->m_nPitchShift) + x] = (x + y) % 10;
  return map;
}

class WorldMapEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    map_ = NumberedMap();
    editor_ = std::make_unique<cWorldMapEditor>();
    editor_->m_FreeMemory = [this] { return pushes_left_-- > 0 ? uint64_t{1} << 40 : 0; };
    editor_->Reset(*map_);
  }
  // Marks the map with a step: records it, then writes the mark into cell (0, 0).
  void Edit(int mark) {
    editor_->RecordStep(*map_);
    map_->m_vCell[0] = mark;
  }
  std::unique_ptr<cWorldMap> map_;
  std::unique_ptr<cWorldMapEditor> editor_;
  int pushes_left_ = 1000;
};

// Three steps a side: a fourth edit drops the oldest; undo and redo move steps between
// the sides; a new edit empties the redo side.
TEST_F(WorldMapEditor, EachSideKeepsThreeStepsAndANewEditEmptiesTheRedoSide) {
  for (int mark = 1; mark <= 4; ++mark) Edit(100 + mark);
  EXPECT_EQ(editor_->UndoCount(), 3);
  std::vector<int> undone;
  while (editor_->Undo(*map_)) undone.push_back(map_->m_vCell[0]);
  EXPECT_EQ(undone, (std::vector<int>{103, 102, 101}));  // the step before 101 is gone
  EXPECT_EQ(editor_->RedoCount(), 3);
  ASSERT_TRUE(editor_->Redo(*map_));
  ASSERT_TRUE(editor_->Redo(*map_));
  EXPECT_EQ(map_->m_vCell[0], 103);
  EXPECT_EQ(editor_->UndoCount(), 2);
  EXPECT_EQ(editor_->RedoCount(), 1);
  Edit(200);
  EXPECT_EQ(editor_->RedoCount(), 0);
  EXPECT_FALSE(editor_->Redo(*map_));
  EXPECT_EQ(map_->m_vCell[0], 200);
}

// An edit that left the chips and events as they were gives its step back: in a full
// history the oldest step it pushed out comes back, and so does the redo side it emptied;
// an edit that changed them keeps its step, and a give-back with no step just taken does
// nothing.
TEST_F(WorldMapEditor, AStepOfAnEditThatChangedNothingIsGivenBack) {
  for (int mark = 1; mark <= 3; ++mark) Edit(100 + mark);
  ASSERT_TRUE(editor_->Undo(*map_));
  ASSERT_EQ(map_->m_vCell[0], 102);
  Edit(102);  // what the cell holds
  EXPECT_TRUE(editor_->GiveBackUnchangedStep(*map_));
  EXPECT_FALSE(editor_->GiveBackUnchangedStep(*map_));
  EXPECT_EQ(editor_->UndoCount(), 2);
  EXPECT_EQ(editor_->RedoCount(), 1);
  ASSERT_TRUE(editor_->Redo(*map_));
  EXPECT_EQ(map_->m_vCell[0], 103);
  // Full: the step of nothing pushed out the oldest, which comes back.
  editor_->RecordStep(*map_);
  EXPECT_TRUE(editor_->GiveBackUnchangedStep(*map_));
  std::vector<int> undone;
  while (editor_->Undo(*map_)) undone.push_back(map_->m_vCell[0]);
  EXPECT_EQ(undone, (std::vector<int>{102, 101, 0}));
  // A change to an event keeps its step.
  ASSERT_TRUE(editor_->Redo(*map_));
  editor_->RecordStep(*map_);
  cWorldEvent ev;
  ev.SetDefault();
  map_->SetEventAt(ev, 4, 4);
  EXPECT_FALSE(editor_->GiveBackUnchangedStep(*map_));
  EXPECT_EQ(editor_->RedoCount(), 0);
  ASSERT_TRUE(editor_->Undo(*map_));
  EXPECT_TRUE(map_->m_vEvent.empty());
  EXPECT_FALSE(editor_->GiveBackUnchangedStep(*map_));  // the history changed since
}

// Too little memory for a step empties the history and records nothing; an undo whose
// push of the present fails restores nothing (the step it would read is gone with the
// history) and the map stays as it is.
TEST_F(WorldMapEditor, AFailingPushEmptiesTheHistoryAndRestoresNothing) {
  Edit(1);
  Edit(2);
  const V<int32_t> now = map_->m_vCell;
  pushes_left_ = 0;
  EXPECT_FALSE(editor_->Undo(*map_));
  EXPECT_EQ(map_->m_vCell, now);
  EXPECT_EQ(editor_->UndoCount(), 0);
  EXPECT_EQ(editor_->RedoCount(), 0);
  EXPECT_EQ(editor_->RecordStep(*map_), 0);
  EXPECT_EQ(editor_->UndoCount(), 0);
  // The second push fails: the first edit is recorded, the second empties the history.
  pushes_left_ = 1;
  Edit(3);
  Edit(4);
  EXPECT_EQ(editor_->UndoCount(), 0);
  EXPECT_EQ(map_->m_vCell[0], 4);
}

TEST_F(WorldMapEditor, StepSizeCountsTheCellsAndEachEventsPages) {
  V<cWorldEvent> events(2);
  events[0].m_vPage.resize(1);
  events[1].m_vPage.resize(3);
  EXPECT_EQ(cWorldMapEditor::EstimateStepSize(V<int32_t>(10), events), 40u + (76 + 16) + (76 + 48));
}

// A right-drag from (5, 3) to (2, 4) gives a 4 x 2 brush from (2, 3), no chip current;
// painting it at the map's edge writes only the cells inside the map; brush cells that
// name no chip type leave the map alone.
TEST_F(WorldMapEditor, TheSelectionBrushPaintsInsideTheMapOnly) {
  editor_->BeginSelection(5, 3);
  EXPECT_EQ(editor_->m_nCurIndex, -1);
  EXPECT_EQ(editor_->m_bSelecting, 1);
  editor_->FinishSelection(*map_, 2, 4);
  EXPECT_EQ(editor_->m_nBrushW, 4);
  EXPECT_EQ(editor_->m_nBrushH, 2);
  EXPECT_EQ(editor_->m_bSelecting, 0);
  EXPECT_EQ(editor_->m_bDragging, 0);
  EXPECT_EQ(editor_->m_Brush[0][0], (2 + 3) % 10);
  EXPECT_EQ(editor_->m_Brush[1][3], (5 + 4) % 10);

  const auto before = NumberedMap();
  editor_->PaintChips(*map_, 18, 14);  // two columns and one row inside
  for (int y = 0; y < map_->m_nHeight; ++y) {
    for (int x = 0; x < map_->m_nWidth; ++x) {
      const bool painted = x >= 18 && y == 14;
      EXPECT_EQ(map_->GetCell(x, y), painted ? editor_->m_Brush[0][static_cast<size_t>(x - 18)] : before->GetCell(x, y))
          << x << "," << y;
    }
  }
  editor_->m_Brush[0][0] = 10;  // past the ten chip types
  editor_->m_Brush[0][1] = -1;
  editor_->m_nBrushW = 2;
  editor_->m_nBrushH = 1;
  editor_->PaintChips(*map_, 0, 0);
  EXPECT_EQ(map_->GetCell(0, 0), before->GetCell(0, 0));
  EXPECT_EQ(map_->GetCell(1, 0), before->GetCell(1, 0));
}

// A stored map of 300 x 200 cells is read as the editor's largest, 200 x 150, and a
// selection over more than the brush holds stays within the brush.
TEST_F(WorldMapEditor, AMapLargerThanTheBrushCannotSelectPastIt) {
  cWorldMap big;
  big.SetDefault();
  big.m_nWidth = 300;
  big.m_nHeight = 200;
  big.m_nPitch = 512;
  big.m_nPitchShift = 9;
  big.m_vCell.assign(512 * 200, 3);
  TempFolder folder;
  const std::string file = folder.File("WorldMap.dat");
  ASSERT_EQ(big.Save(file.c_str()), 1);
  cWorldMap read;
  ASSERT_EQ(read.Load(file.c_str()), 1);
  EXPECT_EQ(read.m_nWidth, 200);
  EXPECT_EQ(read.m_nHeight, 150);
  editor_->BeginSelection(0, 0);
  editor_->FinishSelection(read, 299, 199);
  EXPECT_EQ(editor_->m_nBrushW, cWorldMapEditor::BRUSH_W);
  EXPECT_EQ(editor_->m_nBrushH, cWorldMapEditor::BRUSH_H);
  EXPECT_EQ(editor_->m_Brush[149][199], 3);
}

// Each mode keeps its own current index, list selection and brush size; Reset starts in
// map chip mode with the event mode on the first template, or on none without templates.
TEST_F(WorldMapEditor, ModesKeepTheirOwnStateAndResetPicksTheFirstTemplate) {
  editor_->m_nCurIndex = 7;
  editor_->m_nBrushW = 4;
  editor_->m_nBrushH = 2;
  editor_->SwapModeState(WORLDMODE_EVENT);
  EXPECT_EQ(editor_->m_nMode, WORLDMODE_EVENT);
  EXPECT_EQ(editor_->m_nCurIndex, 0);
  EXPECT_EQ(editor_->m_nBrushW, 1);
  EXPECT_EQ(editor_->m_CurTemplate.m_strName, map_->m_vTemplate[0].m_strName);
  editor_->m_nCurIndex = 3;
  editor_->SwapModeState(WORLDMODE_CHIP);
  EXPECT_EQ(editor_->m_nCurIndex, 7);
  EXPECT_EQ(editor_->m_nBrushW, 4);
  EXPECT_EQ(editor_->m_nBrushH, 2);
  editor_->SwapModeState(WORLDMODE_EVENT);
  EXPECT_EQ(editor_->m_nCurIndex, 3);

  map_->m_vTemplate.clear();
  editor_->Reset(*map_);
  EXPECT_EQ(editor_->m_nMode, WORLDMODE_CHIP);
  editor_->SwapModeState(WORLDMODE_EVENT);
  EXPECT_EQ(editor_->m_nCurIndex, -1);
  EXPECT_EQ(editor_->m_nListSel, -1);
  EXPECT_EQ(editor_->m_nBrushW, 0);
}

}  // namespace
