// The character effect and screen effect pages: each kind's note, labels, ranges and
// defaults as the kind combo box turns the page; effects stepped through showing what they
// hold; a kind changed by the person; a kind a damaged file left; the colour swatch; and
// what Apply writes after nothing was edited.
#include "editor/database/db_chara_effect_pages.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "db_sheet_fixture.h"
#include "platform/gfx/dib.h"
#include "runtime/wnd/bitmapdc.h"
#include "support/combo_widths.h"
#include "support/dialog_hands.h"

namespace db_chara_effect_pages_test {
namespace {

using db_sheet_fixture::DbSheetTest;
using db_sheet_fixture::Files;

constexpr WORD kEdits[5] = {IDC_DB_EFX_PARAM1, IDC_DB_EFX_PARAM2, IDC_DB_EFX_PARAM3, IDC_DB_EFX_PARAM4,
                            IDC_DB_EFX_PARAM5};
constexpr WORD kSpins[5] = {IDC_DB_EFX_PARAM1_SPIN, IDC_DB_EFX_PARAM2_SPIN, IDC_DB_EFX_PARAM3_SPIN,
                            IDC_DB_EFX_PARAM4_SPIN, IDC_DB_EFX_PARAM5_SPIN};
constexpr WORD kLabels[5] = {IDC_DB_EFX_LABEL1, IDC_DB_EFX_LABEL2, IDC_DB_EFX_LABEL3, IDC_DB_EFX_LABEL4,
                             IDC_DB_EFX_LABEL5};

// A kind as the page shows it once chosen: its note, and each parameter as "label min..max
// =default" ("" for a parameter the kind does not use: no label, the edit disabled, 0).
struct sKindCase {
  int kind;
  const char* note;
  std::array<const char*, 5> params;
};

const std::vector<sKindCase> kCharaKinds = {
    {1,
     "Direct3D有効時：\nDirect3D無効時：",
     {"実行時間(1/10s) 1..9999 =5", "開始位置(dot) 0..999 =0", "終了位置(dot) 0..999 =32", "", ""}},
    {2,
     "Direct3D有効時：\nDirect3D無効時：",
     {"実行時間(1/10s) 1..9999 =5", "開始位置(dot) 0..999 =0", "終了位置(dot) 0..999 =32", "分割数 2..16 =4", ""}},
    {3,
     "Direct3D有効時：\nDirect3D無効時：",
     {"実行時間(1/10s) 1..9999 =5", "開始位置(dot) 0..999 =0", "終了位置(dot) 0..999 =32", "分割数 2..16 =4", ""}},
    {4,
     "Direct3D有効時：やや遅い\nDirect3D無効時：やや遅い",
     {"実行時間(1/10s) 1..9999 =5", "開始幅(dot) 0..999 =0", "終了幅(dot) 0..999 =32", "波の数 2..16 =2",
      "波の粗さ(dot) 1..4 =2"}},
    {5,
     "Direct3D有効時：やや遅い\nDirect3D無効時：やや遅い",
     {"実行時間(1/10s) 1..9999 =5", "開始幅(dot) 0..999 =0", "終了幅(dot) 0..999 =32", "波の数 2..16 =2",
      "波の粗さ(dot) 1..4 =2"}},
    {6,
     "Direct3D有効時：速い\nDirect3D無効時：速い",
     {"実行時間(1/10s) 1..9999 =10", "点滅間隔(1/60s) 1..9999 =2", "", "", ""}},
    {7,
     "Direct3D有効時：回転Aと回転Bは同じ\nDirect3D無効時：巨大キャラには実行速度重視",
     {"実行時間(1/10s) 1..9999 =10", "開始角度 0..9999 =0", "終了角度 0..9999 =1440", "", ""}},
    {8,
     "Direct3D有効時：回転Aと回転Bは同じ\nDirect3D無効時：やや遅い。巨大キャラには描画精度重視",
     {"実行時間(1/10s) 1..9999 =10", "開始角度 0..9999 =0", "終了角度 0..9999 =1440", "", ""}},
    {9,
     "Direct3D有効時：\nDirect3D無効時：",
     {"実行時間(1/10s) 1..9999 =10", "開始位置(dot) 0..9999 =0", "終了位置(dot) 0..9999 =256", "", ""}},
    {10,
     "Direct3D有効時：やや遅い\nDirect3D無効時：やや遅い",
     {"実行時間(1/10s) 1..9999 =5", "開始半径(dot) 0..32 =32", "終了半径(dot) 0..32 =0", "円の粗さ(dot) 1..4 =2", ""}},
    {11,
     "Direct3D有効時：\nDirect3D無効時：",
     {"実行時間(1/10s) 1..9999 =10", "開始幅(dot) 0..320 =32", "終了幅(dot) 0..320 =64", "", ""}},
    {12,
     "Direct3D有効時：遅過ぎ\nDirect3D無効時：遅い",
     {"実行時間(1/10s) 1..9999 =10", "開始距離 0..100 =100", "終了距離 0..100 =5", "ズレX(dot) -16..16 =0",
      "ズレY(dot) -16..16 =0"}},
    {13,
     "Direct3D有効時：\nDirect3D無効時：画面が8bit色→精度悪い、16bit色以上→やや遅い",
     {"実行時間(1/10s) 1..9999 =10", "開始合成度 1..4 =1", "終了合成度 1..4 =1", "色 16..207 =16", ""}},
    {14,
     "Direct3D有効時：\nDirect3D無効時：画面が8bit色→精度悪い、16bit色以上→遅過ぎ",
     {"実行時間(1/10s) 1..9999 =10", "点滅間隔(1/60s) 1..9999 =9999", "", "", ""}},
    {15,
     "Direct3D有効時：遅い\nDirect3D無効時：画面が16bit色以上だと遅い",
     {"実行時間(1/10s) 1..9999 =10", "開始強度 1..16 =1", "終了強度 1..16 =8", "", ""}},
    {16,
     "Direct3D有効時：遅い\nDirect3D無効時：画面が16bit色以上でのみ有効。遅い",
     {"実行時間(1/10s) 1..9999 =10", "開始強度 1..1 =1", "終了強度 1..4 =4", "", ""}},
};

const std::vector<sKindCase> kScrKinds = {
    {1,
     "Direct3D有効時：\nDirect3D無効時：",
     {"実行時間(1/10s) 1..9999 =10", "開始座標X(dot) -640..640 =0", "開始座標Y(dot) -480..480 =0",
      "終了座標X(dot) -640..640 =640", "終了座標Y(dot) -480..480 =0"}},
    {2,
     "Direct3D有効時：\nDirect3D無効時：",
     {"実行時間(1/10s) 1..9999 =10", "振動幅(dot) 1..640 =4", "振動回数 1..9999 =4", "", ""}},
    {3,
     "Direct3D有効時：\nDirect3D無効時：",
     {"実行時間(1/10s) 1..9999 =10", "振動幅(dot) 1..480 =4", "振動回数 1..9999 =4", "", ""}},
    {4,
     "Direct3D有効時：\nDirect3D無効時：",
     {"実行時間(1/10s) 1..9999 =10", "開始位置(dot) 0..640 =0", "終了位置(dot) 0..640 =640", "分割数 2..240 =15", ""}},
    {5,
     "Direct3D有効時：\nDirect3D無効時：",
     {"実行時間(1/10s) 1..9999 =10", "開始位置(dot) 0..480 =0", "終了位置(dot) 0..480 =480", "分割数 2..320 =20", ""}},
    {6,
     "Direct3D有効時：やや遅い\nDirect3D無効時：やや遅い",
     {"実行時間(1/10s) 1..9999 =10", "開始幅(dot) 0..640 =0", "終了幅(dot) 0..640 =640", "波の数 2..240 =4",
      "波の粗さ(dot) 1..48 =8"}},
    {7,
     "Direct3D有効時：やや遅い\nDirect3D無効時：やや遅い",
     {"実行時間(1/10s) 1..9999 =10", "開始幅(dot) 0..480 =0", "終了幅(dot) 0..480 =480", "波の数 2..320 =4",
      "波の粗さ(dot) 1..64 =10"}},
    {8,
     "Direct3D有効時：速い\nDirect3D無効時：速い",
     {"実行時間(1/10s) 1..9999 =10", "点滅間隔(1/60s) 1..9999 =10", "", "", ""}},
    {9,
     "Direct3D有効時：\nDirect3D無効時：遅い",
     {"実行時間(1/10s) 1..9999 =10", "開始角度 0..9999 =0", "終了角度 0..9999 =1440", "", ""}},
    {10,
     "Direct3D有効時：やや遅い\nDirect3D無効時：やや遅い",
     {"実行時間(1/10s) 1..9999 =10", "開始半径(dot) 0..640 =640", "終了半径(dot) 0..640 =0", "円の粗さ(dot) 1..48 =8",
      ""}},
    {11,
     "Direct3D有効時：\nDirect3D無効時：やや遅い",
     {"実行時間(1/10s) 1..9999 =10", "開始幅(dot) 0..6400 =640", "終了幅(dot) 0..6400 =1280", "", ""}},
    {12,
     "Direct3D有効時：遅過ぎ\nDirect3D無効時：遅過ぎ",
     {"実行時間(1/10s) 1..9999 =10", "開始距離 0..1500 =1500", "終了距離 0..1500 =5", "ズレX(dot) -320..320 =0",
      "ズレY(dot) -240..240 =0"}},
    {13,
     "Direct3D有効時：遅過ぎ\nDirect3D無効時：画面が16bit色以上だと遅過ぎ",
     {"実行時間(1/10s) 1..9999 =10", "開始強度 1..240 =1", "終了強度 1..240 =60", "", ""}},
};

template <class T>
T Effect(const char* name, int kind, std::array<int32_t, 5> params) {
  T e;
  e.m_strName = name;
  e.m_nKind = kind;
  for (int k = 0; k < 5; ++k) e.m_nParam[k] = params[static_cast<size_t>(k)];
  return e;
}

class DbEffectPages : public DbSheetTest {
 public:
  void SetUp() override {
    DbSheetTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Entry 0 is the "none" entry; the effects shown are entries 1 on.
    g_Database.m_vCharaEffect.clear();
    g_Database.m_vCharaEffect.push_back(Effect<cDbCharaEffect>("", 0, {}));
    g_Database.m_vScrEffect.clear();
    g_Database.m_vScrEffect.push_back(Effect<cDbScrEffect>("", 0, {}));
  }
  cPageEngine& Rows(int page) { return sheet->m_lpPages[page]->m_Rows; }
  cDbCharaEffectPage& Chara() { return *static_cast<cDbCharaEffectPage*>(sheet->m_lpPages[DBPAGE_CHARA_EFFECT]); }
  cDbScrEffectPage& Scr() { return *static_cast<cDbScrEffectPage*>(sheet->m_lpPages[DBPAGE_SCR_EFFECT]); }
  void ChooseKind(int kind) { Choose(Page(), IDC_DB_EFX_KIND, kind - 1); }

  // Parameter k as the page shows it, in the form of sKindCase.
  std::string Shown(int page, int k) {
    std::string shown = Text(kLabels[k]);
    if (Enabled(kEdits[k]) != Enabled(kSpins[k])) shown += " (up-down control apart)";
    if (!Enabled(kEdits[k])) return shown;
    const iPageEdit* edit = Rows(page).EditOf(kEdits[k]);
    return shown + " " + std::to_string(static_cast<int>(edit->Min())) + ".." +
           std::to_string(static_cast<int>(edit->Max())) + " =" + Text(kEdits[k]);
  }
  // The five values the edits show.
  std::string Values() {
    std::string values;
    for (WORD id : kEdits) values += (values.empty() ? "" : " ") + Text(id);
    return values;
  }

  // Every kind chosen in turn (the last kind first, so that each choice changes the kind):
  // the page shows the case, and the working copy's effect holds the kind's defaults.
  template <class T>
  void CheckKinds(int page, T& (DbEffectPages::*of)(), const std::vector<sKindCase>& cases) {
    Open();
    ASSERT_NE(nullptr, Tab(page));
    // The kind combo box is wide enough for every kind's name.
    EXPECT_EQ(ComboWidthFaults(Page(), g_DbPages[page].nDialog), std::vector<std::string>{});
    ChooseKind(cases.back().kind);
    for (const sKindCase& c : cases) {
      SCOPED_TRACE(c.kind);
      ChooseKind(c.kind);
      EXPECT_EQ(Text(IDC_DB_EFX_NOTE), c.note);
      const cDbEffectBase& stored = (this->*of)().m_vWork[1];
      EXPECT_EQ(stored.m_nKind, c.kind);
      for (int k = 0; k < 5; ++k) {
        const std::string expected = c.params[static_cast<size_t>(k)];
        EXPECT_EQ(Shown(page, k), expected) << "parameter " << k + 1;
        // A parameter the kind does not use is 0.
        EXPECT_EQ(stored.m_nParam[k], expected.empty() ? 0 : std::atoi(expected.c_str() + expected.rfind('=') + 1));
      }
    }
  }
};

TEST_F(DbEffectPages, EachCharacterEffectKindTurnsThePage) {
  g_Database.m_vCharaEffect.push_back(Effect<cDbCharaEffect>("a", 1, {}));
  CheckKinds(DBPAGE_CHARA_EFFECT, &DbEffectPages::Chara, kCharaKinds);
}

TEST_F(DbEffectPages, EachScreenEffectKindTurnsThePage) {
  g_Database.m_vScrEffect.push_back(Effect<cDbScrEffect>("a", 1, {}));
  CheckKinds(DBPAGE_SCR_EFFECT, &DbEffectPages::Scr, kScrKinds);
}

TEST_F(DbEffectPages, SteppingThroughTheEffectsShowsWhatEachHolds) {
  // "レンズ", "点滅" holding values its kind does not use, "色変化", and a kind that a damaged
  // file left, which no item of the kind combo box stands for.
  V<cDbCharaEffect>& effects = g_Database.m_vCharaEffect;
  effects.push_back(Effect<cDbCharaEffect>("lens", 12, {7, 50, 3, -4, 9}));
  effects.push_back(Effect<cDbCharaEffect>("blink", 6, {20, 5, 77, 88, -99}));
  effects.push_back(Effect<cDbCharaEffect>("tint", 13, {10, 2, 3, 200, 0}));
  effects.push_back(Effect<cDbCharaEffect>("damaged", 99, {1, 2, 3, 4, 5}));
  const V<cDbCharaEffect> before = effects;
  Open();
  ASSERT_NE(nullptr, Tab(DBPAGE_CHARA_EFFECT));
  struct sStep {
    int row;
    const char* values;
    int item;  // the kind combo box's choice
    const char* label2;
    const char* enabled;
  };
  const sStep steps[] = {
      {0, "7 50 3 -4 9", 11, "開始距離", "11111"},          {1, "20 5 77 88 -99", 5, "点滅間隔(1/60s)", "11000"},
      {2, "10 2 3 200 0", 12, "開始合成度", "11110"},       {3, "1 2 3 4 5", -1, "", "00000"},
      {1, "20 5 77 88 -99", 5, "点滅間隔(1/60s)", "11000"}, {0, "7 50 3 -4 9", 11, "開始距離", "11111"},
  };
  for (const sStep& s : steps) {
    SCOPED_TRACE(s.row);
    Select(IDC_DB_CHARA_EFFECT_LIST, s.row);
    EXPECT_EQ(Values(), s.values);
    EXPECT_EQ(SendMessageA(Item(IDC_DB_EFX_KIND), CB_GETCURSEL, 0, 0), s.item);
    EXPECT_EQ(Text(IDC_DB_EFX_LABEL2), s.label2);
    std::string enabled;
    for (WORD id : kEdits) enabled += Enabled(id) ? '1' : '0';
    EXPECT_EQ(enabled, s.enabled);
    // A kind outside the page's kinds has no note.
    EXPECT_EQ(Text(IDC_DB_EFX_NOTE).empty(), s.item < 0);
  }
  EXPECT_TRUE(Chara().m_vWork == before);
  EXPECT_FALSE(ApplyEnabled());
}

TEST_F(DbEffectPages, OnlyAKindChangedByThePersonLoadsItsDefaults) {
  V<cDbScrEffect>& effects = g_Database.m_vScrEffect;
  effects.push_back(Effect<cDbScrEffect>("move", 1, {30, -20, 40, 600, -400}));
  effects.push_back(Effect<cDbScrEffect>("shake", 2, {15, 8, 3, 0, 0}));
  effects.push_back(Effect<cDbScrEffect>("damaged", -3, {1, 2, 3, 4, 5}));
  const V<cDbScrEffect> before = effects;
  Open();
  ASSERT_NE(nullptr, Tab(DBPAGE_SCR_EFFECT));
  // The kind it already has, chosen again: nothing changes.
  Select(IDC_DB_SCR_EFFECT_LIST, 1);
  ChooseKind(2);
  EXPECT_EQ(Values(), "15 8 3 0 0");
  EXPECT_TRUE(Scr().m_vWork == before);
  // "レンズ": its defaults, in this effect alone; the name stays.
  ChooseKind(12);
  EXPECT_EQ(Values(), "10 1500 5 0 0");
  const cDbScrEffect& lens = Scr().m_vWork[2];
  EXPECT_EQ(lens.m_strName.Std(), "shake");
  EXPECT_EQ(lens.m_nKind, 12);
  EXPECT_EQ((std::vector<int32_t>(lens.m_nParam, lens.m_nParam + 5)), (std::vector<int32_t>{10, 1500, 5, 0, 0}));
  EXPECT_TRUE(Scr().m_vWork[1] == before[1]);
  EXPECT_TRUE(Scr().m_vWork[3] == before[3]);
  EXPECT_TRUE(ApplyEnabled());
  // Another effect shown and this one again: each as it holds.
  Select(IDC_DB_SCR_EFFECT_LIST, 0);
  EXPECT_EQ(Values(), "30 -20 40 600 -400");
  Select(IDC_DB_SCR_EFFECT_LIST, 1);
  EXPECT_EQ(Values(), "10 1500 5 0 0");
  // The damaged kind keeps its values until the person chooses a kind, which then has
  // its defaults.
  Select(IDC_DB_SCR_EFFECT_LIST, 2);
  EXPECT_EQ(Values(), "1 2 3 4 5");
  ChooseKind(8);
  EXPECT_EQ(Scr().m_vWork[3].m_nKind, 8);
  EXPECT_EQ(Scr().m_vWork[3].m_nParam[1], 10);
  // "クリア" on "レンズ": the default effect, shown with kind 1's labels.
  Select(IDC_DB_SCR_EFFECT_LIST, 1);
  Click(IDC_DB_CLEAR);
  EXPECT_TRUE(Scr().m_vWork[2] == cDbScrEffect());
  EXPECT_EQ(SendMessageA(Item(IDC_DB_EFX_KIND), CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(Text(IDC_DB_EFX_LABEL2), "開始座標X(dot)");
  EXPECT_TRUE(Enabled(IDC_DB_EFX_PARAM5));
  // A new effect: kind 1 with its ranges, its parameters 0 shown within them.
  Click(IDC_DB_NEW);
  EXPECT_EQ(SendMessageA(Item(IDC_DB_EFX_KIND), CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(Shown(DBPAGE_SCR_EFFECT, 0), "実行時間(1/10s) 1..9999 =1");
}

TEST_F(DbEffectPages, TheSwatchShowsTheColourOfColourChangeAlone) {
  g_EditorPalette.key = RGBQUAD{1, 2, 3, 0};
  g_EditorPalette.entries[20] = RGBQUAD{30, 60, 90, 0};
  g_EditorPalette.entries[207] = RGBQUAD{200, 100, 50, 0};
  // "色変化" with colour 20; "レンズ" whose fourth parameter, -1, names no colour.
  g_Database.m_vCharaEffect.push_back(Effect<cDbCharaEffect>("tint", 13, {10, 1, 1, 20, 0}));
  g_Database.m_vCharaEffect.push_back(Effect<cDbCharaEffect>("lens", 12, {10, 100, 5, -1, 0}));
  g_Database.m_vScrEffect.push_back(Effect<cDbScrEffect>("mosaic", 13, {10, 1, 60, 0, 0}));
  Open();
  ASSERT_NE(nullptr, Tab(DBPAGE_CHARA_EFFECT));
  auto* swatch = static_cast<cCtrlCanvas*>(Rows(DBPAGE_CHARA_EFFECT).Find(IDC_DB_EFX_SWATCH));
  ASSERT_NE(nullptr, swatch);
  const auto colour = [&] { return DibGetPixelRGB(swatch->m_Back.hBitmap, 4, 4); };
  EXPECT_TRUE(IsWindowVisible(Item(IDC_DB_EFX_SWATCH)));
  EXPECT_EQ(colour(), 0x5A3C1Eu);  // red 90, green 60, blue 30
  // The colour follows the number as it is typed, within the kind's colours.
  SetEditText(Page(), IDC_DB_EFX_PARAM4, "300");
  EXPECT_EQ(colour(), 0x3264C8u);
  // Another kind: no swatch, and nothing read from outside the palette.
  Select(IDC_DB_CHARA_EFFECT_LIST, 1);
  EXPECT_FALSE(IsWindowVisible(Item(IDC_DB_EFX_SWATCH)));
  EXPECT_NE(colour(), 0x030201u);
  // The screen page has no swatch, also for its kind 13.
  ASSERT_NE(nullptr, Tab(DBPAGE_SCR_EFFECT));
  EXPECT_EQ(nullptr, Item(IDC_DB_EFX_SWATCH));
}

TEST_F(DbEffectPages, EffectsShownAndLeftAsTheyWereKeepTheFilesByteForByte) {
  g_Database.m_vCharaEffect.push_back(Effect<cDbCharaEffect>("blink", 6, {20, 5, 77, 88, -99}));
  g_Database.m_vCharaEffect.push_back(Effect<cDbCharaEffect>("lens", 12, {0, 500, -3, 40, 9}));
  g_Database.m_vCharaEffect.push_back(Effect<cDbCharaEffect>("damaged", 17, {1, 2, 3, 4, 5}));
  g_Database.m_vScrEffect.push_back(Effect<cDbScrEffect>("move", 1, {30, -20, 40, 600, -400}));
  g_Database.m_vScrEffect.push_back(Effect<cDbScrEffect>("mosaic", 13, {0, 0, 999, 7, 7}));
  ASSERT_EQ(1, g_Database.Save());
  const Files before = ReadFiles();
  Open();
  for (const auto& [page, list, count] : {std::tuple{DBPAGE_CHARA_EFFECT, IDC_DB_CHARA_EFFECT_LIST, 3},
                                          std::tuple{DBPAGE_SCR_EFFECT, IDC_DB_SCR_EFFECT_LIST, 2}}) {
    ASSERT_NE(nullptr, Tab(page));
    for (int row = count - 1; row >= 0; --row) Select(list, row);
  }
  Press(PSBTN_APPLYNOW);
  EXPECT_EQ(before, ReadFiles());
  Press(PSBTN_CANCEL);
}

}  // namespace
}  // namespace db_chara_effect_pages_test
