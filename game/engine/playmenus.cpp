// The play scene's menu states: the pause menu, the results, the retry-or-map menu and
// game over; and the per-frame update of the message list.
#include "game/engine/sceneplay.h"

void cScenePlay::StatePause() {}
void cScenePlay::StateStageEnd() {}
void cScenePlay::StateContinue() {}
void cScenePlay::StateGameOver() {}
int cScenePlay::MenuInput(int /*count*/) { return 0; }

void cScenePlay::UpdateMessages(int frozen) {
  for (auto it = m_MessageList.begin(); it != m_MessageList.end();) {
    if (it->Update(nullptr, frozen)) {
      it = m_MessageList.erase(it);
    } else {
      ++it;
    }
  }
}
