#include "platform/core/channel.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

extern char** environ;

namespace {

bool ClosedOnExec(int fd) { return (fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0; }

// Only a connected local stream socket above the standard descriptors is taken; every
// other descriptor is refused and left as it was (not closed, not changed).
TEST(Channel, OnlyAConnectedLocalStreamSocketIsTaken) {
  TempFolder folder(TempFolder::Stay);
  std::vector<int> opened;
  auto keep = [&opened](int fd) {
    opened.push_back(fd);
    return fd;
  };
  int pair[2], datagrams[2], pipeFds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_DGRAM, 0, datagrams), 0);
  ASSERT_EQ(pipe(pipeFds), 0);
  for (int fd : {pair[0], pair[1], datagrams[0], datagrams[1], pipeFds[0], pipeFds[1]}) keep(fd);

  // A TCP connection on this machine.
  const int tcpListener = keep(socket(AF_INET, SOCK_STREAM, 0));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(bind(tcpListener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(tcpListener, 1), 0);
  ASSERT_EQ(getsockname(tcpListener, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  const int tcp = keep(socket(AF_INET, SOCK_STREAM, 0));
  ASSERT_EQ(connect(tcp, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

  // A listening local socket, and one never connected.
  const int unixListener = keep(socket(AF_UNIX, SOCK_STREAM, 0));
  sockaddr_un local{};
  local.sun_family = AF_UNIX;
  const std::string path = (folder.Path() / "s").string();
  path.copy(local.sun_path, sizeof local.sun_path - 1);
  ASSERT_EQ(bind(unixListener, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
  ASSERT_EQ(listen(unixListener, 1), 0);
  const int unconnected = keep(socket(AF_UNIX, SOCK_STREAM, 0));

  // A proper socket pair end as the standard input (a game started with its own
  // descriptors set to sockets): still refused, the standard descriptors are never it.
  const int savedStdin = dup(0);
  ASSERT_GE(savedStdin, 0);
  ASSERT_EQ(dup2(pair[1], 0), 0);

  const struct {
    const char* kind;
    int fd;
    bool taken;
  } cases[] = {
      {"socket pair end", pair[0], true},
      {"TCP connection", tcp, false},
      {"listening local socket", unixListener, false},
      {"unconnected local socket", unconnected, false},
      {"local datagram socket", datagrams[0], false},
      {"pipe", pipeFds[1], false},
      {"standard output", 1, false},
      {"socket pair end as descriptor 0", 0, false},
      {"closed descriptor", 999, false},
  };
  for (const auto& c : cases) {
    sChannelEnd end;
    const bool cloexecBefore = c.fd != 999 && ClosedOnExec(c.fd);
    EXPECT_EQ(TakeChannelEnd((std::to_string(c.fd) + ":tok").c_str(), end), c.taken) << c.kind;
    if (c.taken) {
      EXPECT_EQ(end.fd, c.fd);
      EXPECT_EQ(end.token, "tok");
      EXPECT_TRUE(ClosedOnExec(c.fd)) << c.kind;
    } else {
      EXPECT_EQ(end.fd, -1) << c.kind;
      if (c.fd != 999) {
        EXPECT_EQ(ClosedOnExec(c.fd), cloexecBefore) << c.kind;
      }
    }
  }
  dup2(savedStdin, 0);
  close(savedStdin);
  for (int fd : opened) close(fd);
}

TEST(Channel, MalformedTextsAreRefused) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  const std::string fd = std::to_string(pair[0]);
  for (const std::string& spec :
       std::vector<std::string>{"", fd, ":tok", fd + ":", "x" + fd + ":tok", "-" + fd + ":tok", "99999999999:tok"}) {
    sChannelEnd end;
    EXPECT_FALSE(TakeChannelEnd(spec.c_str(), end)) << spec;
  }
  close(pair[0]);
  close(pair[1]);
}

// The editor's pair as the game sees it after exec: this test program runs itself again
// with the channel in its environment (see ChannelChild below).
TEST(Channel, TheGameTakesTheEditorsPairAndHidesTheToken) {
  sChannelEnd own;
  int childFd = -1;
  std::string spec;
  ASSERT_TRUE(MakeChannelPair(own, childFd, spec));
  EXPECT_TRUE(ClosedOnExec(own.fd));
  EXPECT_FALSE(ClosedOnExec(childFd));
  EXPECT_EQ(spec, std::to_string(childFd) + ":" + own.token);
  EXPECT_GE(own.token.size(), 32u);

  std::vector<std::string> env{"QM_TEST_CHANNEL_CHILD=1", "QM_EDITOR_CHANNEL=" + spec};
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string filter = "--gtest_filter=ChannelChild.TakesTheChannelAndHidesTheToken";
  char* argv[] = {const_cast<char*>("channel-child"), filter.data(), nullptr};
  const pid_t pid = fork();
  if (pid == 0) {
    execve("/proc/self/exe", argv, envp.data());
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  ChildProcess child(pid);
  close(childFd);
  // The child sends back the token it took, once it has checked its environment.
  pollfd p{own.fd, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 120000), 1) << "the child never answered";
  char answer[64] = {};
  const ssize_t n = recv(own.fd, answer, sizeof answer - 1, 0);
  EXPECT_EQ(std::string(answer, n > 0 ? static_cast<size_t>(n) : 0), own.token);
  ChannelClose(own);
  EXPECT_EQ(own.fd, -1);
  int status = 0;
  EXPECT_TRUE(WaitUntil(
      kWaitDeadlineMs, [&] { return child.Ended(status); }, 10))
      << "the child did not end";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(ChannelChild, TakesTheChannelAndHidesTheToken) {
  if (!std::getenv("QM_TEST_CHANNEL_CHILD")) GTEST_SKIP() << "runs only as the child of the test above";
  sChannelEnd end;
  ASSERT_TRUE(TakeChannelFromEnvironment("QM_EDITOR_CHANNEL", end));
  EXPECT_EQ(std::getenv("QM_EDITOR_CHANNEL"), nullptr);
  EXPECT_TRUE(ClosedOnExec(end.fd));
  std::ifstream in("/proc/self/environ", std::ios::binary);
  const std::string block((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(block.find("QM_TEST_CHANNEL_CHILD"), std::string::npos);  // the block was read
  EXPECT_EQ(block.find(end.token), std::string::npos);
  // Says it is done only when every check passed.
  if (!::testing::Test::HasFailure()) ChannelSend(end, end.token.data(), end.token.size());
  ChannelClose(end);
}

}  // namespace
