/*
 * Draws a known picture on a running drawing layer and checks what is presented against kept
 * checksums. PresentLayer starts the layer in a temporary directory, then makes the work surfaces,
 * the frame's surface and a scene; DrawFrame puts the picture on the back buffer.
 * KeepOrCompareFrame compares a checksum or, with QM_UPDATE_GOLDEN on, saves a quarter-size
 * picture instead. The work surfaces sit in the global g_DefaultSD and are released before the
 * layer stops.
 */
#include "present_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "game/engine/picture.h"
#include "game/state/globals.h"
#include "platform/core/files.h"
#include "platform/gfx/gfxcontrol.h"
#include "runtime/draw/ddbitmap.h"
#include "runtime/draw/ddblt.h"
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddsurface.h"
#include "testbed/bmp_file.h"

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
  // The order of the tests matters: the keyed square crosses the band, as at (339, 220) where x -
  // y is 119, and has to win there to stay transparent. Of the squares, (0, 0) gives 120 and (40,
  // 0) gives 30.
  s.pixel = [](int x, int y) -> std::uint32_t {
    if (x >= 300 && x < 340 && y >= 220 && y < 260) return 0;
    if (x - y > 100 && x - y < 160) return 200;
    return ((x / 40 + y / 40) % 2) ? 30 : 120;
  };
  WriteBmpFile(file.string(), s);
}
}  // namespace

std::filesystem::path FramesDir() {
  const char* root = std::getenv("QM_TEST_SOURCE_DIR");
  return std::filesystem::path(root ? root : "tests") / "game" / "engine" / "frames";
}

// Unset, empty and "0" mean off; any other text, even "false", means on.
bool Updating() {
  const char* v = std::getenv("QM_UPDATE_GOLDEN");
  return v && *v && std::string(v) != "0";
}

// Takes every fourth pixel of every fourth row without averaging: small (1, 2) is px (4, 8). px
// has to hold a full view, since its size is not checked.
void SaveQuarter(const std::filesystem::path& file, const std::vector<std::uint32_t>& px) {
  constexpr int w = VIEW_W / 4, h = VIEW_H / 4;
  std::vector<std::uint32_t> small(static_cast<size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) small[static_cast<size_t>(y * w + x)] = px[static_cast<size_t>(y * 4 * VIEW_W + x * 4)];
  std::filesystem::create_directories(file.parent_path());
  WriteFrameBmp(file.string(), small, w, h);
}

// An empty result means the frame did not have the view's size; check for it before SaveQuarter.
std::vector<std::uint32_t> Presented() {
  drawscene::Present();
  int w = 0, h = 0;
  std::vector<std::uint32_t> px = drawscene::PresentedFrame(w, h);
  if (w != VIEW_W || h != VIEW_H) px.clear();
  return px;
}

// A missing file gives an empty map, lines with fewer than two words are skipped, and the last of
// a repeated key wins.
std::map<std::string, std::string> ReadKeptChecksums(const std::filesystem::path& file) {
  std::map<std::string, std::string> kept;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string key, sum;
    if (words >> key >> sum) kept[key] = sum;
  }
  return kept;
}

void WriteKeptChecksums(const std::filesystem::path& file, const char* header,
                        const std::map<std::string, std::string>& sums) {
  std::ofstream out(file);
  out << "# " << header << "\n";
  // The map yields its keys sorted, so the file's order is stable between updates. A key must hold
  // no blanks, because the reader splits at them.
  for (const auto& [key, sum] : sums) out << key << ' ' << sum << '\n';
}

void MakeEffectWorkSurfaces(std::span<const int> entries) {
  DDSURFACEINFO infos[DEFAULT_SURFACE_COUNT];
  InitDefaultSurfaceList(infos);
  for (int e : entries) {
    const DDSURFACEINFO& i = infos[e];
    DDCreateSurface(&g_DefaultSD[e], i.nWidth, i.nHeight, i.bColorKey, i.nMemory, i.nDTMemoryType, nullptr, 0);
  }
  SelectEffectSurfaces();
}

void ReleaseEffectWorkSurfaces(std::span<const int> entries) {
  for (int e : entries) DDReleaseSurface(&g_DefaultSD[e]);
}

PresentLayer::PresentLayer(const drawscene::Mode& mode) {
  GfxResetControls();
  // The process number and mode name keep test processes running side by side out of each other's
  // files.
  m_dir = std::filesystem::temp_directory_path() / ("qm_present_" + std::to_string(getpid()) + "_" + mode.name);
  drawscene::WriteBitmaps(m_dir);
  m_bOk = drawscene::StartLayer(mode, VIEW_W, VIEW_H, m_dir);
  if (!m_bOk) return;
  MakeEffectWorkSurfaces(kWorkEntries);
  WriteFrameBitmap(m_dir / "frame.bmp");
  DDCreateSurfaceFromFile(&m_frame, File("frame.bmp").c_str(), 1, g_DD.nBpp, 0, 0, nullptr, 0, 0, 0, 0);
  g_vPlayHero.clear();
  m_pScene = std::make_unique<cScenePlay>();
}

PresentLayer::~PresentLayer() {
  // The pictures and surfaces have to go while the layer still runs. The scene is null when the
  // layer did not start.
  if (m_pScene) m_pScene->ClearPictures();
  m_pScene.reset();
  DDReleaseSurface(&m_frame);
  ReleaseEffectWorkSurfaces(kWorkEntries);
  if (m_bOk) drawscene::StopLayer();
  std::error_code ec;
  std::filesystem::remove_all(m_dir, ec);
  GfxResetControls();
}

std::string PresentLayer::File(const char* name) const { return WindowsPathFromHost((m_dir / name).string()); }

void PresentLayer::DrawFrame() {
  // The keyed square is not copied, so colour 16 shows through it.
  DDFillSurface(&BackBufferSD, 16);
  DDBlt(&BackBufferSD, 0, 0, VIEW_W, VIEW_H, &m_frame, 0, 0, DDBLT_SRCKEY);
}

const drawscene::Mode& PresentLayer::DD32() {
  static const drawscene::Mode mode{false, 32, "DD32"};
  return mode;
}

// Returns false when no frame was presented for an update or no checksum is kept for the key. A
// differing checksum is reported as a test failure but still returns true. An update saves only
// the picture; storing the checksum is left to WriteKeptChecksums.
bool KeepOrCompareFrame(const std::filesystem::path& bmp, const std::string& key, const std::string& checksum,
                        const std::map<std::string, std::string>& kept, const std::filesystem::path& keptFile) {
  if (Updating()) {
    const std::vector<std::uint32_t> px = Presented();
    if (px.empty()) {
      ADD_FAILURE() << "no frame presented for " << key;
      return false;
    }
    SaveQuarter(bmp, px);
    return true;
  }
  const auto it = kept.find(key);
  if (it == kept.end()) {
    ADD_FAILURE() << "no checksum kept in " << keptFile;
    return false;
  }
  if (it->second != checksum) {
    const std::filesystem::path actual = std::filesystem::current_path() / "frames-actual" / bmp.filename();
    const std::vector<std::uint32_t> px = Presented();
    if (!px.empty()) SaveQuarter(actual, px);
    ADD_FAILURE() << "frame differs: compare " << actual << " with " << bmp;
  }
  return true;
}
