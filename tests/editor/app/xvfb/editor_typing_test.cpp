// Letters typed at once after the person's input moved the focus, as a person types ahead
// of a busy editor, on the real editor on a private X display with X events: after a
// click into an edit, after a click that opened a box, after the menu keys that opened a
// window, after a Return that closed a file chooser, after a click into an edit once the
// chooser closed, and after a click into the name of a character's sheet just opened.
// The editor is held still while the input is sent (all of it is queued before the
// editor reads any of it), eight processes spin meanwhile, and every letter must be
// stored. Every wait is for what the display shows or the program writes, with a
// deadline. Skipped without Xvfb, XTest or twm.
#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/palette/commonpalette.h"
#include "data/paths/paths.h"
#include "data/system/systemdata.h"
#include "support/busy_loops.h"

// Xlib's macros last.
#include "editor/app/xvfb/editor_display.h"

using namespace editor_display;

namespace {

std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

class EditorTyping : public EditorOnDisplay {
 public:
  // A click into an edit of the database window: the first record's name replaced.
  void ClickIntoAnEdit();
  // "データ数" clicked: the box it opens takes the number typed and Return.
  void BoxAClickOpened();
  // Alt+P, S in the stage window: the system settings take the title typed and Return.
  void WindowTheMenuKeysOpened();
  // A Return in the picture's file chooser, then Shift+Tab to the name: the name typed.
  void ChooserAReturnClosed();
  // The chooser closed, then a click into the name: the name typed.
  void ClickAfterAChooserClosed();
  // A character's sheet opened with a right click on the palette, then a click into its
  // name: the name typed.
  void ClickIntoASheetJustOpened();

 protected:
  static constexpr int kScale = 100;
  const sSheetLayout page_{kScale, 251};

  cDatabase Stored() {
    cDatabase db;
    InProject([&db] { db.Load(); });
    return db;
  }
  void TypeWord(const std::string& word) {
    for (char c : word) {
      const bool upper = c >= 'A' && c <= 'Z';
      if (upper) xtest::Key(display_, XK_Shift_L, true);
      xtest::Tap(display_, XK_a + ((upper ? c - 'A' + 'a' : c) - 'a'), 30);
      if (upper) xtest::Key(display_, XK_Shift_L, false);
    }
  }
  // The text of the focused edit taken away (at most count characters).
  void Empty(int count) {
    xtest::Tap(display_, XK_End, 30);
    for (int i = 0; i < count; ++i) xtest::Tap(display_, XK_BackSpace, 10);
  }
  void ShiftTab() {
    xtest::Key(display_, XK_Shift_L, true);
    xtest::Tap(display_, XK_Tab, 30);
    xtest::Key(display_, XK_Shift_L, false);
  }
  // Waits until the screen stands still: two shots alike.
  void Still() {
    xtest::Shot shot;
    ASSERT_TRUE(xtest::WaitForStillShot(display_, shot, 30000));
  }
  // The database window opened from the stage window's menu, on its first page.
  void OpenDatabase(sPlace& sheet) {
    const Window stage = StartEditor();
    ASSERT_NE(0u, stage);
    OpenDatabaseWindow(stage, sheet);
  }
  // "適用", the third of the sheet's buttons, until the database holds what is wanted.
  void ApplyUntil(const sPlace& sheet, const std::function<bool(const cDatabase&)>& wanted) {
    const auto [okX, okY] = page_.Ok(sheet);
    EXPECT_TRUE(WaitUntil(30000,
                          [&] {
                            xtest::Click(display_, okX + 2 * (page_.buttonW() + 4 * page_.bx() / 4), okY);
                            return WaitUntil(5000, [&] { return wanted(Stored()); });
                          }))
        << "\"適用\" did not store what was typed\n"
        << Errors(errors_);
  }
  // The picture page (Shift+Tab to the tabs, Right seven times), a record added with
  // "新規", and "参照" clicked until the chooser shows: the file's name typed into it.
  void ChoosePicture(sPlace& sheet, const std::string& chooser) {
    OpenDatabase(sheet);
    if (HasFatalFailure()) return;
    const auto [browseX, browseY] = page_.Control(sheet, 281, 24, 33, 14);
    xtest::Shot shot;
    xtest::TakeShot(display_, shot);
    const std::vector<std::uint32_t> before = Spot(shot, browseX, browseY);
    Point(sheet.window);
    ShiftTab();
    for (int i = 0; i < 7; ++i) xtest::Tap(display_, XK_Right, 30);
    ASSERT_TRUE(xtest::WaitForShot(display_, shot, 20000, [&](const xtest::Shot& s) {
      return Spot(s, browseX, browseY) != before;
    })) << "the picture page did not show";
    const auto [newX, newY] = page_.Control(sheet, 7, 228, 38, 14);
    xtest::Click(display_, newX, newY);
    Still();
    ASSERT_TRUE(WaitUntil(30000, [&] {
      xtest::Click(display_, browseX, browseY);
      return WaitUntil(3000, [&] { return Shown(chooser); });
    })) << "\"参照\" did not open the chooser";
    const sPlace box = PlaceOf(display_, chooser);
    ASSERT_TRUE(xtest::ClickForKeys(display_, box.x + (55 + 75) * page_.bx() / 4, box.y + (156 + 6) * page_.by() / 8))
        << "the chooser did not take the keyboard";
    TypeWord("sunset");
    xtest::Tap(display_, XK_period, 30);
    TypeWord("bmp");
  }
  // The picture added last holds the name typed and the file chosen.
  static bool NamedPicture(const cDatabase& db) {
    return !db.m_vPicture.empty() && db.m_vPicture.back().m_strName.Std() == "Meadow" &&
           db.m_vPicture.back().m_strFile.Std() == ".\\bmp\\picture\\sunset.bmp";
  }

  void SetUp() override {
    EditorOnDisplay::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const fs::path picture = project_ / "bmp" / "picture" / "sunset.bmp";
    fs::create_directories(picture.parent_path());
    fs::copy_file(project_ / "bmp" / "Block.bmp", picture, fs::copy_options::overwrite_existing);
  }
};

void EditorTyping::ClickIntoAnEdit() {
  sPlace sheet;
  OpenDatabase(sheet);
  if (HasFatalFailure()) return;
  const auto [nameX, nameY] = page_.Control(sheet, 177, 7, 80, 12);
  WhileBusy([&] {
    ASSERT_TRUE(xtest::ClickForKeys(display_, nameX, nameY)) << "the name did not take the keyboard";
    Empty(12);
    TypeWord("Meadow");
  });
  ApplyUntil(sheet, [](const cDatabase& db) {
    return !db.m_vAnimeSet.empty() && db.m_vAnimeSet[0].m_strName.Std() == "Meadow";
  });
}

void EditorTyping::BoxAClickOpened() {
  sPlace sheet;
  OpenDatabase(sheet);
  if (HasFatalFailure()) return;
  const auto [countX, countY] = page_.Control(sheet, 89, 228, 38, 14);
  WhileBusy([&] {
    ASSERT_TRUE(xtest::ClickForKeys(display_, countX, countY)) << "the sheet did not take the keyboard";
    Empty(6);
    xtest::Tap(display_, XK_5, 30);
    xtest::Tap(display_, XK_Return, 30);
  });
  ApplyUntil(sheet, [](const cDatabase& db) { return db.m_vAnimeSet.Size() == 5; });
}

void EditorTyping::WindowTheMenuKeysOpened() {
  const Window stage = StartEditor();
  ASSERT_NE(0u, stage);
  Point(stage);
  ASSERT_TRUE(WaitUntil(10000, [&] { return xtest::KeyboardFocus(display_) == stage; }));
  WhileBusy([&] {
    xtest::Key(display_, XK_Alt_L, true);
    xtest::Tap(display_, XK_p, 30);
    xtest::Key(display_, XK_Alt_L, false);
    xtest::Tap(display_, XK_s, 30);
    Empty(64);
    TypeWord("Meadow");
    xtest::Tap(display_, XK_Return, 30);
  });
  std::string title;
  EXPECT_TRUE(WaitUntil(30000,
                        [&] {
                          cSystemData stored;
                          InProject([&] { stored.Load(g_strSystemFile.c_str()); });
                          title = stored.m_strTitle.Std();
                          return title == "Meadow";
                        }))
      << "the settings store the title \"" << title << "\"\n"
      << Errors(errors_);
}

void EditorTyping::ChooserAReturnClosed() {
  sPlace sheet;
  const std::string chooser = U8(u8"ビットマップの選択");
  ChoosePicture(sheet, chooser);
  if (HasFatalFailure()) return;
  // From "参照", where the closed chooser leaves the keyboard, back to the name.
  WhileBusy([&] {
    xtest::Tap(display_, XK_Return, 30);
    ShiftTab();
    ShiftTab();
    TypeWord("Meadow");
  });
  ASSERT_TRUE(WaitUntil(20000, [&] { return !Shown(chooser); })) << "the chooser did not take the file";
  ApplyUntil(sheet, &NamedPicture);
}

void EditorTyping::ClickAfterAChooserClosed() {
  sPlace sheet;
  const std::string chooser = U8(u8"ビットマップの選択");
  ChoosePicture(sheet, chooser);
  if (HasFatalFailure()) return;
  xtest::Tap(display_, XK_Return, 30);
  ASSERT_TRUE(WaitUntil(
      20000, [&] { return !Shown(chooser); }, 5))
      << "the chooser did not take the file";
  const auto [nameX, nameY] = page_.Control(sheet, 177, 7, 80, 12);
  WhileBusy([&] {
    ASSERT_TRUE(xtest::ClickForKeys(display_, nameX, nameY)) << "the name did not take the keyboard";
    TypeWord("Meadow");
  });
  ApplyUntil(sheet, &NamedPicture);
}

void EditorTyping::ClickIntoASheetJustOpened() {
  const Window stage = StartEditor();
  ASSERT_NE(0u, stage);
  const std::string charas = U8(u8"[コモン]キャラパレット"), title = U8(u8"キャラデータ");
  // Space: the character layer and its palettes.
  Point(stage);
  xtest::Tap(display_, XK_space);
  ASSERT_TRUE(WaitUntil(20000, [&] { return Shown(charas); })) << "Space did not bring the character palettes";
  Still();
  const sPlace palette = PlaceOf(display_, charas);
  // The palette's first character (48, 70 dots in) right-clicked: its sheet; its name
  // (95, 43; 110 x 12 units of a page 324 units high) clicked as soon as it shows.
  xtest::Click(display_, palette.x + 48, palette.y + 70, 3);
  ASSERT_TRUE(WaitUntil(
      60000, [&] { return Shown(title); }, 5))
      << "no character sheet after a right click";
  const sPlace sheet = PlaceOf(display_, title);
  const sSheetLayout layout{kScale, 324};
  const auto [nameX, nameY] = layout.Control(sheet, 95, 43, 110, 12);
  WhileBusy([&] {
    ASSERT_TRUE(xtest::ClickForKeys(display_, nameX, nameY)) << "the sheet did not take the keyboard";
    Empty(24);
    TypeWord("Meadow");
  });
  // OK, then Ctrl+S in the stage window until the common palette holds the name.
  const auto [okX, okY] = layout.Ok(sheet);
  ASSERT_TRUE(WaitUntil(30000, [&] {
    xtest::Click(display_, okX, okY);
    return WaitUntil(5000, [&] { return !Shown(title); });
  })) << "OK did not close the sheet";
  std::string name;
  EXPECT_TRUE(WaitUntil(30000,
                        [&] {
                          Point(FindShown(display_, DefaultRootWindow(display_), StageTitle()));
                          xtest::Key(display_, XK_Control_L, true);
                          xtest::Tap(display_, XK_s);
                          xtest::Key(display_, XK_Control_L, false);
                          return WaitUntil(5000, [&] {
                            InProject([&] {
                              cCommonPalette written;
                              if (written.Load(g_strCommonPaletteFile.c_str()) == 1 && written.m_vChara.Size() > 1)
                                name = written.m_vChara[1].m_strName.Std();
                            });
                            return name == "Meadow";
                          });
                        }))
      << "the character is named \"" << name << "\"";
}

struct sTypingCase {
  const char* name;
  void (EditorTyping::*run)();
};

class EditorTypingAtOnce : public EditorTyping, public ::testing::WithParamInterface<sTypingCase> {};

TEST_P(EditorTypingAtOnce, EveryLetterTypedIsStored) {
  const BusyLoops busy(8);
  (this->*GetParam().run)();
}

INSTANTIATE_TEST_SUITE_P(
    AfterAnEvent, EditorTypingAtOnce,
    ::testing::Values(sTypingCase{"ClickIntoAnEdit", &EditorTyping::ClickIntoAnEdit},
                      sTypingCase{"BoxAClickOpened", &EditorTyping::BoxAClickOpened},
                      sTypingCase{"WindowTheMenuKeysOpened", &EditorTyping::WindowTheMenuKeysOpened},
                      sTypingCase{"ChooserAReturnClosed", &EditorTyping::ChooserAReturnClosed},
                      sTypingCase{"ClickAfterAChooserClosed", &EditorTyping::ClickAfterAChooserClosed},
                      sTypingCase{"ClickIntoASheetJustOpened", &EditorTyping::ClickIntoASheetJustOpened}),
    [](const ::testing::TestParamInfo<sTypingCase>& param) { return param.param.name; });

}  // namespace
