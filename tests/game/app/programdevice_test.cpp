#include "game/app/programdevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "game/app/gamefonts.h"
#include "game/app/gameicon.h"
#include "game/app/mainwnd.h"
#include "game/app/palette8.h"
#include "game/app/programservices.h"
#include "game/app/rankdraw.h"
#include "game/app/restore.h"
#include "game/app/startup.h"
#include "game/state/gamemode.h"
#include "game/state/globals.h"
#include "platform/gfx/gfxcontrol.h"
#include "platform/host/host.h"
#include "platform/ui/winuser.h"
#include "runtime/draw/ddblt.h"
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddsurface.h"
#include "support/temp_folder.h"
#include "testbed/bmp_file.h"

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
    // The one surface start-up loads from a file.
    std::filesystem::create_directories("bmp");
    BmpSpec debug;
    debug.width = debug.height = 16;
    debug.pixel = [](int x, int y) { return static_cast<std::uint32_t>(x * 16 + y); };
    ASSERT_TRUE(WriteBmpFile("bmp/Debug.bmp", debug));
    // The palette bitmap: grey n is colour n, in its colour table and, for screens
    // without a palette, in the pixels of rows 8-23.
    std::filesystem::create_directories("bmp/plt");
    BmpSpec palette;
    palette.bitCount = 8;
    palette.width = 16;
    palette.height = 24;
    for (std::uint32_t i = 0; i < 256; ++i) palette.palette.push_back(i * 0x010101u);
    palette.pixel = [](int x, int y) { return y < 8 ? 0u : static_cast<std::uint32_t>((y - 8) * 16 + x); };
    ASSERT_TRUE(WriteBmpFile("bmp/plt/Palette.bmp", palette));
  }
  void TearDown() override {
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
  cProgramDeviceHost startup_;
  cProgramDeviceHost host_;
};

TEST_F(ProgramDrawingTest, RefusedDirect3DFallsBackToDirectDrawWithTheSameMode) {
  GfxSetDirect3DAvailable(false);
  g_SystemIni.nDirect3D = 1;
  ASSERT_TRUE(startup_.InitDrawing(WindowMode()));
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

namespace {

TEST_F(ProgramDrawingTest, Direct3DLinksTheCopyEntriesAndAMissingFirstSurfaceStopsTheStart) {
  g_SystemIni.nDirect3D = 1;
  ASSERT_TRUE(startup_.InitDrawing(WindowMode()));
  ASSERT_TRUE(DDIsD3D());
  EXPECT_EQ(g_DefaultSurfaceInfo[3].lpMirrorSD, &g_DefaultSD[2]);  // the copy of "bmp\Block.bmp"
  EXPECT_EQ(g_DefaultSurfaceInfo[2].lpMirrorSD, nullptr);
  EXPECT_FALSE(lpDTCon->strTexError.IsEmpty());
  startup_.UnInitDrawing();
  std::filesystem::remove("bmp/Debug.bmp");
  EXPECT_FALSE(startup_.InitDrawing(WindowMode()));
}

}  // namespace

namespace {

// Every mode loads the drawing layer's palette: the fonts' colours are palette colours.
// A DirectDraw window at 32 bits once left it empty, and its texts took black, the
// transparent colour, and were not seen.
TEST_F(ProgramDrawingTest, EveryModeLoadsThePaletteTheFontsTakeTheirColoursFrom) {
  for (int direct3d : {0, 1}) {
    SCOPED_TRACE(direct3d);
    g_SystemIni.nDirect3D = direct3d;
    std::memset(PaletteTable, 0, sizeof PaletteTable);
    ASSERT_TRUE(startup_.InitDrawing(WindowMode()));
    EXPECT_EQ(DDIsD3D(), direct3d == 1);
    EXPECT_EQ(PaletteTable[241].peRed, 241);
    EXPECT_EQ(PaletteTable[241].peBlue, 241);
    EXPECT_EQ(g_SavedPalette[241].peGreen, 241);
    ASSERT_TRUE(g_GameFont);
    EXPECT_NE(g_GameFont[1].m_dwColor & 0xFFFFFFu, 0u);
    startup_.UnInitDrawing();
  }
  std::filesystem::remove("bmp/plt/Palette.bmp");
  EXPECT_FALSE(startup_.InitDrawing(WindowMode()));
}

// The main window shows the program file's icon from start-up to shut-down.
TEST_F(ProgramDrawingTest, TheMainWindowShowsTheProgramsIconUntilShutDown) {
  RegisterGameIcon();
  g_SystemIni.nDirect3D = 0;
  ASSERT_TRUE(startup_.InitDrawing(WindowMode()));
  HWND hwnd = g_MainWindow.m_hWnd;
  ASSERT_NE(g_hGameIcon, nullptr);
  EXPECT_EQ(SendMessageA(hwnd, WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(g_hGameIcon));
  EXPECT_EQ(SendMessageA(hwnd, WM_GETICON, ICON_SMALL, 0), reinterpret_cast<LRESULT>(g_hGameIcon));
  SetDeviceHost(&startup_);
  UnInitGame();
  SetDeviceHost(nullptr);
  EXPECT_EQ(g_hGameIcon, nullptr);
  EXPECT_EQ(SendMessageA(hwnd, WM_GETICON, ICON_BIG, 0), 0);
  UiSetProgramIcon(nullptr, 0, 0);
}

// A repaint shows the frame last presented, not the back buffer the next frame is being
// drawn into (the game thread draws while the main thread repaints).
TEST_F(ProgramDrawingTest, UnderDirectDrawAPaintShowsTheLastFrameAndTheTrackSizesAreTheWindows) {
  g_SystemIni.nDirect3D = 0;
  ASSERT_TRUE(startup_.InitDrawing(WindowMode()));
  HWND hwnd = g_MainWindow.m_hWnd;
  g_bInitialised = 1;
  IDirectDrawSurface7* back = BackBufferSD.lpDD->lpDDS;
  const auto fill = [&](DWORD colour) {
    DDBLTFX fx{};
    fx.dwSize = sizeof(fx);
    fx.dwFillColor = colour;
    ASSERT_EQ(back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
  };
  const auto lastFrameCentre = [] {
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(HostGetLastFrame(px, w, h));
    return px.empty()
               ? 0u
               : px[static_cast<size_t>(h / 2) * static_cast<size_t>(w) + static_cast<size_t>(w / 2)] & 0xFFFFFFu;
  };
  // Before any frame a repaint shows what the window's place holds.
  auto before = HostFrameCount();
  SendMessageA(hwnd, WM_PAINT, 0, 0);
  EXPECT_GT(HostFrameCount(), before);
  fill(0x00FF0000u);
  EXPECT_EQ(host_.Present(), 1);
  fill(0x0000FF00u);  // half-way through the next frame
  before = HostFrameCount();
  SendMessageA(hwnd, WM_PAINT, 0, 0);
  EXPECT_GT(HostFrameCount(), before);
  EXPECT_EQ(lastFrameCentre(), 0x00FF0000u);
  g_bInitialised = 0;
  MINMAXINFO info{};
  SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_GT(info.ptMaxTrackSize.x, 0);
  EXPECT_GT(info.ptMinTrackSize.y, 0);
}

}  // namespace

namespace {

// The results panel is as wide as its longest label and value: its frame stands right of
// 16 x (digits + label characters + 3) dots.
TEST_F(ProgramDrawingTest, TheStageResultsPanelIsAsWideAsItsLabelsAndValues) {
  g_SystemIni.nDirect3D = 0;
  ASSERT_TRUE(startup_.InitDrawing(WindowMode()));
  const cSystemData savedSystem = g_SystemData;
  g_nPlayKind = 0;
  cSysRanking& story = g_SystemData.m_vRanking.At(0);
  for (int k = 0; k < 5; ++k) story.m_vItem.At(k) = 1;
  g_SystemData.m_vTerms.At(5) = "スコア";
  g_SystemData.m_vTerms.At(7) = "クリア時間";  // 5 characters
  g_PlayStage.m_vRankItem.assign(5, 0);
  g_PlayStage.m_vRankItem.At(0) = 1;
  g_PlayStage.m_vRankItem.At(2) = 1;  // the clear time: 8 digits wide
  g_SaveData.m_nScore = 12345;
  // Frame and text in colours of their own (no palette was loaded).
  PaletteTable[240] = PALETTEENTRY{255, 0, 0, 0};
  PaletteTable[241] = PALETTEENTRY{0, 255, 0, 0};
  DDFillSurface(&BackBufferSD, 0);
  const int rows[5] = {-1, -1, -1, -1, -1};
  DrawStageEndRanking(&BackBufferSD, 100, 100, rows);
  cSurfaceLock lock(&BackBufferSD);
  ASSERT_TRUE(lock.IsLocked());
  const std::uint32_t blank = lock.Row<std::uint32_t>(300)[10];
  const int right = 100 + 16 * (8 + 5 + 3);
  EXPECT_NE(lock.Row<std::uint32_t>(110)[right], blank);  // the frame's right side
  EXPECT_EQ(lock.Row<std::uint32_t>(110)[right + 2], blank);
  EXPECT_EQ(lock.Row<std::uint32_t>(100 + 2 * 16 + 2)[150], blank);  // two lines high
  lock.Unlock();
  PaletteTable[240] = PaletteTable[241] = PALETTEENTRY{};
  g_SystemData = savedSystem;
}

}  // namespace

namespace {

std::vector<std::uint32_t> BackBufferPixels() {
  std::vector<std::uint32_t> px;
  cSurfaceLock lock(&BackBufferSD);
  if (!lock.IsLocked()) return px;
  for (int y = 0; y < BackBufferSD.nHeight; ++y) {
    const std::uint32_t* row = lock.Row<std::uint32_t>(y);
    px.insert(px.end(), row, row + BackBufferSD.nWidth);
  }
  return px;
}

// The engine's ranking request: table -1 is the results panel, a table number that table of
// the loaded ranking with its new row marked; nothing without a surface or for a table
// outside the ranking.
TEST_F(ProgramDrawingTest, TheEnginesRankingRequestDrawsThePanelOrOneTable) {
  g_SystemIni.nDirect3D = 0;
  ASSERT_TRUE(startup_.InitDrawing(WindowMode()));
  const cSystemData savedSystem = g_SystemData;
  g_nPlayKind = 0;
  g_SystemData.m_vRanking.At(0).m_vItem.At(0) = 1;
  g_PlayStage.m_vRankItem.assign(5, 0);
  g_PlayStage.m_vRankItem.At(0) = 1;
  g_Ranking.SetDefault();
  PaletteTable[240] = PALETTEENTRY{255, 0, 0, 0};
  PaletteTable[241] = PALETTEENTRY{0, 255, 0, 0};
  cProgramServices bridge;
  V<int> rows(5, -1);
  rows[0] = 3;
  DDFillSurface(&BackBufferSD, 0);
  const std::vector<std::uint32_t> blank = BackBufferPixels();
  ASSERT_FALSE(blank.empty());
  bridge.DrawStageEndRanking(nullptr, 100, 100, -1, rows);
  bridge.DrawStageEndRanking(&BackBufferSD, 100, 100, 5, rows);
  EXPECT_EQ(BackBufferPixels(), blank);

  bridge.DrawStageEndRanking(&BackBufferSD, 100, 100, -1, rows);
  const std::vector<std::uint32_t> panel = BackBufferPixels();
  EXPECT_NE(panel, blank);
  DDFillSurface(&BackBufferSD, 0);
  const int marked[5] = {3, -1, -1, -1, -1};
  DrawStageEndRanking(&BackBufferSD, 100, 100, marked);
  EXPECT_EQ(BackBufferPixels(), panel);

  DDFillSurface(&BackBufferSD, 0);
  bridge.DrawStageEndRanking(&BackBufferSD, 184, 64, 0, rows);
  const std::vector<std::uint32_t> table = BackBufferPixels();
  EXPECT_NE(table, blank);
  DDFillSurface(&BackBufferSD, 0);
  DrawRankTable(g_Ranking.m_vTable.At(0), &BackBufferSD, 184, 64, 0, 3);
  EXPECT_EQ(BackBufferPixels(), table);
  PaletteTable[240] = PaletteTable[241] = PALETTEENTRY{};
  g_SystemData = savedSystem;
}

}  // namespace
