// The character data window: the sheet "キャラデータ" with its four pages "基本", "外見",
// "ステータス" and "フロー" (chara_pages.h, chara_flow_page.h), which edit one character: a
// placed character, a stage or common palette entry, or the project's default character.
#pragma once

#include <memory>

#include "editor/data_windows/chara_flow_page.h"
#include "editor/data_windows/chara_pages.h"

class cCharaDataSheet final : public cPropSheet, public iCharaSheet {
 public:
  // Modeless over the parent (the window that opened it), registered in the window list
  // with its holder's slot; the open character data window of the editing state. A
  // character without flows is given a default flow at once (it keeps it on Cancel:
  // every character has a flow).
  cCharaDataSheet(cDlg* parent, cWndList* list, cCharaDataSheet** holder);
  ~cCharaDataSheet() override;
  // The pages made (in tab order; each page's window when its tab is first chosen) and
  // the sheet shown on the page it was last left on. False when the sheet could not be
  // made.
  bool Create();

  // The working copy of the page left goes to the other pages.
  void SyncPages(const cEdChara& work, int page) override;
  V<cEdChara>& PaletteCopy() override { return m_vPalette; }
  cCharaPage* Page(int index) const;

  // The copy of the palette of the entry under edit that "←"/"→" step through and Apply
  // stores (empty for a placed character and the default entry).
  V<cEdChara> m_vPalette;
  // The pages, which the sheet owns.
  cCharaBasicPage* m_lpBasicPage = nullptr;
  cCharaLookPage* m_lpLookPage = nullptr;
  cCharaStatusPage* m_lpStatusPage = nullptr;
  cCharaFlowPage* m_lpFlowPage = nullptr;

 private:
  // OK and Apply store the entry by the edit context, from the current page.
  bool OnApply() override;
  // The shell is told.
  void OnClosed() override;
};

// The data window maker of characters (kind 1), which the program installs.
std::unique_ptr<iDataWindow> MakeCharaDataWindow(int kind, cDlg* parent, cWndList* list);
