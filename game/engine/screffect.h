// The screen effects of the play scene: the routine of each kind, which transforms the
// finished frame in the back buffer and moves the scene's running effect on.
#pragma once

#include "game/engine/effects.h"
#include "runtime/draw/ddtypes.h"

class cScenePlay;

constexpr int kScrEffectProcs = 14;  // kind 0 (none) and kinds 1..13

// Routine of one kind: draws the transformed frame into the back buffer (nothing when it
// is null) and, unless frozen, advances the run; true when the effect has ended.
using ScrEffectProc = bool (*)(cScenePlay& scene, cEffectRun& run, DDSURFACEDATA* back, int frozen);
// The routine of a kind; a kind outside the table has none (null).
ScrEffectProc GetScrEffectProc(int kind);

// The work surfaces of the screen effects: the full-screen copy of the frame, and the
// second surface that the rotation, lens and mosaic draw from.
DDSURFACEDATA* ScrEffectWorkSurface();
DDSURFACEDATA* ScrEffectSecondSurface();
// The square that the chara lens is drawn into on Direct3D before it goes to the frame
// (1024 x 1024, apart from both work surfaces above).
DDSURFACEDATA* CharaLensSurface();

// Band size of the split effects: the ceiling of the screen length over the band count;
// a count of 0 or less leaves the whole length one band.
int SplitBand(int length, int count);

// Early in the frame: while a screen effect runs, the frame is drawn into the virtual
// back buffer so that the effect can transform it whole (Direct3D).
void BeginScreenEffectFrame(cScenePlay& scene);
