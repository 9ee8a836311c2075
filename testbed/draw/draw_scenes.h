// Scenes drawn through the drawing layer, shared by the benchmark (which times them)
// and the golden-frame tests (which pin their pixels): the reference frame of the
// benchmark and a few small scenes covering stretching, mirroring, rotation, 8-bit
// palettes, colour keys and alpha.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/draw/ddtypes.h"

namespace drawscene {

struct Mode {
  bool bD3D;
  int nBpp;
  const char* name;
};
// Every back end and depth the game runs in (full screen).
const std::vector<Mode>& Modes();

struct Scene {
  const char* name;
  int nWidth, nHeight;  // the screen the scene is drawn on
};
// "reference" first, then the small scenes.
const std::vector<Scene>& Scenes();

// Writes the bitmaps of every scene (8-bit BMPs and the palette bitmap) into a host folder.
void WriteBitmaps(const std::filesystem::path& dir);

// Starts the layer headless in a mode on a screen of w x h, with the scenes' palette
// and transparent colour loaded from the folder; false (the layer stopped) on failure.
bool StartLayer(const Mode& m, int w, int h, const std::filesystem::path& dir);
// Presents the back buffer as the game does on each back end.
void Present();
void StopLayer();

// The surfaces of one scene, loaded in the running layer and released on destruction.
class cSceneSurfaces {
 public:
  cSceneSurfaces(const std::string& scene, const std::filesystem::path& dir);
  ~cSceneSurfaces();
  cSceneSurfaces(const cSceneSurfaces&) = delete;
  cSceneSurfaces& operator=(const cSceneSurfaces&) = delete;
  // Draws frame f of the scene into the back buffer (not presented).
  void Draw(int f);

 private:
  std::string m_scene;
  DDSURFACEDATA m_layers[4]{}, m_sheet{}, m_quad{}, m_rot{}, m_cells{}, m_cellsMW{}, m_cellsMH{}, m_work{}, m_soft{};
};

// The raw bytes of the back buffer (rows top to bottom, no padding) and the frame last
// presented (0xFFRRGGBB); empty when they cannot be read.
std::vector<std::uint8_t> BackBufferBytes();
std::vector<std::uint32_t> PresentedFrame(int& w, int& h);

// 64-bit FNV-1a of bytes, printed as 16 hex digits.
std::string Checksum(const void* data, size_t size);

}  // namespace drawscene
