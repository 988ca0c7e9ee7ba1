#!/usr/bin/env python3
"""Prints "shown" when the X pointer's current image has any visible pixel, else "hidden".

Usage: pointer_shown.py   (on $DISPLAY; needs libX11 and libXfixes)
The image is the one the X server shows at the pointer's position now, as XFixes reports
it: a program that hides the pointer over its window gives it an invisible cursor.
"""
import ctypes
import ctypes.util
import sys


class CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong),
                ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
xfixes = ctypes.cdll.LoadLibrary(ctypes.util.find_library("Xfixes"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("pointer_shown: cannot open the display")
image = xfixes.XFixesGetCursorImage(display)
if not image:
    sys.exit("pointer_shown: no cursor image")
c = image.contents
# Each pixel is ARGB in the low 32 bits; alpha 0 everywhere is an invisible pointer.
visible = any((c.pixels[i] >> 24) & 0xFF for i in range(c.width * c.height))
print("shown" if visible else "hidden")
x11.XFree(image)
x11.XCloseDisplay(display)
