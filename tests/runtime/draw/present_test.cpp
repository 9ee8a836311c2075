// Presentation, the virtual back buffer, device and surface loss, message boxes.
#include "draw_fixture.h"
#include "platform/core/time.h"
#include "runtime/base/helpers.h"
#include "runtime/draw/ddwin.h"
#include "runtime/system/timers.h"

namespace drawtest {
namespace {

class PresentTest : public DrawTest {
 protected:
  void TearDown() override {
    for (DDSURFACEDATA& sd : m_sd) DDReleaseSurface(&sd);
    ScriptMessageBoxAnswers({});
    DrawTest::TearDown();
  }
  DDSURFACEDATA m_sd[5]{};
};

class PresentD3DTest : public PresentTest {};

TEST_P(PresentD3DTest, DeviceLossRecreatesEveryRegisteredSurface) {
  ASSERT_TRUE(DDCreateSurface(&m_sd[0], 16, 16, 0, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
  ASSERT_TRUE(DDCreateSurface(&m_sd[1], 16, 16, 0, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0));
  Image sheet(64, 4, kGreen);
  sheet.at(0, 0) = kRed;
  LoadSprite(&m_sd[2], sheet, "sheet.bmp", 0);
  LoadSprite(&m_sd[3], sheet, "mirror.bmp", 0, 0, 32, 0);
  Fill(&m_sd[0], kRed);
  Fill(&m_sd[1], kRed);
  ASSERT_EQ(Pixel(&m_sd[3], 31, 0), kRed);

  GfxSimulateDeviceLoss(1);
  EXPECT_EQ(DDPresent(60, 0, nullptr), 0);
  EXPECT_EQ(DDLastShowCommand(), SW_SHOWMINNOACTIVE);
  // Still lost: the surfaces are released and the call is to be repeated.
  EXPECT_EQ(DDRestoreSurface(), 0);
  EXPECT_EQ(m_sd[0].lpDT->lpTexture, nullptr);
  DDBlt(&BackBufferSD, 0, 0, 16, 16, &m_sd[2], 0, 0, 0);  // draws nothing, and does not fail
  EXPECT_EQ(DDRestoreSurface(), 1);
  EXPECT_EQ(DDLastShowCommand(), SW_SHOWNORMAL);

  // An empty video surface comes back cleared and marked lost.
  EXPECT_EQ(m_sd[0].bLost, 1);
  EXPECT_NE(Pixel(&m_sd[0], 3, 3), kRed);
  // A system-memory texture keeps its contents.
  EXPECT_EQ(Pixel(&m_sd[1], 3, 3), kRed);
  // Bitmaps are loaded again, mirrored again.
  EXPECT_EQ(Pixel(&m_sd[2], 0, 0), kRed);
  EXPECT_EQ(Pixel(&m_sd[3], 31, 0), kRed);
  EXPECT_EQ(Pixel(&m_sd[3], 0, 0), kGreen);
  // Drawing works again, and the frame presents.
  Fill(&BackBufferSD, kBlue);
  DDBlt(&BackBufferSD, 0, 0, 16, 16, &m_sd[2], 0, 0, 0);
  EXPECT_EQ(Pixel(&BackBufferSD, 0, 0), kRed);
  EXPECT_EQ(DDPresent(60, 0, nullptr), 1);
}

TEST_P(PresentD3DTest, VirtualBackBufferTakesTheFrameAndHandsItBack) {
  auto realBack = [&](int x, int y) {
    D3DLOCKED_RECT lr{};
    EXPECT_EQ(BackBufferSD.lpDT->lpSurface->LockRect(&lr, nullptr, 0), D3D_OK);
    const BYTE* row = static_cast<const BYTE*>(lr.pBits) + static_cast<ptrdiff_t>(y) * lr.Pitch;
    const DWORD p = M().nBpp == 16 ? reinterpret_cast<const WORD*>(row)[x] : reinterpret_cast<const DWORD*>(row)[x];
    BackBufferSD.lpDT->lpSurface->UnlockRect();
    return p;
  };
  Fill(&BackBufferSD, kBlue);
  const DWORD blue = realBack(5, 5);
  D3DUseVirBackBuffer(1);
  Fill(&BackBufferSD, kRed);  // lands in the virtual back buffer
  EXPECT_EQ(realBack(5, 5), blue);
  EXPECT_EQ(Pixel(&BackBufferSD, 5, 5), kRed);  // reads are redirected as well
  // Presenting copies the virtual back buffer to the real one.
  EXPECT_EQ(DDPresent(0, 0, nullptr), 1);
  const DWORD red = realBack(5, 5);
  EXPECT_NE(red, blue);
  Fill(&BackBufferSD, kGreen);
  EXPECT_EQ(realBack(5, 5), red);
  // Switching it off hands the frame it holds to the back buffer.
  D3DUseVirBackBuffer(0);
  EXPECT_NE(realBack(5, 5), red);
  EXPECT_EQ(Pixel(&BackBufferSD, 5, 5), kGreen);
}

TEST_P(PresentD3DTest, PresentWaitsOnThePacerUnlessVSync) {
  ResetFrameTimersForTest();
  SetManualClock(true, 5000);
  EXPECT_EQ(DDPresent(60, 0, nullptr), 1);
  EXPECT_EQ(DDPresent(60, 0, nullptr), 1);
  EXPECT_GE(timeGetTime(), 5016u);  // the second frame waited for its turn
  const DWORD before = timeGetTime();
  g_DD.bVSync = 1;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(DDPresent(60, 0, nullptr), 1);
  EXPECT_EQ(timeGetTime(), before);
  g_DD.bVSync = 0;
  SetManualClock(false, 0);
  ResetFrameTimersForTest();
}

INSTANTIATE_TEST_SUITE_P(Modes, PresentD3DTest, testing::Values(kD3D16, kD3D32), ModeName);

TEST_P(PresentTest, FullScreenMessageBoxReturnsTheButtonPressed) {
  ScriptMessageBoxAnswers({IDNO, IDYES});
  EXPECT_EQ(DDMesBox("question", "caption", MB_YESNO), IDNO);
  // The runtime's message box goes through the layer while it runs full screen.
  EXPECT_EQ(MesBox("again", "caption", MB_YESNO), IDYES);
  const auto boxes = GetRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "question");
  // The cursor is hidden again after the box.
  EXPECT_LT(DDShowCursor(FALSE), 0);
  DDShowCursor(TRUE);
}

TEST_P(PresentTest, DirectDrawRestoresLostSurfacesOfTheTable) {
  if (M().bD3D) {
    EXPECT_TRUE(DDRestore());  // a no-op under Direct3D
    return;
  }
  const std::string file = WriteSprite(Image(8, 8, kRed), "keep.bmp");
  DDSURFACEINFO info[2]{};
  std::snprintf(info[0].szFileName, sizeof(info[0].szFileName), "%s", "E");
  info[0].nWidth = info[0].nHeight = 8;
  std::snprintf(info[1].szFileName, sizeof(info[1].szFileName), "%s", file.c_str());
  // The table the game hands to DDInit.
  g_DD.lpSurfaceTable = m_sd;
  g_DD.lpSurfaceInfo = info;
  g_DD.nSurfaceCount = 2;
  const int all[] = {0, 1};
  ASSERT_TRUE(DDReloadSurfaces(m_sd, all, 2));
  Fill(&m_sd[0], kGreen);

  GfxSimulateDeviceLoss(1);
  EXPECT_TRUE(DDRestore());
  EXPECT_EQ(m_sd[0].bLost, 1);
  EXPECT_EQ(Pixel(&m_sd[1], 3, 3), kRed);
  EXPECT_EQ(m_sd[1].bLost, 0);
  g_DD.lpSurfaceTable = nullptr;
  g_DD.lpSurfaceInfo = nullptr;
  g_DD.nSurfaceCount = 0;
}

INSTANTIATE_TEST_SUITE_P(Modes, PresentTest, testing::Values(kD3D32, kDD8, kDD16, kDD32), ModeName);

}  // namespace
}  // namespace drawtest
