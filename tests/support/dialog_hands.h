// What a person does inside a dialog that the modal script holds: chooses a combo box's
// row, types into an edit, clicks a button, reads a control; and the script itself, which
// records the dialogs in the order they were shown and gives each its hands.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/winuser.h"
#include "resources/controls_ids.h"

// Chooses the row of the combo box, with the notice the dialog gets from a person's choice.
inline void Choose(HWND dlg, WORD id, int row) {
  HWND combo = GetDlgItem(dlg, id);
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}
// Puts the text into the edit, with the notice typing gives.
inline void SetEditText(HWND dlg, WORD id, const char* text) {
  SetDlgItemTextA(dlg, id, text);
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, EN_UPDATE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}
// Chooses a row of the record list alone, as a click on it chooses it, with the notice.
inline void ChooseListRow(HWND dlg, WORD id, int row) {
  HWND list = GetDlgItem(dlg, id);
  SendMessageA(list, LB_SETSEL, FALSE, -1);
  SendMessageA(list, LB_SETSEL, TRUE, row);
  SendMessageA(list, LB_SETCARETINDEX, static_cast<WPARAM>(row), 0);
  SendMessageA(list, LB_SETANCHORINDEX, static_cast<WPARAM>(row), 0);
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}
inline void Click(HWND dlg, WORD id) { SendMessageA(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }
inline bool Enabled(HWND dlg, WORD id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }
inline std::string ItemText(HWND dlg, WORD id) {
  char text[256] = {};
  GetDlgItemTextA(dlg, id, text, sizeof text);
  return text;
}
// The lines of a dialog's record list, without the end line that follows its records.
inline std::vector<std::string> RecordLines(HWND dlg, WORD id) {
  std::vector<std::string> lines;
  HWND list = GetDlgItem(dlg, id);
  const auto count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[256] = {};
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    lines.emplace_back(text);
  }
  if (!lines.empty() && lines.back() == std::string(64, '-')) lines.pop_back();
  return lines;
}
// The lines the dialog's record list highlights.
inline std::vector<int> LitLines(HWND dlg, WORD id) {
  HWND list = GetDlgItem(dlg, id);
  std::vector<int> lit;
  for (int i = 0; i < static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)); ++i) {
    if (SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) lit.push_back(i);
  }
  return lit;
}

// A command of a dialog's record list of the first editable form: its key or popup item
// (sent with the list focused), or a button of the dialog (clicked).
struct sListCommand {
  const char* name;
  WORD id;
  bool click;
  bool added;  // puts a record in at the line it runs from, which it highlights
};
// Every command of such a list: its keys, its popup's items and the dialog's "挿入" and
// "削除" beside it.
inline std::vector<sListCommand> EditableListCommands(WORD insert, WORD del) {
  return {{"Ctrl+X", IDM_LIST1_CUT_KEY, false, false},
          {"Ctrl+C", IDM_LIST1_COPY_KEY, false, false},
          {"Ctrl+V", IDM_LIST1_PASTE_KEY, false, true},
          {"Ctrl+I", IDM_LIST1_INSERT_KEY, false, true},
          {"Delete", IDM_LIST1_DELETE_KEY, false, false},
          {"切り取り", IDM_LIST1_CUT, false, false},
          {"コピー", IDM_LIST1_COPY, false, false},
          {"貼り付け", IDM_LIST1_PASTE, false, true},
          {"新規挿入", IDM_LIST1_INSERT, false, true},
          {"削除", IDM_LIST1_DELETE, false, false},
          {"挿入", insert, true, true},
          {"削除 button", del, true, false}};
}
// The command run on the list from its first line or its end line, the first record
// copied before: the line chosen as it ran (the dialog may choose another for the end line).
inline int RunListCommand(HWND dlg, WORD id, const sListCommand& command, bool fromEndLine) {
  HWND list = GetDlgItem(dlg, id);
  const auto send = [&](WORD sent) {
    SetFocus(list);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(sent, 0), 0);
  };
  ChooseListRow(dlg, id, 0);
  send(IDM_LIST1_COPY_KEY);
  ChooseListRow(dlg, id, fromEndLine ? static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)) - 1 : 0);
  const auto start = static_cast<int>(SendMessageA(list, LB_GETCARETINDEX, 0, 0));
  if (command.click) {
    SendMessageA(GetDlgItem(dlg, command.id), BM_CLICK, 0, 0);
  } else {
    send(command.id);
  }
  return start;
}

// The modal script as a person: message boxes answered by OK; each dialog recorded by its
// template id and handed to the hands given for that id (a dialog without hands is
// unexpected: the script records it as a failure and closes it).
struct ScriptedPerson {
  std::vector<int> seen;
  std::map<int, std::function<void(HWND)>> hands;

  void Install() {
    UiSetModalScript([this](UiModalLoop& loop) {
      if (loop.kind == UiModalKind::MessageBox) {
        UiModalPress(loop.window, IDOK);
        return true;
      }
      if (loop.kind != UiModalKind::Dialog) return false;
      seen.push_back(loop.templateId);
      auto hand = hands.find(loop.templateId);
      if (hand == hands.end()) return false;
      hand->second(loop.window);
      return true;
    });
  }
};
