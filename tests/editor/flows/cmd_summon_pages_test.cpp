// The block, character and item summon pages, opened as the command list opens them: a
// new command's defaults, what each choice enables, the palette's entry list refilled by
// the palette chosen, the formation's parameters, and every binding's round trip.
#include "editor/flows/cmd_summon_pages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/services/fillers.h"
#include "resources/editor_flows_ids.h"
#include "support/combo_widths.h"
#include "support/named_records.h"
#include "support/page_bindings.h"
#include "tests/editor/flows/cmd_page_fixture.h"

namespace cmd_summon_pages_test {
namespace {

using cmd_page_fixture::CheckOf;
using cmd_page_fixture::EnabledOf;
using cmd_page_fixture::ItemsOf;

constexpr WORD kOwnCombo = 1129, kLifeTimeFlag = 1393, kLifeTime = 1394;
constexpr WORD kFormation = 12641, kTarget = 1136, kParam1 = 1041, kParamLabel1 = 1151;

struct sPage {
  int kind;
  WORD dialog;
};
const sPage kPages[] = {{cmdSummonBlock, IDD_CMD_SUMMON_BLOCK},
                        {cmdSummonChara, IDD_CMD_SUMMON_CHARA},
                        {cmdSummonItem, IDD_CMD_SUMMON_ITEM}};

int SelOf(HWND d, WORD id) { return static_cast<int>(SendDlgItemMessageA(d, id, CB_GETCURSEL, 0, 0)); }

// A project of four common entries and two of the stage's in each palette, and a small
// database, with the command dialog and its pages registered.
class CmdSummonPages : public cmd_page_fixture::CmdPageTest {
 public:
  void SetUp() override {
    CmdPageTest::SetUp();
    g_Stage.SetDefault();
    g_CommonPalette.m_vBlock = Named<cEdBlock>({"", "rock", "ice", "lava", "gold"});
    g_CommonPalette.m_vChara = Named<cEdChara>({"", "bat", "frog", "crab", "owl"});
    g_CommonPalette.m_vItem = Named<cEdItem>({"", "coin", "gem", "key", "cake"});
    g_Stage.m_vBlockPalette = Named<cEdBlock>({"", "moss", "sand"});
    g_Stage.m_vCharaPalette = Named<cEdChara>({"", "mole", "newt"});
    g_Stage.m_vItemPalette = Named<cEdItem>({"", "pearl", "ring"});
    g_Database.m_vAnime = Named<cDbAnime>({"なし", "walk", "run"});
    g_Database.m_vSound = Named<cDbSound>({"なし", "jump", "hit"});
    g_StageEditor.m_nEditTarget = EDIT_STAGE_PALETTE;
  }

  // Opens the command on its kind's page as the command list does, the hands working
  // inside it: the dialog's result.
  int Open(cEdCommand& cmd, bool isNew, WORD page, const std::function<void(HWND)>& hands) {
    const int result = OpenCommand(cmd, isNew, cmd.m_cKind, page, hands);
    EXPECT_EQ(person.seen.back(), page) << "the page opened";
    return result;
  }
};

// A summon command of the kind, as a stored one comes: with its shot parameters.
cEdCommand Summon(int kind) {
  cEdCommand cmd;
  cmd.m_cKind = static_cast<int8_t>(kind);
  NewEdShot(cmd.m_spShot);
  return cmd;
}

TEST_F(CmdSummonPages, ANewCommandGetsFreshParametersAndItsKindsPresets) {
  struct sCase {
    sPage page;
    std::vector<std::pair<WORD, int>> checks;  // check box -> state shown
    std::vector<std::pair<WORD, std::string>> texts;
    std::function<void(const cEdShot&)> record;
  };
  const sCase cases[] = {
      {kPages[0],
       {{IDC_SUMMON_FAIL_ON_HERO, 0}, {IDC_SUMMON_FAIL_ON_ENEMY, 1}, {IDC_SPAWN_MIRROR_X, 1}, {IDC_SPAWN_MIRROR_Y, 0}},
       {{kOwnCombo, "ブロックを召喚"}},
       [](const cEdShot& s) {
         EXPECT_EQ(s.m_bFailOnHero, 0);
         EXPECT_EQ(s.m_bFailOnEnemy, 1);
         EXPECT_EQ(s.m_bMirrorX, 1);
       }},
      {kPages[1],
       {{kLifeTimeFlag, 1}, {IDC_SUMMON_NO_SCORE, 1}, {IDC_SUMMON_REVERSE, 0}},
       {{kLifeTime, "100"}, {kOwnCombo, "パレットの設定に準ずる"}},
       [](const cEdShot& s) {
         EXPECT_EQ(s.m_bRange, 1);
         EXPECT_EQ(s.m_nRange, 100);
         EXPECT_EQ(s.m_bNoScore, 1);
       }},
      {kPages[2],
       {{kLifeTimeFlag, 1}, {IDC_SPAWN_MIRROR_X, 1}},
       {{kLifeTime, "100"}},
       [](const cEdShot& s) {
         EXPECT_EQ(s.m_bRange, 1);
         EXPECT_EQ(s.m_nRange, 100);
         EXPECT_EQ(s.m_bNoScore, 1) << "set though no control shows it";
         EXPECT_EQ(s.m_bMirrorX, 1);
       }},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.page.kind);
    cEdCommand cmd;
    cmd.m_cKind = static_cast<int8_t>(c.page.kind);
    // What a shot record held before is replaced, not edited.
    NewEdShot(cmd.m_spShot);
    cmd.m_spShot->m_cFormation = 5;
    cmd.m_spShot->m_cCount = 40;
    cmd.m_spShot->m_cPaletteKind = 1;
    const int result = Open(cmd, true, c.page.dialog, [&c](HWND d) {
      for (const auto& [id, state] : c.checks) EXPECT_EQ(CheckOf(d, id), state) << id;
      for (const auto& [id, text] : c.texts) EXPECT_EQ(ItemText(d, id), text) << id;
      EXPECT_EQ(ItemText(d, IDC_SUMMON_PALETTE), "コモンパレット");
      EXPECT_EQ(SelOf(d, IDC_SUMMON_ENTRY), 0) << "entry 1";
      EXPECT_EQ(ItemText(d, kFormation), "直進A");
      EXPECT_EQ(ItemText(d, kParamLabel1), "間隔(hbl)");
      EXPECT_FALSE(Enabled(d, kTarget));
      EXPECT_EQ(ItemText(d, IDC_SPAWN_COUNT), "1") << "count 0 shown as 1";
      EXPECT_EQ(ItemText(d, 1113), "1");
      EXPECT_EQ(SelOf(d, 1263), 1);
      EXPECT_EQ(SelOf(d, 1131), 1);
      EXPECT_EQ(ComboWidthFaults(d, c.page.dialog), std::vector<std::string>{}) << "every item fits its combo box";
      UiModalPress(d, 1001);
    });
    // The defaults stay after Cancel (the list then drops the new command).
    EXPECT_EQ(result, 0);
    ASSERT_TRUE(cmd.m_spShot);
    const cEdShot& s = *cmd.m_spShot;
    EXPECT_EQ(s.m_cFormation, 0);
    EXPECT_EQ(s.m_cCount, cEdShot().m_cCount);
    EXPECT_EQ(s.m_cPaletteKind, 0);
    EXPECT_EQ(s.m_nPaletteIndex, 1);
    EXPECT_EQ(cmd.m_nTime, 1);
    EXPECT_EQ(cmd.m_nAnime, 1);
    EXPECT_EQ(cmd.m_nSound, 1);
    EXPECT_TRUE(cmd.m_vValue.empty());
    c.record(s);
  }
}

TEST_F(CmdSummonPages, ChoicesEnableTheirControls) {
  struct sCase {
    sPage page;
    WORD control;  // a combo box, or a check box
    int value;     // its row, or its state
    std::vector<WORD> governed, enabled;
  };
  const std::vector<WORD> placing{IDC_SUMMON_PALETTE, IDC_SUMMON_ENTRY, IDC_SUMMON_FAIL_ON_HERO,
                                  IDC_SUMMON_FAIL_ON_ENEMY};
  const sCase cases[] = {
      {kPages[0], kOwnCombo, 1, placing, {}},
      {kPages[0], kOwnCombo, 2, placing, placing},
      {kPages[0], kOwnCombo, 0, placing, placing},
      {kPages[1], kOwnCombo, 2, {IDC_SUMMON_FACTION}, {IDC_SUMMON_FACTION}},
      {kPages[1], kOwnCombo, 1, {IDC_SUMMON_FACTION}, {}},
      {kPages[1], kLifeTimeFlag, 0, {kLifeTime}, {}},
      {kPages[1], kLifeTimeFlag, 1, {kLifeTime}, {kLifeTime}},
      {kPages[2], kLifeTimeFlag, 0, {kLifeTime}, {}},
      {kPages[2], kLifeTimeFlag, 1, {kLifeTime}, {kLifeTime}},
  };
  for (const sPage& p : kPages) {
    SCOPED_TRACE(p.kind);
    cEdCommand cmd = Summon(p.kind);
    Open(cmd, false, p.dialog, [&](HWND d) {
      for (const sCase& c : cases) {
        if (c.page.kind != p.kind) continue;
        SCOPED_TRACE(std::to_string(c.control) + " " + std::to_string(c.value));
        if (c.control == kLifeTimeFlag) {
          if (CheckOf(d, c.control) != c.value) Click(d, c.control);
        } else {
          Choose(d, c.control, c.value);
        }
        EXPECT_EQ(EnabledOf(d, c.governed), c.enabled);
      }
      UiModalPress(d, 1001);
    });
  }
}

// The formation's target is chosen for thunder and surround only; a changed formation
// gives its parameters' labels, ranges and defaults, while opening keeps what is stored.
TEST_F(CmdSummonPages, TheFormationSetsItsParametersAndTarget) {
  for (const sPage& p : kPages) {
    SCOPED_TRACE(p.kind);
    cEdCommand cmd = Summon(p.kind);
    cmd.m_spShot->m_cFormation = 5;
    cmd.m_spShot->m_nFormParam[0] = 12;
    Open(cmd, false, p.dialog, [](HWND d) {
      EXPECT_EQ(ItemText(d, kParam1), "12");
      EXPECT_TRUE(Enabled(d, kTarget));
      Choose(d, kFormation, 0);
      EXPECT_FALSE(Enabled(d, kTarget));
      EXPECT_EQ(ItemText(d, kParamLabel1), "間隔(hbl)");
      Choose(d, kFormation, 5);
      EXPECT_TRUE(Enabled(d, kTarget));
      EXPECT_EQ(ItemText(d, kParamLabel1), "距離(hbl)");
      EXPECT_EQ(ItemText(d, kParam1), "6");
      Choose(d, kFormation, 3);
      EXPECT_TRUE(Enabled(d, kTarget));
      EXPECT_EQ(ItemText(d, 1152), "列の数");
      EXPECT_TRUE(Enabled(d, 1043));
      Choose(d, kFormation, 4);
      EXPECT_EQ(EnabledOf(d, {kTarget, kParam1, 1042, 1043}), std::vector<WORD>{});
      UiModalPress(d, 1001);
    });
    EXPECT_EQ(cmd.m_spShot->m_nFormParam[0], 12) << "Cancel stores nothing";
  }
}

// The entry list follows the palette chosen at once. A stored entry that the list lacks
// shows no choice, and OK keeps it; a palette a common entry's flow cannot offer (the
// stage's) does the same.
TEST_F(CmdSummonPages, TheEntryListFollowsThePaletteAndKeepsWhatItCannotShow) {
  const struct {
    sPage page;
    std::vector<std::string> common, stage;
  } lists[] = {
      {kPages[0], {"001 rock", "002 ice", "003 lava", "004 gold"}, {"001 moss", "002 sand"}},
      {kPages[1], {"001 bat", "002 frog", "003 crab", "004 owl"}, {"001 mole", "002 newt"}},
      {kPages[2], {"001 coin", "002 gem", "003 key", "004 cake"}, {"001 pearl", "002 ring"}},
  };
  for (const auto& l : lists) {
    SCOPED_TRACE(l.page.kind);
    // Switching refills the list.
    g_StageEditor.m_nEditTarget = EDIT_STAGE_PALETTE;
    cEdCommand cmd = Summon(l.page.kind);
    cmd.m_spShot->m_nPaletteIndex = 2;
    std::string chosen;
    EXPECT_EQ(Open(cmd, false, l.page.dialog,
                   [&l, &chosen](HWND d) {
                     EXPECT_EQ(ItemsOf(d, IDC_SUMMON_PALETTE),
                               (std::vector<std::string>{"コモンパレット", "ステージパレット"}));
                     EXPECT_EQ(ItemsOf(d, IDC_SUMMON_ENTRY), l.common);
                     Choose(d, IDC_SUMMON_PALETTE, 1);
                     EXPECT_EQ(ItemsOf(d, IDC_SUMMON_ENTRY), l.stage);
                     EXPECT_EQ(ItemText(d, IDC_SUMMON_ENTRY), l.stage[1]);
                     chosen = ItemText(d, IDC_SUMMON_ENTRY);
                     UiModalPress(d, 1000);
                   }),
              IDOK);
    EXPECT_EQ(cmd.m_spShot->m_cPaletteKind, 1);
    EXPECT_EQ(cmd.m_spShot->m_nPaletteIndex, 2);
    // The command list's row names the entry the page showed.
    cStr row;
    CmdTextOf(&row, cmd, GlobalListTextSource());
    const std::string named = "「" + chosen + "」";
    const std::string text = row.c_str();
    EXPECT_TRUE(text.size() > named.size() && text.compare(text.size() - named.size(), named.size(), named) == 0)
        << text;

    // An entry beyond the shortened stage palette.
    cmd.m_spShot->m_nPaletteIndex = 9;
    EXPECT_EQ(Open(cmd, false, l.page.dialog,
                   [](HWND d) {
                     EXPECT_EQ(SelOf(d, IDC_SUMMON_ENTRY), -1);
                     SetEditText(d, IDC_SPAWN_COUNT, "3");
                     UiModalPress(d, 1000);
                   }),
              IDOK);
    EXPECT_EQ(cmd.m_spShot->m_nPaletteIndex, 9);
    EXPECT_EQ(cmd.m_spShot->m_cCount, 3);

    // From a common entry's flow only the common palette is offered; the stage's entry
    // list still shows what the command names.
    g_StageEditor.m_nEditTarget = EDIT_COMMON_PALETTE;
    cmd.m_spShot->m_nPaletteIndex = 2;
    EXPECT_EQ(Open(cmd, false, l.page.dialog,
                   [&l](HWND d) {
                     EXPECT_EQ(ItemsOf(d, IDC_SUMMON_PALETTE), std::vector<std::string>{"コモンパレット"});
                     EXPECT_EQ(SelOf(d, IDC_SUMMON_PALETTE), -1);
                     EXPECT_EQ(ItemsOf(d, IDC_SUMMON_ENTRY), l.stage);
                     SetEditText(d, IDC_SPAWN_COUNT, "4");
                     UiModalPress(d, 1000);
                   }),
              IDOK);
    EXPECT_EQ(cmd.m_spShot->m_cPaletteKind, 1);
    EXPECT_EQ(cmd.m_spShot->m_nPaletteIndex, 2);
    EXPECT_EQ(cmd.m_spShot->m_cCount, 4);
  }
}

// OK on a page the person did not change stores the command as it was, also what disabled
// controls hold and what a list cannot show.
TEST_F(CmdSummonPages, AnUnchangedOkKeepsTheCommand) {
  struct sCase {
    const char* what;
    int scope;
    std::function<void(cEdShot&)> set;
  };
  const sCase cases[] = {
      {"a block taken away, its entry and fail flags kept", EDIT_STAGE_PALETTE,
       [](cEdShot& s) {
         s.m_cSummonMode = 1;
         s.m_nPaletteIndex = 3;
         s.m_bFailOnHero = 1;
       }},
      {"the faction, lifetime and hidden parameters kept while disabled", EDIT_STAGE_PALETTE,
       [](cEdShot& s) {
         s.m_cFactionMode = 0;
         s.m_cFaction = 5;
         s.m_bRange = 0;
         s.m_nRange = 555;
         s.m_cFormation = 4;
         s.m_nFormParam[0] = 7;
         s.m_nFormParam[1] = 8;
         s.m_nFormParam[2] = 9;
       }},
      {"an entry beyond the list", EDIT_STAGE_PALETTE,
       [](cEdShot& s) {
         s.m_cPaletteKind = 1;
         s.m_nPaletteIndex = 60;
       }},
      {"the stage's palette edited from a common entry's flow", EDIT_COMMON_PALETTE,
       [](cEdShot& s) {
         s.m_cPaletteKind = 1;
         s.m_nPaletteIndex = 2;
         s.m_cFormation = 5;
         s.m_nFormParam[0] = 11;
         s.m_cBase = 2;
       }},
  };
  for (const sCase& c : cases) {
    for (const sPage& p : kPages) {
      SCOPED_TRACE(std::string(c.what) + " " + std::to_string(p.kind));
      g_StageEditor.m_nEditTarget = c.scope;
      cEdCommand cmd = Summon(p.kind);
      cmd.m_nTime = 30;
      cmd.m_nAnime = 2;
      cmd.m_nSound = 9;  // beyond the Sound list
      // Numbers as a page stores them (a count or a lifetime of 0 shows as 1).
      cmd.m_spShot->m_cCount = 2;
      cmd.m_spShot->m_nRange = 100;
      cmd.m_spShot->m_nPaletteIndex = 1;
      c.set(*cmd.m_spShot);
      const cEdCommand before = cmd;
      EXPECT_EQ(Open(cmd, false, p.dialog, [](HWND d) { UiModalPress(d, 1000); }), IDOK);
      EXPECT_TRUE(cmd == before);
    }
  }
}

// A stored summon that lost its parameters opens on the defaults, which OK only stores.
TEST_F(CmdSummonPages, ACommandWithoutParametersOpensOnTheDefaultsKeptOnOkOnly) {
  for (const sPage& p : kPages) {
    for (bool ok : {false, true}) {
      SCOPED_TRACE(testing::Message() << p.kind << (ok ? " OK" : " Cancel"));
      cEdCommand cmd;
      cmd.m_cKind = static_cast<int8_t>(p.kind);
      EXPECT_EQ(Open(cmd, false, p.dialog,
                     [ok](HWND d) {
                       EXPECT_EQ(ItemText(d, kFormation), "直進A");
                       SetEditText(d, IDC_SPAWN_COUNT, "3");
                       UiModalPress(d, ok ? 1000 : 1001);
                     }),
                ok ? IDOK : 0);
      ASSERT_EQ(static_cast<bool>(cmd.m_spShot), ok);
      if (!ok) continue;
      EXPECT_EQ(cmd.m_spShot->m_cCount, 3);
      EXPECT_EQ(cmd.m_spShot->m_bMirrorX, 1);
    }
  }
}

// The sound chosen is heard at once; "なし" and opening the page play nothing.
TEST_F(CmdSummonPages, TheChosenSoundIsHeard) {
  g_Database.m_vSound[1].m_strFile = "wave\\jump.wav";
  g_Database.m_vSound[2].m_strFile = "wave\\hit.wav";
  for (const sPage& p : kPages) {
    cEdCommand cmd = Summon(p.kind);
    cmd.m_nSound = 1;
    Open(cmd, false, p.dialog, [](HWND d) {
      Choose(d, 1131, 2);
      Choose(d, 1131, 0);
      UiModalPress(d, 1001);
    });
  }
  EXPECT_EQ(heard.played, std::vector<std::string>(3, "wave\\hit.wav"));
}

// Every control shows and stores its own field, on each page.
TEST_F(CmdSummonPages, EveryBindingRoundTrips) {
  using namespace page_bindings;
  for (const sPage& p : kPages) {
    SCOPED_TRACE(p.kind);
    cEdCommand cmd = Summon(p.kind);
    const Session session = [this, &cmd, p](const std::function<void(HWND)>& work) {
      EXPECT_EQ(Open(cmd, false, p.dialog,
                     [&work](HWND d) {
                       work(d);
                       UiModalPress(d, 1000);
                     }),
                IDOK);
    };
    auto c = [&cmd](auto cEdCommand::*m) {
      return [&cmd, m ]() -> auto& { return cmd.*m; };
    };
    auto s = [&cmd](auto cEdShot::*m) {
      return [&cmd, m ]() -> auto& { return (*cmd.m_spShot).*m; };
    };
    auto param = [&cmd](int k) { return [&cmd, k]() -> int16_t& { return cmd.m_spShot->m_nFormParam[k]; }; };
    std::vector<Row> rows{
        Check(1117, "parallel", c(&cEdCommand::m_cParallel)),
        Number(1113, "time", c(&cEdCommand::m_nTime), 1, 9999).Spin(1114),
        Number(1115, "time per clone", c(&cEdCommand::m_nTimePerClone), -500, 500).Spin(1116),
        Combo(IDC_SUMMON_PALETTE, "palette", s(&cEdShot::m_cPaletteKind), 0, 1),
        Combo(IDC_SUMMON_ENTRY, "entry", s(&cEdShot::m_nPaletteIndex), 1, 2),
        // Thunder has all three parameters; surround the first only, keeping the others.
        Combo(kFormation, "formation", s(&cEdShot::m_cFormation), 0, 5).Values(5, 3),
        Number(kParam1, "parameter 1", param(0), 0, 40).Spin(1051).NoBounds().Values(7, 9),
        Number(1042, "parameter 2", param(1), 1, 50).NoBounds().Values(21, 23),
        Number(1043, "parameter 3", param(2), 0, 40).NoBounds().Values(31, 33),
        Combo(kTarget, "formation target", s(&cEdShot::m_cBase), 0, 2),
        Number(IDC_SPAWN_COUNT, "count", s(&cEdShot::m_cCount), 1, 127).Spin(IDC_SPAWN_COUNT_SPIN),
        Combo(1128, "direction", s(&cEdShot::m_cDirection), 0, 12),
        Number(IDC_SPAWN_OFFSET_X, "offset x", s(&cEdShot::m_nOffsetX), -640, 640).Spin(IDC_SPAWN_OFFSET_X_SPIN),
        Check(IDC_SPAWN_MIRROR_X, "mirror x", s(&cEdShot::m_bMirrorX)),
        Number(IDC_SPAWN_OFFSET_Y, "offset y", s(&cEdShot::m_nOffsetY), -640, 640).Spin(IDC_SPAWN_OFFSET_Y_SPIN),
        Check(IDC_SPAWN_MIRROR_Y, "mirror y", s(&cEdShot::m_bMirrorY)),
        Combo(1263, "animation", c(&cEdCommand::m_nAnime), 0, 2),
        Combo(1131, "sound", c(&cEdCommand::m_nSound), 0, 2),
        Check(IDC_CMD_MUTE, "off-screen mute", c(&cEdCommand::m_bSoundOnScreenOnly)),
    };
    if (p.kind == cmdSummonBlock) {
      rows.push_back(Combo(kOwnCombo, "summon type", s(&cEdShot::m_cSummonMode), 0, 2));
      rows.push_back(Check(IDC_SUMMON_FAIL_ON_HERO, "fail on a hero", s(&cEdShot::m_bFailOnHero)));
      rows.push_back(Check(IDC_SUMMON_FAIL_ON_ENEMY, "fail on an enemy", s(&cEdShot::m_bFailOnEnemy)));
    } else {
      rows.push_back(Check(kLifeTimeFlag, "lifetime given", s(&cEdShot::m_bRange)).Values(1, 0));
      rows.push_back(Number(kLifeTime, "lifetime", s(&cEdShot::m_nRange), 1, 9999).Spin(1395));
    }
    if (p.kind == cmdSummonChara) {
      rows.push_back(Combo(kOwnCombo, "faction mode", s(&cEdShot::m_cFactionMode), 0, 2).Values(2, 1));
      rows.push_back(
          Number(IDC_SUMMON_FACTION, "faction", s(&cEdShot::m_cFaction), 0, 8).Spin(IDC_SUMMON_FACTION_SPIN));
      rows.push_back(Check(IDC_SUMMON_REVERSE, "reverse facing", s(&cEdShot::m_bReverseDir)));
      rows.push_back(Check(IDC_SUMMON_NO_SCORE, "no score", s(&cEdShot::m_bNoScore)));
    }
    CheckBindings(session, rows);
  }
}

}  // namespace
}  // namespace cmd_summon_pages_test
