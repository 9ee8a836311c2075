#include "editor/database/db_chara_effect_pages.h"

cDbCharaEffectPage::cDbCharaEffectPage(cDlg* parent, cWndList* list)
    : cDbPage(DBPAGE_CHARA_EFFECT, g_Database.m_vCharaEffect, parent, list) {}

cDbScrEffectPage::cDbScrEffectPage(cDlg* parent, cWndList* list)
    : cDbPage(DBPAGE_SCR_EFFECT, g_Database.m_vScrEffect, parent, list) {}
