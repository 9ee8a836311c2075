// The game's process entry, host-independent: logs, single instance, window class and
// window, InitGame, the game thread and the main thread's message loop, UnInitGame.
#pragma once

#include <functional>
#include <string>

#include "game/app/mainwnd.h"
#include "game/app/scenemgr.h"
#include "game/app/startup.h"

struct sGameParts {
  SceneFactory createScene;
  // The close socket of the single instance; empty for the default in the runtime folder.
  std::string strCloseSocket;
  // Called once the game window exists (the program opens its host window here) and
  // after the message loop has ended.
  std::function<bool(HWND)> onWindowCreated;
  std::function<void()> onEnd;
};

// The exit code of a start that failed (its message was shown). Not 0: a failed start
// must not look like a game that ran and ended.
constexpr int GAME_START_FAILED = 1;
// WinMain: GAME_START_FAILED on every failed start, else the exit code of WM_QUIT.
int GameWinMain(const char* commandLine, int nCmdShow, const sGameParts& parts);
