// Menus, popup menus and accelerator tables under their Windows names.
//
// A menu is an object of the layer addressed by its HMENU: a menu bar (CreateMenu,
// LoadMenuA) or a popup (CreatePopupMenu, a bar's submenus). A top-level window given a
// bar (SetMenu, CreateWindowExA) shows it above its client area, which is SM_CYMENU
// lower for each of the bar's rows: a bar too wide for its window wraps (AdjustWindowRect
// counts one row; WM_SIZE tells the client size the rows leave). Alt or F10, the "&"
// mnemonics, the arrows, Enter and Esc drive it from the keyboard, the mouse from its
// items; a chosen item posts WM_COMMAND (HIWORD 0, the item's id) to the window, a
// grayed one sends nothing. TrackPopupMenu runs a popup modally at a screen point.
// Included by winuser.h.
#pragma once

#include "platform/core/wintypes.h"

constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONUP = 0x00A2;
constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
constexpr UINT WM_NCRBUTTONUP = 0x00A5;
constexpr UINT WM_INITMENU = 0x0116;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MENUSELECT = 0x011F;
constexpr UINT WM_ENTERMENULOOP = 0x0211;
constexpr UINT WM_EXITMENULOOP = 0x0212;
constexpr WORD HTMENU = 5;
constexpr UINT SC_KEYMENU = 0xF100;

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Text items (MF_STRING, MF_GRAYED, MF_CHECKED), separators and submenus (MF_POPUP
// with the popup's handle as the id).
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text);
// A menu of the instance's resources (a bar with its submenus); null when there is none.
HMENU LoadMenuA(HINSTANCE instance, LPCSTR name);
// Destroys the menu and its submenus; a window's bar goes with the window.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// The window's bar changes; its client area shrinks or grows by the bar's height.
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);  // 0xFFFFFFFF for a submenu or none
// MF_BYCOMMAND finds the item also in submenus. The item's previous state (MF_GRAYED,
// MF_CHECKED), 0xFFFFFFFF when there is no such item.
UINT EnableMenuItem(HMENU menu, UINT item, UINT enable);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);
// Shows the window's bar again after its items changed (a change of its rows changes the
// client area, told by WM_SIZE).
BOOL DrawMenuBar(HWND hwnd);
// Screen rectangle of an item of the window's bar, or of a popup that is shown.
BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT position, RECT* rect);
// Shows the popup at the screen point and waits for a choice: the item's WM_COMMAND is
// posted to the owner (with TPM_RETURNCMD the id is returned instead). TRUE when an
// item was chosen.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored);
// The height of one item of a shown popup at the current scale (tests aim at items).
int UiMenuItemHeight();
// Whether the calling thread runs a menu (a bar's or a popup's) at the moment: the keys it
// takes from the keyboard then are the menu's.
bool UiTracksMenu();

// Accelerator tables.
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;
struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};
HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name);
HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// A key message matching an entry of the table becomes WM_COMMAND (HIWORD 1, the
// entry's command) sent to the window; TRUE when it did (the caller then leaves the
// message alone). Entries are tried in their order.
int TranslateAcceleratorA(HWND hwnd, HACCEL table, MSG* msg);

// The common controls need no set-up here; kept for the programs that call it.
void InitCommonControls();
