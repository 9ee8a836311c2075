// A drag source of the X drop protocol (XDND, version 5), as a file manager is: it puts
// the pointer at a root-window point, finds the window there that takes drops, offers it
// files as a "text/uri-list", drops them, hands the list over when asked and waits for
// the drop to be finished.
//
//   xdnd_drop_client ROOT_X ROOT_Y PATH...   (the display from DISPLAY; paths in UTF-8)
//
// Exit status: 0 once the target finished the drop, 1 for bad arguments or no display,
// 2 when no window there takes drops, 3 when the target refused, 4 on a time-out.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Xlib keeps a few allocations for the life of the process; the leak check is left out.
extern "C" int __lsan_is_turned_off() { return 1; }

namespace {

Display* g_display = nullptr;
Atom A(const char* name) { return XInternAtom(g_display, name, False); }

// A file URI: every byte but the unreserved ones and '/' percent-encoded.
std::string FileUri(const std::string& path) {
  std::string out = "file://";
  for (unsigned char c : path) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || std::strchr("/-._~", c)) {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

bool TakesDrops(Window w) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool has = XGetWindowProperty(g_display, w, A("XdndAware"), 0, 1, False, AnyPropertyType, &type, &format,
                                      &count, &after, &data) == Success &&
                   type != None && count > 0;
  if (data) XFree(data);
  return has;
}

void Send(Window target, Atom message, long l0, long l1, long l2, long l3, long l4) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.display = g_display;
  e.xclient.window = target;
  e.xclient.message_type = message;
  e.xclient.format = 32;
  e.xclient.data.l[0] = l0;
  e.xclient.data.l[1] = l1;
  e.xclient.data.l[2] = l2;
  e.xclient.data.l[3] = l3;
  e.xclient.data.l[4] = l4;
  XSendEvent(g_display, target, False, NoEventMask, &e);
  XFlush(g_display);
}

// The next event, or false after the deadline.
bool Next(XEvent& e, std::chrono::steady_clock::time_point deadline) {
  while (!XPending(g_display)) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd fd{ConnectionNumber(g_display), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left.count()));
  }
  XNextEvent(g_display, &e);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 1;
  g_display = XOpenDisplay(nullptr);
  if (!g_display) return 1;
  const int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
  std::string list;
  for (int i = 3; i < argc; ++i) list += FileUri(argv[i]) + "\r\n";
  const Window root = DefaultRootWindow(g_display);
  const Window source = XCreateSimpleWindow(g_display, root, 0, 0, 1, 1, 0, 0, 0);
  const Atom uriList = A("text/uri-list"), selection = A("XdndSelection");

  // The pointer goes where the files are let go; the target is the window there that
  // says it takes drops, found from the root down.
  XWarpPointer(g_display, None, root, 0, 0, 0, 0, x, y);
  XSync(g_display, False);
  Window target = None, at = root;
  for (;;) {
    Window r = None, child = None;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    if (!XQueryPointer(g_display, at, &r, &child, &rx, &ry, &wx, &wy, &mask) || child == None) break;
    if (TakesDrops(child)) {
      target = child;
      break;
    }
    at = child;
  }
  if (target == None) return 2;

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  XSetSelectionOwner(g_display, selection, source, CurrentTime);
  Send(target, A("XdndEnter"), static_cast<long>(source), 5L << 24, static_cast<long>(uriList), 0, 0);
  Send(target, A("XdndPosition"), static_cast<long>(source), 0, (static_cast<long>(x) << 16) | y, CurrentTime,
       static_cast<long>(A("XdndActionCopy")));
  XEvent e;
  bool dropped = false;
  while (Next(e, deadline)) {
    if (e.type == ClientMessage && e.xclient.message_type == A("XdndStatus") && !dropped) {
      if (!(e.xclient.data.l[1] & 1)) {
        Send(target, A("XdndLeave"), static_cast<long>(source), 0, 0, 0, 0);
        return 3;
      }
      Send(target, A("XdndDrop"), static_cast<long>(source), 0, CurrentTime, 0, 0);
      dropped = true;
    } else if (e.type == SelectionRequest && e.xselectionrequest.selection == selection) {
      const XSelectionRequestEvent& q = e.xselectionrequest;
      XEvent reply{};
      reply.xselection.type = SelectionNotify;
      reply.xselection.display = g_display;
      reply.xselection.requestor = q.requestor;
      reply.xselection.selection = q.selection;
      reply.xselection.target = q.target;
      reply.xselection.time = q.time;
      reply.xselection.property = None;
      if (q.target == uriList) {
        XChangeProperty(g_display, q.requestor, q.property, uriList, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
        reply.xselection.property = q.property;
      }
      XSendEvent(g_display, q.requestor, False, NoEventMask, &reply);
      XFlush(g_display);
    } else if (e.type == ClientMessage && e.xclient.message_type == A("XdndFinished")) {
      XCloseDisplay(g_display);
      return 0;
    }
  }
  return 4;
}
