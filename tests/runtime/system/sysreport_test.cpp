/*
 * Checks the system report against a made-up machine whose OS, memory, processor, clock and disk
 * answers are fixed, so the expected texts and numbers are exact. The fixture installs the five
 * fakes before a test and passes null afterwards to take them out again. Disk size and success are
 * file-level variables, reset in SetUp, which a test can change between calls. The last test
 * stands outside the fixture, because it measures the real processor clock and can only check a
 * range.
 */
#include "runtime/system/sysreport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/time.h"
#include "runtime/base/log.h"
#include "support/runtime_folder.h"
#include "support/temp_folder.h"

namespace {

bool FakeOS(OSRelease* os) {
  *os = OSRelease{"Linux", "6.1.0-test", "x86_64"};
  return true;
}
void FakeMemory(MEMORYSTATUS* m) {
  m->dwTotalPhys = 1024u << 20;
  m->dwAvailPhys = 512u << 20;
  m->dwTotalVirtual = 0xFFFFFFFFu;
  m->dwAvailVirtual = 5u << 20;
}
CpuIdentity FakeCpu() {
  CpuIdentity c;
  c.vendor = "GenuineIntel";
  c.brand = "Test CPU @ 3.00GHz";
  c.sse = c.sse2 = true;
  return c;
}
double FakeClock() { return 2999999999.0; }
ULONGLONG s_diskBytes = 0;
bool s_diskOk = true;
bool FakeDisk(const char*, ULONGLONG* bytes) {
  *bytes = s_diskBytes;
  return s_diskOk;
}

class SystemReport : public ::testing::Test {
 protected:
  void SetUp() override {
    const SYSTEMSOURCES fake = {&FakeOS, &FakeMemory, &FakeCpu, &FakeClock, &FakeDisk};
    SetSystemSources(&fake);
    s_diskBytes = 3ull << 30;
    s_diskOk = true;
    ASSERT_FALSE(folder_.Path().empty());
    dir_ = folder_.Path().string();
    ResetLogsForTest();
  }
  void TearDown() override {
    SetSystemSources(nullptr);
    ResetLogsForTest();
  }
  TempFolder folder_{TempFolder::Stay};
  std::string dir_;
};

TEST_F(SystemReport, LinesInTheReportFile) {
  ScopedRuntimeFolder runtime(dir_);
  std::string path = dir_ + "/Report_Game.txt";
  EXPECT_EQ(WriteSystemInfo(), 0);  // no report file yet
  ASSERT_EQ(OpenReportFile(path.c_str()), 1);
  ASSERT_EQ(WriteSystemInfo(), 1);
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // Sizes are bytes divided by 1048576 and rounded: 0xFFFFFFFF becomes 4096.000, and the fake
  // disk's 3 GiB, clamped to 2147483647 bytes, becomes 2048. The clock is truncated instead, so
  // 2999999999 Hz is written as 2999.
  EXPECT_EQ(text.str(),
            "OS : Linux 6.1.0-test x86_64\r\n"
            "CPU : GenuineIntel Test CPU @ 3.00GHz 2999\r\n"
            "Mem Total : 1024.000MB\r\n"
            "Mem Free : 512MB\r\n"
            "Vir Total : 4096.000MB\r\n"
            "Vir Free :   5MB\r\n"
            "HD Free : 2048MB\r\n"
            "Runtime : " +
                dir_ + "/quillmoor\r\n");
}

TEST_F(SystemReport, DiskFreeIsClampedToTheLargest32BitCount) {
  const struct {
    ULONGLONG bytes;
    bool ok;
    int result;
  } cases[] = {
      {0, true, 0},
      {2147483647ull, true, 2147483647},
      {2147483648ull, true, 2147483647},
      {1ull << 40, true, 2147483647},
      {12345, false, 0},
  };
  for (const auto& c : cases) {
    s_diskBytes = c.bytes;
    s_diskOk = c.ok;
    EXPECT_EQ(GetDiskFree(nullptr), c.result) << c.bytes;
  }
}

TEST_F(SystemReport, VersionCountsAsAModernWindows) {
  int major = 0, minor = 0;
  char small[8];
  // Eight bytes hold seven characters and the terminator, and the result counts the characters
  // written. The call without a buffer returns the length of the whole text, 23 for "Linux
  // 6.1.0-test x86_64", and accepts null for both numbers.
  EXPECT_EQ(GetOSVersionText(small, sizeof(small), &major, &minor), 7);
  EXPECT_STREQ(small, "Linux 6");
  EXPECT_EQ(GetOSVersionText(nullptr, 0, nullptr, nullptr), 23);
  EXPECT_EQ(major, 6);
  EXPECT_EQ(minor, 1);
  // The fake release is 6.1. {7, 0} fails although minor 1 is above 0, because the major number
  // decides first.
  const struct {
    int major, minor;
    bool atLeast;
  } cases[] = {{5, 1, true}, {6, 0, true}, {6, 1, true}, {6, 2, false}, {7, 0, false}};
  for (const auto& c : cases) EXPECT_EQ(IsOSVersionAtLeast(c.major, c.minor), c.atLeast) << c.major << "." << c.minor;
}

TEST_F(SystemReport, CpuInfoTakesIdentityFlagsAndClock) {
  CPUINFO cpu;
  GetCPUInfo(&cpu);
  EXPECT_STREQ(cpu.szVendor, "GenuineIntel");
  EXPECT_STREQ(cpu.szBrand, "Test CPU @ 3.00GHz");
  EXPECT_EQ(cpu.bMMX, 0);
  EXPECT_EQ(cpu.bSSE, 1);
  EXPECT_EQ(cpu.bSSE2, 1);
  EXPECT_EQ(cpu.b3DNow, 0);
  EXPECT_DOUBLE_EQ(cpu.dClock, 2999999999.0);
  MEMORYSTATUS m;
  GetMemoryStatus(&m);
  // FakeMemory leaves dwLength alone, so the size has to come from GetMemoryStatus itself.
  EXPECT_EQ(m.dwLength, sizeof(MEMORYSTATUS));
}

// The live clock: the time-stamp counter's rate against the performance counter, also
// while the program clock stands still (the manual clock of tests): a rate a processor of
// this century has, or 0 where there is no such counter.
TEST(SystemReportLiveClock, MeasuresAPlausibleRateWithTheProgramClockStopped) {
  SetSystemSources(nullptr);
  std::uint64_t ticks = 0;
  const bool counter = ReadTimeStampCounter(&ticks);
  for (const bool manual : {false, true}) {
    SetManualClock(manual, 0);
    // In the manual round the program clock stays at 0 during the measurement, so a rate based on
    // it would have no elapsed time to divide by.
    const double hz = MeasureCPUClock();
    SetManualClock(false, 0);
    if (counter) {
      EXPECT_GT(hz, 1e8) << manual;
      EXPECT_LT(hz, 1e11) << manual;
    } else {
      EXPECT_EQ(hz, 0) << manual;
    }
  }
}

}  // namespace
