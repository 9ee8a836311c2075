// Flow triggering and key conditions: which flows of a trigger kind start, and the
// matching of key-condition sequences against player 1's key run history.
#include <array>

#include "data/global/globals.h"
#include "game/engine/sceneplay.h"
#include "game/flow/charabase.h"
#include "game/flow/runflow.h"
#include "game/state/globals.h"

namespace {
// Starts the flows of a figure that answer to a trigger and decides whether their key conditions
// hold. TriggerFlows passes a flow through its state, group and general conditions, then the key
// check, and starts it if nothing refuses. Key sequences are matched backwards in time, from the
// last condition at the newest input to the first, with a cursor per key in its run history. The
// scene's flow context names the figure meanwhile, which the mirroring of keys depends on.
// ResetFlowFrameFlags reopens flows for the next round of checks.
constexpr int kAlways = 0;
constexpr int kByFlowCommand = 19;

cInputState* PlayerInput(int playerNo) {
  if (g_vInput.empty()) return nullptr;
  // A number outside the list falls back to the first player's input.
  if (playerNo < 0 || playerNo >= g_vInput.Size()) playerNo = 0;
  return &g_vInput[playerNo];
}

// The run list of key k (0..18) of the key-condition order.
const V<KEYRUN>& KeyList(const cInputState& in, int k) {
  // Keys 0 to 9 are directions and 10 to 18 buttons, so key 12 is button list 2.
  return k <= 9 ? in.m_vDirList.At(k) : in.m_vButtonList.At(k - 10);
}

// Cursor and remaining length of every key's run at the matching point.
struct KEYCURSORS {
  // Indexed by the physical key, after mirroring. Cursor 0 is the newest run.
  std::array<int, kKeyCondKeys> nCursor{};
  std::array<int, kKeyCondKeys> nRemain{};
};

int RunLength(const V<KEYRUN>& list, int i) { return i < list.Size() ? list[i].nFrames : 0; }

// Negative d moves toward older input, positive toward newer. With runs of 5 (newest) and 8
// frames, moving -7 from the start leaves 5 - 7 + 8 = 6 frames in the second run; moving +7 gives
// 13 > 8, so back to the first run with 5.
void ShiftKeyCursors(const cInputState& in, KEYCURSORS& kc, int d) {
  for (int k = 0; k < kKeyCondKeys; ++k) {
    const V<KEYRUN>& list = KeyList(in, k);
    const int last = (list.Size() < KEYRUN_LENGTH ? list.Size() : KEYRUN_LENGTH) - 1;
    int& cur = kc.nCursor[static_cast<size_t>(k)];
    int& rem = kc.nRemain[static_cast<size_t>(k)];
    if (d <= 0) {
      rem += d;
      while (rem < 0 && cur < last) {
        ++cur;
        rem += RunLength(list, cur);
      }
      // At the oldest run the cursor stays and the remainder stays negative, so that a
      // later forward move returns to the same place.
      if (rem == 0 && cur < last) {
        ++cur;
        rem = RunLength(list, cur);
      }
    } else {
      rem += d;
      while (cur > 0 && rem > RunLength(list, cur)) {
        rem -= RunLength(list, cur);
        --cur;
      }
    }
  }
}

bool TestKeyRun(const KEYRUN& run, int length, const cEdKeyCond& c, int value) {
  if (value == keyPressed) {
    if (!run.bHeld) return false;
    if (c.m_bPressOpen) return length >= 1;
    // The length is what remains of the run at the matching point, not its full length, and both
    // limits are inclusive.
    return length >= c.m_nPressMin && length <= c.m_nPressMax;
  }
  if (value == keyReleased) return !run.bHeld && length >= 1;
  return false;
}

// Swaps 1 with 2, 5 with 7 and 6 with 8; the other keys, buttons included, map to themselves.
int MirrorKey(int k) {
  switch (k) {
    case 1:
      return 2;
    case 2:
      return 1;
    case 5:
      return 7;
    case 7:
      return 5;
    case 6:
      return 8;
    case 8:
      return 6;
    default:
      return k;
  }
}

// The condition holds at the matching point; m is its matched length.
bool MatchKeyStep(const cInputState& in, const KEYCURSORS& kc, const cEdKeyCond& c, int& m) {
  // Without a figure in the flow context, front and back are not mirrored.
  const cCharaBase* f = g_pScenePlay != nullptr ? g_pScenePlay->m_FlowContext.lpChara : nullptr;
  const bool mirror = c.m_cFrontBack && f != nullptr && f->m_nFacing == 0;
  int hits = 0, misses = 0;
  m = 0;
  for (int k = 0; k < kKeyCondKeys && k < c.m_vKey.Size(); ++k) {
    const int value = c.m_vKey[k];
    if (value == keyAny) continue;
    const int key = mirror ? MirrorKey(k) : k;
    const V<KEYRUN>& list = KeyList(in, key);
    const int cur = kc.nCursor[static_cast<size_t>(key)];
    // A key without history is a miss even when the condition asks for a released key.
    if (cur >= list.Size()) {
      ++misses;
      continue;
    }
    const int len = kc.nRemain[static_cast<size_t>(key)];
    if (!TestKeyRun(list[cur], len, c, value)) {
      ++misses;
      continue;
    }
    // The matched length decides how far the sequence moves back: with runs of 4 and 9 frames,
    // judge 0 (all keys) takes 4 and judge 1 (any key) takes 9.
    if (c.m_cKeyJudge == 0) {
      m = hits == 0 ? len : (len < m ? len : m);
    } else if (c.m_cKeyJudge == 1) {
      m = len > m ? len : m;
    } else {
      m = len;
    }
    ++hits;
  }
  // Under judge 0 a step with no key to test succeeds with length 0, so it uses up no time. The
  // default wants exactly one hit and ignores misses.
  switch (c.m_cKeyJudge) {
    case 0:
      return misses == 0;
    case 1:
      return hits >= 1;
    default:
      return hits == 1;
  }
}
}  // namespace

bool cCharaBase::MatchKeySequence(const V<cEdKeyCond>& list, int tolerance) {
  if (list.empty()) return true;
  const cInputState* pin = PlayerInput(0);
  if (pin == nullptr) return false;
  const cInputState& in = *pin;
  KEYCURSORS kc;
  for (int k = 0; k < kKeyCondKeys; ++k) kc.nRemain[static_cast<size_t>(k)] = RunLength(KeyList(in, k), 0);
  int i = list.Size() - 1;
  int m = 0;
  // The last condition must hold right now; the tolerance applies just to the gaps before it.
  if (!MatchKeyStep(in, kc, list[i], m)) return false;
  const bool oldRule = g_SystemData.m_bCompatKeyCond != 0;
  while (i > 0) {
    // Steps over the input the later condition matched, so the earlier one is sought before it.
    ShiftKeyCursors(in, kc, -m);
    --i;
    const cEdKeyCond& c = list[i];
    if (MatchKeyStep(in, kc, c, m)) continue;
    if (tolerance <= 0) return false;
    bool found = false;
    for (int t = 0; t < tolerance; ++t) {
      ShiftKeyCursors(in, kc, -1);
      if (MatchKeyStep(in, kc, c, m)) {
        found = true;
        break;
      }
    }
    if (found) continue;
    // Undoes the search, then goes one frame further forward, so two conditions may overlap by one
    // frame. With tolerance 3 the moves are -3, +3 and +1.
    ShiftKeyCursors(in, kc, tolerance);
    ShiftKeyCursors(in, kc, 1);
    if (!MatchKeyStep(in, kc, c, m)) return false;
    if (!oldRule) {
      // One press must not satisfy two successive conditions on the same key.
      int m2 = 0;
      if (MatchKeyStep(in, kc, list[i + 1], m2)) return false;
    }
  }
  return true;
}

// Looks at the newest runs alone: press lengths and mirroring play no part, and a key without
// history counts as released.
bool cCharaBase::MatchKeyCondition(const cInputState& in, const cEdKeyCond& c) {
  int hits = 0, misses = 0;
  for (int k = 0; k < kKeyCondKeys && k < c.m_vKey.Size(); ++k) {
    const int value = c.m_vKey[k];
    if (value == keyAny) continue;
    const V<KEYRUN>& list = KeyList(in, k);
    const bool held = !list.empty() && list[0].bHeld;
    if ((value == keyPressed && held) || (value == keyReleased && !held)) {
      ++hits;
      if (c.m_cKeyJudge == 1) return true;
    } else {
      ++misses;
    }
  }
  switch (c.m_cKeyJudge) {
    case 0:
      return misses == 0;
    case 1:
      return hits >= 1;
    default:
      return hits == 1;
  }
}

int cCharaBase::GetInputDirection(const cInputState& in) {
  // The lowest held index wins; 0 is also the result when nothing is held.
  for (int k = 0; k < DIR_LIST_COUNT && k < in.m_vDirList.Size(); ++k) {
    const V<KEYRUN>& list = in.m_vDirList[k];
    if (!list.empty() && list[0].bHeld) return k;
  }
  return 0;
}

bool cCharaBase::CheckFlowKeyConditions(cRunningFlow& rf) {
  const cEdFlow& flow = rf.Flow();
  if (flow.m_vKeyCond.empty()) return true;
  const bool r = MatchKeySequence(flow.m_vKeyCond, flow.m_cKeyEase);
  // A repeating flow may start again for as long as the keys match, so the held latch is neither
  // read nor set.
  if (flow.m_bKeyRepeat) return r;
  if (!r) {
    // The latch opens once the keys stop matching, which lets the next press start the flow again.
    rf.m_bKeyHeld = 0;
    return false;
  }
  if (rf.m_bKeyHeld) {
    const int g = flow.m_cGroup;
    // The keys are still held from an earlier match: the flow does not start, but its group is
    // marked active and ended as if it had taken its turn.
    if (flow.m_cTrigger == kAlways && g > 0) {
      cCharaBase* cur = g_pScenePlay->m_FlowContext.lpChara;
      if (cur != nullptr) cur->m_vGroupActive.At(g) = 1;
      m_vGroupEnded.At(g) = 1;
      m_bGroupEnded = 1;
    }
    return false;
  }
  rf.m_bKeyHeld = 1;
  return true;
}

void cCharaBase::TriggerFlows(int kind) {
  if (kind == kByFlowCommand) return;  // only the flow operation command starts these
  cScenePlay& s = *g_pScenePlay;
  s.m_FlowContext.lpChara = this;
  // Called for every side a figure touches at every sub-step: the setting is read only
  // for a flow of this trigger.
  for (int i = 0; i < m_vFlows.Size(); ++i) {
    cRunningFlow& rf = m_vFlows[i];
    const cEdFlow& flow = rf.Flow();
    if (flow.m_cTrigger != kind) continue;
    if (g_SystemData.m_bCompatFlow == 0) {
      if (rf.m_bChecked) continue;
      // Set before the remaining tests, so a flow refused by them is not examined again until the
      // flags are reset.
      rf.m_bChecked = 1;
    }
    if (rf.m_bRunning || rf.m_bPaused || rf.m_bDisabled || rf.m_bStarted) continue;
    const int g = flow.m_cGroup;
    // Within a group, an always-triggered flow gives way to one that is active or has already
    // started.
    if (kind == kAlways && g > 0 && (m_vGroupActive.At(g) || m_vGroupStarted.At(g))) continue;
    if (!s.CheckFlowConditions(flow, rf.m_cCondLatched, this)) continue;
    // Kept last because it sets the held latch: a press is not used up while the conditions above
    // refuse the flow.
    if (!CheckFlowKeyConditions(rf)) continue;
    const cInputState* in = PlayerInput(m_nCtrl == 0 ? m_nPlayerNo : 0);
    rf.m_nInputDir = in != nullptr ? GetInputDirection(*in) : 0;
    rf.Start();
  }
  // Leaves no figure behind in the context, so later key matching is not mirrored by this one's
  // facing.
  s.m_FlowContext = {};
}

void cCharaBase::ResetFlowFrameFlags() {
  // Running and paused states and the key latch persist; just the marks that limit repeated checks
  // and starts are cleared.
  for (cRunningFlow& rf : m_vFlows) rf.m_bChecked = rf.m_bStarted = 0;
  m_vGroupStarted.SetAll(0);
}
