// The pages of the character data window: the basic page "基本", the look page "外見", the
// status page "ステータス" (here) and the flow page "フロー" (chara_flow_page.h). Each page
// shows one character (a placed cell, a stage or common palette entry, or the project's
// default character) on a working copy of its own; the sheet hands the working copy from
// the page left to the others, so every page shows the same entry. What the pages share:
// the "継承→" boxes that lock field groups to the inheritance source, the rows that only a
// computer-controlled (or only the player's) character has, "←"/"→" through the sheet's
// copy of the palette, the preview and the store of the entry on Apply.
#pragma once

#include <vector>

#include "data/palette/edchara.h"
#include "editor/data_windows/entry_page.h"
#include "resources/editor_data_windows_ids.h"

// What the pages use of their sheet, the character data window (chara_data.h): the copy
// of the palette that "←"/"→" step through and Apply stores, and the working copy of the
// page left handed to the other pages.
class iCharaSheet {
 public:
  virtual V<cEdChara>& PaletteCopy() = 0;
  virtual void SyncPages(const cEdChara& work, int page) = 0;

 protected:
  ~iCharaSheet() = default;
};

// The page indexes in the sheet.
enum eCharaPage : int { CHARA_PAGE_BASIC = 0, CHARA_PAGE_LOOK = 1, CHARA_PAGE_STATUS = 2, CHARA_PAGE_FLOW = 3 };

// Controls that make sense for one control kind only: enabled exactly while the character
// is of that kind (computer or player), unless the row's "継承→" box locks them.
struct sControlKindRow {
  WORD nCheck;
  std::vector<WORD> ids;
  bool bComputer;
};

class cCharaPage : public cPaletteEntryPage<cEdChara> {
 public:
  // --- The entry, for MovePageRecord and the sheet

  // The entry copied into the working copy (nothing for null), shown once the page has
  // its window.
  void SetRecord(const cEdChara* entry) override;
  // The working copy from another page (the sheet's SyncPages): shown when the page is
  // entered again.
  void TakeWork(const cEdChara& work);
  // The controls' values into the working copy.
  void CtrlToData() { StoreControls(); }
  // The controls show the working copy, within the ranges its values need.
  void DataToCtrl() {
    PrepareRanges();
    cDlg::DataToCtrl();
  }

  const int m_nPage;

 protected:
  cCharaPage(WORD dialog, int page, cDlg* parent, cWndList* list, iCharaSheet* sheet);

  // Binds the page's rows (AddRows), the preview, the steps and its rules, then loads the
  // entry under edit; the concrete page's constructor calls it.
  void Build(std::vector<sInheritGroup> groups, std::vector<sControlKindRow> kindRows);
  virtual void AddRows() = 0;
  // Rules of the page that run before the control kind's rows and the locks.
  virtual void OwnRules() {}
  // Rules that run after the locks.
  virtual void LateRules() {}
  // The control kind the rows follow: the working copy's (the basic page: its combo box).
  virtual long long ControlKind();
  // Loads the entry under edit when the page is made.
  virtual void LoadFirst() { SetRecord(lpEditChara); }
  // After the entry was loaded into the working copy, before it is shown.
  virtual void OnLoaded() {}
  // Before the controls show the working copy: the ranges its values need, so that
  // showing an entry never cuts a value to the range of the one shown before.
  virtual void PrepareRanges() {}

  // The sheet's copy of the palette, and a palette only with a sheet.
  V<cEdChara>* PaletteCopy() override;
  bool HasPalette() const override;
  // Every control shows the working copy, within the ranges its values need.
  void ShowRecord() override { DataToCtrl(); }
  void ShowControls() override { DataToCtrl(); }
  void OnKillActive() override;

  iCharaSheet* m_lpCharaSheet;
  std::vector<sControlKindRow> m_vKindRows;

 private:
  void KindRule();
};

// The basic page: name, inheritance source, control kind, faction, ID, appearance
// conditions, facing and clones.
class cCharaBasicPage final : public cCharaPage {
 public:
  cCharaBasicPage(cDlg* parent, cWndList* list, iCharaSheet* sheet);

  cCtrlListItem<cEdCondition> m_Conds;
  V<cEdCondition> m_vCondWork;
  cEdCondition m_CondCurrent;

 private:
  void AddRows() override;
  void LateRules() override;
  long long ControlKind() override;
  void OnLoaded() override;
  void OnEntryAttached() override;
  void OnStepped() override { m_Conds.SelectOnly(0, 1); }
  bool ListCommand(WPARAM wParam, bool* changed) override;
  cEdChara PreviewEntry() override;
  void OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnEntered() override { m_Conds.Fill(); }

  cRecordListRow<cEdCondition> m_CondRow;
};

// The look page: graphic, animation set, Z order, transparency, character effects, mark,
// states and sight.
class cCharaLookPage final : public cCharaPage {
 public:
  cCharaLookPage(cDlg* parent, cWndList* list, iCharaSheet* sheet);

  V<cStr> m_vAnimeSets;  // the animation set combo box's items
  V<cStr> m_vEffects;    // the character effect combo boxes' items ("なし" first)

 private:
  void AddRows() override;
  void OwnRules() override;
  cEdChara PreviewEntry() override;
  void PrepareRanges() override;
};

// The status page: abilities, the action condition, score and held item.
class cCharaStatusPage final : public cCharaPage {
 public:
  cCharaStatusPage(cDlg* parent, cWndList* list, iCharaSheet* sheet);

  V<cStr> m_vEffects;  // the body attack effect combo box's items ("なし" first)

 private:
  void AddRows() override;
  void OwnRules() override;
};
