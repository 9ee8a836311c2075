// The program's own device and main-thread parts: its device host (the drawing layer, the
// sound device, the keys and the frame), the sound records and the music, the replay
// files, and the dialogs and sounds the main thread runs for the game thread's requests.
#pragma once

#include "game/app/winmain.h"
#include "game/engine/sceneplay.h"
#include "runtime/base/containers.h"
#include "runtime/sound/bgm.h"
#include "runtime/sound/dssound.h"

// The sound records and slots of the game (17 system sounds, then the database sounds).
extern V<DSSOUNDDATA> g_vGameSound;
extern V<DS_SOUNDENTRY> g_vGameSoundSlot;

// Loads a replay file into the current key log, the stages and the live save data, and
// keeps its path as the file last loaded. 1 on success.
int LoadReplayFile(const char* path);
// Whether a file's extension is that of a replay (".rpl4_", any case, any version).
bool IsReplayFile(const char* path);

// The music of the game: five slots (four system music choices and the stage music) on
// one channel; not started when the player switched music off.
extern cBgmManager g_GameBgm;
// Starts the music manager when the player's music switch is on (after releasing it).
void RestartGameBgm();
// Every sound gets the master volume of the volume step (0-10).
void ApplyGameVolume(int step);
// The music requests of the main window: slots 0-3 the system music, 4 the stage music.
void PlayGameBgm(int slot, int music);

// Fills the slot table: slots 0-16 from the system sounds, database sound k at k + 16.
void BuildSoundSlots(V<DS_SOUNDENTRY>& slots);

// The program's device host: the keyboard as the window layer's key table holds it (fed by
// the host's key events of the game window), the joysticks the host offers, and the
// drawing layer's pacing, restore and present.
class cProgramDeviceHost : public cDeviceHost {
 public:
  bool InitDrawing(const sScreenMode& mode) override;
  bool InitSound(int32_t masterVolume) override;
  void ReportFonts() override;
  void UnInitDrawing() override;
  void UnInitSound() override;

  // The host's audio output the mixer plays into: opened with the sound, closed after the
  // music and the sound device have stopped. None: the mixer plays into nothing.
  using AudioOpenFn = bool (*)();
  using AudioCloseFn = void (*)();
  void SetAudioOutput(AudioOpenFn open, AudioCloseFn close) {
    m_lpOpenAudio = open;
    m_lpCloseAudio = close;
  }
  bool HasAudioOutput() const { return m_lpOpenAudio != nullptr; }

  bool IsKeyDown(int vk) override;
  bool ReadJoystick(UINT id, JOYSTATE* state) override;
  void PollInput(cInputState& record) override;
  void WaitFrame() override;
  int RestoreLost() override;
  int Present() override;
  void RequestRestoreDevice() override;
  bool IsAppActive() override;
  int CountFps() override;
  DWORD FrameTimeStart() override;
  DWORD FrameTimeGet() override;
  void DrawFpsText(int font, int x, int y, const char* text) override;
  void RestoreDevice() override;

 private:
  bool m_bDrawing = false;
  bool m_bSound = false;
  bool m_bAudio = false;
  AudioOpenFn m_lpOpenAudio = nullptr;
  AudioCloseFn m_lpCloseAudio = nullptr;
};

// The main thread's work behind the game thread's requests (the program services run it
// on the main thread). The stage-file dialog: a stage starts in free mode, a replay file
// goes to the replay loader; a file that cannot be loaded has shown its message and
// reports 0, so the title stays and the game goes on.
int OpenStageDialog();
int OpenReplayDialog();
// The ranking name dialog over the game window.
void RunNameEntryDialog();
// Sound slot index on the sound device (nothing when the game is silent).
void PlayGameSound(int index);
