// The MCI playback stand-in: devices opened on a file by type name, played, stopped,
// paused, rewound and closed through mciSendCommandA, with MM_MCINOTIFY posted to a
// window when a play asked for notification ends. "waveaudio" plays PCM WAV files on
// the software mixer; other types ("sequencer" for MIDI files) are drivers that a
// higher layer installs with MciRegisterDriver.
#pragma once

#include <memory>

#include "platform/core/wintypes.h"

using MCIDEVICEID = UINT;
using MCIERROR = DWORD;

constexpr UINT MCI_OPEN = 0x0803;
constexpr UINT MCI_CLOSE = 0x0804;
constexpr UINT MCI_PLAY = 0x0806;
constexpr UINT MCI_SEEK = 0x0807;
constexpr UINT MCI_STOP = 0x0808;
constexpr UINT MCI_PAUSE = 0x0809;

constexpr DWORD MCI_NOTIFY = 0x00000001;
constexpr DWORD MCI_WAIT = 0x00000002;
constexpr DWORD MCI_FROM = 0x00000004;
constexpr DWORD MCI_TO = 0x00000008;
constexpr DWORD MCI_SEEK_TO_START = 0x00000100;
constexpr DWORD MCI_OPEN_ELEMENT = 0x00000200;
constexpr DWORD MCI_OPEN_TYPE = 0x00002000;

constexpr UINT MM_MCINOTIFY = 0x03B9;
constexpr WPARAM MCI_NOTIFY_SUCCESSFUL = 0x0001;
constexpr WPARAM MCI_NOTIFY_SUPERSEDED = 0x0002;
constexpr WPARAM MCI_NOTIFY_ABORTED = 0x0004;

constexpr MCIERROR MCIERR_BASE = 256;
constexpr MCIERROR MCIERR_INVALID_DEVICE_ID = MCIERR_BASE + 1;
constexpr MCIERROR MCIERR_UNRECOGNIZED_COMMAND = MCIERR_BASE + 5;
constexpr MCIERROR MCIERR_INVALID_DEVICE_NAME = MCIERR_BASE + 7;
constexpr MCIERROR MCIERR_MISSING_PARAMETER = MCIERR_BASE + 17;
constexpr MCIERROR MCIERR_UNSUPPORTED_FUNCTION = MCIERR_BASE + 18;
constexpr MCIERROR MCIERR_FILE_NOT_FOUND = MCIERR_BASE + 19;

struct MCI_OPEN_PARMSA {
  DWORD_PTR dwCallback;
  MCIDEVICEID wDeviceID;
  LPCSTR lpstrDeviceType;
  LPCSTR lpstrElementName;
  LPCSTR lpstrAlias;
};
struct MCI_PLAY_PARMS {
  DWORD_PTR dwCallback;
  DWORD dwFrom;
  DWORD dwTo;
};
struct MCI_SEEK_PARMS {
  DWORD_PTR dwCallback;
  DWORD dwTo;
};
struct MCI_GENERIC_PARMS {
  DWORD_PTR dwCallback;
};

MCIERROR mciSendCommandA(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR params);

// A device of a driver, open on one file. Play starts from the current position (or the
// start after Rewind); when it plays to its end on its own it calls the ended function
// it was created with, from any thread, until it is destroyed.
class cMciDevice {
 public:
  cMciDevice() = default;
  cMciDevice(const cMciDevice&) = delete;
  cMciDevice& operator=(const cMciDevice&) = delete;
  virtual ~cMciDevice() = default;
  virtual bool Play() = 0;
  virtual void Stop() = 0;   // keeps the position
  virtual void Pause() = 0;  // the same, for devices that tell them apart
  virtual void Rewind() = 0;
  // A play from a position in milliseconds; only 0 needs to be supported.
  virtual bool SeekTo(DWORD ms) { return ms == 0 ? (Rewind(), true) : false; }
};
using MciEnded = void (*)(void* context);
// Opens the file (a path of the programs: code page 932, '\') or returns null.
using MciDriver = std::unique_ptr<cMciDevice> (*)(const char* element, MciEnded ended, void* context);
// Installs the driver of a device type (compared without case); null removes it.
void MciRegisterDriver(const char* type, MciDriver driver);
