// bench_sample [SAMPLE_FOLDER] [ROUNDS]: figures of the sample project, headless, on one
// core, in a copy of the built sample:
//   - the game's start-up (its data, tables and settings, the drawing layer on the
//     project's surfaces with its fonts; no sound device) to the first title frame;
//   - each stage's load: the file read and the play scene's set-up to its first frame,
//     with the drawing layer (the scene loads its pictures) and without;
//   - the frame time of each demo replay (every frame of play, the scene's update and
//     its drawing into the back buffer), median and worst;
//   - the whole frame of the busiest demo (update, drawing and presenting the frame) at
//     640x480x32 and 640x480x16 under Direct3D.
// Measure an optimised build (-DCMAKE_BUILD_TYPE=Release).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "game/app/programservices.h"
#include "game/app/scene.h"
#include "game/app/scenefactory.h"
#include "game/app/scenemgr.h"
#include "game/engine/sceneplay.h"
#include "game/state/gamemode.h"
#include "game/state/globals.h"
#include "game/state/stageload.h"
#include "tools/demo/demo.h"
#include "tools/demo/demoshots.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

struct sFrameTimes {
  Clock::time_point last;
  std::vector<double> ms;
  bool bPresent = false;  // the frame ends with presenting, as in the game
};

void OnFrame(int frame, void* user) {
  auto& t = *static_cast<sFrameTimes*>(user);
  if (t.bPresent) cDemoShots::PresentFrame();
  const auto now = Clock::now();
  if (frame > 1) t.ms.push_back(Ms(t.last, now));
  t.last = now;
}

// Each stage's load and set-up (the file read and the play scene's set-up to its first
// frame of play), best of the rounds.
void StageLoads(const fs::path& work, int rounds, const char* how) {
  std::error_code ec;
  std::vector<std::string> stages;
  for (const auto& e : fs::directory_iterator(work / "data" / "stg4", ec)) {
    if (e.is_regular_file()) stages.push_back(e.path().filename().string());
  }
  std::sort(stages.begin(), stages.end());
  std::printf("stage load (file read + play set-up to the first frame), %s, best of %d, aim <= 20 ms each:\n", how,
              rounds);
  for (const std::string& name : stages) {
    const std::string path = "data\\stg4\\" + name;
    double best = 1e9, bestRead = 0;
    bool ok = true;
    for (int r = 0; r < rounds && ok; ++r) {
      const auto a = Clock::now();
      ok = StartFromStageFile(path.c_str(), 0);
      const auto b = Clock::now();
      if (!ok || !HasHero(g_LoadedStage)) {
        ok = false;
        break;
      }
      g_bTestMode = 1;
      g_GameValues = sGameValues();
      g_GameValues.nGameMode = GAMEMODE_STAGEFILE;
      g_GameValues.bStartedByEditor = 1;
      cScenePlay scene;
      for (int i = 0; i < 400 && scene.m_nState != 2; ++i) scene.Run();
      const auto c = Clock::now();
      g_bTestMode = 0;
      if (Ms(a, c) < best) {
        best = Ms(a, c);
        bestRead = Ms(a, b);
      }
    }
    if (!ok) {
      std::printf("  %-24s (no player: not played)\n", name.c_str());
      continue;
    }
    std::printf("  %-24s %7.3f ms (read %.3f)\n", name.c_str(), best, bestRead);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string sample = argc > 1 && argv[1][0] != '\0' ? argv[1] : QM_BENCH_SAMPLE_DIR;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  std::error_code ec;
  const fs::path work = fs::temp_directory_path() / ("qm-bench-sample-" + std::to_string(::getpid()));
  fs::remove_all(work, ec);
  fs::copy(sample, work, fs::copy_options::recursive, ec);
  if (ec) {
    std::fprintf(stderr, "bench_sample: cannot copy %s: %s\n", sample.c_str(), ec.message().c_str());
    return 1;
  }

  // Start-up to the first title frame.
  cDemoSession session;
  std::string error;
  const auto t0 = Clock::now();
  if (!session.Open(work.string(), error)) {
    std::fprintf(stderr, "bench_sample: %s\n", error.c_str());
    return 1;
  }
  // The drawing layer on the project's surfaces, its palette and fonts.
  auto drawing = std::make_unique<cDemoShots>("");
  const bool drawn = drawing->StartDrawing();
  const auto t1 = Clock::now();
  {
    cProgramServices services;  // the title asks the program for its surfaces as in the game
    SetGameServices(&services);
    {
      std::unique_ptr<cScene> title = CreateGameScene(SCENE_TITLE);
      if (title) title->Run();
    }
    SetGameServices(nullptr);
  }
  const auto t2 = Clock::now();
  std::printf("start-up to the first title frame: %.2f ms (start-up %.2f %s, title frame %.2f; aim <= 300)\n",
              Ms(t0, t2), Ms(t0, t1), drawn ? "with the drawing layer" : "without the drawing layer", Ms(t1, t2));

  // Each stage's load and set-up, as the game does it: with the drawing layer up the play
  // scene loads its pictures too.
  StageLoads(work, rounds, "with the drawing layer: the scene's pictures loaded too");

  // The frame time of each demo.
  std::printf("frame time of each demo replay (update + headless draw), ms per frame, aim <= 4:\n");
  double busiest = 0;
  std::string busiestName, busiestPath;
  for (const std::string& replay : session.ProjectReplays()) {
    std::vector<double> all;
    DemoRun run;
    for (int r = 0; r < rounds; ++r) {
      sFrameTimes t;
      if (!session.Play(replay, run, error, OnFrame, &t)) {
        std::fprintf(stderr, "bench_sample: %s\n", error.c_str());
        return 1;
      }
      all.insert(all.end(), t.ms.begin(), t.ms.end());
    }
    const double median = bench::Median(all);
    const double worst = all.empty() ? 0 : *std::max_element(all.begin(), all.end());
    const std::string name = fs::path(replay).filename().string();
    std::printf("  %-24s median %.4f, worst %.4f over %d frames\n", name.c_str(), median, worst, run.nFrames);
    if (median > busiest) {
      busiest = median;
      busiestName = name;
      busiestPath = replay;
    }
  }
  std::printf("busiest demo: %s, %.4f ms per frame (aim <= 4)\n", busiestName.c_str(), busiest);

  // The stages' loads once more without the drawing layer: the data and the set-up only.
  drawing.reset();
  StageLoads(work, rounds, "without the drawing layer");

  // The busiest demo's whole frame at both depths: the layer started again at each.
  std::printf("whole frame of %s (update + draw + present), 640x480 Direct3D, aim <= 4 ms:\n", busiestName.c_str());
  for (int bpp : {32, 16}) {
    cDemoShots layer("");
    if (busiestPath.empty() || !layer.StartDrawing(bpp)) {
      std::printf("  %d bits: the drawing layer did not start\n", bpp);
      continue;
    }
    std::vector<double> all;
    DemoRun run;
    for (int r = 0; r < rounds; ++r) {
      sFrameTimes t;
      t.bPresent = true;
      if (!session.Play(busiestPath, run, error, OnFrame, &t)) {
        std::fprintf(stderr, "bench_sample: %s\n", error.c_str());
        return 1;
      }
      all.insert(all.end(), t.ms.begin(), t.ms.end());
    }
    const double worst = all.empty() ? 0 : *std::max_element(all.begin(), all.end());
    std::printf("  %d bits: median %.4f, worst %.4f ms per frame over %d frames x %d rounds\n", bpp, bench::Median(all),
                worst, run.nFrames, rounds);
  }
  fs::remove_all(work, ec);
  return 0;
}
