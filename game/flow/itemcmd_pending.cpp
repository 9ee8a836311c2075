// Placeholders of the executors that the flow-control work (stage clear, game wait,
// message, warp, target) and the presentation work (effects, pictures, screen colour,
// backgrounds, sound, music) build. The item command table calls them by these names; each
// of those works removes its lines here when it brings the real executor.
#include "game/flow/itemcmd.h"

int ExecStageClear(cCharaBase& /*chara*/, const cEdCommand& /*cmd*/) { return 1; }
int ExecGameWait(cCharaBase& /*chara*/, const cEdCommand& /*cmd*/) { return 0; }
int ExecMessage(cCharaBase& /*chara*/, const cEdCommand& /*cmd*/, int /*continued*/) { return 0; }
int ExecWarp(cCharaBase& /*chara*/, const cEdCommand& /*cmd*/) { return 0; }
int ExecSetTarget(cCharaBase& /*chara*/, const cEdCommand& /*cmd*/) { return 0; }
int ExecPlayEffect(cCharaBase& /*chara*/, const cEdCommand& /*cmd*/) { return 0; }
int ExecPlayCharaEffect(cCharaBase& /*chara*/, const cEdCommand& /*cmd*/) { return 0; }
int ExecPlayScrEffect(cCharaBase& /*chara*/, const cEdCommand& /*cmd*/) { return 0; }
int ExecShowPicture(cCharaBase& /*chara*/, const cEdCommand& /*cmd*/) { return 0; }
int ExecChangeScreenColor(cCharaBase& /*chara*/, const cEdCommand& /*cmd*/) { return 0; }
int ExecChangeBackground(cCharaBase& /*chara*/, const cEdCommand& /*cmd*/) { return 0; }
int ExecPlaySound(const cEdCommand& /*cmd*/, cCharaBase& /*chara*/) { return 0; }
int ExecPlayBgm(const cEdCommand& /*cmd*/) { return 0; }
