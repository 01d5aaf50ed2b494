#!/usr/bin/env python3
# End-to-end tests of the desktop program: one scenario per run, each on an
# Xvfb display of its own, so ctest can run them side by side.
import argparse
import contextlib
import filecmp
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gui  # noqa: E402

TAGS = ["_FR.", "_BK.", "_LT.", "_RT.", "_TP.", "_BT."]


class Context:
    def __init__(self, args, tmp):
        self.args = args
        self.tmp = tmp
        self.probe = os.path.join(tmp, "drawn-text.txt")
        self.samples = os.path.join(args.source, "samples")

    def sample(self, face_index):
        return os.path.join(self.samples, "sky%stga" % TAGS[face_index])

    def faces(self):
        return [self.sample(i) for i in range(6)]

    def program_folder(self):
        return os.path.dirname(os.path.realpath(self.args.program)) + "/"

    @contextlib.contextmanager
    def running(self, display, program=None, extra_env=None, preload=(), cwd=None, run_as=()):
        """The program on the display, killed when the scenario ends however it ends."""
        env = {"LUMIVEX_TEXT_PROBE": self.probe}
        libraries = ([self.args.probe] if self.args.probe else []) + list(preload)
        if libraries:
            env["LD_PRELOAD"] = " ".join(libraries)
        env.update(extra_env or {})
        app = gui.App(display, program or self.args.program, cwd or self.tmp, env, self.args.shots,
                      run_as)
        try:
            yield app
        finally:
            app.kill()

    def drawn_text(self):
        try:
            with open(self.probe, encoding="utf-8", errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def clear_drawn_text(self):
        if os.path.exists(self.probe):
            os.remove(self.probe)

    def cli_generate(self, out, width=512, height=512, tessellation=150, fill=True, faces=None):
        """lumivex-cli's GL path, which gives exactly the desktop window's pixels."""
        faces = faces or self.faces()
        args = [self.args.cli, "generate", "--renderer", "gl"]
        for option, path in zip(["--front", "--back", "--left", "--right", "--top", "--bottom"], faces):
            args += [option, path]
        args += ["--size", "%dx%d" % (width, height), "--tessellation", str(tessellation), "-o", out]
        if not fill:
            args.append("--no-fill-corners")
        subprocess.run(args, check=True, capture_output=True, timeout=120)


def expect(condition, what):
    if not condition:
        raise AssertionError(what)


def expect_message(ctx, app, title, lines):
    """Waits for a message box with this title, checks the text it shows, and dismisses it."""
    box = app.wait_window("^%s$" % title)
    deadline = time.time() + 10
    text = ""
    while time.time() < deadline:
        text = ctx.drawn_text()
        if all(line in text.splitlines() for line in lines):
            break
        time.sleep(0.05)
    missing = [line for line in lines if line not in text.splitlines()]
    expect(not missing, "message %r lacks %r; drawn: %r" % (title, missing, text[-600:]))
    app.dismiss(box)
    return text


def quit_cleanly(app, what="exit code 0"):
    app.click("quit")
    expect(app.wait_exit() == 0, what)


def set_faces(app, paths):
    for face, path in zip(gui.FACES, paths):
        app.set_field(face, path)


def output_window(app, path, width, height, written=True):
    """The preview titled for this output, once the file it writes is there."""
    window = app.wait_window("^%s - %d x %d$" % (re.escape(path), width, height))
    if written:
        gui.wait_bmp(path, width, height)
    return window


def client_shot(app, window, name):
    shot = os.path.join(app.cwd, name)
    app.screenshot_window(window, shot)
    return shot


def shows(app, window, reference):
    """Whether the window's client area shows exactly the reference picture (polled)."""
    def same():
        return gui.pixel_difference(client_shot(app, window, "shot.png"), reference) == 0
    return gui.wait_until(same)


def client_size(app, window, size):
    return gui.wait_until(lambda: app.geometry(window)[2:] == size)


# --- scenarios ------------------------------------------------------------

def scenario_fresh_start(ctx, display):
    with ctx.running(display) as app:
        app.save_shot(app.dialog, "dialog.png")
        expect(app.read_field("width") == "512", "width")
        expect(app.read_field("height") == "512", "height")
        expect(app.read_field("tessellation") == "150", "tessellation")
        for face in gui.FACES:
            expect(app.read_field(face) == "Untitled", face)
        save = app.read_field("save")
        expect(save == ctx.program_folder() + "Untitled.bmp", "Save To reads %r" % save)
        expect(app.fill_checked(), "Fill corners is checked")
        quit_cleanly(app)


def scenario_generate(ctx, display):
    """Autoload, Generate against lumivex-cli, Fill corners, a resize, Quit with the preview open."""
    out = os.path.join(ctx.tmp, "sky.bmp")
    with ctx.running(display) as app:
        app.click("autoload")
        app.pick_file("AutoLoad Files", ctx.sample(4))
        for i, face in enumerate(gui.FACES):
            got = app.field_becomes(face, ctx.sample(i))
            expect(got == ctx.sample(i), "%s reads %r" % (face, got))
        app.set_field("save", out)
        app.click("generate")
        window = output_window(app, out, 512, 512)
        expect(client_size(app, window, (512, 512)), "client area 512 x 512")
        icons = gui.run(["xprop", "-id", window, "_NET_WM_ICON"], env=app.env)
        expect("Icon (32 x 32)" in icons and "Icon (16 x 16)" in icons, "icon 103 in both sizes")
        reference = os.path.join(ctx.tmp, "cli.bmp")
        ctx.cli_generate(reference)
        expect(filecmp.cmp(out, reference, shallow=False), "BMP equals lumivex-cli's")
        expect(shows(app, window, reference), "the preview shows the written picture")
        app.save_shot(window, "preview.png")
        app.save_shot(app.dialog, "dialog-autoloaded.png")

        # Fill corners off: the preview changes at once; the file stays.
        reference_unfilled = os.path.join(ctx.tmp, "cli-unfilled.bmp")
        ctx.cli_generate(reference_unfilled, fill=False)
        app.click("fill")
        expect(shows(app, window, reference_unfilled), "preview without corners")
        app.click("fill")
        expect(shows(app, window, reference), "corners filled again")

        # A second Generate with a new size reuses the window and rewrites the file.
        app.set_field("width", "320")
        app.set_field("height", "200")
        app.click("generate")
        resized = output_window(app, out, 320, 200)
        expect(resized == window, "the same window is reused")
        expect(client_size(app, window, (320, 200)), "client area follows the new size")
        expect(gui.image_size(out) == (320, 200), "file rewritten at the new size")
        reference_small = os.path.join(ctx.tmp, "cli-small.bmp")
        ctx.cli_generate(reference_small, 320, 200)
        expect(filecmp.cmp(out, reference_small, shallow=False), "resized BMP equals lumivex-cli's")

        # An empty width stops the reading there: width 512, the typed height
        # and Save To are replaced by the stored ones, and generation goes on.
        app.set_field("width", "")
        app.set_field("height", "300")
        app.set_field("save", os.path.join(ctx.tmp, "not-read.bmp"))
        app.click("generate")
        output_window(app, out, 512, 200)
        expect(app.read_field("height") == "200" and app.read_field("save") == out, "unread fields refilled")
        expect(not os.path.exists(os.path.join(ctx.tmp, "not-read.bmp")), "the typed Save To was not read")

        quit_cleanly(app, "Quit with the preview open exits with 0")


def scenario_close_and_reopen(ctx, display):
    out = os.path.join(ctx.tmp, "again.bmp")
    with ctx.running(display) as app:
        set_faces(app, ctx.faces())
        app.set_field("width", "64")
        app.set_field("height", "64")
        app.set_field("save", out)
        app.click("generate")
        first = output_window(app, out, 64, 64)
        os.remove(out)
        gui.close_window(display.name, first)
        app.wait_gone(first)
        # The dialog answers again: its own loop runs. The largest output fits this screen.
        app.set_field("width", "4096")
        app.set_field("height", "4096")
        expect(app.read_field("width") == "4096", "dialog usable after the close")
        app.click("generate")
        second = output_window(app, out, 4096, 4096)
        expect(second != first, "a new window")
        expect(client_size(app, second, (4096, 4096)), "new window has the new size")
        reference = os.path.join(ctx.tmp, "cli-4096.bmp")
        ctx.cli_generate(reference, 4096, 4096)
        expect(filecmp.cmp(out, reference, shallow=False), "4096 x 4096 BMP equals lumivex-cli's")
        quit_cleanly(app)


def scenario_display_warning(ctx, display):
    """On a 640 x 480 screen: 641 x 480 is refused with both sizes, 640 x 480 generates."""
    out = os.path.join(ctx.tmp, "screen.bmp")
    with ctx.running(display) as app:
        set_faces(app, ctx.faces())
        app.set_field("save", out)
        app.set_field("width", "641")
        app.set_field("height", "480")
        ctx.clear_drawn_text()
        app.click("generate")
        expect_message(ctx, app, "Warning", [
            "Output dimensions must be less than display dimensions,",
            "or clipping will occur.",
            "output dimensions: 641 x 480",
            "display dimensions: 640 x 480"])
        expect(not os.path.exists(out), "nothing generated")
        app.set_field("width", "640")
        app.set_field("height", "481")
        ctx.clear_drawn_text()
        app.click("generate")
        expect_message(ctx, app, "Warning", ["output dimensions: 640 x 481", "display dimensions: 640 x 480"])
        app.set_field("height", "480")
        app.click("generate")
        output_window(app, out, 640, 480)
        expect(not app.find_windows("^Warning$"), "no warning for the screen's own size")
        expect(gui.image_size(out) == (640, 480), "written at the screen's size")
        quit_cleanly(app)


def write_truncated_dds(path):
    """A DXT1 header for 64 x 64 that the loader accepts, followed by too few blocks."""
    header = bytearray(128)
    header[0:4] = b"DDS "
    struct.pack_into("<7I", header, 4, 124, 0x1007, 64, 64, 0, 0, 0)
    struct.pack_into("<2I4s", header, 76, 32, 0x4, b"DXT1")
    struct.pack_into("<I", header, 108, 0x1000)
    with open(path, "wb") as f:
        f.write(bytes(header) + b"\x00" * 24)


def refusals_before_generating(ctx, app, good):
    """Texts too long for their field, an output that is a face and a FIFO as a face:
    each stops Generate with its message, before anything is written."""
    default_output = os.path.join(ctx.program_folder(), "Untitled.bmp")
    expect(not os.path.exists(default_output), "no output in the program's folder yet")
    set_faces(app, good)
    long_path = os.path.join(ctx.tmp, "d" * 300 + ".bmp")
    app.set_field("save", long_path)
    ctx.clear_drawn_text()
    app.click("generate")
    expect_message(ctx, app, "Error", ["Path too long:", long_path[:40] + "..."])
    expect(not app.find_windows(" - 512 x 512$"), "Generate did not run")
    expect(not os.path.exists(default_output), "the field's old value was not written")
    expect(app.read_field("save") == long_path, "the refused text stays to be shortened")

    # The output names the Front face through a link: refused, the face intact.
    face = os.path.join(ctx.tmp, "face_FR.tga")
    shutil.copy(good[0], face)
    alias = os.path.join(ctx.tmp, "alias.bmp")
    os.symlink(face, alias)
    with open(face, "rb") as f:
        before = f.read()
    set_faces(app, [face] + good[1:])
    app.set_field("save", alias)
    ctx.clear_drawn_text()
    app.click("generate")
    expect_message(ctx, app, "Error", ["The output would overwrite the face:", face])
    expect(not app.find_windows(" - 512 x 512$"), "Generate did not run")
    with open(face, "rb") as f:
        expect(f.read() == before, "the face is untouched")

    # A FIFO nobody writes is reported as any face that does not load, at once.
    fifo = os.path.join(ctx.tmp, "pipe_RT.tga")
    os.mkfifo(fifo)
    faces = list(good)
    faces[3] = fifo
    set_faces(app, faces)
    app.set_field("save", os.path.join(ctx.tmp, "errors.bmp"))
    ctx.clear_drawn_text()
    app.click("generate")
    expect_message(ctx, app, "Error", ["Could not load right bitmap:", fifo])


def scenario_errors(ctx, display):
    out = os.path.join(ctx.tmp, "errors.bmp")
    good = ctx.faces()
    with ctx.running(display) as app:
        refusals_before_generating(ctx, app, good)
        app.set_field("save", out)
        # Front and Top missing: only the first in load order (Back, Front, ...) is named.
        missing_front = os.path.join(ctx.tmp, "missing_FR.tga")
        faces = list(good)
        faces[0] = missing_front
        faces[4] = os.path.join(ctx.tmp, "missing_TP.tga")
        set_faces(app, faces)
        ctx.clear_drawn_text()
        app.click("generate")
        text = expect_message(ctx, app, "Error", ["Could not load front bitmap:", missing_front])
        expect("Could not load top bitmap:" not in text, "only the first missing face is reported")
        expect(not app.find_windows(" - 512 x 512$"), "no output window")

        # A DDS face whose data ends after an accepted header names that face.
        dds = os.path.join(ctx.tmp, "short_LT.dds")
        write_truncated_dds(dds)
        faces = list(good)
        faces[2] = dds
        set_faces(app, faces)
        ctx.clear_drawn_text()
        app.click("generate")
        text = expect_message(ctx, app, "Error", ["Could not load left bitmap:", dds])

        # A Save To that cannot be written: said so, the preview opens, nothing changes.
        set_faces(app, good)
        existing = os.path.join(ctx.tmp, "keep.bmp")
        with open(existing, "wb") as f:
            f.write(b"left as it was")
        unwritable = os.path.join(existing, "out.bmp")  # a file is no folder
        app.set_field("save", unwritable)
        ctx.clear_drawn_text()
        app.click("generate")
        expect_message(ctx, app, "Error", ["Could not write output file:", unwritable])
        output_window(app, unwritable, 512, 512, written=False)
        with open(existing, "rb") as f:
            expect(f.read() == b"left as it was", "existing file untouched")
        if os.geteuid() != 0:
            # An existing output in a folder that may not be written (root writes anyway).
            locked = os.path.join(ctx.tmp, "locked")
            os.makedirs(locked)
            target = os.path.join(locked, "old.bmp")
            shutil.copy(existing, target)
            os.chmod(target, 0o444)
            os.chmod(locked, 0o555)
            app.set_field("save", target)
            ctx.clear_drawn_text()
            app.click("generate")
            expect_message(ctx, app, "Error", ["Could not write output file:", target])
            os.chmod(locked, 0o755)
            with open(target, "rb") as f:
                expect(f.read() == b"left as it was", "existing output untouched")
        quit_cleanly(app)


def scenario_sanitized(ctx, display):
    """The AddressSanitizer build through Autoload, Generate and Quit: nothing leaked at exit."""
    out = os.path.join(ctx.tmp, "asan.bmp")
    env = {
        "ASAN_OPTIONS": "detect_leaks=1:verify_asan_link_order=0",
        "LSAN_OPTIONS": "suppressions=%s" % os.path.join(os.path.dirname(__file__), "lsan-desktop.supp"),
        "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1",
    }
    with ctx.running(display, ctx.args.program, env) as app:
        app.click("autoload")
        app.pick_file("AutoLoad Files", ctx.sample(0))
        expect(app.field_becomes("front", ctx.sample(0)) == ctx.sample(0), "Autoload filled the faces")
        app.set_field("width", "128")
        app.set_field("height", "128")
        app.set_field("save", out)
        app.click("generate")
        output_window(app, out, 128, 128)
        app.set_field("width", "100")
        app.click("generate")
        output_window(app, out, 100, 128)
        app.click("quit")
        code = app.wait_exit(60)
        with open(app.stderr_path) as f:
            report = f.read()
        expect(code == 0 and "Sanitizer" not in report, "clean exit under ASan (%d):\n%s" % (code, report[-4000:]))


def scenario_pickers(ctx, display):
    """Each picker keeps its own folder; edits survive a face pick; what does not fit is refused."""
    program_folder = ctx.program_folder()
    with ctx.running(display) as app:
        # Change File reads the other face fields and the clamped numbers first.
        app.set_field("width", "0")
        app.set_field("tessellation", "999999")
        app.set_field("back", "typed_back.tga")
        app.click("front_pick")
        app.pick_file("Change File", ctx.sample(0))
        expect(app.field_becomes("front", ctx.sample(0)) == ctx.sample(0), "front picked")
        expect(app.read_field("back") == "typed_back.tga", "typed Back survives")
        expect(app.read_field("width") == "512", "width 0 becomes 512")
        with open(os.path.join(ctx.args.source, "render", "output_options.h")) as f:
            cap = re.search(r"MaxTessellation = (\d+)", f.read()).group(1)
        expect(app.read_field("tessellation") == cap, "tessellation capped at %s and shown" % cap)

        # The next face picker opens where the last one left: a bare name is found there.
        # A typed path too long for its field is refused whole, not cut, and said so.
        app.set_field("right", "r" * 300)
        ctx.clear_drawn_text()
        app.click("back_pick")
        app.pick_file("Change File", "sky_BK.tga")
        expect_message(ctx, app, "Error", ["Path too long:", "r" * 40 + "..."])
        expect(app.field_becomes("back", ctx.sample(1)) == ctx.sample(1), "Back found in the faces' folder")
        expect(app.read_field("right") == "Untitled", "an over-long Right is not stored")

        # Save To keeps its own folder (the program's) and refills without reading.
        app.set_field("height", "300")
        app.click("save_pick")
        app.pick_file("Change File", "picked.bmp", location=False)
        save = app.field_becomes("save", program_folder + "picked.bmp")
        expect(save == program_folder + "picked.bmp", "Save To opened in its own folder: %r" % save)
        expect(app.read_field("height") == "512", "typed height replaced by the stored one")

        # A path of 256 characters does not fit the field: refused with the picker's message.
        deep = ctx.tmp
        while len(deep) < 256 - 12:
            deep = os.path.join(deep, "d" * min(60, 256 - 12 - len(deep) - 1))
        os.makedirs(deep, exist_ok=True)
        long_path = os.path.join(deep, "f" * (256 - len(deep) - 1))
        expect(len(long_path) == 256, "fixture path length %d" % len(long_path))
        open(long_path, "wb").close()
        app.click("left_pick")
        ctx.clear_drawn_text()
        app.pick_file("Change File", long_path)
        expect_message(ctx, app, "Error", ["There was an error opening the file."])
        expect(app.read_field("left") == "Untitled", "Left unchanged")

        # Autoload: a name too short for a tag and an extension, then a set lacking its Back.
        short = os.path.join(ctx.tmp, "a.tga")
        open(short, "wb").close()
        app.click("autoload")
        ctx.clear_drawn_text()
        app.pick_file("AutoLoad Files", short)
        expect_message(ctx, app, "Warning", ["No files found."])
        for tag in ("_FR.", "_LT."):
            open(os.path.join(ctx.tmp, "set%stga" % tag), "wb").close()
        app.click("autoload")
        ctx.clear_drawn_text()
        app.pick_file("AutoLoad Files", os.path.join(ctx.tmp, "set_FR.tga"))
        expect_message(ctx, app, "Warning", ["File not found:", os.path.join(ctx.tmp, "set_BK.tga")])
        expect(app.read_field("front") == ctx.sample(0), "face paths unchanged")

        # A set picked through a link into a folder whose own name does not
        # fit a field is looked for in the folder the link names.
        real = os.path.join(ctx.tmp, *(["r" * 100] * 3))
        os.makedirs(real)
        for tag in TAGS:
            open(os.path.join(real, "set%stga" % tag), "wb").close()
        link = os.path.join(ctx.tmp, "via")
        os.symlink(real, link)
        app.click("autoload")
        app.pick_file("AutoLoad Files", os.path.join(link, "set_RT.tga"))
        for face, tag in zip(gui.FACES, TAGS):
            want = os.path.join(link, "set%stga" % tag)
            got = app.field_becomes(face, want)
            expect(got == want, "%s through the link reads %r" % (face, got))

        # The About box.
        app.click("about")
        about = app.wait_window("^About$")
        app.save_shot(about, "about.png")
        expect_message(ctx, app, "About", ["Lumivex Generator", "v1.0", "by", "the Lumivex developers"])
        quit_cleanly(app)


def scenario_no_gl_context(ctx, display):
    """No GL context to be had: the step is named, the dialog carries on, Quit still exits 0."""
    out = os.path.join(ctx.tmp, "never.bmp")
    with ctx.running(display, preload=[ctx.args.no_gl]) as app:
        set_faces(app, ctx.faces())
        app.set_field("save", out)
        for attempt in range(2):
            ctx.clear_drawn_text()
            app.click("generate")
            expect_message(ctx, app, "Error", ["wglCreateContext failed."])
            expect(not app.find_windows(" - 512 x 512$"), "no preview left behind")
            expect(not os.path.exists(out), "nothing written")
        app.set_field("width", "64")
        expect(app.read_field("width") == "64", "the dialog still answers")
        quit_cleanly(app)


def select_next_filter(app, chooser):
    """Selects the filter after the current one in GTK's chooser: its menu sits at the
    bottom right, above the buttons, in the chooser's fixed 640 x 460 size."""
    _, _, w, h = app.geometry(chooser)
    menu = (w - 178, h - 90, 176, 40)
    before = app.region(chooser, menu)
    app.x("mousemove", "--window", chooser, str(w - 92), str(h - 70), "click", "1")
    # The popped-up list covers the menu's button: keys go to the list from then on.
    expect(gui.wait_until(lambda: gui.pixel_difference(app.region(chooser, menu), before) > 0),
           "the filter list opens")
    app.x("key", "Down")
    app.x("key", "Return")


def scenario_png_and_jpeg(ctx, display):
    """PNG and JPEG faces, and a Save To name ending in .png: a PNG file with lumivex-cli's pixels."""
    faces = []
    for i, tag in enumerate(TAGS):
        source = os.path.join(ctx.samples, "sky%sppm" % tag)
        face = os.path.join(ctx.tmp, "face%s%s" % (tag, "png" if i < 3 else "jpg"))
        gui.run([gui.CONVERT, source, face])
        faces.append(face)
    out = os.path.join(ctx.tmp, "sky.png")
    with ctx.running(display) as app:
        # The Save To picker keeps a typed .png name.
        app.click("save_pick")
        app.pick_file("Change File", "picked.png", location=False)
        save = app.read_field("save")
        expect(save.endswith("/picked.png"), "Save To keeps the .png name: %r" % save)
        # A name typed without extension under "PNG files (*.png)" gets that filter's.
        app.click("save_pick")
        chooser = app.wait_window("^Change File$")
        wait_focus(app, chooser, "the save chooser")
        select_next_filter(app, chooser)
        app.pick_file("Change File", "out3", location=False)
        save = app.read_field("save")
        expect(save.endswith("/out3.png"), "the PNG filter's extension is added: %r" % save)

        set_faces(app, faces)
        app.set_field("save", out)
        app.click("generate")
        output_window(app, out, 512, 512, written=False)
        expect(gui.wait_until(lambda: os.path.exists(out), timeout=30), "the PNG file is written")
        with open(out, "rb") as f:
            expect(f.read(8) == b"\x89PNG\r\n\x1a\n", "the file is a PNG")
        reference = os.path.join(ctx.tmp, "cli.png")
        ctx.cli_generate(reference, faces=faces)
        expect(gui.pixel_difference(out, reference) == 0, "PNG shows lumivex-cli's picture")
        quit_cleanly(app)


# --- the program on a Linux desktop ------------------------------------------

def expect_identity(app, window, what):
    """WM_CLASS and the icon that tie a window to the program's desktop entry."""
    cls = app.window_class(window)
    expect(cls.endswith('"lumivex", "Lumivex"'), "%s: %s" % (what, cls))
    sizes = app.icon_sizes(window)
    expect({"16 x 16", "32 x 32"} <= sizes, "%s carries the icon in both sizes: %s" % (what, sorted(sizes)))


def dialog_rect(app, x, y, w, h):
    """A rectangle of the dialog given in dialog units, in pixels of its window."""
    app.control_center("generate")  # measures the scale
    sx, sy = app.scale
    return int(x * sx), int(y * sy), int(w * sx), int(h * sy)


def wait_focus(app, window, what):
    expect(gui.wait_until(lambda: app.focused() == window), "%s has the keyboard focus" % what)


def chooser_keeps_dialog_painted(app, chooser, bitmaps, before):
    """The chooser moved over the dialog and away again: the dialog shows itself again."""
    dx, dy, dw, dh = app.geometry(app.dialog)
    app.x("windowmove", chooser, str(dx), str(dy))
    expect(gui.wait_until(lambda: gui.pixel_difference(app.region(app.dialog, bitmaps), before) > 0),
           "the chooser lies over the dialog")
    app.x("windowmove", chooser, str(dx + dw + 40), str(dy))
    expect(gui.wait_until(lambda: gui.pixel_difference(app.region(app.dialog, bitmaps), before) == 0),
           "the dialog is repainted while the chooser is open")


def save_through_chooser(ctx, app, name):
    """Save To's chooser, a name typed into it without any help to its focus (a bare
    name: the chooser's completion of a typed folder races with its listing)."""
    app.click("save_pick")
    chooser = app.wait_window("^Change File$")
    wait_focus(app, chooser, "the save chooser")
    app.x("type", "--delay", "5", name)
    app.x("key", "Return")
    return chooser


def scenario_desktop(ctx, display, with_wm):
    with gui.window_manager(display, with_wm) as managed:
        if not managed:
            print("skipped: openbox is not installed, the run under a window manager was not made")
            return
        run_desktop_checks(ctx, display)


def run_desktop_checks(ctx, display):
    # Save To's chooser opens in the program's folder: the typed name lands there.
    name = "desktop-typed-%d.bmp" % os.getpid()
    typed = ctx.program_folder() + name
    try:
        desktop_checks(ctx, display, name, typed)
    finally:
        if os.path.exists(typed):
            os.remove(typed)


def desktop_checks(ctx, display, name, typed):
    out = os.path.join(ctx.tmp, "desktop.bmp")
    with ctx.running(display) as app:
        expect_identity(app, app.dialog, "the dialog")

        # Save To's chooser: class and icon, focus, repaints under it, a typed path.
        bitmaps = dialog_rect(app, 5, 95, 245, 115)
        before = app.region(app.dialog, bitmaps)
        app.click("save_pick")
        chooser = app.wait_window("^Change File$")
        expect_identity(app, chooser, "the chooser")
        wait_focus(app, chooser, "the save chooser")
        chooser_keeps_dialog_painted(app, chooser, bitmaps, before)
        app.x("type", "--delay", "5", name)
        app.x("key", "Return")
        app.wait_gone(chooser)
        expect(app.field_becomes("save", typed) == typed, "the typed name is Save To")

        # Replacing an existing file is asked in the program's own box, over the dialog.
        with open(typed, "wb") as f:
            f.write(b"old")
        ctx.clear_drawn_text()
        chooser = save_through_chooser(ctx, app, name)
        box = app.wait_window("^Confirm Save As$")
        expect_identity(app, box, "the overwrite question")
        expect(gui.wait_until(lambda: {name + " already exists.", "Do you want to replace it?", "Yes", "No"}
                              <= set(ctx.drawn_text().splitlines())), "the question's text and buttons")
        bx, by, bw, bh = app.geometry(box)
        dx, dy, dw, dh = app.geometry(app.dialog)
        expect(dx <= bx + bw // 2 <= dx + dw and dy <= by + bh // 2 <= dy + dh, "the question lies over the dialog")
        app.dismiss(box)  # Enter answers Yes
        app.wait_gone(chooser)
        expect(app.field_becomes("save", typed) == typed, "Yes takes the existing file")

        # The open picker selects the offered name when that file is there, nothing otherwise.
        app.click("autoload")
        app.pick_file("AutoLoad Files", ctx.sample(4))
        expect(app.field_becomes("front", ctx.sample(0)) == ctx.sample(0), "the set is loaded")
        app.set_field("front", "elsewhere.tga")
        app.click("autoload")
        chooser = app.wait_window("^AutoLoad Files$")
        wait_focus(app, chooser, "the Autoload chooser")
        app.x("key", "Return")
        app.wait_gone(chooser)
        expect(app.field_becomes("front", ctx.sample(0)) == ctx.sample(0), "the remembered name was selected")
        app.click("front_pick")
        app.pick_file("Change File", ctx.sample(0))
        app.field_becomes("front", ctx.sample(0))
        app.click("back_pick")
        chooser = app.wait_window("^Change File$")
        wait_focus(app, chooser, "the Change File chooser")
        app.x("key", "Return")  # no "Untitled" in the samples: nothing to open
        app.pick_file("Change File", ctx.sample(1))
        expect(app.field_becomes("back", ctx.sample(1)) == ctx.sample(1), "Open at once took no other file")

        # The preview: its identity, and the keys the dialog leaves alone while it runs.
        app.set_field("width", "64")
        app.set_field("height", "64")
        app.set_field("save", out)
        app.click("generate")
        preview = output_window(app, out, 64, 64)
        expect_identity(app, preview, "the preview")
        app.click("width")
        app.x("key", "Escape")
        app.x("key", "End")
        app.x("key", "Tab")
        app.x("type", "1")
        expect(app.read_field("width") == "641", "Tab left the focus in the width field")
        expect(app.read_field("tessellation") == "150", "and did not reach the next field")
        expect(app.find_windows("^Lumivex Generator v1\\.0 - ") and app.find_windows("^%s - 64 x 64$" % re.escape(out)),
               "Escape left the dialog and the preview open")
        app.set_field("width", "64")
        os.remove(out)
        app.x("key", "Return")
        gui.wait_bmp(out, 64, 64)  # Enter still runs Generate

        # The About box and a message box.
        app.click("about")
        about = app.wait_window("^About$")
        expect_identity(app, about, "the About box")
        app.dismiss(about)
        app.set_field("front", os.path.join(ctx.tmp, "missing_FR.tga"))
        app.click("generate")
        box = app.wait_window("^Error$")
        expect_identity(app, box, "a message box")
        app.dismiss(box)
        quit_cleanly(app)


def scenario_installed(ctx, display):
    """An installed copy, run by a user who may write its folder and by one who may not:
    Save To starts in the user's current folder (the home folder when that is the
    program's own) and the first Generate writes there."""
    build = os.path.dirname(os.path.dirname(ctx.args.program))
    prefix = os.path.join(ctx.tmp, "prefix")
    gui.run(["cmake", "--install", build, "--prefix", prefix], timeout=120)
    program = os.path.join(prefix, "bin", "lumivex")
    user_folder = os.path.join(ctx.tmp, "work")
    os.makedirs(user_folder)
    # Run by the tester itself, who may write the program's folder (as root may
    # write /usr/bin): still the user's current folder, and the home folder
    # when the current one is the program's own.
    home = os.path.join(ctx.tmp, "home")
    os.makedirs(home)
    for cwd, folder in ((user_folder, user_folder), (os.path.dirname(program), home)):
        with ctx.running(display, program, cwd=cwd, extra_env={"HOME": home}) as app:
            save = app.read_field("save")
            expect(save == os.path.join(folder, "Untitled.bmp"),
                   "run from %s by uid %d, Save To reads %r" % (cwd, os.geteuid(), save))
            quit_cleanly(app)
    run_as = ()
    if os.geteuid() == 0:
        runner = shutil.which("setpriv")
        if not runner:
            print("skipped: running as root without setpriv, no other user to run the copy as")
            return
        import pwd
        try:
            nobody = pwd.getpwnam("nobody")
        except KeyError:
            print("skipped: running as root and there is no user 'nobody'")
            return
        run_as = (runner, "--reuid=%d" % nobody.pw_uid, "--regid=%d" % nobody.pw_gid, "--clear-groups")
        os.chmod(ctx.tmp, 0o755)
        os.chown(user_folder, nobody.pw_uid, nobody.pw_gid)
        ctx.probe = os.path.join(user_folder, "drawn-text.txt")
        # The other user may not reach into the checkout (a home folder is
        # often private): the faces and the preloaded probe go where it can.
        readable = os.path.join(ctx.tmp, "readable")
        os.makedirs(readable)
        faces = []
        for face in ctx.faces():
            faces.append(shutil.copy(face, readable))
        if ctx.args.probe:
            ctx.args.probe = shutil.copy(ctx.args.probe, readable)
    else:
        faces = ctx.faces()
        os.chmod(os.path.join(prefix, "bin"), 0o555)
    with ctx.running(display, program, cwd=user_folder, run_as=run_as,
                     extra_env={"HOME": user_folder}) as app:
        expected = os.path.join(user_folder, "Untitled.bmp")
        save = app.read_field("save")
        expect(save == expected, "Save To of a fresh start reads %r" % save)
        set_faces(app, faces)
        app.set_field("width", "64")
        app.set_field("height", "64")
        app.click("generate")
        output_window(app, expected, 64, 64)
        quit_cleanly(app)


def scenario_paced_preview(ctx, display):
    """The preview keeps redrawing while nothing happens, but paced: a frame so small
    and plain that it costs next to nothing (drawn unpaced, thousands a second) is
    presented no more than 60 times a second, the loop waiting in between."""
    out = os.path.join(ctx.tmp, "paced.bmp")
    counted = os.path.join(ctx.tmp, "frames.txt")

    def frames():
        with open(counted) as f:
            return int(f.read().strip() or 0)

    with ctx.running(display, preload=[ctx.args.frames], extra_env={"LUMIVEX_FRAME_PROBE": counted}) as app:
        set_faces(app, ctx.faces())
        app.set_field("width", "16")
        app.set_field("height", "16")
        app.set_field("tessellation", "20")
        app.set_field("save", out)
        app.click("generate")
        window = output_window(app, out, 16, 16)
        expect(gui.wait_until(lambda: os.path.exists(counted)), "frames are counted")
        app.click("width")  # the dialog active, with the keyboard focus: the loop polls
        start, first = time.monotonic(), frames()
        time.sleep(3)  # the span over which frames are counted, not a wait for an event
        shown, span = frames() - first, time.monotonic() - start
        expect(shown >= 2, "the preview kept redrawing: %d frames in %.1f s" % (shown, span))
        # Generous: a frame may be made up early after a late one, and the count
        # is read a little after the span's ends.
        expect(shown <= 60 * span * 1.25 + 10, "paced: %d frames in %.1f s" % (shown, span))
        # Still answering at once between frames.
        reference = os.path.join(ctx.tmp, "cli-unfilled.bmp")
        ctx.cli_generate(reference, 16, 16, 20, fill=False)
        app.click("fill")
        expect(shows(app, window, reference), "Fill corners off shows at once")
        quit_cleanly(app)


def scenario_drop(ctx, display):
    """Face files dropped on the dialog: one on a face field, one elsewhere (its set, as
    Autoload loads it), several at once by their tags; refusals; nothing generated."""
    if not ctx.args.xdnd:
        print("skipped: the XDND drop helper was not built")
        return
    # A folder name a URI must escape, and one that decoded twice would change.
    folder = os.path.join(ctx.tmp, "50% of a sky %41")
    os.makedirs(folder)

    def make_set(base, tags=TAGS):
        paths = []
        for i, tag in enumerate(TAGS):
            path = os.path.join(folder, base + tag + "tga")
            if tag in tags:
                shutil.copy(ctx.sample(i), path)
            paths.append(path)
        return paths

    first = make_set("sky one")
    second = make_set("sky two")
    partial = make_set("sky three", [t for t in TAGS if t != "_LT."])
    outside = (100, 60)  # between the output fields, on no face field

    def fields():
        return [app.read_field(face) for face in gui.FACES]

    with ctx.running(display) as app:
        expect(app.drop(outside, [first[4]], ctx.args.xdnd) == 0, "the dialog takes a dropped file")
        expect(app.field_becomes("bottom", first[5]) == first[5], "a file dropped outside the fields loads its set")
        expect(fields() == first, "all six faces of the set: %r" % fields())

        expect(app.drop("back", [second[3]], ctx.args.xdnd) == 0, "a face field takes a dropped file")
        expect(app.field_becomes("back", second[3]) == second[3], "the file dropped on Back is Back")
        expect(fields() == first[:1] + second[3:4] + first[2:], "the other faces stay: %r" % fields())

        # Several at once, in no order, tags in lower case, onto a face field: by tags.
        renamed = []
        for path in second:
            lower = path[:-7] + path[-7:-4].lower() + path[-4:]
            os.rename(path, lower)
            renamed.append(lower)
        shuffled = [renamed[i] for i in (3, 0, 5, 1, 4, 2)]
        expect(app.drop("front", shuffled, ctx.args.xdnd) == 0, "six files dropped at once")
        expect(app.field_becomes("bottom", renamed[5]) == renamed[5], "six files fill the faces of their tags")
        expect(fields() == renamed, "each face from its tag: %r" % fields())

        # Autoload's messages and rules for a set with a face missing; fields unchanged.
        ctx.clear_drawn_text()
        app.drop(outside, [partial[0]], ctx.args.xdnd)
        expect_message(ctx, app, "Warning", ["File not found:", partial[2]])
        expect(fields() == renamed, "a set with a face missing changes nothing")

        # Two files for one face, or one without a tag, are refused as a whole.
        ctx.clear_drawn_text()
        app.drop(outside, [first[0], first[1], renamed[0]], ctx.args.xdnd)
        expect_message(ctx, app, "Warning", [renamed[0]])
        expect(fields() == renamed, "a refused drop changes nothing")

        expect(not app.find_windows(r" - \d+ x \d+$"), "dropping generated nothing")
        quit_cleanly(app)


def ink(app, window, rect, dark=100):
    """The (x, y) points of rect (pixels of the window) drawn darker than dark."""
    with open(app.region(window, rect), "rb") as f:
        data = f.read()
    header = data.split(b"\n", 3)
    w, h = (int(v) for v in header[1].split())
    pixels = header[3]
    return [(rect[0] + i % w, rect[1] + i // w) for i in range(w * h) if max(pixels[3 * i:3 * i + 3]) < dark]


def check_label_layout(app, name):
    """The label "Back:" on the baseline of the text in its field (neither has a
    descender), and "Bottom:" clear of its group's frame by two dialog units."""
    label = ink(app, app.dialog, dialog_rect(app, 6, 121, 32, 18))
    x, y, w, h = dialog_rect(app, 40, 125, 50, 12)
    border = max(2, int(3 * app.scale[1]))
    text = ink(app, app.dialog, (x + 2 * border, y + border, w - 2 * border, h - 2 * border))
    expect(label and text and max(p[1] for p in label) == max(p[1] for p in text),
           "at scale %s the label's baseline is its field's: %s, %s" %
           (name, label and max(p[1] for p in label), text and max(p[1] for p in text)))
    columns = sorted({p[0] for p in ink(app, app.dialog, dialog_rect(app, 0, 184, 36, 10))})
    frame = columns[0]
    letters = [c for c in columns if c > frame + 1]
    gap = letters[0] - frame - 1 if letters else 0
    expect(gap >= 2 * 1.5 * app.scale[0], "at scale %s \"Bottom:\" is %d pixels clear of the frame" % (name, gap))


def frame_hints(app, window):
    """The Motif hints' functions and decorations, (flags, functions, decorations)."""
    out = gui.run(["xprop", "-id", window, "_MOTIF_WM_HINTS"], env=app.env)
    return tuple(int(v, 16) for v in re.findall(r"0x[0-9a-f]+", out)[:3])


def expect_no_maximise(app, window, what):
    flags, functions, decorations = frame_hints(app, window)
    # Listed bit by bit (no "all" bit): neither resizing, maximising nor their decorations.
    expect(flags & 3 == 3 and not functions & (1 | 2 | 16) and not decorations & (1 | 4 | 64),
           "%s offers no maximise: %s" % (what, (flags, functions, decorations)))


def scenario_scaled(ctx, display):
    """The dialog, the About box and a message box at the desktop's scale: twice the
    size at GDK_SCALE=2, one and a half times at Xft.dpi 144."""
    sizes = {}
    if not shutil.which("xrdb"):
        print("skipped: xrdb is not installed, no Xft.dpi to scale by")
        return
    # The last: a desktop that scales GTK's windows and keeps its text (KDE's
    # GDK_SCALE=2 GDK_DPI_SCALE=0.5 with Xft.dpi 192) wants scale 2.
    for name, env, xft in (("1", {}, None), ("2", {"GDK_SCALE": "2"}, None), ("xft144", {}, "144"),
                           ("fltk2", {"FLTK_SCALING_FACTOR": "2"}, None),
                           ("kde2", {"GDK_SCALE": "2", "GDK_DPI_SCALE": "0.5"}, "192")):
        if xft:
            subprocess.run(["xrdb", "-merge"], input="Xft.dpi: %s\n" % xft, text=True, env=display.env(),
                           check=True, timeout=30)
        with ctx.running(display, extra_env=env) as app:
            dialog = app.geometry(app.dialog)[2:]
            app.save_shot(app.dialog, "dialog-scale-%s.png" % name)
            check_label_layout(app, name)
            expect_no_maximise(app, app.dialog, "the dialog")
            app.click("about")
            about = app.wait_window("^About$")
            about_size = app.geometry(about)[2:]
            app.save_shot(about, "about-scale-%s.png" % name)
            app.dismiss(about)
            app.set_field("front", os.path.join(ctx.tmp, "missing_FR.tga"))
            app.click("generate")
            box = app.wait_window("^Error$")
            box_size = app.geometry(box)[2:]
            expect_no_maximise(app, box, "a message box")
            app.save_shot(box, "message-scale-%s.png" % name)
            app.dismiss(box)
            if name == "2":  # the preview is the picture: one window pixel per output pixel
                out = os.path.join(ctx.tmp, "scaled.bmp")
                set_faces(app, ctx.faces())
                app.set_field("width", "64")
                app.set_field("height", "48")
                app.set_field("save", out)
                app.click("generate")
                preview = output_window(app, out, 64, 48)
                expect(client_size(app, preview, (64, 48)), "the preview at scale 2 is 64 x 48 pixels")
            quit_cleanly(app)
        if xft:
            subprocess.run(["xrdb", "-remove"], env=display.env(), check=True, timeout=30)
        sizes[name] = (dialog, about_size, box_size)
    one = sizes["1"]
    for name in ("2", "fltk2", "kde2"):
        for what, small, large in zip(("dialog", "About box"), one, sizes[name]):
            expect(large == (2 * small[0], 2 * small[1]), "%s at scale %s: %r, at 1: %r" % (what, name, large, small))
        # A message box is as wide as its text, measured in the larger font.
        small, large = one[2], sizes[name][2]
        expect(large[1] == 2 * small[1] and abs(large[0] - 2 * small[0]) <= 0.05 * small[0],
               "message box at scale %s: %r, at 1: %r" % (name, large, small))
    for small, large in zip(one[:2], sizes["xft144"][:2]):
        expect(all(abs(b - 1.5 * a) <= 1 for a, b in zip(small, large)),
               "dialogs at Xft.dpi 144: %r, at 96: %r" % (large, small))


SCENARIOS = {
    "fresh_start": (scenario_fresh_start, None),
    "generate": (scenario_generate, None),
    "close_and_reopen": (scenario_close_and_reopen, None),
    "display_warning": (scenario_display_warning, (640, 480)),
    "errors": (scenario_errors, None),
    "pickers": (scenario_pickers, None),
    "png_and_jpeg": (scenario_png_and_jpeg, None),
    "no_gl_context": (scenario_no_gl_context, None),
    "sanitized": (scenario_sanitized, None),
    "desktop_bare": (lambda ctx, display: scenario_desktop(ctx, display, False), None),
    "desktop_openbox": (lambda ctx, display: scenario_desktop(ctx, display, True), None),
    "installed": (scenario_installed, None),
    "paced_preview": (scenario_paced_preview, None),
    "drop": (scenario_drop, None),
    "scaled": (scenario_scaled, None),
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    parser.add_argument("--program", required=True)
    parser.add_argument("--cli", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--probe", help="the text probe library to preload")
    parser.add_argument("--no-gl", help="the library to preload that refuses GL contexts")
    parser.add_argument("--frames", help="the library to preload that counts the frames presented")
    parser.add_argument("--xdnd", help="the helper that drops files through XDND")
    parser.add_argument("--shots", help="folder for the screenshots kept for the documentation")
    args = parser.parse_args()
    for name in ("program", "cli", "source", "probe", "no_gl", "frames", "xdnd", "shots"):
        if getattr(args, name):
            setattr(args, name, os.path.abspath(getattr(args, name)))
    function, screen = SCENARIOS[args.scenario]
    tmp = tempfile.mkdtemp(prefix="lumivex-e2e-")
    try:
        ctx = Context(args, tmp)
        display = gui.Display()
        expected = screen or (4200, 4200)
        if display.size != expected:
            raise gui.GuiError("scenario wants a %dx%d screen, has %dx%d" % (expected + display.size))
        function(ctx, display)
    except Exception:
        traceback.print_exc()
        print("kept for inspection:", tmp)
        return 1
    shutil.rmtree(tmp, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
