// Sound effects: loading a sound table, the round robin over copies, volumes, cursor
// sounds, and what a failed load leaves behind.
#include "runtime/sound/dssound.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/audio/audio_test_util.h"
#include "runtime/sound/sound_fixtures.h"
#include "support/temp_folder.h"

namespace {

// Loads a 0.1 s WAV through tables of entries built here, then checks the DSSOUNDDATA records, the
// status and position of their DirectSound buffers, or the samples that Pull renders. DS_Init has
// to run before a table is loaded, and the records must still exist when DS_UnInit releases their
// buffers, so the fixture owns them. A path too long for its entry is cut to fit and stays
// terminated.
DS_SOUNDENTRY Entry(const char* path, int copies, int volume) {
  DS_SOUNDENTRY e{};
  std::snprintf(e.path, sizeof e.path, "%s", path);
  e.copies = copies;
  e.volume = volume;
  return e;
}

bool IsPlaying(DSSOUNDDATA& s, int i) {
  DWORD st = 0;
  s.buffers[i]->GetStatus(&st);
  return st & DSBSTATUS_PLAYING;
}

class SoundEffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qm_audio::AudioSetFormat(22050, 2);
    qm_audio::AudioSetAppActive(true);
    // Eight-bit samples are centred on 0x80, so 0xC0 is (192 - 128) / 128 = +0.5, and 2205 of them
    // at 22050 Hz last 0.1 s.
    TempFolder::WriteBytes("se.wav", MakeWav(Bytes(2205, 0xC0)));  // 0.1 s at +0.5
    ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
  }
  void TearDown() override {
    DS_UnInit();
    // The tests need not release what they load: DS_UnInit alone must bring the count to 0.
    EXPECT_EQ(DirectSoundLiveBuffers(), 0);
  }
  // The records live in the fixture: DS_UnInit releases them at the end of each test.
  V<DSSOUNDDATA>& Sounds(int n) {
    m_Sounds.Reset(n);
    return m_Sounds;
  }
  TempFolder m_Folder;
  V<DSSOUNDDATA> m_Sounds;
};

TEST_F(SoundEffectsTest, CopiesArePlayedInTurnAndTheOldestRestarts) {
  V<DSSOUNDDATA>& sounds = Sounds(2);
  V<DS_SOUNDENTRY> list;
  list.push_back(Entry("se.wav", 3, 0));
  list.push_back(Entry("SE.WAV", 1, 0));  // found whatever the case on disk
  ASSERT_TRUE(DS_LoadSoundTable(&sounds, &list, 0));
  DSSOUNDDATA& s = sounds.At(0);
  ASSERT_EQ(s.count, 3);
  EXPECT_STREQ(s.name, "se.wav");
  for (int play = 0; play < 3; ++play) {
    DS_PlaySound(&s, 0);
    // Three pulls of 100 frames stay far below the clip's 2205, so the first copy is still
    // sounding when the third starts.
    Pull(100);
    EXPECT_TRUE(IsPlaying(s, play));
  }
  // Three copies sound together.
  EXPECT_NEAR(Pull(1)[0], 1.0f, 1e-6);  // 3 × 0.5, clipped
  DWORD before, after;
  s.buffers[0]->GetCurrentPosition(&before, nullptr);
  DS_PlaySound(&s, 0);  // the fourth play restarts buffer 0
  s.buffers[0]->GetCurrentPosition(&after, nullptr);
  // Positions are in bytes, one for each frame of this 8-bit mono sound. Buffer 0 has run for 3 ×
  // 100 + 1 = 301 frames.
  EXPECT_GT(before, 300u);
  EXPECT_EQ(after, 0u);
  // The index wrapped to 0 after the third copy, and the fourth play moved it on to 1.
  EXPECT_EQ(s.next, 1);

  DSSOUNDDATA& one = sounds.At(1);
  DS_PlaySound(&one, 0);
  Pull(500);
  DS_PlaySound(&one, 0);
  one.buffers[0]->GetCurrentPosition(&after, nullptr);
  EXPECT_EQ(after, 0u);
  // With a single copy the index wraps back to 0 on every play, so the same buffer restarts.
  EXPECT_EQ(one.next, 0);
}

TEST_F(SoundEffectsTest, VolumesAreClampedAndRelativeToTheCurrentOne) {
  V<DSSOUNDDATA>& sounds = Sounds(1);
  V<DS_SOUNDENTRY> list;
  list.push_back(Entry("se.wav", 2, -9000));
  DS_LoadSoundTable(&sounds, &list, 0);
  DSSOUNDDATA& s = sounds.At(0);
  EXPECT_EQ(DS_GetVolume(&s, 0), -9000);
  EXPECT_EQ(DS_GetVolume(&s, 1), -9000);
  struct Case {
    int32_t volume;
    int relative;
    int32_t expected;
  };
  // The cases build on each other, as a relative volume adds to what the last one left: -9000 -
  // 2000 is clamped to -10000, then + 3000 gives -7000. Adding INT32_MIN to that would overflow 32
  // bits, and must end at the lower limit instead of wrapping to a loud value.
  for (Case c : {Case{-12000, 0, -10000}, Case{500, 0, 0}, Case{-9000, 0, -9000}, Case{-2000, 1, -10000},
                 Case{3000, 1, -7000}, Case{INT32_MIN, 1, -10000}}) {
    EXPECT_EQ(DS_SetVolume(&s, 1, c.volume, c.relative), c.expected) << c.volume;
    EXPECT_EQ(DS_GetVolume(&s, 1), c.expected);
  }
  EXPECT_EQ(DS_SetVolume(&s, 2, -100, 0), 0);  // no such buffer
  EXPECT_EQ(DS_GetVolume(&s, -1), 0);
  // The mixed amplitude follows the volume: 0 against −600.
  DS_SetVolume(&s, 0, 0, 0);
  DS_SetVolume(&s, 1, -600, 0);
  // The copies play one at a time, so that each sample holds one buffer's amplitude and not their
  // sum.
  s.buffers[0]->Play(0, 0, 0);
  const float full = Pull(1)[0];
  s.buffers[0]->Stop();
  s.buffers[1]->Play(0, 0, 0);
  const float quiet = Pull(1)[0];
  // Volumes are in hundredths of a decibel: -600 is -6 dB, and 10^(-6/20) = 0.501187.
  EXPECT_NEAR(quiet / full, 0.501187f, 1e-4);
}

TEST_F(SoundEffectsTest, LoadingAgainKeepsLoadedSoundsAndAForcedVolumeWins) {
  V<DSSOUNDDATA>& sounds = Sounds(2);
  V<DS_SOUNDENTRY> list;
  list.push_back(Entry("se.wav", 1, -500));
  list.push_back(Entry("missing.wav", 2, 0));
  DS_LoadSoundTable(&sounds, &list, 0);
  LPDIRECTSOUNDBUFFER first = sounds.At(0).buffers[0];
  EXPECT_EQ(DS_GetVolume(&sounds.At(0), 0), -500);
  // A sound that failed holds nothing and is not loaded; nothing leaked.
  EXPECT_EQ(sounds.At(1).buffers, nullptr);
  EXPECT_EQ(sounds.At(1).count, 0);
  EXPECT_EQ(DirectSoundLiveBuffers(), 1);
  DS_PlaySound(&sounds.At(1), 0);  // silent, and no division by a count of 0

  TempFolder::WriteBytes("missing.wav", MakeWav(Bytes(100, 0x90)));
  // The non-zero last argument replaces the entry's volume of 0, but only for the sound loaded
  // now. The one already loaded keeps its buffer and its -500.
  DS_LoadSoundTable(&sounds, &list, -3000);
  EXPECT_EQ(sounds.At(0).buffers[0], first);
  EXPECT_EQ(DS_GetVolume(&sounds.At(0), 0), -500);
  EXPECT_EQ(DS_GetVolume(&sounds.At(1), 1), -3000);
  // One buffer kept from the first load plus the two copies just made.
  EXPECT_EQ(DirectSoundLiveBuffers(), 3);

  DS_ReleaseSound(&sounds.At(1));
  EXPECT_EQ(sounds.At(1).buffers, nullptr);
  EXPECT_EQ(DirectSoundLiveBuffers(), 1);
}

TEST_F(SoundEffectsTest, CursorSoundsFollowTheMask) {
  V<DSSOUNDDATA>& sounds = Sounds(1);
  V<DS_SOUNDENTRY> list;
  list.push_back(Entry("se.wav", 4, 0));
  DS_LoadSoundTable(&sounds, &list, 0);
  struct Case {
    WORD word;
    int mask;
    int plays;
  };
  // The mask is not simply ANDed with the word: 0x2 under mask 2 plays nothing, though they share
  // a bit. For word 0x5, mask 3 lets two sounds through and mask 2 only one.
  for (Case c : {Case{0x5, 3, 2}, Case{0x5, 2, 1}, Case{0x2, 2, 0}, Case{0x8, 1, 0}, Case{0xF, 1, 1}, Case{0, 3, 0}}) {
    // Each play advances this index, so it serves as a counter. With four copies and at most two
    // plays it cannot wrap.
    sounds.At(0).next = 0;
    PlayCursorSound(c.word, c.mask, 0);
    EXPECT_EQ(sounds.At(0).next, c.plays) << c.word << " " << c.mask;
  }
}

// Uses no fixture, so DS_Init has not been called.
TEST(SoundEffectsNoDeviceTest, EveryOperationIsANoOpWithoutDirectSound) {
  DSSOUNDDATA s{};
  EXPECT_FALSE(DS_IsInitialised());
  // Success is reported although no buffer is made, so the result alone does not tell whether a
  // sound exists.
  EXPECT_TRUE(DS_CreateSound(&s, "se.wav", 2, 0));
  EXPECT_EQ(s.buffers, nullptr);
  DS_PlaySound(&s, 0);
  EXPECT_EQ(DS_SetVolume(&s, 0, -100, 0), 0);
  EXPECT_EQ(DS_GetVolume(&s, 0), 0);
  LPDIRECTSOUNDBUFFER b = nullptr;
  EXPECT_TRUE(DS_DuplicateBuffer(&b, nullptr));
  PlayCursorSound(0xF, 3, 0);
}

}  // namespace
