// The reference frame of the drawing layer, drawn in each back end and depth: four
// full-screen layers, 2000 colour-keyed 32x32 sprites, 200 alpha-blended quads and one
// rotated quad, then presented. Prints milliseconds per frame.
//
//   bench_draw [frames]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/files.h"
#include "platform/core/msgbox.h"
#include "runtime/draw/ddbatch.h"
#include "runtime/draw/ddbitmap.h"
#include "runtime/draw/ddblt.h"
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddpalette.h"
#include "runtime/draw/ddpresent.h"
#include "runtime/draw/ddsurface.h"
#include "support/bmp_file.h"

namespace {

struct Mode {
  bool bD3D;
  int nBpp;
  const char* name;
};

// An 8-bit BMP whose pixels are palette numbers from fn(x, y); colours from the palette.
void WriteBmp8(const std::string& hostPath, int w, int h, std::function<int(int, int)> fn) {
  BmpSpec s;
  s.width = w;
  s.height = h;
  s.bitCount = 8;
  for (unsigned i = 0; i < 256; ++i)
    s.palette.push_back(i == 0 ? 0xFF00FFu : ((i * 37 & 255) << 16) | (i << 8) | (255 - i));
  s.pixel = [fn](int x, int y) { return static_cast<std::uint32_t>(fn(x, y)); };
  WriteBmpFile(hostPath, s);
}

// The rotated quad: under Direct3D a textured quad with turned corners, under DirectDraw
// the software rotation with nearest pixels and the colour key.
void DrawRotated(DDSURFACEDATA* dst, DDSURFACEDATA* src, int cx, int cy, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  const int w = src->nWidth, h = src->nHeight;
  if (DDIsD3D()) {
    DTVERTEX v[4];
    const double px[4] = {-w / 2.0, -w / 2.0, w / 2.0, w / 2.0}, py[4] = {-h / 2.0, h / 2.0, -h / 2.0, h / 2.0};
    const float uu[4] = {0, 0, 1, 1}, vv[4] = {0, 1, 0, 1};
    for (int i = 0; i < 4; ++i)
      v[i] = DTVERTEX{static_cast<float>(cx + px[i] * c - py[i] * s - 0.5),
                      static_cast<float>(cy + px[i] * s + py[i] * c - 0.5),
                      0.0f,
                      1.0f,
                      0xFFFFFFFFu,
                      uu[i] * w / src->nAllocWidth,
                      vv[i] * h / src->nAllocHeight};
    void* p = nullptr;
    if (FAILED(src->lpDT->lpVB->Lock(0, DT_QUAD_BYTES, &p, 0))) return;
    std::copy(v, v + 4, static_cast<DTVERTEX*>(p));
    src->lpDT->lpVB->Unlock();
    if (!D3DBeginScene() || !D3DSetRenderTarget(dst)) return;
    lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    lpDevice->SetTexture(0, src->lpDT->lpTexture);
    lpDevice->SetStreamSource(0, src->lpDT->lpVB, 0, sizeof(DTVERTEX));
    lpDevice->SetFVF(DT_FVF);
    lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    D3DSetRenderTarget(lpDTCon->lpRestSD);
    return;
  }
  cSurfaceLock d(dst), sl(src);
  if (!d.IsLocked() || !sl.IsLocked()) return;
  const int r = static_cast<int>(std::ceil(std::hypot(w, h) / 2));
  for (int y = -r; y < r; ++y) {
    const int dy = cy + y;
    if (dy < 0 || dy >= dst->nHeight) continue;
    for (int x = -r; x < r; ++x) {
      const int dx = cx + x;
      if (dx < 0 || dx >= dst->nWidth) continue;
      const int sx = static_cast<int>(std::floor(x * c + y * s + w / 2.0));
      const int sy = static_cast<int>(std::floor(-x * s + y * c + h / 2.0));
      if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
      switch (d.m_nBpp) {
        case 8: {
          const BYTE p = sl.Row<BYTE>(sy)[sx];
          if (p != dwColorKey) d.Row<BYTE>(dy)[dx] = p;
          break;
        }
        case 16: {
          const WORD p = sl.Row<WORD>(sy)[sx];
          if (p != dwColorKey) d.Row<WORD>(dy)[dx] = p;
          break;
        }
        default: {
          const DWORD p = sl.Row<DWORD>(sy)[sx];
          if (p != dwColorKey) d.Row<DWORD>(dy)[dx] = p;
          break;
        }
      }
    }
  }
}

double RunMode(const Mode& m, const std::filesystem::path& dir, int frames) {
  const HWND hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1000));
  if (!DDInit(m.bD3D, hwnd, 640, 480, m.nBpp, 0, 0, 1, 60, 0, nullptr, nullptr, 0)) {
    std::printf("%-6s start-up failed\n", m.name);
    DDUnInit();
    return -1;
  }
  auto win = [&](const char* name) { return WindowsPathFromHost((dir / name).string()); };
  DDLoadPaletteFromFile(PaletteTable, win("pal.bmp").c_str());
  DDSetTransmit(win("pal.bmp").c_str());

  DDSURFACEDATA layers[4]{}, sheet{}, quad{}, rot{};
  for (int i = 0; i < 4; ++i) {
    const std::string name = "layer" + std::to_string(i) + ".bmp";
    DDCreateSurfaceFromFile(&layers[i], win(name.c_str()).c_str(), i > 0, m.nBpp, 0, 0, nullptr, 0, 0, 0, 0);
  }
  DDCreateSurfaceFromFile(&sheet, win("sheet.bmp").c_str(), 1, m.nBpp, 0, 0, nullptr, 0, 0, 0, 0);
  DDCreateSurfaceFromFile(&quad, win("quad.bmp").c_str(), 0, m.nBpp, 0, 0, nullptr, 0, 0, 0, 0);
  DDCreateSurfaceFromFile(&rot, win("rot.bmp").c_str(), 1, m.nBpp, 0, 0, nullptr, 0, 0, 0, 0);
  const int blend[2] = {static_cast<int>(0x80FFFFFFu), D3DTOP_MODULATE};

  auto frame = [&](int f) {
    for (int i = 0; i < 4; ++i) DDBlt(&BackBufferSD, 0, 0, 640, 480, &layers[i], 0, 0, i > 0 ? 1 : 0);
    DDBatchBegin(1);
    DDBatchRegisterSurface(&sheet);
    for (int i = 0; i < 2000; ++i) {
      const int x = (i * 97 + f * 3) % 640 - 16, y = (i * 53 + f) % 480 - 16;
      DDBlt(&BackBufferSD, x, y, 32, 32, &sheet, (i % 8) * 32, ((i / 8) % 8) * 32, 1);
    }
    DDBatchFlush();
    D3DSetAlphaOp(D3DTOP_MODULATE);
    for (int i = 0; i < 200; ++i)
      DDBltStretchBlend(&BackBufferSD, (i * 131) % 600, (i * 71) % 440, 64, 64, &quad, 0, 0, 64, 64, 0, blend);
    D3DResetAlphaOp();
    DrawRotated(&BackBufferSD, &rot, 320, 240, 0.5 + f * 0.01);
    if (DDIsD3D()) {
      DDPresent(0, 0, nullptr);
    } else {
      PrimarySD.lpDD->lpDDS->Flip(nullptr, DDFLIP_WAIT);
    }
  };
  for (int f = 0; f < 5; ++f) frame(f);
  const auto t0 = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) frame(f);
  const auto t1 = std::chrono::steady_clock::now();
  for (auto& l : layers) DDReleaseSurface(&l);
  DDReleaseSurface(&sheet);
  DDReleaseSurface(&quad);
  DDReleaseSurface(&rot);
  DDUnInit();
  return std::chrono::duration<double, std::milli>(t1 - t0).count() / frames;
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
  SetMessageBoxEcho(false);
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qm_bench_draw";
  std::filesystem::create_directories(dir);
  WriteBmp8((dir / "pal.bmp").string(), 16, 24, [](int x, int y) { return y < 8 ? 0 : 16 * (y - 8) + x; });
  for (int i = 0; i < 4; ++i)
    WriteBmp8((dir / ("layer" + std::to_string(i) + ".bmp")).string(), 640, 480, [i](int x, int y) {
      // Upper layers are mostly transparent with bands of colour, as parallax layers are.
      if (i > 0 && ((x / 16 + y / 24 + i) % 3) != 0) return 0;
      return 1 + ((x / 8 + y / 8 + i * 40) % 254);
    });
  WriteBmp8((dir / "sheet.bmp").string(), 256, 256, [](int x, int y) {
    const int cx = x % 32 - 16, cy = y % 32 - 16;
    return cx * cx + cy * cy < 196 ? 1 + (x / 32 + y / 32 * 8) % 254 : 0;
  });
  WriteBmp8((dir / "quad.bmp").string(), 64, 64, [](int x, int y) { return 1 + (x + y) % 254; });
  WriteBmp8((dir / "rot.bmp").string(), 128, 64, [](int x, int y) { return (x + y) % 7 ? 5 + x % 100 : 0; });

  const Mode modes[] = {
      {true, 16, "D3D16"}, {true, 32, "D3D32"}, {false, 8, "DD8"}, {false, 16, "DD16"}, {false, 32, "DD32"}};
  std::printf(
      "reference frame: 4 full-screen layers, 2000 keyed 32x32 sprites, 200 alpha quads 64x64, 1 rotated "
      "quad 128x64; %d frames\n",
      frames);
  for (const Mode& m : modes) {
    const double ms = RunMode(m, dir, frames);
    if (ms >= 0) std::printf("%-6s %8.3f ms/frame\n", m.name, ms);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
