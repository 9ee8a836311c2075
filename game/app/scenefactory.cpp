// The scenes of the game, made by index for the scene manager.
#include "game/app/scenefactory.h"

#include "game/app/scenesavemenu.h"
#include "game/app/sceneselect.h"
#include "game/app/scenetitle.h"
#include "game/app/sceneworldmap.h"
#include "game/engine/sceneplay.h"

namespace {

// The play engine's scene inside the scene manager.
class cScenePlayFrame : public cScene {
 public:
  cScenePlay m_Play;
  void Run() override { m_Play.Run(); }
};

}  // namespace

std::unique_ptr<cScene> CreateGameScene(int n) {
  switch (n) {
    case SCENE_TITLE:
      return std::make_unique<cSceneTitle>();
    case SCENE_WORLDMAP:
      return std::make_unique<cSceneWorldMap>();
    case SCENE_SAVEMENU:
      return std::make_unique<cSceneSaveMenu>();
    case SCENE_STAGESELECT:
      return std::make_unique<cSceneStageSelect>();
    case SCENE_PLAY:
      return std::make_unique<cScenePlayFrame>();
    case SCENE_OPTION:
      return std::make_unique<cSceneOption>();
    default:
      return nullptr;
  }
}
