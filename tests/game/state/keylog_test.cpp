/*
 * Tests the key log, which stores the direction and button words of a play as runs, and the replay
 * files built on it. Record extends the last run or starts a new one, separately for directions
 * and buttons; Play hands the words back through a cInputState, one frame per call. WriteReplay
 * stores a stage snapshot, the log and the start state, and ReadReplay gives them back or refuses
 * the file. BeginAttempt moves the current log and start state to the previous ones and seeds the
 * random generator, so a playback meets the same numbers.
 */
#include "game/state/keylog.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "game/state/stageload.h"
#include "game_test_util.h"
#include "platform/core/crt_rand.h"
#include "platform/core/msgbox.h"
#include "runtime/base/mainwnd.h"

namespace {

// Five frames in which directions and buttons change at different times: directions give 2 runs (0
// for 2 frames, 1 for 3), buttons give 3 runs (0 for 1, 2 for 3, 0 for 1). Both add up to 5.
cKeyLog Example() {
  cKeyLog log;
  const int16_t dirs[] = {0, 0, 1, 1, 1};
  const int16_t buttons[] = {0, 2, 2, 2, 0};
  for (int i = 0; i < 5; ++i) log.Record(dirs[i], buttons[i]);
  return log;
}

TEST(KeyLog, RecordsRunsAndPlaysThemBackFrameByFrame) {
  cKeyLog log = Example();
  EXPECT_EQ(log.m_vDir, (V<int16_t>{0, 1}));
  EXPECT_EQ(log.m_vDirRun, (V<int32_t>{2, 3}));
  EXPECT_EQ(log.m_vButton, (V<int16_t>{0, 2, 0}));
  EXPECT_EQ(log.m_vButtonRun, (V<int32_t>{1, 3, 1}));

  cInputState in;
  const WORD wantDir[] = {0, 0, 1, 1, 1};
  const WORD wantButton[] = {0, 2, 2, 2, 0};
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(log.Play(in), 0) << i;
    EXPECT_EQ(in.m_wDir, wantDir[i]);
    EXPECT_EQ(in.m_wButton, wantButton[i]);
  }
  // Play returns 0 for a frame it delivered and 1 once the log is used up.
  EXPECT_EQ(log.Play(in), 1);

  // Streams of different total length end with the shorter one.
  log.m_vButtonRun[2] = 0 + 1;
  // Directions now last 2 + 1 = 3 frames and buttons 1 + 3 + 1 = 5, so playback stops after 3.
  log.m_vDirRun[1] = 1;
  // The loop above left the position at the end; without this, Play would return 1 at once.
  log.Rewind();
  int frames = 0;
  while (log.Play(in) == 0) ++frames;
  EXPECT_EQ(frames, 3);
}

TEST(KeyLog, ALongRecordingPlaysBackFrameForFrameThroughAFile) {
  cKeyLog log;
  std::vector<std::pair<WORD, WORD>> frames;
  // The fixed seed gives the same input on each run, so a failure can be repeated. New words are
  // drawn on about one frame in 7 for directions and one in 11 for buttons, which yields runs of
  // many lengths.
  crt::srand(42);
  WORD dir = 0, button = 0;
  for (int i = 0; i < 3000; ++i) {
    if (crt::rand() % 7 == 0) dir = static_cast<WORD>(crt::rand() % 16);
    if (crt::rand() % 11 == 0) button = static_cast<WORD>(crt::rand() % 256);
    frames.emplace_back(dir, button);
    log.Record(static_cast<int16_t>(dir), static_cast<int16_t>(button));
  }
  std::unique_ptr<cDataFile> out(cDataFile::InMemory());
  ASSERT_EQ(log.Write(out.get()), 1);
  std::unique_ptr<cDataFile> in(cDataFile::FromBytes(out->Bytes()));
  // The log's bytes carry no data version of their own, so the global one is set before Read.
  g_nFileVersion = DATA_VERSION;
  cKeyLog back;
  ASSERT_EQ(back.Read(in.get()), 1);
  cInputState state;
  for (size_t i = 0; i < frames.size(); ++i) {
    ASSERT_EQ(back.Play(state), 0) << i;
    ASSERT_EQ(state.m_wDir, frames[i].first) << i;
    ASSERT_EQ(state.m_wButton, frames[i].second) << i;
  }
  EXPECT_EQ(back.Play(state), 1);
}

TEST(KeyLog, FileLayoutAndDamagedLogs) {
  cKeyLog log = Example();
  log.m_nSeed = 1234;
  std::unique_ptr<cDataFile> out(cDataFile::InMemory());
  ASSERT_EQ(log.Write(out.get()), 1);
  // After the seed and a 0 come both word lists, then both run lists, each with its count in
  // front: 2 directions (0, 1), 3 buttons (0, 2, 0), 2 direction runs (2, 3), 3 button runs (1, 3,
  // 1). Words take 16 bits, counts and runs 32.
  const cFixtureBytes want = cFixtureBytes()
                                 .I32(1)
                                 .I32(1234)
                                 .I32(0)
                                 .I32(2)
                                 .I16(0)
                                 .I16(1)
                                 .I32(3)
                                 .I16(0)
                                 .I16(2)
                                 .I16(0)
                                 .I32(2)
                                 .I32(2)
                                 .I32(3)
                                 .I32(3)
                                 .I32(1)
                                 .I32(3)
                                 .I32(1);
  EXPECT_EQ(out->Bytes(), want.Data());

  auto read = [](const std::vector<uint8_t>& bytes, cKeyLog& into) {
    std::unique_ptr<cDataFile> in(cDataFile::FromBytes(bytes));
    g_nFileVersion = DATA_VERSION;
    return into.Read(in.get());
  };
  cKeyLog back;
  ASSERT_EQ(read(want.Data(), back), 1);
  EXPECT_EQ(back.m_nSeed, 1234);
  EXPECT_EQ(back.m_vButtonRun, log.m_vButtonRun);

  // A run of 0 frames would never advance; runs that do not match their words would
  // be read past their end.
  const std::vector<uint8_t> zeroRun =
      cFixtureBytes().I32(1).I32(0).I32(0).I32(1).I16(4).I32(1).I16(0).I32(1).I32(0).I32(1).I32(5).Data();
  // Two direction words (4, 5) but only one direction run (3); the button side, one word and one
  // run, is in order.
  const std::vector<uint8_t> mismatch =
      cFixtureBytes().I32(1).I32(0).I32(0).I32(2).I16(4).I16(5).I32(1).I16(0).I32(1).I32(3).I32(1).I32(5).Data();
  for (const auto& bytes : {zeroRun, mismatch}) EXPECT_EQ(read(bytes, back), 0);
  // The cuts go from 0 bytes to one byte short of the whole log, so an end inside a count, a word
  // or a run is covered.
  for (const auto& cut : Truncations(want.Data())) EXPECT_EQ(read(cut, back), 0) << cut.size();
  // Announces 0x7FFFFFFF direction words with only one behind it; the read has to fail on the
  // count or the missing data.
  const std::vector<uint8_t> huge = cFixtureBytes().I32(1).I32(0).I32(0).I32(0x7FFFFFFF).I16(1).Data();
  EXPECT_EQ(read(huge, back), 0);
}

TEST(KeyLog, AssignmentCopiesTheLogNotThePlaybackPosition) {
  cKeyLog a = Example();
  a.m_nSeed = 5;
  cInputState in;
  // Moves a away from its start; otherwise a position of 0 in b would prove nothing.
  a.Play(in);
  cKeyLog b;
  b = a;
  EXPECT_EQ(b.m_nSeed, 5);
  EXPECT_EQ(b.m_vDir, a.m_vDir);
  EXPECT_EQ(b.m_nDirFrame, 0);
}

class ReplayTest : public ::testing::Test {
 protected:
  // The recorded message boxes outlive a single test, so they are cleared on both sides to keep
  // back() from finding another test's message.
  void SetUp() override { ClearRecordedMessageBoxes(); }
  void TearDown() override { ClearRecordedMessageBoxes(); }
  GameFolder m_Folder;
};

TEST_F(ReplayTest, AReplayHoldsTheStageTheLogAndTheStartState) {
  cStage loaded = StageWithHero(6, 2);
  loaded.m_vItem[static_cast<size_t>(loaded.CellIndex(3, 4))].m_sGraphic = 9;
  cStage play;
  play.CopySettings(loaded, 1);
  play.m_nTimeLimit = 444;  // the snapshot's settings come from the play stage
  cKeyLog log = Example();
  log.m_nSeed = 99;
  cSaveData start;
  start.m_nLives = 7;
  start.m_vCommonVal[3] = 33;
  ASSERT_EQ(WriteReplay(log, "user_data\\rpl4\\a_00.rpl4_691", loaded, play, start), 1);

  // The file: version, the snapshot, the key log, the start state.
  std::unique_ptr<cDataFile> tail(cDataFile::InMemory());
  // Rebuilds the end of the file, the log followed by the start state, so that the snapshot's end
  // can be found without knowing its size.
  log.Write(tail.get());
  start.Write(tail.get());
  const std::vector<uint8_t> bytes = GameFolder::Bytes("user_data\\rpl4\\a_00.rpl4_691");
  ASSERT_GT(bytes.size(), tail->Bytes().size());
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - static_cast<long>(tail->Bytes().size()), bytes.end()), tail->Bytes());
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), cFixtureBytes().I32(691).Data());

  cStage loaded2, play2;
  cKeyLog log2;
  cSaveData live;
  ASSERT_EQ(ReadReplay(log2, "user_data\\rpl4\\a_00.rpl4_691", loaded2, play2, live), 1);
  EXPECT_EQ(FindHeroEntry(loaded2), loaded2.CellIndex(6, 2));
  EXPECT_EQ(loaded2.m_vItem[static_cast<size_t>(loaded2.CellIndex(3, 4))].m_sGraphic, 9);
  EXPECT_EQ(loaded2.m_nTimeLimit, 444);
  EXPECT_EQ(play2.m_nTimeLimit, 444);
  // The play stage gets only the settings back; the characters are in the loaded stage.
  EXPECT_TRUE(play2.m_vChara.empty());
  EXPECT_EQ(log2.m_nSeed, 99);
  EXPECT_EQ(log2.m_vButtonRun, log.m_vButtonRun);
  EXPECT_EQ(live.m_nLives, 7);
  EXPECT_EQ(live.m_vCommonVal[3], 33);

  // A snapshot whose end mark is wrong is a broken stage.
  std::vector<uint8_t> broken = bytes;
  // The byte just before the tail is the last one of the snapshot's end mark. Flipping one bit is
  // sure to change it, and the log and start state behind it stay intact.
  broken[broken.size() - tail->Bytes().size() - 1] ^= 0x40;
  GameFolder::Write("user_data\\rpl4\\b.rpl4_691", broken);
  cKeyLog log3;
  EXPECT_EQ(ReadReplay(log3, "user_data\\rpl4\\b.rpl4_691", loaded2, play2, live), 0);
  EXPECT_TRUE(log3.m_vDir.empty());

  // Played back, it gives the recorded words again.
  cInputState in;
  int frames = 0;
  while (log2.Play(in) == 0) ++frames;
  EXPECT_EQ(frames, 5);
}

TEST_F(ReplayTest, DamagedReplaysAndStagesWithoutAPlayerAreRefusedAndChangeNothing) {
  cStage loaded = StageWithHero(6, 2), play;
  cKeyLog log = Example();
  cSaveData start;
  ASSERT_EQ(WriteReplay(log, "r.rpl4_691", loaded, play, start), 1);
  const std::vector<uint8_t> whole = GameFolder::Bytes("r.rpl4_691");

  // The targets differ from the file (player at (1, 1) instead of (6, 2), an empty log, 3 lives),
  // so a read that failed halfway but had already stored something would show.
  cStage target = StageWithHero(1, 1), targetPlay;
  cKeyLog targetLog;
  cSaveData live;
  live.m_nLives = 3;
  // About 23 cuts spread over the file, the first right after the 4-byte version. The step is an
  // integer division: a file of under 23 bytes would make it 0 and the loop endless.
  for (size_t n = 4; n < whole.size(); n += whole.size() / 23) {
    GameFolder::Write("d.rpl4_691", std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(n)));
    EXPECT_EQ(ReadReplay(targetLog, "d.rpl4_691", target, targetPlay, live), 0) << n;
  }
  EXPECT_EQ(FindHeroEntry(target), target.CellIndex(1, 1));
  EXPECT_TRUE(targetLog.m_vDir.empty());
  EXPECT_EQ(live.m_nLives, 3);
  EXPECT_EQ(GetRecordedMessageBoxes().back().text,
            std::string("リプレイファイル d.rpl4_691 の読み込みに失敗しました！"));

  cStage noHero = StageWithHero(-1, 0);
  // Writing does not ask for a player character; only reading refuses the stage.
  ASSERT_EQ(WriteReplay(log, "n.rpl4_691", noHero, play, start), 1);
  const int closes = GetCloseRequestCount();
  EXPECT_EQ(ReadReplay(targetLog, "n.rpl4_691", target, targetPlay, live), 0);
  EXPECT_EQ(GetRecordedMessageBoxes().back().text, std::string("主人公が配置されていないのでプレイできません！"));
  EXPECT_EQ(GetCloseRequestCount(), closes);  // refused, but the game goes on
  EXPECT_EQ(ReadReplay(targetLog, "missing.rpl4_691", target, targetPlay, live), 0);
}

TEST_F(ReplayTest, TheProposedNameIsTheFirstFreeOne) {
  char name[MAX_PATH];
  ProposeReplayName(name, sizeof(name), "data\\stg4\\Stage.stg4_691");
  EXPECT_STREQ(name, "Stage_00.rpl4_691");
  GameFolder::Write("user_data\\rpl4\\Stage_00.rpl4_691", {0});
  ProposeReplayName(name, sizeof(name), "Stage.stg4_691");
  EXPECT_STREQ(name, "Stage_01.rpl4_691");
  ProposeReplayName(name, sizeof(name), "data\\stg4\\Stage.stg4_691");  // the folders do not count
  EXPECT_STREQ(name, "Stage_01.rpl4_691");
  // Both digits run from 0 to 8, which makes 81 names. Stage_09 is still free afterwards, yet the
  // proposal is Stage_88, so names with a 9 are not tried.
  for (int a = 0; a <= 8; ++a)
    for (int b = 0; b <= 8; ++b) {
      char file[64];
      std::snprintf(file, sizeof(file), "user_data\\rpl4\\Stage_%d%d.rpl4_691", a, b);
      GameFolder::Write(file, {0});
    }
  ProposeReplayName(name, sizeof(name), "Stage.stg4_691");
  EXPECT_STREQ(name, "Stage_88.rpl4_691");  // all taken: the last one tried
  ProposeReplayName(name, sizeof(name), "");
  EXPECT_STREQ(name, "");
}

TEST(ReplayAttempts, TheCurrentAttemptBecomesThePreviousOne) {
  cKeyLog cur = Example(), prev;
  cur.m_nSeed = 17;
  cSaveData curStart, prevStart, live;
  curStart.m_nLives = 2;
  live.m_nLives = 5;
  // The old contents have to move on before they are replaced: cur goes to prev and curStart (2
  // lives) to prevStart, then live (5 lives) becomes curStart and cur is emptied for the new
  // recording.
  BeginAttempt(cur, prev, curStart, prevStart, live, false);
  EXPECT_EQ(prev.m_vDir.Size(), 2);
  EXPECT_EQ(prev.m_nSeed, 17);
  EXPECT_EQ(prevStart.m_nLives, 2);
  EXPECT_EQ(curStart.m_nLives, 5);
  EXPECT_TRUE(cur.m_vDir.empty());
  EXPECT_TRUE(cur.m_vButton.empty());
  EXPECT_TRUE(cur.m_vDirRun.empty());
  EXPECT_TRUE(cur.m_vButtonRun.empty());

  // The seed decides the generator's sequence, recording and playing alike.
  const int recorded = crt::rand();
  cur.Record(1, 0);
  // With true the attempt is a playback: the generator has to start from the seed already in cur,
  // so its first number equals the one drawn while recording.
  BeginAttempt(cur, prev, curStart, prevStart, live, true);
  EXPECT_EQ(crt::rand(), recorded);
  BeginAttempt(cur, prev, curStart, prevStart, live, true);
  // The two initialisers are evaluated in order, so a is the first number of the sequence and b
  // the second, as the checks below need.
  const int a = crt::rand(), b = crt::rand();
  crt::srand(static_cast<unsigned>(cur.m_nSeed));
  EXPECT_EQ(crt::rand(), a);
  EXPECT_EQ(crt::rand(), b);
}

}  // namespace

namespace {

// A replay of version 172 or older ends after its key log: the live status stays.
TEST_F(ReplayTest, OldReplaysHaveNoStartState) {
  cStage loaded = StageWithHero(5, 5), play;
  play.CopySettings(loaded, 1);
  cKeyLog log = Example();
  std::unique_ptr<cDataFile> body(cDataFile::InMemory());
  SetDataVersion(172, 1);  // the snapshot in the layout of version 172
  const int written = loaded.WriteSnapshot(body.get(), play);
  // Set back before the ASSERT, which would leave the test at once if writing had failed.
  SetDataVersion(DATA_VERSION, 1);
  ASSERT_EQ(written, 1);
  std::vector<uint8_t> snapshot = body->Bytes();
  snapshot.resize(snapshot.size() - 4);  // version 172 stages have no end mark
  std::unique_ptr<cDataFile> logBytes(cDataFile::InMemory());
  log.Write(logBytes.get());
  cFixtureBytes file;
  // Nothing follows the log. The 172 in front is what tells the reader not to expect a start
  // state, so the file still counts as complete.
  file.I32(172).Bytes(snapshot.data(), snapshot.size()).Bytes(logBytes->Bytes().data(), logBytes->Bytes().size());
  GameFolder::Write("old.rpl4_172", file.Data());

  cStage loaded2, play2;
  cKeyLog log2;
  cSaveData live;
  live.m_nLives = 8;
  ASSERT_EQ(ReadReplay(log2, "old.rpl4_172", loaded2, play2, live), 1);
  EXPECT_EQ(FindHeroEntry(loaded2), loaded2.CellIndex(5, 5));
  EXPECT_EQ(log2.m_vDirRun, log.m_vDirRun);
  EXPECT_EQ(live.m_nLives, 8);
}

}  // namespace
