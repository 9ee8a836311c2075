// bench_editor_rest [SECONDS [ROUNDS]]: the editor at rest, and the first sound after it.
//
// The real editor on a private X display (Xvfb) on a copy of the sample, its database
// window opened from the stage window's menu with X key events and turned to the
// animation page, as a person leaves it, nothing moving. Per round, once the editor has
// settled (its main thread idle, then three seconds more): over SECONDS, the processor time
// of the whole editor process per second (every thread, from the scheduler's nanosecond
// counters), with the share of its main thread and of SDL's sound threads beside it, and
// the machine's load average. Figures are medians over the rounds. QM_BENCH_EDITOR=PROGRAM
// runs another build of the editor (the build before) in turns with this one, round by
// round, for figures before and after in the same conditions.
//
// Then, in this process, the first sound after a rest (platform/host/sdl_audio.h): the
// milliseconds from a sound buffer's Play to its first samples mixed for the device, with
// the output whose device sleeps at rest (the editor's: the play opens the device) beside
// the output whose device keeps running (the game's: the play waits for the device's next
// period). Medians of the plays, a frame at 60 Hz being 16.7 ms.
//
// The sound goes to the SDL audio driver SDL_AUDIODRIVER names, "dummy" when it is unset:
// on a machine without a sound device SDL's own choice opens no device, and there would be
// no output to measure. Needs Xvfb on PATH. Measure an optimised build.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/bench_files.h"
#include "editor/app/program_parts.h"
#include "editor/services/editconfig.h"
#include "platform/audio/dsound.h"
#include "platform/host/sdl_audio.h"

// Xlib last: its macros (None, Status, ...) would break the headers above.
#include "support/x_windows.h"
#include "support/xtest_input.h"
#include "support/xvfb_server.h"

namespace fs = std::filesystem;

namespace {

constexpr char kStagePath[] = "data\\stg4\\Meadow.stg4_691";

using bench::NowMs;
using bench::Poll;

// --- the editor process ---------------------------------------------------------------

// A process's threads: each one's name and processor time in milliseconds (the
// scheduler's nanosecond counter), by thread id.
struct sThread {
  std::string name;
  double ms = 0;
};
std::map<std::string, sThread> Threads(pid_t pid) {
  std::map<std::string, sThread> threads;
  std::error_code error;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    sThread t;
    std::ifstream(task.path() / "comm") >> t.name;
    double ns = 0;
    if (std::ifstream(task.path() / "schedstat") >> ns) t.ms = ns / 1e6;
    threads[task.path().filename().string()] = t;
  }
  return threads;
}

// Waits until a process's main thread has used no processor time for quietMs.
void WaitQuiet(pid_t pid, int quietMs, int maxMs) {
  const std::string main = std::to_string(pid);
  double last = Threads(pid)[main].ms, since = NowMs();
  Poll(
      maxMs,
      [&] {
        const double now = Threads(pid)[main].ms;
        if (now - last > 0.2) {
          last = now;
          since = NowMs();
        }
        return NowMs() - since >= quietMs;
      },
      20);
}

struct sFigures {
  std::vector<double> process, main, sound, load;
};

struct sEditor {
  std::string program;
  sFigures rest;
};

// The database window from the stage window's menu ("プロジェクト(&P)", "データベース(&D)"),
// turned to its animation page (Shift+Tab gives the tabs the keys, Right the next tab).
bool OpenAnimationPage(Display* d, Window stage) {
  const std::string title = reinterpret_cast<const char*>(u8"データベース");
  const bool open = Poll(30000, [&] {
    xtest::Focus(d, stage);
    xtest::Key(d, XK_Alt_L, true);
    xtest::Tap(d, XK_p, 60);
    xtest::Key(d, XK_Alt_L, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    xtest::Tap(d, XK_d, 60);
    return Poll(3000, [&] { return xwin::FindShown(d, DefaultRootWindow(d), title) != 0; });
  });
  if (!open) return false;
  std::this_thread::sleep_for(std::chrono::seconds(1));
  xtest::Focus(d, xwin::FindShown(d, DefaultRootWindow(d), title));
  xtest::Key(d, XK_Shift_L, true);
  xtest::Tap(d, XK_Tab);
  xtest::Key(d, XK_Shift_L, false);
  xtest::Tap(d, XK_Right);
  return true;
}

// One round of an editor build: started, its animation page opened, settled, measured.
bool Round(sEditor& ed, Display* d, const fs::path& project, const std::vector<std::string>& vars,
           const fs::path& errors, double seconds) {
  const pid_t pid = xvfb::Spawn({ed.program, "--project", project.string()}, vars, errors.string());
  if (pid <= 0) return false;
  const std::string stageTitle = std::string("Quillmoor  ") + kStagePath;
  Window stage = 0;
  if (!Poll(60000, [&] { return (stage = xwin::FindShown(d, DefaultRootWindow(d), stageTitle)) != 0; }) ||
      !OpenAnimationPage(d, stage)) {
    std::fprintf(stderr, "%s: the database window did not open (its errors in %s)\n", ed.program.c_str(),
                 errors.string().c_str());
    xvfb::Stop(pid);
    return false;
  }
  WaitQuiet(pid, 1000, 30000);
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const auto before = Threads(pid);
  const double t0 = NowMs();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const auto after = Threads(pid);
  const double perSecond = 1000.0 / (NowMs() - t0);
  double process = 0, main = 0, sound = 0;
  for (const auto& [tid, t] : after) {
    const auto was = before.find(tid);
    const double ms = (t.ms - (was != before.end() ? was->second.ms : 0)) * perSecond;
    process += ms;
    if (tid == std::to_string(pid)) main = ms;
    if (t.name.rfind("SDLAudio", 0) == 0 || t.name.rfind("SDLHotplug", 0) == 0) sound += ms;
  }
  ed.rest.process.push_back(process);
  ed.rest.main.push_back(main);
  ed.rest.sound.push_back(sound);
  ed.rest.load.push_back(bench::LoadAverage());
  kill(pid, SIGTERM);
  if (xvfb::WaitEnd(pid, 30000) == -1) xvfb::Stop(pid);
  return true;
}

void Print(const char* what, const std::vector<sEditor>& editors, std::vector<double> sFigures::*field) {
  std::printf("%-46s", what);
  for (const sEditor& e : editors)
    std::printf("  %8.3f (load %5.2f)", bench::Median(e.rest.*field), bench::Median(e.rest.load));
  std::printf("\n");
}

// The editor builds' rounds at rest; false when one could not be run.
bool MeasureRest(double seconds, int rounds, const char* driver) {
  bench::sSampleRun run;
  if (!bench::MakeSampleRun(QM_BENCH_SAMPLE_DIR, run)) return false;
  // The last run left the meadow open.
  fs::current_path(run.project);
  cEditorProgramParts program;
  program.Install();
  fs::create_directories("e_data");
  EditConfig.SetDefault();
  EditConfig.m_strStagePath.Set(kStagePath);
  const bool saved = EditConfig.Save(EDIT_CONFIG_PATH) == 1;
  fs::current_path(run.dir);
  bool ok = saved;
  {
    xvfb::Server server("1280x1024x24");
    Display* d = server.display().empty() ? nullptr : XOpenDisplay(server.display().c_str());
    if (!d || !xtest::Available(d)) {
      std::fprintf(stderr, "no X display with XTest (is Xvfb on PATH?)\n");
      ok = false;
    }
    const std::vector<std::string> vars{
        "DISPLAY=" + server.display(), "SDL_VIDEODRIVER=x11", std::string("SDL_AUDIODRIVER=") + driver,
        "XDG_RUNTIME_DIR=" + run.runtime.string(), "XDG_CONFIG_HOME=" + (run.dir / "config").string()};
    std::vector<sEditor> editors;
    if (const char* other = std::getenv("QM_BENCH_EDITOR"); other && *other) editors.push_back(sEditor{other, {}});
    editors.push_back(sEditor{QM_BENCH_EDITOR_PROGRAM, {}});
    for (int r = 0; r < rounds && ok; ++r) {
      for (sEditor& e : editors) ok = ok && Round(e, d, run.project, vars, run.dir / "editor.txt", seconds);
    }
    if (ok) {
      std::printf("the editor at rest, its database window on the animation page, sound driver %s,\n", driver);
      std::printf("%.1f s a round, %d rounds, medians, ms of processor time per second:\n", seconds, rounds);
      std::printf("%-46s", "");
      for (const sEditor& e : editors) std::printf("  %-22s", &e == &editors.back() ? "this build" : "QM_BENCH_EDITOR");
      std::printf("\n");
      Print("whole process (aim <= 1)", editors, &sFigures::process);
      Print("  its main thread", editors, &sFigures::main);
      Print("  SDL's sound threads", editors, &sFigures::sound);
    }
    if (d) XCloseDisplay(d);
  }
  std::error_code error;
  fs::remove_all(run.dir, error);
  return ok;
}

// --- the first sound after a rest -------------------------------------------------------

// A twentieth of a second of a tone, 8 bits at 22,050 Hz, as the game's effects are.
LPDIRECTSOUNDBUFFER MakeSound(LPDIRECTSOUND ds) {
  WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 22050, 22050, 1, 8, 0};
  DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_STATIC | DSBCAPS_GLOBALFOCUS, 1102, 0, &format};
  LPDIRECTSOUNDBUFFER sound = nullptr;
  if (FAILED(ds->CreateSoundBuffer(&desc, &sound, nullptr))) return nullptr;
  void* bytes = nullptr;
  DWORD size = 0;
  if (SUCCEEDED(sound->Lock(0, 0, &bytes, &size, nullptr, nullptr, DSBLOCK_ENTIREBUFFER))) {
    for (DWORD i = 0; i < size; ++i) static_cast<unsigned char*>(bytes)[i] = (i / 25) % 2 ? 0xE0 : 0x20;
    sound->Unlock(bytes, size, nullptr, 0);
  }
  return sound;
}

// Milliseconds from Play to the first samples mixed (the buffer's play position moving),
// once the sound before it has ended; -1 when nothing was mixed within two seconds.
double PlayToMixedMs(LPDIRECTSOUNDBUFFER sound) {
  DWORD status = DSBSTATUS_PLAYING;
  Poll(5000, [&] { return sound->GetStatus(&status) == DS_OK && !(status & DSBSTATUS_PLAYING); });
  sound->SetCurrentPosition(0);
  const double t0 = NowMs();
  sound->Play(0, 0, 0);
  DWORD position = 0;
  while (position == 0 && NowMs() - t0 < 2000) {
    sound->GetCurrentPosition(&position, nullptr);
    if (position == 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return position ? NowMs() - t0 : -1;
}

// The plays of one output: the sleeping one waits for its device to sleep before each
// play; the running one plays at a different moment of the device's period each time.
std::vector<double> FirstSoundMs(bool onDemand, int plays) {
  std::vector<double> figures;
  if (!(onDemand ? SdlAudioOpenOnDemand() : SdlAudioOpen())) return figures;
  LPDIRECTSOUND ds = nullptr;
  LPDIRECTSOUNDBUFFER sound = nullptr;
  if (SUCCEEDED(DirectSoundCreate(nullptr, &ds, nullptr))) sound = MakeSound(ds);
  for (int i = 0; sound && i < plays; ++i) {
    if (onDemand) {
      Poll(10000, [] { return !SdlAudioDeviceRunning(); });
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(100 + 7 * i));
    }
    figures.push_back(PlayToMixedMs(sound));
  }
  if (sound) sound->Release();
  if (ds) ds->Release();
  SdlAudioClose();
  return figures;
}

void MeasureFirstSound(const char* driver, int plays) {
  const std::vector<double> asleep = FirstSoundMs(true, plays), running = FirstSoundMs(false, plays);
  if (asleep.empty() || running.empty()) {
    std::printf("the first sound after a rest: no device opened with the driver %s\n", driver);
    return;
  }
  auto worst = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
  std::printf("the first sound after a rest, sound driver %s, %d plays, ms from Play to its first samples mixed:\n",
              driver, plays);
  std::printf("  the editor's output, its device asleep   median %7.2f  worst %7.2f  (a frame: 16.7)\n",
              bench::Median(asleep), worst(asleep));
  std::printf("  the game's output, its device running    median %7.2f  worst %7.2f  (load %.2f)\n",
              bench::Median(running), worst(running), bench::LoadAverage());
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 5.0;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const char* set = std::getenv("SDL_AUDIODRIVER");
  const std::string driver = set && *set ? set : "dummy";
  setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
  const bool ok = MeasureRest(seconds, rounds, driver.c_str());
  // In a folder of its own: SDL's disk driver writes its file into the current one.
  const fs::path dir = bench::MakeTempFolder();
  if (dir.empty()) return 1;
  fs::current_path(dir);
  MeasureFirstSound(driver.c_str(), 20);
  fs::current_path(dir.parent_path());
  std::error_code error;
  fs::remove_all(dir, error);
  return ok ? 0 : 1;
}
