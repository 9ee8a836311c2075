// The test play: the game program found by its string 1 without running a candidate, a
// program away from the editor confirmed once and again after it changed, and a test
// play of a game stand-in whose notices reach the frame window and end it.
#include "editor/app/testplay.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/global/globals.h"
#include "editor/app/game_program.h"
#include "editor/app/stage_commands.h"
#include "editor/services/stage_editor.h"
#include "platform/core/files.h"
#include "platform/core/msgbox.h"
#include "platform/ui/dialog.h"
#include "runtime/wnd/dlg.h"
#include "support/child_process.h"
#include "support/scoped_echo.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

extern const UiResourceModule g_resEditor;

namespace fs = std::filesystem;

namespace {

std::string CanonicalOf(const fs::path& path) { return fs::weakly_canonical(fs::absolute(path)).string(); }

void CopyProgram(const fs::path& from, const fs::path& to, fs::perms perms = fs::perms::owner_all) {
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  fs::permissions(to, perms);
}

std::vector<std::string> TestPlayBoxes() {
  std::vector<std::string> texts;
  for (const RecordedMessageBox& box : GetRecordedMessageBoxes()) texts.push_back(box.text);
  return texts;
}

TEST(GameProgram, FoundByItsStringWithoutRunningACandidate) {
  TempFolder project;
  TempFolder empty(TempFolder::Stay);
  const fs::path marked = QM_MARKED_GAME;
  CopyProgram(QM_FAKE_GAME, "a-not-the-game");
  CopyProgram(marked, "b-game-not-executable", fs::perms::owner_read | fs::perms::owner_write);
  TempFolder::WriteBytes("a-script", {'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n',
                                      't', 'o', 'u', 'c', 'h', ' ', 'r', 'a', 'n', '\n'});
  fs::permissions("a-script", fs::perms::owner_all);
  fs::create_directory("c-folder");
  CopyProgram(marked, "d-game");

  sGameSearch search;
  search.editorFolder = empty.Path().string();
  EXPECT_EQ(FindGameProgram(search), CanonicalOf("d-game"));
  // Without one in the project folder: the one beside the editor.
  fs::remove("d-game");
  EXPECT_EQ(FindGameProgram(search), "");
  search.editorFolder = marked.parent_path().string();
  EXPECT_EQ(FindGameProgram(search), CanonicalOf(marked));
  // The real game where the build puts it; the editor's own program has no string 1.
  search.editorFolder = fs::path(QM_GAME_PROGRAM).parent_path().string();
  EXPECT_EQ(FindGameProgram(search), CanonicalOf(QM_GAME_PROGRAM));
  EXPECT_FALSE(fs::exists("ran"));

  // The project options' path: a regular executable file.
  search.automatic = 0;
  const struct {
    const char* stored;
    bool found;
  } stored[] = {{"a-not-the-game", true},
                {"no-such-file", false},
                {"c-folder", false},
                {"b-game-not-executable", false},
                {"", false}};
  for (const auto& s : stored) {
    search.storedPath = s.stored;
    EXPECT_EQ(FindGameProgram(search), s.found ? CanonicalOf(s.stored) : "") << s.stored;
  }
}

TEST(GameProgram, AProgramAwayFromTheEditorIsConfirmedOnceUntilItChanges) {
  TempFolder project;
  TempFolder settings(TempFolder::Stay);
  ScopedEnv config("XDG_CONFIG_HOME", settings.Path().c_str());
  ScopedMessageBoxEcho echo(false);
  ClearRecordedMessageBoxes();
  const fs::path marked = QM_MARKED_GAME;
  const std::string editor = marked.parent_path().string();
  CopyProgram(marked, "game");
  const std::string program = CanonicalOf("game");
  cGameTrust trust;
  EXPECT_EQ(trust.File(), (settings.Path() / "quillmoor" / "trusted-games").string());

  struct Step {
    const char* what;
    int answer;  // 0: no question expected
    bool allowed;
  } steps[] = {
      {"first start, confirmed", IDYES, true}, {"again", 0, true},
      {"changed, refused", IDNO, false},       {"changed, still asked", IDYES, true},
      {"changed and confirmed", 0, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (std::strncmp(step.what, "changed, refused", 16) == 0) {
      std::vector<unsigned char> bytes = TempFolder::ReadBytes("game");
      bytes.push_back(0);
      TempFolder::WriteBytes("game", bytes);
    }
    ClearRecordedMessageBoxes();
    if (step.answer) ScriptMessageBoxAnswers({step.answer});
    EXPECT_EQ(ConfirmGameProgram(nullptr, program, editor, trust), step.allowed);
    const auto boxes = GetRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), step.answer ? 1u : 0u);
    if (step.answer) {
      EXPECT_NE(boxes[0].text.find(program), std::string::npos);
    }
  }
  // A program beside the editor is started without a question, and nothing went into the
  // project folder.
  ClearRecordedMessageBoxes();
  EXPECT_TRUE(ConfirmGameProgram(nullptr, CanonicalOf(marked), editor, trust));
  EXPECT_TRUE(GetRecordedMessageBoxes().empty());
  for (const auto& [file, bytes] : TempFolder::ReadTree(project.Path())) {
    EXPECT_EQ(fs::path(file).filename(), "game");
  }
}

// The frame window: each notice goes to the test play, as the frame's WM_COPYDATA does.
std::vector<ULONG_PTR> g_FrameNotices;
LRESULT TestPlayFrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    g_FrameNotices.push_back(reinterpret_cast<const COPYDATASTRUCT*>(lParam)->dwData);
    EditorTestPlay().OnCopyData(wParam, lParam, nullptr);
    // The test's loop looks at the guard again.
    PostMessageA(hwnd, WM_NULL, 0, 0);
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

class cTestPlayWindow : public iStageCommandWindow {
 public:
  virtual ~cTestPlayWindow() = default;
  cDlg m_Dlg;
  cDlg& CommandWindow() override { return m_Dlg; }
  void UpdateTitle() override {}
  void UpdateUndo() override {}
  void RedrawPalettes() override {}
  bool RunNewStageDialog(bool) override { return false; }
};

class TestPlayTest : public ::testing::Test {
 protected:
  // How the game stand-in behaves; the echo of the boxes the refusals show, off.
  ScopedEnv fakeGameMode{"QM_FAKE_GAME_MODE"};
  ScopedMessageBoxEcho echo{false};
  TempFolder project;
  TempFolder settings{TempFolder::Stay};
  cWndList list;
  cTestPlayWindow window;
  cStageCommands commands{window};
  int appActive = 1;

  void SetUp() override {
    UiRegisterResources(nullptr, &g_resEditor);
    window.m_Dlg.m_lpWndList = &list;
    WNDCLASSA wc{};
    wc.lpfnWndProc = &TestPlayFrameProc;
    wc.lpszClassName = "TestPlayFrame";
    RegisterClassA(&wc);
    window.m_Dlg.m_hParent =
        CreateWindowExA(0, "TestPlayFrame", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window.m_Dlg.m_hParent, nullptr);
    for (const char* dir : {"data/stg4", "data/work"}) fs::create_directories(dir);
    SetDataVersion(DATA_VERSION, 0);
    ClearRecordedMessageBoxes();
    g_FrameNotices.clear();
    g_PrjOption.m_bAutoExe = 1;
    cTestPlay& play = EditorTestPlay();
    play.m_strEditorFolder = fs::path(QM_MARKED_GAME).parent_path().string();
    play.m_strTrustFile = settings.File("trusted-games");
    play.m_lpAppActive = &appActive;
    g_StageEditor.Reset();
    g_Stage.SetDefault();
    cEdChara player;
    player.m_sGraphic = 1;
    player.m_cControl = 0;
    g_Stage.SetCharaCellXY(1, 1, player);
    ASSERT_EQ(g_Stage.Save("data\\stg4\\t.stg4_691"), 1);
    g_StageEditor.SetHistoryDepth(g_Stage);
    g_StageEditor.m_bOpen = 1;
    g_StageEditor.m_strStagePath.Set("data\\stg4\\t.stg4_691");
  }
  void TearDown() override {
    fakeGameMode.Set(nullptr);
    EditorTestPlay().m_lpAppActive = nullptr;
    EditorTestPlay().m_strEditorFolder.clear();
    EditorTestPlay().m_strTrustFile.clear();
    EditorTestPlay().m_dwEndingGameMs = 15000;
    EditorTestPlay().m_dwEndNoticeMs = 5000;
    g_StageEditor.m_bTestPlay = 0;
    DestroyWindow(window.m_Dlg.m_hParent);
    ClearRecordedMessageBoxes();
    g_StageEditor.Reset();
    g_Stage.SetDefault();
  }
  // Serves the frame's messages until the test play ended; false when it did not end in
  // time.
  static bool WaitForTheEnd() {
    return WaitUntil(kWaitDeadlineMs, [] {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      return !EditorTestPlay().Running();
    });
  }
};

TEST_F(TestPlayTest, F5SavesStartsTheGameAndItsEndReleasesTheGuard) {
  fakeGameMode.Set("notices");
  // An edit with a step to undo.
  g_StageEditor.PushUndo(g_Stage, 2);
  cEdChara enemy;
  enemy.m_sGraphic = 2;
  enemy.m_cControl = 1;
  g_Stage.SetCharaCellXY(4, 1, enemy);
  g_StageEditor.m_bStageChanged = 1;
  ASSERT_EQ(g_StageEditor.m_Undo.nCount, 1);
  ASSERT_EQ(g_Stage.Save("expected.stg4_691"), 1);

  EXPECT_TRUE(commands.OnCommand(IDM_TESTPLAY_F5));
  EXPECT_TRUE(EditorTestPlay().Running());
  EXPECT_EQ(appActive, 0);
  EXPECT_EQ(TempFolder::ReadBytes("data/stg4/t.stg4_691"), TempFolder::ReadBytes("expected.stg4_691"));
  EXPECT_TRUE(fs::is_regular_file("data/CommonPalette.cplt4"));
  EXPECT_EQ(g_StageEditor.m_bStageChanged, 0);
  EXPECT_EQ(g_StageEditor.m_Undo.nCount, 0);
  // Pressed again at once: dropped without a word.
  EXPECT_TRUE(commands.OnCommand(IDM_TESTPLAY_F5));
  ASSERT_TRUE(WaitForTheEnd()) << "the test play did not end with the game";
  EXPECT_EQ(g_FrameNotices, (std::vector<ULONG_PTR>{1, 0}));
  EXPECT_TRUE(GetRecordedMessageBoxes().empty()) << testing::PrintToString(TestPlayBoxes());
  // A notice with no test play running changes nothing.
  g_StageEditor.PushUndo(g_Stage, 2);
  COPYDATASTRUCT ended{0, 4, nullptr};
  EditorTestPlay().OnCopyData(0, reinterpret_cast<LPARAM>(&ended), nullptr);
  EXPECT_EQ(g_StageEditor.m_Undo.nCount, 1);

  // A game that dies without its notice ends the test play too; the whole game starts
  // without a stage open.
  for (const char* mode : {"killed", "notices"}) {
    SCOPED_TRACE(mode);
    fakeGameMode.Set(mode);
    g_FrameNotices.clear();
    g_StageEditor.m_bOpen = std::strcmp(mode, "killed") == 0;
    EXPECT_TRUE(commands.OnCommand(IDM_TESTPLAY_GAME_KEY));
    EXPECT_TRUE(EditorTestPlay().Running());
    ASSERT_TRUE(WaitForTheEnd()) << "the test play did not end with the game";
    EXPECT_EQ(g_FrameNotices.back(), 0u);
  }
  EXPECT_TRUE(GetRecordedMessageBoxes().empty()) << testing::PrintToString(TestPlayBoxes());
}

// The game reports the end of its test play as its window closes, and then still ends,
// holding its single-instance lock (the stand-in lingers until a copy meets its lock, or a
// while): F5 at once, and F7, start the next game only after that one ended, so that the
// next one never meets it.
TEST_F(TestPlayTest, F5RightAfterTheEndWaitsForTheEndingGame) {
  fakeGameMode.Set("linger");
  const std::string lockFile = settings.File("game.lock");
  ScopedEnv lock("QM_FAKE_GAME_LOCK", lockFile.c_str());
  for (const int command : {IDM_TESTPLAY_F5, IDM_TESTPLAY_F5, IDM_TESTPLAY_GAME_KEY}) {
    EXPECT_TRUE(commands.OnCommand(command));
    EXPECT_TRUE(EditorTestPlay().Running());
    ASSERT_TRUE(WaitForTheEnd()) << "the test play did not end with the game";
  }
  EXPECT_EQ(TempFolder::ReadText(lockFile), "taken\ntaken\ntaken\n");
  EXPECT_TRUE(GetRecordedMessageBoxes().empty()) << testing::PrintToString(TestPlayBoxes());
}

// F5 while the last game said its test play ended but still runs: the editor goes on at
// once (the press returns, another press changes nothing), and the game starts once the
// last one ended; or, when that one does not end in time, the person is told, nothing
// starts, and the last game is still collected when it ends. F5 then plays at once.
TEST_F(TestPlayTest, F5WhileTheLastGameStillEndsWaitsBesideTheMessageLoop) {
  fakeGameMode.Set("linger");
  const std::string lockFile = settings.File("game.lock");
  ScopedEnv lock("QM_FAKE_GAME_LOCK", lockFile.c_str());
  const std::string until = settings.File("may-end");
  ScopedEnv lingerUntil("QM_FAKE_GAME_LINGER_UNTIL", until.c_str());
  const char* const notEnded = "前のテストプレイのゲームがまだ終了していません";
  for (const bool endsInTime : {true, false}) {
    SCOPED_TRACE(endsInTime ? "the last game ends in time" : "the last game does not end in time");
    fs::remove(lockFile);
    fs::remove(until);
    ClearRecordedMessageBoxes();
    // The editor's own wait, or one the game outlasts.
    if (!endsInTime) EditorTestPlay().m_dwEndingGameMs = 200;
    EXPECT_TRUE(commands.OnCommand(IDM_TESTPLAY_F5));
    ASSERT_TRUE(WaitForTheEnd()) << "the first game did not end its test play";
    ASSERT_EQ(TempFolder::ReadText(lockFile), "taken\n");

    EXPECT_TRUE(commands.OnCommand(IDM_TESTPLAY_F5));
    EXPECT_TRUE(EditorTestPlay().Running());
    EXPECT_TRUE(commands.OnCommand(IDM_TESTPLAY_F5));
    EXPECT_EQ(TempFolder::ReadText(lockFile), "taken\n") << "a game started beside the one still ending";
    if (endsInTime) TempFolder::WriteBytes(until, {});
    ASSERT_TRUE(WaitForTheEnd()) << "the waiting test play did not end";
    if (!endsInTime) TempFolder::WriteBytes(until, {});
    EXPECT_EQ(TempFolder::ReadText(lockFile), endsInTime ? "taken\ntaken\n" : "taken\n");
    const auto texts = TestPlayBoxes();
    if (endsInTime) {
      EXPECT_TRUE(texts.empty()) << testing::PrintToString(texts);
    } else {
      ASSERT_EQ(texts.size(), 1u) << testing::PrintToString(texts);
      EXPECT_NE(texts[0].find(notEnded), std::string::npos) << texts[0];
    }
    // Every game ended is collected by the editor.
    EXPECT_TRUE(WaitUntil(kWaitDeadlineMs, [] {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      return ChildProcessesOf(getpid()).empty();
    })) << "a game was not collected";
  }
  // With the last game gone, F5 plays at once.
  ClearRecordedMessageBoxes();
  EXPECT_TRUE(commands.OnCommand(IDM_TESTPLAY_F5));
  ASSERT_TRUE(WaitForTheEnd());
  EXPECT_EQ(TempFolder::ReadText(lockFile), "taken\ntaken\n");
  EXPECT_TRUE(GetRecordedMessageBoxes().empty()) << testing::PrintToString(TestPlayBoxes());
}

// F5 while the last game was closed but has not yet said that its play ended (a game says
// so only as its window has gone, which may take it a while): past the moment in which a
// repeated press is dropped, the press waits for that word, and the next game starts once
// the last one has ended, with no box. A game that does not say so within the wait is one
// that runs: the person is told that two games cannot run, and nothing starts.
TEST_F(TestPlayTest, F5WhileTheLastGameIsSlowToSayItEndedWaitsForIt) {
  fakeGameMode.Set("slow");
  const std::string lockFile = settings.File("game.lock");
  ScopedEnv lock("QM_FAKE_GAME_LOCK", lockFile.c_str());
  const std::string until = settings.File("may-end");
  ScopedEnv lingerUntil("QM_FAKE_GAME_LINGER_UNTIL", until.c_str());
  const auto serve = [] {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  };
  for (const bool saysInTime : {true, false}) {
    SCOPED_TRACE(saysInTime ? "the last game says it ended in time" : "the last game still runs");
    fs::remove(lockFile);
    fs::remove(until);
    ClearRecordedMessageBoxes();
    EditorTestPlay().m_dwEndNoticeMs = saysInTime ? 60000 : 200;
    EXPECT_TRUE(commands.OnCommand(IDM_TESTPLAY_F5));
    ASSERT_TRUE(WaitUntil(kWaitDeadlineMs, [&] {
      serve();
      return TempFolder::ReadText(lockFile) == "taken\n";
    })) << "the first game did not start";
    // Past the moment in which a press repeated is dropped without a word.
    WaitUntil(3500, [&] {
      serve();
      return false;
    });
    EXPECT_TRUE(commands.OnCommand(IDM_TESTPLAY_F5));
    serve();
    if (saysInTime) {
      EXPECT_TRUE(GetRecordedMessageBoxes().empty()) << testing::PrintToString(TestPlayBoxes());
      TempFolder::WriteBytes(until, {});
      EXPECT_TRUE(WaitUntil(kWaitDeadlineMs,
                            [&] {
                              serve();
                              return TempFolder::ReadText(lockFile) == "taken\ntaken\n";
                            }))
          << "no game started once the last one said it ended: " << TempFolder::ReadText(lockFile);
      ASSERT_TRUE(WaitForTheEnd()) << "the next game did not end its test play";
      EXPECT_TRUE(GetRecordedMessageBoxes().empty()) << testing::PrintToString(TestPlayBoxes());
    } else {
      EXPECT_TRUE(WaitUntil(kWaitDeadlineMs, [&] {
        serve();
        return !GetRecordedMessageBoxes().empty();
      })) << "no box told that a game runs";
      const auto texts = TestPlayBoxes();
      ASSERT_EQ(texts.size(), 1u) << testing::PrintToString(texts);
      EXPECT_NE(texts[0].find("二重起動はできません"), std::string::npos) << texts[0];
      EXPECT_TRUE(EditorTestPlay().Running()) << "the guard of the running game was released";
      TempFolder::WriteBytes(until, {});
      ASSERT_TRUE(WaitForTheEnd()) << "the last game did not end its test play";
      EXPECT_EQ(TempFolder::ReadText(lockFile), "taken\n") << "a game started beside the one that ran";
    }
    EXPECT_TRUE(WaitUntil(kWaitDeadlineMs, [&] {
      serve();
      return ChildProcessesOf(getpid()).empty();
    })) << "a game was not collected";
  }
}

TEST_F(TestPlayTest, RefusalsLeaveTheGuardClear) {
  const struct {
    const char* what;
    const char* message;
    std::function<void()> arrange;
  } cases[] = {
      {"no game", "ゲームプログラムが見つかりません！",
       [this] { EditorTestPlay().m_strEditorFolder = settings.Path().string(); }},
      {"never saved", "1度はステージを保存しないと", [] { g_StageEditor.m_strStagePath.Set(""); }},
      {"no player", "プレイヤーが配置されていません！", [] { g_Stage.SetDefault(); }},
      {"the save failed", "の保存に失敗しました",
       [] {
         g_StageEditor.m_bStageChanged = 1;
         InjectAtomicWriteErrorForTests(ENOSPC);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    c.arrange();
    commands.OnCommand(IDM_TESTPLAY_F5);
    InjectAtomicWriteErrorForTests(0);
    EXPECT_FALSE(EditorTestPlay().Running());
    EXPECT_EQ(appActive, 1);
    const auto texts = TestPlayBoxes();
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(texts.back().find(c.message), std::string::npos) << testing::PrintToString(texts);
  }
}

}  // namespace
