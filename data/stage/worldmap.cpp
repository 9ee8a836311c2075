/*
 * Holds a tile-based world map: a grid of chip indices, the chip types those indices name, the
 * events placed on cells, and event templates, where an event owns a list of pages. Each class
 * registers its plain fields in SetMember, while lists are assigned, read and written by separate
 * steps. Cells lie in one vector in which row y starts at y << m_nPitchShift, so width, pitch,
 * shift and cell count must change together, as SetSize and NormalizeGrid do. Reading repairs the
 * grid before Validate trims what lies outside it; writing validates first, so saving can alter
 * the map in memory.
 */
#include "data/stage/worldmap.h"

#include <algorithm>

#include "data/stage/pitch.h"
#include "runtime/base/helpers.h"

cStr g_strWorldEventType[] = {"ワールド", "道", "壁", ""};
cStr g_strWorldGameClear[] = {"しない", "2周目へ突入", "タイトルへ戻る", ""};

// ---------------------------------------------------------------- cWorldChip

cWorldChip::cWorldChip() {
  SetMember(691);
  SetDefault();
}

cWorldChip::cWorldChip(const cWorldChip& src)
    : cDataRecord(),
      m_nUnused(src.m_nUnused),
      m_bImpassable(src.m_bImpassable),
      m_nTile(src.m_nTile),
      m_strUnused(src.m_strUnused),
      m_strName(src.m_strName) {
  // The base is default constructed, not copied, so the member list has to be built here from this
  // object's own field addresses.
  SetMember(g_nDataVersion);
}

cWorldChip& cWorldChip::operator=(const cWorldChip& src) {
  if (this != &src) {
    cDataRecord::operator=(src);
    Copy(src);
  }
  return *this;
}

// The order and grouping of these entries belong to the file format, and no entry depends on the
// version.
void cWorldChip::SetMember(int /*nVersion*/) {
  ClearMembers();
  AddMember32(&m_nUnused, 1);
  AddMember32(&m_bImpassable, 1);
  AddMember32(&m_nTile, 1);
  AddMemberStr(&m_strUnused, 1);
  AddMemberStr(&m_strName, 1);
}

bool cWorldChip::operator==(const cWorldChip& other) const {
  return m_nUnused == other.m_nUnused && m_bImpassable == other.m_bImpassable && m_nTile == other.m_nTile &&
         m_strUnused == other.m_strUnused && m_strName == other.m_strName;
}

// ---------------------------------------------------------- cWorldEventStage

cWorldEventStage::cWorldEventStage() {
  SetMember(691);
  SetDefault();
}

cWorldEventStage::cWorldEventStage(const cWorldEventStage& src)
    : cDataRecord(),
      m_nType(src.m_nType),
      m_nGraphic(src.m_nGraphic),
      m_nWorldNumber(src.m_nWorldNumber),
      m_bPassable(src.m_bPassable),
      m_bReplayable(src.m_bReplayable),
      m_nGameClear(src.m_nGameClear),
      m_nAfterWorld(src.m_nAfterWorld),
      m_nCondVal(src.m_nCondVal),
      m_nCondValue(src.m_nCondValue),
      m_nCondCompare(src.m_nCondCompare),
      m_nTotalScore(src.m_nTotalScore),
      m_strWorldName(src.m_strWorldName),
      m_strStartStage(src.m_strStartStage) {
  // The initialiser list copies m_nTotalScore whatever the version, even when g_nDataVersion is
  // too low for SetMember to register it.
  SetMember(g_nDataVersion);
}

cWorldEventStage& cWorldEventStage::operator=(const cWorldEventStage& src) {
  if (this != &src) {
    cDataRecord::operator=(src);
    Copy(src);
  }
  return *this;
}

void cWorldEventStage::SetMember(int nVersion) {
  ClearMembers();
  AddMember32(&m_nType, 1);
  AddMember32(&m_nGraphic, 1);
  AddMember32(&m_nWorldNumber, 1);
  AddMember32(&m_bPassable, 1);
  AddMember32(&m_bReplayable, 1);
  AddMember32(&m_nGameClear, 1);
  AddMember32(&m_nAfterWorld, 1);
  AddMember32(&m_nCondVal, 1);
  AddMember32(&m_nCondValue, 1);
  AddMember32(&m_nCondCompare, 1);
  // The entry exists from version 209 on and sits between the numbers and the strings: a version
  // 208 layout has 12 entries, a version 209 layout 13. Registering it for an older file would
  // shift the strings that follow.
  if (nVersion >= 209) AddMember32(&m_nTotalScore, 1);
  AddMemberStr(&m_strWorldName, 1);
  AddMemberStr(&m_strStartStage, 1);
}

int cWorldEventStage::Read(cDataFile* fp) {
  if (!cDataRecord::Read(fp)) return 0;
  // Files up to 208 carry no total score, the same boundary as in SetMember. Without this line a
  // reused page would keep the score it held before the read.
  if (g_nFileVersion <= 208) m_nTotalScore = 0;
  return 1;
}

int cWorldEventStage::Write(cDataFile* fp) {
  // Checks the page itself, not a copy, so the caller's object may change when it is saved.
  Validate();
  return cDataRecord::Write(fp);
}

bool cWorldEventStage::operator==(const cWorldEventStage& other) const {
  return m_nType == other.m_nType && m_nGraphic == other.m_nGraphic && m_nWorldNumber == other.m_nWorldNumber &&
         m_bPassable == other.m_bPassable && m_bReplayable == other.m_bReplayable &&
         m_nGameClear == other.m_nGameClear && m_nAfterWorld == other.m_nAfterWorld && m_nCondVal == other.m_nCondVal &&
         m_nCondValue == other.m_nCondValue && m_nCondCompare == other.m_nCondCompare &&
         m_nTotalScore == other.m_nTotalScore && m_strWorldName == other.m_strWorldName &&
         m_strStartStage == other.m_strStartStage;
}

// --------------------------------------------------------------- cWorldEvent

cWorldEvent::cWorldEvent() {
  SetMember(691);
  SetDefault();
}

cWorldEvent::cWorldEvent(const cWorldEvent& src)
    : cDataRecord(), m_nX(src.m_nX), m_nY(src.m_nY), m_strName(src.m_strName), m_vPage(src.m_vPage) {
  SetMember(g_nDataVersion);
}

cWorldEvent& cWorldEvent::operator=(const cWorldEvent& src) {
  if (this != &src) {
    cDataRecord::operator=(src);
    m_nX = src.m_nX;
    m_nY = src.m_nY;
    m_strName = src.m_strName;
    // The pages are not registered in SetMember, so they need their own assignment here, as they
    // need their own steps in Read and Write.
    m_vPage.Assign(src.m_vPage);
  }
  return *this;
}

void cWorldEvent::SetMember(int /*nVersion*/) {
  ClearMembers();
  AddMember32(&m_nX, 1);
  AddMember32(&m_nY, 1);
  AddMemberStr(&m_strName, 1);
}

// Clear deals with the record's fields; the page list is set apart from it, so that a new event
// starts with one page rather than none.
void cWorldEvent::SetDefault() {
  Clear();
  m_vPage.Reset(1);
  Validate();
}

void cWorldEvent::Validate() {
  for (cWorldEventStage& page : m_vPage) page.Validate();
}

// The record comes first and the page list second, matching Write. A failure returns 0 at once and
// leaves the event partly read, so callers must discard it.
int cWorldEvent::Read(cDataFile* fp) {
  if (!cDataRecord::Read(fp)) return 0;
  if (!ReadList(m_vPage, fp)) return 0;
  Validate();
  return 1;
}

int cWorldEvent::Write(cDataFile* fp) {
  Validate();
  if (!cDataRecord::Write(fp)) return 0;
  return WriteList(m_vPage, fp);
}

bool cWorldEvent::operator==(const cWorldEvent& other) const {
  return m_nX == other.m_nX && m_nY == other.m_nY && m_strName == other.m_strName && m_vPage == other.m_vPage;
}

// ----------------------------------------------------------------- cWorldMap

cWorldMap::cWorldMap() {
  SetMember(691);
  SetDefault();
}

cWorldMap::cWorldMap(const cWorldMap& src)
    : cDataRecord(),
      m_nWidth(src.m_nWidth),
      m_nHeight(src.m_nHeight),
      m_nPitch(src.m_nPitch),
      m_nPitchShift(src.m_nPitchShift),
      m_vChip(src.m_vChip),
      m_vCell(src.m_vCell),
      m_vEvent(src.m_vEvent),
      m_vTemplate(src.m_vTemplate),
      m_nStartX(src.m_nStartX),
      m_nStartY(src.m_nStartY),
      m_nBackColor(src.m_nBackColor),
      m_bUseBackImage(src.m_bUseBackImage),
      m_strName(src.m_strName),
      m_strBackImage(src.m_strBackImage) {
  SetMember(g_nDataVersion);
}

cWorldMap& cWorldMap::operator=(const cWorldMap& src) {
  if (this != &src) {
    // The record's fields and the four lists are copied by separate steps; a list added to the
    // class must be added here, in the copy constructor, in Read, in Write and in operator==.
    cDataRecord::operator=(src);
    Copy(src);
    m_vChip.Assign(src.m_vChip);
    m_vCell.Assign(src.m_vCell);
    m_vEvent.Assign(src.m_vEvent);
    m_vTemplate.Assign(src.m_vTemplate);
  }
  return *this;
}

void cWorldMap::SetMember(int /*nVersion*/) {
  ClearMembers();
  AddMember32(&m_nWidth, 1);
  AddMember32(&m_nHeight, 1);
  AddMember32(&m_nPitch, 1);
  AddMember32(&m_nPitchShift, 1);
  AddMember32(&m_nStartX, 1);
  AddMember32(&m_nStartY, 1);
  AddMember32(&m_nBackColor, 1);
  AddMember32(&m_bUseBackImage, 1);
  AddMemberStr(&m_strName, 1);
  AddMemberStr(&m_strBackImage, 1);
}

// Builds a 20 by 15 map with ten chip types, of which 0 to 4 are impassable and 5 to 9 passable.
// New cells hold 0, so the whole default map is impassable until it is painted. The start (9, 7)
// is the middle row and the left one of the two middle columns.
void cWorldMap::SetDefault() {
  Clear();
  m_strName = "ワールド";
  m_nStartX = 9;
  m_nStartY = 7;
  m_nBackColor = 16;
  m_bUseBackImage = 0;
  m_vChip.Reset(10);
  for (int i = 0; i < 10; ++i) {
    cWorldChip& chip = m_vChip.At(i);
    chip.m_nTile = i;
    chip.m_bImpassable = i < 5 ? 1 : 0;
    chip.m_strName = i < 5 ? "通行不可" : "通行可";
  }
  // Emptying the cells before SetSize makes it build a fresh grid; otherwise it would carry the
  // old map's cells over into the default one.
  m_vCell.clear();
  m_nWidth = m_nHeight = m_nPitch = m_nPitchShift = 0;
  SetSize(20, 15);
  m_vEvent.clear();
  m_vTemplate.Reset(1);
  m_vTemplate.At(0).m_strName = "デフォルト";
}

// The lists must be read in the order in which Write stores them. A failure part way returns 0
// with the map half replaced and not normalised.
int cWorldMap::Read(cDataFile* fp) {
  if (!cDataRecord::Read(fp)) return 0;
  if (!ReadList(m_vChip, fp)) return 0;
  if (!ReadValueVector(m_vCell, fp)) return 0;
  if (!ReadList(m_vEvent, fp)) return 0;
  if (!ReadList(m_vTemplate, fp)) return 0;
  // Needs the chip list, to limit the cell values, and must run before Validate, which sets the
  // start to width - 1 and height - 1 and would make it negative for a stored size of 0.
  NormalizeGrid();
  Validate();
  return 1;
}

int cWorldMap::Write(cDataFile* fp) {
  // Drops events beyond the right or bottom edge from the map in memory too, which invalidates
  // pointers obtained from FindEvent.
  Validate();
  if (!cDataRecord::Write(fp)) return 0;
  if (!WriteList(m_vChip, fp)) return 0;
  if (!WriteValueVector(m_vCell, fp)) return 0;
  if (!WriteList(m_vEvent, fp)) return 0;
  return WriteList(m_vTemplate, fp);
}

// Damaged files: a stored map is taken as far as it makes sense and put into a shape
// that nothing can index outside of: width and height within what the editor makes,
// pitch and shift recomputed from the width, pitch × height cells (the stored
// cells copied where they lie inside both grids), chip indices within the list
// (all 0 when the list is empty), no negative positions.
void cWorldMap::NormalizeGrid() {
  // The stored size is kept because the stored cells are still laid out by it, while the new grid
  // uses the clamped size.
  const int32_t oldW = m_nWidth, oldH = m_nHeight;
  const int32_t newW = std::clamp(oldW, MIN_WIDTH, MAX_WIDTH);
  const int32_t newH = std::clamp(oldH, MIN_HEIGHT, MAX_HEIGHT);
  int32_t oldShift = 0;
  // The old shift is worked out from the stored width, not taken from the stored shift, which may
  // not match it. The lower limit of 1 keeps a zero or negative width out of the calculation.
  GetPitchShift(nullptr, &oldShift, std::max(oldW, 1));
  int32_t newPitch = 0, newShift = 0;
  GetPitchShift(&newPitch, &newShift, newW);

  V<int32_t> cells;
  cells.assign(static_cast<size_t>(newPitch) * static_cast<size_t>(newH), 0);
  CopyGridCells(cells, m_vCell, std::min(oldH, newH), std::min(oldW, newW), newShift, 0, 0, oldShift, 0, 0);
  const int32_t lastChip = m_vChip.Size() > 0 ? m_vChip.Size() - 1 : 0;
  // With ten chips lastChip is 9, so a stored 12 becomes 9 and a stored -3 becomes 0.
  for (int32_t& c : cells) c = std::clamp(c, 0, lastChip);

  m_nWidth = newW;
  m_nHeight = newH;
  m_nPitch = newPitch;
  m_nPitchShift = newShift;
  m_vCell.swap(cells);

  // Negative positions name no cell either: the start goes to the edge, such
  // events go the way of those beyond the map (Validate drops those).
  m_nStartX = std::max(m_nStartX, 0);
  m_nStartY = std::max(m_nStartY, 0);
  std::erase_if(m_vEvent, [](const cWorldEvent& ev) { return ev.m_nX < 0 || ev.m_nY < 0; });
}

// Changes the size and keeps the cells that lie inside both the old and the new grid; added cells
// are 0. An unusable size returns 0 and changes nothing. The start and the events are not touched:
// after shrinking from 20 to 10 columns, an event at x = 12 stays in the list until the next
// Validate removes it.
int cWorldMap::SetSize(int32_t w, int32_t h) {
  if (!GridSizeUsable(w, h)) return 0;
  const bool bHadCells = !m_vCell.empty();
  V<int32_t> old;
  // Taken before GetPitchShift overwrites the members, since the old cells can only be found with
  // the old shift.
  const int32_t oldW = m_nWidth, oldH = m_nHeight, oldShift = m_nPitchShift;
  if (bHadCells) {
    ECErrorBoxf("nBeforeWidth = %d,nBeforePitch = %d,nBeforePitch_Shift = %d", m_nWidth, m_nPitch, m_nPitchShift);
    // Moves the old cells out, because a changed pitch puts the same x and y at another index and
    // the grid cannot simply be resized in place.
    old.swap(m_vCell);
  }
  m_nWidth = w;
  m_nHeight = h;
  GetPitchShift(&m_nPitch, &m_nPitchShift, w);
  m_vCell.assign(static_cast<size_t>(m_nPitch) * static_cast<size_t>(h), 0);
  if (bHadCells) CopyGridCells(m_vCell, old, std::min(oldH, h), std::min(oldW, w), m_nPitchShift, 0, 0, oldShift, 0, 0);
  return 1;
}

void cWorldMap::Validate() {
  // Only the upper limits are checked here, so the width and height must be at least 1 for the
  // result to name a cell.
  if (m_nStartX >= m_nWidth) m_nStartX = m_nWidth - 1;
  if (m_nStartY >= m_nHeight) m_nStartY = m_nHeight - 1;
  // The chip types' check hook is empty.
  for (size_t i = 0; i < m_vEvent.size();) {
    cWorldEvent& ev = m_vEvent[i];
    ev.Validate();
    // Erasing moves the next event to index i, so i advances only when the event stays; otherwise
    // the one after an erased event would go unchecked.
    if (ev.m_nX >= m_nWidth || ev.m_nY >= m_nHeight)
      m_vEvent.erase(m_vEvent.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
  // Templates have their pages checked but are kept whatever their position, as they are not
  // placed on the map.
  for (cWorldEvent& ev : m_vTemplate) ev.Validate();
}

// Returns 0 for a position outside the map, which callers cannot tell from a real cell holding
// chip 0.
int32_t cWorldMap::GetCell(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return 0;
  // With a shift of 5, for example, cell (3, 2) is at 2 * 32 + 3 = 67. The size test below covers
  // a cell vector shorter than the dimensions promise.
  const size_t i = (static_cast<size_t>(y) << m_nPitchShift) + static_cast<size_t>(x);
  return i < m_vCell.size() ? m_vCell[i] : 0;
}

// Returns the first event on the cell. The pointer leads into m_vEvent, so adding or deleting
// events can leave it dangling.
cWorldEvent* cWorldMap::FindEvent(int32_t x, int32_t y) {
  for (cWorldEvent& ev : m_vEvent)
    if (ev.m_nX == x && ev.m_nY == y) return &ev;
  return nullptr;
}

const cWorldEvent* cWorldMap::FindEvent(int32_t x, int32_t y) const {
  for (const cWorldEvent& ev : m_vEvent)
    if (ev.m_nX == x && ev.m_nY == y) return &ev;
  return nullptr;
}

// Replaces whatever stands on the cell, and the new event goes to the end of the list. The
// position is not checked against the map; one beyond the right or bottom edge lasts only until
// the next Validate.
void cWorldMap::SetEventAt(const cWorldEvent& ev, int32_t x, int32_t y) {
  cWorldEvent copy(ev);  // the given event may stand in the list itself
  DeleteEventAt(x, y);
  copy.m_nX = x;
  copy.m_nY = y;
  m_vEvent.push_back(copy);
}

// Removes every event on the cell, not just the first, and returns 1 if there was one.
int cWorldMap::DeleteEventAt(int32_t x, int32_t y) {
  const size_t before = m_vEvent.size();
  std::erase_if(m_vEvent, [x, y](const cWorldEvent& ev) { return ev.m_nX == x && ev.m_nY == y; });
  return m_vEvent.size() != before ? 1 : 0;
}

int cWorldMap::DeleteEvent(const cWorldEvent* ev) {
  for (size_t i = 0; i < m_vEvent.size(); ++i) {
    // Compares addresses, not contents: an equal copy held elsewhere, or null, deletes nothing and
    // gives 0.
    if (&m_vEvent[i] == ev) {
      m_vEvent.erase(m_vEvent.begin() + static_cast<std::ptrdiff_t>(i));
      return 1;
    }
  }
  return 0;
}

// Finds the smallest number from 1 to 999 that no page of type 0 uses, or 0 when all are taken. If
// 1, 2 and 4 are in use, the result is 3. Templates are not counted.
int32_t cWorldMap::GetFreeStageNumber(const cWorldEvent* excluded) const {
  bool used[1000] = {};
  for (const cWorldEvent& ev : m_vEvent) {
    // The excluded event is recognised by address, so its numbers count as free and an event being
    // replaced can hand its number on.
    if (&ev == excluded) continue;
    for (const cWorldEventStage& page : ev.m_vPage)
      if (page.m_nType == 0 && page.m_nWorldNumber >= 1 && page.m_nWorldNumber <= 999) used[page.m_nWorldNumber] = true;
  }
  for (int32_t n = 1; n <= 999; ++n)
    if (!used[n]) return n;
  return 0;
}

// All type 0 pages of the event get the same number, which is 0 if none is free; other pages keep
// theirs. If ev already stands in the map, pass it as replaced too, or its present number counts
// as taken.
void cWorldMap::AssignStageNumbers(cWorldEvent& ev, const cWorldEvent* replaced) const {
  const int32_t n = GetFreeStageNumber(replaced);
  for (cWorldEventStage& page : ev.m_vPage)
    if (page.m_nType == 0) page.m_nWorldNumber = n;
}

// The cell comparison covers the whole pitch, including the columns between width and pitch that
// GetCell never returns.
bool cWorldMap::operator==(const cWorldMap& other) const {
  return m_nWidth == other.m_nWidth && m_nHeight == other.m_nHeight && m_nPitch == other.m_nPitch &&
         m_nPitchShift == other.m_nPitchShift && m_vChip == other.m_vChip && m_vCell == other.m_vCell &&
         m_vEvent == other.m_vEvent && m_vTemplate == other.m_vTemplate && m_nStartX == other.m_nStartX &&
         m_nStartY == other.m_nStartY && m_nBackColor == other.m_nBackColor &&
         m_bUseBackImage == other.m_bUseBackImage && m_strName == other.m_strName &&
         m_strBackImage == other.m_strBackImage;
}
