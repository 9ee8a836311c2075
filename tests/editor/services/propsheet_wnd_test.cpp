/*
 * Drives a two-page property sheet through real windows and checks which notices its pages get, in
 * which order, and when the sheet object goes away. Each page's hook appends its events to one
 * shared log, which is cleared before a measured step and then compared whole. A sheet enters a
 * window list through a holder pointer; after OK or Cancel, the next message given to the list's
 * PreTranslate deletes the sheet with its pages and nulls the holder. Failures are read from the
 * recorded message boxes.
 */
#include "editor/services/propsheet_wnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/msgbox.h"

namespace {

constexpr WORD kEdit = 10;
const UiDialogItem kPageItems[] = {
    {"Edit", "", kEdit, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 5, 5, 60, 12},
};
// Page N asks for template 960 + N, so these ids and the sum in cTestPage must change together.
const UiDialogTemplate kSheetTemplates[] = {
    {960, WS_CHILD | WS_CAPTION, 0, 0, 0, 120, 60, "一", "ＭＳ Ｐゴシック", 9, kPageItems, 1},
    {961, WS_CHILD | WS_CAPTION, 0, 0, 0, 120, 60, "二", "ＭＳ Ｐゴシック", 9, kPageItems, 1},
};
const UiResourceModule kSheetModule{kSheetTemplates, 2, nullptr, 0};

// What reached the pages, as "<event> <page>".
std::vector<std::string>& Log() {
  // Both page classes write here, and it outlives a test, so SetUp empties it.
  static std::vector<std::string> log;
  return log;
}

std::string NoticeName(UINT code) {
  switch (code) {
    case PSN_SETACTIVE:
      return "setactive";
    case PSN_KILLACTIVE:
      return "killactive";
    case PSN_APPLY:
      return "apply";
    case PSN_RESET:
      return "reset";
    // An unexpected notice is logged too, so it breaks the exact comparisons instead of passing
    // unseen.
    default:
      return "other";
  }
}

// A page as the editor's pages are: one instance per class, reached by a static procedure.
template <int N>
class cTestPage : public cDlg {
 public:
  // Each N has its own pointer, so the two pages do not disturb each other; a second live page of
  // the same N would take the pointer over.
  static inline cTestPage* s_self = nullptr;
  explicit cTestPage(cWndList* list) {
    Init(static_cast<WORD>(960 + N), nullptr, list);
    m_lpDlgProc = &Proc;
    s_self = this;
  }
  ~cTestPage() override {
    // The window goes first, while Proc can still find the object; after that Proc answers FALSE.
    Destroy();
    s_self = nullptr;
  }
  static INT_PTR Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return s_self ? s_self->MsgHook(hwnd, message, wParam, lParam) : FALSE;
  }
  LRESULT MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
    WndProc(hwnd, message, wParam, lParam);
    if (message == WM_INITDIALOG) {
      Log().push_back("init " + std::to_string(N));
      return TRUE;
    }
    if (message == WM_NOTIFY) {
      // The hook then returns FALSE, so no page refuses a tab change or an Apply.
      Log().push_back(NoticeName(reinterpret_cast<const NMHDR*>(lParam)->code) + " " + std::to_string(N));
    }
    return FALSE;
  }
  void Redraw() override { Log().push_back("redraw " + std::to_string(N)); }
};

class cTwoPageSheet : public cPropSheet {
 public:
  cTestPage<0>* m_lpFirst = nullptr;
  cTestPage<1>* m_lpSecond = nullptr;
  // A null holder skips Register, which leaves the sheet unknown to the list; FailuresAreReported
  // relies on that.
  cTwoPageSheet(cDlg* parent, cWndList* list, cTwoPageSheet** holder) : cPropSheet(1, parent, list) {
    if (holder) Register(holder);
  }
  // The order of AddPage gives the tab order. The sheet owns the pages, so the two raw pointers
  // are good only while it lives. When the base Create fails, m_hSheet is null and the title is
  // not touched.
  bool Create() {
    m_lpFirst = AddPage(std::make_unique<cTestPage<0>>(m_lpWndList));
    m_lpSecond = AddPage(std::make_unique<cTestPage<1>>(m_lpWndList));
    if (!cPropSheet::Create()) return false;
    SetWindowTextA(m_hSheet, "設定");
    return true;
  }
  HWND CurrentPage() const { return reinterpret_cast<HWND>(SendMessageA(m_hSheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
};

MSG Key(HWND to, WPARAM key) { return MSG{to, WM_KEYDOWN, key, 0, 0, {0, 0}}; }
// A message with no window and nothing to handle, so a TRUE from PreTranslate comes from the
// list's own work on a closed sheet.
MSG Idle() { return MSG{nullptr, WM_NULL, 0, 0, 0, {0, 0}}; }

class PropSheetTest : public ::testing::Test {
 protected:
  cWndList list;
  cDlg parent;
  void SetUp() override {
    // Registered anew for each test, because FailuresAreReported takes the templates away.
    UiRegisterResources(nullptr, &kSheetModule);
    Log().clear();
    ClearRecordedMessageBoxes();
    // The handle is put in directly: the sheet only needs a parent with a live window, and
    // TearDown destroys it by hand.
    parent.m_hWnd =
        CreateWindowExA(0, "Edit", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override { DestroyWindow(parent.m_hWnd); }
};

TEST_F(PropSheetTest, ModelessSheetMakesPagesLazilyAndIsDeletedOnTheNextMessageAfterOk) {
  cTwoPageSheet* sheet = nullptr;
  // The list writes null into this local when it deletes the sheet, so the local has to outlive
  // the sheet.
  sheet = new cTwoPageSheet(&parent, &list, &sheet);
  ASSERT_EQ(list.m_Sheets.size(), 1u);
  ASSERT_TRUE(sheet->Create());
  HWND window = sheet->m_hSheet;
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetWindowLongA(window, GWL_EXSTYLE) & static_cast<LONG>(WS_EX_CONTEXTHELP), 0);
  // The first page at once, the second only when its tab is chosen.
  EXPECT_EQ(Log(), (std::vector<std::string>{"init 0", "setactive 0"}));
  EXPECT_EQ(sheet->m_lpSecond->m_hWnd, nullptr);
  for (cDlg* page : sheet->Pages()) {
    EXPECT_EQ(page->m_nKind, 2);
    EXPECT_EQ(page->m_hSheet, window);
    EXPECT_EQ(page->m_lpSheet, sheet);
    EXPECT_EQ(page->m_lpParentClass, &parent);
    EXPECT_EQ(page->m_bModeless, 1);
  }
  EXPECT_EQ(sheet->GetCurSel(), 0);

  Log().clear();
  // The old page is left before the new one is made, and a page made on its first visit gets its
  // init before its setactive.
  sheet->SetCurSel(1);
  EXPECT_EQ(sheet->GetCurSel(), 1);
  sheet->RedrawCurPage();
  EXPECT_EQ(Log(), (std::vector<std::string>{"killactive 0", "init 1", "setactive 1", "redraw 1"}));
  EXPECT_EQ(list.m_Dialogs.size(), 2u);  // both made pages are registered windows

  MSG idle = Idle();
  EXPECT_FALSE(list.PreTranslate(&idle));  // open: nothing to do
  SendMessageA(window, PSM_PRESSBUTTON, PSBTN_OK, 0);
  ASSERT_NE(sheet, nullptr);  // nothing happens until the next message
  EXPECT_TRUE(list.PreTranslate(&idle));
  EXPECT_EQ(sheet, nullptr);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(list.m_Sheets.empty());
  EXPECT_TRUE(list.m_Dialogs.empty());  // the deleted pages left the list with their windows
  EXPECT_FALSE(list.PreTranslate(&idle));
  EXPECT_TRUE(GetRecordedMessageBoxes().empty());
}

TEST_F(PropSheetTest, ButtonsReachThePagesInTheLayersOrder) {
  struct Case {
    const char* name;
    WPARAM button;
    std::vector<std::string> log;
    bool closes;
  };
  const Case cases[] = {
      {"OK", PSBTN_OK, {"killactive 1", "apply 0", "apply 1"}, true},
      {"Apply", PSBTN_APPLYNOW, {"killactive 1", "apply 0", "apply 1"}, false},
      {"Cancel", PSBTN_CANCEL, {"reset 0", "reset 1"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cTwoPageSheet* sheet = nullptr;
    sheet = new cTwoPageSheet(&parent, &list, &sheet);
    ASSERT_TRUE(sheet->Create());
    // Makes the second page's window, so that both pages can hear the button, and leaves page 1 as
    // the active one that gets killactive.
    sheet->SetCurSel(1);
    Log().clear();
    SendMessageA(sheet->m_hSheet, PSM_PRESSBUTTON, c.button, 0);
    EXPECT_EQ(Log(), c.log);
    MSG idle = Idle();
    EXPECT_EQ(list.PreTranslate(&idle), c.closes);
    EXPECT_EQ(sheet == nullptr, c.closes);
    // After OK and Cancel the pointer is already null and this does nothing; only the Apply case
    // still has a sheet to delete.
    delete sheet;  // an open sheet deleted by its owner takes its window along
    EXPECT_TRUE(list.m_Sheets.empty());
    EXPECT_TRUE(list.m_Dialogs.empty());
  }
  EXPECT_TRUE(GetRecordedMessageBoxes().empty());
}

TEST_F(PropSheetTest, TabFromAPageGoesToTheSheetsButtonsAndEscCloses) {
  cTwoPageSheet* sheet = nullptr;
  sheet = new cTwoPageSheet(&parent, &list, &sheet);
  ASSERT_TRUE(sheet->Create());
  HWND window = sheet->m_hSheet;
  HWND edit = GetDlgItem(sheet->CurrentPage(), kEdit);
  SetActiveWindow(window);
  SetFocus(edit);
  // The edit is the page's only tab stop, so the next stop lies outside the page.
  MSG tab = Key(edit, VK_TAB);
  EXPECT_TRUE(list.PreTranslate(&tab));
  EXPECT_EQ(GetFocus(), GetDlgItem(window, IDOK));

  SetFocus(edit);
  Log().clear();
  MSG esc = Key(edit, VK_ESCAPE);
  EXPECT_TRUE(list.PreTranslate(&esc));
  // The second tab was never chosen, so that page has no window to be told of the reset.
  EXPECT_EQ(Log(), (std::vector<std::string>{"reset 0"}));
  MSG idle = Idle();
  EXPECT_TRUE(list.PreTranslate(&idle));
  EXPECT_EQ(sheet, nullptr);
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(PropSheetTest, FailuresAreReported) {
  // A sheet the window list does not know.
  auto* loose = new cTwoPageSheet(&parent, &list, nullptr);
  delete loose;
  auto boxes = GetRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "ウインドウの破棄に失敗！");

  // A page whose template is missing: no sheet, and the parent is asked to close.
  ClearRecordedMessageBoxes();
  cTwoPageSheet* sheet = nullptr;
  sheet = new cTwoPageSheet(&parent, &list, &sheet);
  // Taken away after the constructor and before Create, so that making the window is the step that
  // fails.
  UiRegisterResources(nullptr, nullptr);
  EXPECT_FALSE(sheet->Create());
  EXPECT_EQ(sheet->m_hSheet, nullptr);
  boxes = GetRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "ウインドウの生成に失敗！");
  MSG posted{};
  // The request is posted, so it waits in the queue; removing it keeps it from reaching later
  // tests.
  EXPECT_TRUE(PeekMessageA(&posted, parent.m_hWnd, WM_CLOSE, WM_CLOSE, PM_REMOVE));
  delete sheet;
}

}  // namespace
