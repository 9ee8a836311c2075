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
#include "editor/pages/page_base.h"
#include "editor/pages/page_helpers.h"
#include "editor/pages/record_list_row.h"

class cItemDataSheet;

// The clipboard of the item effect lists: a page takes a copy when its window is made and
// gives its own back when it goes, so an effect copied in one item pastes into the next.
// It is not the flows' command clipboard: a flow's command is no item effect.
V<cEdCommand>& ItemCmdClipboard();

class cItemEffectPage final : public cSheetPage {
 public:
  // Over the parent, in the window list, as a page of the sheet (null: none), on the entry
  // under edit of the editing state.
  cItemEffectPage(cDlg* parent, cWndList* list, cItemDataSheet* sheet);

  // The preview shows the working copy's chip.
  void Redraw() override;

  // --- The entry, for MovePageRecord and the sheet

  // The basic page's copy of the palette (stage or common palette entries); null for a
  // placed cell and the default entry.
  V<cEdItem>* Palette();
  const cEdItem& Copy() const { return m_Work; }
  // The entry copied into the working copy (nothing for null).
  void SetRecord(const cEdItem* entry);
  // "←" (-1) and "→" (+1): the working copy goes into the palette copy and the neighbour
  // entry is shown.
  void StepEntry(int step);

  cEdItem m_Work;  // the working copy every control is bound to
  cCtrlListItem<cEdCommand> m_Effects;
  V<cEdCommand> m_vEffectWork;
  cEdCommand m_EffectCurrent;
  V<cStr> m_vSounds;              // the sound combo box's items ("なし" first)
  V<cCtrlCanvasItem> m_vPreview;  // the top right preview, 32 x 32

 private:
  void OnAttached() override;
  void OnShown() override;
  void OnSetActive() override;
  void OnKillActive() override;
  void OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool OnPageCommand(WPARAM wParam, bool* changed) override;
  // The fields of every checked group taken from the source entry, shown at once.
  void ApplyInheritance();
  bool HasPalette() const;
  HWND Label();

  cItemDataSheet* m_lpItemSheet;
  std::vector<sInheritGroup> m_vGroups;
  cRecordListRow<cEdCommand> m_EffectRow;
};
