// The benchmark's peer: the reference frame drawn with SDL_BlitSurface on SDL surfaces
// of the same depth (colour keys, run-length accelerated for the full-screen layers;
// per-surface alpha for the quads where the layer blends them), and a copy-only floor
// that moves the same pixels with memcpy.
#pragma once

#include <filesystem>
#include <memory>

namespace drawpeer {

class cPeerFrame {
 public:
  // bBlend: the quads blend at half alpha (as under Direct3D), else they are opaque.
  cPeerFrame(const std::filesystem::path& dir, int nBpp, bool bBlend);
  ~cPeerFrame();
  cPeerFrame(const cPeerFrame&) = delete;
  cPeerFrame& operator=(const cPeerFrame&) = delete;
  bool Ready() const;
  // Draws frame f and converts it to a 32-bit frame, as a presentation does.
  void Draw(int f);
  // Copies as many bytes as frame f moves (layers, sprites, quads, the presented frame).
  void CopyOnly(int f);

 private:
  struct Impl;
  std::unique_ptr<Impl> m;
};

}  // namespace drawpeer
