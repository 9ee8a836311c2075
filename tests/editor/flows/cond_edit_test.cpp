// The condition dialog as a condition list opens it: every kind created, edited and
// cancelled; an existing condition going straight to its page; a kind without a page
// showing the kind buttons; no page without a data window; the running page held only
// while it runs; the distance button; and the pages' own rules (a variable renamed
// through "_", a system status's range). The modal script acts as the person inside each
// dialog's loop.
#include "editor/flows/cond_edit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "controls/list.h"
#include "data/flow/flow_texts.h"
#include "data/global/globals.h"
#include "editor/flows/flow_dialogs.h"
#include "editor/pages/cond_list.h"
#include "editor/services/dialog_registry.h"
#include "editor/services/list_text.h"
#include "editor/services/stage_editor.h"
#include "platform/core/msgbox.h"
#include "platform/ui/dialog.h"
#include "platform/ui/modal_script.h"
#include "resources/editor_flows_ids.h"
#include "resources/editor_services_ids.h"
#include "support/combo_widths.h"
#include "support/dialog_hands.h"
#include "tests/editor/flows/cond_edit_fixture.h"
#include "tests/editor/flows/cond_host.h"

namespace {

class CondEditTest : public cond_edit_fixture::CondHostTest {
 public:
  // What the script saw, in order ("170" and each page's template id), and the person's
  // hands in each dialog.
  ScriptedPerson person;
  std::vector<int>& seen = person.seen;
  std::map<int, std::function<void(HWND)>>& hands = person.hands;

  void SetUp() override {
    CondHostTest::SetUp();
    if (HasFatalFailure()) return;
    person.Install();
  }
  void Fill(std::initializer_list<cEdCondition> conds) {
    host.work.clear();
    for (const cEdCondition& c : conds) host.work.push_back(c);
    host.list.Fill();
    host.list.Select(0, 0);
  }
};

cEdCondition Of(int kind) {
  cEdCondition c;
  c.m_cKind = static_cast<int8_t>(kind);
  return c;
}

// Each kind's page, its kind button, and what the person changes on it with the value
// the condition then holds.
struct KindCase {
  int kind;
  WORD page;
  WORD button;
  std::function<void(HWND)> change;
  std::function<bool(const cEdCondition&)> changed;
};
const std::vector<KindCase>& Kinds() {
  static const std::vector<KindCase> kinds = {
      {condCommonVar, IDD_COND_COMMON_VAR, IDC_COND_KIND_COMMON_VAR,
       [](HWND d) {
         Choose(d, IDC_COND_COMMON_VAR, 2);
         SetEditText(d, IDC_COND_VALUE, "42");
       },
       [](const cEdCondition& c) { return c.m_nVarIndex == 3 && c.m_nValue == 42; }},
      {condStageVar, IDD_COND_STAGE_VAR, IDC_COND_KIND_STAGE_VAR,
       [](HWND d) {
         Choose(d, IDC_COND_STAGE_VAR, 4);
         SetEditText(d, IDC_COND_VALUE, "-5");
       },
       [](const cEdCondition& c) { return c.m_nVarIndex == 5 && c.m_nValue == -5; }},
      {condCharaVar, IDD_COND_CHARA_VAR, IDC_COND_KIND_CHARA_VAR,
       [](HWND d) {
         Choose(d, IDC_COND_CHARA_VAR, 7);
         Choose(d, IDC_COND_COMPARE, 2);
       },
       [](const cEdCondition& c) { return c.m_nVarIndex == 8 && c.m_cCompare == 2; }},
      {condStatus, IDD_COND_STATUS, IDC_COND_KIND_STATUS,
       [](HWND d) {
         Choose(d, IDC_SENT_LEFT_KIND, 1);  // a variable
         Choose(d, IDC_SENT_LEFT_VAR, 2);
         Choose(d, IDC_SENT_RIGHT_KIND, 1);
         SetEditText(d, IDC_SENT_RAND_MIN, "3");
         SetEditText(d, IDC_SENT_RAND_MAX, "9");
         Choose(d, IDC_COND_STATUS_COMPARE, 1);
       },
       [](const cEdCondition& c) {
         return c.m_cLeftKind == 1 && c.m_nVarIndex == 3 && c.m_cRightKind == 1 && c.m_nRandMin == 3 &&
                c.m_nRandMax == 9 && c.m_cCompare == 1;
       }},
      {condStatus2, IDD_COND_STATUS2, IDC_COND_KIND_STATUS2, [](HWND d) { Choose(d, IDC_COND_COMPARE, 1); },
       [](const cEdCondition& c) { return c.m_cStatus >= 1 && c.m_cCompare == 1; }},
      {condStatus3, IDD_COND_STATUS3, IDC_COND_KIND_STATUS3,
       [](HWND d) {
         Choose(d, IDC_COND_STATE, 1);
         Choose(d, IDC_COND_COMPARE, 1);
       },
       [](const cEdCondition& c) { return c.m_cStatus == 1 && c.m_cCompare == 1; }},
      {condDistance, IDD_COND_DISTANCE, IDC_COND_KIND_DISTANCE,
       [](HWND d) {
         Choose(d, IDC_COND_DIST_AXIS, 1);
         SetEditText(d, IDC_COND_DIST_VALUE, "25");
       },
       [](const cEdCondition& c) { return c.m_cAxis == 1 && c.m_nValue == 25; }},
  };
  return kinds;
}

TEST_F(CondEditTest, EveryKindIsCreatedThroughTheKindButtonsAndCancelledWithoutATrace) {
  g_StageEditor.m_nEditLayer = LAYER_CHARA;  // every kind button enabled
  for (const KindCase& k : Kinds()) {
    SCOPED_TRACE(k.kind);
    for (bool ok : {true, false}) {
      Fill({Of(condCommonVar)});
      host.list.Select(1, 0);  // the end line: a new condition goes last
      seen.clear();
      hands[IDD_COND_EDIT] = [&](HWND d) {
        EXPECT_TRUE(Enabled(d, k.button));
        UiModalPress(d, k.button);
      };
      hands[k.page] = [&](HWND d) {
        if (ok) {
          EXPECT_EQ(ComboWidthFaults(d, k.page), std::vector<std::string>{});
        }
        k.change(d);
        UiModalPress(d, ok ? 1000 : 1001);
      };
      const int result = InsertCondition(host.list, 0, &host.windows);
      hands.clear();
      EXPECT_EQ(seen, (std::vector<int>{IDD_COND_EDIT, k.page}));
      EXPECT_EQ(result, ok ? 1 : 0);
      if (ok) {
        ASSERT_EQ(host.work.Size(), 2);
        EXPECT_EQ(host.work[1].m_cKind, k.kind);
        EXPECT_TRUE(k.changed(host.work[1]));
      } else {
        EXPECT_EQ(host.work.Size(), 1) << "the cancelled condition left the list";
      }
    }
  }
}

TEST_F(CondEditTest, AnExistingConditionOpensItsPageDirectlyAndOnlyOkStoresIt) {
  for (const KindCase& k : Kinds()) {
    SCOPED_TRACE(k.kind);
    for (bool ok : {true, false}) {
      cEdCondition before = Of(k.kind);
      before.m_nVarIndex = 1;
      before.m_cStatus = 1;
      Fill({before});
      seen.clear();
      hands[k.page] = [&](HWND d) {
        if (ok) {
          EXPECT_EQ(ComboWidthFaults(d, k.page), std::vector<std::string>{});
        }
        k.change(d);
        UiModalPress(d, ok ? 1000 : 1001);
      };
      const int result = EditCondition(host.list, 0, &host.windows);
      hands.clear();
      // The condition dialog ended before it showed: the script met the page alone.
      EXPECT_EQ(seen, std::vector<int>{k.page});
      EXPECT_EQ(result, ok ? IDOK : 0);
      ASSERT_EQ(host.work.Size(), 1);
      EXPECT_EQ(host.work[0].m_cKind, k.kind);
      if (ok) {
        EXPECT_TRUE(k.changed(host.work[0]));
      } else {
        EXPECT_TRUE(host.work[0] == before) << "a cancelled page changes nothing";
      }
    }
  }
}

TEST_F(CondEditTest, AKindWithoutAPageShowsTheKindButtonsAndChangesNothing) {
  for (int kind : {0, 8, 9, 100, -1}) {
    SCOPED_TRACE(kind);
    const cEdCondition before = Of(kind);
    Fill({before});
    seen.clear();
    hands[IDD_COND_EDIT] = [](HWND d) { SendMessageA(d, WM_COMMAND, IDCANCEL, 0); };
    EXPECT_EQ(EditCondition(host.list, 0, &host.windows), 0);
    hands.clear();
    EXPECT_EQ(seen, std::vector<int>{IDD_COND_EDIT});
    EXPECT_TRUE(host.work[0] == before);
  }
}

TEST_F(CondEditTest, WithoutADataWindowNoPageRunsAndNothingIsAccepted) {
  cCondHostPage::OpenDataWindow(false);
  const cEdCondition before = Of(condCommonVar);
  Fill({before});
  EXPECT_EQ(EditCondition(host.list, 0, &host.windows), 0);
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(host.work[0] == before);
  // A new condition: the kind chosen, no page, the condition taken out again.
  host.list.Select(1, 0);
  hands[IDD_COND_EDIT] = [](HWND d) { UiModalPress(d, IDC_COND_KIND_STAGE_VAR); };
  EXPECT_EQ(InsertCondition(host.list, 0, &host.windows), 0);
  EXPECT_EQ(host.work.Size(), 1);
}

TEST_F(CondEditTest, TheDistanceButtonFollowsTheListAndTheEditLayer) {
  struct Case {
    int distanceOk;
    int layer;
    bool enabled;
  };
  for (const Case& c : {Case{0, LAYER_BLOCK, false}, Case{0, LAYER_ITEM, false}, Case{0, LAYER_CHARA, true},
                        Case{1, LAYER_BLOCK, true}}) {
    g_StageEditor.m_nEditLayer = c.layer;
    Fill({});
    bool enabled = !c.enabled;
    hands[IDD_COND_EDIT] = [&](HWND d) {
      enabled = Enabled(d, IDC_COND_KIND_DISTANCE);
      SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
    };
    EXPECT_EQ(InsertCondition(host.list, c.distanceOk, &host.windows), 0);
    EXPECT_EQ(enabled, c.enabled) << c.distanceOk << " layer " << c.layer;
  }
}

TEST_F(CondEditTest, AStatusTakesItsRangeFromItsOwnSubjectsTable) {
  // Status 1 is the horizontal scrolling speed of the system, a character's HP.
  struct Case {
    int subject;
    int lo, hi;
  };
  for (const Case& c : {Case{2, g_SystemStatus[1].m_nOperandMin, g_SystemStatus[1].m_nOperandMax},
                        Case{0, g_CharaStatus[1].m_nOperandMin, g_CharaStatus[1].m_nOperandMax}}) {
    cEdCondition cond = Of(condStatus);
    cond.m_cObject = static_cast<int8_t>(c.subject);
    cond.m_cStatus = 1;
    Fill({cond});
    int lo = 0, hi = 0;
    hands[IDD_COND_STATUS] = [&](HWND d) {
      SendDlgItemMessageA(d, IDC_SENT_CONST_SPIN, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo),
                          reinterpret_cast<LPARAM>(&hi));
      SetEditText(d, IDC_SENT_CONST, "5000");
      UiModalPress(d, 1000);
    };
    EditCondition(host.list, 0, &host.windows);
    EXPECT_EQ(lo, c.lo) << "subject " << c.subject;
    EXPECT_EQ(hi, c.hi) << "subject " << c.subject;
    EXPECT_EQ(host.work[0].m_nValue, std::min(5000, c.hi));
  }
}

// The state page lists the states of its subject: a character's (the player or this one)
// from its second state, the system's from its first; a state's values follow it.
TEST_F(CondEditTest, TheStatePageListsTheStatesOfEachSubject) {
  cEdCondition cond = Of(condStatus2);
  cond.m_cObject = 2;
  cond.m_cStatus = 0;
  Fill({cond});
  std::vector<std::string> firstStates;
  hands[IDD_COND_STATUS2] = [&](HWND d) {
    for (int subject : {2, 1, 2, 0}) {
      Choose(d, IDC_COND_SUBJECT, subject);
      char text[128] = {};
      SendDlgItemMessageA(d, IDC_COND_STATE, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
      firstStates.emplace_back(text);
    }
    UiModalPress(d, 1001);
  };
  EditCondition(host.list, 0, &host.windows);
  const std::string chara = g_CharaFlag[1].m_strLabel.Std(), system = g_ScrollParam[0].m_strLabel.Std();
  EXPECT_EQ(firstStates, (std::vector<std::string>{system, chara, system, chara}));
}

// One left status is remembered for the editor's run, whichever status page chose it:
// choosing another left status than the one chosen last brings the operand into the new
// status's range at once; choosing the same one leaves what the person typed.
TEST_F(CondEditTest, TheRememberedLeftStatusDecidesWhetherTheOperandIsBroughtIntoRange) {
  struct Case {
    int last;
    const char* shown;
  };
  constexpr int kCharaId = 5;  // a range of -99..99
  for (const Case& c : {Case{1, "99"}, Case{kCharaId, "5000"}}) {
    LastLeftStatus() = c.last;
    cEdCondition cond = Of(condStatus);
    cond.m_cStatus = 1;
    cond.m_nValue = 5000;
    Fill({cond});
    std::string shown;
    hands[IDD_COND_STATUS] = [&](HWND d) {
      Choose(d, IDC_SENT_LEFT_STATUS, kCharaId);
      char text[32] = {};
      GetDlgItemTextA(d, IDC_SENT_CONST, text, sizeof text);
      shown = text;
      UiModalPress(d, 1001);
    };
    EditCondition(host.list, 0, &host.windows);
    EXPECT_EQ(shown, c.shown) << "last " << c.last;
    EXPECT_EQ(LastLeftStatus(), kCharaId);
  }
  LastLeftStatus() = -1;
}

// Renaming a common variable with "_" writes the names at once; a failed write is shown
// and the new name stays.
TEST_F(CondEditTest, RenamingACommonVariableWritesTheNamesOrSaysItCouldNot) {
  const std::filesystem::path old = std::filesystem::current_path();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("qm_cond_rename_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  for (bool writable : {false, true}) {
    SCOPED_TRACE(writable);
    if (writable) std::filesystem::create_directories(dir / "data");
    cEdCondition cond = Of(condCommonVar);
    cond.m_nVarIndex = 2;
    Fill({cond});
    hands[IDD_INPUT_STRING] = [writable](HWND d) {
      UiModalSetText(d, 1003, writable ? "\x8b\xe0\x89\xdd" : "coins");  // "金貨"
      UiModalPress(d, 1000);
    };
    hands[IDD_COND_COMMON_VAR] = [](HWND d) {
      UiModalPress(d, IDC_COND_RENAME);
      UiModalPress(d, 1001);
    };
    EditCondition(host.list, 0, &host.windows);
    hands.clear();
    EXPECT_STREQ(g_GValInfo[2].m_strName.c_str(), writable ? "\x8b\xe0\x89\xdd" : "coins");
    const std::vector<RecordedMessageBox> boxes = GetRecordedMessageBoxes();
    ClearRecordedMessageBoxes();
    EXPECT_EQ(boxes.size(), writable ? 0u : 1u);
    EXPECT_EQ(std::filesystem::exists(dir / "data" / "GValInfo.dat"), writable);
  }
  std::filesystem::current_path(old);
  std::filesystem::remove_all(dir);
}

// A page for which no memory is left.
class cNoMemoryCondPage : public cCondCommonVarPage {
 public:
  using cCondCommonVarPage::cCondCommonVarPage;
  static void* operator new(size_t, const std::nothrow_t&) noexcept { return nullptr; }
  static void operator delete(void* p) { ::operator delete(p); }
};

// A page that tells whether its dialog held it as the running page when it showed.
class cWatchedCondPage : public cCondDistancePage {
 public:
  using cCondDistancePage::cCondDistancePage;
  static inline bool s_bWasRunning = false;
  void OnShown() override { s_bWasRunning = static_cast<cCondEditPage*>(m_lpParentClass)->RunningPage() == this; }
};

TEST_F(CondEditTest, TheDialogHoldsThePageOnlyWhileItRuns) {
  cEdCondition cond = Of(condDistance);
  CONDEDITCTX context;
  context.lpCond = &cond;
  cCondEditPage dialog(IDD_COND_EDIT, &host, 1, context, &host.windows, nullptr, 0);
  cWatchedCondPage::s_bWasRunning = false;
  hands[IDD_COND_DISTANCE] = [](HWND d) { UiModalPress(d, 1000); };
  EXPECT_EQ(dialog.RunPage<cWatchedCondPage>(IDD_COND_DISTANCE), IDOK);
  EXPECT_TRUE(cWatchedCondPage::s_bWasRunning);
  EXPECT_EQ(dialog.RunningPage(), nullptr);
}

TEST_F(CondEditTest, APageThatCannotBeMadeAcceptsNothing) {
  cEdCondition cond = Of(condCommonVar);
  CONDEDITCTX context;
  context.lpCond = &cond;
  cCondEditPage dialog(IDD_COND_EDIT, &host, 1, context, &host.windows, nullptr, 0);
  EXPECT_EQ(dialog.RunPage<cNoMemoryCondPage>(IDD_COND_COMMON_VAR), 0);
  EXPECT_EQ(dialog.RunningPage(), nullptr);
  const std::vector<RecordedMessageBox> boxes = GetRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "メモリが不足しています！");
}

}  // namespace
