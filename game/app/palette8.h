// The 8-bit palette of the player's palette choice and the per-frame palette cycling of
// every screen: a hardware palette rotation in 8-bit DirectDraw mode, tint levels under
// Direct3D.
#pragma once

#include "game/app/scenemgr.h"
#include "platform/gfx/ddraw.h"

// The palette as loaded (entry 0-255) and kept for cycling.
extern PALETTEENTRY g_SavedPalette[256];
// The engine's tint colours 1-9 (entry 0 unused), refreshed by the Direct3D cycling.
extern sTintEntry g_TintTable[10];
extern cTintCycle g_TintCycle;

// The palette choice of the 256-colour load: choices 0-11 rotate entries 16-207 by 16 n places, 12-23
// fill the twelve 16-entry blocks of 16-207 with the block at (n - 11) x 16.
void ApplyPaletteChoice(PALETTEENTRY* palette, int n);
// 1 on success or when not in 8-bit DirectDraw mode; 0 (with its message) on failure.
int LoadPalette8(int n);

// One cycling step. DirectDraw at depth 8 with the colour animation switch on: every 6th
// call the eight groups of four entries 208-239 rotate by one; Direct3D: the nine tint
// levels step at the system settings' speed.
void CyclePalette8();
// The 8-bit rotation of the saved palette: 1 when this call rotated (every 6th).
int StepPaletteRotation(PALETTEENTRY* palette, int& count);
