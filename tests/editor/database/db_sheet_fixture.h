// The database window headless over a copy of the sample project's database: a parent
// window in a window list (as the stage window is), a shell that records what the window
// tells it, and the hands that work the sheet's pages as a person does.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/global/globals.h"
#include "editor/database/db_sheet.h"
#include "editor/services/editor_bitmaps.h"
#include "editor/services/editor_shell.h"
#include "platform/core/msgbox.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/dialog.h"
#include "platform/ui/filedlg.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/winuser.h"
#include "support/scoped_echo.h"
#include "support/sheet_hands.h"
#include "support/temp_folder.h"

extern const UiResourceModule g_resEditor;

namespace db_sheet_fixture {

// What the database window tells the shell.
class cRecordingShell final : public iEditorShell {
 public:
  int closes = 0;
  iIdleDatabaseWnd* idle = nullptr;
  int registrations = 0;

  void OnBlockDataClose() override {}
  void OnCharaDataClose() override {}
  void OnItemDataClose() override {}
  void OnPrjOptionClose() override {}
  void OnStageSettingsChanged() override {}
  void OnWorldMapClose() override {}
  void OnDatabaseClose() override { ++closes; }
  void OnSystemClose() override {}
  void SetWorldMapEditor(iFrontEditor*) override {}
  void SetIdleDatabaseWnd(iIdleDatabaseWnd* window) override {
    idle = window;
    if (window) ++registrations;
  }
};

// The editor's first character sheet made anew, every dot telling its column of 32 dots
// (its blue): a preview's dot tells the frame drawn. False when it cannot be made; the
// caller releases it.
inline bool MakeColumnCharaSheet() {
  cBitmapDC& sheet = EditorBmp()[EDBMP_CHARA];
  if (!sheet.Create(1280, 480, 32, 0)) return false;
  for (int y = 0; y < sheet.nHeight; ++y) {
    for (int x = 0; x < sheet.nWidth; ++x) {
      BYTE* dot = sheet.lpBits + static_cast<size_t>(sheet.bm.bmWidthBytes) * static_cast<size_t>(y) + x * 4;
      dot[0] = static_cast<BYTE>(x / 32);
      dot[1] = dot[2] = 0;
    }
  }
  return true;
}

// The ten files, by their paths in the project.
using Files = std::map<std::string, std::string>;

class DbSheetTest : public ::testing::Test, public SheetHands {
 public:
  ScopedMessageBoxEcho quietBoxes{false};
  TempFolder folder;
  cWndList list;
  cDlg parent;
  cRecordingShell shell;
  cDbSheet* sheet = nullptr;

  void SetUp() override {
    UiResetInput();
    UiRegisterResources(nullptr, &g_resEditor);
    GlobalData();
    ClearRecordedMessageBoxes();
#ifdef QM_SAMPLE_DIR
    std::filesystem::create_directories("data");
    std::filesystem::copy(std::filesystem::path(QM_SAMPLE_DIR) / "data" / "database", "data/database",
                          std::filesystem::copy_options::recursive);
#else
    GTEST_SKIP() << "the sample project is not built";
#endif
    ASSERT_EQ(1, g_Database.Load());
    parent.m_hWnd =
        CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    list.m_Dialogs.push_back(&parent);
    SetEditorShell(&shell);
    // Message boxes are answered by their default button (and recorded).
    UiSetModalScript([this](UiModalLoop& loop) {
      if (loop.kind == UiModalKind::MessageBox) {
        UiModalPress(loop.window, IDOK);
        return true;
      }
      return loop.kind == UiModalKind::Dialog && onDialog && onDialog(loop);
    });
  }
  void TearDown() override {
    delete sheet;
    sheet = nullptr;
    SetEditorShell(nullptr);
    UiSetFileDialogScript(nullptr);
    UiSetModalScript(nullptr);
    EXPECT_TRUE(UiTakeModalScriptFailures().empty());
    list.m_Dialogs.remove(&parent);
    if (parent.m_hWnd) DestroyWindow(parent.m_hWnd);
    UiResetInput();
  }

  // A dialog the page opens (the value input of "データ数"): answered here.
  std::function<bool(UiModalLoop&)> onDialog;

  void Open() {
    sheet = new cDbSheet(&parent, &list, &sheet);
    ASSERT_TRUE(sheet->Create());
  }
  HWND SheetWnd() const override { return sheet ? sheet->m_hSheet : nullptr; }
  // The page of a tab, shown (and made the first time).
  HWND Tab(int index) const {
    SendMessageA(SheetWnd(), PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
    return Page();
  }
  // A row of the record list chosen alone, as a click on it chooses it.
  void Select(WORD list, int row) const {
    SendMessageA(Item(list), LB_SETSEL, FALSE, -1);
    SendMessageA(Item(list), LB_SETSEL, TRUE, row);
    SendMessageA(Item(list), LB_SETCARETINDEX, static_cast<WPARAM>(row), 0);
    SendMessageA(Item(list), LB_SETANCHORINDEX, static_cast<WPARAM>(row), 0);
    SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(list, LBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(list)));
  }
  bool ApplyEnabled() const { return IsWindowEnabled(GetDlgItem(SheetWnd(), IDC_PS_APPLYNOW)) != FALSE; }
  // OK, Apply or Cancel; the window list then deletes a sheet that closed.
  void Press(int button) {
    SendMessageA(SheetWnd(), PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0);
    MSG idle{nullptr, WM_NULL, 0, 0, 0, {0, 0}};
    list.PreTranslate(&idle);
  }
  static Files ReadFiles() {
    Files files;
    for (int i = 0; i < 10; ++i) {
      std::string path = GetDatabaseFilePath(i);
      for (char& c : path) {
        if (c == '\\') c = '/';
      }
      files[path] = TempFolder::ReadText(path);
    }
    return files;
  }
};

}  // namespace db_sheet_fixture
