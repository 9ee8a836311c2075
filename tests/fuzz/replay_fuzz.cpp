// Replay files: the stage snapshot, the key log and the start state; a log that was
// accepted is played to its end.
#include "fuzz/game_state_fuzz_util.h"
#include "game/state/keylog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = FuzzFile("user_data\\fuzz.rpl4_691", data, size);
  static cStage loaded, play;
  cKeyLog log;
  cSaveData live;
  if (ReadReplay(log, path, loaded, play, live)) {
    cInputState input;
    for (int frames = 0; frames < 100000 && log.Play(input) == 0; ++frames) {
    }
  }
  return 0;
}
