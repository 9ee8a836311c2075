// The game program's start-up wiring: every seam it has holds the program's own part
// after Wire, none is left at its empty default, and Unwire takes back what outlives a run.
#include <gtest/gtest.h>

#include "game/app/program/gameprogram.h"
#include "game/app/scene.h"
#include "game/app/scenefactory.h"
#include "game/engine/gameservices.h"
#include "game/state/devicehost.h"
#include "platform/core/msgbox.h"
#include "platform/host/host_sdl.h"

namespace {

TEST(ProgramSeams, WireInstallsTheProgramsOwnPartInEverySeamAndUnwireTakesThemBack) {
  cGameProgram program;
  program.Wire();
  const sGameParts& parts = program.Parts();
  using SceneFn = std::unique_ptr<cScene> (*)(int);
  ASSERT_NE(parts.createScene.target<SceneFn>(), nullptr);
  EXPECT_EQ(*parts.createScene.target<SceneFn>(), &CreateGameScene);
  EXPECT_NE(dynamic_cast<cProgramServices*>(&GameServices()), nullptr);
  EXPECT_NE(dynamic_cast<cProgramDeviceHost*>(&DeviceHost()), nullptr);
  EXPECT_TRUE(program.Program().Device().HasAudioOutput());
  const MessageBoxHandler box = GetPersonMessageBox();
  using BoxFn = int (*)(HWND, const char*, const char*, UINT);
  ASSERT_NE(box.target<BoxFn>(), nullptr);
  EXPECT_EQ(*box.target<BoxFn>(), &HostSdlMessageBox);
  EXPECT_TRUE(static_cast<bool>(parts.onWindowCreated));
  EXPECT_TRUE(static_cast<bool>(parts.onEnd));

  program.Unwire();
  EXPECT_EQ(dynamic_cast<cProgramServices*>(&GameServices()), nullptr);
  EXPECT_EQ(dynamic_cast<cProgramDeviceHost*>(&DeviceHost()), nullptr);
  EXPECT_FALSE(static_cast<bool>(GetPersonMessageBox()));
}

}  // namespace
