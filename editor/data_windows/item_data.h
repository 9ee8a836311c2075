// The item data window: the sheet "アイテムデータ" with its basic page (dialog 202, tab "1"),
// which edits one item entry (a placed item, a stage or common palette entry, or the
// project's default item) on the shared entry page: besides the shared fields, the initial
// offset and the Z order; and its effect page (dialog 203, tab "2",
// item_effect_page.h). The item's 13 inheritance flags are its groups 0-7 on the basic
// page and 8-12 on the effect page (giant size, take kind, the display over the taker,
// sound, effects). The page left hands its working copy to the other; the basic page
// stores the entry on Apply.
#pragma once

#include <memory>

#include "data/palette/editem.h"
#include "editor/data_windows/entry_page.h"
#include "editor/data_windows/item_effect_page.h"
#include "resources/editor_data_windows_ids.h"

class cItemBasicPage final : public cEntryPage<cEdItem> {
 public:
  // Over the parent, in the window list, on the entry under edit of the editing state.
  cItemBasicPage(cDlg* parent, cWndList* list);

  // The working copy from the effect page, shown (once the page has its window) so that
  // the basic page's Apply stores the entry as the effect page left it.
  void TakeWork(const cEdItem& work);

 private:
  void AddOwnRows() override;
  // "継承しない" takes every one of the item's flags off, the effect page's too.
};

// The page CopyToPage copies into.
enum eItemPage : int { ITEM_COPY_TO_EFFECT = 0, ITEM_COPY_TO_BASIC = 1 };

class cItemDataSheet final : public cPropSheet {
 public:
  // Modeless over the parent (the window that opened it), registered in the window list
  // with its holder's slot; the open item data window of the editing state.
  cItemDataSheet(cDlg* parent, cWndList* list, cItemDataSheet** holder);
  ~cItemDataSheet() override;
  // The pages made (in tab order) and the sheet shown on the page it was last left on.
  // False when the sheet could not be made.
  bool Create();

  // The working copy of the page left into the other page's: which ITEM_COPY_TO_EFFECT or
  // ITEM_COPY_TO_BASIC.
  void CopyToPage(const cEdItem& item, int which);

  // The pages, which the sheet owns.
  cItemBasicPage* m_lpBasicPage = nullptr;
  cItemEffectPage* m_lpEffectPage = nullptr;

 private:
  // OK and Apply store the entry by the edit context from the basic page (the effect page
  // hands its working copy to it when it is left).
  bool OnApply() override;
  // The shell is told.
  void OnClosed() override;
};

// The data window maker of items (kind 2), which the program installs.
std::unique_ptr<iDataWindow> MakeItemDataWindow(int kind, cDlg* parent, cWndList* list);
