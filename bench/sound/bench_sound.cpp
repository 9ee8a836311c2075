// The cost of sound as the share of one core per second of audio, on the null output:
//  1. the mixer: 32 effect voices (22050 Hz 8-bit mono, resampled) and one Ogg Vorbis
//     stream, mixed at 44.1 kHz stereo;
//  2. MIDI: a dense General MIDI file (16 channels, chords in sixteenths at 150 bpm)
//     played by the MIDI stream player and rendered by FluidSynth.
//
//   bench_sound [seconds]
#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "bench/bench_clock.h"
#include "platform/audio/mixer.h"
#include "platform/audio/mmsystem.h"
#include "platform/audio/vox/vox_api.h"
#include "platform/core/msgbox.h"
#include "runtime/sound/bgm.h"
#include "runtime/sound/dssound.h"
#include "runtime/sound/midiplayer.h"
#include "testbed/sound/ogg_sine.h"

namespace {

void Put(std::vector<unsigned char>& b, unsigned v, int n, bool bigEndian = false) {
  for (int i = 0; i < n; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * (bigEndian ? n - 1 - i : i))));
}

void WriteFile(const char* path, const std::vector<unsigned char>& b) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<long>(b.size()));
}

// One second of a tone, 22050 Hz 8-bit mono.
std::vector<unsigned char> Wav(double hz) {
  std::vector<unsigned char> b = {'R', 'I', 'F', 'F'};
  const unsigned n = 22050;
  Put(b, 36 + n, 4);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  for (unsigned v : {16u, 1u}) Put(b, v, v == 16 ? 4 : 2);
  Put(b, 1, 2);
  Put(b, 22050, 4);
  Put(b, 22050, 4);
  Put(b, 1, 2);
  Put(b, 8, 2);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  Put(b, n, 4);
  for (unsigned i = 0; i < n; ++i)
    b.push_back(static_cast<unsigned char>(128 + 20 * std::sin(i * hz * 6.2831853 / 22050)));
  return b;
}

// A dense format-0 file: 16 channels, a three-note chord on each every sixteenth.
std::vector<unsigned char> DenseMidi(int seconds) {
  std::vector<unsigned char> t;
  auto ev = [&](unsigned delta, std::initializer_list<unsigned> bytes) {
    std::vector<unsigned char> v;
    unsigned d = delta;
    unsigned char tmp[4];
    int n = 0;
    do {
      tmp[n++] = static_cast<unsigned char>(d & 0x7F);
      d >>= 7;
    } while (d);
    for (int i = n - 1; i >= 0; --i) t.push_back(static_cast<unsigned char>(tmp[i] | (i ? 0x80 : 0)));
    for (unsigned x : bytes) t.push_back(static_cast<unsigned char>(x));
  };
  ev(0, {0xFF, 0x51, 0x03, 0x06, 0x1A, 0x80});  // 150 bpm
  for (unsigned ch = 0; ch < 16; ++ch) ev(0, {0xC0 | ch, (ch * 8) & 0x7F});
  const int steps = seconds * 10;  // sixteenths at 150 bpm: 10 a second
  for (int s = 0; s < steps; ++s) {
    for (unsigned ch = 0; ch < 16; ++ch)
      for (unsigned k = 0; k < 3; ++k) ev(0, {0x90 | ch, 36 + (ch * 5 + k * 4 + s) % 48, 90});
    for (unsigned ch = 0; ch < 16; ++ch)
      for (unsigned k = 0; k < 3; ++k) ev(ch == 0 && k == 0 ? 24 : 0, {0x80 | ch, 36 + (ch * 5 + k * 4 + s) % 48, 0});
  }
  ev(0, {0xFF, 0x2F, 0x00});
  std::vector<unsigned char> f = {'M', 'T', 'h', 'd'};
  Put(f, 6, 4, true);
  Put(f, 0, 2, true);
  Put(f, 1, 2, true);
  Put(f, 96, 2, true);
  f.insert(f.end(), {'M', 'T', 'r', 'k'});
  Put(f, static_cast<unsigned>(t.size()), 4, true);
  f.insert(f.end(), t.begin(), t.end());
  return f;
}

// Renders seconds of audio in device-sized blocks; the share of one core it took.
double RenderShare(int seconds, float* peak) {
  const int rate = qm_audio::AudioRate(), block = 1024;
  std::vector<float> out(block * 2);
  double busy = 0;
  *peak = 0;
  for (int done = 0; done < seconds * rate; done += block) {
    const double t0 = bench::ThreadCpuMs();
    qm_audio::AudioRender(out.data(), block);
    busy += (bench::ThreadCpuMs() - t0) / 1e3;  // seconds
    for (float s : out) *peak = std::max(*peak, std::fabs(s));
    std::this_thread::yield();  // the MIDI player's thread refills between blocks
  }
  return busy / seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  SetMessageBoxEcho(true);
  const auto dir = std::filesystem::temp_directory_path() / "qm_bench_sound";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  qm_audio::AudioSetFormat(44100, 2);

  // 1. The mixer.
  if (!DS_Init(nullptr, 22050, 8, 1)) return 1;
  V<DSSOUNDDATA> sounds(8);
  V<DS_SOUNDENTRY> list(8);
  for (int i = 0; i < 8; ++i) {
    std::snprintf(list.At(i).path, MAX_PATH, "se%d.wav", i);
    list.At(i).copies = 4;
    WriteFile(list.At(i).path, Wav(200 + 60 * i));
  }
  DS_LoadSoundTable(&sounds, &list, -600);
  for (auto& s : sounds)
    for (int c = 0; c < s.count; ++c) s.buffers[c]->Play(0, 0, DSBPLAY_LOOPING);  // 32 voices at once
  // The Ogg stream (stereo 44.1 kHz, encoded here by the tests' fixture maker).
  std::filesystem::create_directories("bgm");
  char ogg[1][MAX_PATH] = {"bgm\\Music.ogg"};
  char mid[1][cBgmManager::kMidiPathSize] = {"bgm\\Dense.mid"};
  cBgmManager bgm;
  WriteFile("bgm/Music.ogg", EncodeOggSine(44100, 2, 44100 * 10, 330, 0.3f));  // 10 s, looped
  if (!bgm.Init(1, ogg, mid, 1)) return 1;
  float peak;
  double share = RenderShare(seconds, &peak);
  std::printf("mixer: 32 effect voices at 44.1 kHz stereo: %.3f %% of one core\n", share * 100);
  if (!bgm.Play(0, 0, 1)) {
    std::printf("the Ogg file did not play\n");
    return 1;
  }
  share = RenderShare(seconds, &peak);
  std::printf("mixer: 32 effect voices + 1 Ogg Vorbis stream at 44.1 kHz stereo: %.3f %% of one core (aim <= 1 %%)\n",
              share * 100);
  bgm.Stop();
  DS_UnInit();

  // 2. MIDI.
  if (!*MidiSoundFontPath()) {
    std::printf("MIDI: no General MIDI SoundFont installed\n");
    return 0;
  }
  WriteFile("bgm/Dense.mid", DenseMidi(seconds + 5));
  bgm.SetFile(0, "bgm\\Dense.mid");
  if (!bgm.Play(0, 0, 1)) return 1;
  RenderShare(1, &peak);  // the first notes
  share = RenderShare(seconds, &peak);
  std::printf(
      "MIDI: dense General MIDI file (16 channels, 480 notes a second) through FluidSynth: %.2f %% of one "
      "core (aim <= 5 %%), peak %.2f\n",
      share * 100, peak);
  bgm.Release();
  return 0;
}
