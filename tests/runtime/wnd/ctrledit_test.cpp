/*
 * Replays user edits against a real multiline Edit window to see how cCtrlEdit wraps, joins or
 * refuses them, then drives the file selection functions with scripted answers in place of a
 * dialog. For an edit, Attach loads the bound string, the test overwrites text and caret with the
 * state the edit would have left, and OnChange corrects the window from there. The dialog tests
 * install a callback that sees the OPENFILENAMEA and returns the choice; that callback is shared
 * state, so the fixture removes it after each test.
 */
#include "runtime/wnd/ctrledit.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/files.h"
#include "runtime/draw/ddinit.h"
#include "support/temp_folder.h"

namespace {

constexpr WORD kEditId = 40;

// One edit, replayed from its result. Carets are byte offsets into the window text, where a line
// break counts two and a full-width character two: in "abcdefghij\r\nK" the caret after K is 10 +
// 2 + 1 = 13.
struct EditCase {
  const char* name;
  int width, lines, countChars;
  std::string before;  // the accepted text
  std::string after;   // the text as the user's edit left it
  int caret;           // the caret after the edit
  bool backspace;      // Backspace held
  std::string expect;
  int expectCaret;
};

// Full-width characters (two bytes each).
const std::string kWide10 = "あいうえおかきくけこ";

class CtrlEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UiResetInput();
    parent_ = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    edit_ = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN, 5, 5, 200, 100,
                            parent_, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kEditId)), nullptr, nullptr);
    dlg_.m_hWnd = parent_;
  }
  void TearDown() override {
    UiResetInput();
    // dlg_ is destroyed after TearDown, so it must give up the borrowed handle before the window
    // goes.
    dlg_.m_hWnd = nullptr;
    DestroyWindow(parent_);
  }
  // A width of 0 is passed on as it is and makes the control take its default; nMaxLen is left
  // unset, which ends up as DEFAULT_MAX_LEN. The bound string must stay alive while the control is
  // in use, since CtrlToData writes to it later.
  void Attach(cCtrlEdit& ctrl, cStr* bound, int width, int lines, int countChars) {
    EDITBIND bind;
    bind.nId = kEditId;
    bind.lpStr = bound;
    bind.nLineWidth = width;
    bind.nMaxLines = lines;
    bind.bCountChars = countChars;
    ctrl.Attach(&dlg_, &bind);
  }
  std::string Text() {
    char buffer[512];
    GetWindowTextA(edit_, buffer, sizeof buffer);
    return buffer;
  }
  // EM_GETSEL fills both ends through the pointers; the end is returned, which equals the start
  // when nothing is selected.
  int Caret() {
    DWORD s = 0, e = 0;
    SendMessageA(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    return static_cast<int>(e);
  }
  HWND parent_ = nullptr, edit_ = nullptr;
  cDlg dlg_;
};

TEST_F(CtrlEditTest, LimitsWrappingAndRefusedEdits) {
  const std::string wide11 = kWide10 + "さ";
  // The cascade case, width 4: abcdX is one over, so X moves down; Xefgh is then one over too, so
  // h starts a third line, and the caret lands after X at 4 + 2 + 1 = 7. With an odd width of 5
  // bytes, two double-byte characters fill 4 and the third would need 6, so it moves whole. The
  // two abcde/fg cases differ only in the Backspace flag: held, the line break comes back with the
  // caret at 5; otherwise the text wraps again with the caret at 7.
  const EditCase cases[] = {
      // An eleventh character breaks before itself and joins the line that followed.
      {"wrap joins next line", 10, 5, 0, "abcdefghij\r\nxy", "abcdefghijK\r\nxy", 11, false, "abcdefghij\r\nKxy", 13},
      {"wrap of the last line", 10, 5, 0, "abcdefghij", "abcdefghijK", 11, false, "abcdefghij\r\nK", 13},
      {"wrap cascades", 4, 5, 0, "abcd\r\nefgh", "abcdX\r\nefgh", 5, false, "abcd\r\nXefg\r\nh", 7},
      {"short line untouched", 10, 5, 0, "abc", "abcd", 4, false, "abcd", 4},
      // Enter at the end of the last allowed line is refused.
      {"one line too many", 10, 3, 0, "a\r\nb\r\nc", "a\r\nb\r\nc\r\n", 9, false, "a\r\nb\r\nc", 7},
      // Backspace at the start of a line after a full one is refused; after a short one it joins.
      {"join refused", 5, 5, 0, "abcde\r\nfg", "abcdefg", 5, true, "abcde\r\nfg", 5},
      {"join allowed", 5, 5, 0, "abc\r\nfg", "abcfg", 3, true, "abcfg", 3},
      {"join by Delete wraps", 5, 5, 0, "abcde\r\nfg", "abcdefg", 5, false, "abcde\r\nfg", 7},
      // Ten full-width characters count 10 with character counting, 20 without.
      {"wide counted as chars", 10, 5, 1, kWide10, kWide10, 20, false, kWide10, 20},
      {"wide counted as bytes", 15, 5, 0, "", kWide10, 20, false, "あいうえおかき\r\nくけこ", 22},
      {"wide eleventh char wraps whole", 10, 5, 1, kWide10, wide11, 22, false, kWide10 + "\r\nさ", 24},
      // A width that falls inside a double-byte character never splits it.
      {"odd byte width", 5, 5, 0, "", "あいう", 6, false, "あい\r\nう", 8},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets a fresh string and control, so no accepted text carries over; the Edit
    // window is shared and Attach refills it.
    cStr bound = c.before.c_str();
    cCtrlEdit ctrl;
    Attach(ctrl, &bound, c.width, c.lines, c.countChars);
    ASSERT_EQ(Text(), c.before);
    // Text goes in before the caret because setting it moves the selection back to the start. The
    // parent is a plain Static that routes no notifications to the control, so OnChange is called
    // by hand.
    SetWindowTextA(edit_, c.after.c_str());
    SendMessageA(edit_, EM_SETSEL, static_cast<WPARAM>(c.caret), static_cast<LPARAM>(c.caret));
    // The key must be down while OnChange runs and be reset right after, or the next case would
    // run as a Backspace.
    if (c.backspace) UiInjectKey(edit_, VK_BACK, true);
    ctrl.OnChange();
    UiResetInput();
    EXPECT_EQ(Text(), c.expect);
    EXPECT_EQ(Caret(), c.expectCaret);
    // Holds for refused edits as well as accepted ones: the control's kept copy must match what
    // the window shows.
    EXPECT_EQ(ctrl.m_strKept.Std(), Text());
  }
}

TEST_F(CtrlEditTest, AttachAppliesDefaultsCutsExtraLinesAndBindsBothWays) {
  cStr bound = "one\r\ntwo\r\nthree\r\nfour";
  cCtrlEdit ctrl;
  // Width 0 and the untouched maximum length fall back to the defaults, while the limit of 2 lines
  // drops "three" and "four" from the loaded text.
  Attach(ctrl, &bound, 0, 2, 0);
  EXPECT_EQ(ctrl.m_nLineWidth, cCtrlEdit::DEFAULT_LINE_WIDTH);
  EXPECT_EQ(ctrl.m_nMaxLen, cCtrlEdit::DEFAULT_MAX_LEN);
  EXPECT_EQ(ctrl.m_nMaxLines, 2);
  EXPECT_EQ(Text(), "one\r\ntwo");
  EXPECT_EQ(ctrl.m_bAttaching, 0);

  SetWindowTextA(edit_, "typed");
  ctrl.CtrlToData();
  EXPECT_EQ(bound.Std(), "typed");

  // Character counting reads up to 2 x the maximum - 1 bytes.
  cCtrlEdit counted;
  EDITBIND bind;
  bind.nId = kEditId;
  bind.lpStr = &bound;
  bind.nMaxLen = 3;
  bind.bCountChars = 1;
  counted.Attach(&dlg_, &bind);
  EXPECT_EQ(counted.ReadLimit(), 5);
}

// ---- file dialogs ----

class FileDialogTest : public ::testing::Test {
 protected:
  // Some scripts capture test locals by reference, so one left installed would point into a
  // finished test.
  void TearDown() override { UiSetFileDialogScript(nullptr); }
};

TEST_F(FileDialogTest, MultiSelectGivesFullPathsAndOneFileItsPath) {
  OPENFILENAMEA seen{};
  UiSetFileDialogScript([&](const OPENFILENAMEA& ofn, bool save) {
    seen = ofn;
    EXPECT_FALSE(save);
    return FileDialogAnswer{true, "C:\\game\\data", {"a.stg4_1", "b.stg4_2", "ステージ.stg4_3"}};
  });
  char path[1024] = "old";
  V<cStr> list;
  ASSERT_EQ(
      SelectFileDialog(nullptr, path, sizeof path, "C:\\game", "title", "Stage\0*.stg4_*\0\0", "stg4_1", 1, &list), 1);
  EXPECT_EQ(seen.Flags, 0xA120Cu);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].Std(), "C:\\game\\data\\a.stg4_1");
  EXPECT_EQ(list[2].Std(), "C:\\game\\data\\ステージ.stg4_3");

  UiSetFileDialogScript([&](const OPENFILENAMEA& ofn, bool) {
    seen = ofn;
    return FileDialogAnswer{true, "C:\\game\\data", {"one.rpl4_1"}};
  });
  list.clear();
  ASSERT_EQ(SelectFileDialog(nullptr, path, sizeof path, "", "", "", "", 0, &list), 1);
  EXPECT_EQ(seen.Flags, 0xA100Cu);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Std(), "C:\\game\\data\\one.rpl4_1");
  EXPECT_STREQ(path, "C:\\game\\data\\one.rpl4_1");
}

TEST_F(FileDialogTest, CancelTooSmallBufferAndSaveKeepFlag) {
  UiSetFileDialogScript([](const OPENFILENAMEA&, bool) { return FileDialogAnswer{}; });
  char path[MAX_PATH] = "keep me";
  // The last argument decides what a cancel does to the buffer: 1 leaves it as it was, 0 empties
  // it.
  EXPECT_EQ(SelectFileDialogEx(nullptr, path, "", "", "", "", 1), 0);
  EXPECT_STREQ(path, "keep me");
  EXPECT_EQ(SelectFileDialogEx(nullptr, path, "", "", "", "", 0), 0);
  EXPECT_STREQ(path, "");

  UiSetFileDialogScript([](const OPENFILENAMEA& ofn, bool save) {
    EXPECT_TRUE(save);
    EXPECT_EQ(ofn.Flags, 0xA120Eu);
    return FileDialogAnswer{true, "C:\\out", {"new"}};
  });
  // The save dialog needs no existing file and adds the default extension.
  ASSERT_EQ(SelectFileDialogEx(nullptr, path, "", "", "", "bmp", 0), 1);
  EXPECT_STREQ(path, "C:\\out\\new.bmp");

  UiSetFileDialogScript([](const OPENFILENAMEA&, bool) {
    return FileDialogAnswer{true, "C:\\a\\long\\folder", {"file.txt"}};
  });
  char small[8];
  EXPECT_EQ(SelectFileDialog(nullptr, small, sizeof small, "", "", "", "", 0, nullptr), 0);
  EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
}

TEST_F(FileDialogTest, FilterPatternsAndFolderListing) {
  auto filters = ParseFileFilter("Stages and replays\0*.stg4_*;*.rpl4_*\0All\0*.*\0\0");
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].patterns, (std::vector<std::string>{"*.stg4_*", "*.rpl4_*"}));
  struct {
    const char* name;
    bool match;
  } names[] = {{"a.stg4_1", true}, {"B.STG4_9", true},  {"x.rpl4_2", true}, {"a.stg3_1", false},
               {"stg4_", false},   {"歌.rpl4_1", true}, {"a.stg4", false}};
  for (const auto& n : names) EXPECT_EQ(FileNameMatches(n.name, filters[0].patterns), n.match) << n.name;

  TempFolder dir;
  std::string root = WindowsPathFromHost(dir.Path().string());
  for (const char* f : {"b.stg4_1", "a.rpl4_1", "ステージ.stg4_2", "notes.txt", ".hidden.stg4_1"}) {
    std::string p = root + "\\" + f;
    FILE* fp = OpenHostFile(p.c_str(), "wb");
    ASSERT_NE(fp, nullptr) << f;
    fclose(fp);
  }
  CreateDirectoryA((root + "\\sub").c_str(), nullptr);
  CreateDirectoryA((root + "\\.git").c_str(), nullptr);
  std::vector<std::string> folders, files;
  ASSERT_TRUE(ListFolder(root, filters[0].patterns, folders, files));
  EXPECT_EQ(folders, (std::vector<std::string>{"sub"}));
  EXPECT_EQ(files, (std::vector<std::string>{"a.rpl4_1", "b.stg4_1", "ステージ.stg4_2"}));
  EXPECT_FALSE(ListFolder(root + "\\missing", filters[0].patterns, folders, files));
}

}  // namespace

namespace {

// Over an 8-bit DirectDraw game the dialog is opened with palette entry 0 black and the
// older-style hook; the game's colour 0 comes back afterwards, chosen or not.
TEST_F(FileDialogTest, EightBitPaletteEntryZeroIsBlackWhileTheDialogIsOpen) {
  const HWND hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1000));
  if (!DDInit(0, hwnd, 640, 480, 8, 0, 0, 1, 60, 0, nullptr, nullptr, 0) || !lpDDPal) {
    DDUnInit();
    GTEST_SKIP() << "no 8-bit DirectDraw mode";
  }
  ScreenPalette[0] = PALETTEENTRY{10, 20, 30, 0};
  lpDDPal->SetEntries(0, 0, 1, &ScreenPalette[0]);
  for (bool choose : {false, true}) {
    // Starts non-zero, so the black check fails if the script never runs.
    PALETTEENTRY during{1, 1, 1, 0};
    UiSetFileDialogScript([&](const OPENFILENAMEA& ofn, bool) {
      lpDDPal->GetEntries(0, 0, 1, &during);
      EXPECT_TRUE(ofn.Flags & OFN_ENABLEHOOK);
      EXPECT_EQ(ofn.lpfnHook, &SelectFileHookProc);
      return choose ? FileDialogAnswer{true, "C:\\x", {"y.bmp"}} : FileDialogAnswer{};
    });
    char path[MAX_PATH];
    EXPECT_EQ(SelectFileDialog(nullptr, path, sizeof path, "", "", "", "", 0, nullptr), choose ? 1 : 0);
    EXPECT_EQ(during.peRed + during.peGreen + during.peBlue, 0);
    PALETTEENTRY after{};
    lpDDPal->GetEntries(0, 0, 1, &after);
    EXPECT_EQ(after.peRed, 10);
    EXPECT_EQ(after.peGreen, 20);
    EXPECT_EQ(after.peBlue, 30);
  }
  DDUnInit();
}

}  // namespace
