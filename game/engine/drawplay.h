// The drawing of the play scene as other parts of the engine and the program see it: the
// chara-effect routines, the status bar's colour rule and layout, background tiling, and
// what the program lends the scene (fonts, the palette cycling).
#pragma once

#include <functional>

#include "data/system/sysitems.h"
#include "runtime/base/containers.h"
#include "runtime/draw/ddtypes.h"

class cCharaBase;
class cPictureSource;
class cFont;

// The routine of the figure's running chara effect (kind 0..16; any other kind does
// nothing): draws it unless draw is 0, advances it unless frozen; 1 when it ended.
int CharaEffectProc(cCharaBase& c, DDSURFACEDATA* dst, const cPictureSource& ps, int frozen, int draw);

// A message window, the rising picture of a taken item or the 1UP icon at (x, y) of the
// frame (the message list's drawer, installed by the play scene).
class cMessage;
void DrawMessageWindow(cMessage& msg, DDSURFACEDATA* dest, int x, int y);

// The bar-colour condition of status window entry i (HP 2, SP 3) for a value and maximum.
bool StatusBarWarning(int i, int value, int maximum);

// The status bar's entries (world score, score, HP, SP, lives): the left edge and width of
// each shown one (0 for a hidden one); the result is the gap between them.
constexpr int STATUS_ITEM_COUNT = 5;
int StatusBarLayout(const V<cSysStatusItem>& items, int* x, int* width);
// The number the status bar shows for entry i: the world score (the points of the stages
// cleared in this play scene), the stage's points so far, the lives (999999: unlimited,
// shown "-"); 0 for HP and SP, which are gauges.
int StatusBarNumber(int i);

// Tiles a w x h picture over the 640 x 480 screen from source offset (ox, oy), each row
// and each row's tiles stopping after 1000 steps; blit(x, y, sx, sy, w, h) per tile. The
// number of tiles.
int TileLayer(int w, int h, int ox, int oy, const std::function<void(int, int, int, int, int, int)>& blit);

// Font i of the program's fonts (the 9-, 16- and 30-dot fonts of its font table); without
// them (null) the texts of the frame are left out.
constexpr int PLAY_FONT_SMALL = 0;
constexpr int PLAY_FONT_16 = 1;  // the system font, also the message windows' font
cFont* PlayFont(int i);
