// The common-variable names file ("data\GValInfo.dat"): the version, an int32 count, then
// one cValInfo record per common variable, entry i naming variable i.
#pragma once

#include "data/variables/valinfo.h"
#include "runtime/base/containers.h"

// Writes the whole list; 1 when the file was written and committed, 0 otherwise (the old
// file then stays as it was).
int WriteGValInfoFile(V<cValInfo>& list, const char* path);
// Reads the list; existing records are read over, missing ones are added, surplus ones
// removed, CR removed from the names when g_bRemoveCR is set. 0 when the file cannot be
// opened or is damaged; the list is then unchanged.
int LoadGValInfo(V<cValInfo>& list, const char* path);

// A new project names as many common variables as the game keeps (256), all empty.
constexpr int GVALINFO_NEW_PROJECT_COUNT = 256;
void SetDefaultGValInfo(V<cValInfo>& list);
