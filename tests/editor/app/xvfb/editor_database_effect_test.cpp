// The effect page of the database window as a person uses it, on the real editor on a
// private X display with X events: the window opened from the stage window's menu, the
// effect page reached with the keys of the tabs, a frame inserted with "挿入", its cell
// typed in the effect frame dialog and confirmed, the frame list showing the new line, and
// "適用" writing it into the project's effects. At 100 % and at 200 %. Every wait is for
// what the display shows or the program writes, with a deadline. Skipped without Xvfb,
// XTest or twm.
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

class EditorDatabaseEffect : public EditorOnDisplay {
 protected:
  explicit EditorDatabaseEffect(const char* screen = "1024x768x24") : EditorOnDisplay(screen) {}

  // The project's database as its files stand.
  cDatabase Stored() {
    cDatabase db;
    InProject([&db] { db.Load(); });
    return db;
  }

  // The whole walk at the scale.
  void InsertAFrameAndApply(int scale);
};

void EditorDatabaseEffect::InsertAFrameAndApply(int scale) {
  const Window stage = StartEditor({"QM_UI_SCALE=" + std::to_string(scale)});
  ASSERT_NE(0u, stage);
  // "プロジェクト(&P)", "データベース(&D)".
  MenuCommand(stage, XK_p, XK_d);
  if (HasFatalFailure()) return;
  const std::string sheetTitle = U8(u8"データベース");
  sPlace sheet;
  ASSERT_TRUE(WaitUntil(30000, [&] { return Shown(sheetTitle); })) << "the database window did not open";
  ASSERT_TRUE(SettledPlaceOf(display_, sheetTitle, sheet));
  // A point of the page (321 x 251 units) given in dialog units, on the screen.
  const sSheetLayout layout{scale, 251};
  const auto X = [&](int units) { return layout.Control(sheet, units, 0, 0, 0).first; };
  const auto Y = [&](int units) { return layout.Control(sheet, 0, units, 0, 0).second; };
  // The tabs take the keyboard with Shift+Tab from the page; four tabs to the right is the
  // effect page.
  Point(sheet.window);
  xtest::Key(display_, XK_Shift_L, true);
  xtest::Tap(display_, XK_Tab);
  xtest::Key(display_, XK_Shift_L, false);
  for (int i = 0; i < 4; ++i) xtest::Tap(display_, XK_Right);
  // The frame list (142, 105, 165 x 115 units, its right side kept for a scroll bar): down
  // its lines' right end, where no text reaches, the chosen line is the rows of the
  // selection's blue. The end line's dashes cross it, so three pixels side by side are
  // looked at.
  const int edgeX = X(307) - 30 * scale / 100, listTop = Y(105), listBottom = Y(220);
  const auto blue = [](std::uint32_t p) { return (p & 0xFF) > 0x80 && (p >> 16) < 0x80; };
  auto chosen = [&](const xtest::Shot& s, int& top, int& height) {
    top = height = 0;
    const auto inLine = [&](int y) {
      return blue(s.At(edgeX, y)) || blue(s.At(edgeX + 1, y)) || blue(s.At(edgeX + 2, y));
    };
    for (int y = listTop; y < listBottom; ++y) {
      if (!inLine(y)) continue;
      top = y;
      while (y < listBottom && inLine(y)) ++y;
      height = y - top;
      return;
    }
  };
  // The page shown: the frame list's white, a line of it chosen.
  const int listX = X(142 + 80), listY = Y(105 + 60);
  xtest::Shot shot;
  int chosenTop = 0, lineHeight = 0;
  ASSERT_TRUE(xtest::WaitForShot(display_, shot, 20000, [&](const xtest::Shot& s) {
    chosen(s, chosenTop, lineHeight);
    return s.At(listX, listY) == 0xFFFFFF && lineHeight > 8 * scale / 100;
  })) << "the effect page did not show its frame list with a line chosen";
  const cDatabase old = Stored();
  ASSERT_GE(old.m_vEffect.Size(), 2);
  const int oldFrames = old.m_vEffect[1].m_vFrame.Size();

  // "挿入" (142, 225, 38 x 14 units): the frame dialog on the new frame.
  xtest::Click(display_, X(142 + 19), Y(225 + 7));
  const std::string frameTitle = U8(u8"アニメ");
  sPlace frame;
  ASSERT_TRUE(WaitUntil(20000, [&] { return Shown(frameTitle); })) << "the frame dialog did not open";
  ASSERT_TRUE(SettledPlaceOf(display_, frameTitle, frame));
  const auto inFrame = [&](int x, int y) {
    return std::pair{frame.x + x * layout.bx() / 4, frame.y + y * layout.by() / 8};
  };
  // "コマ" (80, 7, 36 x 12 units): its "0" taken away, 7 typed; then OK.
  const auto [cellX, cellY] = inFrame(80 + 18, 7 + 6);
  ASSERT_TRUE(xtest::ClickForKeys(display_, cellX, cellY)) << "the frame dialog did not take the keyboard";
  xtest::Tap(display_, XK_End, 30);
  for (int i = 0; i < 4; ++i) xtest::Tap(display_, XK_BackSpace, 30);
  xtest::Tap(display_, XK_7, 30);
  const auto [okX, okY] = inFrame(38 + 25, 50 + 7);
  xtest::Click(display_, okX, okY);
  ASSERT_TRUE(WaitUntil(20000, [&] { return !Shown(frameTitle); })) << "OK did not close the frame dialog";
  // The list shows one line more above the chosen one: the line that was chosen is now
  // the one below the new frame.
  EXPECT_TRUE(xtest::WaitForShot(display_, shot, 20000, [&](const xtest::Shot& s) {
    int top = 0, height = 0;
    chosen(s, top, height);
    return top == chosenTop + lineHeight && height == lineHeight;
  })) << "the frame list did not show the new frame above the chosen one";

  // "適用", the third of the sheet's buttons: the project's first effect holds the new
  // frame first, its cell typed.
  const auto [sheetOkX, sheetOkY] = layout.Ok(sheet);
  xtest::Click(display_, sheetOkX + 2 * (layout.buttonW() + 4 * layout.bx() / 4), sheetOkY);
  cDatabase written;
  EXPECT_TRUE(WaitUntil(20000, [&] {
    written = Stored();
    return written.m_vEffect.Size() == old.m_vEffect.Size() && written.m_vEffect[1].m_vFrame.Size() == oldFrames + 1;
  })) << "Apply wrote no new frame";
  if (written.m_vEffect.Size() >= 2 && written.m_vEffect[1].m_vFrame.Size() == oldFrames + 1) {
    EXPECT_EQ(written.m_vEffect[1].m_vFrame[0].m_nFrame, 7);
    EXPECT_EQ(written.m_vEffect[1].m_vFrame[0].m_nTime, 1);
  }
}

TEST_F(EditorDatabaseEffect, AFrameInsertedWithItsCellTypedIsListedAndAppliedAt100) { InsertAFrameAndApply(100); }

class EditorDatabaseEffectLarge : public EditorDatabaseEffect {
 protected:
  EditorDatabaseEffectLarge() : EditorDatabaseEffect("2048x1536x24") {}
};

TEST_F(EditorDatabaseEffectLarge, AFrameInsertedWithItsCellTypedIsListedAndAppliedAt200) { InsertAFrameAndApply(200); }

}  // namespace
