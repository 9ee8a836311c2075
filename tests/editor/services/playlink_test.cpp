#include "editor/services/playlink.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/files.h"
#include "platform/core/text.h"
#include "platform/core/threads.h"
#include "support/quit_deadline.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

namespace {

struct Notice {
  DWORD thread;
  WPARAM from;
  ULONG_PTR dwData;
  DWORD cbData;
  int32_t value;
  bool operator==(const Notice&) const = default;
};
std::vector<Notice> g_Notices;

LRESULT FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    int32_t value = 0;
    if (data->cbData >= 4) std::memcpy(&value, data->lpData, 4);
    g_Notices.push_back({GetCurrentThreadId(), wParam, data->dwData, data->cbData, value});
    if (data->dwData == 0) PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

class PlayLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_Notices.clear();
    WNDCLASSA wc{};
    wc.lpfnWndProc = &FrameProc;
    wc.lpszClassName = "PlayLinkFrame";
    RegisterClassA(&wc);
    m_hWnd = CreateWindowExA(0, "PlayLinkFrame", "frame", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(m_hWnd, nullptr);
  }
  void TearDown() override { DestroyWindow(m_hWnd); }

  // The fake game's mode comes after the show command, where a stage path would stand.
  bool Start(const std::string& mode, std::string& error) {
    sPlayStart start;
    start.program = WindowsPathFromHost(QM_FAKE_GAME);
    start.stage = mode;
    return m_Link.Start(m_hWnd, start, error);
  }

  HWND m_hWnd = nullptr;
  cPlayLink m_Link;
};

TEST(PlayLink, TheGamesCommandLine) {
  using Args = std::vector<std::string>;
  EXPECT_EQ(TestPlayArguments("game", "data\\stg4\\a b.stg4_691"),
            (Args{"game", "--show", "5", "data\\stg4\\a b.stg4_691"}));
  EXPECT_EQ(TestPlayArguments("game", ""), (Args{"game", "--show", "5"}));
  EXPECT_EQ(TestPlayArguments("game", "-x.stg4_691"), (Args{"game", "--show", "5", "--", "-x.stg4_691"}));
}

// The stage reaches the game as a path of the host, which the game takes relative to the
// folder it starts in: one inside the project as a relative path (its CP932 name in
// UTF-8), one outside the project, which the editor keeps by its full path, as that path.
TEST_F(PlayLinkTest, TheStageReachesTheGameAsAPathOfTheHost) {
  TempFolder outside(TempFolder::Stay);
  const std::string record = outside.File("started.txt");
  const ScopedEnv mode("QM_FAKE_GAME_MODE", "notices");
  const ScopedEnv recorded("QM_FAKE_GAME_RECORD", record.c_str());
  const struct {
    std::string stage;  // as the editor keeps it
    std::string arg;    // as the game gets it
  } cases[] = {
      {".\\data\\stg4\\ソード.stg4_691", "data/stg4/" + Cp932ToUtf8("ソード") + ".stg4_691"},
      {WindowsPathFromHost(outside.File("o.stg4_691")), outside.File("o.stg4_691")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    std::filesystem::remove(record);
    sPlayStart start;
    start.program = WindowsPathFromHost(QM_FAKE_GAME);
    start.stage = c.stage;
    std::string error;
    ASSERT_TRUE(m_Link.Start(m_hWnd, start, error)) << error;
    MSG msg;
    const QuitDeadline deadline(kWaitDeadlineMs);
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    ASSERT_FALSE(deadline.Passed()) << "the game's end never reached the window";
    EXPECT_NE(TempFolder::ReadText(record).find("\narg=" + c.arg + "\n"), std::string::npos)
        << TempFolder::ReadText(record);
  }
}

// The notices reach the window on its own thread while that thread waits for messages,
// in either way a loop waits.
TEST_F(PlayLinkTest, NoticesArriveAsCopyDataServedByTheWindowsLoop) {
  for (const bool useWaitMessage : {false, true}) {
    g_Notices.clear();
    std::string error;
    ASSERT_TRUE(Start("notices", error)) << error;
    MSG msg;
    const QuitDeadline deadline(kWaitDeadlineMs);
    if (useWaitMessage) {
      bool quit = false;
      while (!quit) {
        WaitMessage();
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) quit = quit || msg.message == WM_QUIT;
      }
    } else {
      while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    }
    ASSERT_FALSE(deadline.Passed()) << "the game's end never reached the window";
    const DWORD self = GetCurrentThreadId();
    EXPECT_EQ(g_Notices, (std::vector<Notice>{{self, 0, 1, 4, 11}, {self, 0, 0, 4, 22}})) << useWaitMessage;
    // The wrong token, the wrong size and the unknown kind were dropped.
    EXPECT_EQ(m_Link.Dropped(), 3u);
    m_Link.Stop();
    EXPECT_FALSE(m_Link.Running());
  }
}

TEST_F(PlayLinkTest, AGameThatEndsWithoutNoticeEndsTheTestPlay) {
  std::string error;
  sPlayStart start;
  start.program = WindowsPathFromHost(QM_FAKE_GAME);
  start.stage = "killed";
  ASSERT_TRUE(m_Link.Start(m_hWnd, start, error)) << error;
  MSG msg;
  {
    const QuitDeadline deadline(kWaitDeadlineMs);
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    ASSERT_FALSE(deadline.Passed()) << "the game's end never reached the window";
  }
  ASSERT_EQ(g_Notices.size(), 1u);
  EXPECT_EQ(g_Notices[0].dwData, 0u);
}

// Stopping while the watch may be inside its send to this thread does not hang.
TEST_F(PlayLinkTest, StopWhileANoticeIsOnItsWay) {
  std::string error;
  ASSERT_TRUE(Start("notices", error)) << error;
  m_Link.Stop();
  EXPECT_FALSE(m_Link.Running());
  EXPECT_LE(g_Notices.size(), 2u);
}

TEST_F(PlayLinkTest, WhatCannotStartIsRefusedWithAMessage) {
  const std::string tooLong(MAX_PATH, 'a');
  const struct {
    const char* what;
    sPlayStart start;
  } cases[] = {
      {"a program path too long", {tooLong, "", ""}},
      {"a folder path too long", {WindowsPathFromHost(QM_FAKE_GAME), tooLong, ""}},
      {"a stage path too long", {WindowsPathFromHost(QM_FAKE_GAME), "", tooLong}},
      {"a missing program", {"no-such-game", "", ""}},
      {"a folder as the program", {".", "", ""}},
      {"a missing project folder", {WindowsPathFromHost(QM_FAKE_GAME), "no-such-folder", ""}},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(m_Link.Start(m_hWnd, c.start, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_FALSE(m_Link.Running()) << c.what;
  }
  std::string error;
  m_Link.Start(m_hWnd, {tooLong, "", ""}, error);
  EXPECT_EQ(error.rfind("パスが長すぎます", 0), 0u);
}

}  // namespace
