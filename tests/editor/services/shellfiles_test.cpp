/*
 * Checks the file listing, the exit question, the two cursors and the folder chooser without a
 * person at the screen. Message boxes take their answers from a scripted queue, and a modal script
 * presses the chooser's buttons. File tests work on relative paths inside a temporary folder.
 */
#include "editor/services/shellfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/core/files.h"
#include "platform/core/msgbox.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/shlobj.h"
#include "platform/ui/winuser.h"
#include "support/scoped_echo.h"
#include "support/temp_folder.h"

namespace {

TEST(ShellFiles, ListFilesByExtension) {
  TempFolder folder;
  std::filesystem::create_directories("bmp/convert");
  for (const char* name : {"bmp/a.bmp", "bmp/b.bmp", "bmp/c.txt"}) TempFolder::WriteBytes(name, {1});
  std::vector<std::string> files{"kept"};
  // The result is a flag and not a count: two files are added and 1 comes back. The entry already
  // there stays first.
  EXPECT_EQ(ListFiles(files, "bmp", "bmp"), 1);
  // The order of a folder listing is not fixed, so the added names are sorted.
  std::sort(files.begin() + 1, files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"kept", "bmp\\a.bmp", "bmp\\b.bmp"}));
  EXPECT_EQ(ListFiles(files, "bmp\\convert", "bmp"), 0);
  EXPECT_EQ(ListFiles(files, "missing", "bmp"), 0);
  EXPECT_EQ(files.size(), 3u);
}

TEST(ShellFiles, ConfirmExitAndCursors) {
  ClearRecordedMessageBoxes();
  ScopedMessageBoxEcho quietBoxes(false);
  ScriptMessageBoxAnswers({IDYES, IDNO});
  EXPECT_TRUE(ConfirmExit(nullptr));
  EXPECT_FALSE(ConfirmExit(nullptr));
  auto boxes = GetRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "終了しますか？\n");
  EXPECT_EQ(boxes[0].caption, "終了確認");
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_YESNO));
  ClearRecordedMessageBoxes();

  SetWaitCursor();
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
  SetArrowCursor();
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
}

TEST(ShellFiles, BrowseFolderChosenOrCancelled) {
  TempFolder folder;
  std::filesystem::create_directories("bmp/convert");
  const std::string target = WindowsPathFromHost((std::filesystem::current_path() / "bmp" / "convert").string());
  // The person picks the folder and presses OK.
  UiSetModalScript([&](UiModalLoop& loop) {
    if (loop.kind != UiModalKind::FolderChooser) return false;
    // TRUE says that the last argument is a path string and not an item list.
    SendMessageA(loop.window, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(target.c_str()));
    UiModalPress(loop.window, IDOK);
    return true;
  });
  char path[MAX_PATH];
  // Leaves no terminator, so the string read below ends only where BrowseFolder ended it.
  std::memset(path, 'x', sizeof(path));
  EXPECT_EQ(BrowseFolder(nullptr, path, "bmp", "出力先"), 1);
  // The tail is 3 + 1 + 7 = 11 characters; what precedes it depends on the temporary folder.
  EXPECT_EQ(std::string(path).substr(std::string(path).size() - 11), "bmp\\convert");

  // Cancelled: nothing chosen.
  UiSetModalScript([](UiModalLoop& loop) {
    if (loop.kind != UiModalKind::FolderChooser) return false;
    UiModalPress(loop.window, IDCANCEL);
    return true;
  });
  // The buffer still holds the first choice, so an empty string shows that cancelling clears it.
  EXPECT_EQ(BrowseFolder(nullptr, path, "bmp", "出力先"), 0);
  EXPECT_STREQ(path, "");
  UiSetModalScript(nullptr);
  EXPECT_TRUE(UiTakeModalScriptFailures().empty());
}

}  // namespace
