// One key, one command, on the real editor under Xvfb with twm and XTest keys: F5 and F7
// start one game a press from every window that takes them (a stand-in game in the
// project folder, which ends at once), and Page Down steps the view of the world map
// window by one page. Skipped when Xvfb, XTest or twm is not there.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "data/stage/worldmap.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

// Xlib's macros last.
#include "editor/app/xvfb/editor_display.h"

namespace fs = std::filesystem;
using namespace editor_display;

namespace {

// キャラのグループ情報
constexpr const char* kGroupTitle =
    "\xE3\x82\xAD\xE3\x83\xA3\xE3\x83\xA9\xE3\x81\xAE\xE3\x82\xB0\xE3\x83\xAB\xE3\x83\xBC\xE3\x83\x97\xE6\x83\x85"
    "\xE5\xA0\xB1";
// ワールドマップ
constexpr const char* kWorldMapTitle =
    "\xE3\x83\xAF\xE3\x83\xBC\xE3\x83\xAB\xE3\x83\x89\xE3\x83\x9E\xE3\x83\x83\xE3\x83\x97";

class EditorKeys : public EditorOnDisplay {
 protected:
  void SetUp() override {
    EditorOnDisplay::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    PutConfirmedGame(QM_MARKED_GAME);
  }
  // The games started so far: each writes its report to the record first.
  int Starts() const {
    const std::string text = ReadFile(record_);
    int starts = 0;
    for (size_t at = text.find("cwd="); at != std::string::npos; at = text.find("cwd=", at + 1)) ++starts;
    return starts;
  }
  // The key over the window of a title: the number of games it started, once the editor
  // has collected them. A press the editor drops within its guard against a repeated
  // request (the last game's end not yet taken) is pressed again; a press that started a
  // game is not.
  int GamesOfAPress(const std::string& title, KeySym key) {
    const int before = Starts();
    const Window window = FindShown(display_, DefaultRootWindow(display_), title);
    if (!window) return -1;
    const bool started = WaitUntil(60000, [&] {
      Point(window);
      xtest::Tap(display_, key);
      return WaitUntil(3000, [&] { return Starts() > before; });
    });
    if (!started) return 0;
    WaitUntil(30000, [&] { return ChildProcessesOf(editor_).empty(); });
    return Starts() - before;
  }
  // The client area of the shown window of a title, as the screen shows it.
  std::vector<std::uint32_t> Face(const std::string& title, const xtest::Shot& shot) {
    const sPlace at = PlaceOf(display_, title);
    std::vector<std::uint32_t> face;
    for (int y = at.y; y < at.y + at.height; ++y)
      for (int x = at.x; x < at.x + at.width; ++x) face.push_back(shot.At(x, y));
    return face;
  }
  // Taps the key over the window of a title and waits until its face is no longer `from`;
  // the face it then shows.
  std::vector<std::uint32_t> AfterKey(const std::string& title, KeySym key, const std::vector<std::uint32_t>& from) {
    Point(FindShown(display_, DefaultRootWindow(display_), title));
    xtest::Tap(display_, key);
    xtest::Shot shot;
    std::vector<std::uint32_t> face;
    xtest::WaitForShot(display_, shot, 20000, [&](const xtest::Shot& s) { return (face = Face(title, s)) != from; });
    return face;
  }
  // The rows Page Down stepped the view of the window of a title by: from its first row,
  // Page Down once, then Up until the view shows its first row again (each Up steps a row).
  int RowsOfAPageDown(const std::string& title) {
    xtest::Shot shot;
    std::vector<std::uint32_t> top;
    if (!xtest::WaitForShot(display_, shot, 20000, [&](const xtest::Shot& s) {
          const std::vector<std::uint32_t> now = Face(title, s);
          const bool still = !now.empty() && now == top;
          top = now;
          return still;
        }))
      return -1;
    std::vector<std::uint32_t> face = AfterKey(title, XK_Next, top);
    if (face == top) return 0;
    int rows = 0;
    while (face != top && rows < 64) {
      const std::vector<std::uint32_t> last = face;
      face = AfterKey(title, XK_Up, last);
      if (face == last) return -1;  // an Up that stepped nothing
      ++rows;
    }
    return rows;
  }

  fs::path record_ = folder_.Path() / "starts.txt";
};

// F5 and F7 in the stage window, in the stage's and the common block palette and in the
// chara group window: one game a press (two presses of the stage window took two commands
// each, and the group window took none).
TEST_F(EditorKeys, F5AndF7StartOneGameAPressFromEveryWindowThatTakesThem) {
  const Window stage = StartEditor({"QM_FAKE_GAME_MODE=notices", "QM_FAKE_GAME_RECORD=" + record_.string()});
  ASSERT_NE(stage, 0u);
  // Space in the stage window: the chara layer, with its group window.
  Point(stage);
  xtest::Tap(display_, XK_space);
  ASSERT_TRUE(WaitUntil(30000, [&] { return Shown(kGroupTitle); })) << "the chara layer did not come";
  const std::string charas[] = {
      "\x5B\xE3\x82\xB9\xE3\x83\x86\xE3\x83\xBC\xE3\x82\xB8\x5D\xE3\x82\xAD\xE3\x83\xA3\xE3\x83\xA9\xE3\x83\x91\xE3"
      "\x83\xAC\xE3\x83\x83\xE3\x83\x88",  // [ステージ]キャラパレット
      "\x5B\xE3\x82\xB3\xE3\x83\xA2\xE3\x83\xB3\x5D\xE3\x82\xAD\xE3\x83\xA3\xE3\x83\xA9\xE3\x83\x91\xE3\x83\xAC\xE3"
      "\x83\x83\xE3\x83\x88",  // [コモン]キャラパレット
  };
  for (const std::string& title : {StageTitle(), charas[0], charas[1], std::string(kGroupTitle)}) {
    for (const KeySym key : {XK_F5, XK_F7}) {
      SCOPED_TRACE(title + (key == XK_F5 ? ": F5" : ": F7"));
      EXPECT_EQ(GamesOfAPress(title, key), 1) << Errors(errors_);
    }
  }
  xwin::CloseBox(display_, stage);
  EXPECT_EQ(ReturnUntilEnded(stage, editor_), 0) << "the editor did not end";
}

// Page Down in the world map window, on a map of the largest size, steps the view by one
// page, no more rows than the window shows (it stepped two pages a press).
TEST_F(EditorKeys, PageDownStepsOnePageInTheWorldMap) {
  InProject([] {
    cWorldMap map;
    ASSERT_EQ(map.Load("data\\WorldMap.dat"), 1);
    ASSERT_EQ(map.SetSize(cWorldMap::MAX_WIDTH, cWorldMap::MAX_HEIGHT), 1);
    ASSERT_EQ(map.Save("data\\WorldMap.dat"), 1);
  });
  const Window stage = StartEditor();
  ASSERT_NE(stage, 0u);
  MenuCommand(stage, XK_p, XK_w);
  ASSERT_TRUE(WaitUntil(30000, [&] { return Shown(kWorldMapTitle); })) << "the world map did not open";
  sPlace map;
  ASSERT_TRUE(SettledPlaceOf(display_, kWorldMapTitle, map));
  const int rows = RowsOfAPageDown(kWorldMapTitle);
  EXPECT_GE(rows, 1) << "Page Down did not step the map";
  EXPECT_LE(rows * 32, map.height) << "the map stepped " << rows << " rows, more than it shows";
}

}  // namespace
