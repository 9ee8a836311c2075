#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/msgbox.h"
#include "platform/host/host_windows.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/menu.h"
#include "platform/ui/textwrap.h"
#include "platform/ui/uiinternal.h"
#include "support/scoped_echo.h"
#include "support/wait_until.h"
#include "ui_fixture.h"

using namespace uitest;

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
const UiDialogItem kItems[] = {
    {WC_EDIT, "", 100, kChild | WS_TABSTOP | WS_GROUP, WS_EX_CLIENTEDGE, 10, 10, 80, 12},
    {WC_BUTTON, "A", 200, kChild | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0, 10, 30, 40, 10},
    {WC_BUTTON, "B", 201, kChild | BS_AUTORADIOBUTTON, 0, 10, 40, 40, 10},
    {WC_BUTTON, "C", 202, kChild | BS_AUTORADIOBUTTON, 0, 10, 50, 40, 10},
    {WC_STATIC, "label", 300, kChild | WS_GROUP, 0, 60, 30, 40, 8},
    {WC_BUTTON, "check", 400, kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 60, 40, 40, 10},
    {WC_BUTTON, "OK", IDOK, kChild | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 10, 70, 40, 14},
    {WC_BUTTON, "Cancel", IDCANCEL, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0, 60, 70, 40, 14},
};
const UiDialogTemplate kDialog{500,
                               WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE,
                               0,
                               0,
                               0,
                               120,
                               90,
                               "test",
                               "ＭＳ Ｐゴシック",
                               9,
                               kItems,
                               8};

std::vector<WORD> g_commands;
std::atomic<HWND> g_dialog{nullptr};

INT_PTR TestProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      g_dialog = hwnd;
      return TRUE;
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) g_commands.push_back(LOWORD(wParam));
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(hwnd, LOWORD(wParam));
      return TRUE;
    case WM_USER + 7:
      SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, 77);
      return TRUE;
    default:
      return FALSE;
  }
}

class DialogTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    g_commands.clear();
    g_dialog = nullptr;
  }
  HWND Modeless() { return Keep(CreateDialogIndirectParamA(nullptr, &kDialog, nullptr, &TestProc, 0)); }
};

TEST_F(DialogTest, TemplateInDialogUnitsOfItsFont) {
  HWND dlg = Modeless();
  ASSERT_TRUE(dlg);
  RECT client;
  GetClientRect(dlg, &client);
  int bx, by;
  UiDialogBaseUnits("ＭＳ Ｐゴシック", 9, &bx, &by);
  EXPECT_EQ(client.right, 120 * bx / 4);
  EXPECT_EQ(client.bottom, 90 * by / 8);
  RECT ok{10, 70, 50, 84};
  MapDialogRect(dlg, &ok);
  RECT r;
  GetWindowRect(GetDlgItem(dlg, IDOK), &r);
  POINT p{r.left, r.top};
  ScreenToClient(dlg, &p);
  EXPECT_EQ(p.x, ok.left);
  EXPECT_EQ(p.y, ok.top);
  for (WORD id : {100, 200, 201, 202, 300, 400, IDOK, IDCANCEL}) EXPECT_TRUE(GetDlgItem(dlg, id)) << id;
  EXPECT_EQ(GetDlgItem(dlg, 999), nullptr);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 100));  // the first tab stop
}

// A dialog of its own opens whole on the work area where its template puts it (relative to
// its owner's client area) partly beyond it: beyond the right and bottom edges, and
// beyond the left and top ones; the size is the one the layer measures for the template.
TEST_F(DialogTest, ADialogOpensWholeOnTheWorkAreaAsLargeAsMeasured) {
  UiSetDesktopSize(1024, 768);
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  for (POINT owner :
       {POINT{static_cast<int>(work.right) - 50, static_cast<int>(work.bottom) - 30}, POINT{-300, -200}}) {
    SCOPED_TRACE(::testing::Message() << "owner at " << owner.x << "," << owner.y);
    HWND top = Keep(MakeTop(WS_POPUP | WS_VISIBLE, owner.x, owner.y, 400, 300));
    HWND dlg = Keep(CreateDialogIndirectParamA(nullptr, &kDialog, top, &TestProc, 0));
    ASSERT_TRUE(dlg);
    RECT r{};
    GetWindowRect(dlg, &r);
    EXPECT_EQ(r.left, owner.x < 0 ? work.left : work.right - (r.right - r.left));
    EXPECT_EQ(r.top, owner.y < 0 ? work.top : work.bottom - (r.bottom - r.top));
    const SIZE measured = UiDialogWindowSize(kDialog);
    EXPECT_EQ(r.right - r.left, measured.cx);
    EXPECT_EQ(r.bottom - r.top, measured.cy);
  }
  UiSetDesktopSize(0, 0);
}

INT_PTR ChoosesItsFocus(HWND hwnd, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  HWND edit = GetDlgItem(hwnd, 100);
  SetWindowTextA(edit, "abc");
  SetFocus(GetDlgItem(hwnd, 400));
  return FALSE;  // the focus is set
}

TEST_F(DialogTest, AProcedureThatSetsTheFocusKeepsIt) {
  HWND dlg = Keep(CreateDialogIndirectParamA(nullptr, &kDialog, nullptr, &ChoosesItsFocus, 0));
  Pump(dlg);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 400));
  // Modal as well, where the dialog is shown after its initialisation.
  static std::atomic<int> s_focusId{0};
  std::thread runner([] {
    DialogBoxIndirectParamA(
        nullptr, &kDialog, nullptr,
        [](HWND hwnd, UINT message, WPARAM w, LPARAM l) -> INT_PTR {
          if (message == WM_INITDIALOG) {
            ChoosesItsFocus(hwnd, message, w, l);
            PostMessageA(hwnd, WM_USER + 9, 0, 0);  // looked at once the dialog is shown
            return FALSE;
          }
          if (message != WM_USER + 9) return FALSE;
          s_focusId = GetDlgCtrlID(GetFocus());
          EndDialog(hwnd, 0);
          return TRUE;
        },
        0);
  });
  runner.join();
  EXPECT_EQ(s_focusId.load(), 400);
}

TEST_F(DialogTest, TabOrderEnterAndEscape) {
  HWND dlg = Modeless();
  Pump(dlg);
  // Tab: edit -> radio A -> check -> OK -> Cancel -> edit; Shift-Tab back.
  const WORD order[] = {200, 400, IDOK, IDCANCEL, 100};
  for (WORD id : order) {
    UiInjectKeyPress(nullptr, VK_TAB);
    Pump(dlg);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, id)) << id;
  }
  UiInjectKey(nullptr, VK_SHIFT, true);
  UiInjectKeyPress(nullptr, VK_TAB);
  UiInjectKey(nullptr, VK_SHIFT, false);
  Pump(dlg);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDCANCEL));

  // Enter on a push button presses it; elsewhere it presses the default button.
  UiInjectKeyPress(nullptr, VK_RETURN);
  Pump(dlg);
  SetFocus(GetDlgItem(dlg, 100));
  UiInjectKeyPress(nullptr, VK_RETURN);
  UiInjectKeyPress(nullptr, VK_ESCAPE);
  Pump(dlg);
  EXPECT_EQ(g_commands, (std::vector<WORD>{IDCANCEL, IDOK, IDCANCEL}));
  char text[8];
  GetDlgItemTextA(dlg, 100, text, sizeof(text));
  EXPECT_STREQ(text, "");  // the keys' characters did not reach the edit
}

// A dialog of two shown edits with a hidden tab-stop edit and a hidden check box between
// them, and a hidden edit before them: hidden by the template, or by the dialog's rules as
// it starts (HidesByItsRules with lParam 1).
constexpr WORD kHiddenIds[] = {101, 103, 104};

INT_PTR HidesByItsRules(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG && lParam == 1) {
    for (WORD id : kHiddenIds) ShowWindow(GetDlgItem(hwnd, id), SW_HIDE);
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK) EndDialog(hwnd, IDOK);
  return message == WM_INITDIALOG || message == WM_COMMAND;
}

struct HiddenControls {
  explicit HiddenControls(bool byTemplate) {
    const DWORD hidden = (byTemplate ? WS_CHILD : kChild) | WS_TABSTOP;
    items = {
        {WC_EDIT, "", 101, hidden, WS_EX_CLIENTEDGE, 10, 5, 80, 12},
        {WC_EDIT, "", 102, kChild | WS_TABSTOP, WS_EX_CLIENTEDGE, 10, 20, 80, 12},
        {WC_EDIT, "", 103, hidden, WS_EX_CLIENTEDGE, 10, 35, 80, 12},
        {WC_BUTTON, "keep", 104, hidden | BS_AUTOCHECKBOX, 0, 10, 50, 80, 10},
        {WC_EDIT, "", 105, kChild | WS_TABSTOP, WS_EX_CLIENTEDGE, 10, 62, 80, 12},
        {WC_BUTTON, "OK", IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 10, 76, 40, 14},
    };
    tmpl = kDialog;
    tmpl.items = items.data();
    tmpl.itemCount = static_cast<WORD>(items.size());
  }
  std::vector<UiDialogItem> items;
  UiDialogTemplate tmpl{};
};

// The focus where the dialog starts, and where Tab and Shift+Tab take it: never a hidden
// control, so that no typing goes where nobody sees it.
void ExpectTabPassesOverHiddenControls(HWND dlg) {
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 102) << "the first focus";
  for (WORD id : {105, IDOK, 102}) {
    UiInjectKeyPress(nullptr, VK_TAB);
    Pump(dlg);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), id) << "Tab";
  }
  UiInjectKey(nullptr, VK_SHIFT, true);
  for (WORD id : {IDOK, 105, 102}) {
    UiInjectKeyPress(nullptr, VK_TAB);
    Pump(dlg);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), id) << "Shift+Tab";
  }
  UiInjectKey(nullptr, VK_SHIFT, false);
  Pump(dlg);
}

TEST_F(DialogTest, TabAndTheFirstFocusPassOverHiddenControls) {
  for (bool hiddenByTemplate : {true, false}) {
    SCOPED_TRACE(hiddenByTemplate ? "hidden by the template" : "hidden by the dialog's rules");
    const HiddenControls hiddenControls(hiddenByTemplate);
    const UiDialogTemplate& tmpl = hiddenControls.tmpl;
    const LPARAM hide = hiddenByTemplate ? 0 : 1;
    HWND dlg = Keep(CreateDialogIndirectParamA(nullptr, &tmpl, nullptr, &HidesByItsRules, hide));
    ASSERT_TRUE(dlg);
    Pump(dlg);
    for (WORD id : kHiddenIds) ASSERT_FALSE(IsWindowVisible(GetDlgItem(dlg, id))) << id;
    ExpectTabPassesOverHiddenControls(dlg);
    // A control hidden while the dialog was inactive gives the focus back to the first one.
    SetFocus(GetDlgItem(dlg, 105));
    HWND other = Keep(MakeTop(WS_POPUP | WS_VISIBLE, 400, 300, 100, 100));
    SetActiveWindow(other);
    ShowWindow(GetDlgItem(dlg, 105), SW_HIDE);
    SetActiveWindow(dlg);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 102) << "activated again";
    DestroyWindow(dlg);
    // Modal, where the dialog is shown after its start.
    UiSetModalScript([](UiModalLoop& loop) {
      ExpectTabPassesOverHiddenControls(loop.window);
      UiModalPress(loop.window, IDOK);
      return true;
    });
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, &tmpl, nullptr, &HidesByItsRules, hide), IDOK);
    UiSetModalScript(nullptr);
  }
}

// A modal dialog opened from a control of a modeless one (a button that opens a dialog
// over its sheet): once it closes, the keyboard is back on that control, so that Enter
// presses what the person pressed before rather than the dialog's first button.
TEST_F(DialogTest, TheFocusComesBackToTheControlThatOpenedAModalDialog) {
  HWND dlg = Modeless();
  Pump(dlg);
  for (int opener : {400, IDCANCEL}) {
    SCOPED_TRACE(opener);
    SetFocus(GetDlgItem(dlg, opener));
    UiSetModalScript([](UiModalLoop& loop) {
      UiModalPress(loop.window, IDOK);
      return true;
    });
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, &kDialog, GetDlgItem(dlg, opener), &TestProc, 0), IDOK);
    UiSetModalScript(nullptr);
    Pump(dlg);
    EXPECT_EQ(GetActiveWindow(), dlg);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, opener));
  }
}

// The letters a dialog's texts mark with "&": typed where the focus takes no text, or with
// Alt anywhere, they press a button, click a check box, or give the focus to the control a
// label names; typed into an edit, they are the edit's text.
TEST_F(DialogTest, MnemonicsPressButtonsAndFocusTheControlALabelNames) {
  const UiDialogItem items[] = {
      {WC_STATIC, "&Name:", 300, kChild, 0, 10, 10, 30, 8},
      {WC_EDIT, "", 100, kChild | WS_TABSTOP, WS_EX_CLIENTEDGE, 40, 10, 60, 12},
      {WC_BUTTON, "&Check", 400, kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 10, 30, 40, 10},
      {WC_BUTTON, "&Apply", 500, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0, 60, 30, 40, 14},
      {WC_BUTTON, "OK", IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 10, 70, 40, 14},
  };
  UiDialogTemplate tmpl = kDialog;
  tmpl.items = items;
  tmpl.itemCount = 5;
  HWND dlg = Keep(CreateDialogIndirectParamA(nullptr, &tmpl, nullptr, &TestProc, 0));
  Pump(dlg);
  auto alt = [](int vk) {
    UiInjectKey(nullptr, VK_MENU, true);
    UiInjectKeyPress(nullptr, vk);
    UiInjectKey(nullptr, VK_MENU, false);
  };
  SetFocus(GetDlgItem(dlg, IDOK));
  UiInjectKeyPress(nullptr, 'C');
  Pump(dlg);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 400));
  EXPECT_EQ(IsDlgButtonChecked(dlg, 400), BST_CHECKED);
  UiInjectKeyPress(nullptr, 'N');
  Pump(dlg);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 100));
  UiInjectKeyPress(nullptr, 'A');  // typed into the edit
  alt('A');                        // pressed
  Pump(dlg);
  char text[8] = {};
  GetDlgItemTextA(dlg, 100, text, sizeof text);
  EXPECT_STREQ(text, "a");
  EXPECT_EQ(g_commands, (std::vector<WORD>{400, 500}));
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 100));  // a push button pressed keeps the focus where it was
}

// A message box as a person answers it with keys: a button's marked letter, with Alt or
// without; Esc is Cancel where the box has one, else No, else OK in a box of OK alone.
TEST_F(DialogTest, AMessageBoxTakesItsMnemonicsAndEsc) {
  struct Case {
    UINT type;
    int vk;
    bool alt;
    int answer;
  };
  const Case cases[] = {
      {MB_YESNO | MB_ICONWARNING, 'N', false, IDNO},
      {MB_YESNO | MB_ICONWARNING, 'N', true, IDNO},
      {MB_YESNO | MB_ICONWARNING, VK_ESCAPE, false, IDNO},
      {MB_YESNO | MB_DEFBUTTON2, 'Y', false, IDYES},
      {MB_YESNOCANCEL, VK_ESCAPE, false, IDCANCEL},
      {MB_YESNOCANCEL, 'N', true, IDNO},
      {MB_OK, VK_ESCAPE, false, IDOK},
      {MB_RETRYCANCEL, 'R', false, IDRETRY},
  };
  Keep(MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  SetMessageBoxesOnScreen(true);  // a person answers
  ScopedMessageBoxEcho quietBoxes(false);
  static HWND s_box = nullptr;
  UINT_PTR fallback = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << ", key " << c.vk << (c.alt ? " with Alt" : ""));
    UiSetModalScript([&](UiModalLoop& loop) {
      s_box = loop.window;
      if (c.alt) UiInjectKey(nullptr, VK_MENU, true);
      UiInjectKeyPress(nullptr, c.vk);
      if (c.alt) UiInjectKey(nullptr, VK_MENU, false);
      // A key the box does not take leaves it open: it ends once the keys are handled.
      fallback = SetTimer(nullptr, 0, 0, [](HWND, UINT, UINT_PTR, DWORD) { EndDialog(s_box, 0); });
      return loop.kind == UiModalKind::MessageBox;
    });
    EXPECT_EQ(MessageBoxA(nullptr, "Meadow.stg4_691 は既にあります。\n上書きしますか？", "確認", c.type), c.answer);
    KillTimer(nullptr, fallback);
  }
  UiSetModalScript(nullptr);
  SetMessageBoxesOnScreen(false);
  ClearRecordedMessageBoxes();
}

// A dialog that takes no Cancel: Esc and IDCANCEL leave it open.
INT_PTR DeafProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG || message == WM_COMMAND; }

// Every modal loop of the thread ends when they are cancelled (a program closing while
// it waits for a person), the innermost first, each as its Cancel ends it: a message box
// of Yes and No a person was to answer with No, a dialog with its own Cancel, and one that
// takes no Cancel with IDCANCEL.
TEST_F(DialogTest, CancellingTheModalDialogsEndsEveryOpenOneAsCancelled) {
  Keep(MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  SetMessageBoxesOnScreen(true);  // a person answers
  ScopedMessageBoxEcho quietBoxes(false);
  UiDialogTemplate deaf = kDialog;
  deaf.id = 501;
  std::vector<UiModalKind> opened;
  INT_PTR inner = 0;
  int box = 0;
  UiSetModalScript([&](UiModalLoop& loop) {
    opened.push_back(loop.kind);
    if (loop.kind == UiModalKind::MessageBox) {
      UiCancelModalDialogs();
    } else if (loop.templateId == deaf.id) {
      box = MessageBoxA(loop.window, "Meadow.rpl4_691 は既にあります。\n上書きしますか？", "確認", MB_YESNO);
    } else {
      inner = DialogBoxIndirectParamA(nullptr, &deaf, loop.window, &DeafProc, 0);
    }
    return true;
  });
  g_commands.clear();
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, &kDialog, nullptr, &TestProc, 0), IDCANCEL);
  EXPECT_EQ(inner, IDCANCEL);
  EXPECT_EQ(box, IDNO);
  EXPECT_EQ(g_commands, std::vector<WORD>{IDCANCEL});
  EXPECT_EQ(opened, (std::vector<UiModalKind>{UiModalKind::Dialog, UiModalKind::Dialog, UiModalKind::MessageBox}));
  // Nothing is left to end: a later dialog runs as always.
  UiSetModalScript([](UiModalLoop& loop) {
    UiModalPress(loop.window, IDOK);
    return true;
  });
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, &kDialog, nullptr, &TestProc, 0), IDOK);
  UiSetModalScript(nullptr);
  SetMessageBoxesOnScreen(false);
  ClearRecordedMessageBoxes();
}

TEST_F(DialogTest, CloseBoxBecomesCancel) {
  HWND dlg = Modeless();
  SendMessageA(dlg, WM_SYSCOMMAND, SC_CLOSE, 0);
  Pump(dlg);
  EXPECT_EQ(g_commands, std::vector<WORD>{IDCANCEL});
  EXPECT_EQ(SendMessageA(dlg, WM_USER + 7, 0, 0), 77);  // DWLP_MSGRESULT
}

TEST_F(DialogTest, RadioGroupsChecksAndItemText) {
  HWND dlg = Modeless();
  CheckRadioButton(dlg, 200, 202, 201);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 201), BST_CHECKED);
  SendMessageA(GetDlgItem(dlg, 202), BM_CLICK, 0, 0);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 201), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 202), BST_CHECKED);
  EXPECT_EQ(g_commands, std::vector<WORD>{202});  // BN_CLICKED on the click only
  // Arrows move within the group and check the auto radio button they reach.
  SetFocus(GetDlgItem(dlg, 202));
  UiInjectKeyPress(nullptr, VK_UP);
  Pump(dlg);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 201));
  EXPECT_EQ(IsDlgButtonChecked(dlg, 201), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 202), BST_UNCHECKED);

  CheckDlgButton(dlg, 400, BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 400), BST_CHECKED);
  EXPECT_TRUE(SetDlgItemTextA(dlg, 300, "全角テキスト"));
  char text[64];
  EXPECT_EQ(GetDlgItemTextA(dlg, 300, text, 5), 4u);
  SetDlgItemInt(dlg, 100, static_cast<UINT>(-12), TRUE);
  BOOL ok;
  EXPECT_EQ(static_cast<int>(GetDlgItemInt(dlg, 100, &ok, TRUE)), -12);
  EXPECT_TRUE(ok);
}

TEST_F(DialogTest, ModalDialogServesSendsFromAnotherThreadAndFreesItsOwner) {
  std::atomic<HWND> owner{nullptr};
  std::atomic<INT_PTR> result{-5};
  std::thread runner([&] {
    HWND o = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    owner = o;
    result = DialogBoxIndirectParamA(nullptr, &kDialog, o, &TestProc, 0);
    DestroyWindow(o);
  });
  ASSERT_TRUE(WaitUntil(kWaitDeadlineMs, [] { return g_dialog && IsWindowVisible(g_dialog); }))
      << "the modal dialog did not show";
  EXPECT_FALSE(IsWindowEnabled(owner));
  EXPECT_EQ(SendMessageA(g_dialog, WM_USER + 7, 0, 0), 77);
  SendMessageA(g_dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  runner.join();
  EXPECT_EQ(result, IDOK);
}

TEST_F(DialogTest, MessageBoxIsADialogThatDisablesItsOwner) {
  HWND owner = Keep(MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  Pump();
  ClearRecordedMessageBoxes();
  ScopedMessageBoxEcho quietBoxes(false);
  ScriptMessageBoxAnswers({IDNO});
  Log().clear();
  EXPECT_EQ(MessageBoxA(owner, "消しますか？", "確認", MB_YESNO), IDNO);
  auto boxes = GetRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "確認");
  std::vector<Seen> enables;
  for (const Seen& s : Log()) {
    if (s.hwnd == owner && s.message == WM_ENABLE) enables.push_back(s);
  }
  ASSERT_EQ(enables.size(), 2u);
  EXPECT_EQ(enables[0].wParam, static_cast<WPARAM>(FALSE));
  EXPECT_EQ(enables[1].wParam, static_cast<WPARAM>(TRUE));
  EXPECT_EQ(GetActiveWindow(), owner);
  // From a thread without windows as well.
  std::thread other([] { EXPECT_EQ(MessageBoxA(nullptr, "x", "y", MB_OKCANCEL), IDOK); });
  other.join();
  ClearRecordedMessageBoxes();
}

HostWindowId HostIdOf(HWND hwnd) { return static_cast<HostWindowId>(reinterpret_cast<std::uintptr_t>(hwnd)); }

// While a modal loop runs (a message box, a dialog), its owner and every other top-level
// window of its thread wait disabled under it, shown or hidden, whatever their program asks
// meanwhile, and the host is told which window they wait under; as it ends, each takes the
// state it had, or the last one its program asked for meanwhile. A window of another
// thread, a menu and a window the dialog owns go on taking input. A box over the dialog
// holds the dialog too, and gives it back first.
TEST_F(DialogTest, AModalLoopHoldsEveryOtherWindowOfItsThreadAndGivesEachItsStateBack) {
  enum class eMeanwhile { Nothing, Disables, Enables };
  struct sWindow {
    const char* name;
    DWORD style;
    bool enabledBefore;
    eMeanwhile meanwhile;
    bool enabledAfter;
    HWND hwnd = nullptr;
  };
  std::vector<sWindow> windows = {
      {"its owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, true, eMeanwhile::Nothing, true},
      {"a window that took input", WS_OVERLAPPEDWINDOW | WS_VISIBLE, true, eMeanwhile::Nothing, true},
      {"a hidden window", WS_OVERLAPPEDWINDOW, true, eMeanwhile::Nothing, true},
      {"a window disabled before", WS_OVERLAPPEDWINDOW | WS_VISIBLE, false, eMeanwhile::Nothing, false},
      {"a window its program disables meanwhile", WS_OVERLAPPEDWINDOW | WS_VISIBLE, true, eMeanwhile::Disables, false},
      {"a window its program enables meanwhile", WS_OVERLAPPEDWINDOW | WS_VISIBLE, false, eMeanwhile::Enables, true},
  };
  for (sWindow& w : windows) {
    w.hwnd = Keep(MakeTop(w.style));
    EnableWindow(w.hwnd, w.enabledBefore ? TRUE : FALSE);
  }
  const HWND owner = windows[0].hwnd;
  // A menu, and a window of another thread (which pumps its messages meanwhile).
  const HWND menu = Keep(MakeTop(WS_POPUP | WS_VISIBLE));
  SetWindowLongA(menu, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
  std::atomic<HWND> foreign{nullptr};
  std::atomic<bool> done{false};
  std::thread other([&] {
    foreign = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    while (!done) {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      std::this_thread::yield();
    }
    DestroyWindow(foreign);
  });
  ASSERT_TRUE(WaitUntil(kWaitDeadlineMs, [&] { return foreign.load() != nullptr; }));
  for (const bool messageBox : {true, false}) {
    SCOPED_TRACE(messageBox ? "a message box" : "a dialog");
    std::vector<std::string> during;  // what went wrong while it ran
    bool nestedHeldTheDialog = false, nestedGaveItBack = false;
    UiSetModalScript([&](UiModalLoop& loop) {
      if (loop.owner != owner) {
        // The box over the dialog: the dialog waits under it.
        nestedHeldTheDialog = !IsWindowEnabled(loop.owner);
        return loop.kind == UiModalKind::MessageBox;
      }
      HostWindowState box{};
      if (!HostFindWindow(HostIdOf(loop.window), box) || !box.modal)
        during.push_back("the host was not told of the loop");
      for (const sWindow& w : windows) {
        if (w.meanwhile == eMeanwhile::Disables) EnableWindow(w.hwnd, FALSE);
        if (w.meanwhile == eMeanwhile::Enables) EnableWindow(w.hwnd, TRUE);
        if (IsWindowEnabled(w.hwnd)) during.push_back(std::string(w.name) + " took input");
        HostWindowState state{};
        if (HostFindWindow(HostIdOf(w.hwnd), state) && state.heldBy != HostIdOf(loop.window))
          during.push_back(std::string(w.name) + " was not told to the host as held");
      }
      if (!IsWindowEnabled(menu)) during.push_back("the menu was held");
      if (!IsWindowEnabled(foreign)) during.push_back("the window of another thread was held");
      if (!messageBox) {
        // A box of the dialog's: the dialog waits under it, and takes input again after it.
        ScriptMessageBoxAnswers({IDOK});
        MessageBoxA(loop.window, "x", "y", MB_OK);
        nestedGaveItBack = IsWindowEnabled(loop.window) && !IsWindowEnabled(windows[1].hwnd);
        UiModalPress(loop.window, IDOK);
      }
      return true;
    });
    {
      ScopedMessageBoxEcho quietBoxes(false);
      if (messageBox) {
        ScriptMessageBoxAnswers({IDOK});
        EXPECT_EQ(MessageBoxA(owner, "消しますか？", "確認", MB_OKCANCEL), IDOK);
      } else {
        EXPECT_EQ(DialogBoxIndirectParamA(nullptr, &kDialog, owner, &TestProc, 0), IDOK);
      }
    }
    UiSetModalScript(nullptr);
    ClearRecordedMessageBoxes();
    for (const std::string& wrong : during) ADD_FAILURE() << wrong;
    if (!messageBox) {
      EXPECT_TRUE(nestedHeldTheDialog) << "the dialog took input under its box";
      EXPECT_TRUE(nestedGaveItBack) << "the box did not give the dialog back alone";
    }
    for (sWindow& w : windows) {
      EXPECT_EQ(IsWindowEnabled(w.hwnd) != FALSE, w.enabledAfter) << w.name;
      HostWindowState state{};
      if (HostFindWindow(HostIdOf(w.hwnd), state)) {
        EXPECT_EQ(state.heldBy, 0u) << w.name;
      }
      // As it was before, for the next kind.
      EnableWindow(w.hwnd, w.enabledBefore ? TRUE : FALSE);
    }
    EXPECT_TRUE(IsWindowEnabled(menu) && IsWindowEnabled(foreign));
  }
  done = true;
  other.join();
}

// Each road by which a window's state changes while a box runs over a dialog: the window
// waits disabled for as long as any loop that holds it runs, whichever loop ends first and
// whenever the window was made, and then takes the state its program last asked for,
// through EnableWindow or its style's WS_DISABLED alike. The box itself, over the dialog
// or over the dialog's owner, takes input. (cWnd::AddStyle and RemoveStyle read the style,
// change a bit and set it again, as SetStyle does here.)
TEST_F(DialogTest, AWindowWaitsWhileAnyLoopHoldsItWhicheverRoadChangesIt) {
  const auto setStyle = [](HWND w, DWORD add, DWORD remove) {
    SetWindowLongA(w, GWL_STYLE, static_cast<LONG>((static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE)) | add) & ~remove));
  };
  struct sRoad {
    const char* name;
    bool enabledBefore;  // the road's own window, as its program left it before the dialog
    // While the box runs: what the program does (with its window, the dialog and the
    // dialog's owner); the window to look at.
    std::function<HWND(HWND own, HWND dialog, HWND owner)> meanwhile;
    bool enabledAfter;
  };
  std::vector<HWND> made;
  const auto make = [&](DWORD style) {
    made.push_back(MakeTop(style));
    return made.back();
  };
  const std::vector<sRoad> roads = {
      {"the dialog's owner, the dialog ended under its box", true,
       [](HWND, HWND dialog, HWND owner) {
         EndDialog(dialog, IDOK);
         return owner;
       },
       true},
      {"a window enabled through its style", false,
       [&](HWND own, HWND, HWND) {
         setStyle(own, 0, WS_DISABLED);
         return own;
       },
       true},
      {"a window disabled through its style", true,
       [&](HWND own, HWND, HWND) {
         setStyle(own, WS_DISABLED, 0);
         return own;
       },
       false},
      {"a window disabled, then enabled through its style", true,
       [&](HWND own, HWND, HWND) {
         EnableWindow(own, FALSE);
         setStyle(own, 0, WS_DISABLED);
         return own;
       },
       true},
      {"a window whose other style changes", true,
       [&](HWND own, HWND, HWND) {
         setStyle(own, WS_MAXIMIZEBOX, 0);
         return own;
       },
       true},
      {"a window disabled before whose other style changes", false,
       [&](HWND own, HWND, HWND) {
         setStyle(own, 0, WS_MAXIMIZEBOX);
         return own;
       },
       false},
      {"a window made while the box runs", true,
       [&](HWND, HWND, HWND) { return make(WS_OVERLAPPEDWINDOW | WS_VISIBLE); }, true},
      {"a window made disabled while the box runs", true,
       [&](HWND, HWND, HWND) { return make(WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_DISABLED); }, false},
      {"a window made disabled and enabled while the box runs", true,
       [&](HWND, HWND, HWND) {
         const HWND w = make(WS_OVERLAPPEDWINDOW | WS_DISABLED);
         EnableWindow(w, TRUE);
         return w;
       },
       true},
      {"a window the dialog owns, made while the box runs", true,
       [&](HWND, HWND dialog, HWND) {
         made.push_back(CreateWindowExA(0, "Recorder", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 50, 50, dialog,
                                        nullptr, nullptr, nullptr));
         return made.back();
       },
       false},  // gone with the dialog
  };
  for (const bool overTheDialog : {true, false}) {
    for (const sRoad& road : roads) {
      SCOPED_TRACE(std::string(road.name) + (overTheDialog ? ", a box over the dialog" : ", a box over its owner"));
      const HWND owner = Keep(MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
      const HWND own = Keep(MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
      EnableWindow(own, road.enabledBefore ? TRUE : FALSE);
      HWND looked = nullptr;
      bool heldDuring = false, boxTookInput = false;
      UiSetModalScript([&](UiModalLoop& loop) {
        if (loop.kind == UiModalKind::MessageBox) {
          looked = road.meanwhile(own, g_dialog, owner);
          heldDuring = !IsWindowEnabled(looked) && !IsWindowEnabled(owner);
          boxTookInput = IsWindowEnabled(loop.window) != FALSE;
          return true;
        }
        ScriptMessageBoxAnswers({IDOK});
        MessageBoxA(overTheDialog ? loop.window : owner, "x", "y", MB_OK);
        if (IsWindowVisible(loop.window)) UiModalPress(loop.window, IDOK);
        return true;
      });
      {
        ScopedMessageBoxEcho quietBoxes(false);
        EXPECT_EQ(DialogBoxIndirectParamA(nullptr, &kDialog, owner, &TestProc, 0), IDOK);
      }
      UiSetModalScript(nullptr);
      ClearRecordedMessageBoxes();
      EXPECT_TRUE(heldDuring) << "it took input beside the box";
      EXPECT_TRUE(boxTookInput) << "the box waited under the dialog";
      EXPECT_EQ(IsWindowEnabled(looked) != FALSE, road.enabledAfter) << "not the state its program asked for";
      EXPECT_TRUE(IsWindowEnabled(owner));
      if (IsWindow(looked)) {
        EXPECT_EQ((GetWindowLongA(looked, GWL_STYLE) & WS_DISABLED) == 0, road.enabledAfter);
      }
    }
  }
  for (HWND w : made) DestroyWindow(w);
}

// A property sheet's loop and a menu's loop ask the person something as a dialog's does:
// what waits beside the program's loop (a timer's or a message's work) holds while they
// run, and goes on once they have ended.
TEST_F(DialogTest, ASheetsLoopAndAMenusLoopAreModalLoopsToo) {
  static bool s_runs;
  const HWND top = Keep(MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  SetWindowLongPtrA(top, GWLP_WNDPROC,
                    reinterpret_cast<LONG_PTR>(+[](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
                      if (message == WM_USER + 9) s_runs = UiModalDialogRuns();
                      return DefWindowProcA(hwnd, message, wParam, lParam);
                    }));
  const UiDialogItem pageItems[] = {{WC_STATIC, "page", 1, kChild, 0, 5, 5, 60, 8}};
  const UiDialogTemplate page{
      502, WS_CHILD | WS_CAPTION | DS_SETFONT, 0, 0, 0, 100, 60, "page", "ＭＳ Ｐゴシック", 9, pageItems, 1};
  PROPSHEETPAGEA psp{};
  psp.dwSize = sizeof psp;
  psp.dwFlags = PSP_DLGINDIRECT;
  psp.pResource = &page;
  psp.pfnDlgProc = [](HWND hwnd, UINT message, WPARAM, LPARAM lParam) -> INT_PTR {
    // The sheet closes once it has run a round of its loop.
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == PSN_SETACTIVE)
      PostMessageA(GetParent(hwnd), PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    return FALSE;
  };
  PROPSHEETHEADERA sheet{};
  sheet.dwSize = sizeof sheet;
  sheet.dwFlags = PSH_PROPSHEETPAGE;
  sheet.hwndParent = top;
  sheet.nPages = 1;
  sheet.ppsp = &psp;
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 40, "item");
  const std::vector<std::pair<const char*, std::function<void()>>> loops = {
      {"a property sheet", [&] { PropertySheetA(&sheet); }},
      {"a popup menu", [&] { TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, top, nullptr); }},
  };
  for (const auto& [name, run] : loops) {
    SCOPED_TRACE(name);
    s_runs = false;
    PostMessageA(top, WM_USER + 9, 0, 0);
    run();
    EXPECT_TRUE(s_runs) << "its loop did not count";
    PostMessageA(top, WM_USER + 9, 0, 0);
    Pump();
    EXPECT_FALSE(s_runs) << "it counted after its end";
  }
  DestroyMenu(menu);
}

// A question whose path wraps: at 100 % and 200 % the box is high enough for every line its
// text control draws, each line in its own row above the buttons, and it fits the screen.
TEST_F(DialogTest, AMessageBoxMakesRoomForEveryLineOfAWrappedText) {
  const std::string path = "C:\\Users\\someone\\Documents\\Quillmoor\\projects\\quest\\data\\stg4\\" +
                           std::string(6, 'x') + "\\Castle-with-a-rather-long-name.stg4_691";
  const std::string text = path + " は既にあります。\n上書きしますか？";
  Keep(MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE));  // the window layer's boxes are on
  for (int scale : {100, 200}) {
    SCOPED_TRACE(scale);
    UiSetScale(scale);
    UiSetDesktopSize(1024 * scale / 100, 768 * scale / 100);
    RECT box{}, textRect{}, button{};
    int drawn = 0;
    UiSetModalScript([&](UiModalLoop& loop) {
      if (loop.kind != UiModalKind::MessageBox) return false;
      GetWindowRect(loop.window, &box);
      HWND label = GetDlgItem(loop.window, 0xFFFF);
      GetWindowRect(label, &textRect);
      GetWindowRect(GetDlgItem(loop.window, IDYES), &button);
      // The lines the text control draws, as it wraps them.
      drawn = static_cast<int>(UiWrapText(text, textRect.right - textRect.left, &ui::ThemeTextWidth).size());
      return true;
    });
    ScriptMessageBoxAnswers({IDNO});
    {
      ScopedMessageBoxEcho quietBoxes(false);
      EXPECT_EQ(MessageBoxA(nullptr, text.c_str(), "名前を付けて保存", MB_YESNO | MB_ICONWARNING), IDNO);
    }
    UiSetModalScript(nullptr);
    EXPECT_GE(drawn, 3);  // the path wraps
    EXPECT_GE(textRect.bottom - textRect.top, drawn * ui::ThemeLineHeight());
    EXPECT_LE(textRect.bottom, button.top);
    EXPECT_GE(box.left, 0);
    EXPECT_LE(box.right, 1024 * scale / 100);
  }
  UiSetScale(100);
  UiSetDesktopSize(0, 0);
  ClearRecordedMessageBoxes();
}

// A box whose owner a person cannot see (kept off the display, far off the screen, as the
// editor's frame is; hidden; minimised) is centred on the program's active window, else
// on the work area, and lies whole on the screen.
TEST_F(DialogTest, ABoxOfAnOwnerOffTheScreenIsCentredWhereAPersonLooks) {
  UiSetDesktopSize(1024, 768);
  HWND frame = Keep(MakeTop(WS_POPUP | WS_VISIBLE, 9999, 9999, 1, 1));
  UiKeepOffHost(frame);
  HWND hidden = Keep(MakeTop(WS_OVERLAPPEDWINDOW, 600, 400, 300, 200));
  HWND minimised = Keep(MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 400, 300, 200));
  ShowWindow(minimised, SW_MINIMIZE);
  HWND active = Keep(MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 120, 400, 300));
  RECT box{};
  UiSetModalScript([&](UiModalLoop& loop) {
    GetWindowRect(loop.window, &box);
    return loop.kind == UiModalKind::MessageBox;
  });
  ScopedMessageBoxEcho quietBoxes(false);
  for (auto [owner, withActive] :
       {std::pair{frame, true}, std::pair{frame, false}, std::pair{hidden, true}, std::pair{minimised, true}}) {
    SCOPED_TRACE(::testing::Message() << (owner == frame    ? "off the screen"
                                          : owner == hidden ? "hidden"
                                                            : "minimised")
                                      << (withActive ? ", an active window" : ", none active"));
    SetActiveWindow(withActive ? active : nullptr);
    ScriptMessageBoxAnswers({IDOK});
    MessageBoxA(owner, "ステージファイルが壊れています。", "エラー", MB_OK | MB_ICONERROR);
    const POINT centre{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const POINT expected =
        withActive ? POINT{300, 270} : POINT{(work.left + work.right) / 2, (work.top + work.bottom) / 2};
    EXPECT_LE(std::abs(centre.x - expected.x), 1);
    EXPECT_LE(std::abs(centre.y - expected.y), 1);
    EXPECT_GE(box.left, 0);
    EXPECT_GE(box.top, 0);
    EXPECT_LE(box.right, 1024);
    EXPECT_LE(box.bottom, 768);
  }
  UiSetModalScript(nullptr);
  UiSetDesktopSize(0, 0);
  ClearRecordedMessageBoxes();
}

// The window whose procedure asks for a box of the frame's (kept off the display), and the
// message that makes it ask; the window that forwards a command to it, and that message.
HWND g_asking = nullptr, g_forwarding = nullptr;
constexpr UINT kAsk = WM_USER + 40, kForward = WM_USER + 41;
HWND g_frame = nullptr;

LRESULT AskingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kAsk) return MessageBoxA(g_frame, "ステージファイルのパスが無効です！", "エラー", MB_OK);
  if (message == kForward) return SendMessageA(g_asking, kAsk, 0, 0);
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// A box whose owner no person sees (the editor's frame), asked for while a window answers a
// command (the stage window's test play, forwarded from a palette that has the keyboard),
// stands over that window, which waits under it and is active again after it; asked for
// while no window's procedure runs, it stands over the active window.
TEST_F(DialogTest, ABoxOfAnUnseenOwnerIsTheWindowsWhoseCommandAskedForIt) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &AskingProc;
  wc.lpszClassName = "AskingWindow";
  RegisterClassA(&wc);
  g_frame = Keep(MakeTop(WS_POPUP | WS_VISIBLE, 9999, 9999, 1, 1));
  UiKeepOffHost(g_frame);
  g_asking = Keep(CreateWindowExA(0, "AskingWindow", "stage", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, g_frame,
                                  nullptr, nullptr, nullptr));
  g_forwarding = Keep(CreateWindowExA(WS_EX_TOOLWINDOW, "AskingWindow", "palette", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                      500, 0, 200, 200, g_asking, nullptr, nullptr, nullptr));
  ScopedMessageBoxEcho quietBoxes(false);
  HWND owner = nullptr;
  bool ownerWaited = false;
  UiSetModalScript([&](UiModalLoop& loop) {
    owner = loop.owner;
    ownerWaited = !IsWindowEnabled(loop.owner);
    return loop.kind == UiModalKind::MessageBox;
  });
  for (const bool forwarded : {true, false}) {
    SCOPED_TRACE(forwarded ? "a command forwarded to the window" : "no window's procedure runs");
    SetActiveWindow(g_forwarding);  // the palette has the keyboard
    owner = nullptr;
    ScriptMessageBoxAnswers({IDOK});
    if (forwarded) {
      SendMessageA(g_forwarding, kForward, 0, 0);
    } else {
      MessageBoxA(g_frame, "x", "y", MB_OK);
    }
    EXPECT_EQ(owner, forwarded ? g_asking : g_forwarding);
    EXPECT_TRUE(ownerWaited);
    EXPECT_EQ(GetActiveWindow(), forwarded ? g_asking : g_forwarding);
  }
  UiSetModalScript(nullptr);
  ClearRecordedMessageBoxes();
}

}  // namespace
