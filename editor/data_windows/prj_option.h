// The project options sheet "プロジェクトオプション": the general page (the default block,
// chara and item entries, edited in their data windows; the game program for test play;
// what saving does with stage files of an older version) and the inheritance defaults
// page (the source and the inherited fields of a new or placed entry, per entry kind and
// situation). Its controls are bound to the project options themselves; Apply stores
// them and writes the options file once.
#pragma once

#include <array>
#include <memory>

#include "data/project/prjoption.h"
#include "editor/data_windows/palette_wnd.h"
#include "editor/data_windows/settings_page.h"
#include "editor/services/stage_editor.h"
#include "resources/editor_data_windows_ids.h"

class cPrjGeneralPage final : public cSettingsPage {
 public:
  cPrjGeneralPage(cDlg* parent, cWndList* list, cPrjOption& options);
  // The data windows it still holds go with it.
  ~cPrjGeneralPage() override;

  // The data window of a kind (0 block, 1 chara, 2 item) that it opened, while it holds one.
  iDataWindow* DataWindow(int kind) const { return m_lpData[static_cast<size_t>(kind)].get(); }

 private:
  // The data window of the kind on the project's default entry of that kind.
  void OpenDefaultEntry(int kind);

  cPrjOption& m_Options;
  std::array<std::unique_ptr<iDataWindow>, 3> m_lpData;
};

class cPrjInheritPage final : public cSettingsPage {
 public:
  // The number of inheritance flags of each entry kind: block, chara, item.
  static constexpr int kFlagCounts[3] = {cEdBlock::kGroups, cEdChara::kGroups, cEdItem::kGroups};
  // The check boxes of the flags, entry kind by entry kind, and within a kind situation by
  // situation ("ステージ", "コモン→配置", "ステージ→配置"), flag by flag.
  static constexpr int kBoxCount = 3 * (cEdBlock::kGroups + cEdChara::kGroups + cEdItem::kGroups);
  static const std::array<WORD, kBoxCount> kBoxIds;
  // The combo box of each situation and entry kind, by cPrjOption::DefIndex.
  static const std::array<WORD, 9> kComboIds;

  // Its Apply is the sheet's.
  cPrjInheritPage(cDlg* parent, cWndList* list, cPrjOption& options);

  // The controls into the options: the "ステージ→配置" combos' items are the sources 0 and 2.
  void StoreOptions();

  // False, after telling the person and the report log, when a flag vector of the options
  // is shorter than its entry kind's flag count (a damaged file): the page then binds only
  // the flags that exist.
  static bool FlagsFit(const cPrjOption& options);

 private:
  cPrjOption& m_Options;
  int32_t m_nPlaceItem[3] = {};  // the "ステージ→配置" combos' positions (0 none, 1 stage palette)
};

class cPrjOptionSheet final : public cPropSheet {
 public:
  // Modeless over the stage editing window, registered in the window list with its slot.
  cPrjOptionSheet(cDlg* parent, cWndList* list, cPrjOptionSheet** holder, cPrjOption& options, const char* file);
  ~cPrjOptionSheet() override;
  // The two pages made and the sheet shown; false when it could not be made (told).
  bool Create();
  // The pages' controls into the options and the options into their file, once per
  // Apply or OK. False when the file could not be written: the person is told and the
  // sheet stays open.
  bool Apply();

  // The pages, which the sheet owns.
  cPrjGeneralPage* m_lpGeneralPage = nullptr;
  cPrjInheritPage* m_lpInheritPage = nullptr;
  int m_nWrites = 0;  // how often this sheet wrote (or tried to write) the options file

 private:
  bool OnApply() override { return Apply(); }
  // The shell is told; the stage, checked again by then, is marked where what its save
  // writes changed.
  void OnClosed() override;

  cPrjOption& m_Options;
  const char* m_lpFile;
  cSavedWatch m_Watch;
};
