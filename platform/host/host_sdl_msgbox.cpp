// The box a person answers before the program's first window shows: the window layer's
// own box, shown through the host opened for it alone. (SDL's simple box needed the X
// server's own bitmap fonts or a helper program, and without them answered nothing: the
// question was taken as answered with its default, unseen; waiting for its helper it
// could not end on a signal either.)
#include <SDL.h>

#include "platform/core/msgbox.h"
#include "platform/host/host_sdl.h"
#include "platform/ui/winuser.h"

int HostSdlMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  // The box shown here asks the layer's box service, which must not come back here.
  static thread_local bool showing = false;
  const char* display = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  if (showing || HasScriptedMessageBoxAnswer() || ((!display || !*display) && (!wayland || !*wayland)) ||
      !HostSdlOpenForBoxes()) {
    return AnswerHeadlessMessageBox(owner, text, caption, type);
  }
  showing = true;
  UiSetHostPump([] { HostPumpEvents(); });
  UiSetHostWait(&HostSdlWaitEvents, &HostSdlWake);
  SetMessageBoxesOnScreen(true);
  int answer = 0;
  {
    // The box was reported as it was asked for.
    cMessageBoxReportOff reported;
    answer = MessageBoxA(owner, text, caption, type);
  }
  SetMessageBoxesOnScreen(false);
  UiSetHostPump(nullptr);
  HostSdlCloseForBoxes();
  showing = false;
  return answer;
}
