// The game program's parts in one place: its services, its device host and the editor's
// channel, installed by the program's wiring at start-up.
#pragma once

#include "game/app/programhooks.h"
#include "game/app/programservices.h"
#include "game/app/winmain.h"

class cProgramParts {
 public:
  // Takes the editor's private channel from the environment.
  void OpenEditorChannel();
  // The program's parts; installs the program services and the device host.
  sGameParts Parts();
  cProgramDeviceHost& Device() { return m_Device; }

 private:
  cProgramDeviceHost m_Device;
  cProgramServices m_Services;
};
