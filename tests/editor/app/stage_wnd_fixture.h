// The stage editing window headless, made by the editor's start-up on a fixture project
// (a new project with the tool bar's images), shared by the tests of the window and of
// the editor's main road.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "data/global/globals.h"
#include "editor/app/editorapp.h"
#include "editor/app/program_parts.h"
#include "editor/app/stage_wnd.h"
#include "editor/services/editconfig.h"
#include "editor/services/stage_editor.h"
#include "platform/core/msgbox.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/menu.h"
#include "platform/ui/winuser.h"
#include "support/binding_faults.h"
#include "support/made_project.h"
#include "support/scoped_echo.h"
#include "support/temp_folder.h"

namespace stage_wnd_fixture {

inline constexpr char kStagePath[] = "data\\stg4\\Default.stg4_691";

// Takes every waiting message as the editor's loop does; true when a quit was among them.
inline bool Pump() {
  bool quit = false;
  MSG msg{};
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      quit = true;
      continue;
    }
    if (WndList.PreTranslate(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return quit;
}

inline bool Visible(HWND hwnd) { return hwnd && IsWindowVisible(hwnd); }

class cStageWndFixture : public ::testing::Test {
 protected:
  ScopedMessageBoxEcho quietBoxes_{false};
  void SetUp() override {
    ClearRecordedMessageBoxes();
    std::string error;
    // The project maker writes the tool bar images too (three layers, two test plays).
    ASSERT_EQ(1, MakeTestProject(&error)) << error;
    program_.Install();
    FailOnPageBindingFaults();
    ASSERT_NE(RegisterEditorClass(), 0);
    EditConfig.SetDefault();
    ASSERT_TRUE(StartUp(parts_)) << ::testing::PrintToString(Boxes());
    Pump();
  }
  void TearDown() override {
    AbandonStartUp(parts_);
    program_.Uninstall();
    g_StageEditor.m_bOpen = 0;
    g_StageEditor.m_strStagePath.Set("");
    bAppActive = 0;
    ClearRecordedMessageBoxes();
  }
  cStageEditWnd* Stage() { return FrameWnd.m_lpStageEditWnd; }
  // The message boxes shown so far, as "text|caption".
  static std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const RecordedMessageBox& box : GetRecordedMessageBoxes()) texts.push_back(box.text + "|" + box.caption);
    return texts;
  }
  // The window made again with the stage open (or closed), as after opening a stage.
  void Rebuild(bool open) {
    g_StageEditor.m_bOpen = open ? 1 : 0;
    g_StageEditor.m_strStagePath.Set(open ? kStagePath : "");
    SendMessageA(FrameWnd.m_hWnd, WM_USER, 1, 0);
    Pump();
    ASSERT_NE(Stage(), nullptr);
    ASSERT_TRUE(IsWindow(Stage()->m_hWnd));
  }
  bool MenuEnabled(WORD id) { return !(GetMenuState(GetMenu(Stage()->m_hWnd), id, MF_BYCOMMAND) & MF_GRAYED); }
  bool MenuChecked(WORD id) { return (GetMenuState(GetMenu(Stage()->m_hWnd), id, MF_BYCOMMAND) & MF_CHECKED) != 0; }
  int ButtonState(WORD id) {
    return static_cast<int>(SendMessageA(GetDlgItem(Stage()->m_hWnd, IDC_STAGE_TOOLBAR), TB_GETSTATE, id, 0));
  }
  bool ButtonEnabled(WORD id) { return (ButtonState(id) & TBSTATE_ENABLED) != 0; }
  bool PaletteShown(int scope, int kind) { return Visible(Stage()->m_lpPalette[scope][kind]->m_hWnd); }
  std::string Title() {
    char title[256] = {};
    GetWindowTextA(Stage()->m_hWnd, title, sizeof title);
    return title;
  }

  TempFolder folder_;
  cEditorProgramParts program_;
  sEditorParts parts_;
};

}  // namespace stage_wnd_fixture
