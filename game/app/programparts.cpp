#include "game/app/programparts.h"

#include "game/app/mainwnd.h"
#include "game/app/scenefactory.h"
#include "platform/ui/dialog.h"

// The game's own dialogs (the ranking name, the start-up question) and strings.
extern const UiResourceModule g_resGame;

void cProgramParts::OpenEditorChannel() { g_MainWindow.m_EditorLink.OpenFromEnvironment(); }

void cProgramParts::Install() {
  UiRegisterResources(nullptr, &g_resGame);
  SetGameServices(&m_Services);
  SetDeviceHost(&m_Device);
}

sGameParts cProgramParts::Parts() const {
  sGameParts parts;
  parts.createScene = &CreateGameScene;
  return parts;
}
