// The item command table: the effect commands of an item, run at once for the player
// who takes it. Item effect kind 0 does nothing, kind 1 "フローの変更" adds, replaces or
// deletes the player's flows, and kinds 2 to 21 carry out the executors of the flow
// command kinds 17 to 36 in one call each.
#pragma once

#include "runtime/base/containers.h"

class cCharaBase;
class cEdCommand;
class cHero;

// An entry of the table: 0 lets the list go on, any other value ends it with that value.
using ItemCommandHandler = int (*)(cCharaBase& chara, const cEdCommand& cmd);
constexpr int kItemCommandHandlers = 22;
// Item effects that take further items ("アイテムの取得") nest at most this deep; a deeper
// list is not run (logged), so an item that gives itself cannot exhaust the stack.
constexpr int kItemNestLimit = 16;

// The entry of an item effect kind (read as a signed byte); null outside 0 to 21.
ItemCommandHandler ItemCommandEntry(int kind);

int ItemCmdNone(cCharaBase& chara, const cEdCommand& cmd);
int ItemCmdChangeFlow(cCharaBase& chara, const cEdCommand& cmd);
int ItemCmdStageClear(cCharaBase& chara, const cEdCommand& cmd);
int ItemCmdGameWait(cCharaBase& chara, const cEdCommand& cmd);
int ItemCmdMessage(cCharaBase& chara, const cEdCommand& cmd);
int ItemCmdWarp(cCharaBase& chara, const cEdCommand& cmd);
int ItemCmdSetTarget(cCharaBase& chara, const cEdCommand& cmd);
int ItemCmdChangeStatus(cCharaBase& chara, const cEdCommand& cmd);
int ItemCmdChangeStatus2(cCharaBase& chara, const cEdCommand& cmd);
int ItemCmdGetItem(cCharaBase& chara, const cEdCommand& cmd);
int ItemCmdChangeGraphic(cCharaBase& chara, const cEdCommand& cmd);
int ItemCmdChangeAnimeSet(cCharaBase& chara, const cEdCommand& cmd);
int ItemCmdPlayAnime(cCharaBase& chara, const cEdCommand& cmd);
int ItemCmdPlayEffect(cCharaBase& chara, const cEdCommand& cmd);
int ItemCmdPlayCharaEffect(cCharaBase& chara, const cEdCommand& cmd);
int ItemCmdPlayScrEffect(cCharaBase& chara, const cEdCommand& cmd);
int ItemCmdShowPicture(cCharaBase& chara, const cEdCommand& cmd);
int ItemCmdChangeScreenColor(cCharaBase& chara, const cEdCommand& cmd);
int ItemCmdChangeBackground(cCharaBase& chara, const cEdCommand& cmd);
int ItemCmdPlaySound(cCharaBase& chara, const cEdCommand& cmd);
int ItemCmdPlayBgm(cCharaBase& chara, const cEdCommand& cmd);
int ItemCmdRunCode(cCharaBase& chara, const cEdCommand& cmd);

// "フローの変更" on a player: value 0 is the operation (0 "追加", 1 "変更", 2 "削除"),
// value 1 the flow ID it replaces or deletes (0 every flow). While player 1's own flows
// are being stepped (deferred 0 and the scene's current chara is player 1) the command is
// kept in the player's pending list and carried out after its flows (deferred 1).
int ExecChangeFlow(cHero& hero, const cEdCommand& cmd, int deferred);
