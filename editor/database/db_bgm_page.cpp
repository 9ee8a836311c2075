#include "editor/database/db_bgm_page.h"

cDbBgmPage::cDbBgmPage(cDlg* parent, cWndList* list) : cDbPage(DBPAGE_BGM, g_Database.m_vBgm, parent, list) {}
