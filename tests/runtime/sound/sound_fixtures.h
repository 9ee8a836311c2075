// Hand-made WAV and Standard MIDI File bytes for the sound tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

// The end-of-track meta event with its zero delta.
inline const Bytes kTrackEnd = {0x00, 0xFF, 0x2F, 0x00};

inline void Put16(Bytes& b, unsigned v) {
  b.push_back(static_cast<unsigned char>(v));
  b.push_back(static_cast<unsigned char>(v >> 8));
}
inline void Put32(Bytes& b, unsigned v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
inline void PutTag(Bytes& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

// A chunk with its id, size and padding to an even size.
inline void PutChunk(Bytes& b, const char* id, const Bytes& body) {
  PutTag(b, id);
  Put32(b, static_cast<unsigned>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  if (body.size() & 1) b.push_back(0);
}

// A PCM WAV file; fmtSize 16, 18 or 40 (extensible-sized), extra chunks before "data".
inline Bytes MakeWav(const Bytes& samples, unsigned rate = 22050, unsigned bits = 8, unsigned channels = 1,
                     unsigned fmtSize = 16, unsigned tag = 1, const Bytes& extraChunk = {}) {
  Bytes fmt;
  Put16(fmt, tag);
  Put16(fmt, channels);
  Put32(fmt, rate);
  Put32(fmt, rate * channels * bits / 8);
  Put16(fmt, channels * bits / 8);
  Put16(fmt, bits);
  while (fmt.size() < fmtSize) fmt.push_back(fmt.size() == 16 ? 22 : 0);
  Bytes body;
  PutTag(body, "WAVE");
  PutChunk(body, "fmt ", fmt);
  if (!extraChunk.empty()) body.insert(body.end(), extraChunk.begin(), extraChunk.end());
  PutChunk(body, "data", samples);
  Bytes file;
  PutChunk(file, "RIFF", body);
  return file;
}

// A Standard MIDI File: header with format and division, then the tracks' event bytes.
inline Bytes MakeSmf(unsigned format, unsigned division, const std::vector<Bytes>& tracks) {
  Bytes f = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
  f.push_back(static_cast<unsigned char>(format >> 8));
  f.push_back(static_cast<unsigned char>(format));
  f.push_back(static_cast<unsigned char>(tracks.size() >> 8));
  f.push_back(static_cast<unsigned char>(tracks.size()));
  f.push_back(static_cast<unsigned char>(division >> 8));
  f.push_back(static_cast<unsigned char>(division));
  for (const Bytes& t : tracks) {
    PutTag(f, "MTrk");
    for (int s = 24; s >= 0; s -= 8) f.push_back(static_cast<unsigned char>(t.size() >> s));
    f.insert(f.end(), t.begin(), t.end());
  }
  return f;
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
