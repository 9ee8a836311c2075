#include "editor/database/db_anime_set_page.h"

#include <algorithm>
#include <cstdint>

#include "editor/database/db_anime_draw.h"
#include "editor/database/db_anime_pattern_dlg.h"
#include "editor/pages/page_helpers.h"
#include "editor/services/chips.h"

namespace {

// The motions that fly: the preview shifts their frames by the flight offset.
constexpr int kFirstFlyingMotion = 2;
// The sample's controls.
const sAnimeSampleIds kSample = {
    IDC_DB_SET_SAMPLE_KIND,       IDC_DB_SET_SAMPLE,      IDC_DB_SET_SAMPLE_SPIN, IDC_DB_SET_SAMPLE_FRAME,
    IDC_DB_SET_SAMPLE_FRAME_SPIN, IDC_DB_SET_SAMPLE_LIST, IDC_DB_SET_PREVIEW};

// Every set holds exactly the four motions: the motion list's bounds rely on it, and so do
// the sample controls' bindings into the current set's first motion (a set of four motions
// copied onto one of four keeps the motions where they are). Only a damaged file has
// another number.
void KeepFourMotions(V<cDbAnimeSet>& sets) {
  const cDbAnimeSet defaults;
  for (cDbAnimeSet& set : sets) {
    if (set.m_vMotion.Size() > kAnimeSetMotions) set.m_vMotion.resize(kAnimeSetMotions);
    while (set.m_vMotion.Size() < kAnimeSetMotions)
      set.m_vMotion.push_back(defaults.m_vMotion.At(set.m_vMotion.Size()));
  }
}

// No special bitmap to choose (the database's entry 0 stands for none).
bool NoSpecialBitmap() { return g_Database.m_vBmpCharaExc.Size() <= 1; }

// The sample's number by its kind: a special bitmap's number is one of the database's
// special bitmaps. A number of 0, which a new set holds, is no sample: the preview draws
// nothing, and the set keeps it until a number is chosen. Without a special bitmap the
// number's range is 1..1, never an empty one, and the number cannot be entered.
sRowRange SampleNumberRange(long long kind) {
  sRowRange range;
  range.nMax = kind == CHIP_GRAPHIC_SPECIAL ? g_Database.m_vBmpCharaExc.Size() - 1 : 119;
  if (kind == CHIP_GRAPHIC_SPECIAL && NoSpecialBitmap()) range.nMin = range.nMax = 1;
  return range;
}

}  // namespace

cDbAnimeSetPage::cDbAnimeSetPage(cDlg* parent, cWndList* list)
    : cDbPage(DBPAGE_ANIME_SET, g_Database.m_vAnimeSet, parent, list) {
  KeepFourMotions(g_Database.m_vAnimeSet);
  m_vWork.Assign(g_Database.m_vAnimeSet);
  m_Motions.bind.Set(IDC_DB_SET_MOTIONS, nullptr, &m_Current.m_vMotion, nullptr, 0, &MotionItemText, 0,
                     kAnimeSetMotions, kAnimeSetMotions, 0, 0, 0);
  m_Rows.Custom(IDC_DB_SET_MOTIONS, m_Motions, [this](cDlg* owner) { m_Motions.Attach(owner, &m_Motions.bind); });
  m_Rows.Edit(IDC_DB_SET_SHIFT_FLIGHT, &m_Current.m_nShiftFlight, 0, 999, IDC_DB_SET_SHIFT_FLIGHT_SPIN);
  m_Rows.Edit(IDC_DB_SET_SHIFT_INVINCIBLE, &m_Current.m_nShiftInvincible, 0, 999, IDC_DB_SET_SHIFT_INVINCIBLE_SPIN);
  m_Rows.Edit(IDC_DB_SET_SHIFT_BLOCK, &m_Current.m_nShiftBlock, 0, 999, IDC_DB_SET_SHIFT_BLOCK_SPIN);
  m_Rows.Button(IDC_DB_SET_EDIT);
  // The sample is the first motion's (the current set always has four, see above).
  AnimeSampleRows(*this, m_Current.m_vMotion[0], kSample, {int16_t{0}, &SampleNumberRange});
  m_Rows.DisableAndForce(
      IDC_DB_SET_SAMPLE,
      [this] {
        return static_cast<long long>(m_Rows.ValueOf(IDC_DB_SET_SAMPLE_KIND)) == CHIP_GRAPHIC_SPECIAL &&
               NoSpecialBitmap();
      },
      1);
}

void cDbAnimeSetPage::MotionItemText(cStr* text, int, cDbAnime* motion) {
  text->Format("%s ×%d", motion->m_strName.c_str(), motion->m_vPattern.Size());
}

void cDbAnimeSetPage::OnShown() {
  m_Motions.SelectOnly(0, 0);
  RestartPreview();
}

void cDbAnimeSetPage::OnSetActive() {
  cDbPage::OnSetActive();
  m_Preview.Forget();
  DrawPreview(0);
}

bool cDbAnimeSetPage::OnPageCommand(WPARAM wParam, bool* changed) {
  const WORD id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == IDC_DB_SET_MOTIONS) {
    if (code == LBN_SELCHANGE) m_Motions.OnSelChange();
    if (code == LBN_DBLCLK) EditMotion(changed);
    return true;
  }
  if (id == IDC_DB_SET_EDIT && code == BN_CLICKED) {
    EditMotion(changed);
    return true;
  }
  const int motion = m_Motions.GetCurSel();
  if (!cDbPage::OnPageCommand(wParam, changed)) return false;
  // Another set may have become current: the same motion of it is chosen.
  m_Motions.SelectOnly(std::clamp(motion, 0, kAnimeSetMotions - 1), 0);
  return true;
}

void cDbAnimeSetPage::EditMotion(bool* changed) {
  const int index = m_Motions.GetCurIndex();
  if (index < 0 || index >= m_Current.m_vMotion.Size()) return;
  const cDbAnime& first = m_Current.m_vMotion[0];
  cDbAnime& motion = m_Current.m_vMotion[static_cast<size_t>(index)];
  motion.m_sSampleNo = first.m_sSampleNo;
  motion.m_cSampleKind = first.m_cSampleKind;
  motion.m_sSampleFrame = first.m_sSampleFrame;
  // The motions of a set run no command of their own, and the still preview of a flying
  // motion adds the flight offset as the page's edit holds it.
  sEditContext context;
  context.lpRecord = &motion;
  context.nWord[ANIME_PATTERN_LOCK_COMMAND] = 1;
  context.nWord[ANIME_PATTERN_ADD_FRAME] =
      index >= kFirstFlyingMotion ? static_cast<int>(m_Rows.ValueOf(IDC_DB_SET_SHIFT_FLIGHT)) : 0;
  if (m_Motions.EditCurrent(IDD_DB_ANIME_PATTERN, &context, nullptr, 0, 1, nullptr) <= 0) return;
  // The motion's line shows its new count; the set goes back into the working copy.
  if (m_Row.StoreCurrent()) *changed = true;
}

void cDbAnimeSetPage::AfterCommand(WPARAM wParam, bool changed) {
  cDbPage::AfterCommand(wParam, changed);
  RestartPreview();
}

void cDbAnimeSetPage::UpdateCtrlState() {
  cDbPage::UpdateCtrlState();
  DrawPreview(0);
}

void cDbAnimeSetPage::RestartPreview() {
  const int index = m_Motions.GetCurIndex();
  const bool chosen = index >= 0 && index < m_Current.m_vMotion.Size();
  m_Preview.Play(chosen ? &m_Current.m_vMotion[static_cast<size_t>(index)] : nullptr);
  DrawPreview(0);
}

void cDbAnimeSetPage::DrawPreview(int step) {
  if (!m_hWnd) return;
  const bool flying = m_Motions.GetCurSel() >= kFirstFlyingMotion;
  m_Preview.Step(m_Rows, kSample, step, flying ? static_cast<int>(m_Rows.ValueOf(IDC_DB_SET_SHIFT_FLIGHT)) : 0);
}
