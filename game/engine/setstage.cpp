// Stage set-up from the running stage record, and the objects added while it is played.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <unordered_map>
#include <utility>

#include "data/global/globals.h"
#include "game/engine/sceneplay.h"
#include "game/state/gamemode.h"
#include "game/state/globals.h"
#include "game/state/keylog.h"
#include "game/state/stageload.h"
#include "platform/core/crt_rand.h"
#include "runtime/base/log.h"
#include "runtime/system/timers.h"

namespace {

// Clone i's offset from the entry's position: negated when placed facing right with the
// entry's mirror flag.
int CloneOffsetX(const cEdChara& e, int i, int facing) {
  const int v = i * e.m_sCloneX + e.m_sOffsetX;
  return (facing == 1 && e.m_bMirrorX) ? -v : v;
}
int CloneOffsetY(const cEdChara& e, int i, int facing) {
  const int v = i * e.m_sCloneY + e.m_sOffsetY;
  return (facing == 1 && e.m_bMirrorY) ? -v : v;
}

// A summon's existence time (1/10 s) in sub-steps. Deliberately: a time from a damaged
// record stays below "no countdown".
int ExistenceSteps(int tenths, int b) {
  const int64_t n = static_cast<int64_t>(tenths) * b * 6;
  return static_cast<int>(std::clamp<int64_t>(n, 0, NO_VANISH_COUNT - 1));
}

int BitsFor(int v) {
  int n = 0;
  while ((1 << n) <= v) ++n;
  return n;
}

void SetupScroll(cScroll& s, int axis, int cells, int dots, int b, int kind, int speed) {
  s.m_nAxis = axis;
  s.m_nView = axis == 0 ? VIEW_W : VIEW_H;
  s.m_nBorder = GRID_MARGIN_CELLS;
  s.m_nFarEdge = dots + 640;
  s.m_nGridSize = cells + 20;
  if (axis == 0) {
    s.m_nPitchShift = BitsFor(cells + 19);
    s.m_nPitch = 1 << s.m_nPitchShift;
  } else {
    s.m_nPitch = cells + 20;
    s.m_nPitchShift = 0;
  }
  s.m_nExtent = std::max(0, (cells + 10) * 32);
  s.m_nBase = GRID_MARGIN_DOTS;
  s.SetAutoSpeed(kind, speed, b);
}

// The placed player entry; a stage without one, or whose entry lies outside the layer,
// was refused by the loader, so a missing one here gives none.
cEdChara* HeroEntry(cStage& st) {
  const int i = FindHeroEntry(st);
  if (i < 0 || i >= st.m_vChara.Size()) return nullptr;
  return &st.m_vChara[static_cast<size_t>(i)];
}
}  // namespace

void cScenePlay::SetStage(int restart, int music) {
  WriteECf("In SetStage");
  // The figures placed here share the motion tables of their animation sets.
  const cCharaBase::cMotionShare motions;
  ClearPlayObjects();
  TakeStageCells(restart);
  SeedStageRandom();
  PlaceCellPositions();
  cStage& st = Stage();
  cEdChara* heroEntry = HeroEntry(st);
  if (st.m_bStockIn && heroEntry != nullptr) g_SaveData.ApplyCarryOver(0, *heroEntry, st);
  StartStageMusic(music);
  SetupStagePhysics();
  const int b = SubSteps();
  if (!BuildBlockGrid()) return;
  PlacePlayer(heroEntry);
  m_StageVars.assign(256, 0);
  PlaceCharasAndItems();
  SortCollisionGroups(heroEntry != nullptr);
  ReadVanishSides();
  ScheduleShotChecks(b);
  ResetStageCounters();
  ResetStartStatus();
  RunStageStartFlows();
  WriteECf("Out SetStage");
}

// The objects of the last attempt go.
void cScenePlay::ClearPlayObjects() {
  m_nFrame = 0;
  ++m_nObjectsMade;
  ClearShots();
  for (auto& g : m_CharaGroups) g.clear();
  m_CharaGroups.resize(8);
  g_lPlayChara.clear();
  g_lPlayItem.clear();
  ClearPictures();
  ClearMessageSurfaces();
  m_MessageList.clear();
}

// The cells and settings of the stage as loaded, or as the replay holds them.
void cScenePlay::TakeStageCells(int restart) {
  cStage& st = Stage();
  // The stage as loaded: the settings a restart takes back and the cells of a new load.
  const cStage* kept = &g_LoadedStage;
  std::unique_ptr<cStage> again;
  if (restart) {
    if (g_GameValues.nGameMode == GAMEMODE_REPLAY) {
      // The replay is read again: its key log, its stage (the running stage is left with
      // the settings and no cells, so the attempt starts from the replay's own cells as
      // its first run did) and its start state.
      again = std::make_unique<cStage>();
      const cStr path = st.m_strPath;
      if (ReadReplay(g_KeyLog, path.c_str(), *again, st, g_SaveData)) {
        kept = again.get();
      } else {
        GameServices().RequestClose();
        st.CopySettings(g_LoadedStage, 1);  // set-up goes on with the stage as loaded
      }
    }
    st.CopySettings(*kept, 0);
  }
  TakeLoadedCells(st, *kept);
}

// The random seed: the replay's own, or a new one logged with the keys.
void cScenePlay::SeedStageRandom() {
  if (g_GameValues.nGameMode == GAMEMODE_REPLAY) {
    m_nSeed = g_KeyLog.m_nSeed;
    g_KeyLog.Rewind();
  } else if (g_SystemData.m_bReplayKeys) {
    g_PrevStartState = g_StartState;
    g_StartState = g_SaveData;
    g_PrevKeyLog = g_KeyLog;
    g_KeyLog.Reset();
    m_nSeed = static_cast<int>(GameServices().TimeMs());
    g_KeyLog.m_nSeed = m_nSeed;
  }
  crt::srand(static_cast<unsigned>(m_nSeed));
}

// Every placed cell carries its own position. The cell tests read through the const
// stage, which gives the empty cells no objects of their own. A layer that knows its grid
// shows each cell read at its own place already: such a cell keeps its shared value (an
// object of its own per cell of a 512 x 512 stage was most of a stage's set-up).
void cScenePlay::PlaceCellPositions() {
  cStage& st = Stage();
  for (int y = 0; y < st.m_nHeight; ++y) {
    for (int x = 0; x < st.m_nWidth; ++x) {
      const int i = st.CellIndex(x, y);
      auto place = [x, y](auto& layer, int k) {
        if (k < 0 || k >= layer.Size()) return;
        const auto& cell = std::as_const(layer)[static_cast<size_t>(k)];
        if (cell.IsEmpty() || (cell.m_sCellX == x && cell.m_sCellY == y)) return;
        layer[static_cast<size_t>(k)].m_sCellX = static_cast<int16_t>(x);
        layer[static_cast<size_t>(k)].m_sCellY = static_cast<int16_t>(y);
      };
      place(st.m_vBlock, i);
      place(st.m_vChara, i);
      place(st.m_vItem, i);
    }
  }
}

void cScenePlay::StartStageMusic(int music) {
  const cStage& st = Stage();
  const int bgm = st.m_nBgm;
  if (music) {
    if (!(st.m_bBgmKeep && bgm == g_GameValues.nCurrentBgm && bgm != 0)) RequestStageBgm(bgm, st.m_bBgmLoop);
  } else if (bgm != g_GameValues.nCurrentBgm) {
    RequestStageBgm(bgm, st.m_bBgmLoop);
  }
  g_GameValues.nCurrentBgm = bgm;
  g_GameValues.nMenuBgm = 0;
}

// Serials, gravity, collision level and the scroll ranges.
void cScenePlay::SetupStagePhysics() {
  cStage& st = Stage();
  m_nObjSerial = m_nItemSerial = m_nShotSerial = 0;
  // A gravity that no editor writes (not a number, or beyond any use) would spread into
  // every speed and position: the default takes its place.
  if (!std::isfinite(st.m_dGravity) || std::fabs(st.m_dGravity) > 1000.0) {
    WriteReport("SetStage: gravity %g replaced by 0.4", st.m_dGravity);
    st.m_dGravity = 0.4;
  }
  st.SetCollisionLevel(st.m_nCollisionLevel);
  const int b = SubSteps();

  SetupScroll(m_ScrollX, 0, st.m_nWidth, st.m_nWidthDot, b, st.m_nScrollKindX, st.m_nAutoScrollX);
  m_ScrollX.SetLimits(st.m_nScrollMinX, st.m_nScrollMaxX, st.m_bScrollMinX, st.m_bScrollMaxX);
  SetupScroll(m_ScrollY, 1, st.m_nHeight, st.m_nHeightDot, b, st.m_nScrollKindY, st.m_nAutoScrollY);
  m_ScrollY.SetLimits(st.m_nScrollMinY, st.m_nScrollMaxY, st.m_bScrollMinY, st.m_bScrollMaxY);
}

namespace {
// The play cells of a stage's blocks, from a copy of its block layer as the set-up found
// it: the grid makes its cells when play first reaches them. The stage's cells share their
// values (data/stage/cell_layer.h): each value is made into a play cell once, without its
// inheritance flags (play never reads them), and the cells that share it are copies of
// that one with their own position.
class cBlockCellSource {
 public:
  cBlockCellSource(const cStage& st, const cBlockType& none)
      : m_Blocks(st.m_vBlock),
        m_nWidth(st.m_nWidth),
        m_nHeight(st.m_nHeight),
        m_nPitchShift(st.m_nPitchShift),
        m_None(none) {}

  // The stage's block of grid cell (col, row); null for an empty cell or one of the margin.
  const cEdBlock* Block(int col, int row) const {
    const int x = col - GRID_MARGIN_CELLS, y = row - GRID_MARGIN_CELLS;
    if (y < 0 || y >= m_nHeight || x < 0 || x >= m_nWidth) return nullptr;
    const int src = (y << m_nPitchShift) + x;
    if (src < 0 || src >= m_Blocks.Size()) return nullptr;
    const cEdBlock& b = m_Blocks[static_cast<size_t>(src)];
    return b.IsEmpty() ? nullptr : &b;
  }
  // The play cell made of a block, without its position.
  cBlockType& Made(const cEdBlock& b) {
    if (&b != m_lpMadeFrom) {
      m_Made.m_Block = b;
      m_Made.m_Block.m_bbInherit = V<int8_t>();
      m_lpMadeFrom = &b;
    }
    return m_Made;
  }
  // Grid cell (col, row) as the set-up found it.
  const cBlockType& Cell(int col, int row) {
    const cEdBlock* b = Block(col, row);
    if (b == nullptr) return m_None;
    cBlockType& made = Made(*b);
    made.m_Block.m_sCellX = b->m_sCellX;
    made.m_Block.m_sCellY = b->m_sCellY;
    return made;
  }

 private:
  const cCellLayer<cEdBlock> m_Blocks;
  const int m_nWidth, m_nHeight, m_nPitchShift;
  const cBlockType m_None;
  const cEdBlock* m_lpMadeFrom = nullptr;
  cBlockType m_Made;
};
}  // namespace

// The block grid with its margin, whose cells are made as play first reaches them, and the
// packed copy of its attributes, made whole. False when there is no memory for them (the
// program closes).
bool cScenePlay::BuildBlockGrid() {
  const cStage& st = Stage();
  // Every cell starts empty: no picture, no collision, summons allowed. Play never reads a
  // cell's inheritance flags, so the empty cell holds none: the grid of a large stage has
  // hundreds of thousands of empty cells, each copy of a flag list a block of its own.
  cBlockType none;
  none.m_Block.m_sGraphic = 0;
  none.m_Block.m_cBlockType = 0;
  none.m_Block.m_bNoSummon = 0;
  none.m_Block.m_bbInherit = V<int8_t>();
  const sCellAttr noneAttr = none.Packed();
  const int pitch = m_ScrollX.m_nPitch, rows = st.m_nHeight + 2 * GRID_MARGIN_CELLS;
  // The columns past the stage's margin are made empty (game/engine/blockgrid.h).
  const int usedCols = std::min(pitch, m_ScrollX.m_nGridSize);
  try {
    g_vBlockGrid.clear();
    g_vBlockAttr.clear();
    auto source = std::make_shared<cBlockCellSource>(st, none);
    g_vBlockAttr.assign(static_cast<size_t>(rows) * static_cast<size_t>(pitch), noneAttr);
    const cEdBlock* attrFrom = nullptr;
    sCellAttr attr = noneAttr;
    for (int row = GRID_MARGIN_CELLS; row < rows - GRID_MARGIN_CELLS; ++row) {
      for (int col = GRID_MARGIN_CELLS; col < usedCols; ++col) {
        const cEdBlock* b = source->Block(col, row);
        if (b == nullptr) continue;
        if (b != attrFrom) {
          attr = source->Made(*b).Packed();
          attrFrom = b;
        }
        g_vBlockAttr[static_cast<size_t>(CellIndex(col, row))] = attr;
      }
    }
    g_vBlockGrid.Start(rows, m_ScrollX.m_nPitchShift, usedCols, none,
                       [source](size_t col, size_t row) -> const cBlockType& {
                         return source->Cell(static_cast<int>(col), static_cast<int>(row));
                       });
  } catch (const std::bad_alloc&) {
    g_vBlockGrid.clear();
    g_vBlockAttr.clear();
    ErrorBoxf("メモリ不足により、ステージの初期設定に失敗しました！");
    GameServices().RequestClose();
    return false;
  }
  return true;
}

// The player.
void cScenePlay::PlacePlayer(cEdChara* heroEntry) {
  const cStage& st = Stage();
  m_nPlayerCount = heroEntry != nullptr ? 1 : 0;
  g_vPlayHero.clear();
  g_vPlayHero.resize(static_cast<size_t>(m_nPlayerCount));
  if (heroEntry != nullptr) {
    cHero& hero = g_vPlayHero[0];
    if (g_SaveData.m_bNextStart) heroEntry->m_cRight = static_cast<int8_t>(g_SaveData.m_nNextStart[2]);
    hero.Init(m_nObjSerial++, *heroEntry, (heroEntry->m_sCellX + 10) * 32 + 16, (heroEntry->m_sCellY + 10) * 32 + 16);
    int cx = heroEntry->m_sCellX, cy = heroEntry->m_sCellY;
    if (g_SaveData.m_bNextStart) {
      cx = g_SaveData.m_nNextStart[0];
      cy = g_SaveData.m_nNextStart[1];
    }
    hero.PlaceAtCell(cx, cy);
    const int ox = CloneOffsetX(*heroEntry, 0, heroEntry->m_cRight);
    const int oy = CloneOffsetY(*heroEntry, 0, heroEntry->m_cRight);
    hero.m_dX += ox;
    hero.m_dRight += ox;
    hero.m_dY += oy;
    hero.m_dBottom += oy;
    if (st.m_bStockIn) g_SaveData.ApplyCarryOverHPSP(0, &hero.m_nHP, &hero.m_nSP);
    hero.m_Anime.Set(hero.m_bFly ? 2 : 0, TRUE);
    m_ScrollX.m_dPos = hero.m_dX - 320 + hero.m_nW / 2;
    m_ScrollX.Clamp();
    m_ScrollY.m_dPos = hero.m_dY - 240 + hero.m_nH / 2;
    m_ScrollY.Clamp();
    hero.UpdateScreenRect();
    MakeLightSurface();
  } else {
    // The loaders refuse such a stage; should one get here, nothing plays and the
    // program closes.
    WriteReport("SetStage: the stage has no player character");
    GameServices().RequestClose();
  }
}

// Placed charas (with the items they carry) and free items. The cells are read through the
// const stage, each as it is used (a read gives the cell's own place): the objects are
// made of copies of the cells, which are not changed.
void cScenePlay::PlaceCharasAndItems() {
  const cStage& cst = Stage();
  // The placed items' cells, in the order their numbers count them.
  V<size_t> placedItems;
  for (int y = 0; y < cst.m_nHeight; ++y) {
    for (int x = 0; x < cst.m_nWidth; ++x) {
      const int i = cst.CellIndex(x, y);
      if (i >= 0 && i < cst.m_vItem.Size() && !cst.m_vItem[static_cast<size_t>(i)].IsEmpty()) {
        placedItems.push_back(static_cast<size_t>(i));
      }
    }
  }
  auto placedItem = [&](size_t k) -> const cEdItem& { return cst.m_vItem[placedItems[k]]; };
  V<uint8_t> itemUsed(placedItems.size(), 0);
  // The cells of one value are one object of the layer (data/stage/cell_layer.h): for each
  // such object, a copy without its flows and the flows in one list that the charas placed
  // from it share, instead of a copy of every flow in every chara.
  struct sPlacedValue {
    cEdChara entry;
    std::shared_ptr<const V<cEdFlow>> flows;
  };
  std::unordered_map<const cEdChara*, sPlacedValue> placedValues;
  for (int y = 0; y < cst.m_nHeight; ++y) {
    for (int x = 0; x < cst.m_nWidth; ++x) {
      const int i = cst.CellIndex(x, y);
      if (i < 0 || i >= cst.m_vChara.Size()) continue;
      const cEdChara& e = cst.m_vChara[static_cast<size_t>(i)];
      if (e.IsEmpty() || e.m_cControl != 1) continue;
      auto [at, added] = placedValues.try_emplace(&e);
      sPlacedValue& value = at->second;
      if (added) {
        V<cEdFlow> flows;
        // The object is the stage's, read only: the copy gives its flows up, not the object.
        value.entry = e;
        flows.swap(value.entry.m_vFlow);
        value.flows = std::make_shared<const V<cEdFlow>>(std::move(flows));
      }
      // The position is the cell's own (a shared object holds that of the cell read last).
      value.entry.m_sCellX = e.m_sCellX;
      value.entry.m_sCellY = e.m_sCellY;
      const int held = e.m_nHeldItem;
      if (held < 0 || held >= placedItems.Size()) {
        if (held >= 0) WriteReport("SetStage: held item %d of a chara is not placed", held);
        CreateStageCharas(e.m_sCellX, e.m_sCellY, value.entry, nullptr, value.flows);
      } else {
        cItem item;
        item.Init(m_nItemSerial++, placedItem(static_cast<size_t>(held)), 1);
        CreateStageCharas(e.m_sCellX, e.m_sCellY, value.entry, &item, value.flows);
        itemUsed[static_cast<size_t>(held)] = 1;
      }
    }
  }
  for (size_t k = 0; k < placedItems.size(); ++k) {
    if (itemUsed[k]) continue;
    const cEdItem& entry = placedItem(k);
    CreateStageItems(entry.m_sCellX, entry.m_sCellY, entry);
  }
}

// Collision groups. Deliberately: a force outside 0..7 from a damaged file joins group 0.
void cScenePlay::SortCollisionGroups(bool hasHero) {
  auto groupOf = [](int force) { return force >= 0 && force < 8 ? force : 0; };
  if (hasHero) {
    cHero& hero = g_vPlayHero[0];
    hero.m_nForce = groupOf(hero.m_nForce);
    m_CharaGroups[static_cast<size_t>(hero.m_nForce)].push_back(&hero);
  }
  for (cChara& c : g_lPlayChara) {
    c.m_nForce = groupOf(c.m_nForce);
    m_CharaGroups[static_cast<size_t>(c.m_nForce)].push_back(&c);
  }
}

// Which kinds of object leave the stage beyond their vanish range.
void cScenePlay::ReadVanishSides() {
  const cStage& st = Stage();
  auto anySide = [](const cStageParam& p) {
    return p.m_bVanish[0] || p.m_bVanish[1] || p.m_bVanish[2] || p.m_bVanish[3];
  };
  m_bVanishCharas = anySide(st.m_Vanish[0]);
  m_bVanishBlockCharas = anySide(st.m_Vanish[1]);
  m_bVanishItems = anySide(st.m_Vanish[2]);
}

// Chara-versus-shot test schedule over the b sub-steps of a frame.
void cScenePlay::ScheduleShotChecks(int b) {
  const cStage& st = Stage();
  m_ShotCheckSteps.assign(static_cast<size_t>(std::max(b, 0)), 0);
  const int p = st.m_nShotPrecision;
  // A response of b or more marks every sub-step as the stepping would (in one pass,
  // whatever a damaged file holds).
  if (p <= 0 || p >= b) {
    std::fill(m_ShotCheckSteps.begin(), m_ShotCheckSteps.end(), 1);
  } else if (b > 0) {
    const double step = static_cast<double>(b) / p;
    for (double pos = 0.0; static_cast<int>(pos) < b; pos += step)
      m_ShotCheckSteps[static_cast<size_t>(static_cast<int>(pos))] = 1;
  }
}

// Results, time limit and the counters of the attempt.
void cScenePlay::ResetStageCounters() {
  const cStage& st = Stage();
  m_nStageResult = m_nCount = m_nCount2 = 0;
  if (st.m_bTimeLimit) {
    m_nTimeLeft = st.m_nTimeLimit;
    m_bNoTimeLimit = 0;
  } else {
    m_nTimeLeft = 999;
    m_bNoTimeLimit = 1;
  }
  m_nPlayFrames = m_nPlayTime = 0;
  m_GroupFlags.assign(60, 0);
  m_nNextStageNo = m_nSubStep = m_nSubStepTotal = 0;
}

// The start status a restart returns to, the input history, the menu cursor, the frame
// rate and the background offsets.
void cScenePlay::ResetStartStatus() {
  cStage& st = Stage();
  g_SaveData.m_nStagePoints = 0;
  if (g_GameValues.nGameMode == GAMEMODE_REPLAY || (g_GameValues.bStartedByEditor && g_bTestMode)) {
    g_SaveData.m_nRestTime = g_SaveData.m_nClearTime = g_SaveData.m_nRestHP = g_SaveData.m_nRestSP = 0;
  }
  g_SaveData.StoreStartStatus();
  for (cInputState& in : g_vInput) {
    in.ClearHistory();
    in.TrimKeyLists();
  }
  g_MenuCursor.Reset();
  FrameDivide(0, st.m_nFrameRate);
  for (cEdBack& back : st.m_vBack) back.m_dOffsetX = back.m_dOffsetY = 0;
  g_GameValues.nFrameRate = st.m_nFrameRate;
}

// "ステージ開始前" flows.
void cScenePlay::RunStageStartFlows() {
  if (!g_vPlayHero.empty()) g_vPlayHero[0].TriggerFlows(18);
  for (auto it = g_lPlayChara.begin(); it != g_lPlayChara.end();) {
    it->TriggerFlows(18);
    auto next = std::next(it);
    if (it->m_bVanish) {
      RemoveChara(it);
    } else if (it->m_nHP <= 0) {
      ResolveCharaDeath(*it);
      RemoveChara(it);
    }
    it = next;
  }
  ActivateObjects();
}

void cScenePlay::CreateStageCharas(int cx, int cy, const cEdChara& entry, const cItem* item,
                                   const std::shared_ptr<const V<cEdFlow>>& sharedFlows) {
  for (int i = 0; i <= entry.m_cCloneNum; ++i) {
    g_lPlayChara.emplace_back();
    cChara& c = g_lPlayChara.back();
    c.Init(m_nObjSerial, entry, item, (cx + 10) * 32 + 16, (cy + 10) * 32 + 16, i, sharedFlows);
    c.SetCellPos(cx, cy);
    const int ox = CloneOffsetX(entry, i, entry.m_cRight), oy = CloneOffsetY(entry, i, entry.m_cRight);
    c.m_dX += ox;
    c.m_dRight += ox;
    c.m_dY += oy;
    c.m_dBottom += oy;
    if (c.IsInStage(1)) {
      c.LimitX();
      c.LimitY();
      c.UpdateScreenRect();
      ++m_nObjSerial;
    } else {
      g_lPlayChara.pop_back();
    }
  }
}

void cScenePlay::CreateStageItems(int cx, int cy, const cEdItem& entry) {
  g_lPlayItem.emplace_back();
  cItem& item = g_lPlayItem.back();
  item.Init(m_nItemSerial, entry, 0);
  item.SetCellPos(cx, cy);
  item.m_dX += entry.m_sOffsetX;
  item.m_dRight += entry.m_sOffsetX;
  item.m_dY += entry.m_sOffsetY;
  item.m_dBottom += entry.m_sOffsetY;
  if (item.IsInStage(1)) {
    item.ClampX(2);
    item.ClampY(2);
    item.UpdateScreenRect();
    ++m_nItemSerial;
  } else {
    g_lPlayItem.pop_back();
  }
}

cChara* cScenePlay::SpawnChara(double x, double y, int faction, int facing, const SUMMON& shot, const cEdChara& entry) {
  cChara* first = nullptr;
  const int faction8 = faction >= 0 && faction < 8 ? faction : 0;
  for (int i = 0; i <= entry.m_cCloneNum; ++i) {
    cEdChara copy = entry;
    copy.m_cRight = static_cast<int8_t>(facing);
    copy.m_cSide = static_cast<int8_t>(faction8);
    if (shot.bNoScore) copy.m_nScore = 0;
    g_lPlayChara.emplace_back();
    auto it = std::prev(g_lPlayChara.end());
    cChara& c = *it;
    c.Init(m_nObjSerial, copy, nullptr, x + 336, y + 336, i);
    c.m_dX = x + c.m_State.nOfsX;
    c.m_dY = y + c.m_State.nOfsY;
    c.m_dRight = c.m_dX + c.m_nW - 1;
    c.m_dBottom = c.m_dY + c.m_nH - 1;
    const int ox = CloneOffsetX(copy, i, facing), oy = CloneOffsetY(copy, i, facing);
    c.m_dX += ox;
    c.m_dRight += ox;
    c.m_dY += oy;
    c.m_dBottom += oy;
    if (!c.IsInStage(1)) {
      g_lPlayChara.erase(it);
      continue;
    }
    c.LimitX();
    c.LimitY();
    c.UpdateScreenRect();
    if (IsPlaceBlocked(c)) {
      g_lPlayChara.erase(it);
      continue;
    }
    if (shot.bRange) c.m_nVanishCount = ExistenceSteps(shot.nRange, SubSteps());
    m_CharaGroups[static_cast<size_t>(c.m_nForce)].push_back(&c);
    ++m_nObjSerial;
    if (first == nullptr) first = &c;
  }
  return first;
}

cItem* cScenePlay::SpawnItem(double x, double y, const SUMMON& shot, const cEdItem& entry) {
  cEdItem copy = entry;
  g_lPlayItem.emplace_back();
  cItem& item = g_lPlayItem.back();
  item.Init(m_nItemSerial, copy, 0);
  item.m_dX = x + item.m_State.nOfsX + entry.m_sOffsetX;
  item.m_dY = y + item.m_State.nOfsY + entry.m_sOffsetY;
  item.m_dRight = item.m_dX + item.m_nW - 1;
  item.m_dBottom = item.m_dY + item.m_nH - 1;
  if (!item.IsInStage(1)) {
    g_lPlayItem.pop_back();
    return nullptr;
  }
  item.ClampX(2);
  item.ClampY(2);
  if (shot.bRange) item.m_nVanishCount = ExistenceSteps(shot.nRange, SubSteps());
  ++m_nItemSerial;
  return &item;
}

void cScenePlay::SetBlockAt(double x, double y, const SUMMON& shot, const cEdBlock& block) {
  const int c = static_cast<int>(x + 16.5) >> 5;
  const int r = static_cast<int>(y + 16.5) >> 5;
  const int index = CellIndex(c, r);
  if (index < 0 || index >= g_vBlockGrid.Size()) return;
  cBlockType& cell = Cell(index);
  if (g_SystemData.m_bCompatSummon) {
    if (cell.m_Block.m_bNoSummon) return;
  } else if (!cell.m_Block.IsEmpty() && cell.m_Block.m_bNoSummon && CheckObjConditions(cell)) {
    return;
  }
  auto place = [&]() {
    if (!shot.bFailOnHero && !shot.bFailOnEnemy) {
      cell.m_Block = block;
      cell.m_cCondLatched = 0;
      SetBlockCell(cell, c, r, shot);
      return true;
    }
    const cBlockType saved = cell;
    cell.m_Block = block;
    cell.m_cCondLatched = 0;
    if (SetBlockCell(cell, c, r, shot) == 1) {
      cell = saved;
      return false;
    }
    return true;
  };
  auto erase = [&]() {
    cell.m_Block = g_CommonPalette.m_vBlock.empty() ? cEdBlock() : g_CommonPalette.m_vBlock[0];
    cell.m_cCondLatched = 0;
  };
  struct sSync {
    cScenePlay& s;
    int index;
    ~sSync() { s.SyncBlockAttr(index); }
  } sync{*this, index};
  switch (shot.nMode) {
    case 0:
      place();
      break;
    case 1:
      erase();
      break;
    case 2:
      if (std::find(m_ToggledCells.begin(), m_ToggledCells.end(), index) != m_ToggledCells.end()) return;
      if (!cell.m_Block.IsEmpty() && CheckObjConditions(cell)) {
        erase();
        m_ToggledCells.push_back(index);
      } else if (place()) {
        m_ToggledCells.push_back(index);
      }
      break;
    default:
      break;
  }
}

int cScenePlay::SetBlockCell(cBlockType& cell, int c, int r, const SUMMON& shot) {
  const double l = c * 32.0, t = r * 32.0, rr = c * 32.0 + 32 - 0.1, bb = r * 32.0 + 32 - 0.1;
  auto overlaps = [&](const cCharaBase& f) {
    return f.m_dX <= rr && f.m_dRight >= l && f.m_dY <= bb && f.m_dBottom >= t;
  };
  for (cHero& h : g_vPlayHero) {
    if (h.m_bDead) continue;
    if (cell.GetAttr(h.m_nForce) != 0 && overlaps(h)) {
      h.m_nCrushGrace = 2;
      if (shot.bFailOnHero) return 1;
    }
  }
  for (cChara& ch : g_lPlayChara) {
    if (ch.m_bDead || !ch.m_bPresent) continue;
    if (cell.GetAttr(ch.m_nForce) != 0 && overlaps(ch)) {
      ch.m_nCrushGrace = 2;
      if (shot.bFailOnEnemy) return 1;
    }
  }
  return 0;
}
