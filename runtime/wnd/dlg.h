// The dialog base and the control base. cDlg runs a dialog resource modally or
// modelessly, subclasses its window (property "DLG_CLASS"), gives it its own scroll
// bars and keyboard hook, and routes WM_COMMAND, WM_NOTIFY, scroll and key messages to
// the control objects attached to it, in attachment order. cCtrl binds one dialog item
// to its control object; cCtrlScroll is the scroll-bar control of the dialog's own bars.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "runtime/base/containers.h"
#include "runtime/base/cstr.h"
#include "runtime/base/helpers.h"
#include "runtime/base/mainwnd.h"
#include "runtime/wnd/hook.h"
#include "runtime/wnd/wnd.h"

class cDlg;
class cPropSheet;

// Control kinds.
enum : int {
  CTRL_BUTTON = 1,
  CTRL_EDITVAL = 2,
  CTRL_EDIT = 3,
  CTRL_CANVAS = 4,
  CTRL_CHECK = 5,
  CTRL_COMBO = 7,
  CTRL_LIST = 8,
  CTRL_SPIN = 9,
  CTRL_SLIDER = 10,
  CTRL_SCROLL = 11,
};

class cCtrl {
 public:
  HWND m_hWnd = nullptr;
  WNDPROC m_lpPrevProc = nullptr;
  cDlg* m_lpOwner = nullptr;
  HWND m_hOwner = nullptr;
  int m_nKind = 0;
  WORD m_nId = 0;
  int m_nScrX = 0, m_nScrY = 0;
  int m_nX = 0, m_nY = 0;
  cStr m_strText;

  cCtrl() = default;
  cCtrl(const cCtrl&) = delete;
  cCtrl& operator=(const cCtrl&) = delete;
  virtual ~cCtrl() = default;

  virtual void Enable(int enable);
  virtual void DataToCtrl() {}
  virtual void CtrlToData() {}
  virtual void OnChange() {}
  virtual int OnNotify(WPARAM, LPARAM) { return 0; }
  virtual int OnScroll(WPARAM, LPARAM) { return 0; }
  virtual void RestoreSel() {}
  virtual void OnEndEdit() {}
  virtual void AfterCommand() {}
  virtual void OnKeyDown(WPARAM, LPARAM, int /*ctrlHeld*/) {}

  void Attach(cDlg* owner, WORD id);
  void StorePos();
  void Resize(int width, int height);
  void MoveTo(int x, int y);
  void SetText(const char* text);
  WORD GetId() const { return m_nId; }

  // Whether a screen point lies in the control's window rectangle, edges included.
  bool HitTest(POINT point) const;
  void Show(bool show);
  // Clears style bits without a frame update.
  void RemoveStyle(DWORD bits);
  bool HasStyle(DWORD bits) const;
  bool IsEnabled() const { return !HasStyle(WS_DISABLED); }
  // The window text, at most 1023 bytes.
  void GetText(cStr& out) const;
  void AppendText(const char* text);
  void AppendTextF(const char* format, ...) QM_PRINTF(2, 3);
  // The text of the owner's dialog item with this control's id.
  void SetItemText(const cStr& text);
};

// The binding of a scroll bar: its id, the window whose bar is meant (null: the
// control itself), the bar, the step, the range, the page and the redraw flag.
struct SCROLLBIND {
  WORD nId;
  HWND* lpWnd;
  int nBar;
  int nStep;
  int nMin;
  int nMax;
  int nPage;
  int bRedraw;
};

class cCtrlScroll : public cCtrl {
 public:
  HWND* m_lpBarWnd = nullptr;
  int m_nBar = SB_CTL;
  int m_nStep = 1;
  int m_nMin = 0;
  int m_nMax = 0;
  int m_nPage = 0;
  int m_bRedraw = 0;

  cCtrlScroll() { m_nKind = CTRL_SCROLL; }
  void Attach(cDlg* owner, const SCROLLBIND* bind);
  // The dialog's own bars: their windows are made by the dialog, not found by id.
  void AttachWindow(cDlg* owner, HWND bar, const SCROLLBIND* bind);
  // Moves the position by a signed step (redrawn); the position the bar took.
  int ScrollBy(int step);
  static LRESULT SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void Bind(const SCROLLBIND* bind);
};

class cDlg : public cWnd {
 public:
  int m_bModeless = 0;
  int m_nModalFlags = 0;
  WNDPROC m_lpPrevProc = nullptr;
  int m_nResult = 0;
  cHook m_Hook;
  cDlg* m_lpParentClass = nullptr;
  cPropSheet* m_lpSheet = nullptr;  // a property page's sheet (the editor's)
  cCtrl* m_lpCanvas = nullptr;      // the canvas control, when the dialog has one
  cCtrlScroll m_HScroll;
  cCtrlScroll m_VScroll;
  V<cCtrl*> m_Ctrls;

  // A modeless dialog still open is destroyed without reaching the object any more;
  // concrete modeless dialogs call Destroy in their own destructors first.
  ~cDlg() override;

  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void RedrawList() override;
  virtual void OnInit(WPARAM wParam, LPARAM lParam);

  void Init(WORD resId, cDlg* parent, cWndList* list);
  int DoModal(int flags);
  void Close(int result);
  // A modeless dialog with a window: closes it and leaves the registry.
  void Destroy();
  void RestoreOthers();
  void DataToCtrl();
  void CtrlToData();
  // Creates the dialog modeless (flags as for DoModal: 2 hides, 4 disables the other
  // registered windows); an open one is closed and opened again. False when it could
  // not be made (the program is then asked to close).
  bool CreateModeless(int flags, bool show);
  void Refresh() { DataToCtrl(); }
  // DataToCtrl of every bound control but those with the given control's id, so the
  // control being edited keeps its text and caret.
  void RefreshOthers(const cCtrl* ctrl);
  // The id of the bound control that a WM_COMMAND edits, else 0.
  WORD IsCtrlCommand(WPARAM wParam);
  // While a drag holds the pointer beyond the client area: steps the own scroll bars
  // and writes their new positions to x and y when they moved.
  void AutoScroll(int* x, int* y);
  static LRESULT SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  // The dialog procedure of a dialog object: every message goes to the object's MsgHook.
  // The object comes with WM_INITDIALOG as the creation parameter (DoModal and
  // CreateModeless pass it) and is kept with the window from then on; what comes before
  // it reaches none. Two dialogs of one class made before either window so never mistake
  // one another. PageProc is the same for a property page, whose WM_INITDIALOG brings its
  // PROPSHEETPAGE, with the object as its lParam: the sheet gives it to an object's page.
  static INT_PTR ObjectProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static INT_PTR PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void PlaceOwnBars();
  HWND MakeOwnBar(DWORD style);
};

// The dialog object of a window, once its procedure took it from the creation parameter
// or the object's initialisation subclassed it; null for any other window.
cDlg* DlgOfWindow(HWND hwnd);

// The control of an item vector with the given id. An unknown id is a fault of the
// program: it is reported, the main window is asked to close, and the result is null,
// which every caller checks.
// The report of a missing control id: written to the report log and shown; then the
// main window is asked to close unless the program chose otherwise at start-up (the
// editor keeps its window, and with it the user's unsaved work).
void ReportMissingCtrlId(UINT id);
void SetCloseOnMissingCtrlId(int close);
int GetCloseOnMissingCtrlId();

template <class T>
T* GetCtrlById(V<T>& items, UINT id) {
  for (T& item : items) {
    if (item.GetId() == static_cast<WORD>(id)) return &item;
  }
  ReportMissingCtrlId(id);
  return nullptr;
}

template <class T>
T* GetCtrlById(V<T*>& items, UINT id) {
  for (T* item : items) {
    if (item && item->GetId() == static_cast<WORD>(id)) return item;
  }
  ReportMissingCtrlId(id);
  return nullptr;
}

template <class T>
void EnableCtrlById(V<T>& items, UINT id, int enable) {
  if (T* item = GetCtrlById(items, id)) item->Enable(enable);
}

// Dialog item text through a cStr: at most `max` bytes (and at most 5119) are read.
void GetDlgItemString(HWND dialog, int id, cStr& out, int max);
// The control ids of the dialogs' own scroll bars (the editor sets 1008 and 1009).
void SetDlgScrollBarIds(WORD horizontalId, WORD verticalId);
WORD GetDlgScrollBarId(bool vertical);
// A window or dialog that could not be made: told, and the program asked to close.
void SystemResourceError();
void SetDlgItemString(HWND dialog, int id, const cStr& text);
