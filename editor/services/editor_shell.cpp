/*
 * Holds one shell pointer without owning it, null until set.
 */
#include "editor/services/editor_shell.h"

namespace {
iEditorShell* s_lpShell = nullptr;
}  // namespace

void SetEditorShell(iEditorShell* shell) { s_lpShell = shell; }

iEditorShell* GetEditorShell() { return s_lpShell; }
