#include "game/state/playerfiles.h"

#include <algorithm>

#include "game/state/recordcheck.h"
#include "runtime/base/log.h"

const char* const g_szWindowDataFile = "user_data\\Window.dat";
const char* const g_szBootDataFile = "user_data\\Boot.dat";
const char* const g_szOptionFile = "user_data\\Option.dat";

int LoadPlayerRecord(cDataRecord& record, cDataFile* fp, const char* name, int32_t maxFields, int32_t maxStrings) {
  if (!fp) return 0;  // missing: the defaults are the expected state of a first start
  if (!RecordBlockFits(fp, maxFields, maxStrings)) {
    CloseDataFile(fp);
  } else if (record.Load(fp)) {
    return 1;
  }
  WriteReport("%s が壊れているため、既定の設定を使います", name);
  return 0;
}

// ---- cWindowData ----

cWindowData::cWindowData() { SetMember(DATA_VERSION); }
cWindowData::cWindowData(const cWindowData& src) : cDataRecord(src) { *this = src; }
cWindowData& cWindowData::operator=(const cWindowData& src) {
  if (this != &src) Copy(src);
  return *this;
}

void cWindowData::SetMember(int /*version*/) {
  ClearMembers();
  AddMember32(&m_nX, 1);
  AddMember32(&m_nY, 1);
  AddMember32(&m_nWidth, 1);
  AddMember32(&m_nHeight, 1);
  AddMember32(&m_bZoomed, 1);
}

void cWindowData::Clamp(int32_t screenWidth, int32_t screenHeight) {
  screenWidth = std::max(screenWidth, MIN_CLIENT);
  screenHeight = std::max(screenHeight, MIN_CLIENT);
  m_nX = std::clamp(m_nX, 0, screenWidth);
  m_nY = std::clamp(m_nY, 0, screenHeight);
  // The stored size becomes the client size of a sizing window: never unusably small,
  // never larger than the desktop.
  m_nWidth = std::clamp(m_nWidth, MIN_CLIENT, screenWidth);
  m_nHeight = std::clamp(m_nHeight, MIN_CLIENT, screenHeight);
  m_bZoomed = m_bZoomed ? 1 : 0;
}

// ---- cBootData ----

cBootData::cBootData() { SetMember(DATA_VERSION); }
cBootData::cBootData(const cBootData& src) : cDataRecord(src) { *this = src; }
cBootData& cBootData::operator=(const cBootData& src) {
  if (this != &src) Copy(src);
  return *this;
}

void cBootData::SetMember(int /*version*/) {
  ClearMembers();
  AddMember32(&m_nDrawMode, 1);
  AddMember32(&m_bNoAsk, 1);
}

void cBootData::Clamp() {
  m_nDrawMode = m_nDrawMode ? 1 : 0;
  m_bNoAsk = m_bNoAsk ? 1 : 0;
}

// ---- cPlayerOption ----

cPlayerOption::cPlayerOption() {
  SetMember(DATA_VERSION);
  Clear();
  m_bMusic = 1;
  m_nVolume = 7;
  m_strRankingName = "aaa";
}

cPlayerOption::cPlayerOption(const cPlayerOption& src) : cDataRecord(src) { *this = src; }
cPlayerOption& cPlayerOption::operator=(const cPlayerOption& src) {
  if (this != &src) Copy(src);
  return *this;
}

// The same registration for every version.
void cPlayerOption::SetMember(int /*version*/) {
  ClearMembers();
  AddMember32(&m_nPalette, 1);
  AddMember32(&m_bMusic, 1);
  AddMember32(&m_nVolume, 1);
  AddMember32(&m_nRankingMode, 1);
  AddMemberStr(&m_strRankingName, 1);
}

bool cPlayerOption::Clamp() {
  const cPlayerOption before(*this);
  // The volume step indexes the master volume table, the palette choice names a blend
  // table and a palette row, the ranking mode indexes the kind names: each is brought
  // back to its default when a file holds a value outside its table.
  if (m_nPalette < 0 || m_nPalette >= PALETTE_CHOICES) m_nPalette = 0;
  if (m_nVolume < 0 || m_nVolume >= VOLUME_STEPS) m_nVolume = 7;
  if (m_nRankingMode < 0 || m_nRankingMode >= RANKING_MODES) m_nRankingMode = 0;
  m_bMusic = m_bMusic ? 1 : 0;
  return !IsEqual(before, *this);
}

int LoadWindowData(cWindowData& data, cDataFile* fp, const char* name) {
  return LoadPlayerRecord(data, fp, name, cWindowData::FIELDS, 0);
}

int LoadBootData(cBootData& data, cDataFile* fp, const char* name) {
  const int ok = LoadPlayerRecord(data, fp, name, cBootData::FIELDS, 0);
  data.Clamp();
  return ok;
}

int LoadPlayerOption(cPlayerOption& option, cDataFile* fp, const char* name) {
  const int ok = LoadPlayerRecord(option, fp, name, cPlayerOption::FIELDS, 1);
  if (ok && option.Clamp()) WriteReport("%s の値が範囲外のため、既定値に戻しました", name);
  return ok;
}

int LoadWindowData(cWindowData& data, const char* path) { return LoadWindowData(data, OpenDataFile(path), path); }
int LoadBootData(cBootData& data, const char* path) { return LoadBootData(data, OpenDataFile(path), path); }
int LoadPlayerOption(cPlayerOption& option, const char* path) {
  return LoadPlayerOption(option, OpenDataFile(path), path);
}
