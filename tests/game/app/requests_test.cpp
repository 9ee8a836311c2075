// The main thread's file requests of the program: the stage-file and replay dialogs and
// the replay save.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "data/global/globals.h"
#include "game/app/programservices.h"
#include "game/app/replaysave.h"
#include "game/app/scene.h"
#include "game/app/scenemgr.h"
#include "game/app/windowservices.h"
#include "game/state/globals.h"
#include "game/state/keylog.h"
#include "game/state/stageload.h"
#include "game/state/systemini.h"
#include "platform/core/msgbox.h"
#include "platform/ui/filedlg.h"
#include "support/scoped_echo.h"
#include "support/temp_folder.h"
#include "testbed/play/play_fixture.h"

namespace {

class FileRequestTest : public ::testing::Test {
 protected:
  ScopedMessageBoxEcho quietBoxes_{false};
  void SetUp() override {
    std::filesystem::create_directories("data/stg4");
    std::filesystem::create_directories("user_data/rpl4");
    SetDataVersion(DATA_VERSION, 1);
    ClearRecordedMessageBoxes();
    g_SystemIni = SYSTEMINI{};
  }
  void TearDown() override {
    UiSetFileDialogScript(nullptr);
    ClearRecordedMessageBoxes();
  }
  void Answer(bool chosen, const std::string& folder, const std::string& name) {
    UiSetFileDialogScript([=, this](const OPENFILENAMEA& ofn, bool) {
      lastTitle_ = ofn.lpstrTitle ? ofn.lpstrTitle : "";
      lastFolder_ = ofn.lpstrInitialDir ? ofn.lpstrInitialDir : "";
      FileDialogAnswer a;
      a.chosen = chosen;
      a.folder = folder;
      if (chosen) a.names = {name};
      return a;
    });
  }
  TempFolder folder_;
  cProgramServices services_;
  std::string lastTitle_, lastFolder_;
};

TEST_F(FileRequestTest, CancelledOrUnloadableChoicesReportNotOkAndTheGameGoesOn) {
  Answer(false, "", "");
  EXPECT_FALSE(services_.RequestStageFile());
  EXPECT_EQ(lastTitle_, "ステージファイルの読み込み");
  EXPECT_EQ(lastFolder_, "data\\stg4\\");
  // A damaged stage file and a damaged replay: their loaders show a message; Ok is 0.
  TempFolder::WriteBytes("data/stg4/bad.stg4_691", {1, 2, 3});
  Answer(true, "data\\stg4", "bad.stg4_691");
  EXPECT_FALSE(services_.RequestStageFile());
  TempFolder::WriteBytes("data/stg4/bad.rpl4_691", {1, 2, 3});
  Answer(true, "data\\stg4", "bad.rpl4_691");
  EXPECT_FALSE(services_.RequestStageFile());
  g_SystemIni.bEnglish = 1;
  Answer(true, "user_data\\rpl4", "bad.rpl4_691");
  EXPECT_FALSE(services_.RequestReplayLoad());
  EXPECT_EQ(lastTitle_, "Load replay file");
  EXPECT_FALSE(GetRecordedMessageBoxes().empty());
}

TEST_F(FileRequestTest, ALegalStagePickStartsFreePlay) {
  cStage stage;
  cEdChara hero;
  hero.m_sGraphic = 1;
  hero.m_cControl = 0;
  stage.SetCharaCellXY(2, 3, hero);
  ASSERT_EQ(stage.Save("data\\stg4\\a.stg4_691"), 1);
  Answer(true, "data\\stg4", "a.stg4_691");
  EXPECT_TRUE(services_.RequestStageFile());
  EXPECT_EQ(g_SaveData.m_nStageNumber, 1);
  EXPECT_NE(std::string(g_SaveData.m_strStageKey.c_str()).find("a"), std::string::npos);
}

// The save dialog starts from the first free name and writes the chosen attempt.
TEST_F(FileRequestTest, ReplaySaveProposesAFreeNameAndWritesTheChosenAttempt) {
  g_StageLoad.m_strPath = "data\\stg4\\Stage.stg4_691";
  TempFolder::WriteBytes("user_data/rpl4/Stage_00.rpl4_691", {0});
  std::string proposed, filter, defExt;
  bool save = false;
  UiSetFileDialogScript([&](const OPENFILENAMEA& ofn, bool isSave) {
    proposed = ofn.lpstrFile;
    filter = std::string(ofn.lpstrFilter) + "|" + (ofn.lpstrFilter + std::strlen(ofn.lpstrFilter) + 1);
    defExt = ofn.lpstrDefExt ? ofn.lpstrDefExt : "";
    lastTitle_ = ofn.lpstrTitle;
    save = isSave && (ofn.Flags & OFN_OVERWRITEPROMPT) != 0;  // a taken name asks first
    FileDialogAnswer a;
    a.chosen = true;
    a.folder = "user_data\\rpl4";
    a.names = {proposed};
    return a;
  });
  // A stage with its player, as the play scene has it.
  cStage stage;
  cEdChara hero;
  hero.m_sGraphic = 1;
  hero.m_cControl = 0;
  stage.SetCharaCellXY(2, 3, hero);
  g_LoadedStage = stage;
  g_PlayStage = stage;
  g_PrevKeyLog.Reset();
  g_PrevKeyLog.Record(1, 2);
  EXPECT_EQ(services_.SaveReplay(1), 1);
  EXPECT_TRUE(save);
  EXPECT_EQ(proposed, "Stage_01.rpl4_691");
  EXPECT_EQ(filter, "ReplayFile ( *.rpl4_691 )|*.rpl4_691");
  EXPECT_EQ(defExt, "rpl4_691");
  EXPECT_EQ(lastTitle_, "リプレイファイルの保存");
  ASSERT_TRUE(std::filesystem::exists("user_data/rpl4/Stage_01.rpl4_691"));
  // The file holds the previous attempt: it reads back with its one frame.
  cKeyLog log;
  ASSERT_EQ(ReadReplay(log, "user_data\\rpl4\\Stage_01.rpl4_691", g_LoadedStage, g_PlayStage, g_SaveData), 1);
  EXPECT_EQ(log.m_vDir.Size(), 1);
  EXPECT_EQ(log.m_vDir[0], 1);
  EXPECT_TRUE(GetRecordedMessageBoxes().empty());
}

TEST_F(FileRequestTest, ReplaySaveCancelledOrFailedReportsNotOk) {
  g_StageLoad.m_strPath = "Stage.stg4_691";
  Answer(false, "", "");
  EXPECT_EQ(services_.SaveReplay(0), 0);
  EXPECT_TRUE(GetRecordedMessageBoxes().empty());
  // A folder that does not exist: the error box, Ok 0, and play goes on.
  Answer(true, "user_data\\missing", "x.rpl4_691");
  EXPECT_EQ(services_.SaveReplay(0), 0);
  EXPECT_EQ(GetRecordedMessageBoxes().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists("user_data/missing"));
}

// A stage file played with recording on gives a replay; the replay, loaded as the title's
// choice loads it, plays as recorded and, when its key log ends, starts over from the
// replay file and plays the same frames again.
TEST_F(FileRequestTest, AReplayPlaysAsRecordedAndTheSameAgainAfterItStartsOver) {
  const ProjectGuard guard;
  StageBuilder sb(20, 15, 2);
  sb.Player(3, 2);
  sb.Chara(9, 1);
  sb.Item(12, 12);
  sb.Floor(13, 0, 19);
  ASSERT_EQ(sb.Stage().Save("data\\stg4\\r.stg4_691"), 1);
  ASSERT_TRUE(StartFromStageFile("data\\stg4\\r.stg4_691", 0));

  constexpr int kFrames = 40;
  std::vector<uint64_t> recorded;
  {
    PlayDriver rec;
    g_SystemData.m_bReplayKeys = 1;
    rec.Start();
    ASSERT_EQ(rec.Scene().m_nState, 2);
    rec.Run(
        kFrames,
        [](int f) {
          return FrameInput{static_cast<uint16_t>(f / 8 % 2 ? DIR_RIGHT : 0), 0};
        },
        &recorded);
    EXPECT_EQ(rec.Bridge().nCloseRequests, 0);
  }
  ASSERT_EQ(WriteReplay(g_KeyLog, "user_data\\rpl4\\r.rpl4_691", g_LoadedStage, g_PlayStage, g_StartState), 1);

  g_PlayStage = cStage();
  g_KeyLog.Reset();
  ASSERT_EQ(LoadReplayFile("user_data\\rpl4\\r.rpl4_691"), 1);
  EXPECT_STREQ(g_PlayStage.m_strPath.c_str(), "user_data\\rpl4\\r.rpl4_691");
  EXPECT_STREQ(g_LoadedStage.m_strPath.c_str(), "user_data\\rpl4\\r.rpl4_691");

  PlayDriver replay;
  g_GameValues.nGameMode = 4;
  std::vector<std::vector<uint64_t>> runs(1);
  for (int i = 0; i < 300 && !(runs.size() == 2 && runs[1].size() == kFrames); ++i) {
    const int before = replay.Scene().m_nState;
    replay.Step();
    const int after = replay.Scene().m_nState;
    if (before == 2 && after == 2) runs.back().push_back(DigestPlayState(replay.Scene()).nHash);
    if (before == 2 && after == 1) runs.emplace_back();  // the key log ended: the replay starts over
  }
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0], recorded);
  EXPECT_EQ(runs[1], recorded);
  EXPECT_EQ(replay.Bridge().nCloseRequests, 0);
  EXPECT_TRUE(GetRecordedMessageBoxes().empty());

  // A replay file gone by the time it starts over: the program is asked to close, and
  // the attempt is set up from the stage as loaded meanwhile.
  std::filesystem::remove("user_data/rpl4/r.rpl4_691");
  replay.Scene().SetStage(1, 1);
  EXPECT_EQ(replay.Bridge().nCloseRequests, 1);
  EXPECT_EQ(g_vPlayHero.size(), 1u);
  EXPECT_EQ(g_lPlayChara.size(), 1u);
}

class cHeldKeys : public cDeviceHost {
 public:
  int held = 0;
  bool IsKeyDown(int vk) override { return vk == held; }
  bool ReadJoystick(UINT, JOYSTATE*) override { return false; }
};

// F1 saves the current attempt and F2 the previous one, only when it has frames, only
// when the project allows it and never during playback.
TEST_F(FileRequestTest, ReplaySaveKeys) {
  cHeldKeys keys;
  SetDeviceHost(&keys);
  g_SystemData.m_bReplayKeys = 1;
  g_GameValues.nGameMode = 0;
  g_KeyLog.Reset();
  g_KeyLog.Record(1, 0);
  g_PrevKeyLog.Reset();
  ResetReplaySaveLock();
  EXPECT_EQ(CheckReplaySaveKey(), 0);  // nothing held
  keys.held = VK_F1;
  EXPECT_EQ(CheckReplaySaveKey(), 1);
  keys.held = VK_F2;  // no previous attempt yet: refused
  EXPECT_EQ(CheckReplaySaveKey(), 0);
  g_PrevKeyLog.Record(2, 0);
  EXPECT_EQ(CheckReplaySaveKey(), 1);
  g_GameValues.nGameMode = 4;
  EXPECT_EQ(CheckReplaySaveKey(), 0);
  g_GameValues.nGameMode = 0;
  g_SystemData.m_bReplayKeys = 0;
  EXPECT_EQ(CheckReplaySaveKey(), 0);
  SetDeviceHost(nullptr);
  g_KeyLog.Reset();
  g_PrevKeyLog.Reset();
}

}  // namespace
