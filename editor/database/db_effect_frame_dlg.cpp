#include "editor/database/db_effect_frame_dlg.h"

#include "controls/list.h"
#include "editor/pages/run_dialog.h"
#include "editor/services/dialog_registry.h"
#include "resources/editor_database_ids.h"

cDbEffectFrameDlg::cDbEffectFrameDlg(WORD dialogId, cDlg* parent, cWndList* list, cDbEffectFrame* frame, cCtrl* anchor,
                                     int center)
    : m_lpFrame(frame) {
  Bind(dialogId, parent, list, anchor, center);
  m_Rows.Edit(IDC_DB_EFFECT_CELL, &m_lpFrame->m_nFrame, 0, 640, IDC_DB_EFFECT_CELL_SPIN);
  m_Rows.Edit(IDC_DB_EFFECT_TIME, &m_lpFrame->m_nTime, 0, 999, IDC_DB_EFFECT_TIME_SPIN);
}

void RegisterEffectFrameDialog() {
  DialogRegistry().Register(IDD_DB_EFFECT_FRAME, [](const sListDialogRequest& request) {
    const sEditContext* context = request.lpContext;
    if (!context || !context->lpRecord) return 0;
    cCtrl* anchor = nullptr;
    if (request.lpHandedOn) anchor = static_cast<cCtrlList<cDbEffectFrame>*>(request.lpHandedOn);
    return RunNewDialog<cDbEffectFrameDlg>(IDD_DB_EFFECT_FRAME, request.lpParent, request.lpWndList,
                                           static_cast<cDbEffectFrame*>(context->lpRecord), anchor, request.bHandedOn);
  });
}
