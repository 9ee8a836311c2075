// Timers, the activation pass and the condition lists of block types, charas and items.
#include "data/global/globals.h"
#include "game/engine/sceneplay.h"
#include "game/flow/status.h"
#include "platform/ui/winuser.h"
#include "runtime/system/timers.h"

// Stores the current state and phase so that the pause can return to exactly this point. The state
// itself is not changed here: the true result tells the caller to do it.
bool cScenePlay::CheckPauseKey() {
  if (!DeviceHost().IsKeyDown(VK_SPACE)) return false;
  GameServices().PlaySound(4);
  m_nSavedState = m_nState;
  m_nSavedPhase = m_nPhase;
  return true;
}

// The time is computed afresh from the frame count, not added up, so rounding does not pile up: 1
// frame gives 1, 3 give 5, 60 give 100. Once the cap is reached the frame count stops too.
void cScenePlay::UpdatePlayTime() {
  if (m_nPlayTime >= 599999) return;
  ++m_nPlayFrames;
  m_nPlayTime = static_cast<int>(static_cast<int64_t>(m_nPlayFrames) * 100 / 60);
  // Frame 359999 still gives 599998, but frame 360000 would give 600000, one past the cap.
  if (m_nPlayTime > 599999) m_nPlayTime = 599999;
}

// Returns true when the time has run out. The delta may have either sign: 998 plus 5 is held at
// 999, while 1 minus 1 gives 0 and true. Steps on which FrameDivide fails leave the time alone and
// return false, even at 0.
bool cScenePlay::UpdateTimeLimit(int delta) {
  if (m_bNoTimeLimit) return false;
  if (!FrameDivide(1, 60)) return false;
  m_nTimeLeft += delta;
  if (m_nTimeLeft > 999) {
    m_nTimeLeft = 999;
    return false;
  }
  if (m_nTimeLeft > 0) return false;
  m_nTimeLeft = 0;
  return true;
}

void cScenePlay::ActivateObjects() {
  if (!g_vPlayHero.empty()) {
    g_vPlayHero[0].m_bPresent = 1;
    g_vPlayHero[0].m_bOnScreen = 1;
  }
  // The group flags are built anew in each pass, so they must be cleared before the first chara
  // reports its range.
  std::fill(m_GroupFlags.begin(), m_GroupFlags.end(), 0);
  for (cChara& c : g_lPlayChara) {
    if (c.m_bRemoved) continue;  // out of the play, waiting for the walks to end
    if (CheckCharaConditions(c)) {
      c.m_bPresent = 1;
      c.m_bOnScreen = c.IsOnScreen();
      c.CheckActionRange(m_GroupFlags);
    } else {
      // Clearing the presence also makes the second pass switch the chara off, without asking
      // IsActive.
      c.m_bPresent = 0;
      c.m_bOnScreen = 0;
    }
  }
  // A second pass, so that a chara late in the list can switch on the group of an early one.
  for (cChara& c : g_lPlayChara) c.m_bActive = (c.m_bPresent && c.IsActive(m_GroupFlags)) ? 1 : 0;
  for (cItem& item : g_lPlayItem) {
    if (CheckItemConditions(item)) {
      item.m_bPresent = 1;
      item.m_bOnScreen = item.IsOnScreen();
    } else {
      item.m_bPresent = 0;
      item.m_bOnScreen = 0;
    }
  }
  // Shots have no condition list: each one in the list counts as present, and just its screen flag
  // is worked out.
  for (cShot& shot : m_ShotList) {
    shot.m_bPresent = 1;
    shot.m_bOnScreen = shot.IsOnScreen();
  }
}

namespace {
cCharaBase* Player1() { return g_vPlayHero.empty() ? nullptr : &g_vPlayHero[0]; }
}  // namespace

// An empty list holds without setting the latch. The latch is set on every success but read only
// when sticky is set; from then on the conditions are no longer evaluated, even if they have
// turned false.
bool cScenePlay::CheckLatchedList(const V<cEdCondition>& conds, int mode, int sticky, uint8_t& latched,
                                  cCharaBase* subject) {
  if (conds.empty()) return true;
  if (sticky && latched) return true;
  if (!CheckConditionList(conds, mode, subject)) return false;
  latched = 1;
  return true;
}

bool cScenePlay::CheckObjConditions(cBlockType& block) {
  // The block keeps its latch as a signed byte, so it goes through a local copy that must be
  // written back after the check.
  uint8_t latched = static_cast<uint8_t>(block.m_cCondLatched);
  const bool r = CheckLatchedList(block.m_Block.m_vCondition, block.m_Block.m_cJudgeType, block.m_Block.m_bOnceTrue,
                                  latched, Player1());
  block.m_cCondLatched = static_cast<int8_t>(latched);
  return r;
}

// A chara is the subject of its own conditions, while blocks and items are judged against player
// 1.
bool cScenePlay::CheckCharaConditions(cChara& chara) {
  return CheckLatchedList(chara.m_Entry.m_vCondition, chara.m_Entry.m_cJudgeType, chara.m_Entry.m_bOnceTrue,
                          chara.m_cCondLatched, &chara);
}

bool cScenePlay::CheckItemConditions(cItem& item) {
  return CheckLatchedList(item.m_Entry.m_vCondition, item.m_Entry.m_cJudgeType, item.m_Entry.m_bOnceTrue,
                          item.m_cCondLatched, Player1());
}

bool cScenePlay::CheckFlowConditions(const cEdFlow& flow, uint8_t& latched, cCharaBase* subject) {
  return CheckLatchedList(flow.m_vCond, flow.m_cCondJudge, flow.m_bCondLatch, latched, subject);
}

// Mode 0 needs all conditions, mode 1 needs one, and another mode fails. Evaluation stops at the
// first deciding entry, so a status condition behind it does not get its operand written back.
bool cScenePlay::CheckConditionList(const V<cEdCondition>& conds, int mode, cCharaBase* subject) {
  if (mode == 0) {
    for (const cEdCondition& c : conds) {
      if (!CheckCondition(c, subject)) return false;
    }
    return true;
  }
  if (mode == 1) {
    for (const cEdCondition& c : conds) {
      if (CheckCondition(c, subject)) return true;
    }
    return false;
  }
  return false;
}

bool cScenePlay::Compare(int32_t v, int code, int32_t c) {
  switch (code) {
    case 0:
      return v == c;
    case 1:
      return v != c;
    case 2:
      return v >= c;
    case 3:
      return v <= c;
    case 4:
      return v > c;
    case 5:
      return v < c;
    default:
      return false;
  }
}

bool cScenePlay::CheckCondition(const cEdCondition& cond, cCharaBase* subject) {
  switch (cond.m_cKind) {
    case condCommonVar:
      return Compare(g_GameValues.vCommonVar.At(cond.m_nVarIndex), cond.m_cCompare, cond.m_nValue);
    case condStageVar:
      return Compare(m_StageVars.At(cond.m_nVarIndex), cond.m_cCompare, cond.m_nValue);
    case condCharaVar:
      // Without a subject the condition fails, whatever the comparison; "not equal" does not hold
      // either.
      if (subject == nullptr) return false;
      return Compare(subject->m_vVars.At(cond.m_nVarIndex), cond.m_cCompare, cond.m_nValue);
    case condStatus:
      // The check writes its resolved operand back into the condition: stored flows read it.
      return CheckStatusCondition(const_cast<cEdCondition&>(cond), subject);
    case condStatus2:
      return CheckStatusCondition2(subject, cond);
    case condStatus3:
      return CheckStatusCondition3(subject, cond);
    case condDistance:
      return subject != nullptr && CheckDistanceCondition(*subject, cond);
    default:
      return false;
  }
}
