/*
 * Exercises the window list's message pretranslation together with the dialogs, sheets, controls
 * and tool bars that hang on it. The fixture registers three dialog templates, and the test
 * dialogs and sheets open real windows from them. Hand-built key messages go to PreTranslate, and
 * the WM_COMMANDs that come out are recorded in one shared vector, so a test can tell which
 * accelerator table acted. Other tests write mouse or control state straight into the objects and
 * check the answer. In each test the list is declared before its dialogs, so the dialogs are
 * destroyed while the list still exists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/msgbox.h"
#include "runtime/wnd/dlg.h"

namespace {

// WS_TABSTOP lets Tab stop at these items, which the dialog key test relies on.
constexpr DWORD kListItem = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
constexpr WORD kEdit = 10, kEdit2 = 11;
// The order here is the tab order: Tab in kEdit moves to kEdit2.
const UiDialogItem kListEdits[] = {
    {"Edit", "", kEdit, kListItem, 0, 5, 5, 60, 12},
    {"Edit", "", kEdit2, kListItem, 0, 5, 20, 60, 12},
};
// The id has to equal the one given to SetDlgScrollBarIds in the scrolling test, or the dialog
// would not take this bar as its own.
const UiDialogItem kScrollItems[] = {
    {"ScrollBar", "", 1008, WS_CHILD | WS_VISIBLE | SBS_HORZ, 0, 0, 90, 150, 10},
};
// The number after each item table is its length and must follow the table when items are added.
// The sheet takes its page template by position, as entry 1, so the order matters too.
const UiDialogTemplate kListTemplates[] = {
    {950, WS_POPUP | WS_CAPTION, 0, 0, 0, 150, 60, "window", "ＭＳ Ｐゴシック", 9, kListEdits, 2},
    {951, WS_CHILD, 0, 0, 0, 150, 60, "page", "ＭＳ Ｐゴシック", 9, kListEdits, 2},
    {952, WS_POPUP | WS_CAPTION, 0, 0, 0, 150, 100, "scrolls", "ＭＳ Ｐゴシック", 9, kScrollItems, 1},
};
const UiResourceModule kListModule{kListTemplates, 3, nullptr, 0};

// Commands that reached windows, as (window, id).
std::vector<std::pair<HWND, WORD>>& Commands() {
  // Shared by the dialogs and the sheet pages and kept between tests, so it has to be cleared
  // before each key whose commands are counted.
  static std::vector<std::pair<HWND, WORD>> seen;
  return seen;
}

class cTestDlg : public cDlg {
 public:
  // The object whose window is being made. The window has no DLG_CLASS property yet when
  // WM_INITDIALOG first looks for its object, so this must be set before CreateModeless.
  static cTestDlg* s_opening;
  cTestDlg() { m_lpDlgProc = &cTestDlg::Proc; }
  ~cTestDlg() override { Destroy(); }
  static INT_PTR Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages sent before WM_INITDIALOG find neither the property nor the opening object, and are
    // answered with FALSE.
    auto* self = static_cast<cTestDlg*>(GetPropA(hwnd, "DLG_CLASS"));
    if (!self && message == WM_INITDIALOG) self = s_opening;
    return self ? self->MsgHook(hwnd, message, wParam, lParam) : FALSE;
  }
  LRESULT MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
    LRESULT result = WndProc(hwnd, message, wParam, lParam);
    if (message == WM_INITDIALOG) {
      // Set by hand because IsActiveInput answers no while this is 0.
      m_bInitialised = 1;
      return TRUE;
    }
    // The low word is the command id. For an accelerator the high word is 1, so the whole wParam
    // would not equal the table's command.
    if (message == WM_COMMAND) Commands().emplace_back(hwnd, LOWORD(wParam));
    return result;
  }
  bool Open(cWndList* list, WORD resId, int flags = 0) {
    Init(resId, nullptr, list);
    s_opening = this;
    return CreateModeless(flags, true);
  }
};
cTestDlg* cTestDlg::s_opening = nullptr;

INT_PTR PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND) Commands().emplace_back(hwnd, LOWORD(wParam));
  return FALSE;
}

// A modeless sheet of two pages as the editor's sheets register themselves.
class cTestSheet {
 public:
  // The list is given the address of this member, not a copy of the handle, so the object must
  // stay where it is while registered.
  HWND m_hSheet = nullptr;
  cWndList* m_lpList;
  static int s_deleted;
  // The holder is the address of the caller's own pointer. When the list deletes a closed sheet
  // that pointer becomes null, which is how the caller learns of it.
  cTestSheet(cWndList* list, cTestSheet** holder) : m_lpList(list) {
    PROPSHEETPAGEA psp{};
    psp.dwSize = sizeof(psp);
    psp.dwFlags = PSP_DLGINDIRECT;
    psp.pResource = &kListTemplates[1];
    psp.pfnDlgProc = &PageProc;
    HPROPSHEETPAGE pages[2] = {CreatePropertySheetPageA(&psp), CreatePropertySheetPageA(&psp)};
    PROPSHEETHEADERA h{};
    h.dwSize = sizeof(h);
    // A modeless sheet makes PropertySheetA return the window handle instead of a result code,
    // hence the cast below.
    h.dwFlags = PSH_MODELESS;
    h.nPages = 2;
    h.phpage = pages;
    m_hSheet = reinterpret_cast<HWND>(PropertySheetA(&h));
    list->AddSheet(this, &m_hSheet, holder);
  }
  ~cTestSheet() {
    ++s_deleted;
    m_lpList->RemoveSheet(this);
  }
  void Destroy() {
    if (m_hSheet) DestroyWindow(m_hSheet);
    m_hSheet = nullptr;
  }
  // Not a plain getter: it makes the page current first. A page's window is created when the page
  // is first shown, so asking for its handle has to select it.
  HWND Page(int index) {
    SendMessageA(m_hSheet, PSM_SETCURSEL, static_cast<WPARAM>(index), -1);
    return reinterpret_cast<HWND>(SendMessageA(m_hSheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  }
};
int cTestSheet::s_deleted = 0;

// Each table holds the same key, F5 without modifiers, so the command id alone shows which table
// acted.
HACCEL F5Table(WORD command) {
  ACCEL a{FVIRTKEY, VK_F5, command};
  return CreateAcceleratorTableA(&a, 1);
}

MSG KeyDown(HWND to, WPARAM key) { return MSG{to, WM_KEYDOWN, key, 0, 0, {0, 0}}; }

class WndListTest : public ::testing::Test {
 protected:
  // Recorded commands and message boxes outlive a test, so both are emptied before the next one
  // reads them.
  void SetUp() override {
    UiRegisterResources(nullptr, &kListModule);
    Commands().clear();
    ClearRecordedMessageBoxes();
  }
};

TEST_F(WndListTest, AcceleratorOfTheActiveWindowOrTheSheetsCurrentPage) {
  cWndList list;
  cTestDlg a, b;
  ASSERT_TRUE(a.Open(&list, 950));
  ASSERT_TRUE(b.Open(&list, 950));
  HWND editA = GetDlgItem(a.m_hWnd, kEdit), edit2A = GetDlgItem(a.m_hWnd, kEdit2);
  // The list control's table comes first and acts only while the control has the focus;
  // the window's own table has the same key.
  a.m_Accels.emplace_back(F5Table(101), editA);
  a.m_Accels.emplace_back(F5Table(102), a.m_hWnd);
  b.m_Accels.emplace_back(F5Table(201), b.m_hWnd);
  b.AddAccelerator(b.m_hWnd, 7777);  // no such table: kept, and skipped
  EXPECT_EQ(b.m_Accels.size(), 2u);
  EXPECT_EQ(b.m_Accels.back().first, nullptr);

  cTestSheet* sheet = nullptr;
  sheet = new cTestSheet(&list, &sheet);
  ASSERT_NE(sheet->m_hSheet, nullptr);
  cWnd pages[2];
  for (int i = 0; i < 2; ++i) {
    // These objects stand for the sheet's two pages. They are put into the list directly, without
    // a dialog being opened, and are taken out by hand at the end.
    pages[i].m_nKind = 2;
    pages[i].m_hSheet = sheet->m_hSheet;
    pages[i].m_hWnd = sheet->Page(i);
    pages[i].m_Accels.emplace_back(F5Table(static_cast<WORD>(301 + i)), pages[i].m_hWnd);
    list.m_Dialogs.push_back(&pages[i]);
  }

  struct Case {
    const char* name;
    HWND active;
    int page;  // the sheet's current page
    HWND focus;
    WORD fired;  // 0: no accelerator
  };
  // In the last case the sheet's second page is current but the sheet is not active, so neither
  // 301 nor 302 may fire. With the focus in edit2A the control's table 101 is passed over and the
  // window's 102 acts.
  const Case cases[] = {
      {"list control focused", a.m_hWnd, 0, editA, 101},
      {"another control of the window", a.m_hWnd, 0, edit2A, 102},
      {"second window", b.m_hWnd, 1, nullptr, 201},
      {"sheet on its first page", sheet->m_hSheet, 0, nullptr, 301},
      {"sheet on its second page", sheet->m_hSheet, 1, nullptr, 302},
      {"page not current", a.m_hWnd, 1, edit2A, 102},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sheet->Page(c.page);
    SetActiveWindow(c.active);
    // The focus comes last because activating a window can move it.
    if (c.focus) SetFocus(c.focus);
    Commands().clear();
    MSG m = KeyDown(c.focus ? c.focus : c.active, VK_F5);
    EXPECT_TRUE(list.PreTranslate(&m));
    // Several registered tables hold F5 at once, so exactly one command shows that the search ends
    // at the first table that fits.
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands()[0].second, c.fired);
  }
  // No registered window active: no table acts.
  HWND other = CreateWindowExA(0, "Edit", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  SetActiveWindow(other);
  Commands().clear();
  MSG m = KeyDown(other, VK_F5);
  list.PreTranslate(&m);
  EXPECT_TRUE(Commands().empty());
  DestroyWindow(other);
  // The list keeps plain pointers to these local objects, which are destroyed before it is.
  list.m_Dialogs.remove(&pages[0]);
  list.m_Dialogs.remove(&pages[1]);
  delete sheet;
  EXPECT_TRUE(list.m_Sheets.empty());
}

TEST_F(WndListTest, ClosedSheetIsDeletedByTheNextMessageAndDialogKeysAreTaken) {
  cWndList list;
  // The count is static and other tests delete sheets as well.
  cTestSheet::s_deleted = 0;
  cTestSheet* sheet = nullptr;
  sheet = new cTestSheet(&list, &sheet);
  // Kept apart because the sheet object is gone by the time the window is checked.
  HWND window = sheet->m_hSheet;
  HWND page = sheet->Page(0);
  MSG idle{nullptr, WM_NULL, 0, 0, 0, {0, 0}};
  EXPECT_FALSE(list.PreTranslate(&idle));
  ASSERT_NE(sheet, nullptr);

  // The sheet's keys go through PSM_ISDIALOGMESSAGE: Tab moves between its page's edits.
  SetActiveWindow(window);
  SetFocus(GetDlgItem(page, kEdit));
  MSG tab = KeyDown(GetDlgItem(page, kEdit), VK_TAB);
  EXPECT_TRUE(list.PreTranslate(&tab));
  EXPECT_EQ(GetFocus(), GetDlgItem(page, kEdit2));

  // A registered dialog's keys go through IsDialogMessage.
  cTestDlg dlg;
  ASSERT_TRUE(dlg.Open(&list, 950));
  SetActiveWindow(dlg.m_hWnd);
  SetFocus(GetDlgItem(dlg.m_hWnd, kEdit));
  MSG tab2 = KeyDown(GetDlgItem(dlg.m_hWnd, kEdit), VK_TAB);
  EXPECT_TRUE(list.PreTranslate(&tab2));
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg.m_hWnd, kEdit2));

  // OK does not destroy a modeless sheet's window. The sheet only stops reporting a current page,
  // and its owner has to notice that and destroy it.
  SendMessageA(window, PSM_PRESSBUTTON, PSBTN_OK, 0);
  ASSERT_NE(sheet, nullptr);  // nothing happens until the next message
  // Any message will do, even WM_NULL to no window. The call that deletes the sheet answers TRUE,
  // and the next one answers FALSE again.
  EXPECT_TRUE(list.PreTranslate(&idle));
  EXPECT_EQ(sheet, nullptr);
  EXPECT_EQ(cTestSheet::s_deleted, 1);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(list.m_Sheets.empty());
  EXPECT_FALSE(list.PreTranslate(&idle));
}

TEST_F(WndListTest, ModelessDialogReopensAndIsRegisteredOnce) {
  cWndList list;
  cTestDlg other, dlg;
  ASSERT_TRUE(other.Open(&list, 950));
  ASSERT_TRUE(dlg.Open(&list, 950, 4));
  EXPECT_TRUE(other.m_dwStyle & WS_DISABLED);  // flag 4 disables the others
  HWND first = dlg.m_hWnd;
  // Called without Open: the template id from Init still holds, and s_opening still points to this
  // dialog because it was opened last. Flags 0 leave the other dialog enabled this time.
  ASSERT_TRUE(dlg.CreateModeless(0, true));
  EXPECT_FALSE(IsWindow(first));
  EXPECT_TRUE(IsWindow(dlg.m_hWnd));
  EXPECT_TRUE(IsWindowVisible(dlg.m_hWnd));
  EXPECT_EQ(GetPropA(dlg.m_hWnd, "DLG_CLASS"), &dlg);  // the new window still leads to the object
  EXPECT_FALSE(other.m_dwStyle & WS_DISABLED);         // given back when the first one closed
  int registered = 0;
  for (cWnd* w : list.m_Dialogs) registered += w == &dlg;
  EXPECT_EQ(registered, 1);

  // A dialog that cannot be made: the others are enabled again and the person is told.
  cTestDlg missing;
  // No template has this id, so no dialog procedure runs and s_opening need not be set.
  missing.Init(9999, nullptr, &list);
  EXPECT_FALSE(missing.CreateModeless(4, true));
  EXPECT_FALSE(other.m_dwStyle & WS_DISABLED);
  const auto boxes = GetRecordedMessageBoxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, "システムリソース不足です！");
}

// A window that disables the others while it shows (a "saving" message over the stage
// window) and is the active one: as it goes, its owner is enabled again and takes the
// activation, so the keyboard is not left on no window of the program.
TEST_F(WndListTest, AModelessDialogThatDisabledTheOthersGivesItsOwnerTheActivationAsItGoes) {
  cWndList list;
  cTestDlg owner, message;
  ASSERT_TRUE(owner.Open(&list, 950));
  // Open passes no owner, so its steps are done by hand here.
  message.Init(950, &owner, &list);
  cTestDlg::s_opening = &message;
  ASSERT_TRUE(message.CreateModeless(4, true));
  ASSERT_EQ(GetActiveWindow(), message.m_hWnd);
  ASSERT_FALSE(IsWindowEnabled(owner.m_hWnd));
  // The owner has to be enabled before this window goes, since the system does not hand the
  // activation to a disabled window.
  message.Destroy();
  EXPECT_TRUE(IsWindowEnabled(owner.m_hWnd));
  EXPECT_EQ(GetActiveWindow(), owner.m_hWnd);
}

TEST_F(WndListTest, RightClickCountsOnlyAfterTheButtonWasSeenUp) {
  cWndList list;
  cTestDlg dlg;
  ASSERT_TRUE(dlg.Open(&list, 950));
  SetActiveWindow(dlg.m_hWnd);
  auto state = [&](int left, int right, int released) {
    dlg.m_Mouse.bLeft = left;
    dlg.m_Mouse.bRight = right;
    dlg.m_Mouse.bRightRelease = released;
  };
  dlg.m_bRightArmed = 0;  // a right button held when the dialog opened
  state(0, 1, 0);
  EXPECT_FALSE(dlg.IsActiveInput());
  state(0, 0, 1);  // that click ends over the dialog: seen up, but it does not count
  // This call answers no but also arms the dialog, so the same state counts on the next call.
  EXPECT_FALSE(dlg.IsActiveInput());
  EXPECT_TRUE(dlg.m_bRightArmed);
  state(0, 0, 1);
  EXPECT_TRUE(dlg.IsActiveInput());
  state(1, 0, 1);  // the left button held
  EXPECT_FALSE(dlg.IsActiveInput());
  // Back to a state that counts, so the refusal below comes from the other active window alone.
  state(0, 0, 1);
  HWND other = CreateWindowExA(0, "Edit", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  SetActiveWindow(other);
  EXPECT_FALSE(dlg.IsActiveInput());
  DestroyWindow(other);
  dlg.m_bInitialised = 0;
  SetActiveWindow(dlg.m_hWnd);
  EXPECT_FALSE(dlg.IsActiveInput());
}

class cKindCtrl : public cCtrl {
 public:
  cKindCtrl(int kind, WORD id) {
    m_nKind = kind;
    m_nId = id;
  }
  int refreshed = 0;
  void DataToCtrl() override { ++refreshed; }
};

TEST_F(WndListTest, EditCommandsOfBoundControls) {
  cDlg dlg;
  cKindCtrl button(CTRL_BUTTON, 1), value(CTRL_EDITVAL, 2), text(CTRL_EDIT, 3), check(CTRL_CHECK, 5),
      combo(CTRL_COMBO, 7), list(CTRL_LIST, 8), comboSame(CTRL_COMBO, 9), editSame(CTRL_EDIT, 9);
  for (cCtrl* c : std::initializer_list<cCtrl*>{&button, &value, &text, &check, &combo, &list, &comboSame, &editSame})
    dlg.m_Ctrls.push_back(c);
  struct Case {
    WORD id, code, answer;
  };
  // The answer is the control's id, or 0 when nothing matches. For {9, EN_UPDATE} the wParam is
  // 0x04000009: the combo of id 9 does not answer to EN_UPDATE, the walk goes on, and the edit
  // with the same id answers 9.
  const Case cases[] = {
      {1, BN_CLICKED, 1},   {1, 5, 0},    {2, EN_UPDATE, 2},     {2, EN_CHANGE, 0},    {3, EN_UPDATE, 3},
      {3, EN_KILLFOCUS, 0}, {5, 1234, 5}, {7, CBN_SELCHANGE, 7}, {7, CBN_DROPDOWN, 0}, {8, LBN_SELCHANGE, 0},
      {9, EN_UPDATE, 9},  // the combo's id does not stop the walk
      {42, EN_UPDATE, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(dlg.IsCtrlCommand(MAKEWPARAM(c.id, c.code)), c.answer) << c.id << "/" << c.code;

  dlg.RefreshOthers(&comboSame);
  EXPECT_EQ(button.refreshed + value.refreshed + list.refreshed, 3);
  EXPECT_EQ(comboSame.refreshed + editSame.refreshed, 0);  // the edited control's id keeps its text
  dlg.Refresh();
  EXPECT_EQ(editSame.refreshed, 1);
}

TEST_F(WndListTest, DraggingPastAnEdgeScrollsFarAtOnceAndNearEveryEighthCall) {
  // These ids are global and are read as the dialog opens, so they are set before Open and put
  // back to 0 afterwards. The bar already found stays with the dialog.
  SetDlgScrollBarIds(1008, 1009);
  cWndList list;
  cTestDlg dlg;
  dlg.SetWindowInfo(200, 100, 0, 0, 400, 400, WS_POPUP | WS_CAPTION, 0, 0, 0, 0, 1);
  ASSERT_TRUE(dlg.Open(&list, 952));
  SetDlgScrollBarIds(0, 0);
  // The template's scroll bar of the program's id is the dialog's own bar.
  ASSERT_EQ(dlg.m_HScroll.m_hWnd, GetDlgItem(dlg.m_hWnd, 1008));
  SCROLLINFO range{sizeof(SCROLLINFO), SIF_RANGE, 0, 100, 0, 0, 0};
  SetScrollInfo(dlg.m_HScroll.m_hWnd, SB_CTL, &range, TRUE);
  RECT client{};
  GetClientRect(dlg.m_hWnd, &client);

  // -1 lies outside the range 0 to 100, so a value that is still -1 was never written.
  int x = -1, y = -1;
  dlg.m_Mouse.y = 10;
  // 33 pixels past the edge counts as far: each call moves one step, giving 1, 2, 3.
  dlg.m_Mouse.x = client.right + 33;
  for (int i = 1; i <= 3; ++i) {
    dlg.AutoScroll(&x, &y);
    EXPECT_EQ(x, i);
  }
  // 5 pixels past counts as near: of 16 calls only the 8th and 16th move, taking x from 3 to 5.
  dlg.m_Mouse.x = client.right + 5;
  std::vector<int> steps;
  for (int call = 1; call <= 16; ++call) {
    int before = x;
    dlg.AutoScroll(&x, &y);
    if (x != before) steps.push_back(call);
  }
  EXPECT_EQ(steps, (std::vector<int>{8, 16}));
  EXPECT_EQ(y, -1);  // the vertical bar did not move
  // Far past the left edge, so a single call steps back at once, from 5 to 4.
  dlg.m_Mouse.x = -40;
  dlg.AutoScroll(&x, &y);
  EXPECT_EQ(x, 4);
}

TEST_F(WndListTest, ToolbarButtonsTakeTheirImagesFromWhereTheyWereAdded) {
  HWND frame =
      CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  cWnd w;
  w.m_hWnd = frame;
  w.m_hToolBar =
      CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, frame, nullptr, nullptr, nullptr);
  const TOOLBARBUTTON buttons[] = {
      {{STD_FILENEW, 40001, TBSTATE_ENABLED, TBSTYLE_BUTTON, {}, 0, 0}, "新規作成"},
      {{0, 0, 0, TBSTYLE_SEP, {}, 0, 0}, nullptr},
      {{STD_FILESAVE, 40002, TBSTATE_ENABLED, TBSTYLE_BUTTON, {}, 0, 0}, "保存"},
  };
  w.AddStdToolbarButtons(buttons, 3);
  // Adds the first button again, as index 3 behind the three already there, to show how a later
  // call's images are numbered.
  w.AddStdToolbarButtons(buttons, 1);
  EXPECT_EQ(SendMessageA(w.m_hToolBar, TB_BUTTONCOUNT, 0, 0), 4);
  TBBUTTON b{};
  SendMessageA(w.m_hToolBar, TB_GETBUTTON, 3, reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(b.iBitmap, STD_IMAGE_COUNT + STD_FILENEW);  // the second call's images come after the first's
  // For a separator the common controls read iBitmap as the width of the gap, not as an image
  // index, so an image offset must not be added to it.
  SendMessageA(w.m_hToolBar, TB_GETBUTTON, 1, reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(b.iBitmap, 0);                             // separators keep their index
  EXPECT_EQ(buttons[0].button.iBitmap, STD_FILENEW);   // the table itself is left as it was
  w.AddToolbarButtons(buttons, 3, "e_bmp\\none.bmp");  // no file: nothing added
  EXPECT_EQ(SendMessageA(w.m_hToolBar, TB_BUTTONCOUNT, 0, 0), 4);
  DestroyWindow(frame);
  // The handle was lent to the object by hand and its window is already destroyed, so it is
  // cleared before the object's destructor runs.
  w.m_hWnd = nullptr;
}

}  // namespace
