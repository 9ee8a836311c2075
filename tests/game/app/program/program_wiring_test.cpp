// The program's own start-up installs a real implementation of every seam it has: the
// parts of the game (start-up, scene host, main-window services, play bridge), the input
// source, the audio output, the message box a person answers, and the opening and
// closing of the game's window. A seam left at its null default fails here, though every
// test that installs its own double would still pass.
#include <gtest/gtest.h>

#include "game/app/hostinput.h"
#include "game/app/program/gameprogram.h"
#include "game/engine/sceneplay.h"
#include "platform/core/msgbox.h"

namespace {

TEST(ProgramWiring, StartUpInstallsEverySeam) {
  cGameProgram program;
  program.Wire();
  const sGameParts& parts = program.Parts();
  EXPECT_NE(dynamic_cast<cProgramStartup*>(parts.lpStartup), nullptr) << "start-up";
  EXPECT_NE(dynamic_cast<cProgramSceneHost*>(parts.lpSceneHost), nullptr) << "scene host";
  EXPECT_NE(dynamic_cast<cProgramServices*>(parts.lpServices), nullptr) << "main-window services";
  EXPECT_NE(dynamic_cast<cProgramPlayBridge*>(&PlayBridge()), nullptr) << "play bridge";
  EXPECT_NE(dynamic_cast<cHostInputSource*>(GetInputSource()), nullptr) << "input source";
  EXPECT_TRUE(program.Program().Startup().HasAudioOutput()) << "audio output";
  EXPECT_TRUE(static_cast<bool>(GetPersonMessageBox())) << "message box a person answers";
  EXPECT_TRUE(static_cast<bool>(parts.onWindowCreated)) << "the game window's opening";
  EXPECT_TRUE(static_cast<bool>(parts.onEnd)) << "the game window's closing";

  program.Unwire();
  EXPECT_EQ(GetInputSource(), nullptr);
  EXPECT_EQ(dynamic_cast<cProgramPlayBridge*>(&PlayBridge()), nullptr);
  EXPECT_FALSE(static_cast<bool>(GetPersonMessageBox()));
}

}  // namespace
