// Message boxes, code page 932 text helpers and path helpers on 260-byte buffers.
#pragma once

#include "platform/core/wintypes.h"
#include "runtime/base/cstr.h"
#include "runtime/base/log.h"

// Shows a message box and returns the button that closed it. While the drawing layer runs
// full screen, the box is drawn over the game's surface by the layer's own box.
int MesBox(const char* text, const char* caption, UINT type);
// The drawing layer installs its full-screen box while it runs full screen, and removes it
// (null) otherwise.
void SetFullScreenMesBox(int (*fullScreenBox)(const char* text, const char* caption, UINT type));
int ErrorBox(const char* text);
// Formats into at most 1023 bytes and shows the text in an error box.
int ErrorBoxf(const char* format, ...) QM_PRINTF(1, 2);
// ErrorBoxf, only while the error-check log is enabled; otherwise nothing and 0.
int ECErrorBoxf(const char* format, ...) QM_PRINTF(1, 2);
// The common reaction to a failed allocation: a box, then the main window is asked to close.
void OutOfMemory();

// True when the byte at text is a lead byte followed by a trail byte.
bool IsDBCSChar(const char* text);
// Characters of a text: a double-byte character counts once, line feeds not at all.
int CountChars(const char* text);

// Paths. Buffers are MAX_PATH bytes; a helper that returns 0 leaves the buffer unchanged.
int PathToRelative(char* path);
int PathToRelativeStr(cStr& path);
int PathToAbsolute(char* path);
void PathStripDir(char* path);
int ChangeExtension(char* dst, const char* src, const char* ext);
int RemoveExtension(char* path);
int RemoveExtensionStr(cStr& path);
int GetExtension(char* dst, const char* path);
int InsertNumberBeforeExt(char* dst, const char* src, int a, int b);
// The existing file "<base with ext>_NNN" with the highest number NNN; 0 when none exists.
int FindLatestVersionFile(char* out, const char* base, const char* ext);
int FindLatestVersionFileStr(cStr& out, const cStr& base, const char* ext);
