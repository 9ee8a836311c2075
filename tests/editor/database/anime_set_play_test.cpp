// From the animation set page to the play: the standing motion's step times changed in the
// pattern dialog as a person changes them, Apply writes the database, and a character of
// that set played headless shows its pictures for the new times; the play differs from the
// one before the edit at exactly the frames the new times move.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "db_sheet_fixture.h"
#include "editor/database/db_anime_pattern_dlg.h"
#include "editor/database/db_anime_set_page.h"
#include "editor/services/dialog_registry.h"
#include "game/state/globals.h"
#include "support/dialog_hands.h"
#include "testbed/draw/draw_scenes.h"
#include "testbed/play/draw_stage.h"
#include "testbed/play/play_fixture.h"

namespace anime_set_play_test {
namespace {

using db_sheet_fixture::DbSheetTest;

constexpr int kFrames = 48;
// The standing motion before the edit: three tenths on frame +0, one tenth on frame +2.
const std::vector<std::pair<int, int>> kOld = {{0, 3}, {2, 1}};

cDbAnimePattern Step(int frame, int time) {
  cDbAnimePattern step;
  step.m_nFrame = frame;
  step.m_nTime = time;
  return step;
}

// The pictures of a loop of steps, each (frame, tenths), one a game frame, from the tick
// given.
std::vector<int> Loop(const std::vector<std::pair<int, int>>& steps, int from, int count = kFrames) {
  std::vector<int> once;
  for (auto [frame, tenths] : steps) once.insert(once.end(), static_cast<size_t>(tenths) * 6, frame);
  std::vector<int> pictures;
  for (int i = from; i < from + count; ++i) pictures.push_back(once[static_cast<size_t>(i) % once.size()]);
  return pictures;
}

// A play: per frame the character's picture, the checksum of the frame drawn and the
// state digest.
struct Played {
  std::vector<int> pictures;
  std::vector<std::string> frames;
  std::vector<uint64_t> digests;
};

class AnimeSetPlay : public DbSheetTest {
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

  // The drawn fixture stage, its character given the set, played headless.
  static Played Play(int set) {
    static const drawscene::Mode mode{false, 32, "DD32"};
    DrawStage stage(mode);
    Played played;
    if (!stage.Ok()) {
      ADD_FAILURE() << "the drawing layer did not start";
      return played;
    }
    stage.Start([set](StageBuilder& sb) {
      // The fixture's one character, at (8, 12).
      sb.Stage().m_vChara.At(sb.Stage().CellIndex(8, 12)).m_sAnimeSet = static_cast<int16_t>(set);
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

TEST_F(AnimeSetPlay, TheStandingMotionPlaysWithTheTimesGivenOnThePage) {
  struct Case {
    const char* name;
    const char* firstTime;  // typed for the first step
    std::vector<std::pair<int, int>> after;
  };
  const Case cases[] = {
      {"three tenths made one", "1", {{0, 1}, {2, 1}}},
      {"three tenths made five", "5", {{0, 5}, {2, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int set = 0;
    ASSERT_GT(g_Database.m_vAnimeSet.Size(), set);
    V<cDbAnimePattern>& standing = g_Database.m_vAnimeSet[set].m_vMotion[0].m_vPattern;
    standing.clear();
    standing.push_back(Step(0, 3));
    standing.push_back(Step(2, 1));
    const Played before = Play(set);
    // The ticks the character was drawn before the first played frame (the stage's start).
    const int oldTicks = 24;
    int start = 0;
    while (start < oldTicks && before.pictures != Loop(kOld, start)) ++start;
    ASSERT_LT(start, oldTicks) << "the play before the edit shows the steps as stored";

    // The set chosen, its standing motion edited: the first step's time typed, OK; Apply,
    // then the window closed by Cancel.
    Open();
    ASSERT_NE(nullptr, Tab(DBPAGE_ANIME_SET));
    Select(IDC_DB_ANIME_SET_LIST, set);
    SendMessageA(Item(IDC_DB_SET_MOTIONS), LB_SETCURSEL, 0, 0);
    SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(IDC_DB_SET_MOTIONS, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(Item(IDC_DB_SET_MOTIONS)));
    patternHand = [&c](HWND d) {
      SetEditText(d, IDC_DB_PATTERN_TIME, c.firstTime);
      UiModalPress(d, 1000);
    };
    Click(IDC_DB_SET_EDIT);
    Press(PSBTN_APPLYNOW);
    Press(PSBTN_CANCEL);
    ASSERT_EQ(sheet, nullptr);

    // The files written are what the game reads.
    g_Database = cDatabase();
    ASSERT_EQ(1, g_Database.Load());
    const Played after = Play(set);
    const std::vector<int> expected = Loop(c.after, start);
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
}  // namespace anime_set_play_test
