// A dialog of 60 standard controls (push buttons, check boxes, edits with Japanese
// text, lists, combo boxes, scroll bars, sliders and labels) repainted whole at 100 %
// and 200 % scale. Prints milliseconds per full repaint.
//
//   bench_ui [iterations]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

namespace {

// Creates the dialog at the current scale, so UiSetScale must be called before it. Every position
// and size goes through px, which turns 96 into 192 at 200 %.
HWND MakeDialog() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &DefWindowProcA;
  wc.lpszClassName = "BenchDialog";
  RegisterClassA(&wc);
  int scale = UiGetScale();
  auto px = [&](int v) { return v * scale / 100; };
  HWND top = CreateWindowExA(0, "BenchDialog", "bench", WS_POPUP | WS_VISIBLE, 0, 0, px(640), px(400), nullptr, nullptr,
                             nullptr, nullptr);
  const char* kinds[] = {"push", "check", "edit", "list", "combo", "scroll", "track", "static"};
  for (int i = 0; i < 60; ++i) {
    // Six columns by ten rows. The last control, i = 59, sits in column 5, row 9, at 528 by 350
    // before scaling, and its cell ends at 624 by 380, inside the 640 by 400 window.
    int col = i % 6, row = i / 6;
    int x = px(8 + col * 104), y = px(8 + row * 38), w = px(96), h = px(30);
    // Eight kinds in turn over 60 controls: the first four kinds appear eight times, the last four
    // seven times.
    std::string kind = kinds[i % 8];
    HMENU id = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(100 + i));
    DWORD child = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    HWND c = nullptr;
    if (kind == "push") {
      c = CreateWindowExA(0, WC_BUTTON, "ボタン", child | BS_PUSHBUTTON, x, y, w, h, top, id, nullptr, nullptr);
    } else if (kind == "check") {
      c = CreateWindowExA(0, WC_BUTTON, "選ぶ", child | BS_AUTOCHECKBOX, x, y, w, h, top, id, nullptr, nullptr);
      // Check boxes fall on i = 1, 9, 17 and so on, so i / 8 alternates between even and odd: the
      // first is clear, the second checked.
      SendMessageA(c, BM_SETCHECK, (i / 8) % 2 ? BST_CHECKED : BST_UNCHECKED, 0);
    } else if (kind == "edit") {
      c = CreateWindowExA(0, WC_EDIT, "日本語の文字列", child | ES_AUTOHSCROLL, x, y, w, h, top, id, nullptr, nullptr);
    } else if (kind == "list") {
      c = CreateWindowExA(0, WC_LISTBOX, "", child | LBS_NOTIFY, x, y, w, h, top, id, nullptr, nullptr);
      for (const char* s : {"一行目", "二行目"}) SendMessageA(c, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
      SendMessageA(c, LB_SETCURSEL, 0, 0);
    } else if (kind == "combo") {
      c = CreateWindowExA(0, WC_COMBOBOX, "", child | CBS_DROPDOWNLIST, x, y, w, h, top, id, nullptr, nullptr);
      SendMessageA(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("ふつう"));
      SendMessageA(c, CB_SETCURSEL, 0, 0);
    } else if (kind == "scroll") {
      c = CreateWindowExA(0, WC_SCROLLBAR, "", child | SBS_HORZ, x, y, w, px(16), top, id, nullptr, nullptr);
      // Range 0 to 100, page 20, position 40, which puts the thumb away from both ends.
      SCROLLINFO si{sizeof(si), SIF_ALL, 0, 100, 20, 40, 0};
      SetScrollInfo(c, SB_CTL, &si, FALSE);
    } else if (kind == "track") {
      c = CreateWindowExA(0, TRACKBAR_CLASS, "", child, x, y, w, h, top, id, nullptr, nullptr);
      SendMessageA(c, TBM_SETPOS, TRUE, 30);
    } else {
      c = CreateWindowExA(0, WC_STATIC, "ラベルの文字", WS_CHILD | WS_VISIBLE, x, y, w, h, top, id, nullptr, nullptr);
    }
    // Control 2 is the first edit, so the repaints include a control that has the focus.
    if (i == 2) SetFocus(c);
  }
  return top;
}

// Wall time per repaint, averaged over all iterations. The first repaint lies before t0 and is not
// counted; iterations must be at least 1, which main ensures.
double RepaintMs(HWND top, int iterations) {
  InvalidateRect(top, nullptr, TRUE);
  UiRedrawNow(top);  // warms the glyph caches
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < iterations; ++i) {
    InvalidateRect(top, nullptr, TRUE);
    UiRedrawNow(top);
  }
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(t1 - t0).count() / iterations;
}

}  // namespace

int main(int argc, char** argv) {
  int iterations = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  for (int scale : {100, 200}) {
    UiSetScale(scale);
    HWND top = MakeDialog();
    std::printf("60 controls at %3d %%: %7.3f ms per full repaint\n", scale, RepaintMs(top, iterations));
    // Destroying the dialog takes its 60 children with it, so the next scale starts with new
    // controls.
    DestroyWindow(top);
  }
  return 0;
}
