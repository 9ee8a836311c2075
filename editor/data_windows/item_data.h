// The item data window: the sheet "アイテムデータ" with its basic page (dialog 202, tab "1"),
// which edits one item entry (a placed item, a stage or common palette entry, or the
// project's default item) on the shared entry page: besides the shared fields, the initial
// offset and the Z order. The item's 13 inheritance flags are its groups 0-7 here and the
// effect page's 8-12 (giant size, take kind, the display over the taker, sound, effects).
#pragma once

#include <memory>

#include "data/palette/editem.h"
#include "editor/data_windows/entry_page.h"
#include "resources/editor_data_windows_ids.h"

class cItemBasicPage final : public cEntryPage<cEdItem> {
 public:
  // Over the parent, in the window list, on the entry under edit of the editing state.
  cItemBasicPage(cDlg* parent, cWndList* list);

 private:
  void AddOwnRows() override;
  // "継承しない" takes every one of the item's flags off, the effect page's too.
  void OnSourceNone() override;
};

class cItemDataSheet final : public cPropSheet {
 public:
  // Modeless over the parent (the window that opened it), registered in the window list
  // with its holder's slot; the open item data window of the editing state.
  cItemDataSheet(cDlg* parent, cWndList* list, cItemDataSheet** holder);
  ~cItemDataSheet() override;
  // The pages made (in tab order) and the sheet shown on the page it was last left on.
  // False when the sheet could not be made.
  bool Create();

  cItemBasicPage* m_lpBasicPage = nullptr;
};

// The data window maker of items (kind 2), which the program installs.
std::unique_ptr<iDataWindow> MakeItemDataWindow(int kind, cDlg* parent, cWndList* list);
