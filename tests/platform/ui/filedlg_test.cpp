// The file chooser shown when a host pumps the windows: driven from the host's pump as
// a user would, through its folder list, file list and name field.
#include "platform/ui/filedlg.h"

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/core/files.h"
#include "platform/core/msgbox.h"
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
  // Empty files of these names in the folder.
  static void MakeFiles(const std::string& root, std::initializer_list<const char*> names) {
    for (const char* f : names) {
      FILE* fp = OpenHostFile((root + "\\" + f).c_str(), "wb");
      ASSERT_NE(fp, nullptr);
      fclose(fp);
    }
  }
  // A dialog of this owner and filter that opens in the folder and returns into file.
  template <size_t N>
  static OPENFILENAMEA Chooser(HWND owner, const char* filter, char (&file)[N], const std::string& root, DWORD flags) {
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = file;
    ofn.nMaxFile = N;
    ofn.lpstrInitialDir = root.c_str();
    ofn.Flags = flags;
    return ofn;
  }
};

TEST_F(FileChooserTest, ListsMatchingFilesEntersTypedFoldersAndReturnsTheChoice) {
  TempFolder dir;
  std::string root = WindowsPathFromHost(dir.Path().string());
  ASSERT_NO_FATAL_FAILURE(MakeFiles(root, {"a.stg4_1", "b.rpl4_1", "c.txt", ".secret.stg4_1"}));
  CreateDirectoryA((root + "\\サブ").c_str(), nullptr);
  HWND owner = Keep(MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE));

  char file[MAX_PATH] = "";
  OPENFILENAMEA ofn = Chooser(owner, "Stages and replays\0*.stg4_*;*.rpl4_*\0All\0*.*\0\0", file, root,
                              OFN_EXPLORER | OFN_FILEMUSTEXIST);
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

// A user who selects the given rows of the file list, or else types a name, and accepts.
struct Pick {
  std::vector<int> rows;
  std::string typed;
  bool done = false;
};
Pick g_pick;

void Picker() {
  HWND focus = GetFocus();
  HWND dlg = focus ? GetParent(focus) : nullptr;
  if (g_pick.done || !dlg || !GetDlgItem(dlg, FILECHOOSER_FILES)) return;
  HWND files = GetDlgItem(dlg, FILECHOOSER_FILES);
  for (int row : g_pick.rows) SendMessageA(files, LB_SETSEL, TRUE, row);
  if (g_pick.rows.empty()) SetDlgItemTextA(dlg, FILECHOOSER_NAME, g_pick.typed.c_str());
  PostMessageA(dlg, WM_COMMAND, IDOK, 0);
  g_pick.done = true;
}

// Several files chosen at once where the caller allows it (the folder, then each name),
// and a save dialog that takes a name that does not exist yet.
TEST_F(FileChooserTest, MultipleSelectionAndSavingANewFile) {
  TempFolder dir;
  std::string root = WindowsPathFromHost(dir.Path().string());
  ASSERT_NO_FATAL_FAILURE(MakeFiles(root, {"a.stg4_1", "b.stg4_1", "c.stg4_1"}));
  HWND owner = Keep(MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  char file[MAX_PATH] = "";
  OPENFILENAMEA ofn =
      Chooser(owner, "Stages\0*.stg4_*\0\0", file, root, OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT);
  UiSetHostPump(&Picker);
  g_pick = Pick{{0, 2}, "", false};
  ASSERT_TRUE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(std::string(file), root);
  EXPECT_EQ(std::string(file + root.size() + 1), "a.stg4_1");
  EXPECT_EQ(std::string(file + root.size() + 1 + 9), "c.stg4_1");
  EXPECT_EQ(file[root.size() + 1 + 9 + 9], '\0');

  std::memset(file, 0, sizeof file);
  ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT;
  g_pick = Pick{{}, "新しい.stg4_1", false};
  ASSERT_TRUE(GetSaveFileNameA(&ofn));
  EXPECT_EQ(std::string(file), root + "\\新しい.stg4_1");
}

// Headless, a test's modal script answers the chooser as a person would: a name typed
// and OK pressed.
TEST_F(FileChooserTest, TheModalScriptAnswersHeadless) {
  TempFolder dir;
  std::string root = WindowsPathFromHost(dir.Path().string());
  ASSERT_NO_FATAL_FAILURE(MakeFiles(root, {"a.stg4_1"}));
  HWND owner = Keep(MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  char file[MAX_PATH] = "";
  OPENFILENAMEA ofn = Chooser(owner, "Stages\0*.stg4_*\0\0", file, root, OFN_EXPLORER | OFN_FILEMUSTEXIST);
  int loops = 0;
  UiSetModalScript([&](UiModalLoop& loop) {
    ++loops;
    if (loop.kind != UiModalKind::FileChooser || loop.owner != owner) return false;
    UiModalSetText(loop.window, FILECHOOSER_NAME, "a.stg4_1");
    UiModalPress(loop.window, IDOK);
    return true;
  });
  ASSERT_TRUE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(std::string(file), root + "\\a.stg4_1");
  EXPECT_EQ(loops, 1);
}

// A file or folder whose name holds a character CP932 has not is listed with '?' in its
// place; choosing it tells why it cannot be used and leaves the chooser open.
TEST_F(FileChooserTest, NamesOutsideCp932AreListedAndRefusedWithTheReason) {
  TempFolder dir;
  std::string root = WindowsPathFromHost(dir.Path().string());
  TempFolder::WriteBytes((dir.Path() / "caf\xC3\xA9.stg4_1").string(), {1});  // an accented letter
  std::filesystem::create_directory(dir.Path() / "\xF0\x9F\x98\x80");         // an emoji
  HWND owner = Keep(MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  const struct {
    const char* what;
    bool save;
    int list;  // the list whose first row is chosen
  } cases[] = {
      {"a file to open", false, FILECHOOSER_FILES},
      {"a file to save over", true, FILECHOOSER_FILES},
      {"a folder to enter", false, FILECHOOSER_FOLDERS},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    char file[MAX_PATH] = "";
    OPENFILENAMEA ofn = Chooser(owner, "Stages\0*.stg4_*\0\0", file, root,
                                OFN_EXPLORER | (c.save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST));
    std::vector<std::string> listed;
    std::string folderAfter;
    UiSetModalScript([&](UiModalLoop& loop) {
      if (loop.kind == UiModalKind::MessageBox) {
        UiModalPress(loop.window, IDOK);
        return true;
      }
      if (loop.kind != UiModalKind::FileChooser) return false;
      HWND list = GetDlgItem(loop.window, c.list);
      listed = Items(list);
      // The folder list starts with "..": the first folder is row 1.
      const int row = c.list == FILECHOOSER_FOLDERS ? 1 : 0;
      SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
      SendMessageA(loop.window, WM_COMMAND,
                   MAKEWPARAM(c.list, c.list == FILECHOOSER_FOLDERS ? LBN_DBLCLK : LBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(list));
      if (c.list == FILECHOOSER_FILES) UiModalPress(loop.window, IDOK);
      char path[MAX_PATH] = "";
      GetDlgItemTextA(loop.window, FILECHOOSER_PATH, path, sizeof path);
      folderAfter = path;
      UiModalPress(loop.window, IDCANCEL);  // still open: the person gives up
      return true;
    });
    ClearRecordedMessageBoxes();
    EXPECT_FALSE(c.save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn));
    UiSetModalScript(nullptr);
    EXPECT_TRUE(UiTakeModalScriptFailures().empty());
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed[c.list == FILECHOOSER_FOLDERS ? 1 : 0], c.list == FILECHOOSER_FOLDERS ? "?" : "caf?.stg4_1");
    EXPECT_EQ(folderAfter, root);  // the folder was not entered
    const std::vector<RecordedMessageBox> shown = GetRecordedMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("シフトJISで表せない文字"), std::string::npos) << shown[0].text;
    EXPECT_EQ(shown[0].caption, c.save ? "名前を付けて保存" : "ファイルを開く");
  }
}

// A name typed without its extension is the file with the default one: the save chooser
// asks before it replaces that file (No keeps the chooser open), and the open chooser
// finds it.
TEST_F(FileChooserTest, ATypedNameIsAskedAboutWithItsDefaultExtension) {
  TempFolder dir;
  std::string root = WindowsPathFromHost(dir.Path().string());
  ASSERT_NO_FATAL_FAILURE(MakeFiles(root, {"Castle.stg4_691"}));
  HWND owner = Keep(MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  const std::string question = root + "\\Castle.stg4_691 は既にあります。\n上書きしますか？";
  struct sCase {
    DWORD flags;
    std::vector<std::string> typed;  // each typed and OK pressed while the chooser is open
    std::vector<int> answers;        // to the questions asked
    std::vector<std::string> asked;  // the questions' texts
    const char* chosen;              // what the caller gets; null: cancelled
  };
  const sCase cases[] = {
      {OFN_OVERWRITEPROMPT, {"Castle", "Other"}, {IDNO}, {question}, "Other.stg4_691"},
      {OFN_OVERWRITEPROMPT, {"Castle"}, {IDYES}, {question}, "Castle.stg4_691"},
      {OFN_OVERWRITEPROMPT, {"Castle.stg4_691"}, {IDYES}, {question}, "Castle.stg4_691"},
      {OFN_OVERWRITEPROMPT, {"New"}, {}, {}, "New.stg4_691"},
      {0, {"Castle"}, {}, {}, "Castle.stg4_691"},  // the caller does not want the question
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.typed[0]);
    char file[MAX_PATH] = "";
    OPENFILENAMEA ofn = Chooser(owner, "Stages\0*.stg4_*\0\0", file, root, OFN_EXPLORER | c.flags);
    ofn.lpstrDefExt = "stg4_691";
    ClearRecordedMessageBoxes();
    ScriptMessageBoxAnswers(c.answers);
    UiSetModalScript([&](UiModalLoop& loop) {
      if (loop.kind == UiModalKind::MessageBox) return true;
      if (loop.kind != UiModalKind::FileChooser) return false;
      for (const std::string& name : c.typed) {
        if (!IsWindowVisible(loop.window)) break;  // ended
        UiModalSetText(loop.window, FILECHOOSER_NAME, name.c_str());
        UiModalPress(loop.window, IDOK);
      }
      if (IsWindowVisible(loop.window)) UiModalPress(loop.window, IDCANCEL);
      return true;
    });
    ASSERT_TRUE(GetSaveFileNameA(&ofn));
    EXPECT_EQ(std::string(file), root + "\\" + c.chosen);
    std::vector<std::string> asked;
    for (const RecordedMessageBox& box : GetRecordedMessageBoxes()) asked.push_back(box.text);
    EXPECT_EQ(asked, c.asked);
  }
  // The open chooser takes the typed name with the default extension too.
  char file[MAX_PATH] = "";
  OPENFILENAMEA ofn = Chooser(owner, "Stages\0*.stg4_*\0\0", file, root, OFN_EXPLORER | OFN_FILEMUSTEXIST);
  ofn.lpstrDefExt = "stg4_691";
  ClearRecordedMessageBoxes();
  UiSetModalScript([&](UiModalLoop& loop) {
    if (loop.kind != UiModalKind::FileChooser) return false;
    UiModalSetText(loop.window, FILECHOOSER_NAME, "Castle");
    UiModalPress(loop.window, IDOK);
    if (IsWindowVisible(loop.window)) UiModalPress(loop.window, IDCANCEL);
    return true;
  });
  ASSERT_TRUE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(std::string(file), root + "\\Castle.stg4_691");
  EXPECT_TRUE(GetRecordedMessageBoxes().empty());
  ClearRecordedMessageBoxes();
}

// Whatever chooser answers (here a test's script in place of the one on screen), a single
// name without an extension is saved with the default one; a name with its own, an
// existing file opened by its bare name, and several names chosen at once stay as given.
TEST_F(FileChooserTest, EveryChooserAddsTheDefaultExtensionToASingleBareName) {
  TempFolder dir;
  std::string root = WindowsPathFromHost(dir.Path().string());
  ASSERT_NO_FATAL_FAILURE(MakeFiles(root, {"game"}));
  struct sCase {
    bool save;
    DWORD flags;
    std::vector<std::string> names;   // the chooser's answer
    std::vector<std::string> stored;  // what the caller reads: the path, or the folder and each name
  };
  const sCase cases[] = {
      {true, 0, {"Castle"}, {root + "\\Castle.stg4_691"}},
      {true, 0, {"Castle.old"}, {root + "\\Castle.old"}},
      {false, 0, {"game"}, {root + "\\game"}},
      {false, 0, {"Castle"}, {root + "\\Castle.stg4_691"}},
      {false, OFN_ALLOWMULTISELECT, {"a", "b"}, {root, "a", "b"}},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.names[0]);
    char file[MAX_PATH] = "";
    OPENFILENAMEA ofn = Chooser(nullptr, "Stages\0*.stg4_*\0\0", file, root, OFN_EXPLORER | c.flags);
    ofn.lpstrDefExt = "stg4_691";
    UiSetFileDialogScript([&](const OPENFILENAMEA&, bool) { return FileDialogAnswer{true, root, c.names}; });
    const BOOL chosen = c.save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
    UiSetFileDialogScript(nullptr);
    ASSERT_TRUE(chosen);
    std::vector<std::string> stored;
    for (const char* p = file; *p; p += std::strlen(p) + 1) stored.emplace_back(p);
    EXPECT_EQ(stored, c.stored);
  }
}

// The programs of this system carry no ".exe": a "*.exe" filter lists executable files
// beside the ".exe" ones (not other files, nor folders), and an executable chosen by a name
// without a dot is opened as it is, not with the default extension added.
TEST_F(FileChooserTest, AnExeFilterListsTheExecutableFilesAndOpensThemAsNamed) {
  TempFolder dir;
  std::string root = WindowsPathFromHost(dir.Path().string());
  ASSERT_NO_FATAL_FAILURE(MakeFiles(root, {"game", "notes", "old.exe", "tool.sh"}));
  std::filesystem::permissions(dir.Path() / "game", std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  std::filesystem::permissions(dir.Path() / "tool.sh", std::filesystem::perms::others_exec,
                               std::filesystem::perm_options::add);
  std::filesystem::create_directory(dir.Path() / "bin");
  std::vector<std::string> folders, files;
  ASSERT_TRUE(ListFolder(root, {"*.EXE"}, folders, files));
  EXPECT_EQ(files, (std::vector<std::string>{"game", "old.exe", "tool.sh"}));
  EXPECT_EQ(folders, (std::vector<std::string>{"bin"}));
  ASSERT_TRUE(ListFolder(root, {"*.txt"}, folders, files));
  EXPECT_TRUE(files.empty());

  HWND owner = Keep(MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  for (const char* typed : {"game", "new"}) {
    SCOPED_TRACE(typed);
    char file[MAX_PATH] = "";
    OPENFILENAMEA ofn = Chooser(owner, "ExeFile ( *.exe )\0*.exe\0\0", file, root, OFN_EXPLORER);
    ofn.lpstrDefExt = "exe";
    UiSetModalScript([&](UiModalLoop& loop) {
      if (loop.kind != UiModalKind::FileChooser) return false;
      UiModalSetText(loop.window, FILECHOOSER_NAME, typed);
      UiModalPress(loop.window, IDOK);
      if (IsWindowVisible(loop.window)) UiModalPress(loop.window, IDCANCEL);
      return true;
    });
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    // A name that names no file still takes the default extension.
    EXPECT_EQ(std::string(file), root + "\\" + typed + (std::string(typed) == "game" ? "" : ".exe"));
  }
}

}  // namespace
