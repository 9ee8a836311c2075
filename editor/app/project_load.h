// Loading a project into the editor at start-up: the project's data files, a default
// stage copied from "default\" when "data\" has none, the editor palette and the
// transparency settings, the editor's bitmaps with the composed preview sheets, the
// special character bitmaps, and the stage that was open at the end of the last run.
#pragma once

#include <cstdint>

#include "editor/services/editor_bitmaps.h"
#include "runtime/base/cstr.h"
#include "runtime/wnd/bitmapdc.h"

// The load parameters of the editor's bitmaps, in load order.
extern const BMPLOADDATA g_EditorBmpTable[EDITOR_BMP_COUNT];
// The colour table of "bmp\plt\Palette2.bmp", used when converting bitmaps.
RGBQUAD* ConvPalette();

// The open stage of the stage editing state (its open flag and path), under the names
// the start-up code reads them by.
struct sOpenStage {
  int32_t& bOpen;
  cStr& strPath;
};
sOpenStage OpenStage();

// Loads the whole project of the current folder into the global data objects; false
// after the first file that cannot be read, with its message shown.
bool LoadProject();
// Opens the stage at path (an empty path opens none); when it cannot be loaded the
// global stage becomes an empty 32 x 32 stage, and a file that is there is named with
// "ステージファイル %s の読み込みに失敗しました！" (unless its repair already spoke). Either way the undo history is
// then sized for the stage. True when the stage was loaded.
bool OpenLastStage(const cStr& path);
// Frees every bitmap that project loading made.
void ReleaseProjectBitmaps();
