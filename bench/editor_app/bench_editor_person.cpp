// bench_editor_person [ROUNDS [differ]]: the real editor on a private X display (Xvfb),
// driven with real X input events, on a copy of the sample whose last run left a 512 x 512
// stage open (the meadow's own records, bench::MakeMeadowLargeStage: runs of one value, or
// with "differ" the meadow's values taking turns, neighbouring cells all differing). Per
// round:
//   - from the start of the program to the stage drawn on its canvas (aim <= 1 s);
//   - from F5 to the game's first frame of that stage drawn in its window (aim <= 1 s), with
//     the processor time of the whole game process up to then (every thread it ran, those
//     that ended too, from the kernel's count of the process) and, beside it, of the game's
//     threads still alive at that frame alone;
//   - the processor time of the editor's main thread per wheel step over the canvas (the
//     view moves one cell; aim <= 0.5 ms), with that of the whole editor process beside it
//     (its other threads, at rest, too), and per pointer move that stays inside one cell
//     (a message that changes nothing; aim about 0).
// In the last round, beside them: the editor's resident memory and threads with the stage
// open (aim <= 120 MB), and the growth over 100 one-cell edits by clicks on the canvas,
// after ten (aim: + <= 1 MB).
// Figures are medians over the rounds (the first round is a warm-up that also learns how
// the drawn canvas looks), each with the median of the machine's load average (one minute)
// taken beside it; processor times come from the kernel's counters. Beside the wheel step,
// its floor from the same run: one plain copy of a 640 x 480 view's pixels, the least a
// scroll of the whole view can cost; beside the pointer move, a bare X client's own
// processor time for the same moves (it asks for the stage window's pointer motion too,
// and only reads it).
//
// Needs Xvfb on PATH. The programs run as a person's start runs them: SDL's own choice of
// sound output (none where the machine has no sound device) and the game's own settings.
// QM_BENCH_EDITOR=PROGRAM runs another build of the editor (an older one, with the game
// beside it) in turns with this one, round by round, for a figure before and after in the
// same conditions; both columns are printed.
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

using bench::NowMs;
using bench::Poll;

constexpr char kLargeStage[] = "data\\stg4\\Large.stg4_691";
// The stage window's title, as the window manager reads it (UTF-8).
const std::string kStageTitle = std::string("Quillmoor  ") + kLargeStage;
// A point of the canvas, from the stage window's top left: a cell well inside the view.
constexpr int kSpotX = 100, kSpotY = 200;
constexpr int kCell = 32;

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
  double startToShown = -1, startLoad = -1;
  double f5ToFrame = -1, f5Load = -1;
  // The processor time behind them, which a busy machine does not stretch: the editor's up
  // to the stage shown (all threads); the editor's and the game's from F5 to the frame
  // (the whole game process, and its living threads alone).
  double startCpu = -1, f5EditorCpu = -1, f5GameCpu = -1, f5GameLivingCpu = -1;
  // The editor's main thread per wheel step and per pointer move inside a cell; the whole
  // editor process per wheel step (every thread, those at rest too).
  double wheelMs = -1, wheelProcessMs = -1, wheelLoad = -1, stillMs = -1, moveFloorMs = -1;
};

// What the last round measures once.
struct sMemory {
  long rssOpen = -1, rss = -1, threads = -1, rssEdited = -1, rssSettled = -1;
};

// One editor build's rounds.
struct sEditor {
  std::string program;
  std::vector<std::uint32_t> drawnSpot;  // the canvas spot as the drawn stage shows it
  std::vector<sRound> rounds;
  sMemory memory;
};

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 6;
  const bool differing = argc > 2 && std::string(argv[2]) == "differ";
  bench::sSampleRun run;
  if (!bench::MakeSampleRun(QM_BENCH_SAMPLE_DIR, run)) return 1;
  const fs::path &dir = run.dir, &project = run.project, &runtime = run.runtime;
  std::error_code error;

  // The 512 x 512 stage, and the editor's configuration naming it as the last stage.
  fs::current_path(project);
  SetMessageBoxEcho(false);
  cEditorProgramParts program;
  program.Install();
  if (!PrepareProjectFolders() || !LoadProject() ||
      !bench::MakeMeadowLargeStage("data\\stg4\\Meadow.stg4_691", kLargeStage, differing)) {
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
  const auto bytesOf = [](const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  const fs::path config = project / "e_data" / "EditConfig.dat",
                 stageFile = project / "data" / "stg4" / "Large.stg4_691";
  const std::string configBytes = bytesOf(config), stageBytes = bytesOf(stageFile);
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
  const std::vector<std::string> vars{"DISPLAY=" + server.display(), "SDL_VIDEODRIVER=x11",
                                      "XDG_RUNTIME_DIR=" + runtime.string(),
                                      "XDG_CONFIG_HOME=" + (dir / "config").string()};

  std::vector<sEditor> editors;
  if (const char* other = std::getenv("QM_BENCH_EDITOR"); other && *other)
    editors.push_back(sEditor{other, {}, {}, {}});
  editors.push_back(sEditor{QM_BENCH_EDITOR_PROGRAM, {}, {}, {}});
  const int edits = 100, batches = 5, steps = 40, moves = 200;

  // One round of an editor build; false when it could not be run at all.
  auto runRound = [&](sEditor& ed, int r) {
    const bool last = r == rounds - 1;
    // Every round starts from the same configuration and stage (the editor writes its own
    // configuration at exit, and F5 saves the stage the last round edited).
    std::ofstream(config, std::ios::binary) << configBytes;
    std::ofstream(stageFile, std::ios::binary) << stageBytes;
    sRound round;
    // The pointer away from where the editor's windows show, as every round starts.
    XTestFakeMotionEvent(d, -1, 1270, 1010, CurrentTime);
    XFlush(d);
    const double t0 = NowMs();
    // QM_BENCH_PERF=FILE records this build of the editor with perf in the last round: over
    // the wheel steps, or with QM_BENCH_PERF_PART=moves over the pointer moves alone, =f5
    // from F5 to the game's first frame, =start from just after the start to the stage shown.
    pid_t perf = -1;
    const char* perfOut = &ed == &editors.back() ? std::getenv("QM_BENCH_PERF") : nullptr;
    const char* perfPartVar = std::getenv("QM_BENCH_PERF_PART");
    const std::string perfPart = !last ? "" : perfPartVar ? perfPartVar : "wheel";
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
    const pid_t editor = xvfb::Spawn({ed.program, "--project", project.string()}, vars, (dir / "editor.txt").string());
    if (editor <= 0) {
      std::fprintf(stderr, "the editor did not start\n");
      return false;
    }
    if (perfOut && perfPart == "start") startPerf(editor, false);
    sPlace stage;
    auto spot = [&] { return Dots(d, stage.window, kSpotX - 2, kSpotY - 2, 5, 5); };
    const bool shown = Poll(60000, [&] {
      if (!stage.window) stage.window = xwin::FindShown(d, DefaultRootWindow(d), kStageTitle);
      if (!stage.window) return false;
      if (ed.drawnSpot.empty()) return true;
      return spot() == ed.drawnSpot;
    });
    if (!shown) {
      std::fprintf(stderr, "round %d of %s: the stage window did not show the stage%s\n", r, ed.program.c_str(),
                   stage.window ? " as before" : "");
      xvfb::Stop(editor);
      return false;
    }
    if (ed.drawnSpot.empty()) {
      // The warm-up round learns the drawn canvas: the spot once the screen holds still.
      std::vector<std::uint32_t> seen;
      Poll(30000, [&] {
        std::vector<std::uint32_t> now = spot();
        const bool still = !now.empty() && now == seen && Colours(now) > 1;
        seen = now;
        if (!still) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return still;
      });
      ed.drawnSpot = seen;
    } else {
      round.startToShown = NowMs() - t0;
      round.startLoad = bench::LoadAverage();
      round.startCpu = ProcessCpuMs(editor);
    }
    if (perfPart == "start") stopPerf();
    stage = PlaceOf(d, stage.window);
    WaitQuiet(editor, 500, 20000);

    sMemory& memory = ed.memory;
    if (last) {
      memory.rssOpen = StatusField(editor, "VmRSS");
      memory.threads = StatusField(editor, "Threads");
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
      memory.rss = StatusField(editor, "VmRSS");
      for (int k = 10; k < 10 + edits; ++k) click(k);
      WaitQuiet(editor, 1000, 60000);
      memory.rssEdited = StatusField(editor, "VmRSS");
    }

    if (perfOut && perfPart == "wheel") startPerf(editor, true);
    // Wheel steps over the canvas, down and back up, the pointer held still on it: batches
    // of steps, the median batch's processor time per step.
    XTestFakeMotionEvent(d, -1, stage.x + kSpotX, stage.y + kSpotY, CurrentTime);
    XFlush(d);
    WaitQuiet(editor, 300, 10000);
    std::vector<double> perStep, perStepProcess;
    for (int b = 0; b < batches; ++b) {
      const double c0 = MainThreadCpuMs(editor), p0 = ProcessCpuMs(editor);
      for (int k = 0; k < steps; ++k) {
        const unsigned button = k < steps / 2 ? 5 : 4;
        XTestFakeButtonEvent(d, button, True, CurrentTime);
        XTestFakeButtonEvent(d, button, False, CurrentTime);
        XFlush(d);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      WaitQuiet(editor, 300, 30000);
      perStep.push_back((MainThreadCpuMs(editor) - c0) / steps);
      perStepProcess.push_back((ProcessCpuMs(editor) - p0) / steps);
    }
    round.wheelMs = bench::Median(perStep);
    round.wheelProcessMs = bench::Median(perStepProcess);
    round.wheelLoad = bench::LoadAverage();

    // Pointer moves of one dot inside one cell.
    if (perfOut && perfPart == "moves") startPerf(editor, true);
    {
      cMotionFloor floor(server.display(), stage.window);
      const double c0 = MainThreadCpuMs(editor);
      for (int k = 0; k < moves; ++k) {
        XTestFakeMotionEvent(d, -1, stage.x + kSpotX + (k & 1), stage.y + kSpotY, CurrentTime);
        XFlush(d);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      WaitQuiet(editor, 300, 30000);
      round.stillMs = (MainThreadCpuMs(editor) - c0) / moves;
      round.moveFloorMs = floor.Stop();
    }
    if (perfPart == "wheel" || perfPart == "moves") stopPerf();
    if (last) memory.rssSettled = StatusField(editor, "VmRSS");

    // F5 in the stage window: the stage is saved and the game started on it. Its window
    // shows what was on the screen below it until the game draws into it (the display
    // keeps no picture of a window of its own), so its first frame is the first look at it
    // in which most of its dots differ from the screen as it was before F5, in more than
    // 16 colours (not a cleared window).
    xtest::Focus(d, stage.window);
    XWindowAttributes screen{};
    XGetWindowAttributes(d, DefaultRootWindow(d), &screen);
    const std::vector<std::uint32_t> below = Dots(d, DefaultRootWindow(d), 0, 0, screen.width, screen.height);
    if (perfOut && perfPart == "f5") startPerf(editor, true);
    const double f0 = NowMs(), editorCpu0 = ProcessCpuMs(editor);
    xtest::Key(d, XK_F5, true);
    xtest::Key(d, XK_F5, false);
    Window game = 0;
    const bool played = Poll(60000, [&] {
      if (!game) game = FindGameWindow(d);
      if (!game) return false;
      const sPlace at = PlaceOf(d, game);
      const std::vector<std::uint32_t> dots = Dots(d, game, 0, 0, 640, 480);
      if (dots.empty() || Colours(dots) <= 16) return false;
      size_t differ = 0;
      for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
          const int sx = at.x + x, sy = at.y + y;
          const bool on = sx >= 0 && sy >= 0 && sx < screen.width && sy < screen.height;
          differ +=
              !on || dots[static_cast<size_t>(y * 640 + x)] !=
                         below[static_cast<size_t>(sy) * static_cast<size_t>(screen.width) + static_cast<size_t>(sx)];
        }
      }
      return differ * 2 > dots.size();
    });
    const double f1 = NowMs();
    stopPerf();
    if (played) {
      round.f5ToFrame = f1 - f0;
      round.f5Load = bench::LoadAverage();
      round.f5EditorCpu = ProcessCpuMs(editor) - editorCpu0;
      double whole = 0, living = 0;
      for (pid_t child : bench::ChildrenOf(editor)) {
        whole += bench::WholeProcessCpuMs(child);
        living += ProcessCpuMs(child);
      }
      round.f5GameCpu = whole;
      round.f5GameLivingCpu = living;
    } else {
      std::fprintf(stderr, "round %d: F5 showed no frame of the stage\n", r);
    }
    for (pid_t child : bench::ChildrenOf(editor)) xvfb::Stop(child);
    xvfb::Stop(editor);
    // The editor's windows gone before the next round looks for them.
    Poll(10000, [&] { return xwin::FindShown(d, DefaultRootWindow(d), kStageTitle) == 0; });
    if (r > 0) ed.rounds.push_back(round);
    return true;
  };
  // The builds take turns round by round, so that both meet the same load.
  for (int r = 0; r < rounds; ++r)
    for (sEditor& ed : editors)
      if (!runRound(ed, r)) return 1;
  XCloseDisplay(d);

  // A figure of every build's rounds: the median of the measured ones (those at 0 or above).
  auto median = [](const sEditor& ed, double sRound::*field) {
    std::vector<double> v;
    for (const sRound& round : ed.rounds)
      if (round.*field >= 0) v.push_back(round.*field);
    return bench::Median(v);
  };
  auto row = [&](const char* what, double sRound::*field, double sRound::*load, const char* aim, int digits) {
    std::printf("%-58s", what);
    for (const sEditor& ed : editors) std::printf(" %9.*f", digits, median(ed, field));
    std::printf(" ms  load");
    for (const sEditor& ed : editors) std::printf(" %5.1f", median(ed, load));
    std::printf("%s\n", aim);
  };
  std::printf("the editor on a 512x512 stage (%s) under Xvfb, %d rounds after a warm-up, medians\n",
              differing ? "neighbouring cells differ" : "runs of one value", rounds - 1);
  if (editors.size() > 1) std::printf("%-58s %9s %9s\n", "", "before", "after");
  row("start to the stage drawn on the canvas", &sRound::startToShown, &sRound::startLoad, "  (aim <= 1000 ms)", 1);
  row("  the editor's processor time up to then", &sRound::startCpu, &sRound::startLoad, "", 1);
  row("F5 to the game's first frame of the stage", &sRound::f5ToFrame, &sRound::f5Load, "  (aim <= 1000 ms)", 1);
  row("  the editor's processor time in it", &sRound::f5EditorCpu, &sRound::f5Load, "", 1);
  row("  the whole game process's processor time up to its frame", &sRound::f5GameCpu, &sRound::f5Load, "", 1);
  row("    of it, the game's threads still alive at that frame", &sRound::f5GameLivingCpu, &sRound::f5Load, "", 1);
  row("processor time per wheel step (one cell), main thread", &sRound::wheelMs, &sRound::wheelLoad,
      "  (aim <= 0.5 ms)", 3);
  row("  the whole editor process per wheel step", &sRound::wheelProcessMs, &sRound::wheelLoad, "", 3);
  std::printf("%-58s %9.3f ms\n", "  floor: one plain copy of a 640x480 view", ViewCopyFloorMs());
  row("processor time per pointer move inside a cell", &sRound::stillMs, &sRound::wheelLoad, "  (aim about 0)", 3);
  row("  floor: a bare X client reading the same moves", &sRound::moveFloorMs, &sRound::wheelLoad, "", 3);
  for (const sEditor& ed : editors) {
    const sMemory& m = ed.memory;
    if (editors.size() > 1) std::printf("%s:\n", &ed == &editors.front() ? "before" : "after");
    std::printf("%-58s %8.1f MB, %ld threads  (aim <= 120 MB)\n", "resident memory with the stage open",
                m.rssOpen / 1024.0, m.threads);
    std::printf("%-58s %8.1f MB\n", "after 10 one-cell edits", m.rss / 1024.0);
    std::printf("%-58s %+8.2f MB  (aim <= +1 MB)\n", "after 100 one-cell edits more", (m.rssEdited - m.rss) / 1024.0);
    std::printf("%-58s %8.1f MB\n", "after the wheel steps and pointer moves", m.rssSettled / 1024.0);
  }
  fs::remove_all(dir, error);
  return 0;
}
