// A real window showing a test pattern drawn through the drawing layer: colour bars,
// colour-keyed sprites (same size, stretched, mirrored), a half-transparent quad and a
// circle blit, presented every frame for a few seconds.
//
//   draw_window [seconds] [frame.bmp]
// With a second argument the last frame is also saved as a BMP (host path).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/files.h"
#include "platform/host/host.h"
#include "platform/host/host_sdl.h"
#include "runtime/draw/ddbatch.h"
#include "runtime/draw/ddbitmap.h"
#include "runtime/draw/ddblt.h"
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddpalette.h"
#include "runtime/draw/ddpresent.h"
#include "runtime/draw/ddsurface.h"

namespace {

// Appends the low n bytes of v, lowest first, the byte order BMP fields use: Put(b, 0x4D42, 2)
// pushes 0x42 and then 0x4D, the letters BM.
void Put(std::vector<BYTE>& b, unsigned v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(static_cast<BYTE>(v >> (8 * i)));
}

// A 24-bit BMP from fn(x, y) -> 0xRRGGBB.
template <class F>
void WriteBmp24(const std::string& hostPath, int w, int h, F fn) {
  // BMP rows are padded to a multiple of 4 bytes: w = 32 gives 96 with no padding, w = 33 gives 99
  // rounded up to 100.
  const int stride = (w * 3 + 3) & ~3;
  std::vector<BYTE> b;
  Put(b, 0x4D42, 2);
  // 54 is the 14-byte file header plus the 40-byte info header, so it is also the offset of the
  // pixels written two fields later.
  Put(b, 54 + static_cast<unsigned>(stride * h), 4);
  Put(b, 0, 4);
  Put(b, 54, 4);
  Put(b, 40, 4);
  Put(b, static_cast<unsigned>(w), 4);
  Put(b, static_cast<unsigned>(h), 4);
  Put(b, 1, 2);
  Put(b, 24, 2);
  for (int i = 0; i < 6; ++i) Put(b, 0, 4);
  // A positive height in the header means the bottom row comes first. Put emits the low byte of
  // 0xRRGGBB first, which gives the blue, green, red order of the format.
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) Put(b, fn(x, y), 3);
    for (int x = w * 3; x < stride; ++x) b.push_back(0);
  }
  std::ofstream(hostPath, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

}  // namespace

int main(int argc, char** argv) {
  // atof gives 0 for text that is not a number, and the loop then ends before its first frame.
  const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
  const char* savePath = argc > 2 ? argv[2] : nullptr;
  if (!HostCreateWindow("Quillmoor drawing layer", 640, 480, false, true)) {
    std::fprintf(stderr, "no window could be opened\n");
    return 1;
  }
  const HWND hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1000));
  if (!DDInit(1, hwnd, 640, 480, 32, 1, 1, 1, 60, 1, nullptr, nullptr, 0)) {
    std::fprintf(stderr, "the drawing layer did not start\n");
    HostDestroyWindow();
    return 1;
  }
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qm_draw_window";
  std::filesystem::create_directories(dir);
  const std::string sprite = (dir / "sprite.bmp").string();
  // A 32x32 sprite: a yellow ring with a red arrow pointing right, magenta transparent.
  WriteBmp24(sprite, 32, 32, [](int x, int y) -> unsigned {
    const int cx = x - 16, cy = y - 16, r2 = cx * cx + cy * cy;
    // The tests run from the outside in, so their order matters: beyond radius 15 is the key
    // colour, from there in to about 12.2 is the ring, and the arrow is tested before the fill.
    if (r2 > 225) return 0xFF00FF;
    if (r2 > 150) return 0xFFD700;
    if (cy >= -2 && cy <= 2 && cx > -10 && cx < 6) return 0xE01010;
    // The arrow head narrows to the right: at cx = 6 it reaches 5 rows above and below the middle,
    // at cx = 10 only 1.
    if (cx >= 6 && cx < 11 && cy * cy <= (11 - cx) * (11 - cx)) return 0xE01010;
    return 0x203060;
  });
  // Must stay equal to the 0xFF00FF the sprite has outside its ring.
  SetTrans(255, 0, 255);
  DDSURFACEDATA sd{}, mirrored{};
  const std::string win = WindowsPathFromHost(sprite);
  DDCreateSurfaceFromFile(&sd, win.c_str(), 1, 32, 0, 0, nullptr, 0, 0, 0, 0);
  DDCreateSurfaceFromFile(&mirrored, win.c_str(), 1, 32, 0, 0, nullptr, 0, 32, 0, 0);

  static const D3DCOLOR bars[8] = {0xFFFFFFFF, 0xFFFFFF00, 0xFF00FFFF, 0xFF00FF00,
                                   0xFFFF00FF, 0xFFFF0000, 0xFF0000FF, 0xFF000000};
  // The top byte 0x80 is the alpha, 128 of 255, so about half.
  const int blend[2] = {static_cast<int>(0x80FFFFFFu), D3DTOP_MODULATE};
  const auto start = std::chrono::steady_clock::now();
  int frame = 0;
  while (HostPumpEvents()) {
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (t >= seconds) break;
    // Eight bars of 80 fill the 640 width. With the dark area below them they repaint the whole
    // picture each frame, so the moving quad leaves no trail.
    for (int i = 0; i < 8; ++i) DDDrawLine(&BackBufferSD, i * 80, 0, 80, 240, bars[i]);
    DDDrawLine(&BackBufferSD, 0, 240, 640, 240, 0xFF202830);
    DDBatchBegin(1);
    DDBatchRegisterSurface(&sd);
    for (int i = 0; i < 16; ++i) DDBlt(&BackBufferSD, 16 + i * 38, 260, 32, 32, &sd, 0, 0, 1);
    for (int i = 0; i < 16; ++i) DDBlt(&BackBufferSD, 16 + i * 38, 300, 32, 32, &mirrored, 0, 0, 1);
    DDBatchFlush();
    DDBltStretch(&BackBufferSD, 20, 350, 96, 96, &sd, 0, 0, 32, 32, 1);
    // Starting at source x = 32 with width -32 reads the sprite from right to left, which mirrors
    // it while drawing.
    DDBltStretch(&BackBufferSD, 130, 350, 96, 96, &sd, 32, 0, -32, 32, 1);
    D3DSetAlphaOp(D3DTOP_MODULATE);
    // The quad slides from x = 240 to 359 and then jumps back to 240.
    DDBltStretchBlend(&BackBufferSD, 240 + (frame % 120), 340, 128, 128, &sd, 0, 0, 32, 32, 1, blend);
    // The alpha operation outlasts the call it was set for, so it is reset before the circle and
    // the next frame.
    D3DResetAlphaOp();
    DDBltCircle(&BackBufferSD, 560, 400, 16, 16, 12, 1, &sd, 16, 16, 1);
    if (!DDPresent(60, 0, nullptr)) DDRestoreSurface();
    ++frame;
  }
  // Has to come before the layer and the window are torn down below.
  if (savePath && !HostSaveFrameBmp(savePath)) std::fprintf(stderr, "the frame could not be saved\n");
  std::printf("%d frames shown\n", frame);
  DDReleaseSurface(&mirrored);
  DDReleaseSurface(&sd);
  DDUnInit();
  HostDestroyWindow();
  std::error_code ec;
  // With the error code overload, a folder that cannot be removed raises no exception.
  std::filesystem::remove_all(dir, ec);
  return 0;
}
