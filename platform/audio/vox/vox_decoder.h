// Ogg Vorbis decoding for the player module (and its fuzz harness): a file or a memory
// block decoded to interleaved float frames, repeated the number of times asked.
#pragma once

#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

class cVoxDecoder {
 public:
  cVoxDecoder() = default;
  cVoxDecoder(const cVoxDecoder&) = delete;
  cVoxDecoder& operator=(const cVoxDecoder&) = delete;
  ~cVoxDecoder() { Close(); }

  bool OpenFile(const char* hostPath);
  bool OpenMemory(const std::uint8_t* data, std::size_t size);
  void Close();
  bool IsOpen() const { return m_bOpen; }
  int Rate() const { return m_nRate; }
  int Channels() const { return m_nChannels; }

  // Back to the first sample, with count repeats still to come (kVoxLoopForever: endless).
  void Rewind(std::int32_t repeats);
  // Up to maxFrames frames; fewer only at the end of the last repeat (or on a damaged stream).
  int Read(float* out, int maxFrames);

  // The memory source's callbacks.
  std::size_t MemReadBytes(void* ptr, std::size_t bytes);
  int MemSeek(ogg_int64_t offset, int whence);
  long MemTell() const { return static_cast<long>(m_nPos); }

 private:
  bool Finish(int result);

  OggVorbis_File m_File{};
  bool m_bOpen = false;
  int m_nRate = 0;
  int m_nChannels = 0;
  std::int32_t m_nRepeats = 0;
  bool m_bEnded = false;
  // Memory source.
  const std::uint8_t* m_pData = nullptr;
  std::size_t m_nSize = 0;
  std::size_t m_nPos = 0;
};
