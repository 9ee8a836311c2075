// Solid contacts and riding: block charas are moving solid bodies for every other
// figure. They stop, push, carry, lift and drop it, and crush it against a wall or
// another block chara.
#include <algorithm>
#include <optional>
#include <vector>

#include "game/engine/sceneplay.h"
#include "game/state/globals.h"
#include "runtime/base/log.h"

namespace {
HITRECT Body(const cObj& o) { return {o.m_dX, o.m_dY, o.m_dRight, o.m_dBottom}; }
HITRECT PrevBody(const cCharaBase& c) { return {c.m_rcPrev[0], c.m_rcPrev[1], c.m_rcPrev[2], c.m_rcPrev[3]}; }

// Overlap widths of two rectangles; both 0 when they do not overlap.
double OverlapX(const HITRECT& a, const HITRECT& b) {
  if (!a.Overlaps(b)) return 0;
  return (a.dR >= b.dL && b.dL > a.dL) ? a.dR - b.dL + 1 : b.dR - a.dL + 1;
}
double OverlapY(const HITRECT& a, const HITRECT& b) {
  if (!a.Overlaps(b)) return 0;
  return (a.dB >= b.dT && b.dT > a.dT) ? a.dB - b.dT + 1 : b.dB - a.dT + 1;
}

bool Contains(const HITRECT& r, double x, double y) { return r.dL <= x && x <= r.dR && r.dT <= y && y <= r.dB; }

// A block chara that takes part in the contacts of figure f.
bool IsSolidFor(const cChara& x, const cCharaBase& f) {
  return x.IsBlockChara() && x.m_bPresent && !x.m_bDead && !x.m_bRemoved && x.m_nId != f.m_nId;
}

// The block charas of the chara list, in list order. Every figure of a sub-step tests
// its contacts against them, so the list (mostly charas that are not solid) is walked
// once per sub-step, or again after a figure was made, copied, given an entry or
// destroyed, instead of once per figure. Callers still test IsSolidFor, and no caller
// runs flows while it walks these.
class cBlockCharas {
 public:
  const std::vector<cChara*>& Get() {
    const cScenePlay* scene = g_pScenePlay;
    const int step = scene != nullptr ? scene->m_nSubStepTotal : -1;
    if (!m_bValid || m_nRevision != cCharaBase::Revision() || m_pScene != scene || m_nStep != step) {
      Rebuild(scene, step);
    }
    return m_vCharas;
  }

 private:
  // Out of line: most calls find the list current.
  [[gnu::noinline]] void Rebuild(const cScenePlay* scene, int step) {
    m_vCharas.clear();
    for (cChara& x : g_lPlayChara) {
      if (x.IsBlockChara()) m_vCharas.push_back(&x);
    }
    m_bValid = true;
    m_nRevision = cCharaBase::Revision();
    m_pScene = scene;
    m_nStep = step;
  }

  std::vector<cChara*> m_vCharas;
  bool m_bValid = false;
  uint32_t m_nRevision = 0;
  const cScenePlay* m_pScene = nullptr;
  int m_nStep = 0;
};

cBlockCharas g_BlockCharas;

const std::vector<cChara*>& BlockCharas() { return g_BlockCharas.Get(); }

cChara* FindSolidById(const cCharaBase& f, int id) {
  for (cChara* x : BlockCharas()) {
    if (x->m_nId == id && IsSolidFor(*x, f)) return x;
  }
  return nullptr;
}

bool SkipsSolids(const cCharaBase& f) { return f.m_bFly && f.m_cBlockMode == 0; }

// The smallest or largest candidate of one side, with the block chara that gave it.
struct CANDIDATE {
  std::optional<double> v;
  cChara* x = nullptr;
  // True when d becomes the candidate.
  bool Min(double d, cChara& from) {
    if (v && d >= *v) return false;
    v = d;
    x = &from;
    return true;
  }
  bool Max(double d, cChara& from) {
    if (v && d <= *v) return false;
    v = d;
    x = &from;
    return true;
  }
};

// Marks the sides of f's body that the solid body b of x touches, and keeps for each the
// place that puts f outside b: top and bottom when vertical, else left and right.
void NoteSideContacts(cCharaBase& f, const HITRECT& body, const HITRECT& b, cChara& x, bool vertical, CANDIDATE& lo,
                      CANDIDATE& hi) {
  if (vertical) {
    if (b.Overlaps(body.dL + 1, body.dT, body.dR - 1, body.dT)) {
      f.m_bHitUp = 1;
      lo.Max(b.dB + 1, x);
    }
    if (b.Overlaps(body.dL + 1, body.dB, body.dR - 1, body.dB)) {
      f.m_bHitDown = 1;
      hi.Min(b.dT - f.m_nH, x);
    }
    return;
  }
  if (b.Overlaps(body.dL, body.dT + 1, body.dL, body.dB - 1)) {
    f.m_bHitLeft = 1;
    lo.Max(b.dR + 1, x);
  }
  if (b.Overlaps(body.dR, body.dT + 1, body.dR, body.dB - 1)) {
    f.m_bHitRight = 1;
    hi.Min(b.dL - f.m_nW, x);
  }
}

// Grid blocks at the four corner cells of the body that f would have with its top at y.
bool CornersBlockedAt(const cCharaBase& f, double y) {
  const int l = static_cast<int>(f.m_dX) >> 5, r = static_cast<int>(f.m_dRight) >> 5;
  const int t = static_cast<int>(y) >> 5, b = static_cast<int>(y + f.m_nH - 1) >> 5;
  return g_pScenePlay->AnyCornerSolid(l, t, r, b, f.m_nForce);
}

// The first block chara, in list order, over the upper half of f.
const cChara* FirstOverUpperHalf(const cCharaBase& f, const HITRECT& upper) {
  for (const cChara* pX : BlockCharas()) {
    const cChara& x = *pX;
    if (IsSolidFor(x, f) && upper.Overlaps(Body(x))) return &x;
  }
  return nullptr;
}

// f drops below the block chara over its upper half.
void DropUnder(cCharaBase& f, const cChara& x) {
  f.m_dInertiaY = 0;
  f.m_bJumping = f.m_bJumped = f.m_bHitCeiling = 1;
  f.m_dVY = x.m_dVY;
  f.PlaceY(x.m_dBottom + 1);
}

}  // namespace

bool cScenePlay::HasBlockCharas() { return !BlockCharas().empty(); }

int cScenePlay::IsOverlappingSolid(const cCharaBase& f) { return IsOverlappingSolidExcept(f, f.m_nId); }

int cScenePlay::IsOverlappingSolidExcept(const cCharaBase& f, int id) {
  if (SkipsSolids(f)) return 0;
  const HITRECT body = Body(f);
  for (const cChara* pX : BlockCharas()) {
    const cChara& x = *pX;
    if (IsSolidFor(x, f) && x.m_nId != id && body.Overlaps(Body(x))) return 1;
  }
  return 0;
}

cChara* cScenePlay::FindRideTarget(const cCharaBase& f) {
  const HITRECT strip{f.m_dX, f.m_dBottom, f.m_dRight, f.m_dBottom + 5};
  for (cChara* pX : BlockCharas()) {
    cChara& x = *pX;
    if (IsSolidFor(x, f) && strip.Overlaps(Body(x))) return &x;
  }
  return nullptr;
}

int cScenePlay::IsRideTargetBelow(const cCharaBase& f) {
  const cChara* x = FindSolidById(f, f.m_nRideOnId);
  const HITRECT strip{f.m_dX, f.m_dBottom, f.m_dRight, f.m_dBottom + 5};
  return x != nullptr && strip.Overlaps(Body(*x)) ? 1 : 0;
}

int cScenePlay::IsCrushedByBlockCharas(const cCharaBase& f, const HITRECT& start) {
  if (SkipsSolids(f)) return 0;
  const HITRECT now = Body(f);
  const double corners[4][2][2] = {
      {{now.dL, now.dT}, {start.dL, start.dT}},
      {{now.dR, now.dT}, {start.dR, start.dT}},
      {{now.dL, now.dB - 1}, {start.dL, start.dB - 1}},
      {{now.dR, now.dB - 1}, {start.dR, start.dB - 1}},
  };
  const std::vector<cChara*>& solids = BlockCharas();
  for (const auto& corner : corners) {
    bool held = false;
    for (const cChara* pX : solids) {
      const cChara& x = *pX;
      if (!IsSolidFor(x, f)) continue;
      const HITRECT b = Body(x);
      if (Contains(b, corner[0][0], corner[0][1]) || Contains(b, corner[1][0], corner[1][1])) {
        held = true;
        break;
      }
    }
    if (!held) return 0;
  }
  return 1;
}

int cScenePlay::CarryRider(cCharaBase& f) {
  if (f.m_bFly) return 0;
  cChara* x = nullptr;
  for (cChara& c : g_lPlayChara) {
    if (c.m_nId == f.m_nRideOnId && !c.m_bRemoved) {
      x = &c;
      break;
    }
  }
  if (x == nullptr) return 0;
  f.m_dVX += x->m_dX - f.m_rcRideOn.dL;
  if (x->m_bFly || x->m_bInAir) f.m_dVY = x->m_dY - f.m_rcRideOn.dT;
  if (f.m_nCtrl == 0) x->TriggerFlows(16);
  x->TriggerFlows(17);
  return 0;
}

void cScenePlay::ResolveSolidContact(cCharaBase& f, int vertical) {
  const HITRECT body = Body(f);
  CANDIDATE lo, hi;  // vertical: top, bottom; else left, right
  for (cChara* pX : BlockCharas()) {
    cChara& x = *pX;
    if (!IsSolidFor(x, f)) continue;
    const HITRECT b = Body(x);
    if (!body.Overlaps(b)) continue;
    NoteSideContacts(f, body, b, x, vertical, lo, hi);
  }
  if (vertical) {
    if (lo.v) f.PlaceY(*lo.v);
    if (hi.v) f.PlaceY(*hi.v);
    return;
  }
  for (const CANDIDATE* c : {&lo, &hi}) {
    if (!c->v) continue;
    if (!(f.m_bRiding && c->x->m_nId == f.m_nRideOnId)) f.m_bBumped = 1;
    f.PlaceX(*c->v);
  }
}

namespace {
// A flying figure that blocks charas stop (mode 1) or kill (mode 2).
int FlyingContacts(cScenePlay& s, cCharaBase& f) {
  const HITRECT body = Body(f);
  CANDIDATE nl, nr, nt, nb;
  bool touched = false;
  for (cChara* pX : BlockCharas()) {
    cChara& x = *pX;
    if (!IsSolidFor(x, f)) continue;
    const HITRECT b = Body(x);
    if (!body.Overlaps(b)) continue;
    touched = true;
    if (OverlapX(body, b) <= OverlapY(body, b)) {
      NoteSideContacts(f, body, b, x, false, nl, nr);
    } else {
      NoteSideContacts(f, body, b, x, true, nt, nb);
    }
  }
  if (touched) f.TriggerFlows(5);
  if (f.m_cBlockMode == 2) return (nl.v || nr.v || nt.v || nb.v) ? 2 : 0;
  // Each side stops the figure at its candidate, unless the body there moves away from
  // it: then the figure is resolved on the other axis.
  auto settle = [&s, &f](const CANDIDATE& c, int& flag, bool away, bool horizontal) {
    if (!c.v) return;
    (horizontal ? f.m_dInertiaX : f.m_dInertiaY) = 0;
    if (away) {
      flag = 0;
      s.ResolveSolidContact(f, horizontal ? 1 : 0);
    } else if (horizontal) {
      f.m_bBumped = 1;
      f.PlaceX(*c.v);
    } else {
      f.PlaceY(*c.v);
    }
  };
  settle(nl, f.m_bHitLeft, nl.v && nl.x->m_dVX < 0 && f.m_dVX >= 0, true);
  settle(nr, f.m_bHitRight, nr.v && nr.x->m_dVX > 0 && f.m_dVX <= 0, true);
  settle(nt, f.m_bHitUp, nt.v && nt.x->m_dVY < 0 && f.m_dVY >= 0, false);
  settle(nb, f.m_bHitDown, nb.v && nb.x->m_dVY > 0 && f.m_dVY <= 0, false);
  return 0;
}
}  // namespace

void cScenePlay::StepOutOfBlocks(cCharaBase& f) {
  // A figure pushed into a wall steps back out of it by at most 1.5 dots.
  auto stepOut = [&f](int flag, double dx, double dy) {
    if (!flag) return;
    for (int i = 0; i < 15 && f.TouchesBlock(); ++i) {
      if (dx != 0) f.PlaceX(f.m_dX + dx);
      if (dy != 0) f.PlaceY(f.m_dY + dy);
    }
  };
  stepOut(f.m_bHitLeft, -0.1, 0);
  stepOut(f.m_bHitRight, 0.1, 0);
  stepOut(f.m_bHitUp, 0, -0.1);
  stepOut(f.m_bHitDown, 0, 0.1);
}

namespace {

// What a walking figure meets of the solid bodies in one sub-step: its body at the start
// and before the move, its upper half and its feet, the place each side's contacts put it
// at, and whether any body touched it. The size is the one the figure had at the start.
struct sWalkerContacts {
  explicit sWalkerContacts(const cCharaBase& f)
      : start(Body(f)),
        prev(PrevBody(f)),
        upper{start.dL, start.dT, start.dR, start.dT + f.m_nH / 2},
        foot{start.dL + 1, start.dB - f.m_nH / 3, start.dR - 1, start.dB},
        h(f.m_nH),
        w(f.m_nW) {}
  const HITRECT start, prev, upper, foot;
  const int h, w;
  CANDIDATE nl, nr, nt, nb;
  bool touched = false;
};

// Marks the sides of f that the block charas touch and keeps each side's candidate; the
// landing carrier is recorded as soon as it gives the lowest floor. b: the sub-steps.
void GatherWalkerContacts(cCharaBase& f, int b, sWalkerContacts& c) {
  const HITRECT& start = c.start;
  const HITRECT& prev = c.prev;
  CANDIDATE &nl = c.nl, &nr = c.nr, &nt = c.nt, &nb = c.nb;
  auto takeFloor = [&f, &nb](cChara& x) {
    if (!nb.Min(x.m_dY - f.m_nH, x)) return;
    f.m_nRideOnId = x.m_nId;
    f.m_rcRideOn = Body(x);
  };
  for (cChara* pX : BlockCharas()) {
    cChara& x = *pX;
    if (!IsSolidFor(x, f)) continue;
    const HITRECT bx = Body(x);
    if (!start.Overlaps(bx)) continue;
    c.touched = true;
    if (c.upper.Overlaps(bx)) {
      const HITRECT xPrev = PrevBody(x);
      const double ox1 = OverlapX(c.upper, bx), oy1 = OverlapY(c.upper, bx);
      const double ox2 = OverlapX(prev, bx);
      const double ox3 = OverlapX({prev.dL, start.dT, prev.dR, start.dB}, xPrev);
      if (f.m_dVY > 2.0 / b && ox3 != 0 && prev.dT < xPrev.dT) {
        WriteEC("D Hit");
        if (x.m_dVY < 0) f.m_bHitDown = 1;
        takeFloor(x);
      } else if ((ox1 - oy1 > 0.4 / b && start.dB > bx.dB) || (ox3 != 0 && prev.dT > xPrev.dT && ox2 == 0)) {
        if (x.m_dVY > 0) f.m_bHitUp = 1;
        nt.Max(bx.dB + 1, x);
        if (f.m_bRiding && f.m_dVY < 0) f.m_bHitDown = 1;
      } else {
        const bool right = bx.Overlaps(start.dR, start.dT, start.dR, start.dT + c.h / 2);
        const bool left = bx.Overlaps(start.dL, start.dT, start.dL, start.dT + c.h / 2);
        // The edge the figure moves towards is tested first.
        const bool toRight = f.m_dVX >= 0 ? right : !left && right;
        if (toRight) {
          f.m_bHitRight = 1;
          nr.Min(bx.dL - c.w - 0.5, x);  // a sideways push leaves half a dot between the bodies
        } else if (left) {
          f.m_bHitLeft = 1;
          nl.Max(bx.dR + 1.5, x);
        }
      }
      continue;
    }
    if (OverlapX(start, bx) < OverlapY(start, bx)) {
      if (bx.Overlaps(start.dR, start.dT, start.dR, start.dB)) {
        f.m_bHitRight = 1;
        nr.Min(bx.dL - c.w - 0.5, x);
      }
      if (bx.Overlaps(start.dL, start.dT, start.dL, start.dB)) {
        f.m_bHitLeft = 1;
        nl.Max(bx.dR + 1.5, x);
      }
    } else if (c.foot.Overlaps(bx)) {
      if (x.m_dVY < 0) f.m_bHitDown = 1;
      takeFloor(x);
    }
  }
}

// The carrier below lands f on it; a sinking carrier only where f's new place is free of
// blocks. True when f landed.
bool LandOnCarrier(cCharaBase& f, const CANDIDATE& nb) {
  if (nb.x->m_dVY > 0 && CornersBlockedAt(f, *nb.v)) {
    f.m_bRiding = 0;
    return false;
  }
  f.m_dInertiaY = 0;
  if (!f.m_bRiding) {
    f.m_bRiding = 1;
    if (f.m_nCtrl == 0) nb.x->TriggerFlows(16);
    nb.x->TriggerFlows(17);
  }
  f.PlaceY(*nb.v);
  f.m_dVY = 0;
  f.m_nAirSteps = 0;
  f.m_bJumping = f.m_bJumped = f.m_bInAir = f.m_bImpact = 0;
  if (f.m_nCtrl != 0) {
    f.m_bHitCeiling = 0;
  } else if (!g_vPlayHero.empty()) {
    g_vPlayHero[0].m_bNoJump = 0;
  }
  return true;
}

// f goes under the body over it and moves on with it; under a rising body only where its
// new place is free of blocks and of other block charas.
void PushUnderBody(cScenePlay& s, cCharaBase& f, const sWalkerContacts& c) {
  const CANDIDATE& nt = c.nt;
  bool refused = false;
  if (nt.x->m_dVY < 0) {
    refused = CornersBlockedAt(f, *nt.v);
    if (!refused) {
      const HITRECT moved{c.start.dL, *nt.v, c.start.dR, *nt.v + c.h - 1};
      for (const cChara* pX : BlockCharas()) {
        const cChara& x = *pX;
        if (IsSolidFor(x, f) && &x != nt.x && moved.Overlaps(Body(x))) {
          refused = true;
          break;
        }
      }
    }
  }
  if (refused) return;
  f.PlaceY(*nt.v);
  f.m_bJumping = f.m_bJumped = f.m_bHitCeiling = 1;
  f.m_dInertiaY = 0;
  f.m_dVY = nt.x->m_dVY;
  s.HitBlockYBoth(f);
}

// Moves f to the places its contacts gave it. True when it landed on a carrier.
bool SettleWalkerContacts(cScenePlay& s, cCharaBase& f, const sWalkerContacts& c) {
  const CANDIDATE &nl = c.nl, &nr = c.nr, &nt = c.nt, &nb = c.nb;
  if (nl.v && nr.v && !nb.v && !nt.v) {
    // Squeezed from both sides with no ground: the figure drops under the body over it.
    if (const cChara* x = FirstOverUpperHalf(f, c.upper)) DropUnder(f, *x);
    f.m_bHitLeft = f.m_bHitRight = 0;
    return false;
  }
  const bool landed = nb.v && !(nl.v && nr.v) && LandOnCarrier(f, nb);
  if (nt.v && !nb.v) PushUnderBody(s, f, c);
  for (const CANDIDATE* side : {&nl, &nr}) {
    if (!side->v) continue;
    f.m_dInertiaX = 0;
    if (!(f.m_bRiding && side->x->m_nId == f.m_nRideOnId)) f.m_bBumped = 1;
    f.PlaceX(*side->v);
  }
  if (nl.v && nr.v && !nb.v) {
    f.PlaceX(c.start.dL);
    if (const cChara* x = FirstOverUpperHalf(f, c.upper)) {
      DropUnder(f, *x);
      if (x->m_dVY > 0) f.m_bHitUp = 1;
      f.m_bHitLeft = f.m_bHitRight = 0;
    }
  }
  return landed;
}

// A riding figure that did not land this sub-step rides on while its carrier is below it
// (or another is), and stops riding when an impact lifts it or no carrier is left.
void KeepRiding(cScenePlay& s, cCharaBase& f) {
  if (f.m_dImpactY < 0) {
    f.StopRiding(1);
    return;
  }
  cChara* carrier = s.IsRideTargetBelow(f) ? FindSolidById(f, f.m_nRideOnId) : s.FindRideTarget(f);
  if (carrier == nullptr) {
    f.StopRiding(1);
    return;
  }
  f.m_nAirSteps = 0;
  f.m_bImpact = 0;
  f.m_nRideOnId = carrier->m_nId;
  f.m_rcRideOn = Body(*carrier);
}

}  // namespace

int cScenePlay::CheckSolidContacts(cCharaBase& f) {
  if (SkipsSolids(f)) return 0;
  if (f.m_bFly) return FlyingContacts(*this, f);
  // With no block chara in the play and no carrier, nothing below can touch the figure:
  // only the sides its blocks marked decide.
  if (!f.m_bRiding && BlockCharas().empty()) {
    if ((f.m_bHitLeft && f.m_bHitRight) || (f.m_bHitUp && f.m_bHitDown)) return 2;
    StepOutOfBlocks(f);
    return 0;
  }

  sWalkerContacts contacts(f);
  GatherWalkerContacts(f, SubSteps() > 0 ? SubSteps() : 1, contacts);
  const bool landed = SettleWalkerContacts(*this, f, contacts);

  if (contacts.touched || f.m_bRiding) f.TriggerFlows(5);
  if (f.m_bRiding) f.TriggerFlows(6);

  if ((f.m_bHitLeft && f.m_bHitRight) || (f.m_bHitUp && f.m_bHitDown) || IsCrushedByBlockCharas(f, contacts.start))
    return 2;
  StepOutOfBlocks(f);
  if (f.m_bRiding && !landed) KeepRiding(*this, f);
  return 0;
}
