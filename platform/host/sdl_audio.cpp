#include "platform/host/sdl_audio.h"

#include <SDL.h>
#include <dlfcn.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/audio/mixer.h"

namespace {

// The device that plays: SdlAudioOpen's until the close; on demand, the sleeper thread's
// own while it runs (the program's thread touches it again only after the sleeper ended).
SDL_AudioDeviceID g_Device = 0;
SDL_AudioSpec g_Spec{};  // the output's format, from its first open
bool g_bOpen = false;    // the output is open (its device may sleep)
bool g_bInitedSubsystem = false;
std::atomic<bool> g_bRunning{false};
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

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA writes its own errors to standard error (eight lines on a machine without a sound
// card, before SDL tells us the device did not open). Its handler is set in the library
// SDL's ALSA driver loads by the same name; the library stays loaded, so that the handler
// holds for the process's life. Without ALSA there is nothing to quiet.
void QuietAlsa() {
  static const bool quiet = [] {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return false;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    return set && set(&IgnoreAlsaError) == 0;
  }();
  (void)quiet;
}

// Opens the default device, at its own rate, with float samples or else 16-bit ones, in
// one or two channels; 0 when none opens.
SDL_AudioDeviceID OpenDefaultDevice(SDL_AudioSpec* got) {
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = Callback;
  const int changes = SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE;
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, got, changes);
  if (device && got->format != AUDIO_F32SYS) {
    SDL_CloseAudioDevice(device);
    want.format = AUDIO_S16SYS;
    device = SDL_OpenAudioDevice(nullptr, 0, &want, got, changes);
  }
  if (device && got->channels != 1 && got->channels != 2) {
    SDL_CloseAudioDevice(device);
    device = 0;
  }
  return device;
}

// --- the device that sleeps while the mixer rests -----------------------------------

// A second of rest before the device is closed: sounds played one after another keep it.
constexpr auto kRestBeforeSleep = std::chrono::seconds(1);
constexpr auto kRestCheck = std::chrono::milliseconds(250);

// The sleeper thread closes the device once the mixer has rested, and opens it again when
// a source wakes it. It never holds its lock while it calls the mixer or SDL: the wake may
// come with the mixer's lock held, and SDL's close waits for the callback, which takes it.
struct sSleeper {
  std::mutex lock;
  std::condition_variable cv;
  bool woken = false;
  bool quit = false;
  std::thread thread;
};
// Never destroyed: a program that ends without closing the output must not end on a
// running thread's object.
sSleeper& g_Sleeper = *new sSleeper;

void Wake() {
  {
    std::lock_guard<std::mutex> g(g_Sleeper.lock);
    g_Sleeper.woken = true;
  }
  g_Sleeper.cv.notify_one();
}

// The device again, in the format the mixer was given at the first open (SDL converts,
// should the device now want another).
void StartDevice() {
  SDL_AudioSpec want = g_Spec, got{};
  want.callback = Callback;
  g_Device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (!g_Device) return;  // gone: the silent clock keeps time, and the device is tried again
  SDL_PauseAudioDevice(g_Device, 0);
  g_bRunning = true;
}

// A sound that starts meanwhile waits for the close (a few hundredths of a second: SDL
// lets the device's last period play out) and then opens the device again.
void StopDevice() {
  SDL_CloseAudioDevice(g_Device);  // waits for the callback to return
  g_Device = 0;
  g_bRunning = false;
}

// While something sounds and the device does not open again (unplugged, its server
// gone), the sources' time goes on as the device would have taken it: their samples are
// taken at the output's rate and dropped. A sound thus ends when it would have, and
// music goes on from where it would be once the device is back. The sleeper's thread
// runs it, in steps of about a device period.
class cSilentClock {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr auto kStep = std::chrono::milliseconds(20);

  bool Running() const { return m_bRunning; }
  void Stop() { m_bRunning = false; }
  // Takes the frames due since the clock started (it starts now when it was stopped).
  // Time beyond a second behind (the machine suspended) is let go, as a device's would be.
  void Run(Clock::time_point now) {
    const int rate = qm_audio::AudioRate();
    if (!m_bRunning) {
      m_bRunning = true;
      m_Since = now;
      m_nTaken = 0;
    }
    int64_t due =
        std::chrono::duration_cast<std::chrono::microseconds>(now - m_Since).count() * rate / 1000000 - m_nTaken;
    if (due > rate) {
      m_nTaken += due - rate;
      due = rate;
    }
    m_Scratch.resize(static_cast<size_t>(kFrames) * static_cast<size_t>(qm_audio::AudioChannels()));
    while (due > 0) {
      const int frames = static_cast<int>(std::min<int64_t>(due, kFrames));
      qm_audio::AudioRender(m_Scratch.data(), frames);
      m_nTaken += frames;
      due -= frames;
    }
  }

 private:
  static constexpr int kFrames = 1024;
  bool m_bRunning = false;
  Clock::time_point m_Since;
  int64_t m_nTaken = 0;  // frames taken since m_Since
  std::vector<float> m_Scratch;
};

// A device that did not open is tried again at a wake, and meanwhile once a second; wakes
// that come in a burst (a MIDI stream's queued buffers) try it no more than ten times a second.
constexpr auto kRetryDevice = std::chrono::seconds(1);
constexpr auto kRetryOnWake = std::chrono::milliseconds(100);

void SleeperLoop() {
  pthread_setname_np(pthread_self(), "QmAudioSleeper");
  using Clock = std::chrono::steady_clock;
  Clock::time_point restingSince = Clock::now(), lastTry{};
  cSilentClock silent;
  std::unique_lock<std::mutex> lock(g_Sleeper.lock);
  const auto called = [] { return g_Sleeper.quit || g_Sleeper.woken; };
  for (;;) {
    // While the device runs, the mixer is looked at a few times a second; while the
    // silent clock runs, at its steps; asleep, only a wake (or the close) ends the wait.
    if (g_Device) {
      g_Sleeper.cv.wait_for(lock, kRestCheck, called);
    } else if (silent.Running()) {
      g_Sleeper.cv.wait_for(lock, cSilentClock::kStep, called);
    } else {
      g_Sleeper.cv.wait(lock, called);
    }
    if (g_Sleeper.quit) break;
    const bool woken = std::exchange(g_Sleeper.woken, false);
    lock.unlock();
    const bool resting = qm_audio::AudioResting();
    Clock::time_point now = Clock::now();
    if (woken || !resting) restingSince = now;
    if (!g_Device && !resting) {
      if (silent.Running()) silent.Run(now);  // the time up to the try
      if (now - lastTry >= (woken ? kRetryOnWake : kRetryDevice)) {
        StartDevice();
        now = lastTry = Clock::now();  // an open may take its time: the clock counts it
      }
      if (g_Device) {
        silent.Stop();
      } else {
        silent.Run(now);
      }
    } else if (!g_Device) {
      silent.Stop();
    } else if (resting && now - restingSince >= kRestBeforeSleep) {
      StopDevice();
    }
    lock.lock();
  }
  // A device that did not open left SDL's error text for this thread: SDL frees a thread's
  // own data only for the threads it made.
  SDL_TLSCleanup();
}

void StartSleeper() {
  g_Sleeper.woken = false;
  g_Sleeper.quit = false;
  qm_audio::AudioSetWakeHandler(&Wake);
  g_Sleeper.thread = std::thread(SleeperLoop);
}

void StopSleeper() {
  if (!g_Sleeper.thread.joinable()) return;
  qm_audio::AudioSetWakeHandler(nullptr);
  {
    std::lock_guard<std::mutex> g(g_Sleeper.lock);
    g_Sleeper.quit = true;
  }
  g_Sleeper.cv.notify_one();
  g_Sleeper.thread.join();
}

}  // namespace

bool SdlAudioOpen() {
  if (g_bOpen) return true;
  QuietAlsa();
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    g_bInitedSubsystem = true;
  }
  // The device keeps its own rate and may give 16-bit samples; the mixer follows it.
  g_Device = OpenDefaultDevice(&g_Spec);
  if (!g_Device) {
    g_Spec = SDL_AudioSpec{};
    // The subsystem stays up until SdlAudioClose (or the program's end): quitting it
    // waits for the driver's device watch, which ALSA runs in steps of a tenth of a
    // second, so that on a machine without a device the start would stand still that
    // long only to go on silent. A later SdlAudioOpen tries the device again.
    return false;
  }
  g_bOpen = true;
  qm_audio::AudioSetFormat(g_Spec.freq, g_Spec.channels);
  SDL_AddEventWatch(WatchFocus, nullptr);
  SDL_PauseAudioDevice(g_Device, 0);
  g_bRunning = true;
  return true;
}

bool SdlAudioOpenOnDemand() {
  if (g_bOpen) return true;
  if (!SdlAudioOpen()) return false;
  // The device runs from the open; the sleeper closes it once the mixer has rested.
  StartSleeper();
  return true;
}

void SdlAudioClose() {
  StopSleeper();
  if (g_bOpen) {
    SDL_DelEventWatch(WatchFocus, nullptr);
    g_bRunning = false;
    if (g_Device) SDL_CloseAudioDevice(g_Device);  // waits for the callback to return
    g_Device = 0;
    g_Spec = SDL_AudioSpec{};
    g_bOpen = false;
    qm_audio::AudioSetAppActive(true);
  }
  if (g_bInitedSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_bInitedSubsystem = false;
}

int SdlAudioRate() { return g_bOpen ? g_Spec.freq : 0; }

const char* SdlAudioFormatName() {
  if (!g_bOpen) return "";
  return g_Spec.format == AUDIO_F32SYS ? "float" : "16-bit";
}

std::string SdlAudioName() {
  if (!g_bOpen) return "";
  const char* driver = SDL_GetCurrentAudioDriver();
  return "SDL " + std::string(driver ? driver : "?") + ", " + std::to_string(g_Spec.freq) + " Hz, " +
         SdlAudioFormatName();
}

bool SdlAudioDeviceRunning() { return g_bRunning.load(); }
