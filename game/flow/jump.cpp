// The jump starts of the jump command: a stage character jumps with the prepared speed
// once it stands; the player's jump follows the jump key, its type and the riding rule.
#include <cmath>

#include "game/engine/objects.h"
#include "game/engine/sceneplay.h"
#include "game/flow/runflow.h"
#include "game/state/globals.h"

namespace {
void PlayCommandSound(const cRunningCommand& rc) {
  if (rc.Command().m_nSound != 0) PlayDatabaseSound(rc.Command().m_nSound);
}

// A value missing from the command's list reads as 0, so a short list selects type 0 and zero
// speeds and heights.
int JumpValue(const cRunningCommand& rc, int i) {
  const V<int32_t>& v = rc.Command().m_vValue;
  return i < v.Size() ? v[i] : 0;
}
}  // namespace

void cCharaBase::Jump(cRunningCommand& rc) {
  if (m_bInAir || m_bHitCeiling || m_bImpact || m_nAirSteps != 0) return;
  PlayCommandSound(rc);
  m_dVY = rc.m_dSpeed;
  m_bJumping = m_bJumped = 1;
  m_bRiding = 0;
}

void cHero::Jump(cRunningCommand& rc) {
  // Past this guard every path sets m_bJumpDone, so a second jump command does nothing while that
  // flag stays set.
  if (m_bFly || m_bJumpDone) return;
  const int type = JumpValue(rc, 0);
  const cRunningFlow* rf = CurrentFlow();
  const bool hasKeys = rf != nullptr && !rf->Flow().m_vKeyCond.empty();
  bool held = true;
  if (type != 0) {
    held = hasKeys && m_pInput != nullptr && MatchKeyCondition(*m_pInput, rf->Flow().m_vKeyCond.back());
  }
  const int b = cScenePlay::SubSteps();
  if (type == 2) {
    const double s = std::fabs(m_dInertiaX);
    // Both speed limits are in tenths of a pixel per frame and are brought to pixels per step: 40
    // with 2 steps a frame becomes 2.0.
    const double vHi = JumpValue(rc, 1) / (10.0 * b), vLo = JumpValue(rc, 3) / (10.0 * b);
    const int hHi = JumpValue(rc, 2), hLo = JumpValue(rc, 4);
    int h = 0;
    if (s >= vHi) {
      h = hHi;
    } else if (s <= vLo) {
      h = hLo;
    } else {
      // With heights 6 and 2, vHi 2.0 and s 1.0 this gives 2 + 4 * 1.0 / 2.0 = 4 cells. A vHi of 0
      // has already taken the first branch, so the division never meets it.
      h = static_cast<int>(hLo + (hHi - hLo) * s / vHi);
    }
    rc.m_dSpeed = CalcJumpSpeed(16.0 * h);
  }
  const bool rising = m_dVY < 0;
  if (held && !m_bNoJump) {
    ++m_nJumpHold;
    if (m_nJumpHold >= rc.m_nDuration && (!m_bJumped || m_bRiding) && m_bJumpReady && !m_bHitCeiling &&
        (rising || m_bRiding)) {
      // The key was held for the full duration: the jump counts as used, and m_bJumpReady stays 0
      // until the key is let go.
      m_bJumped = 1;
      m_bJumpReady = 0;
    } else if (!m_bInAir && m_nJumpHold <= b && (!m_bJumped || m_bRiding) && m_bJumpReady && !m_bHitCeiling &&
               !m_bImpact && !rc.m_bJumpStarted) {
      // A start is accepted only in the first frame of holding, as b steps make one frame.
      m_bJumping = 1;
      if (!m_bRiding) {
        m_dVY = rc.m_dSpeed;
        rc.m_bJumpStarted = 1;
        PlayCommandSound(rc);
      } else if (g_pScenePlay->m_nSubStep == b) {
        // Jumping off a riding platform happens in the frame's last step, 2 % stronger.
        m_dVY = rc.m_dSpeed * static_cast<double>(1.02f);
        m_bRiding = 0;
        rc.m_bJumpStarted = 1;
        PlayCommandSound(rc);
      }
    }
  } else {
    if (m_nJumpHold > 0 && m_nJumpHold < rc.m_nDuration && !m_bJumped && !m_bHitCeiling && !m_bNoJump && !m_bImpact) {
      m_bRiding = 0;
      if (m_dVY < 0) m_dVY *= 0.3;  // releasing the key early cuts the jump short
      // Marking the jump as used keeps the speed from being cut again on the next step.
      m_bJumped = 1;
    }
    m_nJumpHold = 0;
    m_bJumpReady = 1;
    m_bHitCeiling = 0;
  }
  // An upward speed set above is negative, so a jump that starts in this step is not mistaken for
  // a landing.
  if (IsOnSolidBlock() && m_dVY >= 0) {
    if (!hasKeys) {
      m_nJumpHold = 0;
      m_bJumpReady = 1;
      m_bHitCeiling = m_bImpact = 0;
      rc.m_bJumpStarted = 0;
      m_bJumpDone = 1;
      return;
    }
    if (!held) {
      m_nJumpHold = 0;
      m_bJumpReady = 1;
      m_bHitCeiling = m_bImpact = 0;
      rc.m_nRemaining = 0;
    }
  }
  m_bJumpDone = 1;
}
