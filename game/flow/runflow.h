// The run-time state of a figure's flows and their commands: one cRunningFlow per flow of
// the figure's entry and one cRunningCommand per command of that flow, the animation
// schedule of each flow, and the per-kind preparation of movement values.
//
// The states keep indices into the entry's flow list rather than addresses, so a copy of
// a figure (figures live by value in lists and vectors) stays bound to its own entry.
#pragma once

#include <cstdint>
#include <list>
#include <utility>

#include "data/flow/flow.h"
#include "runtime/anime/animeplayer.h"
#include "runtime/base/containers.h"

class cCharaBase;

// One animation a flow starts at a given step, timed to end its wind-up as its command starts.
struct SCHEDULEDANIME {
  int32_t nStartStep = 0;
  int16_t nAnime = 0;
  int16_t nSkip = 0;
  int16_t nPlay = 0;
  int16_t nCommandTime = 0;  // the command's time in frames
  int32_t bHold = 1;         // 0 for jumps and swords
};

// An animation laid over a figure's base motion by a flow or a command.
struct ANIMERUN {
  cAnimePlayer Player;  // holds exactly one animation
  int bScheduled = 0;   // started by a flow's animation schedule
  int nCount = 0;       // frames of wind-up left
  int nTime = 0;        // the command's time in frames
  int nSerial = 0;      // the running flow that started it
  int bSuspended = 0;   // a paused flow's run: neither advances nor shows
};

class cRunningCommand {
 public:
  const cEdCommand* m_lpCommand = nullptr;
  int m_bDone = 0;
  int m_nDuration = 0;   // engine steps of one run
  int m_nRemaining = 0;  // 0: idle or ended
  int8_t m_cDirection = 0;
  int m_nTargetX = 0, m_nTargetY = 0;
  double m_dSpeed = 0;
  int m_nAngle = 0;
  int m_nExtent = 0;  // circle: radius in dots × steps; homing: lag in steps
  int m_nStartAngle = 0, m_nEndAngle = 0;
  int m_nCounter = 0;
  int m_bSetUp = 0;
  double m_dAngleX = 0, m_dAngleY = 0;
  double m_dMaxSpeed = 0;
  // Movement state owned by the handlers, not touched by Reset.
  double m_dVX = 0, m_dVY = 0;
  int m_nFacingReq = 0;  // 0 none, 1 left, 2 right
  std::list<std::pair<double, double>> m_lHistory;
  int m_nLastFacing = 0;
  int m_bJumpStarted = 0;

  const cEdCommand& Command() const { return *m_lpCommand; }
  const cEdMove* Move() const { return m_lpCommand->m_spMove.get(); }
  // 1 when the run has ended.
  int Run();
  void Reset();
  // Turns a distance setting into the missing speed or duration; a duration of 0 or
  // less, or a speed of 0, leaves a one-step run.
  void CalcSpeedOrTime(int cloneNo);
};

class cRunningFlow {
 public:
  int m_nIndex = 0;
  int m_nSerial = 0;
  const cEdFlow* m_lpFlow = nullptr;
  uint8_t m_cCondLatched = 0;
  int m_bKeyHeld = 0;
  V<cRunningCommand> m_vCommands;
  V<SCHEDULEDANIME> m_vSchedule;
  int m_bRunning = 0;
  int m_bPaused = 0;
  int m_bDisabled = 0;
  int m_bDeleteMark = 0;
  int m_nCurrent = 0;
  int m_nSteps = 0;
  int m_nInputDir = 0;
  int m_bChecked = 0;
  int m_bStarted = 0;
  int m_bMessage = 0;
  int m_bAbort = 0;

  const cEdFlow& Flow() const { return *m_lpFlow; }
  // Points the flow and its commands at the figure's entry (after any copy or list change).
  void Bind(cCharaBase& f);
  void Start();
  // 1 when the flow has finished.
  int Step();
  void Stop(cCharaBase& f);
  void Pause() { m_bPaused = 1; }
  void Resume() { m_bPaused = 0; }
  void Disable(cCharaBase& f);

 private:
  void MarkGroupEnded(cCharaBase& f);
};

// The flow context of the play scene, typed.
cRunningFlow* CurrentFlow();
cRunningCommand* CurrentCommand();
cCharaBase* CurrentChara();
void SetCurrentFlow(cRunningFlow* rf);
void SetCurrentCommand(cRunningCommand* rc);
