#include "editor/app/program/editorprogram.h"

#include <cstdint>
#include <cstdio>

#include "editor/app/startup.h"
#include "platform/core/ending.h"
#include "platform/core/files.h"
#include "platform/core/lasterror.h"
#include "platform/core/msgbox.h"
#include "platform/core/threads.h"
#include "platform/host/host_sdl.h"
#include "platform/host/sdl_audio.h"
#include "platform/ui/winuser.h"
#include "runtime/base/log.h"

namespace {

constexpr int kBadCommandLine = 2;

// A start without a display: said on the terminal and in the report.
void SayNoDisplay() {
  std::fprintf(stderr,
               "quillmoor-editor: no window can be opened: there is no usable display (DISPLAY or "
               "WAYLAND_DISPLAY names none that can be opened)\n");
  WriteReport("ウィンドウを開けません：使えるディスプレイがありません（DISPLAY、WAYLAND_DISPLAY）");
}

// The host's window, bound to the frame window, which it never shows: the editor's other
// windows appear as windows of their own on the display.
bool OpenEditorWindow(HWND frame) {
  if (!HostCreateWindow("Quillmoor", 1, 1, false, false, false)) {
    SayNoDisplay();
    return false;
  }
  HostSdlBindWindow(static_cast<HostWindowId>(reinterpret_cast<std::uintptr_t>(frame)));
  UiSetHostPump([] { HostPumpEvents(); });
  UiSetHostWait(&HostSdlWaitEvents, &HostSdlWake);
  // From now on the window layer's own boxes show on the display and wait for the person.
  SetMessageBoxesOnScreen(true);
  return true;
}

void CloseEditorWindow() {
  SetMessageBoxesOnScreen(false);
  UiSetHostPump(nullptr);
  HostSdlBindWindow(0);
  HostDestroyWindow();
}

}  // namespace

const char* const g_szEditorUsage =
    "usage: quillmoor-editor [--project DIR]\n"
    "  --project DIR  the project folder to edit (default: the current folder)\n"
    "  --help         this text\n";

bool ParseEditorArgs(int argc, const char* const* argv, sEditorArgs& args, std::string& error) {
  args = sEditorArgs{};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      args.bHelp = true;
      return true;
    }
    if (a != "--project") {
      error = a.size() > 1 && a[0] == '-' ? "unknown option " + a : "unexpected argument " + a;
      return false;
    }
    if (i + 1 >= argc || !*argv[i + 1]) {
      error = "--project needs a folder";
      return false;
    }
    args.strProject = argv[++i];
  }
  return true;
}

void cEditorProgram::Wire() {
  m_Program.Install();
  // The output sleeps while nothing sounds: the editor at rest costs no processor time.
  m_Parts.lpOpenAudio = &SdlAudioOpenOnDemand;
  m_Parts.lpCloseAudio = &SdlAudioClose;
  // Boxes raised before the editor's windows show (a second editor, missing data, a file
  // that cannot be read) reach the person in the host's own box.
  SetPersonMessageBox(&HostSdlMessageBox);
  m_Parts.onFrameCreated = &OpenEditorWindow;
  m_Parts.onEnd = &CloseEditorWindow;
  // SIGTERM, SIGHUP and SIGINT, and the display going, end the editor as a quit does:
  // every loop and box ends without a question, the configuration is written and no
  // stage is saved. Before any library starts, so that none takes the signals.
  WatchEndSignals();
  // A save past the file-size limit fails as on a full disk instead of ending the program.
  IgnoreFileSizeLimitSignal();
  const DWORD mainThread = GetCurrentThreadId();
  MSG queue{};
  PeekMessageA(&queue, nullptr, 0, 0, PM_NOREMOVE);  // the queue the quit goes into
  SetProgramEndHandler([mainThread] { PostThreadMessageA(mainThread, WM_QUIT, 0, 0); });
}

void cEditorProgram::Unwire() {
  SetPersonMessageBox(nullptr);
  SetProgramEndHandler(nullptr);
  StopWatchingEndSignals();
  m_Program.Uninstall();
}

int RunEditorProgram(int argc, const char* const* argv) {
  sEditorArgs args;
  std::string error;
  if (!ParseEditorArgs(argc, argv, args, error)) {
    std::fprintf(stderr, "quillmoor-editor: %s\n%s", error.c_str(), g_szEditorUsage);
    return kBadCommandLine;
  }
  if (args.bHelp) {
    std::fputs(g_szEditorUsage, stdout);
    return 0;
  }
  if (!args.strProject.empty() && !SetCurrentDirectoryA(WindowsPathFromHost(args.strProject).c_str())) {
    std::fprintf(stderr, "quillmoor-editor: %s: no such project folder\n", args.strProject.c_str());
    return kBadCommandLine;
  }
  // The current folder is the project's from here on: a save follows a symbolic link only
  // to a file inside it.
  if (!SetProjectFolder(".")) {
    std::fprintf(stderr, "quillmoor-editor: the project folder cannot be found: %s\n",
                 FileErrorText(GetLastError()).c_str());
    return EDITOR_START_FAILED;
  }
  cEditorProgram program;
  program.Wire();
  // The display before anything else (the sound device, the project): without one the
  // start ends with its own message first.
  if (!HostSdlHasDisplay()) {
    OpenEditorReport();
    SayNoDisplay();
    program.Unwire();
    return EDITOR_START_FAILED;
  }
  const int code = EditorWinMain(program.Parts());
  program.Unwire();
  return code;
}
