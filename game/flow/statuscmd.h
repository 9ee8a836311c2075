// The status, item and graphic commands ("ステータスの操作2", "アイテムの取得",
// "グラフィックの変更", "基本アニメセットの変更", "アニメの実行"): each executor reads only
// the command record and acts at once, so the item command table shares them with the
// flow handlers.
#pragma once

class cCharaBase;
class cEdCommand;
class cRunningCommand;

int ExecChangeStatus2(cCharaBase& chara, const cEdCommand& cmd);
// Runs the effects of an item palette entry for player 1, whoever runs the command; a
// non-zero result (1 the stage ends, 2 the player died) becomes the scene's stage result.
int ExecGetItem(cCharaBase& chara, const cEdCommand& cmd);
int ExecChangeGraphic(cCharaBase& chara, const cEdCommand& cmd);
int ExecChangeAnimeSet(cCharaBase& chara, const cEdCommand& cmd);
int ExecPlayAnime(cCharaBase& chara, const cEdCommand& cmd);

void CmdChangeStatus2(cCharaBase& f, cRunningCommand& rc);
void CmdGetItem(cCharaBase& f, cRunningCommand& rc);
void CmdChangeGraphic(cCharaBase& f, cRunningCommand& rc);
void CmdChangeAnimeSet(cCharaBase& f, cRunningCommand& rc);
void CmdPlayAnime(cCharaBase& f, cRunningCommand& rc);
