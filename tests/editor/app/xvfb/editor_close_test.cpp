// The window manager's close of an editor window that waits for an open box or dialog: the
// real program on a copy of the sample project under Xvfb with twm, the close sent as the
// window manager sends it. The close does nothing to the window (no question over the box,
// no save, no end); the box stays, stands above it and takes the keyboard, as a click on
// the window gives it. Once the box is answered the editor is as before, and a close then
// ends it. Skipped when Xvfb, XTest or twm is not there.
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "editor/services/editconfig.h"
#include "platform/core/text.h"
#include "support/unwritable.h"

// Xlib's macros last.
#include "editor/app/xvfb/editor_display.h"

namespace fs = std::filesystem;
using namespace editor_display;

namespace {

std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

const std::string kError = U8(u8"エラー"), kQuestion = U8(u8"保存確認");
constexpr int kCell = 32, kBars = 48;  // a cell, and the menu and tool bars above the canvas

class EditorClosedUnderABox : public EditorOnDisplay {
 protected:
  // The window manager's close of `closed` while the box of the title shows over it, the
  // keyboard given to `closed` first as a click on it gives it: the close reaches nothing.
  // The same box stays (no second one of its title), takes the keyboard and stands above
  // the window; the window stays; the editor runs.
  void ExpectTheCloseWaits(Window closed, const std::string& closedTitle, const std::string& boxTitle) {
    SCOPED_TRACE("\"" + closedTitle + "\" closed under \"" + boxTitle + "\"");
    const Window box = Awaited(boxTitle);
    ASSERT_NE(box, 0u);
    // The box has the activation (a person looked at it), then the window the keyboard:
    // it stays there, so that the close alone brings it back to the box.
    ASSERT_TRUE(WaitUntil(30000, [&] {
      xtest::Focus(display_, box);
      if (!WaitUntil(5000, [&] { return HasKeyboard(box); })) return false;
      Point(closed);
      return WaitUntil(5000, [&] { return HasKeyboard(closed); });
    })) << "the window did not take the keyboard";
    xwin::CloseBox(display_, closed);
    EXPECT_TRUE(WaitUntil(20000, [&] { return HasKeyboard(box); }))
        << "the box did not take the keyboard; " << xwin::CountShown(display_, DefaultRootWindow(display_), boxTitle)
        << " of its title show\n"
        << Errors(errors_);
    EXPECT_EQ(xwin::CountShown(display_, DefaultRootWindow(display_), boxTitle), 1);
    EXPECT_EQ(FindShown(display_, DefaultRootWindow(display_), boxTitle), box);
    EXPECT_TRUE(Shown(closedTitle)) << "the window closed";
    EXPECT_GT(StackPlace(box), StackPlace(closed)) << "the box is under the window";
    EXPECT_EQ(ExitCode(editor_, 0), -1) << "the editor ended";
  }
  // The end once every box is answered: the stage window's close (Yes to each save
  // question) ends the editor with 0; a changed stage is asked about.
  void ExpectTheCloseEnds(bool changed) {
    // Found again: a window hidden meanwhile (under the world map) shows anew.
    const Window stage = Awaited(StageTitle());
    ASSERT_NE(stage, 0u);
    Point(stage);
    xwin::CloseBox(display_, stage);
    bool asked = false;
    int code = -1;
    WaitUntil(60000, [&] {
      if (Shown(kQuestion)) {
        asked = true;
        Answer(kQuestion, XK_Return);
      }
      return (code = ExitCode(editor_, 200)) != -1;
    });
    EXPECT_EQ(code, 0) << Errors(errors_);
    if (changed) {
      EXPECT_TRUE(asked) << "the changed stage was not asked about";
    }
  }

  fs::path meadow_ = project_ / "data/stg4/Meadow.stg4_691";
};

// The boxes and dialogs over the stage window: the failure box of Ctrl+S's save and of
// the save the close asked for (the stage file read-only), Ctrl+N's save question and
// Ctrl+O's file dialog. While the failure box shows, the stage window takes no click
// either: the cell clicked stays empty.
TEST_F(EditorClosedUnderABox, TheStageWindowsCloseWaitsForItsBoxes) {
  struct sCase {
    const char* name;
    bool changed;  // a cell painted first
    bool readOnly;
    std::function<void(Window)> open;
    std::string box;
    KeySym answer;
  };
  const std::vector<sCase> cases = {
      {"Ctrl+S failing", true, true, [&](Window stage) { CtrlKey(stage, XK_s); }, kError, XK_Return},
      {"the close's save failing", true, true,
       [&](Window stage) {
         xwin::CloseBox(display_, stage);
         EXPECT_TRUE(Answer(kQuestion, XK_Return)) << Errors(errors_);
       },
       kError, XK_Return},
      {"Ctrl+N's question", true, false, [&](Window stage) { CtrlKey(stage, XK_n); }, kQuestion, XK_Escape},
      {"Ctrl+O's file dialog", false, false, [&](Window stage) { CtrlKey(stage, XK_o); },
       U8(u8"読み込むファイルの選択"), XK_Escape},
  };
  launcher_ = unwritable::Launcher();
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const fs::perms writable = readOnly | fs::perms::owner_write;
  const std::string original = ReadFile(meadow_);
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case on the stage as it was, in an editor of its own.
    if (editor_ > 0) xvfb::Stop(editor_);
    editor_ = -1;
    fs::permissions(meadow_, writable);
    std::ofstream(meadow_, std::ios::binary | std::ios::trunc) << original;
    fs::permissions(meadow_, c.readOnly ? readOnly : writable);
    const Window stage = StartEditor();
    ASSERT_NE(stage, 0u);
    if (c.changed) {
      ASSERT_TRUE(Paint(0)) << "no block was painted";
    }
    c.open(stage);
    ExpectTheCloseWaits(stage, StageTitle(), c.box);
    if (HasFatalFailure()) return;
    const sPlace at = PlaceOf(display_, StageTitle());
    const int cellX = at.x + 3 * kCell + kCell / 2, cellY = at.y + kBars + kCell / 2;
    xtest::Shot shot;
    xtest::TakeShot(display_, shot);
    const std::uint32_t empty = shot.At(cellX, cellY);
    const bool click = c.box == kError;  // the box stands clear of the cell
    if (click) {
      xtest::Click(display_, cellX, cellY);
    }
    ASSERT_TRUE(Answer(c.box, c.answer)) << Errors(errors_);
    // As before: the stage window, its palettes and its cells as they were.
    EXPECT_TRUE(Shown(StageTitle()) && Shown(kCommonBlocks));
    EXPECT_EQ(ExitCode(editor_, 0), -1) << "the editor ended";
    xtest::TakeShot(display_, shot);
    if (click) {
      EXPECT_EQ(shot.At(cellX, cellY), empty) << "the stage window took a click under the box";
    }
    fs::permissions(meadow_, writable);
    ExpectTheCloseEnds(c.changed);
  }
}

// A block's data window opened from its palette entry (which disables the stage window
// and the palettes), then its graphic chooser "一覧" over it: the stage window's close
// waits for each, and the data window's waits for the chooser.
TEST_F(EditorClosedUnderABox, TheStageWindowsCloseWaitsForADataWindowAndItsChooser) {
  const Window stage = StartEditor();
  ASSERT_NE(stage, 0u);
  const sPlace palette = PlaceOf(display_, kCommonBlocks);
  const std::string title = U8(u8"ブロックデータ"), chooserTitle = U8(u8"グラフィック");
  xtest::Click(display_, palette.x + kCell + kCell / 2, palette.y + kBars + kCell / 2 + 6, 3);
  ASSERT_TRUE(WaitUntil(60000, [&] { return Shown(title); })) << "no block sheet after a right click";
  sPlace sheet;
  ASSERT_TRUE(SettledPlaceOf(display_, title, sheet)) << "the block sheet did not settle";
  ExpectTheCloseWaits(stage, StageTitle(), title);
  if (HasFatalFailure()) return;
  const auto [listX, listY] = sSheetLayout{100, 262}.Control(sheet, 369, 42, 28, 14);
  ASSERT_TRUE(WaitUntil(30000, [&] {
    xtest::Click(display_, listX, listY);
    return WaitUntil(4000, [&] { return Shown(chooserTitle); });
  })) << "一覧 opened no chooser";
  ExpectTheCloseWaits(stage, StageTitle(), chooserTitle);
  ExpectTheCloseWaits(sheet.window, title, chooserTitle);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Answer(chooserTitle, XK_Escape));
  // The data window closes at its own close, and gives the stage window back.
  EXPECT_TRUE(WaitUntil(30000, [&] {
    xwin::CloseBox(display_, sheet.window);
    return WaitUntil(3000, [&] { return !Shown(title); });
  })) << "the data window did not close";
  EXPECT_EQ(ExitCode(editor_, 0), -1) << "the editor ended";
  // The data window left without storing leaves nothing to ask about.
  ExpectTheCloseEnds(false);
}

// The world map window's save question at its close: a second close of the window waits
// for it; Cancel keeps the map, and the next close with Yes saves and closes it.
TEST_F(EditorClosedUnderABox, TheWorldMapsCloseWaitsForItsSaveQuestion) {
  const Window stage = StartEditor();
  ASSERT_NE(stage, 0u);
  const std::string title = U8(u8"ワールドマップ");
  sPlace map;
  OpenAChangedWorldMap(stage, map);
  if (HasFatalFailure()) return;
  Point(map.window);
  xwin::CloseBox(display_, map.window);
  ExpectTheCloseWaits(map.window, title, kQuestion);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Answer(kQuestion, XK_Escape));
  EXPECT_TRUE(Shown(title)) << "Cancel did not keep the world map";
  xwin::CloseBox(display_, map.window);
  EXPECT_TRUE(Answer(kQuestion, XK_Return));
  ASSERT_TRUE(WaitUntil(30000, [&] { return !Shown(title) && Shown(StageTitle()); }))
      << "the stage window did not come back";
  ExpectTheCloseEnds(false);
}

// The database window's OK where its files cannot be written: the failure box stands
// over the database window, whose close waits for it; the window stays open with the
// edit, and its OK, once the file can be written, writes it and closes the window.
TEST_F(EditorClosedUnderABox, TheDatabaseWindowsCloseWaitsForItsFailureBox) {
  const Window stage = StartEditor();
  ASSERT_NE(stage, 0u);
  sPlace sheet;
  OpenDatabaseWindow(stage, sheet);
  ASSERT_FALSE(HasFatalFailure());
  const std::string title = U8(u8"データベース");
  // The animation set page: the flight offset typed, then OK with the music list's file
  // a folder (it cannot be written).
  TypeFlightOffset(sheet, XK_3);
  ASSERT_FALSE(HasFatalFailure());
  const fs::path bgm = project_ / "data/database/Bgm.dat";
  const std::string bgmBytes = ReadFile(bgm);
  fs::remove(bgm);
  fs::create_directory(bgm);
  const auto [okX, okY] = sSheetLayout{100, 251}.Ok(sheet);
  xtest::Click(display_, okX, okY);
  ExpectTheCloseWaits(sheet.window, title, kError);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Answer(kError, XK_Return));
  EXPECT_TRUE(Shown(title)) << "the database window went";
  fs::remove_all(bgm);
  std::ofstream(bgm, std::ios::binary) << bgmBytes;
  EXPECT_TRUE(WaitUntil(30000, [&] {
    xtest::Click(display_, okX, okY);
    return WaitUntil(3000, [&] { return !Shown(title); });
  })) << "OK did not close the database window";
  ExpectTheCloseEnds(false);
}

}  // namespace
