// The messages of the play and the waits that hold it: the message windows, timers and
// item pictures on screen, and the modal wait the pause thread runs. One part of the play
// scene (sceneplay.h).
#pragma once

#include <list>

#include "game/engine/message.h"
#include "game/engine/pausewait.h"
#include "runtime/draw/ddtypes.h"

class cPlayMessages {
 public:
  std::list<cMessage> m_MessageList;
  PAUSEWAIT m_PauseWait;
  // Set while a modal loop runs (the loop thread reads the scene, the game thread waits).
  int m_bInModalWait = 0;
  int m_bItemMsgContinue = 0;
  // Times and draws the messages of one frame into dest (nothing drawn when it is null);
  // ended ones are removed.
  void UpdateMessages(int frozen, DDSURFACEDATA* dest = nullptr);
  // Removes a message by identity (nothing when it has ended already).
  void RemoveMessage(const cMessage* msg);
};
