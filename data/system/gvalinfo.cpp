#include "data/system/gvalinfo.h"

#include "runtime/base/datarecord.h"

// The file is a list file: the record base's list-file routines have exactly its layout,
// and they commit a write only when it is complete and change the list only when the
// whole file was read.
int WriteGValInfoFile(V<cValInfo>& list, const char* path) { return SaveRecordFile(list, path); }

int LoadGValInfo(V<cValInfo>& list, const char* path) { return LoadRecordFile(list, path); }

void SetDefaultGValInfo(V<cValInfo>& list) { list.Reset(GVALINFO_NEW_PROJECT_COUNT); }
