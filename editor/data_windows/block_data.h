// The block data window: the sheet "ブロックデータ" with its one page (dialog 137, tab "基本"),
// which edits one block entry (a placed block, a stage or common palette entry, or the
// project's default block) on the shared entry page: besides the shared fields, the front
// flag, the block type, the side it ignores, the action with its parameter X, the item it
// yields and the refusal of block summoning.
#pragma once

#include <memory>

#include "data/palette/edblock.h"
#include "editor/data_windows/entry_page.h"
#include "resources/editor_data_windows_ids.h"

class cBlockDataPage final : public cEntryPage<cEdBlock> {
 public:
  // Over the parent, in the window list, on the entry under edit of the editing state.
  cBlockDataPage(cDlg* parent, cWndList* list);

  V<cStr> m_vItemNames;  // the items of the taken-item entry combo box

 private:
  void AddOwnRows() override;
  void OwnRules() override;
  void OwnRanges() override;
  void OnRecord() override;
  void OnStepped() override {
    m_nPrevAction = -1;
    cEntryPage::OnStepped();
  }
  // The item entry combo box lists the entries of the item palette chosen.
  void ListItems(long long source);

  int m_nPrevAction = -1;         // the action the action rule saw last (-1: none yet)
  long long m_nItemsListed = -1;  // the item palette m_vItemNames lists
};

class cBlockDataSheet final : public cPropSheet {
 public:
  // Modeless over the parent (the window that opened it), registered in the window list
  // with its holder's slot; the open block data window of the editing state.
  cBlockDataSheet(cDlg* parent, cWndList* list, cBlockDataSheet** holder);
  ~cBlockDataSheet() override;
  // The page made and the sheet shown on the page it was last left on. False when the
  // sheet could not be made.
  bool Create();

  cBlockDataPage* m_lpPage = nullptr;  // which the sheet owns

 private:
  // OK and Apply store the entry by the edit context.
  bool OnApply() override;
  // The shell is told.
  void OnClosed() override;
};

// The action parameter X's range and the value an action gives it when it is chosen.
struct sActionRange {
  int32_t nMin, nMax, nDefault;
};
sActionRange BlockActionRange(long long action);

// The data window maker of blocks (kind 0), which the program installs.
std::unique_ptr<iDataWindow> MakeBlockDataWindow(int kind, cDlg* parent, cWndList* list);
