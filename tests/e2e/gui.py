# Drives the real desktop program under Xvfb with xdotool: finds its windows
# by caption, clicks the dialog's controls, types into them, reads them back
# through the clipboard and takes screenshots.
import contextlib
import os
import re
import shutil
import subprocess
import tempfile
import time

CONVERT = "/usr/bin/convert"
COMPARE = "/usr/bin/compare"

# Dialog 101 in dialog units: id -> (x, y, width, height).
DIALOG_SIZE = (257, 215)
CONTROLS = {
    "generate": (200, 10, 50, 14),
    "quit": (200, 30, 50, 14),
    "autoload": (200, 50, 50, 14),
    "about": (200, 70, 50, 14),
    "width": (40, 25, 40, 12),
    "tessellation": (140, 25, 40, 12),
    "height": (40, 40, 40, 12),
    "fill": (100, 44, 65, 8),
    "save": (15, 70, 135, 12),
    "save_pick": (160, 70, 20, 14),
}
FACES = ["front", "back", "left", "right", "top", "bottom"]
for i, face in enumerate(FACES):
    CONTROLS[face] = (40, 110 + 15 * i, 170, 12)
    CONTROLS[face + "_pick"] = (220, 110 + 15 * i, 20, 14)


class GuiError(Exception):
    pass


def run(args, check=True, env=None, timeout=30):
    result = subprocess.run(args, capture_output=True, text=True, env=env, timeout=timeout)
    if check and result.returncode != 0:
        raise GuiError("%s failed: %s" % (" ".join(args), result.stderr.strip()))
    return result.stdout


class Display:
    """The X server the test runs on (tests/desktop/with-xvfb.sh starts one per test)."""

    def __init__(self):
        self.name = os.environ.get("DISPLAY", "")
        if not self.name:
            raise GuiError("no DISPLAY: run under tests/desktop/with-xvfb.sh")
        out = run(["xdpyinfo"], env=self.env())
        w, h = re.search(r"dimensions:\s+(\d+)x(\d+) pixels", out).groups()
        self.size = (int(w), int(h))

    def env(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.name
        return env


class App:
    """One run of the program on a display."""

    def __init__(self, display, program, cwd, env_extra=None, shots=None, run_as=()):
        self.display = display
        self.program = program
        self.cwd = cwd
        self.shots = shots
        env = display.env()
        # GTK's chooser keeps its settings in memory, not in the tester's dconf.
        env.update({"GSETTINGS_BACKEND": "memory", "NO_AT_BRIDGE": "1"})
        env.update(env_extra or {})
        self.env = env
        self.stderr_path = os.path.join(cwd, "lumivex-stderr.txt")
        self.stderr = open(self.stderr_path, "w")
        # run_as: a command that runs the program as another user (setpriv ...).
        self.proc = subprocess.Popen(list(run_as) + [program], cwd=cwd, env=env,
                                     stdout=subprocess.DEVNULL, stderr=self.stderr)
        self.dialog = self.wait_window(r"^Lumivex Generator v1\.0 - ")
        self.scale = None

    # --- windows -------------------------------------------------------
    def x(self, *args, check=True):
        return run(["xdotool"] + list(args), check=check, env=self.env)

    def find_windows(self, pattern):
        out = self.x("search", "--onlyvisible", "--name", pattern, check=False)
        return [w for w in out.split()]

    def wait_window(self, pattern, timeout=20):
        deadline = time.time() + timeout
        while time.time() < deadline:
            found = self.find_windows(pattern)
            if found:
                return found[-1]
            if self.proc.poll() is not None:
                raise GuiError("program ended (exit %s) while waiting for %r" % (self.proc.returncode, pattern))
            time.sleep(0.05)
        raise GuiError("no window named %r appeared" % pattern)

    def wait_gone(self, window, timeout=10):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if window not in self.x("search", "--onlyvisible", "--name", ".*", check=False).split():
                return
            time.sleep(0.05)
        raise GuiError("window %s did not go away" % window)

    def focused(self):
        return self.x("getwindowfocus", check=False).strip()

    def window_class(self, window):
        return run(["xprop", "-id", window, "WM_CLASS"], env=self.env).strip()

    def icon_sizes(self, window):
        out = run(["xprop", "-id", window, "_NET_WM_ICON"], env=self.env, check=False)
        return set(re.findall(r"Icon \((\d+ x \d+)\)", out))

    def region(self, window, rect):
        """What the screen shows inside rect (x, y, w, h) of the window, windows over it
        included, as a PPM file."""
        wx, wy, _, _ = self.geometry(window)
        x, y, w, h = rect
        fd, out = tempfile.mkstemp(suffix=".ppm", dir=self.cwd)
        os.close(fd)
        with open(out, "wb") as f:
            f.write(screen_pixels(self.display.name, wx + x, wy + y, w, h))
        return out

    def title(self, window):
        return self.x("getwindowname", window).rstrip("\n")

    def geometry(self, window):
        out = run(["xwininfo", "-id", window], env=self.env)
        def field(label):
            return int(re.search(label + r":\s+(-?\d+)", out).group(1))
        return (field("Absolute upper-left X"), field("Absolute upper-left Y"),
                field("Width"), field("Height"))

    # --- dialog controls ------------------------------------------------
    def control_center(self, name):
        if self.scale is None:
            _, _, w, h = self.geometry(self.dialog)
            self.scale = (w / DIALOG_SIZE[0], h / DIALOG_SIZE[1])
        x, y, w, h = CONTROLS[name]
        return int((x + w / 2) * self.scale[0]), int((y + h / 2) * self.scale[1])

    def click(self, name):
        """Clicks a control. The X server hands the program its events in
        order, so what is typed next reaches the control clicked; whatever the
        click sets off is waited for by the caller, on what it checks."""
        cx, cy = self.control_center(name)
        # A preview as large as the screen may lie over the dialog.
        self.x("windowraise", self.dialog, check=False)
        self.x("mousemove", "--window", self.dialog, str(cx), str(cy), "click", "1")

    def drop(self, where, paths, helper):
        """Drops files on the dialog through XDND, as a file manager does: where is a
        control's name or a point (x, y) in dialog units. The helper's exit status:
        0 taken, 1 refused."""
        import urllib.parse
        if isinstance(where, str):
            cx, cy = self.control_center(where)
        else:
            self.control_center("generate")  # measures the scale
            cx, cy = int(where[0] * self.scale[0]), int(where[1] * self.scale[1])
        uris = ["file://" + urllib.parse.quote(os.path.abspath(p)) for p in paths]
        code = subprocess.run([helper, self.dialog, str(cx), str(cy)] + uris, env=self.env,
                              timeout=30).returncode
        if code not in (0, 1):
            raise GuiError("the drop helper failed (exit %d)" % code)
        return code

    def focus(self, window):
        self.x("windowfocus", "--sync", window, check=False)

    def set_field(self, name, text):
        self.click(name)
        self.x("key", "ctrl+a")
        self.x("key", "BackSpace")
        if text:
            self.x("type", "--delay", "2", text)

    def read_field(self, name):
        self.click(name)
        text = self.copied_text()
        return "" if text is None else text  # an empty field copies nothing

    def field_becomes(self, name, expected, timeout=10):
        """Reads a field until it holds the expected text: the program fills
        fields after a picker has closed. Its last text either way."""
        last = [None]

        def holds():
            last[0] = self.read_field(name)
            return last[0] == expected
        wait_until(holds, timeout)
        return last[0]

    def copied_text(self, timeout=3):
        """The text of the focused entry, copied through the clipboard, or
        None when nothing was copied before the deadline."""
        # A sentinel in the clipboard first, so a copy that has not arrived yet
        # cannot be mistaken for an older one.
        sentinel = "lumivex-e2e-sentinel"
        self.put_clipboard(sentinel)
        self.x("key", "ctrl+a")
        self.x("key", "ctrl+c")
        deadline = time.time() + timeout
        while time.time() < deadline:
            result = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True,
                                    text=True, env=self.env, timeout=10)
            if result.returncode == 0 and result.stdout != sentinel:
                return result.stdout
            time.sleep(0.05)
        return None

    def put_clipboard(self, text):
        subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=text, text=True, env=self.env,
                       timeout=10, check=True)

    def fill_checked(self):
        """Whether "Fill corners" shows its check mark, from the pixels inside its box."""
        x, y, w, h = CONTROLS["fill"]
        shot = self.screenshot_window(self.dialog)
        sx, sy = self.scale
        crop = "%dx%d+%d+%d" % (int(h * sy), int(h * sy), int(x * sx), int(y * sy))
        out = run([CONVERT, shot, "-crop", crop, "-colorspace", "gray", "-format", "%[fx:minima]", "info:"])
        return float(out) < 0.3

    # --- message boxes and pickers --------------------------------------
    def dismiss(self, window):
        for _ in range(3):
            self.focus(window)
            self.x("key", "Return", check=False)
            try:
                self.wait_gone(window, timeout=3)
                return
            except GuiError:
                pass
        raise GuiError("message box %s stays open" % window)

    def pick_file(self, title, path, location=True, timeout=30):
        """Enters path in the chooser titled title and takes it. The path is
        read back from the entry before Return, and entered again until the
        entry holds all of it and the chooser closes."""
        picker = self.wait_window("^%s$" % re.escape(title))
        deadline = time.time() + timeout
        seen = None
        while time.time() < deadline:
            self.focus(picker)
            # The open chooser's location entry takes a path; Ctrl+L shows it
            # and gives it the focus, or hides it when it had the focus, so a
            # second round finds it. The save chooser's name entry has the
            # focus already.
            if location:
                self.x("key", "ctrl+l")
            # Pasted rather than typed: the chooser's completion, busy
            # listing each folder as it is typed, can drop keys.
            self.put_clipboard(path)
            self.x("key", "ctrl+a")
            self.x("key", "ctrl+v")
            seen = self.copied_text(timeout=1)
            if seen != path:
                continue
            self.x("key", "Return")
            try:
                self.wait_gone(picker, timeout=5)
                return picker
            except GuiError:
                pass
        raise GuiError("the %r chooser did not take %s (its entry last held %r)" % (title, path, seen))

    # --- screenshots ----------------------------------------------------
    def screenshot_window(self, window, out=None):
        if out is None:
            fd, out = tempfile.mkstemp(suffix=".png", dir=self.cwd)
            os.close(fd)
        xwd = subprocess.run(["xwd", "-silent", "-id", window], capture_output=True, env=self.env,
                             timeout=30, check=True).stdout
        subprocess.run([CONVERT, "xwd:-", out], input=xwd, check=True, timeout=60)
        return out

    def save_shot(self, window, name):
        if self.shots:
            os.makedirs(self.shots, exist_ok=True)
            self.screenshot_window(window, os.path.join(self.shots, name))

    # --- ending ---------------------------------------------------------
    def wait_exit(self, timeout=20):
        try:
            return self.proc.wait(timeout=timeout)
        finally:
            self.stderr.close()

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.stderr.close()


@contextlib.contextmanager
def window_manager(display, wanted):
    """Openbox on the display while the block runs, when wanted; yields whether it runs
    (False also when openbox is not installed: the caller says it skipped)."""
    if not wanted:
        yield True
        return
    if not shutil.which("openbox"):
        yield False
        return
    proc = subprocess.Popen(["openbox", "--sm-disable"], env=display.env(),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        def managing():
            out = run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=display.env(), check=False)
            return "window id" in out
        if not wait_until(managing):
            raise GuiError("openbox did not start managing the screen")
        yield True
    finally:
        proc.terminate()
        proc.wait(timeout=10)


def wait_until(check, timeout=10):
    """Polls check until it returns true; its last result either way."""
    deadline = time.time() + timeout
    while True:
        result = check()
        if result or time.time() > deadline:
            return result
        time.sleep(0.1)


def pixel_difference(a, b):
    """Number of pixels that differ between two image files (any format ImageMagick reads)."""
    result = subprocess.run([COMPARE, "-metric", "AE", a, b, "null:"], capture_output=True, text=True,
                            timeout=60)
    text = result.stderr.strip().split()[0] if result.stderr.strip() else "-1"
    try:
        return int(float(text))
    except ValueError:
        raise GuiError("compare failed: %s" % result.stderr)


def image_size(path):
    out = run([CONVERT, path, "-format", "%w %h", "info:"])
    w, h = out.split()
    return int(w), int(h)


def screen_pixels(display_name, x, y, w, h):
    """A rectangle of the root window (a 24-bit TrueColor screen) as a binary PPM,
    read with XGetImage so a large screen is not copied whole."""
    import ctypes
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XGetImage.restype = ctypes.c_void_p
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XGetPixel.restype = ctypes.c_ulong

    class XImage(ctypes.Structure):
        _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                    ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                    ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                    ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                    ("bits_per_pixel", ctypes.c_int)]

    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    dpy = x11.XOpenDisplay(display_name.encode())
    if not dpy:
        raise GuiError("cannot open display")
    try:
        image = x11.XGetImage(dpy, x11.XDefaultRootWindow(dpy), x, y, w, h, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            raise GuiError("XGetImage failed for %dx%d+%d+%d" % (w, h, x, y))
        info = ctypes.cast(image, ctypes.POINTER(XImage)).contents
        if info.bits_per_pixel != 32:
            raise GuiError("screen has %d bits per pixel, 32 expected" % info.bits_per_pixel)
        raw = ctypes.string_at(info.data, info.bytes_per_line * h)
        rgb = bytearray()
        for row in range(h):
            line = raw[row * info.bytes_per_line: row * info.bytes_per_line + 4 * w]
            for i in range(0, len(line), 4):
                rgb += bytes((line[i + 2], line[i + 1], line[i]))  # BGRX, little-endian
        return b"P6\n%d %d\n255\n" % (w, h) + bytes(rgb)
    finally:
        x11.XCloseDisplay(dpy)


def close_window(display_name, window):
    """Sends the window manager's close request (WM_DELETE_WINDOW), as a close box would."""
    import ctypes
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                    ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                    ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]

    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    dpy = x11.XOpenDisplay(display_name.encode())
    if not dpy:
        raise GuiError("cannot open display")
    event = ClientMessage()
    event.type = 33  # ClientMessage
    event.window = int(window)
    event.message_type = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
    event.format = 32
    event.data[0] = x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
    event.data[1] = 0  # CurrentTime
    x11.XSendEvent(dpy, int(window), 0, 0, ctypes.byref(event))
    x11.XFlush(dpy)
    x11.XCloseDisplay(dpy)


def wait_bmp(path, width, height, timeout=30):
    """Waits until path holds a whole 24-bit BMP of that size: the window shows
    its caption before the file has been written."""
    expected = 54 + ((width * 3 + 3) & ~3) * height
    deadline = time.time() + timeout
    while time.time() < deadline:
        try:
            if os.path.getsize(path) == expected:
                return
        except OSError:
            pass
        time.sleep(0.05)
    raise GuiError("%s never became a %d x %d BMP" % (path, width, height))
