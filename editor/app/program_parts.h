// The editor program's parts in one place: every seam of the libraries below the program
// (the window layer and the window base, the record lists and combo boxes of
// the control framework, the services, the data windows) holds the program's own part once
// Install ran. The program's wiring (cEditorProgram::Wire) installs them before the
// program entry; tests that start the editor's windows headless install them too.
#pragma once

#include "editor/app/program_shell.h"

class cEditorProgramParts {
 public:
  // Installs every seam:
  // - the editor's resources and the window layer's calls of the window base;
  // - the window base's choices: the dialogs' own scroll-bar ids, a checked container's
  //   fault logged with the person's work kept, no close for a missing control;
  // - the dialog registry as the record lists' runner, with the dialogs of the libraries
  //   above the services registered in it, and the data windows' makers;
  // - the record lists' row texts read from the program's global project data, naming the
  //   subjects of conditions after the data window open;
  // - the sound combo boxes' preview through the editor's MCI player and the database's
  //   sounds;
  // - the program's shell as the palette windows' host, the stage editing state's view
  //   and the editor's shell of the data windows, the world map and the database window;
  // - the loop's active flag, which a test play clears while the game runs.
  void Install();
  // Takes back every seam that points into this object or into the program's run; the
  // resources and the window base's choices stay.
  void Uninstall();
  cProgramShell& Shell() { return m_Shell; }

 private:
  cProgramShell m_Shell;
};
