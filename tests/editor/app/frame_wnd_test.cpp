// The editor's frame window and the spine around it, headless: the exit question on Esc
// and on the close box, the rebuild of the stage window at its stored place, minimising
// and restoring with the tool windows, the system commands it swallows, the idle step's
// 640 x 480 rule, and whole runs of the program entry on a fixture project.
#include "editor/app/frame_wnd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/app/editorapp.h"
#include "editor/app/stage_wnd.h"
#include "editor/app/startup.h"
#include "editor/services/editconfig.h"
#include "editor/services/stage_editor.h"
#include "platform/core/msgbox.h"
#include "platform/core/sync.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/winuser.h"
#include "stage_wnd_fixture.h"
#include "support/made_project.h"
#include "support/runtime_folder.h"
#include "support/scoped_echo.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using stage_wnd_fixture::Pump;
using stage_wnd_fixture::Visible;

constexpr char kExitText[] = "終了しますか？\n";
constexpr char kExitCaption[] = "終了確認";

class EditorFrame : public stage_wnd_fixture::cStageWndFixture {
 protected:
  void SetUp() override {
    cStageWndFixture::SetUp();
    frame_ = FrameWnd.m_hWnd;
    ASSERT_TRUE(frame_);
  }
  void TearDown() override {
    cStageWndFixture::TearDown();
    bRestoreFocus = 0;
    UiSetDesktopSize(1920, 1080);
  }
  // The palette windows of the edit layer (common, stage).
  std::vector<HWND> Tools() {
    std::vector<HWND> tools;
    for (cPaletteWnd*(&scope)[3] : Stage()->m_lpPalette) tools.push_back(scope[g_StageEditor.m_nEditLayer]->m_hWnd);
    return tools;
  }
  // A stage counts as open and its palette windows show.
  void OpenAStage() {
    g_StageEditor.m_bOpen = 1;
    Stage()->ShowAll();
  }

  HWND frame_ = nullptr;
};

TEST_F(EditorFrame, StartUpOpensTheStageWindowInChargeWithItsToolWindowsAndTheFocus) {
  ASSERT_NE(Stage(), nullptr);
  EXPECT_EQ(lpCurStageEditWnd, Stage());
  const HWND stage = Stage()->m_hWnd;
  EXPECT_TRUE(Visible(stage));
  EXPECT_EQ(GetFocus(), stage);
  EXPECT_EQ(GetParent(stage), frame_);
  char cls[64] = {};
  GetClassNameA(frame_, cls, sizeof cls);
  EXPECT_STREQ(cls, "Quillmoor_Editor");
  char title[64] = {};
  GetWindowTextA(frame_, title, sizeof title);
  EXPECT_STREQ(title, "Quillmoor");
  GetWindowTextA(stage, title, sizeof title);
  EXPECT_STREQ(title, "Quillmoor");  // no stage was open in the last run
  // The canvas is 640 x 480 the first time, with the own bars and the status bar.
  RECT canvas{};
  GetWindowRect(GetDlgItem(stage, 1006), &canvas);
  EXPECT_EQ(canvas.right - canvas.left, STAGE_CANVAS_W);
  EXPECT_EQ(canvas.bottom - canvas.top, STAGE_CANVAS_H);
  for (int id : {1, 1008, 1009, 124}) EXPECT_TRUE(GetDlgItem(stage, id)) << id;
  // The six palette windows and the group window are made, hidden without a stage.
  ASSERT_EQ(Stage()->ToolWindows().size(), 7u);
  for (cWnd* tool : Stage()->ToolWindows()) EXPECT_FALSE(Visible(tool->m_hWnd));
  // The registry holds the stage window, which its loop ticks.
  EXPECT_NE(std::find(WndList.m_Dialogs.begin(), WndList.m_Dialogs.end(), Stage()), WndList.m_Dialogs.end());
}

// Esc and the close box ask the exit question; No keeps the editor, Yes ends it.
TEST_F(EditorFrame, EscAndTheCloseBoxAskBeforeTheEditorEnds) {
  struct sCase {
    const char* name;
    UINT message;
    WPARAM wParam;
  };
  for (const sCase& c : {sCase{"Esc", WM_KEYDOWN, VK_ESCAPE}, sCase{"close box", WM_CLOSE, 0}}) {
    ClearRecordedMessageBoxes();
    ScriptMessageBoxAnswers({IDNO});
    SendMessageA(frame_, c.message, c.wParam, 0);
    EXPECT_FALSE(Pump()) << c.name;
    EXPECT_TRUE(IsWindow(frame_)) << c.name;
    EXPECT_TRUE(Visible(Stage()->m_hWnd)) << c.name;
    EXPECT_EQ(Boxes(), std::vector<std::string>{std::string(kExitText) + "|" + kExitCaption}) << c.name;
  }
  // Other keys ask nothing.
  ClearRecordedMessageBoxes();
  SendMessageA(frame_, WM_KEYDOWN, 'A', 0);
  EXPECT_FALSE(Pump());
  EXPECT_TRUE(Boxes().empty());

  ScriptMessageBoxAnswers({IDYES});
  SendMessageA(frame_, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(Pump());
  EXPECT_FALSE(IsWindow(frame_));
  EXPECT_EQ(lpCurStageEditWnd, nullptr);
}

// Closing the stage window ends the editor without a question.
TEST_F(EditorFrame, ClosingTheStageWindowEndsTheEditor) {
  SendMessageA(Stage()->m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(Pump());
  EXPECT_FALSE(IsWindow(frame_));
  EXPECT_TRUE(Boxes().empty());
  // Its place was kept for the next run.
  EXPECT_EQ(EditConfig.m_WndPos[EDITWND_STAGE].m_bValid, 1);
  EXPECT_EQ(EditConfig.m_WndPos[EDITWND_STAGE].m_nW, STAGE_CANVAS_W);
}

TEST_F(EditorFrame, WmUserOneRebuildsTheStageWindowAtItsStoredPlace) {
  const HWND old = Stage()->m_hWnd;
  const std::vector<HWND> oldTools = Tools();
  SetWindowPos(old, nullptr, 120, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  const POINT at = Stage()->GetPos();
  // The editing state starts afresh but keeps the open stage.
  g_StageEditor.m_strStagePath.Set("data\\stg4\\Default.stg4_691");
  g_StageEditor.m_bOpen = 1;
  g_StageEditor.m_nEditLayer = 2;
  SendMessageA(frame_, WM_USER, 1, 0);
  Pump();
  ASSERT_NE(Stage(), nullptr);
  EXPECT_FALSE(IsWindow(old));
  for (HWND tool : oldTools) EXPECT_FALSE(IsWindow(tool));
  const HWND made = Stage()->m_hWnd;
  ASSERT_TRUE(IsWindow(made));
  EXPECT_EQ(lpCurStageEditWnd, Stage());
  EXPECT_EQ(GetFocus(), made);
  const POINT now = Stage()->GetPos();
  EXPECT_EQ(now.x, at.x);
  EXPECT_EQ(now.y, at.y);
  EXPECT_EQ(Stage()->ToolWindows().size(), 7u);
  for (HWND tool : Tools()) EXPECT_TRUE(Visible(tool));
  EXPECT_STREQ(g_StageEditor.m_strStagePath.c_str(), "data\\stg4\\Default.stg4_691");
  EXPECT_EQ(g_StageEditor.m_bOpen, 1);
  EXPECT_EQ(g_StageEditor.m_nEditLayer, 0);
  char title[128] = {};
  GetWindowTextA(made, title, sizeof title);
  EXPECT_STREQ(title, "Quillmoor  data\\stg4\\Default.stg4_691");
  // The registry holds the new window, not the old one.
  EXPECT_EQ(std::count(WndList.m_Dialogs.begin(), WndList.m_Dialogs.end(), static_cast<cWnd*>(Stage())), 1);
  EXPECT_EQ(WndList.m_Dialogs.size(), 8u);  // with its six palette windows and the group window
}

// Minimising the stage window hides its tool windows and iconifies it; going to another
// program keeps them so; SC_RESTORE on the frame (or a restore of the stage window) brings
// them back. Every other system command the frame gets is swallowed.
TEST_F(EditorFrame, MinimiseHidesTheToolWindowsAndRestoreBringsThemBack) {
  OpenAStage();
  const HWND stage = Stage()->m_hWnd;
  for (HWND tool : Tools()) EXPECT_TRUE(Visible(tool));
  for (int round = 0; round < 2; ++round) {
    SendMessageA(stage, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Pump();
    EXPECT_TRUE(IsIconic(stage)) << round;
    EXPECT_TRUE(Visible(stage)) << round;  // it keeps the entry on the task bar
    EXPECT_EQ(Stage()->m_bMinimised, 1) << round;
    for (HWND tool : Tools()) EXPECT_FALSE(Visible(tool)) << round;
    // The person works in another program and comes back: nothing shows meanwhile.
    SendMessageA(frame_, WM_ACTIVATEAPP, FALSE, UI_OTHER_PROGRAM_THREAD);
    EXPECT_EQ(bAppActive, 0);
    for (HWND tool : Tools()) EXPECT_FALSE(Visible(tool)) << round;
    for (UINT command : {SC_CLOSE, SC_MINIMIZE, SC_MAXIMIZE}) {
      SendMessageA(frame_, WM_SYSCOMMAND, command, 0);
      Pump();
      EXPECT_TRUE(IsWindow(frame_)) << command;
      EXPECT_TRUE(IsIconic(stage)) << command;
    }
    EXPECT_TRUE(Boxes().empty());
    if (round == 0) {
      SendMessageA(frame_, WM_SYSCOMMAND, SC_RESTORE, 0);
    } else {
      ShowWindow(stage, SW_RESTORE);  // as the desktop restores it from its icon
    }
    Pump();
    EXPECT_FALSE(IsIconic(stage)) << round;
    EXPECT_EQ(Stage()->m_bMinimised, 0) << round;
    EXPECT_EQ(bRestoreFocus, 1) << round;
    for (HWND tool : Tools()) EXPECT_TRUE(Visible(tool)) << round;
  }
}

// The group window is a tool window of the chara layer: shown there while its flag is set
// ("グループ情報" flips and saves the flag), hidden on the other layers and while the stage
// window is minimised; it never minimises by itself.
TEST_F(EditorFrame, TheGroupWindowShowsWithTheCharaLayerByItsFlag) {
  OpenAStage();
  ASSERT_NE(Stage()->m_lpGroupWnd, nullptr);
  const HWND group = Stage()->m_lpGroupWnd->m_hWnd;
  const HWND stage = Stage()->m_hWnd;
  ASSERT_TRUE(EditConfig.m_WndPos[EDITWND_CHARA_GROUP].m_bShow);
  EXPECT_FALSE(Visible(group));  // the block layer
  SendMessageA(stage, WM_COMMAND, IDM_STAGE_NEXT_LAYER, 0);
  ASSERT_EQ(g_StageEditor.m_nEditLayer, LAYER_CHARA);
  EXPECT_TRUE(Visible(group));
  for (int shown : {0, 1}) {
    SendMessageA(stage, WM_COMMAND, IDM_SHOW_CHARA_GROUP, 0);
    EXPECT_EQ(EditConfig.m_WndPos[EDITWND_CHARA_GROUP].m_bShow, shown);
    EXPECT_EQ(Visible(group), shown != 0);
    cEditConfig saved;
    ASSERT_EQ(saved.Load(EDIT_CONFIG_PATH), 1);
    EXPECT_EQ(saved.m_WndPos[EDITWND_CHARA_GROUP].m_bShow, shown);
  }
  SendMessageA(group, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_FALSE(IsIconic(group));
  SendMessageA(stage, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  Pump();
  EXPECT_FALSE(Visible(group));
  ShowWindow(stage, SW_RESTORE);
  Pump();
  EXPECT_TRUE(Visible(group));
  SendMessageA(stage, WM_COMMAND, IDM_STAGE_NEXT_LAYER, 0);
  EXPECT_FALSE(Visible(group));
}

// WM_ACTIVATEAPP between our windows and another program's sets the activity; only the
// window layer's notice (another program's thread) restores, lParam 0 only sets the flag.
TEST_F(EditorFrame, ActivationSetsTheFlagAndRestoresOnlyForAnotherProgram) {
  OpenAStage();
  SendMessageA(Stage()->m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  SendMessageA(frame_, WM_ACTIVATEAPP, TRUE, 0);
  EXPECT_EQ(bAppActive, 1);
  EXPECT_EQ(Stage()->m_bMinimised, 1);
  for (HWND tool : Tools()) EXPECT_FALSE(Visible(tool));
  SendMessageA(frame_, WM_ACTIVATEAPP, TRUE, UI_OTHER_PROGRAM_THREAD);
  EXPECT_EQ(Stage()->m_bMinimised, 0);
  for (HWND tool : Tools()) EXPECT_TRUE(Visible(tool));
  // WM_WINDOWPOSCHANGING marks the editor active.
  bAppActive = 0;
  SendMessageA(frame_, WM_WINDOWPOSCHANGING, 0, 0);
  EXPECT_EQ(bAppActive, 1);
}

// The frame is never shown. A box it asks for while the person acts in the stage window
// stands over the stage window, which waits disabled under it and is active again after.
// One it owns while no window of the editor's is active (the person is in another
// program): when it closes and the frame becomes the active window, the stage window
// takes the activation and the focus back (else the keys went nowhere).
TEST_F(EditorFrame, TheStageWindowTakesTheActivationTheFrameGets) {
  OpenAStage();
  const HWND stage = Stage()->m_hWnd;
  SetFocus(stage);
  ASSERT_EQ(GetActiveWindow(), stage);
  bool stageWaited = false;
  UiSetModalScript([&](UiModalLoop& loop) {
    stageWaited = loop.owner == stage && !IsWindowEnabled(stage);
    return loop.kind == UiModalKind::MessageBox;
  });
  ScriptMessageBoxAnswers({IDOK});
  MessageBoxA(frame_, "ステージファイルの保存に失敗しました！", "エラー", MB_OK);
  UiSetModalScript(nullptr);
  EXPECT_TRUE(stageWaited) << "the box was not the stage window's";
  EXPECT_EQ(GetActiveWindow(), stage);

  SetActiveWindow(nullptr);
  ScriptMessageBoxAnswers({IDOK});
  MessageBoxA(frame_, "二重起動はできません！", "エラー", MB_OK);
  ASSERT_EQ(GetActiveWindow(), frame_);
  EXPECT_FALSE(Pump());
  EXPECT_EQ(GetActiveWindow(), stage);
  EXPECT_EQ(GetFocus(), stage);
}

// A window that counts its ticks, registered as a modeless dialog is.
struct TickCounter : cWnd {
  int ticks = 0;
  void OnTick() override { ++ticks; }
};

// On a desktop of exactly 640 x 480 the idle step clears the activity and does nothing
// else; on any other it ticks every registered window.
TEST_F(EditorFrame, TheIdleStepRestsOnA640x480Desktop) {
  struct sCase {
    int width, height;
    bool rests;
  };
  for (const sCase& c : {sCase{640, 480, true}, sCase{800, 600, false}, sCase{640, 481, false}}) {
    TickCounter counter;
    WndList.m_Dialogs.push_back(&counter);
    UiSetDesktopSize(c.width, c.height);
    bAppActive = 1;
    PostMessageA(frame_, WM_NULL, 0, 0);  // the idle step waits for a message
    EXPECT_TRUE(IdleStep());
    EXPECT_EQ(bAppActive, c.rests ? 0 : 1) << c.width << "x" << c.height;
    EXPECT_EQ(counter.ticks, c.rests ? 0 : 1) << c.width << "x" << c.height;
    WndList.m_Dialogs.remove(&counter);
    Pump();
  }
  // The focus goes back to the stage window once asked for.
  SetFocus(nullptr);
  bRestoreFocus = 1;
  PostMessageA(frame_, WM_NULL, 0, 0);
  IdleStep();
  EXPECT_EQ(bRestoreFocus, 0);
  EXPECT_EQ(GetFocus(), Stage()->m_hWnd);
}

// The focus asked back for the stage window (the editor activated again, as the focus
// passes through no window of ours while a dialog closes) leaves it where the person put
// it since: in a data window while the stage window stands disabled for it, or in any
// other window of the editor that took the activation (taking it away between the press
// and the release of a click on the window's OK would lose the click); and a disabled
// stage window never takes it, also when the frame holds the activation.
TEST_F(EditorFrame, TheFocusAskedBackLeavesAWindowThePersonActivated) {
  OpenAStage();
  const HWND stage = Stage()->m_hWnd;
  struct sCase {
    bool stageDisabled, sheetActive;
  };
  for (const sCase& c : {sCase{true, true}, sCase{false, true}, sCase{true, false}}) {
    const HWND sheet =
        CreateWindowExA(0, "BUTTON", "OK", WS_POPUP | WS_VISIBLE, 0, 0, 80, 24, stage, nullptr, nullptr, nullptr);
    ASSERT_TRUE(sheet);
    if (c.stageDisabled) EnableWindow(stage, FALSE);
    SetFocus(sheet);
    if (!c.sheetActive) SetActiveWindow(frame_);
    const HWND active = GetActiveWindow(), focus = GetFocus();
    bRestoreFocus = 1;
    PostMessageA(frame_, WM_NULL, 0, 0);
    IdleStep();
    EXPECT_EQ(bRestoreFocus, 0);
    EXPECT_EQ(GetActiveWindow(), active) << c.stageDisabled << c.sheetActive;
    EXPECT_EQ(GetFocus(), focus) << c.stageDisabled << c.sheetActive;
    EnableWindow(stage, TRUE);
    DestroyWindow(sheet);
    Pump();
  }
}

// The whole program entry, headless: a run closed with Yes ends with 0 and writes the
// configuration and the common variables' names; a start that fails ends non-zero and
// writes nothing.
TEST(EditorProgramRun, ARunEndsWithZeroAndWritesItsFilesAFailedStartIsNotZero) {
  ScopedMessageBoxEcho quietBoxes(false);
  cEditorProgramParts program;
  program.Install();
  {
    TempFolder folder;
    ScopedRuntimeFolder runtime(folder.Path().string());
    std::string error;
    ASSERT_EQ(1, MakeTestProject(&error)) << error;
    const auto before = fs::last_write_time("data/GValInfo.dat");
    sEditorParts parts;
    int opened = 0, ended = 0;
    parts.onFrameCreated = [&](HWND frame) {
      ++opened;
      PostMessageA(frame, WM_CLOSE, 0, 0);
      return true;
    };
    parts.onEnd = [&] { ++ended; };
    ScriptMessageBoxAnswers({IDYES});
    EXPECT_EQ(EditorWinMain(parts), 0);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(fs::exists("e_data/EditConfig.dat"));
    EXPECT_GT(fs::last_write_time("data/GValInfo.dat"), before);
    EXPECT_TRUE(fs::exists("Report_Editor.txt"));
  }
  {
    // No data and no default data.
    TempFolder folder;
    ScopedRuntimeFolder runtime(folder.Path().string());
    EXPECT_EQ(EditorWinMain(sEditorParts{}), EDITOR_START_FAILED);
    EXPECT_FALSE(fs::exists("e_data/EditConfig.dat"));
  }
  {
    // Another editor, of another session, has the project open: the start ends at once,
    // saying so, and writes nothing there, not even its report.
    TempFolder folder;
    TempFolder session(TempFolder::Stay);
    ScopedRuntimeFolder runtime(session.Path().string());
    std::string error;
    ASSERT_EQ(1, MakeTestProject(&error)) << error;
    cFolderLock other;
    ASSERT_EQ(other.Take("."), cFolderLock::eTake::Taken);
    const auto files = TempFolder::ReadTree(folder.Path());
    ClearRecordedMessageBoxes();
    // An editor that started all the same would be closed at once.
    sEditorParts parts;
    parts.onFrameCreated = [](HWND frame) { return PostMessageA(frame, WM_CLOSE, 0, 0) != FALSE; };
    ScriptMessageBoxAnswers({IDYES});
    EXPECT_EQ(EditorWinMain(parts), EDITOR_START_FAILED);
    EXPECT_TRUE(TempFolder::ReadTree(folder.Path()) == files) << "the project changed";
    const auto boxes = GetRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "エラー");
    EXPECT_EQ(boxes[0].text.rfind("このプロジェクトは他のエディターで開かれています！\n", 0), 0u) << boxes[0].text;
  }
  {
    // The host window cannot be opened.
    TempFolder folder;
    ScopedRuntimeFolder runtime(folder.Path().string());
    std::string error;
    ASSERT_EQ(1, MakeTestProject(&error)) << error;
    sEditorParts parts;
    int ended = 0;
    parts.onFrameCreated = [](HWND) { return false; };
    parts.onEnd = [&] { ++ended; };
    EXPECT_EQ(EditorWinMain(parts), EDITOR_START_FAILED);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(FrameWnd.m_hWnd, nullptr);
    EXPECT_FALSE(fs::exists("e_data/EditConfig.dat"));
  }
  program.Uninstall();
  ClearRecordedMessageBoxes();
}

}  // namespace
