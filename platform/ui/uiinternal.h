// Shared state of the window layer's parts (windows, dialogs, controls, input).
// Not for use outside platform/ui.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/theme.h"
#include "platform/ui/winuser.h"

namespace ui {

// A scroll bar's state (a window's own bars and scroll-bar controls).
struct ScrollState {
  int min = 0;
  int max = 0;
  int page = 0;
  int pos = 0;
  int track = 0;
  // Keeps the position within the range and the page within the span.
  void Clamp();
};

// The kind-specific state of a control window.
struct ControlData {
  virtual ~ControlData() = default;
};

struct DialogData {
  DLGPROC proc = nullptr;
  LRESULT msgResult = 0;
  LONG_PTR user = 0;
  bool ended = false;
  INT_PTR result = 0;
  WORD defId = IDOK;
  HWND savedFocus = nullptr;
  int baseX = 6;
  int baseY = 12;
};

struct Window {
  HWND hwnd = nullptr;
  DWORD thread = 0;
  std::string className;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;  // children
  HWND owner = nullptr;   // top-level windows
  UINT_PTR id = 0;
  HINSTANCE instance = nullptr;
  std::string text;
  RECT rect{};  // relative to the parent's client area (children) or the screen
  HMENU menu = nullptr;
  std::vector<HWND> children;  // z-order, top first (creation order for dialogs)
  std::map<std::string, HANDLE> props;
  LONG_PTR userData = 0;
  bool invalid = false;
  RECT invalidRect{};
  ScrollState hbar;
  ScrollState vbar;
  bool redraw = true;
  bool destroying = false;
  bool minimized = false;
  bool maximized = false;
  bool offHost = false;  // never shown by a host (UiKeepOffHost)
  std::unique_ptr<ControlData> control;
  std::unique_ptr<DialogData> dialog;
  HDC dc = nullptr;  // the window's device context, made when first asked for
  int dcHolds = 0;   // GetDC calls not yet matched by a ReleaseDC: the DC may draw at any time
  UINT classStyle = 0;
  int sizedBand = 0;  // the height of the menu bar the last WM_SIZE counted
  // A top-level window with a sizing frame: the track sizes it last answered
  // WM_GETMINMAXINFO with (outer sizes), asked as it is reported to the host.
  bool trackAsked = false;
  POINT minTrack{}, maxTrack{};
  // The modal dialogs, boxes and sheets it waits under, disabled (HoldWindowsUnder), in the
  // order they took it, and whether its program wants it enabled once the last of them
  // ends (its EnableWindow calls and WS_DISABLED styles meanwhile).
  std::vector<HWND> heldBy;
  bool enabledAfterHold = true;
  bool modalLoop = false;  // it runs a modal loop: the windows it holds wait under it
};

// Everything of the layer is guarded by one lock, never held while a window procedure
// runs.
std::recursive_mutex& Lock();
using Guard = std::lock_guard<std::recursive_mutex>;
// The window object, null for an unknown or destroyed window. Call under Lock().
Window* Find(HWND hwnd);
// Calls the window's procedure on the calling thread (0 for an unknown window).
LRESULT CallProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The windows whose procedures run on the calling thread now, the innermost last.
std::vector<HWND> RunningWindows();
// Tells the parent: WM_COMMAND (id, code) with the control as lParam.
void NotifyParent(HWND control, WORD code);
// The frame insets a style gives a window (caption, frames, edges, scroll bars, menu);
// a menu counts one row, as AdjustWindowRectEx does.
RECT FrameInsets(DWORD style, DWORD exStyle, bool hasMenu);
// The height of a top-level window's menu bar (all its rows; 0: none) and the window's
// insets with it. Call under Lock().
int MenuBandOf(const Window& w);
RECT InsetsOf(const Window& w);
// Client size of a window. Call under Lock().
SIZE ClientSize(const Window& w);
// WM_SIZE's lParam for the window's client size now, noting the menu bar height it
// counts (a bar whose rows change later tells the window again). Call under Lock().
LPARAM SizeParam(Window& w);
// Case-insensitive text comparison (class names, property names).
bool SameName(const std::string& a, const std::string& b);
std::string ClassNameOf(LPCSTR name);
// Input queued for a thread. The keys and text queued for the thread's keyboard focus
// (toFocus) are the focus's as the thread takes them: a click queued before them that
// moves the focus (into an edit, say), or opens a box, or a Return that closes one, has
// the keys typed after it reach the control then focused, however late the thread comes
// to them. A key held from before stays with its top-level window.
struct QueuedInput : MSG {
  bool toFocus = false;
};
// The thread's input state: focus, active window, capture, and queued input.
struct ThreadInput {
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  std::vector<QueuedInput> input;
  BYTE keys[256]{};  // as the thread took its key messages
  // Whether keys[] holds the buttons of a mouse message the thread took (until then,
  // the buttons read as they are now).
  bool mouseKeysKnown = false;
  // The committed texts of queued WM_IME_COMPOSITION messages, in order, and the one
  // of the message the thread took last (what GCS_RESULTSTR reads).
  std::vector<std::string> results;
  std::string result;
  // The top-level window of the last key press the thread took: the text that press
  // typed, queued after it, is that window's.
  HWND lastPressRoot = nullptr;
};
ThreadInput& InputOf(DWORD threadId);  // under Lock()
// The scroll bar state of a window's bar or of a scroll-bar control, null when none.
ScrollState* ScrollOf(HWND hwnd, int bar);  // under Lock()
// Keyboard hooks: runs the calling thread's chain on a key message; true when a hook
// swallowed it.
bool RunKeyboardHooks(const MSG& msg, bool remove);
// The message box service of the layer (installed with the first window).
void InstallMessageBoxService();
// The host seam: events in, top-level windows reported out.
void InstallHostLink();
// A new outer size the user gave a top-level window (its frame or a size grip), kept
// within the track sizes the window answers WM_GETMINMAXINFO with.
void SizeByUser(HWND hwnd, int width, int height);
void ReportWindowCreated(HWND hwnd);
void ReportWindowChanged(HWND hwnd);
void ReportWindowDestroyed(HWND hwnd);
void RegisterDialogClass();
// The window rectangle of a tab control with tabs of these texts around a display area
// (TCM_ADJUSTRECT with TRUE).
RECT TabWindowAround(const RECT& display, const std::vector<std::string>& texts);
// A top-level dialog made from a template at the base units: its window styles and its
// outer size around the client size the template gives.
struct DialogFrame {
  DWORD style;
  DWORD exStyle;
  SIZE size;
};
DialogFrame FrameOfDialog(const UiDialogTemplate& dialog, int baseX, int baseY);
// The top left corner of a top-level window of the size moved so that the window lies on
// the work area; where it is larger, its top left corner stays on it (the caption first).
POINT OnWorkArea(int x, int y, int width, int height);
// The window under a screen point within the top-level window `top` (itself where no
// child is there), as the mouse finds it when a host says which window it is in.
HWND WindowFromPointIn(HWND top, POINT screen);
// Whether the window takes the mouse and the keys: it and every window it lies in, up to
// its top-level window, are enabled (false for an unknown window). Asked when input is
// made and again when the thread takes it: input queued before the window was disabled (a
// modal dialog came over it, a choice disabled the control) never reaches it.
bool TakesInput(HWND hwnd);
// A window disabled gives up the mouse capture that it, or a window in it, holds, as on
// the desktop: the holder hears WM_CAPTURECHANGED, and the mouse goes back to the windows
// under it rather than to a holder that takes none of it.
void ReleaseCaptureWithin(HWND hwnd);
// Whether the window holds its thread's mouse capture: the release of a button is its
// even where it takes no other input, so that it can let the capture go.
bool HoldsCapture(HWND hwnd);
// Whether the window may take the focus: it and the child windows it lies in are enabled.
// Its top-level window's own state does not count: a window disabled under a modal dialog
// gets its focus back as it is activated again, which may come before its program enables
// it once the dialog has gone.
bool TakesFocus(HWND hwnd);
// A visible, enabled top-level window owned by `owner` (the modal dialog that takes
// the activation a disabled owner is given), null when none.
HWND EnabledPopupOf(HWND owner);
// A menu or a tooltip: a pop-up tool window without a caption. It never takes the keyboard.
bool IsMenuLike(const Window& w);
// Whether `owner` owns the window, itself or through the windows it owns (the lock held).
bool OwnedThrough(const Window* w, HWND owner);
// Of those, one that takes the activation (no menu or tooltip), else one `owner` owns
// through the windows it owns: the window a disabled owner waits for (a modal dialog, or
// a window its program opened over it); null when none.
HWND WindowInFrontOf(HWND owner);
// Whether a shown top-level window that `owner` owns is one of those `which` picks.
bool ShowsOwned(HWND owner, const std::function<bool(const Window&)>& which);
// The window a close from the desktop (the window manager's close box) waits for instead of
// reaching hwnd: while hwnd is disabled, or while a modal dialog or box that hwnd owns
// (itself or through the windows it owns) runs on its thread, the close would end it from
// inside that loop. The window to bring forward then (the innermost modal dialog or box of
// the thread, else the enabled window over hwnd), or hwnd itself when there is none; null
// when the close may reach hwnd.
HWND WindowACloseWaitsFor(HWND hwnd);
// A modal loop of `modal` (a dialog, message box or property sheet) starts: its owner and
// every other top-level window of its thread (menus, tooltips and the windows `modal` owns
// aside) wait disabled under it, also those an outer loop holds already, and a host keeps
// `modal` above them. `modal` itself, held by an outer loop as it was made, is let go.
void HoldWindowsUnder(HWND modal, HWND owner);
// A top-level window was made: it waits under each modal loop that runs as the windows
// there before it do.
void HoldNewWindow(HWND hwnd);
// The loop ended: each window no other loop holds takes the state it had as the first
// loop took it, or the last one its program asked for meanwhile. Idempotent.
void ReleaseWindowsUnder(HWND modal);
// A program's EnableWindow of a window held under a modal loop: its wish is kept for the
// loops' end, and the window stays disabled meanwhile; false for a window no loop holds.
// Call under Lock().
bool KeepHeldState(Window& w, bool enable);
// The window's style as its program sees it (GetWindowLongA): WS_DISABLED as it last asked
// for while a loop holds it, so that a style read, changed and set again keeps that wish.
// Call under Lock().
DWORD StyleAsAsked(const Window& w);
// A style its program sets (SetWindowLongA): for a held window, its WS_DISABLED is kept as
// the wish for the loops' end and the window stays disabled. Call under Lock().
DWORD KeepHeldStyle(Window& w, DWORD style);
// The innermost loop that holds the window and that a host shows, null when none. Call
// under Lock().
HWND InnermostHolder(const Window& w);
// Whether a modal loop that holds windows (a dialog, box or sheet) runs on the thread.
bool HoldingLoopRuns(DWORD thread);
// Enables or disables the window whatever a modal loop holds: the layer's own hold and
// its end. The window hears WM_ENABLE; false when it was enabled before.
bool SetWindowEnabled(HWND hwnd, bool enable);
// The owner a message box is given: the caller's owner where a person sees it, else the
// window whose action it tells of (the innermost top-level window whose procedure runs on
// the thread, where a person sees it and it takes input: F5 in a palette is the stage
// window's command), else the window the person acts in (the thread's active window), so
// that the box stands over that window, which waits disabled under it.
HWND ShownBoxOwner(HWND owner);
// Mouse input as UiInjectMouseMove/UiInjectMouseButton give it, found within `top`
// (null: among all top-level windows).
void InjectMouseMove(HWND top, int screenX, int screenY);
// The host saw the pointer leave our windows: it is over none of them until it moves in one
// again (GetCursorPos keeps the last place seen).
void PointerLeft();
bool PointerAway();
void InjectMouseButton(HWND top, int vk, bool down);
// A button let go where no window of ours is left to hear it (the window it was pressed
// in went): the button reads as up, and no window is told.
void LetGoOfMouseButton(int vk);
void InjectMouseWheel(HWND top, int delta);

}  // namespace ui

struct OPENFILENAMEA;
struct FileDialogAnswer;
namespace ui {
// The layer's file chooser, run modally on the calling thread; a cancel when no host
// shows windows.
FileDialogAnswer RunFileChooser(const OPENFILENAMEA& ofn, bool save);
// Whether a host pump is installed (a host shows the windows and a user can answer).
bool HostPumpInstalled();
// Whether this thread is the one that pumps the host (and so shows the windows).
bool OnHostPumpThread();
// The choosers' paths: where the last separator of a CP932 path is (npos: none; a
// backslash that is the second byte of a character does not count), a folder's parent (a root stays itself), and a name
// in a folder.
size_t LastSeparator(const std::string& path);
std::string ChooserParent(const std::string& folder);
std::string ChooserJoin(const std::string& folder, const std::string& name);
// The text of row `index` of a dialog's list box (or combo box).
std::string ListItemText(HWND dlg, WORD id, int index, bool combo = false);
}  // namespace ui

#include <cstdint>
namespace ui {
// ---- painting ----
// Each top-level window has one surface (0xFFRRGGBB, its client area); a window's
// BeginPaint draws into its own rectangle of it, clipped by its ancestors, and
// EndPaint hands the surface to the host. Children are painted after their parent.
HDC BeginWindowPaint(HWND hwnd);
// The window's own DC (GetDC and BeginPaint give the same one), aimed at its place.
HDC WindowDC(HWND hwnd);
// Something was drawn into the window's surface (handed to the host at the next flush:
// the places of the DCs handed out since the last flush, and of those still held).
void MarkPainted(HWND hwnd);
void EndWindowPaint(HWND hwnd, HDC dc);
void ForgetSurface(HWND hwnd);
// WM_SETICON and WM_GETICON of the default procedure.
LRESULT SetWindowIcon(HWND hwnd, WPARAM which, HICON icon);
LRESULT GetWindowIcon(HWND hwnd, WPARAM which);
// The icon of the window's class (null: none), and a destroyed icon that classes forget.
HICON ClassIconOf(HWND hwnd);
void ForgetClassIcon(HICON icon);
// A new top-level window of a class with an icon shows it on its host.
void ShowClassIcon(HWND hwnd);
// Hands the surfaces painted since the last call to the host (once a thread has no
// paint messages left, so a repaint of many windows is handed over once).
void FlushSurfaces();
// The theme's drawing on a paint DC (coordinates in the window's client area).
void ThemeFill(HDC dc, RECT r, std::uint32_t rgb);
void ThemeFrame(HDC dc, RECT r, std::uint32_t rgb, int width = 1);
// The disc inscribed in r (a radio button's ring and mark).
void ThemeDisc(HDC dc, RECT r, std::uint32_t rgb);
// Dotted focus rectangle.
void ThemeFocus(HDC dc, RECT r);
// Text in the dialog font at the current scale; returns its width. align: 0 left, 1 centre, 2 right
// within r (vertically centred).
int ThemeText(HDC dc, RECT r, const std::string& cp932, std::uint32_t rgb, int align);
int ThemeTextWidth(const std::string& cp932);
// Typed text (an edit's), drawn left-aligned and measured with spaces at least two fifths
// of the em wide: the face's own space (a quarter) all but vanishes before a glyph that
// reaches back over it ("Gap Jumper" read as "GapJumper").
int ThemeTypedText(HDC dc, RECT r, const std::string& cp932, std::uint32_t rgb);
int ThemeTypedTextWidth(const std::string& cp932);
int ThemeLineHeight();
// A label's text: "&X" marks X as the key that chooses it ("&&" is a plain "&"), and the
// part after a tab is a menu item's shortcut.
struct Label {
  std::string shown;    // without the "&" marks
  std::string accel;    // after the tab
  int mnemonicAt = -1;  // byte offset of the underlined character in `shown`
  char mnemonic = 0;    // upper case
};
Label LabelOf(const std::string& text);
// A label drawn as ThemeText draws a text, its marked character underlined (the shortcut
// after a tab is not drawn); returns its width.
int ThemeLabel(HDC dc, RECT r, const std::string& cp932, std::uint32_t rgb, int align);
// Text of several lines ("\n" or "\r\n" between them; with wrap, a line too wide for r is
// broken between characters) as one block centred vertically in r; returns its width.
// With `label`, each line is drawn as ThemeLabel draws it.
int ThemeTextLines(HDC dc, RECT r, const std::string& cp932, std::uint32_t rgb, int align, bool wrap,
                   bool label = false);
// An image of w x h pixels (0xAARRGGBB, alpha 0: transparent) at (x, y), each pixel
// drawn as a square of `zoom` pixels; gray: drawn in the light grey of disabled things.
void ThemeImage(HDC dc, int x, int y, const std::uint32_t* argb, int w, int h, int zoom, bool gray);
// A length of the theme at 100 %, at the current scale.
int ThemePx(int length);
// Registers a class of the common controls (arrow cursor, double clicks).
void RegisterControlClass(LPCSTR name, WNDPROC proc);
// Draws a standard control (false for a window of another class).
bool PaintStandardControl(HWND hwnd, HDC dc);
// The window under the mouse (hover marks).
HWND HotWindow();
}  // namespace ui

#include "platform/ui/modal_script.h"
namespace ui {
// ---- modal script ----
// The kind of the next modal loop the calling thread starts (message boxes and the
// choosers are dialogs to the dialog manager).
class ModalKindScope {
 public:
  explicit ModalKindScope(UiModalKind kind);
  ~ModalKindScope();
  ModalKindScope(const ModalKindScope&) = delete;
  ModalKindScope& operator=(const ModalKindScope&) = delete;

 private:
  UiModalKind saved_;
};
// Runs the test's script on a modal dialog loop that starts; an unexpected loop ends
// with IDCANCEL.
void RunModalScript(HWND window, HWND owner, WORD templateId);
// The script's choice for a popup menu; false when no script is installed.
bool RunModalMenuScript(HMENU menu, HWND owner, UINT& pick);

// ---- menus ----
// The height of the bar a top-level window shows above its client area (0: none).
int MenuBarHeight(HWND hwnd);
// The character a label marks with "&" (upper case; "&&" is a plain "&"), 0 for none.
char MnemonicOf(const std::string& label);
// The height of a bar laid out for a width: its rows of SM_CYMENU.
int BarHeight(HMENU bar, int width);
// Draws the window's bar into the top rows of its surface.
void PaintMenuBar(HWND top, HDC dc, int width);
// The default procedure's part: menu keys, clicks on the bar. True when handled.
bool MenuDefaultProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The window goes: its bar goes with it.
void ForgetWindowMenu(HWND hwnd, HMENU menu);
// A DC on the bar's rows of a top-level window's surface (null when it has no surface).
HDC MenuBarDC(HWND top);
}  // namespace ui
