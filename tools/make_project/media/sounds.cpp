/*
 * Builds short sound effects from lists of tones and wraps each one as a WAV file held in memory.
 * Render mixes the tones of a table entry into one buffer and turns it into unsigned 8-bit
 * samples, then WavBytes puts the header in front and the table functions pair the bytes with a
 * path. No state outlives a call: the noise generator restarts from the same seed in each Render,
 * so an effect's noise does not depend on what was rendered before.
 */
#include "tools/make_project/media/sounds.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// One tone of an effect: a square or noise voice sliding from f0 to f1 Hz.
struct sTone {
  double start, length;  // seconds
  double f0, f1;
  double volume;  // 0..1
  bool noise;
};

// Tones may overlap, since each is added into the mix at its own start. An empty list still gives
// one silent sample.
std::vector<uint8_t> Render(std::initializer_list<sTone> tones) {
  double end = 0;
  for (const sTone& t : tones) end = std::max(end, t.start + t.length);
  // The latest end sets the length, not the last tone listed: 0.05 s gives 1102 + 1 = 1103
  // samples.
  std::vector<double> mix(static_cast<size_t>(end * kRate) + 1, 0.0);
  // This must not be zero, because the shifts and xors below would then yield zero forever.
  uint32_t lfsr = 0x1234567u;
  for (const sTone& t : tones) {
    // Both values are cut to whole samples. A tone too short for one sample has count 0 and skips
    // the loop, so the division by count is never reached.
    const size_t first = static_cast<size_t>(t.start * kRate), count = static_cast<size_t>(t.length * kRate);
    double phase = 0, held = 0;
    for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
      const double at = static_cast<double>(i) / static_cast<double>(count);
      const double freq = t.f0 + (t.f1 - t.f0) * at;
      // The first 40 samples (about 1.8 ms) fade in to avoid a click; the squared fall is down to
      // a quarter halfway through and nears zero at the end.
      const double envelope = std::min(1.0, static_cast<double>(i) / 40.0) * (1.0 - at) * (1.0 - at);
      const double before = phase;
      // Phase counts cycles and is summed step by step, which keeps the wave unbroken while the
      // pitch slides.
      phase += freq / kRate;
      double v;
      if (t.noise) {
        // At 3000 Hz the level can change about every 7 samples, so a lower pitch sounds rougher.
        // Until the first whole period the voice stays at 0.
        if (std::floor(phase) != std::floor(before)) {  // a new random level each period
          lfsr ^= lfsr << 13, lfsr ^= lfsr >> 17, lfsr ^= lfsr << 5;
          held = (lfsr & 1) ? 1.0 : -1.0;
        }
        v = held;
      } else {
        // A soft square: the sum of its first three odd harmonics.
        const double p = 2 * kPi * phase;
        v = std::sin(p) + std::sin(3 * p) / 3 + std::sin(5 * p) / 5;
      }
      mix[first + i] += v * envelope * t.volume;
    }
  }
  std::vector<uint8_t> out(mix.size());
  // Silence is 128 in 8-bit WAV. Loud overlaps are clamped, as the cast alone would not limit them
  // to a byte's range.
  for (size_t i = 0; i < mix.size(); ++i) out[i] = static_cast<uint8_t>(std::clamp(128.0 + mix[i] * 80.0, 0.0, 255.0));
  return out;
}

// Writes the low byte first whatever the host's byte order: 22050 (0x5622) in 4 bytes becomes 22
// 56 00 00.
void Put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> WavBytes(const std::vector<uint8_t>& samples, int rate) {
  std::vector<uint8_t> out;
  const uint32_t size = static_cast<uint32_t>(samples.size());
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // Counts all that follows this field: 36 header bytes, the samples and the pad. For 1103 samples
  // that is 1140.
  Put(out, 36 + size + (size & 1), 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put(out, 16, 4);
  Put(out, 1, 2);  // PCM
  Put(out, 1, 2);  // mono
  Put(out, static_cast<uint32_t>(rate), 4);
  Put(out, static_cast<uint32_t>(rate), 4);  // bytes per second
  Put(out, 1, 2);                            // block align
  Put(out, 8, 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  // The pad byte is left out here, although the RIFF size above includes it.
  Put(out, size, 4);
  out.insert(out.end(), samples.begin(), samples.end());
  if (size & 1) out.push_back(128);  // chunks are padded to even sizes
  return out;
}

std::vector<sSound> SystemSounds() {
  const double n = 0.0;  // tones that start at once
  struct sEffect {
    const char* name;
    std::vector<uint8_t> samples;
  };
  // All effects are rendered anew on each call, and the order of the rows is the order of the
  // result. Equal f0 and f1 hold a pitch, while "cancel" falls an octave from 660 to 330.
  const sEffect kEffects[] = {
      {"cursor", Render({{n, 0.05, 1200, 1200, 0.5, false}})},
      {"decide", Render({{n, 0.06, 880, 880, 0.5, false}, {0.06, 0.12, 1320, 1320, 0.5, false}})},
      {"cancel", Render({{n, 0.12, 660, 330, 0.5, false}})},
      {"error", Render({{n, 0.1, 180, 180, 0.6, false}, {0.12, 0.12, 170, 170, 0.6, false}})},
      {"menu", Render({{n, 0.08, 520, 1040, 0.5, false}})},
      {"save",
       Render(
           {{n, 0.08, 784, 784, 0.4, false}, {0.08, 0.08, 988, 988, 0.4, false}, {0.16, 0.2, 1175, 1175, 0.4, false}})},
      {"page", Render({{n, 0.07, 3000, 1500, 0.3, true}})},
      {"damage", Render({{n, 0.2, 400, 90, 0.6, false}, {n, 0.15, 2000, 800, 0.3, true}})},
      {"miss",
       Render({{n, 0.15, 988, 988, 0.5, false}, {0.15, 0.15, 740, 740, 0.5, false}, {0.3, 0.5, 494, 247, 0.5, false}})},
      {"defeat", Render({{n, 0.25, 1800, 300, 0.6, true}, {n, 0.1, 600, 200, 0.4, false}})},
      {"jump", Render({{n, 0.15, 300, 900, 0.5, false}})},
      {"notice", Render({{n, 0.07, 1568, 1568, 0.4, false}, {0.08, 0.07, 1568, 1568, 0.4, false}})},
      {"next", Render({{n, 0.04, 1046, 1046, 0.4, false}})},
      {"warning", Render({{n, 0.12, 1760, 1760, 0.5, false}})},
      {"clear", Render({{n, 0.12, 523, 523, 0.5, false},
                        {0.12, 0.12, 659, 659, 0.5, false},
                        {0.24, 0.12, 784, 784, 0.5, false},
                        {0.36, 0.45, 1046, 1046, 0.5, false}})},
      {"oneup", Render({{n, 0.08, 659, 659, 0.5, false},
                        {0.08, 0.08, 784, 784, 0.5, false},
                        {0.16, 0.08, 1318, 1318, 0.5, false},
                        {0.24, 0.2, 1046, 1046, 0.5, false}})},
      {"ranking",
       Render(
           {{n, 0.1, 784, 784, 0.5, false}, {0.1, 0.1, 1046, 1046, 0.5, false}, {0.2, 0.35, 1568, 1568, 0.5, false}})},
  };
  std::vector<sSound> sounds;
  for (const sEffect& e : kEffects)
    sounds.push_back({std::string("wave\\sys_") + e.name + ".wav", WavBytes(e.samples, kRate)});
  return sounds;
}

// Works as SystemSounds does, but the paths lack the "sys_" prefix, which keeps the two sets of
// names apart.
std::vector<sSound> GameSounds() {
  const double n = 0.0;
  struct sEffect {
    const char* name;
    std::vector<uint8_t> samples;
  };
  const sEffect kEffects[] = {
      {"coin", Render({{n, 0.05, 988, 988, 0.5, false}, {0.05, 0.2, 1318, 1318, 0.5, false}})},
      {"shot", Render({{n, 0.12, 1600, 400, 0.4, false}})},
      {"sword", Render({{n, 0.12, 5000, 1200, 0.4, true}})},
      {"hit", Render({{n, 0.1, 220, 110, 0.6, false}, {n, 0.08, 1500, 500, 0.3, true}})},
      {"bell", Render({{n, 0.6, 1046, 1046, 0.4, false}, {n, 0.6, 2093, 2093, 0.15, false}})},
  };
  std::vector<sSound> sounds;
  for (const sEffect& e : kEffects)
    sounds.push_back({std::string("wave\\") + e.name + ".wav", WavBytes(e.samples, kRate)});
  return sounds;
}
