// quillmoor-play: plays a sound effect (.wav), MIDI music (.mid) or Ogg Vorbis music
// (.ogg) through the programs' own sound layers, so that a person can hear them.
//
//   quillmoor-play [--loop] FILE
//   quillmoor-play [--loop] --render OUT.wav SECONDS FILE
// The second form renders what would be heard into a 16-bit stereo WAV file instead of
// the sound device (for machines without one).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/audio/mmsystem.h"
#include "platform/core/files.h"
#include "platform/host/sdl_audio.h"
#include "runtime/sound/bgm.h"
#include "runtime/sound/dssound.h"

namespace {

// Returns the exit code for a wrong command line, so main can return it directly; failures at run
// time give 1.
int Usage() {
  std::fprintf(stderr, "usage: quillmoor-play [--loop] [--render OUT.wav SECONDS] FILE(.wav|.mid|.ogg)\n");
  return 2;
}

// Expects interleaved stereo: the channel count of 2 is fixed in the header, and the whole file is
// built in memory before it is written.
void WriteWav(const std::string& path, const std::vector<float>& samples, int rate) {
  std::vector<unsigned char> b;
  // Appends the low n bytes of v, lowest first as RIFF wants them: put(0x1234, 2) adds 34 12.
  auto put = [&](unsigned v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  const unsigned data = static_cast<unsigned>(samples.size() * 2);
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size counts all that follows this field: 4 bytes for WAVE, 24 for the fmt chunk, 8
  // for the data chunk's header, then the samples.
  put(36 + data, 4);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put(16, 4);
  put(1, 2);
  put(2, 2);
  put(static_cast<unsigned>(rate), 4);
  // Bytes per second: 2 channels of 2 bytes make 4 per frame, so 44100 Hz gives 176400.
  put(static_cast<unsigned>(rate * 4), 4);
  put(4, 2);
  put(16, 2);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  put(data, 4);
  // A sample of -1 becomes -32767, which is stored as 0x8001, bytes 01 80.
  for (float s : samples) put(static_cast<unsigned>(static_cast<int16_t>(s * 32767.0f)) & 0xFFFF, 2);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<long>(b.size()));
}

}  // namespace

// Reads the options, starts the file through the sound layer its extension selects, then either
// renders a fixed length or waits until isDone reports the end.
int main(int argc, char** argv) {
  bool loop = false;
  std::string renderPath;
  double renderSeconds = 0;
  int i = 1;
  // Options must come before the file. A --render without two more words after it falls through to
  // the usage text.
  for (; i < argc && argv[i][0] == '-'; ++i) {
    if (std::strcmp(argv[i], "--loop") == 0) {
      loop = true;
    } else if (std::strcmp(argv[i], "--render") == 0 && i + 2 < argc) {
      // Made absolute now, because the current folder changes to the sound file's before the WAV
      // is written.
      renderPath = std::filesystem::absolute(argv[i + 1]).string();
      renderSeconds = std::atof(argv[i + 2]);
      i += 2;
      if (renderSeconds <= 0 || renderSeconds > 3600) return Usage();
    } else {
      return Usage();
    }
  }
  if (i + 1 != argc) return Usage();
  const std::filesystem::path file = std::filesystem::absolute(argv[i]);
  if (!std::filesystem::is_regular_file(file)) {
    std::fprintf(stderr, "quillmoor-play: no such file: %s\n", file.c_str());
    return 1;
  }
  std::string ext = file.extension().string();
  // Lower case serves only the choice of layer here; the name handed on keeps its case, and the
  // music layer makes its own check of the extension.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The sound layers take the programs' own paths: relative, code page 932, '\'.
  std::filesystem::current_path(file.parent_path());
  const std::string name = WindowsPathFromHost(file.filename().string());

  // Rendering pulls the samples from the mixer itself, so no device is opened.
  const bool render = !renderPath.empty();
  if (!render && !SdlAudioOpen()) {
    std::fprintf(stderr, "quillmoor-play: no sound device could be opened (try --render OUT.wav SECONDS)\n");
    return 1;
  }
  // Only a warning: the run goes on without a sound font.
  if (ext == ".mid" && !*MidiSoundFontPath()) {
    char text[512];
    mciGetErrorStringA(MIDIERR_NODEVICE, text, sizeof text);
    std::fprintf(stderr, "quillmoor-play: %s\n", text);
  }

  // Started and checked the way the game does it; isDone tells when the sound has ended.
  V<DSSOUNDDATA> sounds(1);
  V<DS_SOUNDENTRY> list(1);
  char oggPaths[1][MAX_PATH] = {};
  char midPaths[1][cBgmManager::kMidiPathSize] = {};
  cBgmManager bgm;
  std::function<bool()> isDone;
  if (ext == ".wav") {
    std::snprintf(list.At(0).path, MAX_PATH, "%s", name.c_str());
    list.At(0).copies = 1;
    // The buffers are checked too, since isDone reads buffers[0].
    if (!DS_Init(nullptr, 22050, 8, 1) || !DS_LoadSoundTable(&sounds, &list, 0) || !sounds.At(0).buffers) {
      std::fprintf(stderr, "quillmoor-play: not a PCM WAV file it can play: %s\n", file.c_str());
      return 1;
    }
    DS_PlaySound(&sounds.At(0), loop ? DSBPLAY_LOOPING : 0);
    // Both versions of isDone capture main's locals by reference, so they may be called only while
    // sounds and bgm are alive.
    isDone = [&] {
      DWORD status = 0;
      sounds.At(0).buffers[0]->GetStatus(&status);
      return !(status & DSBSTATUS_PLAYING);
    };
  } else if (ext == ".mid" || ext == ".ogg") {
    if (!bgm.Init(1, oggPaths, midPaths, 1)) return 1;
    if (!bgm.SetFile(0, name.c_str()) || !bgm.Play(0, 0, loop ? 1 : 0)) {
      std::fprintf(stderr, "quillmoor-play: cannot play %s (the extension must be .mid/.MID or .ogg/.OGG)\n",
                   file.c_str());
      return 1;
    }
    isDone = [&] {
      // State 1 means the channel is played by the Ogg player, so that one is asked. Otherwise the
      // MIDI player decides, and a missing one counts as ended.
      if (bgm.ChannelState(0) == 1) return !bgm.Vox().Player(0)->IsPlaying();
      cMidiPlayer* p = bgm.MidiChannels()[0];
      return !p || p->State() == 0;
    };
  } else {
    return Usage();
  }

  // The length is the one asked for, whatever isDone would say: a longer or looping sound is cut
  // there.
  if (render) {
    const int rate = qm_audio::AudioRate();
    // For example 2.5 s at 44100 Hz is 110250 frames: 215 blocks of 512, then one of 170. The
    // buffer holds two floats per frame, hence the doubled offset.
    const int frames = static_cast<int>(renderSeconds * rate);
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    for (int at = 0; at < frames; at += 512) {
      qm_audio::AudioRender(out.data() + static_cast<size_t>(at) * 2, std::min(512, frames - at));
      std::this_thread::sleep_for(std::chrono::microseconds(200));  // lets the MIDI thread refill
    }
    WriteWav(renderPath, out, rate);
    std::printf("quillmoor-play: %.1f s rendered to %s\n", renderSeconds, renderPath.c_str());
  } else {
    std::printf("quillmoor-play: playing %s at %d Hz (%s)%s\n", file.filename().c_str(), SdlAudioRate(),
                SdlAudioFormatName(), loop ? ", looping: Ctrl+C ends" : "");
    // A short wait before the first question to isDone, which is then asked every 50 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    while (!isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the tail of the last notes
  }
  // The music and sound effect layers are shut down before the audio output beneath them.
  bgm.Release();
  DS_UnInit();
  SdlAudioClose();
  return 0;
}
