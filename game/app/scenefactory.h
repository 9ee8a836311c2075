// The scenes of the game by index (SCENE_TITLE .. SCENE_OPTION), as the program gives them
// to the scene manager.
#pragma once

#include <memory>

#include "game/app/scenemgr.h"

// The scenes of the game that exist; null for one that is not built.
std::unique_ptr<cScene> CreateGameScene(int n);
