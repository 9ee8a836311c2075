#include "editor/pages/page_base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "editor/services/propsheet_wnd.h"
#include "platform/ui/modal_script.h"

extern const UiResourceModule g_resPagesTest;
extern const UiResourceModule g_resEditor;

namespace page_base_test {

// The engine's test template: edit 10 with its up-down control 11, push button 50.
constexpr WORD kTemplate = 950;
constexpr WORD kEdit = 10;
constexpr WORD kEditSpin = 11;
constexpr WORD kButton = 50;

std::string Text(HWND dialog, WORD id) {
  char buffer[64] = {};
  GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
  return buffer;
}

// A sheet page on one number, whose only rule notes whether the record was shown before
// it first ran and how deep it runs; with echo, the rule sends the edit's change
// notification, as a rule that rewrites a control does.
class cProbePage : public cSheetPage {
 public:
  int32_t m_nValue;
  int m_nShows = 0;
  int m_nShowsBeforeFirstRule = -1;
  int m_nRuns = 0;
  int m_nDepth = 0;
  int m_nDeepest = 0;
  bool m_bEcho = false;

  cProbePage(int32_t value, cWndList* list) : cSheetPage(kTemplate, nullptr, list), m_nValue(value) {
    m_Rows.Edit(kEdit, &m_nValue, -100, 100, kEditSpin, 1);
    m_Rows.Button(kButton);
    m_Rows.Step([this] {
      if (m_nRuns++ == 0) m_nShowsBeforeFirstRule = m_nShows;
      m_nDeepest = std::max(m_nDeepest, ++m_nDepth);
      if (m_bEcho) {
        SendMessageA(m_hWnd, WM_COMMAND, MAKEWPARAM(kEdit, EN_UPDATE),
                     reinterpret_cast<LPARAM>(GetDlgItem(m_hWnd, kEdit)));
      }
      --m_nDepth;
    });
  }

 private:
  void ShowRecord() override {
    ++m_nShows;
    cSheetPage::ShowRecord();
  }
};

// Two pages of the same class, both made before either has a window.
class cProbeSheet : public cPropSheet {
 public:
  cProbePage& m_First;
  cProbePage& m_Second;
  cProbeSheet(cDlg* parent, cWndList* list, cProbeSheet** holder)
      : cPropSheet(1, parent, list),
        m_First(*AddPage(std::make_unique<cProbePage>(7, list))),
        m_Second(*AddPage(std::make_unique<cProbePage>(-9, list))) {
    Register(holder);
  }
  bool ApplyEnabled() const { return IsWindowEnabled(GetDlgItem(m_hSheet, IDC_PS_APPLYNOW)) != FALSE; }
};

class PageBaseTest : public ::testing::Test {
 protected:
  cWndList list;
  cDlg parent;
  cProbeSheet* sheet = nullptr;

  void SetUp() override {
    UiRegisterResources(nullptr, &g_resPagesTest);
    parent.m_hWnd =
        CreateWindowExA(0, "Edit", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    sheet = new cProbeSheet(&parent, &list, &sheet);
    ASSERT_TRUE(sheet->Create());
  }
  void TearDown() override {
    if (sheet) {
      SendMessageA(sheet->m_hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
      MSG idle{nullptr, WM_NULL, 0, 0, 0, {0, 0}};
      list.PreTranslate(&idle);
    }
    EXPECT_EQ(sheet, nullptr);
    DestroyWindow(parent.m_hWnd);
    UiRegisterResources(nullptr, &g_resEditor);
  }
  // A person's edit of the first page's number.
  void Type(const char* text) {
    HWND page = sheet->m_First.m_hWnd;
    SetDlgItemTextA(page, kEdit, text);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(kEdit, EN_UPDATE), reinterpret_cast<LPARAM>(GetDlgItem(page, kEdit)));
  }
};

TEST_F(PageBaseTest, EachPageOfAClassGetsItsOwnObjectAndShowsItsRecordBeforeItsRulesRun) {
  sheet->SetCurSel(1);
  for (cProbePage* page : {&sheet->m_First, &sheet->m_Second}) {
    SCOPED_TRACE(page->m_nValue);
    ASSERT_NE(page->m_hWnd, nullptr);
    EXPECT_EQ(DlgOfWindow(page->m_hWnd), page);
    EXPECT_EQ(Text(page->m_hWnd, kEdit), std::to_string(page->m_nValue));
    EXPECT_EQ(page->m_nShowsBeforeFirstRule, 1);
  }
  EXPECT_NE(sheet->m_First.m_hWnd, sheet->m_Second.m_hWnd);
}

TEST_F(PageBaseTest, ApplyIsEnabledByAChangeNotByAButtonThatChangesNothing) {
  EXPECT_FALSE(sheet->ApplyEnabled()) << "on opening";
  UiModalPress(sheet->m_First.m_hWnd, kButton);
  EXPECT_FALSE(sheet->ApplyEnabled()) << "after a button that changes nothing";
  Type("12");
  EXPECT_TRUE(sheet->ApplyEnabled()) << "after a change";
}

TEST_F(PageBaseTest, ARuleThatRewritesAControlDoesNotRunTheRulesInsideThemselves) {
  sheet->SetCurSel(1);
  cProbePage& page = sheet->m_First;
  page.m_bEcho = true;
  page.m_nRuns = 0;
  sheet->SetCurSel(0);  // entered again: the rules run, and their notice comes back
  EXPECT_EQ(page.m_nRuns, 1);
  EXPECT_EQ(page.m_nDeepest, 1);
}

}  // namespace page_base_test
