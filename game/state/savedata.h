// The whole progress of a play (cSaveData): map position, stage, lives, scores, common
// variables, clear flags, best scores, the ranking name and the status stock carried
// between stages; the story save slots and the challenge save file.
#pragma once

#include <cstdint>

#include "data/palette/edchara.h"
#include "data/stage/stage.h"
#include "data/stage/worldmap.h"
#include "platform/core/time.h"
#include "runtime/base/containers.h"
#include "runtime/base/cstr.h"
#include "runtime/base/datarecord.h"

constexpr int SAVE_SLOT_COUNT = 99;
constexpr int STOCK_ITEM_COUNT = 25;
constexpr int STAGE_CLEAR_FLAGS = 1000;
constexpr int COMMON_VARIABLES = 256;
constexpr int32_t INFINITE_LIVES = 999999;

extern const char* const g_szStorySaveBase;  // "user_data\story\Story"
extern const char* const g_szChallengeSave;  // "user_data\challenge\Challenge.dat"

class cStageScore : public cDataRecord {
 public:
  cStr m_strKey;
  int32_t m_nScore = 0;

  cStageScore();
  cStageScore(const cStageScore& src);
  cStageScore& operator=(const cStageScore& src);
  void SetMember(int version) override;
  int Read(cDataFile* fp) override;
};

class cWorldScore : public cDataRecord {
 public:
  int32_t m_bCleared = 0;
  int32_t m_nScore = 0;

  cWorldScore();
  cWorldScore(const cWorldScore& src);
  cWorldScore& operator=(const cWorldScore& src);
  void SetMember(int version) override;
  int Read(cDataFile* fp) override;
};

// One hero's stored status: the record block of the five ints, then a whole chara record.
class cEdCharaHolder : public cDataRecord {
 public:
  cEdChara m_Chara;
  int32_t m_nHP = 0;
  int32_t m_nSP = 0;
  int32_t m_nTime = 0;
  int32_t m_nLives = 0;
  int32_t m_nBgm = 0;

  cEdCharaHolder();
  cEdCharaHolder(const cEdCharaHolder& src);
  cEdCharaHolder& operator=(const cEdCharaHolder& src);
  void SetMember(int version) override;
  int Read(cDataFile* fp) override;
  int Write(cDataFile* fp) override;
};

class cSaveSlotInfo : public cDataRecord {
 public:
  int32_t m_bUsed = 0;
  SYSTEMTIME m_Time = {};

  cSaveSlotInfo();
  cSaveSlotInfo(const cSaveSlotInfo& src);
  cSaveSlotInfo& operator=(const cSaveSlotInfo& src);
  void SetMember(int version) override;
};

class cSaveData : public cDataRecord {
 public:
  int32_t m_bStockValid = 0;
  V<int32_t> m_vCarryOver;
  V<cEdCharaHolder> m_vStock;
  int32_t m_nMapX = 0;
  int32_t m_nMapY = 0;
  // The world-map event whose stage runs, as its index in the map's event list (0 when
  // none). Stored as one int32; a loaded value is never used before the map sets it.
  int32_t m_nMapEvent = 0;
  V<int32_t> m_vStageClear;
  int32_t m_nWorldCount = 0;
  V<int32_t> m_vCommonVal;
  cStr m_strStageKey;
  int32_t m_nStageNumber = 0;
  int32_t m_nStagePart = 0;
  int32_t m_nEntryLives = 0;
  int32_t m_nLives = 0;
  int32_t m_nStagePoints = 0;
  int32_t m_nScore = 0;
  int32_t m_nTotalScore = 0;
  int32_t m_nRestTime = 0;
  int32_t m_nClearTime = 0;  // 1/100 s
  int32_t m_nRestHP = 0;
  int32_t m_nRestSP = 0;
  int32_t m_bMultiPart = 0;
  int32_t m_nStageBgm = 0;
  int32_t m_nBgmLoop = 0;
  int32_t m_nMapFacing = 0;
  int32_t m_bBackAfterFailure = 0;
  int32_t m_nMapReturnX = 0;
  int32_t m_nMapReturnY = 0;
  V<cStageScore> m_vStageScore;
  int32_t m_nWorldsOpen = 0;
  V<cWorldScore> m_vWorldScore;
  V<int32_t> m_vStartVal;
  int32_t m_nStartLives = 0;
  int32_t m_nStartScore = 0;
  int32_t m_nSaveSlot = 0;
  int32_t m_bAutoSave = 0;
  SYSTEMTIME m_SaveTime = {};
  cStr m_strPlayerName;
  int32_t m_bRankingShown = 0;
  int32_t m_nRankingTable = 0;
  int32_t m_bNextStart = 0;
  int32_t m_nNextStart[3] = {0, 0, 0};

  // Registered for the current version and reset to a fresh game.
  cSaveData();
  cSaveData(const cSaveData& src);
  cSaveData& operator=(const cSaveData& src);

  void SetMember(int version) override;
  // The pieces after the record block, then the upgrades of older files and Validate.
  // A short or damaged file fails (0).
  int Read(cDataFile* fp) override;
  int Write(cDataFile* fp) override;
  // Map cursor inside the world map (else its start cell), world scores at the
  // challenge world count, worlds open within 1..that count.
  void Validate();

  void ResetProgress();
  void SetStageKey(const char* name);
  void SetStageScore(const char* key, int32_t score);
  int32_t GetStageScore(const char* key) const;
  void SumScores(const cWorldMap& map);
  void StartNextWorld(const cWorldMap& map);

  // Story slots and the challenge file. A failed save leaves the slot's table entry
  // saying what is really on disk; a failed load resets the record to a fresh game.
  int SaveToSlot(int slot, V<cSaveSlotInfo>& table);
  int LoadSlot(int slot);
  int LoadStartFile();
  // With infinite lives in the play kind's row both lives become 999999; otherwise a
  // stored 999999 becomes the row's initial lives.
  void ApplyLivesRule(int playKind);

  // Carry-over of the status stock.
  void StoreCarryOver(int hero, const cEdChara& chara, int32_t hp, int32_t sp, int16_t effect16, int8_t effect8a,
                      int8_t effect8b, int32_t time, int32_t lives, int32_t bgm);
  // Puts holder hero back into the chara record and the stage being set up.
  void ApplyCarryOver(int hero, cEdChara& chara, cStage& stage);
  void ApplyCarryOverHPSP(int hero, int32_t* hp, int32_t* sp);
  void ResetCarryOverOnDeath();

  // The stage-start copy of the common variables, lives and score.
  void StoreStartStatus();
  int32_t RestoreStartStatus(int forced);

 private:
  void CopyChildren(const cSaveData& src);
  void PadLists();
};

// "user_data\story\StoryNN.dat" for slot 0..98 (file number slot + 1); 0 for another slot.
int MakeSaveSlotPath(char* buffer, int slot);
// The date line of a used slot, "%04d/%02d/%02d %02d:%02d\n" (year, month, day, hour,
// minute); 0 and an empty text for a slot that is not used.
int FormatSaveDate(const cSaveSlotInfo& entry, char* buffer, size_t size);
// Fills the table from the slot files: used when the file opens, with its save time.
void ScanSaveSlots(V<cSaveSlotInfo>& table);
// True when the key names a stage of a world-map point (a world page's start stage).
bool IsWorldMapStage(const cWorldMap& map, const char* key);
