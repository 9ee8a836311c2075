#include "editor/database/db_picture_page.h"

cDbPicturePage::cDbPicturePage(cDlg* parent, cWndList* list)
    : cDbPage(DBPAGE_PICTURE, g_Database.m_vPicture, parent, list) {
  PathRows(IDC_DB_PATH, &m_Current.m_strFile,
           {IDC_DB_PATH, IDC_DB_BROWSE, "bmp\\picture\\", "ビットマップの選択", "BitmapFile ( *.bmp )\0*.bmp\0", "bmp"},
           IDC_DB_SAME_AS_FILE, &m_Current.m_bNameIsFile);
}
