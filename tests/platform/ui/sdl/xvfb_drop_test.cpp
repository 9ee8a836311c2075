// Files dropped from another X client through the X drop protocol (XDND) onto a dialog
// shown by the SDL host on a private Xvfb: the list box that accepts drops hands the
// WM_DROPFILES to its dialog, which reads both paths as CP932. Skipped when Xvfb cannot start.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/files.h"
#include "platform/host/host_sdl.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/shellapi.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/xvfb_server.h"

// The X client libraries SDL loads and unloads at run time keep a few allocations for the
// life of the process; this program leaves out the leak check at exit.
extern "C" int __lsan_is_turned_off() { return 1; }

namespace {

constexpr WORD IDC_FILES = 10;
const UiDialogItem kItems[] = {
    {"ListBox", "", IDC_FILES, WS_CHILD | WS_VISIBLE | LBS_NOTIFY, 0, 7, 7, 150, 80},
};
const UiDialogTemplate kDialog{0, WS_POPUP | WS_CAPTION, 0, 0, 0, 164, 94, "ドロップ", "ＭＳ Ｐゴシック", 9, kItems, 1};

std::vector<std::string> g_paths;
int g_dropCount = 0;

INT_PTR Proc(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message != WM_DROPFILES) return FALSE;
  auto drop = reinterpret_cast<HDROP>(wParam);
  ++g_dropCount;
  for (UINT i = 0; i < DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0); ++i) {
    char path[MAX_PATH] = "";
    DragQueryFileA(drop, i, path, sizeof path);
    g_paths.push_back(path);
  }
  DragFinish(drop);
  return TRUE;
}

void Pump() {
  HostPumpEvents();
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

TEST(XvfbDrop, FilesDroppedByAnotherClientReachTheAcceptingListAsOneDrop) {
  xvfb::Server server;
  if (server.display().empty()) DISPLAY_TOOL_MISSING(server.failure());
  ScopedEnv display("DISPLAY", server.display().c_str());
  ScopedEnv driver("SDL_VIDEODRIVER", "x11");
  TempFolder dir(TempFolder::Stay);
  std::filesystem::create_directories(dir.Path() / reinterpret_cast<const char*>(u8"素材"));
  const std::string file = dir.File(reinterpret_cast<const char*>(u8"素材/ソード.bmp"));
  const std::string other = dir.File("b.bmp");
  TempFolder::WriteBytes(file, {'B', 'M'});
  TempFolder::WriteBytes(other, {'B', 'M'});

  UiResetInput();
  HWND dlg = CreateDialogIndirectParamA(nullptr, &kDialog, nullptr, &Proc, 0);
  ASSERT_TRUE(dlg);
  DragAcceptFiles(GetDlgItem(dlg, IDC_FILES), TRUE);
  RECT client{};
  GetClientRect(dlg, &client);
  if (!HostCreateWindow("xvfb", client.right, client.bottom, false, false)) {
    DestroyWindow(dlg);
    DISPLAY_TOOL_MISSING("SDL cannot open a window on Xvfb: " << SDL_GetError());
  }
  HostSdlBindWindow(static_cast<HostWindowId>(reinterpret_cast<std::uintptr_t>(dlg)));
  ShowWindow(dlg, SW_SHOW);
  SetForegroundWindow(dlg);
  for (int i = 0; i < 20; ++i) Pump();

  // The list's centre on the X screen: the SDL window's place plus the point in its client area.
  SDL_Window* window = nullptr;
  for (Uint32 id = 1; id < 64 && !window; ++id) window = SDL_GetWindowFromID(id);
  ASSERT_TRUE(window);
  int wx = 0, wy = 0;
  SDL_GetWindowPosition(window, &wx, &wy);
  RECT list{};
  GetWindowRect(GetDlgItem(dlg, IDC_FILES), &list);
  POINT centre{(list.left + list.right) / 2, (list.top + list.bottom) / 2};
  ScreenToClient(dlg, &centre);

  const pid_t client_pid =
      xvfb::Spawn({QM_XDND_CLIENT, std::to_string(wx + centre.x), std::to_string(wy + centre.y), file, other},
                  {"DISPLAY=" + server.display()});
  ASSERT_GT(client_pid, 0);
  int status = -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < deadline && (status == -1 || g_paths.empty())) {
    Pump();
    if (status == -1) status = xvfb::WaitEnd(client_pid, 0);
  }
  if (status == -1) xvfb::Stop(client_pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "client status " << status;
  // Both files in one drop.
  EXPECT_EQ(g_dropCount, 1);
  ASSERT_EQ(g_paths.size(), 2u);
  EXPECT_EQ(g_paths[0], WindowsPathFromHost(file));
  EXPECT_EQ(g_paths[1], WindowsPathFromHost(other));
  EXPECT_NE(g_paths[0].find("\\素材\\ソード.bmp"), std::string::npos);
  EXPECT_EQ(UiLiveDropCount(), 0u);

  HostSdlBindWindow(0);
  DestroyWindow(dlg);
  HostDestroyWindow();
  UiResetInput();
}

}  // namespace
