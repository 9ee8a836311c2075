// A frame window with a menu bar (its shortcuts work), a tool bar (tooltips on every
// button), a list that takes files dropped from the desktop, a status bar and a modeless
// property sheet of two pages, and a dialog with every standard control, a message box
// and the file dialog, each shown in a real window of its own through the SDL host.
// Usable with the mouse, the keyboard and the desktop's input method. Options: --scale
// PERCENT (100 or 200), --shot PREFIX (draw the windows once without a display, save
// PREFIX-dialog.bmp, PREFIX-frame.bmp and PREFIX-sheet.bmp, and quit).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <utility>

#include "platform/core/msgbox.h"
#include "platform/core/text.h"
#include "platform/host/host_sdl.h"
#include "platform/host/host_windows.h"
#include "platform/host/joystick.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/filedlg.h"
#include "tools/ui_demo/demo_frame.h"

namespace {

// Shows the frame, its sheet and a dialog of standard controls, either live in a host window or
// drawn once into BMP files. main reads the options, sets the scale, makes frame and sheet, and
// then either saves the pictures and quits or opens the host window and runs the message loop. The
// controls dialog is made on demand by OpenControls, which the frame calls for its command;
// g_dialog lets the loop pass it its keyboard messages. The scale has to be set before any window
// is made, and the loop ends when the frame is destroyed.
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
// The order of the rows is the order of the Tab key. WS_GROUP on the first radio button and on the
// list encloses the two radio buttons, so the arrow keys move between them and Tab stops once.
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
// Position and size are in dialog units, which follow the font, and not in pixels. The item count
// is computed, so rows can be added freely.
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
      // Range 0 to 100 with a page of 20, at position 30. The page takes part of the range, so the
      // thumb gets no further than 100 - 20 + 1 = 81.
      SCROLLINFO si{sizeof(si), SIF_ALL, 0, 100, 20, 30, 0};
      SetScrollInfo(GetDlgItem(hwnd, IDC_SCROLL), SB_CTL, &si, TRUE);
      SendDlgItemMessageA(hwnd, IDC_TRACK, TBM_SETPOS, TRUE, 40);
      // The edit field is tied to the spin control before the position is set, so that
      // UDS_SETBUDDYINT writes the 5 into it.
      SendDlgItemMessageA(hwnd, IDC_SPIN, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(hwnd, IDC_SPINEDIT)), 0);
      SendDlgItemMessageA(hwnd, IDC_SPIN, UDM_SETRANGE32, 0, 99);
      SendDlgItemMessageA(hwnd, IDC_SPIN, UDM_SETPOS32, 0, 5);
      // Clears every button with an id from the first to the last given, so the radio buttons' ids
      // have to follow each other.
      CheckRadioButton(hwnd, IDC_RADIO1, IDC_RADIO2, IDC_RADIO1);
      Status(hwnd, "Tab で移動、日本語入力も使えます");
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_MSG: {
          int r = MessageBoxA(hwnd, "設定を保存しますか？", "確認", MB_YESNOCANCEL | MB_ICONQUESTION);
          // Whatever is neither Yes nor No counts as cancelled.
          Status(hwnd,
                 r == IDYES ? "「はい」が選ばれました" : (r == IDNO ? "「いいえ」が選ばれました" : "取り消されました"));
          return TRUE;
        }
        case IDC_FILE: {
          // Starts empty because the file dialog takes the buffer's content as the name to offer
          // first.
          char path[1024] = "";
          OPENFILENAMEA ofn{};
          ofn.lStructSize = sizeof(ofn);
          ofn.hwndOwner = hwnd;
          // Pairs of a label and its patterns, each ended by a null character, with an empty
          // string closing the list.
          ofn.lpstrFilter = "ステージとリプレイ\0*.stg4_*;*.rpl4_*\0すべてのファイル\0*.*\0\0";
          ofn.lpstrFile = path;
          ofn.nMaxFile = sizeof path;
          ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT;
          Status(hwnd, GetOpenFileNameA(&ofn) ? std::string("選択: ") + path : "ファイルは選ばれませんでした");
          return TRUE;
        }
        case IDOK:
        case IDCANCEL:
          // The dialog is modeless, so it is destroyed directly; EndDialog is for modal ones.
          DestroyWindow(hwnd);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

// Writes a window's surface as an uncompressed 24-bit BMP; false when there is no surface or the
// file cannot be opened or closed properly.
bool SaveBmp(HWND hwnd, const char* path) {
  std::vector<std::uint32_t> px;
  int w = 0, h = 0;
  if (!UiGetWindowSurface(hwnd, px, w, h)) return false;
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  // BMP rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, rounded up to 16.
  int stride = (w * 3 + 3) & ~3;
  std::uint32_t size = 54u + static_cast<std::uint32_t>(stride * h);
  unsigned char header[54] = {'B', 'M'};
  // Stores the lowest byte first, as the format wants, whatever the machine's own order. Fields
  // not set stay 0, which for the compression field means none.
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
  // A positive height in the header means that the bottom row comes first.
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      std::uint32_t p = px[static_cast<size_t>(y) * w + x];
      // The surface has blue in its lowest byte, the order a BMP uses too. The bytes past the last
      // pixel keep the 0 they were created with and serve as padding.
      row[static_cast<size_t>(x) * 3] = static_cast<unsigned char>(p);
      row[static_cast<size_t>(x) * 3 + 1] = static_cast<unsigned char>(p >> 8);
      row[static_cast<size_t>(x) * 3 + 2] = static_cast<unsigned char>(p >> 16);
    }
    std::fwrite(row.data(), 1, row.size(), f);
  }
  // Closing writes out what is still buffered, so a full disk may show only here.
  return std::fclose(f) == 0;
}

void Pump() { HostPumpEvents(); }

HWND g_dialog = nullptr;

// The dialog of standard controls (made again when it was closed).
void OpenControls() {
  // The handle is not cleared when the dialog closes, so IsWindow tells an open dialog from a
  // closed one.
  if (IsWindow(g_dialog)) {
    SetActiveWindow(g_dialog);
    return;
  }
  g_dialog = CreateDialogIndirectParamA(nullptr, &kDialog, nullptr, &DemoProc, 0);
  if (!g_dialog) return;
  SetFocus(GetDlgItem(g_dialog, IDC_NAME));
  ShowWindow(g_dialog, SW_SHOW);
}

bool SaveShots(const std::string& prefix, HWND frame, HWND sheet) {
  g_dialog = CreateDialogIndirectParamA(nullptr, &kDialog, nullptr, &DemoProc, 0);
  if (!g_dialog) return false;
  SetFocus(GetDlgItem(g_dialog, IDC_NAME));
  bool ok = true;
  // A picture that cannot be written does not stop the others; it only makes the result false.
  // With the prefix "out" the first file is out-dialog.bmp.
  for (auto [hwnd, name] : {std::pair{g_dialog, "dialog"}, std::pair{frame, "frame"}, std::pair{sheet, "sheet"}}) {
    ShowWindow(hwnd, SW_SHOW);
    // No message loop runs in this mode, so the window has to be drawn at once instead of waiting
    // for a paint message.
    UiRedrawNow(hwnd);
    std::string path = prefix + "-" + name + ".bmp";
    if (!SaveBmp(hwnd, path.c_str())) {
      std::fprintf(stderr, "ui_demo: cannot write %s\n", path.c_str());
      ok = false;
    }
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  int scale = 100;
  const char* shot = nullptr;
  for (int i = 1; i < argc; ++i) {
    // An option given last, without its value, falls through to the usage text and exit code 2.
    if (!std::strcmp(argv[i], "--scale") && i + 1 < argc) {
      scale = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--shot") && i + 1 < argc) {
      shot = argv[++i];
    } else {
      std::fprintf(stderr, "usage: ui_demo [--scale PERCENT] [--shot PREFIX]\n");
      return 2;
    }
  }
  UiSetScale(scale);
  HWND frame = DemoMakeFrame(&OpenControls);
  HWND sheet = frame ? DemoOpenSheet(frame) : nullptr;
  if (!frame || !sheet) {
    std::fprintf(stderr, "ui_demo: the windows could not be made\n");
    return 1;
  }
  // Leaves before the host window is opened, which is why pictures need no display.
  if (shot) return SaveShots(shot, frame, sheet) ? 0 : 1;
  RECT client{};
  GetClientRect(frame, &client);
  // The host window holds the menu bar above the client area.
  if (!HostCreateWindow(Cp932ToUtf8("Quillmoor 枠の見本").c_str(), client.right,
                        client.bottom + GetSystemMetrics(SM_CYMENU), false, false)) {
    std::fprintf(stderr, "ui_demo: no window can be opened (is there a display?)\n");
    return 1;
  }
  HostSdlOpenJoysticks();
  // Frame and sheet side by side, centred on the display, now that the window layer's
  // screen is the display.
  RECT fr{}, sr{};
  GetWindowRect(frame, &fr);
  GetWindowRect(sheet, &sr);
  // The 10 is the gap between the two windows, used again when the sheet is placed.
  int width = (fr.right - fr.left) + (sr.right - sr.left) + 10;
  // On a display 1920 wide, a frame of 316 and a sheet of 250 take 576 together, so x is 672 and
  // the sheet starts at 998. The lower limit of 0 keeps the frame's corner on the display when the
  // windows are larger than it.
  int x = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - width) / 2),
      y = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - (fr.bottom - fr.top)) / 2);
  SetWindowPos(frame, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SetWindowPos(sheet, nullptr, x + (fr.right - fr.left) + 10, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  HostSdlBindWindow(static_cast<HostWindowId>(reinterpret_cast<std::uintptr_t>(frame)));
  UiSetHostPump(&Pump);
  UiSetHostWait(&HostSdlWaitEvents, &HostSdlWake);
  ShowWindow(frame, SW_SHOW);
  SetActiveWindow(frame);
  // The shortcuts the menu shows, while the frame is the active window.
  const ACCEL keys[] = {{FVIRTKEY | FCONTROL, 'N', kCmdNew},
                        {FVIRTKEY | FCONTROL, 'O', kCmdOpen},
                        {FVIRTKEY | FCONTROL, 'S', kCmdSave},
                        {FVIRTKEY | FCONTROL, 'Z', kCmdUndo},
                        {FVIRTKEY | FCONTROL, 'Y', kCmdRedo}};
  HACCEL accel = CreateAcceleratorTableA(keys, static_cast<int>(std::size(keys)));
  MSG msg;
  // Runs until the frame's WM_DESTROY posts the quit message. Each message is offered to the
  // sheet, the shortcuts and the dialog in turn, and only one that none of them takes is
  // dispatched.
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (DemoSheetMessage(&msg)) continue;
    // Only while the frame is active, so that Ctrl+Z typed in the dialog's edit field stays with
    // that field. A match reaches the frame as WM_COMMAND, the same way as a menu choice.
    if (GetActiveWindow() == frame && TranslateAcceleratorA(frame, accel, &msg)) continue;
    // Gives the modeless dialog its Tab, arrow, Enter and Esc keys.
    if (IsWindow(g_dialog) && IsDialogMessageA(g_dialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  DestroyAcceleratorTable(accel);
  // The pump and the window binding are taken back before the host window they work with is
  // destroyed.
  UiSetHostPump(nullptr);
  HostSdlBindWindow(0);
  HostSdlCloseJoysticks();
  HostDestroyWindow();
  return 0;
}
