// The centred menus of the system texts that the menu scenes and the play scene share:
// where a menu starts so that its widest text is centred, and the menu drawn as one block.
#pragma once

#include "runtime/draw/ddtypes.h"

class cFont;

// The x that centres a menu of the system texts start..start+count-1 on x (16 dots per
// character, one more character when flagged).
int GetSystemTextMenuX(int x, int start, int count, int flagged);
// Draws that menu with font into surface at (x, y), one text per 16-dot line, each after a
// blank when flagged (the cursor's place); nothing without a font or texts.
void DrawSystemTextMenu(cFont* font, DDSURFACEDATA* surface, int x, int y, int start, int count, int flagged);
