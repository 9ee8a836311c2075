// The steps of the editor's start and end that need no window: the report log, the
// single-instance guard, the project's folders, the configuration and the project, and
// what a run leaves behind for the next one.
#pragma once

#include "platform/core/wintypes.h"

// The data version that the editor writes into every data file.
constexpr int EDITOR_DATA_VERSION = 691;

// The error-check log off, then "Report_Editor.txt" created in the project folder with the
// version line and the system lines; false when the report cannot be created.
bool OpenEditorReport();
// The guard that marks the running editor; null after "既に起動しています" when another
// editor holds it. The caller closes the handle at the end of the run.
HANDLE AcquireEditorInstance();
// The data version, the scroll descriptors, "data\" made from "default\" when the person
// agrees, and the editor's and the project's folders; false when there are no data.
bool PrepareProjectFolders();
// The configuration (its defaults when it cannot be read) with its bar heights, the
// project and the stage that was open last. When the project cannot be loaded: the
// general message, the configuration saved without a stage, and false.
bool LoadEditorProject();
// The open stage's path into the configuration, which is saved, and the common-variable
// names saved; false when a file could not be written.
bool SaveEditorState();
