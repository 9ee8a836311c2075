/*
 * Checks crt::rand against known first values and a separate calculation, then that each thread
 * has a state of its own.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "platform/core/crt_rand.h"

namespace {

// The sequence computed here from the formula in 64-bit arithmetic, apart from the
// code under test.
int Reference(std::uint64_t seed, int index) {
  std::uint64_t x = seed;
  int value = 0;
  for (int i = 0; i <= index; ++i) {
    // Seed 1 gives 214013 + 2531011 = 2745024, and 2745024 >> 16 is 41, the first value expected
    // below. x starts each step under 2^32, so the product cannot overflow 64 bits.
    x = (x * 214013ull + 2531011ull) % 4294967296ull;
    value = static_cast<int>((x >> 16) % 32768ull);
  }
  return value;
}

TEST(CrtRand, FirstValuesWithSeedOne) {
  crt::srand(1);
  const int expected[] = {41, 18467, 6334, 26500, 19169};
  for (int want : expected) EXPECT_EQ(crt::rand(), want);
}

TEST(CrtRand, States9999And10000MatchTheFormula) {
  for (unsigned seed : {1u, 12345u, 0xFFFFFFFFu}) {
    crt::srand(seed);
    int at9999 = 0, at10000 = 0;
    for (int i = 0; i <= 10000; ++i) {
      int v = crt::rand();
      if (i == 9999) at9999 = v;
      if (i == 10000) at10000 = v;
    }
    EXPECT_EQ(at9999, Reference(seed, 9999)) << "seed " << seed;
    EXPECT_EQ(at10000, Reference(seed, 10000)) << "seed " << seed;
  }
}

TEST(CrtRand, EachThreadStartsAtSeedOneAndKeepsItsOwnState) {
  crt::srand(777);
  crt::rand();
  int firstInThread = -1;
  // Joined before the value is read; a new thread starts as if seeded with 1, hence 41.
  std::thread([&] { firstInThread = crt::rand(); }).join();
  EXPECT_EQ(firstInThread, 41);
  EXPECT_EQ(crt::rand(), Reference(777, 1));  // untouched by the other thread
}

}  // namespace
