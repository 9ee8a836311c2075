/*
 * Gives the player module its streams and path mapping as a table of plain functions. A stream
 * handle is a cPullStream: starting it resets its resampler and puts it on the mixer's list, and
 * the mixer then pulls through Mix until the source ends or is stopped. Stopping keeps the object
 * for another start; only closing frees it.
 */
#include "platform/audio/vox_host.h"

#include <cstring>
#include <new>
#include <string>

#include "platform/audio/mixer.h"
#include "platform/core/files.h"

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

class cPullStream final : public qm_audio::cMixSource {
 public:
  cPullStream(int rate, int channels, int (*pull)(void*, float*, int), void* user)
      : m_nRate(rate), m_nChannels(channels), m_Pull(pull), m_pUser(user) {}
  ~cPullStream() override = default;

  void Start() {
    // Held over both steps, so that no render meets a half-reset resampler when the stream is
    // already active.
    Guard g(qm_audio::AudioLock());
    m_Resampler.Start(m_nRate, m_nChannels);
    qm_audio::AddSource(this);
  }
  bool Mix(float* out, int frames, int channels, int rate) override {
    return m_Resampler.MixInto(out, frames, channels, rate, 1.0f, m_Pull, m_pUser);
  }

 private:
  int m_nRate;
  int m_nChannels;
  int (*m_Pull)(void*, float*, int);
  void* m_pUser;
  qm_audio::cResampler m_Resampler;
};

void* OpenStream(int rate, int channels, int (*pull)(void*, float*, int), void* user) {
  // The resampler clamps to the same 1 to 8 channels; a higher count would make it misread the
  // frames.
  if (!pull || rate <= 0 || channels < 1 || channels > 8) return nullptr;
  return new (std::nothrow) cPullStream(rate, channels, pull, user);
}
void StartStream(void* s) {
  if (s) static_cast<cPullStream*>(s)->Start();
}
void StopStream(void* s) {
  if (s) qm_audio::RemoveSource(static_cast<cPullStream*>(s));
}
int IsStreamPlaying(void* s) { return s && qm_audio::IsSourceActive(static_cast<cPullStream*>(s)) ? 1 : 0; }
void CloseStream(void* s) {
  if (!s) return;
  // Removal waits for the mixer lock, so a render on another thread is done with the stream before
  // it is deleted.
  qm_audio::RemoveSource(static_cast<cPullStream*>(s));
  delete static_cast<cPullStream*>(s);
}
int ResolvePath(const char* path, char* hostPath, int size) {
  if (!path || !hostPath || size <= 0) return 0;
  const std::string p = HostPath(path);
  // The terminating zero counts: a path of 10 bytes needs a size of 11.
  if (p.empty() || p.size() + 1 > static_cast<size_t>(size)) return 0;
  std::memcpy(hostPath, p.c_str(), p.size() + 1);
  return 1;
}

const VoxHostApi kHost = {sizeof(VoxHostApi), OpenStream,  StartStream, StopStream,
                          IsStreamPlaying,    CloseStream, ResolvePath};

}  // namespace

const VoxHostApi* GetVoxHostApi() { return &kHost; }
