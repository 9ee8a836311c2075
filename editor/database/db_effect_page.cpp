#include "editor/database/db_effect_page.h"

cDbEffectPage::cDbEffectPage(cDlg* parent, cWndList* list)
    : cDbPage(DBPAGE_EFFECT, g_Database.m_vEffect, parent, list) {}
