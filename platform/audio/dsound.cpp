/*
 * Plays PCM sound buffers on the software mixer behind the DirectSound interfaces. cDirectSound
 * checks a description and creates a cSoundBuffer, and Play registers that buffer with the mixer
 * as a source. From then on Mix pulls frames through the resampler, which calls back into Fetch to
 * read and convert the sample memory. AudioLock is held while callers change the position, loop
 * flag, volume or end callback.
 */
#include "platform/audio/dsound.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "platform/audio/mixer.h"

using qm_audio::AudioLock;

namespace {

// Primary buffers are left out both when counting up and when counting down. It is atomic because
// CreateSoundBuffer constructs buffers without holding AudioLock.
std::atomic<int> g_nLiveBuffers{0};

using Guard = std::lock_guard<std::recursive_mutex>;

// Sample memory and format shared by a buffer and its duplicates.
struct SoundData {
  WAVEFORMATEX format{};
  std::vector<BYTE> bytes;
};

class cSoundBuffer final : public IDirectSoundBuffer, public qm_audio::cMixSource {
 public:
  cSoundBuffer(DWORD flags, std::shared_ptr<SoundData> data) : m_dwFlags(flags), m_Data(std::move(data)) {
    if (!IsPrimary()) ++g_nLiveBuffers;
  }
  // Builds a duplicate: flags, sample memory and volume come from the original, while position,
  // loop flag, resampler and end callback start at their defaults. It counts without a check
  // because DuplicateSoundBuffer refuses primary buffers.
  cSoundBuffer(const cSoundBuffer& original)
      : IDirectSoundBuffer(),
        qm_audio::cMixSource(),
        m_dwFlags(original.m_dwFlags),
        m_Data(original.m_Data),
        m_lVolume(original.m_lVolume) {
    ++g_nLiveBuffers;
  }

  bool IsPrimary() const { return (m_dwFlags & DSBCAPS_PRIMARYBUFFER) != 0; }

  HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) override {
    Guard g(AudioLock());
    // The position is the next frame the resampler will read, turned into bytes: frame 100 of
    // 16-bit stereo is 100 * 4 = 400. A primary buffer stays at frame 0.
    DWORD pos = static_cast<DWORD>(m_nFrame) * m_Data->format.nBlockAlign;
    if (playCursor) *playCursor = pos;
    if (writeCursor) *writeCursor = pos;
    return DS_OK;
  }
  HRESULT GetFormat(WAVEFORMATEX* format, DWORD sizeAllocated, DWORD* sizeWritten) override {
    Guard g(AudioLock());
    DWORD n = std::min<DWORD>(sizeAllocated, sizeof(WAVEFORMATEX));
    if (format) std::memcpy(format, &m_Data->format, n);
    if (sizeWritten) *sizeWritten = n;
    return DS_OK;
  }
  HRESULT GetVolume(LONG* volume) override {
    if (!volume) return DSERR_INVALIDPARAM;
    Guard g(AudioLock());
    *volume = m_lVolume;
    return DS_OK;
  }
  HRESULT GetStatus(DWORD* status) override {
    if (!status) return DSERR_INVALIDPARAM;
    Guard g(AudioLock());
    *status = 0;
    if (qm_audio::IsSourceActive(this)) *status = DSBSTATUS_PLAYING | (m_bLooping ? DSBSTATUS_LOOPING : 0);
    return DS_OK;
  }
  HRESULT Lock(DWORD offset, DWORD bytes, void** ptr1, DWORD* bytes1, void** ptr2, DWORD* bytes2,
               DWORD flags) override {
    if (IsPrimary() || !ptr1 || !bytes1) return DSERR_INVALIDCALL;
    Guard g(AudioLock());
    const DWORD size = static_cast<DWORD>(m_Data->bytes.size());
    if (flags & DSBLOCK_ENTIREBUFFER) {
      offset = 0;
      bytes = size;
    }
    if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
    // A lock that runs past the end wraps to the start, as in a ring buffer.
    DWORD first = std::min(bytes, size - offset);
    *ptr1 = m_Data->bytes.data() + offset;
    *bytes1 = first;
    // With 1000 bytes of memory, a lock of 300 at offset 900 gives 100 bytes there and 200 from
    // the start. Duplicates share this memory, so what is written is heard in them too.
    if (ptr2) *ptr2 = bytes > first ? m_Data->bytes.data() : nullptr;
    if (bytes2) *bytes2 = bytes - first;
    return DS_OK;
  }
  HRESULT Unlock(void*, DWORD, void*, DWORD) override { return DS_OK; }
  HRESULT Play(DWORD, DWORD, DWORD flags) override {
    if (IsPrimary()) return DS_OK;
    Guard g(AudioLock());
    m_bLooping = (flags & DSBPLAY_LOOPING) != 0;
    // A buffer that is already playing only takes the new loop flag. Otherwise the resampler gets
    // its rate and channels before the mixer can call Mix, and the position is kept, so a stopped
    // buffer goes on from where it was.
    if (!qm_audio::IsSourceActive(this)) {
      StartResampler();
      qm_audio::AddSource(this);
    }
    return DS_OK;
  }
  HRESULT SetCurrentPosition(DWORD position) override {
    if (IsPrimary()) return DSERR_INVALIDCALL;
    Guard g(AudioLock());
    const WORD align = std::max<WORD>(m_Data->format.nBlockAlign, 1);
    // Rounds down to a whole frame and stops at the end: byte 1003 with 4-byte frames becomes
    // frame 250. The resampler is started afresh because the read position jumps.
    m_nFrame = std::min<size_t>(position / align, FrameCount());
    StartResampler();
    return DS_OK;
  }
  HRESULT SetFormat(LPCWAVEFORMATEX format) override {
    // The primary buffer only records the format asked for: the mixer runs at the
    // output's own rate and every buffer is converted to it.
    if (!IsPrimary() || !format) return DSERR_INVALIDCALL;
    Guard g(AudioLock());
    m_Data->format = *format;
    return DS_OK;
  }
  HRESULT SetVolume(LONG volume) override {
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
    Guard g(AudioLock());
    m_lVolume = volume;
    return DS_OK;
  }
  HRESULT Stop() override {
    qm_audio::RemoveSource(this);
    return DS_OK;
  }

  bool Mix(float* out, int frames, int channels, int rate) override {
    const float gain = qm_audio::MillibelsToGain(m_lVolume);
    const bool more = m_Resampler.MixInto(out, frames, channels, rate, gain, &cSoundBuffer::Fetch, this);
    // Reached when the resampler has nothing more to give; Stop does not come through here, so it
    // does not run the callback.
    if (!more && m_pEnd) m_pEnd(m_pEndUser);
    return more;
  }
  void SetEndCallback(void (*fn)(void*), void* user) {
    Guard g(AudioLock());
    m_pEnd = fn;
    m_pEndUser = user;
  }
  bool IsFocusMuted() const override { return (m_dwFlags & DSBCAPS_GLOBALFOCUS) == 0; }

 private:
  ~cSoundBuffer() override {
    // The mixer must let go of the buffer before its members are destroyed, or it could call Mix
    // on a dead object.
    qm_audio::RemoveSource(this);
    if (!IsPrimary()) --g_nLiveBuffers;
  }

  // Whole frames only: leftover bytes at the end are not counted. A block size of 0, as in a
  // primary buffer before SetFormat, gives 0 instead of a division by zero.
  size_t FrameCount() const {
    const WORD align = m_Data->format.nBlockAlign;
    return align ? m_Data->bytes.size() / align : 0;
  }
  void StartResampler() {
    m_Resampler.Start(static_cast<int>(m_Data->format.nSamplesPerSec), m_Data->format.nChannels);
  }

  // Converts the next frames of the sample memory to float (looping when asked).
  static int Fetch(void* user, float* out, int maxFrames) {
    auto* self = static_cast<cSoundBuffer*>(user);
    const WAVEFORMATEX& f = self->m_Data->format;
    const BYTE* base = self->m_Data->bytes.data();
    const size_t total = self->FrameCount();
    const int ch = f.nChannels;
    int n = 0;
    // Each pass converts one unbroken run. With 1000 frames, position 900 and 300 wanted, a
    // looping buffer gives 100 and then 200 and ends at frame 200; one that does not loop returns
    // 100.
    while (n < maxFrames) {
      if (self->m_nFrame >= total) {
        // Without the test for an empty buffer, looping over no frames would never end.
        if (!self->m_bLooping || total == 0) break;
        self->m_nFrame = 0;
      }
      // A run of frames up to the end of the buffer, converted in one tight loop.
      const int run = static_cast<int>(std::min<size_t>(static_cast<size_t>(maxFrames - n), total - self->m_nFrame));
      const size_t count = static_cast<size_t>(run) * static_cast<size_t>(ch);
      const BYTE* p = base + self->m_nFrame * f.nBlockAlign;
      float* o = out + static_cast<size_t>(n) * static_cast<size_t>(ch);
      if (f.wBitsPerSample == 8) {
        // 8-bit samples are unsigned with silence at 128, so 0 becomes -1.0 and 128 becomes 0.
        for (size_t i = 0; i < count; ++i) o[i] = (static_cast<int>(p[i]) - 128) * (1.0f / 128.0f);
      } else {
        // 16-bit samples are put together from two bytes, low byte first, then made signed: 0x00
        // 0x80 becomes -32768 and so -1.0.
        for (size_t i = 0; i < count; ++i)
          o[i] = static_cast<std::int16_t>(static_cast<WORD>(p[2 * i] | (p[2 * i + 1] << 8))) * (1.0f / 32768.0f);
      }
      self->m_nFrame += static_cast<size_t>(run);
      n += run;
    }
    return n;
  }

  DWORD m_dwFlags;
  std::shared_ptr<SoundData> m_Data;
  LONG m_lVolume = 0;
  bool m_bLooping = false;
  size_t m_nFrame = 0;  // next frame the resampler reads
  qm_audio::cResampler m_Resampler;
  void (*m_pEnd)(void*) = nullptr;
  void* m_pEndUser = nullptr;
};

// Admits only what Fetch can convert. The block size must match exactly, 4 for 16-bit stereo,
// because Fetch steps through memory by it; nAvgBytesPerSec is not looked at.
bool IsPlayableFormat(const WAVEFORMATEX* f) {
  if (!f || f->wFormatTag != WAVE_FORMAT_PCM) return false;
  if (f->wBitsPerSample != 8 && f->wBitsPerSample != 16) return false;
  if (f->nChannels < 1 || f->nChannels > 8) return false;
  if (f->nSamplesPerSec < 1000 || f->nSamplesPerSec > 384000) return false;
  return f->nBlockAlign == f->nChannels * (f->wBitsPerSample / 8);
}

class cDirectSound final : public IDirectSound {
 public:
  HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, LPDIRECTSOUNDBUFFER* buffer, IUnknown*) override {
    if (!desc || !buffer) return DSERR_INVALIDPARAM;
    *buffer = nullptr;
    auto data = std::make_shared<SoundData>();
    if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
      if (desc->dwBufferBytes != 0 || desc->lpwfxFormat) return DSERR_INVALIDPARAM;
    } else {
      if (!IsPlayableFormat(desc->lpwfxFormat)) return DSERR_BADFORMAT;
      // There must be room for at least one whole frame.
      if (desc->dwBufferBytes < desc->lpwfxFormat->nBlockAlign) return DSERR_INVALIDPARAM;
      data->format = *desc->lpwfxFormat;
      // Only the fixed part of the format is copied, so no extra bytes may be announced after it.
      data->format.cbSize = 0;
      try {
        // Fills the new buffer with silence, which is 0x80 for 8-bit samples and 0 for 16-bit
        // ones.
        data->bytes.assign(desc->dwBufferBytes, desc->lpwfxFormat->wBitsPerSample == 8 ? 0x80 : 0);
      } catch (const std::bad_alloc&) {
        return DSERR_OUTOFMEMORY;
      }
    }
    *buffer = new (std::nothrow) cSoundBuffer(desc->dwFlags, std::move(data));
    return *buffer ? DS_OK : DSERR_OUTOFMEMORY;
  }
  HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate) override {
    if (!original || !duplicate) return DSERR_INVALIDPARAM;
    *duplicate = nullptr;
    // Only buffers of this class can be duplicated; another implementation of the interface fails
    // the cast and is refused.
    auto* src = dynamic_cast<cSoundBuffer*>(original);
    if (!src || src->IsPrimary()) return DSERR_INVALIDCALL;
    Guard g(AudioLock());
    *duplicate = new (std::nothrow) cSoundBuffer(*src);
    return *duplicate ? DS_OK : DSERR_OUTOFMEMORY;
  }
  // Checks the level and nothing more; neither the window nor the level is stored.
  HRESULT SetCooperativeLevel(HWND, DWORD level) override {
    return level == DSSCL_NORMAL || level == DSSCL_PRIORITY ? DS_OK : DSERR_INVALIDPARAM;
  }

 private:
  ~cDirectSound() override = default;
};

}  // namespace

HRESULT DirectSoundCreate(const GUID*, LPDIRECTSOUND* ds, IUnknown*) {
  if (!ds) return DSERR_INVALIDPARAM;
  *ds = new (std::nothrow) cDirectSound;
  return *ds ? DS_OK : DSERR_OUTOFMEMORY;
}

void DirectSoundSetEndCallback(LPDIRECTSOUNDBUFFER buffer, void (*fn)(void* user), void* user) {
  // A null buffer or one of another class fails the cast, and the call does nothing.
  if (auto* b = dynamic_cast<cSoundBuffer*>(buffer)) b->SetEndCallback(fn, user);
}

int DirectSoundLiveBuffers() { return g_nLiveBuffers.load(); }
