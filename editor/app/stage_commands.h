// The commands of the stage editing window on stages and palettes: new, open, close and
// save a stage, save the common palette, load and save stage palette files, undo and
// redo, the edit layer, clearing the placements, and the two test plays; with the
// question asked before unsaved work would be replaced.
//
// The window keeps one cStageCommands and hands each WM_COMMAND's id to OnCommand; the
// commands that open windows of their own (the data windows, the sheets, the world map,
// the bitmap tool, the stage options) stay with the window.
#pragma once

#include <string>

#include "editor/app/stage_files.h"
#include "platform/core/wintypes.h"
// The commands of menu 128, the tool bar and accelerator table 105.
#include "resources/editor_app_ids.h"

class cDlg;

// What the commands need of the stage editing window.
class iStageCommandWindow {
 public:
  // The window: owner of the file dialogs, the boxes and the wait message. Its parent is
  // the frame window, which makes it again on WM_USER with wParam 1 and receives the
  // test play's notices.
  virtual cDlg& CommandWindow() = 0;
  // "Quillmoor  <stage path>".
  virtual void UpdateTitle() = 0;
  // The undo and redo buttons and menu items.
  virtual void UpdateUndo() = 0;
  // The palette windows drawn again.
  virtual void RedrawPalettes() = 0;
  // The new stage dialog (template 247), modal; true when it ended with OK, having built
  // the new stage, marked it open and emptied the stage path. askDiscard: its OK asks
  // whether the open stage may go.
  virtual bool RunNewStageDialog(bool askDiscard) = 0;

 protected:
  ~iStageCommandWindow() = default;
};

// What the stage editing window hands its commands and its close question to: its stage
// commands, or a test's stand-in (cStageEditWnd::UseCommandsForTest).
class iStageCommands {
 public:
  // Runs the command; false for an id that is none of these commands.
  virtual bool OnCommand(WORD id) = 0;
  // The question before unsaved work is replaced; false when the work is to stay.
  virtual bool ConfirmSaveChanges() = 0;

 protected:
  ~iStageCommands() = default;
};

class cStageCommands final : public iStageCommands {
 public:
  explicit cStageCommands(iStageCommandWindow& window) : m_Window(window) {}

  bool OnCommand(WORD id) override;

  // The commands, one each.
  void NewStage();
  void OpenStageCommand();
  void CloseStage();
  // The common palette and the stage over its file (overwrite) or under a new name.
  void SaveCommonAndStage(bool overwrite);
  void SaveCommonPalette();
  void UndoStep(bool redo);
  void SelectLayer(int layer);
  // mask 7 all, 1 blocks, 2 charas, 4 items; asked first.
  void ClearPlacements(int mask);
  void LoadStagePalette();
  void TestPlay(bool wholeGame);

  // The window's own operations.
  bool OpenStage();
  bool SaveStage(bool overwrite) { return SaveStageResult(overwrite) == eSaveResult::Saved; }
  eSaveResult SaveStageResult(bool overwrite);
  bool OpenStagePalette();
  bool SaveStagePalette();
  // The question before unsaved work is replaced (close, open, palette load, new stage,
  // and the window's WM_CLOSE): asked only for what is modified. False when the person
  // cancelled, or chose to save and the save did not happen.
  bool ConfirmSaveChanges() override;
  // Whether ConfirmSaveChanges asks a question (something is modified).
  static bool AsksToSave();
  void CheckStageFileName();
  // The undo history sized again for the stage, the frame asked to make the window
  // again, and the stage-modified flag set as given.
  void Rebuild(int stageChanged);

  HWND Owner();
  HWND Frame();

 private:
  iStageCommandWindow& m_Window;
};

// The filters of the stage and stage palette file dialogs.
std::string StageOpenFilter();
std::string StageSaveFilter();
std::string StagePaletteFilter();
