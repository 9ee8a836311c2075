// The property sheet owns its pages and speaks through its first page: the sheet's Apply
// runs once per OK or Apply press, the sheet tells once that it closed whichever way it
// closed, and its window goes before its page objects, which go the last added first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "editor/pages/page_base.h"
#include "editor/services/propsheet_wnd.h"
#include "platform/core/msgbox.h"
#include "platform/ui/commctrl.h"
#include "support/scoped_echo.h"

extern const UiResourceModule g_resPagesTest;
extern const UiResourceModule g_resEditor;

namespace sheet_owns_pages_test {

constexpr WORD kTemplate = 950;  // the engine's test page

using Journal = std::vector<std::string>;

// A page that notes in the journal its own Apply, its window's going and its deletion.
class cJournalPage : public cSheetPage {
 public:
  cJournalPage(cDlg* parent, cWndList* list, Journal& journal, int index)
      : cSheetPage(kTemplate, parent, list), m_Journal(journal), m_strName(std::to_string(index)) {}
  ~cJournalPage() override { m_Journal.push_back("delete " + m_strName); }

 private:
  bool OnApply() override {
    m_Journal.push_back("apply " + m_strName);
    return true;
  }
  void OnDestroyed() override { m_Journal.push_back("window " + m_strName); }

  Journal& m_Journal;
  std::string m_strName;
};

// A page that cannot be made: its allocation fails as it would without memory.
class cMissingPage final : public cJournalPage {
 public:
  using cJournalPage::cJournalPage;
  static void* operator new(size_t, const std::nothrow_t&) noexcept { return nullptr; }
  static void operator delete(void* p) { ::operator delete(p); }
};

// A sheet of three pages (the second one missing when asked) that notes its Apply and
// its close; its Apply fails while failApply is set.
class cJournalSheet final : public cPropSheet {
 public:
  cJournalSheet(cDlg* parent, cWndList* list, cJournalSheet** holder, Journal& journal)
      : cPropSheet(1, parent, list), m_Journal(journal) {
    Register(holder);
  }
  ~cJournalSheet() override { Destroy(); }

  bool Create(bool missingPage = false) {
    NewPage<cJournalPage>(m_Journal, 0);
    if (missingPage) {
      NewPage<cMissingPage>(m_Journal, 1);
    } else {
      NewPage<cJournalPage>(m_Journal, 1);
    }
    NewPage<cJournalPage>(m_Journal, 2);
    return cPropSheet::Create();
  }

  bool failApply = false;

 private:
  bool OnApply() override {
    m_Journal.push_back("sheet apply");
    return !failApply;
  }
  void OnClosed() override { m_Journal.push_back("sheet closed"); }

  Journal& m_Journal;
};

class SheetOwnsPages : public ::testing::Test {
 public:
  ScopedMessageBoxEcho quietBoxes{false};
  cWndList list;
  cDlg owner;
  cJournalSheet* sheet = nullptr;
  Journal journal;

  void SetUp() override {
    UiRegisterResources(nullptr, &g_resPagesTest);
    ClearRecordedMessageBoxes();
    MakeOwner();
  }
  void TearDown() override {
    delete sheet;
    if (owner.m_hWnd) DestroyWindow(owner.m_hWnd);
    UiRegisterResources(nullptr, &g_resEditor);
  }

  void MakeOwner() {
    owner.m_hWnd =
        CreateWindowExA(0, "Edit", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  // The sheet opened with every tab shown, the last one current, and the journal cleared.
  void Open() {
    sheet = new cJournalSheet(&owner, &list, &sheet, journal);
    ASSERT_TRUE(sheet->Create());
    sheet->SetCurSel(1);
    sheet->SetCurSel(2);
    journal.clear();
  }
  void Press(WPARAM button) const { SendMessageA(sheet->m_hSheet, PSM_PRESSBUTTON, button, 0); }
  // The owner's loop: every message waiting, each past the window list first (which
  // deletes a closed sheet). True when one of them was a wake for the owner.
  bool RunLoop() {
    bool woken = false;
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      woken = woken || (msg.hwnd == owner.m_hWnd && msg.message == WM_NULL);
      if (!list.PreTranslate(&msg)) DispatchMessageA(&msg);
    }
    return woken;
  }
  std::ptrdiff_t Count(const std::string& event) const { return std::count(journal.begin(), journal.end(), event); }
};

TEST_F(SheetOwnsPages, TheCloseIsToldOnceWhicheverWayTheSheetCloses) {
  struct Case {
    const char* name;
    std::function<void(SheetOwnsPages&)> close;
    bool wakes;  // the owner's loop is woken by the sheet
  };
  const Case cases[] = {
      {"OK", [](SheetOwnsPages& t) { t.Press(PSBTN_OK); }, true},
      {"Cancel", [](SheetOwnsPages& t) { t.Press(PSBTN_CANCEL); }, true},
      {"the close box", [](SheetOwnsPages& t) { SendMessageA(t.sheet->m_hSheet, WM_SYSCOMMAND, SC_CLOSE, 0); }, true},
      {"the owner deleting it", [](SheetOwnsPages& t) { delete std::exchange(t.sheet, nullptr); }, false},
      // As the program ends, the owner's window goes before the owner deletes its sheets.
      {"the program ending",
       [](SheetOwnsPages& t) {
         DestroyWindow(std::exchange(t.owner.m_hWnd, nullptr));
         delete std::exchange(t.sheet, nullptr);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!owner.m_hWnd) MakeOwner();
    Open();
    c.close(*this);
    EXPECT_EQ(RunLoop(), c.wakes);
    EXPECT_EQ(sheet, nullptr) << "the closed sheet was deleted";
    EXPECT_TRUE(list.m_Sheets.empty());
    EXPECT_TRUE(list.m_Dialogs.empty());
    EXPECT_EQ(Count("sheet closed"), 1) << ::testing::PrintToString(journal);
    EXPECT_EQ(Count("delete 0") + Count("delete 1") + Count("delete 2"), 3);
    EXPECT_TRUE(GetRecordedMessageBoxes().empty());
    journal.clear();
  }
}

TEST_F(SheetOwnsPages, TheSheetAppliesOncePerPressAsItsFirstPageHearsIt) {
  Open();
  Press(PSBTN_APPLYNOW);
  // The page left first, then every made page in tab order, the sheet's own Apply with
  // the first.
  EXPECT_EQ(journal, (Journal{"apply 0", "sheet apply", "apply 1", "apply 2"}));
  RunLoop();
  ASSERT_NE(sheet, nullptr);

  // A failed Apply keeps the sheet open, and the later pages do not hear it; OK closes it
  // once the Apply succeeds.
  journal.clear();
  sheet->failApply = true;
  Press(PSBTN_OK);
  EXPECT_EQ(journal, (Journal{"apply 0", "sheet apply"}));
  RunLoop();
  ASSERT_NE(sheet, nullptr);
  EXPECT_NE(SendMessageA(sheet->m_hSheet, PSM_GETCURRENTPAGEHWND, 0, 0), 0);

  journal.clear();
  sheet->failApply = false;
  Press(PSBTN_OK);
  EXPECT_TRUE(RunLoop());
  EXPECT_EQ(sheet, nullptr);
  EXPECT_EQ(Count("sheet apply"), 1);
  EXPECT_EQ(Count("sheet closed"), 1);
}

TEST_F(SheetOwnsPages, TheWindowGoesFirstThenThePagesTheLastAddedFirst) {
  Open();
  delete std::exchange(sheet, nullptr);
  // Every page's window goes while all page objects exist; the sheet tells its close as
  // its first page's window goes.
  ASSERT_EQ(journal.size(), 7u) << ::testing::PrintToString(journal);
  const Journal windows(journal.begin(), journal.begin() + 4);
  for (const char* event : {"window 0", "window 1", "window 2", "sheet closed"}) {
    EXPECT_EQ(std::count(windows.begin(), windows.end(), event), 1) << event;
  }
  const auto closed = std::find(journal.begin(), journal.end(), "sheet closed");
  const auto first = std::find(journal.begin(), journal.end(), "window 0");
  EXPECT_EQ(closed, first + 1) << "told as the first page's window goes";
  EXPECT_EQ(Journal(journal.begin() + 4, journal.end()), (Journal{"delete 2", "delete 1", "delete 0"}));
  EXPECT_TRUE(GetRecordedMessageBoxes().empty());
}

TEST_F(SheetOwnsPages, APageThatCannotBeMadeLeavesNoSheetAndTellsNoClose) {
  sheet = new cJournalSheet(&owner, &list, &sheet, journal);
  EXPECT_FALSE(sheet->Create(true));
  EXPECT_EQ(sheet->m_hSheet, nullptr);
  const auto boxes = GetRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "メモリが不足しています！");
  delete std::exchange(sheet, nullptr);
  EXPECT_EQ(journal, (Journal{"delete 2", "delete 0"}));
}

}  // namespace sheet_owns_pages_test
