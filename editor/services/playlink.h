// The game started for a test play, and its notices brought to the editor's frame window.
//
// The game runs from an argument vector (no shell) in the project folder, with a private
// channel (platform/core/channel.h). A watch thread reads the channel and watches the
// game; each valid notice reaches the window as WM_COPYDATA (wParam 0, lParam a
// COPYDATASTRUCT: dwData 1 when the game's window exists, 0 when the test play ended, 4
// bytes of data), sent from the watch thread, so the window's own message loop serves it
// (GetMessageA, PeekMessageA and WaitMessage all do). A game that ends without its final
// notice is reported with dwData 0 all the same, so the test-play guard is always released.
#pragma once

#include <string>
#include <vector>

#include "platform/core/childproc.h"
#include "platform/ui/winuser.h"

struct sPlayStart {
  // The game program: a path of the system (CP932), relative to the current folder or
  // absolute.
  std::string program;
  // The game's current folder (the project folder); empty: the editor's current folder.
  std::string folder;
  // The stage file as the editor keeps it (relative to the project folder, or by its full
  // path outside it); empty: the whole game.
  std::string stage;
};

// The game's command line: [program, "--show", "5", stage], or [program, "--show", "5"]
// for the whole game (program and stage as paths of the host). A stage path that begins
// with '-' follows a "--", so that the game does not take it for an option.
std::vector<std::string> TestPlayArguments(const std::string& program, const std::string& stage);

class cPlayLink {
 public:
  cPlayLink() = default;
  ~cPlayLink() { Stop(); }
  cPlayLink(const cPlayLink&) = delete;
  cPlayLink& operator=(const cPlayLink&) = delete;

  // Starts the game and its watch. False, with a message (CP932) in error and nothing
  // started, when a path reaches MAX_PATH bytes, the program is no program file, or the
  // system cannot start it. A test play still being watched is stopped first.
  bool Start(HWND window, const sPlayStart& start, std::string& error);
  // Stops watching (the game, if it still runs, goes on). Call it from the window's thread.
  void Stop() { m_Watch.Stop(); }
  // True while the game runs or its last notice is on its way to the window.
  bool Running() const { return m_Watch.Running(); }
  // Frames dropped by the watch (a wrong token, size or kind).
  size_t Dropped() const { return m_Watch.Dropped(); }

 private:
  cChildWatch m_Watch;
};
