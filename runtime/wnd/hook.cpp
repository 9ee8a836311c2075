#include "runtime/wnd/hook.h"

#include <cstring>

#include "platform/ui/controls.h"
#include "runtime/base/helpers.h"

HHOOK cHook::s_hHook = nullptr;
int cHook::s_bCtrl = 0;

bool cHook::Set(HWND hwnd, int ctrlFilter) {
  m_hWnd = hwnd;
  m_bCtrlFilter = ctrlFilter;
  SetPropA(hwnd, "cHook", this);
  if (!s_hHook) s_hHook = SetWindowsHookExA(WH_KEYBOARD, &cHook::HookProc, nullptr, GetCurrentThreadId());
  return s_hHook != nullptr;
}

bool cHook::IsHookKey(WPARAM key) {
  switch (static_cast<int>(key)) {
    case VK_SPACE:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_DELETE:
      return true;
    default:
      return key >= static_cast<WPARAM>(VK_F1) && key <= static_cast<WPARAM>(VK_F8);
  }
}

bool cHook::IsNavigationKey(WPARAM key) {
  switch (static_cast<int>(key)) {
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      return true;
    default:
      return false;
  }
}

void cHook::UnhookAll() {
  if (s_hHook) UnhookWindowsHookEx(s_hHook);
  s_hHook = nullptr;
}

namespace {

// Whether the input method of the window holds a composition; a missing input context
// is reported and counts as none.
bool Composing(HWND hwnd) {
  HIMC context = ImmGetContext(hwnd);
  if (!context) {
    ECErrorBoxf("Err ImmGetContext");
    return false;
  }
  bool composing = ImmGetCompositionStringA(context, GCS_COMPSTR, nullptr, 0) > 0;
  ImmReleaseContext(hwnd, context);
  return composing;
}

// Whether the focused control is a combo box (or its edit) with its list dropped: Enter and
// Esc then only close the list, and a copy of them must not also press the dialog's OK or
// Cancel.
bool ComboListDropped() {
  HWND focus = GetFocus();
  for (HWND w : {focus, focus ? GetParent(focus) : nullptr}) {
    char name[16] = {};
    if (!w || !GetClassNameA(w, name, sizeof name) || std::strcmp(name, WC_COMBOBOX) != 0) continue;
    return SendMessageA(w, CB_GETDROPPEDSTATE, 0, 0) != 0;
  }
  return false;
}

// Whether Ctrl is held as of this key: Ctrl's own press or release says so itself; any
// other key reads the thread's key state, which every key the thread took has set, also
// one that reached no window and so passed no hook.
int CtrlHeldAt(WPARAM key, LPARAM data) {
  if (key == static_cast<WPARAM>(VK_CONTROL)) return (static_cast<DWORD>(data) & 0x80000000u) ? 0 : 1;
  return GetKeyState(VK_CONTROL) < 0 ? 1 : 0;
}

// Whether a key pressed in the window opens its menu: a letter or digit with Alt (the key's
// context code) where the window has a menu bar.
bool OpensMenu(HWND window, WPARAM key, LPARAM data) {
  const bool alt = (static_cast<DWORD>(data) & 0x20000000u) != 0;
  const bool alnum = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
  return alt && alnum && GetMenu(window);
}

}  // namespace

LRESULT cHook::HookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code < 0 || code == HC_NOREMOVE) return CallNextHookEx(s_hHook, code, wParam, lParam);
  // The Ctrl-held flag follows the keys as the thread takes them, not only the ones this
  // hook saw: a Ctrl release dropped for a window that a modal dialog disabled would
  // otherwise leave every later key a Ctrl+key (list records cut or pasted, modeless
  // dialogs without their copies of the keys).
  s_bCtrl = CtrlHeldAt(wParam, lParam);
  HWND active = GetActiveWindow();
  auto* hook = static_cast<cHook*>(GetPropA(active, "cHook"));
  if (!hook || hook->m_hWnd != active) return CallNextHookEx(s_hHook, code, wParam, lParam);
  // A menu's keys are the menu's alone, and so is the key that opens it: a copy posted to the
  // window comes to the menu as a second press (the letter that opened a submenu chose that
  // submenu's item of the same letter, Return on a submenu chose its first item) or reaches
  // the window beside it (an arrow that moved the menu's choice scrolled the stage too).
  if (UiTracksMenu() || (!(static_cast<DWORD>(lParam) & 0x80000000u) && OpensMenu(active, wParam, lParam)))
    return CallNextHookEx(s_hHook, code, wParam, lParam);
  // A window that holds the focus itself (or whose controls hold none) gets the key as it
  // comes: a copy of it would be a second press. Only a navigation key still comes, since
  // the dialog manager takes it for its moves between controls before the window sees it.
  const HWND focus = GetFocus();
  const bool itself = !focus || focus == active;
  const bool copy = !(hook->m_bCtrlFilter && s_bCtrl) && !itself;
  if (static_cast<DWORD>(lParam) & 0x80000000u) {
    if (copy) PostMessageA(active, WM_KEYUP, wParam, lParam);
    return CallNextHookEx(s_hHook, code, wParam, lParam);
  }
  if (wParam == static_cast<WPARAM>(VK_RETURN) || wParam == static_cast<WPARAM>(VK_ESCAPE)) {
    if (ComboListDropped()) return CallNextHookEx(s_hHook, code, wParam, lParam);
    if (wParam == static_cast<WPARAM>(VK_RETURN) && Composing(active)) return CallNextHookEx(s_hHook, code, 13, lParam);
  } else if (wParam == static_cast<WPARAM>(VK_TAB)) {
    return CallNextHookEx(s_hHook, code, wParam, lParam);
  } else {
    bool composing = Composing(active);
    if (!composing && IsHookKey(wParam)) {
      if (!itself || IsNavigationKey(wParam)) PostMessageA(active, WM_HOOKKEY, wParam, lParam);
      return CallNextHookEx(s_hHook, code, wParam, lParam);
    }
  }
  if (copy) PostMessageA(active, WM_KEYDOWN, wParam, lParam);
  return CallNextHookEx(s_hHook, code, wParam, lParam);
}
