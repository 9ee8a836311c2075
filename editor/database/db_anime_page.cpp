#include "editor/database/db_anime_page.h"

cDbAnimePage::cDbAnimePage(cDlg* parent, cWndList* list) : cDbPage(DBPAGE_ANIME, g_Database.m_vAnime, parent, list) {}

void cDbAnimePage::DrawPreview(int step) { m_nPreviewTime += step; }
