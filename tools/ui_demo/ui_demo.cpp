// A dialog with every standard control, a message box and the file dialog, each shown in
// a real window of its own through the SDL host. Usable with the mouse, the keyboard and the
// desktop's input method. Options: --scale PERCENT (100 or 200), --shot FILE.bmp (draw
// the dialog once without a display, save it and quit).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/core/msgbox.h"
#include "platform/core/text.h"
#include "platform/host/host_sdl.h"
#include "platform/host/host_windows.h"
#include "platform/host/joystick.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/filedlg.h"

namespace {

enum : WORD {
  IDC_NAME = 100,
  IDC_NOTES,
  IDC_GROUP,
  IDC_CHECK,
  IDC_RADIO1,
  IDC_RADIO2,
  IDC_LIST,
  IDC_COMBO,
  IDC_SCROLL,
  IDC_TRACK,
  IDC_SPINEDIT,
  IDC_SPIN,
  IDC_MSG,
  IDC_FILE,
  IDC_STATUS,
  IDC_LABEL,
};

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kTab = kChild | WS_TABSTOP;
const UiDialogItem kItems[] = {
    {"Static", "名前:", IDC_LABEL, kChild | SS_LEFT, 0, 7, 9, 40, 10},
    {"Edit", "", IDC_NAME, kTab | WS_BORDER | ES_AUTOHSCROLL, 0, 50, 7, 120, 12},
    {"Edit", "", IDC_NOTES, kTab | ES_MULTILINE | ES_WANTRETURN, 0, 50, 23, 120, 40},
    {"Button", "オプション", IDC_GROUP, kChild | BS_GROUPBOX, 0, 7, 66, 163, 54},
    {"Button", "効果音を鳴らす", IDC_CHECK, kTab | BS_AUTOCHECKBOX, 0, 14, 78, 100, 12},
    {"Button", "ウィンドウ", IDC_RADIO1, kTab | WS_GROUP | BS_AUTORADIOBUTTON, 0, 14, 94, 60, 12},
    {"Button", "全画面", IDC_RADIO2, kChild | BS_AUTORADIOBUTTON, 0, 80, 94, 60, 12},
    {"ListBox", "", IDC_LIST, kTab | WS_GROUP | LBS_NOTIFY, 0, 180, 7, 96, 58},
    {"ComboBox", "", IDC_COMBO, kTab | CBS_DROPDOWNLIST, 0, 180, 70, 96, 60},
    {"ScrollBar", "", IDC_SCROLL, kChild | SBS_HORZ, 0, 180, 88, 96, 10},
    {"msctls_trackbar32", "", IDC_TRACK, kTab, 0, 180, 102, 96, 16},
    {"Edit", "5", IDC_SPINEDIT, kTab | ES_NUMBER, 0, 7, 126, 30, 12},
    {"msctls_updown32", "", IDC_SPIN, kChild | UDS_SETBUDDYINT | UDS_ARROWKEYS, 0, 37, 126, 10, 12},
    {"Button", "メッセージ...", IDC_MSG, kTab, 0, 56, 126, 56, 14},
    {"Button", "ファイル...", IDC_FILE, kTab, 0, 116, 126, 56, 14},
    {"Button", "OK", IDOK, kTab | BS_DEFPUSHBUTTON, 0, 184, 126, 44, 14},
    {"Button", "キャンセル", IDCANCEL, kTab, 0, 232, 126, 44, 14},
    {"Static", "", IDC_STATUS, kChild | SS_LEFT, 0, 7, 146, 269, 10},
};
const UiDialogTemplate kDialog{1,
                               WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                               0,
                               0,
                               0,
                               284,
                               160,
                               "Quillmoor 部品の見本",
                               "ＭＳ Ｐゴシック",
                               9,
                               kItems,
                               static_cast<WORD>(sizeof(kItems) / sizeof(kItems[0]))};

void Status(HWND dlg, const std::string& text) { SetDlgItemTextA(dlg, IDC_STATUS, text.c_str()); }

INT_PTR DemoProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      for (const char* s : {"ステージ 1", "ステージ 2", "ボス戦", "エンディング"})
        SendDlgItemMessageA(hwnd, IDC_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
      for (const char* s : {"やさしい", "ふつう", "むずかしい"})
        SendDlgItemMessageA(hwnd, IDC_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
      SendDlgItemMessageA(hwnd, IDC_COMBO, CB_SETCURSEL, 1, 0);
      SCROLLINFO si{sizeof(si), SIF_ALL, 0, 100, 20, 30, 0};
      SetScrollInfo(GetDlgItem(hwnd, IDC_SCROLL), SB_CTL, &si, TRUE);
      SendDlgItemMessageA(hwnd, IDC_TRACK, TBM_SETPOS, TRUE, 40);
      SendDlgItemMessageA(hwnd, IDC_SPIN, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(hwnd, IDC_SPINEDIT)), 0);
      SendDlgItemMessageA(hwnd, IDC_SPIN, UDM_SETRANGE32, 0, 99);
      SendDlgItemMessageA(hwnd, IDC_SPIN, UDM_SETPOS32, 0, 5);
      CheckRadioButton(hwnd, IDC_RADIO1, IDC_RADIO2, IDC_RADIO1);
      Status(hwnd, "Tab で移動、日本語入力も使えます");
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_MSG: {
          int r = MessageBoxA(hwnd, "設定を保存しますか？", "確認", MB_YESNOCANCEL | MB_ICONQUESTION);
          Status(hwnd,
                 r == IDYES ? "「はい」が選ばれました" : (r == IDNO ? "「いいえ」が選ばれました" : "取り消されました"));
          return TRUE;
        }
        case IDC_FILE: {
          char path[1024] = "";
          OPENFILENAMEA ofn{};
          ofn.lStructSize = sizeof(ofn);
          ofn.hwndOwner = hwnd;
          ofn.lpstrFilter = "ステージとリプレイ\0*.stg4_*;*.rpl4_*\0すべてのファイル\0*.*\0\0";
          ofn.lpstrFile = path;
          ofn.nMaxFile = sizeof path;
          ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT;
          Status(hwnd, GetOpenFileNameA(&ofn) ? std::string("選択: ") + path : "ファイルは選ばれませんでした");
          return TRUE;
        }
        case IDOK:
        case IDCANCEL:
          DestroyWindow(hwnd);
          PostQuitMessage(0);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

bool SaveBmp(HWND hwnd, const char* path) {
  std::vector<std::uint32_t> px;
  int w = 0, h = 0;
  if (!UiGetWindowSurface(hwnd, px, w, h)) return false;
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  int stride = (w * 3 + 3) & ~3;
  std::uint32_t size = 54u + static_cast<std::uint32_t>(stride * h);
  unsigned char header[54] = {'B', 'M'};
  auto put = [&](int at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) header[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  put(2, size, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<std::uint32_t>(w), 4);
  put(22, static_cast<std::uint32_t>(h), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  std::fwrite(header, 1, 54, f);
  std::vector<unsigned char> row(static_cast<size_t>(stride));
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      std::uint32_t p = px[static_cast<size_t>(y) * w + x];
      row[static_cast<size_t>(x) * 3] = static_cast<unsigned char>(p);
      row[static_cast<size_t>(x) * 3 + 1] = static_cast<unsigned char>(p >> 8);
      row[static_cast<size_t>(x) * 3 + 2] = static_cast<unsigned char>(p >> 16);
    }
    std::fwrite(row.data(), 1, row.size(), f);
  }
  return std::fclose(f) == 0;
}

void Pump() { HostPumpEvents(); }

}  // namespace

int main(int argc, char** argv) {
  int scale = 100;
  const char* shot = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--scale") && i + 1 < argc) {
      scale = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--shot") && i + 1 < argc) {
      shot = argv[++i];
    } else {
      std::fprintf(stderr, "usage: ui_demo [--scale PERCENT] [--shot FILE.bmp]\n");
      return 2;
    }
  }
  UiSetScale(scale);
  HWND dlg = CreateDialogIndirectParamA(nullptr, &kDialog, nullptr, &DemoProc, 0);
  if (!dlg) {
    std::fprintf(stderr, "ui_demo: the dialog could not be made\n");
    return 1;
  }
  SetFocus(GetDlgItem(dlg, IDC_NAME));
  if (shot) {
    ShowWindow(dlg, SW_SHOW);
    UiRedrawNow(dlg);
    if (!SaveBmp(dlg, shot)) {
      std::fprintf(stderr, "ui_demo: cannot write %s\n", shot);
      return 1;
    }
    return 0;
  }
  RECT client{};
  GetClientRect(dlg, &client);
  if (!HostCreateWindow(Cp932ToUtf8("Quillmoor 部品の見本").c_str(), client.right, client.bottom, false, false)) {
    std::fprintf(stderr, "ui_demo: no window can be opened (is there a display?)\n");
    return 1;
  }
  HostSdlOpenJoysticks();
  // Centred on the display, now that the window layer's screen is the display.
  RECT outer{};
  GetWindowRect(dlg, &outer);
  SetWindowPos(dlg, nullptr, (GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - (outer.bottom - outer.top)) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  HostSdlBindWindow(static_cast<HostWindowId>(reinterpret_cast<std::uintptr_t>(dlg)));
  UiSetHostPump(&Pump);
  ShowWindow(dlg, SW_SHOW);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (IsWindow(dlg) && IsDialogMessageA(dlg, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  UiSetHostPump(nullptr);
  HostSdlBindWindow(0);
  HostSdlCloseJoysticks();
  HostDestroyWindow();
  return 0;
}
