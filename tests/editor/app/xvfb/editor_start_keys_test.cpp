// The first keys after the editor starts, on the real editor under Xvfb with twm and XTest
// input: the editor starts with the keyboard on its stage window, as a desktop program
// starts on its main window, so that the keys a person sends at once, the pointer resting
// over the stage window, act there.
#include <string>
#include <vector>

// Xlib's macros last.
#include "editor/app/xvfb/editor_display.h"

using namespace editor_display;

namespace {

class EditorStartKeys : public EditorOnDisplay {};

// The pointer rests where the stage window comes, and stays there: once the windows show,
// Alt+S at once drops the stage window's ステージ menu below its bar.
TEST_F(EditorStartKeys, TheStageWindowHasTheKeyboardAtTheStart) {
  // The middle of the stage window as the sample places it at 100 %.
  constexpr int kRestX = 380, kRestY = 360;
  xtest::MoveTo(display_, kRestX, kRestY);
  const Window stage = StartEditor();
  ASSERT_NE(stage, 0u);
  sPlace at;
  ASSERT_TRUE(SettledPlaceOf(display_, StageTitle(), at));
  ASSERT_TRUE(at.x <= kRestX && kRestX < at.x + at.width && at.y <= kRestY && kRestY < at.y + at.height)
      << "the stage window is not under the pointer";
  xtest::Key(display_, XK_Alt_L, true);
  xtest::Tap(display_, XK_s, 60);
  xtest::Key(display_, XK_Alt_L, false);
  std::vector<xwin::TopWindow> menus;
  EXPECT_TRUE(WaitUntil(10000, [&] { return !(menus = Menus()).empty(); }))
      << "Alt+S dropped no menu: the keyboard is on \"" << xwin::TitleOf(display_, xtest::KeyboardFocus(display_))
      << "\"";
  if (menus.empty()) return;
  // The stage window's menu drops from its bar, inside the window's width.
  EXPECT_GE(menus.front().x, at.x);
  EXPECT_LT(menus.front().x, at.x + at.width);
  EXPECT_LT(menus.front().y, at.y + at.height / 4) << "the menu is not the stage window's";
}

}  // namespace
