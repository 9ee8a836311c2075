// The frame update of a busy stage: 200 walking charas and 300 blocks on screen at
// collision level 20 (20 sub-steps per frame), headless, on one core. Prints the cost of
// one frame in microseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "testbed/play/play_fixture.h"

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600;
  StageBuilder sb(20, 15, 20);
  sb.Player(1, 1);
  // Every one of the 300 cells of the 20 × 15 view holds a block: solid floor, walls and
  // ledges with gaps, and blocks that are not solid (background) everywhere else.
  int blocks = 0;
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 20; ++x, ++blocks) {
      const bool solid = y >= 13 || x == 0 || x == 19 || (y % 4 == 0 && x % 6 != 3);
      sb.Block(x, y, solid ? 1 : 0);
    }
  }
  // 200 charas: 50 placed entries with three clones each, spread over the free cells.
  int charas = 0;
  for (int y = 1; y < 13 && charas < 200; ++y) {
    if (y % 4 == 0) continue;
    for (int x = 3; x < 19 && charas < 200; x += 2) {
      cEdChara& e = sb.Chara(x, y);
      e.m_cCloneNum = 3;
      e.m_sCloneX = 4;
      charas += 4;
    }
  }
  sb.Install();
  PlayDriver d(1);
  d.Start();
  // Every chara keeps walking: inertia against the walls, turned round where it stops.
  auto push = [] {
    int i = 0;
    for (cChara& c : g_lPlayChara) {
      if (c.m_dInertiaX == 0) c.m_dInertiaX = (i & 1) ? 0.2 : -0.2;
      ++i;
    }
  };
  std::vector<double> us;
  us.reserve(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    push();
    const auto t0 = std::chrono::steady_clock::now();
    d.Step();
    const auto t1 = std::chrono::steady_clock::now();
    us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  std::sort(us.begin(), us.end());
  double sum = 0;
  for (double v : us) sum += v;
  if (g_vPlayHero.empty() || d.Scene().m_nState != 2) {
    std::printf("the busy stage did not start\n");
    return 1;
  }
  std::printf("busy stage: %zu charas, %d blocks, collision level 20 (%d sub-steps)\n", g_lPlayChara.size(), blocks,
              cScenePlay::SubSteps());
  std::printf("frame update: mean %.1f us, median %.1f us, fastest %.1f us, 95th %.1f us over %d frames\n",
              sum / frames, us[us.size() / 2], us.front(), us[us.size() * 95 / 100], frames);
  return 0;
}
