// The one interface of program services that the play engine and the scenes call: sounds
// and music, requests to the main window, error messages, the fades and drawing the
// program lends, stage files, the replay key and the clock. The device side (keys, frame
// pacing, present) is the device host (game/state/devicehost.h). The game program installs
// its own of both once at start-up; tests install recording ones.
#pragma once

#include <cstdint>

#include "game/state/devicehost.h"
#include "runtime/base/containers.h"
#include "runtime/base/cstr.h"
#include "runtime/draw/ddtypes.h"

class cFont;

// An invincibility colour (1..9): vertex colour and colour operation.
struct sInvincibleTint {
  D3DCOLOR dwColor;
  int nOp;
};

// Sound slots: 0-16 the system sounds, database sound k at k + 16.
constexpr int SOUND_SLOT_DATABASE = 16;
// Music slots: 0-3 the system music choices, 4 the stage music.
constexpr int BGM_SLOT_STAGE = 4;

// The requests are made on the game thread; the program's services hand them to the main
// window, whose thread runs the same call to do the work. The defaults do nothing: no
// sound, no request reaches a window, a fade is complete at once, a load or a save
// succeeds with nothing to do, nothing is drawn.
class cGameServices {
 public:
  virtual ~cGameServices() = default;

  // ---- Sound and music (played on the main thread).
  virtual void PlaySound(int /*slot*/) {}
  // Music slot 0-3: that system music; slot 4: stage music `music` (0 stops it).
  virtual void RequestBgm(int /*slot*/, int /*music*/) {}
  // The options' music switch: the music manager released and, when on, started again.
  virtual void RestartMusic() {}
  // The options' sound volume step (0-10) applied to every sound.
  virtual void ApplyVolume(int /*step*/) {}

  // ---- Requests to the main window.
  // The start-up dialog of the drawing mode; false when the player cancelled. direct3d
  // receives 1 or 0.
  virtual bool AskDrawMode(int& direct3d) {
    direct3d = 1;
    return true;
  }
  // WM_CLOSE posted to the main window.
  virtual void RequestClose() {}
  // The stage-file and replay-file dialogs; false when cancelled or failed.
  virtual bool RequestStageFile() { return false; }
  virtual bool RequestReplayLoad() { return false; }
  // The options' ranking name dialog; returns when the main thread has closed it.
  virtual void RequestNameEntry() {}
  // The ranking step's name dialog: shows name, lets the player edit it (at most 3
  // characters) and returns when the dialog has closed.
  virtual void EnterRankingName(cStr& /*name*/) {}
  // An error message to the player (a failed save, a failed load).
  virtual void ReportError(const char* /*text*/) {}
  // The replay save dialog after a replay key (main thread): previous 1 saves the previous
  // attempt. 1 when saved.
  virtual int SaveReplay(int /*previous*/) { return 0; }
  // At the close: the music stopped, and the play scene's quit flag set while the pause
  // thread runs.
  virtual void StopMusic() {}
  virtual void QuitPlay() {}
  // Window mode (System.ini's WindowMode is not 0): the window's place is kept at close.
  virtual bool IsWindowMode() { return false; }

  // ---- Stage files and options.
  // Starts free-mode play of a stage file (the test play of start-up, a single stage played
  // again), with latest its newest numbered copy; 0 on failure.
  virtual int StartFromStageFile(const char* /*path*/, int /*latest*/) { return 1; }
  // Loads a stage file into the play stage, preferring its newest numbered copy.
  virtual bool LoadStageFile(const char* /*path*/) { return true; }
  // Writes the player options; false when they could not be written.
  virtual bool SaveOptions() { return true; }
  // The "ゲームクリア" setting of the page of the world-map point the stage was entered
  // from: 0 none, 1 the next play-through, 2 back to the title.
  virtual int MapPointGameClear() { return 0; }

  // ---- The replay keys and the clock.
  // The replay-save keys F1 and F2 (checked every frame of play and of the waits): 1 when
  // one was handled.
  virtual int CheckReplaySaveKey() { return 0; }
  // Milliseconds of the program's clock (the recording seed).
  virtual uint32_t TimeMs() { return 0; }

  // ---- Drawing the program lends the scenes and the play frame.
  // One frame of a scene's entry or exit fade; true when it is complete.
  virtual bool FadeIn() { return true; }
  virtual bool FadeOut() { return true; }
  // The 9-, 16- and 30-dot fonts of the program's font table; null leaves texts out.
  virtual cFont* PlayFonts() { return nullptr; }
  // One step of the 8-bit palette cycling.
  virtual void CyclePalette() {}
  // Invincibility colour c (0..9) of the cycling tint table; by default the colours held
  // still.
  virtual sInvincibleTint InvincibleTint(int c);
  // System.ini's DDVideoStretch: Direct3D draws pictures from the first copy.
  virtual int VideoStretch() { return 0; }
  // Reloads the default surfaces scene n uses; false on failure.
  virtual bool ReloadSurfaces(int /*scene*/) { return true; }
  // Adds a surface of w x h to the scene surface list; false when it cannot be made.
  virtual bool AddSceneSurface(int /*w*/, int /*h*/, int /*colorKey*/) { return true; }
  // The load screen of the title: background, palette step, slot list and cursor.
  virtual void DrawLoadList(int /*first*/, int /*visible*/, int /*cursorX*/, int /*cursorY*/) {}
  // The ranking at the stage end drawn at (x, y) of dst (none headless): with table -1 the
  // results' panel, else that table of the play kind's ranking. rows holds, per ranking
  // kind, the row the stage's value reached in that kind's table, or -1; those rows are
  // marked as new entries.
  virtual void DrawStageEndRanking(DDSURFACEDATA* /*dst*/, int /*x*/, int /*y*/, int /*table*/,
                                   const V<int>& /*rows*/) {}
};

void SetGameServices(cGameServices* services);
cGameServices& GameServices();

// Database sound n (1 and up; 0 is none) in its sound slot.
void PlayDatabaseSound(int n);
// Stage music n with its loop option (stored before the request).
void RequestStageBgm(int n, int loop);
