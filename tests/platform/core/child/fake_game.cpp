// A stand-in for the game in the tests of starting a program and of the test-play
// channel: `qm_fake_game [--show N] [--] MODE ...` (the mode stands where the game's
// stage file would)
//   report      writes what it got to descriptor 3 (its arguments, its folder, the
//               channel variable, its open descriptors), one "key=value" per line
//   notices     takes the channel and sends: started (11), started again (12), a frame with
//               a wrong token, one with 8 bytes of data, one of an unknown kind, ended (22),
//               started (33)
//   flood       takes the channel and sends started notices (1, 2, 3, ...) without pause
//               until the other end is closed
//   exit N      ends with status N without a notice
//   killed      is killed by a signal without a notice
//   wait        waits until the other end of its channel is closed, then ends
//   linger      as the game holds its single-instance lock: locks the file that
//               QM_FAKE_GAME_LOCK names (flock) and adds "taken" to it, sends started and
//               ended, and ends once another copy met the lock (and added "held" to the
//               file instead, ending without a notice) or after two seconds; with
//               QM_FAKE_GAME_LINGER_UNTIL naming a file, once that file exists instead
//               of after two seconds (or after two minutes)
//   slow        as a game closed by the person that takes a while to say so: as "linger",
//               but sends ended only as it ends
// Any other argument there (a stage file, or none for the whole game) takes the mode from
// the environment variable QM_FAKE_GAME_MODE, when it is set. With QM_FAKE_GAME_RECORD set
// to a file, what "report" writes is added to that file first, whatever the mode.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "platform/core/channel.h"

namespace {

void Put(std::string& out, const std::string& key, const std::string& value) { out += key + "=" + value + "\n"; }

std::string ReportText(int argc, char** argv) {
  std::string out;
  for (int i = 0; i < argc; ++i) Put(out, "arg", argv[i]);
  char folder[4096];
  Put(out, "cwd", getcwd(folder, sizeof folder) ? folder : "?");
  const char* channel = std::getenv("QM_EDITOR_CHANNEL");
  Put(out, "env", channel ? channel : "(none)");
  DIR* fds = opendir("/proc/self/fd");
  if (!fds) return out;
  while (dirent* e = readdir(fds)) {
    if (e->d_name[0] == '.' || std::atoi(e->d_name) == dirfd(fds)) continue;
    Put(out, "fd", e->d_name);
  }
  closedir(fds);
  return out;
}

int Report(int argc, char** argv) {
  const std::string out = ReportText(argc, argv);
  return write(3, out.data(), out.size()) == static_cast<ssize_t>(out.size()) ? 0 : 1;
}

bool Record(const char* file, int argc, char** argv) {
  const std::string out = ReportText(argc, argv);
  FILE* f = std::fopen(file, "ab");
  if (!f) return false;
  const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  return std::fclose(f) == 0 && written;
}

void SendRaw(const sChannelEnd& end, const std::string& token, uint32_t dwData, uint32_t cbData) {
  const std::vector<uint8_t> frame = EncodeChannelFrame(token, dwData, std::vector<uint8_t>(cbData, 0));
  ChannelSend(end, frame.data(), frame.size());
}

// The modes "linger" and "slow" (endedLast).
int Linger(const sChannelEnd& end, bool endedLast) {
  const char* path = std::getenv("QM_FAKE_GAME_LOCK");
  const int fd = path ? open(path, O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
  if (fd < 0) return 103;
  const bool taken = flock(fd, LOCK_EX | LOCK_NB) == 0;
  const std::string mark = taken ? "taken\n" : "held\n";
  if (write(fd, mark.data(), mark.size()) != static_cast<ssize_t>(mark.size())) return 104;
  if (!taken) return 0;
  ChannelSendNotice(end, CHANNEL_NOTICE_STARTED, 1);
  if (!endedLast) ChannelSendNotice(end, CHANNEL_NOTICE_ENDED, 1);
  const char* until = std::getenv("QM_FAKE_GAME_LINGER_UNTIL");
  const bool toFile = until && *until;
  for (int i = 0; i < (toFile ? 12000 : 200); ++i) {
    if (toFile && access(until, F_OK) == 0) break;
    char text[256] = {};
    if (pread(fd, text, sizeof text - 1, 0) > 0 && std::strstr(text, "held")) break;
    usleep(10000);
  }
  if (endedLast) ChannelSendNotice(end, CHANNEL_NOTICE_ENDED, 1);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  if (first + 1 < argc && std::strcmp(argv[first], "--show") == 0) first += 2;
  if (first < argc && std::strcmp(argv[first], "--") == 0) ++first;
  std::string mode = first < argc ? argv[first] : "";
  const char* const modes[] = {"report", "exit", "killed", "notices", "wait", "flood", "linger", "slow"};
  const char* fallback = std::getenv("QM_FAKE_GAME_MODE");
  if (fallback && std::find(std::begin(modes), std::end(modes), mode) == std::end(modes)) mode = fallback;
  const char* record = std::getenv("QM_FAKE_GAME_RECORD");
  if (record && *record && !Record(record, argc, argv)) return 102;
  if (mode == "report") return Report(argc, argv);
  if (mode == "exit" && first + 1 < argc) return std::atoi(argv[first + 1]);
  if (mode == "killed") {
    kill(getpid(), SIGKILL);
    return 0;
  }
  sChannelEnd end;
  if (!TakeChannelFromEnvironment("QM_EDITOR_CHANNEL", end)) return 100;
  if (mode == "notices") {
    std::string wrong = end.token;
    wrong[0] = wrong[0] == 'x' ? 'y' : 'x';
    ChannelSendNotice(end, CHANNEL_NOTICE_STARTED, 11);
    ChannelSendNotice(end, CHANNEL_NOTICE_STARTED, 12);
    SendRaw(end, wrong, CHANNEL_NOTICE_ENDED, 4);
    SendRaw(end, end.token, CHANNEL_NOTICE_ENDED, 8);
    SendRaw(end, end.token, 7, 4);
    ChannelSendNotice(end, CHANNEL_NOTICE_ENDED, 22);
    ChannelSendNotice(end, CHANNEL_NOTICE_STARTED, 33);
    return 0;
  }
  if (mode == "flood") {
    for (int32_t i = 1; ChannelSendNotice(end, CHANNEL_NOTICE_STARTED, i); ++i) {
    }
    return 0;
  }
  if (mode == "linger" || mode == "slow") return Linger(end, mode == "slow");
  if (mode == "wait") {
    char c;
    while (read(end.fd, &c, 1) > 0) {
    }
    return 0;
  }
  return 101;
}
