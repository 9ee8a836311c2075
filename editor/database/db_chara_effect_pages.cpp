#include "editor/database/db_chara_effect_pages.h"

#include <algorithm>
#include <string>

#include "runtime/wnd/bitmapdc.h"

namespace {

// The kind whose fourth parameter is a colour of the editor's palette.
constexpr int kColorChangeKind = 13;
constexpr int kColorParam = 3;

// The five parameter edits with their up-down controls and labels.
constexpr WORD kParamEdits[kEffectParams] = {IDC_DB_EFX_PARAM1, IDC_DB_EFX_PARAM2, IDC_DB_EFX_PARAM3, IDC_DB_EFX_PARAM4,
                                             IDC_DB_EFX_PARAM5};
constexpr WORD kParamSpins[kEffectParams] = {IDC_DB_EFX_PARAM1_SPIN, IDC_DB_EFX_PARAM2_SPIN, IDC_DB_EFX_PARAM3_SPIN,
                                             IDC_DB_EFX_PARAM4_SPIN, IDC_DB_EFX_PARAM5_SPIN};
constexpr WORD kParamLabels[kEffectParams] = {IDC_DB_EFX_LABEL1, IDC_DB_EFX_LABEL2, IDC_DB_EFX_LABEL3,
                                              IDC_DB_EFX_LABEL4, IDC_DB_EFX_LABEL5};
// What an edit takes before the first kind is shown.
constexpr int32_t kParamLimit = 9999;

// A kind the page has (1 .. kinds), else 0: a kind a damaged file left has the row of no
// parameter and no note, and the record keeps the values it holds.
int KnownKind(long long kind, int kinds) { return kind >= 1 && kind <= kinds ? static_cast<int>(kind) : 0; }

// The kind's descriptor of edit k: a parameter the kind does not use clears its label and
// is 0 once the person chose the kind.
cPageEngine::Descriptor EffectParams(const cParamInfo (*table)[kEffectParams], int kinds) {
  return [table, kinds](long long kind, int k) {
    if (k < 0 || k >= kEffectParams) return sRowRange{false};
    const int known = KnownKind(kind, kinds);
    sRowRange range = RowRangeOf(table[known][k]);
    if (!range.bExists) {
      range.lpLabel = "";
      range.bHasDefault = known != 0;
      range.nDefault = 0;
    }
    return range;
  };
}

// The rows both pages share: the kind combo box over the kind names (item p is kind p + 1),
// the note of the kind, and the five parameters ranged by the kind's descriptors. A record
// shown keeps the values it holds (nothing is stored until the person edits it).
void EffectRows(cPageEngine& rows, cDbEffectBase& current, const cStr* names, const cStr* notes,
                const cParamInfo (*table)[kEffectParams], int kinds) {
  rows.Combo(IDC_DB_EFX_KIND, &current.m_nKind, names, 1);
  for (int k = 0; k < kEffectParams; ++k) {
    rows.Edit(kParamEdits[k], &current.m_nParam[k], -kParamLimit, kParamLimit, kParamSpins[k], 1);
  }
  rows.TextFrom(IDC_DB_EFX_NOTE, [&rows, notes, kinds] {
    const int kind = KnownKind(static_cast<long long>(rows.ValueOf(IDC_DB_EFX_KIND)), kinds);
    return std::string(kind ? notes[kind - 1].c_str() : "");
  });
  rows.RangeFrom(IDC_DB_EFX_KIND, {std::begin(kParamEdits), std::end(kParamEdits)},
                 {std::begin(kParamLabels), std::end(kParamLabels)}, EffectParams(table, kinds), false);
}

}  // namespace

cDbCharaEffectPage::cDbCharaEffectPage(cDlg* parent, cWndList* list)
    : cDbPage(DBPAGE_CHARA_EFFECT, g_Database.m_vCharaEffect, parent, list) {
  EffectRows(m_Rows, m_Current, g_strCharaEffectKind, g_strCharaEffectNote, g_CharaEffectParam, kCharaEffectKinds);
  // The colour swatch: shown for "色変化" alone, in the palette colour its fourth parameter
  // names as typed (brought into the palette while the number is being typed).
  m_Rows.Canvas(IDC_DB_EFX_SWATCH);
  m_Rows.ShowByItem(IDC_DB_EFX_KIND, {{kColorChangeKind, {IDC_DB_EFX_SWATCH}}});
  m_Rows.Preview(IDC_DB_EFX_SWATCH, {IDC_DB_EFX_KIND, kParamEdits[kColorParam]}, [this](cBitmapDC& back) {
    if (static_cast<int>(m_Rows.ValueOf(IDC_DB_EFX_KIND)) != kColorChangeKind) return;
    const int colour = std::clamp(static_cast<int>(m_Rows.ValueOf(kParamEdits[kColorParam])), 0, 255);
    back.ClearRGB(reinterpret_cast<const BYTE*>(&g_EditorPalette.entries[colour]));
  });
}

cDbScrEffectPage::cDbScrEffectPage(cDlg* parent, cWndList* list)
    : cDbPage(DBPAGE_SCR_EFFECT, g_Database.m_vScrEffect, parent, list) {
  EffectRows(m_Rows, m_Current, g_strScrEffectKind, g_strScrEffectNote, g_ScrEffectParam, kScrEffectKinds);
}
