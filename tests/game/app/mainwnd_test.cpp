/*
 * Sends window messages to a game window made by CreateGameWindow and checks what reaches a
 * recording service object, the shared globals and the saved window place. The window belongs to
 * the test thread, so requests from a worker thread are answered only while the test thread keeps
 * calling ServeSentMessages; tests with a worker poll that way before they join it. The close
 * tests follow the order of an ending: other threads are ended, the place is saved and the window
 * is destroyed. The editor link tests hold the far end of a socket pair and decode the frames
 * written to it.
 */
#include "game/app/mainwnd.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include "data/global/globals.h"
#include "game/app/replaysave.h"
#include "game/app/scenemgr.h"
#include "game/engine/gameservices.h"
#include "game/state/devicehost.h"
#include "game/state/globals.h"
#include "game/state/input.h"
#include "game/state/keylog.h"
#include "platform/core/threads.h"
#include "platform/ui/dialog.h"
#include "platform/ui/modal_script.h"
#include "runtime/base/log.h"
#include "runtime/base/mainwnd.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

namespace {

// Records the calls that reach the game's services so that a test can compare them afterwards.
// With no dialog installed, a stage request gives stageAnswer, a replay load is cancelled and a
// replay save answers 1.
class cTestServices : public cGameServices {
 public:
  bool windowMode = true;
  bool stageAnswer = false;
  std::atomic<int> names{0};
  std::atomic<int> playQuit{0};
  std::vector<int> sounds;
  std::vector<std::pair<int, int>> bgm;
  int stops = 0;
  // When set, each dialog request runs it instead (its answer: 1 chosen, 0 cancelled).
  std::function<int()> dialog;
  // The dialog's result is dropped because a name entry has no outcome to return. This is why the
  // request still answers 1 after a cancelled dialog.
  void RequestNameEntry() override {
    ++names;
    if (dialog) dialog();
  }
  bool RequestStageFile() override { return dialog ? dialog() != 0 : stageAnswer; }
  bool RequestReplayLoad() override { return dialog && dialog() != 0; }
  std::vector<int> saves;
  int SaveReplay(int previous) override {
    saves.push_back(previous);
    return dialog ? dialog() : 1;
  }
  void PlaySound(int n) override { sounds.push_back(n); }
  void RequestBgm(int slot, int music) override { bgm.emplace_back(slot, music); }
  void StopMusic() override { ++stops; }
  void QuitPlay() override { playQuit = 1; }
  bool IsWindowMode() override { return windowMode; }
};

// Messages left in the test thread's queue: true when WM_QUIT was among them.
bool DrainUntilQuit() {
  // The loop goes on after WM_QUIT until the queue is empty, so that no leftover message or quit
  // reaches the next test.
  MSG msg;
  bool quit = false;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      quit = true;
      continue;
    }
    DispatchMessageA(&msg);
  }
  return quit;
}

class MainWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories("user_data");
    ASSERT_TRUE(RegisterGameWindowClass(nullptr));
    // The services are installed before the window is made, so they are in place for any message
    // that its creation sends.
    SetGameServices(&services_);
    g_MainWindow.m_szWindowDataFile = g_szWindowDataFile;
    hwnd_ = CreateGameWindow(nullptr);
    ASSERT_TRUE(hwnd_);
    g_bInitialised = 1;
    g_GameValues.bStartedByEditor = 0;
    g_bQuit = 0;
  }
  void TearDown() override {
    // A test may have closed the window already. Destroying it posts a quit, so the queue is
    // drained after this step and not before.
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
    DrainUntilQuit();
    // The services are a member of the fixture and end with it, so the global pointer is cleared
    // first.
    SetGameServices(nullptr);
    g_MainWindow.m_EditorLink.Close();
    g_bInitialised = 0;
    g_GameValues.bStartedByEditor = 0;
    g_bActive = 1;
  }
  TempFolder folder_;
  cTestServices services_;
  HWND hwnd_ = nullptr;
};

TEST_F(MainWndTest, CloseSavesTheWindowPlaceOnlyInWindowModeAndNotMinimized) {
  g_MainWindow.SetPos(120, 80);
  SendMessageA(hwnd_, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(hwnd_));
  EXPECT_TRUE(DrainUntilQuit());  // WM_DESTROY posted the quit
  EXPECT_EQ(services_.stops, 1);  // the music stops
  cWindowData saved;
  ASSERT_TRUE(saved.Load(g_szWindowDataFile));
  EXPECT_EQ(saved.m_nX, 120);
  EXPECT_EQ(saved.m_nY, 80);
  EXPECT_EQ(saved.m_nWidth, 640);
  EXPECT_EQ(saved.m_nHeight, 480);
  EXPECT_EQ(GetMainWindow(), nullptr);

  // Each pass breaks one condition alone. Pass 0 turns window mode off with the window at normal
  // size; pass 1 turns it on and minimizes the window. The file is removed first because an
  // earlier close wrote it.
  for (int minimized = 0; minimized < 2; ++minimized) {
    std::filesystem::remove("user_data/Window.dat");
    services_.windowMode = minimized != 0;  // full screen, or a minimized window
    hwnd_ = CreateGameWindow(nullptr);
    if (minimized) ShowWindow(hwnd_, SW_MINIMIZE);
    SendMessageA(hwnd_, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd_));
    EXPECT_FALSE(std::filesystem::exists("user_data/Window.dat")) << minimized;
    DrainUntilQuit();
  }
}

TEST_F(MainWndTest, CloseWhileThePauseThreadRunsEndsThatThreadAndKeepsTheWindow) {
  std::atomic<int> ended{0};
  // The thread function is a lambda without captures, so it can reach the local counter only
  // through a static. The counter must outlive the thread, which the wait further down ensures.
  static std::atomic<int>* s_ended = nullptr;
  s_ended = &ended;
  thPause.Begin(
      [](void*) -> unsigned {
        MSG msg;
        // GetMessageA returns 0 for WM_QUIT, so the counter is set after the thread has been told
        // to quit. Other messages are read and dropped.
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        }
        *s_ended = 1;
        return 0;
      },
      nullptr);
  // Posting to a thread fails until that thread has a message queue. Waiting for one post to
  // succeed makes sure that a quit posted by the close is not lost.
  ASSERT_TRUE(WaitUntil(kWaitDeadlineMs, [] {
    return PostThreadMessageA(thPause.m_dwThreadId, WM_APP, 0, 0) != FALSE;
  })) << "the pause thread never made its queue";
  SendMessageA(hwnd_, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(hwnd_));
  EXPECT_EQ(services_.playQuit, 1);
  // The second close below must find the pause thread gone, since a close during its run keeps the
  // window.
  thPause.Wait();
  EXPECT_EQ(ended, 1);
  SendMessageA(hwnd_, WM_CLOSE, 0, 0);  // what the play scene does next
  EXPECT_FALSE(IsWindow(hwnd_));
}

TEST_F(MainWndTest, EscClosesAndActivationIsKept) {
  SendMessageA(hwnd_, WM_KEYDOWN, VK_ESCAPE, 0);
  MSG msg;
  // Escape posts the close instead of running it, so the window still exists here. Taking the
  // message out of the queue lets the next check show that another key adds none.
  ASSERT_TRUE(PeekMessageA(&msg, hwnd_, WM_CLOSE, WM_CLOSE, PM_REMOVE));
  SendMessageA(hwnd_, WM_KEYDOWN, 'A', 0);
  EXPECT_FALSE(PeekMessageA(&msg, hwnd_, WM_CLOSE, WM_CLOSE, PM_REMOVE));
  SendMessageA(hwnd_, WM_ACTIVATEAPP, 0, 0);
  EXPECT_EQ(g_bActive, 0);
  SendMessageA(hwnd_, WM_ACTIVATEAPP, 1, 0);
  EXPECT_EQ(g_bActive, 1);
}

TEST_F(MainWndTest, WorkerRequestsRunOnTheMainThreadAndReportTheirOutcome) {
  // The start value -1 is neither of the two answers, so a request that was never answered shows
  // up.
  std::atomic<int> results[3] = {-1, -1, -1};
  std::atomic<int> done{0};
  services_.stageAnswer = true;
  std::thread worker([&] {
    results[0] = SendGameRequest(WM_GAME_OPENSTAGE, 0, 0);
    results[1] = SendGameRequest(WM_GAME_OPENREPLAY, 0, 0);  // nothing installed: cancelled
    results[2] = SendGameRequest(WM_GAME_NAMEENTRY, 0, 0);
    SendMessageA(GetMainWindow(), WM_GAME_PLAYSE, 3, 0);
    SendMessageA(GetMainWindow(), WM_GAME_PLAYBGM, 4, 12);
    SendMessageA(GetMainWindow(), WM_GAME_PLAYBGM, 5, 12);  // no such slot
    done = 1;
  });
  // A sent message blocks the worker until the window's thread handles it. Joining the worker
  // without serving messages here would leave both threads waiting.
  EXPECT_TRUE(WaitUntil(kWaitDeadlineMs, [&] {
    ServeSentMessages();
    return done.load() != 0;
  })) << "the worker's requests were not all served";
  worker.join();
  EXPECT_EQ(results[0], 1);
  EXPECT_EQ(results[1], 0);
  EXPECT_EQ(results[2], 1);
  EXPECT_EQ(services_.names, 1);
  EXPECT_EQ(services_.sounds, std::vector<int>{3});
  EXPECT_EQ(services_.bgm, (std::vector<std::pair<int, int>>{{4, 12}}));
}

// Reports one key at a time as held, so storing a new key also releases the earlier one. It offers
// no joystick.
class cHeldKey : public cDeviceHost {
 public:
  std::atomic<int> held{0};
  bool IsKeyDown(int vk) override { return vk == held; }
  bool ReadJoystick(UINT, JOYSTATE*) override { return false; }
};

// F2 without a previous attempt is refused with sound 3 once per 60 frames; F1 plays
// sound 1 and asks the main window to save the current attempt.
TEST_F(MainWndTest, ReplayKeysRefuseOncePerSecondAndRequestTheSave) {
  cHeldKey keys;
  SetDeviceHost(&keys);
  g_SystemData.m_bReplayKeys = 1;
  g_GameValues.nGameMode = 0;
  g_KeyLog.Reset();
  // One recorded frame gives the current attempt something to save, while the emptied previous log
  // leaves F2 nothing. The lock is reset too, so a refusal in an earlier test cannot silence the
  // first one here.
  g_KeyLog.Record(1, 0);
  g_PrevKeyLog.Reset();
  ResetReplaySaveLock();
  std::vector<int> counts;
  std::atomic<int> done{0};
  std::thread worker([&] {
    keys.held = VK_F2;
    int made = 0;
    // Each call stands for one frame. These 60 calls give sound 3 once and request no save, so the
    // sum is 0. F1 is then accepted in the frame right after the second refusal, so the refusal's
    // pause does not hold it back.
    for (int i = 0; i < 60; ++i) made += CheckReplaySaveKey();
    counts.push_back(made);
    counts.push_back(CheckReplaySaveKey());  // the 61st frame refuses again
    keys.held = VK_F1;
    counts.push_back(CheckReplaySaveKey());
    done = 1;
  });
  EXPECT_TRUE(WaitUntil(kWaitDeadlineMs, [&] {
    ServeSentMessages();
    return done.load() != 0;
  })) << "the replay keys' requests were not all served";
  worker.join();
  // The key object is local to this test, so the global host is cleared before it goes out of
  // scope, and after the worker that uses it has ended.
  SetDeviceHost(nullptr);
  g_KeyLog.Reset();
  EXPECT_EQ(counts, (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(services_.sounds, (std::vector<int>{3, 3, 1}));
  EXPECT_EQ(services_.saves, std::vector<int>{0});
}

// A close asked for (as the close box or a signal asks) while the game thread waits for
// the answer to a request whose dialog is open: the dialog ends as cancelled, the thread
// gets its answer, and the close then runs as at any other end. A request that comes
// after it opens no dialog.
TEST_F(MainWndTest, ACloseWhileARequestsDialogIsOpenCancelsItAndEndsTheGame) {
  static const UiDialogItem kItems[] = {
      {WC_BUTTON, "OK", IDOK, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 0, 10, 40, 40, 14},
      {WC_BUTTON, "Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE, 0, 60, 40, 40, 14},
  };
  static const UiDialogTemplate kChooser{
      600, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 0, 110, 60, "choose", "ＭＳ Ｐゴシック", 9, kItems, 2};
  const auto proc = [](HWND dlg, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
      EndDialog(dlg, LOWORD(wParam));
      return TRUE;
    }
    return message == WM_INITDIALOG;
  };
  static std::atomic<int> s_answers[2];
  for (UINT request : {WM_GAME_NAMEENTRY, WM_GAME_OPENSTAGE, WM_GAME_OPENREPLAY, WM_GAME_SAVEREPLAY}) {
    SCOPED_TRACE(request);
    // The pass before ended with the game closed, so the window and the quit flag are set up
    // again. The place file is removed so that its presence at the end proves this pass's own
    // save.
    if (!IsWindow(hwnd_)) hwnd_ = CreateGameWindow(nullptr);
    g_bQuit = 0;
    std::filesystem::remove("user_data/Window.dat");
    std::vector<INT_PTR> ends;
    services_.dialog = [&] {
      const INT_PTR r = DialogBoxIndirectParamA(nullptr, &kChooser, hwnd_, proc, 0);
      ends.push_back(r);
      return r == IDOK ? 1 : 0;
    };
    // The person does nothing; the close comes while the dialog waits.
    UiSetModalScript([this](UiModalLoop&) {
      // The close is posted, so it arrives through the message queue while the modal loop runs and
      // is not handled inside this callback.
      PostMessageA(hwnd_, WM_CLOSE, 0, 0);
      return true;
    });
    s_answers[0] = s_answers[1] = -1;
    static UINT s_request = 0;
    // A static's initializer runs once only, so the value is assigned separately for each pass of
    // the loop.
    s_request = request;
    thGame.Begin(
        [](void*) -> unsigned {
          // Two requests: the second comes while the game closes.
          for (std::atomic<int>& answer : s_answers) answer = SendGameRequest(s_request, 0, 0);
          MSG msg;
          // The thread stays alive after its two requests until it gets WM_QUIT, so the close has
          // to end it.
          while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
          }
          return 0;
        },
        nullptr);
    // Both kinds of message must be handled here: sent ones carry the thread's requests, and
    // posted ones carry the close. The wait ends when the window is gone, so WM_QUIT is just
    // skipped.
    const bool closed = WaitUntil(kWaitDeadlineMs, [&] {
      ServeSentMessages();
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message != WM_QUIT) DispatchMessageA(&msg);
      }
      return !IsWindow(hwnd_);
    });
    // A failed ASSERT leaves the function, so both callbacks are cleared before it. The dialog
    // callback refers to a vector that lives for this pass only.
    UiSetModalScript(nullptr);
    services_.dialog = nullptr;
    ASSERT_TRUE(closed) << "the game did not close";
    EXPECT_EQ(thGame.m_hThread, nullptr) << "the game thread was not ended";
    // Exactly one entry means that the second request opened no dialog.
    EXPECT_EQ(ends, std::vector<INT_PTR>{IDCANCEL});
    // The name entry answers 1 whatever the person did; a file request answers 0, cancelled.
    const int answer = request == WM_GAME_NAMEENTRY ? 1 : 0;
    EXPECT_EQ(s_answers[0], answer);
    // The second request may be answered in the usual way or meet a window that is already
    // closing, which gives 0. For a name entry both 1 and 0 are therefore right.
    EXPECT_TRUE(s_answers[1] == answer || s_answers[1] == 0) << s_answers[1];
    EXPECT_TRUE(std::filesystem::exists("user_data/Window.dat")) << "the window's place was not saved";
  }
}

TEST_F(MainWndTest, RequestToAClosingWindowDoesNotWait) {
  DestroyWindow(hwnd_);
  DrainUntilQuit();
  EXPECT_EQ(SendGameRequest(WM_GAME_OPENSTAGE, 0, 0), 0);
}

// Reads the frames the game wrote: (dwData, payload) pairs.
std::vector<std::pair<uint32_t, int32_t>> ReadNotices(int fd, const std::string& token) {
  std::vector<std::pair<uint32_t, int32_t>> out;
  std::vector<uint8_t> bytes(4096);
  // The read does not wait, so a test can check that nothing was sent. No data and a closed far
  // end both give an empty list.
  const ssize_t n = recv(fd, bytes.data(), bytes.size(), MSG_DONTWAIT);
  if (n <= 0) return out;
  bytes.resize(static_cast<size_t>(n));
  size_t at = 0;
  auto get32 = [&](uint32_t& v) {
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes[at++]) << (8 * i);
  };
  // A frame holds the token's length, the token, then three 32-bit values, all low byte first.
  // With the token "secret" that is 4 + 6 + 12 = 22 bytes. A shorter rest is left unread.
  while (at + 16 + token.size() <= bytes.size()) {
    uint32_t len = 0, data = 0, cb = 0, value = 0;
    get32(len);
    EXPECT_EQ(std::string(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + len)), token);
    at += len;
    get32(data);
    get32(cb);
    get32(value);
    EXPECT_EQ(cb, 4u);
    out.emplace_back(data, static_cast<int32_t>(value));
  }
  return out;
}

TEST_F(MainWndTest, TestPlayNoticesOnlyOnTheEditorsPrivateChannel) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  const std::string spec = std::to_string(fds[0]) + ":secret";
  ASSERT_TRUE(g_MainWindow.m_EditorLink.Open(spec.c_str()));

  // Not started by the editor: nothing, even with a channel.
  g_MainWindow.NotifyEditorStart();
  EXPECT_TRUE(ReadNotices(fds[1], "secret").empty());

  g_GameValues.bStartedByEditor = 1;
  g_MainWindow.NotifyEditorStart();
  SendMessageA(hwnd_, WM_CLOSE, 0, 0);
  EXPECT_EQ(ReadNotices(fds[1], "secret"), (std::vector<std::pair<uint32_t, int32_t>>{{1, 1}, {0, 1}}));

  // Without the channel (a game started with no editor link) nothing is sent.
  g_MainWindow.m_EditorLink.Close();  // closes fds[0]
  hwnd_ = CreateGameWindow(nullptr);
  // The editor flag is still 1, so the closed channel is the one thing that stops this notice.
  g_MainWindow.NotifyEditorStart();
  EXPECT_TRUE(ReadNotices(fds[1], "secret").empty());
  close(fds[1]);
}

TEST(EditorLink, OnlyAStreamSocketWithATokenIsAChannel) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  cEditorLink link;
  // The first two have no colon, ":x" has no descriptor, "3:" has no token and "x1" is not a
  // number. The pipe end is open but is not a socket, and 999 is no descriptor that this test
  // opened.
  for (const std::string& spec : {std::string(""), std::string("7"), std::string(":x"), std::string("3:"),
                                  std::string("x1:tok"), std::to_string(pipeFds[1]) + ":tok", std::string("999:tok")}) {
    EXPECT_FALSE(link.Open(spec.c_str())) << spec;
    EXPECT_FALSE(link.Notify(1, 1));
  }
  close(pipeFds[0]);
  close(pipeFds[1]);
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  ScopedEnv channel(cEditorLink::ENV_NAME, (std::to_string(fds[0]) + ":t").c_str());
  link.OpenFromEnvironment();
  EXPECT_TRUE(link.IsOpen());
  EXPECT_EQ(getenv(cEditorLink::ENV_NAME), nullptr);  // no child inherits the token
  EXPECT_TRUE(link.Notify(0, 0));
  EXPECT_EQ(ReadNotices(fds[1], "t"), (std::vector<std::pair<uint32_t, int32_t>>{{0, 0}}));
  link.Close();
  // The link closes its own descriptor, so the test closes only the far end.
  close(fds[1]);
}

}  // namespace
