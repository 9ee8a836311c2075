/*
 * Serves the millisecond clock from one of two sources chosen by g_manual: the host's steady
 * clock, or a counter shared by all threads. Sleep either blocks for real or adds its time to that
 * counter, where timeGetTime and GetTickCount then read it. QueryPerformanceCounter and
 * GetLocalTime stay on host time in both modes.
 */
#include "platform/core/time.h"

#include <atomic>
#include <ctime>
#include <thread>  // brings std::chrono; <chrono> itself holds a literal CP932 cannot encode

#include "platform/core/threads.h"

namespace {

std::atomic<bool> g_manual{false};
std::atomic<DWORD> g_manualNow{0};

std::uint64_t HostMilliseconds() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

DWORD timeGetTime() {
  if (g_manual.load(std::memory_order_acquire)) return g_manualNow.load(std::memory_order_acquire);
  return static_cast<DWORD>(HostMilliseconds());  // truncation is the Windows wrap
}

UINT timeBeginPeriod(UINT) { return TIMERR_NOERROR; }
UINT timeEndPeriod(UINT) { return TIMERR_NOERROR; }

DWORD GetTickCount() { return timeGetTime(); }

void Sleep(DWORD ms) {
  // Comes before the clock is looked at or moved, so a suspended thread adds nothing to manual
  // time.
  PauseWhileSuspended();
  if (g_manual.load(std::memory_order_acquire)) {
    // Sleeps of several threads add up: two that each sleep 10 move the shared clock by 20.
    g_manualNow.fetch_add(ms, std::memory_order_acq_rel);
    std::this_thread::yield();
    return;
  }
  if (ms == 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (!count) return FALSE;
  using namespace std::chrono;
  count->QuadPart = static_cast<LONGLONG>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (!frequency) return FALSE;
  frequency->QuadPart = 1000000000;
  return TRUE;
}

void SetManualClock(bool on, DWORD start) {
  // Stored before the flag, so a thread that sees manual mode switched on also sees this start
  // value.
  g_manualNow.store(start, std::memory_order_release);
  g_manual.store(on, std::memory_order_release);
}

bool IsManualClock() { return g_manual.load(std::memory_order_acquire); }

void AdvanceManualClock(DWORD ms) {
  if (g_manual.load(std::memory_order_acquire)) g_manualNow.fetch_add(ms, std::memory_order_acq_rel);
}

void GetLocalTime(SYSTEMTIME* t) {
  if (!t) return;
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // tm_year counts from 1900 and tm_mon from 0: 124 and 0 become 2024 and 1.
  t->wYear = static_cast<uint16_t>(tm.tm_year + 1900);
  t->wMonth = static_cast<uint16_t>(tm.tm_mon + 1);
  t->wDayOfWeek = static_cast<uint16_t>(tm.tm_wday);
  t->wDay = static_cast<uint16_t>(tm.tm_mday);
  t->wHour = static_cast<uint16_t>(tm.tm_hour);
  t->wMinute = static_cast<uint16_t>(tm.tm_min);
  t->wSecond = static_cast<uint16_t>(tm.tm_sec);
  t->wMilliseconds = 0;
}
