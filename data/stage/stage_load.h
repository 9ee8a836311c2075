// Loading a stage on a worker thread while the calling thread keeps draining its
// message queue, and the recovery of a stage file that an interrupted save left
// without its end mark.
#pragma once

#include "data/stage/stage.h"
#include "platform/core/wintypes.h"

// Loads the stage file (with bLatest: the newest numbered file "<path>_NNN" of
// the stage extension) into `stage`, after repairing it when it is broken. The
// file is read into a separate stage on a worker thread and takes the place of
// `stage` only when the whole file was read; a failed load shows
// "ステージファイル %s の読み込みに失敗しました！" and a WM_QUIT taken from the
// caller's queue cancels the load; both leave `stage` as it was. With a
// destination, the loaded settings are copied there (palettes and cells
// cleared). 1 when the stage was loaded.
int LoadStageThreaded(cStage& stage, const char* path, BOOL bLatest, cStage* lpDest);

// Checks the end mark of a stage file of version 174 or later; when it is
// missing and "data\work\" holds the copy that the save put aside, the copy
// replaces the broken file. A broken file without a copy stays as it is and is
// reported. Both files must lie inside the project folder (the current
// folder). Returns 1 in every case: the load that follows reports a failure.
int RepairStageFile(const char* path);
