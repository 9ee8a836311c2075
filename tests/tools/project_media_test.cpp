// A new project's media: every file the game loads at start-up and per scene exists and
// reads back through the game's own readers, at the sizes its drawing expects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "data/global/globals.h"
#include "game/state/surfaces.h"
#include "platform/audio/vox/vox_decoder.h"
#include "platform/core/files.h"
#include "platform/gfx/dib.h"
#include "runtime/sound/mididata.h"
#include "runtime/sound/wavefile.h"
#include "support/temp_folder.h"
#include "tools/make_project/media/kana.h"
#include "tools/make_project/media/media.h"
#include "tools/make_project/media/pictures.h"
#include "tools/make_project/project_maker.h"

namespace {

struct sBmpInfo {
  int width = 0, height = 0, bits = 0;
};

bool ReadBmp(const std::string& windowsPath, sBmpInfo* info) {
  HBITMAP bm = DibLoadBmpFile(windowsPath.c_str());
  if (!bm) return false;
  BITMAP b{};
  const bool ok = GetObjectA(bm, sizeof(b), &b) != 0;
  info->width = b.bmWidth;
  info->height = b.bmHeight;
  info->bits = b.bmBitsPixel;
  DeleteObject(bm);
  return ok;
}

class NewProjectMedia : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_EQ(1, MakeProject(&error)) << error;
  }
  TempFolder m_Dir;
};

// Every bitmap entry of the default surface list but the background layers (whose names
// the play scene writes from the stage) is there as an 8-bit bitmap in the sheet layout
// the drawing code addresses.
TEST_F(NewProjectMedia, EveryDefaultSurfaceBitmapLoads) {
  DDSURFACEINFO list[DEFAULT_SURFACE_COUNT];
  InitDefaultSurfaceList(list);
  std::set<std::string> checked;
  for (int e = 0; e < DEFAULT_SURFACE_COUNT; ++e) {
    const std::string name = list[e].szFileName;
    if (name == "E" || (e >= 55 && e <= 62) || !checked.insert(name).second) continue;
    sBmpInfo info;
    ASSERT_TRUE(ReadBmp(name, &info)) << "entry " << e << " " << name;
    EXPECT_EQ(8, info.bits) << name;
  }
  EXPECT_EQ(25u, checked.size());

  struct sSize {
    const char* file;
    int width, height;
  };
  for (const sSize& s :
       {sSize{"bmp\\plt\\Palette.bmp", 16, 24}, sSize{"bmp\\Block.bmp", 320, 480},
        sSize{"bmp\\Character1.bmp", 640, 480}, sSize{"bmp\\Character8.bmp", 640, 480},
        sSize{"bmp\\Shot.bmp", 128, 480}, sSize{"bmp\\Item.bmp", 256, 480}, sSize{"bmp\\Item_Mini.bmp", 128, 240},
        sSize{"bmp\\Mark.bmp", 64, 480}, sSize{"bmp\\Title.bmp", 640, 480}, sSize{"bmp\\Window.bmp", 640, 480},
        sSize{"bmp\\Word.bmp", 320, 192}, sSize{"bmp\\Symbol.bmp", 26 * 16, 16},
        sSize{"bmp\\WorldMapChip.bmp", 160, 320}, sSize{"bmp\\WorldEvent.bmp", 64, 320}}) {
    sBmpInfo info;
    ASSERT_TRUE(ReadBmp(s.file, &info)) << s.file;
    EXPECT_EQ(s.width, info.width) << s.file;
    EXPECT_EQ(s.height, info.height) << s.file;
  }
  // The fonts draw in colours 241 (text) and 240 (frame), and colour 0 is the
  // transparent colour: they must differ from one another. Colour n is the pixel of row
  // 8 + n / 16, where screens without a palette read it.
  HBITMAP pal = DibLoadBmpFile("bmp\\plt\\Palette.bmp");
  ASSERT_NE(nullptr, pal);
  const DWORD key = DibGetPixelRGB(pal, 0, 0), frame = DibGetPixelRGB(pal, 0, 23), text = DibGetPixelRGB(pal, 1, 23);
  DeleteObject(pal);
  EXPECT_NE(key, text);
  EXPECT_NE(frame, text);
}

// The editor's tool bars find their image strips: 16 x 15 dots per button on the grey
// the tool bars see through, each image with a picture of its own.
TEST_F(NewProjectMedia, EditorToolBarImagesLoad) {
  const std::pair<const char*, int> strips[] = {{"e_bmp\\ToolBar_Palette.bmp", 3},
                                                {"e_bmp\\ToolBar_TestPlay.bmp", 2},
                                                {"e_bmp\\ToolBar_Pen.bmp", 5},
                                                {"e_bmp\\ToolBar_PltEdit.bmp", 2},
                                                {"e_bmp\\ToolBar_WorldPalette.bmp", 2}};
  for (const auto& [file, count] : strips) {
    HBITMAP bm = DibLoadBmpFile(file);
    ASSERT_NE(nullptr, bm) << file;
    BITMAP b{};
    ASSERT_NE(0, GetObjectA(bm, sizeof(b), &b));
    EXPECT_EQ(count * 16, b.bmWidth) << file;
    EXPECT_EQ(15, b.bmHeight) << file;
    for (int n = 0; n < count; ++n) {
      EXPECT_EQ(0xC0C0C0u, DibGetPixelRGB(bm, n * 16, 0)) << file << " image " << n;
      int drawn = 0;
      for (int y = 0; y < 15; ++y)
        for (int x = n * 16; x < n * 16 + 16; ++x) drawn += DibGetPixelRGB(bm, x, y) != 0xC0C0C0u;
      EXPECT_GT(drawn, 20) << file << " image " << n;
    }
    DeleteObject(bm);
  }
}

// The system settings name 17 sounds; each is a PCM WAV the sound loader accepts.
TEST_F(NewProjectMedia, SystemSoundsLoad) {
  const cSystemData& sys = GlobalData().m_SystemData;
  ASSERT_EQ(static_cast<size_t>(SYS_SE_COUNT), sys.m_vSystemSe.size());
  std::set<std::string> names;
  for (size_t i = 0; i < sys.m_vSystemSe.size(); ++i) {
    const char* path = sys.m_vSystemSe[i].c_str();
    ASSERT_TRUE(*path) << "sound " << i << " has no file";
    names.insert(path);
    WAVEFILEDATA wave{};
    ASSERT_TRUE(ReadWaveFile(path, &wave)) << path;
    EXPECT_EQ(1, wave.wfx.nChannels) << path;
    EXPECT_EQ(22050u, wave.wfx.nSamplesPerSec) << path;
    EXPECT_GT(wave.dwSize, 400u) << path;
    ReleaseWaveFile(&wave);
  }
  EXPECT_EQ(static_cast<size_t>(SYS_SE_COUNT), names.size());  // one sound per use
}

// Every music database entry the settings choose is a MIDI file the reader accepts or
// an Ogg Vorbis file that decodes.
TEST_F(NewProjectMedia, MusicLoads) {
  const cGlobalData& g = GlobalData();
  for (size_t i = 0; i < SYS_BGM_COUNT; ++i) {
    const int n = g.m_SystemData.m_vBgm[i];
    ASSERT_GT(n, 0) << "system music " << i;
    ASSERT_LT(static_cast<size_t>(n), g.m_Database.m_vBgm.size());
  }
  int midis = 0, oggs = 0;
  for (size_t n = 1; n < g.m_Database.m_vBgm.size(); ++n) {
    const std::string file = g.m_Database.m_vBgm[n].m_strFile.c_str();
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(ReadWholeFile(file.c_str(), bytes, MAX_WAVE_FILE_BYTES)) << file;
    if (file.ends_with(".mid")) {
      cMidiData midi(file.c_str(), bytes.data(), bytes.size());
      EXPECT_NE(nullptr, midi.Image()) << file;
      ++midis;
    } else {
      cVoxDecoder vox;
      ASSERT_TRUE(vox.OpenMemory(bytes.data(), bytes.size())) << file;
      EXPECT_EQ(2, vox.Channels());
      std::vector<float> frames(2 * 44100);
      EXPECT_EQ(44100, vox.Read(frames.data(), 44100)) << file;  // at least a second of music
      ++oggs;
    }
  }
  EXPECT_EQ(4, midis);
  EXPECT_EQ(1, oggs);
  // The music manager's default files.
  EXPECT_TRUE(PathFileExistsA("bgm\\Title.mid"));
  EXPECT_TRUE(PathFileExistsA("bgm\\Title.ogg"));
}

// Figures animate: the walk frames and the jump frame of the hero differ from its
// standing frame, and no picture reaches into its neighbour's cell (mirrors flip cells
// in place).
TEST(ProjectPictures, FiguresAnimateWithinTheirCells) {
  const cCanvas sheet = DrawCharacterSheet(1);
  auto cell = [&](int frame, int row) {
    std::vector<uint8_t> dots;
    for (int j = 0; j < 32; ++j)
      for (int i = 0; i < 32; ++i) dots.push_back(sheet.At(frame * 32 + i, row * 32 + j));
    return dots;
  };
  for (int frame : {2, 3, 4, 6, 7}) EXPECT_NE(cell(0, 0), cell(frame, 0)) << "frame " << frame;
  EXPECT_NE(cell(2, 0), cell(4, 0));
  for (int kind = 0; kind < FIGURE_KINDS; ++kind) {
    for (int frame = 0; frame < 20; ++frame) {
      cCanvas wide(96, 96);
      DrawFigure(wide, 32, 32, kind, RAMP_BLUE, frame);
      int outside = 0, inside = 0;
      for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
          if (wide.At(x, y) == PAL_KEY) continue;
          ++((x >= 32 && x < 64 && y >= 32 && y < 64) ? inside : outside);
        }
      EXPECT_EQ(0, outside) << "kind " << kind << " frame " << frame;
      EXPECT_GT(inside, 40) << "kind " << kind << " frame " << frame;
    }
  }
}

// Every cell the game cuts from the accessory sheet holds a picture: menu cursors, the
// cleared mark, status symbols, the lives and new-entry icons, the world map figure's
// frames, the status bar gauges and (the sheet being taller than 208 dots) the thin
// gauges of characters.
TEST(ProjectPictures, AccessorySheetHasEveryCellTheGameReads) {
  const cCanvas sheet = DrawAccessories();
  ASSERT_GT(sheet.Height(), 208);
  struct Cell {
    int x, y, w, h;
  };
  std::vector<Cell> cells = {{0, 0, 32, 32},  {64, 0, 16, 16}, {80, 0, 16, 16},
                             {96, 0, 32, 32}, {0, 48, 16, 16}, {16, 48, 16, 16}};
  for (int k = 0; k < 5; ++k) cells.push_back({16 * k, 32, 16, 16});
  for (int k = 0; k < 8; ++k) cells.push_back({32 * (k % 4), 64 + 32 * (k / 4), 32, 32});
  for (int col : {0, 64})
    for (int row = 0; row < 5; ++row) {
      cells.push_back({col, 128 + 16 * row, 50, 16});
      cells.push_back({col, 208 + 2 * row, 50, 2});
    }
  for (const Cell& c : cells) {
    ASSERT_LE(c.x + c.w, sheet.Width());
    ASSERT_LE(c.y + c.h, sheet.Height());
    int dots = 0;
    for (int y = c.y; y < c.y + c.h; ++y)
      for (int x = c.x; x < c.x + c.w; ++x) dots += sheet.At(x, y) != PAL_KEY;
    EXPECT_GT(dots, c.w * c.h / 8) << "cell at (" << c.x << ", " << c.y << ")";
  }
}

// The title's captions draw their small kana (ャ, ョ, ゅ, ょ) lower and narrower than the
// full-size kana beside them, so "しゅうりょう" does not read "しゅうりよう"; the full-size
// つ of "つづきから" stands as tall as its き.
TEST(ProjectPictures, TheTitleCaptionsDrawSmallKanaSmall) {
  const cCanvas modes = DrawGameModes();
  struct Box {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    int Width() const { return right - left + 1; }
  };
  // The text colour's dots of glyph k in the centred caption of strip m (n glyphs,
  // drawn at twice the font's size): its box in font dots.
  auto glyph = [&](int m, int n, int k) {
    const int cell = 2 * KANA_ADVANCE;
    const int x0 = modes.Width() / 2 - n * cell / 2 + k * cell;
    Box b;
    for (int y = 32 * m; y < 32 * m + 32; ++y)
      for (int x = x0; x < x0 + cell; ++x) {
        if (modes.At(x, y) != PAL_TEXT) continue;
        b = {std::min(b.left, x / 2), std::min(b.top, y / 2), std::max(b.right, x / 2), std::max(b.bottom, y / 2)};
      }
    return b;
  };
  struct Pair {
    const char* what;
    int strip, glyphs, small, full;
  };
  const Pair pairs[] = {
      {"small ya after chi", 2, 5, 1, 0},
      {"small yo after shi", 5, 5, 3, 2},
      {"small yu after shi", 6, 6, 1, 0},
      {"small yo after ri", 6, 6, 4, 3},
  };
  for (const Pair& p : pairs) {
    const Box small = glyph(p.strip, p.glyphs, p.small), full = glyph(p.strip, p.glyphs, p.full);
    ASSERT_GT(small.Width(), 0) << p.what;
    EXPECT_GE(small.top, full.top + 2) << p.what;
    EXPECT_EQ(small.bottom, full.bottom) << p.what;
    EXPECT_LT(small.Width(), full.Width()) << p.what;
  }
  const Box tsu = glyph(1, 5, 0), ki = glyph(1, 5, 2);
  EXPECT_LE(tsu.top, ki.top + 1);
  EXPECT_EQ(tsu.bottom, ki.bottom);
}

// The media are the same bytes on every run: screenshots and digests of the sample
// depend on them.
TEST(ProjectPictures, MediaAreReproducible) {
  const auto a = ProjectMedia(), b = ProjectMedia();
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(a[i].bytes == b[i].bytes) << a[i].path;
}

}  // namespace
