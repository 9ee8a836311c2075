// The windows a program shows on an X display, as a window manager sees them, for
// whole-program tests under Xvfb; and waiting on a state with a deadline. Include after
// the program's headers: Xlib's macros (None, Status, ...) clash with names there.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace xwin {

// A window's title as the window manager reads it (UTF-8).
inline std::string TitleOf(Display* d, Window w) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  const Atom name = XInternAtom(d, "_NET_WM_NAME", False);
  if (XGetWindowProperty(d, w, name, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after, &data) ==
          Success &&
      data) {
    title.assign(reinterpret_cast<char*>(data), count);
  }
  if (data) XFree(data);
  return title;
}

// A window's title as a window manager that reads only WM_NAME shows it (UTF-8): a plain
// string is Latin-1, compound text and the like are decoded by Xlib.
inline std::string LegacyTitleOf(Display* d, Window w) {
  XTextProperty property{};
  if (!XGetWMName(d, w, &property) || !property.value) return {};
  std::string title;
  if (property.encoding == XA_STRING) {
    for (unsigned long i = 0; i < property.nitems; ++i) {
      const unsigned char c = property.value[i];
      if (c < 0x80) {
        title += static_cast<char>(c);
      } else {
        title += static_cast<char>(0xC0 | (c >> 6));
        title += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
  } else {
    char** list = nullptr;
    int count = 0;
    if (Xutf8TextPropertyToTextList(d, &property, &list, &count) >= Success && count > 0) title = list[0];
    if (list) XFreeStringList(list);
  }
  XFree(property.value);
  return title;
}

// The shown window of a title anywhere in the tree (a window manager puts its frames
// between the root and the program's windows); 0 when none is shown.
inline Window FindShown(Display* d, Window under, const std::string& title) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, under, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
    if (TitleOf(d, children[i]) == title) {
      found = children[i];
    } else {
      found = FindShown(d, children[i], title);
    }
  }
  if (children) XFree(children);
  return found;
}

// Waits until test holds or ms have passed.
inline bool WaitUntil(int ms, const std::function<bool()>& test) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    if (test()) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// The window manager's close box of a program's window, as a click on it sends it.
inline void CloseBox(Display* d, Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XFlush(d);
}

}  // namespace xwin
