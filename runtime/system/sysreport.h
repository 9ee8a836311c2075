// The system report that each program writes into its report log at start-up:
// operating system, processor and clock, memory and disk, from Linux sources.
//
// On Linux the OS line reads "<system> <release> <machine>" (for example
// "Linux 6.1.0-18-amd64 x86_64"), and the version it reports is 6.1: Linux stands in
// for a modern Windows, so checks like IsOSVersionAtLeast(6, 0) take the modern branch.
#pragma once

#include <cstddef>

#include "platform/core/sysinfo.h"
#include "platform/core/wintypes.h"

struct CPUINFO {
  char szBrand[256];
  char szVendor[256];
  int bMMX;
  int bSSE;
  int bSSE2;
  int b3DNow;
  int b3DNowEx;
  double dClock;  // Hz
};

// Appends the OS, CPU, memory and disk lines and the runtime folder in use to the report;
// 0 when it cannot be opened.
int WriteSystemInfo();
// The OS text into lpText (at most nTextSize bytes with the NUL; lpText may be null)
// and the version; returns the length of the text.
int GetOSVersionText(char* lpText, size_t nTextSize, int* lpMajor, int* lpMinor);
bool IsOSVersionAtLeast(int nMajor, int nMinor);
// The memory figures with the structure's length set.
void GetMemoryStatus(MEMORYSTATUS* lpStatus);
void GetCPUInfo(CPUINFO* lpInfo);
// The processor clock in Hz: the time-stamp counter measured against the performance
// counter over a sleep of 10 ms (no processor time spent waiting); 0 where there is no
// time-stamp counter.
double MeasureCPUClock();
// Free bytes for the caller on the drive of a folder (null: the current folder);
// 0 when unknown, and 2147483647 for 2 GB and more.
int GetDiskFree(const char* lpDirectory);

// Where the report's facts come from; tests replace them (null entries and a null
// table mean the live sources).
struct SYSTEMSOURCES {
  bool (*readOS)(OSRelease* os);
  void (*memoryStatus)(MEMORYSTATUS* status);
  CpuIdentity (*cpuIdentity)();
  double (*measureClock)();
  bool (*diskFreeBytes)(const char* folder, ULONGLONG* bytes);
};
void SetSystemSources(const SYSTEMSOURCES* lpSources);
