#include "editor/app/screen_fit.h"

#include <algorithm>
#include <cstdio>

#include "platform/ui/commctrl.h"
#include "resources/editor_app_ids.h"
#include "resources/editor_data_windows_ids.h"
#include "resources/editor_database_ids.h"
#include "runtime/base/log.h"

namespace {

// The fit never goes below 100 % (nor below a smaller scale the person chose): at half the
// size the texts are too small to read, and a screen lower than a dialog at 100 % still
// shows it from its top, where the dialog opens.
constexpr int kLeastScale = 100;
constexpr int kStep = 50;  // the scales at which a dialog unit is a whole number of dots

const UiDialogTemplate* TemplateOf(const UiResourceModule& module, WORD id) {
  for (std::size_t i = 0; i < module.dialogCount; ++i) {
    if (module.dialogs[i].id == id) return &module.dialogs[i];
  }
  return nullptr;
}

bool Within(SIZE size, SIZE work) { return size.cx <= work.cx && size.cy <= work.cy; }

}  // namespace

const std::vector<WORD>& EditorSheetPages(int sheet) {
  static const std::vector<WORD> kSheets[EDSHEET_COUNT] = {
      {IDD_SYS_PLAY, IDD_SYS_STORY, IDD_SYS_STOCK, IDD_SYS_STATUS, IDD_SYS_TERMS, IDD_SYS_NUMBER},
      {IDD_DB_ANIME_SET, IDD_DB_ANIME, IDD_DB_CHARA_BMP, IDD_DB_SWORD_TYPE, IDD_DB_EFFECT, IDD_DB_CHARA_EFFECT,
       IDD_DB_SCR_EFFECT, IDD_DB_PICTURE, IDD_DB_SOUND, IDD_DB_BGM},
      {IDD_STAGE_BASIC, IDD_STAGE_ADVANCED, IDD_STAGE_HITBOX},
      {IDD_PRJ_GENERAL, IDD_PRJ_INHERIT},
      {IDD_BLOCK_PAGE},
      {IDD_CHARA_BASIC, IDD_CHARA_LOOK, IDD_CHARA_STATUS, IDD_CHARA_FLOW},
      {IDD_ITEM_PAGE, IDD_ITEM_EFFECT_PAGE},
  };
  static const std::vector<WORD> kNone;
  return sheet >= 0 && sheet < EDSHEET_COUNT ? kSheets[sheet] : kNone;
}

bool DialogsFit(const UiResourceModule& module, const std::vector<std::vector<WORD>>& sheets, SIZE work) {
  for (std::size_t i = 0; i < module.dialogCount; ++i) {
    if (!Within(UiDialogWindowSize(module.dialogs[i]), work)) return false;
  }
  for (const std::vector<WORD>& sheet : sheets) {
    std::vector<const UiDialogTemplate*> pages;
    for (WORD id : sheet) {
      if (const UiDialogTemplate* page = TemplateOf(module, id)) pages.push_back(page);
    }
    if (!Within(UiPropertySheetSize(pages.data(), pages.size()), work)) return false;
  }
  return true;
}

int LargestFittingScale(const UiResourceModule& module, const std::vector<std::vector<WORD>>& sheets, SIZE work,
                        int chosen) {
  const int was = UiGetScale();
  const int least = std::min(chosen, kLeastScale);
  int scale = chosen;
  UiSetScale(scale);
  while (scale > least && !DialogsFit(module, sheets, work)) {
    // Only the scales at which a dialog unit is a whole number of dots lay the dialogs'
    // texts out as at 100 %: at others the glyphs outgrow their controls.
    scale = std::max((scale - 1) / kStep * kStep, least);
    UiSetScale(scale);
  }
  UiSetScale(was);
  return scale;
}

void FitScaleToScreen() {
  const UiResourceModule* module = UiResourcesOf(nullptr);
  if (!module) return;
  RECT area{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  const SIZE work{area.right - area.left, area.bottom - area.top};
  std::vector<std::vector<WORD>> sheets;
  for (int i = 0; i < EDSHEET_COUNT; ++i) sheets.push_back(EditorSheetPages(i));
  const int chosen = UiGetScale();
  if (DialogsFit(*module, sheets, work)) return;
  const int scale = LargestFittingScale(*module, sheets, work, chosen);
  if (scale == chosen) {
    std::fprintf(stderr,
                 "quillmoor-editor: at %d %% some of the editor's dialogs are larger than the screen's work area "
                 "(%d x %d dots); they open at its top left\n",
                 chosen, static_cast<int>(work.cx), static_cast<int>(work.cy));
    WriteReport("表示倍率 %d%% では一部のダイアログが画面の作業領域（%d×%d）より大きいため、左上に表示します", chosen,
                static_cast<int>(work.cx), static_cast<int>(work.cy));
    return;
  }
  UiSetScale(scale);
  std::fprintf(stderr,
               "quillmoor-editor: at %d %% the editor's dialogs are larger than the screen's work area (%d x %d "
               "dots): the editor shows them at %d %%\n",
               chosen, static_cast<int>(work.cx), static_cast<int>(work.cy), scale);
  WriteReport("表示倍率 %d%% ではダイアログが画面の作業領域（%d×%d）より大きいため、%d%% で表示します", chosen,
              static_cast<int>(work.cx), static_cast<int>(work.cy), scale);
}
