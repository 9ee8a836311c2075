// The Ogg Vorbis player module (Vox.so): players that decode with libvorbisfile into
// a stream of the program's mixer.
#include <new>

#include "platform/audio/vox/vox_api.h"
#include "platform/audio/vox/vox_decoder.h"

namespace {

// Null until VoxSetHost accepts a table; without it CreateVox makes no player.
const VoxHostApi* g_pHost = nullptr;

// Joins a decoder to a host stream. The stream keeps this object's address for Pull, so it must be
// closed before the object goes; Destroy does that through Reset.
class cVoxPlayer final : public IVox {
 public:
  std::uint8_t Open(const char* path) override {
    Reset();
    if (!g_pHost || !path || !*path) return 0;
    char hostPath[4096];
    if (!g_pHost->resolvePath(path, hostPath, sizeof hostPath)) return 0;
    if (!m_Decoder.OpenFile(hostPath)) return 0;
    // The decoder is opened first because the stream takes its rate and channel count from it.
    m_pStream = g_pHost->openStream(m_Decoder.Rate(), m_Decoder.Channels(), &cVoxPlayer::Pull, this);
    if (!m_pStream) {
      m_Decoder.Close();
      return 0;
    }
    return 1;
  }
  void Play() override {
    if (!m_pStream) return;
    g_pHost->stopStream(m_pStream);  // the decoder is ours alone while the stream stands
    m_Decoder.Rewind(m_nLoop);
    g_pHost->startStream(m_pStream);
  }
  void Stop() override {
    if (m_pStream) g_pHost->stopStream(m_pStream);
  }
  void Reset() override {
    // The stream is closed before the decoder, since a running Pull reads from the decoder.
    if (m_pStream) g_pHost->closeStream(m_pStream);
    m_pStream = nullptr;
    m_Decoder.Close();
  }
  // Takes effect at the next Play, which passes it to Rewind; music already playing keeps its
  // count.
  void SetLoop(std::int32_t count) override { m_nLoop = count; }
  std::int32_t IsPlaying() override { return m_pStream && g_pHost->isStreamPlaying(m_pStream) ? 1 : 0; }
  void Reserved6() override {}
  void Reserved7() override {}
  void Reserved8() override {}
  void Destroy() override {
    Reset();
    delete this;
  }

 private:
  ~cVoxPlayer() = default;

  static int Pull(void* user, float* out, int maxFrames) {
    return static_cast<cVoxPlayer*>(user)->m_Decoder.Read(out, maxFrames);
  }

  cVoxDecoder m_Decoder;
  void* m_pStream = nullptr;
  std::int32_t m_nLoop = 0;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) void VoxSetHost(const VoxHostApi* host) {
  // A smaller table is refused, because its last function pointers would lie past its end; a
  // larger one is accepted.
  g_pHost = host && host->size >= sizeof(VoxHostApi) ? host : nullptr;
}

extern "C" __attribute__((visibility("default"))) IVox* CreateVox() {
  if (!g_pHost) return nullptr;
  return new (std::nothrow) cVoxPlayer;
}
