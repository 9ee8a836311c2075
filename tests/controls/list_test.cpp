#include "controls/list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "list_fixture.h"
#include "page_fixture.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/modal_script.h"

namespace {

V<ListRec> Recs(std::initializer_list<int> ns) {
  V<ListRec> v;
  for (int n : ns) v.push_back(ListRec{n, 1});
  return v;
}

std::vector<int> Ns(const V<ListRec>& v) {
  std::vector<int> out;
  for (const ListRec& r : v) out.push_back(r.n);
  return out;
}

struct ListPage {
  cTestPage page;
  cCtrlListItem<ListRec> multi;   // list 40
  cCtrlListItem<ListRec> single;  // list 41
  V<ListRec> source, work, work2;
  ListRec current, current2;

  // A multiple-selection list with an end line, and a single-selection one with entry
  // 0 hidden and no end line.
  ListPage(V<ListRec> src, V<ListRec> second, int min = 0, int max = 5, int first2 = 1) {
    source = std::move(src);
    work2 = std::move(second);
    multi.bind.Set(40, &source, &work, &current, 1, ListRecText, 0, min, max, 0, 1, 0);
    single.bind.Set(41, nullptr, &work2, &current2, 0, ListRecText, 1, min, max, first2, 0, 0);
    page.attach = [this](cTestPage& p) {
      multi.Attach(&p, &multi.bind);
      p.m_Ctrls.push_back(&multi);
      single.Attach(&p, &single.bind);
      p.m_Ctrls.push_back(&single);
    };
  }
  bool Open() { return page.Open(901) != nullptr; }
  std::vector<std::string> Rows(int id) {
    std::vector<std::string> rows;
    HWND list = page.Item(id);
    int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char buffer[256] = {};
      SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
      rows.emplace_back(buffer);
    }
    return rows;
  }
  // Selects rows as a person does with the mouse and Ctrl, then the page's selection
  // change.
  void Pick(std::initializer_list<int> rows) {
    HWND list = page.Item(40);
    SendMessageA(list, LB_SETSEL, FALSE, -1);
    for (int r : rows) SendMessageA(list, LB_SETSEL, TRUE, r);
    SendMessageA(list, LB_SETCARETINDEX, static_cast<WPARAM>(*rows.begin()), 0);
    SendMessageA(list, LB_SETANCHORINDEX, static_cast<WPARAM>(*rows.begin()), 0);
    multi.OnSelChange();
  }
};

const std::string kEnd(64, '-');

TEST(ListEditor, RowsNumberingHiddenEntriesAndEndLine) {
  ListPage lp(Recs({1, 2, 3}), Recs({0, 10, 11}));
  ASSERT_TRUE(lp.Open());
  EXPECT_EQ(lp.Rows(40), (std::vector<std::string>{"r1", "r2", "r3", kEnd}));
  EXPECT_EQ(lp.Rows(41), (std::vector<std::string>{"1 r10", "2 r11"}));  // entry 0 never shown
  // The working copy took the source and the sort style went.
  EXPECT_EQ(Ns(lp.work), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(GetWindowLongA(lp.page.Item(40), GWL_STYLE) & static_cast<LONG>(LBS_SORT), 0);
  // Row 0 selected and loaded on attach.
  EXPECT_EQ(lp.multi.GetCurIndex(), 0);
  EXPECT_EQ(lp.current.n, 1);
  EXPECT_EQ(lp.single.GetCurIndex(), 1);
  EXPECT_EQ(lp.current2.n, 10);
  EXPECT_FALSE(lp.multi.IsEndLine(2));
  EXPECT_TRUE(lp.multi.IsEndLine(3));
}

TEST(ListEditor, EndLineTakesInsertAndPasteAndRefusesCopy) {
  ListPage lp(Recs({1, 2}), Recs({0, 10}));
  ASSERT_TRUE(lp.Open());
  lp.Pick({0});
  ASSERT_EQ(lp.multi.Copy(), 1);
  lp.Pick({2});  // the end line
  EXPECT_EQ(lp.multi.GetCurIndex(), -1);
  EXPECT_EQ(lp.current.n, 0) << "nothing valid selected: the default record";
  // A copy of the end line alone is refused with a beep, as a single selection refuses
  // it: the record copied before stays to be pasted.
  const int beeps = cCtrlListBase::s_nBeeps;
  EXPECT_EQ(lp.multi.Copy(), 0);
  EXPECT_EQ(cCtrlListBase::s_nBeeps, beeps + 1);
  EXPECT_EQ(Ns(lp.multi.m_vClipboard), (std::vector<int>{1}));
  ASSERT_EQ(lp.multi.Paste(), 1);
  EXPECT_EQ(Ns(lp.work), (std::vector<int>{1, 2, 1}));
  lp.Pick({3});
  ASSERT_EQ(lp.multi.Insert(), 1);
  EXPECT_EQ(Ns(lp.work), (std::vector<int>{1, 2, 1, 0}));
  EXPECT_EQ(lp.multi.m_nLastOp, LIST_OP_INSERT);
}

TEST(ListEditor, SingleSelectionRefusesToCopyTheEndLine) {
  V<ListRec> src = Recs({4}), work;
  cCtrlListItem<ListRec> one;
  ListPage lp(Recs({1}), Recs({0}));
  one.bind.Set(41, &src, &work, nullptr, 0, ListRecText, 0, 0, 5, 0, 1, 0);
  lp.page.attach = [&](cTestPage& p) { one.Attach(&p, &one.bind); };
  ASSERT_TRUE(lp.Open());
  int beeps = cCtrlListBase::s_nBeeps;
  one.Select(1, 0);
  EXPECT_EQ(one.Copy(), 0);
  EXPECT_EQ(cCtrlListBase::s_nBeeps, beeps + 1);
  one.Select(0, 0);
  EXPECT_EQ(one.Copy(), 1);
}

TEST(ListEditor, LimitsRefuseWithABeepAndKeepTheData) {
  ListPage lp(Recs({1}), Recs({0, 10}), 1, 3);
  ASSERT_TRUE(lp.Open());
  int beeps = cCtrlListBase::s_nBeeps;
  // Minimum 1 with one record: delete refused; cut copies, then is refused.
  EXPECT_EQ(lp.multi.Delete(), 0);
  EXPECT_EQ(lp.multi.Cut(), 0);
  EXPECT_EQ(Ns(lp.multi.m_vClipboard), (std::vector<int>{1}));
  EXPECT_EQ(Ns(lp.work), (std::vector<int>{1}));
  EXPECT_EQ(cCtrlListBase::s_nBeeps, beeps + 2);
  // Up to the maximum of 3, then append and insert are refused; a refused append
  // still reports itself.
  EXPECT_EQ(lp.multi.Append(), 1);
  EXPECT_EQ(lp.multi.Insert(), 1);
  EXPECT_EQ(lp.multi.Append(), 0);
  EXPECT_EQ(lp.multi.m_nLastOp, LIST_OP_APPEND);
  EXPECT_EQ(lp.multi.Insert(), 0);
  EXPECT_EQ(lp.work.Size(), 3);
  // Set count outside min..max.
  EXPECT_EQ(lp.multi.SetCount(4), 0);
  EXPECT_EQ(lp.multi.SetCount(0), 0);
  EXPECT_EQ(cCtrlListBase::s_nBeeps, beeps + 6);
  // A list that must keep a selection: a row past the end falls back to row 0.
  lp.single.m_nCurSel = 9;
  lp.single.RestoreSel();
  EXPECT_EQ(SendMessageA(lp.page.Item(41), LB_GETCURSEL, 0, 0), 0);
}

TEST(ListEditor, PastePastTheMaximumIsRefused) {
  // Two records copied into a list of 7 with room for 8: both would make 9.
  ListPage lp(Recs({1, 2, 3, 4, 5, 6, 7}), Recs({0}), 0, 8);
  ASSERT_TRUE(lp.Open());
  lp.Pick({0, 1});
  ASSERT_EQ(lp.multi.Copy(), 1);
  ASSERT_EQ(lp.multi.m_vClipboard.Size(), 2);
  int beeps = cCtrlListBase::s_nBeeps;
  EXPECT_EQ(lp.multi.Paste(), 0);
  EXPECT_EQ(lp.work.Size(), 7);
  EXPECT_EQ(cCtrlListBase::s_nBeeps, beeps + 1);
  EXPECT_EQ(lp.multi.m_nLastOp, LIST_OP_PASTE);
  // One record fits exactly.
  lp.Pick({3});
  ASSERT_EQ(lp.multi.Copy(), 1);
  EXPECT_EQ(lp.multi.Paste(), 1);
  EXPECT_EQ(Ns(lp.work), (std::vector<int>{1, 2, 3, 4, 4, 5, 6, 7}));
  EXPECT_EQ(lp.current.n, 4) << "the first pasted record is current";
}

TEST(ListEditor, MultipleSelectionCopyDeleteAndClear) {
  ListPage lp(Recs({0, 1, 2, 3, 4, 5}), Recs({0}));
  ASSERT_TRUE(lp.Open());
  lp.Pick({2, 4});
  EXPECT_EQ(lp.multi.CountSelected(), 2);
  EXPECT_EQ(lp.multi.GetCaret(), 2);
  EXPECT_EQ(lp.multi.GetAnchor(), 2);
  ASSERT_EQ(lp.multi.Copy(), 1);
  EXPECT_EQ(Ns(lp.multi.m_vClipboard), (std::vector<int>{2, 4}));
  ASSERT_EQ(lp.multi.Delete(), 1);
  EXPECT_EQ(Ns(lp.work), (std::vector<int>{0, 1, 3, 5}));
  EXPECT_EQ(lp.multi.CountSelected(), 1) << "only the current row stays flagged";
  EXPECT_EQ(lp.multi.GetCurIndex(), 2);
  EXPECT_EQ(lp.current.n, 3);
  // Clear resets every flagged record.
  lp.Pick({0, 3});
  ASSERT_EQ(lp.multi.Clear(), 1);
  EXPECT_EQ(Ns(lp.work), (std::vector<int>{0, 1, 3, 0}));
  EXPECT_EQ(lp.work[3].extra, 7);
  // Delete of the current row only, though others are flagged.
  lp.Pick({1, 2});
  ASSERT_EQ(lp.multi.Delete(1, 1), 1);
  EXPECT_EQ(Ns(lp.work), (std::vector<int>{0, 3, 0}));
  // An appended record is the one row chosen, as the list shows it: Clear then resets it
  // alone.
  lp.Pick({1});
  ASSERT_EQ(lp.multi.Append(), 1);
  EXPECT_EQ(lp.multi.CountSelected(), 1);
  EXPECT_EQ(lp.multi.GetCurIndex(), 3);
  EXPECT_GT(SendMessageA(lp.page.Item(40), LB_GETSEL, 3, 0), 0);
  EXPECT_EQ(SendMessageA(lp.page.Item(40), LB_GETSEL, 1, 0), 0);
  ASSERT_EQ(lp.multi.Clear(), 1);
  EXPECT_EQ(Ns(lp.work), (std::vector<int>{0, 3, 0, 0}));
}

// After every command of the list editor, on both forms of list and from every kind of
// row, what the list box highlights is the current record: the one row chosen (the caret
// on it), the record the edit controls show (the current record's copy) and the one they
// store into. A change stored then changes that record alone.
TEST(ListEditor, AfterEveryCommandTheHighlightedRowIsTheRecordTheFieldsEdit) {
  struct Command {
    const char* name;
    std::function<int(cCtrlList<ListRec>&)> run;
  };
  const Command commands[] = {
      {"cut", [](cCtrlList<ListRec>& l) { return l.Cut(); }},
      {"copy", [](cCtrlList<ListRec>& l) { return l.Copy(); }},
      {"paste", [](cCtrlList<ListRec>& l) { return l.Paste(); }},
      {"append", [](cCtrlList<ListRec>& l) { return l.Append(); }},
      {"insert", [](cCtrlList<ListRec>& l) { return l.Insert(); }},
      {"clear", [](cCtrlList<ListRec>& l) { return l.Clear(); }},
      {"delete", [](cCtrlList<ListRec>& l) { return l.Delete(); }},
      {"count up", [](cCtrlList<ListRec>& l) { return l.SetCount(l.RecordCount() - l.m_nFirst + 2); }},
      {"count down", [](cCtrlList<ListRec>& l) { return l.SetCount(l.RecordCount() - l.m_nFirst - 2); }},
  };
  struct Start {
    const char* name;
    bool multi;
    std::initializer_list<int> rows;  // chosen before the command, the first one current
  };
  // The multiple-selection list shows r1..r4 and its end line (row 4); the single-selection
  // one hides entry 0 and shows r10..r13.
  const Start starts[] = {
      {"multi, the first row", true, {0}},  {"multi, a middle row", true, {2}},   {"multi, the last record", true, {3}},
      {"multi, the end line", true, {4}},   {"multi, two rows", true, {1, 3}},    {"single, the first row", false, {0}},
      {"single, a middle row", false, {2}}, {"single, the last row", false, {3}},
  };
  for (const Start& s : starts) {
    for (const Command& c : commands) {
      ListPage lp(Recs({1, 2, 3, 4}), Recs({0, 10, 11, 12, 13}), 0, 9);
      ASSERT_TRUE(lp.Open());
      cCtrlList<ListRec>& list = s.multi ? static_cast<cCtrlList<ListRec>&>(lp.multi) : lp.single;
      V<ListRec>& work = s.multi ? lp.work : lp.work2;
      ListRec& current = s.multi ? lp.current : lp.current2;
      const HWND box = lp.page.Item(s.multi ? 40 : 41);
      // The clipboard holds one record of its own.
      list.m_vClipboard.assign(1, ListRec{77, 5});
      if (s.multi) {
        lp.Pick(s.rows);
      } else {
        SendMessageA(box, LB_SETCURSEL, static_cast<WPARAM>(*s.rows.begin()), 0);
        list.OnSelChange();
      }
      SetFocus(box);
      const std::string what = std::string(s.name) + ", " + c.name;
      c.run(list);
      std::vector<int> highlighted;
      const int rows = static_cast<int>(SendMessageA(box, LB_GETCOUNT, 0, 0));
      for (int row = 0; row < rows; ++row) {
        const bool on = s.multi ? SendMessageA(box, LB_GETSEL, static_cast<WPARAM>(row), 0) > 0
                                : SendMessageA(box, LB_GETCURSEL, 0, 0) == row;
        if (on) highlighted.push_back(row);
      }
      const int cur = list.m_nCurSel;
      // Copy and clear leave the rows chosen as they were.
      const bool keeps = std::string(c.name) == "copy" || std::string(c.name) == "clear";
      if (keeps && s.rows.size() > 1) {
        EXPECT_NE(std::find(highlighted.begin(), highlighted.end(), cur), highlighted.end()) << what;
      } else {
        EXPECT_EQ(highlighted, std::vector<int>(cur >= 0 ? 1 : 0, cur)) << what;
      }
      if (s.multi) {
        EXPECT_EQ(SendMessageA(box, LB_GETCARETINDEX, 0, 0), cur) << what;
      }
      if (cur < 0 || list.IsEndLine(cur)) {
        EXPECT_EQ(list.GetCurIndex(), -1) << what;
        continue;
      }
      const int index = list.GetCurIndex();
      if (index != list.m_nFirst + cur) {
        ADD_FAILURE() << what << ": the list's current record is " << index << ", its current row " << cur;
        continue;
      }
      EXPECT_EQ(current.n, work[static_cast<size_t>(index)].n) << what << ": the fields show another record";
      // A change of the fields goes into the highlighted record alone.
      const V<ListRec> before = work;
      current.n = 99;
      list.StoreCurrent();
      for (int i = 0; i < work.Size(); ++i) {
        const auto at = static_cast<size_t>(i);
        EXPECT_EQ(work[at].n, i == index ? 99 : before[at].n) << what << ", record " << i;
      }
    }
  }
}

TEST(ListEditor, HiddenEntryIsNeverCopiedOrDeletedAndSetCountKeepsIt) {
  ListPage lp(Recs({1}), Recs({99, 10, 11}), 0, 5);
  ASSERT_TRUE(lp.Open());
  lp.single.Select(0, 1);
  ASSERT_EQ(lp.single.Copy(), 1);
  EXPECT_EQ(Ns(lp.single.m_vClipboard), (std::vector<int>{10}));
  ASSERT_EQ(lp.single.Delete(), 1);
  ASSERT_EQ(lp.single.Delete(), 1);
  EXPECT_EQ(Ns(lp.work2), (std::vector<int>{99}));
  EXPECT_EQ(lp.single.Delete(), 0);  // nothing left to delete: no refusal, no change
  EXPECT_EQ(lp.work2.Size(), 1);
  ASSERT_EQ(lp.single.SetCount(3), 1);
  EXPECT_EQ(Ns(lp.work2), (std::vector<int>{99, 0, 0, 0}));
  EXPECT_EQ(lp.Rows(41), (std::vector<std::string>{"1 r0", "2 r0", "3 r0"}));
  lp.work2[1].n = 5;
  ASSERT_EQ(lp.single.SetCount(0), 1);
  EXPECT_EQ(Ns(lp.work2), (std::vector<int>{99}));
  EXPECT_EQ(lp.single.m_nCurSel, -1);
  EXPECT_EQ(lp.current2.n, 0);
}

TEST(ListEditor, RestoreSelAfterRefillsAndTopRowAfterScroll) {
  V<ListRec> many;
  for (int i = 0; i < 40; ++i) many.push_back(ListRec{i, 0});
  ListPage lp(many, Recs({0}), 0, 99);
  ASSERT_TRUE(lp.Open());
  HWND list = lp.page.Item(40);
  // A scroll-bar drag ends with SB_ENDSCROLL: the row on top then is kept.
  SendMessageA(list, LB_SETTOPINDEX, 12, 0);
  SendMessageA(list, WM_VSCROLL, SB_ENDSCROLL, 0);
  EXPECT_EQ(lp.multi.m_nTop, 12);
  lp.Pick({14});
  ASSERT_EQ(lp.multi.Insert(), 1);
  EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 12);
  // A refill keeps the flagged rows and the caret.
  lp.Pick({14, 16});
  lp.multi.Fill();
  lp.multi.RestoreSel();
  EXPECT_EQ(SendMessageA(list, LB_GETSEL, 14, 0), 1);
  EXPECT_EQ(SendMessageA(list, LB_GETSEL, 16, 0), 1);
  EXPECT_EQ(SendMessageA(list, LB_GETSEL, 15, 0), 0);
  EXPECT_EQ(lp.multi.GetCaret(), 14);
  // With every flag gone the saved selection comes back.
  for (int& f : lp.multi.m_vSel) f = 0;
  lp.multi.RestoreSel();
  EXPECT_EQ(lp.multi.CountSelected(), 2);
}

// A refill after the records were shortened elsewhere (an undo, another window), then a
// Shift+click as a person makes it: the range runs from the row the list shows selected,
// and what the list box highlights is what the list copies.
TEST(ListEditor, ShiftClickAfterARefillThatShortensTheList) {
  struct Case {
    const char* name;
    std::initializer_list<int> picked;
    int click;
    std::vector<int> selected;
  };
  const Case cases[] = {
      {"the anchor stays", {2}, 4, {2, 3, 4}},
      {"the anchor went with the last records", {8}, 3, {0, 1, 2, 3}},
      {"one of the flagged rows went", {1, 9}, 3, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    ListPage lp(Recs({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), Recs({0}), 0, 20);
    ASSERT_TRUE(lp.Open());
    lp.Pick(c.picked);
    lp.work.resize(5);
    lp.multi.Fill();
    lp.multi.RestoreSel();
    HWND list = lp.page.Item(40);
    const int height = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(4, c.click * height + height / 2));
    SendMessageA(list, WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(4, c.click * height + height / 2));
    lp.multi.OnSelChange();  // the page's answer to the list box's notice
    std::vector<int> shown;
    for (int row = 0; row < static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)); ++row) {
      if (SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(row), 0) > 0) shown.push_back(row);
    }
    EXPECT_EQ(shown, c.selected) << c.name;
    EXPECT_EQ(lp.multi.CountSelected(), static_cast<int>(c.selected.size())) << c.name;
    ASSERT_EQ(lp.multi.Copy(), 1) << c.name;
    EXPECT_EQ(Ns(lp.multi.m_vClipboard), c.selected) << c.name;
  }
}

TEST(ListEditor, SelectAtPointUsesTheRowHeight) {
  ListPage lp(Recs({0, 1, 2, 3}), Recs({0}), 0, 9);
  ASSERT_TRUE(lp.Open());
  HWND list = lp.page.Item(40);
  POINT origin{0, 0};
  ClientToScreen(list, &origin);
  int h = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(h, 0);
  POINT p{origin.x + 5, origin.y + 0};
  ASSERT_EQ(lp.multi.SelectAtPoint(&p), 1);
  EXPECT_EQ(lp.multi.m_nCurSel, 0);
  p.y = origin.y + h - 1;  // last pixel of row 0
  ASSERT_EQ(lp.multi.SelectAtPoint(&p), 1);
  EXPECT_EQ(lp.multi.m_nCurSel, 0);
  p.y = origin.y + h;  // first pixel of row 1
  ASSERT_EQ(lp.multi.SelectAtPoint(&p), 1);
  EXPECT_EQ(lp.multi.m_nCurSel, 1);
  EXPECT_EQ(lp.current.n, 1);
  EXPECT_EQ(GetFocus(), list);
  // A row inside a multiple selection keeps it; another row selects only itself.
  lp.Pick({1, 3});
  p.y = origin.y + 3 * h + 1;
  ASSERT_EQ(lp.multi.SelectAtPoint(&p), 1);
  EXPECT_EQ(lp.multi.CountSelected(), 2);
  p.y = origin.y + 2 * h + 1;
  ASSERT_EQ(lp.multi.SelectAtPoint(&p), 1);
  EXPECT_EQ(lp.multi.CountSelected(), 1);
  // Below the last row (the end line is row 4) and outside the window: nothing.
  p.y = origin.y + 5 * h + 1;
  EXPECT_EQ(lp.multi.SelectAtPoint(&p), 0);
  POINT outside{origin.x - 20, origin.y};
  EXPECT_EQ(lp.multi.SelectAtPoint(&outside), 0);
}

TEST(ListEditor, AcceleratorsOnlyWithTheFocusAndOneCommandPerKey) {
  ListPage lp(Recs({1, 2}), Recs({0}), 0, 9);
  ASSERT_TRUE(lp.Open());
  HWND list = lp.page.Item(40);
  // Without page ids the editable form's: Ctrl+I inserts, Delete deletes, once.
  EXPECT_EQ(lp.multi.m_nAccelId[LIST_APPEND], 0);
  EXPECT_EQ(lp.multi.m_nAccelId[LIST_CLEAR], 0);
  SetFocus(lp.page.Item(42));
  EXPECT_EQ(lp.multi.OnAccelCommand(40033), 0) << "not focused";
  EXPECT_EQ(lp.work.Size(), 2);
  SetFocus(list);
  EXPECT_EQ(lp.multi.OnAccelCommand(40033), 1);
  EXPECT_EQ(lp.work.Size(), 3);
  EXPECT_EQ(lp.multi.OnAccelCommand(0), 0);
  EXPECT_EQ(lp.multi.OnAccelCommand(40038), 0) << "a popup id is no accelerator";
  EXPECT_EQ(lp.multi.OnMenuCommand(40043), 1);
  EXPECT_EQ(lp.work.Size(), 2);

  // The key handler sends one WM_COMMAND per key to the owner.
  std::vector<WPARAM> sent;
  lp.page.m_Ctrls.clear();
  WNDPROC original = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(lp.page.m_hWnd, GWLP_WNDPROC));
  static std::vector<WPARAM>* s_sent;
  static WNDPROC s_original;
  s_sent = &sent;
  s_original = original;
  SetWindowLongPtrA(lp.page.m_hWnd, GWLP_WNDPROC,
                    reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                      if (m == WM_COMMAND) s_sent->push_back(w);
                      return CallWindowProcA(s_original, h, m, w, l);
                    }));
  lp.multi.OnKeyDown(VK_DELETE, 0, 0);
  lp.multi.OnKeyDown('I', 0, 0);  // Ctrl not held
  lp.multi.OnKeyDown('I', 0, 1);
  SetWindowLongPtrA(lp.page.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
  EXPECT_EQ(sent, (std::vector<WPARAM>{40032, 40033}));
}

TEST(ListEditor, AcceleratorAndMenuSetsByFormAndType) {
  ListPage lp(Recs({1, 2}), Recs({0}), 0, 9);
  ASSERT_TRUE(lp.Open());
  struct Case {
    int mode, type;
    WORD accel, menu;
    WORD paste, append, insert, clear, del;
    WORD menuPaste, menuClear, menuDelete;
  };
  const Case cases[] = {
      {0, 2, 106, 113, 40017, 40013, 0, 40018, 0, 40105, 40113, 0},
      {0, 3, 107, 114, 40027, 40023, 0, 40028, 0, 40110, 40114, 0},
      {0, 4, 111, 176, 40096, 40092, 0, 40097, 0, 40117, 40118, 0},
      {1, 1, 108, 115, 40007, 0, 40033, 0, 40032, 40040, 0, 40043},
      {1, 2, 110, 116, 40017, 0, 40034, 0, 40035, 40105, 0, 40107},
      {1, 3, 109, 117, 40027, 0, 40036, 0, 40037, 40110, 0, 40112},
      {1, 4, 112, 177, 40096, 0, 40101, 0, 40102, 40117, 0, 40120},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(lp.multi.SetAccelMenu(c.accel, c.menu, c.mode, c.type), 1) << c.accel;
    EXPECT_EQ(lp.multi.m_nAccelId[LIST_PASTE], c.paste);
    EXPECT_EQ(lp.multi.m_nAccelId[LIST_APPEND], c.append);
    EXPECT_EQ(lp.multi.m_nAccelId[LIST_INSERT], c.insert);
    EXPECT_EQ(lp.multi.m_nAccelId[LIST_CLEAR], c.clear);
    EXPECT_EQ(lp.multi.m_nAccelId[LIST_DELETE], c.del);
    EXPECT_EQ(lp.multi.m_nMenuId[LIST_PASTE], c.menuPaste);
    // The popup holds the ids the list answers, and the table the keys.
    ASSERT_NE(lp.multi.m_hPopup, nullptr) << c.menu;
    std::vector<UINT> items;
    for (int i = 0; i < GetMenuItemCount(lp.multi.m_hPopup); ++i) {
      UINT id = GetMenuItemID(lp.multi.m_hPopup, i);
      if (id != 0 && id != 0xFFFFFFFFu) items.push_back(id);
    }
    std::vector<UINT> expected{lp.multi.m_nMenuId[0], lp.multi.m_nMenuId[1], lp.multi.m_nMenuId[2]};
    if (c.mode == 0) expected.push_back(c.menuClear);
    if (c.mode == 1) expected.insert(expected.end(), {lp.multi.m_nMenuId[LIST_INSERT], c.menuDelete});
    EXPECT_EQ(items, expected) << c.menu;
    EXPECT_NE(lp.page.m_Accels.back().first, nullptr) << c.accel;
    EXPECT_EQ(lp.page.m_Accels.back().second, lp.page.Item(40));
    // Each key of the table sends the id the list answers for its command: Ctrl+X, C, V,
    // Ctrl+I (append or insert) and Delete (clear or delete).
    const UiAccelTemplate* table = UiFindAccelTemplate(nullptr, MAKEINTRESOURCEA(c.accel));
    ASSERT_NE(table, nullptr) << c.accel;
    const WORD* ids = lp.multi.m_nAccelId;
    const std::vector<std::pair<WORD, WORD>> keys = {{'X', ids[LIST_CUT]},
                                                     {'C', ids[LIST_COPY]},
                                                     {'V', ids[LIST_PASTE]},
                                                     {'I', c.mode == 0 ? ids[LIST_APPEND] : ids[LIST_INSERT]},
                                                     {VK_DELETE, c.mode == 0 ? ids[LIST_CLEAR] : ids[LIST_DELETE]}};
    ASSERT_EQ(table->entryCount, keys.size()) << c.accel;
    for (const auto& [key, id] : keys) {
      bool found = false;
      for (WORD e = 0; e < table->entryCount; ++e) {
        if (table->entries[e].key != key) continue;
        found = true;
        EXPECT_EQ(table->entries[e].cmd, id) << c.accel << " key " << key;
        EXPECT_NE(id, 0) << c.accel << " key " << key;
      }
      EXPECT_TRUE(found) << c.accel << " key " << key;
    }
  }
  // The fixed-size form of type 1 sends its keys through the stage window's own table:
  // its popup alone belongs to the list.
  ASSERT_EQ(lp.multi.SetPopupMenu(112, 0, 1), 1);
  std::vector<UINT> fixed1;
  for (int i = 0; i < GetMenuItemCount(lp.multi.m_hPopup); ++i) {
    UINT id = GetMenuItemID(lp.multi.m_hPopup, i);
    if (id != 0 && id != 0xFFFFFFFFu) fixed1.push_back(id);
  }
  EXPECT_EQ(fixed1, (std::vector<UINT>{40038, 40039, 40040, 40041}));
  EXPECT_EQ(std::vector<UINT>(lp.multi.m_nMenuId, lp.multi.m_nMenuId + LIST_COMMANDS),
            (std::vector<UINT>{40038, 40039, 40040, 0, 0, 40041, 0}));
  // An unknown form leaves the ids as they were.
  bool shown = false;
  UiSetModalScript([&](UiModalLoop& loop) {
    shown = loop.kind == UiModalKind::MessageBox;
    return true;
  });
  EXPECT_EQ(lp.multi.SetAccel(108, 2, 1), 0);
  UiSetModalScript(nullptr);
  EXPECT_EQ(lp.multi.m_nAccelId[LIST_DELETE], 40102);
  (void)shown;
}

TEST(ListEditor, PopupThroughTheModalScriptRunsTheCommand) {
  ListPage lp(Recs({1, 2}), Recs({0}), 0, 9);
  ASSERT_TRUE(lp.Open());
  ASSERT_EQ(lp.multi.SetPopupMenu(115, 1, 1), 1);
  HWND list = lp.page.Item(40);
  POINT origin{5, 2};
  ClientToScreen(list, &origin);
  ASSERT_EQ(lp.multi.SelectAtPoint(&origin), 1);
  UiSetModalScript([](UiModalLoop& loop) {
    if (loop.kind != UiModalKind::PopupMenu) return false;
    loop.pick = 40043;  // "削除"
    return true;
  });
  UINT picked = static_cast<UINT>(
      TrackPopupMenu(lp.multi.m_hPopup, TPM_RETURNCMD, origin.x, origin.y, 0, lp.page.m_hWnd, nullptr));
  UiSetModalScript(nullptr);
  EXPECT_TRUE(UiTakeModalScriptFailures().empty());
  ASSERT_EQ(picked, 40043u);
  EXPECT_EQ(lp.multi.OnMenuCommand(picked), 1);
  EXPECT_EQ(Ns(lp.work), (std::vector<int>{2}));
}

TEST(ListEditor, OneSubclassAfterASecondAttachAndTheOwnProcedureBackAfterDestruction) {
  ListPage lp(Recs({1}), Recs({0}));
  ASSERT_TRUE(lp.Open());
  HWND list = lp.page.Item(40);
  WNDPROC own = lp.multi.m_lpPrevProc;
  LONG_PTR installed = GetWindowLongPtrA(list, GWLP_WNDPROC);
  lp.multi.Attach(&lp.page, &lp.multi.bind);
  EXPECT_EQ(lp.multi.m_lpPrevProc, own);
  EXPECT_EQ(GetWindowLongPtrA(list, GWLP_WNDPROC), installed);
  // Minimum 0 without an end line always allows an empty selection.
  EXPECT_EQ(lp.single.m_bSelOptional, 1);
  // WM_DESTROY puts the list box's own procedure back before it reaches it.
  SendMessageA(list, WM_DESTROY, 0, 0);
  EXPECT_EQ(GetWindowLongPtrA(list, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(own));
  EXPECT_EQ(GetPropA(list, "CTRL_LIST_CLASS"), nullptr);
}

}  // namespace
