#include "platform/audio/vox/vox_decoder.h"

#include <algorithm>
#include <cstring>

#include "platform/audio/vox/vox_api.h"

namespace {

constexpr int kMaxChannels = 8;

size_t MemRead(void* ptr, size_t size, size_t count, void* source) {
  auto* d = static_cast<cVoxDecoder*>(source);
  return d->MemReadBytes(ptr, size * count) / (size ? size : 1);
}

}  // namespace

bool cVoxDecoder::Finish(int result) {
  if (result != 0) return false;
  vorbis_info* vi = ov_info(&m_File, 0);
  bool usable = vi && vi->channels >= 1 && vi->channels <= kMaxChannels && vi->rate >= 1000 && vi->rate <= 384000;
  // A chained file whose links differ in channels or rate is refused rather than converted
  // link by link: the output is set up once, from the first link.
  for (long link = 1; usable && link < ov_streams(&m_File); ++link) {
    const vorbis_info* other = ov_info(&m_File, static_cast<int>(link));
    usable = other && other->channels == vi->channels && other->rate == vi->rate;
  }
  if (!usable) {
    ov_clear(&m_File);
    return false;
  }
  m_bOpen = true;
  m_nRate = static_cast<int>(vi->rate);
  m_nChannels = vi->channels;
  m_nRepeats = 0;
  m_bEnded = false;
  return true;
}

bool cVoxDecoder::OpenFile(const char* hostPath) {
  Close();
  FILE* f = std::fopen(hostPath, "rb");
  if (!f) return false;
  if (ov_open_callbacks(f, &m_File, nullptr, 0, OV_CALLBACKS_DEFAULT) != 0) {
    std::fclose(f);  // on failure the file is still the caller's
    return false;
  }
  return Finish(0);
}

size_t cVoxDecoder::MemReadBytes(void* ptr, size_t bytes) {
  size_t n = std::min(bytes, m_nSize - m_nPos);
  if (n) std::memcpy(ptr, m_pData + m_nPos, n);
  m_nPos += n;
  return n;
}

int cVoxDecoder::MemSeek(ogg_int64_t offset, int whence) {
  ogg_int64_t base = whence == SEEK_SET   ? 0
                     : whence == SEEK_CUR ? static_cast<ogg_int64_t>(m_nPos)
                                          : static_cast<ogg_int64_t>(m_nSize);
  ogg_int64_t to = base + offset;
  if (to < 0 || to > static_cast<ogg_int64_t>(m_nSize)) return -1;
  m_nPos = static_cast<size_t>(to);
  return 0;
}

bool cVoxDecoder::OpenMemory(const std::uint8_t* data, std::size_t size) {
  Close();
  m_pData = data;
  m_nSize = size;
  m_nPos = 0;
  ov_callbacks cb{};
  cb.read_func = MemRead;
  cb.seek_func = [](void* s, ogg_int64_t off, int whence) {
    return static_cast<cVoxDecoder*>(s)->MemSeek(off, whence);
  };
  cb.close_func = nullptr;
  cb.tell_func = [](void* s) { return static_cast<cVoxDecoder*>(s)->MemTell(); };
  return Finish(ov_open_callbacks(this, &m_File, nullptr, 0, cb));
}

void cVoxDecoder::Close() {
  if (m_bOpen) ov_clear(&m_File);
  m_bOpen = false;
  m_nRate = m_nChannels = 0;
}

void cVoxDecoder::Rewind(std::int32_t repeats) {
  m_nRepeats = repeats < 0 ? 0 : repeats;
  m_bEnded = !m_bOpen || ov_pcm_seek(&m_File, 0) != 0;
}

int cVoxDecoder::Read(float* out, int maxFrames) {
  int done = 0;
  int section = 0;
  int emptyRestarts = 0;
  while (done < maxFrames && m_bOpen && !m_bEnded) {
    float** pcm = nullptr;
    long n = ov_read_float(&m_File, &pcm, maxFrames - done, &section);
    if (n == OV_HOLE) continue;  // a gap in the data: decoding goes on after it
    if (n < 0) {
      m_bEnded = true;  // damaged beyond repair
      break;
    }
    if (n == 0) {
      // End of the stream: seamlessly on from the start while repeats remain.
      if (m_nRepeats == 0 || ++emptyRestarts > 1 || ov_pcm_seek(&m_File, 0) != 0) {
        m_bEnded = true;
        break;
      }
      if (m_nRepeats != kVoxLoopForever) --m_nRepeats;
      continue;
    }
    emptyRestarts = 0;
    // The decoding link's own format: a link unlike the first ends the stream instead of
    // being copied with the first's channel count (open checks every link of a seekable
    // source; a pipe shows its links only as they come).
    const vorbis_info* vi = ov_info(&m_File, -1);
    if (!vi || vi->channels != m_nChannels || vi->rate != m_nRate) {
      m_bEnded = true;
      break;
    }
    const int ch = m_nChannels;
    for (long i = 0; i < n; ++i)
      for (int c = 0; c < ch; ++c) out[(done + i) * ch + c] = pcm[c][i];
    done += static_cast<int>(n);
  }
  return done;
}
