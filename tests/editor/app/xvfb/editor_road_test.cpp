// The editor's main road as a person walks it, with the real programs on a copy of the
// sample, on a private X display (Xvfb) with a plain window manager (twm), driven with X
// events: a test play of the meadow as it stands, played again with F5 as soon as its
// window has gone, then a block picked in the common
// palette and placed with the mouse, its data window opened with a right double click on
// it, Ctrl+S, F5: the game shows the block beside the hero, the hero walks with a held
// key, and the pause menu's quit returns to the editor with the stage file as saved; the
// block's data window opened again and closed with OK unchanged leaves nothing to save;
// a stage beside the project, opened after the box that says it lies outside, plays too.
// Every wait is for what the display shows or the programs do, with a deadline; every
// process started is ended. Skipped when Xvfb, XTest or twm is not there.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/global/globals.h"
#include "editor/services/editconfig.h"
#include "platform/core/text.h"
#include "support/temp_folder.h"
#include "support/xvfb_server.h"

// Xlib last: its macros (None, Status, ...) would break the headers above.
#include "editor/app/xvfb/editor_display.h"
#include "support/game_frame.h"
#include "support/x_windows.h"
#include "support/xtest_input.h"

namespace fs = std::filesystem;

namespace {

using namespace game_frame;
using xwin::FindShown;

constexpr int kCell = 32;
// The menu bar and the tool bar above the drawing area of the stage and palette windows.
constexpr int kBars = 48;

using editor_display::kStagePath;
using editor_display::ReadFile;
using editor_display::SettledPlaceOf;
using editor_display::sPlace;

struct sCell {
  int x = -1, y = -1;
};

class EditorRoad : public editor_display::EditorOnDisplay {
 protected:
  void TearDown() override {
    if (game_) xwin::CloseBox(display_, ClientOf(game_));
    EditorOnDisplay::TearDown();
  }

  // The stage on file, read in the project folder.
  cStage Stage() const {
    cStage stage;
    InFolder(project_, [&] { EXPECT_EQ(stage.Load(kStagePath), 1); });
    return stage;
  }
  static sCell Player(const cStage& stage) {
    int32_t x = -1, y = -1;
    stage.FindPlayer(&x, &y);
    return {x, y};
  }
  // Where a window's client area stands on the screen.
  void Origin(Window w, int& x, int& y) {
    Window child = 0;
    XTranslateCoordinates(display_, w, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
  }
  // F5 where the keyboard is, as a person presses it (the editor keeps it in its windows:
  // nothing here gives it to one), then the game's window showing the stage with the hero;
  // the pointer rests on the game (the game runs while its window is active).
  bool TestPlay(xtest::Shot& shot) {
    xtest::Tap(display_, XK_F5);
    const bool shown = xtest::WaitForShot(display_, shot, 90000, [&](const xtest::Shot& s) {
      if (!xtest::FindWindowOfSize(display_, kFrameW, kFrameH, game_, gx_, gy_)) return false;
      // The keyboard to the game's own window, as a window manager gives it: given to the
      // frame around it, it leaves the game's window, which then pauses the game.
      const Window client = ClientOf(game_);
      if (!client) return false;
      xtest::Focus(display_, client);
      return ShowsStatusBar(s, gx_, gy_) && Hero(s, gx_, gy_).count > 0;
    });
    if (!shown) game_ = 0;
    return shown;
  }
  // The program's own window at or under w (a window manager's frame holds it): the one
  // with a WM_STATE.
  Window ClientOf(Window w) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom state = XInternAtom(display_, "WM_STATE", False);
    const bool has =
        XGetWindowProperty(display_, w, state, 0, 2, False, state, &type, &format, &count, &after, &data) == Success &&
        data;
    if (data) XFree(data);
    if (has) return w;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (XQueryTree(display_, w, &root, &parent, &children, &n)) {
      for (unsigned i = 0; i < n && !found; ++i) found = ClientOf(children[i]);
    }
    if (children) XFree(children);
    return found;
  }
  // Closes the game with its close box and waits until its window is gone.
  bool EndTestPlay() {
    Window w = 0;
    int x = 0, y = 0;
    const Window client = ClientOf(game_);
    xwin::CloseBox(display_, client ? client : game_);
    const bool gone = WaitUntil(30000, [&] { return !xtest::FindWindowOfSize(display_, kFrameW, kFrameH, w, x, y); });
    game_ = 0;
    return gone;
  }
  // While the game runs: a click into the stage window takes the keyboard back from the
  // game, F5 there says a second game cannot start (a box titled error), and once Return
  // closed that box the keyboard is in the stage window again: F5 says it again.
  void F5WhileTheGameRunsSaysSo(const std::string& error) {
    int ex = 0, ey = 0;
    Origin(stage_, ex, ey);
    XWindowAttributes stageSize{};
    ASSERT_TRUE(XGetWindowAttributes(display_, stage_, &stageSize));
    // A corner of the canvas that the game's window does not cover.
    bool clicked = false;
    for (const auto& [cx, cy] :
         {std::pair{ex + 8, ey + kBars + 8}, std::pair{ex + stageSize.width - 40, ey + kBars + 8},
          std::pair{ex + 8, ey + stageSize.height - 60}}) {
      if (cx >= gx_ && cx < gx_ + kFrameW && cy >= gy_ && cy < gy_ + kFrameH) continue;
      xtest::Click(display_, cx, cy);
      clicked = true;
      break;
    }
    ASSERT_TRUE(clicked) << "the game covers the stage window";
    // The keys go where the keyboard is, without pointing anywhere. F5 within three seconds
    // of the game's start counts as the same press held or repeated and is answered by
    // nothing: F5 again after a while, as a person presses a key the program did not answer
    // (a keyboard on no window never answers it).
    for (int round = 0; round < 2; ++round) {
      ASSERT_TRUE(WaitUntil(30000,
                            [&] {
                              xtest::Tap(display_, XK_F5);
                              return WaitUntil(
                                  3000, [&] { return FindShown(display_, DefaultRootWindow(display_), error) != 0; });
                            }))
          << "F5 in the stage window said nothing (round " << round << ")\n"
          << Errors();
      xtest::Tap(display_, XK_Return);
      ASSERT_TRUE(WaitUntil(20000, [&] { return FindShown(display_, DefaultRootWindow(display_), error) == 0; }))
          << "Return did not close the box (round " << round << ")";
    }
  }
  std::string Errors() const { return Utf8ToCp932(ReadFile(errors_)); }

  fs::path errors_ = folder_.Path() / "editor.txt";

  Window stage_ = 0, game_ = 0;
  int gx_ = 0, gy_ = 0;
};

TEST_F(EditorRoad, PlaceABlockSaveTestPlayAndComeBack) {
  editor_ = Start(errors_);
  ASSERT_GT(editor_, 0);
  const std::string title = std::string("Quillmoor  ") + kStagePath;
  ASSERT_TRUE(WaitUntil(60000, [&] { return (stage_ = FindShown(display_, DefaultRootWindow(display_), title)); }))
      << Errors();
  const std::string common =  // [コモン]ブロックパレット
      "\x5B\xE3\x82\xB3\xE3\x83\xA2\xE3\x83\xB3\x5D\xE3\x83\x96\xE3\x83\xAD\xE3\x83\x83\xE3\x82\xAF\xE3\x83\x91\xE3\x83"
      "\xAC\xE3\x83\x83\xE3\x83\x88";
  Window palette = 0;
  ASSERT_TRUE(WaitUntil(20000, [&] { return (palette = FindShown(display_, DefaultRootWindow(display_), common)); }));
  const std::string original = ReadFile(project_ / "data/stg4/Meadow.stg4_691");
  const cStage before = Stage();
  const sCell player = Player(before);
  ASSERT_GE(player.x, 0);

  // The meadow as it stands, in the game: the picture beside the hero without the block.
  xtest::Shot plain;
  ASSERT_TRUE(TestPlay(plain)) << Errors();
  const sSpot heroBefore = Hero(plain, gx_, gy_);

  const std::string error = "\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC";  // エラー
  F5WhileTheGameRunsSaysSo(error);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(EndTestPlay());
  // F5 in the stage window as soon as the game's window has gone (the game may still be
  // ending): the editor waits for it, and the next game plays instead of asking about it.
  xtest::Focus(display_, stage_);
  xtest::Shot again;
  ASSERT_TRUE(TestPlay(again)) << "F5 right after the game closed started no game\n" << Errors();
  ASSERT_TRUE(EndTestPlay());

  // The second entry of the common block palette, then a click on
  // the canvas three cells right of and two above the player, whom the view centres on.
  int px = 0, py = 0;
  Origin(palette, px, py);
  xtest::Click(display_, px + kCell + kCell / 2, py + kBars + kCell / 2);
  int sx = 0, sy = 0;
  Origin(stage_, sx, sy);
  // The view's first cell: the player's less half the canvas's 20 x 15 cells, kept on the stage.
  const int viewX = std::clamp(player.x - 10, 0, std::max(0, before.m_nWidth - 20));
  const int viewY = std::clamp(player.y - 7, 0, std::max(0, before.m_nHeight - 15));
  const sCell target{player.x + 3, player.y - 2};
  const int tx = sx + (target.x - viewX) * kCell + kCell / 2, ty = sy + kBars + (target.y - viewY) * kCell + kCell / 2;
  xtest::Click(display_, tx, ty);
  // A right double click on the placed block opens its data window (a person clicks again
  // when a slow double click was taken for two clicks); its close box closes it unchanged.
  // The first click took the block as the pen: a click on it again gives the stage window
  // the keyboard and changes nothing.
  const std::string blockData =  // ブロックデータ
      "\xE3\x83\x96\xE3\x83\xAD\xE3\x83\x83\xE3\x82\xAF\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF";
  Window data = 0;
  // Right double clicks on the placed block until its data window shows.
  const auto openData = [&] {
    return WaitUntil(30000, [&] {
      xtest::Click(display_, tx, ty, 3, 30);
      xtest::Click(display_, tx, ty, 3, 30);
      return WaitUntil(3000, [&] { return (data = FindShown(display_, DefaultRootWindow(display_), blockData)) != 0; });
    });
  };
  ASSERT_TRUE(openData()) << "a right double click on the placed block opened no data window\n" << Errors();
  xwin::CloseBox(display_, data);
  ASSERT_TRUE(WaitUntil(20000, [&] { return FindShown(display_, DefaultRootWindow(display_), blockData) == 0; }));
  xtest::Click(display_, tx, ty);
  // Ctrl+S: the keyboard went with the game's window; the clicks above took it back.
  xtest::Key(display_, XK_Control_L, true);
  xtest::Tap(display_, XK_s);
  xtest::Key(display_, XK_Control_L, false);
  std::string saved;
  ASSERT_TRUE(WaitUntil(30000, [&] { return (saved = ReadFile(project_ / "data/stg4/Meadow.stg4_691")) != original; }))
      << "Ctrl+S wrote nothing\n"
      << Errors();
  // The old file kept in data/work goes once the new one is whole: a moment after it.
  EXPECT_TRUE(WaitUntil(10000, [&] { return fs::is_empty(project_ / "data/work"); }));
  const cStage after = Stage();
  const auto at = static_cast<size_t>(after.CellIndex(target.x, target.y));
  ASSERT_NE(after.m_vBlock[at].m_sGraphic, 0) << "no block where the mouse placed it";
  EXPECT_NE(after.m_vBlock[at].m_sGraphic, before.m_vBlock[at].m_sGraphic);

  // F5: the game shows the block where it stands beside the hero, in place of the plain picture.
  xtest::Shot shot;
  ASSERT_TRUE(TestPlay(shot)) << "a second F5 started no game: the guard stayed\n" << Errors();
  const sSpot hero = Hero(shot, gx_, gy_);
  int changed = 0, looked = 0;
  for (int dy = -8; dy < 8; ++dy) {
    for (int dx = -8; dx < 8; ++dx) {
      const int bx = static_cast<int>(hero.x) + 3 * kCell + dx, by = static_cast<int>(hero.y) - 2 * kCell + dy;
      const int ax = static_cast<int>(heroBefore.x) + 3 * kCell + dx,
                ay = static_cast<int>(heroBefore.y) - 2 * kCell + dy;
      ++looked;
      if (shot.At(gx_ + bx, gy_ + by) != plain.At(gx_ + ax, gy_ + ay)) ++changed;
    }
  }
  EXPECT_GT(changed, looked / 2) << "the game does not show the placed block";

  // Holding Right walks the hero.
  xtest::Key(display_, XK_Right, true);
  const bool walked = xtest::WaitForShot(display_, shot, 10000,
                                         [&](const xtest::Shot& s) { return Hero(s, gx_, gy_).x > hero.x + 24; });
  xtest::Key(display_, XK_Right, false);
  EXPECT_TRUE(walked) << "holding Right did not move the hero";

  // Space opens the pause menu (the sample hides the stage while it shows), whose
  // "しゅうりょう" (Up from "つづける", then Z) ends the test play; the editor goes on with
  // the file as it saved it.
  xtest::Tap(display_, XK_space, 300);
  ASSERT_TRUE(xtest::WaitForShot(display_, shot, 15000, [&](const xtest::Shot& s) {
    return Hero(s, gx_, gy_).count == 0 && !ShowsStatusBar(s, gx_, gy_);
  })) << "Space did not open the pause menu";
  xtest::Tap(display_, XK_Up);
  xtest::Tap(display_, XK_z);
  Window gone = 0;
  int gx = 0, gy = 0;
  ASSERT_TRUE(WaitUntil(30000, [&] { return !xtest::FindWindowOfSize(display_, kFrameW, kFrameH, gone, gx, gy); }))
      << "the pause menu's quit did not end the test play\n"
      << Errors();
  game_ = 0;
  EXPECT_EQ(ReadFile(project_ / "data/stg4/Meadow.stg4_691"), saved);
  EXPECT_TRUE(FindShown(display_, DefaultRootWindow(display_), title));

  // The placed block's data window again, closed with OK (Return) without a change: the
  // stage is as saved, so the close box below ends the editor without a save question.
  ASSERT_TRUE(openData()) << "a right double click on the placed block opened no data window\n" << Errors();
  // Return once the window has the keyboard (again after a while, as a person presses a
  // key the program did not answer).
  ASSERT_TRUE(WaitUntil(20000, [&] {
    xtest::Focus(display_, data);
    xtest::Tap(display_, XK_Return);
    return WaitUntil(3000, [&] { return FindShown(display_, DefaultRootWindow(display_), blockData) == 0; });
  })) << "Return did not close the data window with OK";

  // Ctrl+O, a stage outside the project folder (the meadow as saved, beside the project):
  // the error box says why, and once Return closed it the stage opens in a stage window
  // titled with its full path; F5 plays it in the game.
  const fs::path outside = project_.parent_path() / "Outside.stg4_691";
  fs::copy_file(project_ / "data/stg4/Meadow.stg4_691", outside);
  const std::string opener =  // 読み込むファイルの選択
      "\xE8\xAA\xAD\xE3\x81\xBF\xE8\xBE\xBC\xE3\x82\x80\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\xE3\x81\xAE\xE9"
      "\x81\xB8\xE6\x8A\x9E";
  xtest::Focus(display_, stage_);
  xtest::Key(display_, XK_Control_L, true);
  xtest::Tap(display_, XK_o);
  xtest::Key(display_, XK_Control_L, false);
  ASSERT_TRUE(WaitUntil(20000, [&] { return FindShown(display_, DefaultRootWindow(display_), opener) != 0; }))
      << "Ctrl+O opened no file chooser\n"
      << Errors();
  // The name is typed into the chooser's name field (55, 156, 150 x 12 units), clicked
  // first as a person clicks where the name goes.
  sPlace chooser;
  ASSERT_TRUE(SettledPlaceOf(display_, opener, chooser)) << "the file chooser did not settle";
  xtest::Click(display_, chooser.x + (55 + 75) * 6 / 4, chooser.y + (156 + 6) * 12 / 8);
  TypeInto(opener, "..\\..\\..\\Outside.stg4_691");
  Window box = 0;
  ASSERT_TRUE(WaitUntil(20000, [&] { return (box = FindShown(display_, DefaultRootWindow(display_), error)) != 0; }))
      << "a stage outside the project was opened without a word\n"
      << Errors();
  xtest::Focus(display_, box);
  xtest::Tap(display_, XK_Return);
  std::string outsidePath = outside.string();  // the editor's form of it
  std::replace(outsidePath.begin(), outsidePath.end(), '/', '\\');
  const std::string outsideTitle = "Quillmoor  " + outsidePath;
  ASSERT_TRUE(
      WaitUntil(30000, [&] { return (stage_ = FindShown(display_, DefaultRootWindow(display_), outsideTitle)) != 0; }))
      << "the stage outside the project did not open by its full path\n"
      << Errors();
  xtest::Focus(display_, stage_);
  xtest::Shot outsidePlay;
  ASSERT_TRUE(TestPlay(outsidePlay)) << "the stage outside the project did not play\n" << Errors();
  ASSERT_TRUE(EndTestPlay());
  xwin::CloseBox(display_, stage_);
  const int status = xvfb::WaitEnd(editor_, 30000);
  ASSERT_NE(status, -1) << "the editor did not end";
  editor_ = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Errors();
  EXPECT_EQ(ReadFile(project_ / "data/stg4/Meadow.stg4_691"), saved);
  // The editor kept the stage's full path for its next start.
  InProject([&] {
    ASSERT_EQ(EditConfig.Load(EDIT_CONFIG_PATH), 1);
    EXPECT_EQ(EditConfig.m_strStagePath.Std(), outsidePath);
  });
}

}  // namespace
