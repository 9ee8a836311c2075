/*
 * Checks the exact Japanese wording of the one-line texts that editor lists show for commands,
 * conditions, flows, key conditions, backgrounds and world events. Project builds small lists and
 * points a cListTextSource at them; Command and Cond build single records, and the text functions
 * turn record plus source into a string that is compared with a table of expected rows. Records
 * carry only numbers, so the tests also feed indexes outside the lists and expect a placeholder or
 * a shortened text. The last test works on the global stage editor instead, because the subject
 * words depend on which data window is open, and it sets that state back when its cases are done.
 */
#include "editor/services/list_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/flow/flow_texts.h"
#include "editor/services/list_text_names.h"
#include "editor/services/stage_editor.h"
#include "support/named_records.h"

namespace {

// A small project: two common and two stage variables, palettes and database lists.
struct Project {
  cDatabase db;
  // Variable numbers in the texts are zero-based positions in these lists, so "score" is worded as
  // "005 score" and the second stage variable as "001 door".
  V<cValInfo> common = Named<cValInfo>({"v0", "v1", "v2", "v3", "v4", "score"});
  V<cValInfo> stage = Named<cValInfo>({"s0", "door"});
  // Entry 0 has an empty name here, so the cases use index 1 and up; the common and stage lists
  // hold different names at the same index, which shows which palette a text was read from.
  V<cEdBlock> commonBlock = Named<cEdBlock>({"", "brick", "ice"});
  V<cEdBlock> stageBlock = Named<cEdBlock>({"", "lava"});
  V<cEdChara> commonChara = Named<cEdChara>({"", "ghost"});
  V<cEdItem> commonItem = Named<cEdItem>({"", "coin", "key"});
  cListTextSource src;

  Project() {
    db.m_vSound = Named<cDbSound>({"none", "jump", "coin"});
    db.m_vBgm = Named<cDbBgm>({"stop", "field"});
    db.m_vAnime = Named<cDbAnime>({"", "wave"});
    db.m_vAnime[1].m_vPattern.resize(3);
    // The three pattern times add up to 5000 + 6000 + 7 = 11007, just enough to show the cap: the
    // summary of this animation is expected to say 9999.
    db.m_vAnime[1].m_vPattern[0].m_nTime = 5000;
    db.m_vAnime[1].m_vPattern[1].m_nTime = 6000;
    db.m_vAnime[1].m_vPattern[2].m_nTime = 7;
    db.m_vEffect = Named<cDbEffect>({"", "spark"});
    db.m_vEffect[1].m_vFrame.resize(2);
    // Two frames of 20000 make 40000, more than a signed 16-bit sum can hold. The effect summary
    // must show the full 40000, without the cap that animations have.
    db.m_vEffect[1].m_vFrame[0].m_nTime = 20000;
    db.m_vEffect[1].m_vFrame[1].m_nTime = 20000;
    db.m_vCharaEffect = Named<cDbCharaEffect>({"", "blink"});
    // The character effect case expects 24, twice this 12, for a command that plays the effect
    // back and forth.
    db.m_vCharaEffect[1].m_nParam[0] = 12;
    db.m_vSwordType = Named<cDbSwordType>({"short"});
    db.m_vPicture = Named<cDbPicture>({"", "map"});
    db.m_vScrEffect = Named<cDbScrEffect>({"", "quake"});
    // The source keeps plain pointers to the members of this Project, so the Project must outlive
    // every use of src. A copied Project would still have its src pointing into the first one.
    src.m_pDatabase = &db;
    src.m_pCommonVal = &common;
    src.m_pStageVal = &stage;
    src.m_pCommonBlock = &commonBlock;
    src.m_pStageBlock = &stageBlock;
    src.m_pCommonChara = &commonChara;
    src.m_pCommonItem = &commonItem;
    // These names word object 0 as the hero in condition texts. Command texts built from the same
    // source are expected to call the command's own subject 自分, so they do not take that word from
    // here.
    src.m_pObjectNames = g_strObjectHeroSystem;
  }
};

// Builds one command record; item is 0 for a flow command and 1 for an item command. Values not
// listed stay 0, and the more callback runs last, so it can add a move or shot record, set the
// time, or even clear the values again.
cEdCommand Command(int kind, int item, int parallel, std::initializer_list<std::pair<int, int>> values,
                   const std::function<void(cEdCommand&)>& more = nullptr) {
  cEdCommand c;
  c.m_cCategory = static_cast<BYTE>(item);
  c.m_cKind = static_cast<int8_t>(kind);
  c.m_cParallel = static_cast<BYTE>(parallel);
  // The category and kind have to be set before this, since GetValueCount is asked of the record
  // itself; the indexes written next must lie within the count it gives.
  c.m_vValue.resize(static_cast<size_t>(c.GetValueCount()), 0);
  for (auto [i, v] : values) c.m_vValue.At(i) = v;
  if (more) more(c);
  return c;
}

std::string Text(const cEdCommand& c, const cListTextSource& src) {
  // The string starts out non-empty so that a text function that appends, or returns early without
  // clearing, fails the comparison. The cases expecting an empty text depend on this.
  cStr t = "old";
  CmdTextOf(&t, c, src);
  return t.c_str();
}

// Returns a callback that gives the command a move record. For a straight move, spec 0 is worded
// as time and speed, 1 as time and distance, 2 as speed and distance with an estimated time. For a
// circle move, angle and dist are the two ends of the arc, as in 角90～180, with spec 0 giving the
// time and 1 the speed. Unit 1 adds "dot" to a distance.
auto Move(int setType, int dir, int angle, int spec, int speed, int dist, int unit) {
  return [=](cEdCommand& c) {
    NewEdMove(c.m_spMove);
    c.m_spMove->m_cSetType = static_cast<int8_t>(setType);
    c.m_spMove->m_cDirection = static_cast<int8_t>(dir);
    c.m_spMove->m_nAngle = static_cast<int16_t>(angle);
    c.m_spMove->m_cSpecType = static_cast<int8_t>(spec);
    c.m_spMove->m_nSpeed = static_cast<int16_t>(speed);
    c.m_spMove->m_nDistance = static_cast<int16_t>(dist);
    c.m_spMove->m_cDistanceUnit = static_cast<int8_t>(unit);
  };
}

// Sets the command's own time and then runs another callback, so Time(30, Move(...)) gives a timed
// move. The capture by value copies the std::function behind the reference, which keeps the
// callback usable after the temporary argument is gone.
auto Time(int t, const std::function<void(cEdCommand&)>& more = nullptr) {
  return [=](cEdCommand& c) {
    c.m_nTime = static_cast<int16_t>(t);
    if (more) more(c);
  };
}

TEST(CommandText, SummariesOfEveryShape) {
  Project p;
  // Palette 0 reads the common list and 1 the stage list, so shot(2, 1, 1) is worded "001 lava".
  // Summon mode 1 erases a block and ignores the index, which is why 99 does no harm there. An
  // index past the list, such as 7, keeps its number with an empty name.
  auto shot = [](int summonMode, int palette, int index) {
    return [=](cEdCommand& c) {
      NewEdShot(c.m_spShot);
      c.m_spShot->m_cSummonMode = static_cast<int8_t>(summonMode);
      c.m_spShot->m_cPaletteKind = static_cast<int8_t>(palette);
      c.m_spShot->m_nPaletteIndex = static_cast<int16_t>(index);
    };
  };
  // Each field shows up as one part of the expected text: formation 2 as 拡散, count 3 with clone
  // count 1 as 数3(1), direction 3 with angle 15 as 右15, then speed 40, power 5 and the aim given
  // by move type 1.
  auto aimed = [](cEdCommand& c) {
    NewEdShot(c.m_spShot);
    c.m_spShot->m_cFormation = 2;
    c.m_spShot->m_cCount = 3;
    c.m_spShot->m_cCloneCount = 1;
    c.m_spShot->m_cDirection = 3;
    c.m_spShot->m_nAngle = 15;
    c.m_spShot->m_nSpeed = 40;
    c.m_spShot->m_nPower = 5;
    c.m_spShot->m_cMoveType = 1;
  };
  // The warp case also sets a time of 10, yet its text must begin with 0: the time field does not
  // count for this kind.
  auto warp = [](cEdCommand& c) {
    NewEdMove(c.m_spMove);
    c.m_spMove->m_cSetType = 2;
    c.m_spMove->m_cTargetType = 1;
    c.m_spMove->m_nTargetX = 100;
    c.m_spMove->m_nTargetY = 200;
  };
  // An axis whose flag is off is worded as "-" although its coordinate is filled in; the
  // off-screen avoiding move must print both coordinates whatever the flags say. The speed 10 in
  // these texts is not set here but comes with the new move record.
  auto target = [](bool x, bool y) {
    return [=](cEdCommand& c) {
      NewEdMove(c.m_spMove);
      c.m_spMove->m_cSetType = 1;
      c.m_spMove->m_bTargetX = x;
      c.m_spMove->m_bTargetY = y;
      c.m_spMove->m_nTargetX = 7;
      c.m_spMove->m_nTargetY = 9;
    };
  };
  struct Case {
    const char* what;
    cEdCommand cmd;
    // Held as std::string so that EXPECT_EQ compares characters; two const char pointers would be
    // compared by address.
    std::string text;
  };
  // The time comes first, and its "P-" does not simply follow the parallel argument: a message
  // waiting for a key shows "?" even with parallel 1, while a message with value 6 set to 1, a
  // cleared message and the picture cases show "P-" with parallel 0. Repeated flashes multiply: 5
  // × 3 gives 15, and 999 × 99 gives 98901, which needs more than 16 bits. A line break in a
  // message, whether "\r\n" or "\n", becomes one space.
  const Case cases[] = {
      {"wait", Command(cmdWait, 0, 0, {}, Time(30)), "30 ◆ ウエイト ◆"},
      {"estimate", Command(cmdStraightMove, 0, 0, {}, Move(0, 0, 0, 2, 10, 4, 0)), "10.7? ◆ 直線移動 ◆ 前 速10 距4"},
      {"parallel estimate", Command(cmdStraightMove, 0, 1, {}, Move(0, 0, 0, 2, 10, 4, 0)),
       "P-10.7? ◆ 直線移動 ◆ 前 速10 距4"},
      {"speed 0", Command(cmdStraightMove, 0, 0, {}, Move(0, 0, 30, 2, 0, 4, 1)), "0.0? ◆ 直線移動 ◆ 前30 速0 距4dot"},
      {"time and dots", Command(cmdStraightMove, 0, 0, {}, Time(30, Move(0, 3, 0, 1, 5, 64, 1))),
       "30 ◆ 直線移動 ◆ 右 時30 距64dot"},
      {"target both", Command(cmdStraightMove, 0, 0, {}, Time(5, target(true, true))),
       "5 ◆ 直線移動 ◆ 目標(7,9) 時5 速10"},
      {"target x", Command(cmdStraightMove, 0, 0, {}, Time(5, target(true, false))),
       "5 ◆ 直線移動 ◆ 目標(7,-) 時5 速10"},
      {"target none", Command(cmdStraightMove, 0, 0, {}, Time(5, target(false, false))),
       "5 ◆ 直線移動 ◆ 目標(-,-) 時5 速10"},
      {"avoid ignores flags", Command(cmdOffScreenAvoidMove, 0, 0, {}, Time(5, target(false, false))),
       "5 ◆ 画面外回避移動 ◆ 目標(7,9) 時5 速10"},
      {"circle", Command(cmdCircleMove, 0, 0, {}, Move(0, 0, 90, 1, 3, 180, 0)), "50.0? ◆ 円移動 ◆ 速3 角90～180"},
      {"circle by time", Command(cmdCircleMove, 0, 0, {}, Time(40, Move(0, 0, 90, 0, 3, 180, 0))),
       "40 ◆ 円移動 ◆ 時40 角90～180"},
      {"shot", Command(cmdShot, 0, 0, {}, Time(10, aimed)), "10 ◆ ショット ◆ 拡散 数3(1) 右15 速40 威5 主人公を狙う"},
      {"warp to a point", Command(cmdWarp, 0, 0, {}, Time(10, warp)), "0 ◆ ワープ ◆ 目標座標で指定 絶対座標 (100,200)"},
      {"set target", Command(cmdSetTarget, 0, 0, {{0, 1}}, Time(30)), "0 ◆ ターゲットの設定 ◆ 自分"},
      {"jump", Command(cmdJump, 0, 1, {{0, 2}, {2, 5}, {4, 2}}), "P-? ◆ ジャンプ ◆ 高さ2～5"},
      {"jump fixed", Command(cmdJump, 0, 0, {{0, 0}, {2, 4}}), "? ◆ ジャンプ ◆ 高さ4"},
      {"block erase", Command(cmdSummonBlock, 0, 0, {}, shot(1, 0, 99)), "0 ◆ ブロック召喚 ◆ ブロックを消す"},
      {"block stage", Command(cmdSummonBlock, 0, 0, {}, shot(2, 1, 1)), "0 ◆ ブロック召喚 ◆ 「001 lava」"},
      {"block past list", Command(cmdSummonBlock, 0, 0, {}, shot(0, 0, 7)), "0 ◆ ブロック召喚 ◆ 「007 」"},
      {"chara", Command(cmdSummonChara, 0, 0, {}, shot(0, 0, 1)), "0 ◆ キャラ召喚 ◆ 「001 ghost」"},
      {"flow by id", Command(cmdFlowControl, 0, 0, {{0, 1}, {1, 2}, {2, 3}}), "0 ◆ フローの操作 ◆ 終了 IDで指定(C)"},
      {"message key", Command(cmdMessage, 0, 1, {{6, 0}}, [](cEdCommand& c) { c.m_strText = "a\r\nb\nc"; }),
       "? ◆ メッセージ ◆ a b c"},
      {"message stage", Command(cmdMessage, 0, 0, {{6, 1}}), "P-∞ ◆ メッセージ ◆ "},
      {"message time", Command(cmdMessage, 0, 1, {{6, 2}, {7, 40}}), "P-40 ◆ メッセージ ◆ "},
      {"message clear", Command(cmdMessage, 0, 0, {{15, 1}}), "P-0 ◆ メッセージ ◆ メッセージの消去"},
      {"status", Command(cmdChangeStatus, 0, 1, {{3, 1}, {4, 1}, {5, 1}, {6, 1}, {8, 1}, {9, 9}, {14, 1}}),
       "P-0 ◆ ステータスの操作 ◆ ターゲット の HP を ＋ 1～9%"},
      {"status variables", Command(cmdChangeStatus, 0, 0, {{0, 1}, {1, 0}, {2, 5}, {6, 3}, {10, 1}, {11, 1}}),
       "0 ◆ ステータスの操作 ◆ 「005 score」を ＝ 「001 door」"},
      {"status chara var", Command(cmdChangeStatus, 0, 0, {{2, 1}, {6, 2}, {12, 2}, {13, 3}}),
       "0 ◆ ステータスの操作 ◆ 自分 の 「2 キャラ変数-2」を ＝ スコア"},
      {"giant", Command(cmdChangeStatus2, 0, 0, {{1, 5}, {2, 3}}),
       "0 ◆ ステータスの操作2 ◆ 自分 の 巨大化 を ×9 にする"},
      {"scroll", Command(cmdChangeStatus2, 0, 0, {{0, 2}, {1, 1}, {2, 1}}),
       "0 ◆ ステータスの操作2 ◆ 縦スクロール を オートスクロール にする"},
      {"get item", Command(cmdGetItem, 0, 0, {{0, 0}, {1, 2}}), "0 ◆ アイテムの取得 ◆ 「002 key」"},
      {"new change graphic", Command(cmdChangeGraphic, 0, 1, {}), "P-0 ◆ グラフィックの変更 ◆"},
      {"anime capped", Command(cmdPlayAnime, 0, 0, {{0, 1}}), "9999 ◆ アニメの実行 ◆ wave"},
      {"effect clear", Command(cmdPlayEffect, 0, 0, {}), "P-0 ◆ エフェクトの実行 ◆ エフェクトの消去"},
      {"effect total in 32 bits", Command(cmdPlayEffect, 0, 0, {{0, 1}}), "40000 ◆ エフェクトの実行 ◆ spark"},
      {"chara effect", Command(cmdPlayCharaEffect, 0, 0, {{0, 1}, {1, 2}, {2, 1}}),
       "24 ◆ キャラエフェクトの実行 ◆ blink 往復実行 ループ実行"},
      {"chara effect none", Command(cmdPlayCharaEffect, 0, 0, {}), "0 ◆ キャラエフェクトの実行 ◆ なし"},
      {"screen effect none", Command(cmdPlayScrEffect, 0, 0, {}), "0 ◆ 画面エフェクトの実行 ◆ なし"},
      {"picture clear", Command(cmdShowPicture, 0, 0, {}), "P-0 ◆ ピクチャーの表示 ◆ ピクチャーの消去"},
      {"picture", Command(cmdShowPicture, 0, 0, {{0, 1}, {8, 1}}), "P-∞ ◆ ピクチャーの表示 ◆ map"},
      {"flash", Command(cmdChangeScreenColor, 0, 0, {{0, 1}, {1, 2}, {2, 3}, {3, 50}, {5, 5}, {6, 1}, {7, 3}}),
       "15 ◆ 画面の色を変更 ◆ R1 G2 B3 50% 瞬間表示 × 3"},
      {"flash in 32 bits", Command(cmdChangeScreenColor, 0, 0, {{4, 1}, {5, 999}, {6, 1}, {7, 99}}),
       "98901 ◆ 画面の色を変更 ◆ 元に戻す"},
      {"background", Command(cmdChangeBackground, 0, 0, {{0, 3}, {1, 2}}), "0 ◆ 背景の変更 ◆ 3番 を 反転(表示⇔非表示)"},
      {"sound", Command(cmdPlaySound, 0, 1, {{0, 1}}), "P-0 ◆ 効果音の再生 ◆ jump"},
      {"code", Command(cmdRunCode, 0, 0, {}, [](cEdCommand& c) { c.m_strText = "$a=1"; }), "0 ◆ コードの実行 ◆ $a=1"},
      {"item flow change", Command(itemCmdChangeFlow, 1, 0, {}), "0 ◆ フローの変更 ◆"},
      {"item flow change parallel", Command(itemCmdChangeFlow, 1, 1, {}), "P-0 ◆ フローの変更 ◆"},
      {"item sound", Command(34 - kItemKindOffset, 1, 0, {{0, 2}}), "0 ◆ 効果音の再生 ◆ coin"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.cmd, p.src), c.text) << c.what;
}

// A stored number may point outside its list or word table, for instance after entries were
// deleted. The text then shows "?" for the part it cannot name and keeps the rest; only a kind
// that cannot be worded empties the whole text.
TEST(CommandText, DamagedRecordsGiveATextAndCloseNothing) {
  Project p;
  // The last animation deleted after a command named it: its number is the count.
  EXPECT_EQ(Text(Command(cmdPlayAnime, 0, 0, {{0, 2}}), p.src), "0 ◆ アニメの実行 ◆ ?");
  // A kind just past either table names nothing.
  cEdCommand item22 = Command(0, 1, 0, {});
  // The record is built with kind 0 and changed afterwards. The count of kinds is the first index
  // past the table, so this catches a bound check that is off by one.
  item22.m_cKind = kItemCommandKinds;
  cEdCommand flow37 = Command(0, 0, 0, {});
  flow37.m_cKind = kFlowCommandKinds;
  for (const cEdCommand* c : {&item22, &flow37}) {
    cStr name;
    // Called directly, the kind name of an unknown kind is the separator and "?", whereas
    // CmdTextOf gives an empty text for kinds 50 and -1.
    CmdTextKindName(&name, *c);
    EXPECT_STREQ(name.c_str(), " ◆ ?") << static_cast<int>(c->m_cCategory);
  }
  // The check above needs the list at its full two entries, because there the index 2 equals the
  // count. From here on the list is empty, so index 1, valid before, is out of range too.
  V<cDbAnime> shortAnime;
  p.db.m_vAnime = shortAnime;  // shortened after the commands were written
  // Only "none" is left, so the sound command with index 2, worded as coin in the other test, now
  // has no name.
  p.db.m_vSound.resize(1);
  struct Case {
    const char* what;
    cEdCommand cmd;
    std::string text;
  };
  // Negative indexes are covered as well as large ones, such as -3 for the flow operation. In the
  // status case value 13 is out of place but has no effect, since value 6 is 0 and the right side
  // is therefore the plain number 0. A command whose values were cleared reads as if they were all
  // 0, and one without its move or shot record ends after the kind name.
  const Case cases[] = {
      {"kind 50", Command(50, 0, 0, {}), ""},
      {"kind -1", Command(-1, 0, 0, {}), ""},
      {"item kind 50", Command(50, 1, 0, {}), ""},
      {"no kind", Command(0, 0, 0, {}), ""},
      {"sound past list", Command(cmdPlaySound, 0, 0, {{0, 2}}), "0 ◆ 効果音の再生 ◆ ?"},
      {"anime past list", Command(cmdPlayAnime, 0, 0, {{0, 1}}), "0 ◆ アニメの実行 ◆ ?"},
      {"facing", Command(cmdChangeDirection, 0, 0, {{0, 40}}), "0 ◆ 向き変更 ◆ ?"},
      {"flow op", Command(cmdFlowControl, 0, 0, {{0, -3}, {1, 2}, {2, 99}}), "0 ◆ フローの操作 ◆ ? IDで指定(?)"},
      {"status", Command(cmdChangeStatus, 0, 0, {{3, 0}, {4, 60}, {5, 9}, {13, 4}}),
       "0 ◆ ステータスの操作 ◆ 自分 の ? を ? 0"},
      {"giant 0", Command(cmdChangeStatus2, 0, 0, {{1, 5}, {2, 0}}),
       "0 ◆ ステータスの操作2 ◆ 自分 の 巨大化 を ? にする"},
      {"state", Command(cmdChangeStatus2, 0, 0, {{1, 30}}), "0 ◆ ステータスの操作2 ◆ 自分 の ? を ? にする"},
      {"variable", Command(cmdChangeStatus, 0, 0, {{0, 1}, {1, 1}, {2, 200}}),
       "0 ◆ ステータスの操作 ◆ 「200 ?」を ＝ 0"},
      {"effect", Command(cmdPlayScrEffect, 0, 0, {{0, 4}, {1, 7}}), "0 ◆ 画面エフェクトの実行 ◆ ? ?"},
      {"no values", Command(cmdJump, 0, 0, {}, [](cEdCommand& c) { c.m_vValue.clear(); }), "? ◆ ジャンプ ◆ 高さ0"},
      {"no move record", Command(cmdStraightMove, 0, 0, {}, Time(8)), "8 ◆ 直線移動 ◆"},
      {"no shot record", Command(cmdShot, 0, 0, {}, Time(8)), "8 ◆ ショット ◆"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.cmd, p.src), c.text) << c.what;
  // Without any project list every name is missing, and still a text.
  EXPECT_EQ(Text(Command(cmdPlayBgm, 0, 0, {{0, 1}}), cListTextSource()), "0 ◆ BGMの再生 ◆ ?");
}

// The arguments are speed, distance and unit. Unit 0 counts in steps of 16 dots, so 4 of them
// equal 64 dots and both calls agree. The expected figures fit 0.6 dots per unit of speed: 64 /
// (10 × 0.6) = 10.67. Angles follow the same rate: 360 / (60 × 0.6) = 10, and the circle case
// above gives (180 - 90) / (3 × 0.6) = 50.0.
TEST(CommandText, EstimatesOfMoves) {
  EXPECT_NEAR(CmdTimeBySpeed(10, 4, 0), 10.666, 0.001);
  EXPECT_NEAR(CmdTimeBySpeed(10, 64, 1), 10.666, 0.001);
  // Speed 0 must give 0 instead of dividing by it; the "speed 0" summary shows this as "0.0?".
  EXPECT_EQ(CmdTimeBySpeed(0, 4, 0), 0.0);
  EXPECT_NEAR(CmdTimeByAngle(360, 0, 60), 10.0, 0.001);
  EXPECT_EQ(CmdTimeByAngle(360, 0, 0), 0.0);
}

// Builds one condition. Fields that the callback leaves alone keep the values of a new record, and
// many expected texts rely on these, such as the comparison である or the value 0.
cEdCondition Cond(int kind, const std::function<void(cEdCondition&)>& set) {
  cEdCondition c;
  c.m_cKind = static_cast<int8_t>(kind);
  set(c);
  return c;
}

// Runs valid and damaged conditions through one table. Character variables are numbered from 1
// here: index 3 is worded as 3 and index 0 as "?", while list variables start at 0. A damaged
// index mostly becomes "?", but a status condition with an object or variable scope outside its
// range drops that side, leaving only である.
TEST(ConditionText, EveryKindAndDamagedFields) {
  Project p;
  struct Case {
    const char* what;
    cEdCondition cond;
    std::string text;
  };
  const Case cases[] = {
      {"common", Cond(condCommonVar, [](auto& c) { c.m_nVarIndex = 5, c.m_nValue = 100, c.m_cCompare = 2; }),
       "コモン変数条件 ： 「005 score」 が 100 以上"},
      {"stage", Cond(condStageVar, [](auto& c) { c.m_nVarIndex = 1, c.m_nValue = -1, c.m_cCompare = 0; }),
       "ステージ変数条件 ： 「001 door」 が -1 である"},
      {"chara var", Cond(condCharaVar, [](auto& c) { c.m_nVarIndex = 3, c.m_nValue = 0, c.m_cCompare = 1; }),
       "キャラ変数条件 ： キャラ変数 「3 キャラ変数-3」が 0 でない"},
      {"status random percent",
       Cond(condStatus,
            [](auto& c) {
              // Right kind 1 compares with a random range, so the text takes 10～20 from the two
              // fields below and not m_nValue; the percent flag adds the sign after the range.
              c.m_cObject = 0, c.m_cStatus = 1, c.m_cRightKind = 1;
              c.m_nRandMin = 10, c.m_nRandMax = 20, c.m_bPercent = 1, c.m_cCompare = 2;
            }),
       "ステータス条件 ： 主人公 の HP が 10～20% 以上"},
      {"status right chara var",
       Cond(condStatus,
            [](auto& c) {
              // Status 0 stands for a character variable, so the variable index is needed on each
              // side; right kind 2 reads the right side from an object's status in the same way.
              c.m_cObject = 1, c.m_cStatus = 0, c.m_nVarIndex = 2, c.m_cRightKind = 2;
              c.m_cRightObject = 1, c.m_cRightStatus = 0, c.m_nRightVarIndex = 2;
            }),
       "ステータス条件 ： ターゲット の 「2 キャラ変数-2」 が ターゲット の 「2 キャラ変数-2」 である"},
      {"status system and variable",
       Cond(condStatus,
            [](auto& c) {
              // Right kind 3 compares with a project variable. Scope 1 picks the stage list, where
              // index 1 is "door"; in the common list it would be "v1".
              c.m_cObject = 2, c.m_cStatus = 3, c.m_cRightKind = 3;
              c.m_cRightVarScope = 1, c.m_nRightVarIndex = 1, c.m_cCompare = 5;
            }),
       "ステータス条件 ： スコア が 「001 door」 より下"},
      {"status left variable",
       Cond(condStatus, [](auto& c) { c.m_cLeftKind = 1, c.m_cVarScope = 0, c.m_nVarIndex = 4, c.m_nValue = 7; }),
       "ステータス条件 ： 「004 v4」が 7 である"},
      {"giant", Cond(condStatus2, [](auto& c) { c.m_cObject = 0, c.m_cStatus = 5, c.m_nVarIndex = 3; }),
       "ステータス条件2 ： 主人公 の 巨大化 が ×9 である"},
      {"orientation", Cond(condStatus3, [](auto& c) { c.m_cObject = 1, c.m_cStatus = 3, c.m_cCompare = 1; }),
       "ステータス条件3 ： ターゲット が 画面内にいる でないなら"},
      {"distance", Cond(condDistance, [](auto& c) { c.m_nValue = 5; }), "距離条件 ： 主人公 が 横 5 以内"},
      // Damaged records: every index checked.
      {"kind 50", Cond(50, [](auto&) {}), ""},
      {"kind -1", Cond(-1, [](auto&) {}), ""},
      {"variable past list", Cond(condStageVar, [](auto& c) { c.m_nVarIndex = 9, c.m_cCompare = 40; }),
       "ステージ変数条件 ： 「009 ?」 が 0 ?"},
      {"chara var 0", Cond(condCharaVar, [](auto& c) { c.m_nVarIndex = 0; }),
       "キャラ変数条件 ： キャラ変数 「?」が 0 である"},
      {"status past tables", Cond(condStatus, [](auto& c) { c.m_cObject = 0, c.m_cStatus = 99, c.m_cRightKind = 9; }),
       "ステータス条件 ： 主人公 の ? が である"},
      {"object and scope outside",
       Cond(condStatus, [](auto& c) { c.m_cObject = 5, c.m_cRightKind = 3, c.m_cRightVarScope = 4; }),
       "ステータス条件 ： である"},
      {"state value outside", Cond(condStatus2, [](auto& c) { c.m_cObject = 0, c.m_cStatus = 5, c.m_nVarIndex = 0; }),
       "ステータス条件2 ： 主人公 の 巨大化 が ? である"},
      {"state outside", Cond(condStatus2, [](auto& c) { c.m_cStatus = -2; }),
       "ステータス条件2 ： 主人公 の ? が ? である"},
      {"distance outside", Cond(condDistance, [](auto& c) { c.m_cObject = 4, c.m_cAxis = 9, c.m_cCompare = 2; }),
       "距離条件 ： ? が ? 0 ?"},
  };
  for (const Case& c : cases) {
    // A fresh non-empty string for each case, so the expected empty texts for kinds 50 and -1
    // prove that the old content was removed.
    cStr t = "old";
    CondTextOf(&t, c.cond, p.src);
    EXPECT_EQ(std::string(t.c_str()), c.text) << c.what;
  }
}

TEST(RowTexts, FlowKeyConditionBackgroundAndEvents) {
  // One string serves all the rows below, so each row function must replace what the previous one
  // left in it.
  cStr t;
  cEdFlow flow;
  FlowRowText(&t, 0, &flow);
  EXPECT_STREQ(t.c_str(), "×0 - -");
  flow.m_vCommand.resize(3);
  // Groups and ids are letters counted from 1, with 0 shown as "-": group 2 is "b" and id 26 is
  // "Z", the last letter. Id 40 lies past the alphabet and becomes "?".
  flow.m_cGroup = 2;
  flow.m_cId = 26;
  FlowRowText(&t, 0, &flow);
  EXPECT_STREQ(t.c_str(), "×3 b Z");
  flow.m_cId = 40;  // damaged
  FlowRowText(&t, 0, &flow);
  EXPECT_STREQ(t.c_str(), "×3 b ?");

  cEdKeyCond key;
  // Starts with every key set to keyAny, which is not listed, so the first text ends right after
  // the colon. A key that must be released, like entry 13 below, is not listed either.
  key.m_vKey.assign(kKeyCondKeys, keyAny);
  key.m_bPressOpen = 1;
  KeyCondRowText(&t, 0, &key);
  EXPECT_STREQ(t.c_str(), "1～∞ ： ");
  // The entries as the game reads them and the key condition dialog writes them.
  key.m_vKey[11] = keyPressed;  // Z
  key.m_vKey[12] = keyPressed;  // X
  key.m_vKey[13] = keyReleased;
  KeyCondRowText(&t, 0, &key);
  EXPECT_STREQ(t.c_str(), "1～∞ ： Z + X ");
  // With the open end off, the maximum is shown in place of ∞, giving 2～30.
  key.m_bPressOpen = 0;
  key.m_nPressMin = 2;
  key.m_nPressMax = 30;
  // Judge 1 changes the joining sign from " + " to " ･ ". The keys are listed by their index and
  // not by the order in which they are set here.
  key.m_cKeyJudge = 1;
  key.m_vKey[9] = keyPressed;   // any direction: after the diagonals
  key.m_vKey[10] = keyPressed;  // action neutral: first of the action keys
  key.m_vKey[1] = keyPressed;   // ←
  key.m_vKey[8] = keyPressed;   // →↓
  KeyCondRowText(&t, 0, &key);
  EXPECT_STREQ(t.c_str(), "2～30 ： ← ･ →↓ ･ 方向 ･ アn ･ Z ･ X ");
  key.m_vKey.resize(3);  // a short key list reads only what it holds
  KeyCondRowText(&t, 0, &key);
  EXPECT_STREQ(t.c_str(), "2～30 ： ← ");

  cEdBack back;
  back.m_bShowAtStart = 1;
  back.m_bUseColor = 1;
  back.m_nColor = 12;
  BackRowText(&t, 0, &back);
  EXPECT_STREQ(t.c_str(), "○ 色番号12");
  // The colour number stays at 12 but must not show once the flag is off; the bitmap file name
  // takes its place.
  back.m_bShowAtStart = 0;
  back.m_bUseColor = 0;
  back.m_strBmpFile = "sky.bmp";
  BackRowText(&t, 0, &back);
  EXPECT_STREQ(t.c_str(), "‐ sky.bmp");

  cWorldEvent event;
  event.m_strName = "castle";
  WorldEventRowText(&t, 0, &event);
  EXPECT_STREQ(t.c_str(), "castle");
  cWorldEventStage stage;
  stage.m_nWorldNumber = 4;
  WorldEventStageRowText(&t, 0, &stage);
  EXPECT_STREQ(t.c_str(), "ワールド番号 4");
}

}  // namespace

namespace {

// The subjects of condition rows follow the data window open: the hero for a block's and
// an item's own conditions, the character itself for a character's and for the flows of
// an item effect; none without a data window.
TEST(RowTexts, ConditionSubjectsAreWordedAfterTheDataWindowOpen) {
  // Only the address of this buffer matters: the sheet pointers need to be non-null to count as
  // open. No sheet object is ever constructed in it, so code reached from this test must not read
  // through those pointers.
  alignas(16) static unsigned char sheet[16];
  cStageEditor& editor = g_StageEditor;
  struct Case {
    const char* name;
    int window;  // 0 none, 1 block, 2 character, 3 item
    bool effectFlows;
    const char* first;
  };
  const Case cases[] = {
      {"none", 0, false, nullptr},  {"block", 1, false, "主人公"},          {"character", 2, false, "自分"},
      {"item", 3, false, "主人公"}, {"item effect flows", 3, true, "自分"},
  };
  // Taken once, before any window is set, yet the subject words below must change with each case.
  // The names are therefore looked up when ObjectName is called and not fixed in the source.
  const cListTextSource source = GlobalListTextSource();
  for (const Case& c : cases) {
    // All three pointers are written in each round, so at most one window is open and nothing is
    // left over from the case before.
    editor.m_lpBlockDataSheet = c.window == 1 ? reinterpret_cast<cBlockDataSheet*>(sheet) : nullptr;
    editor.m_lpCharaDataSheet = c.window == 2 ? reinterpret_cast<cCharaDataSheet*>(sheet) : nullptr;
    editor.m_lpItemDataSheet = c.window == 3 ? reinterpret_cast<cItemDataSheet*>(sheet) : nullptr;
    // This flag separates the two item cases: the same item window words its subject as 主人公
    // without it and as 自分 with it.
    SetItemEffectFlowsOpen(c.effectFlows);
    const cStr* names = DataWindowObjectNames();
    V<cStr> subjects;
    // With false the combo gets two subjects, although ObjectName also knows a third, システム, at
    // index 2. Without a data window it must stay empty.
    FillStatusCombo(subjects, false);
    if (!c.first) {
      EXPECT_EQ(names, nullptr) << c.name;
      EXPECT_EQ(subjects.Size(), 0) << c.name;
      EXPECT_STREQ(ObjectName(source, 0), kMissingName) << c.name;
      // Without a window there are no subjects to compare, and the checks below would fail on the
      // empty list.
      continue;
    }
    EXPECT_STREQ(ObjectName(source, 0), c.first) << c.name;
    EXPECT_STREQ(ObjectName(source, 2), "システム") << c.name;
    ASSERT_EQ(subjects.Size(), 2) << c.name;
    EXPECT_STREQ(subjects[0].c_str(), c.first) << c.name;
  }
  // The editor and the flag are global and outlive this test, and the pointers refer to no real
  // sheet, so they are cleared for whatever runs next in the same process.
  editor.m_lpBlockDataSheet = nullptr;
  editor.m_lpCharaDataSheet = nullptr;
  editor.m_lpItemDataSheet = nullptr;
  SetItemEffectFlowsOpen(false);
}

}  // namespace
