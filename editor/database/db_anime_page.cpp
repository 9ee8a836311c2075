#include "editor/database/db_anime_page.h"

#include "editor/database/db_anime_pattern_dlg.h"

namespace {

const sAnimeSampleIds kAnimeSample = {IDC_DB_ANIME_KIND,   IDC_DB_ANIME_NUMBER,     IDC_DB_ANIME_NUMBER_SPIN,
                                      IDC_DB_ANIME_START,  IDC_DB_ANIME_START_SPIN, IDC_DB_ANIME_CHOOSE,
                                      IDC_DB_ANIME_PREVIEW};

}  // namespace

cDbAnimePage::cDbAnimePage(cDlg* parent, cWndList* list) : cDbPage(DBPAGE_ANIME, g_Database.m_vAnime, parent, list) {
  m_Rows.Button(IDC_DB_ANIME_PATTERNS);
  AnimeSampleRows(*this, m_Current, kAnimeSample);
}

void cDbAnimePage::DrawPreview(int step) {
  m_nPreviewTime += step;
  if (!m_bInitialised) return;
  m_nPreviewFrame = DrawAnimeSample(*this, kAnimeSample, step, 0, m_Shown);
}

int cDbAnimePage::PreviewTicksToChange() const {
  return m_bInitialised ? ::PreviewTicksToChange(PreviewAnimePlayer()) : -1;
}

void cDbAnimePage::OnSetActive() {
  cDbPage::OnSetActive();
  // The animation set page may have put its own animation into the shared player.
  SetPreviewAnime(m_Current);
  m_Shown.Forget();
  DrawPreview(0);
}

bool cDbAnimePage::OnPageCommand(WPARAM wParam, bool* changed) {
  if (LOWORD(wParam) != IDC_DB_ANIME_PATTERNS) return cDbPage::OnPageCommand(wParam, changed);
  if (HIWORD(wParam) == BN_CLICKED) EditPatterns(changed);
  return true;
}

void cDbAnimePage::AfterCommand(WPARAM wParam, bool changed) {
  cDbPage::AfterCommand(wParam, changed);
  SetPreviewAnime(m_Current);
  m_Shown.Forget();
  DrawPreview(0);
}

void cDbAnimePage::EditPatterns(bool* changed) {
  const int index = m_List.GetCurIndex();
  if (index < m_List.m_nFirst || index >= m_vWork.Size()) return;
  // The dialog edits the working copy's record; the page's current record takes its steps.
  const V<cDbAnimePattern> before = m_vWork[static_cast<size_t>(index)].m_vPattern;
  OpenListRecord(m_List, IDD_DB_ANIME_PATTERN, 0, 0, m_lpWndList);
  m_Current.m_vPattern = m_vWork[static_cast<size_t>(index)].m_vPattern;
  *changed = !(m_Current.m_vPattern == before);
}
