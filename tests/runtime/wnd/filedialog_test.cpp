/*
 * Drives the file selection functions without a real dialog and checks the helpers for filters and
 * folder listings. A script set by UiSetFileDialogScript stands in for the user: it receives the
 * filled OPENFILENAMEA and the save flag and answers with accepted or not, a folder and file
 * names. The functions turn that answer into full paths in the caller's buffer and list, while the
 * flags seen by the script show what was asked for. The script is shared state, so the fixture
 * clears it after each test.
 */
#include "runtime/wnd/filedialog.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/files.h"
#include "runtime/draw/ddinit.h"
#include "support/temp_folder.h"

namespace {

class FileDialogTest : public ::testing::Test {
 protected:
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
  // Against the first call the flags lose just 0x200, OFN_ALLOWMULTISELECT, as the argument before
  // &list is now 0.
  EXPECT_EQ(seen.Flags, 0xA100Cu);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Std(), "C:\\game\\data\\one.rpl4_1");
  EXPECT_STREQ(path, "C:\\game\\data\\one.rpl4_1");
}

TEST_F(FileDialogTest, CancelTooSmallBufferAndSaveKeepFlag) {
  UiSetFileDialogScript([](const OPENFILENAMEA&, bool) { return FileDialogAnswer{}; });
  char path[MAX_PATH] = "keep me";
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
  // The full path is 25 characters plus the terminator, far over 8 bytes. The return value is 0 as
  // for a cancel, so CommDlgExtendedError is what tells the two apart.
  char small[8];
  EXPECT_EQ(SelectFileDialog(nullptr, small, sizeof small, "", "", "", "", 0, nullptr), 0);
  EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
}

TEST_F(FileDialogTest, FilterPatternsAndFolderListing) {
  // Names and pattern lists alternate, each ended by a NUL, with an empty string closing the list;
  // semicolons split one entry into several patterns.
  auto filters = ParseFileFilter("Stages and replays\0*.stg4_*;*.rpl4_*\0All\0*.*\0\0");
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].patterns, (std::vector<std::string>{"*.stg4_*", "*.rpl4_*"}));
  // Matching ignores case, as B.STG4_9 shows. The literal parts must be there in full: stg4_ lacks
  // the dot and a.stg4 the underscore.
  struct {
    const char* name;
    bool match;
  } names[] = {{"a.stg4_1", true}, {"B.STG4_9", true},  {"x.rpl4_2", true}, {"a.stg3_1", false},
               {"stg4_", false},   {"歌.rpl4_1", true}, {"a.stg4", false}};
  for (const auto& n : names) EXPECT_EQ(FileNameMatches(n.name, filters[0].patterns), n.match) << n.name;

  TempFolder dir;
  std::string root = WindowsPathFromHost(dir.Path().string());
  // b comes before a here so that the sorted result is not just the creation order. Entries
  // starting with a dot stay out, even .hidden.stg4_1, which fits a pattern, and folders are
  // listed without being matched.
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
    // GTEST_SKIP returns at once, so DirectDraw is shut down first, even after a failed DDInit.
    DDUnInit();
    GTEST_SKIP() << "no 8-bit DirectDraw mode";
  }
  ScreenPalette[0] = PALETTEENTRY{10, 20, 30, 0};
  lpDDPal->SetEntries(0, 0, 1, &ScreenPalette[0]);
  for (bool choose : {false, true}) {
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
    // Read back from the live palette after a cancel and after a choice, so the restore must not
    // depend on the result.
    lpDDPal->GetEntries(0, 0, 1, &after);
    EXPECT_EQ(after.peRed, 10);
    EXPECT_EQ(after.peGreen, 20);
    EXPECT_EQ(after.peBlue, 30);
  }
  DDUnInit();
}

}  // namespace
