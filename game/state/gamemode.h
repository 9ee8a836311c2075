// The game's play mode flags that the records of this library consult: the play kind
// (the row of the per-mode settings in use) and whether a single stage is being test
// played. The scenes and start-up write them.
#pragma once

// 0 story, 1 challenge, 2 free, 3 single-stage test play and replay.
enum ePlayKind { PLAYKIND_STORY = 0, PLAYKIND_CHALLENGE = 1, PLAYKIND_FREE = 2, PLAYKIND_TEST = 3 };

extern int g_nPlayKind;
// Set when a stage was started directly at start-up (command line or "FreeStage").
extern int g_bTestMode;
