// The graphic, animation and effect pages (kinds 25-30).
#include "editor/flows/cmd_effect_pages.h"

#include "data/flow/flow_texts.h"
#include "data/global/globals.h"
#include "data/palette/palette_texts.h"
#include "editor/flows/cmd_blocks.h"
#include "editor/flows/cmd_pages.h"
#include "editor/pages/page_helpers.h"
#include "editor/services/chips.h"
#include "editor/services/fillers.h"
#include "resources/editor_flows_ids.h"

// ---- Kind 25

void cCmdChangeGraphicPage::BindRows() {
  cEdCommand& c = Cmd();
  // The defaults go in before the rows bind, because each row below takes the address of an entry
  // in the command's value list. An existing command skips this and keeps its values.
  if (IsNew()) SetNewParallelCommand(c, {CHIP_GRAPHIC_CHARA, 1, 0});
  m_Rows.Combo(IDC_FX_GRAPHIC_SRC, &c.m_vValue[0], g_strGraphicSrc, 0);
  m_Rows.Edit(IDC_FX_GRAPHIC, &c.m_vValue[1], 1, 119, IDC_FX_GRAPHIC_SPIN, 1);
  m_Rows.Button(IDC_FX_GRAPHIC_LIST);
  m_Rows.Edit(IDC_FX_SHIFT, &c.m_vValue[2], -999, 999, IDC_FX_SHIFT_SPIN, 1);
  m_Rows.Canvas(IDC_FX_PREVIEW, PreviewSide(), PreviewSide());
  m_Rows.OnButton(IDC_FX_GRAPHIC_LIST,
                  [this] { ChooseGraphicInto(m_Rows, this, IDC_FX_GRAPHIC, IDC_FX_GRAPHIC_SRC, IDC_FX_GRAPHIC_LIST); });

  // Without a special bitmap to choose (the database's entry 0 stands for none) the
  // number's range is 1..1, never an empty one, and the number cannot be entered.
  auto noSpecialBitmap = [this] {
    // A list of size 1 holds just entry 0, so there is something to choose from size 2 on.
    return static_cast<long long>(m_Rows.ValueOf(IDC_FX_GRAPHIC_SRC)) == CHIP_GRAPHIC_SPECIAL &&
           g_Database.m_vBmpCharaExc.Size() <= 1;
  };
  // The callback's k is the position in the list of ids: 0 asks for the number's range, 1 for the
  // shift's. Reordering the ids means changing the test on k as well.
  m_Rows.RangeFrom(IDC_FX_GRAPHIC_SRC, {IDC_FX_GRAPHIC, IDC_FX_SHIFT}, {}, [](long long source, int k) {
    if (k == 1) return CharaShiftRange(source);
    sRowRange range = GraphicNumberRange(source, g_Database.m_vBmpCharaExc.Size());
    if (range.nMin > range.nMax) range.nMax = range.nMin;
    return range;
  });
  // The forced 1 is the one value that the range 1..1 admits, so the disabled field still holds a
  // number within its range.
  m_Rows.DisableAndForce(IDC_FX_GRAPHIC, noSpecialBitmap, 1);
  // The chooser has no sheet of the special bitmaps.
  m_Rows.EnableByItem(IDC_FX_GRAPHIC_SRC, {{CHIP_GRAPHIC_BLOCK, {IDC_FX_GRAPHIC_LIST}},
                                           {CHIP_GRAPHIC_CHARA, {IDC_FX_GRAPHIC_LIST}},
                                           {CHIP_GRAPHIC_ITEM, {IDC_FX_GRAPHIC_LIST}},
                                           {CHIP_GRAPHIC_SHOT, {IDC_FX_GRAPHIC_LIST}}});
  // The graphic shown, not yet stored, on a character as the stage draws it.
  m_Rows.Preview(IDC_FX_PREVIEW, {IDC_FX_GRAPHIC_SRC, IDC_FX_GRAPHIC, IDC_FX_SHIFT}, [this](cBitmapDC& back) {
    // A temporary character filled from the controls, so drawing the preview never touches the
    // command.
    cEdChara chara;
    chara.m_cGraphicSrc = static_cast<int8_t>(m_Rows.ValueOf(IDC_FX_GRAPHIC_SRC));
    chara.m_sGraphic = static_cast<int16_t>(m_Rows.ValueOf(IDC_FX_GRAPHIC));
    chara.m_sGraphicShift = static_cast<int16_t>(m_Rows.ValueOf(IDC_FX_SHIFT));
    chara.m_cMarkDisp = 0;
    DrawCharaChip(back, 0, 0, chara, 0);
  });
}

// ---- Kinds 26 and 27

void cCmdChangeAnimeSetPage::BindRows() {
  cEdCommand& c = Cmd();
  if (IsNew()) SetNewParallelCommand(c, {0});
  // Every set from entry 0, numbered from 1.
  MakeNameList(m_vAnimeSets, g_Database.m_vAnimeSet, nullptr, 0, 3, 1);
  // The numbering shifts the label and not the value: the set labelled 1 is stored as 0. The names
  // are a member of the page because the row is given their address, which has to outlast this
  // call.
  m_Rows.Combo(IDC_FX_ANIME_SET, &c.m_vValue[0], &m_vAnimeSets, 0);
}

void cCmdPlayAnimePage::BindRows() {
  cEdCommand& c = Cmd();
  if (IsNew()) SetNewParallelCommand(c, {1});
  // Entry 0 is no animation and is not offered.
  MakeNameList(m_vAnimes, g_Database.m_vAnime, nullptr, 1, 3, 0);
  // The last argument is the value of the first item. The list starts at entry 1, so choosing its
  // first item stores 1 and the stored value stays the database index.
  m_Rows.Combo(IDC_FX_ANIME, &c.m_vValue[0], &m_vAnimes, 1);
}

// ---- Kind 28

void cCmdPlayEffectPage::BindRows() {
  cEdCommand& c = Cmd();
  // The order follows the indices bound below: 0 the effect, 1 to 5 the placement, 6 the scale
  // (100 %), 7 the pause flag.
  if (IsNew()) SetNewParallelCommand(c, {1, 0, 0, 0, 0, 0, 100, 0});
  MakeNameList(m_vEffects, g_Database.m_vEffect, "エフェクトの消去", 0, 3, 0);
  m_Rows.Combo(IDC_FX_EFFECT, &c.m_vValue[0], &m_vEffects, 0);
  // Clearing the effects takes nothing else.
  auto effect = [this] { return m_Rows.ValueOf(IDC_FX_EFFECT) != 0; };
  BindPlacementRows(m_Rows, c, 6, effect,
                    {IDC_FX_POSITION, IDC_FX_X, IDC_FX_X_SPIN, IDC_FX_Y, IDC_FX_Y_SPIN, IDC_FX_SHIFT_X,
                     IDC_FX_SHIFT_X_SPIN, IDC_FX_SHIFT_Y, IDC_FX_SHIFT_Y_SPIN, IDC_FX_SCALE, IDC_FX_SCALE_SPIN});
  m_Rows.Check(IDC_FX_PAUSE, &c.m_vValue[7]);
  // The placement group does not cover the pause box, so it gets its own step. The test is
  // captured by copy, as the local one is gone once this method returns.
  m_Rows.Step([this, effect] { m_Rows.Enable(IDC_FX_PAUSE, effect()); });
}

// The parallel flag has no row on this page; it is derived from the pause box on OK.
bool cCmdPlayEffectPage::OnOk() {
  // A pausing effect holds the flow until it ends; any other plays beside it.
  Cmd().m_cParallel = m_Rows.Checked(IDC_FX_PAUSE) ? 0 : 1;
  return cCmdPage::OnOk();
}

// ---- Kinds 29 and 30

template <class T>
void cCmdPlayEffectRunPage::BindEffectRun(WORD effect, const V<T>& effects) {
  cEdCommand& c = Cmd();
  // Value 1 selects the first effect after "なし"; the playback choice and the loop flag start at 0.
  if (IsNew()) SetNewParallelCommand(c, {1});
  MakeNameList(m_vEffects, effects, "なし", 0, 3, 0);
  m_Rows.Combo(effect, &c.m_vValue[0], &m_vEffects, 0);
  m_Rows.Combo(IDC_FX_RUN, &c.m_vValue[1], g_strPlayback, 0);
  m_Rows.Check(IDC_FX_LOOP, &c.m_vValue[2]);
}

// The two pages differ in their combo box and database list alone; the list's element type picks
// the template instance.
void cCmdPlayCharaEffectPage::BindRows() { BindEffectRun(IDC_FX_CHARA_EFFECT, g_Database.m_vCharaEffect); }

void cCmdPlayScrEffectPage::BindRows() { BindEffectRun(IDC_FX_SCR_EFFECT, g_Database.m_vScrEffect); }

// Until this has run, the command dialog's buttons for these kinds do nothing. Each call also
// registers the page under its template's id for item effects, where kinds 25 to 30 are item kinds
// 10 to 15.
void RegisterEffectPages() {
  RegisterCommandPage<cCmdChangeGraphicPage>(cmdChangeGraphic, IDD_CMD_CHANGE_GRAPHIC);
  RegisterCommandPage<cCmdChangeAnimeSetPage>(cmdChangeAnimeSet, IDD_CMD_CHANGE_ANIME_SET);
  RegisterCommandPage<cCmdPlayAnimePage>(cmdPlayAnime, IDD_CMD_PLAY_ANIME);
  RegisterCommandPage<cCmdPlayEffectPage>(cmdPlayEffect, IDD_CMD_PLAY_EFFECT);
  RegisterCommandPage<cCmdPlayCharaEffectPage>(cmdPlayCharaEffect, IDD_CMD_PLAY_CHARA_EFFECT);
  RegisterCommandPage<cCmdPlayScrEffectPage>(cmdPlayScrEffect, IDD_CMD_PLAY_SCR_EFFECT);
}
