// The present path: a finished 640x480 back buffer turned into the host's frame, in each
// depth, the way it went before (converted into the device's buffer, then copied into
// the host's frame store) and in one pass (converted into a buffer the store then takes
// by swapping). Prints milliseconds per present (minimum and median over the rounds).
//
//   bench_present [presents per round] [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/gfx/swcore.h"
#include "platform/host/host.h"

namespace {

double Ms(int n, const std::function<void()>& present) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) present();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / n;
}

void Report(const char* name, std::vector<double>& copy, std::vector<double>& swap) {
  std::sort(copy.begin(), copy.end());
  std::sort(swap.begin(), swap.end());
  std::printf("%-9s %7.3f %7.3f     %7.3f %7.3f   %5.2f\n", name, copy.front(), copy[copy.size() / 2], swap.front(),
              swap[swap.size() / 2], swap[swap.size() / 2] / copy[copy.size() / 2]);
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
  std::printf("present of a 640x480 frame, %d rounds of %d, ms per present\n", rounds, n);
  std::printf("depth     convert+copy min/median   one pass min/median   ratio\n");
  const struct {
    const char* name;
    gfxsw::Fmt fmt;
  } depths[] = {{"8 bits", gfxsw::Fmt::P8}, {"16 bits", gfxsw::Fmt::R5G6B5}, {"32 bits", gfxsw::Fmt::X8R8G8B8}};
  PALETTEENTRY palette[256];
  for (int i = 0; i < 256; ++i) palette[i] = PALETTEENTRY{BYTE(i), BYTE(255 - i), BYTE(i * 7), 0};
  for (const auto& d : depths) {
    gfxsw::Buffer back;
    if (!back.Allocate(640, 480, d.fmt)) return 1;
    for (size_t i = 0; i < back.mem.size(); ++i) back.mem[i] = static_cast<std::uint8_t>(i * 31 + (i >> 9));
    const PALETTEENTRY* pal = d.fmt == gfxsw::Fmt::P8 ? palette : nullptr;
    HostPixels frame;
    std::vector<double> copy, swap;
    for (int r = 0; r < rounds; ++r) {
      copy.push_back(Ms(n, [&] {
        gfxsw::ToXRGB(back, pal, frame);
        HostPresentFrame(frame.data(), back.width, back.height);
      }));
      swap.push_back(Ms(n, [&] {
        gfxsw::ToXRGB(back, pal, frame);
        HostPresentFrameSwap(frame, back.width, back.height);
      }));
    }
    Report(d.name, copy, swap);
  }
  return 0;
}
