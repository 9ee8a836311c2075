/*
 * Opens the boot dialog and drives it with window messages, then checks what it leaves behind. Run
 * shows it modally on a second thread while the test thread waits for the window, acts on it and
 * joins. The tests then compare the returned result, the cBootData passed in and
 * user_data/Boot.dat. Start returns 1, even when the file cannot be written; cancelling or closing
 * returns 0 and leaves no file.
 */
#include "game/app/bootdlg.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "game/app/mainwnd.h"
#include "game/engine/gameservices.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "runtime/wnd/hook.h"
#include "support/shown_dialog.h"
#include "support/temp_folder.h"

extern const UiResourceModule g_resGame;

namespace {

class BootDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UiRegisterResources(nullptr, &g_resGame);
    std::filesystem::create_directories("user_data");
  }
  void TearDown() override {
    g_bEnglishDialogs = 0;
    cHook::UnhookAll();
  }
  // Runs the dialog on its own thread; act sees it open and ends it.
  int Run(cBootData& data, const std::function<void(HWND)>& act) {
    // Starts at -1, so a result that was never assigned cannot pass for 1 (Start) or 0 (Cancel).
    std::atomic<int> result{-1};
    std::atomic<DWORD> thread{0};
    std::thread runner([&] {
      thread = GetCurrentThreadId();
      cBootDlg dlg(nullptr, &data, g_szBootDataFile);
      result = dlg.DoModal(0);
    });
    const HWND hwnd = WaitForDialogOf(thread);
    EXPECT_TRUE(hwnd);
    // act has to end the dialog: DoModal keeps the runner thread busy until then, and the join
    // below would wait forever.
    if (hwnd) act(hwnd);
    runner.join();
    return result;
  }
  static int Checked(HWND dlg, int id) {
    return static_cast<int>(SendMessageA(GetDlgItem(dlg, id), BM_GETCHECK, 0, 0));
  }
  static std::string Text(HWND dlg, int id) {
    char buffer[256] = {};
    GetDlgItemTextA(dlg, id, buffer, sizeof buffer);
    return buffer;
  }
  // Built before SetUp and destroyed after TearDown, so the relative user_data paths resolve
  // inside a fresh folder for each test.
  TempFolder folder_;
};

TEST_F(BootDlgTest, FirstStartShowsDirect3DAndStartStoresTheChoice) {
  cBootData data;
  const int result = Run(data, [](HWND dlg) {
    EXPECT_EQ(Checked(dlg, 1002), 1);
    EXPECT_EQ(Checked(dlg, 1003), 0);
    EXPECT_EQ(Checked(dlg, 1004), 0);
    POINT cursor{};
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 133 + 181);  // on the Start button, 320 - 187 + 181.9
    EXPECT_EQ(cursor.y, 104 + 198);
    // BM_SETCHECK changes only the button it is sent to, so the old choice is cleared by hand
    // before the new one is set.
    SendMessageA(GetDlgItem(dlg, 1002), BM_SETCHECK, 0, 0);
    SendMessageA(GetDlgItem(dlg, 1003), BM_SETCHECK, 1, 0);
    SendMessageA(GetDlgItem(dlg, 1004), BM_SETCHECK, 1, 0);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(1000, BN_CLICKED), 0);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(data.m_nDrawMode, 0);
  EXPECT_EQ(data.m_bNoAsk, 1);
  // version 691, two fields, mode 0, do-not-ask 1, no strings
  const auto bytes = TempFolder::ReadBytes("user_data/Boot.dat");
  // Five little-endian 32-bit values, 20 bytes: B3 02 is 0x02B3, or 2 * 256 + 179 = 691.
  const std::vector<unsigned char> expected = {0xB3, 0x02, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(bytes, expected);
}

// A choice that cannot be kept (no user_data folder to write it in) still applies, and
// the person is told.
TEST_F(BootDlgTest, AChoiceThatCannotBeKeptAppliesAndIsTold) {
  // remove deletes a folder only when it is empty, as SetUp left it; the plain file then takes its
  // name, so no Boot.dat can be created beneath it.
  std::filesystem::remove("user_data");
  std::ofstream("user_data") << "a file where the folder should be";
  // The program's services show the error box.
  class cErrors : public cGameServices {
   public:
    void ReportError(const char* text) override { told.emplace_back(text); }
    std::vector<std::string> told;
  } errors;
  SetGameServices(&errors);
  cBootData data;
  const int result = Run(data, [](HWND dlg) {
    SendMessageA(GetDlgItem(dlg, 1002), BM_SETCHECK, 0, 0);
    SendMessageA(GetDlgItem(dlg, 1003), BM_SETCHECK, 1, 0);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(1000, BN_CLICKED), 0);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(data.m_nDrawMode, 0);
  // errors is a local object, so its registration is withdrawn before it goes out of scope.
  SetGameServices(nullptr);
  EXPECT_EQ(errors.told, std::vector<std::string>{"起動設定の保存に失敗しました！"});
}

TEST_F(BootDlgTest, CancelAndCloseSaveNothing) {
  // 1001 presses Cancel; 0 is no control id here but selects the WM_CLOSE branch.
  for (UINT how : {1001u, 0u}) {
    cBootData data;
    const int result = Run(data, [how](HWND dlg) {
      if (how) {
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(how, BN_CLICKED), 0);
      } else {
        SendMessageA(dlg, WM_CLOSE, 0, 0);
      }
    });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(std::filesystem::exists("user_data/Boot.dat"));
  }
}

TEST_F(BootDlgTest, EnglishCaptionsAndAStoredModeOutsideTheChoices) {
  g_bEnglishDialogs = 1;
  cBootData data;
  data.m_nDrawMode = 7;  // an edited file
  const int result = Run(data, [](HWND dlg) {
    EXPECT_EQ(Text(dlg, 1000), "Start");
    EXPECT_EQ(Text(dlg, 1001), "Cancel");
    EXPECT_EQ(Text(dlg, 1006), "Drawing mode");
    EXPECT_EQ(Text(dlg, 1002), "Direct3D");
    EXPECT_EQ(Checked(dlg, 1002), 0);
    EXPECT_EQ(Checked(dlg, 1003), 0);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(1000, BN_CLICKED), 0);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(data.m_nDrawMode, 7);  // kept: neither button was checked
}

}  // namespace
