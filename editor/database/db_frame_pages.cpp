/*
 * Gives each page its index and database list, leaving the controls to cDbPage; two pages also
 * accumulate a preview time.
 */
#include "editor/database/db_frame_pages.h"

cDbAnimeSetPage::cDbAnimeSetPage(cDlg* parent, cWndList* list)
    : cDbPage(DBPAGE_ANIME_SET, g_Database.m_vAnimeSet, parent, list) {}

void cDbAnimeSetPage::DrawPreview(int step) { m_nPreviewTime += step; }

cDbAnimePage::cDbAnimePage(cDlg* parent, cWndList* list) : cDbPage(DBPAGE_ANIME, g_Database.m_vAnime, parent, list) {}

void cDbAnimePage::DrawPreview(int step) { m_nPreviewTime += step; }

// The index also picks the g_DbPages entry, so it must match the list: here two records are
// ensured and entry 0 stays hidden.
cDbEffectPage::cDbEffectPage(cDlg* parent, cWndList* list)
    : cDbPage(DBPAGE_EFFECT, g_Database.m_vEffect, parent, list) {}

cDbCharaEffectPage::cDbCharaEffectPage(cDlg* parent, cWndList* list)
    : cDbPage(DBPAGE_CHARA_EFFECT, g_Database.m_vCharaEffect, parent, list) {}

cDbScrEffectPage::cDbScrEffectPage(cDlg* parent, cWndList* list)
    : cDbPage(DBPAGE_SCR_EFFECT, g_Database.m_vScrEffect, parent, list) {}
