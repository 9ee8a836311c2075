// The direction, jump and sword pages (kinds 9, 10, 12).
#include "editor/flows/cmd_action_pages.h"

#include "controls/fillers.h"
#include "data/global/globals.h"
#include "data/palette/palette_texts.h"
#include "editor/flows/cmd_blocks.h"
#include "editor/flows/cmd_pages.h"
#include "editor/services/stage_editor.h"
#include "resources/editor_flows_ids.h"

// The file's names stand in a namespace of their own: the library is compiled several files
// to a unit.
namespace cmd_action {

// Controls of the groups several command pages share, plain numbers in the templates.
constexpr WORD kParallel = 1117, kTime = 1113, kTimeSpin = 1114;
constexpr WORD kAnime = 1263, kSound = 1131;
constexpr WORD kFacing = 1127;
constexpr WORD kTransparent = 1147, kUserFaction = 1148;

// A new turn looks away from the block it last ran into.
constexpr int kFacingDefault = 5;
// The jump type whose heights follow the inertia speed, and a new jump's values: the
// speeds at or above and at or below which the greatest and the least jump are made, and
// their heights (hbl).
constexpr long long kJumpBySpeed = 2;
constexpr int kJumpMaxSpeed = 100, kJumpMaxHeight = 7, kJumpMinSpeed = 0, kJumpMinHeight = 4;
constexpr int kJumpSpeedMax = 200, kJumpHeightMax = 20;
// A new sword's power.
constexpr int kSwordPower = 10;
// Shared with the shot: the Z order, the faction, the power and the impact (hbl).
constexpr int8_t kZMax = 7, kFactionMax = 7, kImpactMax = 20;
constexpr int32_t kPowerMax = 999999;
constexpr int8_t kZDefault = 3;
// The item palettes an item is taken from.
constexpr long long kItemsCommon = 1, kItemsStage = 2;

// Database entries as combo items: entry 0 "なし" (or its number, without a first text),
// the others "NN name".
template <class T>
void Names(V<cStr>& items, const V<T>& records, const char* first) {
  MakeNameList(items, records, first, 0, 2, 0);
}

}  // namespace cmd_action

void cCmdAnimeSoundRows::Bind(cPageEngine& rows, cEdCommand& cmd, cDlg* page) {
  using namespace cmd_action;
  Names(m_vAnime, g_Database.m_vAnime, "なし");
  Names(m_vSound, g_Database.m_vSound, "なし");
  rows.Combo(kAnime, &cmd.m_nAnime, &m_vAnime, 0);
  rows.Combo(kSound, &cmd.m_nSound, &m_vSound, 0);
  rows.OnChange(kSound, [&rows, page] {
    iPageCombo* sound = rows.ComboOf(kSound);
    if (sound && sound->HasSelection()) PlayComboSoundValue(page->m_hWnd, static_cast<int>(sound->Value()));
  });
}

// ---- Kind 9

void cCmdChangeDirectionPage::BindRows() {
  using namespace cmd_action;
  cEdCommand& c = Cmd();
  if (IsNew()) {
    c.m_nTime = 1;
    c.m_vValue[0] = kFacingDefault;
  }
  BindTimeRows(m_Rows, c);
  m_Rows.Combo(kFacing, &c.m_vValue[0], g_strFacing, 0);
  m_AnimeSound.Bind(m_Rows, c, this);
}

// ---- Kind 10

void cCmdJumpPage::BindRows() {
  using namespace cmd_action;
  cEdCommand& c = Cmd();
  V<int32_t>& v = c.m_vValue;
  if (IsNew()) {
    c.m_nTime = 1;
    c.m_cParallel = 1;
    v[0] = 0;
    v[1] = kJumpMaxSpeed;
    v[2] = kJumpMaxHeight;
    v[3] = kJumpMinSpeed;
    v[4] = kJumpMinHeight;
  }
  m_Rows.Combo(IDC_ACT_JUMP_TYPE, &v[0], g_strJumpHeight, 0);
  m_Rows.Edit(IDC_ACT_JUMP_MAX_SPEED, &v[1], 0, kJumpSpeedMax, IDC_ACT_JUMP_MAX_SPEED_SPIN, 1);
  m_Rows.Edit(IDC_ACT_JUMP_MAX_HEIGHT, &v[2], 1, kJumpHeightMax, IDC_ACT_JUMP_MAX_HEIGHT_SPIN, 1);
  m_Rows.Edit(IDC_ACT_JUMP_MIN_SPEED, &v[3], 0, kJumpSpeedMax, IDC_ACT_JUMP_MIN_SPEED_SPIN, 1);
  m_Rows.Edit(IDC_ACT_JUMP_MIN_HEIGHT, &v[4], 1, kJumpHeightMax, IDC_ACT_JUMP_MIN_HEIGHT_SPIN, 1);
  m_AnimeSound.Bind(m_Rows, c, this);
  m_Rows.Check(IDC_ACT_MUTE, &c.m_bSoundOnScreenOnly);
  // The greatest jump's height serves every type; the speeds and the least jump only the
  // type that reads the inertia speed.
  m_Rows.EnableByItem(IDC_ACT_JUMP_TYPE,
                      {{kJumpBySpeed, {IDC_ACT_JUMP_MAX_SPEED, IDC_ACT_JUMP_MIN_SPEED, IDC_ACT_JUMP_MIN_HEIGHT}}});
}

// ---- Kind 12

void cCmdSwordPage::BindRows() {
  using namespace cmd_action;
  cEdCommand& c = Cmd();
  if (IsNew()) {
    NewEdShot(c.m_spShot);
    cEdShot& s = *c.m_spShot;
    s.m_cPassBlock = 1;
    s.m_cPassChara = 1;
    s.m_cVanishByShot = 0;
    s.m_nPower = kSwordPower;
    s.m_cZ = kZDefault;
    s.m_nHitEffect = 1;
    c.m_nAnime = 1;
    c.m_nSound = 1;
  }
  // A damaged command without its shot record: the page edits a fresh one.
  m_spShot = c.m_spShot;
  if (!m_spShot) NewEdShot(m_spShot);
  cEdShot& s = *m_spShot;

  m_Rows.Check(kParallel, &c.m_cParallel);
  m_Rows.Edit(kTime, &c.m_nTime, int16_t{1}, int16_t{kMaxSwordTime}, kTimeSpin, int16_t{1});
  Names(m_vSwordTypes, g_Database.m_vSwordType, nullptr);
  m_Rows.Combo(IDC_ACT_SWORD_TYPE, &s.m_cMoveType, &m_vSwordTypes, 0);
  m_Rows.Edit(IDC_ACT_FACTION, &s.m_cFaction, int8_t{0}, kFactionMax, IDC_ACT_FACTION_SPIN, int8_t{1});
  m_Rows.Check(kUserFaction, &s.m_bUserFaction);
  m_Rows.Combo(IDC_ACT_GIANT, &s.m_cGiant, g_strGiant, 1);
  m_Rows.Edit(IDC_ACT_POWER, &s.m_nPower, -kPowerMax, kPowerMax, IDC_ACT_POWER_SPIN, 1);
  m_Rows.Edit(IDC_ACT_IMPACT, &s.m_cImpact, static_cast<int8_t>(-kImpactMax), kImpactMax, IDC_ACT_IMPACT_SPIN,
              int8_t{1});
  Names(m_vEffects, g_Database.m_vEffect, "なし");
  m_Rows.Combo(IDC_ACT_EFFECT, &s.m_nHitEffect, &m_vEffects, 0);
  // A palette entry of the common palette takes no item of a stage's palette: each stage
  // has its own.
  const bool stageItems = nEditTarget != EDIT_COMMON_PALETTE;
  m_Rows.Combo(IDC_ACT_ITEM_PALETTE, &s.m_cItemKind, stageItems ? g_strItemSrcStage : g_strItemSrcCommon, 0);
  ItemNames(s.m_cItemKind);
  m_Rows.Combo(IDC_ACT_ITEM, &s.m_nItemIndex, &m_vItems, 1);
  m_Rows.Check(kTransparent, &s.m_bTransparent);
  m_Rows.Edit(IDC_ACT_Z, &s.m_cZ, int8_t{0}, kZMax, IDC_ACT_Z_SPIN, int8_t{1});
  m_AnimeSound.Bind(m_Rows, c, this);
  m_Rows.Check(IDC_ACT_MUTE, &c.m_bSoundOnScreenOnly);

  m_Rows.EnableWhenChecked(kUserFaction, {IDC_ACT_FACTION}, true);
  m_Rows.RefillFrom(IDC_ACT_ITEM_PALETTE, IDC_ACT_ITEM, [this](long long palette) { return ItemNames(palette); });
  m_Rows.EnableByItem(IDC_ACT_ITEM_PALETTE, {{kItemsCommon, {IDC_ACT_ITEM}}, {kItemsStage, {IDC_ACT_ITEM}}});
  // The time is the sword type's, at least 1.
  m_Rows.ShowComputed(kTime,
                      [this] { return g_Database.GetSwordTime(static_cast<int>(m_Rows.ValueOf(IDC_ACT_SWORD_TYPE))); });
}

sRowItems cCmdSwordPage::ItemNames(long long palette) {
  using namespace cmd_action;
  sRowItems items;
  if (palette != kItemsCommon && palette != kItemsStage) {
    items.bKeep = true;
    return items;
  }
  MakePaletteNameList(m_vItems, palette == kItemsCommon ? g_CommonPalette.m_vItem : g_Stage.m_vItemPalette);
  items.lpItems = &m_vItems;
  items.nFirst = 1;
  return items;
}

bool cCmdSwordPage::OnOk() {
  if (!Cmd().m_spShot) Cmd().m_spShot = m_spShot;
  return true;
}

void RegisterActionPages() {
  RegisterCommandPage<cCmdChangeDirectionPage>(cmdChangeDirection, IDD_CMD_CHANGE_DIRECTION);
  RegisterCommandPage<cCmdJumpPage>(cmdJump, IDD_CMD_JUMP);
  RegisterCommandPage<cCmdSwordPage>(cmdSword, IDD_CMD_SWORD);
}
