// The DirectSound stand-in on the null output: volumes, duplicates, restart, looping,
// resampling and the focus rule, checked on the mixed samples.
#include "platform/audio/dsound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/audio/audio_test_util.h"

namespace {

// Describes PCM with the sizes derived from the arguments: 16-bit stereo takes 4 bytes a frame, so
// 44100 Hz gives 176400 bytes a second. A test that needs an inconsistent format overwrites fields
// afterwards.
WAVEFORMATEX Format(DWORD rate, WORD bits, WORD channels) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = bits;
  f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
  f.nAvgBytesPerSec = f.nBlockAlign * rate;
  return f;
}

// Owns one device per test and the buffers listed in m_Buffers. TearDown expects no live buffer,
// so a test that creates one without Make16 must either add it to the list or release it itself.
class DirectSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The mixer's format and active flag are global and some tests change them, so both are set
    // again for each test.
    qm_audio::AudioSetFormat(44100, 2);
    qm_audio::AudioSetAppActive(true);
    ASSERT_EQ(DirectSoundCreate(nullptr, &m_pDS, nullptr), DS_OK);
  }
  void TearDown() override {
    for (auto* b : m_Buffers) b->Release();
    m_pDS->Release();
    EXPECT_EQ(DirectSoundLiveBuffers(), 0);
  }
  // A 16-bit buffer holding the samples (mono unless channels says otherwise).
  LPDIRECTSOUNDBUFFER Make16(const std::vector<int16_t>& samples, DWORD rate = 44100, WORD channels = 1,
                             DWORD flags = DSBCAPS_STATIC | DSBCAPS_CTRLVOLUME) {
    WAVEFORMATEX f = Format(rate, 16, channels);
    DSBUFFERDESC d{36, flags, static_cast<DWORD>(samples.size() * 2), 0, &f};
    LPDIRECTSOUNDBUFFER b = nullptr;
    EXPECT_EQ(m_pDS->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
    // EXPECT does not end the test, so a failed creation has to leave here before the null pointer
    // is used.
    if (!b) return nullptr;
    void* p;
    DWORD n;
    // DSBLOCK_ENTIREBUFFER overrides the zero length. The size returned in n then bounds the copy.
    EXPECT_EQ(b->Lock(0, 0, &p, &n, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
    std::memcpy(p, samples.data(), n);
    b->Unlock(p, n, nullptr, 0);
    m_Buffers.push_back(b);
    return b;
  }

  LPDIRECTSOUND m_pDS = nullptr;
  std::vector<LPDIRECTSOUNDBUFFER> m_Buffers;
};

TEST_F(DirectSoundTest, VolumeInHundredthsOfADecibelScalesTheAmplitude) {
  LPDIRECTSOUNDBUFFER b = Make16(std::vector<int16_t>(1000, 16384));
  struct Case {
    LONG volume;
    float gain;
  };
  // The gain is 10^(volume / 2000), so -600 gives 10^-0.3 = 0.501, and -10000 counts as silence.
  // The samples of 16384 are 0.5 at full volume.
  for (Case c : {Case{0, 1.0f}, Case{-600, 0.501187f}, Case{-2000, 0.1f}, Case{-10000, 0.0f}}) {
    SCOPED_TRACE(c.volume);
    ASSERT_EQ(b->SetVolume(c.volume), DS_OK);
    // Stopping and rewinding starts each case from the same state, whatever the previous one
    // played.
    b->Stop();
    b->SetCurrentPosition(0);
    b->Play(0, 0, 0);
    auto out = Pull(10);
    EXPECT_NEAR(out[0], 0.5f * c.gain, 1e-4);
    EXPECT_NEAR(out[1], 0.5f * c.gain, 1e-4);  // mono reaches both sides
  }
  EXPECT_EQ(b->SetVolume(-10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetVolume(1), DSERR_INVALIDPARAM);
  // The two refused values must leave the last accepted volume in place.
  LONG v;
  b->GetVolume(&v);
  EXPECT_EQ(v, -10000);
}

TEST_F(DirectSoundTest, DuplicatesShareSamplesButKeepTheirOwnPositionAndVolume) {
  std::vector<int16_t> ramp(400);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(i * 16);
  LPDIRECTSOUNDBUFFER a = Make16(ramp);
  LPDIRECTSOUNDBUFFER d = nullptr;
  ASSERT_EQ(m_pDS->DuplicateSoundBuffer(a, &d), DS_OK);
  m_Buffers.push_back(d);
  // Writing through the original is heard through the copy.
  void* p;
  DWORD n;
  // Two bytes cover just the first sample, which changes from 0 to 3200.
  a->Lock(0, 2, &p, &n, nullptr, nullptr, 0);
  static_cast<int16_t*>(p)[0] = 3200;
  a->Unlock(p, n, nullptr, 0);
  // The copy is muted and not yet started while the original moves 100 frames ahead.
  d->SetVolume(-10000);
  a->Play(0, 0, 0);
  Pull(100);
  d->SetVolume(0);
  d->Play(0, 0, 0);
  // Both now sound together: the original's sample 100 (1600) plus the copy's first (3200), then
  // 1616 + 16 in the next frame.
  auto out = Left(Pull(10));
  // The original is 100 frames on; the copy starts at its own beginning.
  EXPECT_NEAR(out[0], (100 * 16 + 3200) / 32768.0f, 1e-5);
  EXPECT_NEAR(out[1], (101 * 16 + 16) / 32768.0f, 1e-5);
  LONG va, vd;
  a->GetVolume(&va);
  d->GetVolume(&vd);
  EXPECT_EQ(va, 0);
  EXPECT_EQ(vd, 0);
}

TEST_F(DirectSoundTest, StopAndRewindRestartsFromTheFirstSampleAndAOnceBufferEnds) {
  std::vector<int16_t> ramp(300);
  // The ramp starts at 100, not 0, so a restart can be told from silence.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(100 + i * 10);
  LPDIRECTSOUNDBUFFER b = Make16(ramp);
  b->Play(0, 0, 0);
  Pull(120);
  DWORD pos, status;
  b->GetCurrentPosition(&pos, nullptr);
  // Positions are in bytes: 120 frames of 16-bit mono make 240, and the bound leaves some slack.
  EXPECT_GT(pos, 200u);
  b->Stop();
  b->SetCurrentPosition(0);
  b->Play(0, 0, 0);
  // Pulls 100 frames more than the buffer holds. The last sample is 100 + 299 * 10 = 3090, then
  // comes silence, and the status no longer reports playing.
  auto out = Left(Pull(400));
  EXPECT_NEAR(out[0], 100 / 32768.0f, 1e-6);
  EXPECT_NEAR(out[299], (100 + 2990) / 32768.0f, 1e-6);
  EXPECT_EQ(out[300], 0.0f);
  b->GetStatus(&status);
  EXPECT_EQ(status, 0u);
}

TEST_F(DirectSoundTest, LoopingWrapsToTheStart) {
  LPDIRECTSOUNDBUFFER b = Make16({1000, 2000, 3000});
  b->Play(0, 0, DSBPLAY_LOOPING);
  // Seven frames from three samples pass the end twice, and the wrap must leave no gap: 1000,
  // 2000, 3000, 1000 and so on.
  auto out = Left(Pull(7));
  const float k = 1 / 32768.0f;
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(out[i], (1000 + 1000 * (i % 3)) * k, 1e-6) << i;
  DWORD status;
  b->GetStatus(&status);
  EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
}

TEST_F(DirectSoundTest, ResamplingKeepsThePitch) {
  // A 441 Hz tone from 8-bit 22050 Hz and 16-bit 11025 Hz stereo sources, heard at
  // 44100 and 48000 Hz: one second has 882 zero crossings whatever the rates.
  struct Case {
    DWORD srcRate;
    WORD bits;
    WORD channels;
    int outRate;
  };
  for (Case c : {Case{22050, 8, 1, 44100}, Case{22050, 8, 1, 48000}, Case{11025, 16, 2, 44100}}) {
    SCOPED_TRACE(c.srcRate * 10 + c.bits);
    qm_audio::AudioSetFormat(c.outRate, 2);
    WAVEFORMATEX f = Format(c.srcRate, c.bits, c.channels);
    // Two seconds of source for one second of output, so the tone cannot run out during the pull.
    const DWORD frames = c.srcRate * 2;
    std::vector<BYTE> bytes(frames * f.nBlockAlign);
    for (DWORD i = 0; i < frames; ++i) {
      // A small phase offset keeps samples off exact zero.
      double v = std::sin(2 * 3.14159265358979 * 441 * (i + 0.25) / c.srcRate);
      for (int ch = 0; ch < c.channels; ++ch) {
        if (c.bits == 8) {
          // 8-bit PCM is unsigned with its middle at 128, so this tone runs from 28 to 228.
          bytes[i * f.nBlockAlign + ch] = static_cast<BYTE>(128 + std::lround(v * 100));
        } else {
          int16_t s = static_cast<int16_t>(std::lround(v * 20000));
          std::memcpy(&bytes[i * f.nBlockAlign + ch * 2], &s, 2);
        }
      }
    }
    DSBUFFERDESC d{36, DSBCAPS_STATIC, static_cast<DWORD>(bytes.size()), 0, &f};
    LPDIRECTSOUNDBUFFER b = nullptr;
    ASSERT_EQ(m_pDS->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
    void* p;
    DWORD n;
    b->Lock(0, 0, &p, &n, nullptr, nullptr, DSBLOCK_ENTIREBUFFER);
    std::memcpy(p, bytes.data(), n);
    b->Play(0, 0, 0);
    auto out = Left(Pull(c.outRate));
    EXPECT_NEAR(ZeroCrossings(out), 882, 2);
    // Only half the tone has been played. Releasing the buffer here keeps it out of the next
    // case's mix and satisfies the count in TearDown.
    b->Release();
  }
}

TEST_F(DirectSoundTest, EffectsFallSilentWhileTheWindowIsInactiveAndKeepTheirTime) {
  // At full volume this buffer gives 8192 / 32768 = 0.25 and the global one 0.125. Hence 0.125
  // while the window is inactive and 0.375 once it is active again.
  LPDIRECTSOUNDBUFFER fx = Make16(std::vector<int16_t>(1000, 8192));
  LPDIRECTSOUNDBUFFER global = Make16(std::vector<int16_t>(1000, 4096), 44100, 1, DSBCAPS_STATIC | DSBCAPS_GLOBALFOCUS);
  fx->Play(0, 0, 0);
  global->Play(0, 0, 0);
  qm_audio::AudioSetAppActive(false);
  auto out = Pull(100);
  EXPECT_NEAR(out[0], 0.125f, 1e-5);  // only the buffer with global focus
  qm_audio::AudioSetAppActive(true);
  DWORD pos;
  fx->GetCurrentPosition(&pos, nullptr);
  EXPECT_GE(pos, 200u);  // it went on playing, unheard
  out = Pull(1);
  EXPECT_NEAR(out[0], 0.375f, 1e-5);
}

TEST_F(DirectSoundTest, RefusesFormatsItCannotPlay) {
  struct Case {
    WORD tag, bits, channels, align;
  };
  // Each case breaks one thing: the format tag, 24 bits, no channels, a block size of 2 where
  // 16-bit stereo needs 4, and nine channels.
  for (Case c : {Case{2, 16, 1, 2}, Case{1, 24, 1, 3}, Case{1, 16, 0, 0}, Case{1, 16, 2, 2}, Case{1, 8, 9, 9}}) {
    WAVEFORMATEX f = Format(22050, c.bits, c.channels);
    f.wFormatTag = c.tag;
    f.nBlockAlign = c.align;
    DSBUFFERDESC d{36, DSBCAPS_STATIC, 64, 0, &f};
    // Starts as a non-null value, so the check below proves that a refusal clears the pointer.
    LPDIRECTSOUNDBUFFER b = reinterpret_cast<LPDIRECTSOUNDBUFFER>(1);
    EXPECT_EQ(m_pDS->CreateSoundBuffer(&d, &b, nullptr), DSERR_BADFORMAT) << c.tag << " " << c.bits;
    EXPECT_EQ(b, nullptr);
  }
  // The primary buffer only records its format.
  DSBUFFERDESC primary{36, DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME, 0, 0, nullptr};
  LPDIRECTSOUNDBUFFER p = nullptr;
  ASSERT_EQ(m_pDS->CreateSoundBuffer(&primary, &p, nullptr), DS_OK);
  WAVEFORMATEX f = Format(22050, 8, 1);
  EXPECT_EQ(p->SetFormat(&f), DS_OK);
  // The output keeps the rate set in SetUp, although the primary buffer accepted 22050 Hz.
  EXPECT_EQ(qm_audio::AudioRate(), 44100);
  LPDIRECTSOUNDBUFFER dup = nullptr;
  EXPECT_EQ(m_pDS->DuplicateSoundBuffer(p, &dup), DSERR_INVALIDCALL);
  // Not in m_Buffers, so TearDown would otherwise count it as live.
  p->Release();
}

}  // namespace
