// The sword type page of the database window as a person uses it, on the real editor on a
// private X display with X events: the window opened from the stage window's menu, the
// sword type page reached with the keys of the tabs, a frame inserted with "挿入", its
// time typed in the sword frame dialog and confirmed, the frame list showing the new line,
// and "適用" writing it into the project's sword types. At 100 % and at 200 %. Every wait
// is for what the display shows or the program writes, with a deadline. Skipped without
// Xvfb, XTest or twm.
#include <string>
#include <utility>
#include <vector>

#include "data/database/database.h"

// Xlib's macros last.
#include "editor/app/xvfb/editor_display.h"

using namespace editor_display;

namespace {

std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

class EditorDatabaseSword : public EditorOnDisplay {
 protected:
  explicit EditorDatabaseSword(const char* screen = "1024x768x24") : EditorOnDisplay(screen) {}

  // The project's database as its files stand.
  cDatabase Stored() {
    cDatabase db;
    InProject([&db] { db.Load(); });
    return db;
  }

  // The whole walk at the scale.
  void InsertAFrameAndApply(int scale) {
    sPlace sheet;
    // The sword type page is the fourth tab.
    ASSERT_TRUE(OpenDatabasePage(scale, 3, sheet));
    // A point of the page (321 x 251 units) given in dialog units, on the screen.
    const sSheetLayout layout{scale, 251};
    const auto X = [&](int units) { return layout.Control(sheet, units, 0, 0, 0).first; };
    const auto Y = [&](int units) { return layout.Control(sheet, 0, units, 0, 0).second; };
    // The frame list (142, 110, 165 x 110 units, its right side kept for a scroll bar): down
    // its lines' right end, where no text reaches, the chosen line is the first that is not
    // white, as high as a line.
    const int edgeX = X(307) - 30 * scale / 100, listTop = Y(110), listBottom = Y(220);
    auto chosen = [&](const xtest::Shot& s, int& top, int& height) {
      ChosenLine(s, edgeX, listTop, listBottom, scale, top, height);
    };
    // The page shown: the frame list's white, a line of it chosen.
    const int listX = X(142 + 80), listY = Y(110 + 55);
    xtest::Shot shot;
    int chosenTop = 0, lineHeight = 0;
    ASSERT_TRUE(xtest::WaitForShot(display_, shot, 20000, [&](const xtest::Shot& s) {
      chosen(s, chosenTop, lineHeight);
      return s.At(listX, listY) == 0xFFFFFF && lineHeight > 8 * scale / 100;
    })) << "the sword type page did not show its frame list with a line chosen";
    const cDatabase old = Stored();
    ASSERT_EQ(old.m_vSwordType.Size(), 1);
    const int oldFrames = old.m_vSwordType[0].m_vFrame.Size();

    // "挿入" (142, 225, 38 x 14 units): the sword frame dialog on the new frame.
    xtest::Click(display_, X(142 + 19), Y(225 + 7));
    const std::string frameTitle = U8(u8"ソードの位置");
    sPlace frame;
    ASSERT_TRUE(WaitUntil(20000, [&] { return Shown(frameTitle); })) << "the frame dialog did not open";
    ASSERT_TRUE(SettledPlaceOf(display_, frameTitle, frame));
    const auto inFrame = [&](int x, int y) {
      return std::pair{frame.x + x * layout.bx() / 4, frame.y + y * layout.by() / 8};
    };
    // "表示時間(1/10s)" (80, 155, 36 x 12 units): its "0" taken away, 12 typed; then OK.
    const auto [timeX, timeY] = inFrame(80 + 18, 155 + 6);
    ASSERT_TRUE(xtest::ClickForKeys(display_, timeX, timeY)) << "the frame dialog did not take the keyboard";
    xtest::Tap(display_, XK_End, 30);
    for (int i = 0; i < 4; ++i) xtest::Tap(display_, XK_BackSpace, 30);
    xtest::Tap(display_, XK_1, 30);
    xtest::Tap(display_, XK_2, 30);
    const auto [okX, okY] = inFrame(138 + 25, 180 + 7);
    xtest::Click(display_, okX, okY);
    ASSERT_TRUE(WaitUntil(20000, [&] { return !Shown(frameTitle); })) << "OK did not close the frame dialog";
    // The list shows one line more above the chosen one: the frame that was first, now the
    // line below the new frame, is chosen.
    EXPECT_TRUE(xtest::WaitForShot(display_, shot, 20000, [&](const xtest::Shot& s) {
      int top = 0, height = 0;
      chosen(s, top, height);
      return top == chosenTop + lineHeight && height == lineHeight;
    })) << "the frame list did not show the new frame above the chosen one";

    // "適用", the third of the sheet's buttons: the project's sword type holds the new frame
    // first, its time typed.
    const auto [sheetOkX, sheetOkY] = layout.Ok(sheet);
    xtest::Click(display_, sheetOkX + 2 * (layout.buttonW() + 4 * layout.bx() / 4), sheetOkY);
    cDatabase written;
    EXPECT_TRUE(WaitUntil(20000, [&] {
      written = Stored();
      return written.m_vSwordType.Size() == 1 && written.m_vSwordType[0].m_vFrame.Size() == oldFrames + 1;
    })) << "Apply wrote no new frame";
    if (written.m_vSwordType.Size() == 1 && written.m_vSwordType[0].m_vFrame.Size() == oldFrames + 1) {
      const cDbSwordFrame& added = written.m_vSwordType[0].m_vFrame[0];
      EXPECT_EQ(added.m_nTime, 12);
      EXPECT_EQ(added.m_bFlipX, 1);
      EXPECT_TRUE(written.m_vSwordType[0].m_vFrame[1] == old.m_vSwordType[0].m_vFrame[0]);
      EXPECT_EQ(written.GetSwordTime(0), old.GetSwordTime(0) + 12);
    }
  }
};

TEST_F(EditorDatabaseSword, AFrameInsertedAndTimedIsAppliedAt100) { InsertAFrameAndApply(100); }

class EditorDatabaseSwordLarge : public EditorDatabaseSword {
 protected:
  EditorDatabaseSwordLarge() : EditorDatabaseSword("2048x1536x24") {}
};

TEST_F(EditorDatabaseSwordLarge, AFrameInsertedAndTimedIsAppliedAt200) { InsertAFrameAndApply(200); }

}  // namespace
