#include "game/app/programparts.h"

#include "game/app/mainwnd.h"
#include "game/app/scenefactory.h"

void cProgramParts::OpenEditorChannel() { g_MainWindow.m_EditorLink.OpenFromEnvironment(); }

void cProgramParts::Install() {
  SetGameServices(&m_Services);
  SetDeviceHost(&m_Device);
}

sGameParts cProgramParts::Parts() const {
  sGameParts parts;
  parts.createScene = &CreateGameScene;
  return parts;
}
