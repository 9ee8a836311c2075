// Timers: WM_TIMER messages and timer procedures, due on the thread that set them.

#include <algorithm>

#include "platform/core/time.h"
#include "platform/ui/windowparts.h"

using namespace ui;

// Keeps the timers that GenerateLayer turns into WM_TIMER once due, each time moving the due time
// on by the interval. A timer therefore repeats until KillTimer removes it.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  InstallLayer();
  DWORD tid = GetCurrentThreadId();
  {
    Guard g(Lock());
    State& s = S();
    if (hwnd) {
      Window* w = Find(hwnd);
      if (!w) return 0;
      tid = w->thread;
    } else {
      id = s.nextTimerId++;
    }
    // With an interval of zero a timer would be due again the moment it was taken.
    elapseMs = std::max<UINT>(elapseMs, 1);
    DWORD due = timeGetTime() + elapseMs;
    for (auto& t : s.timers) {
      // Setting a window's timer again under the same id restarts it instead of adding another.
      if (t.hwnd == hwnd && t.id == id && (hwnd || t.thread == tid)) {
        t.elapse = elapseMs;
        t.due = due;
        t.proc = proc;
        WakeThread(tid);
        return hwnd ? (id ? id : 1) : id;
      }
    }
    s.timers.push_back(Timer{hwnd, id, tid, elapseMs, due, proc});
  }
  WakeThread(tid);
  return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  Guard g(Lock());
  auto& ts = S().timers;
  auto it = std::find_if(ts.begin(), ts.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == ts.end()) return FALSE;
  ts.erase(it);
  return TRUE;
}
