// Ogg Vorbis decoding for the player module (and its fuzz harness): a file or a memory
// block decoded to interleaved float frames, repeated the number of times asked.
//
// The stream is always decoded front to back as libvorbisfile's unseekable stream, and a
// repeat opens it again from its first byte: the library's seekable open searches the
// whole file for its links, and a crafted file can hold that search in an endless loop.
// What the search would tell, the formats of all links, comes from a page walk of our
// own at open.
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

  // The source's read callback.
  std::size_t ReadSource(void* ptr, std::size_t bytes);

 private:
  bool Open();
  // The stream opened on the source from where it stands.
  bool StartStream();
  // The source back at its first byte and the stream opened on it; false when either fails.
  bool Restart();
  // True when every link the source holds has the first link's channels and rate.
  bool LinksAgree();

  OggVorbis_File m_File{};
  bool m_bStream = false;  // m_File holds an open stream
  bool m_bOpen = false;
  int m_nRate = 0;
  int m_nChannels = 0;
  std::int32_t m_nRepeats = 0;
  bool m_bEnded = false;
  // The source: a file, or a memory block read at m_nPos.
  std::FILE* m_lpFile = nullptr;
  const std::uint8_t* m_pData = nullptr;
  std::size_t m_nSize = 0;
  std::size_t m_nPos = 0;
};
