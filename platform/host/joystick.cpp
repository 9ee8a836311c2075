/*
 * Answers the joystick calls by polling the installed device table afresh on each query, with no
 * device state kept between calls. Both query functions check their arguments first, then go
 * through one shared reader, so an id in range without a present device gives JOYERR_UNPLUGGED
 * rather than JOYERR_PARMS. Until a table is installed, every valid id reads as unplugged.
 */
#include "platform/host/joystick.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "platform/core/text.h"

namespace {

constexpr UINT kDevices = 16;
std::atomic<const HostJoysticks*> g_joysticks{nullptr};

// Clears the state first, so fields the back end leaves alone read as defaults; success also needs
// it to set present.
bool Read(UINT id, HostJoystickState* state) {
  const HostJoysticks* j = g_joysticks.load();
  *state = HostJoystickState{};
  return id < kDevices && j && j->read && j->read(id, state) && state->present;
}

// Shifts the signed range to unsigned: -32768 gives 0, 0 gives 32768, 32767 gives 65535.
DWORD Position(int value) { return static_cast<DWORD>(std::clamp(value, -32768, 32767) + 32768); }

}  // namespace

// Only the pointer is kept, so the table must outlive its use here.
void HostSetJoysticks(const HostJoysticks* joysticks) { g_joysticks = joysticks; }

UINT joyGetNumDevs() { return kDevices; }

UINT joyGetDevCapsA(UINT_PTR id, JOYCAPSA* caps, UINT size) {
  if (!caps || size < sizeof(JOYCAPSA) || id >= kDevices) return JOYERR_PARMS;
  HostJoystickState s;
  if (!Read(static_cast<UINT>(id), &s)) return JOYERR_UNPLUGGED;
  std::memset(caps, 0, sizeof(JOYCAPSA));
  // The name in the program's code page, cut whole characters at a time.
  const std::string cp932 = Utf8ToCp932(s.nameUtf8);
  // One byte is held back, so the zeroed buffer still ends the name.
  std::string_view name = Cp932Truncate(cp932, sizeof(caps->szPname) - 1);
  std::memcpy(caps->szPname, name.data(), name.size());
  caps->wXmax = caps->wYmax = caps->wZmax = caps->wRmax = caps->wUmax = caps->wVmax = 65535;
  caps->wNumButtons = static_cast<UINT>(s.buttons);
  caps->wMaxButtons = 32;
  caps->wNumAxes = static_cast<UINT>(s.axes);
  caps->wMaxAxes = 6;
  caps->wPeriodMin = 10;
  caps->wPeriodMax = 1000;
  return JOYERR_NOERROR;
}

UINT joyGetPosEx(UINT id, JOYINFOEX* info) {
  if (!info || info->dwSize < sizeof(JOYINFOEX) || id >= kDevices) return JOYERR_PARMS;
  HostJoystickState s;
  if (!Read(id, &s)) return JOYERR_UNPLUGGED;
  DWORD flags = info->dwFlags;
  DWORD* axes[6] = {&info->dwXpos, &info->dwYpos, &info->dwZpos, &info->dwRpos, &info->dwUpos, &info->dwVpos};
  for (int i = 0; i < 6; ++i) {
    // The axis flags are consecutive bits in the order of the array: i = 2 tests 0x04, Z.
    if (flags & (JOY_RETURNX << i)) *axes[i] = i < s.axes ? Position(s.value[i]) : 32767;
  }
  if (flags & JOY_RETURNBUTTONS) {
    info->dwButtons = s.pressed;
    DWORD n = 0;
    // Each pass clears the lowest set bit, so 0b1011 counts 3.
    for (std::uint32_t b = s.pressed; b; b &= b - 1) ++n;
    info->dwButtonNumber = n;
  }
  if (flags & JOY_RETURNPOV) info->dwPOV = s.pov < 0 ? JOY_POVCENTERED : static_cast<DWORD>(s.pov);
  return JOYERR_NOERROR;
}
