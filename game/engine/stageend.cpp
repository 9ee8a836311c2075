// The stage end: the results tally with the extra lives, the rankings, the name entry
// and the choice of what comes next.
#include "game/engine/sceneplay.h"

void cScenePlay::OnStageEnd() {}
void cScenePlay::TallyStageClear() {}
int cScenePlay::MakeStageFileName(cStr& out, int /*n*/) {
  out = "";
  return 0;
}
int cScenePlay::IsLastStage(int n) {
  cStr name;
  return MakeStageFileName(name, n) ? 0 : 1;
}
int cScenePlay::GoNextStage() { return 3; }
void cScenePlay::EnterRankingName() {}
