/*
 * Steps a screen effect's value toward its end in either direction and decides whether the run
 * continues, restarts or has ended.
 */
#include "game/engine/effects.h"

bool StepScrEffect(cEffectRun& run, double a, double b, double s) {
  bool goesOn;
  if (a <= b) {
    run.m_dValue += s;
    goesOn = static_cast<int>(run.m_dValue) <= b;
  } else {
    run.m_dValue -= s;
    goesOn = static_cast<int>(run.m_dValue) >= b;
  }
  if (goesOn) return false;
  if (run.m_bRepeat || (run.m_nMode == 2 && run.m_bReverse == 0)) {
    run.RestartScrEffect();
    return false;
  }
  return true;
}
