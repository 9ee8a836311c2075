// Files dropped on windows: the drop reaches the accepting window under the point or its
// nearest accepting ancestor, a list box hands it to its dialog, and the paths arrive as
// CP932 Windows paths that open again, double-byte names with a 0x5C trail byte included.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/files.h"
#include "platform/host/host_windows.h"
#include "platform/ui/shellapi.h"
#include "support/temp_folder.h"
#include "ui_fixture.h"

using namespace uitest;

namespace {

constexpr WORD IDC_DROPLIST = 10, IDC_DROPBUTTON = 11;
constexpr DWORD kDropKid = WS_CHILD | WS_VISIBLE;
const UiDialogItem kDropItems[] = {
    {"ListBox", "", IDC_DROPLIST, kDropKid | LBS_NOTIFY, 0, 7, 7, 100, 60},
    {"Button", "OK", IDC_DROPBUTTON, kDropKid, 0, 7, 75, 50, 14},
};
const UiDialogTemplate kDropDialog{
    0, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 0, 120, 100, "drop", "ＭＳ Ｐゴシック", 9, kDropItems, 2};

// What the dialog read of each WM_DROPFILES: every path, as DragQueryFileA gives it.
std::vector<std::vector<std::string>> g_dropsRead;

INT_PTR DropProc(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_DROPFILES) return message == WM_INITDIALOG;
  auto drop = reinterpret_cast<HDROP>(wParam);
  std::vector<std::string> paths;
  const UINT count = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    std::string path(DragQueryFileA(drop, i, nullptr, 0) + 1, '\0');
    path.resize(DragQueryFileA(drop, i, path.data(), static_cast<UINT>(path.size())));
    paths.push_back(path);
  }
  g_dropsRead.push_back(paths);
  DragFinish(drop);
  return TRUE;
}

POINT DropPoint(HWND dlg, WORD id) {
  RECT r{};
  GetWindowRect(GetDlgItem(dlg, id), &r);
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ScreenToClient(dlg, &p);
  return p;
}

class DropTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    g_dropsRead.clear();
    // A folder with a Japanese name holding "ソード.bmp" (ソ is 0x83 0x5C in CP932).
    std::filesystem::create_directories(dir_.Path() / reinterpret_cast<const char*>(u8"素材"));
    for (const char* name : {reinterpret_cast<const char*>(u8"素材/ソード.bmp"), "a.bmp"}) {
      paths_.push_back(dir_.File(name));
      TempFolder::WriteBytes(paths_.back(), {'B', 'M'});
    }
  }
  TempFolder dir_{TempFolder::Stay};
  std::vector<std::string> paths_;
};

TEST_F(DropTest, ADropOnAnAcceptingListReachesItsDialogWithCp932Paths) {
  HWND dlg = Keep(CreateDialogIndirectParamA(nullptr, &kDropDialog, nullptr, &DropProc, 0));
  ASSERT_TRUE(dlg);
  DragAcceptFiles(GetDlgItem(dlg, IDC_DROPLIST), TRUE);
  EXPECT_TRUE(GetWindowLongA(GetDlgItem(dlg, IDC_DROPLIST), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);

  const POINT list = DropPoint(dlg, IDC_DROPLIST);
  ASSERT_TRUE(UiInjectDropFiles(dlg, list.x, list.y, paths_));
  Pump();
  ASSERT_EQ(g_dropsRead.size(), 1u);
  ASSERT_EQ(g_dropsRead[0].size(), 2u);
  const std::string sword = g_dropsRead[0][0];
  EXPECT_EQ(sword, WindowsPathFromHost(paths_[0]));
  EXPECT_NE(sword.find("\\素材\\ソード.bmp"), std::string::npos);
  EXPECT_NE(sword.find("\x83\x5C"), std::string::npos);
  for (const std::string& p : g_dropsRead[0]) {
    FILE* f = OpenHostFile(p.c_str(), "rb");
    EXPECT_TRUE(f) << p;
    if (f) std::fclose(f);
  }
  EXPECT_EQ(UiLiveDropCount(), 0u);

  // Nothing under the point accepts: over the button, and over the list once it no
  // longer accepts.
  const POINT button = DropPoint(dlg, IDC_DROPBUTTON);
  EXPECT_FALSE(UiInjectDropFiles(dlg, button.x, button.y, paths_));
  DragAcceptFiles(GetDlgItem(dlg, IDC_DROPLIST), FALSE);
  EXPECT_FALSE(UiInjectDropFiles(dlg, list.x, list.y, paths_));
  Pump();
  EXPECT_EQ(g_dropsRead.size(), 1u);
  EXPECT_EQ(UiLiveDropCount(), 0u);
}

// An accepting dialog takes drops over any of its controls (the nearest accepting
// ancestor), and the host's drop event arrives the same way.
TEST_F(DropTest, TheNearestAcceptingAncestorTakesTheHostsDrop) {
  HWND dlg = Keep(CreateDialogIndirectParamA(nullptr, &kDropDialog, nullptr, &DropProc, 0));
  ASSERT_TRUE(dlg);
  DragAcceptFiles(dlg, TRUE);
  const POINT button = DropPoint(dlg, IDC_DROPBUTTON);
  HostEvent e;
  e.kind = HostEventKind::Drop;
  e.window = static_cast<HostWindowId>(reinterpret_cast<std::uintptr_t>(dlg));
  e.x = button.x;
  e.y = button.y;
  e.paths = {paths_[1]};
  ASSERT_TRUE(HostPostEvent(e));
  Pump();
  ASSERT_EQ(g_dropsRead.size(), 1u);
  EXPECT_EQ(g_dropsRead[0], std::vector<std::string>{WindowsPathFromHost(paths_[1])});
}

// The reading side: a buffer too small cuts at a character boundary, a released drop
// reads nothing, and a drop nobody handles is released by the default procedure.
TEST_F(DropTest, QueriesCutWholeCharactersAndUnhandledDropsAreReleased) {
  HWND top = Keep(MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  DragAcceptFiles(top, TRUE);
  ASSERT_TRUE(UiInjectDropFiles(top, 10, 10, paths_));
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, top, WM_DROPFILES, WM_DROPFILES, PM_REMOVE));
  auto drop = reinterpret_cast<HDROP>(msg.wParam);
  const std::string sword = WindowsPathFromHost(paths_[0]);
  const size_t so = sword.find("\x83\x5C");
  ASSERT_NE(so, std::string::npos);
  // Room for the path up to and including the lead byte of ソ: the character stays out whole.
  std::vector<char> small(so + 2, 'x');
  EXPECT_EQ(DragQueryFileA(drop, 0, small.data(), static_cast<UINT>(small.size())), so);
  EXPECT_EQ(std::string(small.data()), sword.substr(0, so));
  EXPECT_EQ(DragQueryFileA(drop, 2, nullptr, 0), 0u);  // past the last
  DispatchMessageA(&msg);                              // the recorder leaves it to the default procedure
  EXPECT_EQ(UiLiveDropCount(), 0u);
  EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0), 0u);
  DragFinish(drop);  // a second release does no harm
}

}  // namespace
