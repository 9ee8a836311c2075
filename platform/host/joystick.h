// Joysticks as the game reads them: joyGetNumDevs, joyGetDevCapsA and joyGetPosEx, with
// axes on 0..65535 (centre 32767) and up to 32 buttons as bits. A back end (SDL's game
// controllers and joysticks) installs its devices; without one there are none.
#pragma once

#include <cstdint>

#include "platform/core/wintypes.h"

constexpr UINT JOYERR_NOERROR = 0;
constexpr UINT JOYERR_PARMS = 165;
constexpr UINT JOYERR_UNPLUGGED = 167;
constexpr UINT JOYSTICKID1 = 0;
constexpr DWORD JOY_RETURNX = 0x01;
constexpr DWORD JOY_RETURNY = 0x02;
constexpr DWORD JOY_RETURNZ = 0x04;
constexpr DWORD JOY_RETURNR = 0x08;
constexpr DWORD JOY_RETURNU = 0x10;
constexpr DWORD JOY_RETURNV = 0x20;
constexpr DWORD JOY_RETURNPOV = 0x40;
constexpr DWORD JOY_RETURNBUTTONS = 0x80;
constexpr DWORD JOY_RETURNALL = 0xFF;
constexpr DWORD JOY_POVCENTERED = 0xFFFF;

struct JOYINFOEX {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwXpos;
  DWORD dwYpos;
  DWORD dwZpos;
  DWORD dwRpos;
  DWORD dwUpos;
  DWORD dwVpos;
  DWORD dwButtons;
  DWORD dwButtonNumber;
  DWORD dwPOV;
  DWORD dwReserved1;
  DWORD dwReserved2;
};
static_assert(sizeof(JOYINFOEX) == 52);

struct JOYCAPSA {
  WORD wMid;
  WORD wPid;
  CHAR szPname[32];
  UINT wXmin, wXmax, wYmin, wYmax, wZmin, wZmax;
  UINT wNumButtons;
  UINT wPeriodMin, wPeriodMax;
  UINT wRmin, wRmax, wUmin, wUmax, wVmin, wVmax;
  UINT wCaps;
  UINT wMaxAxes;
  UINT wNumAxes;
  UINT wMaxButtons;
  CHAR szRegKey[32];
  CHAR szOEMVxD[260];
};

// Joystick ids the calls accept: 0 .. joyGetNumDevs() - 1 (16, as the system offers).
UINT joyGetNumDevs();
UINT joyGetDevCapsA(UINT_PTR id, JOYCAPSA* caps, UINT size);
UINT joyGetPosEx(UINT id, JOYINFOEX* info);

// One device as a back end reports it.
struct HostJoystickState {
  bool present = false;
  char nameUtf8[64] = {};
  int axes = 0;       // axes in use (up to 6: X Y Z R U V)
  int buttons = 0;    // buttons in use (up to 32)
  int value[6] = {};  // -32768..32767 per axis
  std::uint32_t pressed = 0;
  int pov = -1;  // hundredths of degrees, -1 centred
};
struct HostJoysticks {
  bool (*read)(unsigned id, HostJoystickState* state);  // false: no such device
};
void HostSetJoysticks(const HostJoysticks* joysticks);
