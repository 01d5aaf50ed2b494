#!/usr/bin/env python3
"""lumivex.exe end to end under Wine and Xvfb, driven by xdotool: the dialog
opens with its caption; the six sample paths and Save To are typed; Generate
writes the BMP named in Save To, matching lumivex-cli.exe within one level;
the preview window has the caption "<path> - 512 x 512" and a client area of
exactly 512 x 512; the dialog and the About box carry the preview's icon;
About opens centred on the dialog and closes; an output one pixel wider
than the screen gives the Warning; the save picker adds ".png" to a name typed
under "PNG files (*.png)"; a face file dropped on the dialog
(WM_DROPFILES, through Wine's XDND) loads its set, and six dropped at once
fill the faces by their tags, generating only at Generate; Quit ends the
program with 0; in a folder named in Latin, Greek, CJK and emoji characters,
faces and Save To pasted into the fields and Autoload given a typed path
write the same BMP. Screenshots go to OUT_DIR.

    desktop_e2e.py WINDOWS_BUILD SOURCE_DIR OUT_DIR [XDND_DROP_HELPER]
"""
import os
import re
import shutil
import subprocess
import sys
import urllib.parse

from windows_common import max_difference, run, windows_path

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from gui import wait_until  # noqa: E402  (the same poll as the Linux drivers)

build, source, out = (os.path.abspath(p) for p in sys.argv[1:4])
xdnd_drop = os.path.abspath(sys.argv[4]) if len(sys.argv) > 4 else None
os.makedirs(out, exist_ok=True)
program = os.path.join(build, "bin", "lumivex.exe")
cli = os.path.join(build, "bin", "lumivex-cli.exe")
samples = os.path.join(source, "samples")
CAPTION = "Lumivex Generator v1.0 - www.lumivex.example"
results = []
program_icon = []  # the preview's, once seen


def step(what, ok, detail=""):
    results.append((what, ok))
    print(f"{'PASS' if ok else 'FAIL'}: {what}{' (' + detail + ')' if detail else ''}", flush=True)
    return ok


def xdotool(*args):
    done = subprocess.run(["xdotool", *args], capture_output=True, text=True)
    return done.stdout.strip()


def wait_for(check, seconds=30):
    """Polls check until it gives something true or the time is up."""
    return wait_until(check, timeout=seconds)


def window_named(pattern, old=()):
    found = [w for w in xdotool("search", "--name", pattern).splitlines() if w not in old]
    return found[0] if found else None


def painted(window):
    """True once the window shows more than black: Wine maps a window before
    it paints it."""
    mean = subprocess.run(f"xwd -silent -id {window} | convert xwd:- -format '%[fx:mean]' info:",
                          shell=True, capture_output=True, text=True).stdout.strip()
    try:
        return float(mean) > 0.02
    except ValueError:
        return False


def shot(name, window=None):
    """The whole screen, or one window by itself: a window Wine gives its own
    visual (the message box) shows black in a capture of the root."""
    if window:
        wait_for(lambda: painted(window), 10)
    path = os.path.join(out, name)
    source = f"-id {window}" if window else "-root"
    subprocess.run(f"xwd -silent {source} | convert xwd:- '{path}'", shell=True, check=False)
    return path


def focus(window):
    """Gives the window the keyboard and waits until the server says it has it."""
    def focused():
        xdotool("windowfocus", "--sync", window)
        return xdotool("getwindowfocus") == window
    return wait_for(focused, 10)


def keys(window, *names):
    focus(window)
    xdotool("key", "--delay", "20", *names)


def type_text(window, text):
    focus(window)
    xdotool("type", "--delay", "4", text)


def start():
    pattern = "^" + re.escape(CAPTION) + "$"
    earlier = xdotool("search", "--name", pattern).splitlines()  # a dialog left by a failed run
    process = subprocess.Popen(["wine", program], cwd=out, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    dialog = wait_for(lambda: window_named(pattern, earlier))
    if dialog:
        wait_for(lambda: painted(dialog), 20)  # mapped and drawn: ready for keys
    return process, dialog


def client_size(window):
    """Wine puts a GL window's client area into an X child window of its size."""
    tree = subprocess.run(["xwininfo", "-children", "-id", window], capture_output=True, text=True).stdout
    sizes = re.findall(r"\)\s+(\d+)x(\d+)\+", tree)
    return tuple(int(v) for v in sizes[0]) if sizes else None


def geometry(window):
    info = xdotool("getwindowgeometry", "--shell", window)
    return dict(line.split("=") for line in info.splitlines())


def dialog_point(dialog, x, y):
    """A point given in dialog units as a position in the dialog's X window,
    whose 3 pixel frame and 19 pixel caption Wine draws itself."""
    g = geometry(dialog)
    width, height = int(g["WIDTH"]) - 6, int(g["HEIGHT"]) - 6 - 19
    return 3 + round(x * width / 257), 3 + 19 + round(y * height / 215)


def icon_of(window, side=32):
    """The window's side x side icon as Wine hands it to X (_NET_WM_ICON:
    width, height, then the ARGB pixels, for each size), or None."""
    text = subprocess.run(["xprop", "-id", window, "-notype", "32c", "_NET_WM_ICON"], capture_output=True,
                          text=True).stdout
    if "=" not in text:
        return None
    values = [int(v) for v in text.split("=", 1)[1].replace(",", " ").split()]
    at = 0
    while at + 2 <= len(values):
        w, h = values[at], values[at + 1]
        if (w, h) == (side, side):
            return values[at + 2: at + 2 + w * h]
        at += 2 + w * h
    return None


def centre_of(window):
    g = geometry(window)
    return int(g["X"]) + int(g["WIDTH"]) / 2, int(g["Y"]) + int(g["HEIGHT"]) / 2


def click_button(dialog, x, y, width=50, height=14):
    """Clicks the middle of a button given by its template rectangle (in
    dialog units of the 257 x 215 dialog) and the window's size: Wine draws a
    3 pixel frame and a 19 pixel caption around the client area."""
    g = geometry(dialog)
    client_width, client_height = int(g["WIDTH"]) - 6, int(g["HEIGHT"]) - 6 - 19
    xdotool("mousemove", "--window", dialog, str(3 + round((x + width / 2) * client_width / 257)),
            str(3 + 19 + round((y + height / 2) * client_height / 215)))
    xdotool("click", "1")


def click_quit(dialog):
    """Quit is at 200, 30 in the template. While the preview runs, its loop
    dispatches the dialog's keys without the dialog manager (as on Windows),
    so Escape would not reach Quit."""
    click_button(dialog, 200, 30)


def paste_text(window, text):
    """Puts text into the focused field through the clipboard: xdotool types
    only what the keyboard map has, and Wine drops the keys it remaps for
    other characters (Greek, CJK, emoji)."""
    # xclip stays to serve the clipboard: it must not hold our output open.
    subprocess.run(["xclip", "-selection", "clipboard"], input=text.encode("utf-8"), check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    focus(window)
    xdotool("key", "ctrl+a", "ctrl+v")


def quit_program(process, dialog, what):
    click_quit(dialog)
    try:
        code = process.wait(timeout=30)
    except subprocess.TimeoutExpired:
        shot("quit-timeout.png")
        process.kill()
        code = None
    step(what, code == 0, f"exit code {code}")


def generate_run():
    process, dialog = start()
    if not step("the dialog opens with its caption", dialog is not None, CAPTION):
        process.kill()
        return
    shot("dialog.png", dialog)
    saved = os.path.join(out, "out.bmp")
    if os.path.exists(saved):
        os.remove(saved)
    # From Generate, which has the focus: Quit, Autoload, About, width,
    # tessellation, height, Fill corners, then Save To; each face is two
    # stops on (its "..." button between).
    keys(dialog, *["Tab"] * 8)
    type_text(dialog, windows_path(saved))
    for tag in ("FR", "BK", "LT", "RT", "TP", "BT"):
        keys(dialog, "Tab", "Tab")
        type_text(dialog, windows_path(os.path.join(samples, f"sky_{tag}.tga")))
    shot("typed.png", dialog)
    keys(dialog, "Return")  # the default button, Generate
    title = f"{windows_path(saved)} - 512 x 512"
    preview = wait_for(lambda: window_named("^" + re.escape(title) + "$"))
    step("the preview window has the caption \"<path> - 512 x 512\"", preview is not None, title)
    written = wait_for(lambda: os.path.exists(saved) and os.path.getsize(saved) == 54 + 512 * 512 * 3)
    stray = [n for n in os.listdir(out) if n.endswith(".tmp")]
    step("Generate writes the BMP named in Save To", bool(written) and not stray, saved)
    if preview:
        size = client_size(preview)
        step("the preview's client area is exactly 512 x 512", size == (512, 512), f"{size}")
        shot("preview.png", preview)
        # The preview's class has the program's icon; the dialog is given it when it opens.
        program_icon.append(icon_of(preview))
        step("the dialog carries the program's icon, as the preview does",
             program_icon[0] is not None and icon_of(dialog) == program_icon[0])
        shot("desktop.png")  # the dialog and the preview together
    reference = os.path.join(out, "cli-gl-512.bmp")
    faces = []
    for option, tag in (("--front", "FR"), ("--back", "BK"), ("--left", "LT"), ("--right", "RT"),
                        ("--top", "TP"), ("--bottom", "BT")):
        faces += [option, f"sky_{tag}.tga"]
    code, _, err = run(["wine", cli, "generate", *faces, "--renderer", "gl", "-o", reference], samples)
    found = max_difference(saved, reference) if written and code == 0 else None
    step("the file matches lumivex-cli.exe within one level", found is not None and found[0] <= 1,
         f"largest difference {found[0]}, {found[1]} bytes" if found else err.strip())
    quit_program(process, dialog, "Quit with the preview open exits 0")


def warning_run():
    dimensions = subprocess.run(["xdpyinfo"], capture_output=True, text=True).stdout
    screen_width = int(re.search(r"dimensions:\s+(\d+)x", dimensions).group(1))
    process, dialog = start()
    if not dialog:
        step("the dialog opens again", False)
        process.kill()
        return
    # The About box (template 102 with bitmap 104) opens and closes with OK.
    keys(dialog, "Tab", "Tab", "Tab", "space")  # Quit, Autoload, About
    about = wait_for(lambda: window_named("^About$"), 20)
    step("About opens with its caption", about is not None)
    if about:
        shot("about.png", about)
        wait_for(lambda: painted(about), 10)
        offset = [abs(a - d) for a, d in zip(centre_of(about), centre_of(dialog))]
        step("About opens centred on the dialog", max(offset) <= 2, f"{offset[0]:.0f}, {offset[1]:.0f} pixels off")
        step("About carries the program's icon", bool(program_icon) and program_icon[0] is not None
             and icon_of(about) == program_icon[0])
        keys(about, "Return")
        step("About closes with OK", bool(wait_for(lambda: window_named("^About$") is None, 20)))
    keys(dialog, "Tab")  # from About, which has the focus again, to the width field
    type_text(dialog, str(screen_width + 1))
    keys(dialog, "Return")
    warning = wait_for(lambda: window_named("^Warning$"), 20)
    step("an output one pixel wider than the screen gives the Warning", warning is not None,
         f"width {screen_width + 1} on a {screen_width} pixel wide screen")
    if warning:
        shot("display-warning.png", warning)
        keys(warning, "Return")
        wait_for(lambda: window_named("^Warning$") is None, 20)
    step("no preview opens after the Warning", window_named(" - 512 x 512$") is None
         and window_named(r" - \d+ x \d+$") is None)
    quit_program(process, dialog, "Quit exits 0")


def save_picker_run():
    """A name typed without extension under the save picker's "PNG files (*.png)" gets
    ".png": the common dialog takes the selected filter's extension whenever a default
    extension is set (lpstrDefExt "bmp"), which the Linux picker does alike. Seen in the
    preview's caption, which names Save To, and in the file written."""
    written = os.path.join(build, "bin", "out3.png")
    if os.path.exists(written):
        os.remove(written)
    process, dialog = start()
    if not dialog:
        step("the dialog opens for the save picker", False)
        process.kill()
        return
    # From Generate: Quit, Autoload, About, width, tessellation, height, Fill
    # corners, Save To, then its "..." button.
    keys(dialog, *["Tab"] * 9, "space")
    picker = wait_for(lambda: window_named("^Change File$"), 20)
    if not step("Save To's picker opens", picker is not None):
        process.kill()
        return
    wait_for(lambda: painted(picker), 20)
    keys(picker, "alt+t", "Down")  # "Files of type": from Bitmap files to PNG files
    keys(picker, "alt+n")
    type_text(picker, "out3")
    keys(picker, "Return")
    step("the picker takes the name", bool(wait_for(lambda: window_named("^Change File$") is None, 20)))
    shot("save-picked.png", dialog)
    for index, tag in enumerate(("FR", "BK", "LT", "RT", "TP", "BT")):
        keys(dialog, *(["Tab"] if index == 0 else ["Tab", "Tab"]))  # the "..." button has the focus
        type_text(dialog, windows_path(os.path.join(samples, f"sky_{tag}.tga")))
    keys(dialog, "Return")
    picked = windows_path(os.path.join(build, "bin", "out3.png"))
    title = f"{picked} - 512 x 512"
    preview = wait_for(lambda: window_named("^" + re.escape(title) + "$"), 60)
    step("Save To names out3.png", preview is not None, title)
    step("the PNG named is written", bool(wait_for(lambda: os.path.exists(written), 30)))
    quit_program(process, dialog, "Quit after the save picker exits 0")


def cli_output(folder, base, name):
    faces = []
    for option, tag in (("--front", "FR"), ("--back", "BK"), ("--left", "LT"), ("--right", "RT"),
                        ("--top", "TP"), ("--bottom", "BT")):
        faces += [option, f"{base}_{tag}.tga"]
    reference = os.path.join(out, name)
    run(["wine", cli, "generate", *faces, "--renderer", "gl", "-o", reference], folder)
    return reference


def drop_run():
    """The second drop names its faces with each other's pictures, so its map
    differs from the first one's: only filling by tags makes them match."""
    if not xdnd_drop or not os.path.exists(xdnd_drop):
        print("skipped: no XDND drop helper, the drops were not made", flush=True)
        return
    import shutil
    tags = ("FR", "BK", "LT", "RT", "TP", "BT")
    swapped = os.path.join(out, "swapped set")
    os.makedirs(swapped, exist_ok=True)
    for tag, other in zip(tags, ("BK", "FR", "RT", "LT", "BT", "TP")):
        shutil.copy(os.path.join(samples, f"sky_{other}.tga"), os.path.join(swapped, f"swap_{tag}.tga"))
    process, dialog = start()
    if not dialog:
        step("the dialog opens for the drops", False)
        process.kill()
        return
    saved = os.path.join(out, "dropped.bmp")
    keys(dialog, *["Tab"] * 8)
    type_text(dialog, windows_path(saved))
    runs = (("one face file dropped beside the fields loads its set", [os.path.join(samples, "sky_TP.tga")],
             cli_output(samples, "sky", "cli-sky.bmp")),
            ("six files dropped at once fill the faces of their tags",
             [os.path.join(swapped, f"swap_{t}.tga") for t in ("BT", "LT", "FR", "TP", "RT", "BK")],
             cli_output(swapped, "swap", "cli-swapped.bmp")))
    for what, paths, reference in runs:
        if os.path.exists(saved):
            os.remove(saved)
        x, y = dialog_point(dialog, 100, 60)  # on no face field
        uris = ["file://" + urllib.parse.quote(p) for p in paths]
        code = subprocess.run([xdnd_drop, dialog, str(x), str(y), *uris], timeout=60).returncode
        step(f"{what}: the drop is taken", code == 0, f"helper exit {code}")
        step(f"{what}: nothing is written before Generate", not os.path.exists(saved))
        shot("dropped-%d.png" % len(paths), dialog)
        # Clicked: once the preview runs, its loop gives Enter to no button.
        x, y = dialog_point(dialog, 225, 17)
        xdotool("mousemove", "--window", dialog, str(x), str(y), "click", "1")
        written = wait_for(lambda: os.path.exists(saved) and os.path.getsize(saved) == 54 + 512 * 512 * 3)
        found = max_difference(saved, reference) if written else None
        step(f"{what}: Generate then writes their map", found is not None and found[0] <= 1,
             f"largest difference {found[0]}" if found else "no output")
    quit_program(process, dialog, "Quit after the drops exits 0")


def wait_written(path):
    return wait_for(lambda: os.path.exists(path) and os.path.getsize(path) == 54 + 512 * 512 * 3)


def matches_reference(what, path, written):
    """The file against lumivex-cli.exe's GL output of the samples."""
    reference = os.path.join(out, "cli-gl-512.bmp")
    found = max_difference(path, reference) if written and os.path.exists(reference) else None
    step(what, found is not None and found[0] <= 1,
         f"largest difference {found[0]}, {found[1]} bytes" if found else "not written")


def any_name_run():
    """Faces, Save To and Autoload in a folder named in four scripts: the
    names pass the dialog's fields, the picker and the file calls whole.
    Autoload is given a typed full path in that folder, which is not the
    folder the picker opens in."""
    folder = os.path.join(out, "Ünïcødé Ωμέγα 日本語 😀")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for tag in ("FR", "BK", "LT", "RT", "TP", "BT"):
        shutil.copy(os.path.join(samples, f"sky_{tag}.tga"), folder)

    process, dialog = start()
    if not step("the dialog opens for the non-ASCII folder", dialog is not None):
        process.kill()
        return
    saved = os.path.join(folder, "typed ü.bmp")
    keys(dialog, *["Tab"] * 8)  # Save To, as in the first run
    paste_text(dialog, windows_path(saved))
    for tag in ("FR", "BK", "LT", "RT", "TP", "BT"):
        keys(dialog, "Tab", "Tab")
        paste_text(dialog, windows_path(os.path.join(folder, f"sky_{tag}.tga")))
    keys(dialog, "Return")
    matches_reference("faces and Save To in a Latin, Greek, CJK and emoji folder", saved, wait_written(saved))
    quit_program(process, dialog, "Quit after the non-ASCII Generate exits 0")

    process, dialog = start()
    if not dialog:
        step("the dialog opens again for Autoload", False)
        process.kill()
        return
    saved = os.path.join(folder, "autoload ü.bmp")
    keys(dialog, *["Tab"] * 8)
    paste_text(dialog, windows_path(saved))
    click_button(dialog, 200, 50)  # Autoload
    picker = wait_for(lambda: window_named("^AutoLoad Files$"), 20)
    if step("Autoload opens its picker", picker is not None):
        wait_for(lambda: painted(picker), 10)
        paste_text(picker, windows_path(os.path.join(folder, "sky_TP.tga")))
        shot("autoload-typed.png", picker)
        keys(picker, "Return")
        step("the picker closes on the typed path", bool(wait_for(lambda: window_named("^AutoLoad Files$") is None, 20)))
        warning = window_named("^Warning$")
        if warning:  # "File not found" names the path Autoload composed
            shot("autoload-warning.png", warning)
            keys(warning, "Return")
        click_button(dialog, 200, 10)  # Generate: the focus is on Autoload
        matches_reference("Autoload by a typed path in the non-ASCII folder, then Generate", saved,
                          wait_written(saved))
    quit_program(process, dialog, "Quit after Autoload exits 0")


generate_run()
warning_run()
save_picker_run()
drop_run()
any_name_run()
failed = [what for what, ok in results if not ok]
print(f"{len(results) - len(failed)} of {len(results)} steps passed")
sys.exit(1 if failed else 0)
