/*
 * Drives a cLocalListener through a socket file in a temporary folder. One test follows requests
 * from connecting clients to the callback given to Start, the other stops the listener while a
 * client is still connected and silent. The listener works alongside the test, so both wait with
 * WaitUntil before they call Stop and check the outcome.
 */
#include "platform/core/localsocket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/core/process.h"
#include "support/local_client.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

namespace {

TEST(LocalListener, HandsOnWholeRequestsAndDropsPartOnes) {
  TempFolder folder(TempFolder::Stay);
  const std::string path = (folder.Path() / "l.sock").string();
  std::atomic<int> heard{0};
  // Needs no lock: the callback writes it before raising the atomic count, and the test reads it
  // after Stop.
  std::string last;
  cLocalListener listener;
  ASSERT_TRUE(listener.Start(path, 5, [&](const std::string& request) {
    last = request;
    ++heard;
  }));
  // A request cut short by its client is never handed on.
  const int part = ConnectLocalSocket(path);
  ASSERT_GE(part, 0);
  ASSERT_EQ(send(part, "clo", 3, MSG_NOSIGNAL), 3);
  close(part);
  int pid = 0;
  EXPECT_EQ(SendLocalRequest(path, "close", pid), eLocalSend::Sent);
  // The listener runs in this very process, so the pid reported back is our own.
  EXPECT_EQ(pid, CurrentProcessId());
  EXPECT_TRUE(WaitUntil(kWaitDeadlineMs, [&] { return heard.load() != 0; })) << "the request was not handed on";
  listener.Stop();
  // Exactly one: "clo" would have made it two.
  EXPECT_EQ(heard.load(), 1);
  EXPECT_EQ(last, "close");
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(SendLocalRequest(path, "close", pid), eLocalSend::NoListener);
}

TEST(LocalListener, StopEndsAClientThatIsBeingServed) {
  TempFolder folder(TempFolder::Stay);
  const std::string path = (folder.Path() / "l.sock").string();
  cLocalListener listener;
  // A deadline far beyond the test: only Stop can end the wait on the silent client.
  ASSERT_TRUE(listener.Start(
      path, 5, [](const std::string&) {}, 3600 * 1000));
  const int silent = ConnectLocalSocket(path);
  ASSERT_GE(silent, 0);
  EXPECT_TRUE(WaitUntil(kWaitDeadlineMs, [&] { return listener.ClientsTaken() != 0; }))
      << "the listener did not take the client";
  listener.Stop();
  close(silent);
}

}  // namespace
