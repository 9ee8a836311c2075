// The whole frame of a busy stage at 640x480x32, update and drawing, on one core: 200
// charas walking on screen, 300 shots flying, a background layer behind and one in front,
// and a running screen effect. Prints the cost of one frame in milliseconds for each back
// end (Direct3D and DirectDraw at 32 bits).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "data/global/globals.h"
#include "game/engine/shot.h"
#include "game/state/globals.h"
#include "testbed/play/draw_stage.h"

namespace {

// Keeps 300 shots flying across the screen from the player.
void FillShots(cScenePlay& scene, cCharaBase& user) {
  cEdShot r;
  r.m_nSpeed = 30;
  r.m_nLifeTime = 20;
  r.m_cGiant = 1;
  int i = static_cast<int>(scene.m_ShotList.size());
  for (; i < 300; ++i) {
    SHOTSPAWN p;
    p.nX = GRID_MARGIN_DOTS + (i * 37) % 600;
    p.nY = GRID_MARGIN_DOTS + 40 + (i * 53) % 360;
    p.dSpeed = r.m_nSpeed * 0.1;
    p.dVX = (i & 1) ? p.dSpeed : -p.dSpeed;
    p.nLife = r.m_nLifeTime;
    scene.AddShot(scene.m_nShotSerial++, user, SHOT_KIND_SHOT, r, p);
  }
}

double RunMode(const drawscene::Mode& mode, int frames, size_t& shots, size_t& charas) {
  DrawStage stage(mode);
  if (!stage.Ok()) return -1;
  stage.Start([](StageBuilder& sb) {
    // 200 flying charas: 50 placed entries with three clones each, spread over the view.
    // The fixture's own chara stands at (8, 12) and the player at (2, 12).
    int n = 1;
    for (int y = 1; y < 13 && n < 200; y += (y < 11 ? 2 : 1)) {
      for (int x = 3; x < 19 && n < 200; x += 2) {
        if (y == 12 && x == 9) continue;
        cEdChara& e = sb.Chara(x, y);
        e.m_cCloneNum = 3;
        e.m_sCloneX = 4;
        e.m_cFlight = 1;
        e.m_cSide = 0;  // the player's side: nobody is hurt, so all 200 stay
        n += 4;
      }
    }
    cEdBack front;
    front.m_bShowAtStart = 1;
    front.m_bFront = 1;
    front.m_bAutoScrollX = 1;
    front.m_dScrollX = 1.5;
    sb.Stage().m_vBack.push_back(front);
  });
  cScenePlay& scene = stage.Driver().Scene();
  // A screen effect runs for the whole measurement: a horizontal wave.
  cDbScrEffect wave;
  wave.m_nKind = 6;
  wave.m_nParam[0] = 100;
  wave.m_nParam[1] = 4;
  wave.m_nParam[2] = 12;
  wave.m_nParam[3] = 3;
  wave.m_nParam[4] = 4;
  std::vector<double> ms;
  ms.reserve(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    FillShots(scene, stage.Driver().Hero());
    if (scene.m_ScrEffect.m_sIndex == 0) {
      scene.m_ScrEffect.m_sIndex = 1;
      scene.m_ScrEffect.m_lpEntry = &wave;
      scene.m_ScrEffect.m_bRepeat = 1;
      scene.m_ScrEffect.m_dValue = 4;
      scene.m_ScrEffect.m_dStep = 0.01;
    }
    int k = 0;
    for (cChara& c : g_lPlayChara)
      if (c.m_dInertiaX == 0) c.m_dInertiaX = (k++ & 1) ? 0.2 : -0.2;
    const auto t0 = std::chrono::steady_clock::now();
    stage.Driver().Step();
    const auto t1 = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  shots = scene.m_ShotList.size();
  charas = g_lPlayChara.size();
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
  std::printf("whole frame of a busy stage, 640x480x32, median of %d frames\n", frames);
  for (const drawscene::Mode& m : drawscene::Modes()) {
    if (m.nBpp != 32) continue;
    size_t shots = 0, charas = 0;
    const double ms = RunMode(m, frames, shots, charas);
    if (ms < 0) {
      std::printf("%-6s the drawing layer did not start\n", m.name);
      return 1;
    }
    std::printf("%-6s %7.3f ms per frame (%zu charas, %zu shots)\n", m.name, ms, charas, shots);
  }
  return 0;
}
