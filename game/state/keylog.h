// The replay key log (the two input words of every frame, run-length coded, and the
// random seed of the attempt), the replay files in "user_data\rpl4\" and the bookkeeping
// of the current and previous attempt.
#pragma once

#include <cstdint>

#include "data/stage/stage.h"
#include "game/state/input.h"
#include "game/state/savedata.h"
#include "runtime/base/containers.h"
#include "runtime/base/datarecord.h"

extern const char* const g_szReplayFolder;  // "user_data\rpl4\"

class cKeyLog : public cDataRecord {
 public:
  V<int16_t> m_vDir;
  V<int16_t> m_vButton;
  V<int32_t> m_vDirRun;
  V<int32_t> m_vButtonRun;
  int32_t m_nSeed = 0;
  int32_t m_nDirPos = 0;
  int32_t m_nButtonPos = 0;
  int32_t m_nDirFrame = 0;
  int32_t m_nButtonFrame = 0;

  cKeyLog();
  cKeyLog(const cKeyLog& src);
  // The four vectors and the seed; the playback positions stay.
  cKeyLog& operator=(const cKeyLog& src);

  void SetMember(int version) override;
  // Deliberately: a log whose word and run vectors differ in length, or that holds a run
  // of 0 frames or less, is refused as damaged: such a log would index past its runs or
  // never advance.
  int Read(cDataFile* fp) override;
  int Write(cDataFile* fp) override;

  // Empties the log and its playback positions (the seed stays).
  void Reset();
  void Record(int16_t dir, int16_t button);
  // 0 after writing the next frame's words into the input record, 1 at the end.
  int Play(cInputState& input);
  // Back to the first frame.
  void Rewind();
};

// "rpl4_691": the replay extension of the current data version.
void MakeReplayExtension(char* buffer, size_t size);
// The name the save dialog proposes for a replay of the given stage file (without its
// folder): "<stage>_ab.rpl4_691" with the first free digits a, b from 0 to 8 in
// "user_data\rpl4\", the last one tried when all exist; "" for an empty stage name.
void ProposeReplayName(char* buffer, size_t size, const char* stageFile);

// Writes the stage snapshot, the key log and the start state. 1 on success.
int WriteReplay(cKeyLog& log, const char* path, cStage& loaded, cStage& play, cSaveData& start);
// Reads a replay into the key log, the two stage objects and (files above version 172)
// the live save data. Nothing changes unless the whole file was read, its stage ends with
// the end mark (version 174 on) and has a player character; a damaged file or a stage
// without a player shows a message, and the game goes on. 1 on success.
int ReadReplay(cKeyLog& log, const char* path, cStage& loaded, cStage& play, cSaveData& live);
// The same over the file's bytes in memory; name stands for the file in the message.
int ReadReplay(cKeyLog& log, const uint8_t* data, size_t size, const char* name, cStage& loaded, cStage& play,
               cSaveData& live);

// The start of an attempt. Recording: the current pair becomes the previous one, the
// live status becomes the current start state, the current log is emptied and seeded
// from the clock. Both: the generator is seeded with the log's seed.
void BeginAttempt(cKeyLog& current, cKeyLog& previous, cSaveData& currentStart, cSaveData& previousStart,
                  const cSaveData& live, bool playback);
