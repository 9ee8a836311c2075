// Programs this process starts, and the watch over a started game during a test play.
//
// A program is started directly from an argument vector (never through a shell): each
// argument reaches it as one element, whatever blanks or signs it holds. The child gets
// the standard descriptors 0-2, at most one descriptor handed over on purpose (as number
// 3), and no other descriptor of this process.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/channel.h"
#include "platform/core/wintypes.h"

// The descriptor number under which a child finds the descriptor handed over to it.
constexpr int CHILD_HANDED_FD = 3;

struct sChildStart {
  // argv[0] is the program's file (a host path, relative to our current folder or
  // absolute); the others are passed as they stand.
  std::vector<std::string> argv;
  // The child's current folder (a host path); empty: ours.
  std::string folder;
  // Variables set in the child's environment ("NAME=value"), over ours.
  std::vector<std::string> environment;
  // A descriptor the child inherits as CHILD_HANDED_FD; -1: none.
  int handFd = -1;
};

// A started child. The process id stays reserved until the child is collected (by
// ChildProcessEnded or WaitChildProcess).
struct sChildProcess {
  int pid = -1;
  // Becomes readable when the child ends; -1 where the system has no process descriptors.
  int pidfd = -1;
};

// Starts the program. The program must be a regular file we may execute: a folder, a
// device or a file without execute permission is refused before anything runs. False with
// a message in error (UTF-8) when the program cannot be started.
bool StartChildProcess(const sChildStart& start, sChildProcess& child, std::string& error);
// Collects the child when it has ended, without waiting: true with its wait status (or
// -1 when something else collected it), false while it runs.
bool ChildProcessEnded(sChildProcess& child, int* status);
// Waits for the child to end and collects it; its wait status, or -1.
int WaitChildProcess(sChildProcess& child);
// Forgets the child without collecting it (closes the process descriptor).
void ReleaseChildProcess(sChildProcess& child);
// Hands over a child that may still run: it is collected at once when it has ended, or
// else by a thread of its own when it ends, so that it never stays behind as a zombie.
// The child is forgotten here.
void CollectWhenEnded(sChildProcess& child);

// The game started for a test play with its end of a fresh private channel: the program
// gets `--show 5` from its caller's argv, and the channel in its environment variable
// envName as "<descriptor>:<token>" (see channel.h). On success own is this process's
// end, with the token that the game's notices must carry.
bool StartChildWithChannel(sChildStart start, const char* envName, sChildProcess& child, sChannelEnd& own,
                           std::string& error);

// Reads a started game's notices and watches the game on a thread of its own. Each valid
// notice goes to the handler on the watch thread, in order: the notice that the game's
// window exists at most once, the notice that the test play ended at most once, and
// nothing after it. A game that floods the channel is read a bounded amount at a time,
// so Stop still returns at once. When the game ends (or closes its end
// and then ends) without having sent it, the handler gets an ended notice of its own
// (value 0), so a caller waiting for the end always gets it. The watch collects the child,
// also one it stopped watching (when that ends).
class cChildWatch {
 public:
  using Handler = std::function<void(DWORD dwData, const std::vector<uint8_t>& data)>;

  cChildWatch() = default;
  ~cChildWatch() { Stop(); }
  cChildWatch(const cChildWatch&) = delete;
  cChildWatch& operator=(const cChildWatch&) = delete;

  // Takes over the child and the channel end (both are closed by the watch); a watch
  // that runs is stopped first. False when no thread could be made (the child is then
  // left running, to be collected when it ends, and the end closed).
  bool Start(sChildProcess child, sChannelEnd own, Handler handler);
  // Ends the watch (the game, if it still runs, is left running, and collected when it
  // ends: see CollectWhenEnded). A handler that sends a window message to the calling
  // thread is served while this waits, so Stop may be called from the thread that owns
  // that window.
  void Stop();
  // Waits up to timeoutMs for the watch to end by itself: the child ended and its last
  // notice was handed over (a handler's send to the calling thread is served meanwhile,
  // as in Stop). True once it ended (or when nothing was watched), false while the child
  // still runs at the deadline; the watch goes on either way.
  bool WaitForEnd(DWORD timeoutMs);
  // True from Start until the child ended and its last notice was handed over, or Stop.
  bool Running() const { return m_bRunning.load(); }
  // Frames the watch dropped (a wrong token, size or kind).
  size_t Dropped() const { return m_nDropped.load(); }
  // The ended child's wait status (-1 while it runs or when it was not collected here).
  int ExitStatus() const { return m_nStatus.load(); }

 private:
  void Run(sChildProcess child, sChannelEnd own, Handler handler);
  // Serves sends to the calling thread until the watch thread is done (true) or the
  // deadline passed (false).
  bool ServeUntilDone(std::chrono::steady_clock::time_point deadline);
  // Joins the thread that is done and closes the stop descriptor.
  void Finish();
  // Reads of the socket between two looks at the stop descriptor and the child.
  static constexpr size_t kReadsPerRound = 16;
  // Rounds read after the child ended: more than a socket buffer holds.
  static constexpr size_t kRoundsAfterEnd = 64;

  std::thread m_Thread;
  int m_nStopFd = -1;
  std::atomic<bool> m_bRunning{false};
  std::atomic<size_t> m_nDropped{0};
  std::atomic<int> m_nStatus{-1};
  std::mutex m_Lock;
  std::condition_variable m_Ended;
  bool m_bThreadDone = false;  // guarded by m_Lock
};
