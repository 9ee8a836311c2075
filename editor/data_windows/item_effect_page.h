// The item data window's effect page (dialog 203, tab "2"): what happens when the item is
// taken. The giant size, the take kind, the display over the character that takes it, the
// sound and the list of effect commands, each effect edited in the effect command chooser
// (item_effect_chooser.h); the "継承→" boxes of flags 8-12 lock them to the inheritance
// source. The page works on a working copy of the whole entry, which it hands to the basic
// page when it is left and takes from it when it is entered; "←"/"→" step through the
// basic page's copy of the palette.
#pragma once

#include <vector>

#include "controls/canvas.h"
#include "controls/list.h"
#include "data/flow/command.h"
#include "data/palette/editem.h"
#include "editor/data_windows/entry_page.h"
#include "editor/pages/page_base.h"
#include "editor/pages/page_helpers.h"
#include "editor/pages/record_list_row.h"

class cItemDataSheet;

// The clipboard of the item effect lists: a page takes a copy when its window is made and
// gives its own back when it goes, so an effect copied in one item pastes into the next.
// It is not the flows' command clipboard: a flow's command is no item effect.
V<cEdCommand>& ItemCmdClipboard();

class cItemEffectPage final : public cPaletteEntryPage<cEdItem> {
 public:
  // Over the parent, in the window list, as a page of the sheet (null: none), on the entry
  // under edit of the editing state.
  cItemEffectPage(cDlg* parent, cWndList* list, cItemDataSheet* sheet);

  // --- The entry, for MovePageRecord and the sheet

  // The entry copied into the working copy (nothing for null).
  void SetRecord(const cEdItem* entry) override;

  cCtrlListItem<cEdCommand> m_Effects;
  V<cEdCommand> m_vEffectWork;
  cEdCommand m_EffectCurrent;
  V<cStr> m_vSounds;  // the sound combo box's items ("なし" first)

 private:
  // The basic page's copy of the palette.
  V<cEdItem>* PaletteCopy() override;
  void OnEntryAttached() override;
  void OnShown() override;
  void OnStepped() override { m_Effects.SelectOnly(0, 1); }
  // The entry as the basic page left it (its edits, a step to another entry).
  void OnEntering() override;
  void OnKillActive() override;
  void OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool ListCommand(WPARAM wParam, bool* changed) override;

  cItemDataSheet* m_lpItemSheet;
  cRecordListRow<cEdCommand> m_EffectRow;
};
