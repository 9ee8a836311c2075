// The software mixer under every sound of the programs: DirectSound buffers, the Ogg
// player's streams and the MIDI synthesizer are sources that add their samples into
// one float output of the mixer's format (interleaved, 1 or 2 channels).
//
// Output: an output back end (the SDL device of platform/host/sdl_audio.h) pulls with
// AudioRender from its own thread. Without one the null output is in place: nothing
// pulls, and a test calls AudioRender itself to take exactly the samples it checks. An
// output may stop pulling while the mixer rests (AudioResting): nothing then sounds, and
// no source's time goes on; it is woken (AudioSetWakeHandler) when a source may sound.
//
// Every source's state is guarded by the one mixer lock (AudioLock); a source's Mix is
// called with it held, so a source changed under the lock is never half-mixed.
#pragma once

#include <mutex>

namespace qm_audio {

std::recursive_mutex& AudioLock();

class cMixSource {
 public:
  cMixSource() = default;
  cMixSource(const cMixSource&) = delete;
  cMixSource& operator=(const cMixSource&) = delete;
  // Adds frames × channels samples into out at the output rate; false once the source
  // has nothing more to play (the mixer then drops it from the active list).
  virtual bool Mix(float* out, int frames, int channels, int rate) = 0;
  // Effect sources fall silent while the program's window is inactive; music does not.
  virtual bool IsFocusMuted() const { return false; }
  // A source that stays in the mix with nothing to sound (music stopped or paused, its
  // last notes died away) rests: its time may stand still until it is given more, and it
  // then calls AudioWake. Called with the mixer lock held.
  virtual bool IsResting() const { return false; }

 protected:
  virtual ~cMixSource() = default;
};

// Adds a source to the active list (once; the output is woken); removes it. Both take the
// mixer lock, so after RemoveSource returns the source is not being mixed and will not be
// again.
void AddSource(cMixSource* source);
void RemoveSource(cMixSource* source);
bool IsSourceActive(cMixSource* source);

// Whether nothing sounds: every active source rests (true with none).
bool AudioResting();
// The output that sleeps while the mixer rests is told through wake (null: none) when a
// source may sound again. wake may be called with the mixer lock held, from any thread: it
// must not wait for anything that takes the lock.
void AudioSetWakeHandler(void (*wake)());
// Tells the output that a source may sound (a source that stays in the mix, given more).
void AudioWake();

// Output format (the null output starts at 44100 Hz stereo).
void AudioSetFormat(int rate, int channels);
int AudioRate();
int AudioChannels();

// Renders the next frames into out (frames × channels floats, clipped to −1 .. 1).
void AudioRender(float* out, int frames);

// Whether the program's window is active (effects are muted while it is not).
void AudioSetAppActive(bool active);
bool AudioAppActive();

// Millibels (hundredths of a decibel) to linear gain: 10^(v/2000), −10000 and below silent.
float MillibelsToGain(int millibels);

// Turns a pulled source of any rate and channel count into output frames by linear
// interpolation. The source pulls float frames through Fetch; a short pull ends it.
class cResampler {
 public:
  // Fills up to maxFrames frames of srcChannels floats; fewer when the source ends.
  using Fetch = int (*)(void* user, float* out, int maxFrames);
  void Start(int srcRate, int srcChannels);
  // Adds up to frames output frames times gain into out; false when the source has ended
  // and every one of its frames was played.
  bool MixInto(float* out, int frames, int outChannels, int outRate, float gain, Fetch fetch, void* user);

 private:
  bool Advance(Fetch fetch, void* user);
  bool Refill(Fetch fetch, void* user);

  static constexpr int kBlock = 256;
  int m_nSrcRate = 44100;
  int m_nSrcChannels = 2;
  float m_Cur[2] = {0, 0};
  float m_Next[2] = {0, 0};
  bool m_bCurValid = false;  // cur and next hold real frames (not the silence after the end)
  bool m_bNextValid = false;
  double m_dFrac = 0;  // position between cur and next
  bool m_bPrimed = false;
  bool m_bSourceEnded = false;
  float m_Block[kBlock * 8] = {};
  int m_nBlockFrames = 0;
  int m_nBlockPos = 0;
};

}  // namespace qm_audio
