#include "platform/audio/vox/vox_decoder.h"

#include <algorithm>
#include <cstring>

#include "platform/audio/vox/vox_api.h"

namespace {

constexpr int kMaxChannels = 8;

size_t SourceRead(void* ptr, size_t size, size_t count, void* source) {
  auto* d = static_cast<cVoxDecoder*>(source);
  return d->ReadSource(ptr, size * count) / (size ? size : 1);
}

bool UsableFormat(const vorbis_info* vi) {
  return vi && vi->channels >= 1 && vi->channels <= kMaxChannels && vi->rate >= 1000 && vi->rate <= 384000;
}

}  // namespace

size_t cVoxDecoder::ReadSource(void* ptr, size_t bytes) {
  if (m_lpFile) return std::fread(ptr, 1, bytes, m_lpFile);
  size_t n = std::min(bytes, m_nSize - m_nPos);
  if (n) std::memcpy(ptr, m_pData + m_nPos, n);
  m_nPos += n;
  return n;
}

bool cVoxDecoder::Restart() {
  if (m_lpFile) {
    if (std::fseek(m_lpFile, 0, SEEK_SET) != 0) return false;
  } else {
    m_nPos = 0;
  }
  return StartStream();
}

bool cVoxDecoder::StartStream() {
  if (m_bStream) ov_clear(&m_File);
  // No seek callback: the stream is read front to back only (see the header).
  ov_callbacks cb{};
  cb.read_func = SourceRead;
  m_bStream = ov_open_callbacks(this, &m_File, nullptr, 0, cb) == 0;
  return m_bStream;
}

bool cVoxDecoder::LinksAgree() {
  if (m_lpFile) {
    if (std::fseek(m_lpFile, 0, SEEK_SET) != 0) return false;
  }
  m_nPos = 0;
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  bool agree = true;
  for (;;) {
    ogg_page page;
    const int got = ogg_sync_pageout(&sync, &page);
    if (got < 0) continue;  // bytes skipped to the next page
    if (got == 0) {
      char* buffer = ogg_sync_buffer(&sync, 65536);
      const size_t n = buffer ? ReadSource(buffer, 65536) : 0;
      if (n == 0) break;
      ogg_sync_wrote(&sync, static_cast<long>(n));
      continue;
    }
    // A link begins with a page of its own holding the identification header:
    // "\x01vorbis", the version (4 bytes), the channels (1), the rate (4).
    if (!ogg_page_bos(&page) || page.body_len < 16 || std::memcmp(page.body, "\x01vorbis", 7) != 0) continue;
    const int channels = page.body[11];
    const long rate = static_cast<long>(page.body[12] | page.body[13] << 8 | page.body[14] << 16 |
                                        static_cast<uint32_t>(page.body[15]) << 24);
    if (channels != m_nChannels || rate != m_nRate) {
      agree = false;
      break;
    }
  }
  ogg_sync_clear(&sync);
  return agree;
}

bool cVoxDecoder::Open() {
  m_bOpen = StartStream() && UsableFormat(ov_info(&m_File, -1));
  if (m_bOpen) {
    m_nRate = static_cast<int>(ov_info(&m_File, -1)->rate);
    m_nChannels = ov_info(&m_File, -1)->channels;
    // A chained file whose links differ in channels or rate is refused rather than converted
    // link by link: the output is set up once, from the first link. A file that cannot go
    // back to its start (a pipe) is not walked: it plays as it comes, up to such a link.
    const bool rewinds = !m_lpFile || std::fseek(m_lpFile, 0, SEEK_CUR) == 0;
    if (rewinds) m_bOpen = LinksAgree() && Restart();
  }
  m_nRepeats = 0;
  m_bEnded = false;
  if (!m_bOpen) Close();
  return m_bOpen;
}

bool cVoxDecoder::OpenFile(const char* hostPath) {
  Close();
  m_lpFile = std::fopen(hostPath, "rb");
  return m_lpFile && Open();
}

bool cVoxDecoder::OpenMemory(const std::uint8_t* data, std::size_t size) {
  Close();
  m_pData = data;
  m_nSize = data ? size : 0;
  m_nPos = 0;
  return Open();
}

void cVoxDecoder::Close() {
  if (m_bStream) ov_clear(&m_File);
  m_bStream = m_bOpen = false;
  if (m_lpFile) std::fclose(m_lpFile);
  m_lpFile = nullptr;
  m_pData = nullptr;
  m_nSize = m_nPos = 0;
  m_nRate = m_nChannels = 0;
}

void cVoxDecoder::Rewind(std::int32_t repeats) {
  m_nRepeats = repeats < 0 ? 0 : repeats;
  m_bEnded = !m_bOpen || !Restart();
}

int cVoxDecoder::Read(float* out, int maxFrames) {
  int done = 0;
  int section = 0;
  int emptyRestarts = 0;
  while (done < maxFrames && m_bOpen && !m_bEnded && m_bStream) {
    float** pcm = nullptr;
    long n = ov_read_float(&m_File, &pcm, maxFrames - done, &section);
    if (n == OV_HOLE) continue;  // a gap in the data: decoding goes on after it
    if (n < 0) {
      m_bEnded = true;  // damaged beyond repair
      break;
    }
    if (n == 0) {
      // End of the stream: seamlessly on from the start while repeats remain.
      if (m_nRepeats == 0 || ++emptyRestarts > 1 || !Restart()) {
        m_bEnded = true;
        break;
      }
      if (m_nRepeats != kVoxLoopForever) --m_nRepeats;
      continue;
    }
    emptyRestarts = 0;
    // The decoding link's own format: a link unlike the first ends the stream instead of
    // being copied with the first's channel count (a pipe is not walked at open).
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
