// The attack and summon commands.
#include "game/flow/attackcmd.h"

#include "data/flow/command.h"
#include "data/global/globals.h"
#include "game/engine/fire.h"
#include "game/engine/sceneplay.h"
#include "game/flow/runflow.h"
#include "runtime/base/log.h"

namespace {
void PlayCommandSound(const cCharaBase& f, const cEdCommand& c) {
  // Sound number 0 means silence, and being off screen mutes only the commands that ask for that
  // test.
  if (c.m_nSound == 0) return;
  if (c.m_bSoundOnScreenOnly && !f.m_bOnScreen) return;
  PlayDatabaseSound(c.m_nSound);
}

using Firing = void (*)(cCharaBase&, const cRunningCommand*, const cEdShot&);

// Acts when the sub-step counter is 0 and wraps the counter every 1/10 s.
void FirePeriodically(cCharaBase& f, cRunningCommand& rc, Firing fire) {
  const cEdCommand& c = rc.Command();
  if (rc.m_nCounter == 0) {
    // The sound does not depend on the shot record, so a command without one is still heard.
    PlayCommandSound(f, c);
    // A command stored without its shot record has nothing to fire.
    if (c.m_spShot) fire(f, &rc, *c.m_spShot);
  }
  // With 4 sub-steps per frame the limit is 24: the counter runs from 0 to 23, and calls 1, 25 and
  // 49 fire.
  if (++rc.m_nCounter >= 6 * cScenePlay::SubSteps()) rc.m_nCounter = 0;
}
}  // namespace

void CmdShot(cCharaBase& f, cRunningCommand& rc) { FirePeriodically(f, rc, FireShot); }
void CmdSummonBlock(cCharaBase& f, cRunningCommand& rc) { FirePeriodically(f, rc, FireBlockSummon); }
void CmdSummonChara(cCharaBase& f, cRunningCommand& rc) { FirePeriodically(f, rc, FireCharaSummon); }
void CmdSummonItem(cCharaBase& f, cRunningCommand& rc) { FirePeriodically(f, rc, FireItemSummon); }

void CmdSword(cCharaBase& f, cRunningCommand& rc) {
  const cEdCommand& c = rc.Command();
  // Unlike the periodic commands this counter is never wrapped, so no second sword appears until
  // the counter is set back to 0.
  if (rc.m_nCounter == 0) {
    PlayCommandSound(f, c);
    if (c.m_spShot) {
      const cEdShot& r = *c.m_spShot;
      const V<cDbSwordType>& types = g_Database.m_vSwordType;
      // A bad type is only logged; SwordFrame then falls back to type 0 and the sword is still
      // made.
      if (r.m_cMoveType < 0 || r.m_cMoveType >= types.Size()) {
        WriteECf("err V[%d] ( %d , %d )", r.m_cMoveType, types.Size(), static_cast<int>(sizeof(cDbSwordType)));
      }
      SHOTSPAWN p;
      // The size stays 16 by 16 when the type has no frame 0.
      p.nW = p.nH = 16;
      if (const cDbSwordFrame* frame = SwordFrame(r.m_cMoveType, 0)) {
        p.nW = frame->m_nWidth;
        p.nH = frame->m_nHeight;
      }
      cScenePlay& scene = *g_pScenePlay;
      cShot& s = scene.AddShot(scene.m_nShotSerial, f, SHOT_KIND_SWORD, r, p);
      ++scene.m_nShotSerial;
      s.SetTarget(nullptr);  // a sword never homes
    }
  }
  ++rc.m_nCounter;
}
