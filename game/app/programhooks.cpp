#include "game/app/programhooks.h"

#include "game/app/mainwnd.h"

void cProgramParts::OpenEditorChannel() { g_MainWindow.m_EditorLink.OpenFromEnvironment(); }

sGameParts cProgramParts::Parts() {
  sGameParts parts;
  parts.lpStartup = &m_Startup;
  parts.lpSceneHost = &m_SceneHost;
  parts.lpServices = &m_Services;
  m_Bridge.m_lpHost = &m_SceneHost;
  SetPlayBridge(&m_Bridge);
  SetInputSource(&m_Input);
  return parts;
}
