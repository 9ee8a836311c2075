// The drawing layer started headless for the presentation tests: one back end and depth
// on the game's 640x480 screen, the scenes' palette and bitmaps in a temporary folder,
// the work surfaces of the screen effects made, a fixture frame, and a play scene to run
// effects on.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "game/engine/sceneplay.h"
#include "testbed/draw/draw_scenes.h"

// The folder of the kept frames (tests/game/engine/frames of the source tree), and whether
// the run writes them again (QM_UPDATE_GOLDEN=1).
std::filesystem::path FramesDir();
bool Updating();
// The back buffer as 0xRRGGBB pixels, read through the presented frame (empty when it
// cannot be read).
std::vector<std::uint32_t> Presented();
// Writes the frame at a quarter of its size, as an 8-bit BMP when it has few colours.
void SaveQuarter(const std::filesystem::path& file, const std::vector<std::uint32_t>& px);

// Kept checksums: one "key checksum" per line, '#' lines are comments.
std::map<std::string, std::string> ReadKeptChecksums(const std::filesystem::path& file);
void WriteKeptChecksums(const std::filesystem::path& file, const char* header,
                        const std::map<std::string, std::string>& sums);
// One kept frame: when updating, saves the presented frame as its picture bmp; otherwise
// compares checksum with the one kept under key and, when they differ, saves the presented
// frame under "frames-actual" beside the build and records the failure. False (with a
// failure recorded) when nothing was presented to keep or no checksum is kept for key.
bool KeepOrCompareFrame(const std::filesystem::path& bmp, const std::string& key, const std::string& checksum,
                        const std::map<std::string, std::string>& kept, const std::filesystem::path& keptFile);

// Makes the listed entries of the default surface table as the play scene does and
// chooses the effects' work surfaces among them; the release gives them back.
void MakeEffectWorkSurfaces(std::span<const int> entries);
void ReleaseEffectWorkSurfaces(std::span<const int> entries);

class PresentLayer {
 public:
  // Starts the layer in a mode; Ok() tells whether it runs.
  explicit PresentLayer(const drawscene::Mode& mode);
  ~PresentLayer();
  PresentLayer(const PresentLayer&) = delete;
  PresentLayer& operator=(const PresentLayer&) = delete;

  bool Ok() const { return m_bOk; }
  // A bitmap of the temporary folder in the Windows form the game uses.
  std::string File(const char* name) const;
  // The fixture frame drawn into the back buffer over palette colour 16.
  void DrawFrame();
  cScenePlay& Scene() { return *m_pScene; }

  static const drawscene::Mode& DD32();

 private:
  std::filesystem::path m_dir;
  bool m_bOk = false;
  DDSURFACEDATA m_frame{};
  std::unique_ptr<cScenePlay> m_pScene;
};
