// One running copy of the game per user. The mutex "ゲーム" says whether a copy runs;
// the running copy listens on a socket in the private runtime folder, through which a
// new copy asks it to close by its own close path. A copy that does not close in time
// is ended by force only when it is verified to be this same program of this user.
#pragma once

#include <string>

#include "platform/core/localsocket.h"
#include "platform/core/wintypes.h"

class cCloseListener {
 public:
  // Listens at path; each close request from a process of this user posts WM_CLOSE to
  // the window. A client that does not send its request in time is dropped unheard, so
  // it holds up neither later requests nor the game's end. False when the socket cannot
  // be made.
  bool Start(const std::string& path, HWND window);
  void Stop();
  ~cCloseListener() { Stop(); }

 private:
  cLocalListener m_Listener;
};

// The socket path of the running copy ("<runtime folder>/game-close.sock"); empty when
// the runtime folder is unusable.
std::string GameCloseSocketPath();

enum class eCloseResult {
  NotRunning,  // nobody listens: go on with the start
  Closed,      // the running copy ended
  Failed,      // it could not be ended
};
// Asks the copy listening at path to close and waits up to waitMs for it to end; ends
// it by force only when its executable is this program's.
eCloseResult CloseRunningCopy(const std::string& path, DWORD waitMs);

// One running copy only: the mutex, the prompt and the close of the running copy. A copy
// that holds the mutex but no longer listens is ending: it is waited for a few seconds
// before the person is asked, so a copy that has ended is never asked about. Returns the
// mutex handle to keep; null ends the start, with `failed` set when it could not go on
// (no private runtime folder, or the running copy could not be closed: each said in a
// box) and not set when the person chose to keep the running copy.
HANDLE AcquireSingleInstance(const std::string& socketPath, bool* failed = nullptr);
