#include "editor/database/db_sword_page.h"

#include "editor/database/db_sword_frame_dlg.h"

namespace {

// Both bitmaps are chosen from the sword folder.
sBrowseRow SwordBitmapRow(WORD edit, WORD button) {
  return {edit, button, "bmp\\sword\\", "ビットマップの選択", "BitmapFile ( *.bmp )\0*.bmp\0", "bmp"};
}

}  // namespace

cDbSwordTypePage::cDbSwordTypePage(cDlg* parent, cWndList* list)
    : cDbFramesPage(
          DBPAGE_SWORD_TYPE, g_Database.m_vSwordType, parent, list,
          {IDC_DB_SWORD_FRAMES, IDC_DB_SWORD_INSERT, IDC_DB_SWORD_EDIT, IDC_DB_SWORD_DELETE, IDD_DB_SWORD_FRAME},
          &FrameItemText) {
  // Only the bitmap for facing left names the sword type.
  PathRows(IDC_DB_SWORD_BMP_LEFT, &m_Current.m_strBmpLeft,
           SwordBitmapRow(IDC_DB_SWORD_BMP_LEFT, IDC_DB_SWORD_BROWSE_LEFT), IDC_DB_SAME_AS_FILE,
           &m_Current.m_bNameIsFile);
  m_Rows.Text(IDC_DB_SWORD_BMP_RIGHT, &m_Current.m_strBmpRight, kDbPathLength, 0);
  m_Rows.Button(IDC_DB_SWORD_BROWSE_RIGHT);
  BindBrowseRow(m_Rows, *this, SwordBitmapRow(IDC_DB_SWORD_BMP_RIGHT, IDC_DB_SWORD_BROWSE_RIGHT));
}

void cDbSwordTypePage::FrameItemText(cStr* text, int, cDbSwordFrame* frame) {
  text->Format("%s(%d,%d) 横%d 縦%d 時間%d", SwordDirName(frame->m_nDir), frame->m_nOffsetX, frame->m_nOffsetY,
               frame->m_nWidth, frame->m_nHeight, frame->m_nTime);
}
