// Boxes and dialogs over the editor's windows, as a person meets them: the real program on
// a copy of the sample project under Xvfb with twm, which frames every window with a title
// bar and raises a window whose title bar is clicked, as desktops do. A box or dialog
// stays above every window it blocks when the window manager raises one of them, and keeps
// the keyboard; a box stands over the window whose command opened it, also where the
// command came through a palette; while one is open no other window of the editor takes a
// click, a key or a menu, and each takes input again once it closes. Skipped when Xvfb,
// XTest or twm is not there.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Xlib's macros last.
#include "editor/app/xvfb/editor_display.h"

namespace fs = std::filesystem;
using namespace editor_display;

namespace {

std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

const std::string kError = U8(u8"エラー"), kQuestion = U8(u8"保存確認");
const std::string kNewStage = U8(u8"ステージの新規作成"), kNewStageConfirm = U8(u8"新規作成の確認");
const std::string kWorldMap = U8(u8"ワールドマップ"), kChips = U8(u8"マップチップパレット");
const std::string kDatabase = U8(u8"データベース"), kBlockData = U8(u8"ブロックデータ");
constexpr char kNewStageTitle[] = "Quillmoor";  // a stage never saved
constexpr int kCell = 32, kBars = 48;           // a cell, and the menu and tool bars above the cells

class EditorUnderABox : public EditorOnDisplay {
 protected:
  EditorUnderABox() : EditorOnDisplay("1024x768x24", true) {}

  // The window manager's frame around a shown window, and where its client area stands.
  struct sFramed {
    Window frame = 0;
    xwin::TopWindow outer;
    sPlace client;
  };
  bool Framed(const std::string& title, sFramed& f) {
    f.client = PlaceOf(display_, title);
    if (!f.client.window) return false;
    const xwin::ErrorsIgnored ignored(display_);
    f.frame = xwin::TopLevelOf(display_, f.client.window);
    for (const xwin::TopWindow& w : xwin::ShownTopWindows(display_)) {
      if (w.window == f.frame) f.outer = w;
    }
    return f.outer.window != 0;
  }
  // A click on the title bar of the window of a title, where no other window covers it: the
  // window manager raises the window. The pointer comes there first, and what the window
  // manager does with the keyboard as it comes (twm's follows the pointer, and the box
  // takes it back) is over before the click. False when it has no title bar in sight.
  bool ClickTitleBar(const std::string& title, Window box) {
    sFramed f;
    if (!Framed(title, f) || f.client.y - f.outer.y < 6) return false;
    const int y = (f.outer.y + f.client.y) / 2;
    for (int x : {f.outer.x + f.outer.width / 2, f.outer.x + f.outer.width / 3, f.outer.x + 2 * f.outer.width / 3}) {
      if (xtest::TopAt(display_, x, y) != f.frame) continue;
      xtest::MoveTo(display_, x, y);
      WaitUntil(5000, [&] { return HasKeyboard(box); });
      xtest::Click(display_, x, y);
      // The manager has carried the click out (the raise) before the test looks.
      xtest::SyncWithWindowManager(display_);
      return true;
    }
    return false;
  }
  // Each window of `blocked` raised by a click on its title bar while the box or dialog of
  // `boxTitle` is open: the box comes back above it and takes the keyboard. (A window whose
  // title bar the box covers is passed over; at least one is raised.)
  void ExpectAboveWhenRaised(const std::string& boxTitle, const std::vector<std::string>& blocked) {
    const Window box = Awaited(boxTitle);
    ASSERT_NE(box, 0u);
    int raisedCount = 0;
    for (const std::string& title : blocked) {
      SCOPED_TRACE("\"" + title + "\" raised under \"" + boxTitle + "\"");
      const Window raised = FindShown(display_, DefaultRootWindow(display_), title);
      ASSERT_NE(raised, 0u) << "the window is not shown";
      if (!ClickTitleBar(title, box)) continue;
      ++raisedCount;
      EXPECT_TRUE(WaitUntil(20000, [&] { return StackPlace(box) > StackPlace(raised); }))
          << "the box stays under the window";
      EXPECT_TRUE(WaitUntil(20000, [&] { return HasKeyboard(box); })) << "the box did not take the keyboard";
      EXPECT_EQ(xwin::CountShown(display_, DefaultRootWindow(display_), boxTitle), 1);
    }
    EXPECT_GT(raisedCount, 0) << "no title bar of the windows it blocks is in sight";
  }
  // The key that answers a box, pressed once the box has the keyboard (a key of the
  // person's, who looked at it): the box goes, or the box it opens over itself (`next`)
  // shows.
  bool AnswerWithKeyboard(const std::string& title, KeySym key, const std::string& next = {}) {
    const Window box = Awaited(title);
    if (!box) return false;
    const auto gone = [&] { return !Shown(title) || (!next.empty() && Shown(next)); };
    if (!WaitUntil(20000, [&] { return HasKeyboard(box); })) {
      ADD_FAILURE() << "\"" << title << "\" does not have the keyboard";
      xtest::Focus(display_, box);  // the person looks for it
    }
    xtest::Tap(display_, key);
    return WaitUntil(30000, gone);
  }
  // The window of a title as the person sees it: the client area's pixels, those under
  // `box` left out.
  std::vector<std::uint32_t> Face(const std::string& title, const sPlace& box) {
    const sPlace at = PlaceOf(display_, title);
    xtest::Shot shot;
    xtest::TakeShot(display_, shot);
    std::vector<std::uint32_t> face;
    for (int y = at.y; y < at.y + at.height; ++y) {
      for (int x = at.x; x < at.x + at.width; ++x) {
        const bool underBox = x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
        face.push_back(underBox ? 0 : shot.At(x, y));
      }
    }
    return face;
  }
  // The titles of the shown top-level windows, bottom to top, for a failure's message.
  std::string ShownTitles() {
    std::string titles;
    const xwin::ErrorsIgnored ignored(display_);
    for (const xwin::TopWindow& w : xwin::ShownTopWindows(display_)) {
      std::string title = xwin::TitleOf(display_, w.window);
      Window root = 0, parent = 0, *children = nullptr;
      unsigned count = 0;
      if (title.empty() && XQueryTree(display_, w.window, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && title.empty(); ++i) title = xwin::TitleOf(display_, children[i]);
      }
      if (children) XFree(children);
      titles += "\"" + title + "\" ";
    }
    return titles;
  }
  // Where two faces of a window `width` wide differ, for a failure's message.
  static std::string Difference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, int width) {
    if (a.size() != b.size() || width <= 0) return " (in size)";
    int left = width, top = 1 << 30, right = -1, bottom = -1;
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i] == b[i]) continue;
      const int x = static_cast<int>(i) % width, y = static_cast<int>(i) / width;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
    return " at (" + std::to_string(left) + ", " + std::to_string(top) + ") to (" + std::to_string(right) + ", " +
           std::to_string(bottom) + ")";
  }
  std::vector<Window> ShownWindows() {
    std::vector<Window> shown;
    for (const xwin::TopWindow& w : xwin::ShownTopWindows(display_)) shown.push_back(w.window);
    return shown;
  }
  // Tab in the box, whose focus moves to its next button: once the box shows that, the
  // editor has taken all input sent before it.
  bool TakenByNow(const std::string& boxTitle) {
    const sPlace box = PlaceOf(display_, boxTitle);
    if (!box.window) return false;
    const std::vector<std::uint32_t> before = Face(boxTitle, sPlace{});
    xtest::Focus(display_, box.window);
    xtest::Tap(display_, XK_Tab);
    return WaitUntil(10000, [&] { return Face(boxTitle, sPlace{}) != before; });
  }
  // Menus and windows that opened since `before`, closed with Esc as a person closes them.
  void CloseWhatOpened(const std::vector<Window>& before) {
    WaitUntil(10000, [&] {
      bool opened = false;
      for (Window w : ShownWindows()) opened = opened || std::find(before.begin(), before.end(), w) == before.end();
      if (!opened) return true;
      xtest::Tap(display_, XK_Escape);
      return false;
    });
  }

  fs::path meadow_ = project_ / "data/stg4/Meadow.stg4_691";
};

// An input a person gives a window of the editor, at points of its client area.
enum class eInput { LeftClick, RightClick, Key, MenuByMouse, MenuByAlt };

const char* NameOf(eInput input) {
  switch (input) {
    case eInput::LeftClick:
      return "a left click";
    case eInput::RightClick:
      return "a right click";
    case eInput::Key:
      return "Ctrl+S";
    case eInput::MenuByMouse:
      return "a click on its menu bar";
    default:
      return "Alt with its menu's letter";
  }
}

// A window of the editor and where its inputs go: a point of its content (a cell, an entry,
// a button), its menu bar's first title and that menu's letter (0: no menu bar).
struct sTarget {
  std::string title;
  int x, y;
  KeySym menu;
};

class EditorInputUnderABox : public EditorUnderABox {
 protected:
  // The input given to the window of the target, the pointer brought there first.
  void Give(const sTarget& t, eInput input) {
    const sPlace at = PlaceOf(display_, t.title);
    switch (input) {
      case eInput::LeftClick:
        xtest::Click(display_, at.x + t.x, at.y + t.y);
        break;
      case eInput::RightClick:
        xtest::Click(display_, at.x + t.x, at.y + t.y, 3);
        break;
      case eInput::Key:
        xtest::MoveTo(display_, at.x + t.x, at.y + t.y);
        xtest::Key(display_, XK_Control_L, true);
        xtest::Tap(display_, XK_s);
        xtest::Key(display_, XK_Control_L, false);
        break;
      case eInput::MenuByMouse:
        xtest::Click(display_, at.x + 20, at.y + 9);
        break;
      case eInput::MenuByAlt:
        xtest::MoveTo(display_, at.x + t.x, at.y + t.y);
        xtest::Key(display_, XK_Alt_L, true);
        xtest::Tap(display_, t.menu);
        xtest::Key(display_, XK_Alt_L, false);
        break;
    }
  }
  // Every input to every window of targets while the box of `boxTitle` is open: none of
  // them opens a menu or a window, or changes what a window shows; the box stays, alone.
  void ExpectNoneTaken(const std::string& boxTitle, const std::vector<sTarget>& targets) {
    ASSERT_NE(Awaited(boxTitle), 0u);
    for (const sTarget& t : targets) {
      for (eInput input :
           {eInput::LeftClick, eInput::RightClick, eInput::Key, eInput::MenuByMouse, eInput::MenuByAlt}) {
        if (!t.menu && (input == eInput::MenuByMouse || input == eInput::MenuByAlt)) continue;
        SCOPED_TRACE(std::string(NameOf(input)) + " on \"" + t.title + "\" under \"" + boxTitle + "\"");
        const sPlace box = PlaceOf(display_, boxTitle);
        const std::vector<Window> before = ShownWindows();
        const std::vector<std::uint32_t> face = Face(t.title, box);
        Give(t, input);
        EXPECT_TRUE(TakenByNow(boxTitle)) << "the box did not take the Tab that followed";
        std::vector<Window> opened;
        for (Window w : ShownWindows()) {
          if (std::find(before.begin(), before.end(), w) == before.end()) opened.push_back(w);
        }
        EXPECT_TRUE(opened.empty()) << "a menu or window opened: \"" << xwin::TitleOf(display_, opened.front()) << "\"";
        const std::vector<std::uint32_t> now = Face(t.title, box);
        EXPECT_TRUE(now == face) << "the window changed" << Difference(face, now, PlaceOf(display_, t.title).width);
        EXPECT_EQ(xwin::CountShown(display_, DefaultRootWindow(display_), boxTitle), 1) << "the box went";
        CloseWhatOpened(before);
        if (!Shown(boxTitle)) return;
      }
    }
  }
  // Once the box went: a left click on the content of each target is taken again (what
  // the window shows changes).
  void ExpectTakenAgain(const std::vector<sTarget>& targets) {
    for (const sTarget& t : targets) {
      SCOPED_TRACE("a left click on \"" + t.title + "\" after the box");
      const std::vector<std::uint32_t> face = Face(t.title, sPlace{});
      Give(t, eInput::LeftClick);
      EXPECT_TRUE(WaitUntil(10000, [&] { return Face(t.title, sPlace{}) != face; })) << "the window took no click";
    }
  }
};

// The boxes and dialogs of the stage window and of a palette, one after another in one
// editor: each window each of them blocks is raised by a click on its title bar, and the
// box comes back above it with the keyboard. F5 pressed in a palette on a stage never
// saved shows its box over the stage window, whose command F5 is, and the stage window
// takes no click meanwhile.
TEST_F(EditorUnderABox, ABoxOrDialogStaysAboveEveryWindowItBlocks) {
  Window stage = StartEditor();
  ASSERT_NE(stage, 0u);
  const std::vector<std::string> meadow = {StageTitle(), kCommonBlocks, kStageBlocks};
  const std::vector<std::string> fresh = {kNewStageTitle, kCommonBlocks, kStageBlocks};
  struct sCase {
    const char* name;
    std::function<void()> open;  // opens it (or the last case's answer did)
    std::string box;
    std::vector<std::string> blocked;
    KeySym answer;
  };
  const std::vector<sCase> cases = {
      {"Ctrl+O's file dialog", [&] { CtrlKey(stage, XK_o); }, U8(u8"読み込むファイルの選択"), meadow, XK_Escape},
      {"a palette's entry count", [&] { MenuCommand(Awaited(kCommonBlocks), XK_e, XK_c); }, U8(u8"データ数"), meadow,
       XK_Escape},
      {"a palette entry's data window",
       [&] {
         const sPlace palette = PlaceOf(display_, kCommonBlocks);
         xtest::Click(display_, palette.x + kCell + kCell / 2, palette.y + kBars + kCell / 2 + 6, 3);
       },
       kBlockData, meadow, XK_Escape},
      {"Ctrl+N's question on a changed stage",
       [&] {
         ASSERT_TRUE(Paint(3)) << "no block was painted";
         CtrlKey(stage, XK_n);
       },
       kQuestion, meadow, XK_n},
      {"Ctrl+N's dialog after the question", [] {}, kNewStage, meadow, XK_Escape},
      // Saved, the stage is asked about once more: over the dialog, as it makes the stage.
      {"Ctrl+N's dialog on a saved stage",
       [&] {
         CtrlKey(stage, XK_s);
         CtrlKey(stage, XK_n);
       },
       kNewStage, meadow, XK_Return},
      {"the new stage's confirmation over Ctrl+N's dialog",
       [] {},
       kNewStageConfirm,
       {StageTitle(), kNewStage, kCommonBlocks, kStageBlocks},
       XK_Return},
      {"F5's box in a palette on a stage never saved",
       [&] {
         ASSERT_TRUE(WaitUntil(
             30000, [&] { return (stage = FindShown(display_, DefaultRootWindow(display_), kNewStageTitle)) != 0; }));
         ASSERT_TRUE(WaitUntil(20000, [&] { return Shown(kCommonBlocks) && Shown(kStageBlocks); }));
         // A block chosen in the common palette, which keeps the keyboard for F5.
         const sPlace palette = PlaceOf(display_, kCommonBlocks);
         ASSERT_TRUE(xtest::ClickForKeys(display_, palette.x + kCell + kCell / 2, palette.y + 70));
         xtest::Tap(display_, XK_F5);
       },
       kError, fresh, XK_Return},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const sCase& c = cases[i];
    SCOPED_TRACE(c.name);
    c.open();
    if (HasFatalFailure()) return;
    ASSERT_NE(Awaited(c.box), 0u) << ShownTitles();
    // F5's box stands over the stage window, whose command it tells of, which takes no
    // click under it.
    const bool f5 = c.box == kError;
    sPlace at;
    if (f5) {
      at = PlaceOf(display_, kNewStageTitle);
      const sPlace box = PlaceOf(display_, c.box);
      const int middleX = box.x + box.width / 2, middleY = box.y + box.height / 2;
      EXPECT_TRUE(middleX > at.x && middleX < at.x + at.width && middleY > at.y && middleY < at.y + at.height)
          << "the box stands beside the stage window";
    }
    ExpectAboveWhenRaised(c.box, c.blocked);
    const int cellX = at.x + kCell / 2, cellY = at.y + kBars + kCell / 2;
    xtest::Shot shot;
    std::uint32_t empty = 0;
    if (f5) {
      // The click comes before the answer: the stage window has it while the box is open.
      xtest::TakeShot(display_, shot);
      empty = shot.At(cellX, cellY);
      xtest::Click(display_, cellX, cellY);
    }
    const std::string next = i + 1 < cases.size() && cases[i + 1].box != c.box ? cases[i + 1].box : std::string();
    ASSERT_TRUE(AnswerWithKeyboard(c.box, c.answer, next)) << ShownTitles() << Errors(errors_);
    if (f5) {
      xtest::TakeShot(display_, shot);
      EXPECT_EQ(shot.At(cellX, cellY), empty) << "the stage window took a click under the box";
    }
  }
  EXPECT_EQ(ExitCode(editor_, 0), -1) << "the editor ended";
}

// The world map's question at its close: the map window and its chip palette, raised by a
// click on their title bars, stay under it.
TEST_F(EditorUnderABox, TheWorldMapsQuestionStaysAboveItsWindows) {
  const Window stage = StartEditor();
  ASSERT_NE(stage, 0u);
  sPlace map;
  OpenAChangedWorldMap(stage, map);
  if (HasFatalFailure()) return;
  Point(map.window);
  xwin::CloseBox(display_, map.window);
  ExpectAboveWhenRaised(kQuestion, {kWorldMap, kChips});
  ASSERT_TRUE(AnswerWithKeyboard(kQuestion, XK_Escape));
  EXPECT_TRUE(Shown(kWorldMap)) << "Cancel did not keep the world map";
}

// The database window's box (its OK failed: the music list's file is a folder): the
// database window and every other window of the editor that shows, raised by a click on
// their title bars, stay under it.
TEST_F(EditorUnderABox, TheDatabaseWindowsBoxStaysAboveItsWindows) {
  const Window stage = StartEditor();
  ASSERT_NE(stage, 0u);
  sPlace sheet;
  OpenDatabaseWindow(stage, sheet);
  if (HasFatalFailure()) return;
  TypeFlightOffset(sheet, XK_3);
  if (HasFatalFailure()) return;
  const fs::path bgm = project_ / "data/database/Bgm.dat";
  fs::remove(bgm);
  fs::create_directory(bgm);
  const auto [okX, okY] = sSheetLayout{100, 251}.Ok(sheet);
  xtest::Click(display_, okX, okY);
  ASSERT_NE(Awaited(kError), 0u) << ShownTitles();
  std::vector<std::string> blocked = {kDatabase};
  for (const std::string& title : std::vector<std::string>{StageTitle(), kCommonBlocks, kStageBlocks}) {
    if (Shown(title)) blocked.push_back(title);
  }
  ExpectAboveWhenRaised(kError, blocked);
  ASSERT_TRUE(AnswerWithKeyboard(kError, XK_Return));
  EXPECT_TRUE(Shown(kDatabase)) << "the database window went";
}

// Ctrl+N's question over a changed stage, in each layer: the stage window, the layer's
// palettes and the characters' group window take no click of either button, no key and no
// menu, by the mouse or by Alt, while it is open; each takes a click again once it went.
// Nothing was saved.
TEST_F(EditorInputUnderABox, NoOtherWindowTakesInputUnderTheStageWindowsQuestion) {
  const Window stage = StartEditor();
  ASSERT_NE(stage, 0u);
  ASSERT_TRUE(Paint(3)) << "no block was painted";
  const std::string saved = ReadFile(meadow_);
  const sTarget stageWindow{StageTitle(), 5 * kCell + kCell / 2, kBars + 2 * kCell + kCell / 2, XK_f};
  struct sLayer {
    const char* name;
    std::string common, own;  // its palettes
    std::string group;        // the group window, where the layer shows it
  };
  const std::vector<sLayer> layers = {
      {"blocks", kCommonBlocks, kStageBlocks, ""},
      {"characters", U8(u8"[コモン]キャラパレット"), U8(u8"[ステージ]キャラパレット"), U8(u8"キャラのグループ情報")},
      {"items", U8(u8"[コモン]アイテムパレット"), U8(u8"[ステージ]アイテムパレット"), ""},
  };
  for (size_t i = 0; i < layers.size(); ++i) {
    const sLayer& layer = layers[i];
    SCOPED_TRACE(layer.name);
    if (i > 0) {
      // Space moves to the next layer.
      Point(stage);
      xtest::Tap(display_, XK_space);
    }
    ASSERT_TRUE(WaitUntil(20000, [&] {
      return Shown(layer.common) && Shown(layer.own) && (layer.group.empty() || Shown(layer.group));
    })) << "the layer's windows did not show";
    // An entry of each palette that is not the one chosen (the common palette's third, the
    // stage palette's second); the group window's second button.
    std::vector<sTarget> targets = {{layer.common, 2 * kCell + kCell / 2, 70, XK_e},
                                    {layer.own, kCell + kCell / 2, 70, XK_e}};
    if (i == 0) targets.insert(targets.begin(), stageWindow);
    if (!layer.group.empty()) targets.push_back({layer.group, 48, 15, 0});
    for (const sTarget& t : targets) {
      sPlace settled;
      ASSERT_TRUE(SettledPlaceOf(display_, t.title, settled)) << t.title;
    }
    CtrlKey(stage, XK_n);
    ExpectNoneTaken(kQuestion, targets);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Answer(kQuestion, XK_Escape));
    ExpectTakenAgain(targets);
  }
  EXPECT_EQ(ReadFile(meadow_), saved) << "the stage was saved under the question";
  EXPECT_EQ(ExitCode(editor_, 0), -1) << "the editor ended";
}

// The world map's question at its close: the map window and its chip palette take no click
// of either button, no key and no menu while it is open, and a click again once it went
// (Cancel keeps the map). Nothing was saved.
TEST_F(EditorInputUnderABox, NoOtherWindowTakesInputUnderTheWorldMapsQuestion) {
  const Window stage = StartEditor();
  ASSERT_NE(stage, 0u);
  sPlace map;
  OpenAChangedWorldMap(stage, map);
  if (HasFatalFailure()) return;
  const fs::path file = project_ / "data/WorldMap.dat";
  const std::string saved = ReadFile(file);
  // A cell of the map, and the palette's first chip.
  const std::vector<sTarget> targets = {{kWorldMap, 5 * kCell + kCell / 2, kBars + 4 * kCell + kCell / 2, XK_f},
                                        {kChips, kCell / 2, kCell / 2, 0}};
  Point(map.window);
  xwin::CloseBox(display_, map.window);
  ExpectNoneTaken(kQuestion, targets);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Answer(kQuestion, XK_Escape));
  EXPECT_TRUE(Shown(kWorldMap)) << "Cancel did not keep the world map";
  ExpectTakenAgain(targets);
  EXPECT_EQ(ReadFile(file), saved) << "the world map was saved under the question";
  EXPECT_EQ(ExitCode(editor_, 0), -1) << "the editor ended";
}

}  // namespace
