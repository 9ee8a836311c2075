// Drags on the real editor as a person makes them, under Xvfb with twm (whose keyboard
// focus follows the pointer, as the window under a held pointer takes the keys on many
// desktops): every drag of the stage window and of the world map, with both buttons and on
// every layer, let go over the window's own scroll bar, over a palette window of the
// program, over the bare desktop and beyond the screen's edge. Each ends where it is let go:
// what it drew is what the same drag draws let go at the nearest cell of the view, the
// window under the pointer takes no click, and once the pointer is back over the view no
// drag follows it. A press beside the world map's view (the corner between its scroll
// bars) paints nothing, nor do the moves that come with its button held.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "data/stage/stage.h"
#include "data/stage/worldmap.h"

// Xlib's macros last.
#include "editor/app/xvfb/editor_display.h"

using namespace editor_display;

namespace {

std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// At 100 %: the cells' size, and the view's top in the stage window and the world map
// window (below the menu bar and the tool bar). Both views show 20 x 15 cells, and the
// stage and the map the tests make are as large: no drag scrolls them.
constexpr int kCell = 32;
constexpr int kViewTop = 48;
constexpr int kColumns = 20, kRows = 15;
// The frame of a selection while it is dragged, and the pen's frame at the pointer.
constexpr std::uint32_t kSelectFrame = 0xFF0080, kPenFrame = 0x8000FF;
// Where the pointer rests between drags: (10, 7), whose pen frame (9 x 1 or 1 x 7 cells
// after a selection) shows whole in the view.
constexpr int kRestX = 10, kRestY = 7;

enum class eLetGo { OwnWindow, Palette, Desktop, ScreenEdge };

const char* NameOf(eLetGo place) {
  switch (place) {
    case eLetGo::OwnWindow:
      return "the window's own scroll bar";
    case eLetGo::Palette:
      return "a palette window";
    case eLetGo::Desktop:
      return "the desktop";
    case eLetGo::ScreenEdge:
      return "beyond the screen's edge";
  }
  return "";
}

// A drag of a table: the tool ('N' the normal pen or the map's chips, 'L' the line, 'R' the
// rectangle, all with the left button; 'S' a selection with the right), the cell pressed
// and where it is let go. Over the window's own scroll bar or a palette window it goes right
// along the row, over the desktop below the window down the column, beyond the screen's
// edge left along the row: the nearest cell is the row's last, the column's last or the
// row's first.
struct sDrag {
  char tool;
  int x, y;
  eLetGo place;
};

std::string Describe(const sDrag& d) {
  return std::string("tool ") + d.tool + " from (" + std::to_string(d.x) + ", " + std::to_string(d.y) +
         ") let go over " + NameOf(d.place);
}

// The cell of the view nearest to where the drag is let go.
std::pair<int, int> NearestCell(const sDrag& d) {
  switch (d.place) {
    case eLetGo::OwnWindow:
    case eLetGo::Palette:
      return {kColumns - 1, d.y};
    case eLetGo::Desktop:
      return {d.x, kRows - 1};
    case eLetGo::ScreenEdge:
      return {0, d.y};
  }
  return {d.x, d.y};
}

// The cells from the one pressed to the nearest one: what the normal pen, the line and
// the rectangle paint (a straight row or column), and what a selection takes.
std::vector<std::pair<int, int>> Span(const sDrag& d) {
  const auto [ex, ey] = NearestCell(d);
  std::vector<std::pair<int, int>> cells;
  for (int y = std::min(d.y, ey); y <= std::max(d.y, ey); ++y)
    for (int x = std::min(d.x, ex); x <= std::max(d.x, ex); ++x) cells.emplace_back(x, y);
  return cells;
}

// The dots inside a cell of the view (top left at left, top), its grid lines left out: an
// item's chip fills a corner of it alone.
std::vector<std::uint32_t> CellPicture(const xtest::Shot& s, int left, int top, int x, int y) {
  std::vector<std::uint32_t> dots;
  for (int j = 2; j < kCell - 2; ++j)
    for (int i = 2; i < kCell - 2; ++i) dots.push_back(s.At(left + x * kCell + i, top + y * kCell + j));
  return dots;
}

// The frames of a colour in the view: the rectangle their dots take, in cells (rounded);
// 0 x 0 when none shows.
std::pair<int, int> FrameCells(const xtest::Shot& s, int left, int top, std::uint32_t colour) {
  int x0 = s.width, y0 = s.height, x1 = -1, y1 = -1;
  for (int y = top; y < top + kRows * kCell; ++y) {
    for (int x = left; x < left + kColumns * kCell; ++x) {
      if (s.At(x, y) != colour) continue;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return {0, 0};
  return {(x1 - x0 + kCell / 2) / kCell, (y1 - y0 + kCell / 2) / kCell};
}

// The window's drags let go at each place: along rows 0 to 6 right of column 11 and left
// of column 8, down columns 1 to 5 below row 8, none painting where another paints; the
// selections last, each over cells a drag painted (the pen then holds the selection).
const sDrag kStageDrags[] = {
    {'N', 11, 0, eLetGo::Palette},   {'L', 11, 1, eLetGo::Palette},   {'R', 11, 4, eLetGo::Palette},
    {'N', 11, 2, eLetGo::OwnWindow}, {'L', 11, 3, eLetGo::OwnWindow}, {'R', 11, 6, eLetGo::OwnWindow},
    {'N', 1, 8, eLetGo::Desktop},    {'L', 3, 8, eLetGo::Desktop},    {'R', 5, 8, eLetGo::Desktop},
    {'N', 8, 0, eLetGo::ScreenEdge}, {'L', 8, 1, eLetGo::ScreenEdge}, {'R', 8, 2, eLetGo::ScreenEdge},
    {'S', 11, 0, eLetGo::Palette},   {'S', 11, 2, eLetGo::OwnWindow}, {'S', 1, 8, eLetGo::Desktop},
    {'S', 8, 0, eLetGo::ScreenEdge},
};

// The world map's: the chips painted with the left button, a selection with the right
// (the chip palette stands beside the view's first row alone).
const sDrag kMapDrags[] = {
    {'N', 11, 0, eLetGo::Palette},   {'N', 11, 2, eLetGo::OwnWindow}, {'N', 3, 8, eLetGo::Desktop},
    {'N', 8, 4, eLetGo::ScreenEdge}, {'S', 11, 0, eLetGo::Palette},   {'S', 11, 2, eLetGo::OwnWindow},
    {'S', 3, 8, eLetGo::Desktop},    {'S', 8, 4, eLetGo::ScreenEdge},
};

// The editor on a stage of 20 x 15 empty cells but for the player at (19, 7), and a world
// map as large with one chip everywhere and no event.
class EditorDrags : public EditorOnDisplay {
 protected:
  void SetUp() override {
    EditorOnDisplay::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    InProject([] {
      cStage stage;
      ASSERT_EQ(stage.Load(kStagePath), 1);
      int32_t px = -1, py = -1;
      stage.FindPlayer(&px, &py);
      ASSERT_GE(px, 0);
      const cEdChara player = std::as_const(stage.m_vChara)[static_cast<size_t>(stage.CellIndex(px, py))];
      ASSERT_EQ(stage.SetSize(kColumns, kRows, 0, 0), 1);
      for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kColumns; ++x) {
          const auto i = static_cast<size_t>(stage.CellIndex(x, y));
          cEdBlock block;
          block.SetDefault();
          stage.m_vBlock.Set(i, block);
          cEdChara chara;
          chara.SetEmpty();
          stage.m_vChara.Set(i, x == kColumns - 1 && y == kRestY ? player : chara);
          cEdItem item;
          item.SetDefault();
          stage.m_vItem.Set(i, item);
        }
      }
      ASSERT_EQ(stage.Save(kStagePath), 1);
      cWorldMap map;
      ASSERT_EQ(map.Load(kMapPath), 1);
      ASSERT_EQ(map.SetSize(kColumns, kRows), 1);
      map.m_vEvent.clear();
      for (size_t i = 0; i < map.m_vCell.size(); ++i) map.m_vCell[i] = 1;
      ASSERT_EQ(map.Save(kMapPath), 1);
    });
  }

  // The stage's cells that hold something on a layer (0 blocks, 1 charas, 2 items), as saved.
  std::set<std::pair<int, int>> SavedCells(int layer) {
    std::set<std::pair<int, int>> cells;
    InProject([&] {
      cStage stage;
      if (stage.Load(kStagePath) != 1) return;
      for (int y = 0; y < stage.m_nHeight; ++y) {
        for (int x = 0; x < stage.m_nWidth; ++x) {
          const auto i = static_cast<size_t>(stage.CellIndex(x, y));
          const bool held = layer == 0   ? !std::as_const(stage.m_vBlock)[i].IsEmpty()
                            : layer == 1 ? !std::as_const(stage.m_vChara)[i].IsEmpty()
                                         : !std::as_const(stage.m_vItem)[i].IsEmpty();
          if (held) cells.emplace(x, y);
        }
      }
    });
    return cells;
  }

  // The middle of a cell of the view whose top left is at (left, top).
  static std::pair<int, int> CellPoint(int left, int top, int x, int y) {
    return {left + x * kCell + kCell / 2, top + y * kCell + kCell / 2};
  }

  // Where a drag of the view (top left at left, top) in the window is let go: over a
  // palette, over the one beside the row.
  std::pair<int, int> LetGoPoint(const sDrag& d, const sPlace& window, const std::vector<sPlace>& palettes, int left,
                                 int top) {
    const auto [cx, cy] = CellPoint(left, top, d.x, d.y);
    switch (d.place) {
      case eLetGo::OwnWindow:
        return {left + kColumns * kCell + 8, cy};
      case eLetGo::Palette:
        for (const sPlace& p : palettes) {
          if (cy >= p.y && cy < p.y + p.height) return {p.x + 40, cy};
        }
        return {palettes.front().x + 40, cy};
      case eLetGo::Desktop:
        return {cx, window.y + window.height + 16};
      case eLetGo::ScreenEdge:
        return {-300, cy};
    }
    return {cx, cy};
  }

  // The pointer pressed at (x0, y0) with a button, moved in steps of 10 dots to (x1, y1) and
  // let go there once the window manager has handled the way there (the window under the
  // pointer then has the keyboard, where there is one).
  void DragTo(unsigned button, int x0, int y0, int x1, int y1) {
    xtest::MoveTo(display_, x0, y0);
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XFlush(display_);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) / 10;
    for (int i = 1; i <= steps; ++i) {
      XTestFakeMotionEvent(display_, -1, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, CurrentTime);
      XFlush(display_);
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    xtest::MoveTo(display_, x1, y1);
    int px = 0, py = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    Window root = 0, child = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &px, &py, &wx, &wy, &mask);
    // The window under the pointer takes the keyboard, as the desktop whose keyboard follows
    // the pointer gives it (or a person's click elsewhere with the other hand).
    if (const Window under = xtest::TopAt(display_, px, py)) {
      xtest::Focus(display_, under);
      EXPECT_TRUE(WaitUntil(10000, [&] { return xtest::KeyboardIsAt(display_, px, py); }))
          << "the window under the pointer did not take the keyboard";
    }
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    XFlush(display_);
  }

  // A tool of the pen chosen on the palette's tool bar (普通, 直線, 矩形 from its left; the
  // normal pen for a selection, whose frame then shows the pen's size).
  void ChooseTool(const sPlace& palette, char tool) {
    const int index = tool == 'L' ? 1 : tool == 'R' ? 2 : 0;
    xtest::Click(display_, palette.x + index * 23 + 11, palette.y + 38);
  }
  // The windows shown but tooltips, in no order (the window with the keyboard comes up).
  std::vector<Window> ShownWindows() {
    std::vector<Window> shown;
    for (const xwin::TopWindow& w : xwin::ShownTopWindows(display_)) {
      if (!xwin::IsTooltip(display_, w.window)) shown.push_back(w.window);
    }
    std::sort(shown.begin(), shown.end());
    return shown;
  }
  // The screen once it holds still (two shots alike in a row).
  void StillShot(xtest::Shot& shot) {
    EXPECT_TRUE(xtest::WaitForStillShot(display_, shot, 10000)) << "the screen did not hold still";
  }

  // The drags of a table on the view (top left at left, top) of the window, each followed by
  // the pointer's rest on the view: a drag with the left button shows its cells painted,
  // the right's selection shows as the pen's frame of its size and no selection follows
  // the pointer. The window under the pointer where a drag was let go took no click: no
  // window opened, and the palette shows what it showed. The tool is chosen on the first
  // palette's tool bar where tools is true (the world map has its chips alone). The cells
  // painted are added to painted.
  void DragTable(const std::vector<sDrag>& drags, const std::string& title,
                 const std::vector<std::string>& paletteTitles, bool tools, std::set<std::pair<int, int>>& painted) {
    const sPlace window = PlaceOf(display_, title);
    ASSERT_NE(window.window, 0u) << title;
    std::vector<sPlace> palettes;
    for (const std::string& p : paletteTitles) {
      palettes.push_back(PlaceOf(display_, p));
      ASSERT_NE(palettes.back().window, 0u) << p;
    }
    const int left = window.x, top = window.y + kViewTop;
    const auto [restX, restY] = CellPoint(left, top, kRestX, kRestY);
    xtest::Shot before;
    xtest::MoveTo(display_, restX, restY);
    ASSERT_TRUE(xtest::TakeShot(display_, before));
    char tool = 0;
    for (const sDrag& d : drags) {
      SCOPED_TRACE(Describe(d));
      const char pen = d.tool == 'S' ? 'N' : d.tool;
      if (tools && pen != tool) ChooseTool(palettes.front(), tool = pen);
      const auto [x0, y0] = CellPoint(left, top, d.x, d.y);
      const auto [x1, y1] = LetGoPoint(d, window, palettes, left, top);
      if (d.place == eLetGo::Desktop) {
        ASSERT_EQ(xtest::TopAt(display_, x1, y1), 0u) << "no bare desktop below the window";
      }
      if (d.place == eLetGo::Palette) {
        ASSERT_TRUE(std::any_of(palettes.begin(), palettes.end(), [&](const sPlace& p) {
          return x1 >= p.x && x1 < p.x + p.width && y1 >= p.y && y1 < p.y + p.height;
        })) << "no palette stands beside the row";
      }
      xtest::Shot start;
      StillShot(start);
      const std::vector<Window> shown = ShownWindows();
      DragTo(d.tool == 'S' ? 3 : 1, x0, y0, x1, y1);
      xtest::MoveTo(display_, restX, restY);
      const std::vector<std::pair<int, int>> span = Span(d);
      xtest::Shot shot;
      if (d.tool == 'S') {
        const std::pair<int, int> size{NearestCell(d).first == d.x ? 1 : static_cast<int>(span.size()),
                                       NearestCell(d).second == d.y ? 1 : static_cast<int>(span.size())};
        EXPECT_TRUE(xtest::WaitForShot(display_, shot, 10000,
                                       [&](const xtest::Shot& s) {
                                         return FrameCells(s, left, top, kSelectFrame) == std::pair{0, 0} &&
                                                FrameCells(s, left, top, kPenFrame) == size;
                                       }))
            << "the selection did not end where it was let go: a selection frame of "
            << FrameCells(shot, left, top, kSelectFrame).first << " x "
            << FrameCells(shot, left, top, kSelectFrame).second << " cells, a pen of "
            << FrameCells(shot, left, top, kPenFrame).first << " x " << FrameCells(shot, left, top, kPenFrame).second;
        // Q acts on a running selection alone: it erases nothing now.
        xtest::Focus(display_, window.window);
        xtest::Tap(display_, XK_q, 30);
      } else {
        painted.insert(span.begin(), span.end());
        EXPECT_TRUE(xtest::WaitForShot(display_, shot, 10000, [&](const xtest::Shot& s) {
          return std::all_of(span.begin(), span.end(), [&](const std::pair<int, int>& c) {
            return CellPicture(s, left, top, c.first, c.second) != CellPicture(before, left, top, c.first, c.second);
          });
        })) << "the drag did not paint every cell up to the nearest one";
      }
      EXPECT_EQ(ShownWindows(), shown) << "a window opened or went: the window under the pointer took a click";
    }
  }

  // Ctrl+S in the window until the test holds for what is saved.
  bool SaveUntil(Window window, int restX, int restY, const std::function<bool()>& saved) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      xtest::MoveTo(display_, restX, restY);
      xtest::Focus(display_, window);
      xtest::Key(display_, XK_Control_L, true);
      xtest::Tap(display_, XK_s);
      xtest::Key(display_, XK_Control_L, false);
      if (WaitUntil(10000, saved)) return true;
    }
    return false;
  }

  // The world map window opened from the stage window's menu (Alt+P, W), with its chip
  // palette, and a chip picked there (the second row's third, type 7).
  void OpenWorldMap(sPlace& map, sPlace& chips) {
    const Window stage = StartEditor();
    ASSERT_NE(stage, 0u);
    Point(stage);
    MenuCommand(stage, XK_p, XK_w);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitUntil(20000, [&] { return Shown(kMapTitle) && Shown(kChipsTitle) && !Shown(StageTitle()); }))
        << "Alt+P, W opened no world map" << Errors(errors_);
    ASSERT_TRUE(SettledPlaceOf(display_, kMapTitle, map));
    ASSERT_TRUE(SettledPlaceOf(display_, kChipsTitle, chips));
    const int pickX = chips.x + 2 * kCell + 16, pickY = chips.y + kCell + 16;
    xtest::Shot shot;
    xtest::TakeShot(display_, shot);
    const std::vector<std::uint32_t> unpicked = Spot(shot, pickX - 14, pickY);
    xtest::Click(display_, pickX, pickY);
    ASSERT_TRUE(xtest::WaitForShot(display_, shot, 10000, [&](const xtest::Shot& s) {
      return Spot(s, pickX - 14, pickY) != unpicked;
    })) << "the chip is not framed as picked";
  }

  // The map's cells of chip type 7, as saved.
  std::set<std::pair<int, int>> SavedChips() {
    std::set<std::pair<int, int>> cells;
    InProject([&] {
      cWorldMap map;
      if (map.Load(kMapPath) != 1) return;
      for (int y = 0; y < map.m_nHeight; ++y)
        for (int x = 0; x < map.m_nWidth; ++x)
          if (map.GetCell(x, y) == 7) cells.emplace(x, y);
    });
    return cells;
  }

  void StageDragsOn(int layer);

  static constexpr char kMapPath[] = "data\\WorldMap.dat";
  const std::string kMapTitle = U8(u8"ワールドマップ"), kChipsTitle = U8(u8"マップチップパレット");
};

// Every drag of the stage window on a layer (0 blocks, 1 charas, 2 items; Space goes on to
// the next), an entry picked in the layer's common palette before them, the palettes in
// their right-click menu mode (the last button of their tool bars), where a right button's
// release over an entry of the palette that has the keyboard would open its menu. Once
// saved, the layer holds the cells its drags painted alone (a selection that still ran
// would have had Q erase its cells), and the other layers are as they were.
void EditorDrags::StageDragsOn(int layer) {
  const Window stage = StartEditor();
  ASSERT_NE(stage, 0u);
  sPlace window;
  ASSERT_TRUE(SettledPlaceOf(display_, StageTitle(), window));
  const auto [restX, restY] = CellPoint(window.x, window.y + kViewTop, kRestX, kRestY);
  xtest::Shot shot;
  const sPlace blocks = PlaceOf(display_, kCommonBlocks);
  const int modeX = blocks.x + 5 * 23 + 8 + 23 + 11, modeY = blocks.y + 38;
  xtest::TakeShot(display_, shot);
  const std::vector<std::uint32_t> unpressed = Spot(shot, modeX, modeY);
  xtest::Click(display_, modeX, modeY);
  ASSERT_TRUE(xtest::WaitForShot(display_, shot, 10000, [&](const xtest::Shot& s) {
    return Spot(s, modeX, modeY) != unpressed;
  })) << "the menu mode's button did not show pressed";
  const std::string common[] = {kCommonBlocks, U8(u8"[コモン]キャラパレット"), U8(u8"[コモン]アイテムパレット")};
  const std::string own[] = {kStageBlocks, U8(u8"[ステージ]キャラパレット"), U8(u8"[ステージ]アイテムパレット")};
  for (int next = 1; next <= layer; ++next) {
    xtest::MoveTo(display_, restX, restY);
    xtest::Focus(display_, stage);
    xtest::Tap(display_, XK_space);
    ASSERT_TRUE(WaitUntil(20000, [&] { return Shown(common[next]) && Shown(own[next]); })) << "Space showed no palette";
  }
  sPlace palette, stagePalette;
  ASSERT_TRUE(SettledPlaceOf(display_, common[layer], palette));
  ASSERT_TRUE(SettledPlaceOf(display_, own[layer], stagePalette));
  // The palette's third entry picked (the charas' second is the player, of whom the stage
  // holds one): it shows framed.
  const int pickX = palette.x + 80, pickY = palette.y + 70;
  xtest::TakeShot(display_, shot);
  const std::vector<std::uint32_t> unpicked = Spot(shot, pickX - 14, pickY);
  xtest::Click(display_, pickX, pickY);
  ASSERT_TRUE(xtest::WaitForShot(display_, shot, 10000, [&](const xtest::Shot& s) {
    return Spot(s, pickX - 14, pickY) != unpicked;
  })) << "the entry is not framed as picked";
  std::set<std::pair<int, int>> painted[3];
  DragTable(std::vector<sDrag>(std::begin(kStageDrags), std::end(kStageDrags)), StageTitle(),
            {common[layer], own[layer]}, true, painted[layer]);
  if (HasFatalFailure()) return;
  painted[1].emplace(kColumns - 1, kRestY);
  EXPECT_TRUE(SaveUntil(stage, restX, restY, [&] {
    return SavedCells(0) == painted[0] && SavedCells(1) == painted[1] && SavedCells(2) == painted[2];
  })) << "the saved stage holds other cells than the drags painted";
}

// The pointer leaves the view's cells for each place beside them, where the view hears
// nothing of it, with a quick hand (its last move over a cell comes with the one off the
// view): once the screen holds still, the pen's frame is gone from the view and the status
// bar no longer names a cell (it shows what it showed before the pointer came).
TEST_F(EditorDrags, ThePensFrameGoesWhereverThePointerLeavesTheViewFor) {
  // The pointer starts in the desktop's corner, away from the program's windows: the status
  // bar names no cell.
  const int screen = DefaultScreen(display_);
  xtest::MoveTo(display_, DisplayWidth(display_, screen) - 2, DisplayHeight(display_, screen) - 2);
  const Window stage = StartEditor();
  ASSERT_NE(stage, 0u);
  sPlace window;
  ASSERT_TRUE(SettledPlaceOf(display_, StageTitle(), window));
  const int left = window.x, top = window.y + kViewTop, bottom = window.y + window.height;
  const struct {
    const char* name;
    int x, y;
  } places[] = {
      {"the window's right scroll bar", left + kColumns * kCell + 8, top + 5 * kCell},
      {"the window's bottom scroll bar", left + 5 * kCell, top + kRows * kCell + 8},
      {"the window's menu bar", left + 160, window.y + 10},
      {"the window's status bar", left + 100, bottom - 6},
  };
  // The status bar's dots, the status bar's width and its rows above the window's bottom.
  const auto status = [&](const xtest::Shot& s) {
    std::vector<std::uint32_t> dots;
    for (int y = bottom - 18; y < bottom - 2; ++y)
      for (int x = left; x < left + kColumns * kCell; ++x) dots.push_back(s.At(x, y));
    return dots;
  };
  const auto [cellX, cellY] = CellPoint(left, top, 3, 3);
  xtest::Shot shot;
  ASSERT_TRUE(xtest::WaitForStillShot(display_, shot, 10000));
  const std::vector<std::uint32_t> away = status(shot);
  for (const auto& place : places) {
    SCOPED_TRACE(place.name);
    xtest::MoveTo(display_, cellX, cellY);
    // The editor active, as a person's click on its window leaves it.
    xtest::Focus(display_, stage);
    ASSERT_TRUE(WaitUntil(10000, [&] { return xtest::KeyboardFocus(display_) == stage; }));
    ASSERT_TRUE(xtest::WaitForShot(display_, shot, 10000, [&](const xtest::Shot& s) {
      return FrameCells(s, left, top, kPenFrame) == std::pair{1, 1} && status(s) != away;
    })) << "the pen's frame or the cell's name did not show";
    // A quick hand: the move onto the next cell and the one off the view come together.
    const auto [nextX, nextY] = CellPoint(left, top, 4, 4);
    XTestFakeMotionEvent(display_, -1, nextX, nextY, CurrentTime);
    XTestFakeMotionEvent(display_, -1, place.x, place.y, CurrentTime);
    XFlush(display_);
    EXPECT_TRUE(xtest::WaitForStillShot(display_, shot, 10000));
    EXPECT_EQ(FrameCells(shot, left, top, kPenFrame), (std::pair{0, 0})) << "the pen's frame stayed";
    EXPECT_TRUE(status(shot) == away) << "the status bar still names a cell";
  }
}

TEST_F(EditorDrags, EveryStageDragOfTheBlocksEndsWhereItsButtonIsLetGo) { StageDragsOn(0); }
TEST_F(EditorDrags, EveryStageDragOfTheCharasEndsWhereItsButtonIsLetGo) { StageDragsOn(1); }
TEST_F(EditorDrags, EveryStageDragOfTheItemsEndsWhereItsButtonIsLetGo) { StageDragsOn(2); }

// Every drag of the world map (the chips with the left button, a selection with the
// right), let go at each place; saved, the map holds the chips the drags painted alone.
TEST_F(EditorDrags, EveryWorldMapDragEndsWhereItsButtonIsLetGo) {
  sPlace map, chips;
  OpenWorldMap(map, chips);
  if (HasFatalFailure()) return;
  std::set<std::pair<int, int>> painted;
  DragTable(std::vector<sDrag>(std::begin(kMapDrags), std::end(kMapDrags)), kMapTitle, {kChipsTitle}, false, painted);
  if (HasFatalFailure()) return;
  const auto [restX, restY] = CellPoint(map.x, map.y + kViewTop, kRestX, kRestY);
  EXPECT_TRUE(SaveUntil(map.window, restX, restY, [&] { return SavedChips() == painted; }))
      << "the saved map holds other chips than the drags painted";
}

// Clicks in the corner between the map's scroll bars, each moved a dot while the button is
// held (as a hand moves), after the pointer crossed the view's last cell: nothing is
// painted there, and the saved map holds the chips a click on the view painted alone.
TEST_F(EditorDrags, APressBesideTheWorldMapsViewAndItsMovesPaintNothing) {
  sPlace map, chips;
  OpenWorldMap(map, chips);
  if (HasFatalFailure()) return;
  const int left = map.x, top = map.y + kViewTop;
  const auto [lastX, lastY] = CellPoint(left, top, kColumns - 1, kRows - 1);
  const int cornerX = left + kColumns * kCell + 8, cornerY = top + kRows * kCell + 8;
  ASSERT_EQ(xtest::TopAt(display_, cornerX, cornerY), xtest::TopAt(display_, lastX, lastY))
      << "the corner is not the map window's";
  for (unsigned button : {1u, 3u}) {
    for (int click = 0; click < 3; ++click) {
      xtest::MoveTo(display_, lastX, lastY);
      xtest::MoveTo(display_, cornerX, cornerY);
      XTestFakeButtonEvent(display_, button, True, CurrentTime);
      XFlush(display_);
      for (int step = 1; step <= 3; ++step) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        XTestFakeMotionEvent(display_, -1, cornerX + step % 2, cornerY + step / 2, CurrentTime);
        XFlush(display_);
      }
      XTestFakeButtonEvent(display_, button, False, CurrentTime);
      XFlush(display_);
    }
  }
  // A click on the view's (4, 4) paints it, once everything before it is taken.
  const auto [cx, cy] = CellPoint(left, top, 4, 4);
  xtest::Shot shot;
  xtest::TakeShot(display_, shot);
  const std::vector<std::uint32_t> unpainted = Spot(shot, cx, cy);
  xtest::Click(display_, cx, cy);
  ASSERT_TRUE(xtest::WaitForShot(display_, shot, 10000, [&](const xtest::Shot& s) {
    return Spot(s, cx, cy) != unpainted;
  })) << "a click on the view painted nothing";
  const std::set<std::pair<int, int>> wanted{{4, 4}};
  std::set<std::pair<int, int>> saved;
  EXPECT_TRUE(SaveUntil(map.window, cx, cy, [&] {
    saved = SavedChips();
    return saved.count({4, 4}) != 0;
  })) << "Ctrl+S wrote no map";
  EXPECT_EQ(saved, wanted) << "a press in the corner painted";
}

}  // namespace
