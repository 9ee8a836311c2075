// The hands that work an open property sheet's current page as a person does: read its
// controls, type into an edit, click a button, choose a combo box's row. A fixture gives
// them its sheet's window.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/commctrl.h"
#include "platform/ui/controls.h"
#include "platform/ui/winuser.h"

class SheetHands {
 public:
  virtual ~SheetHands() = default;

  // The open sheet's window.
  virtual HWND SheetWnd() const = 0;
  HWND Page() const { return reinterpret_cast<HWND>(SendMessageA(SheetWnd(), PSM_GETCURRENTPAGEHWND, 0, 0)); }
  HWND Item(WORD id) const { return GetDlgItem(Page(), id); }
  std::string Text(WORD id) const {
    char text[300] = {};
    GetWindowTextA(Item(id), text, sizeof text);
    return text;
  }
  // The rows of the list box, in order.
  std::vector<std::string> ListRows(WORD id) const {
    std::vector<std::string> rows;
    const int n = static_cast<int>(SendMessageA(Item(id), LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[256] = {};
      SendMessageA(Item(id), LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      rows.emplace_back(text);
    }
    return rows;
  }
  bool Enabled(WORD id) const { return IsWindowEnabled(Item(id)) != 0; }
  bool Checked(WORD id) const { return SendMessageA(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  // Typed as a person types: the edit's text, then its change notice.
  void Type(WORD id, const char* text) const { SetWindowTextA(Item(id), text); }
  void Click(WORD id) const { SendMessageA(Item(id), BM_CLICK, 0, 0); }
};
