#include "editor/app/program/editorprogram.h"

#include <cstdint>
#include <cstdio>

#include "platform/core/files.h"
#include "platform/core/msgbox.h"
#include "platform/host/host_sdl.h"
#include "platform/host/sdl_audio.h"
#include "platform/ui/winuser.h"

namespace {

constexpr int kBadCommandLine = 2;

// The host's window, bound to the frame window, which it never shows: the editor's other
// windows appear as windows of their own on the display.
bool OpenEditorWindow(HWND frame) {
  if (!HostCreateWindow("Quillmoor", 1, 1, false, false, false)) {
    std::fprintf(stderr,
                 "quillmoor-editor: no window can be opened: there is no usable display (DISPLAY or "
                 "WAYLAND_DISPLAY names none that can be opened)\n");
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
  m_Parts.lpOpenAudio = &SdlAudioOpen;
  m_Parts.lpCloseAudio = &SdlAudioClose;
  // Boxes raised before the editor's windows show (a second editor, missing data, a file
  // that cannot be read) reach the person in the host's own box.
  SetPersonMessageBox(&HostSdlMessageBox);
  m_Parts.onFrameCreated = &OpenEditorWindow;
  m_Parts.onEnd = &CloseEditorWindow;
}

void cEditorProgram::Unwire() {
  SetPersonMessageBox(nullptr);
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
  cEditorProgram program;
  program.Wire();
  const int code = EditorWinMain(program.Parts());
  program.Unwire();
  return code;
}
