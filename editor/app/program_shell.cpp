/*
 * Passes notices from the editor's other windows on to the stage editing window, which Stage()
 * looks up afresh on each call, so no pointer to it is kept here. A notice that finds no such
 * window is dropped, not held for the next one. The two setters skip that lookup and store their
 * pointer whether or not a stage window exists.
 */
#include "editor/app/program_shell.h"

#include "editor/app/editorapp.h"
#include "editor/app/frame_wnd.h"
#include "editor/app/stage_wnd.h"

namespace {

// The stage editing window from its making until it starts to end, when there is one:
// the notices of the windows that go with it then reach nothing.
cStageEditWnd* Stage() {
  cStageEditWnd* stage = cStageEditWnd::s_lpThis;
  // The pointer can still be set while the window is ending, so both tests are needed, the null
  // test first because IsEnding is called through it.
  return stage && !stage->IsEnding() ? stage : nullptr;
}

}  // namespace

void cProgramShell::OnBlockDataClose() {
  if (cStageEditWnd* stage = Stage()) stage->OnBlockDataClose();
}

void cProgramShell::OnCharaDataClose() {
  if (cStageEditWnd* stage = Stage()) stage->OnCharaDataClose();
}

void cProgramShell::OnItemDataClose() {
  if (cStageEditWnd* stage = Stage()) stage->OnItemDataClose();
}

void cProgramShell::OnPrjOptionClose() {
  if (cStageEditWnd* stage = Stage()) stage->OnPrjOptionClose();
}

void cProgramShell::OnStageSettingsChanged() {
  if (cStageEditWnd* stage = Stage()) stage->OnStageSettingsChanged();
}

void cProgramShell::OnWorldMapClose() {
  if (cStageEditWnd* stage = Stage()) stage->OnWorldMapClose();
}

void cProgramShell::OnDatabaseClose() {
  if (cStageEditWnd* stage = Stage()) stage->OnDatabaseClose();
}

void cProgramShell::OnSystemClose() {
  if (cStageEditWnd* stage = Stage()) stage->OnSystemClose();
}

// Only the pointer is kept, so it has to be replaced before the object it names goes away.
void cProgramShell::SetWorldMapEditor(iFrontEditor* editor) { FrameWnd.m_lpWorldMapEditor = editor; }

void cProgramShell::SetIdleDatabaseWnd(iIdleDatabaseWnd* window) { lpIdleDatabaseWnd = window; }

void cProgramShell::RedrawStage() {
  if (cStageEditWnd* stage = Stage()) stage->RedrawStage();
}

void cProgramShell::OnEditLayerChanged(int layer) {
  if (cStageEditWnd* stage = Stage()) stage->OnEditLayerChanged(layer);
}

// Layer and tool go on as given, with no range check here.
void cProgramShell::OnPenToolChanged(int layer, int tool) {
  if (cStageEditWnd* stage = Stage()) stage->OnPenToolChanged(layer, tool);
}

void cProgramShell::OnUndoChanged() {
  if (cStageEditWnd* stage = Stage()) stage->OnUndoChanged();
}
