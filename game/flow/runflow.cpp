// Running flows and commands: building the running states from the flow records,
// starting, stepping, stopping and deleting flows, and the per-update flow stepping.
#include "game/flow/runflow.h"

#include <algorithm>
#include <cmath>

#include "data/global/globals.h"
#include "game/engine/sceneplay.h"
#include "game/flow/charabase.h"
#include "game/flow/dispatch.h"
#include "game/state/globals.h"
#include "runtime/base/helpers.h"

namespace {
// Triggers that get special treatment here: an always flow marks its group as active, a death flow
// keeps stepping at zero HP, and a stage-start flow is carried out inside Start.
constexpr int kTriggerAlways = 0;
constexpr int kTriggerDeath = 3;
constexpr int kTriggerStageStart = 18;

// Frames of an animation's wind-up: its patterns before the first that runs the command.
int WindUpFrames(int anime) {
  // -1 means there is no animation to schedule. It differs from 0, which is an animation whose
  // first pattern already runs the command.
  if (anime <= 0 || anime >= g_Database.m_vAnime.Size()) return -1;
  int tenths = 0;
  for (const cDbAnimePattern& p : g_Database.m_vAnime[anime].m_vPattern) {
    if (p.m_bCommand) break;
    tenths += p.m_nTime;
  }
  return tenths * 6;
}

// The size test comes first because it guards the reads of entries 15 and 6; a message with a
// shorter list is not a continuation.
bool IsMessageContinuation(const cEdCommand& c) {
  return c.m_cKind == cmdMessage && c.m_vValue.Size() > 15 && c.m_vValue[15] == 0 && c.m_vValue[6] == 0;
}
}  // namespace

cRunningFlow* CurrentFlow() {
  // The context holds untyped pointers, so this cast is right only while SetCurrentFlow is what
  // fills lpFlow. StepFlows empties the context when it ends, so the result is not to be kept
  // beyond that.
  return static_cast<cRunningFlow*>(const_cast<void*>(g_pScenePlay->m_FlowContext.lpFlow));
}
cRunningCommand* CurrentCommand() {
  return static_cast<cRunningCommand*>(const_cast<void*>(g_pScenePlay->m_FlowContext.lpCommand));
}
cCharaBase* CurrentChara() { return g_pScenePlay->m_FlowContext.lpChara; }
void SetCurrentFlow(cRunningFlow* rf) { g_pScenePlay->m_FlowContext.lpFlow = rf; }
void SetCurrentCommand(cRunningCommand* rc) { g_pScenePlay->m_FlowContext.lpCommand = rc; }

// ---- cRunningCommand ----

int cRunningCommand::Run() {
  // Set before the dispatch so that code called from it can find this command through
  // CurrentCommand.
  SetCurrentCommand(this);
  DispatchCommand(*CurrentChara(), *this);
  // The count drops after the dispatch, so a command of 0 steps still runs once: 0 becomes -1, is
  // put back to 0, and 1 reports the end. Step takes a count of 0 as the sign to call Reset, so it
  // must not stay negative.
  if (--m_nRemaining <= 0) {
    m_nRemaining = 0;
    return 1;
  }
  return 0;
}

void cRunningCommand::Reset() {
  m_nRemaining = m_nDuration;
  m_bDone = 0;
  m_nCounter = 0;
  m_bSetUp = 0;
  // The jump's started mark belongs to one run, like the set-up flag: otherwise a jump
  // flow with key conditions (whose landing leaves the mark set) could jump only once.
  m_bJumpStarted = 0;
  m_dAngleX = m_dAngleY = 0;
}

// Type 1 derives the speed from distance and duration, type 2 the duration from distance and
// speed, so the given one must be filled in first. Distance 5 plus 1 per clone for clone 2 is 7;
// in unit 0 that is 112, and over 56 steps the speed is 2.
void cRunningCommand::CalcSpeedOrTime(int cloneNo) {
  const cEdMove* mv = Move();
  if (mv == nullptr || mv->m_cSpecType == 0) return;
  double dist = mv->m_nDistance + cloneNo * mv->m_nDistancePerClone;
  if (mv->m_cDistanceUnit == 0) dist *= 16;
  if (mv->m_cSpecType == 1) {
    // A run of no time still makes one dispatch: the whole distance in that step.
    m_dSpeed = dist / (m_nDuration > 0 ? m_nDuration : 1);
  } else if (mv->m_cSpecType == 2) {
    // The fraction is dropped, so 112 at speed 1.5 takes 74 steps. Speed 0 cannot be divided by
    // and gives one step.
    m_nDuration = m_dSpeed != 0 ? static_cast<int>(dist / m_dSpeed) : 1;
  }
}

// ---- cRunningFlow ----

void cRunningFlow::Bind(cCharaBase& f) {
  // Keeps bare pointers into the flow list, so whatever inserts, erases or copies records must
  // bind again afterwards. m_nIndex has to be right before this call.
  m_lpFlow = &f.Flows().At(m_nIndex);
  const V<cEdCommand>& cmds = m_lpFlow->m_vCommand;
  for (int i = 0; i < m_vCommands.Size() && i < cmds.Size(); ++i) m_vCommands[i].m_lpCommand = &cmds[i];
}

// Leaves the commands' step counts alone: MarkGroupEnded zeroed them when the flow last ended, and
// Step resets each command on finding 0. The group marks, and the stop of a stage-start flow, need
// a current chara in the context.
void cRunningFlow::Start() {
  m_bRunning = 1;
  m_nCurrent = 0;
  m_nSteps = 0;
  m_bMessage = 0;
  for (cRunningCommand& rc : m_vCommands) rc.m_bDone = 0;
  m_bStarted = 1;
  cCharaBase* f = CurrentChara();
  const int g = Flow().m_cGroup;
  if (Flow().m_cTrigger == kTriggerAlways && g > 0 && f != nullptr) {
    f->m_vGroupActive.At(g) = 1;
    f->m_vGroupStarted.At(g) = 1;
  }
  if (Flow().m_cTrigger == kTriggerStageStart && !m_vCommands.empty()) {
    // Stage-start flows are carried out at once: only their parallel commands of the
    // non-movement kinds run, each in one dispatch.
    SetCurrentFlow(this);
    m_bAbort = 0;
    for (cRunningCommand& rc : m_vCommands) {
      const cEdCommand& c = rc.Command();
      if (c.m_cKind < cmdFlowControl || !c.m_cParallel) continue;
      // Reset is not called here, so a count of 0 makes Run finish in one dispatch; the box
      // reports a command that still has steps left.
      if (!rc.Run()) ECErrorBoxf("使用時間0なので、ここにくることはあり得ないはず！");
      if (m_bAbort) break;
      rc.m_bDone = 1;
    }
    if (f != nullptr) Stop(*f);
  }
}

// Returns 1 when the flow is finished. Commands up to m_nCurrent are visited in order, and an
// unfinished serial command blocks those behind it. Take a parallel P of 3 steps, then serial A of
// 2 and B: step 1 runs P and A, step 2 runs both and finishes A, step 3 finishes P and starts B.
int cRunningFlow::Step() {
  SetCurrentFlow(this);
  m_bAbort = 0;
  const int last = m_vCommands.Size() - 1;
  for (int i = 0; i <= m_nCurrent && i <= last; ++i) {
    cRunningCommand& rc = m_vCommands[i];
    if (rc.m_bDone) continue;
    const cEdCommand& c = rc.Command();
    // Finished commands were skipped above, so a count of 0 here means the command is about to
    // begin.
    if (rc.m_nRemaining == 0) {
      rc.Reset();
      if (!c.m_cParallel && !IsMessageContinuation(c)) m_bMessage = 0;
    }
    if (c.m_cParallel) {
      if (rc.Run()) {
        rc.m_bDone = 1;
        // The flow ends with its last command even if earlier parallel ones have steps left; Stop
        // then zeroes their counts.
        if (i == last) return 1;
      }
      // A parallel command lets the next one in as soon as it has started, within this same walk.
      // The front can pass the last command, which the loop's second test catches.
      if (i == m_nCurrent) ++m_nCurrent;
      if (m_bAbort) return 0;
      continue;
    }
    if (!rc.Run()) {
      if (m_bAbort) return 0;
      break;
    }
    rc.m_bDone = 1;
    if (IsMessageContinuation(c)) m_bMessage = 1;
    if (i == last) return 1;
    ++m_nCurrent;
    // The next command waits for the next step, so a serial command takes at least one step of its
    // own.
    break;
  }
  if (last >= 0 && m_vCommands[last].m_bDone) return 1;
  // Counts completed steps; StartScheduledAnimes compares it with each animation's start step.
  ++m_nSteps;
  return 0;
}

void cRunningFlow::MarkGroupEnded(cCharaBase& f) {
  for (cRunningCommand& rc : m_vCommands) rc.m_nRemaining = 0;
  const int g = Flow().m_cGroup;
  if (g > 0) {
    // Only notes the end. StepFlows clears the active mark after its loop, so flows stepped later
    // in the same update still see the group as active.
    f.m_vGroupEnded.At(g) = 1;
    f.m_bGroupEnded = 1;
  }
}

void cRunningFlow::Stop(cCharaBase& f) {
  if (!m_bRunning) return;
  m_bRunning = 0;
  MarkGroupEnded(f);
}

void cRunningFlow::Disable(cCharaBase& f) {
  // m_bRunning stays set; StepFlows passes over the flow because of this mark.
  m_bDisabled = 1;
  if (m_bRunning) MarkGroupEnded(f);
}

// ---- the figure's flows ----

V<cEdFlow>& cCharaBase::OwnFlows() {
  // The list may be shared, so it is copied before its first change. Running flows still point
  // into the shared list after that, so callers must rebind them.
  if (m_lpSharedFlows) {
    m_Entry.m_vFlow = *m_lpSharedFlows;
    m_lpSharedFlows.reset();
  }
  return m_Entry.m_vFlow;
}

// Mode 0 rebuilds the running states for the figure's existing flows and ignores the given list.
// Other modes insert a copy at index, or append it when index is out of range: with 4 flows, 3 new
// ones at index 2 take places 2 to 4 and the old 2 and 3 become 5 and 6.
void cCharaBase::SetFlows(const V<cEdFlow>* flows, int facing, int mode, int index) {
  int base = 0;
  int count = 0;
  if (mode == 0) {
    count = Flows().Size();
    m_vFlows.clear();
    m_vFlows.resize(static_cast<size_t>(count));
  } else {
    if (flows == nullptr) return;
    const V<cEdFlow> given = *flows;  // the given list may be this entry's own
    count = given.Size();
    const bool insert = index >= 0 && index < m_vFlows.Size();
    base = insert ? index : m_vFlows.Size();
    V<cEdFlow>& list = OwnFlows();
    list.insert(list.begin() + base, given.begin(), given.end());
    m_vFlows.insert(m_vFlows.begin() + base, static_cast<size_t>(count), cRunningFlow());
  }
  const V<cEdFlow>& list = Flows();
  const int b = cScenePlay::SubSteps();
  for (int g = 0; g < count; ++g) {
    cRunningFlow& rf = m_vFlows[base + g];
    rf.m_nIndex = base + g;
    // The index changes when flows are inserted or deleted, so animations are tied to their flow
    // by this serial.
    rf.m_nSerial = m_nFlowSerial++;
    rf.m_vCommands.resize(static_cast<size_t>(list[base + g].m_vCommand.Size()));
    rf.Bind(*this);
    for (cRunningCommand& rc : rf.m_vCommands) {
      const cEdCommand& c = rc.Command();
      // Time 5 plus 2 per clone for clone 3 is 11; with 2 substeps that makes 11 * 2 * 6 = 132
      // steps. Speeds are divided by the substeps instead, so 25 becomes 1.25 per step.
      rc.m_nDuration = (c.m_nTimePerClone * m_wCloneNo + c.m_nTime) * b * 6;
      if (const cEdMove* mv = rc.Move()) {
        rc.m_dSpeed = (mv->m_nSpeedPerClone * m_wCloneNo + mv->m_nSpeed) * 0.1 / b;
        if (mv->m_bInertia) rc.m_dMaxSpeed = mv->m_nMaxSpeed * 0.1 / b;
        rc.m_cDirection = mv->m_cDirection;
      }
      InitCommand(rc, *this, facing);
    }
    if (mode != 0 && !rf.Flow().m_bKeyRepeat) rf.m_bKeyHeld = 1;
    BuildAnimeSchedule(rf, b);
  }
  // The insertion shifted later flows and may have moved the records, so older running flows need
  // new indexes and pointers.
  if (mode != 0) RebindRunningFlows();
}

void cCharaBase::BuildAnimeSchedule(cRunningFlow& rf, int b) {
  // Each command's animation is timed to end its wind-up as the command starts; a flow
  // that starts too late for the whole wind-up skips its first frames.
  rf.m_vSchedule.clear();
  int acc = 0;  // the start step of command j
  for (int j = 0; j < rf.m_vCommands.Size(); ++j) {
    const cRunningCommand& rc = rf.m_vCommands[j];
    const cEdCommand& c = rc.Command();
    const int len = WindUpFrames(c.m_nAnime);
    if (len >= 0) {
      SCHEDULEDANIME s;
      s.nAnime = c.m_nAnime;
      s.nCommandTime = static_cast<int16_t>(c.m_nTime * 6);
      s.bHold = (c.m_cKind == cmdJump || c.m_cKind == cmdSword) ? 0 : 1;
      int rest = len * b;
      bool fits = false;
      // Takes the time of the earlier serial commands off the wind-up, nearest first. With one
      // substep and a wind-up of 30, 40 steps before the command make it start at step 10; only 12
      // steps leave a rest of 18, so 18 frames are skipped and 12 are played.
      for (int k = j - 1; k >= 0 && !fits; --k) {
        if (rf.m_vCommands[k].Command().m_cParallel) continue;
        rest -= rf.m_vCommands[k].m_nDuration;
        fits = rest <= 0;
      }
      if (fits) {
        s.nStartStep = acc - len * b;
        s.nPlay = static_cast<int16_t>(len);
      } else {
        const int skip = std::min(rest / b, len);
        s.nSkip = static_cast<int16_t>(skip);
        s.nPlay = static_cast<int16_t>(len - skip);
      }
      rf.m_vSchedule.push_back(s);
    }
    // Parallel commands do not hold back the ones after them, so their time is not added.
    if (!c.m_cParallel) acc += rc.m_nDuration;
  }
}

void cCharaBase::RebindRunningFlows() {
  for (int i = 0; i < m_vFlows.Size(); ++i) {
    m_vFlows[i].m_nIndex = i;
    m_vFlows[i].Bind(*this);
  }
}

void cCharaBase::DeleteFlow(int i) {
  if (i < 0 || i >= m_vFlows.Size()) return;
  // Done first, as the serial is lost once the running flow is erased. The two erasures must hit
  // the same index to keep states and records paired.
  RemoveFlowAnimes(m_vFlows[i].m_nSerial);
  m_vFlows.EraseAt(i);
  OwnFlows().EraseAt(i);
  RebindRunningFlows();
}

void cCharaBase::StartScheduledAnimes() {
  for (const cRunningFlow& rf : m_vFlows) {
    if (!rf.m_bRunning || rf.m_bPaused) continue;
    for (const SCHEDULEDANIME& s : rf.m_vSchedule) {
      if (s.nStartStep != rf.m_nSteps) continue;
      ANIMERUN r;
      r.Player.m_vTable.push_back(AnimeTimeTable.At(s.nAnime));
      r.bScheduled = 1;
      r.nCount = s.nPlay;
      r.nTime = s.nCommandTime;
      r.nSerial = rf.m_nSerial;
      r.Player.Set(0, TRUE);
      r.Player.m_nTick += s.nSkip;
      if (s.bHold && s.nCommandTime > 1) {
        // The pose of the first locked frame holds while the command runs.
        for (ANIMEFRAME& fr : r.Player.m_vTable[0]) {
          if (fr.bLock && fr.nPattern >= 0) {
            // The frame keeps its own time as well: with time 1 and a command time of 30 it lasts
            // 30.
            fr.nTime += s.nCommandTime - 1;
            break;
          }
        }
      }
      m_lAnimeRuns.push_front(std::move(r));
    }
  }
}

void cCharaBase::RemoveFlowAnimes(int serial) {
  m_lAnimeRuns.remove_if([serial](const ANIMERUN& r) { return r.nSerial == serial; });
}

void cCharaBase::PauseFlowAnimes(int serial) {
  // A run with neither wind-up nor command time left has nothing to resume, so it is dropped
  // instead of suspended.
  m_lAnimeRuns.remove_if([serial](const ANIMERUN& r) { return r.nSerial == serial && r.nCount + r.nTime < 1; });
  for (ANIMERUN& r : m_lAnimeRuns) {
    if (r.nSerial == serial) r.bSuspended = 1;
  }
}

void cCharaBase::ResumeFlowAnimes(int serial) {
  for (ANIMERUN& r : m_lAnimeRuns) {
    if (r.nSerial == serial) r.bSuspended = 0;
  }
}

// Returns 0 normally, 1 when a flow other than a death flow leaves the HP at zero or below, and 2
// when the chara vanishes. With deathOnly set, only death flows are stepped. Scheduled animations
// start first, matched against the steps done before this update.
int cCharaBase::StepFlows(int deathOnly, bool isChara) {
  cScenePlay& s = *g_pScenePlay;
  s.m_FlowContext.lpChara = this;
  StartScheduledAnimes();
  int result = 0;
  for (int i = 0; i < m_vFlows.Size(); ++i) {
    cRunningFlow& rf = m_vFlows[i];
    if (!rf.m_bRunning) continue;
    if (rf.m_vCommands.empty()) {
      rf.Stop(*this);
      continue;
    }
    const int trigger = rf.Flow().m_cTrigger;
    if (rf.m_bPaused || rf.m_bDisabled || (deathOnly && trigger != kTriggerDeath)) continue;
    if (rf.Step()) rf.Stop(*this);
    if (isChara && m_bVanish) {
      result = 2;
      break;
    }
    if (!deathOnly && trigger != kTriggerDeath && m_nHP <= 0) {
      result = 1;
      break;
    }
  }
  // Cleared before either return, so no pointer to a flow or command outlives the stepping.
  s.m_FlowContext = {};
  if (result != 0) return result;  // the update ends at once
  // Marked flows are deleted only after the loop, since erasing inside it would shift the list
  // under the index and the reference in use.
  if (m_bFlowDeletePending) {
    for (int i = 0; i < m_vFlows.Size();) {
      if (m_vFlows[i].m_bDeleteMark) {
        // The next flow slides into place i, so the index stays.
        DeleteFlow(i);
      } else {
        ++i;
      }
    }
    m_bFlowDeletePending = 0;
  }
  if (m_bGroupEnded) {
    for (int g = 0; g < m_vGroupEnded.Size(); ++g) {
      if (m_vGroupEnded[g]) m_vGroupActive[g] = m_vGroupEnded[g] = 0;
    }
    m_bGroupEnded = 0;
  }
  return result;
}
