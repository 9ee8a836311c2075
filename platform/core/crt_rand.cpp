/*
 * Steps a 32-bit state that wraps on overflow; from 1 it becomes 2745024, so the first result is
 * 41.
 */
#include "platform/core/crt_rand.h"

namespace crt {

namespace {
thread_local std::uint32_t t_state = 1;
}

int rand() {
  t_state = t_state * 214013u + 2531011u;
  return static_cast<int>((t_state >> 16) & 0x7FFFu);
}

void srand(unsigned seed) { t_state = static_cast<std::uint32_t>(seed); }

std::uint32_t getstate() { return t_state; }

void setstate(std::uint32_t state) { t_state = state; }

}  // namespace crt
