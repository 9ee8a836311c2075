#include "runtime/system/timers.h"

#include <cstdio>

#include "platform/core/time.h"

namespace {

// A ring of 16 samples whose mean is taken each time it has been filled.
struct SampleRing {
  DWORD samples[16] = {};
  int index = 0;
  DWORD average = 0;

  void Add(DWORD value) {
    samples[index] = value;
    if (++index >= 16) {
      index = 0;
      DWORD sum = 0;
      for (DWORD s : samples) sum += s;
      average = sum / 16;
    }
  }
};

struct TimerState {
  DWORD dwWorkStart = 0;
  DWORD dwWorkTime = 1;
  DWORD dwDivideCount = 0;

  bool bFpsStarted = false;
  DWORD dwFpsSecondStart = 0;
  DWORD dwFpsCount = 0;
  DWORD dwLastFps = 0;

  bool bDDStarted = false;
  DWORD dwDDNextDue = 0;

  bool bD3DStarted = false;
  DWORD dwD3DSecondStart = 0;
  int nD3DFrame = 0;
  SampleRing workRing;
  SampleRing fpsRing;
  bool bOverlayDrawn = true;

  bool (*isD3D)() = nullptr;
  void (*drawOverlay)(void*, const char*) = nullptr;
};

TimerState s;

}  // namespace

DWORD FrameTimeStart() {
  s.dwWorkStart = timeGetTime();
  return s.dwWorkStart;
}

DWORD FrameTimeGet(BOOL bMeasure) {
  if (bMeasure) s.dwWorkTime = timeGetTime() - s.dwWorkStart;
  return s.dwWorkTime;
}

bool FrameDivide(int nMode, int n) {
  if (nMode == 0) {
    s.dwDivideCount = 0;
    return false;
  }
  if (nMode == 2) return s.dwDivideCount == 0;
  ++s.dwDivideCount;
  if (s.dwDivideCount >= static_cast<DWORD>(n)) {
    s.dwDivideCount = 0;
    return true;
  }
  return false;
}

DWORD CountFps(BOOL bCount) {
  if (!s.bFpsStarted) {
    s.bFpsStarted = true;
    s.dwFpsSecondStart = timeGetTime();
  }
  if (!bCount) return s.dwLastFps;
  DWORD now = timeGetTime();
  if (now - s.dwFpsSecondStart >= 1000) {
    s.dwLastFps = s.dwFpsCount;
    s.dwFpsSecondStart = now;
    s.dwFpsCount = 0;
  } else {
    ++s.dwFpsCount;
  }
  return s.dwLastFps;
}

bool DDFrameWait(int nFps) {
  DWORD now = timeGetTime();
  if (!s.bDDStarted) {
    s.bDDStarted = true;
    s.dwDDNextDue = now;
  }
  // A rate of 0 (or below: no sensible rate) grants every frame.
  if (nFps <= 0) return true;
  // "now is before the due time", compared by difference so the clock's wrap is harmless.
  if (static_cast<std::int32_t>(now - s.dwDDNextDue) < 0) return false;
  s.dwDDNextDue = now + 1000 / static_cast<DWORD>(nFps);
  return true;
}

bool D3DFrameWait(int nFps, int bShow, DDSURFACEDATA* lpGlyphSD) {
  if (!s.isD3D || !s.isD3D() || nFps <= 0) return true;
  DWORD now = timeGetTime();
  if (!s.bD3DStarted) {
    s.bD3DStarted = true;
    s.dwD3DSecondStart = now;
  }
  bool overlay = bShow && lpGlyphSD && s.drawOverlay;
  if (overlay && s.bOverlayDrawn) {
    s.bOverlayDrawn = false;
    s.workRing.Add(FrameTimeGet(FALSE));
    s.fpsRing.Add(CountFps(FALSE));
  }
  double due = (1000.0 / nFps) * s.nD3DFrame;
  // Signed: the second may start a little ahead of now (see below).
  if (due > static_cast<double>(static_cast<std::int32_t>(now - s.dwD3DSecondStart))) return false;
  if (++s.nD3DFrame >= nFps) {
    s.nD3DFrame = 0;
    // On time, the next second follows this one exactly (restarting it at the last
    // frame would squeeze a 61st frame into each second); late or after a stall, it
    // starts now, so the frames of missed seconds are not granted in a burst.
    DWORD next = s.dwD3DSecondStart + 1000;
    s.dwD3DSecondStart = static_cast<std::int32_t>(now - next) < 0 ? next : now;
  }
  if (overlay) {
    char text[128];
    std::snprintf(text, sizeof(text), "FPS-Ave %u(%u)\ndwTime_OneSec %u\nnFrameCt_OneSec %u", s.fpsRing.average,
                  s.workRing.average, s.dwD3DSecondStart, static_cast<unsigned>(s.nD3DFrame));
    s.drawOverlay(lpGlyphSD, text);
    s.bOverlayDrawn = true;
  }
  return true;
}

void SetFrameWaitHooks(bool (*isD3D)(), void (*drawOverlay)(void*, const char*)) {
  s.isD3D = isD3D;
  s.drawOverlay = drawOverlay;
}

void ResetFrameTimersForTest() {
  auto isD3D = s.isD3D;
  auto drawOverlay = s.drawOverlay;
  s = TimerState{};
  s.isD3D = isD3D;
  s.drawOverlay = drawOverlay;
}
