// The dialog manager: dialogs made from templates of the programs' resource scripts,
// modal (DialogBoxParamA) and modeless (CreateDialogParamA), and the keyboard
// interface of a dialog (IsDialogMessageA): Tab and Shift-Tab through WS_TABSTOP
// controls, arrows within a group, Enter for the default push button, Esc for IDCANCEL.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/ui/winuser.h"

constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;
// The class of dialog windows.
inline LPCSTR const WC_DIALOG = MAKEINTRESOURCEA(0x8002);

// A compiled dialog template (the resource compiler writes these). Coordinates are
// dialog units of the template's font; the size is the client size.
struct UiDialogItem {
  LPCSTR className;  // "Button", "Edit", "Static", "ListBox", "ComboBox", ...
  LPCSTR text;
  WORD id;
  DWORD style;  // WS_CHILD and WS_VISIBLE included
  DWORD exStyle;
  short x, y, cx, cy;
};
struct UiDialogTemplate {
  WORD id;
  DWORD style;
  DWORD exStyle;
  short x, y, cx, cy;
  LPCSTR caption;
  LPCSTR fontFace;
  WORD pointSize;
  const UiDialogItem* items;
  WORD itemCount;
};
// A program's compiled resources: its dialogs, strings, menus, accelerator tables and
// icons, each kind with ids of its own (dialog 103 and icon 103 are two resources).
struct UiStringEntry {
  UINT id;
  LPCSTR text;
};
// A menu's items in order, a submenu's items right after its MF_POPUP item; the last
// item of each level carries UI_MENU_END.
constexpr WORD UI_MENU_END = 0x0080;
struct UiMenuItemTemplate {
  WORD flags;  // MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_CHECKED, UI_MENU_END
  WORD id;
  LPCSTR text;
};
struct UiMenuTemplate {
  WORD id;
  const UiMenuItemTemplate* items;
  WORD itemCount;
};
struct UiAccelEntry {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};
struct UiAccelTemplate {
  WORD id;
  const UiAccelEntry* entries;
  WORD entryCount;
};
struct UiIconTemplate {
  WORD id;
  int width, height;
  const std::uint32_t* argb;  // rows from the top, 0xAARRGGBB
};
struct UiResourceModule {
  const UiDialogTemplate* dialogs;
  std::size_t dialogCount;
  const UiStringEntry* strings;
  std::size_t stringCount;
  const UiMenuTemplate* menus = nullptr;
  std::size_t menuCount = 0;
  const UiAccelTemplate* accelerators = nullptr;
  std::size_t acceleratorCount = 0;
  const UiIconTemplate* icons = nullptr;
  std::size_t iconCount = 0;
};
// Installs a module's resources under an instance handle (the programs do so at
// start-up; null: the instance of the program itself). Lookups with an instance that
// has no module use the program's.
void UiRegisterResources(HINSTANCE instance, const UiResourceModule* module);
const UiDialogTemplate* UiFindDialogTemplate(HINSTANCE instance, LPCSTR name);
const UiMenuTemplate* UiFindMenuTemplate(HINSTANCE instance, LPCSTR name);
const UiAccelTemplate* UiFindAccelTemplate(HINSTANCE instance, LPCSTR name);
const UiIconTemplate* UiFindIconTemplate(HINSTANCE instance, LPCSTR name);
// The module installed for the instance (the program's for one without), null when none.
const UiResourceModule* UiResourcesOf(HINSTANCE instance);
int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size);

// Dialog units to pixels for a font (the layer's fixed base units per point size).
void UiDialogBaseUnits(LPCSTR fontFace, WORD pointSize, int* baseX, int* baseY);
// The outer size of a top-level dialog made from the template at the layer's scale.
SIZE UiDialogWindowSize(const UiDialogTemplate& dialog);
BOOL MapDialogRect(HWND dialog, RECT* rect);
LONG GetDialogBaseUnits();

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, const UiDialogTemplate* dialog, HWND parent, DLGPROC proc,
                                LPARAM param);
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
HWND CreateDialogIndirectParamA(HINSTANCE instance, const UiDialogTemplate* dialog, HWND parent, DLGPROC proc,
                                LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
// Every modal dialog loop running on the calling thread (dialogs, message boxes, file
// choosers) ends as cancelled, the innermost first: each gets its Cancel as Esc gives it
// (a message box answers as it does to Esc), and one that does not end on that is ended
// with IDCANCEL. For a program that has to close while it waits for a person's answer.
void UiCancelModalDialogs();
// Whether a modal loop (a dialog, a message box, a file chooser, a property sheet, a menu)
// runs on the calling thread: a person is being asked something, and what waits beside
// the program's own loop holds until the answer.
bool UiModalDialogRuns();
LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL IsDialogMessageA(HWND dialog, MSG* msg);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
