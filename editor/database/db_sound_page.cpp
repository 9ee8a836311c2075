#include "editor/database/db_sound_page.h"

cDbSoundPage::cDbSoundPage(cDlg* parent, cWndList* list) : cDbPage(DBPAGE_SOUND, g_Database.m_vSound, parent, list) {}
