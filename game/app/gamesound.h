// The game's sounds and music: the sound records and slots (17 system sounds, then the
// database sounds), the music manager with its five slots, the volume, and the sound
// played on the main thread for the game thread's requests.
#pragma once

#include "runtime/base/containers.h"
#include "runtime/sound/bgm.h"
#include "runtime/sound/dssound.h"

// The sound records and slots of the game.
extern V<DSSOUNDDATA> g_vGameSound;
extern V<DS_SOUNDENTRY> g_vGameSoundSlot;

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
// Sound slot index on the sound device (nothing when the game is silent).
void PlayGameSound(int index);
