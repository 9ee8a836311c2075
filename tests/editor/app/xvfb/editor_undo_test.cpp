// The keys of a right-drag selection as a person uses them on the real editor, on a
// private X display with X events, on a stage one undo step deep (as a new project's): a
// floor of blocks painted with the pen, part of it erased with Q and with Shift+Q while
// the right button is held, each undone with Ctrl+Z and redone with Ctrl+Y; a character
// placed and turned with R, undone and redone; the floor saved whole with Ctrl+S. Every
// wait is for what the display shows or the file holds, with a deadline. Skipped without
// Xvfb, XTest or twm.
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/stage/stage.h"

// Xlib's macros last.
#include "editor/app/xvfb/editor_display.h"

using namespace editor_display;

namespace {

constexpr const char* kCommonCharas =
    "\x5B\xE3\x82\xB3\xE3\x83\xA2\xE3\x83\xB3\x5D\xE3\x82\xAD\xE3\x83\xA3\xE3\x83\xA9\xE3\x83\x91\xE3\x83\xAC\xE3"
    "\x83\x83\xE3\x83\x88";  // [コモン]キャラパレット
// At 100 %: the canvas's top in the stage window (below the menu and tool bars), and the
// second entry of a palette window.
constexpr int kCanvasTop = 48;
constexpr int kEntryX = 48, kEntryY = 70;
// The floor's row of the canvas and its first column: sky in the sample's meadow.
constexpr int kRow = 4, kColumn = 3, kFloor = 5;
constexpr char kMeadowFile[] = "data/stg4/Meadow.stg4_691";

class EditorSelectionKeys : public EditorOnDisplay {
 protected:
  void SetUp() override {
    EditorOnDisplay::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // One step deep, as the stage of a new project.
    InProject([this] {
      cStage stage;
      ASSERT_EQ(stage.Load(kStagePath), 1);
      stage.m_nUndoDepth = 1;
      ASSERT_EQ(stage.Save(kStagePath), 1);
      original_ = ReadFile(kMeadowFile);
      for (const cEdBlock& block : std::as_const(stage.m_vBlock)) blocks_.push_back(block.m_sGraphic);
    });
  }

  // The inside of a cell of the canvas (its frame's dots left out), from the shot.
  std::vector<std::uint32_t> Cell(const xtest::Shot& s, int column) const {
    std::vector<std::uint32_t> dots;
    const int left = stage_.x + column * 32, top = stage_.y + kCanvasTop + kRow * 32;
    for (int y = top + 3; y < top + 29; ++y)
      for (int x = left + 3; x < left + 29; ++x) dots.push_back(s.At(x, y));
    return dots;
  }
  std::pair<int, int> Middle(int column) const {
    return {stage_.x + column * 32 + 16, stage_.y + kCanvasTop + kRow * 32 + 16};
  }
  // Waits until the cells show the looks (column kColumn + k shows looks[k]).
  bool Shows(const std::vector<std::vector<std::uint32_t>>& looks, int first = kColumn) {
    xtest::Shot shot;
    return xtest::WaitForShot(display_, shot, 10000, [&](const xtest::Shot& s) {
      for (size_t k = 0; k < looks.size(); ++k) {
        if (Cell(s, first + static_cast<int>(k)) != looks[k]) return false;
      }
      return true;
    });
  }
  // The pointer away from the cells looked at (over the canvas's last cells, so that the
  // stage window keeps the keyboard), then Ctrl and a key.
  void CtrlKey(KeySym key) {
    xtest::MoveTo(display_, stage_.x + 600, stage_.y + kCanvasTop + 440);
    xtest::Focus(display_, stage_.window);
    xtest::Key(display_, XK_Control_L, true);
    xtest::Tap(display_, key);
    xtest::Key(display_, XK_Control_L, false);
  }
  // A click on a palette window's second entry, until it shows picked.
  void PickSecondEntry(const char* palette) {
    const sPlace at = PlaceOf(display_, palette);
    ASSERT_NE(at.window, 0u) << palette;
    const int x = at.x + kEntryX, y = at.y + kEntryY;
    xtest::Shot shot;
    xtest::TakeShot(display_, shot);
    const std::vector<std::uint32_t> unpicked = Spot(shot, x - 14, y);
    xtest::Click(display_, x, y);
    ASSERT_TRUE(xtest::WaitForShot(display_, shot, 10000, [&](const xtest::Shot& s) {
      return Spot(s, x - 14, y) != unpicked;
    })) << "the entry was not picked";
  }
  // A right-drag from one cell to another with a key pressed while the button is held.
  void SelectAndKey(int from, int to, KeySym key, bool shift) {
    if (shift) xtest::Key(display_, XK_Shift_L, true);
    const auto [fx, fy] = Middle(from);
    const auto [tx, ty] = Middle(to);
    xtest::Button(display_, fx, fy, true, 3);
    xtest::MoveTo(display_, (fx + tx) / 2, fy);
    xtest::MoveTo(display_, tx, ty);
    xtest::Tap(display_, key);
    xtest::Button(display_, tx, ty, false, 3);
    if (shift) xtest::Key(display_, XK_Shift_L, false);
    xtest::MoveTo(display_, stage_.x + 600, stage_.y + kCanvasTop + 440);
  }

  sPlace stage_;
  std::string original_;
  std::vector<int> blocks_;  // the stage's block graphics before the edits
};

TEST_F(EditorSelectionKeys, QAndShiftQAndROnARightDragSelectionAreUndoneAndRedone) {
  ASSERT_NE(StartEditor(), 0u);
  ASSERT_TRUE(SettledPlaceOf(display_, StageTitle(), stage_));
  xtest::Shot shot;
  xtest::TakeShot(display_, shot);
  std::vector<std::vector<std::uint32_t>> sky, painted;
  for (int k = 0; k < kFloor; ++k) sky.push_back(Cell(shot, kColumn + k));
  PickSecondEntry(kCommonBlocks);
  if (HasFatalFailure()) return;

  // The floor: one stroke of the pen over five cells.
  {
    const auto [x, y] = Middle(kColumn);
    xtest::Button(display_, x, y, true);
    for (int k = 1; k < kFloor; ++k) xtest::MoveTo(display_, Middle(kColumn + k).first, y);
    xtest::Button(display_, Middle(kColumn + kFloor - 1).first, y, false);
    xtest::MoveTo(display_, stage_.x + 600, stage_.y + kCanvasTop + 440);
  }
  ASSERT_TRUE(xtest::WaitForShot(display_, shot, 10000, [&](const xtest::Shot& s) {
    for (int k = 0; k < kFloor; ++k) {
      if (Cell(s, kColumn + k) == sky[static_cast<size_t>(k)]) return false;
    }
    return true;
  })) << "the floor was not painted";
  for (int k = 0; k < kFloor; ++k) painted.push_back(Cell(shot, kColumn + k));
  // The floor with its three middle cells erased.
  const std::vector<std::vector<std::uint32_t>> gap = {painted[0], sky[1], sky[2], sky[3], painted[4]};

  for (const bool shift : {false, true}) {
    SCOPED_TRACE(shift ? "Shift+Q" : "Q");
    // The drag goes the other way with Shift, so that the two presses make no double click.
    SelectAndKey(shift ? kColumn + 3 : kColumn + 1, shift ? kColumn + 1 : kColumn + 3, XK_q, shift);
    ASSERT_TRUE(Shows(gap)) << "Q did not erase the selection";
    CtrlKey(XK_z);
    ASSERT_TRUE(Shows(painted)) << "Ctrl+Z did not bring the erased cells back";
    CtrlKey(XK_y);
    ASSERT_TRUE(Shows(gap)) << "Ctrl+Y did not erase them again";
    CtrlKey(XK_z);
    ASSERT_TRUE(Shows(painted));
  }

  // A character placed on the chara layer (Space, again while the palette of the layer
  // does not show: a busy machine may hand the key to the window before it has the
  // keyboard), and turned with R.
  const auto shownWindows = [this] {
    std::string shown;
    for (const xwin::TopWindow& w : xwin::ShownTopWindows(display_)) shown += "[" + TitleOf(display_, w.window) + "]";
    return shown + " keyboard " + std::to_string(xtest::KeyboardFocus(display_));
  };
  const bool charaLayer = WaitUntil(60000, [&] {
    xtest::MoveTo(display_, stage_.x + stage_.width / 2, stage_.y + stage_.height / 2);
    xtest::Focus(display_, stage_.window);
    xtest::Tap(display_, XK_space);
    return WaitUntil(4000, [&] { return Shown(kCommonCharas); });
  });
  ASSERT_TRUE(charaLayer) << "no chara palette after Space; shown: " << shownWindows();
  PickSecondEntry(kCommonCharas);
  if (HasFatalFailure()) return;
  const int at = kColumn + kFloor + 1;
  xtest::TakeShot(display_, shot);
  const std::vector<std::uint32_t> empty = Cell(shot, at);
  xtest::Click(display_, Middle(at).first, Middle(at).second);
  xtest::MoveTo(display_, stage_.x + 600, stage_.y + kCanvasTop + 440);
  ASSERT_TRUE(xtest::WaitForShot(display_, shot, 10000, [&](const xtest::Shot& s) { return Cell(s, at) != empty; }))
      << "no character placed";
  const std::vector<std::uint32_t> placed = Cell(shot, at);
  SelectAndKey(at, at, XK_r, false);
  ASSERT_TRUE(xtest::WaitForShot(display_, shot, 10000, [&](const xtest::Shot& s) { return Cell(s, at) != placed; }))
      << "R did not turn the character";
  const std::vector<std::uint32_t> turned = Cell(shot, at);
  CtrlKey(XK_z);
  EXPECT_TRUE(Shows({placed}, at)) << "Ctrl+Z did not turn it back";
  CtrlKey(XK_y);
  EXPECT_TRUE(Shows({turned}, at)) << "Ctrl+Y did not turn it again";

  // Saved, the stage holds the whole floor: five blocks more in a row than before.
  CtrlKey(XK_s);
  std::set<int> added;
  ASSERT_TRUE(WaitUntil(20000, [&] {
    bool saved = false;
    InProject([&] {
      if (ReadFile(kMeadowFile) == original_) return;
      cStage after;
      saved = after.Load(kStagePath) == 1 && static_cast<size_t>(after.m_vBlock.Size()) == blocks_.size();
      added.clear();
      for (size_t i = 0; saved && i < blocks_.size(); ++i) {
        if (std::as_const(after.m_vBlock)[i].m_sGraphic != blocks_[i]) added.insert(static_cast<int>(i));
      }
    });
    return saved;
  })) << "Ctrl+S wrote no stage";
  ASSERT_EQ(added.size(), static_cast<size_t>(kFloor));
  EXPECT_EQ(*added.rbegin() - *added.begin(), kFloor - 1) << "the blocks stand in one row";
}

}  // namespace
