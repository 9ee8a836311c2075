// The shot page as the command list opens it (through the command dialog): a new
// command's defaults, the rows each check box and the item palette enable, the movement
// type's parameters, every binding's round trip, the summary of what a person set, the
// graphic chooser and the preview, and the choices a common palette entry offers.
#include "editor/flows/cmd_shot_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/make_shared.hpp>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "editor/pages/graphic_dlg.h"
#include "editor/services/editor_bitmaps.h"
#include "editor/services/fillers.h"
#include "platform/gfx/dib.h"
#include "resources/editor_flows_ids.h"
#include "resources/editor_pages_ids.h"
#include "runtime/wnd/dlg.h"
#include "support/combo_widths.h"
#include "support/named_records.h"
#include "support/page_bindings.h"
#include "tests/editor/flows/cmd_page_fixture.h"

namespace cmd_shot_page_test {
namespace {

using cmd_page_fixture::CheckOf;
using cmd_page_fixture::EnabledOf;

// The labels of the three movement parameters and their edits.
const std::vector<WORD> kMoveLabels{IDC_SHOT_MOVE_LABEL1, IDC_SHOT_MOVE_LABEL2, IDC_SHOT_MOVE_LABEL3};
const std::vector<WORD> kMoveParams{IDC_SHOT_MOVE_PARAM1, IDC_SHOT_MOVE_PARAM2, IDC_SHOT_MOVE_PARAM3};

// Every dot of the shot bitmap a colour of its own place.
DWORD ShotDot(int x, int y) { return static_cast<DWORD>(((x * 7) & 0xFF) << 16 | ((y * 5) & 0xFF) << 8 | 0x40); }

class ShotPageTest : public cmd_page_fixture::CmdPageTest {
 public:
  void SetUp() override {
    CmdPageTest::SetUp();
    g_Database.m_vAnime = Named<cDbAnime>({"", "walk", "fire"});
    g_Database.m_vSound = Named<cDbSound>({"", "bang", "pop"});
    g_Database.m_vEffect = Named<cDbEffect>({"", "spark", "smoke"});
    g_CommonPalette.m_vItem = Named<cEdItem>({"", "coin", "gem", "heart"});
    g_Stage.m_vItemPalette = Named<cEdItem>({"", "key", "map", "star"});
  }
  void TearDown() override {
    CmdPageTest::TearDown();
    UiSetScale(100);
    EditorBmp()[EDBMP_SHOT].Release();
  }
  // Opens the command as the command list does: a new one chooses its kind on the command
  // dialog's button first. The page's hands end it.
  int Open(cEdCommand& cmd, bool isNew, const std::function<void(HWND)>& work) {
    return OpenCommand(cmd, isNew, cmdShot, IDD_CMD_SHOT, work);
  }
  // An existing shot command holding the record.
  static cEdCommand Existing(const cEdShot& shot) {
    cEdCommand cmd;
    cmd.SetDefault();
    cmd.m_cKind = static_cast<int8_t>(cmdShot);
    cmd.m_nTime = 5;
    cmd.m_spShot = boost::make_shared<cEdShot>(shot);
    return cmd;
  }
};

// A new command gets a fresh record with the page's defaults; the page shows them, with
// the rows they govern enabled or not, and OK stores them as shown.
TEST_F(ShotPageTest, ANewCommandOpensWithItsDefaults) {
  cEdCommand cmd;
  cmd.SetDefault();
  cmd.m_spShot = boost::make_shared<cEdShot>();
  cEdShot* old = cmd.m_spShot.get();
  old->m_cCount = 9;
  old->m_nRange = 33;
  std::vector<std::string> comboFaults{"not shown"};
  const int result = Open(cmd, true, [&](HWND d) {
    const struct {
      WORD id;
      const char* text;
    } shown[] = {
        {1113, "1"},
        {IDC_SHOT_GRAPHIC, "1"},
        {IDC_HIT_Z, "3"},
        {1118, "20"},
        {IDC_HIT_POWER, "1"},
        {IDC_HIT_EFFECT, "01 spark"},
        {IDC_HIT_GIANT, "しない"},
        {12641, "直進A"},
        {1151, "間隔(hbl)"},
        {1041, "0"},
        {IDC_SHOT_MOVE_TYPE, "直進"},
        {1263, "01 walk"},
        {1131, "01 bang"},
        {IDC_SPAWN_COUNT, "1"},
    };
    for (const auto& s : shown) EXPECT_EQ(ItemText(d, s.id), s.text) << s.id;
    const std::map<WORD, int> checks{
        {1149, 1}, {1148, 1}, {IDC_SHOT_MIRROR_TURN, 1}, {IDC_SPAWN_MIRROR_X, 1}, {IDC_SPAWN_MIRROR_Y, 0}};
    for (const auto& [id, state] : checks) EXPECT_EQ(CheckOf(d, id), state) << id;
    const std::vector<WORD> governed{
        IDC_HIT_FACTION,      1041,        1042, 1043, IDC_SHOT_MOVE_PARAM1, IDC_SHOT_MOVE_PARAM2,
        IDC_SHOT_MOVE_PARAM3, IDC_HIT_ITEM};
    EXPECT_EQ(EnabledOf(d, governed), std::vector<WORD>{1041});
    comboFaults = ComboWidthFaults(d, IDD_CMD_SHOT);
    Click(d, 1000);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(comboFaults.empty()) << comboFaults.front();
  ASSERT_NE(cmd.m_spShot.get(), nullptr);
  const cEdShot& s = *cmd.m_spShot;
  EXPECT_EQ(cmd.m_cKind, cmdShot);
  EXPECT_EQ(cmd.m_nTime, 1);
  EXPECT_EQ(cmd.m_nAnime, 1);
  EXPECT_EQ(cmd.m_nSound, 1);
  EXPECT_EQ(s.m_nGraphic, 1);
  EXPECT_EQ(s.m_cZ, 3);
  EXPECT_EQ(s.m_nSpeed, 20);
  EXPECT_EQ(s.m_nPower, 1);
  EXPECT_EQ(s.m_cPassBlock, 1);
  EXPECT_EQ(s.m_nHitEffect, 1);
  EXPECT_EQ(s.m_cGiant, 1);
  // The old record was replaced, not reused: what it held is gone.
  EXPECT_EQ(s.m_nRange, 0);
  EXPECT_EQ(s.m_cCount, 1) << "the count edit brings the fresh record's 0 into 1..127 on OK";
}

// Each check box enables its rows exactly while checked (the user's faction: while
// unchecked); the item palette enables the item entry for either palette.
TEST_F(ShotPageTest, ChecksAndTheItemPaletteEnableTheirRows) {
  const struct {
    WORD control;
    std::vector<WORD> rows;
    bool whenChecked;
  } cases[] = {
      {1148, {IDC_HIT_FACTION}, false},
      {IDC_SHOT_ACCEL, {1126, 1129}, true},
      {IDC_SHOT_RANGE, {1122, 11240, IDC_SHOT_STAY}, true},
      {1393, {1394, IDC_SHOT_LIFE_CLONE}, true},
      {1146, {1124}, true},
  };
  cEdShot shot;
  cEdCommand cmd = Existing(shot);
  Open(cmd, false, [&](HWND d) {
    for (const auto& c : cases) {
      for (int round = 0; round < 2; ++round) {
        Click(d, c.control);
        const bool checked = CheckOf(d, c.control) == BST_CHECKED;
        EXPECT_EQ(EnabledOf(d, c.rows), checked == c.whenChecked ? c.rows : std::vector<WORD>{}) << c.control;
      }
    }
    for (int kind : {1, 0, 2}) {
      Choose(d, IDC_HIT_ITEM_PALETTE, kind);
      EXPECT_EQ(Enabled(d, IDC_HIT_ITEM), kind != 0) << kind;
    }
    Choose(d, IDC_HIT_ITEM, 2);
    EXPECT_EQ(ItemText(d, IDC_HIT_ITEM), "003 star") << "the stage's items";
    Choose(d, IDC_HIT_ITEM_PALETTE, 1);
    EXPECT_EQ(ItemText(d, IDC_HIT_ITEM), "003 heart") << "the entry kept, from the common items";
    Click(d, 1000);
  });
  EXPECT_EQ(cmd.m_spShot->m_cItemKind, 1);
  EXPECT_EQ(cmd.m_spShot->m_nItemIndex, 3);
}

// The movement type gives its parameters their labels, ranges and, when the person
// changes it, their defaults; an opened command keeps its stored parameters, brought into
// their ranges (so does its formation's).
TEST_F(ShotPageTest, TheMovementTypeSetsItsParameters) {
  const struct {
    int type;
    std::vector<std::string> labels;
    std::vector<WORD> enabled;
    std::vector<std::string> values;
  } cases[] = {
      {8, {"波の最大(hbl)", "波の速度", "開始角度"}, kMoveParams, {"4", "4", "0"}},
      {5, {"誘導開始(hbl)", "誘導終了(hbl)", "対象勢力"}, kMoveParams, {"0", "999", "0"}},
      {2, {"軌道変更(hbl)", "対象勢力", "対象勢力"}, {IDC_SHOT_MOVE_PARAM1, IDC_SHOT_MOVE_PARAM2}, {"0", "0", "0"}},
      {0, {"軌道変更(hbl)", "対象勢力", "対象勢力"}, {}, {"0", "0", "0"}},
  };
  cEdShot shot;
  shot.m_cFormation = 2;
  shot.m_nFormParam[0] = 200;
  shot.m_cMoveType = 6;
  shot.m_nMoveParam[0] = 50;
  shot.m_nMoveParam[1] = 500;
  shot.m_nMoveParam[2] = 77;
  cEdCommand opened = Existing(shot);
  Open(opened, false, [&](HWND d) {
    EXPECT_EQ(ItemText(d, 1041), "180");
    EXPECT_EQ(ItemText(d, IDC_SHOT_MOVE_LABEL2), "誘導終了(hbl)");
    EXPECT_EQ(ItemText(d, IDC_SHOT_MOVE_PARAM1), "40");
    EXPECT_EQ(ItemText(d, IDC_SHOT_MOVE_PARAM2), "500") << "kept, not the default";
    EXPECT_EQ(ItemText(d, IDC_SHOT_MOVE_PARAM3), "77") << "a parameter the type lacks keeps its value";
    Click(d, 1000);
  });
  EXPECT_EQ(opened.m_spShot->m_nFormParam[0], 180);
  EXPECT_EQ(opened.m_spShot->m_nMoveParam[0], 40);
  EXPECT_EQ(opened.m_spShot->m_nMoveParam[1], 500);

  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    cEdCommand cmd = Existing(shot);
    Open(cmd, false, [&](HWND d) {
      Choose(d, IDC_SHOT_MOVE_TYPE, c.type);
      for (size_t k = 0; k < 3; ++k) {
        if (std::find(c.enabled.begin(), c.enabled.end(), kMoveParams[k]) == c.enabled.end()) continue;
        EXPECT_EQ(ItemText(d, kMoveLabels[k]), c.labels[k]) << k;
        EXPECT_EQ(ItemText(d, kMoveParams[k]), c.values[k]) << k;
      }
      EXPECT_EQ(EnabledOf(d, kMoveParams), c.enabled);
      Click(d, 1000);
    });
    EXPECT_EQ(cmd.m_spShot->m_cMoveType, c.type);
    for (size_t k = 0; k < c.enabled.size(); ++k) {
      EXPECT_EQ(cmd.m_spShot->m_nMoveParam[k], std::stoi(c.values[k])) << k;
    }
  }
}

// Every control shows and stores its own field (the formation's and the movement type's
// rows are checked above and by their group).
TEST_F(ShotPageTest, EveryBindingRoundTrips) {
  using namespace page_bindings;
  cEdShot shot;
  cEdCommand cmd = Existing(shot);
  auto sh = [&cmd](auto member) {
    return [&cmd, member ]() -> auto& { return (*cmd.m_spShot).*member; };
  };
  auto co = [&cmd](auto member) {
    return [&cmd, member ]() -> auto& { return cmd.*member; };
  };
  const Session session = [&](const std::function<void(HWND)>& work) {
    EXPECT_EQ(Open(cmd, false,
                   [&](HWND d) {
                     work(d);
                     Click(d, 1000);
                   }),
              IDOK);
  };
  CheckBindings(
      session,
      {
          Check(1117, "m_cParallel", co(&cEdCommand::m_cParallel)),
          Number(1113, "m_nTime", co(&cEdCommand::m_nTime), 1, 9999).Spin(1114),
          Number(1115, "m_nTimePerClone", co(&cEdCommand::m_nTimePerClone), -500, 500).Spin(1116),
          Number(IDC_SHOT_GRAPHIC, "m_nGraphic", sh(&cEdShot::m_nGraphic), 1, 120).Spin(IDC_SHOT_GRAPHIC_SPIN),
          Check(1147, "m_bTransparent", sh(&cEdShot::m_bTransparent)),
          Number(IDC_HIT_Z, "m_cZ", sh(&cEdShot::m_cZ), 0, 7).Spin(IDC_HIT_Z_SPIN),
          Combo(1263, "m_nAnime", co(&cEdCommand::m_nAnime), 0, 2),
          Combo(1131, "m_nSound", co(&cEdCommand::m_nSound), 0, 2),
          Check(IDC_CMD_MUTE, "m_bSoundOnScreenOnly", co(&cEdCommand::m_bSoundOnScreenOnly)),
          Number(IDC_SPAWN_COUNT, "m_cCount", sh(&cEdShot::m_cCount), 1, 127).Spin(IDC_SPAWN_COUNT_SPIN),
          Number(IDC_SHOT_CLONES, "m_cCloneCount", sh(&cEdShot::m_cCloneCount), 0, 20).Spin(IDC_SHOT_CLONES_SPIN),
          Combo(1128, "m_cDirection", sh(&cEdShot::m_cDirection), 0, 12),
          Number(1130, "m_nAngle", sh(&cEdShot::m_nAngle), -7200, 7200).Spin(1132),
          Number(1133, "m_nAnglePerClone", sh(&cEdShot::m_nAnglePerClone), -7200, 7200).Spin(1134),
          Check(IDC_SHOT_MIRROR_TURN, "m_bMirrorTurn", sh(&cEdShot::m_bMirrorTurn)),
          Number(IDC_SHOT_SPREAD, "m_nSpreadAngle", sh(&cEdShot::m_nSpreadAngle), 0, 180).Spin(IDC_SHOT_SPREAD_SPIN),
          Number(IDC_SPAWN_OFFSET_X, "m_nOffsetX", sh(&cEdShot::m_nOffsetX), -640, 640).Spin(IDC_SPAWN_OFFSET_X_SPIN),
          Number(IDC_SHOT_OFFSET_X_CLONE, "m_nOffsetXPerClone", sh(&cEdShot::m_nOffsetXPerClone), -640, 640)
              .Spin(IDC_SHOT_OFFSET_X_CLONE_SPIN),
          Check(IDC_SPAWN_MIRROR_X, "m_bMirrorX", sh(&cEdShot::m_bMirrorX)),
          Number(IDC_SPAWN_OFFSET_Y, "m_nOffsetY", sh(&cEdShot::m_nOffsetY), -640, 640).Spin(IDC_SPAWN_OFFSET_Y_SPIN),
          Number(IDC_SHOT_OFFSET_Y_CLONE, "m_nOffsetYPerClone", sh(&cEdShot::m_nOffsetYPerClone), -640, 640)
              .Spin(IDC_SHOT_OFFSET_Y_CLONE_SPIN),
          Check(IDC_SPAWN_MIRROR_Y, "m_bMirrorY", sh(&cEdShot::m_bMirrorY)),
          Number(IDC_HIT_FACTION, "m_cFaction", sh(&cEdShot::m_cFaction), 0, 7).Spin(IDC_HIT_FACTION_SPIN),
          Check(1148, "m_bUserFaction", sh(&cEdShot::m_bUserFaction)).Values(0, 1),
          Combo(IDC_HIT_GIANT, "m_cGiant", sh(&cEdShot::m_cGiant), 1, 10),
          Check(IDC_SHOT_SCROLL_SYNC, "m_bScrollSync", sh(&cEdShot::m_bScrollSync)),
          Number(1118, "m_nSpeed", sh(&cEdShot::m_nSpeed), -200, 200).Spin(1119),
          Number(1120, "m_nSpeedPerClone", sh(&cEdShot::m_nSpeedPerClone), -200, 200).Spin(1121),
          Check(IDC_SHOT_ACCEL, "m_bAccel", sh(&cEdShot::m_bAccel)).Values(1, 0),
          Number(1126, "m_nAccel", sh(&cEdShot::m_nAccel), -200, 200).Spin(1127),
          Number(1129, "m_nAccelPerClone", sh(&cEdShot::m_nAccelPerClone), -200, 200).Spin(1135),
          Check(IDC_SHOT_RANGE, "m_bRange", sh(&cEdShot::m_bRange)).Values(1, 0),
          Number(1122, "m_nRange", sh(&cEdShot::m_nRange), 0, 64).Spin(1123),
          Number(11240, "m_nRangePerClone", sh(&cEdShot::m_nRangePerClone), -40, 40).Spin(11270),
          Check(IDC_SHOT_STAY, "m_bStayAtEnd", sh(&cEdShot::m_bStayAtEnd)),
          Check(1393, "m_bLifeTime", sh(&cEdShot::m_bLifeTime)).Values(1, 0),
          Number(1394, "m_nLifeTime", sh(&cEdShot::m_nLifeTime), 1, 999).Spin(1395),
          Number(IDC_SHOT_LIFE_CLONE, "m_nLifeTimePerClone", sh(&cEdShot::m_nLifeTimePerClone), -99, 99)
              .Spin(IDC_SHOT_LIFE_CLONE_SPIN),
          Check(1146, "m_cVanishByShot", sh(&cEdShot::m_cVanishByShot)).Values(1, 0),
          Number(1124, "m_cStrength", sh(&cEdShot::m_cStrength), 1, 9).Spin(1125),
          Check(1149, "m_cPassBlock", sh(&cEdShot::m_cPassBlock)),
          Check(1150, "m_cPassChara", sh(&cEdShot::m_cPassChara)),
          Check(IDC_SHOT_PASS_BLOCK_CHARA, "m_cPassBlockChara", sh(&cEdShot::m_cPassBlockChara)),
          Number(IDC_HIT_POWER, "m_nPower", sh(&cEdShot::m_nPower), -999999, 999999).Spin(IDC_HIT_POWER_SPIN),
          Number(IDC_HIT_IMPACT, "m_cImpact", sh(&cEdShot::m_cImpact), -20, 20).Spin(IDC_HIT_IMPACT_SPIN),
          Combo(IDC_HIT_EFFECT, "m_nHitEffect", sh(&cEdShot::m_nHitEffect), 0, 2),
          Combo(IDC_HIT_ITEM_PALETTE, "m_cItemKind", sh(&cEdShot::m_cItemKind), 0, 2).Values(1, 2),
          Combo(IDC_HIT_ITEM, "m_nItemIndex", sh(&cEdShot::m_nItemIndex), 1, 3).Values(2, 3),
      });
}

// What a person sets is what the command list then summarises; an unchanged OK keeps it.
TEST_F(ShotPageTest, TheSummaryShowsWhatWasSet) {
  cEdCommand cmd;
  cmd.SetDefault();
  Open(cmd, true, [](HWND d) {
    SetEditText(d, 1113, "10");
    Choose(d, 12641, 2);
    SetEditText(d, IDC_SPAWN_COUNT, "3");
    SetEditText(d, IDC_SHOT_CLONES, "1");
    Choose(d, 1128, 3);
    SetEditText(d, 1130, "15");
    SetEditText(d, 1118, "40");
    SetEditText(d, IDC_HIT_POWER, "5");
    Choose(d, IDC_SHOT_MOVE_TYPE, 1);
    Click(d, 1000);
  });
  cStr text;
  CmdRowText(&text, 0, &cmd);
  EXPECT_STREQ(text.c_str(), "10 ◆ ショット ◆ 拡散 数3(1) 右15 速40 威5 主人公を狙う");
  // Opened again and OK'd unchanged, the command stays as it is.
  const cEdCommand made = cmd;
  const cEdShot madeShot = *cmd.m_spShot;
  Open(cmd, false, [](HWND d) { Click(d, 1000); });
  EXPECT_TRUE(cmd == made);
  EXPECT_TRUE(*cmd.m_spShot == madeShot);
}

// The graphic chooser's pick goes into the number edit, and the preview shows that shot
// at once, as it shows each number typed, before OK: shot n is the 16 dots at
// ((n div 30) x 32, (n mod 30) x 16) of the shot bitmap.
TEST_F(ShotPageTest, ThePreviewShowsTheShotChosenOrTyped) {
  cBitmapDC& sheet = EditorBmp()[EDBMP_SHOT];
  ASSERT_TRUE(sheet.Create(160, 480, 32, 0));
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 160; ++x) {
      const DWORD c = ShotDot(x, y);
      BYTE* p = sheet.lpBits + static_cast<size_t>(sheet.bm.bmWidthBytes) * static_cast<size_t>(y) + x * 4;
      p[0] = static_cast<BYTE>(c);
      p[1] = static_cast<BYTE>(c >> 8);
      p[2] = static_cast<BYTE>(c >> 16);
    }
  }
  EXPECT_EQ(cCmdShotPage::ShotCell(31).x, 32);
  EXPECT_EQ(cCmdShotPage::ShotCell(31).y, 16);
  // The preview's dots against the shot's, each dot a square of the display's scale: the
  // number of those that differ.
  auto mismatches = [](HWND d, int n) {
    auto* page = dynamic_cast<cPageBase*>(DlgOfWindow(d));
    auto* canvas = page ? dynamic_cast<cCtrlCanvas*>(page->m_Rows.Find(IDC_SHOT_PREVIEW)) : nullptr;
    if (!canvas || !canvas->m_Back.hBitmap) return -1;
    const int zoom = UiGetScale() / 100;
    if (canvas->m_Back.nWidth != 16 * zoom || canvas->m_Back.nHeight != 16 * zoom) return -2;
    const POINT cell = cCmdShotPage::ShotCell(n);
    int wrong = 0;
    for (int y = 0; y < 16 * zoom; ++y) {
      for (int x = 0; x < 16 * zoom; ++x) {
        wrong += DibGetPixelRGB(canvas->m_Back.hBitmap, x, y) != ShotDot(cell.x + x / zoom, cell.y + y / zoom);
      }
    }
    return wrong;
  };
  for (int scale : {100, 200}) {
    SCOPED_TRACE(scale);
    UiSetScale(scale);
    // The chooser's cell of shot 31: the third column, the second row.
    hands[IDD_GRAPHIC] = [](HWND g) { SendMessageA(g, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2 * 32 + 5, 32 + 5)); };
    cEdCommand cmd;
    cmd.SetDefault();
    Open(cmd, true, [&](HWND d) {
      EXPECT_EQ(mismatches(d, 1), 0) << "the new command's shot 1";
      Click(d, IDC_SHOT_GRAPHIC_LIST);
      EXPECT_EQ(ItemText(d, IDC_SHOT_GRAPHIC), "31");
      EXPECT_EQ(mismatches(d, 31), 0);
      SetEditText(d, IDC_SHOT_GRAPHIC, "119");
      EXPECT_EQ(mismatches(d, 119), 0);
      Click(d, 1001);
    });
    EXPECT_EQ(cmd.m_spShot->m_nGraphic, 1) << "Cancel stores nothing";
  }
  UiSetScale(100);
}

// A shot command that came without a shot record (a damaged file) edits a default one,
// without a new command's defaults, which the command gets on OK only.
TEST_F(ShotPageTest, AnExistingCommandWithoutAShotRecordGetsOneOnOkOnly) {
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    cEdShot shot;
    cEdCommand cmd = Existing(shot);
    cmd.m_spShot.reset();
    EXPECT_EQ(Open(cmd, false,
                   [ok](HWND d) {
                     SetEditText(d, IDC_SPAWN_COUNT, "4");
                     Click(d, ok ? 1000 : 1001);
                   }),
              ok ? IDOK : 0);
    ASSERT_EQ(cmd.m_spShot.get() != nullptr, ok);
    if (!ok) continue;
    EXPECT_EQ(cmd.m_spShot->m_cCount, 4);
    EXPECT_EQ(cmd.m_spShot->m_nSpeed, 0);
    EXPECT_EQ(cmd.m_nTime, 5);
  }
}

// The sound chosen in the sound combo box is played at once; "なし" plays nothing.
TEST_F(ShotPageTest, ChoosingASoundPlaysIt) {
  g_Database.m_vSound[1].m_strFile = "wave\\bang.wav";
  g_Database.m_vSound[2].m_strFile = "wave\\pop.wav";
  cEdShot shot;
  cEdCommand cmd = Existing(shot);
  Open(cmd, false, [](HWND d) {
    Choose(d, 1131, 2);
    Choose(d, 1131, 0);
    Click(d, 1001);
  });
  EXPECT_EQ(heard.played, std::vector<std::string>{"wave\\pop.wav"});
}

// A command edited from a common palette entry's flow offers no stage palette; a stored
// choice that its combo box cannot show, or an entry past the palette's end, is kept on
// OK.
TEST_F(ShotPageTest, ACommonPaletteEntryOffersTheCommonItemsOnly) {
  g_StageEditor.m_nEditTarget = EDIT_COMMON_PALETTE;
  const struct {
    int kind, entry;
    int items;
  } cases[] = {{2, 2, 2}, {1, 9, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    cEdShot shot;
    shot.m_cItemKind = static_cast<int8_t>(c.kind);
    shot.m_nItemIndex = static_cast<int16_t>(c.entry);
    cEdCommand cmd = Existing(shot);
    Open(cmd, false, [&](HWND d) {
      EXPECT_EQ(SendDlgItemMessageA(d, IDC_HIT_ITEM_PALETTE, CB_GETCOUNT, 0, 0), c.items);
      SetEditText(d, 1118, "33");
      Click(d, 1000);
    });
    EXPECT_EQ(cmd.m_spShot->m_nSpeed, 33);
    EXPECT_EQ(cmd.m_spShot->m_cItemKind, c.kind);
    EXPECT_EQ(cmd.m_spShot->m_nItemIndex, c.entry);
  }
}

}  // namespace
}  // namespace cmd_shot_page_test
