/*
 * Turns Linux sources (/proc text, getrlimit, CPUID, uname) into the figures of the system report.
 * The two Fill functions only calculate from the text and numbers they are given;
 * GlobalMemoryStatusEx reads the machine first and then runs the same calculation. Amounts stay in
 * 64 bits until the last step narrows them for the 32-bit structure. The shared state is a test's
 * available-memory figure, applied in GlobalMemoryStatusEx: GlobalMemoryStatus picks it up by
 * going through that call, and the Fill functions never see it.
 */
#include "platform/core/sysinfo.h"

#include <sys/resource.h>
#include <sys/utsname.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define QM_HAVE_CPUID 1
#endif

namespace {

// The value of one "Name:   1234 kB" line of /proc/meminfo, in bytes; -1 when absent.
std::int64_t MemInfoBytes(std::string_view text, std::string_view key) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    // A last line without a newline ends with the text; pos then lands past the end and the loop
    // stops.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // The colon must follow the key directly, so a key "Mem" would not match "MemTotal:". The
    // length test comes first to keep line[key.size()] in range.
    if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != ':') continue;
    // strtoull needs a terminating NUL, which a view into the middle of the text lacks, hence the
    // copy.
    std::string rest(line.substr(key.size() + 1));
    char* after = nullptr;
    unsigned long long value = std::strtoull(rest.c_str(), &after, 10);
    if (after == rest.c_str()) return -1;
    // "1234 kB" gives 1234 * 1024 = 1263616; a number without the unit is taken as it stands.
    bool kilo = std::strstr(after, "kB") != nullptr;
    return static_cast<std::int64_t>(kilo ? value * 1024ull : value);
  }
  return -1;
}

// Streams to the end instead of asking for a size first, since files under /proc report size 0. A
// file that cannot be opened gives an empty text, in which every key then counts as absent.
std::string ReadTextFile(const char* path) {
  std::ifstream in(path);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// An absent field (-1) counts as 0, so that it cannot wrap a sum of unsigned amounts.
std::uint64_t OrZero(std::int64_t v) { return v < 0 ? 0 : static_cast<std::uint64_t>(v); }

// The available physical memory a test set in place of the machine's.
std::mutex g_fakeLock;
// Empty means the machine's own figure counts. Read and written under g_fakeLock.
std::optional<std::uint64_t> g_fakeAvailable;

}  // namespace

// 5 GB reads 0xFFFFFFFF, where a plain cast would wrap round to 1 GB.
DWORD ClampTo32(std::uint64_t bytes) { return bytes >= 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(bytes); }

void FillMemoryStatusEx(std::string_view meminfo, std::uint64_t addressLimit, std::uint64_t addressUsed,
                        MEMORYSTATUSEX* status) {
  if (!status) return;
  std::uint64_t total = OrZero(MemInfoBytes(meminfo, "MemTotal"));
  // Kernels without a MemAvailable line get the estimate free + buffers + cached. Only a missing
  // field leads there: a reported 0 is kept.
  std::int64_t availableField = MemInfoBytes(meminfo, "MemAvailable");
  std::uint64_t available = availableField >= 0
                                ? static_cast<std::uint64_t>(availableField)
                                : OrZero(MemInfoBytes(meminfo, "MemFree")) + OrZero(MemInfoBytes(meminfo, "Buffers")) +
                                      OrZero(MemInfoBytes(meminfo, "Cached"));
  // Keeps total - available below from wrapping, as the estimate or a given text may exceed the
  // total.
  if (available > total) available = total;
  std::uint64_t swapTotal = OrZero(MemInfoBytes(meminfo, "SwapTotal"));
  std::uint64_t swapFree = OrZero(MemInfoBytes(meminfo, "SwapFree"));

  // Rounded down: 8000 in total with 2000 available gives 6000 * 100 / 8000 = 75. Without a total
  // the load is 0 instead of a division by zero.
  status->dwMemoryLoad = total ? static_cast<DWORD>((total - available) * 100 / total) : 0;
  status->ullTotalPhys = total;
  status->ullAvailPhys = available;
  status->ullTotalPageFile = total + swapTotal;
  status->ullAvailPageFile = available + swapFree;
  status->ullTotalVirtual = addressLimit;
  // Use beyond the limit reads 0 instead of wrapping to a huge amount.
  status->ullAvailVirtual = addressUsed < addressLimit ? addressLimit - addressUsed : 0;
  status->ullAvailExtendedVirtual = 0;
}

namespace {

// The 64-bit figures as a 32-bit program sees them.
void To32(const MEMORYSTATUSEX& ex, MEMORYSTATUS* status) {
  // dwLength is left alone, so the caller's value stays.
  status->dwMemoryLoad = ex.dwMemoryLoad;
  status->dwTotalPhys = ClampTo32(ex.ullTotalPhys);
  status->dwAvailPhys = ClampTo32(ex.ullAvailPhys);
  status->dwTotalPageFile = ClampTo32(ex.ullTotalPageFile);
  status->dwAvailPageFile = ClampTo32(ex.ullAvailPageFile);
  status->dwTotalVirtual = ClampTo32(ex.ullTotalVirtual);
  status->dwAvailVirtual = ClampTo32(ex.ullAvailVirtual);
}

}  // namespace

void FillMemoryStatus(std::string_view meminfo, std::uint64_t addressLimit, std::uint64_t addressUsed,
                      MEMORYSTATUS* status) {
  if (!status) return;
  MEMORYSTATUSEX ex{};
  FillMemoryStatusEx(meminfo, addressLimit, addressUsed, &ex);
  To32(ex, status);
}

namespace {

// The machine's sources: the address-space limit, the address space in use and /proc/meminfo.
void ReadMemorySources(std::uint64_t& limit, std::uint64_t& used, std::string& meminfo) {
  // Without a limit all bits stay set, which the 32-bit structure shows as 0xFFFFFFFF.
  limit = ~0ull;
  struct rlimit rl;
  if (getrlimit(RLIMIT_AS, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY) limit = rl.rlim_cur;
  // VmSize of /proc/self/status has the same "kB" form as /proc/meminfo.
  used = OrZero(MemInfoBytes(ReadTextFile("/proc/self/status"), "VmSize"));
  meminfo = ReadTextFile("/proc/meminfo");
}

}  // namespace

BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* status) {
  // The caller must set dwLength beforehand; on FALSE nothing has been written.
  if (!status || status->dwLength != sizeof(MEMORYSTATUSEX)) return FALSE;
  std::uint64_t limit = 0, used = 0;
  std::string meminfo;
  ReadMemorySources(limit, used, meminfo);
  FillMemoryStatusEx(meminfo, limit, used, status);
  std::lock_guard<std::mutex> g(g_fakeLock);
  if (g_fakeAvailable) {
    // The machine's used amount is kept and the total grows only if it cannot hold both. With 8 GB
    // in total, 2 GB in use and 16 GB set by the test, the total becomes 18 GB and the load 200 /
    // 18 = 11.
    const std::uint64_t inUse = status->ullTotalPhys - status->ullAvailPhys;
    status->ullAvailPhys = *g_fakeAvailable;
    if (status->ullTotalPhys < status->ullAvailPhys + inUse) status->ullTotalPhys = status->ullAvailPhys + inUse;
    status->dwMemoryLoad = static_cast<DWORD>(inUse * 100 / status->ullTotalPhys);
  }
  return TRUE;
}

void GlobalMemoryStatus(MEMORYSTATUS* status) {
  if (!status) return;
  MEMORYSTATUSEX ex{};
  // The call below refuses a structure without its size.
  ex.dwLength = sizeof(ex);
  GlobalMemoryStatusEx(&ex);
  To32(ex, status);
}

void SetAvailablePhysicalMemoryForTest(const ULONGLONG* bytes) {
  std::lock_guard<std::mutex> g(g_fakeLock);
  // The amount is copied, so the caller's variable may go away afterwards.
  g_fakeAvailable = bytes ? std::optional<std::uint64_t>(*bytes) : std::nullopt;
}

CpuIdentity ReadCpuIdentity() {
  CpuIdentity id;
#ifdef QM_HAVE_CPUID
  unsigned a = 0, b = 0, c = 0, d = 0;
  // Leaf 0 gives the highest basic leaf in EAX; without any, the texts stay empty and the flags
  // false.
  if (!__get_cpuid(0, &a, &b, &c, &d) || a == 0) return id;
  char vendor[13];
  // The twelve characters lie in the registers in the order EBX, EDX, ECX.
  std::memcpy(vendor, &b, 4);
  std::memcpy(vendor + 4, &d, 4);
  std::memcpy(vendor + 8, &c, 4);
  vendor[12] = '\0';
  id.vendor = vendor;
  if (__get_cpuid(1, &a, &b, &c, &d)) {
    id.mmx = (d >> 23) & 1;
    id.sse = (d >> 25) & 1;
    id.sse2 = (d >> 26) & 1;
  }
  // Extended leaves have a maximum of their own, 0 when there are none, so each group is read only
  // if that maximum reaches it.
  unsigned maxExtended = __get_cpuid_max(0x80000000u, nullptr);
  if (maxExtended >= 0x80000001u && __get_cpuid(0x80000001u, &a, &b, &c, &d)) {
    id.amd3DNow = (d >> 31) & 1;
    id.amd3DNowExt = (d >> 30) & 1;
  }
  if (maxExtended >= 0x80000004u) {
    // Three leaves of 16 bytes fill 48; the zeroed 49th ends the text even when the processor uses
    // all of them.
    char brand[49] = {};
    for (unsigned leaf = 0; leaf < 3; ++leaf) {
      unsigned regs[4] = {};
      __get_cpuid(0x80000002u + leaf, &regs[0], &regs[1], &regs[2], &regs[3]);
      std::memcpy(brand + leaf * 16, regs, 16);
    }
    id.brand = brand;
  }
#endif
  return id;
}

bool ReadTimeStampCounter(std::uint64_t* ticks) {
#ifdef QM_HAVE_CPUID
  *ticks = __rdtsc();
  return true;
#else
  *ticks = 0;
  return false;
#endif
}

bool ReadOSRelease(OSRelease* os) {
  struct utsname u;
  // On failure *os keeps what it held.
  if (!os || uname(&u) != 0) return false;
  os->sysname = u.sysname;
  os->release = u.release;
  os->machine = u.machine;
  return true;
}
