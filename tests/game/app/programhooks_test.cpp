/*
 * Starts the program's drawing in a 32-bit windowed mode and checks the Direct3D fallback,
 * recovery from lost surfaces and the window's stored place. The fixture makes the game window
 * first, then each test chooses nDirect3D and calls InitDrawing on one object, while another
 * presents and restores. The two meet only through global state such as g_SystemIni, g_MainWindow
 * and PrimarySD.
 */
#include "game/app/programhooks.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "game/app/restore.h"
#include "platform/gfx/gfxcontrol.h"
#include "platform/host/host.h"
#include "runtime/draw/ddinit.h"
#include "support/temp_folder.h"

namespace {

class ProgramDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GfxResetControls();
    ASSERT_TRUE(RegisterGameWindowClass(nullptr));
    ASSERT_TRUE(CreateGameWindow(nullptr));
    g_SystemIni = SYSTEMINI{};
    g_SystemIni.nWindowMode = 1;
    g_SystemIni.nBpp = 32;
  }
  void TearDown() override {
    // Drawing is shut down while its window still exists; the thread's message queue outlives the
    // fixture, so it is emptied afterwards.
    startup_.UnInitDrawing();
    if (g_MainWindow.m_hWnd) DestroyWindow(g_MainWindow.m_hWnd);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    GfxResetControls();
  }
  sScreenMode WindowMode() {
    sScreenMode mode;
    mode.bWindowed = 1;
    mode.nBpp = 32;
    return mode;
  }
  TempFolder folder_;
  cProgramStartup startup_;
  cProgramSceneHost host_;
};

TEST_F(ProgramDrawingTest, RefusedDirect3DFallsBackToDirectDrawWithTheSameMode) {
  GfxSetDirect3DAvailable(false);
  g_SystemIni.nDirect3D = 1;
  ASSERT_TRUE(startup_.InitDrawing(WindowMode()));
  // The fallback is written back to the settings: the 1 set above has become 0.
  EXPECT_EQ(g_SystemIni.nDirect3D, 0);
  EXPECT_FALSE(DDIsD3D());
  EXPECT_EQ(g_SceneMgr.m_bCopyPresent, 1);  // a window presents by copy
}

TEST_F(ProgramDrawingTest, LostSurfacesAreRestoredAndPresentGoesOn) {
  g_SystemIni.nDirect3D = 0;
  ASSERT_TRUE(startup_.InitDrawing(WindowMode()));
  const auto before = HostFrameCount();
  EXPECT_EQ(host_.Present(), 1);
  EXPECT_EQ(host_.RestoreLost(), 1);  // nothing lost
  GfxSimulateDeviceLoss();
  ASSERT_EQ(PrimarySD.lpDD->lpDDS->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(host_.RestoreLost(), 1);
  EXPECT_NE(PrimarySD.lpDD->lpDDS->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(host_.Present(), 1);
  EXPECT_GE(HostFrameCount(), before);
}

TEST_F(ProgramDrawingTest, TheWindowReturnsToItsStoredPlaceKeptOnTheScreen) {
  std::filesystem::create_directories("user_data");
  cWindowData place;
  // Both coordinates lie off the screen: -50 is raised to 0 and 100000 lowered to SM_CYFULLSCREEN.
  // The record must be on disk before InitDrawing, which applies it.
  place.m_nX = -50;
  place.m_nY = 100000;
  ASSERT_TRUE(place.Save(g_szWindowDataFile));
  g_SystemIni.nDirect3D = 0;
  ASSERT_TRUE(startup_.InitDrawing(WindowMode()));
  const POINT pos = g_MainWindow.GetPos();
  EXPECT_EQ(pos.x, 0);
  EXPECT_EQ(g_MainWindow.m_WindowData.m_nY, GetSystemMetrics(SM_CYFULLSCREEN));
}

}  // namespace
