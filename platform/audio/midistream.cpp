#include <dlfcn.h>
#include <fluidsynth.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <new>
#include <vector>

#include "platform/audio/mci.h"
#include "platform/audio/mixer.h"
#include "platform/audio/mmsystem.h"
#include "platform/core/threads.h"

using qm_audio::AudioLock;

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

MidiTestSink g_TestSink = nullptr;
void* g_pTestSinkUser = nullptr;

// --- the synthesizer ------------------------------------------------------------

// One synthesizer with the SoundFont loaded is kept for the next stream: loading the
// SoundFont is the costly part, and the music manager opens a stream for every play.
struct Synth {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  int rate = 0;
};
Synth* g_pSpareSynth = nullptr;  // guarded by AudioLock

void DeleteSynth(Synth* s) {
  if (!s) return;
  if (s->synth) delete_fluid_synth(s->synth);
  if (s->settings) delete_fluid_settings(s->settings);
  delete s;
}

void QuietLog(int, const char*, void*) {}

// FluidSynth loads SoundFont samples with OpenMP worker threads, which then linger in
// the program; loading on the calling thread alone costs a few milliseconds more. The
// OpenMP runtime comes with FluidSynth, so it is found at run time, not linked by us.
void LoadOnThisThreadOnly() {
  using SetThreads = void (*)(int);
  static const auto set = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"));
  if (set) set(1);
}

Synth* NewSynth(int rate) {
  const char* font = MidiSoundFontPath();
  if (!*font) return nullptr;
  LoadOnThisThreadOnly();
  fluid_set_log_function(FLUID_DBG, QuietLog, nullptr);
  fluid_set_log_function(FLUID_INFO, QuietLog, nullptr);
  fluid_set_log_function(FLUID_WARN, QuietLog, nullptr);
  auto* s = new (std::nothrow) Synth;
  if (!s) return nullptr;
  s->rate = rate;
  s->settings = new_fluid_settings();
  if (s->settings) {
    fluid_settings_setnum(s->settings, "synth.sample-rate", rate);
    fluid_settings_setint(s->settings, "synth.threadsafe-api", 0);
    // At most 64 voices: dense music steals its oldest release tails instead of costing a
    // core (480 notes a second take about 5 % of one core so, 17 % with 256 voices).
    fluid_settings_setint(s->settings, "synth.polyphony", 64);
    s->synth = new_fluid_synth(s->settings);
  }
  if (!s->synth || fluid_synth_sfload(s->synth, font, 1) == FLUID_FAILED) {
    DeleteSynth(s);
    return nullptr;
  }
  return s;
}

Synth* TakeSynth(int rate) {
  {
    Guard g(AudioLock());
    if (g_pSpareSynth && g_pSpareSynth->rate == rate) {
      Synth* s = g_pSpareSynth;
      g_pSpareSynth = nullptr;
      return s;
    }
  }
  return NewSynth(rate);  // outside the lock: the output keeps playing while it loads
}

void GiveBackSynth(Synth* s) {
  if (!s) return;
  fluid_synth_system_reset(s->synth);
  Guard g(AudioLock());
  std::swap(g_pSpareSynth, s);
  DeleteSynth(s);
}

// --- the stream -----------------------------------------------------------------

enum class State { Stopped, Playing, Paused };

class cMidiStream final : public qm_audio::cMixSource {
 public:
  cMidiStream(Synth* synth, DWORD threadId) : m_pSynth(synth), m_dwThread(threadId) {}
  ~cMidiStream() override = default;

  Synth* m_pSynth;
  DWORD m_dwThread;
  MidiTestSink m_Sink = g_TestSink;
  void* m_pSinkUser = g_pTestSinkUser;
  State m_State = State::Paused;  // a stream opens paused, as it does on Windows
  std::deque<MIDIHDR*> m_Queue;
  DWORD m_dwCursor = 0;  // offset of the next event in the buffer at the head of the queue
  DWORD m_dwTimeDiv = 96;
  DWORD m_dwTempo = 500000;         // microseconds per quarter note
  unsigned long long m_nClock = 0;  // samples rendered
  double m_dNextTime = 0;           // sample time of the next event
  bool m_bTimed = false;            // m_dNextTime holds the current event's time
  std::vector<float> m_Mix;

  double SamplesPerTick(int rate) const {
    if (m_dwTimeDiv & 0x8000) {  // SMPTE: frames per second and ticks per frame
      int fps = -static_cast<signed char>((m_dwTimeDiv >> 8) & 0xFF);
      double frames = fps == 29 ? 29.97 : fps;
      double ticks = (m_dwTimeDiv & 0xFF) * frames;
      return ticks > 0 ? rate / ticks : 0.0;
    }
    DWORD div = m_dwTimeDiv & 0x7FFF;
    if (div == 0) div = 96;
    return static_cast<double>(m_dwTempo) / 1e6 * rate / div;
  }

  void Post(UINT msg, MIDIHDR* hdr) {
    if (m_dwThread) PostThreadMessageA(m_dwThread, msg, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(hdr));
  }

  static void SetFlags(MIDIHDR* hdr, DWORD set, DWORD clear) {
    std::atomic_ref<DWORD> f(hdr->dwFlags);
    DWORD v = f.load();
    while (!f.compare_exchange_weak(v, (v & ~clear) | set)) {
    }
  }

  // Returns every queued buffer as done (stop and reset).
  void ReturnAll() {
    while (!m_Queue.empty()) {
      MIDIHDR* hdr = m_Queue.front();
      m_Queue.pop_front();
      SetFlags(hdr, MHDR_DONE, MHDR_INQUEUE);
      Post(MM_MOM_DONE, hdr);
    }
    m_dwCursor = 0;
    m_bTimed = false;
  }

  void NotesOff() {
    if (!m_pSynth) return;
    for (int ch = 0; ch < 16; ++ch) {
      fluid_synth_cc(m_pSynth->synth, ch, 64, 0);  // sustain pedal up
      fluid_synth_all_notes_off(m_pSynth->synth, ch);
    }
  }

  void ShortMessage(DWORD msg) {
    const int status = static_cast<int>(msg & 0xFF);
    const int d1 = static_cast<int>((msg >> 8) & 0x7F);
    const int d2 = static_cast<int>((msg >> 16) & 0x7F);
    if (status < 0x80 || status >= 0xF0) return;  // running status or system messages: nothing to play
    if (m_Sink) {
      m_Sink(m_pSinkUser, m_nClock, msg & 0xFFFFFF);
      return;
    }
    if (!m_pSynth) return;
    fluid_synth_t* s = m_pSynth->synth;
    const int ch = status & 0x0F;
    switch (status & 0xF0) {
      case 0x80:
        fluid_synth_noteoff(s, ch, d1);
        break;
      case 0x90:
        fluid_synth_noteon(s, ch, d1, d2);
        break;
      case 0xA0:
        fluid_synth_key_pressure(s, ch, d1, d2);
        break;
      case 0xB0:
        fluid_synth_cc(s, ch, d1, d2);
        break;
      case 0xC0:
        fluid_synth_program_change(s, ch, d1);
        break;
      case 0xD0:
        fluid_synth_channel_pressure(s, ch, d1);
        break;
      case 0xE0:
        fluid_synth_pitch_bend(s, ch, d1 | (d2 << 7));
        break;
    }
  }

  void LongMessage(const BYTE* data, DWORD length) {
    // A system exclusive message F0 .. F7; an escape (F7 first) is not passed on.
    if (!m_pSynth || m_Sink || length < 2 || data[0] != 0xF0) return;
    DWORD n = length - 1;
    if (data[length - 1] == 0xF7) --n;
    fluid_synth_sysex(m_pSynth->synth, reinterpret_cast<const char*>(data + 1), static_cast<int>(n), nullptr, nullptr,
                      nullptr, 0);
  }

  // Plays the event at the head of the queue. Returns false when the buffer is damaged
  // (an event running past its recorded bytes), which ends that buffer.
  bool Dispatch(MIDIHDR* hdr) {
    const DWORD recorded = std::min(hdr->dwBytesRecorded, hdr->dwBufferLength);
    const DWORD at = m_dwCursor;
    if (at + kMidiEventHeaderSize > recorded) return false;
    const BYTE* base = reinterpret_cast<const BYTE*>(hdr->lpData) + at;
    DWORD word;
    std::memcpy(&word, base + 8, 4);
    DWORD size = kMidiEventHeaderSize;
    if (word & MEVT_F_LONG) {
      const DWORD len = MEVT_EVENTPARM(word);
      size += (len + 3) & ~3u;
      if (at + size > recorded) return false;
      LongMessage(base + kMidiEventHeaderSize, len);
    } else {
      const BYTE type = MEVT_EVENTTYPE(word & ~MEVT_F_CALLBACK);
      if (type == MEVT_SHORTMSG) ShortMessage(MEVT_EVENTPARM(word));
      if (type == MEVT_TEMPO && MEVT_EVENTPARM(word) > 0) m_dwTempo = MEVT_EVENTPARM(word);
    }
    m_dwCursor = at + size;
    if (word & MEVT_F_CALLBACK) {
      hdr->dwOffset = at;  // the owner finds the event that called back here
      Post(MM_MOM_POSITIONCB, hdr);
    }
    return true;
  }

  // The sample time of the event at the head of the queue.
  bool NextEventTime(int rate, double* time) {
    while (!m_Queue.empty()) {
      MIDIHDR* hdr = m_Queue.front();
      const DWORD recorded = std::min(hdr->dwBytesRecorded, hdr->dwBufferLength);
      if (m_dwCursor + kMidiEventHeaderSize <= recorded) {
        if (!m_bTimed) {
          DWORD delta;
          std::memcpy(&delta, hdr->lpData + m_dwCursor, 4);
          // After a gap (a late buffer or a restart) the stream's time goes on from now.
          if (m_dNextTime < static_cast<double>(m_nClock)) m_dNextTime = static_cast<double>(m_nClock);
          m_dNextTime += delta * SamplesPerTick(rate);
          m_bTimed = true;
        }
        *time = m_dNextTime;
        return true;
      }
      FinishHead();
    }
    return false;
  }

  void FinishHead() {
    MIDIHDR* hdr = m_Queue.front();
    m_Queue.pop_front();
    m_dwCursor = 0;
    SetFlags(hdr, MHDR_DONE, MHDR_INQUEUE);
    Post(MM_MOM_DONE, hdr);
  }

  void Render(float* out, int frames, int channels) {
    if (frames <= 0) return;
    m_nClock += static_cast<unsigned long long>(frames);
    if (!m_pSynth) return;
    m_Mix.resize(static_cast<size_t>(frames) * 2);
    fluid_synth_write_float(m_pSynth->synth, frames, m_Mix.data(), 0, 2, m_Mix.data(), 1, 2);
    for (int i = 0; i < frames; ++i) {
      if (channels == 1) {
        out[i] += (m_Mix[2 * i] + m_Mix[2 * i + 1]) * 0.5f;
      } else {
        out[2 * i] += m_Mix[2 * i];
        out[2 * i + 1] += m_Mix[2 * i + 1];
      }
    }
  }

  bool Mix(float* out, int frames, int channels, int rate) override {
    int done = 0;
    while (done < frames) {
      double t;
      if (m_State != State::Playing || !NextEventTime(rate, &t)) {
        // A paused stream's time stands still: its next event moves on with the clock.
        if (m_State == State::Paused && m_bTimed) m_dNextTime += frames - done;
        Render(out + done * channels, frames - done, channels);
        break;
      }
      const double due = std::floor(t + 0.5);
      if (due <= static_cast<double>(m_nClock)) {
        MIDIHDR* hdr = m_Queue.front();
        if (!Dispatch(hdr)) m_dwCursor = hdr->dwBytesRecorded;  // damaged: drop the rest
        m_bTimed = false;
        continue;
      }
      const double gap = due - static_cast<double>(m_nClock);
      const int n = static_cast<int>(std::min<double>(gap, frames - done));
      Render(out + done * channels, n, channels);
      done += n;
    }
    return true;  // a stream stays in the mix until it is closed
  }

  // Nothing to play now (stopped, paused, or played to its end) and its last notes died
  // away: the output may stop pulling. Paused, its time stands still anyway; a stream
  // given buffers or restarted wakes the output.
  bool IsResting() const override {
    if (m_State == State::Playing && !m_Queue.empty()) return false;
    return !m_pSynth || fluid_synth_get_active_voice_count(m_pSynth->synth) == 0;
  }
};

cMidiStream* FromHandle(HMIDISTRM h) { return reinterpret_cast<cMidiStream*>(h); }
cMidiStream* FromHandle(HMIDIOUT h) { return reinterpret_cast<cMidiStream*>(h); }

// Open streams, so that a stale or foreign handle is refused instead of used.
std::vector<cMidiStream*>& OpenStreams() {
  static auto* v = new std::vector<cMidiStream*>;
  return *v;
}
bool IsOpen(cMidiStream* s) {
  auto& v = OpenStreams();
  return s && std::find(v.begin(), v.end(), s) != v.end();
}

}  // namespace

const char* MidiSoundFontPath() {
  static const char* const kCandidates[] = {"/usr/share/sounds/sf2/TimGM6mb.sf2",
                                            "/usr/share/sounds/sf2/default-GM.sf2"};
  for (const char* p : kCandidates)
    if (access(p, R_OK) == 0) return p;
  return "";
}

void MidiStreamSetTestSink(MidiTestSink sink, void* user) {
  Guard g(AudioLock());
  g_TestSink = sink;
  g_pTestSinkUser = user;
}

MMRESULT midiStreamOpen(LPHMIDISTRM stream, UINT* deviceId, DWORD midiCount, DWORD_PTR callback, DWORD_PTR,
                        DWORD flags) {
  if (!stream) return MMSYSERR_INVALPARAM;
  *stream = nullptr;
  if (midiCount != 1) return MMSYSERR_INVALPARAM;
  if (deviceId && *deviceId != 0 && *deviceId != MIDI_MAPPER) return MMSYSERR_BADDEVICEID;
  if ((flags & 0x00070000) != CALLBACK_THREAD && (flags & 0x00070000) != CALLBACK_NULL) return MMSYSERR_INVALFLAG;
  const DWORD thread = (flags & 0x00070000) == CALLBACK_THREAD ? static_cast<DWORD>(callback) : 0;
  Synth* synth = nullptr;
  bool sink;
  {
    Guard g(AudioLock());
    sink = g_TestSink != nullptr;
  }
  if (!sink) {
    synth = TakeSynth(qm_audio::AudioRate());
    if (!synth) return MIDIERR_NODEVICE;
  }
  auto* s = new (std::nothrow) cMidiStream(synth, thread);
  if (!s) {
    GiveBackSynth(synth);
    return MMSYSERR_NOMEM;
  }
  Guard g(AudioLock());
  OpenStreams().push_back(s);
  qm_audio::AddSource(s);
  *stream = reinterpret_cast<HMIDISTRM>(s);
  return MMSYSERR_NOERROR;
}

MMRESULT midiStreamClose(HMIDISTRM stream) {
  cMidiStream* s = FromHandle(stream);
  Synth* synth;
  {
    Guard g(AudioLock());
    if (!IsOpen(s)) return MMSYSERR_INVALHANDLE;
    if (!s->m_Queue.empty()) return MIDIERR_STILLPLAYING;
    qm_audio::RemoveSource(s);
    auto& v = OpenStreams();
    v.erase(std::find(v.begin(), v.end(), s));
    synth = s->m_pSynth;
  }
  delete s;
  GiveBackSynth(synth);
  return MMSYSERR_NOERROR;
}

MMRESULT midiStreamProperty(HMIDISTRM stream, BYTE* property, DWORD flags) {
  cMidiStream* s = FromHandle(stream);
  Guard g(AudioLock());
  if (!IsOpen(s)) return MMSYSERR_INVALHANDLE;
  if (!property || ((flags & MIDIPROP_SET) != 0) == ((flags & MIDIPROP_GET) != 0)) return MMSYSERR_INVALPARAM;
  DWORD* value;
  if (flags & MIDIPROP_TIMEDIV) {
    value = &reinterpret_cast<MIDIPROPTIMEDIV*>(property)->dwTimeDiv;
    if (flags & MIDIPROP_SET) {
      // A property change takes effect from the next event.
      s->m_dwTimeDiv = *value;
      return MMSYSERR_NOERROR;
    }
    *value = s->m_dwTimeDiv;
    return MMSYSERR_NOERROR;
  }
  if (flags & MIDIPROP_TEMPO) {
    value = &reinterpret_cast<MIDIPROPTEMPO*>(property)->dwTempo;
    if (flags & MIDIPROP_SET) {
      if (*value == 0) return MMSYSERR_INVALPARAM;
      s->m_dwTempo = *value;
      return MMSYSERR_NOERROR;
    }
    *value = s->m_dwTempo;
    return MMSYSERR_NOERROR;
  }
  return MMSYSERR_INVALPARAM;
}

MMRESULT midiOutPrepareHeader(HMIDIOUT out, LPMIDIHDR header, UINT headerSize) {
  Guard g(AudioLock());
  if (!IsOpen(FromHandle(out))) return MMSYSERR_INVALHANDLE;
  if (!header || headerSize < sizeof(MIDIHDR) || !header->lpData) return MMSYSERR_INVALPARAM;
  std::atomic_ref<DWORD>(header->dwFlags).fetch_or(MHDR_PREPARED | MHDR_ISSTRM);
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutUnprepareHeader(HMIDIOUT out, LPMIDIHDR header, UINT headerSize) {
  Guard g(AudioLock());
  if (!IsOpen(FromHandle(out))) return MMSYSERR_INVALHANDLE;
  if (!header || headerSize < sizeof(MIDIHDR)) return MMSYSERR_INVALPARAM;
  std::atomic_ref<DWORD> f(header->dwFlags);
  if (f.load() & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
  f.fetch_and(~(MHDR_PREPARED | MHDR_ISSTRM));
  return MMSYSERR_NOERROR;
}

MMRESULT midiStreamOut(HMIDISTRM stream, LPMIDIHDR header, UINT headerSize) {
  cMidiStream* s = FromHandle(stream);
  Guard g(AudioLock());
  if (!IsOpen(s)) return MMSYSERR_INVALHANDLE;
  if (!header || headerSize < sizeof(MIDIHDR) || !header->lpData) return MMSYSERR_INVALPARAM;
  std::atomic_ref<DWORD> f(header->dwFlags);
  if (!(f.load() & MHDR_PREPARED)) return MIDIERR_UNPREPARED;
  if (f.load() & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
  if (header->dwBytesRecorded > header->dwBufferLength) return MMSYSERR_INVALPARAM;
  header->dwOffset = 0;
  cMidiStream::SetFlags(header, MHDR_INQUEUE, MHDR_DONE);
  s->m_Queue.push_back(header);
  qm_audio::AudioWake();
  return MMSYSERR_NOERROR;
}

MMRESULT midiStreamRestart(HMIDISTRM stream) {
  cMidiStream* s = FromHandle(stream);
  Guard g(AudioLock());
  if (!IsOpen(s)) return MMSYSERR_INVALHANDLE;
  s->m_State = State::Playing;
  qm_audio::AudioWake();
  return MMSYSERR_NOERROR;
}

MMRESULT midiStreamPause(HMIDISTRM stream) {
  cMidiStream* s = FromHandle(stream);
  Guard g(AudioLock());
  if (!IsOpen(s)) return MMSYSERR_INVALHANDLE;
  if (s->m_State == State::Playing) {
    s->m_State = State::Paused;
    s->NotesOff();  // no note hangs while the music waits
  }
  return MMSYSERR_NOERROR;
}

MMRESULT midiStreamStop(HMIDISTRM stream) {
  cMidiStream* s = FromHandle(stream);
  Guard g(AudioLock());
  if (!IsOpen(s)) return MMSYSERR_INVALHANDLE;
  s->m_State = State::Stopped;
  s->NotesOff();
  s->ReturnAll();
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutReset(HMIDIOUT out) {
  cMidiStream* s = FromHandle(out);
  Guard g(AudioLock());
  if (!IsOpen(s)) return MMSYSERR_INVALHANDLE;
  s->m_State = State::Stopped;
  s->NotesOff();
  if (s->m_pSynth) fluid_synth_system_reset(s->m_pSynth->synth);
  s->ReturnAll();
  return MMSYSERR_NOERROR;
}

BOOL mciGetErrorStringA(MCIERROR error, LPSTR text, UINT textLength) {
  const char* msg = nullptr;
  switch (error) {
    case MMSYSERR_NOERROR:
      msg = "The specified command was carried out.";
      break;
    case MMSYSERR_ERROR:
      msg = "Undefined external error.";
      break;
    case MMSYSERR_BADDEVICEID:
      msg = "A device ID has been used that is out of range for your system.";
      break;
    case MMSYSERR_INVALHANDLE:
      msg = "The specified device handle is invalid.";
      break;
    case MMSYSERR_NODRIVER:
      msg = "There is no driver installed on your system.";
      break;
    case MMSYSERR_NOMEM:
      msg = "There is not enough memory available for this task.";
      break;
    case MMSYSERR_INVALFLAG:
      msg = "An invalid flag was passed to a system function.";
      break;
    case MMSYSERR_INVALPARAM:
      msg = "An invalid parameter was passed to a system function.";
      break;
    case MIDIERR_UNPREPARED:
      msg = "The MIDI header was not prepared.";
      break;
    case MIDIERR_STILLPLAYING:
      msg = "The MIDI buffer is still playing.";
      break;
    case MCIERR_INVALID_DEVICE_ID:
      msg = "Invalid device ID. Use the ID given to the device when the device was opened.";
      break;
    case MCIERR_UNRECOGNIZED_COMMAND:
      msg = "The driver cannot recognize the specified command.";
      break;
    case MCIERR_INVALID_DEVICE_NAME:
      msg = "The specified device is not open or is not recognized by MCI.";
      break;
    case MCIERR_MISSING_PARAMETER:
      msg = "The specified command requires a parameter. Please supply one.";
      break;
    case MCIERR_UNSUPPORTED_FUNCTION:
      msg = "The MCI device the system is using does not support the specified command.";
      break;
    case MCIERR_FILE_NOT_FOUND:
      msg = "Cannot find the specified file. Make sure the path and filename are correct.";
      break;
    case MIDIERR_NODEVICE:
      msg =
          "No General MIDI SoundFont found (install the timgm6mb-soundfont package: "
          "/usr/share/sounds/sf2/TimGM6mb.sf2).";
      break;
  }
  if (text && textLength > 0) {
    std::snprintf(text, textLength, "%s", msg ? msg : "");
  }
  return msg != nullptr;
}
