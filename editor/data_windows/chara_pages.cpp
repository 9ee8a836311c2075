/*
 * Binds the controls of the basic, look and status pages to the fields of a working character,
 * m_Work, and sets the rules that enable, disable and limit them. Each concrete constructor passes
 * its tables of inheritance boxes and control-kind rows to Build, which binds rows and previews,
 * adds the rules in a fixed order and loads the first entry. SetRecord and TakeWork bring an entry
 * into m_Work. When a page loses activation, its controls are stored into m_Work and the sheet
 * gets that copy for the other pages. Previews work on a temporary copy with some control values
 * laid over it, so drawing never changes m_Work.
 */
#include "editor/data_windows/chara_pages.h"

namespace {

constexpr int kCharaNameLength = 20;
// Offsets and clone distances run from -640 to 640. Negating an int16_t gives an int, which is why
// AddRows casts the lower bound back.
constexpr int16_t kCloneBound = 640;
constexpr int16_t kLookBound = 999;  // the graphic number's and offset's widest values

}  // namespace

// ---- the shared page ----

cCharaPage::cCharaPage(WORD dialog, int page, cDlg* parent, cWndList* list, iCharaSheet* sheet)
    : cPaletteEntryPage(dialog, {IDC_CHARA_PREV, IDC_CHARA_NEXT, IDC_CHARA_NUMBER}, parent, list),
      m_nPage(page),
      m_lpCharaSheet(sheet) {}

// Runs from the concrete constructor, not from this class's own: during the base constructor the
// virtual calls would not reach the derived page, and AddRows is pure here. The tables are moved
// in first because the rules read them.
void cCharaPage::Build(std::vector<sInheritGroup> groups, std::vector<sControlKindRow> kindRows) {
  m_vKindRows = std::move(kindRows);
  BindInheritBoxes(std::move(groups));
  AddRows();
  // A page that wants more than one preview sizes the vector before calling Build. The look page's
  // two slots stay two, while an empty vector becomes one; slot 0 is the character preview on each
  // page.
  m_vPreview.resize(m_vPreview.empty() ? 1 : m_vPreview.size());
  m_vPreview[0].bind.Set(IDC_CHARA_PREVIEW, PreviewSide(), PreviewSide());
  BindPreviewsAndSteps();

  // Rules: the rows of one control kind, the page's own (which may narrow them), the
  // boxes' locks over both, the rest.
  m_Rows.Step([this] { KindRule(); });
  OwnRules();
  LockRule();
  LateRules();
  // Loading comes last because OnLoaded may use what AddRows bound: the basic page lists its
  // source entries there.
  LoadFirst();
}

// Points at the sheet's own vector, so pages of one sheet share it and a change through the
// pointer reaches them all. It is null for a page without a sheet.
V<cEdChara>* cCharaPage::PaletteCopy() { return m_lpCharaSheet ? &m_lpCharaSheet->PaletteCopy() : nullptr; }

bool cCharaPage::HasPalette() const { return m_lpCharaSheet && cPaletteEntryPage::HasPalette(); }

void cCharaPage::SetRecord(const cEdChara* entry) {
  if (!entry) return;
  LoadKeepingFlags(m_Work, *entry);
  OnLoaded();
}

// OnLoaded runs here as it does in SetRecord, so whatever a page derives from the entry, such as
// the basic page's list of source entries, follows the character handed over.
void cCharaPage::TakeWork(const cEdChara& work) {
  LoadKeepingFlags(m_Work, work);
  OnLoaded();
}

long long cCharaPage::ControlKind() { return m_Work.m_cControl; }

// Kind 0 is the player and any other value the computer. With kind 1, a row with bComputer true is
// enabled and one with false is disabled; with kind 0 it is the other way round.
void cCharaPage::KindRule() {
  const bool computer = ControlKind() != 0;
  for (const sControlKindRow& row : m_vKindRows) {
    // Controls under a checked box are left alone here, since the inheritance lock decides their
    // state and not the control kind.
    if (m_Rows.Checked(row.nCheck)) continue;
    for (WORD id : row.ids) m_Rows.Enable(id, computer == row.bComputer);
  }
}

// The controls must be stored before the hand-over, or the other pages would receive the values
// from before the last edits. Without a sheet the values only go into m_Work.
void cCharaPage::OnKillActive() {
  StoreControls();
  if (m_lpCharaSheet) m_lpCharaSheet->SyncPages(m_Work, m_nPage);
}

// ---- the basic page ----

namespace {

// The number after each box runs on across the pages, 0 to 8 here, 9 to 22 on the look page and 23
// to 35 on the status page, so no two boxes share one. Controls that a control-kind row also names
// stand in the second id list, not the first; keep to that when adding one.
std::vector<sInheritGroup> BasicGroups() {
  return {
      {IDC_CHARA_INHERIT_1, 0, {IDC_CHARA_NAME}, {}},
      {IDC_CHARA_INHERIT_2, 1, {IDC_CHARA_CONTROL}, {IDC_CHARA_PLAYER}},
      {IDC_CHARA_INHERIT_3, 2, {IDC_CHARA_SIDE}, {}},
      {IDC_CHARA_INHERIT_4, 3, {IDC_CHARA_ID}, {}},
      {IDC_CHARA_INHERIT_5,
       4,
       {},
       {IDC_APPEAR_CONDS, IDC_CHARA_COND_INSERT, IDC_CHARA_COND_EDIT, IDC_CHARA_COND_DELETE, IDC_CHARA_JUDGE,
        IDC_CHARA_ONCE}},
      {IDC_CHARA_INHERIT_6, 5, {IDC_CHARA_RIGHT}, {}},
      {IDC_CHARA_INHERIT_7, 6, {}, {IDC_CHARA_CLONES}},
      {IDC_CHARA_INHERIT_8, 7, {IDC_CHARA_OFFSET_X, IDC_CHARA_CLONE_X, IDC_CHARA_MIRROR_X}, {}},
      {IDC_CHARA_INHERIT_9, 8, {IDC_CHARA_OFFSET_Y, IDC_CHARA_CLONE_Y, IDC_CHARA_MIRROR_Y}, {}},
  };
}

// Each row names the box that can lock it and repeats that box's controls from BasicGroups.
// KindRule does not touch a control that is missing here, whatever the control kind.
std::vector<sControlKindRow> BasicKindRows() {
  return {
      {IDC_CHARA_INHERIT_5,
       {IDC_APPEAR_CONDS, IDC_CHARA_COND_INSERT, IDC_CHARA_COND_EDIT, IDC_CHARA_COND_DELETE, IDC_CHARA_JUDGE,
        IDC_CHARA_ONCE},
       true},
      {IDC_CHARA_INHERIT_7, {IDC_CHARA_CLONES}, true},
  };
}

// A placed character and the default entry keep the control kind they have: the stage
// needs its one player, and the default entry's kind is the palette's to choose.
bool ControlKindFixed() { return nEditTarget == EDIT_CELL || nEditTarget == EDIT_PRJ_OPTION; }

}  // namespace

// Build is called in the body because AddRows binds members of this class, such as m_Conds and
// m_CondRow, which must be constructed by then.
cCharaBasicPage::cCharaBasicPage(cDlg* parent, cWndList* list, iCharaSheet* sheet)
    : cCharaPage(IDD_CHARA_BASIC, CHARA_PAGE_BASIC, parent, list, sheet) {
  Build(BasicGroups(), BasicKindRows());
}

void cCharaBasicPage::AddRows() {
  BindList(m_Conds.bind, kAppearCondsList, &m_Work.m_vCondition, &m_vCondWork, &m_CondCurrent, &CondText);
  m_CondRow.Bind(m_Rows, *this, m_Conds,
                 CondListRow({IDC_APPEAR_CONDS, IDC_CHARA_COND_INSERT, IDC_CHARA_COND_EDIT, IDC_CHARA_COND_DELETE,
                              IDM_LIST1_INSERT_KEY, IDM_LIST1_INSERT},
                             false));
  m_Rows.Text(IDC_CHARA_NAME, &m_Work.m_strName, kCharaNameLength, 1);
  BindSourceRows(IDC_CHARA_SOURCE, IDC_CHARA_SOURCE_ENTRY);
  m_Rows.Combo(IDC_CHARA_CONTROL, &m_Work.m_cControl, g_strCharaControl, 0);
  m_Rows.Combo(IDC_CHARA_PLAYER, &m_Work.m_cPlayerNum, g_strPlayerNum, 0);
  m_Rows.Edit(IDC_CHARA_SIDE, &m_Work.m_cSide, int8_t{0}, int8_t{7}, IDC_CHARA_SIDE_SPIN, int8_t{1});
  m_Rows.Edit(IDC_CHARA_ID, &m_Work.m_cCharaId, int8_t{0}, int8_t{99}, IDC_CHARA_ID_SPIN, int8_t{1});
  m_Rows.Combo(IDC_CHARA_JUDGE, &m_Work.m_cJudgeType, g_strJudgeType, 0);
  m_Rows.Check(IDC_CHARA_ONCE, &m_Work.m_bOnceTrue);
  m_Rows.Check(IDC_CHARA_RIGHT, &m_Work.m_cRight);
  m_Rows.Edit(IDC_CHARA_CLONES, &m_Work.m_cCloneNum, int8_t{0}, int8_t{32}, IDC_CHARA_CLONES_SPIN, int8_t{1});
  const auto bound = static_cast<int16_t>(-kCloneBound);
  m_Rows.Edit(IDC_CHARA_OFFSET_X, &m_Work.m_sOffsetX, bound, kCloneBound, IDC_CHARA_OFFSET_X_SPIN, int16_t{1});
  m_Rows.Edit(IDC_CHARA_CLONE_X, &m_Work.m_sCloneX, bound, kCloneBound, IDC_CHARA_CLONE_X_SPIN, int16_t{1});
  m_Rows.Check(IDC_CHARA_MIRROR_X, &m_Work.m_bMirrorX);
  m_Rows.Edit(IDC_CHARA_OFFSET_Y, &m_Work.m_sOffsetY, bound, kCloneBound, IDC_CHARA_OFFSET_Y_SPIN, int16_t{1});
  m_Rows.Edit(IDC_CHARA_CLONE_Y, &m_Work.m_sCloneY, bound, kCloneBound, IDC_CHARA_CLONE_Y_SPIN, int16_t{1});
  m_Rows.Check(IDC_CHARA_MIRROR_Y, &m_Work.m_bMirrorY);

  // The facing shows in the preview.
  m_Rows.OnChange(
      IDC_CHARA_RIGHT, [this] { Redraw(); }, false);
}

// Added after the inheritance locks, so that unchecking a box cannot bring back a control that is
// disabled here.
void cCharaBasicPage::LateRules() {
  SourceRule();
  m_Rows.Step([this] {
    // The one player number there is, never chosen.
    m_Rows.Enable(IDC_CHARA_PLAYER, false);
    // Asked on each run of the rules, not once at construction. The inheritance box is disabled
    // together with the combo box, because inheriting the kind would be another way to change it.
    if (ControlKindFixed()) {
      m_Rows.Enable({IDC_CHARA_CONTROL, IDC_CHARA_INHERIT_2}, false);
    }
  });
}

// Once the page is initialised the combo box counts, so the control-kind rows follow a choice not
// yet stored. Before that the controls cannot be asked and the working copy answers. The other
// pages see the new kind only after this page has handed its working copy over.
long long cCharaBasicPage::ControlKind() { return m_bInitialised ? Value(IDC_CHARA_CONTROL) : m_Work.m_cControl; }

void cCharaBasicPage::OnEntryAttached() { ApplyListConfig(m_Conds, kAppearCondsList); }

void cCharaBasicPage::OnLoaded() { ListSourceEntries(m_Work.m_cInheritKind); }

bool cCharaBasicPage::ListCommand(WPARAM wParam, bool* changed) { return m_CondRow.Command(wParam, changed); }

// Only the facing comes from its control; the rest is the working copy as last stored. The result
// is a copy, so a redraw stores nothing.
cEdChara cCharaBasicPage::PreviewEntry() {
  cEdChara chara = m_Work;
  chara.m_cRight = static_cast<int8_t>(m_Rows.Checked(IDC_CHARA_RIGHT) ? 1 : 0);
  return chara;
}

void cCharaBasicPage::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  AppearCondsMessage(*this, m_Conds, message, wParam, lParam);
}

// ---- the look page ----

namespace {

// The graphic and mark kinds stand in the first id list, while the numbers and choosers that
// OwnRules enables by those kinds stand in the second.
std::vector<sInheritGroup> LookGroups() {
  return {
      {IDC_LOOK_INHERIT_GRAPHIC, 9, {IDC_LOOK_GRAPHIC_KIND}, {IDC_LOOK_GRAPHIC, IDC_LOOK_GRAPHIC_LIST, IDC_LOOK_SHIFT}},
      {IDC_LOOK_INHERIT_ANIME, 10, {IDC_LOOK_ANIME}, {}},
      {IDC_LOOK_INHERIT_Z, 11, {IDC_LOOK_Z}, {}},
      {IDC_LOOK_INHERIT_TRANSPARENT, 12, {IDC_LOOK_TRANSPARENT}, {}},
      {IDC_LOOK_INHERIT_INIT_EFFECT, 13, {IDC_LOOK_INIT_EFFECT, IDC_LOOK_INIT_RUN, IDC_LOOK_INIT_LOOP}, {}},
      {IDC_LOOK_INHERIT_DEATH_EFFECT, 14, {IDC_LOOK_DEATH_EFFECT, IDC_LOOK_DEATH_RUN}, {}},
      {IDC_LOOK_INHERIT_MARK, 15, {IDC_LOOK_MARK_KIND}, {IDC_LOOK_MARK, IDC_LOOK_MARK_LIST}},
      {IDC_LOOK_INHERIT_FIXED, 16, {IDC_LOOK_FIXED}, {}},
      {IDC_LOOK_INHERIT_FLIGHT, 17, {IDC_LOOK_FLIGHT}, {}},
      {IDC_LOOK_INHERIT_INVINCIBLE, 18, {IDC_LOOK_INVINCIBLE, IDC_LOOK_INVINCIBLE_EFFECT}, {}},
      {IDC_LOOK_INHERIT_BLOCK, 19, {}, {IDC_LOOK_BLOCK}},
      {IDC_LOOK_INHERIT_GIANT, 20, {IDC_LOOK_GIANT}, {}},
      {IDC_LOOK_INHERIT_SCROLL, 21, {IDC_LOOK_SCROLL}, {}},
      {IDC_LOOK_INHERIT_VIEW, 22, {}, {IDC_LOOK_VIEW, IDC_LOOK_VIEW_RANGE}},
  };
}

}  // namespace

cCharaLookPage::cCharaLookPage(cDlg* parent, cWndList* list, iCharaSheet* sheet)
    : cCharaPage(IDD_CHARA_LOOK, CHARA_PAGE_LOOK, parent, list, sheet) {
  // Sized before Build, which keeps a vector that is not empty. Slot 1 is the additional preview
  // of the graphic; Build sets up slot 0.
  m_vPreview.resize(2);
  m_vPreview[1].bind.Set(IDC_LOOK_PREVIEW_GRAPHIC, PreviewSide(), PreviewSide());
  // The block setting belongs to computer characters (true), the sight and its range to the player
  // (false).
  Build(LookGroups(), {{IDC_LOOK_INHERIT_BLOCK, {IDC_LOOK_BLOCK}, true},
                       {IDC_LOOK_INHERIT_VIEW, {IDC_LOOK_VIEW, IDC_LOOK_VIEW_RANGE}, false}});
}

// The name lists are filled before the combo rows that take their addresses. They are members, not
// locals, because the combo boxes' items come from them.
void cCharaLookPage::AddRows() {
  MakeNameList(m_vAnimeSets, g_Database.m_vAnimeSet, nullptr, 0, 2, 1);
  MakeNameList(m_vEffects, g_Database.m_vCharaEffect, "なし", 0, 3, 0);
  m_Rows.Combo(IDC_LOOK_GRAPHIC_KIND, &m_Work.m_cGraphicSrc, g_strGraphicSrc2, 0);
  const auto bound = static_cast<int16_t>(-kLookBound);
  // This is the widest range, -999 to 999. The rule in OwnRules and PrepareRanges narrow it to
  // what the graphic kind allows.
  m_Rows.Edit(IDC_LOOK_GRAPHIC, &m_Work.m_sGraphic, bound, kLookBound, IDC_LOOK_GRAPHIC_SPIN, int16_t{1});
  m_Rows.Edit(IDC_LOOK_SHIFT, &m_Work.m_sGraphicShift, bound, kLookBound, IDC_LOOK_SHIFT_SPIN, int16_t{1});
  m_Rows.Combo(IDC_LOOK_ANIME, &m_Work.m_sAnimeSet, &m_vAnimeSets, 0);
  m_Rows.Edit(IDC_LOOK_Z, &m_Work.m_cZ, int8_t{0}, int8_t{7}, IDC_LOOK_Z_SPIN, int8_t{1});
  m_Rows.Combo(IDC_LOOK_TRANSPARENT, &m_Work.m_bTransparent, g_strOnOff, 0);
  m_Rows.Combo(IDC_LOOK_INIT_EFFECT, &m_Work.m_sInitEffect, &m_vEffects, 0);
  m_Rows.Combo(IDC_LOOK_INIT_RUN, &m_Work.m_cInitEffectRun, g_strPlayback, 0);
  m_Rows.Check(IDC_LOOK_INIT_LOOP, &m_Work.m_bInitEffectLoop);
  m_Rows.Combo(IDC_LOOK_DEATH_EFFECT, &m_Work.m_sDeathEffect, &m_vEffects, 0);
  m_Rows.Combo(IDC_LOOK_DEATH_RUN, &m_Work.m_cDeathEffectRun, g_strPlayback, 0);
  m_Rows.Combo(IDC_LOOK_MARK_KIND, &m_Work.m_cMarkDisp, g_strMarkDisp, 0);
  m_Rows.Edit(IDC_LOOK_MARK, &m_Work.m_sMarkNum, int16_t{0}, int16_t{119}, IDC_LOOK_MARK_SPIN, int16_t{1});
  m_Rows.Check(IDC_LOOK_FIXED, &m_Work.m_cFixedDir);
  m_Rows.Combo(IDC_LOOK_FLIGHT, &m_Work.m_cFlight, g_strFlight, 0);
  m_Rows.Combo(IDC_LOOK_INVINCIBLE, &m_Work.m_cInvincible, g_strInvincible, 0);
  m_Rows.Combo(IDC_LOOK_INVINCIBLE_EFFECT, &m_Work.m_cInvincibleEffect, g_strColorName, 0);
  m_Rows.Combo(IDC_LOOK_BLOCK, &m_Work.m_cBlock, g_strOnOff, 0);
  // The giant size's stored value is its item's position + 1 ("しない" 1 .. "×100" 10).
  m_Rows.Combo(IDC_LOOK_GIANT, &m_Work.m_cGiant, g_strGiant, 1);
  m_Rows.Check(IDC_LOOK_SCROLL, &m_Work.m_bScrollSync);
  m_Rows.Combo(IDC_LOOK_VIEW, &m_Work.m_cView, g_strView, 0);
  m_Rows.Edit(IDC_LOOK_VIEW_RANGE, &m_Work.m_cViewRange, int8_t{0}, int8_t{40}, IDC_LOOK_VIEW_RANGE_SPIN, int8_t{1});
  m_Rows.Button(IDC_LOOK_GRAPHIC_LIST);
  m_Rows.Button(IDC_LOOK_MARK_LIST);
  m_Rows.OnButton(IDC_LOOK_GRAPHIC_LIST, [this] {
    ChooseGraphicInto(m_Rows, this, IDC_LOOK_GRAPHIC, IDC_LOOK_GRAPHIC_KIND, IDC_LOOK_GRAPHIC_LIST);
  });
  m_Rows.OnButton(IDC_LOOK_MARK_LIST, [this] { ChooseMarkInto(m_Rows, this, IDC_LOOK_MARK, IDC_LOOK_MARK_LIST); });
}

void cCharaLookPage::OwnRules() {
  // The graphic kind: the number's and the offset's ranges (an empty range, a kind
  // without an offset, disables the edit and keeps its value); the chooser has no sheet
  // of the special bitmaps.
  m_Rows.RangeFrom(IDC_LOOK_GRAPHIC_KIND, {IDC_LOOK_GRAPHIC, IDC_LOOK_SHIFT}, {}, [](long long kind, int k) {
    // k is the position in the id list above: 0 for the graphic number, 1 for the offset. The
    // number's range also depends on how many bitmaps m_vBmpCharaExc holds when the rule runs.
    return k == 0 ? GraphicNumberRange(kind, g_Database.m_vBmpCharaExc.Size()) : CharaShiftRange(kind);
  });
  m_Rows.Step([this] {
    m_Rows.Enable(IDC_LOOK_GRAPHIC_LIST, Value(IDC_LOOK_GRAPHIC_KIND) != CHIP_GRAPHIC_SPECIAL);
    // Mark kind 0 leaves nothing to choose. The step ignores the inheritance box, which is why it
    // has to run before the locks.
    m_Rows.Enable({IDC_LOOK_MARK, IDC_LOOK_MARK_LIST}, Value(IDC_LOOK_MARK_KIND) != 0);
  });
  // The sight is the player's; its range means nothing over the whole screen.
  m_Rows.Step([this] {
    // For a computer character KindRule has already disabled the range. Without the test for kind
    // 0, a computer with sight value 1 would get it enabled again.
    if (ControlKind() == 0) m_Rows.Enable(IDC_LOOK_VIEW_RANGE, Value(IDC_LOOK_VIEW) != 0);
  });
  m_Rows.Step([this] {
    // Without an inheritance source (kind 0) there is nothing to inherit from, so all the boxes of
    // the page are disabled.
    for (const sInheritGroup& group : m_vGroups) m_Rows.Enable(group.nCheck, m_Work.m_cInheritKind != 0);
    Redraw();
  });
}

// Reads the graphic kind from the working copy, not from the combo box, which still shows the
// previous entry at this point.
void cCharaLookPage::PrepareRanges() {
  // A value without a range (none, or an empty one) keeps the range it was bound with.
  const auto set = [this](WORD id, const sRowRange& range, double bound) {
    iPageEdit* edit = m_Rows.EditOf(id);
    if (!edit) return;
    // A range of one value, such as 0 to 0, is usable. One from 0 to -1 is empty and falls back to
    // -999 to 999, so the stored number is shown uncut.
    const bool usable = range.bExists && range.nMin <= range.nMax;
    edit->SetRange(usable ? range.nMin : -bound, usable ? range.nMax : bound);
  };
  set(IDC_LOOK_GRAPHIC, GraphicNumberRange(m_Work.m_cGraphicSrc, g_Database.m_vBmpCharaExc.Size()), kLookBound);
  set(IDC_LOOK_SHIFT, CharaShiftRange(m_Work.m_cGraphicSrc), kLookBound);
}

// Lays the controls that affect the drawing over a copy, so edits show before they are stored.
// Until the page is initialised the controls hold no values to read, and the working copy is drawn
// as it is.
cEdChara cCharaLookPage::PreviewEntry() {
  cEdChara chara = m_Work;
  if (!m_bInitialised) return chara;
  chara.m_cGraphicSrc = static_cast<int8_t>(Value(IDC_LOOK_GRAPHIC_KIND));
  chara.m_sGraphic = static_cast<int16_t>(Value(IDC_LOOK_GRAPHIC));
  chara.m_sGraphicShift = static_cast<int16_t>(Value(IDC_LOOK_SHIFT));
  chara.m_sAnimeSet = static_cast<int16_t>(Value(IDC_LOOK_ANIME));
  chara.m_cFlight = static_cast<int8_t>(Value(IDC_LOOK_FLIGHT));
  chara.m_cInvincible = static_cast<int8_t>(Value(IDC_LOOK_INVINCIBLE));
  chara.m_cBlock = static_cast<int8_t>(Value(IDC_LOOK_BLOCK));
  chara.m_cMarkDisp = static_cast<int8_t>(Value(IDC_LOOK_MARK_KIND));
  chara.m_sMarkNum = static_cast<int16_t>(Value(IDC_LOOK_MARK));
  return chara;
}

// ---- the status page ----

namespace {

std::vector<sInheritGroup> StatusGroups() {
  return {
      {IDC_STATUS_INHERIT_HP, 23, {IDC_STATUS_HP}, {}},
      {IDC_STATUS_INHERIT_SP, 24, {IDC_STATUS_SP}, {}},
      {IDC_STATUS_INHERIT_BODY_AREA, 25, {IDC_STATUS_BODY_AREA}, {}},
      {IDC_STATUS_INHERIT_BODY_POWER, 26, {IDC_STATUS_BODY_POWER}, {}},
      {IDC_STATUS_INHERIT_BODY_IMPACT, 27, {IDC_STATUS_BODY_IMPACT}, {}},
      {IDC_STATUS_INHERIT_BODY_EFFECT, 28, {IDC_STATUS_BODY_EFFECT}, {}},
      {IDC_STATUS_INHERIT_DEFENCE, 29, {IDC_STATUS_DEFENCE}, {}},
      {IDC_STATUS_INHERIT_RESIST, 30, {IDC_STATUS_RESIST}, {}},
      {IDC_STATUS_INHERIT_STOP, 31, {IDC_STATUS_STOP}, {}},
      {IDC_STATUS_INHERIT_ACT, 32, {}, {IDC_STATUS_ACT_AREA, IDC_STATUS_ACT_JUDGE}},
      {IDC_STATUS_INHERIT_GROUP, 33, {}, {IDC_STATUS_GROUP, IDC_STATUS_GROUP_NUM}},
      {IDC_STATUS_INHERIT_SCORE, 34, {}, {IDC_STATUS_SCORE}},
      {IDC_STATUS_INHERIT_HOLD, 35, {}, {IDC_STATUS_HOLD}},
  };
}

constexpr int32_t kStatusBound = 999999;

}  // namespace

cCharaStatusPage::cCharaStatusPage(cDlg* parent, cWndList* list, iCharaSheet* sheet)
    : cCharaPage(IDD_CHARA_STATUS, CHARA_PAGE_STATUS, parent, list, sheet) {
  // All four rows are for computer characters, so a player has no action condition, group, score
  // or held item to edit here.
  Build(StatusGroups(), {{IDC_STATUS_INHERIT_ACT, {IDC_STATUS_ACT_AREA, IDC_STATUS_ACT_JUDGE}, true},
                         {IDC_STATUS_INHERIT_GROUP, {IDC_STATUS_GROUP, IDC_STATUS_GROUP_NUM}, true},
                         {IDC_STATUS_INHERIT_SCORE, {IDC_STATUS_SCORE}, true},
                         {IDC_STATUS_INHERIT_HOLD, {IDC_STATUS_HOLD}, true}});
}

void cCharaStatusPage::AddRows() {
  // These names come from m_vEffect, not from the m_vCharaEffect list behind the look page's
  // effects, so the two sets of indexes must not be mixed.
  MakeNameList(m_vEffects, g_Database.m_vEffect, "なし", 0, 2, 0);
  // HP starts at 1, while SP and defence may be 0. Body power and score also accept negative
  // values, down to -999999.
  m_Rows.Edit(IDC_STATUS_HP, &m_Work.m_nHP, 1, kStatusBound, IDC_STATUS_HP_SPIN, 1);
  m_Rows.Edit(IDC_STATUS_SP, &m_Work.m_nSP, 0, kStatusBound, IDC_STATUS_SP_SPIN, 1);
  m_Rows.Combo(IDC_STATUS_BODY_AREA, &m_Work.m_cBodyArea, g_strBodyArea, 0);
  m_Rows.Edit(IDC_STATUS_BODY_POWER, &m_Work.m_nBodyPower, -kStatusBound, kStatusBound, IDC_STATUS_BODY_POWER_SPIN, 1);
  m_Rows.Edit(IDC_STATUS_BODY_IMPACT, &m_Work.m_cBodyImpact, int8_t{-20}, int8_t{20}, IDC_STATUS_BODY_IMPACT_SPIN,
              int8_t{1});
  m_Rows.Combo(IDC_STATUS_BODY_EFFECT, &m_Work.m_sBodyEffect, &m_vEffects, 0);
  m_Rows.Edit(IDC_STATUS_DEFENCE, &m_Work.m_nDefence, 0, kStatusBound, IDC_STATUS_DEFENCE_SPIN, 1);
  m_Rows.Edit(IDC_STATUS_RESIST, &m_Work.m_cImpactResist, int8_t{0}, int8_t{20}, IDC_STATUS_RESIST_SPIN, int8_t{1});
  m_Rows.Edit(IDC_STATUS_STOP, &m_Work.m_sStopEase, int16_t{0}, int16_t{200}, IDC_STATUS_STOP_SPIN, int16_t{1});
  m_Rows.Combo(IDC_STATUS_ACT_AREA, &m_Work.m_cActArea, g_strActArea, 0);
  m_Rows.Combo(IDC_STATUS_ACT_JUDGE, &m_Work.m_cActJudge, g_strActJudge, 0);
  m_Rows.Check(IDC_STATUS_GROUP, &m_Work.m_bGroup);
  m_Rows.Edit(IDC_STATUS_GROUP_NUM, &m_Work.m_sGroupNum, int16_t{0}, int16_t{59}, IDC_STATUS_GROUP_NUM_SPIN,
              int16_t{1});
  m_Rows.Edit(IDC_STATUS_SCORE, &m_Work.m_nScore, -kStatusBound, kStatusBound, IDC_STATUS_SCORE_SPIN, 1);
  m_Rows.Check(IDC_STATUS_HOLD, &m_Work.m_bHoldItem);
}

void cCharaStatusPage::OwnRules() {
  // The action condition's group: none over the whole range (while the range is the
  // character's own); its number only with it, the range inherited or not.
  m_Rows.Step([this] {
    // For the player KindRule has disabled these controls already, and the code below could enable
    // them again.
    if (ControlKind() == 0) return;
    const bool ownRange = !m_Rows.Checked(IDC_STATUS_INHERIT_ACT);
    if (ownRange && Value(IDC_STATUS_ACT_AREA) == 3) {
      // The check is cleared, not just greyed, so the next store writes the group as off. Going
      // back to another range enables the box again but does not restore the check.
      m_Rows.SetChecked(IDC_STATUS_GROUP, 0);
      m_Rows.Enable({IDC_STATUS_GROUP, IDC_STATUS_GROUP_NUM}, false);
    } else if (!m_Rows.Checked(IDC_STATUS_INHERIT_GROUP)) {
      // Undoes the disabling above once the range is no longer 3. With an inherited range the box
      // keeps the state KindRule gave it.
      if (ownRange) m_Rows.Enable(IDC_STATUS_GROUP, true);
      // The number is usable only with its check: with range 1 and the group checked both are
      // enabled, and unchecking the group disables the number alone.
      if (m_Rows.IsEnabled(IDC_STATUS_GROUP)) m_Rows.Enable(IDC_STATUS_GROUP_NUM, m_Rows.Checked(IDC_STATUS_GROUP));
    }
  });
  m_Rows.Step([this] {
    for (const sInheritGroup& group : m_vGroups) m_Rows.Enable(group.nCheck, m_Work.m_cInheritKind != 0);
  });
}
