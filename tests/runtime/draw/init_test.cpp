// Start-up and release of the drawing layer.
#include <fstream>
#include <sstream>

#include "draw_fixture.h"
#include "platform/core/files.h"
#include "runtime/base/helpers.h"
#include "runtime/draw/ddwin.h"
#include "support/scoped_echo.h"

namespace drawtest {
namespace {

// Tests start the layer themselves through Init, so one test can go through several starts and
// releases.
class InitTest : public testing::Test {
 protected:
  ScopedMessageBoxEcho quietBoxes_{false};
  // Controls, recorded boxes and logs live outside the fixture, so leftovers of an earlier test
  // are cleared before the report file is opened. Checks for no boxes or for an absent report line
  // depend on this.
  void SetUp() override {
    GfxResetControls();
    ClearRecordedMessageBoxes();
    ResetLogsForTest();
    m_report = m_tmp.Path("Report.txt");
    OpenReportFile(m_report.c_str());
  }
  // Runs after a failed ASSERT and after tests that have already called DDUnInit, so the release
  // has to accept a layer that is not running.
  void TearDown() override {
    DDUnInit();
    ResetLogsForTest();
    GfxResetControls();
  }
  bool Init(int bD3D, int nBpp, int nWindowMode, int bVSync = 0, int bRefreshRate = 0) {
    return DDInit(bD3D, TestWindow(), 640, 480, nBpp, bVSync, nWindowMode, 1, 60, bRefreshRate, nullptr, nullptr, 0);
  }
  // Reads the whole file anew at each call. The lines of a start remain after DDUnInit, so a
  // search can also match an earlier start of the same test.
  std::string Report() {
    std::ifstream in(HostPath(m_report.c_str()), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  TempDir m_tmp;
  std::string m_report;
};

TEST_F(InitTest, Direct3DStartsWithTheFormatsOfItsDepthAndMode) {
  struct Case {
    int nBpp, nWindowMode;
    D3DFORMAT back, tex;
    // -1 skips the channel checks. R5G6B5 has red at bit 11 and green up to 63; A1R5G5B5 has red
    // at bit 10 and green up to 31.
    int backShiftR, backMaxG;
    const char* name;
  };
  const Case cases[] = {
      {16, 0, D3DFMT_R5G6B5, D3DFMT_A1R5G5B5, 11, 63, "R5G6B5"},
      {16, 1, D3DFMT_A1R5G5B5, D3DFMT_A1R5G5B5, 10, 31, "A1R5G5B5"},
      {32, 0, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, -1, -1, "X8R8G8B8"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Init(1, c.nBpp, c.nWindowMode)) << c.name;
    EXPECT_EQ(lpDTCon->fmtBackBuffer, c.back);
    EXPECT_EQ(lpDTCon->fmtTexture, c.tex);
    if (c.backShiftR >= 0) {
      EXPECT_EQ(BackBufferFormat.nShiftR, c.backShiftR);
      EXPECT_EQ(BackBufferFormat.nMaxG, c.backMaxG);
    }
    EXPECT_EQ(lpDTCon->d3dpp.Windowed, c.nWindowMode == 1 ? TRUE : FALSE);
    // Direct3D accepts a refresh rate in full screen only; a windowed device has to pass 0.
    EXPECT_EQ(lpDTCon->d3dpp.FullScreen_RefreshRateInHz, c.nWindowMode == 1 ? 0u : 60u);
    EXPECT_EQ(lpDTCon->nNextSerial, 3);  // the virtual back buffer and the work surface
    EXPECT_STREQ(BackBufferSD.szSurfaceType, "BackBuffer");
    EXPECT_STREQ(VirBackBufferSD.szSurfaceType, "VirBackBuffer");
    EXPECT_STREQ(WorkSD.szSurfaceType, "WorkSD");
    EXPECT_EQ(lpDTCon->dwAlphaOp, static_cast<DWORD>(D3DTOP_SELECTARG1));
    EXPECT_NE(Report().find(c.name), std::string::npos);
    DDUnInit();
    EXPECT_EQ(lpDTCon, nullptr);
  }
  EXPECT_NE(Report().find("Device HAL-HARD"), std::string::npos);
}

TEST_F(InitTest, Direct3DRefusalsAndTheDirectDrawFallback) {
  EXPECT_FALSE(Init(1, 24, 0));  // no such depth under Direct3D
  // The release has to cope with a failed start, because the fallback below goes through the same
  // sequence.
  DDUnInit();
  // With hardware vertex processing refused, the start still succeeds and the report names the
  // software kind.
  GfxSetRefuseHardwareVertexProcessing(true);
  ASSERT_TRUE(Init(1, 32, 0));
  EXPECT_NE(Report().find("Device HAL-SOFT"), std::string::npos);
  DDUnInit();
  // The game's fallback: Direct3D fails, the layer is released and DirectDraw starts.
  GfxSetDirect3DAvailable(false);
  EXPECT_FALSE(Init(1, 32, 0));
  DDUnInit();
  ASSERT_TRUE(Init(0, 32, 0));
  EXPECT_FALSE(DDIsD3D());
  EXPECT_NE(lpDDCon, nullptr);
  DDSURFACEDATA sd{};
  ASSERT_TRUE(DDCreateSurface(&sd, 8, 8, 0, 0, 0, nullptr, 0));
  EXPECT_NE(sd.lpDD, nullptr);
  EXPECT_EQ(sd.lpDT, nullptr);
  // The record is a local, so it is released before it goes out of scope and before TearDown
  // releases the layer.
  DDReleaseSurface(&sd);
}

TEST_F(InitTest, WindowWithVSyncKeepsTheDesktopAndPresentsOnTheRetrace) {
  ASSERT_TRUE(Init(1, 32, 1, 1));
  EXPECT_EQ(lpDTCon->d3dpp.PresentationInterval, D3DPRESENT_INTERVAL_DEFAULT);
  // Checked before the second start, while the report holds the lines of this one alone.
  EXPECT_EQ(Report().find("ChangeDisplaySettings"), std::string::npos);
  DDUnInit();
  ASSERT_TRUE(Init(1, 32, 1, 0));
  EXPECT_EQ(lpDTCon->d3dpp.PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
}

TEST_F(InitTest, DirectDrawFullScreenAndWindow) {
  // A refused refresh rate falls back to the adapter's default.
  GfxSetRefuseRefreshRates(true);
  ASSERT_TRUE(Init(0, 16, 0, 0, 1));
  EXPECT_TRUE(DDIsBackBuffer(&BackBufferSD));
  EXPECT_EQ(ScreenCopySD.nMemory, 1);
  // The call returns the count after adding one, so a result below 1 means the count was -1 or
  // lower, which hides the cursor.
  EXPECT_LT(DDShowCursor(TRUE), 1);  // hidden in full screen
  // A second start releases the first one's objects first, without a leak report.
  ASSERT_TRUE(Init(0, 32, 0));
  EXPECT_EQ(SurfaceFormat.nShiftR, 16);
  EXPECT_TRUE(GetRecordedMessageBoxes().empty());
  // A mode other than 0 and 1 is full screen.
  ASSERT_TRUE(Init(0, 16, 2));
  EXPECT_NE(BackBufferSD.lpDD, nullptr);
  EXPECT_TRUE(DDIsBackBuffer(&BackBufferSD));
  DDUnInit();
  ASSERT_TRUE(Init(0, 32, 1));
  EXPECT_FALSE(DDIsBackBuffer(&BackBufferSD));
  // The call returns the count after taking one away; adding it back gives the count before, and 0
  // or more means shown.
  EXPECT_GE(DDShowCursor(FALSE) + 1, 0);  // shown in a window
  DDShowCursor(TRUE);
  EXPECT_EQ(BackBufferSD.nWidth, 640);
  EXPECT_TRUE(GetRecordedMessageBoxes().empty());
}

TEST_F(InitTest, MessageBoxInAWindowIsAnOrdinaryBoxOwnedByTheGameWindow) {
  ASSERT_TRUE(Init(1, 32, 1));
  ScriptMessageBoxAnswers({IDCANCEL});
  // Showing and hiding once reads the count and leaves it as it was. The same call after the box
  // returns the same number only if the box kept the count balanced.
  const int before = DDShowCursor(TRUE);
  DDShowCursor(FALSE);
  EXPECT_EQ(DDMesBox("text", "caption", MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(DDShowCursor(TRUE), before);  // no dialog mode: the cursor count is untouched
  DDShowCursor(FALSE);
  const auto boxes = GetRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].owner, TestWindow());
}

TEST_F(InitTest, StartUpErrorNames) {
  for (int n : {1, 2, 3, 4, 5, 6, 7, 10, 11, 12}) EXPECT_FALSE(DDInitErrorName(n)) << n;
  // Codes 8 and 9 pass here like 0, but DDReportSurfaceError below refuses them.
  for (int n : {0, 8, 9, 13}) EXPECT_TRUE(DDInitErrorName(n)) << n;
  for (int n : {4, 8, 9}) EXPECT_FALSE(DDReportSurfaceError(n)) << n;
  EXPECT_TRUE(DDReportSurfaceError(0));
  EXPECT_FALSE(DDReportSurfaceError(static_cast<int>(D3DERR_INVALIDCALL)));
}

}  // namespace
}  // namespace drawtest
