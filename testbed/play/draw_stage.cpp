/*
 * Computes a set of small sheets pixel by pixel and plays a stage with them through the real
 * drawing layer. The constructor starts the layer, writes each sheet as a bitmap and loads it into
 * g_DefaultSD; Start() then installs a stage and creates the driver that plays it. Start() does
 * not test whether the layer came up, so check Ok() first, and Driver() has no driver to return
 * before Start(). The destructor undoes these steps in reverse, after which m_Guard puts
 * g_SystemData back.
 */
#include "testbed/play/draw_stage.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "game/engine/picture.h"
#include "game/state/globals.h"
#include "platform/core/files.h"
#include "platform/gfx/gfxcontrol.h"
#include "runtime/draw/ddbitmap.h"
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddsurface.h"
#include "testbed/bmp_file.h"

namespace fs = std::filesystem;

namespace {

// The sheets of the fixture stage as 8-bit bitmaps in the scenes' palette (number 0 is the
// transparent colour).
struct Sheet {
  int entry;
  const char* name;
  int w, h;
  // Handed unchanged to DDCreateSurfaceFromFile: 32, the cell width of the chara sheet, for the
  // second entry of each chara pair, 0 for the others.
  int mirror;
  std::function<std::uint32_t(int, int)> pixel;
};

}  // namespace

std::vector<std::uint32_t> ScenePalette() {
  std::vector<std::uint32_t> pal;
  // Number 10 gives red 370 & 255 = 114, green 10 and blue 245, so 0x720AF5. Green is the number
  // itself, which keeps the entries distinct.
  for (unsigned i = 0; i < 256; ++i) pal.push_back(i == 0 ? 0xFF00FFu : ((i * 37 & 255) << 16) | (i << 8) | (255 - i));
  return pal;
}

namespace {

std::vector<Sheet> FixtureSheets(int accessoryHeight) {
  auto chara = [](int x, int y) -> std::uint32_t {
    const int cx = x % 32, cy = y % 32;
    if (cx < 8 || cx >= 24 || cy < 4) return 0;
    // The cell in column 1, row 1 gets 100 + 5 + 1 = 106, and 146 in its left strip (cx 8 to 11).
    // The strip makes the figure asymmetric, so a mirrored one looks different.
    return static_cast<std::uint32_t>(100 + (y / 32) * 5 + (x / 32) % 5 + (cx < 12 ? 40 : 0));
  };
  auto block = [](int x, int y) -> std::uint32_t {
    if (x % 32 == 0 || y % 32 == 0) return 5;
    return static_cast<std::uint32_t>(40 + (y / 32) * 3 + x / 32);
  };
  auto item = [](int x, int y) -> std::uint32_t {
    const int cx = x % 32 - 16, cy = y % 32 - 16;
    return std::abs(cx) + std::abs(cy) < 10 ? static_cast<std::uint32_t>(150 + (x / 32) * 2) : 0;
  };
  auto accessory = [](int x, int y) -> std::uint32_t {
    if (y < 64) return static_cast<std::uint32_t>(60 + x / 16);
    // Tested before the y >= 128 band, which would otherwise take these rows too. Strips are two
    // rows high: x 64, y 210 gives 180 + 7 + 3 = 190, and the default height of 224 ends at 232.
    if (y >= 208) return static_cast<std::uint32_t>(180 + ((y - 208) / 2) * 7 + (x >= 64 ? 3 : 0));
    if (y >= 128) return static_cast<std::uint32_t>(70 + ((y - 128) / 16) * 10 + (x >= 64 ? 5 : 0));
    return 0;
  };
  auto word = [](int x, int y) -> std::uint32_t {
    // The picture words above row 160: diagonal strokes, a colour per word row.
    if (y < 160) return (x + y) % 8 < 3 && x < 240 ? static_cast<std::uint32_t>(200 + y / 32 * 4) : 0;
    if (x % 32 < 4 || x % 32 >= 28 || y % 32 < 4) return 0;
    return static_cast<std::uint32_t>(130 + x / 32);
  };
  auto mark = [](int x, int y) -> std::uint32_t { return (x % 32 < 8 && y % 32 < 8) ? 220 : 0; };
  auto back = [](int x, int y) -> std::uint32_t { return ((x / 10 + y / 10) % 2) ? 20 : 25; };
  // A front layer: a band of colour across transparent picture.
  auto front = [](int x, int y) -> std::uint32_t { return (y + x / 4) % 64 < 6 ? 230 : 0; };
  return {
      {SHEET_BLOCK, "block.bmp", 64, 480, 0, block},
      {SHEET_CHARA, "chara.bmp", 640, 480, 0, chara},
      {SHEET_CHARA + 1, "chara.bmp", 640, 480, 32, chara},
      {SHEET_CHARA_2, "chara.bmp", 640, 480, 0, chara},
      {SHEET_CHARA_2 + 1, "chara.bmp", 640, 480, 32, chara},
      {SHEET_ITEM, "item.bmp", 128, 480, 0, item},
      {SHEET_MARK, "mark.bmp", 64, 480, 0, mark},
      {SHEET_STATUS, "status.bmp", 640, 20, 0, [](int, int) -> std::uint32_t { return 9; }},
      {SHEET_ACCESSORY, "accessory.bmp", 128, accessoryHeight, 0, accessory},
      {SHEET_WORD, "word.bmp", 320, 192, 0, word},
      {SHEET_BACK, "back.bmp", 100, 90, 0, back},
      {SHEET_BACK + 1, "front.bmp", 64, 64, 0, front},
  };
}

}  // namespace

DrawStage::DrawStage(const drawscene::Mode& mode, int accessoryHeight) {
  GfxResetControls();
  m_dir = fs::temp_directory_path() / ("qm_drawstage_" + std::to_string(getpid()) + "_" + mode.name);
  drawscene::WriteBitmaps(m_dir);
  m_bOk = drawscene::StartLayer(mode, VIEW_W, VIEW_H, m_dir);
  // m_vEntries is still empty here, so the destructor releases no surface and stops no layer, but
  // it still removes the directory.
  if (!m_bOk) return;
  for (const Sheet& s : FixtureSheets(accessoryHeight)) {
    BmpSpec b;
    b.width = s.w;
    b.height = s.h;
    b.bitCount = 8;
    b.palette = ScenePalette();
    b.pixel = s.pixel;
    WriteBmpFile((m_dir / s.name).string(), b);
    const std::string file = WindowsPathFromHost((m_dir / s.name).string());
    DDCreateSurfaceFromFile(&g_DefaultSD[s.entry], file.c_str(), 1, g_DD.nBpp, 0, 0, nullptr, 0, s.mirror, 0, 0);
    m_vEntries.push_back(s.entry);
  }
}

DrawStage::~DrawStage() {
  // The driver and its scene go first, while the surfaces and the layer still exist.
  m_pDriver.reset();
  for (int e : m_vEntries) DDReleaseSurface(&g_DefaultSD[e]);
  if (m_bOk) drawscene::StopLayer();
  std::error_code ec;
  fs::remove_all(m_dir, ec);
  GfxResetControls();
}

void DrawStage::Start(const std::function<void(StageBuilder&)>& more) {
  StageBuilder sb(20, 15, 1);
  sb.Floor(14, 0, 19);
  sb.Block(6, 11).m_cMarkDisp = 1;
  sb.Player(2, 12);
  sb.Chara(8, 12).m_cRight = 1;
  sb.Item(5, 13);
  // The stage's first layer (a colour by default) shows the background picture.
  cEdBack& layer = sb.Stage().m_vBack.At(0);
  layer.m_bShowAtStart = 1;
  layer.m_bUseColor = 0;
  layer.m_dScrollX = 0.5;
  layer.m_dScrollY = 0.25;
  sb.Stage().m_bStatusWindow = 1;
  // Runs after the defaults above, so it can override them; status items it sets are replaced by
  // the assignment below.
  if (more) more(sb);
  g_SystemData.m_vStatusItem.assign(5, cSysStatusItem());
  for (int i = 0; i < 5; ++i) {
    cSysStatusItem& e = g_SystemData.m_vStatusItem[static_cast<size_t>(i)];
    e.m_bShow = 1;
    e.m_bSymbol = 1;
    e.m_nDigits = i == 4 ? 2 : 6;
  }
  sb.Install();
  m_pDriver = std::make_unique<PlayDriver>();
  m_pDriver->Start();
}
