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
// "ステージファイル %s の読み込みに失敗しました！". With a destination, the loaded
// settings are copied there (palettes and cells cleared). 1 when the stage was
// loaded.
//
// While the worker reads, the calling thread serves the messages sent to it and
// looks at its queue: a WM_QUIT cancels the load (0, `stage` as it was, no
// message) and is posted again with its code, so the caller's own loop still
// ends; keyboard and mouse input that arrives meanwhile is dropped; every other
// posted message stays in the queue for the caller's loop.
//
// The worker reads in the caller's palette context (CurrentPaletteContext on the
// calling thread), so its entries inherit from and are checked against the
// caller's lists. Those lists are the caller's, read by the worker without a
// lock: until the call returns, nothing on the calling thread (a handler of a
// sent message included) may change the common palettes or the project's
// default entries of that context, the database registered for the flow
// records, or the project options that give new stage palette entries their
// defaults.
int LoadStageThreaded(cStage& stage, const char* path, BOOL bLatest, cStage* lpDest);

// Whether the stage file at path is whole: its last 4 bytes after the version are the end
// mark, or it predates the mark (a version below 174). A file that cannot be opened counts
// as whole: the load that follows reports it.
bool StageFileIsWhole(const char* path);

// Checks the end mark of a stage file of version 174 or later; when it is
// missing and "data\work\" holds the copy that the save put aside, the copy
// replaces the broken file. A broken file without a copy stays as it is and is
// reported. Both files must lie inside the project folder (the current
// folder). Returns 1 in every case: the load that follows reports a failure.
int RepairStageFile(const char* path);
