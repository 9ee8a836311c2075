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

#include "platform/core/wintypes.h"

class cDlg;

// Command ids of menu 128, tool bar 124 and accelerator table 105.
enum eStageCommand : WORD {
  IDM_STAGE_NEW_KEY = 40003,
  IDM_STAGE_NEW = 40079,
  IDM_STAGE_OPEN_KEY = 40004,
  IDM_STAGE_OPEN = 40074,
  IDM_STAGE_CLOSE = 40130,
  IDM_STAGE_SAVE_KEY = 40005,
  IDM_STAGE_SAVE = 40077,
  IDM_STAGE_SAVE_AS = 40076,
  IDM_COMMON_SAVE = 40129,
  IDM_UNDO_KEY = 40011,
  IDM_UNDO = 40052,
  IDM_REDO_KEY = 40010,
  IDM_REDO = 40053,
  IDM_LAYER_BLOCK_BUTTON = 40048,
  IDM_LAYER_CHARA_BUTTON = 40049,
  IDM_LAYER_ITEM_BUTTON = 40050,
  IDM_LAYER_BLOCK = 40054,
  IDM_LAYER_CHARA = 40055,
  IDM_LAYER_ITEM = 40056,
  IDM_CLEAR_ALL = 40161,
  IDM_CLEAR_BLOCKS = 40057,
  IDM_CLEAR_CHARAS = 40058,
  IDM_CLEAR_ITEMS = 40059,
  IDM_STAGE_PALETTE_LOAD = 40083,
  IDM_STAGE_PALETTE_SAVE = 40084,
  IDM_TESTPLAY_KEY = 40006,
  IDM_TESTPLAY = 40060,
  IDM_TESTPLAY_BUTTON = 40081,
  IDM_TESTPLAY_F5 = 40165,
  IDM_TESTPLAY_GAME = 40131,
  IDM_TESTPLAY_GAME_KEY = 40133,
  IDM_TESTPLAY_GAME_BUTTON = 40134,
};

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
  // the new stage, marked it open and emptied the stage path.
  virtual bool RunNewStageDialog() = 0;

 protected:
  ~iStageCommandWindow() = default;
};

// How a save ended.
enum class eSaveResult { Saved, Cancelled, Failed };

class cStageCommands {
 public:
  explicit cStageCommands(iStageCommandWindow& window) : m_Window(window) {}

  // Runs the command; false for an id that is none of these commands.
  bool OnCommand(WORD id);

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
  bool ConfirmSaveChanges();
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
