// The program's side of the seams through which the windows below it reach the stage
// editing window and the frame: the palette windows' host, the view of the stage editing
// state, and the editor's shell of the data windows, the world map and the database. It
// hands each call to the stage editing window of the moment (none: nothing happens), so
// that the program installs it once while the stage editing window is made again and
// again.
#pragma once

#include "editor/data_windows/palette_wnd.h"
#include "editor/services/editor_shell.h"
#include "editor/services/stage_editor.h"

class cProgramShell final : public iEditorShell, public iPaletteHost, public iStageEditorView {
 public:
  // iEditorShell
  void OnBlockDataClose() override;
  void OnCharaDataClose() override;
  void OnItemDataClose() override;
  void OnPrjOptionClose() override;
  void OnStageSettingsChanged() override;
  void OnWorldMapClose() override;
  void OnDatabaseClose() override;
  void OnSystemClose() override;
  void SetWorldMapEditor(iFrontEditor* editor) override;
  void SetIdleDatabaseWnd(iIdleDatabaseWnd* window) override;
  // iPaletteHost
  void RedrawStage() override;
  // iStageEditorView
  void OnEditLayerChanged(int layer) override;
  void OnPenToolChanged(int layer, int tool) override;
  void OnUndoChanged() override;
};
