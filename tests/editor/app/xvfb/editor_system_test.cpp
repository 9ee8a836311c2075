// The system settings, the bitmap tool and the database window as a person uses them, on
// the real programs on a private X display with X events: a bitmap dropped from another X
// client onto the tool's list is converted (one from outside the project is refused with a
// box), the settings' Apply and OK each write their file once, a title typed in the
// settings is the title of the game started afterwards, a picture is added in the
// database, and a sound added there is heard in the editor and in the game; music played
// while the sound device is gone is heard once it is back. Every wait is for what the
// display shows or the programs do, with a deadline; every process started is ended.
// Skipped without Xvfb, XTest or twm.
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/paths/paths.h"
#include "data/system/systemdata.h"
#include "platform/gfx/dib.h"
#include "runtime/sound/sound_fixtures.h"
#include "testbed/play/play_fixture.h"

// Xlib's macros last.
#include "editor/app/xvfb/editor_display.h"

namespace fs = std::filesystem;
using namespace editor_display;

namespace {

std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The dialogs' units at 100 %, in pixels.
constexpr int kUnitX = 6, kUnitY = 12;

class EditorSystem : public EditorOnDisplay {
 protected:
  explicit EditorSystem(const char* screen = "1024x768x24") : EditorOnDisplay(screen) {}
  // The window of a title and where its client area stands on the screen.
  struct sPlace {
    Window window = 0;
    int x = 0, y = 0;
  };
  sPlace PlaceOf(const std::string& title) {
    sPlace p;
    p.window = FindShown(display_, DefaultRootWindow(display_), title);
    if (!p.window) return p;
    Window child = 0;
    XTranslateCoordinates(display_, p.window, DefaultRootWindow(display_), 0, 0, &p.x, &p.y, &child);
    return p;
  }
  // Presses Return on the box of a caption once it shows.
  bool ConfirmBox(const std::string& caption) {
    return WaitUntil(30000, [&] {
      const Window box = FindShown(display_, DefaultRootWindow(display_), caption);
      if (!box) return false;
      Point(box);
      xtest::Tap(display_, XK_Return);
      return WaitUntil(2000, [&] { return FindShown(display_, DefaultRootWindow(display_), caption) == 0; });
    });
  }

  void APictureIsAddedInTheDatabase(int scale);
  // An editor started with more environment variables, its system settings opened from the
  // stage window's menu ("プロジェクト(&P)", "システム(&S)"): where they settled.
  void OpenSystemSettings(const std::vector<std::string>& more, editor_display::sPlace& sheet) {
    const Window stage = StartEditor(more);
    ASSERT_NE(0u, stage);
    MenuCommand(stage, XK_p, XK_s);
    if (HasFatalFailure()) return;
    const std::string caption = U8(u8"システムの設定");
    ASSERT_TRUE(WaitUntil(20000, [&] { return Shown(caption); })) << "the settings did not open";
    ASSERT_TRUE(SettledPlaceOf(display_, caption, sheet));
  }

  // The database window as a person works it, at a scale: where it stands and its page's
  // layout.
  struct sDatabase {
    editor_display::sPlace sheet;
    sSheetLayout page;
  };
  // "プロジェクト(&P)", "データベース(&D)" from the stage window, then the tab of a page
  // clicked until the page shows: the spot of a control of that page (x, y; its units)
  // changes from what the first page shows there.
  sDatabase OpenDatabasePage(Window stage, int scale, int tab, int x, int y);
  // The record list's first rows as the shot shows them: their left part (numbers and the
  // start of the names).
  std::vector<std::uint32_t> ListTop(const sDatabase& db, const xtest::Shot& shot);
  // "新規": the list's first rows show another row; what they show then.
  std::vector<std::uint32_t> AddRecord(const sDatabase& db);
  // "参照" (281, 24 units) opens the chooser of the title, whose name box gets the file's
  // name typed, then Return; the chooser closes.
  void ChooseFile(const sDatabase& db, const std::string& chooser, const std::string& name);
  // "適用", the third of the sheet's buttons, until the file is written.
  void Apply(const sDatabase& db, const fs::path& file);
};

// A screen with room for the database window at 200 %.
class EditorDatabaseAtTwice : public EditorSystem {
 protected:
  EditorDatabaseAtTwice() : EditorSystem("2048x1536x24") {}
};

// A 4 x 4 bitmap of 256 colours, a grey ramp.
std::vector<char> GreyBitmap() {
  std::vector<char> f(14 + 40 + 1024 + 16, 0);
  BITMAPFILEHEADER fh{0x4D42, static_cast<DWORD>(f.size()), 0, 0, 14 + 40 + 1024};
  BITMAPINFOHEADER ih{};
  ih.biSize = 40;
  ih.biWidth = 4;
  ih.biHeight = 4;
  ih.biPlanes = 1;
  ih.biBitCount = 8;
  std::memcpy(f.data(), &fh, 14);
  std::memcpy(f.data() + 14, &ih, 40);
  for (int i = 0; i < 256; ++i) {
    for (int k = 0; k < 3; ++k) f[static_cast<size_t>(54 + i * 4 + k)] = static_cast<char>(i);
  }
  for (int i = 0; i < 16; ++i) f[static_cast<size_t>(54 + 1024 + i)] = static_cast<char>(i * 16);
  return f;
}

TEST_F(EditorSystem, ABitmapDroppedOnTheToolIsConverted) {
  const fs::path dropped = folder_.Path() / "quest" / "bmp" / "mine.bmp";
  const std::vector<char> bitmap = GreyBitmap();
  std::ofstream(dropped, std::ios::binary).write(bitmap.data(), static_cast<std::streamsize>(bitmap.size()));
  const Window stage = StartEditor();
  ASSERT_NE(0u, stage);
  // "その他(&O)", "ビットマップ変換ツール(&B)".
  MenuCommand(stage, XK_o, XK_b);
  if (HasFatalFailure()) return;
  const std::string title = U8(u8"ビットマップ変換ツール");
  ASSERT_TRUE(WaitUntil(20000, [&] { return PlaceOf(title).window != 0; })) << "the tool did not open";
  const sPlace tool = PlaceOf(title);
  // The list (7, 44, 326 x 92 units): the file dropped on its middle by another X client.
  const int listX = tool.x + (7 + 163) * kUnitX / 4, listY = tool.y + (44 + 46) * kUnitY / 8;
  auto drop = [&](const fs::path& file) {
    return xvfb::Spawn({QM_XDND_CLIENT, std::to_string(listX), std::to_string(listY), file.string()},
                       {"DISPLAY=" + server_.display()});
  };
  // A bitmap outside the project folder first: refused with a box that says why.
  const fs::path outside = folder_.Path() / "outside.bmp";
  std::ofstream(outside, std::ios::binary).write(bitmap.data(), static_cast<std::streamsize>(bitmap.size()));
  pid_t client = drop(outside);
  ASSERT_GT(client, 0);
  EXPECT_TRUE(ConfirmBox(U8(u8"エラー"))) << "no box for a bitmap outside the project";
  ASSERT_NE(-1, xvfb::WaitEnd(client, 30000)) << "the drop never finished";
  client = drop(dropped);
  ASSERT_GT(client, 0);
  const int status = xvfb::WaitEnd(client, 30000);
  ASSERT_NE(-1, status) << "the drop never finished";
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(0, WEXITSTATUS(status)) << "the drop was not taken";
  // "変換！！" (135, 286, 70 x 16 units): the listed file converted into "bmp\convert" (a
  // person clicks again when a click on a busy machine went unanswered).
  const std::string summary = U8(u8"変換完了！");
  ASSERT_TRUE(WaitUntil(30000, [&] {
    xtest::Click(display_, tool.x + (135 + 35) * kUnitX / 4, tool.y + (286 + 8) * kUnitY / 8);
    return WaitUntil(3000, [&] { return FindShown(display_, DefaultRootWindow(display_), summary) != 0; });
  })) << "no summary after converting";
  const fs::path converted = folder_.Path() / "quest" / "bmp" / "convert" / "mine.bmp";
  EXPECT_TRUE(ConfirmBox(summary)) << "the summary did not close";
  EXPECT_TRUE(fs::exists(converted)) << "the dropped file was not converted";
  EXPECT_FALSE(fs::exists(converted.parent_path() / "outside.bmp")) << "a bitmap outside the project was converted";
  if (fs::exists(converted)) {
    EXPECT_EQ(fs::file_size(converted), 14u + 40u + 1024u + 16u);
  }
  // Esc closes the tool; the stage window takes input again.
  Point(tool.window);
  xtest::Tap(display_, XK_Escape);
  EXPECT_TRUE(WaitUntil(20000, [&] { return PlaceOf(title).window == 0; }));
}

TEST_F(EditorSystem, ATitleSetInTheSettingsIsTheGamesTitle) {
  const Window stage = StartEditor();
  ASSERT_NE(0u, stage);
  // "プロジェクト(&P)", "システム(&S)": the sheet opens on page "1" with the title's edit
  // focused; the old title goes, the new one is typed and OK (Return) writes the file.
  MenuCommand(stage, XK_p, XK_s);
  if (HasFatalFailure()) return;
  const std::string caption = U8(u8"システムの設定");
  Window sheet = 0;
  ASSERT_TRUE(WaitUntil(20000, [&] { return (sheet = FindShown(display_, DefaultRootWindow(display_), caption)); }))
      << "the settings did not open";
  Point(sheet);
  xtest::Tap(display_, XK_End);
  for (int i = 0; i < 64; ++i) xtest::Tap(display_, XK_BackSpace, 20);
  const std::string title = "Sword Tale";
  for (char ch : title) {
    if (ch == ' ') {
      xtest::Tap(display_, XK_space, 20);
    } else if (ch >= 'A' && ch <= 'Z') {
      xtest::Key(display_, XK_Shift_L, true);
      xtest::Tap(display_, XK_a + (ch - 'A'), 20);
      xtest::Key(display_, XK_Shift_L, false);
    } else {
      xtest::Tap(display_, XK_a + (ch - 'a'), 20);
    }
  }
  xtest::Tap(display_, XK_Return);
  ASSERT_TRUE(WaitUntil(20000, [&] { return FindShown(display_, DefaultRootWindow(display_), caption) == 0; }))
      << "OK did not close the settings";
  cSystemData stored;
  InProject([&] { EXPECT_EQ(1, stored.Load(g_strSystemFile.c_str())); });
  EXPECT_EQ(title, stored.m_strTitle.Std());
  // F5: the game started afterwards carries the title. The stage window comes back as a
  // window of its own (another X window than before the sheet) and with the keyboard: F5
  // is pressed straight away, as a person does, without pointing at anything.
  ASSERT_TRUE(WaitUntil(20000, [&] { return FindShown(display_, DefaultRootWindow(display_), StageTitle()) != 0; }))
      << "the stage window did not come back\n"
      << Errors(errors_);
  Window game = 0;
  EXPECT_TRUE(WaitUntil(90000,
                        [&] {
                          xtest::Tap(display_, XK_F5);
                          return WaitUntil(15000, [&] {
                            return (game = FindShown(display_, DefaultRootWindow(display_), title)) != 0;
                          });
                        }))
      << "no game window titled " << title << "\n"
      << Errors(errors_);
  if (game) xwin::CloseBox(display_, game);
  EXPECT_TRUE(WaitUntil(30000, [&] { return FindShown(display_, DefaultRootWindow(display_), title) == 0; }));
}

// The writes of one file that a folder's watch sees: each save ends with the file closed
// after writing or moved into its place, counted once.
class cWritesOf {
 public:
  explicit cWritesOf(const fs::path& file) : m_Name(file.filename().string()), m_Fd(inotify_init1(IN_NONBLOCK)) {
    if (m_Fd >= 0) inotify_add_watch(m_Fd, file.parent_path().c_str(), IN_CLOSE_WRITE | IN_MOVED_TO);
  }
  cWritesOf(const cWritesOf&) = delete;
  cWritesOf& operator=(const cWritesOf&) = delete;
  ~cWritesOf() {
    if (m_Fd >= 0) close(m_Fd);
  }
  bool Watching() const { return m_Fd >= 0; }
  // The writes seen so far.
  int Count() {
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = read(m_Fd, buffer, sizeof buffer)) > 0;) {
      for (char* at = buffer; at < buffer + n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if (event->len && m_Name == event->name) ++m_nWrites;
        at += sizeof(inotify_event) + event->len;
      }
    }
    return m_nWrites;
  }

 private:
  std::string m_Name;
  int m_Fd;
  int m_nWrites = 0;
};

// The settings edited, then "適用" and OK: the edit is stored by Apply while the sheet
// stays open, and each press writes the file once (not once per page of the sheet).
TEST_F(EditorSystem, ApplyThenOkWriteTheSettingsOnceEach) {
  editor_display::sPlace sheet;
  OpenSystemSettings({}, sheet);
  if (HasFatalFailure()) return;
  const std::string caption = U8(u8"システムの設定");
  cWritesOf writes(project_ / "data" / "System.dat");
  ASSERT_TRUE(writes.Watching());
  // The title's edit has the keyboard as the sheet opens: its text replaced.
  Point(sheet.window);
  xtest::Tap(display_, XK_End);
  for (int i = 0; i < 64; ++i) xtest::Tap(display_, XK_BackSpace, 20);
  for (KeySym key : {XK_o, XK_n, XK_c, XK_e}) xtest::Tap(display_, key, 20);
  const editor_display::sSheetLayout layout{100, 0};
  const auto [okX, okY] = layout.Ok(sheet);
  const int step = layout.buttonW() + 4 * layout.bx() / 4;
  // "適用" is pressed until it takes (a click before the edit arrived finds it disabled).
  ASSERT_TRUE(WaitUntil(20000,
                        [&] {
                          xtest::Click(display_, okX + 2 * step, okY);
                          return WaitUntil(3000, [&] { return writes.Count() > 0; });
                        }))
      << "\"適用\" wrote nothing\n"
      << Errors(errors_);
  EXPECT_TRUE(Shown(caption)) << "Apply closed the settings";
  cSystemData stored;
  InProject([&] { EXPECT_EQ(1, stored.Load(g_strSystemFile.c_str())); });
  EXPECT_EQ("once", stored.m_strTitle.Std());
  xtest::Click(display_, okX, okY);
  ASSERT_TRUE(WaitUntil(20000, [&] { return !Shown(caption); })) << "OK did not close the settings";
  ASSERT_TRUE(WaitUntil(20000, [&] { return Shown(StageTitle()); })) << "the stage window did not come back";
  EXPECT_EQ(2, writes.Count()) << "Apply and OK each write the file once";
  InProject([&] { EXPECT_EQ(1, stored.Load(g_strSystemFile.c_str())); });
  EXPECT_EQ("once", stored.m_strTitle.Std());
}

// "ステージクリア時に1UP処理をする" off, its score edit is grey. With the keyboard on a
// box of the page (Tab from the title), a click on the grey edit and a digit typed change
// nothing: the edit shows what it showed, "適用" stays off, the next Tab takes the keyboard
// from that box to the next one, and OK stores the score as it was.
TEST_F(EditorSystem, AGreyEditTakesNoClickAndNoDigit) {
  InProject([] {
    cSystemData s;
    ASSERT_EQ(1, s.Load(g_strSystemFile.c_str()));
    s.m_bClear1Up = 0;
    s.m_nScorePer1Up = 1000;
    ASSERT_EQ(1, s.Save(g_strSystemFile.c_str()));
  });
  const Window stage = StartEditor();
  ASSERT_NE(0u, stage);
  MenuCommand(stage, XK_p, XK_s);
  if (HasFatalFailure()) return;
  const std::string caption = U8(u8"システムの設定");
  editor_display::sPlace sheet;
  ASSERT_TRUE(WaitUntil(20000, [&] { return Shown(caption); })) << "the settings did not open";
  ASSERT_TRUE(SettledPlaceOf(display_, caption, sheet));
  const editor_display::sSheetLayout layout{100, 410};
  // The dots of a control of the page: x, y, w, h in its units.
  const auto dots = [&](const xtest::Shot& shot, int x, int y, int w, int h) {
    const auto [centreX, centreY] = layout.Control(sheet, x, y, w, h);
    std::vector<std::uint32_t> v;
    for (int j = centreY - h * layout.by() / 16; j < centreY + h * layout.by() / 16; ++j)
      for (int i = centreX - w * layout.bx() / 8; i < centreX + w * layout.bx() / 8; ++i) v.push_back(shot.At(i, j));
    return v;
  };
  const auto firstBox = [&](const xtest::Shot& shot) { return dots(shot, 14, 32, 200, 10); };
  const auto secondBox = [&](const xtest::Shot& shot) { return dots(shot, 14, 46, 120, 10); };
  const auto score = [&](const xtest::Shot& shot) { return dots(shot, 196, 137, 60, 12); };
  const auto [okX, okY] = layout.Ok(sheet);
  const int applyX = okX + 2 * (layout.buttonW() + 4 * layout.bx() / 4);
  const auto apply = [&](const xtest::Shot& shot) { return Spot(shot, applyX, okY); };
  xtest::Shot shot;
  Point(sheet.window);
  ASSERT_TRUE(WaitUntil(10000, [&] { return xtest::KeyboardFocus(display_) == sheet.window; }));
  xtest::TakeShot(display_, shot);
  const std::vector<std::uint32_t> firstBefore = firstBox(shot);
  xtest::Tap(display_, XK_Tab);
  ASSERT_TRUE(xtest::WaitForShot(display_, shot, 10000, [&](const xtest::Shot& s) {
    return firstBox(s) != firstBefore;
  })) << "Tab did not give the keyboard to the first box";
  const std::vector<std::uint32_t> scoreBefore = score(shot), secondBefore = secondBox(shot);
  const std::vector<std::uint32_t> applyBefore = apply(shot);
  const auto [scoreX, scoreY] = layout.Control(sheet, 196, 137, 50, 12);
  xtest::Click(display_, scoreX, scoreY);
  xtest::Tap(display_, XK_7, 30);
  xtest::Tap(display_, XK_Tab);
  EXPECT_TRUE(xtest::WaitForShot(display_, shot, 10000, [&](const xtest::Shot& s) {
    return secondBox(s) != secondBefore;
  })) << "the next Tab did not take the keyboard from the first box to the second";
  EXPECT_TRUE(score(shot) == scoreBefore) << "the grey edit changed";
  EXPECT_TRUE(apply(shot) == applyBefore) << "\"適用\" turned on";
  xtest::Click(display_, okX, okY);
  ASSERT_TRUE(WaitUntil(20000, [&] { return !Shown(caption) && Shown(StageTitle()); }))
      << "OK did not close the settings";
  cSystemData stored;
  InProject([&] { EXPECT_EQ(1, stored.Load(g_strSystemFile.c_str())); });
  EXPECT_EQ(stored.m_nScorePer1Up, 1000);
  EXPECT_EQ(stored.m_bClear1Up, 0);
}

// The tabs of a sheet as the screen shows them, row by row and left to right: the middle
// of each. A tab's sides are upright lines of the border's grey through its whole row;
// the rows lie in the tab control's strip between the sheet's top and the page.
std::vector<std::pair<int, int>> TabCentres(const xtest::Shot& shot, const editor_display::sPlace& sheet, int top,
                                            int bottom, int scale) {
  constexpr std::uint32_t kBorder = 0x8C8C8C;
  const int s = std::max(1, scale / 100);
  std::vector<std::pair<int, int>> centres;
  // A tab's row: from a top line of border (or the current tab's accent) to the next.
  std::vector<int> rowTops;
  for (int y = top; y < bottom; ++y) {
    int run = 0;
    for (int x = sheet.x; x < sheet.x + sheet.width && run < 8 * s; ++x) {
      run = shot.At(x, y) == kBorder ? run + 1 : 0;
    }
    if (run >= 8 * s && (rowTops.empty() || y > rowTops.back() + 6 * s)) rowTops.push_back(y);
  }
  // The last line found is the frame under the rows.
  for (size_t r = 0; r + 1 < rowTops.size(); ++r) {
    const int y0 = rowTops[r] + 2 * s, y1 = rowTops[r + 1] - 2 * s;
    if (y1 <= y0) continue;
    std::vector<int> sides;
    for (int x = sheet.x; x < sheet.x + sheet.width; ++x) {
      bool upright = true;
      for (int y = y0; y < y1 && upright; ++y) upright = shot.At(x, y) == kBorder;
      if (upright) sides.push_back(x);
    }
    // Sides in pairs of columns side by side: the right side of a tab and the left of
    // the next; a tab lies between one group and the next.
    std::vector<std::pair<int, int>> groups;
    for (int x : sides) {
      if (!groups.empty() && x <= groups.back().second + 1) {
        groups.back().second = x;
      } else {
        groups.emplace_back(x, x);
      }
    }
    for (size_t g = 0; g + 1 < groups.size(); ++g) {
      centres.emplace_back((groups[g].second + groups[g + 1].first) / 2, (y0 + y1) / 2);
    }
  }
  return centres;
}

EditorSystem::sDatabase EditorSystem::OpenDatabasePage(Window stage, int scale, int tab, int x, int y) {
  sDatabase db{{}, sSheetLayout{scale, 251}};
  MenuCommand(stage, XK_p, XK_d);
  if (HasFatalFailure()) return db;
  const std::string caption = U8(u8"データベース");
  EXPECT_TRUE(WaitUntil(20000, [&] { return Shown(caption); })) << "the database window did not open";
  EXPECT_FALSE(Shown(StageTitle())) << "the stage window stays while the database window is open";
  EXPECT_TRUE(SettledPlaceOf(display_, caption, db.sheet));
  if (HasFailure()) return db;
  xtest::Shot shot;
  xtest::TakeShot(display_, shot);
  const int pageTop = db.page.Control(db.sheet, 0, 0, 0, 0).second;
  std::vector<std::pair<int, int>> tabs = TabCentres(shot, db.sheet, db.sheet.y, pageTop, scale);
  EXPECT_EQ(10u, tabs.size()) << "the ten tabs are not all in reach";
  if (tabs.size() != 10u) return db;
  const auto [spotX, spotY] = db.page.Control(db.sheet, x, y, 0, 0);
  const std::vector<std::uint32_t> first = Spot(shot, spotX, spotY);
  xtest::Click(display_, tabs[static_cast<size_t>(tab)].first, tabs[static_cast<size_t>(tab)].second);
  EXPECT_TRUE(
      xtest::WaitForShot(display_, shot, 10000, [&](const xtest::Shot& s) { return Spot(s, spotX, spotY) != first; }))
      << "the click did not show the page of tab " << tab;
  return db;
}

std::vector<std::uint32_t> EditorSystem::ListTop(const sDatabase& db, const xtest::Shot& shot) {
  const auto [x, y] = db.page.Control(db.sheet, 7, 7, 60, 60);
  std::vector<std::uint32_t> dots;
  for (int dy = -30 * db.page.by() / 8; dy < 30 * db.page.by() / 8; ++dy)
    for (int dx = -28 * db.page.bx() / 4; dx < 28 * db.page.bx() / 4; ++dx) dots.push_back(shot.At(x + dx, y + dy));
  return dots;
}

std::vector<std::uint32_t> EditorSystem::AddRecord(const sDatabase& db) {
  xtest::Shot shot;
  xtest::TakeShot(display_, shot);
  const std::vector<std::uint32_t> before = ListTop(db, shot);
  const auto [newX, newY] = db.page.Control(db.sheet, 7, 228, 38, 14);
  xtest::Click(display_, newX, newY);
  EXPECT_TRUE(xtest::WaitForShot(display_, shot, 10000, [&](const xtest::Shot& s) { return ListTop(db, s) != before; }))
      << "\"新規\" added no row";
  return ListTop(db, shot);
}

void EditorSystem::ChooseFile(const sDatabase& db, const std::string& chooser, const std::string& name) {
  const auto [browseX, browseY] = db.page.Control(db.sheet, 281, 24, 33, 14);
  ASSERT_TRUE(WaitUntil(20000, [&] {
    xtest::Click(display_, browseX, browseY);
    return WaitUntil(3000, [&] { return Shown(chooser); });
  })) << "\"参照\" did not open the chooser";
  // The name box clicked (155 units from the chooser's top, 55 from its left) and the
  // name typed, then Return.
  const editor_display::sPlace box = editor_display::PlaceOf(display_, chooser);
  ASSERT_TRUE(xtest::ClickForKeys(display_, box.x + (55 + 75) * db.page.bx() / 4, box.y + (156 + 6) * db.page.by() / 8))
      << chooser << " did not take the keyboard";
  for (char c : name) xtest::Tap(display_, c == '.' ? XK_period : XK_a + (c - 'a'), 30);
  xtest::Tap(display_, XK_Return);
  ASSERT_TRUE(WaitUntil(20000, [&] { return !Shown(chooser); })) << "the chooser did not take the file";
}

void EditorSystem::Apply(const sDatabase& db, const fs::path& file) {
  const auto [okX, okY] = db.page.Ok(db.sheet);
  const int step = db.page.buttonW() + 4 * db.page.bx() / 4;
  const auto written = fs::last_write_time(file);
  ASSERT_TRUE(WaitUntil(20000, [&] {
    xtest::Click(display_, okX + 2 * step, okY);
    return WaitUntil(3000, [&] { return fs::last_write_time(file) != written; });
  })) << "\"適用\" wrote nothing";
}

// "プロジェクト" > "データベース" opens the database window over the hidden stage window;
// the tab "ピクチャー" clicked, "新規" adds a picture, "ファイル名と同じ" is checked, and
// "参照" opens the chooser in the pictures' folder, where the bitmap's name is typed; Apply
// writes the picture's path relative to the project, with its name taken from the file,
// and OK gives the stage window back.
void EditorSystem::APictureIsAddedInTheDatabase(int scale) {
  const fs::path picture = project_ / "bmp" / "picture" / "sunset.bmp";
  fs::create_directories(picture.parent_path());
  const std::vector<char> bitmap = GreyBitmap();
  std::ofstream(picture, std::ios::binary).write(bitmap.data(), static_cast<std::streamsize>(bitmap.size()));
  cDatabase stored;
  InProject([&] { ASSERT_EQ(1, stored.Load()); });
  const int pictures = stored.m_vPicture.Size();
  const Window stage = StartEditor({"QM_UI_SCALE=" + std::to_string(scale)});
  ASSERT_NE(0u, stage);
  // The tab "ピクチャー", the eighth: the page's path edit shows.
  const sDatabase db = OpenDatabasePage(stage, scale, 7, 177 + 50, 25 + 6);
  if (HasFailure()) return;
  // "新規" adds a row to the list, then "ファイル名と同じ".
  const std::vector<std::uint32_t> newRow = AddRecord(db);
  if (HasFailure()) return;
  const auto [checkX, checkY] = db.page.Control(db.sheet, 177, 43, 10, 10);
  xtest::Click(display_, checkX, checkY);
  // "参照": the chooser, where the bitmap's name is typed and taken.
  ChooseFile(db, U8(u8"ビットマップの選択"), "sunset.bmp");
  if (HasFatalFailure()) return;
  // The new row's line shows the name taken from the file at once.
  xtest::Shot shot;
  EXPECT_TRUE(xtest::WaitForShot(display_, shot, 10000, [&](const xtest::Shot& s) { return ListTop(db, s) != newRow; }))
      << "the list's line did not show the name";
  // "適用": the file holds the picture.
  Apply(db, project_ / "data" / "database" / "Picture.dat");
  if (HasFatalFailure()) return;
  InProject([&] { ASSERT_EQ(1, stored.Load()); });
  ASSERT_EQ(pictures + 1, stored.m_vPicture.Size());
  const cDbPicture& added = stored.m_vPicture.back();
  EXPECT_EQ(".\\bmp\\picture\\sunset.bmp", added.m_strFile.Std());
  EXPECT_EQ("sunset", added.m_strName.Std());
  EXPECT_EQ(1, added.m_bNameIsFile);
  // OK: the stage window comes back.
  const auto [okX, okY] = db.page.Ok(db.sheet);
  xtest::Click(display_, okX, okY);
  EXPECT_TRUE(WaitUntil(20000, [&] { return !Shown(U8(u8"データベース")) && Shown(StageTitle()); }))
      << "OK did not give the stage window back\n"
      << Errors(errors_);
}

TEST_F(EditorSystem, APictureIsAddedInTheDatabase) { APictureIsAddedInTheDatabase(100); }
TEST_F(EditorDatabaseAtTwice, APictureIsAddedInTheDatabase) { APictureIsAddedInTheDatabase(200); }

// A screen lower than the settings sheet at 200 %: the editor started at 200 % says once,
// on standard error and in its report, that it shows its dialogs at 150 %, and the system
// settings open whole on the screen, their font preview drawn at that scale, with their
// buttons in reach: a click on Cancel closes them.
class EditorOnALowScreen : public EditorSystem {
 protected:
  EditorOnALowScreen() : EditorSystem("1600x1200x24") {}
};

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(EditorOnALowScreen, TheSystemSettingsOpenWholeOnTheScreenAtTheScaleThatFits) {
  editor_display::sPlace sheet;
  OpenSystemSettings({"QM_UI_SCALE=200"}, sheet);
  if (HasFatalFailure()) return;
  const std::string caption = U8(u8"システムの設定");
  EXPECT_TRUE(sheet.x >= 0 && sheet.y >= 0 && sheet.x + sheet.width <= 1600 && sheet.y + sheet.height <= 1200)
      << "the settings stand at " << sheet.x << "," << sheet.y << ", " << sheet.width << " x " << sheet.height;
  // The font preview (287 x 13 units at 14, 96 of the first page, 410 units high) drawn
  // at that scale too: its black surface as wide as the control, the sample text's
  // glyphs taller than the 16 dots of its 1:1 face.
  const editor_display::sSheetLayout page{150, 410};
  const auto [previewX, previewY] = page.Control(sheet, 14, 96, 287, 13);
  const int left = previewX - 287 * page.bx() / 8, top = previewY - 13 * page.by() / 16;
  xtest::Shot shot;
  EXPECT_TRUE(xtest::WaitForShot(display_, shot, 20000, [&](const xtest::Shot& s) {
    return s.At(left + 600, previewY) == 0 && s.At(left + 8, top + 1) == 0;
  })) << "the preview's surface is not as wide as its control";
  int highest = top + 40, lowest = top - 1;
  for (int y = top - 4; y < top + 40; ++y) {
    for (int x = left; x < left + 640; ++x) {
      if (shot.At(x, y) != 0xFFFFFF) continue;
      highest = std::min(highest, y);
      lowest = std::max(lowest, y);
    }
  }
  EXPECT_GE(lowest - highest + 1, 20) << "the sample text is drawn at 1:1";
  // Cancel, the second of the buttons, laid out at the scale the editor took.
  const editor_display::sSheetLayout layout{150, 0};
  const auto [okX, okY] = layout.Ok(sheet);
  const int cancelX = okX + layout.buttonW() + 4 * layout.bx() / 4;
  EXPECT_TRUE(WaitUntil(20000, [&] {
    xtest::Click(display_, cancelX, okY);
    return WaitUntil(3000, [&] { return !Shown(caption); });
  })) << "a click on Cancel did not close the settings";
  const std::string said = ReadFile(errors_);
  EXPECT_EQ(Occurrences(said,
                        "at 200 % the editor's dialogs are larger than the screen's work area (1600 x 1160 "
                        "dots): the editor shows them at 150 %"),
            1u)
      << said;
  const std::string report = Cp932ToUtf8(ReadFile(project_ / "Report_Editor.txt"));
  EXPECT_EQ(Occurrences(report, U8(u8"表示倍率 200% ではダイアログが画面の作業領域（1600×1160）より大きいため、"
                                   u8"150% で表示します")),
            1u)
      << report;
}

// A person who ran the editor at 100 % on this screen starts it at 200 %: the stage window
// opens at the size of the scale the editor takes, as its dialogs do (its canvas 960 dots
// wide, its menu bar in one row), and the palette windows open beside it where the last
// run kept them, not hundreds of dots to its right.
TEST_F(EditorOnALowScreen, TheStageWindowAndItsPalettesOpenAtTheScaleThatFits) {
  Window stage = StartEditor();
  ASSERT_NE(0u, stage);
  const editor_display::sPlace at100 = editor_display::PlaceOf(display_, StageTitle());
  xwin::CloseBox(display_, stage);
  ASSERT_EQ(ExitCode(editor_, 30000), 0) << "the editor did not end at its close box";
  stage = StartEditor({"QM_UI_SCALE=200"});
  ASSERT_NE(0u, stage);
  editor_display::sPlace place = editor_display::PlaceOf(display_, StageTitle());
  ASSERT_TRUE(editor_display::SettledPlaceOf(display_, StageTitle(), place));
  EXPECT_GE(place.width, 960) << "the stage window is " << place.width << " dots wide";
  EXPECT_NEAR(place.width, at100.width * 3 / 2, 24) << "at 100 % it was " << at100.width << " dots wide";
  for (const char* title : {kCommonBlocks, kStageBlocks}) {
    const editor_display::sPlace palette = editor_display::PlaceOf(display_, title);
    EXPECT_GE(palette.x, place.x + place.width) << title;
    EXPECT_LE(palette.x, place.x + place.width + 40) << title << " opens far right of the stage window";
  }
}

// Whether the sound written from byte from on holds anything but silence (all zero bytes).
bool SoundAfter(const fs::path& file, size_t from) {
  const std::string bytes = ReadFile(file);
  return bytes.size() > from && bytes.find_first_not_of('\0', from) != std::string::npos;
}

// Half a second of a loud square wave, 8 bits at 22050 Hz.
Bytes Beep() {
  Bytes samples;
  for (int i = 0; i < 11025; ++i) samples.push_back((i / 25) % 2 ? 0xE0 : 0x20);
  return MakeWav(samples);
}

// A stage without music whose player plays the sound once a second from the stage's start
// (its one flow, started at once: the sound, then a wait of a second).
bool WriteSoundStage(const fs::path& file, int sound) {
  StageBuilder sb(20, 15);
  sb.Floor(14, 0, 19);
  cEdChara& hero = sb.Player(3, 13);
  cEdCommand play;
  play.SetDefault();
  play.m_cKind = cmdPlaySound;
  play.m_vValue.assign(static_cast<size_t>(play.GetValueCount()), 0);
  play.m_vValue[0] = sound;
  cEdCommand wait;
  wait.SetDefault();
  wait.m_cKind = cmdWait;
  wait.m_nTime = 10;
  wait.m_vValue.assign(static_cast<size_t>(wait.GetValueCount()), 0);
  cEdFlow flow;
  flow.SetDefault();
  flow.m_cTrigger = 0;
  flow.m_vCommand = {play, wait};
  hero.m_vFlow = {flow};
  // Nothing of the placed player comes from the palette: it is the player, with its flow.
  for (auto& inherit : hero.m_bbInherit) inherit = 0;
  sb.Stage().m_nBgm = 0;
  return sb.Stage().Save(file.c_str()) == 1;
}

// On "効果音" a person adds a sound: "新規", then "参照" opens the chooser in the sounds'
// folder, where the file's name is typed; "再生" plays it, heard in the editor's sound
// output; Apply writes it. A stage whose flow plays the new sound (silent without it),
// started in the game, is heard there.
TEST_F(EditorSystem, ASoundAddedInTheDatabaseIsHeardThereAndInTheGame) {
  TempFolder::WriteBytes((project_ / "wave" / "beep.wav").string(), Beep());
  cDatabase stored;
  InProject([&] { ASSERT_EQ(1, stored.Load()); });
  const int sounds = stored.m_vSound.Size();
  const Window stage = StartEditor();
  ASSERT_NE(0u, stage);
  // The tab "効果音", the ninth: the page's "再生" shows.
  const sDatabase db = OpenDatabasePage(stage, 100, 8, 177 + 20, 59 + 7);
  if (HasFailure()) return;
  AddRecord(db);
  if (HasFailure()) return;
  ChooseFile(db, U8(u8"効果音の選択"), "beep.wav");
  if (HasFatalFailure()) return;
  // "再生" once the editor rests, its sound output asleep: the sound wakes it and is heard
  // after the silence written so far.
  const fs::path heard = folder_.Path() / "audio.raw";
  ASSERT_FALSE(SoundAfter(heard, 0)) << "the editor made a sound before \"再生\"";
  EXPECT_TRUE(WaitUntil(kWaitDeadlineMs, [&] { return OutputAsleep(heard); })) << "the sound output ran on at rest";
  const std::string silent = ReadFile(heard);
  const auto [playX, playY] = db.page.Control(db.sheet, 177, 59, 40, 14);
  EXPECT_TRUE(WaitUntil(20000, [&] {
    xtest::Click(display_, playX, playY);
    return WaitUntil(3000, [&] { return HeardSince(heard, silent); });
  })) << "\"再生\" was not heard";
  Apply(db, project_ / "data" / "database" / "Sound.dat");
  if (HasFatalFailure()) return;
  InProject([&] { ASSERT_EQ(1, stored.Load()); });
  ASSERT_EQ(sounds + 1, stored.m_vSound.Size());
  EXPECT_EQ(".\\wave\\beep.wav", stored.m_vSound.back().m_strFile.Std());

  // The game on a stage that plays the new sound, its sound written to a file of its own.
  const fs::path stageFile = project_ / "data" / "stg4" / "Beep.stg4_691";
  ASSERT_TRUE(WriteSoundStage(stageFile, sounds));
  const fs::path gameHeard = folder_.Path() / "game.raw", gameErrors = folder_.Path() / "game.txt";
  const fs::path game = fs::path(QM_EDITOR_PROGRAM).parent_path() / "quillmoor-game";
  second_ = xvfb::Spawn({game.string(), "--project", project_.string(), stageFile.string()},
                        {"DISPLAY=" + server_.display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=disk",
                         "SDL_DISKAUDIOFILE=" + gameHeard.string(), "XDG_RUNTIME_DIR=" + runtime_.string(),
                         "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"},
                        gameErrors.string());
  ASSERT_GT(second_, 0);
  // A program's sounds are heard while its window has the focus: the game's window (of the
  // project's title) is given it, as a person's click does.
  cSystemData system;
  InProject([&] { ASSERT_EQ(1, system.Load(g_strSystemFile.c_str())); });
  const std::string title = Cp932ToUtf8(system.m_strTitle.Std());
  Window window = 0;
  ASSERT_TRUE(WaitUntil(30000, [&] { return (window = FindShown(display_, DefaultRootWindow(display_), title)); }))
      << "the game showed no window\n"
      << ReadFile(gameErrors);
  Point(window);
  EXPECT_TRUE(WaitUntil(30000, [&] { return SoundAfter(gameHeard, 0); }))
      << "the game played no sound\n"
      << ReadFile(gameErrors) << Cp932ToUtf8(ReadFile(project_ / "Report_Game.txt"));
}

// How many times the editor's sound output thread has waited: for a wake while the output
// sleeps, or for its next step while it keeps the sounds' time without a device; -1
// without the thread.
long SoundOutputWaits(pid_t editor) {
  std::error_code error;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(editor) + "/task", error)) {
    if (ReadFile(task.path() / "comm") != "QmAudioSleeper\n") continue;
    std::ifstream status(task.path() / "status");
    const std::string key = "voluntary_ctxt_switches:";
    for (std::string line; std::getline(status, line);) {
      if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
    }
  }
  return -1;
}

// The sound device gone (the driver's file cannot be written) while the editor's output
// sleeps: the music a person plays on "BGM" is not heard, but goes on; once the device is
// back, the music is heard without another press.
TEST_F(EditorSystem, MusicPlayedWhileTheDeviceIsGoneIsHeardOnceItIsBack) {
  ASSERT_TRUE(fs::exists(project_ / "bgm" / "Title.ogg"));
  fs::copy_file(project_ / "bgm" / "Title.ogg", project_ / "bgm" / "tune.ogg");
  const Window stage = StartEditor();
  ASSERT_NE(0u, stage);
  // The tab "BGM", the tenth: the page's "再生" shows.
  const sDatabase db = OpenDatabasePage(stage, 100, 9, 177 + 20, 59 + 7);
  if (HasFailure()) return;
  AddRecord(db);
  if (HasFailure()) return;
  ChooseFile(db, "BGM" + U8(u8"の選択"), "tune.ogg");
  if (HasFatalFailure()) return;
  const fs::path audio = folder_.Path() / "audio.raw";
  ASSERT_TRUE(WaitUntil(kWaitDeadlineMs, [&] { return OutputAsleep(audio); })) << "the sound output ran on at rest";
  fs::remove(audio);
  fs::create_directory(audio);
  const long waits = SoundOutputWaits(editor_);
  ASSERT_GE(waits, 0) << "the editor has no sound output thread";
  const auto [playX, playY] = db.page.Control(db.sheet, 177, 59, 40, 14);
  xtest::Click(display_, playX, playY);
  // Its time goes on: the output's thread steps on, a few dozen times a second.
  EXPECT_TRUE(WaitUntil(kWaitDeadlineMs, [&] { return SoundOutputWaits(editor_) > waits + 25; }))
      << "the music's time stood still without the device";
  EXPECT_TRUE(fs::is_directory(audio) && fs::is_empty(audio));
  fs::remove(audio);
  EXPECT_TRUE(WaitUntil(kWaitDeadlineMs, [&] { return SoundAfter(audio, 0); }))
      << "the music was not heard once the device was back";
}

}  // namespace
