/*
 * Carries out MCI commands on devices held in a table shared by the whole process and guarded by
 * one mutex. An open picks a driver by type name, lets it open the file and hands out an ID; later
 * commands look that ID up and call the device under the lock. A device's own end comes back
 * through a callback that skips the lock and touches only an atomic window handle. Built in is a
 * driver that copies a WAV file into a sound buffer; registered drivers add other types.
 */
#include "platform/audio/mci.h"

#include <strings.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/dsound.h"
#include "platform/audio/wave.h"
#include "platform/core/files.h"
#include "platform/core/threads.h"

namespace {

// One open device. The window to notify is taken atomically: the device's end may be
// reported from the mixer's or a player's thread while the program stops or plays it.
struct OpenDevice {
  MCIDEVICEID id = 0;
  std::atomic<HWND> notify{nullptr};
  std::unique_ptr<cMciDevice> device;  // destroyed first: its end reports use notify
};

struct MciState {
  std::mutex lock;
  std::map<std::string, MciDriver> drivers;  // lower-case type names
  std::map<MCIDEVICEID, std::unique_ptr<OpenDevice>> devices;
  MCIDEVICEID nextId = 1;
};

// Allocated once and not deleted, so the table stays usable while other static objects are
// destroyed at exit.
MciState& State() {
  static auto* s = new MciState;
  return *s;
}

// Changes ASCII letters only, whatever the locale; null gives an empty string.
std::string Lower(const char* text) {
  std::string s = text ? text : "";
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

// The exchange empties the slot as it reads it, so when a natural end races with a stop, one of
// them posts and the other finds null. A play without MCI_NOTIFY leaves null here and ends
// silently.
void Notify(OpenDevice* d, WPARAM how) {
  if (HWND w = d->notify.exchange(nullptr)) PostMessageA(w, MM_MCINOTIFY, how, static_cast<LPARAM>(d->id));
}

void Ended(void* context) { Notify(static_cast<OpenDevice*>(context), MCI_NOTIFY_SUCCESSFUL); }

// --- "waveaudio": a PCM WAV file in a buffer of the DirectSound stand-in ----------------

class cWaveDevice final : public cMciDevice {
 public:
  ~cWaveDevice() override {
    if (m_pBuffer) m_pBuffer->Release();  // after this the mixer calls nothing of ours
    if (m_pDS) m_pDS->Release();
  }
  // Any early return may leave the members half set; the destructor releases whichever exist.
  bool Open(const char* element, MciEnded ended, void* context) {
    std::vector<unsigned char> bytes;
    WAVEFORMATEX format;
    const BYTE* data;
    DWORD size;
    if (!ReadWholeFile(element, bytes, MAX_WAVE_FILE_BYTES) ||
        !ParseWave(bytes.data(), bytes.size(), &format, &data, &size))
      return false;
    if (FAILED(DirectSoundCreate(nullptr, &m_pDS, nullptr))) return false;
    // Previews sound whichever window is active.
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_STATIC | DSBCAPS_GLOBALFOCUS, size, 0, &format};
    if (FAILED(m_pDS->CreateSoundBuffer(&desc, &m_pBuffer, nullptr))) return false;
    void* p;
    DWORD n;
    if (FAILED(m_pBuffer->Lock(0, 0, &p, &n, nullptr, nullptr, DSBLOCK_ENTIREBUFFER))) return false;
    std::memcpy(p, data, n);
    m_pBuffer->Unlock(p, n, nullptr, 0);
    m_dwBytesPerSecond = format.nAvgBytesPerSec;
    m_wAlign = format.nBlockAlign;
    // Set once nothing else can fail, so a device that did not open reports no end.
    DirectSoundSetEndCallback(m_pBuffer, ended, context);
    return true;
  }
  bool Play() override { return SUCCEEDED(m_pBuffer->Play(0, 0, 0)); }
  void Stop() override { m_pBuffer->Stop(); }
  void Pause() override { m_pBuffer->Stop(); }
  void Rewind() override { m_pBuffer->SetCurrentPosition(0); }
  bool SeekTo(DWORD ms) override {
    // Multiplied in 64 bits, then cut down to a whole sample frame. At 88200 bytes a second and
    // 4-byte frames, 333 ms gives 29370, lowered to 29368. In 32 bits the product would overflow
    // after about 48 seconds.
    const unsigned long long bytes = static_cast<unsigned long long>(ms) * m_dwBytesPerSecond / 1000;
    return SUCCEEDED(m_pBuffer->SetCurrentPosition(static_cast<DWORD>(bytes - bytes % (m_wAlign ? m_wAlign : 1))));
  }

 private:
  LPDIRECTSOUND m_pDS = nullptr;
  LPDIRECTSOUNDBUFFER m_pBuffer = nullptr;
  DWORD m_dwBytesPerSecond = 0;
  WORD m_wAlign = 1;
};

std::unique_ptr<cMciDevice> OpenWave(const char* element, MciEnded ended, void* context) {
  auto d = std::make_unique<cWaveDevice>();
  if (!d->Open(element, ended, context)) return nullptr;
  return d;
}

MCIERROR Open(DWORD_PTR flags, MCI_OPEN_PARMSA* p) {
  if (!p || !(flags & MCI_OPEN_TYPE) || !(flags & MCI_OPEN_ELEMENT) || !p->lpstrDeviceType || !p->lpstrElementName)
    return MCIERR_MISSING_PARAMETER;
  auto& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  const std::string type = Lower(p->lpstrDeviceType);
  MciDriver driver = type == "waveaudio" ? OpenWave : nullptr;
  // A registered driver wins over the built-in one of the same name; removing it brings the
  // built-in one back.
  if (auto it = s.drivers.find(type); it != s.drivers.end()) driver = it->second;
  if (!driver) return MCIERR_INVALID_DEVICE_NAME;
  auto d = std::make_unique<OpenDevice>();
  d->id = s.nextId;
  // The lock is held here and is not recursive, so a driver must not send MCI commands or register
  // drivers while opening. The context is the heap object's address, which stays the same when its
  // pointer moves into the table.
  d->device = driver(p->lpstrElementName, Ended, d.get());
  // Whatever made the driver fail, the caller gets this one error, and the ID is not used up.
  if (!d->device) return MCIERR_FILE_NOT_FOUND;
  p->wDeviceID = s.nextId++;
  s.devices[p->wDeviceID] = std::move(d);
  return 0;
}

}  // namespace

void MciRegisterDriver(const char* type, MciDriver driver) {
  auto& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  if (driver) {
    s.drivers[Lower(type)] = driver;
  } else {
    // Devices already open keep playing, as the table owns them independently of their driver.
    s.drivers.erase(Lower(type));
  }
}

MCIERROR mciSendCommandA(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR params) {
  if (message == MCI_OPEN) return Open(flags, reinterpret_cast<MCI_OPEN_PARMSA*>(params));
  auto& s = State();
  std::unique_ptr<OpenDevice> closing;  // destroyed outside the lock
  {
    std::lock_guard<std::mutex> g(s.lock);
    auto it = s.devices.find(device);
    if (it == s.devices.end()) return MCIERR_INVALID_DEVICE_ID;
    OpenDevice* d = it->second.get();
    const auto* generic = reinterpret_cast<const MCI_GENERIC_PARMS*>(params);
    switch (message) {
      case MCI_CLOSE:
        d->device->Stop();
        Notify(d, MCI_NOTIFY_ABORTED);
        // Moved out first, so that erasing the entry does not run the device's destructor under
        // the lock.
        closing = std::move(it->second);
        s.devices.erase(it);
        break;
      case MCI_PLAY: {
        const auto* p = reinterpret_cast<const MCI_PLAY_PARMS*>(params);
        // A plain play reads no parameters, so null is accepted for it.
        if ((flags & (MCI_FROM | MCI_NOTIFY)) && !p) return MCIERR_MISSING_PARAMETER;
        if (flags & MCI_TO) return MCIERR_UNSUPPORTED_FUNCTION;
        // The window of an earlier play is told before its slot is overwritten below.
        Notify(d, MCI_NOTIFY_SUPERSEDED);
        if ((flags & MCI_FROM) && !d->device->SeekTo(p->dwFrom)) return MCIERR_UNSUPPORTED_FUNCTION;
        // Stored before Play, because a very short sound could end on another thread before a
        // later store, and its report would be lost.
        if (flags & MCI_NOTIFY) d->notify = reinterpret_cast<HWND>(p->dwCallback);
        if (!d->device->Play()) {
          // The failure is reported by the return value, so no message may follow.
          d->notify = nullptr;
          return MCIERR_UNSUPPORTED_FUNCTION;
        }
        // Returns past the common notification below: a play reports when it ends, not when it
        // starts.
        return 0;
      }
      case MCI_STOP:
      case MCI_PAUSE:
        if (message == MCI_STOP) {
          d->device->Stop();
        } else {
          d->device->Pause();
        }
        Notify(d, MCI_NOTIFY_ABORTED);
        break;
      case MCI_SEEK:
        if (!(flags & MCI_SEEK_TO_START)) return MCIERR_UNSUPPORTED_FUNCTION;
        d->device->Stop();
        Notify(d, MCI_NOTIFY_ABORTED);
        d->device->Rewind();
        break;
      default:
        return MCIERR_UNRECOGNIZED_COMMAND;
    }
    // A command with MCI_NOTIFY other than play is reported done at once.
    if ((flags & MCI_NOTIFY) && generic && message != MCI_CLOSE)
      PostMessageA(reinterpret_cast<HWND>(generic->dwCallback), MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL,
                   static_cast<LPARAM>(device));
  }
  return 0;
}
