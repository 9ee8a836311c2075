/*
 * Plays sound files through Windows MCI from a table of open devices. Init enables the player and
 * OpenAll builds the table; PlayFile then finds the device type from the file, swaps the device of
 * one entry through ChangeSound and starts it with Play. m_nCurrent remembers the playing entry,
 * so that it can be stopped before another starts or its device closes. Release closes everything
 * and disables the player.
 */
#include "editor/services/mciplayer.h"

#include <cstring>

#include "runtime/base/helpers.h"
#include "runtime/base/log.h"

cMciPlayer g_MciPlayer;

namespace {
DWORD_PTR Params(void* p) { return reinterpret_cast<DWORD_PTR>(p); }

// Closes the device of an entry. A failure goes to the report, not only to the
// error-check log that the editor keeps switched off, so that it is seen.
void CloseEntry(MCI_OPEN_PARMSA& entry, int index) {
  // Device id 0 marks an entry without a device, so closing such an entry does nothing.
  if (!entry.wDeviceID) return;
  MCI_GENERIC_PARMS close{};
  if (mciSendCommandA(entry.wDeviceID, MCI_CLOSE, 0, Params(&close)) != 0) WriteReportEC("MCI_CLOSE失敗！ %d", index);
  // The entry is emptied even when closing failed, so its old id is not used again.
  entry = MCI_OPEN_PARMSA{};
}

bool OpenEntry(MCI_OPEN_PARMSA& entry, const char* deviceType, const char* file) {
  entry = MCI_OPEN_PARMSA{};
  entry.lpstrDeviceType = deviceType;
  entry.lpstrElementName = file;
  // The request goes to device 0 because no device exists yet; MCI writes the new id into the
  // entry. The two flags say that the type and file name are filled in.
  MCIERROR error = mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, Params(&entry));
  // The names need to live only during the request.
  entry.lpstrDeviceType = entry.lpstrElementName = nullptr;
  // A failed open must leave id 0, which the rest of the code reads as "no device".
  if (error != 0) entry = MCI_OPEN_PARMSA{};
  return error == 0;
}
}  // namespace

cMciPlayer::~cMciPlayer() { CloseAll(this); }

void cMciPlayer::Init(cMciPlayer* player) {
  if (!player) return;
  player->m_bEnabled = true;
  player->m_nCurrent = -1;
}

void cMciPlayer::Release(cMciPlayer* player) {
  if (!player) return;
  // Must come before the player is disabled, because CloseAll does nothing once m_bEnabled is
  // false.
  CloseAll(player);
  player->m_bEnabled = false;
}

bool cMciPlayer::OpenAll(cMciPlayer* player, const char* deviceType, const char* const* names) {
  if (!player || !player->m_bEnabled) return true;
  // The old devices are closed before the table is overwritten, since their ids would otherwise be
  // lost while they stay open.
  CloseAll(player);
  int count = 0;
  while (names && names[count]) ++count;
  player->m_Device.assign(static_cast<size_t>(count), MCI_OPEN_PARMSA{});
  // A file that fails to open keeps its empty entry, so the later names keep their indexes.
  for (int i = 0; i < count; ++i) OpenEntry(player->m_Device[static_cast<size_t>(i)], deviceType, names[i]);
  player->m_nCurrent = -1;
  player->m_nCount = count;
  return true;
}

bool cMciPlayer::ChangeSound(cMciPlayer* player, int index, const char* deviceType, const char* file) {
  if (!player || !player->m_bEnabled) return true;
  if (index < 0 || index >= player->m_nCount) {
    // A bad index refuses the request instead of writing past the table.
    WriteReportEC("ChangeSound失敗！ %s", file ? file : "");
    return false;
  }
  // Stops whichever entry is playing, not just this one, and does so while its device id is still
  // valid.
  Stop(player, false);
  if (deviceType && std::strcmp(deviceType, "sequencer") == 0) {
    // Only one MIDI sequencer can be open at a time: every device of the table goes.
    for (int i = 0; i < player->m_nCount; ++i) CloseEntry(player->m_Device[static_cast<size_t>(i)], i);
  } else {
    CloseEntry(player->m_Device[static_cast<size_t>(index)], index);
  }
  // The old device is already closed here, so a failed open leaves the entry empty and the former
  // sound does not come back.
  if (!OpenEntry(player->m_Device[static_cast<size_t>(index)], deviceType, file)) {
    WriteReportEC("ChangeSound失敗！ %s", file ? file : "");
    return false;
  }
  return true;
}

void cMciPlayer::Play(HWND notifyWindow, cMciPlayer* player, int index, bool notify, bool resume, DWORD from) {
  if (!player || !player->m_bEnabled || index < 0 || index >= player->m_nCount) return;
  if (player->m_nCurrent != -1) Stop(player, false);
  MCI_PLAY_PARMS play{};
  play.dwCallback = reinterpret_cast<DWORD_PTR>(notifyWindow);
  play.dwFrom = from;
  // Without MCI_FROM the start position is ignored and the device goes on from where it stands.
  // The window gets its message only with MCI_NOTIFY.
  DWORD flags = (resume ? 0 : MCI_FROM) | (notify ? MCI_NOTIFY : 0);
  mciSendCommandA(player->m_Device[static_cast<size_t>(index)].wDeviceID, MCI_PLAY, flags, Params(&play));
  player->m_nCurrent = index;
}

void cMciPlayer::Stop(cMciPlayer* player, bool pause) {
  if (!player || !player->m_bEnabled || player->m_nCurrent < 0 || player->m_nCurrent >= player->m_nCount) return;
  const int index = player->m_nCurrent;
  const MCIDEVICEID id = player->m_Device[static_cast<size_t>(index)].wDeviceID;
  MCI_GENERIC_PARMS generic{};
  if (pause) {
    mciSendCommandA(id, MCI_PAUSE, 0, Params(&generic));
  } else {
    MCIERROR error = mciSendCommandA(id, MCI_STOP, 0, Params(&generic));
    if (error == 0) {
      WriteECf("Stop成功！ mr = %8x stop =%d", static_cast<unsigned>(error), index);
    } else {
      WriteReportEC("Stop失敗！ mr = %8x stop =%d", static_cast<unsigned>(error), index);
    }
    // MCI_STOP leaves the position where it was, so the seek is what makes a later resume begin at
    // the start.
    MCI_SEEK_PARMS seek{};
    mciSendCommandA(id, MCI_SEEK, MCI_SEEK_TO_START, Params(&seek));
  }
  // Also reset after a pause, so a caller that wants to resume must name the entry to Play again.
  player->m_nCurrent = -1;
}

void cMciPlayer::CloseAll(cMciPlayer* player) {
  if (!player || !player->m_bEnabled) return;
  for (int i = 0; i < player->m_nCount; ++i) CloseEntry(player->m_Device[static_cast<size_t>(i)], i);
  player->m_Device.clear();
  // The count must fall together with the table, because indexes are checked against it. Until
  // OpenAll runs again, ChangeSound refuses every index.
  player->m_nCount = 0;
  player->m_nCurrent = -1;
}

int cMciPlayer::PlayFile(HWND notifyWindow, cMciPlayer* player, int index, char* path, DWORD from) {
  if (!player || !player->m_bEnabled) return 1;
  const char* type = SoundDeviceType(path);
  if (!type) return 0;
  const bool midi = std::strcmp(type, "sequencer") == 0;
  // Rewrites the caller's buffer, which is why the path is not const here; the overload below
  // passes a copy.
  if (midi) ChangeExtension(path, path, "mid");
  if (!ChangeSound(player, index, type, path)) return 0;
  // Only MIDI asks for the notification at the end.
  Play(notifyWindow, player, index, midi, false, from);
  return 1;
}

int cMciPlayer::PlayFile(HWND owner, int device, const char* path) {
  char buffer[MAX_PATH];
  // A path as long as the buffer is refused too, because the closing null needs the last place.
  if (!path || std::strlen(path) >= sizeof(buffer)) return 0;
  std::strcpy(buffer, path);
  return PlayFile(owner, this, device, buffer, 0);
}

bool PreviewSoundFile(HWND owner, const char* path) {
  if (!path || !path[0]) return false;
  if (g_MciPlayer.PlayFile(owner, 0, path)) return true;
  ErrorBoxf("読み込み失敗！");
  return false;
}
