#include "game/app/winmain.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "data/global/globals.h"
#include "data/paths/paths.h"
#include "game/app/programservices.h"
#include "game/app/scene.h"
#include "game/app/scenefactory.h"
#include "game/engine/sceneplay.h"
#include "game/state/devicehost.h"
#include "game/state/globals.h"
#include "platform/core/msgbox.h"
#include "platform/core/sync.h"
#include "platform/core/threads.h"
#include "runtime/base/log.h"
#include "runtime/base/mainwnd.h"
#include "support/runtime_folder.h"
#include "support/scoped_echo.h"
#include "support/temp_folder.h"

namespace {

// The device host: a drawing layer that starts (or not) without a window, and frames
// counted as they are presented.
class cCountingHost : public cDeviceHost {
 public:
  bool draw = true;
  bool InitDrawing(const sScreenMode&) override { return draw; }
  std::atomic<int> frames{0};
  std::atomic<int> titleRuns{0};
  std::atomic<int> playFrames{0};
  int Present() override {
    ++frames;
    if (g_GameValues.nScene == SCENE_TITLE && g_SceneMgr.Current()) ++titleRuns;
    if (g_GameValues.nScene == SCENE_PLAY && g_pScenePlay && g_pScenePlay->m_nState >= 2) ++playFrames;
    return 1;
  }
};

// The fixture has no drawing layer and no pictures: loading a scene's pictures succeeds
// with nothing to load, so a scene that asks to close has a reason of its own.
class cNoPicturesSceneEnv : public cProgramServices {
 public:
  bool AskDrawMode(int& direct3d) override {
    direct3d = 1;
    return true;
  }
  // The fixture's window counts as full screen: no window place is kept.
  bool IsWindowMode() override { return false; }
  std::atomic<int> closes{0};
  bool ReloadSurfaces(int) override { return true; }
  bool AddSceneSurface(int, int, int) override { return true; }
  void RequestClose() override {
    ++closes;
    cProgramServices::RequestClose();
  }
};

class GameRunTest : public ::testing::Test {
 protected:
  ScopedMessageBoxEcho quietBoxes_{false};
  void SetUp() override {
    ResetLogsForTest();
    ClearRecordedMessageBoxes();
    std::filesystem::create_directories("data/database");
    std::filesystem::create_directories("default");
    SetDataVersion(DATA_VERSION, 1);
    ASSERT_TRUE(cDatabase().Save());
    ASSERT_TRUE(cSystemData().Save(g_strSystemFile.c_str()));
    ASSERT_TRUE(cWorldMap().Save(g_strWorldMapFile.c_str()));
    ASSERT_TRUE(cCommonPalette().Save(g_strCommonPaletteFile.c_str()));
    std::ofstream("System.ini", std::ios::binary) << "Direct3D=0\nWindowMode=1\nExit\n";
    g_GameValues.nScene = SCENE_TITLE;
    SetGameServices(&env_);
    SetDeviceHost(&host_);
    parts_.createScene = &CreateGameScene;
    parts_.strCloseSocket = folder_.File("close.sock");
  }
  void TearDown() override {
    SetGameServices(nullptr);
    SetDeviceHost(nullptr);
    ResetLogsForTest();
  }
  static std::string Report() {
    std::ifstream in("Report_Game.txt", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  TempFolder folder_;
  // The single-instance lock of a test of its own: the tests of this fixture (and other
  // programs' game runs) may run at the same time.
  ScopedRuntimeFolder runtime_{folder_.Path().string()};
  cNoPicturesSceneEnv env_;
  cCountingHost host_;
  sGameParts parts_;
};

TEST_F(GameRunTest, RunsTheTitleUntilEscAndEndsCleanly) {
  std::atomic<int> code{-1};
  std::thread main([&] { code = GameWinMain("", 1, parts_); });
  for (int i = 0; i < 20000 && host_.titleRuns < 30; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_GE(host_.titleRuns, 30);
  EXPECT_EQ(env_.closes, 0);  // the title runs until Esc and never asks to close by itself
  HWND hwnd = GetMainWindow();
  ASSERT_TRUE(hwnd);
  PostMessageA(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
  main.join();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(GetMainWindow(), nullptr);
  EXPECT_FALSE(thGame.m_hThread);  // the game thread was ended on WM_CLOSE
  EXPECT_NE(Report().find("App : ver 691"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists("user_data/Window.dat") == false);  // full screen: no place kept
}

TEST_F(GameRunTest, AStageOnTheCommandLinePlaysInTestMode) {
  std::filesystem::create_directories("data/stg4");
  cStage stage;
  cEdChara hero;
  hero.m_sGraphic = 1;
  hero.m_cControl = 0;
  stage.SetCharaCellXY(2, 3, hero);
  ASSERT_EQ(stage.Save("data\\stg4\\t.stg4_691"), 1);
  std::atomic<int> code{-1};
  std::thread main([&] { code = GameWinMain("data\\stg4\\t.stg4_691", 1, parts_); });
  for (int i = 0; i < 20000 && host_.playFrames < 60; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_GE(host_.playFrames, 60);
  EXPECT_EQ(host_.titleRuns, 0);
  EXPECT_EQ(g_GameValues.nGameMode, 3);
  PostMessageA(GetMainWindow(), WM_KEYDOWN, VK_ESCAPE, 0);
  main.join();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(g_pScenePlay, nullptr);  // destroyed at shut-down
}

TEST_F(GameRunTest, AFailedStartEndsWithItsOwnCodeAndNoThread) {
  host_.draw = false;
  EXPECT_EQ(GameWinMain("", 1, parts_), GAME_START_FAILED);
  EXPECT_NE(GAME_START_FAILED, 0);
  EXPECT_EQ(host_.frames, 0);
  EXPECT_FALSE(thGame.m_hThread);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

// No private runtime folder for the single-instance lock (every place it could be is open
// to others): the start says so, in a box and in the report, and ends with a failure
// code instead of a silent 0.
TEST_F(GameRunTest, AnUnusablePrivateFolderIsToldAndFailsTheStart) {
  namespace fs = std::filesystem;
  const fs::path shared = folder_.Path() / "tmp", cache = folder_.Path() / "cache";
  for (const fs::path& taken : {folder_.Path() / "quillmoor", shared / ("quillmoor-" + std::to_string(getuid())),
                                cache / "quillmoor-runtime"}) {
    fs::create_directories(taken);
    fs::permissions(taken, fs::perms::all);  // open to others
  }
  SetSharedTempRootForTests(shared.string());
  const char* oldCache = std::getenv("XDG_CACHE_HOME");
  const std::string keptCache = oldCache ? oldCache : "";
  setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  const int code = GameWinMain("", 1, parts_);
  SetSharedTempRootForTests("");
  if (oldCache) {
    setenv("XDG_CACHE_HOME", keptCache.c_str(), 1);
  } else {
    unsetenv("XDG_CACHE_HOME");
  }
  EXPECT_NE(code, 0);
  EXPECT_EQ(host_.frames, 0);
  const auto boxes = GetRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("作業用フォルダが使用出来ません！"), std::string::npos);
  EXPECT_NE(boxes[0].text.find("open to other users"), std::string::npos);
  EXPECT_NE(Report().find("作業用フォルダが使用出来ません！"), std::string::npos);
}

}  // namespace
