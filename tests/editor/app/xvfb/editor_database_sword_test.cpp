// The sword type page of the database window as a person uses it, on the real editor on a
// private X display with X events: the window opened from the stage window's menu, the
// sword type page reached with the keys of the tabs, a frame inserted with "挿入", its
// time typed in the sword frame dialog and confirmed, the frame list showing the new line,
// and "適用" writing it into the project's sword types. At 100 % and at 200 %. Every wait
// is for what the display shows or the program writes, with a deadline. Skipped without
// Xvfb, XTest or twm.
#include <filesystem>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/paths/paths.h"

// Xlib's macros last.
#include "editor/app/xvfb/editor_display.h"

namespace fs = std::filesystem;
using namespace editor_display;

namespace {

std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The sword types of the project's file as it stands.
cDatabase ReadSwordTypes(const fs::path& project) {
  const fs::path previous = fs::current_path();
  fs::current_path(project);
  cDatabase db;
  db.Load();
  fs::current_path(previous);
  return db;
}

// A sheet's page on the screen, from the sheet's client area: the pages stand inside the
// tab control's display area, above the sheet's buttons, in the dialog units of the scale.
struct sSheetPage {
  int scale = 100;
  int left = 0, top = 0;  // the page's client origin on the screen
  int bx() const { return 6 * scale / 100; }
  int by() const { return 12 * scale / 100; }
  // A point of the page given in dialog units.
  int X(int units) const { return left + units * bx() / 4; }
  int Y(int units) const { return top + units * by() / 8; }
};

class EditorDatabaseSword : public EditorOnDisplay {
 protected:
  explicit EditorDatabaseSword(const char* screen = "1024x768x24") : EditorOnDisplay(screen) {}

  // The page of the sheet of 321 x 251 units whose client area stands at place, and the
  // sheet's buttons below it (margins 7 units, buttons 50 x 14 units 4 apart, the tab
  // control's frame 4 pixels wide).
  static sSheetPage PageOf(const sPlace& sheet, int scale) {
    sSheetPage page{scale};
    const int margin = 7 * page.bx() / 4, frame = 4 * scale / 100, buttonHeight = 14 * page.by() / 8;
    page.left = sheet.x + margin + frame;
    page.top = sheet.y + sheet.height - 2 * margin - buttonHeight - frame - 251 * page.by() / 8;
    return page;
  }
  // The centre of the sheet's button k (0 OK, 1 Cancel, 2 Apply) on the screen.
  static void SheetButton(const sPlace& sheet, int scale, int k, int& x, int& y) {
    const sSheetPage page{scale};
    const int margin = 7 * page.bx() / 4, width = 50 * page.bx() / 4, gap = 4 * page.bx() / 4;
    const int height = 14 * page.by() / 8;
    x = sheet.x + sheet.width - margin - 3 * width - 2 * gap + k * (width + gap) + width / 2;
    y = sheet.y + sheet.height - margin - height / 2;
  }

  // The whole walk at the scale.
  void InsertAFrameAndApply(int scale) {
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
    const sSheetPage page = PageOf(sheet, scale);
    // The tabs take the keyboard with Shift+Tab from the page; three tabs to the right is
    // the sword type page.
    Point(sheet.window);
    xtest::Key(display_, XK_Shift_L, true);
    xtest::Tap(display_, XK_Tab);
    xtest::Key(display_, XK_Shift_L, false);
    for (int i = 0; i < 3; ++i) xtest::Tap(display_, XK_Right);
    // The frame list (142, 110, 165 x 110 units, its right side kept for a scroll bar): down
    // its lines' right end, where no text reaches, the chosen line is the first that is not
    // white, as high as a line.
    const int edgeX = page.X(307) - 30 * scale / 100, listTop = page.Y(110), listBottom = page.Y(220);
    auto chosen = [&](const xtest::Shot& s, int& top, int& height) {
      top = height = 0;
      for (int y = listTop; y < listBottom; ++y) {
        if (s.At(edgeX, y) == 0xFFFFFF) continue;
        const int from = y;
        while (y < listBottom && s.At(edgeX, y) == s.At(edgeX, from)) ++y;
        // The list's frame is a line or two of pixels.
        if (y - from <= 2 * scale / 100) continue;
        top = from;
        height = y - from;
        return;
      }
    };
    // The page shown: the frame list's white, a line of it chosen.
    const int listX = page.X(142 + 80), listY = page.Y(110 + 55);
    xtest::Shot shot;
    int chosenTop = 0, lineHeight = 0;
    ASSERT_TRUE(xtest::WaitForShot(display_, shot, 20000, [&](const xtest::Shot& s) {
      chosen(s, chosenTop, lineHeight);
      return s.At(listX, listY) == 0xFFFFFF && lineHeight > 8 * scale / 100;
    })) << "the sword type page did not show its frame list with a line chosen";
    const cDatabase old = ReadSwordTypes(project_);
    ASSERT_EQ(old.m_vSwordType.Size(), 1);
    const int oldFrames = old.m_vSwordType[0].m_vFrame.Size();

    // "挿入" (142, 225, 38 x 14 units): the sword frame dialog on the new frame.
    xtest::Click(display_, page.X(142 + 19), page.Y(225 + 7));
    const std::string frameTitle = U8(u8"ソードの位置");
    sPlace frame;
    ASSERT_TRUE(WaitUntil(20000, [&] { return Shown(frameTitle); })) << "the frame dialog did not open";
    ASSERT_TRUE(SettledPlaceOf(display_, frameTitle, frame));
    const sSheetPage dialog{scale, frame.x, frame.y};
    // "表示時間(1/10s)" (80, 155, 36 x 12 units): its "0" taken away, 12 typed; then OK.
    xtest::Click(display_, dialog.X(80 + 18), dialog.Y(155 + 6));
    xtest::Tap(display_, XK_End, 30);
    for (int i = 0; i < 4; ++i) xtest::Tap(display_, XK_BackSpace, 30);
    xtest::Tap(display_, XK_1, 30);
    xtest::Tap(display_, XK_2, 30);
    xtest::Click(display_, dialog.X(138 + 25), dialog.Y(180 + 7));
    ASSERT_TRUE(WaitUntil(20000, [&] { return !Shown(frameTitle); })) << "OK did not close the frame dialog";
    // The list shows one line more above the chosen one: the frame that was first, now the
    // line below the new frame, is chosen.
    EXPECT_TRUE(xtest::WaitForShot(display_, shot, 20000, [&](const xtest::Shot& s) {
      int top = 0, height = 0;
      chosen(s, top, height);
      return top == chosenTop + lineHeight && height == lineHeight;
    })) << "the frame list did not show the new frame above the chosen one";

    // "適用": the project's sword type holds the new frame first, its time typed.
    int applyX = 0, applyY = 0;
    SheetButton(sheet, scale, 2, applyX, applyY);
    xtest::Click(display_, applyX, applyY);
    cDatabase written;
    EXPECT_TRUE(WaitUntil(20000, [&] {
      written = ReadSwordTypes(project_);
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
