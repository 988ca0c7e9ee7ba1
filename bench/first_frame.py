#!/usr/bin/env python3
"""Prints the milliseconds from a program's start until its first screen shows on the X screen.

Usage: first_frame.py DIR X0 X1 Y R,G,B
The first screen counts as shown when any pixel of the screen line Y between X0 and X1 has
the colour R,G,B.
Once ready it creates DIR/ready; the caller then writes the program's start time (ns since
the epoch) into DIR/t0 and starts it. The root window's pixels are read through libX11
every millisecond, so the figure is good to about a millisecond; the points are screen
positions that the menu colours when it shows.
"""
import ctypes
import ctypes.util
import os
import sys
import time

x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                          ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XGetPixel.restype = ctypes.c_ulong
x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
x11.XFree.argtypes = [ctypes.c_void_p]

folder = sys.argv[1]
args = sys.argv[2:]
x0, x1, line_y = int(args[0]), int(args[1]), int(args[2])
wanted = tuple(int(v) for v in args[3].split(","))
display = x11.XOpenDisplay(None)
root = x11.XDefaultRootWindow(display)
ALL_PLANES = (1 << 64) - 1
Z_PIXMAP = 2


def line_has_colour():
    image = x11.XGetImage(display, root, x0, line_y, x1 - x0, 1, ALL_PLANES, Z_PIXMAP)
    if not image:
        return False
    found = False
    for x in range(x1 - x0):
        pixel = x11.XGetPixel(image, x, 0)
        if ((pixel >> 16) & 255, (pixel >> 8) & 255, pixel & 255) == wanted:
            found = True
            break
    # The image and its data leak: a few kilobytes a poll in a program that lives seconds.
    return found


open(os.path.join(folder, "ready"), "w").close()
t0_file = os.path.join(folder, "t0")
deadline = time.time() + 10
while not os.path.exists(t0_file) and time.time() < deadline:
    time.sleep(0.0005)
time.sleep(0.001)
with open(t0_file) as f:
    start_ns = int(f.read())
deadline = time.time() + 10
while time.time() < deadline:
    if line_has_colour():
        print(int((time.time_ns() - start_ns) / 1e6))
        sys.exit(0)
    time.sleep(0.001)
print("never")
sys.exit(1)
