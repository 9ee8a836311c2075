#include "editor/database/db_sound_page.h"

#include "editor/services/mciplayer.h"

cDbSoundPage::cDbSoundPage(cDlg* parent, cWndList* list) : cDbPage(DBPAGE_SOUND, g_Database.m_vSound, parent, list) {
  PathRows(IDC_DB_PATH, &m_Current.m_strFile,
           {IDC_DB_PATH, IDC_DB_BROWSE, "wave", "効果音の選択", "WaveFile ( *.wav )\0*.wav\0", "wav"},
           IDC_DB_SAME_AS_FILE, &m_Current.m_bNameIsFile);
  // Not a row: playing changes nothing of the record.
  m_Rows.OnButton(IDC_DB_PLAY, [this] { PreviewSoundFile(m_hWnd, m_Current.m_strFile.c_str()); });
}
