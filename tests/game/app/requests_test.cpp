// The main thread's file requests of the program: the stage-file and replay dialogs.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/global/globals.h"
#include "game/app/programhooks.h"
#include "game/state/globals.h"
#include "platform/core/msgbox.h"
#include "platform/ui/filedlg.h"
#include "support/temp_folder.h"

namespace {

class FileRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories("data/stg4");
    std::filesystem::create_directories("user_data/rpl4");
    SetDataVersion(DATA_VERSION, 1);
    SetMessageBoxEcho(false);
    ClearRecordedMessageBoxes();
    g_SystemIni = SYSTEMINI{};
  }
  void TearDown() override {
    UiSetFileDialogScript(nullptr);
    ClearRecordedMessageBoxes();
    SetMessageBoxEcho(true);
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
  EXPECT_EQ(services_.OpenStage(), 0);
  EXPECT_EQ(lastTitle_, "ステージファイルの読み込み");
  EXPECT_EQ(lastFolder_, "data\\stg4\\");
  // A damaged stage file and a damaged replay: their loaders show a message; Ok is 0.
  TempFolder::WriteBytes("data/stg4/bad.stg4_691", {1, 2, 3});
  Answer(true, "data\\stg4", "bad.stg4_691");
  EXPECT_EQ(services_.OpenStage(), 0);
  TempFolder::WriteBytes("data/stg4/bad.rpl4_691", {1, 2, 3});
  Answer(true, "data\\stg4", "bad.rpl4_691");
  EXPECT_EQ(services_.OpenStage(), 0);
  g_SystemIni.bEnglish = 1;
  Answer(true, "user_data\\rpl4", "bad.rpl4_691");
  EXPECT_EQ(services_.OpenReplay(), 0);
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
  EXPECT_EQ(services_.OpenStage(), 1);
  EXPECT_EQ(g_SaveData.m_nStageNumber, 1);
  EXPECT_NE(std::string(g_SaveData.m_strStageKey.c_str()).find("a"), std::string::npos);
}

}  // namespace
