// Screenshots of chosen frames of a demo play, saved as BMP files, and the checksums of
// those frames: the drawing layer is started headless on the project's own surfaces, and
// each chosen frame is presented, hashed and written from the presented picture.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The frames of play that are shot, when the replay reaches them.
inline constexpr int DEMO_SHOT_FRAMES[] = {30, 75, 120};

// The fonts of the play frame while a drawing layer with fonts is up (null otherwise).
class cFont;
cFont* DemoPlayFonts();

class cDemoShots {
 public:
  // folder empty: no screenshots. checksums: the chosen frames are drawn and hashed even
  // without a folder.
  explicit cDemoShots(std::string folder, bool checksums = false);
  ~cDemoShots();
  cDemoShots(const cDemoShots&) = delete;
  cDemoShots& operator=(const cDemoShots&) = delete;

  // Before a play: the name the shots of the replay take.
  void Begin(const std::string& replay);
  // Called after each frame of play; saves the frame when it is a chosen one.
  void OnFrame(int frame);
  // Names the shots of the replay just played (or why none were taken) on stdout.
  void Report();
  // Starts the drawing layer (done by the first chosen frame otherwise) at 640x480 with
  // bpp bits a pixel (32 or 16) under Direct3D; false when it could not start.
  bool StartDrawing(int bpp = 32);
  // Presents the back buffer as the game does at the end of a frame.
  static void PresentFrame();
  // (frame, checksum) of the chosen frames of the replay just played, in order.
  const std::vector<std::pair<int, uint64_t>>& Checksums() const { return m_vSums; }
  // Why a chosen frame has no checksum or picture (empty when all went well).
  const std::string& WhyNot() const { return m_strWhyNot; }

 private:
  bool Active() const { return !m_strFolder.empty() || m_bChecksums; }

  std::string m_strFolder;
  bool m_bChecksums = false;
  std::vector<std::pair<int, uint64_t>> m_vSums;
  std::string m_strReplay;
  std::string m_strWhyNot;  // why no shot was saved
  std::vector<std::string> m_vSaved;
  int m_nStarted = 0;  // 0 not tried, 1 drawing, -1 failed
  bool m_bFonts = false;
};

// The checksum of a presented frame: FNV-1a over its size and its pixels' colours.
uint64_t FrameChecksum(const std::vector<std::uint32_t>& pixels, int width, int height);
// One line per chosen frame, "frame checksum-hex"; the form of the committed files.
std::string FormatFrameChecksums(const std::vector<std::pair<int, uint64_t>>& sums);
