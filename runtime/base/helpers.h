// Message boxes, code page 932 text helpers and path helpers on 260-byte buffers.
#pragma once

#include <string>

#include "platform/core/wintypes.h"
#include "runtime/base/cstr.h"
#include "runtime/base/log.h"

// Shows a message box and returns the button that closed it. While the drawing layer runs
// full screen, the box is drawn over the game's surface by the layer's own box.
int MesBox(const char* text, const char* caption, UINT type);
// The drawing layer installs its full-screen box while it runs full screen, and removes it
// (null) otherwise.
void SetFullScreenMesBox(int (*fullScreenBox)(const char* text, const char* caption, UINT type));
// MesBox with the given owner window in place of the program's main window.
int MesBoxOwner(HWND owner, const char* text, const char* caption, UINT type);
int ErrorBox(const char* text);
// Formats into at most 1023 bytes and shows the text in an error box.
int ErrorBoxf(const char* format, ...) QM_PRINTF(1, 2);
// The same, owned by the given window.
int ErrorBoxOwnerf(HWND owner, const char* format, ...) QM_PRINTF(2, 3);
// ErrorBoxf, only while the error-check log is enabled; otherwise nothing and 0.
int ECErrorBoxf(const char* format, ...) QM_PRINTF(1, 2);
// The common reaction to a failed allocation: a box, then the main window is asked to close.
void OutOfMemory();
// What a failed save adds to its message, from the reason the thread's last error gives:
// a line for a reason the person can act on, else "". The disk is full
// ("\nディスクの空き容量が足りません。"), or the file's name is a symbolic link that leads out
// of the project folder, which no save writes through.
const char* SaveFailureNote();
// Why a save failed, for the game's report lines: ": the disk is full", or ": " and the
// last error's words; "" when there is no last error.
std::string SaveFailureReason();

// True when the byte at text is a lead byte followed by a trail byte.
bool IsDBCSChar(const char* text);
// Characters of a text: a double-byte character counts once, line feeds not at all.
int CountChars(const char* text);

// Paths. Buffers are MAX_PATH bytes; a helper that returns 0 leaves the buffer unchanged.
int PathToRelative(char* path);
int PathToRelativeStr(cStr& path);
int PathToAbsolute(char* path);
void PathStripDir(char* path);
// PathStripDir on a string (cut to at most 259 bytes first): the file name remains.
void PathStripDirStr(cStr& path);
// Cuts the path after its last backslash, keeping it ("data\stg4\a.stg4" gives
// "data\stg4\"); a 0x5C that is the trail byte of a double-byte character does not count;
// a path without a backslash becomes empty.
void PathStripFileName(char* path);
// True when the text after the path's last dot equals ext, case-sensitively ("BMP" is not
// "bmp"); false without a dot.
bool HasExtension(const char* path, const char* ext);
int ChangeExtension(char* dst, const char* src, const char* ext);
int RemoveExtension(char* path);
int RemoveExtensionStr(cStr& path);
int GetExtension(char* dst, const char* path);
int InsertNumberBeforeExt(char* dst, const char* src, int a, int b);
// The existing file "<base with ext>_NNN" with the highest number NNN; 0 when none exists.
int FindLatestVersionFile(char* out, const char* base, const char* ext);
int FindLatestVersionFileStr(cStr& out, const cStr& base, const char* ext);
