// The idle main thread of a program with a window: its message loop runs for a second
// with nothing to do, then while another thread presents 60 frames a second (a game's
// title screen), each way the window layer can wait between messages (and sleeping in SDL
// once more, idle with a game controller attached):
//   pump every 10 ms  the host's events are looked at whenever a 10 ms wait runs out
//   sleep in SDL      the thread sleeps in SDL until an event, a post or a frame wakes it
// Prints the thread's processor time, its wake-ups (the passes of its loop that looked at
// the host) and its voluntary context switches (every time it blocked, also inside SDL's
// calls to the display) per second. Needs a display (Xvfb will do).
//
//   bench_idle [seconds]
#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "bench/bench_clock.h"
#include "platform/core/threads.h"
#include "platform/host/host.h"
#include "platform/host/host_sdl.h"
#include "platform/ui/winuser.h"

namespace {

std::atomic<long> g_pumps{0};

long ContextSwitches() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_nvcsw;
}

// Runs the calling thread's message loop for `seconds` (another thread ends it with a
// quit) while `fps` frames a second are presented (0: none); prints one row.
void Measure(const char* mode, const char* load, double seconds, int fps) {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  const DWORD self = GetCurrentThreadId();
  std::atomic<bool> stop{false};
  const long pumps0 = g_pumps.load(), switches0 = ContextSwitches();
  const double cpu0 = bench::ThreadCpuMs();
  const auto start = std::chrono::steady_clock::now();
  std::thread other([&] {
    std::vector<std::uint32_t> frame(640 * 480, 0xFF204080u);
    const auto end =
        start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    auto next = start;
    while (std::chrono::steady_clock::now() < end && !stop) {
      if (fps > 0) {
        next += std::chrono::microseconds(1000000 / fps);
        std::this_thread::sleep_until(std::min(next, end));
        HostPresentFrame(frame.data(), 640, 480);
      } else {
        std::this_thread::sleep_until(end);
      }
    }
    PostThreadMessageA(self, WM_QUIT, 0, 0);
  });
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = bench::ThreadCpuMs() - cpu0;
  const long pumps = g_pumps.load() - pumps0, switches = ContextSwitches() - switches0;
  stop = true;
  other.join();
  std::printf("%-16s %-18s cpu %6.2f %%   wake-ups %7.1f /s   context switches %7.1f /s\n", mode, load,
              cpu / (wall * 10.0), static_cast<double>(pumps) / wall, static_cast<double>(switches) / wall);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 1.0;
  WNDCLASSA wc{};
  wc.lpfnWndProc = &DefWindowProcA;
  wc.lpszClassName = "BenchIdle";
  RegisterClassA(&wc);
  HWND top = CreateWindowExA(0, "BenchIdle", "bench_idle", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                             nullptr, nullptr);
  if (!top || !HostCreateWindow("bench_idle", 640, 480, false, false)) {
    std::fprintf(stderr, "bench_idle: no window can be opened (is there a display?)\n");
    return 1;
  }
  HostSdlBindWindow(static_cast<HostWindowId>(reinterpret_cast<std::uintptr_t>(top)));
  UiSetHostPump([] {
    HostPumpEvents();
    ++g_pumps;
  });
  std::printf("the main thread's message loop, %.1f s each\n", seconds);
  Measure("pump every 10 ms", "idle", seconds, 0);
  Measure("pump every 10 ms", "60 frames a second", seconds, 60);
  UiSetHostWait(&HostSdlWaitEvents, &HostSdlWake);
  Measure("sleep in SDL", "idle", seconds, 0);
  Measure("sleep in SDL", "60 frames a second", seconds, 60);
  // A game controller attached (SDL's virtual one): the devices are read when asked for,
  // so SDL need not poll them while the thread sleeps.
  if (HostSdlOpenJoysticks() && SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0) >= 0) {
    Measure("sleep in SDL", "idle, a joystick", seconds, 0);
  }
  HostSdlCloseJoysticks();
  UiSetHostPump(nullptr);
  HostSdlBindWindow(0);
  DestroyWindow(top);
  HostDestroyWindow();
  return 0;
}
