"""Read-only view of an X server through libX11 and ctypes: windows with their WM_CLASS, _NET_WM_NAME,
position on the screen and map state, root properties, and screen pixels."""
import ctypes
import ctypes.util
from ctypes import POINTER, byref, c_char_p, c_int, c_long, c_uint, c_ulong, c_void_p, c_ubyte

_x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
_x11.XOpenDisplay.restype = c_void_p
_x11.XOpenDisplay.argtypes = [c_char_p]
_x11.XCloseDisplay.argtypes = [c_void_p]
_x11.XDefaultRootWindow.restype = c_ulong
_x11.XDefaultRootWindow.argtypes = [c_void_p]
_x11.XQueryTree.argtypes = [c_void_p, c_ulong, POINTER(c_ulong), POINTER(c_ulong), POINTER(POINTER(c_ulong)),
                            POINTER(c_uint)]
_x11.XFree.argtypes = [c_void_p]
_x11.XInternAtom.restype = c_ulong
_x11.XInternAtom.argtypes = [c_void_p, c_char_p, c_int]
_x11.XGetWindowProperty.argtypes = [c_void_p, c_ulong, c_ulong, c_long, c_long, c_int, c_ulong, POINTER(c_ulong),
                                    POINTER(c_int), POINTER(c_ulong), POINTER(c_ulong), POINTER(POINTER(c_ubyte))]
_x11.XTranslateCoordinates.argtypes = [c_void_p, c_ulong, c_ulong, c_int, c_int, POINTER(c_int), POINTER(c_int),
                                       POINTER(c_ulong)]
_x11.XGetWindowAttributes.argtypes = [c_void_p, c_ulong, c_void_p]
_x11.XSync.argtypes = [c_void_p, c_int]
_x11.XGetInputFocus.argtypes = [c_void_p, POINTER(c_ulong), POINTER(c_int)]
_x11.XGetSelectionOwner.restype = c_ulong
_x11.XGetSelectionOwner.argtypes = [c_void_p, c_ulong]
_x11.XDisplayKeycodes.argtypes = [c_void_p, POINTER(c_int), POINTER(c_int)]
_x11.XGetKeyboardMapping.restype = POINTER(c_ulong)
_x11.XGetKeyboardMapping.argtypes = [c_void_p, c_ubyte, c_int, POINTER(c_int)]
_x11.XChangeKeyboardMapping.argtypes = [c_void_p, c_int, c_int, POINTER(c_ulong), c_int]
_HANDLER = ctypes.CFUNCTYPE(c_int, c_void_p, c_void_p)
_ignore = _HANDLER(lambda display, error: 0)
_x11.XSetErrorHandler(_ignore)


class _Attributes(ctypes.Structure):
    _fields_ = [("x", c_int), ("y", c_int), ("width", c_int), ("height", c_int), ("border_width", c_int),
                ("depth", c_int), ("visual", c_void_p), ("root", c_ulong), ("c_class", c_int),
                ("bit_gravity", c_int), ("win_gravity", c_int), ("backing_store", c_int),
                ("backing_planes", c_ulong), ("backing_pixel", c_ulong), ("save_under", c_int),
                ("colormap", c_ulong), ("map_installed", c_int), ("map_state", c_int),
                ("all_event_masks", c_long), ("your_event_mask", c_long), ("do_not_propagate_mask", c_long),
                ("override_redirect", c_int), ("screen", c_void_p)]


class Win:
    def __init__(self, wid, parent, instance, klass, x, y, w, h, viewable):
        self.id, self.parent, self.instance, self.klass = wid, parent, instance, klass
        self.x, self.y, self.w, self.h, self.viewable = x, y, w, h, viewable

    def __repr__(self):
        return "<%s/%s %dx%d+%d+%d%s>" % (self.klass, self.instance, self.w, self.h, self.x, self.y,
                                          "" if self.viewable else " hidden")


class XView:
    def __init__(self, display):
        self.display = _x11.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError("cannot open display " + display)
        self.root = _x11.XDefaultRootWindow(self.display)

    def close(self):
        _x11.XCloseDisplay(self.display)

    def atom(self, name):
        return _x11.XInternAtom(self.display, name.encode(), 0)

    def property(self, wid, name):
        kind, fmt, count, after = c_ulong(), c_int(), c_ulong(), c_ulong()
        data = POINTER(c_ubyte)()
        if _x11.XGetWindowProperty(self.display, wid, self.atom(name), 0, 1 << 20, 0, 0, byref(kind), byref(fmt),
                                   byref(count), byref(after), byref(data)) != 0 or not kind.value:
            return None, 0
        unit = {8: 1, 16: ctypes.sizeof(ctypes.c_short), 32: ctypes.sizeof(c_long)}[fmt.value]
        raw = ctypes.string_at(data, count.value * unit) if data else b""
        if data:
            _x11.XFree(data)
        return raw, fmt.value

    def bind_characters(self, characters):
        """Gives each character a keycode of its own among the unused ones, for good. xdotool otherwise borrows
        one keycode per character and gives it back at once: a program still reading an older key map then
        reads the wrong character or none."""
        low, high = c_int(), c_int()
        _x11.XDisplayKeycodes(self.display, byref(low), byref(high))
        per = c_int()
        count = high.value - low.value + 1
        table = _x11.XGetKeyboardMapping(self.display, low.value, count, byref(per))
        present = {table[i] for i in range(count * per.value)}
        free = [low.value + k for k in range(count)
                if all(table[k * per.value + j] == 0 for j in range(per.value))]
        _x11.XFree(table)
        for character in characters:
            keysym = ord(character) if ord(character) < 0x100 else 0x1000000 | ord(character)
            if keysym in present or not free:
                continue
            keycode = free.pop()
            # The same symbol with and without Shift, so that no modifier is needed to type it.
            symbols = (c_ulong * 2)(keysym, keysym)
            _x11.XChangeKeyboardMapping(self.display, keycode, 2, symbols, 1)
            present.add(keysym)
        _x11.XSync(self.display, 0)

    def selection_owner(self, name):
        return _x11.XGetSelectionOwner(self.display, self.atom(name))

    def text(self, wid):
        raw, _ = self.property(wid, "_NET_WM_NAME")
        return None if raw is None else raw.decode("utf-8")

    def cardinals(self, wid, name):
        raw, fmt = self.property(wid, name)
        if raw is None or fmt != 32:
            return None
        return list((c_long * (len(raw) // ctypes.sizeof(c_long))).from_buffer_copy(raw))

    def has_focus(self, wid):
        """Whether the keyboard focus is on the window or inside it."""
        focus, revert = c_ulong(), c_int()
        _x11.XGetInputFocus(self.display, byref(focus), byref(revert))
        current = focus.value
        while current and current != self.root:
            if current == wid:
                return True
            root, up = c_ulong(), c_ulong()
            kids, n = POINTER(c_ulong)(), c_uint()
            if not _x11.XQueryTree(self.display, current, byref(root), byref(up), byref(kids), byref(n)):
                return False
            if kids:
                _x11.XFree(kids)
            current = up.value
        return False

    def windows(self):
        _x11.XSync(self.display, 0)
        found = []

        def walk(wid, parent, parent_viewable):
            root, up = c_ulong(), c_ulong()
            kids, n = POINTER(c_ulong)(), c_uint()
            if not _x11.XQueryTree(self.display, wid, byref(root), byref(up), byref(kids), byref(n)):
                return
            children = [kids[i] for i in range(n.value)]
            if kids:
                _x11.XFree(kids)
            for child in children:
                attributes = _Attributes()
                if not _x11.XGetWindowAttributes(self.display, child, byref(attributes)):
                    continue
                raw, _ = self.property(child, "WM_CLASS")
                parts = raw.split(b"\0") if raw else []
                instance = parts[0].decode() if len(parts) > 0 else None
                klass = parts[1].decode() if len(parts) > 1 else None
                x, y, dummy = c_int(), c_int(), c_ulong()
                _x11.XTranslateCoordinates(self.display, child, self.root, 0, 0, byref(x), byref(y), byref(dummy))
                viewable = parent_viewable and attributes.map_state == 2
                found.append(Win(child, parent, instance, klass, x.value, y.value, attributes.width,
                                 attributes.height, viewable))
                walk(child, child, viewable)

        walk(self.root, 0, True)
        return found


_x11.XGetImage.restype = c_void_p
_x11.XGetImage.argtypes = [c_void_p, c_ulong, c_int, c_int, c_uint, c_uint, c_ulong, c_int]
_x11.XGetPixel.restype = c_ulong
_x11.XGetPixel.argtypes = [c_void_p, c_int, c_int]
_x11.XDestroyImage.argtypes = [c_void_p]
_Z_PIXMAP = 2


def pixel(view, x, y):
    """The colour at a screen position as (r, g, b); a 24-bit TrueColor screen is assumed (Xvfb's default)."""
    image = _x11.XGetImage(view.display, view.root, x, y, 1, 1, 0xFFFFFFFF, _Z_PIXMAP)
    if not image:
        return None
    value = _x11.XGetPixel(image, 0, 0)
    _x11.XDestroyImage(image)
    return ((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF)


def pixels(view, x, y, w, h):
    """The colours of a screen rectangle as rows of (r, g, b)."""
    image = _x11.XGetImage(view.display, view.root, x, y, w, h, 0xFFFFFFFF, _Z_PIXMAP)
    if not image:
        return None
    rows = []
    for j in range(h):
        row = []
        for i in range(w):
            value = _x11.XGetPixel(image, i, j)
            row.append(((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF))
        rows.append(row)
    _x11.XDestroyImage(image)
    return rows
