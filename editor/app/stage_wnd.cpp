#include "editor/app/stage_wnd.h"

#include <string>

#include "editor/app/editorapp.h"
#include "editor/app/project_load.h"
#include "editor/services/editconfig.h"
#include "platform/ui/commctrl.h"

namespace {

constexpr WORD kStageTemplate = 104;
constexpr WORD kCanvasId = 1006;
constexpr WORD kStatusBarId = 1;
constexpr char kProductName[] = "Quillmoor";
constexpr char kToolClass[] = "Quillmoor_Tool";

// A small tool window of the stage window, standing where the palette windows will.
class cToolStandIn : public cWnd {
 public:
  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<cToolStandIn*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self && message != WM_NCDESTROY) self->WndProc(hwnd, message, wParam, lParam);
    if (message == WM_CLOSE) {
      // The palette windows hide on their close box: the stage window shows them again.
      ShowWindow(hwnd, SW_HIDE);
      return 0;
    }
    // A tool window has no minimise box: the desktop iconifies it only with the stage
    // window, which hides it and shows it again itself.
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_MINIMIZE) return 0;
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }

  bool Make(HWND owner, const char* title, int x, int y) {
    static const ATOM atom = [] {
      WNDCLASSEXA wc{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = &cToolStandIn::Proc;
      wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
      wc.lpszClassName = kToolClass;
      return RegisterClassExA(&wc);
    }();
    if (!atom) return false;
    SetWindowInfo(160, 120, 160, 120, 160, 120, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 0, 0);
    m_hWnd = CreateWindowExA(WS_EX_TOOLWINDOW, kToolClass, title, m_dwStyle, x, y, m_nWindowW, m_nWindowH, owner,
                             nullptr, nullptr, nullptr);
    if (!m_hWnd) return false;
    SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return true;
  }

  ~cToolStandIn() override {
    if (m_hWnd && IsWindow(m_hWnd)) {
      SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
      DestroyWindow(m_hWnd);
    }
  }
};

}  // namespace

cStageEditWnd* cStageEditWnd::s_lpThis = nullptr;

cStageEditWnd::cStageEditWnd(HWND parent, cWndList* list) {
  SetCreateInfo(kStageTemplate, parent, list);
  m_bModeless = 1;
  m_lpDlgProc = &cStageEditWnd::DlgProc;
  s_lpThis = this;
}

cStageEditWnd::~cStageEditWnd() {
  DestroyToolWindows();
  Destroy();
  // A window closed by itself has left its handle but not the registry.
  if (m_lpWndList) m_lpWndList->m_Dialogs.remove(this);
  if (s_lpThis == this) s_lpThis = nullptr;
  if (lpCurStageEditWnd == this) lpCurStageEditWnd = nullptr;
}

INT_PTR cStageEditWnd::DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return s_lpThis ? s_lpThis->MsgHook(hwnd, message, wParam, lParam) : FALSE;
}

void cStageEditWnd::OnInit(WPARAM wParam, LPARAM lParam) {
  // The canvas at its stored size (or 640 x 480), the window's own bars and a status bar.
  cWndPos& place = EditConfig.m_WndPos[EDITWND_STAGE];
  const int w = place.m_bValid && place.m_nW > 0 ? place.m_nW : STAGE_CANVAS_W;
  const int h = place.m_bValid && place.m_nH > 0 ? place.m_nH : STAGE_CANVAS_H;
  SetWindowInfo(w, h, 64, 64, 0x7FFF, 0x7FFF, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, 0, 0,
                1, 0, 3);
  cDlg::OnInit(wParam, lParam);
  m_hStatusBar = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kStatusBarId)), m_hInstance, nullptr);
  // At its stored place; the first time in the middle of the desktop (the frame it would
  // be placed by is off the screen).
  if (place.m_bValid) {
    SetPos(place.m_nX, place.m_nY);
  } else {
    CenterOnDesktop();
  }
  PlaceCanvas();
  // The editor's entry on the task bar shows the program's icon.
  HICON icon = LoadIconA(m_hInstance, MAKEINTRESOURCEA(103));
  if (icon) SendMessageA(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  UpdateTitle();
  m_bInitialised = 1;
}

void cStageEditWnd::PlaceCanvas() {
  HWND canvas = GetDlgItem(m_hWnd, kCanvasId);
  if (canvas) MoveWindow(canvas, m_nDrawX, m_nDrawY, m_nDrawW, m_nDrawH, TRUE);
  if (m_hStatusBar) {
    MoveWindow(m_hStatusBar, 0, (m_rcClient.bottom - m_rcClient.top) - g_nStatusBarHeight, m_rcClient.right,
               g_nStatusBarHeight, TRUE);
  }
}

LRESULT cStageEditWnd::MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT handled = WndProc(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_INITDIALOG:
      return 1;
    case WM_SIZE:
      PlaceCanvas();
      // The task-bar entry is this window's: restored from it, the editor comes back.
      if (wParam != SIZE_MINIMIZED && m_bMinimised && !m_bShowingAll) {
        SendMessageA(FrameWnd.m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
      }
      return 1;
    case WM_DESTROY: {
      // The place and the canvas's size for the next window and the next run.
      // (The base has let go of the handle already.)
      RECT at{};
      GetWindowRect(hwnd, &at);
      EditConfig.m_WndPos[EDITWND_STAGE].Set(at.left, at.top, m_nDrawW, m_nDrawH);
      if (lpCurStageEditWnd == this) lpCurStageEditWnd = nullptr;
      return 1;
    }
    case WM_CLOSE:
      // Closing the stage window ends the editor.
      Close(0);
      DestroyWindow(FrameWnd.m_hWnd);
      return 1;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_MINIMIZE) {
        MinimizeAll();
        return 1;
      }
      return 0;
    default:
      return handled;
  }
}

void cStageEditWnd::CreateToolWindows() {
  DestroyToolWindows();
  RECT r{};
  GetWindowRect(m_hWnd, &r);
  const char* const titles[] = {"ブロック", "キャラ"};
  int y = r.top;
  for (const char* title : titles) {
    auto* tool = new cToolStandIn;
    if (!tool->Make(m_hWnd, title, r.right + 8, y)) {
      delete tool;
      continue;
    }
    m_ToolWnds.push_back(tool);
    ShowWindow(tool->m_hWnd, SW_SHOWNOACTIVATE);
    y += tool->m_nWindowH + 8;
  }
}

void cStageEditWnd::DestroyToolWindows() {
  for (cWnd* tool : m_ToolWnds) delete tool;
  m_ToolWnds.clear();
}

void cStageEditWnd::ShowAll() {
  m_bShowingAll = 1;
  ShowWindow(m_hWnd, IsIconic(m_hWnd) ? SW_RESTORE : SW_SHOW);
  for (cWnd* tool : m_ToolWnds) {
    if (tool->m_hWnd) ShowWindow(tool->m_hWnd, SW_SHOWNOACTIVATE);
  }
  m_bShowingAll = 0;
}

void cStageEditWnd::HideAll() {
  for (cWnd* tool : m_ToolWnds) {
    if (tool->m_hWnd) ShowWindow(tool->m_hWnd, SW_HIDE);
  }
  // Deliberately: iconified, not hidden, since the stage window carries the editor's
  // entry on the task bar (the frame window is never shown on this desktop).
  if (!IsIconic(m_hWnd)) ShowWindow(m_hWnd, SW_MINIMIZE);
}

void cStageEditWnd::MinimizeAll() {
  m_bMinimised = 1;
  HideAll();
  ShowWindow(FrameWnd.m_hWnd, SW_MINIMIZE);
}

void cStageEditWnd::UpdateTitle() {
  const sOpenStage& stage = OpenStage();
  std::string title = kProductName;
  if (stage.strPath.c_str()[0]) title += std::string("  ") + stage.strPath.c_str();
  SetWindowTextA(m_hWnd, title.c_str());
}

std::vector<cPropSheet*> cStageEditWnd::OpenDataSheets() {
  // The stand-in tool windows hold no data sheets.
  return {};
}
