// What the tests of the data windows' sheets share: the editor's resources and global
// data, a folder of their own as the project folder, a parent window in a window list (as
// the stage window is for the sheets it opens), and the hands that work the open sheet's
// current page as a person does. Each sheet's fixture (entry_sheet_fixture.h, ...) builds
// on it, for the sheet's own tests and for its bindings' round trip alike.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/global/globals.h"
#include "editor/data_windows/data_sheet.h"
#include "editor/services/editconfig.h"
#include "editor/services/stage_editor.h"
#include "platform/core/msgbox.h"
#include "platform/ui/dialog.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/winuser.h"
#include "runtime/wnd/dlg.h"
#include "support/sheet_hands.h"
#include "support/temp_folder.h"

extern const UiResourceModule g_resEditor;

namespace sheet_fixture {

class SheetTest : public ::testing::Test, public SheetHands {
 public:
  TempFolder folder;
  cWndList list;
  cDlg parent;

  void Tab(int index) const { SendMessageA(SheetWnd(), PSM_SETCURSEL, static_cast<WPARAM>(index), 0); }
  // Chooses the combo box's row as a person does.
  void Choose(WORD id, int row) const {
    SendMessageA(Item(id), CB_SETCURSEL, static_cast<WPARAM>(row), 0);
    SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(id)));
  }
  // OK, Apply or Cancel; the window list then deletes a sheet that closed.
  void Press(int button) {
    SendMessageA(SheetWnd(), PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0);
    MSG idle{nullptr, WM_NULL, 0, 0, 0, {0, 0}};
    list.PreTranslate(&idle);
  }

 protected:
  // The resources, the global data and the parent window, before the sheet's own data.
  void SetUpHost() {
    UiResetInput();
    UiRegisterResources(nullptr, &g_resEditor);
    GlobalData();
    parent.m_hWnd =
        CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    list.m_Dialogs.push_back(&parent);
  }
  // The project's options, an empty stage with an undo history of the depth, the common
  // palette and the editor's state and settings at their defaults; no box recorded.
  static void ResetEditorData(int undoDepth) {
    g_PrjOption.SetDefault();
    g_Stage.SetDefault();
    g_Stage.Validate();
    g_CommonPalette.SetDefault();
    g_StageEditor.Reset();
    g_StageEditor.ClearHistory();
    g_Stage.m_nUndoDepth = undoDepth;
    g_StageEditor.SetHistoryDepth(g_Stage);
    EditConfig.SetDefault();
    CondClipboard().clear();
    ClearRecordedMessageBoxes();
  }
  // Message boxes are answered by their default button (and recorded).
  static void AnswerBoxesWithOk() {
    UiSetModalScript([](UiModalLoop& loop) {
      if (loop.kind != UiModalKind::MessageBox) return false;
      UiModalPress(loop.window, IDOK);
      return true;
    });
  }
  // After the sheet's own clean-up: no modal loop went unanswered, the parent goes.
  void TearDownHost() {
    UiSetModalScript(nullptr);
    EXPECT_TRUE(UiTakeModalScriptFailures().empty());
    list.m_Dialogs.remove(&parent);
    DestroyWindow(parent.m_hWnd);
    UiResetInput();
  }
};

}  // namespace sheet_fixture
