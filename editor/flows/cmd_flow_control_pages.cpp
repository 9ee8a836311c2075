// The flow control, stage clear, game wait, message, warp and target pages (kinds 16-21).
#include "editor/flows/cmd_flow_control_pages.h"

#include <initializer_list>
#include <utility>

#include "data/flow/edmove.h"
#include "data/flow/flow.h"
#include "data/flow/flow_texts.h"
#include "editor/flows/cmd_blocks.h"
#include "editor/flows/cmd_pages.h"
#include "resources/editor_flows_ids.h"

namespace {

// A new command of these kinds runs at once (time 0), beside the flow or not; the values
// named are given, the others stay 0.
void SetNewFcCommand(cEdCommand& cmd, int parallel, std::initializer_list<std::pair<size_t, int32_t>> values = {}) {
  cmd.m_nTime = 0;
  cmd.m_cParallel = static_cast<BYTE>(parallel);
  for (const auto& [index, value] : values) {
    if (index < cmd.m_vValue.size()) cmd.m_vValue[index] = value;
  }
}

// The flows operated on: those of the ID given.
constexpr long long kFcFlowsOfId = 2;
// Where play goes on: the stage of the number given.
constexpr long long kFcStageOfNumber = 1;
// The message's positions given in block coordinates (on the screen, on the stage).
constexpr long long kFcMsgScreenPosition = 7, kFcMsgStagePosition = 8;
// How long a message shows: until the advance key, until the stage ends, for its time.
constexpr long long kFcMsgUntilKey = 0, kFcMsgUntilStageEnd = 1, kFcMsgForTime = 2;
// The longest line of a message and its number of lines.
constexpr int kFcMsgLineChars = 39, kFcMsgLines = 29;
// The warp's setting types and its point relative to the character.
constexpr long long kFcWarpFromSelf = 0, kFcWarpFromTarget = 1, kFcWarpToPoint = 2;
constexpr long long kFcWarpRelative = 0;
// The target chosen by a search: the nearest character, or a character of a chara ID.
constexpr long long kFcTargetNearest = 2, kFcTargetById = 3;

}  // namespace

void RegisterFlowControlPages() {
  RegisterCommandPage<cCmdFlowControlPage>(cmdFlowControl, IDD_CMD_FLOW_CONTROL);
  RegisterCommandPage<cCmdStageClearPage>(cmdStageClear, IDD_CMD_STAGE_CLEAR);
  RegisterCommandPage<cCmdGameWaitPage>(cmdGameWait, IDD_CMD_GAME_WAIT);
  RegisterCommandPage<cCmdMessagePage>(cmdMessage, IDD_CMD_MESSAGE);
  RegisterCommandPage<cCmdWarpPage>(cmdWarp, IDD_CMD_WARP);
  RegisterCommandPage<cCmdSetTargetPage>(cmdSetTarget, IDD_CMD_SET_TARGET);
}

// ---- Kinds 16-18

void cCmdFlowControlPage::BindRows() {
  cEdCommand& c = Cmd();
  if (IsNew()) SetNewFcCommand(c, 1);
  m_Rows.Combo(IDC_FLOW_OP, &c.m_vValue[0], g_strFlowOperation);
  m_Rows.Combo(IDC_FLOW_OP_TARGET, &c.m_vValue[1], g_strFlowSelect);
  m_Rows.Combo(IDC_FLOW_OP_ID, &c.m_vValue[2], g_strFlowId);
  m_Rows.EnableByItem(IDC_FLOW_OP_TARGET, {{kFcFlowsOfId, {IDC_FLOW_OP_ID}}});
}

void cCmdStageClearPage::BindRows() {
  cEdCommand& c = Cmd();
  // Stage 1 when a number is chosen; the hero faces right.
  if (IsNew()) SetNewFcCommand(c, 0, {{1, 1}, {8, 1}});
  m_Rows.Combo(IDC_FLOW_CLEAR_DEST, &c.m_vValue[0], g_strClearDest);
  m_Rows.Edit(IDC_FLOW_CLEAR_STAGE, &c.m_vValue[1], 1, 99, IDC_FLOW_CLEAR_STAGE_SPIN);
  m_Rows.Check(IDC_FLOW_CLEAR_FORCE, &c.m_vValue[5]);
  m_Rows.Edit(IDC_FLOW_CLEAR_X, &c.m_vValue[6], 0, 999, IDC_FLOW_CLEAR_X_SPIN);
  m_Rows.Edit(IDC_FLOW_CLEAR_Y, &c.m_vValue[7], 0, 999, IDC_FLOW_CLEAR_Y_SPIN);
  m_Rows.Combo(IDC_FLOW_CLEAR_FACING, &c.m_vValue[8], g_strClearFacing);
  m_Rows.Check(IDC_FLOW_CLEAR_MAP, &c.m_vValue[2]);
  m_Rows.Edit(IDC_FLOW_CLEAR_MAP_X, &c.m_vValue[3], 0, 999, IDC_FLOW_CLEAR_MAP_X_SPIN);
  m_Rows.Edit(IDC_FLOW_CLEAR_MAP_Y, &c.m_vValue[4], 0, 999, IDC_FLOW_CLEAR_MAP_Y_SPIN);
  m_Rows.EnableByItem(IDC_FLOW_CLEAR_DEST, {{kFcStageOfNumber, {IDC_FLOW_CLEAR_STAGE}}});
  m_Rows.EnableWhenChecked(IDC_FLOW_CLEAR_FORCE, {IDC_FLOW_CLEAR_X, IDC_FLOW_CLEAR_Y, IDC_FLOW_CLEAR_FACING});
  m_Rows.EnableWhenChecked(IDC_FLOW_CLEAR_MAP, {IDC_FLOW_CLEAR_MAP_X, IDC_FLOW_CLEAR_MAP_Y});
}

void cCmdGameWaitPage::BindRows() {
  cEdCommand& c = Cmd();
  // Two seconds.
  if (IsNew()) SetNewFcCommand(c, 0, {{0, 20}});
  m_Rows.Edit(IDC_FLOW_WAIT, &c.m_vValue[0], 0, 999, IDC_FLOW_WAIT_SPIN);
}

// ---- Kind 19

void cCmdMessagePage::BindRows() {
  cEdCommand& c = Cmd();
  if (IsNew()) {
    c.m_strText = "";
    // Shown in the screen's middle until the advance key, the game paused meanwhile, in
    // a window kept inside the screen; the variables updated every frame when asked.
    SetNewFcCommand(c, 0, {{5, 1}, {7, 30}, {8, 1}, {14, 1}, {16, 1}});
  }
  m_Text.bind.nId = IDC_FLOW_MSG_TEXT;
  m_Text.bind.lpStr = &c.m_strText;
  m_Text.bind.nLineWidth = kFcMsgLineChars;
  m_Text.bind.nMaxLines = kFcMsgLines;
  m_Text.bind.bDoubleWidth = 1;
  m_Rows.Custom(IDC_FLOW_MSG_TEXT, m_Text, [this](cDlg* page) { m_Text.Attach(page, &m_Text.bind); });
  m_Rows.Check(IDC_FLOW_MSG_VARS, &c.m_vValue[9]);
  m_Rows.Check(IDC_FLOW_MSG_AUTO, &c.m_vValue[11]);
  m_Rows.Edit(IDC_FLOW_MSG_INTERVAL, &c.m_vValue[16], 1, 9999, IDC_FLOW_MSG_INTERVAL_SPIN);
  m_Vars.Bind(m_Rows, this,
              {IDC_FLOW_MSG_COMMON, IDC_FLOW_MSG_COMMON_RENAME, IDC_FLOW_MSG_STAGE, IDC_FLOW_MSG_STAGE_RENAME});
  m_Rows.Check(IDC_FLOW_MSG_WINDOW, &c.m_vValue[14]);
  m_Rows.Check(IDC_FLOW_MSG_ERASE, &c.m_vValue[15]);
  m_Rows.Check(IDC_FLOW_MSG_HAS_ID, &c.m_vValue[12]);
  m_Rows.Edit(IDC_FLOW_MSG_ID, &c.m_vValue[13], 0, 999, IDC_FLOW_MSG_ID_SPIN);
  m_Rows.Combo(IDC_FLOW_MSG_POS, &c.m_vValue[0], g_strMessagePos);
  m_Rows.Edit(IDC_FLOW_MSG_X, &c.m_vValue[1], 0, 20, IDC_FLOW_MSG_X_SPIN);
  m_Rows.Edit(IDC_FLOW_MSG_Y, &c.m_vValue[2], 0, 15, IDC_FLOW_MSG_Y_SPIN);
  m_Rows.Edit(IDC_FLOW_MSG_SHIFT_X, &c.m_vValue[3], -999, 999, IDC_FLOW_MSG_SHIFT_X_SPIN);
  m_Rows.Edit(IDC_FLOW_MSG_SHIFT_Y, &c.m_vValue[4], -999, 999, IDC_FLOW_MSG_SHIFT_Y_SPIN);
  m_Rows.Check(IDC_FLOW_MSG_INSIDE, &c.m_vValue[5]);
  m_Rows.Check(IDC_FLOW_MSG_FOLLOW, &c.m_vValue[10]);
  m_Rows.Combo(IDC_FLOW_MSG_TIME_MODE, &c.m_vValue[6], g_strMessageTime);
  m_Rows.Edit(IDC_FLOW_MSG_TIME, &c.m_vValue[7], 1, 9999, IDC_FLOW_MSG_TIME_SPIN);
  m_Rows.Check(IDC_FLOW_MSG_PAUSE, &c.m_vValue[8]);

  // Erasing a message takes its ID alone: what the disabled controls show stays stored.
  m_Rows.Step([this] {
    if (m_Rows.Checked(IDC_FLOW_MSG_ERASE)) {
      m_Rows.Enable(
          {IDC_FLOW_MSG_TEXT, IDC_FLOW_MSG_VARS, IDC_FLOW_MSG_AUTO, IDC_FLOW_MSG_INTERVAL, IDC_FLOW_MSG_WINDOW,
           IDC_FLOW_MSG_POS, IDC_FLOW_MSG_X, IDC_FLOW_MSG_Y, IDC_FLOW_MSG_SHIFT_X, IDC_FLOW_MSG_SHIFT_Y,
           IDC_FLOW_MSG_INSIDE, IDC_FLOW_MSG_FOLLOW, IDC_FLOW_MSG_TIME_MODE, IDC_FLOW_MSG_TIME, IDC_FLOW_MSG_PAUSE},
          false);
      return;
    }
    m_Rows.Enable({IDC_FLOW_MSG_TEXT, IDC_FLOW_MSG_VARS, IDC_FLOW_MSG_WINDOW, IDC_FLOW_MSG_POS, IDC_FLOW_MSG_SHIFT_X,
                   IDC_FLOW_MSG_SHIFT_Y, IDC_FLOW_MSG_INSIDE, IDC_FLOW_MSG_TIME_MODE},
                  true);
    const bool variables = m_Rows.Checked(IDC_FLOW_MSG_VARS);
    m_Rows.Enable(IDC_FLOW_MSG_AUTO, variables);
    m_Rows.Enable(IDC_FLOW_MSG_INTERVAL, variables && m_Rows.Checked(IDC_FLOW_MSG_AUTO));
    const auto position = static_cast<long long>(m_Rows.ValueOf(IDC_FLOW_MSG_POS));
    m_Rows.Enable({IDC_FLOW_MSG_X, IDC_FLOW_MSG_Y},
                  position == kFcMsgScreenPosition || position == kFcMsgStagePosition);
    // Until the advance key the game is always paused; until the stage ends, never.
    switch (static_cast<long long>(m_Rows.ValueOf(IDC_FLOW_MSG_TIME_MODE))) {
      case kFcMsgUntilKey:
        m_Rows.Enable({IDC_FLOW_MSG_FOLLOW, IDC_FLOW_MSG_TIME, IDC_FLOW_MSG_PAUSE}, false);
        m_Rows.SetChecked(IDC_FLOW_MSG_PAUSE, BST_CHECKED);
        break;
      case kFcMsgUntilStageEnd:
        m_Rows.Enable(IDC_FLOW_MSG_FOLLOW, true);
        m_Rows.Enable({IDC_FLOW_MSG_TIME, IDC_FLOW_MSG_PAUSE}, false);
        m_Rows.SetChecked(IDC_FLOW_MSG_PAUSE, BST_UNCHECKED);
        break;
      case kFcMsgForTime:
        m_Rows.Enable({IDC_FLOW_MSG_FOLLOW, IDC_FLOW_MSG_TIME, IDC_FLOW_MSG_PAUSE}, true);
        break;
      default:
        break;
    }
  });
  m_Rows.EnableWhenChecked(IDC_FLOW_MSG_HAS_ID, {IDC_FLOW_MSG_ID});
}

bool cCmdMessagePage::OnOk() {
  // A pausing message holds the flow until it ends; any other shows beside it.
  Cmd().m_cParallel = m_Rows.Checked(IDC_FLOW_MSG_PAUSE) ? 0 : 1;
  return cCmdPage::OnOk();
}

// ---- Kind 20

void cCmdWarpPage::BindRows() {
  cEdCommand& c = Cmd();
  cEdMove& move = MoveRecord();
  if (IsNew()) {
    SetNewFcCommand(c, 1);
    move.m_nDistance = 2;
    move.m_bMirrorX = 0;
  }
  const sDirectionTargetIds ids;
  const sSpeedDistanceIds distance;
  m_Rows.Combo(ids.nSetType, &move.m_cSetType, g_strWarpSetType);
  m_Rows.Combo(ids.nDirection, &move.m_cDirection, g_strDirection);
  m_Rows.Edit(distance.nDistance, &move.m_nDistance, int16_t{0}, int16_t{64}, distance.nDistanceSpin);
  m_Rows.Edit(distance.nDistanceClone, &move.m_nDistancePerClone, int16_t{-40}, int16_t{40},
              distance.nDistanceCloneSpin);
  m_Rows.Combo(ids.nTargetType, &move.m_cTargetType, g_strWarpTarget);
  BindTargetShiftRows(m_Rows, move, ids);
  const std::vector<WORD> byDirection{ids.nDirection, distance.nDistance, distance.nDistanceClone};
  m_Rows.EnableByItem(
      ids.nSetType,
      {{kFcWarpFromSelf, byDirection},
       {kFcWarpFromTarget, byDirection},
       {kFcWarpToPoint, {ids.nTargetType, ids.nX, ids.nXDot, ids.nMirrorX, ids.nY, ids.nYDot, ids.nMirrorY}}});
  // A point on the stage or on the screen is never mirrored for a character facing right.
  m_Rows.Step([this, ids] {
    if (m_Rows.ValueOf(ids.nSetType) != kFcWarpToPoint || m_Rows.ValueOf(ids.nTargetType) == kFcWarpRelative) return;
    m_Rows.SetChecked(ids.nMirrorX, BST_UNCHECKED);
    m_Rows.SetChecked(ids.nMirrorY, BST_UNCHECKED);
    m_Rows.Enable({ids.nMirrorX, ids.nMirrorY}, false);
  });
}

// ---- Kind 21

void cCmdSetTargetPage::BindRows() {
  cEdCommand& c = Cmd();
  // A search leaves out the character itself and the characters shots pass through.
  if (IsNew()) SetNewFcCommand(c, 1, {{4, 1}, {6, 1}});
  m_Rows.Combo(IDC_FLOW_TARGET_WHO, &c.m_vValue[0], g_strTargetWho);
  m_Rows.Combo(IDC_FLOW_TARGET_RANGE, &c.m_vValue[3], g_strTargetRange);
  m_Rows.Edit(IDC_FLOW_TARGET_FACTION, &c.m_vValue[1], 0, 7, IDC_FLOW_TARGET_FACTION_SPIN);
  m_Rows.Check(IDC_FLOW_TARGET_ALL, &c.m_vValue[2]);
  m_Rows.Check(IDC_FLOW_TARGET_BY_ID, &c.m_vValue[8]);
  m_Rows.Edit(IDC_FLOW_TARGET_ID, &c.m_vValue[9], 0, 99, IDC_FLOW_TARGET_ID_SPIN);
  m_Rows.Check(IDC_FLOW_TARGET_NOT_SELF, &c.m_vValue[4]);
  m_Rows.Check(IDC_FLOW_TARGET_NOT_HIT, &c.m_vValue[5]);
  m_Rows.Check(IDC_FLOW_TARGET_NOT_PASS, &c.m_vValue[6]);
  m_Rows.Check(IDC_FLOW_TARGET_NOT_BLOCK, &c.m_vValue[7]);
  const std::vector<WORD> search{IDC_FLOW_TARGET_ALL,     IDC_FLOW_TARGET_BY_ID,    IDC_FLOW_TARGET_NOT_SELF,
                                 IDC_FLOW_TARGET_NOT_HIT, IDC_FLOW_TARGET_NOT_PASS, IDC_FLOW_TARGET_NOT_BLOCK};
  std::vector<WORD> nearest = search;
  nearest.push_back(IDC_FLOW_TARGET_RANGE);
  m_Rows.EnableByItem(IDC_FLOW_TARGET_WHO, {{kFcTargetNearest, nearest}, {kFcTargetById, search}});
  // A search is of a faction unless of every one, and of a chara ID when asked.
  m_Rows.Step([this] {
    const long long who = static_cast<long long>(m_Rows.ValueOf(IDC_FLOW_TARGET_WHO));
    const bool searching = who == kFcTargetNearest || who == kFcTargetById;
    m_Rows.Enable(IDC_FLOW_TARGET_FACTION, searching && !m_Rows.Checked(IDC_FLOW_TARGET_ALL));
    m_Rows.Enable(IDC_FLOW_TARGET_ID, searching && m_Rows.Checked(IDC_FLOW_TARGET_BY_ID));
  });
}
