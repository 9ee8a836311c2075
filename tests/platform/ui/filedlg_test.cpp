// The file chooser shown when a host pumps the windows: driven from the host's pump as
// a user would, through its folder list, file list and name field.
#include "platform/ui/filedlg.h"

#include <string>

#include "platform/core/files.h"
#include "support/temp_folder.h"
#include "ui_fixture.h"

using namespace uitest;

namespace {

struct FileDlgSeen {
  std::vector<std::string> files, folders;
  std::string path;
  int step = 0;
};
FileDlgSeen g_fileDlg;

std::vector<std::string> Items(HWND list) {
  std::vector<std::string> out;
  int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char buffer[MAX_PATH] = "";
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
    out.push_back(buffer);
  }
  return out;
}

// The "user": looks at the chooser, types a folder's name (which enters it), then goes
// back up and types a file's name.
void User() {
  HWND focus = GetFocus();
  HWND dlg = focus ? GetParent(focus) : nullptr;
  if (!dlg || !GetDlgItem(dlg, FILECHOOSER_FILES)) return;
  char path[MAX_PATH] = "";
  GetDlgItemTextA(dlg, FILECHOOSER_PATH, path, sizeof path);
  switch (g_fileDlg.step) {
    case 0:
      g_fileDlg.files = Items(GetDlgItem(dlg, FILECHOOSER_FILES));
      g_fileDlg.folders = Items(GetDlgItem(dlg, FILECHOOSER_FOLDERS));
      SetDlgItemTextA(dlg, FILECHOOSER_NAME, "サブ");
      PostMessageA(dlg, WM_COMMAND, IDOK, 0);
      g_fileDlg.step = 1;
      break;
    case 1:
      g_fileDlg.path = path;
      SetDlgItemTextA(dlg, FILECHOOSER_NAME, "..\\a.stg4_1");
      PostMessageA(dlg, WM_COMMAND, IDOK, 0);
      g_fileDlg.step = 2;
      break;
    default:
      break;
  }
}

class FileChooserTest : public UiTest {
 protected:
  void TearDown() override {
    UiSetHostPump(nullptr);
    UiTest::TearDown();
  }
};

TEST_F(FileChooserTest, ListsMatchingFilesEntersTypedFoldersAndReturnsTheChoice) {
  TempFolder dir;
  std::string root = WindowsPathFromHost(dir.Path().string());
  for (const char* f : {"a.stg4_1", "b.rpl4_1", "c.txt", ".secret.stg4_1"}) {
    FILE* fp = OpenHostFile((root + "\\" + f).c_str(), "wb");
    ASSERT_NE(fp, nullptr);
    fclose(fp);
  }
  CreateDirectoryA((root + "\\サブ").c_str(), nullptr);
  HWND owner = Keep(MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE));

  char file[MAX_PATH] = "";
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = "Stages and replays\0*.stg4_*;*.rpl4_*\0All\0*.*\0\0";
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrInitialDir = root.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST;
  g_fileDlg = FileDlgSeen{};
  UiSetHostPump(&User);
  ASSERT_TRUE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(g_fileDlg.files, (std::vector<std::string>{"a.stg4_1", "b.rpl4_1"}));
  EXPECT_EQ(g_fileDlg.folders, (std::vector<std::string>{"..", "サブ"}));
  EXPECT_EQ(g_fileDlg.path, root + "\\サブ");
  EXPECT_EQ(std::string(file), root + "\\a.stg4_1");
  EXPECT_TRUE(IsWindowEnabled(owner));  // the owner is usable again

  // Headless (no pump) the dialog is cancelled at once.
  UiSetHostPump(nullptr);
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

}  // namespace
