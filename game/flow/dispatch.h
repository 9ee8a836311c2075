// The command dispatcher: one handler per command kind, called once per engine step for
// every active command of a running flow, and the per-kind preparation of a command's
// values when its flow is built.
#pragma once

class cCharaBase;
class cRunningCommand;

using CommandHandler = void (*)(cCharaBase& f, cRunningCommand& rc);
constexpr int kCommandHandlers = 37;

// Runs the handler of the command's kind; a kind outside the table does nothing.
void DispatchCommand(cCharaBase& f, cRunningCommand& rc);
// Prepares the movement values of a command when its flow is built (facing: 1 when the
// figure was placed facing right).
void InitCommand(cRunningCommand& rc, cCharaBase& f, int facing);
// Installs the handler of a kind (the issues that build the other kinds enter theirs).
void SetCommandHandler(int kind, CommandHandler h);
// How many dispatches found no handler for their kind (each kind is logged once).
int UnhandledDispatches();

// The direction code of a held input direction (0 none, 1..8); nothing held gives the facing.
int InputDirToShotDir(int dir, int facesRight);

// Movement handlers.
void CmdStraightMove(cCharaBase& f, cRunningCommand& rc);
void CmdGroundTurnMove(cCharaBase& f, cRunningCommand& rc);
void CmdCircleMove(cCharaBase& f, cRunningCommand& rc);
void CmdChargeMove(cCharaBase& f, cRunningCommand& rc);
void CmdHomingMove(cCharaBase& f, cRunningCommand& rc);
void CmdOffScreenAvoidMove(cCharaBase& f, cRunningCommand& rc);
void CmdDisableMove(cCharaBase& f, cRunningCommand& rc);
void CmdChangeDirection(cCharaBase& f, cRunningCommand& rc);
void CmdJump(cCharaBase& f, cRunningCommand& rc);
