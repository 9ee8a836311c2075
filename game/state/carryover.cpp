// The status stock carried from stage to stage, and the stage-start copy restored after
// a death.
#include "data/global/globals.h"
#include "game/state/gamemode.h"
#include "game/state/savedata.h"

namespace {

// An item number outside the system list counts as off, so a list shorter than STOCK_ITEM_COUNT
// leaves its later items uncarried rather than being read past its end.
bool StockTarget(int item) {
  const V<BYTE>& v = g_SystemData.m_vStock;
  return item >= 0 && item < v.Size() && v[static_cast<size_t>(item)] != 0;
}

bool StockReset(int item) {
  const V<BYTE>& v = g_SystemData.m_vStockReset;
  return item >= 0 && item < v.Size() && v[static_cast<size_t>(item)] != 0;
}

// Copies the chara fields of stock item `item` from src to dst; false for the items
// that are not chara fields.
bool CopyCharaItem(int item, cEdChara& dst, const cEdChara& src) {
  // Fields that belong to one item move together, such as the graphic number with its source and
  // shift, so a chara never gets half of a carried setting. STOCK_MAXHP and STOCK_MAXSP use the
  // chara's own m_nHP and m_nSP, while STOCK_HP and STOCK_SP fall to the default.
  switch (item) {
    case STOCK_GRAPHIC:
      dst.m_sGraphic = src.m_sGraphic;
      dst.m_cGraphicSrc = src.m_cGraphicSrc;
      dst.m_sGraphicShift = src.m_sGraphicShift;
      return true;
    case STOCK_ANIMESET:
      dst.m_sAnimeSet = src.m_sAnimeSet;
      return true;
    case STOCK_Z:
      dst.m_cZ = src.m_cZ;
      return true;
    case STOCK_TRANSPARENT:
      dst.m_bTransparent = src.m_bTransparent;
      return true;
    case STOCK_CHARAEFFECT:
      dst.m_sInitEffect = src.m_sInitEffect;
      dst.m_cInitEffectRun = src.m_cInitEffectRun;
      dst.m_bInitEffectLoop = src.m_bInitEffectLoop;
      return true;
    case STOCK_FIXDIR:
      dst.m_cFixedDir = src.m_cFixedDir;
      return true;
    case STOCK_FLY:
      dst.m_cFlight = src.m_cFlight;
      return true;
    case STOCK_INVINCIBLE:
      dst.m_cInvincible = src.m_cInvincible;
      return true;
    case STOCK_GIANT:
      dst.m_cGiant = src.m_cGiant;
      return true;
    case STOCK_SYNCSCROLL:
      dst.m_bScrollSync = src.m_bScrollSync;
      return true;
    case STOCK_SIGHT:
      dst.m_cView = src.m_cView;
      dst.m_cViewRange = src.m_cViewRange;
      return true;
    case STOCK_MAXHP:
      dst.m_nHP = src.m_nHP;
      return true;
    case STOCK_MAXSP:
      dst.m_nSP = src.m_nSP;
      return true;
    case STOCK_BODYRANGE:
      dst.m_cBodyArea = src.m_cBodyArea;
      return true;
    case STOCK_BODYPOWER:
      dst.m_nBodyPower = src.m_nBodyPower;
      return true;
    case STOCK_BODYIMPACT:
      dst.m_cBodyImpact = src.m_cBodyImpact;
      return true;
    case STOCK_DEFENCE:
      dst.m_nDefence = src.m_nDefence;
      return true;
    case STOCK_IMPACTGUARD:
      dst.m_cImpactResist = src.m_cImpactResist;
      return true;
    case STOCK_INERTIASTOP:
      dst.m_sStopEase = src.m_sStopEase;
      return true;
    case STOCK_ACTION:
      dst.m_vFlow.Assign(src.m_vFlow);
      return true;
    default:
      return false;
  }
}

}  // namespace

// Writes only the items switched on in m_vStock. An item that is off keeps both its old stock
// value and its old flag, so an earlier store of it can still be applied.
void cSaveData::StoreCarryOver(int hero, const cEdChara& chara, int32_t hp, int32_t sp, int16_t effect16,
                               int8_t effect8a, int8_t effect8b, int32_t time, int32_t lives, int32_t bgm) {
  m_bStockValid = 1;
  cEdCharaHolder& h = m_vStock.At(hero);
  for (int item = 0; item < STOCK_ITEM_COUNT; ++item) {
    if (!StockTarget(item)) continue;
    switch (item) {
      case STOCK_CHARAEFFECT:
        // The effect comes from the arguments, not from chara. It goes into the initial-effect
        // fields, so that CopyCharaItem later hands it to the next stage's chara as its starting
        // effect.
        h.m_Chara.m_sInitEffect = effect16;
        h.m_Chara.m_cInitEffectRun = effect8a;
        h.m_Chara.m_bInitEffectLoop = static_cast<uint8_t>(effect8b);
        break;
      case STOCK_HP:
        h.m_nHP = hp;
        break;
      case STOCK_SP:
        h.m_nSP = sp;
        break;
      case STOCK_RESTTIME:
        h.m_nTime = time;
        break;
      case STOCK_LIVES:
        h.m_nLives = lives;
        break;
      case STOCK_BGM:
        h.m_nBgm = bgm;
        break;
      default:
        CopyCharaItem(item, h.m_Chara, chara);
        break;
    }
    // The flag is kept per item and not per hero: storing one hero marks the item for every hero's
    // stock.
    m_vCarryOver.At(item) = 1;
  }
}

// Overwrites the stage's own chara and stage values with the stock of this hero. Until the first
// StoreCarryOver sets m_bStockValid, nothing is touched.
void cSaveData::ApplyCarryOver(int hero, cEdChara& chara, cStage& stage) {
  if (!m_bStockValid) return;
  const cEdCharaHolder& h = m_vStock.At(hero);
  for (int item = 0; item < STOCK_ITEM_COUNT; ++item) {
    if (!m_vCarryOver.At(item)) continue;  // the switch is not consulted here
    switch (item) {
      case STOCK_HP:
      case STOCK_SP:
        break;  // ApplyCarryOverHPSP, once the hero exists
      case STOCK_RESTTIME:
        stage.m_nTimeLimit = h.m_nTime;
        break;
      case STOCK_LIVES:
        m_nLives = h.m_nLives;
        break;
      case STOCK_BGM:
        stage.m_nBgm = h.m_nBgm;
        break;
      default:
        CopyCharaItem(item, chara, h.m_Chara);
        // A stored graphic of 0 becomes 1. The test sits behind the item's flag, so a 0 set by the
        // stage itself stays when the graphic is not carried.
        if (item == STOCK_GRAPHIC && chara.m_sGraphic == 0) chara.m_sGraphic = 1;
        break;
    }
  }
}

// Unlike ApplyCarryOver, this needs both the system switch and the item's flag. A null pointer
// skips that value, and a value that is not carried is left as the caller set it.
void cSaveData::ApplyCarryOverHPSP(int hero, int32_t* hp, int32_t* sp) {
  if (!m_bStockValid) return;
  const cEdCharaHolder& h = m_vStock.At(hero);
  if (hp && StockTarget(STOCK_HP) && m_vCarryOver.At(STOCK_HP)) *hp = h.m_nHP;
  if (sp && StockTarget(STOCK_SP) && m_vCarryOver.At(STOCK_SP)) *sp = h.m_nSP;
}

// Clears flags only; the stock values and m_bStockValid stay. ApplyCarryOver then leaves those
// items at the stage's own values until the next StoreCarryOver flags them again.
void cSaveData::ResetCarryOverOnDeath() {
  for (int item = 0; item < STOCK_ITEM_COUNT; ++item) {
    if (StockReset(item)) m_vCarryOver.At(item) = 0;
  }
}

// Must run before RestoreStartStatus, which copies these values back.
void cSaveData::StoreStartStatus() {
  m_vStartVal.Assign(m_vCommonVal);
  m_nStartLives = m_nLives;
  m_nStartScore = m_nScore;
}

// The forced path brings back variables, lives and score. The other path leaves the lives alone,
// makes the variables depend on a setting and brings back the score in either case.
int32_t cSaveData::RestoreStartStatus(int forced) {
  if (forced) {
    m_vCommonVal.Assign(m_vStartVal);
    m_nLives = m_nStartLives;
    m_nScore = m_nStartScore;
    return m_nScore;
  }
  const cSystemData& sys = g_SystemData;
  BOOL reset = 1;  // any other play kind counts as on
  // Test mode is asked first, so its setting wins whatever play kind is set.
  if (g_bTestMode) {
    reset = sys.m_bTestResetVars;
  } else if (g_nPlayKind == PLAYKIND_STORY) {
    reset = sys.m_bStoryResetVars;
  } else if (g_nPlayKind == PLAYKIND_CHALLENGE) {
    reset = sys.m_bChallengeResetVars;
  } else if (g_nPlayKind == PLAYKIND_FREE) {
    reset = sys.m_bFreeResetVars;
  }
  if (reset) m_vCommonVal.Assign(m_vStartVal);
  m_nScore = m_nStartScore;
  return m_nScore;
}
