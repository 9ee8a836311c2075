// The page engine: rows bound to a record in attach order, each rule kind as the controls
// show it after a person's change, the hooks, the stepping buttons over a palette, and
// the modal page's OK, Cancel, Esc and close box. Pages run modally; the modal script acts
// as the person inside the page's loop.
#include "editor/pages/page_engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/page_step.h"
#include "data/database/database.h"
#include "data/flow/edshot.h"
#include "editor/pages/page_base.h"
#include "platform/core/msgbox.h"
#include "platform/gfx/dib.h"
#include "platform/ui/dialog.h"
#include "platform/ui/modal_script.h"
#include "support/modal_run.h"

extern const UiResourceModule g_resPagesTest;
extern const UiResourceModule g_resEditor;

namespace {

constexpr WORD kPage = 950;
constexpr WORD kEditA = 10, kSpinA = 11, kEditB = 12, kSpinB = 13;
constexpr WORD kComboA = 20, kComboB = 21, kComboC = 22;
constexpr WORD kCheckA = 30, kCheckB = 31;
constexpr WORD kLabel = 40, kNumber = 41, kText = 42, kComputed = 14, kComputedSpin = 15, kCanvas = 60;
constexpr WORD kPrev = 50, kNext = 51, kOther = 52;
constexpr WORD kTrack = 70, kTrackEdit = 71;

// The last entry of each table is not an item: kLetters has four entries but fills a combo with 3,
// and kDigits has six but gives 5.
const cStr kThree[] = {"zero", "one", "two", ""};
const cStr kFour[] = {"zero", "one", "two", "three", ""};
const cStr kLetters[] = {"a", "b", "c", ""};
const cStr kDigits[] = {"1", "2", "3", "4", "5", ""};

// The tests fill this by position, so the order of the fields matters. Rec{12, -7, 2, 3, 1, 1, 0}
// means a 12, b -7, kindA 2, kindB 3, listed 1, checkA 1 and checkB 0, with computed left at its
// default 0. A field inserted in the middle would shift the values in every such list.
struct Rec {
  int32_t a = 0;
  int16_t b = 0;
  int8_t kindA = 0;
  int8_t kindB = 0;
  int16_t listed = 0;
  BYTE checkA = 0;
  BYTE checkB = 0;
  int16_t computed = 0;
  // Compares every field, so a test that expects an untouched record also catches a stray write to
  // a field it never edits.
  bool operator==(const Rec&) const = default;
};

// A record page over a Rec, with what each test adds to its rows.
class TestPage : public cRecordPage {
 public:
  // Not owned. The rows are bound to the addresses of its fields, so the record has to outlive the
  // page; the tests declare it first.
  Rec* rec;
  // Called once the page is up, if set. It lets a test add a rule after the rows have been
  // attached.
  std::function<void(TestPage&)> shown;
  int updates = 0;

  explicit TestPage(Rec* r) : rec(r) { Bind(kPage, nullptr, nullptr, nullptr, 0); }
  // The usual rows: two edits, three combos, two checks.
  void StandardRows() {
    m_Rows.Edit(kEditA, &rec->a, -100, 100, kSpinA, 1);
    // The limits and the step are given in the field's own type, int16_t here against the int32_t
    // of the row above.
    m_Rows.Edit(kEditB, &rec->b, static_cast<int16_t>(-100), static_cast<int16_t>(100), kSpinB,
                static_cast<int16_t>(1));
    m_Rows.Check(kCheckA, &rec->checkA);
    m_Rows.Check(kCheckB, &rec->checkB);
    m_Rows.Combo(kComboA, &rec->kindA, kThree, 0);
    m_Rows.Combo(kComboB, &rec->kindB, kFour, 0);
    m_Rows.Combo(kComboC, &rec->listed, kLetters, 0);
  }
  void OnShown() override {
    if (shown) shown(*this);
  }
  void UpdateCtrlState() override {
    // Counted before the base does the real work, so a test can compare the count before and after
    // an event and tell whether that event led to an update.
    ++updates;
    cRecordPage::UpdateCtrlState();
  }
};

// Runs the page with the script acting inside its loop: the page's result. With boxes,
// message boxes are expected (answered by default and recorded).
int RunPage(TestPage& page, const std::function<void(HWND)>& act, bool boxes = false) {
  return RunWithHands(page, &g_resPagesTest, &g_resEditor, kPage, act, boxes);
}

// A person's choice of a combo box item: selected, then the notification.
void Choose(HWND dlg, WORD id, int pos) {
  HWND combo = GetDlgItem(dlg, id);
  // CB_SETCURSEL does not send CBN_SELCHANGE to the parent, so without the message that follows
  // the page would never learn of the choice.
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(pos), 0);
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}
void Click(HWND dlg, WORD id) { UiModalPress(dlg, id); }
bool Enabled(HWND dlg, WORD id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }
int Sel(HWND dlg, WORD id) { return static_cast<int>(SendDlgItemMessageA(dlg, id, CB_GETCURSEL, 0, 0)); }
int Count(HWND dlg, WORD id) { return static_cast<int>(SendDlgItemMessageA(dlg, id, CB_GETCOUNT, 0, 0)); }
int Checked(HWND dlg, WORD id) { return static_cast<int>(SendDlgItemMessageA(dlg, id, BM_GETCHECK, 0, 0)); }
std::string Text(HWND dlg, WORD id) {
  char buffer[256] = {};
  GetDlgItemTextA(dlg, id, buffer, sizeof buffer);
  return buffer;
}
// Reads the control's own style bit. IsWindowVisible would also demand that the parents be
// visible, and so would mix the dialog's state into the answer.
bool Visible(HWND dlg, WORD id) { return (GetWindowLongA(GetDlgItem(dlg, id), GWL_STYLE) & WS_VISIBLE) != 0; }
void SetEditText(HWND dlg, WORD id, const char* text) {
  SetDlgItemTextA(dlg, id, text);
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, EN_UPDATE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}

TEST(PageEngine, RowsShowTheRecordAndOnlyOkStoresThem) {
  struct Case {
    const char* name;
    std::function<void(HWND)> end;
    int result;
    bool stored;
  };
  // Each case gets the same edits and differs only in how the page is ended, so a difference in
  // the record comes from the ending alone. 1000 is the button that stores, 1001 the one that
  // gives up.
  const Case cases[] = {
      {"OK", [](HWND d) { Click(d, 1000); }, IDOK, true},
      {"Cancel", [](HWND d) { Click(d, 1001); }, 0, false},
      {"Esc", [](HWND d) { SendMessageA(d, WM_COMMAND, IDCANCEL, 0); }, 0, false},
      {"close box", [](HWND d) { SendMessageA(d, WM_CLOSE, 0, 0); }, 0, false},
      // Enter without a default button of its own sends IDOK: nothing.
      {"IDOK then Cancel",
       [](HWND d) {
         // This message has to leave the page open. If it stored and closed, the result would be
         // IDOK and the record changed, and both checks after the run would fail.
         SendMessageA(d, WM_COMMAND, IDOK, 0);
         Click(d, 1001);
       },
       0, false},
  };
  for (const Case& c : cases) {
    Rec rec{12, -7, 2, 3, 1, 1, 0};
    const Rec before = rec;
    TestPage page(&rec);
    page.StandardRows();
    const int result = RunPage(page, [&](HWND d) {
      // Every row shows its field.
      EXPECT_EQ(Text(d, kEditA), "12");
      EXPECT_EQ(Text(d, kEditB), "-7");
      EXPECT_EQ(Sel(d, kComboA), 2);
      EXPECT_EQ(Sel(d, kComboB), 3);
      EXPECT_EQ(Sel(d, kComboC), 1);
      EXPECT_EQ(Checked(d, kCheckA), 1);
      // The person edits every row; nothing reaches the record yet.
      SetEditText(d, kEditA, "40");
      SetEditText(d, kEditB, "500");  // beyond the range: 100
      Choose(d, kComboA, 0);
      Choose(d, kComboC, 2);
      Click(d, kCheckA);
      Click(d, kCheckB);
      EXPECT_EQ(rec, before);
      c.end(d);
    });
    EXPECT_EQ(result, c.result) << c.name;
    if (c.stored) {
      // Field by field: a as typed, b 500 cut to 100, kindA chosen 0, kindB never touched and
      // still 3, listed chosen 2, checkA clicked from 1 to 0, checkB clicked from 0 to 1.
      EXPECT_EQ(rec, (Rec{40, 100, 0, 3, 2, 0, 1})) << c.name;
    } else {
      EXPECT_EQ(rec, before) << c.name;
    }
  }
}

// Each case adds its rules to the usual rows, then acts as the person while the page is open. The
// expectations at the top of an act describe the state right after opening, so they also prove
// that the rules run once before any change.
TEST(PageEngine, EachRuleKindKeepsTheControlsConsistent) {
  struct Case {
    const char* name;
    std::function<void(TestPage&)> rules;
    std::function<void(HWND, Rec&)> act;
  };
  const Case cases[] = {
      {"enable when checked",
       [](TestPage& p) {
         // The last argument turns the rule round. With the box clear at the start, the first
         // group is off and the second on; one click swaps them.
         p.m_Rows.EnableWhenChecked(kCheckA, {kEditA, kComboC});
         p.m_Rows.EnableWhenChecked(kCheckA, {kEditB}, true);
       },
       [](HWND d, Rec&) {
         EXPECT_FALSE(Enabled(d, kEditA));
         EXPECT_FALSE(Enabled(d, kSpinA)) << "an edit goes with its up-down control";
         EXPECT_FALSE(Enabled(d, kComboC));
         EXPECT_TRUE(Enabled(d, kEditB));
         Click(d, kCheckA);
         EXPECT_TRUE(Enabled(d, kEditA));
         EXPECT_TRUE(Enabled(d, kSpinA));
         EXPECT_TRUE(Enabled(d, kComboC));
         EXPECT_FALSE(Enabled(d, kEditB));
       }},
      {"enable by combo item",
       [](TestPage& p) {
         // A control named in any of the cases is enabled only while the chosen item's own case
         // lists it. Item 2 has an empty list and therefore disables every control the other cases
         // name.
         p.m_Rows.EnableByItem(kComboA, {{0, {kEditA}}, {1, {kEditB, kCheckB}}, {2, {}}});
       },
       [](HWND d, Rec&) {
         EXPECT_TRUE(Enabled(d, kEditA));
         EXPECT_FALSE(Enabled(d, kEditB));
         EXPECT_FALSE(Enabled(d, kCheckB));
         Choose(d, kComboA, 1);
         EXPECT_FALSE(Enabled(d, kEditA));
         EXPECT_TRUE(Enabled(d, kEditB));
         EXPECT_TRUE(Enabled(d, kCheckB));
         EXPECT_TRUE(Enabled(d, kCheckA)) << "a control no case names is left alone";
         Choose(d, kComboA, 2);
         EXPECT_FALSE(Enabled(d, kEditA));
         EXPECT_FALSE(Enabled(d, kEditB));
       }},
      {"disable and force",
       [](TestPage& p) {
         // The condition reads the combo as it is shown, not the record, so it holds as soon as
         // item 2 is chosen. The lambda keeps a reference to the page, which lives until the run
         // is over.
         p.m_Rows.DisableAndForce(
             kCheckB, [&p] { return p.m_Rows.ValueOf(kComboA) == 2; }, 1);
         p.m_Rows.DisableAndForce(
             kComboC, [&p] { return p.m_Rows.ValueOf(kComboA) == 2; }, 2);
       },
       [](HWND d, Rec& rec) {
         EXPECT_TRUE(Enabled(d, kCheckB));
         EXPECT_EQ(Checked(d, kCheckB), 0);
         Choose(d, kComboA, 2);
         EXPECT_FALSE(Enabled(d, kCheckB));
         EXPECT_EQ(Checked(d, kCheckB), 1);
         EXPECT_FALSE(Enabled(d, kComboC));
         EXPECT_EQ(Sel(d, kComboC), 2);
         EXPECT_EQ(rec.checkB, 0) << "forced is shown, stored on OK";
         Choose(d, kComboA, 0);
         EXPECT_TRUE(Enabled(d, kCheckB));
         EXPECT_EQ(Checked(d, kCheckB), 1) << "the forced state stays once released";
       }},
      {"relabel and re-range from a descriptor",
       [](TestPage& p) {
         // Choice 0: 1..20 "高さ" given 7; 1: 0..500 "％" given 200; 2: an empty range;
         // 3: no parameter.
         p.m_Rows.RangeFrom(kComboB, {kEditA}, {kLabel}, [](long long v, int) {
           // The values are: the parameter exists, its least and greatest value, its label,
           // whether a changed choice gives a value, and that value. Choice 3 only clears the
           // first of them.
           sRowRange r;
           if (v == 0) r = sRowRange{true, 1, 20, "高さ", true, 7};
           if (v == 1) r = sRowRange{true, 0, 500, "％", true, 200};
           if (v == 2) r = sRowRange{true, 1, 0, "空", false, 0};
           if (v == 3) r.bExists = false;
           return r;
         });
       },
       [](HWND d, Rec& rec) {
         // Opened on choice 3 (no parameter): disabled, the value kept.
         EXPECT_FALSE(Enabled(d, kEditA));
         EXPECT_EQ(Text(d, kEditA), "50");
         // The edit still shows 50 here. Merely cutting it to 1..20 would leave 20, so the 7
         // expected below can only be the value given by the choice.
         Choose(d, kComboB, 0);
         EXPECT_TRUE(Enabled(d, kEditA));
         EXPECT_EQ(Text(d, kLabel), "高さ");
         EXPECT_EQ(Text(d, kEditA), "7") << "a changed choice gives its value";
         SetEditText(d, kEditA, "30");
         EXPECT_EQ(Text(d, kEditA), "20") << "within the new range";
         Choose(d, kComboB, 1);
         EXPECT_EQ(Text(d, kEditA), "200");
         // 450 differs from the 200 that the choice gave, so the next check can tell a kept value
         // from a default.
         SetEditText(d, kEditA, "450");
         // An empty range: disabled, never a minimum above the maximum, the value kept.
         Choose(d, kComboB, 2);
         EXPECT_FALSE(Enabled(d, kEditA));
         EXPECT_EQ(Text(d, kEditA), "450");
         int lo = 0, hi = 0;
         // The message writes both limits through the pointers. The descriptor of choice 2 has 1
         // as its least and 0 as its greatest value, and that pair must not reach the up-down
         // control in this order.
         SendDlgItemMessageA(d, kSpinA, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
         EXPECT_LE(lo, hi);
         EXPECT_EQ(rec.a, 50);
       }},
      {"show by combo item",
       [](TestPage& p) {
         // Only one of the two controls gets a row; kText is left without, so the rule is tried on
         // both sorts.
         p.m_Rows.Label(kLabel);
         // The page opens on item 3, whose empty list hides both controls.
         p.m_Rows.ShowByItem(kComboB, {{1, {kLabel, kText}}, {2, {kText}}, {3, {}}});
       },
       [](HWND d, Rec&) {
         EXPECT_FALSE(Visible(d, kLabel));
         EXPECT_FALSE(Visible(d, kText));
         Choose(d, kComboB, 1);
         EXPECT_TRUE(Visible(d, kLabel));
         EXPECT_TRUE(Visible(d, kText)) << "a control without a row is shown as well";
         Choose(d, kComboB, 2);
         EXPECT_FALSE(Visible(d, kLabel));
         EXPECT_TRUE(Visible(d, kText));
         EXPECT_TRUE(Visible(d, kNumber)) << "a control no case names is left alone";
       }},
      {"a label computed from rows",
       [](TestPage& p) {
         p.m_Rows.TextFrom(kText, [&p] {
           return "A+B=" + std::to_string(static_cast<int>(p.m_Rows.ValueOf(kEditA) + p.m_Rows.ValueOf(kEditB)));
         });
       },
       [](HWND d, Rec&) {
         EXPECT_EQ(Text(d, kText), "A+B=50");
         SetEditText(d, kEditB, "-8");
         EXPECT_EQ(Text(d, kText), "A+B=42") << "from what the edits show, before OK";
       }},
      {"a value computed from another row in a disabled edit",
       [](TestPage& p) {
         // The range 1..9999 also bounds what is shown for a computed value: a time of 0 appears
         // as 1.
         p.m_Rows.Edit(kComputed, &p.rec->computed, int16_t{1}, int16_t{9999}, kComputedSpin, int16_t{1});
         // The sword types of B's choices: 45 in two frames, none, 20000 in two (summed
         // at most 9999), 7.
         static cDatabase db;
         // The rule below runs long after this lambda has returned, so db is static rather than a
         // plain local. Being static it keeps its contents, and is emptied before it is filled.
         db.m_vSwordType.clear();
         for (const std::vector<int32_t>& times :
              std::vector<std::vector<int32_t>>{{20, 25}, {}, {10000, 10000}, {7}}) {
           cDbSwordType type;
           // Leaves only the times listed above in the sum, whatever frames a new type may start
           // with.
           type.m_vFrame.clear();
           for (int32_t t : times) {
             cDbSwordFrame frame;
             frame.m_nTime = t;
             type.m_vFrame.push_back(frame);
           }
           db.m_vSwordType.push_back(type);
         }
         // The item of combo B is the index of the sword type: 0 gives 20 + 25 = 45, 1 has no
         // frames, 2 reaches the limit, and 3, on which the page opens, gives 7.
         p.m_Rows.ShowComputed(kComputed,
                               [&p] { return db.GetSwordTime(static_cast<int>(p.m_Rows.ValueOf(kComboB))); });
       },
       [](HWND d, Rec& rec) {
         EXPECT_FALSE(Enabled(d, kComputed));
         EXPECT_EQ(Text(d, kComputed), "7");
         Choose(d, kComboB, 0);
         EXPECT_EQ(Text(d, kComputed), "45");
         Choose(d, kComboB, 1);
         EXPECT_EQ(Text(d, kComputed), "1") << "a time of 0 shows the least time";
         Choose(d, kComboB, 2);
         EXPECT_EQ(Text(d, kComputed), "9999");
         EXPECT_FALSE(Enabled(d, kComputedSpin));
         EXPECT_EQ(rec.computed, 0) << "shown, stored only on OK";
       }},
      {"refill a combo from another",
       [](TestPage& p) {
         p.m_Rows.RefillFrom(kComboA, kComboC, [](long long v) {
           sRowItems items;
           items.lpTable = v == 1 ? kDigits : kLetters;
           // The value of the first item; an item's value is this plus its position. Value 1 is
           // position 1 among the letters but position 0 among the digits, and the digit at
           // position 4 has the value 5. Back among the letters, whose values are 0..2, 5 goes to
           // 2.
           items.nFirst = v == 1 ? 1 : 0;
           // For item 2 the list and its selection stay as they are.
           items.bKeep = v == 2;
           return items;
         });
       },
       [](HWND d, Rec& rec) {
         EXPECT_EQ(Count(d, kComboC), 3);
         EXPECT_EQ(Sel(d, kComboC), 1);  // "b", value 1
         Choose(d, kComboA, 1);
         // Digits from 1: the value 1 is "1" now; the field waits for OK.
         EXPECT_EQ(Count(d, kComboC), 5);
         EXPECT_EQ(Sel(d, kComboC), 0);
         Choose(d, kComboC, 4);  // "5"
         Choose(d, kComboA, 0);
         // Back to three letters: the chosen 5 goes to the nearest item.
         EXPECT_EQ(Count(d, kComboC), 3);
         EXPECT_EQ(Sel(d, kComboC), 2);
         Choose(d, kComboA, 2);
         EXPECT_EQ(Count(d, kComboC), 3) << "kept";
         EXPECT_EQ(rec.listed, 1);
       }},
  };
  for (const Case& c : cases) {
    // The common start: a 50, b 0, combo A on 0, combo B on 3, combo C on 1, both boxes clear.
    // Every case ends with Cancel, so the record can be checked for these values at any point of
    // an act.
    Rec rec{50, 0, 0, 3, 1, 0, 0};
    TestPage page(&rec);
    page.StandardRows();
    c.rules(page);
    SCOPED_TRACE(c.name);
    RunPage(page, [&](HWND d) {
      c.act(d, rec);
      Click(d, 1001);
    });
  }
}

// A preview canvas is drawn when the page opens and again only after a change of a row it
// names; what it draws stays in its back buffer, which paints the control.
TEST(PageEngine, PreviewRedrawsAfterChangesOfItsRowsOnly) {
  Rec rec{50, 0, 0, 3, 1, 0, 0};
  TestPage page(&rec);
  page.StandardRows();
  cCtrlCanvas& canvas = page.m_Rows.Canvas(kCanvas, 32, 32);
  int draws = 0;
  page.m_Rows.Preview(kCanvas, {kEditA, kComboA}, [&](cBitmapDC& back) {
    ++draws;
    // The colour carries the value, so reading one dot shows which value was drawn. RGB puts red
    // in the low byte, while the read-back below takes it from bit 16 upwards: 50 goes in as 0x32
    // and comes back from 0x320000 as 50.
    back.Clear(RGB(static_cast<int>(page.m_Rows.ValueOf(kEditA)), 0, 0));
  });
  // The red of the back buffer's first dot.
  auto red = [&] { return static_cast<int>(DibGetPixelRGB(canvas.m_Back.hBitmap, 0, 0) >> 16); };
  RunPage(page, [&](HWND d) {
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(red(), 50);
    SetEditText(d, kEditA, "60");
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(red(), 60);
    // One change each of an edit, a combo and a check box that the preview does not name; the
    // count must stay at 2 through all three.
    SetEditText(d, kEditB, "9");
    Choose(d, kComboB, 1);
    Click(d, kCheckA);
    EXPECT_EQ(draws, 2) << "rows it does not name";
    // The combo does not affect the colour, yet the canvas is drawn again: what counts is a
    // changed value in a named row, not a changed picture.
    Choose(d, kComboA, 2);
    EXPECT_EQ(draws, 3);
    // The notification does arrive, but the row's value is still 60, so there is nothing to draw.
    SetEditText(d, kEditA, "60");
    EXPECT_EQ(draws, 3) << "the same value again";
    Click(d, 1001);
  });
}

// A refusal keeps the page open with a box, its record unchanged, until the rows pass.
TEST(PageEngine, OkRefusedWithAMessageKeepsThePageOpen) {
  Rec rec{0, 0, 0, 3, 1, 0, 0};
  TestPage page(&rec);
  page.StandardRows();
  // The rules are asked in the order they were given. At the first OK, a is 0 and b is -1, so both
  // would refuse, and only this one's box appears. At the second, a is 5 and the other refuses. At
  // the third, with b at 3, neither does.
  page.m_Rows.RefuseOk([&] { return page.m_Rows.ValueOf(kEditA) == 0; }, "A！");
  page.m_Rows.RefuseOk([&] { return page.m_Rows.ValueOf(kEditB) < 0; }, "B！");
  // Boxes recorded earlier would upset the count of 2 expected below. The list is cleared again
  // after it has been copied, so none are passed on to a later test.
  ClearRecordedMessageBoxes();
  const int result = RunPage(
      page,
      [&](HWND d) {
        SetEditText(d, kEditB, "-1");
        Click(d, 1000);
        SetEditText(d, kEditA, "5");
        Click(d, 1000);
        EXPECT_EQ(rec.a, 0) << "still open, nothing stored";
        SetEditText(d, kEditB, "3");
        Click(d, 1000);
      },
      true);
  const std::vector<RecordedMessageBox> boxes = GetRecordedMessageBoxes();
  ClearRecordedMessageBoxes();
  // Fatal, because the lines below index both boxes.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "A！") << "the first refusal wins";
  EXPECT_EQ(boxes[1].text, "B！");
  EXPECT_EQ(boxes[0].caption, "エラー");
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(rec.a, 5);
  EXPECT_EQ(rec.b, 3);
}

// Ranges from a table of parameter descriptors: opening keeps the stored values (shown
// clamped), a changed choice gives the defaults, a parameter without a label is disabled.
TEST(PageEngine, RangesFromParameterDescriptors) {
  Rec rec{50, 0, 0, 3, 1, 0, 0};  // formation 3: interval 0..40, rows 1..50, row interval
  TestPage page(&rec);
  page.StandardRows();
  // The combo's value picks a row of the table; its first parameter goes to edit A and the first
  // label, its second to edit B and the second label. On opening, 50 shows as 40 in 0..40, and 0
  // shows as 1 in 1..50.
  page.m_Rows.RangeFrom(kComboB, {kEditA, kEditB}, {kLabel, kText}, ParamTable(g_FormParam, kFormationCount));
  RunPage(page, [&](HWND d) {
    EXPECT_EQ(Text(d, kLabel), g_FormParam[3][0].m_strLabel.c_str());
    EXPECT_EQ(Text(d, kEditA), "40") << "kept, clamped: no default on opening";
    EXPECT_EQ(Text(d, kEditB), "1");
    Choose(d, kComboB, 2);  // spread: an angle 0..180, default 30; no second parameter
    EXPECT_EQ(Text(d, kLabel), g_FormParam[2][0].m_strLabel.c_str());
    // The 40 shown before also fits 0..180, so 30 proves that the default was given and the old
    // value not just cut.
    EXPECT_EQ(Text(d, kEditA), "30");
    EXPECT_FALSE(Enabled(d, kEditB));
    SetEditText(d, kEditA, "500");
    EXPECT_EQ(Text(d, kEditA), "180");
    // Coming back counts as a changed choice too. The 180 becomes the default 0, not the 40 that
    // cutting it would give.
    Choose(d, kComboB, 3);
    EXPECT_EQ(Text(d, kEditA), "0");
    EXPECT_EQ(Text(d, kEditB), "1");
    EXPECT_TRUE(Enabled(d, kEditB));
    Click(d, 1000);
  });
  EXPECT_EQ(rec.a, 0);
  EXPECT_EQ(rec.b, 1);
}

TEST(PageEngine, HooksRunForTheirControlAndStepsRunInOrder) {
  Rec rec;
  TestPage page(&rec);
  page.StandardRows();
  page.m_Rows.Button(kOther);
  std::vector<std::string> ran;
  page.m_Rows.Step([&] { ran.push_back("step 1"); });
  page.m_Rows.EnableWhenChecked(kCheckA, {kEditA});
  // Steps and rules share one order. This step was added after the enabling rule, so it sees that
  // rule's result from the same run: off while the box is clear, on right after the click.
  page.m_Rows.Step([&] { ran.push_back(page.m_Rows.IsEnabled(kEditA) ? "step 2 after on" : "step 2 after off"); });
  // Without a third argument the hook runs alone: neither the steps nor UpdateCtrlState follow it.
  // The next hook passes false, and the steps run after it.
  page.m_Rows.OnChange(kComboA, [&] { ran.push_back("alone"); });
  page.m_Rows.OnChange(
      kComboB, [&] { ran.push_back("with rules"); }, false);
  page.m_Rows.OnButton(kOther, [&] { ran.push_back("button"); });
  RunPage(page, [&](HWND d) {
    // Opening the page has already run the steps, so the list is emptied before each action to
    // hold that action's calls only.
    ran.clear();
    const int updates = page.updates;
    Choose(d, kComboA, 1);
    EXPECT_EQ(ran, (std::vector<std::string>{"alone"}));
    EXPECT_EQ(page.updates, updates);
    ran.clear();
    Choose(d, kComboB, 1);
    EXPECT_EQ(ran, (std::vector<std::string>{"with rules", "step 1", "step 2 after off"}));
    ran.clear();
    Click(d, kCheckA);
    EXPECT_EQ(ran, (std::vector<std::string>{"step 1", "step 2 after on"}));
    ran.clear();
    Click(d, kOther);
    EXPECT_EQ(ran, (std::vector<std::string>{"button"}));
    Click(d, 1001);
  });
}

// A data page that steps through a palette copy with its previous and next buttons.
class StepPage : public TestPage {
 public:
  V<Rec> palette;
  Rec work;
  Rec* current = nullptr;
  int index = 1;

  // TestPage only stores this address: the base is constructed before the member work, so it must
  // not read through it yet.
  StepPage() : TestPage(&work) {
    for (int n : {0, 10, 20, 30}) palette.push_back(Rec{n});
    // Taken after the loop, so that no later push_back can move the record it points to. It has to
    // match the starting index of 1.
    current = &palette[1];
    work = *current;
    m_Rows.Edit(kEditA, &work.a, -100, 100, kSpinA, 1);
    m_Rows.Label(kNumber);
    // The window of the number label is looked up at each press, because no control exists yet
    // while this constructor runs. The rows are bound to the working copy, not to the palette, so
    // a step has to carry the copy back before it loads the next record.
    m_Rows.StepButtons(
        kPrev, kNext, [this](int step) { MovePageRecord(&current, &index, step, this, m_Rows.Find(kNumber)->m_hWnd); });
  }
  V<Rec>* Palette() { return &palette; }
  Rec& Copy() { return work; }
  void SetRecord(Rec* r) { work = *r; }
};

// Entry 0 is skipped: the index runs through 1, 2 and 3 and wraps between 1 and 3. The path here
// is 1, 2, 1, 3, 1, and the last stop shows the 11 typed at the first.
TEST(PageEngine, StepButtonsMoveThroughThePaletteKeepingEachEdit) {
  StepPage page;
  RunPage(page, [&](HWND d) {
    SetEditText(d, kEditA, "11");
    Click(d, kNext);
    EXPECT_EQ(page.index, 2);
    EXPECT_EQ(Text(d, kEditA), "20");
    EXPECT_EQ(Text(d, kNumber), "No.2");
    Click(d, kPrev);
    Click(d, kPrev);  // from 1 to the last
    EXPECT_EQ(page.index, 3);
    EXPECT_EQ(Text(d, kEditA), "30");
    Click(d, kNext);  // from the last to 1
    EXPECT_EQ(Text(d, kEditA), "11") << "the edit stayed in the palette";
    Click(d, 1001);
  });
  // The page was left by Cancel, yet the 11 is in the palette: stepping away stored it, not OK.
  EXPECT_EQ(page.palette[1].a, 11);
}

// A wrong id in a page's table is reported when the page is attached, and the faulty
// binding is refused: the page opens, its other rows work, and nothing is bound twice.
TEST(PageEngine, WrongIdsAreReportedAtAttachAndTheirBindingsRefused) {
  constexpr WORD kNowhere = 99;
  // The start shared by all the expected messages. It holds the number of kPage and has to change
  // along with it.
  const std::string page = "ダイアログ 950 ";
  struct Case {
    const char* name;
    std::function<void(TestPage&)> bind;  // after the usual rows
    std::vector<std::string> faults;
  };
  const Case cases[] = {
      {"a correct page",
       [](TestPage& p) {
         p.m_Rows.Label(kLabel);
         p.m_Rows.Button(kOther);
         p.m_Rows.EnableWhenChecked(kCheckA, {kEditB, kOther});
         // This button has no row, which is no fault here: for this rule a control in the template
         // is enough.
         p.m_Rows.OnButton(kPrev, [] {});
       },
       {}},
      {"a row whose id the template lacks",
       [](TestPage& p) { p.m_Rows.Check(kNowhere, &p.rec->checkB); },
       {page + "に行のID 【99】 のコントロールがありません！"}},
      {"rows on controls of other kinds",
       [](TestPage& p) {
         p.m_Rows.Check(kOther, &p.rec->checkB);
         p.m_Rows.Edit(kLabel, &p.rec->b, int16_t{0}, int16_t{9});
         p.m_Rows.Combo(kNumber, &p.rec->kindB, kThree, 0);
         p.m_Rows.Label(kPrev);
         // This control really is a push button, so the row is correct and adds no message: five
         // rows, four faults.
         p.m_Rows.Button(kNext);
       },
       {page + "のID 【52】 はチェックボックスではありません！", page + "のID 【40】 はエディットではありません！",
        page + "のID 【41】 はコンボボックスではありません！", page + "のID 【50】 はスタティックではありません！"}},
      {"a check box on a value edit's id",
       [](TestPage& p) { p.m_Rows.Check(kEditA, &p.rec->checkB); },
       {page + "のID 【10】 が二度バインドされています！"}},
      {"a value edit bound twice",
       [](TestPage& p) { p.m_Rows.Edit(kEditA, &p.rec->a, -100, 100); },
       {page + "のID 【10】 が二度バインドされています！"}},
      {"an up-down control bound twice",
       [](TestPage& p) { p.m_Rows.Edit(kLabel, &p.rec->a, -100, 100, kSpinA, 1); },
       {page + "のID 【11】 が二度バインドされています！"}},
      {"rules naming ids of nothing, a rule's source without a row, a rule given after the attach",
       [](TestPage& p) {
         // The rule names one good id and one bad one; only 99 is reported.
         p.m_Rows.EnableWhenChecked(kCheckA, {kEditB, kNowhere});
         p.m_Rows.OnButton(98, [] {});
         // The control exists, but this rule also sets a value and so needs a row. Hence the
         // message speaks of a missing row only, unlike those for 99 and 98.
         p.m_Rows.DisableAndForce(
             kOther, [] { return true; }, 1);
         // Given only once the page is shown, so its fault comes after the three found at the
         // attach.
         p.shown = [](TestPage& q) { q.m_Rows.EnableByItem(kComboA, {{0, {97}}}); };
       },
       {page + "の規則が指すID 【99】 に行もコントロールもありません！",
        page + "の規則が指すID 【98】 に行もコントロールもありません！",
        page + "の規則が指すID 【52】 に行がありません！",
        page + "の規則が指すID 【97】 に行もコントロールもありません！"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> faults;
    PageBindingFaultHandler before =
        SetPageBindingFaultHandler([&faults](const char* text) { faults.emplace_back(text); });
    Rec rec{12, -7, 2, 3, 1, 1, 0};
    TestPage testPage(&rec);
    testPage.StandardRows();
    // Bound after the usual rows, so in the cases of a double binding the usual row holds the id
    // already and the added one is refused.
    c.bind(testPage);
    const int result = RunPage(testPage, [&](HWND d) {
      EXPECT_EQ(Text(d, kEditA), "12") << c.name;
      SetEditText(d, kEditA, "40");
      Click(d, kCheckB);
      Click(d, 1000);
    });
    // The handler refers to faults, which ends with this pass of the loop, so the former handler
    // has to be back before then.
    SetPageBindingFaultHandler(std::move(before));
    EXPECT_EQ(faults, c.faults) << c.name;
    EXPECT_EQ(result, IDOK) << c.name;
    EXPECT_EQ(rec.a, 40) << c.name;
    // Several faulty rows above point at this same field. The 1 from the click shows that the
    // proper row stored it and that no refused one wrote over it.
    EXPECT_EQ(rec.checkB, 1) << c.name;
  }
}

// Every move of a trackbar's thumb writes its edit at once and the rules run after it; a
// number typed into the edit moves the thumb (brought into its range); the check box that
// disables the trackbar disables its edit too. OK stores the thumb's position.
TEST(PageEngine, ATrackbarWritesItsEditAtOnce) {
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok);
    Rec rec{};
    int32_t level = 120;
    TestPage page(&rec);
    page.StandardRows();
    // A range of 0..255, a page of 30 and a line of 1: from 120, a page further gives 150 and a
    // line back 149.
    page.m_Rows.Slider(kTrack, &level, 0, 255, 30, 1, kTrackEdit);
    // Only the trackbar is named; its edit has to follow by itself, as the checks after the click
    // show.
    page.m_Rows.EnableWhenChecked(kCheckA, {kTrack}, true);
    // Starts outside 0..255, so the 120 expected on opening proves that the step has run by then.
    double ruled = -1;  // the position the rules saw last
    page.m_Rows.Step([&] { ruled = page.m_Rows.ValueOf(kTrack); });
    const int result = RunPage(page, [&](HWND d) {
      const HWND bar = GetDlgItem(d, kTrack);
      auto thumb = [bar] { return static_cast<int>(SendMessageA(bar, TBM_GETPOS, 0, 0)); };
      EXPECT_EQ(thumb(), 120);
      EXPECT_EQ(Text(d, kTrackEdit), "120");
      EXPECT_EQ(ruled, 120);
      // The key goes to the trackbar itself, which moves its thumb and notifies the page as it
      // would for a person's key press.
      SendMessageA(bar, WM_KEYDOWN, VK_NEXT, 0);  // a page further
      EXPECT_EQ(Text(d, kTrackEdit), "150");
      EXPECT_EQ(ruled, 150);
      SendMessageA(bar, WM_KEYDOWN, VK_LEFT, 0);  // a line back
      EXPECT_EQ(Text(d, kTrackEdit), "149");
      EXPECT_EQ(level, 120) << "nothing is stored before OK";
      SetEditText(d, kTrackEdit, "200");
      EXPECT_EQ(thumb(), 200);
      EXPECT_EQ(ruled, 200);
      SetEditText(d, kTrackEdit, "300");
      EXPECT_EQ(thumb(), 255);
      EXPECT_EQ(Text(d, kTrackEdit), "255");
      Click(d, kCheckA);
      EXPECT_FALSE(Enabled(d, kTrack));
      EXPECT_FALSE(Enabled(d, kTrackEdit));
      Click(d, kCheckA);
      EXPECT_TRUE(Enabled(d, kTrack));
      EXPECT_TRUE(Enabled(d, kTrackEdit));
      SendMessageA(bar, WM_KEYDOWN, VK_HOME, 0);
      EXPECT_EQ(Text(d, kTrackEdit), "0");
      SendMessageA(bar, WM_KEYDOWN, VK_RIGHT, 0);
      Click(d, ok ? 1000 : 1001);
    });
    EXPECT_EQ(result, ok ? IDOK : 0);
    // Home moves the thumb to 0 and the right key to 1, which is what OK stores; after Cancel the
    // 120 is still there.
    EXPECT_EQ(level, ok ? 1 : 120);
  }
}

}  // namespace
