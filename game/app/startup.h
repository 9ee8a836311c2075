// Start-up and shut-down of the game: the command line of the program, InitGame's steps
// in order, the screen-mode choice, and UnInitGame. The drawing layer and the sound
// device start and end on the device host, the start-up dialog and the test play's stage
// are the program services'.
#pragma once

#include <cstdint>
#include <string>

#include "game/state/devicehost.h"
#include "game/state/systemini.h"
#include "platform/core/wintypes.h"

// The sound volume step of the options (0-10) to the master volume, in hundredths of a
// decibel.
extern const int32_t g_MasterVolume[11];

// The program's command line: [--project DIR] [--show N] [STAGE].
struct sGameArgs {
  std::string strProject;  // empty: the current folder
  int nShow = 1;           // SW_SHOWNORMAL; the editor passes SW_SHOW (5)
  std::string strStage;    // the command line the game reads (a stage file)
  bool bHelp = false;      // --help: print the usage and end
};
extern const char* const g_szGameUsage;
// 1 on success; 0 with a message in error for an unknown option, a missing or bad value,
// or more than one stage.
int ParseGameArgs(int argc, const char* const* argv, sGameArgs& args, std::string& error);

// The screen mode's check (sScreenMode in game/state/devicehost.h). Fills mode; 0 when accepted, 1 refused in window
// mode with an allowed depth that is not the screen's, 2 every other refusal. bitmap8: the project's bitmaps are 8-bit
// with a palette; choice: the system settings' screen-colour choice of the mode.
int ChooseScreenMode(const SYSTEMINI& ini, int screenDepth, int bitmap8, int choice, sScreenMode& mode);
extern const char* const g_szScreenModeWindowText;
extern const char* const g_szScreenModeText;

// Whether the game runs silent because the sound device could not start.
extern int g_bSoundSilent;
// The main window's icon, taken from the program file at start-up (null when it has none)
// and destroyed at shut-down.
extern HICON g_hGameIcon;
// Gives the main window the program file's first icon, small and big.
void SetGameWindowIcon(HWND hwnd);

bool InitGame(const char* commandLine, int nCmdShow, HWND mainWindow);
void UnInitGame();
