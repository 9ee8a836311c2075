// The editor as a person edits with it: the real program on the sample project, its stage
// window and palette windows at their default places compared with reference screenshots
// (100 % and 200 %), then a block picked in the common block palette, three cells painted
// with the mouse, undone one by one with Ctrl+Z and the last brought back with Ctrl+Y.
// Every wait is for what the screen shows. Skipped when Xvfb, XTest or twm is not there.
//
// The reference images (reference/*.bmp, run-length coded 8-bit or plain 24-bit) are
// compared with a tolerance: at most 1 % of the screen's pixels may differ by more than a
// shade, so a font that draws a few dots differently on another machine passes while a
// window moved or resized, a missing bar or a palette that shows nothing fails (a single
// missing tool-bar picture is below it: the project maker's tests check those). With QM_WRITE_REFERENCE=1 in
// the environment the test writes them again from what the screen shows.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/stage/stage.h"
#include "editor/services/editconfig.h"
#include "testbed/bmp_file.h"

// Xlib's macros last.
#include "editor/app/xvfb/editor_display.h"

namespace fs = std::filesystem;
using namespace editor_display;

namespace {

// The screen as a BMP: 8 bits run-length coded when it has at most 256 colours (screens
// of windows mostly do, and then the file is small), 24 bits otherwise.
std::vector<unsigned char> ShotBmp(const xtest::Shot& shot) {
  std::map<std::uint32_t, int> index;
  for (std::uint32_t c : shot.pixels) {
    if (index.emplace(c, static_cast<int>(index.size())).second && index.size() > 256) break;
  }
  if (index.size() > 256) {
    BmpSpec spec{shot.width, shot.height, 24, false, {}, [&shot](int x, int y) { return shot.At(x, y); }};
    return BuildBmp(spec);
  }
  std::vector<unsigned char> v = BuildBmp(
      BmpSpec{shot.width, shot.height, 8, false, std::vector<std::uint32_t>(256), [](int, int) { return 0u; }});
  v.resize(54 + 1024);
  for (const auto& [colour, i] : index) PutLE(v, 54 + static_cast<size_t>(i) * 4, colour, 4);
  // Rows bottom-up, each as runs of up to 255 dots, ended by 0 0; the picture by 0 1.
  for (int y = shot.height - 1; y >= 0; --y) {
    for (int x = 0; x < shot.width;) {
      int run = 1;
      while (x + run < shot.width && run < 255 && shot.At(x + run, y) == shot.At(x, y)) ++run;
      v.push_back(static_cast<unsigned char>(run));
      v.push_back(static_cast<unsigned char>(index[shot.At(x, y)]));
      x += run;
    }
    v.push_back(0);
    v.push_back(0);
  }
  v.push_back(0);
  v.push_back(1);
  PutLE(v, bmpoff::kCompression, 1, 4);  // BI_RLE8
  PutLE(v, bmpoff::kFileSize, static_cast<std::uint32_t>(v.size()), 4);
  PutLE(v, 34, static_cast<std::uint32_t>(v.size() - 54 - 1024), 4);
  return v;
}

// Reads what ShotBmp wrote; false when the file is not one of those.
bool ReadShotBmp(const fs::path& path, xtest::Shot& shot) {
  const std::string b = ReadFile(path);
  auto u = [&b](size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    return v;
  };
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return false;
  shot.width = static_cast<int>(u(bmpoff::kWidth, 4));
  shot.height = static_cast<int>(u(bmpoff::kHeight, 4));
  const std::uint32_t bits = u(bmpoff::kBitCount, 2), coding = u(bmpoff::kCompression, 4);
  if (shot.width <= 0 || shot.height <= 0 || shot.width > 8192 || shot.height > 8192) return false;
  shot.pixels.assign(static_cast<size_t>(shot.width) * static_cast<size_t>(shot.height), 0);
  const size_t start = u(bmpoff::kOffBits, 4);
  if (bits == 24 && coding == 0) {
    const size_t stride = (static_cast<size_t>(shot.width) * 3 + 3) & ~size_t{3};
    if (b.size() < start + stride * static_cast<size_t>(shot.height)) return false;
    for (int y = 0; y < shot.height; ++y) {
      for (int x = 0; x < shot.width; ++x) {
        shot.pixels[static_cast<size_t>(y) * shot.width + x] =
            u(start + stride * static_cast<size_t>(shot.height - 1 - y) + static_cast<size_t>(x) * 3, 3);
      }
    }
    return true;
  }
  if (bits != 8 || coding != 1 || b.size() < 54 + 1024) return false;
  int x = 0, y = shot.height - 1;
  for (size_t at = start; at + 1 < b.size(); at += 2) {
    const int run = static_cast<unsigned char>(b[at]);
    const int second = static_cast<unsigned char>(b[at + 1]);
    if (run == 0 && second == 1) return y == -1 || (y == 0 && x == 0);
    if (run == 0) {
      if (second != 0 || y < 0) return false;
      x = 0;
      --y;
      continue;
    }
    if (y < 0 || x + run > shot.width) return false;
    const std::uint32_t colour = u(54 + static_cast<size_t>(second) * 4, 4) & 0xFFFFFF;
    for (int i = 0; i < run; ++i) shot.pixels[static_cast<size_t>(y) * shot.width + x++] = colour;
  }
  return false;
}

// The share of pixels (0..1) that differ by more than a little in any channel.
double Difference(const xtest::Shot& a, const xtest::Shot& b) {
  if (a.width != b.width || a.height != b.height) return 1.0;
  size_t differ = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    for (int shift : {0, 8, 16}) {
      const int ca = static_cast<int>(a.pixels[i] >> shift & 0xFF), cb = static_cast<int>(b.pixels[i] >> shift & 0xFF);
      if (std::abs(ca - cb) > 24) {
        ++differ;
        break;
      }
    }
  }
  return static_cast<double>(differ) / static_cast<double>(a.pixels.size());
}

// Where a shown window's client area stands on the screen.
struct sPlace {
  Window window = 0;
  int x = 0, y = 0, width = 0, height = 0;
};
sPlace PlaceOf(Display* d, const std::string& title) {
  sPlace p;
  p.window = FindShown(d, DefaultRootWindow(d), title);
  if (!p.window) return p;
  XWindowAttributes a{};
  XGetWindowAttributes(d, p.window, &a);
  Window child = 0;
  XTranslateCoordinates(d, p.window, DefaultRootWindow(d), 0, 0, &p.x, &p.y, &child);
  p.width = a.width;
  p.height = a.height;
  return p;
}

// The 5 x 5 dots around a point, to tell a cell's picture by.
std::vector<std::uint32_t> Spot(const xtest::Shot& shot, int x, int y) {
  std::vector<std::uint32_t> dots;
  for (int j = -2; j <= 2; ++j)
    for (int i = -2; i <= 2; ++i) dots.push_back(shot.At(x + i, y + j));
  return dots;
}

// Points in the windows (from their top left, below the window manager's frame) at
// 100 %: the second entry of a palette, and three cells of the stage canvas's sky.
constexpr int kPaletteEntryX = 48, kPaletteEntryY = 70;
constexpr int kCanvasX = 100, kCanvasY = 200;

class EditorEdits : public EditorOnDisplay {
 protected:
  explicit EditorEdits(const char* screen = "1024x768x24") : EditorOnDisplay(screen) {}
  void SetUp() override {
    EditorOnDisplay::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The stage keeps three edits to undo.
    InProject([] {
      cStage stage;
      ASSERT_EQ(stage.Load(kStagePath), 1);
      stage.m_nUndoDepth = 5;
      ASSERT_EQ(stage.Save(kStagePath), 1);
    });
  }
  // Starts the editor and waits until its windows are shown and the screen holds still.
  void StartAndSettle(const std::vector<std::string>& vars, xtest::Shot& shot) {
    editor_ = Start(errors_, vars);
    ASSERT_GT(editor_, 0);
    ASSERT_TRUE(WaitUntil(60000, [&] { return Shown(StageTitle()) && Shown(kCommonBlocks) && Shown(kStageBlocks); }))
        << Errors(errors_);
    xtest::Shot last;
    ASSERT_TRUE(xtest::WaitForShot(display_, shot, 30000, [&](const xtest::Shot& s) {
      const bool still = s.pixels == last.pixels && s.Colours() > 16;
      last = s;
      return still;
    }));
  }
  // The shot compared with its reference image, saved beside the test for a look.
  void ExpectLikeReference(const xtest::Shot& shot, const std::string& name) {
    const std::vector<unsigned char> bmp = ShotBmp(shot);
    fs::create_directories(QM_SCREENSHOT_DIR);
    WriteBytesToFile(std::string(QM_SCREENSHOT_DIR) + "/editor-" + name, bmp);
    const fs::path reference = fs::path(QM_REFERENCE_DIR) / name;
    const char* write = std::getenv("QM_WRITE_REFERENCE");
    if (write && std::string(write) == "1") {
      fs::create_directories(QM_REFERENCE_DIR);
      ASSERT_TRUE(WriteBytesToFile(reference.string(), bmp));
    }
    xtest::Shot expected;
    ASSERT_TRUE(ReadShotBmp(reference, expected)) << reference;
    EXPECT_LE(Difference(shot, expected), 0.01) << name << " differs from its reference; see " << QM_SCREENSHOT_DIR;
  }

  fs::path errors_ = folder_.Path() / "editor.txt";
};

class EditorAtTwice : public EditorEdits {
 protected:
  EditorAtTwice() : EditorEdits("2048x1536x24") {}
};

TEST_F(EditorEdits, PicksABlockPaintsThreeCellsUndoesThemAndRedoesTheLast) {
  xtest::Shot shot;
  StartAndSettle({}, shot);
  if (HasFatalFailure()) return;
  ExpectLikeReference(shot, "stage-100.bmp");

  // A click on the common block palette's second entry (entry 0 is never picked) shows
  // the picked block framed.
  const sPlace palette = PlaceOf(display_, kCommonBlocks);
  const int pickX = palette.x + kPaletteEntryX, pickY = palette.y + kPaletteEntryY;
  const std::vector<std::uint32_t> unpicked = Spot(shot, pickX - 14, pickY);
  xtest::Click(display_, pickX, pickY);
  ASSERT_TRUE(xtest::WaitForShot(display_, shot, 10000,
                                 [&](const xtest::Shot& s) { return Spot(s, pickX - 14, pickY) != unpicked; }));

  // Three clicks paint three cells of the canvas, each shown as it is painted.
  const sPlace stage = PlaceOf(display_, StageTitle());
  std::vector<std::pair<int, int>> cells;
  for (int k = 0; k < 3; ++k) cells.emplace_back(stage.x + kCanvasX + k * 64, stage.y + kCanvasY);
  std::vector<std::vector<std::uint32_t>> before, painted;
  for (const auto& [x, y] : cells) before.push_back(Spot(shot, x, y));
  for (size_t k = 0; k < cells.size(); ++k) {
    const auto [x, y] = cells[k];
    xtest::Click(display_, x, y);
    ASSERT_TRUE(
        xtest::WaitForShot(display_, shot, 10000, [&](const xtest::Shot& s) { return Spot(s, x, y) != before[k]; }))
        << "cell " << k << " not painted";
    painted.push_back(Spot(shot, x, y));
  }
  EXPECT_EQ(painted[0], painted[1]);
  EXPECT_EQ(painted[1], painted[2]);

  // What the canvas shows: cells [0, count) painted, the rest as before.
  auto shows = [&](size_t count) {
    return [&, count](const xtest::Shot& s) {
      for (size_t k = 0; k < cells.size(); ++k) {
        if (Spot(s, cells[k].first, cells[k].second) != (k < count ? painted[k] : before[k])) return false;
      }
      return true;
    };
  };
  auto ctrl = [&](KeySym key) {
    xtest::Key(display_, XK_Control_L, true);
    xtest::Key(display_, key, true);
    xtest::Key(display_, key, false);
    xtest::Key(display_, XK_Control_L, false);
  };
  xtest::Focus(display_, stage.window);
  for (int left = 2; left >= 0; --left) {
    ctrl(XK_z);
    EXPECT_TRUE(xtest::WaitForShot(display_, shot, 10000, shows(static_cast<size_t>(left))))
        << "after undo to " << left << " cells";
  }
  ctrl(XK_y);
  EXPECT_TRUE(xtest::WaitForShot(display_, shot, 10000, shows(1)));
}

// With "右クリックでメニュー" chosen, the quickest right click on an entry (press and
// release sent together, as a tap on a touch pad) opens the palette's menu.
TEST_F(EditorEdits, AQuickRightClickOnAPaletteEntryOpensItsMenu) {
  xtest::Shot shot;
  StartAndSettle({}, shot);
  if (HasFatalFailure()) return;
  const sPlace palette = PlaceOf(display_, kCommonBlocks);
  // The right-click mode's second button, the last of the tool bar above the entries.
  const int modeX = palette.x + 5 * 23 + 8 + 23 + 11, modeY = palette.y + kPaletteEntryY - 32;
  const std::vector<std::uint32_t> unpressed = Spot(shot, modeX, modeY);
  xtest::Click(display_, modeX, modeY);
  ASSERT_TRUE(xtest::WaitForShot(display_, shot, 10000,
                                 [&](const xtest::Shot& s) { return Spot(s, modeX, modeY) != unpressed; }));
  const int entryX = palette.x + kPaletteEntryX, entryY = palette.y + kPaletteEntryY;
  // Where the menu opens, right of and below the pointer, over the third entry.
  const int menuX = entryX + 40, menuY = entryY + 12;
  const std::vector<std::uint32_t> closed = Spot(shot, menuX, menuY);
  xtest::Click(display_, entryX, entryY, 3, 0);
  EXPECT_TRUE(xtest::WaitForShot(display_, shot, 10000, [&](const xtest::Shot& s) {
    return Spot(s, menuX, menuY) != closed;
  })) << "no menu after a quick right click";
  WriteBytesToFile("/tmp/q.bmp", ShotBmp(shot));
  xtest::Key(display_, XK_Escape, true);
  xtest::Key(display_, XK_Escape, false);
}

// The wheel over the canvas scrolls it at once after the start, before any click: with the
// stage's wheel direction (horizontal, the sample's), the view moves one cell to the right,
// so each cell shows what the cell to its right showed.
TEST_F(EditorEdits, TheWheelOverTheCanvasScrollsItWithoutAClickFirst) {
  xtest::Shot shot;
  StartAndSettle({}, shot);
  if (HasFatalFailure()) return;
  const sPlace stage = PlaceOf(display_, StageTitle());
  // The canvas's grid: its first white row and column below and right of the window's top
  // left, where the cells start.
  const auto white = [&](int x, int y) { return shot.At(x, y) == 0xFFFFFFu; };
  int top = -1, left = -1;
  for (int y = stage.y; y < stage.y + 200 && top < 0; ++y) {
    bool row = true;
    for (int x = stage.x + 40; x < stage.x + 200 && row; ++x) row = white(x, y);
    if (row) top = y;
  }
  ASSERT_GE(top, 0) << "no grid on the canvas";
  for (int x = stage.x; x < stage.x + 100 && left < 0; ++x) {
    bool column = true;
    for (int y = top; y < top + 100 && column; ++y) column = white(x, y);
    if (column) left = x;
  }
  ASSERT_GE(left, 0) << "no grid on the canvas";
  // The middle of cells of a row, left of the centre lines: the row of the most different
  // cells, so that a move by one cell shows.
  int y = top + 16, most = 0;
  for (int row = 0; row < 14; ++row) {
    const int at = top + 32 * row + 16;
    std::set<std::vector<std::uint32_t>> kinds;
    for (int k = 0; k < 9; ++k) kinds.insert(Spot(shot, left + 32 * k + 16, at));
    if (static_cast<int>(kinds.size()) > most) {
      most = static_cast<int>(kinds.size());
      y = at;
    }
  }
  auto cellAt = [&](const xtest::Shot& s, int k) { return Spot(s, left + 32 * k + 16, y); };
  XTestFakeMotionEvent(display_, -1, left + 32 * 3 + 16, y, CurrentTime);
  XFlush(display_);
  ASSERT_TRUE(xtest::WaitForShot(display_, shot, 5000, [](const xtest::Shot&) { return true; }));
  std::vector<std::vector<std::uint32_t>> before;
  for (int k = 0; k < 9; ++k) before.push_back(cellAt(shot, k));
  ASSERT_NE(before, std::vector<std::vector<std::uint32_t>>(9, before[0])) << "a row of cells that tells a scroll";
  XTestFakeButtonEvent(display_, 5, True, CurrentTime);
  XTestFakeButtonEvent(display_, 5, False, CurrentTime);
  XFlush(display_);
  EXPECT_TRUE(xtest::WaitForShot(display_, shot, 10000, [&](const xtest::Shot& s) {
    for (int k = 0; k + 1 < 9; ++k) {
      if (cellAt(s, k) != before[static_cast<size_t>(k + 1)]) return false;
    }
    return true;
  })) << "the wheel did not scroll the canvas one cell";
}

TEST_F(EditorAtTwice, ShowsTheStageAndPalettesAtTwiceTheSize) {
  xtest::Shot shot;
  StartAndSettle({"QM_UI_SCALE=200"}, shot);
  if (HasFatalFailure()) return;
  ExpectLikeReference(shot, "stage-200.bmp");
}

}  // namespace
