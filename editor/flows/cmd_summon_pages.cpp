// The summon pages (kinds 13-15).
#include "editor/flows/cmd_summon_pages.h"

#include "data/global/globals.h"
#include "editor/flows/cmd_blocks.h"
#include "editor/flows/cmd_pages.h"
#include "editor/services/fillers.h"
#include "editor/services/stage_editor.h"
#include "resources/editor_flows_ids.h"

namespace {

// Summon types that put a block where none is.
constexpr long long kPlaceBlock = 0, kPlaceOrRemoveBlock = 2;
// The faction mode that gives the faction by its number.
constexpr long long kSummonFactionByNumber = 2;
// The palette of the open stage.
constexpr long long kSummonStagePalette = 1;
// A new character's or item's lifetime, in 1/10 s.
constexpr int16_t kSummonNewLifeTime = 100;

void BindSummonLifeTimeRows(cPageEngine& rows, cEdShot& shot) {
  rows.Check(IDC_SUMMON_LIFE_FLAG, &shot.m_bRange);
  rows.Edit(IDC_SUMMON_LIFE, &shot.m_nRange, int16_t{1}, int16_t{9999}, IDC_SUMMON_LIFE_SPIN, int16_t{1});
  rows.EnableWhenChecked(IDC_SUMMON_LIFE_FLAG, {IDC_SUMMON_LIFE});
}

void PresetSummonLifeTime(cEdShot& shot) {
  shot.m_bNoScore = 1;
  shot.m_bRange = 1;
  shot.m_nRange = kSummonNewLifeTime;
}

}  // namespace

void cCmdSummonPage::BindRows() {
  cEdCommand& cmd = Cmd();
  cEdShot& shot = ShotRecord();
  if (IsNew()) {
    cmd.m_nTime = 1;
    cAnimeSoundRows::PresetNew(cmd);
    shot.m_nPaletteIndex = 1;
    Preset(shot);
  }
  BindTimeRows(m_Rows, cmd);
  BindOwnRows(shot);
  // The flows of a common palette entry run on every stage, whose palettes differ: they
  // name entries of the common palette only.
  const bool commonOnly = nEditTarget == EDIT_COMMON_PALETTE;
  m_Rows.Combo(IDC_SUMMON_PALETTE, &shot.m_cPaletteKind, commonOnly ? g_strSummonPaletteCommon : g_strSummonPalette, 0);
  MakeEntries(shot.m_cPaletteKind);
  m_Rows.Combo(IDC_SUMMON_ENTRY, &shot.m_nPaletteIndex, &m_vEntries, 1);
  m_Rows.RefillFrom(IDC_SUMMON_PALETTE, IDC_SUMMON_ENTRY, [this](long long palette) {
    MakeEntries(palette);
    sRowItems items;
    items.lpItems = &m_vEntries;
    items.nFirst = 1;
    return items;
  });
  BindFormationParamRows(m_Rows, shot);
  BindCountOffsetRows(m_Rows, shot);
  m_AnimeSound.Bind(m_Rows, cmd, this);
}

// ---- Kind 13

template <>
void cCmdSummonBlockPage::BindOwnRows(cEdShot& shot) {
  m_Rows.Combo(IDC_SUMMON_BLOCK_MODE, &shot.m_cSummonMode, g_strBlockSummon, 0);
  m_Rows.Check(IDC_SUMMON_FAIL_ON_HERO, &shot.m_bFailOnHero);
  m_Rows.Check(IDC_SUMMON_FAIL_ON_ENEMY, &shot.m_bFailOnEnemy);
  // Taking a block away names no entry and fails for nobody.
  const std::vector<WORD> placing{IDC_SUMMON_PALETTE, IDC_SUMMON_ENTRY, IDC_SUMMON_FAIL_ON_HERO,
                                  IDC_SUMMON_FAIL_ON_ENEMY};
  m_Rows.EnableByItem(IDC_SUMMON_BLOCK_MODE, {{kPlaceBlock, placing}, {kPlaceOrRemoveBlock, placing}});
}

template <>
void cCmdSummonBlockPage::Preset(cEdShot& shot) {
  shot.m_bFailOnHero = 0;
  shot.m_bFailOnEnemy = 1;
  shot.m_bMirrorX = 1;
}

template <>
void cCmdSummonBlockPage::MakeEntries(long long palette) {
  MakePaletteNameList(m_vEntries, palette == kSummonStagePalette ? g_Stage.m_vBlockPalette : g_CommonPalette.m_vBlock);
}

// ---- Kind 14

template <>
void cCmdSummonCharaPage::BindOwnRows(cEdShot& shot) {
  BindSummonLifeTimeRows(m_Rows, shot);
  m_Rows.Combo(IDC_SUMMON_FACTION_MODE, &shot.m_cFactionMode, g_strFactionMode, 0);
  m_Rows.Edit(IDC_SUMMON_FACTION, &shot.m_cFaction, int8_t{0}, int8_t{8}, IDC_SUMMON_FACTION_SPIN, int8_t{1});
  m_Rows.Check(IDC_SUMMON_REVERSE, &shot.m_bReverseDir);
  m_Rows.Check(IDC_SUMMON_NO_SCORE, &shot.m_bNoScore);
  m_Rows.EnableByItem(IDC_SUMMON_FACTION_MODE, {{kSummonFactionByNumber, {IDC_SUMMON_FACTION}}});
}

template <>
void cCmdSummonCharaPage::Preset(cEdShot& shot) {
  PresetSummonLifeTime(shot);
}

template <>
void cCmdSummonCharaPage::MakeEntries(long long palette) {
  MakePaletteNameList(m_vEntries, palette == kSummonStagePalette ? g_Stage.m_vCharaPalette : g_CommonPalette.m_vChara);
}

// ---- Kind 15

template <>
void cCmdSummonItemPage::BindOwnRows(cEdShot& shot) {
  BindSummonLifeTimeRows(m_Rows, shot);
}

// The score flag is set as on the character page, though no control here shows it.
template <>
void cCmdSummonItemPage::Preset(cEdShot& shot) {
  PresetSummonLifeTime(shot);
  shot.m_bMirrorX = 1;
}

template <>
void cCmdSummonItemPage::MakeEntries(long long palette) {
  MakePaletteNameList(m_vEntries, palette == kSummonStagePalette ? g_Stage.m_vItemPalette : g_CommonPalette.m_vItem);
}

void RegisterSummonPages() {
  RegisterCommandPage<cCmdSummonBlockPage>(cmdSummonBlock, IDD_CMD_SUMMON_BLOCK);
  RegisterCommandPage<cCmdSummonCharaPage>(cmdSummonChara, IDD_CMD_SUMMON_CHARA);
  RegisterCommandPage<cCmdSummonItemPage>(cmdSummonItem, IDD_CMD_SUMMON_ITEM);
}
