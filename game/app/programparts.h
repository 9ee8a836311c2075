// The game program's parts in one place: its services, its device host and the editor's
// channel, installed by the program's wiring at start-up.
#pragma once

#include "game/app/programdevice.h"
#include "game/app/programservices.h"
#include "game/app/windowservices.h"
#include "game/app/winmain.h"

class cProgramParts {
 public:
  // Takes the editor's private channel from the environment.
  void OpenEditorChannel();
  // Installs the program's resources (its dialogs and strings), the program services and
  // the device host.
  void Install();
  // The program's parts for its main entry (the scene factory); installs nothing.
  sGameParts Parts() const;
  cProgramDeviceHost& Device() { return m_Device; }

 private:
  cProgramDeviceHost m_Device;
  cProgramServices m_Services;
};
