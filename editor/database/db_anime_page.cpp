/*
 * Connects the animation page of the database to the shared sample controls and the looping
 * preview. The preview plays a copy of the current record's steps, so showing the page and
 * finishing a command both load it again. The steps are edited in a dialog on the working list and
 * then brought back into the current record.
 */
#include "editor/database/db_anime_page.h"

#include "editor/database/db_anime_pattern_dlg.h"
#include "editor/pages/page_helpers.h"

namespace {

const sAnimeSampleIds kAnimeSample = {IDC_DB_ANIME_KIND,   IDC_DB_ANIME_NUMBER,     IDC_DB_ANIME_NUMBER_SPIN,
                                      IDC_DB_ANIME_START,  IDC_DB_ANIME_START_SPIN, IDC_DB_ANIME_CHOOSE,
                                      IDC_DB_ANIME_PREVIEW};

}  // namespace

cDbAnimePage::cDbAnimePage(cDlg* parent, cWndList* list) : cDbPage(DBPAGE_ANIME, g_Database.m_vAnime, parent, list) {
  m_Rows.Button(IDC_DB_ANIME_PATTERNS);
  // The number is a picture's, 1 and up; a stored value outside the kind's range stays
  // until the person edits it.
  AnimeSampleRows(
      *this, m_Current, kAnimeSample,
      {int16_t{1}, [](long long kind) { return GraphicNumberRange(kind, g_Database.m_vBmpCharaExc.Size()); }, false});
}

void cDbAnimePage::DrawPreview(int step) {
  if (m_bInitialised) m_Preview.Step(m_Rows, kAnimeSample, step, 0);
}

int cDbAnimePage::PreviewTicksToChange() const { return m_bInitialised ? m_Preview.TicksToChange() : -1; }

void cDbAnimePage::OnSetActive() {
  cDbPage::OnSetActive();
  RestartPreview();
}

void cDbAnimePage::RestartPreview() {
  m_Preview.Play(&m_Current);
  DrawPreview(0);
}

bool cDbAnimePage::OnPageCommand(WPARAM wParam, bool* changed) {
  if (LOWORD(wParam) != IDC_DB_ANIME_PATTERNS) return cDbPage::OnPageCommand(wParam, changed);
  if (HIWORD(wParam) == BN_CLICKED) EditPatterns(changed);
  return true;
}

void cDbAnimePage::AfterCommand(WPARAM wParam, bool changed) {
  cDbPage::AfterCommand(wParam, changed);
  // Done even when changed is false, so the animation then also starts over.
  RestartPreview();
}

void cDbAnimePage::EditPatterns(bool* changed) {
  const int index = m_List.GetCurIndex();
  // Without a current record nothing opens, and changed keeps the caller's value.
  if (index < m_List.m_nFirst || index >= m_vWork.Size()) return;
  // The dialog edits the working copy's record; the page's current record takes its steps.
  const V<cDbAnimePattern> before = m_vWork[static_cast<size_t>(index)].m_vPattern;
  OpenListRecord(m_List, IDD_DB_ANIME_PATTERN, 0, 0, m_lpWndList);
  // Only the steps are copied, so the page's other fields keep what they hold. Comparing with the
  // earlier copy, not the dialog's result, decides whether the record changed.
  m_Current.m_vPattern = m_vWork[static_cast<size_t>(index)].m_vPattern;
  *changed = !(m_Current.m_vPattern == before);
}
