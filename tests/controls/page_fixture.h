// A modeless page for the control tests: it is created from a resource template on the
// test's own thread and runs the given attach function during its initialisation.
#pragma once

#include <atomic>
#include <functional>

#include "platform/core/msgbox.h"
#include "platform/ui/dialog.h"
#include "runtime/wnd/dlg.h"

extern const UiResourceModule g_resControlsTest;

class cTestPage : public cDlg {
 public:
  std::function<void(cTestPage&)> attach;
  cWndList list;
  std::atomic<HWND> opened{nullptr};  // set on the dialog's own thread

  cTestPage() { m_lpDlgProc = &Proc; }
  ~cTestPage() override {
    Destroy();
    s_self = nullptr;
    cHook::UnhookAll();
  }
  static INT_PTR Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return s_self ? s_self->MsgHook(hwnd, message, wParam, lParam) : FALSE;
  }
  LRESULT MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
    LRESULT result = WndProc(hwnd, message, wParam, lParam);
    if (message == WM_INITDIALOG) {
      opened = hwnd;
      return TRUE;
    }
    if (message == WM_CLOSE) {
      Close(0);
      return 1;
    }
    return result;
  }
  void OnInit(WPARAM wParam, LPARAM lParam) override {
    cDlg::OnInit(wParam, lParam);
    if (attach) attach(*this);
  }
  // Runs the page modally (on the calling thread, until it is closed).
  int RunModal(WORD id = 900) {
    UiRegisterResources(nullptr, &g_resControlsTest);
    s_self = this;
    Init(id, nullptr, &list);
    return DoModal(0);
  }
  HWND Open(WORD id = 900, const UiResourceModule* module = &g_resControlsTest) {
    UiRegisterResources(nullptr, module);
    s_self = this;
    m_bModeless = 1;
    Init(id, nullptr, &list);
    return CreateDialogParamA(nullptr, MAKEINTRESOURCEA(id), nullptr, &Proc, 0);
  }
  HWND Item(int id) const { return GetDlgItem(m_hWnd, id); }
  std::string Text(int id) const {
    char buffer[1024];
    GetDlgItemTextA(m_hWnd, id, buffer, sizeof(buffer));
    return buffer;
  }
  // Types each byte at the end of the text, as a person at the keyboard would.
  void Type(int id, const char* text) {
    HWND edit = Item(id);
    for (const char* p = text; *p; ++p) {
      int end = GetWindowTextLengthA(edit);
      SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(end), end);
      SendMessageA(edit, WM_CHAR, static_cast<BYTE>(*p), 1);
    }
  }
  void Command(int id, WORD code) {
    SendMessageA(m_hWnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), code), reinterpret_cast<LPARAM>(Item(id)));
  }

 private:
  static inline cTestPage* s_self = nullptr;
};
