// The game's three fonts (0 small, 1 the 16-dot system font, 2 large) and their digit
// surfaces, made at start-up from the default font descriptors.
#pragma once

#include <memory>

#include "runtime/draw/ddfont.h"

// Null until start-up made them and after shut-down.
extern std::unique_ptr<cFont[]> g_GameFont;

// The face of the system settings' font choice, the glyph-cache setting of the drawing
// mode; false when a font or a digit surface cannot be made.
bool CreateGameFonts(int direct3d);
// The fonts and the digit surfaces, before the drawing layer goes.
void ReleaseGameFonts();
