// Joysticks through SDL: a virtual pad that SDL itself drives (no device needed) is read
// through joyGetNumDevs, joyGetDevCapsA and joyGetPosEx as the game reads a pad.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/host/host_sdl.h"
#include "platform/host/joystick.h"

namespace {

TEST(SdlJoystick, AVirtualPadIsReadAsTheGameReadsOne) {
  SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
  if (!HostSdlOpenJoysticks()) GTEST_SKIP() << "SDL's joystick support cannot start";
  const int before = SDL_NumJoysticks();
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  ASSERT_EQ(index, before) << "the test expects no other pad";
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  ASSERT_TRUE(pad);
  EXPECT_GE(joyGetNumDevs(), 1u);

  JOYINFOEX info{};
  info.dwSize = sizeof(info);
  info.dwFlags = JOY_RETURNX | JOY_RETURNY | JOY_RETURNBUTTONS;
  ASSERT_EQ(joyGetPosEx(static_cast<UINT>(index), &info), JOYERR_NOERROR);
  EXPECT_NEAR(static_cast<double>(info.dwXpos), 32767.0, 2.0) << "centred";
  EXPECT_EQ(info.dwButtons, 0u);

  // Left stick pushed left and down, the first face button held.
  SDL_JoystickSetVirtualAxis(pad, 0, -32768);
  SDL_JoystickSetVirtualAxis(pad, 1, 32767);
  SDL_JoystickSetVirtualButton(pad, 0, SDL_PRESSED);
  ASSERT_EQ(joyGetPosEx(static_cast<UINT>(index), &info), JOYERR_NOERROR);
  EXPECT_LE(info.dwXpos, 10000u);
  EXPECT_GT(info.dwYpos, 55534u);
  EXPECT_EQ(info.dwButtons & 1u, 1u);
  EXPECT_EQ(info.dwButtonNumber, 1u);

  JOYCAPSA caps{};
  ASSERT_EQ(joyGetDevCapsA(static_cast<UINT>(index), &caps, sizeof caps), JOYERR_NOERROR);
  EXPECT_GE(caps.wNumButtons, 4u);

  // Unplugged, it is gone.
  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(index);
  EXPECT_EQ(joyGetPosEx(static_cast<UINT>(index), &info), JOYERR_UNPLUGGED);
  HostSdlCloseJoysticks();
}

}  // namespace
