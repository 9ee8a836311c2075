// Every binding of the condition pages and the key condition dialog round-trips: each
// page's table of controls and the record fields they show, checked by the shared round
// trip (support/page_bindings.h) in the page a condition list or a key condition list opens.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/global/globals.h"
#include "editor/flows/flow_dialogs.h"
#include "editor/pages/cond_list.h"
#include "editor/services/dialog_registry.h"
#include "editor/services/list_text.h"
#include "editor/services/stage_editor.h"
#include "platform/ui/dialog.h"
#include "platform/ui/modal_script.h"
#include "resources/editor_flows_ids.h"
#include "support/page_bindings.h"
#include "tests/editor/flows/cond_edit_fixture.h"
#include "tests/editor/flows/cond_host.h"
#include "tests/editor/flows/open_from_list.h"

namespace flows_bindings_test {
namespace {

using namespace page_bindings;

// The modal dialog of the template, worked on and closed with OK.
void ScriptDialog(WORD templateId, const std::function<void(HWND)>& work, bool& shown) {
  UiSetModalScript([templateId, &work, &shown](UiModalLoop& loop) {
    if (loop.kind != UiModalKind::Dialog || loop.templateId != templateId) return false;
    shown = true;
    work(loop.window);
    UiModalPress(loop.window, 1000);
    return true;
  });
}

// A condition of a block's appearance list (the subjects "主人公", "ターゲット", "システム")
// on the host page's list, edited on its kind's page.
class CondPageBindings : public cond_edit_fixture::CondHostTest {
 public:
  CondPageBindings() { m_nLayer = LAYER_CHARA; }

  // The host's one condition, of the kind, edited on the page of the template.
  Session Of(int kind, WORD page) {
    host.work.clear();
    cEdCondition condition;
    condition.m_cKind = static_cast<int8_t>(kind);
    host.work.push_back(condition);
    host.list.Fill();
    return [this, page](const std::function<void(HWND)>& work) {
      host.list.Select(0, 0);
      bool shown = false;
      ScriptDialog(page, work, shown);
      EXPECT_EQ(EditCondition(host.list, 0, &host.windows), IDOK);
      UiSetModalScript(nullptr);
      EXPECT_TRUE(shown) << "the page opens";
    };
  }
  template <class M>
  auto Field(M cEdCondition::*member) {
    return [this, member]() -> M& { return host.work[0].*member; };
  }
};

// The variable pages: the variable, the value and the comparison.
TEST_F(CondPageBindings, TheVariablePages) {
  const struct {
    int kind;
    WORD page, variable;
    long long variables;
  } pages[] = {{condCommonVar, IDD_COND_COMMON_VAR, 1045, 3},
               {condStageVar, IDD_COND_STAGE_VAR, 1049, 255},
               {condCharaVar, IDD_COND_CHARA_VAR, 1429, 8}};
  for (const auto& p : pages) {
    SCOPED_TRACE(p.kind);
    const Session session = Of(p.kind, p.page);
    CheckBindings(session, {
                               Combo(p.variable, "m_nVarIndex", Field(&cEdCondition::m_nVarIndex), 1, p.variables),
                               Number(1046, "m_nValue", Field(&cEdCondition::m_nValue), -999999, 999999).Spin(1047),
                               Combo(1048, "m_cCompare", Field(&cEdCondition::m_cCompare), 0, 5),
                           });
  }
}

// The status page: a character's status ("HP", then "SP", both taking a percentage) or a
// variable on the left; a constant, a random range, a status or a variable on the right.
TEST_F(CondPageBindings, TheStatusPage) {
  const Session session = Of(condStatus, IDD_COND_STATUS);
  CheckBindings(session, {
                             Combo(11175, "m_cLeftKind", Field(&cEdCondition::m_cLeftKind), 0, 1),
                             Combo(1400, "m_cObject", Field(&cEdCondition::m_cObject), 0, 2).Values(0, 1),
                             Combo(1401, "m_cStatus", Field(&cEdCondition::m_cStatus), 0, 14).Values(1, 2),
                             Combo(11176, "m_cVarScope", Field(&cEdCondition::m_cVarScope), 0, 1),
                             Combo(1402, "m_nVarIndex", Field(&cEdCondition::m_nVarIndex), 1, 3),
                             Combo(11177, "m_cRightKind", Field(&cEdCondition::m_cRightKind), 0, 3),
                             Number(1403, "m_nValue", Field(&cEdCondition::m_nValue), -999999, 999999).Spin(1404),
                             Number(1048, "m_nRandMin", Field(&cEdCondition::m_nRandMin), -999999, 999999).Spin(1053),
                             Number(1054, "m_nRandMax", Field(&cEdCondition::m_nRandMax), -999999, 999999).Spin(1055),
                             Combo(11178, "m_cRightObject", Field(&cEdCondition::m_cRightObject), 0, 2).Values(1, 0),
                             Combo(1176, "m_cRightStatus", Field(&cEdCondition::m_cRightStatus), 0, 14),
                             Combo(11179, "m_cRightVarScope", Field(&cEdCondition::m_cRightVarScope), 0, 1),
                             Combo(1051, "m_nRightVarIndex", Field(&cEdCondition::m_nRightVarIndex), 1, 3),
                             Check(1175, "m_bPercent", Field(&cEdCondition::m_bPercent)),
                             Combo(1407, "m_cCompare", Field(&cEdCondition::m_cCompare), 0, 5),
                         });
}

// The status 2 page: a character's state ("飛行", then "無敵") and its value.
TEST_F(CondPageBindings, TheStatus2Page) {
  const Session session = Of(condStatus2, IDD_COND_STATUS2);
  CheckBindings(session, {
                             Combo(11174, "m_cObject", Field(&cEdCondition::m_cObject), 0, 2).Values(0, 1),
                             Combo(1173, "m_cStatus", Field(&cEdCondition::m_cStatus), 1, 6).Values(3, 4),
                             Combo(1397, "m_nVarIndex", Field(&cEdCondition::m_nVarIndex), 0, 3).Values(2, 1),
                             Combo(1048, "m_cCompare", Field(&cEdCondition::m_cCompare), 0, 5),
                         });
}

// The status 3 page and the distance page.
TEST_F(CondPageBindings, TheStatus3AndDistancePages) {
  {
    SCOPED_TRACE("status 3");
    const Session session = Of(condStatus3, IDD_COND_STATUS3);
    CheckBindings(session, {
                               Combo(11174, "m_cObject", Field(&cEdCondition::m_cObject), 0, 1),
                               Combo(1173, "m_cStatus", Field(&cEdCondition::m_cStatus), 0, 3),
                               Combo(1048, "m_cCompare", Field(&cEdCondition::m_cCompare), 0, 1),
                           });
  }
  SCOPED_TRACE("distance");
  const Session session = Of(condDistance, IDD_COND_DISTANCE);
  CheckBindings(session, {
                             Combo(1464, "m_cObject", Field(&cEdCondition::m_cObject), 0, 1),
                             Combo(1049, "m_cAxis", Field(&cEdCondition::m_cAxis), 0, 6),
                             Number(1183, "m_nValue", Field(&cEdCondition::m_nValue), 0, 40).Spin(1184),
                             Combo(1048, "m_cCompare", Field(&cEdCondition::m_cCompare), 0, 1),
                         });
}

// The key condition dialog on a key condition of a flow's list: the 19 keys, the press
// time, "1～∞" and the judge type.
TEST(KeyCondBindings, TheKeyConditionDialog) {
  UiRegisterResources(nullptr, &g_resEditor);
  RegisterFlowDialogs();
  cDlg parent;
  cWndList windows;
  parent.m_hWnd =
      CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  cEdKeyCond key;
  cEdKeyCond* k = &key;
  const Session session = [&](const std::function<void(HWND)>& work) {
    bool shown = false;
    ScriptDialog(IDD_KEY_COND, work, shown);
    EXPECT_EQ(OpenFromList(IDD_KEY_COND, &parent, &windows, k, false), IDOK);
    UiSetModalScript(nullptr);
    EXPECT_TRUE(shown) << "the dialog opens";
  };
  std::vector<Row> rows;
  const WORD keys[19] = {1089, 1091, 1092, 1093, 1094, 1095, 1096, 1097, 1098, 1107,
                         1090, 1099, 1100, 1101, 1102, 1103, 1104, 1105, 1106};
  for (size_t i = 0; i < 19; ++i) {
    rows.push_back(Combo(
        keys[i], "key " + std::to_string(i), [k, i]() -> BYTE& { return k->m_vKey[i]; }, 0, 2));
  }
  // The maximum's range starts at the minimum's value, which the bounds rounds type beside it.
  rows.push_back(Check(1108, "m_cFrontBack", [k]() -> BYTE& { return k->m_cFrontBack; }));
  rows.push_back(Number(
                     1038, "m_nPressMin", [k]() -> int16_t& { return k->m_nPressMin; }, 1, 999)
                     .Spin(1039));
  rows.push_back(Number(
                     1109, "m_nPressMax", [k]() -> int16_t& { return k->m_nPressMax; }, 1, 999)
                     .Values(900, 950)
                     .Spin(1110));
  rows.push_back(Check(1111, "m_bPressOpen", [k]() -> BYTE& { return k->m_bPressOpen; }));
  rows.push_back(Combo(
      1112, "m_cKeyJudge", [k]() -> int8_t& { return k->m_cKeyJudge; }, 0, 2));
  CheckBindings(session, rows);
  DestroyWindow(parent.m_hWnd);
}

}  // namespace
}  // namespace flows_bindings_test
