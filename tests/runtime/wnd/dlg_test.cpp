#include "runtime/wnd/dlg.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/core/msgbox.h"
#include "runtime/base/log.h"
#include "support/scoped_echo.h"
#include "support/temp_folder.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
const UiDialogItem kItems[] = {
    {"Edit", "", 10, kChild, 0, 5, 5, 60, 12},
    {"ComboBox", "", 20, kChild | CBS_DROPDOWNLIST, 0, 5, 20, 60, 12},
    {"ListBox", "", 30, kChild | LBS_NOTIFY, 0, 5, 35, 60, 40},
    {"Button", "OK", IDOK, kChild | BS_DEFPUSHBUTTON, 0, 5, 80, 40, 14},
};
const UiDialogTemplate kDialogs[] = {
    {900, WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 0, 150, 100, "routing", "ＭＳ Ｐゴシック", 9, kItems, 4},
};
const UiResourceModule kModule{kDialogs, 1, nullptr, 0};

class cCountCtrl : public cCtrl {
 public:
  cCountCtrl(int kind, WORD id) {
    m_nKind = kind;
    m_nId = id;
  }
  int changes = 0, endEdits = 0, afters = 0, keys = 0, notifies = 0, scrolls = 0;
  int notifyAnswer = 0;
  bool reenter = false;
  LRESULT nested = -1;
  void OnChange() override {
    ++changes;
    if (reenter) nested = SendMessageA(m_hOwner, WM_COMMAND, MAKEWPARAM(m_nId, EN_UPDATE), 0);
  }
  void OnEndEdit() override { ++endEdits; }
  void AfterCommand() override { ++afters; }
  void OnKeyDown(WPARAM, LPARAM, int) override { ++keys; }
  int OnNotify(WPARAM, LPARAM) override {
    ++notifies;
    return notifyAnswer;
  }
  int OnScroll(WPARAM, LPARAM) override {
    ++scrolls;
    return 0;
  }
};

class cRoutingDlg : public cDlg {
 public:
  static cRoutingDlg* s_self;
  cCountCtrl edit1{CTRL_EDITVAL, 10};
  cCountCtrl edit2{CTRL_EDITVAL, 10};
  cCountCtrl combo{CTRL_COMBO, 20};
  cCountCtrl list{CTRL_LIST, 30};
  std::atomic<int> redraws{0};
  std::atomic<HWND> opened{nullptr};  // the window, once initialised (read by the test thread)
  std::atomic<int> reopened{-1};

  cRoutingDlg() { m_lpDlgProc = &cRoutingDlg::Proc; }
  static INT_PTR Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return s_self ? s_self->MsgHook(hwnd, message, wParam, lParam) : FALSE;
  }
  LRESULT MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
    // Messages sent while painting (BeginPaint's WM_ERASEBKGND) still count as painting.
    bool outer = painting;
    painting = outer || message == WM_PAINT;
    LRESULT result = WndProc(hwnd, message, wParam, lParam);
    painting = outer;
    if (message == WM_INITDIALOG) {
      opened = hwnd;
      return TRUE;
    }
    if (message == WM_APP) reopened = DoModal(0);  // asked on the dialog's own thread
    if (message == WM_DESTROY) return 1;
    if (message == WM_CLOSE) {
      Close(0);
      return 1;
    }
    return result;
  }
  void OnInit(WPARAM wParam, LPARAM lParam) override {
    cDlg::OnInit(wParam, lParam);
    for (cCountCtrl* c : {&edit1, &edit2, &combo, &list}) {
      WORD id = c->m_nId;
      c->Attach(this, id);
      m_Ctrls.push_back(c);
    }
  }
  // Redraws asked for by scrolling (painting redraws as well).
  void Redraw() override {
    if (!painting) ++redraws;
  }
  bool painting = false;
};
cRoutingDlg* cRoutingDlg::s_self = nullptr;

template <typename F>
bool WaitFor(F done) {
  for (int i = 0; i < 2000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return done();
}

TEST(DialogBase, ModalRoutingWhileAnotherThreadSends) {
  UiRegisterResources(nullptr, &kModule);
  cWndList registry;
  cRoutingDlg dlg;
  cRoutingDlg::s_self = &dlg;
  dlg.Init(900, nullptr, &registry);
  dlg.SetWindowInfo(225, 150, 0, 0, 400, 400, WS_POPUP | WS_CAPTION, 0, 0, 0, 0, 2);
  std::atomic<HWND> other{nullptr};
  std::atomic<int> result{-5};
  HWND otherHandle = nullptr;
  std::thread runner([&] {
    otherHandle =
        CreateWindowExA(0, "Edit", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    registry.m_Windows.push_back(&otherHandle);
    other = otherHandle;
    result = dlg.DoModal(2);
    EXPECT_TRUE(IsWindowVisible(otherHandle));  // shown again when the dialog ends
    DestroyWindow(otherHandle);
  });
  ASSERT_TRUE(WaitFor([&] { return dlg.opened && IsWindowVisible(dlg.opened); }));
  HWND hwnd = dlg.opened;
  EXPECT_FALSE(IsWindowVisible(other));  // flag 2 hid the registered window
  EXPECT_EQ(GetPropA(hwnd, "DLG_CLASS"), &dlg);
  SendMessageA(hwnd, WM_APP, 0, 0);
  EXPECT_EQ(dlg.reopened, 0);  // already open

  // Commands: the first control with the id that takes the code, then every list.
  SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(10, EN_UPDATE), 0);
  SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(10, EN_KILLFOCUS), 0);
  SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(20, CBN_SELCHANGE), 0);
  SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(20, CBN_DROPDOWN), 0);
  SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(30, LBN_KILLFOCUS), 0);
  EXPECT_EQ(dlg.edit1.changes, 1);
  EXPECT_EQ(dlg.edit2.changes, 0);
  EXPECT_EQ(dlg.edit1.endEdits, 1);
  EXPECT_EQ(dlg.combo.changes, 1);
  EXPECT_EQ(dlg.list.endEdits, 1);
  int afters = dlg.list.afters;
  SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(99, BN_CLICKED), 0);
  EXPECT_EQ(dlg.list.afters, afters + 1);  // after every command, taken or not
  // A command sent while one is handled is refused.
  dlg.edit1.reenter = true;
  SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(10, EN_UPDATE), 0);
  dlg.edit1.reenter = false;
  EXPECT_EQ(dlg.edit1.nested, 0);
  EXPECT_EQ(dlg.edit1.changes, 2);

  // Notifications stop at the first control that takes them.
  dlg.edit2.notifyAnswer = 1;
  NMHDR nm{hwnd, 10, 0};
  SendMessageA(hwnd, WM_NOTIFY, 10, reinterpret_cast<LPARAM>(&nm));
  EXPECT_EQ(dlg.edit1.notifies, 1);
  EXPECT_EQ(dlg.edit2.notifies, 1);
  EXPECT_EQ(dlg.combo.notifies, 0);

  // Page Down scrolls the own bar by a page, redraws, and goes to every control.
  HWND bar = dlg.m_VScroll.m_hWnd;
  ASSERT_TRUE(bar);
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(GetWindowLongPtrA(bar, GWLP_WNDPROC)),
            reinterpret_cast<LONG_PTR>(&cCtrlScroll::SubclassProc));
  SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE, 0, 100, 10, 0, 0};
  SetScrollInfo(bar, SB_CTL, &si, TRUE);
  SendMessageA(hwnd, WM_KEYDOWN, VK_NEXT, 0);
  EXPECT_EQ(dlg.list.keys, 1);
  ASSERT_TRUE(WaitFor([&] { return GetScrollPos(bar, SB_CTL) == 10; }));
  EXPECT_TRUE(WaitFor([&] { return dlg.redraws == 1; }));
  // Past the end: the position stays at the last page and nothing is redrawn.
  SetScrollPos(bar, SB_CTL, 91, TRUE);
  SendMessageA(hwnd, WM_VSCROLL, SB_PAGEDOWN, reinterpret_cast<LPARAM>(bar));
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 91);
  EXPECT_EQ(dlg.redraws, 1);
  EXPECT_EQ(dlg.list.scrolls, 2);
  EXPECT_EQ(SendMessageA(bar, WM_RBUTTONUP, 0, 0), 0);

  SendMessageA(hwnd, WM_CLOSE, 0, 0);
  runner.join();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  cRoutingDlg::s_self = nullptr;
  cHook::UnhookAll();
}

TEST(DialogBase, ModelessDialogsLiveInTheirRegistry) {
  UiRegisterResources(nullptr, &kModule);
  ScopedMessageBoxEcho quietBoxes(false);
  ClearRecordedMessageBoxes();
  cWndList registry;
  {
    cRoutingDlg dlg;
    cRoutingDlg::s_self = &dlg;
    dlg.m_bModeless = 1;
    dlg.Init(900, nullptr, &registry);
    HWND hwnd = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(900), nullptr, dlg.m_lpDlgProc, 0);
    ASSERT_TRUE(hwnd);
    ASSERT_EQ(registry.m_Dialogs.size(), 1u);
    EXPECT_EQ(registry.m_Dialogs.front(), &dlg);
    EXPECT_EQ(dlg.m_Hook.m_bCtrlFilter, 1);  // keys with Ctrl held stay with the control
    dlg.Destroy();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_TRUE(registry.m_Dialogs.empty());
    EXPECT_TRUE(GetRecordedMessageBoxes().empty());

    // One missing from its registry is reported as it goes.
    hwnd = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(900), nullptr, dlg.m_lpDlgProc, 0);
    ASSERT_TRUE(hwnd);
    registry.m_Dialogs.clear();
  }  // the base destructor destroys it, without calling into the half-gone object
  auto boxes = GetRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "ウインドウの破棄に失敗！");
  cRoutingDlg::s_self = nullptr;
  cHook::UnhookAll();
  ClearRecordedMessageBoxes();
}

// A window whose menu bar wraps into two rows has a higher frame than its owner reckons:
// resizing a control keeps it where it stands in the client area, and the window sized
// for a client area gets all of it.
TEST(DialogBase, AControlKeepsItsPlaceWhenResizedUnderAWrappedMenuBar) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &DefWindowProcA;
  wc.lpszClassName = "WrappedBarOwner";
  RegisterClassA(&wc);
  cDlg owner;
  owner.SetWindowInfo(120, 100, 0, 0, 400, 400, WS_POPUP | WS_CAPTION, 1, 0, 0, 0, 0);
  owner.m_hWnd = CreateWindowExA(0, "WrappedBarOwner", "", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, owner.m_nWindowW,
                                 owner.m_nWindowH, nullptr, nullptr, nullptr, nullptr);
  HMENU bar = CreateMenu();
  for (const char* item : {"ファイル(&F)", "編集(&E)", "表示(&V)", "ステージ(&S)", "プロジェクト(&P)"}) {
    AppendMenuA(bar, MF_STRING, 1, item);
  }
  SetMenu(owner.m_hWnd, bar);
  RECT client{};
  GetClientRect(owner.m_hWnd, &client);
  ASSERT_LT(client.bottom, 100) << "the bar should wrap and take a second row";
  HWND child = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, 5, 30, 50, 20, owner.m_hWnd,
                               reinterpret_cast<HMENU>(77), nullptr, nullptr);
  cCtrl control;
  control.Attach(&owner, 77);
  EXPECT_EQ(control.m_nX, 5);
  EXPECT_EQ(control.m_nY, 30);
  control.Resize(60, 25);
  RECT r{};
  GetWindowRect(child, &r);
  POINT at{r.left, r.top};
  ScreenToClient(owner.m_hWnd, &at);
  EXPECT_EQ(at.x, 5);
  EXPECT_EQ(at.y, 30);
  EXPECT_EQ(r.bottom - r.top, 25);
  // Sized for a client area, the window makes room for both rows of its bar.
  owner.SetClientSize(120, 100);
  GetClientRect(owner.m_hWnd, &client);
  EXPECT_EQ(client.right, 120);
  EXPECT_EQ(client.bottom, 100);
  DestroyWindow(owner.m_hWnd);
  owner.m_hWnd = nullptr;
}

struct Item {
  WORD id;
  int enabled = 1;
  WORD GetId() const { return id; }
  void Enable(int flag) { enabled = flag; }
};

TEST(DialogBase, UnknownControlIdIsReportedAndAnsweredWithNull) {
  TempFolder folder;
  SetECFile(TRUE, "ec.txt");
  ScopedMessageBoxEcho quietBoxes(false);
  ClearRecordedMessageBoxes();
  V<Item> items;
  items.push_back(Item{5});
  int closes = GetCloseRequestCount();
  EnableCtrlById(items, 5, 0);
  EXPECT_EQ(items[0].enabled, 0);
  EXPECT_EQ(GetCtrlById(items, 6), nullptr);
  EnableCtrlById(items, 7, 1);  // checks the null itself
  EXPECT_EQ(GetCloseRequestCount(), closes + 2);
  auto boxes = GetRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "コントロールID 【6】 が見つかりません！");
  SetECFile(FALSE, "");
  ClearRecordedMessageBoxes();
}

TEST(DialogBase, DialogItemStrings) {
  UiRegisterResources(nullptr, &kModule);
  HWND hwnd = CreateDialogParamA(
      nullptr, MAKEINTRESOURCEA(900), nullptr, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
  ASSERT_TRUE(hwnd);
  SetDlgItemString(hwnd, 10, cStr("テキスト"));
  cStr out;
  GetDlgItemString(hwnd, 10, out, 4);  // room for 3 bytes: no half character
  EXPECT_STREQ(out.c_str(), "テ");
  GetDlgItemString(hwnd, 10, out, 100000);
  EXPECT_STREQ(out.c_str(), "テキスト");
  SetDlgItemString(hwnd, 10, cStr());
  GetDlgItemString(hwnd, 10, out, 100);
  EXPECT_TRUE(out.IsEmpty());
  DestroyWindow(hwnd);
}

}  // namespace
