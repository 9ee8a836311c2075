#include "editor/services/shellfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/core/msgbox.h"
#include "platform/ui/shlobj.h"
#include "platform/ui/winuser.h"
#include "support/temp_folder.h"

namespace {

TEST(ShellFiles, ListFilesByExtension) {
  TempFolder folder;
  std::filesystem::create_directories("bmp/convert");
  for (const char* name : {"bmp/a.bmp", "bmp/b.bmp", "bmp/c.txt"}) TempFolder::WriteBytes(name, {1});
  std::vector<std::string> files{"kept"};
  EXPECT_EQ(ListFiles(files, "bmp", "bmp"), 1);
  std::sort(files.begin() + 1, files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"kept", "bmp\\a.bmp", "bmp\\b.bmp"}));
  EXPECT_EQ(ListFiles(files, "bmp\\convert", "bmp"), 0);
  EXPECT_EQ(ListFiles(files, "missing", "bmp"), 0);
  EXPECT_EQ(files.size(), 3u);
}

TEST(ShellFiles, ConfirmExitAndCursors) {
  ClearRecordedMessageBoxes();
  SetMessageBoxEcho(false);
  ScriptMessageBoxAnswers({IDYES, IDNO});
  EXPECT_TRUE(ConfirmExit(nullptr));
  EXPECT_FALSE(ConfirmExit(nullptr));
  auto boxes = GetRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "終了しますか？\n");
  EXPECT_EQ(boxes[0].caption, "終了確認");
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_YESNO));
  ClearRecordedMessageBoxes();
  SetMessageBoxEcho(true);

  SetWaitCursor();
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
  SetArrowCursor();
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
}

TEST(ShellFiles, BrowseFolderChosenOrCancelled) {
  TempFolder folder;
  std::string start;
  UiSetFolderDialogScript([&](const BROWSEINFOA& bi) {
    start = reinterpret_cast<const char*>(bi.lParam);
    return FolderDialogAnswer{true, "bmp\\convert"};
  });
  char path[MAX_PATH];
  std::memset(path, 'x', sizeof(path));
  EXPECT_EQ(BrowseFolder(nullptr, path, "bmp", "出力先"), 1);
  EXPECT_EQ(std::string(path).substr(std::string(path).size() - 11), "bmp\\convert");
  EXPECT_FALSE(start.empty());
  EXPECT_EQ(start.back(), 'p');
  EXPECT_NE(start, "bmp");  // made absolute

  UiSetFolderDialogScript([](const BROWSEINFOA&) { return FolderDialogAnswer{}; });
  EXPECT_EQ(BrowseFolder(nullptr, path, "bmp", "出力先"), 0);
  EXPECT_STREQ(path, "");
  UiSetFolderDialogScript(nullptr);
}

}  // namespace
