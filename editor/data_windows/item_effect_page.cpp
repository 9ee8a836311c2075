#include "editor/data_windows/item_effect_page.h"

#include <utility>

#include "controls/page_step.h"
#include "data/flow/flow_texts.h"
#include "data/global/globals.h"
#include "data/palette/palette_texts.h"
#include "data/stage/stage_context.h"
#include "editor/data_windows/item_data.h"
#include "editor/services/fillers.h"
#include "editor/services/list_configs.h"
#include "editor/services/list_text.h"
#include "resources/controls_ids.h"
#include "resources/editor_data_windows_ids.h"

namespace {

// The effect commands, inserted through the effect chooser.
constexpr sListConfig kItemEffectsList = EditableList(IDC_ITEM_EFFECT_LIST, 1, 0, 0, 999, false);

// The field groups of flags 8-12, which this page shows: the giant size, the take kind,
// the display over the taker, the sound and the effects.
std::vector<sInheritGroup> EffectGroups() {
  return {
      {IDC_ITEM_EFFECT_INHERIT_GIANT, 8, {IDC_ITEM_EFFECT_GIANT}, {}},
      {IDC_ITEM_EFFECT_INHERIT_TAKE, 9, {IDC_ITEM_EFFECT_TAKE}, {}},
      {IDC_ITEM_EFFECT_INHERIT_SHOW, 10, {IDC_ITEM_EFFECT_SHOW}, {}},
      {IDC_ITEM_EFFECT_INHERIT_SOUND, 11, {IDC_ITEM_EFFECT_SOUND}, {}},
      {IDC_ITEM_EFFECT_INHERIT_LIST,
       12,
       {IDC_ITEM_EFFECT_LIST, IDC_ITEM_EFFECT_INSERT, IDC_ITEM_EFFECT_EDIT, IDC_ITEM_EFFECT_DELETE},
       {}},
  };
}

}  // namespace

V<cEdCommand>& ItemCmdClipboard() {
  static V<cEdCommand> clipboard;
  return clipboard;
}

cItemEffectPage::cItemEffectPage(cDlg* parent, cWndList* list, cItemDataSheet* sheet)
    : cPaletteEntryPage(IDD_ITEM_EFFECT_PAGE, {IDC_ITEM_EFFECT_PREV, IDC_ITEM_EFFECT_NEXT, IDC_ITEM_EFFECT_NUMBER},
                        parent, list),
      m_lpItemSheet(sheet) {
  m_vPreview.resize(1);
  m_vPreview[0].bind.Set(IDC_ITEM_EFFECT_PREVIEW, PreviewSide(), PreviewSide());
  MakeNameList(m_vSounds, g_Database.m_vSound, "なし", 0, 2, 0);
  BindList(m_Effects.bind, kItemEffectsList, &m_Work.m_vEffect, &m_vEffectWork, &m_EffectCurrent, &CmdRowText);

  // The effects are edited in the effect command chooser; one is inserted only where a
  // row (the end line too) is chosen, before it. Every effect pasted is checked against
  // the palettes and the database it now lives with.
  sRecordListRow<cEdCommand> effects;
  effects.ids = {IDC_ITEM_EFFECT_LIST,   IDC_ITEM_EFFECT_INSERT, IDC_ITEM_EFFECT_EDIT,
                 IDC_ITEM_EFFECT_DELETE, IDM_LIST1_INSERT_KEY,   IDM_LIST1_INSERT};
  effects.nDialog = IDD_ITEM_EFFECT_CHOOSER;
  effects.bInsertOnRow = true;
  effects.pasted = [](cEdCommand& command) { command.Validate(); };
  m_EffectRow.Bind(m_Rows, *this, m_Effects, std::move(effects));
  BindInheritBoxes(EffectGroups());
  m_Rows.Check(IDC_ITEM_EFFECT_SHOW, &m_Work.m_bShowOnHead);
  m_Rows.Combo(IDC_ITEM_EFFECT_GIANT, &m_Work.m_cGiant, g_strGiant, 1);
  m_Rows.Combo(IDC_ITEM_EFFECT_TAKE, &m_Work.m_cTakeKind, g_strTakeKind, 0);
  m_Rows.Combo(IDC_ITEM_EFFECT_SOUND, &m_Work.m_sSound, &m_vSounds);
  BindPreviewsAndSteps();
  PlaySoundOnChoice(m_Rows, this, IDC_ITEM_EFFECT_SOUND);

  // Rules: the boxes' locks, then the boxes themselves, which only an entry with an
  // inheritance source may use.
  LockRule();
  m_Rows.Step([this] {
    for (const sInheritGroup& group : m_vGroups) m_Rows.Enable(group.nCheck, m_Work.m_cInheritKind != 0);
  });

  SetRecord(lpEditItem);
}

V<cEdItem>* cItemEffectPage::PaletteCopy() {
  if (!m_lpItemSheet || !m_lpItemSheet->m_lpBasicPage) return nullptr;
  return m_lpItemSheet->m_lpBasicPage->Palette();
}

void cItemEffectPage::SetRecord(const cEdItem* entry) {
  if (entry) LoadKeepingFlags(m_Work, *entry);
}

void cItemEffectPage::OnEntryAttached() { ApplyListConfig(m_Effects, kItemEffectsList); }

void cItemEffectPage::OnShown() { m_Effects.SelectOnly(0, 1); }

void cItemEffectPage::OnEntering() {
  if (m_lpItemSheet && m_lpItemSheet->m_lpBasicPage) SetRecord(&m_lpItemSheet->m_lpBasicPage->Copy());
}

void cItemEffectPage::OnKillActive() {
  // The effect list's records with the other controls into the working copy, which the
  // basic page (whose Apply stores the entry) takes.
  CtrlToData();
  if (m_lpItemSheet) m_lpItemSheet->CopyToPage(m_Work, ITEM_COPY_TO_BASIC);
}

void cItemEffectPage::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      m_Effects.m_vClipboard = ItemCmdClipboard();
      break;
    case WM_SETCURSOR:
      PopupOverList(*this, {&m_Effects}, message, wParam, lParam);
      break;
    case WM_DESTROY:
      ItemCmdClipboard() = m_Effects.m_vClipboard;
      break;
    default:
      break;
  }
}

bool cItemEffectPage::ListCommand(WPARAM wParam, bool* changed) { return m_EffectRow.Command(wParam, changed); }
