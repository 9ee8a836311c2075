/*
 * Composes a fixed 640 x 480 scene with SDL's software blits from bitmaps in one folder, and
 * repeats its memory traffic with plain memcpy. The constructor loads the pictures in the screen's
 * pixel format and may return early on a failure, so Ready must be true before Draw or CopyOnly
 * runs. Draw builds the scene on the screen surface and then converts it into the 32-bit frame.
 * CopyOnly uses two byte buffers and no surfaces, but repeats Draw's position formulas, so a
 * change to the scene belongs in both.
 */
#include "bench/draw/sdl_peer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "testbed/draw/rotate.h"

namespace drawpeer {

// Keeps the SDL types out of the header. The pointers start null, so the destructor also works
// after a constructor that returned early.
struct cPeerFrame::Impl {
  int nBpp = 32;
  bool bBlend = false;
  SDL_Surface* screen = nullptr;
  SDL_Surface* frame = nullptr;  // the presented frame, 32 bits
  SDL_Surface* layers[4]{};
  SDL_Surface* sheet = nullptr;
  SDL_Surface* quad = nullptr;
  SDL_Surface* rot = nullptr;
  std::vector<std::uint8_t> copyFrom, copyTo;
  std::uint32_t key = 0;

  // Returns a surface the caller owns, or null. It reads the screen's format, so the screen must
  // exist first, and at 8 bits its palette should already be filled.
  SDL_Surface* Load(const std::filesystem::path& file, bool bKey) {
    SDL_Surface* raw = SDL_LoadBMP(file.string().c_str());
    if (!raw) return nullptr;
    SDL_Surface* s = raw;
    if (nBpp != 8) {
      s = SDL_ConvertSurfaceFormat(raw, screen->format->format, 0);
      SDL_FreeSurface(raw);
      if (!s) return nullptr;
    } else {
      // The 8-bit picture keeps its indices and shares the screen's palette, so blits can copy
      // indices without matching colours.
      SDL_SetSurfacePalette(s, screen->format->palette);
    }
    if (bKey) {
      // Index 0 is the key at 8 bits; otherwise it is magenta in the surface's own format, for
      // example 0xF81F in RGB565.
      SDL_SetColorKey(s, SDL_TRUE, nBpp == 8 ? 0 : SDL_MapRGB(s->format, 255, 0, 255));
    }
    return s;
  }
};

cPeerFrame::cPeerFrame(const std::filesystem::path& dir, int nBpp, bool bBlend) : m(std::make_unique<Impl>()) {
  m->nBpp = nBpp;
  m->bBlend = bBlend;
  const Uint32 fmt = nBpp == 8    ? SDL_PIXELFORMAT_INDEX8
                     : nBpp == 16 ? SDL_PIXELFORMAT_RGB565
                                  : SDL_PIXELFORMAT_XRGB8888;
  m->screen = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, nBpp, fmt);
  m->frame = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_XRGB8888);
  if (!m->screen || !m->frame) return;
  if (nBpp == 8) {
    // The palette of the scene bitmaps (they all carry the same one).
    SDL_Surface* pal = SDL_LoadBMP((dir / "pal.bmp").string().c_str());
    if (!pal || !pal->format->palette) return;
    // The colours are copied, so the palette bitmap can be freed straight after.
    SDL_SetPaletteColors(m->screen->format->palette, pal->format->palette->colors, 0, 256);
    SDL_FreeSurface(pal);
  }
  // Run-length acceleration where it helps SDL: the full-screen keyed layers. Sprites cut
  // from a sheet would walk the sheet's runs from its top row on every blit (several
  // times slower), and the rotated sprite is read pixel by pixel.
  for (int i = 0; i < 4; ++i) {
    m->layers[i] = m->Load(dir / ("layer" + std::to_string(i) + ".bmp"), i > 0);
    if (m->layers[i] && i > 0) SDL_SetSurfaceRLE(m->layers[i], 1);
  }
  m->sheet = m->Load(dir / "sheet.bmp", true);
  m->quad = m->Load(dir / "quad.bmp", false);
  m->rot = m->Load(dir / "rot.bmp", true);
  if (m->quad && bBlend) {
    SDL_SetSurfaceBlendMode(m->quad, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(m->quad, 128);
  }
  // Read back as a raw pixel value, since the rotation compares pixels directly.
  if (m->rot) SDL_GetColorKey(m->rot, &m->key);
  // Four bytes per pixel at every depth, because the last copy in CopyOnly moves a 32-bit frame.
  m->copyFrom.resize(640 * 480 * 4);
  m->copyTo.resize(640 * 480 * 4);
}

// Defined here because unique_ptr needs the complete Impl to delete it.
cPeerFrame::~cPeerFrame() {
  for (SDL_Surface* s :
       {m->layers[0], m->layers[1], m->layers[2], m->layers[3], m->sheet, m->quad, m->rot, m->screen, m->frame})
    if (s) SDL_FreeSurface(s);
}

bool cPeerFrame::Ready() const {
  return m->screen && m->frame && m->layers[0] && m->layers[1] && m->layers[2] && m->layers[3] && m->sheet && m->quad &&
         m->rot;
}

void cPeerFrame::Draw(int f) {
  Impl& d = *m;
  // Back to front; layer 0 has no key, so it covers the previous frame without a clear.
  for (SDL_Surface* layer : d.layers) SDL_BlitSurface(layer, nullptr, d.screen, nullptr);
  for (int i = 0; i < 2000; ++i) {
    // Walks an 8 x 8 grid of 32-pixel cells: i = 10 takes column 2, row 1, at (64, 32).
    SDL_Rect src{(i % 8) * 32, ((i / 8) % 8) * 32, 32, 32};
    // Positions start at -16, so some sprites hang over the edges. SDL clips them and writes the
    // clipped rectangle back into dst, which is why dst is built anew each time.
    SDL_Rect dst{(i * 97 + f * 3) % 640 - 16, (i * 53 + f) % 480 - 16, 32, 32};
    SDL_BlitSurface(d.sheet, &src, d.screen, &dst);
  }
  for (int i = 0; i < 200; ++i) {
    SDL_Rect dst{(i * 131) % 600, (i * 71) % 440, 64, 64};
    SDL_BlitSurface(d.quad, nullptr, d.screen, &dst);
  }
  // The rotation reads and writes pixels directly, inside locks as SDL asks.
  SDL_LockSurface(d.rot);
  SDL_LockSurface(d.screen);
  // SDL has no rotating blit: the peer turns the sprite as the DirectDraw path does.
  const double angle = 0.5 + f * 0.01;
  SDL_Surface* s = d.screen;
  SDL_Surface* r = d.rot;
  // The pixel type must match the depth, as the rotation works on raw memory.
  if (d.nBpp == 8)
    drawscene::RotateNearest<std::uint8_t>(s->pixels, s->pitch, s->w, s->h, r->pixels, r->pitch, r->w, r->h, 320, 240,
                                           angle, d.key);
  else if (d.nBpp == 16)
    drawscene::RotateNearest<std::uint16_t>(s->pixels, s->pitch, s->w, s->h, r->pixels, r->pitch, r->w, r->h, 320, 240,
                                            angle, d.key);
  else
    drawscene::RotateNearest<std::uint32_t>(s->pixels, s->pitch, s->w, s->h, r->pixels, r->pitch, r->w, r->h, 320, 240,
                                            angle, d.key);
  // Both locks must be released before the next blit, as SDL refuses to blit locked surfaces.
  SDL_UnlockSurface(d.screen);
  SDL_UnlockSurface(d.rot);
  SDL_BlitSurface(d.screen, nullptr, d.frame, nullptr);
}

void cPeerFrame::CopyOnly(int f) {
  Impl& d = *m;
  const size_t bpp = static_cast<size_t>(d.nBpp / 8);
  std::uint8_t* to = d.copyTo.data();
  const std::uint8_t* from = d.copyFrom.data();
  for (int l = 0; l < 4; ++l) std::memcpy(to, from, 640 * 480 * bpp);
  const size_t pitch = 640 * bpp;
  auto rect = [&](int x, int y, int w, int h) {
    x = std::max(x, 0);
    y = std::max(y, 0);
    // Keeps each row inside the buffer: at x = 623 a sprite is cut to 17 pixels.
    w = std::min(w, 640 - x);
    h = std::min(h, 480 - y);
    for (int j = 0; j < h; ++j)
      std::memcpy(to + static_cast<size_t>(y + j) * pitch + static_cast<size_t>(x) * bpp,
                  from + static_cast<size_t>(j) * pitch, static_cast<size_t>(w) * bpp);
  };
  for (int i = 0; i < 2000; ++i) rect((i * 97 + f * 3) % 640 - 16, (i * 53 + f) % 480 - 16, 32, 32);
  for (int i = 0; i < 200; ++i) rect((i * 131) % 600, (i * 71) % 440, 64, 64);
  std::memcpy(to, from, 640 * 480 * 4);  // the presented frame
  // Keep the copies from being optimised away.
  asm volatile("" : : "r"(to) : "memory");
}

}  // namespace drawpeer
