#include "game/app/program/gameprogram.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "game/app/gameicon.h"
#include "game/app/winmain.h"
#include "platform/core/ending.h"
#include "platform/core/files.h"
#include "platform/core/lasterror.h"
#include "platform/core/msgbox.h"
#include "platform/core/text.h"
#include "platform/core/threads.h"
#include "platform/host/host_sdl.h"
#include "platform/host/sdl_audio.h"
#include "platform/ui/dialog.h"
#include "platform/ui/winuser.h"
#include "runtime/base/log.h"
#include "runtime/base/mainwnd.h"
#include "runtime/wnd/wnd.h"

namespace {

constexpr int kBadCommandLine = 2;

// A path the person typed, relative to the folder the program was started in, in the
// program's own form (CP932, '\'): the program changes into the project folder later.
std::string StagePathFromCaller(const std::string& typed) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(typed), error);
  if (error) path = typed;
  return WindowsPathFromHost(path.lexically_normal().string());
}

bool OpenGameWindow(HWND hwnd) {
  if (!HostCreateWindow("Quillmoor", 640, 480, false, false)) {
    std::fprintf(stderr,
                 "quillmoor-game: no window can be opened: there is no usable display (DISPLAY or "
                 "WAYLAND_DISPLAY names none that can be opened)\n");
    WriteReport("ウィンドウを開けません：使えるディスプレイがありません（DISPLAY、WAYLAND_DISPLAY）");
    return false;
  }
  HostSdlOpenJoysticks();
  HostSdlBindWindow(static_cast<HostWindowId>(reinterpret_cast<std::uintptr_t>(hwnd)));
  UiSetHostPump([] { HostPumpEvents(); });
  UiSetHostWait(&HostSdlWaitEvents, &HostSdlWake);
  // From now on the window layer's own boxes show on the display and wait for the person.
  SetMessageBoxesOnScreen(true);
  return true;
}

void CloseGameWindow() {
  SetMessageBoxesOnScreen(false);
  UiSetHostPump(nullptr);
  HostSdlBindWindow(0);
  HostSdlCloseJoysticks();
  HostDestroyWindow();
}

}  // namespace

void cGameProgram::Wire() {
  m_Program.OpenEditorChannel();
  m_Program.Install();
  m_Parts = m_Program.Parts();
  m_Program.Device().SetAudioOutput(&SdlAudioOpen, &SdlAudioClose, &SdlAudioName);
  // Boxes raised before the game's window shows (System.ini, a damaged stage, the running
  // copy's question) reach the person in the host's own box.
  SetPersonMessageBox(&HostSdlMessageBox);
  m_Parts.onWindowCreated = &OpenGameWindow;
  m_Parts.onEnd = &CloseGameWindow;
  // The drawing layer shows and hides the cursor, minimises, measures and restyles the
  // game's own window instead of keeping stand-ins of them.
  InstallWindowLayerCalls();
  // SIGTERM, SIGHUP and SIGINT, and the display going, close the game as its window's
  // close does (a box that waits ends without an answer); before the window, the start
  // ends. Before any library starts, so that none takes the signals.
  WatchEndSignals();
  // A save past the file-size limit fails as on a full disk instead of ending the program.
  IgnoreFileSizeLimitSignal();
  const DWORD mainThread = GetCurrentThreadId();
  MSG queue{};
  PeekMessageA(&queue, nullptr, 0, 0, PM_NOREMOVE);  // the queue the quit goes into
  SetProgramEndHandler([mainThread] {
    HWND window = GetMainWindow();
    if (!window || !PostMessageA(window, WM_CLOSE, 0, 0)) PostThreadMessageA(mainThread, WM_QUIT, 0, 0);
  });
}

void cGameProgram::Unwire() {
  RemoveWindowLayerCalls();
  SetProgramEndHandler(nullptr);
  StopWatchingEndSignals();
  SetPersonMessageBox(nullptr);
  SetDeviceHost(nullptr);
  SetGameServices(nullptr);
  UiRegisterResources(nullptr, nullptr);
}

int RunGameProgram(int argc, const char* const* argv) {
  sGameArgs args;
  std::string error;
  if (!ParseGameArgs(argc, argv, args, error)) {
    std::fprintf(stderr, "quillmoor-game: %s\n%s", error.c_str(), g_szGameUsage);
    return kBadCommandLine;
  }
  if (args.bHelp) {
    std::fputs(g_szGameUsage, stdout);
    return 0;
  }
  cGameProgram program;
  program.Wire();
  std::string stage;
  if (!args.strStage.empty()) {
    stage = StagePathFromCaller(args.strStage);
    if (IsReplayFile(stage.c_str())) {
      // Deliberately: the command line takes a stage file; a replay named there is refused
      // with a message instead of ending the program without a word.
      MessageBoxA(nullptr,
                  "コマンドラインで指定できるのはステージファイルだけです。\n"
                  "リプレイはタイトル画面の「リプレイ」から再生して下さい。",
                  "エラー", MB_OK | MB_ICONERROR);
      program.Unwire();
      return GAME_START_FAILED;
    }
  }
  if (!args.strProject.empty() && !SetCurrentDirectoryA(WindowsPathFromHost(args.strProject).c_str())) {
    std::fprintf(stderr, "quillmoor-game: %s: no such project folder\n", args.strProject.c_str());
    program.Unwire();
    return kBadCommandLine;
  }
  // The current folder is the project's from here on: a save follows a symbolic link only
  // to a file inside it.
  if (!SetProjectFolder(".")) {
    std::fprintf(stderr, "quillmoor-game: the project folder cannot be found: %s\n",
                 FileErrorText(GetLastError()).c_str());
    program.Unwire();
    return GAME_START_FAILED;
  }
  RegisterGameIcon();
  const int code = GameWinMain(stage.c_str(), args.nShow, program.Parts());
  program.Unwire();
  return code;
}
