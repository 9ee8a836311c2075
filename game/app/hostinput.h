// The game's input source: the keyboard as the window layer's key table holds it (fed by
// the host's key events of the game window) and the joysticks the host offers. The
// program installs it at start-up; every poll of menus, play, pause and ranking reads it.
#pragma once

#include "game/state/input.h"

class cHostInputSource final : public cInputSource {
 public:
  bool IsKeyDown(int vk) override;
  bool ReadJoystick(UINT id, JOYSTATE* state) override;
};
