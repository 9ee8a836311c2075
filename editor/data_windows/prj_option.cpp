/*
 * Builds the project options sheet: a general page and a page of inheritance defaults, both
 * working on one cPrjOption that the caller owns. Each page binds its controls to fields of that
 * object through m_Rows, so the object must outlive the sheet and its lists must not be resized
 * while a page is bound to them. Applying copies the controls into the options, general page
 * first, and then saves them to the file. The default block, chara and item are edited in data
 * windows of their own, which find their entry through the global stage editing state.
 */
#include "editor/data_windows/prj_option.h"

#include "data/palette/palette_texts.h"
#include "editor/pages/browse_row.h"
#include "editor/services/editor_shell.h"
#include "editor/services/stage_editor.h"
#include "runtime/base/helpers.h"
#include "runtime/base/log.h"

namespace {

// The sources that the "ステージ→配置" combos' items stand for.
constexpr int32_t kInheritSourceMap[2] = {0, 2};

// The filter is a label and a pattern, each ended by a NUL; the literal's own closing NUL then
// gives the double NUL that ends such a list for the Windows file dialogs.
constexpr sBrowseRow kProgramRow = {IDC_PRJ_EXE_PATH,         IDC_PRJ_EXE_BROWSE,           ".\\",
                                    "ゲームプログラムの選択", "ExeFile ( *.exe )\0*.exe\0", "exe"};

}  // namespace

// ---- the general page ----

cPrjGeneralPage::cPrjGeneralPage(cDlg* parent, cWndList* list, cPrjOption& options)
    : cSettingsPage(IDD_PRJ_GENERAL, parent, list), m_Options(options) {
  m_Rows.Check(IDC_PRJ_AUTO_EXE, &m_Options.m_bAutoExe);
  m_Rows.Text(IDC_PRJ_EXE_PATH, &m_Options.m_strExePath, static_cast<int>(MAX_PATH), 0);
  m_Rows.Combo(IDC_PRJ_OLD_STAGE, &m_Options.m_nOldStage, g_strOldStageMode, 0);
  // The order is that of the data window kinds (0 block, 1 chara, 2 item), since the index is
  // handed on as the kind.
  const WORD buttons[3] = {IDC_PRJ_DEF_BLOCK, IDC_PRJ_DEF_CHARA, IDC_PRJ_DEF_ITEM};
  for (int kind = 0; kind < 3; ++kind) {
    m_Rows.Button(buttons[kind]);
    // The kind is captured by value, so each button keeps its own number after the loop variable
    // has moved on.
    m_Rows.OnButton(buttons[kind], [this, kind] { OpenDefaultEntry(kind); });
  }
  m_Rows.Button(IDC_PRJ_EXE_BROWSE);
  BindBrowseRow(m_Rows, *this, kProgramRow);
  m_Rows.EnableWhenChecked(IDC_PRJ_AUTO_EXE, {IDC_PRJ_EXE_PATH}, true);
  // A kind whose data window the program does not have opens nothing.
  m_Rows.Step([this, buttons] {
    // Asked in the step and not once in the constructor, so a maker installed later still counts.
    // The lambda holds its own copy of the button ids, because the local array is gone when the
    // constructor returns.
    for (int kind = 0; kind < 3; ++kind) m_Rows.Enable(buttons[kind], GetDataWindowMaker(kind) != nullptr);
  });
}

// The data windows go before the page's own window, as they were made with this page as their
// parent and edit the default entries of its options.
cPrjGeneralPage::~cPrjGeneralPage() {
  for (auto& window : m_lpData) window.reset();
  Destroy();
}

// Opens the data window on the project's default entry of a kind. The maker gets only the kind,
// the parent and the list, so the entry itself travels through g_StageEditor, which must be filled
// in before the call. For kind 1, m_lpEditChara points at m_DefChara while the block and item
// pointers keep what they held.
void cPrjGeneralPage::OpenDefaultEntry(int kind) {
  DataWindowMaker maker = GetDataWindowMaker(kind);
  // Left before the editing state is touched, so a kind without a maker does not disturb an edit
  // target set elsewhere.
  if (!maker) return;
  cStageEditor& editor = g_StageEditor;
  editor.m_nEditTarget = EDIT_PRJ_OPTION;
  editor.m_nEditIndex = 0;
  if (kind == 0) editor.m_lpEditBlock = &m_Options.m_DefBlock;
  if (kind == 1) editor.m_lpEditChara = &m_Options.m_DefChara;
  if (kind == 2) editor.m_lpEditItem = &m_Options.m_DefItem;
  // Disabled before the maker runs, since the maker gets the same list: done afterwards, this
  // could reach the new data window too.
  if (m_lpWndList) m_lpWndList->EnableAll(0);
  auto& held = m_lpData[static_cast<size_t>(kind)];
  // Deleted explicitly first: the assignment alone would delete the old window only once the new
  // one was made, so that two of the kind would exist for a moment.
  held.reset();
  held = maker(kind, this, m_lpWndList);
  // Without a data window nobody would enable the windows again.
  if (!held && m_lpWndList) m_lpWndList->EnableAll(1);
}

// ---- the inheritance defaults page ----

// One line a situation, the flags in their order.
const std::array<WORD, cPrjInheritPage::kBoxCount> cPrjInheritPage::kBoxIds = {
    // block: "ステージ", "コモン→配置", "ステージ→配置"
    IDC_DEF_BLOCK_NAME_STAGE,
    IDC_DEF_BLOCK_CONDS_STAGE,
    IDC_DEF_BLOCK_GRAPHIC_STAGE,
    IDC_DEF_BLOCK_FRONT_STAGE,
    IDC_DEF_BLOCK_TRANSPARENT_STAGE,
    IDC_DEF_BLOCK_MARK_STAGE,
    IDC_DEF_BLOCK_TYPE_STAGE,
    IDC_DEF_BLOCK_SIDE_STAGE,
    IDC_DEF_BLOCK_ACTION_STAGE,
    IDC_DEF_BLOCK_ITEM_STAGE,
    IDC_DEF_BLOCK_SUMMON_STAGE,
    IDC_DEF_BLOCK_NAME_COMMON,
    IDC_DEF_BLOCK_CONDS_COMMON,
    IDC_DEF_BLOCK_GRAPHIC_COMMON,
    IDC_DEF_BLOCK_FRONT_COMMON,
    IDC_DEF_BLOCK_TRANSPARENT_COMMON,
    IDC_DEF_BLOCK_MARK_COMMON,
    IDC_DEF_BLOCK_TYPE_COMMON,
    IDC_DEF_BLOCK_SIDE_COMMON,
    IDC_DEF_BLOCK_ACTION_COMMON,
    IDC_DEF_BLOCK_ITEM_COMMON,
    IDC_DEF_BLOCK_SUMMON_COMMON,
    IDC_DEF_BLOCK_NAME_PLACE,
    IDC_DEF_BLOCK_CONDS_PLACE,
    IDC_DEF_BLOCK_GRAPHIC_PLACE,
    IDC_DEF_BLOCK_FRONT_PLACE,
    IDC_DEF_BLOCK_TRANSPARENT_PLACE,
    IDC_DEF_BLOCK_MARK_PLACE,
    IDC_DEF_BLOCK_TYPE_PLACE,
    IDC_DEF_BLOCK_SIDE_PLACE,
    IDC_DEF_BLOCK_ACTION_PLACE,
    IDC_DEF_BLOCK_ITEM_PLACE,
    IDC_DEF_BLOCK_SUMMON_PLACE,
    // chara
    IDC_DEF_CHARA_NAME_STAGE,
    IDC_DEF_CHARA_CONTROL_STAGE,
    IDC_DEF_CHARA_SIDE_STAGE,
    IDC_DEF_CHARA_ID_STAGE,
    IDC_DEF_CHARA_CONDS_STAGE,
    IDC_DEF_CHARA_RIGHT_STAGE,
    IDC_DEF_CHARA_CLONES_STAGE,
    IDC_DEF_CHARA_OFFSET_X_STAGE,
    IDC_DEF_CHARA_OFFSET_Y_STAGE,
    IDC_DEF_CHARA_GRAPHIC_STAGE,
    IDC_DEF_CHARA_ANIME_SET_STAGE,
    IDC_DEF_CHARA_Z_STAGE,
    IDC_DEF_CHARA_TRANSPARENT_STAGE,
    IDC_DEF_CHARA_START_EFFECT_STAGE,
    IDC_DEF_CHARA_DEATH_EFFECT_STAGE,
    IDC_DEF_CHARA_MARK_STAGE,
    IDC_DEF_CHARA_FIXED_STAGE,
    IDC_DEF_CHARA_FLIGHT_STAGE,
    IDC_DEF_CHARA_INVINCIBLE_STAGE,
    IDC_DEF_CHARA_BLOCK_STAGE,
    IDC_DEF_CHARA_GIANT_STAGE,
    IDC_DEF_CHARA_SYNC_SCROLL_STAGE,
    IDC_DEF_CHARA_SIGHT_STAGE,
    IDC_DEF_CHARA_HP_STAGE,
    IDC_DEF_CHARA_SP_STAGE,
    IDC_DEF_CHARA_BODY_HIT_STAGE,
    IDC_DEF_CHARA_BODY_POWER_STAGE,
    IDC_DEF_CHARA_BODY_IMPACT_STAGE,
    IDC_DEF_CHARA_BODY_EFFECT_STAGE,
    IDC_DEF_CHARA_DEFENSE_STAGE,
    IDC_DEF_CHARA_IMPACT_RESIST_STAGE,
    IDC_DEF_CHARA_STOPPING_STAGE,
    IDC_DEF_CHARA_ACTION_CONDS_STAGE,
    IDC_DEF_CHARA_GROUP_STAGE,
    IDC_DEF_CHARA_SCORE_STAGE,
    IDC_DEF_CHARA_HOLD_ITEM_STAGE,
    IDC_DEF_CHARA_ACTIONS_STAGE,
    IDC_DEF_CHARA_NAME_COMMON,
    IDC_DEF_CHARA_CONTROL_COMMON,
    IDC_DEF_CHARA_SIDE_COMMON,
    IDC_DEF_CHARA_ID_COMMON,
    IDC_DEF_CHARA_CONDS_COMMON,
    IDC_DEF_CHARA_RIGHT_COMMON,
    IDC_DEF_CHARA_CLONES_COMMON,
    IDC_DEF_CHARA_OFFSET_X_COMMON,
    IDC_DEF_CHARA_OFFSET_Y_COMMON,
    IDC_DEF_CHARA_GRAPHIC_COMMON,
    IDC_DEF_CHARA_ANIME_SET_COMMON,
    IDC_DEF_CHARA_Z_COMMON,
    IDC_DEF_CHARA_TRANSPARENT_COMMON,
    IDC_DEF_CHARA_START_EFFECT_COMMON,
    IDC_DEF_CHARA_DEATH_EFFECT_COMMON,
    IDC_DEF_CHARA_MARK_COMMON,
    IDC_DEF_CHARA_FIXED_COMMON,
    IDC_DEF_CHARA_FLIGHT_COMMON,
    IDC_DEF_CHARA_INVINCIBLE_COMMON,
    IDC_DEF_CHARA_BLOCK_COMMON,
    IDC_DEF_CHARA_GIANT_COMMON,
    IDC_DEF_CHARA_SYNC_SCROLL_COMMON,
    IDC_DEF_CHARA_SIGHT_COMMON,
    IDC_DEF_CHARA_HP_COMMON,
    IDC_DEF_CHARA_SP_COMMON,
    IDC_DEF_CHARA_BODY_HIT_COMMON,
    IDC_DEF_CHARA_BODY_POWER_COMMON,
    IDC_DEF_CHARA_BODY_IMPACT_COMMON,
    IDC_DEF_CHARA_BODY_EFFECT_COMMON,
    IDC_DEF_CHARA_DEFENSE_COMMON,
    IDC_DEF_CHARA_IMPACT_RESIST_COMMON,
    IDC_DEF_CHARA_STOPPING_COMMON,
    IDC_DEF_CHARA_ACTION_CONDS_COMMON,
    IDC_DEF_CHARA_GROUP_COMMON,
    IDC_DEF_CHARA_SCORE_COMMON,
    IDC_DEF_CHARA_HOLD_ITEM_COMMON,
    IDC_DEF_CHARA_ACTIONS_COMMON,
    IDC_DEF_CHARA_NAME_PLACE,
    IDC_DEF_CHARA_CONTROL_PLACE,
    IDC_DEF_CHARA_SIDE_PLACE,
    IDC_DEF_CHARA_ID_PLACE,
    IDC_DEF_CHARA_CONDS_PLACE,
    IDC_DEF_CHARA_RIGHT_PLACE,
    IDC_DEF_CHARA_CLONES_PLACE,
    IDC_DEF_CHARA_OFFSET_X_PLACE,
    IDC_DEF_CHARA_OFFSET_Y_PLACE,
    IDC_DEF_CHARA_GRAPHIC_PLACE,
    IDC_DEF_CHARA_ANIME_SET_PLACE,
    IDC_DEF_CHARA_Z_PLACE,
    IDC_DEF_CHARA_TRANSPARENT_PLACE,
    IDC_DEF_CHARA_START_EFFECT_PLACE,
    IDC_DEF_CHARA_DEATH_EFFECT_PLACE,
    IDC_DEF_CHARA_MARK_PLACE,
    IDC_DEF_CHARA_FIXED_PLACE,
    IDC_DEF_CHARA_FLIGHT_PLACE,
    IDC_DEF_CHARA_INVINCIBLE_PLACE,
    IDC_DEF_CHARA_BLOCK_PLACE,
    IDC_DEF_CHARA_GIANT_PLACE,
    IDC_DEF_CHARA_SYNC_SCROLL_PLACE,
    IDC_DEF_CHARA_SIGHT_PLACE,
    IDC_DEF_CHARA_HP_PLACE,
    IDC_DEF_CHARA_SP_PLACE,
    IDC_DEF_CHARA_BODY_HIT_PLACE,
    IDC_DEF_CHARA_BODY_POWER_PLACE,
    IDC_DEF_CHARA_BODY_IMPACT_PLACE,
    IDC_DEF_CHARA_BODY_EFFECT_PLACE,
    IDC_DEF_CHARA_DEFENSE_PLACE,
    IDC_DEF_CHARA_IMPACT_RESIST_PLACE,
    IDC_DEF_CHARA_STOPPING_PLACE,
    IDC_DEF_CHARA_ACTION_CONDS_PLACE,
    IDC_DEF_CHARA_GROUP_PLACE,
    IDC_DEF_CHARA_SCORE_PLACE,
    IDC_DEF_CHARA_HOLD_ITEM_PLACE,
    IDC_DEF_CHARA_ACTIONS_PLACE,
    // item
    IDC_DEF_ITEM_NAME_STAGE,
    IDC_DEF_ITEM_CONDS_STAGE,
    IDC_DEF_ITEM_OFFSET_X_STAGE,
    IDC_DEF_ITEM_OFFSET_Y_STAGE,
    IDC_DEF_ITEM_GRAPHIC_STAGE,
    IDC_DEF_ITEM_Z_STAGE,
    IDC_DEF_ITEM_TRANSPARENT_STAGE,
    IDC_DEF_ITEM_MARK_STAGE,
    IDC_DEF_ITEM_GIANT_STAGE,
    IDC_DEF_ITEM_TAKE_STAGE,
    IDC_DEF_ITEM_SHOW_STAGE,
    IDC_DEF_ITEM_SOUND_STAGE,
    IDC_DEF_ITEM_EFFECT_STAGE,
    IDC_DEF_ITEM_NAME_COMMON,
    IDC_DEF_ITEM_CONDS_COMMON,
    IDC_DEF_ITEM_OFFSET_X_COMMON,
    IDC_DEF_ITEM_OFFSET_Y_COMMON,
    IDC_DEF_ITEM_GRAPHIC_COMMON,
    IDC_DEF_ITEM_Z_COMMON,
    IDC_DEF_ITEM_TRANSPARENT_COMMON,
    IDC_DEF_ITEM_MARK_COMMON,
    IDC_DEF_ITEM_GIANT_COMMON,
    IDC_DEF_ITEM_TAKE_COMMON,
    IDC_DEF_ITEM_SHOW_COMMON,
    IDC_DEF_ITEM_SOUND_COMMON,
    IDC_DEF_ITEM_EFFECT_COMMON,
    IDC_DEF_ITEM_NAME_PLACE,
    IDC_DEF_ITEM_CONDS_PLACE,
    IDC_DEF_ITEM_OFFSET_X_PLACE,
    IDC_DEF_ITEM_OFFSET_Y_PLACE,
    IDC_DEF_ITEM_GRAPHIC_PLACE,
    IDC_DEF_ITEM_Z_PLACE,
    IDC_DEF_ITEM_TRANSPARENT_PLACE,
    IDC_DEF_ITEM_MARK_PLACE,
    IDC_DEF_ITEM_GIANT_PLACE,
    IDC_DEF_ITEM_TAKE_PLACE,
    IDC_DEF_ITEM_SHOW_PLACE,
    IDC_DEF_ITEM_SOUND_PLACE,
    IDC_DEF_ITEM_EFFECT_PLACE,
};

// The palette source of each kind, by cPrjOption::DefIndex.
const std::array<WORD, 9> cPrjInheritPage::kComboIds = {
    IDC_DEF_BLOCK_FROM_STAGE,  IDC_DEF_CHARA_FROM_STAGE,  IDC_DEF_ITEM_FROM_STAGE,
    IDC_DEF_BLOCK_FROM_COMMON, IDC_DEF_CHARA_FROM_COMMON, IDC_DEF_ITEM_FROM_COMMON,
    IDC_DEF_BLOCK_FROM_PLACE,  IDC_DEF_CHARA_FROM_PLACE,  IDC_DEF_ITEM_FROM_PLACE};

cPrjInheritPage::cPrjInheritPage(cDlg* parent, cWndList* list, cPrjOption& options)
    : cSettingsPage(IDD_PRJ_INHERIT, parent, list), m_Options(options) {
  // Called for its message only; a short list does not stop the page, because the loop below tests
  // each flag against the list's size itself.
  FlagsFit(m_Options);
  // Runs through kBoxIds in step with the three loops: kind, then situation, then flag. With the
  // table's 11 block flags in each of three situations, the chara boxes begin at 33. A new flag
  // therefore needs its id in all three situations of its kind and a higher count in kFlagCounts.
  size_t box = 0;
  for (int type = 0; type < 3; ++type) {
    for (int situation = 0; situation < 3; ++situation) {
      V<uint8_t>& flags = m_Options.DefInheritCheck[cPrjOption::DefIndex(situation, type)];
      for (int flag = 0; flag < kFlagCounts[type]; ++flag, ++box) {
        // A flag the list lacks gets no binding, yet box still advances, so the boxes after it
        // keep their right ids. The binding is an address inside the vector, which a resize would
        // leave dangling.
        if (static_cast<size_t>(flag) < flags.size()) m_Rows.Check(kBoxIds[box], &flags[static_cast<size_t>(flag)]);
      }
    }
  }
  for (int type = 0; type < 3; ++type) {
    m_Rows.Combo(kComboIds[cPrjOption::DefIndex(INHSIT_STAGE, type)],
                 &m_Options.m_nDefKind[cPrjOption::DefIndex(INHSIT_STAGE, type)], g_strInheritStage, 0);
    m_Rows.Combo(kComboIds[cPrjOption::DefIndex(INHSIT_COMMON_PLACE, type)],
                 &m_Options.m_nDefKind[cPrjOption::DefIndex(INHSIT_COMMON_PLACE, type)], g_strInheritStage, 0);
    // This combo has two items whose numbers are not the stored sources, so it is bound to
    // m_nPlaceItem and not to the option itself. Source 2 shows as item 1; any other source shows
    // as item 0. StoreOptions translates back.
    const int place = cPrjOption::DefIndex(INHSIT_STAGE_PLACE, type);
    m_nPlaceItem[type] = m_Options.m_nDefKind[place] == kInheritSourceMap[1] ? 1 : 0;
    m_Rows.Combo(kComboIds[place], &m_nPlaceItem[type], g_strInheritStageToCell, 0);
  }
}

// Tells whether every flag list is at least as long as its kind needs; a longer one passes. Stops
// at the first short list, so a damaged file brings up one message box and not up to nine.
bool cPrjInheritPage::FlagsFit(const cPrjOption& options) {
  for (int type = 0; type < 3; ++type) {
    for (int situation = 0; situation < 3; ++situation) {
      const V<uint8_t>& flags = options.GetDefFlags(situation, type);
      if (flags.size() >= static_cast<size_t>(kFlagCounts[type])) continue;
      WriteReportEC("継承データの数が一致しません！");
      ErrorBoxf("継承データの数が一致しません！(バグかデータファイルが破損しているかどちらか)");
      return false;
    }
  }
  return true;
}

// Takes the page's controls into the options. The plain bindings are complete after CtrlToData;
// the three placing combos still have to be turned from item number into source, item 0 to 0 and
// item 1 to 2.
void cPrjInheritPage::StoreOptions() {
  // Without a window there are no controls to read, and the options keep their sources exactly as
  // loaded, not passed through the two-item translation.
  if (!m_hWnd) return;
  CtrlToData();
  for (int type = 0; type < 3; ++type) {
    // Must follow CtrlToData, which refreshes m_nPlaceItem. Any nonzero item counts as 1, so the
    // index stays inside the two-entry table.
    m_Options.m_nDefKind[cPrjOption::DefIndex(INHSIT_STAGE_PLACE, type)] =
        kInheritSourceMap[m_nPlaceItem[type] ? 1 : 0];
  }
}

// The general page, which always exists, applies the whole sheet.
// ---- the sheet ----

cPrjOptionSheet::cPrjOptionSheet(cDlg* parent, cWndList* list, cPrjOptionSheet** holder, cPrjOption& options,
                                 const char* file)
    : cPropSheet(1, parent, list), m_Options(options), m_lpFile(file) {
  Register(holder);
}

// Done in this body because the members and overrides of this class still exist here; by the time
// the base destructor runs they are gone.
cPrjOptionSheet::~cPrjOptionSheet() {
  // The window first, so that its going tells a whole sheet.
  Destroy();
}

// The pages are made before the base creates the sheet, and the title is set after it, when
// m_hSheet exists. On failure the page objects have been made already and stay with the sheet.
bool cPrjOptionSheet::Create() {
  // In tab order.
  m_lpGeneralPage = NewPage<cPrjGeneralPage>(m_Options);
  m_lpInheritPage = NewPage<cPrjInheritPage>(m_Options);
  if (!cPropSheet::Create()) return false;
  SetWindowTextA(m_hSheet, "プロジェクトオプション");
  return true;
}

// Both pages store before the save, so the file gets the whole sheet. When the save fails, the
// options in memory still hold the new values; only the file lacks them, and false tells the
// caller so.
bool cPrjOptionSheet::Apply() {
  if (m_lpGeneralPage) m_lpGeneralPage->Store();
  if (m_lpInheritPage) m_lpInheritPage->StoreOptions();
  // Counts attempts, not successes: it goes up before the save and stays up when that fails.
  ++m_nWrites;
  if (m_Options.Save(m_lpFile)) return true;
  // Shown also when the report itself cannot be written (which may set its own error).
  const char* note = SaveFailureNote();
  WriteReportEC("%s の書き込みに失敗しました！", m_lpFile);
  ErrorBoxf("%s の書き込みに失敗しました！%s", m_lpFile, note);
  return false;
}

// m_Watch is used after the shell was told, so OnPrjOptionClose must not delete this sheet.
// Without a shell only the mark is made.
void cPrjOptionSheet::OnClosed() {
  if (iEditorShell* shell = GetEditorShell()) shell->OnPrjOptionClose();
  m_Watch.Mark();
}
