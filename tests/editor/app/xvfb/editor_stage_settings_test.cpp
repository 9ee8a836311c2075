// The stage settings as a person types the stage's size, on the real editor on a private X
// display with X events: each width and height typed over the last one (a key in place of
// the selected number, so that no other text comes between) that needs other memory shows
// another memory figure. Every wait is for what the display shows, with a deadline.
// Skipped without Xvfb, XTest or twm.
#include <cstdint>
#include <string>
#include <vector>

// Xlib's macros last.
#include "editor/app/xvfb/editor_display.h"

using namespace editor_display;

namespace {

using EditorStageSettings = EditorOnDisplay;

TEST_F(EditorStageSettings, TheMemoryFigureFollowsEveryTypedWidthAndHeight) {
  const Window stage = StartEditor();
  ASSERT_NE(0u, stage);
  // "ステージ(&S)" > "ステージの設定(&E)".
  MenuCommand(stage, XK_s, XK_e);
  if (HasFatalFailure()) return;
  const std::string settings = reinterpret_cast<const char*>(u8"ステージの設定");
  ASSERT_TRUE(WaitUntil(20000, [&] { return Shown(settings); })) << "no stage settings";
  sPlace sheet;
  ASSERT_TRUE(SettledPlaceOf(display_, settings, sheet));
  const sSheetLayout basic{100, 317};
  // The memory figure (54, 56, 80 x 18 units): its first line, the memory the size takes
  // (the second, the limit, moves with the machine's free memory).
  const auto [figureX, figureY] = basic.Control(sheet, 54, 56, 80, 8);
  const int halfW = 38 * basic.bx() / 4, halfH = 7 * basic.by() / 16;
  const auto figure = [&](const xtest::Shot& s) {
    std::vector<std::uint32_t> dots;
    for (int y = figureY - halfH; y < figureY + halfH; ++y)
      for (int x = figureX - halfW; x < figureX + halfW; ++x) dots.push_back(s.At(x, y));
    return dots;
  };
  // The width (64, 23, 34 x 12 units) and the height (64, 39, 34 x 12 units). A stage's
  // rows are a power of two wide, so each width typed takes rows of another width: 20 of
  // 32 cells, 5 of 8, 3 of 4, 9 of 16, 2 of 2.
  const auto width = basic.Control(sheet, 64, 23, 34, 12), height = basic.Control(sheet, 64, 39, 34, 12);
  const struct {
    std::pair<int, int> edit;
    KeySym key;
    const char* what;
  } typed[] = {{width, XK_5, "width 5"},   {width, XK_3, "width 3"}, {height, XK_9, "height 9"},
               {height, XK_8, "height 8"}, {width, XK_9, "width 9"}, {width, XK_2, "width 2"}};
  xtest::Shot shot;
  xtest::TakeShot(display_, shot);
  std::vector<std::uint32_t> last = figure(shot);
  for (const auto& t : typed) {
    SCOPED_TRACE(t.what);
    ASSERT_TRUE(xtest::ClickForKeys(display_, t.edit.first, t.edit.second)) << "the edit did not take the keyboard";
    // The number selected, then the key typed over it.
    xtest::Tap(display_, XK_Home, 30);
    xtest::Key(display_, XK_Shift_L, true);
    xtest::Tap(display_, XK_End, 30);
    xtest::Key(display_, XK_Shift_L, false);
    xtest::Tap(display_, t.key, 30);
    EXPECT_TRUE(xtest::WaitForShot(display_, shot, 10000, [&](const xtest::Shot& s) { return figure(s) != last; }))
        << "the memory figure stayed as it was";
    last = figure(shot);
  }
}

}  // namespace
