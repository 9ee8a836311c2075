// The object lists of the stage in play: the player, the block grid, the charas and items.
#pragma once

#include <list>
#include <vector>

#include "game/engine/blockgrid.h"
#include "game/engine/objects.h"
#include "runtime/base/containers.h"

// The engine's object containers. They stand in the places of the game's global rows
// for the player vector, the block grid and the chara and item lists until the game's
// globals carry these types; std::list keeps every element at one address for life.
extern V<cHero> g_vPlayHero;
extern cBlockGrid g_vBlockGrid;
// The packed attributes of g_vBlockGrid, cell for cell; whoever writes a cell's block or
// its conditions calls cScenePlay::SyncBlockAttr for it.
extern std::vector<sCellAttr> g_vBlockAttr;
extern std::list<cChara> g_lPlayChara;
extern std::list<cItem> g_lPlayItem;
