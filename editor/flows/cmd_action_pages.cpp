// The direction, jump and sword pages (kinds 9, 10, 12).
#include "editor/flows/cmd_action_pages.h"

#include "controls/fillers.h"
#include "data/global/globals.h"
#include "data/palette/palette_texts.h"
#include "editor/flows/cmd_blocks.h"
#include "editor/flows/cmd_pages.h"
#include "editor/services/stage_editor.h"
#include "resources/editor_flows_ids.h"

// The library is compiled several files to a unit: the names of this file are its own.
namespace {

// Controls of the groups several command pages share, plain numbers in the templates.
constexpr WORD kActionParallel = 1117, kActionTime = 1113, kActionTimeSpin = 1114;
constexpr WORD kActionAnime = 1263, kActionSound = 1131;
constexpr WORD kTurnFacing = 1127;
constexpr WORD kSwordTransparent = 1147, kSwordUserFaction = 1148;

// A new turn looks away from the block it last ran into.
constexpr int kTurnDefault = 5;
// The jump type whose heights follow the inertia speed, and a new jump's values: the
// speeds at or above and at or below which the greatest and the least jump are made, and
// their heights (hbl).
constexpr long long kJumpBySpeed = 2;
constexpr int kJumpMaxSpeed = 100, kJumpMaxHeight = 7, kJumpMinSpeed = 0, kJumpMinHeight = 4;
constexpr int kJumpSpeedMax = 200, kJumpHeightMax = 20;
// A new sword's power and Z order; the ranges of the Z order, the faction, the power and
// the impact (hbl).
constexpr int kSwordPower = 10;
constexpr int8_t kSwordZ = 3;
constexpr int8_t kSwordZMax = 7, kSwordFactionMax = 7, kSwordImpactMax = 20;
constexpr int32_t kSwordPowerMax = 999999;
// The item palettes an item is taken from.
constexpr long long kSwordItemsCommon = 1, kSwordItemsStage = 2;

// Database entries as combo items: entry 0 "なし" (or its number, without a first text),
// the others "NN name".
template <class T>
void ActionNames(V<cStr>& items, const V<T>& records, const char* first) {
  MakeNameList(items, records, first, 0, 2, 0);
}

}  // namespace

void cCmdAnimeSoundRows::Bind(cPageEngine& rows, cEdCommand& cmd, cDlg* page) {
  ActionNames(m_vAnime, g_Database.m_vAnime, "なし");
  ActionNames(m_vSound, g_Database.m_vSound, "なし");
  rows.Combo(kActionAnime, &cmd.m_nAnime, &m_vAnime, 0);
  rows.Combo(kActionSound, &cmd.m_nSound, &m_vSound, 0);
  rows.OnChange(kActionSound, [&rows, page] {
    iPageCombo* sound = rows.ComboOf(kActionSound);
    if (sound && sound->HasSelection()) PlayComboSoundValue(page->m_hWnd, static_cast<int>(sound->Value()));
  });
}

// ---- Kind 9

void cCmdChangeDirectionPage::BindRows() {
  cEdCommand& c = Cmd();
  if (IsNew()) {
    c.m_nTime = 1;
    c.m_vValue[0] = kTurnDefault;
  }
  BindTimeRows(m_Rows, c);
  m_Rows.Combo(kTurnFacing, &c.m_vValue[0], g_strFacing, 0);
  m_AnimeSound.Bind(m_Rows, c, this);
}

// ---- Kind 10

void cCmdJumpPage::BindRows() {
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
  cEdCommand& c = Cmd();
  if (IsNew()) {
    NewEdShot(c.m_spShot);
    cEdShot& s = *c.m_spShot;
    s.m_cPassBlock = 1;
    s.m_cPassChara = 1;
    s.m_cVanishByShot = 0;
    s.m_nPower = kSwordPower;
    s.m_cZ = kSwordZ;
    s.m_nHitEffect = 1;
    c.m_nAnime = 1;
    c.m_nSound = 1;
  }
  // A damaged command without its shot record: the page edits a fresh one.
  m_spShot = c.m_spShot;
  if (!m_spShot) NewEdShot(m_spShot);
  cEdShot& s = *m_spShot;

  m_Rows.Check(kActionParallel, &c.m_cParallel);
  m_Rows.Edit(kActionTime, &c.m_nTime, int16_t{1}, int16_t{kMaxSwordTime}, kActionTimeSpin, int16_t{1});
  ActionNames(m_vSwordTypes, g_Database.m_vSwordType, nullptr);
  m_Rows.Combo(IDC_ACT_SWORD_TYPE, &s.m_cMoveType, &m_vSwordTypes, 0);
  m_Rows.Edit(IDC_ACT_FACTION, &s.m_cFaction, int8_t{0}, kSwordFactionMax, IDC_ACT_FACTION_SPIN, int8_t{1});
  m_Rows.Check(kSwordUserFaction, &s.m_bUserFaction);
  m_Rows.Combo(IDC_ACT_GIANT, &s.m_cGiant, g_strGiant, 1);
  m_Rows.Edit(IDC_ACT_POWER, &s.m_nPower, -kSwordPowerMax, kSwordPowerMax, IDC_ACT_POWER_SPIN, 1);
  m_Rows.Edit(IDC_ACT_IMPACT, &s.m_cImpact, static_cast<int8_t>(-kSwordImpactMax), kSwordImpactMax, IDC_ACT_IMPACT_SPIN,
              int8_t{1});
  ActionNames(m_vEffects, g_Database.m_vEffect, "なし");
  m_Rows.Combo(IDC_ACT_EFFECT, &s.m_nHitEffect, &m_vEffects, 0);
  // A palette entry of the common palette takes no item of a stage's palette: each stage
  // has its own.
  const bool stageItems = nEditTarget != EDIT_COMMON_PALETTE;
  m_Rows.Combo(IDC_ACT_ITEM_PALETTE, &s.m_cItemKind, stageItems ? g_strItemSrcStage : g_strItemSrcCommon, 0);
  ItemNames(s.m_cItemKind);
  m_Rows.Combo(IDC_ACT_ITEM, &s.m_nItemIndex, &m_vItems, 1);
  m_Rows.Check(kSwordTransparent, &s.m_bTransparent);
  m_Rows.Edit(IDC_ACT_Z, &s.m_cZ, int8_t{0}, kSwordZMax, IDC_ACT_Z_SPIN, int8_t{1});
  m_AnimeSound.Bind(m_Rows, c, this);
  m_Rows.Check(IDC_ACT_MUTE, &c.m_bSoundOnScreenOnly);

  m_Rows.EnableWhenChecked(kSwordUserFaction, {IDC_ACT_FACTION}, true);
  m_Rows.RefillFrom(IDC_ACT_ITEM_PALETTE, IDC_ACT_ITEM, [this](long long palette) { return ItemNames(palette); });
  m_Rows.EnableByItem(IDC_ACT_ITEM_PALETTE, {{kSwordItemsCommon, {IDC_ACT_ITEM}}, {kSwordItemsStage, {IDC_ACT_ITEM}}});
  // The time is the sword type's, at least 1.
  m_Rows.ShowComputed(kActionTime,
                      [this] { return g_Database.GetSwordTime(static_cast<int>(m_Rows.ValueOf(IDC_ACT_SWORD_TYPE))); });
}

sRowItems cCmdSwordPage::ItemNames(long long palette) {
  sRowItems items;
  if (palette != kSwordItemsCommon && palette != kSwordItemsStage) {
    items.bKeep = true;
    return items;
  }
  MakePaletteNameList(m_vItems, palette == kSwordItemsCommon ? g_CommonPalette.m_vItem : g_Stage.m_vItemPalette);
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
