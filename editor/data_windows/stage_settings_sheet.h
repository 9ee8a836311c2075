// The stage settings sheet "ステージの設定" over the open stage: the basic page (name, size,
// scroll limits and scrolling, time limit, gravity, damage timing, music, stock, letter
// images, ranking items and the background layers, each layer edited in the background
// dialog), the advanced page (frame rate, collision level and precision, depth order,
// off-screen damage and the removal of objects beyond the screen) and the hit box page.
// The controls are bound to the stage itself, save the new size and the background list;
// Apply stores every page that was shown, resizes the stage when its size was changed and
// marks the stage as changed when that changed it. The stage file is written by the stage
// window's saves.
#pragma once

#include <cstdint>

#include "controls/canvas.h"
#include "controls/list.h"
#include "data/stage/stage.h"
#include "editor/data_windows/settings_page.h"
#include "editor/pages/record_list_row.h"
#include "resources/editor_data_windows_ids.h"

class cStageSettingsSheet;

// What the undo history needs at a new stage size, against what the machine offers: one
// step's bytes, the consumption (two steps), the limit (a step at the present size and the
// free memory) and how many steps fit, all in 64 bits.
struct sUndoEstimate {
  uint64_t nStep = 0;
  uint64_t nConsumption = 0;
  uint64_t nLimit = 0;
  uint64_t nPossible = 0;
};
sUndoEstimate EstimateUndo(int32_t width, int32_t height, const cStage& stage, uint64_t freeMemory);

// The width of the stage each scroll limit hides (left, right, top, bottom) for a stage of
// width x height cells, the limits lowered to what the size allows.
struct sHiddenWidths {
  int32_t nLeft, nRight, nTop, nBottom;
};
sHiddenWidths HiddenWidths(int32_t width, int32_t height, int32_t minX, int32_t maxX, int32_t minY, int32_t maxY);

class cStageBasicPage final : public cSettingsPage {
 public:
  cStageBasicPage(cDlg* parent, cWndList* list, cStage& stage, cStageSettingsSheet& sheet);
  ~cStageBasicPage() override;

  // The page into the stage, then the size change: false when a resize was refused for
  // lack of memory or failed (the person was told; the other settings are stored).
  bool Apply();
  // The working list of background layers (the background dialog edits its current one).
  cCtrlListItem<cEdBack> m_Backs;
  V<cEdBack> m_vBackWork;
  int32_t m_nNewWidth = 0;
  int32_t m_nNewHeight = 0;

 private:
  void OnShown() override;
  bool OnPageCommand(WPARAM wParam, bool* changed) override;
  void AfterCommand(WPARAM wParam, bool changed) override;
  void OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  void UpdateUndoEstimate();
  void UpdateHiddenWidths();
  void FillBgmList();
  void PlayMusic();
  int32_t Typed(WORD id);

  cRecordListRow<cEdBack> m_BackRow;
  cStage& m_Stage;
  cStageSettingsSheet& m_Sheet;
  V<cStr> m_vBgmNames;
};

class cStageAdvancedPage final : public cSettingsPage {
 public:
  cStageAdvancedPage(cDlg* parent, cWndList* list, cStage& stage);
};

class cStageAdvanced2Page final : public cSettingsPage {
 public:
  cStageAdvanced2Page(cDlg* parent, cWndList* list, cStage& stage);

 private:
  // The rows' labels get the defaults of a new stage appended.
  void OnShown() override;
};

// The background layer dialog, modal over the basic page, on the current layer of the
// page's working list; OK stores the controls into the layer, Cancel leaves it.
class cStageBackDlg final : public cRecordPage {
 public:
  cStageBackDlg(cDlg* parent, cWndList* list, cEdBack& layer);
  // The swatch shows the palette colour of the number typed.
  void Redraw() override;

  cCtrlCanvasItem m_Swatch;  // the colour swatch, 32 x 32 dots
};

// Registers the background dialog with the dialog registry (the basic page's list opens
// it on its current layer).
void RegisterStageSettingsDialogs();

class cStageSettingsSheet final : public cPropSheet {
 public:
  // Modeless over the stage window, registered in the window list with its slot.
  cStageSettingsSheet(cDlg* parent, cWndList* list, cStageSettingsSheet** holder, cStage& stage);
  ~cStageSettingsSheet() override;
  bool Create();
  // Every page that was shown into the stage, the basic page first (it may resize the
  // stage); the stage then counts as changed when it differs from what it held. False when
  // the basic page's resize failed.
  bool Apply();

  // The pages, which the sheet owns.
  cStageBasicPage* m_lpBasicPage = nullptr;
  cStageAdvancedPage* m_lpAdvancedPage = nullptr;
  cStageAdvanced2Page* m_lpAdvanced2Page = nullptr;
  // Whether an Apply changed the stage's size (the stage window then sizes its history
  // again; otherwise the history stays).
  int m_bResized = 0;

 private:
  bool OnApply() override { return Apply(); }
  // The music test stops and the shell is told.
  void OnClosed() override;

  cStage& m_Stage;
};
