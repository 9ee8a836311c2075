/*
 * Turns five tunes, held as step lists of eighth notes, into playable files. MusicFiles() passes
 * each tune to SmfBytes(), which collects note, drum and set-up events at absolute ticks, sorts
 * them, and writes them as one MIDI track with delta times. TitleOgg() instead has RenderTitle()
 * synthesise the first tune into stereo samples for the Vorbis encoder. Both paths read the same
 * step lists and follow the same rest and hold rules.
 */
#include "tools/make_project/media/music.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tools/ogg_encode/ogg_encode.h"

namespace {

// A tune: a melody and a bass line as MIDI note numbers per eighth note (0 = rest,
// -1 = hold the previous note), a drum pattern per eighth (bit 0 kick, 1 snare, 2 hat),
// the tempo and the instruments.
struct sTuneDef {
  const char* name;
  int bpm;
  int leadProgram, bassProgram;
  std::vector<int> melody, bass;
  std::vector<int> drums;
};

std::vector<int> Repeat(std::initializer_list<int> part, int times) {
  std::vector<int> out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), part);
  return out;
}

std::vector<int> Concat(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The title must stay first, because RenderTitle() takes entry 0. Its bass is 8 steps repeated 4
// times, 32 in all, to match the 32 steps of the melody.
const std::vector<sTuneDef>& Tunes() {
  static const std::vector<sTuneDef> kTunes = {
      {"Title",
       112,
       80,
       38,
       {72, -1, 76, 79, 84, -1, 79, 76, 77, -1, 74, 77, 79, -1, -1, 0,
        76, -1, 72, 76, 79, -1, 76, 72, 74, -1, 71, 74, 72, -1, -1, 0},
       Repeat({48, 48, 55, 48, 53, 53, 55, 55}, 4),
       Repeat({1, 4, 2, 4, 1, 5, 2, 4}, 4)},
      {"Map",
       100,
       73,
       33,
       {67, -1, 69, 71, 72, -1, 71, 69, 67, -1, 64, -1, 62, -1, -1, 0,
        64, -1, 65, 67, 69, -1, 67, 65, 64, -1, 62, -1, 60, -1, -1, 0},
       Repeat({43, 0, 43, 0, 48, 0, 48, 0}, 4),
       Repeat({1, 0, 4, 0, 1, 0, 4, 0}, 4)},
      {"Stage", 138, 81, 34,
       Concat({Repeat({76, 76, 0, 76, 0, 72, 76, 0, 79, -1, 0, 0, 67, -1, 0, 0}, 1),
               Repeat({72, 0, 0, 67, 0, 0, 64, 0, 69, 0, 71, 0, 70, 69, 0, 0}, 1)}),
       Repeat({45, 57, 45, 57, 43, 55, 43, 55}, 4), Repeat({1, 4, 2, 4, 1, 1, 2, 4}, 4)},
      {"Castle",
       126,
       30,
       39,
       {69, -1, 72, -1, 71, 69, 68, -1, 69, -1, 64, -1, -1, -1, 0, 0,
        65, -1, 69, -1, 68, 65, 64, -1, 62, -1, 64, -1, -1, -1, 0, 0},
       Repeat({45, 45, 45, 45, 44, 44, 44, 44}, 4),
       Repeat({1, 4, 1, 4, 3, 4, 1, 6}, 4)},
      {"Ending",
       84,
       11,
       32,
       {79, -1, -1, 76, 77, -1, 79, -1, 84, -1, -1, -1, 83, -1, 81, -1,
        79, -1, 77, -1, 76, -1, 74, -1, 72, -1, -1, -1, -1, -1, 0,  0},
       Repeat({48, -1, 52, -1, 53, -1, 55, -1}, 4),
       Repeat({1, 0, 4, 0, 2, 0, 4, 0}, 4)},
  };
  return kTunes;
}

// The MIDI header stores this in its low byte only, so it has to stay below 256.
constexpr int kTicksPerQuarter = 96;
constexpr int kEighth = kTicksPerQuarter / 2;

struct sEvent {
  int tick;
  int order;  // note-offs before note-ons at the same tick
  std::vector<uint8_t> bytes;
};

// Writes a MIDI variable-length number: seven bits per byte, high group first, with the top bit
// set on all but the last byte. The groups are collected low first and then emitted backwards. 300
// gives 0x2C, then 0x82, and goes out as 82 2C; 0 still gives one byte.
void AddVarLen(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t buf[5];
  int n = 0;
  buf[n++] = static_cast<uint8_t>(v & 0x7F);
  while (v >>= 7) buf[n++] = static_cast<uint8_t>(0x80 | (v & 0x7F));
  while (n) out.push_back(buf[--n]);
}

// Notes of a line: each run of "hold" steps lengthens the note before it.
void AddLine(std::vector<sEvent>& events, const std::vector<int>& line, int channel, int velocity) {
  for (size_t i = 0; i < line.size(); ++i) {
    // Skips rests and holds. A hold was already counted by the note before it; one that follows a
    // rest stays silent.
    if (line[i] <= 0) continue;
    size_t len = 1;
    while (i + len < line.size() && line[i + len] == -1) ++len;
    // The note ends 4 ticks early, which leaves a gap before a repeat of the same pitch. A note at
    // step 0 with one hold runs from tick 0 to 92, and the next step starts at 96.
    const int on = static_cast<int>(i) * kEighth, off = on + static_cast<int>(len) * kEighth - 4;
    const auto note = static_cast<uint8_t>(line[i]);
    events.push_back({on, 1, {static_cast<uint8_t>(0x90 | channel), note, static_cast<uint8_t>(velocity)}});
    events.push_back({off, 0, {static_cast<uint8_t>(0x80 | channel), note, 0}});
  }
}

std::vector<uint8_t> SmfBytes(const sTuneDef& t) {
  std::vector<sEvent> events;
  // Microseconds per quarter note, stored in three bytes: 112 bpm gives 535714, or 08 2C A2. Below
  // 4 bpm the value would no longer fit.
  const uint32_t tempo = 60000000u / static_cast<uint32_t>(t.bpm);
  events.push_back({0,
                    0,
                    {0xFF, 0x51, 0x03, static_cast<uint8_t>(tempo >> 16), static_cast<uint8_t>(tempo >> 8),
                     static_cast<uint8_t>(tempo)}});
  // Channel 0 is the lead, 1 the bass and 9 the General MIDI drum channel. Controller 7 sets each
  // channel's volume. Order 0 puts all of this ahead of the first notes at tick 0.
  events.push_back({0, 0, {0xC0, static_cast<uint8_t>(t.leadProgram)}});
  events.push_back({0, 0, {0xC1, static_cast<uint8_t>(t.bassProgram)}});
  events.push_back({0, 0, {0xB0, 7, 96}});
  events.push_back({0, 0, {0xB1, 7, 100}});
  events.push_back({0, 0, {0xB9, 7, 80}});
  AddLine(events, t.melody, 0, 96);
  AddLine(events, t.bass, 1, 100);
  for (size_t i = 0; i < t.drums.size(); ++i) {
    static const uint8_t kDrum[3] = {36, 38, 42};
    for (int d = 0; d < 3; ++d) {
      // One step can strike several drums: 3 is kick and snare, 6 is snare and hat.
      if (!(t.drums[i] & (1 << d))) continue;
      const int on = static_cast<int>(i) * kEighth;
      events.push_back({on, 1, {0x99, kDrum[d], static_cast<uint8_t>(d == 2 ? 60 : 100)}});
      events.push_back({on + kEighth / 2, 0, {0x89, kDrum[d], 0}});
    }
  }
  const int end = static_cast<int>(std::max(t.melody.size(), t.bass.size())) * kEighth;
  std::stable_sort(events.begin(), events.end(), [](const sEvent& a, const sEvent& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
  });
  std::vector<uint8_t> track;
  int now = 0;
  for (const sEvent& e : events) {
    // Each event stores its distance from the previous one, so the list must be sorted by now; a
    // negative distance would turn into a huge one.
    AddVarLen(track, static_cast<uint32_t>(e.tick - now));
    now = e.tick;
    track.insert(track.end(), e.bytes.begin(), e.bytes.end());
  }
  // Pads the track to its full step count so that a loop restarts on the beat. For the title the
  // last note ends at 1532 and the track at 1536.
  AddVarLen(track, static_cast<uint32_t>(std::max(0, end - now)));
  track.insert(track.end(), {0xFF, 0x2F, 0x00});

  // Header length 6, format 0, one track, then the ticks per quarter.
  std::vector<uint8_t> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, kTicksPerQuarter};
  out.insert(out.end(), {'M', 'T', 'r', 'k'});
  const auto size = static_cast<uint32_t>(track.size());
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(size >> s));
  out.insert(out.end(), track.begin(), track.end());
  return out;
}

// The title tune played by three simple voices, twice through, as stereo frames.
std::vector<float> RenderTitle(int rate) {
  const sTuneDef& t = Tunes()[0];
  // Seconds per eighth note: 60 / bpm for a quarter, halved.
  const double eighth = 30.0 / t.bpm;
  const size_t steps = t.melody.size();
  const size_t frames = static_cast<size_t>(eighth * static_cast<double>(steps) * 2 * rate);
  std::vector<float> out(frames * 2, 0.0f);
  auto voice = [&](const std::vector<int>& line, double gain, double pan, bool square) {
    for (size_t pass = 0; pass < 2; ++pass)
      for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] <= 0) continue;
        size_t len = 1;
        while (i + len < line.size() && line[i + len] == -1) ++len;
        // Equal temperament around note 69 = 440 Hz; note 57, twelve semitones lower, gives 220
        // Hz.
        const double freq = 440.0 * std::pow(2.0, (line[i] - 69) / 12.0);
        // The second pass is offset by the melody's length for both voices, so the bass line must
        // have as many steps or they drift apart.
        const size_t first = static_cast<size_t>((static_cast<double>(pass * steps + i)) * eighth * rate);
        const size_t count = static_cast<size_t>(static_cast<double>(len) * eighth * rate * 0.95);
        for (size_t k = 0; k < count && first + k < frames; ++k) {
          const double time = static_cast<double>(k) / rate;
          // A 5 ms fade-in avoids a click at the start of the note; the exponential then lets it
          // die away.
          const double env = std::min(1.0, time * 200) * std::exp(-time * 2.5);
          const double ph = 2 * 3.14159265358979323846 * freq * time;
          const double v = square ? (std::sin(ph) + std::sin(3 * ph) / 3) : std::sin(ph) + 0.3 * std::sin(2 * ph);
          const float s = static_cast<float>(v * env * gain);
          out[(first + k) * 2] += s * static_cast<float>(1 - pan);
          out[(first + k) * 2 + 1] += s * static_cast<float>(pan);
        }
      }
  };
  // Notes within a voice do not overlap, so with these gains and pans the mix stays under 0.35 per
  // channel, well clear of clipping.
  voice(t.melody, 0.22, 0.4, true);
  voice(t.bass, 0.28, 0.6, false);
  return out;
}

}  // namespace

std::vector<sMusicFile> MusicFiles() {
  std::vector<sMusicFile> files;
  for (const sTuneDef& t : Tunes()) files.push_back({std::string("bgm\\") + t.name + ".mid", SmfBytes(t)});
  return files;
}

sMusicFile TitleOgg() {
  // Used for both rendering and encoding; if the two differed, the tune would play at the wrong
  // speed and pitch.
  constexpr int kRate = 44100;
  sOggEncoding enc;
  enc.channels = 2;
  enc.rate = kRate;
  enc.quality = 0.3f;
  enc.serial = 0x51554C4C;  // a fixed serial: the file is the same on every run
  enc.title = "Title";
  enc.framesPerWrite = 4096;
  return {"bgm\\Title.ogg", EncodeOggVorbis(RenderTitle(kRate), enc)};
}
