// The folder browser driven from the host's pump as a user would: the callback selects
// the start folder when the browser stands and hears each new selection, which it shows
// as the status text; OK returns the selected folder, Cancel nothing; headless, a test's
// modal script drives the same browser.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/files.h"
#include "platform/ui/filedlg.h"
#include "platform/ui/shlobj.h"
#include "support/temp_folder.h"
#include "ui_fixture.h"

using namespace uitest;

namespace {

// What the browser's callback saw: each notice, the selections' paths, and the status
// texts it set.
struct BrowseSeen {
  std::vector<UINT> notices;
  std::vector<std::string> selections;
  std::string statusShown;
};
BrowseSeen g_browse;

// The callback of the editor's kind: the start folder (its data) selected at once, the
// path of each selection as status text.
int BrowseCallback(HWND hwnd, UINT message, LPARAM lParam, LPARAM data) {
  g_browse.notices.push_back(message);
  if (message == BFFM_INITIALIZED) SendMessageA(hwnd, BFFM_SETSELECTIONA, TRUE, data);
  if (message == BFFM_SELCHANGED) {
    char path[MAX_PATH] = "";
    if (SHGetPathFromIDListA(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), path)) {
      g_browse.selections.push_back(path);
      SendMessageA(hwnd, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(path));
    }
  }
  return 0;
}

// The "user": goes up out of the start folder, then into the sibling, highlights its
// sub-folder and presses OK (or Cancel).
struct Walk {
  int step = 0;
  bool cancel = false;
};
Walk g_walk;

int RowOf(HWND list, const char* text) {
  return static_cast<int>(
      SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)));
}

void Click(HWND dlg, WORD id, WORD code) {
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}

void Walker() {
  HWND focus = GetFocus();
  HWND dlg = focus ? GetParent(focus) : nullptr;
  if (!dlg || !GetDlgItem(dlg, FOLDERCHOOSER_FOLDERS)) return;
  HWND list = GetDlgItem(dlg, FOLDERCHOOSER_FOLDERS);
  char status[MAX_PATH] = "";
  GetDlgItemTextA(dlg, FOLDERCHOOSER_STATUS, status, sizeof status);
  g_browse.statusShown = status;
  switch (g_walk.step++) {
    case 0:  // up: ".." double-clicked
      SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(RowOf(list, "..")), 0);
      Click(dlg, FOLDERCHOOSER_FOLDERS, LBN_DBLCLK);
      break;
    case 1:  // into the sibling
      SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(RowOf(list, "ソード")), 0);
      Click(dlg, FOLDERCHOOSER_FOLDERS, LBN_SELCHANGE);
      Click(dlg, FOLDERCHOOSER_FOLDERS, LBN_DBLCLK);
      break;
    case 2:  // ".." highlighted (the parent of a name ending in a 0x5C trail byte), then
             // the sub-folder, then OK or Cancel
      SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(RowOf(list, "..")), 0);
      Click(dlg, FOLDERCHOOSER_FOLDERS, LBN_SELCHANGE);
      SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(RowOf(list, "中")), 0);
      Click(dlg, FOLDERCHOOSER_FOLDERS, LBN_SELCHANGE);
      PostMessageA(dlg, WM_COMMAND, g_walk.cancel ? IDCANCEL : IDOK, 0);
      break;
    default:
      break;
  }
}

class FolderBrowserTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // start\, and ソード\中\ beside it (ソ holds a 0x5C trail byte).
    for (const char* sub : {"start", reinterpret_cast<const char*>(u8"ソード/中")})
      std::filesystem::create_directories(dir_.Path() / sub);
    root_ = WindowsPathFromHost(dir_.Path().string());
    g_browse = BrowseSeen{};
    g_walk = Walk{};
  }
  void TearDown() override {
    UiSetHostPump(nullptr);
    UiTest::TearDown();
  }
  BROWSEINFOA Info(HWND owner, char* name) const {
    BROWSEINFOA bi{};
    bi.hwndOwner = owner;
    bi.pszDisplayName = name;
    bi.lpszTitle = "出力先のパス指定";
    bi.ulFlags = BIF_RETURNONLYFSDIRS;
    bi.lpfn = &BrowseCallback;
    bi.lParam = reinterpret_cast<LPARAM>(start_.c_str());
    return bi;
  }
  TempFolder dir_{TempFolder::Stay};
  std::string root_;
  std::string start_;
};

TEST_F(FolderBrowserTest, TheCallbackSelectsAndFollowsAndOkReturnsTheSelection) {
  start_ = root_ + "\\start";
  HWND owner = Keep(MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  char name[MAX_PATH] = "";
  BROWSEINFOA bi = Info(owner, name);
  UiSetHostPump(&Walker);
  PIDLIST_ABSOLUTE pidl = SHBrowseForFolderA(&bi);
  ASSERT_TRUE(pidl);
  char path[MAX_PATH] = "";
  ASSERT_TRUE(SHGetPathFromIDListA(pidl, path));
  CoTaskMemFree(pidl);
  const std::string sword = root_ + "\\ソード";
  EXPECT_EQ(std::string(path), sword + "\\中");
  EXPECT_STREQ(name, "中");
  // Initialised first; then each new selection once: the start folder, its parent, the
  // sibling highlighted (entering it changes nothing), its "..", its sub-folder.
  ASSERT_FALSE(g_browse.notices.empty());
  EXPECT_EQ(g_browse.notices.front(), BFFM_INITIALIZED);
  EXPECT_EQ(g_browse.selections, (std::vector<std::string>{start_, root_, sword, root_, sword + "\\中"}));
  EXPECT_EQ(g_browse.statusShown, sword);  // as the user saw it before the last step
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(FolderBrowserTest, CancelAndHeadlessGiveNothingAndTheModalScriptDrivesTheBrowser) {
  start_ = root_ + "\\start";
  HWND owner = Keep(MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  char name[MAX_PATH] = "x";
  BROWSEINFOA bi = Info(owner, name);
  g_walk.cancel = true;
  UiSetHostPump(&Walker);
  EXPECT_EQ(SHBrowseForFolderA(&bi), nullptr);
  EXPECT_EQ(g_walk.step, 3);  // the user did go through the folders
  EXPECT_STREQ(name, "x");

  // No host and no script: nobody can answer, and the callback hears nothing.
  UiSetHostPump(nullptr);
  g_browse = BrowseSeen{};
  EXPECT_EQ(SHBrowseForFolderA(&bi), nullptr);
  EXPECT_TRUE(g_browse.notices.empty());

  // Headless, the modal script drives the browser as a person would: it selects a folder
  // and presses OK; the callback hears it as it would on screen.
  const std::string sword = root_ + "\\ソード";
  std::string title;
  int loops = 0;
  UiSetModalScript([&](UiModalLoop& loop) {
    ++loops;
    if (loop.kind != UiModalKind::FolderChooser || loop.owner != owner) return false;
    char text[MAX_PATH] = "";
    GetDlgItemTextA(loop.window, FOLDERCHOOSER_TITLE, text, sizeof text);
    title = text;
    SendMessageA(loop.window, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(sword.c_str()));
    UiModalPress(loop.window, IDOK);
    return true;
  });
  PIDLIST_ABSOLUTE pidl = SHBrowseForFolderA(&bi);
  ASSERT_TRUE(pidl);
  char path[MAX_PATH] = "";
  EXPECT_TRUE(SHGetPathFromIDListA(pidl, path));
  CoTaskMemFree(pidl);
  EXPECT_EQ(std::string(path), sword);
  EXPECT_STREQ(name, "ソード");
  EXPECT_EQ(loops, 1);
  EXPECT_EQ(title, "出力先のパス指定");
  EXPECT_EQ(g_browse.selections, (std::vector<std::string>{start_, sword}));
  EXPECT_FALSE(SHGetPathFromIDListA(nullptr, path));
  EXPECT_STREQ(path, "");

  // A browser the script does not expect is a failure and gives nothing.
  UiSetModalScript([](UiModalLoop&) { return false; });
  EXPECT_EQ(SHBrowseForFolderA(&bi), nullptr);
  const std::vector<std::string> failures = UiTakeModalScriptFailures();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("folder chooser"), std::string::npos) << failures[0];
}

// A chosen file whose name holds a 0x5C trail byte ("ソ" is 0x83 0x5C): the name starts
// after the real separator.
TEST(ChooserPaths, ATrailByteIsNoSeparator) {
  char file[MAX_PATH] = "";
  OPENFILENAMEA ofn{};
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ASSERT_TRUE(StoreFileChoice(&ofn, "\\tmp\\素材", {"ソード.bmp"}));
  EXPECT_STREQ(file, "\\tmp\\素材\\ソード.bmp");
  EXPECT_EQ(ofn.nFileOffset, 10);
  EXPECT_EQ(ofn.nFileExtension, 17);
}

}  // namespace
