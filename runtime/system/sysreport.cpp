#include "runtime/system/sysreport.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>  // brings std::chrono; <chrono> itself holds a literal CP932 cannot encode

#include "platform/core/files.h"
#include "platform/core/sync.h"
#include "platform/core/text.h"
#include "platform/core/time.h"
#include "runtime/base/log.h"

namespace {

// The time-stamp counter against the performance counter over a short sleep: the counter
// runs at its fixed rate while the thread sleeps, so the figure needs no busy second (which
// held up every start of both programs). Each counter is read between two reads of the
// other, and the sleep is the host's, not the program clock's (which tests may stop).
double LiveClock() {
  constexpr auto kWindow = std::chrono::milliseconds(10);
  LARGE_INTEGER c0, c1, c2, c3, frequency;
  std::uint64_t t0 = 0, t1 = 0;
  QueryPerformanceCounter(&c0);
  if (!ReadTimeStampCounter(&t0)) return 0;
  QueryPerformanceCounter(&c1);
  std::this_thread::sleep_for(kWindow);
  QueryPerformanceCounter(&c2);
  ReadTimeStampCounter(&t1);
  QueryPerformanceCounter(&c3);
  QueryPerformanceFrequency(&frequency);
  // The middle of each bracket stands for the moment the counter was read.
  const double elapsed = static_cast<double>((c2.QuadPart + c3.QuadPart) - (c0.QuadPart + c1.QuadPart)) / 2.0;
  if (elapsed <= 0 || frequency.QuadPart <= 0 || t1 <= t0) return 0;
  return static_cast<double>(t1 - t0) / (elapsed / static_cast<double>(frequency.QuadPart));
}

const SYSTEMSOURCES kLive = {&ReadOSRelease, &GlobalMemoryStatus, &ReadCpuIdentity, &LiveClock, &GetDiskFreeBytes};
SYSTEMSOURCES s_sources = kLive;

void CopyText(char* dst, size_t size, const std::string& text) {
  if (!dst || size == 0) return;
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(dst, text.data(), n);
  dst[n] = '\0';
}

double MB(DWORD bytes) { return static_cast<double>(bytes) / 1048576.0; }

}  // namespace

void SetSystemSources(const SYSTEMSOURCES* lpSources) {
  s_sources = lpSources ? *lpSources : kLive;
  if (!s_sources.readOS) s_sources.readOS = kLive.readOS;
  if (!s_sources.memoryStatus) s_sources.memoryStatus = kLive.memoryStatus;
  if (!s_sources.cpuIdentity) s_sources.cpuIdentity = kLive.cpuIdentity;
  if (!s_sources.measureClock) s_sources.measureClock = kLive.measureClock;
  if (!s_sources.diskFreeBytes) s_sources.diskFreeBytes = kLive.diskFreeBytes;
}

int GetOSVersionText(char* lpText, size_t nTextSize, int* lpMajor, int* lpMinor) {
  if (lpMajor) *lpMajor = 6;
  if (lpMinor) *lpMinor = 1;
  OSRelease os;
  std::string text;
  if (s_sources.readOS(&os)) text = os.sysname + " " + os.release + " " + os.machine;
  CopyText(lpText, nTextSize, text);
  if (lpText && nTextSize) return static_cast<int>(std::strlen(lpText));
  return static_cast<int>(text.size());
}

bool IsOSVersionAtLeast(int nMajor, int nMinor) {
  int major = 0, minor = 0;
  GetOSVersionText(nullptr, 0, &major, &minor);
  return major > nMajor || (major == nMajor && minor >= nMinor);
}

void GetMemoryStatus(MEMORYSTATUS* lpStatus) {
  if (!lpStatus) return;
  *lpStatus = MEMORYSTATUS{};
  lpStatus->dwLength = sizeof(MEMORYSTATUS);
  s_sources.memoryStatus(lpStatus);
}

void GetCPUInfo(CPUINFO* lpInfo) {
  if (!lpInfo) return;
  *lpInfo = CPUINFO{};
  CpuIdentity id = s_sources.cpuIdentity();
  CopyText(lpInfo->szBrand, sizeof(lpInfo->szBrand), id.brand);
  CopyText(lpInfo->szVendor, sizeof(lpInfo->szVendor), id.vendor);
  lpInfo->bMMX = id.mmx;
  lpInfo->bSSE = id.sse;
  lpInfo->bSSE2 = id.sse2;
  lpInfo->b3DNow = id.amd3DNow;
  lpInfo->b3DNowEx = id.amd3DNowExt;
  lpInfo->dClock = MeasureCPUClock();
}

double MeasureCPUClock() { return s_sources.measureClock(); }

int GetDiskFree(const char* lpDirectory) {
  ULONGLONG bytes = 0;
  if (!s_sources.diskFreeBytes(lpDirectory, &bytes)) return 0;
  return bytes >= 2147483648ull ? 2147483647 : static_cast<int>(bytes);
}

// Each line ends in the report's line end (CR LF), which WriteReport adds.
int WriteSystemInfo() {
  char os[256];
  GetOSVersionText(os, sizeof(os), nullptr, nullptr);
  if (!WriteReport("OS : %s", os)) return 0;
  CPUINFO cpu;
  GetCPUInfo(&cpu);
  WriteReport("CPU : %s %s %d", cpu.szVendor, cpu.szBrand, static_cast<int>(cpu.dClock * 0.000001));
  MEMORYSTATUS mem;
  GetMemoryStatus(&mem);
  WriteReport("Mem Total : %.3fMB", MB(mem.dwTotalPhys));
  WriteReport("Mem Free : %3.fMB", MB(mem.dwAvailPhys));
  WriteReport("Vir Total : %.3fMB", MB(mem.dwTotalVirtual));
  WriteReport("Vir Free : %3.fMB", MB(mem.dwAvailVirtual));
  WriteReport("HD Free : %3.fMB", static_cast<double>(GetDiskFree(nullptr)) / 1048576.0);
  // Deliberately: where the single-instance locks and sockets live, and why a place before
  // it was passed over (an XDG_RUNTIME_DIR that a session of another user carries).
  WriteReport("Runtime : %s", Utf8ToCp932(DescribePrivateRuntimeFolder()).c_str());
  return 1;
}
