// The program's device host reads the keyboard from the window layer's key table and the
// joysticks the host offers.
#include "game/app/programdevice.h"
#include "game/state/input.h"
#include "platform/host/joystick.h"
#include "platform/ui/winuser.h"

// Held when the top bit of the key's state is set, as the key table has it now; or
// pressed since the poll before (a tap between two frames is held for one).
bool cProgramDeviceHost::IsKeyDown(int vk) { return GetAsyncKeyState(vk) < 0 || g_KeyLatch.Pressed(vk); }

bool cProgramDeviceHost::ReadJoystick(UINT id, JOYSTATE* state) {
  JOYINFOEX info{};
  info.dwSize = sizeof info;
  info.dwFlags = JOY_RETURNALL;
  if (joyGetPosEx(id, &info) != JOYERR_NOERROR) return false;
  if (state) *state = JOYSTATE{info.dwXpos, info.dwYpos, info.dwButtons};
  return true;
}
