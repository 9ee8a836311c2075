#include "editor/database/db_anime_set_page.h"

cDbAnimeSetPage::cDbAnimeSetPage(cDlg* parent, cWndList* list)
    : cDbPage(DBPAGE_ANIME_SET, g_Database.m_vAnimeSet, parent, list) {}

void cDbAnimeSetPage::DrawPreview(int step) { m_nPreviewTime += step; }
