/*
 * Checks how the program starts: parsing the command line, choosing the screen mode, and InitGame
 * from reading the project to opening the first scene. The InitGame tests build a small project on
 * disk, then Init installs a cTestStartup as device host and services, runs the start and takes it
 * out again. A failure is judged by the returned flag together with the recorded message boxes and
 * the report file. Each start is followed by UnInitGame, also when it failed, because the start
 * works on global state.
 */
#include "game/app/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/global/globals.h"
#include "data/paths/paths.h"
#include "game/app/scenemgr.h"
#include "game/engine/gameservices.h"
#include "game/state/gamemode.h"
#include "platform/core/msgbox.h"
#include "runtime/base/log.h"
#include "support/scoped_echo.h"
#include "support/temp_folder.h"

namespace {

TEST(GameArgs, CommandLineOfTheProgram) {
  struct Case {
    std::vector<const char*> argv;
    int ok;
    std::string project;
    int show;
    std::string stage;
  };
  // Defaults are an empty project, show 1 and no stage. After "--" a word with a leading dash
  // counts as the stage. Refused are an option without its value, a show value that is no number
  // or too large (12), an empty project, an unknown option and a second stage.
  const Case cases[] = {
      {{"g"}, 1, "", 1, ""},
      {{"g", "--project", "p q", "--show", "5", "data\\stg4\\a.stg4_691"}, 1, "p q", 5, "data\\stg4\\a.stg4_691"},
      {{"g", "--", "-odd name"}, 1, "", 1, "-odd name"},
      {{"g", "--show"}, 0, "", 1, ""},
      {{"g", "--show", "x"}, 0, "", 1, ""},
      {{"g", "--show", "12"}, 0, "", 1, ""},
      {{"g", "--project", ""}, 0, "", 1, ""},
      {{"g", "--fullscreen"}, 0, "", 1, ""},
      {{"g", "a", "b"}, 0, "", 1, ""},
  };
  for (const Case& c : cases) {
    sGameArgs args;
    std::string error;
    const int ok = ParseGameArgs(static_cast<int>(c.argv.size()), c.argv.data(), args, error);
    EXPECT_EQ(ok, c.ok) << c.argv.back();
    if (!ok) {
      EXPECT_FALSE(error.empty());
      // After a refusal only the error text is checked; the contents of args are left open.
      continue;
    }
    EXPECT_EQ(args.strProject, c.project);
    EXPECT_EQ(args.nShow, c.show);
    EXPECT_EQ(args.strStage, c.stage);
  }
}

TEST(ScreenMode, DepthChoiceAndCheck) {
  struct Case {
    // A bpp of 0 leaves the depth open: a window then takes the screen's, and full screen goes by
    // choice. A vsync of 2 follows the drawing mode, on with d3d 1 and off with d3d 0, while 1 and
    // 0 force it on or off.
    int d3d, windowMode, bpp, vsync, screen, bitmap8, choice;
    // refused is 0 for an accepted mode, 1 for the window-mode text and 2 for the general text.
    // The mode is filled in even when refused, so depth and flags are compared in every row.
    int refused, depth, windowed, vsyncOut;
  };
  const Case cases[] = {
      // Window mode takes the screen's depth; 8 and 24 bits are refused with the general text.
      {1, 1, 0, 2, 32, 0, 0, 0, 32, 1, 1},
      {0, 1, 0, 2, 32, 1, 0, 0, 32, 1, 0},
      {0, 1, 0, 2, 8, 1, 0, 2, 8, 1, 0},
      {0, 1, 0, 2, 24, 0, 0, 2, 24, 1, 0},
      // A depth the mode allows but the screen does not run: the window-mode text.
      {0, 1, 32, 0, 16, 0, 0, 1, 32, 1, 0},
      // 8-bit data never goes into a window on a deeper screen.
      {0, 1, 8, 0, 32, 1, 0, 2, 8, 1, 0},
      // Full screen: the system settings' choice.
      {0, 0, 0, 2, 32, 0, 2, 0, 32, 0, 0},
      {0, 0, 0, 1, 32, 1, 2, 0, 8, 0, 1},
      {0, 0, 0, 2, 32, 1, 1, 0, 16, 0, 0},
      {1, 0, 0, 2, 32, 1, 2, 0, 32, 0, 1},
      {1, 0, 8, 2, 32, 1, 0, 2, 8, 0, 1},
  };
  for (const Case& c : cases) {
    SYSTEMINI ini{};
    ini.nDirect3D = c.d3d;
    ini.nWindowMode = c.windowMode;
    ini.nBpp = c.bpp;
    ini.nVSync = c.vsync;
    sScreenMode mode;
    const int refused = ChooseScreenMode(ini, c.screen, c.bitmap8, c.choice, mode);
    SCOPED_TRACE(::testing::Message() << c.d3d << c.windowMode << " bpp " << c.bpp << " screen " << c.screen);
    EXPECT_EQ(refused, c.refused);
    EXPECT_EQ(mode.nBpp, c.depth);
    EXPECT_EQ(mode.bWindowed, c.windowed);
    EXPECT_EQ(mode.bVSync, c.vsyncOut);
  }
  SYSTEMINI ini{};
  ini.nDirect3D = 1;
  // Window mode 2 is a window too, but with a frame the player can resize.
  ini.nWindowMode = 2;
  sScreenMode mode;
  EXPECT_EQ(ChooseScreenMode(ini, 32, 0, 0, mode), 0);
  EXPECT_EQ(mode.bSizingFrame, 1);
}

TEST(MasterVolume, TableBySoundStep) {
  EXPECT_EQ(g_MasterVolume[0], -10000);
  // Step 7 is the one a default cSystemData uses; the start-up test below expects this entry to
  // reach InitSound.
  EXPECT_EQ(g_MasterVolume[7], -150);
  EXPECT_EQ(g_MasterVolume[10], 0);
}

// A device host and services that record and answer as a test wants.
class cTestStartup : public cDeviceHost, public cGameServices {
 public:
  bool askAnswer = true;
  int asked = 0;
  bool drawing = true;
  bool sound = true;
  // Starts at 1, which differs from the expected table entry, so a start that skips InitSound
  // shows up.
  int32_t volume = 1;
  std::string started;
  int screenDepth = 32;
  bool AskDrawMode(int& direct3d) override {
    ++asked;
    // The mode is set even when the answer is a cancel, so a caller must look at the return value
    // first.
    direct3d = 1;
    return askAnswer;
  }
  int ScreenDepth() override { return screenDepth; }
  bool InitDrawing(const sScreenMode&) override { return drawing; }
  bool InitSound(int32_t v) override {
    volume = v;
    return sound;
  }
  int StartFromStageFile(const char* path, int /*latest*/) override {
    // Only the path is recorded; no file is opened, so a stage file with any content will do.
    started = path;
    return 1;
  }
};

// InitGame with hooks as the device host and the services.
bool Init(const char* commandLine, cTestStartup& hooks) {
  // Both globals hold plain pointers to an object of the test, so they are cleared before
  // returning. UnInitGame, which the tests call later, therefore runs without hooks.
  SetGameServices(&hooks);
  SetDeviceHost(&hooks);
  const bool started = InitGame(commandLine, 1, nullptr);
  SetDeviceHost(nullptr);
  SetGameServices(nullptr);
  return started;
}

class StartupTest : public ::testing::Test {
 protected:
  ScopedMessageBoxEcho quietBoxes_{false};
  // Also called by hand for each row of the failure table, so it must rebuild whatever a row
  // removes or changes: folders, data files, System.ini, logs, boxes and the scene.
  void SetUp() override {
    ResetLogsForTest();
    OpenReportFile("Report_Game.txt");
    ClearRecordedMessageBoxes();
    std::filesystem::create_directories("data/database");
    std::filesystem::create_directories("default");
    cDatabase db;
    SetDataVersion(DATA_VERSION, 1);
    ASSERT_TRUE(db.Save());
    ASSERT_TRUE(cSystemData().Save(g_strSystemFile.c_str()));
    ASSERT_TRUE(cWorldMap().Save(g_strWorldMapFile.c_str()));
    ASSERT_TRUE(cCommonPalette().Save(g_strCommonPaletteFile.c_str()));
    // Direct3D=0 avoids the drawing-mode question, and without a Bpp line the window takes the
    // hooks' screen depth of 32, so this set-up starts without a message.
    WriteIni("Direct3D=0\nWindowMode=1\nExit\n");
    g_bTestMode = 0;
    g_GameValues.nScene = SCENE_TITLE;
  }
  void TearDown() override { ResetLogsForTest(); }
  // Static, so the table's lambdas can call it without the fixture. The temporary stream closes at
  // the end of the statement, so the file is complete before InitGame reads it.
  static void WriteIni(const std::string& text) { std::ofstream("System.ini", std::ios::binary) << text; }
  static std::string Report() {
    std::ifstream in("Report_Game.txt", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const auto& box : GetRecordedMessageBoxes()) texts.push_back(box.text);
    return texts;
  }
  TempFolder folder_;
  cTestStartup hooks_;
};

TEST_F(StartupTest, StartsWithTheFixtureProjectAndMakesThePlayerFolders) {
  EXPECT_TRUE(Init("", hooks_));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(std::filesystem::is_directory("user_data/rpl4"));
  EXPECT_TRUE(std::filesystem::is_directory("bmp/hbt"));
  EXPECT_EQ(hooks_.asked, 0);  // Direct3D=0: no question
  EXPECT_EQ(hooks_.volume, g_MasterVolume[7]);
  // The file named no depth; the chosen one is written back to the settings.
  EXPECT_EQ(g_SystemIni.nBpp, 32);
  UnInitGame();
}

TEST_F(StartupTest, FailureTableRowByRow) {
  struct Row {
    const char* name;
    // Runs after the project is rebuilt and before Init, so each row breaks a single thing in a
    // working set-up.
    std::function<void(cTestStartup&)> arrange;
    bool starts;
    // A null pointer means that some box must appear but its text is not compared.
    const char* box;  // the first box shown, "" none
  };
  const Row rows[] = {
      {"no data, no default",
       [](cTestStartup&) {
         std::filesystem::remove_all("data");
         std::filesystem::remove_all("default");
       },
       false, "「data」フォルダの作成に失敗…\n「default」フォルダに問題がある可能性があります。"},
      {"database", [](cTestStartup&) { std::filesystem::remove("data/database/Anime.dat"); }, false, nullptr},
      {"system settings", [](cTestStartup&) { std::filesystem::remove("data/System.dat"); }, false,
       "data\\System.dat の読み込みに失敗…"},
      {"System.ini missing: defaults, asking the drawing mode",
       [](cTestStartup&) { std::filesystem::remove("System.ini"); }, true, "System.ini の読み込みに失敗しました！"},
      {"cancel in the start-up dialog",
       [](cTestStartup& h) {
         WriteIni("Direct3D=2\nWindowMode=1\nExit\n");
         h.askAnswer = false;
       },
       false, ""},
      {"screen mode", [](cTestStartup& h) { h.screenDepth = 16, WriteIni("Direct3D=0\nWindowMode=1\nBpp=32\nExit\n"); },
       false, "画面モードが不正です！\nウインドウモードではSystem.iniの設定と画面の色の設定を合わせて下さい！"},
      {"drawing layer", [](cTestStartup& h) { h.drawing = false; }, false, ""},
      {"8-bit palette file", [](cTestStartup&) { WriteIni("Direct3D=0\nWindowMode=0\nBpp=8\nExit\n"); }, false,
       "bmp\\hbt\\hbt00.dat の読み込みに失敗！"},
      {"sound device: silent", [](cTestStartup& h) { h.sound = false; }, true, ""},
      {"world map", [](cTestStartup&) { std::filesystem::remove("data/WorldMap.dat"); }, false,
       "data\\WorldMap.dat のロードに失敗！"},
      {"common palette", [](cTestStartup&) { std::filesystem::remove("data/CommonPalette.cplt4"); }, false,
       "data\\CommonPalette.cplt4 のロードに失敗！"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // All rows share one test, so the fixture is reset by hand; otherwise the files one row
    // removed would be missing in the next.
    TearDown();
    SetUp();
    cTestStartup hooks;
    row.arrange(hooks);
    EXPECT_EQ(Init("", hooks), row.starts);
    const auto boxes = Boxes();
    if (row.box && row.box[0]) {
      ASSERT_FALSE(boxes.empty());
      EXPECT_EQ(boxes[0], row.box);
    } else if (row.box) {
      EXPECT_TRUE(boxes.empty());
    } else {
      EXPECT_FALSE(boxes.empty());
    }
    UnInitGame();
  }
}

TEST_F(StartupTest, MissingSystemIniAsksAndSilentSoundIsReported) {
  std::filesystem::remove("System.ini");
  hooks_.sound = false;
  EXPECT_TRUE(Init("", hooks_));
  EXPECT_EQ(hooks_.asked, 1);  // the default Direct3D 2 asks
  // The hook's answer has replaced the default 2.
  EXPECT_EQ(g_SystemIni.nDirect3D, 1);
  EXPECT_EQ(g_bSoundSilent, 1);
  EXPECT_NE(Report().find("System.ini の読み込みに失敗しました！"), std::string::npos);
  EXPECT_NE(Report().find("音なし"), std::string::npos);
  UnInitGame();
}

TEST_F(StartupTest, FreeStageTakesTheNewestVersionOrStartsNormally) {
  std::filesystem::create_directories("data/stg4");
  // The stage asked for ends in _691, which does not exist; of 003 and 120 the higher number is
  // taken.
  for (const char* n : {"data/stg4/Stage.stg4_003", "data/stg4/Stage.stg4_120"}) std::ofstream(n) << "x";
  EXPECT_TRUE(Init("data\\stg4\\Stage.stg4_691", hooks_));
  EXPECT_EQ(hooks_.started, "data\\stg4\\Stage.stg4_120");
  EXPECT_EQ(g_GameValues.nScene, SCENE_PLAY);
  EXPECT_EQ(g_GameValues.nGameMode, 3);
  EXPECT_EQ(g_nPlayKind, 2);
  EXPECT_EQ(g_bTestMode, 1);
  UnInitGame();

  // A stage of System.ini that is not there: the title, as if none was named.
  const std::string key = g_SystemData.m_vIniKey[INIKEY_FREESTAGE].m_strKey.Std();
  // The key's name is read from the system data, since the project can define it.
  WriteIni("Direct3D=0\nWindowMode=1\n" + key + "=data\\stg4\\Missing.stg4_691\nExit\n");
  cTestStartup other;
  // The first start left the play scene here, so the title must be set again for the check below
  // to mean anything.
  g_GameValues.nScene = SCENE_TITLE;
  EXPECT_TRUE(Init("", other));
  EXPECT_TRUE(other.started.empty());
  EXPECT_EQ(g_GameValues.nScene, SCENE_TITLE);
  EXPECT_EQ(g_SystemIni.szFreeStage[0], '\0');
  EXPECT_NE(Report().find("「data\\stg4\\Missing.stg4_691」の読み込みに失敗しました！"), std::string::npos);
  EXPECT_TRUE(Boxes().empty());
  UnInitGame();

  // One the person named on the command line: its message in a box, and the start fails.
  cTestStartup named;
  EXPECT_FALSE(Init("data\\stg4\\Typo.stg4_691", named));
  EXPECT_TRUE(named.started.empty());
  // System.ini still names the missing stage, yet the single box is about the command line's,
  // which takes precedence. The list has not been cleared since SetUp, so it also shows that the
  // earlier starts added none.
  EXPECT_EQ(Boxes(), std::vector<std::string>{"「data\\stg4\\Typo.stg4_691」の読み込みに失敗しました！"});
  UnInitGame();
}

}  // namespace
