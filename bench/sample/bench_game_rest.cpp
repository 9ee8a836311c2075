// bench_game_rest [SECONDS] [ROUNDS]: the real game at rest on the sample's meadow (started
// on the stage, no input), shown in its window on a private X display (Xvfb). Per round,
// over SECONDS of play once the game has settled:
//   - the processor time of the whole game process per second of play (every thread it
//     ran, from the kernel's count of the process);
//   - the frames the display was given per second (the game's puts of its window's
//     pictures, counted by the X server's RECORD extension);
// once on the machine as it is, and once more with four busy processes beside it (each
// spinning on a core), where the frame rate is the figure. Each with the machine's load
// average (one minute) beside it; the figures are medians over the rounds.
//
// QM_BENCH_GAME=PROGRAM runs another build of the game (the build before) in turns with this
// one, round by round, for figures before and after in the same conditions: both columns are
// printed, with the ratio of the medians. Needs Xvfb on PATH. Measure optimised builds.
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/bench_files.h"
#include "bench/bench_process.h"

// Xlib last: its macros (None, Status, ...) would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/record.h>

#include "support/busy_loops.h"
#include "support/xvfb_server.h"

namespace fs = std::filesystem;

namespace {

constexpr char kMeadow[] = "data\\stg4\\Meadow.stg4_691";
constexpr int kBusy = 4;
constexpr unsigned char kPutImage = 72;    // the core protocol's PutImage
constexpr unsigned char kShmPutImage = 3;  // the shared-memory extension's own number for its put

// Counts the pictures X clients put on windows (a core PutImage or the shared-memory
// extension's ShmPutImage), from a connection of its own that the server reports them on.
class PutCounter {
 public:
  explicit PutCounter(const std::string& display) {
    control_ = XOpenDisplay(display.c_str());
    data_ = XOpenDisplay(display.c_str());
    int major = 0, minor = 0;
    if (!control_ || !data_ || !XRecordQueryVersion(control_, &major, &minor)) return;
    int event = 0, error = 0;
    XQueryExtension(control_, "MIT-SHM", &shm_, &event, &error);
    XRecordRange* range = XRecordAllocRange();
    if (!range) return;
    range->core_requests.first = range->core_requests.last = kPutImage;
    if (shm_ > 0) {
      range->ext_requests.ext_major.first = range->ext_requests.ext_major.last = static_cast<unsigned char>(shm_);
      range->ext_requests.ext_minor.first = range->ext_requests.ext_minor.last = kShmPutImage;
    }
    XRecordClientSpec clients = XRecordAllClients;
    context_ = XRecordCreateContext(control_, 0, &clients, 1, &range, 1);
    XFree(range);
    XSync(control_, False);
    if (!context_ || !XRecordEnableContextAsync(data_, context_, &Take, reinterpret_cast<XPointer>(this))) return;
    reader_ = std::thread([this] {
      pollfd fd{ConnectionNumber(data_), POLLIN, 0};
      while (!stop_) {
        if (poll(&fd, 1, 50) > 0) XRecordProcessReplies(data_);
      }
    });
  }
  ~PutCounter() {
    if (reader_.joinable()) {
      XRecordDisableContext(control_, context_);
      XSync(control_, False);
      stop_ = true;
      reader_.join();
    }
    if (context_) XRecordFreeContext(control_, context_);
    if (data_) XCloseDisplay(data_);
    if (control_) XCloseDisplay(control_);
  }
  PutCounter(const PutCounter&) = delete;
  PutCounter& operator=(const PutCounter&) = delete;

  bool Works() const { return reader_.joinable(); }
  long Count() const { return count_.load(); }

 private:
  static void Take(XPointer self, XRecordInterceptData* data) {
    auto* counter = reinterpret_cast<PutCounter*>(self);
    if (data->category == XRecordFromClient && data->data) {
      const unsigned char* request = data->data;
      if (request[0] == kPutImage || (counter->shm_ > 0 && request[0] == counter->shm_ && request[1] == kShmPutImage))
        ++counter->count_;
    }
    XRecordFreeData(data);
  }

  Display* control_ = nullptr;
  Display* data_ = nullptr;
  XRecordContext context_ = 0;
  int shm_ = 0;
  std::atomic<long> count_{0};
  std::atomic<bool> stop_{false};
  std::thread reader_;
};

struct sFigure {
  std::vector<double> cpu, fps, load;
};

struct sGame {
  std::string program;
  sFigure rest, busy;
};

double NowS() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// One round of a game build: the game started on the meadow, settled, then measured at rest
// and beside the busy processes. False where it could not be run.
bool Round(sGame& game, const fs::path& project, const std::vector<std::string>& vars, const fs::path& errors,
           PutCounter& puts, double seconds) {
  const pid_t pid = xvfb::Spawn({game.program, "--project", project.string(), kMeadow}, vars, errors.string());
  if (pid <= 0) return false;
  // Playing once the display is given its pictures; then it settles (its start's work done).
  const double until = NowS() + 60;
  const long before = puts.Count();
  while (puts.Count() - before < 30 && NowS() < until && xvfb::WaitEnd(pid, 0) == -1)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (puts.Count() - before < 30) {
    std::fprintf(stderr, "%s did not show the stage (%ld pictures put; its errors in %s)\n", game.program.c_str(),
                 puts.Count() - before, errors.string().c_str());
    xvfb::Stop(pid);
    return false;
  }
  std::this_thread::sleep_for(std::chrono::seconds(2));
  auto measure = [&](sFigure& figure) {
    const double c0 = bench::WholeProcessCpuMs(pid), t0 = NowS();
    const long p0 = puts.Count();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double c1 = bench::WholeProcessCpuMs(pid), t1 = NowS();
    const long p1 = puts.Count();
    figure.cpu.push_back((c1 - c0) / (t1 - t0));
    figure.fps.push_back(static_cast<double>(p1 - p0) / (t1 - t0));
    figure.load.push_back(bench::LoadAverage());
  };
  measure(game.rest);
  {
    const BusyLoops busy(kBusy);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    measure(game.busy);
  }
  xvfb::Stop(pid);
  return true;
}

void Print(const char* what, const std::vector<sGame>& games, std::vector<double> sFigure::*field, bool busy) {
  std::printf("%-52s", what);
  for (const sGame& g : games) {
    const sFigure& f = busy ? g.busy : g.rest;
    std::printf("  %9.2f (load %5.2f)", bench::Median(f.*field), bench::Median(f.load));
  }
  if (games.size() == 2) {
    const sFigure& a = busy ? games[0].busy : games[0].rest;
    const sFigure& b = busy ? games[1].busy : games[1].rest;
    const double before = bench::Median(a.*field);
    if (before > 0) std::printf("  after/before %.2f", bench::Median(b.*field) / before);
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 5.0;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  bench::sSampleRun run;
  if (!bench::MakeSampleRun(QM_BENCH_SAMPLE_DIR, run)) return 1;
  const fs::path &dir = run.dir, &project = run.project, &runtime = run.runtime;
  std::error_code error;
  // The stage named on the command line is found from the current folder, as the editor's
  // test play starts the game in the project's.
  fs::current_path(project);
  int status = 0;
  {
    xvfb::Server server("1024x768x24");
    if (server.display().empty()) {
      std::fprintf(stderr, "Xvfb could not be started\n");
      return 1;
    }
    PutCounter puts(server.display());
    if (!puts.Works()) {
      std::fprintf(stderr, "the X display does not count the pictures put (no RECORD extension)\n");
      return 1;
    }
    // The game's sound as a person's start has it: SDL's own choice of output (none where
    // the machine has no sound device, and then no mixing either).
    const std::vector<std::string> vars{"DISPLAY=" + server.display(), "SDL_VIDEODRIVER=x11",
                                        "XDG_RUNTIME_DIR=" + runtime.string(),
                                        "XDG_CONFIG_HOME=" + (dir / "config").string()};
    std::vector<sGame> games;
    if (const char* other = std::getenv("QM_BENCH_GAME"); other && *other) games.push_back(sGame{other, {}, {}});
    games.push_back(sGame{QM_BENCH_GAME_PROGRAM, {}, {}});
    std::printf("the game at rest on the sample's meadow, %.1f s a round, %d rounds, medians:\n", seconds, rounds);
    for (int r = 0; r < rounds && status == 0; ++r) {
      for (sGame& g : games) {
        if (!Round(g, project, vars, dir / "game.txt", puts, seconds)) status = 1;
      }
    }
    if (status == 0) {
      std::printf("%-52s", "");
      for (const sGame& g : games) std::printf("  %-22s", &g == &games.back() ? "this build" : "QM_BENCH_GAME");
      std::printf("\n");
      Print("processor time of the game process, ms per second", games, &sFigure::cpu, false);
      Print("frames shown per second", games, &sFigure::fps, false);
      Print("processor time, ms per second, 4 busy processes beside", games, &sFigure::cpu, true);
      Print("frames shown per second, 4 busy processes beside", games, &sFigure::fps, true);
    }
  }
  fs::current_path(dir.parent_path());
  fs::remove_all(dir, error);
  return status;
}
