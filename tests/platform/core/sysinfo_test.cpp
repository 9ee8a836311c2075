#include "platform/core/sysinfo.h"

#include <gtest/gtest.h>

namespace {

TEST(SysInfo, MemoryFiguresAreClampedTo32Bits) {
  const char* meminfo =
      "MemTotal:       16318852 kB\n"
      "MemFree:          812000 kB\n"
      "MemAvailable:    1048576 kB\n"
      "SwapTotal:       4194304 kB\n"
      "SwapFree:        4194304 kB\n";
  MEMORYSTATUS m{};
  m.dwLength = sizeof(m);
  FillMemoryStatus(meminfo, 3ull << 30, 1ull << 30, &m);
  EXPECT_EQ(m.dwLength, sizeof(m));
  EXPECT_EQ(m.dwTotalPhys, 0xFFFFFFFFu);  // 15.5 GB reads as 4 GB - 1
  EXPECT_EQ(m.dwAvailPhys, 1073741824u);  // 1 GB fits
  EXPECT_EQ(m.dwTotalPageFile, 0xFFFFFFFFu);
  EXPECT_EQ(m.dwAvailPageFile, 0xFFFFFFFFu);  // 1 GB + 4 GB of swap
  EXPECT_EQ(m.dwTotalVirtual, 3221225472u);
  EXPECT_EQ(m.dwAvailVirtual, 2147483648u);
  EXPECT_EQ(m.dwMemoryLoad, 93u);
}

// The 64-bit figures keep what the 32-bit ones cap: 12 GB available reads 12 GB.
TEST(SysInfo, The64BitFiguresAreNotCapped) {
  MEMORYSTATUSEX m{};
  FillMemoryStatusEx("MemTotal: 16777216 kB\nMemAvailable: 12582912 kB\nSwapTotal: 0 kB\n", 1ull << 47, 1ull << 30, &m);
  EXPECT_EQ(m.ullTotalPhys, 16ull << 30);
  EXPECT_EQ(m.ullAvailPhys, 12ull << 30);
  EXPECT_EQ(m.ullAvailVirtual, (1ull << 47) - (1ull << 30));
  EXPECT_EQ(m.dwMemoryLoad, 25u);
}

// A test sets the available amount: both calls report it (the 32-bit one capped), and
// clearing it brings back the machine's figure.
TEST(SysInfo, ATestSetsTheAvailablePhysicalMemory) {
  MEMORYSTATUSEX ex{};
  EXPECT_FALSE(GlobalMemoryStatusEx(&ex));  // the length must be set
  ex.dwLength = sizeof(ex);
  ASSERT_TRUE(GlobalMemoryStatusEx(&ex));
  const ULONGLONG machine = ex.ullAvailPhys;
  for (ULONGLONG fake : {ULONGLONG{100} << 20, ULONGLONG{6} << 30, ULONGLONG{1} << 42}) {
    SetAvailablePhysicalMemoryForTest(&fake);
    ASSERT_TRUE(GlobalMemoryStatusEx(&ex));
    EXPECT_EQ(ex.ullAvailPhys, fake);
    EXPECT_GE(ex.ullTotalPhys, fake);
    MEMORYSTATUS m{};
    GlobalMemoryStatus(&m);
    EXPECT_EQ(m.dwAvailPhys, ClampTo32(fake));
  }
  SetAvailablePhysicalMemoryForTest(nullptr);
  ASSERT_TRUE(GlobalMemoryStatusEx(&ex));
  EXPECT_NE(ex.ullAvailPhys, ULONGLONG{1} << 42);
  EXPECT_GT(machine, 0u);
}

TEST(SysInfo, OlderKernelsWithoutMemAvailableAndOddSources) {
  MEMORYSTATUS m{};
  FillMemoryStatus("MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 50 kB\nCached: 250 kB\n", 100, 500, &m);
  EXPECT_EQ(m.dwTotalPhys, 1024000u);
  EXPECT_EQ(m.dwAvailPhys, 409600u);
  EXPECT_EQ(m.dwMemoryLoad, 60u);
  EXPECT_EQ(m.dwAvailVirtual, 0u);  // more in use than the limit: none left, no wrap
  FillMemoryStatus("", 0, 0, &m);
  EXPECT_EQ(m.dwTotalPhys, 0u);
  EXPECT_EQ(m.dwMemoryLoad, 0u);
}

TEST(SysInfo, ClampTo32) {
  const struct {
    std::uint64_t in;
    DWORD out;
  } cases[] = {{0, 0}, {0xFFFFFFFEull, 0xFFFFFFFEu}, {0xFFFFFFFFull, 0xFFFFFFFFu}, {1ull << 40, 0xFFFFFFFFu}};
  for (const auto& c : cases) EXPECT_EQ(ClampTo32(c.in), c.out);
}

TEST(SysInfo, TheLiveSourcesAnswer) {
  MEMORYSTATUS m{};
  GlobalMemoryStatus(&m);
  EXPECT_GT(m.dwTotalPhys, 0u);
  OSRelease os;
  ASSERT_TRUE(ReadOSRelease(&os));
  EXPECT_FALSE(os.sysname.empty());
#if defined(__x86_64__) || defined(__i386__)
  CpuIdentity cpu = ReadCpuIdentity();
  EXPECT_EQ(cpu.vendor.size(), 12u);
  EXPECT_TRUE(cpu.sse2);  // every x86-64 processor has it
  std::uint64_t t0 = 0, t1 = 0;
  EXPECT_TRUE(ReadTimeStampCounter(&t0));
  ReadTimeStampCounter(&t1);
  EXPECT_GE(t1, t0);
#endif
}

}  // namespace
