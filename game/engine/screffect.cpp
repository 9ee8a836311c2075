#include "game/engine/screffect.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/engine/instances.h"
#include "game/engine/sceneplay.h"
#include "game/state/globals.h"
#include "runtime/base/log.h"
#include "runtime/draw/ddbatch.h"
#include "runtime/draw/ddblt.h"
#include "runtime/draw/ddframe.h"
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddlens.h"
#include "runtime/draw/ddmosaic.h"
#include "runtime/draw/ddpresent.h"

namespace {

constexpr DWORD kBackColor = 16;  // palette colour of the uncovered screen

// Frames of a run time in 1/10 s. Deliberately: a time of 0 or less (a damaged entry)
// counts as one frame so that no routine divides by zero.
double RunFrames(int tenths) { return tenths > 0 ? tenths * 6.0 : 1.0; }
double RunTenths(int tenths) { return tenths > 0 ? tenths : 1.0; }

const int32_t* Params(const cEffectRun& run) {
  static const int32_t kNone[kEffectParams] = {};
  return run.m_lpEntry ? run.m_lpEntry->m_nParam : kNone;
}

// The frame copied whole to a work surface.
void CopyFrame(DDSURFACEDATA* back, DDSURFACEDATA* to) { DDBlt(to, 0, 0, VIEW_W, VIEW_H, back, 0, 0, DDBLT_OPAQUE); }

// The common frame: the finished frame copied to a work surface and the back buffer
// cleared, then the copy drawn back with the device's alpha operation off.
DDSURFACEDATA* TakeFrame(DDSURFACEDATA* back, DDSURFACEDATA* work, bool clear = true) {
  CopyFrame(back, work);
  if (clear) DDFillSurface(back, kBackColor);
  return work;
}
struct AlphaOff {
  AlphaOff() { D3DSetAlphaOp(D3DTOP_DISABLE); }
  ~AlphaOff() { D3DResetAlphaOp(); }
  AlphaOff(const AlphaOff&) = delete;
  AlphaOff& operator=(const AlphaOff&) = delete;
};

bool TimeStep(cEffectRun& run) { return StepScrEffect(run, 0, Params(run)[0], run.m_dStep); }
bool ValueStep(cEffectRun& run) { return StepScrEffect(run, Params(run)[1], Params(run)[2], run.m_dStep); }

int Current(const cEffectRun& run) { return static_cast<int>(run.m_dValue); }

// Player 0's centre on screen; the screen centre when no player is placed.
void PlayerCentre(int& cx, int& cy) {
  cx = VIEW_W / 2;
  cy = VIEW_H / 2;
  if (g_vPlayHero.empty()) return;
  const OBJSTATE& s = g_vPlayHero[0].m_State;
  cx = s.nScrL + s.nPicW / 2;
  cy = s.nScrT + s.nPicH / 2;
}

// Each routine draws into back (nothing headless, where back is null) and then, unless
// frozen, advances.

// Kind 0: no effect; the frame goes back to the back buffer.
bool ProcNone(cScenePlay&, cEffectRun&, DDSURFACEDATA*, int) {
  if (lpDTCon && lpDTCon->bUseVirBackBuffer) D3DUseVirBackBuffer(0);
  return false;
}

// aux1 and aux2 of the move (the drawn position).
bool ProcMove(cScenePlay&, cEffectRun& run, DDSURFACEDATA* back, int frozen) {
  const int32_t* p = Params(run);
  if (back) {
    DDSURFACEDATA* work = TakeFrame(back, ScrEffectWorkSurface());
    AlphaOff off;
    DDBlt(back, static_cast<int>(run.m_dRun[0]), static_cast<int>(run.m_dRun[1]), VIEW_W, VIEW_H, work, 0, 0,
          DDBLT_OPAQUE);
  }
  if (frozen) return false;
  const double t = RunTenths(p[0]);
  // The time runs on past the run time for the last frames of its ramp; the picture
  // stops at its end point instead of moving beyond it.
  const double c = std::min(run.m_dValue, t);
  run.m_dRun[0] = static_cast<int>((p[3] - p[1]) / t * c + p[1]);
  run.m_dRun[1] = static_cast<int>((p[4] - p[2]) / t * c + p[2]);
  return TimeStep(run);
}

// The shakes keep their offset in m_dRun[1] and their direction (1 moving back) in
// m_dRun[0]: the picture swings p2 times between -p1 and +p1 within the run time.
void MoveShake(cEffectRun& run) {
  const int32_t* p = Params(run);
  const double v = static_cast<double>(p[2]) * p[1] * 4 / RunFrames(p[0]);
  double& d = run.m_dRun[1];
  if (run.m_dRun[0] == 1) {
    d -= v;
    if (d <= -p[1]) {
      d = -p[1];
      run.m_dRun[0] = 0;
    }
  } else {
    d += v;
    if (d >= p[1]) {
      d = p[1];
      run.m_dRun[0] = 1;
    }
  }
}

bool ProcShakeX(cScenePlay&, cEffectRun& run, DDSURFACEDATA* back, int frozen) {
  if (back) {
    DDSURFACEDATA* work = TakeFrame(back, ScrEffectWorkSurface(), false);
    const double d = run.m_dRun[1];
    if (d > 0) {
      DDFillRect(back, 0, 0, static_cast<int>(d + 1), VIEW_H, kBackColor);
    } else if (d < 0) {
      DDFillRect(back, static_cast<int>(d + VIEW_W), 0, static_cast<int>(1 - d), VIEW_H, kBackColor);
    }
    AlphaOff off;
    DDBlt(back, static_cast<int>(d), 0, VIEW_W, VIEW_H, work, 0, 0, DDBLT_OPAQUE);
  }
  if (frozen) return false;
  MoveShake(run);
  return TimeStep(run);
}

bool ProcShakeY(cScenePlay&, cEffectRun& run, DDSURFACEDATA* back, int frozen) {
  if (back) {
    DDSURFACEDATA* work = TakeFrame(back, ScrEffectWorkSurface());
    AlphaOff off;
    DDBlt(back, 0, static_cast<int>(run.m_dRun[1]), VIEW_W, VIEW_H, work, 0, 0, DDBLT_OPAQUE);
  }
  if (frozen) return false;
  MoveShake(run);
  return TimeStep(run);
}

bool Split(cEffectRun& run, DDSURFACEDATA* back, int frozen, int vertical) {
  const int32_t* p = Params(run);
  if (back) {
    DDSURFACEDATA* work = TakeFrame(back, ScrEffectWorkSurface());
    AlphaOff off;
    DDStripe(back, 0, 0, VIEW_W, VIEW_H, SplitBand(vertical ? VIEW_W : VIEW_H, p[3]), Current(run), work, 0, 0,
             DDBLT_OPAQUE, vertical);
  }
  if (frozen) return false;
  return ValueStep(run);
}
bool ProcSplitX(cScenePlay&, cEffectRun& run, DDSURFACEDATA* back, int frozen) { return Split(run, back, frozen, 0); }
bool ProcSplitY(cScenePlay&, cEffectRun& run, DDSURFACEDATA* back, int frozen) { return Split(run, back, frozen, 1); }

bool Wave(cEffectRun& run, DDSURFACEDATA* back, int frozen, int vertical) {
  const int32_t* p = Params(run);
  if (back) {
    DDSURFACEDATA* work = TakeFrame(back, ScrEffectWorkSurface());
    AlphaOff off;
    // A band of 0 lines moves nothing: the layer draws no wave then.
    DDWave(back, 0, 0, VIEW_W, VIEW_H, p[3], run.m_dValue, static_cast<int>(run.m_dRun[0]), p[4], work, 0, 0,
           DDBLT_OPAQUE, vertical);
  }
  if (frozen) return false;
  run.m_dRun[0] += 1;
  if (run.m_dRun[0] >= 360) run.m_dRun[0] = 0;
  return ValueStep(run);
}
bool ProcWaveX(cScenePlay&, cEffectRun& run, DDSURFACEDATA* back, int frozen) { return Wave(run, back, frozen, 0); }
bool ProcWaveY(cScenePlay&, cEffectRun& run, DDSURFACEDATA* back, int frozen) { return Wave(run, back, frozen, 1); }

// aux1 counts frames of a phase, aux2 is 1 while the objects show; the hidden phase,
// in which only the background layers show, comes first.
bool ProcBlink(cScenePlay& scene, cEffectRun& run, DDSURFACEDATA* back, int frozen) {
  const int32_t* p = Params(run);
  if (run.m_dRun[1] == 0) {
    scene.DrawBackground(back, 0);
    scene.DrawBackground(back, 1);
  }
  if (run.m_dRun[0] >= p[1]) {
    run.m_dRun[0] = 0;
    run.m_dRun[1] = run.m_dRun[1] == 0 ? 1 : 0;
  }
  if (frozen) return false;
  run.m_dRun[0] += 1;
  return TimeStep(run);
}

bool ProcRotate(cScenePlay&, cEffectRun& run, DDSURFACEDATA* back, int frozen) {
  if (back) {
    DDSURFACEDATA* work = TakeFrame(back, ScrEffectSecondSurface());
    AlphaOff off;
    DDBltRotate(back, VIEW_W / 2, VIEW_H / 2, VIEW_W, VIEW_H, VIEW_W / 2, VIEW_H / 2, Current(run), work, 0, 0,
                DDBLT_OPAQUE);
  }
  if (frozen) return false;
  return ValueStep(run);
}

bool ProcCircle(cScenePlay&, cEffectRun& run, DDSURFACEDATA* back, int frozen) {
  const int32_t* p = Params(run);
  if (back) {
    DDSURFACEDATA* work = TakeFrame(back, ScrEffectWorkSurface());
    int cx, cy;
    PlayerCentre(cx, cy);
    const int w = cx >= VIEW_W / 2 ? cx : VIEW_W - cx;
    const int h = cy >= VIEW_H / 2 ? cy : VIEW_H - cy;
    AlphaOff off;
    DDBltCircle(back, cx, cy, w, h, Current(run), p[3], work, cx, cy, DDBLT_OPAQUE);
  }
  if (frozen) return false;
  return ValueStep(run);
}

// The window of the zoom on one axis: centred on the player, kept inside the screen.
int ZoomWindow(int centre, double size, int view) {
  int s = static_cast<int>(centre - size / 2);
  if (s + static_cast<int>(size) >= view) {
    s = static_cast<int>(view - size);
  } else if (s < 0) {
    s = 0;
  }
  return s;
}

bool ProcZoom(cScenePlay&, cEffectRun& run, DDSURFACEDATA* back, int frozen) {
  const double z = run.m_dValue * 0.0015625;
  if (back) {
    DDSURFACEDATA* work = ScrEffectWorkSurface();
    CopyFrame(back, work);
    if (z >= 1) {
      int cx, cy;
      PlayerCentre(cx, cy);
      const double vw = VIEW_W / z, vh = VIEW_H / z;
      AlphaOff off;
      DDBltStretch(back, 0, 0, VIEW_W, VIEW_H, work, ZoomWindow(cx, vw, VIEW_W), ZoomWindow(cy, vh, VIEW_H),
                   static_cast<int>(vw), static_cast<int>(vh), DDBLT_SRCKEY);
    } else {
      DDFillSurface(back, kBackColor);
      // A zoom of 0 or less shows nothing of the frame.
      if (z > 0) {
        AlphaOff off;
        DDBltStretch(back, static_cast<int>((VIEW_W - VIEW_W * z) / 2), static_cast<int>((VIEW_H - VIEW_H * z) / 2),
                     static_cast<int>(VIEW_W * z), static_cast<int>(VIEW_H * z), work, 0, 0, VIEW_W, VIEW_H,
                     DDBLT_SRCKEY);
      }
    }
  }
  if (frozen) return false;
  return ValueStep(run);
}

bool ProcLens(cScenePlay&, cEffectRun& run, DDSURFACEDATA* back, int frozen) {
  const int32_t* p = Params(run);
  if (back) {
    int cx, cy;
    PlayerCentre(cx, cy);
    cx += p[3];
    cy += p[4];
    const int m = std::max(cx >= VIEW_W / 2 ? cx : VIEW_W - cx, cy >= VIEW_H / 2 ? cy : VIEW_H - cy);
    const int n = static_cast<int>(m * std::sqrt(2.0));
    DDSURFACEDATA* work = ScrEffectSecondSurface();
    const int square = g_DD.nBpp == 16 ? 4 * n : 2 * n;
    DDFillRect(work, 0, 0, square, square, 0);
    TakeFrame(back, work);
    AlphaOff off;
    DDBltPixel(back, cx, cy, n, Current(run), work, cx, cy, DDBLT_OPAQUE, 0);
  }
  if (frozen) return false;
  return ValueStep(run);
}

bool ProcMosaic(cScenePlay&, cEffectRun& run, DDSURFACEDATA* back, int frozen) {
  if (back) {
    DDSURFACEDATA* work = TakeFrame(back, ScrEffectSecondSurface());
    AlphaOff off;
    DDMosaic(back, 0, 0, VIEW_W, VIEW_H, Current(run), work, 0, 0, DDBLT_OPAQUE);
  }
  if (frozen) return false;
  return ValueStep(run);
}

constexpr std::array<ScrEffectProc, kScrEffectProcs> kProcs = {
    ProcNone,  ProcMove,  ProcShakeX, ProcShakeY, ProcSplitX, ProcSplitY, ProcWaveX,
    ProcWaveY, ProcBlink, ProcRotate, ProcCircle, ProcZoom,   ProcLens,   ProcMosaic,
};

}  // namespace

ScrEffectProc GetScrEffectProc(int kind) {
  if (kind < 0 || kind >= kScrEffectProcs) return nullptr;
  return kProcs[static_cast<size_t>(kind)];
}

int SplitBand(int length, int count) {
  if (count <= 0) return length;
  return (length + count - 1) / count;
}

DDSURFACEDATA* ScrEffectWorkSurface() {
  const bool d = DDIsD3D() && PlayVideoStretch();
  return &g_DefaultSD[d ? 67 : 68];
}

DDSURFACEDATA* ScrEffectSecondSurface() { return &g_DefaultSD[DDIsD3D() ? 68 : 70]; }

DDSURFACEDATA* CharaLensSurface() { return &g_DefaultSD[69]; }

void BeginScreenEffectFrame(cScenePlay& scene) {
  if (scene.m_ScrEffect.m_sIndex != 0) D3DUseVirBackBuffer(1);
}

void cScenePlay::RunScreenEffect(int frozen) {
  cEffectRun& run = m_ScrEffect;
  if (run.m_sIndex == 0) return;
  const int kind = run.m_lpEntry ? run.m_lpEntry->m_nKind : 0;
  ScrEffectProc proc = GetScrEffectProc(kind);
  // Deliberately: a kind this version does not know (a damaged or newer file) ends the
  // effect at once.
  if (proc == nullptr) {
    static bool logged = false;
    if (!logged) {
      logged = true;
      WriteReport("screen effect kind %d is not carried out in this version\n", kind);
    }
  }
  // Headless (no drawing layer) the effect runs its course without drawing.
  DDSURFACEDATA* back = g_DD.bInitialized ? &BackBufferSD : nullptr;
  if (proc == nullptr || proc(*this, run, back, frozen)) {
    run.m_sIndex = 0;
    D3DUseVirBackBuffer(0);
  }
}
