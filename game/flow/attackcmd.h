// The attack and summon commands: shots, swords and the block, chara and item summons.
#pragma once

class cCharaBase;
class cRunningCommand;

// One volley (or one summon) every 1/10 s of the command's run, from its first sub-step.
void CmdShot(cCharaBase& f, cRunningCommand& rc);
void CmdSummonBlock(cCharaBase& f, cRunningCommand& rc);
void CmdSummonChara(cCharaBase& f, cRunningCommand& rc);
void CmdSummonItem(cCharaBase& f, cRunningCommand& rc);
// One sword per run of the command.
void CmdSword(cCharaBase& f, cRunningCommand& rc);
