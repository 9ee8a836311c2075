// The files behind the stage commands: a stage written over its own file with the backup
// in "data\work\" that the stage loader restores a damaged file from, a stage written under
// a new name, what becomes of the file of an older version, and the common palette.
//
// Every write is checked; a failure is shown in an error box and answered false, and the
// files stay as they were.
#pragma once

#include <string>

#include "data/stage/stage.h"

// The extension of the stage files this editor writes: "stg4" and the data version
// ("stg4_691").
std::string CurrentStageExtension();
// The backup of a stage file while it is overwritten: "data\work\" and the file's name.
std::string StageBackupPath(const char* stagePath);
// Whether a path fits the program's path buffers; a longer one is refused with
// "パスが長すぎます！" and the path.
bool CheckPathLength(const char* path);

// Writes the stage over its file (which may be missing). The new file is written beside
// the old one and takes its place in one step; while that runs the old file stays in
// "data\work\" too, and goes when the new one is in place. A backup of the same name that
// was already waiting there is older than the file (or of another folder's stage) and is
// replaced first, so it can never be restored over the newer stage; only when the stage
// file itself is damaged does the waiting backup stay, as its recovery, until the new
// file is in place. On failure: the error box, the old file back in place, false.
bool OverwriteStageFile(cStage& stage, const char* path);
// Writes the stage to a file of another name (replaced whole or not at all).
bool WriteStageFile(cStage& stage, const char* path);
// After a save under the current extension: the file of the older version is moved to
// "data\stg4\old_ver\" (mode 0), left (1) or deleted (2). A failure goes to the report.
void DisposeOldStageFile(const char* oldPath, int mode);
// How a save of the open stage ended.
enum class eSaveResult { Saved, Cancelled, Failed };

// Writes the common palette to "data\CommonPalette.cplt4"; false after the error box.
bool WriteCommonPalette();
// Writes the stage's three palette lists to a stage palette file; false after the error box.
bool WriteStagePaletteFile(cStage& stage, const char* path);
