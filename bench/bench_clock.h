// The clocks and figures the benchmarks share.
#pragma once

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <fstream>
#include <thread>
#include <vector>

namespace bench {

// The processor time of the calling thread in milliseconds: on a busy machine it shows the
// work itself, where the wall clock also counts the waits for a processor.
inline double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The wall clock in milliseconds (steady: for spans).
inline double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Polls every stepMs until test holds (true) or maxMs passed (false).
template <class F>
bool Poll(int maxMs, F&& test, int stepMs = 2) {
  const double until = NowMs() + maxMs;
  for (;;) {
    if (test()) return true;
    if (NowMs() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(stepMs));
  }
}

// The machine's load average over the last minute (-1 when it cannot be read), to print
// beside a figure.
inline double LoadAverage() {
  std::ifstream in("/proc/loadavg");
  double load = -1;
  in >> load;
  return load;
}

// The middle figure (the upper of the two middle ones of an even count); 0 for none.
inline double Median(const std::vector<double>& figures) {
  if (figures.empty()) return 0;
  std::vector<double> v = figures;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

}  // namespace bench
