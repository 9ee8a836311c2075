#include "editor/services/list_configs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "editor/services/list_text.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/winuser.h"

extern const UiResourceModule g_resEditor;

namespace {

// The operation of a list that a command id runs: its place in the list's ids, -1 for
// none.
int OperationOf(const WORD (&ids)[LIST_COMMANDS], UINT command) {
  for (int i = 0; i < LIST_COMMANDS; ++i) {
    if (command != 0 && ids[i] == command) return i;
  }
  return -1;
}

// A window that keeps the commands it is sent.
std::vector<WORD> g_Commands;
LRESULT KeepCommands(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) g_Commands.push_back(LOWORD(wParam));
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The command a key pressed in a window makes through a table of accelerators; 0 for none.
WORD CommandOfKey(HWND window, HACCEL table, const std::vector<int>& held, int vk) {
  g_Commands.clear();
  for (int key : held) UiInjectKey(window, key, true);
  UiInjectKeyPress(window, vk);
  for (int key : held) UiInjectKey(window, key, false);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (TranslateAcceleratorA(window, table, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return g_Commands.empty() ? WORD{0} : g_Commands.front();
}

// What a person meets in each editable list: a key of the list's table and an item
// of its popup menu run the operation they stand for, an operation the list leaves to its
// page (insert where no insert is wired) is run by neither, and the popup offers every
// operation the list runs from its menu.
TEST(ListConfigs, EachKeyAndPopupItemRunsTheOperationItStandsFor) {
  UiRegisterResources(nullptr, &g_resEditor);
  WNDCLASSA wc{};
  wc.lpfnWndProc = &KeepCommands;
  wc.lpszClassName = "ListConfigKeys";
  RegisterClassA(&wc);
  HWND window =
      CreateWindowExA(0, "ListConfigKeys", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  SetFocus(window);
  const struct {
    const char* name;
    std::vector<int> held;
    int vk;
    int operation;
  } keys[] = {
      {"Ctrl+X", {VK_CONTROL}, 'X', LIST_CUT},   {"Ctrl+C", {VK_CONTROL}, 'C', LIST_COPY},
      {"Ctrl+V", {VK_CONTROL}, 'V', LIST_PASTE}, {"Ctrl+I", {VK_CONTROL}, 'I', LIST_INSERT},
      {"Delete", {}, VK_DELETE, LIST_DELETE},
  };
  const std::pair<std::string, int> captions[] = {{"切り取り", LIST_CUT},         {"コピー", LIST_COPY},
                                                  {"貼り付け", LIST_PASTE},       {"新規挿入", LIST_INSERT},
                                                  {"データのクリア", LIST_CLEAR}, {"削除", LIST_DELETE}};
  // Each of the four tables, with and without insert wired to the list.
  for (int n = 0; n < 8; ++n) {
    const int number = n / 2 + 1;
    const bool insert = n % 2 != 0;
    SCOPED_TRACE("table " + std::to_string(number) + (insert ? " with insert" : " without insert"));
    const sListConfig cfg = EditableList(1000, number, 0, 0, 99, insert);
    EXPECT_EQ(cfg.accel[LIST_INSERT] != 0, insert);
    EXPECT_EQ(cfg.menu[LIST_INSERT] != 0, insert);
    cCtrlList<cEdCommand> list;
    ApplyListConfig(list, cfg);
    for (int i = 0; i < LIST_COMMANDS; ++i) EXPECT_EQ(list.m_nAccelId[i], cfg.accel[i]);

    HACCEL table = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(cfg.nAccelTable));
    ASSERT_NE(table, nullptr);
    for (const auto& key : keys) {
      const int runs = OperationOf(cfg.accel, CommandOfKey(window, table, key.held, key.vk));
      EXPECT_EQ(runs, cfg.accel[key.operation] != 0 ? key.operation : -1) << key.name;
    }

    ASSERT_NE(list.m_hPopup, nullptr);
    std::vector<int> offered;
    for (int i = 0; i < GetMenuItemCount(list.m_hPopup); ++i) {
      const UINT id = GetMenuItemID(list.m_hPopup, i);
      if (id == 0 || id == 0xFFFFFFFFu) continue;
      char text[64] = {};
      GetMenuStringA(list.m_hPopup, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      const auto caption =
          std::find_if(std::begin(captions), std::end(captions), [&](const auto& c) { return c.first == text; });
      ASSERT_NE(caption, std::end(captions)) << text;
      // An operation the list leaves to its page (insert where none is wired) reaches the page.
      const int op = caption->second;
      EXPECT_EQ(OperationOf(cfg.menu, id), cfg.menu[op] != 0 ? op : -1) << text;
      offered.push_back(op);
    }
    for (int i = 0; i < LIST_COMMANDS; ++i) {
      if (cfg.menu[i] == 0) continue;
      EXPECT_NE(std::find(offered.begin(), offered.end(), i), offered.end()) << "operation " << i << " not offered";
    }
  }
  DestroyWindow(window);
}

TEST(ListConfigs, BindingTakesTheListsIdAndLimitsWithTheEndLineAndRowZeroShown) {
  V<cEdBack> source(8), work;
  LISTBIND<cEdBack> bind;
  const sListConfig backgrounds = EditableList(1000, 1, 1, 0, 8, true);
  BindList<cEdBack>(bind, backgrounds, &source, &work, nullptr, BackRowText);
  EXPECT_EQ(bind.nId, 1000);
  EXPECT_EQ(bind.bMulti, 1);
  EXPECT_EQ(bind.bNumbering, 1);
  EXPECT_EQ(bind.nMin, 0);
  EXPECT_EQ(bind.nMax, 8);
  EXPECT_EQ(bind.bEndLine, 1);
  EXPECT_EQ(bind.nFirst, 0);
  EXPECT_EQ(bind.bSelOptional, 0);
  EXPECT_EQ(bind.lpSource, &source);
  EXPECT_EQ(bind.lpWork, &work);
  EXPECT_EQ(bind.lpText, &BackRowText);
}

TEST(ListConfigs, ClipboardsOutliveTheirPage) {
  {
    cCtrlList<cEdFlow> first;
    first.m_vClipboard.resize(2);
    first.m_vClipboard[1].m_cId = 3;
    SaveListClipboard(first);
  }
  cCtrlList<cEdFlow> second;
  RestoreListClipboard(second);
  ASSERT_EQ(second.m_vClipboard.Size(), 2);
  EXPECT_EQ(second.m_vClipboard[1].m_cId, 3);
  // Each record type keeps its own.
  cCtrlList<cEdCommand> commands;
  RestoreListClipboard(commands);
  EXPECT_TRUE(commands.m_vClipboard.empty());
}

}  // namespace
