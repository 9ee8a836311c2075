#include "tools/demo/demoshots.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "game/app/gamefonts.h"
#include "game/app/palette8.h"
#include "game/engine/drawplay.h"
#include "game/state/globals.h"
#include "game/state/surfaces.h"
#include "platform/host/host.h"
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddpalette.h"
#include "runtime/draw/ddpresent.h"
#include "runtime/draw/ddsurface.h"
#include "tools/demo/demo.h"

namespace {

// The drawing layer's window handle headless: no window is shown.
HWND HeadlessWindow() { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1000)); }

// A frame of one colour only shows that nothing was drawn.
bool FrameIsBlank(const std::vector<std::uint32_t>& px) {
  for (std::uint32_t p : px) {
    if ((p & 0xFFFFFFu) != (px[0] & 0xFFFFFFu)) return false;
  }
  return true;
}

}  // namespace

uint64_t FrameChecksum(const std::vector<std::uint32_t>& pixels, int width, int height) {
  uint64_t hash = 0xcbf29ce484222325ull;
  auto add = [&hash](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      hash ^= (v >> (8 * i)) & 0xFFu;
      hash *= 0x100000001b3ull;
    }
  };
  add(static_cast<std::uint32_t>(width), 4);
  add(static_cast<std::uint32_t>(height), 4);
  for (std::uint32_t p : pixels) add(p, 3);  // the colour only: the top byte is not drawn
  return hash;
}

std::string FormatFrameChecksums(const std::vector<std::pair<int, uint64_t>>& sums) {
  std::string text;
  for (const auto& [frame, sum] : sums) {
    char hex[20];
    std::snprintf(hex, sizeof hex, "%016" PRIx64, sum);
    text += std::to_string(frame) + " " + hex + "\n";
  }
  return text;
}

namespace {
cFont* g_lpDemoFonts = nullptr;
}  // namespace

cFont* DemoPlayFonts() { return g_lpDemoFonts; }

cDemoShots::cDemoShots(std::string folder, bool checksums) : m_strFolder(std::move(folder)), m_bChecksums(checksums) {}

cDemoShots::~cDemoShots() {
  if (m_nStarted != 1) return;
  if (m_bFonts) {
    g_lpDemoFonts = nullptr;
    ReleaseGameFonts();
  }
  DDUnInit();
}

void cDemoShots::PresentFrame() {
  if (DDIsD3D()) {
    DDPresent(0, 0, nullptr);
  } else if (PrimarySD.lpDD && PrimarySD.lpDD->lpDDS) {
    PrimarySD.lpDD->lpDDS->Flip(nullptr, DDFLIP_WAIT);
  }
}

bool cDemoShots::StartDrawing(int bpp) {
  if (m_nStarted != 0) return m_nStarted == 1;
  m_nStarted = -1;
  std::error_code ec;
  if (!m_strFolder.empty()) std::filesystem::create_directories(m_strFolder, ec);
  // The game's own start of the layer at 640x480 under Direct3D, on the project's
  // default surfaces, with its palette, transparent colour and fonts.
  if (!DDInit(1, HeadlessWindow(), 640, 480, bpp, 0, 0, 1, 60, 0, g_DefaultSD, g_DefaultSurfaceInfo,
              DEFAULT_SURFACE_COUNT)) {
    DDUnInit();
    m_strWhyNot = "the drawing layer did not start";
    return false;
  }
  if (!DDLoadPaletteFromFile(g_SavedPalette, "bmp\\plt\\Palette.bmp") || !DDSetTransmit("bmp\\plt\\Palette.bmp")) {
    DDUnInit();
    m_strWhyNot = "the project's palette bmp\\plt\\Palette.bmp could not be read";
    return false;
  }
  // Under Direct3D the mirrored pictures are drawn from their sources, as in the game.
  if (lpDTCon) LinkDefaultSurfaces(g_DefaultSurfaceInfo, g_DefaultSD);
  m_bFonts = CreateGameFonts(1);
  if (m_bFonts) g_lpDemoFonts = g_GameFont.get();  // the texts of the play frame
  AnswerMessageBoxesHeadless();                    // the layer puts its full-screen boxes in place
  m_nStarted = 1;
  return true;
}

void cDemoShots::Begin(const std::string& replay) {
  m_strReplay = replay;
  m_vSaved.clear();
  m_vSums.clear();
  if (m_nStarted != -1) m_strWhyNot.clear();
  // The layer runs from the start of the play, so that the scene loads the stage's
  // pictures with it.
  if (Active()) StartDrawing();
}

void cDemoShots::OnFrame(int frame) {
  if (!Active()) return;
  bool chosen = false;
  for (int f : DEMO_SHOT_FRAMES) chosen = chosen || f == frame;
  if (!chosen || !StartDrawing()) return;
  HostResetFrames();
  PresentFrame();
  std::vector<std::uint32_t> px;
  int w = 0, h = 0;
  if (!HostGetLastFrame(px, w, h) || px.empty() || FrameIsBlank(px)) {
    m_strWhyNot = "the play scene drew nothing (this build does not draw it headless)";
    return;
  }
  m_vSums.emplace_back(frame, FrameChecksum(px, w, h));
  if (m_strFolder.empty()) return;
  const std::string stem = std::filesystem::path(m_strReplay).stem().string();
  const std::string path =
      (std::filesystem::path(m_strFolder) / (stem + "-" + std::to_string(frame) + ".bmp")).string();
  if (HostSaveFrameBmp(path)) {
    m_vSaved.push_back(path);
  } else {
    m_strWhyNot = "cannot write " + path;
  }
}

void cDemoShots::Report() {
  if (m_strFolder.empty()) return;
  for (const std::string& path : m_vSaved) std::printf("  screenshot %s\n", path.c_str());
  if (m_vSaved.empty()) {
    std::printf("  no screenshots: %s\n",
                m_strWhyNot.empty() ? "the replay ended before the first chosen frame" : m_strWhyNot.c_str());
  }
}
