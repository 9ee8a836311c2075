// The programs' SDL audio output, on SDL's disk driver (no sound device needed): a device
// that opens runs and reports its format; a device that does not open leaves the program
// silent with SDL's audio subsystem still up, so that the start does not wait for the
// driver to stop, and a later open tries the device again; closing ends the subsystem only
// when the output started it. The output on demand sleeps while nothing sounds and plays
// the first sound after its rest from its first sample; when its device does not open
// again, sounds go on in silence and the next sound tries the device again. ALSA's own
// error lines stay off the terminal.
#include "platform/host/sdl_audio.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/dsound.h"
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
  EXPECT_EQ(SdlAudioName(), "SDL disk, 44100 Hz, float");
  EXPECT_TRUE(WaitUntil(kWaitDeadlineMs, [&] { return fs::exists(played_) && fs::file_size(played_) > 0; }))
      << "the device played nothing";
  SdlAudioClose();
  EXPECT_EQ(SdlAudioRate(), 0);
  EXPECT_STREQ(SdlAudioFormatName(), "");
  EXPECT_EQ(SdlAudioName(), "");
  EXPECT_FALSE(AudioUp());
  SdlAudioClose();  // closing again does nothing
  EXPECT_FALSE(AudioUp());
}

TEST_F(SdlAudio, ADeviceThatDoesNotOpenLeavesTheSubsystemUpForAnotherTry) {
  UseFile(unwritable_);
  EXPECT_FALSE(SdlAudioOpen());
  EXPECT_EQ(SdlAudioRate(), 0);
  EXPECT_STREQ(SdlAudioFormatName(), "");
  EXPECT_EQ(SdlAudioName(), "");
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

// What the disk driver wrote: interleaved stereo floats.
std::vector<float> Played(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string s = bytes.str();
  std::vector<float> samples(s.size() / sizeof(float));
  // The driver starts its file again as the device reopens: it may be read empty.
  if (!samples.empty()) std::memcpy(samples.data(), s.data(), samples.size() * sizeof(float));
  return samples;
}

// A tenth of a second of a rising ramp, 16 bits at the output's rate: every sample
// differs, so that a lost start shows as the ramp beginning at a later sample.
std::vector<std::int16_t> Ramp() {
  std::vector<std::int16_t> ramp(4410);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>(1000 + 7 * i);
  return ramp;
}

// A mono sound at 44100 Hz holding the samples (null when it cannot be made).
LPDIRECTSOUNDBUFFER MakeSound(LPDIRECTSOUND ds, const std::vector<std::int16_t>& samples) {
  WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 44100, 88200, 2, 16, 0};
  DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_STATIC | DSBCAPS_GLOBALFOCUS, static_cast<DWORD>(samples.size() * 2),
                    0, &format};
  LPDIRECTSOUNDBUFFER sound = nullptr;
  if (ds->CreateSoundBuffer(&desc, &sound, nullptr) != DS_OK) return nullptr;
  void* bytes = nullptr;
  DWORD size = 0;
  if (sound->Lock(0, 0, &bytes, &size, nullptr, nullptr, DSBLOCK_ENTIREBUFFER) != DS_OK) {
    sound->Release();
    return nullptr;
  }
  std::memcpy(bytes, samples.data(), size);
  sound->Unlock(bytes, size, nullptr, 0);
  return sound;
}

// Whether the file holds the sound's last sample: it has been played through. What the
// file holds goes to *out.
bool PlayedThrough(const fs::path& file, const std::vector<std::int16_t>& samples, std::vector<float>* out) {
  *out = Played(file);
  return std::find(out->begin(), out->end(), samples.back() / 32768.0f) != out->end();
}

bool IsPlaying(LPDIRECTSOUNDBUFFER sound) {
  DWORD status = 0;
  return sound->GetStatus(&status) == DS_OK && (status & DSBSTATUS_PLAYING) != 0;
}

// At rest the device sleeps; a sound played then wakes it, and the output holds the sound
// from its first sample on, every sample as the mixer made it; once it has ended, the
// device sleeps again.
TEST_F(SdlAudio, TheOutputOnDemandSleepsAtRestAndPlaysTheFirstSoundAfterItWhole) {
  UseFile(played_);
  ASSERT_TRUE(SdlAudioOpenOnDemand()) << SDL_GetError();
  EXPECT_EQ(SdlAudioRate(), 44100);
  ASSERT_TRUE(WaitUntil(kWaitDeadlineMs, [] { return !SdlAudioDeviceRunning(); })) << "the device ran on at rest";
  EXPECT_EQ(SdlAudioRate(), 44100) << "the sleeping output is still open";

  const std::vector<std::int16_t> ramp = Ramp();
  LPDIRECTSOUND ds = nullptr;
  ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
  LPDIRECTSOUNDBUFFER sound = MakeSound(ds, ramp);
  ASSERT_TRUE(sound);
  ASSERT_EQ(sound->Play(0, 0, 0), DS_OK);

  std::vector<float> out;
  EXPECT_TRUE(WaitUntil(kWaitDeadlineMs, [&] { return PlayedThrough(played_, ramp, &out); }))
      << "the sound was not played through";
  size_t first = 0;
  while (first < out.size() && out[first] == 0.0f) ++first;
  ASSERT_LE(first + 2 * ramp.size(), out.size());
  for (size_t i = 0; i < ramp.size(); ++i) {
    ASSERT_EQ(out[first + 2 * i], ramp[i] / 32768.0f) << "left, frame " << i;
    ASSERT_EQ(out[first + 2 * i + 1], ramp[i] / 32768.0f) << "right, frame " << i;
  }
  EXPECT_TRUE(WaitUntil(kWaitDeadlineMs, [] { return !SdlAudioDeviceRunning(); }))
      << "the device ran on after the sound";
  sound->Release();
  ds->Release();
  SdlAudioClose();
  EXPECT_FALSE(SdlAudioDeviceRunning());
  EXPECT_FALSE(AudioUp());
}

// The device is gone when a sound wakes the sleeping output: nothing can be heard, but
// the sound ends when it would have and a looping one's time goes on; neither is left
// playing on the spot. Once the device is back, the next sound opens it and is heard.
TEST_F(SdlAudio, WithTheDeviceGoneSoundsEndAndTheNextSoundOpensItAgain) {
  UseFile(played_);
  ASSERT_TRUE(SdlAudioOpenOnDemand()) << SDL_GetError();
  ASSERT_TRUE(WaitUntil(kWaitDeadlineMs, [] { return !SdlAudioDeviceRunning(); })) << "the device ran on at rest";
  UseFile(unwritable_);  // the device no longer opens

  const std::vector<std::int16_t> ramp = Ramp();
  LPDIRECTSOUND ds = nullptr;
  ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
  LPDIRECTSOUNDBUFFER sound = MakeSound(ds, ramp), loop = MakeSound(ds, ramp);
  ASSERT_TRUE(sound && loop);
  ASSERT_EQ(loop->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  DWORD start = 0;
  ASSERT_EQ(loop->GetCurrentPosition(&start, nullptr), DS_OK);
  ASSERT_EQ(sound->Play(0, 0, 0), DS_OK);
  EXPECT_TRUE(WaitUntil(kWaitDeadlineMs, [&] { return !IsPlaying(sound); })) << "the sound stayed playing";
  EXPECT_TRUE(WaitUntil(kWaitDeadlineMs, [&] {
    DWORD now = start;
    return loop->GetCurrentPosition(&now, nullptr) == DS_OK && now != start;
  })) << "the looping sound's time stood still";
  EXPECT_TRUE(IsPlaying(loop));
  EXPECT_FALSE(SdlAudioDeviceRunning());
  ASSERT_EQ(loop->Stop(), DS_OK);

  UseFile(played_);
  fs::remove(played_);
  ASSERT_EQ(sound->SetCurrentPosition(0), DS_OK);
  ASSERT_EQ(sound->Play(0, 0, 0), DS_OK);
  std::vector<float> out;
  EXPECT_TRUE(WaitUntil(kWaitDeadlineMs, [&] { return PlayedThrough(played_, ramp, &out); }))
      << "the sound after the device came back was not heard";
  loop->Release();
  sound->Release();
  ds->Release();
  SdlAudioClose();
  EXPECT_FALSE(AudioUp());
}

// Without a sound card ALSA refuses the device and would print its own lines of the
// failure on standard error; the caller says why in its report instead. An ALSA
// configuration without any device stands for the machine without a card.
TEST_F(SdlAudio, AlsasOwnErrorLinesStayOffTheTerminal) {
  const fs::path config = folder_.Path() / "asound.conf", errors = folder_.Path() / "stderr.txt";
  std::ofstream(config) << "# no devices\n";
  ScopedEnv alsa("ALSA_CONFIG_PATH", config.c_str());
  driver_.Set("alsa");
  std::fflush(stderr);
  const int saved = dup(2);
  FILE* file = std::fopen(errors.c_str(), "w");
  ASSERT_TRUE(file);
  dup2(fileno(file), 2);
  const bool opened = SdlAudioOpen();
  SdlAudioClose();
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::fclose(file);
  EXPECT_FALSE(opened);
  std::ifstream in(errors);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str().find("ALSA lib"), std::string::npos) << text.str();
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
