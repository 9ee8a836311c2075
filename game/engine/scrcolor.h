// The screen colour of the play scene: a tint laid over the whole frame, faded in over a
// time, flashed a number of times, or faded back out.
#pragma once

#include <cstdint>

#include "platform/core/wintypes.h"

class cEdCommand;

// How the tint reaches the screen: an overlay under Direct3D, a blended hardware palette
// on an 8-bit display; other displays cannot show it.
enum class eTintDisplay { D3D, Palette8, None };
eTintDisplay CurrentTintDisplay();

class cScreenColor {
 public:
  int m_bPalChanged = 0;  // a non-restoring command was applied in this scene
  BYTE m_bRed = 0, m_bGreen = 0, m_bBlue = 0;
  int m_nPercent = 0;
  int m_bRestore = 0;
  int m_nTime = 0;  // frames
  int m_bFlash = 0;
  int m_nFlashCount = 0;
  int m_bActive = 0;
  int m_nCounter = 0;  // frames since the start of the ramp or of the flash
  int m_nFlashes = 0;
  int m_nAlpha = 255;  // transparency: 255 shows no tint, 0 the full colour
  BYTE m_bPrevRed = 0, m_bPrevGreen = 0, m_bPrevBlue = 0;
  int m_nPrevPercent = 0;
  int m_nPrevAlpha = 255;

  // Applies a "画面の色を変更" command: R, G, B, percent, restore, time (1/10 s), flash,
  // flash count.
  void SetFromCommand(const cEdCommand& cmd, eTintDisplay display);
  // The transparency of this frame and the colour it is drawn with.
  int FrameAlpha() const;
  void FrameColor(BYTE& r, BYTE& g, BYTE& b) const;
  // Moves the tint on by one frame after it was drawn.
  void Advance(eTintDisplay display);
};

// The layered drawing calls cScenePlay::DrawScreenColor(frozen) as the last step of every
// frame (and after the background layers of a paused frame that hides the objects).
