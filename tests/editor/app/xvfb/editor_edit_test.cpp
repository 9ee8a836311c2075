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
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "data/palette/commonpalette.h"
#include "data/paths/paths.h"
#include "data/stage/stage.h"
#include "data/stage/worldmap.h"
#include "editor/services/editconfig.h"
#include "editor/services/list_text.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/winuser.h"
#include "testbed/bmp_file.h"

extern const UiResourceModule g_resEditor;

// Xlib's macros last.
#include "editor/app/xvfb/editor_display.h"

namespace fs = std::filesystem;
using namespace editor_display;

namespace {

// A screenshot's file beside the test, for a look, its folder made. The name is joined as
// a path: GCC 12 at -O2 reports a false overflow inside a temporary string plus a literal.
std::string ScreenshotFile(const std::string& name) {
  fs::create_directories(QM_SCREENSHOT_DIR);
  return (fs::path(QM_SCREENSHOT_DIR) / name).string();
}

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

// How often the square of side dots at (x, y) of the shot shows within the rectangle
// (left, top, width, height) of it, its own place counted.
int TimesShown(const xtest::Shot& shot, int x, int y, int side, const sPlace& within) {
  int times = 0;
  for (int top = within.y; top + side <= within.y + within.height; ++top) {
    for (int left = within.x; left + side <= within.x + within.width; ++left) {
      bool same = true;
      for (int j = 0; j < side && same; ++j)
        for (int i = 0; i < side && same; ++i) same = shot.At(left + i, top + j) == shot.At(x + i, y + j);
      times += same ? 1 : 0;
    }
  }
  return times;
}

// Points in the windows (from their top left, below the window manager's frame) at
// 100 %: the second entry of a palette, and three cells of the stage canvas's sky.
constexpr int kPaletteEntryX = 48, kPaletteEntryY = 70;
// The palette's second entry at 200 %, its chips drawn twice as large below the bars.
constexpr int kPaletteEntryX200 = 96, kPaletteEntryY200 = 129;
constexpr int PaletteEntryX(int scale) { return scale == 200 ? kPaletteEntryX200 : kPaletteEntryX; }
constexpr int kCanvasX = 100, kCanvasY = 200;
// The canvas's top in the stage window at 100 %: below the menu bar and the tool bar.
constexpr int kCanvasTop = 48;

class EditorEdits : public EditorOnDisplay {
 protected:
  explicit EditorEdits(const char* screen = "1024x768x24", bool titleBars = false)
      : EditorOnDisplay(screen, titleBars) {}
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
    ASSERT_TRUE(xtest::WaitForStillShot(display_, shot, 30000, [](const xtest::Shot& s) { return s.Colours() > 16; }));
  }
  // The shot compared with its reference image, saved beside the test for a look.
  void ExpectLikeReference(const xtest::Shot& shot, const std::string& name) {
    const std::vector<unsigned char> bmp = ShotBmp(shot);
    WriteBytesToFile(ScreenshotFile("editor-" + name), bmp);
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

  // A click on the common block palette's second entry (entry 0 is never picked), until
  // the picked block shows framed in the shot.
  void PickSecondBlock(xtest::Shot& shot) {
    const sPlace palette = PlaceOf(display_, kCommonBlocks);
    const int pickX = palette.x + kPaletteEntryX, pickY = palette.y + kPaletteEntryY;
    const std::vector<std::uint32_t> unpicked = Spot(shot, pickX - 14, pickY);
    xtest::Click(display_, pickX, pickY);
    ASSERT_TRUE(xtest::WaitForShot(display_, shot, 10000,
                                   [&](const xtest::Shot& s) { return Spot(s, pickX - 14, pickY) != unpicked; }));
  }
  // The dialogs as a person uses them at this scale (below).
  void EditsABlockThroughItsSheet(int scale, int entryY);
  void ClicksAGreyBoxAndStepsWithQuickClicks(int scale, int entryY);
  void EditsACharacterAndShowsItsGroup(int scale, int entryY);
  int8_t MakeTheCharacterAComputerOfGroupFive(int scale);
  void ExpectGroupWindowBelowTheStage(const std::string& groups, const sPlace& stage);
  void TurnsTheCharacterInItsSheet(int scale, int entryX, int entryAt);
  void ExpectTheLookPageShowsItsPreviews(int scale, const sSheetLayout& layout, sPlace& sheet, const std::string& title,
                                         int glyphX, int glyphY);
  void ExpectThePlacedCharacterPressesItsGroup(int scale, const std::string& groups, int entryX, int entryAt);
  void ExpectTheWheelScrollsThePalette(int entryX, int entryAt);
  void OpensTheCommandDialogFromTheFlowPage(int scale, int entryY);
  void ScrollsAFlowsCommandsToItsLast(int scale, int entryY);
  void AddsAMoveAndAShot(int scale, sPlace& sheet, const sSheetLayout& layout, const sPlace& list,
                         const std::function<bool()>& insert);
  void AddsAnItemEffect(int scale, int entryY);
  // A click on a list's row, then on its insert button, until the window of the title
  // shows (a click on a window that is not active may only activate it); the sheet's
  // place and the screen taken before each press of the button. A busy machine may take
  // seconds to show it: a press too soon again would click into the dialog's coming.
  bool InsertUntilShown(std::pair<int, int> row, std::pair<int, int> button, const std::string& sheetTitle,
                        sPlace& sheet, const std::string& shown, xtest::Shot& before) {
    for (int tries = 0; tries < 3; ++tries) {
      xtest::Click(display_, row.first, row.second);
      if (!SettledPlaceOf(display_, sheetTitle, sheet)) return false;
      xtest::TakeShot(display_, before);
      xtest::Click(display_, button.first, button.second);
      if (WaitUntil(8000, [&] { return Shown(shown); })) return true;
    }
    return false;
  }
  // Space in the stage window until the palette window shows, then a right click on its
  // entry at entryY: the entry's sheet, settled.
  void OpenSheetFromPalette(const std::string& paletteTitle, int scale, int entryY, const std::string& title,
                            sPlace& sheet);
  // The rows of the list within the shot show the commands' texts as the command lists'
  // builder makes them, dot for dot as the window layer paints them (a row too long for
  // the list as far as it shows); a failure keeps the shot under the name.
  void ExpectRowsShown(const xtest::Shot& rows, const sPlace& list, const std::vector<cEdCommand>& cmds, int scale,
                       const std::string& name);
  void DialogsAsAPersonUsesThem(int scale);
  // Clicks at a point until the screen shows what is waited for (at most three clicks, a
  // few seconds after each): a click on a window that is not active may only activate it.
  bool ClickUntil(int x, int y, const std::function<bool(const xtest::Shot&)>& shows) {
    xtest::Shot shot;
    for (int tries = 0; tries < 3; ++tries) {
      xtest::Click(display_, x, y);
      if (xtest::WaitForShot(display_, shot, 4000, shows)) return true;
    }
    return false;
  }
  // Ctrl+S in the stage window, until the common palette it writes is as wanted.
  // Ctrl+S on the stage window until the common palette's file holds what is wanted: a
  // busy machine may hand the keys to the window before it has taken the focus, and a
  // person then presses them again (saving twice writes the same file).
  bool SavedWithCtrlS(const std::function<bool(const cCommonPalette&)>& wanted) {
    const sPlace stage = PlaceOf(display_, StageTitle());
    for (int attempt = 0; attempt < 3; ++attempt) {
      XTestFakeMotionEvent(display_, -1, stage.x + 300, stage.y + 200, CurrentTime);
      xtest::Focus(display_, stage.window);
      xtest::Key(display_, XK_Control_L, true);
      xtest::Tap(display_, XK_s);
      xtest::Key(display_, XK_Control_L, false);
      const bool saved = WaitUntil(10000, [&] {
        bool held = false;
        InProject([&] {
          cCommonPalette written;
          held = written.Load(g_strCommonPaletteFile.c_str()) == 1 && wanted(written);
        });
        return held;
      });
      if (saved) return true;
    }
    return false;
  }
  void SettingsSheetsAsAPersonUsesThem(int scale);

  fs::path errors_ = folder_.Path() / "editor.txt";
};

class EditorAtTwice : public EditorEdits {
 protected:
  EditorAtTwice() : EditorEdits("2048x1536x24") {}
};

// Under a window manager that frames every window with a title bar, as desktops do.
class EditorWithTitleBars : public EditorEdits {
 protected:
  EditorWithTitleBars() : EditorEdits("1024x768x24", true) {}
};

std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Keys that give characters no keyboard has: each character's keysym is given a key code
// the keyboard leaves free, and a press of that key arrives as the character, committed
// text as an input method hands it on. Given well before the keys are pressed, so that the
// program has taken the new keyboard map by then.
class CommittedTextKeys {
 public:
  CommittedTextKeys(Display* d, const std::u32string& characters) : m_Display(d) {
    int first = 0, last = 0, perCode = 0;
    XDisplayKeycodes(d, &first, &last);
    KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(first), last - first + 1, &perCode);
    auto next = characters.begin();
    for (int code = last; code >= first && next != characters.end(); --code) {
      bool free = true;
      for (int k = 0; k < perCode; ++k) free = free && map[(code - first) * perCode + k] == NoSymbol;
      if (!free) continue;
      KeySym sym = 0x1000000 | *next++;
      XChangeKeyboardMapping(d, code, 1, &sym, 1);
      m_Codes.push_back(static_cast<KeyCode>(code));
    }
    XFree(map);
    XSync(d, False);
  }
  ~CommittedTextKeys() {
    for (KeyCode code : m_Codes) {
      KeySym none = NoSymbol;
      XChangeKeyboardMapping(m_Display, code, 1, &none, 1);
    }
    XSync(m_Display, False);
  }
  CommittedTextKeys(const CommittedTextKeys&) = delete;
  CommittedTextKeys& operator=(const CommittedTextKeys&) = delete;
  // Whether every character has its key.
  size_t Count() const { return m_Codes.size(); }
  // The characters, typed one after another.
  void Type() const {
    for (KeyCode code : m_Codes) {
      XTestFakeKeyEvent(m_Display, code, True, CurrentTime);
      XFlush(m_Display);
      std::this_thread::sleep_for(std::chrono::milliseconds(80));
      XTestFakeKeyEvent(m_Display, code, False, CurrentTime);
      XFlush(m_Display);
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
  }

 private:
  Display* m_Display;
  std::vector<KeyCode> m_Codes;
};

TEST_F(EditorEdits, PicksABlockPaintsThreeCellsUndoesThemAndRedoesTheLast) {
  xtest::Shot shot;
  StartAndSettle({}, shot);
  if (HasFatalFailure()) return;
  ExpectLikeReference(shot, "stage-100.bmp");

  PickSecondBlock(shot);
  if (HasFatalFailure()) return;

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
  xtest::Key(display_, XK_Escape, true);
  xtest::Key(display_, XK_Escape, false);
}

// A press on a palette entry while the stage window has the keyboard, moved a dot before
// its release (the desktop then reports the pointer in the stage window, outside it):
// it picks the entry and paints nothing on the canvas, whose top right cell is nearest.
// A right press on the entry, moved so too, opens its one data window.
TEST_F(EditorEdits, APressOnAPaletteEntryPaintsNothingOnTheCanvas) {
  xtest::Shot shot;
  StartAndSettle({}, shot);
  if (HasFatalFailure()) return;
  const sPlace stage = PlaceOf(display_, StageTitle());
  const sPlace palette = PlaceOf(display_, kCommonBlocks);
  const int cornerX = stage.x + 19 * 32 + 16, cornerY = stage.y + kCanvasTop + 16;
  const std::vector<std::uint32_t> corner = Spot(shot, cornerX, cornerY);
  const int entryX = palette.x + kPaletteEntryX, entryY = palette.y + kPaletteEntryY;
  const std::vector<std::uint32_t> unpicked = Spot(shot, entryX - 14, entryY);
  const auto pressMovedOnce = [&](unsigned button) {
    XTestFakeMotionEvent(display_, -1, entryX, entryY, CurrentTime);
    XFlush(display_);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    xtest::Focus(display_, stage.window);
    ASSERT_TRUE(WaitUntil(10000, [&] { return xtest::KeyboardFocus(display_) == stage.window; }));
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XFlush(display_);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    XTestFakeMotionEvent(display_, -1, entryX + 1, entryY + 1, CurrentTime);
    XFlush(display_);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    XFlush(display_);
  };
  pressMovedOnce(1);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(xtest::WaitForShot(display_, shot, 10000, [&](const xtest::Shot& s) {
    return Spot(s, entryX - 14, entryY) != unpicked;
  })) << "the press did not pick the entry";
  // A click on the canvas paints its cell once everything before it is taken.
  const int cellX = stage.x + kCanvasX, cellY = stage.y + kCanvasY;
  const std::vector<std::uint32_t> cell = Spot(shot, cellX, cellY);
  ASSERT_TRUE(ClickUntil(cellX, cellY, [&](const xtest::Shot& s) { return Spot(s, cellX, cellY) != cell; }));
  xtest::TakeShot(display_, shot);
  EXPECT_EQ(Spot(shot, cornerX, cornerY), corner) << "the press on the palette painted the canvas's corner cell";

  const std::string sheet = U8(u8"ブロックデータ");
  pressMovedOnce(3);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntil(60000, [&] { return Shown(sheet); })) << "no block sheet after a right press";
  sPlace place;
  ASSERT_TRUE(SettledPlaceOf(display_, sheet, place));
  EXPECT_EQ(xwin::CountShown(display_, DefaultRootWindow(display_), sheet), 1);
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

class EditorOnLargeScreen : public EditorEdits {
 protected:
  EditorOnLargeScreen() : EditorEdits("2560x2048x24") {}
};

// The first row of the canvas's grid (a white line across 160 dots) within the window's
// top 300 dots, at x0; -1 where none is.
int GridTop(const xtest::Shot& shot, int x0, int y0) {
  for (int y = y0; y < y0 + 300; ++y) {
    bool row = true;
    for (int x = x0; x < x0 + 160 && row; ++x) row = shot.At(x, y) == 0xFFFFFFu;
    if (row) return y;
  }
  return -1;
}

// A 100 % session stores where its windows were; the next start at 200 % shows them in the
// same layout at the new scale: the palettes show their chips, no window covers another,
// and the stage canvas is drawn at twice its size (its grid's lines two dots thick, the
// cells 64 dots apart).
TEST_F(EditorOnLargeScreen, A200PercentStartAfterA100PercentSessionKeepsTheLayoutAtTheNewScale) {
  xtest::Shot shot;
  StartAndSettle({}, shot);
  if (HasFatalFailure()) return;
  xwin::CloseBox(display_, PlaceOf(display_, StageTitle()).window);
  ASSERT_EQ(ExitCode(editor_, 30000), 0) << "the editor did not end at its close box";

  StartAndSettle({"QM_UI_SCALE=200"}, shot);
  if (HasFatalFailure()) return;
  WriteBytesToFile(ScreenshotFile("editor-200-after-100.bmp"), ShotBmp(shot));
  const sPlace windows[3] = {PlaceOf(display_, StageTitle()), PlaceOf(display_, kCommonBlocks),
                             PlaceOf(display_, kStageBlocks)};
  for (int a = 0; a < 3; ++a) {
    for (int b = a + 1; b < 3; ++b) {
      const sPlace &p = windows[a], &q = windows[b];
      const bool apart = p.x + p.width <= q.x || q.x + q.width <= p.x || p.y + p.height <= q.y || q.y + q.height <= p.y;
      EXPECT_TRUE(apart) << "windows " << a << " and " << b << " overlap: " << p.x << "," << p.y << " " << p.width
                         << "x" << p.height << " and " << q.x << "," << q.y << " " << q.width << "x" << q.height;
    }
  }
  // The common palette's second entry (where the 200 % tests pick it) shows a chip: more
  // than a colour or two.
  const sPlace& palette = windows[1];
  std::set<std::uint32_t> colours;
  for (int y = palette.y + kPaletteEntryY200 - 14; y < palette.y + kPaletteEntryY200 + 14; ++y)
    for (int x = palette.x + kPaletteEntryX200 - 14; x < palette.x + kPaletteEntryX200 + 14; ++x)
      colours.insert(shot.At(x, y));
  EXPECT_GE(colours.size(), 3u) << "the common palette shows no chip";
  // The grid: two white rows, the next 64 dots below, none 32 dots below.
  const sPlace& stage = windows[0];
  const int x0 = stage.x + 80, top = GridTop(shot, x0, stage.y);
  ASSERT_GE(top, 0) << "no grid on the canvas";
  auto white = [&](int y) {
    for (int x = x0; x < x0 + 160; ++x) {
      if (shot.At(x, y) != 0xFFFFFFu) return false;
    }
    return true;
  };
  EXPECT_TRUE(white(top + 1) && white(top + 64) && white(top + 65) && !white(top + 32) && !white(top + 2))
      << "the canvas is not drawn at twice its size";
}

class EditorOn1600x1200 : public EditorEdits {
 protected:
  EditorOn1600x1200() : EditorEdits("1600x1200x24") {}
};

// The block palettes shown beside the stage window, neither under it.
void ExpectPalettesBesideTheStageWindow(Display* d) {
  const sPlace stage = PlaceOf(d, StageTitle());
  for (const char* title : {kCommonBlocks, kStageBlocks}) {
    const sPlace p = PlaceOf(d, title);
    const bool apart = p.x + p.width <= stage.x || stage.x + stage.width <= p.x || p.y + p.height <= stage.y ||
                       stage.y + stage.height <= p.y;
    EXPECT_TRUE(apart) << title << " at " << p.x << "," << p.y << " " << p.width << "x" << p.height
                       << " over the stage window at " << stage.x << "," << stage.y << " " << stage.width << "x"
                       << stage.height;
  }
}

// A session at 200 % on a screen 1600 dots wide, then one at 100 %: the palette windows
// stand beside the stage window in both, never under it.
TEST_F(EditorOn1600x1200, ThePalettesStayBesideTheStageWindowAfterA200PercentSession) {
  xtest::Shot shot;
  for (const char* scale : {"200", "100"}) {
    SCOPED_TRACE(::testing::Message() << "the session at " << scale << " %");
    StartAndSettle({std::string("QM_UI_SCALE=") + scale}, shot);
    if (HasFatalFailure()) return;
    ExpectPalettesBesideTheStageWindow(display_);
    xwin::CloseBox(display_, PlaceOf(display_, StageTitle()).window);
    ASSERT_EQ(ExitCode(editor_, 30000), 0) << "the editor did not end at its close box";
  }
}

// A 20 x 15 stage, empty but for a block at (0, 0) and the player, in a stage window that shows more than
// it: at 150 % (and at 200 % on this screen, where the editor takes 150 %) the canvas is 30
// cells wide. The area beyond the stage is no stage: the pointer there names no cell in
// the status bar, and a press, a drag or a right click there paints, erases and picks
// nothing, though the pointer crossed (5, 3) just before. The saved stage holds what was
// painted on its cells alone.
class EditorBesideASmallStage : public EditorOn1600x1200 {
 protected:
  void SetUp() override {
    EditorOn1600x1200::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    InProject([] {
      cStage stage;
      ASSERT_EQ(stage.Load(kStagePath), 1);
      cEdBlock ground;
      for (size_t i = 0; i < stage.m_vBlock.size() && ground.IsEmpty(); ++i) ground = std::as_const(stage.m_vBlock)[i];
      ASSERT_FALSE(ground.IsEmpty());
      int32_t px = -1, py = -1;
      stage.FindPlayer(&px, &py);
      ASSERT_GE(px, 0);
      const cEdChara player = std::as_const(stage.m_vChara)[static_cast<size_t>(stage.CellIndex(px, py))];
      ASSERT_EQ(stage.SetSize(20, 15, 0, 0), 1);
      for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 20; ++x) {
          const auto i = static_cast<size_t>(stage.CellIndex(x, y));
          cEdBlock block;
          block.SetDefault();
          stage.m_vBlock.Set(i, x == 0 && y == 0 ? ground : block);
          // The player at (19, 0): a stage without one is saved only after a warning.
          cEdChara chara;
          chara.SetEmpty();
          stage.m_vChara.Set(i, x == 19 && y == 0 ? player : chara);
          cEdItem item;
          item.SetDefault();
          stage.m_vItem.Set(i, item);
        }
      }
      ASSERT_EQ(stage.Save(kStagePath), 1);
    });
  }
  // The saved stage's cells that hold a block.
  std::vector<std::pair<int, int>> SavedBlocks() {
    std::vector<std::pair<int, int>> blocks;
    InProject([&] {
      cStage stage;
      if (stage.Load(kStagePath) != 1) return;
      for (int y = 0; y < stage.m_nHeight; ++y) {
        for (int x = 0; x < stage.m_nWidth; ++x) {
          if (!std::as_const(stage.m_vBlock)[static_cast<size_t>(stage.CellIndex(x, y))].IsEmpty())
            blocks.emplace_back(x, y);
        }
      }
    });
    return blocks;
  }
  void NothingBesideTheStage(int scale);
};

// Dark dots (text) in the status bar's left part, at the stage window's bottom.
int StatusTextDots(const xtest::Shot& shot, const sPlace& stage) {
  int dots = 0;
  for (int y = stage.y + stage.height - 18; y < stage.y + stage.height - 4; ++y) {
    for (int x = stage.x + 4; x < stage.x + 200; ++x) {
      const std::uint32_t c = shot.At(x, y);
      dots += (c >> 16 & 0xFF) < 0x80 && (c >> 8 & 0xFF) < 0x80 && (c & 0xFF) < 0x80 ? 1 : 0;
    }
  }
  return dots;
}

void EditorBesideASmallStage::NothingBesideTheStage(int scale) {
  xtest::Shot shot;
  StartAndSettle({"QM_UI_SCALE=" + std::to_string(scale)}, shot);
  if (HasFatalFailure()) return;
  const sPlace stage = PlaceOf(display_, StageTitle());
  const int left = stage.x, top = GridTop(shot, stage.x + 40, stage.y);
  ASSERT_GE(top, 0) << "no grid on the canvas";
  const auto cell = [&](int x, int y) { return std::pair{left + x * 32 + 16, top + y * 32 + 16}; };
  ASSERT_GE(stage.width, 30 * 32) << "the canvas shows no more than the stage";
  // The block at (0, 0) taken into the pen with a right click, painted at (8, 8).
  const auto [bx, by] = cell(0, 0);
  const std::vector<std::uint32_t> block = Spot(shot, bx, by);
  xtest::Click(display_, bx, by, 3);
  const auto paints = [&](int x, int y) {
    const auto [px, py] = cell(x, y);
    return ClickUntil(px, py, [&, px, py](const xtest::Shot& s) { return Spot(s, px, py) == block; });
  };
  ASSERT_TRUE(paints(8, 8)) << "the block taken into the pen did not paint (8, 8)";

  // Over (5, 3), the status bar names it; right of the last column and below the last row,
  // it names nothing.
  const auto [hx, hy] = cell(5, 3);
  xtest::MoveTo(display_, hx, hy);
  EXPECT_TRUE(xtest::WaitForShot(display_, shot, 10000, [&](const xtest::Shot& s) {
    return StatusTextDots(s, stage) > 0;
  })) << "the status bar names no cell under the pointer";
  struct sBeside {
    const char* what;
    int x, y;
  };
  const sBeside places[] = {{"right of the last column", 24, 3}, {"below the last row", 5, 18}};
  for (const sBeside& b : places) {
    xtest::MoveTo(display_, hx, hy);
    const auto [x, y] = cell(b.x, b.y);
    xtest::MoveTo(display_, x, y);
    EXPECT_TRUE(
        xtest::WaitForShot(display_, shot, 10000, [&](const xtest::Shot& s) { return StatusTextDots(s, stage) == 0; }))
        << b.what << ": the status bar still names a cell";
    // The area beyond the stage shows no grid and no black.
    EXPECT_NE(shot.At(x, y), 0u) << b.what;
    EXPECT_NE(shot.At(left + b.x * 32, y), 0xFFFFFFu) << b.what << ": a grid line beyond the stage";
    // A click, a drag, a right click and a right double click.
    xtest::Click(display_, x, y);
    xtest::Button(display_, x, y, true);
    xtest::Button(display_, x + 40, y + 40, false);
    for (int k = 0; k < 2; ++k) xtest::Click(display_, x, y, 3, 0);
  }
  // The pen still holds the block: it paints (11, 9) as it painted (8, 8) (the cells'
  // middles clear of the centre lines).
  EXPECT_TRUE(paints(11, 9)) << "the pen took something beside the stage";
  // Ctrl+S writes the stage, with the blocks at (0, 0), (8, 8) and (11, 9) alone.
  const std::vector<std::pair<int, int>> wanted{{0, 0}, {8, 8}, {11, 9}};
  std::vector<std::pair<int, int>> saved;
  for (int attempt = 0; attempt < 3 && saved != wanted; ++attempt) {
    XTestFakeMotionEvent(display_, -1, hx, hy, CurrentTime);
    xtest::Focus(display_, stage.window);
    xtest::Key(display_, XK_Control_L, true);
    xtest::Tap(display_, XK_s);
    xtest::Key(display_, XK_Control_L, false);
    WaitUntil(10000, [&] {
      saved = SavedBlocks();
      return std::find(saved.begin(), saved.end(), std::pair{11, 9}) != saved.end();
    });
  }
  EXPECT_EQ(saved, wanted) << "cells beside which the pointer pressed were painted";
}

TEST_F(EditorBesideASmallStage, NothingIsPaintedOrPickedBesideTheStageAt150Percent) { NothingBesideTheStage(150); }
TEST_F(EditorBesideASmallStage, NothingIsPaintedOrPickedBesideTheStageAt200PercentOnThisScreen) {
  NothingBesideTheStage(200);
}

// Palette places stored over the stage window (as a session at 200 % on a narrower screen
// left them, pulled onto it over the stage window): at 100 % the palettes open beside it.
TEST_F(EditorEdits, PalettesStoredOverTheStageWindowOpenBesideIt) {
  InProject([] {
    EditConfig.m_WndPos[EDITWND_COMMON_BLOCK].Set(536, 43, 256, 128);
    EditConfig.m_WndPos[EDITWND_STAGE_BLOCK].Set(536, 191, 256, 96);
    ASSERT_EQ(EditConfig.Save(EDIT_CONFIG_PATH), 1);
  });
  xtest::Shot shot;
  StartAndSettle({}, shot);
  if (HasFatalFailure()) return;
  ExpectPalettesBesideTheStageWindow(display_);
}

// Space moves to the next edit layer, one a press: its palette windows show and the others
// hide. Under a window manager with title bars the palette windows shown again, and the
// windows of the next run, come back exactly where they were. A right click on an entry
// in the palette's data-window mode opens the entry's data window.
TEST_F(EditorWithTitleBars, SpaceMovesOneLayerAndTheWindowsComeBackWhereTheyWere) {
  xtest::Shot shot;
  StartAndSettle({}, shot);
  if (HasFatalFailure()) return;
  const std::string titles[3] = {StageTitle(), kCommonBlocks, kStageBlocks};
  auto places = [&] {
    std::vector<std::pair<int, int>> at;
    for (const std::string& t : titles) {
      const sPlace p = PlaceOf(display_, t);
      at.emplace_back(p.x, p.y);
    }
    return at;
  };
  const std::vector<std::pair<int, int>> before = places();
  const std::string charas[2] = {U8(u8"[コモン]キャラパレット"), U8(u8"[ステージ]キャラパレット")};
  const std::string items[2] = {U8(u8"[コモン]アイテムパレット"), U8(u8"[ステージ]アイテムパレット")};
  const sPlace stage = PlaceOf(display_, StageTitle());
  auto press = [&] {
    // The pointer rests on the stage window, which has the keyboard (twm's focus follows it).
    XTestFakeMotionEvent(display_, -1, stage.x + 300, stage.y + 100, CurrentTime);
    xtest::Focus(display_, stage.window);
    xtest::Tap(display_, XK_space);
  };
  press();
  ASSERT_TRUE(WaitUntil(10000, [&] { return (Shown(charas[0]) && Shown(charas[1])) || Shown(items[0]); }));
  EXPECT_TRUE(Shown(charas[0]) && Shown(charas[1])) << "one press moved more than one layer";
  EXPECT_FALSE(Shown(items[0]) || Shown(items[1]));
  EXPECT_TRUE(WaitUntil(10000, [&] { return !Shown(kCommonBlocks) && !Shown(kStageBlocks); }));
  press();
  ASSERT_TRUE(WaitUntil(10000, [&] { return Shown(items[0]) && Shown(items[1]) && !Shown(charas[0]); }));
  press();
  ASSERT_TRUE(WaitUntil(10000, [&] { return Shown(kCommonBlocks) && Shown(kStageBlocks) && !Shown(items[0]); }));
  EXPECT_EQ(places(), before) << "the palette windows shown again moved";

  // A right click on the common palette's second entry opens its data window, which Esc
  // cancels; a data window left with Cancel changes nothing, so the close box ends the editor
  // without a question.
  const sPlace palette = PlaceOf(display_, kCommonBlocks);
  const int entryX = palette.x + kPaletteEntryX, entryY = palette.y + kPaletteEntryY;
  xtest::Click(display_, entryX, entryY, 3);
  const std::string sheet = U8(u8"ブロックデータ");
  ASSERT_TRUE(WaitUntil(60000, [&] { return Shown(sheet); })) << "no data window after a right click";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const sPlace sheetAt = PlaceOf(display_, sheet);
  XTestFakeMotionEvent(display_, -1, sheetAt.x + sheetAt.width / 2, sheetAt.y + 8, CurrentTime);
  xtest::Focus(display_, sheetAt.window);
  xtest::Tap(display_, XK_Escape);
  ASSERT_TRUE(WaitUntil(10000, [&] { return !Shown(sheet); })) << "Esc did not cancel the data window";
  xwin::CloseBox(display_, stage.window);
  ASSERT_EQ(ExitCode(editor_, 30000), 0) << "the editor asked or did not end at its close box";

  // The next run shows its windows where these were.
  editor_ = Start(errors_);
  ASSERT_GT(editor_, 0);
  ASSERT_TRUE(WaitUntil(60000, [&] { return Shown(StageTitle()) && Shown(kCommonBlocks) && Shown(kStageBlocks); }))
      << Errors(errors_);
  EXPECT_TRUE(WaitUntil(10000, [&] { return places() == before; })) << "the windows of the next run moved";
}

// A palette window the person puts over the stage window (the window manager moves it
// there) stays there while Space leaves its layer and comes back to it, and so does its
// twin beside the stage window.
TEST_F(EditorWithTitleBars, APalettePutOverTheStageWindowStaysThereAcrossLayerSwitches) {
  xtest::Shot shot;
  StartAndSettle({}, shot);
  if (HasFatalFailure()) return;
  const sPlace stage = PlaceOf(display_, StageTitle());
  const int toX = stage.x + 200, toY = stage.y + 150;
  XMoveWindow(display_, PlaceOf(display_, kCommonBlocks).window, toX, toY);
  XFlush(display_);
  sPlace moved;
  ASSERT_TRUE(WaitUntil(10000, [&] {
    moved = PlaceOf(display_, kCommonBlocks);
    return std::abs(moved.x - toX) <= 40 && std::abs(moved.y - toY) <= 40;
  })) << "the palette window was not moved over the stage window";
  ASSERT_TRUE(SettledPlaceOf(display_, kCommonBlocks, moved));
  const sPlace twin = PlaceOf(display_, kStageBlocks);
  const std::string items = U8(u8"[コモン]アイテムパレット");
  for (int i = 0; i < 3; ++i) {
    XTestFakeMotionEvent(display_, -1, stage.x + 60, stage.y + 100, CurrentTime);
    xtest::Focus(display_, stage.window);
    xtest::Tap(display_, XK_space);
    if (i == 1) {
      ASSERT_TRUE(WaitUntil(10000, [&] { return Shown(items); })) << "Space did not reach the items";
    }
  }
  ASSERT_TRUE(WaitUntil(10000, [&] { return Shown(kCommonBlocks) && Shown(kStageBlocks) && !Shown(items); }))
      << "Space did not come back to the blocks";
  sPlace back = PlaceOf(display_, kCommonBlocks);
  ASSERT_TRUE(SettledPlaceOf(display_, kCommonBlocks, back));
  EXPECT_EQ(back.x, moved.x) << "the palette put over the stage window was moved";
  EXPECT_EQ(back.y, moved.y) << "the palette put over the stage window was moved";
  const sPlace twinBack = PlaceOf(display_, kStageBlocks);
  EXPECT_EQ(twinBack.x, twin.x);
  EXPECT_EQ(twinBack.y, twin.y);
}

// The thumb of a horizontal scroll bar, as painted on the screen: its first and last dot
// along the row y between x0 and x1; -1, -1 where none is.
std::pair<int, int> ThumbOf(const xtest::Shot& s, int y, int x0, int x1) {
  int first = -1, last = -1;
  for (int x = x0; x < x1; ++x) {
    if (s.At(x, y) != 0xA8A8A8) continue;
    if (first < 0) first = x;
    last = x;
  }
  return {first, last};
}

// A fast drag paints every cell it crosses; the wheel over a palette window scrolls that
// palette, not the stage; the stage's horizontal thumb follows a drag to the left, and two
// quick clicks on the track page twice.
TEST_F(EditorEdits, AFastDragTheWheelAndTheScrollBarAsAPersonUsesThem) {
  // The common block palette shows one row of its two, where the stage window's first
  // run puts it.
  InProject([] {
    ASSERT_EQ(EditConfig.Load(EDIT_CONFIG_PATH), 1);
    cWndPos& common = EditConfig.m_WndPos[EDITWND_COMMON_BLOCK];
    common.m_bValid = 1;
    common.m_nX = 720;
    common.m_nY = 30;
    common.m_nW = 256;
    common.m_nH = 32;
    ASSERT_EQ(EditConfig.Save(EDIT_CONFIG_PATH), 1);
  });
  xtest::Shot shot;
  StartAndSettle({}, shot);
  if (HasFatalFailure()) return;
  PickSecondBlock(shot);
  if (HasFatalFailure()) return;
  const sPlace palette = PlaceOf(display_, kCommonBlocks);
  const int pickX = palette.x + kPaletteEntryX, pickY = palette.y + kPaletteEntryY;

  // The press on one cell, one jump of the pointer five cells on, the release.
  const sPlace stage = PlaceOf(display_, StageTitle());
  const int y = stage.y + kCanvasY, x0 = stage.x + kCanvasX;
  std::vector<std::vector<std::uint32_t>> sky;
  for (int k = 0; k <= 5; ++k) sky.push_back(Spot(shot, x0 + k * 32, y));
  XTestFakeMotionEvent(display_, -1, x0, y, CurrentTime);
  XFlush(display_);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  XFlush(display_);
  ASSERT_TRUE(
      xtest::WaitForShot(display_, shot, 10000, [&](const xtest::Shot& s) { return Spot(s, x0, y) != sky[0]; }));
  XTestFakeMotionEvent(display_, -1, x0 + 5 * 32, y, CurrentTime);
  XFlush(display_);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  XFlush(display_);
  const std::vector<std::uint32_t> painted = Spot(shot, x0, y);
  EXPECT_TRUE(xtest::WaitForShot(display_, shot, 10000, [&](const xtest::Shot& s) {
    for (int k = 1; k <= 5; ++k) {
      if (Spot(s, x0 + k * 32, y) != painted) return false;
    }
    return true;
  })) << "cells between the pointer's steps were left unpainted";

  // The wheel over the palette's entries scrolls them; the stage stays as it is.
  const std::vector<std::uint32_t> canvas = Spot(shot, x0 + 96, y - 64), entries = Spot(shot, pickX, pickY);
  XTestFakeMotionEvent(display_, -1, pickX, pickY, CurrentTime);
  XFlush(display_);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  xtest::Click(display_, pickX, pickY, 5, 0);  // a notch toward the person
  EXPECT_TRUE(xtest::WaitForShot(display_, shot, 10000, [&](const xtest::Shot& s) {
    return Spot(s, pickX, pickY) != entries;
  })) << "the palette under the pointer did not scroll";
  EXPECT_EQ(Spot(shot, x0 + 96, y - 64), canvas) << "the stage scrolled under the palette's wheel";

  // The scroll bar below the canvas (the arrows are as long as the bar is high, 17 dots).
  const int barY = stage.y + kCanvasTop + 480 + 8, trackFrom = stage.x + 17, trackTo = stage.x + 640 - 17;
  xtest::TakeShot(display_, shot);
  const std::pair<int, int> first = ThumbOf(shot, barY, trackFrom, trackTo);
  ASSERT_GE(first.first, 0) << "no thumb on the bar";
  ASSERT_LT(first.second, trackTo - 60) << "the thumb has no room to page";
  auto thumbMoved = [&](std::pair<int, int> from) {
    std::pair<int, int> now = from;
    xtest::WaitForShot(display_, shot, 10000, [&](const xtest::Shot& s) {
      now = ThumbOf(s, barY, trackFrom, trackTo);
      return now != from;
    });
    // Settled: the same for a moment.
    xtest::Shot again;
    for (int i = 0; i < 20; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      xtest::TakeShot(display_, again);
      const std::pair<int, int> later = ThumbOf(again, barY, trackFrom, trackTo);
      if (later == now) break;
      now = later;
    }
    return now;
  };
  // One click on the track right of the thumb pages once.
  xtest::Click(display_, trackTo - 5, barY);
  const std::pair<int, int> paged = thumbMoved(first);
  const int page = paged.first - first.first;
  ASSERT_GT(page, 0);
  // The thumb taken in its middle and dragged far to the left goes to the left end.
  const int grabX = (paged.first + paged.second) / 2;
  XTestFakeMotionEvent(display_, -1, grabX, barY, CurrentTime);
  XFlush(display_);
  std::this_thread::sleep_for(std::chrono::milliseconds(80));
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  XFlush(display_);
  // Past the bar's left end, to the screen's edge (XTest takes no place off the screen).
  for (int x = grabX - 20; x >= std::max(0, stage.x - 100); x -= 20) {
    XTestFakeMotionEvent(display_, -1, x, barY, CurrentTime);
    XFlush(display_);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  XFlush(display_);
  const std::pair<int, int> dragged = thumbMoved(paged);
  EXPECT_EQ(dragged.first, first.first) << "the thumb dragged to the left went elsewhere";
  // Two clicks within the double-click time page twice.
  XTestFakeMotionEvent(display_, -1, trackTo - 5, barY, CurrentTime);
  XFlush(display_);
  std::this_thread::sleep_for(std::chrono::milliseconds(80));
  for (int i = 0; i < 2; ++i) {
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  }
  XFlush(display_);
  const std::pair<int, int> twice = thumbMoved(dragged);
  EXPECT_NEAR(twice.first - dragged.first, 2 * page, 2) << "two quick clicks did not page twice";
}

// The dialogs at this scale as a person uses them: the new-stage dialog's combo box drops
// its list at a click and a click picks a row; "save as" with a stage's name typed without
// its extension asks before it replaces that stage; a stage outside the project folder opens
// after a box; the box about a damaged stage shows whole, centred on the stage window.
void EditorEdits::DialogsAsAPersonUsesThem(int scale) {
  Display* const d = display_;
  const fs::path project = project_;
  std::ofstream(project / "data/stg4/Broken.stg4_691", std::ios::binary) << "not a stage at all";
  const std::string stageFile = ReadFile(project / "data/stg4/Meadow.stg4_691");
  sPlace stage = PlaceOf(d, StageTitle());
  const int bx = 6 * scale / 100, by = 12 * scale / 100;  // the dialogs' units at the scale
  auto key = [&](std::initializer_list<KeySym> keys) {
    XTestFakeMotionEvent(d, -1, stage.x + 300, stage.y + 200, CurrentTime);
    xtest::Focus(d, stage.window);
    for (KeySym k : keys) xtest::Key(d, k, true);
    for (auto k = std::rbegin(keys); k != std::rend(keys); ++k) xtest::Key(d, *k, false);
  };
  xtest::Shot shot;

  // Ctrl+N: the combo box "ステージパレット" at 80, 54 (213 x 12 units).
  key({XK_Control_L, XK_n});
  const std::string newStage = U8(u8"ステージの新規作成");
  ASSERT_TRUE(WaitUntil(20000, [&] { return FindShown(d, DefaultRootWindow(d), newStage) != 0; }));
  sPlace dialog;
  ASSERT_TRUE(SettledPlaceOf(d, newStage, dialog)) << "the new-stage dialog did not settle";
  const int comboX = dialog.x + 80 * bx / 4, comboY = dialog.y + 54 * by / 8;
  const int comboW = 213 * bx / 4, comboH = 12 * by / 8, row = 14 * scale / 100;
  // The third of its four rows ("コモンパレットをコピー"; the second is the current one).
  const int listX = comboX + 20, thirdRow = comboY + comboH + 1 + 2 * row + row / 2;
  xtest::TakeShot(d, shot);
  const std::vector<std::uint32_t> field = Spot(shot, comboX + 30, comboY + comboH / 2);
  const std::vector<std::uint32_t> under = Spot(shot, listX, thirdRow);
  xtest::Click(d, comboX + comboW - comboH / 2, comboY + comboH / 2);  // on its arrow
  EXPECT_TRUE(xtest::WaitForShot(d, shot, 10000, [&](const xtest::Shot& s) {
    return Spot(s, listX, thirdRow) != under;
  })) << "the list did not drop";
  xtest::Click(d, listX, thirdRow);
  EXPECT_TRUE(xtest::WaitForShot(d, shot, 10000, [&](const xtest::Shot& s) {
    return Spot(s, comboX + 30, comboY + comboH / 2) != field && Spot(s, listX, thirdRow) == under;
  })) << "the row clicked was not picked";
  // The list's window had the keyboard and went: the keyboard comes back to the dialog
  // (a moment after the picture shows the pick), and Esc there closes it.
  EXPECT_TRUE(WaitUntil(10000, [&] { return xtest::KeyboardFocus(d) == dialog.window; }))
      << "the dialog did not get the keyboard back from its list (the keyboard is on " << xtest::KeyboardFocus(d)
      << ", the dialog is " << dialog.window << ")";
  xtest::Tap(d, XK_Escape);
  ASSERT_TRUE(WaitUntil(10000, [&] { return FindShown(d, DefaultRootWindow(d), newStage) == 0; }));

  // "Save as" (Alt+F, A), "Meadow" and Enter: the question names the file with its
  // extension; "いいえ" keeps the file and the chooser.
  // The File menu's dropdown is a top-level window of its own: the letter goes to it once
  // it shows.
  std::vector<Window> before;
  for (const xwin::TopWindow& w : xwin::ShownTopWindows(d)) before.push_back(w.window);
  // Alt held while F is tapped, as a person does: the menu drops and stays once both are
  // let go.
  XTestFakeMotionEvent(d, -1, stage.x + 300, stage.y + 200, CurrentTime);
  xtest::Focus(d, stage.window);
  xtest::Key(d, XK_Alt_L, true);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  xtest::Tap(d, XK_f);
  auto menuShown = [&] { return xwin::NewMenuShown(d, before); };
  EXPECT_TRUE(WaitUntil(10000, menuShown)) << "Alt+F dropped no menu";
  xtest::Key(d, XK_Alt_L, false);
  xtest::Tap(d, XK_a);
  const std::string chooser = U8(u8"保存先のファイルの選択"), question = U8(u8"名前を付けて保存");
  ASSERT_TRUE(WaitUntil(20000, [&] { return FindShown(d, DefaultRootWindow(d), chooser) != 0; }))
      << "A chose nothing: the menu Alt+F dropped closed when Alt was let go";
  TypeInto(chooser, "Meadow");
  Window box = 0;
  EXPECT_TRUE(WaitUntil(10000, [&] { return (box = FindShown(d, DefaultRootWindow(d), question)) != 0; }))
      << "the chooser replaced the stage without asking";
  if (box) {
    // "いいえ", the second of two buttons 50 x 14 units, 56 apart, 21 units above the bottom.
    XWindowAttributes a{};
    XGetWindowAttributes(d, box, &a);
    const sPlace boxAt = PlaceOf(d, question);
    xtest::Click(d, boxAt.x + a.width - 56 * bx / 4 + 25 * bx / 4, boxAt.y + a.height - 21 * by / 8 + 7 * by / 8);
    EXPECT_TRUE(WaitUntil(10000, [&] { return FindShown(d, DefaultRootWindow(d), question) == 0; }));
  }
  EXPECT_NE(FindShown(d, DefaultRootWindow(d), chooser), 0u) << "the chooser closed at いいえ";
  // Asked again, answered with "いいえ"'s letter N, as a person answers from the keyboard.
  TypeInto(chooser, "");
  EXPECT_TRUE(WaitUntil(10000, [&] { return (box = FindShown(d, DefaultRootWindow(d), question)) != 0; }))
      << "the chooser did not ask again";
  if (box) {
    xtest::Focus(d, box);
    xtest::Tap(d, XK_n);
    EXPECT_TRUE(WaitUntil(10000, [&] { return FindShown(d, DefaultRootWindow(d), question) == 0; }))
        << "N did not answer the question";
  }
  EXPECT_NE(FindShown(d, DefaultRootWindow(d), chooser), 0u) << "the chooser closed at N";
  // Alt+N answers it as well, and types no "n" into the file name below: Return there
  // asks about the same file again, and Esc answers "いいえ".
  for (int ask = 0; ask < 2; ++ask) {
    TypeInto(chooser, "");
    EXPECT_TRUE(WaitUntil(10000, [&] { return (box = FindShown(d, DefaultRootWindow(d), question)) != 0; }))
        << (ask ? "the name changed at Alt+N" : "the chooser did not ask again");
    if (!box) break;
    xtest::Focus(d, box);
    if (ask == 0) {
      xtest::Key(d, XK_Alt_L, true);
      xtest::Tap(d, XK_n);
      xtest::Key(d, XK_Alt_L, false);
    } else {
      xtest::Tap(d, XK_Escape);
    }
    EXPECT_TRUE(WaitUntil(10000, [&] { return FindShown(d, DefaultRootWindow(d), question) == 0; }))
        << (ask ? "Esc" : "Alt+N") << " did not answer the question";
  }
  EXPECT_NE(FindShown(d, DefaultRootWindow(d), chooser), 0u) << "the chooser closed at Alt+N or Esc";
  xtest::Tap(d, XK_Escape);
  ASSERT_TRUE(WaitUntil(10000, [&] { return FindShown(d, DefaultRootWindow(d), chooser) == 0; }));
  EXPECT_EQ(ReadFile(project / "data/stg4/Meadow.stg4_691"), stageFile);

  // Ctrl+O, a stage outside the project folder (beside it): the error box says why, and
  // the stage opens, its window (made anew) titled with the stage's full path; the file stays
  // as it was.
  const std::string opener = U8(u8"読み込むファイルの選択");
  const fs::path outsideFile = project.parent_path() / "Outside.stg4_691";
  std::ofstream(outsideFile, std::ios::binary) << stageFile;
  const std::string refused = U8(u8"エラー");
  key({XK_Control_L, XK_o});
  ASSERT_TRUE(WaitUntil(20000, [&] { return FindShown(d, DefaultRootWindow(d), opener) != 0; }));
  TypeInto(opener, "..\\..\\..\\Outside.stg4_691");
  Window outside = 0;
  EXPECT_TRUE(WaitUntil(20000, [&] { return (outside = FindShown(d, DefaultRootWindow(d), refused)) != 0; }))
      << "a stage outside the project was opened without a word";
  if (outside) {
    xtest::Focus(d, outside);
    xtest::Tap(d, XK_Return);
    EXPECT_TRUE(WaitUntil(10000, [&] { return FindShown(d, DefaultRootWindow(d), refused) == 0; }));
  }
  std::string fullPath = outsideFile.string();
  std::replace(fullPath.begin(), fullPath.end(), '/', '\\');
  const std::string outsideTitle = "Quillmoor  " + fullPath;
  ASSERT_TRUE(WaitUntil(20000, [&] { return FindShown(d, DefaultRootWindow(d), outsideTitle) != 0; }))
      << "the stage outside the project was not opened by its full path";
  ASSERT_TRUE(SettledPlaceOf(d, outsideTitle, stage)) << "the stage window did not settle";
  EXPECT_EQ(ReadFile(outsideFile), stageFile);

  // Ctrl+O, a damaged stage: its box (no copy to recover it from) shows whole, centred on
  // the stage window.
  key({XK_Control_L, XK_o});
  ASSERT_TRUE(WaitUntil(20000, [&] { return FindShown(d, DefaultRootWindow(d), opener) != 0; }));
  TypeInto(opener, "Broken.stg4_691");
  const std::string error = U8(u8"ファイルの復旧");
  Window damaged = 0;
  ASSERT_TRUE(WaitUntil(20000, [&] { return (damaged = FindShown(d, DefaultRootWindow(d), error)) != 0; }));
  sPlace boxAt;
  ASSERT_TRUE(SettledPlaceOf(d, error, boxAt)) << "the box about the damaged stage did not settle";
  XWindowAttributes root{};
  XGetWindowAttributes(d, DefaultRootWindow(d), &root);
  EXPECT_GE(boxAt.x, 0);
  EXPECT_GE(boxAt.y, 0);
  EXPECT_LE(boxAt.x + boxAt.width, root.width) << "the box runs off the screen";
  EXPECT_LE(boxAt.y + boxAt.height, root.height) << "the box runs off the screen";
  EXPECT_NEAR(boxAt.x + boxAt.width / 2, stage.x + stage.width / 2, 40 * scale / 100);
  EXPECT_NEAR(boxAt.y + boxAt.height / 2, stage.y + stage.height / 2, 60 * scale / 100);
  xtest::Focus(d, damaged);
  xtest::Tap(d, XK_Return);
}

// A dialog template of the editor's resources; null when it is not there.
const UiDialogTemplate* EditorTemplate(WORD dialog) {
  for (size_t i = 0; i < g_resEditor.dialogCount; ++i) {
    if (g_resEditor.dialogs[i].id == dialog) return &g_resEditor.dialogs[i];
  }
  return nullptr;
}

// A control of a dialog template of the editor's resources, on the screen where the
// dialog's client area stands at place (zero width when the template or control is not
// there).
sPlace ControlOf(const sSheetLayout& layout, const sPlace& place, WORD dialog, WORD id) {
  const UiDialogTemplate* t = EditorTemplate(dialog);
  for (WORD k = 0; t && k < t->itemCount; ++k) {
    const UiDialogItem& item = t->items[k];
    if (item.id != id) continue;
    return sPlace{place.window, place.x + item.x * layout.bx() / 4, place.y + item.y * layout.by() / 8,
                  item.cx * layout.bx() / 4, item.cy * layout.by() / 8};
  }
  return sPlace{};
}

// The pointer pressed at (x0, y0), moved there in steps of 10 dots to (x1, y1) and let go,
// as a person drags.
void Drag(Display* d, int x0, int y0, int x1, int y1) {
  XTestFakeMotionEvent(d, -1, x0, y0, CurrentTime);
  XFlush(d);
  std::this_thread::sleep_for(std::chrono::milliseconds(80));
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XFlush(d);
  const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) / 10;
  for (int i = 1; i <= steps; ++i) {
    XTestFakeMotionEvent(d, -1, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, CurrentTime);
    XFlush(d);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  XFlush(d);
}

// A double click at (x, y), then the digits typed.
void DoubleClickAndType(Display* d, int x, int y, const std::string& digits) {
  xtest::Click(d, x, y, 1, 20);
  xtest::Click(d, x, y, 1, 20);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  for (char c : digits) xtest::Tap(d, XStringToKeysym(std::string(1, c).c_str()), 30);
}

// A command list's row showing the text as the window layer paints it at the scale,
// plain and chosen: the text's dots with a dot of the row on either side, as far as a
// list visible columns wide shows them from its left edge.
std::vector<xtest::Shot> RowPictures(const std::string& cp932, int scale, int visible) {
  UiSetScale(scale);
  const int width = 2000, height = 40 * scale / 100;
  const HWND top =
      CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
  const HWND list = CreateWindowExA(0, WC_LISTBOX, "", WS_CHILD | WS_VISIBLE | LBS_EXTENDEDSEL, 0, 0, width, height,
                                    top, nullptr, nullptr, nullptr);
  SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(cp932.c_str()));
  std::vector<xtest::Shot> pictures;
  RECT ink{width, height, 0, 0};
  for (bool chosen : {false, true}) {
    SendMessageA(list, LB_SETSEL, chosen ? TRUE : FALSE, 0);
    InvalidateRect(list, nullptr, TRUE);
    UiRedrawNow(top);
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    if (!UiGetWindowSurface(top, px, w, h)) break;
    auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * static_cast<size_t>(w) + x] & 0xFFFFFF; };
    if (!chosen) {
      // The text's dots: those of another colour than the row's left margin, inside the
      // list's frame.
      for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
          if (at(x, y) == at(2, 3)) continue;
          ink = RECT{std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y), std::max<LONG>(ink.right, x + 1),
                     std::max<LONG>(ink.bottom, y + 1)};
        }
      if (ink.right <= ink.left) break;
      // A dot of the row on either side, not above or below (where a chosen row's focus
      // frame runs), and nothing below the row (a tail the next row, chosen, paints over).
      RECT row{};
      SendMessageA(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
      ink = RECT{ink.left - 1, ink.top, std::min<LONG>(ink.right + 1, visible), std::min(ink.bottom, row.bottom)};
    }
    xtest::Shot picture;
    picture.width = ink.right - ink.left;
    picture.height = ink.bottom - ink.top;
    for (int y = ink.top; y < ink.bottom; ++y)
      for (int x = ink.left; x < ink.right; ++x) picture.pixels.push_back(at(x, y));
    pictures.push_back(picture);
  }
  DestroyWindow(top);
  return pictures;
}

// Whether the picture shows dot for dot somewhere within the rectangle of the shot.
bool ShowsPicture(const xtest::Shot& shot, const xtest::Shot& picture, const sPlace& within) {
  for (int top = within.y; top + picture.height <= within.y + within.height; ++top) {
    for (int left = within.x; left + picture.width <= within.x + within.width; ++left) {
      bool same = true;
      for (int y = 0; y < picture.height && same; ++y)
        for (int x = 0; x < picture.width && same; ++x) same = shot.At(left + x, top + y) == picture.At(x, y);
      if (same) return true;
    }
  }
  return false;
}

// A right click on a block of the common palette (its data-window mode is the default)
// opens the block's sheet, as a person opens it (the palette's double click is the base
// window's, which opens nothing); a new graphic number typed into it, then one picked in
// the graphic chooser from the last column of the block bitmap, and OK show in the palette.
void EditorEdits::EditsABlockThroughItsSheet(int scale, int entryY) {
  Display* const d = display_;
  int16_t graphic = 0;
  InProject([&] {
    cCommonPalette palette;
    ASSERT_EQ(palette.Load(g_strCommonPaletteFile.c_str()), 1);
    ASSERT_GT(palette.m_vBlock.Size(), 1);
    graphic = palette.m_vBlock[1].m_sGraphic;
  });
  const int16_t changed = static_cast<int16_t>(graphic == 3 ? 4 : 3);
  const sPlace palette = PlaceOf(d, kCommonBlocks);
  const int entryX = palette.x + PaletteEntryX(scale);
  const int entryAt = palette.y + entryY;
  // The chip in the middle of the entry, before the sheet opens over the palette.
  xtest::Shot shot;
  xtest::TakeShot(d, shot);
  const std::vector<std::uint32_t> chip = Spot(shot, entryX, entryAt);
  const std::string title = U8(u8"ブロックデータ");
  xtest::Click(d, entryX, entryAt, 3);
  ASSERT_TRUE(WaitUntil(60000, [&] { return Shown(title); })) << "no block sheet after a right click";
  sPlace sheet;
  ASSERT_TRUE(SettledPlaceOf(d, title, sheet)) << "the block sheet did not settle";
  const sSheetLayout layout{scale, 262};
  // The graphic number (305, 59; 30 x 12 units): emptied and typed.
  const auto [numberX, numberY] = layout.Control(sheet, 305, 59, 30, 12);
  // The first click activates the sheet (the window manager's), the second puts the caret.
  for (int i = 0; i < 2; ++i) {
    xtest::Click(d, numberX, numberY);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  xtest::Tap(d, XK_End);
  for (int i = 0; i < 4; ++i) xtest::Tap(d, XK_BackSpace, 30);
  for (char c : std::to_string(changed)) xtest::Tap(d, XStringToKeysym(std::string(1, c).c_str()), 30);
  // "一覧" (369, 42; 28 x 14 units) opens the chooser with every column of the sample's
  // block bitmap (ten, 320 dots, at every scale: its dots are the game's); a click on the
  // last column's fourth cell picks chip 9 x 15 + 3.
  const auto [listX, listY] = layout.Control(sheet, 369, 42, 28, 14);
  const std::string chooserTitle = U8(u8"グラフィック");
  bool opened = false;
  for (int tries = 0; tries < 3 && !opened; ++tries) {
    xtest::Click(d, listX, listY);
    opened = WaitUntil(4000, [&] { return Shown(chooserTitle); });
  }
  ASSERT_TRUE(opened) << "一覧 opened no chooser";
  sPlace chooser;
  ASSERT_TRUE(SettledPlaceOf(d, chooserTitle, chooser)) << "the chooser did not settle";
  EXPECT_EQ(chooser.width, 320) << "the chooser does not show the block bitmap's ten columns";
  xtest::Click(d, chooser.x + 9 * 32 + 16, chooser.y + 3 * 32 + 16);
  ASSERT_TRUE(WaitUntil(10000, [&] { return !Shown(chooserTitle); })) << "the click on the last column picked nothing";
  const int16_t picked = 9 * 15 + 3;
  const auto [okX, okY] = layout.Ok(sheet);
  // Just after the chooser's window goes the sheet may not take a click yet (its input and
  // the activation are being given back; seen with many editors running at once): such a
  // click is lost, as the first click on "一覧" above may be, and the person clicks again.
  bool closed = false;
  for (int tries = 0; tries < 3 && !closed; ++tries) {
    xtest::Click(d, okX, okY);
    closed = WaitUntil(5000, [&] { return !Shown(title); });
  }
  ASSERT_TRUE(closed) << "OK did not close the sheet";
  EXPECT_TRUE(xtest::WaitForShot(d, shot, 10000, [&](const xtest::Shot& s) {
    return Spot(s, entryX, entryAt) != chip;
  })) << "the palette does not show the new graphic";
  // Ctrl+S writes the common palette with the entry's new number.
  EXPECT_TRUE(SavedWithCtrlS([&](const cCommonPalette& written) {
    return written.m_vBlock.Size() > 1 && written.m_vBlock[1].m_sGraphic == picked;
  })) << "the saved common palette lacks the edit";
}

TEST_F(EditorEdits, ARightClickedBlocksSheetEditsTheBlock) {
  xtest::Shot shot;
  StartAndSettle({}, shot);
  if (HasFatalFailure()) return;
  EditsABlockThroughItsSheet(100, kPaletteEntryY);
}

// At 200 % the sheet's template doubles, and so do the palette's entries (the second
// entry's middle then lies 96 dots right of the window's left and 129 below its top).
TEST_F(EditorAtTwice, ARightClickedBlocksSheetEditsTheBlock) {
  xtest::Shot shot;
  StartAndSettle({"QM_UI_SCALE=200"}, shot);
  if (HasFatalFailure()) return;
  EditsABlockThroughItsSheet(200, kPaletteEntryY200);
}

// The dots of a control of a sheet's page on the screen: x, y, w, h in the page's units.
std::vector<std::uint32_t> ControlDots(const xtest::Shot& shot, const sSheetLayout& layout, const sPlace& sheet, int x,
                                       int y, int w, int h) {
  const auto [centreX, centreY] = layout.Control(sheet, x, y, w, h);
  const int halfW = w * layout.bx() / 8, halfH = h * layout.by() / 16;
  std::vector<std::uint32_t> dots;
  for (int j = centreY - halfH; j < centreY + halfH; ++j)
    for (int i = centreX - halfW; i < centreX + halfW; ++i) dots.push_back(shot.At(i, j));
  return dots;
}

// The sheet of a common palette's block, whose "継承→" boxes are grey (a common entry
// inherits from nothing): a click on the name's box changes neither the box nor "適用".
// Then "→" and "←", each clicked twice 300 ms apart (a double click), step two entries, as
// two slower clicks do: the number beside them shows the entry two on, or back.
void EditorEdits::ClicksAGreyBoxAndStepsWithQuickClicks(int scale, int entryY) {
  Display* const d = display_;
  const sPlace palette = PlaceOf(d, kCommonBlocks);
  const std::string title = U8(u8"ブロックデータ");
  xtest::Click(d, palette.x + PaletteEntryX(scale), palette.y + entryY, 3);
  ASSERT_TRUE(WaitUntil(60000, [&] { return Shown(title); })) << "no block sheet after a right click";
  sPlace sheet;
  ASSERT_TRUE(SettledPlaceOf(d, title, sheet)) << "the block sheet did not settle";
  Point(sheet.window);
  ASSERT_TRUE(WaitUntil(10000, [&] { return xtest::KeyboardFocus(d) == sheet.window; }));
  const sSheetLayout layout{scale, 262};
  const auto [okX, okY] = layout.Ok(sheet);
  const int applyX = okX + 2 * (layout.buttonW() + 4 * layout.bx() / 4);
  const auto box = [&](const xtest::Shot& s) { return ControlDots(s, layout, sheet, 7, 44, 36, 10); };
  const auto name = [&](const xtest::Shot& s) { return ControlDots(s, layout, sheet, 95, 43, 110, 12); };
  const auto number = [&](const xtest::Shot& s) { return ControlDots(s, layout, sheet, 55, 26, 40, 8); };
  xtest::Shot shot;
  xtest::TakeShot(d, shot);
  const std::vector<std::uint32_t> boxBefore = box(shot), nameBefore = name(shot);
  const std::vector<std::uint32_t> applyBefore = Spot(shot, applyX, okY);
  const auto [boxX, boxY] = layout.Control(sheet, 7, 44, 36, 10);
  xtest::Click(d, boxX, boxY);
  // The click on the name's edit that follows shows once both clicks were taken.
  const auto [nameX, nameY] = layout.Control(sheet, 95, 43, 110, 12);
  xtest::Click(d, nameX, nameY);
  ASSERT_TRUE(xtest::WaitForShot(d, shot, 10000, [&](const xtest::Shot& s) { return name(s) != nameBefore; }))
      << "the name's edit did not take the click";
  EXPECT_TRUE(box(shot) == boxBefore) << "the grey box changed on a click";
  EXPECT_TRUE(Spot(shot, applyX, okY) == applyBefore) << "a click on the grey box turned Apply on";

  const auto [nextX, nextY] = layout.Control(sheet, 29, 23, 20, 14);
  const auto [prevX, prevY] = layout.Control(sheet, 7, 23, 20, 14);
  // The numbers of this entry and the next two, each stepped to by a click of its own
  // (well apart), and back.
  std::vector<std::vector<std::uint32_t>> shown{number(shot)};
  for (int i = 0; i < 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    xtest::Click(d, nextX, nextY);
    ASSERT_TRUE(xtest::WaitForShot(d, shot, 10000, [&](const xtest::Shot& s) { return number(s) != shown.back(); }))
        << "\"→\" did not step";
    shown.push_back(number(shot));
  }
  for (int back : {1, 0}) {
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    xtest::Click(d, prevX, prevY);
    const std::vector<std::uint32_t>& wanted = shown[static_cast<size_t>(back)];
    ASSERT_TRUE(xtest::WaitForShot(d, shot, 10000, [&](const xtest::Shot& s) { return number(s) == wanted; }))
        << "\"←\" did not step back";
  }
  // Two quick clicks: two entries on, and back.
  for (const auto& [x, y, to] : {std::tuple{nextX, nextY, 2}, std::tuple{prevX, prevY, 0}}) {
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    xtest::Click(d, x, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(220));
    xtest::Click(d, x, y);
    const std::vector<std::uint32_t>& wanted = shown[static_cast<size_t>(to)];
    EXPECT_TRUE(xtest::WaitForShot(d, shot, 10000, [&](const xtest::Shot& s) { return number(s) == wanted; }))
        << "two quick clicks on " << (to ? "\"→\"" : "\"←\"") << " did not step two entries";
  }
}

TEST_F(EditorEdits, AGreyBoxTakesNoClickAndTwoQuickClicksStepTwoEntries) {
  xtest::Shot shot;
  StartAndSettle({}, shot);
  if (HasFatalFailure()) return;
  ClicksAGreyBoxAndStepsWithQuickClicks(100, kPaletteEntryY);
}

TEST_F(EditorAtTwice, AGreyBoxTakesNoClickAndTwoQuickClicksStepTwoEntries) {
  xtest::Shot shot;
  StartAndSettle({"QM_UI_SCALE=200"}, shot);
  if (HasFatalFailure()) return;
  ClicksAGreyBoxAndStepsWithQuickClicks(200, kPaletteEntryY200);
}

TEST_F(EditorEdits, DialogsAsAPersonUsesThem) {
  xtest::Shot shot;
  StartAndSettle({}, shot);
  if (HasFatalFailure()) return;
  DialogsAsAPersonUsesThem(100);
}

TEST_F(EditorAtTwice, DialogsAsAPersonUsesThem) {
  xtest::Shot shot;
  StartAndSettle({"QM_UI_SCALE=200"}, shot);
  if (HasFatalFailure()) return;
  DialogsAsAPersonUsesThem(200);
}

// The project options and the stage settings from the stage window's menu, as a person
// uses them: each sheet shown alone (the other windows wait hidden) and compared with its
// reference, the options' second tab chosen with the mouse, the stage's width typed and
// applied; after OK the stage window comes back with the wider stage, which Ctrl+S saves.
void EditorEdits::SettingsSheetsAsAPersonUsesThem(int scale) {
  Display* const d = display_;
  const std::string suffix = "-" + std::to_string(scale) + ".bmp";
  int32_t width = 0;
  InProject([&] {
    cStage stage;
    ASSERT_EQ(stage.Load(kStagePath), 1);
    width = stage.m_nWidth;
  });
  const int32_t wider = width + 10;
  const sPlace stage = PlaceOf(d, StageTitle());
  auto key = [&](std::initializer_list<KeySym> keys) {
    XTestFakeMotionEvent(d, -1, stage.x + 300, stage.y + 200, CurrentTime);
    xtest::Focus(d, stage.window);
    for (KeySym k : keys) xtest::Key(d, k, true);
    for (auto k = std::rbegin(keys); k != std::rend(keys); ++k) xtest::Key(d, *k, false);
  };
  // A menu of the bar by its letter, then its item by its letter.
  auto menu = [&](KeySym bar, KeySym item) {
    std::vector<Window> before;
    for (const xwin::TopWindow& w : xwin::ShownTopWindows(d)) before.push_back(w.window);
    key({XK_Alt_L, bar});
    ASSERT_TRUE(WaitUntil(10000, [&] { return xwin::NewMenuShown(d, before); })) << "no menu dropped";
    xtest::Tap(d, item);
  };
  xtest::Shot shot;
  xtest::TakeShot(d, shot);
  // The bottom of the stage window: its horizontal scroll bar and the status bar.
  const int barTop = stage.y + stage.height - 40 * scale / 100;
  auto bottom = [&](const xtest::Shot& s) {
    std::vector<std::uint32_t> strip;
    for (int y = barTop; y < stage.y + stage.height; y += 2) {
      for (int x = stage.x; x < stage.x + stage.width; x += 2) strip.push_back(s.At(x, y));
    }
    return strip;
  };
  const std::vector<std::uint32_t> barBefore = bottom(shot);

  // "プロジェクト(&P)" > "プロジェクトオプション(&O)"; the tab "継承のデフォルト" clicked.
  const std::string options = U8(u8"プロジェクトオプション");
  menu(XK_p, XK_o);
  ASSERT_TRUE(WaitUntil(20000, [&] { return Shown(options); })) << "no project options";
  EXPECT_FALSE(Shown(StageTitle())) << "the stage window stays while the sheet is open";
  sPlace sheet;
  ASSERT_TRUE(SettledPlaceOf(d, options, sheet));
  xtest::TakeShot(d, shot);
  ExpectLikeReference(shot, "prjoption" + suffix);
  // The pages share the tallest page's room; the second tab lies right of "全般"'s.
  const sSheetLayout inherit{scale, 312};
  // "全般" fills that room: "アイテム", the last of its three buttons, and "参照" stand at
  // the page's right end, on the page's face (a button's face is lighter).
  for (const auto& [x, y, w, h] : {std::array{429, 36, 140, 20}, std::array{521, 146, 50, 14}}) {
    const auto [centreX, centreY] = inherit.Control(sheet, x, y, w, h);
    const int left = centreX - w / 2 * inherit.bx() / 4;
    const std::uint32_t face = shot.At(left + w * inherit.bx() / 4 + 6 * inherit.bx() / 4, centreY);
    EXPECT_NE(shot.At(left + 4 * inherit.bx() / 4, centreY), face) << "no button at " << x << ", " << y;
    EXPECT_EQ(shot.At(left - 4 * inherit.bx() / 4, centreY), face) << "the page's face left of " << x << ", " << y;
  }
  // "参照": a program beside the project folder, typed into the chooser's name field, is
  // refused with a box that says why, and the path edit keeps its text.
  if (scale == 100) {
    std::ofstream(folder_.Path() / "elsewhere.exe") << "x";
    const auto [pathX, pathY] = inherit.Control(sheet, 21, 147, 120, 12);
    const std::vector<std::uint32_t> path = Spot(shot, pathX, pathY);
    const auto [browseX, browseY] = inherit.Control(sheet, 521, 146, 50, 14);
    const std::string chooser = U8(u8"ゲームプログラムの選択");
    xtest::Click(d, browseX, browseY);
    Window shown = 0;
    ASSERT_TRUE(WaitUntil(20000, [&] { return (shown = FindShown(d, DefaultRootWindow(d), chooser)) != 0; }))
        << "\"参照\" did not open the chooser";
    xtest::Focus(d, shown);
    for (KeySym k : {XK_period, XK_period, XK_backslash, XK_e, XK_l, XK_s, XK_e, XK_w, XK_h, XK_e, XK_r, XK_e,
                     XK_period, XK_e, XK_x, XK_e})
      xtest::Tap(d, k, 30);
    xtest::Tap(d, XK_Return);
    const std::string error = U8(u8"エラー");
    ASSERT_TRUE(WaitUntil(20000, [&] { return (shown = FindShown(d, DefaultRootWindow(d), error)) != 0; }))
        << "no box says why the program outside the project was refused";
    EXPECT_FALSE(Shown(chooser));
    xtest::Focus(d, shown);
    xtest::Tap(d, XK_Return);
    ASSERT_TRUE(WaitUntil(20000, [&] { return !Shown(error); })) << "Return did not close the box";
    EXPECT_TRUE(Shown(options));
    EXPECT_TRUE(xtest::WaitForShot(d, shot, 10000, [&](const xtest::Shot& s) { return Spot(s, pathX, pathY) == path; }))
        << "the path edit changed";
  }
  const int margin = inherit.margin();
  const int tabX = sheet.x + margin + 57 * scale / 100, tabY = sheet.y + margin + 8 * scale / 100;
  // A box of the inheritance page where the general page has none: blank before.
  const auto [boxX, boxY] = inherit.Control(sheet, 14, 87, 10, 9);
  const std::vector<std::uint32_t> blank = Spot(shot, boxX, boxY);
  xtest::Click(d, tabX, tabY);
  EXPECT_TRUE(xtest::WaitForShot(d, shot, 10000, [&](const xtest::Shot& s) { return Spot(s, boxX, boxY) != blank; }))
      << "the click did not show the inheritance page";
  ExpectLikeReference(shot, "prjoption-inherit" + suffix);
  // "キャンセル", the second of the sheet's buttons.
  const auto [optionsOkX, optionsOkY] = inherit.Ok(sheet);
  xtest::Click(d, optionsOkX + inherit.buttonW() + 4 * inherit.bx() / 4, optionsOkY);
  ASSERT_TRUE(WaitUntil(20000, [&] { return !Shown(options) && Shown(StageTitle()); }))
      << "Cancel did not give the stage window back";
  // The palette windows come back with it; the menu waits for the screen to settle.
  ASSERT_TRUE(WaitUntil(20000, [&] { return Shown(kCommonBlocks) && Shown(kStageBlocks); }));
  ASSERT_TRUE(SettledPlaceOf(d, StageTitle(), sheet));
  // A click on the stage window's status bar brings it to the front again, as a person's.
  xtest::Click(d, stage.x + stage.width / 2, stage.y + stage.height - 4 * scale / 100);

  // "ステージ(&S)" > "ステージの設定(&E)"; the width typed and applied, then OK.
  const std::string settings = U8(u8"ステージの設定");
  menu(XK_s, XK_e);
  ASSERT_TRUE(WaitUntil(20000, [&] { return Shown(settings); })) << "no stage settings";
  ASSERT_TRUE(SettledPlaceOf(d, settings, sheet));
  xtest::TakeShot(d, shot);
  ExpectLikeReference(shot, "stagesettings" + suffix);
  const sSheetLayout basic{scale, 317};
  // The tab "高度な設定" clicked: its two combo boxes show whole, each with its arrow clear
  // of its text (the text stops short of the arrow's square, which reads alike in both).
  // Before it, "挿入" under the background list opens the background dialog, and Esc there
  // takes the new layer out again: nothing changed, so Apply (the third of the buttons)
  // stays grey, as the sheet shows once it has drawn the next page.
  const auto [okX, okY] = basic.Ok(sheet);
  const int step = basic.buttonW() + 4 * basic.bx() / 4;
  const std::vector<std::uint32_t> applyGrey = Spot(shot, okX + 2 * step, okY);
  {
    const std::string back = U8(u8"背景");
    const auto [insertX, insertY] = basic.Control(sheet, 479, 214, 48, 14);
    xtest::Click(d, insertX, insertY);
    ASSERT_TRUE(WaitUntil(20000, [&] { return Shown(back); })) << "no background dialog";
    xtest::Tap(d, XK_Escape);
    ASSERT_TRUE(WaitUntil(20000, [&] { return !Shown(back); })) << "Esc did not close the background dialog";
  }
  {
    const int tabsY = sheet.y + basic.margin() + 8 * scale / 100;
    const auto [levelX, levelY] = basic.Control(sheet, 140, 28, 122, 12);
    const std::vector<std::uint32_t> before = Spot(shot, levelX, levelY);
    xtest::Click(d, sheet.x + basic.margin() + 95 * scale / 100, tabsY);
    ASSERT_TRUE(xtest::WaitForShot(d, shot, 10000, [&](const xtest::Shot& s) {
      return Spot(s, levelX, levelY) != before;
    })) << "the click did not show the advanced page";
    EXPECT_EQ(Spot(shot, okX + 2 * step, okY), applyGrey) << "a layer inserted and cancelled enabled Apply";
    const std::vector<unsigned char> bmp = ShotBmp(shot);
    WriteBytesToFile(ScreenshotFile("editor-stagesettings-advanced" + suffix), bmp);
    const int arrow = 18 * scale / 100;  // the arrow's square: as wide as the field is high
    std::vector<std::vector<std::uint32_t>> squares;
    for (int y : {28, 44}) {
      const auto [centreX, centreY] = basic.Control(sheet, 140, y, 122, 12);
      const int right = centreX + 61 * basic.bx() / 4;
      std::vector<std::uint32_t> square;
      bool dark = false;
      for (int dy = -arrow / 4; dy <= arrow / 4; ++dy) {
        for (int x = right - arrow + 2; x < right - 2; ++x) {
          square.push_back(shot.At(x, centreY + dy));
          dark = dark || (shot.At(x, centreY + dy) & 0xFFFFFF) < 0x404040;
        }
        // A column of the field's own colour between the text and the arrow.
        EXPECT_EQ(shot.At(right - arrow - 1, centreY + dy), shot.At(right - arrow - 1, centreY - arrow / 2 + 2))
            << "text reaches the arrow of the combo box at " << y;
      }
      EXPECT_TRUE(dark) << "no arrow on the combo box at " << y;
      squares.push_back(square);
    }
    EXPECT_EQ(squares[0], squares[1]) << "the arrows differ: a text runs over one";
    xtest::Click(d, sheet.x + basic.margin() + 30 * scale / 100, tabsY);
    ASSERT_TRUE(xtest::WaitForShot(d, shot, 10000, [&](const xtest::Shot& s) {
      return Spot(s, levelX, levelY) == before;
    })) << "the click did not bring the basic page back";
  }
  // The music "001 タイトル" picked from the music combo box (the list dropped by a click,
  // Down and Return) and "再生" once the editor rests, its sound output asleep: the music
  // wakes it and is heard, through the audio output (SDL's file-writing driver), after
  // what the output held before.
  if (scale == 100) {
    const fs::path audio = folder_.Path() / "audio.raw";
    const auto [musicX, musicY] = basic.Control(sheet, 314, 21, 176, 12);
    std::vector<Window> shownBefore;
    for (const xwin::TopWindow& w : xwin::ShownTopWindows(d)) shownBefore.push_back(w.window);
    const auto dropped = [&] {
      for (const xwin::TopWindow& w : xwin::ShownTopWindows(d)) {
        if (std::find(shownBefore.begin(), shownBefore.end(), w.window) == shownBefore.end()) return true;
      }
      return false;
    };
    xtest::Click(d, musicX, musicY);
    ASSERT_TRUE(WaitUntil(10000, dropped)) << "the music list did not drop";
    xtest::Tap(d, XK_Down, 30);
    xtest::Tap(d, XK_Return, 30);
    ASSERT_TRUE(WaitUntil(10000, [&] { return !dropped(); })) << "Return did not pick the music";
    EXPECT_TRUE(WaitUntil(kWaitDeadlineMs, [&] { return OutputAsleep(audio); })) << "the sound output ran on at rest";
    const std::string heardBefore = ReadFile(audio);
    const auto [playX, playY] = basic.Control(sheet, 494, 20, 40, 14);
    xtest::Click(d, playX, playY);
    EXPECT_TRUE(WaitUntil(20000, [&] { return HeardSince(audio, heardBefore); })) << "\"再生\" was not heard";

    // The background list's first row clicked and Ctrl+I: the layer dialog "背景" opens on a
    // new layer; Esc takes the layer out again, and the list shows what it showed before.
    const auto [backsX, backsY] = basic.Control(sheet, 299, 214, 174, 76);
    const int backsW = 174 * basic.bx() / 4, backsH = 76 * basic.by() / 8;
    const auto backsFace = [&](const xtest::Shot& s) {
      std::vector<std::uint32_t> dots;
      for (int y = backsY - backsH / 2 + 2; y < backsY + backsH / 2 - 2; y += 2)
        for (int x = backsX - backsW / 2 + 2; x < backsX + backsW / 2 - 2; x += 2) dots.push_back(s.At(x, y));
      return dots;
    };
    xtest::Click(d, backsX, backsY - backsH / 2 + 8 * scale / 100);
    ASSERT_TRUE(SettledPlaceOf(d, settings, sheet)) << "the stage settings did not settle";
    xtest::TakeShot(d, shot);
    const std::vector<std::uint32_t> backsBefore = backsFace(shot);
    xtest::Focus(d, sheet.window);
    xtest::Key(d, XK_Control_L, true);
    xtest::Tap(d, XK_i, 30);
    xtest::Key(d, XK_Control_L, false);
    const std::string layer = U8(u8"背景");
    ASSERT_TRUE(WaitUntil(10000, [&] { return Shown(layer); })) << "Ctrl+I did not open the layer dialog";
    sPlace layerDialog;
    ASSERT_TRUE(SettledPlaceOf(d, layer, layerDialog)) << "the layer dialog did not settle";
    xtest::Focus(d, layerDialog.window);
    xtest::Tap(d, XK_Escape);
    ASSERT_TRUE(WaitUntil(10000, [&] { return !Shown(layer); })) << "Esc did not close the layer dialog";
    EXPECT_TRUE(xtest::WaitForShot(d, shot, 10000, [&](const xtest::Shot& s) { return backsFace(s) == backsBefore; }))
        << "the background list changed after a cancelled insert";
  }
  const auto [widthX, widthY] = basic.Control(sheet, 64, 23, 34, 12);
  for (int i = 0; i < 2; ++i) {
    xtest::Click(d, widthX, widthY);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  xtest::Tap(d, XK_End);
  for (int i = 0; i < 4; ++i) xtest::Tap(d, XK_BackSpace, 30);
  for (char c : std::to_string(wider)) xtest::Tap(d, XStringToKeysym(std::string(1, c).c_str()), 30);
  // Apply; then OK.
  xtest::TakeShot(d, shot);
  const std::vector<std::uint32_t> apply = Spot(shot, okX + 2 * step, okY);
  xtest::Click(d, okX + 2 * step, okY);
  // Applied: the button greys, and the sheet stays.
  EXPECT_TRUE(xtest::WaitForShot(d, shot, 20000, [&](const xtest::Shot& s) {
    return Spot(s, okX + 2 * step, okY) != apply;
  })) << "Apply did not grey";
  EXPECT_TRUE(Shown(settings)) << "Apply closed the sheet";
  // The resize's message window came and went over the sheet: a click on the page's memory
  // label makes the sheet the active window again (the window manager's), then OK.
  const auto [labelX, labelY] = basic.Control(sheet, 7, 56, 44, 18);
  xtest::Click(d, labelX, labelY);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  xtest::Click(d, okX, okY);
  ASSERT_TRUE(WaitUntil(20000, [&] { return !Shown(settings) && Shown(StageTitle()); }))
      << "OK did not give the stage window back (the sheet " << (Shown(settings) ? "stays" : "went") << ")";
  EXPECT_TRUE(xtest::WaitForShot(d, shot, 10000, [&](const xtest::Shot& s) { return bottom(s) != barBefore; }))
      << "the scroll bar did not follow the wider stage";
  // Back in the stage window, as a person's next click there: the keys go where the
  // window manager gives the keyboard once the sheet has gone, which on a loaded machine
  // can be nowhere for a while.
  xtest::Click(d, stage.x + stage.width / 2, stage.y + stage.height - 4 * scale / 100);
  ASSERT_TRUE(WaitUntil(10000, [&] {
    const Window focus = xtest::KeyboardFocus(d);
    return focus != None && focus != PointerRoot && focus != DefaultRootWindow(d);
  })) << "no window has the keyboard after the sheet closed";
  key({XK_Control_L, XK_s});
  EXPECT_TRUE(WaitUntil(20000,
                        [&] {
                          int32_t saved = 0;
                          InProject([&] {
                            cStage written;
                            if (written.Load(kStagePath) == 1) saved = written.m_nWidth;
                          });
                          return saved == wider;
                        }))
      << "the saved stage is not " << wider << " cells wide";
}

TEST_F(EditorEdits, SettingsSheetsAsAPersonUsesThem) {
  xtest::Shot shot;
  StartAndSettle({}, shot);
  if (HasFatalFailure()) return;
  SettingsSheetsAsAPersonUsesThem(100);
}

TEST_F(EditorAtTwice, SettingsSheetsAsAPersonUsesThem) {
  xtest::Shot shot;
  StartAndSettle({"QM_UI_SCALE=200"}, shot);
  if (HasFatalFailure()) return;
  SettingsSheetsAsAPersonUsesThem(200);
}

}  // namespace

namespace {

// The character is made a computer of group 5 and the common chara palette and the group
// window are placed for the run; the character's facing before the edit.
int8_t EditorEdits::MakeTheCharacterAComputerOfGroupFive(int scale) {
  int8_t facing = 0;
  InProject([&] {
    cCommonPalette palette;
    ASSERT_EQ(palette.Load(g_strCommonPaletteFile.c_str()), 1);
    ASSERT_GT(palette.m_vChara.Size(), 1);
    cEdChara& chara = palette.m_vChara[1];
    chara.m_cControl = 1;
    chara.m_bGroup = 1;
    chara.m_sGroupNum = 5;
    facing = chara.m_cRight;
    ASSERT_EQ(palette.Save(g_strCommonPaletteFile.c_str()), 1);
    // The common chara palette shows one row of its two, right of the stage window.
    ASSERT_EQ(EditConfig.Load(EDIT_CONFIG_PATH), 1);
    cWndPos& common = EditConfig.m_WndPos[EDITWND_COMMON_CHARA];
    common.Set(scale == 200 ? 1400 : 720, 30, 256, 32);
    // The group window's place as a run at another scale may leave it: over the stage
    // window's bottom rows.
    EditConfig.m_WndPos[EDITWND_CHARA_GROUP].Set(40, 300, 0, 0);
    ASSERT_EQ(EditConfig.Save(EDIT_CONFIG_PATH), 1);
  });
  return facing;
}

// The group window stands below the stage window (its stored place over it corrected),
// clear of its title and menu, whole on the screen.
void EditorEdits::ExpectGroupWindowBelowTheStage(const std::string& groups, const sPlace& stage) {
  Display* const d = display_;
  sPlace group;
  ASSERT_TRUE(SettledPlaceOf(d, groups, group)) << "the group window did not settle";
  XWindowAttributes root{};
  XGetWindowAttributes(d, DefaultRootWindow(d), &root);
  EXPECT_GE(group.y, stage.y + stage.height) << "the group window lies over the stage window";
  EXPECT_GE(group.x, 0);
  EXPECT_LE(group.x + group.width, root.width);
  EXPECT_LE(group.y + group.height, root.height);
}

// Where the sheet's first tab, chosen, shows its top line in the accent colour: the line's
// row and the first column right of it (the second tab starts there); false for none.
bool FirstTabOf(const xtest::Shot& shot, const sPlace& sheet, int scale, int& tabY, int& tabRight) {
  tabY = tabRight = -1;
  for (int y = sheet.y; y < sheet.y + 40 * scale / 100 && tabY < 0; ++y) {
    for (int x = sheet.x; x < sheet.x + sheet.width / 2; ++x) {
      if (shot.At(x, y) != 0x3D7BD9) continue;
      tabY = y;
      while (shot.At(x, y) == 0x3D7BD9) ++x;
      tabRight = x;
      break;
    }
  }
  return tabY >= 0;
}

// The second tab, "外見", right of the first, whose top line is the accent colour. Its
// previews show the character's chip in their own controls only: the middle of the top
// right preview (399, 7) shows twice in the sheet, there and beside the graphic.
void EditorEdits::ExpectTheLookPageShowsItsPreviews(int scale, const sSheetLayout& layout, sPlace& sheet,
                                                    const std::string& title, int glyphX, int glyphY) {
  Display* const d = display_;
  xtest::Shot shot;
  xtest::TakeShot(d, shot);
  const int zoom = scale / 100;
  int tabY = -1, tabRight = -1;
  ASSERT_TRUE(FirstTabOf(shot, sheet, scale, tabY, tabRight)) << "no tab strip on the sheet";
  const std::vector<std::uint32_t> basicPage = Spot(shot, glyphX, glyphY);
  ASSERT_TRUE(ClickUntil(tabRight + 16 * zoom, tabY + 8 * zoom, [&](const xtest::Shot& t) {
    return Spot(t, glyphX, glyphY) != basicPage;
  })) << "the look page's tab did not open it";
  ASSERT_TRUE(SettledPlaceOf(d, title, sheet)) << "the look page did not settle";
  xtest::TakeShot(d, shot);
  WriteBytesToFile(ScreenshotFile("editor-chara-look-" + std::to_string(scale) + ".bmp"), ShotBmp(shot));
  const auto [previewX, previewY] = layout.Control(sheet, 399, 7, 0, 0);
  EXPECT_EQ(TimesShown(shot, previewX + 8 * zoom, previewY + 8 * zoom, 16 * zoom, sheet), 2)
      << "the chip shows elsewhere than in its two previews; see " << QM_SCREENSHOT_DIR;
}

// The sheet: the look page's tab clicked and the basic page's again, which leaves "適用"
// grey; "右向き" (251, 44; 60 x 10 units) clicked, which does not; the look page looked
// at, then OK.
void EditorEdits::TurnsTheCharacterInItsSheet(int scale, int entryX, int entryAt) {
  Display* const d = display_;
  const std::string title = U8(u8"キャラデータ");
  xtest::Click(d, entryX, entryAt, 3);
  ASSERT_TRUE(WaitUntil(60000, [&] { return Shown(title); })) << "no character sheet after a right click";
  sPlace sheet;
  ASSERT_TRUE(SettledPlaceOf(d, title, sheet)) << "the character sheet did not settle";
  const sSheetLayout layout{scale, 324};
  const auto [rightX, rightY] = layout.Control(sheet, 251, 44, 60, 10);
  const auto [glyphX, glyphY] = layout.Control(sheet, 251, 44, 8, 10);
  const auto [okX, okY] = layout.Ok(sheet);
  const int applyX = okX + 2 * (layout.buttonW() + 4 * layout.bx() / 4);
  xtest::Shot shot;
  xtest::TakeShot(d, shot);
  const std::vector<std::uint32_t> unchecked = Spot(shot, glyphX, glyphY);
  // The middle of "適用": its caption, grey while the button is disabled.
  const auto applyFace = [&](const xtest::Shot& t) {
    std::vector<std::uint32_t> dots;
    for (int y = okY - layout.buttonH() / 4; y <= okY + layout.buttonH() / 4; ++y)
      for (int x = applyX - layout.buttonW() / 4; x <= applyX + layout.buttonW() / 4; ++x) dots.push_back(t.At(x, y));
    return dots;
  };
  const std::vector<std::uint32_t> applyGrey = applyFace(shot);
  {
    const int zoom = scale / 100;
    int tabY = -1, tabRight = -1;
    ASSERT_TRUE(FirstTabOf(shot, sheet, scale, tabY, tabRight)) << "no tab strip on the sheet";
    ASSERT_TRUE(ClickUntil(tabRight + 16 * zoom, tabY + 8 * zoom, [&](const xtest::Shot& t) {
      return Spot(t, glyphX, glyphY) != unchecked;
    })) << "the look page's tab did not open it";
    ASSERT_TRUE(SettledPlaceOf(d, title, sheet)) << "the look page did not settle";
    xtest::TakeShot(d, shot);
    EXPECT_TRUE(applyFace(shot) == applyGrey) << "a click on the look page's tab enabled Apply";
    ASSERT_TRUE(ClickUntil(tabRight - 16 * zoom, tabY + 8 * zoom, [&](const xtest::Shot& t) {
      return Spot(t, glyphX, glyphY) == unchecked;
    })) << "the basic page's tab did not bring it back";
    ASSERT_TRUE(SettledPlaceOf(d, title, sheet)) << "the basic page did not settle";
    xtest::TakeShot(d, shot);
    EXPECT_TRUE(applyFace(shot) == applyGrey) << "a click on the basic page's tab enabled Apply";
  }
  // A click on a window that is not active may only activate it (the window manager's):
  // clicked until the box shows checked.
  ASSERT_TRUE(ClickUntil(rightX, rightY, [&](const xtest::Shot& s) { return Spot(s, glyphX, glyphY) != unchecked; }))
      << "the box did not change";
  EXPECT_TRUE(xtest::WaitForShot(d, shot, 10000, [&](const xtest::Shot& s) { return applyFace(s) != applyGrey; }))
      << "the change did not enable Apply";
  ASSERT_NO_FATAL_FAILURE(ExpectTheLookPageShowsItsPreviews(scale, layout, sheet, title, glyphX, glyphY));
  const auto [closeX, closeY] = layout.Ok(sheet);
  xtest::Click(d, closeX, closeY);
  ASSERT_TRUE(WaitUntil(10000, [&] { return !Shown(title); })) << "OK did not close the sheet";
}

// The character picked and placed on the canvas: its group's box shows pressed.
void EditorEdits::ExpectThePlacedCharacterPressesItsGroup(int scale, const std::string& groups, int entryX,
                                                          int entryAt) {
  Display* const d = display_;
  xtest::Shot shot;
  const sPlace group = PlaceOf(d, groups);
  const int boxX = group.x + (4 + 5 * 22 + 11) * 6 * scale / 400, boxY = group.y + (4 + 6) * 12 * scale / 800;
  xtest::TakeShot(d, shot);
  const std::vector<std::uint32_t> unpressed = Spot(shot, boxX, boxY);
  xtest::Click(d, entryX, entryAt);
  const sPlace canvas = PlaceOf(d, StageTitle());
  const bool pressed = ClickUntil(canvas.x + kCanvasX * scale / 100, canvas.y + kCanvasY * scale / 100,
                                  [&](const xtest::Shot& s) { return Spot(s, boxX, boxY) != unpressed; });
  if (!pressed) {
    WriteBytesToFile(ScreenshotFile("editor-chara-group.bmp"), ShotBmp(shot));
  }
  EXPECT_TRUE(pressed) << "the group window does not show the placed character's group; see " << QM_SCREENSHOT_DIR;
}

// The wheel over the palette, which shows one row of its two: a notch toward the person
// shows the second row where the first was.
void EditorEdits::ExpectTheWheelScrollsThePalette(int entryX, int entryAt) {
  Display* const d = display_;
  xtest::Shot shot;
  XTestFakeMotionEvent(d, -1, entryX, entryAt, CurrentTime);
  XFlush(d);
  xtest::TakeShot(d, shot);
  const std::vector<std::uint32_t> firstRow = Spot(shot, entryX + 32, entryAt);
  xtest::Click(d, entryX, entryAt, 5, 0);
  EXPECT_TRUE(xtest::WaitForShot(d, shot, 10000, [&](const xtest::Shot& t) {
    return Spot(t, entryX + 32, entryAt) != firstRow;
  })) << "the wheel did not scroll the palette";
}

// A character's sheet and the group window as a person uses them: Space goes to the chara
// layer, where the group window shows beside the palettes; a right click on the common
// palette's first character (its data-window mode is the default) opens "キャラデータ", a
// click on "右向き" and OK change the entry (Ctrl+S writes it), the look page between them
// showing its previews in their places only; the character picked and placed on the stage
// presses its group's box; the wheel scrolls the palette. The character is made a computer
// of group 5 before the editor starts; the group window, stored over the stage window,
// opens below it.
void EditorEdits::EditsACharacterAndShowsItsGroup(int scale, int entryY) {
  Display* const d = display_;
  const int8_t facing = MakeTheCharacterAComputerOfGroupFive(scale);
  xtest::Shot shot;
  StartAndSettle({scale == 200 ? "QM_UI_SCALE=200" : "QM_UI_SCALE=100"}, shot);
  if (HasFatalFailure()) return;
  const std::string charas = U8(u8"[コモン]キャラパレット");
  const std::string groups = U8(u8"キャラのグループ情報");
  const sPlace stage = PlaceOf(d, StageTitle());
  XTestFakeMotionEvent(d, -1, stage.x + stage.width / 2, stage.y + stage.height / 2, CurrentTime);
  xtest::Focus(d, stage.window);
  xtest::Tap(d, XK_space);
  ASSERT_TRUE(WaitUntil(20000, [&] { return Shown(charas) && Shown(groups); }))
      << "Space did not bring the chara palettes and the group window";
  EXPECT_FALSE(Shown(kCommonBlocks));
  ASSERT_NO_FATAL_FAILURE(ExpectGroupWindowBelowTheStage(groups, stage));

  const sPlace palette = PlaceOf(d, charas);
  const int entryX = palette.x + PaletteEntryX(scale), entryAt = palette.y + entryY;
  ASSERT_NO_FATAL_FAILURE(TurnsTheCharacterInItsSheet(scale, entryX, entryAt));
  ExpectThePlacedCharacterPressesItsGroup(scale, groups, entryX, entryAt);

  // Ctrl+S writes the common palette with the new facing.
  EXPECT_TRUE(SavedWithCtrlS([&](const cCommonPalette& written) {
    return written.m_vChara.Size() > 1 && written.m_vChara[1].m_cRight != facing;
  })) << "the saved common palette lacks the edit";

  ExpectTheWheelScrollsThePalette(entryX, entryAt);
  if (HasFailure()) {
    xtest::TakeShot(d, shot);
    WriteBytesToFile(ScreenshotFile("editor-chara-" + std::to_string(scale) + ".bmp"), ShotBmp(shot));
  }
}

TEST_F(EditorEdits, ACharactersSheetAndTheGroupWindowAsAPersonUsesThem) {
  EditsACharacterAndShowsItsGroup(100, kPaletteEntryY);
}

TEST_F(EditorAtTwice, ACharactersSheetAndTheGroupWindowAsAPersonUsesThem) {
  EditsACharacterAndShowsItsGroup(200, kPaletteEntryY200);
}

// The character sheet opened on its flow page (the page remembered from the last run):
// a click on the command list and on its insert button opens the command dialog with
// its kind buttons; Esc closes it and the list shows what it showed before. Then a move
// and a shot command are added through their pages (AddsAMoveAndAShot).
void EditorEdits::OpensTheCommandDialogFromTheFlowPage(int scale, int entryY) {
  Display* const d = display_;
  InProject([] {
    EditConfig.SetDefault();
    EditConfig.m_strStagePath.Set(kStagePath);
    EditConfig.m_nCharaSheetPage = 3;  // the flow page
    EditConfig.m_nItemSheetPage = 1;   // the effect page
    ASSERT_EQ(EditConfig.Save(EDIT_CONFIG_PATH), 1);
  });
  xtest::Shot shot;
  StartAndSettle({scale == 200 ? "QM_UI_SCALE=200" : "QM_UI_SCALE=100"}, shot);
  if (HasFatalFailure()) return;
  const std::string title = U8(u8"キャラデータ"), commands = U8(u8"コマンド");
  sPlace sheet;
  OpenSheetFromPalette(U8(u8"[コモン]キャラパレット"), scale, entryY, title, sheet);
  if (HasFatalFailure()) return;

  // The command list (135, 241; 286 x 60 units) and its insert button (135, 304; 36 x 14).
  const sSheetLayout layout{scale, 324};
  const auto [listX, listY] = layout.Control(sheet, 135, 241, 286, 60);
  const auto [insertX, insertY] = layout.Control(sheet, 135, 304, 36, 14);
  const int listW = 286 * layout.bx() / 4, listH = 60 * layout.by() / 8;
  auto listFace = [&](const xtest::Shot& s) {
    std::vector<std::uint32_t> dots;
    for (int y = listY - listH / 2 + 2; y < listY + listH / 2 - 2; ++y)
      for (int x = listX - listW / 2 + 2; x < listX + listW / 2 - 2; ++x) dots.push_back(s.At(x, y));
    return dots;
  };
  // The first row clicked (the new command goes before it and is taken out again after
  // Esc, leaving it chosen). A click on a window that is not active may only activate it:
  // clicked again until the dialog shows.
  const int firstRowY = listY - listH / 2 + 8 * scale / 100;
  ASSERT_TRUE(InsertUntilShown({listX, firstRowY}, {insertX, insertY}, title, sheet, commands, shot))
      << "the insert button of the command list did not open the command dialog";
  const std::vector<std::uint32_t> listBefore = listFace(shot);
  const xtest::Shot before = shot;
  sPlace dialog;
  ASSERT_TRUE(SettledPlaceOf(d, commands, dialog)) << "the command dialog did not settle";

  // The first and last kind button of each column (112 x 14 units, 18 apart) show their
  // labels: more than the button face's colour inside their borders.
  xtest::TakeShot(d, shot);
  for (int column = 0; column < 3; ++column) {
    for (int row : {0, 11}) {
      const int x0 = dialog.x + (7 + column * 116) * layout.bx() / 4, y0 = dialog.y + (7 + row * 18) * layout.by() / 8;
      const int x1 = x0 + 112 * layout.bx() / 4, y1 = y0 + 14 * layout.by() / 8;
      std::set<std::uint32_t> colours;
      for (int y = y0 + 3; y < y1 - 3; ++y)
        for (int x = x0 + 3; x < x1 - 3; ++x) colours.insert(shot.At(x, y));
      EXPECT_GE(colours.size(), 2u) << "kind button at column " << column << ", row " << row << " shows no label";
    }
  }

  // Esc closes it, and the list is as it was: the command made for the dialog is gone.
  xtest::Focus(d, dialog.window);
  xtest::Tap(d, XK_Escape);
  ASSERT_TRUE(WaitUntil(10000, [&] { return !Shown(commands); })) << "Esc did not close the command dialog";
  // The first row clicked again, so that the list has the focus as before.
  xtest::Click(d, listX, firstRowY);
  ASSERT_TRUE(SettledPlaceOf(d, title, sheet)) << "the character sheet did not settle";
  xtest::TakeShot(d, shot);
  const bool unchanged = listFace(shot) == listBefore;
  if (!unchanged) {
    const std::string name = ScreenshotFile("editor-command-list-" + std::to_string(scale));
    WriteBytesToFile(name + "-before.bmp", ShotBmp(before));
    WriteBytesToFile(name + "-after.bmp", ShotBmp(shot));
  }
  EXPECT_TRUE(unchanged) << "the command list changed after Esc; see " << QM_SCREENSHOT_DIR;

  // Ctrl+I on the command list, which has the focus, inserts as its button does: the
  // command dialog opens, and Esc closes it.
  if (scale == 100) {
    xtest::Focus(d, sheet.window);
    xtest::Key(d, XK_Control_L, true);
    xtest::Tap(d, XK_i, 30);
    xtest::Key(d, XK_Control_L, false);
    ASSERT_TRUE(WaitUntil(10000, [&] { return Shown(commands); })) << "Ctrl+I did not open the command dialog";
    ASSERT_TRUE(SettledPlaceOf(d, commands, dialog)) << "the command dialog did not settle";
    xtest::Focus(d, dialog.window);
    xtest::Tap(d, XK_Escape);
    EXPECT_TRUE(WaitUntil(10000, [&] { return !Shown(commands); })) << "Esc did not close the command dialog";
  }
  AddsAMoveAndAShot(scale, sheet, layout, sPlace{0, listX - listW / 2, listY - listH / 2, listW, listH},
                    [&] { return ClickUntil(insertX, insertY, [&](const xtest::Shot&) { return Shown(commands); }); });
  if (HasFatalFailure() || IsSkipped()) return;
  AddsAnItemEffect(scale, entryY);
}

// Space moves on to the items; a right click on the common palette's entry opens the item
// sheet on its effect page. The effect list's end line chosen, "挿入" opens the effect
// chooser "コマンド", whose "ゲームウエイト" opens that page; its time typed and OK: the
// list's row shows the effect's text, and the saved common palette holds it.
void EditorEdits::AddsAnItemEffect(int scale, int entryY) {
  constexpr WORD kEffectPage = 203, kChooser = 216, kWaitPage = 244;
  ASSERT_TRUE(EditorTemplate(kEffectPage) && EditorTemplate(kChooser) && EditorTemplate(kWaitPage))
      << "the item's effect page, its chooser or the game wait page is not there";
  Display* const d = display_;
  const std::string title = U8(u8"アイテムデータ"), chooserTitle = U8(u8"コマンド"), wait = U8(u8"ゲームウエイト");
  sPlace sheet;
  OpenSheetFromPalette(U8(u8"[コモン]アイテムパレット"), scale, entryY, title, sheet);
  if (HasFatalFailure()) return;

  // The effect list (215, 58; 206 x 140 units), its first row the end line, and "挿入".
  const sSheetLayout layout{scale, 230};
  const auto [listX, listY] = layout.Control(sheet, 215, 58, 206, 140);
  const auto [insertX, insertY] = layout.Control(sheet, 215, 202, 36, 14);
  const int listW = 206 * layout.bx() / 4, listH = 140 * layout.by() / 8;
  xtest::Shot shot;
  ASSERT_TRUE(InsertUntilShown({listX, listY - listH / 2 + 8 * scale / 100}, {insertX, insertY}, title, sheet,
                               chooserTitle, shot))
      << "挿入 did not open the effect chooser";
  sPlace chooser;
  ASSERT_TRUE(SettledPlaceOf(d, chooserTitle, chooser)) << "the effect chooser did not settle";
  const sPlace button = ControlOf(layout, chooser, kChooser, 1269);
  ASSERT_TRUE(ClickUntil(button.x + button.width / 2, button.y + button.height / 2,
                         [&](const xtest::Shot&) { return Shown(wait); }))
      << wait << " did not open";
  sPlace page;
  ASSERT_TRUE(SettledPlaceOf(d, wait, page)) << wait << " did not settle";
  xtest::Focus(d, page.window);
  const sPlace time = ControlOf(layout, page, kWaitPage, 1113);
  const int timeX = time.x + time.width / 2, timeY = time.y + time.height / 2;
  ASSERT_TRUE(xtest::ClickForKeys(d, timeX, timeY))
      << wait << " did not take the keyboard: " << xtest::KeyboardAndPoint(d, timeX, timeY);
  xtest::Tap(d, XK_End, 30);
  for (int i = 0; i < 6; ++i) xtest::Tap(d, XK_BackSpace, 30);
  for (KeySym key : {XK_3, XK_5}) xtest::Tap(d, key, 30);
  const sPlace ok = ControlOf(layout, page, kWaitPage, 1000);
  xtest::Click(d, ok.x + ok.width / 2, ok.y + ok.height / 2);
  ASSERT_TRUE(WaitUntil(10000, [&] { return !Shown(wait) && !Shown(chooserTitle); })) << wait << ": OK";
  ASSERT_TRUE(SettledPlaceOf(d, title, sheet)) << "the item sheet did not settle";
  xtest::Shot rows;
  xtest::TakeShot(d, rows);

  const auto [okX, okY] = layout.Ok(sheet);
  xtest::Click(d, okX, okY);
  ASSERT_TRUE(WaitUntil(10000, [&] { return !Shown(title); })) << "OK did not close the item sheet";
  cEdCommand made;
  EXPECT_TRUE(SavedWithCtrlS([&](const cCommonPalette& written) {
    for (const cEdItem& item : written.m_vItem) {
      for (const cEdCommand& effect : item.m_vEffect) {
        if (effect.m_cCategory != 1 || effect.m_cKind != cmdGameWait - kItemKindOffset) continue;
        if (effect.m_vValue.Size() < 1 || effect.m_vValue[0] != 35) continue;
        made = effect;
        return true;
      }
    }
    return false;
  })) << "the saved common palette lacks the item's effect as it was set";

  ExpectRowsShown(rows, sPlace{0, listX - listW / 2, listY - listH / 2, listW, listH}, {made}, scale,
                  "editor-effect-rows-" + std::to_string(scale));
}

void EditorEdits::OpenSheetFromPalette(const std::string& paletteTitle, int scale, int entryY, const std::string& title,
                                       sPlace& sheet) {
  Display* const d = display_;
  const sPlace stage = PlaceOf(d, StageTitle());
  XTestFakeMotionEvent(d, -1, stage.x + stage.width / 2, stage.y + stage.height / 2, CurrentTime);
  xtest::Focus(d, stage.window);
  xtest::Tap(d, XK_space);
  ASSERT_TRUE(WaitUntil(20000, [&] { return Shown(paletteTitle); })) << "Space did not bring " << paletteTitle;
  const sPlace palette = PlaceOf(d, paletteTitle);
  xtest::Click(d, palette.x + PaletteEntryX(scale), palette.y + entryY, 3);
  ASSERT_TRUE(WaitUntil(60000, [&] { return Shown(title); })) << "no " << title << " after a right click";
  ASSERT_TRUE(SettledPlaceOf(d, title, sheet)) << title << " did not settle";
}

void EditorEdits::ExpectRowsShown(const xtest::Shot& rows, const sPlace& list, const std::vector<cEdCommand>& cmds,
                                  int scale, const std::string& name) {
  const sPlace within{0, list.x - 4, list.y - 4, list.width + 8, list.height + 8};
  for (const cEdCommand& cmd : cmds) {
    const int kind = cmd.m_cKind;
    cStr row;
    CmdTextOf(&row, cmd, cListTextSource{});
    const std::vector<xtest::Shot> pictures = RowPictures(row.c_str(), scale, list.width - 2 - 20 * scale / 100);
    ASSERT_EQ(pictures.size(), 2u) << "the row of kind " << kind << " could not be painted here";
    if (ShowsPicture(rows, pictures[0], within) || ShowsPicture(rows, pictures[1], within)) continue;
    const std::string file = ScreenshotFile(name);
    WriteBytesToFile(file + ".bmp", ShotBmp(rows));
    WriteBytesToFile(file + "-wanted-" + std::to_string(kind) + ".bmp", ShotBmp(pictures[0]));
    ADD_FAILURE() << "the list shows no row of kind " << kind << " with its text (CP932) " << row.c_str() << "; see "
                  << QM_SCREENSHOT_DIR;
  }
}

// From the command list: "直線移動" chosen in the command dialog, its time typed and its
// setting type chosen with the keys; then "ショット", its picture chosen in the graphic
// chooser with a press let go over the desktop (the preview shows it), its power typed
// and its formation chosen; then "メッセージ", its Japanese text typed as the input
// method commits it; then "画面の色を
// 変更", its red and green set on their trackbars with a click and the keys, its blue by
// dragging the thumb (the swatch shows the colour). The move's time is typed as "30",
// then double-clicked and "50" typed over it, then stepped with Up and Down to 51. The
// list's rows then show the commands' texts, and the saved common palette holds them.
void EditorEdits::AddsAMoveAndAShot(int scale, sPlace& sheet, const sSheetLayout& layout, const sPlace& list,
                                    const std::function<bool()>& insert) {
  constexpr WORD kMovePage = 208, kShotPage = 209, kMessagePage = 239, kColourPage = 238;
  ASSERT_TRUE(EditorTemplate(kMovePage) && EditorTemplate(kShotPage)) << "the pages of kinds 2 and 11 are not there";
  Display* const d = display_;
  const std::u32string japanese = U"日本語";
  const CommittedTextKeys committed(d, japanese);
  ASSERT_EQ(committed.Count(), japanese.size()) << "the keyboard has no free key codes";
  const std::string title = U8(u8"キャラデータ"), commands = U8(u8"コマンド");
  // Opens the command dialog and presses the kind's button (column and row of the grid of
  // three columns of twelve); waits for its page.
  auto open = [&](int kind, const std::string& pageTitle, sPlace& page) {
    ASSERT_TRUE(insert()) << "the insert button of the command list did not open the command dialog";
    sPlace dialog;
    ASSERT_TRUE(SettledPlaceOf(d, commands, dialog)) << "the command dialog did not settle";
    const int column = (kind - 1) / 12, row = (kind - 1) % 12;
    const int x = dialog.x + (7 + column * 116 + 56) * layout.bx() / 4,
              y = dialog.y + (7 + row * 18 + 7) * layout.by() / 8;
    ASSERT_TRUE(ClickUntil(x, y, [&](const xtest::Shot&) { return Shown(pageTitle); })) << pageTitle << " did not open";
    ASSERT_TRUE(SettledPlaceOf(d, pageTitle, page)) << pageTitle << " did not settle";
  };
  auto centre = [&](const sPlace& page, WORD dialog, WORD id) {
    const sPlace c = ControlOf(layout, page, dialog, id);
    EXPECT_GT(c.width, 0) << "dialog " << dialog << " has no control " << id;
    return std::make_pair(c.x + c.width / 2, c.y + c.height / 2);
  };
  // A click that gives the page the keys.
  auto clickForKeys = [&](int x, int y) {
    ASSERT_TRUE(xtest::ClickForKeys(d, x, y))
        << "the page did not take the keyboard: " << xtest::KeyboardAndPoint(d, x, y);
  };
  // A number typed over the edit's own, as a person does.
  auto type = [&](const sPlace& page, WORD dialog, WORD id, const std::string& digits) {
    const auto [x, y] = centre(page, dialog, id);
    clickForKeys(x, y);
    if (HasFatalFailure()) return;
    xtest::Tap(d, XK_End, 30);
    for (int i = 0; i < 6; ++i) xtest::Tap(d, XK_BackSpace, 30);
    for (char c : digits) xtest::Tap(d, XStringToKeysym(std::string(1, c).c_str()), 30);
  };
  // The next item of a combo box: a click drops its list (a top-level window of its own),
  // Down chooses once it shows, Enter closes it.
  auto next = [&](const sPlace& page, WORD dialog, WORD id) {
    const auto [x, y] = centre(page, dialog, id);
    std::vector<Window> before;
    for (const xwin::TopWindow& w : xwin::ShownTopWindows(d)) before.push_back(w.window);
    auto dropped = [&] {
      for (const xwin::TopWindow& w : xwin::ShownTopWindows(d)) {
        if (std::find(before.begin(), before.end(), w.window) == before.end()) return true;
      }
      return false;
    };
    xtest::Click(d, x, y);
    ASSERT_TRUE(WaitUntil(10000, dropped)) << "combo " << id << " of dialog " << dialog << " dropped no list";
    xtest::Tap(d, XK_Down, 30);
    xtest::Tap(d, XK_Return, 30);
    ASSERT_TRUE(WaitUntil(10000, [&] { return !dropped(); })) << "Enter left the list of combo " << id << " open";
  };
  auto ok = [&](const sPlace& page, WORD dialog, const std::string& pageTitle) {
    const auto [x, y] = centre(page, dialog, 1000);
    xtest::Click(d, x, y);
    ASSERT_TRUE(WaitUntil(10000, [&] { return !Shown(pageTitle) && !Shown(commands); })) << pageTitle << ": OK";
  };

  const std::string move = U8(u8"直線移動"), shot = U8(u8"ショット");
  sPlace page;
  open(2, move, page);
  if (HasFatalFailure()) return;
  xtest::Focus(d, page.window);
  type(page, kMovePage, 1113, "30");
  if (HasFatalFailure()) return;
  // A double click on the number selects it, so "50" typed replaces it (not "3050").
  const sPlace time = ControlOf(layout, page, kMovePage, 1113);
  DoubleClickAndType(d, time.x + 7 * scale / 100, time.y + time.height / 2, "50");
  // Up and Down step it as the spin beside it does: 51.
  for (KeySym key : {XK_Up, XK_Up, XK_Down}) xtest::Tap(d, key, 30);
  next(page, kMovePage, 1126);  // "時間と距離を指定"
  if (HasFatalFailure()) return;
  ok(page, kMovePage, move);
  if (HasFatalFailure()) return;

  open(11, shot, page);
  if (HasFatalFailure()) return;
  xtest::Focus(d, page.window);
  // The preview of the new command's picture 1, then of the fifth cell of the chooser's first
  // column (picture 4, a cell of 32 dots at every scale).
  const sPlace preview = ControlOf(layout, page, kShotPage, 1070);
  ASSERT_GT(preview.width, 0) << "the shot page has no preview";
  auto face = [&preview](const xtest::Shot& s) {
    std::vector<std::uint32_t> dots;
    for (int y = preview.y + 1; y < preview.y + preview.height - 1; ++y)
      for (int x = preview.x + 1; x < preview.x + preview.width - 1; ++x) dots.push_back(s.At(x, y));
    return dots;
  };
  xtest::Shot before;
  xtest::TakeShot(d, before);
  const std::string chooserTitle = U8(u8"グラフィック");
  const auto [listX, listY] = centre(page, kShotPage, 1446);
  ASSERT_TRUE(ClickUntil(listX, listY, [&](const xtest::Shot&) { return Shown(chooserTitle); }))
      << "一覧 opened no chooser";
  sPlace chooser;
  ASSERT_TRUE(SettledPlaceOf(d, chooserTitle, chooser)) << "the chooser did not settle";
  // The chooser picks on the press and goes; the button is let go over the bare desktop,
  // which tells the editor nothing of it. The clicks after it still reach the page whole.
  int bareX = 0, bareY = 0;
  ASSERT_TRUE(xtest::BareDesktopPoint(d, bareX, bareY)) << "no bare desktop to let go over";
  xtest::Button(d, chooser.x + 16, chooser.y + 4 * 32 + 16, true);
  ASSERT_TRUE(WaitUntil(10000, [&] { return !Shown(chooserTitle); })) << "the press on the chooser picked nothing";
  xtest::Button(d, bareX, bareY, false);
  xtest::Shot after;
  EXPECT_TRUE(xtest::WaitForShot(d, after, 10000, [&](const xtest::Shot& s) {
    const std::vector<std::uint32_t> dots = face(s);
    return dots != face(before) && std::set<std::uint32_t>(dots.begin(), dots.end()).size() > 2;
  })) << "the preview does not show the chosen picture";
  type(page, kShotPage, 1065, "7");
  if (HasFatalFailure()) return;
  next(page, kShotPage, 12641);  // "直進B"
  if (HasFatalFailure()) return;
  ok(page, kShotPage, shot);
  if (HasFatalFailure()) return;

  const std::string message = U8(u8"メッセージ"), colour = U8(u8"画面の色を変更");
  const bool messagePage = EditorTemplate(kMessagePage) != nullptr;
  const bool colourPage = EditorTemplate(kColourPage) != nullptr;
  if (messagePage) {
    open(19, message, page);
    if (HasFatalFailure()) return;
    xtest::Focus(d, page.window);
    const auto [textX, textY] = centre(page, kMessagePage, 1002);
    clickForKeys(textX, textY);
    if (HasFatalFailure()) return;
    committed.Type();
    ok(page, kMessagePage, message);
    if (HasFatalFailure()) return;
  }
  if (colourPage) {
    open(32, colour, page);
    if (HasFatalFailure()) return;
    xtest::Focus(d, page.window);
    // A click at a trackbar's right end pages its thumb there and gives it the keys: End
    // takes red to 255, two presses of Right green to 32 (a page and two steps).
    auto track = [&](WORD id, std::initializer_list<KeySym> keys) {
      const sPlace bar = ControlOf(layout, page, kColourPage, id);
      ASSERT_GT(bar.width, 0) << "the colour page has no trackbar " << id;
      clickForKeys(bar.x + bar.width - 4 * scale / 100, bar.y + bar.height / 2);
      if (HasFatalFailure()) return;
      for (KeySym key : keys) xtest::Tap(d, key, 30);
    };
    track(1245, {XK_End});
    track(1246, {XK_Right, XK_Right});
    if (HasFatalFailure()) return;
    // Blue's thumb, at the track's left end, taken with the mouse and dragged past the
    // right end: blue 255.
    const sPlace blue = ControlOf(layout, page, kColourPage, 1247);
    Drag(d, blue.x + 5 * scale / 100, blue.y + blue.height / 2, blue.x + blue.width + 40, blue.y + blue.height / 2);
    // The swatch shows the colour over its frame, at its middle too, at every scale.
    const sPlace swatch = ControlOf(layout, page, kColourPage, 1249);
    xtest::Shot swatched;
    EXPECT_TRUE(xtest::WaitForShot(d, swatched, 10000, [&](const xtest::Shot& s) {
      return s.At(swatch.x + swatch.width / 4, swatch.y + swatch.height / 4) == 0xFF20FFu &&
             s.At(swatch.x + swatch.width / 2, swatch.y + swatch.height / 2) == 0xFF20FFu;
    })) << "the swatch does not show the colour set";
    if (HasFailure()) {
      WriteBytesToFile(ScreenshotFile("editor-colour-" + std::to_string(scale) + ".bmp"), ShotBmp(swatched));
    }
    ok(page, kColourPage, colour);
    if (HasFatalFailure()) return;
  }
  ASSERT_TRUE(SettledPlaceOf(d, title, sheet)) << "the character sheet did not settle";
  xtest::Shot rows;
  xtest::TakeShot(d, rows);

  // OK on the sheet, and Ctrl+S writes the two commands into the common palette.
  const auto [okX, okY] = layout.Ok(sheet);
  xtest::Click(d, okX, okY);
  ASSERT_TRUE(WaitUntil(10000, [&] { return !Shown(title); })) << "OK did not close the character sheet";
  // The two commands as they were set, wherever the list put them.
  auto isMove = [](const cEdCommand& c) {
    return c.m_cKind == cmdStraightMove && c.m_spMove && c.m_nTime == 51 && c.m_spMove->m_cSpecType == 1;
  };
  auto isShot = [](const cEdCommand& c) {
    return c.m_cKind == cmdShot && c.m_spShot && c.m_spShot->m_nGraphic == 4 && c.m_spShot->m_nPower == 7 &&
           c.m_spShot->m_cFormation == 1;
  };
  // The message's text as the input method committed it, in the program's code page.
  const std::string text = "日本語";
  auto isMessage = [&text](const cEdCommand& c) {
    return c.m_cKind == cmdMessage && std::string(c.m_strText.c_str()) == text;
  };
  auto isColour = [](const cEdCommand& c) {
    return c.m_cKind == cmdChangeScreenColor && c.m_vValue.Size() > 3 && c.m_vValue[0] == 255 && c.m_vValue[1] == 32 &&
           c.m_vValue[2] == 255;
  };
  std::vector<std::function<bool(const cEdCommand&)>> wanted = {isMove, isShot};
  if (messagePage) wanted.push_back(isMessage);
  if (colourPage) wanted.push_back(isColour);
  std::vector<cEdCommand> made;
  // The commands of the flow that came nearest, each told by kind, for a failure's message.
  std::string nearest;
  EXPECT_TRUE(SavedWithCtrlS([&](const cCommonPalette& written) {
    size_t most = 0;
    for (const cEdChara& chara : written.m_vChara) {
      for (const cEdFlow& f : chara.m_vFlow) {
        made.clear();
        for (const auto& is : wanted) {
          const auto found = std::find_if(f.m_vCommand.begin(), f.m_vCommand.end(), is);
          if (found != f.m_vCommand.end()) made.push_back(*found);
        }
        if (made.size() == wanted.size()) return true;
        if (made.size() < most || f.m_vCommand.empty()) continue;
        most = made.size();
        nearest.clear();
        for (const cEdCommand& c : f.m_vCommand) {
          nearest += " kind " + std::to_string(c.m_cKind) + " time " + std::to_string(c.m_nTime);
          if (c.m_spMove) nearest += " spec " + std::to_string(c.m_spMove->m_cSpecType);
          if (c.m_spShot) {
            nearest += " graphic " + std::to_string(c.m_spShot->m_nGraphic) + " power " +
                       std::to_string(c.m_spShot->m_nPower) + " formation " + std::to_string(c.m_spShot->m_cFormation);
          }
          if (c.m_vValue.Size() > 2) {
            nearest += " values " + std::to_string(c.m_vValue[0]) + "," + std::to_string(c.m_vValue[1]) + "," +
                       std::to_string(c.m_vValue[2]);
          }
          nearest += ";";
        }
      }
    }
    return false;
  })) << "the saved common palette lacks the commands as they were set; the nearest flow:"
      << nearest;

  // Their rows show the texts the command lists' builder makes.
  ExpectRowsShown(rows, list, made, scale, "editor-command-rows-" + std::to_string(scale));
  if (HasFatalFailure()) return;
  if (!messagePage || !colourPage) GTEST_SKIP() << "the message or the screen colour page is not there";
}

// A flow of twelve commands, of which the command list shows six: the wheel over the list
// scrolls it to its last command and back, and so does its scroll bar (the thumb dragged
// to the bottom, the up arrow clicked back to the top), with the pointer and buttons.
void EditorEdits::ScrollsAFlowsCommandsToItsLast(int scale, int entryY) {
  Display* const d = display_;
  std::vector<cEdCommand> flow;
  for (int i = 0; i < 12; ++i) {
    cEdCommand command;
    command.m_cKind = cmdWait;
    command.Normalize();
    command.m_nTime = static_cast<int16_t>(101 + i * 111);
    flow.push_back(command);
  }
  InProject([&] {
    EditConfig.SetDefault();
    EditConfig.m_strStagePath.Set(kStagePath);
    EditConfig.m_nCharaSheetPage = 3;  // the flow page
    ASSERT_EQ(EditConfig.Save(EDIT_CONFIG_PATH), 1);
    cCommonPalette palette;
    ASSERT_EQ(palette.Load(g_strCommonPaletteFile.c_str()), 1);
    ASSERT_GT(palette.m_vChara.Size(), 1);
    cEdChara& chara = palette.m_vChara[1];
    if (chara.m_vFlow.empty()) chara.m_vFlow.push_back(cEdFlow());
    chara.m_vFlow[0].m_vCommand.clear();
    for (const cEdCommand& c : flow) chara.m_vFlow[0].m_vCommand.push_back(c);
    ASSERT_EQ(palette.Save(g_strCommonPaletteFile.c_str()), 1);
  });
  xtest::Shot shot;
  StartAndSettle({scale == 200 ? "QM_UI_SCALE=200" : "QM_UI_SCALE=100"}, shot);
  if (HasFatalFailure()) return;
  const std::string title = U8(u8"キャラデータ");
  sPlace sheet;
  OpenSheetFromPalette(U8(u8"[コモン]キャラパレット"), scale, entryY, title, sheet);
  if (HasFatalFailure()) return;

  // The command list (135, 241; 286 x 60 units).
  const sSheetLayout layout{scale, 324};
  const auto [listX, listY] = layout.Control(sheet, 135, 241, 286, 60);
  const int listW = 286 * layout.bx() / 4, listH = 60 * layout.by() / 8;
  const sPlace list{0, listX - listW / 2, listY - listH / 2, listW, listH};
  const sPlace within{0, list.x - 4, list.y - 4, list.width + 8, list.height + 8};
  const int barW = 17 * scale / 100;
  auto pictureOf = [&](const cEdCommand& c) {
    cStr row;
    CmdTextOf(&row, c, cListTextSource{});
    return RowPictures(row.c_str(), scale, list.width - 2 - barW - 4);
  };
  const std::vector<xtest::Shot> first = pictureOf(flow.front()), last = pictureOf(flow.back());
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(last.size(), 2u);
  auto shows = [&](const xtest::Shot& s, const std::vector<xtest::Shot>& row) {
    return ShowsPicture(s, row[0], within) || ShowsPicture(s, row[1], within);
  };
  auto failed = [&](const char* what) {
    xtest::TakeShot(d, shot);
    const std::string name = ScreenshotFile("editor-flow-scroll-" + std::to_string(scale));
    WriteBytesToFile(name + ".bmp", ShotBmp(shot));
    return std::string(what) + "; see " + QM_SCREENSHOT_DIR;
  };
  ASSERT_TRUE(xtest::WaitForShot(d, shot, 10000, [&](const xtest::Shot& s) { return shows(s, first); }))
      << failed("the list does not show its first command");
  EXPECT_FALSE(shows(shot, last)) << "the list shows all twelve commands: nothing to scroll";

  // The wheel over the list: notches toward the person (button 5) to its last command,
  // then away (button 4) back to its first.
  XTestFakeMotionEvent(d, -1, list.x + list.width / 3, list.y + list.height / 2, CurrentTime);
  XFlush(d);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  for (int i = 0; i < 4; ++i) xtest::Click(d, list.x + list.width / 3, list.y + list.height / 2, 5, 0);
  EXPECT_TRUE(xtest::WaitForShot(d, shot, 10000, [&](const xtest::Shot& s) { return shows(s, last); }))
      << failed("the wheel did not scroll the list to its last command");
  for (int i = 0; i < 4; ++i) xtest::Click(d, list.x + list.width / 3, list.y + list.height / 2, 4, 0);
  EXPECT_TRUE(xtest::WaitForShot(d, shot, 10000, [&](const xtest::Shot& s) { return shows(s, first); }))
      << failed("the wheel did not scroll the list back to its first command");

  // The scroll bar at the list's right, inside its frame and edge: its thumb, just below
  // the up arrow, dragged past the list's bottom.
  const int barX = list.x + list.width - 3 - barW / 2, thumbY = list.y + 3 + barW + 4 * scale / 100;
  Drag(d, barX, thumbY, barX, list.y + list.height + 60);
  EXPECT_TRUE(xtest::WaitForShot(d, shot, 10000, [&](const xtest::Shot& s) { return shows(s, last); }))
      << failed("the thumb dragged down did not bring the last command");
  // The up arrow clicked, a row a click, until the first command shows again (six rows up;
  // a person clicks again when a click went unseen).
  bool back = false;
  for (int i = 0; i < 12 && !back; ++i) {
    xtest::Click(d, barX, list.y + 3 + barW / 2, 1, 60);
    back = xtest::WaitForShot(d, shot, 600, [&](const xtest::Shot& s) { return shows(s, first); });
  }
  EXPECT_TRUE(back) << failed("the bar's up arrow did not bring the first command back");
}

TEST_F(EditorEdits, AFlowsCommandListScrollsToItsLastWithTheWheelAndItsBar) {
  ScrollsAFlowsCommandsToItsLast(100, kPaletteEntryY);
}

TEST_F(EditorAtTwice, AFlowsCommandListScrollsToItsLastWithTheWheelAndItsBar) {
  ScrollsAFlowsCommandsToItsLast(200, kPaletteEntryY200);
}

TEST_F(EditorEdits, TheFlowPagesCommandButtonOpensTheCommandDialogAndEscClosesIt) {
  OpensTheCommandDialogFromTheFlowPage(100, kPaletteEntryY);
}

TEST_F(EditorAtTwice, TheFlowPagesCommandButtonOpensTheCommandDialogAndEscClosesIt) {
  OpensTheCommandDialogFromTheFlowPage(200, kPaletteEntryY200);
}

}  // namespace
// The world map window as a person uses it: opened from the stage window's menu (Alt+P,
// W) in front of the hidden stage window, with the map chip palette, then the event
// palette (Alt+P, E in its own menu), both compared with reference screenshots.
class WorldMapEdits : public EditorEdits {
 protected:
  explicit WorldMapEdits(const char* screen = "1024x768x24") : EditorEdits(screen) {}
  const std::string title_ = U8(u8"ワールドマップ"), chips_ = U8(u8"マップチップパレット"),
                    events_ = U8(u8"イベントパレット");
  // Alt and a letter, then the letter of the dropdown's item once it shows.
  void MenuKeys(KeySym menu, KeySym item) {
    std::vector<Window> before;
    for (const xwin::TopWindow& w : xwin::ShownTopWindows(display_)) before.push_back(w.window);
    xtest::Key(display_, XK_Alt_L, true);
    xtest::Key(display_, menu, true);
    xtest::Key(display_, menu, false);
    xtest::Key(display_, XK_Alt_L, false);
    ASSERT_TRUE(WaitUntil(10000, [&] { return xwin::NewMenuShown(display_, before); })) << "Alt dropped no menu";
    xtest::Tap(display_, item, 30);
  }
  void Still(xtest::Shot& shot) { ASSERT_TRUE(xtest::WaitForStillShot(display_, shot, 30000)); }
  void OpenWorldMap(xtest::Shot& shot, const std::string& scale) {
    StartAndSettle(scale == "200" ? std::vector<std::string>{"QM_UI_SCALE=200"} : std::vector<std::string>{}, shot);
    if (HasFatalFailure()) return;
    const sPlace stage = PlaceOf(display_, StageTitle());
    XTestFakeMotionEvent(display_, -1, stage.x + 300, stage.y + 200, CurrentTime);
    xtest::Focus(display_, stage.window);
    MenuKeys(XK_p, XK_w);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitUntil(20000, [&] { return Shown(title_) && Shown(chips_) && !Shown(StageTitle()); }))
        << "Alt+P, W opened no world map" << Errors(errors_);
    ASSERT_TRUE(SettledPlaceOf(display_, title_, map_)) << "the world map window did not settle";
    Still(shot);
    if (HasFatalFailure()) return;
    ExpectLikeReference(shot, "world-map-chips-" + scale + ".bmp");
  }
  void ShowEventPalette(xtest::Shot& shot, const std::string& scale) {
    XTestFakeMotionEvent(display_, -1, map_.x + map_.width / 2, map_.y + map_.height / 2, CurrentTime);
    xtest::Focus(display_, map_.window);
    MenuKeys(XK_p, XK_e);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitUntil(20000, [&] { return Shown(events_) && !Shown(chips_); }))
        << "Alt+P, E showed no event palette";
    Still(shot);
    if (HasFatalFailure()) return;
    ExpectLikeReference(shot, "world-map-events-" + scale + ".bmp");
  }
  void ExpectPaletteChipsAsTheMapDrawsThem(int zoom);
  sPlace map_;
};

class WorldMapAtTwice : public WorldMapEdits {
 protected:
  WorldMapAtTwice() : WorldMapEdits("2048x1536x24") {}
};

// The window refuses to be minimised; a chip picked in the palette is painted by clicks on
// the map, shown at once; Ctrl+S writes it; the close box then closes without a question
// and the stage window comes back.
TEST_F(WorldMapEdits, OpensRefusesToMinimisePaintsChipsSavesAndCloses) {
  xtest::Shot shot;
  OpenWorldMap(shot, "100");
  if (HasFatalFailure()) return;

  XIconifyWindow(display_, map_.window, DefaultScreen(display_));
  XFlush(display_);
  // Refused: the window manager may take it away for a moment, and it comes back.
  WaitUntil(3000, [&] { return !Shown(title_); });
  EXPECT_TRUE(WaitUntil(10000, [&] { return Shown(title_); })) << "the world map window was minimised";

  // The palette's chip of the second row, third column: chip type 7.
  const sPlace palette = PlaceOf(display_, chips_);
  const int pickX = palette.x + 2 * 32 + 16, pickY = palette.y + 32 + 16;
  xtest::TakeShot(display_, shot);
  const std::vector<std::uint32_t> unpicked = Spot(shot, pickX - 14, pickY);
  xtest::Click(display_, pickX, pickY);
  ASSERT_TRUE(xtest::WaitForShot(display_, shot, 10000, [&](const xtest::Shot& s) {
    return Spot(s, pickX - 14, pickY) != unpicked;
  })) << "the pick is not framed";
  // Cells (2, 3), (4, 3), (6, 3) of the map, below the menu bar and the tool bar.
  const sPlace map = PlaceOf(display_, title_);
  for (int column : {2, 4, 6}) {
    const int x = map.x + column * 32 + 16, y = map.y + kCanvasTop + 3 * 32 + 16;
    const std::vector<std::uint32_t> before = Spot(shot, x - 8, y - 8);
    xtest::Click(display_, x, y);
    ASSERT_TRUE(xtest::WaitForShot(display_, shot, 10000,
                                   [&](const xtest::Shot& s) { return Spot(s, x - 8, y - 8) != before; }))
        << "cell " << column << " not painted";
  }
  const std::string before = ReadFile(project_ / "data/WorldMap.dat");
  xtest::Focus(display_, map.window);
  xtest::Key(display_, XK_Control_L, true);
  xtest::Tap(display_, XK_s, 30);
  xtest::Key(display_, XK_Control_L, false);
  ASSERT_TRUE(WaitUntil(10000, [&] { return ReadFile(project_ / "data/WorldMap.dat") != before; }))
      << "Ctrl+S wrote nothing";
  InProject([] {
    cWorldMap saved;
    ASSERT_EQ(saved.Load("data\\WorldMap.dat"), 1);
    for (int column : {2, 4, 6}) EXPECT_EQ(saved.GetCell(column, 3), 7) << column;
  });
  xwin::CloseBox(display_, map.window);
  EXPECT_TRUE(WaitUntil(20000, [&] { return !Shown(title_) && Shown(StageTitle()); }))
      << "the stage window did not come back";
  EXPECT_FALSE(Shown(U8(u8"保存確認"))) << "a saved map was asked about";
}

// Each chip of the palette shows as the map draws its type: the inside of its palette cell
// is, dot for dot, the inside of a cell of that type on the map (one without an event:
// the sample's water, grass, road, woods and mountains), at 100 % and at 200 %.
void WorldMapEdits::ExpectPaletteChipsAsTheMapDrawsThem(int zoom) {
  cWorldMap map;
  InProject([&] { ASSERT_EQ(map.Load("data\\WorldMap.dat"), 1); });
  const sPlace palette = PlaceOf(display_, chips_), view = map_;
  xtest::Shot shot;
  xtest::TakeShot(display_, shot);
  const int cell = 32 * zoom, top = GridTop(shot, view.x + cell / 2, view.y);
  ASSERT_GE(top, 0) << "no grid on the map";
  auto inside = [&](int left, int cellTop) {
    std::vector<std::uint32_t> dots;
    for (int y = cellTop + 4 * zoom; y < cellTop + 28 * zoom; ++y)
      for (int x = left + 4 * zoom; x < left + 28 * zoom; ++x) dots.push_back(shot.At(x, y));
    return dots;
  };
  int compared = 0;
  for (int type = 0; type < std::min(map.m_vChip.Size(), 10); ++type) {
    const std::vector<std::uint32_t> chip = inside(palette.x + type % 5 * cell, palette.y + type / 5 * cell);
    int cells = 0, same = 0;
    for (int y = 0; y < 15; ++y) {
      for (int x = 0; x < 20; ++x) {
        if (map.GetCell(x, y) != type) continue;
        const bool event = std::any_of(map.m_vEvent.begin(), map.m_vEvent.end(),
                                       [&](const cWorldEvent& e) { return e.m_nX == x && e.m_nY == y; });
        if (event) continue;
        ++cells;
        same += inside(view.x + x * cell, top + y * cell) == chip ? 1 : 0;
      }
    }
    if (cells == 0) continue;
    ++compared;
    // The pointer's cell is framed on the map: the others are as the palette shows.
    EXPECT_GE(same, std::max(1, cells - 1))
        << "chip type " << type << ": " << same << " of " << cells << " cells look as the palette shows it";
  }
  EXPECT_GE(compared, 4);
}

TEST_F(WorldMapEdits, ThePaletteShowsEachChipAsTheMapDrawsIt) {
  xtest::Shot shot;
  OpenWorldMap(shot, "100");
  if (HasFatalFailure()) return;
  ExpectPaletteChipsAsTheMapDrawsThem(1);
}

TEST_F(WorldMapAtTwice, ThePaletteShowsEachChipAsTheMapDrawsIt) {
  xtest::Shot shot;
  OpenWorldMap(shot, "200");
  if (HasFatalFailure()) return;
  ExpectPaletteChipsAsTheMapDrawsThem(2);
}

// "ワールドマップの設定" from the window's menu: the height (縦幅, whose least is 15) emptied
// and 15 typed digit by digit, then Return; Ctrl+S writes a map 15 cells high.
TEST_F(WorldMapEdits, AHeightTypedDigitByDigitFromBelowItsLeastIsTheHeightTyped) {
  xtest::Shot shot;
  OpenWorldMap(shot, "100");
  if (HasFatalFailure()) return;
  const std::string settings = U8(u8"ワールドマップの設定");
  XTestFakeMotionEvent(display_, -1, map_.x + map_.width / 2, map_.y + map_.height / 2, CurrentTime);
  xtest::Focus(display_, map_.window);
  MenuKeys(XK_s, XK_w);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntil(20000, [&] { return Shown(settings); })) << "Alt+S, W opened no settings";
  sPlace dialog;
  ASSERT_TRUE(SettledPlaceOf(display_, settings, dialog)) << "the settings did not settle";
  // The height's edit at (154, 7), 36 x 12 units, clicked twice, emptied and typed into.
  const int heightX = dialog.x + (154 + 18) * 6 / 4, heightY = dialog.y + (7 + 6) * 12 / 8;
  for (int i = 0; i < 2; ++i) {
    xtest::Click(display_, heightX, heightY);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  xtest::Tap(display_, XK_End);
  for (int i = 0; i < 4; ++i) xtest::Tap(display_, XK_BackSpace, 30);
  xtest::Tap(display_, XK_1, 30);
  xtest::Tap(display_, XK_5, 30);
  xtest::Tap(display_, XK_Return);
  ASSERT_TRUE(WaitUntil(20000, [&] { return !Shown(settings); })) << "Return did not close the settings";
  const std::string before = ReadFile(project_ / "data/WorldMap.dat");
  int height = 0;
  EXPECT_TRUE(WaitUntil(20000, [&] {
    xtest::Focus(display_, map_.window);
    xtest::Key(display_, XK_Control_L, true);
    xtest::Tap(display_, XK_s, 30);
    xtest::Key(display_, XK_Control_L, false);
    if (!WaitUntil(3000, [&] { return ReadFile(project_ / "data/WorldMap.dat") != before; })) return false;
    InProject([&] {
      cWorldMap saved;
      if (saved.Load("data\\WorldMap.dat") == 1) height = saved.m_nHeight;
    });
    return true;
  })) << "Ctrl+S wrote nothing";
  EXPECT_EQ(height, 15);
}

TEST_F(WorldMapEdits, ShowsTheWorldMapWithItsEventPalette) {
  xtest::Shot shot;
  OpenWorldMap(shot, "100");
  if (HasFatalFailure()) return;
  ShowEventPalette(shot, "100");
}

TEST_F(WorldMapAtTwice, ShowsTheWorldMapAndItsPalettesAtTwiceTheSize) {
  xtest::Shot shot;
  OpenWorldMap(shot, "200");
  if (HasFatalFailure()) return;
  ShowEventPalette(shot, "200");
}

// At 200 %, as a person works: the event layer's button, an event placed by a click on the
// map (its dialog closed with Return), then the chip layer's button; Ctrl+S, the pointer
// still over that button, writes the map with the event. A cell painted next, a chip then
// picked in the map chip palette (the palette has the keyboard): Ctrl+S with the pointer
// over the palette writes the map with the painted cell.
TEST_F(WorldMapAtTwice, CtrlSAfterALayerSwitchAndInThePaletteSavesTheMap) {
  xtest::Shot shot;
  OpenWorldMap(shot, "200");
  if (HasFatalFailure()) return;
  constexpr int z = 2;
  // The mode buttons after the save, undo and redo buttons and two separators of the map's
  // tool bar, below its menu bar.
  const int barY = map_.y + (20 + 14) * z, chipX = map_.x + 96 * z, eventX = map_.x + 119 * z;
  xtest::Click(display_, eventX, barY);
  ASSERT_TRUE(WaitUntil(20000, [&] { return Shown(events_) && !Shown(chips_); })) << "no event layer";
  const std::string dialog = U8(u8"イベント");
  const int cellX = map_.x + (5 * 32 + 16) * z, cellY = map_.y + (kCanvasTop + 5 * 32 + 16) * z;
  xtest::Click(display_, cellX, cellY);
  ASSERT_TRUE(WaitUntil(20000, [&] { return Shown(dialog); })) << "no event dialog" << Errors(errors_);
  sPlace place;
  ASSERT_TRUE(SettledPlaceOf(display_, dialog, place));
  xtest::Focus(display_, place.window);
  xtest::Tap(display_, XK_Return);
  ASSERT_TRUE(WaitUntil(10000, [&] { return !Shown(dialog); })) << "Return left the event dialog open";
  xtest::Click(display_, chipX, barY);
  ASSERT_TRUE(WaitUntil(20000, [&] { return Shown(chips_) && !Shown(events_); })) << "no chip layer";
  Still(shot);
  if (HasFatalFailure()) return;
  const fs::path file = project_ / "data/WorldMap.dat";
  auto save = [&] {
    const std::string before = ReadFile(file);
    xtest::Key(display_, XK_Control_L, true);
    xtest::Tap(display_, XK_s, 30);
    xtest::Key(display_, XK_Control_L, false);
    return WaitUntil(10000, [&] { return ReadFile(file) != before; });
  };
  ASSERT_TRUE(save()) << "Ctrl+S after the chip layer's button wrote nothing";
  InProject([] {
    cWorldMap saved;
    ASSERT_EQ(saved.Load("data\\WorldMap.dat"), 1);
    EXPECT_TRUE(saved.HasEventAt(5, 5)) << "the placed event was not saved";
  });

  // Chip type 5 (the second row's first) painted on the water of cell (2, 2), then chip
  // type 7 picked in the palette.
  const sPlace palette = PlaceOf(display_, chips_);
  xtest::Click(display_, palette.x + 16 * z, palette.y + (32 + 16) * z);
  Still(shot);
  const int paintX = map_.x + (2 * 32 + 16) * z, paintY = map_.y + (kCanvasTop + 2 * 32 + 16) * z;
  const std::vector<std::uint32_t> unpainted = Spot(shot, paintX - 8 * z, paintY - 8 * z);
  xtest::Click(display_, paintX, paintY);
  ASSERT_TRUE(xtest::WaitForShot(display_, shot, 10000, [&](const xtest::Shot& s) {
    return Spot(s, paintX - 8 * z, paintY - 8 * z) != unpainted;
  })) << "cell (2, 2) not painted";
  xtest::Click(display_, palette.x + (2 * 32 + 16) * z, palette.y + (32 + 16) * z);
  Still(shot);
  ASSERT_TRUE(save()) << "Ctrl+S in the map chip palette wrote nothing";
  InProject([] {
    cWorldMap saved;
    ASSERT_EQ(saved.Load("data\\WorldMap.dat"), 1);
    EXPECT_EQ(saved.GetCell(2, 2), 5);
  });
}

// A press on a cell of the event layer right after the pointer moved there (the window
// still busy with the move when it comes), moved on a cell before its release, with the
// keyboard in the map window: one event dialog opens, and Esc closes it, leaving none
// behind the map.
TEST_F(WorldMapEdits, APressRightAfterAMoveOpensOneEventDialog) {
  xtest::Shot shot;
  OpenWorldMap(shot, "100");
  if (HasFatalFailure()) return;
  ShowEventPalette(shot, "100");
  if (HasFatalFailure()) return;
  const int x = map_.x + 5 * 32 + 16, y = map_.y + kCanvasTop + 5 * 32 + 16;
  XTestFakeMotionEvent(display_, -1, x - 96, y - 64, CurrentTime);
  xtest::Focus(display_, map_.window);
  ASSERT_TRUE(WaitUntil(10000, [&] { return xtest::KeyboardFocus(display_) == map_.window; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  XFlush(display_);
  std::this_thread::sleep_for(std::chrono::milliseconds(80));
  XTestFakeMotionEvent(display_, -1, x + 32, y, CurrentTime);
  XFlush(display_);
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  XFlush(display_);
  const std::string dialog = U8(u8"イベント");
  ASSERT_TRUE(WaitUntil(20000, [&] { return Shown(dialog); })) << "no event dialog" << Errors(errors_);
  sPlace place;
  ASSERT_TRUE(SettledPlaceOf(display_, dialog, place));
  EXPECT_EQ(xwin::CountShown(display_, DefaultRootWindow(display_), dialog), 1);
  xtest::Focus(display_, place.window);
  xtest::Tap(display_, XK_Escape);
  EXPECT_TRUE(WaitUntil(10000, [&] { return !Shown(dialog); })) << "an event dialog stayed after Esc";
}
