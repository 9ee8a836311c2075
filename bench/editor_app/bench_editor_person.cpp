// bench_editor_person [ROUNDS]: the real editor on a private X display (Xvfb), driven
// with real X input events, on a copy of the sample whose last run left a 512 x 512 stage
// open (the meadow's own records, bench::MakeMeadowLargeStage). Per round:
//   - from the start of the program to the stage drawn on its canvas (aim <= 1 s);
//   - from F5 to the game's first frame of that stage drawn in its window (aim <= 1 s).
// In the last round, beside them:
//   - the editor's resident memory and threads with the stage open (aim <= 120 MB), and
//     the growth over 100 one-cell edits by clicks on the canvas, after ten (aim: + <= 1 MB);
//   - the processor time of the editor's main thread per wheel step over the canvas (the
//     view moves one cell; aim <= 1 ms), and per pointer move that stays inside one cell
//     (a message that changes nothing; aim about 0).
// Times are medians over the rounds (the first round is a warm-up that also learns how
// the drawn canvas looks); processor times come from the kernel's per-thread counters.
// Beside the wheel step, its floor from the same run: one plain copy of a 640 x 480 view's
// pixels, the least a scroll of the whole view can cost; beside the pointer move, a bare X
// client's own processor time for the same moves (it asks for the stage window's pointer
// motion too, and only reads it).
//
// Needs Xvfb on PATH. The game's and the editor's sound go to SDL's disk driver.
// QM_BENCH_EDITOR=PROGRAM runs another build of the editor (an older one, for a figure
// before and after in the same conditions).
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/bench_files.h"
#include "bench/bench_process.h"
#include "editor/app/editorapp.h"
#include "editor/app/program_parts.h"
#include "editor/app/project_load.h"
#include "editor/app/startup.h"
#include "editor/services/editconfig.h"
#include "platform/core/msgbox.h"

// Xlib last: its macros (None, Status, ...) would break the headers above.
#include <X11/extensions/XInput2.h>

#include "support/x_windows.h"
#include "support/xtest_input.h"
#include "support/xvfb_server.h"

namespace fs = std::filesystem;

namespace {

constexpr char kLargeStage[] = "data\\stg4\\Large.stg4_691";
// The stage window's title, as the window manager reads it (UTF-8).
const std::string kStageTitle = std::string("Quillmoor  ") + kLargeStage;
// A point of the canvas, from the stage window's top left: a cell well inside the view.
constexpr int kSpotX = 100, kSpotY = 200;
constexpr int kCell = 32;

double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The processor time of a process's main thread (the one that handles the windows' messages
// and shows them), in milliseconds, from the scheduler's own nanosecond counter.
double MainThreadCpuMs(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/schedstat");
  double ns = 0;
  in >> ns;
  return ns / 1e6;
}

// The processor time of a process, all its threads, in milliseconds (the scheduler's own
// nanosecond counters).
double ProcessCpuMs(pid_t pid) {
  double ns = 0;
  std::error_code error;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream in(task.path() / "schedstat");
    double run = 0;
    if (in >> run) ns += run;
  }
  return ns / 1e6;
}

// A field of /proc/PID/status ("VmRSS", "Threads") as a number (kB for sizes).
long StatusField(pid_t pid, const std::string& name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(name + ":", 0) == 0) return std::atol(line.c_str() + name.size() + 1);
  }
  return -1;
}

// Waits until a process's main thread has used no processor time for quietMs (its work is
// done; the sound thread keeps running at rest).
void WaitQuiet(pid_t pid, int quietMs, int maxMs) {
  const double until = NowMs() + maxMs;
  double last = MainThreadCpuMs(pid), since = NowMs();
  while (NowMs() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double now = MainThreadCpuMs(pid);
    if (now - last > 0.5) {
      last = now;
      since = NowMs();
    } else if (NowMs() - since >= quietMs) {
      return;
    }
  }
}

struct sPlace {
  Window window = 0;
  int x = 0, y = 0, width = 0, height = 0;
};

sPlace PlaceOf(Display* d, Window w) {
  sPlace p;
  p.window = w;
  XWindowAttributes a{};
  if (!w || !XGetWindowAttributes(d, w, &a)) return p;
  Window child = 0;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &p.x, &p.y, &child);
  p.width = a.width;
  p.height = a.height;
  return p;
}

// The dots of a rectangle of a window; empty when it cannot be read.
std::vector<std::uint32_t> Dots(Display* d, Window w, int x, int y, int width, int height) {
  std::vector<std::uint32_t> dots;
  XImage* image =
      XGetImage(d, w, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return dots;
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) dots.push_back(static_cast<std::uint32_t>(XGetPixel(image, i, j)) & 0xFFFFFF);
  XDestroyImage(image);
  return dots;
}

size_t Colours(const std::vector<std::uint32_t>& dots) {
  std::vector<std::uint32_t> v = dots;
  std::sort(v.begin(), v.end());
  return static_cast<size_t>(std::unique(v.begin(), v.end()) - v.begin());
}

// Polls every few milliseconds until test holds or maxMs passed.
template <class F>
bool Poll(int maxMs, F&& test) {
  const double until = NowMs() + maxMs;
  for (;;) {
    if (test()) return true;
    if (NowMs() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// The first shown top-level window of the game: 640 x 480, not one of the editor's.
Window FindGameWindow(Display* d) {
  Window window = 0;
  int x = 0, y = 0;
  return xtest::FindWindowOfSize(d, 640, 480, window, x, y) ? window : 0;
}

// The floor of a scroll step: one plain copy of a 640 x 480 view's pixels, in milliseconds
// of this thread's processor time (the median of rounds of 200 copies).
double ViewCopyFloorMs() {
  std::vector<std::uint32_t> from(640 * 480), to(640 * 480);
  for (size_t i = 0; i < from.size(); ++i) from[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u);
  std::vector<double> rounds;
  for (int r = 0; r < 9; ++r) {
    const double c0 = bench::ThreadCpuMs();
    for (int k = 0; k < 200; ++k) {
      from[static_cast<size_t>(k)] ^= 1;
      std::copy(from.begin(), from.end(), to.begin());
    }
    rounds.push_back((bench::ThreadCpuMs() - c0) / 200);
  }
  volatile std::uint32_t sink = to[to.size() / 2];
  (void)sink;
  return bench::Median(rounds);
}

// A bare X client on a connection of its own that receives a window's pointer motion and
// does nothing with it; its thread's processor time is the floor of a pointer move. It asks
// for the motion as the editor does, through the input extension (the server hands a move
// to the clients that asked for it so, and then to no client that asked the older way).
class cMotionFloor {
 public:
  cMotionFloor(const std::string& display, Window window) {
    std::atomic<bool> ready{false};
    m_Thread = std::thread([this, display, window, &ready] {
      Display* d = XOpenDisplay(display.c_str());
      int opcode = 0, event = 0, error = 0;
      if (d && !XQueryExtension(d, "XInputExtension", &opcode, &event, &error)) {
        XCloseDisplay(d);
        d = nullptr;
      }
      if (d) {
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_Motion);
        XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
        XISelectEvents(d, window, &mask, 1);
        XSync(d, False);
      }
      const double c0 = bench::ThreadCpuMs();
      ready = true;
      while (d && !m_bStop) {
        pollfd fd{ConnectionNumber(d), POLLIN, 0};
        poll(&fd, 1, 50);
        while (XPending(d)) {
          XEvent e;
          XNextEvent(d, &e);
          if (e.type == GenericEvent && e.xcookie.extension == opcode && XGetEventData(d, &e.xcookie)) {
            if (e.xcookie.evtype == XI_Motion) ++m_nMoves;
            XFreeEventData(d, &e.xcookie);
          }
        }
      }
      m_CpuMs = bench::ThreadCpuMs() - c0;
      if (d) XCloseDisplay(d);
    });
    while (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Its processor time per move received (-1 when it received none).
  double Stop() {
    m_bStop = true;
    m_Thread.join();
    return m_nMoves > 0 ? m_CpuMs / m_nMoves : -1;
  }

 private:
  std::thread m_Thread;
  std::atomic<bool> m_bStop{false};
  std::atomic<int> m_nMoves{0};
  double m_CpuMs = 0;
};

struct sRound {
  double startToShown = -1;
  double f5ToFrame = -1;
  // The processor time behind them (all threads), which a busy machine does not stretch:
  // the editor's up to the stage shown; the editor's and the game's from F5 to the frame.
  double startCpu = -1, f5EditorCpu = -1, f5GameCpu = -1;
};

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 4;
  const fs::path dir = bench::MakeTempFolder();
  if (dir.empty()) return 1;
  const fs::path project = dir / "quest", runtime = dir / "run";
  std::error_code error;
  fs::copy(QM_BENCH_SAMPLE_DIR, project, fs::copy_options::recursive, error);
  fs::create_directory(runtime, error);
  chmod(runtime.c_str(), 0700);
  if (error) {
    std::fprintf(stderr, "cannot copy the sample project\n");
    return 1;
  }

  // The 512 x 512 stage, and the editor's configuration naming it as the last stage.
  fs::current_path(project);
  SetMessageBoxEcho(false);
  cEditorProgramParts program;
  program.Install();
  if (!PrepareProjectFolders() || !LoadProject() ||
      !bench::MakeMeadowLargeStage("data\\stg4\\Meadow.stg4_691", kLargeStage)) {
    std::fprintf(stderr, "cannot make the 512 x 512 stage\n");
    return 1;
  }
  fs::create_directories("e_data", error);
  EditConfig.SetDefault();
  EditConfig.m_strStagePath.Set(kLargeStage);
  if (!EditConfig.Save(EDIT_CONFIG_PATH)) {
    std::fprintf(stderr, "cannot write the editor's configuration\n");
    return 1;
  }
  const fs::path config = project / "e_data" / "EditConfig.dat";
  const std::string configBytes = [&] {
    std::ifstream in(config, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }();
  fs::current_path(dir);

  xvfb::Server server("1280x1024x24");
  if (server.display().empty()) {
    std::fprintf(stderr, "Xvfb could not be started\n");
    return 1;
  }
  Display* d = XOpenDisplay(server.display().c_str());
  if (!d || !xtest::Available(d)) {
    std::fprintf(stderr, "no X display with XTest\n");
    return 1;
  }
  const std::vector<std::string> vars{"DISPLAY=" + server.display(),
                                      "SDL_VIDEODRIVER=x11",
                                      "SDL_AUDIODRIVER=disk",
                                      "SDL_DISKAUDIOFILE=/dev/null",
                                      "XDG_RUNTIME_DIR=" + runtime.string(),
                                      "XDG_CONFIG_HOME=" + (dir / "config").string()};

  std::vector<sRound> results;
  std::vector<std::uint32_t> drawnSpot;  // the canvas spot as the drawn stage shows it
  long rssOpen = -1, rss = -1, threads = -1, rssEdited = -1, rssSettled = -1;
  double wheelMs = -1, stillMs = -1, moveFloorMs = -1;
  const int edits = 100, steps = 200, moves = 200;
  for (int r = 0; r < rounds; ++r) {
    // Every round starts from the same configuration (the editor writes its own at exit).
    std::ofstream(config, std::ios::binary) << configBytes;
    sRound round;
    const double t0 = NowMs();
    // QM_BENCH_PERF=FILE records the editor with perf in the last round: over the wheel
    // steps, or with QM_BENCH_PERF_PART=moves over the pointer moves alone, =f5 from F5 to
    // the game's first frame, =start from just after the start to the stage shown.
    pid_t perf = -1;
    const char* perfOut = std::getenv("QM_BENCH_PERF");
    const char* perfPartVar = std::getenv("QM_BENCH_PERF_PART");
    const std::string perfPart = r < rounds - 1 ? "" : perfPartVar ? perfPartVar : "wheel";
    auto startPerf = [&](pid_t editor, bool settle) {
      perf = xvfb::Spawn(
          {"perf", "record", "--call-graph", "dwarf", "-F", "4000", "-p", std::to_string(editor), "-o", perfOut});
      if (settle) std::this_thread::sleep_for(std::chrono::seconds(2));
    };
    auto stopPerf = [&] {
      if (perf <= 0) return;
      kill(perf, SIGINT);
      xvfb::WaitEnd(perf, 10000);
      perf = -1;
    };
    const char* other = std::getenv("QM_BENCH_EDITOR");
    const pid_t editor = xvfb::Spawn({other && *other ? other : QM_BENCH_EDITOR_PROGRAM, "--project", project.string()},
                                     vars, (dir / "editor.txt").string());
    if (editor <= 0) {
      std::fprintf(stderr, "the editor did not start\n");
      return 1;
    }
    if (perfOut && perfPart == "start") startPerf(editor, false);
    sPlace stage;
    auto spot = [&] { return Dots(d, stage.window, kSpotX - 2, kSpotY - 2, 5, 5); };
    const bool shown = Poll(60000, [&] {
      if (!stage.window) stage.window = xwin::FindShown(d, DefaultRootWindow(d), kStageTitle);
      if (!stage.window) return false;
      if (drawnSpot.empty()) return true;
      return spot() == drawnSpot;
    });
    if (!shown) {
      std::fprintf(stderr, "the stage window did not show the stage\n");
      xvfb::Stop(editor);
      return 1;
    }
    if (drawnSpot.empty()) {
      // The warm-up round learns the drawn canvas: the spot once the screen holds still.
      std::vector<std::uint32_t> last;
      Poll(30000, [&] {
        std::vector<std::uint32_t> now = spot();
        const bool still = !now.empty() && now == last && Colours(now) > 1;
        last = now;
        if (!still) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return still;
      });
      drawnSpot = last;
    } else {
      round.startToShown = NowMs() - t0;
      round.startCpu = ProcessCpuMs(editor);
    }
    if (perfPart == "start") stopPerf();
    stage = PlaceOf(d, stage.window);
    WaitQuiet(editor, 500, 20000);

    if (r == rounds - 1) {
      rssOpen = StatusField(editor, "VmRSS");
      threads = StatusField(editor, "Threads");
      // One-cell edits: clicks on cells of the canvas with the pen the editor starts with
      // (the first ten make the editor's first uses of what an edit needs), then 100 more;
      // the memory each time the editor is at rest.
      const int columns = 12, rows = 9;
      auto click = [&](int k) {
        const int x = stage.x + 16 + (k % columns) * kCell, y = stage.y + 120 + (k / columns % rows) * kCell;
        xtest::Click(d, x, y, 1, 0);
      };
      for (int k = 0; k < 10; ++k) click(k);
      WaitQuiet(editor, 1000, 60000);
      rss = StatusField(editor, "VmRSS");
      for (int k = 10; k < 10 + edits; ++k) click(k);
      WaitQuiet(editor, 1000, 60000);
      rssEdited = StatusField(editor, "VmRSS");

      if (perfOut && perfPart == "wheel") startPerf(editor, true);
      // Wheel steps over the canvas, down and back up, the pointer held still on it.
      XTestFakeMotionEvent(d, -1, stage.x + kSpotX, stage.y + kSpotY, CurrentTime);
      XFlush(d);
      WaitQuiet(editor, 300, 10000);
      double c0 = MainThreadCpuMs(editor);
      for (int k = 0; k < steps; ++k) {
        const unsigned button = k < steps / 2 ? 5 : 4;
        XTestFakeButtonEvent(d, button, True, CurrentTime);
        XTestFakeButtonEvent(d, button, False, CurrentTime);
        XFlush(d);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      WaitQuiet(editor, 300, 30000);
      wheelMs = (MainThreadCpuMs(editor) - c0) / steps;

      // Pointer moves of one dot inside one cell.
      if (perfOut && perfPart == "moves") startPerf(editor, true);
      cMotionFloor floor(server.display(), stage.window);
      c0 = MainThreadCpuMs(editor);
      for (int k = 0; k < moves; ++k) {
        XTestFakeMotionEvent(d, -1, stage.x + kSpotX + (k & 1), stage.y + kSpotY, CurrentTime);
        XFlush(d);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      WaitQuiet(editor, 300, 30000);
      stillMs = (MainThreadCpuMs(editor) - c0) / moves;
      moveFloorMs = floor.Stop();
      stopPerf();
      rssSettled = StatusField(editor, "VmRSS");
    }

    // F5 in the stage window: the stage is saved and the game started on it.
    xtest::Focus(d, stage.window);
    if (perfOut && perfPart == "f5") startPerf(editor, true);
    const double f0 = NowMs(), editorCpu0 = ProcessCpuMs(editor);
    xtest::Key(d, XK_F5, true);
    xtest::Key(d, XK_F5, false);
    Window game = 0;
    const bool played = Poll(60000, [&] {
      if (!game) game = FindGameWindow(d);
      if (!game) return false;
      const std::vector<std::uint32_t> dots = Dots(d, game, 0, 0, 640, 480);
      return Colours(dots) > 16;
    });
    stopPerf();
    if (played) {
      if (r > 0) {
        round.f5ToFrame = NowMs() - f0;
        round.f5EditorCpu = ProcessCpuMs(editor) - editorCpu0;
        double gameCpu = 0;
        for (pid_t child : bench::ChildrenOf(editor)) gameCpu += ProcessCpuMs(child);
        round.f5GameCpu = gameCpu;
      }
    } else {
      std::fprintf(stderr, "round %d: F5 showed no frame of the stage\n", r);
    }
    for (pid_t child : bench::ChildrenOf(editor)) xvfb::Stop(child);
    xvfb::Stop(editor);
    // The editor's windows gone before the next round looks for them.
    Poll(10000, [&] { return xwin::FindShown(d, DefaultRootWindow(d), kStageTitle) == 0; });
    if (r > 0) results.push_back(round);
  }
  XCloseDisplay(d);

  std::vector<double> shownMs, frameMs, shownCpu, f5EditorCpu, f5GameCpu;
  for (const sRound& round : results) {
    if (round.startToShown >= 0) {
      shownMs.push_back(round.startToShown);
      shownCpu.push_back(round.startCpu);
    }
    if (round.f5ToFrame >= 0) {
      frameMs.push_back(round.f5ToFrame);
      f5EditorCpu.push_back(round.f5EditorCpu);
      f5GameCpu.push_back(round.f5GameCpu);
    }
  }
  std::printf("the editor on a 512x512 stage under Xvfb, %zu rounds after a warm-up\n", results.size());
  std::printf("%-58s median %8.1f ms  (aim <= 1000 ms)\n", "start to the stage drawn on the canvas",
              bench::Median(shownMs));
  std::printf("%-58s median %8.1f ms\n", "  the editor's processor time up to then", bench::Median(shownCpu));
  std::printf("%-58s median %8.1f ms  (aim <= 1000 ms)\n", "F5 to the game's first frame of the stage",
              bench::Median(frameMs));
  std::printf("%-58s median %8.1f ms\n", "  the editor's processor time in it", bench::Median(f5EditorCpu));
  std::printf("%-58s median %8.1f ms\n", "  the game's processor time up to its first frame", bench::Median(f5GameCpu));
  std::printf("%-58s %8.1f MB, %ld threads  (aim <= 120 MB)\n", "resident memory with the stage open", rssOpen / 1024.0,
              threads);
  std::printf("%-58s %8.1f MB\n", "after 10 one-cell edits", rss / 1024.0);
  std::printf("%-58s %+8.2f MB  (aim <= +1 MB)\n", "after 100 one-cell edits more", (rssEdited - rss) / 1024.0);
  std::printf("%-58s %8.1f MB\n", "after the wheel steps and pointer moves", rssSettled / 1024.0);
  std::printf("%-58s %8.3f ms  (aim <= 1 ms)\n", "processor time per wheel step (one cell)", wheelMs);
  std::printf("%-58s %8.3f ms\n", "  floor: one plain copy of a 640x480 view", ViewCopyFloorMs());
  std::printf("%-58s %8.3f ms  (aim about 0)\n", "processor time per pointer move inside a cell", stillMs);
  std::printf("%-58s %8.3f ms\n", "  floor: a bare X client reading the same moves", moveFloorMs);
  fs::remove_all(dir, error);
  return 0;
}
