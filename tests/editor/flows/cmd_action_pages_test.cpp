// The direction, jump and sword pages as the command list opens them (through the command
// dialog, the attach check failing the test on any binding fault): a new command's
// defaults, the enabling rules, every binding's round trip, Cancel, the summary after OK,
// an unchanged OK, the sword's time from its sword type, values without an item kept, the
// sound played when chosen, and a sword command without its shot record.
#include "editor/flows/cmd_action_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "editor/services/fillers.h"
#include "platform/ui/winuser.h"
#include "resources/editor_flows_ids.h"
#include "support/combo_widths.h"
#include "support/named_records.h"
#include "support/page_bindings.h"
#include "tests/editor/flows/cmd_page_fixture.h"

namespace cmd_action_pages_test {
namespace {

// The sword types: no frames, frames of 45 in all, frames beyond the longest time.
enum { kSwordNoFrames, kSword45, kSwordLong, kSwordTypes };

cDbSwordType SwordOf(const char* name, std::initializer_list<int> times) {
  cDbSwordType sword;
  sword.m_strName = name;
  sword.m_vFrame.clear();
  for (int time : times) {
    cDbSwordFrame frame;
    frame.m_nTime = time;
    sword.m_vFrame.push_back(frame);
  }
  return sword;
}

class ActionPagesTest : public cmd_page_fixture::CmdPageTest {
 public:
  void SetUp() override {
    CmdPageTest::SetUp();
    g_Stage.SetDefault();
    g_CommonPalette.SetDefault();
    g_Database.m_vAnime = Named<cDbAnime>({"", "walk", "swing"});
    g_Database.m_vSound = Named<cDbSound>({"", "hop", "slash"});
    g_Database.m_vSound[1].m_strFile = "wave\\hop.wav";
    g_Database.m_vSound[2].m_strFile = "wave\\slash.wav";
    g_Database.m_vEffect = Named<cDbEffect>({"", "spark", "smoke"});
    g_Database.m_vSwordType.clear();
    g_Database.m_vSwordType.push_back(SwordOf("bare", {}));
    g_Database.m_vSwordType.push_back(SwordOf("blade", {20, 25}));
    g_Database.m_vSwordType.push_back(SwordOf("ages", {9000, 2000}));
    g_CommonPalette.m_vItem = Named<cEdItem>({"", "coin", "key", "gem"});
    g_Stage.m_vItemPalette = Named<cEdItem>({"", "herb", "bomb", "map", "bell", "ring"});
    g_StageEditor.m_nEditTarget = EDIT_CELL;
  }

  // Opens the command as its list does, a new one through its kind's button: the person
  // works on the page of the template and presses OK or Cancel. The result.
  int Open(cEdCommand& cmd, bool isNew, WORD page, const std::function<void(HWND)>& work, bool ok = true) {
    return OpenCommand(cmd, isNew, cmd.m_cKind, page, [&work, ok](HWND d) {
      work(d);
      UiModalPress(d, ok ? 1000 : 1001);
    });
  }
};

// A command of the kind as a file holds it: its values sized, a sword's shot record.
cEdCommand Existing(int kind) {
  cEdCommand c;
  c.SetDefault();
  c.m_cKind = static_cast<int8_t>(kind);
  c.m_vValue.resize(static_cast<size_t>(c.GetValueCount()), 0);
  if (kind == cmdSword) NewEdShot(c.m_spShot);
  return c;
}

std::string SummaryOf(const cEdCommand& c) {
  cStr text;
  CmdTextOf(&text, c, CurrentListTextSource());
  return text.c_str();
}

// Each page's template, and what a new command of its kind shows.
struct PageCase {
  int kind;
  WORD page;
  // The controls' texts (an edit's number, a combo's item) and whether each is enabled.
  std::map<WORD, std::string> texts;
  std::map<WORD, bool> enabled;
  std::function<void(const cEdCommand&)> record;
};

std::vector<PageCase> NewCommands() {
  return {
      {cmdChangeDirection,
       IDD_CMD_CHANGE_DIRECTION,
       {{1113, "1"}, {1115, "0"}, {1127, "最後にブロックが当たった方の逆を向く"}, {1263, "なし"}, {1131, "なし"}},
       {},
       [](const cEdCommand& c) {
         EXPECT_EQ(c.m_nTime, 1);
         EXPECT_EQ(c.m_vValue.Size(), 1);
         EXPECT_EQ(c.m_vValue[0], 5);
       }},
      {cmdJump,
       IDD_CMD_JUMP,
       {{IDC_ACT_JUMP_TYPE, "高さがキーで調節できない"},
        {IDC_ACT_JUMP_MAX_SPEED, "100"},
        {IDC_ACT_JUMP_MAX_HEIGHT, "7"},
        {IDC_ACT_JUMP_MIN_SPEED, "0"},
        {IDC_ACT_JUMP_MIN_HEIGHT, "4"}},
       {{IDC_ACT_JUMP_MAX_SPEED, false},
        {IDC_ACT_JUMP_MAX_HEIGHT, true},
        {IDC_ACT_JUMP_MIN_SPEED, false},
        {IDC_ACT_JUMP_MIN_HEIGHT, false}},
       [](const cEdCommand& c) {
         EXPECT_EQ(c.m_nTime, 1);
         EXPECT_EQ(c.m_cParallel, 1);
         EXPECT_EQ(c.m_vValue, (V<int32_t>{0, 100, 7, 0, 4}));
       }},
      {cmdSword,
       IDD_CMD_SWORD,
       {{1113, "1"},
        {IDC_ACT_SWORD_TYPE, "00 bare"},
        {IDC_HIT_POWER, "10"},
        {IDC_HIT_Z, "3"},
        {IDC_HIT_GIANT, "しない"},
        {IDC_HIT_EFFECT, "01 spark"},
        {IDC_HIT_ITEM_PALETTE, "なし"},
        {1263, "01 walk"},
        {1131, "01 hop"}},
       {{1113, false}, {IDC_HIT_FACTION, false}, {IDC_HIT_ITEM, false}},
       [](const cEdCommand& c) {
         ASSERT_TRUE(c.m_spShot);
         const cEdShot& s = *c.m_spShot;
         EXPECT_EQ(s.m_cPassBlock, 1);
         EXPECT_EQ(s.m_cPassChara, 1);
         EXPECT_EQ(s.m_cVanishByShot, 0);
         EXPECT_EQ(s.m_nPower, 10);
         EXPECT_EQ(s.m_cZ, 3);
         EXPECT_EQ(s.m_nHitEffect, 1);
         EXPECT_EQ(s.m_nSpeed, cEdShot().m_nSpeed) << "a fresh shot record";
         EXPECT_EQ(c.m_nAnime, 1);
         EXPECT_EQ(c.m_nSound, 1);
       }},
  };
}

// A new command opens with its kind's defaults, which stay after Cancel (the list drops
// the command then); the combo boxes are wide enough for what they list.
TEST_F(ActionPagesTest, ANewCommandOpensWithItsKindsDefaults) {
  for (const PageCase& p : NewCommands()) {
    SCOPED_TRACE(p.page);
    cEdCommand cmd = Existing(p.kind);
    // What an earlier use of the record left: a new command's page starts afresh.
    cmd.m_vValue.assign(cmd.m_vValue.size(), 9);
    NewEdShot(cmd.m_spShot);
    cmd.m_spShot->m_nSpeed = 55;
    EXPECT_EQ(Open(
                  cmd, true, p.page,
                  [&](HWND d) {
                    for (const auto& [id, text] : p.texts) EXPECT_EQ(ItemText(d, id), text) << id;
                    for (const auto& [id, on] : p.enabled) EXPECT_EQ(Enabled(d, id), on) << id;
                    EXPECT_EQ(ComboWidthFaults(d, p.page), std::vector<std::string>{});
                  },
                  false),
              0);
    EXPECT_EQ(person.seen, (std::vector<int>{IDD_CMD_EDIT, p.page}));
    EXPECT_EQ(cmd.m_cKind, p.kind);
    p.record(cmd);
  }
}

// The jump's speeds and least height serve only the type that reads the inertia speed.
TEST_F(ActionPagesTest, TheJumpTypeEnablesTheSpeedsAndTheLeastHeight) {
  const std::vector<WORD> governed{IDC_ACT_JUMP_MAX_SPEED, IDC_ACT_JUMP_MIN_SPEED, IDC_ACT_JUMP_MIN_HEIGHT};
  cEdCommand cmd = Existing(cmdJump);
  Open(cmd, false, IDD_CMD_JUMP, [&](HWND d) {
    for (int type : {2, 1, 0, 2}) {
      SCOPED_TRACE(type);
      Choose(d, IDC_ACT_JUMP_TYPE, type);
      for (WORD id : governed) EXPECT_EQ(Enabled(d, id), type == 2) << id;
      EXPECT_TRUE(Enabled(d, IDC_ACT_JUMP_MAX_HEIGHT));
    }
  });
  EXPECT_EQ(cmd.m_vValue[0], 2);
}

// The sword's faction is typed only when it is not the user's; its item entry is chosen
// from the palette named, listed anew for each palette.
TEST_F(ActionPagesTest, TheSwordsFactionAndItemEntryFollowTheirChoices) {
  struct Case {
    int userFaction;
    int palette;
    bool factionOn;
    bool entryOn;
    int entries;  // the entry combo box's items while it is on
  };
  const Case cases[] = {{0, 1, true, true, 3}, {1, 2, false, true, 5}, {0, 0, true, false, 0}, {1, 1, false, true, 3}};
  cEdCommand cmd = Existing(cmdSword);
  Open(cmd, false, IDD_CMD_SWORD, [&](HWND d) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.userFaction << "/" << c.palette);
      if ((SendDlgItemMessageA(d, 1148, BM_GETCHECK, 0, 0) == BST_CHECKED) != (c.userFaction == 1)) Click(d, 1148);
      Choose(d, IDC_HIT_ITEM_PALETTE, c.palette);
      EXPECT_EQ(Enabled(d, IDC_HIT_FACTION), c.factionOn);
      EXPECT_EQ(Enabled(d, IDC_HIT_ITEM), c.entryOn);
      if (c.entryOn) {
        EXPECT_EQ(SendDlgItemMessageA(d, IDC_HIT_ITEM, CB_GETCOUNT, 0, 0), c.entries);
      }
    }
    Choose(d, IDC_HIT_ITEM, 2);
    EXPECT_EQ(ItemText(d, IDC_HIT_ITEM), "003 gem");
  });
  EXPECT_EQ(cmd.m_spShot->m_cItemKind, 1);
  EXPECT_EQ(cmd.m_spShot->m_nItemIndex, 3);
  EXPECT_EQ(cmd.m_spShot->m_bUserFaction, 1);
}

// The sword's time is its sword type's, shown in the disabled time edit as the type is
// chosen (never less than 1, never more than 9999) and stored on OK.
TEST_F(ActionPagesTest, TheSwordsTimeFollowsItsSwordType) {
  struct Case {
    int type;
    const char* shown;
    int16_t stored;
  };
  const Case cases[] = {{kSword45, "45", 45}, {kSwordNoFrames, "1", 1}, {kSwordLong, "9999", 9999}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    cEdCommand cmd = Existing(cmdSword);
    cmd.m_nTime = 7;
    cmd.m_spShot->m_cMoveType = static_cast<int8_t>(c.type);
    Open(cmd, false, IDD_CMD_SWORD, [&](HWND d) {
      // Opening shows the stored type's time; choosing another shows that one's at once.
      EXPECT_EQ(ItemText(d, 1113), c.shown);
      EXPECT_FALSE(Enabled(d, 1113));
      EXPECT_FALSE(Enabled(d, 1114));
      const int other = (c.type + 1) % kSwordTypes;
      Choose(d, IDC_ACT_SWORD_TYPE, other);
      EXPECT_EQ(ItemText(d, 1113), std::to_string(std::max(1, g_Database.GetSwordTime(other))));
      Choose(d, IDC_ACT_SWORD_TYPE, c.type);
      EXPECT_EQ(ItemText(d, 1113), c.shown);
    });
    EXPECT_EQ(cmd.m_nTime, c.stored);
  }
}

// What a person changes on a page is stored on OK and forgotten on Cancel; the summary the
// command list shows then is the builder's text of the stored command.
TEST_F(ActionPagesTest, OkStoresWhatThePersonChangedCancelNothing) {
  struct Case {
    int kind;
    WORD page;
    std::function<void(HWND)> change;
    const char* summary;
  };
  const Case cases[] = {
      {cmdChangeDirection, IDD_CMD_CHANGE_DIRECTION,
       [](HWND d) {
         Choose(d, 1127, 2);
         SetEditText(d, 1113, "12");
         Click(d, 1117);
       },
       "P-12 ◆ 向き変更 ◆ ターゲットがいる方を向く"},
      {cmdJump, IDD_CMD_JUMP,
       [](HWND d) {
         Choose(d, IDC_ACT_JUMP_TYPE, 2);
         SetEditText(d, IDC_ACT_JUMP_MAX_HEIGHT, "9");
         SetEditText(d, IDC_ACT_JUMP_MIN_HEIGHT, "3");
       },
       "? ◆ ジャンプ ◆ 高さ3～9"},
      {cmdSword, IDD_CMD_SWORD,
       [](HWND d) {
         Choose(d, IDC_ACT_SWORD_TYPE, kSword45);
         SetEditText(d, IDC_HIT_POWER, "-250");
       },
       "45 ◆ ソード ◆ blade 威-250"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    for (bool ok : {false, true}) {
      cEdCommand cmd = Existing(c.kind);
      const cEdCommand before = cmd;
      EXPECT_EQ(Open(cmd, false, c.page, c.change, ok), ok ? IDOK : 0);
      if (!ok) {
        EXPECT_TRUE(cmd == before) << "Cancel wrote into the command";
        continue;
      }
      EXPECT_EQ(SummaryOf(cmd), c.summary);
    }
  }
}

// A command as the pages store it, opened and confirmed without a change, stays as it was
// (its stage file then does not change).
TEST_F(ActionPagesTest, AnUnchangedOkLeavesTheCommandAsItWas) {
  cEdCommand turn = Existing(cmdChangeDirection);
  turn.m_nTime = 30;
  turn.m_nTimePerClone = -4;
  turn.m_cParallel = 1;
  turn.m_vValue[0] = 3;
  turn.m_nAnime = 2;
  turn.m_nSound = 1;
  cEdCommand jump = Existing(cmdJump);
  jump.m_vValue = {2, 150, 12, 20, 2};
  jump.m_bSoundOnScreenOnly = 1;
  jump.m_nSound = 2;
  cEdCommand sword = Existing(cmdSword);
  sword.m_nTime = 45;
  cEdShot& s = *sword.m_spShot;
  s.m_cMoveType = kSword45;
  s.m_bUserFaction = 0;
  s.m_cFaction = 6;
  s.m_cGiant = 4;
  s.m_nPower = -999999;
  s.m_cImpact = -20;
  s.m_nHitEffect = 2;
  s.m_cItemKind = 2;
  s.m_nItemIndex = 5;
  s.m_bTransparent = 1;
  s.m_cZ = 7;
  for (auto [cmd, page] : std::vector<std::pair<cEdCommand*, WORD>>{
           {&turn, IDD_CMD_CHANGE_DIRECTION}, {&jump, IDD_CMD_JUMP}, {&sword, IDD_CMD_SWORD}}) {
    SCOPED_TRACE(page);
    const cEdCommand before = *cmd;
    EXPECT_EQ(Open(*cmd, false, page, [](HWND) {}), IDOK);
    EXPECT_TRUE(*cmd == before);
  }
}

// A value that its combo box has no item for (a list shortened since, a stage palette of
// a command now edited from a common palette entry) is kept on OK, not overwritten.
TEST_F(ActionPagesTest, AValueWithoutAnItemIsKeptOnOk) {
  g_StageEditor.m_nEditTarget = EDIT_COMMON_PALETTE;
  cEdCommand sword = Existing(cmdSword);
  sword.m_nAnime = 7;
  sword.m_nSound = 9;
  sword.m_spShot->m_cMoveType = 12;
  sword.m_spShot->m_nHitEffect = 40;
  sword.m_spShot->m_cItemKind = 2;
  sword.m_spShot->m_nItemIndex = 5;
  Open(sword, false, IDD_CMD_SWORD, [](HWND d) {
    // A common palette entry is offered no stage palette.
    EXPECT_EQ(SendDlgItemMessageA(d, IDC_HIT_ITEM_PALETTE, CB_GETCOUNT, 0, 0), 2);
    for (WORD id : {WORD{1263}, WORD{1131}, IDC_ACT_SWORD_TYPE, IDC_HIT_EFFECT, IDC_HIT_ITEM_PALETTE}) {
      EXPECT_EQ(SendDlgItemMessageA(d, id, CB_GETCURSEL, 0, 0), CB_ERR) << id;
    }
  });
  EXPECT_EQ(sword.m_nAnime, 7);
  EXPECT_EQ(sword.m_nSound, 9);
  EXPECT_EQ(sword.m_spShot->m_cMoveType, 12);
  EXPECT_EQ(sword.m_spShot->m_nHitEffect, 40);
  EXPECT_EQ(sword.m_spShot->m_cItemKind, 2);
  EXPECT_EQ(sword.m_spShot->m_nItemIndex, 5);
  EXPECT_EQ(sword.m_nTime, 1) << "a sword type that does not exist has no frames";

  cEdCommand turn = Existing(cmdChangeDirection);
  turn.m_vValue[0] = 6;
  Open(turn, false, IDD_CMD_CHANGE_DIRECTION, [](HWND) {});
  EXPECT_EQ(turn.m_vValue[0], 6);
}

// Choosing a sound plays it on every page; "なし" plays nothing.
TEST_F(ActionPagesTest, ChoosingASoundPlaysIt) {
  for (const auto& [kind, page] : std::vector<std::pair<int, WORD>>{
           {cmdChangeDirection, IDD_CMD_CHANGE_DIRECTION}, {cmdJump, IDD_CMD_JUMP}, {cmdSword, IDD_CMD_SWORD}}) {
    SCOPED_TRACE(page);
    heard.played.clear();
    cEdCommand cmd = Existing(kind);
    Open(cmd, false, page, [](HWND d) {
      Choose(d, 1131, 2);
      Choose(d, 1131, 0);
      Choose(d, 1131, 1);
    });
    EXPECT_EQ(heard.played, (std::vector<std::string>{"wave\\slash.wav", "wave\\hop.wav"}));
    EXPECT_EQ(cmd.m_nSound, 1);
  }
}

// A sword command that lost its shot record (a damaged file) opens on a fresh one, which
// it keeps only on OK.
TEST_F(ActionPagesTest, ASwordWithoutItsShotRecordGetsOneOnOkOnly) {
  for (bool ok : {false, true}) {
    cEdCommand cmd = Existing(cmdSword);
    cmd.m_spShot.reset();
    Open(
        cmd, false, IDD_CMD_SWORD, [](HWND d) { SetEditText(d, IDC_HIT_POWER, "77"); }, ok);
    ASSERT_EQ(static_cast<bool>(cmd.m_spShot), ok);
    if (ok) {
      EXPECT_EQ(cmd.m_spShot->m_nPower, 77);
    }
  }
}

// ---- Every binding's round trip

using namespace page_bindings;

class ActionPageBindings : public ActionPagesTest {
 public:
  cEdCommand cmd;

  Session Of(int kind, WORD page) {
    cmd = Existing(kind);
    return [this, page](const std::function<void(HWND)>& work) { EXPECT_EQ(Open(cmd, false, page, work), IDOK); };
  }
  template <class M>
  auto Field(M cEdCommand::*member) {
    return [this, member]() -> M& { return cmd.*member; };
  }
  auto Value(size_t i) {
    return [this, i]() -> int32_t& { return cmd.m_vValue[i]; };
  }
  template <class M>
  auto Shot(M cEdShot::*member) {
    return [this, member]() -> M& { return (*cmd.m_spShot).*member; };
  }
};

TEST_F(ActionPageBindings, TheDirectionPage) {
  const Session session = Of(cmdChangeDirection, IDD_CMD_CHANGE_DIRECTION);
  CheckBindings(session, {
                             Check(1117, "m_cParallel", Field(&cEdCommand::m_cParallel)),
                             Number(1113, "m_nTime", Field(&cEdCommand::m_nTime), 1, 9999).Spin(1114),
                             Number(1115, "m_nTimePerClone", Field(&cEdCommand::m_nTimePerClone), -500, 500).Spin(1116),
                             Combo(1127, "value 0", Value(0), 0, 5),
                             Combo(1263, "m_nAnime", Field(&cEdCommand::m_nAnime), 0, 2),
                             Combo(1131, "m_nSound", Field(&cEdCommand::m_nSound), 0, 2),
                         });
}

TEST_F(ActionPageBindings, TheJumpPage) {
  const Session session = Of(cmdJump, IDD_CMD_JUMP);
  // The speeds' up-down controls step while the type that reads them is chosen.
  CheckBindings(session, {
                             Combo(IDC_ACT_JUMP_TYPE, "value 0", Value(0), 0, 2).Values(2, 1),
                             Number(IDC_ACT_JUMP_MAX_SPEED, "value 1", Value(1), 0, 200).Spin(1310),
                             Number(IDC_ACT_JUMP_MAX_HEIGHT, "value 2", Value(2), 1, 20).Spin(1306),
                             Number(IDC_ACT_JUMP_MIN_SPEED, "value 3", Value(3), 0, 200).Spin(1312),
                             Number(IDC_ACT_JUMP_MIN_HEIGHT, "value 4", Value(4), 1, 20).Spin(1308),
                             Combo(1263, "m_nAnime", Field(&cEdCommand::m_nAnime), 0, 2),
                             Combo(1131, "m_nSound", Field(&cEdCommand::m_nSound), 0, 2),
                             Check(IDC_CMD_MUTE, "m_bSoundOnScreenOnly", Field(&cEdCommand::m_bSoundOnScreenOnly)),
                         });
}

// The time is the sword type's (its own test); every other control round-trips.
TEST_F(ActionPageBindings, TheSwordPage) {
  const Session session = Of(cmdSword, IDD_CMD_SWORD);
  CheckBindings(session, {
                             Check(1117, "m_cParallel", Field(&cEdCommand::m_cParallel)),
                             Combo(IDC_ACT_SWORD_TYPE, "m_cMoveType", Shot(&cEdShot::m_cMoveType), 0, 2),
                             Number(IDC_HIT_FACTION, "m_cFaction", Shot(&cEdShot::m_cFaction), 0, 7).Spin(1262),
                             Check(1148, "m_bUserFaction", Shot(&cEdShot::m_bUserFaction)).Values(0, 1),
                             Combo(IDC_HIT_GIANT, "m_cGiant", Shot(&cEdShot::m_cGiant), 1, 10),
                             Number(IDC_HIT_POWER, "m_nPower", Shot(&cEdShot::m_nPower), -999999, 999999).Spin(1066),
                             Number(IDC_HIT_IMPACT, "m_cImpact", Shot(&cEdShot::m_cImpact), -20, 20).Spin(1068),
                             Combo(IDC_HIT_EFFECT, "m_nHitEffect", Shot(&cEdShot::m_nHitEffect), 0, 2),
                             Combo(IDC_HIT_ITEM_PALETTE, "m_cItemKind", Shot(&cEdShot::m_cItemKind), 0, 2).Values(1, 2),
                             Combo(IDC_HIT_ITEM, "m_nItemIndex", Shot(&cEdShot::m_nItemIndex), 1, 3),
                             Check(1147, "m_bTransparent", Shot(&cEdShot::m_bTransparent)),
                             Number(IDC_HIT_Z, "m_cZ", Shot(&cEdShot::m_cZ), 0, 7).Spin(1257),
                             Combo(1263, "m_nAnime", Field(&cEdCommand::m_nAnime), 0, 2),
                             Combo(1131, "m_nSound", Field(&cEdCommand::m_nSound), 0, 2),
                             Check(IDC_CMD_MUTE, "m_bSoundOnScreenOnly", Field(&cEdCommand::m_bSoundOnScreenOnly)),
                         });
}

}  // namespace
}  // namespace cmd_action_pages_test
