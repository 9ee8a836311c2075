/*
 * Runs the Windows joystick calls against a fake pad: HostSetJoysticks installs a reader function,
 * and the state it fills in must come back as positions, capabilities and error codes.
 */
#include "platform/host/joystick.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// One pad at id 1: X pushed left, Y pushed down, buttons 1 and 3.
bool FakeRead(unsigned id, HostJoystickState* s) {
  if (id != 1) return false;
  s->present = true;
  std::strcpy(s->nameUtf8, "Pad");
  s->axes = 2;
  s->buttons = 4;
  s->value[0] = -32768;
  s->value[1] = 32767;
  // Bits 0 and 2, so the test expects mask 5 and a count of 2.
  s->pressed = 0x5;
  return true;
}
const HostJoysticks kFake{&FakeRead};

TEST(Joystick, ReadsAxesAndButtonsAsTheGameExpectsAndRefusesBadCalls) {
  HostSetJoysticks(&kFake);
  JOYINFOEX info{};
  info.dwSize = sizeof(info);
  info.dwFlags = JOY_RETURNX | JOY_RETURNY | JOY_RETURNBUTTONS;
  ASSERT_EQ(joyGetPosEx(1, &info), JOYERR_NOERROR);
  EXPECT_LE(info.dwXpos, 10000u);  // left by the game's threshold
  EXPECT_GT(info.dwYpos, 55534u);  // down
  EXPECT_EQ(info.dwButtons, 0x5u);
  EXPECT_EQ(info.dwButtonNumber, 2u);

  JOYCAPSA caps{};
  ASSERT_EQ(joyGetDevCapsA(1, &caps, sizeof caps), JOYERR_NOERROR);
  EXPECT_STREQ(caps.szPname, "Pad");
  EXPECT_EQ(caps.wXmax, 65535u);
  EXPECT_EQ(caps.wNumButtons, 4u);

  // Id 0 is in range but its read returns false; 16 is past the last id, 15.
  EXPECT_EQ(joyGetPosEx(0, &info), JOYERR_UNPLUGGED);
  EXPECT_EQ(joyGetPosEx(16, &info), JOYERR_PARMS);
  info.dwSize = 40;
  EXPECT_EQ(joyGetPosEx(1, &info), JOYERR_PARMS);
  EXPECT_EQ(joyGetDevCapsA(1, &caps, 10), JOYERR_PARMS);
  EXPECT_EQ(joyGetNumDevs(), 16u);

  HostSetJoysticks(nullptr);
  // Restored from 40, or the bad size could give JOYERR_PARMS again and hide the unplugged result.
  info.dwSize = sizeof(info);
  EXPECT_EQ(joyGetPosEx(1, &info), JOYERR_UNPLUGGED);
}

}  // namespace
