/*
 * Adds the cell size, bitmap path and giant option to the frames page, whose base class runs the
 * frame commands and stores their changes.
 */
#include "editor/database/db_effect_page.h"

#include "editor/database/db_effect_frame_dlg.h"

cDbEffectPage::cDbEffectPage(cDlg* parent, cWndList* list)
    : cDbFramesPage(
          DBPAGE_EFFECT, g_Database.m_vEffect, parent, list,
          {IDC_DB_EFFECT_FRAMES, IDC_DB_EFFECT_INSERT, IDC_DB_EFFECT_EDIT, IDC_DB_EFFECT_DELETE, IDD_DB_EFFECT_FRAME},
          &FrameItemText) {
  m_Rows.Edit(IDC_DB_EFFECT_WIDTH, &m_Current.m_nWidth, 1, 640, IDC_DB_EFFECT_WIDTH_SPIN);
  m_Rows.Edit(IDC_DB_EFFECT_HEIGHT, &m_Current.m_nHeight, 1, 480, IDC_DB_EFFECT_HEIGHT_SPIN);
  // With the check box on, a path ending in "fire.bmp" puts "fire" into the disabled name edit.
  PathRows(IDC_DB_PATH, &m_Current.m_strFile,
           {IDC_DB_PATH, IDC_DB_BROWSE, "bmp\\effect\\", "ビットマップの選択", "BitmapFile ( *.bmp )\0*.bmp\0", "bmp"},
           IDC_DB_SAME_AS_FILE, &m_Current.m_bNameIsFile);
  m_Rows.Check(IDC_DB_EFFECT_GIANT, &m_Current.m_bAllowGiant);
}

void cDbEffectPage::FrameItemText(cStr* text, int, cDbEffectFrame* frame) {
  // Cell 3 shown for time 10 reads "3-10".
  text->Format("%d-%d", frame->m_nFrame, frame->m_nTime);
}
