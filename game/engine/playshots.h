// The shots in play: the shot list in firing order and the shots of each group, which
// the collisions walk. One part of the play scene (sceneplay.h).
#pragma once

#include <list>

#include "data/flow/edshot.h"
#include "game/engine/shot.h"
#include "runtime/base/containers.h"

class cCharaBase;

class cPlayShots {
 public:
  std::list<cShot> m_ShotList;
  V<std::list<cShot*>> m_ShotGroups = V<std::list<cShot*>>(SHOT_GROUP_COUNT);
  // Sets up a new shot in place at the end of the shot list and enters it in its group.
  cShot& AddShot(int id, cCharaBase& user, int kind, const cEdShot& r, const SHOTSPAWN& p);
  // Takes the shot out of its group and erases it; the element that followed it.
  std::list<cShot>::iterator RemoveShot(std::list<cShot>::iterator it);
  void ClearShots();
};
