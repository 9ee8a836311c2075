// What the drawing demos share: Windows-style paths of their scratch files, and the split of
// work between a drawing thread and the main thread that serves the host window.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/host/host_sdl.h"

// The drawing layer reads files by Windows-style paths ("\tmp\demo\a.bmp").
inline std::string DemoWindowsPath(const std::filesystem::path& p) {
  std::string s = "\\" + p.relative_path().string();
  for (char& c : s)
    if (c == '/') c = '\\';
  return s;
}

// Runs draw on a thread of its own while this thread serves the window (none when headless).
// Closing the window clears running, which draw checks between frames; returns once draw has
// ended and the window is gone.
inline void RunDemo(bool headless, const std::function<void(std::atomic<bool>& running)>& draw) {
  std::atomic<bool> running{true};
  std::thread drawer([&] {
    draw(running);
    running = false;
  });
  while (running) {
    if (!headless && !HostPumpEvents()) running = false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  drawer.join();
  if (!headless) {
    HostPumpEvents();
    HostDestroyWindow();
  }
}
