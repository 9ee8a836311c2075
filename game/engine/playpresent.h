// The presentation of the play: the screen effect, the effect and picture instances and
// the screen colour. One part of the play scene (sceneplay.h).
#pragma once

#include <list>

#include "game/engine/instances.h"
#include "game/engine/scrcolor.h"
#include "game/state/dbtables.h"

class cPlayPresentation {
 public:
  cEffectRun m_ScrEffect;
  std::list<cEffectInst> m_lEffect;
  std::list<cPictureInst> m_lPicture;  // parallel to the picture surfaces and their records
  cScreenColor m_ScreenColor;

  // The screen colour over the frame (a palette step at 8 bits), advanced unless frozen.
  void DrawScreenColor(int frozen);
};
