// quillmoor-game [--project DIR] [--show N] [STAGE]: plays the project in DIR (the
// current folder by default). STAGE, a stage or replay file, is played in test mode;
// --show is the show command of the window (the editor passes 5 for a test play).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "game/app/gameicon.h"
#include "game/app/programhooks.h"
#include "game/app/winmain.h"
#include "platform/host/host_sdl.h"
#include "platform/ui/winuser.h"

int main(int argc, char** argv) {
  sGameArgs args;
  std::string error;
  if (!ParseGameArgs(argc, argv, args, error)) {
    std::fprintf(stderr, "quillmoor-game: %s\nusage: quillmoor-game [--project DIR] [--show N] [STAGE]\n",
                 error.c_str());
    return 2;
  }
  if (!args.strProject.empty() && chdir(args.strProject.c_str()) != 0) {
    std::perror(("quillmoor-game: " + args.strProject).c_str());
    return 2;
  }
  RegisterGameIcon();
  cProgramParts program;
  program.OpenEditorChannel();
  sGameParts parts = program.Parts();
  // The game window shows in a host window of its own.
  parts.onWindowCreated = [](HWND hwnd) {
    if (!HostCreateWindow("Quillmoor", 640, 480, false, false)) {
      std::fprintf(stderr, "quillmoor-game: no window can be opened (is there a display?)\n");
      return false;
    }
    HostSdlOpenJoysticks();
    HostSdlBindWindow(static_cast<HostWindowId>(reinterpret_cast<std::uintptr_t>(hwnd)));
    UiSetHostPump([] { HostPumpEvents(); });
    return true;
  };
  parts.onEnd = [] {
    UiSetHostPump(nullptr);
    HostSdlBindWindow(0);
    HostSdlCloseJoysticks();
    HostDestroyWindow();
  };
  return GameWinMain(args.strStage.c_str(), args.nShow, parts);
}
