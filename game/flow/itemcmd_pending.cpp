// Placeholders of the executors that the presentation work (effects, pictures, screen
// colour, backgrounds, sound, music) builds. The item command table calls them by these
// names; that work removes its lines here when it brings the real executors.
#include "game/flow/itemcmd.h"

int ExecPlayEffect(cCharaBase& /*chara*/, const cEdCommand& /*cmd*/) { return 0; }
int ExecPlayCharaEffect(cCharaBase& /*chara*/, const cEdCommand& /*cmd*/) { return 0; }
int ExecPlayScrEffect(cCharaBase& /*chara*/, const cEdCommand& /*cmd*/) { return 0; }
int ExecShowPicture(cCharaBase& /*chara*/, const cEdCommand& /*cmd*/) { return 0; }
int ExecChangeScreenColor(cCharaBase& /*chara*/, const cEdCommand& /*cmd*/) { return 0; }
int ExecChangeBackground(cCharaBase& /*chara*/, const cEdCommand& /*cmd*/) { return 0; }
int ExecPlaySound(const cEdCommand& /*cmd*/, cCharaBase& /*chara*/) { return 0; }
int ExecPlayBgm(const cEdCommand& /*cmd*/) { return 0; }
