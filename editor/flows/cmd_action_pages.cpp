// The direction, jump and sword pages (kinds 9, 10, 12).
#include "editor/flows/cmd_action_pages.h"

#include "data/global/globals.h"
#include "editor/flows/cmd_blocks.h"
#include "editor/flows/cmd_pages.h"
#include "editor/services/fillers.h"
#include "resources/editor_flows_ids.h"

// The library is compiled several files to a unit: the names of this file are its own.
namespace {

// A new turn looks away from the block it last ran into.
constexpr int kTurnDefault = 5;
// The jump type whose heights follow the inertia speed, and a new jump's values: the
// speeds at or above and at or below which the greatest and the least jump are made, and
// their heights (hbl).
constexpr long long kJumpBySpeed = 2;
constexpr int kJumpMaxSpeed = 100, kJumpMaxHeight = 7, kJumpMinSpeed = 0, kJumpMinHeight = 4;
constexpr int kJumpSpeedMax = 200, kJumpHeightMax = 20;
// A new sword's power and Z order.
constexpr int kSwordPower = 10;
constexpr int8_t kSwordZ = 3;

}  // namespace

// ---- Kind 9

void cCmdChangeDirectionPage::BindRows() {
  cEdCommand& c = Cmd();
  if (IsNew()) {
    c.m_nTime = 1;
    c.m_vValue[0] = kTurnDefault;
  }
  BindTimeRows(m_Rows, c);
  m_Rows.Combo(IDC_ACT_FACING, &c.m_vValue[0], g_strFacing, 0);
  sAnimeSoundIds animeSound;
  animeSound.nMute = 0;
  m_AnimeSound.Bind(m_Rows, c, this, animeSound);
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
  // The greatest jump's height serves every type; the speeds and the least jump only the
  // type that reads the inertia speed.
  m_Rows.EnableByItem(IDC_ACT_JUMP_TYPE,
                      {{kJumpBySpeed, {IDC_ACT_JUMP_MAX_SPEED, IDC_ACT_JUMP_MIN_SPEED, IDC_ACT_JUMP_MIN_HEIGHT}}});
}

// ---- Kind 12

void cCmdSwordPage::BindRows() {
  cEdCommand& c = Cmd();
  cEdShot& s = ShotRecord();
  if (IsNew()) {
    s.m_cPassBlock = 1;
    s.m_cPassChara = 1;
    s.m_cVanishByShot = 0;
    s.m_nPower = kSwordPower;
    s.m_cZ = kSwordZ;
    s.m_nHitEffect = 1;
    cAnimeSoundRows::PresetNew(c);
  }

  m_Rows.Check(IDC_CMD_PARALLEL, &c.m_cParallel);
  m_Rows.Edit(IDC_CMD_TIME, &c.m_nTime, int16_t{1}, int16_t{kMaxSwordTime}, IDC_CMD_TIME_SPIN, int16_t{1});
  MakeNameList(m_vSwordTypes, g_Database.m_vSwordType, nullptr, 0, 2, 0);
  m_Rows.Combo(IDC_ACT_SWORD_TYPE, &s.m_cMoveType, &m_vSwordTypes, 0);
  m_Hit.Bind(m_Rows, s);
  m_HitItem.Bind(m_Rows, s);
  m_AnimeSound.Bind(m_Rows, c, this);
  // The time is the sword type's, at least 1.
  m_Rows.ShowComputed(IDC_CMD_TIME,
                      [this] { return g_Database.GetSwordTime(static_cast<int>(m_Rows.ValueOf(IDC_ACT_SWORD_TYPE))); });
}

void RegisterActionPages() {
  RegisterCommandPage<cCmdChangeDirectionPage>(cmdChangeDirection, IDD_CMD_CHANGE_DIRECTION);
  RegisterCommandPage<cCmdJumpPage>(cmdJump, IDD_CMD_JUMP);
  RegisterCommandPage<cCmdSwordPage>(cmdSword, IDD_CMD_SWORD);
}
