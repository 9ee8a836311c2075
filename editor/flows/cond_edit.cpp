#include "editor/flows/cond_edit.h"

#include <memory>
#include <new>

#include "controls/list.h"
#include "editor/flows/owner_lists.h"
#include "editor/services/cond_list.h"
#include "editor/services/dialog_registry.h"
#include "editor/services/stage_editor.h"
#include "resources/editor_flows_ids.h"
#include "runtime/base/helpers.h"

namespace {

// Slot k: the button and the page of kind k (slot 0 is no kind).
struct CONDPAGESLOT {
  WORD nButton;
  WORD nDialog;
};
constexpr CONDPAGESLOT kSlots[] = {
    {0, 0},
    {IDC_COND_KIND_COMMON_VAR, IDD_COND_COMMON_VAR},
    {IDC_COND_KIND_STAGE_VAR, IDD_COND_STAGE_VAR},
    {IDC_COND_KIND_CHARA_VAR, IDD_COND_CHARA_VAR},
    {IDC_COND_KIND_STATUS, IDD_COND_STATUS},
    {IDC_COND_KIND_STATUS2, IDD_COND_STATUS2},
    {IDC_COND_KIND_STATUS3, IDD_COND_STATUS3},
    {IDC_COND_KIND_DISTANCE, IDD_COND_DISTANCE},
};
constexpr int kKinds = static_cast<int>(sizeof kSlots / sizeof kSlots[0]) - 1;

}  // namespace

cCondEditPage::cCondEditPage(WORD dialogId, cDlg* parent, int /*modal*/, const CONDEDITCTX& context, cWndList* list,
                             cCtrl* anchor, int flag)
    : m_Ctx(context), m_lpAnchor(anchor) {
  Bind(dialogId, parent, list, anchor, flag);
  for (int kind = 1; kind <= kKinds; ++kind) m_Rows.Button(kSlots[kind].nButton);
}

void cCondEditPage::OnShown() {
  for (int kind = 1; kind <= kKinds; ++kind) m_Rows.SetText(kSlots[kind].nButton, g_strConditionKind[kind].c_str());
  // The distance button follows the list's permission, and the stage editor's layer: on
  // the character layer every list offers it.
  if (!m_Ctx.bDistanceOk && g_StageEditor.m_nEditLayer != LAYER_CHARA) m_Rows.Enable(IDC_COND_KIND_DISTANCE, false);
  // An existing condition goes to its kind's page at once, even where the button is
  // disabled. Deliberately: a kind without a page (0, or one a damaged file gave) shows
  // the kind buttons as a new condition does.
  const int kind = m_Ctx.lpCond ? m_Ctx.lpCond->m_cKind : 0;
  if (!m_Ctx.bNew && kind >= 1 && kind <= kKinds) {
    SendMessageA(m_hWnd, WM_COMMAND, MAKEWPARAM(kSlots[kind].nButton, BN_CLICKED), 0);
  }
}

bool cCondEditPage::OnPageCommand(WPARAM wParam, bool* /*changed*/) {
  const WORD id = LOWORD(wParam), code = HIWORD(wParam);
  if (code != BN_CLICKED) return false;
  for (int kind = 1; kind <= kKinds; ++kind) {
    if (kSlots[kind].nButton != id) continue;
    if (m_Ctx.lpCond) m_Ctx.lpCond->m_cKind = static_cast<int8_t>(kind);
    Close(RunKind(kind));
    return true;
  }
  return false;
}

void cCondEditPage::Redraw() { RedrawOwnerLists(m_lpParentClass); }

int cCondEditPage::RunKind(int kind) {
  switch (kind) {
    case condCommonVar:
      return RunCondPage(m_lpCommonVarPage, kSlots[kind].nDialog, m_lpWndList);
    case condStageVar:
      return RunCondPage(m_lpStageVarPage, kSlots[kind].nDialog, m_lpWndList);
    case condCharaVar:
      return RunCondPage(m_lpCharaVarPage, kSlots[kind].nDialog, m_lpWndList);
    case condStatus:
      return RunCondPage(m_lpStatusPage, kSlots[kind].nDialog, m_lpWndList);
    case condStatus2:
      return RunCondPage(m_lpStatus2Page, kSlots[kind].nDialog, m_lpWndList);
    case condStatus3:
      return RunCondPage(m_lpStatus3Page, kSlots[kind].nDialog, m_lpWndList);
    case condDistance:
      return RunCondPage(m_lpDistancePage, kSlots[kind].nDialog, m_lpWndList);
    default:
      return 0;
  }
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
    auto dialog = std::unique_ptr<cCondEditPage>(
        new (std::nothrow) cCondEditPage(IDD_COND_EDIT, request.lpParent, 1, cond, request.lpWndList, anchor, 1));
    if (!dialog) {
      OutOfMemory();
      return -1;
    }
    return dialog->DoModal(0);
  });
}
