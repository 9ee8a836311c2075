// The flow, stage and scene control commands.
#include "game/flow/flowctl.h"

#include <cmath>
#include <iterator>

#include "data/flow/command.h"
#include "data/global/globals.h"
#include "game/engine/sceneplay.h"
#include "game/flow/charabase.h"
#include "game/flow/runflow.h"
#include "game/state/globals.h"

namespace {
// Scales a diagonal step so that its length stays d: a distance of 32 moves about 22.6 on each
// axis.
constexpr double kSqrtHalf = 0.7071067811865476;

// Resolved direction codes of the movement commands.
enum { kLeft = 2, kRight = 3, kUp = 6, kDown = 7, kUpLeft = 8, kDownLeft = 9, kUpRight = 10, kDownRight = 11 };

// An index past the end of the list reads as 0, so a command with a short value list behaves as if
// its missing options were off. The index itself must not be negative.
int Value(const cEdCommand& cmd, int i) { return i < cmd.m_vValue.Size() ? cmd.m_vValue[static_cast<size_t>(i)] : 0; }

// There is no null check, so the handlers here may run only while a play scene exists.
cScenePlay& Scene() { return *g_pScenePlay; }

// ---- flow operations ----

void ApplyFlowOperation(cCharaBase& f, cRunningFlow& rf, int op) {
  // Each operation handles the flow and then the animes tagged with its serial. Resume is the one
  // listed operation that leaves m_bAbort untouched; an unknown code changes nothing.
  switch (op) {
    case 0:
      rf.Stop(f);
      f.RemoveFlowAnimes(rf.m_nSerial);
      rf.Start();
      rf.m_bAbort = 1;
      break;
    case 1:
      rf.Stop(f);
      f.RemoveFlowAnimes(rf.m_nSerial);
      rf.m_bAbort = 1;
      break;
    case 2:
      rf.Pause();
      f.PauseFlowAnimes(rf.m_nSerial);
      rf.m_bAbort = 1;
      break;
    case 3:
      rf.Resume();
      f.ResumeFlowAnimes(rf.m_nSerial);
      break;
    // Deletion is only marked here. CmdFlowControl may be walking f.m_vFlows at this moment, and
    // erasing an element now would disturb that loop.
    case 4:
      rf.m_bDeleteMark = 1;
      f.m_bFlowDeletePending = 1;
      rf.m_bAbort = 1;
      break;
    case 5:
      rf.Disable(f);
      f.RemoveFlowAnimes(rf.m_nSerial);
      rf.m_bAbort = 1;
      break;
    default:
      break;
  }
}

// ---- messages ----

std::list<cMessage>::iterator FindMessageById(int id) {
  auto& list = Scene().m_MessageList;
  for (auto it = list.begin(); it != list.end(); ++it) {
    // Both tests are needed: a message without an id must not match a search for id 0.
    if (it->m_bHasId && it->m_nMsgId == id) return it;
  }
  return list.end();
}

// Maps the command's value list onto the arguments of Set, whose order differs from the list's.
// Value 7 is multiplied by 6 just as in the timed wait of ExecMessage; keep the two factors equal,
// or the message and the wait for it would differ in length.
void SetMessageFromCommand(cMessage& m, const cEdCommand& cmd, int ownerId, int continued, int keepSurface) {
  m.Set(MSGKIND_TEXT, cmd.m_strText.c_str(), 0, 0, 0, Value(cmd, 0), Value(cmd, 1), Value(cmd, 2), Value(cmd, 3),
        Value(cmd, 4), Value(cmd, 5), Value(cmd, 10), Value(cmd, 6), Value(cmd, 7) * 6, Value(cmd, 8), ownerId,
        continued, Value(cmd, 9), Value(cmd, 11), Value(cmd, 16), Value(cmd, 14), Value(cmd, 12), Value(cmd, 13),
        keepSurface);
}

// ---- warp ----

void StepAxes(int dir, double d, double& dx, double& dy) {
  // Both axes are cleared first, so a code outside the eight directions gives no movement. Y grows
  // downwards, which makes up negative.
  dx = dy = 0;
  const double h = d * kSqrtHalf;
  switch (dir) {
    case kLeft:
      dx = -d;
      break;
    case kRight:
      dx = d;
      break;
    case kUp:
      dy = -d;
      break;
    case kDown:
      dy = d;
      break;
    case kUpLeft:
      dx = -h;
      dy = -h;
      break;
    case kDownLeft:
      dx = -h;
      dy = h;
      break;
    case kUpRight:
      dx = h;
      dy = -h;
      break;
    case kDownRight:
      dx = h;
      dy = h;
      break;
    default:
      break;
  }
}

// The centre of the hit box can lie away from m_dX, so ExecWarp works with the difference between
// the two.
double HitCentreX(const cCharaBase& f) { return (f.m_CharaHitBox.dL + f.m_CharaHitBox.dR) / 2; }
double HitCentreY(const cCharaBase& f) { return (f.m_CharaHitBox.dT + f.m_CharaHitBox.dB) / 2; }

// ---- targets ----

struct TargetFilter {
  // Every flag left at 0 switches its test off. A default filter thus refuses only dead charas and
  // inactive cChara objects.
  const cCharaBase* self = nullptr;
  int bById = 0, nId = 0, bNotSelf = 0, bNoInv1 = 0, bNoInv2 = 0, bNoBlock = 0;
  bool Passes(const cCharaBase& c) const {
    if (c.m_bDead) return false;
    if (bById && c.m_Entry.m_cCharaId != nId) return false;
    if (bNotSelf && &c == self) return false;
    // The two invincibility values have separate flags; both must be set to exclude both kinds.
    if (bNoInv1 && c.m_Entry.m_cInvincible == 1) return false;
    if (bNoInv2 && c.m_Entry.m_cInvincible == 2) return false;
    if (bNoBlock && c.m_Entry.m_cBlock != 0) return false;
    // Stage charas must be allowed to act; player characters always may.
    if (const auto* sc = dynamic_cast<const cChara*>(&c); sc != nullptr && !sc->m_bActive) return false;
    return true;
  }
};

// The nearest candidate of one group by |dx| + |dy| between centres; onScreen -1 takes
// every candidate, 1 only those on screen, 0 only those off screen. Ties keep the first.
cCharaBase* NearestInGroup(const std::list<cCharaBase*>& group, const TargetFilter& flt, double x, double y,
                           int onScreen, double& bestD) {
  // bestD is read only after a first candidate was found, so the caller's starting value does not
  // matter.
  cCharaBase* best = nullptr;
  for (cCharaBase* c : group) {
    if (!c->m_bPresent || !flt.Passes(*c)) continue;
    if (onScreen >= 0 && (c->m_bOnScreen != 0) != (onScreen != 0)) continue;
    // This is not the straight-line distance: a candidate at offset (0, 60) scores 60 and beats
    // one at (30, 40), which scores 70.
    const double d = std::fabs(c->CentreX() - x) + std::fabs(c->CentreY() - y);
    if (best == nullptr || d < bestD) {
      best = c;
      bestD = d;
    }
  }
  return best;
}

// The nearest candidate of each group in turn (on-screen ones first when range is 0,
// only on-screen ones when it is 2), then the nearest of those; ties keep the first.
cCharaBase* NearestOver(int firstGroup, int lastGroup, const TargetFilter& flt, double x, double y, int range) {
  cCharaBase* best = nullptr;
  double bestD = 0;
  auto& groups = Scene().m_CharaGroups;
  for (int g = firstGroup; g <= lastGroup; ++g) {
    if (g < 0 || g >= groups.Size()) continue;
    const auto& group = groups[static_cast<size_t>(g)];
    double d = 0;
    cCharaBase* c = NearestInGroup(group, flt, x, y, range == 1 ? -1 : 1, d);
    // The fallback is decided per group. With range 0, a group holding only off-screen charas
    // still enters its nearest one, and that one can win against an on-screen chara of another
    // group.
    if (c == nullptr && range == 0) c = NearestInGroup(group, flt, x, y, 0, d);
    if (c != nullptr && (best == nullptr || d < bestD)) {
      best = c;
      bestD = d;
    }
  }
  return best;
}
}  // namespace

void CmdFlowControl(cCharaBase& f, cRunningCommand& rc) {
  const cEdCommand& cmd = rc.Command();
  const int op = Value(cmd, 0);
  const int scope = Value(cmd, 1);
  const int id = Value(cmd, 2);
  cRunningFlow* current = CurrentFlow();
  if (scope == 0) {
    if (current != nullptr) ApplyFlowOperation(f, *current, op);
    return;
  }
  // Scope 1 takes every flow of the figure but the current one. Scope 2 takes each flow with the
  // given id, the current one included; id 0 selects none.
  for (cRunningFlow& rf : f.m_vFlows) {
    if (scope == 1) {
      if (&rf == current) continue;
    } else if (scope == 2) {
      if (id == 0 || rf.Flow().m_cId != id) continue;
    } else {
      continue;
    }
    ApplyFlowOperation(f, rf, op);
  }
}

// Only records where play goes on; the returned 1 becomes the scene's stage result in
// CmdStageClear. An unknown kind leaves the next stage number as it was.
int ExecStageClear(cCharaBase& /*f*/, const cEdCommand& cmd) {
  cScenePlay& scene = Scene();
  switch (Value(cmd, 0)) {
    case 0:
      scene.m_nNextStageNo = g_SaveData.m_nStagePart + 1;
      break;
    case 1:
      scene.m_nNextStageNo = Value(cmd, 1);
      break;
    case 2:
      scene.m_nNextStageNo = 0;
      break;
    default:
      break;
  }
  if (Value(cmd, 2)) {
    const cWorldMap& map = g_WorldMap;
    // Clamps to the map: with a width of 20, a value of 25 becomes 19. The outer max comes last,
    // so a width of 0 gives 0 and not -1.
    g_SaveData.m_nMapX = std::max(0, std::min(Value(cmd, 3), map.m_nWidth - 1));
    g_SaveData.m_nMapY = std::max(0, std::min(Value(cmd, 4), map.m_nHeight - 1));
    g_SaveData.m_nMapFacing = 0;
  }
  if (Value(cmd, 5)) {
    int facing = Value(cmd, 8);
    // Facing 2 means the first player's present facing, reduced to 0 or 1; without a player it is
    // 1.
    if (facing == 2) facing = g_vPlayHero.empty() ? 1 : (g_vPlayHero[0].m_nFacing != 0 ? 1 : 0);
    g_SaveData.m_bNextStart = 1;
    g_SaveData.m_nNextStart[0] = Value(cmd, 6);
    g_SaveData.m_nNextStart[1] = Value(cmd, 7);
    g_SaveData.m_nNextStart[2] = facing;
  } else {
    // Clears the flag so that a start position stored by an earlier command does not stay in
    // force.
    g_SaveData.m_bNextStart = 0;
  }
  return 1;
}

void CmdStageClear(cCharaBase& f, cRunningCommand& rc) { Scene().m_nStageResult = ExecStageClear(f, rc.Command()); }

void ExecGameWait(cCharaBase& /*f*/, const cEdCommand& cmd) {
  cScenePlay& scene = Scene();
  // The same n goes to the timer message and to the pause wait, so both get the same length; a
  // value of 5 gives 30.
  const int n = Value(cmd, 0) * 6;
  scene.m_MessageList.emplace_back();
  auto timer = std::prev(scene.m_MessageList.end());
  timer->Set(MSGKIND_TIMER, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, MSGTIME_TIMED, n, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0);
  scene.m_PauseWait.Set(PAUSEWAIT_GAMEWAIT, 0, n, 1);
  scene.RunModalWait();
  // The timer is removed by identity: frozen frames may have ended other messages, so
  // its place in the list is not known (it may even have ended itself).
  scene.RemoveMessage(&*timer);
}

void CmdGameWait(cCharaBase& f, cRunningCommand& rc) { ExecGameWait(f, rc.Command()); }

void ExecMessage(cCharaBase& f, const cEdCommand& cmd, int continued) {
  cScenePlay& scene = Scene();
  // Once quitting has begun, no message is added and no modal wait is entered.
  if (scene.m_bQuit.load()) return;
  auto& list = scene.m_MessageList;
  const int hasId = Value(cmd, 12);
  const int erase = Value(cmd, 15);
  auto found = list.end();
  if (hasId) {
    found = FindMessageById(Value(cmd, 13));
    // Erasing works by id alone: an unknown id, or an erase without an id, ends the command with
    // no effect.
    if (erase) {
      if (found != list.end()) list.erase(found);
      return;
    }
  } else if (erase) {
    return;
  }
  int ownerId = 0;
  const int pos = Value(cmd, 0);
  // Positions 1 to 3 tie the message to the figure running the command, 4 to 6 to the first
  // player. Otherwise, or without a player, the owner stays 0.
  if (pos >= 1 && pos <= 3) {
    ownerId = f.m_nId;
  } else if (pos >= 4 && pos <= 6 && !g_vPlayHero.empty()) {
    ownerId = g_vPlayHero[0].m_nId;
  }
  cMessage* msg = nullptr;
  if (found != list.end()) {
    // Measures a formatted copy, because the command's own text must stay unchanged for its next
    // run.
    cStr text = cmd.m_strText;
    if (Value(cmd, 9)) FormatMessageText(text);
    const SIZE s = GetTextExtent(text.c_str());
    // A text of equal size can keep the existing surface, so the message is updated in place.
    if (s.cx == found->m_nW && s.cy == found->m_nH) {
      SetMessageFromCommand(*found, cmd, ownerId, continued, 1);
      msg = &*found;
    } else {
      // erase returns the following element and emplace inserts before it, so the replacement
      // keeps the old message's place in the list order.
      auto at = list.erase(found);
      msg = &*list.emplace(at);
      SetMessageFromCommand(*msg, cmd, ownerId, continued, 0);
    }
  } else {
    msg = &list.emplace_back();
    SetMessageFromCommand(*msg, cmd, ownerId, continued, 0);
  }
  // Without the wait flag the message stays in the list and play goes on. With it, only the key
  // and timed modes wait, and the message is removed afterwards.
  if (!Value(cmd, 8)) return;
  const int mode = Value(cmd, 6);
  if (mode == MSGTIME_KEY) {
    scene.m_PauseWait.Set(PAUSEWAIT_MESSAGE, 1, 0, continued);
    if (!continued) GameServices().PlaySound(11);
  } else if (mode == MSGTIME_TIMED) {
    scene.m_PauseWait.Set(PAUSEWAIT_MESSAGE, 0, Value(cmd, 7) * 6, 0);
  } else {
    return;
  }
  scene.RunModalWait();
  scene.RemoveMessage(msg);
}

void CmdMessage(cCharaBase& f, cRunningCommand& rc) {
  // Continuation comes from the current flow's m_bMessage; outside a flow the message counts as
  // not continued.
  const cRunningFlow* rf = CurrentFlow();
  ExecMessage(f, rc.Command(), rf != nullptr ? rf->m_bMessage : 0);
}

// Returns 1 only for set type 2, even when the move was undone, and 2 in every other case,
// including a missing move or target.
int ExecWarp(cCharaBase& f, const cEdCommand& cmd) {
  f.m_nMoveReqX = f.m_nMoveReqY = 0;
  const cEdMove* mv = cmd.m_spMove.get();
  if (mv == nullptr) return 2;
  const double x0 = f.m_dX, y0 = f.m_dY;
  // For example, distance 4 with 1 per clone gives clone number 2 a distance of (4 + 2 * 1) * 16 =
  // 96.
  const double d = (mv->m_nDistance + f.m_wCloneNo * mv->m_nDistancePerClone) * 16.0;
  double dx = 0, dy = 0;
  switch (mv->m_cSetType) {
    case 0:
      StepAxes(f.ResolveMoveDirection(mv->m_cDirection), d, dx, dy);
      f.PlaceX(f.m_dX + dx);
      f.PlaceY(f.m_dY + dy);
      break;
    case 1: {
      const cCharaBase* t = f.m_lpTarget;
      if (t == nullptr) return 2;
      // The direction is resolved by the target, so a relative one follows the target's state and
      // not that of f.
      StepAxes(t->ResolveMoveDirection(mv->m_cDirection), d, dx, dy);
      // Subtracts the offset of f's own box centre so that the centres line up: with the target's
      // centre at 500, dx 0, and f at 100 with its centre at 108, f is placed at 492.
      f.PlaceX(HitCentreX(*t) + dx - (HitCentreX(f) - f.m_dX));
      f.PlaceY(HitCentreY(*t) + dy - (HitCentreY(f) - f.m_dY));
      break;
    }
    case 2: {
      const bool right = f.m_nFacing != 0;
      // A cell is 32 dots: 3 cells and 5 dots give 101. The mirror flags negate an offset only
      // while the figure faces right.
      double ox = mv->m_nTargetX * 32.0 + mv->m_nTargetXDot;
      double oy = mv->m_nTargetY * 32.0 + mv->m_nTargetYDot;
      if (mv->m_bMirrorX && right) ox = -ox;
      if (mv->m_bMirrorY && right) oy = -oy;
      const cScenePlay& scene = Scene();
      if (mv->m_cTargetType == 0) {
        f.PlaceX(f.m_dX + ox);
        f.PlaceY(f.m_dY + oy);
      } else if (mv->m_cTargetType == 1) {
        // The dots are added after the limit calls and are not held by them; the stage check below
        // still covers the final place.
        f.PlaceAtCellX(mv->m_nTargetX);
        f.LimitX();
        f.PlaceAtCellY(mv->m_nTargetY);
        f.LimitY();
        f.PlaceX(f.m_dX + mv->m_nTargetXDot);
        f.PlaceY(f.m_dY + mv->m_nTargetYDot);
      } else {
        // Puts the left and top edges of the hit box, not the figure's origin, at the offset from
        // the scroll position.
        f.PlaceX(scene.m_ScrollX.m_dPos + ox - (f.m_CharaHitBox.dL - f.m_dX));
        f.PlaceY(scene.m_ScrollY.m_dPos + oy - (f.m_CharaHitBox.dT - f.m_dY));
      }
      break;
    }
    default:
      return 2;
  }
  f.UpdateScreenRect();
  // The move is tried first and tested at its destination; if that is outside the stage or
  // blocked, both axes go back together.
  if (!f.IsInStage(0) || Scene().IsPlaceBlocked(f)) {
    f.PlaceX(x0);
    f.PlaceY(y0);
    f.UpdateScreenRect();
  } else if (!f.m_bFly) {
    // A figure that does not fly loses its vertical speed on arrival, so an earlier fall or jump
    // does not carry on.
    f.m_dVY = 0;
  }
  if (mv->m_cSetType == 2) {
    // The figure is drawn at its new place on screen in this frame.
    f.m_nMoveReqX = f.m_nMoveReqY = 1;
    f.m_nMoveReq3 = f.m_State.nScrL;
    f.m_nMoveReq4 = f.m_State.nScrT;
    return 1;
  }
  return 2;
}

void CmdWarp(cCharaBase& f, cRunningCommand& rc) { ExecWarp(f, rc.Command()); }

void ExecSetTarget(cCharaBase& f, const cEdCommand& cmd) {
  cCharaBase* target = nullptr;
  const int kind = Value(cmd, 0);
  TargetFilter flt;
  flt.self = &f;
  flt.bById = Value(cmd, 8);
  flt.nId = Value(cmd, 9);
  flt.bNotSelf = Value(cmd, 4);
  flt.bNoInv1 = Value(cmd, 5);
  flt.bNoInv2 = Value(cmd, 6);
  flt.bNoBlock = Value(cmd, 7);
  // The all flag searches groups 0 to 7; otherwise first and last are the same single group.
  const bool all = Value(cmd, 2) != 0;
  const int first = all ? 0 : Value(cmd, 1);
  const int last = all ? 7 : Value(cmd, 1);
  switch (kind) {
    case 0:
      // Without a player the target stays null, and that null is still passed to SetTarget. Only
      // an unknown kind returns early and keeps the old target.
      if (!g_vPlayHero.empty()) target = &g_vPlayHero[0];
      break;
    case 1:
      target = &f;
      break;
    case 2: {
      target = NearestOver(first, last, flt, f.CentreX(), f.CentreY(), Value(cmd, 3));
      break;
    }
    // Takes the first chara that passes the filter, in group and list order, without regard to
    // distance or screen.
    case 3: {
      auto& groups = Scene().m_CharaGroups;
      for (int g = first; g <= last && target == nullptr; ++g) {
        if (g < 0 || g >= groups.Size()) continue;
        for (cCharaBase* c : groups[static_cast<size_t>(g)]) {
          if (flt.Passes(*c)) {
            target = c;
            break;
          }
        }
      }
      break;
    }
    default:
      return;
  }
  // SetTarget leaves the old target's list and enters the new one's once.
  f.SetTarget(target);
}

void CmdSetTarget(cCharaBase& f, cRunningCommand& rc) { ExecSetTarget(f, rc.Command()); }
