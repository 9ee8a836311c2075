// The graphic, animation and effect pages (kinds 25-30) opened as the command list opens
// them: a new command's defaults, every binding's round trip, the graphic's ranges by its
// source (also without a special bitmap), its preview, the effect page's enabling and
// parallel flag, the database combo boxes, and the summary text of what OK stored. An
// item's effect command (kinds 10-15) runs on the same pages.
#include "editor/flows/cmd_effect_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "editor/pages/graphic_dlg.h"
#include "editor/services/chips.h"
#include "editor/services/editor_bitmaps.h"
#include "platform/ui/winuser.h"
#include "resources/editor_flows_ids.h"
#include "support/coded_chip_sheets.h"
#include "support/combo_widths.h"
#include "support/modal_run.h"
#include "support/named_records.h"
#include "support/page_bindings.h"
#include "tests/editor/flows/cmd_page_fixture.h"

namespace cmd_effect_pages_test {
namespace {

using cmd_page_fixture::EnabledOf;
using cmd_page_fixture::ItemsOf;
using cmd_page_fixture::Join;
using cmd_page_fixture::RunDirectly;
using cmd_page_fixture::SpinRange;
using cmd_page_fixture::ValuesOf;

// The kinds' pages: the combo box of value 0, what a new command holds, and the page made
// directly, as an item's effect list makes it.
struct sKindPage {
  int kind;
  WORD dialog;
  WORD first;
  std::vector<int32_t> defaults;
  int (*run)(WORD dialog, const CMDEDITCTX& context, cWndList* windows);
};
const sKindPage kPages[] = {
    {cmdChangeGraphic, IDD_CMD_CHANGE_GRAPHIC, 1254, {1, 1, 0}, &RunDirectly<cCmdChangeGraphicPage>},
    {cmdChangeAnimeSet, IDD_CMD_CHANGE_ANIME_SET, 1223, {0}, &RunDirectly<cCmdChangeAnimeSetPage>},
    {cmdPlayAnime, IDD_CMD_PLAY_ANIME, 1263, {1}, &RunDirectly<cCmdPlayAnimePage>},
    {cmdPlayEffect, IDD_CMD_PLAY_EFFECT, 1230, {1, 0, 0, 0, 0, 0, 100, 0}, &RunDirectly<cCmdPlayEffectPage>},
    {cmdPlayCharaEffect, IDD_CMD_PLAY_CHARA_EFFECT, 1264, {1, 0, 0}, &RunDirectly<cCmdPlayCharaEffectPage>},
    {cmdPlayScrEffect, IDD_CMD_PLAY_SCR_EFFECT, 1235, {1, 0, 0}, &RunDirectly<cCmdPlayScrEffectPage>},
};

// A small database: three entries in each list the pages name (entry 0 first), animation 2
// and effect 1 with times, and three special bitmaps (entries 1-3).
void MakeDatabase() {
  g_Database.m_vAnimeSet = Named<cDbAnimeSet>({"basic", "walker", "flyer"});
  g_Database.m_vAnime = Named<cDbAnime>({"", "wave", "spin"});
  g_Database.m_vAnime[2].m_vPattern.resize(2);
  g_Database.m_vAnime[2].m_vPattern[0].m_nTime = 30;
  g_Database.m_vAnime[2].m_vPattern[1].m_nTime = 15;
  g_Database.m_vEffect = Named<cDbEffect>({"", "spark", "smoke"});
  g_Database.m_vEffect[1].m_vFrame.resize(2);
  g_Database.m_vEffect[1].m_vFrame[0].m_nTime = 12;
  g_Database.m_vEffect[1].m_vFrame[1].m_nTime = 8;
  g_Database.m_vCharaEffect = Named<cDbCharaEffect>({"", "blink", "fade"});
  g_Database.m_vCharaEffect[2].m_nParam[0] = 9;
  g_Database.m_vScrEffect = Named<cDbScrEffect>({"", "quake", "flash"});
  g_Database.m_vScrEffect[1].m_nParam[0] = 16;
  g_Database.m_vBmpCharaExc.Reset(4);
}

class CmdEffectPagesTest : public cmd_page_fixture::CmdPageTest {
 public:
  void SetUp() override {
    CmdPageTest::SetUp();
    MakeDatabase();
  }
  int OpenNew(const sKindPage& page, const std::function<void(HWND)>& act) {
    return CmdPageTest::OpenNew(page.kind, page.dialog, act);
  }
};

const sKindPage& PageOf(int kind) { return cmd_page_fixture::PageOfKind(kPages, kind); }

TEST_F(CmdEffectPagesTest, ANewCommandRunsAtOnceBesideTheFlowWithItsKindsDefaults) {
  for (const sKindPage& page : kPages) {
    SCOPED_TRACE(page.kind);
    EXPECT_EQ(OpenNew(page, [](HWND d) { UiModalPress(d, 1000); }), IDOK);
    ExpectNewCommand(page.dialog, page.defaults, 1);
    // Cancel on the command as it is stored now changes nothing.
    cmd.m_nTime = 7;
    cmd.m_cParallel = 0;
    ExpectCancelKeepsCommand(page.dialog);
  }
}

// An item's effect commands of kinds 10-15 have the same values, counted by the item
// table, and the same pages: a new one takes the same defaults, a stored one shows and
// stores its values.
TEST_F(CmdEffectPagesTest, AnItemsEffectCommandRunsOnTheSamePage) {
  for (const sKindPage& page : kPages) {
    SCOPED_TRACE(page.kind);
    const int itemKind = page.kind - kItemKindOffset;
    for (bool isNew : {true, false}) {
      Stored(itemKind, isNew ? std::vector<int32_t>{} : std::vector<int32_t>{2, 1, 1}, 1);
      LRESULT shown = -2;
      ASSERT_TRUE(RanAsItemEffect(page, isNew, [&](HWND d) {
        shown = SendDlgItemMessageA(d, page.first, CB_GETCURSEL, 0, 0);
        UiModalPress(d, 1000);
      }));
      if (isNew) {
        EXPECT_EQ(ValuesOf(cmd), page.defaults);
      } else {
        // Value 2: the third item, or the second where the list starts at entry 1.
        EXPECT_EQ(shown, page.kind == cmdPlayAnime ? 1 : 2);
        EXPECT_EQ(cmd.m_vValue[0], 2);
      }
    }
  }
}

using namespace page_bindings;

// Every control of each page shows and stores its own value, clamped to its range.
TEST_F(CmdEffectPagesTest, EveryBindingRoundTrips) {
  struct sCase {
    int kind;
    WORD dialog;
    std::vector<Row> rows;
  };
  const sCase cases[] = {
      // A special bitmap first (entries 1-3), then a character's graphic, whose ranges
      // the bounds meet.
      {cmdChangeGraphic,
       IDD_CMD_CHANGE_GRAPHIC,
       {
           Combo(1254, "source", Value(0), 0, 4).Values(4, 1),
           Number(1036, "number", Value(1), 1, 119).Spin(1037).Values(2, 50),
           Number(1038, "offset", Value(2), -19, 19).Spin(1039).Values(-7, 12),
       }},
      {cmdChangeAnimeSet, IDD_CMD_CHANGE_ANIME_SET, {Combo(1223, "animation set", Value(0), 0, 2)}},
      {cmdPlayAnime, IDD_CMD_PLAY_ANIME, {Combo(1263, "animation", Value(0), 1, 2)}},
      // An effect placed in coordinates, where every control takes a value.
      {cmdPlayEffect, IDD_CMD_PLAY_EFFECT,
       Join(
           {{Combo(1230, "effect", Value(0), 0, 2).Values(1, 2)}, PlacementRows(6), {Check(1231, "pause", Value(7))}})},
      {cmdPlayCharaEffect,
       IDD_CMD_PLAY_CHARA_EFFECT,
       {
           Combo(1264, "effect", Value(0), 0, 2),
           Combo(1178, "run type", Value(1), 0, 2),
           Check(1168, "loop", Value(2)),
       }},
      {cmdPlayScrEffect,
       IDD_CMD_PLAY_SCR_EFFECT,
       {
           Combo(1235, "effect", Value(0), 0, 2),
           Combo(1178, "run type", Value(1), 0, 2),
           Check(1168, "loop", Value(2)),
       }},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.kind);
    Stored(c.kind, std::vector<int32_t>(PageOf(c.kind).defaults.size(), 0));
    CheckBindings(StoredSession(c.dialog), c.rows);
  }
}

// A stored command opened and OK'd unchanged stays as it was, to the last field: its
// values at their bounds, its time, parallel flag, sound and animation.
TEST_F(CmdEffectPagesTest, AnUnchangedOkLeavesTheCommandAsItWas) {
  struct sCase {
    int kind;
    std::vector<int32_t> values;
    int parallel;
  };
  const sCase cases[] = {
      {cmdChangeGraphic, {CHIP_GRAPHIC_SPECIAL, 3, -239}, 0},
      {cmdChangeGraphic, {CHIP_GRAPHIC_CHARA, 119, 19}, 1},
      {cmdChangeGraphic, {CHIP_GRAPHIC_BLOCK, 119, -999}, 1},
      {cmdChangeAnimeSet, {2}, 0},
      {cmdPlayAnime, {2}, 1},
      {cmdPlayEffect, {2, 4, 511, 0, -999, 999, 1000, 1}, 0},
      {cmdPlayEffect, {0, 2, 0, 511, 999, -999, 1, 0}, 1},
      {cmdPlayCharaEffect, {2, 2, 1}, 0},
      {cmdPlayScrEffect, {1, 1, 0}, 1},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " / " << c.values[0]);
    Stored(c.kind, c.values);
    cmd.m_nTime = 30;
    cmd.m_nTimePerClone = -4;
    cmd.m_cParallel = static_cast<BYTE>(c.parallel);
    cmd.m_nSound = 3;
    cmd.m_nAnime = 2;
    const cEdCommand before = cmd;
    EXPECT_EQ(OpenStored(PageOf(c.kind).dialog, [](HWND d) { UiModalPress(d, 1000); }), IDOK);
    EXPECT_TRUE(cmd == before);
    EXPECT_EQ(ValuesOf(cmd), c.values);
  }
}

// The graphic's source sets the number's and the offset's ranges and whether the chooser
// opens; an offset entered for a special bitmap is brought into a character's range.
TEST_F(CmdEffectPagesTest, TheGraphicsSourceSetsItsRangesAndTheChooser) {
  g_Database.m_vBmpCharaExc.Reset(3);  // special bitmaps 1 and 2
  struct sCase {
    int source;
    std::pair<int, int> number;
    bool offset;
    std::pair<int, int> offsetRange;
    bool chooser;
  };
  const sCase cases[] = {
      {CHIP_GRAPHIC_SPECIAL, {1, 2}, true, {-239, 239}, false}, {CHIP_GRAPHIC_CHARA, {1, 119}, true, {-19, 19}, true},
      {CHIP_GRAPHIC_BLOCK, {1, 119}, false, {}, true},          {CHIP_GRAPHIC_ITEM, {1, 119}, false, {}, true},
      {CHIP_GRAPHIC_SHOT, {1, 119}, false, {}, true},
  };
  const int result = OpenNew(PageOf(cmdChangeGraphic), [&](HWND d) {
    EXPECT_EQ(ComboWidthFaults(d, IDD_CMD_CHANGE_GRAPHIC), std::vector<std::string>{});
    EXPECT_EQ(SendDlgItemMessageA(d, 1254, CB_GETCURSEL, 0, 0), CHIP_GRAPHIC_CHARA);
    EXPECT_EQ(ItemText(d, 1036), "1");
    EXPECT_EQ(ItemText(d, 1038), "0");
    for (const sCase& c : cases) {
      SCOPED_TRACE(c.source);
      Choose(d, 1254, c.source);
      EXPECT_EQ(SpinRange(d, 1037), c.number);
      EXPECT_TRUE(Enabled(d, 1036));
      EXPECT_EQ(Enabled(d, 1038), c.offset);
      if (c.offset) {
        EXPECT_EQ(SpinRange(d, 1039), c.offsetRange);
      }
      EXPECT_EQ(Enabled(d, 1446), c.chooser);
      if (c.source == CHIP_GRAPHIC_SPECIAL) SetEditText(d, 1038, "200");
      if (c.source == CHIP_GRAPHIC_CHARA) {
        EXPECT_EQ(ItemText(d, 1038), "19");
      }
    }
    SetEditText(d, 1036, "118");
    UiModalPress(d, 1000);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(ValuesOf(cmd), (std::vector<int32_t>{CHIP_GRAPHIC_SHOT, 118, 19}));
}

// "一覧" opens the chooser on the sheet of the source shown, framing the number shown; the
// chip picked goes into the number, which OK stores.
TEST_F(CmdEffectPagesTest, TheChooserPicksIntoTheNumber) {
  for (int source : {CHIP_GRAPHIC_ITEM, CHIP_GRAPHIC_SHOT}) {
    SCOPED_TRACE(source);
    Stored(cmdChangeGraphic, {CHIP_GRAPHIC_BLOCK, 9, 0});
    int mode = -1, framed = -1;
    hands[IDD_GRAPHIC] = [&](HWND d) {
      const cGraphicDlg& chooser = *static_cast<cGraphicDlg*>(DlgOfWindow(d));
      mode = chooser.m_nMode;
      framed = chooser.m_nChip;
      SendMessageA(d, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(70, 140));  // column 2, row 4
    };
    const int result = OpenStored(IDD_CMD_CHANGE_GRAPHIC, [source](HWND d) {
      Choose(d, 1254, source);
      SetEditText(d, 1036, "5");
      Click(d, 1446);
      EXPECT_EQ(ItemText(d, 1036), "34");
      UiModalPress(d, 1000);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(mode, source);
    EXPECT_EQ(framed, 5);
    EXPECT_EQ(ValuesOf(cmd), (std::vector<int32_t>{source, 34, 0}));
  }
}

// Without a special bitmap to choose (the list holds entry 0 alone, or nothing) the number
// keeps the one value 1 and cannot be entered; its range is never empty. One special
// bitmap is the one choice there is.
TEST_F(CmdEffectPagesTest, WithoutASpecialBitmapTheNumberKeepsOneValueAndIsDisabled) {
  for (int entries : {0, 1, 2}) {
    SCOPED_TRACE(entries);
    g_Database.m_vBmpCharaExc.Reset(entries);
    for (bool ok : {false, true}) {
      Stored(cmdChangeGraphic, {CHIP_GRAPHIC_SPECIAL, 5, 0});
      const int result = OpenStored(IDD_CMD_CHANGE_GRAPHIC, [&](HWND d) {
        for (int source : {CHIP_GRAPHIC_SPECIAL, CHIP_GRAPHIC_CHARA, CHIP_GRAPHIC_SPECIAL}) {
          Choose(d, 1254, source);
          const bool special = source == CHIP_GRAPHIC_SPECIAL;
          EXPECT_EQ(SpinRange(d, 1037), special ? std::make_pair(1, 1) : std::make_pair(1, 119)) << source;
          EXPECT_EQ(Enabled(d, 1036), !special || entries == 2) << source;
        }
        EXPECT_EQ(ItemText(d, 1036), "1");
        UiModalPress(d, ok ? 1000 : 1001);
      });
      EXPECT_EQ(result, ok ? IDOK : 0);
      EXPECT_EQ(ValuesOf(cmd), (std::vector<int32_t>{CHIP_GRAPHIC_SPECIAL, ok ? 1 : 5, 0}));
    }
  }
}

// The dots the page shows in its preview control.
std::vector<std::uint32_t> PreviewShown(HWND page) {
  std::vector<std::uint32_t> pixels, shown;
  int width = 0, height = 0;
  UiRedrawNow(page);
  if (!UiGetWindowSurface(page, pixels, width, height)) return shown;
  // The control's corners in the page's client area.
  const HWND preview = GetDlgItem(page, IDC_FX_PREVIEW);
  RECT r{};
  GetClientRect(preview, &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  MapWindowPoints(preview, page, corners, 2);
  for (LONG y = corners[0].y; y < corners[1].y; ++y) {
    for (LONG x = corners[0].x; x < corners[1].x; ++x) {
      shown.push_back(pixels[static_cast<size_t>(y * width + x)] & 0xFFFFFF);
    }
  }
  return shown;
}

// A character of the graphic drawn on black, as the stage editor draws it.
std::vector<std::uint32_t> CharaPicture(int source, int number, int offset) {
  cBitmapDC picture;
  std::vector<std::uint32_t> dots;
  if (!picture.Create(32, 32, 32, 0)) return dots;
  picture.Clear(RGB(0, 0, 0));
  cEdChara chara;
  chara.m_cGraphicSrc = static_cast<int8_t>(source);
  chara.m_sGraphic = static_cast<int16_t>(number);
  chara.m_sGraphicShift = static_cast<int16_t>(offset);
  DrawCharaChip(picture, 0, 0, chara, 0);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) dots.push_back(DibGetPixelRGB(picture.hBitmap, x, y) & 0xFFFFFF);
  }
  return dots;
}

// The preview shows the graphic the controls show, before OK stores it.
TEST_F(CmdEffectPagesTest, ThePreviewShowsTheGraphicTheControlsShow) {
  coded_chip_sheets::Make();
  ASSERT_NE(CharaPicture(CHIP_GRAPHIC_CHARA, 3, 2), CharaPicture(CHIP_GRAPHIC_CHARA, 5, 2));
  ASSERT_NE(CharaPicture(CHIP_GRAPHIC_CHARA, 5, 2), CharaPicture(CHIP_GRAPHIC_ITEM, 5, 2));
  Stored(cmdChangeGraphic, {CHIP_GRAPHIC_CHARA, 3, 2});
  OpenStored(IDD_CMD_CHANGE_GRAPHIC, [](HWND d) {
    EXPECT_EQ(PreviewShown(d), CharaPicture(CHIP_GRAPHIC_CHARA, 3, 2));
    SetEditText(d, 1036, "5");
    EXPECT_EQ(PreviewShown(d), CharaPicture(CHIP_GRAPHIC_CHARA, 5, 2));
    Choose(d, 1254, CHIP_GRAPHIC_ITEM);
    EXPECT_EQ(PreviewShown(d), CharaPicture(CHIP_GRAPHIC_ITEM, 5, 2));
    UiModalPress(d, 1001);
  });
  coded_chip_sheets::Release();
}

// A stored source that is none of the five (a damaged or crafted stage's, here numbers
// that an 8-bit source would read as a character's) shows no graphic, and an unchanged OK
// keeps it.
TEST_F(CmdEffectPagesTest, ASourceOutsideTheFiveShowsNothing) {
  coded_chip_sheets::Make();
  const std::vector<std::uint32_t> black(32 * 32, 0);
  ASSERT_NE(CharaPicture(CHIP_GRAPHIC_CHARA, 3, 0), black);
  for (const int32_t source : {257, -255, INT32_MAX}) {
    SCOPED_TRACE(source);
    Stored(cmdChangeGraphic, {source, 3, 0});
    OpenStored(IDD_CMD_CHANGE_GRAPHIC, [&black](HWND d) {
      EXPECT_EQ(PreviewShown(d), black);
      UiModalPress(d, 1000);
    });
    EXPECT_EQ(ValuesOf(cmd)[0], source);
  }
  coded_chip_sheets::Release();
}

// Clearing the effects takes nothing else; the block coordinates take a place given on
// the screen or the stage. What the disabled controls show stays stored.
TEST_F(CmdEffectPagesTest, ThePlayEffectPageEnablesByEffectAndPosition) {
  const std::vector<WORD> governed{1232, 1206, 1210, 1040, 1048, 1208, 1231};
  const std::vector<WORD> placed{1232, 1040, 1048, 1208, 1231};
  struct sCase {
    int effect, position;
    std::vector<WORD> enabled;
  };
  const sCase cases[] = {
      {1, 0, placed}, {1, 2, placed}, {2, 3, governed}, {1, 4, governed}, {0, 4, {}}, {0, 1, {}}, {2, 4, governed},
  };
  Stored(cmdPlayEffect, {1, 0, 7, 8, 9, 10, 150, 0});
  const int result = OpenStored(IDD_CMD_PLAY_EFFECT, [&](HWND d) {
    EXPECT_EQ(EnabledOf(d, governed), placed);
    for (const sCase& c : cases) {
      Choose(d, 1232, c.position);
      Choose(d, 1230, c.effect);
      EXPECT_EQ(EnabledOf(d, governed), c.enabled) << c.effect << " at " << c.position;
    }
    Choose(d, 1230, 0);
    UiModalPress(d, 1000);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(ValuesOf(cmd), (std::vector<int32_t>{0, 4, 7, 8, 9, 10, 150, 0}));
}

// OK makes a pausing effect run in sequence and any other beside the flow; Cancel leaves
// both as they were.
TEST_F(CmdEffectPagesTest, APausingEffectRunsInSequence) {
  struct sCase {
    int pause, parallel;
    bool click, ok;
    int storedPause, storedParallel;
  };
  const sCase cases[] = {
      {0, 1, true, true, 1, 0},  {1, 0, true, true, 0, 1},  {0, 0, false, true, 0, 1},
      {1, 1, false, true, 1, 0}, {0, 1, true, false, 0, 1},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pause << c.parallel << c.click << c.ok);
    Stored(cmdPlayEffect, {1, 0, 0, 0, 0, 0, 100, c.pause});
    cmd.m_cParallel = static_cast<BYTE>(c.parallel);
    OpenStored(IDD_CMD_PLAY_EFFECT, [&c](HWND d) {
      if (c.click) Click(d, 1231);
      UiModalPress(d, c.ok ? 1000 : 1001);
    });
    EXPECT_EQ(cmd.m_vValue[7], c.storedPause);
    EXPECT_EQ(cmd.m_cParallel, c.storedParallel);
  }
}

// Each database combo box lists its entries (the animations from entry 1, the sets from
// entry 0 numbered from 1, the effects with entry 0 named), wide enough; a stored entry the
// list no longer has shows no item and stays stored after OK.
TEST_F(CmdEffectPagesTest, TheDatabaseCombosListTheirEntriesAndKeepAnEntryPastTheirEnd) {
  struct sCase {
    int kind;
    std::vector<std::string> items;
    int32_t past;
  };
  const sCase cases[] = {
      {cmdChangeAnimeSet, {"001 basic", "002 walker", "003 flyer"}, 7},
      {cmdPlayAnime, {"001 wave", "002 spin"}, 9},
      {cmdPlayEffect, {"エフェクトの消去", "001 spark", "002 smoke"}, 5},
      {cmdPlayCharaEffect, {"なし", "001 blink", "002 fade"}, 3},
      {cmdPlayScrEffect, {"なし", "001 quake", "002 flash"}, 6},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.kind);
    const sKindPage& page = PageOf(c.kind);
    std::vector<int32_t> values = page.defaults;
    values[0] = c.past;
    Stored(c.kind, values);
    const int result = OpenStored(page.dialog, [&](HWND d) {
      EXPECT_EQ(ItemsOf(d, page.first), c.items);
      EXPECT_EQ(SendDlgItemMessageA(d, page.first, CB_GETCURSEL, 0, 0), CB_ERR);
      EXPECT_EQ(ComboWidthFaults(d, page.dialog), std::vector<std::string>{});
      UiModalPress(d, 1000);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(ValuesOf(cmd), values);
  }
}

// What a person sets on each page is what the command list's row then says.
TEST_F(CmdEffectPagesTest, TheSummaryOfWhatOkStored) {
  ExpectRowsAfterOk(
      kPages, {
                  {cmdChangeGraphic, [](HWND d) { Choose(d, 1254, CHIP_GRAPHIC_ITEM); }, "P-0 ◆ グラフィックの変更 ◆"},
                  {cmdChangeAnimeSet, [](HWND d) { Choose(d, 1223, 1); }, "P-0 ◆ 基本アニメセットの変更 ◆ walker"},
                  {cmdPlayAnime, [](HWND d) { Choose(d, 1263, 1); }, "P-45 ◆ アニメの実行 ◆ spin"},
                  {cmdPlayEffect, [](HWND d) { Click(d, 1231); }, "20 ◆ エフェクトの実行 ◆ spark"},
                  {cmdPlayEffect, [](HWND d) { Choose(d, 1230, 0); }, "P-0 ◆ エフェクトの実行 ◆ エフェクトの消去"},
                  {cmdPlayCharaEffect,
                   [](HWND d) {
                     Choose(d, 1264, 2);
                     Choose(d, 1178, 2);
                     Click(d, 1168);
                   },
                   "P-18 ◆ キャラエフェクトの実行 ◆ fade 往復実行 ループ実行"},
                  {cmdPlayScrEffect, [](HWND) {}, "P-16 ◆ 画面エフェクトの実行 ◆ quake"},
              });
}

}  // namespace
}  // namespace cmd_effect_pages_test
