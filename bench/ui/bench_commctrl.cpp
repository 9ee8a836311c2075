// A window with a menu bar (six menus), a tool bar (15 buttons), a status bar, and a
// property sheet whose page holds 60 controls, repainted whole at 100 % and 200 % scale. Prints the processor
// milliseconds per full repaint of both windows (minimum and median over the rounds).
//
//   bench_commctrl [repaints per round] [rounds]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "platform/ui/commctrl.h"

namespace {

// The bar of an editor's frame: six menus of a few items each.
HMENU MakeMenuBar() {
  // Three items per menu take ids through ++id, so the six menus use 40001 to 40018; the separator
  // has id 0. Each popup is attached to the bar, which then owns it.
  HMENU bar = CreateMenu();
  const char* titles[] = {"ファイル(&F)", "編集(&E)", "表示(&V)", "ステージ(&S)", "ツール(&T)", "ヘルプ(&H)"};
  UINT id = 40000;
  for (const char* title : titles) {
    HMENU popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, ++id, "新規作成(&N)\tCtrl+N");
    AppendMenuA(popup, MF_STRING | MF_CHECKED, ++id, "グリッド(&G)");
    AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(popup, MF_STRING | MF_GRAYED, ++id, "元に戻す(&U)\tCtrl+Z");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), title);
  }
  return bar;
}

// Builds the frame at the scale in force at the time of the call, so UiSetScale has to come first:
// 640 becomes 1280 at 200 %. It runs once per scale and ignores the result of RegisterClassA, so
// meeting a class that is already registered does not stop it.
HWND MakeFrame() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &DefWindowProcA;
  wc.lpszClassName = "BenchFrame";
  RegisterClassA(&wc);
  int scale = UiGetScale();
  auto px = [&](int v) { return v * scale / 100; };
  HWND top = CreateWindowExA(0, "BenchFrame", "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, px(640), px(480),
                             nullptr, MakeMenuBar(), nullptr, nullptr);
  HWND tb =
      CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, top, nullptr, nullptr, nullptr);
  TBADDBITMAP std{HINST_COMMCTRL, IDB_STD_SMALL_COLOR};
  SendMessageA(tb, TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&std));
  // The button index picks the mix of looks: 3, 7 and 11 are separators, 4, 9 and 14 are disabled,
  // and of those after 8 the ones that are not separators form a check group.
  for (int i = 0; i < 15; ++i) {
    TBBUTTON b{};
    b.iBitmap = i;
    b.idCommand = 100 + i;
    b.fsState = static_cast<BYTE>(i % 5 == 4 ? 0 : TBSTATE_ENABLED);
    b.fsStyle = i % 4 == 3 ? TBSTYLE_SEP : (i > 8 ? TBSTYLE_CHECKGROUP : TBSTYLE_BUTTON);
    SendMessageA(tb, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&b));
  }
  HWND sb = CreateWindowExA(0, STATUSCLASSNAMEA, "座標 (12,34)", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0,
                            top, nullptr, nullptr, nullptr);
  // Both bars were created with zero size. WM_SIZE makes them place themselves along the edges of
  // the parent's client area, and it is sent by hand because the frame's DefWindowProcA does not
  // pass sizes on to children.
  SendMessageA(tb, WM_SIZE, 0, 0);
  SendMessageA(sb, WM_SIZE, 0, 0);
  return top;
}

// Sixty controls of a settings page: rows of a label, an edit, a check box and a push-like box.
std::vector<UiDialogItem> PageItems() {
  std::vector<UiDialogItem> items;
  constexpr DWORD kTab = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  for (int i = 0; i < 60; ++i) {
    // Four columns 70 apart and rows 16 apart, in dialog units. The last control, i = 59, lands at
    // column 217, row 231 and ends at 281 by 245, inside the 290 by 250 page that main declares.
    auto row = static_cast<short>(7 + (i / 4) * 16), col = static_cast<short>(7 + (i % 4) * 70);
    auto id = static_cast<WORD>(1000 + i);
    switch (i % 4) {
      case 0:
        items.push_back({"Static", "用語の名前", id, WS_CHILD | WS_VISIBLE, 0, col, row, 64, 10});
        break;
      case 1:
        items.push_back({"Edit", "ライフ", id, kTab | WS_BORDER, 0, col, row, 64, 12});
        break;
      case 2:
        items.push_back({"Button", "表示する", id, kTab | BS_AUTOCHECKBOX, 0, col, row, 64, 12});
        break;
      default:
        items.push_back({"Button", "記号", id, kTab | BS_AUTOCHECKBOX | BS_PUSHLIKE, 0, col, row, 64, 14});
        break;
    }
  }
  return items;
}

// TRUE for WM_INITDIALOG leaves the first focus to the dialog manager; FALSE for the rest asks for
// default handling.
INT_PTR PageProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// Both pages share one template. PSP_DLGINDIRECT makes the sheet read pResource as a template in
// memory, so the template and the items it points to must stay alive while the sheet exists.
HWND MakeSheet(HWND owner, const UiDialogTemplate* page) {
  PROPSHEETPAGEA psp{};
  psp.dwSize = sizeof psp;
  psp.dwFlags = PSP_DLGINDIRECT;
  psp.pResource = page;
  psp.pfnDlgProc = &PageProc;
  HPROPSHEETPAGE pages[2] = {CreatePropertySheetPageA(&psp), CreatePropertySheetPageA(&psp)};
  PROPSHEETHEADERA h{};
  h.dwSize = sizeof h;
  h.dwFlags = PSH_MODELESS;
  h.hwndParent = owner;
  h.nPages = 2;
  h.phpage = pages;
  INT_PTR sheet = PropertySheetA(&h);
  // A modeless sheet returns its window handle, and -1 on failure; the latter becomes null so that
  // main can test it like any other window.
  return sheet == -1 ? nullptr : reinterpret_cast<HWND>(sheet);
}

// Processor time of the calling thread for n passes, divided by n. A pass covers the whole list,
// so with two windows the figure is the cost of both together. n must not be zero; main clamps it
// to at least 1.
double RepaintMs(const std::vector<HWND>& windows, int n) {
  double t0 = bench::ThreadCpuMs();
  for (int i = 0; i < n; ++i) {
    for (HWND w : windows) {
      InvalidateRect(w, nullptr, TRUE);
      UiRedrawNow(w);
    }
  }
  return (bench::ThreadCpuMs() - t0) / n;
}

}  // namespace

// For each scale, builds both windows afresh, warms them up, takes the rounds and destroys them.
// An argument that is not a number reads as 0 and is raised to 1.
int main(int argc, char** argv) {
  const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
  std::vector<UiDialogItem> items = PageItems();
  const UiDialogTemplate page{0,
                              WS_CHILD | WS_CAPTION,
                              0,
                              0,
                              0,
                              290,
                              250,
                              "システム",
                              "ＭＳ Ｐゴシック",
                              9,
                              items.data(),
                              static_cast<WORD>(items.size())};
  std::printf(
      "menu bar + tool bar + status bar window and a 60-control sheet page, %d rounds of %d, cpu ms per full repaint\n",
      rounds, n);
  std::printf("scale   frame min/median   sheet min/median   both median\n");
  for (int scale : {100, 200}) {
    UiSetScale(scale);
    HWND frame = MakeFrame();
    HWND sheet = MakeSheet(frame, &page);
    if (!frame || !sheet) return 1;
    RepaintMs({frame, sheet}, 1);  // warms the glyph caches
    std::vector<double> f, s, both;
    for (int r = 0; r < rounds; ++r) {
      f.push_back(RepaintMs({frame}, n));
      s.push_back(RepaintMs({sheet}, n));
      // Measured on its own rather than added up from f and s, so its median need not equal the
      // sum of theirs.
      both.push_back(RepaintMs({frame, sheet}, n));
    }
    std::printf("%3d %%   %7.3f %7.3f    %7.3f %7.3f    %7.3f\n", scale, *std::min_element(f.begin(), f.end()),
                bench::Median(f), *std::min_element(s.begin(), s.end()), bench::Median(s), bench::Median(both));
    // The sheet goes first because the frame owns it, and destroying an owner takes its owned
    // windows along.
    DestroyWindow(sheet);
    DestroyWindow(frame);
  }
  return 0;
}
