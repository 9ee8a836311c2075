// The character effect and screen effect pages of the database window as a person uses
// them, on the real editor on a private X display with X events: each page reached with
// the keys of the tabs, its kind combo box dropped with a click and a kind clicked in its
// list, twice; the page labels, enables and fills the parameters for each kind, and "適用"
// writes each effect with its last kind's defaults. At 100 % and at 200 %. Every wait is for what the display
// shows or the program writes, with a deadline. Skipped without Xvfb, XTest or twm.
#include <string>
#include <utility>
#include <vector>

#include "data/database/database.h"

// Xlib's macros last.
#include "editor/app/xvfb/editor_display.h"

using namespace editor_display;

namespace {

class EditorDatabaseEffectKinds : public EditorOnDisplay {
 protected:
  explicit EditorDatabaseEffectKinds(const char* screen = "1024x768x24") : EditorOnDisplay(screen) {}

  cDatabase Stored() {
    cDatabase db;
    InProject([&db] { db.Load(); });
    return db;
  }

  void ChooseKindsAndApply(int scale) {
    sPlace sheet;
    // The character effect page is the sixth tab.
    ASSERT_TRUE(OpenDatabasePage(scale, 5, sheet));
    const sSheetLayout layout{scale, 251};
    const auto X = [&](int units) { return layout.Control(sheet, units, 0, 0, 0).first; };
    const auto Y = [&](int units) { return layout.Control(sheet, 0, units, 0, 0).second; };

    // The five parameter rows (edit at 229, y, 40 x 12 units; label at 135, y + 2, 90 x 8):
    // whether an edit takes input (its inside white, near its right end, where no digit
    // reaches), and whether its label shows any text.
    const int rowY[5] = {88, 106, 124, 142, 160};
    const auto open = [&](const xtest::Shot& s, int k) { return s.At(X(229 + 36), Y(rowY[k] + 6)) == 0xFFFFFF; };
    const auto labelled = [&](const xtest::Shot& s, int k) {
      for (int y = Y(rowY[k] + 2); y < Y(rowY[k] + 10); ++y) {
        for (int x = X(135); x < X(225); ++x) {
          if ((s.At(x, y) & 0xFF) < 0x60) return true;
        }
      }
      return false;
    };
    // What the five rows show: "1" for a labelled edit that takes input, "0" for neither.
    const auto rows = [&](const xtest::Shot& s) {
      std::string shown;
      for (int k = 0; k < 5; ++k)
        shown += open(s, k) && labelled(s, k) ? '1' : (!open(s, k) && !labelled(s, k) ? '0' : '?');
      return shown;
    };
    xtest::Shot shot;
    // The sample's effect 1 is "破裂": three parameters.
    ASSERT_TRUE(xtest::WaitForShot(display_, shot, 20000, [&](const xtest::Shot& s) { return rows(s) == "11100"; }))
        << "the character effect page did not show the parameters of its first effect (" << rows(shot) << ")";

    // The kind combo box (177, 25, 100 x 12 units) dropped by a click on its arrow, and row r
    // of its list clicked: rows are 13 to 14 dots high at 100 % (a little under twice that at
    // 200 %), so only the first six rows are clicked, where that is near enough.
    const int comboTop = Y(25), comboH = 12 * layout.by() / 8, row = 13 * scale / 100;
    const int arrowX = X(177 + 100) - comboH / 2, listX = X(177 + 20);
    const auto choose = [&](int r, const char* rowsAfter) {
      const int itemY = comboTop + comboH + 1 + r * row + row / 2;
      xtest::TakeShot(display_, shot);
      const std::uint32_t under = shot.At(listX, itemY);
      xtest::Click(display_, arrowX, comboTop + comboH / 2);
      ASSERT_TRUE(xtest::WaitForShot(display_, shot, 10000, [&](const xtest::Shot& s) {
        return s.At(listX, itemY) != under;
      })) << "the kind list did not drop";
      xtest::Click(display_, listX, itemY);
      EXPECT_TRUE(xtest::WaitForShot(display_, shot, 10000, [&](const xtest::Shot& s) { return rows(s) == rowsAfter; }))
          << "row " << r << " of the kinds showed " << rows(shot) << ", not " << rowsAfter;
    };
    // "点滅": two parameters; "波（横）": all five.
    choose(5, "11000");
    if (HasFatalFailure()) return;
    choose(3, "11111");
    if (HasFatalFailure()) return;

    // The screen effect page, the next tab: its first effect chosen in its list (7, 7, 120 x
    // 214 units) takes the keyboard, from which Shift+Tab reaches the tabs.
    ASSERT_TRUE(xtest::ClickForKeys(display_, X(7 + 30), Y(7) + row / 2)) << "the sheet did not take the keyboard";
    xtest::Key(display_, XK_Shift_L, true);
    xtest::Tap(display_, XK_Tab);
    xtest::Key(display_, XK_Shift_L, false);
    xtest::Tap(display_, XK_Right);
    // The sample's screen effect 1 is "移動": five parameters; "分割（横）": four; "振動（横）":
    // three.
    ASSERT_TRUE(xtest::WaitForShot(display_, shot, 20000, [&](const xtest::Shot& s) { return rows(s) == "11111"; }))
        << "the screen effect page did not show the parameters of its first effect (" << rows(shot) << ")";
    choose(3, "11110");
    if (HasFatalFailure()) return;
    choose(1, "11100");
    if (HasFatalFailure()) return;

    // "適用", the third of the sheet's buttons: each effect holds the last kind chosen with
    // its defaults (a parameter the kind does not use 0).
    const auto [okX, okY] = layout.Ok(sheet);
    xtest::Click(display_, okX + 2 * (layout.buttonW() + 4 * layout.bx() / 4), okY);
    cDatabase written;
    EXPECT_TRUE(WaitUntil(20000, [&] {
      written = Stored();
      return written.m_vCharaEffect.Size() >= 2 && written.m_vCharaEffect[1].m_nKind == 4 &&
             written.m_vScrEffect.Size() >= 2 && written.m_vScrEffect[1].m_nKind == 2;
    })) << "Apply wrote no new kinds";
    if (written.m_vCharaEffect.Size() >= 2 && written.m_vScrEffect.Size() >= 2) {
      const cDbCharaEffect& chara = written.m_vCharaEffect[1];
      EXPECT_EQ((std::vector<int>(chara.m_nParam, chara.m_nParam + 5)), (std::vector<int>{5, 0, 32, 2, 2}));
      const cDbScrEffect& screen = written.m_vScrEffect[1];
      EXPECT_EQ((std::vector<int>(screen.m_nParam, screen.m_nParam + 5)), (std::vector<int>{10, 4, 4, 0, 0}));
    }
  }
};

TEST_F(EditorDatabaseEffectKinds, KindsChosenWithTheMouseTurnThePagesAt100) { ChooseKindsAndApply(100); }

class EditorDatabaseEffectKindsLarge : public EditorDatabaseEffectKinds {
 protected:
  EditorDatabaseEffectKindsLarge() : EditorDatabaseEffectKinds("2048x1536x24") {}
};

TEST_F(EditorDatabaseEffectKindsLarge, KindsChosenWithTheMouseTurnThePagesAt200) { ChooseKindsAndApply(200); }

}  // namespace
