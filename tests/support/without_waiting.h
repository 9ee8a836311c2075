// Runs an opening that must not wait for the writer of a FIFO. When it still waits after a
// minute, a writer opens the FIFO so that it returns (the test can end), and the wait is
// the failure.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

template <class Fn>
auto WithoutWaiting(const std::string& fifo, Fn open) {
  auto opening = std::async(std::launch::async, open);
  if (opening.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    ADD_FAILURE() << "the opening waited for a writer of " << fifo;
    const int writer = ::open(fifo.c_str(), O_WRONLY);
    auto result = opening.get();
    if (writer >= 0) close(writer);
    return result;
  }
  return opening.get();
}
