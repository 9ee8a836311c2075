/*
 * Binds two edits straight to the fields of the frame handed in, which therefore has to outlive
 * the dialog.
 */
#include "editor/database/db_effect_frame_dlg.h"

#include "editor/database/db_page.h"
#include "resources/editor_database_ids.h"

cDbEffectFrameDlg::cDbEffectFrameDlg(WORD dialogId, cDlg* parent, cWndList* list, cDbEffectFrame* frame, cCtrl* anchor,
                                     int center)
    : m_lpFrame(frame) {
  Bind(dialogId, parent, list, anchor, center);
  m_Rows.Edit(IDC_DB_EFFECT_CELL, &m_lpFrame->m_nFrame, 0, 640, IDC_DB_EFFECT_CELL_SPIN);
  m_Rows.Edit(IDC_DB_EFFECT_TIME, &m_lpFrame->m_nTime, 0, 999, IDC_DB_EFFECT_TIME_SPIN);
}

// The frame type must match the opening list's, because the registered handler casts the untyped
// pointers to it.
void RegisterEffectFrameDialog() { RegisterFrameDialog<cDbEffectFrameDlg, cDbEffectFrame>(IDD_DB_EFFECT_FRAME); }
