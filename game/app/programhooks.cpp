/*
 * Opens the editor link and, in Parts, registers the object's own members as global services and
 * input, so it must outlive their use.
 */
#include "game/app/programhooks.h"

#include "game/app/mainwnd.h"

void cProgramParts::OpenEditorChannel() { g_MainWindow.m_EditorLink.OpenFromEnvironment(); }

sGameParts cProgramParts::Parts() {
  sGameParts parts;
  parts.lpStartup = &m_Startup;
  parts.lpSceneHost = &m_SceneHost;
  parts.lpServices = &m_WindowServices;
  m_Services.m_lpHost = &m_SceneHost;
  SetGameServices(&m_Services);
  SetInputSource(&m_Input);
  return parts;
}
