// The random sequence of the C library the original programs were built with:
// x = x * 214013 + 2531011, result (x >> 16) & 0x7FFF. Each thread has its own state,
// seeded 1 when the thread starts, as in that library's multithreaded form. Replays
// and shot spreads depend on this exact sequence, so it never comes from the host's
// rand(). The names live in namespace crt so they never clash with the host's.
#pragma once

#include <cstdint>

namespace crt {

constexpr int RAND_MAX_VALUE = 0x7FFF;

// The next value, 0..RAND_MAX_VALUE.
int rand();
void srand(unsigned seed);
// The calling thread's generator state, read and put back whole (a state digest, and a
// sequence that must continue unchanged around a nested loop).
std::uint32_t getstate();
void setstate(std::uint32_t state);

}  // namespace crt
