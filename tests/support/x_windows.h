// The windows a program shows on an X display, as a window manager sees them, for
// whole-program tests under Xvfb. Include after the program's headers: Xlib's macros
// (None, Status, ...) clash with names there.
#pragma once

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/wait_until.h"

namespace xwin {

// While one lives, a protocol error of the display (a window that went while a question
// about it was on its way, as a menu or a box closes) is no fault of the test's: Xlib's
// handler, which would end the process, is put aside. The errors of the questions asked
// meanwhile are all in before it goes.
class ErrorsIgnored {
 public:
  explicit ErrorsIgnored(Display* d)
      : display_(d), before_(XSetErrorHandler([](Display*, XErrorEvent*) { return 0; })) {}
  ~ErrorsIgnored() {
    XSync(display_, False);
    XSetErrorHandler(before_);
  }
  ErrorsIgnored(const ErrorsIgnored&) = delete;
  ErrorsIgnored& operator=(const ErrorsIgnored&) = delete;

 private:
  Display* display_;
  XErrorHandler before_;
};

// The root window's child that holds a window (its frame under a window manager; the
// window itself where it is a child of the root); 0 when the display does not know it.
inline Window TopLevelOf(Display* d, Window window) {
  for (;;) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, window, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    if (parent == root || parent == 0) return window;
    window = parent;
  }
}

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

// The shown windows of a title anywhere in the tree (a window manager puts its frames
// between the root and the program's windows), each handed to found until it answers true
// (a window of the title is not looked into); true when one did.
inline bool VisitShown(Display* d, Window under, const std::string& title, const std::function<bool(Window)>& found) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, under, &root, &parent, &children, &count)) return false;
  bool done = false;
  for (unsigned i = 0; i < count && !done; ++i) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
    done = TitleOf(d, children[i]) == title ? found(children[i]) : VisitShown(d, children[i], title, found);
  }
  if (children) XFree(children);
  return done;
}

// The shown window of a title; 0 when none is shown.
inline Window FindShown(Display* d, Window under, const std::string& title) {
  Window shown = 0;
  VisitShown(d, under, title, [&shown](Window w) {
    shown = w;
    return true;
  });
  return shown;
}

// How many windows of a title are shown.
inline int CountShown(Display* d, Window under, const std::string& title) {
  int shown = 0;
  VisitShown(d, under, title, [&shown](Window) {
    ++shown;
    return false;
  });
  return shown;
}

// A shown top-level window (a child of the root; under a window manager, its frame) and
// where it stands.
struct TopWindow {
  Window window = 0;
  int x = 0, y = 0, width = 0, height = 0;
};

// The shown top-level windows, from the bottom of the stack to its top. A window that
// goes between the listing and the question about it (a menu or a box closing) is left
// out: the error the server answers for it is not the test's fault, so Xlib's handler,
// which would end the process, is put aside for the questions.
inline std::vector<TopWindow> ShownTopWindows(Display* d) {
  std::vector<TopWindow> shown;
  Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, root, &root, &parent, &children, &count)) return shown;
  {
    const ErrorsIgnored ignored(d);
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes a{};
      if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable)
        shown.push_back(TopWindow{children[i], a.x, a.y, a.width, a.height});
    }
  }
  if (children) XFree(children);
  return shown;
}

// Where a window (or the frame that holds it) stands in the stack of shown top-level
// windows, from the bottom; -1 when it is not shown.
inline int StackPlace(Display* d, Window w) {
  Window top = 0;
  {
    const ErrorsIgnored ignored(d);
    top = TopLevelOf(d, w);
  }
  const std::vector<TopWindow> shown = ShownTopWindows(d);
  for (size_t i = 0; i < shown.size(); ++i) {
    if (shown[i].window == top) return static_cast<int>(i);
  }
  return -1;
}

// Whether a shown top-level window is of a type the program marked for the window manager
// (_NET_WM_WINDOW_TYPE_POPUP_MENU, ..._TOOLTIP).
inline bool HasWindowType(Display* d, Window w, const char* typeName) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool has = false;
  const ErrorsIgnored ignored(d);
  if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), 0, 16, False, XA_ATOM, &type, &format,
                         &count, &after, &data) == Success &&
      data && format == 32) {
    const Atom wanted = XInternAtom(d, typeName, False);
    const Atom* types = reinterpret_cast<const Atom*>(data);
    has = std::find(types, types + count, wanted) != types + count;
  }
  if (data) XFree(data);
  return has;
}

// Whether a shown top-level window is a dropped menu: the program marks its menus as pop-up
// menus for the window manager. Other windows that show meanwhile (a palette that opens
// late, a tooltip) are not taken for one.
inline bool IsPopupMenu(Display* d, Window w) { return HasWindowType(d, w, "_NET_WM_WINDOW_TYPE_POPUP_MENU"); }

// Whether a shown top-level window is a tooltip (a button's tip where the pointer rests).
inline bool IsTooltip(Display* d, Window w) { return HasWindowType(d, w, "_NET_WM_WINDOW_TYPE_TOOLTIP"); }

// Whether a menu shows that was not among the windows listed before.
inline bool NewMenuShown(Display* d, const std::vector<Window>& before) {
  for (const TopWindow& w : ShownTopWindows(d)) {
    if (std::find(before.begin(), before.end(), w.window) == before.end() && IsPopupMenu(d, w.window)) return true;
  }
  return false;
}

// The shown top-level window that passes test, the topmost one or, with lowest, the one
// lowest in the stack; false when none does.
inline bool FindTopWindow(Display* d, const std::function<bool(const TopWindow&)>& test, TopWindow& found,
                          bool lowest = false) {
  std::vector<TopWindow> shown = ShownTopWindows(d);
  if (!lowest) std::reverse(shown.begin(), shown.end());
  for (const TopWindow& w : shown) {
    if (test(w)) {
      found = w;
      return true;
    }
  }
  return false;
}

// The window manager's close box of a program's window, as a click on it sends it.
inline void CloseBox(Display* d, Window w);

// Every top-level window asked to close, as a window manager asks them.
inline void CloseTopWindows(Display* d) {
  Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, root, &root, &parent, &children, &count)) return;
  for (unsigned i = 0; i < count; ++i) CloseBox(d, children[i]);
  if (children) XFree(children);
}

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

// A client of its own on the display that hears its bell: the keyboard extension's bell
// notices, one for each ring of any client's. Not Listening() where the display cannot be
// opened or has no such extension.
class BellListener {
 public:
  explicit BellListener(const std::string& name) {
    int error = 0, major = XkbMajorVersion, minor = XkbMinorVersion, reason = 0;
    display_ = XkbOpenDisplay(const_cast<char*>(name.c_str()), &event_, &error, &major, &minor, &reason);
    if (!display_) return;
    XkbSelectEvents(display_, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    XSync(display_, False);
  }
  ~BellListener() {
    if (display_) XCloseDisplay(display_);
  }
  BellListener(const BellListener&) = delete;
  BellListener& operator=(const BellListener&) = delete;
  bool Listening() const { return display_ != nullptr; }
  // The rings heard since it opened, with those that came meanwhile.
  int Heard() {
    while (display_ && XPending(display_) > 0) {
      XEvent e{};
      XNextEvent(display_, &e);
      if (e.type == event_ && reinterpret_cast<XkbEvent*>(&e)->any.xkb_type == XkbBellNotify) ++heard_;
    }
    return heard_;
  }

 private:
  Display* display_ = nullptr;
  int event_ = 0;
  int heard_ = 0;
};

}  // namespace xwin
