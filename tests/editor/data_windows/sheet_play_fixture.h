// What the tests from a sheet to the play share: the editor's resources, the dialog runner
// of the record lists and the flow dialogs, the project's defaults, a parent window, the
// modal script as the person, a folder for the stage file and the project kept as found;
// and a sheet closed with OK as the person closes it.
#pragma once

#include <gtest/gtest.h>

#include "data/global/globals.h"
#include "editor/data_windows/palette_wnd.h"
#include "editor/flows/flow_dialogs.h"
#include "editor/services/dialog_registry.h"
#include "editor/services/editconfig.h"
#include "editor/services/list_text.h"
#include "platform/ui/dialog.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/winuser.h"
#include "support/dialog_hands.h"
#include "support/temp_folder.h"
#include "testbed/play/play_fixture.h"

extern const UiResourceModule g_resEditor;

class SheetPlayHost : public ::testing::Test {
 public:
  TempFolder folder;
  ProjectGuard project;
  cWndList list;
  cDlg parent;
  ScriptedPerson person;  // the templates the person met, in order, and the person's hands

  void SetUp() override {
    UiResetInput();
    UiRegisterResources(nullptr, &g_resEditor);
    g_PrjOption.SetDefault();
    g_CommonPalette.SetDefault();
    EditConfig.SetDefault();
    SetListDialogRunner(&DialogRegistry());
    RegisterFlowDialogs();
    CurrentListTextSource() = GlobalListTextSource();
    parent.m_hWnd =
        CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    list.m_Dialogs.push_back(&parent);
  }
  void TearDown() override {
    UiSetModalScript(nullptr);
    EXPECT_TRUE(UiTakeModalScriptFailures().empty());
    SetListDialogRunner(nullptr);
    list.m_Dialogs.remove(&parent);
    DestroyWindow(parent.m_hWnd);
    EditConfig.SetDefault();
    UiResetInput();
  }

  // The page the sheet shows.
  static HWND CurrentPage(HWND sheet) {
    return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  }

  // The list's first row chosen as a click chooses it, then the button pressed.
  static void PressOnFirstRow(HWND page, WORD listId, WORD button) {
    HWND rows = GetDlgItem(page, listId);
    SendMessageA(rows, LB_SETSEL, TRUE, 0);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(listId, LBN_SELCHANGE), reinterpret_cast<LPARAM>(rows));
    SendMessageA(GetDlgItem(page, button), BM_CLICK, 0, 0);
  }

  // OK on the window's sheet; the sheet is gone once the window list has idled.
  void CloseWithOk(iDataWindow& window) {
    UiSetModalScript(nullptr);
    SendMessageA(window.OpenSheet()->m_hSheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    MSG idle{nullptr, WM_NULL, 0, 0, 0, {0, 0}};
    list.PreTranslate(&idle);
    EXPECT_EQ(window.OpenSheet(), nullptr);
  }
};
