// Status conditions and the "ステータスの操作" command. The storage, width and range of each
// figure status come from the code language's value host, so both name the same fields.
#include "game/flow/status.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/flow/command.h"
#include "data/flow/condition.h"
#include "game/engine/sceneplay.h"
#include "game/flow/charabase.h"
#include "game/flow/codeplay.h"
#include "game/flow/runflow.h"
#include "game/state/globals.h"
#include "game/state/savedata.h"
#include "platform/core/crt_rand.h"

namespace {

// Evaluates the status and distance conditions of flows and carries out the commands that change a
// status. The right-hand value is resolved first by Operand; the left side is then found as a
// variable, a system status or a field of a figure. Conditions end in a comparison, operations in
// ApplyOperator with the limits of the place written to. Figures are named relative to the one
// running the flow, and a missing figure makes a condition false and an operation do nothing.
// Scene, save data and common variables are reached through globals.
constexpr int kLastFigureStatus = 14;
// The values index a figure's statuses as commands store them, so they must not be renumbered.
// Kinds without a name here take the general path through FigureField.
enum { STAT_VAR = 0, STAT_HP, STAT_SP, STAT_MHP, STAT_MSP, STAT_SIGHT = 8, STAT_STOP = 13 };

// Takes 64 bits so that callers can compute without wrapping first; min must not exceed max.
int32_t Saturate(int64_t v, int32_t min, int32_t max) { return static_cast<int32_t>(std::clamp<int64_t>(v, min, max)); }

// The field of figure status kind `status` (0..14); variable kind 0 takes `varNo`.
STATUSFIELD FigureField(cCharaBase& c, int status, int varNo) {
  // An unknown kind returns this field untouched, which ApplyStatusOperation detects with Valid().
  STATUSFIELD f;
  if (status == STAT_VAR) {
    f.p32 = &c.m_vVars.At(varNo);
    return f;
  }
  if (status < STAT_HP || status > kLastFigureStatus) return f;
  // Relies on the code language numbering its statuses in the same order from CODE_HP on: kind 8
  // becomes CODE_HP + 7.
  f = CharaStatusField(c, CODE_HP + status - STAT_HP);
  // The maximums may be set to 0 here (the code language keeps them at 1 or more).
  if (status == STAT_MHP || status == STAT_MSP) f.nMin = 0;
  return f;
}

// Returns a reference so that the caller can write in place. With an unknown scope, or stage scope
// without a scene, ok is false and the reference leads to a dummy, set back to 0 each time so that
// no earlier write shows through.
int32_t& Variable(int scope, int number, bool& ok) {
  static int32_t none = 0;
  ok = true;
  if (scope == 0) return g_GameValues.vCommonVar.At(number);
  if (scope == 1 && g_pScenePlay != nullptr) return g_pScenePlay->m_StageVars.At(number);
  ok = false;
  none = 0;
  return none;
}

// A system status with its range, read through the code language's host.
bool SystemStatus(int status, CODEVALUE& out) {
  // System statuses belong to no figure, so the host is built without one. The value comes back
  // with its limits, which ApplyStatusOperation needs for the write.
  cPlayCodeHost host(nullptr);
  CODEREF ref;
  ref.nKind = 3;
  ref.nIndex = status;
  return host.Read(ref, out);
}

void WriteSystemStatus(int status, int32_t value) {
  cPlayCodeHost host(nullptr);
  CODEREF ref;
  ref.nKind = 3;
  ref.nIndex = status;
  host.Write(ref, value);
}

// 0 is the figure itself and 1 its target; other values give null, as does a figure without a
// target, so callers must test the result.
cCharaBase* Whose(cCharaBase* figure, int whose) {
  if (figure == nullptr) return nullptr;
  return whose == 0 ? figure : whose == 1 ? figure->m_lpTarget : nullptr;
}

// Both users fill this by position, so the order of the members must match their initialiser
// lists.
struct OPERAND {
  int kind, lo, hi, whose, status, scope, number;
};

// Resolves an operand; false when a needed figure is missing or a computer figure's sight
// is read (a condition is then false, an operation abandoned).
bool Operand(cCharaBase* figure, const OPERAND& o, int32_t constant, int32_t& b) {
  switch (o.kind) {
    case 0:
      b = constant;
      return true;
    case 1: {
      // The limits may be stored in either order: 5 and 2 give 2 + rand % 4, a value from 2 to 5.
      // The span is computed in 64 bits because hi - lo + 1 can exceed 32.
      const int64_t lo = std::min(o.lo, o.hi), hi = std::max(o.lo, o.hi);
      b = static_cast<int32_t>(lo + crt::rand() % (hi - lo + 1));
      return true;
    }
    case 2: {
      if (o.whose == 2) {
        CODEVALUE v;
        // An unreadable system status counts as 0 and the operand still resolves, unlike a missing
        // figure below.
        b = SystemStatus(o.status, v) ? v.nValue : 0;
        // Without a time limit the time reads as 0.
        if (o.status == CODE_TIME && g_pScenePlay != nullptr && g_pScenePlay->m_bNoTimeLimit) b = 0;
        return true;
      }
      cCharaBase* s = Whose(figure, o.whose);
      if (s == nullptr) return false;
      if (o.status == STAT_SIGHT && s->m_nCtrl != 0) return false;
      const STATUSFIELD f = FigureField(*s, o.status, o.number);
      b = f.Valid() ? f.Get() : 0;
      // The value has already been copied into b, so the refresh cannot alter what this operand
      // yields.
      if (o.status == STAT_STOP) s->RefreshStopEase();
      return true;
    }
    case 3: {
      bool ok = false;
      b = Variable(o.scope, o.number, ok);
      return true;
    }
    default:
      b = 0;
      return true;
  }
}

// Compares in the field's width: 8- and 16-bit statuses see the operand cut to their width.
bool CompareField(const STATUSFIELD& f, int32_t b, int code) {
  // An operand of 300 against an 8-bit status is compared as 44 (300 - 256).
  if (f.p8 != nullptr) b = static_cast<int8_t>(b);
  if (f.p16 != nullptr) b = static_cast<int16_t>(b);
  return cScenePlay::Compare(f.Get(), code, b);
}

}  // namespace

int32_t PercentOf(int32_t x, int32_t y) {
  const int64_t p = static_cast<int64_t>(x) * y;
  // Integer division cuts toward zero, so half the divisor is added with the sign of p: 50 % of 5
  // is (250 + 50) / 100 = 3, and of -5 it is -3.
  const int64_t q = (p >= 0 ? p + 50 : p - 50) / 100;
  return Saturate(q, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

int32_t ApplyOperator(int32_t t, int32_t b, int op, int32_t min, int32_t max) {
  int64_t v = t;
  switch (op) {
    case 0:
      v = b;
      break;
    case 1:
      v += b;
      break;
    case 2:
      v -= b;
      break;
    case 3:
      v *= b;  // |t|, |b| < 2^31: the product fits in 64 bits
      break;
    case 4:
      // In 64 bits even the lowest 32-bit value divided by -1 is representable; the limit below
      // then brings it into range.
      if (b != 0) v /= b;
      break;
    case 5:
      // The remainder takes the sign of t: -7 and 3 give -1.
      if (b != 0) v %= b;
      break;
    case 6:
      v = PercentOf(t, b);
      break;
    default:
      break;
  }
  return Saturate(v, min, max);
}

bool CheckStatusCondition(cEdCondition& c, cCharaBase* figure) {
  int32_t b = 0;
  const OPERAND o{c.m_cRightKind,   c.m_nRandMin,       c.m_nRandMax,      c.m_cRightObject,
                  c.m_cRightStatus, c.m_cRightVarScope, c.m_nRightVarIndex};
  if (!Operand(figure, o, c.m_nValue, b)) return false;
  // Stored before any percentage, clamping or width cut, so the constant holds the plain operand.
  // When the operand fails to resolve, the old constant stays.
  c.m_nValue = b;
  const bool pct = c.m_bPercent != 0;
  if (c.m_cLeftKind == 1) {
    bool ok = false;
    const int32_t v = Variable(c.m_cVarScope, c.m_nVarIndex, ok);
    // A percentage needs a maximum to refer to, which a variable lacks, so the operand becomes 0.
    return ok && cScenePlay::Compare(v, c.m_cCompare, pct ? 0 : b);
  }
  if (c.m_cObject == 2) {
    if (c.m_cStatus < CODE_TIME || c.m_cStatus > CODE_LIFE) return false;
    CODEVALUE v;
    if (!SystemStatus(c.m_cStatus, v)) return false;
    // The left side takes the scene's own count, while the same status read as an operand gives 0
    // without a limit.
    if (c.m_cStatus == CODE_TIME) v.nValue = g_pScenePlay->m_nTimeLeft;  // also without a limit
    // With infinite lives the condition fails whatever the comparison, even "not equal".
    if (c.m_cStatus == CODE_LIFE && g_SaveData.m_nLives == INFINITE_LIVES) return false;
    return cScenePlay::Compare(v.nValue, c.m_cCompare, pct ? 0 : b);
  }
  cCharaBase* s = Whose(figure, c.m_cObject);
  if (s == nullptr) return false;
  // Comes after the test for a missing figure, so an unknown kind is true just when the figure
  // exists.
  if (c.m_cStatus > kLastFigureStatus || c.m_cStatus < 0) return true;  // as stored flows expect
  const STATUSFIELD f = FigureField(*s, c.m_cStatus, c.m_nVarIndex);
  if (pct) {
    // The percentage refers to the entry's maximum, not the current value: 30 % with a maximum of
    // 250 compares against 75. Other statuses compare against 0.
    b = c.m_cStatus == STAT_HP   ? PercentOf(s->m_Entry.m_nHP, b)
        : c.m_cStatus == STAT_SP ? PercentOf(s->m_Entry.m_nSP, b)
                                 : 0;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    b = std::clamp(b, f.nMin, std::max(f.nMin, f.nMax));
  }
  return CompareField(f, b, c.m_cCompare);
}

// The value to compare with is in m_nVarIndex here, not m_nValue. The state numbers 1 to 6 and the
// two scroll axes are those ExecChangeStatus2 sets.
bool CheckStatusCondition2(cCharaBase* figure, const cEdCondition& c) {
  if (c.m_cObject == 2) {
    if (g_pScenePlay == nullptr) return false;
    const cStage& st = cScenePlay::Stage();
    if (c.m_cStatus == 0) return cScenePlay::Compare(st.m_nScrollKindX, c.m_cCompare, c.m_nVarIndex);
    if (c.m_cStatus == 1) return cScenePlay::Compare(st.m_nScrollKindY, c.m_cCompare, c.m_nVarIndex);
    return false;
  }
  cCharaBase* s = Whose(figure, c.m_cObject);
  if (s == nullptr) return false;
  const cEdChara& e = s->m_Entry;
  int32_t v = 0;
  switch (c.m_cStatus) {
    case 1:
      v = e.m_bTransparent;
      break;
    case 2:
      v = e.m_cFixedDir;
      break;
    case 3:
      v = e.m_cFlight;
      break;
    case 4:
      v = e.m_cInvincible;
      break;
    case 5:
      v = e.m_cGiant;
      break;
    case 6:
      v = e.m_bScrollSync;
      break;
    default:
      return false;  // "消滅" and unknown states
  }
  return cScenePlay::Compare(v, c.m_cCompare, c.m_nVarIndex);
}

bool CheckStatusCondition3(cCharaBase* figure, const cEdCondition& c) {
  if (c.m_cObject != 0 && c.m_cObject != 1) return false;
  cCharaBase* s = Whose(figure, c.m_cObject);
  if (s == nullptr) return false;
  bool r = false;
  switch (c.m_cStatus) {
    case 0:
      r = s->m_nFacing == 0;
      break;
    case 1:
      r = s->m_nFacing != 0;
      break;
    case 2:
      // Riding counts as standing even while the jump or air flag is set; a flying figure does not
      // stand.
      r = s->m_Entry.m_cFlight == 0 && (s->m_bRiding || (!s->m_bJumping && !s->m_bInAir));
      break;
    case 3:
      // Stage charas use their stored flag, while players are tested at the moment of the call.
      r = s->m_nCtrl != 0 ? s->m_bOnScreen != 0 : s->IsOnScreen() != 0;
      break;
    default:
      return false;
  }
  // Inverts the outcome of a state that could be tested; a missing figure or unknown state has
  // already returned false and stays false.
  return c.m_cCompare == 1 ? !r : r;
}

bool CheckDistanceCondition(cCharaBase& figure, const cEdCondition& c) {
  cCharaBase* o = nullptr;
  if (c.m_cObject == 0) {
    if (!g_vPlayHero.empty()) o = &g_vPlayHero[0];
  } else if (c.m_cObject == 1) {
    o = figure.m_lpTarget;
  }
  if (o == nullptr) return false;
  // The setting counts in units of 16 grid dots: 3 becomes 48.
  const int64_t d = static_cast<int64_t>(c.m_nValue) * 16;
  const int64_t l = static_cast<int64_t>(figure.m_dX), r = static_cast<int64_t>(figure.m_dRight);
  const int64_t t = static_cast<int64_t>(figure.m_dY), btm = static_cast<int64_t>(figure.m_dBottom);
  const int64_t ol = static_cast<int64_t>(o->m_dX), orr = static_cast<int64_t>(o->m_dRight);
  const int64_t ot = static_cast<int64_t>(o->m_dY), ob = static_cast<int64_t>(o->m_dBottom);
  const int64_t cx = (l + r) / 2, cy = (t + btm) / 2;  // centre of the body, in grid dots
  const bool right = figure.m_nFacing != 0;
  // Whether the span [a, z] of the other figure reaches into the band [lo, hi].
  auto reaches = [](int64_t a, int64_t z, int64_t lo, int64_t hi) { return z >= lo && a <= hi; };
  bool in = false;
  // Cases 0 to 2 look at the horizontal spans alone and 3 to 5 at the vertical ones; the other
  // axis is ignored. The half bands begin at the body's centre, so a figure across it is both in
  // front and behind.
  switch (c.m_cAxis) {
    case 0:  // 横
      in = reaches(ol, orr, l - d, r + d);
      break;
    case 1:  // 前
      in = right ? reaches(ol, orr, cx, r + d) : reaches(ol, orr, l - d, cx);
      break;
    case 2:  // 後
      in = right ? reaches(ol, orr, l - d, cx) : reaches(ol, orr, cx, r + d);
      break;
    case 3:  // 縦
      in = reaches(ot, ob, t - d, btm + d);
      break;
    case 4:  // 前Y: below when facing right, above when facing left
      in = right ? reaches(ot, ob, cy, btm + d) : reaches(ot, ob, t - d, cy);
      break;
    case 5:  // 後Y
      in = right ? reaches(ot, ob, t - d, cy) : reaches(ot, ob, cy, btm + d);
      break;
    case 6: {  // 円
      // Measured from centre to centre, so body sizes do not widen the reach as they do for the
      // bands. Comparing squares avoids a root.
      const double dx = o->CentreX() - figure.CentreX(), dy = o->CentreY() - figure.CentreY();
      in = dx * dx + dy * dy <= static_cast<double>(d) * static_cast<double>(d);
      break;
    }
    default:
      return false;
  }
  return c.m_cCompare == 1 ? !in : in;
}

int ApplyStatusOperation(cCharaBase& w, const cEdCommand& cmd) {
  // Commands may hold fewer values than are read here; the absent ones count as 0.
  auto val = [&cmd](int i) { return i < static_cast<int>(cmd.m_vValue.size()) ? cmd.m_vValue[i] : 0; };
  const int op = val(5);
  const bool pctOfCurrent = val(14) != 0;
  // The operand is resolved once, relative to the figure running the command, even when the status
  // changed belongs to its target.
  const OPERAND o{val(6), val(8), val(9), val(12), val(13), val(10), val(11)};
  int32_t b = 0;
  if (!Operand(&w, o, val(7), b)) return 0;
  // With the percentage flag, b is first turned into a share of the current value: 200 plus 10 %
  // gives 220. HP, SP and their maximums do not pass through here.
  auto apply = [&](int32_t cur, int32_t min, int32_t max) {
    return ApplyOperator(cur, pctOfCurrent ? PercentOf(cur, b) : b, op, min, max);
  };
  if (val(0) == 1) {
    bool ok = false;
    int32_t& v = Variable(val(1), val(2), ok);
    if (ok) v = apply(v, -999999, 999999);
    return 0;
  }
  if (val(3) == 2) {
    const int status = val(4);
    CODEVALUE v;
    if (g_pScenePlay == nullptr || !SystemStatus(status, v)) return 0;
    // The infinite setting is a marker, not a number to calculate with; an operation would turn it
    // into an ordinary count.
    if (status == CODE_LIFE && g_SaveData.m_nLives == INFINITE_LIVES) return 0;
    WriteSystemStatus(status, apply(v.nValue, v.nMin, v.nMax));
    return 0;
  }
  cCharaBase* s = Whose(&w, val(3));
  if (s == nullptr) return 0;
  // With this option set, an invincible figure is spared whichever status is meant, including when
  // it is the one running the command.
  if (val(17) != 0 && s->m_Entry.m_cInvincible != 0) return 0;
  const int status = val(4);
  const STATUSFIELD f = FigureField(*s, status, val(2));
  if (!f.Valid()) return 0;
  // Raised just when another figure is left without HP; for the running figure itself the flag
  // stays as it is.
  auto killCheck = [&] {
    if (s != &w && s->m_nHP <= 0 && g_pScenePlay != nullptr) g_pScenePlay->m_bHpCheck = 1;
  };
  switch (status) {
    case STAT_HP:
    case STAT_SP: {
      const int32_t max = status == STAT_HP ? s->m_Entry.m_nHP : s->m_Entry.m_nSP;
      int32_t& cur = status == STAT_HP ? s->m_nHP : s->m_nSP;
      const int mode = val(15);
      // Mode 1 takes the share from the maximum, mode 2 from the current value. Subtracting 25 %
      // at 50 of 200 gives 50 - 50 = 0 in mode 1 and 50 - 13 = 37 in mode 2; the difference, -50
      // or -13, is what gets passed on.
      const int32_t bb = mode == 1 ? PercentOf(max, b) : mode == 2 ? PercentOf(cur, b) : b;
      // The result within 0..999999 becomes a forced change within 0..maximum.
      const int32_t change = ApplyOperator(cur, bb, op, 0, 999999) - cur;
      if (status == STAT_HP) {
        s->ChangeHP(change, 1, val(16));
        killCheck();
      } else {
        s->ChangeSP(change, val(16));
      }
      break;
    }
    case STAT_MHP:
    case STAT_MSP:
      // The percentage settings are not consulted for maximums: b is used as it stands.
      f.Put(ApplyOperator(f.Get(), b, op, 0, 999999));
      if (status == STAT_MHP) {
        // The new maximum must be in place before this cut. A maximum of 0 takes the current HP to
        // 0 as well, hence the check that follows.
        s->m_nHP = std::min(s->m_nHP, s->m_Entry.m_nHP);
        killCheck();
      } else {
        s->m_nSP = std::min(s->m_nSP, s->m_Entry.m_nSP);
      }
      break;
    case STAT_SIGHT:
      if (s->m_nCtrl != 0) break;
      f.Put(apply(f.Get(), f.nMin, f.nMax));
      // m_nSight is derived from the range just written (5 gives 80) and would go stale without
      // this; the darkness is rebuilt after it.
      s->m_nSight = s->m_Entry.m_cViewRange * 16;
      if (g_pScenePlay != nullptr) g_pScenePlay->RebuildDarkness(*s);
      break;
    default:
      f.Put(apply(f.Get(), f.nMin, f.nMax));
      if (status == STAT_STOP) s->RefreshStopEase();
      break;
  }
  return 0;
}

void CmdChangeStatus(cCharaBase& f, cRunningCommand& rc) { ApplyStatusOperation(f, rc.Command()); }
