// The presentation and script commands: effects, chara and screen effects, pictures,
// screen colour, background layers, sound, music and code. Each executor does the whole
// command in one call and is shared with the item command table; the flow handlers are
// thin calls of them.
#pragma once

class cCharaBase;
class cEdCommand;
class cRunningCommand;

// Top left corner (stage dots) of a w x h picture placed by a command's position mode
// (0 screen centre, 1 the chara's centre, 2 the hero's centre, 3 screen cells, 4 stage
// cells) with cells X, Y and offsets dx, dy.
void CalcEffectPosition(int w, int h, cCharaBase& chara, int mode, int cx, int cy, int dx, int dy, double& x,
                        double& y);
// Frames a waiting effect holds the game: its frame times (1/10 s) summed, times 6.
int EffectWaitFrames(int effect);

int ExecPlayEffect(cCharaBase& chara, const cEdCommand& cmd);
int ExecPlayCharaEffect(cCharaBase& chara, const cEdCommand& cmd);
int ExecPlayScrEffect(cCharaBase& chara, const cEdCommand& cmd);
int ExecShowPicture(cCharaBase& chara, const cEdCommand& cmd);
int ExecChangeScreenColor(cCharaBase& chara, const cEdCommand& cmd);
int ExecChangeBackground(cCharaBase& chara, const cEdCommand& cmd);
int ExecPlaySound(const cEdCommand& cmd, cCharaBase& chara);
int ExecPlayBgm(const cEdCommand& cmd);
int ExecRunCode(cCharaBase& chara, const cEdCommand& cmd);

void CmdPlayEffect(cCharaBase& f, cRunningCommand& rc);
void CmdPlayCharaEffect(cCharaBase& f, cRunningCommand& rc);
void CmdPlayScrEffect(cCharaBase& f, cRunningCommand& rc);
void CmdShowPicture(cCharaBase& f, cRunningCommand& rc);
void CmdChangeScreenColor(cCharaBase& f, cRunningCommand& rc);
void CmdChangeBackground(cCharaBase& f, cRunningCommand& rc);
void CmdPlaySound(cCharaBase& f, cRunningCommand& rc);
void CmdPlayBgm(cCharaBase& f, cRunningCommand& rc);
void CmdRunCode(cCharaBase& f, cRunningCommand& rc);
