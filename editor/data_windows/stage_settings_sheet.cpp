/*
 * Edits the stage's settings in a sheet of three pages whose controls are bound directly to the
 * stage's fields. The new size is the exception: it waits in the basic page until Apply has
 * checked the memory and resized the grid. The sheet's Apply serialises the settings before and
 * after storing the pages, and marks the stage as changed when the bytes differ. The basic page
 * also previews the undo memory and the hidden margins from what is typed. Background layers are
 * edited in a separate dialog, reached through the dialog registry.
 */
#include "editor/data_windows/stage_settings_sheet.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "data/flow/flow_texts.h"
#include "data/global/globals.h"
#include "editor/pages/browse_row.h"
#include "editor/services/dialog_registry.h"
#include "editor/services/editconfig.h"
#include "editor/services/editor_shell.h"
#include "editor/services/edmisc.h"
#include "editor/services/fillers.h"
#include "editor/services/list_configs.h"
#include "editor/services/list_text.h"
#include "editor/services/message_wnd.h"
#include "editor/services/music_test.h"
#include "editor/services/stage_editor.h"
#include "resources/controls_ids.h"
#include "runtime/base/helpers.h"
#include "runtime/base/log.h"
#include "runtime/wnd/bitmapdc.h"

namespace {

// At most eight background layers, numbered, inserted on the list itself.
constexpr sListConfig kBackgroundsList = EditableList(IDC_STAGE_BACKS, 1, 1, 0, 8, true);

// The size of the game screen in cells: the smallest stage.
constexpr int32_t kScreenW = 20, kScreenH = 15;
// The largest width and height of a stage. The ranges of the scroll limits are derived from it
// too.
constexpr int32_t kMaxCells = 512;

// The basic page's scroll limits: box, edit, up-down and hidden-width note, left, right,
// top, bottom.
struct sLimitRow {
  WORD nCheck, nEdit, nSpin, nNote;
};
// The order left, right, top, bottom is shared by index with the field and range arrays of the
// basic page's constructor and with the widths in UpdateHiddenWidths. Reordering one means
// reordering all.
constexpr sLimitRow kLimits[4] = {
    {IDC_STAGE_SCROLL_MIN_X_ON, IDC_STAGE_SCROLL_MIN_X, IDC_STAGE_SCROLL_MIN_X_SPIN, IDC_STAGE_SCROLL_MIN_X_NOTE},
    {IDC_STAGE_SCROLL_MAX_X_ON, IDC_STAGE_SCROLL_MAX_X, IDC_STAGE_SCROLL_MAX_X_SPIN, IDC_STAGE_SCROLL_MAX_X_NOTE},
    {IDC_STAGE_SCROLL_MIN_Y_ON, IDC_STAGE_SCROLL_MIN_Y, IDC_STAGE_SCROLL_MIN_Y_SPIN, IDC_STAGE_SCROLL_MIN_Y_NOTE},
    {IDC_STAGE_SCROLL_MAX_Y_ON, IDC_STAGE_SCROLL_MAX_Y, IDC_STAGE_SCROLL_MAX_Y_SPIN, IDC_STAGE_SCROLL_MAX_Y_NOTE},
};
// Box i switches entry i of the stage's m_vRankItem.
constexpr WORD kRankBoxes[5] = {IDC_STAGE_RANK_ITEM1, IDC_STAGE_RANK_ITEM2, IDC_STAGE_RANK_ITEM3, IDC_STAGE_RANK_ITEM4,
                                IDC_STAGE_RANK_ITEM5};

constexpr int kStageNameLength = 30;
constexpr int kSwatchSize = 32;

// What the sheet may change of the stage, as the stage file stores it: the settings of the
// record itself (size, name, scrolling, hit boxes, ...), the ranking switches, the removal
// of objects beyond the screen and the background layers. Empty when it cannot be written.
std::vector<uint8_t> SettingsBytes(cStage& stage) {
  // The settings are written to memory only so that the sheet's Apply can compare two states byte
  // by byte. A setting left out here would not mark the stage as changed.
  std::unique_ptr<cDataFile> fp(cDataFile::InMemory());
  bool written = stage.cDataRecord::Write(fp.get()) && WriteValueVector(stage.m_vRankItem, fp.get());
  // After the first failed write the remaining ones are skipped, and the result is empty.
  for (cStageParam& vanish : stage.m_Vanish) written = written && vanish.Write(fp.get());
  written = written && cDataRecord::WriteList(stage.m_vBack, fp.get());
  return written ? fp->Bytes() : std::vector<uint8_t>();
}

}  // namespace

// One step is a snapshot at the new size, and two of them are set aside as consumption. The limit
// is the free memory plus one snapshot of the present grid. With a step of 100, a limit of 1000
// and so a consumption of 200, (1000 - 200) / 100 = 8 steps are possible.
sUndoEstimate EstimateUndo(int32_t width, int32_t height, const cStage& stage, uint64_t freeMemory) {
  sUndoEstimate e;
  // An edit that yields 0 or less counts as one cell.
  e.nStep = cStageEditor::SnapshotSize(std::max(width, 1), std::max(height, 1));
  e.nConsumption = 2 * e.nStep;
  e.nLimit = cStageEditor::SnapshotSize(stage.m_nWidth, stage.m_nHeight) + freeMemory;
  // The values are unsigned: without the comparison the subtraction would wrap to a huge number,
  // and a step of 0 would divide by zero. Both cases give 0 possible steps.
  e.nPossible = e.nLimit > e.nConsumption && e.nStep ? (e.nLimit - e.nConsumption) / e.nStep : 0;
  return e;
}

// Counts the cells beyond each scroll limit, after pulling the limits inside the given size. For a
// width of 100 with limits 10 and 89, the left hides 10 and the right 100 - 89 - 1 = 10. For a
// width of 30 with limits 15 and 89, they become 10 and 29, which hides 10 and 0.
sHiddenWidths HiddenWidths(int32_t width, int32_t height, int32_t minX, int32_t maxX, int32_t minY, int32_t maxY) {
  minX = std::min(minX, width - kScreenW);
  maxX = std::min(maxX, width - 1);
  minY = std::min(minY, height - kScreenH);
  maxY = std::min(maxY, height - 1);
  return {minX, width - maxX - 1, minY, height - maxY - 1};
}

// ---- the basic page ----

cStageBasicPage::cStageBasicPage(cDlg* parent, cWndList* list, cStage& stage, cStageSettingsSheet& sheet)
    : cSettingsPage(IDD_STAGE_BASIC, parent, list),
      m_nNewWidth(stage.m_nWidth),
      m_nNewHeight(stage.m_nHeight),
      m_Stage(stage),
      m_Sheet(sheet) {
  // The music combo below is bound to this vector by address, so the names are filled in first.
  FillBgmList();
  BindList<cEdBack>(m_Backs.bind, kBackgroundsList, &m_Stage.m_vBack, &m_vBackWork, nullptr, &BackRowText);
  cPageEngine& r = m_Rows;
  // The layers are inserted and edited in the background layer dialog.
  sRecordListRow<cEdBack> backs;
  backs.ids = {IDC_STAGE_BACKS,       IDC_STAGE_BACK_INSERT, IDC_STAGE_BACK_EDIT,
               IDC_STAGE_BACK_DELETE, IDM_LIST1_INSERT_KEY,  IDM_LIST1_INSERT};
  // This id leads to the handler that RegisterStageSettingsDialogs enters, so that function must
  // have run before a layer can be edited.
  backs.nDialog = IDD_STAGE_BACK;
  m_BackRow.Bind(r, *this, m_Backs, std::move(backs));
  r.Text(IDC_STAGE_NAME, &m_Stage.m_strName, kStageNameLength, 0);
  // The size edits take 1 .. 512 and Apply raises them to the screen's size.
  r.Edit(IDC_STAGE_WIDTH, &m_nNewWidth, 1, kMaxCells, IDC_STAGE_WIDTH_SPIN);
  // The side at which the grid grows or shrinks is kept in the editor's configuration, not in the
  // stage. Apply hands both sides to SetSize.
  r.Combo(IDC_STAGE_SIDE_X, &EditConfig.m_nSizeSideX, g_strExtendX);
  r.Edit(IDC_STAGE_HEIGHT, &m_nNewHeight, 1, kMaxCells, IDC_STAGE_HEIGHT_SPIN);
  r.Combo(IDC_STAGE_SIDE_Y, &EditConfig.m_nSizeSideY, g_strExtendY);
  // Both arrays follow the order of kLimits, since one index picks the controls, the field and the
  // range.
  int32_t* used[4] = {&m_Stage.m_bScrollMinX, &m_Stage.m_bScrollMaxX, &m_Stage.m_bScrollMinY, &m_Stage.m_bScrollMaxY};
  int32_t* limit[4] = {&m_Stage.m_nScrollMinX, &m_Stage.m_nScrollMaxX, &m_Stage.m_nScrollMinY, &m_Stage.m_nScrollMaxY};
  // The lower limit is the first cell shown and the upper one the last, so each leaves room for a
  // screen: horizontally 0 .. 492 and 19 .. 511, vertically 0 .. 497 and 14 .. 511. The ranges
  // come from the largest stage, not from the current size; HiddenWidths cuts the limits to the
  // size for the notes.
  const int32_t ranges[4][2] = {{0, kMaxCells - kScreenW},
                                {kScreenW - 1, kMaxCells - 1},
                                {0, kMaxCells - kScreenH},
                                {kScreenH - 1, kMaxCells - 1}};
  for (int i = 0; i < 4; ++i) {
    r.Check(kLimits[i].nCheck, used[i]);
    r.Edit(kLimits[i].nEdit, limit[i], ranges[i][0], ranges[i][1], kLimits[i].nSpin);
  }
  r.Combo(IDC_STAGE_SCROLL_KIND_X, &m_Stage.m_nScrollKindX, g_strScrollKind);
  r.Edit(IDC_STAGE_AUTO_SCROLL_X, &m_Stage.m_nAutoScrollX, -480, 480, IDC_STAGE_AUTO_SCROLL_X_SPIN);
  r.Combo(IDC_STAGE_SCROLL_KIND_Y, &m_Stage.m_nScrollKindY, g_strScrollKind);
  r.Edit(IDC_STAGE_AUTO_SCROLL_Y, &m_Stage.m_nAutoScrollY, -480, 480, IDC_STAGE_AUTO_SCROLL_Y_SPIN);
  r.Check(IDC_STAGE_TIME_LIMIT_ON, &m_Stage.m_bTimeLimit);
  r.Edit(IDC_STAGE_TIME_LIMIT, &m_Stage.m_nTimeLimit, 1, 999, IDC_STAGE_TIME_LIMIT_SPIN);
  r.Edit(IDC_STAGE_WARNING_TIME, &m_Stage.m_nWarningTime, 0, 999, IDC_STAGE_WARNING_TIME_SPIN);
  r.Edit(IDC_STAGE_GRAVITY, &m_Stage.m_dGravity, 0.1, 1.0, IDC_STAGE_GRAVITY_SPIN, 0.1);
  r.Edit(IDC_STAGE_HERO_INVINCIBLE, &m_Stage.m_nHeroInvincible, 0, 9999, IDC_STAGE_HERO_INVINCIBLE_SPIN);
  r.Edit(IDC_STAGE_HERO_SAME_CHARA_INVINCIBLE, &m_Stage.m_nHeroSameCharaInvincible, 1, 9999,
         IDC_STAGE_HERO_SAME_CHARA_INVINCIBLE_SPIN);
  r.Edit(IDC_STAGE_ENEMY_INVINCIBLE, &m_Stage.m_nEnemyInvincible, 0, 9999, IDC_STAGE_ENEMY_INVINCIBLE_SPIN);
  r.Edit(IDC_STAGE_ENEMY_SAME_CHARA_INVINCIBLE, &m_Stage.m_nEnemySameCharaInvincible, 1, 9999,
         IDC_STAGE_ENEMY_SAME_CHARA_INVINCIBLE_SPIN);
  r.Check(IDC_STAGE_STATUS_WINDOW, &m_Stage.m_bStatusWindow);
  r.Combo(IDC_STAGE_BGM, &m_Stage.m_nBgm, &m_vBgmNames);
  r.Check(IDC_STAGE_BGM_LOOP, &m_Stage.m_bBgmLoop);
  r.Check(IDC_STAGE_BGM_KEEP, &m_Stage.m_bBgmKeep);
  r.Check(IDC_STAGE_NO_WAIT, &m_Stage.m_bNoWaitAfterClear);
  r.Check(IDC_STAGE_STOCK_IN, &m_Stage.m_bStockIn);
  r.Check(IDC_STAGE_STOCK_OUT, &m_Stage.m_bStockOut);
  r.Check(IDC_STAGE_SHOW_STAGE_X, &m_Stage.m_bShowStageX);
  r.Check(IDC_STAGE_SHOW_READY, &m_Stage.m_bShowReady);
  r.Check(IDC_STAGE_SHOW_CLEAR, &m_Stage.m_bShowClear);
  r.Check(IDC_STAGE_SHOW_GAME_OVER, &m_Stage.m_bShowGameOver);
  // Bounded by both lengths: a stage with fewer than five ranking entries leaves the remaining
  // boxes unbound instead of reaching past the vector.
  for (size_t i = 0; i < std::size(kRankBoxes) && i < m_Stage.m_vRankItem.size(); ++i) {
    r.Check(kRankBoxes[i], &m_Stage.m_vRankItem[i]);
  }
  r.Button(IDC_STAGE_PLAY);
  r.Label(IDC_STAGE_MEMORY);
  r.Label(IDC_STAGE_UNDO_NOTE);
  for (const sLimitRow& row : kLimits) r.Label(row.nNote);

  // The edit and the note of hidden cells are usable only while the limit's box is ticked.
  for (const sLimitRow& row : kLimits) r.EnableWhenChecked(row.nCheck, {row.nEdit, row.nNote});
  r.EnableWhenChecked(IDC_STAGE_TIME_LIMIT_ON, {IDC_STAGE_TIME_LIMIT, IDC_STAGE_WARNING_TIME});
  // Without the decision key after a clear there is no ranking registration.
  r.EnableWhenChecked(IDC_STAGE_NO_WAIT, {std::begin(kRankBoxes), std::end(kRankBoxes)}, true);
}

// The window goes while the page's own members still exist. By the time the base destructor runs,
// the list, the names and the size fields that the controls are bound to would be gone.
cStageBasicPage::~cStageBasicPage() { Destroy(); }

// Runs from the page's OnInit after the controls have been filled, which the two previews need
// because they read the edits.
void cStageBasicPage::OnShown() {
  ApplyListConfig(m_Backs, kBackgroundsList);
  m_Backs.SelectOnly(0, 1);
  UpdateUndoEstimate();
  UpdateHiddenWidths();
}

// Reads what the edit holds now rather than the bound field, so the previews follow the typing
// before anything is stored. An id without an edit row gives 0.
int32_t cStageBasicPage::Typed(WORD id) {
  iPageEdit* edit = m_Rows.EditOf(id);
  return edit ? static_cast<int32_t>(edit->Value()) : 0;
}

// Shows the consumption and the limit in KB, on two lines, for the typed size. The note below
// appears only when fewer steps would fit than the stage's undo depth; with a depth of 9 and room
// for 5 it shows 9 → 5. It only informs: the depth is not changed here.
void cStageBasicPage::UpdateUndoEstimate() {
  const sUndoEstimate e = EstimateUndo(Typed(IDC_STAGE_WIDTH), Typed(IDC_STAGE_HEIGHT), m_Stage, GetFreePhysMemory());
  cStr text;
  text.Format("%9llu KB\r\n%9llu KB\r\n", static_cast<unsigned long long>(e.nConsumption / 1024),
              static_cast<unsigned long long>(e.nLimit / 1024));
  m_Rows.SetText(IDC_STAGE_MEMORY, text.c_str());
  // A negative depth counts as 0, because the cast would turn it into a huge unsigned number.
  // Inside the branch the possible count is below an int, so the narrowing cast loses nothing.
  if (e.nPossible < static_cast<uint64_t>(std::max(m_Stage.m_nUndoDepth, 0))) {
    text.Format("※元に戻せる回数 %d → %d", m_Stage.m_nUndoDepth, static_cast<int>(e.nPossible));
  } else {
    text.Set("");
  }
  m_Rows.SetText(IDC_STAGE_UNDO_NOTE, text.c_str());
}

// Recomputes all four notes together, because a change of the size can move the limits of both
// sides of an axis.
void cStageBasicPage::UpdateHiddenWidths() {
  const sHiddenWidths w = HiddenWidths(Typed(IDC_STAGE_WIDTH), Typed(IDC_STAGE_HEIGHT), Typed(kLimits[0].nEdit),
                                       Typed(kLimits[1].nEdit), Typed(kLimits[2].nEdit), Typed(kLimits[3].nEdit));
  const int32_t widths[4] = {w.nLeft, w.nRight, w.nTop, w.nBottom};
  cStr text;
  for (int i = 0; i < 4; ++i) {
    text.Format("隠れる幅 %d(bl)", widths[i]);
    m_Rows.SetText(kLimits[i].nNote, text.c_str());
  }
}

void cStageBasicPage::FillBgmList() {
  MakeNameList(m_vBgmNames, g_Database.m_vBgm, "なし", 0, 3, 0);
  // Keeps at least one item in the combo when no names were made.
  if (m_vBgmNames.empty()) m_vBgmNames.push_back(cStr("なし"));
}

// Plays the track chosen in the combo at the moment, whether or not it has been applied. The sheet
// stops it on closing.
void cStageBasicPage::PlayMusic() {
  iPageCombo* combo = m_Rows.ComboOf(IDC_STAGE_BGM);
  if (combo) TestMusic(combo->Value());
}

// The play button is dealt with here and leaves the changed flag alone; everything else is offered
// to the row of the background list.
bool cStageBasicPage::OnPageCommand(WPARAM wParam, bool* changed) {
  if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_STAGE_PLAY) {
    PlayMusic();
    return true;
  }
  return m_BackRow.Command(wParam, changed);
}

// The undo estimate depends on the typed size alone, the hidden widths on the size and on the
// limits, so each is refreshed only for its own controls. The test looks at the control id, not at
// the notification code.
void cStageBasicPage::AfterCommand(WPARAM wParam, bool changed) {
  const WORD id = LOWORD(wParam);
  if (id == IDC_STAGE_WIDTH || id == IDC_STAGE_HEIGHT) UpdateUndoEstimate();
  if (id == IDC_STAGE_WIDTH || id == IDC_STAGE_HEIGHT ||
      std::any_of(std::begin(kLimits), std::end(kLimits),
                  [id](const sLimitRow& row) { return id == row.nCheck || id == row.nEdit; })) {
    UpdateHiddenWidths();
  }
  m_Backs.RestoreSel();
  cSheetPage::AfterCommand(wParam, changed);
}

void cStageBasicPage::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  PopupOverList(*this, {&m_Backs}, message, wParam, lParam);
}

// Stores the page, then resizes the grid if the size differs. False means only that the resize was
// refused or failed: the other settings of the page are in the stage by then.
bool cStageBasicPage::Apply() {
  Store();
  // The two directions are kept for the next time.
  SaveEditConfig();
  // The edits accept sizes down to 1, so 10 x 10 becomes 20 x 15 here.
  const int32_t width = std::clamp(m_nNewWidth, kScreenW, kMaxCells);
  const int32_t height = std::clamp(m_nNewHeight, kScreenH, kMaxCells);
  m_nNewWidth = width;
  m_nNewHeight = height;
  // Shows the corrected size in the edits. Without a window there are no controls to fill.
  if (m_hWnd) DataToCtrl();
  // An unchanged size ends here, which spares the undo history.
  if (width == m_Stage.m_nWidth && height == m_Stage.m_nHeight) return true;
  const uint64_t step = cStageEditor::SnapshotSize(width, height);
  // Growing on one axis is enough, even when the other shrinks. The memory asked for is two
  // snapshots of the new size, the same amount the page shows as consumption. This check comes
  // before the history is cleared, so a refusal leaves the undo steps in place.
  const bool grows = width > m_Stage.m_nWidth || height > m_Stage.m_nHeight;
  if (grows && GetFreePhysMemory() < 2 * step) {
    ErrorBoxf("メモリ不足により、サイズの変更に失敗しました！");
    return false;
  }
  // The steps of the old size cannot be undone on the new grid.
  g_StageEditor.ClearUndo();
  ShowMessageWndOwned(this, m_lpWndList, "サイズを変更しています...", "ステージサイズの変更", this, 1, 0);
  const int resized = m_Stage.SetSize(width, height, EditConfig.m_nSizeSideX, EditConfig.m_nSizeSideY);
  // Closed before the result is looked at, so the notice is gone on success and failure alike.
  CloseMessageWnd();
  if (!resized) {
    // The stage keeps its grid: nothing is lost, and the editor goes on.
    WriteReportEC("ステージサイズの変更に失敗 (%d x %d)", width, height);
    ErrorBoxf("サイズの変更に失敗しました！");
    return false;
  }
  // Set only once the grid really has its new size.
  m_Sheet.m_bResized = 1;
  return true;
}

// ---- the advanced page ----

cStageAdvancedPage::cStageAdvancedPage(cDlg* parent, cWndList* list, cStage& stage)
    : cSettingsPage(IDD_STAGE_ADVANCED, parent, list) {
  cPageEngine& r = m_Rows;
  r.Edit(IDC_STAGE_FRAME_RATE, &stage.m_nFrameRate, 30, 120, IDC_STAGE_FRAME_RATE_SPIN);
  r.Combo(IDC_STAGE_COLLISION_LEVEL, &stage.m_nCollisionLevel, g_strCollisionLevel, 1);
  r.Combo(IDC_STAGE_SHOT_PRECISION, &stage.m_nShotPrecision, g_strShotPrecision);
  r.Check(IDC_STAGE_USE_Z, &stage.m_bUseZ);
  r.Check(IDC_STAGE_NO_DAMAGE_OFFSCREEN, &stage.m_bNoDamageOffscreen);
  // The switch, margin and up-down of each side of the five object kinds, in the order of
  // the stage's fields: enemies, block enemies, items, hero shots, enemy shots; left,
  // right, top, bottom.
  struct sVanishIds {
    WORD nSwitch, nDist, nSpin;
  };
  // The position in the table is the only link to the stage's fields: four rows per kind, in the
  // order of the sides. A row out of place would bind its controls to another kind or side.
  static constexpr sVanishIds kVanish[20] = {
      {IDC_STAGE_VANISH_ENEMY_LEFT, IDC_STAGE_VANISH_ENEMY_LEFT_DIST, IDC_STAGE_VANISH_ENEMY_LEFT_SPIN},
      {IDC_STAGE_VANISH_ENEMY_RIGHT, IDC_STAGE_VANISH_ENEMY_RIGHT_DIST, IDC_STAGE_VANISH_ENEMY_RIGHT_SPIN},
      {IDC_STAGE_VANISH_ENEMY_TOP, IDC_STAGE_VANISH_ENEMY_TOP_DIST, IDC_STAGE_VANISH_ENEMY_TOP_SPIN},
      {IDC_STAGE_VANISH_ENEMY_BOTTOM, IDC_STAGE_VANISH_ENEMY_BOTTOM_DIST, IDC_STAGE_VANISH_ENEMY_BOTTOM_SPIN},
      {IDC_STAGE_VANISH_BLOCK_ENEMY_LEFT, IDC_STAGE_VANISH_BLOCK_ENEMY_LEFT_DIST,
       IDC_STAGE_VANISH_BLOCK_ENEMY_LEFT_SPIN},
      {IDC_STAGE_VANISH_BLOCK_ENEMY_RIGHT, IDC_STAGE_VANISH_BLOCK_ENEMY_RIGHT_DIST,
       IDC_STAGE_VANISH_BLOCK_ENEMY_RIGHT_SPIN},
      {IDC_STAGE_VANISH_BLOCK_ENEMY_TOP, IDC_STAGE_VANISH_BLOCK_ENEMY_TOP_DIST, IDC_STAGE_VANISH_BLOCK_ENEMY_TOP_SPIN},
      {IDC_STAGE_VANISH_BLOCK_ENEMY_BOTTOM, IDC_STAGE_VANISH_BLOCK_ENEMY_BOTTOM_DIST,
       IDC_STAGE_VANISH_BLOCK_ENEMY_BOTTOM_SPIN},
      {IDC_STAGE_VANISH_ITEM_LEFT, IDC_STAGE_VANISH_ITEM_LEFT_DIST, IDC_STAGE_VANISH_ITEM_LEFT_SPIN},
      {IDC_STAGE_VANISH_ITEM_RIGHT, IDC_STAGE_VANISH_ITEM_RIGHT_DIST, IDC_STAGE_VANISH_ITEM_RIGHT_SPIN},
      {IDC_STAGE_VANISH_ITEM_TOP, IDC_STAGE_VANISH_ITEM_TOP_DIST, IDC_STAGE_VANISH_ITEM_TOP_SPIN},
      {IDC_STAGE_VANISH_ITEM_BOTTOM, IDC_STAGE_VANISH_ITEM_BOTTOM_DIST, IDC_STAGE_VANISH_ITEM_BOTTOM_SPIN},
      {IDC_STAGE_VANISH_HERO_SHOT_LEFT, IDC_STAGE_VANISH_HERO_SHOT_LEFT_DIST, IDC_STAGE_VANISH_HERO_SHOT_LEFT_SPIN},
      {IDC_STAGE_VANISH_HERO_SHOT_RIGHT, IDC_STAGE_VANISH_HERO_SHOT_RIGHT_DIST, IDC_STAGE_VANISH_HERO_SHOT_RIGHT_SPIN},
      {IDC_STAGE_VANISH_HERO_SHOT_TOP, IDC_STAGE_VANISH_HERO_SHOT_TOP_DIST, IDC_STAGE_VANISH_HERO_SHOT_TOP_SPIN},
      {IDC_STAGE_VANISH_HERO_SHOT_BOTTOM, IDC_STAGE_VANISH_HERO_SHOT_BOTTOM_DIST,
       IDC_STAGE_VANISH_HERO_SHOT_BOTTOM_SPIN},
      {IDC_STAGE_VANISH_ENEMY_SHOT_LEFT, IDC_STAGE_VANISH_ENEMY_SHOT_LEFT_DIST, IDC_STAGE_VANISH_ENEMY_SHOT_LEFT_SPIN},
      {IDC_STAGE_VANISH_ENEMY_SHOT_RIGHT, IDC_STAGE_VANISH_ENEMY_SHOT_RIGHT_DIST,
       IDC_STAGE_VANISH_ENEMY_SHOT_RIGHT_SPIN},
      {IDC_STAGE_VANISH_ENEMY_SHOT_TOP, IDC_STAGE_VANISH_ENEMY_SHOT_TOP_DIST, IDC_STAGE_VANISH_ENEMY_SHOT_TOP_SPIN},
      {IDC_STAGE_VANISH_ENEMY_SHOT_BOTTOM, IDC_STAGE_VANISH_ENEMY_SHOT_BOTTOM_DIST,
       IDC_STAGE_VANISH_ENEMY_SHOT_BOTTOM_SPIN}};
  // i / 4 picks the kind and i % 4 the side. Row 13 gives kind 3 and side 1, the right side of the
  // hero shots. The margin can be edited only while its switch is on.
  for (int i = 0; i < 20; ++i) {
    cStageParam& kind = stage.m_Vanish[i / 4];
    const sVanishIds& ids = kVanish[i];
    r.Check(ids.nSwitch, &kind.m_bVanish[i % 4]);
    r.Edit(ids.nDist, &kind.m_nVanishDist[i % 4], 0, 99, ids.nSpin);
    r.EnableWhenChecked(ids.nSwitch, {ids.nDist});
  }
}

// ---- the hit box page ----

namespace {

// A rectangle row: its label, width and height edits with their up-downs, the position
// combo (0: none, centred), the field, the position field and the defaults appended to
// the label.
struct sHitRow {
  // A rectangle without a position has nPos 0, a null lpPos and nDefPos -1; the three belong
  // together, as the page tests nPos before calling lpPos and nDefPos before using it as an index.
  WORD nLabel, nWidth, nWidthSpin, nHeight, nHeightSpin, nPos;
  // Points at two consecutive values, the width and then the height.
  int32_t* (*lpSize)(cStage&);
  int32_t* (*lpPos)(cStage&);
  // The defaults are only shown in the label; nothing here writes them to the stage. nDefPos is an
  // index into g_strHitPosShort.
  int32_t nDefW, nDefH, nDefPos;
  // The upper bound of both the width and the height; the lower bound is 1.
  int32_t nMax;
};

// The smaller bound applies to the last four rows, the rectangles of the shots themselves.
constexpr int32_t kCharaMax = 32, kShotMax = 16;

// The lambdas capture nothing, so they convert to plain function pointers and the table can serve
// whichever stage the page is given. The size fields are arrays and decay to a pointer, while the
// position fields need their address taken.
const sHitRow kHitRows[16] = {
    {IDC_HIT_HERO_WALK_BLOCK_LABEL, IDC_HIT_HERO_WALK_BLOCK_W, IDC_HIT_HERO_WALK_BLOCK_W_SPIN,
     IDC_HIT_HERO_WALK_BLOCK_H, IDC_HIT_HERO_WALK_BLOCK_H_SPIN, IDC_HIT_HERO_WALK_BLOCK_POS,
     [](cStage& s) { return s.m_nHeroWalkBlock; }, [](cStage& s) { return &s.m_nHeroWalkBlockPos; }, 16, 24, 1,
     kCharaMax},
    {IDC_HIT_HERO_FLY_BLOCK_LABEL, IDC_HIT_HERO_FLY_BLOCK_W, IDC_HIT_HERO_FLY_BLOCK_W_SPIN, IDC_HIT_HERO_FLY_BLOCK_H,
     IDC_HIT_HERO_FLY_BLOCK_H_SPIN, IDC_HIT_HERO_FLY_BLOCK_POS, [](cStage& s) { return s.m_nHeroFlyBlock; },
     [](cStage& s) { return &s.m_nHeroFlyBlockPos; }, 16, 16, 0, kCharaMax},
    {IDC_HIT_HERO_WALK_CHARA_LABEL, IDC_HIT_HERO_WALK_CHARA_W, IDC_HIT_HERO_WALK_CHARA_W_SPIN,
     IDC_HIT_HERO_WALK_CHARA_H, IDC_HIT_HERO_WALK_CHARA_H_SPIN, IDC_HIT_HERO_WALK_CHARA_POS,
     [](cStage& s) { return s.m_nHeroWalkChara; }, [](cStage& s) { return &s.m_nHeroWalkCharaPos; }, 16, 24, 1,
     kCharaMax},
    {IDC_HIT_HERO_FLY_CHARA_LABEL, IDC_HIT_HERO_FLY_CHARA_W, IDC_HIT_HERO_FLY_CHARA_W_SPIN, IDC_HIT_HERO_FLY_CHARA_H,
     IDC_HIT_HERO_FLY_CHARA_H_SPIN, IDC_HIT_HERO_FLY_CHARA_POS, [](cStage& s) { return s.m_nHeroFlyChara; },
     [](cStage& s) { return &s.m_nHeroFlyCharaPos; }, 16, 16, 0, kCharaMax},
    {IDC_HIT_HERO_ITEM_LABEL, IDC_HIT_HERO_ITEM_W, IDC_HIT_HERO_ITEM_W_SPIN, IDC_HIT_HERO_ITEM_H,
     IDC_HIT_HERO_ITEM_H_SPIN, 0, [](cStage& s) { return s.m_nHeroItem; }, nullptr, 16, 16, -1, kCharaMax},
    {IDC_HIT_HERO_SHOT_LABEL, IDC_HIT_HERO_SHOT_W, IDC_HIT_HERO_SHOT_W_SPIN, IDC_HIT_HERO_SHOT_H,
     IDC_HIT_HERO_SHOT_H_SPIN, 0, [](cStage& s) { return s.m_nHeroShot; }, nullptr, 12, 8, -1, kCharaMax},
    {IDC_HIT_ENEMY_WALK_BLOCK_LABEL, IDC_HIT_ENEMY_WALK_BLOCK_W, IDC_HIT_ENEMY_WALK_BLOCK_W_SPIN,
     IDC_HIT_ENEMY_WALK_BLOCK_H, IDC_HIT_ENEMY_WALK_BLOCK_H_SPIN, IDC_HIT_ENEMY_WALK_BLOCK_POS,
     [](cStage& s) { return s.m_nEnemyWalkBlock; }, [](cStage& s) { return &s.m_nEnemyWalkBlockPos; }, 16, 24, 1,
     kCharaMax},
    {IDC_HIT_ENEMY_FLY_BLOCK_LABEL, IDC_HIT_ENEMY_FLY_BLOCK_W, IDC_HIT_ENEMY_FLY_BLOCK_W_SPIN,
     IDC_HIT_ENEMY_FLY_BLOCK_H, IDC_HIT_ENEMY_FLY_BLOCK_H_SPIN, IDC_HIT_ENEMY_FLY_BLOCK_POS,
     [](cStage& s) { return s.m_nEnemyFlyBlock; }, [](cStage& s) { return &s.m_nEnemyFlyBlockPos; }, 16, 16, 0,
     kCharaMax},
    {IDC_HIT_ENEMY_WALK_CHARA_LABEL, IDC_HIT_ENEMY_WALK_CHARA_W, IDC_HIT_ENEMY_WALK_CHARA_W_SPIN,
     IDC_HIT_ENEMY_WALK_CHARA_H, IDC_HIT_ENEMY_WALK_CHARA_H_SPIN, IDC_HIT_ENEMY_WALK_CHARA_POS,
     [](cStage& s) { return s.m_nEnemyWalkChara; }, [](cStage& s) { return &s.m_nEnemyWalkCharaPos; }, 12, 24, 1,
     kCharaMax},
    {IDC_HIT_ENEMY_FLY_CHARA_LABEL, IDC_HIT_ENEMY_FLY_CHARA_W, IDC_HIT_ENEMY_FLY_CHARA_W_SPIN,
     IDC_HIT_ENEMY_FLY_CHARA_H, IDC_HIT_ENEMY_FLY_CHARA_H_SPIN, IDC_HIT_ENEMY_FLY_CHARA_POS,
     [](cStage& s) { return s.m_nEnemyFlyChara; }, [](cStage& s) { return &s.m_nEnemyFlyCharaPos; }, 12, 16, 0,
     kCharaMax},
    {IDC_HIT_ENEMY_SHOT_LABEL, IDC_HIT_ENEMY_SHOT_W, IDC_HIT_ENEMY_SHOT_W_SPIN, IDC_HIT_ENEMY_SHOT_H,
     IDC_HIT_ENEMY_SHOT_H_SPIN, 0, [](cStage& s) { return s.m_nEnemyShot; }, nullptr, 30, 30, -1, kCharaMax},
    {IDC_HIT_ITEM_CHARA_LABEL, IDC_HIT_ITEM_CHARA_W, IDC_HIT_ITEM_CHARA_W_SPIN, IDC_HIT_ITEM_CHARA_H,
     IDC_HIT_ITEM_CHARA_H_SPIN, 0, [](cStage& s) { return s.m_nItemChara; }, nullptr, 28, 28, -1, kCharaMax},
    {IDC_HIT_HERO_SHOT_CHARA_LABEL, IDC_HIT_HERO_SHOT_CHARA_W, IDC_HIT_HERO_SHOT_CHARA_W_SPIN,
     IDC_HIT_HERO_SHOT_CHARA_H, IDC_HIT_HERO_SHOT_CHARA_H_SPIN, 0, [](cStage& s) { return s.m_nHeroShotChara; },
     nullptr, 16, 16, -1, kShotMax},
    {IDC_HIT_HERO_SHOT_SHOT_LABEL, IDC_HIT_HERO_SHOT_SHOT_W, IDC_HIT_HERO_SHOT_SHOT_W_SPIN, IDC_HIT_HERO_SHOT_SHOT_H,
     IDC_HIT_HERO_SHOT_SHOT_H_SPIN, 0, [](cStage& s) { return s.m_nHeroShotShot; }, nullptr, 16, 16, -1, kShotMax},
    {IDC_HIT_ENEMY_SHOT_CHARA_LABEL, IDC_HIT_ENEMY_SHOT_CHARA_W, IDC_HIT_ENEMY_SHOT_CHARA_W_SPIN,
     IDC_HIT_ENEMY_SHOT_CHARA_H, IDC_HIT_ENEMY_SHOT_CHARA_H_SPIN, 0, [](cStage& s) { return s.m_nEnemyShotChara; },
     nullptr, 16, 16, -1, kShotMax},
    {IDC_HIT_ENEMY_SHOT_SHOT_LABEL, IDC_HIT_ENEMY_SHOT_SHOT_W, IDC_HIT_ENEMY_SHOT_SHOT_W_SPIN,
     IDC_HIT_ENEMY_SHOT_SHOT_H, IDC_HIT_ENEMY_SHOT_SHOT_H_SPIN, 0, [](cStage& s) { return s.m_nEnemyShotShot; },
     nullptr, 16, 16, -1, kShotMax},
};

// The display and colour combos of the player's rectangles: against blocks, characters,
// items and shots.
struct sHitShow {
  WORD nShow, nColor;
  // Pointers to members, so that the table names the fields without needing a stage; the
  // constructor applies them to its own.
  int32_t cStage::*lpShow;
  int32_t cStage::*lpColor;
};
constexpr sHitShow kHitShows[4] = {
    {IDC_HIT_SHOW_BLOCK, IDC_HIT_COLOR_BLOCK, &cStage::m_nHitShowBlock, &cStage::m_nHitColorBlock},
    {IDC_HIT_SHOW_CHARA, IDC_HIT_COLOR_CHARA, &cStage::m_nHitShowChara, &cStage::m_nHitColorChara},
    {IDC_HIT_SHOW_ITEM, IDC_HIT_COLOR_ITEM, &cStage::m_nHitShowItem, &cStage::m_nHitColorItem},
    {IDC_HIT_SHOW_SHOT, IDC_HIT_COLOR_SHOT, &cStage::m_nHitShowShot, &cStage::m_nHitColorShot},
};

}  // namespace

cStageAdvanced2Page::cStageAdvanced2Page(cDlg* parent, cWndList* list, cStage& stage)
    : cSettingsPage(IDD_STAGE_HITBOX, parent, list) {
  cPageEngine& r = m_Rows;
  for (const sHitRow& row : kHitRows) {
    // The edits are bound to the two elements in place, so storing the page writes straight into
    // the stage's array.
    int32_t* size = row.lpSize(stage);
    r.Edit(row.nWidth, &size[0], 1, row.nMax, row.nWidthSpin);
    r.Edit(row.nHeight, &size[1], 1, row.nMax, row.nHeightSpin);
    if (row.nPos) r.Combo(row.nPos, row.lpPos(stage), g_strHitPos);
    r.Label(row.nLabel);
  }
  for (const sHitShow& show : kHitShows) {
    r.Combo(show.nShow, &(stage.*show.lpShow), g_strHitDisplay);
    r.Combo(show.nColor, &(stage.*show.lpColor), g_strHitColor);
    // The rule below outlives this loop, so it captures copies of the ids.
    const WORD shown = show.nShow, colour = show.nColor;
    // Item 0 of the display combo turns the colour combo off; any other item makes the colour
    // selectable.
    r.Step([this, shown, colour] { m_Rows.Enable(colour, m_Rows.ValueOf(shown) != 0); });
  }
}

// Appends the defaults to each label's own text: the first row gets (16,24,...) ending in the
// short name of position 1, while the item row of the hero gets just (16,16). The text is read
// back from the control, so this must run once per window; a second run would append the defaults
// again.
void cStageAdvanced2Page::OnShown() {
  for (const sHitRow& row : kHitRows) {
    char text[256] = {};
    // A text longer than 255 bytes is cut to fit the buffer.
    GetDlgItemTextA(m_hWnd, row.nLabel, text, sizeof text);
    cStr label;
    // -1 marks a rectangle without a position and must not reach the name array.
    if (row.nDefPos >= 0) {
      label.Format("%s (%d,%d,%s)", text, row.nDefW, row.nDefH, g_strHitPosShort[row.nDefPos].c_str());
    } else {
      label.Format("%s (%d,%d)", text, row.nDefW, row.nDefH);
    }
    m_Rows.SetText(row.nLabel, label.c_str());
  }
}

// ---- the background layer dialog ----

constexpr sBrowseRow kBackBitmapRow = {
    IDC_BACK_BITMAP, IDC_BACK_BROWSE, "bmp\\back\\", "ビットマップの選択", "BitmapFile ( *.bmp )\0*.bmp\0", "bmp"};

// The rows are bound to the fields of the given layer, so that layer must stay where it is for as
// long as the dialog lives.
cStageBackDlg::cStageBackDlg(cDlg* parent, cWndList* list, cEdBack& layer) {
  Bind(IDD_STAGE_BACK, parent, list, nullptr, 0);
  m_Swatch.bind.Set(IDC_BACK_SWATCH, kSwatchSize, kSwatchSize);
  cPageEngine& r = m_Rows;
  r.Check(IDC_BACK_SHOW_AT_START, &layer.m_bShowAtStart);
  r.Text(IDC_BACK_BITMAP, &layer.m_strBmpFile, static_cast<int>(MAX_PATH), 0);
  r.Button(IDC_BACK_BROWSE);
  r.Check(IDC_BACK_USE_COLOR, &layer.m_bUseColor);
  r.Edit(IDC_BACK_COLOR, &layer.m_nColor, 16, 207, IDC_BACK_COLOR_SPIN);
  // The swatch is attached through this callback, which is handed the page; the constructor itself
  // only sets its control and size.
  r.Custom(IDC_BACK_SWATCH, m_Swatch, [this](cDlg* page) { m_Swatch.Attach(page, &m_Swatch.bind); });
  r.Check(IDC_BACK_FRONT, &layer.m_bFront);
  r.Edit(IDC_BACK_SCROLL_X, &layer.m_dScrollX, -640.0, 640.0, IDC_BACK_SCROLL_X_SPIN, 0.01);
  r.Check(IDC_BACK_AUTO_SCROLL_X, &layer.m_bAutoScrollX);
  r.Edit(IDC_BACK_SCROLL_Y, &layer.m_dScrollY, -480.0, 480.0, IDC_BACK_SCROLL_Y_SPIN, 0.01);
  r.Check(IDC_BACK_AUTO_SCROLL_Y, &layer.m_bAutoScrollY);
  BindBrowseRow(r, *this, kBackBitmapRow);
  // The colour box chooses between two sets of controls: ticked, the colour number is usable;
  // unticked, the bitmap and the scrolling are. The final true reverses the second rule.
  r.EnableWhenChecked(IDC_BACK_USE_COLOR, {IDC_BACK_COLOR});
  r.EnableWhenChecked(IDC_BACK_USE_COLOR,
                      {IDC_BACK_BITMAP, IDC_BACK_BROWSE, IDC_BACK_SCROLL_X, IDC_BACK_AUTO_SCROLL_X, IDC_BACK_SCROLL_Y,
                       IDC_BACK_AUTO_SCROLL_Y},
                      true);
}

// Fills the back buffer with the palette colour of the typed number and copies it to the window.
// Calls that come before the dialog is initialised or the buffer exists do nothing.
void cStageBackDlg::Redraw() {
  if (!m_bInitialised || !m_Swatch.m_Back.hDC) return;
  iPageEdit* edit = m_Rows.EditOf(IDC_BACK_COLOR);
  // The number is read while it is being typed, so it is held to 0 .. 255 before it indexes the
  // palette, a wider span than the 16 .. 207 of the edit row.
  const int colour = edit ? std::clamp(static_cast<int>(edit->Value()), 0, 255) : 0;
  m_Swatch.m_Back.ClearRGB(reinterpret_cast<const BYTE*>(&g_EditorPalette.entries[colour]));
  if (m_Swatch.m_Window.hDC) {
    BitBlt(m_Swatch.m_Window.hDC, 0, 0, kSwatchSize, kSwatchSize, m_Swatch.m_Back.hDC, 0, 0, SRCCOPY);
  }
}

// Enters the handler that edits the current layer of a background list. It returns 0 when there is
// no list, no work vector or no valid current row, -1 when the dialog could not be allocated, and
// otherwise the result of the dialog.
void RegisterStageSettingsDialogs() {
  DialogRegistry().Register(IDD_STAGE_BACK, [](const sListDialogRequest& request) {
    // The cast is unchecked: whoever requests this dialog id must hand on a list of cEdBack.
    auto* list = static_cast<cCtrlList<cEdBack>*>(request.lpHandedOn);
    if (!list || !list->m_lpWork) return 0;
    const int index = list->GetCurIndex();
    if (index < 0 || index >= list->m_lpWork->Size()) return 0;
    // The dialog gets a reference to the entry in the list's work vector and edits it there, so
    // the vector must not be resized while the dialog is open.
    auto dialog = std::unique_ptr<cStageBackDlg>(new (std::nothrow) cStageBackDlg(
        request.lpParent, request.lpWndList, (*list->m_lpWork)[static_cast<size_t>(index)]));
    if (!dialog) return -1;
    return dialog->DoModal(0);
  });
}

// ---- the sheet ----

cStageSettingsSheet::cStageSettingsSheet(cDlg* parent, cWndList* list, cStageSettingsSheet** holder, cStage& stage)
    : cPropSheet(1, parent, list), m_Stage(stage) {
  Register(holder);
}

cStageSettingsSheet::~cStageSettingsSheet() {
  // The window first, so that its going tells a whole sheet (the stage window asks it
  // whether it resized the stage).
  Destroy();
}

bool cStageSettingsSheet::Create() {
  // In tab order.
  m_lpBasicPage = NewPage<cStageBasicPage>(m_Stage, *this);
  m_lpAdvancedPage = NewPage<cStageAdvancedPage>(m_Stage);
  m_lpAdvanced2Page = NewPage<cStageAdvanced2Page>(m_Stage);
  // The pages are made before the sheet itself. The title is set afterwards because it needs the
  // window of the sheet.
  if (!cPropSheet::Create()) return false;
  SetWindowTextA(m_hSheet, "ステージの設定");
  return true;
}

// The basic page goes first, but a failed resize doesn't stop the other two pages from being
// stored; the failure is only returned at the end. The changed mark is therefore decided by
// comparing bytes, not by the result. If the settings can't be serialised before or after, the
// stage counts as changed, so no edit goes unmarked.
bool cStageSettingsSheet::Apply() {
  const std::vector<uint8_t> before = SettingsBytes(m_Stage);
  const bool applied = m_lpBasicPage ? m_lpBasicPage->Apply() : true;
  if (m_lpAdvancedPage) m_lpAdvancedPage->Store();
  if (m_lpAdvanced2Page) m_lpAdvanced2Page->Store();
  // An Apply that stores what the stage held leaves nothing to save.
  if (before.empty() || SettingsBytes(m_Stage) != before) g_StageEditor.m_bStageChanged = 1;
  return applied;
}

// Ends a track that was started with the play button, then tells the shell, if there is one,
// whether or not something was applied.
void cStageSettingsSheet::OnClosed() {
  StopMusicTest();
  if (iEditorShell* shell = GetEditorShell()) shell->OnStageSettingsChanged();
}
