#!/usr/bin/env python3
"""The picture steps of scripts/make-pictures.sh, on the X display in DISPLAY.

    pictures.py settle                  waits until the screen has something on it and has
                                        stopped changing (60 seconds at most)
    pictures.py focus TITLE             gives the shown window of that title the keyboard
                                        focus, as a click on it would under a window manager
    pictures.py keys KEY...             sends keys as a person types them, through XTest:
                                        "ctrl+o", "Tab", "Return", or a text to type
    pictures.py shot OUT.png            the screen, cut to what is drawn on it, as a PNG
    pictures.py bmp IN.bmp OUT.png      a BMP file (24 or 32 bits) as a PNG

A PNG is written with a palette when it has 256 colours or fewer, which keeps pictures of
windows and of the game's 256-colour art small.
"""
import ctypes
import ctypes.util
import struct
import sys
import time
import zlib


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong),
                ("blue_mask", ctypes.c_ulong)]


def load(name):
    path = ctypes.util.find_library(name)
    if not path:
        sys.exit(f"pictures: lib{name} is missing")
    return ctypes.CDLL(path)


x11 = load("X11")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XKeycodeToKeysym.restype = ctypes.c_ulong
x11.XKeycodeToKeysym.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
                                   ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]


def display():
    d = x11.XOpenDisplay(None)
    if not d:
        sys.exit("pictures: no X display")
    return d


def screen(d):
    """The whole screen as rows of (r, g, b) byte triples."""
    width, height = x11.XDisplayWidth(d, 0), x11.XDisplayHeight(d, 0)
    image = x11.XGetImage(d, x11.XDefaultRootWindow(d), 0, 0, width, height, ~0 & 0xFFFFFFFFFFFFFFFF, 2)
    if not image or image.contents.bits_per_pixel != 32:
        sys.exit("pictures: the screen must be of 24 or 32 bits")
    stride = image.contents.bytes_per_line
    raw = ctypes.string_at(image.contents.data, stride * height)
    x11.XDestroyImage(image)
    rows = []
    for y in range(height):
        line = raw[y * stride:y * stride + width * 4]
        rgb = bytearray(width * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]  # BGRX
        rows.append(bytes(rgb))
    return rows


def settle():
    d = display()
    before, steady, deadline = None, 0, time.time() + 60
    while time.time() < deadline:
        rows = screen(d)
        drawn = any(any(row) for row in rows)
        steady = steady + 1 if drawn and rows == before else 0
        if steady >= 4:  # two seconds without a change
            return 0
        before = rows
        time.sleep(0.5)
    sys.exit("pictures: the screen did not settle within 60 seconds")


def title_of(d, window):
    """A window's title (_NET_WM_NAME, UTF-8), or ""."""
    kind, fmt = ctypes.c_ulong(), ctypes.c_int()
    count, rest, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
    name = x11.XInternAtom(d, b"_NET_WM_NAME", 0)
    if x11.XGetWindowProperty(d, window, name, 0, 1024, 0, 0, ctypes.byref(kind), ctypes.byref(fmt),
                              ctypes.byref(count), ctypes.byref(rest), ctypes.byref(data)) != 0 or not data:
        return ""
    text = ctypes.string_at(data, count.value).decode("utf-8", "replace")
    x11.XFree(data)
    return text


def focus(title):
    d = display()
    deadline = time.time() + 30
    while time.time() < deadline:
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        x11.XQueryTree(d, x11.XDefaultRootWindow(d), ctypes.byref(root), ctypes.byref(parent),
                       ctypes.byref(children), ctypes.byref(count))
        for i in range(count.value):
            a = XWindowAttributes()
            x11.XGetWindowAttributes(d, children[i], ctypes.byref(a))
            if a.map_state == 2 and title_of(d, children[i]) == title:  # IsViewable
                x11.XSetInputFocus(d, children[i], 2, 0)  # RevertToParent, CurrentTime
                x11.XFlush(d)
                time.sleep(1)  # the program takes the focus and puts it on its first control
                return 0
        time.sleep(0.2)
    sys.exit(f"pictures: no window \"{title}\" shown within 30 seconds")


def send_keys(words):
    xtst = load("Xtst")
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    d = display()
    names = {".": "period", "_": "underscore", "-": "minus", "\\": "backslash", "/": "slash", " ": "space"}

    def code(name):
        keysym = x11.XStringToKeysym(name.encode())
        keycode = x11.XKeysymToKeycode(d, keysym)
        if not keycode:
            sys.exit(f"pictures: no key for {name}")
        return keycode, x11.XKeycodeToKeysym(d, keycode, 0) != keysym

    def press(keys):
        for k in keys:
            xtst.XTestFakeKeyEvent(d, k, 1, 0)
        for k in reversed(keys):
            xtst.XTestFakeKeyEvent(d, k, 0, 0)
        x11.XFlush(d)
        time.sleep(0.15)

    shift = code("Shift_L")[0]
    for word in words:
        if "+" in word and len(word) > 1:  # a chord: ctrl+o
            *mods, key = word.split("+")
            mod_names = {"ctrl": "Control_L", "shift": "Shift_L", "alt": "Alt_L"}
            press([code(mod_names[m])[0] for m in mods] + [code(key)[0]])
        elif len(word) > 1 and x11.XStringToKeysym(word.encode()):  # a key by name: Tab
            press([code(word)[0]])
        else:  # a text
            for ch in word:
                keycode, shifted = code(names.get(ch, ch))
                press([shift, keycode] if shifted else [keycode])
    return 0


def write_png(path, rows):
    height, width = len(rows), len(rows[0]) // 3
    colours = {}
    for row in rows:
        for i in range(0, len(row), 3):
            colours.setdefault(row[i:i + 3], len(colours))
            if len(colours) > 256:
                break
        if len(colours) > 256:
            break
    if len(colours) <= 256:
        header = struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)
        plte = b"".join(colours)
        body = b"".join(b"\0" + bytes(colours[row[i:i + 3]] for i in range(0, len(row), 3)) for row in rows)
        chunks = [(b"IHDR", header), (b"PLTE", plte), (b"IDAT", zlib.compress(body, 9))]
    else:
        header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
        body = b"".join(b"\0" + row for row in rows)
        chunks = [(b"IHDR", header), (b"IDAT", zlib.compress(body, 9))]
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        for kind, data in chunks + [(b"IEND", b"")]:
            f.write(struct.pack(">I", len(data)) + kind + data)
            f.write(struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def shot(path):
    rows = screen(display())
    drawn = [y for y, row in enumerate(rows) if any(row)]
    if not drawn:
        sys.exit("pictures: nothing on the screen")
    columns = [x for x in range(len(rows[0]) // 3) if any(rows[y][x * 3:x * 3 + 3] != b"\0\0\0" for y in drawn)]
    top, bottom, left, right = drawn[0], drawn[-1] + 1, columns[0], columns[-1] + 1
    write_png(path, [row[left * 3:right * 3] for row in rows[top:bottom]])
    return 0


def bmp(source, path):
    with open(source, "rb") as f:
        data = f.read()
    if data[:2] != b"BM":
        sys.exit(f"pictures: {source} is not a BMP file")
    offset, = struct.unpack_from("<I", data, 10)
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    if bits not in (24, 32):
        sys.exit(f"pictures: {source} has {bits} bits a pixel, not 24 or 32")
    step = bits // 8
    stride = (width * step + 3) & ~3
    rows = []
    for y in range(abs(height)):
        line = data[offset + y * stride:offset + y * stride + width * step]
        rgb = bytearray(width * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = line[2::step], line[1::step], line[0::step]
        rows.append(bytes(rgb))
    if height > 0:
        rows.reverse()  # bottom-up
    write_png(path, rows)
    return 0


def main(args):
    if args[:1] == ["settle"]:
        return settle()
    if args[:1] == ["focus"] and len(args) == 2:
        return focus(args[1])
    if args[:1] == ["keys"]:
        return send_keys(args[1:])
    if args[:1] == ["shot"] and len(args) == 2:
        return shot(args[1])
    if args[:1] == ["bmp"] and len(args) == 3:
        return bmp(args[1], args[2])
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
