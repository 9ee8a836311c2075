/*
 * Builds the stage to edit from a few stored settings and puts it in place of g_Stage.
 * RunNewStageDialog opens the dialog with the values in EditConfig; OK leads through OnStored to
 * MakeStage, which asks about the open stage, keeps the settings and calls BuildStage. BuildStage
 * fills a separate stage in three steps (base content, palette lists, validation) and hands it
 * over at the end. The open flag, the stage path and the saved configuration change after that has
 * succeeded.
 */
#include "editor/data_windows/new_stage_dlg.h"

#include <memory>
#include <new>

#include "data/global/globals.h"
#include "data/stage/stage.h"
#include "data/stage/stage_context.h"
#include "editor/pages/browse_row.h"
#include "editor/services/editconfig.h"
#include "editor/services/message_wnd.h"
#include "editor/services/stage_editor.h"
#include "platform/core/files.h"
#include "resources/editor_data_windows_ids.h"
#include "runtime/base/helpers.h"
#include "runtime/base/log.h"

namespace {

constexpr int kPathLimit = 260;
// The filter is a label and a pattern, each ended by a zero; the literal's own closing zero is the
// second one in a row that ends such a list for the file dialog.
constexpr sBrowseRow kTemplateRow = {IDC_NEW_STAGE_TEMPLATE, IDC_NEW_STAGE_TEMPLATE_BROWSE,        "data\\stg4\\",
                                     "ステージの選択",       "StageFile ( *.stg4_* )\0*.stg4_*\0", "stg4_*"};
constexpr sBrowseRow kPaletteRow = {IDC_NEW_STAGE_PALETTE,    IDC_NEW_STAGE_PALETTE_BROWSE,       "data\\plt4\\",
                                    "ステージパレットの選択", "PaletteFile ( *.plt4 )\0*.plt4\0", "plt4"};

// A copy of the common palette's list: entry 0 back to its defaults, every other entry
// set to inherit from its own number in the source the project names for new stage
// palette entries, with that kind's flags.
template <class T>
void CopyCommonList(V<T>& list, const V<T>& common, int entryType, const sPaletteContext& ctx) {
  list = common;
  // An empty common list still gets an entry 0, which the next line writes to.
  if (list.empty()) list.emplace_back();
  list[0].SetDefault();
  const int kind = g_PrjOption.GetDefKind(INHSIT_STAGE, entryType);
  const V<uint8_t>& flags = g_PrjOption.GetDefFlags(INHSIT_STAGE, entryType);
  // Entry 5 of the copy inherits from number 5, and so on; the loop starts at 1 because entry 0
  // has no source.
  for (size_t i = 1; i < list.size(); ++i) list[i].SetInherit(kind, static_cast<int>(i), flags, ctx);
}

template <class T>
void OneDefaultEntry(V<T>& list) {
  list.clear();
  list.emplace_back();
}

}  // namespace

cNewStageDlg::cNewStageDlg(cDlg* parent, cWndList* list, bool askDiscard)
    : m_strTemplate(EditConfig.m_strNewStageTemplate),
      m_nSource(EditConfig.m_nNewStagePltSrc),
      m_strPaletteFile(EditConfig.m_strNewStagePltFile),
      m_bAskDiscard(askDiscard) {
  Bind(IDD_NEW_STAGE, parent, list, sDlgPlacement{});
  // The table ends at an empty name. Its order must follow eNewStagePaletteSource, since m_nSource
  // holds the position in the combo box.
  for (int i = 0; StagePaletteSourceNames[i][0] != '\0'; ++i) m_vSourceNames.push_back(StagePaletteSourceNames[i]);
  cPageEngine& r = m_Rows;
  r.Text(IDC_NEW_STAGE_TEMPLATE, &m_strTemplate, kPathLimit, 0);
  r.Combo(IDC_NEW_STAGE_SOURCE, &m_nSource, &m_vSourceNames);
  r.Text(IDC_NEW_STAGE_PALETTE, &m_strPaletteFile, kPathLimit, 0);
  BindBrowseRow(r, *this, kTemplateRow);
  BindBrowseRow(r, *this, kPaletteRow);
  // The palette file is for the file source only.
  r.EnableByItem(IDC_NEW_STAGE_SOURCE, {{NEWPLT_FILE, {IDC_NEW_STAGE_PALETTE, IDC_NEW_STAGE_PALETTE_BROWSE}}});
}

int cNewStageDlg::OnStored() { return MakeStage() ? IDOK : 0; }

bool cNewStageDlg::MakeStage() {
  cStageEditor& editor = g_StageEditor;
  if (editor.m_bOpen && m_bAskDiscard &&
      MesBoxOwner(m_hWnd, "現在のステージは破棄されます。\n新規作成しますか？\n", "新規作成の確認", MB_YESNO) !=
          IDYES) {
    return false;
  }
  // Kept in memory before the stage is built, so the dialog opens with these values again even
  // after a failure; SaveEditConfig runs after a success.
  EditConfig.m_strNewStageTemplate = m_strTemplate;
  EditConfig.m_nNewStagePltSrc = m_nSource;
  EditConfig.m_strNewStagePltFile = m_strPaletteFile;

  cDlg* owner = m_lpParentClass;
  ShowMessageWndOwned(owner, m_lpWndList, "ステージを作成しています...", "ステージの新規作成", owner, 1, 1);
  // Tested before ClearUndo, so a wrong palette path gives up with the undo record still there.
  // The other sources ignore the path.
  if (m_nSource == NEWPLT_FILE && !PathFileExistsA(m_strPaletteFile.c_str())) {
    CloseMessageWnd();
    ErrorBoxf("ステージパレットファイル %s が見つかりません！", m_strPaletteFile.c_str());
    return false;
  }
  editor.ClearUndo();
  if (!BuildStage(g_Stage, m_strTemplate, m_nSource, m_strPaletteFile)) {
    CloseMessageWnd();
    return false;
  }
  editor.m_bOpen = 1;
  editor.m_strStagePath.Set("");
  SaveEditConfig();
  CloseMessageWnd();
  return true;
}

bool cNewStageDlg::BuildStage(cStage& stage, const cStr& templatePath, int source, const cStr& paletteFile) {
  // Built apart: a template or palette file that fails halfway leaves the open stage whole.
  auto made = std::unique_ptr<cStage>(new (std::nothrow) cStage());
  if (!made) {
    OutOfMemory();
    return false;
  }
  cStage& fresh = *made;
  if (!templatePath.IsEmpty()) {
    if (!fresh.LoadLatest(templatePath.c_str(), "stg4")) {
      ErrorBoxf("ステージファイル %s が見つかりません！", templatePath.c_str());
      return false;
    }
  } else {
    fresh.SetDefault();
    fresh.Validate();
  }
  switch (source) {
    case NEWPLT_EMPTY:
      OneDefaultEntry(fresh.m_vBlockPalette);
      OneDefaultEntry(fresh.m_vCharaPalette);
      OneDefaultEntry(fresh.m_vItemPalette);
      break;
    case NEWPLT_COMMON: {
      // Taken from the stage being built and not from g_Stage, and after the template is loaded,
      // so inheritance is resolved against the new content.
      const sPaletteContext ctx = StageContext(fresh);
      CopyCommonList(fresh.m_vBlockPalette, g_CommonPalette.m_vBlock, ENTRY_BLOCK, ctx);
      CopyCommonList(fresh.m_vCharaPalette, g_CommonPalette.m_vChara, ENTRY_CHARA, ctx);
      CopyCommonList(fresh.m_vItemPalette, g_CommonPalette.m_vItem, ENTRY_ITEM, ctx);
      break;
    }
    case NEWPLT_FILE:
      // The editor goes on with the stage it had rather than ending on a bad file.
      if (!fresh.LoadPaletteFile(paletteFile.c_str(), 0)) {
        ErrorBoxf("ステージパレットファイル %s の読み込みに失敗しました！", paletteFile.c_str());
        return false;
      }
      break;
    // A source outside the enum takes this way too. Without a template file, the palette kept is
    // the one SetDefault gave.
    default:  // the template's own palette stays
      break;
  }
  // Runs for every source, as the switch may have replaced the palette lists since the stage was
  // loaded or validated.
  fresh.Validate();
  stage.TakeContent(fresh);
  stage.m_nWheelDir = fresh.m_nWheelDir;
  return true;
}

bool RunNewStageDialog(cDlg* parent, cWndList* list, bool askDiscard) {
  auto dialog = std::unique_ptr<cNewStageDlg>(new (std::nothrow) cNewStageDlg(parent, list, askDiscard));
  if (!dialog) {
    OutOfMemory();
    return false;
  }
  return dialog->DoModal(4) == IDOK;
}
