// What a window holds for its program: its longs (procedure, styles, id, user data, a
// dialog's extra words), named properties and text.

#include "platform/ui/windowparts.h"

using namespace ui;

namespace {
// Reads and writes the values kept in a window's record, which is looked up and used under Lock().
// Longs are picked by index; an index outside the common ones falls through to the dialog's words,
// and ReadExtra reports through ok whether it was one of them. Properties are a map by name. Text
// is not touched here: it goes by message, so that a window's own procedure can answer for it.
template <typename T>
T ReadExtra(const Window& w, int index, bool* ok) {
  *ok = false;
  if (!w.dialog) return 0;
  *ok = true;
  if (index == DWLP_MSGRESULT) return static_cast<T>(w.dialog->msgResult);
  if (index == DWLP_DLGPROC) return static_cast<T>(reinterpret_cast<LONG_PTR>(w.dialog->proc));
  if (index == DWLP_USER) return static_cast<T>(w.dialog->user);
  *ok = false;
  return 0;
}
}  // namespace

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(w->style & WS_CHILD ? w->parent : w->owner);
    case GWLP_ID:
      return static_cast<LONG_PTR>(w->id);
    case GWL_STYLE:
      // A window held by a modal loop shows the WS_DISABLED its program last asked for, not the
      // one the hold put on it.
      return static_cast<LONG>(StyleAsAsked(*w));
    case GWL_EXSTYLE:
      return static_cast<LONG>(w->exStyle);
    case GWLP_USERDATA:
      return w->userData;
    default: {
      bool ok;
      LONG_PTR v = ReadExtra<LONG_PTR>(*w, index, &ok);
      if (!ok) SetLastError(1413);  // ERROR_INVALID_INDEX
      return v;
    }
  }
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  // Read before the write, and it also sets the last error for a bad handle or index, so the early
  // returns below set none.
  LONG_PTR old = GetWindowLongPtrA(hwnd, index);
  bool styleChanged = false;
  {
    Guard g(Lock());
    Window* w = Find(hwnd);
    if (!w) return 0;
    switch (index) {
      case GWLP_WNDPROC:
        w->proc = reinterpret_cast<WNDPROC>(value);
        break;
      case GWLP_HINSTANCE:
        w->instance = reinterpret_cast<HINSTANCE>(value);
        break;
      case GWLP_HWNDPARENT:
        // A child keeps its parent: the value is dropped, yet the call still returns the old one.
        if (!(w->style & WS_CHILD)) w->owner = reinterpret_cast<HWND>(value);
        break;
      case GWLP_ID:
        w->id = static_cast<UINT_PTR>(value);
        break;
      case GWL_STYLE:
        // A window held under a modal loop stays disabled; its WS_DISABLED waits for the
        // loop's end as an EnableWindow would.
        w->style = KeepHeldStyle(*w, static_cast<DWORD>(value));
        styleChanged = true;
        break;
      case GWL_EXSTYLE:
        w->exStyle = static_cast<DWORD>(value);
        break;
      case GWLP_USERDATA:
        w->userData = value;
        break;
      default:
        if (!w->dialog) return 0;
        if (index == DWLP_MSGRESULT) w->dialog->msgResult = value;
        if (index == DWLP_DLGPROC) w->dialog->proc = reinterpret_cast<DLGPROC>(value);
        if (index == DWLP_USER) w->dialog->user = value;
        break;
    }
  }
  (void)styleChanged;
  // A host shows a topmost pop-up over the whole display.
  if (index == GWL_STYLE || index == GWL_EXSTYLE) ReportWindowChanged(hwnd);
  return old;
}

LONG GetWindowLongA(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrA(hwnd, index)); }
LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
  return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, value));
}

BOOL SetPropA(HWND hwnd, LPCSTR name, HANDLE data) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  if (!w || !name) return FALSE;
  // Setting a name again replaces its value. A null value reads back from GetPropA just as a
  // missing name does.
  w->props[name] = data;
  return TRUE;
}

HANDLE GetPropA(HWND hwnd, LPCSTR name) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(name);
  return it == w->props.end() ? nullptr : it->second;
}

HANDLE RemovePropA(HWND hwnd, LPCSTR name) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(name);
  if (it == w->props.end()) return nullptr;
  // Copied first, since erasing the entry ends the iterator's life.
  HANDLE data = it->second;
  w->props.erase(it);
  return data;
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  if (!IsWindow(hwnd)) return FALSE;
  return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Leaves an empty string in the buffer should nothing answer the message.
  buffer[0] = 0;
  // The size counts the closing zero: with size 5, the default procedure copies "wind" of "window"
  // and returns 4.
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd) { return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0)); }
