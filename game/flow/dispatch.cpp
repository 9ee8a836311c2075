// The command handler table.
#include "game/flow/dispatch.h"

#include <array>

#include "data/flow/command.h"
#include "game/flow/attackcmd.h"
#include "game/flow/flowctl.h"
#include "game/flow/presentcmd.h"
#include "game/flow/runflow.h"
#include "game/flow/status.h"
#include "game/flow/statuscmd.h"
#include "runtime/base/log.h"

namespace {
// Carries out a flow command by looking up its kind number in a table of functions. The table is
// filled on first use, and SetCommandHandler can replace single entries afterwards.
// DispatchCommand ignores a kind outside the table, calls the handler of a known one, and counts a
// kind whose entry is null.
void CmdNothing(cCharaBase& /*f*/, cRunningCommand& /*rc*/) {}

std::array<CommandHandler, kCommandHandlers> MakeTable() {
  // The empty braces set every entry to null, which DispatchCommand takes as unhandled. A kind
  // that should do nothing quietly needs CmdNothing instead.
  std::array<CommandHandler, kCommandHandlers> t{};
  t[cmdNone] = CmdNothing;
  t[cmdWait] = CmdNothing;  // a pure wait: its running command lasts its time
  t[cmdStraightMove] = CmdStraightMove;
  t[cmdGroundTurnMove] = CmdGroundTurnMove;
  t[cmdCircleMove] = CmdCircleMove;
  t[cmdChargeMove] = CmdChargeMove;
  t[cmdHomingMove] = CmdHomingMove;
  t[cmdOffScreenAvoidMove] = CmdOffScreenAvoidMove;
  t[cmdDisableMove] = CmdDisableMove;
  t[cmdChangeDirection] = CmdChangeDirection;
  t[cmdJump] = CmdJump;
  t[cmdShot] = CmdShot;
  t[cmdSword] = CmdSword;
  t[cmdSummonBlock] = CmdSummonBlock;
  t[cmdSummonChara] = CmdSummonChara;
  t[cmdSummonItem] = CmdSummonItem;
  t[cmdChangeStatus] = CmdChangeStatus;
  t[cmdFlowControl] = CmdFlowControl;
  t[cmdStageClear] = CmdStageClear;
  t[cmdGameWait] = CmdGameWait;
  t[cmdMessage] = CmdMessage;
  t[cmdWarp] = CmdWarp;
  t[cmdSetTarget] = CmdSetTarget;
  t[cmdChangeStatus2] = CmdChangeStatus2;
  t[cmdGetItem] = CmdGetItem;
  t[cmdChangeGraphic] = CmdChangeGraphic;
  t[cmdChangeAnimeSet] = CmdChangeAnimeSet;
  t[cmdPlayAnime] = CmdPlayAnime;
  t[cmdPlayEffect] = CmdPlayEffect;
  t[cmdPlayCharaEffect] = CmdPlayCharaEffect;
  t[cmdPlayScrEffect] = CmdPlayScrEffect;
  t[cmdShowPicture] = CmdShowPicture;
  t[cmdChangeScreenColor] = CmdChangeScreenColor;
  t[cmdChangeBackground] = CmdChangeBackground;
  t[cmdPlaySound] = CmdPlaySound;
  t[cmdPlayBgm] = CmdPlayBgm;
  t[cmdRunCode] = CmdRunCode;
  return t;
}

std::array<CommandHandler, kCommandHandlers>& Table() {
  // Built at the first call, so the table is filled even if a handler is set during static
  // initialisation. Callers get a reference, and replacements last.
  static std::array<CommandHandler, kCommandHandlers> table = MakeTable();
  return table;
}

std::array<bool, kCommandHandlers> g_bLogged{};
int g_nUnhandled = 0;
}  // namespace

void SetCommandHandler(int kind, CommandHandler h) {
  // An out-of-range kind is dropped silently, and a null handler makes the kind unhandled.
  if (kind >= 0 && kind < kCommandHandlers) Table()[static_cast<size_t>(kind)] = h;
}

int UnhandledDispatches() { return g_nUnhandled; }

void DispatchCommand(cCharaBase& f, cRunningCommand& rc) {
  const int kind = rc.Command().m_cKind;  // a signed byte: negative kinds do nothing
  // Tested while still signed: cast to size_t, a kind of -1 would become a huge index.
  if (kind < 0 || kind >= kCommandHandlers) return;
  CommandHandler h = Table()[static_cast<size_t>(kind)];
  if (h == nullptr) {
    // Counts each dispatch, while the log gets one line per kind: three runs of the same unhandled
    // kind add 3 but report once.
    ++g_nUnhandled;
    if (!g_bLogged[static_cast<size_t>(kind)]) {
      g_bLogged[static_cast<size_t>(kind)] = true;
      WriteReport("command kind %d is not carried out in this version\n", kind);
    }
    return;
  }
  h(f, rc);
}
