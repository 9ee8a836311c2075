// Replay files: the stage snapshot, the key log and the start state; a log that was
// accepted is played to its end.
#include "fuzz/game_state_fuzz_util.h"
#include "game/state/keylog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzBegin();
  static cStage loaded, play;
  cKeyLog log;
  cSaveData live;
  if (ReadReplay(log, data, size, "user_data\\fuzz.rpl4_691", loaded, play, live)) {
    cInputState input;
    for (int frames = 0; frames < 100000 && log.Play(input) == 0; ++frames) {
    }
  }
  return 0;
}
