#!/usr/bin/env python3
"""What a player does to a program's window on the display DISPLAY names, with
no window manager between them (the process tests' Xvfb): through the X
library itself (libX11), as a window manager would.

  x_window.py find <title> <class>   the top-level window of that title and
                                     class ('' for a window without one):
                                     "<id> <width>x<height>"; status 1 if none
  x_window.py resize <id> <width> <height>
  x_window.py close <id>             the window manager's close request
"""
import ctypes
import sys

x11 = ctypes.CDLL("libX11.so.6")
Window = ctypes.c_ulong
Display = ctypes.c_void_p
x11.XOpenDisplay.restype = Display
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = Window
x11.XDefaultRootWindow.argtypes = [Display]
x11.XQueryTree.argtypes = [Display, Window, ctypes.POINTER(Window), ctypes.POINTER(Window),
                           ctypes.POINTER(ctypes.POINTER(Window)), ctypes.POINTER(ctypes.c_uint)]
x11.XGetWindowProperty.argtypes = [Display, Window, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int,
                                   ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                                   ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_char_p)]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XResizeWindow.argtypes = [Display, Window, ctypes.c_uint, ctypes.c_uint]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [Display, ctypes.c_char_p, ctypes.c_int]
x11.XSync.argtypes = [Display, ctypes.c_int]
x11.XSendEvent.argtypes = [Display, Window, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]


class ClassHint(ctypes.Structure):
    _fields_ = [("res_name", ctypes.c_char_p), ("res_class", ctypes.c_char_p)]


class Attributes(ctypes.Structure):
    # XWindowAttributes: what is read here is its start (x, y, width,
    # height); the rest is room for the whole structure.
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("rest", ctypes.c_char * 256)]


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", Display), ("window", Window), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_char * 128)]


x11.XGetClassHint.argtypes = [Display, Window, ctypes.POINTER(ClassHint)]
x11.XGetWindowAttributes.argtypes = [Display, Window, ctypes.POINTER(Attributes)]


def windows(display):
    root, parent = Window(), Window()
    children = ctypes.POINTER(Window)()
    count = ctypes.c_uint()
    x11.XQueryTree(display, x11.XDefaultRootWindow(display), ctypes.byref(root), ctypes.byref(parent),
                   ctypes.byref(children), ctypes.byref(count))
    found = [children[i] for i in range(count.value)]
    if children:
        x11.XFree(children)
    return found


def title_and_class(display, window):
    # The title as UTF-8 (_NET_WM_NAME), else as Latin-1 (WM_NAME).
    title = ""
    kind, width, count, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
    value = ctypes.c_char_p()
    for name in (b"_NET_WM_NAME", b"WM_NAME"):
        atom = x11.XInternAtom(display, name, 0)
        if x11.XGetWindowProperty(display, window, atom, 0, 1024, 0, 0, ctypes.byref(kind), ctypes.byref(width),
                                  ctypes.byref(count), ctypes.byref(after), ctypes.byref(value)) == 0 and value:
            title = ctypes.string_at(value, count.value).decode("utf-8", "replace")
            x11.XFree(value)
            if title:
                break
    hint = ClassHint()
    kind = ""
    if x11.XGetClassHint(display, window, ctypes.byref(hint)) and hint.res_class is not None:
        kind = hint.res_class.decode()
    return title, kind


def main(words):
    display = x11.XOpenDisplay(None)
    if not display:
        print("no display")
        return 2
    command = words[0]
    if command == "find":
        for window in windows(display):
            if title_and_class(display, window) == (words[1], words[2]):
                attributes = Attributes()
                x11.XGetWindowAttributes(display, window, ctypes.byref(attributes))
                print("%d %dx%d" % (window, attributes.width, attributes.height))
                return 0
        return 1
    if command == "resize":
        x11.XResizeWindow(display, int(words[1]), int(words[2]), int(words[3]))
    elif command == "close":
        event = ClientMessage()
        event.type = 33  # ClientMessage
        event.window = int(words[1])
        event.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.format = 32
        event.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        x11.XSendEvent(display, int(words[1]), 0, 0, ctypes.byref(event))
    else:
        print(__doc__)
        return 2
    x11.XSync(display, 0)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
