// The host side of presentation: the drawing stand-ins hand each finished frame
// (0xFFRRGGBB pixels, rows top to bottom) to HostPresentFrame. The frame is always
// kept in memory (headless tests read it or save it as a BMP); when a window back end
// is installed (host_sdl.h) it is also handed to the main thread and shown.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/host_pixels.h"

// The size of the picture a frame of width x height is converted to before it is
// presented. Headless, and where the window back end shows frames another way, the
// frame's own size; where the display reads the presented picture from its memory itself,
// the size the window shows the frame at (scaled, its aspect kept): the conversion is then
// the only pass over the pixels. Any thread.
struct HostPictureSize {
  int width = 0;
  int height = 0;
};
HostPictureSize HostFramePictureSize(int width, int height);

// Thread-safe; copies the pixels.
void HostPresentFrame(const std::uint32_t* pixels, int width, int height);
// The same without a copy: the store keeps the caller's pixels and hands back in
// `pixels` the buffer of the frame before, for the caller to draw the next one into.
// `pixels` holds the width x height frame as a picture of `picture` (width x height where
// not given): the size HostFramePictureSize gave.
void HostPresentFrameSwap(HostPixels& pixels, int width, int height);
void HostPresentFrameSwap(HostPixels& pixels, int width, int height, HostPictureSize picture);

// The last presented frame; false when nothing was presented yet. Its picture, with the
// picture's size (the frame's own but where the back end asked for another).
bool HostGetLastFrame(std::vector<std::uint32_t>& pixels, int& width, int& height);
// Frames presented since start (or since HostResetFrames).
std::uint64_t HostFrameCount();
// The last presented frame as a reader finds it in the store.
struct HostShownFrame {
  const std::uint32_t* pixels = nullptr;  // the picture
  int width = 0, height = 0;              // the picture's size
  int frameWidth = 0, frameHeight = 0;    // the frame's own size
};
// Reads the last frame in place when it is newer than `seen` (a frame count, which it
// then advances; 0 reads it whatever it is); `read` runs under the store's lock, so
// presenting waits for it: the picture's memory is not handed back to be drawn into
// before `read` returns.
bool HostReadLastFrame(std::uint64_t& seen, const std::function<void(const HostShownFrame&)>& read);
void HostResetFrames();
// Writes the last frame as a 24-bit BMP to a host (UTF-8) path; false on failure.
bool HostSaveFrameBmp(const std::string& hostPath);

// Waits for the next vertical blank of the display the window is on. Headless (no
// window back end) it returns at once: frames are "shown" as soon as they are presented.
void HostWaitVBlank();
// The display refresh rate in Hz (60 headless).
int HostRefreshRate();

// A window back end installs these (null to remove). `present` tells it that a new
// frame is in the store (HostReadLastFrame reads it); `pictureSize` (may be null: the
// frame's own) answers HostFramePictureSize.
struct HostPresenter {
  void (*present)(int width, int height);
  void (*waitVBlank)();
  int (*refreshRate)();
  HostPictureSize (*pictureSize)(int width, int height);
};
void HostSetPresenter(const HostPresenter* presenter);
