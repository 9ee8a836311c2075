/*
 * Turns a standard MIDI file of format 0 or 1 into a single-track format 0 image in memory. Create
 * reads the file and hands its bytes to Init, which checks the header, lets ReadTrack split each
 * track into events with absolute times, merges them by time and writes them out with delta times.
 * The image is stored as the last step, so after a failure it is null with size 0.
 */
#include "runtime/sound/mididata.h"

#include <cstring>
#include <queue>
#include <vector>

#include "platform/core/files.h"
#include "runtime/base/log.h"

// Each byte carries seven bits, and a set high bit means more follow: 0x81 0x48 gives (1 << 7) |
// 0x48 = 200 and returns 2. Returns 0 and the value 0 when no final byte turns up within four
// bytes or the available ones.
int ReadVarLen(const BYTE* bytes, DWORD* value, size_t available) {
  DWORD v = 0;
  for (size_t i = 0; i < 4 && i < available; ++i) {
    v = (v << 7) | (bytes[i] & 0x7F);
    if (!(bytes[i] & 0x80)) {
      *value = v;
      return static_cast<int>(i + 1);
    }
  }
  *value = 0;
  return 0;
}

// Collects 7-bit groups lowest first and writes them reversed: 200 is collected as 0x48, 0x01 and
// written as 0x81 0x48. The value 0 still takes one byte. More than 28 bits writes nothing and
// returns 0.
int WriteVarLen(BYTE* out, DWORD value) {
  if (value > 0x0FFFFFFF) return 0;
  BYTE tmp[4];
  int n = 0;
  do {
    tmp[n++] = static_cast<BYTE>(value & 0x7F);
    value >>= 7;
  } while (value);
  for (int i = 0; i < n; ++i) out[i] = static_cast<BYTE>(tmp[n - 1 - i] | (i < n - 1 ? 0x80 : 0));
  return n;
}

namespace {

struct MidiEvent {
  DWORD time;  // absolute, in ticks
  BYTE status;
  std::vector<BYTE> bytes;  // after the status, as in the file
};

DWORD Read32BE(const BYTE* p) {
  return (static_cast<DWORD>(p[0]) << 24) | (static_cast<DWORD>(p[1]) << 16) | (static_cast<DWORD>(p[2]) << 8) | p[3];
}

constexpr DWORD kMaxTime = 0x0FFFFFFF;  // every delta of the image fits a 4-byte quantity

// Reads one track chunk's events [pos, end). False on damage: an event running past the
// chunk, a quantity over 4 bytes, a data byte with no running status, or a time beyond
// what the image can hold. A track without an end-of-track event ends with its chunk.
bool ReadTrack(const BYTE* p, size_t pos, size_t end, std::vector<MidiEvent>& events, DWORD* endTime) {
  DWORD time = 0;
  BYTE running = 0;
  while (pos < end) {
    DWORD delta;
    int n = ReadVarLen(p + pos, &delta, end - pos);
    if (n == 0) return false;
    pos += static_cast<size_t>(n);
    // Compared by subtraction so that the sum cannot wrap. As time stays within kMaxTime, so does
    // the difference between any two events.
    if (delta > kMaxTime - time) return false;
    time += delta;
    if (pos >= end) return false;
    BYTE status;
    // With the high bit clear this byte is already data: pos stays on it and the previous status
    // applies again.
    if (p[pos] & 0x80) {
      status = p[pos++];
      running = status;
    } else {
      if (!running) return false;
      status = running;
    }
    size_t len;
    if (status >= 0xC0 && status <= 0xDF) {
      len = 1;
    } else if (status == 0xF0 || status == 0xF7) {
      DWORD l;
      n = ReadVarLen(p + pos, &l, end - pos);
      if (n == 0) return false;
      // The length quantity is kept along with the payload, so the merge can copy the bytes
      // unchanged.
      len = static_cast<size_t>(n) + l;
    } else if (status == 0xFF) {
      if (end - pos >= 2 && p[pos] == 0x2F && p[pos + 1] == 0x00) {
        *endTime = time;  // the end-of-track event itself is not kept
        return true;
      }
      if (end - pos < 1) return false;
      DWORD l;
      n = ReadVarLen(p + pos + 1, &l, end - pos - 1);
      if (n == 0) return false;
      // Type byte, length quantity and payload: a tempo event FF 51 03 with three data bytes gives
      // 1 + 1 + 3 = 5.
      len = 1 + static_cast<size_t>(n) + l;
    } else {
      len = 2;
    }
    if (len > end - pos) return false;
    events.push_back(MidiEvent{time, status, std::vector<BYTE>(p + pos, p + pos + len)});
    pos += len;
  }
  *endTime = time;
  return true;
}

}  // namespace

cMidiData::cMidiData(const char* fileName) { Create(fileName); }

cMidiData::cMidiData(const char* fileName, const BYTE* bytes, size_t size) {
  m_strFileName = fileName ? fileName : "";
  Init(bytes, size);
}

cMidiData::~cMidiData() = default;

void cMidiData::Create(const char* fileName) {
  m_strFileName = fileName ? fileName : "";
  m_pImage.reset();
  m_nImageSize = 0;
  std::vector<unsigned char> bytes;
  if (!fileName || !ReadWholeFile(fileName, bytes, MAX_MIDI_FILE_BYTES)) {
    WriteReportEC("Midi %s Create ファイルが開けません", m_strFileName.c_str());
    return;
  }
  Init(bytes.data(), bytes.size());
}

bool cMidiData::Init(const BYTE* p, size_t size) {
  m_pImage.reset();
  m_nImageSize = 0;
  const char* name = m_strFileName.c_str();
  if (!p || size < 4 || std::memcmp(p, "MThd", 4) != 0) {
    WriteReportEC("Midi %s Init 標準MIDIでない(4)", name);
    return false;
  }
  if (size < 8 || Read32BE(p + 4) != 6) {
    WriteReportEC("Midi %s Init 標準MIDIでない(6)", name);
    return false;
  }
  if (size < 14) {
    WriteReportEC("Midi %s Init 標準MIDIでない(6)", name);
    return false;
  }
  const int format = (p[8] << 8) | p[9];
  if (format == 2) {
    WriteReportEC("Midi %s Init 対応フォーマットが2でない", name);
    return false;
  }
  if (format > 2) {
    WriteReportEC("Midi %s Init 対応フォーマットが0または1でない", name);
    return false;
  }
  if (size < 18 || std::memcmp(p + 14, "MTrk", 4) != 0) {
    WriteReportEC("Midi %s Init 標準MIDIでない(4)", name);
    return false;
  }

  // Tracks are delimited by their chunk lengths; other chunks between them are skipped.
  const int trackCount = (p[10] << 8) | p[11];
  std::vector<std::vector<MidiEvent>> tracks;
  DWORD latestEnd = 0;
  size_t pos = 14;
  while (static_cast<int>(tracks.size()) < trackCount && pos + 8 <= size) {
    const size_t len = Read32BE(p + pos + 4);
    const size_t body = pos + 8;
    // The loop condition keeps body within size, so this subtraction cannot wrap.
    if (len > size - body) break;  // a chunk that runs past the file
    const bool isTrack = std::memcmp(p + pos, "MTrk", 4) == 0;
    pos = body + len;
    if (!isTrack) continue;
    tracks.emplace_back();
    DWORD endTime = 0;
    if (len == 0 || !ReadTrack(p, body, body + len, tracks.back(), &endTime)) {
      WriteReportEC("Midi %s Init トラック%dが壊れている", name, static_cast<int>(tracks.size()) - 1);
      return false;
    }
    if (endTime > latestEnd) latestEnd = endTime;
  }
  // The header promised more tracks than the file holds, or none at all.
  if (trackCount == 0 || static_cast<int>(tracks.size()) < trackCount) {
    WriteReportEC("Midi %s Init 標準MIDIでない(4)", name);
    return false;
  }
  // ReadTrack drops the end events, so the merged track gets a single one at the latest end.
  // Placed on the last track it comes out last, since ties go to lower track numbers.
  tracks.back().push_back(MidiEvent{latestEnd, 0xFF, {0x2F, 0x00}});

  // Merge: the earliest event first, the lowest-numbered track on equal times.
  using Cursor = std::pair<DWORD, size_t>;  // (time, track)
  // Holds one entry for each track with events left, namely its next one; at[t] is that event's
  // index.
  std::priority_queue<Cursor, std::vector<Cursor>, std::greater<Cursor>> heads;
  std::vector<size_t> at(tracks.size(), 0);
  size_t total = 0, bytes = 22;
  for (size_t t = 0; t < tracks.size(); ++t) {
    total += tracks[t].size();
    // Delta, status, data and some spare: the buffer is not checked again while writing, so this
    // must stay an upper bound.
    for (const MidiEvent& e : tracks[t]) bytes += 4 + 1 + e.bytes.size() + 4;  // generous bound
    if (!tracks[t].empty()) heads.push({tracks[t][0].time, t});
  }
  std::unique_ptr<BYTE[]> image(new BYTE[bytes]);
  // Header length 6, format 0, one track; the time division in bytes 12 and 13 is taken from the
  // source.
  std::memcpy(image.get(), "MThd\0\0\0\x06\0\0\0\x01", 12);
  image[12] = p[12];
  image[13] = p[13];
  std::memcpy(image.get() + 14, "MTrk", 4);
  size_t w = 22;
  DWORD previous = 0;
  for (size_t k = 0; k < total; ++k) {
    const size_t t = heads.top().second;
    heads.pop();
    const MidiEvent& e = tracks[t][at[t]++];
    if (at[t] < tracks[t].size()) heads.push({tracks[t][at[t]].time, t});
    // Deltas refer to the previously merged event, whatever its track: times 0, 96, 96 become 0,
    // 96, 0.
    w += static_cast<size_t>(WriteVarLen(image.get() + w, e.time - previous));
    previous = e.time;
    // Written for every event, because merging puts events of different tracks side by side and
    // running status would no longer match.
    image[w++] = e.status;
    if (e.status >= 0xC0 && e.status <= 0xDF) {
      image[w++] = e.bytes[0];
    } else if (e.status == 0xF0 || e.status == 0xF7 || e.status == 0xFF) {
      std::memcpy(image.get() + w, e.bytes.data(), e.bytes.size());
      w += e.bytes.size();
    } else {
      image[w++] = e.bytes[0];
      image[w++] = e.bytes[1];
    }
  }
  // Known only now: everything after the 14-byte header and the 8-byte chunk head, stored high
  // byte first.
  const DWORD trackLength = static_cast<DWORD>(w - 22);
  image[18] = static_cast<BYTE>(trackLength >> 24);
  image[19] = static_cast<BYTE>(trackLength >> 16);
  image[20] = static_cast<BYTE>(trackLength >> 8);
  image[21] = static_cast<BYTE>(trackLength);
  m_pImage = std::move(image);
  m_nImageSize = w;
  return true;
}
