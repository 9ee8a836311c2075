// The clipboard: CF_TEXT in CP932 over the desktop's UTF-8 clipboard, and the global
// memory blocks that carry clipboard data.
#pragma once

#include <cstddef>
#include <string>

#include "platform/ui/winuser.h"

constexpr UINT CF_TEXT = 1;
constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
using HGLOBAL = HANDLE;

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
LPVOID GlobalLock(HGLOBAL memory);
BOOL GlobalUnlock(HGLOBAL memory);
std::size_t GlobalSize(HGLOBAL memory);
HGLOBAL GlobalFree(HGLOBAL memory);  // null on success

// One window (or the thread, with null) at a time has the clipboard open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
BOOL IsClipboardFormatAvailable(UINT format);
// CF_TEXT only. The clipboard takes the block (it frees it); the text is handed to the
// desktop as UTF-8 with its line ends.
HANDLE SetClipboardData(UINT format, HANDLE memory);
// The desktop's text as CP932 (line feeds as CR LF; characters CP932 lacks become '?');
// the block stays the clipboard's until it is emptied or closed.
HANDLE GetClipboardData(UINT format);

// The layer's own use (edit controls): the text in CP932, without the open/close dance.
bool UiClipboardSetText(const std::string& cp932);
bool UiClipboardGetText(std::string& cp932);
