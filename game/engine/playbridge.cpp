// The installed program bridge; without one the engine talks to a bridge that does nothing.
#include "game/engine/playbridge.h"

namespace {
cPlayBridge g_NullBridge;
cPlayBridge* g_pBridge = &g_NullBridge;
}  // namespace

void SetPlayBridge(cPlayBridge* bridge) { g_pBridge = bridge != nullptr ? bridge : &g_NullBridge; }
cPlayBridge& PlayBridge() { return *g_pBridge; }
