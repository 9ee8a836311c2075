// The X server going away under the SDL host: where the host's pump reads the display,
// the loss is noted and the program ends in its own way; where SDL works on a window, Xlib
// would return into a wait for an event that never comes, so the process ends at once.
#include <SDL.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

#include "platform/host/host_sdl.h"
#include "platform/host/host_sdl_x11.h"
#include "support/wait_until.h"
#include "support/xvfb_server.h"

namespace {

// In the dying child: a host window on a display of its own, and a hidden SDL window
// beside it; then the display is killed, with events still unread. No return when a step
// fails.
SDL_Window* OpenThenLoseTheDisplay(xvfb::Server& server) {
  // A child that hangs ends by the alarm: the death test then fails instead of waiting.
  alarm(static_cast<unsigned>(ScaledMs(30000) / 1000));
  if (server.display().empty()) _exit(2);
  setenv("DISPLAY", server.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  if (!HostCreateWindow("main", 64, 64, false, false, false)) _exit(2);
  SDL_Window* other = SDL_CreateWindow("other", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
  if (!other) _exit(2);
  server.Kill();
  // Until the connection's far end is closed (the events sent before stay to be read).
  pollfd end{HostXConnection(), POLLRDHUP, 0};
  if (poll(&end, 1, ScaledMs(10000)) != 1) _exit(2);
  return other;
}

TEST(XDisplayLoss, IsNotedWhereThePumpReadsAndEndsTheProcessWhereSdlWorksOnAWindow) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  {
    SCOPED_TRACE("the pump reads the display");
    EXPECT_EXIT(
        {
          xvfb::Server server;
          OpenThenLoseTheDisplay(server);
          if (HostPumpEvents() || !HostDisplayLost() || HostDisplayAnswers()) _exit(3);
          std::fputs("the loss was noted\n", stderr);
          _exit(4);
        },
        ::testing::ExitedWithCode(4), "connection to the display was lost\n(.|\n)*the loss was noted");
  }
  {
    SCOPED_TRACE("SDL shows a window");
    EXPECT_EXIT(
        {
          xvfb::Server server;
          SDL_Window* other = OpenThenLoseTheDisplay(server);
          SDL_ShowWindow(other);
          _exit(5);
        },
        ::testing::ExitedWithCode(0), "connection to the display was lost");
  }
}

}  // namespace
