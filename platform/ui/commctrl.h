// The common controls of the editor's windows: tool bars, tooltips, status bars, tab
// controls and property sheets, under their Windows names with the documented values.
// Like the standard controls they are headless objects that tests drive with messages
// and that paint themselves in the plain theme.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

inline LPCSTR const TOOLBARCLASSNAMEA = "ToolbarWindow32";
inline LPCSTR const TOOLTIPS_CLASSA = "tooltips_class32";
inline LPCSTR const STATUSCLASSNAMEA = "msctls_statusbar32";
inline LPCSTR const WC_TABCONTROLA = "SysTabControl32";

// Common control window styles.
constexpr DWORD CCS_TOP = 0x0001;
constexpr DWORD CCS_BOTTOM = 0x0003;
constexpr DWORD CCS_NORESIZE = 0x0004;
constexpr DWORD CCS_NOPARENTALIGN = 0x0008;
constexpr DWORD CCS_NODIVIDER = 0x0040;

// Buttons drawn like push buttons (check boxes, radio buttons) and captions on several lines.
constexpr DWORD BS_PUSHLIKE = 0x1000;
constexpr DWORD BS_MULTILINE = 0x2000;

// ---- tool bar ----
constexpr DWORD TBSTYLE_TOOLTIPS = 0x0100;
constexpr DWORD TBSTYLE_WRAPABLE = 0x0200;
constexpr DWORD TBSTYLE_FLAT = 0x0800;
constexpr BYTE TBSTYLE_BUTTON = 0x00;
constexpr BYTE TBSTYLE_SEP = 0x01;
constexpr BYTE TBSTYLE_CHECK = 0x02;
constexpr BYTE TBSTYLE_GROUP = 0x04;
constexpr BYTE TBSTYLE_CHECKGROUP = TBSTYLE_GROUP | TBSTYLE_CHECK;
constexpr BYTE TBSTATE_CHECKED = 0x01;
constexpr BYTE TBSTATE_PRESSED = 0x02;
constexpr BYTE TBSTATE_ENABLED = 0x04;
constexpr BYTE TBSTATE_HIDDEN = 0x08;
constexpr UINT TB_ENABLEBUTTON = WM_USER + 1;
constexpr UINT TB_CHECKBUTTON = WM_USER + 2;
constexpr UINT TB_PRESSBUTTON = WM_USER + 3;
constexpr UINT TB_HIDEBUTTON = WM_USER + 4;
constexpr UINT TB_ISBUTTONENABLED = WM_USER + 9;
constexpr UINT TB_ISBUTTONCHECKED = WM_USER + 10;
constexpr UINT TB_ISBUTTONPRESSED = WM_USER + 11;
constexpr UINT TB_SETSTATE = WM_USER + 17;
constexpr UINT TB_GETSTATE = WM_USER + 18;
constexpr UINT TB_ADDBITMAP = WM_USER + 19;
constexpr UINT TB_ADDBUTTONSA = WM_USER + 20;
constexpr UINT TB_DELETEBUTTON = WM_USER + 22;
constexpr UINT TB_GETBUTTON = WM_USER + 23;
constexpr UINT TB_BUTTONCOUNT = WM_USER + 24;
constexpr UINT TB_COMMANDTOINDEX = WM_USER + 25;
constexpr UINT TB_GETITEMRECT = WM_USER + 29;
constexpr UINT TB_BUTTONSTRUCTSIZE = WM_USER + 30;
constexpr UINT TB_AUTOSIZE = WM_USER + 33;
constexpr UINT TB_GETROWS = WM_USER + 40;
// The standard images (TB_ADDBITMAP with HINST_COMMCTRL and IDB_STD_SMALL_COLOR).
inline HINSTANCE const HINST_COMMCTRL = reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(-1));
constexpr UINT_PTR IDB_STD_SMALL_COLOR = 0;
enum : int {
  STD_CUT = 0,
  STD_COPY,
  STD_PASTE,
  STD_UNDO,
  STD_REDOW,
  STD_DELETE,
  STD_FILENEW,
  STD_FILEOPEN,
  STD_FILESAVE,
  STD_PRINTPRE,
  STD_PROPERTIES,
  STD_HELP,
  STD_FIND,
  STD_REPLACE,
  STD_PRINT,
  STD_IMAGE_COUNT
};
struct TBBUTTON {
  int iBitmap;
  int idCommand;
  BYTE fsState;
  BYTE fsStyle;
  BYTE bReserved[sizeof(void*) - 2];
  DWORD_PTR dwData;
  INT_PTR iString;
};
struct TBADDBITMAP {
  HINSTANCE hInst;
  UINT_PTR nID;  // the standard list's id, or an HBITMAP of images side by side
};
// The tool bar's measures at 100 % (the theme's scale enlarges them).
constexpr int UI_TOOLBAR_HEIGHT = 28;
constexpr int UI_TOOLBAR_BUTTON_CX = 23;
constexpr int UI_TOOLBAR_BUTTON_CY = 22;
constexpr int UI_TOOLBAR_SEP_CX = 8;
constexpr int UI_TOOLBAR_IMAGE_CX = 16;
constexpr int UI_TOOLBAR_IMAGE_CY = 15;

// ---- tooltips ----
constexpr DWORD TTS_ALWAYSTIP = 0x01;
constexpr DWORD TTS_NOPREFIX = 0x02;
constexpr UINT TTF_IDISHWND = 0x0001;
constexpr UINT TTF_CENTERTIP = 0x0002;
constexpr UINT TTF_SUBCLASS = 0x0010;
constexpr UINT TTM_ACTIVATE = WM_USER + 1;
constexpr UINT TTM_SETDELAYTIME = WM_USER + 3;
constexpr UINT TTM_ADDTOOLA = WM_USER + 4;
constexpr UINT TTM_DELTOOLA = WM_USER + 5;
constexpr UINT TTM_NEWTOOLRECTA = WM_USER + 6;
constexpr UINT TTM_RELAYEVENT = WM_USER + 7;
constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;
constexpr UINT TTM_POP = WM_USER + 28;
constexpr WPARAM TTDT_AUTOMATIC = 0;
constexpr WPARAM TTDT_RESHOW = 1;
constexpr WPARAM TTDT_AUTOPOP = 2;
constexpr WPARAM TTDT_INITIAL = 3;
inline LPSTR const LPSTR_TEXTCALLBACKA = reinterpret_cast<LPSTR>(static_cast<std::intptr_t>(-1));
struct TOOLINFOA {
  UINT cbSize;
  UINT uFlags;
  HWND hwnd;
  UINT_PTR uId;
  RECT rect;
  HINSTANCE hinst;
  LPSTR lpszText;
  LPARAM lParam;
};
// The delay before a tooltip shows, in milliseconds of the program clock.
constexpr UINT UI_TOOLTIP_DELAY = 500;

// ---- status bar ----
constexpr DWORD SBARS_SIZEGRIP = 0x0100;
constexpr UINT SB_SETTEXTA = WM_USER + 1;
constexpr UINT SB_GETTEXTA = WM_USER + 2;
constexpr UINT SB_GETTEXTLENGTHA = WM_USER + 3;
constexpr UINT SB_SETPARTS = WM_USER + 4;
constexpr UINT SB_GETPARTS = WM_USER + 6;
constexpr UINT SB_SIMPLE = WM_USER + 9;
constexpr UINT SB_GETRECT = WM_USER + 10;
constexpr int UI_STATUSBAR_HEIGHT = 20;
// The size grip's square at 100 %.
constexpr int UI_SIZEGRIP_CX = 14;

// ---- tab control ----
constexpr UINT TCIF_TEXT = 0x0001;
constexpr UINT TCIF_IMAGE = 0x0002;
constexpr UINT TCIF_PARAM = 0x0008;
constexpr UINT TCM_FIRST = 0x1300;
constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
constexpr UINT TCM_GETITEMA = TCM_FIRST + 5;
constexpr UINT TCM_SETITEMA = TCM_FIRST + 6;
constexpr UINT TCM_INSERTITEMA = TCM_FIRST + 7;
constexpr UINT TCM_DELETEITEM = TCM_FIRST + 8;
constexpr UINT TCM_DELETEALLITEMS = TCM_FIRST + 9;
constexpr UINT TCM_GETITEMRECT = TCM_FIRST + 10;
constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;
constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;
constexpr UINT TCM_ADJUSTRECT = TCM_FIRST + 40;
constexpr UINT TCN_FIRST = 0u - 550u;
constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1;
constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2;
struct TCITEMA {
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};

// ---- property sheets ----
struct PROPSHEETPAGEA;
using LPFNPSPCALLBACKA = UINT (*)(HWND hwnd, UINT message, PROPSHEETPAGEA* page);
using PFNPROPSHEETCALLBACK = int (*)(HWND hwnd, UINT message, LPARAM lParam);
struct PROPSHEETPAGEA {
  DWORD dwSize;
  DWORD dwFlags;
  HINSTANCE hInstance;
  union {
    LPCSTR pszTemplate;
    const UiDialogTemplate* pResource;  // with PSP_DLGINDIRECT
  };
  HICON hIcon;
  LPCSTR pszTitle;
  DLGPROC pfnDlgProc;
  LPARAM lParam;
  LPFNPSPCALLBACKA pfnCallback;  // kept, not run (no PSP_USECALLBACK pages)
  UINT* pcRefParent;
};
struct PropSheetPage;
using HPROPSHEETPAGE = PropSheetPage*;
struct PROPSHEETHEADERA {
  DWORD dwSize;
  DWORD dwFlags;
  HWND hwndParent;
  HINSTANCE hInstance;
  HICON hIcon;
  LPCSTR pszCaption;
  UINT nPages;
  UINT nStartPage;
  union {
    const PROPSHEETPAGEA* ppsp;  // with PSH_PROPSHEETPAGE
    HPROPSHEETPAGE* phpage;
  };
  PFNPROPSHEETCALLBACK pfnCallback;
};
constexpr DWORD PSP_DLGINDIRECT = 0x0001;
constexpr DWORD PSP_USETITLE = 0x0008;
constexpr DWORD PSH_PROPTITLE = 0x0001;
constexpr DWORD PSH_PROPSHEETPAGE = 0x0008;
constexpr DWORD PSH_NOAPPLYNOW = 0x0080;
constexpr DWORD PSH_USECALLBACK = 0x0100;
constexpr DWORD PSH_MODELESS = 0x0400;
constexpr UINT PSCB_INITIALIZED = 1;
constexpr UINT PSCB_PRECREATE = 2;
constexpr DWORD WS_EX_CONTEXTHELP = 0x00000400;
constexpr UINT PSN_FIRST = 0u - 200u;
constexpr UINT PSN_SETACTIVE = PSN_FIRST - 0;
constexpr UINT PSN_KILLACTIVE = PSN_FIRST - 1;
constexpr UINT PSN_APPLY = PSN_FIRST - 2;
constexpr UINT PSN_RESET = PSN_FIRST - 3;
constexpr LRESULT PSNRET_NOERROR = 0;
constexpr LRESULT PSNRET_INVALID = 1;
constexpr LRESULT PSNRET_INVALID_NOCHANGEPAGE = 2;
struct PSHNOTIFY {
  NMHDR hdr;
  LPARAM lParam;  // PSN_APPLY: TRUE when the sheet closes (OK), FALSE for Apply
};
constexpr UINT PSM_SETCURSEL = WM_USER + 101;
constexpr UINT PSM_CHANGED = WM_USER + 104;
constexpr UINT PSM_UNCHANGED = WM_USER + 109;
constexpr UINT PSM_APPLY = WM_USER + 110;
constexpr UINT PSM_SETTITLEA = WM_USER + 111;
constexpr UINT PSM_PRESSBUTTON = WM_USER + 113;
constexpr UINT PSM_GETCURRENTPAGEHWND = WM_USER + 118;
constexpr UINT PSM_ISDIALOGMESSAGE = WM_USER + 117;
constexpr UINT PSM_GETTABCONTROL = WM_USER + 116;
constexpr UINT PSM_INDEXTOPAGE = WM_USER + 128;
constexpr WPARAM PSBTN_OK = 1;
constexpr WPARAM PSBTN_APPLYNOW = 2;
constexpr WPARAM PSBTN_CANCEL = 3;
// Control ids of the sheet's own buttons and tab control.
constexpr WORD IDC_PS_APPLYNOW = 0x3021;
constexpr WORD IDC_PS_TABCONTROL = 0x3020;

// A page made from a dialog template; null when the description is unusable.
HPROPSHEETPAGE CreatePropertySheetPageA(const PROPSHEETPAGEA* page);
// Frees a page that no sheet took.
BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page);
// Modeless (PSH_MODELESS): the sheet window, or -1 when it cannot be made. Modal: runs
// until the sheet closes and answers 1 when OK closed it, 0 for Cancel or the close
// box, -1 for failure. The sheet owns the pages it was given.
INT_PTR PropertySheetA(const PROPSHEETHEADERA* header);
// The outer size of a property sheet of these pages (their captions on its tabs, in this
// order) as PropertySheetA makes it at the layer's scale; 0 x 0 for none.
SIZE UiPropertySheetSize(const UiDialogTemplate* const* pages, std::size_t count);

// Registers the common control classes (the first window does it for every program).
void UiRegisterCommonControls();
