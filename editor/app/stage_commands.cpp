#include "editor/app/stage_commands.h"

#include <cstring>

#include "data/global/globals.h"
#include "data/stage/stage_load.h"
#include "editor/app/stage_files.h"
#include "editor/app/testplay.h"
#include "editor/pages/browse_row.h"
#include "editor/services/message_wnd.h"
#include "editor/services/shellfiles.h"
#include "editor/services/stage_editor.h"
#include "platform/core/files.h"
#include "runtime/base/helpers.h"
#include "runtime/wnd/dlg.h"
#include "runtime/wnd/filedialog.h"

namespace {

constexpr char kDriveError[] =
    "Quillmoor本体が存在するドライブとステージファイルが存在するドライブとが異なります！\nQuillmoorにおける全てのデー"
    "タファイルは同一ドライブに保存することを推奨します。";
constexpr char kChooseOpen[] = "読み込むファイルの選択";
constexpr char kChooseSave[] = "保存先のファイルの選択";

// A filter of the file dialogs: its text and its pattern, each ending with a NUL, and the
// NUL that ends the list.
std::string Filter(const std::string& text, const std::string& pattern) { return text + '\0' + pattern + '\0' + '\0'; }

// The text after the path's last dot; empty without one.
std::string ExtensionOf(const char* path) {
  const char* dot = std::strrchr(path, '.');
  return dot ? std::string(dot + 1) : std::string();
}

// Whether the file dialog answered a choice; a choice too long for the path buffer is
// refused with a message (the dialog answers it as no choice).
bool Chose(int answer) {
  if (answer) return true;
  if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) ErrorBoxf("パスが長すぎます！");
  return false;
}

// The chosen stage path as the editor keeps it, in place: relative to the project folder
// (a relative path stays as it is, as the stage path always was). A stage outside the
// project folder, whose path the project cannot keep relative, is told by the drive error
// box and kept by its full path: the work goes on with it.
void KeepStagePath(char* path) {
  char probe[MAX_PATH] = {};
  std::strncpy(probe, path, MAX_PATH - 1);
  if (MakeProjectRelative(probe) == eProjectPath::Made && PathToRelative(path)) return;
  PathToAbsolute(path);
  ErrorBoxf("%s", kDriveError);
}

}  // namespace

std::string StageOpenFilter() { return Filter("StageFile ( *.stg4_* )", "*.stg4_*"); }
std::string StageSaveFilter() {
  const std::string ext = CurrentStageExtension();
  return Filter("StageFile ( *." + ext + " )", "*." + ext);
}
std::string StagePaletteFilter() { return Filter("StagePaletteFile ( *.plt4 )", "*.plt4"); }

HWND cStageCommands::Owner() { return m_Window.CommandWindow().m_hWnd; }
HWND cStageCommands::Frame() { return m_Window.CommandWindow().m_hParent; }

bool cStageCommands::OnCommand(WORD id) {
  const bool open = g_StageEditor.m_bOpen != 0;
  switch (id) {
    case IDM_STAGE_NEW_KEY:
    case IDM_STAGE_NEW:
      NewStage();
      return true;
    case IDM_STAGE_OPEN_KEY:
    case IDM_STAGE_OPEN:
      OpenStageCommand();
      return true;
    case IDM_STAGE_CLOSE:
      CloseStage();
      return true;
    case IDM_STAGE_SAVE_KEY:
    case IDM_STAGE_SAVE:
      if (open) SaveCommonAndStage(true);
      return true;
    case IDM_STAGE_SAVE_AS:
      SaveCommonAndStage(false);
      return true;
    case IDM_COMMON_SAVE:
      SaveCommonPalette();
      return true;
    case IDM_UNDO_KEY:
    case IDM_UNDO:
    case IDM_REDO_KEY:
    case IDM_REDO:
      WriteECf("Undo !!! LOWORD(wParam) = %d", id);
      if (open) UndoStep(id == IDM_REDO_KEY || id == IDM_REDO);
      return true;
    case IDM_LAYER_BLOCK_BUTTON:
    case IDM_LAYER_BLOCK:
      if (open) SelectLayer(LAYER_BLOCK);
      return true;
    case IDM_LAYER_CHARA_BUTTON:
    case IDM_LAYER_CHARA:
      if (open) SelectLayer(LAYER_CHARA);
      return true;
    case IDM_LAYER_ITEM_BUTTON:
    case IDM_LAYER_ITEM:
      if (open) SelectLayer(LAYER_ITEM);
      return true;
    case IDM_CLEAR_ALL:
      ClearPlacements(7);
      return true;
    case IDM_CLEAR_BLOCKS:
      ClearPlacements(1);
      return true;
    case IDM_CLEAR_CHARAS:
      ClearPlacements(2);
      return true;
    case IDM_CLEAR_ITEMS:
      ClearPlacements(4);
      return true;
    case IDM_STAGE_PALETTE_LOAD:
      LoadStagePalette();
      return true;
    case IDM_STAGE_PALETTE_SAVE:
      SaveStagePalette();
      return true;
    case IDM_TESTPLAY_KEY:
    case IDM_TESTPLAY:
    case IDM_TESTPLAY_BUTTON:
    case IDM_TESTPLAY_F5:
      if (open) TestPlay(false);
      return true;
    case IDM_TESTPLAY_GAME:
    case IDM_TESTPLAY_GAME_KEY:
    case IDM_TESTPLAY_GAME_BUTTON:
      TestPlay(true);
      return true;
    default:
      return false;
  }
}

void cStageCommands::Rebuild(int stageChanged) {
  g_StageEditor.SetHistoryDepth(g_Stage);
  m_Window.UpdateUndo();
  PostMessageA(Frame(), WM_USER, 1, 0);
  g_StageEditor.m_bStageChanged = stageChanged;
}

void cStageCommands::NewStage() {
  // Deliberately asked here too: the new stage replaces the open one as an opened one does.
  // One command asks one question: the dialog asks whether the open stage may go only when
  // no save question was asked about it.
  const bool asked = AsksToSave();
  if (!ConfirmSaveChanges()) return;
  if (m_Window.RunNewStageDialog(!asked)) Rebuild(0);
}

bool cStageCommands::AsksToSave() {
  return (g_StageEditor.m_bOpen && g_StageEditor.m_bStageChanged) || g_StageEditor.m_bCommonChanged;
}

void cStageCommands::OpenStageCommand() {
  if (!ConfirmSaveChanges()) return;
  if (OpenStage()) Rebuild(0);
}

void cStageCommands::CloseStage() {
  // Deliberately asked: closing would otherwise drop unsaved changes without a word.
  if (!ConfirmSaveChanges()) return;
  SetWaitCursor();
  g_StageEditor.m_bOpen = 0;
  g_StageEditor.m_strStagePath.Set("");
  g_Stage.SetDefault();
  Rebuild(0);
  SetArrowCursor();
}

void cStageCommands::SaveCommonAndStage(bool overwrite) {
  if (WriteCommonPalette()) g_StageEditor.m_bCommonChanged = 0;
  if (SaveStage(overwrite)) g_StageEditor.m_bStageChanged = 0;
  m_Window.UpdateTitle();
}

void cStageCommands::SaveCommonPalette() {
  if (WriteCommonPalette()) g_StageEditor.m_bCommonChanged = 0;
}

void cStageCommands::UndoStep(bool redo) {
  const bool stepped = redo ? g_StageEditor.Redo(g_Stage) : g_StageEditor.Undo(g_Stage);
  m_Window.UpdateUndo();
  m_Window.RedrawPalettes();
  // Without a step to take the stage stays as it was.
  if (stepped) g_StageEditor.m_bStageChanged = 1;
}

void cStageCommands::SelectLayer(int layer) {
  g_StageEditor.SelectLayer(layer);
  SetFocus(Owner());
}

void cStageCommands::ClearPlacements(int mask) {
  const char* question = mask == 7 ? "全ての配置データ（ブロック・キャラ・アイテム）をクリアしますか？"
                         : mask == 1 ? "全てのブロックをクリアしますか？"
                         : mask == 2 ? "全てのキャラをクリアしますか？"
                                     : "全てのアイテムをクリアしますか？";
  if (MesBoxOwner(Owner(), question, "データクリアの確認", MB_YESNO) != IDYES) return;
  // Layers that hold nothing stay as they were: the stage is marked only for what went.
  cSavedWatch watch;
  g_StageEditor.PushUndo(g_Stage, mask);
  if (mask & 1) {
    cCellLayer<cEdBlock> empty(g_Stage.m_vBlock.size());
    g_Stage.m_vBlock.swap(empty);
  }
  if (mask & 2) {
    cCellLayer<cEdChara> empty(g_Stage.m_vChara.size());
    g_Stage.m_vChara.swap(empty);
  }
  if (mask & 4) {
    cCellLayer<cEdItem> empty(g_Stage.m_vItem.size());
    g_Stage.m_vItem.swap(empty);
  }
  g_StageEditor.GiveBackUnchangedStep(g_Stage);
  watch.Mark();
}

void cStageCommands::LoadStagePalette() {
  // Deliberately asked: the loaded palette replaces the stage's own.
  if (!ConfirmSaveChanges()) return;
  // The loaded palette is the stage's change (a palette the stage has already is none),
  // kept through the window made again.
  cSavedWatch watch;
  if (!OpenStagePalette()) return;
  watch.Mark();
  Rebuild(g_StageEditor.m_bStageChanged);
}

void cStageCommands::TestPlay(bool wholeGame) {
  EditorTestPlay().Start(
      Owner(), Frame(), [this] { return SaveStageResult(true); }, wholeGame);
}

bool cStageCommands::OpenStage() {
  char path[MAX_PATH] = {};
  const std::string filter = StageOpenFilter();
  if (!Chose(
          SelectFileDialog(Owner(), path, MAX_PATH, "data\\stg4", kChooseOpen, filter.c_str(), "stg4_*", 0, nullptr))) {
    CheckStageFileName();
    return false;
  }
  cDlg& wnd = m_Window.CommandWindow();
  ShowMessageWndOwned(&wnd, wnd.m_lpWndList, "ステージを読み込んでいます...", "ステージの読み込み", &wnd, 1, 1);
  KeepStagePath(path);
  // The stage is read into a stage of its own and replaces the open one only when the
  // whole file was read: a failed load leaves the editor with the stage it had.
  if (!LoadStageThreaded(g_Stage, path, FALSE, nullptr)) {
    CloseMessageWnd();
    return false;
  }
  g_StageEditor.ClearUndo();
  g_StageEditor.m_bOpen = 1;
  g_StageEditor.m_strStagePath.Set(path);
  CloseMessageWnd();
  return true;
}

eSaveResult cStageCommands::SaveStageResult(bool overwrite) {
  if (!g_Stage.HasPlayer()) {
    MesBoxOwner(Owner(), "まだプレイヤーが配置されていないので遊ぶことはできません！", "警告", MB_OK);
  }
  g_Stage.KeepOnePlayer();
  cDlg& wnd = m_Window.CommandWindow();
  const cStr oldPath = g_StageEditor.m_strStagePath;
  const std::string ext = CurrentStageExtension();
  if (overwrite && !oldPath.IsEmpty() && ExtensionOf(oldPath.c_str()) == ext) {
    if (!g_StageEditor.m_bStageChanged) return eSaveResult::Saved;
    ShowMessageWndOwned(&wnd, wnd.m_lpWndList, "ステージを保存しています...", "ステージの保存", &wnd, 1, 1);
    const bool ok = OverwriteStageFile(g_Stage, oldPath.c_str());
    CloseMessageWnd();
    if (!ok) return eSaveResult::Failed;
    g_StageEditor.m_bStageChanged = 0;
    return eSaveResult::Saved;
  }

  char path[MAX_PATH] = {};
  if (overwrite && !oldPath.IsEmpty()) ChangeExtension(path, oldPath.c_str(), ext.c_str());
  const std::string filter = StageSaveFilter();
  if (!Chose(SelectFileDialogEx(Owner(), path, "data\\stg4\\", kChooseSave, filter.c_str(), ext.c_str(), 1))) {
    CheckStageFileName();
    return eSaveResult::Cancelled;
  }
  ShowMessageWndOwned(&wnd, wnd.m_lpWndList, "ステージを保存しています...", "ステージの保存", &wnd, 1, 1);
  if (!WriteStageFile(g_Stage, path)) {
    CloseMessageWnd();
    return eSaveResult::Failed;
  }
  KeepStagePath(path);
  const cStr newPath(path);
  g_StageEditor.m_strStagePath = newPath;
  if (overwrite && !oldPath.IsEmpty()) {
    cStr oldBase = oldPath;
    cStr newBase = newPath;
    RemoveExtensionStr(oldBase);
    RemoveExtensionStr(newBase);
    if (std::strcmp(oldBase.c_str(), newBase.c_str()) == 0 && std::strcmp(oldPath.c_str(), newPath.c_str()) != 0) {
      DisposeOldStageFile(oldPath.c_str(), g_PrjOption.m_nOldStage);
    }
  }
  g_StageEditor.m_bStageChanged = 0;
  CloseMessageWnd();
  return eSaveResult::Saved;
}

bool cStageCommands::OpenStagePalette() {
  char path[MAX_PATH] = {};
  const std::string filter = StagePaletteFilter();
  if (!Chose(
          SelectFileDialog(Owner(), path, MAX_PATH, "data\\plt4", kChooseOpen, filter.c_str(), "plt4", 0, nullptr))) {
    return false;
  }
  // A file that cannot be read leaves the stage's palettes as they were.
  if (!g_Stage.LoadPaletteFile(path, 0)) {
    ErrorBoxf("ステージパレットファイル %s の読み込みに失敗しました！", path);
    return false;
  }
  return true;
}

bool cStageCommands::SaveStagePalette() {
  char path[MAX_PATH] = {};
  const std::string filter = StagePaletteFilter();
  if (!Chose(SelectFileDialogEx(Owner(), path, "data\\plt4\\", kChooseSave, filter.c_str(), "plt4", 0))) {
    return false;
  }
  return WriteStagePaletteFile(g_Stage, path);
}

bool cStageCommands::ConfirmSaveChanges() {
  if (g_StageEditor.m_bOpen && g_StageEditor.m_bStageChanged) {
    const int answer =
        MesBoxOwner(Owner(), "ステージが変更された可能性があります。\n保存しますか？", "保存確認", MB_YESNOCANCEL);
    if (answer == IDCANCEL) return false;
    if (answer == IDYES) {
      // A save that was cancelled or failed keeps the stage: the command does not go on.
      if (!SaveStage(true)) return false;
      g_StageEditor.m_bStageChanged = 0;
      m_Window.UpdateTitle();
    }
  }
  if (g_StageEditor.m_bCommonChanged) {
    const int answer = MesBoxOwner(Owner(), "コモンパレットが変更された可能性があります。\n保存しますか？", "保存確認",
                                   MB_YESNOCANCEL);
    if (answer == IDCANCEL) return false;
    if (answer == IDYES) {
      if (!WriteCommonPalette()) return false;
      g_StageEditor.m_bCommonChanged = 0;
    }
  }
  return true;
}

void cStageCommands::CheckStageFileName() {
  const cStr& stagePath = g_StageEditor.m_strStagePath;
  if (stagePath.IsEmpty() || std::strlen(stagePath.c_str()) >= MAX_PATH) return;
  char folder[MAX_PATH] = {};
  std::strncpy(folder, stagePath.c_str(), MAX_PATH - 1);
  PathStripFileName(folder);
  char name[MAX_PATH] = {};
  std::strncpy(name, stagePath.c_str() + std::strlen(folder), MAX_PATH - 1);
  char found[MAX_PATH] = {};
  if (SearchPathA(folder, name, nullptr, MAX_PATH, found, nullptr) != 0) return;
  MesBoxOwner(
      Owner(),
      "現在編集中のステージのファイル名が変更された可能性があります。\nステージファイルを開き直さないとデータの上"
      "書き保存やテストプレイに失敗する可能性があります。",
      "警告", MB_OK);
}
