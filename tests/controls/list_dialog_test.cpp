/*
 * Tests the list control's edit and insert commands that open a dialog, the filter that picks out
 * change notifications, and the helpers that step through records with wrap-around. A fake runner
 * stands in for the dialogs: the list calls it through the globally installed runner pointer, and
 * it logs the request, samples a watched window and alters the record it was handed. Each dialog
 * test builds a page, opens it, selects a row and then compares the return value, the log and the
 * working records. The stepping tests use a fake page whose call log shows the order of store,
 * load and redraw.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/list.h"
#include "controls/notify.h"
#include "controls/page_step.h"
#include "list_fixture.h"
#include "page_fixture.h"

namespace {

// A dialog runner that answers with a set end code and notes what it was asked, and how
// the other windows stood meanwhile.
struct FakeRunner : iListDialogRunner {
  int endCode = 1;
  std::vector<sListDialogRequest> requests;
  HWND watched = nullptr;
  // Stays -1 until a dialog runs with a watched window, so an expected 0 also proves that the
  // runner was reached.
  int visibleDuring = -1, enabledDuring = -1;
  ListRec* edit = nullptr;  // what the dialog did to its record
  int RunListDialog(const sListDialogRequest& request) override {
    requests.push_back(request);
    if (watched) {
      visibleDuring = IsWindowVisible(watched) ? 1 : 0;
      enabledDuring = IsWindowEnabled(watched) ? 1 : 0;
    }
    // Written whatever the end code is. The 77 lets a test see that the row text was rebuilt from
    // the record after the dialog closed.
    if (request.lpContext && request.lpContext->lpRecord) static_cast<ListRec*>(request.lpContext->lpRecord)->n = 77;
    return endCode;
  }
};

struct DialogPage {
  cTestPage page;
  cCtrlListItem<ListRec> list;
  V<ListRec> work;
  FakeRunner runner;

  explicit DialogPage(std::initializer_list<int> ns, int max = 8) {
    for (int n : ns) work.push_back(ListRec{n});
    // Numbered rows, minimum 0, no hidden entry and an end line. With records {1, 2} the rows are
    // "1 r1", "2 r2" and the end line at row 2.
    list.bind.Set(40, nullptr, &work, nullptr, 1, ListRecText, 1, 0, max, 0, 1, 0);
    // The lambda keeps this, and the runner is installed by address, so a DialogPage must not be
    // copied or moved once built.
    page.attach = [this](cTestPage& p) { list.Attach(&p, &list.bind); };
    SetListDialogRunner(&runner);
  }
  // The runner is a member, so the global pointer has to be cleared before it dies with the page.
  ~DialogPage() { SetListDialogRunner(nullptr); }
  std::vector<int> Ns() const {
    std::vector<int> out;
    for (const ListRec& r : work) out.push_back(r.n);
    return out;
  }
};

TEST(ListDialogs, EditOpensOnlyOnARecordAndRefillsWhenConfirmed) {
  DialogPage d({1, 2});
  ASSERT_TRUE(d.page.Open(901));
  sEditContext context;
  // The end line: nothing opens, and the last action still says edit.
  d.list.SelectOnly(2, 0);
  EXPECT_EQ(d.list.EditCurrent(205, &context, nullptr, 0, 1, nullptr), 0);
  EXPECT_EQ(d.list.m_nLastOp, LIST_OP_EDIT);
  EXPECT_TRUE(d.runner.requests.empty());
  // A record: the context's record is edited and the row shows it.
  d.list.SelectOnly(1, 0);
  context.lpRecord = &d.work[1];
  EXPECT_EQ(d.list.EditCurrent(205, &context, nullptr, 0, 1, nullptr), 1);
  ASSERT_EQ(d.runner.requests.size(), 1u);
  // Refers into the vector, so it must not be used after the next EditCurrent that opens a dialog:
  // the push_back there may move the elements.
  const sListDialogRequest& r = d.runner.requests[0];
  EXPECT_EQ(r.nDialogId, 205);
  EXPECT_EQ(r.lpParent, &d.page);
  EXPECT_EQ(r.lpHandedOn, &d.list) << "pass-self hands the list on";
  char row[64] = {};
  SendMessageA(d.page.Item(40), LB_GETTEXT, 1, reinterpret_cast<LPARAM>(row));
  // The 2 is the row number, index 1 counted from one; r77 is ListRecText on the value the runner
  // wrote.
  EXPECT_STREQ(row, "2 r77");
  // A handed-on object wins over the list itself.
  int other = 0;
  d.list.EditCurrent(204, &context, nullptr, 0, 1, &other);
  EXPECT_EQ(d.runner.requests.back().lpHandedOn, &other);
  // No runner installed: nothing opens.
  SetListDialogRunner(nullptr);
  EXPECT_EQ(d.list.EditCurrent(205, &context, nullptr, 0, 0, nullptr), 0);
}

TEST(ListDialogs, HiddenOrDisabledWindowsComeBackWhateverTheEndCode) {
  DialogPage d({1});
  ASSERT_TRUE(d.page.Open(901));
  HWND other = d.page.Item(42);
  // The list holds the address of the handle, not the handle, so other must outlive the calls
  // below.
  d.page.list.m_Windows.push_back(&other);
  d.runner.watched = other;
  for (int endCode : {0, 1}) {
    d.runner.endCode = endCode;
    // The third argument picks the treatment: 1 hides the windows while the dialog runs, 2
    // disables them.
    d.list.EditCurrentItem(136, &d.page.list, 1, 1);
    EXPECT_EQ(d.runner.visibleDuring, 0);
    EXPECT_TRUE(IsWindowVisible(other));
    d.list.EditCurrentItem(136, &d.page.list, 2, 1);
    EXPECT_EQ(d.runner.enabledDuring, 0);
    EXPECT_TRUE(IsWindowEnabled(other));
  }
}

TEST(ListDialogs, InsertThenCancelRemovesTheNewRowAndConfirmSelectsThePreviousOne) {
  DialogPage d({1, 2, 3});
  ASSERT_TRUE(d.page.Open(901));
  d.list.SelectOnly(1, 0);
  d.runner.endCode = 0;
  EXPECT_EQ(d.list.InsertAndEditItem(136, nullptr, 0, 1), 0);
  EXPECT_EQ(d.Ns(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(d.list.m_nLastOp, LIST_OP_INSERT);
  d.list.SelectOnly(1, 0);
  d.runner.endCode = 1;
  EXPECT_EQ(d.list.InsertAndEditItem(136, nullptr, 0, 1), 1);
  // The new record goes in at row 1, ahead of the current record 2, and pushes that one to row 2.
  // It keeps its default 0.
  EXPECT_EQ(d.Ns(), (std::vector<int>{1, 0, 2, 3}));
  EXPECT_EQ(d.list.GetCurIndex(), 2) << "the row current before the insert is current again";
  EXPECT_EQ(d.list.CountSelected(), 1);
}

TEST(ListDialogs, RefusedInsertOpensNothing) {
  DialogPage full({1, 2}, 2);
  ASSERT_TRUE(full.page.Open(901));
  // The result is 1, the same as for a confirmed insert, so the refusal shows only in the empty
  // request log and the unchanged size.
  EXPECT_EQ(full.list.InsertAndEditItem(136, nullptr, 0, 1), 1);
  EXPECT_TRUE(full.runner.requests.empty());
  EXPECT_EQ(full.work.Size(), 2);
}

TEST(ListDialogs, ChangeNotificationsByKind) {
  struct Case {
    int kind;
    WORD code;
    bool change;
  };
  // BN_CLICKED is 0 too, so the last three rows show that the control's kind decides and not the
  // code alone.
  const Case cases[] = {
      {CTRL_BUTTON, BN_CLICKED, true},
      {CTRL_CHECK, BN_CLICKED, true},
      {CTRL_EDITVAL, EN_CHANGE, true},
      {CTRL_EDIT, EN_CHANGE, true},
      {CTRL_EDIT, EN_KILLFOCUS, false},
      {CTRL_COMBO, CBN_SELCHANGE, true},
      {CTRL_COMBO, CBN_DROPDOWN, false},
      {CTRL_LIST, LBN_SELCHANGE, true},
      {CTRL_LIST, LBN_DBLCLK, false},
      {CTRL_CANVAS, 0, false},
      {6, 0, false},
      {CTRL_SLIDER, 0, false},
  };
  for (const Case& c : cases) {
    cCtrlNotify<int> filter;
    filter.Set(c.kind, 1089, nullptr);
    EXPECT_EQ(filter.IsChangeNotify(MAKEWPARAM(1089, c.code)), c.change) << c.kind << " " << c.code;
    // The low word carries the control id: the same code from a neighbouring id must not count.
    EXPECT_FALSE(filter.IsChangeNotify(MAKEWPARAM(1090, c.code)));
  }
}

// A data page over a palette of records, as the flow and block pages are.
struct FakeDataPage {
  V<ListRec>* palette = nullptr;
  ListRec copy;
  int typed = 0;  // what the person typed into the page's controls
  std::vector<std::string> calls;
  V<ListRec>* Palette() { return palette; }
  const ListRec& Copy() const { return copy; }
  void SetRecord(ListRec* r) {
    copy = *r;
    calls.push_back("set");
  }
  // Changes the page's copy only. The palette gets the value only if the step itself writes Copy()
  // back.
  void CtrlToData() {
    copy.n = typed;
    calls.push_back("store");
  }
  void DataToCtrl() { calls.push_back("fill"); }
  void Redraw() { calls.push_back("redraw"); }
};

TEST(PageStep, WrapsWritesTheEditBackAndNeverReachesEntryZero) {
  struct Case {
    int size, index, step, expected;
  };
  // Entry 0 is skipped, so size 5 steps through 1..4: back from 1 gives 4, on from 4 gives 1. With
  // size 2 the step lands on entry 1 again and still counts as done.
  const Case cases[] = {{5, 1, -1, 4}, {5, 4, 1, 1}, {5, 2, 1, 3}, {2, 1, 1, 1}, {2, 1, -1, 1}};
  for (const Case& c : cases) {
    V<ListRec> palette(static_cast<size_t>(c.size));
    FakeDataPage page;
    page.palette = &palette;
    page.typed = 55;
    ListRec* record = &palette[static_cast<size_t>(c.index)];
    int index = c.index;
    ASSERT_EQ(MovePageRecord(&record, &index, c.step, &page, nullptr), 1);
    EXPECT_EQ(index, c.expected);
    EXPECT_EQ(record, &palette[static_cast<size_t>(c.expected)]);
    EXPECT_EQ(palette[static_cast<size_t>(c.index)].n, 55) << "the edit stays in the list";
    // Store has to come before set, because SetRecord overwrites the copy and the typed 55 would
    // be lost.
    EXPECT_EQ(page.calls, (std::vector<std::string>{"store", "set", "fill", "redraw"}));
  }
  // Only entry 0: no step and nothing written.
  V<ListRec> palette(1);
  FakeDataPage page;
  page.palette = &palette;
  page.typed = 9;
  ListRec* record = &palette[0];
  int index = 1;
  EXPECT_EQ(MovePageRecord(&record, &index, 1, &page, nullptr), 0);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(palette[0].n, 0);
  EXPECT_TRUE(page.calls.empty());
}

TEST(PageStep, NumberLabel) {
  cTestPage page;
  ASSERT_TRUE(page.Open(901));
  SetNoText(page.Item(42), 12);
  EXPECT_EQ(page.Text(42), "No.12");
  SetNoText(nullptr, 3);  // no label: nothing
}

TEST(StepWrap, WrapsInsideItsRangeAndNeverStepsAnEmptyOne) {
  struct Case {
    int index, step, first, last, expected;
  };
  // Both bounds are inclusive: 1 - 1 falls below first and gives 5, 5 + 1 passes last and gives 1.
  // A last below first means an empty range, which leaves the index alone.
  const Case cases[] = {
      {1, -1, 1, 5, 5}, {5, 1, 1, 5, 1},  {3, 1, 1, 5, 4},
      {3, -1, 1, 5, 2}, {1, 1, 1, 1, 1},  {1, -1, 1, 1, 1},  // one real entry: stays
      {1, 1, 1, 0, 1},  {1, -1, 1, 0, 1},                    // only entry 0: no step
  };
  for (const Case& c : cases) {
    int index = c.index;
    EXPECT_EQ(StepWrap(&index, c.step, c.first, c.last), c.expected);
    EXPECT_EQ(index, c.expected) << c.index << " " << c.step << " " << c.first << ".." << c.last;
  }
}

}  // namespace
