// A record list whose current record the page's other controls edit: another record
// chosen shows its own stored values within its own ranges, and only a kind changed by
// the person gives the new kind's defaults.
#include "editor/pages/record_list_row.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/modal_script.h"
#include "support/modal_run.h"

extern const UiResourceModule g_resPagesTest;
extern const UiResourceModule g_resEditor;

namespace record_list_row_test {
namespace {

constexpr WORD kTemplate = 951;
constexpr WORD kList = 80, kKind = 81, kParam = 82, kParamSpin = 83, kAppend = 84;

const cStr kKinds[] = {"small", "large", "none", ""};

struct Shot {
  int8_t kind = 0;
  int16_t param = 0;
  void SetDefault() { *this = Shot(); }
  bool operator==(const Shot&) const = default;
};

// Kind 0: a parameter of 0..10, given 5; kind 1: 100..500, given 200; kind 2: no
// parameter, given 0.
sRowRange ShotRange(long long kind, int) {
  if (kind == 2) return sRowRange{false, 0, 0, nullptr, true, 0};
  return kind == 0 ? sRowRange{true, 0, 10, nullptr, true, 5} : sRowRange{true, 100, 500, nullptr, true, 200};
}

class cShotPage : public cRecordPage {
 public:
  V<Shot> source, work;
  Shot current;
  cCtrlListItem<Shot> list;

  explicit cShotPage(std::initializer_list<Shot> shots) {
    for (const Shot& shot : shots) source.push_back(shot);
    Bind(kTemplate, nullptr, nullptr, nullptr, 0);
    list.bind.Set(kList, &source, &work, &current, 1, &RowText, 0, 1, 9, 0, 1, 0);
    sRecordListRow<Shot> row;
    row.ids.nList = kList;
    row.bEditsCurrent = true;
    row.nAppend = kAppend;
    m_Row.Bind(*this, list, std::move(row));
    m_Rows.Combo(kKind, &current.kind, kKinds, 0);
    m_Rows.Edit(kParam, &current.param, int16_t{-1000}, int16_t{1000}, kParamSpin, int16_t{1});
    m_Rows.RangeFrom(kKind, {kParam}, {}, &ShotRange);
  }
  bool OnOk() override {
    list.CtrlToData();
    return true;
  }

 private:
  static void RowText(cStr* text, int, Shot* shot) { text->Format("%d:%d", shot->kind, shot->param); }
  void ShowRecord() override {
    m_Rows.AnotherRecord();
    DataToCtrl();
  }
  bool OnPageCommand(WPARAM wParam, bool* changed) override { return m_Row.Command(wParam, changed); }

  cRecordListRow<Shot> m_Row;
};

std::string Text(HWND dlg, WORD id) {
  char buffer[64] = {};
  GetDlgItemTextA(dlg, id, buffer, sizeof buffer);
  return buffer;
}
std::string Row(HWND dlg, int row) {
  char buffer[64] = {};
  SendDlgItemMessageA(dlg, kList, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(buffer));
  return buffer;
}
void Select(HWND dlg, int row) {
  HWND list = GetDlgItem(dlg, kList);
  SendMessageA(list, LB_SETSEL, FALSE, -1);
  SendMessageA(list, LB_SETSEL, TRUE, row);
  SendMessageA(list, LB_SETCARETINDEX, static_cast<WPARAM>(row), 0);
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(kList, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}
void Choose(HWND dlg, WORD id, int pos) {
  HWND combo = GetDlgItem(dlg, id);
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(pos), 0);
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

TEST(RecordListRow, AnotherRecordShowsItsOwnValuesAndOnlyAChangedKindGivesDefaults) {
  cShotPage page({{1, 300}, {0, 7}, {1, 450}});
  const auto act = [](HWND d) {
    EXPECT_EQ("300", Text(d, kParam));
    // Stepping between the kinds: each record's own value, never the other kind's default
    // nor cut to the previous record's range.
    for (int pass = 0; pass < 2; ++pass) {
      Select(d, 1);
      EXPECT_EQ("7", Text(d, kParam));
      Select(d, 2);
      EXPECT_EQ("450", Text(d, kParam));
      Select(d, 0);
      EXPECT_EQ("300", Text(d, kParam));
    }
    // A record appended (kind 0, 0) after a record of kind 1: its own values.
    UiModalPress(d, kAppend);
    EXPECT_EQ("0", Text(d, kParam));
    EXPECT_EQ("0:0", Row(d, 3));
    // The kind changed by hand: the kind's default, at once in the list's line.
    Select(d, 2);
    Choose(d, kKind, 0);
    EXPECT_EQ("5", Text(d, kParam));
    EXPECT_EQ("0:5", Row(d, 2));
    UiModalPress(d, 1000);
  };
  EXPECT_EQ(IDOK, RunWithHands(page, &g_resPagesTest, &g_resEditor, kTemplate, act, false));
  EXPECT_EQ((std::vector<Shot>{{1, 300}, {0, 7}, {0, 5}, {0, 0}}),
            std::vector<Shot>(page.source.begin(), page.source.end()));
}

// A kind without the parameter: its record shows the value it holds, whatever the range of
// the record shown before; chosen by hand, the kind gives the parameter its value.
TEST(RecordListRow, AKindWithoutTheParameterShowsItsValueAndChosenGivesItsOwn) {
  cShotPage page({{0, 7}, {2, 800}, {1, 300}});
  const auto act = [](HWND d) {
    Select(d, 0);
    Select(d, 1);
    EXPECT_EQ("800", Text(d, kParam));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kParam)));
    Select(d, 2);
    Choose(d, kKind, 2);
    EXPECT_EQ("0", Text(d, kParam));
    EXPECT_EQ("2:0", Row(d, 2));
    UiModalPress(d, 1000);
  };
  EXPECT_EQ(IDOK, RunWithHands(page, &g_resPagesTest, &g_resEditor, kTemplate, act, false));
  EXPECT_EQ((std::vector<Shot>{{0, 7}, {2, 800}, {2, 0}}), std::vector<Shot>(page.source.begin(), page.source.end()));
}

}  // namespace
}  // namespace record_list_row_test
