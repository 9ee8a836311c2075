// What the windows below the program shell (the data windows, the sheets, the world map
// editor, the database window) ask of it without including editor/app: the notices they
// send when they close, and the windows that register themselves while they are open.
// The program installs its shell at start-up; it hands each notice to the stage editing
// window.
#pragma once

#include "platform/core/wintypes.h"

// An editor window that can stand in front (the stage editing window, the world map
// editor window): the frame hides it with its tool windows when the person minimised the
// editor, and brings them back.
class iFrontEditor {
 public:
  virtual HWND FrontWindow() = 0;
  virtual bool IsInitialised() = 0;
  // Set when the window minimised the editor itself.
  virtual int& MinimisedFlag() = 0;
  virtual void HideAll() = 0;
  virtual void ShowAll() = 0;

 protected:
  ~iFrontEditor() = default;
};

// The database window as the idle step sees it, registered while the window is open.
class iIdleDatabaseWnd {
 public:
  // Its current page animates (the animation sets or the animations): the idle step then
  // also wakes when the preview's picture changes, besides waiting for messages.
  virtual bool ShowsAnimation() = 0;
  // The ticks (1/60 s) until the preview's picture changes as it plays; -1 when it does not.
  virtual int PreviewTicksToChange() = 0;
  // Its preview advances by the given number of ticks (0: none passed), and draws what
  // changed.
  virtual void UpdatePreview(int step) = 0;

 protected:
  ~iIdleDatabaseWnd() = default;
};

class iEditorShell {
 public:
  // A data window of blocks, characters or items closed: the stage editing window takes
  // its edit layer back, enables the windows again and shows them.
  virtual void OnBlockDataClose() = 0;
  virtual void OnCharaDataClose() = 0;
  virtual void OnItemDataClose() = 0;
  // The project options closed.
  virtual void OnPrjOptionClose() = 0;
  // The stage settings closed: the stage may have another size.
  virtual void OnStageSettingsChanged() = 0;
  // The world map editor closed: the stage editing window stands in front again.
  virtual void OnWorldMapClose() = 0;
  // The database window or the system settings closed: the palettes and the stage are
  // checked against the changed data.
  virtual void OnDatabaseClose() = 0;
  virtual void OnSystemClose() = 0;
  // The world map editor window while it is open (null once it closes): the frame hides
  // it and brings it back, and the idle step gives it the focus when it stands in front.
  virtual void SetWorldMapEditor(iFrontEditor* editor) = 0;
  // The database window while it is open (null once it closes): the idle step advances
  // its preview.
  virtual void SetIdleDatabaseWnd(iIdleDatabaseWnd* window) = 0;

 protected:
  ~iEditorShell() = default;
};

// The shell the windows reach (null: none installed, and nobody is told).
void SetEditorShell(iEditorShell* shell);
iEditorShell* GetEditorShell();
