#include "editor/database/db_bgm_page.h"

#include "editor/services/music_test.h"

cDbBgmPage::cDbBgmPage(cDlg* parent, cWndList* list) : cDbPage(DBPAGE_BGM, g_Database.m_vBgm, parent, list) {
  PathRows(IDC_DB_PATH, &m_Current.m_strFile,
           {IDC_DB_PATH, IDC_DB_BROWSE, "bgm\\", "BGMの選択", "BgmFile ( *.mid;*.ogg )\0*.mid;*.ogg\0", "mid;ogg"},
           IDC_DB_SAME_AS_FILE, &m_Current.m_bNameIsFile);
  // Not a row: playing changes nothing of the record. Each press plays the piece again
  // from its start.
  m_Rows.OnButton(IDC_DB_PLAY, [this] {
    if (!m_Current.m_strFile.IsEmpty()) TestMusicFile(m_Current.m_strFile.c_str());
  });
}
