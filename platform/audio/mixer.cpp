/*
 * Sums a list of playing sources into one float output. AudioRender clears the buffer, has each
 * active source add its samples through Mix, drops the sources that report their end and clips the
 * sum. A source whose rate differs from the output's can go through cResampler, where MixInto
 * steps with Advance, which has Refill pull blocks from a callback. The list, format and focus
 * flag share one lock; cResampler takes no lock itself and relies on its caller for that.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

namespace qm_audio {

namespace {

struct MixerState {
  // Recursive because AudioRender holds it while it calls RemoveSource, which locks again on the
  // same thread.
  std::recursive_mutex lock;
  // Not owned: removal only erases the pointer, so a source must be removed before it is
  // destroyed.
  std::vector<cMixSource*> active;
  std::vector<float> scratch;
  int rate = 44100;
  int channels = 2;
  bool appActive = true;
};

MixerState& State() {
  static MixerState* s = new MixerState;  // never destroyed: output threads may outlive statics
  return *s;
}

std::atomic<void (*)()> g_Wake{nullptr};

}  // namespace

std::recursive_mutex& AudioLock() { return State().lock; }

void AddSource(cMixSource* source) {
  auto& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  // A source listed twice would be mixed twice in each render, at double speed.
  if (std::find(s.active.begin(), s.active.end(), source) == s.active.end()) s.active.push_back(source);
  AudioWake();
}

void RemoveSource(cMixSource* source) {
  auto& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  s.active.erase(std::remove(s.active.begin(), s.active.end(), source), s.active.end());
}

bool IsSourceActive(cMixSource* source) {
  auto& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  return std::find(s.active.begin(), s.active.end(), source) != s.active.end();
}

bool AudioResting() {
  auto& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  return std::all_of(s.active.begin(), s.active.end(), [](const cMixSource* src) { return src->IsResting(); });
}

void AudioSetWakeHandler(void (*wake)()) { g_Wake = wake; }

void AudioWake() {
  // Loaded once, so the pointer tested is the one called even if the handler is cleared in
  // between.
  if (void (*wake)() = g_Wake.load()) wake();
}

void AudioSetFormat(int rate, int channels) {
  auto& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  s.rate = std::clamp(rate, 8000, 192000);
  // A request for 6 channels gives 2, so a caller sizes its buffer by AudioChannels, not by what
  // it asked for.
  s.channels = channels == 1 ? 1 : 2;
}

int AudioRate() {
  std::lock_guard<std::recursive_mutex> g(State().lock);
  return State().rate;
}

int AudioChannels() {
  std::lock_guard<std::recursive_mutex> g(State().lock);
  return State().channels;
}

void AudioSetAppActive(bool active) {
  std::lock_guard<std::recursive_mutex> g(State().lock);
  State().appActive = active;
}

bool AudioAppActive() {
  std::lock_guard<std::recursive_mutex> g(State().lock);
  return State().appActive;
}

float MillibelsToGain(int millibels) {
  if (millibels <= -10000) return 0.0f;
  if (millibels >= 0) return 1.0f;
  // 100 millibels to the decibel times 20 decibels per factor of ten makes 2000: −2000 gives 0.1,
  // −600 about 0.5.
  return static_cast<float>(std::pow(10.0, millibels / 2000.0));
}

void AudioRender(float* out, int frames) {
  auto& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  const int ch = s.channels;
  std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames) * static_cast<size_t>(ch));
  // A source may drop itself (end of sound) while the list is walked: iterate over a copy.
  std::vector<cMixSource*> sources = s.active;
  for (cMixSource* src : sources) {
    if (!s.appActive && src->IsFocusMuted()) {
      // Muted, but time goes on as it does for a buffer without focus: mix into scratch.
      s.scratch.assign(static_cast<size_t>(frames) * static_cast<size_t>(ch), 0.0f);
      if (!src->Mix(s.scratch.data(), frames, ch, s.rate)) RemoveSource(src);
      continue;
    }
    if (!src->Mix(out, frames, ch, s.rate)) RemoveSource(src);
  }
  // Clipped only after all sources are in: 0.7 + 0.7 − 0.6 stays 0.8, where clipping along the way
  // would give 0.4.
  for (int i = 0; i < frames * ch; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// --- cResampler -----------------------------------------------------------------

void cResampler::Start(int srcRate, int srcChannels) {
  m_nSrcRate = srcRate > 0 ? srcRate : 44100;
  // At most 8 channels, since m_Block has room for kBlock frames of 8 floats.
  m_nSrcChannels = std::clamp(srcChannels, 1, 8);
  m_bCurValid = m_bNextValid = false;
  m_dFrac = 0;
  m_bPrimed = false;
  m_bSourceEnded = false;
  m_nBlockFrames = m_nBlockPos = 0;
}

bool cResampler::Refill(Fetch fetch, void* user) {
  if (m_bSourceEnded) return false;
  int n = fetch(user, m_Block, kBlock);
  // A short read still plays: with 100 frames returned those 100 are used, and the next Refill
  // returns false without calling fetch again.
  if (n < kBlock) m_bSourceEnded = true;
  m_nBlockFrames = std::max(n, 0);
  m_nBlockPos = 0;
  return m_nBlockFrames > 0;
}

// Moves one source frame on: next becomes current, and a new next is read.
bool cResampler::Advance(Fetch fetch, void* user) {
  m_Cur[0] = m_Next[0];
  m_Cur[1] = m_Next[1];
  m_bCurValid = m_bNextValid;
  // At the end, silence becomes next while the last real frame is current, so that frame still
  // sounds, fading towards zero. The Advance after that returns false.
  if (m_nBlockPos >= m_nBlockFrames && !Refill(fetch, user)) {
    m_Next[0] = m_Next[1] = 0.0f;
    m_bNextValid = false;
    return m_bCurValid;
  }
  const float* f = m_Block + static_cast<size_t>(m_nBlockPos) * static_cast<size_t>(m_nSrcChannels);
  m_Next[0] = f[0];
  // Mono feeds both sides; of more than two channels only the first two are heard.
  m_Next[1] = m_nSrcChannels > 1 ? f[1] : f[0];
  ++m_nBlockPos;
  m_bNextValid = true;
  return m_bCurValid;
}

bool cResampler::MixInto(float* out, int frames, int outChannels, int outRate, float gain, Fetch fetch, void* user) {
  if (!m_bPrimed) {
    m_bPrimed = true;
    m_bNextValid = false;
    m_Next[0] = m_Next[1] = 0.0f;
    Advance(fetch, user);  // the first frame into next ...
    Advance(fetch, user);  // ... and on into current, with the second as next
  }
  // Source frames per output frame: 22050 into 44100 gives 0.5, so each source frame spans two
  // outputs; 44100 into 22050 gives 2, and the inner loop moves on twice per output.
  const double step = static_cast<double>(m_nSrcRate) / static_cast<double>(outRate);
  // The state lives in locals inside the loop: stores into out cannot alias them.
  float c0 = m_Cur[0], c1 = m_Cur[1], n0 = m_Next[0], n1 = m_Next[1];
  double frac = m_dFrac;
  bool valid = m_bCurValid;
  const int srcCh = m_nSrcChannels;
  int i = 0;
  // A source without a single frame is invalid from the start: nothing is added and the result is
  // false.
  for (; i < frames && valid; ++i) {
    const float t = static_cast<float>(frac);
    const float l = (c0 + (n0 - c0) * t) * gain;
    const float r = (c1 + (n1 - c1) * t) * gain;
    if (outChannels == 1) {
      out[i] += (l + r) * 0.5f;
    } else {
      out[2 * i] += l;
      out[2 * i + 1] += r;
    }
    frac += step;
    while (frac >= 1.0) {
      frac -= 1.0;
      if (m_nBlockPos < m_nBlockFrames && m_bNextValid) {
        // The common case inline: the next frame is already converted.
        c0 = n0;
        c1 = n1;
        const float* f = m_Block + static_cast<size_t>(m_nBlockPos++) * static_cast<size_t>(srcCh);
        n0 = f[0];
        n1 = srcCh > 1 ? f[1] : f[0];
        continue;
      }
      // Advance works on the members, so next is stored first and both frames are reloaded after
      // it. Current needs no storing, as Advance overwrites it.
      m_Next[0] = n0;
      m_Next[1] = n1;
      valid = Advance(fetch, user);
      c0 = m_Cur[0];
      c1 = m_Cur[1];
      n0 = m_Next[0];
      n1 = m_Next[1];
      if (!valid) break;
    }
  }
  // Kept for the next call, which goes on at the same fraction between the same two frames,
  // without a jump at the buffer's edge.
  m_Cur[0] = c0;
  m_Cur[1] = c1;
  m_Next[0] = n0;
  m_Next[1] = n1;
  m_dFrac = frac;
  m_bCurValid = valid;
  return valid;
}

}  // namespace qm_audio
