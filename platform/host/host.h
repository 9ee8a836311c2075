// The host side of presentation: the drawing stand-ins hand each finished frame
// (0xFFRRGGBB pixels, rows top to bottom) to HostPresentFrame. The frame is always
// kept in memory (headless tests read it or save it as a BMP); when a window back end
// is installed (host_sdl.h) it is also handed to the main thread and shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Thread-safe; copies the pixels.
void HostPresentFrame(const std::uint32_t* pixels, int width, int height);

// The last presented frame; false when nothing was presented yet.
bool HostGetLastFrame(std::vector<std::uint32_t>& pixels, int& width, int& height);
// Frames presented since start (or since HostResetFrames).
std::uint64_t HostFrameCount();
void HostResetFrames();
// Writes the last frame as a 24-bit BMP to a host (UTF-8) path; false on failure.
bool HostSaveFrameBmp(const std::string& hostPath);

// Waits for the next vertical blank of the display the window is on. Headless (no
// window back end) it returns at once: frames are "shown" as soon as they are presented.
void HostWaitVBlank();
// The display refresh rate in Hz (60 headless).
int HostRefreshRate();

// A window back end installs these (null to remove).
struct HostPresenter {
  void (*present)(const std::uint32_t* pixels, int width, int height);
  void (*waitVBlank)();
  int (*refreshRate)();
};
void HostSetPresenter(const HostPresenter* presenter);
