// The animation page of the database window as a person uses it, on the real editor on a
// private X display with X events: the page reached with the keys of the tabs, the sample
// graphic's number typed, a step inserted in the pattern dialog and the display times of
// both steps typed, and the preview then changing its picture as the steps take turns;
// "適用" writes the steps into the project's animations. At 100 % and at 200 %. Every wait
// is for what the display shows or the program writes, with a deadline. Skipped without
// Xvfb, XTest or twm.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/database/database.h"

// Xlib's macros last.
#include "editor/app/xvfb/editor_display.h"

using namespace editor_display;

namespace {

std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

class EditorDatabaseAnime : public EditorOnDisplay {
 protected:
  explicit EditorDatabaseAnime(const char* screen = "1024x768x24") : EditorOnDisplay(screen) {}

  cDatabase Stored() {
    cDatabase db;
    InProject([&db] { db.Load(); });
    return db;
  }

  // What an edit holds taken away, then the digits typed.
  void TypeInto(int x, int y, const std::vector<KeySym>& digits) {
    ASSERT_TRUE(xtest::ClickForKeys(display_, x, y)) << "the edit did not take the keyboard";
    xtest::Tap(display_, XK_End, 30);
    for (int i = 0; i < 5; ++i) xtest::Tap(display_, XK_BackSpace, 30);
    for (KeySym key : digits) xtest::Tap(display_, key, 30);
  }

  void StepsTypedThenThePreviewPlaysThem(int scale) {
    const std::vector<std::string> env = {"QM_UI_SCALE=" + std::to_string(scale)};
    const Window stage = StartEditor(env);
    ASSERT_NE(0u, stage);
    // "プロジェクト(&P)", "データベース(&D)".
    MenuCommand(stage, XK_p, XK_d);
    if (HasFatalFailure()) return;
    const std::string sheetTitle = U8(u8"データベース");
    sPlace sheet;
    ASSERT_TRUE(WaitUntil(30000, [&] { return Shown(sheetTitle); })) << "the database window did not open";
    ASSERT_TRUE(SettledPlaceOf(display_, sheetTitle, sheet));
    const sSheetLayout layout{scale, 251};
    const auto X = [&](int units) { return layout.Control(sheet, units, 0, 0, 0).first; };
    const auto Y = [&](int units) { return layout.Control(sheet, 0, units, 0, 0).second; };
    // The tabs take the keyboard with Shift+Tab from the page; the next tab is the
    // animations.
    Point(sheet.window);
    xtest::Key(display_, XK_Shift_L, true);
    xtest::Tap(display_, XK_Tab);
    xtest::Key(display_, XK_Shift_L, false);
    xtest::Tap(display_, XK_Right);
    // The preview (142, 75 units): a chip's square at the display's scale, the sample drawn
    // on black.
    const int side = 32 * scale / 100, previewX = X(142), previewY = Y(75);
    const auto picture = [&](const xtest::Shot& s) {
      std::vector<std::uint32_t> dots;
      for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) dots.push_back(s.At(previewX + x, previewY + y));
      }
      return dots;
    };
    xtest::Shot shot;
    const auto drawn = [&](const xtest::Shot& s) {
      const auto dots = picture(s);
      return std::count(dots.begin(), dots.end(), 0u) > 0 &&
             std::any_of(dots.begin(), dots.end(), [](std::uint32_t c) { return c != 0; });
    };
    ASSERT_TRUE(xtest::WaitForShot(display_, shot, 20000, [&](const xtest::Shot& s) {
      return drawn(s) && s.At(X(7 + 60), Y(7 + 200)) == 0xFFFFFF;
    })) << "the animation page did not show its preview";

    // The sample: character graphic 1 (177, 75 units).
    TypeInto(X(177 + 18), Y(75 + 6), {XK_1});
    // "パターンの編集" (135, 25, 80 x 14 units).
    xtest::Click(display_, X(135 + 40), Y(25 + 7));
    const std::string patternTitle = U8(u8"アニメパターン");
    sPlace pattern;
    ASSERT_TRUE(WaitUntil(20000, [&] { return Shown(patternTitle); })) << "the pattern dialog did not open";
    ASSERT_TRUE(SettledPlaceOf(display_, patternTitle, pattern));
    const auto in = [&](int x, int y) {
      return std::pair{pattern.x + x * layout.bx() / 4, pattern.y + y * layout.by() / 8};
    };
    // The one step: frame 1 for five tenths ("コマ" 186, 25; "表示時間(1/10s)" 186, 43).
    const auto [frameX, frameY] = in(186 + 18, 25 + 6);
    const auto [timeX, timeY] = in(186 + 18, 43 + 6);
    TypeInto(frameX, frameY, {XK_1});
    TypeInto(timeX, timeY, {XK_5});
    // "挿入" (7, 144): a step of frame 0 before it, shown five tenths too; then OK.
    const auto [insertX, insertY] = in(7 + 19, 144 + 7);
    xtest::Click(display_, insertX, insertY);
    TypeInto(timeX, timeY, {XK_5});
    const auto [okX, okY] = in(126 + 25, 144 + 7);
    xtest::Click(display_, okX, okY);
    ASSERT_TRUE(WaitUntil(20000, [&] { return !Shown(patternTitle); })) << "OK did not close the pattern dialog";
    // A click on an empty spot of the page (below its rows, right of its buttons) makes sure
    // the window is the active one again: the preview plays only while the editor is active,
    // and on a busy machine the activation can pass elsewhere while the dialog goes.
    xtest::Click(display_, X(300), Y(243));

    // The preview takes turns between the two frames: a picture, another, and the first again.
    ASSERT_TRUE(xtest::WaitForShot(display_, shot, 20000, drawn)) << "the preview drew no sample";
    const auto first = picture(shot);
    ASSERT_TRUE(xtest::WaitForShot(display_, shot, 20000, [&](const xtest::Shot& s) { return picture(s) != first; }))
        << "the preview did not change its picture";
    const auto second = picture(shot);
    EXPECT_TRUE(xtest::WaitForShot(display_, shot, 20000, [&](const xtest::Shot& s) { return picture(s) == first; }))
        << "the preview did not come back to its first picture";
    EXPECT_NE(std::count(second.begin(), second.end(), 0u), static_cast<long>(second.size()));

    // "適用": the project's first animation holds the two steps and the sample's number.
    const auto [sheetOkX, sheetOkY] = layout.Ok(sheet);
    xtest::Click(display_, sheetOkX + 2 * (layout.buttonW() + 4 * layout.bx() / 4), sheetOkY);
    cDatabase written;
    EXPECT_TRUE(WaitUntil(20000, [&] {
      written = Stored();
      return written.m_vAnime.Size() >= 2 && written.m_vAnime[1].m_vPattern.Size() == 2;
    })) << "Apply wrote no second step";
    if (written.m_vAnime.Size() >= 2 && written.m_vAnime[1].m_vPattern.Size() == 2) {
      const cDbAnime& anime = written.m_vAnime[1];
      EXPECT_EQ(anime.m_sSampleNo, 1);
      EXPECT_EQ(anime.m_vPattern[0].m_nFrame, 0);
      EXPECT_EQ(anime.m_vPattern[0].m_nTime, 5);
      EXPECT_EQ(anime.m_vPattern[1].m_nFrame, 1);
      EXPECT_EQ(anime.m_vPattern[1].m_nTime, 5);
    }
  }
};

TEST_F(EditorDatabaseAnime, StepsTypedThenThePreviewPlaysThemAt100) { StepsTypedThenThePreviewPlaysThem(100); }

class EditorDatabaseAnimeLarge : public EditorDatabaseAnime {
 protected:
  EditorDatabaseAnimeLarge() : EditorDatabaseAnime("2048x1536x24") {}
};

TEST_F(EditorDatabaseAnimeLarge, StepsTypedThenThePreviewPlaysThemAt200) { StepsTypedThenThePreviewPlaysThem(200); }

}  // namespace
