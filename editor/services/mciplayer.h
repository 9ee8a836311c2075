// The editor's sound previews on MCI devices: a small table of open devices, of which the
// previews use entry 0. A WAV file plays on a "waveaudio" device, a MIDI file on the
// "sequencer", of which only one can be open at a time. The game does not use it.
#pragma once

#include <vector>

#include "editor/services/fillers.h"
#include "platform/audio/mci.h"

class cMciPlayer : public iSoundPreview {
 public:
  // True between Init and Release; while false every operation does nothing and reports
  // success.
  bool m_bEnabled = false;
  // One open request per entry; device id 0: the entry holds no open device. The type and
  // file names are the caller's and are cleared once the request is done.
  std::vector<MCI_OPEN_PARMSA> m_Device;
  int m_nCurrent = -1;  // the entry that plays, -1 when none
  int m_nCount = 0;

  cMciPlayer() = default;
  cMciPlayer(const cMciPlayer&) = delete;
  cMciPlayer& operator=(const cMciPlayer&) = delete;
  ~cMciPlayer() override;

  static void Init(cMciPlayer* player);
  // CloseAll, then disabled.
  static void Release(cMciPlayer* player);
  // One device of the type per name (the list ends with a null entry); a name that cannot
  // be opened leaves its entry empty. False only when the table cannot be made.
  static bool OpenAll(cMciPlayer* player, const char* deviceType, const char* const* names);
  // Replaces entry index by a device of the type on the file; false when it cannot be
  // opened (or index is not an entry of the table).
  static bool ChangeSound(cMciPlayer* player, int index, const char* deviceType, const char* file);
  // Plays entry index, from the position from unless resume; with notify, the window gets
  // MM_MCINOTIFY when it ends.
  static void Play(HWND notifyWindow, cMciPlayer* player, int index, bool notify, bool resume, DWORD from);
  // Stops and rewinds the entry that plays, or pauses it.
  static void Stop(cMciPlayer* player, bool pause);
  static void CloseAll(cMciPlayer* player);
  // Opens the file in entry index by its extension ("wav"/"WAV" on "waveaudio", "mid"/"MID"
  // on the "sequencer", spelled exactly so) and plays it once; a MIDI path's extension is
  // rewritten to "mid" in place. 1 when it plays, 0 otherwise.
  static int PlayFile(HWND notifyWindow, cMciPlayer* player, int index, char* path, DWORD from);

  // The preview of the sound combo boxes: PlayFile on a copy of the path, from the start.
  int PlayFile(HWND owner, int device, const char* path) override;
};

// The editor's one player.
extern cMciPlayer g_MciPlayer;

// A page's "再生" of the sound file in its path edit, through the editor's player (entry 0,
// from the start): an empty path plays nothing and says nothing; a path the player cannot
// play (no extension, another one than wav or mid, a file that does not open) is said so
// with "読み込み失敗！". True when it plays.
bool PreviewSoundFile(HWND owner, const char* path);
