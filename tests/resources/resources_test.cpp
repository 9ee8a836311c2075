#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "tools/gallery/layout_check.h"
#include "tools/rc/rc_compiler.h"

extern const UiResourceModule g_resGame;
extern const UiResourceModule g_resKindsTest;
extern const UiResourceModule g_resOverlapTest;
#ifdef QM_HAS_EDITOR_RESOURCES
extern const UiResourceModule g_resEditor;
#endif

namespace {

INT_PTR Quiet(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

std::string ClassOf(HWND hwnd) {
  char name[64];
  GetClassNameA(hwnd, name, sizeof(name));
  return name;
}

TEST(GameResources, DialogsHaveEveryControlInsideTheirClientArea) {
  UiRegisterResources(nullptr, &g_resGame);
  struct Expect {
    WORD dialog;
    std::vector<std::pair<WORD, const char*>> controls;
  };
  const Expect dialogs[] = {
      {102, {{1075, "Static"}, {1003, "Edit"}, {1000, "Button"}, {1007, "Static"}}},
      {103,
       {{1000, "Button"},
        {1001, "Button"},
        {1006, "Button"},
        {1002, "Button"},
        {1003, "Button"},
        {1005, "Static"},
        {1004, "Button"},
        {1075, "Static"}}},
  };
  for (const Expect& e : dialogs) {
    HWND dlg = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(e.dialog), nullptr, &Quiet, 0);
    ASSERT_TRUE(dlg) << e.dialog;
    RECT client;
    GetClientRect(dlg, &client);
    for (auto [id, cls] : e.controls) {
      HWND item = GetDlgItem(dlg, id);
      ASSERT_TRUE(item) << e.dialog << "/" << id;
      EXPECT_EQ(ClassOf(item), cls);
      RECT r;
      GetWindowRect(item, &r);
      POINT a{r.left, r.top}, b{r.right, r.bottom};
      ScreenToClient(dlg, &a);
      ScreenToClient(dlg, &b);
      EXPECT_TRUE(a.x >= 0 && a.y >= 0 && b.x <= client.right && b.y <= client.bottom) << e.dialog << "/" << id;
    }
    DestroyWindow(dlg);
  }
  // Dialog 103: the template's size and font, and its default button.
  const UiDialogTemplate* t = UiFindDialogTemplate(nullptr, MAKEINTRESOURCEA(103));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->cx, 222);
  EXPECT_EQ(t->cy, 171);
  EXPECT_STREQ(t->fontFace, "ＭＳ Ｐゴシック");
  EXPECT_EQ(t->pointSize, 9);
  char text[16];
  EXPECT_EQ(LoadStringA(nullptr, 1, text, sizeof(text)), 4);
  EXPECT_STREQ(text, "GAME");
}

TEST(ResourceCompiler, GridCellsBecomeGeometry) {
  rc::Script script;
  std::string error;
  ASSERT_TRUE(
      rc::Parse("dialog 5 100 60\n"
                " grid margin 5 gap 2 columns 2 rows 10 *\n"
                " control push 1 \"a\" cell 0 1\n"
                " control list 2 cell 1 0 colspan 2\n"
                " control edit 3 at 1 2 3 4 style ES_NUMBER -WS_TABSTOP\n"
                "end\n",
                "t.rc", script, error))
      << error;
  const rc::Dialog& d = script.dialogs.at(0);
  // Columns of (100 - 10 - 2) / 2 = 44; the second row takes 60 - 10 - 10 - 2 = 38.
  const rc::Item& push = d.items[0];
  EXPECT_EQ(push.x, 51);
  EXPECT_EQ(push.cx, 44);
  EXPECT_EQ(push.y, 5);
  EXPECT_EQ(push.cy, 10);  // a button of 14 cut to its 10-high row
  const rc::Item& list = d.items[1];
  EXPECT_EQ(list.x, 5);
  EXPECT_EQ(list.cx, 90);
  EXPECT_EQ(list.y, 17);
  EXPECT_EQ(list.cy, 38);
  const rc::Item& edit = d.items[2];
  EXPECT_EQ(edit.x, 1);
  EXPECT_EQ(edit.style & 0x2000u, 0x2000u);
  EXPECT_EQ(edit.style & 0x00010000u, 0u);
  std::string source = rc::Generate(script, "g_test");
  EXPECT_NE(source.find("const UiResourceModule g_test"), std::string::npos);
}

TEST(ResourceCompiler, FaultsNameTheirLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"dialog 1 10 10\ncontrol push 1 at 0 0 1 1\ncontrol push 1 at 0 0 1 1\nend\n",
       "t.rc:3: control id 1 given twice"},
      {"dialog 1 10 10\ncontrol knob 1 at 0 0 1 1\nend\n", "t.rc:2: unknown control kind knob"},
      {"dialog 1 10 10\ncontrol push 1\nend\n", "t.rc:2: a control needs either"},
      {"dialog 1 10 10\n", "t.rc:1: dialog 1 has no end"},
      {"control push 1 at 0 0 1 1\n", "t.rc:1: 'control' outside a dialog"},
      {"string 1 \"open\n", "t.rc:1: unterminated text"},
      {"dialog 1 10 10\ngrid columns 1 rows 5\ncontrol push 2 cell 3 0\nend\n", "t.rc:3: cell outside the grid"},
      {"menu 5\npopup \"a\"\nend\nend\n", "t.rc:3: an empty popup"},
      {"menu 5\npopup \"a\"\nitem 1 \"b\"\nend\n", "t.rc:4: menu 5 has no end"},
      {"menu 5\nitem 0 \"b\"\nend\n", "t.rc:2: item <id>"},
      {"menu 5\nitem 1 \"b\" bold\nend\n", "t.rc:2: item <id>"},
      {"accelerators 5\nkey Ctrl+F13 1\nend\n", "t.rc:2: unknown key Ctrl+F13"},
      {"accelerators 5\nkey Hyper+A 1\nend\n", "t.rc:2: unknown modifier Hyper"},
      {"accelerators 5\nend\n", "t.rc:2: an empty accelerator table"},
      {"icon 5 \"missing.bmp\"\n", "t.rc:1: icon missing.bmp: cannot be read"},
  };
  for (auto [text, expected] : cases) {
    rc::Script script;
    std::string error;
    EXPECT_FALSE(rc::Parse(text, "t.rc", script, error)) << text;
    EXPECT_EQ(error.rfind(expected, 0), 0u) << error;
  }
}

// A BMP of w x h pixels (0xAARRGGBB from `at`) with 24 or 32 bits, bottom-up or top-down.
std::string BmpBytes(int w, int h, int bits, bool topDown, const std::function<std::uint32_t(int, int)>& at) {
  const size_t pitch = (static_cast<size_t>(w) * bits / 8 + 3) & ~size_t{3};
  std::string b(54 + pitch * static_cast<size_t>(h), '\0');
  auto put = [&](size_t pos, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[pos + i] = static_cast<char>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put(2, static_cast<std::uint32_t>(b.size()), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<std::uint32_t>(w), 4);
  put(22, static_cast<std::uint32_t>(topDown ? -h : h), 4);
  put(26, 1, 2);
  put(28, static_cast<std::uint32_t>(bits), 2);
  for (int y = 0; y < h; ++y) {
    const size_t row = 54 + pitch * static_cast<size_t>(topDown ? y : h - 1 - y);
    for (int x = 0; x < w; ++x) put(row + static_cast<size_t>(x) * bits / 8, at(x, y), bits / 8);
  }
  return b;
}

// The editor's icon 103 is a picture of our own: 32 x 32 with 32 bits, its background
// transparent and its edge half so. The alpha reaches the tables in either row order;
// what the compiler cannot take is refused with the reason.
TEST(ResourceCompiler, IconsOfOurOwnDrawingKeepTheirAlpha) {
  // A quill: a diagonal stroke, a half-transparent rim beside it, nothing elsewhere.
  auto quill = [](int x, int y) -> std::uint32_t {
    if (x == y) return 0xFF2040A0u;
    if (x == y + 1) return 0x80C0C0C0u;
    return 0x00FFFFFFu;
  };
  for (bool topDown : {false, true}) {
    rc::Icon icon;
    std::string error;
    ASSERT_TRUE(rc::ReadBmp(BmpBytes(32, 32, 32, topDown, quill), icon, error)) << error;
    ASSERT_EQ(icon.width, 32);
    ASSERT_EQ(icon.height, 32);
    EXPECT_EQ(icon.argb[0], 0xFF2040A0u) << topDown;
    EXPECT_EQ(icon.argb[32 * 5 + 6], 0x80C0C0C0u) << topDown;
    EXPECT_EQ(icon.argb[32 * 31], 0x00FFFFFFu) << topDown;  // bottom left: transparent
  }
  const std::pair<std::string, const char*> refused[] = {
      {BmpBytes(32, 32, 32, false, quill).substr(0, 600), "the picture is cut short"},
      {BmpBytes(257, 1, 24, false, quill), "an icon is 1 to 256 pixels wide and high"},
      {"BM", "not a BMP file"},
  };
  for (const auto& [bytes, why] : refused) {
    rc::Icon icon;
    std::string error;
    EXPECT_FALSE(rc::ReadBmp(bytes, icon, error)) << why;
    EXPECT_EQ(error, why);
  }
  std::string eightBits = BmpBytes(4, 4, 24, false, quill);
  eightBits[28] = 8;
  rc::Icon icon;
  std::string error;
  EXPECT_FALSE(rc::ReadBmp(eightBits, icon, error));
  EXPECT_EQ(error, "only uncompressed 24- and 32-bit pictures");
}

// Two scripts of one program: each kind keeps its own ids, an id given twice within a
// kind is refused also across scripts, and menus and tables come out as the layer reads
// them.
TEST(ResourceCompiler, MergesScriptsWithIdsPerKind) {
  rc::Script script;
  std::string error;
  ASSERT_TRUE(rc::Parse("dialog 112 10 10\nend\nstring 112 \"s\"\n", "a.rc", script, error)) << error;
  ASSERT_TRUE(
      rc::Parse("menu 112\n"
                " popup \"&File\"\n"
                "  item 7 \"&New\\tCtrl+N\" grayed checked\n"
                "  separator\n"
                "  popup \"&More\"\n"
                "   item 8 \"&Deep\"\n"
                "  end\n"
                " end\n"
                " item 9 \"&Help\"\n"
                "end\n"
                "accelerators 112\n"
                " key Ctrl+Shift+Z 10\n"
                " key Delete 11\n"
                "end\n",
                "b.rc", script, error))
      << error;
  EXPECT_FALSE(rc::Parse("menu 112\nitem 1 \"x\"\nend\n", "c.rc", script, error));
  EXPECT_EQ(error, "c.rc:1: menu 112 given twice");

  ASSERT_EQ(script.menus.size(), 1u);
  using I = rc::MenuItem;
  const std::vector<std::tuple<unsigned, int, std::string>> expected = {
      {I::kPopup, 0, "&File"}, {I::kGrayed | I::kChecked, 7, "&New\tCtrl+N"},
      {I::kSeparator, 0, ""},  {I::kPopup | I::kEnd, 0, "&More"},
      {I::kEnd, 8, "&Deep"},   {I::kEnd, 9, "&Help"},
  };
  ASSERT_EQ(script.menus[0].items.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const I& item = script.menus[0].items[i];
    EXPECT_EQ(std::tuple(item.flags, item.id, item.text), expected[i]) << i;
  }
  ASSERT_EQ(script.accelerators.size(), 1u);
  const auto& keys = script.accelerators[0].entries;
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].fVirt, rc::AccelEntry::kVirtKey | rc::AccelEntry::kControl | rc::AccelEntry::kShift);
  EXPECT_EQ(keys[0].key, 'Z');
  EXPECT_EQ(keys[1].fVirt, rc::AccelEntry::kVirtKey);
  EXPECT_EQ(keys[1].key, 0x2E);
  std::string source = rc::Generate(script, "g_merged");
  EXPECT_NE(source.find("kMenus, 1, kAccels, 1, kIcons, 0"), std::string::npos);
}

// Names given beside the ids: each script's header holds the names it gives, by kind; a
// command a table names before the script that gives it is read takes its id once all are
// read; one name per id: a name is given once in the program (a control several dialogs of
// a script share once per number), and within a script a number of a kind has one name (two
// scripts may name one command number for two windows).
TEST(ResourceCompiler, NamesAreGivenOnceBesideTheirIdsAndWrittenPerScript) {
  rc::Script script;
  std::string error;
  ASSERT_TRUE(
      rc::Parse("accelerators IDA_KEYS 105\n"
                " key Ctrl+C IDM_COPY_KEY\n"
                " key Ctrl+S IDM_SAVE_KEY 40005\n"
                "end\n"
                "menu IDM_BAR 128\n"
                " popup \"&File\"\n"
                "  item IDM_SAVE 40077 \"&Save\"\n"
                "  item IDM_SAVE_KEY \"Save &again\"\n"
                " end\n"
                "end\n"
                "dialog IDD_MAIN 104 20 20\n"
                " control push IDC_GO 1 \"g\" at 0 0 5 5\n"
                " control text -1 \"label\" at 0 6 5 5\n"
                "end\n"
                "dialog IDD_SECOND 106 20 20\n"
                " control push IDC_GO 1 \"g\" at 0 0 5 5\n"
                "end\n"
                "command IDM_LAYER_BUTTON 40050\n",
                "folder/a.rc", script, error))
      << error;
  ASSERT_TRUE(
      rc::Parse("command IDM_COPY_KEY 40001\n"
                "dialog IDD_OTHER 105 20 20\n"
                " control push IDC_OTHER_GO 1 \"g\" at 0 0 5 5\n"
                "end\n"
                "command IDM_EVENT 40050\n",
                "b.rc", script, error))
      << error;
  ASSERT_EQ(script.pending.size(), 1u);
  ASSERT_TRUE(rc::ResolveNames(script, error)) << error;
  EXPECT_EQ(script.accelerators[0].entries[0].cmd, 40001);
  EXPECT_EQ(script.menus[0].items[2].id, 40005);
  EXPECT_EQ(rc::GenerateNames(script, "folder/a.rc"),
            "// Written by the resource compiler from a.rc, which gives these names; do not edit.\n"
            "#pragma once\n\n#include \"platform/core/wintypes.h\"\n\n"
            "// Dialogs\ninline constexpr WORD IDD_MAIN = 104;\ninline constexpr WORD IDD_SECOND = 106;\n\n"
            "// Controls\ninline constexpr WORD IDC_GO = 1;\n\n"
            "// Menus\ninline constexpr WORD IDM_BAR = 128;\n\n"
            "// Accelerator tables\ninline constexpr WORD IDA_KEYS = 105;\n\n"
            "// Commands\ninline constexpr WORD IDM_SAVE_KEY = 40005;\ninline constexpr WORD IDM_SAVE = 40077;\n"
            "inline constexpr WORD IDM_LAYER_BUTTON = 40050;\n");
  const std::string other = rc::GenerateNames(script, "b.rc");
  EXPECT_NE(other.find("IDM_COPY_KEY = 40001;"), std::string::npos);
  EXPECT_EQ(other.find("IDM_SAVE"), std::string::npos);

  const std::pair<const char*, const char*> refused[] = {
      {"command IDM_X 1\ncommand IDM_X 2\n", "t.rc:2: IDM_X given twice"},
      {"command IDM_X 1\nmenu IDM_X 5\nitem 1 \"a\"\nend\n", "t.rc:2: IDM_X given twice"},
      {"command IDM_X 1\ncommand IDM_Y 1\n", "t.rc:2: command 1 is named IDM_X already"},
      {"dialog 1 10 10\ncontrol push IDC_A 5 \"a\" at 0 0 1 1\nend\ndialog 2 10 10\ncontrol push IDC_A 6 \"a\" at 0 0 "
       "1 1\nend\n",
       "t.rc:5: IDC_A is 5 already"},
      {"dialog IDD_A 5 10 10\nend\nmenu 6\nitem IDD_A \"a\"\nend\n", "t.rc:4: IDD_A names a dialog, not a command"},
      {"command IDM_X\n", "t.rc:1: IDM_X needs its number"},
      {"command 5\n", "t.rc:1: command <name> <id>"},
      {"menu IDM_M\nend\n", "t.rc:1: IDM_M needs its number"},
      {"dialog 1 10 10\ncontrol text IDC_L -1 \"l\" at 0 0 1 1\nend\n", "t.rc:2: a label nobody addresses has no name"},
  };
  for (auto [text, expected] : refused) {
    rc::Script bad;
    EXPECT_FALSE(rc::Parse(text, "t.rc", bad, error)) << text;
    EXPECT_EQ(error, expected) << text;
  }
  rc::Script unknown;
  ASSERT_TRUE(rc::Parse("accelerators 5\nkey Ctrl+A IDM_NONE\nend\n", "t.rc", unknown, error)) << error;
  EXPECT_FALSE(rc::ResolveNames(unknown, error));
  EXPECT_EQ(error, "t.rc:2: unknown name IDM_NONE");
}

TEST(ResourceCompiler, KeyNames) {
  const std::pair<const char*, int> cases[] = {
      {"A", 'A'},      {"7", '7'},       {"F1", 0x70}, {"F5", 0x74}, {"F12", 0x7B}, {"Delete", 0x2E}, {"Space", 0x20},
      {"Enter", 0x0D}, {"Insert", 0x2D}, {"F13", 0},   {"F0", 0},    {"F05", 0},    {"a", 0},         {"Del", 0}};
  for (auto [name, code] : cases) EXPECT_EQ(rc::KeyCode(name), code) << name;
}

// Compiled from fixtures/kinds_dialogs.rc and fixtures/kinds_menus.rc.
TEST(ResourceCompiler, LooksUpEachKindByItsOwnId) {
  UiRegisterResources(nullptr, &g_resKindsTest);
  const UiDialogTemplate* dialog = UiFindDialogTemplate(nullptr, MAKEINTRESOURCEA(103));
  ASSERT_TRUE(dialog);
  EXPECT_STREQ(dialog->caption, "Kinds");
  const UiIconTemplate* icon = UiFindIconTemplate(nullptr, MAKEINTRESOURCEA(103));
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width, 16);
  EXPECT_EQ(icon->argb[0], 0xFFF0D020u);           // the top-left corner: the diagonal's yellow
  EXPECT_EQ(icon->argb[16 * 3 + 5], 0xFF3070D0u);  // inside the square
  EXPECT_EQ(icon->argb[16 * 15 + 1], 0xFFFFFFFFu);
  EXPECT_FALSE(UiFindMenuTemplate(nullptr, MAKEINTRESOURCEA(103)));
  EXPECT_FALSE(UiFindDialogTemplate(nullptr, MAKEINTRESOURCEA(112)));
  HICON hicon = LoadIconA(nullptr, MAKEINTRESOURCEA(103));
  EXPECT_TRUE(hicon);
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(103)), hicon);  // shared
  EXPECT_TRUE(DestroyIcon(hicon));
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(103)), hicon);

  HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(112));
  ASSERT_TRUE(menu);
  EXPECT_EQ(GetMenuItemCount(menu), 2);
  HMENU file = GetSubMenu(menu, 0);
  ASSERT_EQ(GetMenuItemCount(file), 4);
  EXPECT_EQ(GetMenuItemID(file, 0), 40079u);
  EXPECT_EQ(GetMenuState(file, 40074, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  EXPECT_EQ(GetMenuState(file, 2, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
  EXPECT_EQ(GetMenuState(menu, 40148, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  EXPECT_EQ(GetMenuItemID(GetSubMenu(menu, 1), 0), 40052u);
  char text[64];
  GetMenuStringA(menu, 40079, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "新規作成(&N)\tCtrl+N");
  EXPECT_TRUE(DestroyMenu(menu));
  EXPECT_FALSE(IsMenu(file));

  HACCEL accel = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(112));
  EXPECT_TRUE(accel);
  EXPECT_TRUE(DestroyAcceleratorTable(accel));
  EXPECT_FALSE(LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(103)));
  UiRegisterResources(nullptr, nullptr);
}

TEST(LayoutCheck, EveryDialogOfTheProgramsPasses) {
  const UiResourceModule* programs[] = {
      &g_resGame,
#ifdef QM_HAS_EDITOR_RESOURCES
      &g_resEditor,
#endif
  };
  for (const UiResourceModule* module : programs) {
    std::vector<std::string> faults = gallery::CheckLayout(*module);
    EXPECT_TRUE(faults.empty()) << faults.front();
  }
}

TEST(LayoutCheck, RejectsEachKindOfFault) {
  EXPECT_EQ(gallery::CheckLayout(g_resOverlapTest),
            std::vector<std::string>{"dialog 900: control 2 overlaps control 1"});
  auto check = [](std::vector<UiDialogItem> items) {
    UiDialogTemplate t{7, 0, 0, 0, 0, 100, 50, "", "ＭＳ Ｐゴシック", 9, items.data(), static_cast<WORD>(items.size())};
    return gallery::CheckLayout(t);
  };
  const DWORD child = WS_CHILD | WS_VISIBLE;
  // A group box around its controls, a label left of an edit, a wrapped label: sound.
  EXPECT_EQ(check({{"Button", "Group", 1, child | BS_GROUPBOX, 0, 2, 2, 96, 46},
                   {"Static", "Name", 0xFFFF, child, 0, 8, 14, 30, 8},
                   {"Edit", "", 2, child, 0, 40, 12, 50, 12},
                   {"Static", "a long text that wraps over two lines", 0xFFFF, child, 0, 8, 26, 80, 20}}),
            std::vector<std::string>{});
  EXPECT_EQ(check({{"Static", "a long text on one line only", 3, child, 0, 2, 2, 40, 8}}),
            std::vector<std::string>{"dialog 7: control 3 has a text of 3 lines in room for 1"});
  EXPECT_EQ(check({{"Button", "a check box with a long text", 3, child | BS_AUTOCHECKBOX, 0, 2, 2, 40, 10}})
                .at(0)
                .rfind("dialog 7: control 3 has a text wider than its control", 0),
            0u);
  // Glyphs do not grow exactly with the scale: a check box's text that fits at 100 % is
  // a pixel too wide at 200 %.
  EXPECT_EQ(
      check({{"Button", "ループ再生", 3, child | BS_AUTOCHECKBOX, 0, 2, 2, 50, 10}}),
      std::vector<std::string>{"dialog 7: control 3 has a text wider than its control (117 > 116 pixels) at 200 %"});
  EXPECT_EQ(check({{"Button", "ループ再生", 3, child | BS_AUTOCHECKBOX, 0, 2, 2, 51, 10}}), std::vector<std::string>{});
  // A check box's text breaks where it says so: each line is measured, in room for both.
  EXPECT_EQ(check({{"Button", "a check box\nof two lines", 3, child | BS_AUTOCHECKBOX, 0, 2, 2, 60, 20}}),
            std::vector<std::string>{});
  EXPECT_EQ(check({{"Button", "a check box\nof two lines", 3, child | BS_AUTOCHECKBOX, 0, 2, 2, 60, 10}}),
            std::vector<std::string>{"dialog 7: control 3 has a text of 2 lines in room for 1"});
  EXPECT_EQ(check({{"Button", "OK", 4, child, 0, 60, 40, 50, 14}}),
            std::vector<std::string>{"dialog 7: control 4 lies outside the dialog"});
  EXPECT_EQ(check({{"Button", "A", 5, child, 0, 2, 2, 20, 14}, {"Button", "B", 5, child, 0, 30, 2, 20, 14}}),
            std::vector<std::string>{"dialog 7: control 5 has an id given twice"});
  EXPECT_EQ(check({{"Button", "Group", 1, child | BS_GROUPBOX, 0, 2, 2, 40, 30},
                   {"Button", "Half in", 6, child | BS_AUTOCHECKBOX, 0, 30, 10, 40, 10}}),
            std::vector<std::string>{"dialog 7: control 6 overlaps control 1"});
}

// A combo box's items, filled at run time, are given to the check: the longest must fit
// beside the arrow at 100 % and at 200 %, and the check leaves the scale as it was.
TEST(LayoutCheck, RejectsAComboTooNarrowForItsLongestItem) {
  const DWORD child = WS_CHILD | WS_VISIBLE;
  struct Case {
    short width;  // dialog units
    std::vector<std::string> items;
    const char* fault;  // the start of the one fault, or null
  };
  const Case cases[] = {
      {37, {"である", "以上", "以下"}, "dialog 7: control 1 is too narrow for its item \"である\" at 100 %"},
      {48, {"である", "以上", "以下"}, nullptr},
      {100,
       {"レベル1 (速度制限=60)", "レベル10 (速度制限=600)"},
       "dialog 7: control 1 is too narrow for its item \"レベル10"},
      {130, {"レベル1 (速度制限=60)", "レベル10 (速度制限=600)"}, nullptr},
      {20, {}, nullptr},
  };
  UiSetScale(100);
  for (const Case& c : cases) {
    std::vector<UiDialogItem> items{{"ComboBox", "", 1, child | CBS_DROPDOWNLIST, 0, 2, 2, c.width, 12}};
    UiDialogTemplate t{7, 0, 0, 0, 0, 200, 50, "", "ＭＳ Ｐゴシック", 9, items.data(), 1};
    const std::vector<std::string> faults = gallery::CheckLayout(t, {{1, c.items}});
    if (!c.fault) {
      EXPECT_EQ(faults, std::vector<std::string>{}) << c.width;
    } else {
      ASSERT_EQ(faults.size(), 1u) << c.width;
      EXPECT_EQ(faults[0].rfind(c.fault, 0), 0u) << faults[0];
    }
    EXPECT_EQ(UiGetScale(), 100);
  }
}

}  // namespace
