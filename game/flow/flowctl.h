// The flow, stage and scene control commands: flow operations, the stage clear, the game
// wait, message windows, the warp and the choice of a target.
#pragma once

class cCharaBase;
class cRunningCommand;
class cEdCommand;

// Flow handlers (kinds 16 to 21).
void CmdFlowControl(cCharaBase& f, cRunningCommand& rc);
void CmdStageClear(cCharaBase& f, cRunningCommand& rc);
void CmdGameWait(cCharaBase& f, cRunningCommand& rc);
void CmdMessage(cCharaBase& f, cRunningCommand& rc);
void CmdWarp(cCharaBase& f, cRunningCommand& rc);
void CmdSetTarget(cCharaBase& f, cRunningCommand& rc);

// The executors, shared with the item command table.
int ExecStageClear(cCharaBase& f, const cEdCommand& cmd);
void ExecGameWait(cCharaBase& f, const cEdCommand& cmd);
// continued: the message continues a run of key-wait messages (no opening, no sound,
// no key lock).
void ExecMessage(cCharaBase& f, const cEdCommand& cmd, int continued);
// 1 after a warp in target coordinates or screen coordinates, else 2.
int ExecWarp(cCharaBase& f, const cEdCommand& cmd);
void ExecSetTarget(cCharaBase& f, const cEdCommand& cmd);
