// What the editor's changed flags mean to a person, with the real program on a copy of the
// sample project under Xvfb with twm and X input: a loaded stage palette is saved by
// Ctrl+S and asked about at the close; a data window left with Cancel leaves nothing to ask
// about at Ctrl+O, Ctrl+N or the end; Ctrl+N asks one question; the world map's event
// dialog left with Cancel leaves the map unchanged; a paint of what a cell holds leaves
// nothing to ask about; a graphic chosen with "一覧" enables Apply ("適用"), which stores
// it. Skipped when Xvfb, XTest or twm is not there.
#include <sys/wait.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "data/stage/stage.h"
#include "editor/services/editconfig.h"
#include "platform/core/text.h"

// Xlib's macros last.
#include "editor/app/xvfb/editor_display.h"

namespace fs = std::filesystem;
using namespace editor_display;

namespace {

std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

constexpr int kCell = 32, kBars = 48;  // a cell, and the menu and tool bars above a drawing area
const std::string kQuestion = U8(u8"保存確認"), kOpener = U8(u8"読み込むファイルの選択"),
                  kSaver = U8(u8"保存先のファイルの選択"), kNewStage = U8(u8"ステージの新規作成"),
                  kDiscard = U8(u8"新規作成の確認");

class EditorChanged : public EditorOnDisplay {
 protected:
  // The first of the windows of the titles that shows (its index), -1 at the deadline.
  int FirstShown(const std::vector<std::string>& titles) {
    int shown = -1;
    WaitUntil(30000, [&] {
      for (size_t i = 0; i < titles.size() && shown == -1; ++i) {
        if (Shown(titles[i])) shown = static_cast<int>(i);
      }
      return shown != -1;
    });
    return shown;
  }
  // A number typed into the value dialog of a title in place of its number, then Return.
  void TypeValue(const std::string& title, int value) {
    const Window dialog = Awaited(title);
    ASSERT_NE(dialog, 0u);
    xtest::Focus(display_, dialog);
    ASSERT_TRUE(WaitUntil(10000, [&] { return xtest::KeyboardFocus(display_) != 0; }));
    xtest::Tap(display_, XK_End, 30);
    for (int i = 0; i < 5; ++i) xtest::Tap(display_, XK_BackSpace, 30);
    for (char c : std::to_string(value)) xtest::Tap(display_, XStringToKeysym(std::string(1, c).c_str()), 30);
    xtest::Tap(display_, XK_Return);
    ASSERT_TRUE(WaitUntil(20000, [&] { return !Shown(title); })) << "the value dialog stayed";
  }
  // The stage window once it stands again (made anew after a load), other than the one
  // given, with its palettes.
  Window StageAgain(Window before) {
    Window stage = 0;
    EXPECT_TRUE(WaitUntil(30000, [&] {
      stage = FindShown(display_, DefaultRootWindow(display_), StageTitle());
      return stage != 0 && stage != before && Shown(kStageBlocks);
    })) << "the stage window was not made again";
    sPlace settled;
    EXPECT_TRUE(SettledPlaceOf(display_, StageTitle(), settled));
    return stage;
  }
  // The stage window's close: the exit code once the editor ended (-1: it did not); a
  // question asked meanwhile is noted and answered with the key.
  int CloseAndEnd(Window stage, KeySym answer, bool* asked) {
    Point(stage);
    xwin::CloseBox(display_, stage);
    int code = -1;
    WaitUntil(60000, [&] {
      if (Shown(kQuestion)) {
        *asked = true;
        Answer(kQuestion, answer);
      }
      return (code = ExitCode(editor_, 200)) != -1;
    });
    return code;
  }
  // Ctrl+S in the stage window until the file's bytes differ from the given ones: its bytes
  // then (the last read at the deadline). A press that comes while the stage window is not
  // yet the keyboard's again (just given back from a dialog or a palette) is pressed again,
  // as a person does when a save shows nothing.
  std::string SavedFrom(Window stage, const fs::path& file, const std::string& before) {
    std::string now = before;
    WaitUntil(30000, [&] {
      CtrlKey(stage, XK_s);
      return WaitUntil(3000, [&] { return (now = ReadFile(file)) != before; });
    });
    return now;
  }

  fs::path meadow_ = project_ / "data/stg4/Meadow.stg4_691";
};

// The steps of the evening: the stage palette saved as "a", the stage's block palette
// given one more entry and the stage saved, "a" loaded. Ctrl+S then writes the stage with
// the loaded palette. The same again without Ctrl+S: the close asks, and Yes saves it.
TEST_F(EditorChanged, ALoadedStagePaletteIsSavedAndAskedAboutAtTheClose) {
  int count = 0;
  InProject([&] {
    cStage stage;
    ASSERT_EQ(stage.Load(kStagePath), 1);
    count = static_cast<int>(stage.m_vBlockPalette.size());  // one more than its entries
  });
  Window stage = StartEditor();
  ASSERT_NE(stage, 0u);
  MenuCommand(stage, XK_s, XK_a);  // ステージ, ステージパレットの保存
  ASSERT_NE(Awaited(kSaver), 0u);
  TypeInto(kSaver, "a");
  ASSERT_TRUE(WaitUntil(30000, [&] { return fs::exists(project_ / "data/plt4/a.plt4"); })) << Errors(errors_);
  const auto grownAndSaved = [&](const std::string& before) {
    MenuCommand(FindShown(display_, DefaultRootWindow(display_), kStageBlocks), XK_e, XK_c);  // データ数の変更
    TypeValue(U8(u8"データ数"), count);
    return SavedFrom(stage, meadow_, before);
  };
  const auto loaded = [&] {
    MenuCommand(stage, XK_s, XK_l);  // ステージパレットの読み込み
    ASSERT_NE(Awaited(kOpener), 0u);
    TypeInto(kOpener, "a.plt4");
    stage = StageAgain(stage);
  };
  const std::string original = ReadFile(meadow_);
  const std::string grown = grownAndSaved(original);
  ASSERT_NE(grown, original) << "Ctrl+S did not save the grown palette";
  loaded();
  ASSERT_NE(stage, 0u);
  const std::string withLoaded = SavedFrom(stage, meadow_, grown);
  EXPECT_NE(withLoaded, grown) << "Ctrl+S did not save the loaded stage palette";

  // Again, without Ctrl+S: the close asks, and Yes saves the loaded palette.
  ASSERT_NE(grownAndSaved(withLoaded), withLoaded);
  loaded();
  ASSERT_NE(stage, 0u);
  bool asked = false;
  EXPECT_EQ(CloseAndEnd(stage, XK_Return, &asked), 0) << Errors(errors_);
  EXPECT_TRUE(asked) << "the close did not ask about the loaded stage palette";
  EXPECT_EQ(ReadFile(meadow_), withLoaded) << "the loaded stage palette was not saved";
}

// A block's data window opened from its palette entry and left with Cancel: Ctrl+O shows
// its file chooser and Ctrl+N its dialog without a question first, and the close ends the
// editor without one.
TEST_F(EditorChanged, ADataWindowLeftWithCancelLeavesNothingToAskAbout) {
  const Window stage = StartEditor();
  ASSERT_NE(stage, 0u);
  const std::string original = ReadFile(meadow_);
  const sPlace palette = PlaceOf(display_, kCommonBlocks);
  const std::string title = U8(u8"ブロックデータ");
  xtest::Click(display_, palette.x + kCell + kCell / 2, palette.y + kBars + kCell / 2 + 6, 3);
  ASSERT_NE(Awaited(title), 0u) << "no block sheet after a right click";
  sPlace sheet;
  ASSERT_TRUE(SettledPlaceOf(display_, title, sheet));
  const sSheetLayout layout{100, 262};
  const auto [okX, okY] = layout.Ok(sheet);
  const int cancelX = okX + layout.buttonW() + layout.bx();
  ASSERT_TRUE(WaitUntil(30000, [&] {
    xtest::Click(display_, cancelX, okY);
    return WaitUntil(3000, [&] { return !Shown(title); });
  })) << "キャンセル did not close the data window";

  CtrlKey(stage, XK_o);
  EXPECT_EQ(FirstShown({kOpener, kQuestion}), 0) << "Ctrl+O asked to save an unchanged stage";
  if (Shown(kQuestion)) Answer(kQuestion, XK_n);
  ASSERT_TRUE(Answer(kOpener, XK_Escape));
  CtrlKey(stage, XK_n);
  EXPECT_EQ(FirstShown({kNewStage, kQuestion}), 0) << "Ctrl+N asked to save an unchanged stage";
  if (Shown(kQuestion)) Answer(kQuestion, XK_n);
  ASSERT_TRUE(Answer(kNewStage, XK_Escape));
  bool asked = false;
  EXPECT_EQ(CloseAndEnd(stage, XK_n, &asked), 0) << Errors(errors_);
  EXPECT_FALSE(asked) << "the end asked to save an unchanged stage";
  EXPECT_EQ(ReadFile(meadow_), original);
}

// Ctrl+N over a changed stage asks whether to save it, and only that: answered No, the new
// stage dialog's OK makes the new stage without asking again.
TEST_F(EditorChanged, CtrlNOverAChangedStageAsksOneQuestion) {
  const Window stage = StartEditor();
  ASSERT_NE(stage, 0u);
  ASSERT_TRUE(Paint(0)) << "no block was painted";
  CtrlKey(stage, XK_n);
  ASSERT_TRUE(Answer(kQuestion, XK_n));
  // Return once on the dialog: OK. The new stage has no file: its window bears the
  // product's name alone.
  const Window dialog = Awaited(kNewStage);
  ASSERT_NE(dialog, 0u);
  xtest::Focus(display_, dialog);
  ASSERT_TRUE(WaitUntil(10000, [&] { return xtest::KeyboardFocus(display_) != 0; }));
  xtest::Tap(display_, XK_Return);
  const int shown = FirstShown({"Quillmoor", kDiscard});
  EXPECT_NE(shown, 1) << "Ctrl+N asked a second question";
  if (shown == 1) {
    ASSERT_TRUE(Answer(kDiscard, XK_Return));
  }
  ASSERT_NE(Awaited("Quillmoor"), 0u);
  sPlace settled;
  ASSERT_TRUE(SettledPlaceOf(display_, "Quillmoor", settled));
  bool asked = false;
  EXPECT_EQ(CloseAndEnd(settled.window, XK_n, &asked), 0) << Errors(errors_);
  EXPECT_FALSE(asked) << "the new stage, unchanged, was asked about";
}

// A block painted and the stage saved; then a click with the same pen on the same cell
// paints what the cell holds: the close asks nothing, and the file stays as saved.
TEST_F(EditorChanged, APaintOfWhatTheCellHoldsLeavesNothingToAskAbout) {
  const Window stage = StartEditor();
  ASSERT_NE(stage, 0u);
  const std::string original = ReadFile(meadow_);
  ASSERT_TRUE(Paint(0)) << "no block was painted";
  const std::string saved = SavedFrom(stage, meadow_, original);
  ASSERT_NE(saved, original) << "Ctrl+S did not save the painted block";
  const sPlace at = PlaceOf(display_, StageTitle());
  xtest::Click(display_, at.x + kCell / 2, at.y + kBars + kCell / 2);
  bool asked = false;
  EXPECT_EQ(CloseAndEnd(stage, XK_n, &asked), 0) << Errors(errors_);
  EXPECT_FALSE(asked) << "a paint of what the cell held was asked about";
  EXPECT_EQ(ReadFile(meadow_), saved);
}

// The world map in event mode: a click on a cell opens the event dialog before the event
// is placed; left with Cancel, the map is as it was, and its close asks nothing.
TEST_F(EditorChanged, TheWorldMapsEventDialogLeftWithCancelLeavesItUnchanged) {
  const Window stage = StartEditor();
  ASSERT_NE(stage, 0u);
  const std::string map = U8(u8"ワールドマップ"), events = U8(u8"イベントパレット"), event = U8(u8"イベント");
  MenuCommand(stage, XK_p, XK_w);
  ASSERT_TRUE(WaitUntil(30000, [&] { return Shown(map) && !Shown(StageTitle()); })) << Errors(errors_);
  sPlace at;
  ASSERT_TRUE(SettledPlaceOf(display_, map, at));
  MenuCommand(at.window, XK_p, XK_e);  // パレット変更, イベント
  ASSERT_NE(Awaited(events), 0u);
  const int x = at.x + 5 * kCell + kCell / 2, y = at.y + kBars + 6 * kCell + kCell / 2;
  ASSERT_TRUE(WaitUntil(30000, [&] {
    xtest::Click(display_, x, y);
    return WaitUntil(3000, [&] { return Shown(event); });
  })) << "a click in event mode opened no event dialog";
  ASSERT_TRUE(Answer(event, XK_Escape));
  Point(at.window);
  xwin::CloseBox(display_, at.window);
  EXPECT_EQ(FirstShown({StageTitle(), kQuestion}), 0) << "the world map asked to save an unchanged map";
  if (Shown(kQuestion)) Answer(kQuestion, XK_n);
  ASSERT_NE(Awaited(StageTitle()), 0u);
  bool asked = false;
  EXPECT_EQ(CloseAndEnd(FindShown(display_, DefaultRootWindow(display_), StageTitle()), XK_n, &asked), 0)
      << Errors(errors_);
  EXPECT_FALSE(asked);
}

// A character's data window on its look page: a graphic chosen with "一覧" enables Apply,
// which stores it: Ctrl+S then writes the common palette with it.
TEST_F(EditorChanged, AGraphicChosenWithItsChooserIsAppliedByApply) {
  InProject([] {
    ASSERT_EQ(EditConfig.Load(EDIT_CONFIG_PATH), 1);
    EditConfig.m_nCharaSheetPage = 1;  // 外見
    ASSERT_EQ(EditConfig.Save(EDIT_CONFIG_PATH), 1);
  });
  const Window stage = StartEditor();
  ASSERT_NE(stage, 0u);
  const std::string charas = U8(u8"[コモン]キャラパレット"), title = U8(u8"キャラデータ"),
                    chooser = U8(u8"グラフィック");
  // Space: the character layer.
  ASSERT_TRUE(WaitUntil(30000, [&] {
    Point(stage);
    xtest::Tap(display_, XK_space);
    return WaitUntil(3000, [&] { return Shown(charas); });
  })) << "Space did not show the character palettes";
  sPlace palette;
  ASSERT_TRUE(SettledPlaceOf(display_, charas, palette));
  xtest::Click(display_, palette.x + kCell + kCell / 2, palette.y + kBars + kCell / 2 + 6, 3);
  ASSERT_NE(Awaited(title), 0u) << "no character sheet after a right click";
  sPlace sheet;
  ASSERT_TRUE(SettledPlaceOf(display_, title, sheet));
  // The sheet's pages stand in the height of its highest (the flows').
  const sSheetLayout layout{100, 324};
  const auto [listX, listY] = layout.Control(sheet, 159, 42, 28, 14);
  ASSERT_TRUE(WaitUntil(30000, [&] {
    xtest::Click(display_, listX, listY);
    return WaitUntil(4000, [&] { return Shown(chooser); });
  })) << "一覧 opened no chooser";
  sPlace chips;
  ASSERT_TRUE(SettledPlaceOf(display_, chooser, chips));
  // A chip of the sheet's third column.
  xtest::Click(display_, chips.x + 2 * kCell + kCell / 2, chips.y + 3 * kCell + kCell / 2);
  ASSERT_TRUE(WaitUntil(20000, [&] { return !Shown(chooser); })) << "the chooser took no chip";
  const fs::path common = project_ / "data/CommonPalette.cplt4";
  const std::string before = ReadFile(common);
  const auto [okX, okY] = layout.Ok(sheet);
  const int step = layout.buttonW() + layout.bx();
  // "適用" is enabled while its caption is drawn dark (grey while disabled); it greys once
  // it stored the sheet.
  const auto applyEnabled = [&](const xtest::Shot& shot) {
    for (int y = okY - layout.buttonH() / 4; y <= okY + layout.buttonH() / 4; ++y) {
      for (int x = okX + 2 * step - layout.buttonW() / 4; x <= okX + 2 * step + layout.buttonW() / 4; ++x) {
        const std::uint32_t c = shot.At(x, y);
        if ((c >> 16 & 0xFF) < 0x40 && (c >> 8 & 0xFF) < 0x40 && (c & 0xFF) < 0x40) return true;
      }
    }
    return false;
  };
  xtest::Shot shot;
  ASSERT_TRUE(xtest::WaitForShot(display_, shot, 20000, applyEnabled)) << "the chosen graphic did not enable 適用";
  ASSERT_TRUE(WaitUntil(30000, [&] {
    xtest::Click(display_, okX + 2 * step, okY);  // 適用
    return xtest::WaitForShot(display_, shot, 3000, [&](const xtest::Shot& t) { return !applyEnabled(t); });
  })) << "適用 did not take";
  ASSERT_TRUE(WaitUntil(30000, [&] {
    xtest::Click(display_, okX + step, okY);  // キャンセル
    return WaitUntil(3000, [&] { return !Shown(title); });
  })) << "キャンセル did not close the data window";
  // Only the stored graphic changes the file.
  const std::string after = SavedFrom(stage, common, before);
  EXPECT_NE(after, before) << "適用 did not store the chosen graphic";
  bool asked = false;
  EXPECT_EQ(CloseAndEnd(stage, XK_n, &asked), 0) << Errors(errors_);
}

}  // namespace
