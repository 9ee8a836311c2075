#include "editor/database/db_sword_frame_dlg.h"

#include "editor/database/db_page.h"
#include "resources/editor_database_ids.h"

namespace {

// The attack directions that g_strAttackDir names.
constexpr int kSwordDirs = 4;

}  // namespace

cDbSwordFrameDlg::cDbSwordFrameDlg(WORD dialogId, cDlg* parent, cWndList* list, cDbSwordFrame* frame, cCtrl* anchor,
                                   int center)
    : m_lpFrame(frame) {
  Bind(dialogId, parent, list, anchor, center);
  cDbSwordFrame& f = *m_lpFrame;
  m_Rows.Edit(IDC_DB_SWORD_OFFSET_X, &f.m_nOffsetX, -320, 320, IDC_DB_SWORD_OFFSET_X_SPIN);
  m_Rows.Edit(IDC_DB_SWORD_OFFSET_Y, &f.m_nOffsetY, -240, 240, IDC_DB_SWORD_OFFSET_Y_SPIN);
  m_Rows.Edit(IDC_DB_SWORD_WIDTH, &f.m_nWidth, 0, 640, IDC_DB_SWORD_WIDTH_SPIN);
  m_Rows.Edit(IDC_DB_SWORD_HEIGHT, &f.m_nHeight, 0, 480, IDC_DB_SWORD_HEIGHT_SPIN);
  m_Rows.Edit(IDC_DB_SWORD_SRC_X, &f.m_nSrcX, 0, 639, IDC_DB_SWORD_SRC_X_SPIN);
  m_Rows.Edit(IDC_DB_SWORD_SRC_Y, &f.m_nSrcY, 0, 479, IDC_DB_SWORD_SRC_Y_SPIN);
  m_Rows.Edit(IDC_DB_SWORD_TIME, &f.m_nTime, 0, 999, IDC_DB_SWORD_TIME_SPIN);
  m_Rows.Check(IDC_DB_SWORD_FLIP_X, &f.m_bFlipX);
  m_Rows.Check(IDC_DB_SWORD_FLIP_Y, &f.m_bFlipY);
  m_Rows.Combo(IDC_DB_SWORD_DIR, &f.m_nDir, g_strAttackDir, 0);
}

const char* SwordDirName(int dir) { return dir >= 0 && dir < kSwordDirs ? g_strAttackDir[dir].c_str() : ""; }

void RegisterSwordFrameDialog() { RegisterFrameDialog<cDbSwordFrameDlg, cDbSwordFrame>(IDD_DB_SWORD_FRAME); }
