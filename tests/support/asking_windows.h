// The windows around a modal question of the editor: the window that asks and another
// registered window, both in a window list, with the editor's resources registered; the
// modal script is cleared at the end and must have met no failure.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/dialog.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/winuser.h"
#include "runtime/wnd/dlg.h"
#include "runtime/wnd/wnd.h"

extern const UiResourceModule g_resEditor;

class AskingWindowsTest : public ::testing::Test {
 protected:
  cWndList list;
  cDlg parent;  // the window that asks
  cDlg other;   // another registered window
  void SetUp() override {
    UiRegisterResources(nullptr, &g_resEditor);
    parent.m_hWnd =
        CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    other.m_hWnd =
        CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 500, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    list.m_Dialogs.push_back(&parent);
    list.m_Dialogs.push_back(&other);
  }
  // What a control of a question shows, and its caption.
  static std::string ItemText(HWND dialog, int id) {
    char text[256] = "";
    GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
  }
  static std::string WindowText(HWND window) {
    char text[256] = "";
    GetWindowTextA(window, text, sizeof(text));
    return text;
  }
  void TearDown() override {
    UiSetModalScript(nullptr);
    EXPECT_TRUE(UiTakeModalScriptFailures().empty());
    DestroyWindow(other.m_hWnd);
    DestroyWindow(parent.m_hWnd);
  }
};
