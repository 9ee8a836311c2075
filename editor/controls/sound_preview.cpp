/*
 * Drives MCI with open, play, stop and close commands, keeping the ID from each successful open in
 * a table where 0 means closed. PlayFile closes the slot before reopening it, Stop keeps the
 * device open, and Close clears the slot, so closing twice does nothing.
 */
#include "editor/controls/sound_preview.h"

#include "runtime/base/log.h"

namespace {
bool InTable(int device) {
  if (device >= 0 && device < cMciSoundPreview::kDevices) return true;
  WriteReportEC("sound device %d is not one of the preview's devices", device);
  return false;
}
}  // namespace

cMciSoundPreview::~cMciSoundPreview() {
  for (int i = 0; i < kDevices; ++i) Close(i);
}

int cMciSoundPreview::PlayFile(HWND owner, int device, const char* path) {
  // Tested first, so even a bad index or an unsupported extension counts as started.
  if (m_bSoundOff) return 1;
  if (!InTable(device)) return 0;
  const char* type = SoundDeviceType(path);
  if (!type) return 0;
  Close(device);
  MCI_OPEN_PARMSA open{};
  open.lpstrDeviceType = type;
  open.lpstrElementName = path;
  if (mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open)) != 0) {
    return 0;
  }
  m_Device[device] = open.wDeviceID;
  MCI_PLAY_PARMS play{};
  play.dwCallback = reinterpret_cast<DWORD_PTR>(owner);
  // Without an owner there is no window to notify, so MCI_NOTIFY is left out.
  if (mciSendCommandA(open.wDeviceID, MCI_PLAY, owner ? MCI_NOTIFY : 0, reinterpret_cast<DWORD_PTR>(&play)) != 0) {
    // The open succeeded, so the device must be closed again or the slot would stay occupied.
    Close(device);
    return 0;
  }
  return 1;
}

void cMciSoundPreview::Stop(int device) {
  if (!InTable(device) || !m_Device[device]) return;
  MCI_GENERIC_PARMS stop{};
  mciSendCommandA(m_Device[device], MCI_STOP, 0, reinterpret_cast<DWORD_PTR>(&stop));
}

void cMciSoundPreview::Close(int device) {
  if (!InTable(device) || !m_Device[device]) return;
  MCI_GENERIC_PARMS close{};
  mciSendCommandA(m_Device[device], MCI_CLOSE, 0, reinterpret_cast<DWORD_PTR>(&close));
  m_Device[device] = 0;
}

MCIDEVICEID cMciSoundPreview::GetDeviceId(int device) const {
  return device >= 0 && device < kDevices ? m_Device[device] : 0;
}
