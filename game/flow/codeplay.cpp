// The play scene's side of the code language: which storage each keyword names, its
// width and range, and the side effects of assigning it.
#include "game/flow/codeplay.h"

#include <algorithm>

#include "game/engine/sceneplay.h"
#include "game/flow/charabase.h"
#include "game/state/globals.h"
#include "game/state/savedata.h"
#include "platform/core/crt_rand.h"

// Connects the code language to live game state. RunCodeText wraps the running chara in a host and
// passes it to EvalCodeText, and the host's methods turn each reference into a place in memory.
// References come in kinds: 1 is a numbered variable, 2 a status of a chara, and 3 a value of the
// stage or the save data. Statuses go through this lookup for both reading and writing, so the two
// agree on field and width. Write leaves out checks that Read makes, so a reference has to pass
// Read first.
STATUSFIELD CharaStatusField(cCharaBase& c, int status) {
  cEdChara& e = c.m_Entry;
  STATUSFIELD f;
  // A status that never calls this keeps the STATUSFIELD default of -999999 to 999999, as
  // CODE_POWER and CODE_GETSC do.
  auto range = [&f](int32_t lo, int32_t hi) {
    f.nMin = lo;
    f.nMax = hi;
  };
  if (status >= CODE_V1 && status < CODE_V1 + 8) {
    // The variables count from 1: CODE_V1 gives index 1 and CODE_V1 + 7 gives index 8.
    f.p32 = &c.m_vVars.At(status - CODE_V1 + 1);
    return f;
  }
  switch (status) {
    case CODE_HP:
      f.p32 = &c.m_nHP;
      // The upper limit is the maximum in this figure's own entry copy at the time of the call, so
      // an earlier write to CODE_MHP already counts.
      range(0, e.m_nHP);
      break;
    case CODE_SP:
      f.p32 = &c.m_nSP;
      range(0, e.m_nSP);
      break;
    case CODE_MHP:
      f.p32 = &e.m_nHP;
      range(1, 999999);
      break;
    case CODE_MSP:
      f.p32 = &e.m_nSP;
      range(1, 999999);
      break;
    case CODE_CID:
      f.p8 = &e.m_cCharaId;
      range(0, 99);
      break;
    case CODE_Z:
      f.p8 = &e.m_cZ;
      range(0, 7);
      break;
    case CODE_MARK:
      f.p16 = &e.m_sMarkNum;
      range(0, 119);
      break;
    case CODE_SIGHT:
      f.p8 = &e.m_cViewRange;
      range(0, 40);
      break;
    case CODE_POWER:
      f.p32 = &e.m_nBodyPower;
      break;
    case CODE_IMP:
      f.p8 = &e.m_cBodyImpact;
      range(-20, 20);
      break;
    case CODE_DEF:
      f.p32 = &e.m_nDefence;
      range(0, 999999);
      break;
    case CODE_IMPD:
      f.p8 = &e.m_cImpactResist;
      range(0, 20);
      break;
    case CODE_STOP:
      f.p16 = &e.m_sStopEase;
      range(0, 200);
      break;
    case CODE_GETSC:
      f.p32 = &e.m_nScore;
      break;
    default:
      break;
  }
  return f;
}

namespace {

V<int32_t>& Variables(const CODEREF& ref) {
  // Any scope other than CODE_COMMON lands in the scene's variables, so g_pScenePlay must be set
  // for it.
  return ref.nScope == CODE_COMMON ? g_GameValues.vCommonVar : g_pScenePlay->m_StageVars;
}

}  // namespace

void* cPlayCodeHost::SelectChara(int object) {
  switch (object) {
    case CODE_MY:
      return m_lpChara;
    case CODE_TG:
      return m_lpChara != nullptr ? m_lpChara->m_lpTarget : nullptr;
    case CODE_PL:
      // The cast to the base comes before the conversion to void*, because Read and Write cast the
      // pointer straight back to cCharaBase.
      return g_vPlayHero.empty() ? nullptr : static_cast<cCharaBase*>(&g_vPlayHero[0]);
    default:
      return nullptr;
  }
}

bool cPlayCodeHost::Read(const CODEREF& ref, CODEVALUE& out) {
  if (ref.nKind == 1) {
    if (ref.nScope == CODE_STAGE && g_pScenePlay == nullptr) return false;
    // Only the value is set; the limits in out stay as the caller had them.
    out.nValue = Variables(ref).At(ref.nIndex);
    return true;
  }
  if (ref.nKind == 2) {
    // lpChara is dereferenced without a test, so a null result of SelectChara must not get this
    // far.
    const STATUSFIELD f = CharaStatusField(*static_cast<cCharaBase*>(ref.lpChara), ref.nIndex);
    if (!f.Valid()) return false;
    out = {f.Get(), f.nMin, f.nMax};
    return true;
  }
  if (ref.nKind != 3 || g_pScenePlay == nullptr) return false;
  const cStage& st = cScenePlay::Stage();
  switch (ref.nIndex) {
    case CODE_TIME:
      out = {g_pScenePlay->m_nTimeLeft, 0, 999};
      return true;
    case CODE_SCRLX:
      out = {st.m_nAutoScrollX, -480, 480};
      return true;
    case CODE_SCRLY:
      out = {st.m_nAutoScrollY, -480, 480};
      return true;
    case CODE_SCORE:
      out = {g_SaveData.m_nStagePoints, 0, 999999};
      return true;
    case CODE_LIFE:
      // Infinite lives read as 0 and take only 999999, so that they stay infinite.
      if (g_SaveData.m_nLives == INFINITE_LIVES) {
        out = {0, INFINITE_LIVES, INFINITE_LIVES};
      } else {
        out = {g_SaveData.m_nLives, 0, 99};
      }
      return true;
    default:
      return false;
  }
}

void cPlayCodeHost::Write(const CODEREF& ref, int32_t value) {
  if (ref.nKind == 1) {
    // Every variable is read before it is assigned, and the read has already reported a
    // bad index (log and close request): the write goes nowhere without a second report.
    V<int32_t>& vars = Variables(ref);
    if (ref.nIndex >= 0 && ref.nIndex < vars.Size()) vars.At(ref.nIndex) = value;
    return;
  }
  if (ref.nKind == 2) {
    cCharaBase& c = *static_cast<cCharaBase*>(ref.lpChara);
    // The value is stored unclamped and cut to the field's width, since the limits leave only
    // through Read. Put falls back to the 8-bit pointer, so the status must be one that
    // CharaStatusField knows.
    CharaStatusField(c, ref.nIndex).Put(value);
    switch (ref.nIndex) {
      case CODE_HP:
        // The running chara's own HP change is shown by the run's end; another chara
        // left at 0 or below is removed by the frame's death pass.
        if (&c != m_lpChara && c.m_nHP <= 0 && g_pScenePlay != nullptr) g_pScenePlay->m_bHpCheck = 1;
        break;
      case CODE_MHP:
        // Brings the HP under the new maximum: 80 HP with a maximum set to 50 becomes 50, and 0 HP
        // becomes 1. The clamp needs a maximum of at least 1, the lower limit given for CODE_MHP.
        c.m_nHP = std::clamp(c.m_nHP, 1, c.m_Entry.m_nHP);
        break;
      case CODE_MSP:
        c.m_nSP = std::clamp(c.m_nSP, 1, c.m_Entry.m_nSP);
        break;
      case CODE_SIGHT:
        if (c.m_nCtrl == 0) {
          // The entry's range is multiplied by 16, so 5 becomes 80, and the darkness is rebuilt
          // from it. Figures with a nonzero m_nCtrl change only their entry.
          c.m_nSight = c.m_Entry.m_cViewRange * 16;
          if (g_pScenePlay != nullptr) g_pScenePlay->RebuildDarkness(c);
        }
        break;
      default:
        break;
    }
    return;
  }
  cStage& st = cScenePlay::Stage();
  switch (ref.nIndex) {
    case CODE_TIME:
      g_pScenePlay->m_nTimeLeft = value;
      break;
    case CODE_SCRLX:
      st.m_nAutoScrollX = value;
      // The stage field is what Read reports, while the scroll object is given its speed
      // separately, so both are set together.
      g_pScenePlay->m_ScrollX.SetAutoSpeed(st.m_nScrollKindX, value, cScenePlay::SubSteps());
      break;
    case CODE_SCRLY:
      st.m_nAutoScrollY = value;
      g_pScenePlay->m_ScrollY.SetAutoSpeed(st.m_nScrollKindY, value, cScenePlay::SubSteps());
      break;
    case CODE_SCORE:
      g_SaveData.m_nStagePoints = value;
      break;
    case CODE_LIFE:
      g_SaveData.m_nLives = value;
      break;
    default:
      break;
  }
}

int cPlayCodeHost::Rand() { return crt::rand(); }

bool RunCodeText(const char* text, cCharaBase* chara) {
  const int32_t hp = chara != nullptr ? chara->m_nHP : 0, sp = chara != nullptr ? chara->m_nSP : 0;
  cPlayCodeHost host(chara);
  // A null text runs as an empty one. After an error the gauges are not started, even if HP or SP
  // has already changed.
  if (!EvalCodeText(text != nullptr ? text : "", host, eCodeMode::Run)) return false;
  // The running chara's gauges show what the text changed.
  if (chara != nullptr) {
    // The gauge gets the net change of the whole text: a loss of 10 followed by a gain of 4 shows
    // -6.
    if (chara->m_nHP != hp) chara->ShowHPGauge(chara->m_nHP - hp);
    if (chara->m_nSP != sp) chara->ShowSPGauge(chara->m_nSP - sp);
  }
  return true;
}
