// A figure drawn through its chara effect, its death picture and the small HP and SP
// gauges over it.
#include <algorithm>
#include <cmath>
#include <limits>

#include "game/engine/drawplay.h"
#include "game/engine/picture.h"
#include "game/engine/sceneplay.h"
#include "game/engine/screffect.h"
#include "game/state/globals.h"
#include "runtime/draw/ddbatch.h"
#include "runtime/draw/ddblt.h"
#include "runtime/draw/ddframe.h"
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddlens.h"
#include "runtime/draw/ddmix.h"
#include "runtime/draw/ddmosaic.h"

namespace {

constexpr double kSqrt2 = 1.4142135623730951;

// A value of an effect as an int. Deliberately: values no int holds (a damaged file)
// become 0.
int Trunc(double v) {
  if (!(std::fabs(v) < 2147483647.0)) return 0;
  return static_cast<int>(v);
}

// The picture as the routines see it: the surface and cell it is drawn from at its drawn
// size, the screen rectangle and the length scale of the effect.
struct sFigurePicture {
  DDSURFACEDATA* lpSD = nullptr;
  int sx = 0, sy = 0;
  int x = 0, y = 0, w = 0, h = 0;
  int s = 1;
  bool scaled = false;
  int blend[2] = {0, 0};
  const int* lpBlend = nullptr;
  // The unscaled cell on the sheet.
  DDSURFACEDATA* lpSheet = nullptr;
  int srcW = 32, srcH = 32;
  int cx() const { return x + (w >> 1); }
  int cy() const { return y + (h >> 1); }
};

// Renders a scaled picture at its drawn size into the large work surface, which it then
// is drawn from.
void RenderScaled(sFigurePicture& pic, const cPictureSource& ps) {
  DDSURFACEDATA* work = ScrEffectSecondSurface();
  DDFillRect(work, 0, 0, pic.w, pic.h, 0);
  DDBltStretchBlend(work, 0, 0, pic.w, pic.h, ps.m_lpDraw, ps.m_nSrcX, ps.m_nSrcY, pic.srcW, pic.srcH, DDBLT_SRCKEY,
                    pic.lpBlend);
  pic.lpSD = work;
  pic.sx = pic.sy = 0;
}

// The picture drawn plainly at its place.
void DrawPlain(DDSURFACEDATA* dst, const sFigurePicture& pic) {
  if (pic.scaled) {
    DDBltStretchBlend(dst, pic.x, pic.y, pic.w, pic.h, pic.lpSheet, pic.sx, pic.sy, pic.srcW, pic.srcH, DDBLT_SRCKEY,
                      pic.lpBlend);
  } else {
    DDBltBlend(dst, pic.x, pic.y, pic.w, pic.h, pic.lpSheet, pic.sx, pic.sy, DDBLT_SRCKEY, pic.lpBlend);
  }
}

// The lens: the picture is placed in a work square so that the lens centre (the picture's
// centre moved by ox, oy) is its middle, and the lens blit of radius g draws it. Direct3D
// draws the lens into a second work square first, which then goes to the frame with the
// blend parameters when the figure blends, or with the colour key while the frame is
// drawn into the virtual back buffer (a screen effect runs); otherwise the lens blit
// draws straight into the frame.
void DrawLens(DDSURFACEDATA* dst, const sFigurePicture& pic, int ox, int oy, int strength) {
  const int g = Trunc(kSqrt2 * (std::max(std::abs(ox), std::abs(oy)) + (pic.w >> 1)));
  const bool d3d = DDIsD3D();
  DDSURFACEDATA* work = ScrEffectSecondSurface();
  DDSURFACEDATA* lens = CharaLensSurface();
  const bool blend = d3d && pic.lpBlend != nullptr;
  const bool second = (blend || (d3d && lpDTCon->bUseVirBackBuffer)) && HasImage(lens);
  // The square is cleared 4g wide; 2g under DirectDraw at depths other than 16 bits.
  const int clear = (d3d || g_DD.nBpp == 16) ? 4 * g : 2 * g;
  DDFillRect(work, 0, 0, std::min(clear, work->nWidth), std::min(clear, work->nHeight), 0);
  // Through the second square the blend is applied once, by its blit to the frame.
  DDBltStretchBlend(work, g - (pic.w >> 1) - ox, g - (pic.h >> 1) - oy, pic.w, pic.h, pic.lpSheet, pic.sx, pic.sy,
                    pic.srcW, pic.srcH, DDBLT_SRCKEY, second ? nullptr : pic.lpBlend);
  if (!second) {
    DDBltPixel(dst, pic.cx() + ox, pic.cy() + oy, g, strength, work, g, g, DDBLT_SRCKEY, 0);
    return;
  }
  const int side = std::min(2 * g + 1, std::min(lens->nWidth, lens->nHeight));
  DDFillRect(lens, 0, 0, side, side, 0);
  DDBltPixel(lens, g, g, g, strength, work, g, g, DDBLT_SRCKEY, 0);
  DDBltBlend(dst, pic.cx() + ox - g, pic.cy() + oy - g, side, side, lens, 0, 0, DDBLT_SRCKEY,
             blend ? pic.lpBlend : nullptr);
}

// Blink and half transparency: the visible phase test, then the turn after p1 frames.
bool StepPhase(cEffectRun& run, int p1, int frozen) {
  const bool shown = Trunc(run.m_dRun[1]) != 0;
  if (Trunc(run.m_dRun[0]) >= p1) {
    run.m_dRun[0] = 0;
    run.m_dRun[1] = shown ? 0 : 1;
  }
  if (!frozen) run.m_dRun[0] += 1;
  return shown;
}

// The picture of a figure as its state and its picture source give it.
sFigurePicture FigurePictureOf(const cCharaBase& c, const cPictureSource& ps) {
  const OBJSTATE& st = c.m_State;
  sFigurePicture pic;
  pic.x = st.nScrL;
  pic.y = st.nScrT;
  pic.w = st.nPicW;
  pic.h = st.nPicH;
  pic.lpSheet = pic.lpSD = ps.m_lpDraw;
  pic.sx = ps.m_nSrcX;
  pic.sy = ps.m_nSrcY;
  pic.srcW = st.nBasePicW * ps.m_cTileScale;
  pic.srcH = st.nBasePicH * ps.m_cTileScale;
  pic.scaled = ps.m_bLargeTile ? c.m_nScale != ps.m_cTileScale : c.m_nScale > 1;
  pic.s = pic.scaled ? std::max(1, c.m_nScale) : 1;
  pic.lpBlend = ps.BlendArgs(pic.blend);
  return pic;
}

// The rotation by v degrees about the picture's centre (kinds 7 and 8). Kind 7 under
// DirectDraw rotates a scaled picture at its cell's size, in a work square of its
// diagonal, and stretches that square to the drawn size.
void DrawRotated(DDSURFACEDATA* dst, sFigurePicture& pic, const cPictureSource& ps, int kind, int basePicW, int v) {
  if (kind == 7 && !DDIsD3D()) {
    if (pic.scaled) {
      DDSURFACEDATA* work = ScrEffectSecondSurface();
      const int k = Trunc(pic.s * basePicW * kSqrt2);
      DDSURFACEDATA* from = pic.lpSheet;
      DDFillRect(work, 0, 0, k, k, 0);
      DDBltRotate(work, k >> 1, k >> 1, pic.srcW, pic.srcH, pic.srcW >> 1, pic.srcH >> 1, v, from, pic.sx, pic.sy,
                  DDBLT_SRCKEY);
      const int side = Trunc(kSqrt2 * pic.w);
      DDBltStretch(dst, pic.cx() - (side >> 1), pic.cy() - (side >> 1), side, side, work, 0, 0, k, k, DDBLT_SRCKEY);
    } else {
      DDBltRotate(dst, pic.cx(), pic.cy(), pic.w, pic.h, pic.w >> 1, pic.h >> 1, v, pic.lpSD, pic.sx, pic.sy,
                  DDBLT_SRCKEY);
    }
    return;
  }
  if (pic.scaled) RenderScaled(pic, ps);
  DDBltRotate(dst, pic.cx(), pic.cy(), pic.w, pic.h, pic.w >> 1, pic.h >> 1, v, pic.lpSD, pic.sx, pic.sy, DDBLT_SRCKEY);
}

// The picture drawn through the effect of its kind with the effect's value and
// parameters p; the blink and the half transparency (6, 14) are drawn with their phase.
void DrawEffectPicture(DDSURFACEDATA* dst, sFigurePicture& pic, const cPictureSource& ps, const cEffectRun& run,
                       int kind, const int32_t* p, int basePicW) {
  const int v = Trunc(run.m_dValue);
  const int s = pic.s;
  switch (kind) {
    case 0:
      DrawPlain(dst, pic);
      break;
    case 1:
      if (pic.scaled) RenderScaled(pic, ps);
      DDSplit4(dst, pic.x, pic.y, pic.w, pic.h, pic.lpSD, pic.sx, pic.sy, v * s, DDBLT_SRCKEY);
      break;
    case 2:
    case 3: {
      if (p[3] <= 0) {  // no bands: the picture stays whole
        DrawPlain(dst, pic);
        break;
      }
      if (pic.scaled) RenderScaled(pic, ps);
      const int band = (pic.h + p[3] - 1) / p[3];
      DDStripe(dst, pic.x, pic.y, pic.w, pic.h, std::max(1, band), v * s, pic.lpSD, pic.sx, pic.sy, DDBLT_SRCKEY,
               kind == 3);
      break;
    }
    case 4:
    case 5:
      if (pic.scaled) RenderScaled(pic, ps);
      DDWave(dst, pic.x, pic.y, pic.w, pic.h, p[3], run.m_dValue * s, Trunc(run.m_dRun[0]), std::max(1, p[4] * s),
             pic.lpSD, pic.sx, pic.sy, DDBLT_SRCKEY, kind == 5);
      break;
    case 6:
    case 14:
      break;  // drawn with the phase below
    case 7:
    case 8:
      DrawRotated(dst, pic, ps, kind, basePicW, v);
      break;
    case 9:
      DDFlip(dst, pic.x, pic.y, pic.w, pic.h, ps.m_lpDraw, pic.sx, pic.sy, ps.m_lpDrawFlip, pic.sx, pic.sy, pic.srcW,
             pic.srcH, DDBLT_SRCKEY, v, 0);
      break;
    case 10:
      if (pic.scaled || DDIsD3D()) RenderScaled(pic, ps);
      DDBltCircle(dst, pic.cx(), pic.cy(), pic.w >> 1, pic.h >> 1, v * s, std::max(1, p[3] * s), pic.lpSD,
                  pic.sx + (pic.w >> 1), pic.sy + (pic.h >> 1), DDBLT_SRCKEY);
      break;
    case 11: {
      const int e = pic.scaled ? Trunc((run.m_dValue - 32) * s) >> 1 : Trunc(run.m_dValue - 32);
      const int w = pic.w + e, h = pic.h + e;
      if (w > 0 && h > 0) {
        DDBltStretchBlend(dst, pic.x - e / 2, pic.y - e / 2, w, h, pic.lpSheet, pic.sx, pic.sy, pic.srcW, pic.srcH,
                          DDBLT_SRCKEY, pic.lpBlend);
      }
      break;
    }
    case 12:
      DrawLens(dst, pic, p[3] * s, p[4] * s, v * s);
      break;
    case 13:
      if (pic.scaled) RenderScaled(pic, ps);
      DDBltSilhouette(dst, pic.x, pic.y, pic.w, pic.h, pic.lpSD, pic.sx, pic.sy, DDBLT_SRCKEY, PaletteTable, nullptr,
                      static_cast<DWORD>(p[3]), v);
      break;
    case 15:
      if (pic.scaled) RenderScaled(pic, ps);
      DDMosaic(dst, pic.x, pic.y, pic.w, pic.h, std::max(1, v * s), pic.lpSD, pic.sx, pic.sy, DDBLT_SRCKEY);
      break;
    case 16:
      if (pic.scaled) RenderScaled(pic, ps);
      if (g_DD.nBpp == 8) {
        DDBltSilhouette(dst, pic.x, pic.y, pic.w, pic.h, pic.lpSD, pic.sx, pic.sy, DDBLT_SRCKEY, PaletteTable, nullptr,
                        31, v);
      } else {
        DDBlur(dst, pic.x, pic.y, pic.w, pic.h, std::max(0, v), std::max(0, v), pic.lpSD, pic.sx, pic.sy, DDBLT_SRCKEY);
      }
      break;
    default:
      break;
  }
}

}  // namespace

int CharaEffectProc(cCharaBase& c, DDSURFACEDATA* dst, const cPictureSource& ps, int frozen, int draw) {
  cEffectRun& run = c.m_CharaEffect;
  const int kind = (run.m_sIndex != 0 && run.m_lpEntry != nullptr) ? run.m_lpEntry->m_nKind : 0;
  if (kind < 0 || kind > 16) return 0;  // an unknown kind from a newer or damaged file
  const int32_t* p = run.m_lpEntry != nullptr ? run.m_lpEntry->m_nParam : nullptr;

  sFigurePicture pic = FigurePictureOf(c, ps);
  const bool paint = draw && dst != nullptr && pic.w > 0 && pic.h > 0 && HasImage(ps.m_lpDraw);
  if (paint) DrawEffectPicture(dst, pic, ps, run, kind, p, c.m_State.nBasePicW);
  // The blink and the half transparency alternate every p1 frames, hidden or half
  // transparent first.
  if (kind == 6 || kind == 14) {
    const bool shown = StepPhase(run, p[1], frozen);
    if (paint) {
      if (kind == 6 && shown) DrawPlain(dst, pic);
      if (kind == 14 && !shown) {
        if (pic.scaled) RenderScaled(pic, ps);
        DDBltHalf(dst, pic.x, pic.y, pic.w, pic.h, pic.lpSD, pic.sx, pic.sy, DDBLT_SRCKEY, nullptr);
      }
    }
  }
  if ((kind == 4 || kind == 5) && !frozen) {
    run.m_dRun[0] += 1;
    if (run.m_dRun[0] >= 360) run.m_dRun[0] = 0;
  }
  if (kind == 0 || frozen) return 0;
  return run.StepCharaEffect() ? 1 : 0;
}

// ---- figure members ----

int cCharaBase::StepCharaEffect(int frozen) {
  if (CharaEffectProc(*this, nullptr, cPictureSource(), frozen, 0) == 0) return 0;
  m_CharaEffect.m_sIndex = 0;
  return 1;
}

void cCharaBase::DrawWithEffect(DDSURFACEDATA* dst, int frozen) {
  const int pattern = GetCurrentPattern(frozen);
  if (m_Entry.m_bTransparent) {
    StepCharaEffect(frozen);
    return;
  }
  // A warp pinned the picture where it left it on screen, however the view scrolled since.
  if (m_nMoveReqX) {
    m_State.nScrL = m_nMoveReq3;
    m_State.nScrR = m_nMoveReq3 + m_State.nPicW - 1;
  }
  if (m_nMoveReqY) {
    m_State.nScrT = m_nMoveReq4;
    m_State.nScrB = m_nMoveReq4 + m_State.nPicH - 1;
  }
  cPictureSource ps;
  const int base = GetPictureBase(ps);
  ps.Set(PICCLASS_FIGURE, m_Entry.m_cGraphicSrc, m_nGraphic, base, this, pattern);
  if (CharaEffectProc(*this, dst, ps, frozen, 1) != 0) m_CharaEffect.m_sIndex = 0;
  if (m_Entry.m_cMarkDisp == 1 && dst != nullptr) {
    const int m = m_Entry.m_sMarkNum;
    const int mx = (m / 15) * 32, my = (m % 15) * 32;
    const OBJSTATE& st = m_State;
    if (st.nPicW == st.nBasePicW && st.nPicH == st.nBasePicH) {
      DDBlt(dst, st.nScrL, st.nScrT, st.nPicW, st.nPicH, &g_DefaultSD[SHEET_MARK], mx, my, DDBLT_SRCKEY);
    } else {
      DDBltStretch(dst, st.nScrL, st.nScrT, st.nPicW, st.nPicH, EffectMarkSheet(), mx, my, st.nBasePicW, st.nBasePicH,
                   DDBLT_SRCKEY);
    }
  }
}

int cCharaBase::DrawBody(DDSURFACEDATA* dst, int frozen) {
  cPictureSource ps;
  const int base = GetPictureBase(ps);
  ps.Set(PICCLASS_FIGURE, m_Entry.m_cGraphicSrc, m_nGraphic, base, this, 0);
  if (m_nCtrl != 0) {
    if (m_CharaEffect.m_sIndex == 0) return 1;
    if (CharaEffectProc(*this, dst, ps, frozen, 1) == 0) return 0;
    m_CharaEffect.m_sIndex = 0;
    return 1;
  }
  if (m_CharaEffect.m_sIndex != 0) {
    if (CharaEffectProc(*this, dst, ps, frozen, 1) != 0) m_CharaEffect.m_sIndex = 0;
    return 0;
  }
  if (frozen) return 0;
  // The player's death lasts its effect plus one second of the stage's frame rate.
  return ++m_nPictureTimer > cScenePlay::Stage().m_nFrameRate ? 1 : 0;
}

void cCharaBase::DrawGauge(DDSURFACEDATA* dst, GAUGE& g, int isSP) {
  if (g.nTime <= 0 || m_bDead) return;
  DDSURFACEDATA* acc = &g_DefaultSD[SHEET_ACCESSORY];
  const bool fine = acc->nHeight > 208;
  const int row = fine ? 208 : 128;
  const int step = fine ? 2 : 16;
  const int col = isSP ? 64 : 0;
  const int x = m_State.nScrL + m_State.nPicW / 2 - 25;
  const int y = m_State.nScrT - (isSP ? 7 : 3);
  if (dst != nullptr) {
    DDBlt(dst, x, y, 50, 2, acc, col, row, DDBLT_SRCKEY);
    const bool warn =
        isSP ? StatusBarWarning(STATUS_SP, m_nSP, m_Entry.m_nSP) : StatusBarWarning(STATUS_HP, m_nHP, m_Entry.m_nHP);
    const int fill = std::clamp(g.nValue, 0, 50);
    if (fill > 0) DDBlt(dst, x, y, fill, 2, acc, col, row + (warn ? 2 : 1) * step, DDBLT_SRCKEY);
    const int a = Trunc(g.dChange);
    if (a > 0) {
      DDBlt(dst, x + fill - a, y, a, 2, acc, col, row + 4 * step, DDBLT_SRCKEY);
    } else if (a < 0) {
      DDBlt(dst, x + fill, y, -a, 2, acc, col, row + 3 * step, DDBLT_SRCKEY);
    }
  }
  --g.nTime;
  if (g.nTime < 60) {
    g.dChange = 0;
  } else {
    g.dChange -= g.dStep;
  }
}

void cCharaBase::DrawHpGauge(DDSURFACEDATA* dst) { DrawGauge(dst, m_HPGauge, 0); }
void cCharaBase::DrawSpGauge(DDSURFACEDATA* dst) { DrawGauge(dst, m_SPGauge, 1); }
