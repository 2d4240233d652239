# SPDX-License-Identifier: MIT
"""One row of a window's pixels read straight from the X server (libX11 through ctypes): about a
millisecond a look, so that watching for a window's first frame barely takes the CPUs from the
program being watched, as spawning xwd for every look would."""

import ctypes
import ctypes.util

_ZPIXMAP = 2
_ALL_PLANES = ctypes.c_ulong(~0 & 0xFFFFFFFFFFFFFFFF)


class _XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage, up to the pixel layout.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


class Strip:
    """A connection to display `name` that reads rows of windows; a window not (yet) viewable
    reads as None instead of ending the program, as Xlib's default error handler would."""

    def __init__(self, name):
        self._x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self._x.XOpenDisplay.restype = ctypes.c_void_p
        self._x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self._x.XGetImage.restype = ctypes.POINTER(_XImage)
        self._x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                      ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                      ctypes.c_ulong, ctypes.c_int]
        self._x.XFree.argtypes = [ctypes.c_void_p]
        self._x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self._x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self._ignore = _ERROR_HANDLER(lambda display, event: 0)
        self._x.XSetErrorHandler(self._ignore)
        self._display = self._x.XOpenDisplay(name.encode())
        if not self._display:
            raise RuntimeError(f"cannot open display {name}")

    def row(self, window, y, width):
        """The 0xRRGGBB values of row `y` of `window`, `width` pixels from its left edge."""
        image = self._x.XGetImage(self._display, int(window), 0, y, width, 1, _ALL_PLANES,
                                  _ZPIXMAP)
        self._x.XSync(self._display, 0)
        if not image:
            return None
        try:
            im = image.contents
            if im.bits_per_pixel != 32:
                return None
            raw = ctypes.string_at(im.data, width * 4)
            return [int.from_bytes(raw[i:i + 3], "little") for i in range(0, width * 4, 4)]
        finally:
            self._x.XFree(im.data)
            self._x.XFree(image)

    def close(self):
        if self._display:
            self._x.XCloseDisplay(self._display)
            self._display = None
