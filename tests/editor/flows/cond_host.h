// A modeless page holding a condition list, from which the condition tests open the
// condition dialog (template 990 of the tests' resources), and a stand-in for an open
// block data window (the pages only ask whether one is open).
#pragma once

#include "controls/list.h"
#include "data/flow/condition.h"
#include "editor/services/list_text.h"
#include "editor/services/stage_editor.h"
#include "runtime/wnd/dlg.h"

class cCondHostPage : public cDlg {
 public:
  static constexpr WORD kTemplate = 990;
  static constexpr WORD kList = 60;

  cCtrlListItem<cEdCondition> list;
  V<cEdCondition> work;
  cEdCondition current;
  cWndList windows;

  cCondHostPage() { m_lpDlgProc = &Proc; }
  ~cCondHostPage() override {
    Destroy();
    s_self = nullptr;
  }
  static INT_PTR Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return s_self ? s_self->WndProc(hwnd, message, wParam, lParam) : FALSE;
  }
  void OnInit(WPARAM wParam, LPARAM lParam) override {
    cDlg::OnInit(wParam, lParam);
    list.bind.Set(kList, nullptr, &work, &current, 0, CondText, 0, 0, 99, 0, 1, 0);
    list.Attach(this, &list.bind);
    m_Ctrls.push_back(&list);
  }
  HWND Open() {
    s_self = this;
    m_bModeless = 1;
    Init(kTemplate, nullptr, &windows);
    return CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kTemplate), nullptr, &Proc, 0);
  }

  // Sets or clears the stand-in for an open block data window.
  static void OpenDataWindow(bool open) {
    alignas(16) static unsigned char sheet[16];
    g_StageEditor.m_lpBlockDataSheet = open ? reinterpret_cast<cBlockDataSheet*>(sheet) : nullptr;
  }

 private:
  static inline cCondHostPage* s_self = nullptr;
};
