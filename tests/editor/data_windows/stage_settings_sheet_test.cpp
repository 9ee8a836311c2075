// The stage settings sheet, driven headless: the size change in its four directions with
// the player kept, the memory refusal and the two live notes, the background list and its
// layer dialog, the advanced pages' mappings, and what Cancel and an unchanged Apply leave.
#include "editor/data_windows/stage_settings_sheet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "controls/list_dialogs.h"
#include "data/global/globals.h"
#include "editor/services/dialog_registry.h"
#include "editor/services/editconfig.h"
#include "editor/services/stage_editor.h"
#include "platform/core/msgbox.h"
#include "platform/core/sysinfo.h"
#include "platform/gfx/dib.h"
#include "platform/ui/dialog.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/winuser.h"
#include "runtime/wnd/bitmapdc.h"
#include "support/inherit_table.h"
#include "support/temp_folder.h"
#include "tests/editor/data_windows/stage_settings_fixture.h"

namespace stage_settings_test {

namespace fs = std::filesystem;

std::string Bytes(const std::string& path) { return TempFolder::ReadText(path); }

using stage_settings_fixture::StageSettingsTest;

// The size as typed, raised to the screen's and changed on the side chosen; the player
// stays on the stage.
TEST_F(StageSettingsTest, TheSizeChangesOnTheChosenSideAndThePlayerStays) {
  struct Case {
    const char* name;
    const char *width, *height;
    int sideX, sideY;
    int playerX, playerY;      // where the player stood
    int32_t w, h;              // the size after Apply
    int markerX, markerY;      // where the block of cell (5, 5) went
    int playerAtX, playerAtY;  // where the player is
  };
  const Case cases[] = {
      {"width 10 is raised to 20", "10", "20", 0, 0, 3, 3, 20, 20, 5, 5, 3, 3},
      {"grows to the right", "40", "20", 0, 0, 3, 3, 40, 20, 5, 5, 3, 3},
      {"grows to the left", "40", "20", 1, 0, 3, 3, 40, 20, 15, 5, 13, 3},
      {"grows upward", "30", "25", 0, 1, 3, 3, 30, 25, 5, 10, 3, 8},
      {"grows downward", "30", "25", 0, 0, 3, 3, 30, 25, 5, 5, 3, 3},
      {"right columns removed with the player", "25", "20", 0, 0, 28, 4, 25, 20, 5, 5, 0, 0},
      {"left columns removed with the player", "25", "20", 1, 0, 2, 4, 25, 20, 0, 5, 0, 0},
      {"bottom rows removed with the player", "30", "15", 0, 0, 3, 18, 30, 15, 5, 5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_Stage.SetSize(30, 20, 0, 0);
    for (int i = 0; i < g_Stage.m_vChara.Size(); ++i) g_Stage.m_vChara.Set(static_cast<size_t>(i), cEdChara());
    g_Stage.m_vBlock.Set(static_cast<size_t>(g_Stage.CellIndex(5, 5)), Marker());
    g_Stage.SetCharaCellXY(c.playerX, c.playerY, Player());
    Open();
    Type(IDC_STAGE_WIDTH, c.width);
    Type(IDC_STAGE_HEIGHT, c.height);
    Choose(IDC_STAGE_SIDE_X, c.sideX);
    Choose(IDC_STAGE_SIDE_Y, c.sideY);
    Press(PSBTN_OK);
    ASSERT_EQ(sheet, nullptr);
    EXPECT_EQ(g_Stage.m_nWidth, c.w);
    EXPECT_EQ(g_Stage.m_nHeight, c.h);
    EXPECT_EQ(g_Stage.m_nWidthDot, 32 * c.w);
    int32_t px = -1, py = -1;
    g_Stage.FindPlayer(&px, &py);
    EXPECT_EQ(px, c.playerAtX);
    EXPECT_EQ(py, c.playerAtY);
    if (c.markerX >= 0) {
      EXPECT_EQ(g_Stage.m_vBlock[static_cast<size_t>(g_Stage.CellIndex(c.markerX, c.markerY))].m_sGraphic, 7);
    }
    EXPECT_EQ(g_StageEditor.m_bStageChanged, 1);
    g_StageEditor.m_bStageChanged = 0;
    // The directions are kept for the next time.
    EditConfig.m_nSizeSideX = EditConfig.m_nSizeSideY = -1;
    ASSERT_EQ(EditConfig.Load(EDIT_CONFIG_PATH), 1);
    EXPECT_EQ(EditConfig.m_nSizeSideX, c.sideX);
    EXPECT_EQ(EditConfig.m_nSizeSideY, c.sideY);
  }
}

TEST_F(StageSettingsTest, GrowingWithoutMemoryIsRefusedAndTheNotesFollowTheTyping) {
  // A step at 40 x 20 needs more than this; shrinking never asks.
  const ULONGLONG little = 1024;
  SetAvailablePhysicalMemoryForTest(&little);
  Open();
  Type(IDC_STAGE_WIDTH, "40");
  // Width 40 and a left minimum of 25: 25 is lowered to 40 - 20.
  Type(11214, "25");
  EXPECT_EQ(Text(1429), "隠れる幅 20(bl)");
  EXPECT_EQ(Text(1430), "隠れる幅 20(bl)");  // the right maximum 19 hides 40 - 19 - 1
  EXPECT_EQ(Text(IDC_STAGE_UNDO_NOTE), "※元に戻せる回数 3 → 0");
  Type(IDC_STAGE_NAME, "広い");
  Press(PSBTN_APPLYNOW);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(g_Stage.m_nWidth, 30);
  EXPECT_EQ(std::string(g_Stage.m_strName.c_str()), "広い");  // the other settings are stored
  auto boxes = GetRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "メモリ不足により、サイズの変更に失敗しました！");
  // Shrinking goes through.
  Type(IDC_STAGE_WIDTH, "25");
  Press(PSBTN_APPLYNOW);
  EXPECT_EQ(g_Stage.m_nWidth, 25);
  EXPECT_EQ(sheet->m_bResized, 1);

  // The estimate in 64 bits: more free memory than 32 bits hold, and a 512 x 512 grid.
  const uint64_t free = uint64_t{12} << 30;
  const sUndoEstimate big = EstimateUndo(512, 512, g_Stage, free);
  EXPECT_EQ(big.nConsumption, 2 * cStageEditor::SnapshotSize(512, 512));
  EXPECT_EQ(big.nLimit, cStageEditor::SnapshotSize(25, 20) + free);
  EXPECT_EQ(big.nPossible, (big.nLimit - big.nConsumption) / big.nStep);
  EXPECT_EQ(EstimateUndo(512, 512, g_Stage, 0).nPossible, 0u);
}

// The memory figure follows every typed width and height: two undo steps of the size
// typed, whose rows are a power of two wide (30, 31 and 20 all take rows of 32 cells, so
// their figure is one), then the limit.
TEST_F(StageSettingsTest, TheMemoryFigureFollowsEveryTypedSize) {
  const ULONGLONG free = 64ull << 20;
  SetAvailablePhysicalMemoryForTest(&free);
  Open();
  const uint64_t limit = cStageEditor::SnapshotSize(30, 20) + free;
  const auto figure = [&](uint64_t width, uint64_t height) {
    char text[64];
    std::snprintf(text, sizeof text, "%9llu KB\r\n%9llu KB\r\n",
                  static_cast<unsigned long long>(
                      2 * cStageEditor::SnapshotSize(static_cast<int64_t>(width), static_cast<int64_t>(height)) / 1024),
                  static_cast<unsigned long long>(limit / 1024));
    return std::string(text);
  };
  EXPECT_EQ(Text(IDC_STAGE_MEMORY), figure(30, 20));
  const struct {
    WORD id;
    const char* text;
    uint64_t width, height;
  } typed[] = {{IDC_STAGE_WIDTH, "31", 31, 20},   {IDC_STAGE_WIDTH, "20", 20, 20}, {IDC_STAGE_WIDTH, "33", 33, 20},
               {IDC_STAGE_WIDTH, "1", 1, 20},     {IDC_STAGE_HEIGHT, "16", 1, 16}, {IDC_STAGE_HEIGHT, "512", 1, 512},
               {IDC_STAGE_WIDTH, "512", 512, 512}};
  for (const auto& t : typed) {
    SCOPED_TRACE(std::string(t.id == IDC_STAGE_WIDTH ? "width " : "height ") + t.text);
    Type(t.id, t.text);
    EXPECT_EQ(Text(IDC_STAGE_MEMORY), figure(t.width, t.height));
  }
}

TEST_F(StageSettingsTest, CancelAndAnUnchangedApplyLeaveTheStageAsItWas) {
  // A stage as the editor saves it: the unused scroll maxima within their ranges (a new
  // stage's 0 is shown, and stored at Apply, as the smallest maximum).
  g_Stage.m_nScrollMaxX = 19;
  g_Stage.m_nScrollMaxY = 14;
  g_Stage.m_strName.Set("草原");
  g_Stage.m_vBlock.Set(static_cast<size_t>(g_Stage.CellIndex(5, 5)), Marker());
  g_StageEditor.PushUndo(g_Stage, 1);
  const int undo = g_StageEditor.m_Undo.nCount;
  ASSERT_GT(undo, 0);
  ASSERT_EQ(g_Stage.Save("before.stg"), 1);
  Open();
  Type(IDC_STAGE_NAME, "変えた");
  Click(IDC_STAGE_TIME_LIMIT_ON);
  Tab(1);
  Tab(2);
  Press(PSBTN_CANCEL);
  EXPECT_EQ(sheet, nullptr);
  EXPECT_EQ(std::string(g_Stage.m_strName.c_str()), "草原");
  EXPECT_EQ(g_StageEditor.m_bStageChanged, 0);
  EXPECT_EQ(g_StageEditor.m_Undo.nCount, undo);  // opening the page keeps the history

  Open();
  Tab(1);
  Tab(2);
  Press(PSBTN_APPLYNOW);
  EXPECT_EQ(g_StageEditor.m_Undo.nCount, undo);
  EXPECT_EQ(sheet->m_bResized, 0);
  Press(PSBTN_OK);
  ASSERT_EQ(g_Stage.Save("after.stg"), 1);
  EXPECT_TRUE(Bytes("after.stg") == Bytes("before.stg"));
}

TEST_F(StageSettingsTest, TheBasicPageGreysWhatItsBoxesSwitchOff) {
  g_Stage.m_bTimeLimit = 1;
  g_Stage.m_nTimeLimit = 300;
  Open();
  EXPECT_TRUE(Enabled(IDC_STAGE_TIME_LIMIT));
  Click(IDC_STAGE_TIME_LIMIT_ON);
  EXPECT_FALSE(Enabled(IDC_STAGE_TIME_LIMIT));
  EXPECT_FALSE(Enabled(IDC_STAGE_WARNING_TIME));
  EXPECT_FALSE(Enabled(11214));
  EXPECT_FALSE(Enabled(1429));
  Click(1265);
  EXPECT_TRUE(Enabled(11214));
  EXPECT_TRUE(Enabled(1316));
  Click(IDC_STAGE_NO_WAIT);
  EXPECT_FALSE(Enabled(1316));
  Press(PSBTN_OK);
  EXPECT_EQ(g_Stage.m_bTimeLimit, 0);
  EXPECT_EQ(g_Stage.m_nTimeLimit, 300);  // greyed, still stored
  EXPECT_EQ(g_Stage.m_bScrollMinX, 1);
}

TEST_F(StageSettingsTest, TheBackgroundListEditsItsLayersInTheDialog) {
  g_EditorPalette.entries[20] = RGBQUAD{30, 60, 90, 0};
  ASSERT_EQ(g_Stage.m_vBack.Size(), 1);
  Open();
  ASSERT_EQ(SendMessageA(Item(IDC_STAGE_BACKS), LB_GETCOUNT, 0, 0), 2);  // the layer and the end line
  // Inserted, given by colour 20 and confirmed; the swatch shows the colour as typed.
  DWORD swatch = 0;
  bool colourGreyed = false;
  onBackDialog = [&](HWND dialog) {
    SendMessageA(GetDlgItem(dialog, IDC_BACK_USE_COLOR), BM_CLICK, 0, 0);
    colourGreyed = !IsWindowEnabled(GetDlgItem(dialog, IDC_BACK_BITMAP));
    UiModalSetText(dialog, IDC_BACK_COLOR, "20");
    auto* back = static_cast<cStageBackDlg*>(DlgOfWindow(dialog));
    back->Redraw();
    swatch = DibGetPixelRGB(back->m_Swatch.m_Back.hBitmap, 4, 4);
    UiModalPress(dialog, 1000);
  };
  SendMessageA(Item(IDC_STAGE_BACKS), LB_SETCURSEL, 0, 0);
  Click(IDC_STAGE_BACK_INSERT);
  EXPECT_TRUE(colourGreyed);
  EXPECT_EQ(swatch, 0x5A3C1Eu);  // red 90, green 60, blue 30
  // Cancelled, an insertion is taken out again.
  onBackDialog = [](HWND dialog) { UiModalPress(dialog, 1001); };
  Click(IDC_STAGE_BACK_INSERT);
  onBackDialog = nullptr;
  Press(PSBTN_APPLYNOW);
  ASSERT_EQ(g_Stage.m_vBack.Size(), 2);
  EXPECT_EQ(g_Stage.m_vBack[0].m_bUseColor, 1);
  EXPECT_EQ(g_Stage.m_vBack[0].m_nColor, 20);

  // Eight layers are the most: a ninth is refused without a dialog.
  while (g_Stage.m_vBack.Size() < 8) g_Stage.m_vBack.push_back(cEdBack());
  delete sheet;
  sheet = nullptr;
  Open();
  Click(IDC_STAGE_BACK_INSERT);
  Press(PSBTN_OK);
  EXPECT_EQ(g_Stage.m_vBack.Size(), 8);
}

TEST_F(StageSettingsTest, TheAdvancedPagesMapTheirChoicesAndGreyWhatIsSwitchedOff) {
  g_Stage.m_Vanish[3].m_nVanishDist[0] = 7;
  Open();
  Tab(1);
  EXPECT_EQ(Text(IDC_STAGE_COLLISION_LEVEL), "レベル10 (速度制限=600)");
  Choose(IDC_STAGE_COLLISION_LEVEL, 11);
  ASSERT_TRUE(Enabled(11235));  // the player's shots' left margin
  Click(1446);
  EXPECT_FALSE(Enabled(11235));
  Type(11223, "150");
  Tab(2);
  EXPECT_EQ(Text(12862), "歩行時：対ブロック (16,24,下)");
  EXPECT_EQ(Text(12863), "飛行時：対ブロック (16,16,中)");
  EXPECT_EQ(Text(1292), "対ショット (30,30)");
  Choose(1318, 1);
  EXPECT_TRUE(Enabled(1319));
  Choose(1319, 3);
  Choose(1318, 0);
  EXPECT_FALSE(Enabled(1319));
  Type(1284, "20");  // a shot row: at most 16
  Type(1312, "40");  // a character row: at most 32
  Press(PSBTN_OK);
  EXPECT_EQ(g_Stage.m_nCollisionLevel, 12);
  EXPECT_EQ(g_Stage.m_Vanish[3].m_bVanish[0], 0);
  EXPECT_EQ(g_Stage.m_Vanish[3].m_nVanishDist[0], 7);
  EXPECT_EQ(g_Stage.m_Vanish[0].m_nVanishDist[0], 99);
  EXPECT_EQ(g_Stage.m_nHitShowBlock, 0);
  EXPECT_EQ(g_Stage.m_nHitColorBlock, 3);  // greyed, kept
  EXPECT_EQ(g_Stage.m_nHeroShotChara[0], 16);
  EXPECT_EQ(g_Stage.m_nHeroWalkBlock[0], 32);
}

// Every box of the basic page and of the vanish page against every field of its page (see
// inherit_table): a scroll limit frees its edit and note, the time limit its two edits, the
// vanish margins each its distance; going on without the decision key locks the ranking
// boxes. On the hit page each display combo frees its own colour alone.
TEST_F(StageSettingsTest, EveryBoxAndDisplayComboGovernsExactlyItsFields) {
  using inherit_table::sGroup;
  g_Stage.m_bTimeLimit = 0;
  g_Stage.m_bNoWaitAfterClear = 0;
  g_Stage.m_bScrollMinX = g_Stage.m_bScrollMaxX = g_Stage.m_bScrollMinY = g_Stage.m_bScrollMaxY = 0;
  for (cStageParam& kind : g_Stage.m_Vanish) std::fill(std::begin(kind.m_bVanish), std::end(kind.m_bVanish), 0);
  g_Stage.m_nHitShowBlock = g_Stage.m_nHitShowChara = g_Stage.m_nHitShowItem = g_Stage.m_nHitShowShot = 0;
  Open();
  const std::vector<sGroup> basic = {
      {IDC_STAGE_SCROLL_MIN_X_ON, {IDC_STAGE_SCROLL_MIN_X, IDC_STAGE_SCROLL_MIN_X_NOTE}, {}, true},
      {IDC_STAGE_SCROLL_MAX_X_ON, {IDC_STAGE_SCROLL_MAX_X, IDC_STAGE_SCROLL_MAX_X_NOTE}, {}, true},
      {IDC_STAGE_SCROLL_MIN_Y_ON, {IDC_STAGE_SCROLL_MIN_Y, IDC_STAGE_SCROLL_MIN_Y_NOTE}, {}, true},
      {IDC_STAGE_SCROLL_MAX_Y_ON, {IDC_STAGE_SCROLL_MAX_Y, IDC_STAGE_SCROLL_MAX_Y_NOTE}, {}, true},
      {IDC_STAGE_TIME_LIMIT_ON, {IDC_STAGE_TIME_LIMIT, IDC_STAGE_WARNING_TIME}, {}, true},
      {IDC_STAGE_NO_WAIT,
       {IDC_STAGE_RANK_ITEM1, IDC_STAGE_RANK_ITEM2, IDC_STAGE_RANK_ITEM3, IDC_STAGE_RANK_ITEM4, IDC_STAGE_RANK_ITEM5},
       {}},
  };
  const std::vector<WORD> basicBystanders = {IDC_STAGE_WIDTH,         IDC_STAGE_HEIGHT,    IDC_STAGE_AUTO_SCROLL_X,
                                             IDC_STAGE_AUTO_SCROLL_Y, IDC_STAGE_GRAVITY,   IDC_STAGE_STATUS_WINDOW,
                                             IDC_STAGE_BGM,           IDC_STAGE_BGM_LOOP,  IDC_STAGE_STOCK_IN,
                                             IDC_STAGE_STOCK_OUT,     IDC_STAGE_SHOW_CLEAR};
  inherit_table::ExpectEachBoxLocksExactlyItsFields(*this, basic, basicBystanders);

  Tab(1);
  const WORD vanish[20][2] = {{IDC_STAGE_VANISH_ENEMY_LEFT, IDC_STAGE_VANISH_ENEMY_LEFT_DIST},
                              {IDC_STAGE_VANISH_ENEMY_RIGHT, IDC_STAGE_VANISH_ENEMY_RIGHT_DIST},
                              {IDC_STAGE_VANISH_ENEMY_TOP, IDC_STAGE_VANISH_ENEMY_TOP_DIST},
                              {IDC_STAGE_VANISH_ENEMY_BOTTOM, IDC_STAGE_VANISH_ENEMY_BOTTOM_DIST},
                              {IDC_STAGE_VANISH_BLOCK_ENEMY_LEFT, IDC_STAGE_VANISH_BLOCK_ENEMY_LEFT_DIST},
                              {IDC_STAGE_VANISH_BLOCK_ENEMY_RIGHT, IDC_STAGE_VANISH_BLOCK_ENEMY_RIGHT_DIST},
                              {IDC_STAGE_VANISH_BLOCK_ENEMY_TOP, IDC_STAGE_VANISH_BLOCK_ENEMY_TOP_DIST},
                              {IDC_STAGE_VANISH_BLOCK_ENEMY_BOTTOM, IDC_STAGE_VANISH_BLOCK_ENEMY_BOTTOM_DIST},
                              {IDC_STAGE_VANISH_ITEM_LEFT, IDC_STAGE_VANISH_ITEM_LEFT_DIST},
                              {IDC_STAGE_VANISH_ITEM_RIGHT, IDC_STAGE_VANISH_ITEM_RIGHT_DIST},
                              {IDC_STAGE_VANISH_ITEM_TOP, IDC_STAGE_VANISH_ITEM_TOP_DIST},
                              {IDC_STAGE_VANISH_ITEM_BOTTOM, IDC_STAGE_VANISH_ITEM_BOTTOM_DIST},
                              {IDC_STAGE_VANISH_HERO_SHOT_LEFT, IDC_STAGE_VANISH_HERO_SHOT_LEFT_DIST},
                              {IDC_STAGE_VANISH_HERO_SHOT_RIGHT, IDC_STAGE_VANISH_HERO_SHOT_RIGHT_DIST},
                              {IDC_STAGE_VANISH_HERO_SHOT_TOP, IDC_STAGE_VANISH_HERO_SHOT_TOP_DIST},
                              {IDC_STAGE_VANISH_HERO_SHOT_BOTTOM, IDC_STAGE_VANISH_HERO_SHOT_BOTTOM_DIST},
                              {IDC_STAGE_VANISH_ENEMY_SHOT_LEFT, IDC_STAGE_VANISH_ENEMY_SHOT_LEFT_DIST},
                              {IDC_STAGE_VANISH_ENEMY_SHOT_RIGHT, IDC_STAGE_VANISH_ENEMY_SHOT_RIGHT_DIST},
                              {IDC_STAGE_VANISH_ENEMY_SHOT_TOP, IDC_STAGE_VANISH_ENEMY_SHOT_TOP_DIST},
                              {IDC_STAGE_VANISH_ENEMY_SHOT_BOTTOM, IDC_STAGE_VANISH_ENEMY_SHOT_BOTTOM_DIST}};
  std::vector<sGroup> margins;
  for (const auto& row : vanish) margins.push_back({row[0], {row[1]}, {}, true});
  inherit_table::ExpectEachBoxLocksExactlyItsFields(*this, margins,
                                                    {IDC_STAGE_FRAME_RATE, IDC_STAGE_COLLISION_LEVEL, IDC_STAGE_USE_Z});

  Tab(2);
  const WORD shows[4][2] = {{IDC_HIT_SHOW_BLOCK, IDC_HIT_COLOR_BLOCK},
                            {IDC_HIT_SHOW_CHARA, IDC_HIT_COLOR_CHARA},
                            {IDC_HIT_SHOW_ITEM, IDC_HIT_COLOR_ITEM},
                            {IDC_HIT_SHOW_SHOT, IDC_HIT_COLOR_SHOT}};
  for (const auto& show : shows) {
    SCOPED_TRACE(testing::Message() << "display " << show[0]);
    for (const int shown : {1, 2, 0}) {
      Choose(show[0], shown);
      for (const auto& other : shows) {
        EXPECT_EQ(Enabled(other[1]), other[0] == show[0] && shown != 0) << "colour " << other[1] << " shown " << shown;
      }
    }
  }
  Press(PSBTN_CANCEL);
}

// The background layer dialog's box against every field of the dialog: "色で塗りつぶす"
// frees the colour and locks the bitmap, its chooser and the scrolling; the layer's start
// and front boxes stay free.
TEST_F(StageSettingsTest, TheLayersColourBoxSwitchesExactlyTheColourAndTheBitmapSide) {
  g_Stage.m_vBack[0].m_bUseColor = 0;
  const std::vector<WORD> bitmapSide = {IDC_BACK_BITMAP,        IDC_BACK_BROWSE,   IDC_BACK_SCROLL_X,
                                        IDC_BACK_AUTO_SCROLL_X, IDC_BACK_SCROLL_Y, IDC_BACK_AUTO_SCROLL_Y};
  const std::vector<WORD> free = {IDC_BACK_SHOW_AT_START, IDC_BACK_FRONT};
  bool opened = false;
  onBackDialog = [&](HWND dialog) {
    opened = true;
    auto enabled = [dialog](WORD id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; };
    for (const bool checked : {true, false}) {
      SCOPED_TRACE(checked ? "checked" : "unchecked");
      SendMessageA(GetDlgItem(dialog, IDC_BACK_USE_COLOR), BM_CLICK, 0, 0);
      EXPECT_EQ(enabled(IDC_BACK_COLOR), checked);
      for (WORD id : bitmapSide) EXPECT_EQ(enabled(id), !checked) << "field " << id;
      for (WORD id : free) EXPECT_TRUE(enabled(id)) << "field " << id;
    }
    UiModalPress(dialog, 1001);
  };
  Open();
  SendMessageA(Item(IDC_STAGE_BACKS), LB_SETCURSEL, 0, 0);
  Click(IDC_STAGE_BACK_EDIT);
  EXPECT_TRUE(opened);
  onBackDialog = nullptr;
  Press(PSBTN_CANCEL);
}

}  // namespace stage_settings_test
