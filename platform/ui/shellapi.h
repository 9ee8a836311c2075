// Files dropped on windows from the desktop.
//
// A window that accepts drops (DragAcceptFiles, the WS_EX_ACCEPTFILES style) is sent, by
// post, one WM_DROPFILES per drop with an HDROP in wParam: the dropped files as CP932
// Windows paths, read with DragQueryFileA and released with DragFinish. A drop lands on
// the window under the pointer when it accepts drops, else on its nearest ancestor that
// does; with none, it is ignored. The default procedure of a child window hands a
// WM_DROPFILES to its parent (so a list box that accepts drops tells its dialog); a
// top-level window's default procedure releases the drop.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/winuser.h"

struct HDROP__;
using HDROP = HDROP__*;

void DragAcceptFiles(HWND hwnd, BOOL accept);
// File `file` of the drop copied into buffer (size bytes, NUL included; cut at a
// character boundary), returning the bytes copied without the NUL. A null buffer gives
// the path's length; file 0xFFFFFFFF gives the number of files. 0 for a released or
// unknown drop or a file past the last.
UINT DragQueryFileA(HDROP drop, UINT file, LPSTR buffer, UINT size);
void DragFinish(HDROP drop);

// A drop as a host delivers it: files (host paths, UTF-8) let go over the client point
// (x, y) of the top-level window `top`. False when no window there accepts drops.
bool UiInjectDropFiles(HWND top, int x, int y, const std::vector<std::string>& hostPathsUtf8);
// Drops not yet released (for tests).
size_t UiLiveDropCount();

namespace ui {
// The default procedure's WM_DROPFILES.
LRESULT DefDropFiles(HWND hwnd, WPARAM wParam, LPARAM lParam);
}  // namespace ui
