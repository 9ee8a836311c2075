#include "present_fixture.h"

#include <unistd.h>

#include "game/engine/picture.h"
#include "game/state/globals.h"
#include "platform/core/files.h"
#include "platform/gfx/gfxcontrol.h"
#include "runtime/draw/ddbitmap.h"
#include "runtime/draw/ddblt.h"
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddsurface.h"
#include "support/bmp_file.h"

namespace {
constexpr int kWorkEntries[] = {67, 68, 70};

// The fixture frame: 40-dot squares of two colours with a band of a third across them and
// a keyed (transparent) square in the middle, so that moves, bands, waves, turns and
// zooms show at a glance.
void WriteFrameBitmap(const std::filesystem::path& file) {
  BmpSpec s;
  s.width = VIEW_W;
  s.height = VIEW_H;
  s.bitCount = 8;
  // The palette of the scenes' bitmaps (number 0 is the transparent magenta).
  for (unsigned i = 0; i < 256; ++i)
    s.palette.push_back(i == 0 ? 0xFF00FFu : ((i * 37 & 255) << 16) | (i << 8) | (255 - i));
  s.pixel = [](int x, int y) -> std::uint32_t {
    if (x >= 300 && x < 340 && y >= 220 && y < 260) return 0;
    if (x - y > 100 && x - y < 160) return 200;
    return ((x / 40 + y / 40) % 2) ? 30 : 120;
  };
  WriteBmpFile(file.string(), s);
}
}  // namespace

PresentLayer::PresentLayer(const drawscene::Mode& mode) {
  GfxResetControls();
  m_dir = std::filesystem::temp_directory_path() / ("qm_present_" + std::to_string(getpid()) + "_" + mode.name);
  drawscene::WriteBitmaps(m_dir);
  m_bOk = drawscene::StartLayer(mode, VIEW_W, VIEW_H, m_dir);
  if (!m_bOk) return;
  DDSURFACEINFO infos[DEFAULT_SURFACE_COUNT];
  InitDefaultSurfaceList(infos);
  for (int e : kWorkEntries) {
    const DDSURFACEINFO& i = infos[e];
    DDCreateSurface(&g_DefaultSD[e], i.nWidth, i.nHeight, i.bColorKey, i.nMemory, i.nDTMemoryType, nullptr, 0);
  }
  SelectEffectSurfaces();
  WriteFrameBitmap(m_dir / "frame.bmp");
  DDCreateSurfaceFromFile(&m_frame, File("frame.bmp").c_str(), 1, g_DD.nBpp, 0, 0, nullptr, 0, 0, 0, 0);
  g_vPlayHero.clear();
  m_pScene = std::make_unique<cScenePlay>();
}

PresentLayer::~PresentLayer() {
  if (m_pScene) m_pScene->ClearPictures();
  m_pScene.reset();
  DDReleaseSurface(&m_frame);
  for (int e : kWorkEntries) DDReleaseSurface(&g_DefaultSD[e]);
  if (m_bOk) drawscene::StopLayer();
  std::error_code ec;
  std::filesystem::remove_all(m_dir, ec);
  GfxResetControls();
}

std::string PresentLayer::File(const char* name) const { return WindowsPathFromHost((m_dir / name).string()); }

void PresentLayer::DrawFrame() {
  DDFillSurface(&BackBufferSD, 16);
  DDBlt(&BackBufferSD, 0, 0, VIEW_W, VIEW_H, &m_frame, 0, 0, DDBLT_SRCKEY);
}

const drawscene::Mode& PresentLayer::DD32() {
  static const drawscene::Mode mode{false, 32, "DD32"};
  return mode;
}
