#include "editor/flows/cond_edit.h"

#include "controls/list.h"
#include "editor/pages/cond_list.h"
#include "editor/pages/run_dialog.h"
#include "editor/services/dialog_registry.h"
#include "editor/services/stage_editor.h"
#include "resources/editor_flows_ids.h"

namespace {

// Slot k: the button and the page of kind k (slot 0 is no kind).
struct CONDPAGESLOT {
  WORD nButton;
  cCondEditPage::sKindPage page;
};
constexpr CONDPAGESLOT kSlots[] = {
    {0, {}},
    {IDC_COND_KIND_COMMON_VAR, {&cCondEditPage::RunPage<cCondCommonVarPage>, IDD_COND_COMMON_VAR}},
    {IDC_COND_KIND_STAGE_VAR, {&cCondEditPage::RunPage<cCondStageVarPage>, IDD_COND_STAGE_VAR}},
    {IDC_COND_KIND_CHARA_VAR, {&cCondEditPage::RunPage<cCondCharaVarPage>, IDD_COND_CHARA_VAR}},
    {IDC_COND_KIND_STATUS, {&cCondEditPage::RunPage<cCondStatusPage>, IDD_COND_STATUS}},
    {IDC_COND_KIND_STATUS2, {&cCondEditPage::RunPage<cCondStatus2Page>, IDD_COND_STATUS2}},
    {IDC_COND_KIND_STATUS3, {&cCondEditPage::RunPage<cCondStatus3Page>, IDD_COND_STATUS3}},
    {IDC_COND_KIND_DISTANCE, {&cCondEditPage::RunPage<cCondDistancePage>, IDD_COND_DISTANCE}},
};
constexpr int kKinds = static_cast<int>(sizeof kSlots / sizeof kSlots[0]) - 1;

}  // namespace

int cCondEditPage::KindCount() const { return kKinds; }

WORD cCondEditPage::KindButton(int slot) const { return slot >= 1 && slot <= kKinds ? kSlots[slot].nButton : 0; }

const char* cCondEditPage::KindName(int kind) const { return g_strConditionKind[kind].c_str(); }

void cCondEditPage::OnShown() {
  LabelKinds();
  // The distance button follows the list's permission, and the stage editor's layer: on
  // the character layer every list offers it.
  if (!m_Ctx.bDistanceOk && g_StageEditor.m_nEditLayer != LAYER_CHARA) m_Rows.Enable(IDC_COND_KIND_DISTANCE, false);
  // An existing condition goes to its kind's page even where the button is disabled.
  OpenExisting(m_Ctx.lpCond ? m_Ctx.lpCond->m_cKind : 0);
}

void cCondEditPage::ChooseKind(int kind) {
  if (m_Ctx.lpCond) m_Ctx.lpCond->m_cKind = static_cast<int8_t>(kind);
  Close(RunKindPage(kSlots[kind].page));
}

bool cCondEditPage::MayRunPage() const {
  const cStageEditor& editor = g_StageEditor;
  return editor.m_lpBlockDataSheet || editor.m_lpCharaDataSheet || editor.m_lpItemDataSheet;
}

void RegisterCondDialog() {
  DialogRegistry().Register(IDD_COND_EDIT, [](const sListDialogRequest& request) {
    const sEditContext* context = request.lpContext;
    if (!context || !context->lpRecord) return 0;
    CONDEDITCTX cond;
    cond.lpCond = static_cast<cEdCondition*>(context->lpRecord);
    cond.bNew = context->bInserted;
    cond.bDistanceOk = context->nWord[kCondContextDistanceOk];
    // Over the condition list that opened it.
    cCtrl* anchor = nullptr;
    if (request.bHandedOn && request.lpHandedOn) {
      anchor = static_cast<cCtrlList<cEdCondition>*>(request.lpHandedOn);
    }
    return RunNewDialog<cCondEditPage>(IDD_COND_EDIT, request.lpParent, 1, cond, request.lpWndList, anchor, 1);
  });
}
