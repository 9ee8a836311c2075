#include "platform/core/childproc.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/threads.h"
#include "support/child_process.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

namespace {

// Reads the other end until the child closes it.
std::string ReadAll(int fd) {
  std::string all;
  char buffer[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 120000) != 1) break;
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    all.append(buffer, static_cast<size_t>(n));
  }
  return all;
}

std::multimap<std::string, std::string> Lines(const std::string& report) {
  std::multimap<std::string, std::string> lines;
  size_t at = 0;
  for (size_t end; (end = report.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = report.substr(at, end - at);
    const size_t eq = line.find('=');
    lines.emplace(line.substr(0, eq), line.substr(eq + 1));
  }
  return lines;
}

std::vector<std::string> All(const std::multimap<std::string, std::string>& lines, const std::string& key) {
  std::vector<std::string> values;
  for (auto [it, end] = lines.equal_range(key); it != end; ++it) values.push_back(it->second);
  return values;
}

// The game's start: each argument one element however it looks, the folder and channel
// as asked, and no descriptor of ours but the channel, not even one left inheritable.
TEST(ChildProcess, StartsWithTheArgumentVectorTheFolderAndOnlyTheChannel) {
  TempFolder folder(TempFolder::Stay);
  std::filesystem::create_directory(folder.Path() / "project folder");
  const int leaked = open("/dev/null", O_RDONLY);  // inheritable on purpose
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  ASSERT_GE(leaked, 0);

  sChildStart start;
  start.argv = {QM_FAKE_GAME,
                "report",
                "--show",
                "5",
                "data\\stg4\\a b.stg4_691",
                "$(touch x); rm -rf ~ &",
                "",
                "\"quoted\" 'and' \\back"};
  start.folder = (folder.Path() / "project folder").string();
  sChildProcess child;
  sChannelEnd own;
  std::string error;
  ASSERT_TRUE(StartChildWithChannel(start, "QM_EDITOR_CHANNEL", child, own, error)) << error;
  ChildProcess guard(child.pid);
  const auto report = Lines(ReadAll(own.fd));
  EXPECT_EQ(All(report, "arg"), start.argv);
  EXPECT_EQ(All(report, "cwd"), std::vector<std::string>{start.folder});
  EXPECT_EQ(All(report, "env"), std::vector<std::string>{"3:" + own.token});
  EXPECT_EQ(All(report, "fd"), (std::vector<std::string>{"0", "1", "2", "3"}));
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "project folder" / "x"));

  int status = -1;
  EXPECT_TRUE(WaitUntil(
      kWaitDeadlineMs, [&] { return ChildProcessEnded(child, &status); }, 5))
      << "the child did not end";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ChannelClose(own);
  close(leaked);
  close(pipeFds[0]);
  close(pipeFds[1]);
}

TEST(ChildProcess, WhatIsNoProgramIsRefusedBeforeAnythingRuns) {
  TempFolder folder(TempFolder::Stay);
  const std::string plain = (folder.Path() / "plain.exe").string();
  const std::string script = "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n";
  TempFolder::WriteBytes(plain, std::vector<unsigned char>(script.begin(), script.end()));
  chmod(plain.c_str(), 0644);
  const struct {
    const char* what;
    std::string program;
    std::string folder;
  } cases[] = {
      {"a missing file", (folder.Path() / "missing").string(), ""},
      {"a folder", folder.Path().string(), ""},
      {"a file without execute permission", plain, ""},
      {"a device", "/dev/null", ""},
      {"a current folder that does not exist", QM_FAKE_GAME, (folder.Path() / "gone").string()},
      {"no program", "", ""},
  };
  for (const auto& c : cases) {
    sChildStart start;
    start.argv = {c.program, "exit", "0"};
    start.folder = c.folder;
    sChildProcess child;
    sChannelEnd own;
    std::string error;
    EXPECT_FALSE(StartChildWithChannel(start, "QM_EDITOR_CHANNEL", child, own, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(child.pid, -1) << c.what;
    EXPECT_EQ(own.fd, -1) << c.what;
  }
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "ran"));
}

// What a watch hands over, collected for the test thread.
struct Received {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::pair<DWORD, int32_t>> notices;
  std::set<std::thread::id> threads;

  cChildWatch::Handler Handler() {
    return [this](DWORD dwData, const std::vector<uint8_t>& data) {
      std::lock_guard<std::mutex> guard(lock);
      int32_t value = 0;
      if (data.size() == 4) std::memcpy(&value, data.data(), 4);
      notices.emplace_back(dwData, value);
      threads.insert(std::this_thread::get_id());
      changed.notify_all();
    };
  }
  // Waits for the ended notice (a hung watch fails the test through the runner's timeout).
  void WaitForEnd() {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [this] { return !notices.empty() && notices.back().first == CHANNEL_NOTICE_ENDED; });
  }
};

bool StartFake(cChildWatch& watch, cChildWatch::Handler handler, std::vector<std::string> args, int* pid = nullptr) {
  sChildStart start;
  start.argv = {QM_FAKE_GAME};
  start.argv.insert(start.argv.end(), args.begin(), args.end());
  sChildProcess child;
  sChannelEnd own;
  std::string error;
  if (!StartChildWithChannel(start, "QM_EDITOR_CHANNEL", child, own, error)) {
    ADD_FAILURE() << error;
    return false;
  }
  if (pid) *pid = child.pid;
  return watch.Start(child, own, std::move(handler));
}
bool StartFake(cChildWatch& watch, Received& received, std::vector<std::string> args, int* pid = nullptr) {
  return StartFake(watch, received.Handler(), std::move(args), pid);
}

// The editor hears one "started" and one "ended", whatever else the game sends.
TEST(ChildWatch, HandsOverTheValidNoticesInOrderAndNothingAfterTheEnd) {
  cChildWatch watch;
  Received received;
  ASSERT_TRUE(StartFake(watch, received, {"notices"}));
  received.WaitForEnd();
  // The watch goes on until the game has ended.
  EXPECT_TRUE(WaitUntil(kWaitDeadlineMs, [&] { return !watch.Running(); })) << "the watch outlived the game";
  watch.Stop();
  const std::vector<std::pair<DWORD, int32_t>> expected{{1, 11}, {0, 22}};
  EXPECT_EQ(received.notices, expected);
  EXPECT_EQ(watch.Dropped(), 3u);  // the wrong token, the wrong size, the unknown kind
  EXPECT_EQ(received.threads.count(std::this_thread::get_id()), 0u);
  EXPECT_FALSE(watch.Running());
  EXPECT_TRUE(WIFEXITED(watch.ExitStatus()) && WEXITSTATUS(watch.ExitStatus()) == 0);
}

// A game that ends without its final notice (it exits, crashes or is killed) still ends
// the test play, once.
TEST(ChildWatch, AGameThatEndsWithoutItsNoticeIsReportedAsEnded) {
  const struct {
    const char* what;
    std::vector<std::string> args;
    bool signalled;
  } cases[] = {
      {"exits", {"exit", "3"}, false},
      {"is killed", {"killed"}, true},
  };
  for (const auto& c : cases) {
    cChildWatch watch;
    Received received;
    ASSERT_TRUE(StartFake(watch, received, c.args)) << c.what;
    received.WaitForEnd();
    watch.Stop();
    EXPECT_EQ(received.notices, (std::vector<std::pair<DWORD, int32_t>>{{0, 0}})) << c.what;
    const int status = watch.ExitStatus();
    if (c.signalled) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << c.what << " " << status;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << c.what << " " << status;
    }
  }
}

// A game that sends notices without pause, to an editor whose every notice is a send to
// its busy frame window: the editor hears one "started", and Stop returns at once while
// the game goes on sending.
TEST(ChildWatch, AGameThatFloodsTheChannelIsHeardOnceAndStopsAtOnce) {
  cChildWatch watch;
  Received received;
  int pid = -1;
  sChildStart start;
  start.argv = {QM_FAKE_GAME, "flood"};
  sChildProcess child;
  sChannelEnd own;
  std::string error;
  ASSERT_TRUE(StartChildWithChannel(start, "QM_EDITOR_CHANNEL", child, own, error)) << error;
  pid = child.pid;
  ChildProcess guard(pid);
  const cChildWatch::Handler record = received.Handler();
  ASSERT_TRUE(watch.Start(child, own, [&record](DWORD dwData, const std::vector<uint8_t>& data) {
    record(dwData, data);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }));
  {
    std::unique_lock<std::mutex> lock(received.lock);
    ASSERT_TRUE(received.changed.wait_for(lock, std::chrono::seconds(60), [&] { return !received.notices.empty(); }))
        << "no notice from the flooding game";
  }
  auto stopped = std::async(std::launch::async, [&watch] { watch.Stop(); });
  if (stopped.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    ADD_FAILURE() << "Stop did not return while the game flooded the channel";
    kill(pid, SIGKILL);  // its end closes, and the watch can end
  }
  stopped.wait();
  EXPECT_FALSE(watch.Running());
  std::lock_guard<std::mutex> lock(received.lock);
  EXPECT_EQ(received.notices, (std::vector<std::pair<DWORD, int32_t>>{{CHANNEL_NOTICE_STARTED, 1}}));
}

// Whether the process is gone: it ended and was collected. A child left uncollected is
// ended and collected here, so that a failed test leaves nothing behind.
bool Collected(int pid) {
  const bool gone = WaitUntil(kWaitDeadlineMs, [pid] {
    char state = 0;
    pid_t parent = 0;
    return !ProcessStateOf(pid, state, parent) || parent != getpid();
  });
  if (!gone) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  return gone;
}

// Stopping the watch leaves the game running and hands nothing over; the game sees its
// channel closed, ends, and is collected: it does not stay behind as a zombie.
TEST(ChildWatch, StopLeavesTheGameRunningAndCollectsItWhenItEnds) {
  cChildWatch watch;
  Received received;
  int pid = -1;
  ASSERT_TRUE(StartFake(watch, received, {"wait"}, &pid));
  EXPECT_TRUE(watch.Running());
  watch.Stop();
  EXPECT_FALSE(watch.Running());
  EXPECT_TRUE(received.notices.empty());
  EXPECT_TRUE(Collected(pid)) << "the game stayed a zombie";
}

// WaitForEnd: true at once with nothing watched, and once the game ended and its end was
// handed over; false at its deadline for a game that does not end, and the watch goes on
// (the game's end is still heard and the game collected).
TEST(ChildWatch, WaitForEndTellsWhetherTheGameEnded) {
  cChildWatch watch;
  EXPECT_TRUE(watch.WaitForEnd(0));
  EXPECT_TRUE(watch.WaitForEnd(INFINITE));  // at once: nothing is watched

  Received exits;
  ASSERT_TRUE(StartFake(watch, exits, {"exit", "3"}));
  EXPECT_TRUE(watch.WaitForEnd(ScaledMs(kWaitDeadlineMs)));
  EXPECT_FALSE(watch.Running());
  EXPECT_EQ(exits.notices, (std::vector<std::pair<DWORD, int32_t>>{{0, 0}}));
  EXPECT_TRUE(WIFEXITED(watch.ExitStatus()) && WEXITSTATUS(watch.ExitStatus()) == 3) << watch.ExitStatus();
  EXPECT_TRUE(watch.WaitForEnd(INFINITE));

  Received lasts;
  int pid = -1;
  ASSERT_TRUE(StartFake(watch, lasts, {"wait"}, &pid));
  EXPECT_FALSE(watch.WaitForEnd(20));
  EXPECT_TRUE(watch.Running());
  char state = 0;
  pid_t parent = 0;
  EXPECT_TRUE(ProcessStateOf(pid, state, parent) && state != 'Z') << state;
  kill(pid, SIGKILL);
  EXPECT_TRUE(watch.WaitForEnd(ScaledMs(kWaitDeadlineMs)));
  EXPECT_EQ(lasts.notices, (std::vector<std::pair<DWORD, int32_t>>{{0, 0}}));
  EXPECT_TRUE(WIFSIGNALED(watch.ExitStatus()) && WTERMSIG(watch.ExitStatus()) == SIGKILL) << watch.ExitStatus();
  EXPECT_TRUE(Collected(pid));
}

// A handler inside a send to the thread that stops the watch, or waits for its end: Stop
// and WaitForEnd serve the send and return (a hang fails through the runner's timeout).
TEST(ChildWatch, StopAndWaitForEndServeAHandlersSendToTheirThread) {
  EnsureMessageQueue();
  const DWORD self = GetCurrentThreadId();
  for (const bool stop : {true, false}) {
    SCOPED_TRACE(stop ? "Stop" : "WaitForEnd");
    cChildWatch watch;
    std::atomic<bool> sending{false};
    std::mutex lock;
    std::vector<DWORD> handed;
    int pid = -1;
    const auto handler = [&](DWORD dwData, const std::vector<uint8_t>&) {
      sending = true;
      LRESULT answer = 0;
      SendMessageToThread(self, nullptr, 0x0400, dwData, 0, &answer);
      std::lock_guard<std::mutex> guard(lock);
      handed.push_back(dwData);
    };
    ASSERT_TRUE(StartFake(watch, handler, {"notices"}, &pid));
    // Nothing serves the send meanwhile.
    ASSERT_TRUE(WaitUntil(kWaitDeadlineMs, [&] { return sending.load(); })) << "no notice was handed over";
    if (stop) {
      watch.Stop();
    } else {
      EXPECT_TRUE(watch.WaitForEnd(ScaledMs(kWaitDeadlineMs)));
    }
    EXPECT_FALSE(watch.Running());
    std::lock_guard<std::mutex> guard(lock);
    ASSERT_FALSE(handed.empty());
    EXPECT_EQ(handed.front(), CHANNEL_NOTICE_STARTED);
    if (!stop) {
      EXPECT_EQ(handed, (std::vector<DWORD>{CHANNEL_NOTICE_STARTED, CHANNEL_NOTICE_ENDED}));
    }
    EXPECT_TRUE(Collected(pid));
  }
}

TEST(ChannelNoticeReader, FramesArrivingInPiecesAndBrokenStreams) {
  const std::string token = "0123456789abcdef";
  std::vector<uint8_t> stream;
  for (auto [d, v] : std::vector<std::pair<DWORD, int32_t>>{{1, 5}, {0, -2}}) {
    const std::vector<uint8_t> f = EncodeChannelNotice(token, d, v);
    stream.insert(stream.end(), f.begin(), f.end());
  }
  // Byte by byte: the same two notices.
  cChannelNoticeReader reader(token);
  std::vector<std::pair<DWORD, int32_t>> got;
  auto take = [&got](DWORD d, const std::vector<uint8_t>& data) {
    int32_t v = 0;
    std::memcpy(&v, data.data(), 4);
    got.emplace_back(d, v);
  };
  for (uint8_t b : stream) EXPECT_TRUE(reader.Feed(&b, 1, take));
  EXPECT_EQ(got, (std::vector<std::pair<DWORD, int32_t>>{{1, 5}, {0, -2}}));

  // A token length or data length no notice has: nothing after it is read.
  for (uint32_t field : {0u, 1u}) {
    cChannelNoticeReader broken(token);
    std::vector<uint8_t> bad = EncodeChannelNotice(token, 1, 0);
    const size_t at = field == 0 ? 0 : 8 + token.size();
    const uint32_t huge = 0x7FFFFFFF;
    std::memcpy(bad.data() + at, &huge, 4);
    bad.insert(bad.end(), stream.begin(), stream.end());
    got.clear();
    EXPECT_FALSE(broken.Feed(bad.data(), bad.size(), take));
    EXPECT_TRUE(broken.Broken());
    EXPECT_TRUE(got.empty());
  }
}

}  // namespace
