// The cost of showing a 640x480 frame in a window, each way SDL can, in one run:
//   window surface    the pixels copied into the window's own surface, the changed
//                     rectangle sent to the display (the editor's windows)
//   software renderer a streaming texture, copied, presented (SDL's own software drawing)
//   OpenGL renderer   the same through OpenGL (on a machine without a graphics card, a
//                     software GL stack)
// Per present: the processor time of the whole process (GL draws on threads of its own),
// the wall time, and beside each way the resident memory and threads it added when it
// was set up. The floor is one plain copy of the frame's pixels. A way that cannot be set
// up here is reported so. Needs a display (Xvfb will do).
//
//   bench_present_gl [presents per round] [rounds]
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_clock.h"

namespace {

constexpr int kW = 640, kH = 480;

double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double WallMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// A field of /proc/self/status ("VmRSS" in kB, "Threads").
long Status(const char* name) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string key = std::string(name) + ":";
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
  }
  return -1;
}

struct sFigures {
  double cpu = 0, wall = 0;   // medians, ms per present
  long rss = 0, threads = 0;  // while it was set up
};

// Rounds of n presents; the frame changes before each.
sFigures Measure(int n, int rounds, std::vector<std::uint32_t>& frame, const std::function<bool()>& present) {
  std::vector<double> cpu, wall;
  for (int r = 0; r < rounds; ++r) {
    const double c0 = ProcessCpuMs(), w0 = WallMs();
    for (int i = 0; i < n; ++i) {
      frame[static_cast<size_t>((r * n + i) % static_cast<int>(frame.size()))] ^= 0x00FFFFFFu;
      if (!present()) return sFigures{-1, -1, 0, 0};
    }
    cpu.push_back((ProcessCpuMs() - c0) / n);
    wall.push_back((WallMs() - w0) / n);
  }
  return sFigures{bench::Median(cpu), bench::Median(wall), Status("VmRSS"), Status("Threads")};
}

void Row(const char* way, const sFigures& f, long rss0, long threads0) {
  if (f.cpu < 0) {
    std::printf("%-20s cannot be set up here\n", way);
    return;
  }
  std::printf("%-20s %8.3f %8.3f   %+7.1f MB %+4ld threads\n", way, f.cpu, f.wall, (f.rss - rss0) / 1024.0,
              f.threads - threads0);
}

// Pumps SDL until the window has been shown (its first expose), a second at most.
void Settle() {
  const double until = WallMs() + 1000;
  SDL_Event e;
  while (WallMs() < until) {
    while (SDL_PollEvent(&e)) {
    }
    SDL_Delay(10);
  }
}

sFigures ThroughSurface(int n, int rounds, std::vector<std::uint32_t>& frame) {
  SDL_Window* window = SDL_CreateWindow("bench_present_gl surface", 0, 0, kW, kH, SDL_WINDOW_SHOWN);
  if (!window) return sFigures{-1, -1, 0, 0};
  Settle();
  const sFigures f = Measure(n, rounds, frame, [&] {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return false;
    const SDL_Rect r{0, 0, std::min(kW, surface->w), std::min(kH, surface->h)};
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_ARGB8888, frame.data(), kW * 4, surface->format->format,
                      surface->pixels, surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    return SDL_UpdateWindowSurfaceRects(window, &r, 1) == 0;
  });
  SDL_DestroyWindow(window);
  return f;
}

sFigures ThroughRenderer(int n, int rounds, std::vector<std::uint32_t>& frame, const char* driver) {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
  SDL_Window* window = SDL_CreateWindow("bench_present_gl renderer", 0, 0, kW, kH, SDL_WINDOW_SHOWN);
  if (!window) return sFigures{-1, -1, 0, 0};
  const bool software = std::strcmp(driver, "software") == 0;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED);
  SDL_RendererInfo info{};
  SDL_Texture* texture = nullptr;
  if (renderer && SDL_GetRendererInfo(renderer, &info) == 0 && std::strcmp(info.name, driver) == 0) {
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kW, kH);
  }
  sFigures f{-1, -1};
  if (texture) {
    Settle();
    f = Measure(n, rounds, frame, [&] {
      if (SDL_UpdateTexture(texture, nullptr, frame.data(), kW * 4) != 0) return false;
      SDL_RenderClear(renderer);
      SDL_RenderCopy(renderer, texture, nullptr, nullptr);
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
      }
      SDL_RenderPresent(renderer);
      return true;
    });
  }
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bench_present_gl: no display (%s)\n", SDL_GetError());
    return 1;
  }
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  std::vector<std::uint32_t> frame(static_cast<size_t>(kW) * kH);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u);

  std::printf("showing a %dx%d frame in a window (%s), %d rounds of %d, medians\n", kW, kH, SDL_GetCurrentVideoDriver(),
              rounds, n);
  std::printf("%-20s %8s %8s   %s\n", "way", "cpu ms", "wall ms", "set-up added");
  std::vector<std::uint32_t> copy(frame.size());
  const sFigures floor = Measure(n, rounds, frame, [&] {
    std::copy(frame.begin(), frame.end(), copy.begin());
    return true;
  });
  std::printf("%-20s %8.3f %8.3f\n", "floor: one copy", floor.cpu, floor.wall);
  // What each way holds while it is set up, beside the process before any window (a GL
  // stack, once loaded, stays: it comes last).
  const long rss = Status("VmRSS"), threads = Status("Threads");
  Row("window surface", ThroughSurface(n, rounds, frame), rss, threads);
  Row("software renderer", ThroughRenderer(n, rounds, frame, "software"), rss, threads);
  Row("OpenGL renderer", ThroughRenderer(n, rounds, frame, "opengl"), rss, threads);
  SDL_Quit();
  return 0;
}
