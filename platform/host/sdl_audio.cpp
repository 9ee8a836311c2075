#include "platform/host/sdl_audio.h"

#include <SDL.h>

#include <vector>

#include "platform/audio/mixer.h"

namespace {

SDL_AudioDeviceID g_Device = 0;
SDL_AudioSpec g_Spec{};
bool g_bInitedSubsystem = false;
std::vector<float> g_Scratch;  // used only on SDL's audio thread

void Callback(void*, Uint8* stream, int len) {
  const int ch = g_Spec.channels;
  if (g_Spec.format == AUDIO_F32SYS) {
    qm_audio::AudioRender(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float) * ch));
    return;
  }
  const int frames = len / static_cast<int>(sizeof(Sint16) * ch);
  g_Scratch.resize(static_cast<size_t>(frames * ch));
  qm_audio::AudioRender(g_Scratch.data(), frames);
  auto* out = reinterpret_cast<Sint16*>(stream);
  for (int i = 0; i < frames * ch; ++i) out[i] = static_cast<Sint16>(g_Scratch[static_cast<size_t>(i)] * 32767.0f);
}

// Effects are muted while no window of the program has the keyboard focus.
int WatchFocus(void*, SDL_Event* e) {
  if (e->type == SDL_WINDOWEVENT) {
    if (e->window.event == SDL_WINDOWEVENT_FOCUS_GAINED) qm_audio::AudioSetAppActive(true);
    if (e->window.event == SDL_WINDOWEVENT_FOCUS_LOST) qm_audio::AudioSetAppActive(false);
  }
  return 1;
}

}  // namespace

bool SdlAudioOpen() {
  if (g_Device) return true;
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    g_bInitedSubsystem = true;
  }
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = Callback;
  // The device keeps its own rate and may give 16-bit samples; the mixer follows it.
  g_Device = SDL_OpenAudioDevice(nullptr, 0, &want, &g_Spec,
                                 SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (g_Device && g_Spec.format != AUDIO_F32SYS) {
    SDL_CloseAudioDevice(g_Device);
    want.format = AUDIO_S16SYS;
    g_Device = SDL_OpenAudioDevice(nullptr, 0, &want, &g_Spec,
                                   SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  }
  if (!g_Device || (g_Spec.channels != 1 && g_Spec.channels != 2)) {
    if (g_Device) SDL_CloseAudioDevice(g_Device);
    g_Device = 0;
    g_Spec = SDL_AudioSpec{};
    // The subsystem stays up until SdlAudioClose (or the program's end): quitting it
    // waits for the driver's device watch, which ALSA runs in steps of a tenth of a
    // second, so that on a machine without a device the start would stand still that
    // long only to go on silent. A later SdlAudioOpen tries the device again.
    return false;
  }
  qm_audio::AudioSetFormat(g_Spec.freq, g_Spec.channels);
  SDL_AddEventWatch(WatchFocus, nullptr);
  SDL_PauseAudioDevice(g_Device, 0);
  return true;
}

void SdlAudioClose() {
  if (g_Device) {
    SDL_DelEventWatch(WatchFocus, nullptr);
    SDL_CloseAudioDevice(g_Device);  // waits for the callback to return
    g_Device = 0;
    g_Spec = SDL_AudioSpec{};
    qm_audio::AudioSetAppActive(true);
  }
  if (g_bInitedSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_bInitedSubsystem = false;
}

int SdlAudioRate() { return g_Device ? g_Spec.freq : 0; }

const char* SdlAudioFormatName() {
  if (!g_Device) return "";
  return g_Spec.format == AUDIO_F32SYS ? "float" : "16-bit";
}
