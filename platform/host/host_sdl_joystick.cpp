// Joysticks over SDL: game controllers by their standard layout (left stick X/Y, right
// stick as R/U, triggers as Z/V, the face buttons first), other joysticks as they come.
#include <SDL.h>

#include <mutex>

#include "platform/host/host_sdl.h"
#include "platform/host/joystick.h"

namespace {

// Opens SDL's joystick subsystems on request, hands the host a reader and answers each read from
// the devices SDL sees at that moment. A read first refreshes the slot table, closing what was
// unplugged and opening what is new, then turns the slot's device into axis values and a button
// mask. The open flag and the table are shared by opening, reading and closing, which all take the
// one lock. Reads find nothing until the opening has succeeded, nor after the closing.
std::mutex g_lock;
bool g_open = false;

// At most one of the two handles is set; both null means a free slot.
struct Device {
  SDL_GameController* controller = nullptr;
  SDL_Joystick* joystick = nullptr;
};
Device g_devices[16];

// Call with g_lock held. The two updates come first because automatic updating is switched off:
// the attached checks and the values read afterwards rest on them.
void Refresh() {
  SDL_GameControllerUpdate();
  SDL_JoystickUpdate();
  int n = SDL_NumJoysticks();
  for (int i = 0; i < 16; ++i) {
    Device& d = g_devices[i];
    if (d.controller && !SDL_GameControllerGetAttached(d.controller)) {
      SDL_GameControllerClose(d.controller);
      d = Device{};
    }
    if (d.joystick && !d.controller && !SDL_JoystickGetAttached(d.joystick)) {
      SDL_JoystickClose(d.joystick);
      d = Device{};
    }
    // A slot opens the SDL device of its own index: with two devices, only slots 0 and 1 can be
    // filled. A failed open leaves the slot free, so the next read tries again.
    if (!d.controller && !d.joystick && i < n) {
      if (SDL_IsGameController(i)) {
        d.controller = SDL_GameControllerOpen(i);
      } else {
        d.joystick = SDL_JoystickOpen(i);
      }
    }
  }
}

// False for a closed subsystem, an id of 16 or more or an empty slot; *s is then left untouched.
bool ReadDevice(unsigned id, HostJoystickState* s) {
  std::lock_guard<std::mutex> g(g_lock);
  if (!g_open || id >= 16) return false;
  Refresh();
  Device& d = g_devices[id];
  if (d.controller) {
    SDL_GameController* c = d.controller;
    s->present = true;
    SDL_strlcpy(s->nameUtf8, SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "", sizeof s->nameUtf8);
    s->axes = 6;
    const SDL_GameControllerAxis order[6] = {SDL_CONTROLLER_AXIS_LEFTX,       SDL_CONTROLLER_AXIS_LEFTY,
                                             SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_RIGHTX,
                                             SDL_CONTROLLER_AXIS_RIGHTY,      SDL_CONTROLLER_AXIS_TRIGGERRIGHT};
    for (int i = 0; i < 6; ++i) s->value[i] = SDL_GameControllerGetAxis(c, order[i]);
    const SDL_GameControllerButton buttons[] = {SDL_CONTROLLER_BUTTON_A,
                                                SDL_CONTROLLER_BUTTON_B,
                                                SDL_CONTROLLER_BUTTON_X,
                                                SDL_CONTROLLER_BUTTON_Y,
                                                SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                                                SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                                                SDL_CONTROLLER_BUTTON_BACK,
                                                SDL_CONTROLLER_BUTTON_START,
                                                SDL_CONTROLLER_BUTTON_LEFTSTICK,
                                                SDL_CONTROLLER_BUTTON_RIGHTSTICK};
    s->buttons = 10;
    // Bit i stands for buttons[i]: A and X held add 1 and 4, giving 5. Bits are only added, so
    // whatever the caller left in pressed stays.
    for (int i = 0; i < 10; ++i) {
      if (SDL_GameControllerGetButton(c, buttons[i])) s->pressed |= 1u << i;
    }
    // The pad pushes the axes as the game's old pads did.
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) s->value[0] = -32768;
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) s->value[0] = 32767;
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP)) s->value[1] = -32768;
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) s->value[1] = 32767;
    return true;
  }
  if (d.joystick) {
    SDL_Joystick* j = d.joystick;
    s->present = true;
    SDL_strlcpy(s->nameUtf8, SDL_JoystickName(j) ? SDL_JoystickName(j) : "", sizeof s->nameUtf8);
    s->axes = SDL_min(SDL_JoystickNumAxes(j), 6);
    for (int i = 0; i < s->axes; ++i) s->value[i] = SDL_JoystickGetAxis(j, i);
    // The mask has 32 bits, so button 31 is the last that fits.
    s->buttons = SDL_min(SDL_JoystickNumButtons(j), 32);
    for (int i = 0; i < s->buttons; ++i) {
      if (SDL_JoystickGetButton(j, i)) s->pressed |= 1u << i;
    }
    // Only the first hat counts. A diagonal has two bits set and so moves both axes, replacing the
    // stick's values.
    if (SDL_JoystickNumHats(j) > 0) {
      Uint8 hat = SDL_JoystickGetHat(j, 0);
      if (hat & SDL_HAT_LEFT) s->value[0] = -32768;
      if (hat & SDL_HAT_RIGHT) s->value[0] = 32767;
      if (hat & SDL_HAT_UP) s->value[1] = -32768;
      if (hat & SDL_HAT_DOWN) s->value[1] = 32767;
    }
    return true;
  }
  return false;
}

const HostJoysticks kJoysticks{&ReadDevice};

}  // namespace

bool HostSdlOpenJoysticks() {
  std::lock_guard<std::mutex> g(g_lock);
  if (g_open) return true;
  // The devices are read when asked for (ReadDevice updates them): SDL's event pump then
  // need not poll them every millisecond, and the window's thread can sleep while idle.
  SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
  // On failure g_open stays false, and a later call may try again.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK) != 0) return false;
  g_open = true;
  HostSetJoysticks(&kJoysticks);
  return true;
}

void HostSdlCloseJoysticks() {
  std::lock_guard<std::mutex> g(g_lock);
  if (!g_open) return;
  // The reader is withdrawn before the handles it uses are closed.
  HostSetJoysticks(nullptr);
  for (Device& d : g_devices) {
    if (d.controller) SDL_GameControllerClose(d.controller);
    if (d.joystick) SDL_JoystickClose(d.joystick);
    d = Device{};
  }
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK);
  g_open = false;
}
