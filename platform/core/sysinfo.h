// Facts about the machine for the system report, from Linux sources.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/wintypes.h"

// The memory figures of a 32-bit Windows program: every amount is a 32-bit count of
// bytes, and an amount of 4 GB or more reads 0xFFFFFFFF, as that program saw it.
struct MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;  // per cent of physical memory in use
  DWORD dwTotalPhys;
  DWORD dwAvailPhys;
  DWORD dwTotalPageFile;  // physical memory plus swap
  DWORD dwAvailPageFile;
  DWORD dwTotalVirtual;  // the process's address-space limit
  DWORD dwAvailVirtual;  // that limit less what the process already maps
};

// The same figures in 64 bits, nothing capped.
struct MEMORYSTATUSEX {
  DWORD dwLength;
  DWORD dwMemoryLoad;
  ULONGLONG ullTotalPhys;
  ULONGLONG ullAvailPhys;
  ULONGLONG ullTotalPageFile;
  ULONGLONG ullAvailPageFile;
  ULONGLONG ullTotalVirtual;
  ULONGLONG ullAvailVirtual;
  ULONGLONG ullAvailExtendedVirtual;  // always 0
};

// Fills the figures from /proc/meminfo and the process's limits; dwLength is kept.
void GlobalMemoryStatus(MEMORYSTATUS* status);
// The same in 64 bits; FALSE when dwLength is not the structure's size.
BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* status);
// Makes both calls report this much available physical memory (bytes) instead of the
// machine's, and the physical total at least as much (for tests of what a program does
// with little or much memory); null restores the machine's figures.
void SetAvailablePhysicalMemoryForTest(const ULONGLONG* bytes);
// The same from given sources: the text of /proc/meminfo (kB lines), the address-space
// limit and the address space in use, in bytes.
void FillMemoryStatus(std::string_view meminfo, std::uint64_t addressLimit, std::uint64_t addressUsed,
                      MEMORYSTATUS* status);
void FillMemoryStatusEx(std::string_view meminfo, std::uint64_t addressLimit, std::uint64_t addressUsed,
                        MEMORYSTATUSEX* status);
// A byte count as a 32-bit Windows figure: 0xFFFFFFFF from 4 GB up.
DWORD ClampTo32(std::uint64_t bytes);

// The processor as CPUID describes it (x86 only; elsewhere empty texts and no flags).
struct CpuIdentity {
  std::string vendor;  // 12 characters of leaf 0
  std::string brand;   // 48 bytes of leaves 0x80000002-0x80000004, up to the first NUL
  bool mmx = false;
  bool sse = false;
  bool sse2 = false;
  bool amd3DNow = false;
  bool amd3DNowExt = false;
};
CpuIdentity ReadCpuIdentity();
// The processor's time-stamp counter; false where there is none (then 0).
bool ReadTimeStampCounter(std::uint64_t* ticks);

// The kernel as uname describes it.
struct OSRelease {
  std::string sysname;  // "Linux"
  std::string release;  // "6.1.0-18-amd64"
  std::string machine;  // "x86_64"
};
bool ReadOSRelease(OSRelease* os);
