// From the database window to the play: step times changed in the pattern dialog as a
// person changes them (an animation set's standing motion, or an animation that a flow
// command plays), Apply writes the database, and a character played headless from the
// files written shows its pictures for the new times: the frames drawn differ from the play
// before the edit at exactly the frames the new times move.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "db_sheet_fixture.h"
#include "editor/database/db_anime_pattern_dlg.h"
#include "editor/database/db_anime_set_page.h"
#include "editor/services/dialog_registry.h"
#include "game/state/dbtables.h"
#include "game/state/globals.h"
#include "support/dialog_hands.h"
#include "testbed/draw/draw_scenes.h"
#include "testbed/play/draw_stage.h"
#include "testbed/play/play_fixture.h"

namespace anime_play_test {
namespace {

using db_sheet_fixture::DbSheetTest;

constexpr int kFrames = 48;
// The standing motion before the edit: three tenths on frame +0, one tenth on frame +2.
const std::vector<std::pair<int, int>> kOld = {{0, 3}, {2, 1}};
// The standing motion's one picture while an animation is played on the character.
constexpr int kStill = 4;

cDbAnimePattern Step(int frame, int time) {
  cDbAnimePattern step;
  step.m_nFrame = frame;
  step.m_nTime = time;
  return step;
}

// The pictures of the steps, each (frame, tenths), one a game frame, from the tick given:
// a motion loops; an animation played once gives way to the motion's picture (as does the
// time before it starts).
std::vector<int> Pictures(const std::vector<std::pair<int, int>>& steps, int from, bool loops) {
  std::vector<int> once;
  for (auto [frame, tenths] : steps) once.insert(once.end(), static_cast<size_t>(tenths) * 6, frame);
  std::vector<int> pictures;
  for (int i = from; i < from + kFrames; ++i) {
    if (loops) {
      pictures.push_back(once[static_cast<size_t>(i) % once.size()]);
    } else {
      pictures.push_back(i >= 0 && i < static_cast<int>(once.size()) ? once[static_cast<size_t>(i)] : kStill);
    }
  }
  return pictures;
}

// A play: per frame the character's picture, the checksum of the frame drawn and the
// state digest.
struct Played {
  std::vector<int> pictures;
  std::vector<std::string> frames;
  std::vector<uint64_t> digests;
};

class AnimePlay : public DbSheetTest {
 protected:
  void SetUp() override {
    DbSheetTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    RegisterAnimePatternDialog();
    SetListDialogRunner(&DialogRegistry());
    onDialog = [this](UiModalLoop& loop) {
      if (loop.templateId != IDD_DB_ANIME_PATTERN || !patternHand) return false;
      patternHand(loop.window);
      return true;
    };
  }
  void TearDown() override {
    SetListDialogRunner(nullptr);
    DbSheetTest::TearDown();
  }

  // The drawn fixture stage played headless, its character given the set, or, with an
  // animation given, a flow that plays it from the stage's start.
  static Played Play(int set, int anime) {
    static const drawscene::Mode mode{false, 32, "DD32"};
    DrawStage stage(mode);
    Played played;
    if (!stage.Ok()) {
      ADD_FAILURE() << "the drawing layer did not start";
      return played;
    }
    stage.Start([set, anime](StageBuilder& sb) {
      // The fixture's one character, at (8, 12).
      cEdChara& chara = sb.Stage().m_vChara.At(sb.Stage().CellIndex(8, 12));
      chara.m_sAnimeSet = static_cast<int16_t>(set);
      if (anime > 0) {
        cEdCommand play;
        play.SetDefault();
        play.m_cKind = static_cast<int8_t>(cmdPlayAnime);
        play.m_cParallel = 1;  // a stage-start flow runs its parallel commands
        play.m_vValue.clear();
        play.m_vValue.push_back(anime);
        cEdFlow flow;
        flow.SetDefault();
        flow.m_cTrigger = 18;  // the stage's start
        flow.m_vCommand = {play};
        chara.m_vFlow = {flow};
      }
    });
    if (g_lPlayChara.size() != 1u) {
      ADD_FAILURE() << "the character is not in play";
      return played;
    }
    cChara& chara = g_lPlayChara.front();
    for (int frame = 0; frame < kFrames; ++frame) {
      stage.Driver().Run(1, nullptr, &played.digests);
      played.pictures.push_back(chara.GetCurrentPattern(1));
      const std::vector<std::uint8_t> raw = drawscene::BackBufferBytes();
      played.frames.push_back(drawscene::Checksum(raw.data(), raw.size()));
    }
    return played;
  }

  std::function<void(HWND)> patternHand;
};

TEST_F(AnimePlay, AnEditedMotionOrAnimationPlaysWithTheTimesGivenOnThePage) {
  struct Case {
    const char* name;
    bool animation;         // an animation played by a flow command, else the set's standing motion
    const char* firstTime;  // typed for the first step
    std::vector<std::pair<int, int>> after;
  };
  const Case cases[] = {
      {"motion: three tenths made one", false, "1", {{0, 1}, {2, 1}}},
      {"motion: three tenths made five", false, "5", {{0, 5}, {2, 1}}},
      {"animation: three tenths made one", true, "1", {{0, 1}, {2, 1}}},
  };
  const int set = 0, anime = 1;
  ASSERT_GT(g_Database.m_vAnimeSet.Size(), set);
  ASSERT_GT(g_Database.m_vAnime.Size(), anime);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    V<cDbAnimePattern>& edited =
        c.animation ? g_Database.m_vAnime[anime].m_vPattern : g_Database.m_vAnimeSet[set].m_vMotion[0].m_vPattern;
    g_Database.m_vAnimeSet[set].m_vMotion[0].m_vPattern = {Step(kStill, 10)};
    edited = {Step(0, 3), Step(2, 1)};
    BuildAnimeTimeTables(AnimeTimeTable, g_Database);
    const int played = c.animation ? anime : 0;
    const Played before = Play(set, played);
    // The ticks the steps ran before the first played frame (negative: they start later).
    const int oldTicks = 24;
    int start = -kFrames;
    while (start < oldTicks && before.pictures != Pictures(kOld, start, !c.animation)) ++start;
    ASSERT_LT(start, oldTicks) << "the play before the edit shows the steps as stored";

    // The record chosen, its steps edited: the first step's time typed, OK; Apply, then
    // the window closed by Cancel.
    Open();
    if (c.animation) {
      ASSERT_NE(nullptr, Tab(DBPAGE_ANIME));
      Select(IDC_DB_ANIME_LIST, anime - 1);  // the list begins at record 1
    } else {
      ASSERT_NE(nullptr, Tab(DBPAGE_ANIME_SET));
      Select(IDC_DB_ANIME_SET_LIST, set);
      SendMessageA(Item(IDC_DB_SET_MOTIONS), LB_SETCURSEL, 0, 0);
      SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(IDC_DB_SET_MOTIONS, LBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(Item(IDC_DB_SET_MOTIONS)));
    }
    patternHand = [&c](HWND d) {
      SetEditText(d, IDC_DB_PATTERN_TIME, c.firstTime);
      UiModalPress(d, 1000);
    };
    Click(c.animation ? IDC_DB_ANIME_PATTERNS : IDC_DB_SET_EDIT);
    Press(PSBTN_APPLYNOW);
    Press(PSBTN_CANCEL);
    ASSERT_EQ(sheet, nullptr);

    // The files written are what the game reads.
    g_Database = cDatabase();
    ASSERT_EQ(1, g_Database.Load());
    BuildAnimeTimeTables(AnimeTimeTable, g_Database);
    const Played after = Play(set, played);
    const std::vector<int> expected = Pictures(c.after, start, !c.animation);
    EXPECT_EQ(after.pictures, expected);
    // The plays differ only in the picture: the frames drawn differ exactly where it does.
    EXPECT_EQ(after.digests, before.digests);
    ASSERT_EQ(after.frames.size(), before.frames.size());
    std::vector<int> differ, moved;
    for (size_t frame = 0; frame < before.frames.size(); ++frame) {
      if (after.frames[frame] != before.frames[frame]) differ.push_back(static_cast<int>(frame));
      if (expected[frame] != before.pictures[frame]) moved.push_back(static_cast<int>(frame));
    }
    EXPECT_EQ(differ, moved);
    EXPECT_FALSE(moved.empty());
  }
}

}  // namespace
}  // namespace anime_play_test
