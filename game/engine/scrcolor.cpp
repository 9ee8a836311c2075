/*
 * Keeps one colour tint for the play scene and draws it over the frame. A command loads colour,
 * strength and timing into the tint; each drawn frame then derives a transparency from the frame
 * counter, blends with it and steps the counter. Frozen frames never step it. Direct3D needs the
 * blend again every frame, while an 8-bit display keeps the palette it was last given.
 */
#include "game/engine/scrcolor.h"

#include "data/flow/command.h"
#include "game/engine/sceneplay.h"
#include "game/engine/screffect.h"
#include "runtime/draw/ddblt.h"
#include "runtime/draw/ddfade.h"
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddmix.h"

eTintDisplay CurrentTintDisplay() {
  if (!g_DD.bInitialized) return eTintDisplay::None;  // headless without the drawing layer
  if (DDIsD3D()) return eTintDisplay::D3D;
  return g_DD.nBpp == 8 ? eTintDisplay::Palette8 : eTintDisplay::None;
}

void cScreenColor::SetFromCommand(const cEdCommand& cmd, eTintDisplay display) {
  const V<int32_t>& v = cmd.m_vValue;
  const int restore = v.At(4);
  // With no tint to fade out, a restore is dropped before it touches any state. Palette mode
  // cannot test m_bActive, which Advance clears once the ramp ends.
  if (restore) {
    if (display == eTintDisplay::D3D && !m_bActive) return;
    if (display == eTintDisplay::Palette8 && !m_bPalChanged) return;
  }
  m_bPrevRed = m_bRed;
  m_bPrevGreen = m_bGreen;
  m_bPrevBlue = m_bBlue;
  m_nPrevPercent = m_nPercent;
  m_nPrevAlpha = m_nAlpha;
  m_bRed = static_cast<BYTE>(v.At(0));
  m_bGreen = static_cast<BYTE>(v.At(1));
  m_bBlue = static_cast<BYTE>(v.At(2));
  m_nPercent = v.At(3);
  m_bRestore = restore;
  // Tenths of a second become frames at 60 per second: 5 gives 30.
  m_nTime = v.At(5) * 6;
  m_bFlash = v.At(6);
  m_nFlashCount = v.At(7);
  m_bActive = 1;
  m_nCounter = 0;
  m_nFlashes = 0;
  if (!restore) {
    m_nAlpha = 0;
    m_bPalChanged = 1;
  } else {
    // A restore ignores the colour and percent of its own command and keeps those of the tint on
    // screen.
    m_bRed = m_bPrevRed;
    m_bGreen = m_bPrevGreen;
    m_bBlue = m_bPrevBlue;
    m_nPercent = m_nPrevPercent;
    m_nAlpha = m_nPrevAlpha;
  }
}

int cScreenColor::FrameAlpha() const {
  // Real division: an integer quotient would turn the fade into one step at its end.
  const double ramp = m_nTime > 0 ? static_cast<double>(m_nCounter) / m_nTime : 1.0;
  if (m_bFlash && m_nCounter >= m_nTime) return 255;  // the flash snaps back
  if (m_bRestore && !m_bFlash) {
    if (m_nTime <= 0) return 255;
    return static_cast<int>(m_nPrevAlpha + ramp * (255 - m_nPrevAlpha));
  }
  // 2.55 scales percent to 0..255: 50 percent ends the ramp at 127, 100 percent at 0.
  return static_cast<int>(255 - ramp * m_nPercent * 2.55);
}

void cScreenColor::FrameColor(BYTE& r, BYTE& g, BYTE& b) const {
  // A restoring tint is drawn in the colour it fades out of, which SetFromCommand kept.
  r = m_bRed;
  g = m_bGreen;
  b = m_bBlue;
}

void cScreenColor::Advance(eTintDisplay display) {
  if (m_bFlash) {
    // The counter runs from 0 to m_nTime inclusive, so a flash of 6 lasts 7 frames, the last
    // without tint.
    if (m_nCounter < m_nTime) {
      ++m_nCounter;
      return;
    }
    m_nCounter = 0;
    ++m_nFlashes;
    // At or past the count: a count of 0 still shows its one flash and then ends.
    if (m_nFlashes >= m_nFlashCount) m_bActive = 0;
    return;
  }
  if (m_nCounter < m_nTime) {
    ++m_nCounter;
    return;
  }
  // A finished Direct3D tint stays active so that it is still drawn.
  if (m_bRestore || display != eTintDisplay::D3D || m_nPercent == 0) m_bActive = 0;
}

void cPlayPresentation::DrawScreenColor(int frozen) {
  cScreenColor& sc = m_ScreenColor;
  if (!sc.m_bActive) return;
  const eTintDisplay display = CurrentTintDisplay();
  if (display == eTintDisplay::None) {
    if (!frozen) sc.m_bActive = 0;
    return;
  }
  if (display == eTintDisplay::Palette8 && frozen) return;
  const int t = sc.FrameAlpha();
  BYTE r, g, b;
  sc.FrameColor(r, g, b);
  if (display == eTintDisplay::D3D) {
    if (lpDTCon->bUseVirBackBuffer) {
      DDSURFACEDATA* work = ScrEffectWorkSurface();
      DDDrawLineSurface(work, 0xFF000000u | (static_cast<DWORD>(r) << 16) | (static_cast<DWORD>(g) << 8) | b);
      DDBltAlpha(&BackBufferSD, 0, 0, VIEW_W, VIEW_H, work, 0, 0, 0, nullptr, t);
    } else {
      DDChangeColor(&BackBufferSD, 0, 0, VIEW_W, VIEW_H, t, r, g, b);
    }
  } else {
    DDPalBlend(ScreenPalette, 0, 255, t, r, g, b, PaletteTable);
    if (lpDDPal) lpDDPal->SetEntries(0, 0, 256, ScreenPalette);
  }
  // Stepping after drawing lets the ramp's end value reach the screen before the tint can turn
  // inactive.
  if (!frozen) sc.Advance(display);
}
