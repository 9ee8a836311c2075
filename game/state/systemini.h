// "System.ini": the player's overrides of how the game draws. The defaults come from the
// key table of the project's system settings, whose names are the keys the file may use.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/system/sysitems.h"
#include "runtime/base/containers.h"

constexpr int SYSTEMINI_PATH_SIZE = 260;

struct SYSTEMINI {
  int32_t nDirect3D;    // 0 DirectDraw, 1 Direct3D, 2 or more: ask at start-up
  int32_t nWindowMode;  // 0 full screen, 1 window, 2 sizing window (Direct3D)
  int32_t nBpp;         // 8, 16, 32; 0 automatic
  int32_t nVSync;       // 0 off, 1 on, 2 automatic
  int32_t nD3DFontCache;
  int32_t nDDFontCache;
  int32_t nDDVideoStretch;
  int32_t nShowFps;  // 0 none, 2 small font, other values large font
  int32_t bEnglish;
  char szFreeStage[SYSTEMINI_PATH_SIZE];  // a stage to play at once ("" none)
};

// Settings 0-7 from the integer values of key entries 0-7, the stage from the string
// value of entry 8, English 0. A table shorter than ten entries leaves the missing
// settings 0 and the stage empty.
// The settings of "System.ini" in use (start-up loads them).
extern SYSTEMINI g_SystemIni;

void SetSystemIniDefaults(SYSTEMINI* ini, const V<cSysIniKey>& keys);

// Reads the file over the settings; 1 when it was read to a proper end ("Exit" on a line
// of its own, or a NUL byte), 0 when it cannot be opened or ends before that.
int LoadSystemIni(const char* path, SYSTEMINI* ini, const V<cSysIniKey>& keys);
// The same over the file's bytes in memory.
int ReadSystemIni(const uint8_t* data, size_t size, SYSTEMINI* ini, const V<cSysIniKey>& keys);
