// The programs' SDL audio output, on SDL's disk driver (no sound device needed): a device
// that opens runs and reports its format; a device that does not open leaves the program
// silent with SDL's audio subsystem still up, so that the start does not wait for the
// driver to stop, and a later open tries the device again; closing ends the subsystem only
// when the output started it.
#include "platform/host/sdl_audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

namespace fs = std::filesystem;

namespace {

bool AudioUp() { return SDL_WasInit(SDL_INIT_AUDIO) != 0; }

// The disk driver writes what the device plays to this file; in a missing folder the
// device cannot open.
class SdlAudio : public ::testing::Test {
 protected:
  void UseFile(const fs::path& file) { output_.Set(file.c_str()); }

  TempFolder folder_{TempFolder::Stay};
  const fs::path played_ = folder_.Path() / "played.raw";
  const fs::path unwritable_ = folder_.Path() / "missing" / "played.raw";
  ScopedEnv driver_{"SDL_AUDIODRIVER", "disk"};
  ScopedEnv output_{"SDL_DISKAUDIOFILE"};
};

TEST_F(SdlAudio, ADeviceThatOpensPlaysAndCloseEndsTheSubsystem) {
  UseFile(played_);
  ASSERT_TRUE(SdlAudioOpen()) << SDL_GetError();
  EXPECT_TRUE(SdlAudioOpen()) << "a second open keeps the device";
  EXPECT_EQ(SdlAudioRate(), 44100);
  EXPECT_STREQ(SdlAudioFormatName(), "float");
  EXPECT_TRUE(WaitUntil(kWaitDeadlineMs, [&] { return fs::exists(played_) && fs::file_size(played_) > 0; }))
      << "the device played nothing";
  SdlAudioClose();
  EXPECT_EQ(SdlAudioRate(), 0);
  EXPECT_STREQ(SdlAudioFormatName(), "");
  EXPECT_FALSE(AudioUp());
  SdlAudioClose();  // closing again does nothing
  EXPECT_FALSE(AudioUp());
}

TEST_F(SdlAudio, ADeviceThatDoesNotOpenLeavesTheSubsystemUpForAnotherTry) {
  UseFile(unwritable_);
  EXPECT_FALSE(SdlAudioOpen());
  EXPECT_EQ(SdlAudioRate(), 0);
  EXPECT_STREQ(SdlAudioFormatName(), "");
  EXPECT_TRUE(AudioUp()) << "the failed open waited for the driver to stop";
  // Once the device can open, the next call opens it on the same subsystem.
  UseFile(played_);
  ASSERT_TRUE(SdlAudioOpen()) << SDL_GetError();
  EXPECT_EQ(SdlAudioRate(), 44100);
  SdlAudioClose();
  EXPECT_FALSE(AudioUp());
}

TEST_F(SdlAudio, CloseAfterAFailedOpenEndsTheSubsystem) {
  UseFile(unwritable_);
  EXPECT_FALSE(SdlAudioOpen());
  SdlAudioClose();
  EXPECT_FALSE(AudioUp());
}

TEST_F(SdlAudio, AnUnknownDriverOpensNothing) {
  driver_.Set("no-such-driver");
  UseFile(played_);
  EXPECT_FALSE(SdlAudioOpen());
  EXPECT_EQ(SdlAudioRate(), 0);
  EXPECT_FALSE(AudioUp());
  SdlAudioClose();
  EXPECT_FALSE(AudioUp());
}

// A program that started the audio subsystem itself keeps it, whether the device opened
// or not.
TEST_F(SdlAudio, TheProgramsOwnSubsystemOutlivesTheOutput) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  for (const fs::path& file : {played_, unwritable_}) {
    UseFile(file);
    EXPECT_EQ(SdlAudioOpen(), file == played_) << file;
    SdlAudioClose();
    EXPECT_TRUE(AudioUp()) << file;
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
