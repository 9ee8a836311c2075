// bench_audio_open [ROUNDS]: the programs' sound output opened and closed as a start opens
// it (platform/host/sdl_audio.h), with SDL's own choice of driver and device (none where
// the machine has no sound device; SDL_AUDIODRIVER still chooses). Each round runs in a
// fresh process, as each start does, so that every round loads the driver's libraries
// again. Per round, the processor time of the whole process (every thread it ran, those
// that ended too) and the wall clock:
//   - of the open, which the start waits for;
//   - of the close, which a program does at its end (after a device that did not open,
//     the first close, as the subsystem stays up until then).
// Figures are medians over the rounds, with the machine's load average beside them.
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/bench_clock.h"
#include "platform/host/sdl_audio.h"

namespace {

double ClockMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct sRound {
  double openCpu = 0, openWall = 0, closeCpu = 0, closeWall = 0;
  int opened = 0;
};

// One open and close in this process.
sRound Measure() {
  sRound r;
  double cpu = ClockMs(CLOCK_PROCESS_CPUTIME_ID), wall = ClockMs(CLOCK_MONOTONIC);
  r.opened = SdlAudioOpen() ? 1 : 0;
  r.openCpu = ClockMs(CLOCK_PROCESS_CPUTIME_ID) - cpu;
  r.openWall = ClockMs(CLOCK_MONOTONIC) - wall;
  cpu = ClockMs(CLOCK_PROCESS_CPUTIME_ID);
  wall = ClockMs(CLOCK_MONOTONIC);
  SdlAudioClose();
  r.closeCpu = ClockMs(CLOCK_PROCESS_CPUTIME_ID) - cpu;
  r.closeWall = ClockMs(CLOCK_MONOTONIC) - wall;
  return r;
}

// A round in a child process; false when it did not report.
bool RunRound(sRound& round) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    const sRound r = Measure();
    const bool written = write(fds[1], &r, sizeof r) == static_cast<ssize_t>(sizeof r);
    _exit(written ? 0 : 1);
  }
  close(fds[1]);
  const bool read = child > 0 && ::read(fds[0], &round, sizeof round) == static_cast<ssize_t>(sizeof round);
  close(fds[0]);
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  return read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
  if (rounds < 1) {
    std::fprintf(stderr, "usage: bench_audio_open [ROUNDS]\n");
    return 2;
  }
  std::vector<double> openCpu, openWall, closeCpu, closeWall, loads;
  int opened = 0;
  for (int i = 0; i < rounds; ++i) {
    sRound r;
    loads.push_back(bench::LoadAverage());
    if (!RunRound(r)) {
      std::fprintf(stderr, "round %d did not report\n", i + 1);
      return 1;
    }
    openCpu.push_back(r.openCpu);
    openWall.push_back(r.openWall);
    closeCpu.push_back(r.closeCpu);
    closeWall.push_back(r.closeWall);
    opened += r.opened;
  }
  const double load = bench::Median(loads);
  std::printf("the sound output in a fresh process, %d rounds, medians (a device opened in %d)\n", rounds, opened);
  std::printf("open:  processor time %7.2f ms, wall %7.2f ms  load %5.1f\n", bench::Median(openCpu),
              bench::Median(openWall), load);
  std::printf("close: processor time %7.2f ms, wall %7.2f ms  load %5.1f\n", bench::Median(closeCpu),
              bench::Median(closeWall), load);
  return 0;
}
