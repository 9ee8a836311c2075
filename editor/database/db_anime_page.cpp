#include "editor/database/db_anime_page.h"

#include "editor/database/db_anime_pattern_dlg.h"
#include "editor/pages/page_helpers.h"
#include "editor/services/chips.h"

namespace {

// The sample's start frame by its kind: a character's first 20 frames, a special bitmap's
// 240; the other sheets have no frames.
sRowRange SampleFrameRange(long long kind) {
  sRowRange range;
  if (kind == CHIP_GRAPHIC_CHARA) {
    range.nMax = 19;
  } else if (kind == CHIP_GRAPHIC_SPECIAL) {
    range.nMax = 239;
  } else {
    range.bExists = false;
  }
  return range;
}

}  // namespace

cDbAnimePage::cDbAnimePage(cDlg* parent, cWndList* list) : cDbPage(DBPAGE_ANIME, g_Database.m_vAnime, parent, list) {
  m_Rows.Button(IDC_DB_ANIME_PATTERNS);
  m_Rows.Edit(IDC_DB_ANIME_NUMBER, &m_Current.m_sSampleNo, int16_t{1}, int16_t{119}, IDC_DB_ANIME_NUMBER_SPIN);
  m_Rows.Edit(IDC_DB_ANIME_START, &m_Current.m_sSampleFrame, int16_t{0}, int16_t{19}, IDC_DB_ANIME_START_SPIN);
  m_Rows.Combo(IDC_DB_ANIME_KIND, &m_Current.m_cSampleKind, g_strAnimeSampleKind, 0);
  m_Rows.Button(IDC_DB_ANIME_CHOOSE);
  m_Rows.Canvas(IDC_DB_ANIME_PREVIEW, PreviewSide(), PreviewSide());
  // The number among the kind's graphics (a special bitmap's among the database's: with
  // none but the entry that stands for none, nothing can be entered), the start frame
  // where the kind has frames.
  m_Rows.RangeFrom(
      IDC_DB_ANIME_KIND, {IDC_DB_ANIME_NUMBER, IDC_DB_ANIME_START}, {},
      [](long long kind, int k) {
        return k == 0 ? GraphicNumberRange(kind, g_Database.m_vBmpCharaExc.Size()) : SampleFrameRange(kind);
      },
      false);
  m_Rows.Step([this] {
    m_Rows.Enable(IDC_DB_ANIME_CHOOSE, static_cast<int>(m_Rows.ValueOf(IDC_DB_ANIME_KIND)) != CHIP_GRAPHIC_SPECIAL);
  });
  m_Rows.OnButton(IDC_DB_ANIME_CHOOSE, [this] {
    ChooseGraphicInto(m_Rows, this, IDC_DB_ANIME_NUMBER, IDC_DB_ANIME_KIND, IDC_DB_ANIME_CHOOSE);
    UpdateCtrlState();
  });
}

void cDbAnimePage::DrawPreview(int step) {
  m_nPreviewTime += step;
  if (!m_bInitialised) return;
  auto* canvas = static_cast<cCtrlCanvas*>(m_Rows.Find(IDC_DB_ANIME_PREVIEW));
  if (!canvas) return;
  cAnimePlayer& player = PreviewAnimePlayer();
  int pattern = 0;
  if (!player.m_vTable.empty()) {
    pattern = player.GetPattern();
    for (int i = 0; i < step; ++i) pattern = player.Step();
  }
  cEdChara chara;
  chara.m_cGraphicSrc = static_cast<int8_t>(m_Rows.ValueOf(IDC_DB_ANIME_KIND));
  chara.m_sGraphic = static_cast<int16_t>(m_Rows.ValueOf(IDC_DB_ANIME_NUMBER));
  m_nPreviewFrame = static_cast<int>(m_Rows.ValueOf(IDC_DB_ANIME_START)) + pattern;
  chara.m_sGraphicShift = static_cast<int16_t>(m_nPreviewFrame);
  ::DrawPreview(*canvas, [&chara](cBitmapDC& back) { DrawCharaChip(back, 0, 0, chara, 0); });
}

void cDbAnimePage::OnSetActive() {
  cDbPage::OnSetActive();
  // The animation set page may have put its own animation into the shared player.
  SetPreviewAnime(m_Current);
}

bool cDbAnimePage::OnPageCommand(WPARAM wParam, bool* changed) {
  if (LOWORD(wParam) != IDC_DB_ANIME_PATTERNS) return cDbPage::OnPageCommand(wParam, changed);
  if (HIWORD(wParam) == BN_CLICKED) EditPatterns(changed);
  return true;
}

void cDbAnimePage::AfterCommand(WPARAM wParam, bool changed) {
  cDbPage::AfterCommand(wParam, changed);
  SetPreviewAnime(m_Current);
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
