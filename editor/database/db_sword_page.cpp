#include "editor/database/db_sword_page.h"

cDbSwordTypePage::cDbSwordTypePage(cDlg* parent, cWndList* list)
    : cDbPage(DBPAGE_SWORD_TYPE, g_Database.m_vSwordType, parent, list) {}
