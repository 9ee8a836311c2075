// The game program as a person starts it: its command line, the project folder, and
// every seam of the program wired to the host once, here: the SDL window with its keys,
// mouse and joysticks, the audio output behind the mixer, and message boxes on the
// display.
#pragma once

#include "game/app/programparts.h"

class cGameProgram {
 public:
  // Installs every seam of the program (the editor's channel, the program services, the
  // device host, the audio output, the host's message box, the window's opening and
  // closing, the drawing layer's window calls).
  void Wire();
  // Takes back what Wire installed that outlives the program's run.
  void Unwire();
  const sGameParts& Parts() const { return m_Parts; }
  cProgramParts& Program() { return m_Program; }

 private:
  cProgramParts m_Program;
  sGameParts m_Parts;
};

// The whole program: 0 when the game ran and was closed, 2 for a command line it cannot
// take, GAME_START_FAILED when the start failed (its message was shown).
int RunGameProgram(int argc, const char* const* argv);
