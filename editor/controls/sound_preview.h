// The sound preview on the MCI devices: a wave file plays on "waveaudio", a MIDI file on
// "sequencer", each device index holding one open file at a time.
#pragma once

#include "editor/controls/fillers.h"
#include "platform/audio/mci.h"

class cMciSoundPreview : public iSoundPreview {
 public:
  static constexpr int kDevices = 4;
  // While sound is switched off nothing plays and every request counts as started.
  int m_bSoundOff = 0;

  cMciSoundPreview() = default;
  cMciSoundPreview(const cMciSoundPreview&) = delete;
  cMciSoundPreview& operator=(const cMciSoundPreview&) = delete;
  ~cMciSoundPreview() override;

  // Closes what the device index played before, opens the file and plays it; the owner
  // window gets MM_MCINOTIFY when it ends. 0 for another extension, a device index
  // outside the table, or a file the device cannot open.
  int PlayFile(HWND owner, int device, const char* path) override;
  void Stop(int device);
  void Close(int device);
  MCIDEVICEID GetDeviceId(int device) const;

 private:
  MCIDEVICEID m_Device[kDevices]{};
};
