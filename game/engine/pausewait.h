// One modal wait of the pause loop: what a command or the stage-clear tally asks of it
// (hold the game for a number of frames, or until the decide key), and the modal loops
// that carry such waits out on their own threads while the game thread waits.
#pragma once

class cScenePlay;

// Kinds of wait (the sound that ends a key wait depends on it).
enum : int {
  PAUSEWAIT_GAMEWAIT = 0,
  PAUSEWAIT_MESSAGE = 1,
  PAUSEWAIT_EFFECT = 2,
  PAUSEWAIT_PICTURE = 3,
  PAUSEWAIT_ONEUP = 4,
};

struct PAUSEWAIT {
  int nKind = 0;
  int nKeyLock = 0;  // frames during which keys are ignored
  int bKeyWait = 0;  // wait for the decide key
  int nFrames = 0;   // frames to wait when not waiting for a key
  int bDone = 0;

  // A message that waits for a key ignores keys for its first 10 frames, unless it
  // continues a run of messages (noKeyLock).
  void Set(int kind, int keyWait, int frames, int noKeyLock) {
    nKind = kind;
    bKeyWait = keyWait;
    nFrames = frames;
    bDone = 0;
    nKeyLock = (keyWait && kind == PAUSEWAIT_MESSAGE && noKeyLock == 0) ? 10 : 0;
  }
};

// The loop of one modal wait, as a thread procedure taking the play scene: 0 when the
// scene was already quitting (nothing shown), else 1.
unsigned PauseLoop(void* scene);
// The ranking view after a ranking entry, as a thread procedure taking the play scene.
unsigned RankingViewLoop(void* scene);

// True when the scene is quitting, or when a quit waits for the calling thread (the main
// window's close ends the game thread with one): the scene is then marked as quitting,
// and the quit stays for the caller's own loop.
bool SceneQuitting(cScenePlay& scene);
// Runs the scene's m_PauseWait on the pause thread and returns when it has ended. The
// game thread touches nothing while the loop runs.
void RunPauseWait(cScenePlay& scene);
// Runs the ranking view on its thread and returns when the player has closed it. Both
// return at once while the program closes, and end their loop when it begins to.
void RunRankingView(cScenePlay& scene);
