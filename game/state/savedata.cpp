/*
 * Holds the progress of a play and turns it into save files and back. cSaveData registers its
 * plain fields with the record base and keeps its lists and the save time beside them, so Read,
 * Write and the copy code handle those by hand. A good read goes on through the upgrades for older
 * versions, PadLists and Validate before the game uses the data. The slot functions work on top of
 * this: they build the path, load or save, apply the lives rule after a load, and keep a table of
 * which slots are used.
 */
#include "game/state/savedata.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/global/globals.h"
#include "game/state/gamemode.h"
#include "game/state/recordcheck.h"

const char* const g_szStorySaveBase = "user_data\\story\\Story";
const char* const g_szChallengeSave = "user_data\\challenge\\Challenge.dat";

// ---- small records ----

cStageScore::cStageScore() { SetMember(DATA_VERSION); }
cStageScore::cStageScore(const cStageScore& src) : cDataRecord(src) { *this = src; }
cStageScore& cStageScore::operator=(const cStageScore& src) {
  if (this != &src) Copy(src);
  return *this;
}
int cStageScore::Read(cDataFile* fp) { return CheckRecordBlock(fp, 1, 1) ? cDataRecord::Read(fp) : 0; }
void cStageScore::SetMember(int) {
  ClearMembers();
  AddMember32(&m_nScore, 1);
  AddMemberStr(&m_strKey, 1);
}

cWorldScore::cWorldScore() { SetMember(DATA_VERSION); }
cWorldScore::cWorldScore(const cWorldScore& src) : cDataRecord(src) { *this = src; }
cWorldScore& cWorldScore::operator=(const cWorldScore& src) {
  if (this != &src) Copy(src);
  return *this;
}
int cWorldScore::Read(cDataFile* fp) { return CheckRecordBlock(fp, 2, 0) ? cDataRecord::Read(fp) : 0; }
void cWorldScore::SetMember(int) {
  ClearMembers();
  AddMember32(&m_bCleared, 1);
  AddMember32(&m_nScore, 1);
}

cEdCharaHolder::cEdCharaHolder() { SetMember(DATA_VERSION); }
cEdCharaHolder::cEdCharaHolder(const cEdCharaHolder& src) : cDataRecord(src), m_Chara(src.m_Chara) { Copy(src); }
cEdCharaHolder& cEdCharaHolder::operator=(const cEdCharaHolder& src) {
  if (this != &src) {
    Copy(src);
    m_Chara = src.m_Chara;
  }
  return *this;
}
void cEdCharaHolder::SetMember(int) {
  ClearMembers();
  AddMember32(&m_nHP, 1);
  AddMember32(&m_nSP, 1);
  AddMember32(&m_nTime, 1);
  AddMember32(&m_nLives, 1);
  AddMember32(&m_nBgm, 1);
}
int cEdCharaHolder::Read(cDataFile* fp) {
  return CheckRecordBlock(fp, 5, 0) && cDataRecord::Read(fp) && m_Chara.Read(fp) ? 1 : 0;
}
int cEdCharaHolder::Write(cDataFile* fp) { return cDataRecord::Write(fp) && m_Chara.Write(fp) ? 1 : 0; }

cSaveSlotInfo::cSaveSlotInfo() { SetMember(DATA_VERSION); }
cSaveSlotInfo::cSaveSlotInfo(const cSaveSlotInfo& src) : cDataRecord(src) { *this = src; }
cSaveSlotInfo& cSaveSlotInfo::operator=(const cSaveSlotInfo& src) {
  if (this != &src) {
    Copy(src);
    // The time is not a registered member, so Copy alone would leave it behind.
    m_Time = src.m_Time;
  }
  return *this;
}
void cSaveSlotInfo::SetMember(int) {
  ClearMembers();
  AddMember32(&m_bUsed, 1);
}

// ---- cSaveData ----

cSaveData::cSaveData() {
  SetMember(DATA_VERSION);
  ResetProgress();
}

cSaveData::cSaveData(const cSaveData& src) : cDataRecord(src) { *this = src; }

cSaveData& cSaveData::operator=(const cSaveData& src) {
  if (this != &src) {
    Copy(src);
    CopyChildren(src);
  }
  return *this;
}

// Covers the members that SetMember registers for no version: the lists, the stage-start copy and
// the save time. A new member of that kind must be added here, or copies lose it. The stage-start
// copy travels with a copied record but is not written to the file.
void cSaveData::CopyChildren(const cSaveData& src) {
  m_vCarryOver.Assign(src.m_vCarryOver);
  m_vStock.Assign(src.m_vStock);
  m_vStageClear.Assign(src.m_vStageClear);
  m_vCommonVal.Assign(src.m_vCommonVal);
  m_vStageScore.Assign(src.m_vStageScore);
  m_vWorldScore.Assign(src.m_vWorldScore);
  m_vStartVal.Assign(src.m_vStartVal);
  m_nStartLives = src.m_nStartLives;
  m_nStartScore = src.m_nStartScore;
  m_SaveTime = src.m_SaveTime;
}

// The fields are registered for the version of the file, and newer ones stand in the middle of the
// row, not at its end. Moving a line or changing a version limit would make existing saves read
// into the wrong members. SaveFieldCount must follow each change.
void cSaveData::SetMember(int v) {
  ClearMembers();
  AddMember32(&m_bStockValid, 1);
  AddMember32(&m_nMapX, 1);
  AddMember32(&m_nMapY, 1);
  AddMember32(&m_nMapEvent, 1);
  AddMember32(&m_nWorldCount, 1);
  AddMember32(&m_nStageNumber, 1);
  AddMember32(&m_nStagePart, 1);
  AddMember32(&m_nEntryLives, 1);
  AddMember32(&m_nLives, 1);
  AddMember32(&m_nStagePoints, 1);
  AddMember32(&m_nScore, 1);
  AddMember32(&m_nTotalScore, 1);
  AddMember32(&m_nRestTime, 1);
  AddMember32(&m_nClearTime, 1);
  if (v >= 182) {
    AddMember32(&m_nRestHP, 1);
    AddMember32(&m_nRestSP, 1);
  }
  AddMember32(&m_bMultiPart, 1);
  AddMember32(&m_nStageBgm, 1);
  if (v >= 166) AddMember32(&m_nBgmLoop, 1);
  if (v >= 194) AddMember32(&m_nMapFacing, 1);
  if (v >= 190) AddMember32(&m_bBackAfterFailure, 1);
  if (v >= 191) {
    AddMember32(&m_nMapReturnX, 1);
    AddMember32(&m_nMapReturnY, 1);
  }
  AddMember32(&m_nWorldsOpen, 1);
  AddMember32(&m_nSaveSlot, 1);
  if (v >= 169) AddMember32(&m_bAutoSave, 1);
  AddMember32(&m_bRankingShown, 1);
  AddMember32(&m_nRankingTable, 1);
  if (v >= 678) {
    AddMember32(&m_bNextStart, 1);
    AddMember32(&m_nNextStart[0], 1);
    AddMember32(&m_nNextStart[1], 1);
  }
  if (v >= 679) AddMember32(&m_nNextStart[2], 1);
  AddMemberStr(&m_strStageKey, 1);
  AddMemberStr(&m_strPlayerName, 1);
}

// The number of fields SetMember registers for a version.
static int32_t SaveFieldCount(int v) {
  // 32 is the full count, less the fields a version did not have yet. Version 185 gives 24: 1 less
  // for 194, 1 for 190, 2 for 191, 3 for 678 and 1 for 679. Too low a result makes Read refuse
  // good files.
  return 32 - (v < 182 ? 2 : 0) - (v < 166 ? 1 : 0) - (v < 194 ? 1 : 0) - (v < 190 ? 1 : 0) - (v < 191 ? 2 : 0) -
         (v < 169 ? 1 : 0) - (v < 678 ? 3 : 0) - (v < 679 ? 1 : 0);
}

int cSaveData::Read(cDataFile* fp) {
  const int version = g_nFileVersion;
  if (!CheckRecordBlock(fp, SaveFieldCount(version), 2) || !cDataRecord::Read(fp)) return 0;
  if (!fp->ReadValue(m_SaveTime)) return 0;
  // Files up to version 500 have no carry-over list, so reading one there would take the bytes of
  // the stock for it.
  if (version > 500 && !ReadValueVector(m_vCarryOver, fp)) return 0;
  if (!ReadList(m_vStock, fp) || !ReadList(m_vStageScore, fp) || !ReadList(m_vWorldScore, fp)) return 0;
  if (!ReadValueVector(m_vStageClear, fp) || !ReadValueVector(m_vCommonVal, fp)) return 0;
  if (fp->Failed()) return 0;

  // Gives fixed values to fields the file's version did not have. Version 180, for example, gets
  // zero for HP, SP, the failure flag, the return cell and the facing, but keeps its stored music
  // loop and auto-save.
  if (version <= 690) {
    if (version < 166) m_nBgmLoop = 1;
    if (version < 169) m_bAutoSave = 0;
    if (version < 182) m_nRestHP = m_nRestSP = 0;
    if (version < 190) m_bBackAfterFailure = 0;
    if (version <= 190) m_nMapReturnX = m_nMapReturnY = 0;
    if (version < 194) m_nMapFacing = 0;
    if (version <= 500) {
      // Set to ones here, before PadLists, which would fill a missing list with zeros.
      m_vCarryOver.Reset(STOCK_ITEM_COUNT);
      m_vCarryOver.SetAll(1);
    }
  }
  PadLists();
  Validate();
  return 1;
}

// Deliberately: lists that a file may hold shorter than the game indexes them are brought
// up to their sizes (larger lists stay), so a damaged count never turns into an index
// error later.
void cSaveData::PadLists() {
  // Only the missing tail is filled: a list of 10 keeps its values and gains 15 zeros.
  if (m_vCarryOver.Size() < STOCK_ITEM_COUNT) m_vCarryOver.resize(STOCK_ITEM_COUNT, 0);
  if (m_vStock.empty()) m_vStock.resize(1);
  if (m_vStageClear.Size() < STAGE_CLEAR_FLAGS) m_vStageClear.resize(STAGE_CLEAR_FLAGS, 0);
  if (m_vCommonVal.Size() < COMMON_VARIABLES) m_vCommonVal.resize(COMMON_VARIABLES, 0);
}

int cSaveData::Write(cDataFile* fp) {
  // Corrects the live record too, not just what goes to the file.
  Validate();
  if (!cDataRecord::Write(fp)) return 0;
  // These pieces must keep the order in which Read takes them. Their results are not looked at one
  // by one; the file's failed state is asked once at the end.
  fp->WriteValue(m_SaveTime);
  WriteValueVector(m_vCarryOver, fp);
  WriteList(m_vStock, fp);
  WriteList(m_vStageScore, fp);
  WriteList(m_vWorldScore, fp);
  WriteValueVector(m_vStageClear, fp);
  WriteValueVector(m_vCommonVal, fp);
  return fp->Failed() ? 0 : 1;
}

// Works against g_WorldMap and g_SystemData, so both must hold the current game's data before a
// save is read or written. Each axis is corrected by itself: with a width of 10, x = 10 goes to
// the start column while a good y stays.
void cSaveData::Validate() {
  const cWorldMap& map = g_WorldMap;
  // Negative positions are as impossible as ones past the edge.
  if (m_nMapX < 0 || m_nMapX >= map.m_nWidth) m_nMapX = map.m_nStartX;
  if (m_nMapY < 0 || m_nMapY >= map.m_nHeight) m_nMapY = map.m_nStartY;
  const int32_t worlds = std::max<int32_t>(g_SystemData.m_nChallengeWorlds, 0);
  // Cuts surplus worlds and adds blank ones, so the list has one entry per challenge world.
  m_vWorldScore.resize(static_cast<size_t>(worlds));
  if (m_nWorldsOpen > worlds) m_nWorldsOpen = worlds;
}

void cSaveData::ResetProgress() {
  Clear();
  m_vCarryOver.Reset(STOCK_ITEM_COUNT);
  m_vStock.Reset(1);
  m_vStageClear.Reset(STAGE_CLEAR_FLAGS);
  m_vStageClear[0] = 1;
  m_vCommonVal.Reset(COMMON_VARIABLES);
  m_vStageScore.Reset(0);
  m_vWorldScore.Reset(0);
  m_nWorldsOpen = 1;
  // No slot chosen yet: MakeSaveSlotPath refuses -1.
  m_nSaveSlot = -1;
  m_strPlayerName = "aaa";
}

// Cuts the name down to a key that ends in one dot. "cave.stg4" gives "cave."; "cave-1.stg4" also
// gives "cave." and sets m_bMultiPart, so the parts of a stage share one key for scores and
// rankings.
void cSaveData::SetStageKey(const char* name) {
  std::string key = name ? name : "";
  m_bMultiPart = 0;
  size_t cut = std::string::npos;
  // Searches from the end for the last "-1". Stopping at 2 keeps i - 2 from wrapping below zero,
  // and names shorter than two characters skip the loop.
  for (size_t i = key.size(); i >= 2; --i) {
    if (key[i - 2] == '-' && key[i - 1] == '1') {
      m_bMultiPart = 1;
      key[i - 2] = '.';
      cut = i - 1;
      break;
    }
  }
  if (!m_bMultiPart) {
    const size_t dot = key.rfind('.');
    // A name without an extension still gives a key ending with '.', like every other.
    if (dot == std::string::npos) {
      key.push_back('.');
      cut = key.size();
    } else {
      cut = dot + 1;
    }
  }
  key.resize(cut);
  m_strStageKey = key.c_str();
}

// Keeps the best score per key and moves the total only by the gain: with 300 stored, a 500 adds
// 200 and a 250 changes nothing. A new key adds its whole score.
void cSaveData::SetStageScore(const char* key, int32_t score) {
  for (cStageScore& e : m_vStageScore) {
    if (e.m_strKey.Std() != key) continue;
    if (e.m_nScore < score) {
      m_nTotalScore += score - e.m_nScore;
      e.m_nScore = score;
    }
    return;
  }
  cStageScore e;
  e.m_strKey = key;
  e.m_nScore = score;
  m_vStageScore.push_back(e);
  m_nTotalScore += score;
}

int32_t cSaveData::GetStageScore(const char* key) const {
  for (const cStageScore& e : m_vStageScore) {
    if (e.m_strKey.Std() == key) return e.m_nScore;
  }
  // A key without a row gives the same 0 as a stored score of zero.
  return 0;
}

bool IsWorldMapStage(const cWorldMap& map, const char* key) {
  for (const cWorldEvent& ev : map.m_vEvent) {
    for (const cWorldEventStage& page : ev.m_vPage) {
      if (page.m_nType != 0) continue;
      std::string name = page.m_strStartStage.Std();
      const size_t dot = name.rfind('.');
      // Brings the start stage to the form SetStageKey makes, since the comparison is exact:
      // "cave-1.stg4" becomes "cave-1", then "cave" and at last "cave.".
      if (dot != std::string::npos) name.resize(dot);
      const size_t part = name.rfind("-1");
      if (part != std::string::npos) {
        name.resize(part);
        name.push_back('.');
      } else {
        name.push_back('.');
      }
      if (name == key) return true;
    }
  }
  return false;
}

// Builds the total anew from the world-map stages, replacing the sum kept by SetStageScore; scores
// of other stages stay in the list but no longer count.
void cSaveData::SumScores(const cWorldMap& map) {
  // Summed in 64 bits and clamped at the end, because many large scores could overflow the 32-bit
  // total.
  int64_t total = 0;
  for (const cStageScore& e : m_vStageScore) {
    if (IsWorldMapStage(map, e.m_strKey.c_str())) total += e.m_nScore;
  }
  m_nTotalScore = static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

// Clears only the stage flags and moves the cursor to the start cell; scores, lives and common
// variables carry on into the next world.
void cSaveData::StartNextWorld(const cWorldMap& map) {
  ++m_nWorldCount;
  m_vStageClear.SetAll(0);
  m_nMapX = map.m_nStartX;
  m_nMapY = map.m_nStartY;
}

// ---- slots ----

int MakeSaveSlotPath(char* buffer, int slot) {
  if (!buffer) return 0;
  if (slot < 0 || slot >= SAVE_SLOT_COUNT) {
    buffer[0] = '\0';
    return 0;
  }
  // The buffer must have room for MAX_PATH characters.
  std::snprintf(buffer, MAX_PATH, "%s%02d.dat", g_szStorySaveBase, slot + 1);
  return 1;
}

int cSaveData::SaveToSlot(int slot, V<cSaveSlotInfo>& table) {
  char path[MAX_PATH];
  if (!MakeSaveSlotPath(path, slot)) return 0;
  // Taken before Save, because Write stores m_SaveTime in the file.
  GetLocalTime(&m_SaveTime);
  const int ok = Save(path);
  // The table tells what is on disk: a failed save does not show as used.
  if (ok) {
    cSaveSlotInfo& entry = table.At(slot);
    entry.m_bUsed = 1;
    entry.m_Time = m_SaveTime;
  }
  return ok;
}

void cSaveData::ApplyLivesRule(int playKind) {
  const cSystemData& sys = g_SystemData;
  // A play kind without a row in both lists leaves the lives as they are.
  if (playKind < 0 || playKind >= sys.m_vInfiniteLives.Size() || playKind >= sys.m_vLives.Size()) return;
  if (sys.m_vInfiniteLives[static_cast<size_t>(playKind)]) {
    m_nEntryLives = m_nLives = INFINITE_LIVES;
  } else if (m_nLives == INFINITE_LIVES) {
    // A count saved under infinite lives would otherwise stay at 999999 after the setting is
    // turned off.
    m_nLives = sys.m_vLives[static_cast<size_t>(playKind)];
  }
}

int cSaveData::LoadSlot(int slot) {
  char path[MAX_PATH];
  // A slot that cannot be read leaves a fresh game, never half of one.
  if (!MakeSaveSlotPath(path, slot) || !Load(path)) {
    ResetProgress();
    return 0;
  }
  ApplyLivesRule(PLAYKIND_STORY);
  return 1;
}

int cSaveData::LoadStartFile() {
  if (!Load(g_szChallengeSave)) return 0;
  ApplyLivesRule(PLAYKIND_CHALLENGE);
  return 1;
}

int FormatSaveDate(const cSaveSlotInfo& entry, char* buffer, size_t size) {
  if (!buffer || size == 0) return 0;
  buffer[0] = '\0';
  if (!entry.m_bUsed) return 0;
  const SYSTEMTIME& t = entry.m_Time;
  // The usual text is 17 characters with its line break, so 18 bytes hold it whole; a smaller
  // buffer gets it cut.
  std::snprintf(buffer, size, "%04d/%02d/%02d %02d:%02d\n", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute);
  return 1;
}

// The table's size decides how many slots are looked at; an index past the last slot gets no path
// and is marked unused.
void ScanSaveSlots(V<cSaveSlotInfo>& table) {
  cSaveData work;
  for (int n = 0; n < table.Size(); ++n) {
    cSaveSlotInfo& entry = table[static_cast<size_t>(n)];
    char path[MAX_PATH];
    cDataFile* fp = MakeSaveSlotPath(path, n) ? OpenDataFile(path) : nullptr;
    if (!fp) {
      entry.m_bUsed = 0;
      continue;
    }
    entry.m_bUsed = 1;
    // One work record serves all slots, so it is reset to keep values of the previous file out of
    // the next.
    work.ResetProgress();
    // A file that opens but cannot be read still counts as used, and its entry keeps the time it
    // had before.
    if (work.Read(fp)) entry.m_Time = work.m_SaveTime;
    CloseDataFile(fp);
  }
}
