// The editor as a person starts it: its command line, the project folder, and every seam
// of the program wired once, here: the program's parts in the seams of the libraries below
// it (cEditorProgramParts), and to the host the SDL windows behind the invisible frame
// window, the audio output the sound previews play into, and message boxes on the display.
#pragma once

#include <string>

#include "editor/app/editorapp.h"
#include "editor/app/program_parts.h"

class cEditorProgram {
 public:
  // Installs every seam of the program: the program's parts, the host's audio output, the
  // host's message box for boxes before the first window, the host window's opening and
  // closing.
  void Wire();
  // Takes back what Wire installed that outlives the program's run.
  void Unwire();
  const sEditorParts& Parts() const { return m_Parts; }
  cEditorProgramParts& Program() { return m_Program; }

 private:
  cEditorProgramParts m_Program;
  sEditorParts m_Parts;
};

struct sEditorArgs {
  std::string strProject;  // empty: the current folder
  bool bHelp = false;
};
extern const char* const g_szEditorUsage;
// False with the reason for a command line the editor cannot take.
bool ParseEditorArgs(int argc, const char* const* argv, sEditorArgs& args, std::string& error);

// The whole program: 0 (or WM_QUIT's code) when the editor ran and was closed, 2 for a
// command line it cannot take, EDITOR_START_FAILED when the start failed.
int RunEditorProgram(int argc, const char* const* argv);
