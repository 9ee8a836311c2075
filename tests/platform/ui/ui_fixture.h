// Helpers of the window layer's tests: a recording window class and a message pump.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/time.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/modal_script.h"

namespace uitest {

struct Seen {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Messages a recording window received (every thread appends under the test's care:
// the tests record on one thread at a time).
inline std::vector<Seen>& Log() {
  static std::vector<Seen> log;
  return log;
}

inline std::vector<UINT> Messages(HWND hwnd) {
  std::vector<UINT> out;
  for (const Seen& s : Log()) {
    if (!hwnd || s.hwnd == hwnd) out.push_back(s.message);
  }
  return out;
}

// WM_COMMAND notification codes a window received from a control id.
inline std::vector<WORD> Notes(HWND hwnd, WORD id) {
  std::vector<WORD> out;
  for (const Seen& s : Log()) {
    if (s.hwnd == hwnd && s.message == WM_COMMAND && LOWORD(s.wParam) == id) out.push_back(HIWORD(s.wParam));
  }
  return out;
}

inline LRESULT RecordProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Log().push_back(Seen{hwnd, message, wParam, lParam});
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

inline void RegisterRecorder() {
  static bool done = false;
  if (done) return;
  WNDCLASSA wc{};
  wc.lpfnWndProc = &RecordProc;
  wc.lpszClassName = "Recorder";
  RegisterClassA(&wc);
  done = true;
}

// A window's text.
inline std::string TextOf(HWND hwnd) {
  char text[256] = {};
  GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

inline HWND MakeTop(DWORD style = WS_OVERLAPPEDWINDOW, int x = 100, int y = 100, int w = 400, int h = 300) {
  RegisterRecorder();
  return CreateWindowExA(0, "Recorder", "top", style, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
}

// Dispatches everything waiting on this thread (dialog keys through the dialog).

inline void Pump(HWND dialog = nullptr) {
  MSG msg;
  for (int guard = 0; guard < 10000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
    if (msg.message == WM_QUIT) break;
    if (dialog && IsDialogMessageA(dialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log().clear();
    UiResetInput();
  }
  void TearDown() override {
    for (HWND h : windows_) {
      if (IsWindow(h)) DestroyWindow(h);
    }
    Pump();
    Log().clear();
    // A modal loop the test's script did not expect fails the test.
    UiSetModalScript(nullptr);
    for (const std::string& f : UiTakeModalScriptFailures()) ADD_FAILURE() << f;
  }
  HWND Keep(HWND h) {
    windows_.push_back(h);
    return h;
  }
  std::vector<HWND> windows_;
};

}  // namespace uitest
