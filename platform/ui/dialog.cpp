#include "platform/ui/dialog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/ui/controls.h"
#include "platform/ui/menu.h"
#include "platform/ui/uiinternal.h"

using namespace ui;

namespace {

struct Resources {
  std::vector<std::pair<HINSTANCE, const UiResourceModule*>> modules;
};

Resources& R() {
  static Resources* r = new Resources;
  return *r;
}

const UiResourceModule* ModuleFor(HINSTANCE instance) {
  Guard g(Lock());
  const UiResourceModule* fallback = nullptr;
  for (auto& [inst, module] : R().modules) {
    if (inst == instance) return module;
    if (!inst) fallback = module;
  }
  if (!fallback && !R().modules.empty()) fallback = R().modules.front().second;
  return fallback;
}

Window* DialogOf(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && w->dialog ? w : nullptr;
}

// The modal dialogs whose loops run on this thread, the innermost last.
thread_local std::vector<HWND> t_modalDialogs;

bool IsButtonKind(HWND hwnd, DWORD kind) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  return w && SameName(w->className, WC_BUTTON) && (w->style & BS_TYPEMASK) == kind;
}

bool IsPushButton(HWND hwnd) { return IsButtonKind(hwnd, BS_PUSHBUTTON) || IsButtonKind(hwnd, BS_DEFPUSHBUTTON); }

LRESULT DlgCode(HWND hwnd, const MSG* msg) {
  return SendMessageA(hwnd, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg));
}

// The dialog's controls in tab order (children of the dialog and of its control
// parents, depth first).
void CollectControls(HWND parent, std::vector<HWND>& out) {
  Guard g(Lock());
  Window* w = Find(parent);
  if (!w) return;
  for (HWND c : w->children) {
    Window* cw = Find(c);
    if (!cw) continue;
    if (cw->exStyle & WS_EX_CONTROLPARENT) {
      CollectControls(c, out);
    } else {
      out.push_back(c);
    }
  }
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

// A control the focus may move to: shown, and neither it nor a control it lies in (a group
// of controls, a page) disabled.
bool Usable(HWND hwnd) {
  {
    Guard g(Lock());
    Window* w = Find(hwnd);
    if (!w || !(w->style & WS_VISIBLE)) return false;
  }
  return TakesFocus(hwnd);
}

bool Tabbable(HWND hwnd) { return (StyleOf(hwnd) & WS_TABSTOP) && Usable(hwnd); }

// Moves the focus to a control as the dialog manager does: an edit gets its text
// selected, a push button becomes the default one.
void FocusControl(HWND dialog, HWND control) {
  if (!control) return;
  SetFocus(control);
  if (DlgCode(control, nullptr) & DLGC_HASSETSEL) SendMessageA(control, EM_SETSEL, 0, -1);
  (void)dialog;
}

HWND FirstTabItem(HWND dialog) {
  std::vector<HWND> all;
  CollectControls(dialog, all);
  for (HWND c : all) {
    if (Tabbable(c)) return c;
  }
  return nullptr;
}

void ClickDefault(HWND dialog, WORD id) {
  HWND item = GetDlgItem(dialog, id);
  if (item && !IsWindowEnabled(item)) return;
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(item));
}

// A letter or digit typed in a dialog (with Alt, or where the focus takes no text) goes
// to the control whose text marks it with "&", searched from the one after the focus
// around the dialog: a push button is pressed; a check box or radio button takes the
// focus and is clicked; a label or group box gives the focus to the next tab stop after
// it, the control it names. False when no usable control has the mnemonic.
bool PressMnemonic(HWND dialog, HWND focus, int ch) {
  if (ch < 0 || ch > 0x7F || !std::isalnum(ch)) return false;
  const auto key = static_cast<char>(std::toupper(ch));
  std::vector<HWND> all;
  CollectControls(dialog, all);
  const auto n = static_cast<int>(all.size());
  const auto from = static_cast<int>(std::find(all.begin(), all.end(), focus) - all.begin());
  for (int step = 1; step <= n; ++step) {
    HWND c = all[static_cast<size_t>((from + step) % n)];
    if (!Usable(c) || !IsWindowVisible(c)) continue;  // not on a page that is hidden
    std::string text;
    DWORD style = 0;
    bool button = false, label = false;
    {
      Guard g(Lock());
      Window* w = Find(c);
      if (!w) continue;
      text = w->text;
      style = w->style;
      button = SameName(w->className, WC_BUTTON);
      label = SameName(w->className, WC_STATIC) && (style & SS_TYPEMASK) < SS_ICON && !(style & SS_NOPREFIX);
    }
    if ((!button && !label) || MnemonicOf(text) != key) continue;
    const DWORD kind = style & BS_TYPEMASK;
    if (label || kind == BS_GROUPBOX) {
      if (HWND next = GetNextDlgTabItem(dialog, c, FALSE)) FocusControl(dialog, next);
    } else if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON) {
      SendMessageA(c, BM_CLICK, 0, 0);
    } else {
      SetFocus(c);
      SendMessageA(c, BM_CLICK, 0, 0);
    }
    return true;
  }
  return false;
}

}  // namespace

void UiRegisterResources(HINSTANCE instance, const UiResourceModule* module) {
  Guard g(Lock());
  auto& ms = R().modules;
  ms.erase(std::remove_if(ms.begin(), ms.end(), [&](const auto& m) { return m.first == instance; }), ms.end());
  if (module) ms.emplace_back(instance, module);
}

const UiResourceModule* UiResourcesOf(HINSTANCE instance) { return ModuleFor(instance); }

namespace {
// The resource of a kind with the id a name holds (ids only: the scripts name none).
template <typename T>
const T* FindById(const T* table, std::size_t count, LPCSTR name) {
  if (!table || !IS_INTRESOURCE(name)) return nullptr;
  auto id = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
  for (std::size_t i = 0; i < count; ++i) {
    if (table[i].id == id) return &table[i];
  }
  return nullptr;
}
}  // namespace

const UiMenuTemplate* UiFindMenuTemplate(HINSTANCE instance, LPCSTR name) {
  const UiResourceModule* m = ModuleFor(instance);
  return m ? FindById(m->menus, m->menuCount, name) : nullptr;
}

const UiAccelTemplate* UiFindAccelTemplate(HINSTANCE instance, LPCSTR name) {
  const UiResourceModule* m = ModuleFor(instance);
  return m ? FindById(m->accelerators, m->acceleratorCount, name) : nullptr;
}

const UiDialogTemplate* UiFindDialogTemplate(HINSTANCE instance, LPCSTR name) {
  const UiResourceModule* m = ModuleFor(instance);
  return m ? FindById(m->dialogs, m->dialogCount, name) : nullptr;
}

const UiIconTemplate* UiFindIconTemplate(HINSTANCE instance, LPCSTR name) {
  const UiResourceModule* m = ModuleFor(instance);
  return m ? FindById(m->icons, m->iconCount, name) : nullptr;
}

int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
  const UiResourceModule* module = ModuleFor(instance);
  if (!module || !buffer || size <= 0) return 0;
  for (std::size_t i = 0; i < module->stringCount; ++i) {
    if (module->strings[i].id != id) continue;
    int n = std::min<int>(static_cast<int>(std::strlen(module->strings[i].text)), size - 1);
    std::memcpy(buffer, module->strings[i].text, static_cast<size_t>(n));
    buffer[n] = 0;
    return n;
  }
  buffer[0] = 0;
  return 0;
}

void UiDialogBaseUnits(LPCSTR, WORD pointSize, int* baseX, int* baseY) {
  // The average character width and the height of the dialog fonts at 96 dots per inch.
  int x = 6, y = 12;
  if (pointSize <= 8) {
    x = 6;
    y = 13;
  } else if (pointSize == 9) {
    x = 6;
    y = 12;
  } else if (pointSize <= 11) {
    x = 7;
    y = 15;
  } else {
    x = (pointSize * 4 / 3 + 1) / 2;
    y = pointSize * 4 / 3 + 1;
  }
  // The theme's scale enlarges dialogs with their font.
  int scale = UiGetScale();
  if (baseX) *baseX = x * scale / 100;
  if (baseY) *baseY = y * scale / 100;
}

LONG GetDialogBaseUnits() { return static_cast<LONG>(MAKELONG(8, 16)); }

BOOL MapDialogRect(HWND dialog, RECT* rect) {
  Guard g(Lock());
  Window* w = DialogOf(dialog);
  if (!w || !rect) return FALSE;
  int bx = w->dialog->baseX, by = w->dialog->baseY;
  rect->left = rect->left * bx / 4;
  rect->right = rect->right * bx / 4;
  rect->top = rect->top * by / 8;
  rect->bottom = rect->bottom * by / 8;
  return TRUE;
}

namespace ui {

LRESULT DialogClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefDlgProcA(hwnd, message, wParam, lParam);
}

void RegisterDialogClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DialogClassProc;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.lpszClassName = "#32770";
    RegisterClassA(&wc);
  });
}

DialogFrame FrameOfDialog(const UiDialogTemplate& dialog, int baseX, int baseY) {
  // The template gives the client size; the window grows by its frame.
  RECT r{0, 0, dialog.cx * baseX / 4, dialog.cy * baseY / 8};
  DWORD style = dialog.style & ~WS_VISIBLE;
  if (dialog.style & DS_MODALFRAME) style |= WS_DLGFRAME;
  const DWORD exStyle =
      dialog.exStyle | ((dialog.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0) | WS_EX_CONTROLPARENT;
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
  return DialogFrame{style, exStyle, SIZE{r.right - r.left, r.bottom - r.top}};
}

POINT OnWorkArea(int x, int y, int width, int height) {
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  return POINT{std::max<int>(work.left, std::min<int>(x, work.right - width)),
               std::max<int>(work.top, std::min<int>(y, work.bottom - height))};
}

}  // namespace ui

SIZE UiDialogWindowSize(const UiDialogTemplate& dialog) {
  int bx, by;
  UiDialogBaseUnits(dialog.fontFace, dialog.pointSize, &bx, &by);
  return FrameOfDialog(dialog, bx, by).size;
}

namespace {

// A top-level window a person sees: shown, not iconified, and not kept off the display.
bool ShownOnScreen(HWND hwnd) {
  if (!hwnd || !IsWindowVisible(hwnd) || IsIconic(hwnd)) return false;
  Guard g(Lock());
  const Window* w = Find(hwnd);
  return w && !w->offHost;
}

}  // namespace

HWND CreateDialogIndirectParamA(HINSTANCE instance, const UiDialogTemplate* dialog, HWND parent, DLGPROC proc,
                                LPARAM param) {
  if (!dialog) {
    SetLastError(1812);  // ERROR_RESOURCE_DATA_NOT_FOUND
    return nullptr;
  }
  RegisterDialogClass();
  int bx, by;
  UiDialogBaseUnits(dialog->fontFace, dialog->pointSize, &bx, &by);
  const DWORD style = dialog->style;
  const DialogFrame frame = FrameOfDialog(*dialog, bx, by);
  int x = dialog->x * bx / 4, y = dialog->y * by / 8;
  HWND owner = parent;
  if (!(style & WS_CHILD)) {
    POINT origin{0, 0};
    if (owner) ClientToScreen(owner, &origin);
    x += origin.x;
    y += origin.y;
  }
  const int w = frame.size.cx, h = frame.size.cy;
  if (style & DS_CENTER) {
    // Centred on its owner where a person sees the owner; else on the program's active
    // window, else on the screen's work area. An owner kept off the display (the editor's
    // frame, a dot far off the screen) would put the box off the screen.
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    RECT area = work;
    HWND centre = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    if (!ShownOnScreen(centre)) centre = GetActiveWindow();
    if (ShownOnScreen(centre)) GetWindowRect(centre, &area);
    x = area.left + ((area.right - area.left) - w) / 2;
    y = area.top + ((area.bottom - area.top) - h) / 2;
  }
  if ((style & DS_CENTER) || !(style & WS_CHILD)) {
    // A dialog of its own opens whole on the work area: one below or beside its owner
    // would otherwise put its buttons out of a person's reach.
    const POINT at = OnWorkArea(x, y, w, h);
    x = at.x;
    y = at.y;
  }
  HWND hwnd = CreateWindowExA(frame.exStyle, WC_DIALOG, dialog->caption ? dialog->caption : "", frame.style, x, y, w, h,
                              owner, nullptr, instance, nullptr);
  if (!hwnd) return nullptr;
  {
    Guard g(Lock());
    Window* win = Find(hwnd);
    win->dialog = std::make_unique<DialogData>();
    win->dialog->proc = proc;
    win->dialog->baseX = bx;
    win->dialog->baseY = by;
  }
  for (WORD i = 0; i < dialog->itemCount; ++i) {
    const UiDialogItem& item = dialog->items[i];
    HWND c = CreateWindowExA(item.exStyle, item.className, item.text ? item.text : "", item.style | WS_CHILD,
                             item.x * bx / 4, item.y * by / 8, item.cx * bx / 4, item.cy * by / 8, hwnd,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance, nullptr);
    if (!c) {
      DestroyWindow(hwnd);
      return nullptr;
    }
    if ((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && SameName(ClassNameOf(item.className), WC_BUTTON)) {
      Guard g(Lock());
      if (Window* win = Find(hwnd)) win->dialog->defId = item.id;
    }
  }
  HWND first = FirstTabItem(hwnd);
  LRESULT setFocus = SendMessageA(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  if (!IsWindow(hwnd)) return nullptr;
  // The procedure may have hidden or disabled controls as its rules say: the first tab stop
  // is looked up again, so that no hidden control takes the typing.
  if (setFocus) first = FirstTabItem(hwnd);
  // The control that gets the focus when the dialog is shown or activated: the first tab
  // stop, or the one the dialog procedure chose itself (it answered FALSE).
  HWND focus = GetFocus();
  HWND keep = setFocus ? first : (focus && IsChild(hwnd, focus) ? focus : nullptr);
  {
    Guard g(Lock());
    if (Window* win = Find(hwnd)) win->dialog->savedFocus = keep;
  }
  if (style & WS_VISIBLE) {
    ShowWindow(hwnd, SW_SHOW);
    if (setFocus && first) FocusControl(hwnd, first);
  }
  return hwnd;
}

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
  return CreateDialogIndirectParamA(instance, UiFindDialogTemplate(instance, templateName), parent, proc, param);
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, const UiDialogTemplate* dialog, HWND parent, DLGPROC proc,
                                LPARAM param) {
  if (!dialog) {
    SetLastError(1812);
    return -1;
  }
  HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
  UiDialogTemplate copy = *dialog;
  copy.style &= ~WS_VISIBLE;  // shown once the windows it holds are disabled
  HWND hwnd = CreateDialogIndirectParamA(instance, &copy, owner, proc, param);
  if (!hwnd) return -1;
  bool ended;
  {
    Guard g(Lock());
    ended = Find(hwnd)->dialog->ended;
  }
  // The owner and the thread's other windows wait under it.
  if (!ended) HoldWindowsUnder(hwnd, owner);
  HWND saved = nullptr;
  {
    Guard g(Lock());
    saved = Find(hwnd)->dialog->savedFocus;
  }
  if (!ended) {
    ShowWindow(hwnd, SW_SHOW);
    // The first tab stop gets the focus as Tab would give it; a control the procedure
    // chose keeps its selection.
    if (saved && IsWindow(saved) && GetFocus() != saved) SetFocus(saved);
    if (saved && saved == FirstTabItem(hwnd) && IsWindow(saved)) FocusControl(hwnd, saved);
  }
  t_modalDialogs.push_back(hwnd);
  if (!ended) RunModalScript(hwnd, owner, dialog->id);
  INT_PTR result = 0;
  bool quit = false;
  int quitCode = 0;
  for (;;) {
    {
      Guard g(Lock());
      Window* w = DialogOf(hwnd);
      if (!w) break;
      if (w->dialog->ended) break;
    }
    MSG msg;
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) {
      quit = true;
      quitCode = static_cast<int>(msg.wParam);
      break;
    }
    if (got < 0) break;
    if (!IsDialogMessageA(hwnd, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  std::erase(t_modalDialogs, hwnd);
  {
    Guard g(Lock());
    if (Window* w = DialogOf(hwnd)) result = w->dialog->result;
  }
  // Those still held where the loop ended otherwise (a quit, the dialog destroyed).
  ReleaseWindowsUnder(hwnd);
  if (IsWindow(hwnd)) {
    HWND active = GetActiveWindow();
    DestroyWindow(hwnd);
    if (owner && IsWindow(owner) && (active == hwnd || !GetActiveWindow()) && IsWindowVisible(owner)) {
      SetActiveWindow(owner);
    }
  }
  if (quit) PostQuitMessage(quitCode);  // the program's loop sees it too
  return result;
}

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
  return DialogBoxIndirectParamA(instance, UiFindDialogTemplate(instance, templateName), parent, proc, param);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  {
    Guard g(Lock());
    Window* w = DialogOf(dialog);
    if (!w) return FALSE;
    w->dialog->ended = true;
    w->dialog->result = result;
  }
  // The windows it held come back first, so that hiding the dialog activates its owner.
  ReleaseWindowsUnder(dialog);
  ShowWindow(dialog, SW_HIDE);
  // The modal loop may be waiting for a message: give it one, as the system does.
  PostMessageA(dialog, WM_NULL, 0, 0);
  return TRUE;
}

void UiCancelModalDialogs() {
  const std::vector<HWND> running = t_modalDialogs;
  for (auto it = running.rbegin(); it != running.rend(); ++it) {
    const HWND dialog = *it;
    const auto ended = [dialog] {
      Guard g(Lock());
      Window* w = DialogOf(dialog);
      return !w || w->dialog->ended;
    };
    if (ended()) continue;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    if (!ended()) EndDialog(dialog, IDCANCEL);
  }
}

namespace {

// Whether a dialog's modal loop still runs: it was not ended.
bool RunsModal(HWND dialog) {
  Guard g(Lock());
  const Window* w = DialogOf(dialog);
  return w && !w->dialog->ended && !w->destroying;
}

// Whether `owner` owns the window, itself or through the windows it owns.
bool OwnsThrough(HWND owner, HWND hwnd) {
  Guard g(Lock());
  return OwnedThrough(Find(hwnd), owner);
}

// Whether a person acts in the top-level window: it is seen, enabled and not going.
bool ActsIn(HWND top) {
  if (!ShownOnScreen(top) || !IsWindowEnabled(top)) return false;
  Guard g(Lock());
  const Window* w = Find(top);
  return w && !w->destroying;
}

// The thread's active window where it is one a person acts in; else null.
HWND ActingWindow() {
  HWND active = GetActiveWindow();
  return ActsIn(active) ? active : nullptr;
}

// The innermost top-level window whose procedure runs on the thread, where a person acts
// in it: the window whose command or input the code that runs now answers; else null.
HWND AnsweringWindow() {
  const std::vector<HWND> running = RunningWindows();
  for (auto it = running.rbegin(); it != running.rend(); ++it) {
    const HWND top = GetAncestor(*it, GA_ROOT);
    if (ActsIn(top)) return top;
  }
  return nullptr;
}

}  // namespace

bool UiModalDialogRuns() {
  return std::any_of(t_modalDialogs.begin(), t_modalDialogs.end(), [](HWND dialog) { return RunsModal(dialog); }) ||
         HoldingLoopRuns(GetCurrentThreadId()) || UiTracksMenu();
}

namespace ui {

HWND WindowACloseWaitsFor(HWND hwnd) {
  HWND innermost = nullptr;
  bool owned = false;
  for (HWND dialog : t_modalDialogs) {
    if (!RunsModal(dialog)) continue;
    innermost = dialog;
    owned = owned || OwnsThrough(hwnd, dialog);
  }
  if (!owned && IsWindowEnabled(hwnd)) return nullptr;
  if (innermost && innermost != hwnd) return innermost;
  if (HWND popup = WindowInFrontOf(hwnd)) return popup;
  // Disabled by its program while another window of it is used (a data window of the
  // editor's): that window, where the person acts in it.
  HWND acting = ActingWindow();
  return acting ? acting : hwnd;
}

HWND ShownBoxOwner(HWND owner) {
  if (!owner) return owner;
  // A minimised owner is one a person sees again: its box comes back with it.
  const HWND top = GetAncestor(owner, GA_ROOT);
  if (IsWindowVisible(top)) {
    Guard g(Lock());
    const Window* w = Find(top);
    if (w && !w->offHost) return owner;
  }
  HWND acting = AnsweringWindow();
  if (!acting) acting = ActingWindow();
  return acting ? acting : owner;
}

}  // namespace ui

LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DLGPROC proc = nullptr;
  {
    Guard g(Lock());
    Window* w = DialogOf(dialog);
    if (w) {
      proc = w->dialog->proc;
      w->dialog->msgResult = 0;
    }
  }
  if (proc) {
    INT_PTR handled = proc(dialog, message, wParam, lParam);
    if (handled) {
      switch (message) {
        case WM_INITDIALOG:
        case WM_GETDLGCODE:
          return handled;
        default: {
          Guard g(Lock());
          Window* w = DialogOf(dialog);
          return w ? w->dialog->msgResult : 0;
        }
      }
    }
    if (message == WM_INITDIALOG) return FALSE;
  }
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_CLOSE: {
      // The close box: the dialog's Cancel, when it can be pressed.
      HWND cancel = GetDlgItem(dialog, IDCANCEL);
      if (cancel && !IsWindowEnabled(cancel)) return 0;
      PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_ACTIVATE: {
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(dialog, focus)) {
          Guard g(Lock());
          if (Window* w = DialogOf(dialog)) w->dialog->savedFocus = focus;
        }
        return 0;
      }
      HWND saved = nullptr;
      {
        Guard g(Lock());
        if (Window* w = DialogOf(dialog)) saved = w->dialog->savedFocus;
      }
      // A control disabled or hidden meanwhile gives the focus to the first one that takes it.
      if (!saved || !IsWindow(saved) || !Usable(saved)) saved = FirstTabItem(dialog);
      if (saved) {
        SetFocus(saved);
      } else {
        SetFocus(dialog);
      }
      return 0;
    }
    case WM_SETFOCUS: {
      HWND first = FirstTabItem(dialog);
      if (first) SetFocus(first);
      return 0;
    }
    case DM_GETDEFID: {
      Guard g(Lock());
      Window* w = DialogOf(dialog);
      return w ? static_cast<LRESULT>(MAKELONG(w->dialog->defId, DC_HASDEFID)) : 0;
    }
    case DM_SETDEFID: {
      Guard g(Lock());
      if (Window* w = DialogOf(dialog)) w->dialog->defId = static_cast<WORD>(wParam);
      return TRUE;
    }
    case WM_NEXTDLGCTL: {
      HWND target;
      if (LOWORD(lParam)) {
        target = reinterpret_cast<HWND>(wParam);
      } else {
        target = GetNextDlgTabItem(dialog, GetFocus(), wParam ? TRUE : FALSE);
      }
      if (target) FocusControl(dialog, target);
      return 0;
    }
    case WM_GETDLGCODE:
      return 0;
    default:
      return DefWindowProcA(dialog, message, wParam, lParam);
  }
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> all;
  CollectControls(dialog, all);
  if (all.empty()) return nullptr;
  auto n = static_cast<int>(all.size());
  int start = -1;
  for (int i = 0; i < n; ++i) {
    if (all[static_cast<size_t>(i)] == control) start = i;
  }
  if (start < 0) start = previous ? 0 : n - 1;
  for (int step = 1; step <= n; ++step) {
    int i = ((start + (previous ? -step : step)) % n + n) % n;
    if (Tabbable(all[static_cast<size_t>(i)])) return all[static_cast<size_t>(i)];
  }
  return Tabbable(control) ? control : nullptr;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> all;
  CollectControls(dialog, all);
  auto it = std::find(all.begin(), all.end(), control);
  if (it == all.end()) return nullptr;
  // The group: from the control with WS_GROUP at or before this one up to the next.
  auto first = it;
  while (first != all.begin() && !(StyleOf(*first) & WS_GROUP)) --first;
  auto last = it + 1;
  while (last != all.end() && !(StyleOf(*last) & WS_GROUP)) ++last;
  std::vector<HWND> group(first, last);
  auto n = static_cast<int>(group.size());
  auto pos = static_cast<int>(std::find(group.begin(), group.end(), control) - group.begin());
  for (int step = 1; step <= n; ++step) {
    int i = ((pos + (previous ? -step : step)) % n + n) % n;
    if (Usable(group[static_cast<size_t>(i)])) return group[static_cast<size_t>(i)];
  }
  return control;
}

BOOL IsDialogMessageA(HWND dialog, MSG* msg) {
  if (!msg || !dialog) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  if (msg->message == WM_KEYDOWN) {
    auto vk = static_cast<int>(msg->wParam);
    HWND focus = GetFocus();
    LRESULT code = focus ? DlgCode(focus, msg) : 0;
    switch (vk) {
      case VK_TAB:
        if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) break;
        SendMessageA(dialog, WM_NEXTDLGCTL, GetKeyState(VK_SHIFT) < 0 ? 1 : 0, 0);
        return TRUE;
      case VK_LEFT:
      case VK_UP:
      case VK_RIGHT:
      case VK_DOWN: {
        if (!focus || (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS))) break;
        HWND next = GetNextDlgGroupItem(dialog, focus, vk == VK_LEFT || vk == VK_UP);
        if (next && next != focus) {
          SetFocus(next);
          if ((DlgCode(next, nullptr) & DLGC_RADIOBUTTON) && IsButtonKind(next, BS_AUTORADIOBUTTON)) {
            SendMessageA(next, BM_CLICK, 0, 0);
          }
        }
        return TRUE;
      }
      case VK_RETURN: {
        if (code & DLGC_WANTALLKEYS) break;
        if (focus && IsPushButton(focus) && IsWindowEnabled(focus)) {
          ClickDefault(dialog, static_cast<WORD>(GetDlgCtrlID(focus)));
        } else {
          LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
          ClickDefault(dialog, HIWORD(static_cast<DWORD_PTR>(def)) == DC_HASDEFID ? LOWORD(def) : IDOK);
        }
        return TRUE;
      }
      case VK_ESCAPE: {
        if (code & DLGC_WANTALLKEYS) break;
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel)) return TRUE;
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return TRUE;
      }
      default:
        break;
    }
  } else if (msg->message == WM_CHAR || msg->message == WM_SYSCHAR) {
    auto ch = static_cast<int>(msg->wParam);
    HWND focus = GetFocus();
    LRESULT code = focus ? DlgCode(focus, msg) : 0;
    // The characters of the keys the dialog took above go nowhere else.
    if ((ch == '\t' && !(code & (DLGC_WANTTAB | DLGC_WANTALLKEYS))) ||
        ((ch == '\r' || ch == 27) && !(code & DLGC_WANTALLKEYS))) {
      return TRUE;
    }
    // A mnemonic: with Alt always, without it where the focus does not take the text.
    const bool typed = msg->message == WM_CHAR && (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS));
    if (!typed && PressMnemonic(dialog, focus, ch)) return TRUE;
  }
  TranslateMessage(msg);
  DispatchMessageA(msg);
  return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
  Guard g(Lock());
  Window* w = Find(dialog);
  if (!w) return nullptr;
  for (HWND c : w->children) {
    Window* cw = Find(c);
    if (cw && static_cast<WORD>(cw->id) == static_cast<WORD>(id)) return c;
  }
  SetLastError(1421);  // ERROR_CONTROL_ID_NOT_FOUND
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  return w && (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SendMessageA(item, message, wParam, lParam) : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SetWindowTextA(item, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) {
    if (buffer && size > 0) buffer[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowTextA(item, buffer, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  char text[16];
  if (isSigned) {
    std::snprintf(text, sizeof(text), "%d", static_cast<int>(value));
  } else {
    std::snprintf(text, sizeof(text), "%u", value);
  }
  return SetDlgItemTextA(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  char text[64];
  GetDlgItemTextA(dialog, id, text, sizeof(text));
  char* end = nullptr;
  long long v = std::strtoll(text, &end, 10);
  bool ok = end && end != text && *end == 0 && (isSigned || v >= 0);
  if (translated) *translated = ok ? TRUE : FALSE;
  return ok ? static_cast<UINT>(v) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) return FALSE;
  SendMessageA(item, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  return item ? static_cast<UINT>(SendMessageA(item, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  for (int id = firstId; id <= lastId; ++id) {
    HWND item = GetDlgItem(dialog, id);
    if (item) SendMessageA(item, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}
