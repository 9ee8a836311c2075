#include "editor/database/db_chara_bmp_page.h"

cDbBmpCharaExcPage::cDbBmpCharaExcPage(cDlg* parent, cWndList* list)
    : cDbPage(DBPAGE_CHARA_BMP, g_Database.m_vBmpCharaExc, parent, list) {}
