"""A pointer on $DISPLAY driven through XTest, for scripts that time what a click does.

Sending the press and release from the timing process itself leaves out what a tool such as
xdotool adds: its start, its display connection and its pause between press and release.
"""
import ctypes
import ctypes.util
import sys
import time


class Pointer:
    def __init__(self):
        self._x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self._xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        self._x11.XOpenDisplay.restype = ctypes.c_void_p
        self._x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self._x11.XFlush.argtypes = [ctypes.c_void_p]
        self._x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self._x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self._xtst.XTestFakeMotionEvent.argtypes = [
            ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
        self._xtst.XTestFakeButtonEvent.argtypes = [
            ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self._display = self._x11.XOpenDisplay(None)
        if not self._display:
            print(f"{sys.argv[0]}: cannot open the display", file=sys.stderr)
            sys.exit(2)

    def move(self, x, y):
        """Moves the pointer and gives the window time to handle its arrival."""
        self._xtst.XTestFakeMotionEvent(self._display, -1, x, y, 0)
        self._x11.XSync(self._display, 0)
        time.sleep(0.2)

    def click(self):
        """Presses and releases button 1 at once; gives the monotonic time of the press."""
        start = time.monotonic()
        self._xtst.XTestFakeButtonEvent(self._display, 1, 1, 0)
        self._xtst.XTestFakeButtonEvent(self._display, 1, 0, 0)
        self._x11.XFlush(self._display)
        return start

    def close(self):
        self._x11.XCloseDisplay(self._display)
