// The animation set page of the database window as a person uses it, on the real editor on
// a private X display with X events: the window opened from the stage window's menu on its
// first page, a sample graphic number and a flight offset typed (into an editor too busy to
// take the click before the keys that follow it), the preview showing the sample, another
// motion ("飛行") chosen with the mouse and the preview showing it shifted by the flight
// offset, and "適用" writing the set. At 100 % and at 200 %. Every wait is for what the
// display shows or the program writes, with a deadline. Skipped without Xvfb, XTest or twm.
#include <cstdint>
#include <string>
#include <vector>

#include "data/database/database.h"

// Xlib's macros last.
#include "editor/app/xvfb/editor_display.h"

using namespace editor_display;

namespace {

class EditorDatabaseAnimeSet : public EditorOnDisplay {
 protected:
  explicit EditorDatabaseAnimeSet(const char* screen = "1024x768x24") : EditorOnDisplay(screen) {}

  cDatabase Stored() {
    cDatabase db;
    InProject([&db] { db.Load(); });
    return db;
  }

  void ChooseAnotherMotion(int scale) {
    const std::vector<std::string> env = {"QM_UI_SCALE=" + std::to_string(scale)};
    const Window stage = StartEditor(env);
    ASSERT_NE(0u, stage);
    // The database window opens on the animation sets.
    sPlace sheet;
    OpenDatabaseWindow(stage, sheet);
    if (HasFatalFailure()) return;
    const sSheetLayout layout{scale, 251};
    const auto X = [&](int units) { return layout.Control(sheet, units, 0, 0, 0).first; };
    const auto Y = [&](int units) { return layout.Control(sheet, 0, units, 0, 0).second; };
    // The preview (142, 212, 22 x 22 units), inside its edge.
    const int inset = 2 * scale / 100;
    auto preview = [&](const xtest::Shot& s) {
      std::vector<std::uint32_t> pixels;
      for (int y = Y(212) + inset; y < Y(234) - inset; ++y) {
        for (int x = X(142) + inset; x < X(164) - inset; ++x) pixels.push_back(s.At(x, y));
      }
      return pixels;
    };
    auto black = [](const std::vector<std::uint32_t>& pixels) {
      for (std::uint32_t p : pixels) {
        if (p != 0) return false;
      }
      return true;
    };
    // The motion list (142, 88, 165 x 60 units) shown with its first line chosen.
    xtest::Shot shot;
    int firstTop = 0, lineHeight = 0;
    ASSERT_TRUE(xtest::WaitForShot(display_, shot, 20000, [&](const xtest::Shot& s) {
      ChosenLine(s, X(307) - 30 * scale / 100, Y(88), Y(148), scale, firstTop, lineHeight);
      return lineHeight > 8 * scale / 100;
    })) << "the page did not show its motion list with a motion chosen";
    // A number in an edit: its text taken away, the number typed. The editor is busy
    // meanwhile and takes the click and the keys at once: the keys still go to the edit
    // clicked, not to the control the focus was in.
    const auto typeInto = [&](int x, int y, const std::vector<KeySym>& keys) {
      WhileBusy([&] {
        ASSERT_TRUE(xtest::ClickForKeys(display_, X(x), Y(y))) << "the edit did not take the keyboard";
        xtest::Tap(display_, XK_End, 30);
        for (int i = 0; i < 4; ++i) xtest::Tap(display_, XK_BackSpace, 30);
        for (KeySym key : keys) xtest::Tap(display_, key, 30);
      });
    };
    // The sample number (236, 174, 30 x 12 units) 1: the character drawn in the preview.
    typeInto(236 + 15, 174 + 6, {XK_1});
    ASSERT_TRUE(xtest::WaitForShot(display_, shot, 20000, [&](const xtest::Shot& s) { return !black(preview(s)); }))
        << "the preview did not show the sample";
    // The flight offset (237, 25, 36 x 12 units) 4: standing does not fly, its one step
    // keeps the preview as it is.
    typeInto(237 + 18, 25 + 6, {XK_4});
    xtest::Shot standing;
    ASSERT_TRUE(
        xtest::WaitForShot(display_, standing, 20000, [&](const xtest::Shot& s) { return !black(preview(s)); }));
    // "飛行", the third line, clicked: the preview shows it 4 frames on.
    xtest::Click(display_, X(142 + 60), firstTop + 2 * lineHeight + lineHeight / 2);
    EXPECT_TRUE(xtest::WaitForShot(display_, shot, 20000, [&](const xtest::Shot& s) {
      return !black(preview(s)) && preview(s) != preview(standing);
    })) << "choosing the flying motion did not change the preview";

    // "適用", the third of the sheet's buttons: the set holds the sample and the offset.
    const auto [okX, okY] = layout.Ok(sheet);
    xtest::Click(display_, okX + 2 * (layout.buttonW() + 4 * layout.bx() / 4), okY);
    int sample = -1, offset = -1;
    EXPECT_TRUE(WaitUntil(20000,
                          [&] {
                            const cDatabase written = Stored();
                            if (written.m_vAnimeSet.Size() < 1) return false;
                            sample = written.m_vAnimeSet[0].m_vMotion[0].m_sSampleNo;
                            offset = written.m_vAnimeSet[0].m_nShiftFlight;
                            return offset == 4 && sample == 1;
                          }))
        << "Apply did not write the sample and the flight offset: the set holds sample " << sample << ", offset "
        << offset;
  }
};

TEST_F(EditorDatabaseAnimeSet, AnotherMotionChosenChangesThePreviewAt100) { ChooseAnotherMotion(100); }

class EditorDatabaseAnimeSetLarge : public EditorDatabaseAnimeSet {
 protected:
  EditorDatabaseAnimeSetLarge() : EditorDatabaseAnimeSet("2048x1536x24") {}
};

TEST_F(EditorDatabaseAnimeSetLarge, AnotherMotionChosenChangesThePreviewAt200) { ChooseAnotherMotion(200); }

}  // namespace
