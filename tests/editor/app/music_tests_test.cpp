// The music tests of the editor's pages: every "再生" reaches the editor's one music player
// with the file of the music chosen on the page (not yet applied); "なし" plays nothing, a
// file the player cannot load is said so, and the sheet's close stops the music.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/app/startup.h"
#include "editor/app/system_sheet.h"
#include "editor/data_windows/stage_settings_sheet.h"
#include "editor/services/music_test.h"
#include "resources/editor_app_ids.h"
#include "resources/editor_data_windows_ids.h"
#include "stage_wnd_fixture.h"
#include "support/recorded_music.h"

// Named: the test files of the folder are built as one unit.
namespace music_tests_test {
namespace {

using stage_wnd_fixture::Pump;

class MusicTests : public stage_wnd_fixture::cStageWndFixture {
 protected:
  void SetUp() override {
    cStageWndFixture::SetUp();
    SetMusicPlayer(&player_);
  }
  void TearDown() override {
    SetMusicPlayer(&EditorMusicPlayer());
    cStageWndFixture::TearDown();
  }
  cRecordedMusic player_;
};

TEST_F(MusicTests, EveryPagesTestPlaysTheChosenMusicThroughTheOnePlayer) {
  Rebuild(true);
  ASSERT_GT(g_Database.m_vBgm.Size(), 2);
  const int last = g_Database.m_vBgm.Size() - 1;
  const std::string first = g_Database.m_vBgm[1].m_strFile.c_str();
  const std::string lastFile = g_Database.m_vBgm[static_cast<size_t>(last)].m_strFile.c_str();
  struct sPage {
    const char* name;
    WORD command;
    int tab;
    WORD combo, button;
  };
  const sPage pages[] = {
      {"stage settings", IDM_STAGE_SETTINGS, 0, IDC_STAGE_BGM, IDC_STAGE_PLAY},
      {"system, first music row", IDM_SYSTEM, 2, IDC_SYS_BGM1, IDC_SYS_BGM1_TEST},
      {"system, last music row", IDM_SYSTEM, 2, IDC_SYS_BGM4, IDC_SYS_BGM4_TEST},
  };
  for (const sPage& p : pages) {
    SCOPED_TRACE(p.name);
    player_ = cRecordedMusic();
    SendMessageA(Stage()->m_hWnd, WM_COMMAND, p.command, 0);
    Pump();
    cPropSheet* sheet = p.command == IDM_SYSTEM ? static_cast<cPropSheet*>(Stage()->m_lpSystemSheet)
                                                : static_cast<cPropSheet*>(Stage()->m_lpStageSettingsSheet);
    ASSERT_NE(sheet, nullptr);
    SendMessageA(sheet->m_hSheet, PSM_SETCURSEL, static_cast<WPARAM>(p.tab), 0);
    Pump();
    const auto page = reinterpret_cast<HWND>(SendMessageA(sheet->m_hSheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    const auto test = [&](int row) {
      SendDlgItemMessageA(page, p.combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
      SendMessageA(page, WM_COMMAND, MAKEWPARAM(p.combo, CBN_SELCHANGE), 0);
      SendMessageA(GetDlgItem(page, p.button), BM_CLICK, 0, 0);
      Pump();
    };
    test(1);
    test(last);
    test(0);  // "なし"
    EXPECT_EQ(player_.played, (std::vector<std::string>{first, lastFile}));
    EXPECT_TRUE(GetRecordedMessageBoxes().empty());
    player_.loads = false;
    test(1);
    ASSERT_EQ(GetRecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(GetRecordedMessageBoxes()[0].text, "読み込み失敗！");
    ClearRecordedMessageBoxes();
    EXPECT_EQ(player_.stops, 0);
    SendMessageA(sheet->m_hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    Pump();
    EXPECT_EQ(player_.stops, 1) << "the sheet's close stops the music";
  }
}

}  // namespace
}  // namespace music_tests_test
