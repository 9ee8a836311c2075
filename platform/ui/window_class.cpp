// Window classes: registration, and what a window takes from its class.

#include <algorithm>
#include <cstring>

#include "platform/ui/controls.h"
#include "platform/ui/windowparts.h"

namespace ui {

// Keeps the table of window classes and finds entries in it by name or atom. ClassNameOf turns
// either form into a name, and FindClass compares it with each entry through SameName.
// RegisterClassA fills the larger structure and leaves the checks and the entry to
// RegisterClassExA. A window keeps its class's name, not a pointer; a pointer from FindClass leads
// into the table, so use it only under Lock() and before classes are added or removed.
WindowClass* FindClass(const std::string& name) {
  for (auto& c : S().classes) {
    if (SameName(c.name, name)) return &c;
  }
  return nullptr;
}

// Ignores case for A to Z only, whatever the locale: "BUTTON" equals "button", while other bytes
// must match exactly.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Call under Lock(), as an atom is looked up in the class table. Null gives an empty name, and an
// unknown atom gives its number, such as "#49999".
std::string ClassNameOf(LPCSTR name) {
  if (!name) return {};
  if (IS_INTRESOURCE(name)) {
    auto atom = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name));
    // 0x8002 is 32770, the fixed atom of the dialog class.
    if (atom == 0x8002) return "#32770";
    for (auto& c : S().classes) {
      if (c.atom == atom) return c.name;
    }
    return "#" + std::to_string(atom);
  }
  return name;
}

HICON ClassIconOf(HWND hwnd) {
  Guard g(Lock());
  const Window* w = Find(hwnd);
  const WindowClass* c = w ? FindClass(w->className) : nullptr;
  return c ? c->icon : nullptr;
}

void ForgetClassIcon(HICON icon) {
  Guard g(Lock());
  for (WindowClass& c : S().classes) {
    // Several classes may share one icon, so the loop does not stop at the first match.
    if (c.icon == icon) c.icon = nullptr;
  }
}

}  // namespace ui

using namespace ui;

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Held from the search for a duplicate to the push_back, so that two threads cannot both
  // register one name.
  Guard g(Lock());
  std::string name = ClassNameOf(wc->lpszClassName);
  if (FindClass(name)) {
    SetLastError(1410);  // ERROR_CLASS_ALREADY_EXISTS
    return 0;
  }
  WindowClass c;
  c.name = name;
  c.atom = S().nextAtom++;
  c.style = wc->style;
  c.proc = wc->lpfnWndProc;
  c.cbWndExtra = wc->cbWndExtra;
  c.instance = wc->hInstance;
  c.background = wc->hbrBackground;
  c.cursor = wc->hCursor;
  // hIconSm is the last field, and is read only when cbSize says the caller's structure reaches
  // that far.
  c.icon = wc->hIcon ? wc->hIcon : (wc->cbSize >= sizeof(WNDCLASSEXA) ? wc->hIconSm : nullptr);
  S().classes.push_back(c);
  return c.atom;
}

ATOM RegisterClassA(const WNDCLASSA* wc) {
  // Checked here because the fields are read before RegisterClassExA can make its own checks.
  if (!wc) return 0;
  WNDCLASSEXA ex{sizeof(WNDCLASSEXA), wc->style,        wc->lpfnWndProc,   wc->cbClsExtra,
                 wc->cbWndExtra,      wc->hInstance,    wc->hIcon,         wc->hCursor,
                 wc->hbrBackground,   wc->lpszMenuName, wc->lpszClassName, nullptr};
  return RegisterClassExA(&ex);
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
  Guard g(Lock());
  std::string name = ClassNameOf(className);
  // Windows find their class by name, for its icon for example, so it must stay while one of them
  // exists.
  for (auto& [h, w] : S().windows) {
    if (SameName(w->className, name)) return FALSE;  // windows of the class still exist
  }
  auto& cs = S().classes;
  auto it = std::find_if(cs.begin(), cs.end(), [&](const WindowClass& c) { return SameName(c.name, name); });
  if (it == cs.end()) return FALSE;
  cs.erase(it);
  return TRUE;
}

BOOL GetClassInfoA(HINSTANCE, LPCSTR className, WNDCLASSA* wc) {
  // Lets a program ask about a standard control before it has created any window.
  UiRegisterStandardControls();
  Guard g(Lock());
  WindowClass* c = FindClass(ClassNameOf(className));
  if (!c || !wc) return FALSE;
  *wc =
      WNDCLASSA{c->style, c->proc, 0, c->cbWndExtra, c->instance, c->icon, nullptr, c->background, nullptr, className};
  return TRUE;
}

int GetClassNameA(HWND hwnd, LPSTR buffer, int size) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  if (!w || !buffer || size <= 0) return 0;
  // Leaves room for the closing zero, which the result does not count: "Button" with a size of 5
  // gives "Butt" and returns 4.
  int n = std::min<int>(static_cast<int>(w->className.size()), size - 1);
  std::memcpy(buffer, w->className.data(), static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}
