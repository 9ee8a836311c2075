#include "game/app/programparts.h"

#include "game/app/mainwnd.h"
#include "game/app/scenefactory.h"

void cProgramParts::OpenEditorChannel() { g_MainWindow.m_EditorLink.OpenFromEnvironment(); }

sGameParts cProgramParts::Parts() {
  sGameParts parts;
  parts.createScene = &CreateGameScene;
  SetGameServices(&m_Services);
  SetDeviceHost(&m_Device);
  return parts;
}
