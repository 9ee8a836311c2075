// The game's play mode and the values of the running game that no record holds: the game
// mode, the play kind (the row of the per-mode settings in use), the scene indices,
// whether a single stage is being test played. The scenes, start-up and the play engine
// read and write them here, each in its one place.
#pragma once

#include <cstdint>

#include "runtime/base/containers.h"

// What the player chose on the title screen (and the two ways a game starts without it).
enum eGameMode {
  GAMEMODE_STORY_NEW = 0,
  GAMEMODE_STORY_CONTINUED = 1,
  GAMEMODE_CHALLENGE = 2,
  GAMEMODE_STAGEFILE = 3,  // a stage file: the command line, "FreeStage" or the open dialog
  GAMEMODE_REPLAY = 4,
  GAMEMODE_OPTIONS = 5,
  GAMEMODE_QUIT = 6,
};

// 0 story, 1 challenge, 2 free, 3 single-stage test play and replay.
enum ePlayKind { PLAYKIND_STORY = 0, PLAYKIND_CHALLENGE = 1, PLAYKIND_FREE = 2, PLAYKIND_TEST = 3 };

extern int g_nPlayKind;
// Set when a stage was started directly at start-up (command line or "FreeStage").
extern int g_bTestMode;

// The running game's values. Scene indices are the scene manager's (0 title .. 4 play);
// the scene manager creates scene nScene at the start of each frame.
struct sGameValues {
  int32_t nGameMode = GAMEMODE_STORY_NEW;
  int32_t nScene = 0;
  int32_t nNextScene = 0;
  int32_t nPrevScene = 0;
  int32_t nFrameRate = 60;                     // the frame-rate target of the scene manager
  int32_t bStartedByEditor = 0;                // with the stage-test flag: intro pictures skipped
  int32_t nCurrentBgm = 0;                     // the stage music playing
  int32_t nMenuBgm = 0;                        // the music the menu scenes remember
  V<int32_t> vCommonVar = V<int32_t>(256, 0);  // CommonVar: the common variables of the play
};
extern sGameValues g_GameValues;
