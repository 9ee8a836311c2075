// The host side of presentation: the drawing stand-ins hand each finished frame
// (0xFFRRGGBB pixels, rows top to bottom) to HostPresentFrame. The frame is always
// kept in memory (headless tests read it or save it as a BMP); when a window back end
// is installed (host_sdl.h) it is also handed to the main thread and shown.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Thread-safe; copies the pixels.
void HostPresentFrame(const std::uint32_t* pixels, int width, int height);
// The same without a copy: the store keeps the caller's pixels and hands back in
// `pixels` the buffer of the frame before, for the caller to draw the next one into.
void HostPresentFrameSwap(std::vector<std::uint32_t>& pixels, int width, int height);

// The last presented frame; false when nothing was presented yet.
bool HostGetLastFrame(std::vector<std::uint32_t>& pixels, int& width, int& height);
// Frames presented since start (or since HostResetFrames).
std::uint64_t HostFrameCount();
// Reads the last frame in place when it is newer than `seen` (a frame count, which it
// then advances); `read` runs under the store's lock, so presenting waits for it.
bool HostReadLastFrame(std::uint64_t& seen, const std::function<void(const std::uint32_t*, int, int)>& read);
void HostResetFrames();
// Writes the last frame as a 24-bit BMP to a host (UTF-8) path; false on failure.
bool HostSaveFrameBmp(const std::string& hostPath);

// Waits for the next vertical blank of the display the window is on. Headless (no
// window back end) it returns at once: frames are "shown" as soon as they are presented.
void HostWaitVBlank();
// The display refresh rate in Hz (60 headless).
int HostRefreshRate();

// A window back end installs these (null to remove). `present` tells it that a new
// frame is in the store (HostReadLastFrame reads it).
struct HostPresenter {
  void (*present)(int width, int height);
  void (*waitVBlank)();
  int (*refreshRate)();
};
void HostSetPresenter(const HostPresenter* presenter);
