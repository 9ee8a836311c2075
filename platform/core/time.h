// The millisecond clock of the programs: timeGetTime, Sleep and their relatives.
//
// Times are DWORD milliseconds that wrap after about 49.7 days; callers compare
// them by unsigned difference (now - start), which stays right across the wrap.
//
// Tests can switch to a manual clock: it stands still until a test advances it,
// and Sleep(ms) advances it by ms (and only yields the processor), so a loop that
// spins on a pacer with Sleep(1) runs through simulated time without waiting.
#pragma once

#include "platform/core/wintypes.h"

struct LARGE_INTEGER {
  LONGLONG QuadPart;
};

constexpr UINT TIMERR_NOERROR = 0;

// Milliseconds of a monotonic clock (or of the manual clock while it is on).
DWORD timeGetTime();
// The host clock already has a 1 ms resolution; both calls only answer success.
UINT timeBeginPeriod(UINT periodMs);
UINT timeEndPeriod(UINT periodMs);
// The same clock as timeGetTime.
DWORD GetTickCount();
// Sleeps ms milliseconds (0 only yields). On the manual clock: advances it by ms
// and yields. A thread that another thread suspended pauses here until resumed.
void Sleep(DWORD ms);
// A high-resolution real clock (nanoseconds; the frequency is 1e9 per second).
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

// Switches the manual clock on (starting at `start`) or off (back to the host clock).
void SetManualClock(bool on, DWORD start = 0);
bool IsManualClock();
// Moves the manual clock forward by ms; does nothing while it is off.
void AdvanceManualClock(DWORD ms);

// The eight 16-bit members of a local time, in their Win32 order (16 bytes on file).
struct SYSTEMTIME {
  uint16_t wYear;
  uint16_t wMonth;
  uint16_t wDayOfWeek;
  uint16_t wDay;
  uint16_t wHour;
  uint16_t wMinute;
  uint16_t wSecond;
  uint16_t wMilliseconds;
};
static_assert(sizeof(SYSTEMTIME) == 16);
// The wall clock's date and time in the local time zone, to the second (milliseconds 0).
void GetLocalTime(SYSTEMTIME* time);
